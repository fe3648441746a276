/*
 * Runs the server binary as a child process for tests and reads its output. Stdout and stderr are
 * collected into one growing buffer. start() asks for port 0 and learns the real ports from the
 * server's own "listening" line. stop() terminates the process and checks that it exited cleanly,
 * and the destructor kills any process still running.
 */
#include "serverprocess.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRegularExpression>

ServerProcess::ServerProcess(QString dbFile, QStringList extraArguments)
    : m_extra(std::move(extraArguments)) {
    // With no file given, the database goes into a temporary folder that lives as long as this
    // object. Restarting on an earlier server's file needs that earlier object kept alive.
    if (dbFile.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        dbFile = m_dir->filePath(QStringLiteral("home.sqlite"));
    }
    m_dbFile = dbFile;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

ServerProcess::~ServerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString ServerProcess::password() {
    // MD5 of the literal's bytes as upper-case hex; the server compares the hex case-sensitively.
    return QString::fromLatin1(
        QCryptographicHash::hash("TRW7384", QCryptographicHash::Md5).toHex().toUpper());
}

QString ServerProcess::output() {
    // Reading drains the process buffers, so the text is appended to m_output and repeated calls
    // return everything printed so far.
    m_output += m_process.readAllStandardOutput();
    m_output += m_process.readAllStandardError();
    return QString::fromUtf8(m_output);
}

bool ServerProcess::waitForOutput(const QString& text, int ms) {
    QDeadlineTimer deadline(ms);
    while (!output().contains(text)) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // Waits in slices of at most 100 ms and never less than 1 ms. With 250 ms left it waits
        // 100 ms; with 40 ms left it waits 40 ms.
        m_process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(100, deadline.remainingTime()))));
    }
    return true;
}

bool ServerProcess::start() {
    m_output.clear();
    m_process.start(QStringLiteral(ZVK_HOMESERVER_PATH),
                    QStringList{"--db", m_dbFile, "--bus-port", "0", "--discovery-port", "0"} + m_extra);
    if (!m_process.waitForStarted(5000) || !waitForOutput(QStringLiteral(" listening "), 20000))
        return false;
    // The ports are parsed from the text printed after " listening ", so a change in that line's
    // layout makes start() fail.
    static const QRegularExpression ports(
        QStringLiteral("bus=[^:]+:(\\d+) data=[^:]+:(\\d+) discovery=[^:]+:(\\d+)"));
    const auto m = ports.match(output());
    if (!m.hasMatch())
        return false;
    m_busPort = quint16(m.captured(1).toUInt());
    m_dataPort = quint16(m.captured(2).toUInt());
    m_discoveryPort = quint16(m.captured(3).toUInt());
    return true;
}

bool ServerProcess::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return false;
    // Sends a terminate request rather than killing, so the server can save its state before
    // exiting.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        return false;
    static_cast<void>(output()); // keep what it printed on the way out
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}
