// The main window wired to the program's real modules (data module, link, bus connection) against
// the reference home server on 127.0.0.1 with its demo home: the load, the module pages, the bus
// logo and monitor, the server poll, and the restore button when the server goes away.

#include "serverprocess.h"

#include "app/TMorvikAppIniSettings.h"
#include "app/TdmTheLocations.h"
#include "app/log.h"
#include "app/networkscope.h"
#include "bus/TdmBusConnection.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "platform/documentsfolder.h"
#include "server/TdmDSConnection.h"
#include "ui/main/TBusMonitor.h"
#include "ui/main/TMainForm.h"
#include "ui/main/TSelectionList.h"
#include "ui/main/TSettingsPanel.h"
#include "ui/main/mainformwiring.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindowServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TdmTheLocations> m_locations;
    std::unique_ptr<TdmCStuff> m_cstuff;
    std::unique_ptr<TDataModuleQMZ> m_dm;
    std::unique_ptr<TdmBusConnection> m_bus;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TdmDSConnection> m_ds;
    std::unique_ptr<TMainFormWiring> m_wiring;

    TMainForm& form() { return *m_form; }

    QStringList listed() {
        QStringList ids;
        for (int i = 0; i < form().selectionList()->count(); ++i)
            ids << form().selectionList()->MemberID(i);
        return ids;
    }

private slots:
    void initTestCase() {
        m_oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path())); // MemberState.xml is a bare name
        SetDocumentsFolderOverride(m_dir.path());
        QDir().mkpath(m_dir.filePath("VELD"));
        Log::Initialize(m_dir.filePath("VELD"), "start.csl", false);
        m_server = std::make_unique<ServerProcess>(QString(), QStringList{"--demo"});
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));

        QDir().mkpath(m_dir.filePath("Quintara"));
        QFile ini(m_dir.filePath("Quintara/Morvik.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Path]\r\nServer Active=1\r\nServerIP=127.0.0.1\r\nBusPort=%1\r\n"
                                 "[Settings]\r\nReturnTab=RetMain\r\n")
                      .arg(m_server->busPort())
                      .toUtf8());
        ini.close();
        TMorvikAppIniSettings::reset();
        TMorvikAppIniSettings::setFile(nullptr);

        // The start-up order of the program.
        m_locations = std::make_unique<TdmTheLocations>();
        m_cstuff = std::make_unique<TdmCStuff>();
        m_bus = std::make_unique<TdmBusConnection>();
        m_dm = std::make_unique<TDataModuleQMZ>();
        TMainFormOptions options;
        options.runTimers = false;
        m_form = std::make_unique<TMainForm>(options);
        m_ds = std::make_unique<TdmDSConnection>();
        m_wiring = std::make_unique<TMainFormWiring>(
            *m_form, MainFormModules{m_dm.get(), m_ds.get(), m_bus.get(), nullptr});
        form().FormShow();
    }

    void cleanupTestCase() {
        m_wiring.reset();
        m_ds.reset();
        m_form.reset();
        m_dm.reset();
        m_bus.reset();
        m_cstuff.reset();
        m_locations.reset();
        if (m_server)
            m_server->stop();
        TMorvikAppIniSettings::setFile(nullptr);
        Log::Shutdown();
        SetDocumentsFolderOverride({});
        QDir::setCurrent(m_oldCwd);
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
        Log::Flush();
        QFile log(QDir(Log::Folder()).filePath(Log::FileName()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(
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
