// Data packets in and out: the provider's JSON, the member-state XML, and everything a packet
// can get wrong.

#include "core/errors.h"
#include "fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Fixture;

namespace {

// The same four fields define the dataset and build the packets, so a saved file and its reader
// agree on the definition.
std::vector<FieldDef> stateFields() {
    return {S("MemberID"), S("State", 255), F("DateTime", FieldType::DateTime),
            F("Totaal", FieldType::Float)};
}

// Wraps a FIELD fragment and a ROW fragment in a DATAPACKET skeleton, with METADATA before
// ROWDATA. Several fault cases build on it or cut it short.
QByteArray xmlPacket(const QByteArray& fields, const QByteArray& rows) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
           fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

} // namespace

class TestPackets : public QObject {
    Q_OBJECT

private slots:
    // One field of each type, plus a second row that is mostly null with a negative integer.
    // Together they check that every type and every null survives a write and a read.
    void jsonRoundTrip() {
        const std::vector<FieldDef> fields = {F("ID"),
                                              S("NAME", 100),
                                              F("F", FieldType::Float),
                                              F("B", FieldType::Boolean),
                                              F("D", FieldType::DateTime),
                                              F("T", FieldType::Timestamp),
                                              F("IMG", FieldType::Blob)};
        const QDateTime when(QDate(2024, 3, 1), QTime(8, 30, 5));
        // The blob literal begins with a NUL byte, so its length 3 is passed explicitly; without
        // it QByteArray would stop at the first byte.
        DataPacket p =
            packet(fields, {{1, "Keuken", 2.5, true, when, when.addDays(1), QByteArray("\x00\x01\xff", 3)},
                            {-7, QVariant(), QVariant(), false, QVariant(), QVariant(), QVariant()}});
        const QByteArray json = DataPackets::writeJson(p);
        QVERIFY(json.contains("\"type\":\"timestamp\""));
        // The date-time is written in ISO form, with no zone or milliseconds for a time of whole
        // seconds.
        QVERIFY(json.contains("\"2024-03-01T08:30:05\""));
        const DataPacket back = DataPackets::readJson(json);
        QCOMPARE(int(back.fields.size()), 7);
        QCOMPARE(back.fields[6].type, FieldType::Blob);
        // Comparing cell by cell lets a failure report the row and field index.
        for (size_t r = 0; r < 2; ++r)
            for (size_t c = 0; c < fields.size(); ++c)
                QVERIFY2(back.rows[r][c] == p.rows[r][c],
                         qPrintable(QString("row %1 field %2").arg(r).arg(c)));
    }

    void jsonFaults_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // A two-field header (integer ID, string N) that several rows below join with their own
        // "rows" part.
        const QByteArray f = R"("fields":[{"name":"ID","type":"integer"},{"name":"N","type":"string"}])";
        // Truncated JSON; only the message prefix is checked.
        QTest::newRow("not json") << QByteArray("{\"fields\":[") << "JSON data packet: ";
        QTest::newRow("no fields") << QByteArray(R"({"rows":[]})") << "\"fields\" is missing";
        QTest::newRow("no rows") << ("{" + f + "}") << "\"rows\" is missing";
        QTest::newRow("unknown type") << QByteArray(R"({"fields":[{"name":"X","type":"money"}],"rows":[]})")
                                      << "field 'X' has unknown type \"money\"";
        // Names are compared without regard to case, so "x" repeats "X". The message names the
        // later spelling.
        QTest::newRow("field twice")
            << QByteArray(
                   R"({"fields":[{"name":"X","type":"integer"},{"name":"x","type":"integer"}],"rows":[]})")
            << "field 'x' is declared twice";
        // Rows are counted from 1; the second row [2] has one value for two fields.
        QTest::newRow("short row") << ("{" + f + R"(,"rows":[[1,"a"],[2]]})")
                                   << "row 2 has 1 values for 2 fields";
        QTest::newRow("row not an array") << ("{" + f + R"(,"rows":[{"ID":1}]})") << "row 1 is not an array";
        // A quoted number is refused rather than converted.
        QTest::newRow("integer as text") << ("{" + f + R"(,"rows":[["1","a"]]})")
                                         << "row 1: field 'ID' expects a 32-bit integer, found text \"1\"";
        QTest::newRow("integer with fraction")
            << ("{" + f + R"(,"rows":[[1.5,"a"]]})") << "expects a 32-bit integer";
        // 3000000000 is larger than 2147483647, the 32-bit maximum.
        QTest::newRow("integer too large")
            << ("{" + f + R"(,"rows":[[3000000000,"a"]]})") << "expects a 32-bit integer";
        QTest::newRow("text as number") << ("{" + f + R"(,"rows":[[1,5]]})") << "field 'N' expects a text";
        QTest::newRow("bad date")
            << QByteArray(R"({"fields":[{"name":"D","type":"datetime"}],"rows":[["yesterday"]]})")
            << "expects an ISO 8601 date-time";
        QTest::newRow("bad base64") << QByteArray(
                                           R"({"fields":[{"name":"B","type":"blob"}],"rows":[["@@@"]]})")
                                    << "expects base64 text";
    }

    // readJson reports every fault as an EDatabaseError. The expected text need only be part of
    // the message.
    void jsonFaults() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            (void)DataPackets::readJson(json);
            QFAIL("accepted");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void memberStateFileRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath("MemberState.xml");
        ClientDataSet ds("cdsMemberState");
        ds.setFieldDefs(stateFields());
        ds.createDataSet();
        ds.append();
        // The & and < in MemberID check that the XML writer escapes values and the reader restores
        // them.
        ds.fieldByName("MemberID").setAsString("M1 & <co>");
        ds.fieldByName("State").setAsString("Set");
        ds.fieldByName("DateTime").setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 120)));
        ds.fieldByName("Totaal").setAsFloat(0.125);
        ds.post();
        ds.append();
        ds.fieldByName("MemberID").setAsString("M2");
        // The second row sets only MemberID, so State, DateTime and Totaal stay null through the
        // file.
        ds.post();
        ds.saveToFile(path);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        QVERIFY(xml.contains("<FIELD attrname=\"MemberID\" fieldtype=\"string\" WIDTH=\"20\"/>"));
        // The date-time is written as date digits without dashes, then T, the time, and the three
        // millisecond digits appended directly: 120 becomes "05120".
        QVERIFY(xml.contains("DateTime=\"20240301T08:30:05120\""));

        ClientDataSet back("cdsMemberState");
        back.setFieldDefs(stateFields());
        // Reading back goes through setFileName and open, not loadFromFile.
        back.setFileName(path);
        back.open();
        QCOMPARE(back.recordCount(), 2);
        QCOMPARE(back.fieldByName("MemberID").asString(), QString("M1 & <co>"));
        QCOMPARE(back.fieldByName("DateTime").asDateTime(),
                 QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 120)));
        QCOMPARE(back.fieldByName("Totaal").asFloat(), 0.125);
        back.next();
        QVERIFY(back.fieldByName("State").isNull());
        QVERIFY(back.fieldByName("DateTime").isNull());
    }

    void readsServerStylePacket() {
        // Field types and row states as client-dataset packets carry them: a changed row comes as
        // its original (RowState 1) followed by the changed fields (RowState 8); deleted rows go.
        const QByteArray xml = xmlPacket(
            R"(<FIELD attrname="MemberID" fieldtype="string.uni" WIDTH="40"/><FIELD attrname="On" fieldtype="boolean"/>)"
            R"(<FIELD attrname="N" fieldtype="i2"/><FIELD attrname="When" fieldtype="SQLdateTime"/>)"
            R"(<FIELD attrname="Day" fieldtype="date"/><FIELD attrname="Pic" fieldtype="bin.hex" SUBTYPE="Binary"/>)",
            R"(<ROW MemberID="A" On="TRUE" N="3" When="20231231T23:59:59000" Day="20240102" Pic="AAH/"/>)"
            R"(<ROW RowState="1" MemberID="B" On="FALSE" N="4"/><ROW RowState="8" N="5"/>)"
            R"(<ROW RowState="2" MemberID="C"/>)");
        // A UTF-8 byte order mark and leading spaces before the XML must be accepted.
        const DataPacket p = DataPackets::read("\xEF\xBB\xBF  " + xml);
        QCOMPARE(int(p.rows.size()), 2);
        // "string.uni" with WIDTH 40 gives a field size of 20, and "SQLdateTime" gives Timestamp.
        QCOMPARE(p.fields[0].size, 20);
        QCOMPARE(p.fields[3].type, FieldType::Timestamp);
        QVERIFY(std::get<bool>(p.rows[0][1]));
        // A millisecond part of 000 yields a time of whole seconds.
        QCOMPARE(std::get<QDateTime>(p.rows[0][3]), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(std::get<QDateTime>(p.rows[0][4]).date(), QDate(2024, 1, 2));
        QCOMPARE(std::get<QByteArray>(p.rows[0][5]), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(std::get<QString>(p.rows[1][0]), QString("B"));
        // Row B's N comes from the RowState 8 row (5), not from its original (4). The i2 value is
        // held as qint64.
        QCOMPARE(std::get<qint64>(p.rows[1][2]), qint64(5));
    }

    void xmlFaults_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        const QByteArray f =
            R"(<FIELD attrname="MemberID" fieldtype="string" WIDTH="20"/><FIELD attrname="N" fieldtype="i4"/>)";
        // Keeping only the first 120 bytes leaves malformed XML, which is reported under the "XML
        // data packet: " prefix.
        QTest::newRow("cut off") << xmlPacket(f, "<ROW MemberID=\"A\"/>").left(120) << "XML data packet: ";
        QTest::newRow("not a packet") << QByteArray("<html><body/></html>") << "the root element is <html>";
        // A packet whose ROWDATA has no field list before it is refused.
        QTest::newRow("no metadata") << QByteArray("<DATAPACKET><ROWDATA/></DATAPACKET>")
                                     << "ROWDATA comes before the field list";
        QTest::newRow("unknown field type") << xmlPacket(R"(<FIELD attrname="X" fieldtype="nested"/>)", "")
                                            << "field 'X' has unsupported fieldtype \"nested\"";
        QTest::newRow("field without name")
            << xmlPacket(R"(<FIELD fieldtype="i4"/>)", "") << "a FIELD without attrname";
        QTest::newRow("value for unknown field") << xmlPacket(f, "<ROW MemberID=\"A\" Nope=\"1\"/>")
                                                 << "row 1 has a value for unknown field 'Nope'";
        // The first row is valid; the message counts rows from 1 and names the second.
        QTest::newRow("bad integer") << xmlPacket(f, "<ROW N=\"1\"/><ROW N=\"x\"/>")
                                     << "row 2: 'x' is not a valid integer value for field 'N'";
        QTest::newRow("bad date") << xmlPacket(R"(<FIELD attrname="D" fieldtype="dateTime"/>)",
                                               "<ROW D=\"2024-13-45\"/>")
                                  << "is not a valid datetime value for field 'D'";
        // Text of only whitespace counts as an empty packet.
        QTest::newRow("empty") << QByteArray("  \n") << "The data packet is empty";
        QTest::newRow("neither") << QByteArray("MemberID;State") << "neither XML nor JSON";
    }

    void xmlFaults() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        try {
            (void)DataPackets::read(xml);
            QFAIL("accepted");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // A dataset with its own field definitions refuses a packet that lacks a defined field or
    // gives it another type.
    void packetMustFitTheDefinition_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing field")
            << QByteArray(
                   R"({"fields":[{"name":"MemberID","type":"string"},{"name":"State","type":"string"}],"rows":[]})")
            << "cdsMemberState: the data packet does not match the dataset: field 'DateTime' is missing";
        QTest::newRow("other type")
            << QByteArray(
                   R"({"fields":[{"name":"MemberID","type":"string"},{"name":"State","type":"string"},)"
                   R"({"name":"DateTime","type":"datetime"},{"name":"Totaal","type":"integer"}],"rows":[]})")
            << "field 'Totaal' is integer in the packet but float in the dataset";
    }

    // A refused packet leaves a closed dataset closed.
    void packetMustFitTheDefinition() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        ClientDataSet ds("cdsMemberState");
        ds.setFieldDefs(stateFields());
        try {
            ds.openFromPacket(DataPackets::readJson(json));
            QFAIL("accepted");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QVERIFY(!ds.isActive());
        // An open dataset keeps its rows and its position.
        ds.openFromPacket(packet(stateFields(), {{"A"}, {"B"}}));
        ds.next();
        // After next, the open dataset is on row B. A refused packet keeps both of its rows and
        // that position.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.openFromPacket(DataPackets::readJson(json)));
        QVERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.fieldByName("MemberID").asString(), QString("B"));
    }

    // Packet fields are matched to the definition by name, ignoring case and order. The extra
    // field "Extra" is dropped, so fieldCount stays 4.
    void fieldsMatchByNameInAnyOrder() {
        ClientDataSet ds("cdsMemberState");
        ds.setFieldDefs(stateFields());
        ds.openFromPacket(DataPackets::readJson(
            R"({"fields":[{"name":"totaal","type":"float"},{"name":"Extra","type":"string"},{"name":"STATE","type":"string"},)"
            R"({"name":"DateTime","type":"timestamp"},{"name":"memberid","type":"string"}],"rows":[[1.5,"x","Set",null,"M9"]]})"));
        QCOMPARE(ds.fieldByName("MemberID").asString(), QString("M9"));
        QCOMPARE(ds.fieldByName("Totaal").asFloat(), 1.5);
        QCOMPARE(ds.fieldByName("State").asString(), QString("Set"));
        QCOMPARE(ds.fieldCount(), 4);
    }

    // A missing file's error names its path, and a zero-byte file gives the empty-packet message.
    // In both cases the dataset stays closed.
    void fileFaultsNameTheFile() {
        QTemporaryDir dir;
        ClientDataSet ds("cdsMemberState");
        ds.setFieldDefs(stateFields());
        const QString missing = dir.filePath("MemberState.xml");
        try {
            ds.loadFromFile(missing);
            QFAIL("opened a missing file");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.message().contains(missing));
        }
        QFile empty(missing);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        try {
            ds.loadFromFile(missing);
            QFAIL("opened an empty file");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains("The data packet is empty"), qPrintable(e.message()));
        }
        QVERIFY(!ds.isActive());
        ClientDataSet nothing("cdsNothing");
        // With neither a provider nor a file set, open throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, nothing.open()); // no provider, no file
        nothing.setProviderName("dspNothing");
        try {
            nothing.open();
            QFAIL("opened without a provider");
        } catch (const EDatabaseError& e) {
            // With a provider name but no connection, the exact message is checked: the dataset
            // name, then the provider name.
            QCOMPARE(e.message(), QString("cdsNothing: no connection to provider dspNothing"));
        }
    }
};

QTEST_GUILESS_MAIN(TestPackets)
#include "tst_packets.moc"
