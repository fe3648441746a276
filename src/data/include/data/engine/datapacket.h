#pragma once
// A table's fields and rows in transit: the JSON packet of the home server's providers and the
// XML data packet of the member-state file. Readers check everything they take in and throw
// EDatabaseError with a message that names the fault; they never return half a packet.

#include "data/engine/value.h"
#include "data/schema/fielddef.h"

#include <QByteArray>
#include <QJsonValue>
#include <vector>

struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<std::vector<Value>> rows; // one value per field, in field order
};

namespace DataPackets {

// {"fields":[{"name":..,"type":"integer","size":0,"required":true},...],"rows":[[...],...]}
[[nodiscard]] DataPacket readJson(const QByteArray& bytes);
[[nodiscard]] QByteArray writeJson(const DataPacket& packet);

// <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname=.. fieldtype=.. WIDTH=../>...
// <ROWDATA><ROW field="value" .../>...; date-times as yyyymmddThh:nn:sszzz.
[[nodiscard]] DataPacket readXml(const QByteArray& bytes);
[[nodiscard]] QByteArray writeXml(const DataPacket& packet);

// Either format, told apart by the first character that is not a blank.
[[nodiscard]] DataPacket read(const QByteArray& bytes);

// A value of a field of `type` in the JSON packet form, and back (throws EDatabaseError).
[[nodiscard]] QJsonValue toJson(const Value& v);
[[nodiscard]] Value fromJson(FieldType type, const QJsonValue& v, const QString& fieldName);
[[nodiscard]] const char* jsonTypeName(FieldType type);

} // namespace DataPackets
