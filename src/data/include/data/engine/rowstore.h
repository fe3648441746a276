#pragma once
// The rows of a dataset, held once and shared by every cursor on them, with the change log and
// the sorted indexes that the cursors order, range and locate by.

#include "data/engine/fieldlayout.h"
#include "data/engine/value.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

enum class RowChange { None, Inserted, Modified, Deleted };

struct Row {
    std::vector<Value> values; // one per stored field (data and internal calc)
    int seq = 0;               // position in the default (fetch) order; -1 once removed
    RowChange change = RowChange::None;
    std::vector<Value> original; // values before the first logged change (modified, deleted)
};
using RowPtr = std::shared_ptr<Row>;

// How an index orders rows: fields (layout indexes of stored fields), direction and case.
struct IndexSpec {
    std::vector<int> fields;
    std::vector<int> columns;
    std::vector<FieldType> types;
    bool descending = false;
    bool caseInsensitive = false;

    // Builds the IndexSpec for `names` ("GROUP;Address"); throws EDatabaseError for an unknown or a
    // calculated field.
    static IndexSpec make(const FieldLayout& layout, const QStringList& names, bool descending,
                          bool caseInsensitive, const QString& dataSetName);
    [[nodiscard]] QString key() const;
    [[nodiscard]] int size() const { return int(fields.size()); }
    // Orders two rows by the fields only.
    [[nodiscard]] int compare(const Row& a, const Row& b) const;
    // Orders a row against key values for the first key.size() fields.
    [[nodiscard]] int compareKey(const Row& row, const std::vector<Value>& key, size_t from = 0) const;
    // The strict total order of the index: fields, then fetch order.
    [[nodiscard]] bool less(const Row* a, const Row* b) const {
        const int c = compare(*a, *b);
        return c < 0 || (c == 0 && a->seq < b->seq);
    }
};

struct SortedIndex {
    IndexSpec spec;
    std::vector<Row*> rows;
    std::vector<Value> leading; // each row's first index field, side by side: searches stay in one array
    quint64 builtAt = 0;

    // Orders entry i against `key` (at least one value), like IndexSpec::compareKey.
    [[nodiscard]] int compareAt(size_t i, const std::vector<Value>& key) const;
    // The run [lower, upper) of entries within [from, to) whose leading fields equal `key`.
    [[nodiscard]] size_t lowerBound(size_t from, size_t to, const std::vector<Value>& key) const;
    [[nodiscard]] size_t upperBound(size_t from, size_t to, const std::vector<Value>& key) const;
};

class RowStore {
public:
    explicit RowStore(FieldLayoutPtr layout);
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    [[nodiscard]] const FieldLayout& layout() const { return *m_layout; }
    [[nodiscard]] const FieldLayoutPtr& layoutPtr() const { return m_layout; }
    [[nodiscard]] const std::vector<RowPtr>& rows() const { return m_rows; }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }

    // Adds a fetched row at the end, outside the change log.
    void appendLoaded(RowPtr row);
    // Places a new row at `pos` of the default order (clamped), outside the change log.
    void insertAt(int pos, const RowPtr& row);
    // Takes a row out of the default order, outside the change log.
    void remove(Row* row);
    void clear();

    // Change stamps: every change takes the next tick of one clock.
    [[nodiscard]] quint64 structureVersion() const { return m_structureVersion; }
    [[nodiscard]] quint64 dataVersion() const { return m_dataVersion; }
    void slotChanged(int slot);

    // The index for `spec`, built or rebuilt if rows changed since; valid until the next change.
    SortedIndex& index(const IndexSpec& spec);
    // Rebuilds `index` when a change made it stale.
    void refresh(SortedIndex& index);
    [[nodiscard]] bool isCurrent(const SortedIndex& index) const;
    // Index for a locate on `fieldNames` as the caller wrote them; cached by that text.
    SortedIndex& lookupIndex(const QString& fieldNames, bool caseInsensitive, const QString& dataSetName);

    // Change log, in the order rows were first changed.
    [[nodiscard]] bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }
    [[nodiscard]] const std::vector<RowPtr>& changes() const { return m_changes; }
    [[nodiscard]] int changeCount() const { return int(m_changes.size()); }
    void noteInserted(const RowPtr& row);
    void noteModified(const RowPtr& row, std::vector<Value> before);
    void noteDeleted(const RowPtr& row);
    // The row's change has reached the server (or is given up): it leaves the log.
    void settle(Row* row);
    void clearChanges();

private:
    void renumberFrom(int pos);
    quint64 tick() { return ++m_clock; }
    void structureChanged();

    FieldLayoutPtr m_layout;
    std::vector<RowPtr> m_rows;
    std::vector<RowPtr> m_changes;
    bool m_logChanges = true;
    quint64 m_clock = 1;
    quint64 m_structureVersion = 1;
    quint64 m_dataVersion = 1;
    std::vector<quint64> m_slotVersion;
    std::map<QString, std::unique_ptr<SortedIndex>> m_indexes;
    struct Lookup {
        QString fieldNames;
        bool caseInsensitive;
        SortedIndex* index;
    };
    std::vector<Lookup> m_lookups; // few: searched without building a key
};

using RowStorePtr = std::shared_ptr<RowStore>;
