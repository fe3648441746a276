// The real server at its limits over 127.0.0.1: requests it cannot parse, requests that stall, idle
// connections, and both ports after the process ran out of file descriptors.

#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <httplib.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRequestTimeoutMs = 400;
constexpr int kIdleTimeoutMs = 2000;

QByteArray Authorization() {
    return "Authorization: Basic " + ("ZVK:" + ServerProcess::password()).toLatin1().toBase64() + "\r\n";
}

// What came back on one raw connection, with times counted from the last byte sent.
struct Exchange {
    QByteArray received;
    qint64 answeredMs = -1; // first byte of the answer
    qint64 closedMs = -1;   // the server closed the connection

    [[nodiscard]] int status() const {
        if (!received.startsWith("HTTP/1.1 "))
            return 0;
        return received.mid(9, 3).toInt();
    }
    // A whole answer: its head and as much body as its Content-Length says.
    [[nodiscard]] bool complete() const {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const qsizetype length = received.indexOf("Content-Length: ");
        const int size = length < 0 ? 0 : received.mid(length + 16, 12).split('\r').first().toInt();
        return received.size() >= end + 4 + size;
    }
    [[nodiscard]] QString error() const {
        const qsizetype start = received.indexOf("\r\n\r\n");
        return start < 0
                   ? QString()
                   : QJsonDocument::fromJson(received.mid(start + 4))[QLatin1String("error")].toString();
    }
};

// Sends `pieces` one after the other (`pauseMs` apart) and reads until the server closes or `ms` pass
// (or, `untilAnswered`, until a whole answer is in).
Exchange Talk(quint16 port, const QList<QByteArray>& pieces, int ms, int pauseMs = 0,
              bool untilAnswered = false) {
    Exchange e;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(3000))
        return e;
    for (const QByteArray& piece : pieces) {
        if (pauseMs > 0 && &piece != &pieces.first())
            QTest::qWait(pauseMs); // the pace of a slow client, not a wait for the server
        s.write(piece);
        s.waitForBytesWritten(3000);
    }
    QElapsedTimer clock;
    clock.start();
    QDeadlineTimer deadline(ms);
    while (s.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired() &&
           !(untilAnswered && e.complete())) {
        if (s.bytesAvailable() == 0)
            s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        const QByteArray got = s.readAll();
        if (!got.isEmpty() && e.answeredMs < 0)
            e.answeredMs = clock.elapsed();
        e.received += got;
    }
    e.received += s.readAll();
    if (s.state() != QAbstractSocket::ConnectedState)
        e.closedMs = clock.elapsed();
    return e;
}

Exchange Talk(quint16 port, const QByteArray& bytes, int ms = 3000) {
    return Talk(port, QList<QByteArray>{bytes}, ms);
}

QList<int> Descriptors(qint64 pid) {
    QList<int> numbers;
    const auto filter = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(filter))
        numbers << name.toInt();
    return numbers;
}

// The descriptor limit under which `open` leaves just `spare` numbers free.
int LimitWithFreeSlots(const QList<int>& open, int spare) {
    for (int n = 0, free = 0;; ++n) {
        if (open.contains(n))
            continue;
        if (free == spare)
            return n;
        ++free;
    }
}

// Descriptor numbers below `limit` that the process `pid` has not taken.
int FreeDescriptorSlots(qint64 pid, int limit) {
    const QList<int> taken = Descriptors(pid);
    return limit - int(std::count_if(taken.begin(), taken.end(), [limit](int fd) { return fd < limit; }));
}

// User and system time the process `pid` has used, in clock ticks.
qint64 CpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? f[11].toLongLong() + f[12].toLongLong() : -1;
}

// Connections the kernel holds for the listening socket on `port` until the server accepts them.
int AcceptQueueLength(quint16 port) {
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 4 && f[1] == local && f[3] == "0A") // listening
            return f[4].split(':').value(1).toInt(nullptr, 16);
    }
    return -1;
}

// A discovery search answered: one pass of the server's event loop that needs no new descriptor.
bool DiscoveryAnswers(ServerProcess& server) {
    QUdpSocket udp;
    if (!udp.bind(QHostAddress::LocalHost, 0))
        return false;
    udp.writeDatagram(QByteArray::fromHex("000000F8"), QHostAddress::LocalHost, server.discoveryPort());
    return udp.waitForReadyRead(3000) &&
           udp.receiveDatagram().data().startsWith(QByteArray::fromHex("000000F9"));
}

int SessionStatus(quint16 dataPort) {
    httplib::Client http("127.0.0.1", dataPort);
    http.set_connection_timeout(3);
    http.set_read_timeout(3);
    http.set_basic_auth("ZVK", ServerProcess::password().toStdString());
    const auto res = http.Get("/datasnap/session");
    return res ? res->status : 0;
}

// A new pair of bus clients: a telegram of one reaches the other.
bool BusCarriesATelegram(ServerProcess& server) {
    QTcpSocket a, b;
    for (QTcpSocket* s : {&a, &b}) {
        s->connectToHost(QHostAddress::LocalHost, server.busPort());
        if (!s->waitForConnected(3000) ||
            !server.waitForOutput(QStringLiteral("connected from 127.0.0.1:%1").arg(s->localPort()), 3000))
            return false;
    }
    a.write(QByteArray::fromHex("C84F"));
    a.waitForBytesWritten(3000);
    QByteArray got;
    QDeadlineTimer deadline(3000);
    while (got.size() < 2 && !deadline.hasExpired()) {
        if (b.bytesAvailable() == 0)
            b.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        got += b.readAll();
    }
    return got == QByteArray::fromHex("C84F");
}

} // namespace

class TestLimits : public QObject {
    Q_OBJECT

    ServerProcess m_server{QString(),
                           {"--request-timeout", QString::number(kRequestTimeoutMs), "--idle-timeout",
                            QString::number(kIdleTimeoutMs)}};

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.output())); }
    void cleanupTestCase() { QVERIFY2(m_server.stop(), qPrintable(m_server.output())); }

    void unparsableRequestsAreAnsweredBeforeAuthentication_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray apply = "POST /datasnap/provider/dspMembers/apply HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        QTest::newRow("garbage request line") << QByteArray("HELLO THERE\r\n\r\n") << 400;
        QTest::newRow("binary bytes, no line end")
            << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00", 8) << 400;
        QTest::newRow("no version") << QByteArray("GET /datasnap/session\r\n\r\n") << 400;
        QTest::newRow("lower-case version") << QByteArray("GET / http/1.1\r\n\r\n") << 400;
        QTest::newRow("unsupported version") << QByteArray("GET / HTTP/9.9\r\n\r\n") << 505;
        QTest::newRow("negative Content-Length") << apply + "Content-Length: -5\r\n\r\n" << 400;
        QTest::newRow("Content-Length not a number") << apply + "Content-Length: ten\r\n\r\n" << 400;
        QTest::newRow("Content-Length twice")
            << apply + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" << 400;
        QTest::newRow("header line without a colon")
            << QByteArray("GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n") << 400;
        QTest::newRow("control character in a header")
            << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\x01\r\n\r\n") << 400;
        QTest::newRow("unknown method") << QByteArray("BREW /datasnap/session HTTP/1.1\r\n\r\n") << 501;
    }
    void unparsableRequestsAreAnsweredBeforeAuthentication() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const Exchange e = Talk(m_server.dataPort(), request);
        QCOMPARE(e.status(), status); // never 401: these carry no credentials
        QVERIFY2(!e.error().isEmpty(), e.received.constData());
        QVERIFY2(e.closedMs >= 0, "the connection stays open");
        QVERIFY(m_server.waitForOutput(QStringLiteral("request refused (%1)").arg(status)));
        QCOMPARE(SessionStatus(m_server.dataPort()), 200); // and the endpoint serves on
    }

    void stalledRequestsAreAnswered408AndClosed_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status"); // 0: closed without an answer
        QTest::newRow("body short of its length")
            << QByteArray("POST /datasnap/provider/dspMembers/apply HTTP/1.1\r\nContent-Length: 100\r\n\r\n{")
            << 408;
        QTest::newRow("head without its end")
            << QByteArray("GET /datasnap/session HTTP/1.1\r\nHost: x\r\n") << 408;
        QTest::newRow("half a request line") << QByteArray("GET /datas") << 408;
        QTest::newRow("nothing at all") << QByteArray() << 0;
    }
    void stalledRequestsAreAnswered408AndClosed() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const Exchange e = Talk(m_server.dataPort(), request);
        QVERIFY2(e.closedMs >= 0, e.received.constData());
        QVERIFY2(e.closedMs >= kRequestTimeoutMs * 9 / 10, qPrintable(QString::number(e.closedMs)));
        QCOMPARE(e.status(), status);
        if (status == 0)
            QVERIFY(e.received.isEmpty());
    }

    void aSlowButSteadyClientIsServed() {
        const QByteArray request =
            "GET /datasnap/session HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Authorization() + "\r\n";
        QList<QByteArray> pieces;
        for (qsizetype i = 0; i < request.size(); i += 4)
            pieces << request.mid(i, 4);
        // The whole request takes several request time-outs; no pause between two bytes reaches one.
        QVERIFY(pieces.size() * 50 > 2 * kRequestTimeoutMs);
        const Exchange e = Talk(m_server.dataPort(), pieces, 3000, 50, true);
        QCOMPARE(e.status(), 200);
    }

    void anIdleConnectionIsClosedAfterTheLongerTime() {
        const QByteArray request =
            "GET /datasnap/session HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Authorization() + "\r\n";
        const Exchange e = Talk(m_server.dataPort(), request, kIdleTimeoutMs + 3000);
        QCOMPARE(e.status(), 200);
        QVERIFY2(e.closedMs >= 0, "an idle connection is kept for ever");
        // Kept well past the request time-out, closed after the idle one.
        QVERIFY2(e.closedMs - e.answeredMs >= kIdleTimeoutMs * 9 / 10,
                 qPrintable(QStringLiteral("closed %1 ms after the answer").arg(e.closedMs - e.answeredMs)));
        QVERIFY(m_server.waitForOutput(QStringLiteral("idle for %1 ms").arg(kIdleTimeoutMs)));
    }

    void bothPortsAnswerAgainAfterRunningOutOfDescriptors_data() {
        QTest::addColumn<bool>("floodBus");
        QTest::addColumn<QString>("area");
        QTest::newRow("data endpoint flooded") << false << "http";
        QTest::newRow("bus gateway flooded") << true << "bus";
    }
    void bothPortsAnswerAgainAfterRunningOutOfDescriptors() {
        QFETCH(bool, floodBus);
        QFETCH(QString, area);
        // Long time-outs: only accepting again can give the descriptors back in time.
        ServerProcess server(QString(), {"--request-timeout", "600000", "--idle-timeout", "600000"});
        QVERIFY2(server.start(), qPrintable(server.output()));
        // Every port once before: what the server does while it is short of descriptors is then no
        // first time (a sanitizer build needs descriptors of its own for first checks).
        QCOMPARE(SessionStatus(server.dataPort()), 200);
        QVERIFY(BusCarriesATelegram(server));
        QVERIFY(DiscoveryAnswers(server));
        // A few descriptors to spare, then none.
        const int limit = LimitWithFreeSlots(Descriptors(server.pid()), 6);
        rlimit lowered{rlim_t(limit), 0}, old{};
        QCOMPARE(::prlimit(pid_t(server.pid()), RLIMIT_NOFILE, nullptr, &old), 0);
        lowered.rlim_max = old.rlim_max;
        QCOMPARE(::prlimit(pid_t(server.pid()), RLIMIT_NOFILE, &lowered, nullptr), 0);
        const quint16 flooded = floodBus ? server.busPort() : server.dataPort();
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 30; ++i) {
            flood.push_back(std::make_unique<QTcpSocket>());
            flood.back()->connectToHost(QHostAddress::LocalHost, flooded);
            QVERIFY(flood.back()->waitForConnected(3000)); // taken by the kernel, accepted or not
        }
        QTRY_COMPARE_WITH_TIMEOUT(FreeDescriptorSlots(server.pid(), limit), 0, 5000);
        // Two discovery round trips: the server has been through its event loop with the rest of the
        // flood waiting to be accepted, so it has tried and failed.
        QVERIFY(DiscoveryAnswers(server));
        QVERIFY(DiscoveryAnswers(server));
        QVERIFY(AcceptQueueLength(flooded) > 0);
        // While it waits for descriptors it keeps still: a loop of failing accepts would take most of
        // a processor, a retry now and then next to nothing.
        const qint64 perSecond = ::sysconf(_SC_CLK_TCK);
        const qint64 before = CpuTicks(server.pid());
        QTest::qWait(1000);
        const qint64 spent = CpuTicks(server.pid()) - before;
        QVERIFY2(spent < perSecond / 6,
                 qPrintable(QStringLiteral("%1 of %2 ticks in a second").arg(spent).arg(perSecond)));
        flood.clear(); // every descriptor comes free
        QCOMPARE(SessionStatus(server.dataPort()), 200);
        QVERIFY2(BusCarriesATelegram(server), qPrintable(server.output()));
        QVERIFY2(server.waitForOutput(area + QStringLiteral(": accepting paused")),
                 qPrintable(server.output()));
        QVERIFY2(server.waitForOutput(area + QStringLiteral(": accepting again")),
                 qPrintable(server.output()));
        QVERIFY2(server.stop(), qPrintable(server.output()));
    }
};

QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
