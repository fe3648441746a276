/*
 * Holds the rows of a data set in order and keeps sorted indexes over them that are rebuilt
 * lazily. Each row's seq is its position in the store and is renumbered after every insert or
 * removal. Version stamps, one for the row structure and one per stored slot, show whether an
 * index built earlier is still current. An index is therefore resorted only after rows were added
 * or removed or one of its own columns changed. While logging is on, the store also keeps a list
 * of inserted, modified and deleted rows, with each row's values from before its first change.
 */
#include "data/engine/rowstore.h"

#include "core/errors.h"

#include <algorithm>

// Blank names, such as the one after a trailing ';', are skipped; unknown or calculated fields
// throw. fields holds layout positions, columns the storage slots values are read from, and types
// the field types used for comparison.
IndexSpec IndexSpec::make(const FieldLayout& layout, const QStringList& names, bool descending,
                          bool caseInsensitive, const QString& dataSetName) {
    IndexSpec s;
    s.descending = descending;
    s.caseInsensitive = caseInsensitive;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        const int i = layout.indexOf(name);
        if (i < 0)
            throw EDatabaseError(QStringLiteral("%1: field '%2' not found").arg(dataSetName, name));
        if (!layout.at(i).stored())
            throw EDatabaseError(QStringLiteral("%1: calculated field '%2' cannot order or locate rows")
                                     .arg(dataSetName, name));
        s.fields.push_back(i);
        s.columns.push_back(layout.at(i).slot);
        s.types.push_back(layout.at(i).def.type);
    }
    return s;
}

// Specs with the same fields, direction and case rule give the same text, so they share one index
// in m_indexes. Fields 2 and 0, ascending and case-sensitive, give "2,0,AS".
QString IndexSpec::key() const {
    QString k;
    for (int f : fields)
        k += QString::number(f) + QLatin1Char(',');
    k += descending ? QLatin1Char('D') : QLatin1Char('A');
    k += caseInsensitive ? QLatin1Char('I') : QLatin1Char('S');
    return k;
}

// Compares field by field until one differs. descending flips the sign for every column, not just
// the first.
int IndexSpec::compare(const Row& a, const Row& b) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = Values::compare(types[i], a.values[size_t(columns[i])], b.values[size_t(columns[i])],
                                      caseInsensitive);
        if (c != 0)
            return descending ? -c : c;
    }
    return 0;
}

// Compares only the first min(key, columns) positions, so a shorter key matches every row that
// begins with it. from lets the caller skip columns it has already compared.
int IndexSpec::compareKey(const Row& row, const std::vector<Value>& key, size_t from) const {
    const size_t n = std::min(key.size(), columns.size());
    for (size_t i = from; i < n; ++i) {
        const int c = Values::compare(types[i], row.values[size_t(columns[i])], key[i], caseInsensitive);
        if (c != 0)
            return descending ? -c : c;
    }
    return 0;
}

// Takes the first column from the leading cache instead of going through the row, then hands the
// rest to compareKey from position 1. key must not be empty.
int SortedIndex::compareAt(size_t i, const std::vector<Value>& key) const {
    int c = Values::compare(spec.types[0], leading[i], key[0], spec.caseInsensitive);
    if (c != 0)
        return spec.descending ? -c : c;
    return key.size() > 1 ? spec.compareKey(*rows[i], key, 1) : 0;
}

// Returns the first position in [from, to) whose row is not below key. upperBound returns the
// first position above key, so together they bracket every row equal to key. With leading values
// 1,3,3,5 and key 3, they give 1 and 3.
size_t SortedIndex::lowerBound(size_t from, size_t to, const std::vector<Value>& key) const {
    while (from < to) {
        const size_t mid = from + (to - from) / 2;
        if (compareAt(mid, key) < 0)
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

size_t SortedIndex::upperBound(size_t from, size_t to, const std::vector<Value>& key) const {
    while (from < to) {
        const size_t mid = from + (to - from) / 2;
        if (compareAt(mid, key) <= 0)
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

// Every stored slot starts at version 1.
RowStore::RowStore(FieldLayoutPtr layout)
    : m_layout(std::move(layout))
    , m_slotVersion(size_t(m_layout->storedCount()), 1) {}

// The row takes the next position, and the structure stamp moves so every index rebuilds.
void RowStore::appendLoaded(RowPtr row) {
    row->seq = int(m_rows.size());
    m_rows.push_back(std::move(row));
    structureChanged();
}

void RowStore::insertAt(int pos, const RowPtr& row) {
    // An out-of-range position is clamped, so -1 inserts at the front and a too-large one appends.
    pos = std::clamp(pos, 0, int(m_rows.size()));
    m_rows.insert(m_rows.begin() + pos, row);
    renumberFrom(pos);
    structureChanged();
}

void RowStore::remove(Row* row) {
    // seq must still point at this very row. A row already removed, or one from another store, is
    // ignored.
    const int pos = row->seq;
    if (pos < 0 || pos >= int(m_rows.size()) || m_rows[size_t(pos)].get() != row)
        return;
    m_rows.erase(m_rows.begin() + pos);
    row->seq = -1;
    renumberFrom(pos);
    structureChanged();
}

void RowStore::clear() {
    // Detached rows get seq -1, so a later remove on any of them does nothing.
    for (const RowPtr& r : m_rows)
        r->seq = -1;
    m_rows.clear();
    m_changes.clear();
    structureChanged();
}

void RowStore::renumberFrom(int pos) {
    for (size_t i = size_t(pos); i < m_rows.size(); ++i)
        m_rows[i]->seq = int(i);
}

void RowStore::structureChanged() {
    // Both stamps take the new tick, so isCurrent fails for every index.
    m_structureVersion = m_dataVersion = tick();
}

void RowStore::slotChanged(int slot) {
    // Only indexes whose columns include this slot go stale; data-only stamps of other slots leave
    // them current.
    m_slotVersion[size_t(slot)] = m_dataVersion = tick();
}

bool RowStore::isCurrent(const SortedIndex& index) const {
    // An index is current only if it was built no earlier than the last structural change and the
    // last change to each of its own columns.
    if (index.builtAt < m_structureVersion)
        return false;
    for (int s : index.spec.columns)
        if (index.builtAt < m_slotVersion[size_t(s)])
            return false;
    return true;
}

void RowStore::refresh(SortedIndex& index) {
    if (isCurrent(index))
        return;
    // Rebuilt from scratch: every row pointer is copied, then all are sorted with spec.less.
    index.rows.resize(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        index.rows[i] = m_rows[i].get();
    const IndexSpec& spec = index.spec;
    std::sort(index.rows.begin(), index.rows.end(),
              [&spec](const Row* a, const Row* b) { return spec.less(a, b); });
    index.leading.resize(index.rows.size());
    // leading copies the first key column in sorted order for compareAt. With no columns it is
    // only resized.
    if (!spec.columns.empty())
        for (size_t i = 0; i < index.rows.size(); ++i)
            index.leading[i] = index.rows[i]->values[size_t(spec.columns[0])];
    // isCurrent compares this stamp with the structure and slot stamps.
    index.builtAt = m_clock;
}

SortedIndex& RowStore::index(const IndexSpec& spec) {
    // The entry is created on first use of this key. The SortedIndex lives behind a unique_ptr, so
    // references handed out, including those kept in m_lookups, stay valid as the map grows.
    auto& slot = m_indexes[spec.key()];
    if (!slot) {
        slot = std::make_unique<SortedIndex>();
        slot->spec = spec;
    }
    refresh(*slot);
    return *slot;
}

SortedIndex& RowStore::lookupIndex(const QString& fieldNames, bool caseInsensitive,
                                   const QString& dataSetName) {
    // Cached by the exact field-name string and case rule. Two spellings of one field list get
    // separate entries but share one index when they produce the same spec key.
    for (const Lookup& l : m_lookups)
        if (l.caseInsensitive == caseInsensitive && l.fieldNames == fieldNames) {
            refresh(*l.index);
            return *l.index;
        }
    const IndexSpec spec =
        IndexSpec::make(*m_layout, fieldNames.split(QLatin1Char(';')), false, caseInsensitive, dataSetName);
    if (spec.fields.empty())
        throw EDatabaseError(QStringLiteral("%1: no field to locate on").arg(dataSetName));
    SortedIndex& idx = index(spec);
    m_lookups.push_back({fieldNames, caseInsensitive, &idx});
    return idx;
}

// Acts only while change logging is on: the row is marked Inserted and joins the log.
void RowStore::noteInserted(const RowPtr& row) {
    if (!m_logChanges)
        return;
    row->change = RowChange::Inserted;
    m_changes.push_back(row);
}

void RowStore::noteModified(const RowPtr& row, std::vector<Value> before) {
    if (!m_logChanges || row->change == RowChange::Inserted || row->change == RowChange::Modified)
        return; // an inserted row goes whole; a modified one keeps its first original
    row->change = RowChange::Modified;
    row->original = std::move(before);
    m_changes.push_back(row);
}

void RowStore::noteDeleted(const RowPtr& row) {
    if (!m_logChanges)
        return;
    if (row->change == RowChange::Inserted) { // never reached the server: nothing to send
        settle(row.get());
        return;
    }
    // A row modified and then deleted keeps its earlier original and is already in the log. Only
    // an unchanged row saves its values and joins the log here. A row deleted a second time is not
    // added again.
    if (row->change == RowChange::None) {
        row->original = row->values;
        m_changes.push_back(row);
    }
    row->change = RowChange::Deleted;
}

// Removes every log entry for this row and clears its change mark and saved values.
void RowStore::settle(Row* row) {
    row->change = RowChange::None;
    row->original.clear();
    m_changes.erase(
        std::remove_if(m_changes.begin(), m_changes.end(), [row](const RowPtr& r) { return r.get() == row; }),
        m_changes.end());
}

// Resets every logged row to unchanged; the rows stay in the store.
void RowStore::clearChanges() {
    for (const RowPtr& r : m_changes) {
        r->change = RowChange::None;
        r->original.clear();
    }
    m_changes.clear();
}
