/*
 * Owns one Qt SQLite connection to the server's database file and creates the schema's tables on
 * it. Each SqlStore registers its own named connection, numbered from a process-wide counter, and
 * the destructor closes and drops that name again. The tables come from Schema(): each data field
 * becomes a column with a type from SqlType. On top of that come a unique MEMBERID index and the
 * ServerMeta table that holds the update counter. Every statement runs through exec, so a failure,
 * even in the constructor, surfaces as EStoreError.
 */
#include "store/sqlstore.h"

#include "core/errors.h"
#include "data/schema/schema.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Booleans are stored as INTEGER 0/1. DateTime and Timestamp fall through to TEXT together with
// String.
QString SqlType(FieldType type) {
    switch (type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    case FieldType::String:
    case FieldType::DateTime:
    case FieldType::Timestamp:
        break;
    }
    return QStringLiteral("TEXT");
}

// Atomic, so connections created at the same time still get distinct names: zvk-store-0,
// zvk-store-1, and so on.
QAtomicInt g_connectionCounter;

} // namespace

SqlStore::SqlStore(const QString& file)
    : m_file(file)
    , m_connection(QStringLiteral("zvk-store-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    if (!m_db.open())
        throw EStoreError(QStringLiteral("cannot open database %1: %2").arg(file, m_db.lastError().text()));
    // WAL journaling and NORMAL sync are set on every open, before any table is created.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    createTables();
}

SqlStore::~SqlStore() {
    m_db.close();
    // The member handle is cleared before removeDatabase, because Qt reports a connection as still
    // in use while a QSqlDatabase refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

sqlite3* SqlStore::handle() const {
    const QVariant h = m_db.driver()->handle();
    // Checks the variant's type name before the cast, so a driver other than SQLite throws instead
    // of giving a bad pointer.
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw EStoreError(QStringLiteral("the database driver gives no SQLite handle"));
    return *static_cast<sqlite3* const*>(h.constData());
}

QString SqlStore::tableName(const TableDef& table) {
    return table.dataset.mid(3);
}

QString SqlStore::quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

void SqlStore::exec(const QString& sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw EStoreError(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

void SqlStore::createTables() {
    for (const TableDef& t : Schema()) {
        QStringList columns;
        for (const FieldDef& f : t.fields) {
            if (f.kind != FieldKind::Data)
                continue;
            QString column = quoted(f.name) + QLatin1Char(' ') + SqlType(f.type);
            if (f.name == t.keyField)
                column += QStringLiteral(" PRIMARY KEY"); // INTEGER PRIMARY KEY: SQLite hands out new keys
            columns << column;
        }
        // The table without a provider gets its first column as primary key, which takes for
        // granted that it has at least one data field.
        if (t.provider.isEmpty()) // the member-state table: one row per member
            columns.first() += QStringLiteral(" PRIMARY KEY");
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                 .arg(quoted(tableName(t)), columns.join(", ")));
    }
    // Every table refers to a member by its MEMBERID, so it must name one member only.
    exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS MembersMemberID ON \"Members\"(\"MEMBERID\") "
                        "WHERE \"MEMBERID\" IS NOT NULL AND \"MEMBERID\" <> ''"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ServerMeta (Name TEXT PRIMARY KEY, Value INTEGER)"));
    // OR IGNORE keeps an existing counter across restarts; only a new file starts at 0.
    exec(QStringLiteral("INSERT OR IGNORE INTO ServerMeta VALUES ('UpdateNr', 0)"));
}

bool SqlStore::isEmpty() {
    for (const TableDef& t : Schema()) {
        QSqlQuery q(m_db);
        // A table whose query fails counts as empty.
        if (q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted(tableName(t)))) && q.next())
            return false;
    }
    return true;
}

void SqlStore::clear() {
    // Either every table is emptied and the counter reset, or any exec failure rolls back all of
    // it and rethrows.
    m_db.transaction();
    try {
        for (const TableDef& t : Schema())
            exec(QStringLiteral("DELETE FROM %1").arg(quoted(tableName(t))));
        exec(QStringLiteral("UPDATE ServerMeta SET Value = 0 WHERE Name = 'UpdateNr'"));
    } catch (...) {
        m_db.rollback();
        throw;
    }
    m_db.commit();
}

int SqlStore::updateNr() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT Value FROM ServerMeta WHERE Name = 'UpdateNr'")) || !q.next())
        throw EStoreError(QStringLiteral("update counter unreadable: %1").arg(q.lastError().text()));
    return q.value(0).toInt();
}

void SqlStore::raiseUpdateNr() {
    exec(QStringLiteral("UPDATE ServerMeta SET Value = Value + 1 WHERE Name = 'UpdateNr'"));
}
