/*
 * Returns the user's documents folder, or an override set at run time instead; the override sits
 * behind a mutex so any thread may set or read it, and a relative override is resolved against the
 * working directory at each call.
 */
#include "core/documentsfolder.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_override;
} // namespace

QString CommonDocumentsFolder() {
    {
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return QDir::cleanPath(QDir(g_override).absolutePath());
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void SetDocumentsFolderOverride(const QString& folder) {
    QMutexLocker lock(&g_mutex);
    g_override = folder;
}
