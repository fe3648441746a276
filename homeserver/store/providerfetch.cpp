#include "store/providerfetch.h"

#include "app/errors.h"
#include "store/fieldcodec.h"
#include "store/sqlstore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ProviderFetch {

std::vector<const FieldDef*> DataFields(const TableDef& table) {
    std::vector<const FieldDef*> out;
    for (const FieldDef& f : table.fields)
        if (f.kind == FieldKind::Data)
            out.push_back(&f);
    return out;
}

Result Fetch(SqlStore& store, const TableDef& table) {
    const auto fields = DataFields(table);
    QStringList columns;
    QByteArray header("{\"fields\":[");
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = *fields[i];
        columns << SqlStore::quoted(f.name);
        if (i > 0)
            header.append(',');
        header.append("{\"name\":");
        FieldCodec::AppendJsonString(header, f.name);
        header.append(",\"type\":\"" + FieldCodec::TypeName(f.type).toLatin1() + "\",\"size\":");
        header.append(QByteArray::number(f.size));
        header.append(f.required ? ",\"required\":true}" : ",\"required\":false}");
    }
    header.append("],\"rows\":[");

    const QString order =
        table.keyField.isEmpty() ? QStringLiteral("rowid") : SqlStore::quoted(table.keyField);
    QSqlQuery q(store.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                    .arg(columns.join(','), SqlStore::quoted(SqlStore::tableName(table)), order)))
        throw EStoreError(QStringLiteral("fetch %1: %2").arg(table.provider, q.lastError().text()));

    Result r;
    r.json = std::move(header);
    while (q.next()) {
        r.json.append(r.rows == 0 ? "[" : ",[");
        for (int i = 0; i < int(fields.size()); ++i) {
            if (i > 0)
                r.json.append(',');
            FieldCodec::AppendJson(r.json, *fields[size_t(i)], q.value(i));
        }
        r.json.append(']');
        ++r.rows;
    }
    r.json.append("]}");
    return r;
}

} // namespace ProviderFetch
