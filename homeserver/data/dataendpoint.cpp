/*
 * Serves the data endpoint over HTTP on a GuardedTcpServer: handleRequest skips requests the guard
 * already answered and refuses oversized bodies, route maps the decoded path to a plain page, the
 * session, provider fetch or apply, or a server method, and write turns the HttpReply into a
 * response. Plain pages need no login; every path under the protocol context first passes
 * authorized. Each request ends in one log line with its status and time.
 */
#include "data/dataendpoint.h"

#include "core/errors.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/pages.h"
#include "data/schema/schema.h"
#include "protocol/linkprotocol.h"
#include "serverlog.h"
#include "store/providerapply.h"
#include "store/providerfetch.h"
#include "store/sqlstore.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QTcpSocket>

namespace {

const QString kUser = QStringLiteral("ZVK");
const QString kPassPhrase = QStringLiteral("TRW7384");

// Only for the request log; methods outside these four are logged as OTHER.
QString MethodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    default:
        return QStringLiteral("OTHER");
    }
}

} // namespace

DataEndpoint::DataEndpoint(SqlStore& store, MemberStateTracker& tracker, HttpTimeouts timeouts,
                           QObject* parent)
    : QAbstractHttpServer(parent)
    , m_store(store)
    , m_methods(store, tracker)
    , m_tcp(new GuardedTcpServer(kMaxRequest, timeouts, this)) {
    // The Basic credentials are compared as decoded bytes: the user, a colon and the hashed pass
    // phrase, so a client must send that hash, not the phrase itself.
    m_expectedAuthorization = (kUser + QLatin1Char(':') + TdmCStuff::HashPassw(kPassPhrase)).toUtf8();
}

// bind hands the guarded socket to the HTTP layer only after it opened, so a failed listen leaves
// nothing bound.
bool DataEndpoint::listen(const QHostAddress& address, quint16 port) {
    if (!m_tcp->open(address, port))
        return false;
    bind(m_tcp);
    return true;
}

quint16 DataEndpoint::port() const {
    return m_tcp->serverPort();
}
QString DataEndpoint::errorString() const {
    return m_tcp->errorString();
}
void DataEndpoint::close() {
    m_tcp->close();
}

bool DataEndpoint::authorized(const QHttpServerRequest& request) const {
    // The scheme word is matched case-insensitively; strict base64 decoding makes a malformed
    // payload fail rather than decode partially.
    const QByteArray header = request.value("authorization").trimmed();
    const qsizetype space = header.indexOf(' ');
    if (space < 0 || header.left(space).toLower() != "basic")
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(header.mid(space + 1).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded == m_expectedAuthorization;
}

HttpReply DataEndpoint::provider(const QHttpServerRequest& request, const QStringList& parts) {
    // parts[2] exists because route calls this only with three or more segments.
    const TableDef* table = FindTableByProvider(parts[2]);
    if (!table)
        return HttpReply::error(404, QStringLiteral("unknown provider %1").arg(parts[2]));
    const auto method = request.method();
    if (parts.size() == 3) {
        if (method != QHttpServerRequest::Method::Get)
            return HttpReply::error(405, QStringLiteral("a provider is fetched with GET"));
        auto fetched = ProviderFetch::Fetch(m_store, *table);
        return {200, "application/json", std::move(fetched.json),
                QStringLiteral("%1 rows").arg(fetched.rows)};
    }
    if (parts.size() != 4 || parts[3] != QLatin1String("apply"))
        return HttpReply::error(404, QStringLiteral("no such path"));
    if (method != QHttpServerRequest::Method::Post)
        return HttpReply::error(405, QStringLiteral("apply is a POST"));
    const ApplyOutcome o = ApplyDelta(m_store, *table, request.body());
    if (o.badRequest)
        return HttpReply::error(400, o.message);
    // The update number is raised after any apply not refused as a whole, even when every row in
    // it was refused.
    m_store.raiseUpdateNr();
    for (const QJsonValue& e : o.errors)
        ServerLog::Line(QStringLiteral("apply"), QStringLiteral("%1 row %2 refused: %3")
                                                     .arg(table->provider)
                                                     .arg(e[QLatin1String("index")].toInt())
                                                     .arg(e[QLatin1String("message")].toString()));
    // Only applies that changed at least one member row signal, so an apply whose rows were all
    // refused signals nothing.
    if (o.applied > 0 && table->dataset == QLatin1String("cdsMembers"))
        emit membersChanged();
    HttpReply r =
        HttpReply::json(QJsonObject{{"applied", o.applied}, {"errors", o.errors}, {"keys", o.keys}});
    r.note = QStringLiteral("%1 applied, %2 refused").arg(o.applied).arg(o.errors.size());
    return r;
}

HttpReply DataEndpoint::route(const QHttpServerRequest& request) {
    QStringList parts;
    // Segments are split while still percent-encoded and decoded one by one, so an encoded slash
    // stays inside its segment: /a%2Fb gives one part, "a/b".
    for (const QString& encoded : request.url().path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts))
        parts << QUrl::fromPercentEncoding(encoded.toUtf8());
    if (parts.isEmpty() || parts[0] != LinkProtocol::Context()) {
        // A bare / gives no parts and so asks for the page "/".
        const QByteArray page = PlainPage(QLatin1Char('/') + parts.join('/'));
        if (page.isEmpty())
            return HttpReply::error(404, QStringLiteral("no such page"));
        return {200, "text/html; charset=utf-8", page, QString()};
    }
    // Everything past here needs Basic credentials; a failure answers 401, which write pairs with
    // a challenge header.
    if (!authorized(request))
        return HttpReply::error(401, QStringLiteral("user or password refused"));
    if (parts.size() == 2 && parts[1] == LinkProtocol::SessionPath()) {
        if (request.method() != QHttpServerRequest::Method::Get)
            return HttpReply::error(405, QStringLiteral("the session is opened with GET"));
        return HttpReply::json(QJsonObject{{"server", LinkProtocol::ServerClass()}});
    }
    if (parts.size() >= 3 && parts[1] == QLatin1String("provider"))
        return provider(request, parts);
    // Server methods sit at rest/<server class>/<method>/<arguments>; parts[3] is the method and
    // the rest are its arguments.
    if (parts.size() >= 4 && parts[1] == QLatin1String("rest") && parts[2] == LinkProtocol::ServerClass()) {
        if (request.method() != QHttpServerRequest::Method::Get)
            return HttpReply::error(405, QStringLiteral("server methods are called with GET"));
        return m_methods.call(parts[3], parts.mid(4));
    }
    return HttpReply::error(404, QStringLiteral("no such path"));
}

bool DataEndpoint::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Returning true marks the request handled, so nothing is written on top of the guard's
    // answer.
    if (GuardedTcpServer::Refused(socket))
        return true; // already answered by the guard
    QElapsedTimer timer;
    timer.start();
    HttpReply reply;
    try {
        // kMaxBody is 8 MiB; larger bodies get 413 without being routed.
        reply = request.body().size() > kMaxBody
                    ? HttpReply::error(413, QStringLiteral("request body larger than %1 bytes").arg(kMaxBody))
                    : route(request);
    } catch (const EMorvikError& e) {
        reply = HttpReply::error(500, e.message());
    }
    write(request, socket, reply);
    ServerLog::Line(
        QStringLiteral("http"),
        QStringLiteral("%1 %2 %3 -> %4 in %5 ms%6")
            .arg(request.remoteAddress().toString(), MethodName(request.method()), request.url().path())
            .arg(reply.status)
            .arg(timer.elapsed())
            .arg(reply.note.isEmpty() ? QString() : " (" + reply.note + ")"));
    return true;
}

void DataEndpoint::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    write(request, socket, HttpReply::error(404, QStringLiteral("no such path")));
}

void DataEndpoint::write(const QHttpServerRequest& request, QTcpSocket* socket, const HttpReply& reply) {
    QHttpServerResponse response(reply.mimeType, reply.body, QHttpServerResponse::StatusCode(reply.status));
    // The challenge lets a browser ask for the user and password after a 401.
    if (reply.status == 401)
        response.setHeader("WWW-Authenticate",
                           "Basic realm=\"" + LinkProtocol::ServerClass().toLatin1() + "\"");
    response.write(makeResponder(request, socket));
}
