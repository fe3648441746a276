/*
 * Converts field values between JSON and the form the store keeps them in, guided by each
 * FieldDef's type. FromJson checks an incoming JSON value and normalises it: integers and booleans
 * become qint64, dates become one local-time text format, and blobs are decoded from base64.
 * AppendJson does the reverse, writing a stored value straight into a JSON byte buffer, and uses
 * AppendJsonUtf8 for the string escaping. A null value passes through both directions as null.
 */
#include "store/fieldcodec.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace FieldCodec {

namespace {

// The one text format that both DateTime and Timestamp values are stored in.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

} // namespace

QString TypeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::DateTime:
        return QStringLiteral("datetime");
    case FieldType::Timestamp:
        return QStringLiteral("timestamp");
    case FieldType::Blob:
        return QStringLiteral("blob");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return QString();
}

std::optional<QVariant> FromJson(const FieldDef& field, const QJsonValue& json, QString* why) {
    // Null is accepted for every field type before any type check is made.
    if (json.isNull())
        return QVariant();
    const auto wrong = [&]() -> std::optional<QVariant> {
        *why = QStringLiteral("field %1 expects %2").arg(field.name, TypeName(field.type));
        return std::nullopt;
    };
    switch (field.type) {
    case FieldType::Integer: {
        if (!json.isDouble())
            return wrong();
        const double d = json.toDouble();
        // The value must be whole and fit in a 32-bit signed range even though it is stored as
        // qint64. For example, 2.0 is accepted, 2.5 is refused, and 3000000000 is refused.
        if (std::floor(d) != d || d < std::numeric_limits<qint32>::min() ||
            d > std::numeric_limits<qint32>::max())
            return wrong();
        return QVariant(qint64(d));
    }
    case FieldType::Float: {
        if (!json.isDouble() || !std::isfinite(json.toDouble()))
            return wrong();
        return QVariant(json.toDouble());
    }
    case FieldType::Boolean:
        if (!json.isBool())
            return wrong();
        // Booleans are stored as the integers 1 and 0; AppendJson turns any non-zero value back
        // into true.
        return QVariant(qint64(json.toBool() ? 1 : 0));
    case FieldType::String:
        if (!json.isString())
            return wrong();
        return QVariant(json.toString());
    case FieldType::DateTime:
    case FieldType::Timestamp: {
        if (!json.isString())
            return wrong();
        QDateTime t = QDateTime::fromString(json.toString(), Qt::ISODateWithMs);
        if (!t.isValid())
            return wrong();
        // A time given with Z or an offset is converted to local time; a time with neither is
        // already local and is kept as it is.
        if (t.timeSpec() != Qt::LocalTime)
            t = t.toLocalTime();
        return QVariant(t.toString(kDateTimeFormat));
    }
    case FieldType::Blob: {
        if (!json.isString())
            return wrong();
        // Decoding is strict, so any character outside base64 makes it fail. A character that
        // toLatin1 cannot represent comes out as '?', which fails too.
        const auto decoded = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return wrong();
        return QVariant(decoded.decoded);
    }
    }
    return wrong();
}

void AppendJsonUtf8(QByteArray& out, const char* utf8, qsizetype size) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    qsizetype plain = 0; // start of the run of bytes that need no escape
    for (qsizetype i = 0; i < size; ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        // Bytes of 0x20 and above, other than the quote and the backslash, are copied in runs.
        // This includes every byte of a multi-byte UTF-8 sequence, since those are all 0x80 or
        // above, so such sequences pass through unchanged.
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(utf8 + plain, i - plain);
        if (u < 0x20) {
            out.append("\\u00");
            out.append(hex[u >> 4]);
            out.append(hex[u & 15]);
        } else {
            out.append('\\');
            out.append(char(u));
        }
        plain = i + 1;
    }
    // This flushes the trailing run after the last escaped byte, or the whole input when nothing
    // needed escaping.
    out.append(utf8 + plain, size - plain);
    out.append('"');
}

void AppendJsonString(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    AppendJsonUtf8(out, utf8.constData(), utf8.size());
}

void AppendJson(QByteArray& out, const FieldDef& field, const QVariant& stored) {
    if (stored.isNull()) {
        out.append("null");
        return;
    }
    switch (field.type) {
    case FieldType::Integer:
        out.append(QByteArray::number(stored.toLongLong()));
        return;
    case FieldType::Boolean:
        out.append(stored.toLongLong() != 0 ? "true" : "false");
        return;
    case FieldType::Float: {
        const double d = stored.toDouble();
        // JSON has no NaN or infinity, so those become null. Seventeen significant digits are
        // enough to read back the exact same double.
        out.append(std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArray("null"));
        return;
    }
    case FieldType::Blob:
        out.append('"');
        // Base64 output uses only letters, digits, '+', '/' and '=', so it needs no escaping
        // inside the quotes.
        out.append(stored.toByteArray().toBase64());
        out.append('"');
        return;
    case FieldType::String:
    case FieldType::DateTime:
    case FieldType::Timestamp:
        AppendJsonString(out, stored.toString());
        return;
    }
}

} // namespace FieldCodec
