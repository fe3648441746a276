/*
 * Gives the main window under test a full set of services, set up through public fields and
 * checked afterwards through counters and lists. FakeServices owns one of each fake, and
 * services() hands the window raw pointers to them, so the FakeServices object must outlive the
 * window. FakeData stands in for the dataset. The add-members filter text is turned into a
 * predicate over its modules when rows are read, and any text it cannot turn into one is collected
 * in unknownFilters. FakeBus calls its registered handlers synchronously from SetConnection and
 * ResetConnection, so connect and disconnect events happen inside the window's own call.
 */
#pragma once
// Fakes of the main window's services: a clock moved by hand, a home-server link, tables that
// understand exactly the filter texts the main window uses, a bus, discovery, browser tabs,
// the update check and the process list. Every call is recorded.

#include "core/errors.h"
#include "ui/main/TMainForm.h"
#include "ui/main/mainformservices.h"
#include "ui/main/panelregistry.h"
#include "ui/panels/clocksource.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

class FakeClock final : public IClock {
public:
    // Fixed start moment that the clock-face tests rely on: it falls on a Sunday at noon, so
    // advance(12 * 3600) crosses midnight into Monday.
    QDateTime time = QDateTime(QDate(2024, 1, 7), QTime(12, 0, 0));
    [[nodiscard]] QDateTime now() const override { return time; }
    // Negative seconds move the clock back, and QDateTime::addSecs carries the change across day
    // boundaries.
    void advance(int seconds) { time = time.addSecs(seconds); }
};

class FakeLink final : public IServerLink {
public:
    bool refuseConnect = false; // Connect throws
    bool failUpdateNr = false;  // GetServerUpdateNr throws (and the link drops, as the real one does)
    // Returned by GetServerUpdateNr; tests compare it with FakeData::UpdateNr after a load to see
    // that the window copied it.
    int serverUpdateNr = 7;
    bool connected = false;
    int connects = 0;
    int updateNrCalls = 0;
    QStringList lastConnect; // host, port, password, user

    // Every attempt is counted and recorded before the outcome is decided, so a refused attempt
    // still shows in connects and lastConnect. The port is stored as text so the whole argument
    // list compares as one QStringList.
    void Connect(const QString& host, int busPort, const QString& password, const QString& user) override {
        ++connects;
        lastConnect = {host, QString::number(busPort), password, user};
        if (refuseConnect)
            throw EServerError(QStringLiteral("Connection refused"));
        connected = true;
    }
    void Disconnect() override { connected = false; }
    [[nodiscard]] bool Connected() const override { return connected; }
    // The call is counted even when it throws, and a failure clears connected first, so
    // Connected() reports the drop afterwards.
    int GetServerUpdateNr() override {
        ++updateNrCalls;
        if (failUpdateNr) {
            connected = false;
            throw EServerError(QStringLiteral("Connection reset"));
        }
        return serverUpdateNr;
    }
};

// One row of the add-members table plus the member type that the type filters test; the row itself
// carries no type.
struct FakeModule {
    AddMemberRow row;
    int memberType = 0;
};

// Public fields set what each query answers, and calls records open, save and reload operations in
// order. Private state holds the return form, the update number, the current filter and the member
// cursor.
class FakeData final : public IInstallationData {
public:
    QList<FakeModule> modules;
    QStringList members{QStringLiteral("M1")}; // MEMBERIDs of cdsMembers in order
    int commButRows = 0, speedButRows = 0, playerRows = 0;
    bool membersActive = false, exportActive = false, addMembersActive = false;
    bool failReload = false;
    QStringList calls;          // operations in order
    QStringList unknownFilters; // filter texts this fake does not know
    // Last text passed to FilterMTExport, stored without evaluation so tests can compare it.
    QString exportFilter;
    // Stored by SetReconcileHandler and never called by the fake; a test can invoke it directly.
    std::function<void(const QString&)> reconcile;

    [[nodiscard]] QString RetForm() const override { return m_retForm; }
    void SetRetForm(const QString& key) override { m_retForm = key; }
    [[nodiscard]] int UpdateNr() const override { return m_updateNr; }
    void SetUpdateNr(int nr) override { m_updateNr = nr; }
    [[nodiscard]] bool MembersActive() override { return membersActive; }
    // The record reads SaveAllXML(1) or SaveAllXML(0), because arg of a bool gives 1 or 0. Closing
    // marks all three tables inactive, so the next active check makes the window reopen them.
    void SaveAllXML(bool close) override {
        calls << QStringLiteral("SaveAllXML(%1)").arg(close);
        if (close)
            membersActive = exportActive = addMembersActive = false;
    }
    // The comma operator records the name and sets the flag in one statement.
    void MembersOpen() override { calls << "MembersOpen", membersActive = true; }
    [[nodiscard]] bool MTExportActive() override { return exportActive; }
    void MTExportOpen() override { calls << "MTExportOpen", exportActive = true; }
    void FilterMTExport(const QString& filter) override { exportFilter = filter; }
    [[nodiscard]] bool MTAddMembersActive() override { return addMembersActive; }
    void MTAddMembersOpen() override { calls << "MTAddMembersOpen", addMembersActive = true; }
    // The text is stored even when unknown. An unknown text then yields no predicate, and
    // MTAddMembersRows returns nothing while filtering is on.
    void SetMTAddMembersFilter(const QString& filter) override {
        if (!predicate(filter))
            unknownFilters << filter;
        m_filter = filter;
    }
    void SetMTAddMembersFiltered(bool on) override { m_filtered = on; }
    // With filtering off, every module row is returned. With it on, a row passes only if the
    // current text maps to a predicate and the module satisfies it. Example: filter "MemberType =
    // '18'" over modules of types 7, 18 and 18 returns the two type-18 rows in insertion order.
    [[nodiscard]] QList<AddMemberRow> MTAddMembersRows() override {
        QList<AddMemberRow> out;
        const auto keep = predicate(m_filter);
        for (const FakeModule& m : modules)
            if (!m_filtered || (keep && keep(m)))
                out << m.row;
        return out;
    }
    [[nodiscard]] int MTCommButRows() override { return commButRows; }
    [[nodiscard]] int MTSpeedButRows() override { return speedButRows; }
    [[nodiscard]] int NuvoPlayersRows() override { return playerRows; }
    // The call is recorded before the failure is thrown, so a failed reload still appears in
    // calls.
    void ReloadMemberState() override {
        calls << "ReloadMemberState";
        if (failReload)
            throw EDatabaseError(QStringLiteral("MemberState.xml is damaged"));
    }
    // Moves the cursor to the member when found, otherwise leaves it in place, then returns the
    // member under the cursor. Example: with members {M0, T1, M2}, LocateMember("T1") returns T1
    // and sets the cursor to 1, and a later LocateMember("gone") still returns T1. An empty list
    // yields an empty string.
    [[nodiscard]] QString LocateMember(const QString& memberId) override {
        const int i = int(members.indexOf(memberId));
        if (i >= 0)
            m_current = i;
        return members.isEmpty() ? QString() : members.value(m_current);
    }
    void SetReconcileHandler(std::function<void(const QString&)> handler) override {
        reconcile = std::move(handler);
    }

    // Display name is "Module " plus the id; group 1 and address 2 apply unless given. Group and
    // address reach the detail line the main window tests check, such as "3.41 (KQL2)" for group 3
    // and address 41.
    static FakeModule module(const QString& id, int type, const QString& version, int group = 1,
                             int address = 2) {
        return {AddMemberRow{QStringLiteral("Module ") + id, id, group, address, version}, type};
    }

private:
    // The filter texts of the main window, evaluated as the dataset engine would.
    static std::function<bool(const FakeModule&)> predicate(const QString& filter) {
        // Matches when the version starts with any of the prefixes, ignoring case, so "kqh1"
        // matches KQH; the filter's trailing * is read as a prefix wildcard.
        const auto version = [](const QStringList& prefixes) {
            return [prefixes](const FakeModule& m) {
                for (const QString& p : prefixes)
                    if (m.row.Version.startsWith(p, Qt::CaseInsensitive))
                        return true;
                return false;
            };
        };
        // Matches when the module's member type is one of the listed numbers.
        const auto type = [](QList<int> types) {
            return [types](const FakeModule& m) { return types.contains(m.memberType); };
        };
        // The comparison is exact, so spacing, quotes and letter case must equal the window's
        // filter texts; any other text falls through to the empty function.
        if (filter == QLatin1String("MemberType = '12'"))
            return type({12});
        if (filter == QLatin1String("MemberType = '18'"))
            return type({18});
        if (filter == QLatin1String("(MemberType = '7') or (MemberType = '31')"))
            return type({7, 31});
        if (filter == QLatin1String("version = 'KQL*' or version = 'KQH*'"))
            return version({"KQL", "KQH"});
        if (filter == QLatin1String("version = 'DMX*'"))
            return version({"DMX"});
        if (filter == QLatin1String("version = 'RTC*'"))
            return version({"RTC"});
        // An empty std::function marks an unknown text, and callers test it before calling.
        return {};
    }

    QString m_retForm = QStringLiteral("Main");
    int m_updateNr = 0;
    QString m_filter;
    bool m_filtered = false;
    // Cursor into members used by LocateMember; it starts on the first member.
    int m_current = 0;
};

class FakeBus final : public IBusLink {
public:
    BusHandlers handlers;
    QStringList connections; // "host:port:opening"
    int resets = 0;
    bool connectSucceeds = true;
    bool throwOnConnect = false;

    void SetHandlers(const BusHandlers& h) override { handlers = h; }
    void SetConnection(const QString& host, int port, bool opening) override {
        connections << QStringLiteral("%1:%2:%3").arg(host).arg(port).arg(opening);
        if (throwOnConnect)
            throw ESocketError(QStringLiteral("bus gateway unreachable"));
        if (connectSucceeds && handlers.ConnectEvent)
            handlers.ConnectEvent();
    }
    // Each reset fires DisconnectEvent when a handler is registered, whether or not a connect
    // happened before.
    void ResetConnection() override {
        ++resets;
        if (handlers.DisconnectEvent)
            handlers.DisconnectEvent();
    }
};

class FakeFinder final : public IServerFinder {
public:
    // When unset, FoundServers returns an empty optional, which differs from a found but empty
    // list.
    std::optional<QList<FoundServer>> found;
    [[nodiscard]] std::optional<QList<FoundServer>> FoundServers() override { return found; }
};

class FakeBrowsers final : public IBrowserTabs {
public:
    int tabs = 0;
    bool engineReady = false;
    [[nodiscard]] bool ContextInitialized() override { return engineReady; }
    int closeAll = 0, toggles = 0, showActive = 0, moves = 0;
    QList<int> destroyed, parentsFreed;
    QList<QPair<int, QString>> added; // tab number, URL
    int closeActive = 0;
    bool failDestroy = false; // DestroyTab throws
    void AddTab(int id, const QString& url) override {
        added << qMakePair(id, url);
        ++tabs;
    }
    // Counts every call and reports true once any tab has been added. tabs is never lowered, so
    // every later call also returns true.
    bool CloseAllBrowsers() override {
        ++closeAll;
        return tabs > 0;
    }
    void CloseActiveBrowser() override { ++closeActive; }
    void ToggleTabStrip() override { ++toggles; }
    void ShowActiveBrowser() override { ++showActive; }
    // With failDestroy set, the id is not recorded in destroyed.
    void DestroyTab(int id) override {
        if (failDestroy)
            throw EMorvikError(QStringLiteral("tab %1 is gone").arg(id));
        destroyed << id;
    }
    void DestroyTabWindowParent(int id) override { parentsFreed << id; }
    void NotifyMoveOrResizeStarted() override { ++moves; }
};

class FakeUpdates final : public IUpdateCheck {
public:
    QStringList checks; // "localRelease appName"
    std::function<void(bool)> lastResult;
    // Keeps only the latest callback, overwriting any earlier one; a test completes the check by
    // calling lastResult with the outcome.
    void Check4Update(const QString& localRelease, const QString& appName,
                      std::function<void(bool)> onResult) override {
        checks << localRelease + QLatin1Char(' ') + appName;
        lastResult = std::move(onResult);
    }
};

class FakeProcesses final : public IProcesses {
public:
    QList<RunningProcess> running;
    QList<qint64> terminated;
    QStringList opened;
    bool throwOnList = false;
    [[nodiscard]] QList<RunningProcess> Running() override {
        if (throwOnList)
            throw EMorvikError(QStringLiteral("process list unavailable"));
        return running;
    }
    void Terminate(qint64 pid) override { terminated << pid; }
    // Records the program and always reports that it could not be opened.
    bool Open(const QString& program) override {
        opened << program;
        return false;
    }
};

// A panel that counts how the main window drives it.
class FakePanel final : public TPanel {
public:
    // Takes the registered class name as its object name, so each FakePanel shows which panel it
    // stands for.
    FakePanel(QString name, QUrl view, QObject* parent)
        : TPanel(parent)
        , m_view(std::move(view)) {
        setObjectName(name);
    }
    // Each counter is raised by its matching override, so tests can check that creation happens
    // once and activation happens on every showing.
    int created = 0, activated = 0, navigation = 0, buttons = 0;
    void CreateTheForm() override { ++created; }
    void ActivateTheForm() override { ++activated; }
    void SetNavigation() override { ++navigation; }
    void SetButtons() override { ++buttons; }
    [[nodiscard]] QUrl view() const override { return m_view; }

private:
    QUrl m_view;
};

// Every panel class the main window knows, as a FakePanel drawn by `view`.
inline PanelRegistry FakePanelRegistry(const QUrl& view = {}) {
    PanelRegistry registry;
    // The names are string literals, so capturing the pointer by value stays valid for every later
    // call of the factory.
    for (const char* name : {"TframeButtons", "TframeCommButtons", "TframeSpeedButtons", "TframeKQL",
                             "TframeDMX", "TframeRTC", "TframeIOT_Nuvo"})
        registry.Register(QLatin1String(name), [name, view](TMainForm& owner) -> TPanel* {
            // Parented to the owning main window, so under QObject rules the window deletes the
            // panel.
            return new FakePanel(QLatin1String(name), view, &owner);
        });
    return registry;
}

// All fakes together, wired as one set of services.
struct FakeServices {
    FakeLink link;
    FakeData data;
    FakeBus bus;
    FakeFinder finder;
    FakeBrowsers browsers;
    FakeUpdates updates;
    FakeProcesses processes;

    // The order must follow MainFormServices' members. The pointers stay valid only while this
    // object lives, and the fixture destroys the window before the fakes.
    [[nodiscard]] MainFormServices services() {
        return {&link, &data, &bus, &finder, &browsers, &updates, &processes};
    }
};
