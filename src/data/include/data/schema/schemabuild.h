#pragma once
// Small builders that let the table declarations read like the tables themselves.
// Internal to the schema folder.

#include "data/schema/fielddef.h"
#include "protocol/linkprotocol.h"

#include <initializer_list>
#include <vector>

namespace SchemaBuild {

using Fields = std::vector<FieldDef>;

inline FieldDef Int(const char* name) {
    return {name, FieldType::Integer, 0, false, FieldKind::Data};
}
inline FieldDef Str(const char* name, int size = 20) {
    return {name, FieldType::String, size, false, FieldKind::Data};
}
inline FieldDef Float(const char* name) {
    return {name, FieldType::Float, 0, false, FieldKind::Data};
}
inline FieldDef Bool(const char* name) {
    return {name, FieldType::Boolean, 0, false, FieldKind::Data};
}
inline FieldDef DateTime(const char* name) {
    return {name, FieldType::DateTime, 0, false, FieldKind::Data};
}
inline FieldDef Stamp(const char* name) {
    return {name, FieldType::Timestamp, 0, false, FieldKind::Data};
}
inline FieldDef Blob(const char* name) {
    return {name, FieldType::Blob, 0, false, FieldKind::Data};
}

inline FieldDef Required(FieldDef f) {
    f.required = true;
    return f;
}
inline FieldDef Key(const char* name) {
    return Required(Int(name));
}
inline FieldDef Calc(FieldDef f) {
    f.kind = FieldKind::Calculated;
    return f;
}
inline FieldDef InternalCalc(FieldDef f) {
    f.kind = FieldKind::InternalCalc;
    return f;
}

// Several fields of one kind: Ints({"TOP", "LEFT"}).
inline Fields Ints(std::initializer_list<const char*> names) {
    Fields out;
    for (const char* n : names)
        out.push_back(Int(n));
    return out;
}
inline Fields Strs(std::initializer_list<const char*> names, int size = 20) {
    Fields out;
    for (const char* n : names)
        out.push_back(Str(n, size));
    return out;
}

// PREFIX<from> ... PREFIX<to> shaped like `proto` (MODINFO1 ... MODINFO20).
inline Fields Numbered(const char* prefix, int from, int to, FieldDef proto) {
    Fields out;
    for (int i = from; i <= to; ++i) {
        proto.name = QString::fromLatin1(prefix) + QString::number(i);
        out.push_back(proto);
    }
    return out;
}

// Concatenates field groups in order.
inline Fields Cat(std::initializer_list<Fields> parts) {
    Fields out;
    for (const Fields& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline IndexDef Index(const char* name, const char* fields, bool descending = false,
                      bool caseInsensitive = false) {
    return {name, QString::fromLatin1(fields).split(';'), descending, caseInsensitive};
}

// A provider table "cds<Short>" fed by "dsp<Short>" whose first field is its key.
inline TableDef Provider(const QString& shortName, Fields fields) {
    TableDef t;
    t.dataset = "cds" + shortName;
    t.provider = LinkProtocol::ProviderName(shortName);
    t.keyField = fields.front().name;
    t.fields = std::move(fields);
    return t;
}

// Orders `t` by a single index named "<dataset>Index1".
inline void OrderBy(TableDef& t, const char* fields, bool caseInsensitive = false) {
    const QString name = t.dataset + "Index1";
    t.indexes.push_back(Index("", fields, false, caseInsensitive));
    t.indexes.back().name = name;
    t.activeIndex = name;
}

// Makes `t` a detail of `master`: the detail fields are the leading fields of its active index.
inline void DetailOf(TableDef& t, const char* master, const char* masterFields, const char* detailFields) {
    t.master = master;
    t.masterFields = QString::fromLatin1(masterFields).split(';');
    t.detailFields = QString::fromLatin1(detailFields).split(';');
}

// Declarations per group of tables, joined by Schema().
void AddMemberTables(std::vector<TableDef>& out);
void AddTouchTables(std::vector<TableDef>& out);
void AddActionTables(std::vector<TableDef>& out);
void AddInstallationTables(std::vector<TableDef>& out);

} // namespace SchemaBuild
