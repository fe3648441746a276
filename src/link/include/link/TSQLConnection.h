#pragma once
// The link to the home server's data endpoint (HTTP/1.1 + JSON, basic authentication). It is
// connected after the server's session answer and disconnected after any transport failure.
// Blocking by design: every call runs on the UI thread, bounded by the connect time-out and by a
// read time-out that is short for the small calls and long only for whole tables.

#include "protocol/linkprotocol.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace httplib {
class Client;
}

struct DSLinkParams {
    QString CommunicationProtocol = QStringLiteral("tcp/ip");
    QString HostName = QStringLiteral("localhost");
    QString Port = QStringLiteral("40013");
    QString DatasnapContext = LinkProtocol::Context() + QLatin1Char('/');
    QString DSAuthenticationUser = QStringLiteral("zvk");
    QString DSAuthenticationPassword = QStringLiteral("5A3C9E0B7D214F68A1C3E5079B2D4F61");
    QString ConnectTimeOut; // milliseconds as text; empty: the platform default
};

// How long a started request may wait for its answer. A server that accepts and never answers
// holds the window for the short one at most; a table of a large installation fits the long one.
struct DSReadTimeouts {
    std::chrono::milliseconds Short{2000}; // the session and the server methods
    std::chrono::milliseconds Long{30000}; // table fetches, applies, the member-state stream
};

enum class DSWait { Short, Long };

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
    DSReadTimeouts ReadTimeouts;

    [[nodiscard]] bool connected() const { return m_connected; }
    // Connecting asks the server for a session; throws EServerError when the server cannot be
    // reached or refuses the user and password within the time-out.
    void setConnected(bool on);

    // A request under the endpoint's context ("rest/TServerMethodsZVK/GetServerUpdateNr"), waiting
    // for its answer as long as `wait` says. Throws EServerError on a transport failure (a
    // time-out included; the link is then disconnected) or an error status.
    DSReply get(const QString& path, DSWait wait);
    DSReply post(const QString& path, const QByteArray& body, DSWait wait);

    [[nodiscard]] static QString errorMessage(const DSReply& reply);

private:
    DSReply request(bool isPost, const QString& path, const QByteArray& body, DSWait wait);
    void checkConnected() const;

    std::unique_ptr<httplib::Client> m_client;
    bool m_connected = false;
};
