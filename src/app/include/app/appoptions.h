#pragma once
// The program's two options: --home DIR and --loopback. Anything else is refused.

#include <QString>
#include <QStringList>
#include <optional>

struct AppOptions {
    QString home;          // base folder instead of the documents folder; empty = the platform's
    bool loopback = false; // send nothing beyond 127.0.0.1
};

// nullopt (with the reason in `error`) for an unknown option or a missing value.
[[nodiscard]] std::optional<AppOptions> ParseAppOptions(const QStringList& arguments, QString* error);
