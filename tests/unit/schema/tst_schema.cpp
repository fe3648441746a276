// Checks the table declarations against facts that a slip in a field list would break.

#include "data/schema/schema.h"

#include <QSet>
#include <QTest>

namespace {

// Counts the fields of one kind in declaration order, over every field of the table, so the tests
// can fix how many stored and computed columns a table declares.
int CountKind(const TableDef& t, FieldKind kind) {
    return int(std::count_if(t.fields.begin(), t.fields.end(),
                             [kind](const FieldDef& f) { return f.kind == kind; }));
}

// Returns the zero-based slot of a field, matched without regard to case, or -1 when the table has
// no such field. Calculated fields are counted too, so a position moves if a calculated field is
// inserted before it.
int Position(const TableDef& t, const QString& field) {
    for (size_t i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Looks up the index named by the table's activeIndex with an exact, case-sensitive compare; null
// means the name matches none of the declared indexes.
const IndexDef* ActiveIndex(const TableDef& t) {
    for (const IndexDef& i : t.indexes)
        if (i.name == t.activeIndex)
            return &i;
    return nullptr;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private slots:
    // FindTable returns a pointer into the declarations, so comparing two results shows that both
    // spellings reach the same entry. Provider names are also matched without case ("DSPMTBUT"
    // finds cdsMTBut), and field lookup accepts "AFCT", "Afct" and "afct" alike.
    void lookupIgnoresCase() {
        QVERIFY(FindTable("cdsMembers"));
        QCOMPARE(FindTable("CDSMEMBERS"), FindTable("cdsMembers"));
        QCOMPARE(FindTableByProvider("DSPMTBUT"), FindTable("cdsMTBut"));
        QVERIFY(!FindTable("cdsNope"));
        const TableDef* kqh = FindTable("cdsKQH");
        QVERIFY(kqh);
        QCOMPARE(FindField(*kqh, "AFCT"), FindField(*kqh, "Afct"));
        QVERIFY(FindField(*kqh, "afct"));
    }

    // Cursor copies name datasets that must not be tables themselves but must point at a declared
    // source table; exactly five are expected.
    void cursorCopiesAreNotTables() {
        for (const CursorCopyDef& c : CursorCopies()) {
            QVERIFY2(!FindTable(c.dataset), qPrintable(c.dataset));
            QVERIFY2(FindTable(c.source), qPrintable(c.source));
        }
        QCOMPARE(int(CursorCopies().size()), 5);
    }

    // Names are compared in lower case because every lookup ignores case, so two names differing
    // only in case would shadow each other.
    void namesAreUnique() {
        QSet<QString> datasets;
        for (const TableDef& t : Schema()) {
            QVERIFY2(!datasets.contains(t.dataset.toLower()), qPrintable(t.dataset));
            datasets.insert(t.dataset.toLower());
            QSet<QString> fields;
            for (const FieldDef& f : t.fields) {
                QVERIFY2(!fields.contains(f.name.toLower()), qPrintable(t.dataset + "." + f.name));
                fields.insert(f.name.toLower());
                // Only String fields may carry a positive size; any other type with a size above
                // zero fails, and so does a string with size zero or less.
                QVERIFY2((f.type == FieldType::String) == (f.size > 0), qPrintable(t.dataset + "." + f.name));
            }
        }
    }

    // The list holds 54 names. Finding each one and matching the schema's size means no table is
    // missing and none is extra, given that namesAreUnique rules out duplicates.
    void everyTableDeclared() {
        const char* expected[] = {
            "cdsMembers",   "cdsMemberState",  "cdsMTExport",    "cdsMTNav",        "cdsMTBut",
            "cdsMTAct",     "cdsMTSpeedBut",   "cdsMTSpeedAct",  "cdsMTCommBut",    "cdsMTCommAct",
            "cdsMTReact",   "cdsMTAddMembers", "cdsKQL",         "cdsKQH",          "cdsAXQ",
            "cdsFXJ",       "cdsMVQ",          "cdsLUX1C",       "cdsGZQ",          "cdsGZU",
            "cdsDMX",       "cdsCQR",          "cdsZUJ",         "cdsQXD",          "cdsAQV05",
            "cdsCQP",       "cdsCQ8",          "cdsOldDim",      "cdsVQZ",          "cdsQXA",
            "cdsOldLogic",  "cdsRTC",          "cdsOldRC5",      "cdsInOld",        "cdsPQE",
            "cdsPJX",       "cdsCQPX",         "cdsEXTMSG",      "cdsWOLAct",       "cdsKQLDiff",
            "cdsBuilding",  "cdsFloor",        "cdsRoom",        "cdsFuseBox",      "cdsNavigation",
            "cdsProjS",     "cdsCClients",     "cdsPasswd",      "cdsToSync",       "cdsVersie",
            "cdsDBVersion", "cdsUPNP",         "cdsNuvoPlayers", "cdsNuvoFavorites"};
        for (const char* name : expected)
            QVERIFY2(FindTable(name), name);
        QCOMPARE(int(Schema().size()), int(std::size(expected)));
    }

    // Tables with a provider must have a provider name formed as "dsp" plus the dataset name
    // without its "cds" prefix (cdsMTBut gives dspMTBut). Their first field must be the key: a
    // required stored integer. cdsVersie has a provider but no key field, so it is checked on its
    // own, and cdsMemberState has no provider at all.
    void providerTablesStartWithTheirKey() {
        for (const TableDef& t : Schema()) {
            if (t.provider.isEmpty() || t.dataset == "cdsVersie")
                continue;
            QCOMPARE(t.provider, "dsp" + t.dataset.mid(3));
            const FieldDef& first = t.fields.front();
            QCOMPARE(t.keyField, first.name);
            QVERIFY2(first.type == FieldType::Integer && first.required && first.kind == FieldKind::Data,
                     qPrintable(t.dataset));
        }
        const TableDef* versie = FindTable("cdsVersie");
        QVERIFY(versie->keyField.isEmpty());
        QCOMPARE(versie->provider, QString("dspVersie"));
        QVERIFY(FindTable("cdsMemberState")->provider.isEmpty());
    }

    // Key names do not follow one pattern: cdsMembers uses MEMBERKEY and cdsCClients uses CCID,
    // while others append ID to the name without the prefix.
    void keyNames_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("key");
        QTest::newRow("members") << "cdsMembers"
                                 << "MEMBERKEY";
        QTest::newRow("clients") << "cdsCClients"
                                 << "CCID";
        QTest::newRow("kql") << "cdsKQL"
                             << "KQLID";
        QTest::newRow("oldrc5") << "cdsOldRC5"
                                << "OLDRC5ID";
        QTest::newRow("speedbut") << "cdsMTSpeedBut"
                                  << "MTSPEEDBUTID";
        QTest::newRow("addmembers") << "cdsMTAddMembers"
                                    << "MTADDMEMBERSID";
    }
    void keyNames() {
        QFETCH(QString, dataset);
        QFETCH(QString, key);
        // The key must match in exact case here, unlike FindField lookups.
        QCOMPARE(FindTable(dataset)->keyField, key);
    }

    // For every table, any named active index must exist and each index field must be a real
    // field. A table without a master must declare no link fields. A detail table must name a real
    // master, pair each master field with a detail field, and have an active index.
    void linksPointAtRealFields() {
        for (const TableDef& t : Schema()) {
            if (!t.activeIndex.isEmpty())
                QVERIFY2(ActiveIndex(t), qPrintable(t.dataset));
            for (const IndexDef& i : t.indexes)
                for (const QString& f : i.fields)
                    QVERIFY2(FindField(t, f), qPrintable(t.dataset + " index " + f));
            if (t.master.isEmpty()) {
                QVERIFY(t.masterFields.isEmpty() && t.detailFields.isEmpty());
                continue;
            }
            const TableDef* master = FindTable(t.master);
            QVERIFY2(master, qPrintable(t.master));
            QCOMPARE(t.masterFields.size(), t.detailFields.size());
            const IndexDef* active = ActiveIndex(t);
            QVERIFY2(active, qPrintable(t.dataset));
            // Pair i links masterFields[i] in the master to detailFields[i] here. value(i) yields
            // an empty string when the active index has fewer fields, so a short index fails the
            // compare instead of reading past the end.
            for (int i = 0; i < t.detailFields.size(); ++i) {
                QVERIFY2(FindField(*master, t.masterFields[i]),
                         qPrintable(t.dataset + " <- " + t.masterFields[i]));
                QVERIFY2(FindField(t, t.detailFields[i]), qPrintable(t.dataset + " " + t.detailFields[i]));
                // The detail shows the rows whose leading index fields equal the master's.
                QCOMPARE(active->fields.value(i).toUpper(), t.detailFields[i].toUpper());
            }
        }
    }

    // cdsMembers declares 75 stored and 3 calculated fields. The positions include calculated
    // fields, so MEMBERID at 1 means exactly one field precedes it.
    void members() {
        const TableDef& t = *FindTable("cdsMembers");
        QCOMPARE(CountKind(t, FieldKind::Data), 75);
        QCOMPARE(CountKind(t, FieldKind::Calculated), 3);
        QCOMPARE(Position(t, "MEMBERID"), 1);
        QCOMPARE(Position(t, "STRVAL8"), 9);
        QCOMPARE(Position(t, "NAME"), 12);
        QCOMPARE(Position(t, "MODINFO1"), 15);
        QCOMPARE(Position(t, "MEMBERTYPE"), 38);
        QCOMPARE(Position(t, "BOXDESC"), 74);
        QCOMPARE(FindField(t, "PICTURE")->size, 150);
        QCOMPARE(FindField(t, "VOICECONTROL")->size, 255);
        QCOMPARE(FindField(t, "IMAGE")->type, FieldType::Blob);
        QCOMPARE(FindField(t, "ScreenName")->size, 40);
        QCOMPARE(t.activeIndex, QString("cdsMembersIndexGA"));
        // The active index orders members by GROUP and then ADDRESS; a second of the six indexes
        // is descending, and filters on this table ignore case.
        QCOMPARE(ActiveIndex(t)->fields, QStringList({"GROUP", "ADDRESS"}));
        QCOMPARE(t.indexes.size(), size_t(6));
        QVERIFY(t.indexes[1].descending);
        QVERIFY(t.filterIgnoresCase);
        QCOMPARE(t.calcHandler, QString("cdsMembersCalcFields"));
    }

    // Each row lists the non-calculated fields in declaration order, separated by single spaces.
    // The compare is exact, so case matters ("Active", "MemberID"). Fields of kind InternalCalc
    // are kept in the list, because only Calculated fields are dropped.
    void fieldOrder_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("dataFields");
        QTest::newRow("oldDim actionnr last")
            << "cdsOldDim"
            << "OLDDIMID MEMBERID ACTIONID FUNCTION ON_OFF DATAAD DATAGR DATANAME ACTIONNR";
        QTest::newRow("rtc")
            << "cdsRTC"
            << "RTCID MEMBERID SWITCH REGISTER ACTIONID FUNCTION ON_OFF DATAAD DATAGR DATANAME "
               "ACTIONNR MIN HRS DOW DAY MON ACTIONINFO ADOW FLANK";
        QTest::newRow("inOld")
            << "cdsInOld"
            << "INOLDID MEMBERID SWITCH REGISTER ACTIONID IN_OUT FUNCTION FLANK ON_OFF DATAAD "
               "DATAGR DATANAME ACTIONNR";
        QTest::newRow("pqe") << "cdsPQE"
                             << "PQEID MEMBERID SWITCH REGISTER FUNCTION FLANK ACTIONID ON_OFF DATAAD DATAGR "
                                "DATANAME ACTIONNR PQEMEMO";
        QTest::newRow("mtBut active is data")
            << "cdsMTBut"
            << "MTBUTID MTEXPORTID NAME SCREEN CAPTION BUTCAP ACTIONID INDEXER "
               "STARTIT BTNNAME GROUP ADDRESS DIM LEFT TOP WIDTH HEIGHT GLYPHON "
               "GLYPHOFF Active";
        // No Active field appears here, unlike cdsMTBut's list, so any Active field this table has
        // must be Calculated.
        QTest::newRow("speedBut active is calc")
            << "cdsMTSpeedBut"
            << "MTSPEEDBUTID MTEXPORTID NAME SCREEN CAPTION BUTCAP ACTIONID "
               "INDEXER STARTIT BTNNAME GROUP ADDRESS DIM LEFT TOP WIDTH "
               "HEIGHT GLYPHON GLYPHOFF";
        QTest::newRow("cqpx codehidden after calc")
            << "cdsCQPX"
            << "CQPXID MEMBERID ACTIONNR CODENAME CODEDIGITS OUTPUT1 OUTPUT2 OUTPUT3 OUTPUT4 SELFERASE "
               "SELFERASEVAL C_ACTIVE C_UPDATE C_BOOT_SET C_BOOT_RESET ACTIONID FUNCTION ON_OFF "
               "CODEHIDDEN";
        QTest::newRow("versie") << "cdsVersie"
                                << "VERSIE";
        QTest::newRow("memberState") << "cdsMemberState"
                                     << "MemberID State DateTime Totaal";
    }
    void fieldOrder() {
        QFETCH(QString, dataset);
        QFETCH(QString, dataFields);
        QStringList names;
        // FindTable is dereferenced directly, so every dataset named in the rows must be declared.
        for (const FieldDef& f : FindTable(dataset)->fields)
            if (f.kind != FieldKind::Calculated)
                names << f.name;
        QCOMPARE(names.join(' '), dataFields);
    }

    // Sizes are string widths. They differ between tables that share a field name (AName is 40 in
    // cdsKQL but 100 in cdsPQE), and the last row expects 20 for cdsToSync.MEMBERID.
    void sizes_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("size");
        QTest::newRow("export name") << "cdsMTExport"
                                     << "NAAM" << 64;
        QTest::newRow("nav caption") << "cdsMTNav"
                                     << "CAPTION" << 40;
        QTest::newRow("nav image") << "cdsMTNav"
                                   << "IMAGE" << 150;
        QTest::newRow("button startit") << "cdsMTBut"
                                        << "STARTIT" << 100;
        QTest::newRow("addmembers picture") << "cdsMTAddMembers"
                                            << "PICTURE" << 30;
        QTest::newRow("addmembers screenname") << "cdsMTAddMembers"
                                               << "ScreenName" << 20;
        QTest::newRow("action aflank") << "cdsMTAct"
                                       << "AFlank" << 40;
        QTest::newRow("module aname") << "cdsKQL"
                                      << "AName" << 40;
        QTest::newRow("pqe aname") << "cdsPQE"
                                   << "AName" << 100;
        QTest::newRow("oldrc5 aflank") << "cdsOldRC5"
                                       << "Aflank" << 25;
        QTest::newRow("wol mac") << "cdsWOLAct"
                                 << "MAC" << 17;
        QTest::newRow("cqpx digits") << "cdsCQPX"
                                     << "CODEDIGITS" << 128;
        QTest::newRow("favorites var") << "cdsNuvoFavorites"
                                       << "VAR1" << 4000;
        QTest::newRow("projs email") << "cdsProjS"
                                     << "UEMAIL" << 256;
        QTest::newRow("state text") << "cdsMemberState"
                                    << "State" << 255;
        QTest::newRow("default twenty") << "cdsToSync"
                                        << "MEMBERID" << 20;
    }
    void sizes() {
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(int, size);
        const FieldDef* f = FindField(*FindTable(dataset), field);
        QVERIFY(f);
        QCOMPARE(f->size, size);
    }

    // The button and action tables form a chain: cdsMTBut follows cdsMTNav on SCREEN, and cdsMTAct
    // follows cdsMTBut. In that second link the master's NAME is matched to the detail's BUTTON,
    // which leads the active index BUTTON, REGISTER. Filtering ignores case for cdsMTCommAct but
    // not for cdsMTAct.
    void touchLinks() {
        const TableDef& but = *FindTable("cdsMTBut");
        QCOMPARE(but.master, QString("cdsMTNav"));
        QCOMPARE(but.masterFields, QStringList{"SCREEN"});
        const TableDef& act = *FindTable("cdsMTAct");
        QCOMPARE(act.master, QString("cdsMTBut"));
        QCOMPARE(act.masterFields, QStringList{"NAME"});
        QCOMPARE(act.detailFields, QStringList{"BUTTON"});
        QCOMPARE(ActiveIndex(act)->fields, QStringList({"BUTTON", "REGISTER"}));
        QVERIFY(!act.filterIgnoresCase);
        QVERIFY(FindTable("cdsMTCommAct")->filterIgnoresCase);
        QCOMPARE(FindTable("cdsMTCommAct")->master, QString("cdsMTCommBut"));
        QVERIFY(FindField(*FindTable("cdsMTSpeedBut"), "NAME")->required);
        QVERIFY(!FindField(but, "NAME")->required);
        // The Active field of cdsMTCommBut is a calculated Boolean, so fieldOrder-style lists
        // would leave it out.
        QCOMPARE(FindField(*FindTable("cdsMTCommBut"), "Active")->type, FieldType::Boolean);
        QCOMPARE(FindField(*FindTable("cdsMTCommBut"), "Active")->kind, FieldKind::Calculated);
    }

    // cdsVQZ has four InternalCalc fields and no Calculated ones. The two kinds are counted apart,
    // so neither would appear in the other's count. Calc handlers are per-table names, except that
    // cdsDMX uses the shared cdsCalcFields, and cdsWOLAct has none.
    void moduleTables() {
        const TableDef& vqz = *FindTable("cdsVQZ");
        QCOMPARE(CountKind(vqz, FieldKind::InternalCalc), 4);
        QCOMPARE(CountKind(vqz, FieldKind::Calculated), 0);
        const TableDef& rtc = *FindTable("cdsRTC");
        QCOMPARE(ActiveIndex(rtc)->fields, QStringList({"MEMBERID", "SWITCH", "REGISTER"}));
        QCOMPARE(rtc.calcHandler, QString("cdsRTCCalcFields"));
        QCOMPARE(FindTable("cdsCQ8")->calcHandler, QString("cdsCQ8CalcFields"));
        QCOMPARE(FindTable("cdsDMX")->calcHandler, QString("cdsCalcFields"));
        QVERIFY(FindTable("cdsWOLAct")->calcHandler.isEmpty());
        QCOMPARE(FindTable("cdsOldRC5")->indexes.size(), size_t(2));
        QCOMPARE(FindTable("cdsKQLDiff")->master, QString());
    }

    // Four flags per table say which dataset events are bound. For example, cdsVersie binds only
    // afterApplyUpdates, cdsCClients binds all but that one, and cdsMemberState binds none.
    void eventBindings_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<bool>("afterInsert");
        QTest::addColumn<bool>("afterPostOrDelete");
        QTest::addColumn<bool>("reconcileError");
        QTest::addColumn<bool>("afterApplyUpdates");
        QTest::newRow("members") << "cdsMembers" << true << true << true << true;
        QTest::newRow("rtc") << "cdsRTC" << true << true << true << true;
        QTest::newRow("export") << "cdsMTExport" << true << true << false << true;
        QTest::newRow("buttons") << "cdsMTBut" << false << true << true << true;
        QTest::newRow("addmembers") << "cdsMTAddMembers" << false << true << true << true;
        QTest::newRow("room") << "cdsRoom" << false << true << true << true;
        QTest::newRow("versie") << "cdsVersie" << false << false << false << true;
        QTest::newRow("clients") << "cdsCClients" << true << true << true << false;
        QTest::newRow("memberstate") << "cdsMemberState" << false << false << false << false;
    }
    void eventBindings() {
        QFETCH(QString, dataset);
        const EventBinding& e = FindTable(dataset)->events;
        // QTEST compares each flag with the data column of the same name.
        QTEST(e.afterInsert, "afterInsert");
        QTEST(e.afterPostOrDelete, "afterPostOrDelete");
        QTEST(e.reconcileError, "reconcileError");
        QTEST(e.afterApplyUpdates, "afterApplyUpdates");
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
