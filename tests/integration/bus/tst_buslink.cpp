// A panel's bus connection with its received-telegram handler, against the real home server:
// the opening sequence, a switch and the module's answer in the member-state table, the loss of
// the gateway and a reconnect.

#include "serverprocess.h"

#include "bus/TBusTelegramHandler.h"
#include "bus/TdmBusConnection.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/ReloadMemberState.h"
#include "data/persistence/TOpenDataSets.h"
#include "link/TdmDSConnection.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// One server process, data module and bus connection serve all the test functions in order: the
// first test connects the bus that the switch test uses, and the last test stops and replaces the
// server.
class TestBusLink : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TdmCStuff> m_cstuff;
    std::unique_ptr<TDataModuleQMZ> m_dm;
    std::unique_ptr<TdmDSConnection> m_ds;
    std::unique_ptr<TdmBusConnection> m_bus;
    std::unique_ptr<TBusTelegramHandler> m_handler;
    QStringList m_lines;
    int m_connects = 0, m_disconnects = 0, m_erases = 0;

    // A second gateway client that records everything the gateway passes on.
    QTcpSocket m_observer;
    // These are the bytes the observer has read so far; the switch test clears them before the
    // step it checks.
    QByteArray m_seen;

    void attach() {
        // Received telegrams go to the handler, which updates cdsMemberState and writes monitor
        // lines; the other hooks only count events.
        m_bus->TranslateData = [this](quint8 lsb, quint8 msb) { m_handler->HandleBusTelegram(lsb, msb); };
        m_bus->ConnectEvent = [this] { ++m_connects; };
        m_bus->DisconnectEvent = [this] { ++m_disconnects; };
        m_bus->EraseBusMonitor = [this] { ++m_erases; };
    }

private slots:
    void initTestCase() {
        m_oldCwd = QDir::currentPath();
        // The working directory moves to the temporary folder, so relative file paths used during
        // the tests point there; cleanupTestCase restores the old directory.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        Log::Initialize(m_dir.path(), "bus.csl", false);
        m_server = std::make_unique<ServerProcess>();
        // If the start fails, the server's output is printed with the failure message.
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));

        m_cstuff = std::make_unique<TdmCStuff>();
        m_dm = std::make_unique<TDataModuleQMZ>();
        m_ds = std::make_unique<TdmDSConnection>();
        // The data link opens before the members and the member-state table are read through it,
        // and the test stops if the state table is not active afterwards.
        m_ds->Connect2DS_ZVK("127.0.0.1", m_server->busPort(), TdmCStuff::HashPassw("TRW7384"), "ZVK");
        m_ds->sqlZVK.setConnected(true);
        TOpenDataSets::MembersOpen();
        ReloadMemberState(*m_ds);
        QVERIFY(m_dm->cdsMemberState().isActive());

        m_handler = std::make_unique<TBusTelegramHandler>(*m_dm);
        m_handler->Hooks.AddMonitorLine = [this](const QString& l) { m_lines << l; };
        m_bus = std::make_unique<TdmBusConnection>();
        attach();

        // The observer connects before any test runs, so it can see the opening sequence of the
        // first connect.
        m_observer.connectToHost(QHostAddress::LocalHost, m_server->busPort());
        QVERIFY(m_observer.waitForConnected(3000));
        connect(&m_observer, &QTcpSocket::readyRead, this, [this] { m_seen += m_observer.readAll(); });
    }

    void cleanupTestCase() {
        // The bus goes first because its TranslateData calls into m_handler, so no telegram can
        // reach a handler that has already been destroyed.
        m_bus.reset();
        m_handler.reset();
        m_ds.reset();
        m_dm.reset();
        m_cstuff.reset();
        if (m_server)
            m_server->stop();
        Log::Shutdown();
        QDir::setCurrent(m_oldCwd);
    }

    void connectSendsTheOpeningSequence() {
        // This connection stays open for the switch test that follows.
        m_bus->SetConnection("127.0.0.1", m_server->busPort(), true);
        QTRY_COMPARE_WITH_TIMEOUT(m_connects, 1, 3000);
        // The opening sequence has to pass through the gateway to the observer; the panel's
        // connect event alone is not enough.
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.contains(QByteArray::fromHex("0000010002000300")), 3000);
        QCOMPARE(m_erases, 4); // the monitor is cleared before each opening telegram
        QVERIFY(m_bus->Connected());
    }

    void aSwitchComesBackIntoTheMemberStateTable() {
        ClientDataSet& members = m_dm->cdsMembers();
        QVERIFY(members.locate("MEMBERTYPE", 1)); // a relay: it answers and has an on/off state
        const QString id = members.fieldByName("MEMBERID").asString();
        const QString name = members.fieldByName("NAME").asString();
        const int group = members.fieldByName("GROUP").asInteger();
        const int address = members.fieldByName("ADDRESS").asInteger();
        ClientDataSet& state = m_dm->cdsMemberState();

        // Start from "Reset", whatever the demo's state table said.
        m_bus->SendData(address, 0x10 + group, false);
        // The wait ends when the handler has written the answer; locate also leaves the cursor on
        // the member's row for the field reads that follow.
        QTRY_VERIFY_WITH_TIMEOUT(
            state.locate("MemberID", id) && state.fieldByName("State").asString() == "Reset", 3000);
        // Both buffers are cleared only after Reset is seen, so the checks below see only the Set
        // and what follows it.
        m_seen.clear();
        m_lines.clear();
        m_bus->SendData(address, 0x30 + group, true); // as a button press does
        QTRY_VERIFY_WITH_TIMEOUT(
            state.locate("MemberID", id) && state.fieldByName("State").asString() == "Set", 3000);
        // The time stamp of the Set must lie within 5 seconds of now in either direction.
        const QDateTime setAt = state.fieldByName("DateTime").asDateTime();
        QVERIFY(qAbs(setAt.secsTo(QDateTime::currentDateTime())) < 5);
        const double before = state.fieldByName("Totaal").asFloat();
        // The observer must also see the Set telegram itself, with the address as Lsb and 0x30
        // plus the group as Msb.
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.contains(QByteArray{char(address), char(0x30 + group)}), 3000);
        // The handler's monitor line for the Set starts with state, group, address, " - " and the
        // member name; on failure every collected line is printed.
        const QString prefix = QStringLiteral("Set %1 %2 - %3 (").arg(group).arg(address).arg(name);
        QVERIFY2(std::any_of(m_lines.begin(), m_lines.end(),
                             [&](const QString& l) { return l.startsWith(prefix); }),
                 qPrintable(m_lines.join('\n')));

        m_bus->SendData(address, 0x10 + group, false);
        QTRY_VERIFY_WITH_TIMEOUT(
            state.locate("MemberID", id) && state.fieldByName("State").asString() == "Reset", 3000);
        // After returning to Reset, the total must not shrink and the time stamp must not go back.
        QVERIFY(state.fieldByName("Totaal").asFloat() >= before);
        QVERIFY(state.fieldByName("DateTime").asDateTime() >= setAt);
    }

    void losingTheGatewayIsReportedAndSetConnectionReconnects() {
        // The counts are compared with their values before this step, because earlier tests have
        // already changed them.
        const int downBefore = m_disconnects;
        QVERIFY(m_server->stop());
        QTRY_VERIFY_WITH_TIMEOUT(m_disconnects > downBefore, 3000);
        QVERIFY(!m_bus->Connected());
        m_bus->SendData(1, 0x31, false); // dropped silently while down

        // A fresh process replaces the stopped one, and its port is read again for the reconnect.
        m_server = std::make_unique<ServerProcess>();
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        const int upBefore = m_connects;
        m_bus->SetConnection("127.0.0.1", m_server->busPort(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m_connects > upBefore, 3000);
        QVERIFY(m_bus->Connected());
    }
};

QTEST_GUILESS_MAIN(TestBusLink)
#include "tst_buslink.moc"
