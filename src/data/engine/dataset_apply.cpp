// The change log: the delta sent to the provider, the answer taken back, reconcile and undo.

#include "core/errors.h"
#include "data/engine/clientdataset.h"

void ClientDataSet::setLogChanges(bool on) {
    m_logChanges = on;
    if (m_store)
        m_store->setLogChanges(on);
}

// Builds one delta row per logged change, skipping unchanged entries and modifications whose
// values all match the original. Each row that produces a delta row is appended to `sent` in the
// same order as d.rows, so delta index i always refers to sent[i].
Delta ClientDataSet::buildDelta(std::vector<RowPtr>& sent) {
    Delta d;
    // Only Data-kind fields take part in the delta, and their definitions form the delta's field
    // list in layout order.
    std::vector<const FieldInfo*> data;
    for (const FieldInfo& f : m_layout->fields())
        if (f.def.kind == FieldKind::Data) {
            data.push_back(&f);
            d.fields.push_back(f.def);
        }
    // Rows are found on the server by the key field alone; a table without one by all fields.
    std::vector<const FieldInfo*> key;
    // Example: a key field "ID" found in the layout gives a one-field key, while an empty name or
    // a name missing from the layout falls back to every data field.
    if (const int k = m_layout->indexOf(m_keyField); !m_keyField.isEmpty() && k >= 0)
        key.push_back(&m_layout->at(k));
    else
        key = data;
    // Builds the locating key from the given values. Modify and delete pass the row's original
    // values, so the server is asked for the row as it was before the local edit.
    const auto keyOf = [&key](const std::vector<Value>& values) {
        NamedValues out;
        for (const FieldInfo* f : key)
            out.emplace_back(f->def.name, values[size_t(f->slot)]);
        return out;
    };
    std::vector<RowPtr> unchanged;
    for (const RowPtr& row : m_store->changes()) {
        DeltaRow r;
        switch (row->change) {
        case RowChange::Inserted:
            r.op = DeltaRow::Op::Insert;
            // An insert carries every data field, null ones included.
            for (const FieldInfo* f : data)
                r.values.emplace_back(f->def.name, row->values[size_t(f->slot)]);
            break;
        case RowChange::Modified:
            r.op = DeltaRow::Op::Modify;
            r.key = keyOf(row->original);
            for (const FieldInfo* f : data) {
                const Value& now = row->values[size_t(f->slot)];
                const Value& was = row->original[size_t(f->slot)];
                // A change of variant alternative always counts as a difference, such as null
                // against a value, even before compare is consulted.
                if (now.index() != was.index() || Values::compare(f->def.type, now, was) != 0)
                    r.values.emplace_back(f->def.name, now);
            }
            if (r.values.empty()) { // changed and changed back: nothing to send
                // These rows are settled only after the loop over changes() has finished.
                unchanged.push_back(row);
                continue;
            }
            break;
        case RowChange::Deleted:
            // A delete sends only its key.
            r.op = DeltaRow::Op::Delete;
            r.key = keyOf(row->original);
            break;
        case RowChange::None:
            continue;
        }
        d.rows.push_back(std::move(r));
        sent.push_back(row);
    }
    for (const RowPtr& row : unchanged)
        m_store->settle(row.get());
    return d;
}

// Returns the number of errors the provider reported, or 0 when nothing was sent. A pending edit
// is posted first by checkBrowseMode.
int ClientDataSet::applyUpdates(int maxErrors) {
    checkActive();
    checkBrowseMode();
    if (m_store->changeCount() == 0)
        return 0;
    // This is checked only after the empty-log shortcut, so a dataset without a provider may still
    // call this with nothing logged.
    if (!m_provider || m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: no provider to apply the changes to").arg(m_name));
    std::vector<RowPtr> sent;
    const Delta delta = buildDelta(sent);
    // Every logged change may have been a modification back to its original, already settled by
    // buildDelta, leaving nothing to send.
    if (delta.rows.empty())
        return 0;
    const ApplyResult result = m_provider->applyUpdates(m_providerName, delta, maxErrors);

    // Errors whose index falls outside the delta are ignored here and in the reconcile loop below.
    std::vector<bool> refused(sent.size(), false);
    for (const ApplyError& e : result.errors)
        if (e.index >= 0 && size_t(e.index) < sent.size())
            refused[size_t(e.index)] = true;
    // The provider reports only a count of applied rows, so they are taken to be the first rows in
    // delta order that were not refused. Example: with 5 rows sent, row 1 refused and 3 applied,
    // rows 0, 2 and 3 are settled and row 4 stays logged.
    int written = result.applied;
    for (size_t i = 0; i < sent.size() && written > 0; ++i)
        if (!refused[i]) {
            m_store->settle(sent[i].get());
            --written;
        }
    bool abort = false;
    // Each in-range error is offered to onReconcileError in the provider's order. Without a
    // handler, or once Abort was chosen, every remaining error is skipped and its row stays in the
    // change log.
    for (const ApplyError& e : result.errors) {
        if (e.index < 0 || size_t(e.index) >= sent.size())
            continue;
        ReconcileAction action = ReconcileAction::Skip;
        if (!abort && m_events.onReconcileError)
            action = m_events.onReconcileError(
                *this, ReconcileError{e.index, e.message, &delta.rows[size_t(e.index)]});
        switch (action) {
        case ReconcileAction::Skip:
            break;
        // Cancel undoes the local change, while Merge keeps the local values and settles the row
        // as if it had been written.
        case ReconcileAction::Cancel:
            revert(sent[size_t(e.index)]);
            break;
        case ReconcileAction::Merge:
            m_store->settle(sent[size_t(e.index)].get());
            break;
        case ReconcileAction::Abort:
            abort = true;
            break;
        }
    }
    // revert may have removed or reinserted rows, so the cursor is checked again before the
    // after-apply event.
    ensureCursor();
    if (m_events.afterApplyUpdates)
        m_events.afterApplyUpdates(*this);
    // The count includes errors whose index lay outside the delta.
    return int(result.errors.size());
}

// Puts a logged row back as it was before its change, then settles it. A row with no change is
// left untouched and not settled.
void ClientDataSet::revert(const RowPtr& row) {
    switch (row->change) {
    case RowChange::Inserted:
        m_store->remove(row.get());
        break;
    case RowChange::Modified:
        // Every stored slot is reported as changed, not only the slots that differed.
        row->values = row->original;
        for (const FieldInfo& f : m_layout->fields())
            if (f.stored())
                m_store->slotChanged(f.slot);
        break;
    case RowChange::Deleted:
        row->values = row->original;
        // A deleted row comes back at the store's end, not at its former place.
        m_store->insertAt(m_store->rowCount(), row);
        break;
    case RowChange::None:
        return;
    }
    m_store->settle(row.get());
    m_calcDirty = true;
}

// Accepts every logged change as it stands without sending it anywhere.
void ClientDataSet::mergeChangeLog() {
    if (m_store)
        m_store->clearChanges();
}

// Drops a pending edit without posting it, then reverts every logged change.
void ClientDataSet::cancelUpdates() {
    checkActive();
    m_buffer.clear();
    m_state = DataSetState::Browse;
    // Iterates over a copy, because revert settles and removes rows from the store's change list.
    // Walking from the end undoes later log entries before earlier ones.
    const std::vector<RowPtr> changes = m_store->changes();
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        revert(*it);
    ensureCursor();
    scrolled();
}
