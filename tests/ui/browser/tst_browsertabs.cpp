// The browser page with the real engine, offscreen, in a window that closes as the main window
// does: the add-tab button waits for the engine, tabs open and close through the private
// messages, a page cannot open windows, a failed load shows the error page, and closing the
// window waits for the browsers.

#include "localhttp.h"
#include "mainformfixture.h"

#include "ui/main/TBrowserFrame.h"
#include "ui/main/TBrowserTab.h"
#include "ui/main/TBrowserTabs.h"
#include "ui/main/browserengine.h"
#include "ui/panels/TdmPictures.h"

#include "quickitems.h"
#include "warnings.h"
#include <QJSEngine>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <QtTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

Q_IMPORT_QML_PLUGIN(Morvik_UiPlugin)
Q_IMPORT_QML_PLUGIN(Morvik_Ui_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Morvik_Ui_CommonPlugin)

namespace {

// The engine's QML module registers three value types that QML warns about; nothing of ours.
bool engineRegistrationNotice(const QString& message) {
    static const QStringList kTypes = {QStringLiteral("QWebEngineCertificateError"),
                                       QStringLiteral("QWebEngineFullScreenRequest"),
                                       QStringLiteral("QWebEngineLoadingInfo")};
    static const QString kNotice = QStringLiteral(
        " is neither a QObject, nor default- and copy-constructible. You should not use it as a QML type.");
    for (const QString& type : kTypes)
        if (message == type + kNotice)
            return true;
    return false;
}

// The engine's report, once per process, that the offscreen platform has no OpenGL for it.
bool offscreenGraphicsNotice(const QString& message) {
    return QGuiApplication::platformName() == QLatin1String("offscreen") &&
           message == QLatin1String("No suitable graphics backend found\n");
}

bool notOurs(const QString& message) {
    return engineRegistrationNotice(message) || offscreenGraphicsNotice(message);
}

constexpr int kFirstPage = 15000; // Chromium's start-up included
constexpr int kPage = 8000;

} // namespace

class TestBrowserTabs : public QObject {
    Q_OBJECT
    MainFormFixture f;
    QTemporaryDir m_logs;
    LocalHttp m_http;
    std::unique_ptr<TdmPictures> m_pictures;
    std::unique_ptr<TBrowserTabs> m_tabs;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;

    QQuickWindow* window() { return m_window; }
    TBrowserTabs& tabs() { return *m_tabs; }
    QQuickItem* item(const QString& name) { return FindItem(window()->contentItem(), name); }
    // The view of tab `tabId` (null while it has none).
    QQuickItem* view(int tabId) {
        QQuickItem* frame = item(QStringLiteral("BrowserFrame%1").arg(tabId));
        return frame ? FindItem(frame, QStringLiteral("browserView")) : nullptr;
    }

    void click(QQuickItem* target, QPointF at = {-1, -1}) {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, target->mapToScene(at).toPoint());
    }
    void click(const QString& name) {
        QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
        window()->update();
        QVERIFY(swapped.wait(1000)); // positioners lay out at the next frame
        click(item(name));
    }

    // Runs `script` in the page of `view` and returns its result as text.
    QString evaluate(QQuickItem* view, const QString& script) {
        QObject holder;
        QSignalSpy answered(&holder, &QObject::objectNameChanged);
        QJSEngine* js = qmlEngine(view);
        QJSValue run = js->evaluate(QStringLiteral(
            "(function(view, holder, script) {"
            "  view.runJavaScript(script, function(result) { holder.objectName = String(result); });"
            "})"));
        run.call({js->toScriptValue(static_cast<QObject*>(view)), js->toScriptValue(&holder), script});
        if (!answered.wait(kPage))
            return QStringLiteral("<no answer from the page>");
        return holder.objectName();
    }
    QString pageText(int tabId) { return evaluate(view(tabId), QStringLiteral("document.body.innerText")); }

public:
    static void initMain() { QtWebEngineQuick::initialize(); }

private slots:

    void initTestCase() {
        Warnings::Install(notOurs);
        MainFormFixture::initLog(m_logs.path());
        m_pictures = std::make_unique<TdmPictures>();
        m_http.pages.insert("/", "<html><head><title>Welkom</title></head><body>thuis</body></html>");
        m_http.pages.insert("/handleiding",
                            "<html><head><title>Handleiding</title></head><body>handleiding</body></html>");
        // The whole page is one link that asks for a new tab.
        m_http.pages.insert(
            "/blank", "<html><head><title>Blank</title></head><body style='margin:0'>"
                      "<a href='/handleiding' target='_blank' onclick='window.clicks=(window.clicks||0)+1' "
                      "style='display:block;"
                      "width:100vw;height:100vh'>open</a></body></html>");
        QVERIFY(m_http.listen());
    }

    void init() {
        f.create(MainFormFixture::connectedIni("ReturnTab=RetMain\r\n"));
        m_tabs = std::make_unique<TBrowserTabs>(f.form.get());
        MainFormServices services = f.fakes->services();
        services.browsers = m_tabs.get();
        f.form->SetServices(services);
        f.form->SetBrowserHomePage(m_http.url("/"));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->load(QUrl(QStringLiteral("qrc:/browsertest/BrowserHarness.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        connect(f.form.get(), &TMainForm::closeRequested, m_window, &QWindow::close);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        f.form->FormShow();
    }

    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        m_tabs.reset();
        f.destroy();
        const QStringList warnings = Warnings::Take();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void cleanupTestCase() {
        m_pictures.reset();
        Warnings::Uninstall();
    }

    // First of all: the engine is not started until here.
    void theAddTabButtonWaitsForTheEngine() {
        QVERIFY(!BrowserEngine::ContextInitialized());
        QVERIFY(item("btnAddTab"));
        QVERIFY(!item("btnAddTab")->isEnabled());
        QVERIFY(!item("btnRemoveTab")->isEnabled());
        QCOMPARE(window()->title(), QStringLiteral("Initializing. Please, wait..."));
        QVERIFY(BrowserEngine::StartMainProcess());
        QTRY_VERIFY_WITH_TIMEOUT(item("btnAddTab")->isEnabled(), kFirstPage);
        QVERIFY(BrowserEngine::ContextInitialized());
        QVERIFY(item("btnRemoveTab")->isEnabled());
        QCOMPARE(window()->title(), QStringLiteral("FMX Tabbed Browser"));
    }

    void twoTabsOpenedAndTheSecondClosed() {
        QVERIFY(f.form->browserButtonsEnabled()); // the show handler found the engine ready
        f.form->StartBrowser(m_http.url("/"));
        // The first browser brings the profile, with its data in the cache folder.
        QQuickWebEngineProfile* profile = QQuickWebEngineProfile::defaultProfile();
        QVERIFY(!profile->isOffTheRecord());
        QCOMPARE(profile->cachePath(), QDir::current().absoluteFilePath(QStringLiteral("cache")));
        QCOMPARE(f.form->innerPage(), QStringLiteral("tiBrowser"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(0)->Caption(), QStringLiteral("Welkom"), kFirstPage);
        QCOMPARE(item("BrowserTab1")->isVisible(), true);

        click("btnAddTab"); // the home page
        QCOMPARE(tabs().count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(1)->Caption(), QStringLiteral("Welkom"), kPage);
        QCOMPARE(tabs().currentIndex(), 1);
        QVERIFY(view(2)->isVisible());
        QVERIFY(!item("BrowserFrame1")->isVisible());
        QPointer<QQuickItem> second = view(2);

        click("btnRemoveTab");
        QTRY_COMPARE_WITH_TIMEOUT(tabs().count(), 1, kPage);
        QVERIFY(second.isNull()); // the view was gone before its tab
        QCOMPARE(tabs().currentIndex(), 0);
        QVERIFY(item("BrowserFrame1")->isVisible());
        QVERIFY(view(1)->isVisible());
        QCOMPARE(tabs().Tab(0)->Caption(), QStringLiteral("Welkom"));
        QVERIFY(!item("BrowserTab2"));
    }

    void aLinkToANewWindowDoesNothing() {
        f.form->StartBrowser(m_http.url("/blank"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(0)->Caption(), QStringLiteral("Blank"), kFirstPage);
        QTRY_VERIFY_WITH_TIMEOUT(!tabs().Tab(0)->Frame()->stopEnabled(), kPage);
        QQuickItem* page = view(1);
        QSignalSpy asked(page, SIGNAL(newWindowRequested(QQuickWebEngineNewWindowRequest*)));
        QVERIFY(asked.isValid());
        const int served = m_http.requested.size();
        // The renderer drops input that comes before it has drawn the page, so a click counts
        // only once the page has seen it; the page counts the clicks its link got.
        const QString clicks = QStringLiteral("String(window.clicks || 0)");
        const auto clicked = [&] { return evaluate(page, clicks) != QLatin1String("0"); };
        for (int tries = 0; tries < 10; ++tries) {
            click(page);
            if (QTest::qWaitFor(clicked, 1500))
                break;
        }
        QVERIFY(clicked());
        const int seen = evaluate(page, clicks).toInt();
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), seen, kPage);
        // Give a wrongly opened tab or navigation the time to show itself.
        QTest::qWait(500);
        QCOMPARE(asked.count(), seen);
        QCOMPARE(tabs().count(), 1);
        QCOMPARE(page->property("url").toUrl(), QUrl(m_http.url("/blank")));
        QCOMPARE(m_http.requested.size(), served); // nothing fetched the link's target
        QCOMPARE(tabs().Tab(0)->Caption(), QStringLiteral("Blank"));
    }

    void anUnreachablePortShowsTheErrorPage() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        f.form->StartBrowser(url);
        QString text;
        QTRY_VERIFY_WITH_TIMEOUT((text = pageText(1)).startsWith(QLatin1String("Failed to load URL")),
                                 kFirstPage);
        const QRegularExpression shape(
            QStringLiteral("^Failed to load URL (\\S+) with error (.+) \\((-\\d+)\\)\\.$"));
        const QRegularExpressionMatch m = shape.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        QCOMPARE(m.captured(1), url);
        QVERIFY(!m.captured(2).trimmed().isEmpty());
        qInfo() << "error page:" << text;
        QCOMPARE(evaluate(view(1), QStringLiteral("document.body.getAttribute('bgcolor')")),
                 QStringLiteral("white"));
        QCOMPARE(tabs().Tab(0)->Frame()->urlText(), url);
    }

    void theAddressBarNavigates() {
        f.form->StartBrowser(m_http.url("/"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(0)->Caption(), QStringLiteral("Welkom"), kFirstPage);
        QQuickItem* frame = item(QStringLiteral("BrowserFrame1"));
        QTRY_VERIFY_WITH_TIMEOUT(FindItem(frame, "addressBar")->isEnabled(), kPage); // after created
        QVERIFY(!FindItem(frame, "btnBack")->isEnabled());
        FindItem(frame, "edtUrl")->setProperty("text", m_http.url("/handleiding"));
        click(FindItem(frame, "btnGo"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(0)->Caption(), QStringLiteral("Handleiding"), kPage);
        QCOMPARE(tabs().Tab(0)->Frame()->urlText(), m_http.url("/handleiding"));
        QTRY_VERIFY_WITH_TIMEOUT(FindItem(frame, "btnBack")->isEnabled(), kPage);
        click(FindItem(frame, "btnBack"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(0)->Caption(), QStringLiteral("Welkom"), kPage);
        QTRY_VERIFY_WITH_TIMEOUT(FindItem(frame, "btnForward")->isEnabled(), kPage);
        QVERIFY(!FindItem(frame, "btnBack")->isEnabled());
    }

    // A server that answers with an error status shows its own page, not the error page.
    void aServersErrorPageIsShownAsServed() {
        f.form->StartBrowser(m_http.url("/missing"));
        QTRY_COMPARE_WITH_TIMEOUT(pageText(1), QStringLiteral("not found"), kFirstPage);
    }

    void exitWithTwoTabsWaitsForBothBrowsers() {
        f.form->StartBrowser(m_http.url("/"));
        f.form->StartBrowser(m_http.url("/handleiding"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs().Tab(1)->Caption(), QStringLiteral("Handleiding"), kFirstPage);
        QPointer<QQuickItem> first = view(1);
        QPointer<QQuickItem> second = view(2);
        window()->close();
        QVERIFY(window()->isVisible()); // refused: the browsers close first
        QVERIFY(!f.form->CanClose());
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isVisible(), kPage);
        QVERIFY(first.isNull() && second.isNull());
        QCOMPARE(tabs().count(), 0);
        QVERIFY(f.form->CanClose());
    }

    void exitWithoutTabsClosesAtOnce() {
        window()->close();
        QVERIFY(!window()->isVisible());
    }
};

QTEST_MAIN(TestBrowserTabs)
#include "tst_browsertabs.moc"
