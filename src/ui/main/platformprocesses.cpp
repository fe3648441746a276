/*
 * Lists, stops and starts operating-system processes, using the Linux /proc tree, POSIX signals
 * and detached QProcess launches.
 */
#include "ui/main/platformprocesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

// Each numeric directory under /proc counts as a process. Its path comes from the exe link, or
// else from the comm name, and a process that yields neither is left out.
QList<RunningProcess> PlatformProcesses::Running() {
    QList<RunningProcess> out;
    const QDir proc(QStringLiteral("/proc"));
    const auto entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        RunningProcess p;
        p.pid = pid;
        p.exePath = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (p.exePath.isEmpty()) { // not ours to read: fall back to the short name
            QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly))
                p.exePath = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        if (!p.exePath.isEmpty())
            out << p;
    }
    return out;
}

// Pids of 1 and below and this program's own pid are refused, so it never signals init, a process
// group or itself.
void PlatformProcesses::Terminate(qint64 pid) {
    if (pid > 1 && pid != qint64(::getpid()))
        ::kill(pid_t(pid), SIGTERM);
}

bool PlatformProcesses::Open(const QString& program) {
    return QProcess::startDetached(program, {});
}
