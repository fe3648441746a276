/*
 * Keeps provider tables in memory, each a data packet plus the name of its key field, and serves
 * fetches and delta applies against them. Tables are stored and looked up by lowercased provider
 * name. fetch and applyUpdates go through find, which throws while m_reachable is false, and each
 * bumps its own call counter. table() reads a packet with neither the reachability check nor a
 * count. applyUpdates passes each delta row through the optional m_refuse hook and then applyRow,
 * which edits the stored packet in place, and it remembers the last delta and error limit it
 * received.
 */
#include "data/engine/memoryprovider.h"

#include "core/errors.h"

namespace {

// Case-insensitive. Returns -1 when no field matches.
int fieldIndex(const DataPacket& p, const QString& name) {
    for (size_t i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

// The provider name is lowercased so later lookups in any casing find it. The key field name is
// resolved later with fieldIndex, which also ignores case.
void MemoryProvider::setTable(const QString& providerName, DataPacket packet, const QString& keyField) {
    m_tables.insert(providerName.toLower(), Table{std::move(packet), keyField});
}

// Reads without the reachability check and without touching the fetch count.
const DataPacket& MemoryProvider::table(const QString& providerName) const {
    const auto it = m_tables.constFind(providerName.toLower());
    if (it == m_tables.constEnd())
        throw EServerError(QStringLiteral("Provider %1 not found").arg(providerName));
    return it->packet;
}

MemoryProvider::Table& MemoryProvider::find(const QString& providerName) {
    if (!m_reachable)
        throw EServerError(QStringLiteral("Connection to the home server lost"));
    const auto it = m_tables.find(providerName.toLower());
    if (it == m_tables.end())
        throw EServerError(QStringLiteral("Provider %1 not found").arg(providerName));
    return *it;
}

// Returns a copy, so changes the caller makes do not reach the stored table.
DataPacket MemoryProvider::fetch(const QString& providerName) {
    Table& t = find(providerName);
    ++m_fetchCount;
    return t.packet;
}

QString MemoryProvider::applyRow(Table& t, const DeltaRow& row) {
    DataPacket& p = t.packet;
    // The key column is resolved by name for each row. If the key field is absent, -1 makes every
    // Modify and Delete report "not found".
    const int keyCol = fieldIndex(p, t.keyField);
    auto locate = [&]() -> int {
        // Only the first key pair's value is used, compared with the key column by that column's
        // field type. The scan is linear and stops at the first match.
        if (keyCol < 0 || row.key.empty())
            return -1;
        for (size_t r = 0; r < p.rows.size(); ++r)
            if (Values::compare(p.fields[size_t(keyCol)].type, p.rows[r][size_t(keyCol)],
                                row.key.front().second) == 0)
                return int(r);
        return -1;
    };
    auto assign = [&](std::vector<Value>& target) -> QString {
        // An unknown field name stops the assignment with an error, and values assigned before it
        // stay in target. For that reason each caller assigns into a local vector, which is
        // dropped on error.
        for (const auto& [name, v] : row.values) {
            const int c = fieldIndex(p, name);
            if (c < 0)
                return QStringLiteral("Field '%1' not found").arg(name);
            target[size_t(c)] = v;
        }
        return {};
    };
    switch (row.op) {
    case DeltaRow::Op::Insert: {
        std::vector<Value> values(p.fields.size());
        if (QString err = assign(values); !err.isEmpty())
            return err;
        // A key of 0, a negative key or a null key (toInteger gives 0) is replaced by one more
        // than the largest key present. With keys 3 and 7 the new row gets 8; in an empty table it
        // gets 1.
        if (keyCol >= 0 &&
            Values::toInteger(values[size_t(keyCol)]) <= 0) { // a temporary key: give a real one
            qint64 next = 1;
            for (const auto& r : p.rows)
                next = std::max(next, Values::toInteger(r[size_t(keyCol)]) + 1);
            values[size_t(keyCol)] = next;
        }
        p.rows.push_back(std::move(values));
        return {};
    }
    case DeltaRow::Op::Modify: {
        const int r = locate();
        if (r < 0)
            return QStringLiteral("Record not found or changed by another user");
        // Works on a copy, so a failing assign leaves the stored row unchanged.
        std::vector<Value> values = p.rows[size_t(r)];
        if (QString err = assign(values); !err.isEmpty())
            return err;
        p.rows[size_t(r)] = std::move(values);
        return {};
    }
    case DeltaRow::Op::Delete: {
        const int r = locate();
        if (r < 0)
            return QStringLiteral("Record not found or changed by another user");
        p.rows.erase(p.rows.begin() + r);
        return {};
    }
    }
    return {};
}

ApplyResult MemoryProvider::applyUpdates(const QString& providerName, const Delta& delta, int maxErrors) {
    Table& t = find(providerName);
    m_lastDelta = delta;
    m_lastMaxErrors = maxErrors;
    ApplyResult result;
    for (size_t i = 0; i < delta.rows.size(); ++i) {
        // The refusal hook can veto a row with a message before applyRow touches the table.
        QString err = m_refuse ? m_refuse(providerName, delta.rows[i]) : QString();
        if (err.isEmpty())
            err = applyRow(t, delta.rows[i]);
        if (err.isEmpty()) {
            ++result.applied;
            continue;
        }
        result.errors.push_back({int(i), err});
        // A negative limit means no limit. With maxErrors 0 the first error stops the loop; with
        // 2, the third does. Each error entry carries the row's index within the delta.
        if (maxErrors >= 0 && int(result.errors.size()) > maxErrors)
            break; // the rows after the one that broke the limit are not tried
    }
    ++m_applyCount;
    return result;
}
