/*
 * Sets the four XDG variables to folders below the absolute form of `home`, overwriting any values
 * already set. A relative "run" given while in /tmp yields XDG_CONFIG_HOME=/tmp/run/.config.
 */
#include "platform/homefolder.h"

#include <QDir>

void KeepUserFoldersBelow(const QString& home) {
    const QDir base(QDir(home).absolutePath());
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"XDG_CONFIG_HOME", ".config"},
                   {"XDG_CACHE_HOME", ".cache"},
                   {"XDG_DATA_HOME", ".local/share"},
                   {"XDG_STATE_HOME", ".local/state"}};
    for (const auto& f : folders)
        qputenv(f.variable, QFile::encodeName(base.filePath(QLatin1String(f.folder))));
}
