#pragma once
// With --home DIR, the caches, data and configuration that Qt, its QML engine, the browser
// engine and the font and graphics libraries keep per user go below DIR, not the user's home.

#include <QString>

// Points the per-user folders (XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME)
// below `home` for this process and its children. Call before anything reads them.
void KeepUserFoldersBelow(const QString& home);
