#include "bus/busreader.h"

#include "bus/bussocket.h"
#include "bus/racecheck.h"

#include <array>

TBusReader::TBusReader(TBusSocket& socket, Deliver deliver, Failed failed, QObject* parent)
    : QThread(parent)
    , m_socket(socket)
    , m_deliver(std::move(deliver))
    , m_failed(std::move(failed)) {
    setObjectName(QStringLiteral("Bus Verbinding"));
}

TBusReader::~TBusReader() {
    RequestStop();
    Join();
}

void TBusReader::Join() {
    wait();
    MORVIK_HAPPENS_AFTER(this); // everything the run did is visible from here on
}

void TBusReader::Restart() {
    RequestStop();
    Join();
    m_stop.store(false);
    start(QThread::NormalPriority);
}

void TBusReader::run() {
    // QThread::wait() orders the end of a run before whoever joins it, inside Qt where the race
    // checker cannot see it: say so at every exit.
    struct Finished {
        TBusReader* reader;
        ~Finished() { MORVIK_HAPPENS_BEFORE(reader); }
    } finished{this};

    // One run reads one link: a run still winding down never takes bytes of the next connection.
    quint64 ticket = 0;
    const auto link = m_socket.CurrentLink(&ticket);
    if (!link)
        return; // dropped again before the reader got going; whoever dropped it reported it

    // Bytes read but not yet handed over; they die with this run, so a half telegram never
    // survives into the next connection.
    std::array<quint8, 256> buffer{};
    int head = 0;
    int tail = 0;
    auto fill = [&] {
        head = 0;
        tail = link->Read(buffer.data(), static_cast<int>(buffer.size()));
    };

    while (!m_stop.load()) {
        try {
            if (head == tail) {
                if (!link->WaitReadable(kPollMs))
                    continue;
                fill();
            }
            const quint8 lsb = buffer[head++];
            while (head == tail) { // the partner byte: wait as long as it takes, or until stopped
                if (m_stop.load())
                    return;
                if (link->WaitReadable(50))
                    fill();
            }
            const quint8 msb = buffer[head++];
            m_deliver(lsb, msb);
        } catch (const std::exception&) {
            if (!m_stop.load())
                m_failed(ticket);
            return;
        }
    }
}
