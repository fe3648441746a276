// The members of the demo home and their last known states.

#include "seed/demoparts.h"

#include "modules/memberdirectory.h"

#include <QDateTime>
#include <QStringList>

namespace Demo {

namespace {

// One row of kMembers: the bus group and address, the module type number and the version string;
// id is the MEMBERID that the other tables refer to.
struct DemoMember {
    const char* id;
    const char* name;
    int group;
    int address;
    int type;
    const char* version;
};

// Group 1 lights, 2 sockets and gate, 3 shutters, 4 dimmer, 5 sensors and inputs, 6 thermostats,
// 7 clocks, 8 RGBW, 9 scenes (software members), 10 door bell, 11 touch screen.
const DemoMember kMembers[] = {
    {"L_KEUKEN", "Keuken plafond", 1, 1, 1, "QXA-8"},
    {"L_EILAND", "Keuken eiland", 1, 2, 1, "QXA-8"},
    {"L_LIVING", "Living spots", 1, 3, 1, "QXA-8"},
    {"L_STAANLAMP", "Living staanlamp", 1, 4, 1, "QXA-8"},
    {"L_EETKAMER", "Eetkamer luster", 1, 5, 1, "QXA-8"},
    {"L_HAL", "Inkomhal", 1, 6, 1, "QXA-8"},
    {"L_TRAP", "Trapverlichting", 1, 7, 1, "QXA-8"},
    {"L_WC", "Toilet beneden", 1, 8, 1, "QXA-8"},
    {"L_BADKAMER", "Badkamer", 1, 9, 1, "QXA-8"},
    {"L_SLK_OUDERS", "Slaapkamer ouders", 1, 10, 1, "QXA-8"},
    {"L_SLK_EMMA", "Kamer Emma", 1, 11, 1, "QXA-8"},
    {"L_SLK_LUCAS", "Kamer Lucas", 1, 12, 1, "QXA-8"},
    {"L_NACHTHAL", "Nachthal", 1, 13, 1, "QXA-8"},
    {"L_GARAGE", "Garage", 1, 14, 1, "QXA-8"},
    {"L_TUIN", "Tuinverlichting", 1, 15, 1, "QXA-8"},
    {"L_TERRAS", "Terras", 1, 16, 1, "QXA-8"},
    {"S_KEUKEN", "Stopcontact keuken", 2, 1, 1, "QXA-8"},
    {"S_TV", "Stopcontact TV", 2, 2, 1, "QXA-8"},
    {"S_BUREAU", "Stopcontact bureau", 2, 3, 1, "QXA-8"},
    {"S_TERRAS", "Stopcontact terras", 2, 4, 1, "QXA-8"},
    {"POORT", "Poort oprit", 2, 10, 32, "QXD-2"},
    {"R_LIVING", "Rolluik living", 3, 1, 20, "ROL-4"},
    {"R_KEUKEN", "Rolluik keuken", 3, 2, 20, "ROL-4"},
    {"R_SLK", "Rolluik slaapkamer", 3, 3, 20, "ROL-4"},
    {"R_SCREEN", "Screen terras", 3, 4, 20, "ROL-4"},
    {"D_LIVING", "Dimmer living", 4, 1, 2, "LUX1C-1"},
    {"BEW_HAL", "Beweging inkomhal", 5, 1, 5, "MVQ-1"},
    {"BEW_GARAGE", "Beweging garage", 5, 2, 5, "MVQ-1"},
    {"IN_KEUKEN", "Drukknoppen keuken", 5, 10, 3, "PQE-6"},
    {"IN_LIVING", "Drukknoppen living", 5, 11, 3, "PQE-6"},
    {"LICHT_TUIN", "Lichtsensor tuin", 5, 20, 11, "FXJ-1"},
    {"TH_LIVING", "Thermostaat living", 6, 1, 7, "KQL-1"},
    {"TH_BADKAMER", "Thermostaat badkamer", 6, 2, 31, "KQH-2"},
    {"TH_TUINHUIS", "Thermostaat tuinhuis", 6, 3, 7, "KQL-1"},
    {"KLOK_TUIN", "Klok tuin", 7, 1, 12, "RTC_81"},
    {"KLOK_ROLLUIK", "Klok rolluiken", 7, 2, 12, "RTC_82"},
    {"KLOK_VERW", "Klok verwarming", 7, 3, 12, "RTC_83"},
    {"RGB_KEUKEN", "RGB keuken", 8, 1, 18, "DMX-4"},
    {"SC_THUIS", "Sfeer thuiskomen", 9, 1, 4, "SoftM"},
    {"SC_SLAPEN", "Sfeer slapen", 9, 2, 4, "SoftM"},
    {"SC_ALLESUIT", "Alles uit", 9, 3, 4, "SoftM"},
    {"BEL", "Deurbel", 10, 1, 28, "CQ8-1"},
    {"PJX_HAL", "Touchscreen inkomhal", 11, 1, 29, "PJX-7"},
};

// Simulation values of the thermostats: measured temperature, set point, active preset, presets 1-8
// (half degrees) and the preset names.
struct DemoThermostat {
    const char* id;
    // Up to eleven PARAM values; entries left out are zero, which the thermostat constructor reads
    // as unset presets, so TH_LIVING's presets 5 to 8 take its set point 42.
    int params[11];
    QStringList names;
    // Written as MODINFO14; only the heating and cooling sensor reads it, masked to its low six
    // bits.
    int coolingDifference;
};

// TH_TUINHUIS has a measured temperature below zero, so its simulation reports it on group 12;
// TH_BADKAMER starts on preset 0, the manual set point.
const DemoThermostat kThermostats[] = {
    {"TH_LIVING", {41, 42, 1, 42, 36, 38, 14}, {"Comfort", "Nacht", "Eco", "Vorst"}, 0},
    {"TH_BADKAMER",
     {45, 44, 0, 44, 36, 40, 46, 34, 48},
     {"Comfort", "Nacht", "Eco", "Warm", "Afwezig", "Bad"},
     4},
    {"TH_TUINHUIS", {-7, 14, 4, 40, 30, 20, 14}, {"Comfort", "Nacht", "Eco", "Vorst"}, 0},
};

// Linear search by id; members that are not thermostats get nullptr and therefore no PARAM
// columns.
const DemoThermostat* ThermostatOf(const char* id) {
    for (const DemoThermostat& t : kThermostats)
        if (qstrcmp(t.id, id) == 0)
            return &t;
    return nullptr;
}

} // namespace

// Compares against every kMembers id; an unknown id returns Where's defaults 0, 0, which callers
// write into their rows unchanged.
Where Locate(const QString& memberId) {
    for (const DemoMember& m : kMembers)
        if (memberId == QLatin1String(m.id))
            return {m.group, m.address};
    return {};
}

void Members(RowWriter& w) {
    for (const DemoMember& m : kMembers) {
        // Every member starts selectable, live and with ON_OFF 1.
        SeedRow row = {
            {"MEMBERID", m.id},     {"NAME", m.name},       {"GROUP", m.group}, {"ADDRESS", m.address},
            {"MEMBERTYPE", m.type}, {"VERSION", m.version}, {"SELECTABLE", 1},  {"LIVE", 1},
            {"ON_OFF", 1}};
        // The living-room and kitchen circuits show on the hall's touch screen.
        if (QByteArray(m.id).startsWith("L_KEUKEN") || QByteArray(m.id).startsWith("L_LIVING"))
            row.emplace_back("SCREENID", "PJX_HAL");
        // A thermostat always gets all eleven PARAM columns, zeros included, but STRVAL columns
        // only for the names it has: four or six here.
        if (const DemoThermostat* t = ThermostatOf(m.id)) {
            for (int i = 0; i < 11; ++i)
                row.emplace_back(QStringLiteral("PARAM%1").arg(i + 1), t->params[i]);
            for (int i = 0; i < t->names.size(); ++i)
                row.emplace_back(QStringLiteral("STRVAL%1").arg(i + 1), t->names[i]);
            // This is 0 for both temperature sensors and 4 for the bathroom one.
            row.emplace_back("MODINFO14", t->coolingDifference);
        }
        w.insert("cdsMembers", row);
    }
}

void MemberStates(RowWriter& w) {
    const QDateTime now = QDateTime::currentDateTime();
    // Ids in this list start as Set, all others as Reset.
    const QStringList on = {"L_KEUKEN", "L_LIVING", "L_HAL", "S_TV", "R_SLK"};
    int i = 0;
    for (const DemoMember& m : kMembers) {
        // Members that StatusPossible rejects get no state row and do not advance i, so the
        // staggered times below follow the written rows.
        if (!StatusPossible(m.type, m.address))
            continue;
        const bool isOn = on.contains(QLatin1String(m.id));
        // Lights that are on went on a little while ago; the others went off during the day.
        const QDateTime since = now.addSecs(isOn ? -600 * (i % 5 + 1) : -3600 * (i % 9 + 1));
        // Totaal cycles with i mod 7 from 0.125 up to 4.625 in steps of 0.75; i = 3 gives 2.375.
        w.insert("cdsMemberState", {{"MemberID", m.id},
                                    {"State", isOn ? "Set" : "Reset"},
                                    {"DateTime", since.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
                                    {"Totaal", 0.75 * (i % 7) + 0.125}});
        ++i;
    }
}

} // namespace Demo
