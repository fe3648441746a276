#pragma once
// What the main window asks of the rest of the program: the home-server link, the tables of the
// data module, the bus connection, server discovery, browser tabs, the update check and the
// process list. Each is a small interface, so the controller runs against fakes in tests and
// against the real modules in the program (see mainformwiring.h).

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// One row of the export's module table (cdsMTAddMembers).
struct AddMemberRow {
    QString Name;
    QString MemberID;
    int Group = 0;
    int Address = 0;
    QString Version;
};

// One row of the discovery module's table of found servers.
struct FoundServer {
    QString Type;
    QString IP;
};

// A running process as the door-station start sees it.
struct RunningProcess {
    qint64 pid = 0;
    QString exePath; // full path of its executable, or its name when the path is not known
};

// The home-server link: Connect2DS_ZVK plus the data module's sqlZVK, and a server-method client
// created on it for each call.
class IServerLink {
public:
    virtual ~IServerLink() = default;
    // Connect2DS_ZVK with host, bus port, password and user, then sqlZVK connected. Throws on failure.
    virtual void Connect(const QString& host, int busPort, const QString& password, const QString& user) = 0;
    virtual void Disconnect() = 0;
    [[nodiscard]] virtual bool Connected() const = 0;
    // GetServerUpdateNr of a client created on the link and released after the call. Throws.
    virtual int GetServerUpdateNr() = 0;
};

// The main data module's tables, opened and saved through TOpenDataSets, and its two fields.
class IInstallationData {
public:
    virtual ~IInstallationData() = default;
    [[nodiscard]] virtual QString RetForm() const = 0;
    virtual void SetRetForm(const QString& key) = 0;
    [[nodiscard]] virtual int UpdateNr() const = 0;
    virtual void SetUpdateNr(int nr) = 0;

    [[nodiscard]] virtual bool MembersActive() = 0;
    virtual void SaveAllXML(bool close) = 0;
    virtual void MembersOpen() = 0;
    [[nodiscard]] virtual bool MTExportActive() = 0;
    virtual void MTExportOpen() = 0;
    // Sets the filter of cdsMTExport and switches it on.
    virtual void FilterMTExport(const QString& filter) = 0;
    [[nodiscard]] virtual bool MTAddMembersActive() = 0;
    virtual void MTAddMembersOpen() = 0;
    virtual void SetMTAddMembersFilter(const QString& filter) = 0;
    virtual void SetMTAddMembersFiltered(bool on) = 0;
    // The visible rows of cdsMTAddMembers, first to last.
    [[nodiscard]] virtual QList<AddMemberRow> MTAddMembersRows() = 0;
    // MTCommButOpen, filter off, the row count, MTCommButClose.
    [[nodiscard]] virtual int MTCommButRows() = 0;
    // MTSpeedButOpen, filter off, the row count, MTSpeedButClose.
    [[nodiscard]] virtual int MTSpeedButRows() = 0;
    // NuvoPlayersOpen, filter off, the row count.
    [[nodiscard]] virtual int NuvoPlayersRows() = 0;
    virtual void ReloadMemberState() = 0;
    // Locate of `memberId` in cdsMembers (field MemberId); the MEMBERID of the row the table then
    // stands on (empty when the table is closed or empty).
    [[nodiscard]] virtual QString LocateMember(const QString& memberId) = 0;
    // Called with the server's text for every row the server refuses.
    virtual void SetReconcileHandler(std::function<void(const QString&)> handler) = 0;
};

// The bus connection's callback slots and its connect / reset.
struct BusHandlers {
    std::function<void(quint8 lsb, quint8 msb)> TranslateData;
    std::function<void()> ConnectEvent;    // may come from the connect worker
    std::function<void()> DisconnectEvent; // likewise
    std::function<void()> EraseBusMonitor; // likewise
};

class IBusLink {
public:
    virtual ~IBusLink() = default;
    virtual void SetHandlers(const BusHandlers& handlers) = 0;
    virtual void SetConnection(const QString& host, int port, bool openingSequence) = 0;
    virtual void ResetConnection() = 0;
};

class IServerFinder {
public:
    virtual ~IServerFinder() = default;
    // The discovery module's table; nullopt when that module does not exist.
    [[nodiscard]] virtual std::optional<QList<FoundServer>> FoundServers() = 0;
};

// The browser tabs of the main page.
class IBrowserTabs {
public:
    virtual ~IBrowserTabs() = default;
    // The browser engine's global context is initialised (its ready message may have come early).
    [[nodiscard]] virtual bool ContextInitialized() = 0;
    // A new tab with number `tabId` and caption "New tab", made the active tab, its browser on `url`.
    virtual void AddTab(int tabId, const QString& url) = 0;
    // Asks every tab's browser to close; true when there was at least one tab.
    virtual bool CloseAllBrowsers() = 0;
    // Asks the active tab's browser to close.
    virtual void CloseActiveBrowser() = 0;
    virtual void ToggleTabStrip() = 0;
    virtual void ShowActiveBrowser() = 0;
    virtual void DestroyTab(int tabId) = 0;
    virtual void DestroyTabWindowParent(int tabId) = 0;
    virtual void NotifyMoveOrResizeStarted() = 0;
};

// Check4Update of the update check; `onResult` runs on the main thread with UpdateReady.
class IUpdateCheck {
public:
    virtual ~IUpdateCheck() = default;
    virtual void Check4Update(const QString& localRelease, const QString& appName,
                              std::function<void(bool updateReady)> onResult) = 0;
};

// The platform's process list and program start.
class IProcesses {
public:
    virtual ~IProcesses() = default;
    [[nodiscard]] virtual QList<RunningProcess> Running() = 0;
    virtual void Terminate(qint64 pid) = 0;
    // Starts a program maximised; false when it cannot be started.
    virtual bool Open(const QString& program) = 0;
};

// The services a main window works with; any left empty is replaced by an offline stand-in.
struct MainFormServices {
    IServerLink* link = nullptr;
    IInstallationData* data = nullptr;
    IBusLink* bus = nullptr;
    IServerFinder* finder = nullptr;
    IBrowserTabs* browsers = nullptr;
    IUpdateCheck* updates = nullptr;
    IProcesses* processes = nullptr;
};
