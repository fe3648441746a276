/*
 * Builds the fixed HTML pages served without login: Page wraps a title and body in one styled
 * document, and PlainPage picks the page by exact path.
 */
#include "data/pages.h"

namespace {

// The title appears in both the head and the visible heading.
QByteArray Page(const char* title, const char* body) {
    return QByteArray("<!DOCTYPE html><html lang=\"nl\"><head><meta charset=\"utf-8\"><title>") + title +
           "</title><style>body{font-family:sans-serif;background:#202020;color:#e0e0e0;margin:3em}"
           "h1{color:#1e90ff}</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>";
}

} // namespace

QByteArray PlainPage(const QString& path) {
    if (path == QLatin1String("/") || path == QLatin1String("/welkom"))
        return Page(
            "Welkom thuis",
            "<p>Dit is de thuisserver van uw installatie. Via het paneel bedient u verlichting, "
            "rolluiken, verwarming en klokprogramma's.</p><p><a href=\"/handleiding\">Handleiding</a></p>");
    if (path == QLatin1String("/handleiding"))
        return Page(
            "Handleiding",
            "<ul><li>Tik op een knop om een kring te schakelen; de blauwe markering toont dat ze aan "
            "staat.</li><li>Op de thermostaatpagina kiest u een preset of stelt u de temperatuur per "
            "halve graad in.</li><li>Klokprogramma's worden meteen naar de module geschreven.</li></ul>");
    // Any other path, including one with a trailing slash, gives an empty array, which route
    // answers with 404.
    return QByteArray();
}
