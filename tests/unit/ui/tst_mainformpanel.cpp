// Main window on fakes: the settings panel (opening, write-through, OK, close, server list), the
// bar buttons (logo, restore, cleaning, door station), the bus monitor and messages.

#include "mainformfixture.h"

#include "ui/main/TBusMonitor.h"
#include "ui/main/TSettingsPanel.h"

#include <QtTest>
#include <thread>

// Each test builds the form from an ini through f.create, usually calls FormShow so the settings
// are copied into the controls, then checks the window's state, the stored ini values and what the
// fakes recorded.
class TestMainFormPanel : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // Log folder set once by initTestCase and shared by every test in the run.
    QTemporaryDir m_logs;

    TMainForm& form() { return *f.form; }
    // The settings panel is owned by the form and is replaced whenever f.create builds a new form.
    TSettingsPanel& settings() { return *f.form->settings(); }
    FakeServices& fakes() { return *f.fakes; }

private slots:
    void initTestCase() { MainFormFixture::initLog(m_logs.path()); }
    // Only the fixture needs tearing down, because each test builds its own form.
    void cleanup() { f.destroy(); }

    void theShowHandlerCopiesTheSettingsIntoTheControls() {
        // The ini text uses CRLF line ends; every key here is under [Settings] and is read when
        // the form is shown.
        f.create("[Settings]\r\nMinimize=1\r\nShow Busmonitor=1\r\nSleep Enabled=1\r\nSleep Timer=30\r\n"
                 "Buttons per Row=4\r\nBigButtons=0\r\nSiedle Soft=1\r\n");
        form().FormShow();
        QVERIFY(settings().minimizeSwitch() && form().minimizeButtonVisible());
        QVERIFY(settings().busMonitorSwitch() && form().busMonitorVisible());
        QVERIFY(settings().sleepSwitch());
        QCOMPARE(settings().sleepTimerValue(), 30);
        QCOMPARE(settings().buttonsPerRowValue(), 4);
        QVERIFY(!settings().bigButtonsSwitch());
        QVERIFY(form().siedleButtonVisible());
        // Once shown, the form has left its loading state, so later switch changes count as user
        // edits.
        QVERIFY(!form().Loading());
        QVERIFY(form().clock());
    }

    // Each row names a control, the key it writes under [Settings], and the text stored; the
    // slider rows are rounded before storing, 45.6 to 46 and 2.5 to 3.
    void changesAreWrittenThrough_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("minimise") << "minimize"
                                  << "Minimize"
                                  << "1";
        QTest::newRow("bus monitor") << "busmonitor"
                                     << "Show Busmonitor"
                                     << "1";
        QTest::newRow("sleep") << "sleep"
                               << "Sleep Enabled"
                               << "1";
        QTest::newRow("door station") << "siedle"
                                      << "Siedle Soft"
                                      << "1";
        QTest::newRow("big buttons off") << "bigbuttons"
                                         << "BigButtons"
                                         << "0";
        QTest::newRow("sleep timer rounded") << "sleeptimer"
                                             << "Sleep Timer"
                                             << "46";
        QTest::newRow("buttons per row rounded") << "perrow"
                                                 << "Buttons per Row"
                                                 << "3";
        QTest::newRow("return page") << "return"
                                     << "ReturnTab"
                                     << "RetDMX";
    }
    // Every control writes its value to the ini as soon as it changes; no OK click is made here.
    void changesAreWrittenThrough() {
        QFETCH(QString, control);
        QFETCH(QString, key);
        f.create();
        form().FormShow();
        if (control == "minimize")
            settings().MinimizeSwitchChange(true);
        else if (control == "busmonitor")
            settings().BusMonitorSwitchChange(true);
        else if (control == "sleep")
            settings().SleepSwitchChange(true);
        else if (control == "siedle")
            settings().SiedleSwitchChange(true);
        else if (control == "bigbuttons")
            settings().BigButtonsSwitchChange(false);
        else if (control == "sleeptimer")
            settings().SleepTimerChange(45.6);
        else if (control == "perrow")
            settings().ButtonsPerRowChange(2.5);
        else if (control == "return")
            settings().ReturnTabClick("RetDMX");
        // QTEST compares the stored text with the row's "stored" column.
        QTEST(f.iniValue("Settings", key), "stored");
    }

    // The switches change what the window shows at once, and turning the door station switch off
    // hides its button again.
    void switchesMoveWhatTheyShow() {
        f.create();
        form().FormShow();
        settings().MinimizeSwitchChange(true);
        QVERIFY(form().minimizeButtonVisible());
        settings().BusMonitorSwitchChange(true);
        QVERIFY(form().busMonitorVisible());
        settings().SiedleSwitchChange(true);
        QVERIFY(form().siedleButtonVisible());
        settings().SiedleSwitchChange(false);
        QVERIFY(!form().siedleButtonVisible());
    }

    void bigButtonsRelayTheButtonPage() {
        // With RetBut as the return page, the buttons panel is the one the big-buttons switch has
        // to update.
        f.create(MainFormFixture::connectedIni("ReturnTab=RetBut\r\n"));
        form().FormShow();
        FakePanel* buttons = f.panel("TframeButtons");
        QVERIFY(buttons);
        settings().BigButtonsSwitchChange(false);
        // One change reaches the buttons panel as exactly one navigation update and one buttons
        // update.
        QCOMPARE(buttons->navigation, 1);
        QCOMPARE(buttons->buttons, 1);
    }

    // A chosen picture is shown as a local file URL and stored under Picture; an empty path leaves
    // the stored value as it was.
    void aPictureGoesToThePhotoPageAndIsKept() {
        f.create();
        form().FormShow();
        const QString path = f.home.filePath("photo.png");
        settings().PictureChosen(path);
        QCOMPARE(form().pictureUrl(), QUrl::fromLocalFile(path));
        QCOMPARE(f.iniValue("Settings", "Picture"), path);
        settings().PictureChosen(QString()); // a cancelled dialog changes nothing
        QCOMPARE(f.iniValue("Settings", "Picture"), path);
    }

    void aStoredPictureIsShownAtCreation() {
        // No FormShow: the stored picture is already applied when the form is created.
        f.create("[Settings]\r\nPicture=/srv/photos/garden.jpg\r\n");
        QCOMPARE(form().pictureUrl(), QUrl::fromLocalFile("/srv/photos/garden.jpg"));
    }

    // Text typed into the panel and then dismissed with Close is thrown away: reopening reloads
    // address, port and return page from the ini, and opening the settings closes all browser tabs
    // once.
    void openingResetsTheFieldsFromTheSettings() {
        f.create("[Path]\r\nServerIP=127.0.0.9\r\nBusPort=4000\r\n[Settings]\r\nReturnTab=RetWatch\r\n");
        form().FormShow();
        settings().SetAddressText("127.0.0.50");
        settings().SetPortText("x");
        settings().CloseClick();
        QVERIFY(!form().settingsVisible());
        const int closes = fakes().browsers.closeAll;
        form().SettingsButtonClick();
        QVERIFY(form().settingsVisible() && form().overlayVisible());
        QCOMPARE(settings().addressText(), QStringLiteral("127.0.0.9"));
        QCOMPARE(settings().portText(), QStringLiteral("4000"));
        QCOMPARE(settings().returnTab(), QStringLiteral("RetWatch"));
        QCOMPARE(fakes().browsers.closeAll, closes + 1);
    }

    void okTakesAPortThatIsNoNumberAs10012() {
        f.create();
        form().FormShow();
        settings().SetAddressText("127.0.0.1");
        // A port text that is no number falls back to 10012 when OK stores it.
        settings().SetPortText("tien");
        // The link fake refuses the connection, so the reconnect after OK fails.
        fakes().link.refuseConnect = true;
        settings().OkClick();
        QCOMPARE(f.iniValue("Path", "BusPort"), QStringLiteral("10012"));
        // The server is marked active even though the connect was refused.
        QCOMPARE(f.iniValue("Path", "Server Active"), QStringLiteral("1"));
        QVERIFY(MainFormFixture::logLines().contains("ConnectToZVK: EServerError, Connection refused"));
        QVERIFY(form().settingsVisible()); // a failed reconnect leaves the panel open
    }

    void closingThePanelConnectsTheBus_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("busFails");
        QTest::addColumn<QStringList>("connections");
        QTest::addColumn<int>("resets");
        QTest::newRow("address set") << QByteArray("[Path]\r\nServerIP=127.0.0.1\r\n") << false
                                     << QStringList{"127.0.0.1:10012:1"} << 0;
        QTest::newRow("bus refuses") << QByteArray("[Path]\r\nServerIP=127.0.0.1\r\n") << true
                                     << QStringList{"127.0.0.1:10012:1"} << 1;
        QTest::newRow("no address") << QByteArray("[Path]\r\nServerIP=\r\n") << false << QStringList{} << 0;
    }
    void closingThePanelConnectsTheBus() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, busFails);
        f.create(ini);
        // Set after create but before FormShow, so the connect made when the panel closes is the
        // one that throws.
        fakes().bus.throwOnConnect = busFails;
        form().FormShow();
        settings().CloseClick();
        QVERIFY(!form().settingsVisible());
        QVERIFY(!form().overlayVisible());
        QTEST(fakes().bus.connections, "connections");
        QTEST(fakes().bus.resets, "resets");
    }

    // Only the ZVK2 and ZVK_PP servers are listed, in discovery order, and the first is selected;
    // Search copies the selected address into the field, and choosing entry 1 copies the second.
    void theServerListTakesZvkServersOnly() {
        f.create();
        fakes().finder.found =
            QList<FoundServer>{{"ZVK2", "127.0.0.2"}, {"JQV", "127.0.0.3"}, {"ZVK_PP", "127.0.0.4"}};
        form().FormShow();
        QCOMPARE(settings().serverList(), QStringList({"127.0.0.2", "127.0.0.4"}));
        QCOMPARE(settings().serverIndex(), 0);
        settings().SearchClick();
        QCOMPARE(settings().addressText(), QStringLiteral("127.0.0.2"));
        settings().SelectServer(1);
        QCOMPARE(settings().addressText(), QStringLiteral("127.0.0.4"));
    }

    // With nothing discovered the list stays empty and Search leaves the address field at
    // 192.168.1.250.
    void withoutDiscoveryTheServerListStays() {
        f.create();
        form().FormShow();
        settings().SearchClick();
        QVERIFY(settings().serverList().isEmpty());
        QCOMPARE(settings().addressText(), QStringLiteral("192.168.1.250"));
    }

    void theLogoTapTogglesTheBus() {
        f.create(MainFormFixture::connectedIni());
        fakes().bus.connectSucceeds = false; // the connect worker reports later
        form().FormShow();
        // Logo 5 is shown while not connected and 4 once ConnectEvent has arrived.
        QCOMPARE(form().logoIndex(), 5);
        fakes().bus.handlers.ConnectEvent();
        QCOMPARE(form().logoIndex(), 4);
        // A tap while connected resets the bus; a tap while disconnected starts a second
        // connection, which again shows 4 only after its ConnectEvent.
        form().LogoClick();
        QCOMPARE(fakes().bus.resets, 1);
        QCOMPARE(form().logoIndex(), 5);
        form().LogoClick();
        QCOMPARE(fakes().bus.connections.size(), 2);
        fakes().bus.handlers.ConnectEvent();
        QCOMPARE(form().logoIndex(), 4);
    }

    void busEventsFromTheConnectWorkerReachTheWindowOnItsThread() {
        f.create(MainFormFixture::connectedIni());
        fakes().bus.connectSucceeds = false;
        form().FormShow();
        form().AddBusMonitorLine("01 33");
        // Both handlers are called off the window's thread; the window takes them over through
        // queued delivery rather than acting on the worker thread.
        std::thread worker([&] {
            fakes().bus.handlers.ConnectEvent();
            fakes().bus.handlers.EraseBusMonitor();
        });
        worker.join();
        QCOMPARE(form().logoIndex(), 5); // not yet: queued to the window's thread
        // Waits up to 1000 ms for the queued connect event to be delivered.
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 1000);
        QCOMPARE(form().busMonitor()->count(), 0);
    }

    void receivedTelegramsGoToTheInstalledHandler() {
        f.create(MainFormFixture::connectedIni());
        QList<int> got;
        // Installed before FormShow; each received telegram reaches it as the low byte then the
        // high byte, here 0x05 then 0x31.
        form().SetTelegramHandler([&](quint8 lsb, quint8 msb) { got << lsb << msb; });
        form().FormShow();
        fakes().bus.handlers.TranslateData(0x05, 0x31);
        QCOMPARE(got, QList<int>({0x05, 0x31}));
    }

    void wisClearsTheBusMonitor() {
        f.create();
        form().AddBusMonitorLine("a");
        form().AddBusMonitorLine("b");
        QCOMPARE(form().busMonitor()->Lines(), QStringList({"a", "b"}));
        // The WIS button empties the bus monitor.
        form().WisClick();
        QCOMPARE(form().busMonitor()->count(), 0);
    }

    void theBusMonitorKeepsTheNewestLines() {
        f.create();
        // One line more than kMaxLines is added, 0 through kMaxLines, so the oldest line "0" is
        // dropped and "1" becomes the first.
        for (int i = 0; i <= TBusMonitor::kMaxLines; ++i)
            form().AddBusMonitorLine(QString::number(i));
        QCOMPARE(form().busMonitor()->count(), TBusMonitor::kMaxLines);
        QCOMPARE(form().busMonitor()->Lines().first(), QStringLiteral("1"));
        QCOMPARE(form().busMonitor()->Lines().last(), QString::number(TBusMonitor::kMaxLines));
    }

    void theRestoreButtonReconnectsAndReloads() {
        f.create(MainFormFixture::connectedIni("ReturnTab=RetBut\r\n"));
        form().FormShow();
        // Cleared so the first call recorded is the one made by the restore.
        fakes().data.calls.clear();
        form().RestoreButtonClick();
        // Two connects in total: one when the form was shown and one from the restore.
        QCOMPARE(fakes().link.connects, 2);
        QCOMPARE(fakes().data.calls.value(0), QStringLiteral("SaveAllXML(1)"));
        QVERIFY(fakes().data.calls.contains("ReloadMemberState"));
        // The window returns to the page named by ReturnTab, here RetBut, which is the buttons
        // page.
        QCOMPARE(form().ActivePage(), TMainForm::Page::tiButtons);
    }

    void aRefusedRowShowsTheServersText() {
        f.create(MainFormFixture::connectedIni());
        form().FormShow();
        // FormShow installs the reconcile callback; the server's text is passed to it and shown
        // unchanged.
        QVERIFY(fakes().data.reconcile);
        fakes().data.reconcile("Violation of PRIMARY KEY constraint on TOUCHBUTTONS");
        QVERIFY(form().messageVisible());
        QCOMPARE(form().messageText(), QStringLiteral("Violation of PRIMARY KEY constraint on TOUCHBUTTONS"));
        form().CloseMessage();
        QVERIFY(!form().messageVisible());
    }

    // Several refusals in one pass (a save-all during a reconnect): each is shown, in order.
    void refusedRowsAreShownOneAfterAnother() {
        // Refusals are queued: each CloseMessage shows the next one in arrival order, and the loop
        // stops after ten so a message that never closes cannot hang the test.
        f.create(MainFormFixture::connectedIni());
        form().FormShow();
        const QStringList refused{"Rij 1 bestaat al", "Rij 2 bestaat al", "Rij 3 werd gewijzigd"};
        for (const QString& text : refused)
            fakes().data.reconcile(text);
        QStringList shown;
        for (int i = 0; i < 10 && form().messageVisible(); ++i) {
            shown << form().messageText();
            form().CloseMessage();
        }
        QCOMPARE(shown, refused);
        QVERIFY(!form().messageVisible());
        // Closing with nothing queued is harmless, and a later refusal is shown again as usual.
        form().CloseMessage(); // nothing left to close
        QVERIFY(!form().messageVisible());
        fakes().data.reconcile("Rij 4 bestaat al"); // a later one is shown again
        QVERIFY(form().messageVisible());
        QCOMPARE(form().messageText(), QStringLiteral("Rij 4 bestaat al"));
    }

    void theCleaningButtonLocksTheBars() {
        f.create();
        // The cleaning button opens the cleaning page, shows "15" and disables the bars.
        form().CleaningButtonClick();
        QCOMPARE(form().ActivePage(), TMainForm::Page::tiCleaning);
        QCOMPARE(form().cleaningText(), QStringLiteral("15"));
        QVERIFY(!form().barsEnabled());
    }

    // Running processes get ids 100, 101 and so on, in list order; only a process whose file name
    // is bsht.exe in any case is ended, so BSHT.EXE under /opt/wine (id 100) is, while
    // /usr/bin/bsht and xbsht.exe are not.
    void theDoorStationRestartsItsProgram_data() {
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QList<qint64>>("terminated");
        QTest::newRow("none running") << QStringList{"/usr/bin/bash"} << QList<qint64>{};
        QTest::newRow("by name, any case")
            << QStringList{"/opt/wine/BSHT.EXE", "/usr/bin/bsht"} << QList<qint64>{100};
        QTest::newRow("windows path")
            << QStringList{"C:\\Program Files (x86)\\Siedle\\BSHT 650-0\\bsht.exe"} << QList<qint64>{100};
        QTest::newRow("bare name") << QStringList{"bsht.exe", "xbsht.exe"} << QList<qint64>{100};
    }
    void theDoorStationRestartsItsProgram() {
        QFETCH(QStringList, running);
        f.create();
        for (int i = 0; i < running.size(); ++i)
            fakes().processes.running << RunningProcess{100 + i, running[i]};
        form().SiedleButtonClick();
        QTEST(fakes().processes.terminated, "terminated");
        // The program is started from the same fixed path in every row, whether or not anything
        // was ended.
        QCOMPARE(fakes().processes.opened,
                 QStringList{"C:\\Program Files (x86)\\Siedle\\BSHT 650-0\\bsht.exe"});
    }

    void aDoorStationFailureIsLogged() {
        f.create();
        // The process listing throws; the click catches it and logs the message instead of
        // failing.
        fakes().processes.throwOnList = true;
        form().SiedleButtonClick();
        QVERIFY(MainFormFixture::logLines().contains(
            "rectSiedle, het programma wordt niet gevonden: Exception, process list unavailable"));
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed for the
// Q_OBJECT class declared in this source file.
QTEST_MAIN(TestMainFormPanel)
#include "tst_mainformpanel.moc"
