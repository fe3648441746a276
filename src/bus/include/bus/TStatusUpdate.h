#pragma once
// Records an on/off state change of a member in the member-state table, with the moment of the
// change and the accumulated on-time in days.

#include <QDateTime>
#include <QString>

class ClientDataSet;

class TStatusUpdate {
public:
    // True when the table was changed. Errors are logged and leave the table as it was.
    static bool FillMemberState(ClientDataSet& table, const QString& IDMon, const QString& FunctionMon,
                                const QString& Codeerwaarde, const QDateTime& now);
};
