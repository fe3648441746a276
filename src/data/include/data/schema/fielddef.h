#pragma once
// Declarative description of a table: its fields, key, indexes, master/detail link and events.
// One declaration feeds both the panel's datasets and the home server's SQLite tables.

#include <QString>
#include <QStringList>
#include <vector>

enum class FieldType { Integer, String, Float, Boolean, DateTime, Timestamp, Blob };

enum class FieldKind {
    Data,         // stored, fetched and sent
    Calculated,   // panel only: filled when a row is read, never stored or sent
    InternalCalc, // filled like a calculated field but kept with the row
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0; // characters for strings, 0 otherwise
    bool required = false;
    FieldKind kind = FieldKind::Data;
};

struct IndexDef {
    QString name;
    QStringList fields; // in order
    bool descending = false;
    bool caseInsensitive = false;
};

// Which of the shared dataset events a table has bound.
struct EventBinding {
    bool afterInsert = false;       // first field := next temporary key
    bool afterPostOrDelete = false; // write-through to the server
    bool reconcileError = false;    // show the server's message
    bool afterApplyUpdates = false; // count the write
};

struct TableDef {
    QString dataset;  // e.g. "cdsMembers"
    QString provider; // e.g. "dspMembers"; empty when the table has no provider
    QString keyField; // e.g. "MEMBERKEY"; empty when the table has no key
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    QString activeIndex;      // name of the index that orders the table, or empty
    QString master;           // dataset name of the master, or empty
    QStringList masterFields; // master field(s) of the link
    QStringList detailFields; // detail field(s), the first fields of the active index
    bool filterIgnoresCase = false;
    QString calcHandler; // e.g. "cdsCalcFields"; empty when none
    EventBinding events;
};
