/*
 * Keeps one HTTP client while connected and sends every get and post through request(). request()
 * checks the link, sets the read and write time-outs for the chosen wait, builds the target below
 * the context and turns failures into EServerError. setConnected(true) builds the client from
 * Params and proves the server with a session call before the link counts as connected. A later
 * transport failure drops the client, so the next call needs setConnected(true) again.
 */
#include "link/TSQLConnection.h"

#include "core/errors.h"
#include "protocol/linkprotocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>

TSQLConnection::TSQLConnection() = default;
TSQLConnection::~TSQLConnection() = default;

void TSQLConnection::setConnected(bool on) {
    if (!on) {
        m_client.reset();
        m_connected = false;
        return;
    }
    if (m_connected)
        return;
    bool ok = false;
    // Port is text: "40013" gives 40013, while "", "abc" or "70000" are rejected before any client
    // is built.
    const int port = Params.Port.toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        throw EServerError(QStringLiteral("Ongeldige poort: %1").arg(Params.Port));
    auto client = std::make_unique<httplib::Client>(Params.HostName.toStdString(), port);
    // Empty or non-numeric text gives 0, which leaves the library's own connect time-out in place.
    const int timeoutMs = Params.ConnectTimeOut.isEmpty() ? 0 : Params.ConnectTimeOut.toInt();
    if (timeoutMs > 0)
        client->set_connection_timeout(std::chrono::milliseconds(timeoutMs));
    client->set_basic_auth(Params.DSAuthenticationUser.toStdString(),
                           Params.DSAuthenticationPassword.toStdString());
    // One connection per request: a kept-alive socket that the server has closed in the meantime
    // would fail the next call.
    client->set_keep_alive(false);
    m_client = std::move(client);
    m_connected = true; // provisional: request() needs it
    try {
        // The session answer must name ServerClass(). Any throw here, from request() or from this
        // check, undoes the provisional state, so a failed connect leaves no half-open link.
        const DSReply reply = request(false, LinkProtocol::SessionPath(), {}, DSWait::Short);
        const auto doc = QJsonDocument::fromJson(reply.body).object();
        if (doc.value(QStringLiteral("server")).toString() != LinkProtocol::ServerClass())
            throw EServerError(QStringLiteral("Onbekende server op %1:%2").arg(Params.HostName, Params.Port));
    } catch (...) {
        m_client.reset();
        m_connected = false;
        throw;
    }
}

void TSQLConnection::checkConnected() const {
    if (!m_connected || !m_client)
        throw EServerError(QStringLiteral("Geen verbinding met de server"));
}

DSReply TSQLConnection::get(const QString& path, DSWait wait) {
    return request(false, path, {}, wait);
}

DSReply TSQLConnection::post(const QString& path, const QByteArray& body, DSWait wait) {
    return request(true, path, body, wait);
}

QString TSQLConnection::errorMessage(const DSReply& reply) {
    const auto error = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error")).toString();
    // Prefers the server's {"error": text}; without one, a status of 500 gives the message "HTTP
    // 500".
    return error.isEmpty() ? QStringLiteral("HTTP %1").arg(reply.status) : error;
}

DSReply TSQLConnection::request(bool isPost, const QString& path, const QByteArray& body, DSWait wait) {
    checkConnected();
    const std::chrono::milliseconds timeout = wait == DSWait::Long ? ReadTimeouts.Long : ReadTimeouts.Short;
    m_client->set_read_timeout(timeout);
    m_client->set_write_timeout(timeout);
    // With the default context "datasnap/" and the path "rest/TServerMethodsZVK/EchoString/a b",
    // the target becomes "/datasnap/rest/TServerMethodsZVK/EchoString/a%20b"; slashes in the path
    // stay unencoded.
    QString context = Params.DatasnapContext;
    if (!context.endsWith(QLatin1Char('/')))
        context += QLatin1Char('/');
    const std::string target =
        (QLatin1Char('/') + context).toStdString() + QUrl::toPercentEncoding(path, "/").toStdString();
    httplib::Result res =
        isPost ? m_client->Post(target, body.toStdString(), "application/json") : m_client->Get(target);
    // No result means a transport failure, such as a refused connection, a time-out or a broken
    // socket. The client is dropped so that connected() reports the loss.
    if (!res) {
        const QString why = QString::fromStdString(httplib::to_string(res.error()));
        m_client.reset();
        m_connected = false;
        throw EServerError(
            QStringLiteral("Server %1:%2 niet bereikbaar (%3)").arg(Params.HostName, Params.Port, why));
    }
    DSReply reply;
    reply.status = res->status;
    reply.body = QByteArray::fromStdString(res->body);
    reply.contentType = QByteArray::fromStdString(res->get_header_value("Content-Type"));
    // A refused login and the other error statuses throw but keep the link connected; only 200 and
    // 204 return a reply.
    if (reply.status == 401)
        throw EServerError(QStringLiteral("Gebruiker of wachtwoord geweigerd door de server"));
    if (reply.status != 200 && reply.status != 204)
        throw EServerError(errorMessage(reply));
    return reply;
}
