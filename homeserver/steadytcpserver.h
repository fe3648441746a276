#pragma once
// A TCP server that keeps accepting after the process ran out of file descriptors. Qt's own accepting
// either pauses for good on such an error or, once an earlier accept has reported "try again", no longer
// notices the error and spins at full load. So this server accepts by itself: on a shortage it logs the
// pause, waits a moment (no busy loop), tries again, and logs once when a whole wait passes without a
// new error. Accepted connections go through incomingConnection() and newConnection() as usual.

#include <QTcpServer>
#include <QTimer>
#include <memory>

class QSocketNotifier;

class SteadyTcpServer : public QTcpServer {
    Q_OBJECT

public:
    // `area` names the port in the log.
    explicit SteadyTcpServer(QString area, QObject* parent = nullptr, int retryMs = 250);
    ~SteadyTcpServer() override;

    // Listens as QTcpServer::listen() does, then takes the accepting over.
    [[nodiscard]] bool open(const QHostAddress& address, quint16 port);
    // Stops listening: the notifier goes before the socket it watches.
    void close();

    // Keeps Qt's own accepting off, which taking a connection would switch back on.
    QTcpSocket* nextPendingConnection() override;

private:
    void acceptAll();
    void pause(int error);

    QString m_area;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_retry;  // tries again after a shortage
    QTimer m_settle; // ends the outage when no error follows
    bool m_paused = false;
};
