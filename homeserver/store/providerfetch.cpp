/*
 * Builds the JSON text of a fetch for one provider table straight from a SQLite statement.
 * DataFields picks the columns. Fetch writes a header that describes each field, then selects the
 * same columns in the same order and appends each row through AppendCell. Column i of the
 * statement therefore always matches fields[i]. Errors in preparing or stepping the statement
 * become EStoreError.
 */
#include "store/providerfetch.h"

#include "core/errors.h"
#include "store/fieldcodec.h"
#include "store/sqlstore.h"

#include <cmath>

#include <sqlite3.h>

namespace ProviderFetch {

namespace {

// SQL NULL gives null for every type. Otherwise the field's declared type, not SQLite's stored
// type, picks the conversion. A non-finite double also gives null because JSON has no NaN or
// infinity. Seventeen significant digits let a double read back to the same value. Blobs are sent
// as base64 strings, and the text types pass SQLite's UTF-8 bytes with their byte count.
void AppendCell(QByteArray& out, const FieldDef& field, sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        out.append("null");
        return;
    }
    switch (field.type) {
    case FieldType::Integer:
        out.append(QByteArray::number(sqlite3_column_int64(statement, column)));
        return;
    case FieldType::Boolean:
        out.append(sqlite3_column_int64(statement, column) != 0 ? "true" : "false");
        return;
    case FieldType::Float: {
        const double d = sqlite3_column_double(statement, column);
        out.append(std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArray("null"));
        return;
    }
    case FieldType::Blob: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        out.append('"');
        out.append(QByteArray::fromRawData(data, sqlite3_column_bytes(statement, column)).toBase64());
        out.append('"');
        return;
    }
    case FieldType::String:
    case FieldType::DateTime:
    case FieldType::Timestamp: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        FieldCodec::AppendJsonUtf8(out, text, sqlite3_column_bytes(statement, column));
        return;
    }
    }
}

} // namespace

// The pointers point into table.fields and stay valid only as long as that TableDef does.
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
        // The type names are plain ASCII, so toLatin1 loses nothing.
        header.append(",\"type\":\"" + FieldCodec::TypeName(f.type).toLatin1() + "\",\"size\":");
        header.append(QByteArray::number(f.size));
        header.append(f.required ? ",\"required\":true}" : ",\"required\":false}");
    }
    header.append("],\"rows\":[");

    // A table without a key field is ordered by SQLite's rowid, so rows still come in a fixed
    // order.
    const QString order =
        table.keyField.isEmpty() ? QStringLiteral("rowid") : SqlStore::quoted(table.keyField);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(columns.join(','), SqlStore::quoted(SqlStore::tableName(table)), order)
                               .toUtf8();
    // Straight from SQLite's own buffers into the JSON text: a large table is mostly this loop.
    sqlite3* db = store.handle();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw EStoreError(
            QStringLiteral("fetch %1: %2").arg(table.provider, QString::fromUtf8(sqlite3_errmsg(db))));
    Result r;
    r.json = std::move(header);
    int step = SQLITE_ROW;
    // step keeps the last result so the check after the loop can tell a finished scan
    // (SQLITE_DONE) from one that stopped on an error.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        // r.rows also decides the comma: the first row is written as "[", every later one as ",[".
        r.json.append(r.rows == 0 ? "[" : ",[");
        for (int i = 0; i < int(fields.size()); ++i) {
            if (i > 0)
                r.json.append(',');
            AppendCell(r.json, *fields[size_t(i)], statement, i);
        }
        r.json.append(']');
        ++r.rows;
    }
    // The statement is finalized before the error check, so it is released even when the fetch
    // throws.
    const int rc = sqlite3_finalize(statement);
    if (step != SQLITE_DONE || rc != SQLITE_OK)
        throw EStoreError(
            QStringLiteral("fetch %1: %2").arg(table.provider, QString::fromUtf8(sqlite3_errmsg(db))));
    // An empty table ends as {"fields":[...],"rows":[]}.
    r.json.append("]}");
    return r;
}

} // namespace ProviderFetch
