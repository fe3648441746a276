#pragma once
// Discovery of home servers and network bus interfaces: one search datagram at start-up, then
// every identify and setup reply that comes in is recorded in cdsFindServers.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;

// One row of cdsFindServers; every field is text of at most 20 characters.
struct TFindServerRow {
    QString IP;
    QString MAC;
    QString Port;
    QString Type;
    QString Version;
};

class TdmFindServers : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDiscoveryPort = 30718;
    static constexpr int kFieldSize = 20;

    // Searches at once. `searchAddress` is 255.255.255.255 in production and a loopback address
    // under --loopback and in tests; setup queries go to each sender on `devicePort`.
    explicit TdmFindServers(const QHostAddress& searchAddress, quint16 devicePort = kDiscoveryPort,
                            QObject* parent = nullptr);
    ~TdmFindServers() override;

    // Empties the table and sends the search datagram again.
    void Search4JQV();

    // The found devices ordered by IP (as text); a device that answered twice has two rows.
    [[nodiscard]] const QList<TFindServerRow>& cdsFindServers() const { return m_rows; }
    [[nodiscard]] QHostAddress SearchAddress() const { return m_searchAddress; }
    [[nodiscard]] quint16 DevicePort() const { return m_devicePort; }
    void SetSearchAddress(const QHostAddress& address) { m_searchAddress = address; }
    void SetDevicePort(quint16 port) { m_devicePort = port; }

signals:
    void cdsFindServersChanged();

private:
    void ReadPending();
    void udpFindServersUDPRead(const QByteArray& datagram, const QHostAddress& sender);
    void IdentifyReply(const QByteArray& datagram, const QString& ip, const QHostAddress& sender);
    void SetupReply(const QByteArray& datagram, const QString& ip);

    QUdpSocket* udpFindServers;
    QHostAddress m_searchAddress;
    quint16 m_devicePort;
    QList<TFindServerRow> m_rows;
};
