// The "Morvik" touch configuration of the demo home: five screens, common and speed buttons.

#include "seed/demoparts.h"

#include "protocol/telegram.h"

namespace Demo {

namespace {

// The export id of every screen, button and action row this file writes; export 2 gets only its
// export row.
constexpr int kExport = 1;

// One bus action of a button: target member (or "DATAW" with its own group and address).
struct Action {
    // The member id written as ACTIONID and passed to Locate, or DATAW for a telegram to dataGroup
    // and dataAddress.
    const char* target;
    int function;
    int flank = 1; // 0 on release, 1 on press, 2 on both
    // dataGroup and dataAddress are read as group and address only for DATAW actions, but they are
    // always written as DATAGR and DATAAD.
    int dataGroup = 0;
    int dataAddress = 0;
    const char* dataName = "";
};

struct Button {
    const char* name;
    const char* caption;
    const char* watches; // ACTIONID: the member whose state the button shows
    int icon;
    std::vector<Action> actions;
    // A URL written as STARTIT; it stays empty for buttons without one.
    QString startIt = QString();
};

// The function is shifted four bits up, so adding a group below 16 gives an action's MSB byte.
constexpr int kToggle = BusFunction::Toggle * 16;
constexpr int kSet = BusFunction::Set * 16;
constexpr int kReset = BusFunction::Reset * 16;

// The button shows and toggles the same member, on press.
Button Toggle(const char* name, const char* caption, const char* member, int icon) {
    return {name, caption, member, icon, {{member, kToggle}}};
}

// Up on press, down on a second button: shutters run while the module holds the output.
Button Shutter(const char* name, const char* caption, const char* member, bool up) {
    // Up buttons send Set with icon 20 and down buttons send Reset with icon 21, both on press.
    return {name, caption, member, up ? 20 : 21, {{member, up ? kSet : kReset}}};
}

struct Screen {
    const char* name;
    const char* caption;
    int icon;
    std::vector<Button> buttons;
};

std::vector<Screen> Screens(quint16 dataPort) {
    // The manual URL is built here so the Bureau button carries dataPort in its start URL.
    const QString manual = QStringLiteral("http://127.0.0.1:%1/handleiding").arg(dataPort);
    // Order matters: Touch gives each screen its nav INDEXER in this order and each button its
    // INDEXER within its screen. Buttons with two actions on one member, such as the dimmer and
    // the gate, send Set on press and Reset on release. The empty button has no watched member and
    // no actions, so it gets no action rows.
    return {
        {"Gelijkvloers",
         "Gelijkvloers",
         1,
         {Toggle("GV_KEUKEN", "Keuken", "L_KEUKEN", 2),
          Toggle("GV_EILAND", "Eiland", "L_EILAND", 2),
          Toggle("GV_LIVING", "Living spots", "L_LIVING", 3),
          Toggle("GV_STAANLAMP", "Staanlamp", "L_STAANLAMP", 3),
          Toggle("GV_EETKAMER", "Eetkamer", "L_EETKAMER", 2),
          Toggle("GV_HAL", "Inkomhal", "L_HAL", 2),
          Toggle("GV_WC", "Toilet", "L_WC", 2),
          {"GV_DIMMER", "Dimmer living", "D_LIVING", 4, {{"D_LIVING", kSet, 1}, {"D_LIVING", kReset, 0}}},
          Toggle("GV_STOPKEUKEN", "Stopcontact keuken", "S_KEUKEN", 5),
          {"GV_LEEG", "EmptyButton", "", 0, {}}}},
        {"Verdieping",
         "Verdieping",
         6,
         {Toggle("VD_TRAP", "Trap", "L_TRAP", 2),
          Toggle("VD_NACHTHAL", "Nachthal", "L_NACHTHAL", 2),
          Toggle("VD_BADKAMER", "Badkamer", "L_BADKAMER", 2),
          Toggle("VD_OUDERS", "Slaapkamer", "L_SLK_OUDERS", 7),
          Toggle("VD_EMMA", "Kamer Emma", "L_SLK_EMMA", 7),
          Toggle("VD_LUCAS", "Kamer Lucas", "L_SLK_LUCAS", 7),
          {"VD_BUREAU", "Bureau + handleiding", "S_BUREAU", 8, {{"S_BUREAU", kToggle}}, manual}}},
        {"Buiten",
         "Buiten",
         9,
         {Toggle("BU_TUIN", "Tuin", "L_TUIN", 10),
          Toggle("BU_TERRAS", "Terras", "L_TERRAS", 10),
          Toggle("BU_STOPTERRAS", "Stopcontact terras", "S_TERRAS", 5),
          Toggle("BU_GARAGE", "Garage", "L_GARAGE", 11),
          {"BU_POORT", "Poort", "POORT", 12, {{"POORT", kSet, 1}, {"POORT", kReset, 0}}},
          Shutter("BU_SCREENOP", "Screen op", "R_SCREEN", true),
          Shutter("BU_SCREENNEER", "Screen neer", "R_SCREEN", false),
          {"BU_BEL", "Deurbel test", "BEL", 13, {{"DATAW", kSet, 1, 10, 1, "Deurbel"}}}}},
        {"Rolluiken",
         "Rolluiken",
         14,
         {Shutter("RL_LIVINGOP", "Living op", "R_LIVING", true),
          Shutter("RL_LIVINGNEER", "Living neer", "R_LIVING", false),
          Shutter("RL_KEUKENOP", "Keuken op", "R_KEUKEN", true),
          Shutter("RL_KEUKENNEER", "Keuken neer", "R_KEUKEN", false),
          Shutter("RL_SLKOP", "Slaapkamer op", "R_SLK", true),
          Shutter("RL_SLKNEER", "Slaapkamer neer", "R_SLK", false),
          {"RL_ALLESOP",
           "Alles op",
           "R_LIVING",
           20,
           {{"R_LIVING", kSet}, {"R_KEUKEN", kSet}, {"R_SLK", kSet}}},
          {"RL_ALLESNEER",
           "Alles neer",
           "R_LIVING",
           21,
           {{"R_LIVING", kReset}, {"R_KEUKEN", kReset}, {"R_SLK", kReset}}}}},
        {"Sferen",
         "Sferen",
         15,
         {{"SF_THUIS",
           "Thuiskomen",
           "SC_THUIS",
           16,
           {{"SC_THUIS", kSet}, {"L_HAL", kSet}, {"L_KEUKEN", kSet}, {"L_LIVING", kSet}}},
          {"SF_SLAPEN",
           "Slapen",
           "SC_SLAPEN",
           17,
           {{"SC_SLAPEN", kSet},
            {"L_LIVING", kReset},
            {"L_KEUKEN", kReset},
            {"L_NACHTHAL", kSet},
            {"R_SLK", kReset}}},
          {"SF_FILM",
           "Film kijken",
           "L_STAANLAMP",
           18,
           {{"L_LIVING", kReset}, {"L_STAANLAMP", kSet}, {"R_LIVING", kReset}, {"S_TV", kSet}}},
          {"SF_ALLESUIT",
           "Alles uit",
           "SC_ALLESUIT",
           19,
           {{"SC_ALLESUIT", kSet},
            {"L_KEUKEN", kReset},
            {"L_LIVING", kReset},
            {"L_STAANLAMP", kReset},
            {"L_EETKAMER", kReset},
            {"L_HAL", kReset},
            {"L_TUIN", kReset}}},
          {"SF_TUINFEEST",
           "Tuinfeest",
           "L_TUIN",
           10,
           {{"L_TUIN", kSet}, {"L_TERRAS", kSet}, {"S_TERRAS", kSet}}},
          {"SF_ONTWAKEN", "Ontwaken", "L_SLK_OUDERS", 22, {{"L_SLK_OUDERS", kSet}, {"R_SLK", kSet}}}}},
    };
}

// Writes a button and its action lines into the given pair of tables.
void WriteButton(RowWriter& w, const char* buttonTable, const char* actionTable, const Button& b,
                 const QString& screen, int indexer) {
    // Every button row carries the caption twice, as CAPTION and as BUTCAP.
    SeedRow row = {{"MTEXPORTID", kExport}, {"NAME", b.name},        {"CAPTION", b.caption},
                   {"BUTCAP", b.caption},   {"ACTIONID", b.watches}, {"INDEXER", indexer},
                   {"DIM", b.icon},         {"STARTIT", b.startIt}};
    // Screen buttons name their screen; common and speed buttons pass an empty one and get no
    // SCREEN column on the button row.
    if (!screen.isEmpty())
        row.emplace_back("SCREEN", screen);
    w.insert(buttonTable, row);
    // REGISTER numbers a button's actions from 1, and the action names follow it: SF_THUIS gets
    // SF_THUIS_1 to SF_THUIS_4.
    int reg = 1;
    for (const Action& a : b.actions) {
        // Only an exact DATAW counts as a direct action; any other target is looked up as a
        // member, and one not in kMembers lands at group 0, address 0.
        const bool direct = qstrcmp(a.target, "DATAW") == 0;
        const Where at = direct ? Where{a.dataGroup, a.dataAddress} : Locate(a.target);
        // SCREEN is written here even when empty. LSB is the address and MSB the shifted function
        // plus the group: VD_TRAP toggles L_TRAP at group 1, address 7, giving LSB 7 and MSB
        // kToggle + 1, and the bell test's DATAW action gives LSB 1 and MSB kSet + 10.
        w.insert(actionTable, {{"MTEXPORTID", kExport},
                               {"NAME", QStringLiteral("%1_%2").arg(b.name).arg(reg)},
                               {"BUTTON", b.name},
                               {"SCREEN", screen},
                               {"REGISTER", reg++},
                               {"ACTIONID", a.target},
                               {"FUNCTION", a.function},
                               {"FLANK", a.flank},
                               {"ON_OFF", 1},
                               {"DATAAD", a.dataAddress},
                               {"DATAGR", a.dataGroup},
                               {"DATANAME", a.dataName},
                               {"LSB", at.address},
                               {"MSB", a.function + at.group}});
    }
}

} // namespace

void Touch(RowWriter& w, quint16 dataPort) {
    // Two exports are registered, but the screens and buttons below go only to export kExport.
    w.insert("cdsMTExport", {{"MTEXPORTID", kExport}, {"NAAM", "Morvik"}, {"Version", 3}});
    w.insert("cdsMTExport", {{"MTEXPORTID", 2}, {"NAAM", "Tablet boven"}, {"Version", 1}});
    // nav numbers the screens 0 to 4 in the order Screens returns them.
    int nav = 0;
    for (const Screen& s : Screens(dataPort)) {
        // The icon number is stored as text in IMAGE.
        w.insert("cdsMTNav", {{"MTEXPORTID", kExport},
                              {"NAME", s.name},
                              {"SCREEN", s.name},
                              {"CAPTION", s.caption},
                              {"INDEXER", nav++},
                              {"IMAGE", QString::number(s.icon)}});
        // Button INDEXER restarts at 0 for each screen.
        int i = 0;
        for (const Button& b : s.buttons)
            WriteButton(w, "cdsMTBut", "cdsMTAct", b, s.name, i++);
    }
    // The welcome start URL is built on dataPort like the manual link.
    const QString welcome = QStringLiteral("http://127.0.0.1:%1/welkom").arg(dataPort);
    // CB_WELKOM watches NOID and has no actions, so it only carries the start URL.
    const Button common[] = {
        {"CB_WELKOM", "Welkom", "NOID", 0, {}, welcome},
        Toggle("CB_KEUKEN", "Keuken", "L_KEUKEN", 2),
        Toggle("CB_LIVING", "Living", "L_LIVING", 3),
        Toggle("CB_TERRAS", "Terras", "L_TERRAS", 10),
    };
    // Common buttons go to their own pair of tables without a screen, and their INDEXER runs from
    // 0 to 3.
    int i = 0;
    for (const Button& b : common)
        WriteButton(w, "cdsMTCommBut", "cdsMTCommAct", b, QString(), i++);
    // Speed buttons repeat some screen buttons with shorter action lists; SB_THUIS drives three of
    // the four members that SF_THUIS drives.
    const Button speed[] = {
        {"SB_ALLESUIT",
         "Alles uit",
         "SC_ALLESUIT",
         19,
         {{"L_KEUKEN", kReset}, {"L_LIVING", kReset}, {"L_HAL", kReset}, {"L_TUIN", kReset}}},
        Toggle("SB_BUITEN", "Buitenlicht", "L_TUIN", 10),
        {"SB_POORT", "Poort", "POORT", 12, {{"POORT", kSet, 1}, {"POORT", kReset, 0}}},
        {"SB_ROLOP",
         "Rolluiken op",
         "R_LIVING",
         20,
         {{"R_LIVING", kSet}, {"R_KEUKEN", kSet}, {"R_SLK", kSet}}},
        {"SB_ROLNEER",
         "Rolluiken neer",
         "R_LIVING",
         21,
         {{"R_LIVING", kReset}, {"R_KEUKEN", kReset}, {"R_SLK", kReset}}},
        {"SB_THUIS", "Thuiskomen", "SC_THUIS", 16, {{"SC_THUIS", kSet}, {"L_HAL", kSet}, {"L_KEUKEN", kSet}}},
    };
    // The counter is reset so that speed buttons also number from 0.
    i = 0;
    for (const Button& b : speed)
        WriteButton(w, "cdsMTSpeedBut", "cdsMTSpeedAct", b, QString(), i++);
}

} // namespace Demo
