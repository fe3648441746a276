#pragma once
// The panel's one TCP connection to the bus gateway of the home server: connects on a worker,
// reads telegrams on "Bus Verbinding", watches the link and reports on the UI thread.

#include "bus/bussocket.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class QTimer;
class TBusReader;
class TUiDispatcher;

// GROUP and ADDRESS of the member row the members dataset's cursor stands on.
struct TBusMemberAddress {
    int Group = 0;
    int Address = 0;
};

class TdmBusConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int kWatchdogMs = 200;

    explicit TdmBusConnection(QObject* parent = nullptr);
    ~TdmBusConnection() override;

    // The one process-wide instance, or nullptr before creation / after release.
    [[nodiscard]] static TdmBusConnection* instance();

    // Single-listener slots, installed by the consumer; all are called on the UI thread.
    std::function<void(quint8 Lsb, quint8 Msb)> TranslateData;
    std::function<void()> ConnectEvent;
    std::function<void()> DisconnectEvent;
    std::function<void()> EraseBusMonitor;
    // Where SendStatus, SendDS and SendProgramToModule find their target; empty when the members
    // dataset has no current row (nothing is sent then).
    std::function<std::optional<TBusMemberAddress>()> CurrentMemberRow;

    // (Re)connects to IP:Poort on a worker and returns at once; SP sends the opening sequence.
    void SetConnection(const QString& IP, quint16 Poort, bool SP);
    // Drops the link and reports it as down; never reconnects by itself. Safe from any thread.
    void ResetConnection();
    // One telegram (low eight bits of each value); dropped silently while the link is down.
    // Safe from any thread.
    void SendData(int SLsb, int SMsb, bool EraseBM);
    void SendStatus(bool EraseBM);
    void SendDS(int DSFunct, bool EraseBM, int Grp);
    void SendProgramToModule();

    [[nodiscard]] bool Connected() const { return m_socket.IsConnected(); }
    [[nodiscard]] QString Host() const;
    [[nodiscard]] quint16 Port() const;
    [[nodiscard]] bool WatchdogActive() const;

private:
    struct ConnectJob {
        QString host;
        quint16 port = 0;
        bool sp = false;
        quint64 ticket = 0;
    };
    // Shared by every connect of this module on the shared task pool; each start takes one job.
    class ConnectTask : public QRunnable {
    public:
        explicit ConnectTask(TdmBusConnection& owner)
            : m_owner(owner) {
            setAutoDelete(false);
        }
        void run() override;

    private:
        TdmBusConnection& m_owner;
    };

    void RunConnectStep();
    void ConnectStep(const ConnectJob& job);
    void ConnectedHandling(quint64 ticket);
    void DisconnectedHandling();
    // ResetConnection; with a ticket only while that link (or connect) is still the current one.
    void ResetLink(std::optional<quint64> onlyTicket);
    void WatchdogStep();
    void DeliverTelegram(quint8 lsb, quint8 msb);
    void EraseMonitor();
    [[nodiscard]] bool Closing() const { return m_closing.load(); }
    [[nodiscard]] std::optional<TBusMemberAddress> MemberRow() const;

    TBusSocket m_socket;
    TUiDispatcher* m_dispatcher;
    TBusReader* m_reader = nullptr; // "TcpThread": created on the first SetConnection
    QTimer* m_tcpTimer = nullptr;   // "TCPTimer": created on the first successful connect
    ConnectTask m_connectTask{*this};
    std::atomic<bool> m_closing{false};

    mutable std::mutex m_jobsMutex; // guards the connect jobs, the worker count and host/port
    std::condition_variable m_workersDone;
    std::deque<ConnectJob> m_jobs;
    int m_workers = 0;
    QString m_host;
    quint16 m_port = 0;
};
