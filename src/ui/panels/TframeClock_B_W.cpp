/*
 * Publishes the angles of an analogue clock's three hands and a date line, refreshed every second
 * from an injected clock.
 */
#include "ui/panels/TframeClock_B_W.h"

TframeClock_B_W::TframeClock_B_W(const IClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock) {
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &TframeClock_B_W::Timer1Timer);
    m_timer1.start();
}

void TframeClock_B_W::Timer1Timer() {
    const QDateTime now = m_clock.now();
    const QTime t = now.time();
    // h runs from 0 to 23, so afternoon angles pass a full turn: 15:30 gives 450 + 15 = 465, which
    // is 105 plus 360.
    const int h = t.hour();
    const int n = t.minute();
    const int s = t.second();
    // The hour hand creeps half a degree a minute; the other two move in whole 6-degree steps.
    m_hour = h * 30 + (n / 12.0) * 6;
    m_minute = n * 6;
    m_second = s * 6;
    emit handsChanged();
    if (TimeNow)
        TimeNow(DateText(now.date(), m_locale));
}

// Scans the short date format, skipping text between single quotes, and returns the first
// character that is neither a letter nor a space: "/" in "dd/MM/yyyy", "." in "d.M.yy". A format
// with none gives "/".
QString TframeClock_B_W::DateSeparator(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return QStringLiteral("/");
}

// The long weekday name, then day and month padded to two digits and the year to four, joined by
// that separator.
QString TframeClock_B_W::DateText(const QDate& date, const QLocale& locale) {
    const QString sep = DateSeparator(locale);
    return locale.dayName(date.dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ') +
           QStringLiteral("%1%2%3%4%5")
               .arg(date.day(), 2, 10, QLatin1Char('0'))
               .arg(sep)
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(sep)
               .arg(date.year(), 4, 10, QLatin1Char('0'));
}
