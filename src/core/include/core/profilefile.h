#pragma once
// A Windows-style profile (ini) file: case-insensitive sections and keys, keys with blanks kept.
// Every read sees the file as it is on disk now, and every write changes one key in that file,
// replacing it through a temporary file. A write that cannot be saved fails silently.

#include <QByteArray>
#include <QString>

class ProfileFile {
public:
    explicit ProfileFile(const QString& path);

    [[nodiscard]] QString path() const { return m_path; }

    // For a key given twice the first counts; a value in double or single quotes is read
    // without them.
    [[nodiscard]] QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // "0x" followed by hexadecimal digits only is hexadecimal, anything else decimal; a missing
    // key or a text that is no integer gives the default.
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer with default 1/0; any value other than 0 is true.
    [[nodiscard]] bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Each returns whether the file was written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);

    // The integer rule on its own, for callers and tests.
    [[nodiscard]] static int parseInteger(const QString& text, int def);
    // `text` with the first `key` of `section` set to `value` and every other line as it was;
    // a missing key ends its section, a missing section ends the file.
    [[nodiscard]] static QByteArray withValue(const QByteArray& text, const QString& section,
                                              const QString& key, const QString& value);

private:
    QString m_path;
};
