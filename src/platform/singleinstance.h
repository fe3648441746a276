#pragma once
// One instance per machine: an exclusive lock on a file named after the program in the runtime
// folder. The kernel releases it when the process ends, also on a crash or kill.

#include <QString>

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process holds the lock. A lock that cannot be created does not stop the start.
    [[nodiscard]] bool alreadyRunning() const { return m_alreadyRunning; }
    [[nodiscard]] QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_alreadyRunning = false;
};
