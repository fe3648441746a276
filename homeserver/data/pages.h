#pragma once
// The plain pages the home server serves to the panel's browser (no login needed).

#include <QByteArray>
#include <QString>

// The HTML of `path` ("/", "/welkom", "/handleiding"), or an empty array for any other path.
[[nodiscard]] QByteArray PlainPage(const QString& path);
