// The member table and the member-state table.

#include "data/schema/schemabuild.h"

namespace SchemaBuild {

namespace {

// Keyed by MEMBERKEY, while MEMBERID is the string that every detail table links on. GROUP and
// ADDRESS are what TSelectedMemberData locates by.
TableDef Members() {
    TableDef t = Provider(
        "Members", Cat({
                       {Key("MEMBERKEY"), Str("MEMBERID")},
                       Numbered("STRVAL", 1, 8, Str("")),
                       Ints({"SELECTABLE", "LIVE"}),
                       {Str("NAME", 100), Int("GROUP"), Int("ADDRESS")},
                       Numbered("MODINFO", 1, 20, Int("")),
                       {Int("PINS"), Str("VERSION"), Str("ADDITIONALINFO", 100), Int("MEMBERTYPE"),
                        Str("POWERINFO", 30), Str("PICTURE", 150)},
                       Numbered("PARAM", 1, 16, Int("")),
                       Strs({"ANDTEXT", "ORTEXT", "CYCLUSTEXT"}, 50),
                       {Int("ON_OFF"), Str("SCREENID")},
                       Ints({"BUILDINGID", "FLOORID", "ROOMID", "FUSEBOXID"}),
                       Ints({"POWERSOURCE", "WATTAGE"}),
                       Strs({"ROLLUIKTYPE", "ROLLUIKRICHTING"}, 50),
                       {Str("VOICECONTROL", 255), Blob("IMAGE"), Str("BOXID"), Int("BOXNR"), Str("BOXDESC")},
                       {Calc(Int("ScreenAddress")), Calc(Int("ScreenGroup")), Calc(Str("ScreenName", 40))},
                   }));
    // Six named indexes are defined. The GA index is the active one, so the default order is group
    // then address.
    t.indexes = {
        Index("cdsMembersIndexGA", "GROUP;ADDRESS"),  Index("cdsMembersIndexGADesc", "GROUP;ADDRESS", true),
        Index("cdsMembersIndexMemberID", "MEMBERID"), Index("cdsMembersIndexName", "NAME"),
        Index("cdsMembersIndexVersion", "VERSION"),   Index("cdsMembersIndexAddress", "ADDRESS"),
    };
    t.activeIndex = "cdsMembersIndexGA";
    t.filterIgnoresCase = true;
    // ScreenAddress, ScreenGroup and ScreenName are filled by cdsMembersCalcFields.
    t.calcHandler = "cdsMembersCalcFields";
    return t;
}

// Loaded from the member-state file, never from a provider: no key, no index.
TableDef MemberState() {
    // Built without Provider, so there is no provider name and BindEvents leaves its events
    // untouched. ReloadMemberState fills it from MemberState.xml or creates it empty.
    TableDef t;
    t.dataset = "cdsMemberState";
    t.fields = {Str("MemberID"), Str("State", 255), DateTime("DateTime"), Float("Totaal")};
    return t;
}

} // namespace

void AddMemberTables(std::vector<TableDef>& out) {
    out.push_back(Members());
    out.push_back(MemberState());
}

} // namespace SchemaBuild
