#pragma once
// An in-memory client dataset: a cursor (position, order, filter, range, master link) over rows
// that are held once in a RowStore and shared by its cursor copies, with editing, a change log
// applied through a Provider, and calculated fields filled whenever a row is read.

#include "data/engine/field.h"
#include "data/engine/filterexpression.h"
#include "data/engine/provider.h"
#include "data/engine/rowstore.h"
#include "data/schema/fielddef.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class ClientDataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What to do with a row the server refused. Skip keeps the change in the log for the next apply.
enum class ReconcileAction { Skip, Cancel, Merge, Abort };

struct ReconcileError {
    int index = 0; // into the delta that was sent
    QString message;
    const DeltaRow* row = nullptr;
};

// Single-listener slots, set by the owner of the dataset.
struct DataSetEvents {
    using Handler = std::function<void(ClientDataSet&)>;
    Handler beforeInsert, afterInsert, beforeEdit, beforePost, afterPost, afterCancel, beforeDelete,
        afterDelete;
    Handler afterOpen, afterClose, afterScroll, afterApplyUpdates;
    Handler onCalcFields; // fills the calculated fields of the row being read
    std::function<ReconcileAction(ClientDataSet&, const ReconcileError&)> onReconcileError;
};

struct LocateOptions {
    bool caseInsensitive = false;
};

// A handle on a row that survives moves; empty when taken on an empty dataset.
struct Bookmark {
    RowPtr row;
    explicit operator bool() const { return row != nullptr; }
};

class ClientDataSet {
public:
    explicit ClientDataSet(QString name = {});
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    // --- Definition (while closed)
    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Fields, key, indexes, active index, filter case rule and provider name of `table`.
    void define(const TableDef& table);
    void setFieldDefs(const std::vector<FieldDef>& defs);
    void addIndexDef(const IndexDef& index);
    [[nodiscard]] const std::vector<IndexDef>& indexDefs() const { return *m_indexDefs; }
    [[nodiscard]] const QString& keyField() const { return m_keyField; }
    void setKeyField(const QString& field) { m_keyField = field; }
    [[nodiscard]] const QString& providerName() const { return m_providerName; }
    void setProviderName(const QString& name) { m_providerName = name; }
    [[nodiscard]] Provider* provider() const { return m_provider; }
    void setProvider(Provider* provider) { m_provider = provider; }
    [[nodiscard]] const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }
    [[nodiscard]] int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int n) { m_packetRecords = n; } // every fetch is whole; kept for callers

    // --- Fields
    [[nodiscard]] int fieldCount() const { return m_layout ? m_layout->count() : 0; }
    [[nodiscard]] const FieldDef& fieldDef(int i) const { return m_layout->at(i).def; }
    [[nodiscard]] Field field(int i) { return Field(this, i); }
    // The field named `name` regardless of case; throws EDatabaseError when there is none.
    [[nodiscard]] Field fieldByName(const QString& name);
    [[nodiscard]] std::optional<Field> findField(const QString& name);
    [[nodiscard]] int fieldIndex(const QString& name) const {
        return m_layout ? m_layout->indexOf(name) : -1;
    }

    // --- Opening and closing
    // Fetches from the provider, or reads fileName() when there is no provider name.
    void open();
    // Opens on `packet`; its fields must carry every data field of the definition with the same
    // type. On any fault it throws and the dataset is left as it was.
    void openFromPacket(const DataPacket& packet);
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path);
    // Opens empty on the defined fields.
    void createDataSet();
    void close();
    // Removes every row (and the change log) of an open dataset.
    void emptyDataSet();
    [[nodiscard]] bool isActive() const { return m_store != nullptr; }
    [[nodiscard]] DataSetState state() const { return m_state; }
    // Data and internal calc fields of every row, in the default order.
    [[nodiscard]] DataPacket dataPacket() const;
    // Makes this a cursor on the rows of `source`. Reset: no filter, range, index or master
    // link; otherwise those of `source`. keepSettings: this cursor keeps its own.
    void cloneCursor(ClientDataSet& source, bool reset, bool keepSettings = false);

    // --- Cursor over the visible rows
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    [[nodiscard]] bool eof() const { return m_eof; }
    [[nodiscard]] bool bof() const { return m_bof; }
    [[nodiscard]] int recordCount();
    [[nodiscard]] bool isEmpty() { return recordCount() == 0; }
    [[nodiscard]] int recNo(); // 1-based; 0 when empty
    void setRecNo(int recNo);
    // Moves to the first visible row (in the current order) whose fields ("A;B") equal `values`;
    // values are converted to the field types ("3" finds integer 3). False leaves the cursor.
    bool locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});
    // Moves to the first row whose leading active-index fields equal `values`.
    bool findKey(const QVariantList& values);
    // Shows only rows whose leading active-index fields lie between start and end (inclusive).
    void setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();
    [[nodiscard]] Bookmark bookmark();
    bool gotoBookmark(const Bookmark& mark);

    // --- Order
    void setIndexName(const QString& name);
    [[nodiscard]] const QString& indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString& fields); // "Group;Address"
    [[nodiscard]] const QString& indexFieldNames() const { return m_indexFieldNames; }

    // --- Filter
    // Throws EFilterError (and keeps the previous filter) when the text does not parse or names
    // an unknown field.
    void setFilter(const QString& text);
    [[nodiscard]] const QString& filter() const { return m_filterText; }
    void setFiltered(bool on);
    [[nodiscard]] bool filtered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool on);
    [[nodiscard]] bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }

    // --- Editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();

    // --- Change log
    [[nodiscard]] int changeCount() const { return m_store ? m_store->changeCount() : 0; }
    [[nodiscard]] bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on);
    // Sends the change log to the provider; returns the number of refused rows. Refused rows go
    // to onReconcileError and, unless it says otherwise, stay in the log. Throws (and changes
    // nothing) when the provider cannot be reached.
    int applyUpdates(int maxErrors);
    void mergeChangeLog();
    void cancelUpdates();

    // --- Master/detail: this dataset shows the rows whose detailFields equal the masterFields
    // of the master's current row, following the master's cursor.
    void setMasterSource(ClientDataSet* master, const QStringList& masterFields,
                         const QStringList& detailFields);
    [[nodiscard]] ClientDataSet* master() const { return m_master; }

    [[nodiscard]] DataSetEvents& events() { return m_events; }
    // Calculates the current row again, for when what its calculated fields read has changed.
    void recalculate();

private:
    friend class Field;
    struct View {
        bool valid = false;
        const RowStore* store = nullptr;
        SortedIndex* index = nullptr; // nullptr: the default order
        quint64 stamp = 0;
        int lo = 0, hi = 0;        // window on the base order
        bool materialized = false; // filtered: rows holds the visible rows
        std::vector<Row*> rows;
    };

    // clientdataset.cpp
    void checkActive() const;
    void checkInactive(const char* what) const;
    void resetCursorSettings();
    void openOn(RowStorePtr store);
    void applyLayout(FieldLayoutPtr layout);
    RowStorePtr storeFromPacket(const DataPacket& packet) const;

    // dataset_view.cpp
    void invalidateView() { m_view.valid = false; }
    void rebuildSpec();
    void setOrder(const QString& indexName, const QString& fieldNames);
    [[nodiscard]] bool viewCurrent() const;
    // Rebuilds the visible rows when settings or rows changed; true when it did.
    bool ensureView();
    [[nodiscard]] int viewCount() const;
    [[nodiscard]] Row* rowAt(int pos) const;
    [[nodiscard]] int posOf(const Row* row) const;
    [[nodiscard]] RowPtr shared(Row* row) const { return m_store->rows()[size_t(row->seq)]; }
    // Brings the view up to date and finds the current row in it again (or its neighbour).
    void ensureCursor();
    void placeCursor(const RowPtr& row);
    void moveTo(int pos);
    void bindFilter(FilterExpression& expr) const;
    [[nodiscard]] std::vector<Value> keyValues(const IndexSpec& spec, const QVariantList& values) const;

    // dataset_edit.cpp
    const Value& readValue(int fieldIndex);
    void writeValue(int fieldIndex, Value v);
    [[nodiscard]] const std::vector<Value>* recordValues();
    void checkBrowseMode();
    void scrolled();
    void computeCalc();
    void computeCalcFor(Row* row, std::vector<Value>* buffer);
    void computeInternalCalcForAll();
    void startInsert(bool append);

    // dataset_link.cpp
    void computeLink();
    void masterChanged();
    void notifyDetails();
    void detach();
    // dataset_apply.cpp
    Delta buildDelta(std::vector<RowPtr>& sent);
    void revert(const RowPtr& row);

    QString m_name;
    QString m_providerName;
    QString m_fileName;
    QString m_keyField;
    Provider* m_provider = nullptr;
    int m_packetRecords = -1;
    bool m_defined = false; // fields defined up front; otherwise they come from the packet
    std::shared_ptr<const std::vector<IndexDef>> m_indexDefs =
        std::make_shared<const std::vector<IndexDef>>(); // shared with copies
    FieldLayoutPtr m_layout;
    RowStorePtr m_store;
    DataSetState m_state = DataSetState::Inactive;
    bool m_logChanges = true;

    QString m_indexName;
    QString m_indexFieldNames;
    std::optional<IndexSpec> m_spec; // order of the view; empty: default order
    bool m_specDirty = true;

    QString m_filterText;
    FilterExpression m_filter;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;

    bool m_rangeActive = false;
    QVariantList m_rangeStartValues, m_rangeEndValues;
    std::vector<Value> m_rangeStart, m_rangeEnd;

    ClientDataSet* m_master = nullptr;
    QStringList m_masterFields, m_detailFields;
    std::vector<ClientDataSet*> m_details;
    bool m_linkEmpty = false; // master closed, empty or its values do not convert
    std::vector<Value> m_linkKey;

    View m_view;
    RowPtr m_current;
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;

    std::vector<Value> m_buffer; // the row being edited or inserted
    int m_insertSeq = 0;

    std::vector<Value> m_calc;         // calculated fields of the current row
    std::vector<Value> m_internalCalc; // internal calc fields while a calculation runs
    bool m_calcDirty = true;
    bool m_inCalc = false;
    Row* m_calcRow = nullptr;                   // row calculated outside the cursor
    std::vector<Value>* m_calcBuffer = nullptr; // its values, or the edit buffer

    DataSetEvents m_events;
};
