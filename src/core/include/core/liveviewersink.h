#pragma once
// spdlog sink that streams log lines to a live viewer on a loopback TCP port.
// It never blocks and never fails: without a listener lines are dropped, and it
// retries the connection at most once a second so a viewer that appears later is picked up.

#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <cstdint>
#include <mutex>

class LiveViewerSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit LiveViewerSink(std::uint16_t port,
                            std::chrono::milliseconds retryInterval = std::chrono::seconds(1));
    ~LiveViewerSink() override;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    void closeSocket();
    bool ensureConnected();

    std::uint16_t m_port;
    std::chrono::milliseconds m_retryInterval;
    int m_fd = -1;
    bool m_connecting = false;
    std::chrono::steady_clock::time_point m_lastAttempt{};
};
