/*
 * Writes one log line per call: a local timestamp to the millisecond, the area, ": ", the text and
 * a newline, encoded as UTF-8, written to stdout and flushed at once.
 */
#include "serverlog.h"

#include <QDateTime>
#include <cstdio>

namespace ServerLog {

void Line(const QString& area, const QString& text) {
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char(' ') +
         area + QStringLiteral(": ") + text + QLatin1Char('\n'))
            .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace ServerLog
