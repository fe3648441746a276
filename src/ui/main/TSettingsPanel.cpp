/*
 * Links the settings panel's QML state to the ini settings and to the main form's visibility
 * fields. CopyFromSettings mirrors stored values into both when the form is shown. Open fills the
 * edit fields and shows the panel over an overlay. OkClick stores the address and port and
 * reconnects. CloseClick only hides the panel and reconnects the bus. Most switch and spin
 * handlers write their setting at once; the minimize and bus-monitor switches skip that while the
 * form is loading.
 */
#include "ui/main/TSettingsPanel.h"

#include "app/TMorvikAppIniSettings.h"
#include "ui/main/TImageFiles.h"
#include "ui/main/TMainForm.h"

#include <QtGlobal>
#include <cmath>

// Label and stored value of each return page; RadioFor matches only the value column.
const TSettingsPanel::ReturnChoice TSettingsPanel::kReturnChoices[7] = {{"Hoofdscherm", "RetMain"},
                                                                        {"Drukknoppenscherm", "RetBut"},
                                                                        {"Thermostaat", "RetThermo"},
                                                                        {"Klokken", "RetRTC"},
                                                                        {"RGB", "RetDMX"},
                                                                        {"Muziek", "RetMusic"},
                                                                        {"Uurwerk", "RetWatch"}};

TSettingsPanel::TSettingsPanel(TMainForm& form)
    : QObject(&form)
    , m_form(form)
    , m_imageFiles(new TImageFiles(this)) {}

void TSettingsPanel::SetVersionText(const QString& text) {
    set(m_versionText, text);
}

void TSettingsPanel::CopyFromSettings() {
    using S = TMorvikAppIniSettings;
    set(m_minimize, S::Minimize());
    m_form.set(m_form.m_minimizeButtonVisible, S::Minimize());
    set(m_busMonitor, S::ShowBusmonitor());
    m_form.set(m_form.m_busMonitorVisible, S::ShowBusmonitor());
    set(m_sleep, S::SleepEnabled());
    set(m_sleepTimer, S::SleepTimer());
    set(m_buttonsPerRow, S::ButtonsPerRow());
    set(m_bigButtons, S::BigButtons());
    m_form.set(m_form.m_siedleButtonVisible, S::SiedleSoft());
}

void TSettingsPanel::Open() {
    using S = TMorvikAppIniSettings;
    m_form.HideOverlay();
    // The server list is filled first, so the stored ServerIP set just after overrides the first
    // found server as the shown address.
    FillServerList();
    m_form.m_services.browsers->CloseAllBrowsers();
    set(m_address, S::ServerIP());
    set(m_port, QString::number(S::BusPort()));
    set(m_sleepTimer, S::SleepTimer());
    set(m_minimize, S::Minimize());
    set(m_siedle, S::SiedleSoft());
    set(m_sleep, S::SleepEnabled());
    set(m_returnTab, RadioFor(S::ReturnTab()));
    m_form.ShowOverlay();
    m_form.set(m_form.m_settingsVisible, true);
}

void TSettingsPanel::CloseClick() {
    m_form.HideOverlay();
    m_form.set(m_form.m_settingsVisible, false);
    // Without a stored address there is nothing to connect the bus to. A throwing connect resets
    // the bus connection instead.
    if (TMorvikAppIniSettings::ServerIP().isEmpty())
        return;
    try {
        m_form.ConnectBus();
    } catch (...) {
        m_form.m_services.bus->ResetConnection();
    }
}

void TSettingsPanel::OkClick() {
    using S = TMorvikAppIniSettings;
    S::SetServerIP(m_address);
    bool ok = false;
    // Worked cases: " 10020 " gives 10020, while empty or "abc" falls back to 10012. The address
    // is stored as typed, even when empty.
    const int port = m_port.trimmed().toInt(&ok, 10);
    S::SetBusPort(ok ? port : 10012);
    // Marks the server active, so later form shows try the server instead of opening this panel.
    S::SetServerActive(true);
    m_form.ReconnectToServer();
}

void TSettingsPanel::SearchClick() {
    FillServerList();
}

void TSettingsPanel::FillServerList() {
    const auto found = m_form.m_services.finder->FoundServers();
    // A missing or empty finder result leaves the previous list and address untouched.
    if (!found || found->isEmpty())
        return;
    QStringList servers;
    for (const FoundServer& row : *found)
        if (row.Type == QLatin1String("ZVK2") || row.Type == QLatin1String("ZVK_PP"))
            servers << row.IP;
    set(m_servers, servers);
    set(m_serverIndex, servers.isEmpty() ? -1 : 0);
    // When no found server has a matching type, the list empties, the index becomes -1 and the
    // address is kept.
    if (!servers.isEmpty())
        set(m_address, servers.first());
}

void TSettingsPanel::UpdateClick() {
    m_form.CheckForUpdate();
}

void TSettingsPanel::MinimizeSwitchChange(bool on) {
    set(m_minimize, on);
    // While the form is loading, only the panel field follows. Neither the setting nor the form's
    // button is written.
    if (m_form.Loading())
        return;
    TMorvikAppIniSettings::SetMinimize(on);
    m_form.set(m_form.m_minimizeButtonVisible, on);
}

void TSettingsPanel::BusMonitorSwitchChange(bool on) {
    set(m_busMonitor, on);
    if (m_form.Loading())
        return;
    TMorvikAppIniSettings::SetShowBusmonitor(on);
    m_form.set(m_form.m_busMonitorVisible, on);
}

// Unlike the minimize and bus-monitor switches, this writes the setting even while the form is
// loading.
void TSettingsPanel::SleepSwitchChange(bool on) {
    set(m_sleep, on);
    TMorvikAppIniSettings::SetSleepEnabled(on);
}

void TSettingsPanel::SiedleSwitchChange(bool on) {
    set(m_siedle, on);
    TMorvikAppIniSettings::SetSiedleSoft(on);
    m_form.set(m_form.m_siedleButtonVisible, on);
}

void TSettingsPanel::BigButtonsSwitchChange(bool on) {
    set(m_bigButtons, on);
    TMorvikAppIniSettings::SetBigButtons(on);
    // When no buttons panel exists, only the setting is stored; the panel picks the value up on
    // its own setup.
    if (TPanel* buttons = m_form.Panel(QStringLiteral("TframeButtons"))) {
        buttons->SetNavigation();
        buttons->SetButtons();
    }
}

void TSettingsPanel::SleepTimerChange(double value) {
    set(m_sleepTimer, SpinValue(value));
    TMorvikAppIniSettings::SetSleepTimer(m_sleepTimer);
}

void TSettingsPanel::ButtonsPerRowChange(double value) {
    set(m_buttonsPerRow, SpinValue(value));
    TMorvikAppIniSettings::SetButtonsPerRow(m_buttonsPerRow);
}

void TSettingsPanel::ReturnTabClick(const QString& value) {
    set(m_returnTab, value);
    TMorvikAppIniSettings::SetReturnTab(value);
}

void TSettingsPanel::PictureChosen(const QString& path) {
    // An empty path changes neither the setting nor the picture.
    if (path.isEmpty())
        return;
    TMorvikAppIniSettings::SetPicture(path);
    m_form.LoadPicture(path);
}

void TSettingsPanel::SetAddressText(const QString& text) {
    set(m_address, text);
}

void TSettingsPanel::SetPortText(const QString& text) {
    set(m_port, text);
}

void TSettingsPanel::SelectServer(int index) {
    // Out-of-range indexes leave both the selection and the address unchanged.
    if (index < 0 || index >= m_servers.size())
        return;
    set(m_serverIndex, index);
    set(m_address, m_servers[index]);
}

// Exactly one of the two update images is shown.
void TSettingsPanel::ShowUpdateResult(bool updateReady) {
    set(m_upToDate, !updateReady);
    set(m_newVersion, updateReady);
}

void TSettingsPanel::HideUpdateImages() {
    set(m_upToDate, false);
    set(m_newVersion, false);
}

// Any value not in kReturnChoices, including empty, falls back to "RetMain".
QString TSettingsPanel::RadioFor(const QString& returnTab) {
    for (const ReturnChoice& c : kReturnChoices)
        if (returnTab == QLatin1String(c.value))
            return returnTab;
    return QStringLiteral("RetMain");
}

int TSettingsPanel::SpinValue(double value) {
    if (!std::isfinite(value))
        return 0;
    return int(std::lround(qBound(0.0, value, 2000.0)));
}
