/*
 * Opens a file, program or URL through the desktop, unless SetHandler has installed a handler that
 * takes its place.
 */
#include "ui/main/shellopen.h"

#include "core/log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace ShellOpen {

namespace {
// A function-local static, so Open and SetHandler share one handler that exists from first use.
std::function<bool(const QString&)>& handler() {
    static std::function<bool(const QString&)> h;
    return h;
}
} // namespace

// An installed handler takes every call, and its result is returned unlogged. Otherwise an
// executable file is started detached, and anything else goes to openUrl, with relative paths
// resolved against the current directory.
bool Open(const QString& target) {
    if (handler())
        return handler()(target);
    const QFileInfo file(target);
    bool started = false;
    if (file.isFile() && file.isExecutable())
        started = QProcess::startDetached(file.absoluteFilePath(), {});
    else
        started = QDesktopServices::openUrl(QUrl::fromUserInput(target, QDir::currentPath()));
    if (!started)
        Log::Send(QStringLiteral("ShellOpen: cannot open %1").arg(target));
    return started;
}

void SetHandler(std::function<bool(const QString&)> h) {
    handler() = std::move(h);
}

} // namespace ShellOpen
