// The main window's side of the browser tabs: opening a tab, the add/remove buttons and the end
// of the closing protocol. The tabs themselves live behind IBrowserTabs.

#include "app/TMorvikAppIniSettings.h"
#include "core/networkscope.h"
#include "ui/main/TMainForm.h"

void TMainForm::StartBrowser(const QString& Url) {
    ResetSleep();
    SetInnerPage(InnerPage::tiBrowser);
    const int n = NextTabID();
    m_services.browsers->AddTab(n, Url);
}

void TMainForm::CloseActiveBrowser() {
    m_services.browsers->CloseActiveBrowser();
}

void TMainForm::AddTabClick() {
    StartBrowser(BrowserHomePage());
}

QString TMainForm::BrowserHomePage() const {
    // Read at the click: the port may have changed in the settings panel since the start.
    const QString local = QStringLiteral("http://127.0.0.1:%1/").arg(TMorvikAppIniSettings::BusPort() + 1);
    return NetworkScope::browserHomePage(m_browserHomePage, local);
}

int TMainForm::NextTabID() {
    return ++m_lastTabId;
}

void TMainForm::AllBrowsersClosed() {
    if (!m_closing)
        return;
    m_canClose = true;
    emit closeRequested();
}

void TMainForm::SetWindowWidth(int width) {
    if (width > 0)
        set(m_windowWidth, width);
}
