#include "core/atomicfile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::function<void()>& beforeRename() {
    static std::function<void()> hook;
    return hook;
}

// The rename itself lives in the folder: sync it too, or a power cut may undo it.
void syncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace AtomicFile {

bool Write(const QString& path, const std::function<void(QIODevice&)>& produce, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    produce(file); // an exception discards the temporary file with `file`
    if (!file.flush())
        return fail(error, file.errorString());
    if (beforeRename())
        beforeRename()();
    if (!file.commit()) // syncs the data to disk before the rename
        return fail(error, file.errorString());
    syncFolder(path);
    return true;
}

bool Write(const QString& path, const QByteArray& data, QString* error) {
    // A failed or short write makes the commit fail: the old file stays.
    return Write(
        path, [&](QIODevice& out) { out.write(data); }, error);
}

void SetBeforeRenameHook(std::function<void()> hook) {
    beforeRename() = std::move(hook);
}

} // namespace AtomicFile
