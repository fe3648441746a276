/*
 * A list model of one folder's readable subfolders followed by its readable image files, with each
 * group sorted by name, ignoring case. Open replaces the whole listing through a model reset, and
 * Up reopens the parent folder.
 */
#include "ui/main/TImageFiles.h"

TImageFiles::TImageFiles(QObject* parent)
    : QAbstractListModel(parent) {}

const QStringList& TImageFiles::ImageFilters() {
    static const QStringList filters = {QStringLiteral("*.png"),  QStringLiteral("*.jpg"),
                                        QStringLiteral("*.jpeg"), QStringLiteral("*.bmp"),
                                        QStringLiteral("*.gif"),  QStringLiteral("*.webp")};
    return filters;
}

void TImageFiles::Open(const QString& folder) {
    const QDir dir(folder);
    beginResetModel();
    m_folder = dir.absolutePath();
    // Folders come first, without "." and "..", so they are listed above the images. Only files
    // matching ImageFilters count as images.
    m_entries =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    m_entries +=
        dir.entryInfoList(ImageFilters(), QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    endResetModel();
    emit folderChanged();
}

void TImageFiles::Up() {
    QDir dir(m_folder);
    // cdUp fails at the root of the file system, and then the listing stays as it is.
    if (dir.cdUp())
        Open(dir.absolutePath());
}

int TImageFiles::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TImageFiles::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const QFileInfo& entry = m_entries[index.row()];
    switch (role) {
    case NameRole:
        return entry.fileName();
    case PathRole:
        return entry.absoluteFilePath();
    case IsFolderRole:
        return entry.isDir();
    default:
        return {};
    }
}

QHash<int, QByteArray> TImageFiles::roleNames() const {
    return {{NameRole, "name"}, {PathRole, "path"}, {IsFolderRole, "isFolder"}};
}
