#pragma once
// Values of one field between the link's JSON and the SQLite column: type checks on the way in,
// JSON text on the way out (written by hand, it is the hot path of a fetch).

#include "data/schema/fielddef.h"

#include <QByteArray>
#include <QJsonValue>
#include <QVariant>
#include <optional>

namespace FieldCodec {

// "integer", "string", "float", "boolean", "datetime", "timestamp" or "blob".
[[nodiscard]] QString TypeName(FieldType type);

// The value to store for `json`, or nullopt with the reason when the JSON value does not fit the field's
// type. JSON null gives a null value.
[[nodiscard]] std::optional<QVariant> FromJson(const FieldDef& field, const QJsonValue& json, QString* why);

// Appends the JSON text of a stored value (null for an empty one).
void AppendJson(QByteArray& out, const FieldDef& field, const QVariant& stored);

// Appends `text` as a JSON string literal.
void AppendJsonString(QByteArray& out, const QString& text);
// The same for UTF-8 bytes as the database hands them out.
void AppendJsonUtf8(QByteArray& out, const char* utf8, qsizetype size);

} // namespace FieldCodec
