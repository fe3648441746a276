#pragma once
// The process list and program start of this platform (Linux): processes from /proc, a program
// started detached, never through a shell command line.

#include "ui/main/mainformservices.h"

class PlatformProcesses final : public IProcesses {
public:
    [[nodiscard]] QList<RunningProcess> Running() override;
    void Terminate(qint64 pid) override;
    bool Open(const QString& program) override;
};
