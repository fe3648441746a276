#pragma once
// The entries of one folder for the picture dialog: sub-folders first, then image files, each
// sorted by name. Hidden entries are left out.

#include <QAbstractListModel>
#include <QDir>
#include <QtQml/qqmlregistration.h>

class TImageFiles : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings panel owns the folder list")
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(int count READ count NOTIFY folderChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole };

    explicit TImageFiles(QObject* parent = nullptr);

    // Lists `folder`; an unreadable folder shows empty.
    Q_INVOKABLE void Open(const QString& folder);
    Q_INVOKABLE void Up();

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] static const QStringList& ImageFilters();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void folderChanged();

private:
    QString m_folder;
    QFileInfoList m_entries;
};
