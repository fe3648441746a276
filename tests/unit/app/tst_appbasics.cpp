// Version texts, program options and the single-instance lock.

#include "app/appoptions.h"
#include "app/version.h"
#include "platform/singleinstance.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAppBasics : public QObject {
    Q_OBJECT

private slots:
    void versionTexts() {
        const auto v = GetBuildInfo();
        QCOMPARE(GetBuildInfoAsString(),
                 QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
        QCOMPARE(GetBuildInfoAsString(), QStringLiteral("3.0.1.0"));
        QCOMPARE(GetBuildInfoAsString3(), QStringLiteral("3.0.1"));
    }

    void options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("none") << QStringList{"Morvik"} << true << "" << false;
        QTest::newRow("both") << QStringList{"Morvik", "--home", "/tmp/x", "--loopback"} << true << "/tmp/x"
                              << true;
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
        QCOMPARE(parsed.has_value(), ok);
        if (ok) {
            QCOMPARE(parsed->home, home);
            QCOMPARE(parsed->loopback, loopback);
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    void secondLockInTheSameFolderSeesTheFirst() {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
            SingleInstance first("MorvikLockTest");
            QVERIFY(!first.alreadyRunning());
            SingleInstance second("MorvikLockTest");
            QVERIFY(second.alreadyRunning());
        }
        SingleInstance again("MorvikLockTest"); // released with the first
        QVERIFY(!again.alreadyRunning());
    }
};

QTEST_GUILESS_MAIN(TestAppBasics)
#include "tst_appbasics.moc"
