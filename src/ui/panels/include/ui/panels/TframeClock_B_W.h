#pragma once
// The analogue clock face of the clock page: hand angles for the view, and on every tick the date
// text ("weekday DD/MM/YYYY" in the regional names and separator) handed to its owner.

#include "ui/panels/clocksource.h"

#include <QLocale>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class TframeClock_B_W : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The clock face is created by the main window")
    Q_PROPERTY(double hourAngle READ hourAngle NOTIFY handsChanged)
    Q_PROPERTY(double minuteAngle READ minuteAngle NOTIFY handsChanged)
    Q_PROPERTY(double secondAngle READ secondAngle NOTIFY handsChanged)

public:
    using TTimeNow = std::function<void(const QString&)>;

    explicit TframeClock_B_W(const IClock& clock = systemClock(), QObject* parent = nullptr);

    // Receives the date text on every tick; empty until the owner assigns it.
    TTimeNow TimeNow;

    [[nodiscard]] double hourAngle() const { return m_hour; }
    [[nodiscard]] double minuteAngle() const { return m_minute; }
    [[nodiscard]] double secondAngle() const { return m_second; }

    // Regional settings for the day name and the date separator (the system's by default).
    void setLocale(const QLocale& locale) { m_locale = locale; }

    // "<long day name> DD<sep>MM<sep>YYYY" for `date` under `locale`.
    [[nodiscard]] static QString DateText(const QDate& date, const QLocale& locale);
    // The separator of the locale's short date format ("/" when it shows none).
    [[nodiscard]] static QString DateSeparator(const QLocale& locale);

public slots:
    // One tick: reads the clock, turns the hands, hands the date text to TimeNow.
    void Timer1Timer();

signals:
    void handsChanged();

private:
    const IClock& m_clock;
    QLocale m_locale;
    QTimer m_timer1;
    double m_hour = 0;
    double m_minute = 0;
    double m_second = 0;
};
