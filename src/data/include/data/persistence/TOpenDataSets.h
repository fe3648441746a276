#pragma once
// The one way tables are opened, saved and closed: a fetch on open, write pending changes and
// fetch again on save, and the save-all step before the link to the server is made again.

#include <QString>

class ClientDataSet;

class TOpenDataSets {
public:
    // Each catches ordinary exceptions and logs them with the operation's prefix.
    static void OpenADataSet(ClientDataSet& TheDataSet);
    static void SaveADataSet(ClientDataSet& TheDataSet);
    static void CloseADataSet(ClientDataSet& TheDataSet);

    // By dataset name without "cds" ("MTBut" -> cdsMTBut); the member table renews its cursor copies.
    static void Open(const QString& table);
    static void Save(const QString& table);
    static void Close(const QString& table);

    // Opens cdsMembers and renews its cursor copies; raises when the table did not open.
    static void MembersOpen();
    static void MembersSave();
    static void MTExportOpen() { Open(QStringLiteral("MTExport")); }
    static void MTAddMembersOpen() { Open(QStringLiteral("MTAddMembers")); }
    static void MTNavOpen() { Open(QStringLiteral("MTNav")); }
    static void MTButOpen() { Open(QStringLiteral("MTBut")); }
    static void MTActOpen() { Open(QStringLiteral("MTAct")); }
    static void MTCommButOpen() { Open(QStringLiteral("MTCommBut")); }
    static void MTCommButClose() { Close(QStringLiteral("MTCommBut")); }
    static void MTCommActOpen() { Open(QStringLiteral("MTCommAct")); }
    static void MTSpeedButOpen() { Open(QStringLiteral("MTSpeedBut")); }
    static void MTSpeedButClose() { Close(QStringLiteral("MTSpeedBut")); }
    static void MTSpeedActOpen() { Open(QStringLiteral("MTSpeedAct")); }
    static void KQLOpen() { Open(QStringLiteral("KQL")); }
    static void KQHOpen() { Open(QStringLiteral("KQH")); }
    static void RTCOpen() { Open(QStringLiteral("RTC")); }
    static void RTCSave() { Save(QStringLiteral("RTC")); }
    static void NuvoPlayersOpen() { Open(QStringLiteral("NuvoPlayers")); }
    static void NuvoPlayersSave() { Save(QStringLiteral("NuvoPlayers")); }

    // Saves and closes every table in a fixed order; does nothing while the link is down and no
    // project folder is set.
    static void SaveAllXML();
    static void SaveAll_MT_XML();
};
