/*
 * Holds fixed text lists indexed by number (function names, flank names, day choices) together
 * with helpers for password hashing, naming the daily log file and copying a server stream into a
 * file. The constructor registers the object as the global instance, and instance() returns it.
 */
#include "data/catalogue/TdmCStuff.h"

#include "core/TdmTheLocations.h"
#include "core/log.h"

#include "core/errors.h"

#include <QCryptographicHash>

namespace {
TdmCStuff* g_instance = nullptr;
}

TdmCStuff::TdmCStuff() {
    FunctionList = {"Null",   "Reset",   "Toggle", "Set",    "Misc",     "Status", "Timer/Direct", "Value",
                    "Dimmer", "Readout", "Teller", "System", "Settings", "Select", "Data",         "Program"};
    FlankList = {"Loslaten",          "Indrukken", "Indrukken en loslaten", "Kort drukken",
                 "Lang drukken",      "Pulsen",    "Reactie pulsen",        "Reactie bij Set",
                 "Reactie bij Reset", "Uitgang",   "Invers volgen"};
    DOWListNL = {"Alle dagen", "Maandag", "Dinsdag",   "Woensdag",  "Donderdag", "Vrijdag",
                 "Zaterdag",   "Zondag",  "Ma t/m vr", "Ma t/m za", "Za - zo"};
    // The most recently built object becomes the global instance.
    g_instance = this;
}

TdmCStuff::~TdmCStuff() {
    try {
        FunctionList.clear();
        FlankList.clear();
        DOWListNL.clear();
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("dmCStuff.Destroy\r"), e);
    }
    // Clears the global only if no later object has replaced it.
    if (g_instance == this)
        g_instance = nullptr;
}

TdmCStuff* TdmCStuff::instance() {
    return g_instance;
}

QString TdmCStuff::entry(const QStringList& list, int i) {
    // An index outside the list gives an empty text instead of failing.
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

QString TdmCStuff::HashPassw(const QString& text) {
    // Returns the MD5 digest of the Latin-1 bytes as 32 uppercase hex digits.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

void TdmCStuff::SetLogListFileName(const QDate& today) {
    const QString appName =
        TdmTheLocations::instance() ? TdmTheLocations::instance()->AppName : QStringLiteral("Morvik");
    // The file name is the application name followed by the day as year, month and day joined by
    // hyphens, then ".csl"; "Morvik" is used before the locations are set.
    const QString name = appName + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csl");
    Log::SetFileName(name);
    // Sent after the switch, so the new file starts with its own name.
    Log::Send(name);
}

// Failures are logged, not passed on, so the caller cannot tell a partial copy from a complete
// one.
void TdmCStuff::DataSnapStream2FileStream(QIODevice& DataSnapStream, QIODevice& FileStream) {
    try {
        QByteArray buffer(kStreamBlock, Qt::Uninitialized);
        QByteArray memory;
        qint64 got = 0;
        do {
            got = DataSnapStream.read(buffer.data(), kStreamBlock);
            if (got < 0)
                throw EMorvikError(QStringLiteral("Lezen van de serverstroom mislukt: %1")
                                       .arg(DataSnapStream.errorString()));
            if (got > 0)
                memory.append(buffer.constData(), got);
        } while (got == kStreamBlock);
        // The whole content is buffered in memory first and then written in blocks; a short write
        // stops the copy with an error.
        for (qint64 pos = 0; pos < memory.size(); pos += kStreamBlock) {
            const qint64 n = std::min(kStreamBlock, memory.size() - pos);
            if (FileStream.write(memory.constData() + pos, n) != n)
                throw EMorvikError(
                    QStringLiteral("Schrijven van het bestand mislukt: %1").arg(FileStream.errorString()));
        }
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("dmCStuff Error in DataSnapStream2FileStream\r"), e);
    }
}
