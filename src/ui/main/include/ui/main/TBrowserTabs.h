#pragma once
// The browser tab strip of the main page (BrowserTabCtrl): the tabs as a list model for QML, the
// active tab, the strip's visibility, and the main window's browser operations behind IBrowserTabs.

#include "ui/main/mainformservices.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>
#include <vector>

class QJSEngine;
class QQmlEngine;
class TBrowserTab;
class TMainForm;
Q_MOC_INCLUDE("ui/main/TBrowserTab.h")

class TBrowserTabs : public QAbstractListModel, public IBrowserTabs {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE SetCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool tabStripVisible READ tabStripVisible NOTIFY tabStripVisibleChanged)

public:
    enum Roles { TabRole = Qt::UserRole + 1, TabIdRole };

    // The strip of `form`'s browser page; QML's TBrowserTabs while it lives.
    explicit TBrowserTabs(TMainForm* form, QObject* parent = nullptr);
    ~TBrowserTabs() override;
    [[nodiscard]] static TBrowserTabs* instance();

    // IBrowserTabs
    [[nodiscard]] bool ContextInitialized() override;
    void AddTab(int tabId, const QString& url) override;
    bool CloseAllBrowsers() override;
    void CloseActiveBrowser() override;
    void ToggleTabStrip() override;
    void ShowActiveBrowser() override;
    void DestroyTab(int tabId) override;
    void DestroyTabWindowParent(int tabId) override;
    void NotifyMoveOrResizeStarted() override;

    // The tab the user touched in the strip.
    Q_INVOKABLE void SetCurrentIndex(int index);

    [[nodiscard]] int count() const { return int(m_tabs.size()); }
    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] bool tabStripVisible() const { return m_tabStripVisible; }
    [[nodiscard]] TBrowserTab* Tab(int index) const;
    [[nodiscard]] TBrowserTab* ActiveTab() const { return Tab(m_current); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void currentIndexChanged();
    void tabStripVisibleChanged();

private:
    // Index of the tab numbered `tabId`, searched from the last tab; -1 when there is none.
    [[nodiscard]] int IndexOf(int tabId) const;

    QPointer<TMainForm> m_form;
    std::vector<TBrowserTab*> m_tabs; // children
    int m_current = -1;
    bool m_tabStripVisible = true;
};

// QML's singleton TBrowserTabs: the strip the program created; a window loaded without one gets
// an empty strip of its own.
struct TBrowserTabsSingleton {
    Q_GADGET
    QML_FOREIGN(TBrowserTabs)
    QML_SINGLETON
    QML_NAMED_ELEMENT(TBrowserTabs)

public:
    [[nodiscard]] static TBrowserTabs* create(QQmlEngine*, QJSEngine*);
};
