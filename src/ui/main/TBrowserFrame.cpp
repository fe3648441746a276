#include "ui/main/TBrowserFrame.h"

#include <QWebEngineLoadingInfo>

TBrowserFrame::TBrowserFrame(int tabId, const QString& homepage, QObject* parent)
    : QObject(parent)
    , m_tabId(tabId)
    , m_homepage(homepage) {
    setObjectName(QStringLiteral("BrowserFrame") + QString::number(tabId));
}

void TBrowserFrame::CreateBrowser() {
    if (!m_hasWindowParent) {
        setHost(m_hasWindowParent, true);
        ShowBrowser();
    }
}

void TBrowserFrame::CloseBrowser() {
    if (m_closing)
        return;
    set(m_closing, true);
    set(m_addressBarEnabled, false);
    // The engine answers a close request later, from its own loop; so does this one.
    QMetaObject::invokeMethod(this, &TBrowserFrame::BrowserClose, Qt::QueuedConnection);
}

void TBrowserFrame::BrowserClose() {
    if (OnBrowserClosing)
        OnBrowserClosing();
}

void TBrowserFrame::ShowBrowser() {
    if (m_hasWindowParent)
        setHost(m_browserVisible, true);
}

void TBrowserFrame::HideBrowser() {
    setHost(m_browserVisible, false);
}

void TBrowserFrame::DestroyWindowParent() {
    if (!m_hasWindowParent)
        return;
    setHost(m_browserVisible, false);
    setHost(m_hasWindowParent, false);
    // QML unloads the view now; its destruction reports "before close". Without a view (never
    // drawn) there is nothing to wait for.
    if (m_view.isNull())
        QMetaObject::invokeMethod(this, &TBrowserFrame::BrowserBeforeClose, Qt::QueuedConnection);
}

void TBrowserFrame::BrowserBeforeClose() {
    if (m_beforeCloseSent)
        return;
    m_beforeCloseSent = true;
    if (OnBrowserDestroyed)
        OnBrowserDestroyed();
}

void TBrowserFrame::AttachView(QObject* view) {
    if (!view || m_view == view)
        return;
    m_view = view;
    connect(view, &QObject::destroyed, this, &TBrowserFrame::BrowserBeforeClose);
    QMetaObject::invokeMethod(
        this, [this] { set(m_addressBarEnabled, !m_closing); }, Qt::QueuedConnection);
}

void TBrowserFrame::AddressChange(const QUrl& url) {
    // The engine clears the address while a first load fails; the field keeps what was asked for.
    if (url.isEmpty())
        return;
    set(m_urlText, url.toString());
}

void TBrowserFrame::LoadingStateChange(bool isLoading, bool canGoBack, bool canGoForward) {
    set(m_backEnabled, canGoBack);
    set(m_forwardEnabled, canGoForward);
    if (m_loading != isLoading) {
        m_loading = isLoading;
        emit stateChanged();
    }
}

void TBrowserFrame::TitleChange(const QString& title) {
    if (OnBrowserTitleChange)
        OnBrowserTitleChange(title);
}

QString TBrowserFrame::ErrorPage(int status, int errorDomain, int errorCode, const QString& errorText,
                                 const QUrl& failedUrl) {
    if (status != QWebEngineLoadingInfo::LoadFailedStatus || errorCode == kAbortedError)
        return {};
    // A server that answered with an error status sent its own page: that is shown as it came.
    if (errorDomain == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
        errorDomain == QWebEngineLoadingInfo::NoErrorDomain)
        return {};
    // The address and the text come from outside: escaped, they stay text and never become markup.
    return QStringLiteral("<html><body bgcolor=\"white\"><h2>Failed to load URL ") +
           failedUrl.toString().toHtmlEscaped() + QStringLiteral(" with error ") + errorText.toHtmlEscaped() +
           QStringLiteral(" (") + QString::number(errorCode) + QStringLiteral(").</h2></body></html>");
}

QUrl TBrowserFrame::UrlFromText(const QString& text) {
    return QUrl::fromUserInput(text.trimmed());
}
