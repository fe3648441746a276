/*
 * Keeps the TCP link to the bus and hands its telegrams to the UI thread. SetConnection stores
 * host and port, drops the current link and queues a connect job with a ticket on the global
 * thread pool. The worker connects, then ConnectedHandling on the UI thread starts the watchdog
 * timer and the reader. Tickets tie each connect, reset and reader failure to one link, so work
 * for a link that has since been replaced does nothing. m_jobsMutex guards the job queue, the
 * worker count, host and port, and the destructor waits for that count to reach zero.
 */
#include "bus/TdmBusConnection.h"

#include "bus/busreader.h"
#include "bus/racecheck.h"
#include "bus/uidispatcher.h"
#include "core/log.h"
#include "protocol/telegram.h"

#include <QThreadPool>
#include <QTimer>

void TdmBusConnection::ConnectTask::run() {
    MORVIK_HAPPENS_AFTER(this); // pairs with the release before the pool start
    m_owner.RunConnectStep();
}

namespace {
// Points at the most recently constructed connection; only that object's destructor clears it.
TdmBusConnection* g_instance = nullptr;
} // namespace

TdmBusConnection::TdmBusConnection(QObject* parent)
    : QObject(parent)
    , m_dispatcher(new TUiDispatcher(this)) {
    g_instance = this;
}

TdmBusConnection* TdmBusConnection::instance() {
    return g_instance;
}

TdmBusConnection::~TdmBusConnection() {
    if (g_instance == this)
        g_instance = nullptr;
    // Set before the socket is dropped, so a worker woken by the disconnect sees Closing and gives
    // up.
    m_closing.store(true);
    if (m_tcpTimer)
        m_tcpTimer->stop();
    m_socket.Disconnect(); // also aborts connects still waiting for the gateway
    int notStarted = 0;
    // Runs still queued in the pool never decrement m_workers. With m_workers at 3, one run active
    // and two queued, both queued runs are taken back and the wait lasts until the active one
    // finishes.
    while (QThreadPool::globalInstance()->tryTake(&m_connectTask))
        ++notStarted;
    {
        std::unique_lock lock(m_jobsMutex);
        m_workers -= notStarted;
        m_workersDone.wait(lock, [this] { return m_workers == 0; });
    }
    delete m_reader; // stops and joins the reader
    m_reader = nullptr;
}

QString TdmBusConnection::Host() const {
    std::lock_guard lock(m_jobsMutex);
    return m_host;
}

quint16 TdmBusConnection::Port() const {
    std::lock_guard lock(m_jobsMutex);
    return m_port;
}

bool TdmBusConnection::WatchdogActive() const {
    return m_tcpTimer && m_tcpTimer->isActive();
}

void TdmBusConnection::SetConnection(const QString& IP, quint16 Poort, bool SP) {
    {
        std::lock_guard lock(m_jobsMutex);
        m_host = IP;
        m_port = Poort;
    }
    quint64 ticket = 0;
    try {
        // Disconnect hands out the ticket the new connect must carry. A true result means a link
        // was up, so its disconnect handling runs here.
        if (m_socket.Disconnect(&ticket))
            DisconnectedHandling();
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("TdmBusConnection.SetConnection, Exception 1: "), e);
        ResetConnection();
        ticket = m_socket.Ticket();
    }
    // The reader is created once, on the first call, and reused for every later link.
    if (!m_reader) {
        m_reader = new TBusReader(
            m_socket, [this](quint8 lsb, quint8 msb) { DeliverTelegram(lsb, msb); },
            [this](quint64 failedTicket) { ResetLink(failedTicket); }, this);
    }
    bool queued = false;
    try {
        {
            std::lock_guard lock(m_jobsMutex);
            m_jobs.push_back({IP, Poort, SP, ticket});
            ++m_workers;
            queued = true;
        }
        MORVIK_HAPPENS_BEFORE(&m_connectTask);
        QThreadPool::globalInstance()->start(&m_connectTask);
    } catch (const std::exception& e) {
        // The job is removed again only if it was pushed, so the queue and the worker count stay
        // in step with the runs actually started.
        if (queued) {
            std::lock_guard lock(m_jobsMutex);
            m_jobs.pop_back();
            --m_workers;
        }
        Log::SendException(QStringLiteral("TdmBusConnection.SetConnection, Exception 3: "), e);
        ResetConnection();
    }
}

// Each run takes the oldest job. A job found after closing has begun is dropped without
// connecting.
void TdmBusConnection::RunConnectStep() {
    ConnectJob job;
    bool haveJob = false;
    {
        std::lock_guard lock(m_jobsMutex);
        if (!m_jobs.empty()) {
            job = m_jobs.front();
            m_jobs.pop_front();
            haveJob = true;
        }
    }
    if (haveJob && !Closing())
        ConnectStep(job);
    // Notified under the lock: the destructor may free this object as soon as it sees zero.
    std::lock_guard lock(m_jobsMutex);
    --m_workers;
    m_workersDone.notify_all();
}

void TdmBusConnection::ConnectStep(const ConnectJob& job) {
    try {
        if (!m_socket.Connect(job.host, job.port, job.ticket))
            return; // a newer SetConnection or a reset took over
        const quint64 ticket = job.ticket;
        // ConnectedHandling runs through the dispatcher on the UI thread. A false result ends the
        // step before anything is sent.
        if (!m_dispatcher->Call([this, ticket] { ConnectedHandling(ticket); }, [this] { return Closing(); }))
            return;
        // The four Null telegrams are sent only if no newer connection has replaced this one
        // meanwhile. Each one clears the bus monitor before its write.
        if (job.sp && m_socket.Ticket() == ticket) {
            for (int i = 0; i < 4; ++i)
                SendData(i, BusFunction::Null * 16, true); // 00 00, 01 00, 02 00, 03 00
        }
    } catch (const std::exception& e) {
        if (Closing())
            return;
        Log::SendException(QStringLiteral("TdmBusConnection.SetConnection, Exception 2: "), e);
        // Resets only if this job's link is still the current one.
        ResetLink(job.ticket);
    }
}

void TdmBusConnection::ConnectedHandling(quint64 ticket) {
    if (m_socket.Ticket() != ticket)
        return; // dropped again while this was on its way
    if (!m_tcpTimer) {
        // Lives on the UI thread, so it ticks although the connect ran on a worker.
        m_tcpTimer = new QTimer(this);
        m_tcpTimer->setInterval(kWatchdogMs);
        connect(m_tcpTimer, &QTimer::timeout, this, &TdmBusConnection::WatchdogStep);
    }
    m_tcpTimer->start();
    if (ConnectEvent)
        ConnectEvent();
    m_reader->Restart();
}

// Runs every kWatchdogMs on the UI thread while the timer is active. It drops the link once the
// socket reports it is not connected.
void TdmBusConnection::WatchdogStep() {
    if (!m_socket.IsConnected())
        ResetConnection();
}

void TdmBusConnection::ResetConnection() {
    ResetLink(std::nullopt);
}

void TdmBusConnection::ResetLink(std::optional<quint64> onlyTicket) {
    try {
        // The timer is stopped here only on its own thread. From a worker, the stop happens in the
        // lambda that DisconnectedHandling posts.
        if (m_dispatcher->OnOwnThread() && m_tcpTimer)
            m_tcpTimer->stop();
        // Dropping the link also drops whatever it had buffered, a half telegram included.
        if (onlyTicket) {
            // A failure reported for a link that is no longer current is ignored.
            if (!m_socket.DisconnectIfCurrent(*onlyTicket))
                return;
        } else {
            m_socket.Disconnect();
        }
        DisconnectedHandling();
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("BusConnection ResetConnection\r"), e);
    }
}

void TdmBusConnection::DisconnectedHandling() {
    // Asking the reader to stop also makes pending DeliverTelegram calls give up, since their
    // cancel check reads StopRequested.
    if (m_reader)
        m_reader->RequestStop();
    auto onUi = [this] {
        if (m_tcpTimer)
            m_tcpTimer->stop();
        if (DisconnectEvent)
            DisconnectEvent();
    };
    if (m_dispatcher->OnOwnThread()) {
        onUi();
        return;
    }
    m_dispatcher->Post([onUi] {
        try {
            onUi();
        } catch (const std::exception& e) {
            Log::SendException(QStringLiteral("BusConnection ResetConnection\r"), e);
        }
    });
}

void TdmBusConnection::DeliverTelegram(quint8 lsb, quint8 msb) {
    m_dispatcher->Call(
        [this, lsb, msb] {
            if (TranslateData)
                TranslateData(lsb, msb);
        },
        [this] { return m_reader->StopRequested() || Closing(); });
}

void TdmBusConnection::EraseMonitor() {
    m_dispatcher->Call(
        [this] {
            if (EraseBusMonitor)
                EraseBusMonitor();
        },
        [this] { return Closing(); });
}

void TdmBusConnection::SendData(int SLsb, int SMsb, bool EraseBM) {
    bool halfWritten = false;
    try {
        if (EraseBM)
            EraseMonitor();
        // Both values are cut to one byte: an SLsb of 300 is sent as 44.
        m_socket.WriteTelegram(static_cast<quint8>(SLsb & 0xFF), static_cast<quint8>(SMsb & 0xFF),
                               &halfWritten);
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("BusConnection SendData\r"), e);
        // With one byte of a pair on the wire every later telegram would be read shifted by a
        // byte: only a fresh connection restores the pairing.
        if (halfWritten)
            ResetConnection();
    }
}

std::optional<TBusMemberAddress> TdmBusConnection::MemberRow() const {
    return CurrentMemberRow ? CurrentMemberRow() : std::nullopt;
}

void TdmBusConnection::SendStatus(bool EraseBM) {
    if (EraseBM)
        EraseMonitor();
    // With no current member row nothing is sent, though the monitor has already been erased if
    // asked.
    if (const auto row = MemberRow())
        SendData(row->Address, BusFunction::Status * 16 + row->Group, false);
}

void TdmBusConnection::SendDS(int DSFunct, bool EraseBM, int Grp) {
    if (EraseBM)
        EraseMonitor();
    if (const auto row = MemberRow()) {
        // Sends two telegrams: a Data telegram with DSFunct in the address byte and Grp in the
        // group nibble, then a Select telegram addressed to the member.
        SendData(DSFunct, BusFunction::Data * 16 + Grp, false);
        SendData(row->Address, BusFunction::Select * 16 + row->Group, false);
    }
}

void TdmBusConnection::SendProgramToModule() {
    if (const auto row = MemberRow())
        SendData(row->Address, BusFunction::Program * 16 + row->Group, false);
}
