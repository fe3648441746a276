#pragma once
// Inserts seed rows by field name, reusing one prepared statement per table and column set.

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

class SqlStore;
class QSqlQuery;

using SeedRow = std::vector<std::pair<QString, QVariant>>;

class RowWriter {
public:
    explicit RowWriter(SqlStore& store);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Inserts into the table of `dataset` ("cdsMembers"); unknown field names throw EStoreError.
    // Returns the row's key (the given one, or the one the database chose).
    qint64 insert(const QString& dataset, const SeedRow& row);

private:
    SqlStore& m_store;
    std::map<QString, QSqlQuery*> m_statements;
};
