// Every filter text that the panel uses, against a small fixture, and the faults a filter text
// can have.

#include "core/errors.h"
#include "fixtures.h"

#include <QTest>

using namespace Fixture;

// Each `_data` slot fills a table that QTest feeds, one row at a time, to the slot of the same
// name without the suffix. The column names given to `addColumn` must match the names read back
// with `QFETCH`.
class TestFilter : public QObject {
    Q_OBJECT

    static DataPacket rows() {
        // Seven rows with mixed spellings and nulls. Naam is null in row 5, Version in row 6,
        // On_Off in row 5 and Mac in row 4; the null-handling cases below depend on exactly these
        // gaps.
        return packet({F("ID"), S("Naam", 64), F("MemberType"), S("Version"), F("On_Off"), F("Flank"),
                       F("ActionNr"), F("Switch"), F("Register"), S("Title", 100), S("Mac", 30)},
                      {
                          {1, "Morvik", 12, "RTC_83", -1, 1, 4, 1, 1, "Music Library", "0011AABBCCDD"},
                          {2, "morvik", 18, "DMX_1", 0, 2, 5, 2, 2, "TuneIn", "0011aabbccdd"},
                          {3, "Other", 7, "KQL_2", 1, 0, 108, 255, 255, "Bluetooth", "AA"},
                          {4, "Morvik2", 31, "kqh_1", 1, 2, 109, 255, 255, "Line In", QVariant()},
                          {5, QVariant(), 120, "XKQL", QVariant(), 1, 4, 24, 1, "Library", "BB"},
                          {6, "MORVIK", 3, QVariant(), 1, 5, 3, 3, 2, "Top 10 Media Servers", "CC"},
                          {7, "x", 5, "rtc_81", 1, 2, 6, 100, 1, "Other", "DD"},
                      });
    }

private slots:
    // `ids` lists the expected IDs, comma-separated, in the order the filtered dataset yields
    // them. An empty string means no row passes.
    void selectsRows_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("ids");
        // The export named "Morvik" (its table ignores case).
        QTest::newRow("export name, ignoring case") << "Naam = 'Morvik'" << true << "1,2,6";
        // With case respected, only row 1 matches. Row 2 ("morvik") and row 6 ("MORVIK") pass only
        // when case is ignored.
        QTest::newRow("export name, exact case") << "Naam = 'Morvik'" << false << "1";
        // Module pages: a text literal against the integer MEMBERTYPE compares as a number.
        QTest::newRow("clock members") << "MemberType = '12'" << true << "1";
        QTest::newRow("rgb members") << "MemberType = '18'" << true << "2";
        // Row 3 has MemberType 7 and row 4 has 31; each text literal is taken as a number.
        QTest::newRow("thermostats") << "(MemberType = '7') or (MemberType = '31')" << true << "3,4";
        // VERSION with a trailing wildcard: a prefix, not a substring.
        QTest::newRow("KQL or KQH, ignoring case") << "version = 'KQL*' or version = 'KQH*'" << true << "3,4";
        // 'KQL*' matches row 3 (KQL_2) and, ignoring case, 'KQH*' matches row 4 (kqh_1). Row 5
        // (XKQL) never matches, because the wildcard only allows a prefix. With exact case, row 4
        // drops out.
        QTest::newRow("KQL or KQH, exact case") << "version = 'KQL*' or version = 'KQH*'" << false << "3";
        QTest::newRow("DMX") << "version = 'DMX*'" << true << "2";
        // Row 1 (RTC_83) and row 7 (rtc_81) match only because case is ignored.
        QTest::newRow("RTC") << "version = 'RTC*'" << true << "1,7";
        // Button press and release; an empty ON_OFF is not "<> 0".
        QTest::newRow("press") << "(On_Off <> 0) and ((Flank = 1)or(Flank = 2))" << false << "1,4,7";
        // Dropping the parentheses around the first comparison gives the same rows. The case flag
        // has no effect on numeric comparisons.
        QTest::newRow("press, bars") << "On_Off <> 0 and ((Flank = 1)or(Flank = 2))" << true << "1,4,7";
        // Row 2 has Flank 2 but On_Off 0, so only rows 3, 4 and 7 remain.
        QTest::newRow("release") << "On_Off <> 0 and ((Flank = 0)or(Flank = 2))" << true << "3,4,7";
        QTest::newRow("thermostat presets") << "ActionNr = 4" << true << "1,5";
        // Clock programme: '24' is the number 24, so 3 is in and 100 is out.
        QTest::newRow("clock entries") << "Switch >= 1 and Switch <= '24'" << true << "1,2,5,6";
        QTest::newRow("clock entry, newest generation")
            << "Switch = 3 or ((ActionNr =  108) and (Switch = 255) and (Register = 255))" << true << "3,6";
        QTest::newRow("clock entry, older generation") << "Switch = 3" << true << "6";
        // Music sources: LIKE with %, ignoring case.
        QTest::newRow("library") << "Title Like '%Library%'" << true << "1,5";
        QTest::newRow("tunein") << "Title Like '%TuneIn%'" << true << "2";
        QTest::newRow("bluetooth, ignoring case") << "Title Like '%BlueTooth%'" << true << "3";
        // The pattern "BlueTooth" differs from "Bluetooth" only in case, so with exact case no row
        // passes.
        QTest::newRow("bluetooth, exact case") << "Title Like '%BlueTooth%'" << false << "";
        QTest::newRow("line in") << "Title Like '%Line In%'" << true << "4";
        QTest::newRow("media servers") << "Title Like '%Media Servers%'" << true << "6";
        QTest::newRow("top 10") << "Title Like '%Top 10%'" << true << "6";
        // Equality compares the whole value, so row 1's "Music Library" does not match, unlike the
        // LIKE case above.
        QTest::newRow("source by title") << "Title = 'Library'" << true << "5";
        QTest::newRow("player by mac, ignoring case") << "Mac='0011AABBCCDD'" << true << "1,2";
        // Row 2 holds the same Mac in lower case. Row 4's null Mac never matches.
        QTest::newRow("player by mac, exact case") << "Mac='0011AABBCCDD'" << false << "1";
        // The rest of the language.
        QTest::newRow("not") << "not (MemberType = 7)" << true << "1,2,4,5,6,7";
        // Row 2 (On_Off 0) is excluded by the not. Row 5's null On_Off makes the inner test
        // unknown, and not keeps it unknown, so row 5 is also out.
        QTest::newRow("not of unknown stays out") << "not (On_Off = 0)" << true << "1,3,4,6,7";
        QTest::newRow("is null") << "Naam is null" << true << "5";
        QTest::newRow("is not null") << "Version is not null" << true << "1,2,3,4,5,7";
        // Row 4 (Morvik2) fails because it starts with the prefix. The expected rows include row
        // 5, whose Naam is null.
        QTest::newRow("prefix negated") << "Naam <> 'Morvik*'" << true << "3,5,7";
        // _ stands for exactly one character. "0011…" matches 0, 0, any character, 1, so rows 1
        // and 2 pass. The short Macs AA, BB, CC and DD are too short to match.
        QTest::newRow("like with _") << "Mac like '00_1%'" << false << "1,2";
        // Case is respected, so only a lowercase i counts. "TuneIn", "Bluetooth" and "Other" have
        // none; "Library", "Line In" and "Media" do.
        QTest::newRow("not like") << "Title not like '%i%'" << false << "2,3,7";
        // Switch values greater than 4 are 255, 255, 24 and 100, which gives rows 3, 4, 5 and 7.
        QTest::newRow("literal on the left") << "4 < Switch" << true << "3,4,5,7";
        // The pairs (Switch, Register) are equal only in rows 1–4: (1,1), (2,2), (255,255),
        // (255,255).
        QTest::newRow("field against field") << "Switch = Register" << true << "1,2,3,4";
        QTest::newRow("quoted names and negative number")
            << "[On_Off] = -1 or \"Flank\" >= 5" << true << "1,6";
        // '' inside a literal stands for one quote, so the literal is it's. No row has that name.
        QTest::newRow("doubled quote in a literal") << "Naam = 'it''s'" << true << "";
        // A filter of only whitespace selects every row.
        QTest::newRow("blank filter shows all") << "   " << true << "1,2,3,4,5,6,7";
    }

    // The case flag is set before the text, and filtering is switched on last.
    void selectsRows() {
        QFETCH(QString, filter);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, ids);
        ClientDataSet ds("cdsFixture");
        ds.openFromPacket(rows());
        ds.setFilterCaseInsensitive(ignoreCase);
        ds.setFilter(filter);
        ds.setFiltered(true);
        QCOMPARE(column(ds, "ID"), ids);
        // Splitting an empty QString on ',' yields one empty element, so the empty `ids` case
        // needs the explicit 0.
        QCOMPARE(ds.recordCount(), ids.isEmpty() ? 0 : int(ids.split(',').size()));
    }

    // Positions count characters from 1. In "Naam = 'Morvik" the quote is character 8. "MemberType
    // = " is 13 characters long, so its end is reported at position 14, one past the last
    // character.
    void refusesFaultyText_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("message");
        QTest::newRow("unterminated text") << "Naam = 'Morvik"
                                           << "unterminated text literal at position 8";
        QTest::newRow("missing parenthesis") << "(MemberType = '7'"
                                             << "missing ')' for '(' at position 1";
        QTest::newRow("text ends after operator") << "MemberType = "
                                                  << "the text ends at position 14";
        QTest::newRow("dangling and") << "Naam = 'a' and"
                                      << "the text ends at position 15";
        QTest::newRow("unknown field") << "Foo = 1"
                                       << "unknown field 'Foo' at position 1";
        QTest::newRow("text that is no number") << "MemberType = 'abc'"
                                                << "'abc' is not a number";
        // The second '=' is character 7: N-a-a-m, a space, '=', '='.
        QTest::newRow("double equals") << "Naam == 'a'"
                                       << "found '=' at position 7";
        // Counting from 1, 'xor' starts at character 12.
        QTest::newRow("unknown operator word") << "Naam = 'a' xor Naam = 'b'"
                                               << "unexpected 'xor' at position 12";
        QTest::newRow("stray character") << "Naam # 1"
                                         << "unexpected character '#' at position 6";
        QTest::newRow("bare integer field") << "MemberType"
                                            << "not a condition";
        QTest::newRow("pattern not quoted") << "Title like 5"
                                            << "quoted pattern";
        // A number against a text field is refused, although a text literal against an integer
        // field is accepted (see "clock members").
        QTest::newRow("number against text field") << "Naam = 5"
                                                   << "cannot be compared with string field 'Naam'";
        QTest::newRow("stray closing parenthesis") << "Switch = 1)"
                                                   << "unexpected ')' at position 11";
        QTest::newRow("malformed number") << "Switch = 12ab"
                                          << "malformed number";
    }

    // A valid filter is installed first. This lets the test check that a refused text leaves that
    // filter, and its rows 1 and 5, in force. The message must also quote the whole refused text
    // in double quotes.
    void refusesFaultyText() {
        QFETCH(QString, filter);
        QFETCH(QString, message);
        ClientDataSet ds("cdsFixture");
        ds.openFromPacket(rows());
        ds.setFilter("ActionNr = 4");
        ds.setFiltered(true);
        try {
            ds.setFilter(filter);
            QFAIL("the filter was accepted");
        } catch (const EFilterError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY2(e.message().contains('"' + filter + '"'), qPrintable(e.message()));
        }
        // The previous filter stays in force: never all rows.
        QCOMPARE(ds.filter(), QString("ActionNr = 4"));
        QCOMPARE(column(ds, "ID"), QString("1,5"));
    }

    void deepNestingIsRefusedNotACrash() {
        const QString text = QString(5000, '(') + "Switch = 1" + QString(5000, ')');
        // Five thousand levels of nesting must end in an EFilterError thrown by parse.
        QVERIFY_THROWS_EXCEPTION(EFilterError, FilterExpression::parse(text));
    }

    void filterOnCalculatedFieldIsRefused() {
        ClientDataSet ds("cdsFixture");
        // A calculated field cannot appear in a filter. This is refused at setFilter, on an empty
        // dataset made by createDataSet.
        ds.setFieldDefs({F("ID"), FieldDef{"AName", FieldType::String, 20, false, FieldKind::Calculated}});
        ds.createDataSet();
        QVERIFY_THROWS_EXCEPTION(EFilterError, ds.setFilter("AName = 'x'"));
    }

    void filterFollowsEdits() {
        ClientDataSet ds("cdsFixture");
        ds.openFromPacket(rows());
        ds.setFilter("ActionNr = 4");
        ds.setFiltered(true);
        QCOMPARE(ds.recordCount(), 2);
        // The first filtered row is ID 1. Changing its ActionNr from 4 to 9 and posting
        // re-evaluates the filter, which leaves only row 5.
        ds.first();
        ds.edit();
        ds.fieldByName("ActionNr").setAsInteger(9);
        ds.post();
        QCOMPARE(ds.recordCount(), 1); // the edited row no longer passes
        QCOMPARE(column(ds, "ID"), QString("5"));
        ds.setFiltered(false);
        QCOMPARE(ds.recordCount(), 7);
        QCOMPARE(ds.filter(), QString("ActionNr = 4")); // filtering off keeps the text
    }

    void filterSetBeforeOpenIsCheckedAtOpen() {
        ClientDataSet ds("cdsFixture"); // no fields until the packet arrives
        // With no fields defined yet, an unknown field name is accepted here. It is checked when
        // the packet brings fields, and that failure leaves the dataset inactive.
        ds.setFilter("Nope = 1");
        ds.setFiltered(true);
        QVERIFY_THROWS_EXCEPTION(EFilterError, ds.openFromPacket(rows()));
        QVERIFY(!ds.isActive());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
