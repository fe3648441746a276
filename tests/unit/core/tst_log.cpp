// Log facility: file names, exception entries, the switch of file, many threads, the live viewer.

#include "core/errors.h"
#include "core/liveviewersink.h"
#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <spdlog/spdlog.h>
#include <thread>

namespace {
// Returns the message part of each non-empty line of the file, or an empty list when the file
// cannot be opened.
QStringList messages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // Everything up to the first "] " is prefix; the rest is what the code logged.
        const int cut = line.indexOf("] "); // after the time stamp and thread id
        out << QString::fromUtf8(line.mid(cut + 2));
    }
    return out;
}
} // namespace

class TestLog : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_start;

private slots:
    void init() {
        // Each test function logs to a file named after itself, e.g.
        // "switchingTheFileKeepsTheFolder.csl", so tests never read each other's lines.
        m_start = QStringLiteral("%1.csl").arg(QString::fromLatin1(QTest::currentTestFunction()));
        Log::Initialize(m_dir.path(), m_start, false);
    }
    // Shutting down after each test lets init initialize the log again.
    void cleanup() { Log::Shutdown(); }

    void exceptionEntriesNameClassAndMessage() {
        Log::Send("plain");
        // SendException writes the prefix, the exception's class name, a comma and its message;
        // for the standard exception the name is std::runtime_error.
        Log::SendException("ConnectToZVK: ", EServerError("Connection refused"));
        Log::SendException("BusConnection SendData\r", std::runtime_error("broken pipe"));
        // Flush before reading so that buffered lines are in the file.
        Log::Flush();
        const QStringList m = messages(m_dir.filePath(m_start));
        QCOMPARE(m.value(0), QStringLiteral("plain"));
        QCOMPARE(m.value(1), QStringLiteral("ConnectToZVK: EServerError, Connection refused"));
        // Lines are split on \n only, so the \r stays inside the message.
        QCOMPARE(m.value(2), QStringLiteral("BusConnection SendData\rstd::runtime_error, broken pipe"));
    }

    void switchingTheFileKeepsTheFolder() {
        Log::Send("first");
        // The new file is placed in the same folder; lines already written stay in the first file.
        Log::SetFileName("Morvik2026-01-02.csl");
        Log::Send("second");
        Log::Flush();
        QCOMPARE(messages(m_dir.filePath(m_start)), QStringList{"first"});
        QCOMPARE(messages(m_dir.filePath("Morvik2026-01-02.csl")), QStringList{"second"});
        QCOMPARE(Log::Folder(), m_dir.path());
    }

    void linesFromManyThreadsStayWhole() {
        Log::SetFileName("threads.csl");
        std::vector<std::thread> threads;
        // 8 threads of 250 lines must give exactly 2000 lines, each starting and ending whole, so
        // no two writes interleave.
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 250; ++i)
                    Log::Send(QStringLiteral("thread %1 line %2 end").arg(t).arg(i));
            });
        for (auto& th : threads)
            th.join();
        Log::Flush();
        const QStringList m = messages(m_dir.filePath("threads.csl"));
        QCOMPARE(m.size(), 2000);
        for (const QString& line : m)
            QVERIFY2(line.startsWith("thread ") && line.endsWith(" end"), qPrintable(line));
    }

    void blocksAndSeparatorAreWritten() {
        Log::SetFileName("blocks.csl");
        Log::AddSeparator();
        Log::SendSystemInfo();
        Log::SendVersionInfo();
        Log::Flush();
        const QStringList m = messages(m_dir.filePath("blocks.csl"));
        // The separator is the first line; the information blocks follow it.
        QVERIFY(m.value(0).startsWith("-----"));
        QVERIFY(m.contains("System information"));
        QVERIFY(m.contains("Version information"));
        QVERIFY(m.contains("  Version: 3.0.1.0"));
    }

    // Without a listener lines are dropped; once a viewer listens, it receives the next lines.
    void liveViewerConnectsWhenAViewerAppears() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        // Listening on port 0 and closing again yields a free port that nobody listens on, for the
        // sink to target.
        probe.close(); // nobody listens on this port now

        auto sink = std::make_shared<LiveViewerSink>(port, std::chrono::milliseconds(20));
        spdlog::logger logger("viewer-test", sink);
        // With no listener these lines are dropped, not queued, as the final check confirms.
        for (int i = 0; i < 1000; ++i)
            logger.info("nobody listens {}", i); // must neither block nor throw

        QTcpServer viewer;
        QVERIFY(viewer.listen(QHostAddress::LocalHost, port));
        QTcpSocket* client = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (logger.info("hello viewer"), viewer.hasPendingConnections() || client != nullptr), 3000);
        client = viewer.nextPendingConnection();
        QByteArray received;
        // Each retry logs again, waits up to 20 ms for data and keeps what arrived, until the line
        // shows up.
        QTRY_VERIFY_WITH_TIMEOUT((logger.info("hello viewer"), client->waitForReadyRead(20),
                                  received += client->readAll(), received.contains("hello viewer")),
                                 3000);
        // None of the 1000 earlier lines reached the viewer.
        QVERIFY(!received.contains("nobody listens"));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
