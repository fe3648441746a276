// Version texts, program options and the single-instance lock.

#include "app/appoptions.h"
#include "core/version.h"
#include "platform/singleinstance.h"

#include <QTemporaryDir>
#include <QtTest>

// Test cases for the build version texts, command-line option parsing and the single-instance
// lock, run without a GUI.
class TestAppBasics : public QObject {
    Q_OBJECT

private slots:
    void versionTexts() {
        // The four parts of GetBuildInfo are read as indexes 0 to 3, and the joined string must
        // equal their dotted form, so both calls must agree on the same four numbers.
        const auto v = GetBuildInfo();
        QCOMPARE(GetBuildInfoAsString(),
                 QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
        // The exact build number is fixed here, so this check has to change together with the
        // program's version; GetBuildInfoAsString3 drops the fourth part.
        QCOMPARE(GetBuildInfoAsString(), QStringLiteral("3.0.1.0"));
        QCOMPARE(GetBuildInfoAsString3(), QStringLiteral("3.0.1"));
    }

    void options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("loopback");
        // The first word of each row stands in for the program name, as argv[0] would. Rows with
        // ok false check only that an error text was filled in.
        QTest::newRow("none") << QStringList{"Morvik"} << true << "" << false;
        QTest::newRow("both") << QStringList{"Morvik", "--home", "/tmp/x", "--loopback"} << true << "/tmp/x"
                              << true;
        // Both the --home=folder spelling and a separate folder argument are accepted. A --home
        // with nothing after it fails rather than taking an empty folder.
        QTest::newRow("home=") << QStringList{"Morvik", "--home=/tmp/y"} << true << "/tmp/y" << false;
        QTest::newRow("home without folder") << QStringList{"Morvik", "--home"} << false << "" << false;
        QTest::newRow("unknown") << QStringList{"Morvik", "--verbose"} << false << "" << false;
        QTest::newRow("stray word") << QStringList{"Morvik", "server"} << false << "" << false;
    }

    void options() {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(QString, home);
        QFETCH(bool, loopback);
        QString error;
        const auto parsed = ParseAppOptions(args, &error);
        // A failed parse yields an empty optional, so home and loopback are read only when parsing
        // succeeded.
        QCOMPARE(parsed.has_value(), ok);
        if (ok) {
            QCOMPARE(parsed->home, home);
            QCOMPARE(parsed->loopback, loopback);
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    // The second lock is taken with XDG_RUNTIME_DIR pointing at a different folder and still sees
    // the first, so the lock does not depend on that folder. Leaving the inner block destroys both
    // locks, after which a third can take the name.
    void aSecondLockSeesTheFirstWhateverItsRuntimeFolder() {
        const QString name = SingleInstance::nameFor(m_program, m_runtimeA.path());
        {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeA.path()));
            SingleInstance first(name);
            QVERIFY(!first.alreadyRunning());
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeB.path())); // another user's session
            SingleInstance second(name);
            QVERIFY(second.alreadyRunning());
        }
        SingleInstance again(name); // freed with the first
        QVERIFY(!again.alreadyRunning());
    }

    void lockNames_data() {
        QTest::addColumn<QString>("homeA");
        QTest::addColumn<QString>("homeB");
        QTest::addColumn<bool>("same");
        // nameFor must treat a trailing slash as the same home, and no home as different from any
        // home. Two 300-character and 299-character homes that differ by one character must also
        // give different names.
        QTest::newRow("no home") << QString() << QString() << true;
        QTest::newRow("same home") << "/tmp/a"
                                   << "/tmp/a/" << true;
        QTest::newRow("other homes") << "/tmp/a"
                                     << "/tmp/b" << false;
        QTest::newRow("home or none") << "/tmp/a" << QString() << false;
        QTest::newRow("long home") << "/tmp/" + QString(300, 'x') << "/tmp/" + QString(299, 'x') << false;
    }

    void lockNames() {
        QFETCH(QString, homeA);
        QFETCH(QString, homeB);
        QFETCH(bool, same);
        QCOMPARE(SingleInstance::nameFor("Morvik", homeA) == SingleInstance::nameFor("Morvik", homeB), same);
        // With no home, the lock name is just the program name, unchanged.
        QCOMPARE(SingleInstance::nameFor("Morvik", {}), QStringLiteral("Morvik"));
        // Two runs with other homes hold their locks side by side.
        SingleInstance a(SingleInstance::nameFor(m_program, homeA));
        // b reports a running instance exactly when the two names are equal, which ties the lock
        // to its name alone.
        SingleInstance b(SingleInstance::nameFor(m_program, homeB));
        QVERIFY(!a.alreadyRunning());
        QCOMPARE(b.alreadyRunning(), same);
    }

private:
    // Two temporary folders stand in for two sessions' runtime folders; only their paths are used.
    QTemporaryDir m_runtimeA, m_runtimeB;
    // Lock names are machine-wide: this process's own keep test runs side by side apart.
    const QString m_program = QStringLiteral("MorvikLockTest-%1").arg(QCoreApplication::applicationPid());
};

QTEST_GUILESS_MAIN(TestAppBasics)
#include "tst_appbasics.moc"
