// The main window wired to the program's real modules (data module, link, bus connection) against
// the reference home server on 127.0.0.1 with its demo home: the load, the module pages, the bus
// logo and monitor, the server poll, and the restore button when the server goes away.

#include "serverwindow.h"

#include "app/networkscope.h"
#include "ui/main/TBusMonitor.h"
#include "ui/main/TSelectionList.h"
#include "ui/main/TSettingsPanel.h"

#include <QTcpSocket>
#include <QtTest>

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
