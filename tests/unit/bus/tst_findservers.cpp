// Discovery against fake devices on loopback: the search, identify and setup replies, the table.

#include "bus/TdmFindServers.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {
// Timeout in milliseconds for each QTRY wait in these tests.
constexpr int kWait = 3000;
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Builds a 26-byte identify reply: the 4-byte header, 20 zero bytes, then the port low byte first
// at bytes 24 and 25. For example, 10012 is 0x271C and goes out as 1C 27.
QByteArray identifyReply(quint16 port) {
    QByteArray reply = hex("000000f9") + QByteArray(20, '\x00'); // bytes 0 to 23
    reply.append(char(port & 0xFF)).append(char(port >> 8));
    return reply;
}
// Builds a 26-byte setup reply: header and two more bytes (6), version (minor, major) and type
// code from `versionAndType` (4), ten filler bytes (10), then the 6-byte MAC at the very end.
QByteArray setupReply(const char* versionAndType, const char* mac) {
    return hex("000000f70000") + hex(versionAndType) + QByteArray(10, '\x07') + hex(mac);
}
} // namespace

// A device on its own loopback address: answers a search with `identify` and a setup query with
// `setup` (either may be empty: no answer), and remembers what it was sent.
class FakeDevice : public QObject {
public:
    // Binding can fail, so init checks bound() before any test runs. Each datagram read overwrites
    // the panel address and port. A reply is given only to a datagram equal to the search or the
    // setup query, and only if that canned reply is set.
    FakeDevice(const QHostAddress& address, quint16 port) {
        m_bound = m_socket.bind(address, port);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = m_socket.receiveDatagram();
                m_received << d.data();
                m_panel = d.senderAddress();
                m_panelPort = quint16(d.senderPort());
                if (d.data() == hex("000000f8") && !identify.isEmpty())
                    send(identify);
                if (d.data() == hex("000000f6") && !setup.isEmpty())
                    send(setup);
            }
        });
    }
    // Goes to the sender of the last datagram received. Before anything has arrived the address is
    // null, so the tests wait for A to receive the search before calling this.
    void send(const QByteArray& bytes) { m_socket.writeDatagram(bytes, m_panel, m_panelPort); }
    // Sends to the panel without being asked (the panel's port comes from another device).
    void sendTo(const QHostAddress& panel, quint16 panelPort, const QByteArray& bytes) {
        m_socket.writeDatagram(bytes, panel, panelPort);
    }

    [[nodiscard]] bool bound() const { return m_bound; }
    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    [[nodiscard]] const QList<QByteArray>& received() const { return m_received; }
    [[nodiscard]] QHostAddress panel() const { return m_panel; }
    [[nodiscard]] quint16 panelPort() const { return m_panelPort; }

    // Canned replies, read when a query arrives, so a test can set or clear them while the finder
    // runs; empty means the device stays silent.
    QByteArray identify;
    QByteArray setup;

private:
    QUdpSocket m_socket;
    bool m_bound = false;
    // Every datagram received, in arrival order, including those that got no reply.
    QList<QByteArray> m_received;
    QHostAddress m_panel;
    quint16 m_panelPort = 0;
};

class TestFindServers : public QObject {
    Q_OBJECT

    const QHostAddress m_addrA{QStringLiteral("127.0.0.2")};
    const QHostAddress m_addrB{QStringLiteral("127.0.0.3")};
    std::unique_ptr<FakeDevice> m_a;
    std::unique_ptr<FakeDevice> m_b;

    // The search goes to device A only; B can still answer on its own.
    std::unique_ptr<TdmFindServers> search() {
        // The finder gets A's address and port. The tests wait on A's received list right after
        // this, so they rely on construction alone sending the search.
        return std::make_unique<TdmFindServers>(m_addrA, m_a->port());
    }

private slots:
    void init() {
        // Port 0 lets the system pick a free port for A; B then binds that same port on its own
        // address.
        m_a = std::make_unique<FakeDevice>(m_addrA, 0);
        QVERIFY(m_a->bound());
        m_b = std::make_unique<FakeDevice>(m_addrB, m_a->port()); // setup queries go to one port
        QVERIFY(m_b->bound());
    }
    void cleanup() {
        // Dropping both devices closes their sockets, so the next test starts with fresh ports, no
        // canned replies and empty received lists.
        m_a.reset();
        m_b.reset();
    }

    void homeServerIsFoundByIdentifyThenSetup() {
        m_a->identify = identifyReply(10012);
        m_a->setup = setupReply("02015835", "010203040506");
        auto finder = search();
        // The row appears after the identify reply and gains its Type only after the setup reply,
        // so waiting on a non-empty Type covers both steps.
        QTRY_VERIFY_WITH_TIMEOUT(
            finder->cdsFindServers().size() == 1 && !finder->cdsFindServers()[0].Type.isEmpty(), kWait);
        // The setup query follows the search only after A has identified, so this order is fixed.
        QCOMPARE(m_a->received(), (QList<QByteArray>{hex("000000f8"), hex("000000f6")}));
        const TFindServerRow row = finder->cdsFindServers()[0];
        QCOMPARE(row.IP, QStringLiteral("127.0.0.2"));
        QCOMPARE(row.Port, QStringLiteral("10012"));
        // This MAC gives ZVK2 with an empty version, although the same version and type bytes give
        // JQV 1.2 in deviceRows.
        QCOMPARE(row.Type, QStringLiteral("ZVK2"));
        QCOMPARE(row.MAC, QStringLiteral("01-02-03-04-05-06"));
        QCOMPARE(row.Version, QString());
    }

    void deviceRows_data() {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("type");
        QTest::newRow("JQV") << setupReply("02015835", "00204a123456") << "00-20-4A-12-34-56"
                             << "1.2"
                             << "JQV";
        QTest::newRow("JQV-2") << setupReply("05104659", "00204a000001") << "00-20-4A-00-00-01"
                               << "1.5"
                               << "JQV-2";
        // An unrecognised type code leaves Type empty, and a version of zeros prints as a lone
        // point.
        QTest::newRow("unknown code") << setupReply("00001234", "00204a000002") << "00-20-4A-00-00-02"
                                      << "."
                                      << "";
        QTest::newRow("ZVK_PP") << setupReply("02015835", "010203aabbcc") << "01-02-03-AA-BB-CC"
                                << ""
                                << "ZVK_PP";
    }
    void deviceRows() {
        QFETCH(QByteArray, setup);
        QFETCH(QString, mac);
        QFETCH(QString, version);
        QFETCH(QString, type);
        m_a->identify = identifyReply(10001);
        m_a->setup = setup;
        auto finder = search();
        // Waits on MAC rather than Type because the unknown-code row keeps an empty Type.
        QTRY_VERIFY_WITH_TIMEOUT(
            !finder->cdsFindServers().isEmpty() && !finder->cdsFindServers()[0].MAC.isEmpty(), kWait);
        const TFindServerRow row = finder->cdsFindServers()[0];
        QCOMPARE(row.Port, QStringLiteral("10001"));
        QCOMPARE(row.MAC, mac);
        QCOMPARE(row.Version, version);
        QCOMPARE(row.Type, type);
    }

    void rowsAreOrderedByIpAndLateAnswersCount() {
        m_a->setup = setupReply("02015835", "010203040506");
        auto finder = search();
        // A must receive the search first so that it knows the panel's address and port; B, which
        // has received nothing, borrows them from A below.
        QTRY_COMPARE_WITH_TIMEOUT(m_a->received().size(), 1, kWait); // the search tells A the panel's port
        // B answers first, then A: the table still lists A first.
        m_b->setup = setupReply("02015835", "010203aabbcc");
        // B identifies itself unasked. The finder then sends its setup query to B's address at the
        // one search port, which is why init bound B there.
        m_b->sendTo(m_a->panel(), m_a->panelPort(), identifyReply(10012));
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 1, kWait);
        m_a->send(identifyReply(10013));
        QTRY_VERIFY_WITH_TIMEOUT(finder->cdsFindServers().size() == 2 &&
                                     !finder->cdsFindServers()[0].Type.isEmpty() &&
                                     !finder->cdsFindServers()[1].Type.isEmpty(),
                                 kWait);
        QCOMPARE(finder->cdsFindServers()[0].IP, QStringLiteral("127.0.0.2"));
        QCOMPARE(finder->cdsFindServers()[0].Type, QStringLiteral("ZVK2"));
        // A answered after B, yet its row (port 10013) comes first, so rows are sorted by IP, not
        // by arrival.
        QCOMPARE(finder->cdsFindServers()[0].Port, QStringLiteral("10013"));
        QCOMPARE(finder->cdsFindServers()[1].IP, QStringLiteral("127.0.0.3"));
        QCOMPARE(finder->cdsFindServers()[1].Type, QStringLiteral("ZVK_PP"));
        // B saw only the setup query and never the search, so the search went to A alone.
        QCOMPARE(m_b->received(), QList<QByteArray>{hex("000000f6")});
    }

    void secondIdentifyGivesSecondRowAndSetupCompletesTheFirst() {
        auto finder = search();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->received().size(), 1, kWait);
        // A's setup reply is empty, so the test sends every reply by hand and controls their
        // order.
        m_a->send(identifyReply(1));
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 1, kWait);
        m_a->send(identifyReply(2));
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 2, kWait);
        // One setup reply from the address completes only the first of its two rows; the second
        // row (port 2) stays without type and MAC.
        m_a->send(setupReply("02015835", "00204a123456"));
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers()[0].Type, QStringLiteral("JQV"), kWait);
        QCOMPARE(finder->cdsFindServers()[0].Port, QStringLiteral("1"));
        QCOMPARE(finder->cdsFindServers()[1].Port, QStringLiteral("2"));
        QCOMPARE(finder->cdsFindServers()[1].Type, QString());
        QCOMPARE(finder->cdsFindServers()[1].MAC, QString());
    }

    void strayAndMalformedDatagramsChangeNothing() {
        auto finder = search();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->received().size(), 1, kWait);
        m_a->send(identifyReply(10012)); // A is known; B never identified itself
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 1, kWait);
        // The spy starts after A's row exists, so it counts only changes caused by the datagrams
        // below.
        QSignalSpy changed(finder.get(), &TdmFindServers::cdsFindServersChanged);
        // A setup reply from B, which never identified: no row has B's address, and the last
        // checks show it did not fill A's row either.
        m_b->sendTo(m_a->panel(), m_a->panelPort(), setupReply("02015835", "010203040506"));
        // The panel's own search datagram coming back, then a 2-byte and an empty datagram, none
        // of them a reply.
        m_a->send(hex("000000f8"));
        m_a->send(hex("0000"));
        m_a->send(QByteArray());
        m_a->send(hex("000000f7")); // a setup reply far too short to read
        // A first byte of 01 makes the header foreign, although the rest is long enough for an
        // identify reply.
        m_a->send(hex("010000f9") + QByteArray(30, '\x01'));
        m_a->send(identifyReply(77)); // a marker: once it is in, everything before it was handled
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 2, kWait);
        // The single change comes from the marker; if any stray datagram had touched the table,
        // the count would be higher.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(finder->cdsFindServers()[0].Type, QString());
        QCOMPARE(finder->cdsFindServers()[0].MAC, QString());
    }

    void shortIdentifyReplyYieldsPortZero() {
        auto finder = search();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->received().size(), 1, kWait);
        // The port needs both bytes 24 and 25; with only one present, the finder reports "0"
        // instead of half a port.
        m_a->send(hex("000000f9") + QByteArray(21, '\x01')); // 25 bytes: byte 25 is missing
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 1, kWait);
        QCOMPARE(finder->cdsFindServers()[0].Port, QStringLiteral("0"));
    }

    void searchAgainEmptiesTheTable() {
        m_a->identify = identifyReply(10012);
        auto finder = search();
        QTRY_COMPARE_WITH_TIMEOUT(finder->cdsFindServers().size(), 1, kWait);
        // With the identify reply cleared, A stays silent to the second search, so any row after
        // it could only be a leftover.
        m_a->identify.clear();
        // Search4JQV empties the table at once, as the next line checks without waiting.
        finder->Search4JQV();
        QCOMPARE(finder->cdsFindServers().size(), 0);
        // Waiting until A holds two searches gives any late answer time to land before the final
        // check.
        QTRY_COMPARE_WITH_TIMEOUT(m_a->received().count(hex("000000f8")), 2, kWait);
        QCOMPARE(finder->cdsFindServers().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFindServers)
#include "tst_findservers.moc"
