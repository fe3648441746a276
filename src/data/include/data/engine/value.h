#pragma once
// One field value of a row, typed by the field it belongs to, with the conversions and the
// ordering that indexes, locates, filters and packets share.

#include "data/schema/fielddef.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

// monostate = null (an empty field). Integer fields hold qint64 (range-checked to 32 bits on
// entry), date-time and timestamp fields QDateTime, blobs QByteArray.
using Value = std::variant<std::monostate, qint64, double, bool, QString, QDateTime, QByteArray>;

namespace Values {

[[nodiscard]] inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Orders two values of a field of type `type`: null first, strings by UTF-16 code unit (or
// ignoring case). An empty text and a null text are the same value.
[[nodiscard]] int compare(FieldType type, const Value& a, const Value& b, bool caseInsensitive = false);

// A value for a field of `type` from any Qt value; throws EDatabaseError when it does not convert.
// Empty texts become null; integers outside 32 bits are refused.
[[nodiscard]] Value fromVariant(FieldType type, const QVariant& v, const QString& fieldName = {});
[[nodiscard]] Value fromText(FieldType type, const QString& text, const QString& fieldName = {});
[[nodiscard]] QVariant toVariant(const Value& v);

// The text a user reads: integers and floats in plain decimal, booleans "True"/"False",
// date-times "yyyy-MM-dd hh:mm:ss", blobs as their bytes in Latin-1.
[[nodiscard]] QString toText(const Value& v);
[[nodiscard]] qint64 toInteger(const Value& v, const QString& fieldName = {});
[[nodiscard]] double toFloat(const Value& v, const QString& fieldName = {});
[[nodiscard]] bool toBoolean(const Value& v, const QString& fieldName = {});
[[nodiscard]] QDateTime toDateTime(const Value& v, const QString& fieldName = {});

// Date-times in ISO 8601 local time, without a zone ("2024-03-01T08:30:00").
[[nodiscard]] QDateTime parseIsoDateTime(const QString& text);
[[nodiscard]] QString isoDateTime(const QDateTime& dt);

[[nodiscard]] const char* typeName(FieldType type);

} // namespace Values
