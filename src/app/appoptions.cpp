/*
 * Turns the command line into AppOptions, skipping argument 0. It stops at the first bad argument
 * with nullopt and a message, which is written only when error is not null. When home is given
 * more than once, the last one wins.
 */
#include "app/appoptions.h"

std::optional<AppOptions> ParseAppOptions(const QStringList& arguments, QString* error) {
    AppOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--loopback")) {
            options.loopback = true;
        } else if (a == QLatin1String("--home")) {
            // The folder must be a separate, non-empty next argument, which ++i then consumes.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                if (error)
                    *error = QStringLiteral("--home needs a folder");
                return std::nullopt;
            }
            options.home = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--home="))) {
            // "--home=/srv/x" gives "/srv/x"; a bare "--home=" gives an empty folder.
            options.home = a.mid(7);
        } else {
            if (error)
                *error = QStringLiteral("unknown option: %1").arg(a);
            return std::nullopt;
        }
    }
    return options;
}
