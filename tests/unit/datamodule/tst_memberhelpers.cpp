// The member at a bus address, whether a member's state can be followed, and the naming of a
// button after its action lines: every branch of the naming rules.

#include "data/module/TFindName.h"
#include "data/module/TSelectedMemberData.h"
#include "modulefixture.h"

#include <QTest>

using namespace ModuleFixture;

namespace {

// Member row builder like the one used for calculated fields, but with MEMBERTYPE as well; keys in
// more take precedence.
QVariantMap member(int key, const char* id, const char* name, int group, int address, int type,
                   const QVariantMap& more = {}) {
    QVariantMap m{{"MEMBERKEY", key}, {"MEMBERID", id},     {"NAME", name},
                  {"GROUP", group},   {"ADDRESS", address}, {"MEMBERTYPE", type}};
    m.insert(more);
    return m;
}

// An action line of the button: target, FUNCTION, and optional FLANK, DATAAD, DATANAME.
QVariantMap line(const char* target, int function, const QVariantMap& more = {}) {
    QVariantMap l{{"ACTIONID", target}, {"FUNCTION", function}};
    l.insert(more);
    return l;
}

// An action line that also carries a DATAAD value and a DATANAME, which default to "Tekst" when
// none is given.
QVariantMap pick(const char* target, int function, int aad, const char* dataName = "Tekst") {
    return line(target, function, {{"DATAAD", aad}, {"DATANAME", dataName}});
}

} // namespace

class TestMemberHelpers : public QObject {
    Q_OBJECT

    std::unique_ptr<Module> m;

private slots:
    // B and C share group 1, address 5; AU has names only for values 1 and 8; NV is a second
    // member at group 4.
    void init() {
        m = std::make_unique<Module>();
        m->open("cdsMembers",
                rows("cdsMembers",
                     {member(1, "OWNER", "Eigenaar", 0, 0, 3), member(2, "A", "Eerste", 3, 21, 1),
                      member(3, "B", "Tweede", 1, 5, 1), member(4, "C", "Derde", 1, 5, 1),
                      member(5, "K1", "Keuken", 2, 17, 3), member(6, "TH", "Thermo", 2, 18, 7),
                      member(7, "AU", "Audio", 4, 1, 16, {{"STRVAL1", "Radio"}, {"STRVAL8", "Acht"}}),
                      member(8, "NV", "Nuvo", 4, 2, 26)}));
        // cdsKQL gets two rows and its cursor moves to the second, so the tests can check that a
        // member lookup leaves it on record 2.
        ClientDataSet& kql = openWithRows(*m, "cdsKQL", {{{"ACTIONNR", 1}}, {{"ACTIONNR", 2}}});
        kql.next();
    }
    void cleanup() { m.reset(); }

    void memberAtBusAddress_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("id");
        QTest::newRow("found") << 3 << 21 << "A";
        // Of two members at one address the lookup returns B, the first one fetched; when nobody
        // matches both group and address it returns an empty id.
        QTest::newRow("two members at one address: the first fetched") << 1 << 5 << "B";
        QTest::newRow("nobody there") << 9 << 9 << "";
        QTest::newRow("address of another group") << 2 << 21 << "";
    }

    void memberAtBusAddress() {
        QFETCH(int, group);
        QFETCH(int, address);
        QFETCH(QString, id);
        ClientDataSet& members = m->dm.cdsMembers();
        // The filter hides every member outside group 4, yet A and B must still be found, and the
        // cursor left on NV must not move.
        members.setFilter("GROUP = 4"); // the lookup does not care about the table's filter
        members.setFiltered(true);
        QVERIFY(members.locate("MEMBERID", "NV"));
        QCOMPARE(TSelectedMemberData::GetMemberIDFromGroupAddress(group, address), id);
        QCOMPARE(members.fieldByName("MEMBERID").asString(), QString("NV")); // never moved
        members.setFiltered(false);
    }

    void memberLookupLeavesTheDetailsAlone() {
        QCOMPARE(m->dm.cdsKQL().recNo(), 2);
        QCOMPARE(TSelectedMemberData::GetMemberIDFromGroupAddress(2, 17), QString("K1"));
        QCOMPARE(m->dm.cdsKQL().recNo(), 2);
        QCOMPARE(m->dm.cdsMembers().fieldByName("MEMBERID").asString(), QString("OWNER"));
        m->dm.cdsMembers().close();
        // With the member table closed the lookup returns an empty QString instead of failing.
        QCOMPARE(TSelectedMemberData::GetMemberIDFromGroupAddress(2, 17), QString());
    }

    void statusPossible_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("possible");
        // Each of these types is expected not to be followed at address 1, while each type in the
        // next list is.
        for (int t : {3, 6, 7, 10, 12, 16, 21, 25, 29, 31, 33, 219, 222, 223, 230, 5, 17})
            QTest::addRow("type %d", t) << t << 1 << false;
        for (int t : {0, 1, 2, 4, 18, 20, 30, 32, 62, 228, 229, 321})
            QTest::addRow("type %d", t) << t << 1 << true;
        // For type 19 the address decides: of the four addresses tried, 221 and 228 can be
        // followed, 220 and 229 cannot.
        QTest::newRow("link at 220") << 19 << 220 << false;
        QTest::newRow("link at 221") << 19 << 221 << true;
        QTest::newRow("link at 228") << 19 << 228 << true;
        QTest::newRow("link at 229") << 19 << 229 << false;
    }

    void statusPossible() {
        QFETCH(int, type);
        QFETCH(int, address);
        QFETCH(bool, possible);
        // A standalone dataset holding only the two fields the check reads, opened from a packet
        // built on its own field list with one row.
        ClientDataSet ds("cdsIncoming");
        ds.setFieldDefs({FieldDef{"MEMBERTYPE"}, FieldDef{"ADDRESS"}});
        ds.openFromPacket(DataPacket{ds.dataPacket().fields, {{qint64(type), qint64(address)}}});
        QCOMPARE(TSelectedMemberData::StatusPossible(ds), possible);
    }

    // Each row gives the button's action lines, whether the flank is asked, and the expected name,
    // found id and REGISTER of the line left current.
    void giveAName_data() {
        QTest::addColumn<bool>("hasFlank");
        QTest::addColumn<QVariantList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("cursorAt"); // REGISTER of the line the cursor is left on
        // Turns a list of line maps into the QVariantList that the data column holds.
        const auto L = [](std::initializer_list<QVariantMap> l) {
            QVariantList out;
            for (const QVariantMap& x : l)
                out << x;
            return out;
        };
        QTest::newRow("code 0") << true << L({line("K1", 0)}) << "Keuken"
                                << "K1" << 1;
        QTest::newRow("plain code 48") << true << L({line("K1", 48)}) << "Keuken"
                                       << "K1" << 1;
        // With 16 followed by 32, flank 0 names the second line's member and flank 1 the first's;
        // when the flank is not asked, the second line wins.
        QTest::newRow("16 then 32 with flank 0")
            << true << L({line("K1", 16), line("TH", 32, {{"FLANK", 0}})}) << "Thermo"
            << "TH" << 2;
        QTest::newRow("16 then 32 with flank 1")
            << true << L({line("K1", 16), line("TH", 32, {{"FLANK", 1}})}) << "Keuken"
            << "K1" << 2;
        QTest::newRow("16 then 32, flank not asked")
            << false << L({line("K1", 16), line("TH", 32, {{"FLANK", 1}})}) << "Thermo"
            << "TH" << 2;
        QTest::newRow("16 alone: the line is read again") << true << L({line("K1", 16)}) << "Keuken"
                                                          << "K1" << 1;
        QTest::newRow("224, 208, 128 at 220 after 63")
            << true << L({pick("DATAW", 224, 63), line("K1", 208), pick("DATAW", 128, 220, "Drie")})
            << "Keuken"
            << "K1" << 2;
        QTest::newRow("224, 208, 128 at 220 after 62")
            << true << L({pick("DATAW", 224, 62), line("K1", 208), pick("DATAW", 128, 220, "Drie")})
            << "Keuken"
            << "K1" << 2;
        QTest::newRow("224, 208, 128 after another value")
            << true << L({pick("DATAW", 224, 10), line("K1", 208), pick("DATAW", 128, 220, "Drie")}) << "Drie"
            << "DATAW" << 3;
        QTest::newRow("224, 208, thermostat")
            << true << L({pick("DATAW", 224, 5), pick("K1", 208, 0, "Tweede"), line("TH", 48)})
            << "Thermo: Tweede"
            << "K1" << 2;
        QTest::newRow("224, 208, other member")
            << true << L({pick("DATAW", 224, 5), pick("TH", 208, 0, "Tweede"), line("K1", 48)})
            << "Keuken: Tweede"
            << "TH" << 2;
        QTest::newRow("224, 208, third line without target")
            << true << L({pick("DATAW", 224, 5, "Eerste"), pick("K1", 208, 0, "Tweede"), line("", 48)})
            << ": Eerste"
            << "DATAW" << 1;
        QTest::newRow("224, 208, missing member")
            << true << L({pick("DATAW", 224, 5), line("K1", 208), line("ZZ", 48)}) << ""
            << "ZZ" << 3;
        QTest::newRow("224 then 96") << true << L({pick("DATAW", 224, 5), line("K1", 96)}) << "Keuken"
                                     << "K1" << 2;
        // 224 followed by anything except 208 or 96 gives "**" and no id.
        QTest::newRow("224 then anything else") << true << L({pick("DATAW", 224, 5), line("K1", 48)}) << "**"
                                                << "" << 2;
        // With 64 and an audio member at 208, the DATAAD value picks the text: 0 is "Stop", 1 and
        // 8 use the member's STRVAL1 and STRVAL8, 2 has no STRVAL2 and falls back to the DATANAME,
        // 9 and 10 give the volume texts, and 12 gives "**".
        QTest::newRow("64 value 0") << true << L({pick("DATAW", 64, 0), line("AU", 208)}) << "Audio: Stop"
                                    << "AU" << 2;
        QTest::newRow("64 value 1 named")
            << true << L({pick("DATAW", 64, 1), line("AU", 208)}) << "Audio: Radio"
            << "AU" << 2;
        QTest::newRow("64 value 2 unnamed")
            << true << L({pick("DATAW", 64, 2), line("AU", 208)}) << "Audio: Tekst"
            << "AU" << 2;
        QTest::newRow("64 value 8") << true << L({pick("DATAW", 64, 8), line("AU", 208)}) << "Audio: Acht"
                                    << "AU" << 2;
        QTest::newRow("64 Vol +") << true << L({pick("DATAW", 64, 9), line("AU", 208)}) << "Audio: Vol +"
                                  << "AU" << 2;
        QTest::newRow("64 Vol -") << true << L({pick("DATAW", 64, 10), line("AU", 208)}) << "Audio: Vol -"
                                  << "AU" << 2;
        QTest::newRow("64 value 12") << true << L({pick("DATAW", 64, 12), line("AU", 208)}) << "Audio: **"
                                     << "AU" << 2;
        QTest::newRow("64 player Vol +")
            << true << L({pick("DATAW", 64, 9), line("NV", 208)}) << "Nuvo: Vol +"
            << "NV" << 2;
        // K1 (type 3) and a missing member both give "**" but still report their id.
        QTest::newRow("64 not an audio member") << true << L({pick("DATAW", 64, 9), line("K1", 208)}) << "**"
                                                << "K1" << 2;
        QTest::newRow("64 missing member") << true << L({pick("DATAW", 64, 9), line("ZZ", 208)}) << "**"
                                           << "ZZ" << 2;
        // When the second line's function is not 208 or it has no target, the result is "**" with
        // no id.
        QTest::newRow("64 then not 208") << true << L({pick("DATAW", 64, 9), line("AU", 48)}) << "**"
                                         << "" << 2;
        QTest::newRow("64 then no target") << true << L({pick("DATAW", 64, 9), line("", 208)}) << "**"
                                           << "" << 2;
        QTest::newRow("scan: second line") << true << L({line("K1", 80), line("TH", 32)}) << "Thermo"
                                           << "TH" << 2;
        QTest::newRow("scan: fourth line")
            << true << L({line("K1", 80), line("K1", 112), line("K1", 144), line("TH", 208)}) << "Thermo"
            << "TH" << 4;
        QTest::newRow("scan: nothing in three lines")
            << true << L({line("K1", 80), line("K1", 112), line("K1", 144), line("K1", 176), line("TH", 48)})
            << "**"
            << "" << 4;
        QTest::newRow("scan: two lines only") << true << L({line("K1", 80), line("TH", 112)}) << "**"
                                              << "" << 2;
        // With no lines, both name and id come out empty and the REGISTER check reads 0.
        QTest::newRow("no lines at all") << true << L({}) << ""
                                         << "" << 0;
    }

    void giveAName() {
        QFETCH(bool, hasFlank);
        QFETCH(QVariantList, lines);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(int, cursorAt);
        // Lines are numbered 1, 2, 3… in REGISTER, so cursorAt can tell which line the helper left
        // current.
        QList<QVariantMap> rowsOfButton;
        for (int i = 0; i < lines.size(); ++i) {
            QVariantMap r = lines.at(i).toMap();
            r.insert("REGISTER", i + 1);
            rowsOfButton << r;
        }
        ClientDataSet& act = openWithRows(*m, "cdsMTAct", rowsOfButton);
        QCOMPARE(act.recordCount(), int(lines.size()));
        // GiveAName works on the dataset in SelDataSet, and both outputs start as "stale" so the
        // test proves each one was written.
        m->dm.SelDataSet = &act;
        TFindName::FoundActionID = "stale";
        QString result = "stale";
        TFindName::GiveAName(hasFlank, result);
        QCOMPARE(result, name);
        QCOMPARE(TFindName::FoundActionID, id);
        QCOMPARE(act.fieldByName("REGISTER").asInteger(), cursorAt);
        // Naming looks up members but must leave the member cursor on OWNER.
        QCOMPARE(m->dm.cdsMembers().fieldByName("MEMBERID").asString(), QString("OWNER"));
    }

    // With no action table selected the result is "**" and the found id is cleared.
    void giveANameWithoutActionTable() {
        m->dm.SelDataSet = nullptr;
        QString result;
        TFindName::GiveAName(true, result);
        QCOMPARE(result, QString("**"));
        QVERIFY(TFindName::FoundActionID.isEmpty());
    }
};

// Runs the tests under a QCoreApplication; the .moc include is needed because TestMemberHelpers
// declares Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(TestMemberHelpers)
#include "tst_memberhelpers.moc"
