/*
 * Streams formatted log lines to a viewer listening on a loopback TCP port, without ever waiting
 * for it. Each message first runs ensureConnected, which starts a non-blocking connect, later
 * finishes it through a zero-timeout poll, and limits new attempts to one per retry interval.
 * Lines arriving while no connection is ready are dropped. spdlog's base_sink takes its mutex
 * around sink_it_, so the socket state is changed by one thread at a time.
 */
#include "core/liveviewersink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LiveViewerSink::LiveViewerSink(std::uint16_t port, std::chrono::milliseconds retryInterval)
    : m_port(port)
    , m_retryInterval(retryInterval) {}

LiveViewerSink::~LiveViewerSink() {
    closeSocket();
}

// Also clears m_connecting, so the next ensureConnected starts a fresh attempt, subject to the
// retry interval.
void LiveViewerSink::closeSocket() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_connecting = false;
}

// Non-blocking connect; completion is checked with a zero-timeout poll on later messages.
bool LiveViewerSink::ensureConnected() {
    if (m_fd >= 0 && !m_connecting)
        return true;
    // A connect is pending: the socket becomes writable once it completes, and SO_ERROR then tells
    // success from failure. The line that finds it still pending is dropped.
    if (m_fd >= 0 && m_connecting) {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            closeSocket();
            return false;
        }
        m_connecting = false;
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // A zero time point means no attempt yet, so the first message tries at once. With a
    // one-second interval and a failure at time t, a message at t+0.4 s is dropped and one at
    // t+1.2 s tries again.
    if (m_lastAttempt.time_since_epoch().count() != 0 && now - m_lastAttempt < m_retryInterval)
        return false;
    m_lastAttempt = now;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A loopback connect may succeed at once; otherwise EINPROGRESS means it is still under way.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return true;
    if (errno == EINPROGRESS) {
        m_connecting = true;
        return false;
    }
    closeSocket();
    return false;
}

void LiveViewerSink::sink_it_(const spdlog::details::log_msg& msg) {
    if (!ensureConnected())
        return;
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // MSG_NOSIGNAL keeps a closed viewer from raising SIGPIPE, and MSG_DONTWAIT keeps a full
    // socket buffer from blocking. EAGAIN drops only this line and keeps the connection.
    const ssize_t sent = ::send(m_fd, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        closeSocket(); // viewer went away; reconnect on a later line
}
