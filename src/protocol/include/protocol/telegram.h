#pragma once
// A bus telegram: two bytes, Lsb (address or data) then Msb (function code * 16 + group).
// Shared by the panel's bus connection and the home server's gateway.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Function codes, the upper four bits of Msb.
namespace BusFunction {
enum : int {
    Null = 0,
    Reset = 1,
    Toggle = 2,
    Set = 3,
    Misc = 4,
    Status = 5,
    TimerDirect = 6,
    Value = 7,
    Dimmer = 8,
    Readout = 9,
    Teller = 10,
    System = 11,
    Settings = 12,
    Select = 13,
    Data = 14,
    Program = 15,
};
}

struct Telegram {
    quint8 lsb = 0;
    quint8 msb = 0;

    constexpr Telegram() = default;
    constexpr Telegram(quint8 lsbByte, quint8 msbByte)
        : lsb(lsbByte)
        , msb(msbByte) {}

    // Lsb and Msb from wider values, each cut to its low eight bits.
    [[nodiscard]] static constexpr Telegram fromInts(int lsbValue, int msbValue) {
        return {quint8(lsbValue & 0xFF), quint8(msbValue & 0xFF)};
    }
    // Lsb = value, Msb = function * 16 + group.
    [[nodiscard]] static constexpr Telegram make(int function, int group, int value) {
        return fromInts(value, ((function & 15) << 4) | (group & 15));
    }

    [[nodiscard]] constexpr int function() const { return msb >> 4; }
    [[nodiscard]] constexpr int group() const { return msb & 15; }
    [[nodiscard]] constexpr int address() const { return lsb; } // or the data value
    [[nodiscard]] constexpr bool is(int fn) const { return function() == fn; }

    [[nodiscard]] QByteArray bytes() const {
        QByteArray out;
        appendTo(out);
        return out;
    }
    void appendTo(QByteArray& out) const {
        out.append(char(lsb));
        out.append(char(msb));
    }
    // "15 33" (hexadecimal, for logs and test messages).
    [[nodiscard]] QString toString() const {
        return QStringLiteral("%1 %2")
            .arg(lsb, 2, 16, QLatin1Char('0'))
            .arg(msb, 2, 16, QLatin1Char('0'))
            .toUpper();
    }

    friend constexpr bool operator==(const Telegram& a, const Telegram& b) = default;
};

// Cuts a byte stream into telegrams by counting bytes in pairs; an odd byte waits for its partner.
class TelegramSplitter {
public:
    // Calls `sink(Telegram)` for every complete telegram in order.
    template <typename Sink> void feed(const QByteArray& bytes, Sink&& sink) {
        qsizetype i = 0;
        if (m_hasHalf && !bytes.isEmpty()) {
            sink(Telegram{m_half, quint8(bytes[0])});
            m_hasHalf = false;
            i = 1;
        }
        for (; i + 1 < bytes.size(); i += 2)
            sink(Telegram{quint8(bytes[i]), quint8(bytes[i + 1])});
        if (i < bytes.size()) {
            m_half = quint8(bytes[i]);
            m_hasHalf = true;
        }
    }
    // Drops a waiting half telegram (the link went away).
    void reset() { m_hasHalf = false; }
    [[nodiscard]] bool hasHalf() const { return m_hasHalf; }

private:
    quint8 m_half = 0;
    bool m_hasHalf = false;
};
