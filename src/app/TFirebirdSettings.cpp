#include "app/TFirebirdSettings.h"

#include "core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString kDefaultUser = QStringLiteral("nicuyp");
const QString kDefaultPassword = QStringLiteral("quornbelt");
const QString kDefaultThird = QStringLiteral("480927");
const QString kCrLf = QStringLiteral("\r\n");

QString g_user, g_password, g_third;

void useDefaults() {
    g_user = kDefaultUser;
    g_password = kDefaultPassword;
    g_third = kDefaultThird;
}

// The encoding follows the byte-order mark; without one the bytes are taken as the local 8-bit code page.
QString decode(const QByteArray& bytes) {
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        // The decoder drops the mark that starts the file; a U+FEFF after it is text.
        QStringDecoder dec(*enc);
        return dec(bytes);
    }
    return QString::fromLatin1(bytes);
}

} // namespace

QString InvertCodeUnits(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(0xFFFF - text.at(i).unicode()));
    return out;
}

QString TFirebirdSettings::defaultPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FBSettings.ini"));
}

void TFirebirdSettings::LoadFirebirdSettings() {
    LoadFirebirdSettings(defaultPath());
}

void TFirebirdSettings::LoadFirebirdSettings(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        useDefaults();
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Log::Send(QStringLiteral("FBSettings.ini kan niet gelezen worden, standaardwaarden gebruikt"));
        useDefaults();
        return;
    }
    QString joined;
    const QStringList lines = decode(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A trailing line break yields no extra line, as a text-file line list reads it.
    const qsizetype count = !lines.isEmpty() && lines.last().isEmpty() ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i)
        joined += lines.at(i) + kCrLf;
    // Each of the three values ends with its own line break, so a sound file splits into at least four
    // parts; fewer means a value is missing or cut off.
    const QStringList values = InvertCodeUnits(joined).split(kCrLf);
    if (values.size() < 4) {
        Log::Send(QStringLiteral("FBSettings.ini onleesbaar, standaardwaarden gebruikt"));
        useDefaults();
        return;
    }
    g_user = values.at(0);
    g_password = values.at(1);
    g_third = values.at(2);
}

bool TFirebirdSettings::SaveFirebirdSettings(const QString& path, const QString& user,
                                             const QString& password, const QString& third) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString line = InvertCodeUnits(user + kCrLf + password + kCrLf + third + kCrLf) + kCrLf;
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += line.toUtf8();
    return file.write(bytes) == bytes.size();
}

QString TFirebirdSettings::UserName() {
    return g_user;
}
QString TFirebirdSettings::Password() {
    return g_password;
}
QString TFirebirdSettings::ThirdValue() {
    return g_third;
}
