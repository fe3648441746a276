// The main window's one-second timers on a hand-moved clock: sleep countdown and its colours,
// the cleaning lock, the change of day and update-check times, the server poll with the restore
// button and the automatic reconnect, and the date label.

#include "mainformfixture.h"

#include "core/version.h"
#include "ui/main/TSettingsPanel.h"
#include "ui/panels/TframeClock_B_W.h"

#include <QtTest>

using Page = TMainForm::Page;

namespace {
// Expected colours for the sleep and restore buttons: the sleep test expects black with 9 seconds
// left, orange-red from 8 down to 5, and red from 4 down to 0, while crimson marks the restore
// button after a failed server poll.
const QColor kBlack(0xFF000000), kOrangeRed(0xFFFF4500), kRed(0xFFFF0000), kCrimson(0xFFDC143C);
}

// Each slot builds its own form through the fixture, and cleanup destroys it, so only the log
// directory set up once in initTestCase carries over between tests.
class TestMainFormTimers : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // Holds the log files for the whole run; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_logs;

    TMainForm& form() { return *f.form; }
    FakeServices& fakes() { return *f.fakes; }

    // Simulates one second per pass. The fake clock moves first, so both handlers read the new
    // time, and Timer1Timer always runs before TimerNowTimer. For example, tick(40) moves the
    // clock 40 seconds and runs each handler 40 times.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            f.clock.advance(1);
            form().Timer1Timer();
            form().TimerNowTimer();
        }
    }

private slots:
    // Runs before any test, so the log file names and lines checked below come from this
    // directory.
    void initTestCase() { MainFormFixture::initLog(m_logs.path()); }
    // Runs after every test, failed ones included, so the next create starts from a fresh form.
    void cleanup() { f.destroy(); }

    // With Sleep Timer=120, the label reaches "0" after 120 ticks while the page stays put. The
    // 121st tick shows the return page (RetWatch gives tiWatch), resets the colour, stops the
    // countdown and reloads the counter.
    void theSleepCountdownReturnsAfterSleepTimerPlusOneTicks() {
        f.create(
            MainFormFixture::connectedIni("Sleep Enabled=1\r\nSleep Timer=120\r\nReturnTab=RetWatch\r\n"));
        form().FormShow();
        form().PageButtonClick("tiButtons");
        // The countdown is already running once the button page is shown, before any tick.
        QVERIFY(form().SleepTimerActive());
        // Keyed by label text; each value from 120 down to 0 appears once, so each entry holds
        // that second's colour.
        QMap<QString, QColor> colourAt;
        for (int i = 1; i <= 120; ++i) {
            tick();
            colourAt.insert(form().sleepLabel(), form().sleepButtonColor());
            QCOMPARE(form().ActivePage(), Page::tiButtons);
        }
        QCOMPARE(form().sleepLabel(), QStringLiteral("0"));
        QCOMPARE(colourAt.value("9"), kBlack);
        QCOMPARE(colourAt.value("8"), kOrangeRed);
        QCOMPARE(colourAt.value("5"), kOrangeRed);
        QCOMPARE(colourAt.value("4"), kRed);
        QCOMPARE(colourAt.value("0"), kRed);
        tick(); // the 121st
        QCOMPARE(form().ActivePage(), Page::tiWatch);
        QCOMPARE(form().sleepButtonColor(), kBlack);
        QVERIFY(!form().SleepTimerActive());
        // The counter is reloaded to the Sleep Timer value even though the countdown has stopped.
        QCOMPARE(form().SleepCounter(), 120);
        // With the countdown stopped, later ticks leave the page alone.
        tick(5);
        QCOMPARE(form().ActivePage(), Page::tiWatch);
    }

    // Sixty ticks is twice the Sleep Timer of 30, so an active countdown would have fired; with
    // Sleep Enabled=0 the label keeps its text and the page does not change.
    void withSleepOffTheLabelKeepsSleep() {
        f.create(MainFormFixture::connectedIni("Sleep Enabled=0\r\nSleep Timer=30\r\n"));
        form().FormShow();
        form().PageButtonClick("tiButtons");
        tick(60);
        QCOMPARE(form().sleepLabel(), QStringLiteral("Sleep"));
        QCOMPARE(form().sleepButtonColor(), kBlack);
        QCOMPARE(form().ActivePage(), Page::tiButtons);
    }

    // After five ticks the counter is 20 - 5 = 15. While the settings panel is open, 30 ticks
    // (more than the 15 left) leave it unchanged and the page unmoved. After closing, a single
    // tick takes it to 14.
    void theSettingsPanelHoldsTheCountdown() {
        f.create(MainFormFixture::connectedIni("Sleep Enabled=1\r\nSleep Timer=20\r\n"));
        form().FormShow();
        form().PageButtonClick("tiButtons");
        tick(5);
        QCOMPARE(form().SleepCounter(), 15);
        form().SettingsButtonClick();
        tick(30);
        QCOMPARE(form().SleepCounter(), 15);
        QCOMPARE(form().ActivePage(), Page::tiButtons);
        form().settings()->CloseClick();
        tick();
        QCOMPARE(form().SleepCounter(), 14);
    }

    // The list starts with the text shown before any tick ("15") and gains one entry per tick,
    // giving 16 entries that end at "0". Throughout, the bars stay disabled and the cleaning page
    // stays shown.
    void theCleaningLockCountsDownThenReturns() {
        f.create(MainFormFixture::connectedIni("ReturnTab=RetBut\r\n"));
        form().FormShow();
        form().CleaningButtonClick();
        QStringList shown{form().cleaningText()};
        for (int i = 0; i < 15; ++i) {
            tick();
            shown << form().cleaningText();
            QVERIFY(!form().barsEnabled());
            QCOMPARE(form().ActivePage(), Page::tiCleaning);
        }
        QCOMPARE(shown.first(), QStringLiteral("15"));
        QCOMPARE(shown.last(), QStringLiteral("0"));
        QCOMPARE(shown.size(), 16);
        tick(); // the sixteenth tick ends the lock
        QVERIFY(form().barsEnabled());
        // Ending the lock also makes the main layout visible again.
        QVERIFY(form().mainLayoutVisible());
        QCOMPARE(form().ActivePage(), Page::tiButtons); // via the main page to the return page
        // The sleep countdown is not running after the lock ends.
        QVERIFY(!form().SleepTimerActive());
    }

    // Sleep and the end of the cleaning lock show the return page; when it is already the page
    // shown, that changes nothing (its panel is not set up again).
    void theReturnPageIsShownOnlyWhenItIsNotShown_data() {
        // Each row gives the ReturnTab value, the page shown first, the panel whose activation
        // count is watched, and how many new activations are expected.
        QTest::addColumn<QByteArray>("returnTab");
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("activations");
        // The button page is already shown when sleep fires, so its panel is not activated again.
        QTest::newRow("sleep on the return page") << QByteArray("RetBut") << "tiButtons"
                                                  << "TframeButtons" << 0;
        QTest::newRow("sleep on another page") << QByteArray("RetBut") << "tiMusic"
                                               << "TframeButtons" << 1;
        // RetMain lands on tiMain, which is checked through the TframeCommButtons panel.
        QTest::newRow("cleaning lock, return to the main page") << QByteArray("RetMain") << "tiCleaning"
                                                                << "TframeCommButtons" << 1;
        QTest::newRow("cleaning lock, return to the button page") << QByteArray("RetBut") << "tiCleaning"
                                                                  << "TframeButtons" << 1;
    }
    void theReturnPageIsShownOnlyWhenItIsNotShown() {
        QFETCH(QByteArray, returnTab);
        QFETCH(QString, startPage);
        QFETCH(QString, panel);
        QFETCH(int, activations);
        f.create(MainFormFixture::connectedIni("Sleep Enabled=1\r\nSleep Timer=30\r\nReturnTab=" + returnTab +
                                               "\r\n"));
        form().FormShow();
        if (startPage == u"tiCleaning")
            form().CleaningButtonClick();
        else
            form().PageButtonClick(startPage);
        // The panel may not exist yet when the start page is not its page; it then counts from 0.
        const int before = f.panel(panel) ? f.panel(panel)->activated : 0;
        // Forty ticks is enough for both the lock and the 30-second countdown to finish, whichever
        // path the row takes.
        tick(40); // the lock ends on the 16th tick, the countdown on the 31st
        QVERIFY(!form().SleepTimerActive());
        QCOMPARE(form().activePage(),
                 returnTab == "RetMain" ? QStringLiteral("tiMain") : QStringLiteral("tiButtons"));
        // Whatever the start page was, the watched panel must exist after the return.
        QVERIFY(f.panel(panel));
        QCOMPARE(f.panel(panel)->activated - before, activations);
    }

    // The restore button shows once the server's update number is above the local data's. With 10
    // it stays hidden; after the server moves to 11 it is visible within 30 ticks; once the local
    // number is also 11, the next tick hides it.
    void aHigherServerNumberShowsTheRestoreButton() {
        f.create(MainFormFixture::connectedIni());
        fakes().link.serverUpdateNr = 10;
        form().FormShow();
        tick();
        QVERIFY(!form().restoreButtonVisible());
        fakes().link.serverUpdateNr = 11;
        tick(30);
        QVERIFY(form().restoreButtonVisible());
        QCOMPARE(form().ConnectAgainTimer(), 1); // reset by every poll: no automatic reconnect
        // Only the connect made when the form was set up; a successful poll never reconnects.
        QCOMPARE(fakes().link.connects, 1);
        fakes().data.SetUpdateNr(11);
        tick();
        QVERIFY(!form().restoreButtonVisible());
    }

    // The failing poll is the first of eleven counted ticks. It shows the restore button in
    // crimson, drops the link and logs the error text. Nine more ticks bring no reconnect; the
    // next one tries, and a refused attempt is retried on each later tick until one succeeds.
    void aFailedPollTurnsCrimsonAndReconnectsOnTheEleventhTick() {
        f.create(MainFormFixture::connectedIni());
        form().FormShow();
        tick();
        fakes().link.failUpdateNr = true;
        tick();
        QVERIFY(form().restoreButtonVisible());
        QCOMPARE(form().restoreButtonColor(), kCrimson);
        QVERIFY(!fakes().link.connected);
        QVERIFY(MainFormFixture::logLines().contains(
            "TimerNow GetServerUpdateNr: EServerError, Connection reset"));
        fakes().link.failUpdateNr = false;
        fakes().link.refuseConnect = true;
        // These are ticks two to ten since the failure.
        tick(9);
        QCOMPARE(fakes().link.connects, 1);
        tick(); // the eleventh tick, counting the one that failed
        QCOMPARE(fakes().link.connects, 2);
        tick(); // a failed reconnect is retried on every tick
        QCOMPARE(fakes().link.connects, 3);
        fakes().link.refuseConnect = false;
        tick();
        QCOMPARE(fakes().link.connects, 4);
        QVERIFY(fakes().link.connected);
        // A successful reconnect hides the restore button again.
        QVERIFY(!form().restoreButtonVisible());
        QCOMPARE(form().restoreButtonColor(), kCrimson); // kept for the button's next appearance
    }

    // Without a connected ini there is no link, so three ticks never ask the server for its update
    // number.
    void noPollWithoutALink() {
        f.create();
        form().FormShow();
        tick(3);
        QCOMPARE(fakes().link.updateNrCalls, 0);
    }

    // The clock starts at 23:59:58, so the log file is named for 2024-03-09. The first tick
    // (23:59:59) counts as a change of day: one update check, and the name appears twice in the
    // log. The second tick reaches midnight: a new file whose first line is its own name, and a
    // second check. Sixty more seconds in the same day start no new check.
    void aChangeOfDaySwitchesTheLogFile() {
        f.clock.time = QDateTime(QDate(2024, 3, 9), QTime(23, 59, 58));
        f.create();
        QCOMPARE(Log::FileName(), QStringLiteral("Morvik2024-03-09.csl"));
        tick(); // the first tick counts as a change of day
        QCOMPARE(fakes().updates.checks.size(), 1);
        QCOMPARE(MainFormFixture::logLines().count("Morvik2024-03-09.csl"), 2);
        tick();
        QCOMPARE(Log::FileName(), QStringLiteral("Morvik2024-03-10.csl"));
        QCOMPARE(MainFormFixture::logLines().value(0), QStringLiteral("Morvik2024-03-10.csl"));
        QCOMPARE(fakes().updates.checks.size(), 2);
        tick(60);
        QCOMPARE(fakes().updates.checks.size(), 2);
        // The check text is the build string followed by the program name.
        QCOMPARE(fakes().updates.checks.first(), GetBuildInfoAsString3() + " Morvik");
    }

    // From 13:12:58, the first tick starts a check as the day's first tick, the tick reaching
    // 13:13:00 starts another, and 13:13:01 starts none. Stepping the clock back to 13:13:00 and
    // firing TimerNowTimer alone starts a third, so the check follows the clock reading, not the
    // number of checks already made.
    void theUpdateTimeStartsACheck() {
        f.clock.time = QDateTime(QDate(2024, 3, 9), QTime(13, 12, 58));
        f.create();
        tick(); // 13:12:59, and the first tick of the day
        QCOMPARE(fakes().updates.checks.size(), 1);
        tick(); // 13:13:00
        QCOMPARE(fakes().updates.checks.size(), 2);
        tick();
        QCOMPARE(fakes().updates.checks.size(), 2);
        f.clock.advance(-1); // a second tick within 13:13:00 (timer drift)
        form().TimerNowTimer();
        QCOMPARE(fakes().updates.checks.size(), 3);
    }

    // Both images stay hidden until a result arrives. A false result shows the up-to-date image, a
    // true one shows the new-version image, and each result hides the other image.
    void theUpdateResultShowsItsImage() {
        f.create();
        QVERIFY(!form().settings()->upToDateVisible() && !form().settings()->newVersionVisible());
        form().CheckForUpdate();
        fakes().updates.lastResult(false);
        QVERIFY(form().settings()->upToDateVisible() && !form().settings()->newVersionVisible());
        fakes().updates.lastResult(true);
        QVERIFY(!form().settings()->upToDateVisible() && form().settings()->newVersionVisible());
    }

    // The date label copies the clock face's text. With the Dutch locale it holds the weekday,
    // date and time on the main page, and only the weekday and date on the watch page. The clock
    // face's timer is called directly, so the fake clock stays at 14:30:05.
    void theDateLabelTakesTheClockFacesText() {
        f.clock.time = QDateTime(QDate(2024, 1, 7), QTime(14, 30, 5));
        f.create(MainFormFixture::connectedIni("ReturnTab=RetMain\r\n"));
        form().FormShow();
        QVERIFY(form().clock());
        form().clock()->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
        form().clock()->Timer1Timer();
        QCOMPARE(form().dateText(), QStringLiteral("zondag 07-01-2024 14:30:05"));
        form().PageButtonClick("tiWatch");
        form().clock()->Timer1Timer();
        QCOMPARE(form().dateText(), QStringLiteral("zondag 07-01-2024"));
    }
};

QTEST_MAIN(TestMainFormTimers)
#include "tst_mainformtimers.moc"
