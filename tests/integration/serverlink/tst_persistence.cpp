// Connect2DS_ZVK, the tables the panel opens, write-through, refused rows, the save-all step and
// the member-state reload, all against the real home server on 127.0.0.1.

#include "serverprocess.h"

#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/errors.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/ReloadMemberState.h"
#include "data/persistence/TOpenDataSets.h"
#include "data/schema/schema.h"
#include "link/TServerMethodsZVKClient.h"
#include "link/TdmDSConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "logfile.h"

namespace {

int dataFieldCount(const TableDef& t) {
    int n = 0;
    for (const FieldDef& f : t.fields)
        n += f.kind != FieldKind::Calculated ? 1 : 0;
    return n;
}

} // namespace

// One home server is started for the whole class, but the locations, catalogue, data module and
// connection are rebuilt in init() and dropped in cleanup() for each test. No table, message or
// link state carries from one test to the next; only the server's data and the log file persist
// across tests.
class TestPersistence : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // initTestCase moves into the temporary folder, so the old folder is kept here for
    // cleanupTestCase to return to.
    QString m_oldCwd;
    // Each object is held by pointer so that init() and cleanup() can create and destroy it for
    // every test; cleanup() resets them in the reverse order of init().
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TdmTheLocations> m_locations;
    std::unique_ptr<TdmCStuff> m_cstuff;
    std::unique_ptr<TDataModuleQMZ> m_dm;
    std::unique_ptr<TdmDSConnection> m_ds;
    // Filled through the data module's ShowMessage hook set in init() and cleared there, so each
    // test sees only its own messages.
    QStringList m_shown; // messages the UI would show

    // Same folder and name as passed to Log::Initialize in initTestCase.
    QString logFile() const { return m_dir.filePath("VELD/test.csl"); }
    TDataModuleQMZ& dm() { return *m_dm; }

    // Connect2DS_ZVK alone only sets the link parameters and providers
    // (openingWithoutLinkLogsAndStaysClosed relies on this), so the link is connected explicitly
    // afterwards.
    void connect() {
        m_ds->Connect2DS_ZVK("127.0.0.1", m_server->busPort(), TdmCStuff::HashPassw("TRW7384"), "ZVK");
        m_ds->sqlZVK.setConnected(true);
    }
    // Asks the server itself through a proxy on sqlZVK, so the link must already be connected.
    int serverUpdateNr() {
        TServerMethodsZVKClient proxy(m_ds->sqlZVK);
        return proxy.GetServerUpdateNr();
    }

private slots:
    void initTestCase() {
        m_oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path())); // MemberState.xml is a bare name
        SetDocumentsFolderOverride(m_dir.path());
        QDir().mkpath(m_dir.filePath("VELD"));
        Log::Initialize(m_dir.filePath("VELD"), "test.csl", false);
        // A single server serves every test; if it fails to start, its output becomes the failure
        // text.
        m_server = std::make_unique<ServerProcess>();
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    }

    void cleanupTestCase() {
        QVERIFY(m_server->stop());
        Log::Shutdown();
        SetDocumentsFolderOverride({});
        QDir::setCurrent(m_oldCwd);
    }

    void init() {
        m_locations = std::make_unique<TdmTheLocations>();
        m_locations->AppName = "Morvik";
        m_cstuff = std::make_unique<TdmCStuff>();
        m_dm = std::make_unique<TDataModuleQMZ>();
        // Messages the panel would show for refused writes land in m_shown instead of a dialog.
        m_dm->ShowMessage = [this](const QString& text) { m_shown << text; };
        m_ds = std::make_unique<TdmDSConnection>();
        m_shown.clear();
    }

    void cleanup() {
        m_ds.reset();
        m_dm.reset();
        m_cstuff.reset();
        m_locations.reset();
    }

    void connectSetsParametersAndLogs() {
        connect();
        QVERIFY(m_ds->sqlZVK.connected());
        QCOMPARE(m_ds->sqlZVK.Params.Port, QString::number(m_server->busPort() + 1));
        Log::Flush();
        QVERIFY(LogMessages(logFile()).contains(
            QStringLiteral("Connect SQLZVK: 127.0.0.1, %1").arg(m_server->busPort() + 1)));
        // Every table that names a provider must be wired to the connection's dspcZVK provider.
        for (ClientDataSet* ds : dm().dataSets())
            if (!ds->providerName().isEmpty())
                QCOMPARE(ds->provider(), static_cast<Provider*>(&m_ds->dspcZVK));
    }

    // With an empty host the parameters stay at their defaults: host localhost and port 40013, not
    // 10012 + 1 = 10013, and no time-out. The providers are still wired, and the log gains no
    // line.
    void emptyHostKeepsParametersAndLogsNothing() {
        const QStringList before = (Log::Flush(), LogMessages(logFile()));
        m_ds->Connect2DS_ZVK("", 10012, "x", "y");
        QCOMPARE(m_ds->sqlZVK.Params.HostName, QStringLiteral("localhost"));
        QCOMPARE(m_ds->sqlZVK.Params.Port, QStringLiteral("40013"));
        QVERIFY(m_ds->sqlZVK.Params.ConnectTimeOut.isEmpty());
        QCOMPARE(dm().cdsRTC().provider(), static_cast<Provider*>(&m_ds->dspcZVK));
        Log::Flush();
        QCOMPARE(LogMessages(logFile()), before);
    }

    // The bad hash is only stored by Connect2DS_ZVK; the server refuses it when the link connects,
    // with EServerError, and the link stays unconnected.
    void wrongPasswordIsRefused() {
        m_ds->Connect2DS_ZVK("127.0.0.1", m_server->busPort(), TdmCStuff::HashPassw("fout"), "ZVK");
        QVERIFY_THROWS_EXCEPTION(EServerError, m_ds->sqlZVK.setConnected(true));
        QVERIFY(!m_ds->sqlZVK.connected());
    }

    void opensEveryTableThePanelUses() {
        connect();
        TOpenDataSets::MembersOpen();
        for (const char* t : {"MTExport", "MTAddMembers", "MTNav", "MTBut", "MTAct", "MTCommBut", "MTCommAct",
                              "MTSpeedBut", "MTSpeedAct", "NuvoPlayers", "KQL", "KQH", "RTC"})
            TOpenDataSets::Open(QLatin1String(t));
        // Each open table must have exactly as many fields as its schema definition.
        for (const char* name :
             {"cdsMembers", "cdsMTExport", "cdsMTAddMembers", "cdsMTNav", "cdsMTBut", "cdsMTAct",
              "cdsMTCommBut", "cdsMTSpeedBut", "cdsNuvoPlayers", "cdsKQL", "cdsKQH", "cdsRTC"}) {
            ClientDataSet* ds = dm().dataSet(name);
            QVERIFY2(ds->isActive(), name);
            QCOMPARE(ds->fieldCount(), int(FindTable(name)->fields.size()));
        }
        QVERIFY(dm().cdsMembers().recordCount() >= 30);
        // cdsIncoming is not in the list above; it is opened alongside the members and must hold
        // one row per member.
        QVERIFY(dm().cdsIncoming().isActive());
        QCOMPARE(dm().cdsIncoming().recordCount(), dm().cdsMembers().recordCount());
        // The members schema has 75 fields that are not Calculated.
        QCOMPARE(dataFieldCount(*FindTable("cdsMembers")), 75);
    }

    void aPostIsWrittenThroughAndCounted() {
        connect();
        // The local counter starts from the server's, so one post must raise both by exactly one.
        dm().UpdateNr = serverUpdateNr();
        const int before = dm().UpdateNr;
        TOpenDataSets::MembersOpen();
        QVERIFY(dm().cdsMembers().locate("MEMBERTYPE", 12)); // the clock table follows its member
        TOpenDataSets::RTCOpen();
        ClientDataSet& rtc = dm().cdsRTC();
        QVERIFY(rtc.recordCount() > 0);
        rtc.first();
        const int key = rtc.fieldByName("RTCID").asInteger();
        rtc.edit();
        rtc.fieldByName("MIN").setAsInteger(37);
        // The post is written through at once, so no change stays pending and the update counter,
        // local and on the server, moves by one.
        rtc.post();
        QCOMPARE(rtc.changeCount(), 0);
        QCOMPARE(dm().UpdateNr, before + 1);
        QCOMPARE(serverUpdateNr(), before + 1);
        Log::Flush();
        QVERIFY(LogMessages(logFile()).contains(QStringLiteral("Update lokaal: %1").arg(before + 1)));

        TOpenDataSets::RTCSave(); // refetch: the server holds the change
        QVERIFY(rtc.locate("RTCID", key));
        QCOMPARE(rtc.fieldByName("MIN").asInteger(), 37);
    }

    void aRefusedRowIsShownAndCancelled() {
        connect();
        TOpenDataSets::NuvoPlayersOpen();
        ClientDataSet& players = dm().cdsNuvoPlayers();
        players.append();
        players.fieldByName("NUVONAME").setAsString("Zolder");
        players.fieldByName("IP").setAsString("127.0.0.77");
        // The new row gets a real key only when the server answers, so it is refetched below
        // before its key is read.
        players.post(); // written through; the server gives it a real key
        QVERIFY(m_shown.isEmpty());
        TOpenDataSets::NuvoPlayersSave();
        const int rowsBefore = players.recordCount();
        QVERIFY(players.locate("NUVONAME", "Zolder"));
        const int key = players.fieldByName("NUVOPLAYERSID").asInteger();
        QVERIFY(key > 0);
        // Another client removes that player behind this panel's back.
        {
            // A second link with the same credentials acts as the other client; it is independent
            // of m_ds and this panel's tables.
            TSQLConnection otherLink;
            otherLink.Params.HostName = "127.0.0.1";
            otherLink.Params.Port = QString::number(m_server->busPort() + 1);
            otherLink.Params.DSAuthenticationUser = "ZVK";
            otherLink.Params.DSAuthenticationPassword = TdmCStuff::HashPassw("TRW7384");
            otherLink.setConnected(true);
            DSProviderConnection other(otherLink);
            Delta del;
            // The delta carries only the Data fields, and its single Delete row names the player
            // by its key alone.
            for (const FieldDef& f : FindTable("cdsNuvoPlayers")->fields)
                if (f.kind == FieldKind::Data)
                    del.fields.push_back(f);
            del.rows.push_back(DeltaRow{DeltaRow::Op::Delete, {{"NUVOPLAYERSID", Value(qint64(key))}}, {}});
            const ApplyResult r = other.applyUpdates("dspNuvoPlayers", del, 0);
            QCOMPARE(r.applied, 1);
            QVERIFY(r.errors.empty());
        }
        QVERIFY(players.locate("NUVOPLAYERSID", key));
        players.edit();
        players.fieldByName("NUVONAME").setAsString("Keuken");
        // The edited row no longer exists on the server, so the write-through is refused: one
        // message is shown and logged with the table name.
        players.post();
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(!m_shown.first().isEmpty());
        QCOMPARE(players.changeCount(), 0); // cancelled, not retried with every later write
        Log::Flush();
        QVERIFY(LogMessages(logFile()).contains("cdsNuvoPlayers: " + m_shown.first()));
        TOpenDataSets::NuvoPlayersSave();
        // After the refetch the deleted player is gone, so the table holds one row fewer than
        // before.
        QCOMPARE(players.recordCount(), rowsBefore - 1);
        QVERIFY(!players.locate("NUVOPLAYERSID", key));
    }

    void saveAllLeavesEveryTableClosed() {
        connect();
        TOpenDataSets::MembersOpen();
        TOpenDataSets::MTExportOpen();
        TOpenDataSets::MTButOpen();
        TOpenDataSets::RTCOpen();
        // SaveAllXML must close every table that has a provider, whichever of them were opened.
        TOpenDataSets::SaveAllXML();
        for (ClientDataSet* ds : dm().dataSets())
            if (!ds->providerName().isEmpty())
                QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
        Log::Flush();
        QVERIFY(LogMessages(logFile()).contains("Sql Connected"));
    }

    // Here the link was never connected and no project folder was set, so the save-all step must
    // return without writing a log line.
    void saveAllWithoutLinkOrProjectFolderDoesNothing() {
        const QStringList before = (Log::Flush(), LogMessages(logFile()));
        TOpenDataSets::SaveAllXML();
        Log::Flush();
        QCOMPARE(LogMessages(logFile()), before);
    }

    void savingAClosedTableOpensIt() {
        connect();
        QVERIFY(!dm().cdsKQL().isActive());
        // Saving a table that is closed opens it instead of failing.
        TOpenDataSets::Save("KQL");
        QVERIFY(dm().cdsKQL().isActive());
    }

    void openingWithoutLinkLogsAndStaysClosed() {
        m_ds->Connect2DS_ZVK("127.0.0.1", m_server->busPort(), TdmCStuff::HashPassw("TRW7384"), "ZVK");
        TOpenDataSets::KQLOpen(); // link not connected
        QVERIFY(!dm().cdsKQL().isActive());
        Log::Flush();
        const QStringList lines = LogMessages(logFile());
        // The log line joins the context and the exception class with a carriage return.
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith("TOpenDataSets, opening \rEServerError, ");
        }));
    }

    void memberStateIsReloadedFromTheServer() {
        connect();
        // A stale file that is not a datapacket must be replaced, not read, by the reload.
        QFile stale("MemberState.xml");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
        stale.close();
        ReloadMemberState(*m_ds);
        ClientDataSet& state = dm().cdsMemberState();
        QVERIFY(state.isActive());
        QVERIFY(state.recordCount() > 0);
        QFile file("MemberState.xml");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<DATAPACKET"));
        // The reloaded table carries the MemberID and Totaal fields.
        QVERIFY(state.findField("MemberID").has_value());
        QVERIFY(state.findField("Totaal").has_value());
    }

    void memberStateWithoutServerOpensEmpty() {
        QFile stale("MemberState.xml");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("<DATAPACKET Version=\"2.0\"></DATAPACKET>");
        stale.close();
        // Bus port 1 puts the SQL link on port 2, where nothing listens, so the fetch fails.
        m_ds->Connect2DS_ZVK("127.0.0.1", 1, TdmCStuff::HashPassw("TRW7384"), "ZVK"); // nothing on port 2
        // The reload deletes the old file before fetching; after the failed fetch it still opens
        // the table, empty, and logs the EServerError.
        ReloadMemberState(*m_ds);
        QVERIFY(!QFile::exists("MemberState.xml")); // the previous run's file is gone
        QVERIFY(dm().cdsMemberState().isActive());
        QCOMPARE(dm().cdsMemberState().recordCount(), 0);
        Log::Flush();
        const QStringList lines = LogMessages(logFile());
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith("ReloadMemberState: EServerError, ");
        }));
    }
};

// Runs the test class without a GUI, with the usual QtTest command line.
QTEST_GUILESS_MAIN(TestPersistence)
#include "tst_persistence.moc"
