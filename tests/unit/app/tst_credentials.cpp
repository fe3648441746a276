// Credentials file: the inverted single-line format, its defaults and damaged files.

#include "app/TFirebirdSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Test cases for the credentials file: the code-unit inversion, a save-then-load round trip, and
// the defaults that load falls back to.
class TestCredentials : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every case uses the same file name inside one temporary folder, so each case overwrites
    // whatever the previous one left behind.
    QString path() const { return m_dir.filePath("FBSettings.ini"); }
    void write(const QByteArray& bytes) {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // These are the values LoadFirebirdSettings falls back to for a missing file and for each
    // damaged form in damagedFilesGiveDefaults_data.
    static void verifyDefaults() {
        QCOMPARE(TFirebirdSettings::UserName(), QStringLiteral("nicuyp"));
        QCOMPARE(TFirebirdSettings::Password(), QStringLiteral("quornbelt"));
        QCOMPARE(TFirebirdSettings::ThirdValue(), QStringLiteral("480927"));
    }

private slots:
    void invertCodeUnits() {
        // Each expected unit is 0xFFFF minus the original: '\r' is 0x0D and gives 0xFFF2, '\n' is
        // 0x0A and gives 0xFFF5. Applying the inversion twice gives the text back.
        const QString text = QStringLiteral("ab\r\n\u00e9");
        const QString inverted = InvertCodeUnits(text);
        QCOMPARE(inverted.size(), text.size());
        QCOMPARE(inverted.at(0).unicode(), char16_t(0xFFFF - 'a'));
        QCOMPARE(inverted.at(2).unicode(), char16_t(0xFFF2));
        QCOMPARE(inverted.at(3).unicode(), char16_t(0xFFF5));
        QCOMPARE(InvertCodeUnits(inverted), text);
    }

    void fileProducedByTheRuleReadsBack() {
        // The saved file starts with a UTF-8 byte-order mark and holds a single raw newline. The
        // breaks between the three values are therefore stored inverted inside that one line.
        QVERIFY(TFirebirdSettings::SaveFirebirdSettings(path(), "sysdba", "geheim wachtwoord", "480927"));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), 1); // one stored line
        f.close();

        TFirebirdSettings::LoadFirebirdSettings(path());
        QCOMPARE(TFirebirdSettings::UserName(), QStringLiteral("sysdba"));
        QCOMPARE(TFirebirdSettings::Password(), QStringLiteral("geheim wachtwoord"));
        QCOMPARE(TFirebirdSettings::ThirdValue(), QStringLiteral("480927"));
    }

    // Complemented, U+0100 is U+FEFF: only the mark that starts the file is a byte-order mark.
    void valuesThatInvertToAByteOrderMarkReadBack_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("third");
        // The second row makes every value start with U+0100, including a third value made of two
        // such characters.
        QTest::newRow("first letter") << QStringLiteral("\u0100bc") << QStringLiteral("480927");
        QTest::newRow("whole value") << QStringLiteral("\u0100") << QStringLiteral("\u0100\u0100");
    }

    void valuesThatInvertToAByteOrderMarkReadBack() {
        QFETCH(QString, user);
        QFETCH(QString, third);
        QVERIFY(TFirebirdSettings::SaveFirebirdSettings(path(), user, "pw", third));
        TFirebirdSettings::LoadFirebirdSettings(path());
        QCOMPARE(TFirebirdSettings::UserName(), user);
        QCOMPARE(TFirebirdSettings::Password(), QStringLiteral("pw"));
        QCOMPARE(TFirebirdSettings::ThirdValue(), third);
    }

    void damagedFilesGiveDefaults_data() {
        QTest::addColumn<QByteArray>("bytes");
        // None of these rows reads back as three values: an empty file, a mark alone, uninverted
        // text with no mark, and an inverted text that splits into only two values.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("plain text") << QByteArray("user\r\npass\r\n");
        QTest::newRow("two values") << (QByteArray("\xEF\xBB\xBF") +
                                        InvertCodeUnits(QStringLiteral("a\r\nb\r\n")).toUtf8() + "\r\n");
    }

    void damagedFilesGiveDefaults() {
        QFETCH(QByteArray, bytes);
        TFirebirdSettings::SaveFirebirdSettings(path(), "x", "y", "z");
        TFirebirdSettings::LoadFirebirdSettings(path()); // something other than the defaults first
        write(bytes);
        // The load must replace x, y, z from the previous load with the defaults rather than keep
        // them.
        TFirebirdSettings::LoadFirebirdSettings(path());
        verifyDefaults();
    }

    void missingFileGivesDefaults() {
        // A path that does not exist gives the same defaults as a damaged file.
        TFirebirdSettings::LoadFirebirdSettings(m_dir.filePath("absent.ini"));
        verifyDefaults();
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
