// The module pages of the demo home: clock programmes, thermostat action tables, the export's members,
// and the building the installation sits in.

#include "seed/clockrows.h"
#include "seed/demoparts.h"

#include "data/catalogue/TdmCStuff.h"

namespace Demo {

namespace {

// The FUNCTION values written for the switch-on and switch-off actions in the clock and thermostat
// rows below.
constexpr int kSet = 48;
constexpr int kReset = 16;

// Members of the export that have a module page.
struct PageMember {
    // Type and version repeat kMembers, while group and address are looked up there with Locate,
    // so an id missing from kMembers lands at 0, 0.
    const char* id;
    const char* name;
    int type;
    const char* version;
};
const PageMember kPageMembers[] = {
    {"TH_LIVING", "Thermostaat living", 7, "KQL-1"},     {"TH_BADKAMER", "Thermostaat badkamer", 31, "KQH-2"},
    {"TH_TUINHUIS", "Thermostaat tuinhuis", 7, "KQL-1"}, {"KLOK_TUIN", "Klok tuin", 12, "RTC_81"},
    {"KLOK_ROLLUIK", "Klok rolluiken", 12, "RTC_82"},    {"KLOK_VERW", "Klok verwarming", 12, "RTC_83"},
    {"RGB_KEUKEN", "RGB keuken", 18, "DMX-4"},
};

// Writes one enabled action row; actions aimed at a member leave the data address, group and name
// at 0 and empty, while DATAW actions fill them in.
void ModuleAction(RowWriter& w, const char* table, const char* member, int nr, const char* target,
                  int function, int dataAddress = 0, int dataGroup = 0, const char* dataName = "") {
    w.insert(table, {{"MEMBERID", member},
                     {"ACTIONID", target},
                     {"FUNCTION", function},
                     {"ON_OFF", 1},
                     {"ACTIONNR", nr},
                     {"DATAAD", dataAddress},
                     {"DATAGR", dataGroup},
                     {"DATANAME", dataName}});
}

} // namespace

void Modules(RowWriter& w) {
    // Fields follow ClockEntry's order: entry, info, hours, minutes, dayOfWeek, day, month, flank,
    // then the two targets with their functions, so entry 1 here runs at 19:30. RTC_81 has 24
    // entries, so entries 3 to 24 are written as off.
    WriteClockProgramme(w, "KLOK_TUIN", "RTC_81",
                        {{1, "Tuinlicht aan", 19, 30, 0, 0, 0, 0, "L_TUIN", kSet, "L_TERRAS", kSet},
                         {2, "Tuinlicht uit", 23, 0, 0, 0, 0, 0, "L_TUIN", kReset, "L_TERRAS", kReset}});
    // RTC_82 also counts 24 entries; dayOfWeek 8 and 10 are list indexes for this version.
    WriteClockProgramme(
        w, "KLOK_ROLLUIK", "RTC_82",
        {{1, "Rolluiken op (week)", 7, 15, 8, 0, 0, 0, "R_LIVING", kSet, "R_KEUKEN", kSet},
         {2, "Rolluiken op (weekend)", 8, 30, 10, 0, 0, 0, "R_LIVING", kSet, "R_KEUKEN", kSet},
         {3, "Rolluiken neer", 21, 45, 0, 0, 0, 0, "R_LIVING", kReset, "R_KEUKEN", kReset}});
    // RTC_83 gets 20 entries and bit-mask days: 127 sets seven bits and 31 the lowest five. Entry
    // 1 has flank 1, entry 3 has month 12, and an empty second target writes an empty ACTIONID
    // with function 0.
    WriteClockProgramme(w, "KLOK_VERW", "RTC_83",
                        {{1, "Verwarming dag", 6, 30, 31, 0, 0, 1, "SC_THUIS", kSet, "", 0},
                         {2, "Verwarming nacht", 22, 30, 127, 0, 0, 0, "SC_SLAPEN", kSet, "", 0},
                         {3, "Kerstverlichting", 17, 0, 127, 0, 12, 0, "L_TERRAS", kSet, "", 0}});

    // Thermostats switch the boiler and the bathroom's towel rail through direct telegrams.
    ModuleAction(w, "cdsKQL", "TH_LIVING", 1, "DATAW", kSet, 100, 6, "Ketel");
    ModuleAction(w, "cdsKQL", "TH_LIVING", 2, "DATAW", kReset, 100, 6, "Ketel");
    ModuleAction(w, "cdsKQL", "TH_TUINHUIS", 1, "DATAW", kSet, 101, 6, "Vorstbeveiliging");
    ModuleAction(w, "cdsKQH", "TH_BADKAMER", 1, "DATAW", kSet, 102, 6, "Handdoekradiator");
    ModuleAction(w, "cdsKQH", "TH_BADKAMER", 2, "DATAW", kReset, 102, 6, "Handdoekradiator");
    // Without data arguments, this row points straight at the member with zeros in the data
    // columns.
    ModuleAction(w, "cdsKQH", "TH_BADKAMER", 3, "L_BADKAMER", kSet);
    // ActionNr 4 holds the presets the module offers: 3 to 6 (bits 2 to 5).
    ModuleAction(w, "cdsKQH", "TH_BADKAMER", 4, "", 0, 4 | 8 | 16 | 32);

    // Each export member row uses export 1 and takes its group and address from kMembers, so
    // KLOK_ROLLUIK gets 7, 2.
    for (const PageMember& m : kPageMembers) {
        const Where at = Locate(m.id);
        w.insert("cdsMTAddMembers", {{"MTEXPORTID", 1},
                                     {"MEMBERID", m.id},
                                     {"NAME", m.name},
                                     {"GROUP", at.group},
                                     {"ADDRESS", at.address},
                                     {"VERSION", m.version},
                                     {"MEMBERTYPE", m.type},
                                     {"ON_OFF", 1}});
    }
}

void Installation(RowWriter& w) {
    w.insert("cdsBuilding", {{"BUILDINGID", 1}, {"BUILDING", "Woning"}});
    w.insert("cdsFloor", {{"FLOORID", 1}, {"BUILDINGID", 1}, {"FLOOR", "Gelijkvloers"}});
    w.insert("cdsFloor", {{"FLOORID", 2}, {"BUILDINGID", 1}, {"FLOOR", "Verdieping"}});
    // Room ids are handed out in order, 1 to 4 on floor 1 and 5 to 8 on floor 2, so ROOMID 4 for
    // the fuse box is the garage.
    int room = 1;
    for (const char* name : {"Keuken", "Living", "Inkomhal", "Garage"})
        w.insert("cdsRoom", {{"ROOMID", room++}, {"FLOORID", 1}, {"ROOM", name}});
    for (const char* name : {"Badkamer", "Slaapkamer ouders", "Kamer Emma", "Kamer Lucas"})
        w.insert("cdsRoom", {{"ROOMID", room++}, {"FLOORID", 2}, {"ROOM", name}});
    w.insert("cdsFuseBox", {{"ROOMID", 4}, {"FUSEBOX", "Zekeringkast garage"}, {"Row", 1}, {"POS", 1}});
    // One project settings row holds the bus port and the names of two presets and two scene
    // groups.
    w.insert("cdsProjS", {{"PROJSID", 1},
                          {"GUID", "{6F1C2A3B-0D4E-4F50-8A61-7B2C3D4E5F60}"},
                          {"SERVERIP", "127.0.0.1"},
                          {"BUSPORT", 10012},
                          {"PRESET1", "Comfort"},
                          {"PRESET2", "Nacht"},
                          {"SFEERGROEP0", "Thuiskomen"},
                          {"SFEERGROEP1", "Slapen"},
                          {"UNAAM", "Familie Peeters"},
                          {"USTRAAT", "Lindelaan"},
                          {"UNR", "12"},
                          {"UPC", "2000"},
                          {"UGEMEENTE", "Antwerpen"},
                          {"ULAND", "Belgie"},
                          {"INAAM", "Elektro Janssens"},
                          {"IGEMEENTE", "Mechelen"}});
    // The stored value is whatever TdmCStuff::HashPassw returns for the given text, not the text
    // itself.
    w.insert("cdsPasswd", {{"USERNAME", "installateur"},
                           {"PASSWORDHASHED", TdmCStuff::HashPassw("installateur")},
                           {"USERROLE", "admin"},
                           {"USER", "Installateur"}});
    w.insert("cdsVersie", {{"VERSIE", 3}});
    w.insert("cdsDBVersion", {{"DBVERSIONNR", 42}});
    // ACTIONNR 6 is ClockFirstLine(1), the first programme line of KLOK_VERW's entry 1.
    w.insert("cdsToSync", {{"MEMBERID", "KLOK_VERW"}, {"ACTIONNR", 6}});
}

} // namespace Demo
