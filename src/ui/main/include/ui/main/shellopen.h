#pragma once
// The shell's "open" on this platform: a program is started, anything else (document, folder,
// web address) goes to the desktop's handler for it. Never through a shell command line.

#include <QString>
#include <functional>

namespace ShellOpen {

// Opens `target`; false when nothing could be started.
bool Open(const QString& target);

// Replaces the platform's open (tests); an empty function restores it.
void SetHandler(std::function<bool(const QString&)> handler);

} // namespace ShellOpen
