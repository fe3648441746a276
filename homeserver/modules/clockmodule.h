#pragma once
// A real-time clock module (type 12): keeps programme lines written by Program units, runs its own
// clock (lines 3, 4 and 5 set it, in packed decimal) and reads it out on data request 13.

#include "modules/modulesim.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <array>
#include <functional>

class ClockModule : public ModuleSim {
public:
    using Now = std::function<QDateTime()>;
    explicit ClockModule(const MemberInfo& member, Now now = nullptr);

    void handle(const ModuleCommand& command, std::vector<Telegram>& out) override;

    static constexpr int kReadoutItem = 13;

    struct Time {
        int second = 0, minute = 0, hour = 0, dayOfWeek = 1, day = 1, month = 1; // day of week: Monday 1
    };
    [[nodiscard]] Time time() const;
    [[nodiscard]] Telegram line(int number) const { return m_lines[size_t(number & 0xFF)]; }

    // 0x37 -> 37; -1 for a byte that is not packed decimal.
    [[nodiscard]] static int FromBcd(quint8 value);

private:
    void setClock(int line, Telegram data);

    Now m_now;
    std::array<Telegram, 256> m_lines{};
    // The module's clock: `m_base` at the moment `m_running` started, with its own day of the week.
    QDateTime m_base;
    int m_baseDayOfWeek = 1;
    QElapsedTimer m_running;
    bool m_set = false;
};
