// Reading and writing field values, editing rows, and the calculated fields of the row read.

#include "core/errors.h"
#include "data/engine/clientdataset.h"

namespace {

// readValue returns this by reference when there is no record, so it has to outlive every call.
const Value NullValue;

} // namespace

// Picks the values a read sees, in this order: the record being calculated while onCalcFields
// runs, then the edit buffer in Edit or Insert, then the current row. It returns null without a
// store or a current row.
const std::vector<Value>* ClientDataSet::recordValues() {
    if (m_inCalc && m_calcBuffer)
        return m_calcBuffer;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return &m_buffer;
    if (!m_store)
        return nullptr;
    ensureCursor();
    return m_current ? &m_current->values : nullptr;
}

// The returned reference points into a buffer, a row or the calc array, so a later edit, move or
// recalculation may change what it refers to.
const Value& ClientDataSet::readValue(int fieldIndex) {
    if (!m_layout || fieldIndex < 0 || fieldIndex >= m_layout->count())
        throw EDatabaseError(QStringLiteral("%1: no field number %2").arg(m_name).arg(fieldIndex));
    const FieldInfo& f = m_layout->at(fieldIndex);
    if (f.calcSlot >= 0) {
        // Inside the handler nothing is recomputed, so calculated fields read as the handler has
        // set them so far.
        if (!m_inCalc && m_store) {
            ensureCursor();
            if (m_calcDirty)
                computeCalc();
        }
        return m_calc[size_t(f.calcSlot)];
    }
    // While calculating, internal calc fields read the scratch values the handler writes, not the
    // copy stored in the record.
    if (m_inCalc && f.def.kind == FieldKind::InternalCalc)
        return m_internalCalc[size_t(f.slot)];
    const std::vector<Value>* rec = recordValues();
    return rec ? (*rec)[size_t(f.slot)] : NullValue;
}

void ClientDataSet::writeValue(int fieldIndex, Value v) {
    if (!m_layout || fieldIndex < 0 || fieldIndex >= m_layout->count())
        throw EDatabaseError(QStringLiteral("%1: no field number %2").arg(m_name).arg(fieldIndex));
    const FieldInfo& f = m_layout->at(fieldIndex);
    // Strings longer than a positive field size are cut to that size: with size 5, "abcdefg"
    // becomes "abcde". A size of 0 means no limit.
    if (auto* s = std::get_if<QString>(&v); s && f.def.size > 0 && s->size() > f.def.size)
        s->truncate(f.def.size);
    // Calculated fields, and internal calc fields during calculation, are writable only inside
    // onCalcFields.
    if (f.calcSlot >= 0 || (m_inCalc && f.def.kind == FieldKind::InternalCalc)) {
        if (!m_inCalc)
            throw EDatabaseError(
                QStringLiteral("%1: calculated field '%2' is only set while its row is calculated")
                    .arg(m_name, f.def.name));
        if (f.calcSlot >= 0)
            m_calc[size_t(f.calcSlot)] = std::move(v);
        else
            m_internalCalc[size_t(f.slot)] = std::move(v);
        return;
    }
    // Outside calculation, internal calc fields fall through to here and are written to the buffer
    // like data fields.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw EDatabaseError(
            QStringLiteral("%1: not in edit or insert mode (field '%2')").arg(m_name, f.def.name));
    m_buffer[size_t(f.slot)] = std::move(v);
    m_calcDirty = true; // the calculated fields follow the edited values
}

// Leaves Edit or Insert by posting. If post throws, for example on a missing required value, the
// caller's move is aborted with it.
void ClientDataSet::checkBrowseMode() {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

// Runs after each cursor change: details follow the new row first, then calc fields are computed
// and afterScroll fires.
void ClientDataSet::scrolled() {
    m_calcDirty = true;
    notifyDetails();
    computeCalc();
    if (m_events.afterScroll)
        m_events.afterScroll(*this);
}

void ClientDataSet::recalculate() {
    if (!m_store)
        return;
    ensureCursor();
    computeCalc();
}

void ClientDataSet::computeCalc() {
    m_calcDirty = false;
    if (!m_layout)
        return;
    // Calculated values are cleared first, so without a handler they read as null.
    std::fill(m_calc.begin(), m_calc.end(), Value{});
    if (!m_events.onCalcFields || (!m_layout->hasCalculated() && !m_layout->hasInternalCalc()))
        return;
    const bool editing = m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    // Edit and Insert calculate from the buffer with no row, so commit reports no slot changes for
    // an unposted record.
    if (editing)
        computeCalcFor(nullptr, &m_buffer);
    else if (m_current)
        computeCalcFor(m_current.get(), &m_current->values);
}

// Runs onCalcFields with row and buffer as the record being calculated. The internal calc scratch
// starts null on each run, so any internal field the handler leaves unset is committed as null.
void ClientDataSet::computeCalcFor(Row* row, std::vector<Value>* buffer) {
    std::fill(m_calc.begin(), m_calc.end(), Value{});
    const bool internal = m_layout->hasInternalCalc();
    if (internal)
        m_internalCalc.assign(size_t(m_layout->storedCount()), Value{});
    // Internal calc fields are kept with the row: copy what the handler set, marking a change
    // only where a value differs so that views stay valid on a plain read.
    const auto commit = [&] {
        if (!internal)
            return;
        for (const FieldInfo& f : m_layout->fields()) {
            if (f.def.kind != FieldKind::InternalCalc)
                continue;
            Value& target = (*buffer)[size_t(f.slot)];
            const Value& v = m_internalCalc[size_t(f.slot)];
            if (target.index() == v.index() && Values::compare(f.def.type, target, v) == 0)
                continue;
            target = v;
            if (row && m_store)
                m_store->slotChanged(f.slot);
        }
    };
    // The previous calculation state is saved and restored, not reset, so a nested call leaves the
    // outer calculation intact.
    const bool wasInCalc = m_inCalc;
    Row* const wasRow = m_calcRow;
    std::vector<Value>* const wasBuffer = m_calcBuffer;
    m_inCalc = true;
    m_calcRow = row;
    m_calcBuffer = buffer;
    const auto restore = [&] {
        m_inCalc = wasInCalc;
        m_calcRow = wasRow;
        m_calcBuffer = wasBuffer;
    };
    try {
        m_events.onCalcFields(*this);
    } catch (...) {
        commit(); // what was set before the failure stays
        restore();
        throw;
    }
    commit();
    restore();
}

// Runs the handler over every store row so that each row holds its internal calc values.
// m_calcDirty then forces a fresh calculation for the current row.
void ClientDataSet::computeInternalCalcForAll() {
    if (!m_events.onCalcFields || !m_layout || !m_layout->hasInternalCalc() || !m_store)
        return;
    for (const RowPtr& r : m_store->rows())
        computeCalcFor(r.get(), &r->values);
    m_calcDirty = true;
}

// Does nothing while already editing. The buffer is a copy of the current row, so the row itself
// is untouched until post.
void ClientDataSet::edit() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    ensureCursor();
    if (!m_current) { // nothing to edit: a new row, as the user would expect
        insert();
        return;
    }
    if (m_events.beforeEdit)
        m_events.beforeEdit(*this);
    m_buffer = m_current->values;
    m_state = DataSetState::Edit;
}

void ClientDataSet::insert() {
    startInsert(false);
}

void ClientDataSet::append() {
    startInsert(true);
}

void ClientDataSet::startInsert(bool append) {
    checkActive();
    checkBrowseMode();
    if (m_events.beforeInsert)
        m_events.beforeInsert(*this);
    ensureCursor();
    // With append or no current row, the new row's place is the store's row count. Otherwise it
    // takes the current row's seq, which post passes to insertAt.
    m_insertSeq = append || !m_current ? m_store->rowCount() : m_current->seq;
    m_buffer.assign(size_t(m_layout->storedCount()), Value{});
    // Each detail link field is prefilled from the master's link key, and link fields not found in
    // the layout are skipped.
    if (m_master && !m_linkEmpty) // a new detail row belongs to the master's current row
        for (qsizetype i = 0; i < m_detailFields.size() && size_t(i) < m_linkKey.size(); ++i)
            if (const int fi = m_layout->indexOf(m_detailFields.at(i).trimmed()); fi >= 0)
                m_buffer[size_t(m_layout->at(fi).slot)] = m_linkKey[size_t(i)];
    m_state = DataSetState::Insert;
    m_calcDirty = true;
    notifyDetails();
    computeCalc();
    if (m_events.afterInsert)
        m_events.afterInsert(*this);
}

// beforePost runs ahead of the required check and can still fill values. A throw leaves the state
// and the buffer as they were.
void ClientDataSet::post() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (m_events.beforePost)
        m_events.beforePost(*this);
    // Only Data fields are checked for required values.
    for (const FieldInfo& f : m_layout->fields())
        if (f.def.required && f.def.kind == FieldKind::Data && Values::isNull(m_buffer[size_t(f.slot)]))
            throw EDatabaseError(QStringLiteral("%1: field '%2' must have a value").arg(m_name, f.def.name));
    RowPtr row;
    if (m_state == DataSetState::Insert) {
        row = std::make_shared<Row>();
        row->values = std::move(m_buffer);
        m_store->insertAt(m_insertSeq, row);
        m_store->noteInserted(row);
    } else {
        row = m_current;
        // A row with a negative seq is treated as gone from the store, and the edit is dropped
        // before the throw.
        if (!row || row->seq < 0) {
            m_buffer.clear();
            m_state = DataSetState::Browse;
            throw EDatabaseError(QStringLiteral("%1: the edited row was deleted meanwhile").arg(m_name));
        }
        std::vector<int> changed;
        // Only stored slots whose values differ are reported. When nothing differs, the row is not
        // logged as modified.
        for (const FieldInfo& f : m_layout->fields()) {
            if (!f.stored())
                continue;
            const Value& a = row->values[size_t(f.slot)];
            const Value& b = m_buffer[size_t(f.slot)];
            if (a.index() != b.index() || Values::compare(f.def.type, a, b) != 0)
                changed.push_back(f.slot);
        }
        if (!changed.empty()) {
            // The pre-edit values become the logged original that revert and the delta's key rely
            // on.
            std::vector<Value> before = row->values;
            row->values = std::move(m_buffer);
            for (int s : changed)
                m_store->slotChanged(s);
            m_store->noteModified(row, std::move(before));
        }
    }
    m_buffer.clear();
    m_state = DataSetState::Browse;
    // Internal calc values are stored with the posted row.
    if (m_events.onCalcFields && m_layout->hasInternalCalc())
        computeCalcFor(row.get(), &row->values);
    placeCursor(row);
    // The flags are cleared only if placing the cursor leaves a current row.
    if (m_current)
        m_bof = m_eof = false;
    m_calcDirty = true;
    notifyDetails();
    computeCalc();
    if (m_events.afterPost)
        m_events.afterPost(*this);
}

// Discards the buffer, leaving the row as it was, and does nothing outside Edit and Insert.
void ClientDataSet::cancel() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    m_buffer.clear();
    m_state = DataSetState::Browse;
    ensureCursor();
    m_calcDirty = true;
    notifyDetails();
    computeCalc();
    if (m_events.afterCancel)
        m_events.afterCancel(*this);
}

void ClientDataSet::deleteRecord() {
    checkActive();
    // Deleting during Insert only cancels the unposted row. A pending Edit is dropped, not posted.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    m_buffer.clear();
    m_state = DataSetState::Browse;
    ensureCursor();
    if (!m_current)
        throw EDatabaseError(QStringLiteral("%1: cannot delete from an empty dataset").arg(m_name));
    if (m_events.beforeDelete)
        m_events.beforeDelete(*this);
    const RowPtr row = m_current;
    // The row is removed from the store and then logged as deleted, so revert can put it back from
    // its original values.
    m_store->remove(row.get());
    m_store->noteDeleted(row);
    m_current.reset();
    placeCursor(nullptr); // the row after it moves up into its place
    if (m_current)
        m_bof = m_eof = false;
    m_calcDirty = true;
    notifyDetails();
    computeCalc();
    if (m_events.afterDelete)
        m_events.afterDelete(*this);
}
