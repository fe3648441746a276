#pragma once
// The bus reader thread "Bus Verbinding": reads telegrams byte pair by byte pair from the link
// that was current when it started and hands each one over, waiting until it has been handled.

#include <QThread>

#include <atomic>
#include <functional>

class TBusSocket;

class TBusReader : public QThread {
    Q_OBJECT
public:
    // Hands one telegram over; throws when its handling failed.
    using Deliver = std::function<void(quint8 lsb, quint8 msb)>;
    // The link of `ticket` failed (end of stream, read error or a failed hand-over).
    using Failed = std::function<void(quint64 ticket)>;

    static constexpr int kPollMs = 2;

    TBusReader(TBusSocket& socket, Deliver deliver, Failed failed, QObject* parent = nullptr);
    ~TBusReader() override;

    void RequestStop() { m_stop.store(true); }
    [[nodiscard]] bool StopRequested() const { return m_stop.load(); }
    // Starts a fresh run after the previous one (if any) has ended.
    void Restart();

protected:
    void run() override;

private:
    void Join();

    TBusSocket& m_socket;
    const Deliver m_deliver;
    const Failed m_failed;
    std::atomic<bool> m_stop{false};
};
