/*
 * Opens, saves and closes the module's client data sets by short name, where a name such as
 * "Passwd" maps to the data set "cdsPasswd". Each open, save or close runs inside a guard that
 * logs any std::exception with the data set's file name and swallows it, so one failing table does
 * not stop a batch. The member table has its own open and save paths, which rebuild the cursor
 * copies of cdsMembers afterwards. SaveAllXML saves and closes a fixed list of tables, then the
 * touch tables, and ends with the member table.
 */
#include "data/persistence/TOpenDataSets.h"

#include "core/TdmTheLocations.h"
#include "core/errors.h"
#include "core/log.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/HomeServerLink.h"

namespace {

// Throws for an unknown name or a missing module. This happens before any guard, so the error
// reaches the caller.
ClientDataSet& table(const QString& shortName) {
    auto* dm = TDataModuleQMZ::instance();
    ClientDataSet* ds = dm ? dm->dataSet(QStringLiteral("cds") + shortName) : nullptr;
    if (!ds)
        throw EDatabaseError(QStringLiteral("Onbekende tabel cds%1").arg(shortName));
    return *ds;
}

bool linkConnected() {
    auto* link = HomeServerLink::instance();
    return link && link->LinkConnected();
}

// Other failures (a bad table name) are programming errors and pass on.
template <typename Fn> void guarded(const char* prefix, ClientDataSet& ds, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::SendException(QLatin1String(prefix) + ds.fileName() + QLatin1Char('\r'), e);
    }
}

// The filter is switched off before opening so the reopened set is unfiltered. Change logging is
// switched on after the open so later edits are kept for applyUpdates, and -1 packet records
// fetches all rows.
void reopen(ClientDataSet& ds) {
    ds.close();
    ds.setFiltered(false);
    ds.open();
    ds.setLogChanges(true);
    ds.setPacketRecords(-1);
}

void saveAndClose(const QString& shortName) {
    ClientDataSet& ds = table(shortName);
    TOpenDataSets::SaveADataSet(ds);
    TOpenDataSets::CloseADataSet(ds);
}

} // namespace

void TOpenDataSets::OpenADataSet(ClientDataSet& TheDataSet) {
    guarded("TOpenDataSets, opening ", TheDataSet, [&] { reopen(TheDataSet); });
}

void TOpenDataSets::SaveADataSet(ClientDataSet& TheDataSet) {
    // Changes are applied only when some are pending, allowing 0 errors and ignoring the result.
    // The set is then closed and reopened either way.
    guarded("TOpenDataSets, saving ", TheDataSet, [&] {
        if (TheDataSet.isActive() && TheDataSet.changeCount() > 0)
            (void)TheDataSet.applyUpdates(0);
        TheDataSet.close();
        TheDataSet.open();
    });
}

void TOpenDataSets::CloseADataSet(ClientDataSet& TheDataSet) {
    guarded("TOpenDataSets, closing ", TheDataSet, [&] {
        if (TheDataSet.isActive())
            TheDataSet.close();
    });
}

// Only "Members" is matched case-insensitively here. Any other name goes through table() as "cds"
// plus the name.
void TOpenDataSets::Open(const QString& t) {
    if (t.compare(QLatin1String("Members"), Qt::CaseInsensitive) == 0)
        return MembersOpen();
    OpenADataSet(table(t));
}

void TOpenDataSets::Save(const QString& t) {
    if (t.compare(QLatin1String("Members"), Qt::CaseInsensitive) == 0)
        return MembersSave();
    SaveADataSet(table(t));
}

// Has no Members case, so closing the member table by name does not touch its cursor copies.
void TOpenDataSets::Close(const QString& t) {
    CloseADataSet(table(t));
}

// The copies are made whether the open worked or not: after a failed open that raises, so the
// caller's load fails as a whole instead of going on with copies of the previous fetch.
void TOpenDataSets::MembersOpen() {
    OpenADataSet(table(QStringLiteral("Members")));
    TDataModuleQMZ::instance()->MakeCursorCopies(QStringLiteral("cdsMembers"));
}

// The copies are rebuilt only if the save left the table open. A failed reopen inside SaveADataSet
// was logged and leaves it closed.
void TOpenDataSets::MembersSave() {
    ClientDataSet& members = table(QStringLiteral("Members"));
    SaveADataSet(members);
    if (members.isActive())
        TDataModuleQMZ::instance()->MakeCursorCopies(QStringLiteral("cdsMembers"));
}

// Each table is saved and then closed in turn. An unknown name throws and stops the loop.
void TOpenDataSets::SaveAll_MT_XML() {
    for (const char* t : {"MTExport", "MTNav", "MTBut", "MTAct", "MTReact", "MTAddMembers", "MTSpeedBut",
                          "MTSpeedAct", "MTCommBut", "MTCommAct"})
        saveAndClose(QLatin1String(t));
}

// Nothing is saved when there is neither a project directory nor a link connection.
void TOpenDataSets::SaveAllXML() {
    const bool connected = linkConnected();
    if (connected)
        Log::Send(QStringLiteral("Sql Connected"));
    auto* locations = TdmTheLocations::instance();
    const QString projDir = locations ? locations->ProjDir : QString();
    if (projDir.isEmpty() && !connected)
        return;
    for (const char* t :
         {"Passwd", "ToSync",  "ProjS",      "Versie",   "DBVersion",   "Building",      "Floor",
          "Room",   "FuseBox", "Navigation", "CClients", "QXA",         "LUX1C",         "PQE",
          "MVQ",    "VQZ",     "RTC",        "FXJ",      "KQL",         "KQH",           "GZQ",
          "GZU",    "DMX",     "AXQ",        "CQR",      "CQP",         "CQPX",          "QXD",
          "AQV05",  "ZUJ",     "CQ8",        "EXTMSG",   "PJX",         "InOld",         "OldLogic",
          "OldRC5", "OldDim",  "WOLAct",     "KQLDiff",  "NuvoPlayers", "NuvoFavorites", "UPNP"})
        saveAndClose(QLatin1String(t));
    SaveAll_MT_XML();
    // MembersSave reopens the member table to refresh its copies, so the table is closed again
    // here.
    MembersSave();
    CloseADataSet(table(QStringLiteral("Members")));
}
