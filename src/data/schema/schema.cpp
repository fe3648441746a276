/*
 * Builds the table schema once, on first use, from the four SchemaBuild groups, and binds the
 * shared event flags to each provider table. It serves case-insensitive lookups by dataset name
 * and by provider. The lookup hashes are built lazily over the same static vector, so the pointers
 * they hold stay valid for the program's lifetime. It also lists the cursor copies, each pairing a
 * secondary data set with the table it clones.
 */
#include "data/schema/schema.h"

#include "data/schema/schemabuild.h"

#include <QHash>

namespace {

// Tests case-insensitively whether the table's dataset name is one of the given names.
bool In(const TableDef& t, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (t.dataset.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The shared dataset events: bound to every provider table but for these exceptions.
void BindEvents(TableDef& t) {
    // Tables without a provider keep whatever event flags they were built with.
    if (t.provider.isEmpty())
        return;
    // Rows of the touch tables below the export and of the location tables below a building get
    // no temporary key from the panel.
    t.events.afterInsert = !In(t, {"cdsVersie", "cdsFloor", "cdsRoom", "cdsFuseBox", "cdsMTNav", "cdsMTBut",
                                   "cdsMTAct", "cdsMTSpeedBut", "cdsMTSpeedAct", "cdsMTCommBut",
                                   "cdsMTCommAct", "cdsMTReact", "cdsMTAddMembers"});
    t.events.afterPostOrDelete = !In(t, {"cdsVersie"});
    t.events.reconcileError = !In(t, {"cdsMTExport", "cdsVersie"});
    t.events.afterApplyUpdates = !In(t, {"cdsCClients"});
}

std::vector<TableDef> Build() {
    std::vector<TableDef> out;
    SchemaBuild::AddMemberTables(out);
    SchemaBuild::AddTouchTables(out);
    SchemaBuild::AddActionTables(out);
    SchemaBuild::AddInstallationTables(out);
    for (TableDef& t : out)
        BindEvents(t);
    return out;
}

// Empty keys are skipped and keys are lowercased. On a duplicate key the later table replaces the
// earlier one, because QHash::insert overwrites.
template <typename KeyOf> QHash<QString, const TableDef*> IndexBy(KeyOf keyOf) {
    QHash<QString, const TableDef*> map;
    for (const TableDef& t : Schema()) {
        const QString k = keyOf(t);
        if (!k.isEmpty())
            map.insert(k.toLower(), &t);
    }
    return map;
}

} // namespace

const std::vector<TableDef>& Schema() {
    static const std::vector<TableDef> tables = Build();
    return tables;
}

const TableDef* FindTable(const QString& dataset) {
    // The index is built on the first call, from the already built Schema(). An unknown name gives
    // nullptr.
    static const auto byName = IndexBy([](const TableDef& t) { return t.dataset; });
    return byName.value(dataset.toLower(), nullptr);
}

const TableDef* FindTableByProvider(const QString& provider) {
    static const auto byProvider = IndexBy([](const TableDef& t) { return t.provider; });
    return byProvider.value(provider.toLower(), nullptr);
}

// A linear, case-insensitive scan in which the first match wins. It gives nullptr when no field
// matches.
const FieldDef* FindField(const TableDef& table, const QString& name) {
    for (const FieldDef& f : table.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Four copies come from cdsMembers and one from cdsMTBut.
const std::vector<CursorCopyDef>& CursorCopies() {
    static const std::vector<CursorCopyDef> copies = {
        {"cdsInsertData", "cdsMembers"}, {"cdsGetMemberData", "cdsMembers"}, {"cdsMTLookup1", "cdsMembers"},
        {"cdsIncoming", "cdsMembers"},   {"cdsMTButFont", "cdsMTBut"},
    };
    return copies;
}
