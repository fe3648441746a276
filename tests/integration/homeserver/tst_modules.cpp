// The simulated modules: telegrams a client sends in, telegrams the modules answer out.

#include "modules/clockmodule.h"
#include "modules/modulehub.h"

#include <QTest>

namespace {

// Builds a directory of members, hands it to ModuleHub, feeds in telegrams as a client would, and
// compares the telegrams the modules send back, written as hex. Each SourceState keeps one
// sender's telegram sequence. The hub has to be rebuilt from the directory before anything is fed
// to it, and again after the directory changes; the module keeps its state across a rebuild.
// ClockModule is also tested on its own, with a fixed time source, for the programme lines it
// rejects and for its packed-decimal decoding.
MemberInfo Member(qint64 key, const char* id, int group, int address, int type,
                  std::array<int, 16> params = {}, int modinfo14 = 0) {
    MemberInfo m;
    m.key = key;
    m.memberId = QString::fromLatin1(id);
    m.group = group;
    m.address = address;
    m.type = type;
    m.params = params;
    m.modinfo14 = modinfo14;
    return m;
}

// Thirteen members. SAME_PLACE shares RELAY's group and address, so every relay row also checks
// that a shared address still answers only once.
std::vector<MemberInfo> Installation() {
    return {
        Member(1, "RELAY", 1, 1, 1),
        Member(2, "RELAY42", 1, 42, 1),
        Member(3, "MOTION", 5, 1, 5),
        Member(4, "KQL", 6, 1, 7, {41, 42, 1, 42, 36, 38, 14}),
        Member(5, "KQL_COLD", 6, 3, 7, {-7, 14, 4, 40, 30, 20, 14}),
        Member(6, "KQL_WARM", 6, 4, 7, {50, 40, 0}),
        Member(7, "KQH", 6, 2, 31, {45, 44, 0, 44, 36, 40, 46, 34, 48}, 4),
        Member(8, "KQH_HOT", 6, 5, 31, {60, 40, 0}, 4),
        Member(9, "CLOCK", 7, 1, 12),
        Member(10, "RGBW", 8, 1, 18),
        Member(11, "LINK_OK", 1, 221, 19),
        Member(12, "LINK_NO", 1, 220, 19),
        Member(13, "SAME_PLACE", 1, 1, 1), // a second member at RELAY's address: the bus has one module there
    };
}

// Pairs the bytes into telegrams in order. The i + 1 < size test drops an odd trailing byte, so
// "013101" yields a single telegram.
std::vector<Telegram> Parse(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    std::vector<Telegram> out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.emplace_back(quint8(bytes[i]), quint8(bytes[i + 1]));
    return out;
}

// With no telegrams the result is the empty string, which is what rows with an empty "out" compare
// against.
QString Show(const std::vector<Telegram>& telegrams) {
    QStringList parts;
    for (const Telegram& t : telegrams)
        parts << t.toString();
    return parts.join(' ');
}

} // namespace

class TestModules : public QObject {
    Q_OBJECT

private slots:
    void telegrams_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // On/off members.
        QTest::newRow("set switches on") << "0131"
                                         << "01 31";
        // Each toggle answers with the state the member moves to, so two toggles from off give the
        // on report and then the off report.
        QTest::newRow("toggle twice") << "0121 0121"
                                      << "01 31 01 11";
        // After a Reset, a status request reports the same state as the Reset's answer.
        QTest::newRow("reset then status") << "0131 0111 0151"
                                           << "01 31 01 11 01 11";
        QTest::newRow("status when on") << "0131 0151"
                                        << "01 31 01 31";
        // A telegram that no module answers adds nothing, so the expected output is empty.
        QTest::newRow("nobody at the address") << "053F"
                                               << "";
        // A type 5 member answers neither a Set nor a status request.
        QTest::newRow("motion sensor has no state") << "0135 0155"
                                                    << "";
        // 0xDD is 221, the address of LINK_OK.
        QTest::newRow("link member in range switches") << "DD31"
                                                       << "DD 31";
        // 0xDC is 220, the address of LINK_NO; it answers nothing, although it has the same type
        // as LINK_OK.
        QTest::newRow("link member out of range does not") << "DC31"
                                                           << "";
        // Temperature sensor: Value (group 12 below zero), Settings (group = preset), System (address,
        // group).
        QTest::newRow("kql status") << "0156"
                                    << "29 70 2A C1 01 B6";
        // KQL_COLD sits at address 3 with a negative first parameter; the row checks how its
        // report comes out.
        QTest::newRow("kql below zero") << "0356"
                                        << "07 7C 0E C4 03 B6";
        QTest::newRow("kql heating state: heating") << "1AE0 01D6"
                                                    << "11 BF";
        QTest::newRow("kql heating state: not heating") << "1AE0 04D6"
                                                        << "10 BF";
        QTest::newRow("kql preset 2") << "0CE0 01D6"
                                      << "29 70 24 C2 01 B6";
        QTest::newRow("kql preset 5 by item 5") << "05E0 01D6"
                                                << "29 70 2A C5 01 B6";
        // A complete three-telegram sequence sets the set point, and the following status request
        // reports it back.
        QTest::newRow("kql manual set point") << "2C70 2CC0 01B6"
                                              << "29 70 2C C0 01 B6";
        // The first status request shows the default report. The second, after preset 3 is
        // recorded and then chosen, reports the new value.
        QTest::newRow("kql record preset 3, then choose it") << "3073 30C3 01B6 0DE0 01D6"
                                                             << "29 70 2A C1 01 B6 29 70 30 C3 01 B6";
        // A data request this module gives no meaning to yields no answer, even to the status
        // request that follows it.
        QTest::newRow("kql data item without meaning") << "63E0 01D6"
                                                       << "";
        // A telegram from the same sender in the middle of the sequence throws away the set-point
        // sequence, so even the closing status request gets no answer.
        QTest::newRow("kql triple broken by another telegram") << "2C70 0551 2CC0 01B6"
                                                               << "";
        // Heating and cooling sensor: Value, three Settings of one preset, System.
        QTest::newRow("kqh status") << "0256"
                                    << "2D 70 2C C0 C4 C0 0F C0 02 B6";
        QTest::newRow("kqh set point by group 2") << "30E2 02D6"
                                                  << "2D 70 30 C0 C4 C0 1F C0 02 B6";
        // Four status requests, four reports: two before preset 5 is stored, one after the set
        // point changes, and one after preset 5 is chosen.
        QTest::newRow("kqh store preset 5, then choose it")
            << "30E2 02D6 05E3 02D6 22E2 02D6 05E0 02D6"
            << "2D 70 30 C0 C4 C0 1F C0 02 B6 2D 70 30 C0 C4 C0 1F C0 02 B6 "
               "2D 70 22 C0 C4 C0 2F C0 02 B6 2D 70 30 C5 C4 C5 1F C5 02 B6";
        QTest::newRow("kqh cooling") << "0556"
                                     << "3C 70 28 C0 C4 C0 2F C0 05 B6";
        // Clock: a programme unit goes to the clock only, even when its data looks like a Set.
        QTest::newRow("programme line is no command") << "01F7 2A31 0600 2A51"
                                                      << "2A 11";
        // Each line is stored by the select telegram, its data and a line telegram; the data
        // request at the end reads the clock back.
        QTest::newRow("clock set and read back") << "01F7 0705 0300 01F7 0903 0400 01F7 1403 0500 0DE0 01D7"
                                                 << "07 97 05 97 09 97 03 97 0E 97 03 97";
        // A select that no data follows gives no output.
        QTest::newRow("select without data") << "01D7"
                                             << "";
        // RGBW: Data on group 11-14 then Timer/Direct; data request 3 reports the levels.
        QTest::newRow("rgbw levels") << "80EB 01 68 40EE 0168 03E0 01D8"
                                     << "80 71 00 72 00 73 40 74";
        // The Reset's own answer comes first; the level report that follows it shows all four
        // levels back at zero.
        QTest::newRow("rgbw reset clears") << "80EB 0168 0118 03E0 01D8"
                                           << "01 18 00 71 00 72 00 73 00 74";
        // A programme telegram on the same addresses leaves every level at zero.
        QTest::newRow("rgbw programme changes no level") << "03E5 0168 03E0 01D8"
                                                         << "00 71 00 72 00 73 00 74";
    }
    // Each data row gets its own directory, hub and sender state, so no row sees another's state.
    // Spaces are removed before parsing; in is a local copy.
    void telegrams() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        MemberDirectory directory;
        directory.assign(Installation());
        ModuleHub hub;
        hub.rebuild(directory);
        SourceState source;
        std::vector<Telegram> replies;
        for (const Telegram& t : Parse(in.remove(' ')))
            hub.feed(source, t, replies);
        QCOMPARE(Show(replies), out);
    }

    void programmeUnitIsReportedAsSuch() {
        MemberDirectory directory;
        directory.assign(Installation());
        ModuleHub hub;
        hub.rebuild(directory);
        SourceState source;
        std::vector<Telegram> replies;
        // feed returns true for an ordinary command and false while a programme line is in
        // progress. The same telegram fed after the line is complete returns true again.
        QVERIFY(hub.feed(source, Telegram(0x01, 0x31), replies));
        QVERIFY(!hub.feed(source, Telegram(0x01, 0xF7), replies));
        QVERIFY(!hub.feed(source, Telegram(0x2A, 0x31), replies));
        QVERIFY(!hub.feed(source, Telegram(0x06, 0x00), replies));
        QVERIFY(hub.feed(source, Telegram(0x2A, 0x31), replies));
        // modulesOf takes the member key, 9 being CLOCK. The cast returns null if the module there
        // is not a ClockModule, which the next check catches.
        auto* clock = dynamic_cast<ClockModule*>(hub.modulesOf(9).front());
        QVERIFY(clock);
        QCOMPARE(clock->line(6), Telegram(0x2A, 0x31));
    }

    void sendersDoNotMixTheirSequences() {
        MemberDirectory directory;
        directory.assign(Installation());
        ModuleHub hub;
        hub.rebuild(directory);
        SourceState a, b;
        std::vector<Telegram> replies;
        // a and b each carry their own sequence, so b's telegram in between does not break a's
        // request. Only the RGBW answer to a appears, with all levels still zero.
        hub.feed(a, Telegram(0x03, 0xE0), replies); // a's data request ...
        hub.feed(b, Telegram(0x05, 0x51), replies); // ... interleaved with b's status request
        hub.feed(a, Telegram(0x01, 0xD8), replies); // ... completed by a
        QCOMPARE(Show(replies), QString("00 71 00 72 00 73 00 74"));
    }

    void moduleKeepsItsStateWhenTheMemberMoves() {
        MemberDirectory directory;
        auto members = Installation();
        directory.assign(members);
        ModuleHub hub;
        hub.rebuild(directory);
        SourceState source;
        std::vector<Telegram> replies;
        hub.feed(source, Telegram(0x01, 0x31), replies);
        // The member keeps its key while its address changes from 1 to 2. After the rebuild, the
        // on state from the earlier Set answers at the new address.
        members[0].address = 2;
        directory.assign(members);
        hub.rebuild(directory);
        replies.clear();
        hub.feed(source, Telegram(0x02, 0x51), replies);
        QCOMPARE(Show(replies), QString("02 31"));
    }

    void initialStateFromTheStateTable() {
        MemberDirectory directory;
        directory.assign(Installation());
        ModuleHub hub;
        // The predicate marks RELAY42 as on at the start. 0x2A is 42, so it reports on, while
        // RELAY, which is not marked, reports off.
        hub.rebuild(directory, [](const QString& id) { return id == QLatin1String("RELAY42"); });
        SourceState source;
        std::vector<Telegram> replies;
        hub.feed(source, Telegram(0x2A, 0x51), replies);
        hub.feed(source, Telegram(0x01, 0x51), replies);
        QCOMPARE(Show(replies), QString("2A 31 01 11"));
    }

    void clockIgnoresBadValues_data() {
        // The first telegram is the line's data, and the lsb of the second is the line number.
        QTest::addColumn<QString>("line"); // data bytes and line number
        QTest::newRow("not packed decimal") << "7A05 0300";
        QTest::newRow("hour 25") << "2503 0400";
        QTest::newRow("30 February") << "3002 0500";
        QTest::newRow("day of week 8") << "1008 0400";
    }
    void clockIgnoresBadValues() {
        QFETCH(QString, line);
        // Qt counts Monday as 1, so this Thursday is dayOfWeek 4. The time must still read this
        // fixed time after each bad line.
        const QDateTime fixed(QDate(2024, 3, 14), QTime(9, 5, 7)); // a Thursday
        ClockModule clock(Member(9, "CLOCK", 7, 1, 12), [fixed] { return fixed; });
        const auto t = Parse(line.remove(' '));
        ModuleCommand c(ModuleCommand::Kind::ProgramLine);
        c.data = t[0];
        c.value = t[1].lsb;
        std::vector<Telegram> out;
        clock.handle(c, out);
        const auto now = clock.time();
        QCOMPARE(now.hour, 9);
        QCOMPARE(now.minute, 5);
        QCOMPARE(now.second, 7);
        QCOMPARE(now.dayOfWeek, 4);
        QCOMPARE(now.day, 14);
        QCOMPARE(now.month, 3);
        QCOMPARE(clock.line(t[1].lsb), t[0]); // the line itself is still kept
    }

    void bcd_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        QTest::newRow("37") << 0x37 << 37;
        QTest::newRow("0") << 0x00 << 0;
        QTest::newRow("59") << 0x59 << 59;
        // Each nibble must be 0 to 9; otherwise FromBcd returns -1. A valid byte reads as high
        // nibble times ten plus low nibble: 0x37 gives 3 × 10 + 7 = 37.
        QTest::newRow("high nibble A") << 0xA1 << -1;
        QTest::newRow("low nibble F") << 0x1F << -1;
    }
    void bcd() {
        QFETCH(int, byte);
        QFETCH(int, value);
        QCOMPARE(ClockModule::FromBcd(quint8(byte)), value);
    }
};

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
