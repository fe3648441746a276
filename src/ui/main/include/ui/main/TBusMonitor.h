#pragma once
// The lines of the bus-monitor pane. Lines are added by the received-telegram handler and
// cleared all at once ("Wis" or the bus connection's EraseBusMonitor); beyond kMaxLines the
// oldest line goes, so a panel that runs for months on a busy bus keeps its memory.

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class TBusMonitor : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int kMaxLines = 10000;

    using QAbstractListModel::QAbstractListModel;

    void Add(const QString& line);
    void Clear();
    [[nodiscard]] int count() const { return int(m_lines.size()); }
    [[nodiscard]] const QStringList& Lines() const { return m_lines; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList m_lines;
};
