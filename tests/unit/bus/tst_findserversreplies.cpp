// Reading the identify and setup replies of discovered devices, byte for byte.

#include "bus/findserversreplies.h"

#include <QTest>

using namespace FindServersReplies;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
} // namespace

class TestFindServersReplies : public QObject {
    Q_OBJECT
private slots:
    void kinds_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("kind");
        // The kind is decided by the 4-byte header alone; bytes after it do not change it.
        QTest::newRow("identify") << hex("000000f9") << int(Kind::Identify);
        QTest::newRow("identify, long") << hex("000000f9112233") << int(Kind::Identify);
        QTest::newRow("setup") << hex("000000f70000") << int(Kind::Setup);
        // The finder's own outgoing datagrams also start with 000000, yet they are Other, so
        // echoes of the search and query are ignored.
        QTest::newRow("our own search") << hex("000000f8") << int(Kind::Other);
        QTest::newRow("our own query") << hex("000000f6") << int(Kind::Other);
        // Fewer than four bytes cannot hold the header, and a nonzero first byte, as in 010000f9,
        // also gives Other.
        QTest::newRow("too short") << hex("0000f9") << int(Kind::Other);
        QTest::newRow("empty") << QByteArray() << int(Kind::Other);
        QTest::newRow("foreign") << hex("010000f9") << int(Kind::Other);
    }
    void kinds() {
        QFETCH(QByteArray, datagram);
        QFETCH(int, kind);
        QCOMPARE(int(KindOf(datagram)), kind);
    }

    void outgoingDatagrams() {
        QCOMPARE(SearchDatagram(), hex("000000f8"));
        QCOMPARE(SetupQueryDatagram(), hex("000000f6"));
    }

    void identifyPort_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("port");
        // The port sits at bytes 24 and 25, low byte first: 1C 27 is 0x271C (10012), and 00 01 is
        // 256.
        const QByteArray head = hex("000000f9") + QByteArray(20, '\x55'); // bytes 0 to 23
        QTest::newRow("10012") << head + hex("1c27") << "10012";
        QTest::newRow("with trailing bytes") << head + hex("1c27ffff") << "10012";
        QTest::newRow("high byte only") << head + hex("0001") << "256";
        QTest::newRow("largest") << head + hex("ffff") << "65535";
        // With byte 25 missing, the result is "0", not the value of the single byte present.
        QTest::newRow("25 bytes") << head + hex("1c") << "0";
        QTest::newRow("header only") << hex("000000f9") << "0";
    }
    void identifyPort() {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, port);
        QCOMPARE(IdentifyPort(datagram), port);
    }

    void setupReply_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("type");
        // Bytes 0-3 header, 4-5 anything, 6-7 version (minor, major), 8-9 type code, ..., last 6 MAC.
        auto reply = [](const char* versionAndType, const char* mac) {
            // Ten bytes of header, filler, version and type, then six filler bytes before the MAC,
            // so the MAC never overlaps the type here.
            return hex("000000f7aaaa") + hex(versionAndType) + hex("112233445566") + hex(mac);
        };
        // Bytes 02 01 are minor 2 and major 1, giving "1.2"; type code 58 35 gives JQV.
        QTest::newRow("JQV 1.2") << reply("02015835", "00204a123456") << "00-20-4A-12-34-56"
                                 << "1.2"
                                 << "JQV";
        // Major 0x10 and minor 0x05 print as "1.5". The expected strings fit the hex digits of
        // each byte with every zero dropped, so 00 and 00 leave only the point.
        QTest::newRow("version 1.5 loses every zero")
            << reply("05105835", "00204a123456") << "00-20-4A-12-34-56"
            << "1.5"
            << "JQV";
        QTest::newRow("version 0.0 is a point") << reply("00005839", "00204a123456") << "00-20-4A-12-34-56"
                                                << "."
                                                << "JQV";
        QTest::newRow("JQY") << reply("03025836", "abcdef012345") << "AB-CD-EF-01-23-45"
                             << "2.3"
                             << "JQY";
        QTest::newRow("JQV-2") << reply("01014659", "00204a123456") << "00-20-4A-12-34-56"
                               << "1.1"
                               << "JQV-2";
        QTest::newRow("unknown code") << reply("01011234", "00204a123456") << "00-20-4A-12-34-56"
                                      << "1.1"
                                      << "";
        // These MACs decide the type whatever the code, and the version stays empty; ZVK_PP shows
        // this with code 4659, which alone gives JQV-2.
        QTest::newRow("ZVK") << reply("02015835", "060504030201") << "06-05-04-03-02-01"
                             << ""
                             << "ZVK";
        QTest::newRow("ZVK2") << reply("02015835", "010203040506") << "01-02-03-04-05-06"
                              << ""
                              << "ZVK2";
        QTest::newRow("ZVK_PP") << reply("99994659", "010203aabbcc") << "01-02-03-AA-BB-CC"
                                << ""
                                << "ZVK_PP";
        // In ten bytes the last six start at byte 4, so the MAC also covers the version and type
        // bytes, and the MAC still decides the type.
        QTest::newRow("shortest: MAC overlaps the type") << hex("000000f7010203040506") << "01-02-03-04-05-06"
                                                         << ""
                                                         << "ZVK2";
        // Here the MAC bytes 02 01 58 35 double as version and type code, so a device row is read
        // from the same ten bytes.
        QTest::newRow("shortest device") << hex("000000f7000002015835") << "00-00-02-01-58-35"
                                         << "1.2"
                                         << "JQV";
    }
    void setupReply() {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, mac);
        QFETCH(QString, version);
        QFETCH(QString, type);
        const auto info = ParseSetupReply(datagram);
        // A result is expected for every row, including unknown codes and the ten-byte minimum.
        QVERIFY(info);
        QCOMPARE(info->MAC, mac);
        QCOMPARE(info->Version, version);
        QCOMPARE(info->Type, type);
    }

    void setupReplyTooShortForTheTypeIsIgnored_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::newRow("header only") << hex("000000f7");
        // Nine bytes end before byte 9, the second type byte, so no result is returned, not even
        // the MAC.
        QTest::newRow("nine bytes") << hex("000000f7000002015a");
    }
    void setupReplyTooShortForTheTypeIsIgnored() {
        QFETCH(QByteArray, datagram);
        QVERIFY(!ParseSetupReply(datagram));
    }
};

QTEST_GUILESS_MAIN(TestFindServersReplies)
#include "tst_findserversreplies.moc"
