#pragma once
// The program-wide log: a daily ".csl" file plus a live-viewer stream to 127.0.0.1:3434.
// Every operation is safe from any thread.

#include <QString>
#include <exception>

namespace Log {

// Opens the file destination in `folder` with `fileName` and the live viewer; idempotent.
void Initialize(const QString& folder, const QString& fileName, bool liveViewer = true);
// Switches the file destination to another name in the same folder.
void SetFileName(const QString& fileName);
[[nodiscard]] QString FileName();
[[nodiscard]] QString Folder();
void Flush();
void Shutdown();

void Send(const QString& text);
// text + exception class name + ", " + the exception's message.
void SendException(const QString& text, const std::exception& e);
void AddSeparator();
void SendSystemInfo();
void SendVersionInfo();

} // namespace Log
