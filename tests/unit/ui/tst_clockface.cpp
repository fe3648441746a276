// The clock face: hand angles at the edges of the hour and the day, the date text by the
// regional day names and separator, and a tick without a listener.

#include "ui/panels/TframeClock_B_W.h"

#include "fakeservices.h"

#include <QtTest>

// The clock is injected, so a tick can be driven by hand at any chosen moment.
class TestClockFace : public QObject {
    Q_OBJECT

private slots:
    void hands_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("hour");
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("second");
        QTest::newRow("midnight") << QTime(0, 0, 0) << 0.0 << 0.0 << 0.0;
        // The hour hand counts 30 degrees per hour on a 24-hour scale without wrapping at 360: 14
        // * 30 + 30 * 0.5 = 435. The minute hand is 30 * 6 = 180.
        QTest::newRow("half past two in the afternoon") << QTime(14, 30, 0) << 435.0 << 180.0 << 0.0;
        // Seconds move neither the hour nor the minute hand. 10 * 30 + 59 * 0.5 = 329.5, and 59
        // whole minutes give 59 * 6 = 354.
        QTest::newRow("a second before eleven") << QTime(10, 59, 59) << 329.5 << 354.0 << 354.0;
        QTest::newRow("eleven") << QTime(11, 0, 0) << 330.0 << 0.0 << 0.0;
        // 23 * 30 + 59 * 0.5 = 719.5, the largest hour angle before midnight returns it to 0.
        QTest::newRow("last second of the day") << QTime(23, 59, 59) << 719.5 << 354.0 << 354.0;
    }
    // One tick must emit handsChanged exactly once and set all three angles from the injected
    // clock.
    void hands() {
        QFETCH(QTime, time);
        FakeClock clock;
        clock.time = QDateTime(QDate(2024, 1, 7), time);
        TframeClock_B_W face(clock);
        QSignalSpy moved(&face, &TframeClock_B_W::handsChanged);
        face.Timer1Timer();
        QCOMPARE(moved.count(), 1);
        QTEST(face.hourAngle(), "hour");
        QTEST(face.minuteAngle(), "minute");
        QTEST(face.secondAngle(), "second");
    }

    // The expected text is the weekday name in the locale's language, then day, month and
    // four-digit year, joined by that locale's own separator.
    void dateText_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("Dutch, hyphen, Sunday")
            << QLocale(QLocale::Dutch, QLocale::Netherlands) << QDate(2024, 1, 7) << "zondag 07-01-2024";
        QTest::newRow("Flemish, slash")
            << QLocale(QLocale::Dutch, QLocale::Belgium) << QDate(2024, 12, 25) << "woensdag 25/12/2024";
        QTest::newRow("German, point")
            << QLocale(QLocale::German, QLocale::Germany) << QDate(2024, 3, 4) << "Montag 04.03.2024";
        QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QDate(2024, 1, 13)
                                 << "Saturday 13/01/2024";
    }
    void dateText() {
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QTEST(TframeClock_B_W::DateText(date, locale), "text");
    }

    // Noon plus 12 hours reaches midnight, so the second tick must report the next day's name and
    // date.
    void everyTickHandsTheDateToItsListener() {
        FakeClock clock;
        TframeClock_B_W face(clock);
        face.setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
        QStringList got;
        face.TimeNow = [&](const QString& text) { got << text; };
        face.Timer1Timer();
        clock.advance(12 * 3600); // to Monday
        face.Timer1Timer();
        QCOMPARE(got, QStringList({"zondag 07-01-2024", "maandag 08-01-2024"}));
    }

    // At 3:15:30 the minute hand is 15 * 6 = 90; the tick must still work when TimeNow is unset.
    void withoutAListenerOnlyTheHandsMove() {
        FakeClock clock;
        clock.time = QDateTime(QDate(2024, 1, 7), QTime(3, 15, 30));
        TframeClock_B_W face(clock);
        face.Timer1Timer();
        QCOMPARE(face.minuteAngle(), 90.0);
    }

    // Built without a clock, the face runs on real time and its own timer, which must fire within
    // 1.5 seconds.
    void theTimerRunsFromCreation() {
        TframeClock_B_W face;
        QSignalSpy moved(&face, &TframeClock_B_W::handsChanged);
        QVERIFY(moved.wait(1500));
    }
};

QTEST_MAIN(TestClockFace)
#include "tst_clockface.moc"
