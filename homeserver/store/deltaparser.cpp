/*
 * Turns the JSON body of a change packet into a Delta for one table. The root must be an object
 * with an optional integer maxErrors and a "delta" array of entries. Each entry becomes a RowOp:
 * insert takes only "values", delete takes only "key", and modify takes both. Field names are
 * resolved against the table's schema, and each value is converted to its stored form by
 * FieldCodec::FromJson. The first problem anywhere rejects the whole packet, with the reason in
 * `why`.
 */
#include "store/deltaparser.h"

#include "data/schema/schema.h"
#include "store/fieldcodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Returns false at the first bad field, leaving the reason in `why`. Fields of kind InternalCalc
// are skipped without error, fields of kind Calculated are refused, and a repeated field is
// refused. Values are appended in the order the JSON object iterates its keys.
bool ParseValues(const TableDef& table, const QJsonObject& json, RowOp& op, QString* why) {
    QSet<QString> seen;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const FieldDef* f = FindField(table, it.key());
        if (!f) {
            *why = QStringLiteral("unknown field %1 in %2").arg(it.key(), table.provider);
            return false;
        }
        if (f->kind == FieldKind::InternalCalc)
            continue; // kept by the panel with its rows, never stored here
        if (f->kind == FieldKind::Calculated) {
            *why = QStringLiteral("field %1 is calculated by the panel and cannot be written").arg(f->name);
            return false;
        }
        // Repeats are checked on the schema field name, not on the JSON key as written.
        if (seen.contains(f->name)) {
            *why = QStringLiteral("field %1 given twice").arg(f->name);
            return false;
        }
        seen.insert(f->name);
        // A JSON null is accepted here and becomes a null QVariant.
        const auto value = FieldCodec::FromJson(*f, it.value(), why);
        if (!value)
            return false;
        op.values.emplace_back(f, *value);
    }
    return true;
}

// Sets op.key only from a non-null key value. A missing or null key, an empty object, or a null
// value inside the object all leave op.key as nullopt without an error. The only property the key
// object may have is the table's keyField, matched without regard to case. A table with no
// keyField refuses any key property at all.
bool ParseKey(const TableDef& table, const QJsonValue& json, RowOp& op, QString* why) {
    if (json.isUndefined() || json.isNull())
        return true; // reported as a refused row: the row cannot be located
    if (!json.isObject()) {
        *why = QStringLiteral("key must be an object");
        return false;
    }
    const QJsonObject key = json.toObject();
    for (auto it = key.begin(); it != key.end(); ++it) {
        if (table.keyField.isEmpty() || it.key().compare(table.keyField, Qt::CaseInsensitive) != 0) {
            *why = QStringLiteral("rows of %1 are located by %2 alone, not by %3")
                       .arg(table.provider,
                            table.keyField.isEmpty() ? QStringLiteral("(no key)") : table.keyField, it.key());
            return false;
        }
        // The field is looked up by keyField, so this relies on the table's key field being one of
        // its own fields.
        const auto value = FieldCodec::FromJson(*FindField(table, table.keyField), it.value(), why);
        if (!value)
            return false;
        if (!value->isNull())
            op.key = *value;
    }
    return true;
}

} // namespace

std::optional<Delta> ParseDelta(const TableDef& table, const QByteArray& body, QString* why) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = QStringLiteral("malformed JSON at offset %1: %2").arg(error.offset).arg(error.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *why = QStringLiteral("the change packet must be a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    Delta delta;
    const QJsonValue maxErrors = root.value(QLatin1String("maxErrors"));
    if (!maxErrors.isUndefined()) {
        // With the fallback of -2, a non-number fails both the isDouble test and the d < -1 test.
        // For example, 3 and -1 are accepted, while 2.5, -2 and "3" are refused.
        const double d = maxErrors.toDouble(-2);
        if (!maxErrors.isDouble() || d != int(d) || d < -1) {
            *why = QStringLiteral("maxErrors must be an integer of -1 or more");
            return std::nullopt;
        }
        delta.maxErrors = int(d);
    }
    const QJsonValue rows = root.value(QLatin1String("delta"));
    if (!rows.isArray()) {
        *why = QStringLiteral("delta must be an array");
        return std::nullopt;
    }
    for (const QJsonValue& row : rows.toArray()) {
        if (!row.isObject()) {
            *why = QStringLiteral("every delta entry must be an object");
            return std::nullopt;
        }
        const QJsonObject o = row.toObject();
        RowOp op;
        const QString kind = o.value(QLatin1String("op")).toString();
        if (kind == QLatin1String("insert"))
            op.kind = RowOp::Kind::Insert;
        else if (kind == QLatin1String("modify"))
            op.kind = RowOp::Kind::Modify;
        else if (kind == QLatin1String("delete"))
            op.kind = RowOp::Kind::Delete;
        else {
            *why = QStringLiteral("op must be insert, modify or delete, not '%1'").arg(kind);
            return std::nullopt;
        }
        const QJsonValue values = o.value(QLatin1String("values"));
        // For a delete, "values" is ignored entirely, even if it is not an object.
        if (op.kind != RowOp::Kind::Delete) {
            if (!values.isUndefined() && !values.isObject()) {
                *why = QStringLiteral("values must be an object");
                return std::nullopt;
            }
            // A missing "values" converts to an empty object, so an insert or modify without
            // values gets an empty value list.
            if (!ParseValues(table, values.toObject(), op, why))
                return std::nullopt;
        }
        // Inserts never read a "key", even when one is present.
        if (op.kind != RowOp::Kind::Insert && !ParseKey(table, o.value(QLatin1String("key")), op, why))
            return std::nullopt;
        delta.ops.push_back(std::move(op));
    }
    return delta;
}
