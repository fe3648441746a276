/*
 * Adapts the modules start-up created to the interfaces the main window uses. The constructor
 * wraps each module that exists in a private adapter, keeps the adapters, and hands the form a
 * MainFormServices holding their pointers, with absent modules left empty. When the data module
 * exists it also builds the telegram handler, whose hooks write bus-monitor lines and recolour
 * button marks on the form's panels, and it routes the form's incoming telegrams to that handler.
 * With both the bus and data modules, the bus takes its target member from cdsMembers' cursor. The
 * destructor unhooks every callback it set before the adapters go.
 */
#include "ui/main/mainformwiring.h"

#include "core/errors.h"
#include "core/networkscope.h"

#include "bus/TBusTelegramHandler.h"
#include "bus/TdmBusConnection.h"
#include "bus/TdmFindServers.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/ReloadMemberState.h"
#include "data/persistence/TOpenDataSets.h"
#include "link/TServerMethodsZVKClient.h"
#include "link/TdmDSConnection.h"
#include "ui/main/TMainForm.h"

namespace {

// Under --loopback the panel reaches nothing beyond 127.0.0.0/8, whatever address the settings
// hold: no connection attempt, and no name look-up either.
void CheckScope(const QString& host) {
    // Without --loopback any host passes unchecked.
    if (!NetworkScope::loopback())
        return;
    const QHostAddress address(host.trimmed());
    if (address.isLoopback() || host.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return;
    // Thrown before any module is touched, so both Connect and SetConnection leave their module as
    // it was.
    throw EServerError(QStringLiteral("%1 is no loopback address (--loopback)").arg(host));
}

class ServerLink final : public IServerLink {
public:
    explicit ServerLink(TdmDSConnection& ds)
        : m_ds(ds) {}
    // Order: the scope check, then Connect2DS_ZVK, and only then sqlZVK is marked connected, so an
    // exception from either earlier step leaves sqlZVK unchanged.
    void Connect(const QString& host, int busPort, const QString& password, const QString& user) override {
        CheckScope(host);
        m_ds.Connect2DS_ZVK(host, busPort, password, user);
        m_ds.sqlZVK.setConnected(true);
    }
    // Only sqlZVK is dropped; Connected reads the same flag.
    void Disconnect() override { m_ds.sqlZVK.setConnected(false); }
    [[nodiscard]] bool Connected() const override { return m_ds.sqlZVK.connected(); }
    int GetServerUpdateNr() override {
        // A fresh client for each call, bound to sqlZVK and destroyed on return, so no client
        // outlives the call.
        TServerMethodsZVKClient client(m_ds.sqlZVK);
        return client.GetServerUpdateNr();
    }

private:
    TdmDSConnection& m_ds;
};

class InstallationData final : public IInstallationData {
public:
    // `ds` is null when there is no link module; only ReloadMemberState needs it, and it then does
    // nothing.
    InstallationData(TDataModuleQMZ& dm, TdmDSConnection* ds)
        : m_dm(dm)
        , m_ds(ds) {}
    [[nodiscard]] QString RetForm() const override { return m_dm.RetForm; }
    void SetRetForm(const QString& key) override { m_dm.RetForm = key; }
    [[nodiscard]] int UpdateNr() const override { return m_dm.UpdateNr; }
    void SetUpdateNr(int nr) override { m_dm.UpdateNr = nr; }
    [[nodiscard]] bool MembersActive() override { return m_dm.cdsMembers().isActive(); }
    void SaveAllXML(bool) override { TOpenDataSets::SaveAllXML(); } // always saves and closes
    void MembersOpen() override { TOpenDataSets::MembersOpen(); }
    [[nodiscard]] bool MTExportActive() override { return m_dm.cdsMTExport().isActive(); }
    void MTExportOpen() override { TOpenDataSets::MTExportOpen(); }
    // The filter text is set before filtering is switched on, so the table is not filtered by the
    // previous text in between.
    void FilterMTExport(const QString& filter) override {
        m_dm.cdsMTExport().setFilter(filter);
        m_dm.cdsMTExport().setFiltered(true);
    }
    [[nodiscard]] bool MTAddMembersActive() override { return m_dm.cdsMTAddMembers().isActive(); }
    void MTAddMembersOpen() override { TOpenDataSets::MTAddMembersOpen(); }
    void SetMTAddMembersFilter(const QString& filter) override { m_dm.cdsMTAddMembers().setFilter(filter); }
    void SetMTAddMembersFiltered(bool on) override { m_dm.cdsMTAddMembers().setFiltered(on); }
    // Walks the whole table from its first row, reading NAME, MEMBERID, GROUP, ADDRESS and VERSION
    // into one entry per row; a closed table gives an empty list.
    [[nodiscard]] QList<AddMemberRow> MTAddMembersRows() override {
        ClientDataSet& ds = m_dm.cdsMTAddMembers();
        QList<AddMemberRow> rows;
        if (!ds.isActive())
            return rows;
        // Taken before the walk moves the cursor, so the position can be restored afterwards.
        const Bookmark mark = ds.bookmark();
        for (ds.first(); !ds.eof(); ds.next())
            rows << AddMemberRow{ds.fieldByName(QStringLiteral("NAME")).asString(),
                                 ds.fieldByName(QStringLiteral("MEMBERID")).asString(),
                                 ds.fieldByName(QStringLiteral("GROUP")).asInteger(),
                                 ds.fieldByName(QStringLiteral("ADDRESS")).asInteger(),
                                 ds.fieldByName(QStringLiteral("VERSION")).asString()};
        ds.first(); // the list goes to the first row; a mark on another row is kept
        // With no mark taken, the cursor stays on the first row.
        if (mark)
            ds.gotoBookmark(mark);
        return rows;
    }
    // Opens, counts with the filter off, then closes, so the table ends up closed whatever its
    // state before the call.
    [[nodiscard]] int MTCommButRows() override {
        TOpenDataSets::MTCommButOpen();
        const int rows = countUnfiltered(m_dm.cdsMTCommBut());
        TOpenDataSets::MTCommButClose();
        return rows;
    }
    [[nodiscard]] int MTSpeedButRows() override {
        TOpenDataSets::MTSpeedButOpen();
        const int rows = countUnfiltered(m_dm.cdsMTSpeedBut());
        TOpenDataSets::MTSpeedButClose();
        return rows;
    }
    // Unlike the two counts above, the table is not closed here, so it stays open with its filter
    // off.
    [[nodiscard]] int NuvoPlayersRows() override {
        TOpenDataSets::NuvoPlayersOpen();
        return countUnfiltered(m_dm.cdsNuvoPlayers());
    }
    void ReloadMemberState() override {
        if (m_ds)
            ::ReloadMemberState(*m_ds);
    }
    // A closed table gives an empty result. Otherwise the answer is the MEMBERID of the row the
    // cursor stands on after locate, which is not a found flag.
    [[nodiscard]] QString LocateMember(const QString& memberId) override {
        ClientDataSet& members = m_dm.cdsMembers();
        if (!members.isActive())
            return {};
        members.locate(QStringLiteral("MemberId"), memberId);
        return members.fieldByName(QStringLiteral("MEMBERID")).asString();
    }
    // The handler becomes the data module's ShowMessage; an empty function clears it, as the
    // destructor does.
    void SetReconcileHandler(std::function<void(const QString&)> handler) override {
        m_dm.ShowMessage = std::move(handler);
    }

private:
    // A side effect stays behind: the table's filter is off afterwards. A closed table counts 0.
    static int countUnfiltered(ClientDataSet& ds) {
        if (!ds.isActive())
            return 0;
        ds.setFiltered(false);
        return ds.recordCount();
    }

    TDataModuleQMZ& m_dm;
    TdmDSConnection* m_ds;
};

class BusLink final : public IBusLink {
public:
    explicit BusLink(TdmBusConnection& bus)
        : m_bus(bus) {}
    void SetHandlers(const BusHandlers& h) override {
        m_bus.TranslateData = h.TranslateData;
        m_bus.ConnectEvent = h.ConnectEvent;
        m_bus.DisconnectEvent = h.DisconnectEvent;
        m_bus.EraseBusMonitor = h.EraseBusMonitor;
    }
    // The scope check comes first. Example: port 70000 or -1 is passed on as 0, while 8080 stays
    // 8080.
    void SetConnection(const QString& host, int port, bool openingSequence) override {
        CheckScope(host);
        // A port outside 1..65535 cannot be reached; the link then simply stays down.
        m_bus.SetConnection(host, quint16(port > 0 && port <= 65535 ? port : 0), openingSequence);
    }
    void ResetConnection() override { m_bus.ResetConnection(); }

private:
    TdmBusConnection& m_bus;
};

class ServerFinder final : public IServerFinder {
public:
    explicit ServerFinder(TdmFindServers& finder)
        : m_finder(finder) {}
    // Copies Type and IP from each row. It always gives a list, possibly empty, never nullopt,
    // because this adapter exists only when the discovery module does.
    [[nodiscard]] std::optional<QList<FoundServer>> FoundServers() override {
        QList<FoundServer> out;
        for (const TFindServerRow& row : m_finder.cdsFindServers())
            out << FoundServer{row.Type, row.IP};
        return out;
    }

private:
    TdmFindServers& m_finder;
};

} // namespace

TMainFormWiring::TMainFormWiring(TMainForm& form, const MainFormModules& modules)
    : m_form(form) {
    MainFormServices services;
    if (modules.link) {
        m_link = std::make_unique<ServerLink>(*modules.link);
        services.link = m_link.get();
    }
    if (modules.data) {
        // The link module may be null here; InstallationData accepts that.
        m_data = std::make_unique<InstallationData>(*modules.data, modules.link);
        services.data = m_data.get();
        m_telegrams = std::make_unique<TBusTelegramHandler>(*modules.data);
        // Captures the form by reference, which stays valid because the wiring lives no longer
        // than the window.
        m_telegrams->Hooks.AddMonitorLine = [&form](const QString& line) { form.AddBusMonitorLine(line); };
        // The marks follow the bus only on the page that shows the buttons.
        const auto marker = [&form](TMainForm::Page page, const char* panel) {
            return [&form, page, panel](const QString& memberId, quint32 argb) {
                if (form.ActivePage() != page)
                    return;
                if (TPanel* p = form.Panel(QLatin1String(panel)))
                    p->MarkButtons(memberId, argb);
            };
        };
        m_telegrams->Hooks.MarkButtons = marker(TMainForm::Page::tiButtons, "TframeButtons");
        m_telegrams->Hooks.MarkCommButtons = marker(TMainForm::Page::tiMain, "TframeCommButtons");
        m_telegrams->Hooks.MarkSpeedButtons = marker(TMainForm::Page::tiMain, "TframeSpeedButtons");
        // Captures this; the destructor clears the form's handler before m_telegrams is destroyed,
        // so no call reaches a dead handler.
        form.SetTelegramHandler([this](quint8 lsb, quint8 msb) { m_telegrams->HandleBusTelegram(lsb, msb); });
    }
    if (modules.bus) {
        m_bus = std::make_unique<BusLink>(*modules.bus);
        services.bus = m_bus.get();
        // Kept as a raw pointer so the destructor can clear CurrentMemberRow.
        m_busModule = modules.bus;
        if (TDataModuleQMZ* dm = modules.data) {
            // The panels' requests go to the member on which cdsMembers' cursor stands; the
            // selection list and the module pages put it there.
            m_busModule->CurrentMemberRow = [dm]() -> std::optional<TBusMemberAddress> {
                ClientDataSet& members = dm->cdsMembers();
                // nullopt when cdsMembers is closed or empty, so no member address is built.
                if (!members.isActive() || members.isEmpty())
                    return std::nullopt;
                return TBusMemberAddress{members.fieldByName(QStringLiteral("GROUP")).asInteger(),
                                         members.fieldByName(QStringLiteral("ADDRESS")).asInteger()};
            };
        }
    }
    if (modules.finder) {
        m_finder = std::make_unique<ServerFinder>(*modules.finder);
        services.finder = m_finder.get();
    }
    // Passed through as is: a null tab strip stays null here.
    services.browsers = modules.browsers;
    // Handed over last, once every adapter exists.
    form.SetServices(services);
}

// The modules may outlive the window's wiring: none of them may call back into it afterwards.
TMainFormWiring::~TMainFormWiring() {
    // Empty BusHandlers clear all four bus callbacks.
    if (m_bus)
        m_bus->SetHandlers({});
    if (m_busModule)
        m_busModule->CurrentMemberRow = nullptr;
    if (m_data)
        m_data->SetReconcileHandler({});
    // The form drops its telegram route and its services last, while the adapters still exist.
    m_form.SetTelegramHandler({});
    m_form.SetServices({});
}
