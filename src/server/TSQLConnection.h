#pragma once
// The link to the home server's data endpoint (HTTP/1.1 + JSON, basic authentication). It is
// connected after the server's session answer and disconnected after any transport failure.
// Blocking by design: every call runs on the UI thread, bounded by the connect time-out.

#include <QByteArray>
#include <QString>
#include <memory>

namespace httplib {
class Client;
}

struct DSLinkParams {
    QString CommunicationProtocol = QStringLiteral("tcp/ip");
    QString HostName = QStringLiteral("localhost");
    QString Port = QStringLiteral("40013");
    QString DatasnapContext = QStringLiteral("datasnap/");
    QString DSAuthenticationUser = QStringLiteral("zvk");
    QString DSAuthenticationPassword = QStringLiteral("5A3C9E0B7D214F68A1C3E5079B2D4F61");
    QString ConnectTimeOut; // milliseconds as text; empty: the platform default
};

struct DSReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

class TSQLConnection {
public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    DSLinkParams Params;

    [[nodiscard]] bool connected() const { return m_connected; }
    // Connecting asks the server for a session; throws EServerError when the server cannot be
    // reached or refuses the user and password within the time-out.
    void setConnected(bool on);

    // A request under the endpoint's context ("rest/TServerMethodsZVK/GetServerUpdateNr").
    // Throws EServerError on a transport failure (and disconnects) or an error status.
    DSReply get(const QString& path);
    DSReply post(const QString& path, const QByteArray& body);

    [[nodiscard]] static QString errorMessage(const DSReply& reply);

private:
    DSReply request(bool isPost, const QString& path, const QByteArray& body);
    void checkConnected() const;

    std::unique_ptr<httplib::Client> m_client;
    bool m_connected = false;
};
