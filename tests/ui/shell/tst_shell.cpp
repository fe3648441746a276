// The whole QML shell, loaded offscreen on the controller with fakes: no QML warning at all, every
// page reachable by touch, the settings panel, the dialogs, the cleaning lock and the scaling.

#include "mainformfixture.h"

#include "ui/main/TBusMonitor.h"
#include "ui/main/mainwindow.h"
#include "ui/panels/TdmPictures.h"
#include "ui/panels/TframeClock_B_W.h"

#include "quickitems.h"
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <QtTest>

#include "warnings.h"

// All tests share one window, loaded once in initTestCase(), and run in declaration order. Later
// tests depend on state left by earlier ones; for example, the cleaning test returns to the page
// chosen in the settings test. After every test, cleanup() fails it if any warning was collected.
class TestShell : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // Temporary folder for the log; it is removed when the test object is destroyed.
    QTemporaryDir m_logs;
    std::unique_ptr<TdmPictures> m_pictures;
    std::unique_ptr<MainWindowView> m_view;

    QQuickWindow* window() { return m_view->window(); }
    QQuickItem* item(const QString& name) { return FindItem(window()->contentItem(), name); }

    // Positioners lay out at the next frame; a touch always comes after one.
    void waitForFrame() {
        // The spy is made before update(), so a swap that follows at once is not missed.
        QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
        window()->update();
        QVERIFY(swapped.wait(1000));
    }

    // Waits for a drawn frame, fails on a missing or hidden item, then clicks its centre in window
    // coordinates.
    void click(const QString& name) {
        waitForFrame();
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY2(target->isVisible(), qPrintable(name + " is hidden"));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Returns the names of the eight pages that are currently visible, always in this fixed order,
    // so tests can compare the result with a one-element list.
    QStringList visiblePages() {
        QStringList out;
        for (const char* page :
             {"tiMain", "tiButtons", "tiKQL", "tiRTC", "tiDMX", "tiMusic", "tiCleaning", "tiWatch"})
            if (item(page) && item(page)->isVisible())
                out << page;
        return out;
    }

private slots:
    // The ini enables the return page, bus monitor, minimize, Siedle and sleep options. Every
    // panel is replaced by the fake view, whose item "fakePanelView" the page test looks for. The
    // fake data gives four modules and four members, T1, T2, R1 and D1, in that order.
    void initTestCase() {
        Warnings::Install();
        MainFormFixture::initLog(m_logs.path());
        m_pictures = std::make_unique<TdmPictures>();
        f.create(MainFormFixture::connectedIni("ReturnTab=RetMain\r\nShow Busmonitor=1\r\nMinimize=1\r\n"
                                               "Siedle Soft=1\r\nSleep Enabled=1\r\n"));
        f.form->SetPanelRegistry(FakePanelRegistry(QUrl("qrc:/shelltest/FakePanelView.qml")));
        FakeData& data = f.fakes->data;
        data.modules = {FakeData::module("T1", 7, "KQL1"), FakeData::module("T2", 31, "KQH1"),
                        FakeData::module("R1", 12, "RTC3"), FakeData::module("D1", 18, "DMX1")};
        data.members = {"T1", "T2", "R1", "D1"};
        data.commButRows = 2;
        data.speedButRows = 2;
        data.playerRows = 1;

        m_view = std::make_unique<MainWindowView>(*f.form);
        QVERIFY(m_view->Load());
        window()->resize(1623, 966);
        m_view->Show(false);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The clock exists only once the show handler has run, so later tests start from a fully
        // shown form.
        QTRY_VERIFY_WITH_TIMEOUT(f.form->clock() != nullptr, 2000); // the show handler ran
    }

    void cleanup() {
        const QStringList warnings = Warnings::Take();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void cleanupTestCase() {
        m_view.reset();
        f.destroy();
        m_pictures.reset();
        Warnings::Uninstall();
    }

    // The splash uses its own engine and window, apart from the shared shell.
    void theSplashIsCentredOnTheScreen() {
        QQmlApplicationEngine engine;
        engine.load(QUrl(QStringLiteral("qrc:/Morvik/main/Splash.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* splash = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(splash);
        const QRect screen = splash->screen()->geometry();
        QCOMPARE(splash->size(), QSize(558, 413));
        const QPoint off = splash->geometry().center() - screen.center();
        // A tolerance of one pixel on each axis.
        QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, // half a pixel of rounding
                 qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
    }

    // The parts checked here as visible match the options written into the ini in initTestCase(),
    // and settings, overlay and any other page stay hidden.
    void theShellComesUpOnTheReturnPage() {
        QCOMPARE(visiblePages(), QStringList{"tiMain"});
        QVERIFY(item("tiPhoto")->isVisible());
        QVERIFY(item("commButtonsHost")->isVisible());
        QVERIFY(item("speedButtonsHost")->isVisible());
        QVERIFY(item("busMonitorPane")->isVisible());
        QVERIFY(item("btnMinimize")->isVisible());
        QVERIFY(item("rectSiedle")->isVisible());
        QVERIFY(!item("rectSettings")->isVisible());
        QVERIFY(!item("rectOverlay")->isVisible());
        QCOMPARE(window()->title(), QStringLiteral("Initializing. Please, wait..."));
    }

    // Each row starts from the page the previous row left; "home" is last and brings the shell
    // back to tiMain. The clock face has no panel, so no fake view is looked for there.
    void everyPageIsReachedByTouch_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("panel");
        QTest::newRow("buttons") << "btnButtons"
                                 << "tiButtons"
                                 << "TframeButtons";
        QTest::newRow("thermostat") << "btnThermo"
                                    << "tiKQL"
                                    << "TframeKQL";
        QTest::newRow("clock programs") << "btnClock"
                                        << "tiRTC"
                                        << "TframeRTC";
        QTest::newRow("rgb") << "btnRGB"
                             << "tiDMX"
                             << "TframeDMX";
        QTest::newRow("music") << "btnMusic"
                               << "tiMusic"
                               << "TframeIOT_Nuvo";
        QTest::newRow("clock face") << "btnSleep"
                                    << "tiWatch"
                                    << "";
        QTest::newRow("home") << "btnHome"
                              << "tiMain"
                              << "TframeCommButtons";
    }
    void everyPageIsReachedByTouch() {
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(QString, panel);
        click(button);
        QCOMPARE(visiblePages(), QStringList{page});
        if (!panel.isEmpty()) {
            QQuickItem* view = nullptr;
            // The assignment inside QTRY keeps the item found, because the panel view appears only
            // after the page is shown.
            QTRY_VERIFY_WITH_TIMEOUT(view = FindItem(item(page), "fakePanelView"), 1000);
            QVERIFY(view->isVisible());
        }
    }

    void theClockPageDrawsTheHands() {
        click("btnSleep");
        QQuickItem* hour = item("rrHour");
        QVERIFY(hour && hour->isVisible());
        // The timer handler is called directly, so the hands must equal the controller's angles
        // right after one tick.
        f.form->clock()->Timer1Timer();
        QCOMPARE(hour->rotation(), f.form->clock()->hourAngle());
        QCOMPARE(item("rrSec")->rotation(), f.form->clock()->secondAngle());
        QCOMPARE(item("rrMin")->height(), 151.0);
        QVERIFY(!item("lblDate")->property("text").toString().isEmpty());
    }

    void theSelectionListPicksAModule() {
        click("btnThermo");
        QVERIFY(item("lvSelection")->isVisible());
        QVERIFY(item("btnMenu")->isVisible());
        waitForFrame();
        // The point 100, 75 + 37 is taken as the middle of the second entry; the test expects that
        // click to pick T2, the second member.
        const QPointF second = item("lvSelection")->mapToScene(QPointF(100, 75 + 37));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, second.toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(f.cstuff->SelectedMember, QStringLiteral("T2"), 1000);
        // Picking a member hides the list; btnMenu brings it back.
        QVERIFY(!item("lvSelection")->isVisible());
        QVERIFY(!f.form->selectionListVisible());
        click("btnMenu");
        QVERIFY(f.form->selectionListVisible());
        QVERIFY(item("lvSelection")->isVisible());
    }

    void theBusMonitorShowsAndClearsLines() {
        f.form->AddBusMonitorLine("Set 1.2");
        f.form->AddBusMonitorLine("Reset 1.2");
        // Two lines added give a count of 2; btnWis empties the monitor's model on the controller
        // too.
        QCOMPARE(item("lvBusMonitor")->property("count").toInt(), 2);
        click("btnWis");
        QCOMPARE(f.form->busMonitor()->count(), 0);
    }

    // The settings panel shows the overlay and hides the main layout. A switch is written to the
    // ini at once, not on close. Choosing RetWatch here is the return page that
    // theCleaningLockIgnoresTouches later relies on.
    void theSettingsPanelOpensChangesAndCloses() {
        click("btnSettings");
        QVERIFY(item("rectSettings")->isVisible());
        QVERIFY(item("rectOverlay")->isVisible());
        QVERIFY(!item("mainLayout")->isVisible());
        QCOMPARE(item("edServerIP")->property("text").toString(), QStringLiteral("127.0.0.1"));
        click("swMinimizeSwitch");
        QVERIFY(!item("btnMinimize")->isVisible());
        QCOMPARE(f.iniValue("Settings", "Minimize"), QStringLiteral("0"));
        click("rbRetWatch");
        QCOMPARE(f.iniValue("Settings", "ReturnTab"), QStringLiteral("RetWatch"));
        QVERIFY(item("rbRetWatch")->property("checked").toBool());
        QVERIFY(!item("rbRetMain")->property("checked").toBool());
        click("btnSettings"); // covered by the modal overlay: nothing happens
        click("imgClose");
        QVERIFY(!item("rectSettings")->isVisible());
        QVERIFY(item("mainLayout")->isVisible());
        QVERIFY(!item("btnMinimize")->isVisible());
    }

    void thePictureDialogOpens() {
        click("btnSettings");
        click("btnWijzigen");
        // The dialog is looked up as a QObject on the window, not through item().
        QObject* dialog = window()->findChild<QObject*>("pictureDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 1000);
        QVERIFY(item("lvFiles")->property("count").toInt() > 0); // the root folder has entries
        click("btnPictureCancel");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 1000);
        click("imgClose");
    }

    void aRefusedRowShowsAModalMessage() {
        // One refused row must open the modal message with the exact refusal text; OK closes it
        // and clears the controller's flag.
        f.fakes->data.reconcile("Record not found or changed by another user");
        QObject* box = window()->findChild<QObject*>("messageBox");
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->property("opened").toBool(), 1000);
        QCOMPARE(item("lblMessage")->property("text").toString(),
                 QStringLiteral("Record not found or changed by another user"));
        click("btnMessageOk");
        QTRY_VERIFY_WITH_TIMEOUT(!box->property("visible").toBool(), 1000);
        QVERIFY(!f.form->messageVisible());
    }

    // Three refusals queued at once are shown one at a time, in the order given, each modal, each
    // closed with OK before the next appears.
    void refusedRowsAreShownOneAfterAnother() {
        const QStringList refused{"Rij 1 bestaat al", "Rij 2 bestaat al", "Rij 3 werd gewijzigd"};
        for (const QString& text : refused)
            f.fakes->data.reconcile(text);
        QObject* box = window()->findChild<QObject*>("messageBox");
        QVERIFY(box);
        for (const QString& text : refused) {
            QTRY_VERIFY_WITH_TIMEOUT(box->property("opened").toBool(), 1000);
            QTRY_COMPARE_WITH_TIMEOUT(item("lblMessage")->property("text").toString(), text, 1000);
            QVERIFY(box->property("modal").toBool());
            click("btnMessageOk");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!box->property("visible").toBool(), 1000);
        QVERIFY(!f.form->messageVisible());
    }

    // From the right: exit, then sleep; the cleaning button fills the room left of them.
    void theBottomBarEndsWithSleepThenExit() {
        // A drawn frame first, so the bar's positioners have placed the buttons.
        waitForFrame();
        const auto edges = [this](const char* name) {
            QQuickItem* i = item(name);
            return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
        };
        const QRectF exit = edges("btnExit"), sleep = edges("btnSleep"), cleaning = edges("btnCleaning");
        QVERIFY2(exit.left() >= sleep.right(),
                 qPrintable(QStringLiteral("%1 %2").arg(exit.left()).arg(sleep.right())));
        QVERIFY(sleep.left() >= cleaning.right());
    }

    // The lock starts at 15, and touches on other pages are ignored while it runs. 16 ticks take
    // it past 15, and the shell then leaves for the return page.
    void theCleaningLockIgnoresTouches() {
        click("btnCleaning");
        QCOMPARE(visiblePages(), QStringList{"tiCleaning"});
        QCOMPARE(item("lblCleaning")->property("text").toString(), QStringLiteral("15"));
        click("btnButtons");
        QCOMPARE(visiblePages(), QStringList{"tiCleaning"});
        for (int i = 0; i < 16; ++i)
            f.form->Timer1Timer();
        QCOMPARE(visiblePages(), QStringList{"tiWatch"}); // the return page set above
        click("btnButtons");
        QCOMPARE(visiblePages(), QStringList{"tiButtons"});
    }

    void theDesignScalesToTheScreen() {
        window()->resize(1920, 1080);
        QTRY_COMPARE_WITH_TIMEOUT(window()->width(), 1920, 1000);
        // min(1920 / 1623 ≈ 1.183, 1080 / 966 ≈ 1.118) = 1.118, so the 90-high top bar becomes
        // about 100.6, rounded to 101.
        const qreal factor = std::min(1920.0 / 1623, 1080.0 / 966);
        QQuickItem* top = item("topBar");
        const auto bar = [top] { return top->mapRectToScene(QRectF(0, 0, top->width(), top->height())); };
        QTRY_COMPARE_WITH_TIMEOUT(qRound(bar().height()), qRound(90 * factor), 1000);
        // Heights scale by the smaller factor, yet the top bar still spans the full 1920 width and
        // the bottom bar ends at 1080.
        QCOMPARE(qRound(bar().width()), 1920);
        QQuickItem* bottom = item("bottomBar");
        QCOMPARE(qRound(bottom->mapToScene(QPointF(0, bottom->height())).y()), 1080);
        // Restores the design size, leaving the shared window as initTestCase() made it.
        window()->resize(1623, 966);
        QTRY_COMPARE_WITH_TIMEOUT(window()->width(), 1623, 1000);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
