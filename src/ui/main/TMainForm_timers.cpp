// The main window's two one-second timers: the screen-cleaning lock and the inactivity countdown,
// and the clock timer with the change of day, the update-check times, the server poll and the
// automatic reconnect. Also the date label that the clock face feeds.

#include "app/TMorvikAppIniSettings.h"
#include "core/TdmTheLocations.h"
#include "core/log.h"
#include "core/version.h"
#include "data/catalogue/TdmCStuff.h"
#include "ui/main/TMainForm.h"
#include "ui/main/TSettingsPanel.h"

#include <QRegularExpression>

namespace {

using S = TMorvikAppIniSettings;

// Colours of the sleep button's countdown stages and of the restore button after a failed server
// poll.
const QColor kBlack(0xFF000000);
const QColor kOrangeRed(0xFFFF4500);
const QColor kRed(0xFFFF0000);
const QColor kCrimson(0xFFDC143C);

// Each handler stops its own timer while it runs, so ticks never overlap.
class TickGuard {
public:
    // Stops the timer at once. The destructor restarts it only when `restart` was true. It also
    // runs when the handler throws, so a failing tick still rearms the timer. With m_runTimers
    // false, the timer stays stopped after this tick.
    TickGuard(QTimer& timer, bool restart)
        : m_timer(timer)
        , m_restart(restart) {
        m_timer.stop();
    }
    ~TickGuard() {
        if (m_restart)
            m_timer.start();
    }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;

private:
    QTimer& m_timer;
    bool m_restart;
};

} // namespace

// Arms the inactivity countdown with the configured SleepTimer count. It counts down one step per
// Timer1 tick.
void TMainForm::ResetSleep() {
    m_sleepTimerActive = true;
    m_sleepCounter = S::SleepTimer();
}

// Disarms the countdown after returning to the return page. Counting resumes only after the next
// ResetSleep, even though the counter is already reloaded here.
void TMainForm::SleepExpired() {
    set(m_sleepButtonColor, kBlack);
    m_sleepCounter = S::SleepTimer();
    ShowReturnPage();
    m_sleepTimerActive = false;
}

// Worked cases: a counter of 10 is black, 8 to 5 is orange-red, and 4 down to negative values is
// red.
void TMainForm::PaintSleepButton() {
    if (m_sleepCounter <= 4)
        set(m_sleepButtonColor, kRed);
    else if (m_sleepCounter <= 8)
        set(m_sleepButtonColor, kOrangeRed);
    else
        set(m_sleepButtonColor, kBlack);
}

void TMainForm::Timer1Timer() {
    TickGuard guard(m_timer1, m_runTimers);
    // Cleaning lock: the page leaves only after the counter has passed zero. A start value of 5
    // shows 4,3,2,1,0,-1 and ends on the sixth tick. SleepExpired then also disarms the sleep
    // countdown.
    if (m_page == Page::tiCleaning) {
        --m_cleanTimer;
        set(m_cleaningText, QString::number(m_cleanTimer));
        if (m_cleanTimer < 0) {
            SetActivePage(Page::tiMain);
            HideOverlay();
            set(m_barsEnabled, true);
            SleepExpired();
        }
    }
    // The countdown pauses, without disarming, while sleep is switched off or the settings panel
    // is open. The button colour is still repainted then. Expiry is below zero, so a SleepTimer of
    // 30 returns after 31 counted ticks.
    if (m_sleepTimerActive) {
        if (S::SleepEnabled() && !m_settingsVisible) {
            --m_sleepCounter;
            set(m_sleepLabel, QString::number(m_sleepCounter));
            if (m_sleepCounter < 0)
                SleepExpired();
        }
        PaintSleepButton();
    }
}

void TMainForm::TimerNowTimer() {
    TickGuard guard(m_timerNow, m_runTimers);
    const QDateTime now = m_clock.now();

    // A Julian day number grows by one each day, so the comparison catches a date change even
    // across months. A clock set back leaves m_lastDay unchanged.
    const qint64 today = now.date().toJulianDay();
    if (today > m_lastDay) {
        m_lastDay = today;
        TdmCStuff::SetLogListFileName(now.date());
        CheckForUpdate();
    }
    // Exact text match to the second: a tick that is skipped or delayed past that second misses
    // this check for the day.
    if (now.time().toString(QStringLiteral("hh:mm:ss")) == S::UpdateTimeTime())
        CheckForUpdate();

    if (m_services.link->Connected()) {
        try {
            const int nr = m_services.link->GetServerUpdateNr();
            // A server update number above the local one means the server's data changed. The
            // restore button then shows and the automatic reconnect is armed. Equal or lower hides
            // the button.
            if (nr > m_services.data->UpdateNr()) {
                set(m_restoreButtonVisible, true);
                m_connectAgain = true;
                m_connectAgainTimer = 0;
            } else {
                set(m_restoreButtonVisible, false);
            }
        } catch (const std::exception& e) {
            set(m_restoreButtonVisible, true);
            m_connectAgain = true;
            m_connectAgainTimer = 0;
            set(m_restoreButtonColor, kCrimson);
            m_services.link->Disconnect();
            Log::SendException(QStringLiteral("TimerNow GetServerUpdateNr: "), e);
        }
    }

    // The counter climbs to 10. From then on each tick tries ReconnectToServer. A reconnect that
    // cannot connect leaves the flag and counter as they are, so it is retried every tick until
    // the poll hides the button.
    if (m_restoreButtonVisible && m_connectAgain) {
        if (m_connectAgainTimer < 10)
            ++m_connectAgainTimer;
        else
            ReconnectToServer();
    }
}

void TMainForm::TimeNow(const QString& dateText) {
    // The watch page shows the clock face's text alone. Other pages append the current long time.
    if (m_page == Page::tiWatch)
        set(m_dateText, dateText);
    else
        set(m_dateText, dateText + QLatin1Char(' ') + LongTimeText(m_clock.now().time(), m_locale));
}

// Drops the zone field from the locale's long time format. For example "HH:mm:ss t" becomes
// "HH:mm:ss". The pattern removes any whole word of one or more 't' and the spaces before it;
// trimming removes leftover spaces at the ends.
QString TMainForm::LongTimeText(const QTime& time, const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    format.remove(zone);
    return locale.toString(time, format.trimmed());
}

void TMainForm::CheckForUpdate() {
    // Falls back to the fixed name when TdmTheLocations has no instance. The result arrives in the
    // callback, which hands it to the settings panel's update images.
    const QString appName =
        TdmTheLocations::instance() ? TdmTheLocations::instance()->AppName : QStringLiteral("Morvik");
    m_services.updates->Check4Update(GetBuildInfoAsString3(), appName,
                                     [this](bool updateReady) { UpdateFinished(updateReady); });
}

void TMainForm::UpdateFinished(bool updateReady) {
    m_settings->ShowUpdateResult(updateReady);
}
