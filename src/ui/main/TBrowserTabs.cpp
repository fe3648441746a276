/*
 * A list model of browser tabs for QML, with each row exposing the tab object and its ID. AddTab
 * appends tabs and only DestroyTab removes them; the form runs DestroyTab when a tab's closing
 * protocol posts DestroyTabMessage. m_current indexes the active tab, and SetCurrentIndex shows
 * that tab and hides all the others. The first instance built with a form becomes instance(),
 * which the QML singleton factory hands out.
 */
#include "ui/main/TBrowserTabs.h"

#include "ui/main/TBrowserFrame.h"
#include "ui/main/TBrowserTab.h"
#include "ui/main/TMainForm.h"
#include "ui/main/browserengine.h"

#include <QJSEngine>
#include <algorithm>

namespace {
TBrowserTabs* g_instance = nullptr;
}

TBrowserTabs::TBrowserTabs(TMainForm* form, QObject* parent)
    : QAbstractListModel(parent)
    , m_form(form) {
    setObjectName(QStringLiteral("BrowserTabCtrl"));
    // Only the first instance built with a form registers; one made by the QML factory without a
    // form never becomes instance().
    if (form && !g_instance)
        g_instance = this;
}

TBrowserTabs::~TBrowserTabs() {
    if (g_instance == this)
        g_instance = nullptr;
}

TBrowserTabs* TBrowserTabs::instance() {
    return g_instance;
}

TBrowserTabs* TBrowserTabsSingleton::create(QQmlEngine*, QJSEngine*) {
    if (TBrowserTabs* tabs = TBrowserTabs::instance()) {
        QJSEngine::setObjectOwnership(tabs, QJSEngine::CppOwnership);
        return tabs;
    }
    return new TBrowserTabs(nullptr); // owned by the QML engine
}

bool TBrowserTabs::ContextInitialized() {
    return BrowserEngine::ContextInitialized();
}

void TBrowserTabs::AddTab(int tabId, const QString& url) {
    BrowserEngine::PrepareProfile();
    auto* tab = new TBrowserTab(tabId, QStringLiteral("New tab"), m_form, this);
    // The new row is appended and made current before its browser exists, so every other tab is
    // hidden first.
    const int row = count();
    beginInsertRows({}, row, row);
    m_tabs.push_back(tab);
    endInsertRows();
    emit countChanged();
    SetCurrentIndex(row);
    tab->CreateBrowser(url);
}

// Closes from last to first and returns whether any tab exists, which tells the caller to wait for
// DestroyTab. With no tabs it returns false at once.
bool TBrowserTabs::CloseAllBrowsers() {
    for (int i = count() - 1; i >= 0; --i)
        m_tabs[size_t(i)]->CloseBrowser();
    return count() > 0;
}

void TBrowserTabs::CloseActiveBrowser() {
    if (TBrowserTab* tab = ActiveTab())
        tab->CloseBrowser();
}

void TBrowserTabs::ToggleTabStrip() {
    m_tabStripVisible = !m_tabStripVisible;
    emit tabStripVisibleChanged();
}

void TBrowserTabs::ShowActiveBrowser() {
    if (TBrowserTab* tab = ActiveTab())
        tab->ShowBrowser();
}

void TBrowserTabs::SetCurrentIndex(int index) {
    // -1 is accepted and means no active tab. Anything else outside 0..count()-1 is ignored. Every
    // call re-applies show and hide, even when the index is unchanged.
    if (index < -1 || index >= count())
        return;
    if (index != m_current) {
        m_current = index;
        emit currentIndexChanged();
    }
    for (int i = 0; i < count(); ++i) {
        if (i == m_current)
            m_tabs[size_t(i)]->ShowBrowser();
        else
            m_tabs[size_t(i)]->HideBrowser();
    }
}

void TBrowserTabs::DestroyTabWindowParent(int tabId) {
    const int i = IndexOf(tabId);
    if (i >= 0)
        m_tabs[size_t(i)]->DestroyWindowParent();
}

void TBrowserTabs::DestroyTab(int tabId) {
    const int i = IndexOf(tabId);
    if (i < 0)
        return; // a message for a tab already gone changes nothing
    beginRemoveRows({}, i, i);
    TBrowserTab* tab = m_tabs[size_t(i)];
    m_tabs.erase(m_tabs.begin() + i);
    endRemoveRows();
    // Later: the strip's delegate may still be unwinding from the removal.
    tab->deleteLater();
    emit countChanged();
    // The tab that takes the deleted one's place becomes active; after the last, the one before.
    int current = m_current;
    // Take three tabs with current 1. Deleting tab 0 moves current to 0. Deleting tab 1 keeps 1,
    // which is now the former tab 2. Deleting tab 2 also keeps 1. Deleting an only tab at current
    // 0 gives 0 >= 0, so current becomes -1.
    if (i < m_current || m_current >= count())
        --current;
    if (current != m_current) {
        m_current = current;
        emit currentIndexChanged();
    }

    // While the form is not closing, the new active tab is shown and its caption repainted. While
    // it closes, only removing the last tab calls AllBrowsersClosed, which lets the window close.
    if (m_form && !m_form->Closing()) {
        ShowActiveBrowser();
        if (TBrowserTab* active = ActiveTab())
            active->RepaintCaption();
    } else if (m_form && count() == 0) {
        m_form->AllBrowsersClosed();
    }
}

void TBrowserTabs::NotifyMoveOrResizeStarted() {
    for (int i = count() - 1; i >= 0; --i)
        m_tabs[size_t(i)]->NotifyMoveOrResizeStarted();
}

TBrowserTab* TBrowserTabs::Tab(int index) const {
    return index >= 0 && index < count() ? m_tabs[size_t(index)] : nullptr;
}

int TBrowserTabs::IndexOf(int tabId) const {
    for (int i = count() - 1; i >= 0; --i)
        if (m_tabs[size_t(i)]->TabID() == tabId)
            return i;
    return -1;
}

int TBrowserTabs::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TBrowserTabs::data(const QModelIndex& index, int role) const {
    TBrowserTab* tab = Tab(index.row());
    if (!tab || index.parent().isValid())
        return {};
    switch (role) {
    case TabRole:
        return QVariant::fromValue(tab);
    case TabIdRole:
        return tab->TabID();
    default:
        return {};
    }
}

QHash<int, QByteArray> TBrowserTabs::roleNames() const {
    return {{TabRole, "tab"}, {TabIdRole, "tabId"}};
}
