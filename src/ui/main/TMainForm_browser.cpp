// The main window's side of the browser tabs: opening a tab and the add/remove buttons. The tabs
// themselves live behind IBrowserTabs.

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
    StartBrowser(m_browserHomePage);
}

int TMainForm::NextTabID() {
    return ++m_lastTabId;
}

void TMainForm::SetWindowWidth(int width) {
    if (width > 0)
        set(m_windowWidth, width);
}
