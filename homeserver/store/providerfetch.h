#pragma once
// Fetch of a provider table: every row, in key order, as the link's JSON data packet.

#include "data/schema/fielddef.h"

#include <QByteArray>
#include <vector>

class SqlStore;

namespace ProviderFetch {

// The fields a provider sends and takes: the table's data fields, in declared order.
[[nodiscard]] std::vector<const FieldDef*> DataFields(const TableDef& table);

struct Result {
    QByteArray json;
    int rows = 0;
};

// {"fields":[...],"rows":[[...],...]}; throws EStoreError when the table cannot be read.
[[nodiscard]] Result Fetch(SqlStore& store, const TableDef& table);

} // namespace ProviderFetch
