// The real server at its limits over 127.0.0.1: requests it cannot parse, requests that stall and idle
// connections.

#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <httplib.h>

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

int SessionStatus(quint16 dataPort) {
    httplib::Client http("127.0.0.1", dataPort);
    http.set_connection_timeout(3);
    http.set_read_timeout(3);
    http.set_basic_auth("ZVK", ServerProcess::password().toStdString());
    const auto res = http.Get("/datasnap/session");
    return res ? res->status : 0;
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
};

QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
