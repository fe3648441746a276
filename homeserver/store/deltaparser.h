#pragma once
// Reads and checks a change packet: ops, field names and value types. Internal to the store.

#include "data/schema/fielddef.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

struct RowOp {
    enum class Kind { Insert, Modify, Delete };
    Kind kind = Kind::Insert;
    std::optional<QVariant> key; // nullopt: no key given (or null)
    std::vector<std::pair<const FieldDef*, QVariant>> values;
};

struct Delta {
    int maxErrors = 0;
    std::vector<RowOp> ops;
};

// The packet, or nullopt with the reason in `why`.
[[nodiscard]] std::optional<Delta> ParseDelta(const TableDef& table, const QByteArray& body, QString* why);
