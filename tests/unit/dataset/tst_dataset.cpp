// The cursor, order, locate, editing and calculated fields of one dataset.

#include "app/errors.h"
#include "fixtures.h"

#include <QTest>

using namespace Fixture;

namespace {

FieldDef Calc(const char* name, FieldType type = FieldType::String, FieldKind kind = FieldKind::Calculated) {
    return FieldDef{name, type, type == FieldType::String ? 40 : 0, false, kind};
}

// Members in fetch order; GROUP/ADDRESS repeat on purpose (rows 2 and 5).
DataPacket members() {
    return packet({F("MEMBERKEY"), S("MEMBERID"), S("NAME", 100), F("GROUP"), F("ADDRESS")},
                  {
                      {10, "M10", "keuken", 2, 17},
                      {11, "M11", "Bureau", 1, 5},
                      {12, "M12", "Alpha", 2, 3},
                      {13, "m13", "zolder", 0, 200},
                      {14, "M14", "badkamer", 1, 5},
                  });
}

void openMembers(ClientDataSet& ds) {
    ds.setFieldDefs({F("MEMBERKEY"), S("MEMBERID"), S("NAME", 100), F("GROUP"), F("ADDRESS")});
    ds.setKeyField("MEMBERKEY");
    ds.addIndexDef({"ixGA", {"GROUP", "ADDRESS"}, false, false});
    ds.addIndexDef({"ixGADesc", {"GROUP", "ADDRESS"}, true, false});
    ds.addIndexDef({"ixName", {"NAME"}, false, false});
    ds.addIndexDef({"ixNameCI", {"NAME"}, false, true});
    ds.openFromPacket(members());
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT

private slots:
    void fieldNamesIgnoreCase() {
        ClientDataSet ds("cdsMTAct");
        ds.setFieldDefs({F("MTACTID"), Calc("AFct"), Calc("Agr", FieldType::Integer)});
        QCOMPARE(ds.fieldByName("Afct").name(), QString("AFct"));
        QCOMPARE(ds.fieldByName("AGR").name(), QString("Agr"));
        QCOMPARE(ds.fieldByName("mtactid").index(), 0);
        try {
            (void)ds.fieldByName("Nope");
            QFAIL("unknown field accepted");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QString("cdsMTAct: field 'Nope' not found"));
        }
        QVERIFY(!ds.findField("Nope"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.setFieldDefs({F("A"), F("a")}));
    }

    void navigation() {
        ClientDataSet ds("cds");
        openMembers(ds);
        QCOMPARE(ds.recordCount(), 5);
        QVERIFY(ds.bof());
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 10);
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 1);
        ds.next();
        QVERIFY(!ds.bof() && !ds.eof());
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 11);
        ds.last();
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 5);
        ds.next();
        QVERIFY(ds.eof());
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 14); // stays on the last row
        ds.setRecNo(3);
        QCOMPARE(ds.fieldByName("MEMBERID").asString(), QString("M12"));
        ds.moveBy(-10);
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 1);

        ds.emptyDataSet();
        QVERIFY(ds.eof() && ds.bof());
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(ds.fieldByName("NAME").isNull()); // an empty dataset reads empty, not a stale row
        ds.close();
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.first());
    }

    void indexes_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("keys");
        QTest::newRow("default order is fetch order") << ""
                                                      << ""
                                                      << "10,11,12,13,14";
        QTest::newRow("group;address, ties in fetch order") << "ixGA"
                                                            << ""
                                                            << "13,11,14,12,10";
        QTest::newRow("descending") << "ixGADesc"
                                    << ""
                                    << "10,12,11,14,13";
        QTest::newRow("name, case-sensitive") << "ixName"
                                              << ""
                                              << "12,11,14,10,13";
        QTest::newRow("name, ignoring case") << "ixNameCI"
                                             << ""
                                             << "12,14,11,10,13";
        QTest::newRow("field names") << ""
                                     << "Address;memberid"
                                     << "12,11,14,10,13";
    }

    void indexes() {
        QFETCH(QString, index);
        QFETCH(QString, fields);
        QFETCH(QString, keys);
        ClientDataSet ds("cds");
        openMembers(ds);
        if (!index.isEmpty())
            ds.setIndexName(index);
        if (!fields.isEmpty())
            ds.setIndexFieldNames(fields);
        QCOMPARE(column(ds, "MEMBERKEY"), keys);
    }

    void changingOrderKeepsTheRowAndRejectsUnknownNames() {
        ClientDataSet ds("cds");
        openMembers(ds);
        QVERIFY(ds.locate("MEMBERID", "M12"));
        ds.setIndexName("ixGA");
        QCOMPARE(ds.fieldByName("MEMBERID").asString(), QString("M12"));
        QCOMPARE(ds.recNo(), 4);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.setIndexName("nope"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.setIndexFieldNames("GROUP;NOPE"));
        QCOMPARE(ds.indexName(), QString("ixGA")); // unchanged after the refusals
        QCOMPARE(column(ds, "MEMBERKEY"), QString("13,11,14,12,10"));
    }

    void locate_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("key"); // 0: not found
        QTest::newRow("one field") << ""
                                   << "MEMBERID" << QVariantList{"M12"} << false << 12;
        QTest::newRow("exact case misses") << ""
                                           << "MEMBERID" << QVariantList{"M13"} << false << 0;
        QTest::newRow("ignoring case") << ""
                                       << "memberid" << QVariantList{"M13"} << true << 13;
        QTest::newRow("two fields given as text")
            << ""
            << "GROUP;ADDRESS" << QVariantList{"2", "17"} << false << 10;
        QTest::newRow("duplicates: first fetched") << ""
                                                   << "GROUP;ADDRESS" << QVariantList{1, 5} << false << 11;
        QTest::newRow("duplicates in index order") << "ixNameCI"
                                                   << "GROUP;ADDRESS" << QVariantList{1, 5} << false << 14;
        QTest::newRow("no such member") << ""
                                        << "GROUP;ADDRESS" << QVariantList{9, 9} << false << 0;
        QTest::newRow("empty value finds empty field")
            << ""
            << "MEMBERID" << QVariantList{QVariant()} << false << 0;
    }

    void locate() {
        QFETCH(QString, index);
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(bool, ignoreCase);
        QFETCH(int, key);
        ClientDataSet ds("cds");
        openMembers(ds);
        if (!index.isEmpty())
            ds.setIndexName(index);
        ds.last();
        QCOMPARE(ds.locate(fields, values, LocateOptions{ignoreCase}), key != 0);
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(),
                 key ? key : ds.fieldByName("MEMBERKEY").asInteger());
        if (!key) // a miss leaves the cursor where it was
            QCOMPARE(ds.recNo(), 5);
    }

    void locateSeesOnlyVisibleRows() {
        ClientDataSet ds("cds");
        openMembers(ds);
        ds.setFilter("MEMBERKEY <> 11");
        ds.setFiltered(true);
        QVERIFY(ds.locate("GROUP;ADDRESS", QVariantList{1, 5}));
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 14);
        QVERIFY(!ds.locate("MEMBERID", "M11"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.locate("GROUP;ADDRESS", QVariantList{1}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.locate("GROUP", QVariantList{"x"})); // not a number
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.locate("NOPE", QVariantList{1}));
    }

    void locateAmongManyEqualKeys() {
        ClientDataSet ds("cds");
        ds.setFieldDefs({F("ID"), F("GROUP")});
        ds.createDataSet();
        for (int i = 0; i < 200; ++i) {
            ds.append();
            ds.fieldByName("ID").setAsInteger(i);
            ds.fieldByName("GROUP").setAsInteger(i % 2);
            ds.post();
        }
        ds.setIndexFieldNames("ID");
        ds.setFilter("ID > 150");
        ds.setFiltered(true);
        QVERIFY(ds.locate("GROUP", 1));
        QCOMPARE(ds.fieldByName("ID").asInteger(), 151);
    }

    void findKeyAndRange() {
        ClientDataSet ds("cds");
        openMembers(ds);
        ds.setIndexName("ixGA");
        QVERIFY(ds.findKey({1, 5}));
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 11);
        QVERIFY(ds.findKey({2}));
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 12);
        QVERIFY(!ds.findKey({3}));
        ds.setRange({1}, {2});
        QCOMPARE(column(ds, "MEMBERKEY"), QString("11,14,12,10"));
        ds.setRange({1, 5}, {2, 3});
        QCOMPARE(column(ds, "MEMBERKEY"), QString("11,14,12"));
        ds.cancelRange();
        QCOMPARE(ds.recordCount(), 5);
    }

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

        ds.insert(); // before the current row
        ds.fieldByName("MEMBERKEY").setAsInteger(20);
        ds.post();
        QCOMPARE(column(ds, "MEMBERKEY"), QString("10,20,11,12,13,14"));
        ds.append();
        ds.fieldByName("MEMBERKEY").setAsString("21");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.fieldByName("MEMBERKEY").setAsString("x1"));
        ds.post();
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 21);
        QCOMPARE(column(ds, "MEMBERKEY"), QString("10,20,11,12,13,14,21"));

        QVERIFY(ds.locate("MEMBERKEY", 12));
        ds.deleteRecord();
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 13); // the next row takes its place
        ds.last();
        ds.deleteRecord();
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(), 14);
        QCOMPARE(ds.recordCount(), 5);
    }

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

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
