// Settings file: first start, the read rules, write-through, case-insensitivity and read-only folders.

#include "app/TMorvikAppIniSettings.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/profilefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An empty string is returned when the file cannot be opened, so a missing settings file reads as
// having no lines.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failing QVERIFY returns only from this helper: the write is skipped, the case is marked
// failed, and the caller carries on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Non-empty lines of the file, trimmed of the line ends.
QStringList lines(const QString& path) {
    QStringList out;
    // The split is on LF only; trimming removes the CR of CRLF files, so both kinds of line end
    // compare the same.
    for (const QString& l : readAll(path).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out;
}

} // namespace

// Test cases for the settings file and ProfileFile: first start, reading rules, writes straight to
// disk, failed writes and the line-level edit rules.
class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<TdmTheLocations> m_locations;

    // The folders are worked out from the Documents folder override set in init, so init must run
    // first. The ini file name checked below ends in the AppName, as Morvik.ini.
    void startLocations() {
        m_locations = std::make_unique<TdmTheLocations>();
        m_locations->AppName = QStringLiteral("Morvik");
        m_locations->SetBasicLocations();
    }

private slots:
    void init() {
        QVERIFY(m_home.isValid());
        // Before each case the home is emptied and recreated, so every case starts as a first
        // start. The static settings state and any injected file are cleared as well.
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        SetDocumentsFolderOverride(m_home.path());
        TMorvikAppIniSettings::reset();
        TMorvikAppIniSettings::setFile(nullptr);
    }

    void cleanup() {
        m_locations.reset();
        SetDocumentsFolderOverride(QString());
    }

    void firstStartCreatesFoldersAndAllKeys() {
        startLocations();
        // cleanPath makes the expected paths comparable with the ones TdmTheLocations builds;
        // folder paths end in a slash, file paths do not.
        const QString base = QDir::cleanPath(m_home.path());
        QCOMPARE(m_locations->TheLogFolder, base + "/VELD/");
        QCOMPARE(m_locations->TheAppIniFileName, base + "/Quintara/Morvik.ini");
        QCOMPARE(m_locations->TheExportLocation, base + "/Quintara/ZVKExport/");
        QVERIFY(QDir(base + "/VELD").exists());
        QVERIFY(QDir(base + "/bagger").exists());
        QVERIFY(QDir(base + "/Quintara").exists());
        // The export location is named, but its folder is not created at first start.
        QVERIFY(!QDir(base + "/Quintara/ZVKExport").exists());
        QVERIFY(!QFile::exists(m_locations->TheAppIniFileName)); // created by the first write only

        // Loading with no file writes every key with its default, in this order, under three
        // sections. The comparison uses trimmed non-empty lines, so blank lines between sections
        // do not matter.
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        const QStringList expected{"[Com]",
                                   "FBInstalled=0",
                                   "LocalIP=192.168.1.151",
                                   "LocalPort=10012",
                                   "LocalIPV4=1",
                                   "[Path]",
                                   "ProjDir=",
                                   "Server Active=0",
                                   "ServerIP=192.168.1.250",
                                   "BusPort=10012",
                                   "[Settings]",
                                   "Minimize=0",
                                   "Show Busmonitor=0",
                                   "Picture=",
                                   "Sleep Enabled=0",
                                   "Sleep Timer=120",
                                   "Siedle Soft=0",
                                   "ReturnTab=RetMain",
                                   "UpdateTimeTime=13:13:00",
                                   "BigButtons=1",
                                   "Buttons per Row=6"};
        QCOMPARE(lines(m_locations->TheAppIniFileName), expected);
        QCOMPARE(TMorvikAppIniSettings::BusPort(), 10012);
        QCOMPARE(TMorvikAppIniSettings::ReturnTab(), QStringLiteral("RetMain"));
        QVERIFY(TMorvikAppIniSettings::BigButtons());
        QVERIFY(!TMorvikAppIniSettings::ServerActive());
    }

    void storedValuesAreReadByTheRules() {
        QDir().mkpath(m_home.path() + "/Quintara");
        // Section and key names are matched without regard to case. 0x271D is read as hex, 10013;
        // 7 counts as true; yes is no number, so Sleep Enabled is false; abc falls back to the
        // default 120.
        writeAll(m_home.path() + "/Quintara/Morvik.ini",
                 "[PATH]\r\nbusport=0x271D\r\nserverip=127.0.0.9\r\nSERVER ACTIVE=7\r\n"
                 "[settings]\r\nSleep Enabled=yes\r\nsleep timer=abc\r\nReturnTab=RetWatch\r\n");
        startLocations();
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        QCOMPARE(TMorvikAppIniSettings::BusPort(), 10013);
        QCOMPARE(TMorvikAppIniSettings::ServerIP(), QStringLiteral("127.0.0.9"));
        QVERIFY(TMorvikAppIniSettings::ServerActive());
        QVERIFY(!TMorvikAppIniSettings::SleepEnabled());
        QCOMPARE(TMorvikAppIniSettings::SleepTimer(), 120);
        QCOMPARE(TMorvikAppIniSettings::ReturnTab(), QStringLiteral("RetWatch"));

        // Written back in the normal form, into the existing sections, without duplicates.
        const QString text = readAll(m_home.path() + "/Quintara/Morvik.ini");
        // The stored spellings busport and SERVER ACTIVE are kept while their values are
        // rewritten: 7 becomes 1 and yes becomes 0.
        QVERIFY(text.contains("busport=10013"));
        QVERIFY(text.contains("Sleep Enabled=0"));
        QVERIFY(text.contains("SERVER ACTIVE=1"));
        // The count ignores case, so a single match shows that no second BusPort line and no
        // second Path section were appended.
        QCOMPARE(text.count("BusPort=", Qt::CaseInsensitive), 1);
        QCOMPARE(text.count("[Path]", Qt::CaseInsensitive), 1);
    }

    void settersWriteThroughAtOnce() {
        startLocations();
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        TMorvikAppIniSettings::SetServerIP(QStringLiteral("127.0.0.2"));
        TMorvikAppIniSettings::SetSleepTimer(45);
        TMorvikAppIniSettings::SetShowBusmonitor(true);
        // A new ProfileFile reads straight from disk, which shows that each setter wrote before
        // returning; true is stored as 1.
        ProfileFile reread(m_locations->TheAppIniFileName);
        QCOMPARE(reread.ReadString("Path", "ServerIP", {}), QStringLiteral("127.0.0.2"));
        QCOMPARE(reread.ReadInteger("Settings", "Sleep Timer", 0), 45);
        QCOMPARE(reread.ReadString("Settings", "Show Busmonitor", {}), QStringLiteral("1"));
    }

    void unwritableFileKeepsValuesInMemory() {
        // A "folder" that is a regular file cannot hold the settings file, even for root.
        const QString blocker = m_home.path() + "/blocker";
        writeAll(blocker, "x");
        // The path lies under a regular file, so every write to it fails. setFile makes the
        // settings use this object instead of the located file.
        ProfileFile file(blocker + "/Morvik.ini");
        TMorvikAppIniSettings::setFile(&file);
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        TMorvikAppIniSettings::SetBusPort(12345);
        // The new value still shows in memory, and values never set keep their defaults, although
        // nothing reached disk.
        QCOMPARE(TMorvikAppIniSettings::BusPort(), 12345);
        QCOMPARE(TMorvikAppIniSettings::ServerIP(), QStringLiteral("192.168.1.250"));
        // WriteInteger reports the failed write by returning false.
        QVERIFY(!file.WriteInteger("Path", "BusPort", 1));
        // Going back to nullptr stops the settings from using this local object once the case
        // ends.
        TMorvikAppIniSettings::setFile(nullptr);
    }

    void aKeyGivenTwiceCountsAndChangesTheFirst() {
        QDir().mkpath(m_home.path() + "/Quintara");
        // BusPort appears twice, in two spellings. The first occurrence wins on read and is the
        // one the setter rewrites; the later busport=2000 stays untouched.
        writeAll(m_home.path() + "/Quintara/Morvik.ini",
                 "[Path]\r\nBusPort=1000\r\nServerIP=127.0.0.5\r\nbusport=2000\r\n");
        startLocations();
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        QCOMPARE(TMorvikAppIniSettings::BusPort(), 1000);
        TMorvikAppIniSettings::SetBusPort(3000);
        QCOMPARE(lines(m_locations->TheAppIniFileName).mid(0, 4),
                 QStringList({"[Path]", "BusPort=3000", "ServerIP=127.0.0.5", "busport=2000"}));
        QCOMPARE(ProfileFile(m_locations->TheAppIniFileName).ReadInteger("Path", "BusPort", 0), 3000);
    }

    void quotedValuesAreReadWithoutTheQuotes_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // A number of -1 is the ReadInteger default, marking rows whose text is not a number once
        // quotes are removed. Only a matching pair of the same quote at both ends is stripped, and
        // the hex rule still applies inside quotes.
        QTest::newRow("double") << QByteArray("\"127.0.0.3\"") << "127.0.0.3" << -1;
        QTest::newRow("single") << QByteArray("'42'") << "42" << 42;
        QTest::newRow("double number") << QByteArray("\"0x10\"") << "0x10" << 16;
        QTest::newRow("unmatched") << QByteArray("\"abc'") << "\"abc'" << -1;
        QTest::newRow("only one quote") << QByteArray("\"") << "\"" << -1;
        QTest::newRow("inner quotes") << QByteArray("a \"b\" c") << "a \"b\" c" << -1;
    }

    void quotedValuesAreReadWithoutTheQuotes() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QFETCH(int, number);
        const QString path = m_home.path() + "/quoted.ini";
        writeAll(path, "[S]\r\nK=" + stored + "\r\n");
        const ProfileFile file(path);
        QCOMPARE(file.ReadString("S", "K", "default"), text);
        QCOMPARE(file.ReadInteger("S", "K", -1), number);
    }

    // Lines appended after loading, a comment and a whole new section, must survive later writes.
    // So each write works on the file as it is on disk, not on the text read at load.
    void editsFromOutsideSurviveAWrite() {
        startLocations();
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        const QString ini = m_locations->TheAppIniFileName;
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        f.write("; added by the installer\r\n[Extra]\r\nfoo=1\r\n");
        f.close();
        TMorvikAppIniSettings::SetSleepTimer(45);
        TMorvikAppIniSettings::SetPicture(QStringLiteral("/foto.jpg"));
        const QStringList now = lines(ini);
        QVERIFY(now.contains("; added by the installer"));
        QCOMPARE(now.mid(now.indexOf("[Extra]"), 2), QStringList({"[Extra]", "foo=1"}));
        QCOMPARE(ProfileFile(ini).ReadInteger("Settings", "Sleep Timer", 0), 45);
        QCOMPARE(ProfileFile(ini).ReadString("Settings", "Picture", {}), QStringLiteral("/foto.jpg"));
        QCOMPARE(ProfileFile(ini).ReadInteger("Extra", "foo", 0), 1);
    }

    void aWriteChangesOneLineOfTheFileAsItIs_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // withValue returns the new file bytes for one write. A matching key line is replaced in
        // place, keeping the stored key spelling and dropping the blanks around =. A missing key
        // goes after the section's last line, before the blank. A missing section is added at the
        // end after a blank line. The file's own line end is reused, with CRLF when none exists. A
        // line starting with ; is never a key.
        QTest::newRow("replace, spelling kept")
            << QByteArray("[s]\r\nKEY = old\r\nz=1\r\n") << QByteArray("[s]\r\nKEY=new\r\nz=1\r\n");
        QTest::newRow("new key ends its section")
            << QByteArray("[S]\na=1\n\n[T]\nb=2\n") << QByteArray("[S]\na=1\nKey=new\n\n[T]\nb=2\n");
        QTest::newRow("new section ends the file")
            << QByteArray("[T]\r\nb=2\r\n") << QByteArray("[T]\r\nb=2\r\n\r\n[S]\r\nKey=new\r\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("[S]\r\nKey=new\r\n");
        QTest::newRow("no end of line") << QByteArray("[S]\r\nkey=old") << QByteArray("[S]\r\nkey=new\r\n");
        QTest::newRow("comment is no key")
            << QByteArray("[S]\n;Key=x\n") << QByteArray("[S]\n;Key=x\nKey=new\n");
    }

    void aWriteChangesOneLineOfTheFileAsItIs() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(ProfileFile::withValue(before, "S", "Key", "new"), after);
    }

    // parseInteger trims blanks and accepts a signed decimal, or a lowercase 0x followed by hex
    // digits in either case. Anything else gives the default 99: 0X, a sign after 0x, a repeated
    // prefix, or trailing characters.
    void integerRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "10012" << 10012;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("blanks") << " 7 " << 7;
        QTest::newRow("hex") << "0x271D" << 10013;
        QTest::newRow("hex lower digits") << "0x1a" << 26;
        QTest::newRow("upper X is no hex") << "0X271D" << 99;
        QTest::newRow("0x twice") << "0x0x271D" << 99;
        QTest::newRow("signed hex") << "0x+7" << 99;
        QTest::newRow("bare 0x") << "0x" << 99;
        QTest::newRow("bad hex") << "0xZZ" << 99;
        QTest::newRow("word") << "yes" << 99;
        QTest::newRow("empty") << "" << 99;
        QTest::newRow("trailing junk") << "12ab" << 99;
    }

    void integerRule() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(ProfileFile::parseInteger(text, 99), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
