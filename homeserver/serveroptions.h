#pragma once
// Command-line options of zvk-homeserver.

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

struct ServerOptions {
    QString dbFile = QStringLiteral("zvk-homeserver.sqlite");
    QHostAddress listen = QHostAddress(QHostAddress::LocalHost);
    int busPort = 10012;          // 0: any free port (the data endpoint still takes bus port + 1)
    int discoveryPort = 30718;    // 0: any free port
    bool demo = false;            // replace the database's content with the demo installation
    int generate = 0;             // > 0: seed a new database with an installation of this many members
    int requestTimeoutMs = 10000; // data endpoint: an incomplete request, counted from its last byte
    int idleTimeoutMs = 60000;    // data endpoint: a connection waiting for its next request
};

// nullopt with the reason in `error` for an unknown option, a missing or bad value.
[[nodiscard]] std::optional<ServerOptions> ParseServerOptions(const QStringList& arguments, QString* error);

[[nodiscard]] QString ServerUsage();
