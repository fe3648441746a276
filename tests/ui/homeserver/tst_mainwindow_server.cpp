// The main window wired to the program's real modules (data module, link, bus connection) against
// the reference home server on 127.0.0.1 with its demo home: the load, the module pages, the bus
// logo and monitor, the server poll, and the restore button when the server goes away.

#include "serverwindow.h"

#include "core/networkscope.h"
#include "data/persistence/TOpenDataSets.h"
#include "ui/main/TBusMonitor.h"
#include "ui/main/TSelectionList.h"
#include "ui/main/TSettingsPanel.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

using Telegram = QPair<int, int>; // Lsb, Msb

QList<Telegram> telegrams(const QByteArray& bytes) {
    QList<Telegram> out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out << Telegram(quint8(bytes[i]), quint8(bytes[i + 1]));
    return out;
}

// "Null" telegrams to addresses nobody has: no module answers them. The first tells that the
// gateway serves a new client, the second ends what the panel sent.
constexpr Telegram kHello{251, 15};
constexpr Telegram kFence{250, 15};

} // namespace

class TestMainWindowServer : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerWindow> w;
    TdmDSConnection* m_ds = nullptr;
    TDataModuleQMZ* m_dm = nullptr;
    TdmBusConnection* m_bus = nullptr;
    TdmCStuff* m_cstuff = nullptr;
    ServerProcess* m_server = nullptr;
    QTcpSocket m_observer; // a second gateway client
    QByteArray m_seen;     // what it got

    TMainForm& form() { return *w->form; }

    QStringList listed() {
        QStringList ids;
        for (int i = 0; i < form().selectionList()->count(); ++i)
            ids << form().selectionList()->MemberID(i);
        return ids;
    }

    // GROUP and ADDRESS of a member, looked up without moving cdsMembers' cursor.
    Telegram memberAddress(const QString& memberId) {
        ClientDataSet copy(QStringLiteral("cdsLookup"));
        copy.cloneCursor(m_dm->cdsMembers(), true);
        if (!copy.locate("MEMBERID", memberId))
            qFatal("no member %s", qPrintable(memberId));
        return {copy.fieldByName("GROUP").asInteger(), copy.fieldByName("ADDRESS").asInteger()};
    }

private slots:
    void initTestCase() {
        w = std::make_unique<ServerWindow>();
        QString error;
        QVERIFY2(w->start(&error), qPrintable(error));
        m_ds = w->ds.get();
        m_dm = w->dm.get();
        m_bus = w->bus.get();
        m_cstuff = w->cstuff.get();
        m_server = w->server.get();
        connect(&m_observer, &QTcpSocket::readyRead, this, [this] { m_seen += m_observer.readAll(); });
        m_observer.connectToHost(QHostAddress::LocalHost, m_server->busPort());
        QVERIFY(m_observer.waitForConnected(3000));
        form().FormShow();
    }

    void cleanupTestCase() {
        m_observer.abort();
        w.reset();
    }

    void theDemoHomeLoads() {
        QVERIFY(!form().settingsVisible());
        QVERIFY(m_ds->sqlZVK.connected());
        QCOMPARE(form().ActivePage(), TMainForm::Page::tiMain);
        QVERIFY(form().clockButtonVisible());
        QVERIFY(form().rgbButtonVisible());
        QVERIFY(form().thermostatButtonVisible());
        QVERIFY(!form().musicButtonVisible()); // the demo home has no players
        QVERIFY(form().commButtonsVisible());
        QVERIFY(form().speedButtonsVisible());
        QVERIFY(m_dm->UpdateNr >= 0);
        QVERIFY(m_dm->cdsMemberState().isActive());
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 3000);
    }

    void theModulePagesListTheDemoModules() {
        form().PageButtonClick("tiKQL");
        QCOMPARE(listed(), QStringList({"TH_LIVING", "TH_BADKAMER", "TH_TUINHUIS"}));
        QVERIFY(form().selectionListVisible());
        QVERIFY(!form().overlayVisible());
        QCOMPARE(m_dm->RetForm, QStringLiteral("KQL"));
        form().SelectionListClick(1);
        QCOMPARE(m_cstuff->SelectedMember, QStringLiteral("TH_BADKAMER"));
        QCOMPARE(m_dm->cdsMembers().fieldByName("MEMBERID").asString(), QStringLiteral("TH_BADKAMER"));

        form().PageButtonClick("tiRTC");
        QCOMPARE(listed().size(), 3);
        form().PageButtonClick("tiDMX");
        QCOMPARE(listed(), QStringList{"RGB_KEUKEN"});
        QVERIFY(!form().selectionListVisible());
        QCOMPARE(m_cstuff->SelectedMember, QStringLiteral("RGB_KEUKEN"));
    }

    void busTelegramsReachTheMonitor() {
        // The link comes up (logo 4) before its opening sequence, whose four "Null" telegrams
        // each erase the monitor first: the last of them on the wire means no erase is pending.
        const auto openingDone = [this] {
            for (qsizetype i = 0; i + 1 < m_seen.size(); i += 2)
                if (m_seen[i] == 3 && m_seen[i + 1] == 0)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(openingDone(), 3000);
        form().WisClick();
        m_bus->SendData(1, 0x30 | 1, false); // Set, group 1, address 1: a simulated relay answers
        QTRY_VERIFY_WITH_TIMEOUT(form().busMonitor()->count() > 0, 3000);
    }

    // The panels' requests through the program's own wiring: the member chosen in the selection
    // list is the one addressed, as a second gateway client sees; without a member row nothing
    // at all is sent.
    void requestsGoToTheMemberChosenInTheList_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("memberRow");
        QTest::newRow("status") << "status" << true;
        QTest::newRow("data request") << "data" << true;
        QTest::newRow("status, no member row") << "status" << false;
        QTest::newRow("data request, no member row") << "data" << false;
        QTest::newRow("program header, no member row") << "program" << false;
    }
    void requestsGoToTheMemberChosenInTheList() {
        QFETCH(QString, request);
        QFETCH(bool, memberRow);
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 3000);
        QByteArray seen;
        QTcpSocket observer;
        connect(&observer, &QTcpSocket::readyRead, this, [&] { seen += observer.readAll(); });
        observer.connectToHost(QHostAddress::LocalHost, m_server->busPort());
        QVERIFY(observer.waitForConnected(3000));
        // Once the observer sees a greeting from the panel, the gateway serves it.
        QTRY_VERIFY_WITH_TIMEOUT(
            (m_bus->SendData(kHello.first, kHello.second, false), telegrams(seen).contains(kHello)), 3000);

        const auto [group, address] = memberAddress("TH_TUINHUIS");
        m_dm->cdsMembers().first();
        QVERIFY(m_dm->cdsMembers().fieldByName("MEMBERID").asString() != QLatin1String("TH_TUINHUIS"));
        form().PageButtonClick("tiKQL");
        QCOMPARE(form().selectionList()->MemberID(2), QStringLiteral("TH_TUINHUIS"));
        form().SelectionListClick(2);
        if (!memberRow)
            TOpenDataSets::CloseADataSet(m_dm->cdsMembers());

        seen.clear();
        QList<Telegram> expected;
        if (request == u"status") {
            m_bus->SendStatus(false);
            expected = {{address, 0x50 + group}};
        } else if (request == u"data") {
            m_bus->SendDS(13, false, 0);
            expected = {{13, 0xE0}, {address, 0xD0 + group}};
        } else {
            m_bus->SendProgramToModule();
        }
        m_bus->SendData(kFence.first, kFence.second, false);
        QTRY_VERIFY_WITH_TIMEOUT(telegrams(seen).contains(kFence), 3000);
        QList<Telegram> got = telegrams(seen);
        got.removeAll(kHello); // greetings still on their way
        const QList<Telegram> sent = got.mid(0, got.indexOf(kFence));
        if (memberRow)
            QCOMPARE(sent.mid(0, expected.size()), expected); // the module's answers may follow
        else
            QCOMPARE(sent, QList<Telegram>{});

        if (!m_dm->cdsMembers().isActive())
            TOpenDataSets::MembersOpen();
        QVERIFY(m_dm->cdsMembers().isActive());
    }

    void theLogoTapDropsAndRestoresTheBus() {
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 3000);
        form().LogoClick();
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 5, 3000);
        form().LogoClick();
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 3000);
    }

    void underLoopbackNoOtherAddressIsTried() {
        NetworkScope::setLoopback(true);
        form().SettingsButtonClick();
        form().settings()->SetAddressText("192.168.1.250");
        form().settings()->OkClick();
        QVERIFY(form().settingsVisible()); // the reconnect failed
        QVERIFY(!m_ds->sqlZVK.connected());
        form().settings()->CloseClick(); // connects the bus to the setting: refused as well
        QCOMPARE(m_bus->Host(), QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 5, 3000);
        QVERIFY(w->logText().contains(
            "ConnectToZVK: EServerError, 192.168.1.250 is no loopback address (--loopback)"));

        form().settings()->SetAddressText("127.0.0.1");
        form().settings()->OkClick();
        QVERIFY(m_ds->sqlZVK.connected());
        QVERIFY(!form().settingsVisible());
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 3000);
        NetworkScope::setLoopback(false);
    }

    void thePollFindsNothingNewThenLosesTheServer() {
        form().TimerNowTimer();
        QVERIFY(!form().restoreButtonVisible());
        QVERIFY(m_ds->sqlZVK.connected());
        QVERIFY(m_server->stop());
        form().TimerNowTimer();
        QVERIFY(form().restoreButtonVisible());
        QCOMPARE(form().restoreButtonColor(), QColor(0xFFDC143C));
        QVERIFY(!m_ds->sqlZVK.connected());
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 5, 3000);
        for (int i = 0; i < 11; ++i) // the reconnect on the eleventh tick fails: nothing breaks
            form().TimerNowTimer();
        QVERIFY(form().restoreButtonVisible());
        QVERIFY(!m_ds->sqlZVK.connected());
    }
};

QTEST_MAIN(TestMainWindowServer)
#include "tst_mainwindow_server.moc"
