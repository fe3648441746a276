// Master/detail links that follow the master's cursor, and cursor copies that share rows but
// never move the cursor they were copied from.

#include "core/errors.h"
#include "data/schema/schema.h"
#include "fixtures.h"

#include <QTest>
#include <memory>

using namespace Fixture;

namespace {

// A packet with the data fields of `table`, filling only the named values of each row.
DataPacket tablePacket(const QString& table, const QStringList& names, const QList<QVariantList>& rows) {
    const TableDef* t = FindTable(table);
    std::vector<FieldDef> fields;
    for (const FieldDef& f : t->fields)
        if (f.kind == FieldKind::Data)
            fields.push_back(f);
    QList<QVariantList> full;
    for (const QVariantList& r : rows) {
        QVariantList values;
        for (const FieldDef& f : fields) {
            const qsizetype i = names.indexOf(f.name);
            values << (i >= 0 ? r.at(i) : QVariant());
        }
        full << values;
    }
    return packet(fields, full);
}

std::unique_ptr<ClientDataSet> make(const QString& table) {
    auto ds = std::make_unique<ClientDataSet>();
    ds->define(*FindTable(table));
    return ds;
}

void link(ClientDataSet& detail, ClientDataSet& master) {
    const TableDef* t = FindTable(detail.name());
    detail.setMasterSource(&master, t->masterFields, t->detailFields);
}

} // namespace

class TestLinks : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientDataSet> m_export, m_nav, m_but, m_act;

private slots:
    void init() {
        m_export = make("cdsMTExport");
        m_nav = make("cdsMTNav");
        m_but = make("cdsMTBut");
        m_act = make("cdsMTAct");
        link(*m_nav, *m_export);
        link(*m_but, *m_nav);
        link(*m_act, *m_but);
        m_export->openFromPacket(
            tablePacket("cdsMTExport", {"MTEXPORTID", "NAAM"}, {{1, "Morvik"}, {2, "Ander"}}));
        m_nav->openFromPacket(
            tablePacket("cdsMTNav", {"MTNAVID", "MTEXPORTID", "NAME", "SCREEN", "INDEXER"},
                        {{1, 1, "N1", "S1", 0}, {2, 1, "N2", "S2", 1}, {3, 2, "N3", "S1", 0}}));
        // Button B2 belongs to screen S1 of the other export: the screen text alone chooses.
        m_but->openFromPacket(
            tablePacket("cdsMTBut", {"MTBUTID", "MTEXPORTID", "NAME", "SCREEN", "INDEXER"},
                        {{1, 1, "B1", "S1", 1}, {2, 2, "B2", "S1", 0}, {3, 1, "B3", "S2", 0}}));
        m_act->openFromPacket(
            tablePacket("cdsMTAct", {"MTACTID", "BUTTON", "REGISTER"},
                        {{1, "B1", 3}, {2, "B3", 1}, {3, "B1", 1}, {4, "B1", 2}, {5, "B2", 1}}));
    }

    void cleanup() {
        m_act.reset();
        m_but.reset();
        m_nav.reset();
        m_export.reset();
    }

    void touchChainFollowsEveryMaster() {
        QVERIFY(m_export->locate("NAAM", "Morvik")); // ordered by NAAM: not the first row
        QCOMPARE(column(*m_nav, "NAME"), QString("N1,N2"));
        m_nav->first();                                     // screen S1
        QCOMPARE(column(*m_but, "NAME"), QString("B2,B1")); // by SCREEN alone, in INDEXER order
        QVERIFY(m_but->locate("NAME", "B1"));
        QCOMPARE(column(*m_act, "MTACTID"), QString("3,4,1")); // REGISTER order
        QCOMPARE(m_act->recordCount(), 3);
        m_nav->next(); // screen S2: its buttons, and the actions of its first button
        QCOMPARE(m_but->fieldByName("NAME").asString(), QString("B3"));
        QCOMPARE(m_act->recordCount(), 1);
        QCOMPARE(m_act->fieldByName("MTACTID").asInteger(), 2);
        m_export->first(); // "Ander": the other export has only screen S1
        QCOMPARE(column(*m_nav, "NAME"), QString("N3"));
        m_nav->first();
        QCOMPARE(m_but->recordCount(), 2);
    }

    void detailGoesToItsFirstRowWhenTheMasterMoves() {
        m_nav->first();
        QVERIFY(m_but->locate("NAME", "B1"));
        m_act->last();
        QVERIFY(m_but->locate("NAME", "B1")); // the same button again: the actions start over
        QCOMPARE(m_act->recNo(), 1);
        QCOMPARE(m_act->fieldByName("REGISTER").asInteger(), 1);
    }

    void detailOfClosedOrEmptyMasterShowsNoRows() {
        m_but->close();
        QCOMPARE(m_act->recordCount(), 0);
        QVERIFY(m_act->fieldByName("BUTTON").isNull());
        QVERIFY(m_act->eof() && m_act->bof());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_but->open()); // no provider yet
        QCOMPARE(m_act->recordCount(), 0);
    }

    void detailOpenedBeforeItsMaster() {
        auto but = make("cdsMTBut");
        auto act = make("cdsMTAct");
        link(*act, *but);
        act->openFromPacket(
            tablePacket("cdsMTAct", {"MTACTID", "BUTTON", "REGISTER"}, {{1, "B1", 1}, {2, "B1", 2}}));
        QCOMPARE(act->recordCount(), 0);
        but->openFromPacket(tablePacket("cdsMTBut", {"MTBUTID", "NAME"}, {{1, "B1"}, {2, "B9"}}));
        QCOMPARE(act->recordCount(), 2);
        but->setFilter("NAME = 'nothing'");
        but->setFiltered(true); // the master shows no row now
        QCOMPARE(act->recordCount(), 0);
        but->setFiltered(false);
        but->next();
        QCOMPARE(act->recordCount(), 0);
        but->prior();
        QCOMPARE(act->recordCount(), 2);
        but.reset(); // a master that goes away leaves the detail unlinked, not dangling
        QCOMPARE(act->recordCount(), 2);
    }

    void newDetailRowBelongsToTheMasterRow() {
        m_nav->first();
        QVERIFY(m_but->locate("NAME", "B1"));
        m_act->append();
        m_act->fieldByName("MTACTID").setAsInteger(9);
        m_act->fieldByName("REGISTER").setAsInteger(9);
        QCOMPARE(m_act->fieldByName("BUTTON").asString(), QString("B1"));
        m_act->post();
        QCOMPARE(column(*m_act, "MTACTID"), QString("3,4,1,9"));
    }

    void copiesShareRowsButNotTheCursor() {
        auto members = make("cdsMembers");
        auto kql = make("cdsKQL");
        link(*kql, *members);
        members->openFromPacket(
            tablePacket("cdsMembers", {"MEMBERKEY", "MEMBERID", "GROUP", "ADDRESS", "NAME"},
                        {{1, "T1", 3, 9, "kql"}, {2, "T2", 1, 4, "b"}, {3, "T3", 1, 2, "c"}}));
        kql->openFromPacket(tablePacket("cdsKQL", {"KQLID", "MEMBERID", "ACTIONNR"},
                                        {{1, "T1", 2}, {2, "T1", 1}, {3, "T2", 1}}));
        members->setFilter("GROUP = 1");
        members->setFiltered(true);
        QVERIFY(members->locate("MEMBERID", "T2"));
        QCOMPARE(kql->recordCount(), 1);

        ClientDataSet lookup("cdsGetMemberData");
        lookup.cloneCursor(*members, true);
        QCOMPARE(lookup.recordCount(), 3);                         // reset: no filter, no range
        QCOMPARE(column(lookup, "MEMBERID"), QString("T1,T2,T3")); // default (fetch) order
        QVERIFY(lookup.locate("MEMBERID", "T1"));
        QCOMPARE(members->fieldByName("MEMBERID").asString(), QString("T2")); // untouched
        QCOMPARE(kql->recordCount(), 1);
        QCOMPARE(kql->fieldByName("KQLID").asInteger(), 3);

        lookup.edit(); // rows are shared: an edit through the copy shows in the table
        lookup.fieldByName("NAME").setAsString("renamed");
        lookup.post();
        members->setFiltered(false);
        QVERIFY(members->locate("MEMBERID", "T1"));
        QCOMPARE(members->fieldByName("NAME").asString(), QString("renamed"));
        QCOMPARE(members->changeCount(), 1);

        members->setFiltered(true);
        ClientDataSet same("copy");
        same.cloneCursor(*members, false); // not reset: the source's filter and order
        QCOMPARE(column(same, "MEMBERID"), QString("T3,T2"));

        members->close(); // a copy keeps the rows it was made on until it is made again
        QCOMPARE(lookup.recordCount(), 3);
        ClientDataSet late("late");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, late.cloneCursor(*members, true));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, late.cloneCursor(late, true));
    }

    void linkLoopsAreRefused() {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 m_export->setMasterSource(m_act.get(), {"BUTTON"}, {"NAAM"}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 m_act->setMasterSource(m_but.get(), {"NAME", "SCREEN"}, {"BUTTON"}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_act->setMasterSource(m_but.get(), {"NAAM"}, {"BUTTON"}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_act->setMasterSource(m_but.get(), {"NAME"}, {"KNOP"}));
        QCOMPARE(m_act->master(), m_but.get()); // a refused link leaves the old one
        QVERIFY(m_export->locate("NAAM", "Morvik"));
        QVERIFY(m_but->locate("NAME", "B1"));
        QCOMPARE(m_act->recordCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
