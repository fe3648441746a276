// A power cut between the temporary write and the rename: a writer is killed at that moment,
// then the program starts again. The settings file keeps its old content, complete;
// "MemberState.xml" is absent or complete; the stray temporary file is never read.

#include "serverprocess.h"

#include "app/TMorvikAppIniSettings.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/ReloadMemberState.h"
#include "link/TdmDSConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the writer and expects it to die before its rename: only the hook kills it.
bool killedWriter(const QStringList& arguments, QString* why) {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QStringLiteral(POWERCUT_WRITER), arguments);
    if (!writer.waitForFinished(20000)) {
        *why = QStringLiteral("the writer did not end");
        return false;
    }
    if (writer.exitStatus() != QProcess::CrashExit) {
        *why = QStringLiteral("the writer ended by itself with %1").arg(writer.exitCode());
        return false;
    }
    return true;
}

// Files in `folder` named `name` + "." + something: what a writer left on its way.
QStringList strays(const QString& folder, const QString& name) {
    return QDir(folder).entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestPowerCut : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path())); // "MemberState.xml" is a bare name
        SetDocumentsFolderOverride(m_dir.path());
        QDir().mkpath(m_dir.filePath("VELD"));
        Log::Initialize(m_dir.filePath("VELD"), "test.csl", false);
    }

    void cleanupTestCase() {
        Log::Shutdown();
        SetDocumentsFolderOverride({});
        QDir::setCurrent(m_oldCwd);
    }

    void theSettingsFileKeepsItsOldContent() {
        QString ini;
        {
            TMorvikAppIniSettings::reset();
            TdmTheLocations locations;
            locations.AppName = QStringLiteral("Morvik");
            locations.SetBasicLocations();
            ini = locations.TheAppIniFileName;
            TMorvikAppIniSettings::LoadMorvikAppSettings();
            TMorvikAppIniSettings::SetBusPort(4242);
        }
        const QByteArray before = contentOf(ini);
        QVERIFY(before.contains("BusPort=4242"));

        QString why;
        QVERIFY2(killedWriter({"ini", ini, "Path", "BusPort", "7777"}, &why), qPrintable(why));
        QCOMPARE(contentOf(ini), before);
        // Where the file system has unnamed temporary files nothing is left; elsewhere the
        // complete temporary file stays beside the real one.
        const QStringList left = strays(QFileInfo(ini).path(), QStringLiteral("Morvik.ini"));
        QVERIFY2(left.size() <= 1, qPrintable(left.join(' ')));
        if (!left.isEmpty())
            QVERIFY(contentOf(QFileInfo(ini).dir().filePath(left.first())).contains("BusPort=7777"));

        // The next start reads the old values, not the stray file, and writes on as before.
        TMorvikAppIniSettings::reset();
        TdmTheLocations locations;
        locations.AppName = QStringLiteral("Morvik");
        locations.SetBasicLocations();
        TMorvikAppIniSettings::LoadMorvikAppSettings();
        QCOMPARE(TMorvikAppIniSettings::BusPort(), 4242);
        QCOMPARE(TMorvikAppIniSettings::ServerIP(), QStringLiteral("192.168.1.250"));
        QCOMPARE(TMorvikAppIniSettings::ButtonsPerRow(), 6);
        TMorvikAppIniSettings::SetSleepTimer(33);
        const QByteArray after = contentOf(ini);
        QVERIFY(after.contains("BusPort=4242"));
        QVERIFY(after.contains("Sleep Timer=33"));
        QVERIFY(!after.contains("7777"));
    }

    void theMemberStateFileIsAbsentOrComplete() {
        ServerProcess server(QString(), {"--demo"});
        QVERIFY2(server.start(), qPrintable(server.output()));
        TdmTheLocations locations;
        TdmCStuff cstuff;
        TDataModuleQMZ dm;
        TdmDSConnection ds;
        ds.Connect2DS_ZVK("127.0.0.1", server.busPort(), TdmCStuff::HashPassw("TRW7384"), "ZVK");
        ReloadMemberState(ds);
        const QByteArray complete = contentOf("MemberState.xml");
        QVERIFY(complete.trimmed().endsWith("</DATAPACKET>"));
        const int rows = dm.cdsMemberState().recordCount();
        QVERIFY(rows > 0);
        dm.cdsMemberState().close();

        QString why;
        QVERIFY2(killedWriter({"memberstate", m_dir.path(), QString::number(server.busPort())}, &why),
                 qPrintable(why));
        // The reload deletes the old file before it fetches; the new one never got its name.
        QVERIFY(!QFile::exists("MemberState.xml"));
        const QStringList left = strays(m_dir.path(), QStringLiteral("MemberState.xml"));
        QVERIFY2(left.size() <= 1, qPrintable(left.join(' ')));
        if (!left.isEmpty())
            QCOMPARE(contentOf(left.first()), complete);

        // Opened as it stands, the table finds no file; it never takes the stray one for it.
        dm.cdsMemberState().setFileName(QStringLiteral("MemberState.xml"));
        QVERIFY_THROWS_EXCEPTION(std::exception, dm.cdsMemberState().open());
        ReloadMemberState(ds);
        QVERIFY(dm.cdsMemberState().isActive());
        QCOMPARE(dm.cdsMemberState().recordCount(), rows);
        QCOMPARE(contentOf("MemberState.xml"), complete);
        QVERIFY(server.stop());
    }
};

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
