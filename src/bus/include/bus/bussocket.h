#pragma once
// Thread-safe blocking TCP client of the bus gateway: one connect at a time wins, writes of one
// telegram are atomic, and a disconnect wakes every thread blocked on the link.

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

#include <QtGlobal>

// One connected (or connecting) socket; shared so that a reader keeps the descriptor alive while
// another thread drops the link, which then only shuts it down.
class TBusLink {
public:
    explicit TBusLink(int fd)
        : m_fd(fd) {}
    ~TBusLink();
    TBusLink(const TBusLink&) = delete;
    TBusLink& operator=(const TBusLink&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }
    // Wakes every poll and recv on this link; they then see end-of-stream.
    void Shutdown();
    // True when data (or end-of-stream, or an error) can be read without blocking.
    [[nodiscard]] bool WaitReadable(int timeoutMs) const;
    // Reads what is there, at most `max` bytes; throws ESocketError on end-of-stream or error.
    [[nodiscard]] int Read(quint8* buffer, int max) const;
    // False once the peer has closed and nothing is left to read.
    [[nodiscard]] bool PeerAlive() const;

private:
    int m_fd;
};

class TBusSocket {
public:
    // A write that blocks longer than this gives up, so a gateway that stops reading cannot
    // freeze the panel.
    static constexpr int kSendTimeoutMs = 2000;

    enum class WriteResult { Sent, NotConnected };

    TBusSocket() = default;
    ~TBusSocket();
    TBusSocket(const TBusSocket&) = delete;
    TBusSocket& operator=(const TBusSocket&) = delete;

    // Drops the link (if any) and aborts connects in progress; returns whether a link was up
    // and, through `ticket`, the ticket a later Connect must present to be installed.
    bool Disconnect(quint64* ticket = nullptr);
    // Blocks until connected, refused or aborted. Returns false when a Disconnect came in between
    // (the new link is dropped again); throws ESocketError when the connect failed.
    bool Connect(const QString& host, quint16 port, quint64 ticket);
    // Disconnect, but only while `ticket` is still current: a failure noticed on an old link
    // must not drop a newer one. Returns whether it was current.
    bool DisconnectIfCurrent(quint64 ticket);
    [[nodiscard]] quint64 Ticket() const;

    // A link is installed (whether or not the peer is still there).
    [[nodiscard]] bool IsOpen() const;
    // A link is installed and the peer has not closed it.
    [[nodiscard]] bool IsConnected() const;
    [[nodiscard]] std::shared_ptr<TBusLink> CurrentLink(quint64* ticket = nullptr) const;

    // Writes both bytes as one unit; telegrams from different threads never interleave.
    // Throws ESocketError on a write error; `halfWritten` then tells whether one byte went out.
    WriteResult WriteTelegram(quint8 lsb, quint8 msb, bool* halfWritten = nullptr);

private:
    mutable std::mutex m_mutex; // guards the link, the pending connects and the ticket
    std::mutex m_writeMutex;    // one telegram at a time on the wire
    std::shared_ptr<TBusLink> m_link;
    std::vector<std::shared_ptr<TBusLink>> m_pending;
    quint64 m_ticket = 0;
};
