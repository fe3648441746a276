/*
 * Takes the accepting of connections over from QTcpServer. open() listens, switches off Qt's own
 * accepting and puts a read notifier on the listening descriptor. That notifier calls acceptAll,
 * which hands each accepted descriptor to incomingConnection(). On an accept error other than "try
 * again", pause() turns the notifier off and starts m_retry. When m_retry fires it turns the
 * notifier back on and starts m_settle, and only if m_settle runs out without a new error does the
 * server log that it is accepting again. m_paused makes sure the outage is logged once at its
 * start and once at its end.
 */
#include "steadytcpserver.h"

#include "serverlog.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace {
// Connections taken per wake-up; the notifier fires again for the rest.
constexpr int kAcceptsPerWakeUp = 64;
} // namespace

SteadyTcpServer::SteadyTcpServer(QString area, QObject* parent, int retryMs)
    : QTcpServer(parent)
    , m_area(std::move(area)) {
    // Both timers are single-shot with the same interval, so each retry and each quiet period
    // lasts one interval (250 ms by default).
    for (QTimer* timer : {&m_retry, &m_settle}) {
        timer->setSingleShot(true);
        timer->setInterval(retryMs);
    }
    // After close() has dropped the notifier, a late retry does nothing.
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (!m_notifier)
            return;
        m_notifier->setEnabled(true);
        m_settle.start(); // an error before it runs out means descriptors are still short
    });
    // pause() stops m_settle, so this only runs when a whole interval has passed with no further
    // accept error.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_paused = false;
        ServerLog::Line(m_area, QStringLiteral("accepting again"));
    });
}

SteadyTcpServer::~SteadyTcpServer() = default;

bool SteadyTcpServer::open(const QHostAddress& address, quint16 port) {
    if (!listen(address, port))
        return false;
    // Qt's notifier and this one would both watch the same listening descriptor; with Qt's
    // switched off, only acceptAll takes connections.
    pauseAccepting(); // Qt's notifier off; ours takes the connections
    m_notifier = std::make_unique<QSocketNotifier>(socketDescriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SteadyTcpServer::acceptAll);
    m_notifier->setEnabled(true);
    return true;
}

void SteadyTcpServer::close() {
    m_retry.stop();
    m_settle.stop();
    // The notifier is destroyed before QTcpServer::close() closes the descriptor it watches.
    m_notifier.reset();
    QTcpServer::close();
}

QTcpSocket* SteadyTcpServer::nextPendingConnection() {
    QTcpSocket* socket = QTcpServer::nextPendingConnection();
    pauseAccepting();
    return socket;
}

void SteadyTcpServer::acceptAll() {
    // The loop also ends if m_notifier becomes null, which happens when a slot connected to
    // newConnection calls close().
    for (int n = 0; n < kAcceptsPerWakeUp && m_notifier; ++n) {
        // No peer address is asked for; SOCK_CLOEXEC keeps the new descriptor from being inherited
        // by child processes.
        const int descriptor = ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue; // that one is gone; the next may be fine
            // EAGAIN or EWOULDBLOCK means no connection is waiting, which ends the batch quietly.
            // Any other error, such as running out of descriptors, pauses accepting.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pause(errno);
            return;
        }
        incomingConnection(descriptor);
        emit newConnection();
    }
}

void SteadyTcpServer::pause(int error) {
    m_settle.stop();
    m_notifier->setEnabled(false);
    // Only the first error of an outage is logged; any error during a retry just restarts the
    // wait.
    if (!m_paused)
        ServerLog::Line(m_area, QStringLiteral("accepting paused (%1); trying again every %2 ms")
                                    .arg(QString::fromLocal8Bit(std::strerror(error)))
                                    .arg(m_retry.interval()));
    m_paused = true;
    m_retry.start();
}
