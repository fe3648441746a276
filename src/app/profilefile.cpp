/*
 * Wraps one ini document held in memory. The constructor loads the file if it exists. Reads look
 * keys up with a null default, so a missing key can be told apart from an empty value. Every write
 * sets the value and saves the whole document back to the same path.
 */
#include "app/profilefile.h"

#include <QFile>
#include <SimpleIni.h>

struct ProfileFile::Impl {
    CSimpleIniA ini{true, false, false}; // UTF-8, no duplicate keys, no multi-line values
};

ProfileFile::ProfileFile(const QString& path)
    : m_impl(std::make_unique<Impl>())
    , m_path(path) {
    m_impl->ini.SetSpaces(false); // key=value, as Windows writes it
    // A missing file leaves the document empty, and the first write creates it.
    if (QFile::exists(path))
        m_impl->ini.LoadFile(QFile::encodeName(path).constData());
}

ProfileFile::~ProfileFile() = default;

QString ProfileFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const char* v = m_impl->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : def;
}

// Examples: "0x1F" gives 31, and " 42 " gives 42 after trimming. "0x" alone is parsed as decimal
// and gives the default. "0xFFFFFFFF" is read as unsigned and turns negative in the cast to int.
int ProfileFile::parseInteger(const QString& text, int def) {
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    if (t.size() > 2 && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = static_cast<int>(t.mid(2).toUInt(&ok, 16));
    else
        value = t.toInt(&ok, 10);
    return ok ? value : def;
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const char* v = m_impl->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? parseInteger(QString::fromUtf8(v), def) : def;
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    m_impl->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
    // SaveFile returns a negative code on failure, which becomes false. The value stays set in
    // memory either way.
    return m_impl->ini.SaveFile(QFile::encodeName(m_path).constData(), false) >= 0;
}

bool ProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool ProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
