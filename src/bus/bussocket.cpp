/*
 * Keeps one installed link and the links still connecting, all guarded by one mutex together with
 * a ticket counter. Each Disconnect raises the ticket, and a Connect only installs its link if the
 * ticket it was started with is still current, so a slow connect can never replace a newer state.
 * Links are shared pointers: readers and writers take a copy through CurrentLink, a drop only
 * shuts the socket down, and the descriptor is closed when the last copy goes. Writes are
 * serialised by a separate mutex so the two bytes of a telegram stay together.
 */
#include "bus/bussocket.h"

#include "core/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds the message as "what: system error text" for an errno value.
ESocketError systemError(const QString& what, int error) {
    return ESocketError(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}

struct AddrInfoDeleter {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

// The port is passed as decimal digits, hence AI_NUMERICSERV; the returned list is freed as a
// whole by the deleter, and Connect uses only its first entry.
std::unique_ptr<addrinfo, AddrInfoDeleter> resolve(const QString& host, quint16 port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* result = nullptr;
    const int rc =
        getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &result);
    if (rc != 0 || !result)
        throw ESocketError(
            QStringLiteral("Host not found: %1 (%2)").arg(host, QString::fromLocal8Bit(gai_strerror(rc))));
    return std::unique_ptr<addrinfo, AddrInfoDeleter>(result);
}

// Waits for a non-blocking connect to finish; a Shutdown from another thread ends the wait.
void finishConnect(int fd) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        // No timeout: the wait ends when the connect completes or fails, or when a Shutdown wakes
        // the poll; EINTR just polls again.
        const int rc = ::poll(&p, 1, -1);
        if (rc > 0)
            break;
        if (rc < 0 && errno != EINTR)
            throw systemError(QStringLiteral("Socket error"), errno);
    }
    // POLLOUT only says the attempt is over; SO_ERROR holds its outcome, 0 meaning connected.
    int error = 0;
    socklen_t len = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        error = errno;
    if (error != 0)
        throw systemError(QStringLiteral("Socket error"), error);
}

void configureConnected(int fd) {
    // Back to blocking mode, so Read and send block instead of returning EAGAIN at once.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int one = 1; // telegrams leave at once, never held back to be merged
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Example: 2000 ms gives 2 seconds and 0 microseconds; a send blocked longer than that fails
    // with EAGAIN.
    timeval tv{TBusSocket::kSendTimeoutMs / 1000, (TBusSocket::kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

} // namespace

// Runs when the last shared copy is released, so a reader that still holds the link never polls a
// closed or reused descriptor.
TBusLink::~TBusLink() {
    ::close(m_fd);
}

void TBusLink::Shutdown() {
    ::shutdown(m_fd, SHUT_RDWR);
}

bool TBusLink::WaitReadable(int timeoutMs) const {
    pollfd p{m_fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, timeoutMs);
    // EINTR returns false, as a timeout does; the caller simply waits again.
    if (rc < 0 && errno != EINTR)
        throw systemError(QStringLiteral("Socket error"), errno);
    return rc > 0;
}

int TBusLink::Read(quint8* buffer, int max) const {
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(max), 0);
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            throw ESocketError(QStringLiteral("Connection closed gracefully."));
        // Interrupted or would-block reads are retried; any other error and end-of-stream throw,
        // which ends the reader's run.
        if (errno != EINTR && errno != EAGAIN)
            throw systemError(QStringLiteral("Socket error"), errno);
    }
}

bool TBusLink::PeerAlive() const {
    pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
    // Zero timeout: only a peek; nothing pending means the peer has not closed.
    if (::poll(&p, 1, 0) <= 0)
        return true;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return false;
    // POLLRDHUP means the peer shut down its sending side.
    if (p.revents & POLLRDHUP) {
        // Telegrams sent just before the close still count: alive until they are read.
        int pending = 0;
        return ::ioctl(m_fd, FIONREAD, &pending) == 0 && pending > 0;
    }
    return true;
}

TBusSocket::~TBusSocket() {
    Disconnect();
}

// Raises the ticket first, so any Connect started under an older one refuses to install its link;
// the sockets are shut down outside the lock. Example: ticket 4 becomes 5, and a Connect still
// carrying 4 returns false.
bool TBusSocket::Disconnect(quint64* ticket) {
    std::shared_ptr<TBusLink> old;
    std::vector<std::shared_ptr<TBusLink>> pending;
    {
        std::lock_guard lock(m_mutex);
        ++m_ticket;
        if (ticket)
            *ticket = m_ticket;
        old = std::move(m_link);
        m_link.reset();
        pending.swap(m_pending);
    }
    for (const auto& p : pending)
        p->Shutdown(); // aborts a connect still waiting for the peer
    if (old)
        old->Shutdown();
    return old != nullptr;
}

// The socket is non-blocking so the wait happens in finishConnect's poll, where a Shutdown from
// Disconnect can end it. If the ticket is already stale, the early return drops `link`, which
// closes the descriptor.
bool TBusSocket::Connect(const QString& host, quint16 port, quint64 ticket) {
    const auto addresses = resolve(host, port);
    const addrinfo* a = addresses.get();
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0)
        throw systemError(QStringLiteral("Socket error"), errno);
    auto link = std::make_shared<TBusLink>(fd);
    {
        std::lock_guard lock(m_mutex);
        if (ticket != m_ticket)
            return false;
        // From here a Disconnect finds the link in m_pending and shuts it down.
        m_pending.push_back(link);
    }
    // Unregisters the link; false means a Disconnect raised the ticket meanwhile, so the error
    // came from that abort.
    auto forget = [&] {
        std::lock_guard lock(m_mutex);
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), link), m_pending.end());
        return ticket == m_ticket;
    };
    try {
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS)
                throw systemError(QStringLiteral("Socket error"), errno);
            finishConnect(fd);
        }
    } catch (const ESocketError&) {
        if (!forget())
            return false; // aborted on purpose: not a failure to report
        throw;
    }
    configureConnected(fd);
    std::lock_guard lock(m_mutex);
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), link), m_pending.end());
    // A Disconnect between the end of the connect and this lock shut the link down while it was
    // still pending; returning drops it.
    if (ticket != m_ticket)
        return false;
    m_link = std::move(link);
    return true;
}

// Unlike Disconnect it leaves pending connects alone and raises the ticket only when `ticket`
// matches.
bool TBusSocket::DisconnectIfCurrent(quint64 ticket) {
    std::shared_ptr<TBusLink> old;
    {
        std::lock_guard lock(m_mutex);
        if (ticket != m_ticket)
            return false;
        ++m_ticket;
        old = std::move(m_link);
        m_link.reset();
    }
    if (old)
        old->Shutdown();
    return true;
}

quint64 TBusSocket::Ticket() const {
    std::lock_guard lock(m_mutex);
    return m_ticket;
}

bool TBusSocket::IsOpen() const {
    return CurrentLink() != nullptr;
}

bool TBusSocket::IsConnected() const {
    const auto link = CurrentLink();
    return link && link->PeerAlive();
}

// Ticket and link come from one locked snapshot, so a reader's ticket always belongs to the link
// it reads.
std::shared_ptr<TBusLink> TBusSocket::CurrentLink(quint64* ticket) const {
    std::lock_guard lock(m_mutex);
    if (ticket)
        *ticket = m_ticket;
    return m_link;
}

TBusSocket::WriteResult TBusSocket::WriteTelegram(quint8 lsb, quint8 msb, bool* halfWritten) {
    if (halfWritten)
        *halfWritten = false;
    // Held for the whole telegram: a second writer waits until both bytes, or the error, are
    // through.
    std::lock_guard writing(m_writeMutex);
    const auto link = CurrentLink();
    if (!link || !link->PeerAlive())
        return WriteResult::NotConnected;
    const quint8 bytes[2] = {lsb, msb};
    int sent = 0;
    while (sent < 2) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // signal; the loop resends the part a short send left.
        const ssize_t n = ::send(link->fd(), bytes + sent, static_cast<size_t>(2 - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int error = (n < 0) ? errno : EPIPE;
        if (halfWritten)
            *halfWritten = sent == 1;
        // EAGAIN here means the send timeout set in configureConnected expired, so it is reported
        // as ETIMEDOUT.
        throw systemError(QStringLiteral("Socket error"), error == EAGAIN ? ETIMEDOUT : error);
    }
    return WriteResult::Sent;
}
