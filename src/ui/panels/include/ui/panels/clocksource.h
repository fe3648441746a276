#pragma once
// The time source of the clock face and of the main window's timers. Production reads the system
// clock; tests put a clock in its place that they move by hand.

#include <QDateTime>

class IClock {
public:
    virtual ~IClock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
};

class SystemClock final : public IClock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The process-wide system clock, used when no other clock is given.
[[nodiscard]] inline const IClock& systemClock() {
    static const SystemClock clock;
    return clock;
}
