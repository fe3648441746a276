#pragma once
// A Windows-style profile (ini) file: case-insensitive sections and keys, keys with blanks kept,
// every write reaching the disk at once. A write that cannot be saved fails silently.

#include <QString>
#include <memory>

class ProfileFile {
public:
    explicit ProfileFile(const QString& path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    [[nodiscard]] QString path() const { return m_path; }

    [[nodiscard]] QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // "0x" + hex digits (longer than two characters) is hexadecimal, anything else decimal;
    // a missing key or a text that is no integer gives the default.
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer with default 1/0; any value other than 0 is true.
    [[nodiscard]] bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Each returns whether the file was written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);

    // The integer rule on its own, for callers and tests.
    [[nodiscard]] static int parseInteger(const QString& text, int def);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QString m_path;
};
