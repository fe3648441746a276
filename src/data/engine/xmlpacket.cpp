// The client-dataset XML data packet, the format of the member-state file.

#include "core/errors.h"
#include "data/engine/datapacket.h"

#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace DataPackets {

namespace {

// How a FIELD's fieldtype reads a value: the type it maps to and the text form of its values.
enum class XmlForm { Integer, Float, Boolean, Text, DateTime, Date, Time, Base64 };

struct XmlField {
    FieldDef def;
    XmlForm form = XmlForm::Text;
};

const QString PacketDateTime = QStringLiteral("yyyyMMddTHH:mm:ss");

// Maps a fieldtype, compared without regard to case, together with its SUBTYPE and WIDTH onto f.
// It returns false for any other fieldtype so that readField can report it. All integer kinds, i8
// and ui4 included, become Integer, and readValue then limits their values to the signed 32-bit
// range.
bool typeFromXml(const QString& fieldType, const QString& subtype, int width, XmlField& f) {
    const QString t = fieldType.toLower();
    if (t == u"string" || t == u"string.uni") {
        f.def.type = FieldType::String;
        // For string.uni the size is half of WIDTH by integer division, so WIDTH 40 gives size 20
        // and WIDTH 41 gives 20 as well. A missing WIDTH reads as 0.
        f.def.size = t == u"string.uni" ? width / 2 : width;
        f.form = XmlForm::Text;
    } else if (t == u"i1" || t == u"i2" || t == u"i4" || t == u"i8" || t == u"ui1" || t == u"ui2" ||
               t == u"ui4") {
        f.def.type = FieldType::Integer;
        f.form = XmlForm::Integer;
    } else if (t == u"r8" || t == u"fixed" || t == u"fixedfmt") {
        f.def.type = FieldType::Float;
        f.form = XmlForm::Float;
    } else if (t == u"boolean") {
        f.def.type = FieldType::Boolean;
        f.form = XmlForm::Boolean;
    } else if (t == u"datetime" || t == u"sqldatetime" || t == u"sqldatetimeoffset") {
        // Plain datetime becomes DateTime and the two SQL kinds become Timestamp; all three are
        // parsed through the same DateTime text form.
        f.def.type = t == u"datetime" ? FieldType::DateTime : FieldType::Timestamp;
        f.form = XmlForm::DateTime;
    } else if (t == u"date" || t == u"time") {
        // Both date and time fields hold a DateTime value; only the form tells readValue which
        // text layout to expect.
        f.def.type = FieldType::DateTime;
        f.form = t == u"date" ? XmlForm::Date : XmlForm::Time;
    } else if (t == u"bin.hex") {
        // A bin.hex field whose SUBTYPE is Text or WideText, in any case, is held as a String and
        // read as plain text. Any other subtype makes it a Blob decoded from Base64.
        const bool text = subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 ||
                          subtype.compare(QLatin1String("WideText"), Qt::CaseInsensitive) == 0;
        f.def.type = text ? FieldType::String : FieldType::Blob;
        f.form = text ? XmlForm::Text : XmlForm::Base64;
    } else {
        return false;
    }
    return true;
}

// Converts one attribute's text by the field's form. Empty text gives null for every form. Text
// that does not parse falls through to the throw, which names the field; readRows adds the row
// number to that message.
Value readValue(const XmlField& f, const QString& text) {
    if (f.form == XmlForm::Text)
        return text.isEmpty() ? Value{} : Value{text};
    if (text.isEmpty())
        return {};
    bool ok = false;
    switch (f.form) {
    case XmlForm::Integer: {
        const qint64 v = text.toLongLong(&ok);
        // Only the signed 32-bit range is accepted, even for i8 or ui4 fields, so "3000000000"
        // throws.
        if (ok && v >= -2147483648LL && v <= 2147483647LL)
            return v;
        break;
    }
    case XmlForm::Float: {
        // The C locale makes '.' the decimal separator whatever the user's locale is.
        const double v = QLocale::c().toDouble(text, &ok);
        if (ok)
            return v;
        break;
    }
    case XmlForm::Boolean:
        // Only TRUE and FALSE are accepted, in any case; "1" or "yes" throws.
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    case XmlForm::DateTime: {
        Value v;
        // An error from Values::fromText is replaced by this function's own message, with the
        // field name, by breaking out to the throw.
        try {
            v = Values::fromText(FieldType::DateTime, text);
        } catch (const EDatabaseError&) {
            break;
        }
        return v;
    }
    case XmlForm::Date: {
        // The date must be eight digits in yyyyMMdd; the result is the start of that day in local
        // time.
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            return d.startOfDay();
        break;
    }
    case XmlForm::Time: {
        // The first eight characters are HH:mm:ss. An 11-character text carries milliseconds in
        // its last three characters, so "13:04:09250" gives 13:04:09.250. Any length other than 8
        // or 11 throws.
        QTime t = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
        if (t.isValid() && text.size() == 11)
            t = t.addMSecs(text.mid(8).toInt());
        if (t.isValid() && (text.size() == 8 || text.size() == 11))
            return QDateTime(QDate(1899, 12, 30), t);
        break;
    }
    case XmlForm::Base64: {
        // Strict decoding rejects any character outside Base64. Text that decodes to no bytes
        // gives null.
        const auto r =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (r)
            return r.decoded.isEmpty() ? Value{} : Value{r.decoded};
        break;
    }
    case XmlForm::Text:
        break;
    }
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                             .arg(text.left(40), QLatin1String(Values::typeName(f.def.type)), f.def.name));
}

// A single-use pull parser over the packet bytes. read() walks the root: METADATA fills m_fields
// and m_byName, and ROWDATA resolves each attribute through them to build rows in m_packet. The
// field definitions are copied into the packet only at the end.
class XmlPacketReader {
public:
    explicit XmlPacketReader(const QByteArray& bytes)
        : m_xml(bytes) {}

    DataPacket read() {
        // readNextStartElement passes over the prolog to the first element.
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("no DATAPACKET element"));
        if (m_xml.name().compare(QLatin1String("DATAPACKET"), Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("the root element is <%1>, not <DATAPACKET>").arg(m_xml.name()));
        bool haveFields = false;
        while (m_xml.readNextStartElement()) {
            if (is("METADATA")) {
                readMetadata();
                haveFields = true;
            } else if (is("ROWDATA")) {
                // Row attributes are resolved by field name, so the field list must already be
                // known when ROWDATA starts.
                if (!haveFields)
                    fail(QStringLiteral("ROWDATA comes before the field list"));
                readRows();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // readNextStartElement returns false both at the end of input and on a parse error, so
        // this check tells the two apart.
        check();
        if (!haveFields)
            fail(QStringLiteral("no METADATA/FIELDS element"));
        for (const XmlField& f : m_fields)
            m_packet.fields.push_back(f.def);
        return std::move(m_packet);
    }

private:
    // Every failure carries the parser's current line and column, so a message points into the
    // file.
    [[noreturn]] void fail(const QString& what) const {
        throw EDatabaseError(QStringLiteral("XML data packet: %1 (line %2, column %3)")
                                 .arg(what)
                                 .arg(m_xml.lineNumber())
                                 .arg(m_xml.columnNumber()));
    }
    void check() const {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }
    bool is(const char* name) const {
        return m_xml.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

    // Reads up to the end of METADATA. Children other than FIELDS, such as the PARAMS that
    // writeXml emits, are skipped whole. Inside FIELDS, any element that is not FIELD is an error.
    void readMetadata() {
        while (m_xml.readNextStartElement()) {
            if (!is("FIELDS")) {
                m_xml.skipCurrentElement();
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (!is("FIELD"))
                    fail(QStringLiteral("unexpected <%1> in FIELDS").arg(m_xml.name()));
                readField();
            }
        }
        check();
    }

    // Field names must be present and unique regardless of case. m_byName maps the lower-case name
    // to the field's position in m_fields. The field is required only when the attribute equals
    // "true" in some case.
    void readField() {
        const QXmlStreamAttributes a = m_xml.attributes();
        XmlField f;
        f.def.name = a.value(QLatin1String("attrname")).toString();
        if (f.def.name.isEmpty())
            fail(QStringLiteral("a FIELD without attrname"));
        if (m_byName.contains(f.def.name.toLower()))
            fail(QStringLiteral("field '%1' is declared twice").arg(f.def.name));
        const QString type = a.value(QLatin1String("fieldtype")).toString();
        if (!typeFromXml(type, a.value(QLatin1String("SUBTYPE")).toString(),
                         a.value(QLatin1String("WIDTH")).toInt(), f))
            fail(QStringLiteral("field '%1' has unsupported fieldtype \"%2\"").arg(f.def.name, type));
        f.def.required =
            a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        m_byName.insert(f.def.name.toLower(), int(m_fields.size()));
        m_fields.push_back(f);
        // This consumes the rest of FIELD, so the FIELDS loop resumes at the next sibling.
        m_xml.skipCurrentElement();
    }

    void readRows() {
        std::vector<Value> original; // of a row saved with its change: ROW RowState="1" then the changes
        while (m_xml.readNextStartElement()) {
            if (!is("ROW"))
                fail(QStringLiteral("unexpected <%1> in ROWDATA").arg(m_xml.name()));
            const QXmlStreamAttributes attrs = m_xml.attributes();
            // A missing RowState reads as 0. With bit 1 set the row is kept as an original and not
            // output. With bit 8 set the row starts from that original. With bit 2 set the row is
            // dropped. For example, RowState="1" A="1" B="2" followed by RowState="8" B="5" yields
            // one row with A=1 and B=5.
            const int state = attrs.value(QLatin1String("RowState")).toInt();
            std::vector<Value> values =
                (state & 8) && !original.empty() ? original : std::vector<Value>(m_fields.size());
            for (const QXmlStreamAttribute& at : attrs) {
                if (at.name() == u"RowState")
                    continue;
                // An attribute that is not a declared field fails, and the message gives the
                // 1-based ROW position.
                const int i = m_byName.value(at.name().toString().toLower(), -1);
                if (i < 0)
                    fail(QStringLiteral("row %1 has a value for unknown field '%2'")
                             .arg(m_rowNumber + 1)
                             .arg(at.name()));
                try {
                    values[size_t(i)] = readValue(m_fields[size_t(i)], at.value().toString());
                } catch (const EDatabaseError& e) {
                    fail(QStringLiteral("row %1: %2").arg(m_rowNumber + 1).arg(e.message()));
                }
            }
            // The counter includes originals and deleted rows, so row numbers in messages follow
            // the ROW elements in the file.
            ++m_rowNumber;
            m_xml.skipCurrentElement();
            if (state & 1) { // the original of a changed row: its change follows
                original = std::move(values);
                continue;
            }
            // Any row that is not an original clears the kept values, so an original applies only
            // to the row right after it.
            original.clear();
            if (state & 2) // deleted
                continue;
            m_packet.rows.push_back(std::move(values));
        }
        check();
    }

    QXmlStreamReader m_xml;
    std::vector<XmlField> m_fields;
    QHash<QString, int> m_byName;
    DataPacket m_packet;
    int m_rowNumber = 0;
};

// Gives the fieldtype that typeFromXml maps back to the same FieldType. Integer is written as i4,
// which matches the 32-bit limit on reading. The empty result is reached only for a value outside
// the listed enumerators.
QString xmlType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Integer:
        return QStringLiteral("i4");
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Float:
        return QStringLiteral("r8");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::DateTime:
        return QStringLiteral("dateTime");
    case FieldType::Timestamp:
        return QStringLiteral("SQLdateTime");
    case FieldType::Blob:
        return QStringLiteral("bin.hex");
    }
    return {};
}

// Produces each value's attribute text. Doubles use 17 significant digits with '.' so that they
// read back to the same double. A date-time is converted to local time, with its three millisecond
// digits appended directly after the seconds. Bytes are written as Base64, and every other value
// goes through Values::toText.
QString xmlValue(const Value& v) {
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 17);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return dt->toLocalTime().toString(PacketDateTime) +
               QStringLiteral("%1").arg(dt->time().msec(), 3, 10, QLatin1Char('0'));
    if (const auto* bytes = std::get_if<QByteArray>(&v))
        return QString::fromLatin1(bytes->toBase64());
    return Values::toText(v);
}

} // namespace

// Throws EDatabaseError on malformed XML, a missing root or field list, an unknown fieldtype or a
// value that does not parse.
DataPacket readXml(const QByteArray& bytes) {
    XmlPacketReader reader(bytes);
    return reader.read();
}

// Writes a standalone packet. A String field without a positive size gets WIDTH 255, and a Blob
// gets SUBTYPE Binary so that it reads back as a Blob. No RowState is written, so every row reads
// back as a plain row.
QByteArray writeXml(const DataPacket& packet) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef& f : packet.fields) {
        w.writeStartElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), xmlType(f));
        if (f.type == FieldType::String)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size > 0 ? f.size : 255));
        if (f.type == FieldType::Blob)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
        if (f.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        w.writeEndElement();
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const auto& row : packet.rows) {
        // Attributes written next belong to this empty ROW until the next element is started. A
        // null value is left out and reads back as null. A row shorter than the field list writes
        // only the fields it has, and values past the field list are not written.
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (size_t i = 0; i < packet.fields.size() && i < row.size(); ++i)
            if (!Values::isNull(row[i]))
                w.writeAttribute(packet.fields[i].name, xmlValue(row[i]));
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    return out;
}

} // namespace DataPackets
