// The real program started in an empty home: folders, settings file, the two log files,
// the single-instance rule and an orderly end on SIGTERM.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "logfile.h"

#include <csignal>

namespace {

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_exe; // a copy named with an extension, so start-up and daily log names differ
    QString m_home;
    QProcessEnvironment m_env;

    // `runtime`: another runtime folder, as another user's session has.
    QProcess* start(const QString& runtime = {}) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = m_env;
        if (!runtime.isEmpty())
            env.insert("XDG_RUNTIME_DIR", runtime);
        p->setProcessEnvironment(env);
        p->start(m_exe, {"--home", m_home, "--loopback"});
        return p;
    }
    QString dayLog() const { return m_home + "/VELD/Morvik" + today() + ".csl"; }
    QString startupLog() const { return m_home + "/VELD/Morvik.exe" + today() + ".csl"; }

private slots:
    void initTestCase() {
        m_exe = m_dir.filePath("Morvik.exe");
        QVERIFY(QFile::copy(MORVIK_EXE, m_exe));
        m_home = m_dir.filePath("home");
        const QString runtime = m_dir.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_RUNTIME_DIR", runtime);
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    void firstStartSecondInstanceAndOrderlyEnd() {
        QProcess* first = start();
        QVERIFY(first->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(LogMessages(dayLog()).contains("Morvik" + today() + ".csl"), 10000);

        QVERIFY(QDir(m_home + "/VELD").exists());
        QVERIFY(QDir(m_home + "/bagger").exists());
        // The settings are read, and written back, after the switch to the day's log.
        const auto settings = [&] {
            QFile ini(m_home + "/Quintara/Morvik.ini");
            return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settings().contains("Buttons per Row=6"), 10000); // the last key read
        QVERIFY(!QDir(m_home + "/Quintara/ZVKExport").exists());

        const QStringList startup = LogMessages(startupLog());
        QVERIFY(startup.value(0).startsWith("-----"));
        QCOMPARE(startup.value(1), QStringLiteral("Application Started!"));
        QVERIFY(startup.indexOf("System information") > 1);
        QVERIFY(startup.indexOf("Version information") > startup.indexOf("System information"));
        QCOMPARE(LogMessages(dayLog()).value(0), "Morvik" + today() + ".csl");

        // A second instance ends at once with 0 and writes nothing. The first names the day's
        // file once more on its first clock tick: wait for that, so that both counts are final.
        QTRY_COMPARE_WITH_TIMEOUT(LogMessages(dayLog()).count("Morvik" + today() + ".csl"), 2, 10000);
        QProcess* second = start();
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // The same from another session: one panel per machine.
        const QString otherRuntime = m_dir.filePath("runtime2");
        QVERIFY(QDir().mkpath(otherRuntime));
        QFile::setPermissions(otherRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess* third = start(otherRuntime);
        QVERIFY(third->waitForFinished(10000));
        QCOMPARE(third->exitStatus(), QProcess::NormalExit);
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(LogMessages(dayLog()).count("Morvik" + today() + ".csl"), 2);
        QCOMPARE(LogMessages(startupLog()).count("Application Started!"), 1);

        ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
        QVERIFY(first->waitForFinished(10000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
    }

    void lockIsReleasedWhenTheFirstIsKilled() {
        // Once per start, and only after the lock is taken.
        const auto starts = [&] { return LogMessages(startupLog()).count("Application Started!"); };
        const qsizetype before = starts();
        QProcess* first = start();
        QTRY_COMPARE_WITH_TIMEOUT(starts(), before + 1, 10000); // it holds the lock now
        first->kill();                                          // SIGKILL: no clean-up in the process
        QVERIFY(first->waitForFinished(10000));

        QProcess* next = start();
        QTRY_COMPARE_WITH_TIMEOUT(starts(), before + 2, 10000);
        QCOMPARE(next->state(), QProcess::Running);
        next->terminate();
        QVERIFY(next->waitForFinished(10000));
        QCOMPARE(next->exitCode(), 0);
    }

    // A failed check must not leave a program running that holds the lock for the next test.
    void cleanup() {
        for (QProcess* p : findChildren<QProcess*>()) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    void unknownOptionIsRefused() {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(m_exe, {"--home", m_home, "--bogus"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("unknown option"));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
