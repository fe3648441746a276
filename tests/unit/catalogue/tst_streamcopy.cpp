// Copying a server stream into a file: block-wise reads, whole copies, failures logged.

#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A server stream that counts the reads made on it and can fail after some bytes.
class CountingStream : public QIODevice {
public:
    // A failAfter of -1 never fails; otherwise every read starting at byte failAfter or later
    // returns -1.
    explicit CountingStream(QByteArray data, qint64 failAfter = -1)
        : m_data(std::move(data))
        , m_failAfter(failAfter) {
        open(QIODevice::ReadOnly);
    }
    int reads = 0;

protected:
    qint64 readData(char* out, qint64 max) override {
        // Counted before the failure check, so failing reads count too.
        ++reads;
        if (m_failAfter >= 0 && m_pos >= m_failAfter)
            return -1;
        const qint64 n = std::min(max, qint64(m_data.size()) - m_pos);
        memcpy(out, m_data.constData() + m_pos, n);
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
    qint64 m_failAfter;
};

QByteArray pattern(qint64 size) {
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

} // namespace

class TestStreamCopy : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { Log::Initialize(m_dir.path(), "copy.csl", false); }
    void cleanupTestCase() { Log::Shutdown(); }

    void copiesWholeStreams_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("reads");
        // The counts fit reads of 1048576 bytes that stop after the first read returning less than
        // a full block. Exactly one block needs a second read returning 0; 1572864 bytes take one
        // full and one half read; an empty stream takes one read.
        QTest::newRow("empty") << qint64(0) << 1;
        QTest::newRow("small") << qint64(1234) << 1;
        QTest::newRow("one block less one byte") << qint64(1048575) << 1;
        QTest::newRow("exactly one block") << qint64(1048576) << 2;
        QTest::newRow("block and a half") << qint64(1572864) << 2;
        QTest::newRow("three blocks") << qint64(3 * 1048576) << 4;
    }

    void copiesWholeStreams() {
        QFETCH(qint64, size);
        QFETCH(int, reads);
        const QByteArray data = pattern(size);
        CountingStream in(data);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TdmCStuff::DataSnapStream2FileStream(in, out);
        QCOMPARE(in.reads, reads);
        QCOMPARE(out.data().size(), data.size());
        QVERIFY(out.data() == data);
    }

    void failedReadIsLoggedAndWritesNothing() {
        // The first 1048576-byte read succeeds and the second fails.
        CountingStream in(pattern(3 * 1048576), 1048576);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TdmCStuff::DataSnapStream2FileStream(in, out);
        // Even the block read before the failure is expected not to reach the output.
        QVERIFY(out.data().isEmpty());
        Log::Flush();
        QFile log(m_dir.filePath("copy.csl"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The entry holds a carriage return between the place and the exception part.
        QVERIFY(log.readAll().contains("dmCStuff Error in DataSnapStream2FileStream\rException, "));
    }
};

QTEST_GUILESS_MAIN(TestStreamCopy)
#include "tst_streamcopy.moc"
