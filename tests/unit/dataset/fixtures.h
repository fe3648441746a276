#pragma once
// Small builders for packets and datasets used by the dataset tests.

#include "data/engine/clientdataset.h"
#include "data/engine/datapacket.h"

#include <QStringList>
#include <QVariantList>

namespace Fixture {

inline FieldDef F(const char* name, FieldType type = FieldType::Integer, int size = 0) {
    return FieldDef{name, type, size, false, FieldKind::Data};
}
inline FieldDef S(const char* name, int size = 20) {
    return F(name, FieldType::String, size);
}

// A packet of `fields` whose rows are given as Qt values (null QVariant: an empty field).
inline DataPacket packet(const std::vector<FieldDef>& fields, const QList<QVariantList>& rows) {
    DataPacket p;
    p.fields = fields;
    for (const QVariantList& r : rows) {
        std::vector<Value> values;
        for (size_t i = 0; i < fields.size(); ++i)
            values.push_back(
                Values::fromVariant(fields[i].type, i < size_t(r.size()) ? r.at(qsizetype(i)) : QVariant()));
        p.rows.push_back(std::move(values));
    }
    return p;
}

// The values of `field` over the visible rows, in cursor order, joined by commas; the cursor
// ends after the last row.
inline QString column(ClientDataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(field).asString();
    return out.join(QLatin1Char(','));
}

inline FieldDef Calc(const char* name, FieldType type = FieldType::String,
                     FieldKind kind = FieldKind::Calculated) {
    return FieldDef{name, type, type == FieldType::String ? 40 : 0, false, kind};
}

// Members in fetch order; GROUP/ADDRESS repeat on purpose (rows 2 and 5).
inline DataPacket members() {
    return packet({F("MEMBERKEY"), S("MEMBERID"), S("NAME", 100), F("GROUP"), F("ADDRESS")},
                  {
                      {10, "M10", "keuken", 2, 17},
                      {11, "M11", "Bureau", 1, 5},
                      {12, "M12", "Alpha", 2, 3},
                      {13, "m13", "zolder", 0, 200},
                      {14, "M14", "badkamer", 1, 5},
                  });
}

inline void openMembers(ClientDataSet& ds) {
    ds.setFieldDefs({F("MEMBERKEY"), S("MEMBERID"), S("NAME", 100), F("GROUP"), F("ADDRESS")});
    ds.setKeyField("MEMBERKEY");
    ds.addIndexDef({"ixGA", {"GROUP", "ADDRESS"}, false, false});
    ds.addIndexDef({"ixGADesc", {"GROUP", "ADDRESS"}, true, false});
    ds.addIndexDef({"ixName", {"NAME"}, false, false});
    ds.addIndexDef({"ixNameCI", {"NAME"}, false, true});
    ds.openFromPacket(members());
}

} // namespace Fixture
