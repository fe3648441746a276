// Master/detail: a detail shows the rows that belong to its master's current row and follows
// the master's cursor.

#include "core/errors.h"
#include "data/engine/clientdataset.h"

#include <algorithm>

// A null master unlinks this dataset. Every check runs before any link is changed, so a failed
// call leaves the old link in place.
void ClientDataSet::setMasterSource(ClientDataSet* master, const QStringList& masterFields,
                                    const QStringList& detailFields) {
    // Walks up the master chain from the new master. Example: if B's master is this dataset,
    // making B its master finds this dataset on the way and throws.
    for (ClientDataSet* m = master; m; m = m->m_master)
        if (m == this)
            throw EDatabaseError(QStringLiteral("%1: a dataset cannot be its own master").arg(m_name));
    if (master && (masterFields.isEmpty() || masterFields.size() != detailFields.size()))
        throw EDatabaseError(QStringLiteral("%1: the link to %2 needs as many master as detail fields")
                                 .arg(m_name, master->name()));
    // Names are trimmed and checked only on a side whose layout already exists.
    for (qsizetype i = 0; master && i < masterFields.size();
         ++i) { // a misspelt link fails here, not on a move
        if (master->m_layout && master->fieldIndex(masterFields.at(i).trimmed()) < 0)
            throw EDatabaseError(QStringLiteral("%1: master field '%2' not found in %3")
                                     .arg(m_name, masterFields.at(i), master->name()));
        if (m_layout && fieldIndex(detailFields.at(i).trimmed()) < 0)
            throw EDatabaseError(
                QStringLiteral("%1: detail field '%2' not found").arg(m_name, detailFields.at(i)));
    }
    // The dataset leaves its old master's list before joining the new one, so relinking to the
    // same master adds no duplicate entry.
    if (m_master) {
        auto& list = m_master->m_details;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_master = master;
    m_masterFields = master ? masterFields : QStringList();
    m_detailFields = master ? detailFields : QStringList();
    if (m_master)
        m_master->m_details.push_back(this);
    m_specDirty = true;
    computeLink();
    if (m_store) {
        invalidateView();
        first();
    }
}

// Builds m_linkKey from the master's current record and converts a value whenever the field types
// differ. m_linkEmpty means no detail row can match.
void ClientDataSet::computeLink() {
    m_linkKey.clear();
    m_linkEmpty = false;
    if (!m_master)
        return;
    // Goes through recordValues, so a master in Edit or Insert links on its unposted buffer.
    const std::vector<Value>* rec = m_master->m_store ? m_master->recordValues() : nullptr;
    if (!rec || !m_layout) {
        m_linkEmpty = true; // master closed or empty: no rows
        return;
    }
    for (qsizetype i = 0; i < m_masterFields.size(); ++i) {
        const int mi = m_master->fieldIndex(m_masterFields.at(i).trimmed());
        const int di = m_layout->indexOf(m_detailFields.at(i).trimmed());
        if (mi < 0 || di < 0)
            throw EDatabaseError(QStringLiteral("%1: link field '%2' = '%3' not found")
                                     .arg(m_name, m_masterFields.at(i), m_detailFields.at(i)));
        const Value& v = m_master->readValue(mi);
        const FieldType want = m_layout->at(di).def.type;
        if (m_master->fieldDef(mi).type == want) {
            m_linkKey.push_back(v);
            continue;
        }
        try {
            // Converts through QVariant to the detail field's type.
            m_linkKey.push_back(Values::fromVariant(want, Values::toVariant(v)));
        } catch (const EDatabaseError&) {
            m_linkEmpty = true; // a master value that cannot be a detail value matches nothing
            return;
        }
    }
}

// A pending detail edit is posted before the detail's rows are swapped.
void ClientDataSet::masterChanged() {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    computeLink();
    if (!m_store)
        return;
    invalidateView();
    first();
}

void ClientDataSet::notifyDetails() {
    if (m_details.empty())
        return;
    const std::vector<ClientDataSet*> details = m_details; // a handler may relink
    for (ClientDataSet* d : details)
        d->masterChanged();
}

// Leaves its master and releases its own details. Each released detail loses its link fields and
// has its view invalidated, but its cursor is not moved.
void ClientDataSet::detach() {
    if (m_master) {
        auto& list = m_master->m_details;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_master = nullptr;
    }
    for (ClientDataSet* d : m_details) {
        d->m_master = nullptr;
        d->m_masterFields.clear();
        d->m_detailFields.clear();
        d->m_linkEmpty = false;
        d->m_specDirty = true;
        d->invalidateView();
    }
    m_details.clear();
}
