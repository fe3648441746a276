#pragma once
// The member-state table as a client-dataset XML data packet, the file image the panel stores as
// "MemberState.xml".

#include "bus/memberstatetracker.h"

#include <QByteArray>

// Rows in MemberID order; with daysAgo > 0 only the rows changed within that many days of `now`.
[[nodiscard]] QByteArray MemberStatePacket(const QMap<QString, MemberStateRow>& rows, int daysAgo,
                                           const QDateTime& now);
