// Large generated installations, for benchmarks: the same shape as the demo home, scaled.

#include "seed/seed.h"

#include "modules/memberdirectory.h"
#include "seed/clockrows.h"
#include "seed/rowwriter.h"
#include "store/sqlstore.h"

#include <QDateTime>

namespace {

// Describes one generated member; Describe fills it from nothing but the member's index, so the
// same index always yields the same member.
struct Generated {
    QString id;
    int group;
    int address;
    int type;
    QString version;
};

// Mostly relay channels, with every kind of module the panels have a page for.
Generated Describe(int i) {
    // The id is "M" followed by i + 1 padded to five digits, so i = 0 gives "M00001". For i = 300
    // the group is 1 and the address is 44. Since the group wraps at 16, pairs of group and
    // address repeat every 4096 members. Members default to type 1 with version "QXA-8".
    Generated g{QStringLiteral("M%1").arg(i + 1, 5, 10, QLatin1Char('0')), (i / 256) % 16, i % 256, 1,
                QStringLiteral("QXA-8")};
    // These residues can never meet: the branches select indexes ending in 2, 7, 1, 8, 3 and 5
    // respectively, so at most one branch applies. For example, i = 112 gives type 12 and, since
    // (112 / 100) % 3 = 1, version "RTC_82".
    if (i % 100 == 12) {
        static const char* versions[] = {"RTC_81", "RTC_82", "RTC_83"};
        g.type = 12;
        g.version = QLatin1String(versions[(i / 100) % 3]);
    } else if (i % 50 == 7) {
        g.type = 7;
        g.version = QStringLiteral("KQL-1");
    } else if (i % 50 == 31) {
        g.type = 31;
        g.version = QStringLiteral("KQH-2");
    } else if (i % 200 == 18) {
        g.type = 18;
        g.version = QStringLiteral("DMX-4");
    } else if (i % 10 == 3) {
        g.type = 20;
        g.version = QStringLiteral("ROL-4");
    } else if (i % 10 == 5) {
        g.type = 3;
        g.version = QStringLiteral("PQE-6");
    }
    return g;
}

// Writes one button row into `table` and two action rows into `actions`. Both action rows point at
// the target member through its id, address and group.
void Button(RowWriter& w, const char* table, const char* actions, const QString& name, const QString& screen,
            int indexer, const Generated& target) {
    SeedRow row = {
        {"MTEXPORTID", 1},       {"NAME", name},       {"BUTCAP", QStringLiteral("Knop %1").arg(name)},
        {"ACTIONID", target.id}, {"INDEXER", indexer}, {"DIM", indexer % 24}};
    // The button row gets a SCREEN column only when a screen is given, while both action rows
    // always bind SCREEN, even when it is empty.
    if (!screen.isEmpty())
        row.emplace_back("SCREEN", screen);
    w.insert(table, row);
    for (int reg = 1; reg <= 2; ++reg) {
        // For a target in group 3, MSB comes out as 35 for register 1 and 19 for register 2. LSB
        // is the target's address.
        const int function = reg == 1 ? 32 : 16; // toggle on press, reset on release of a long press
        w.insert(actions, {{"MTEXPORTID", 1},
                           {"NAME", QStringLiteral("%1_%2").arg(name).arg(reg)},
                           {"BUTTON", name},
                           {"SCREEN", screen},
                           {"REGISTER", reg},
                           {"ACTIONID", target.id},
                           {"FUNCTION", function},
                           {"FLANK", reg == 1 ? 1 : 4},
                           {"ON_OFF", 1},
                           {"LSB", target.address},
                           {"MSB", function + target.group}});
    }
}

} // namespace

// The whole seed is either committed or rolled back. The RowWriter lives inside the try block, so
// its prepared statements are deleted before commit() runs. `members` must be at least 1, because
// the button targets below are taken modulo it.
void SeedGenerated(SqlStore& store, int members, quint16 dataPort) {
    store.db().transaction();
    try {
        RowWriter w(store);
        // One timestamp for every state row, in the same text format that FieldCodec stores date
        // values in.
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        for (int i = 0; i < members; ++i) {
            const Generated g = Describe(i);
            SeedRow row = {
                {"MEMBERID", g.id},     {"NAME", QStringLiteral("Kring %1").arg(i + 1)},
                {"GROUP", g.group},     {"ADDRESS", g.address},
                {"MEMBERTYPE", g.type}, {"VERSION", g.version},
                {"SELECTABLE", 1},      {"LIVE", 1},
                {"POWERINFO", "230V"},  {"ADDITIONALINFO", QStringLiteral("Automatisch aangemaakt")},
                {"PARAM1", 40 + i % 5}, {"PARAM2", 42},
                {"STRVAL1", "Comfort"}, {"STRVAL2", "Nacht"}};
            w.insert("cdsMembers", row);
            // The state alternates by index: each index divisible by 3 gets "Set", the rest
            // "Reset".
            if (StatusPossible(g.type, g.address))
                w.insert("cdsMemberState", {{"MemberID", g.id},
                                            {"State", i % 3 == 0 ? "Set" : "Reset"},
                                            {"DateTime", now},
                                            {"Totaal", 0.5}});
            // Every member whose type is not 1, 20 or 3 also gets a row in cdsMTAddMembers.
            if (g.type == 7 || g.type == 31 || g.type == 12 || g.type == 18)
                w.insert("cdsMTAddMembers", {{"MTEXPORTID", 1},
                                             {"MEMBERID", g.id},
                                             {"NAME", QStringLiteral("Kring %1").arg(i + 1)},
                                             {"GROUP", g.group},
                                             {"ADDRESS", g.address},
                                             {"VERSION", g.version},
                                             {"MEMBERTYPE", g.type}});
            // The single programme line names the id of the next index's member, Describe(i + 1),
            // whatever the member count is.
            if (g.type == 12)
                WriteClockProgramme(
                    w, g.id, g.version,
                    {{1, QStringLiteral("Aan"), 7, 0, 0, 0, 0, 0, Describe(i + 1).id, 48, "", 0}});
        }
        // The single export row with id 1, which every button and action row refers to through
        // MTEXPORTID.
        w.insert("cdsMTExport", {{"MTEXPORTID", 1}, {"NAAM", "Morvik"}, {"Version", 1}});
        // One screen per 50 members, but never fewer than one: 120 members give 2 screens, and 30
        // give 1.
        const int screens = std::max(1, members / 50);
        for (int s = 0; s < screens; ++s) {
            const QString screen = QStringLiteral("Scherm %1").arg(s + 1);
            w.insert("cdsMTNav", {{"MTEXPORTID", 1},
                                  {"NAME", screen},
                                  {"SCREEN", screen},
                                  {"CAPTION", screen},
                                  {"INDEXER", s},
                                  {"IMAGE", QString::number(s % 24)}});
            // The targets wrap around the member count; screen 2, button 5 targets index (1 × 12 +
            // 4) % members, which is 16 when there are enough members.
            for (int b = 0; b < 12; ++b)
                Button(w, "cdsMTBut", "cdsMTAct", QStringLiteral("S%1B%2").arg(s + 1).arg(b + 1), screen, b,
                       Describe((s * 12 + b) % members));
        }
        // The four common buttons target indexes 0 to 3 and the six speed buttons indexes 4 to 9,
        // each taken modulo the member count, so with a single member they all target M00001.
        for (int b = 0; b < 4; ++b)
            Button(w, "cdsMTCommBut", "cdsMTCommAct", QStringLiteral("CB%1").arg(b + 1), QString(), b,
                   Describe(b % members));
        for (int b = 0; b < 6; ++b)
            Button(w, "cdsMTSpeedBut", "cdsMTSpeedAct", QStringLiteral("SB%1").arg(b + 1), QString(), b,
                   Describe((b + 4) % members));
        w.insert("cdsVersie", {{"VERSIE", 3}});
        // The bus port is stored as the data port minus one, matching the data endpoint taking bus
        // port + 1: a data port of 10013 stores 10012.
        w.insert("cdsProjS", {{"PROJSID", 1}, {"SERVERIP", "127.0.0.1"}, {"BUSPORT", int(dataPort) - 1}});
    } catch (...) {
        store.db().rollback();
        throw;
    }
    store.db().commit();
}
