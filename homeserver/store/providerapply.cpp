/*
 * Applies one parsed change packet to a single provider table inside one database transaction.
 * ApplyDelta parses the body with ParseDelta and hands each row operation to a RowApplier, which
 * checks the values, finds rows by the key field and builds prepared INSERT, UPDATE or DELETE
 * statements. Any problem with a row is thrown as a Refusal and caught for that row alone, so it
 * is recorded with the row's index and the later rows still run. When the refusals exceed
 * maxErrors the whole transaction is rolled back; otherwise every row that succeeded is committed.
 */
#include "store/providerapply.h"

#include "data/schema/schema.h"
#include "store/deltaparser.h"
#include "store/sqlstore.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A row that cannot be applied; the message is shown to the panel's user.
struct Refusal {
    // The text is built where the Refusal is thrown, with the field name, key or database message
    // already filled in.
    QString message;
};

// Holds references to the store and the table, so both must outlive the applier. The quoted SQL
// table name is worked out once here and reused by every statement.
class RowApplier {
public:
    RowApplier(SqlStore& store, const TableDef& table)
        : m_store(store)
        , m_table(table)
        , m_sqlTable(SqlStore::quoted(SqlStore::tableName(table))) {}

    // The new key of an inserted row, or 0.
    qint64 apply(const RowOp& op) {
        // The values are checked before the switch, so a row refused for its values runs no SQL at
        // all.
        checkValues(op);
        switch (op.kind) {
        case RowOp::Kind::Insert:
            return insert(op);
        case RowOp::Kind::Modify:
            modify(op);
            return 0;
        case RowOp::Kind::Delete:
            remove(op);
            return 0;
        }
        // Only reached for a kind outside the three cases, which then counts as applied with no
        // key.
        return 0;
    }

private:
    [[nodiscard]] QString keyColumn() const { return SqlStore::quoted(m_table.keyField); }

    // A value counts as empty when it is null, or when it is an empty text in a String field. The
    // key field is exempt, so an insert may leave it out for the database to fill. A String field
    // of size 10 given 11 characters is refused; a size of 0 sets no limit.
    void checkValues(const RowOp& op) const {
        for (const auto& [f, v] : op.values) {
            const bool empty = v.isNull() || (f->type == FieldType::String && v.toString().isEmpty());
            if (f->required && empty && f->name != m_table.keyField)
                throw Refusal{QStringLiteral("Veld %1 is verplicht").arg(f->name)};
            if (f->type == FieldType::String && f->size > 0 && v.toString().size() > f->size)
                throw Refusal{QStringLiteral("Veld %1 is langer dan %2 tekens").arg(f->name).arg(f->size)};
        }
        // Only an insert must name every required data field. Modify and delete check only the
        // fields they carry.
        if (op.kind == RowOp::Kind::Insert)
            for (const FieldDef& f : m_table.fields)
                if (f.required && f.kind == FieldKind::Data && f.name != m_table.keyField && !given(op, f))
                    throw Refusal{QStringLiteral("Veld %1 is verplicht").arg(f.name)};
    }

    // Compares pointers, not names, so the FieldDef pointers in op.values must point into
    // m_table.fields.
    static bool given(const RowOp& op, const FieldDef& f) {
        for (const auto& [field, v] : op.values)
            if (field == &f)
                return true;
        return false;
    }

    // A query that fails to run counts as "no such row".
    [[nodiscard]] bool exists(qint64 key) const {
        QSqlQuery q(m_store.db());
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_sqlTable, keyColumn()));
        q.addBindValue(key);
        return q.exec() && q.next();
    }

    // Modify and delete share this: the table needs a key field, the operation needs a key, and
    // that row must still exist. The key variant is read with toLongLong.
    qint64 locate(const RowOp& op) const {
        if (m_table.keyField.isEmpty())
            throw Refusal{
                QStringLiteral("Tabel %1 heeft geen sleutel: een rij kan niet gewijzigd of verwijderd worden")
                    .arg(SqlStore::tableName(m_table))};
        if (!op.key)
            throw Refusal{QStringLiteral("Sleutel %1 ontbreekt").arg(m_table.keyField)};
        const qint64 key = op.key->toLongLong();
        if (!exists(key))
            throw Refusal{
                QStringLiteral("Rij met %1 = %2 bestaat niet (meer)").arg(m_table.keyField).arg(key)};
        return key;
    }

    // MEMBERID names one member; a clear message beats the database's constraint text.
    void checkMemberIdFree(const RowOp& op, qint64 ownKey) const {
        if (m_table.dataset != QLatin1String("cdsMembers"))
            return;
        // Each non-empty MEMBERID in the row is looked up among the other rows; ownKey leaves out
        // the row being changed, and an insert passes 0 because it has no key yet.
        for (const auto& [f, v] : op.values) {
            if (f->name != QLatin1String("MEMBERID") || v.toString().isEmpty())
                continue;
            QSqlQuery q(m_store.db());
            q.prepare(
                QStringLiteral("SELECT MEMBERKEY FROM \"Members\" WHERE MEMBERID = ? AND MEMBERKEY <> ?"));
            q.addBindValue(v.toString());
            q.addBindValue(ownKey);
            if (q.exec() && q.next())
                throw Refusal{QStringLiteral("MEMBERID '%1' is al in gebruik").arg(v.toString())};
        }
    }

    // Only throws. Rolling back is left to ApplyDelta, which decides for the whole request.
    void run(QSqlQuery& q) const {
        if (!q.exec())
            throw Refusal{QStringLiteral("De database weigert de rij: %1").arg(q.lastError().databaseText())};
    }

    qint64 insert(const RowOp& op) {
        QStringList columns, marks;
        QVariantList binds;
        qint64 key = 0;
        for (const auto& [f, v] : op.values) {
            if (f->name == m_table.keyField) {
                // The key is taken out of the column list here; a null key becomes 0, the same as
                // a temporary key.
                key = v.isNull() ? 0 : v.toLongLong();
                continue;
            }
            columns << SqlStore::quoted(f->name);
            marks << QStringLiteral("?");
            binds << v;
        }
        // A key of 0 or below is the panel's temporary key: the row gets a real one here.
        if (!m_table.keyField.isEmpty() && key > 0) {
            // A positive key that is already taken is refused. Otherwise it is bound first, so key
            // 17 gives "INSERT ... (key, a, b) VALUES (?, ?, ?)" with 17 first.
            if (exists(key))
                throw Refusal{QStringLiteral("Rij met %1 = %2 bestaat al").arg(m_table.keyField).arg(key)};
            columns.prepend(keyColumn());
            marks.prepend(QStringLiteral("?"));
            binds.prepend(key);
        }
        checkMemberIdFree(op, 0);
        QSqlQuery q(m_store.db());
        // An insert with no columns left, for example one that gave only a temporary key, needs
        // DEFAULT VALUES because an empty column list is not valid SQL.
        if (columns.isEmpty())
            q.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_sqlTable));
        else
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(m_sqlTable, columns.join(','), marks.join(',')));
        for (const QVariant& b : binds)
            q.addBindValue(b);
        run(q);
        // A table without a key field reports 0, so ApplyDelta lists no key for that row.
        return m_table.keyField.isEmpty() ? 0 : q.lastInsertId().toLongLong();
    }

    void modify(const RowOp& op) {
        const qint64 key = locate(op);
        QStringList sets;
        QVariantList binds;
        for (const auto& [f, v] : op.values) {
            if (f->name == m_table.keyField) {
                // The key may appear among the values only unchanged: a located key 5 with a value
                // of 6, or with null, is refused.
                if (v.isNull() || v.toLongLong() != key)
                    throw Refusal{
                        QStringLiteral("Sleutel %1 kan niet gewijzigd worden").arg(m_table.keyField)};
                continue;
            }
            sets << SqlStore::quoted(f->name) + QStringLiteral(" = ?");
            binds << v;
        }
        checkMemberIdFree(op, key);
        // A modify that carries only its key writes nothing, yet it still counts as applied in
        // ApplyDelta.
        if (sets.isEmpty())
            return;
        QSqlQuery q(m_store.db());
        q.prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(m_sqlTable, sets.join(','), keyColumn()));
        for (const QVariant& b : binds)
            q.addBindValue(b);
        // The key binds last because the WHERE placeholder comes after every SET placeholder.
        q.addBindValue(key);
        run(q);
    }

    void remove(const RowOp& op) {
        const qint64 key = locate(op);
        QSqlQuery q(m_store.db());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_sqlTable, keyColumn()));
        q.addBindValue(key);
        run(q);
    }

    SqlStore& m_store;
    const TableDef& m_table;
    QString m_sqlTable;
};

} // namespace

// A packet that does not parse is marked badRequest with ParseDelta's message, and no transaction
// is started.
ApplyOutcome ApplyDelta(SqlStore& store, const TableDef& table, const QByteArray& body) {
    ApplyOutcome out;
    const auto delta = ParseDelta(table, body, &out.message);
    if (!delta) {
        out.badRequest = true;
        return out;
    }
    RowApplier applier(store, table);
    store.db().transaction();
    bool undo = false;
    // The index i is the row's position in the packet and ties every error and key back to the row
    // that was sent.
    for (size_t i = 0; i < delta->ops.size(); ++i) {
        try {
            const qint64 key = applier.apply(delta->ops[i]);
            ++out.applied;
            // Only inserts with a positive key are listed, which leaves out tables without a key
            // field.
            if (delta->ops[i].kind == RowOp::Kind::Insert && key > 0)
                out.keys.append(QJsonObject{{"index", int(i)}, {"key", key}});
        } catch (const Refusal& r) {
            out.errors.append(QJsonObject{{"index", int(i)}, {"message", r.message}});
            // A negative maxErrors sets no limit. With maxErrors 2, the third refusal makes
            // errors.size() 3 > 2, which stops the loop and undoes everything.
            if (delta->maxErrors >= 0 && out.errors.size() > delta->maxErrors) {
                undo = true;
                break;
            }
        }
    }
    // After a rollback the errors are kept so the caller sees why, but applied and keys are
    // cleared because nothing is left written.
    if (undo) {
        store.db().rollback();
        out.applied = 0;
        out.keys = QJsonArray();
    } else {
        store.db().commit();
    }
    return out;
}
