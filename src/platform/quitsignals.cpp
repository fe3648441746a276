/*
 * A signal handler may only do async-signal-safe work, so it writes one byte to a socket pair. A
 * QSocketNotifier on the other end then calls onQuit from the event loop.
 */
#include "platform/quitsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

void handler(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1); // async-signal-safe hand-over to the loop
}
} // namespace

void InstallQuitSignals(QObject* context, void (*onQuit)()) {
    // The pair is created only once. If that fails, no handler is installed and both signals keep
    // their default action.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onQuit] {
        char buf[16];
        [[maybe_unused]] auto n = ::read(g_pipe[0], buf, sizeof buf);
        onQuit();
    });
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}
