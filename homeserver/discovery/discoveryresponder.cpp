/*
 * Answers LAN discovery datagrams on one UDP socket. Each readyRead drains every pending datagram
 * and picks a reply by the request's four-byte prefix. The reply goes straight back to the
 * sender's address and port. The bus port is fixed at construction and written into every identify
 * reply, so the responder has to be built once that port is bound.
 */
#include "discovery/discoveryresponder.h"

#include "serverlog.h"

#include <QNetworkDatagram>

namespace {

const QByteArray kSearch = QByteArray::fromHex("000000F8");
const QByteArray kIdentify = QByteArray::fromHex("000000F9");
const QByteArray kSetupQuery = QByteArray::fromHex("000000F6");
const QByteArray kSetupReply = QByteArray::fromHex("000000F7");
const QByteArray kZvk2Mark = QByteArray::fromHex("010203040506");
constexpr int kReplySize = 30;

} // namespace

DiscoveryResponder::DiscoveryResponder(quint16 busPort, QObject* parent)
    : QObject(parent)
    , m_busPort(busPort) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::readPending);
}

bool DiscoveryResponder::bind(const QHostAddress& address, quint16 port) {
    return m_socket.bind(address, port);
}

QByteArray DiscoveryResponder::IdentifyReply(quint16 busPort) {
    QByteArray reply(kReplySize, '\0');
    reply.replace(0, 4, kIdentify);
    // Bytes 24 and 25 hold the bus port low byte first: port 4660 (0x1234) gives 0x34, then 0x12.
    reply[24] = char(busPort & 0xFF); // little-endian
    reply[25] = char(busPort >> 8);
    return reply;
}

QByteArray DiscoveryResponder::SetupReply() {
    QByteArray reply(kReplySize, '\0');
    reply.replace(0, 4, kSetupReply);
    // The marker fills the last six of the 30 bytes, offsets 24 to 29.
    reply.replace(kReplySize - 6, 6, kZvk2Mark);
    return reply;
}

QByteArray DiscoveryResponder::replyTo(const QByteArray& datagram) const {
    // Only the prefix is compared, so trailing bytes are ignored and a datagram shorter than four
    // bytes gets no reply.
    if (datagram.startsWith(kSearch))
        return IdentifyReply(m_busPort);
    if (datagram.startsWith(kSetupQuery))
        return SetupReply();
    return QByteArray();
}

void DiscoveryResponder::readPending() {
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket.receiveDatagram(2048);
        const QHostAddress sender = d.senderAddress();
        const QByteArray reply = replyTo(d.data());
        // senderPort() is -1 when no port is known, hence the check; unrecognised requests are
        // dropped here without a log line.
        if (reply.isEmpty() || sender.isNull() || sender.isBroadcast() || sender.isMulticast() ||
            d.senderPort() <= 0)
            continue;
        m_socket.writeDatagram(reply, sender, quint16(d.senderPort()));
        ServerLog::Line(
            QStringLiteral("discovery"),
            QStringLiteral("%1 from %2:%3 answered")
                .arg(reply.startsWith(kIdentify) ? QStringLiteral("search") : QStringLiteral("setup query"),
                     sender.toString())
                .arg(d.senderPort()));
    }
}
