// zvk-homeserver: the reference home server (bus gateway, data endpoint, discovery responder).

#include "core/errors.h"
#include "homeserver.h"
#include "serverlog.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket pair: the signal handler writes to one end and the event loop watches the other.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    // The handler does only a one-byte write, which is async-signal-safe; all real work waits for
    // the event loop.
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop from inside it, so the server stops cleanly.
void CatchStopSignals(QCoreApplication& app) {
    // Without the pair, no handler is installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &byte, 1);
        // Disabling the notifier leaves later signal bytes unread instead of calling quit again.
        notifier->setEnabled(false);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::printf("%s\n", qPrintable(ServerUsage()));
        return 0;
    }
    QString error;
    const auto options = ParseServerOptions(app.arguments(), &error);
    // Exit codes: 0 for --help, 2 for bad options, 1 when start fails, otherwise the event loop's
    // result.
    if (!options) {
        std::fprintf(stderr, "zvk-homeserver: %s\n%s\n", qPrintable(error), qPrintable(ServerUsage()));
        return 2;
    }
    CatchStopSignals(app);
    HomeServer server(*options);
    try {
        server.start();
    } catch (const EMorvikError& e) {
        std::fprintf(stderr, "zvk-homeserver: %s\n", qPrintable(e.message()));
        return 1;
    }
    const int rc = app.exec();
    // The event loop has ended here, so stopping now flushes member states before exit.
    server.stop();
    return rc;
}
