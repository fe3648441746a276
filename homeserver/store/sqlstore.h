#pragma once
// The home server's SQLite database: one table per provider table of the schema, the member-state
// table and the update counter. Single-threaded: used from the server's event loop only.

#include "data/schema/fielddef.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

class SqlStore {
public:
    // Opens (creating when missing) the database file and every table; throws EStoreError.
    explicit SqlStore(const QString& file);
    ~SqlStore();
    SqlStore(const SqlStore&) = delete;
    SqlStore& operator=(const SqlStore&) = delete;

    [[nodiscard]] QSqlDatabase& db() { return m_db; }
    [[nodiscard]] const QString& file() const { return m_file; }
    // The connection's SQLite handle, for the reads where Qt's value wrapping is too slow.
    [[nodiscard]] sqlite3* handle() const;

    // True when no provider table holds a row (a new or emptied database).
    [[nodiscard]] bool isEmpty();
    // Deletes every row of every table and sets the update counter to 0.
    void clear();

    [[nodiscard]] int updateNr();
    void raiseUpdateNr();

    // Runs `sql` and throws EStoreError with `sql` and the driver's message when it fails.
    void exec(const QString& sql);

    // The SQL table of a schema table: the dataset name without "cds" ("Members").
    [[nodiscard]] static QString tableName(const TableDef& table);
    [[nodiscard]] static QString quoted(const QString& identifier);

private:
    void createTables();

    QString m_file;
    QString m_connection;
    QSqlDatabase m_db;
};
