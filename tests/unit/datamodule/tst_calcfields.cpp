// The calculated fields of every handler, with the examples and edge cases of the description
// rules, and what the fields show when a referenced member or a list entry is missing.

#include "modulefixture.h"

#include <QTest>

using namespace ModuleFixture;

namespace {

// Sentinel that shown() returns for a null field, so the tables can tell a null calculated field
// apart from one holding an empty string.
const QString Null = QStringLiteral("<null>");

// Builds one member row from the five base columns; QVariantMap::insert(map) lets entries in more
// add columns such as MEMBERTYPE or SCREENID, or replace a base column with the same key.
QVariantMap members(int key, const char* id, const char* name, int group, int address,
                    const QVariantMap& more = {}) {
    QVariantMap m{
        {"MEMBERKEY", key}, {"MEMBERID", id}, {"NAME", name}, {"GROUP", group}, {"ADDRESS", address}};
    m.insert(more);
    return m;
}

// Reads a field as the tests compare it: Null when the field is null, otherwise its text, so an
// expected "0" and an expected null stay distinct.
QString shown(ClientDataSet& ds, const QString& field) {
    const Field f = ds.fieldByName(field);
    return f.isNull() ? Null : f.asString();
}

} // namespace

class TestCalcFields : public QObject {
    Q_OBJECT

    std::unique_ptr<Module> m;

private slots:
    // Qt Test calls init before each test function, so every test gets a new module with these six
    // members: K1 at group 2, address 17; M4 pointing at the existing screen SCR; M5 pointing at
    // NOPE, which no row has.
    void init() {
        m = std::make_unique<Module>();
        m->open("cdsMembers",
                rows("cdsMembers", {members(1, "OWNER", "Eigenaar", 0, 0), members(2, "K1", "Keuken", 2, 17),
                                    members(3, "T1", "Thermo", 1, 4, {{"MEMBERTYPE", 7}}),
                                    members(4, "SCR", "Scherm", 5, 60),
                                    members(5, "M4", "Met scherm", 0, 9, {{"SCREENID", "SCR"}}),
                                    members(6, "M5", "Zonder scherm", 0, 10, {{"SCREENID", "NOPE"}})}));
        // The member cursor starts on OWNER; sharedDescription checks it is still there after its
        // lookups.
        QCOMPARE(m->dm.cdsMembers().fieldByName("MEMBERID").asString(), QString("OWNER"));
    }
    // Drops the module after each test, so one test's tables and cursors never reach the next
    // init.
    void cleanup() { m.reset(); }

    // Each row gives an action row and the four shown texts it should produce: name, group,
    // address and function.
    void sharedDescription_data() {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("aname");
        QTest::addColumn<QString>("agr");
        QTest::addColumn<QString>("aad");
        QTest::addColumn<QString>("afct");
        // A member id as target takes name, group and address from that member (K1: Keuken, 2,
        // 17); function 48 is expected to read "Set".
        QTest::newRow("member target") << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", 48}} << "Keuken"
                                       << "2"
                                       << "17"
                                       << "Set";
        // DATAW and MISCW targets take name, group and address from the row's own DATANAME, DATAGR
        // and DATAAD, so these rows need no member; function 16 is expected to read "Reset".
        const QVariantMap data{{"FUNCTION", 16}, {"DATAGR", 3}, {"DATAAD", 200}, {"DATANAME", "Extern"}};
        QVariantMap dataw = data, miscw = data, lower = data;
        dataw.insert("ACTIONID", "DATAW");
        miscw.insert("ACTIONID", "MISCW");
        // The lower-case spelling is expected to be treated as a member id, and no member has it,
        // so it reads "Undefined Member".
        lower.insert("ACTIONID", "dataw");
        QTest::newRow("DATAW") << dataw << "Extern"
                               << "3"
                               << "200"
                               << "Reset";
        QTest::newRow("MISCW") << miscw << "Extern"
                               << "3"
                               << "200"
                               << "Reset";
        QTest::newRow("dataw is a member id") << lower << "Undefined Member" << Null << Null << "Reset";
        // A target missing from the member table gives "Undefined Member" with null group and
        // address, while the function is still described.
        QTest::newRow("member missing") << QVariantMap{{"ACTIONID", "ZZ"}, {"FUNCTION", 48}}
                                        << "Undefined Member" << Null << Null << "Set";
        // With no ACTIONID at all the name stays null but group and address read "0", unlike the
        // missing-member row above.
        QTest::newRow("no target") << QVariantMap{{"FUNCTION", 48}} << Null << "0"
                                   << "0"
                                   << "Set";
        // Function 0 leaves Afct null while the target is still described.
        QTest::newRow("function 0") << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", 0}} << "Keuken"
                                    << "2"
                                    << "17" << Null;
        // 17 is expected to read like 16, "Reset".
        QTest::newRow("function 17") << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", 17}} << "Keuken"
                                     << "2"
                                     << "17"
                                     << "Reset";
        QTest::newRow("function 240") << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", 240}} << "Keuken"
                                      << "2"
                                      << "17"
                                      << "Program";
        // 272 is 17 × 16, beyond the last function text, so Afct stays null instead of failing;
        // the negative row below is expected to behave the same.
        QTest::newRow("function past the list")
            << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", 272}} << "Keuken"
            << "2"
            << "17" << Null;
        QTest::newRow("negative function") << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", -16}} << "Keuken"
                                           << "2"
                                           << "17" << Null;
    }

    // Every row of the table runs through four datasets, and each must show the same texts.
    void sharedDescription() {
        QFETCH(QVariantMap, row);
        QFETCH(QString, aname);
        QFETCH(QString, agr);
        QFETCH(QString, aad);
        QFETCH(QString, afct);
        // The same rules in a table without a master and in a member's action table.
        for (const char* table : {"cdsKQLDiff", "cdsKQL", "cdsCQ8", "cdsVQZ"}) {
            // The row is put into each table in turn, and its calculated fields are read back from
            // that table.
            ClientDataSet& ds = openWithRow(*m, table, row);
            QCOMPARE(shown(ds, "AName"), aname);
            QCOMPARE(shown(ds, "Agr"), agr);
            QCOMPARE(shown(ds, "Aad"), aad);
            QCOMPARE(shown(ds, "Afct"), afct);
        }
        // The lookups moved the copies only.
        QCOMPARE(m->dm.cdsMembers().fieldByName("MEMBERID").asString(), QString("OWNER"));
        // Running the calculation added no rows to cdsKQL; it still holds only the row opened
        // here.
        QCOMPARE(m->dm.cdsKQL().recordCount(), 1);
    }

    // Each row names a dataset, the one row to put in it, and a map of field name to expected
    // shown text; fields not in the map are not checked.
    void handlers_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariantMap>("expected");
        // Target with its own DATANAME, DATAGR and DATAAD, used in the InOld and PQE push-pulse
        // rows, where those columns are expected in place of a member lookup.
        const QVariantMap push{
            {"ACTIONID", "PushPulse1"}, {"DATAGR", 4}, {"DATAAD", 8}, {"DATANAME", "Knop"}, {"FLANK", 1}};
        // cdsRTC is expected to differ from the shared rule: function 17 reads "****" here instead
        // of "Reset", while 48 still reads "Set".
        QTest::newRow("RTC function 17") << "cdsRTC" << QVariantMap{{"ACTIONID", "K1"}, {"FUNCTION", 17}}
                                         << QVariantMap{{"Afct", "****"}, {"AName", "Keuken"}};
        QTest::newRow("RTC function 48")
            << "cdsRTC" << QVariantMap{{"FUNCTION", 48}} << QVariantMap{{"Afct", "Set"}};
        // PAUZE130 is expected to split as unit 1 (Agr "1") and value 30 (Aad "30"), with unit 1
        // read as seconds in cdsQXA; ACTIONNR 50 is expected to show AActionNr "8".
        QTest::newRow("QXA pause in seconds")
            << "cdsQXA" << QVariantMap{{"ACTIONID", "PAUZE130"}, {"ACTIONNR", 50}}
            << QVariantMap{
                   {"Agr", "1"}, {"Aad", "30"}, {"AName", "Internal Pauze: 30 sec"}, {"AActionNr", "8"}};
        // Unit 2 reads as minutes: PAUZE205 gives Agr "2", Aad "5" and "5 min".
        QTest::newRow("QXA pause in minutes")
            << "cdsQXA" << QVariantMap{{"ACTIONID", "PAUZE205"}}
            << QVariantMap{{"Agr", "2"}, {"Aad", "5"}, {"AName", "Internal Pauze: 5 min"}};
        // RELTIM45 gives group 0, address 45 and "Timer Value: 45".
        QTest::newRow("QXA timer") << "cdsQXA" << QVariantMap{{"ACTIONID", "RELTIM45"}, {"ACTIONNR", 50}}
                                   << QVariantMap{{"Agr", "0"},
                                                  {"Aad", "45"},
                                                  {"AName", "Timer Value: 45"},
                                                  {"AActionNr", "8"}};
        // cdsOldLogic reads the same id with unit 1 as minutes, unlike cdsQXA; ACTIONNR 70 is
        // expected to show AActionNr "5".
        QTest::newRow("OldLogic unit 1 is minutes")
            << "cdsOldLogic" << QVariantMap{{"ACTIONID", "PAUZE130"}, {"ACTIONNR", 70}}
            << QVariantMap{{"AName", "Internal Pauze: 30 min"}, {"AActionNr", "5"}};
        QTest::newRow("OldLogic unit 2") << "cdsOldLogic" << QVariantMap{{"ACTIONID", "PAUZE205"}}
                                         << QVariantMap{{"AName", "Internal Pauze: 5 min"}};
        // In cdsOldLogic it is unit 8 that reads as seconds: PAUZE810 gives "10 sec".
        QTest::newRow("OldLogic unit 8 is seconds")
            << "cdsOldLogic" << QVariantMap{{"ACTIONID", "PAUZE810"}}
            << QVariantMap{{"AName", "Internal Pauze: 10 sec"}, {"Agr", "8"}, {"Aad", "10"}};
        // cdsOldLogic has no timer branch, so RELTIM45 is looked up as a member id and is not
        // found.
        QTest::newRow("OldLogic has no timer") << "cdsOldLogic" << QVariantMap{{"ACTIONID", "RELTIM45"}}
                                               << QVariantMap{{"AName", "Undefined Member"}, {"Aad", Null}};
        QTest::newRow("MTAct member")
            << "cdsMTAct" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 1}, {"FUNCTION", 48}}
            << QVariantMap{{"AName", "Keuken"},
                           {"Agr", "2"},
                           {"Aad", "17"},
                           {"AFlank", "Indrukken"},
                           {"AFct", "Set"}};
        // In cdsMTAct a missing member leaves name, group and address null, not "Undefined Member"
        // and not the values of whatever member row the lookup last stood on.
        QTest::newRow("MTAct member missing: empty, not another row")
            << "cdsMTAct" << QVariantMap{{"ACTIONID", "ZZ"}, {"FLANK", 1}}
            << QVariantMap{{"AName", Null}, {"Agr", Null}, {"Aad", Null}, {"AFlank", "Indrukken"}};
        // FLANK 11 is expected past the end of the flank texts and -1 before the start; both leave
        // AFlank null.
        QTest::newRow("MTAct flank past the list")
            << "cdsMTAct" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 11}} << QVariantMap{{"AFlank", Null}};
        QTest::newRow("MTAct negative flank")
            << "cdsMTAct" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", -1}} << QVariantMap{{"AFlank", Null}};
        QTest::newRow("MTAct DATAW") << "cdsMTAct"
                                     << QVariantMap{{"ACTIONID", "DATAW"},
                                                    {"DATAGR", 3},
                                                    {"DATAAD", 200},
                                                    {"DATANAME", "Extern"}}
                                     << QVariantMap{{"AName", "Extern"}, {"Agr", "3"}, {"Aad", "200"}};
        QTest::newRow("MTSpeedAct flank")
            << "cdsMTSpeedAct" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 2}}
            << QVariantMap{{"AFlank", "Indrukken en loslaten"}, {"AName", "Keuken"}};
        // cdsMTCommAct, unlike cdsMTAct, shows "Undefined Member" for a missing target; flank 0
        // reads "Loslaten".
        QTest::newRow("MTCommAct missing member")
            << "cdsMTCommAct" << QVariantMap{{"ACTIONID", "ZZ"}, {"FLANK", 0}}
            << QVariantMap{{"AFlank", "Loslaten"}, {"AName", "Undefined Member"}};
        // Without a target, cdsMTReact leaves even a valid flank null, and group and address read
        // "0".
        QTest::newRow("MTReact no target: no flank")
            << "cdsMTReact" << QVariantMap{{"FLANK", 2}}
            << QVariantMap{{"AFlank", Null}, {"Aad", "0"}, {"Agr", "0"}};
        QTest::newRow("PJX DATAW with flank")
            << "cdsPJX"
            << QVariantMap{{"ACTIONID", "DATAW"},
                           {"DATAGR", 3},
                           {"DATAAD", 9},
                           {"DATANAME", "X"},
                           {"FLANK", 3}}
            << QVariantMap{{"AName", "X"}, {"Agr", "3"}, {"Aad", "9"}, {"AFlank", "Kort drukken"}};
        // 300 is past 255 and gives a null flank, while the member name is still filled in.
        QTest::newRow("PJX flank past 255") << "cdsPJX" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 300}}
                                            << QVariantMap{{"AFlank", Null}, {"AName", "Keuken"}};
        // cdsPJX without a target shows address "0" and the function, but no flank.
        QTest::newRow("PJX no target") << "cdsPJX" << QVariantMap{{"FLANK", 1}, {"FUNCTION", 48}}
                                       << QVariantMap{{"Aad", "0"}, {"AFlank", Null}, {"Afct", "Set"}};
        // In cdsInOld, flank 5 without a target is expected to read "Pulsteller" with the flank
        // shown as three dashes, group and address "0".
        QTest::newRow("InOld pulse counter")
            << "cdsInOld" << QVariantMap{{"FLANK", 5}}
            << QVariantMap{{"AName", "Pulsteller"}, {"Aflank", "---"}, {"Aad", "0"}, {"Agr", "0"}};
        QTest::newRow("InOld push pulse")
            << "cdsInOld" << push
            << QVariantMap{{"AName", "Knop"}, {"Agr", "4"}, {"Aad", "8"}, {"Aflank", "Indrukken"}};
        // Without a target, any other flank leaves name and flank null; only the address reads
        // "0".
        QTest::newRow("InOld no target, other flank")
            << "cdsInOld" << QVariantMap{{"FLANK", 1}}
            << QVariantMap{{"AName", Null}, {"Aflank", Null}, {"Aad", "0"}};
        // cdsPQE without a target describes only the function; unlike cdsInOld it leaves the
        // address null.
        QTest::newRow("PQE no target: only the function")
            << "cdsPQE" << QVariantMap{{"FUNCTION", 48}, {"FLANK", 5}}
            << QVariantMap{{"Afct", "Set"}, {"AName", Null}, {"Aad", Null}, {"AFlank", Null}};
        // In cdsPQE flank 5 wins over the target K1: the name reads "Pulsteller", the flank shows
        // four dashes, and group and address read "0" instead of K1's 2 and 17.
        QTest::newRow("PQE pulse counter")
            << "cdsPQE" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 5}}
            << QVariantMap{{"AName", "Pulsteller"}, {"AFlank", "----"}, {"Aad", "0"}, {"Agr", "0"}};
        QTest::newRow("PQE push pulse")
            << "cdsPQE" << push
            << QVariantMap{{"AName", "Knop"}, {"Agr", "4"}, {"Aad", "8"}, {"AFlank", "Indrukken"}};
        // cdsCQPX does not treat DATAW as a data target, so name and address stay null; function
        // 32 reads "Toggle".
        QTest::newRow("CQPX has no data fields")
            << "cdsCQPX" << QVariantMap{{"ACTIONID", "DATAW"}, {"FUNCTION", 32}}
            << QVariantMap{{"AName", Null}, {"Aad", Null}, {"AFct", "Toggle"}};
        // cdsOldRC5 and cdsEXTMSG fill in the member name but leave the flank null.
        QTest::newRow("OldRC5 flank stays empty")
            << "cdsOldRC5" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 1}}
            << QVariantMap{{"Aflank", Null}, {"AName", "Keuken"}};
        QTest::newRow("EXTMSG flank stays empty")
            << "cdsEXTMSG" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 1}}
            << QVariantMap{{"AFlank", Null}, {"AName", "Keuken"}};
        // These datasets get no calculation, so every calculated field stays null whatever the row
        // holds.
        QTest::newRow("WOLAct has no handler")
            << "cdsWOLAct" << QVariantMap{{"ACTIONID", "K1"}, {"FLANK", 1}, {"FUNCTION", 48}}
            << QVariantMap{{"AFlank", Null}, {"AFct", Null}, {"AName", Null}, {"Agr", Null}, {"Aad", Null}};
        QTest::newRow("AddMembers has no handler")
            << "cdsMTAddMembers" << QVariantMap{{"SCREENID", "SCR"}}
            << QVariantMap{{"ScreenName", Null}, {"ScreenGroup", Null}, {"ScreenAddress", Null}};
        // A button row takes its caption and its IndGr and IndAd texts from the member named by
        // ACTIONID.
        QTest::newRow("button caption")
            << "cdsMTBut" << QVariantMap{{"ACTIONID", "K1"}}
            << QVariantMap{{"ActionCapt", "Keuken"}, {"IndGr", "2"}, {"IndAd", "17"}};
        // The EmptyButton target, a missing ACTIONID and a missing member all leave the caption
        // fields null.
        QTest::newRow("placeholder button")
            << "cdsMTBut" << QVariantMap{{"ACTIONID", "EmptyButton"}}
            << QVariantMap{{"ActionCapt", Null}, {"IndGr", Null}, {"IndAd", Null}};
        QTest::newRow("button without member")
            << "cdsMTBut" << QVariantMap{} << QVariantMap{{"ActionCapt", Null}};
        QTest::newRow("button of a missing member")
            << "cdsMTBut" << QVariantMap{{"ACTIONID", "ZZ"}}
            << QVariantMap{{"ActionCapt", Null}, {"IndGr", Null}, {"IndAd", Null}};
        // cdsMTSpeedBut and cdsMTCommBut fill in the caption but leave Active null.
        QTest::newRow("speed button: Active stays empty")
            << "cdsMTSpeedBut" << QVariantMap{{"NAME", "B"}, {"ACTIONID", "K1"}}
            << QVariantMap{{"ActionCapt", "Keuken"}, {"Active", Null}};
        QTest::newRow("common button: Active stays empty")
            << "cdsMTCommBut" << QVariantMap{{"NAME", "B"}, {"ACTIONID", "T1"}}
            << QVariantMap{{"ActionCapt", "Thermo"}, {"IndAd", "4"}, {"Active", Null}};
        // A player row takes Name, Group and Address from its MEMBERID.
        QTest::newRow("player of a member")
            << "cdsNuvoPlayers" << QVariantMap{{"MEMBERID", "K1"}}
            << QVariantMap{{"Name", "Keuken"}, {"Group", "2"}, {"Address", "17"}};
        // With no MEMBERID, Group and Address read "0" while Name stays null; a MEMBERID that is
        // not in the table leaves all three null.
        QTest::newRow("player without member")
            << "cdsNuvoPlayers" << QVariantMap{}
            << QVariantMap{{"Name", Null}, {"Group", "0"}, {"Address", "0"}};
        QTest::newRow("player of a missing member")
            << "cdsNuvoPlayers" << QVariantMap{{"MEMBERID", "ZZ"}}
            << QVariantMap{{"Name", Null}, {"Group", Null}, {"Address", Null}};
    }

    void handlers() {
        QFETCH(QString, table);
        QFETCH(QVariantMap, row);
        QFETCH(QVariantMap, expected);
        // Exactly one row must be in the dataset, so the calculated fields are read from that row.
        ClientDataSet& ds = openWithRow(*m, table, row);
        QCOMPARE(ds.recordCount(), 1);
        // Every listed field is compared, and a failure message gives dataset.field = actual, so
        // one run reports which field in which table went wrong.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(shown(ds, it.key()) == it.value().toString(),
                     qPrintable(QString("%1.%2 = %3").arg(table, it.key(), shown(ds, it.key()))));
    }

    // PAUZE1 has no digits after the unit, so converting the value fails on the empty string.
    void faultInPauseIsLoggedAndKeepsWhatWasSet() {
        LogCapture log;
        ClientDataSet& ds = openWithRow(*m, "cdsQXA", {{"ACTIONID", "PAUZE1"}, {"ACTIONNR", 45}});
        // Fields set before the failed conversion are kept (AActionNr "3" from ACTIONNR 45, and
        // the name); the address the conversion would have given stays null.
        QCOMPARE(shown(ds, "AActionNr"), QString("3"));
        QCOMPARE(shown(ds, "AName"), QString("Undefined Member"));
        QCOMPARE(shown(ds, "Aad"), Null);
        // The log entry names the dataset's calc handler, then the exception class and message,
        // separated by a carriage return.
        QVERIFY2(log.text().contains(
                     "DataModuleQMZ.cdsQXACalcFields\rEConvertError, '' is not a valid integer value"),
                 qPrintable(log.text()));
        // A non-digit after PAUZE is expected to fail in cdsOldLogic too and to log under that
        // dataset's handler.
        openWithRow(*m, "cdsOldLogic", {{"ACTIONID", "PAUZEx10"}});
        QVERIFY(log.text().contains("DataModuleQMZ.cdsOldLogicCalcFields\rEConvertError, "));
    }

    // The member table's own screen fields: M4 points at SCR and shows SCR's name, group 5 and
    // address 60.
    void screenOfAMember() {
        ClientDataSet& members = m->dm.cdsMembers();
        QVERIFY(members.locate("MEMBERID", "M4"));
        QCOMPARE(shown(members, "ScreenName"), QString("Scherm"));
        QCOMPARE(shown(members, "ScreenGroup"), QString("5"));
        QCOMPARE(shown(members, "ScreenAddress"), QString("60"));
        // M5 points at NOPE, which no member has, so name and address stay null.
        QVERIFY(members.locate("MEMBERID", "M5")); // a screen that does not exist: empty
        QCOMPARE(shown(members, "ScreenName"), Null);
        QCOMPARE(shown(members, "ScreenAddress"), Null);
        // K1 has no SCREENID: the name is null but ScreenAddress reads "0", so this case differs
        // from a missing screen.
        QVERIFY(members.locate("MEMBERID", "K1"));
        QCOMPARE(shown(members, "ScreenName"), Null);
        QCOMPARE(shown(members, "ScreenAddress"), QString("0"));
        // The copies of the member table have no handler of their own.
        QVERIFY(m->dm.cdsIncoming().locate("MEMBERID", "M4"));
        // The copy found M4 but shows no screen name, so the screen fields are filled only in
        // cdsMembers.
        QCOMPARE(shown(m->dm.cdsIncoming(), "ScreenName"), Null);
    }

    // Posting a change to cdsRTC sends a delta; its rows must carry none of the calculated names
    // AName or Afct.
    void calculatedValuesAreNeverSent() {
        ClientDataSet& rtc = openWithRow(*m, "cdsRTC", {{"ACTIONID", "K1"}, {"FUNCTION", 48}});
        rtc.edit();
        rtc.fieldByName("MIN").setAsInteger(3);
        rtc.post();
        for (const DeltaRow& r : m->provider.lastDelta().rows)
            for (const auto& [name, v] : r.values)
                QVERIFY2(name != "AName" && name != "Afct", qPrintable(name));
        // The provider's table holds exactly as many fields as cdsRTC's data fields, so the
        // calculated fields are also absent from the stored columns.
        QCOMPARE(m->provider.table("dspRTC").fields.size(), dataFields(*FindTable("cdsRTC")).size());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; the .moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCalcFields)
#include "tst_calcfields.moc"
