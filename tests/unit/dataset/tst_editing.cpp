// Editing rows, the events around it, calculated fields and bookmarks of one dataset.

#include "core/errors.h"
#include "fixtures.h"

#include <QTest>

using namespace Fixture;

class TestEditing : public QObject {
    Q_OBJECT

private slots:
    // setAsString outside edit or insert throws. A text longer than the field's size of 100 is cut
    // to 100, and cancel brings back the stored value.
    void editing() {
        ClientDataSet ds("cds");
        openMembers(ds);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.fieldByName("NAME").setAsString("x")); // not editing
        ds.setRecNo(2);
        ds.edit();
        ds.fieldByName("NAME").setAsString(QString(120, 'n')); // longer than the field
        QCOMPARE(ds.fieldByName("NAME").asString().size(), 100);
        ds.cancel();
        QCOMPARE(ds.fieldByName("NAME").asString(), QString("Bureau"));

        // insert() places the new row before the current row (recNo 2, key 11). append() adds at
        // the end.
        ds.insert(); // before the current row
        ds.fieldByName("MEMBERKEY").setAsInteger(20);
        ds.post();
        QCOMPARE(column(ds, "MEMBERKEY"), QString("10,20,11,12,13,14"));
        ds.append();
        ds.fieldByName("MEMBERKEY").setAsString("21");
        // Text that does not convert throws and leaves the earlier "21" in the field.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.fieldByName("MEMBERKEY").setAsString("x1"));
        ds.post();
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 21);
        QCOMPARE(column(ds, "MEMBERKEY"), QString("10,20,11,12,13,14,21"));

        // After a delete the cursor shows the next row. Deleting the last row moves it to the new
        // last row, and 7 - 2 leaves 5 rows.
        QVERIFY(ds.locate("MEMBERKEY", 12));
        ds.deleteRecord();
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 13); // the next row takes its place
        ds.last();
        ds.deleteRecord();
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 14);
        QCOMPARE(ds.recordCount(), 5);
    }

    // A missing required value makes post throw with a message naming the field. The dataset stays
    // in Insert with its values kept, so filling the field and posting again succeeds.
    void requiredFieldKeepsTheEdit() {
        ClientDataSet ds("cds");
        ds.setFieldDefs({FieldDef{"ID", FieldType::Integer, 0, true, FieldKind::Data}, S("NAME")});
        ds.createDataSet();
        ds.append();
        ds.fieldByName("NAME").setAsString("a");
        try {
            ds.post();
            QFAIL("posted without the required field");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QString("cds: field 'ID' must have a value"));
        }
        QCOMPARE(ds.state(), DataSetState::Insert);
        ds.fieldByName("ID").setAsInteger(1);
        ds.post();
        QCOMPARE(ds.recordCount(), 1);
    }

    // edit() on an empty dataset starts an insert, and moving the cursor posts it.
    void editOfEmptyDataSetInserts() {
        ClientDataSet ds("cds");
        ds.setFieldDefs({F("ID")});
        ds.createDataSet();
        ds.edit();
        QCOMPARE(ds.state(), DataSetState::Insert);
        ds.fieldByName("ID").setAsInteger(5);
        ds.next(); // moving posts the row
        QCOMPARE(ds.state(), DataSetState::Browse);
        QCOMPARE(ds.recordCount(), 1);
    }

    // afterInsert may set field values, and afterPost reads the posted value (-1). A beforePost
    // that throws aborts the post but leaves the dataset editing, so cancel restores the old name.
    void events() {
        ClientDataSet ds("cds");
        openMembers(ds);
        QStringList seen;
        ds.events().afterInsert = [&](ClientDataSet& d) {
            seen << "afterInsert";
            d.fieldByName("MEMBERKEY").setAsInteger(-1);
        };
        ds.events().beforePost = [&](ClientDataSet&) { seen << "beforePost"; };
        ds.events().afterPost = [&](ClientDataSet& d) {
            seen << "afterPost:" + d.fieldByName("MEMBERKEY").asString();
        };
        ds.events().afterDelete = [&](ClientDataSet&) { seen << "afterDelete"; };
        ds.append();
        ds.post();
        ds.deleteRecord();
        QCOMPARE(seen, QStringList({"afterInsert", "beforePost", "afterPost:-1", "afterDelete"}));
        // A beforePost that throws stops the post.
        ds.events().beforePost = [](ClientDataSet&) { throw EDatabaseError("refused"); };
        ds.first();
        ds.edit();
        ds.fieldByName("NAME").setAsString("changed");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.post());
        ds.cancel();
        QCOMPARE(ds.fieldByName("NAME").asString(), QString("keuken"));
    }

    // onCalcFields runs for each row read and starts with every calculated field null, so row 2's
    // Len is null rather than row 1's 2. Setting NAME during an edit recalculates at once. Writing
    // a calculated field outside the handler throws. dataPacket carries only the 2 data fields.
    void calculatedFieldsFollowTheRowRead() {
        ClientDataSet ds("cds");
        ds.setFieldDefs({F("ID"), S("NAME"), Calc("Upper"), Calc("Len", FieldType::Integer)});
        int calls = 0;
        ds.events().onCalcFields = [&](ClientDataSet& d) {
            ++calls;
            QVERIFY(d.fieldByName("Upper").isNull()); // every calculation starts empty
            d.fieldByName("Upper").setAsString(d.fieldByName("NAME").asString().toUpper());
            if (d.fieldByName("ID").asInteger() != 2) // row 2 leaves Len empty
                d.fieldByName("Len").setAsInteger(d.fieldByName("NAME").asString().size());
        };
        ds.openFromPacket(packet({F("ID"), S("NAME")}, {{1, "ab"}, {2, "cde"}}));
        QVERIFY(calls >= 1);
        QCOMPARE(ds.fieldByName("Upper").asString(), QString("AB"));
        QCOMPARE(ds.fieldByName("Len").asInteger(), 2);
        ds.next();
        QCOMPARE(ds.fieldByName("Upper").asString(), QString("CDE"));
        QVERIFY(ds.fieldByName("Len").isNull()); // not the previous row's value
        ds.edit();
        ds.fieldByName("NAME").setAsString("xyz1");
        QCOMPARE(ds.fieldByName("Upper").asString(), QString("XYZ1")); // recalculated on edit
        ds.post();
        QCOMPARE(ds.fieldByName("Upper").asString(), QString("XYZ1"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 ds.fieldByName("Upper").setAsString("no")); // outside a calculation
        const DataPacket p = ds.dataPacket(); // calculated fields are never stored
        QCOMPARE(int(p.fields.size()), 2);
        ds.emptyDataSet();
        QVERIFY(ds.fieldByName("Upper").isNull());
    }

    // An exception from onCalcFields comes out of next(), but only after the cursor has moved. The
    // value set before the throw is still readable.
    void failingCalculationReachesTheMove() {
        ClientDataSet ds("cds");
        ds.setFieldDefs({F("ID"), Calc("C")});
        ds.events().onCalcFields = [](ClientDataSet& d) {
            d.fieldByName("C").setAsString("set before");
            if (d.fieldByName("ID").asInteger() == 2)
                throw EDatabaseError("bad row");
        };
        ds.openFromPacket(packet({F("ID")}, {{1}, {2}}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.next());
        QCOMPARE(ds.fieldByName("ID").asInteger(), 2); // the cursor did move
        QCOMPARE(ds.fieldByName("C").asString(), QString("set before"));
    }

    // InternalCalc values are stored with the row. A clone made with true reads them without a
    // handler of its own, a filter can test them, and dataPacket includes the field (3 fields).
    void internalCalcFieldsAreKeptWithTheRow() {
        ClientDataSet ds("cdsVQZ");
        ds.setFieldDefs({F("ID"), S("ACTIONID"), Calc("AName", FieldType::String, FieldKind::InternalCalc)});
        ds.events().onCalcFields = [](ClientDataSet& d) {
            d.fieldByName("AName").setAsString("N" + d.fieldByName("ACTIONID").asString());
        };
        ds.openFromPacket(packet({F("ID"), S("ACTIONID")}, {{1, "a"}, {2, "b"}}));
        ClientDataSet copy("copy"); // no handler of its own: reads what is stored
        copy.cloneCursor(ds, true);
        QCOMPARE(column(copy, "AName"), QString("Na,Nb"));
        ds.setFilter("AName = 'Nb'"); // stored, so it can be filtered on
        ds.setFiltered(true);
        QCOMPARE(column(ds, "ID"), QString("2"));
        QCOMPARE(int(ds.dataPacket().fields.size()), 3);
    }

    // A bookmark survives a change of index and still finds member 12. Once that row is deleted,
    // gotoBookmark returns false.
    void bookmarks() {
        ClientDataSet ds("cds");
        openMembers(ds);
        ds.setRecNo(3);
        const Bookmark b = ds.bookmark();
        ds.setIndexName("ixName");
        ds.first();
        QVERIFY(ds.gotoBookmark(b));
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 12);
        ds.deleteRecord();
        QVERIFY(!ds.gotoBookmark(b));
    }
};

QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"
