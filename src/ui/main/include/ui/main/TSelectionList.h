#pragma once
// The module selection list at the left of the module pages: one item per module (name, hidden
// MemberID, detail "Group.Address (Version)") and the item that is marked.

#include "ui/main/mainformservices.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class TSelectionList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, MemberIdRole, DetailRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // Replaces every item at once (the begin/end-update bracket of the list).
    void Fill(const QList<AddMemberRow>& rows);
    void Clear();
    void SetCurrentIndex(int index);

    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] int currentIndex() const { return m_current; }
    // -1 when no item carries `memberId`.
    [[nodiscard]] int IndexOf(const QString& memberId) const;
    [[nodiscard]] QString MemberID(int row) const;
    [[nodiscard]] QString Name(int row) const;
    [[nodiscard]] QString Detail(int row) const;
    // "Group.Address (Version)"
    [[nodiscard]] static QString DetailText(const AddMemberRow& row);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void currentIndexChanged();

private:
    QList<AddMemberRow> m_items;
    int m_current = -1;
};
