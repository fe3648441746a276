// The installation tables the panel only fetches, and the music-player tables.

#include "data/schema/schemabuild.h"

namespace SchemaBuild {

namespace {

// An image blob with a 3-character extension, appended to each location table.
Fields Picture() {
    return {Blob("IMAGE"), Str("IMAGEEXT", 3)};
}

// The top of the location chain Building → Floor → Room → FuseBox. Each lower table is a detail of
// the one above it, by the parent's ID.
TableDef Building() {
    return Provider("Building", Cat({{Key("BUILDINGID"), Str("BUILDING", 30)}, Picture()}));
}

TableDef Floor() {
    TableDef t = Provider("Floor", Cat({{Key("FLOORID"), Int("BUILDINGID"), Str("FLOOR", 30)}, Picture()}));
    OrderBy(t, "BUILDINGID");
    // Floor rows follow the current building and are ordered by BUILDINGID to match the link.
    DetailOf(t, "cdsBuilding", "BUILDINGID", "BUILDINGID");
    return t;
}

TableDef Room() {
    TableDef t = Provider("Room", Cat({{Key("ROOMID"), Int("FLOORID"), Str("ROOM", 30)}, Picture()}));
    OrderBy(t, "FLOORID");
    // Room rows follow the current floor.
    DetailOf(t, "cdsFloor", "FLOORID", "FLOORID");
    return t;
}

TableDef FuseBox() {
    TableDef t = Provider(
        "FuseBox",
        Cat({{Key("FUSEBOXID"), Int("ROOMID"), Str("FUSEBOX", 30), Int("Row"), Int("POS")}, Picture()}));
    OrderBy(t, "ROOMID");
    // Fuse-box rows follow the current room.
    DetailOf(t, "cdsRoom", "ROOMID", "ROOMID");
    return t;
}

TableDef Navigation() {
    // Has no ordering or master link. The two image blobs share one extension field.
    return Provider("Navigation", Cat({{Key("NAVIGATIONID"), Str("MEMBERID")},
                                       Ints({"INDEXER", "PAGE", "X", "Y"}),
                                       {Str("IMAGEEXT", 3), Blob("IMAGEON"), Blob("IMAGEOFF")}}));
}

TableDef ProjS() {
    // A single project record holding server and port settings, LAN/WAN connection data, numbered
    // PRESET and SFEERGROEP string runs and two blocks of contact details.
    return Provider("ProjS", Cat({{Key("PROJSID"), Str("GUID", 38), Stamp("REGISTRATION"),
                                   Str("SERVERIP", 45), Str("SERVERPUBLICIP", 100)},
                                  Ints({"TCPPORT", "HTTPPORT", "BUSPORT", "BUSPORTIP4", "RESTPORT"}),
                                  {Str("LANHOST", 100)},
                                  Ints({"LANPORT", "LANCON", "LANIPV4"}),
                                  {Str("WANHOST", 100)},
                                  Ints({"WANPORT", "WANCON", "WANIPV4"}),
                                  Numbered("PRESET", 1, 8, Str("")),
                                  Numbered("SFEERGROEP", 0, 15, Str("")),
                                  {Str("UNAAM", 75), Str("USTRAAT", 75), Str("UNR", 6), Str("UPC", 12),
                                   Str("UGEMEENTE", 50), Str("ULAND", 75), Str("UTEL", 15), Str("UGSM", 15),
                                   Str("UEMAIL", 256), Str("INAAM", 100), Str("ISTRAAT", 75), Str("INR", 6),
                                   Str("IPC", 12), Str("IGEMEENTE", 50), Str("ITEL", 30), Str("IEMAIL", 256),
                                   Blob("IIMAGE")}}));
}

TableDef CClients() {
    // Ordered by key and then by user IP. BindEvents in the schema skips its after-apply event.
    TableDef t = Provider("CClients", {Key("CCID"), Str("COMPUTERNAME", 100), Str("USERNAME", 100),
                                       Str("USERIP", 45), Stamp("LOGGEDIN"), Stamp("LOGGEDOUT")});
    OrderBy(t, "CCID;USERIP");
    return t;
}

TableDef Passwd() {
    // USERNAME is the only required field of this table.
    return Provider("Passwd", {Key("PASSWDID"), Required(Str("USERNAME", 64)), Str("PASSWORDHASHED", 64),
                               Str("USERROLE", 64), Str("USER", 50)});
}

TableDef ToSync() {
    return Provider("ToSync", {Key("TOSYNCID"), Str("MEMBERID"), Int("ACTIONNR")});
}

// The one provider table without a key.
TableDef Versie() {
    // keyField is cleared after Provider so the table has no key. BindEvents in the schema also
    // leaves it without the insert, post/delete and reconcile events.
    TableDef t = Provider("Versie", {Int("VERSIE")});
    t.keyField.clear();
    return t;
}

TableDef DbVersion() {
    return Provider("DBVersion", {Key("DBVERSIONID"), Int("DBVERSIONNR")});
}

TableDef Upnp() {
    // The 13 descriptive fields are all strings of width 50.
    return Provider("UPNP", Cat({{Key("UPNPID"), Str("MEMBERID")},
                                 Strs({"IPADDRESS", "FRIENDLYNAME", "DEVICETYPE", "UNIQUEDEVICENAME",
                                       "PRESENTATIONURL", "MANUFACTURERNAME", "MANUFACTURERURL", "MODELNAME",
                                       "MODELNUMBER", "DESCRIPTION", "MODELURL", "UPC", "SERIALNUMBER"},
                                      50)}));
}

TableDef NuvoPlayers() {
    // Name, Group and Address are calculated by cdsNuvoPlayersCalcFields.
    TableDef t = Provider("NuvoPlayers", {Key("NUVOPLAYERSID"), Str("MAC", 30), Str("IP", 30),
                                          Str("NUVONAME", 100), Str("MEMBERID"), Calc(Str("Name", 200)),
                                          Calc(Int("Group")), Calc(Int("Address"))});
    OrderBy(t, "IP", true); // cdsNuvoPlayersIndex1
    t.filterIgnoresCase = true;
    t.calcHandler = "cdsNuvoPlayersCalcFields";
    return t;
}

TableDef NuvoFavorites() {
    // Favorites follow the current player by MAC, not by NUVOPLAYERSID, although each row carries
    // both.
    TableDef t = Provider("NuvoFavorites", {Key("NUVOFAVORITESID"), Int("NUVOPLAYERSID"), Str("MAC", 40),
                                            Str("TITLE1", 400), Str("VAR1", 4000), Int("COUNTER1"),
                                            Str("PARENT1", 4000), Str("URL1", 400), Int("VOL1")});
    OrderBy(t, "MAC;NUVOPLAYERSID", true);
    DetailOf(t, "cdsNuvoPlayers", "MAC", "MAC");
    return t;
}

} // namespace

// Each maker is called in turn, and this list's order is the order these tables take in Schema().
void AddInstallationTables(std::vector<TableDef>& out) {
    for (TableDef (*make)() : {Building, Floor, Room, FuseBox, Navigation, ProjS, CClients, Passwd, ToSync,
                               Versie, DbVersion, Upnp, NuvoPlayers, NuvoFavorites})
        out.push_back(make());
}

} // namespace SchemaBuild
