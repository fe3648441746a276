/*
 * Inserts seed rows by field name. Each row's field names are looked up in the schema's table
 * definition and turned into quoted column names, and the INSERT text built from them is prepared
 * once and cached. Later rows with the same table and the same column order reuse the cached
 * statement with fresh bound values. The destructor deletes every cached query.
 */
#include "seed/rowwriter.h"

#include "core/errors.h"
#include "data/schema/schema.h"
#include "store/sqlstore.h"

#include <QSqlError>
#include <QSqlQuery>

RowWriter::RowWriter(SqlStore& store)
    : m_store(store) {}

RowWriter::~RowWriter() {
    for (auto& [sql, q] : m_statements)
        delete q;
}

qint64 RowWriter::insert(const QString& dataset, const SeedRow& row) {
    const TableDef* table = FindTable(dataset);
    if (!table)
        throw EStoreError(QStringLiteral("seed: no table %1").arg(dataset));
    QStringList columns, marks;
    for (const auto& [name, value] : row) {
        const FieldDef* f = FindField(*table, name);
        // Only fields of kind Data can be seeded; a name the table lacks, or a field of any other
        // kind, throws before anything is written.
        if (!f || f->kind != FieldKind::Data)
            throw EStoreError(QStringLiteral("seed: %1 has no field %2").arg(dataset, name));
        columns << SqlStore::quoted(f->name);
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(SqlStore::quoted(SqlStore::tableName(*table)), columns.join(','), marks.join(','));
    // The cache key is the full SQL text, so the same columns in another order prepare a second
    // statement. The reference points into the map slot, which starts out null for a new key and
    // is filled right here.
    QSqlQuery*& q = m_statements[sql];
    if (!q) {
        q = new QSqlQuery(m_store.db());
        if (!q->prepare(sql))
            throw EStoreError(QStringLiteral("seed: %1: %2").arg(sql, q->lastError().text()));
    }
    // Values are bound by position in row order, which is the order the columns and question marks
    // were built in above.
    for (int i = 0; i < int(row.size()); ++i)
        q->bindValue(i, row[size_t(i)].second);
    if (!q->exec())
        throw EStoreError(QStringLiteral("seed: %1: %2").arg(sql, q->lastError().text()));
    return q->lastInsertId().toLongLong();
}
