// The main window's pages: page changes, the panels behind them, the module selection list, the
// overlay rules and the buttons of the bars that switch pages.

#include "app/TMorvikAppIniSettings.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "ui/main/TMainForm.h"
#include "ui/main/TSelectionList.h"

#include <stdexcept>

namespace {

// This table is shared by PageName and PageFromName. A page or name missing from it gives an empty
// string or nullopt.
const std::pair<TMainForm::Page, const char*> kPageNames[] = {
    {TMainForm::Page::tiMain, "tiMain"},         {TMainForm::Page::tiButtons, "tiButtons"},
    {TMainForm::Page::tiKQL, "tiKQL"},           {TMainForm::Page::tiRTC, "tiRTC"},
    {TMainForm::Page::tiDMX, "tiDMX"},           {TMainForm::Page::tiMusic, "tiMusic"},
    {TMainForm::Page::tiCleaning, "tiCleaning"}, {TMainForm::Page::tiWatch, "tiWatch"}};

// The member the module pages work on; kept by the common-stuff module.
QString& selectedMember() {
    static QString fallback; // only when the module does not exist (never in the program)
    // Returns a reference into the common-stuff module, so writing through it changes the member
    // that the module pages use.
    return TdmCStuff::instance() ? TdmCStuff::instance()->SelectedMember : fallback;
}

} // namespace

QString TMainForm::PageName(Page page) {
    for (const auto& [p, name] : kPageNames)
        if (p == page)
            return QLatin1String(name);
    return {};
}

std::optional<TMainForm::Page> TMainForm::PageFromName(const QString& name) {
    for (const auto& [p, n] : kPageNames)
        if (name == QLatin1String(n))
            return p;
    return std::nullopt;
}

void TMainForm::SetActivePage(Page page) {
    // Only a real change runs PageChange, so selecting the page already shown does not rebuild it.
    if (page == m_page)
        return;
    m_page = page;
    emit stateChanged();
    PageChange();
}

void TMainForm::SetInnerPage(InnerPage page) {
    if (page == m_innerPage)
        return;
    // Leaving the browser inner page closes every browser tab.
    if (m_innerPage == InnerPage::tiBrowser)
        m_services.browsers->CloseAllBrowsers();
    set(m_innerPage, page);
}

// Nothing that goes wrong while a page is set up may stop the page from showing.
void TMainForm::PageChange() {
    IInstallationData& data = *m_services.data;
    try {
        ResetSleep();
        try {
            // The export tables are opened only when they are not already active.
            if (!data.MTExportActive())
                data.MTExportOpen();
        } catch (...) {
            // Without the export the page still shows; its panel copes with closed tables.
        }
        // Every page except tiMain closes the browsers.
        if (m_page != Page::tiMain)
            m_services.browsers->CloseAllBrowsers();
        set(m_selectionListVisible, false);
        set(m_menuButtonVisible, false);
        HideOverlay();
        // tiCleaning and tiWatch take the default branch, so nothing more is set up for them once
        // the lists and overlay are hidden.
        switch (m_page) {
        case Page::tiMain:
            SetRetForm(QStringLiteral("Main"));
            ActivatePanel();
            break;
        case Page::tiButtons:
            SetRetForm(QStringLiteral("MTButtons"));
            ActivatePanel();
            break;
        case Page::tiKQL:
            // The filter is set before ModulePageSteps, so the selection list sees only that
            // module's members.
            data.SetMTAddMembersFilter(QStringLiteral("version = 'KQL*' or version = 'KQH*'"));
            ModulePageSteps(QStringLiteral("KQL"));
            break;
        case Page::tiDMX:
            data.SetMTAddMembersFilter(QStringLiteral("version = 'DMX*'"));
            ModulePageSteps(QStringLiteral("DMX"));
            break;
        case Page::tiRTC:
            data.SetMTAddMembersFilter(QStringLiteral("version = 'RTC*'"));
            ModulePageSteps(QStringLiteral("RTC"));
            break;
        case Page::tiMusic:
            SetRetForm(QStringLiteral("NuvoPl"));
            HideOverlay();
            ActivatePanel();
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

void TMainForm::ModulePageSteps(const QString& key) {
    // RetForm is set first because ActivatePanel picks the panel from it. The panel is activated
    // even when CheckModulesAvailable shows the overlay.
    SetRetForm(key);
    PrepareSelectionList();
    CheckModulesAvailable();
    ActivatePanel();
}

void TMainForm::PrepareSelectionList() {
    IInstallationData& data = *m_services.data;
    if (!data.MTAddMembersActive())
        data.MTAddMembersOpen();
    data.SetMTAddMembersFiltered(true);
    // A single member needs no choice, so the list and the menu button show only from two rows on.
    const bool several = data.MTAddMembersRows().size() >= 2;
    set(m_selectionListVisible, several);
    set(m_menuButtonVisible, several);
    FillSelectionList();
}

void TMainForm::FillSelectionList() {
    m_selectionList->Fill(m_services.data->MTAddMembersRows());
    SelectCurrentMember();
}

void TMainForm::SelectCurrentMember() {
    QString& selected = selectedMember();
    const int match = m_selectionList->IndexOf(selected);
    // For example, a stored "X" that is absent from rows A and B selects row 0 and stores A. With
    // no rows the stored member is kept. In every case the result of LocateMember is stored last.
    if (match >= 0) {
        m_selectionList->SetCurrentIndex(match);
    } else if (m_selectionList->count() > 0) {
        m_selectionList->SetCurrentIndex(0);
        selected = m_selectionList->MemberID(0);
    }
    selected = m_services.data->LocateMember(selected);
}

void TMainForm::CheckModulesAvailable() {
    if (!m_services.data->MTAddMembersRows().isEmpty()) {
        HideOverlay();
    } else {
        // ShowOverlay clears the overlay text, so the no-modules text is set after it.
        ShowOverlay();
        set(m_overlayText, QString::fromLatin1(kNoModulesText));
    }
}

void TMainForm::EnsurePanel(const QString& className, Page page, bool makeActive) {
    TPanel* panel = Panel(className);
    if (!panel) {
        // The registry may return null; then nothing is stored, but the page still changes.
        // CreateTheForm runs only when the panel is created, while ActivateTheForm runs on every
        // call.
        panel = m_registry.Create(className, *this);
        if (panel) {
            m_panels[className] = panel;
            emit panelsChanged();
            panel->CreateTheForm();
        }
    }
    if (makeActive)
        SetActivePage(page);
    if (panel)
        panel->ActivateTheForm();
}

void TMainForm::ActivatePanel() {
    const QString key = RetForm();
    if (key == QLatin1String("MTButtons")) {
        EnsurePanel(QStringLiteral("TframeButtons"), Page::tiButtons, true);
    } else if (key == QLatin1String("Main")) {
        EnsurePanel(QStringLiteral("TframeCommButtons"), Page::tiMain, true);
        // The main page carries two panels, and both are made and activated here.
        EnsurePanel(QStringLiteral("TframeSpeedButtons"), Page::tiMain, true);
    } else if (key == QLatin1String("RTC")) {
        EnsurePanel(QStringLiteral("TframeRTC"), Page::tiRTC, true);
    } else if (key == QLatin1String("DMX")) {
        EnsurePanel(QStringLiteral("TframeDMX"), Page::tiDMX, true);
    } else if (key == QLatin1String("KQL") || key == QLatin1String("KQH")) {
        EnsurePanel(QStringLiteral("TframeKQL"), Page::tiKQL, true);
    } else if (key == QLatin1String("NuvoPl")) {
        // The music panel never switches the page itself.
        EnsurePanel(QStringLiteral("TframeIOT_Nuvo"), Page::tiMusic, false);
    }
}

void TMainForm::ShowReturnPage() {
    const QString tab = TMorvikAppIniSettings::ReturnTab();
    static const std::pair<const char*, Page> kReturnPages[] = {
        {"RetBut", Page::tiButtons}, {"RetThermo", Page::tiKQL},  {"RetRTC", Page::tiRTC},
        {"RetDMX", Page::tiDMX},     {"RetMusic", Page::tiMusic}, {"RetWatch", Page::tiWatch}};
    Page target = Page::tiMain;
    // An unknown or empty setting leaves tiMain, which also returns the inner page to the photo.
    // For example, "RetDMX" gives tiDMX.
    for (const auto& [value, page] : kReturnPages)
        if (tab == QLatin1String(value))
            target = page;
    if (target == Page::tiMain)
        SetInnerPage(InnerPage::tiPhoto);
    SetActivePage(target); // the page already shown stays as it is
}

void TMainForm::HomeButtonClick() {
    // The inner page goes to the photo first, which closes any browsers, and then the main page
    // shows.
    SetInnerPage(InnerPage::tiPhoto);
    SetActivePage(Page::tiMain);
}

void TMainForm::PageButtonClick(const QString& name) {
    const auto page = PageFromName(name);
    // The cleaning page has its own button with its lock.
    if (page && *page != Page::tiCleaning)
        SetActivePage(*page);
}

void TMainForm::MenuButtonClick() {
    ResetSleep();
    // Only the three module pages have a selection list to toggle.
    if (m_page == Page::tiRTC || m_page == Page::tiKQL || m_page == Page::tiDMX)
        set(m_selectionListVisible, !m_selectionListVisible);
}

void TMainForm::SelectionListClick(int row) {
    // Rows outside the list are ignored. The stored member changes before ActivatePanel, so the
    // panel activates for the chosen member.
    if (row < 0 || row >= m_selectionList->count())
        return;
    m_selectionList->SetCurrentIndex(row);
    selectedMember() = m_selectionList->MemberID(row);
    (void)m_services.data->LocateMember(selectedMember());
    set(m_selectionListVisible, false);
    ActivatePanel();
}

void TMainForm::CleaningButtonClick() {
    // The countdown starts at 15 and is shown as text, and the bars are disabled.
    m_cleanTimer = 15;
    set(m_cleaningText, QString::number(m_cleanTimer));
    SetActivePage(Page::tiCleaning);
    set(m_barsEnabled, false);
}

void TMainForm::SiedleButtonClick() {
    try {
        const QString program = QLatin1String(kSiedleProgram);
        // The file name is whatever follows the last backslash. lastIndexOf gives -1 when there is
        // none, so the whole text is used; for example, "C:\Tools\app.exe" gives "app.exe".
        const QString fileName = program.mid(program.lastIndexOf(QLatin1Char('\\')) + 1);
        IProcesses& processes = *m_services.processes;
        for (const RunningProcess& p : processes.Running()) {
            QString exe = p.exePath;
            // A running process matches by its file name after the last slash or backslash, or by
            // its whole path, ignoring case. Every match is terminated before the program is
            // started again.
            const QString name = exe.mid(
                int(std::max(exe.lastIndexOf(QLatin1Char('/')), exe.lastIndexOf(QLatin1Char('\\')))) + 1);
            if (name.compare(fileName, Qt::CaseInsensitive) == 0 ||
                exe.compare(fileName, Qt::CaseInsensitive) == 0)
                processes.Terminate(p.pid);
        }
        processes.Open(program); // a start the platform refuses is not reported
    } catch (const std::exception& e) {
        // Any standard exception from listing, ending or starting processes is logged here instead
        // of escaping.
        Log::SendException(QStringLiteral("rectSiedle, het programma wordt niet gevonden: "), e);
    }
}
