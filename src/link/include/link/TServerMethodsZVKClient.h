#pragma once
// Client proxy of the home server's remote methods: one prepared command per method, created on
// first use and kept for the life of the proxy. The panel calls two of the methods.

#include "link/TSQLConnection.h"
#include "protocol/linkprotocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <optional>

// A remote method bound to its command text; prepared once, executed per call.
class ServerMethodCommand {
public:
    explicit ServerMethodCommand(QString methodName);
    [[nodiscard]] QString CommandType() const { return QStringLiteral("DataSnap.ServerMethod"); }
    [[nodiscard]] QString Text() const { return LinkProtocol::ServerClass() + QLatin1Char('.') + m_method; }
    [[nodiscard]] int executions() const { return m_executions; }
    // Parameters 0 .. n-1 are the inputs; the reply carries the result. Methods answer within
    // the link's short read time-out unless `wait` says otherwise.
    DSReply execute(TSQLConnection& link, const QVariantList& inputs, DSWait wait = DSWait::Short);

private:
    QString m_method;
    int m_executions = 0;
};

class TServerMethodsZVKClient {
public:
    explicit TServerMethodsZVKClient(TSQLConnection& link, bool instanceOwner = false);
    ~TServerMethodsZVKClient();
    TServerMethodsZVKClient(const TServerMethodsZVKClient&) = delete;
    TServerMethodsZVKClient& operator=(const TServerMethodsZVKClient&) = delete;

    // The server's update counter. Throws EServerError when the link is down or the server fails.
    int GetServerUpdateNr();
    // The member-state table as a file image; nullopt when the server returned no stream (204).
    std::optional<QByteArray> GetMemberStateAsStream(int DagenGeleden);
    QString EchoString(const QString& Value);
    QString PingPong(const QString& Ping);

    [[nodiscard]] int preparedCount() const { return static_cast<int>(m_commands.size()); }
    [[nodiscard]] const ServerMethodCommand* command(const QString& method) const;

private:
    ServerMethodCommand& prepared(const QString& method);
    QVariant resultOf(const QByteArray& body) const;

    TSQLConnection& m_link;
    bool m_instanceOwner;
    std::map<QString, std::unique_ptr<ServerMethodCommand>> m_commands;
};
