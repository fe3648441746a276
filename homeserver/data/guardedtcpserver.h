#pragma once
// The data endpoint's listening socket. It counts what each connection sends and cuts off a request
// that grows past the limit with "413", before the HTTP layer could buffer all of it.

#include <QTcpServer>

class QTcpSocket;

class GuardedTcpServer : public QTcpServer {
    Q_OBJECT

public:
    explicit GuardedTcpServer(qint64 maxRequestBytes, QObject* parent = nullptr)
        : QTcpServer(parent)
        , m_maxRequestBytes(maxRequestBytes) {}

    // A request on `socket` was answered: the next one starts counting from zero.
    static void RequestDone(QTcpSocket* socket);
    // Whether the guard already answered on `socket` (so the request must not be answered again).
    [[nodiscard]] static bool Refused(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void check(QTcpSocket* socket);

    qint64 m_maxRequestBytes;
};
