#pragma once
// The declaration of every table of the installation: one list that both the panel's datasets
// and the home server's provider tables are built from.

#include "data/schema/fielddef.h"

#include <QString>
#include <vector>

// Every table of the data module (provider tables and the member-state table), in a fixed order.
[[nodiscard]] const std::vector<TableDef>& Schema();

// The table declared under `dataset` ("cdsMembers", "CDSMEMBERS", ...), or nullptr.
[[nodiscard]] const TableDef* FindTable(const QString& dataset);

// The table fed by `provider` ("dspMembers", case-insensitive), or nullptr.
[[nodiscard]] const TableDef* FindTableByProvider(const QString& provider);

// The field of `table` named `name` regardless of case ("Afct" finds "AFct"), or nullptr.
[[nodiscard]] const FieldDef* FindField(const TableDef& table, const QString& name);

// Cursor copies are not tables: they share the rows of `source` with a cursor of their own.
struct CursorCopyDef {
    QString dataset;
    QString source;
};
[[nodiscard]] const std::vector<CursorCopyDef>& CursorCopies();
