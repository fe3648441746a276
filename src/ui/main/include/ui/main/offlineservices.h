/*
 * One object stands in for six of the seven service interfaces (all but IProcesses), so a single
 * instance can fill every empty slot of MainFormServices. Queries answer false, zero, empty or
 * nullopt, and commands do nothing, so every table looks closed and the link never comes up. Only
 * the return form and the update number keep what is set on them. Connecting and asking the
 * server's update number throw instead of returning (see offlineservices.cpp).
 */
#pragma once
// Stand-ins for services that are not plugged in: no home-server link (connecting fails), no
// tables, no bus, no discovery, no browser tabs and no update check. The window then opens its
// settings panel and stays usable.

#include "ui/main/mainformservices.h"

struct OfflineServices final : IServerLink,
                               IInstallationData,
                               IBusLink,
                               IServerFinder,
                               IBrowserTabs,
                               IUpdateCheck {
    // IServerLink
    void Connect(const QString& host, int busPort, const QString& password, const QString& user) override;
    void Disconnect() override {}
    // Stays false in every case, since Connect throws instead of connecting.
    [[nodiscard]] bool Connected() const override { return false; }
    int GetServerUpdateNr() override;

    // IInstallationData
    [[nodiscard]] QString RetForm() const override { return m_retForm; }
    // Kept in the object itself, so a key written here is read back by RetForm; no table stores
    // it.
    void SetRetForm(const QString& key) override { m_retForm = key; }
    [[nodiscard]] int UpdateNr() const override { return m_updateNr; }
    // Held like the return form: whatever is set is what UpdateNr reports, starting from zero.
    void SetUpdateNr(int nr) override { m_updateNr = nr; }
    // The tables never report active, and the Open calls below leave them so, so an
    // open-then-check sequence still sees them closed.
    [[nodiscard]] bool MembersActive() override { return false; }
    void SaveAllXML(bool) override {}
    void MembersOpen() override {}
    [[nodiscard]] bool MTExportActive() override { return false; }
    void MTExportOpen() override {}
    void FilterMTExport(const QString&) override {}
    [[nodiscard]] bool MTAddMembersActive() override { return false; }
    void MTAddMembersOpen() override {}
    void SetMTAddMembersFilter(const QString&) override {}
    void SetMTAddMembersFiltered(bool) override {}
    // No rows, the same answer the interface gives for a closed table.
    [[nodiscard]] QList<AddMemberRow> MTAddMembersRows() override { return {}; }
    [[nodiscard]] int MTCommButRows() override { return 0; }
    [[nodiscard]] int MTSpeedButRows() override { return 0; }
    [[nodiscard]] int NuvoPlayersRows() override { return 0; }
    void ReloadMemberState() override {}
    // Empty, as the interface answers for a closed table.
    [[nodiscard]] QString LocateMember(const QString&) override { return {}; }
    void SetReconcileHandler(std::function<void(const QString&)>) override {}

    // IBusLink
    void SetHandlers(const BusHandlers&) override {}
    void SetConnection(const QString&, int, bool) override {}
    void ResetConnection() override {}

    // IServerFinder
    [[nodiscard]] std::optional<QList<FoundServer>> FoundServers() override { return std::nullopt; }

    // IBrowserTabs
    [[nodiscard]] bool ContextInitialized() override { return false; }
    void AddTab(int, const QString&) override {}
    // False: there is never a tab to close.
    bool CloseAllBrowsers() override { return false; }
    void CloseActiveBrowser() override {}
    void ToggleTabStrip() override {}
    void ShowActiveBrowser() override {}
    void DestroyTab(int) override {}
    void DestroyTabWindowParent(int) override {}
    void NotifyMoveOrResizeStarted() override {}

    // IUpdateCheck
    void Check4Update(const QString&, const QString&, std::function<void(bool)>) override {}

private:
    // "Main" is what RetForm reports until SetRetForm replaces it.
    QString m_retForm = QStringLiteral("Main");
    int m_updateNr = 0;
};
