// The browser tabs on their controllers, without the engine: opening tabs, the closing protocol
// through the private messages, captions, the error page, the home page and Chromium's switches.

#include "mainformfixture.h"

#include "core/networkscope.h"
#include "ui/main/TBrowserFrame.h"
#include "ui/main/TBrowserTab.h"
#include "ui/main/TBrowserTabs.h"
#include "ui/main/browserengine.h"

#include <QWebEngineLoadingInfo>
#include <QtTest>

// Each test builds a fresh main form through create() and runs it with a real TBrowserTabs in
// place of the fake browser service, so tab numbering, activation and the posted close messages
// are those of the real tab code, while every other service stays a fake.
class TestMainFormBrowser : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // Holds the log written by initLog; it lives as long as the test object, so every test in the
    // run logs into the same temporary folder.
    QTemporaryDir m_logs;
    // Owned by the test, not by the fixture, and reset before the fixture's form is replaced or
    // destroyed, both in create() and in cleanup().
    std::unique_ptr<TBrowserTabs> m_tabs;

    TMainForm& form() { return *f.form; }
    TBrowserTabs& tabs() { return *m_tabs; }

    // Builds the form from ini, which defaults to the connected settings, then builds the tabs on
    // that form and hands them to it as its browser service, so StartBrowser, CloseActiveBrowser
    // and CloseQuery all reach the real tabs.
    void create(const QByteArray& ini = MainFormFixture::connectedIni()) {
        // The old tabs were built on the previous form, which f.create replaces, so they go first.
        m_tabs.reset();
        f.create(ini);
        m_tabs = std::make_unique<TBrowserTabs>(f.form.get());
        // The fake service set is copied and only its browser entry is swapped, so the form's
        // other calls keep going to the fakes.
        MainFormServices services = f.fakes->services();
        services.browsers = m_tabs.get();
        form().SetServices(services);
    }
    // Tab numbers in strip order, so a test can check which tabs remain, as in {1, 3} after tab 2
    // closes.
    QList<int> tabIds() const {
        QList<int> out;
        for (int i = 0; i < m_tabs->count(); ++i)
            out << m_tabs->Tab(i)->TabID();
        return out;
    }
    // Lets every posted message and queued notification run.
    static void settle() {
        // Several passes, so that messages posted while earlier ones are handled also run before
        // the test checks the result.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    // The log folder is set once for the whole run rather than per test.
    void initTestCase() { MainFormFixture::initLog(m_logs.path()); }
    // Loopback is global state that theAddTabButtonsPage switches on, so it is switched off again
    // here before the next test; the tabs go before the form they were built on.
    void cleanup() {
        NetworkScope::setLoopback(false);
        m_tabs.reset();
        f.destroy();
    }

    // Tabs are numbered from 1 in opening order, the newest becomes current, and the tab and frame
    // names carry that number, so the second call yields BrowserTab2 and BrowserFrame2 with the
    // second URL as its home page.
    void startBrowserOpensNumberedTabsOnTheBrowserPage() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/a"));
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/b"));
        QCOMPARE(form().innerPage(), QStringLiteral("tiBrowser"));
        QCOMPARE(tabIds(), (QList<int>{1, 2}));
        QCOMPARE(tabs().currentIndex(), 1);
        TBrowserTab* second = tabs().Tab(1);
        QCOMPARE(second->objectName(), QStringLiteral("BrowserTab2"));
        QCOMPARE(second->Caption(), QStringLiteral("New tab"));
        QCOMPARE(second->Frame()->objectName(), QStringLiteral("BrowserFrame2"));
        QCOMPARE(second->Frame()->Homepage(), QStringLiteral("http://127.0.0.1:1/b"));
        QVERIFY(second->Frame()->browserVisible());
        QVERIFY(!tabs().Tab(0)->Frame()->browserVisible()); // only the active tab is shown
        QVERIFY(!second->Frame()->addressBarEnabled());     // until the view exists
    }

    void closingTheSecondOfTwoTabsShowsTheFirstAgain() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/a"));
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/b"));
        TBrowserTab* first = tabs().Tab(0);
        // Counts repaints of the first tab's caption; exactly one is expected when it becomes the
        // active tab again.
        QSignalSpy repainted(first, &TBrowserTab::captionChanged);
        // Closing only marks the frame as closing; the tab stays in the strip until the posted
        // messages have run.
        form().CloseActiveBrowser();
        QVERIFY(tabs().Tab(1)->Frame()->Closing());
        QCOMPARE(tabs().count(), 2); // deleted only when the engine has let go
        settle();
        QCOMPARE(tabIds(), QList<int>{1});
        QCOMPARE(tabs().currentIndex(), 0);
        QVERIFY(first->Frame()->browserVisible());
        QCOMPARE(repainted.count(), 1);
        // Closing a single tab does not make the window ready to close.
        QVERIFY(!form().CanClose());
    }

    // Which tab is active after a deletion: the one that takes its place, else the one before.
    void theActiveTabAfterADeletion_data() {
        // active is an index into the strip, while closed and activeAfter are tab numbers; the
        // rows open tabs 1, 2 and 3.
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("closed"); // tab number
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("activeAfter"); // tab number
        // With tab 2 active at index 1, closing it leaves {1, 3} and tab 3, which takes index 1,
        // becomes active; in the second row tab 3 is last, so nothing takes its place and tab 2
        // before it is chosen.
        QTest::newRow("active in the middle") << 1 << 2 << QList<int>{1, 3} << 3;
        QTest::newRow("active last") << 2 << 3 << QList<int>{1, 2} << 2;
        QTest::newRow("left of the active") << 2 << 1 << QList<int>{2, 3} << 3;
        QTest::newRow("right of the active") << 0 << 3 << QList<int>{1, 2} << 1;
    }
    void theActiveTabAfterADeletion() {
        QFETCH(int, active);
        QFETCH(int, closed);
        QFETCH(QList<int>, left);
        QFETCH(int, activeAfter);
        create();
        for (int i = 0; i < 3; ++i)
            form().StartBrowser(QStringLiteral("http://127.0.0.1:1/"));
        tabs().SetCurrentIndex(active);
        // The tab number is turned into its current index through tabIds before the tab is closed.
        tabs().Tab(tabIds().indexOf(closed))->CloseBrowser();
        settle();
        QCOMPARE(tabIds(), left);
        QCOMPARE(tabs().ActiveTab()->TabID(), activeAfter);
        QVERIFY(tabs().ActiveTab()->Frame()->browserVisible());
    }

    // The tab waits for its view: the browser is gone only when the view object is destroyed.
    void aTabIsDeletedOnlyAfterItsViewIsGone() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/"));
        TBrowserFrame* frame = tabs().Tab(0)->Frame();
        // A plain object is attached as the frame's view; deleting it is the event the tab waits
        // for before it is removed.
        auto* view = new QObject;
        frame->AttachView(view);
        settle();
        QVERIFY(frame->addressBarEnabled()); // "after created"
        form().CloseActiveBrowser();
        // Closing disables the address bar at once, before any posted message has run.
        QVERIFY(!frame->addressBarEnabled());
        settle();
        QVERIFY(!frame->hasWindowParent()); // host freed ...
        QCOMPARE(tabs().count(), 1);        // ... but the view still exists
        // Only once the view is deleted can the tab itself be removed.
        delete view;
        settle();
        QCOMPARE(tabs().count(), 0);
    }

    void aSecondCloseOfTheSameTabChangesNothing() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/"));
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/"));
        tabs().Tab(1)->CloseBrowser();
        settle();
        // The first tab is active again; a stale close for tab 2 must not touch it.
        tabs().Tab(0)->Frame()->AttachView(this);
        // The second argument is the tab number, here 2 for the tab that is already gone; the
        // third is 0 in every call shown.
        form().PostCustomMessage(TMainForm::DestroyTabMessage, 2, 0);
        form().PostCustomMessage(TMainForm::DestroyWindowParentMessage, 2, 0);
        settle();
        QCOMPARE(tabIds(), QList<int>{1});
        QVERIFY(tabs().Tab(0)->Frame()->hasWindowParent());
    }

    // The first CloseQuery refuses, starts closing every tab and disables the browser buttons;
    // closeRequested follows only once both tabs are removed, after which CanClose and a second
    // CloseQuery both succeed.
    void exitWithTwoTabsClosesAfterBothBrowsersAreGone() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/a"));
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/b"));
        QSignalSpy closeRequested(&form(), &TMainForm::closeRequested);
        // A false result keeps the window open for now; the form asks to close again itself
        // through closeRequested.
        QVERIFY(!form().CloseQuery());
        QVERIFY(!form().browserButtonsEnabled());
        QVERIFY(tabs().Tab(0)->Frame()->Closing());
        QVERIFY(tabs().Tab(1)->Frame()->Closing());
        QCOMPARE(closeRequested.count(), 0);
        settle();
        QCOMPARE(tabs().count(), 0);
        QCOMPARE(closeRequested.count(), 1);
        QVERIFY(form().CanClose());
        QVERIFY(form().CloseQuery()); // the window's second close request
    }

    // With no tab open there is nothing to wait for: the close is accepted at once and
    // closeRequested is never emitted.
    void exitWithoutTabsClosesAtOnce() {
        create();
        QSignalSpy closeRequested(&form(), &TMainForm::closeRequested);
        QVERIFY(form().CloseQuery());
        settle();
        QCOMPARE(closeRequested.count(), 0);
    }

    // Switching to another inner page closes every tab the same way exit does, but without
    // requesting the window's close or allowing it.
    void leavingTheBrowserPageClosesAllTabsButNotTheWindow() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/a"));
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/b"));
        QSignalSpy closeRequested(&form(), &TMainForm::closeRequested);
        form().SetInnerPage(TMainForm::InnerPage::tiPhoto);
        settle();
        QCOMPARE(tabs().count(), 0);
        QCOMPARE(closeRequested.count(), 0);
        QVERIFY(!form().CanClose());
    }

    // TitleChange only queues the new caption, so the tab still reads "New tab" until the events
    // run.
    void theTitleBecomesTheCaption() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/"));
        TBrowserTab* tab = tabs().Tab(0);
        tab->Frame()->TitleChange(QStringLiteral("Welkom"));
        QCOMPARE(tab->Caption(), QStringLiteral("New tab")); // queued to the main thread
        settle();
        QCOMPARE(tab->Caption(), QStringLiteral("Welkom"));
    }

    // The strip starts visible, and each click on the date label flips it.
    void theDateLabelTogglesTheTabStrip() {
        create();
        QVERIFY(tabs().tabStripVisible());
        form().DateLabelClick();
        QVERIFY(!tabs().tabStripVisible());
        form().DateLabelClick();
        QVERIFY(tabs().tabStripVisible());
    }

    // The three arguments map to stop versus reload, back, and forward: (true, true, false)
    // enables stop and back and disables reload and forward, and (false, false, true) does the
    // opposite.
    void theAddressBarFollowsTheLoadingState() {
        create();
        form().StartBrowser(QStringLiteral("http://127.0.0.1:1/"));
        TBrowserFrame* frame = tabs().Tab(0)->Frame();
        frame->LoadingStateChange(true, true, false);
        QVERIFY(frame->stopEnabled() && !frame->reloadEnabled());
        QVERIFY(frame->backEnabled() && !frame->forwardEnabled());
        frame->LoadingStateChange(false, false, true);
        QVERIFY(!frame->stopEnabled() && frame->reloadEnabled());
        QVERIFY(!frame->backEnabled() && frame->forwardEnabled());
        frame->AddressChange(QUrl(QStringLiteral("http://127.0.0.1:1/welkom")));
        QCOMPARE(frame->urlText(), QStringLiteral("http://127.0.0.1:1/welkom"));
        frame->AddressChange(QUrl()); // a failing first load clears the engine's address
        // An empty address is ignored, so the bar keeps the last real URL.
        QCOMPARE(frame->urlText(), QStringLiteral("http://127.0.0.1:1/welkom"));
    }

    // Only a failed load in the connection error domain yields a page; the aborted, stopped and
    // HTTP 404 rows all expect an empty string, so what is already shown stays.
    void theErrorPage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page");
        // The failure status shared by most rows.
        const int failed = QWebEngineLoadingInfo::LoadFailedStatus;
        QTest::newRow("refused")
            << failed << int(QWebEngineLoadingInfo::ConnectionErrorDomain) << -102 << "http://127.0.0.1:9/"
            << "net::ERR"
            << "<html><body bgcolor=\"white\"><h2>Failed to load URL http://127.0.0.1:9/ "
               "with error net::ERR (-102).</h2></body></html>";
        QTest::newRow("aborted") << failed << int(QWebEngineLoadingInfo::InternalErrorDomain) << -3
                                 << "http://127.0.0.1:9/"
                                 << "net::ERR"
                                 << "";
        QTest::newRow("stopped") << int(QWebEngineLoadingInfo::LoadStoppedStatus)
                                 << int(QWebEngineLoadingInfo::NoErrorDomain) << 0 << "http://127.0.0.1:9/"
                                 << ""
                                 << "";
        QTest::newRow("server's own 404 page")
            << failed << int(QWebEngineLoadingInfo::HttpStatusCodeDomain) << 404 << "http://127.0.0.1:9/x"
            << ""
            << "";
        // The & in the URL and the angle brackets in the error text are escaped, so the page shows
        // them as text and not as markup.
        QTest::newRow("markup stays text")
            << failed << int(QWebEngineLoadingInfo::ConnectionErrorDomain) << -102
            << "http://127.0.0.1:9/?q=1&x=2"
            << "<script>x()</script>"
            << "<html><body bgcolor=\"white\"><h2>Failed to load URL http://127.0.0.1:9/?q=1&amp;x=2 "
               "with error &lt;script&gt;x()&lt;/script&gt; (-102).</h2></body></html>";
    }
    void theErrorPage() {
        QFETCH(int, status);
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(QString, page);
        // ErrorPage is static, so no form or tab is needed.
        QCOMPARE(TBrowserFrame::ErrorPage(status, domain, code, text, QUrl(url)), page);
    }

    // Without loopback the add-tab button opens the maker's home page; with loopback it opens the
    // local address on BusPort plus one, so the default 10012 gives 10013 and BusPort=20000 gives
    // 20001.
    void theAddTabButtonsPage_data() {
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("page");
        QTest::newRow("maker") << false << QByteArray() << TMainForm::kMakerHomePage;
        QTest::newRow("loopback, default port") << true << QByteArray() << "http://127.0.0.1:10013/";
        QTest::newRow("loopback, own port")
            << true << QByteArray("[Path]\r\nBusPort=20000\r\n") << "http://127.0.0.1:20001/";
    }
    void theAddTabButtonsPage() {
        QFETCH(bool, loopback);
        QFETCH(QByteArray, ini);
        QFETCH(QString, page);
        // Set before the form is built; cleanup switches it off again.
        NetworkScope::setLoopback(loopback);
        create(ini);
        form().AddTabClick();
        QCOMPARE(tabs().count(), 1);
        QCOMPARE(tabs().Tab(0)->Frame()->Homepage(), page);
    }

    // The user's flags are kept as given, and loopback appends --disable-background-networking
    // after them with one space, unless that flag is already present, in which case the string
    // comes back unchanged.
    void chromiumFlags_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<QString>("flags");
        QTest::newRow("none") << "" << false << "";
        QTest::newRow("user's kept") << "--disable-gpu" << false << "--disable-gpu";
        QTest::newRow("loopback") << "" << true << "--disable-background-networking";
        QTest::newRow("loopback, user's kept")
            << "--disable-gpu" << true << "--disable-gpu --disable-background-networking";
        QTest::newRow("loopback, already there") << "--disable-background-networking --disable-gpu" << true
                                                 << "--disable-background-networking --disable-gpu";
    }
    void chromiumFlags() {
        QFETCH(QString, current);
        QFETCH(bool, loopback);
        QFETCH(QString, flags);
        QCOMPARE(BrowserEngine::ChromiumFlags(current, loopback), flags);
    }

    void aTabOutsideTheMainWindowLosesItsMessages() {
        // A tab with no parent form; its messages have nowhere to go.
        TBrowserTab tab(1, QStringLiteral("New tab"), nullptr);
        // PostFormMessage reports false rather than posting when no main window is found.
        QVERIFY(!tab.PostFormMessage(TMainForm::DestroyTabMessage, 1, 0));
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainFormBrowser)
#include "tst_mainformbrowser.moc"
