// The module action tables (details of the member table) and the three action tables
// without a member.

#include "data/schema/schemabuild.h"

namespace SchemaBuild {

namespace {

// The four calculated description fields shown beside a target are name (default width 40),
// function, group and address.
Fields CommonCalc(int nameSize = 40) {
    return {Calc(Str("AName", nameSize)), Calc(Str("Afct")), Calc(Int("Agr")), Calc(Int("Aad"))};
}

// For example, "OldRC5" gives "OLDRC5ID". Most key fields in this file are named this way.
QString KeyOf(const QString& shortName) {
    return shortName.toUpper() + "ID";
}

// A detail of cdsMembers by MEMBERID, ordered by `order`, with the shared description handler
// unless told otherwise.
TableDef ModuleTable(const QString& shortName, Fields fields, const char* order = "MEMBERID;ACTIONNR",
                     const QString& handler = "cdsCalcFields") {
    // Provider builds the base table. Ordering, the cdsMembers link, case-insensitive filtering
    // and the calc handler are then layered onto it.
    TableDef t = Provider(shortName, std::move(fields));
    OrderBy(t, order);
    DetailOf(t, "cdsMembers", "MEMBERID", "MEMBERID");
    t.filterIgnoresCase = true;
    t.calcHandler = handler;
    return t;
}

// <T>ID, MEMBERID, ACTIONID, FUNCTION, ON_OFF, ACTIONNR, DATAAD, DATAGR, DATANAME.
Fields CommonData(const QString& shortName) {
    const QByteArray key = KeyOf(shortName).toLatin1();
    return Cat({{Key(key.constData()), Str("MEMBERID"), Str("ACTIONID")},
                Ints({"FUNCTION", "ON_OFF", "ACTIONNR", "DATAAD", "DATAGR"}),
                {Str("DATANAME")}});
}

// The layout of most action tables: the common stored fields plus the description fields, ordered
// by member and action number.
TableDef Common(const QString& shortName, const QString& handler = "cdsCalcFields") {
    return ModuleTable(shortName, Cat({CommonData(shortName), CommonCalc()}), "MEMBERID;ACTIONNR", handler);
}

// Like Common, except that ACTIONNR is moved after DATANAME instead of sitting among the integers.
TableDef OldDim() {
    const QByteArray key = KeyOf("OldDim").toLatin1();
    return ModuleTable("OldDim", Cat({{Key(key.constData()), Str("MEMBERID"), Str("ACTIONID")},
                                      Ints({"FUNCTION", "ON_OFF", "DATAAD", "DATAGR"}),
                                      {Str("DATANAME"), Int("ACTIONNR")},
                                      CommonCalc()}));
}

// Its description fields are kept with the row.
TableDef Vqz() {
    // Uses InternalCalc rather than Calc, with the names spelled AGr and AFct.
    return ModuleTable("VQZ", Cat({CommonData("VQZ"),
                                   {InternalCalc(Str("AName", 40)), InternalCalc(Int("AGr")),
                                    InternalCalc(Int("Aad")), InternalCalc(Str("AFct"))}}));
}

TableDef WithActionNrCalc(const QString& shortName) {
    // Adds AActionNr and takes a handler named from the short name, so "QXA" gets
    // "cdsQXACalcFields".
    return ModuleTable(shortName, Cat({CommonData(shortName), CommonCalc(), {Calc(Int("AActionNr"))}}),
                       "MEMBERID;ACTIONNR", "cds" + shortName + "CalcFields");
}

TableDef Rtc() {
    // Addressed by switch and register instead of action number. It carries MIN through MON as
    // schedule fields and is ordered by member, switch and register.
    return ModuleTable("RTC",
                       Cat({{Key("RTCID"), Str("MEMBERID"), Int("SWITCH"), Int("REGISTER"), Str("ACTIONID")},
                            Ints({"FUNCTION", "ON_OFF", "DATAAD", "DATAGR"}),
                            {Str("DATANAME"), Int("ACTIONNR")},
                            Ints({"MIN", "HRS", "DOW", "DAY", "MON"}),
                            {Str("ACTIONINFO"), Str("ADOW"), Int("FLANK")},
                            CommonCalc()}),
                       "MEMBERID;SWITCH;REGISTER", "cdsRTCCalcFields");
}

// Input tables with a flank per line and switch/register addressing.
Fields SwitchedInputFields(const QString& shortName) {
    const QByteArray key = KeyOf(shortName).toLatin1();
    // The key is followed by switch/register addressing, and a 25-wide Aflank is added to the
    // common description fields.
    return Cat({{Key(key.constData()), Str("MEMBERID"), Int("SWITCH"), Int("REGISTER"), Str("ACTIONID"),
                 Int("IN_OUT"), Int("FUNCTION"), Int("FLANK")},
                Ints({"ON_OFF", "DATAAD", "DATAGR"}),
                {Str("DATANAME"), Int("ACTIONNR")},
                CommonCalc(),
                {Calc(Str("Aflank", 25))}});
}

TableDef OldRc5() {
    // The main order is switch then action number. The second index puts the action number before
    // the switch.
    TableDef t = ModuleTable("OldRC5", SwitchedInputFields("OldRC5"), "MEMBERID;SWITCH;ACTIONNR");
    t.indexes.push_back(Index("cdsOldRC5Index2", "MEMBERID;ACTIONNR;SWITCH"));
    return t;
}

TableDef InOld() {
    // Has the same fields as OldRC5, but is ordered by switch and register and has its own
    // handler.
    return ModuleTable("InOld", SwitchedInputFields("InOld"), "MEMBERID;SWITCH;REGISTER",
                       "cdsInOldCalcFields");
}

// Push-button input tables: the function and flank stand before the target.
TableDef PushInput(const QString& shortName, bool withMemo) {
    const QByteArray key = KeyOf(shortName).toLatin1();
    Fields memo;
    // Only PQE passes withMemo and so gets the 200-character PQEMEMO field.
    if (withMemo)
        memo.push_back(Str("PQEMEMO", 200));
    TableDef t = ModuleTable(
        shortName,
        Cat({{Key(key.constData()), Str("MEMBERID")},
             Ints({"SWITCH", "REGISTER", "FUNCTION", "FLANK"}),
             {Str("ACTIONID"), Int("ON_OFF"), Int("DATAAD"), Int("DATAGR"), Str("DATANAME"), Int("ACTIONNR")},
             memo,
             {Calc(Str("AFlank")), Calc(Str("AName", 100)), Calc(Str("Afct")), Calc(Int("Agr")),
              Calc(Int("Aad"))}}),
        "MEMBERID;ACTIONNR", "cds" + shortName + "CalcFields");
    // The name is set after the push because it is built from t.dataset as Provider set it, plus
    // "Index2".
    t.indexes.push_back(Index("", "MEMBERID;SWITCH;REGISTER"));
    t.indexes.back().name = t.dataset + "Index2";
    return t;
}

// Access codes of a keypad.
TableDef Cqpx() {
    // A keypad's codes, each with a numbered run of integer OUTPUT fields from 1 to 4 and its
    // activation flags.
    return ModuleTable(
        "CQPX",
        Cat({{Key("CQPXID"), Str("MEMBERID"), Int("ACTIONNR"), Str("CODENAME"), Str("CODEDIGITS", 128)},
             Numbered("OUTPUT", 1, 4, Int("")),
             Ints({"SELFERASE", "SELFERASEVAL", "C_ACTIVE", "C_UPDATE", "C_BOOT_SET", "C_BOOT_RESET"}),
             {Str("ACTIONID"), Int("FUNCTION"), Int("ON_OFF")},
             {Calc(Int("Agr")), Calc(Int("Aad")), Calc(Str("AName", 50)), Calc(Str("AFct"))},
             {Int("CODEHIDDEN")}}));
}

// A target with a flank but no ACTIONNR, shared by ExtMsg and WolAct.
Fields TargetFields() {
    return Cat({Ints({"FUNCTION", "FLANK", "ON_OFF", "DATAAD", "DATAGR"}), {Str("DATANAME")}});
}

TableDef ExtMsg() {
    // Not a detail of cdsMembers. It has no MEMBERID and is ordered by SELECTIONID and REGISTER.
    TableDef t = Provider(
        "EXTMSG", Cat({{Key("EXTMSGID"), Str("ACTIONID")},
                       TargetFields(),
                       {Str("MACCOUNT", 100), Str("MHOST", 50), Str("MUSERNAME", 50), Str("MPASSWORD", 40),
                        Str("MRECIPIENTS", 200), Str("MSUBJECT", 50), Str("MBODY", 200), Str("SELECTIONID"),
                        Str("INOUT"), Int("REGISTER"), Str("THESTRING", 200), Int("INDEXER")},
                       {Calc(Str("AName", 50)), Calc(Str("AFct")), Calc(Int("Agr")), Calc(Int("Aad")),
                        Calc(Str("AFlank"))}}));
    OrderBy(t, "SELECTIONID;REGISTER");
    t.calcHandler = "cdsCalcFields";
    return t;
}

// Its calc fields have no handler and stay empty.
TableDef WolAct() {
    // Has no ordering, master link or handler.
    return Provider("WOLAct", Cat({{Key("WOLACTID"), Str("ACTIONID")},
                                   TargetFields(),
                                   {Str("MAC", 17), Str("DESCRIPTION")},
                                   {Calc(Str("AFlank")), Calc(Str("AFct")), Calc(Str("AName", 50)),
                                    Calc(Int("Agr")), Calc(Int("Aad"))}}));
}

TableDef KqlDiff() {
    // Ordered by its own key and then by action number, with no master link.
    TableDef t = Provider("KQLDiff", Cat({{Key("KQLDIFFID"), Str("ACTIONID")},
                                          Ints({"FUNCTION", "ON_OFF", "ACTIONNR", "DATAAD", "DATAGR"}),
                                          {Str("DATANAME"), Int("DIFFVAL")},
                                          CommonCalc()}));
    OrderBy(t, "KQLDIFFID;ACTIONNR");
    t.calcHandler = "cdsCalcFields";
    return t;
}

} // namespace

// Fourteen tables share the Common layout and the shared handler. The push order here is the order
// these tables take in Schema().
void AddActionTables(std::vector<TableDef>& out) {
    for (const char* shortName : {"KQL", "KQH", "AXQ", "FXJ", "MVQ", "LUX1C", "GZQ", "GZU", "DMX", "CQR",
                                  "ZUJ", "QXD", "AQV05", "CQP"})
        out.push_back(Common(shortName));
    // Same layout as Common, but with its own handler.
    out.push_back(Common("CQ8", "cdsCQ8CalcFields"));
    out.push_back(OldDim());
    out.push_back(Vqz());
    out.push_back(WithActionNrCalc("QXA"));
    out.push_back(WithActionNrCalc("OldLogic"));
    out.push_back(Rtc());
    out.push_back(OldRc5());
    out.push_back(InOld());
    out.push_back(PushInput("PQE", true));
    out.push_back(PushInput("PJX", false));
    out.push_back(Cqpx());
    out.push_back(ExtMsg());
    out.push_back(WolAct());
    out.push_back(KqlDiff());
}

} // namespace SchemaBuild
