#pragma once
// The programme rows of a clock module: two rows per entry (REGISTER 1 and 2), every entry present,
// unused ones off and without a target. Entry n uses programme lines 6 + 5(n-1) ... 10 + 5(n-1);
// lines 3 to 5 set the module's clock.

#include "seed/rowwriter.h"

#include <QString>
#include <vector>

struct ClockEntry {
    int entry = 1;
    QString info;
    int hours = 0, minutes = 0;
    int dayOfWeek = 0; // list index for RTC_81/RTC_82, bit mask for the newest generation
    int day = 0, month = 0;
    int flank = 0;
    QString target1;
    int function1 = 0;
    QString target2;
    int function2 = 0;
};

// 24 entries for "RTC_81" and "RTC_82", 20 for any other version.
[[nodiscard]] int ClockEntries(const QString& version);
[[nodiscard]] int ClockFirstLine(int entry);

void WriteClockProgramme(RowWriter& w, const QString& memberId, const QString& version,
                         const std::vector<ClockEntry>& used);
