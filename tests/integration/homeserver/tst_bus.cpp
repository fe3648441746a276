// The bus gateway of the real server over 127.0.0.1: fan-out, telegram boundaries, modules answering,
// a client that stops reading, and the member states it keeps across a restart.

#include "serverprocess.h"

#include "bus/busgateway.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <httplib.h>
#include <memory>

namespace {

QByteArray ReadExactly(QTcpSocket& s, int n, int ms = 5000) {
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (got.size() < n && !deadline.hasExpired()) {
        if (s.bytesAvailable() == 0)
            s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        got += s.read(n - got.size());
    }
    return got;
}

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Bytes the kernel holds on the loopback connection from `localPort` to `remotePort`: not yet taken
// by the other end (tx_queue) plus received but not read (rx_queue).
qint64 KernelQueued(quint16 localPort, quint16 remotePort) {
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return -1;
    const auto address = [](quint16 port) {
        return "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    };
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 4 && f[1] == address(localPort) && f[2] == address(remotePort)) {
            const QList<QByteArray> queues = f[4].split(':');
            return queues.value(0).toLongLong(nullptr, 16) + queues.value(1).toLongLong(nullptr, 16);
        }
    }
    return -1;
}

// Reads `s` until what came in so far ends with `tail`.
bool ReadUntilTail(QTcpSocket& s, const QByteArray& tail, int ms = 5000) {
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (!got.endsWith(tail) && !deadline.hasExpired()) {
        if (s.bytesAvailable() == 0)
            s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        got = got.right(tail.size()) + s.readAll();
    }
    return got.endsWith(tail);
}

} // namespace

class TestBus : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ServerProcess> m_previous; // owns the database folder of a restarted server

    std::unique_ptr<QTcpSocket> connectClient() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, m_server->busPort());
        if (!s->waitForConnected(3000))
            return nullptr;
        // The server names every client it accepts by the client's port: wait for that, not for time.
        if (!m_server->waitForOutput(QStringLiteral("connected from 127.0.0.1:%1").arg(s->localPort())))
            return nullptr;
        return s;
    }

    static void send(QTcpSocket& s, const QByteArray& bytes) {
        s.write(bytes);
        s.waitForBytesWritten(3000);
    }

    QByteArray memberStates() {
        httplib::Client http("127.0.0.1", m_server->dataPort());
        http.set_basic_auth("ZVK", ServerProcess::password().toStdString());
        const auto res = http.Get("/datasnap/rest/TServerMethodsZVK/GetMemberStateAsStream/0");
        return res && res->status == 200 ? QByteArray::fromStdString(res->body) : QByteArray();
    }

private slots:
    void init() {
        m_server = std::make_unique<ServerProcess>();
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    }
    void cleanup() {
        QVERIFY2(m_server->stop(), qPrintable(m_server->output()));
        m_server.reset();
        m_previous.reset();
    }

    void fanOutToEveryOtherClient() {
        auto a = connectClient(), b = connectClient(), c = connectClient();
        QVERIFY(a && b && c);
        // Misc telegrams to an address without a member: passed on, never answered.
        const QByteArray telegrams = Hex("C84F C94F CA4F");
        send(*a, telegrams);
        QCOMPARE(ReadExactly(*b, 6).toHex(), telegrams.toHex());
        QCOMPARE(ReadExactly(*c, 6).toHex(), telegrams.toHex());
        // The sender gets nothing back: the next bytes it reads are another client's.
        send(*b, Hex("CB4F"));
        QCOMPARE(ReadExactly(*a, 2).toHex(), QByteArray("cb4f"));
    }

    void telegramBoundariesPerClient() {
        auto a = connectClient(), b = connectClient(), c = connectClient();
        QVERIFY(a && b && c);
        send(*a, Hex("C8")); // half a telegram waits for its partner ...
        send(*c, Hex("D04F"));
        QCOMPARE(ReadExactly(*b, 2).toHex(), QByteArray("d04f")); // ... and does not split c's telegram
        send(*a, Hex("4F"));
        QCOMPARE(ReadExactly(*b, 2).toHex(), QByteArray("c84f"));
        // A half telegram of a client that leaves is dropped.
        send(*a, Hex("C9"));
        a->disconnectFromHost();
        QVERIFY(m_server->waitForOutput(QStringLiteral("disconnected, half telegram dropped")));
        send(*c, Hex("D14F"));
        QCOMPARE(ReadExactly(*b, 2).toHex(), QByteArray("d14f"));
    }

    void modulesAnswerEveryClient() {
        auto a = connectClient(), b = connectClient();
        QVERIFY(a && b);
        send(*a, Hex("0E31")); // Set to the garage light (group 1, address 14)
        QCOMPARE(ReadExactly(*a, 2).toHex(), QByteArray("0e31"));
        QCOMPARE(ReadExactly(*b, 4).toHex(), QByteArray("0e310e31"));
        send(*b, Hex("0156")); // status request to the living-room thermostat (group 6, address 1)
        QCOMPARE(ReadExactly(*b, 6).toHex(), QByteArray("2970 2ac1 01b6").replace(' ', ""));
        QCOMPARE(ReadExactly(*a, 8).toHex(), QByteArray("0156 2970 2ac1 01b6").replace(' ', ""));
    }

    void membersAddedThroughTheEndpointAnswerOnTheBus() {
        auto a = connectClient();
        QVERIFY(a);
        send(*a, Hex("633C")); // Set to group 12, address 99: nobody there yet
        httplib::Client http("127.0.0.1", m_server->dataPort());
        http.set_basic_auth("ZVK", ServerProcess::password().toStdString());
        const auto res =
            http.Post("/datasnap/provider/dspMembers/apply",
                      R"({"maxErrors":0,"delta":[{"op":"insert","values":{"MEMBERKEY":-1,)"
                      R"("MEMBERID":"L_BERGING","NAME":"Berging","GROUP":12,"ADDRESS":99,"MEMBERTYPE":1}}]})",
                      "application/json");
        QVERIFY(res && res->status == 200);
        send(*a, Hex("633C"));
        QCOMPARE(ReadExactly(*a, 2).toHex(), QByteArray("633c"));
        QTRY_VERIFY_WITH_TIMEOUT(memberStates().contains("MemberID=\"L_BERGING\" State=\"Set\""), 3000);
    }

    void slowClientIsDroppedOthersKeepUp() {
        auto sender = connectClient(), fast = connectClient(), slow = connectClient();
        QVERIFY(sender && fast && slow);
        slow->setReadBufferSize(1); // it takes one byte and then stops reading
        QByteArray chunk;
        for (int i = 0; i < 32768; ++i)
            chunk += Hex("C84F");
        const qint64 total = 48LL << 20;
        qint64 sent = 0, received = 0;
        QDeadlineTimer deadline(60000);
        while (received < total && !deadline.hasExpired()) {
            // The fast client keeps up: never more than half a megabyte on its way to it.
            if (sent < total && sent - received < (512 << 10) && sender->bytesToWrite() == 0) {
                sender->write(chunk);
                sent += chunk.size();
            }
            sender->flush();
            if (fast->bytesAvailable() == 0)
                fast->waitForReadyRead(5);
            received += fast->readAll().size();
        }
        QCOMPARE(received, total);
        QVERIFY2(m_server->waitForOutput(QStringLiteral("does not read")), qPrintable(m_server->output()));
        // The others go on as before.
        send(*fast, Hex("CA4F"));
        QCOMPARE(ReadExactly(*sender, 2).toHex(), QByteArray("ca4f"));
    }

    // The answers to its own last telegrams push a client that never reads over the backlog limit
    // just as it leaves: it is reported once, dropped or gone, and the server goes on (this runs
    // under AddressSanitizer in the sanitizer build, where a use of a freed client aborts the server).
    void aClientThatNeverReadsLeavesWithAFullBacklog() {
        auto sender = connectClient(), watcher = connectClient(), stuck = connectClient();
        QVERIFY(sender && watcher && stuck);
        stuck->setReadBufferSize(1); // it takes one byte and then stops reading
        const quint16 bus = m_server->busPort(), stuckPort = stuck->localPort();
        // Telegrams nobody answers, until the server holds almost the limit for the stuck client: all
        // that went to it less what the kernel holds on the way and what it read.
        const QByteArray chunk = Hex("C84F").repeated(8192);
        constexpr qint64 kNear = BusGateway::kMaxBacklog - 4 * 16384;
        qint64 sent = 0, backlog = 0;
        QDeadlineTimer deadline(30000);
        while (backlog < kNear && !deadline.hasExpired()) {
            send(*sender, chunk);
            sent += chunk.size();
            QCOMPARE(ReadExactly(*watcher, int(chunk.size())).size(), chunk.size()); // all of it passed on
            backlog =
                sent - KernelQueued(bus, stuckPort) - KernelQueued(stuckPort, bus) - stuck->bytesAvailable();
        }
        QVERIFY2(backlog >= kNear && backlog + chunk.size() <= BusGateway::kMaxBacklog,
                 qPrintable(QString::number(backlog)));
        const QString dropped = QStringLiteral("(127.0.0.1:%1) dropped").arg(stuckPort);
        QVERIFY2(!m_server->output().contains(dropped), qPrintable(m_server->output().right(2000)));
        // Set to the garage light, answered to the sender: 128 KiB of answers it will never read.
        send(*stuck, Hex("0E31").repeated(65536));
        stuck->close();
        QVERIFY2(m_server->waitForOutput(QStringLiteral("(127.0.0.1:%1) d").arg(stuckPort)),
                 qPrintable(m_server->output().right(2000)));
        QCOMPARE(m_server->output().count(QStringLiteral("(127.0.0.1:%1)").arg(stuckPort)), 1);
        // The others go on: the last telegram comes after all the answers to the garage light.
        send(*watcher, Hex("CA4F"));
        QVERIFY(ReadUntilTail(*sender, Hex("0E310E31CA4F")));
    }

    void memberStatesFollowTheBusAndSurviveARestart() {
        {
            auto a = connectClient();
            QVERIFY(a);
            send(*a, Hex("1031")); // the terrace light goes on
            QCOMPARE(ReadExactly(*a, 2).toHex(), QByteArray("1031"));
            QTRY_VERIFY_WITH_TIMEOUT(memberStates().contains("MemberID=\"L_TERRAS\" State=\"Set\""), 3000);
            send(*a, Hex("0F31"));
            QCOMPARE(ReadExactly(*a, 2).toHex(), QByteArray("0f31"));
        }
        // Stopped right away: the last change is saved on the way out.
        QVERIFY2(m_server->stop(), qPrintable(m_server->output()));
        m_previous = std::move(m_server);
        m_server = std::make_unique<ServerProcess>(m_previous->dbFile());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        const QByteArray states = memberStates();
        QVERIFY2(states.contains("MemberID=\"L_TERRAS\" State=\"Set\""), states.constData());
        QVERIFY2(states.contains("MemberID=\"L_TUIN\" State=\"Set\""), states.constData());
        // The simulated module starts from the kept state.
        auto b = connectClient();
        QVERIFY(b);
        send(*b, Hex("1051"));
        QCOMPARE(ReadExactly(*b, 2).toHex(), QByteArray("1031"));
    }
};

QTEST_GUILESS_MAIN(TestBus)
#include "tst_bus.moc"
