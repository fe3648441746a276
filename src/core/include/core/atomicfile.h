#pragma once
// Replaces a file through a temporary file in the same folder, flushed to disk and then renamed
// over the old one: a power cut leaves the old file or the new one, never a part of either.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace AtomicFile {

// Writes `data` as the new content of `path`; false (with the reason in `error`) when the file
// could not be replaced, and then the old file is unchanged.
bool Write(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same with the content produced by `produce`; an exception from it leaves the old file
// unchanged, removes the temporary file and is passed on.
bool Write(const QString& path, const std::function<void(QIODevice&)>& produce, QString* error = nullptr);

// For tests: runs after the temporary file is complete and before it is renamed.
void SetBeforeRenameHook(std::function<void()> hook);

} // namespace AtomicFile
