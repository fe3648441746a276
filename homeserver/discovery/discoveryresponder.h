#pragma once
// Answers the LAN discovery as a "ZVK2" home server: the search (00 00 00 F8) with an identify reply
// that carries the bus port, the setup query (00 00 00 F6) with a setup reply ending in 01 02 03 04 05 06.
// Replies go only to the sender, never to a broadcast or multicast address.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

class DiscoveryResponder : public QObject {
    Q_OBJECT

public:
    DiscoveryResponder(quint16 busPort, QObject* parent = nullptr);

    [[nodiscard]] bool bind(const QHostAddress& address, quint16 port);
    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    [[nodiscard]] QString errorString() const { return m_socket.errorString(); }
    void close() { m_socket.close(); }

    // The reply to `datagram`, or an empty array when it is not a discovery request.
    [[nodiscard]] QByteArray replyTo(const QByteArray& datagram) const;

    [[nodiscard]] static QByteArray IdentifyReply(quint16 busPort);
    [[nodiscard]] static QByteArray SetupReply();

private:
    void readPending();

    quint16 m_busPort;
    QUdpSocket m_socket;
};
