// Main window on fakes: the closing protocol, the private window messages, the window state and
// the browser-tab seams.

#include "mainformfixture.h"

#include <QtTest>

// Each slot builds its own form through the fixture, and cleanup destroys it afterwards.
class TestMainFormWindow : public QObject {
    Q_OBJECT
    MainFormFixture f;
    QTemporaryDir m_logs;

    TMainForm& form() { return *f.form; }
    FakeServices& fakes() { return *f.fakes; }

private slots:
    void initTestCase() { MainFormFixture::initLog(m_logs.path()); }
    void cleanup() { f.destroy(); }

    // With no browser tabs open, the close request is granted at once and the form is marked as
    // closing.
    void exitClosesAtOnceWithoutTabs() {
        f.create();
        QVERIFY(form().CloseQuery());
        QVERIFY(form().Closing());
    }

    // With two tabs open, the first refusal asks the browsers to close all tabs. A second query
    // while they close refuses again without asking a second time.
    void exitWithOpenTabsWaitsForThem() {
        f.create();
        fakes().browsers.tabs = 2;
        QVERIFY(!form().CloseQuery());
        QCOMPARE(fakes().browsers.closeAll, 1);
        QVERIFY(!form().CloseQuery()); // asked again while the tabs close: still no, nothing new
        QCOMPARE(fakes().browsers.closeAll, 1);
    }

    // Posted messages are queued, so the caption only changes after processEvents. The first
    // argument reaches the handlers: 3 names the destroyed tab and 4 the freed parent. The ready
    // message sets the caption and enables the tab buttons, and the show message shows the active
    // browser once.
    void privateMessagesReachTheirHandlers() {
        f.create();
        QCOMPARE(form().caption(), QStringLiteral("Initializing. Please, wait..."));
        QVERIFY(form().PostCustomMessage(TMainForm::BrowserReadyMessage, 0, 0));
        QVERIFY(form().PostCustomMessage(TMainForm::DestroyTabMessage, 3, 0));
        QVERIFY(form().PostCustomMessage(TMainForm::DestroyWindowParentMessage, 4, 0));
        QVERIFY(form().PostCustomMessage(TMainForm::ShowBrowserMessage, 0, 0));
        QCOMPARE(form().caption(), QStringLiteral("Initializing. Please, wait...")); // posted, not sent
        QCoreApplication::processEvents();
        QCOMPARE(form().caption(), QStringLiteral("FMX Tabbed Browser"));
        QVERIFY(form().browserButtonsEnabled());
        QCOMPARE(fakes().browsers.destroyed, QList<int>{3});
        QCOMPARE(fakes().browsers.parentsFreed, QList<int>{4});
        QCOMPARE(fakes().browsers.showActive, 1);
    }

    // An error while a private message is handled stays in the handler: logged, and the
    // messages after it are still handled.
    void aFailingMessageHandlerIsLoggedAndTheNextMessageStillRuns() {
        // The failing destroy is logged under the handler's name with the exception text. The tab
        // is not recorded as destroyed, and the show message queued after it still runs.
        f.create();
        fakes().browsers.failDestroy = true;
        QVERIFY(form().PostCustomMessage(TMainForm::DestroyTabMessage, 3, 0));
        QVERIFY(form().PostCustomMessage(TMainForm::ShowBrowserMessage, 0, 0));
        QCoreApplication::processEvents();
        QCOMPARE(fakes().browsers.showActive, 1);
        QVERIFY(fakes().browsers.destroyed.isEmpty());
        QVERIFY(MainFormFixture::logLines().contains("TMainForm.CustomWndProc\rException, tab 3 is gone"));
    }

    // When the engine is ready before the window is shown, FormShow sets the caption and enables
    // the tab buttons without a ready message.
    void aBrowserEngineReadyBeforeTheWindowEnablesTheTabButtons() {
        f.create();
        fakes().browsers.engineReady = true;
        form().FormShow();
        QVERIFY(form().browserButtonsEnabled());
        QCOMPARE(form().caption(), QStringLiteral("FMX Tabbed Browser"));
    }

    // Setting state 1 twice shows nothing. Changing to 2 shows the active browser once, but only
    // after the event loop runs, so the show is posted rather than done at once. The new state is
    // kept.
    void restoringFromMinimisedShowsTheActiveBrowser() {
        f.create();
        form().UpdateCustomWindowState(1);
        form().UpdateCustomWindowState(1);
        QCoreApplication::processEvents();
        QCOMPARE(fakes().browsers.showActive, 0);
        form().UpdateCustomWindowState(2);
        QCoreApplication::processEvents();
        QCOMPARE(fakes().browsers.showActive, 1);
        QCOMPARE(form().CustomWindowState(), 2);
    }

    // Each click on the date label asks the browsers to toggle the tab strip once.
    void theDateLabelTogglesTheTabStrip() {
        f.create();
        form().DateLabelClick();
        QCOMPARE(fakes().browsers.toggles, 1);
    }
};

QTEST_MAIN(TestMainFormWindow)
#include "tst_mainformwindow.moc"
