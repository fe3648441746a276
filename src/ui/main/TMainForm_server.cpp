// The main window and the home server: the show handler's decision, the load of the configuration,
// the reconnect and the bus connection.

#include "app/TMorvikAppIniSettings.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "ui/main/TBusMonitor.h"
#include "ui/main/TMainForm.h"
#include "ui/main/TSettingsPanel.h"
#include "ui/panels/TframeClock_B_W.h"

#include <stdexcept>

namespace {

using S = TMorvikAppIniSettings;

// Runs `fn`; any exception is logged with `context` (ending in ": ") and reported as false.
template <typename Fn> bool logged(const QString& context, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::SendException(context, e);
    } catch (...) {
        Log::SendException(context, std::runtime_error("unknown exception"));
    }
    return false;
}

} // namespace

void TMainForm::FormShow() {
    m_loading = true;
    set(m_sleepButtonColor, QColor(0xFF000000));
    set(m_overlayVisible, false);
    m_settings->CopyFromSettings();
    if (!m_clockFace) {
        m_clockFace = new TframeClock_B_W(m_clock, this);
        m_clockFace->setLocale(m_locale);
        m_clockFace->TimeNow = [this](const QString& text) { TimeNow(text); };
        emit clockChanged();
    }

    if (!S::ServerActive()) {
        m_settings->Open();
    } else {
        if (m_services.data->MembersActive())
            logged(QStringLiteral("FormShow, SaveAllXML: "), [&] { m_services.data->SaveAllXML(true); });
        if (S::ServerIP().isEmpty()) {
            m_settings->Open();
        } else {
            if (!logged(QStringLiteral("FormShow, DataModuleQMZ.sqlZVK.Connected: "),
                        [&] { ConnectToServer(); }))
                m_settings->Open();
            if (m_services.link->Connected()) {
                if (!TryLoadFromServer())
                    m_settings->Open();
            } else {
                m_settings->Open();
            }
        }
    }
    m_loading = false;
    if (m_services.browsers->ContextInitialized())
        EnableBrowserButtons();
}

void TMainForm::ConnectToServer() {
    m_services.link->Connect(S::ServerIP(), S::BusPort(),
                             TdmCStuff::HashPassw(QLatin1String(kServerPasswordText)),
                             QLatin1String(kServerUser));
}

void TMainForm::LoadFromServer() {
    IInstallationData& data = *m_services.data;
    data.SetUpdateNr(m_services.link->GetServerUpdateNr());
    data.MembersOpen();
    data.MTExportOpen();
    // The touch pages of this program are those of the export named "Morvik".
    data.FilterMTExport(QStringLiteral("Naam = 'Morvik'"));

    if (!data.MTAddMembersActive())
        data.MTAddMembersOpen();
    const auto hasModules = [&](const QString& filter) {
        data.SetMTAddMembersFilter(filter);
        data.SetMTAddMembersFiltered(true);
        return !data.MTAddMembersRows().isEmpty();
    };
    set(m_clockButtonVisible, hasModules(QStringLiteral("MemberType = '12'")));
    set(m_rgbButtonVisible, hasModules(QStringLiteral("MemberType = '18'")));
    set(m_thermostatButtonVisible, hasModules(QStringLiteral("(MemberType = '7') or (MemberType = '31')")));
    data.SetMTAddMembersFiltered(false);

    set(m_commButtonsVisible, data.MTCommButRows() > 0);
    set(m_speedButtonsVisible, data.MTSpeedButRows() > 0);
    set(m_musicButtonVisible, data.NuvoPlayersRows() > 0);
    data.ReloadMemberState();
    set(m_restoreButtonVisible, false);

    try {
        const Page shown = m_page;
        ShowReturnPage();
        // The tables were fetched anew: the panel of a return page that was already shown (the
        // main page at start and after a reconnect) is set up on them all the same.
        if (m_page == shown)
            PageChange();
    } catch (...) {
        // The page shown stays; the next page change sets things right.
    }
    try {
        ConnectBus();
    } catch (...) {
        m_services.bus->ResetConnection();
    }
}

// A load that fails half-way (the server drops, a table is refused) must not escape the handler
// that started it: it is logged, the link is dropped, and the restore button and the automatic
// reconnect take over.
bool TMainForm::TryLoadFromServer() {
    if (logged(QStringLiteral("LoadFromServer: "), [&] { LoadFromServer(); }))
        return true;
    m_services.link->Disconnect();
    set(m_restoreButtonVisible, true);
    m_connectAgain = true;
    m_connectAgainTimer = 0;
    return false;
}

void TMainForm::ReconnectToServer() {
    if (m_services.data->MembersActive())
        logged(QStringLiteral("ReconnectToServer, SaveAllXML: "), [&] { m_services.data->SaveAllXML(true); });
    m_services.link->Disconnect();
    logged(QStringLiteral("ConnectToZVK: "), [&] { ConnectToServer(); });
    if (!m_services.link->Connected())
        return;
    SetActivePage(Page::tiMain);
    TryLoadFromServer();
    set(m_settingsVisible, false);
    HideOverlay();
}

void TMainForm::ConnectBus() {
    BusHandlers handlers;
    handlers.TranslateData = [this](quint8 lsb, quint8 msb) {
        if (m_telegramHandler)
            m_telegramHandler(lsb, msb);
    };
    handlers.ConnectEvent = [this] { RunOnMainThread([this] { SetLogo(4); }); };
    handlers.DisconnectEvent = [this] { RunOnMainThread([this] { SetLogo(5); }); };
    handlers.EraseBusMonitor = [this] { RunOnMainThread([this] { m_busMonitor->Clear(); }); };
    m_services.bus->SetHandlers(handlers);
    m_services.bus->SetConnection(S::ServerIP(), S::BusPort(), true);
}

void TMainForm::SetLogo(int index) {
    set(m_logoIndex, index);
}

void TMainForm::LogoClick() {
    if (m_logoIndex == 5) {
        try {
            ConnectBus();
        } catch (...) {
            m_services.bus->ResetConnection();
        }
    } else {
        m_services.bus->ResetConnection();
    }
}

void TMainForm::RestoreButtonClick() {
    ReconnectToServer();
}
