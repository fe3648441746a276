/*
 * Builds the two outgoing discovery datagrams and reads the two kinds of reply. Each outgoing
 * datagram and each reply kind is a three-zero-byte header with a distinguishing fourth byte. An
 * identify reply gives the device's port from two bytes; a setup reply gives a MAC from its last
 * six bytes, then either a fixed home-server type or a version and a type from the device type
 * code.
 */
#include "bus/findserversreplies.h"

#include <QStringList>

namespace FindServersReplies {

namespace {

constexpr int kTypeEnd = 10; // bytes 8 and 9 hold the device type code
constexpr int kMacBytes = 6;

QByteArray header(char last) {
    // The explicit length 3 is needed: as a plain C string the literal would end at its first zero
    // byte.
    return QByteArray::fromRawData("\x00\x00\x00", 3) + last;
}

} // namespace

QByteArray SearchDatagram() {
    return header(static_cast<char>(0xF8));
}

QByteArray SetupQueryDatagram() {
    return header(static_cast<char>(0xF6));
}

Kind KindOf(const QByteArray& datagram) {
    // A datagram shorter than four bytes never starts with the header, so it falls through to
    // Other.
    if (datagram.startsWith(header(static_cast<char>(0xF9))))
        return Kind::Identify;
    if (datagram.startsWith(header(static_cast<char>(0xF7))))
        return Kind::Setup;
    return Kind::Other;
}

QString IdentifyPort(const QByteArray& datagram) {
    if (datagram.size() < 26)
        return QStringLiteral("0");
    const auto low = static_cast<quint8>(datagram.at(24));
    const auto high = static_cast<quint8>(datagram.at(25));
    // Little-endian: bytes 0x1F and 0x90 give 0x90 * 256 + 0x1F = 36895.
    return QString::number(high * 256 + low);
}

QString TypeOfCode(const QString& code) {
    if (code == QLatin1String("5835") || code == QLatin1String("5839"))
        return QStringLiteral("JQV");
    if (code == QLatin1String("5836"))
        return QStringLiteral("JQY");
    if (code == QLatin1String("4659"))
        return QStringLiteral("JQV-2");
    return {};
}

std::optional<SetupInfo> ParseSetupReply(const QByteArray& datagram) {
    if (datagram.size() < kTypeEnd)
        return std::nullopt;
    // Two upper-case hex digits per byte, so byte n sits at text position 2n.
    const QString hex = QString::fromLatin1(datagram.toHex().toUpper());
    const QString mac = hex.right(kMacBytes * 2);

    SetupInfo info;
    if (mac == QLatin1String("060504030201"))
        info.Type = QStringLiteral("ZVK");
    else if (mac == QLatin1String("010203040506"))
        info.Type = QStringLiteral("ZVK2");
    else if (mac == QLatin1String("010203AABBCC"))
        info.Type = QStringLiteral("ZVK_PP");

    QStringList groups;
    for (int i = 0; i < mac.size(); i += 2)
        groups << mac.mid(i, 2);
    // Example: the last six bytes AA BB CC DD EE FF become "AA-BB-CC-DD-EE-FF".
    info.MAC = groups.join(QLatin1Char('-'));
    if (!info.Type.isEmpty())
        return info; // a home server: no version

    // Byte 7 (major), ".", byte 6 (minor); then every "0" goes, so 01.02 reads 1.2.
    QString version = hex.mid(14, 2) + QLatin1Char('.') + hex.mid(12, 2);
    info.Version = version.remove(QLatin1Char('0'));
    // Text positions 16 to 19 are bytes 8 and 9; an unknown code leaves Type empty.
    info.Type = TypeOfCode(hex.mid(16, 4));
    return info;
}

} // namespace FindServersReplies
