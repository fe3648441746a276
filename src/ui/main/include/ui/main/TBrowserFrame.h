#pragma once
// The content of one browser tab: the address bar's state and the engine's notifications. QML
// draws the bar and hosts the WebEngineView; this controller decides what each notification does.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <functional>

class TBrowserFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by its tab")
    Q_PROPERTY(QString homepage READ Homepage CONSTANT)
    Q_PROPERTY(bool closing READ Closing NOTIFY stateChanged)
    Q_PROPERTY(bool addressBarEnabled READ addressBarEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString urlText READ urlText NOTIFY stateChanged)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool forwardEnabled READ forwardEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool reloadEnabled READ reloadEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool stopEnabled READ stopEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool hasWindowParent READ hasWindowParent NOTIFY hostChanged)
    Q_PROPERTY(bool browserVisible READ browserVisible NOTIFY hostChanged)

public:
    // The engine's code of a navigation aborted by the user or by a newer navigation.
    static constexpr int kAbortedError = -3;

    TBrowserFrame(int tabId, const QString& homepage, QObject* parent = nullptr);

    // Notification slots, set by the owning tab.
    std::function<void()> OnBrowserDestroyed;
    std::function<void(const QString&)> OnBrowserTitleChange;
    std::function<void()> OnBrowserClosing;

    // Creates the host of the view (QML then creates the view in it) and shows it.
    void CreateBrowser();
    // Asks the browser to close; the host and the tab go later, when the engine has let go.
    void CloseBrowser();
    void ShowBrowser();
    void HideBrowser();
    // Qt Quick keeps the view in its place itself; nothing to tell the engine.
    void NotifyMoveOrResizeStarted() {}
    // Frees the host, which destroys the view; its destruction is the engine's "before close".
    void DestroyWindowParent();

    // --- Engine notifications, forwarded by the view (on the main thread)
    // The view exists: the engine's "after created".
    Q_INVOKABLE void AttachView(QObject* view);
    Q_INVOKABLE void AddressChange(const QUrl& url);
    Q_INVOKABLE void LoadingStateChange(bool isLoading, bool canGoBack, bool canGoForward);
    Q_INVOKABLE void TitleChange(const QString& title);
    // The page to show in place of a load that ended with `status` (QWebEngineLoadingInfo's
    // LoadStatus and ErrorDomain), or empty when there is nothing to replace.
    [[nodiscard]] Q_INVOKABLE static QString ErrorPage(int status, int errorDomain, int errorCode,
                                                       const QString& errorText, const QUrl& failedUrl);
    // The address the go button loads for the text of the URL field (invalid: nothing to load).
    [[nodiscard]] Q_INVOKABLE static QUrl UrlFromText(const QString& text);

    [[nodiscard]] int TabID() const { return m_tabId; }
    [[nodiscard]] QString Homepage() const { return m_homepage; }
    [[nodiscard]] bool Closing() const { return m_closing; }
    [[nodiscard]] bool addressBarEnabled() const { return m_addressBarEnabled; }
    [[nodiscard]] QString urlText() const { return m_urlText; }
    [[nodiscard]] bool backEnabled() const { return m_backEnabled; }
    [[nodiscard]] bool forwardEnabled() const { return m_forwardEnabled; }
    [[nodiscard]] bool reloadEnabled() const { return !m_loading; }
    [[nodiscard]] bool stopEnabled() const { return m_loading; }
    [[nodiscard]] bool hasWindowParent() const { return m_hasWindowParent; }
    [[nodiscard]] bool browserVisible() const { return m_browserVisible; }

signals:
    void stateChanged();
    // The host or its visibility changed (kept apart: the view loads while the host appears).
    void hostChanged();

private:
    void BrowserClose();
    void BrowserBeforeClose();
    template <typename T> void set(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        emit stateChanged();
    }
    void setHost(bool& field, bool value) {
        if (field == value)
            return;
        field = value;
        emit hostChanged();
    }

    int m_tabId;
    QString m_homepage;
    QPointer<QObject> m_view;
    bool m_closing = false;
    bool m_addressBarEnabled = false;
    QString m_urlText;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    bool m_loading = false;
    bool m_hasWindowParent = false;
    bool m_browserVisible = false;
    bool m_beforeCloseSent = false;
};
