// The visible rows of a cursor: order, master range, user range and filter over the shared rows.
// The view is a window on a sorted index (or the default order), materialised only when filtered,
// and rebuilt lazily when a setting or the rows change.

#include "core/errors.h"
#include "data/engine/clientdataset.h"

#include <algorithm>

// Builds and keeps the cursor's view of the shared rows. rebuildSpec turns the index name or field
// list, plus any master link fields, into an IndexSpec and converts the stored range values again
// against it. ensureView takes that spec's sorted index from the store, narrows it to a contiguous
// [lo, hi) slice by link key and then by range, and copies out matching rows only when a filter is
// on. viewCurrent compares a stamp saved at build time with the store's versions, so setters only
// call invalidateView and the rebuild happens on next use. rowAt, posOf and viewCount read
// whichever form the view took, and placeCursor keeps the current row or its nearest neighbour.
void ClientDataSet::rebuildSpec() {
    m_spec.reset();
    m_specDirty = false;
    if (!m_layout)
        return;
    QStringList fields;
    bool descending = false, caseInsensitive = false;
    if (!m_indexName.isEmpty()) {
        const auto it = std::find_if(m_indexDefs->begin(), m_indexDefs->end(), [this](const IndexDef& d) {
            return d.name.compare(m_indexName, Qt::CaseInsensitive) == 0;
        });
        if (it == m_indexDefs->end())
            throw EDatabaseError(QStringLiteral("%1: index '%2' not found").arg(m_name, m_indexName));
        fields = it->fields;
        descending = it->descending;
        caseInsensitive = it->caseInsensitive;
    } else if (!m_indexFieldNames.isEmpty()) {
        fields = m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    if (m_master) { // the link fields lead the order so that the master's rows form one run
        bool leads = fields.size() >= m_detailFields.size();
        for (qsizetype i = 0; leads && i < m_detailFields.size(); ++i)
            leads = fields.at(i).trimmed().compare(m_detailFields.at(i).trimmed(), Qt::CaseInsensitive) == 0;
        // leads is true only when every detail field matches the order's field at the same
        // position, ignoring case and surrounding spaces. Otherwise the link fields are put in
        // front, so detail fields CustNo with index fields OrderDate give CustNo;OrderDate, and
        // the index's descending flag is dropped.
        if (!leads) {
            fields = m_detailFields + fields;
            descending = false;
        }
    }
    // With no index, no field list and no master, m_spec stays empty and the view follows the
    // store's own row order.
    if (fields.isEmpty())
        return;
    m_spec = IndexSpec::make(*m_layout, fields, descending, caseInsensitive, m_name);
    // The range is kept as the caller's raw values and converted again here, because each key
    // value takes the type of the field at its position in the new order.
    if (m_rangeActive) {
        m_rangeStart = keyValues(*m_spec, m_rangeStartValues);
        m_rangeEnd = keyValues(*m_spec, m_rangeEndValues);
    }
}

// Converts up to spec.size() values into typed key values, value i taking the type of the order's
// i-th field; fewer values than fields give a shorter key, and more values than fields throw.
std::vector<Value> ClientDataSet::keyValues(const IndexSpec& spec, const QVariantList& values) const {
    if (values.size() > spec.size())
        throw EDatabaseError(QStringLiteral("%1: %2 key values for an order of %3 fields")
                                 .arg(m_name)
                                 .arg(values.size())
                                 .arg(spec.size()));
    std::vector<Value> key;
    key.reserve(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const FieldDef& f = m_layout->at(spec.fields[size_t(i)]).def;
        key.push_back(Values::fromVariant(f.type, values.at(i), f.name));
    }
    return key;
}

// True when the view built earlier still fits: same store, no pending order change, and a stamp
// matching the version its form depends on. A filtered view holds rows chosen by their values, so
// any data change makes it stale; an unfiltered indexed view goes stale when its index is rebuilt
// or out of date; an unfiltered view in store order goes stale only when the store's structure
// changes.
bool ClientDataSet::viewCurrent() const {
    const View& v = m_view;
    if (!v.valid || v.store != m_store.get() || m_specDirty)
        return false;
    if (!m_store)
        return true;
    if (v.materialized)
        return v.stamp == m_store->dataVersion();
    if (v.index)
        return v.stamp == v.index->builtAt && m_store->isCurrent(*v.index);
    return v.stamp == m_store->structureVersion();
}

// Rebuilds the view only when viewCurrent says it is stale, and returns whether it did, so callers
// can re-place the cursor only after a rebuild. The view is reset first, so with no store it is
// valid and empty.
bool ClientDataSet::ensureView() {
    if (viewCurrent())
        return false;
    View& v = m_view;
    v.valid = true;
    v.store = m_store.get();
    v.index = nullptr;
    v.materialized = false;
    v.rows.clear();
    v.lo = v.hi = 0;
    v.stamp = 0;
    if (!m_store)
        return true;
    if (m_specDirty)
        rebuildSpec();
    if (m_spec)
        v.index = &m_store->index(*m_spec);
    v.hi = m_store->rowCount();
    // A master link with no key value shows no detail rows at all.
    if (m_master && m_linkEmpty) {
        v.hi = 0;
    } else if (v.index) {
        const SortedIndex& idx = *v.index;
        // Each narrowing searches inside the current [lo, hi), so the range applies within the
        // master's run, and an empty bound leaves the slice as it is. For example, link key 5
        // covering positions 10..19 and a range 'A'..'C' covering 12..14 of those give lo 12 and
        // hi 15.
        const auto narrow = [&](const std::vector<Value>& from, const std::vector<Value>& to) {
            if (from.empty() || to.empty())
                return;
            const size_t l = idx.lowerBound(size_t(v.lo), size_t(v.hi), from);
            v.hi = int(idx.upperBound(l, size_t(v.hi), to));
            v.lo = int(l);
        };
        if (m_master)
            narrow(m_linkKey, m_linkKey);
        if (m_rangeActive)
            narrow(m_rangeStart, m_rangeEnd);
    }
    // Only a filter materialises rows. They are collected in view order from [lo, hi), so a
    // filtered view in store order stays sorted by seq, which posOf relies on.
    if (m_filtered && !m_filter.isEmpty()) {
        v.materialized = true;
        v.rows.reserve(size_t(v.hi - v.lo));
        for (int i = v.lo; i < v.hi; ++i) {
            Row* r = v.index ? v.index->rows[size_t(i)] : m_store->rows()[size_t(i)].get();
            if (m_filter.matches(*r))
                v.rows.push_back(r);
        }
    }
    // The stamp records the version that viewCurrent later checks for the form chosen here.
    v.stamp =
        v.materialized ? m_store->dataVersion() : (v.index ? v.index->builtAt : m_store->structureVersion());
    return true;
}

int ClientDataSet::viewCount() const {
    return m_view.materialized ? int(m_view.rows.size()) : m_view.hi - m_view.lo;
}

// pos must lie in [0, viewCount()); an unfiltered view maps it through lo onto the index's rows or
// the store's rows.
Row* ClientDataSet::rowAt(int pos) const {
    if (m_view.materialized)
        return m_view.rows[size_t(pos)];
    const size_t at = size_t(m_view.lo + pos);
    return m_view.index ? m_view.index->rows[at] : m_store->rows()[at].get();
}

// Finds a row's position in the view, or -1. In store order without a filter, a row's seq is its
// store position, checked against the store slot. A filtered view in store order is searched by
// seq and an indexed one by the index's key order, and a hit counts only if it is this very row.
int ClientDataSet::posOf(const Row* row) const {
    if (!row || row->seq < 0 || !m_store)
        return -1;
    const View& v = m_view;
    if (!v.index) {
        if (!v.materialized) {
            const int p = row->seq - v.lo;
            return p >= 0 && row->seq < v.hi && m_store->rows()[size_t(row->seq)].get() == row ? p : -1;
        }
        const auto it = std::lower_bound(v.rows.begin(), v.rows.end(), row,
                                         [](const Row* a, const Row* b) { return a->seq < b->seq; });
        return it != v.rows.end() && *it == row ? int(it - v.rows.begin()) : -1;
    }
    const IndexSpec& s = v.index->spec;
    const auto less = [&s](const Row* a, const Row* b) { return s.less(a, b); };
    if (!v.materialized) {
        const auto b = v.index->rows.begin() + v.lo, e = v.index->rows.begin() + v.hi;
        const auto it = std::lower_bound(b, e, row, less);
        return it != e && *it == row ? int(it - b) : -1;
    }
    const auto it = std::lower_bound(v.rows.begin(), v.rows.end(), row, less);
    return it != v.rows.end() && *it == row ? int(it - v.rows.begin()) : -1;
}

// Re-places the cursor only when ensureView actually rebuilt the view.
void ClientDataSet::ensureCursor() {
    if (!m_store || !ensureView())
        return;
    placeCursor(m_current);
}

// Keeps the cursor on row if it is still visible, else on the row at the old position clamped to
// the view: m_pos 7 in a view of 5 rows gives 4, and -1 gives 0. m_calcDirty is set whenever the
// current row changes or is lost.
void ClientDataSet::placeCursor(const RowPtr& row) {
    ensureView();
    const int n = viewCount();
    if (n == 0) {
        if (m_current)
            m_calcDirty = true;
        m_current.reset();
        m_pos = -1;
        m_bof = m_eof = true;
        return;
    }
    int p = posOf(row.get());
    if (p < 0) // gone from view: its neighbour takes its place
        p = std::clamp(m_pos, 0, n - 1);
    Row* r = rowAt(p);
    if (m_current.get() != r)
        m_calcDirty = true;
    m_pos = p;
    m_current = shared(r);
}

// pos must be a valid view position; nothing is checked here, and the current row is always
// treated as changed.
void ClientDataSet::moveTo(int pos) {
    m_pos = pos;
    m_current = shared(rowAt(pos));
    m_calcDirty = true;
}

// Binding needs the field layout, so a filter bound before the fields exist fails here.
void ClientDataSet::bindFilter(FilterExpression& expr) const {
    if (!m_layout)
        throw EFilterError(
            QStringLiteral("%1: filter \"%2\" set before the fields are known").arg(m_name, expr.text()));
    expr.bind(*m_layout, m_filterCaseInsensitive);
}

// Parsing and binding come before any state changes, so a bad text leaves the old filter in place;
// the view is rebuilt only if the filter is in force.
void ClientDataSet::setFilter(const QString& text) {
    FilterExpression expr = FilterExpression::parse(text); // throws on a text that does not parse
    if (m_layout)
        bindFilter(expr); // and on unknown fields
    checkBrowseMode();
    m_filterText = text;
    m_filter = std::move(expr);
    if (m_filtered && m_store) {
        invalidateView();
        first();
    }
}

// Binds the stored filter when it is turned on, since setFilter skips binding while the layout is
// unknown.
void ClientDataSet::setFiltered(bool on) {
    if (on == m_filtered)
        return;
    if (on && !m_filter.isEmpty() && m_layout)
        bindFilter(m_filter);
    checkBrowseMode();
    m_filtered = on;
    if (m_store) {
        invalidateView();
        first();
    }
}

// Rebinding is needed because each bound node copies the case flag when it is bound.
void ClientDataSet::setFilterCaseInsensitive(bool on) {
    if (on == m_filterCaseInsensitive)
        return;
    m_filterCaseInsensitive = on;
    if (!m_filter.isEmpty() && m_layout)
        bindFilter(m_filter);
    if (m_store && m_filtered) {
        invalidateView();
        first();
    }
}

void ClientDataSet::setIndexName(const QString& name) {
    setOrder(name, QString());
}

void ClientDataSet::setIndexFieldNames(const QString& fields) {
    setOrder(QString(), fields);
}

// One of the two is set, the other cleared; a name or fields that do not exist leave the old order.
void ClientDataSet::setOrder(const QString& indexName, const QString& fieldNames) {
    const QString previousName = m_indexName;
    const QString previousFields = m_indexFieldNames;
    m_indexName = indexName;
    m_indexFieldNames = fieldNames;
    // rebuildSpec clears m_spec and the dirty flag before it can throw, so on failure the old
    // settings come back and the spec is marked dirty, to be rebuilt from them on next use.
    try {
        rebuildSpec(); // validates the name or the fields
    } catch (const EDatabaseError&) {
        m_indexName = previousName;
        m_indexFieldNames = previousFields;
        m_specDirty = true;
        throw;
    }
    if (m_store) {
        checkBrowseMode();
        invalidateView();
        // The cursor stays on the same row where it is still visible, rather than moving to the
        // first row.
        placeCursor(m_current);
        scrolled();
    }
}

void ClientDataSet::setRange(const QVariantList& start, const QVariantList& end) {
    checkActive();
    checkBrowseMode();
    if (m_specDirty)
        rebuildSpec();
    if (!m_spec)
        throw EDatabaseError(QStringLiteral("%1: a range needs an active index").arg(m_name));
    // Both keys are converted before anything is stored, so a value that does not fit its field
    // leaves the old range untouched.
    std::vector<Value> from = keyValues(*m_spec, start), to = keyValues(*m_spec, end);
    m_rangeStartValues = start;
    m_rangeEndValues = end;
    m_rangeStart = std::move(from);
    m_rangeEnd = std::move(to);
    m_rangeActive = true;
    invalidateView();
    first();
}

void ClientDataSet::cancelRange() {
    if (!m_rangeActive)
        return;
    // The converted start and end keys are left as they are; ensureView ignores them once
    // m_rangeActive is false.
    m_rangeActive = false;
    m_rangeStartValues.clear();
    m_rangeEndValues.clear();
    if (m_store) {
        checkBrowseMode();
        invalidateView();
        first();
    }
}
