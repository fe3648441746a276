// The touch configuration ("export"): screens, buttons, their action lines, fixed buttons,
// reactions and the members the export uses.

#include "data/schema/schemabuild.h"

namespace SchemaBuild {

namespace {

// The root of the touch tables. Nav, the fixed-button tables, Reactions and AddMembers all hang
// from it by MTEXPORTID.
TableDef Export() {
    TableDef t = Provider("MTExport", {Key("MTEXPORTID"), Required(Str("NAAM", 64)), Str("PASSWDHASH", 64),
                                       Str("ADMINPASSWDHASH", 64), Int("Version")});
    OrderBy(t, "NAAM"); // cdsMTExportIndex1
    t.filterIgnoresCase = true;
    return t;
}

// Screens of an export, ordered by INDEXER within the export.
TableDef Nav() {
    TableDef t = Provider("MTNav", Cat({{Key("MTNAVID"), Int("MTEXPORTID"), Required(Str("NAME")),
                                         Str("SCREEN"), Str("CAPTION", 40), Int("BUTTON"), Int("INDEXER")},
                                        Ints({"TOP", "LEFT", "WIDTH", "HEIGHT"}),
                                        {Str("IMAGE", 150)}}));
    OrderBy(t, "MTEXPORTID;INDEXER");
    DetailOf(t, "cdsMTExport", "MTEXPORTID", "MTEXPORTID");
    return t;
}

// cdsMTBut and the two fixed-button tables share their fields; only the key, NAME's
// requiredness and the kind of Active differ.
TableDef Buttons(const QString& shortName, const char* key, bool fixedBar) {
    // Fixed bars require NAME and calculate Active as a boolean. cdsMTBut stores Active as an
    // integer.
    FieldDef name = Str("NAME");
    name.required = fixedBar;
    const FieldDef active = fixedBar ? Calc(Bool("Active")) : Int("Active");
    TableDef t = Provider(
        shortName, Cat({{Key(key), Int("MTEXPORTID"), name, Str("SCREEN"), Str("CAPTION", 50),
                         Str("BUTCAP", 50), Str("ACTIONID"), Int("INDEXER"), Str("STARTIT", 100),
                         Str("BTNNAME", 50), Int("GROUP"), Int("ADDRESS"), Int("DIM")},
                        Ints({"LEFT", "TOP", "WIDTH", "HEIGHT"}),
                        Strs({"GLYPHON", "GLYPHOFF"}, 100),
                        {Calc(Int("IndGr")), Calc(Int("IndAd")), active, Calc(Str("ActionCapt", 50))}}));
    // Fixed-bar buttons hang directly from the export. Screen buttons hang from cdsMTNav by
    // SCREEN, so only the current screen's buttons show.
    if (fixedBar) {
        OrderBy(t, "MTEXPORTID;INDEXER");
        DetailOf(t, "cdsMTExport", "MTEXPORTID", "MTEXPORTID");
    } else {
        OrderBy(t, "SCREEN;INDEXER");
        DetailOf(t, "cdsMTNav", "SCREEN", "SCREEN");
    }
    // The handler name is the dataset name plus "CalcFields".
    t.calcHandler = t.dataset + "CalcFields";
    return t;
}

// The action lines of a button: one table per button table.
TableDef ButtonActions(const QString& shortName, const char* key, const char* master, bool ignoreCase) {
    TableDef t = Provider(shortName, Cat({{Key(key), Int("MTEXPORTID"), Str("NAME"), Str("BUTTON"),
                                           Str("SCREEN"), Int("REGISTER"), Str("ACTIONID")},
                                          Ints({"FUNCTION", "FLANK", "ON_OFF", "DATAAD", "DATAGR"}),
                                          {Str("DATANAME")},
                                          Ints({"LSB", "MSB"}),
                                          {Calc(Str("AFlank", 40)), Calc(Str("AName", 50)),
                                           Calc(Str("AFct", 20)), Calc(Int("Agr")), Calc(Int("Aad"))}}));
    OrderBy(t, "BUTTON;REGISTER");
    // The master's NAME links to each line's BUTTON. With the BUTTON;REGISTER order, one button's
    // lines come in register order.
    DetailOf(t, master, "NAME", "BUTTON");
    // Screen-button actions filter case-sensitively, while speed and comm actions ignore case.
    t.filterIgnoresCase = ignoreCase;
    t.calcHandler = t.dataset + "CalcFields";
    return t;
}

TableDef Reactions() {
    // Export-level reactions, ordered by action ID within the export, each with four 200-wide
    // STARTIT strings.
    TableDef t = Provider("MTReact", Cat({{Key("MTREACTID"), Int("MTEXPORTID"), Str("ACTIONID")},
                                          Ints({"FUNCTION", "FLANK", "ON_OFF", "DATAAD", "DATAGR"}),
                                          {Str("DATANAME"), Str("PCFUNCT", 100)},
                                          Strs({"STARTIT1", "STARTIT2", "STARTIT3", "STARTIT4"}, 200),
                                          {Calc(Str("AFlank", 40)), Calc(Str("AName", 50)),
                                           Calc(Str("AFct", 20)), Calc(Int("Agr")), Calc(Int("Aad"))}}));
    OrderBy(t, "MTEXPORTID;ACTIONID");
    DetailOf(t, "cdsMTExport", "MTEXPORTID", "MTEXPORTID");
    t.calcHandler = "cdsMTReactCalcFields";
    return t;
}

// A copy of the member fields the export needs; its calc fields have no handler.
TableDef AddMembers() {
    // Mirrors the member fields without STRVAL, the location and power fields or IMAGE, and with
    // PICTURE at 30 instead of 150.
    TableDef t =
        Provider("MTAddMembers",
                 Cat({{Key("MTADDMEMBERSID"), Int("MTEXPORTID"), Str("MEMBERID"), Str("NAME", 100),
                       Int("GROUP"), Int("ADDRESS")},
                      Numbered("MODINFO", 1, 20, Int("")),
                      {Int("PINS"), Str("VERSION"), Str("ADDITIONALINFO", 100), Int("MEMBERTYPE"),
                       Str("POWERINFO", 30), Str("PICTURE", 30)},
                      Numbered("PARAM", 1, 16, Int("")),
                      Strs({"ANDTEXT", "ORTEXT", "CYCLUSTEXT"}, 50),
                      {Int("ON_OFF"), Str("SCREENID")},
                      {Calc(Str("ScreenName")), Calc(Int("ScreenGroup")), Calc(Int("ScreenAddress"))}}));
    // Reuses the cdsMembers index names, but each index starts with MTEXPORTID so one export's
    // members sort together.
    t.indexes = {
        Index("cdsMembersIndexGA", "MTEXPORTID;GROUP;ADDRESS"),
        Index("cdsMembersIndexGADesc", "MTEXPORTID;GROUP;ADDRESS", true),
        Index("cdsMembersIndexMemberID", "MTEXPORTID;MEMBERID"),
    };
    t.activeIndex = "cdsMembersIndexGA";
    DetailOf(t, "cdsMTExport", "MTEXPORTID", "MTEXPORTID");
    t.filterIgnoresCase = true;
    return t;
}

} // namespace

// Each button table is pushed just before its action table. The push order here is the order these
// tables take in Schema().
void AddTouchTables(std::vector<TableDef>& out) {
    out.push_back(Export());
    out.push_back(Nav());
    out.push_back(Buttons("MTBut", "MTBUTID", false));
    out.push_back(ButtonActions("MTAct", "MTACTID", "cdsMTBut", false));
    out.push_back(Buttons("MTSpeedBut", "MTSPEEDBUTID", true));
    out.push_back(ButtonActions("MTSpeedAct", "MTSPEEDACTID", "cdsMTSpeedBut", true));
    out.push_back(Buttons("MTCommBut", "MTCOMMBUTID", true));
    out.push_back(ButtonActions("MTCommAct", "MTCOMMACTID", "cdsMTCommBut", true));
    out.push_back(Reactions());
    out.push_back(AddMembers());
}

} // namespace SchemaBuild
