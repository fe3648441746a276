/*
 * Hands jobs to the owner thread through a locked deque of shared entries, with one queued Drain
 * call per entry. Drain runs the entries in queue order without holding the lock, then marks each
 * done with any exception and wakes waiting callers. Call waits on that mark; because the entry is
 * shared, it stays valid for Drain even after a cancelled Call has returned.
 */
#include "bus/uidispatcher.h"

#include <QThread>

#include <chrono>

bool TUiDispatcher::OnOwnThread() const {
    return QThread::currentThread() == thread();
}

void TUiDispatcher::Enqueue(std::shared_ptr<Entry> entry) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(entry));
    }
    // Named and without arguments: nothing of ours travels inside Qt's event.
    QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

void TUiDispatcher::Post(Job job) {
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    Enqueue(std::move(entry));
}

bool TUiDispatcher::Call(Job job, const std::function<bool()>& cancelled) {
    // Queuing would deadlock here: this thread would wait for a Drain that only it can run.
    if (OnOwnThread()) {
        job();
        return true;
    }
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    Enqueue(entry);
    std::unique_lock lock(m_mutex);
    // Exceptions thrown by `cancelled` propagate out of Call.
    while (!entry->done) {
        if (cancelled())
            return false;
        // Short slices: a cancel is noticed quickly although nobody signals it.
        m_finished.wait_for(lock, std::chrono::milliseconds(5));
    }
    if (entry->error)
        std::rethrow_exception(entry->error);
    return true;
}

void TUiDispatcher::Drain() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(m_mutex);
            // A Drain may find the queue already emptied by an earlier call that took every entry;
            // it just returns.
            if (m_queue.empty())
                return;
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        std::exception_ptr error;
        // The lock is released while the job runs, so a job may Post or Call again without
        // deadlocking.
        try {
            entry->job();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            entry->done = true;
            entry->error = error;
            entry->job = nullptr; // release captures on this thread
        }
        m_finished.notify_all();
    }
}
