#pragma once
// One instance per machine: a Unix socket bound to an abstract name. Any user can take the name,
// the second bind of it fails, and the kernel frees it when the process ends, even on a crash.

#include <QString>

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The lock's name for a program run with its own base folder (`home`, empty for none), so
    // that runs with other folders never meet.
    [[nodiscard]] static QString nameFor(const QString& program, const QString& home);

    // True when another process holds the name. A lock that cannot be created does not stop the start.
    [[nodiscard]] bool alreadyRunning() const { return m_alreadyRunning; }

private:
    int m_fd = -1;
    bool m_alreadyRunning = false;
};
