// The bus connection and discovery against the reference home server running in this process:
// its gateway passes telegrams between clients and its simulated modules answer.

#include "bus/TdmBusConnection.h"
#include "bus/TdmFindServers.h"
#include "homeserver.h"
#include "protocol/telegram.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Every QTRY and socket wait in these tests uses this limit, in milliseconds.
constexpr int kWait = 5000;
}

class TestBusHomeServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<HomeServer> m_server;
    std::unique_ptr<TdmBusConnection> m_bus;
    QList<Telegram> m_received;
    int m_connects = 0;

    [[nodiscard]] bool received(Telegram t) const { return m_received.contains(t); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        ServerOptions options;
        // The server keeps its database in the temporary directory, so each run starts with a new
        // file.
        options.dbFile = m_dir.filePath(QStringLiteral("zvk.sqlite"));
        // Both services get port 0, and the tests then use whichever ports busPort() and
        // discoveryPort() report.
        options.busPort = 0;
        options.discoveryPort = 0;
        // Demo mode supplies the members that the switching test searches for.
        options.demo = true;
        m_server = std::make_unique<HomeServer>(options);
        m_server->start();
    }
    void cleanupTestCase() {
        m_bus.reset();
        m_server->stop();
        m_server.reset();
    }
    void init() {
        m_received.clear();
        m_connects = 0;
        // Each test gets a fresh connection that must reach exactly one connect before the test
        // body runs; gatewayStoppedThenBack relies on that count starting at 1.
        m_bus = std::make_unique<TdmBusConnection>();
        // Every telegram the connection passes on is recorded, so the checks search the whole list
        // instead of expecting a fixed position.
        m_bus->TranslateData = [this](quint8 lsb, quint8 msb) { m_received << Telegram{lsb, msb}; };
        m_bus->ConnectEvent = [this] { ++m_connects; };
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), m_server->busPort(), true);
        QTRY_COMPARE_WITH_TIMEOUT(m_connects, 1, kWait);
    }
    void cleanup() { m_bus.reset(); }

    void switchModuleAnswersStatusAndSet() {
        const MemberInfo* member = nullptr;
        for (const MemberInfo& m : m_server->directory().members()) {
            // The first member for which StatusPossible holds is taken, so the status request
            // below goes to a member that can answer it.
            if (StatusPossible(m.type, m.address)) {
                member = &m;
                break;
            }
        }
        QVERIFY2(member, "the demo installation has a switching member");
        const int group = member->group;
        const int address = member->address;
        // Group and address are captured by value, so the lambda does not depend on the `member`
        // pointer.
        m_bus->CurrentMemberRow = [=] { return std::optional<TBusMemberAddress>({group, address}); };

        // Msb holds the function in its upper four bits and the group in its lower four: function
        // 1 with group 3 would give 19.
        m_bus->SendData(address, BusFunction::Reset * 16 + group, false);
        QTRY_VERIFY_WITH_TIMEOUT(received(Telegram::make(BusFunction::Reset, group, address)), kWait);
        m_bus->SendStatus(false);
        // The status request has to bring back a second Reset telegram for the same member,
        // showing that the module reports the state it was just given.
        QTRY_COMPARE_WITH_TIMEOUT(m_received.count(Telegram::make(BusFunction::Reset, group, address)), 2,
                                  kWait);
        m_bus->SendData(address, BusFunction::Set * 16 + group, true);
        QTRY_VERIFY_WITH_TIMEOUT(received(Telegram::make(BusFunction::Set, group, address)), kWait);
    }

    void telegramsOfAnotherClientReachThePanelInOrder() {
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, m_server->busPort());
        QVERIFY(other.waitForConnected(kWait));
        QByteArray stream;
        // A separate client writes a hundred Misc telegrams for group 15, addresses 0 to 99, as
        // one stream.
        for (int i = 0; i < 100; ++i)
            Telegram::make(BusFunction::Misc, 15, i).appendTo(stream);
        other.write(stream);
        QVERIFY(other.waitForBytesWritten(kWait));
        // This list is rebuilt on every call, so each QTRY poll and each comparison sees
        // everything received so far, with other traffic left out.
        auto misc = [this] {
            QList<Telegram> only;
            for (const Telegram& t : m_received)
                if (t.function() == BusFunction::Misc && t.group() == 15)
                    only << t;
            return only;
        };
        QTRY_COMPARE_WITH_TIMEOUT(misc().size(), 100, kWait);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(misc()[i], Telegram::make(BusFunction::Misc, 15, i));
    }

    void gatewayStoppedThenBack() {
        int disconnects = 0;
        m_bus->DisconnectEvent = [&] { ++disconnects; };
        m_server->stop();
        QTRY_VERIFY_WITH_TIMEOUT(disconnects >= 1, kWait);
        QVERIFY(!m_bus->Connected());
        m_server->start();
        m_bus->SetConnection(QStringLiteral("127.0.0.1"), m_server->busPort(), true);
        // Two connects are expected: the one from init and the one after the restart, which reads
        // the port again.
        QTRY_COMPARE_WITH_TIMEOUT(m_connects, 2, kWait);
        // The handler captures the local `disconnects` by reference, so it is cleared before that
        // local goes out of scope.
        m_bus->DisconnectEvent = nullptr;
    }

    void discoveryFindsTheServer() {
        TdmFindServers finder(QHostAddress::LocalHost, m_server->discoveryPort());
        // The wait is for a row whose Type is filled in, not just for any first row.
        QTRY_VERIFY_WITH_TIMEOUT(
            !finder.cdsFindServers().isEmpty() && !finder.cdsFindServers()[0].Type.isEmpty(), kWait);
        const TFindServerRow row = finder.cdsFindServers()[0];
        QCOMPARE(row.IP, QStringLiteral("127.0.0.1"));
        QCOMPARE(row.Port, QString::number(m_server->busPort()));
        QCOMPARE(row.Type, QStringLiteral("ZVK2"));
        QCOMPARE(row.MAC, QStringLiteral("01-02-03-04-05-06"));
        QCOMPARE(row.Version, QString());
    }
};

QTEST_GUILESS_MAIN(TestBusHomeServer)
#include "tst_bus_homeserver.moc"
