/*
 * Reads and writes keys of an ini-style file without caching anything. Each read loads the whole
 * file through SimpleIni, whose ANSI variant compares sections and keys without regard to case.
 * Each write edits the current text line by line with withValue, which keeps every other line,
 * comment and line ending as it is, and hands the result to AtomicFile. The integer and bool
 * readers build on ReadString, and the integer and bool writers build on WriteString.
 */
#include "core/profilefile.h"

#include "core/atomicfile.h"

#include <QFile>
#include <QList>
#include <SimpleIni.h>

namespace {

// A missing or unreadable file gives empty text, which readers treat as "no keys" and writers as a
// new file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only matching quotes at both ends are removed: 'ab' gives ab, while "ab' and a lone quote stay
// as they are.
QString stripQuotes(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Empty text is not hex, so a bare "0x" gives the default.
bool isHexDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// The section a header line opens, or a null text for any other line.
QByteArray sectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return {};
    const qsizetype end = t.indexOf(']');
    return end < 0 ? QByteArray() : t.mid(1, end - 1).trimmed();
}

bool sameName(const QByteArray& a, const QString& b) {
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileFile::ProfileFile(const QString& path)
    : m_path(path) {}

QString ProfileFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    CSimpleIniA ini{true, true, false}; // UTF-8, duplicate keys kept (the first counts), one-line values
    const QByteArray text = readFile(m_path);
    // An empty file or text that SimpleIni rejects both give the default.
    if (text.isEmpty() || ini.LoadData(text.constData(), size_t(text.size())) < 0)
        return def;
    const char* v = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    // ReadInteger passes a null default and uses it to tell a missing key from a present one.
    return v ? stripQuotes(QString::fromUtf8(v)) : def;
}

// " 0x1F " gives 31, and "-5" gives -5. "0X1F" is not hex because the prefix check is
// case-sensitive, so it fails as a decimal and gives the default. "0xFFFFFFFF" fits in an unsigned
// int and is cast to -1, while "0x1FFFFFFFF" overflows and gives the default.
int ProfileFile::parseInteger(const QString& text, int def) {
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    if (t.startsWith(QLatin1String("0x"))) {
        if (!isHexDigits(QStringView(t).mid(2)))
            return def;
        value = static_cast<int>(t.mid(2).toUInt(&ok, 16));
    } else {
        value = t.toInt(&ok, 10);
    }
    return ok ? value : def;
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const QString v = ReadString(section, key, QString());
    return v.isNull() ? def : parseInteger(v, def);
}

// Text that is no integer, such as "yes", gives the default rather than false.
bool ProfileFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QByteArray ProfileFile::withValue(const QByteArray& text, const QString& section, const QString& key,
                                  const QString& value) {
    // CRLF is used when the text already contains one or is empty; otherwise LF, so an LF file
    // stays LF.
    const QByteArray eol(text.isEmpty() || text.contains("\r\n") ? "\r\n" : "\n");
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    // New keys are written as the caller spells them, with no blanks around '='.
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();

    qsizetype sectionStart = -1;
    for (qsizetype i = 0; i < lines.size() && sectionStart < 0; ++i)
        if (const QByteArray name = sectionOf(lines.at(i)); !name.isNull() && sameName(name, section))
            sectionStart = i;
    // A missing section is appended after a blank separator line, unless the text already ends
    // with a blank line.
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QByteArray();
        lines << '[' + section.toUtf8() + ']' << entry;
    } else {
        qsizetype lastEntry = sectionStart;
        bool replaced = false;
        // Stops at the next header or at the first match, so later duplicates of the key stay
        // untouched, in line with ReadString, where the first one counts.
        for (qsizetype i = sectionStart + 1; i < lines.size() && !replaced; ++i) {
            const QByteArray& l = lines.at(i);
            if (!sectionOf(l).isNull())
                break;
            const QByteArray t = l.trimmed();
            if (t.isEmpty())
                continue;
            // Comments count as entries, so a new key goes after the last non-blank line of the
            // section, and any blank lines before the next header stay after it.
            lastEntry = i;
            if (t.startsWith(';') || t.startsWith('#'))
                continue;
            const qsizetype eq = l.indexOf('=');
            // eq > 0 skips lines that start with '='. Keys are compared trimmed and
            // case-insensitively: "[A]\nx=1" with key "X" set to 2 becomes "[A]\nx=2".
            if (eq > 0 && sameName(l.left(eq).trimmed(), key)) {
                lines[i] = l.left(eq).trimmed() + '=' + value.toUtf8(); // the key as the file spells it
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(lastEntry + 1, entry);
    }
    // The result always ends with a line ending, even when the input did not.
    return lines.join(eol) + eol;
}

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // The file as it is now: lines that someone added meanwhile stay.
    return AtomicFile::Write(m_path, withValue(readFile(m_path), section, key, value));
}

// Integers are written in decimal, which parseInteger reads back unchanged.
bool ProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

// 1 and 0 are what ReadBool maps back to true and false.
bool ProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
