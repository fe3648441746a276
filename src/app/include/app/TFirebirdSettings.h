#pragma once
// Credentials of a local database, kept from FBSettings.ini beside the executable. The file holds
// the three values as one line whose UTF-16 code units are all complemented.

#include <QString>

class TFirebirdSettings {
public:
    // Reads the file beside the executable.
    static void LoadFirebirdSettings();
    // Reads a given file; a missing file, or one that yields fewer than three lines, gives the defaults.
    static void LoadFirebirdSettings(const QString& path);
    // Writes the file by the same rule (for installers and tests). Returns whether it was written.
    static bool SaveFirebirdSettings(const QString& path, const QString& user, const QString& password,
                                     const QString& third);

    [[nodiscard]] static QString UserName();
    [[nodiscard]] static QString Password();
    [[nodiscard]] static QString ThirdValue();
    [[nodiscard]] static QString defaultPath();
};

// Every 16-bit code unit u becomes 0xFFFF - u; applying it twice gives the text back.
[[nodiscard]] QString InvertCodeUnits(const QString& text);
