/*
 * Writes a member's new status into the member-state table. The row for the ID is found or
 * appended, left untouched when the status is empty or unchanged, and otherwise posted with the
 * new state and time. Returns true only when a row was posted. Any exception is logged, the edit
 * is cancelled and false is returned.
 */
#include "bus/TStatusUpdate.h"

#include "core/log.h"
#include "data/engine/clientdataset.h"

namespace {
constexpr double kMsecsPerDay = 86400000.0;
}

bool TStatusUpdate::FillMemberState(ClientDataSet& table, const QString& IDMon, const QString& FunctionMon,
                                    const QString& Codeerwaarde, const QDateTime& now) {
    try {
        if (table.locate(QStringLiteral("MemberID"), IDMon)) {
            table.edit();
        } else {
            table.append();
            table.fieldByName(QStringLiteral("MemberID")).setAsString(IDMon);
            table.fieldByName(QStringLiteral("DateTime")).setAsDateTime(now);
        }
        Field state = table.fieldByName(QStringLiteral("State"));
        // The cancel also discards a freshly appended row, so an empty or repeated status never
        // adds a row.
        if (state.asString() == Codeerwaarde || Codeerwaarde.isEmpty()) {
            table.cancel();
            return false;
        }
        if (FunctionMon.compare(QLatin1String("reset"), Qt::CaseInsensitive) == 0 &&
            state.asString().compare(QLatin1String("set"), Qt::CaseInsensitive) == 0) {
            Field totaal = table.fieldByName(QStringLiteral("Totaal"));
            const QDateTime since = table.fieldByName(QStringLiteral("DateTime")).asDateTime();
            // Days spent in Set are added to Totaal. A set at 06:00 and a reset at 18:00 the same
            // day adds 0.5, and an invalid stored time adds 0.
            const double days = since.isValid() ? since.msecsTo(now) / kMsecsPerDay : 0.0;
            totaal.setAsFloat(totaal.asFloat() + days);
        }
        state.setAsString(Codeerwaarde);
        table.fieldByName(QStringLiteral("DateTime")).setAsDateTime(now);
        table.post();
        return true;
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("TStatusUpdate.FillMemberState\r"), e);
        try {
            if (table.isActive())
                table.cancel();
        } catch (const std::exception&) {
            // the table is already back in browse mode
        }
        return false;
    }
}
