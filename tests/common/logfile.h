#pragma once
// Test helper: the messages of a log file, without their time stamp and thread id.

#include <QFile>
#include <QStringList>

inline QStringList LogMessages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            out << QString::fromUtf8(line.mid(line.indexOf("] ") + 2));
    return out;
}
