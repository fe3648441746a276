// Definition, opening, closing, files and cursor copies of a client dataset.

#include "data/engine/clientdataset.h"

#include "core/errors.h"

#include <QFile>
#include <QSaveFile>

ClientDataSet::ClientDataSet(QString name)
    : m_name(std::move(name)) {}

ClientDataSet::~ClientDataSet() {
    detach();
}

// Most operations that need rows call this first; an open dataset is one that has a store.
void ClientDataSet::checkActive() const {
    if (!m_store)
        throw EDatabaseError(QStringLiteral("%1: dataset is not open").arg(m_name));
}

// `what` completes the message, as in "cannot change its fields while the dataset is open".
void ClientDataSet::checkInactive(const char* what) const {
    if (m_store)
        throw EDatabaseError(
            QStringLiteral("%1: cannot %2 while the dataset is open").arg(m_name, QLatin1String(what)));
}

// Replaces the whole definition. The index list gets a fresh shared vector, so cursor copies that
// shared the old list keep it.
void ClientDataSet::define(const TableDef& table) {
    checkInactive("change its definition");
    m_name = table.dataset;
    m_providerName = table.provider;
    m_keyField = table.keyField;
    m_indexDefs = std::make_shared<const std::vector<IndexDef>>(table.indexes);
    m_filterCaseInsensitive = table.filterIgnoresCase;
    setFieldDefs(table.fields);
    if (!table.activeIndex.isEmpty())
        setIndexName(table.activeIndex);
}

void ClientDataSet::setFieldDefs(const std::vector<FieldDef>& defs) {
    checkInactive("change its fields");
    auto layout = std::make_shared<const FieldLayout>(defs);
    // An empty definition leaves the dataset undefined, so the next packet it opens from supplies
    // the fields.
    m_defined = !defs.empty();
    applyLayout(std::move(layout));
}

// The calc values are resized to the new layout and emptied, the spec and calc are marked for a
// rebuild, and the filter text is bound again against the new fields.
void ClientDataSet::applyLayout(FieldLayoutPtr layout) {
    m_layout = std::move(layout);
    m_calc.assign(size_t(m_layout ? m_layout->calcCount() : 0), Value{});
    m_specDirty = true;
    m_calcDirty = true;
    if (m_layout && !m_filter.isEmpty()) {
        try {
            bindFilter(m_filter);
        } catch (const EFilterError&) {
            // the text stays; it is reported when the filter is next switched on or the table opened
        }
    }
}

void ClientDataSet::addIndexDef(const IndexDef& index) {
    // Copies before appending, because cursor copies share the list through the pointer and must
    // not see the new index.
    auto defs = std::make_shared<std::vector<IndexDef>>(*m_indexDefs);
    defs->push_back(index);
    m_indexDefs = std::move(defs);
    m_specDirty = true;
}

// Unlike findField, an unknown name throws.
Field ClientDataSet::fieldByName(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: field '%2' not found").arg(m_name, name));
    return Field(this, i);
}

std::optional<Field> ClientDataSet::findField(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

// Builds a new store without touching the dataset, so a mismatch throws while the open table stays
// as it was.
RowStorePtr ClientDataSet::storeFromPacket(const DataPacket& packet) const {
    FieldLayoutPtr layout = m_layout;
    if (!m_defined) // no definition of its own: the packet's fields are the dataset's
        layout = std::make_shared<const FieldLayout>(packet.fields);
    const auto mismatch = [this](const QString& what) {
        throw EDatabaseError(
            QStringLiteral("%1: the data packet does not match the dataset: %2").arg(m_name, what));
    };
    // Column of the packet that feeds each stored field, matched by name regardless of case.
    std::vector<int> source(size_t(layout->storedCount()), -1);
    // Only stored fields are matched; fields without storage are never taken from a packet.
    for (const FieldInfo& f : layout->fields()) {
        if (!f.stored())
            continue;
        int col = -1;
        // If the packet names a field twice, the later column wins.
        for (size_t c = 0; c < packet.fields.size(); ++c)
            if (packet.fields[c].name.compare(f.def.name, Qt::CaseInsensitive) == 0)
                col = int(c);
        if (col < 0) {
            if (f.def.kind == FieldKind::Data)
                mismatch(QStringLiteral("field '%1' is missing").arg(f.def.name));
            continue; // internal calc fields are filled on the panel
        }
        const FieldType got = packet.fields[size_t(col)].type;
        const auto isDate = [](FieldType t) { return t == FieldType::DateTime || t == FieldType::Timestamp; };
        // DateTime and Timestamp are accepted for each other; any other difference in type is a
        // mismatch.
        if (got != f.def.type && !(isDate(got) && isDate(f.def.type)))
            mismatch(QStringLiteral("field '%1' is %2 in the packet but %3 in the dataset")
                         .arg(f.def.name, QLatin1String(Values::typeName(got)),
                              QLatin1String(Values::typeName(f.def.type))));
        // source is indexed by storage slot. With stored fields Id in slot 0 and Name in slot 1
        // and packet columns [name, id], source is [1, 0], so the row ["A", 7] is stored as [7,
        // "A"].
        source[size_t(f.slot)] = col;
    }
    auto store = std::make_shared<RowStore>(layout);
    for (size_t r = 0; r < packet.rows.size(); ++r) {
        const auto& in = packet.rows[r];
        // Rows are numbered from 1 in the message.
        if (in.size() != packet.fields.size())
            mismatch(QStringLiteral("row %1 has %2 values for %3 fields")
                         .arg(r + 1)
                         .arg(in.size())
                         .arg(packet.fields.size()));
        auto row = std::make_shared<Row>();
        // Slots without a source column keep a default Value.
        row->values.resize(source.size());
        for (size_t s = 0; s < source.size(); ++s)
            if (source[s] >= 0)
                row->values[s] = in[size_t(source[s])];
        store->appendLoaded(std::move(row));
    }
    return store;
}

// Does nothing when already open. A provider name takes priority over a file name, and a provider
// name without a provider attached throws instead of falling back to the file.
void ClientDataSet::open() {
    if (m_store)
        return;
    if (!m_providerName.isEmpty()) {
        if (!m_provider)
            throw EDatabaseError(
                QStringLiteral("%1: no connection to provider %2").arg(m_name, m_providerName));
        openFromPacket(m_provider->fetch(m_providerName));
        return;
    }
    if (!m_fileName.isEmpty()) {
        loadFromFile(m_fileName);
        return;
    }
    throw EDatabaseError(QStringLiteral("%1: no provider and no file to open from").arg(m_name));
}

void ClientDataSet::openFromPacket(const DataPacket& packet) {
    RowStorePtr store = storeFromPacket(packet); // throws before anything changes
    store->setLogChanges(m_logChanges);
    // An undefined dataset takes the packet's fields as its layout before the old table is closed.
    if (!m_defined)
        applyLayout(store->layoutPtr());
    // close runs afterClose on the old table before openOn loads the new one.
    close();
    openOn(std::move(store));
}

// Opens an empty table on the defined fields; a dataset whose fields came only from a packet
// cannot do this.
void ClientDataSet::createDataSet() {
    if (!m_layout || !m_defined)
        throw EDatabaseError(QStringLiteral("%1: no fields defined").arg(m_name));
    auto store = std::make_shared<RowStore>(m_layout);
    store->setLogChanges(m_logChanges);
    close();
    openOn(std::move(store));
}

void ClientDataSet::openOn(RowStorePtr store) {
    // The layout pointer is compared, not its contents, so cursor copies that share a layout skip
    // the rebuild.
    if (m_layout != store->layoutPtr())
        applyLayout(store->layoutPtr());
    if (m_filtered && !m_filter.isEmpty())
        bindFilter(m_filter); // a filter that no longer fits keeps the table closed
    m_store = std::move(store);
    m_state = DataSetState::Browse;
    m_specDirty = true;
    invalidateView();
    m_current.reset();
    m_pos = -1;
    // Any failure from here on closes the table again and passes the exception on; afterOpen runs
    // only after a successful open.
    try {
        if (m_specDirty)
            rebuildSpec();
        computeInternalCalcForAll();
        computeLink();
        first();
    } catch (...) {
        m_store.reset();
        m_state = DataSetState::Inactive;
        invalidateView();
        throw;
    }
    if (m_events.afterOpen)
        m_events.afterOpen(*this);
}

void ClientDataSet::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(
            QStringLiteral("%1: cannot read '%2': %3").arg(m_name, path, file.errorString()));
    const QByteArray bytes = file.readAll();
    DataPacket packet;
    try {
        // Read errors are thrown again with the dataset name and path in front of the message.
        packet = DataPackets::read(bytes);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("%1: '%2': %3").arg(m_name, path, e.message()));
    }
    openFromPacket(packet);
}

void ClientDataSet::saveToFile(const QString& path) {
    checkActive();
    checkBrowseMode();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
    // leaves the old file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(DataPackets::writeXml(dataPacket())) < 0 ||
        !file.commit())
        throw EDatabaseError(
            QStringLiteral("%1: cannot write '%2': %3").arg(m_name, path, file.errorString()));
}

// Does nothing when not open. The edit buffer is discarded, and the calc values are emptied and
// marked clean, since there is no row to compute them for.
void ClientDataSet::close() {
    if (!m_store)
        return;
    m_buffer.clear();
    m_state = DataSetState::Inactive;
    m_store.reset();
    m_current.reset();
    m_pos = -1;
    m_bof = m_eof = true;
    invalidateView();
    std::fill(m_calc.begin(), m_calc.end(), Value{});
    m_calcDirty = false;
    // Runs after the state is cleared, so whatever notifyDetails reaches sees a closed master.
    notifyDetails();
    if (m_events.afterClose)
        m_events.afterClose(*this);
}

// The store may be shared with cursor copies, which then see no rows either.
void ClientDataSet::emptyDataSet() {
    checkActive();
    m_buffer.clear();
    m_state = DataSetState::Browse;
    m_store->clear();
    first();
}

// Without a layout the packet is empty, and without an open store it has fields but no rows. Only
// stored fields are taken, in layout order.
DataPacket ClientDataSet::dataPacket() const {
    DataPacket p;
    if (!m_layout)
        return p;
    std::vector<int> columns;
    for (const FieldInfo& f : m_layout->fields())
        if (f.stored()) {
            p.fields.push_back(f.def);
            columns.push_back(f.slot);
        }
    if (!m_store)
        return p;
    p.rows.reserve(size_t(m_store->rowCount()));
    for (const RowPtr& r : m_store->rows()) {
        std::vector<Value> values;
        values.reserve(columns.size());
        for (int s : columns)
            values.push_back(r->values[size_t(s)]);
        p.rows.push_back(std::move(values));
    }
    return p;
}

// Clears the index choice, filter, range and master link, and marks the spec for a rebuild.
void ClientDataSet::resetCursorSettings() {
    m_indexName.clear();
    m_indexFieldNames.clear();
    m_filterText.clear();
    m_filter = FilterExpression();
    m_filtered = false;
    m_rangeActive = false;
    m_rangeStartValues.clear();
    m_rangeEndValues.clear();
    setMasterSource(nullptr, {}, {});
    m_specDirty = true;
}

// Makes this dataset a second cursor on the source's rows: the layout, index list and store are
// shared, not copied. keepSettings keeps this dataset's own index, filter, range and master link;
// otherwise reset clears them, or, when it is false, they are copied from the source.
void ClientDataSet::cloneCursor(ClientDataSet& source, bool reset, bool keepSettings) {
    // Rejected because close would drop the very store this dataset is about to share.
    if (&source == this)
        throw EDatabaseError(QStringLiteral("%1: a dataset cannot be a copy of itself").arg(m_name));
    // Checked before close, so a closed source leaves this dataset untouched.
    source.checkActive();
    close();
    m_defined = source.m_defined;
    m_indexDefs = source.m_indexDefs;
    m_keyField = source.m_keyField;
    m_filterCaseInsensitive = source.m_filterCaseInsensitive;
    applyLayout(source.m_layout);
    if (!keepSettings) {
        resetCursorSettings();
        if (!reset) {
            m_indexName = source.m_indexName;
            m_indexFieldNames = source.m_indexFieldNames;
            m_filterText = source.m_filterText;
            m_filter = source.m_filter;
            m_filtered = source.m_filtered;
            m_rangeActive = source.m_rangeActive;
            m_rangeStartValues = source.m_rangeStartValues;
            m_rangeEndValues = source.m_rangeEndValues;
            setMasterSource(source.m_master, source.m_masterFields, source.m_detailFields);
        }
    }
    openOn(source.m_store);
}
