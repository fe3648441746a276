// The received-telegram handler on a small installation: member naming, state and on-time
// accounting, button marks, panel replies, the programming-step skip and the monitor lines.

#include "bus/TBusTelegramHandler.h"
#include "core/errors.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/engine/memoryprovider.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/TOpenDataSets.h"
#include "data/schema/schema.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// One cdsMembers row to seed the in-memory provider: key, identifier, display name, bus group and
// address, and member type.
struct Member {
    int key;
    const char* id;
    const char* name;
    int group, address, type;
};

// Four members: a relay and a thermostat on group 3, and two type-19 members on group 2 at
// neighbouring addresses 220 and 221.
const Member kMembers[] = {
    {1, "LAMP_KEUKEN", "Keuken plafond", 3, 21, 1},    // relay: on/off status
    {2, "THERMO_LIV", "Thermostaat living", 3, 40, 7}, // thermostat: no status
    {3, "LINK_220", "Kanaal 220", 2, 220, 19},
    {4, "LINK_221", "Kanaal 221", 2, 221, 19},
};

// Builds a provider packet with only the Data-kind fields of cdsMembers, in schema order, so
// Calculated and InternalCalc fields are left out. Each member fills six columns by name, and the
// rest keep a default Value.
DataPacket membersPacket() {
    DataPacket p;
    for (const FieldDef& f : FindTable("cdsMembers")->fields)
        if (f.kind == FieldKind::Data)
            p.fields.push_back(f);
    for (const Member& m : kMembers) {
        // The row is sized from the filtered field list, so column i always lines up with
        // p.fields[i].
        std::vector<Value> row(p.fields.size());
        for (size_t i = 0; i < p.fields.size(); ++i) {
            const QString& n = p.fields[i].name;
            if (n == "MEMBERKEY")
                row[i] = qint64(m.key);
            else if (n == "MEMBERID")
                row[i] = QString(m.id);
            else if (n == "NAME")
                row[i] = QString(m.name);
            else if (n == "GROUP")
                row[i] = qint64(m.group);
            else if (n == "ADDRESS")
                row[i] = qint64(m.address);
            else if (n == "MEMBERTYPE")
                row[i] = qint64(m.type);
        }
        p.rows.push_back(row);
    }
    return p;
}

} // namespace

class TestBusTelegrams : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TdmCStuff> m_cstuff;
    std::unique_ptr<TDataModuleQMZ> m_dm;
    MemoryProvider m_provider;
    std::unique_ptr<TBusTelegramHandler> m_handler;
    // A fixed clock fed to the handler through Hooks.Now, so the DateTime values and the
    // "(08:00:00)" suffix of monitor lines are predictable.
    QDateTime m_now;
    QStringList m_lines;
    // Each MarkButtons call as a pair of member id and colour, in call order.
    QList<QPair<QString, quint32>> m_marks;

    ClientDataSet& state() { return m_dm->cdsMemberState(); }
    void send(quint8 lsb, quint8 msb) { m_handler->HandleBusTelegram(lsb, msb); }
    QString stateOf(const QString& id) {
        return state().locate("MemberID", id) ? state().fieldByName("State").asString()
                                              : QStringLiteral("<none>");
    }

private slots:
    // The log goes to a temporary directory once for the whole run; the failure tests later flush
    // it and read telegrams.csl back.
    void initTestCase() { Log::Initialize(m_dir.path(), "telegrams.csl", false); }
    void cleanupTestCase() { Log::Shutdown(); }

    // Runs before every test, so each test starts from an empty state table and a new handler. The
    // provider table is set and bound before MembersOpen reads it. The hooks are installed before
    // any telegram is sent.
    void init() {
        m_cstuff = std::make_unique<TdmCStuff>();
        m_dm = std::make_unique<TDataModuleQMZ>();
        m_provider.setTable("dspMembers", membersPacket(), "MEMBERKEY");
        m_dm->BindProvider(&m_provider);
        TOpenDataSets::MembersOpen();
        QVERIFY(m_dm->cdsMembers().isActive());
        state().createDataSet();
        m_now = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0));
        m_lines.clear();
        m_marks.clear();
        m_handler = std::make_unique<TBusTelegramHandler>(*m_dm);
        m_handler->Hooks.Now = [this] { return m_now; };
        m_handler->Hooks.AddMonitorLine = [this](const QString& l) { m_lines << l; };
        m_handler->Hooks.MarkButtons = [this](const QString& id, quint32 c) { m_marks.append({id, c}); };
    }

    // Objects are destroyed in the reverse order of creation; the handler goes first because it
    // was built on the data module.
    void cleanup() {
        m_handler.reset();
        m_dm.reset();
        m_cstuff.reset();
    }

    void setThenResetAccountsOnTime() {
        // The low nibble of the second byte is the group and the first byte is the address (0x15 =
        // 21). The high nibble picks the kind: 3 for Set here and 1 for Reset below.
        send(0x15, 0x33); // Set, group 3, address 21
        QCOMPARE(stateOf("LAMP_KEUKEN"), QStringLiteral("Set"));
        QCOMPARE(state().fieldByName("DateTime").asDateTime(), m_now);
        QCOMPARE(state().fieldByName("Totaal").asFloat(), 0.0);
        QCOMPARE(m_marks.value(0), qMakePair(QStringLiteral("LAMP_KEUKEN"), TBusTelegramHandler::DodgerBlue));
        QCOMPARE(m_lines.value(0), QStringLiteral("Set 3 21 - Keuken plafond (08:00:00)"));

        const QDateTime setAt = m_now;
        m_now = m_now.addSecs(30 * 60);
        send(0x15, 0x13); // Reset, 30 minutes later
        QCOMPARE(stateOf("LAMP_KEUKEN"), QStringLiteral("Reset"));
        QCOMPARE(state().fieldByName("DateTime").asDateTime(), m_now);
        // Totaal counts on-time in days: 30 minutes gives 30 / 1440 ≈ 0.0208333.
        QVERIFY(qAbs(state().fieldByName("Totaal").asFloat() - 30.0 / 1440.0) < 1e-9);
        QCOMPARE(m_marks.value(1), qMakePair(QStringLiteral("LAMP_KEUKEN"), TBusTelegramHandler::DarkGray));

        // A second Set, then the same Set again: DateTime does not move the second time.
        m_now = m_now.addSecs(60);
        send(0x15, 0x33);
        const QDateTime firstSet = m_now;
        m_now = m_now.addSecs(60);
        // Filling "Set" for a member already in Set reports false. The repeated Set telegram then
        // leaves DateTime at firstSet, but still marks the buttons, which gives four marks in all:
        // Set, Reset, Set and Set.
        QVERIFY(!TStatusUpdate_fill("LAMP_KEUKEN", "Set"));
        send(0x15, 0x33);
        QCOMPARE(state().fieldByName("DateTime").asDateTime(), firstSet);
        QCOMPARE(m_marks.size(), 4); // the buttons are marked again
        // One member keeps one state row however many telegrams arrive.
        QCOMPARE(state().recordCount(), 1);
        Q_UNUSED(setAt);
    }

    void memberWithoutStatusIsMarkedButNotStored() {
        // 40 at group 3 is the type-7 thermostat: its buttons are marked, but no state row is
        // written.
        send(40, 0x33); // Set at 3/40: a thermostat
        QCOMPARE(state().recordCount(), 0);
        QCOMPARE(m_marks.size(), 1);
        QCOMPARE(m_marks.first().first, QStringLiteral("THERMO_LIV"));
    }

    void unknownAddressChangesNothing() {
        send(99, 0x37);
        QCOMPARE(state().recordCount(), 0);
        QVERIFY(m_marks.isEmpty());
        // No member sits at 7/99, so nothing is stored or marked, and the line has an empty name
        // after "- ".
        QCOMPARE(m_lines.value(0), QStringLiteral("Set 7 99 -  (08:00:00)"));
    }

    void linkMembersFollowTheirAddressRange() {
        // Both are type 19 on group 2, yet only address 221 gets a state row.
        send(220, 0x32);
        send(221, 0x32);
        QCOMPARE(stateOf("LINK_220"), QStringLiteral("<none>"));
        QCOMPARE(stateOf("LINK_221"), QStringLiteral("Set"));
    }

    // Lines are compared exactly, and their spacing varies by telegram kind (Value and Data show
    // three spaces after "-", Null two). Only the Status row at 3/21 resolves a member name.
    void monitorLines_data() {
        QTest::addColumn<int>("lsb");
        QTest::addColumn<int>("msb");
        QTest::addColumn<QString>("line");
        QTest::newRow("value telegram") << 0x64 << 0x71 << "Value 1 100 -   (08:00:00)";
        QTest::newRow("status request") << 21 << 0x53 << "Status 3 21 - Keuken plafond (08:00:00)";
        QTest::newRow("data") << 5 << 0xE2 << "Data 2 5 -   (08:00:00)";
        QTest::newRow("null") << 0 << 0x00 << "Null 0 0 -  (08:00:00)";
    }

    void monitorLines() {
        QFETCH(int, lsb);
        QFETCH(int, msb);
        QFETCH(QString, line);
        send(quint8(lsb), quint8(msb));
        QCOMPARE(m_lines.value(0), line);
    }

    // With the member table closed, the line drops the " - name" part and no state is written.
    void closedMemberTableGivesLinesWithoutName() {
        m_dm->cdsMembers().close();
        send(0x15, 0x33);
        QCOMPARE(m_lines.value(0), QStringLiteral("Set 3 21 (08:00:00)"));
        QCOMPARE(state().recordCount(), 0);
    }

    // A Program telegram (0xF2) and the two telegrams after it are logged but not acted on, which
    // leaves the step at 3. The fourth is handled normally. Three Programs in a row also reach
    // step 3, and a Program in the fourth place starts a new count at 1.
    void programTelegramAndTheTwoAfterItAreNotActedOn() {
        send(0x00, 0xF2); // Program
        send(0x15, 0x33); // would be a Set
        send(0x15, 0x33);
        QCOMPARE(state().recordCount(), 0);
        QCOMPARE(m_lines.size(), 3);
        QCOMPARE(m_handler->ProgramSequenceStep(), 3);
        send(0x15, 0x33); // the fourth is dispatched
        QCOMPARE(stateOf("LAMP_KEUKEN"), QStringLiteral("Set"));

        send(0x00, 0xF2);
        send(0x01, 0xF2);
        send(0x02, 0xF2);
        QCOMPARE(m_handler->ProgramSequenceStep(), 3);
        send(0x00, 0xF2); // a Program as the fourth starts a new step
        QCOMPARE(m_handler->ProgramSequenceStep(), 1);
    }

    // With RetForm "KQH", a Value telegram stores group nibble 1 and address 40. Three Settings
    // telegrams follow, with ValueOrder ending at 4; the second LSB is 0x80|64|6 = 0xC6. A fourth
    // Settings is ignored. A System telegram then stores group 3 and address 40, clears ValueOrder
    // and shows the temperature once.
    void thermostatRepliesFollowRetForm() {
        int shown = 0, vw = 0;
        m_handler->Hooks.ShowTemp = [&] { ++shown; };
        m_handler->Hooks.ProcessVWSign = [&] { ++vw; };
        m_dm->RetForm = "KQH";
        send(40, 0x71);            // Value
        send(41, 0xC2);            // Settings 1
        send(0x80 | 64 | 6, 0xC2); // Settings 2
        send(15, 0xC2);            // Settings 3
        send(99, 0xC2);            // a fourth is ignored
        QCOMPARE(m_handler->Fields.KQHValMSB, 1);
        QCOMPARE(m_handler->Fields.KQHValLSB, 40);
        QCOMPARE(m_handler->Fields.ValueOrder, 4);
        QCOMPARE(m_handler->Fields.ValueOrderLSB1, 41);
        QCOMPARE(m_handler->Fields.ValueOrderLSB2, 0xC6);
        QCOMPARE(m_handler->Fields.ValueOrderLSB3, 15);
        send(40, 0xB3); // System: address 40 group 3
        QCOMPARE(m_handler->Fields.KQHValGR, 3);
        QCOMPARE(m_handler->Fields.KQHValAD, 40);
        QCOMPARE(m_handler->Fields.ValueOrder, 0);
        QCOMPARE(shown, 1);

        // With RetForm "KQL" and the heating-state question pending, System on group 15 answers
        // it: the flag clears, 16 is stored, and ProcessVWSign runs once. 0xC5 stores settings
        // byte 5 with value 42.
        m_dm->RetForm = "KQL";
        m_handler->Fields.KQLAskVW = true;
        send(16, 0xBF); // System on group 15: the heating-state answer
        QVERIFY(!m_handler->Fields.KQLAskVW);
        QCOMPARE(m_handler->Fields.KQLAskVWVal, 16);
        QCOMPARE(vw, 1);
        send(42, 0xC5);
        QCOMPARE(m_handler->Fields.KQLSettMSB, 5);
        QCOMPARE(m_handler->Fields.KQLSettLSB, 42);

        m_dm->RetForm = "Main";
        m_handler->Fields.ValueOrder = 2;
        // On any other form, System still clears ValueOrder but does not show the temperature.
        send(7, 0xB1); // System outside the thermostat page still resets the counter
        QCOMPARE(m_handler->Fields.ValueOrder, 0);
        QCOMPARE(shown, 1);
    }

    // On the DMX form, Value telegrams are ignored until a DMX panel exists. After that, groups 1
    // to 4 carry red through white, and across the four ProcessAskVal runs once.
    void rgbwAndClockReadbacks() {
        int levels = 0;
        bool dmxExists = false;
        m_handler->Hooks.DMXPanelExists = [&] { return dmxExists; };
        m_handler->Hooks.ProcessAskVal = [&] { ++levels; };
        m_dm->RetForm = "DMX";
        send(10, 0x71);
        QCOMPARE(m_handler->Fields.AskRed, 0); // no panel yet
        dmxExists = true;
        send(10, 0x71);
        send(20, 0x72);
        send(30, 0x73);
        send(40, 0x74);
        QCOMPARE(m_handler->Fields.AskRed, 10);
        QCOMPARE(m_handler->Fields.AskWhite, 40);
        QCOMPARE(levels, 1);

        // With RTCAskTime set and ReadData at 0, six 0x90 telegrams fill labels 0 to 5 in order,
        // and the request flag clears. ReadData counts all seven telegrams, including the extra
        // 99, which shows on no label.
        QStringList labels(6);
        m_handler->Hooks.SetRTCLabel = [&](int i, const QString& t) { labels[i] = t; };
        m_handler->Fields.RTCAskTime = true;
        m_handler->Fields.ReadData = 0;
        for (quint8 v : {5, 30, 14, 3, 12, 11, 99})
            send(v, 0x90);
        QCOMPARE(labels, (QStringList{"5", "30", "14", "3", "12", "11"}));
        QVERIFY(!m_handler->Fields.RTCAskTime);
        QCOMPARE(m_handler->Fields.ReadData, 7);
    }

    void aFailingMarkerIsLoggedAndTheOthersStillRun() {
        int comm = 0;
        // A throwing button marker must not stop the others: the comm marker and the monitor line
        // still run, and the exception is logged under "TranslateData, buttons".
        m_handler->Hooks.MarkButtons = [](const QString&, quint32) { throw EMorvikError("page gone"); };
        m_handler->Hooks.MarkCommButtons = [&](const QString&, quint32) { ++comm; };
        send(0x15, 0x33);
        QCOMPARE(comm, 1);
        QCOMPARE(m_lines.size(), 1);
        Log::Flush();
        QFile log(m_dir.filePath("telegrams.csl"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("TranslateData, buttons: Exception, page gone"));
    }

    // The state table is asked for every named Set/Reset; while it is closed that fails, is
    // logged, and the marks still follow.
    void aClosedStateTableIsStillAskedAndTheFailureLogged() {
        // The handler still asks the closed table, the database error is logged with the
        // member-state context, and the table stays closed.
        state().close();
        send(0x15, 0x33);
        QCOMPARE(m_marks.size(), 1);
        QCOMPARE(m_lines.size(), 1);
        Log::Flush();
        QFile log(m_dir.filePath("telegrams.csl"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains(
                     "TStatusUpdate.FillMemberState\rEDatabaseError, cdsMemberState: dataset is not open"),
                 text.constData());
        QVERIFY(!state().isActive());
    }

private:
    // Declared under private rather than private slots, so QtTest does not run it as a test.
    bool TStatusUpdate_fill(const QString& id, const QString& value);
};

#include "bus/TStatusUpdate.h"
bool TestBusTelegrams::TStatusUpdate_fill(const QString& id, const QString& value) {
    // The third argument is always "Set"; the result tells whether the state was filled, and the
    // test expects false when the member is already Set.
    return TStatusUpdate::FillMemberState(state(), id, "Set", value, m_now);
}

QTEST_GUILESS_MAIN(TestBusTelegrams)
#include "tst_bustelegrams.moc"
