// The provider packet in JSON, and the JSON form of single values shared with the apply delta.

#include "core/errors.h"
#include "data/engine/datapacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <cmath>

namespace DataPackets {

namespace {

// Every packet-level failure in this file goes through here, so the messages share one prefix.
// Value errors from fromJson are caught in readJson and re-raised through it with their row
// number.
[[noreturn]] void bad(const QString& what) {
    throw EDatabaseError(QStringLiteral("JSON data packet: %1").arg(what));
}

// Matching ignores case, so "Integer" and "INTEGER" both give FieldType::Integer. out is left
// untouched when false is returned. Every name Values::typeName writes is in this table, so types
// written by writeJson read back.
bool typeFromName(const QString& name, FieldType& out) {
    static const std::pair<const char*, FieldType> names[] = {
        {"integer", FieldType::Integer},   {"string", FieldType::String},
        {"float", FieldType::Float},       {"boolean", FieldType::Boolean},
        {"datetime", FieldType::DateTime}, {"timestamp", FieldType::Timestamp},
        {"blob", FieldType::Blob},
    };
    for (const auto& [n, t] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            out = t;
            return true;
        }
    return false;
}

// Builds the "found ..." part of a type error. Text is cut to its first 40 characters so a long
// value cannot swamp the message.
QString describe(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return QStringLiteral("text \"%1\"").arg(v.toString().left(40));
    case QJsonValue::Double:
        return QStringLiteral("number %1").arg(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

} // namespace

const char* jsonTypeName(FieldType type) {
    return Values::typeName(type);
}

// Integers go out as JSON doubles; fromJson takes them back only if they are whole and within the
// 32-bit range. Date-times go out as local ISO text, blobs as base64, and null as JSON null.
QJsonValue toJson(const Value& v) {
    if (const auto* i = std::get_if<qint64>(&v))
        return double(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return Values::isoDateTime(*dt);
    if (const auto* bytes = std::get_if<QByteArray>(&v))
        return QString::fromLatin1(bytes->toBase64());
    return QJsonValue::Null;
}

Value fromJson(FieldType type, const QJsonValue& v, const QString& fieldName) {
    // A missing or null entry becomes a null value for every field type. The required flag is not
    // checked here.
    if (v.isNull() || v.isUndefined())
        return {};
    const auto wrong = [&](const char* expected) {
        throw EDatabaseError(QStringLiteral("field '%1' expects %2, found %3")
                                 .arg(fieldName, QLatin1String(expected), describe(v)));
    };
    switch (type) {
    case FieldType::Integer: {
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
            wrong("a 32-bit integer");
        return qint64(d);
    }
    case FieldType::Float:
        if (!v.isDouble())
            wrong("a number");
        return v.toDouble();
    case FieldType::Boolean:
        if (!v.isBool())
            wrong("true or false");
        return v.toBool();
    case FieldType::String:
        if (!v.isString())
            wrong("a text");
        // Empty text is stored as null, the same as a missing value.
        return v.toString().isEmpty() ? Value{} : Value{v.toString()};
    case FieldType::DateTime:
    case FieldType::Timestamp: {
        // Only text is parsed. A number here leaves dt invalid and is reported as the wrong type.
        const QDateTime dt = v.isString() ? Values::parseIsoDateTime(v.toString()) : QDateTime();
        if (!dt.isValid())
            wrong("an ISO 8601 date-time");
        return dt;
    }
    case FieldType::Blob: {
        if (!v.isString())
            wrong("base64 text");
        const auto r =
            QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            wrong("base64 text");
        return r.decoded.isEmpty() ? Value{} : Value{r.decoded};
    }
    }
    return {};
}

DataPacket readJson(const QByteArray& bytes) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // The offset lets the caller find the bad byte in the raw packet.
    if (err.error != QJsonParseError::NoError)
        bad(QStringLiteral("%1 at offset %2").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject())
        bad(QStringLiteral("the packet is not a JSON object"));
    const QJsonObject root = doc.object();
    if (!root.value(QLatin1String("fields")).isArray())
        bad(QStringLiteral("\"fields\" is missing or not an array"));
    if (!root.value(QLatin1String("rows")).isArray())
        bad(QStringLiteral("\"rows\" is missing or not an array"));

    DataPacket p;
    QSet<QString> seen;
    // Field names must be non-empty and unique regardless of case, so "ID" after "id" is refused.
    // The position in the "no name" message is the number of fields already accepted plus one.
    for (const QJsonValue& fv : root.value(QLatin1String("fields")).toArray()) {
        const QJsonObject f = fv.toObject();
        FieldDef d;
        d.name = f.value(QLatin1String("name")).toString();
        // toObject gives an empty object for a non-object entry, so its name is empty too. Both
        // cases end in the same error.
        if (!fv.isObject() || d.name.isEmpty())
            bad(QStringLiteral("field %1 has no name").arg(p.fields.size() + 1));
        if (seen.contains(d.name.toLower()))
            bad(QStringLiteral("field '%1' is declared twice").arg(d.name));
        seen.insert(d.name.toLower());
        const QString type = f.value(QLatin1String("type")).toString();
        if (!typeFromName(type, d.type))
            bad(QStringLiteral("field '%1' has unknown type \"%2\"").arg(d.name, type));
        // size and required are optional and default to 0 and false.
        d.size = f.value(QLatin1String("size")).toInt(0);
        d.required = f.value(QLatin1String("required")).toBool(false);
        p.fields.push_back(d);
    }

    const QJsonArray rows = root.value(QLatin1String("rows")).toArray();
    p.rows.reserve(size_t(rows.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonValue rv = rows.at(r);
        if (!rv.isArray())
            bad(QStringLiteral("row %1 is not an array").arg(r + 1));
        const QJsonArray a = rv.toArray();
        // Each row is a positional array with exactly one value per declared field, in field
        // order.
        if (a.size() != qsizetype(p.fields.size()))
            bad(QStringLiteral("row %1 has %2 values for %3 fields")
                    .arg(r + 1)
                    .arg(a.size())
                    .arg(p.fields.size()));
        std::vector<Value> values(p.fields.size());
        for (size_t i = 0; i < p.fields.size(); ++i) {
            // A value error is re-raised with its 1-based row number in front of the field
            // message.
            try {
                values[i] = fromJson(p.fields[i].type, a.at(qsizetype(i)), p.fields[i].name);
            } catch (const EDatabaseError& e) {
                bad(QStringLiteral("row %1: %2").arg(r + 1).arg(e.message()));
            }
        }
        p.rows.push_back(std::move(values));
    }
    return p;
}

QByteArray writeJson(const DataPacket& packet) {
    QJsonArray fields;
    for (const FieldDef& f : packet.fields)
        fields.append(QJsonObject{{"name", f.name},
                                  {"type", QLatin1String(jsonTypeName(f.type))},
                                  {"size", f.size},
                                  {"required", f.required}});
    QJsonArray rows;
    for (const auto& row : packet.rows) {
        QJsonArray a;
        for (const Value& v : row)
            a.append(toJson(v));
        rows.append(a);
    }
    // Compact output in the shape readJson expects: an object holding a fields array and a rows
    // array of positional arrays.
    return QJsonDocument(QJsonObject{{"fields", fields}, {"rows", rows}}).toJson(QJsonDocument::Compact);
}

DataPacket read(const QByteArray& bytes) {
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; // UTF-8 byte-order mark
    // Only the first non-blank byte decides the format. '<' hands the rest to readXml and '{' to
    // readJson. A bare JSON array, which starts with '[', is refused.
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '<')
            return readXml(bytes.mid(i)); // blanks before the XML declaration are not XML
        if (c == '{')
            return readJson(bytes.mid(i));
        break;
    }
    // Input that is blank after trimming gets the "empty" message. Anything else that fails the
    // test above, including a byte-order mark with nothing after it, is reported as neither
    // format.
    throw EDatabaseError(bytes.trimmed().isEmpty()
                             ? QStringLiteral("The data packet is empty")
                             : QStringLiteral("The data packet is neither XML nor JSON"));
}

} // namespace DataPackets
