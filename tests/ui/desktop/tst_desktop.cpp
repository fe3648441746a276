// The real program on an X server of its own, against the reference home server, run with
// --home in a user account whose home folder is empty: a touch on "Welkom" opens a browser tab,
// the exit button or the window's close request ends the process in order, and nothing has
// been written outside --home.

#include "serverprocess.h"
#include "xdisplay.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "logfile.h"

namespace {

// Points of the 1623 x 966 window, which the design fills one to one.
constexpr QPoint kWelkom{87, 810}; // the first common button of the demo home
constexpr QPoint kExit{1563, 920}; // the bottom bar ends, from the right, with exit then sleep
const QString kMainWindowTitle = QStringLiteral("FMX Tabbed Browser");

QStringList filesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
    XDisplay m_x;
    std::unique_ptr<ServerProcess> m_server;
    QTemporaryDir m_dir;
    QString m_home, m_userHome;
    std::unique_ptr<QProcess> m_panel;

    QString dayLog() const {
        return m_home + "/VELD/Morvik" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl";
    }

    // Starts the panel in a fresh --home (also its working folder) and waits for its window.
    void startPanel(const QString& name) {
        m_home = m_dir.filePath(name);
        m_userHome = m_dir.filePath(name + "-user");
        const QString runtime = m_dir.filePath(name + "-runtime");
        for (const QString& folder : {m_home + "/Quintara", m_userHome, runtime})
            QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(m_home + "/Quintara/Morvik.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Path]\r\nServer Active=1\r\nServerIP=127.0.0.1\r\nBusPort=%1\r\n")
                      .arg(m_server->busPort())
                      .toUtf8());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            env.remove(QLatin1String(v)); // the defaults below HOME are what is under test
        env.insert("HOME", m_userHome);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("DISPLAY", m_x.name());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        m_panel = std::make_unique<QProcess>();
        m_panel->setProcessEnvironment(env);
        m_panel->setWorkingDirectory(m_home);
        m_panel->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_panel->setStandardOutputFile(QProcess::nullDevice());
        m_panel->start(MORVIK_EXE, {"--home", m_home, "--loopback"});
        QVERIFY(m_panel->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(LogMessages(dayLog()).contains("Main window shown"), 30000);
        // The first clock tick names the day's log again: the window's start-up is over.
        const QString dayName = QFileInfo(dayLog()).fileName();
        QTRY_COMPARE_WITH_TIMEOUT(LogMessages(dayLog()).count(dayName), 2, 10000);
    }

    // The process ends by itself, in order: exit code 0, the last log line written.
    void expectOrderlyEnd() {
        const bool ended = m_panel->waitForFinished(30000);
        QVERIFY2(ended,
                 qPrintable("the program is still running; its log:\n" + LogMessages(dayLog()).join('\n') +
                            "\nthe server's output:\n" + m_server->output().right(3000)));
        QCOMPARE(m_panel->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_panel->exitCode(), 0);
        QCOMPARE(LogMessages(dayLog()).value(LogMessages(dayLog()).size() - 1),
                 QStringLiteral("Application Stopped"));
        QCOMPARE(filesBelow(m_userHome), QStringList());
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(m_x.start(1623, 966, &error), qPrintable(error));
        m_server = std::make_unique<ServerProcess>(QString(), QStringList{"--demo"});
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    }

    void cleanup() {
        if (m_panel && m_panel->state() != QProcess::NotRunning) {
            m_panel->kill();
            m_panel->waitForFinished(10000);
        }
        m_panel.reset();
    }

    void cleanupTestCase() { QVERIFY(m_server->stop()); }

    void aBrowserTabThenTheExitButton() {
        startPanel("tab");
        QVERIFY(m_x.click(kWelkom.x(), kWelkom.y()));
        // The browser engine keeps its profile in the working folder's cache folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home + "/cache/Cookies"), 60000);
        QVERIFY(m_x.click(kExit.x(), kExit.y()));
        expectOrderlyEnd();
    }

    void theWindowsCloseRequest() {
        startPanel("close");
        quint32 window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = m_x.findWindow(kMainWindowTitle, m_panel->processId())) != 0,
                                 10000);
        QVERIFY(m_x.requestClose(window));
        expectOrderlyEnd();
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
