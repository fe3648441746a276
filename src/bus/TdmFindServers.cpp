/*
 * Finds bus servers by UDP. Construction and each Search4JQV clear the rows, reopen the socket on
 * a free IPv4 port and send one search datagram to the search address and device port. Every
 * identify reply adds a row sorted by IP and sends a setup query back to the sender. A setup reply
 * completes the first row with the sender's IP. Each change to the rows emits
 * cdsFindServersChanged.
 */
#include "bus/TdmFindServers.h"

#include "bus/findserversreplies.h"
#include "core/errors.h"
#include "core/log.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>

namespace {

QString addressText(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // also unwraps ::ffff:a.b.c.d
    // IPv4 senders are shown in dotted form, and the text is cut to kFieldSize characters like the
    // other row fields.
    return (isV4 ? QHostAddress(v4) : address).toString().left(TdmFindServers::kFieldSize);
}

} // namespace

TdmFindServers::TdmFindServers(const QHostAddress& searchAddress, quint16 devicePort, QObject* parent)
    : QObject(parent)
    , udpFindServers(new QUdpSocket(this))
    , m_searchAddress(searchAddress)
    , m_devicePort(devicePort) {
    connect(udpFindServers, &QUdpSocket::readyRead, this, &TdmFindServers::ReadPending);
    Search4JQV();
}

TdmFindServers::~TdmFindServers() = default;

void TdmFindServers::Search4JQV() {
    m_rows.clear();
    emit cdsFindServersChanged();
    try {
        // Closing the old socket first drops any late reply to an earlier search.
        udpFindServers->abort();
        // Qt allows broadcast on every IPv4 UDP socket it opens.
        if (!udpFindServers->bind(QHostAddress::AnyIPv4, 0))
            throw ESocketError(udpFindServers->errorString());
        const QByteArray search = FindServersReplies::SearchDatagram();
        // A short or failed write is logged like a bind failure. No retry follows, and the list
        // stays empty until replies arrive.
        if (udpFindServers->writeDatagram(search, m_searchAddress, m_devicePort) != search.size())
            throw ESocketError(udpFindServers->errorString());
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("FindServers.Search4JQV\r"), e);
    }
}

void TdmFindServers::ReadPending() {
    while (udpFindServers->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = udpFindServers->receiveDatagram();
        if (datagram.isValid())
            udpFindServersUDPRead(datagram.data(), datagram.senderAddress());
    }
}

void TdmFindServers::udpFindServersUDPRead(const QByteArray& datagram, const QHostAddress& sender) {
    const QString ip = addressText(sender);
    switch (FindServersReplies::KindOf(datagram)) {
    case FindServersReplies::Kind::Identify:
        IdentifyReply(datagram, ip, sender);
        break;
    case FindServersReplies::Kind::Setup:
        SetupReply(datagram, ip);
        break;
    case FindServersReplies::Kind::Other:
        break;
    }
}

void TdmFindServers::IdentifyReply(const QByteArray& datagram, const QString& ip,
                                   const QHostAddress& sender) {
    TFindServerRow row;
    row.IP = ip;
    row.Port = FindServersReplies::IdentifyPort(datagram);
    // After rows of the same IP: the first answer stays the one a setup reply finds.
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row.IP,
                                     [](const QString& ip, const TFindServerRow& r) { return ip < r.IP; });
    m_rows.insert(at, row);
    emit cdsFindServersChanged();

    const QByteArray query = FindServersReplies::SetupQueryDatagram();
    // The query goes to the device port, not to the port the reply came from.
    if (udpFindServers->writeDatagram(query, sender, m_devicePort) != query.size()) {
        Log::SendException(QStringLiteral("FindServers.udpFindServersUDPRead\r"),
                           ESocketError(udpFindServers->errorString()));
    }
}

void TdmFindServers::SetupReply(const QByteArray& datagram, const QString& ip) {
    const auto row =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const TFindServerRow& r) { return r.IP == ip; });
    if (row == m_rows.end())
        return; // never identified itself: nothing to complete
    const auto info = FindServersReplies::ParseSetupReply(datagram);
    // A setup reply that cannot be parsed leaves the row as it was.
    if (!info)
        return;
    row->MAC = info->MAC.left(kFieldSize);
    row->Version = info->Version.left(kFieldSize);
    row->Type = info->Type.left(kFieldSize);
    emit cdsFindServersChanged();
}
