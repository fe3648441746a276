// The main data module: its datasets match the declaration, links and copies are in place, and
// the bound events give keys, write through and count the writes.

#include "core/errors.h"
#include "modulefixture.h"

#include "data/persistence/TOpenDataSets.h"

#include <QTest>

using namespace ModuleFixture;

class TestDataModule : public QObject {
    Q_OBJECT

private slots:
    // A new module registers itself as the instance, starts UpdateNr at -1, has no selected
    // dataset, and leaves NextTempKey at -1 until a key is handed out.
    void stateAtCreation() {
        Module m;
        QCOMPARE(TDataModuleQMZ::instance(), &m.dm);
        QCOMPARE(m.dm.UpdateNr, -1);
        QVERIFY(!m.dm.ADataSetIsUpdated);
        QVERIFY(!m.dm.SelDataSet);
        QCOMPARE(NextTempKey(), -1);
        for (ClientDataSet* ds : m.dm.dataSets())
            QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
        // One dataset per schema table plus one per cursor copy; any other count means a table was
        // made twice or left out.
        QCOMPARE(int(m.dm.dataSets().size()), int(Schema().size() + CursorCopies().size()));
        // Lookup by dataset name ignores case ("CDSMTACT"), and an unknown name gives a null
        // pointer rather than throwing.
        QCOMPARE(&m.dm.cdsMTAct(), m.dm.dataSet("CDSMTACT"));
        QVERIFY(!m.dm.dataSet("cdsNope"));
    }

    // Each TableDef in the schema is checked against its built dataset: provider, key, fields in
    // order, index, filter case rule, master and the events that are bound.
    void everyDatasetIsItsDeclaration() {
        Module m;
        for (const TableDef& t : Schema()) {
            ClientDataSet* ds = m.dm.dataSet(t.dataset);
            QVERIFY2(ds, qPrintable(t.dataset));
            QCOMPARE(ds->name(), t.dataset);
            QCOMPARE(ds->providerName(), t.provider);
            QCOMPARE(ds->keyField(), t.keyField);
            QCOMPARE(ds->fieldCount(), int(t.fields.size()));
            for (int i = 0; i < ds->fieldCount(); ++i) {
                const FieldDef& f = ds->fieldDef(i);
                const FieldDef& d = t.fields[size_t(i)];
                QVERIFY2(f.name == d.name && f.type == d.type && f.size == d.size && f.kind == d.kind &&
                             f.required == d.required,
                         qPrintable(t.dataset + "." + d.name));
            }
            QCOMPARE(ds->indexName(), t.activeIndex);
            QCOMPARE(int(ds->indexDefs().size()), int(t.indexes.size()));
            QCOMPARE(ds->filterCaseInsensitive(), t.filterIgnoresCase);
            // A table with no master in the schema must have a null master, and any other table
            // must point at the dataset that is named.
            QCOMPARE(ds->master(), t.master.isEmpty() ? nullptr : m.dm.dataSet(t.master));
            const DataSetEvents& ev = ds->events();
            QCOMPARE(bool(ev.afterInsert), t.events.afterInsert);
            // After-post and after-delete are bound together or not at all; both follow the same
            // schema flag.
            QCOMPARE(bool(ev.afterPost), t.events.afterPostOrDelete);
            QCOMPARE(bool(ev.afterDelete), t.events.afterPostOrDelete);
            QCOMPARE(bool(ev.onReconcileError), t.events.reconcileError);
            QCOMPARE(bool(ev.afterApplyUpdates), t.events.afterApplyUpdates);
            QCOMPARE(bool(ev.onCalcFields), !t.calcHandler.isEmpty());
        }
    }

    // cdsMembers must have 75 data fields and 3 calculated ones, with MEMBERKEY first and
    // required.
    void memberTableShape() {
        Module m;
        ClientDataSet& members = m.dm.cdsMembers();
        int data = 0, calc = 0;
        for (int i = 0; i < members.fieldCount(); ++i)
            (members.fieldDef(i).kind == FieldKind::Data ? data : calc)++;
        QCOMPARE(data, 75);
        QCOMPARE(calc, 3);
        QCOMPARE(members.fieldDef(0).name, QString("MEMBERKEY"));
        QVERIFY(members.fieldDef(0).required);
        QCOMPARE(members.indexName(), QString("cdsMembersIndexGA"));
        // Names are matched regardless of case, as the handlers spell them.
        QCOMPARE(m.dm.cdsMTAct().fieldByName("Afct").name(), QString("AFct"));
        QCOMPARE(m.dm.cdsVQZ().fieldByName("Agr").name(), QString("AGr"));
        QCOMPARE(m.dm.cdsVQZ().fieldByName("Agr").kind(), FieldKind::InternalCalc);
    }

    // Before the member table opens, the copies have no fields; opening it gives each copy the
    // member fields and an open cursor.
    void cursorCopiesAreMadeFromTheMemberTable() {
        Module m;
        QCOMPARE(m.dm.cdsGetMemberData().fieldCount(), 0); // no fields of their own
        m.open("cdsMembers", rows("cdsMembers", {{{"MEMBERKEY", 1}, {"MEMBERID", "A"}, {"GROUP", 2}},
                                                 {{"MEMBERKEY", 2}, {"MEMBERID", "B"}, {"GROUP", 1}}}));
        for (ClientDataSet* copy :
             {&m.dm.cdsInsertData(), &m.dm.cdsGetMemberData(), &m.dm.cdsMTLookup1(), &m.dm.cdsIncoming()}) {
            QVERIFY(copy->isActive());
            QCOMPARE(copy->fieldCount(), m.dm.cdsMembers().fieldCount());
            // A copy stands on A, the first row in fetch order, while cdsMembers itself stands on
            // B under its active index.
            QCOMPARE(copy->fieldByName("MEMBERID").asString(), QString("A")); // default order, not GA
        }
        QCOMPARE(m.dm.cdsMembers().fieldByName("MEMBERID").asString(), QString("B"));
        // Asking for copies of a table that does not exist throws EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.dm.MakeCursorCopies("cdsNope"));
    }

    // A member table that cannot be fetched leaves MembersOpen as an error after the open's own
    // log entry, so that the caller's load fails instead of going on as if loaded.
    void aFailedMemberOpenFailsTheCaller() {
        // The first open succeeds; the provider is then made unreachable so that MembersOpen fails
        // on its fetch.
        LogCapture log;
        Module m;
        m.open("cdsMembers", rows("cdsMembers", {{{"MEMBERKEY", 1}, {"MEMBERID", "A"}}}));
        m.provider.setReachable(false);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TOpenDataSets::MembersOpen());
        // After the failure the member table is closed, not left open with stale rows.
        QVERIFY(!m.dm.cdsMembers().isActive());
        QVERIFY2(log.text().contains("TOpenDataSets, opening \rEServerError, "), qPrintable(log.text()));
        // Once the provider is reachable again, the same call opens the member table and its
        // copies.
        m.provider.setReachable(true);
        TOpenDataSets::MembersOpen();
        QVERIFY(m.dm.cdsMembers().isActive());
        QVERIFY(m.dm.cdsIncoming().isActive());
    }

    // A single counter hands out negative temporary keys across tables: cdsRTC gets -1,
    // cdsNuvoPlayers gets -2, and cancelling an insert does not give the key back.
    void tempKeysRunAcrossTables() {
        Module m;
        ClientDataSet& rtc = m.open("cdsRTC", rows("cdsRTC", {}));
        ClientDataSet& players = m.open("cdsNuvoPlayers", rows("cdsNuvoPlayers", {}));
        rtc.append();
        QCOMPARE(rtc.fieldByName("RTCID").asInteger(), -1);
        rtc.cancel();
        players.append();
        QCOMPARE(players.fieldByName("NUVOPLAYERSID").asInteger(), -2);
        players.cancel();
        QCOMPARE(NextTempKey(), -3);
        // Tables whose rows the panel does not create get no key from it.
        ClientDataSet& nav = m.open("cdsMTNav", rows("cdsMTNav", {}));
        nav.append();
        QVERIFY(nav.fieldByName("MTNAVID").isNull());
        nav.cancel();
        QCOMPARE(NextTempKey(), -3);
    }

    // A post is applied to the provider straight away with zero allowed errors: the change count
    // drops to 0, the server row holds 30, and UpdateNr goes from 41 to 42 and is logged.
    void postWritesThroughAndCountsTheWrite() {
        LogCapture log;
        Module m;
        m.dm.UpdateNr = 41;
        m.open("cdsMembers",
               rows("cdsMembers", {{{"MEMBERKEY", 1}, {"MEMBERID", "R"}}})); // the master of cdsRTC
        ClientDataSet& rtc =
            m.open("cdsRTC", rows("cdsRTC", {{{"RTCID", 7}, {"MEMBERID", "R"}, {"MIN", 5}}}));
        rtc.edit();
        rtc.fieldByName("MIN").setAsInteger(30);
        rtc.post();
        QCOMPARE(rtc.changeCount(), 0);
        QCOMPARE(m.provider.applyCount(), 1);
        QCOMPARE(m.provider.lastMaxErrors(), 0);
        QCOMPARE(Values::toInteger(m.server("dspRTC", 0, "MIN")), 30);
        QCOMPARE(m.dm.UpdateNr, 42);
        QVERIFY(m.dm.ADataSetIsUpdated);
        QVERIFY2(log.text().contains("Update lokaal: 42"), qPrintable(log.text()));

        QCOMPARE(rtc.recordCount(), 1);
        // A delete is applied at once too and raises UpdateNr again, from 42 to 43.
        rtc.deleteRecord(); // a delete is written at once too
        QCOMPARE(m.provider.table("dspRTC").rows.size(), size_t(0));
        QCOMPARE(m.dm.UpdateNr, 43);
    }

    void failedWriteStaysInTheLog() {
        LogCapture log;
        Module m;
        m.open("cdsMembers", rows("cdsMembers", {{{"MEMBERKEY", 1}, {"MEMBERID", "R"}}}));
        ClientDataSet& rtc =
            m.open("cdsRTC", rows("cdsRTC", {{{"RTCID", 7}, {"MEMBERID", "R"}, {"MIN", 5}}}));
        QCOMPARE(rtc.recordCount(), 1);
        // With the provider unreachable the post still succeeds locally; the change stays pending
        // (changeCount 1), UpdateNr is not raised, and the error is logged under the after-post
        // handler.
        m.provider.setReachable(false);
        rtc.edit();
        rtc.fieldByName("MIN").setAsInteger(30);
        rtc.post(); // the post itself succeeds
        QCOMPARE(rtc.changeCount(), 1);
        QCOMPARE(m.dm.UpdateNr, -1);
        QVERIFY2(log.text().contains("DataModuleQMZ.cdsAfterPostorDelete\rEServerError, "),
                 qPrintable(log.text()));
        m.provider.setReachable(true);
        // The next post, made once the server is reachable, applies both the waiting change and
        // the new one, so the server ends at 31 and nothing stays pending.
        rtc.edit();
        rtc.fieldByName("MIN").setAsInteger(31);
        rtc.post(); // the next write takes the waiting change along
        QCOMPARE(rtc.changeCount(), 0);
        QCOMPARE(Values::toInteger(m.server("dspRTC", 0, "MIN")), 31);
    }

    void refusedRowIsShownAndUndone() {
        Module m;
        QStringList shown;
        // ShowMessage is replaced so that the refusal text can be collected instead of being
        // displayed.
        m.dm.ShowMessage = [&](const QString& text) { shown << text; };
        ClientDataSet& players =
            m.open("cdsNuvoPlayers", rows("cdsNuvoPlayers", {{{"NUVOPLAYERSID", 1}, {"IP", "127.0.0.31"}}}));
        // The provider refuses every delta row with this text; the module must show it and roll
        // the row back to its old IP.
        m.provider.setRefusal([](const QString&, const DeltaRow&) { return QString("Dubbel IP-adres"); });
        players.edit();
        players.fieldByName("IP").setAsString("127.0.0.39");
        players.post();
        QCOMPARE(shown, QStringList{"Dubbel IP-adres"});
        QCOMPARE(players.changeCount(), 0);
        QCOMPARE(players.fieldByName("IP").asString(), QString("127.0.0.31"));
        // UpdateNr goes from -1 to 0 even though the row was refused, because the apply call
        // itself ran.
        QCOMPARE(m.dm.UpdateNr, 0); // the apply itself did happen
    }

    // Every schema table that has a provider must open from a packet of two rows, one setting only
    // its first field to 1 and one empty.
    void everyProviderTableOpensFromItsPacket() {
        Module m;
        for (const TableDef& t : Schema()) {
            if (t.provider.isEmpty())
                continue;
            ClientDataSet& ds = m.open(t.dataset, rows(t.dataset, {{{t.fields.front().name, 1}}, {}}));
            QVERIFY2(ds.isActive(), qPrintable(t.dataset));
            // Tables with a master show only the rows that match their master, so the row count is
            // checked only for tables without one.
            if (t.master.isEmpty())
                QCOMPARE(ds.recordCount(), 2);
        }
        // cdsMemberState has no provider, and opening it with no file set throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.dm.cdsMemberState().open()); // no file set
    }

    void providerBindingReachesEveryProviderTable() {
        Module m;
        // With no provider bound, opening a provider table throws EDatabaseError.
        m.dm.BindProvider(nullptr);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.dm.cdsKQL().open());
        m.dm.BindProvider(&m.provider);
        // Binding again gives the provider to each dataset that names one, and leaves null on
        // those that name none.
        for (ClientDataSet* ds : m.dm.dataSets())
            QCOMPARE(ds->provider(), ds->providerName().isEmpty() ? nullptr : &m.provider);
    }
};

// Runs the tests under a QCoreApplication; the .moc include is needed because TestDataModule
// declares Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
