/*
 * A list model of bus monitor lines for QML, capped at kMaxLines, with one display role named
 * "line".
 */
#include "ui/main/TBusMonitor.h"

void TBusMonitor::Add(const QString& line) {
    // At the cap the oldest line is removed first, so views see a removal at the top and then an
    // insertion at the end.
    if (count() >= kMaxLines) {
        beginRemoveRows({}, 0, 0);
        m_lines.removeFirst();
        endRemoveRows();
    }
    beginInsertRows({}, count(), count());
    m_lines << line;
    endInsertRows();
    emit countChanged();
}

void TBusMonitor::Clear() {
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
    emit countChanged();
}

int TBusMonitor::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TBusMonitor::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return {};
    return m_lines[index.row()];
}

QHash<int, QByteArray> TBusMonitor::roleNames() const {
    return {{Qt::DisplayRole, "line"}};
}
