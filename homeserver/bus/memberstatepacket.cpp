/*
 * Serializes the member-state rows into a client-dataset XML data packet: a METADATA block
 * declaring four fields, then one ROW element per member whose attributes carry its values,
 * optionally limited to rows changed recently.
 */
#include "bus/memberstatepacket.h"

#include <QXmlStreamWriter>

namespace {

// Declares one column; WIDTH is written only for positive widths, so the dateTime and r8 columns
// carry none.
void Field(QXmlStreamWriter& w, const char* name, const char* type, int width = 0) {
    w.writeEmptyElement(QStringLiteral("FIELD"));
    w.writeAttribute(QStringLiteral("attrname"), QLatin1String(name));
    w.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(type));
    if (width > 0)
        w.writeAttribute(QStringLiteral("WIDTH"), QString::number(width));
}

} // namespace

QByteArray MemberStatePacket(const QMap<QString, MemberStateRow>& rows, int daysAgo, const QDateTime& now) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    Field(w, "MemberID", "string", 20);
    Field(w, "State", "string", 255);
    Field(w, "DateTime", "dateTime");
    Field(w, "Totaal", "r8");
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    // With daysAgo 7, since lies seven days before now; a row is kept only when its time is valid
    // and not earlier than that.
    const QDateTime since = now.addDays(-daysAgo);
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const MemberStateRow& r = it.value();
        if (daysAgo > 0 && (!r.dateTime.isValid() || r.dateTime < since))
            continue;
        w.writeEmptyElement(QStringLiteral("ROW"));
        w.writeAttribute(QStringLiteral("MemberID"), it.key());
        // Empty states and invalid times leave their attribute out rather than writing an empty
        // value.
        if (!r.state.isEmpty())
            w.writeAttribute(QStringLiteral("State"), r.state);
        if (r.dateTime.isValid()) // yyyymmddThh:nn:sszzz
            w.writeAttribute(QStringLiteral("DateTime"),
                             r.dateTime.toString(QStringLiteral("yyyyMMddTHH:mm:sszzz")));
        // Fifteen significant digits in general format write a fractional day count such as 0.25
        // without trailing zeros.
        w.writeAttribute(QStringLiteral("Totaal"), QString::number(r.totaal, 'g', 15));
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    return out;
}
