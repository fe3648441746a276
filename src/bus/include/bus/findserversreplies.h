#pragma once
// The discovery datagrams: what the panel sends and how it reads a device's identify and setup
// replies. Pure functions; bounds-checked against the datagram's real length.

#include <QByteArray>
#include <QString>

#include <optional>

namespace FindServersReplies {

enum class Kind { Identify, Setup, Other };

// What a setup reply tells about a device.
struct SetupInfo {
    QString MAC;
    QString Version;
    QString Type;
};

[[nodiscard]] QByteArray SearchDatagram();     // 00 00 00 F8
[[nodiscard]] QByteArray SetupQueryDatagram(); // 00 00 00 F6

// By the first four bytes; anything shorter or different is Other.
[[nodiscard]] Kind KindOf(const QByteArray& datagram);
// Port text of an identify reply: bytes 24 (low) and 25 (high); "0" when they are missing.
[[nodiscard]] QString IdentifyPort(const QByteArray& datagram);
// MAC, Version and Type of a setup reply; empty when it is too short to carry the device type.
[[nodiscard]] std::optional<SetupInfo> ParseSetupReply(const QByteArray& datagram);
// Device kind of a type code written as four upper-case hexadecimal digits.
[[nodiscard]] QString TypeOfCode(const QString& code);

} // namespace FindServersReplies
