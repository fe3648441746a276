#pragma once
// A bus gateway for latency benchmarks: a plain blocking socket on 127.0.0.1 with its own thread,
// so that it times the arrival of each telegram itself, without an event loop in between.

#include "bus/TdmBusConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

class BlockingGateway {
public:
    BlockingGateway() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        socklen_t len = sizeof(a);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listen, 1);
        m_thread = std::thread([this] { Serve(); });
    }
    ~BlockingGateway() {
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
        if (m_client >= 0)
            ::close(m_client);
    }
    [[nodiscard]] quint16 port() const { return m_port; }
    // Bytes received so far and the moment the last complete telegram arrived.
    [[nodiscard]] long telegrams() const { return m_telegrams.load(std::memory_order_acquire); }
    [[nodiscard]] Clock::time_point lastArrival() const {
        return Clock::time_point(Clock::duration(m_lastArrival.load(std::memory_order_acquire)));
    }

private:
    void Serve() {
        m_client = ::accept(m_listen, nullptr, nullptr);
        if (m_client < 0)
            return;
        unsigned char buffer[512];
        long bytes = 0;
        for (;;) {
            const ssize_t n = ::recv(m_client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            const auto now = Clock::now();
            bytes += n;
            m_lastArrival.store(now.time_since_epoch().count(), std::memory_order_release);
            m_telegrams.store(bytes / 2, std::memory_order_release);
        }
    }

    int m_listen = -1;
    int m_client = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<long> m_telegrams{0};
    std::atomic<Clock::rep> m_lastArrival{0};
};

// Times `press` (which must put exactly one telegram on the wire) until the gateway has it, per
// iteration, and reports the median, p99 and maximum in microseconds.
template <typename Press>
void MeasurePressToWire(benchmark::State& state, BlockingGateway& gateway, Press&& press) {
    std::vector<double> micros;
    long sent = gateway.telegrams();
    for (auto _ : state) {
        const auto start = Clock::now();
        press();
        ++sent;
        while (gateway.telegrams() < sent) {
        }
        const double seconds = std::chrono::duration<double>(gateway.lastArrival() - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// Connects `bus` to the gateway, waiting up to five seconds on the event loop.
inline bool ConnectToGateway(TdmBusConnection& bus, BlockingGateway& gateway) {
    bool up = false;
    bus.ConnectEvent = [&] { up = true; };
    bus.SetConnection(QStringLiteral("127.0.0.1"), gateway.port(), false);
    QElapsedTimer wait;
    wait.start();
    while (!up && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    bus.ConnectEvent = nullptr;
    return up;
}
