// The cursor, order, locate and key search of one dataset.

#include "core/errors.h"
#include "fixtures.h"

#include <QTest>

using namespace Fixture;

class TestDataSet : public QObject {
    Q_OBJECT

private slots:
    // Lookup ignores case but returns the field under its declared spelling. An unknown name
    // throws a message made of the dataset name and the quoted field name, while findField returns
    // null for it. Two defs that differ only in case are rejected.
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

    // bof is true right after open and stays true when prior() is called on row 1. last() sets eof
    // while still showing row 5, and next() past the end stays on that row. recNo counts from 1,
    // and moveBy stops at the first row instead of going past it.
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

        // An emptied dataset is at bof and eof at once, and its fields read null. After close the
        // count is 0 and any navigation throws.
        ds.emptyDataSet();
        QVERIFY(ds.eof() && ds.bof());
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(ds.fieldByName("NAME").isNull()); // an empty dataset reads empty, not a stale row
        ds.close();
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.first());
    }

    // Traced from members(): ixGA sorts by (GROUP, ADDRESS), giving 13 (0,200), 11 and 14 (1,5),
    // 12 (2,3), 10 (2,17). The tie 11/14 keeps fetch order, even in the descending index. The
    // case-sensitive name index puts "Alpha" and "Bureau" before the lowercase names. The
    // case-blind one gives Alpha, badkamer, Bureau. In "Address;memberid", names are separated by
    // ';' and matched without case, and MEMBERID breaks the ADDRESS tie 5/5 as M11 before M14.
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

    // The cursor stays on M12 through the order change, and its recNo becomes 4, its place in
    // 13,11,14,12,10. Unknown index or field names throw and leave the previous index in force.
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

    // Member 13 is stored as "m13", so only the case-blind search matches "M13". Field names match
    // regardless of the flag. Text such as "2" and "17" is converted for integer fields. Among
    // duplicates the first row in the current order wins: 11 in fetch order, but 14 under ixNameCI
    // (12,14,11,...). No MEMBERID is empty, so a null value finds nothing.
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
        // Starting on the last row shows that locate searches from the start of the current order,
        // not from the cursor.
        ds.last();
        QCOMPARE(ds.locate(fields, values, LocateOptions{ignoreCase}), key != 0);
        QCOMPARE(ds.fieldByName("MEMBERKEY").asInteger(),
                 key ? key : ds.fieldByName("MEMBERKEY").asInteger());
        if (!key) // a miss leaves the cursor where it was
            QCOMPARE(ds.recNo(), 5);
    }

    // With 11 filtered out, the (1,5) duplicate resolves to 14 and M11 is not found. locate throws
    // if the value count differs from the field count, if text does not convert to the field's
    // number type, or if a field is unknown.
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

    // Under the ID index only IDs 151..199 pass the filter. The first visible row with GROUP 1 is
    // therefore 151, although many hidden rows also match.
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

    // findKey matches a full or a leading partial key of ixGA. For {1,5} it finds the first tie,
    // 11. For {2} it finds the lowest row in group 2, which is 12 with ADDRESS 3. setRange
    // includes both ends, so {1,5}..{2,3} keeps 11, 14 and 12 and drops 10, whose ADDRESS 17 is
    // past 3.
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
};

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
