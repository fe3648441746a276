/*
 * Maps a method call onto the store and the member-state tracker and builds the HTTP reply. The
 * handled names are compared literally. Any other name is looked up in the shared method list to
 * choose between 501 and 404.
 */
#include "data/servermethods.h"

#include "bus/memberstatepacket.h"
#include "bus/memberstatetracker.h"
#include "protocol/linkprotocol.h"
#include "store/sqlstore.h"

#include <QJsonArray>

namespace {

// Wraps one value as {"result":[value]}, so a single string or number still arrives as a
// one-element array.
HttpReply Result(const QJsonValue& value) {
    return HttpReply::json(QJsonObject{{"result", QJsonArray{value}}});
}

HttpReply WrongArguments(const QString& method, const QString& expected) {
    return HttpReply::error(400, QStringLiteral("%1 takes %2").arg(method, expected));
}

} // namespace

// One list serves both ends of the link, so the names cannot drift apart.
const QStringList& ServerMethods::MethodList() {
    return LinkProtocol::ServerMethodNames();
}

HttpReply ServerMethods::call(const QString& method, const QStringList& args) {
    if (method == QLatin1String("GetServerUpdateNr")) {
        if (!args.isEmpty())
            return WrongArguments(method, QStringLiteral("no arguments"));
        return Result(m_store.updateNr());
    }
    if (method == QLatin1String("GetMemberStateAsStream")) {
        bool ok = false;
        // Anything but exactly one argument leaves ok false, so no argument, two arguments or
        // "abc" all end in the 400 reply below.
        const int days = args.size() == 1 ? args[0].toInt(&ok) : 0;
        if (!ok || days < 0)
            return WrongArguments(method, QStringLiteral("one argument, DagenGeleden (0 or more)"));
        HttpReply r{200, "application/octet-stream",
                    MemberStatePacket(m_tracker.rows(), days, QDateTime::currentDateTime()), QString()};
        r.note = QStringLiteral("%1 rows").arg(m_tracker.rows().size());
        return r;
    }
    if (method == QLatin1String("EchoString") || method == QLatin1String("PingPong")) {
        if (args.size() != 1)
            return WrongArguments(method, QStringLiteral("one text argument"));
        // PingPong with "x" answers "Pong x"; EchoString answers "x" unchanged.
        return Result(method == QLatin1String("PingPong") ? QStringLiteral("Pong ") + args[0] : args[0]);
    }
    if (MethodList().contains(method))
        return HttpReply::error(501, QStringLiteral("%1 is not offered by this home server").arg(method));
    return HttpReply::error(404, QStringLiteral("TServerMethodsZVK has no method %1").arg(method));
}
