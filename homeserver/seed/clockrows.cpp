/*
 * Writes a clock module's programme as two rows per entry, for every entry its version has,
 * filling the gaps with entries that are off so the table always holds the full set.
 */
#include "seed/clockrows.h"

int ClockEntries(const QString& version) {
    return version == QLatin1String("RTC_81") || version == QLatin1String("RTC_82") ? 24 : 20;
}

int ClockFirstLine(int entry) {
    return 6 + 5 * (entry - 1);
}

void WriteClockProgramme(RowWriter& w, const QString& memberId, const QString& version,
                         const std::vector<ClockEntry>& used) {
    // Entries in used whose number exceeds the count are never written; when an entry number is
    // given twice, the last one wins.
    for (int n = 1; n <= ClockEntries(version); ++n) {
        ClockEntry e;
        e.entry = n;
        for (const ClockEntry& u : used)
            if (u.entry == n)
                e = u;
        // An entry counts as used only when it has a first target; ON_OFF is then -1 on its
        // REGISTER 1 row.
        const bool inUse = !e.target1.isEmpty();
        const int line = ClockFirstLine(n);
        // Entry-level values live on the REGISTER 1 row.
        w.insert("cdsRTC", {{"MEMBERID", memberId},
                            {"SWITCH", n},
                            {"REGISTER", 1},
                            {"ACTIONID", e.target1},
                            {"FUNCTION", e.function1},
                            {"ON_OFF", inUse ? -1 : 0},
                            {"ACTIONNR", line},
                            {"MIN", e.minutes},
                            {"HRS", e.hours},
                            {"DOW", e.dayOfWeek},
                            {"DAY", e.day},
                            {"MON", e.month},
                            {"ACTIONINFO", e.info},
                            {"FLANK", e.flank}});
        w.insert("cdsRTC", {{"MEMBERID", memberId},
                            {"SWITCH", n},
                            {"REGISTER", 2},
                            {"ACTIONID", e.target2},
                            {"FUNCTION", e.function2},
                            {"ON_OFF", 0},
                            {"ACTIONNR", line}});
    }
}
