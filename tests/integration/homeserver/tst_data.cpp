// The data endpoint of the real server over 127.0.0.1: authentication, every provider's fetch, apply
// with its refusals, bad input, server methods and the member-state stream.

#include "serverprocess.h"

#include "data/schema/schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QXmlStreamReader>
#include <httplib.h>

namespace {

// Status 0 with an empty body means the request got no HTTP answer at all.
struct Reply {
    int status = 0;
    QByteArray body;
    // Gives an empty object when the body is not a JSON object, so lookups on it yield undefined
    // values.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Maps a schema field type to the type name the endpoint writes in its "fields" list.
QString TypeName(FieldType t) {
    switch (t) {
    case FieldType::Integer:
        return "integer";
    case FieldType::String:
        return "string";
    case FieldType::Float:
        return "float";
    case FieldType::Boolean:
        return "boolean";
    case FieldType::DateTime:
        return "datetime";
    case FieldType::Timestamp:
        return "timestamp";
    case FieldType::Blob:
        return "blob";
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// JSON written with single quotes, for readable test data.
QByteArray J(const char* text) {
    // Replaces every single quote, including any inside string values, so the test data must not
    // need a literal apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// An insert each table of the refusal cases accepts.
QJsonObject GoodInsert(const QString& provider) {
    // Every provider not named below gets a row holding only NAAM.
    QJsonObject values{{"NAAM", "Nieuw"}};
    if (provider == "dspMembers")
        values = {{"MEMBERID", "NIEUW"}};
    else if (provider == "dspPasswd")
        values = {{"USERNAME", "nieuw"}};
    else if (provider == "dspVersie")
        values = {{"VERSIE", 9}};
    return {{"op", "insert"}, {"values", values}};
}

} // namespace

// One server serves every test in this class, so rows inserted by one test stay visible to the
// later ones.
class TestData : public QObject {
    Q_OBJECT

    ServerProcess m_server;

    // A null user sends no Authorization header at all; authentication_data uses this for its
    // "none" row.
    Reply get(const QString& path, const QString& user = "ZVK",
              const QString& password = ServerProcess::password()) {
        httplib::Client http("127.0.0.1", m_server.dataPort());
        if (!user.isNull())
            http.set_basic_auth(user.toStdString(), password.toStdString());
        const auto res = http.Get(path.toStdString());
        return res ? Reply{res->status, QByteArray::fromStdString(res->body)} : Reply{};
    }
    Reply post(const QString& path, const QByteArray& body) {
        httplib::Client http("127.0.0.1", m_server.dataPort());
        http.set_basic_auth("ZVK", ServerProcess::password().toStdString());
        // Write timeout of 30 seconds, so the 9 MiB body in badInputChangesNothing has time to be
        // sent or refused.
        http.set_write_timeout(30);
        const auto res = http.Post(path.toStdString(), body.toStdString(), "application/json");
        return res ? Reply{res->status, QByteArray::fromStdString(res->body)} : Reply{};
    }
    Reply apply(const QString& provider, const QJsonArray& delta, int maxErrors = 0) {
        return post("/datasnap/provider/" + provider + "/apply",
                    QJsonDocument(QJsonObject{{"maxErrors", maxErrors}, {"delta", delta}}).toJson());
    }
    int updateNr() {
        // Gives -1 when the reply has no result, so a failed call cannot match an expected
        // counter.
        return get("/datasnap/rest/TServerMethodsZVK/GetServerUpdateNr").json()["result"][0].toInt(-1);
    }
    QJsonArray rows(const QString& provider) {
        return get("/datasnap/provider/" + provider).json()["rows"].toArray();
    }

    // Rows arrive as arrays in field order, so column is the field's position, not its name.
    static QJsonArray rowsWhere(const QJsonArray& rows, int column, const QJsonValue& value) {
        QJsonArray out;
        for (const QJsonValue& r : rows)
            if (r[column] == value)
                out.append(r);
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.output())); }
    void cleanupTestCase() { QVERIFY2(m_server.stop(), qPrintable(m_server.output())); }

    // The user must be ZVK with the upper-case MD5 hex as password. The plain text, the lower-case
    // hash and a different user are each expected to be refused.
    void authentication_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("right") << "ZVK" << ServerProcess::password() << 200;
        QTest::newRow("none") << QString() << QString() << 401;
        QTest::newRow("wrong password") << "ZVK"
                                        << "TRW7384" << 401;
        QTest::newRow("lower-case hash") << "ZVK" << ServerProcess::password().toLower() << 401;
        QTest::newRow("wrong user") << "zvk2" << ServerProcess::password() << 401;
    }
    void authentication() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        const Reply r = get("/datasnap/session", user, password);
        QCOMPARE(r.status, status);
        if (status == 200)
            QCOMPARE(r.json()["server"].toString(), QString("TServerMethodsZVK"));
        else
            QVERIFY(!r.json()["error"].toString().isEmpty());
        // Everything under /datasnap/ is behind the same door.
        QCOMPARE(get("/datasnap/provider/dspMembers", user, password).status, status);
    }

    // Builds one "name type size required" string per data field from the schema and the same
    // format from the reply, so order, names and every attribute must match. Fields of any other
    // kind are left out on the schema side.
    void everyProviderFetchesItsFields() {
        int providers = 0;
        for (const TableDef& t : Schema()) {
            if (t.provider.isEmpty())
                continue;
            ++providers;
            const Reply r = get("/datasnap/provider/" + t.provider);
            QVERIFY2(r.status == 200, qPrintable(t.provider));
            const QJsonArray fields = r.json()["fields"].toArray();
            QStringList expected, got;
            for (const FieldDef& f : t.fields)
                if (f.kind == FieldKind::Data)
                    expected
                        << QString("%1 %2 %3 %4").arg(f.name, TypeName(f.type)).arg(f.size).arg(f.required);
            for (const QJsonValue& f : fields)
                got << QString("%1 %2 %3 %4")
                           .arg(f["name"].toString(), f["type"].toString())
                           .arg(f["size"].toInt())
                           .arg(f["required"].toBool());
            QCOMPARE(got, expected);
            // Each row must have exactly one value per listed field.
            for (const QJsonValue& row : r.json()["rows"].toArray())
                QCOMPARE(row.toArray().size(), fields.size());
        }
        // Only one schema table, the member states, has no provider and is skipped above.
        QCOMPARE(providers, int(Schema().size()) - 1); // all but the member-state table
    }

    void demoInstallationHasEveryPanel() {
        const QJsonArray members = rows("dspMembers");
        // The demo data is checked with ranges and counts, so changes to it must stay within these
        // bounds.
        QVERIFY(members.size() >= 35 && members.size() <= 50);
        QJsonArray exports = rowsWhere(rows("dspMTExport"), 1, "Morvik");
        QCOMPARE(exports.size(), 1);
        // Column 0 of an export row is its id, which the navigation rows refer to in column 1.
        const int exportId = exports[0][0].toInt();
        const QJsonArray screens = rowsWhere(rows("dspMTNav"), 1, exportId);
        QCOMPARE(screens.size(), 5);
        const QJsonArray buttons = rows("dspMTBut");
        for (const QJsonValue& s : screens) {
            // A screen's buttons are found by matching button column 3 with the screen row's
            // column 3.
            const int n = rowsWhere(buttons, 3, s[3]).size(); // by SCREEN
            QVERIFY2(n >= 6 && n <= 12, qPrintable(s[3].toString()));
        }
        QCOMPARE(rowsWhere(buttons, 5, "EmptyButton").size(), 1);
        int withStartIt = 0;
        for (const QJsonValue& b : buttons)
            withStartIt += b[8].toString().isEmpty() ? 0 : 1;
        QCOMPARE(withStartIt, 1);
        const QJsonArray common = rows("dspMTCommBut");
        QCOMPARE(common.size(), 4);
        const QJsonArray noId = rowsWhere(common, 6, "NOID");
        QCOMPARE(noId.size(), 1);
        // The NOID button opens a page this server serves.
        const QString page = noId[0][8].toString();
        QVERIFY(page.startsWith(QString("http://127.0.0.1:%1/").arg(m_server.dataPort())));
        QCOMPARE(get(page.mid(page.indexOf('/', 7)), QString()).status, 200);
        QCOMPARE(rows("dspMTSpeedBut").size(), 6);
        // Module pages: both thermostat kinds, three clock generations, an RGBW controller.
        QStringList versions;
        const QJsonObject pageMembers = get("/datasnap/provider/dspMTAddMembers").json();
        int versionColumn = -1;
        // Starts at -1 and is incremented before each comparison, so it stops at the index of
        // VERSION. Without such a field it ends at the last index.
        for (const QJsonValue& f : pageMembers["fields"].toArray())
            if (++versionColumn >= 0 && f["name"] == "VERSION")
                break;
        for (const QJsonValue& m : pageMembers["rows"].toArray())
            versions << m[versionColumn].toString();
        for (const char* v : {"KQL-1", "KQH-2", "RTC_81", "RTC_82", "RTC_83", "DMX-4"})
            QVERIFY2(versions.contains(v), v);
        // 2 × (24 + 24 + 20) = 136 rows at least.
        QVERIFY(rows("dspRTC").size() >= 2 * (24 + 24 + 20));
    }

    void applyInsertModifyDelete() {
        // Each successful apply raises the update number by one, so the three steps below expect
        // before + 1, + 2 and + 3.
        const int before = updateNr();
        // Insert: the temporary key is replaced by a real one.
        Reply r =
            apply("dspNuvoPlayers", {QJsonObject{{"op", "insert"},
                                                 {"values", QJsonObject{{"NUVOPLAYERSID", -1},
                                                                        {"IP", "127.0.0.9"},
                                                                        {"MAC", "00-11-22-33-44-55"}}}}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json()["applied"].toInt(), 1);
        QVERIFY(r.json()["errors"].toArray().isEmpty());
        // The reply pairs each inserted row with the real key that replaced its temporary -1.
        const int key = r.json()["keys"][0]["key"].toInt();
        QVERIFY(key > 0);
        QCOMPARE(updateNr(), before + 1);
        // Column 0 is NUVOPLAYERSID and column 2 is the IP.
        QCOMPARE(rowsWhere(rows("dspNuvoPlayers"), 0, key).first()[2].toString(), QString("127.0.0.9"));
        // Modify: located by the key alone; only the given fields change.
        r = apply("dspNuvoPlayers", {QJsonObject{{"op", "modify"},
                                                 {"key", QJsonObject{{"NUVOPLAYERSID", key}}},
                                                 {"values", QJsonObject{{"nuvoname", "Keuken speler"}}}}});
        QCOMPARE(r.json()["applied"].toInt(), 1);
        QCOMPARE(updateNr(), before + 2);
        const QJsonValue row = rowsWhere(rows("dspNuvoPlayers"), 0, key).first();
        QCOMPARE(row[3].toString(), QString("Keuken speler"));
        // The IP set at insert is unchanged, showing that a modify leaves fields it does not name
        // alone.
        QCOMPARE(row[2].toString(), QString("127.0.0.9"));
        // Delete.
        r = apply("dspNuvoPlayers",
                  {QJsonObject{{"op", "delete"}, {"key", QJsonObject{{"NUVOPLAYERSID", key}}}}});
        QCOMPARE(r.json()["applied"].toInt(), 1);
        QCOMPARE(updateNr(), before + 3);
        QVERIFY(rowsWhere(rows("dspNuvoPlayers"), 0, key).isEmpty());
    }

    // The expected message is matched as a substring of the server's refusal text.
    void refusedRow_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QJsonObject>("bad");
        QTest::addColumn<QString>("message");
        QTest::newRow("modify without key")
            << "dspMTExport" << QJsonObject{{"op", "modify"}, {"values", QJsonObject{{"NAAM", "X"}}}}
            << "ontbreekt";
        QTest::newRow("modify of a row that is gone")
            << "dspMTExport"
            << QJsonObject{{"op", "modify"},
                           {"key", QJsonObject{{"MTEXPORTID", 999}}},
                           {"values", QJsonObject{}}}
            << "bestaat niet";
        QTest::newRow("delete of a row that is gone")
            << "dspMembers" << QJsonObject{{"op", "delete"}, {"key", QJsonObject{{"MEMBERKEY", 4711}}}}
            << "bestaat niet";
        QTest::newRow("required field empty")
            << "dspMTExport" << QJsonObject{{"op", "insert"}, {"values", QJsonObject{{"NAAM", ""}}}}
            << "verplicht";
        QTest::newRow("required field missing")
            << "dspPasswd" << QJsonObject{{"op", "insert"}, {"values", QJsonObject{{"USERROLE", "x"}}}}
            << "verplicht";
        QTest::newRow("text too long")
            << "dspMembers"
            << QJsonObject{{"op", "insert"}, {"values", QJsonObject{{"MEMBERID", QString(21, 'X')}}}}
            << "langer dan 20";
        QTest::newRow("member id taken")
            << "dspMembers"
            << QJsonObject{{"op", "insert"}, {"values", QJsonObject{{"MEMBERID", "L_KEUKEN"}}}}
            << "in gebruik";
        QTest::newRow("key changed") << "dspMTExport"
                                     << QJsonObject{{"op", "modify"},
                                                    {"key", QJsonObject{{"MTEXPORTID", 1}}},
                                                    {"values", QJsonObject{{"MTEXPORTID", 7}}}}
                                     << "gewijzigd";
        // A table whose definition has no key field cannot locate a row, even with an empty key
        // object.
        QTest::newRow("table without key")
            << "dspVersie" << QJsonObject{{"op", "delete"}, {"key", QJsonObject{}}} << "geen sleutel";
    }
    void refusedRow() {
        QFETCH(QString, provider);
        QFETCH(QJsonObject, bad);
        QFETCH(QString, message);
        const QByteArray before = get("/datasnap/provider/" + provider).body;
        const int counter = updateNr();
        // A good row first: with maxErrors 0 the refusal undoes it too.
        const QJsonObject good = GoodInsert(provider);
        // The bad row sits at index 1 between two good ones, so the single error must report index
        // 1, and neither good row may be kept.
        const Reply r = apply(provider, {good, bad, good});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json()["applied"].toInt(), 0);
        const QJsonArray errors = r.json()["errors"].toArray();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0]["index"].toInt(), 1);
        QVERIFY2(errors[0]["message"].toString().contains(message),
                 qPrintable(errors[0]["message"].toString()));
        // A byte-for-byte equal fetch shows the good row before the refusal was rolled back as
        // well.
        QCOMPARE(get("/datasnap/provider/" + provider).body, before);
        QCOMPARE(updateNr(), counter + 1); // an apply that answers 200 counts, refused or not
        // The refusal is also written to the server log with the provider and the row index.
        QVERIFY(m_server.waitForOutput(provider + " row 1 refused"));
    }

    void refusalsWithinMaxErrorsKeepTheGoodRows() {
        const QJsonObject good{{"op", "insert"}, {"values", QJsonObject{{"MAC", "AA"}}}};
        const QJsonObject bad{{"op", "delete"}, {"key", QJsonObject{{"NUVOPLAYERSID", 999}}}};
        // With maxErrors -1 the refused delete does not stop the batch. Both inserts are applied
        // and each gets a key.
        const Reply r = apply("dspNuvoPlayers", {good, bad, good}, -1);
        QCOMPARE(r.json()["applied"].toInt(), 2);
        QCOMPARE(r.json()["errors"].toArray().size(), 1);
        QCOMPARE(r.json()["keys"].toArray().size(), 2);
        // Column 1 is MAC; both inserted rows carry "AA".
        QCOMPARE(rowsWhere(rows("dspNuvoPlayers"), 1, "AA").size(), 2);
    }

    // Each of these bodies is refused as a whole request, with no per-row errors. The "good row
    // before a bad one" case shows that a valid row ahead of the bad one is not applied either.
    void badInputChangesNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QString members = "/datasnap/provider/dspMembers/apply";
        QTest::newRow("malformed json") << members << QByteArray("{\"delta\":[") << 400;
        QTest::newRow("not an object") << members << QByteArray("[1,2]") << 400;
        QTest::newRow("delta missing") << members << QByteArray("{\"maxErrors\":0}") << 400;
        QTest::newRow("unknown op") << members << J("{'delta':[{'op':'upsert','values':{}}]}") << 400;
        QTest::newRow("unknown field")
            << members << J("{'delta':[{'op':'insert','values':{'MEMBERID':'A','COLOUR':1}}]}") << 400;
        QTest::newRow("wrong type")
            << members << J("{'delta':[{'op':'insert','values':{'MEMBERID':'A','GROUP':'one'}}]}") << 400;
        QTest::newRow("fraction for an integer")
            << members << J("{'delta':[{'op':'insert','values':{'MEMBERID':'A','GROUP':1.5}}]}") << 400;
        QTest::newRow("calculated field")
            << members << J("{'delta':[{'op':'insert','values':{'ScreenName':'x'}}]}") << 400;
        QTest::newRow("located by another field")
            << members << J("{'delta':[{'op':'delete','key':{'MEMBERID':'L_KEUKEN'}}]}") << 400;
        QTest::newRow("bad base64") << members << J("{'delta':[{'op':'insert','values':{'IMAGE':'@@@'}}]}")
                                    << 400;
        QTest::newRow("good row before a bad one")
            << members
            << J("{'delta':[{'op':'insert','values':{'MEMBERID':'A'}},{'op':'insert','values':{'X':1}}]}")
            << 400;
        QTest::newRow("unknown provider")
            << "/datasnap/provider/dspNope/apply" << QByteArray("{\"delta\":[]}") << 404;
        QTest::newRow("member states have no provider")
            << "/datasnap/provider/dspMemberState/apply" << QByteArray("{\"delta\":[]}") << 404;
        const QByteArray huge =
            J("{'delta':[{'op':'insert','values':{'MEMBERID':'") + QByteArray(9 << 20, 'x') + J("'}}]}");
        QTest::newRow("oversized body") << members << huge << 413;
    }
    void badInputChangesNothing() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QByteArray before = get("/datasnap/provider/dspMembers").body;
        const int counter = updateNr();
        const Reply r = post(path, body);
        QCOMPARE(r.status, status);
        QVERIFY2(!r.json()["error"].toString().isEmpty(), r.body.constData());
        // A refused request leaves the update counter unchanged, unlike a 200 apply with refused
        // rows.
        QCOMPARE(updateNr(), counter);
        QCOMPARE(get("/datasnap/provider/dspMembers").body, before);
    }

    void fetchOfAnUnknownProvider() {
        const Reply r = get("/datasnap/provider/dspUnknown");
        QCOMPARE(r.status, 404);
        QVERIFY(r.json()["error"].toString().contains("dspUnknown"));
    }

    void serverMethods_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("result");
        // The argument is URL-encoded in the path; %20 must come back decoded as a space.
        QTest::newRow("echo") << "EchoString/Hallo%20thuis" << 200 << "Hallo thuis";
        QTest::newRow("ping") << "PingPong/Ping" << 200 << "Pong Ping";
        QTest::newRow("update nr takes no argument") << "GetServerUpdateNr/3" << 400 << "";
        QTest::newRow("stream needs a number") << "GetMemberStateAsStream/gisteren" << 400 << "";
        QTest::newRow("listed but not offered") << "GetZVKInfo" << 501 << "";
        QTest::newRow("listed with arguments") << "SetCQRUserCode/K1/Jan/1234/2" << 501 << "";
        QTest::newRow("provider event") << "dspMembersBeforeApplyUpdates" << 501 << "";
        QTest::newRow("unknown") << "FormatHardDisk" << 404 << "";
    }
    void serverMethods() {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QString, result);
        const Reply r = get("/datasnap/rest/TServerMethodsZVK/" + call);
        QCOMPARE(r.status, status);
        if (status == 200)
            QCOMPARE(r.json()["result"][0].toString(), result);
        else
            QVERIFY(r.json()["error"].toString().contains(call.section('/', 0, 0)) || status == 400);
    }

    void memberStateStreamIsADataPacket() {
        const Reply r = get("/datasnap/rest/TServerMethodsZVK/GetMemberStateAsStream/0");
        QCOMPARE(r.status, 200);
        QXmlStreamReader xml(r.body);
        QStringList fields;
        int rows = 0;
        // Only start elements are examined. FIELD elements give the column names, and each ROW
        // element's attributes are checked one by one.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("FIELD"))
                fields << xml.attributes().value("attrname").toString();
            if (xml.name() == QLatin1String("ROW")) {
                ++rows;
                QVERIFY(!xml.attributes().value("MemberID").isEmpty());
                const QString state = xml.attributes().value("State").toString();
                QVERIFY2(state == "Set" || state == "Reset", qPrintable(state));
                // The DateTime attribute must be eight digits, a 'T', then two digits, a colon,
                // two digits, a colon and five digits.
                QVERIFY(QRegularExpression("^\\d{8}T\\d\\d:\\d\\d:\\d{5}$")
                            .match(xml.attributes().value("DateTime").toString())
                            .hasMatch());
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(fields, QStringList({"MemberID", "State", "DateTime", "Totaal"}));
        // At least 20 member-state rows are expected from the demo installation.
        QVERIFY(rows >= 20);
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
