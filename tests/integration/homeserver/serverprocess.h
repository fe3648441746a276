#pragma once
// Test fixture: the real zvk-homeserver binary on free loopback ports, with its own database.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ServerProcess {
public:
    // A database in a fresh temporary folder (or `dbFile`, to restart on the same one).
    explicit ServerProcess(QString dbFile = QString(), QStringList extraArguments = {});
    ~ServerProcess();

    // Starts the server and waits for its "listening" line; false (with the output so far) on failure.
    bool start();
    // SIGTERM, then waits; true when the server stopped by itself with exit code 0.
    bool stop();

    [[nodiscard]] quint16 busPort() const { return m_busPort; }
    [[nodiscard]] quint16 dataPort() const { return m_dataPort; }
    [[nodiscard]] quint16 discoveryPort() const { return m_discoveryPort; }
    [[nodiscard]] const QString& dbFile() const { return m_dbFile; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    // Everything the server printed so far.
    [[nodiscard]] QString output();
    // Waits until the output holds `text` (up to `ms`).
    bool waitForOutput(const QString& text, int ms = 5000);

    // Basic authentication the endpoint accepts: user ZVK, HashPassw("TRW7384").
    [[nodiscard]] static QString password();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dbFile;
    QStringList m_extra;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_busPort = 0, m_dataPort = 0, m_discoveryPort = 0;
};
