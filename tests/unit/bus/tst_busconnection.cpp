// The bus connection against a loopback stand-in for the gateway: connect, opening sequence,
// telegrams both ways, losing the peer, resets and concurrent senders.

#include "buspeer.h"
#include "core/log.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

namespace {
// Timeout in milliseconds for every wait on the peer or the recorder;
// concurrentSendsNeverInterleave uses a longer one.
constexpr int kWait = 3000;

// Turns the hex text of the expected bytes into raw bytes, two digits per byte.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Waits in a real event loop, which (unlike QTRY's polling) wakes for every posted hand-over,
// as the program's own loop does.
template <typename Pred> bool waitFor(Pred pred, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The 1 ms timer re-tests pred, and the single shot ends the loop at the timeout. The loop
    // runs only if pred is still false, and the final pred value is returned, so a timeout gives
    // false.
    check.start(1);
    if (!pred())
        loop.exec();
    return pred();
}
} // namespace

// Test cases that drive TdmBusConnection against GatewayPeer and check what BusRecorder saw and
// what the peer received.
class TestBusConnection : public QObject {
    Q_OBJECT

    QTemporaryDir m_logDir;
    std::unique_ptr<GatewayPeer> m_peer;
    std::unique_ptr<TdmBusConnection> m_bus;
    BusRecorder m_rec;

    // Log::Flush runs first so that everything logged so far is on disk; a file that cannot be
    // opened gives an empty string.
    QString logText() {
        Log::Flush();
        QFile f(QDir(m_logDir.path()).filePath(QStringLiteral("bus.csl")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Connects and waits until the peer holds the link and the opening sequence (if any) is in.
    void connectBus(bool sp) {
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), m_peer->port(), sp);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.connects, 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->hasClient(), kWait);
        // The opening sequence is eight bytes, so with sp true the wait is for exactly that many
        // before a case looks at received().
        if (sp)
            QTRY_COMPARE_WITH_TIMEOUT(m_peer->received().size(), 8, kWait);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_logDir.isValid());
        // The log goes into the temporary folder that logText reads, under the same file name.
        Log::Initialize(m_logDir.path(), QStringLiteral("bus.csl"), false);
    }
    void init() {
        // Each case gets a new peer, connection and recorder. The recorder is installed on the
        // connection before any connect, so every callback is counted.
        m_peer = std::make_unique<GatewayPeer>();
        m_bus = std::make_unique<TdmBusConnection>();
        m_rec = BusRecorder{};
        m_rec.install(*m_bus);
    }
    void cleanup() {
        // The connection is destroyed before the thread check, so callbacks made during teardown
        // are judged too.
        m_bus.reset();
        m_peer.reset();
        QVERIFY2(m_rec.allOnUiThread, "a callback ran outside the UI thread");
    }

    void connectSendsOpeningSequenceAndClearsMonitorBeforeEach() {
        connectBus(true);
        // The eight bytes form four pairs, and the monitor is cleared four times, with no
        // disconnect along the way.
        QCOMPARE(m_peer->received(), hex("0000010002000300"));
        QCOMPARE(m_rec.erases, 4);
        QCOMPARE(m_rec.disconnects, 0);
        QVERIFY(m_bus->Connected());
        QVERIFY(m_bus->WatchdogActive());
        QCOMPARE(m_bus->Host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_bus->Port(), m_peer->port());
    }

    void readerThreadIsNamed() {
        auto threadNames = [] {
            QStringList names;
            // Reads each thread's comm file under /proc, which exists on Linux.
            const QDir tasks(QStringLiteral("/proc/self/task"));
            for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
                if (comm.open(QIODevice::ReadOnly))
                    names << QString::fromUtf8(comm.readAll()).trimmed();
            }
            return names;
        };
        connectBus(false);
        // Polled, because the reader thread may get its name after connectBus returns.
        QTRY_VERIFY_WITH_TIMEOUT(threadNames().contains(QStringLiteral("Bus Verbinding")), kWait);
    }

    void sendDataWritesLowEightBits_data() {
        QTest::addColumn<int>("lsb");
        QTest::addColumn<int>("msb");
        QTest::addColumn<QByteArray>("bytes");
        // Only the low eight bits of each int reach the wire: 0x333 gives 0x33, -1 gives 0xFF,
        // 0x1FF gives 0xFF and -256 gives 0x00.
        QTest::newRow("set group 3 address 21") << 0x15 << 0x33 << hex("1533");
        QTest::newRow("msb above 255") << 0x15 << 0x333 << hex("1533");
        QTest::newRow("msb below 0") << 0x28 << -1 << hex("28ff");
        QTest::newRow("lsb above 255") << 0x1FF << 0xF0 << hex("fff0");
        QTest::newRow("lsb below 0") << -256 << 0x10 << hex("0010");
    }
    void sendDataWritesLowEightBits() {
        QFETCH(int, lsb);
        QFETCH(int, msb);
        QFETCH(QByteArray, bytes);
        connectBus(false);
        m_bus->SendData(lsb, msb, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), bytes, kWait);
        // With the erase flag false, the monitor callback is never called.
        QCOMPARE(m_rec.erases, 0);
    }

    void memberOperations_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("erases");
        QTest::newRow("program header") << "program" << hex("28f2") << 0;
        QTest::newRow("status") << "status" << hex("2852") << 0;
        QTest::newRow("status, erase") << "status+erase" << hex("2852") << 1;
        QTest::newRow("data request 13") << "ds13" << hex("0de028d2") << 0;
        QTest::newRow("data request group 2, erase") << "ds5g2+erase" << hex("05e228d2") << 1;
    }
    void memberOperations() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, bytes);
        QFETCH(int, erases);
        connectBus(false);
        // Every member operation reads the current row. The row value 40 is 0x28, which shows in
        // each expected pair; the data requests start with their number, so 13 gives 0x0D. The
        // monitor is cleared only when asked.
        m_bus->CurrentMemberRow = [] { return std::optional<TBusMemberAddress>({2, 40}); };
        if (operation == u"program")
            m_bus->SendProgramToModule();
        else if (operation.startsWith(u"status"))
            m_bus->SendStatus(operation.endsWith(u"+erase"));
        else if (operation == u"ds13")
            m_bus->SendDS(13, false, 0);
        else
            m_bus->SendDS(5, true, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), bytes, kWait);
        QCOMPARE(m_rec.erases, erases);
    }

    void memberOperationsWithoutCurrentRowSendNothing() {
        connectBus(false);
        // With no row selected, each member operation must write nothing, so the peer receives
        // only the marker's two bytes.
        m_bus->CurrentMemberRow = [] { return std::optional<TBusMemberAddress>(); };
        m_bus->SendStatus(false);
        m_bus->SendDS(13, false, 0);
        m_bus->SendProgramToModule();
        m_bus->SendData(0x01, 0x31, false); // a marker: whatever came before it would show
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), hex("0131"), kWait);
    }

    void eraseFlagOnlyClearsTheMonitor() {
        connectBus(false);
        m_bus->SendData(0x15, 0x33, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), hex("1533"), kWait);
        QCOMPARE(m_rec.erases, 1);
    }

    void telegramsFromPeerArriveInOrderOnUiThread() {
        connectBus(false);
        // 600 telegrams in chunks of odd sizes, so that telegrams straddle the writes.
        QByteArray stream;
        // Msb runs 0x30, 0x31 and 0x32 as i passes 256 and 512.
        for (int i = 0; i < 600; ++i)
            Telegram::fromInts(i, 0x30 | (i / 256)).appendTo(stream);
        // Chunk sizes go 1, 3, 5, 7, 2, 4, 6, 8, 3 and so on, so many chunks end in the middle of
        // a telegram. Processing events now and then lets the reader run between writes.
        for (qsizetype at = 0, chunk = 1; at < stream.size(); at += chunk, chunk = chunk % 7 + 2) {
            m_peer->send(stream.mid(at, chunk));
            if (at % 40 == 1)
                QCoreApplication::processEvents();
        }
        QVERIFY(waitFor([this] { return m_rec.telegrams.size() == 600; }, kWait));
        for (int i = 0; i < 600; ++i)
            QCOMPARE(m_rec.telegrams[i], Telegram::fromInts(i, 0x30 | (i / 256)));
    }

    void telegramsBothWaysInterleaved() {
        connectBus(false);
        // Each round sends one telegram each way before either side is read, so reading and
        // writing overlap. Msb 0x13 incoming and 0x33 outgoing keep the two streams apart.
        QByteArray expected;
        for (int i = 0; i < 50; ++i) {
            m_peer->send(Telegram::fromInts(i, 0x13).bytes());
            m_bus->SendData(i, 0x33, false);
            Telegram::fromInts(i, 0x33).appendTo(expected);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.telegrams.size(), 50, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), expected, kWait);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(m_rec.telegrams[i], Telegram::fromInts(i, 0x13));
    }

    void singleByteWaitsForItsPartner() {
        connectBus(false);
        m_peer->send(hex("15"));
        QTest::qWait(50); // the reader has had ample time to (wrongly) deliver something
        QCOMPARE(m_rec.telegrams.size(), 0);
        m_peer->send(hex("33"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.telegrams.size(), 1, kWait);
        QCOMPARE(m_rec.telegrams[0], Telegram(0x15, 0x33));
    }

    void halfTelegramIsDiscardedByReset() {
        connectBus(false);
        m_peer->send(hex("aa"));
        QTest::qWait(50); // let the reader take the lone byte in
        m_bus->ResetConnection();
        // The disconnect is reported before ResetConnection returns, since this check does not
        // wait.
        QCOMPARE(m_rec.disconnects, 1);
        QVERIFY(!m_bus->Connected());
        QVERIFY(!m_bus->WatchdogActive());

        m_bus->SetConnection(QStringLiteral("127.0.0.1"), m_peer->port(), false);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.connects, 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->connections(), 2, kWait);
        // Had the old aa byte been kept, the pairs would shift and arrive as aa 15 and 33 10
        // instead of the two expected telegrams.
        m_peer->send(hex("15331013"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.telegrams.size(), 2, kWait);
        QCOMPARE(m_rec.telegrams[0], Telegram(0x15, 0x33));
        QCOMPARE(m_rec.telegrams[1], Telegram(0x10, 0x13));
    }

    void peerKilledMidSessionThenReconnect() {
        connectBus(true);
        m_peer->send(hex("1533"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.telegrams.size(), 1, kWait);
        // abort drops the link with no normal close. The bus learns of it from its own side, so
        // the checks below poll.
        m_peer->kill();
        QTRY_VERIFY_WITH_TIMEOUT(m_rec.disconnects >= 1, kWait);
        QVERIFY(!m_bus->Connected());
        QTRY_VERIFY_WITH_TIMEOUT(!m_bus->WatchdogActive(), kWait);

        m_bus->SendData(0x15, 0x13, false); // dropped: the link is down
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), m_peer->port(), true);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.connects, 2, kWait);
        // The peer clears received() for each new client, so this shows the opening sequence sent
        // again with nothing left over from the dropped send.
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), hex("0000010002000300"), kWait);
        m_peer->send(hex("1613"));
        m_bus->SendData(0x16, 0x33, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.telegrams.size(), 2, kWait);
        QCOMPARE(m_rec.telegrams[1], Telegram(0x16, 0x13));
        // The outgoing telegram follows the opening sequence.
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), hex("00000100020003001633"), kWait);
    }

    void resetReportsDownEvenWhenLossWasNoticed() {
        connectBus(false);
        m_peer->kill();
        QTRY_VERIFY_WITH_TIMEOUT(m_rec.disconnects >= 1, kWait);
        // The extra wait lets any late disconnect report land before the count is taken, so the
        // reset's own report is the only change.
        QTest::qWait(50);
        const int before = m_rec.disconnects;
        m_bus->ResetConnection(); // the user taps the logo
        QCOMPARE(m_rec.disconnects, before + 1);
    }

    void sendWhileDownIsDroppedSilently() {
        // The log text is taken first, so the sends made while down and after a reset can be shown
        // to log nothing.
        const QString logBefore = logText();
        m_bus->CurrentMemberRow = [] { return std::optional<TBusMemberAddress>({2, 40}); };
        m_bus->SendData(0x15, 0x33, false); // never connected
        m_bus->SendStatus(false);
        m_bus->SendDS(13, false, 0);
        m_bus->SendProgramToModule();
        m_bus->SendData(0x15, 0x33, true);
        QCOMPARE(m_rec.erases, 1); // the monitor is still cleared

        connectBus(false);
        m_bus->ResetConnection();
        m_bus->SendData(0x15, 0x33, false); // after a reset
        QCOMPARE(logText(), logBefore);
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), m_peer->port(), false);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->connections(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.connects, 2, kWait);
        m_bus->SendData(0x01, 0x31, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received(), hex("0131"), kWait); // nothing queued from before
    }

    void concurrentSendsNeverInterleave() {
        connectBus(false);
        constexpr int kThreads = 4;
        constexpr int kEach = 1500;
        // Thread t sends Lsb = sequence number, Msb = 0x40 + t: a torn telegram shows as a pair
        // whose sequence does not continue its thread's sequence.
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t) {
            senders.emplace_back([this, t] {
                for (int i = 0; i < kEach; ++i)
                    m_bus->SendData(i, 0x40 + t, false);
            });
        }
        for (int i = 0; i < kEach; ++i) // and the UI thread at the same time
            m_bus->SendData(i, 0x40 + kThreads, false);
        for (auto& s : senders)
            s.join();
        // Five senders each send 1500 two-byte telegrams, so 5 * 1500 * 2 = 15000 bytes arrive;
        // this needs the longer timeout.
        const int total = (kThreads + 1) * kEach * 2;
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->received().size(), total, 10000);
        std::vector<int> next(kThreads + 1, 0);
        const QByteArray& bytes = m_peer->received();
        for (int i = 0; i < total; i += 2) {
            const int thread = quint8(bytes[i + 1]) - 0x40;
            QVERIFY2(thread >= 0 && thread <= kThreads, qPrintable(QStringLiteral("pair at %1").arg(i)));
            // Lsb carries only the low byte of the sequence, so the expected value wraps: sequence
            // 300 arrives as 0x2C.
            QCOMPARE(int(quint8(bytes[i])), next[thread] & 0xFF);
            ++next[thread];
        }
    }

    void secondSetConnectionMovesToTheNewGateway() {
        connectBus(false);
        GatewayPeer other;
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), other.port(), true);
        QCOMPARE(m_rec.disconnects, 1); // the old link is dropped first
        // The old peer sees its client close. All new traffic, the opening sequence and the reply
        // alike, goes to the other gateway only.
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->clientClosed(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.connects, 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(other.received(), hex("0000010002000300"), kWait);
        other.send(hex("2233"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.telegrams.size(), 1, kWait);
        QCOMPARE(m_rec.telegrams[0], Telegram(0x22, 0x33));
        QCOMPARE(m_peer->received().size(), 0);
    }

    void refusedConnectIsLoggedAndReported() {
        // With the listener stopped, the port refuses connections. The failure is reported as a
        // disconnect with no connect, and logged with the text checked below.
        m_peer->stopListening();
        const quint16 deadPort = m_peer->port();
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), deadPort, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.disconnects, 1, kWait);
        QCOMPARE(m_rec.connects, 0);
        QVERIFY(!m_bus->Connected());
        QTRY_VERIFY_WITH_TIMEOUT(
            logText().contains(QStringLiteral("TdmBusConnection.SetConnection, Exception 2: "
                                              "ESocketError, ")),
            kWait);
    }

    void failingTelegramHandlerResetsTheLink() {
        connectBus(false);
        // A handler that throws must not escape the reader; the link is reset instead, and this
        // shows as a disconnect.
        m_bus->TranslateData = [](quint8, quint8) { throw std::runtime_error("handler failed"); };
        m_peer->send(hex("1533"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.disconnects, 1, kWait);
        QVERIFY(!m_bus->Connected());
    }

    void destroyedWhileTelegramsFlow() {
        connectBus(false);
        QByteArray flood;
        // 5000 telegrams keep the reader busy, so destruction happens while hand-overs are still
        // queued. The count taken between two rounds of events shows that none arrive afterwards.
        for (int i = 0; i < 5000; ++i)
            Telegram::fromInts(i, 0x31).appendTo(flood);
        m_peer->send(flood);
        QTRY_VERIFY_WITH_TIMEOUT(m_rec.telegrams.size() > 10, kWait);
        m_bus.reset(); // must neither hang nor crash while the reader is mid-hand-over
        QCoreApplication::processEvents();
        const auto count = m_rec.telegrams.size();
        QCoreApplication::processEvents();
        QCOMPARE(m_rec.telegrams.size(), count); // nothing delivered after destruction
    }
};

QTEST_GUILESS_MAIN(TestBusConnection)
#include "tst_busconnection.moc"
