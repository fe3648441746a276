#pragma once
// Hands work from any thread to the thread that owns this object (the UI thread), in order.
// The work travels through our own locked queue, so the hand-over is visible to race checkers.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TUiDispatcher : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void()>;

    explicit TUiDispatcher(QObject* parent = nullptr)
        : QObject(parent) {}

    [[nodiscard]] bool OnOwnThread() const;
    // Queues `job`; it runs on the owner thread after everything queued before it.
    void Post(Job job);
    // Runs `job` on the owner thread and waits until it has run; on the owner thread itself it
    // runs at once. Gives up waiting (returns false) once `cancelled` answers true; the job may
    // then still run later, so it must capture by value. Rethrows what the job threw.
    bool Call(Job job, const std::function<bool()>& cancelled);

private:
    struct Entry {
        Job job;
        bool done = false;
        std::exception_ptr error;
    };
    Q_INVOKABLE void Drain();
    void Enqueue(std::shared_ptr<Entry> entry);

    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Entry>> m_queue;
};
