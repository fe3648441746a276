#pragma once
// The home server's log: one timestamped line per event on stdout, flushed at once so that a
// supervising process (or a test) sees each line as it happens.

#include <QString>

namespace ServerLog {

void Line(const QString& area, const QString& text);

} // namespace ServerLog
