/*
 * Parses the home server's command line into ServerOptions and holds its usage text. Arguments are
 * read in order, each option either a bare flag or followed by one value that is checked right
 * away. The first bad or unknown argument stops parsing and returns nullopt, with the reason
 * written to `error` if one was given. Rules that involve two options are checked only once every
 * argument has been read.
 */
#include "serveroptions.h"

namespace {

// The upper limit is 65534 rather than 65535, so that bus port + 1, which the data endpoint takes,
// is still a valid port; the same limit also applies to the discovery port.
std::optional<int> PortValue(const QString& text) {
    bool ok = false;
    // toInt fails on anything other than a whole decimal number, so "12ab", "" and "1.5" are all
    // refused.
    const int v = text.toInt(&ok);
    if (!ok || v < 0 || v > 65534)
        return std::nullopt;
    return v;
}

// Accepts 1 ms up to one hour, which is 3600000 ms (60 × 60 × 1000); zero and negative values are
// refused.
std::optional<int> MillisecondsValue(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1 || v > 3600000)
        return std::nullopt;
    return v;
}

} // namespace

QString ServerUsage() {
    return QStringLiteral(
        "usage: zvk-homeserver [--db FILE] [--listen ADDR] [--bus-port N] "
        "[--discovery-port N] [--demo] [--generate N]\n"
        "                      [--request-timeout MS] [--idle-timeout MS]\n"
        "  --db FILE            SQLite database (default zvk-homeserver.sqlite); a new one "
        "gets the demo home\n"
        "  --listen ADDR        IP address to serve on (default 127.0.0.1)\n"
        "  --bus-port N         bus gateway port, the data endpoint takes N + 1 (default "
        "10012; 0 = any free)\n"
        "  --discovery-port N   UDP discovery port (default 30718; 0 = any free)\n"
        "  --demo               replace the database's content with the demo home\n"
        "  --generate N         replace it with a generated installation of N members\n"
        "  --request-timeout MS data endpoint: answer 408 and close a request that is not "
        "complete MS after its last byte (default 10000)\n"
        "  --idle-timeout MS    data endpoint: close a connection that waits MS for its next "
        "request (default 60000)");
}

// Starts at index 1 because arguments[0] is the program name. An option given twice keeps its last
// value.
std::optional<ServerOptions> ParseServerOptions(const QStringList& arguments, QString* error) {
    ServerOptions o;
    // Writing the reason is optional: with a null `error` the caller gets only the nullopt.
    auto fail = [error](const QString& why) -> std::optional<ServerOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--demo")) {
            o.demo = true;
            continue;
        }
        // Every option other than --demo takes exactly one value; anything not in this list is
        // reported as unknown.
        const bool takesValue = a == QLatin1String("--db") || a == QLatin1String("--listen") ||
                                a == QLatin1String("--bus-port") || a == QLatin1String("--discovery-port") ||
                                a == QLatin1String("--generate") || a == QLatin1String("--request-timeout") ||
                                a == QLatin1String("--idle-timeout");
        if (!takesValue)
            return fail(QStringLiteral("unknown option %1").arg(a));
        // The next argument is taken as the value whatever it looks like, so "--db --demo" sets
        // the database file to "--demo".
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(a));
        const QString v = arguments[++i];
        if (a == QLatin1String("--db")) {
            if (v.isEmpty())
                return fail(QStringLiteral("--db needs a file name"));
            o.dbFile = v;
        } else if (a == QLatin1String("--listen")) {
            // An address only: the server never looks a host name up.
            QHostAddress address;
            // setAddress parses only a numeric IPv4 or IPv6 address, so a host name such as
            // "localhost" is refused here.
            if (!address.setAddress(v))
                return fail(QStringLiteral("--listen needs an IP address, not '%1'").arg(v));
            o.listen = address;
        } else if (a == QLatin1String("--bus-port")) {
            const auto p = PortValue(v);
            if (!p)
                return fail(QStringLiteral("--bus-port must be 0 to 65534"));
            o.busPort = *p;
        } else if (a == QLatin1String("--discovery-port")) {
            const auto p = PortValue(v);
            if (!p)
                return fail(QStringLiteral("--discovery-port must be 0 to 65534"));
            o.discoveryPort = *p;
        } else if (a == QLatin1String("--request-timeout") || a == QLatin1String("--idle-timeout")) {
            const auto ms = MillisecondsValue(v);
            if (!ms)
                return fail(QStringLiteral("%1 needs milliseconds from 1 to 3600000").arg(a));
            (a == QLatin1String("--request-timeout") ? o.requestTimeoutMs : o.idleTimeoutMs) = *ms;
        } else {
            // The only option left is --generate.
            bool ok = false;
            o.generate = v.toInt(&ok);
            // Zero is refused, which keeps generate == 0 free to mean "not given" in the check
            // below.
            if (!ok || o.generate < 1 || o.generate > 1000000)
                return fail(QStringLiteral("--generate needs a member count from 1 to 1000000"));
        }
    }
    // This is checked after the loop, so it makes no difference which of the two options comes
    // first.
    if (o.demo && o.generate > 0)
        return fail(QStringLiteral("--demo and --generate exclude each other"));
    return o;
}
