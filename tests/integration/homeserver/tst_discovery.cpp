// The discovery responder of the real server, byte for byte, over 127.0.0.1.

#include "serverprocess.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

class TestDiscovery : public QObject {
    Q_OBJECT

    ServerProcess m_server;
    QUdpSocket m_socket;

    // Sends one datagram and returns the first reply. A reply already queued is taken without
    // waiting; otherwise it waits up to 3000 ms and returns an empty array, which then fails the
    // caller's comparison.
    QByteArray ask(const QByteArray& request) {
        m_socket.writeDatagram(request, QHostAddress::LocalHost, m_server.discoveryPort());
        if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(3000))
            return QByteArray();
        const QNetworkDatagram reply = m_socket.receiveDatagram();
        // A reply from any other address or port becomes the text "wrong sender", so a stray
        // datagram shows up as a readable mismatch.
        if (reply.senderAddress() != QHostAddress(QHostAddress::LocalHost) ||
            reply.senderPort() != m_server.discoveryPort())
            return QByteArray("wrong sender");
        return reply.data();
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_server.start(), qPrintable(m_server.output()));
        QVERIFY(m_socket.bind(QHostAddress::LocalHost, 0));
    }
    void cleanupTestCase() { QVERIFY2(m_server.stop(), qPrintable(m_server.output())); }

    void searchGetsIdentifyWithBusPort() {
        QByteArray expected(30, '\0');
        expected[3] = char(0xF9);
        // The bus port goes into bytes 24 and 25, low byte first: port 0x1234 gives 0x34 then
        // 0x12.
        expected[24] = char(m_server.busPort() & 0xFF);
        expected[25] = char(m_server.busPort() >> 8);
        QCOMPARE(ask(QByteArray::fromHex("000000F8")).toHex(' '), expected.toHex(' '));
    }

    void setupQueryGetsZvk2Reply() {
        // Four header bytes, 40 hex zeros (20 zero bytes) and six trailing bytes add up to the 30
        // bytes checked next.
        const QByteArray expected = QByteArray::fromHex("000000F7" + QByteArray(40, '0') + "010203040506");
        QCOMPARE(expected.size(), 30);
        QCOMPARE(ask(QByteArray::fromHex("000000F6")).toHex(' '), expected.toHex(' '));
    }

    void othersAreIgnored_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::newRow("identify reply") << QByteArray::fromHex("000000F9");
        QTest::newRow("setup reply") << QByteArray::fromHex("000000F7");
        QTest::newRow("short") << QByteArray::fromHex("0000F8");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("M-SEARCH * HTTP/1.1\r\n");
    }
    void othersAreIgnored() {
        QFETCH(QByteArray, datagram);
        m_socket.writeDatagram(datagram, QHostAddress::LocalHost, m_server.discoveryPort());
        // Datagrams are answered in order: the first reply must be the one to the search behind it.
        const QByteArray reply = ask(QByteArray::fromHex("000000F8"));
        QCOMPARE(reply.left(4).toHex(), QByteArray("000000f9"));
        // Nothing else may be queued, so the junk datagram drew no reply of its own.
        QVERIFY(!m_socket.hasPendingDatagrams());
    }

    void searchWithTrailingBytesIsStillASearch() {
        QCOMPARE(ask(QByteArray::fromHex("000000F8DEADBEEF")).left(4).toHex(), QByteArray("000000f9"));
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
