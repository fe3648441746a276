// Main window on fakes: the show handler's server decision, the load from the server, the return
// page, the module buttons, the pages with their panels, the selection list and the overlay.

#include "mainformfixture.h"

#include "ui/main/TSelectionList.h"
#include "ui/main/TSettingsPanel.h"

#include <QtTest>

using Page = TMainForm::Page;
// Registers Page with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(TMainForm::Page)

class TestMainForm : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // One log folder for the whole run; initTestCase points the log there before any test starts.
    QTemporaryDir m_logs;

    // Valid only between f.create and cleanup, since the fixture recreates the window for each
    // test.
    TMainForm& form() { return *f.form; }
    FakeServices& fakes() { return *f.fakes; }

    // Connected and loaded with the given modules, on the page of `returnTab`.
    void startConnected(const QList<FakeModule>& modules, const QByteArray& returnTab = "RetMain") {
        // Server Active is set, so FormShow connects at once. ReturnTab is appended to the
        // [Settings] section that connectedIni ends with.
        f.create(MainFormFixture::connectedIni("ReturnTab=" + returnTab + "\r\n"));
        fakes().data.modules = modules;
        form().FormShow();
    }

private slots:
    void initTestCase() { MainFormFixture::initLog(m_logs.path()); }
    // Each test builds its own window; destroy also clears the settings file and the documents
    // folder override for the next test.
    void cleanup() { f.destroy(); }

    // With no Morvik.ini, no connect may be tried. The settings panel must show the default
    // address, port and return tab, and Server Active must be written as 0.
    void firstStartOpensTheSettingsPanel() {
        f.create();
        form().FormShow();
        QVERIFY(form().settingsVisible());
        QVERIFY(form().overlayVisible());
        QVERIFY(!form().mainLayoutVisible());
        QCOMPARE(form().settings()->addressText(), QStringLiteral("192.168.1.250"));
        QCOMPARE(form().settings()->portText(), QStringLiteral("10012"));
        QCOMPARE(form().settings()->returnTab(), QStringLiteral("RetMain"));
        QCOMPARE(fakes().link.connects, 0);
        QCOMPARE(form().logoIndex(), 5);
        QCOMPARE(form().dateText(), QStringLiteral("00:00"));
        QVERIFY(!form().restoreButtonVisible());
        QCOMPARE(f.iniValue("Path", "Server Active"), QStringLiteral("0"));
    }

    // The ini has a return tab but no server, so FormShow stops at the settings panel. OK then
    // connects, saves address and port with Server Active 1, copies the server update number,
    // filters the export, reloads member state and shows the return page.
    void okWithALoopbackAddressConnectsLoadsAndShowsTheReturnPage() {
        f.create("[Settings]\r\nReturnTab=RetWatch\r\n");
        fakes().data.modules = {FakeData::module("K1", 7, "KQL1")};
        fakes().link.serverUpdateNr = 42;
        form().FormShow();
        QVERIFY(form().settingsVisible());

        form().settings()->SetAddressText("127.0.0.1");
        form().settings()->SetPortText("10012");
        form().settings()->OkClick();

        // The password reaches the link already hashed by TdmCStuff::HashPassw, along with a fixed
        // user name.
        QCOMPARE(fakes().link.lastConnect,
                 QStringList({"127.0.0.1", "10012", TdmCStuff::HashPassw("TRW7384"), "ZVK"}));
        QCOMPARE(f.iniValue("Path", "ServerIP"), QStringLiteral("127.0.0.1"));
        QCOMPARE(f.iniValue("Path", "BusPort"), QStringLiteral("10012"));
        QCOMPARE(f.iniValue("Path", "Server Active"), QStringLiteral("1"));
        QCOMPARE(fakes().data.UpdateNr(), 42);
        QCOMPARE(fakes().data.exportFilter, QStringLiteral("Naam = 'Morvik'"));
        QVERIFY(fakes().data.calls.contains("ReloadMemberState"));
        QVERIFY(!form().settingsVisible());
        QVERIFY(!form().overlayVisible());
        QVERIFY(form().mainLayoutVisible());
        QCOMPARE(form().ActivePage(), Page::tiWatch);
        // The bus is opened on the server address and bus port with opening true, which FakeBus
        // records as 1.
        QCOMPARE(fakes().bus.connections, QStringList{"127.0.0.1:10012:1"});
        QCOMPARE(form().logoIndex(), 4);
        // The single type-7 module is enough to show the thermostat button.
        QVERIFY(form().thermostatButtonVisible());
    }

    void serverActiveAtStartConnectsWithoutThePanel() {
        startConnected({}, "RetBut");
        QCOMPARE(fakes().link.connects, 1);
        QVERIFY(!form().settingsVisible());
        QCOMPARE(form().ActivePage(), Page::tiButtons);
        // RetBut starts on the buttons page and sets the data's return form to MTButtons.
        QCOMPARE(fakes().data.RetForm(), QStringLiteral("MTButtons"));
    }

    // FakeLink throws on Connect. The window must log the exception class and message, fall back
    // to the settings panel and leave the bus unopened.
    void aRefusedConnectionAtStartIsLoggedAndOpensTheSettingsPanel() {
        f.create(MainFormFixture::connectedIni());
        fakes().link.refuseConnect = true;
        form().FormShow();
        QVERIFY(form().settingsVisible());
        QVERIFY(MainFormFixture::logLines().contains(
            "FormShow, DataModuleQMZ.sqlZVK.Connected: EServerError, Connection refused"));
        QVERIFY(fakes().bus.connections.isEmpty());
    }

    // Server Active with an empty address counts as no server, so no connect is tried. The open
    // members table is saved and closed first, which is recorded as SaveAllXML(1).
    void anEmptyServerAddressOpensTheSettingsPanel() {
        f.create("[Path]\r\nServer Active=1\r\nServerIP=\r\n");
        fakes().data.membersActive = true;
        form().FormShow();
        QVERIFY(form().settingsVisible());
        QCOMPARE(fakes().link.connects, 0);
        QCOMPARE(fakes().data.calls.value(0), QStringLiteral("SaveAllXML(1)"));
    }

    // ReloadMemberState throws partway through the load. The error must be logged, the settings
    // panel shown with its restore button, ConnectAgain set, and the link left disconnected.
    void aLoadThatFailsHalfWayIsLoggedAndRetried() {
        f.create(MainFormFixture::connectedIni());
        fakes().data.failReload = true;
        form().FormShow();
        QVERIFY(MainFormFixture::logLines().contains(
            "LoadFromServer: EDatabaseError, MemberState.xml is damaged"));
        QVERIFY(form().settingsVisible());
        QVERIFY(form().restoreButtonVisible());
        QVERIFY(form().ConnectAgain());
        QVERIFY(!fakes().link.connected);
    }

    // Each row gives module types and player rows, plus the buttons expected. Types 7 and 31 both
    // count as thermostats, and the music button follows the player rows.
    void moduleButtonsFollowTheExport_data() {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("players");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("rgb");
        QTest::addColumn<bool>("thermostat");
        QTest::addColumn<bool>("music");
        QTest::newRow("none") << QList<int>{} << 0 << false << false << false << false;
        QTest::newRow("one clock module") << QList<int>{12} << 0 << true << false << false << false;
        QTest::newRow("rgb") << QList<int>{18} << 0 << false << true << false << false;
        QTest::newRow("thermostat 7") << QList<int>{7} << 0 << false << false << true << false;
        QTest::newRow("heating and cooling 31") << QList<int>{31} << 0 << false << false << true << false;
        // Types that none of the window's filters select leave all four buttons hidden.
        QTest::newRow("other types only") << QList<int>{1, 3, 30} << 0 << false << false << false << false;
        QTest::newRow("all and players") << QList<int>{12, 18, 7, 31} << 2 << true << true << true << true;
    }
    // Every module gets version X, so no version filter matches. The last check proves that every
    // filter text the window used is one FakeData understands.
    void moduleButtonsFollowTheExport() {
        QFETCH(QList<int>, types);
        QFETCH(int, players);
        f.create(MainFormFixture::connectedIni());
        for (int i = 0; i < types.size(); ++i)
            fakes().data.modules << FakeData::module(QString::number(i), types[i], "X");
        fakes().data.playerRows = players;
        form().FormShow();
        QTEST(form().clockButtonVisible(), "clock");
        QTEST(form().rgbButtonVisible(), "rgb");
        QTEST(form().thermostatButtonVisible(), "thermostat");
        QTEST(form().musicButtonVisible(), "music");
        QVERIFY(fakes().data.unknownFilters.isEmpty());
    }

    // Three common-button rows show their button, while zero speed-button rows keep that button
    // hidden.
    void commonAndSpeedButtonsFollowTheirTables() {
        f.create(MainFormFixture::connectedIni());
        fakes().data.commButRows = 3;
        form().FormShow();
        QVERIFY(form().commButtonsVisible());
        QVERIFY(!form().speedButtonsVisible());
    }

    // Each ReturnTab value maps to a start page and to the radio button the settings panel marks;
    // an unknown value falls back to the main page and RetMain.
    void returnPage_data() {
        QTest::addColumn<QByteArray>("returnTab");
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("radio");
        QTest::newRow("main") << QByteArray("RetMain") << Page::tiMain << "RetMain";
        QTest::newRow("buttons") << QByteArray("RetBut") << Page::tiButtons << "RetBut";
        QTest::newRow("thermostat") << QByteArray("RetThermo") << Page::tiKQL << "RetThermo";
        QTest::newRow("clock programs") << QByteArray("RetRTC") << Page::tiRTC << "RetRTC";
        QTest::newRow("rgb") << QByteArray("RetDMX") << Page::tiDMX << "RetDMX";
        QTest::newRow("music") << QByteArray("RetMusic") << Page::tiMusic << "RetMusic";
        QTest::newRow("clock face") << QByteArray("RetWatch") << Page::tiWatch << "RetWatch";
        QTest::newRow("unknown value") << QByteArray("RetGarden") << Page::tiMain << "RetMain";
    }
    void returnPage() {
        QFETCH(QByteArray, returnTab);
        startConnected({}, returnTab);
        QTEST(form().ActivePage(), "page");
        // The main page opens on its photo inner page.
        if (form().ActivePage() == Page::tiMain)
            QCOMPARE(form().ActiveInnerPage(), TMainForm::InnerPage::tiPhoto);
        // Opening settings shows which return tab is currently selected.
        form().SettingsButtonClick();
        QTEST(form().settings()->returnTab(), "radio");
    }

    // The modules below mix types and version letter cases. Each page must list only those its
    // filter selects, in insertion order.
    void modulePagesListTheirModules_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("retForm");
        // The thermostat page filters on version prefix, so T2 with lower-case kqh1 is listed
        // through the case-insensitive match.
        QTest::newRow("thermostats KQL and KQH, any case")
            << "tiKQL" << QStringList{"T1", "T2", "T3"} << "KQL";
        QTest::newRow("rgb") << "tiDMX" << QStringList{"D1", "D2"} << "DMX";
        QTest::newRow("clocks") << "tiRTC" << QStringList{"R1"} << "RTC";
    }
    void modulePagesListTheirModules() {
        QFETCH(QString, page);
        QFETCH(QStringList, listed);
        startConnected({FakeData::module("T1", 7, "KQL2"), FakeData::module("D1", 18, "DMX1"),
                        FakeData::module("T2", 31, "kqh1"), FakeData::module("R1", 12, "RTC3"),
                        FakeData::module("D2", 18, "dmx2"), FakeData::module("T3", 7, "KQH9"),
                        FakeData::module("X1", 3, "REL8")});
        form().PageButtonClick(page);
        QCOMPARE(form().activePage(), page);
        QStringList ids;
        for (int i = 0; i < form().selectionList()->count(); ++i)
            ids << form().selectionList()->MemberID(i);
        QCOMPARE(ids, listed);
        // The list and its menu button show only when two or more modules are listed.
        QCOMPARE(form().selectionListVisible(), listed.size() >= 2);
        QCOMPARE(form().menuButtonVisible(), listed.size() >= 2);
        QTEST(fakes().data.RetForm(), "retForm");
        QVERIFY(!form().overlayVisible());
        QVERIFY(fakes().data.unknownFilters.isEmpty());
    }

    void theDetailLineIsGroupAddressAndVersion() {
        startConnected({FakeData::module("T1", 7, "KQL2", 3, 41)});
        form().PageButtonClick("tiKQL");
        QCOMPARE(form().selectionList()->Name(0), QStringLiteral("Module T1"));
        // Group and address are joined by a dot and followed by the version in brackets: group 3,
        // address 41 and KQL2 give "3.41 (KQL2)".
        QCOMPARE(form().selectionList()->Detail(0), QStringLiteral("3.41 (KQL2)"));
    }

    // With a single module the list and menu stay hidden, the module becomes SelectedMember, and
    // the panel is activated once.
    void oneModuleBecomesTheSelectedMember() {
        startConnected({FakeData::module("T1", 7, "KQL2")});
        fakes().data.members = {"M0", "T1", "M2"};
        form().PageButtonClick("tiKQL");
        QVERIFY(!form().selectionListVisible());
        QVERIFY(!form().menuButtonVisible());
        QCOMPARE(form().selectionList()->currentIndex(), 0);
        QCOMPARE(f.cstuff->SelectedMember, QStringLiteral("T1"));
        QCOMPARE(f.panel("TframeKQL")->activated, 1);
    }

    void theSelectedMemberStaysMarked() {
        startConnected({FakeData::module("D1", 18, "DMX1"), FakeData::module("D2", 18, "DMX2")});
        fakes().data.members = {"D1", "D2"};
        f.cstuff->SelectedMember = "D2";
        form().PageButtonClick("tiDMX");
        QCOMPARE(form().selectionList()->currentIndex(), 1);
        QCOMPARE(f.cstuff->SelectedMember, QStringLiteral("D2"));

        // A SelectedMember that no longer exists must fall back to the first listed module.
        f.cstuff->SelectedMember = "gone";
        form().PageButtonClick("tiMain");
        form().PageButtonClick("tiDMX");
        QCOMPARE(form().selectionList()->currentIndex(), 0);
        QCOMPARE(f.cstuff->SelectedMember, QStringLiteral("D1"));
    }

    // No module matches the thermostat filter, so the overlay shows its message instead of the
    // main layout, yet the panel is still activated. A page that has modules clears the overlay
    // and its text.
    void noModulesShowsTheOverlayAndStillActivatesThePanel() {
        startConnected({FakeData::module("D1", 18, "DMX1")});
        form().PageButtonClick("tiKQL");
        QVERIFY(form().overlayVisible());
        QVERIFY(!form().mainLayoutVisible());
        QCOMPARE(form().overlayText(), QStringLiteral("Er zijn geen modules beschikbaar!"));
        QCOMPARE(f.panel("TframeKQL")->activated, 1);
        form().PageButtonClick("tiDMX");
        QVERIFY(!form().overlayVisible());
        QVERIFY(form().mainLayoutVisible());
        QCOMPARE(form().overlayText(), QString());
    }

    // Tapping row 1 selects R2, hides the list and activates the existing panel again without
    // creating it anew.
    void tappingAnItemSelectsItAndActivatesThePanel() {
        startConnected({FakeData::module("R1", 12, "RTC1"), FakeData::module("R2", 12, "RTC2")});
        fakes().data.members = {"R1", "R2"};
        form().PageButtonClick("tiRTC");
        FakePanel* rtc = f.panel("TframeRTC");
        QCOMPARE(rtc->created, 1);
        QCOMPARE(rtc->activated, 1);
        form().SelectionListClick(1);
        QCOMPARE(f.cstuff->SelectedMember, QStringLiteral("R2"));
        QVERIFY(!form().selectionListVisible());
        QCOMPARE(rtc->created, 1);
        QCOMPARE(rtc->activated, 2);
        QCOMPARE(form().ActivePage(), Page::tiRTC);
    }

    // Only the three module pages toggle the selection list; on other pages the menu button leaves
    // its visibility unchanged.
    void theMenuButtonTogglesTheListOnModulePagesOnly_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("thermostat") << "tiKQL" << true;
        QTest::newRow("rgb") << "tiDMX" << true;
        QTest::newRow("clock programs") << "tiRTC" << true;
        QTest::newRow("buttons") << "tiButtons" << false;
        QTest::newRow("clock face") << "tiWatch" << false;
    }
    void theMenuButtonTogglesTheListOnModulePagesOnly() {
        QFETCH(QString, page);
        QFETCH(bool, toggles);
        startConnected({});
        form().PageButtonClick(page);
        const bool before = form().selectionListVisible();
        form().MenuButtonClick();
        QCOMPARE(form().selectionListVisible(), toggles ? !before : before);
        // Every row expects the sleep timer to be running after the tap.
        QVERIFY(form().SleepTimerActive());
    }

    // Starting on the main page creates the common and speed button panels once. Returning home
    // activates each of them once more without creating them again.
    void panelsAreCreatedOnceAndActivatedOnEveryShowing() {
        startConnected({}, "RetMain");
        FakePanel* comm = f.panel("TframeCommButtons");
        FakePanel* speed = f.panel("TframeSpeedButtons");
        QVERIFY(comm && speed);
        QCOMPARE(comm->created, 1);
        const int activations = comm->activated;
        QVERIFY(activations >= 1);
        form().PageButtonClick("tiButtons");
        form().PageButtonClick("tiMusic");
        // The music page sets the return form to NuvoPl.
        QCOMPARE(fakes().data.RetForm(), QStringLiteral("NuvoPl"));
        QCOMPARE(f.panel("TframeIOT_Nuvo")->activated, 1);
        form().PageButtonClick("tiButtons");
        form().HomeButtonClick();
        QCOMPARE(f.panel("TframeButtons")->created, 1);
        // tiButtons was shown twice, so its panel has two activations but only one creation.
        QCOMPARE(f.panel("TframeButtons")->activated, 2);
        QCOMPARE(comm->created, 1);
        QCOMPARE(comm->activated, activations + 1);
        QCOMPARE(speed->activated, comm->activated);
        QCOMPARE(form().ActivePage(), Page::tiMain);
    }

    // With an empty registry no panel exists, yet the active page and the return form still
    // change.
    void pagesWithoutAPanelShowNothingButStillChange() {
        f.create(MainFormFixture::connectedIni(), false);
        form().FormShow();
        form().PageButtonClick("tiButtons");
        QCOMPARE(form().ActivePage(), Page::tiButtons);
        QVERIFY(form().panels().isEmpty());
        QCOMPARE(fakes().data.RetForm(), QStringLiteral("MTButtons"));
    }

    void leavingTheMainPageClosesTheBrowserTabs() {
        startConnected({});
        const int before = fakes().browsers.closeAll;
        form().PageButtonClick("tiButtons");
        QCOMPARE(fakes().browsers.closeAll, before + 1);
        form().HomeButtonClick();
        // Browser tabs are closed when leaving the main page, not when returning to it.
        QCOMPARE(fakes().browsers.closeAll, before + 1);
    }

    // With the export table closed, a page change must reopen it and make no other recorded data
    // call.
    void theExportIsReopenedOnAPageChangeWhenClosed() {
        startConnected({});
        fakes().data.exportActive = false;
        fakes().data.calls.clear();
        form().PageButtonClick("tiButtons");
        QCOMPARE(fakes().data.calls, QStringList{"MTExportOpen"});
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
