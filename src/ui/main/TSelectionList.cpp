/*
 * A flat list model over AddMemberRow rows for QML, with roles name, memberId and detail. Fill
 * replaces all rows in one model reset and clears the selection, and Clear is Fill with nothing.
 * The current index is -1 when nothing is selected.
 */
#include "ui/main/TSelectionList.h"

void TSelectionList::Fill(const QList<AddMemberRow>& rows) {
    beginResetModel();
    m_items = rows;
    m_current = -1;
    endResetModel();
    emit countChanged();
    emit currentIndexChanged();
}

void TSelectionList::Clear() {
    Fill({});
}

// Accepts -1 to clear the selection. Other out-of-range values and the unchanged index are ignored
// without a signal.
void TSelectionList::SetCurrentIndex(int index) {
    if (index < -1 || index >= count() || index == m_current)
        return;
    m_current = index;
    emit currentIndexChanged();
}

// Linear search that returns the first row with this ID, or -1.
int TSelectionList::IndexOf(const QString& memberId) const {
    for (int i = 0; i < count(); ++i)
        if (m_items[i].MemberID == memberId)
            return i;
    return -1;
}

QString TSelectionList::MemberID(int row) const {
    return row >= 0 && row < count() ? m_items[row].MemberID : QString();
}

QString TSelectionList::Name(int row) const {
    return row >= 0 && row < count() ? m_items[row].Name : QString();
}

QString TSelectionList::Detail(int row) const {
    return row >= 0 && row < count() ? DetailText(m_items[row]) : QString();
}

// Worked example: Group 3, Address 12, Version "2.1" gives "3.12 (2.1)".
QString TSelectionList::DetailText(const AddMemberRow& row) {
    return QStringLiteral("%1.%2 (%3)").arg(row.Group).arg(row.Address).arg(row.Version);
}

// A flat list: any valid parent has no children.
int TSelectionList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TSelectionList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const AddMemberRow& row = m_items[index.row()];
    switch (role) {
    case NameRole:
        return row.Name;
    case MemberIdRole:
        return row.MemberID;
    case DetailRole:
        return DetailText(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> TSelectionList::roleNames() const {
    return {{NameRole, "name"}, {MemberIdRole, "memberId"}, {DetailRole, "detail"}};
}
