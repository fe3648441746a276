/*
 * Each wrapper fetches or creates the command for its method and executes it as a GET over the
 * link, with the inputs carried in the path. Apart from the stream, each then unpacks the first
 * element of the JSON "result" array. Commands live in a map keyed by method name for as long as
 * the proxy exists.
 */
#include "link/TServerMethodsZVKClient.h"

#include "core/errors.h"
#include "link/TSQLConnection.h"
#include "protocol/linkprotocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ServerMethodCommand::ServerMethodCommand(QString methodName)
    : m_method(std::move(methodName)) {}

// Inputs become path segments through toString(): EchoString("hi") requests
// "rest/TServerMethodsZVK/EchoString/hi". The counter rises before the call, so failed executions
// count too.
DSReply ServerMethodCommand::execute(TSQLConnection& link, const QVariantList& inputs, DSWait wait) {
    QString path = LinkProtocol::MethodPath(m_method);
    for (const QVariant& v : inputs)
        path += QLatin1Char('/') + v.toString();
    ++m_executions;
    return link.get(path, wait);
}

TServerMethodsZVKClient::TServerMethodsZVKClient(TSQLConnection& link, bool instanceOwner)
    : m_link(link)
    , m_instanceOwner(instanceOwner) {}

TServerMethodsZVKClient::~TServerMethodsZVKClient() = default;

const ServerMethodCommand* TServerMethodsZVKClient::command(const QString& method) const {
    const auto it = m_commands.find(method);
    return it == m_commands.end() ? nullptr : it->second.get();
}

ServerMethodCommand& TServerMethodsZVKClient::prepared(const QString& method) {
    // operator[] inserts an empty slot for a new name, which is filled once; later calls reuse the
    // same command.
    auto& slot = m_commands[method];
    if (!slot)
        slot = std::make_unique<ServerMethodCommand>(method);
    return *slot;
}

QVariant TServerMethodsZVKClient::resultOf(const QByteArray& body) const {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Expects an object such as {"result":[42]} and returns 42. A parse error or a missing or
    // empty array throws.
    const QJsonArray result = doc.object().value(QStringLiteral("result")).toArray();
    if (error.error != QJsonParseError::NoError || result.isEmpty())
        throw EServerError(QStringLiteral("Onverwacht antwoord van de server"));
    return result.first().toVariant();
}

int TServerMethodsZVKClient::GetServerUpdateNr() {
    const QVariant v = resultOf(prepared(QStringLiteral("GetServerUpdateNr")).execute(m_link, {}).body);
    bool ok = false;
    // A value that does not convert to int is treated as a bad answer rather than returned as 0.
    const int n = v.toInt(&ok);
    if (!ok)
        throw EServerError(QStringLiteral("Onverwacht antwoord van de server"));
    return n;
}

std::optional<QByteArray> TServerMethodsZVKClient::GetMemberStateAsStream(int DagenGeleden) {
    // The whole member-state table: as long as a table fetch may take.
    DSReply reply =
        prepared(QStringLiteral("GetMemberStateAsStream")).execute(m_link, {DagenGeleden}, DSWait::Long);
    // The body of a 200 is returned as it is, not parsed as JSON; every other status has already
    // thrown inside the link.
    if (reply.status == 204)
        return std::nullopt;
    return std::move(reply.body);
}

QString TServerMethodsZVKClient::EchoString(const QString& Value) {
    return resultOf(prepared(QStringLiteral("EchoString")).execute(m_link, {Value}).body).toString();
}

QString TServerMethodsZVKClient::PingPong(const QString& Ping) {
    return resultOf(prepared(QStringLiteral("PingPong")).execute(m_link, {Ping}).body).toString();
}
