// The change log and its apply through a provider: what is sent, what comes back, refused rows.

#include "core/errors.h"
#include "data/engine/memoryprovider.h"
#include "fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Fixture;

namespace {

// The client's fields: RTCID is marked required (the fourth member, as the required-field test in
// the editing tests shows), and AName is a calculated field that the server table lacks and that
// no delta carries.
std::vector<FieldDef> rtcFields() {
    return {FieldDef{"RTCID", FieldType::Integer, 0, true, FieldKind::Data}, S("MEMBERID"), F("MIN"),
            FieldDef{"AName", FieldType::String, 40, false, FieldKind::Calculated}};
}

// The rows the server table starts with, without the calculated field. MIN is 10, 20 and 30 for
// keys 1, 2 and 3.
DataPacket rtcRows() {
    return packet({FieldDef{"RTCID", FieldType::Integer, 0, true, FieldKind::Data}, S("MEMBERID"), F("MIN")},
                  {{1, "R", 10}, {2, "R", 20}, {3, "R", 30}});
}

// A client dataset opened through a MemoryProvider table named "dspRTC". The provider table, the
// field defs, the key field, the provider name and the provider itself are all set before open(),
// which loads those three rows into ds.
class RtcTable {
public:
    RtcTable()
        : ds("cdsRTC") {
        provider.setTable("dspRTC", rtcRows(), "RTCID");
        ds.setFieldDefs(rtcFields());
        ds.setKeyField("RTCID");
        ds.setProviderName("dspRTC");
        ds.setProvider(&provider);
        // Counts the apply events. The tests expect 1 after an apply that reached the provider,
        // even one with refusals, and 0 when nothing was sent or the provider could not be
        // reached.
        ds.events().afterApplyUpdates = [this](ClientDataSet&) { ++applied; };
        ds.open();
    }
    // A failing QVERIFY here returns only from this helper. The failure is still recorded for the
    // running test.
    void setMin(int key, int min) {
        QVERIFY(ds.locate("RTCID", key));
        ds.edit();
        ds.fieldByName("MIN").setAsInteger(min);
        ds.post();
    }
    // Reads the provider's own rows rather than the client's. col indexes the server field order
    // (0 RTCID, 1 MEMBERID, 2 MIN), and a null value gives an empty item, as in "21,30,".
    QString serverColumn(int col) const {
        QStringList out;
        for (const auto& r : provider.table("dspRTC").rows)
            out << Values::toText(r[size_t(col)]);
        return out.join(',');
    }

    MemoryProvider provider;
    ClientDataSet ds;
    int applied = 0;
};

} // namespace

class TestApply : public QObject {
    Q_OBJECT

private slots:
    // Four changes are logged: the modify of row 2, the key change of row 3, the delete of row 1
    // and the insert of -1. Setting MIN 10 to 10 logs nothing, and the row -2 is inserted and then
    // deleted, so it also logs nothing. The delta keeps the order in which the changes were made.
    // A modify sends only its changed fields. Delete and modify rows name the row by its key as
    // fetched. An insert sends every stored field, nulls included, but never AName. applyUpdates
    // returns the number of refused rows, here 0.
    void deltaHoldsWhatChanged() {
        RtcTable f;
        f.setMin(2, 21);
        QVERIFY(f.ds.locate("RTCID", 3));
        f.ds.edit(); // the key itself changes: the server still finds the row by its old key
        f.ds.fieldByName("RTCID").setAsInteger(33);
        f.ds.post();
        f.setMin(1, 10); // same value: no change at all
        QVERIFY(f.ds.locate("RTCID", 1));
        f.ds.deleteRecord();
        f.ds.append();
        f.ds.fieldByName("RTCID").setAsInteger(-1);
        f.ds.post();
        f.ds.append(); // inserted and deleted again: nothing to send
        f.ds.fieldByName("RTCID").setAsInteger(-2);
        f.ds.post();
        f.ds.deleteRecord();
        QCOMPARE(f.ds.changeCount(), 4);

        QCOMPARE(f.ds.applyUpdates(0), 0);
        const QJsonObject req = DeltaJson::request(f.provider.lastDelta(), f.provider.lastMaxErrors());
        const QByteArray json = QJsonDocument(req).toJson(QJsonDocument::Compact);
        QCOMPARE(json,
                 QByteArray(
                     R"({"delta":[)"
                     R"({"key":{"RTCID":2},"op":"modify","values":{"MIN":21}},)"
                     R"({"key":{"RTCID":3},"op":"modify","values":{"RTCID":33}},)"
                     R"({"key":{"RTCID":1},"op":"delete"},)"
                     R"({"op":"insert","values":{"MEMBERID":null,"MIN":null,"RTCID":-1}}],"maxErrors":0})"));
        QCOMPARE(f.ds.changeCount(), 0);
        QCOMPARE(f.applied, 1);
        // Row 1 is gone on the server, and row 3 now carries 33. The inserted row's key -1 arrived
        // there as 34, and its MIN is null, which gives the empty last item.
        QCOMPARE(f.serverColumn(0), QString("2,33,34")); // the temporary key became a real one
        QCOMPARE(f.serverColumn(2), QString("21,30,"));
    }

    // With maxErrors 0 the first refusal ends the apply. Rows go out in change order 1, 2, 3, so
    // the refused row 2 is delta index 1. A Skip leaves that row in the log, and row 3 is never
    // sent, so both rows wait for the next applyUpdates.
    void firstRefusedRowStopsTheApply() {
        RtcTable f;
        QStringList reconciled;
        f.ds.events().onReconcileError = [&](ClientDataSet& d, const ReconcileError& e) {
            reconciled << QString("%1 %2 %3").arg(d.name()).arg(e.index).arg(e.message);
            return ReconcileAction::Skip;
        };
        f.provider.setRefusal([](const QString&, const DeltaRow& r) {
            // A non-empty message refuses the row and an empty string accepts it. The check reads
            // the first key pair of the delta row, which here is RTCID.
            return r.key.front().second == Value{qint64(2)} ? QString("Veld MIN te groot") : QString();
        });
        f.setMin(1, 11);
        f.setMin(2, 22);
        f.setMin(3, 33);
        QCOMPARE(f.ds.applyUpdates(0), 1);
        QCOMPARE(reconciled, QStringList{"cdsRTC 1 Veld MIN te groot"});
        QCOMPARE(f.serverColumn(2), QString("11,20,30")); // the row after the refused one was not tried
        QCOMPARE(f.ds.changeCount(), 2);                  // refused and untried rows wait
        QCOMPARE(f.applied, 1);                           // a refusal still counts as an apply

        f.provider.setRefusal(nullptr);
        QCOMPARE(f.ds.applyUpdates(0), 0);
        QCOMPARE(f.serverColumn(2), QString("11,22,33"));
        QCOMPARE(f.ds.changeCount(), 0);
    }

    // Every row is refused. Index 0 (the modify of row 1) gets Cancel and index 1 (the delete of
    // row 2) gets Merge. Both actions remove the change from the log, which is why changeCount
    // ends at 0.
    void reconcileActions() {
        RtcTable f;
        f.provider.setRefusal([](const QString&, const DeltaRow&) { return QString("nee"); });
        f.ds.events().onReconcileError = [](ClientDataSet&, const ReconcileError& e) {
            return e.index == 0 ? ReconcileAction::Cancel : ReconcileAction::Merge;
        };
        f.setMin(1, 11);
        QVERIFY(f.ds.locate("RTCID", 2));
        f.ds.deleteRecord();
        // -1 sets no error limit, so both rows are tried and the return value counts both
        // refusals.
        QCOMPARE(f.ds.applyUpdates(-1), 2); // no limit: both tried, both refused
        QCOMPARE(f.ds.changeCount(), 0);
        QVERIFY(f.ds.locate("RTCID", 1));
        QCOMPARE(f.ds.fieldByName("MIN").asInteger(), 10); // cancelled: the old value is back
        QVERIFY(!f.ds.locate("RTCID", 2));                 // merged: the delete stands locally
    }

    // A provider that cannot be reached makes applyUpdates throw EServerError. The change log
    // stays as it was and afterApplyUpdates does not run, so a later apply can still send the same
    // change.
    void unreachableProviderChangesNothing() {
        RtcTable f;
        f.setMin(1, 11);
        f.provider.setReachable(false);
        QVERIFY_THROWS_EXCEPTION(EServerError, f.ds.applyUpdates(0));
        QCOMPARE(f.ds.changeCount(), 1);
        QCOMPARE(f.applied, 0);
        f.provider.setReachable(true);
        QCOMPARE(f.ds.applyUpdates(0), 0);
        QCOMPARE(f.serverColumn(2), QString("11,20,30"));
    }

    // With an empty log, applyUpdates neither calls the provider nor fires the event.
    void nothingToApply() {
        RtcTable f;
        QCOMPARE(f.ds.applyUpdates(0), 0);
        QCOMPARE(f.provider.applyCount(), 0);
        QCOMPARE(f.applied, 0);
        ClientDataSet local("cdsLocal");
        local.setFieldDefs({F("ID")});
        local.createDataSet();
        local.append();
        local.fieldByName("ID").setAsInteger(1);
        local.post();
        // This dataset has no provider. With a pending change, applyUpdates throws EDatabaseError
        // instead of returning.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, local.applyUpdates(0));
        // Once logging is off, the second append is not logged, so the count stays at the first
        // insert. mergeChangeLog then drops the log and keeps the rows.
        local.setLogChanges(false);
        local.append();
        local.post();
        QCOMPARE(local.changeCount(), 1);
        local.mergeChangeLog();
        QCOMPARE(local.changeCount(), 0);
    }

    // The provider table has an empty key field. The delta row is then keyed by every field, and
    // here VERSIE is the only one, so its key has exactly one entry.
    void tableWithoutKeyIsFoundByAllFields() {
        MemoryProvider provider;
        provider.setTable("dspVersie", packet({F("VERSIE")}, {{7}}), "");
        ClientDataSet ds("cdsVersie");
        ds.setFieldDefs({F("VERSIE")});
        ds.setProviderName("dspVersie");
        ds.setProvider(&provider);
        ds.open();
        ds.edit();
        ds.fieldByName("VERSIE").setAsInteger(8);
        ds.post();
        (void)ds.applyUpdates(0);
        QCOMPARE(provider.lastDelta().rows.front().key.size(), size_t(1));
        QCOMPARE(provider.lastDelta().rows.front().key.front().first, QString("VERSIE"));
    }

    // cancelUpdates undoes the modify, the delete and the insert. The deleted row 2 comes back
    // after row 3 instead of in its fetched place, so the cursor order becomes 1,3,2.
    void cancelUpdatesRestoresTheFetchedRows() {
        RtcTable f;
        f.setMin(1, 11);
        QVERIFY(f.ds.locate("RTCID", 2));
        f.ds.deleteRecord();
        f.ds.append();
        f.ds.fieldByName("RTCID").setAsInteger(-5);
        f.ds.post();
        f.ds.cancelUpdates();
        QCOMPARE(f.ds.changeCount(), 0);
        QCOMPARE(column(f.ds, "RTCID"), QString("1,3,2"));
        QCOMPARE(column(f.ds, "MIN"), QString("10,30,20"));
    }

    // readRequest writes the maxErrors found in the request over the caller's 5. It throws on an
    // unknown op such as "upsert", and it accepts nullptr when the caller does not want maxErrors.
    void requestAndResultReadBack() {
        RtcTable f;
        f.setMin(1, 11);
        (void)f.ds.applyUpdates(0);
        int maxErrors = 5;
        const Delta d = DeltaJson::readRequest(DeltaJson::request(f.provider.lastDelta(), 0),
                                               f.provider.table("dspRTC").fields, &maxErrors);
        QCOMPARE(maxErrors, 0);
        QCOMPARE(d.rows.size(), size_t(1));
        QCOMPARE(d.rows[0].op, DeltaRow::Op::Modify);
        QVERIFY(d.rows[0].values.front().second == Value{qint64(11)});
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            DeltaJson::readRequest(QJsonObject{{"delta", QJsonArray{QJsonObject{{"op", "upsert"}}}}},
                                   f.provider.table("dspRTC").fields, nullptr));
        // A result round trip keeps the applied count and each error's index and message. An
        // object holding "error" is read as a failed apply and throws.
        const ApplyResult r = DeltaJson::readResult(DeltaJson::result(ApplyResult{3, {{1, "x"}}}));
        QCOMPARE(r.applied, 3);
        QCOMPARE(r.errors.front().message, QString("x"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeltaJson::readResult(QJsonObject{{"error", "boom"}}));
    }
};

QTEST_GUILESS_MAIN(TestApply)
#include "tst_apply.moc"
