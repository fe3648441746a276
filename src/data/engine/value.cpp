/*
 * Converts, compares and formats the single values of a data set. A Value holds null, or an
 * integer, float, boolean, text, date-time or bytes. Text and QVariant input go through fromText
 * or fromVariant, which check against the field type, turn empty input into null and throw a
 * database error naming the field on bad input. compare orders two values of one field type, and
 * the to* functions read a value back as a given kind, with null reading as zero, false or an
 * invalid date-time. Parsed date-times are kept in local time, and ISO text is the shared text
 * form.
 */
#include "data/engine/value.h"

#include "core/errors.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace Values {

namespace {

// An empty field name gives no suffix, so messages still read well when no field is known.
QString forField(const QString& fieldName) {
    return fieldName.isEmpty() ? QString() : QStringLiteral(" for field '%1'").arg(fieldName);
}

[[noreturn]] void refuse(const QString& text, const char* what, const QString& fieldName) {
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid %2 value%3").arg(text, QLatin1String(what), forField(fieldName)));
}

// Integers are carried as qint64 but held to the 32-bit range, the same limit fromJson applies.
qint64 checkedInt(qint64 v, const QString& fieldName) {
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw EDatabaseError(
            QStringLiteral("%1 is out of the 32-bit integer range%2").arg(v).arg(forField(fieldName)));
    return v;
}

// A null or non-text value reads as an empty view, so in a string column null and empty text
// compare equal.
QStringView textOf(const Value& v) {
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

// Needs only operator<, which QDateTime and bool also provide.
template <typename T> int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The packet format of member state: 20240301T08:30:00000 (milliseconds optional) or a bare date.
QDateTime parsePacketDateTime(const QString& t) {
    // Exactly 8 characters is a bare date at the start of the day. 17 characters is the date, 'T'
    // and HH:mm:ss, and 20 adds three millisecond digits. Lengths of 18, 19 or more than 20 are
    // refused.
    if (t.size() == 8)
        return QDate::fromString(t, QStringLiteral("yyyyMMdd")).startOfDay();
    if (t.size() >= 17 && t.at(8) == QLatin1Char('T')) {
        const QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        QTime tm = QTime::fromString(t.mid(9, 8), QStringLiteral("HH:mm:ss"));
        if (t.size() == 20 && tm.isValid()) {
            bool ok = false;
            // An unparsable millisecond part invalidates the whole time.
            const int ms = t.mid(17, 3).toInt(&ok);
            tm = ok ? tm.addMSecs(ms) : QTime();
        } else if (t.size() != 17) {
            return {};
        }
        if (d.isValid() && tm.isValid())
            return QDateTime(d, tm);
    }
    return {};
}

} // namespace

const char* typeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "integer";
    case FieldType::String:
        return "string";
    case FieldType::Float:
        return "float";
    case FieldType::Boolean:
        return "boolean";
    case FieldType::DateTime:
        return "datetime";
    case FieldType::Timestamp:
        return "timestamp";
    case FieldType::Blob:
        return "blob";
    }
    return "unknown";
}

int compare(FieldType type, const Value& a, const Value& b, bool caseInsensitive) {
    // String columns skip the null rule and compare as text. For other types, null sorts before
    // any value, integers and floats are compared as doubles across the two kinds, and other pairs
    // must be the same kind.
    if (type == FieldType::String)
        return textOf(a).compare(textOf(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an && bn ? 0 : (an ? -1 : 1);
    if (const auto* x = std::get_if<qint64>(&a)) {
        if (const auto* y = std::get_if<qint64>(&b))
            return cmp(*x, *y);
        if (const auto* y = std::get_if<double>(&b))
            return cmp(double(*x), *y);
    }
    if (const auto* x = std::get_if<double>(&a)) {
        if (const auto* y = std::get_if<double>(&b))
            return cmp(*x, *y);
        if (const auto* y = std::get_if<qint64>(&b))
            return cmp(*x, double(*y));
    }
    if (const auto* x = std::get_if<bool>(&a); x && std::holds_alternative<bool>(b))
        return cmp(*x, std::get<bool>(b));
    if (const auto* x = std::get_if<QDateTime>(&a); x && std::holds_alternative<QDateTime>(b))
        return cmp(*x, std::get<QDateTime>(b));
    if (const auto* x = std::get_if<QByteArray>(&a); x && std::holds_alternative<QByteArray>(b))
        return x->compare(std::get<QByteArray>(b));
    return cmp(a.index(), b.index()); // mixed kinds: a stable order, never reached for typed rows
}

Value fromText(FieldType type, const QString& text, const QString& fieldName) {
    // Text and bytes are kept untrimmed and only their empty form becomes null. Other types trim
    // blanks first, so " 42 " is the integer 42.
    if (type == FieldType::String)
        return text.isEmpty() ? Value{} : Value{text};
    if (type == FieldType::Blob)
        return text.isEmpty() ? Value{} : Value{text.toUtf8()};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (type) {
    case FieldType::Integer: {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            refuse(text, "integer", fieldName);
        return checkedInt(v, fieldName);
    }
    case FieldType::Float: {
        bool ok = false;
        // The C locale is tried first. If it fails and there is no '.', commas become points, so
        // "3,5" can read as 3.5. Infinite and NaN results are refused.
        double v = QLocale::c().toDouble(t, &ok);
        if (!ok && !t.contains(QLatin1Char('.')))
            v = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        if (!ok || !std::isfinite(v))
            refuse(text, "float", fieldName);
        return v;
    }
    case FieldType::Boolean: {
        const QString l = t.toLower();
        // -1 counts as true as well as 1; any other number is refused.
        if (l == u"true" || l == u"t" || l == u"1" || l == u"-1")
            return true;
        if (l == u"false" || l == u"f" || l == u"0")
            return false;
        refuse(text, "boolean", fieldName);
    }
    case FieldType::DateTime:
    case FieldType::Timestamp: {
        // ISO text is tried first, then the packet form.
        QDateTime dt = parseIsoDateTime(t);
        if (!dt.isValid())
            dt = parsePacketDateTime(t);
        if (!dt.isValid())
            refuse(text, "date-time", fieldName);
        return dt;
    }
    case FieldType::String:
    case FieldType::Blob:
        break;
    }
    return {};
}

Value fromVariant(FieldType type, const QVariant& v, const QString& fieldName) {
    // An invalid or null QVariant is a null value. A QString is always parsed as text, whatever
    // the field type.
    if (!v.isValid() || v.isNull())
        return {};
    const int id = v.metaType().id();
    if (id == QMetaType::QString)
        return fromText(type, v.toString(), fieldName);
    switch (type) {
    case FieldType::String:
        return fromText(type, v.toString(), fieldName);
    case FieldType::Integer:
        // A float must be whole and finite. Magnitudes above 4e9 are refused before the cast to
        // qint64, and checkedInt then applies the 32-bit range, so 3.0 gives 3 and 3.2 is refused.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
            if (d != std::floor(d) || !std::isfinite(d))
                refuse(v.toString(), "integer", fieldName);
            if (std::fabs(d) > 4e9)
                refuse(v.toString(), "integer", fieldName);
            return checkedInt(qint64(d), fieldName);
        }
        // A bool becomes 1 or 0.
        if (id == QMetaType::Bool)
            return qint64(v.toBool() ? 1 : 0);
        if (v.canConvert<qlonglong>()) {
            bool ok = false;
            const qint64 i = v.toLongLong(&ok);
            if (ok)
                return checkedInt(i, fieldName);
        }
        refuse(v.toString(), "integer", fieldName);
    case FieldType::Float: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            refuse(v.toString(), "float", fieldName);
        return d;
    }
    case FieldType::Boolean:
        if (id == QMetaType::Bool)
            return v.toBool();
        // Any type convertible to an integer counts as true when nonzero.
        if (v.canConvert<qlonglong>())
            return v.toLongLong() != 0;
        refuse(v.toString(), "boolean", fieldName);
    case FieldType::DateTime:
    case FieldType::Timestamp:
        if (id == QMetaType::QDateTime)
            return v.toDateTime();
        if (id == QMetaType::QDate)
            return v.toDate().startOfDay();
        refuse(v.toString(), "date-time", fieldName);
    case FieldType::Blob:
        // An empty byte array is null.
        return v.toByteArray().isEmpty() ? Value{} : Value{v.toByteArray()};
    }
    return {};
}

QVariant toVariant(const Value& v) {
    // Null becomes an invalid QVariant; every other kind is wrapped as it is.
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else
                return QVariant::fromValue(x);
        },
        v);
}

QString toText(const Value& v) {
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* i = std::get_if<qint64>(&v))
        return QString::number(*i);
    // Uses 15 significant digits, so 0.1 prints as 0.1 rather than as a long binary expansion.
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 15);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    // This text form drops milliseconds and any zone; isoDateTime keeps milliseconds.
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (const auto* bytes = std::get_if<QByteArray>(&v))
        return QString::fromUtf8(*bytes);
    return {};
}

qint64 toInteger(const Value& v, const QString& fieldName) {
    if (isNull(v))
        return 0;
    if (const auto* i = std::get_if<qint64>(&v))
        return *i;
    // qRound64 rounds to the nearest integer, so 2.6 becomes 3. Date-times and bytes are refused.
    if (const auto* d = std::get_if<double>(&v))
        return qRound64(*d);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    // Text is parsed with the integer rules, including the 32-bit range.
    if (const auto* s = std::get_if<QString>(&v))
        return std::get<qint64>(fromText(FieldType::Integer, *s, fieldName));
    refuse(toText(v), "integer", fieldName);
}

double toFloat(const Value& v, const QString& fieldName) {
    if (isNull(v))
        return 0.0;
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<qint64>(&v))
        return double(*i);
    if (const auto* s = std::get_if<QString>(&v))
        return std::get<double>(fromText(FieldType::Float, *s, fieldName));
    refuse(toText(v), "float", fieldName);
}

bool toBoolean(const Value& v, const QString& fieldName) {
    if (isNull(v))
        return false;
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    if (const auto* i = std::get_if<qint64>(&v))
        return *i != 0;
    if (const auto* s = std::get_if<QString>(&v))
        return std::get<bool>(fromText(FieldType::Boolean, *s, fieldName));
    refuse(toText(v), "boolean", fieldName);
}

QDateTime toDateTime(const Value& v, const QString& fieldName) {
    if (isNull(v))
        return {};
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return *dt;
    if (const auto* s = std::get_if<QString>(&v))
        return std::get<QDateTime>(fromText(FieldType::DateTime, *s, fieldName));
    refuse(toText(v), "date-time", fieldName);
}

QDateTime parseIsoDateTime(const QString& text) {
    QString t = text.trimmed();
    // Exactly 10 characters after trimming is taken as a bare date at the start of the day.
    if (t.size() == 10) // a bare date
        return QDate::fromString(t, Qt::ISODate).startOfDay();
    // A space at position 10, between date and time, is replaced with 'T' before parsing.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
        t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    // Text carrying an offset or UTC marker is converted to local time, so all parsed values share
    // one zone.
    if (dt.isValid() && dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    return dt;
}

QString isoDateTime(const QDateTime& dt) {
    // Written in local time with no zone suffix. Milliseconds appear only when nonzero, and
    // parseIsoDateTime reads both forms.
    const QDateTime local = dt.toLocalTime();
    return local.time().msec() ? local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                               : local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace Values
