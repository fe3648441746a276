// The main window on the program's real modules, wired as program entry wires them, against a
// scripted data endpoint on loopback: a member table that cannot be fetched fails the load, and a
// server that stops answering costs a tick no more than the short read time-out. Each time the
// restore button and the automatic reconnect follow.

#include "app/TMorvikAppIniSettings.h"
#include "bus/TdmBusConnection.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/engine/datapacket.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/schema/schema.h"
#include "link/TdmDSConnection.h"
#include "ui/main/TMainForm.h"
#include "ui/main/mainformwiring.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

// Read time-out given to the link below. Each tick that meets a hung endpoint must return within
// ten times this, 3000 ms, far below the 30 s the table fetches may take.
constexpr std::chrono::milliseconds kShort(300);

// The session and the update number always; the tables (empty, with the panel's own fields) only
// while `serveTables` is on; while `hang` is on no request is answered until it is switched off.
class ScriptedEndpoint {
public:
    // Set by the test thread and read by the provider handler on the server's thread, hence
    // atomic. While false, every table fetch fails with 500.
    std::atomic<bool> serveTables{false};
    // Counts answered session requests. The tests compare it across ticks to tell whether a
    // reconnect reached the endpoint.
    std::atomic<int> sessions{0};

    // For each schema table with a provider, an empty packet is prepared holding only its
    // Data-kind fields, so the panel's datasets open with no rows.
    ScriptedEndpoint() {
        for (const TableDef& t : Schema()) {
            if (t.provider.isEmpty())
                continue;
            DataPacket packet;
            for (const FieldDef& f : t.fields)
                if (f.kind == FieldKind::Data)
                    packet.fields.push_back(f);
            // Keyed in lower case to match the lowered URL capture, so the provider name's case in
            // the request does not matter.
            m_packets.insert(t.provider.toLower(), DataPackets::writeJson(packet).toStdString());
        }
        const auto json = [](httplib::Response& res, const char* body) {
            res.set_content(body, "application/json");
        };
        // Every handler calls hold() first, so SetHang(true) stalls all routes at once. The
        // session is counted only after it is released.
        m_server.Get("/datasnap/session", [this, json](const httplib::Request&, httplib::Response& res) {
            hold();
            ++sessions;
            json(res, R"({"server":"TServerMethodsZVK"})");
        });
        m_server.Get("/datasnap/rest/TServerMethodsZVK/GetServerUpdateNr",
                     [this, json](const httplib::Request&, httplib::Response& res) {
                         hold();
                         json(res, R"({"result":[5]})");
                     });
        m_server.Get(R"(/datasnap/rest/TServerMethodsZVK/GetMemberStateAsStream/(\d+))",
                     [this](const httplib::Request&, httplib::Response& res) {
                         hold();
                         // No body: the panel receives no member states.
                         res.status = 204; // no states yet
                     });
        m_server.Get(R"(/datasnap/provider/(\w+))",
                     [this, json](const httplib::Request& req, httplib::Response& res) {
                         hold();
                         const auto it = m_packets.find(QString::fromStdString(req.matches[1]).toLower());
                         // Both an unknown provider and switched-off tables give this error. The
                         // load test looks for its message in the log.
                         if (!serveTables || it == m_packets.end()) {
                             res.status = 500;
                             json(res, R"({"error":"MEMBERS kan niet gelezen worden"})");
                             return;
                         }
                         res.set_content(it.value(), "application/json");
                     });
        m_server.Post(R"(/datasnap/provider/(\w+)/apply)",
                      [this, json](const httplib::Request&, httplib::Response& res) {
                          hold();
                          json(res, R"({"applied":0,"errors":[]})");
                      });
    }

    // Releases any handler waiting in hold() before stopping the server, so those handlers can
    // return and the listening thread can be joined.
    ~ScriptedEndpoint() {
        SetHang(false);
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Listens on a port whose neighbour below is free for the bus gateway, as the panel expects.
    bool start() {
        // Lets the system pick a free gateway port, then binds the HTTP server one above it. For
        // example, gateway 40000 gives HTTP 40001. If 40001 is taken, the gateway is closed and
        // another pair is tried, up to 50 times. Port 65535 is skipped because it has no neighbour
        // above.
        for (int attempt = 0; attempt < 50; ++attempt) {
            m_gateway.close();
            if (!m_gateway.listen(QHostAddress::LocalHost) || m_gateway.serverPort() == 65535)
                continue;
            if (m_server.bind_to_port("127.0.0.1", m_gateway.serverPort() + 1)) {
                // listen_after_bind blocks, so it runs on its own thread. running() turns true
                // once it listens, which init waits for.
                m_thread = std::thread([this] { m_server.listen_after_bind(); });
                return true;
            }
        }
        return false;
    }

    // The flag changes under the mutex and waiters are woken afterwards. hold() re-checks the flag
    // on waking, so only a real release lets a handler through.
    void SetHang(bool on) {
        {
            std::lock_guard lock(m_mutex);
            m_hang = on;
        }
        m_released.notify_all();
    }

    [[nodiscard]] quint16 busPort() const { return m_gateway.serverPort(); }
    [[nodiscard]] bool running() const { return m_server.is_running(); }

private:
    // Blocks the calling handler thread while m_hang is set. The test thread stays free to tick
    // and to see the link's time-out.
    void hold() {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_hang; });
    }

    httplib::Server m_server;
    std::thread m_thread;
    QTcpServer m_gateway; // accepts the bus connection and never says anything
    QHash<QString, std::string> m_packets;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_hang = false;
};

} // namespace

// Every test gets a fresh temporary folder, endpoint, settings file and set of modules from
// init(), and cleanup() discards them again.
class TestMainWindowLink : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    std::unique_ptr<ScriptedEndpoint> m_endpoint;
    std::unique_ptr<TdmTheLocations> m_locations;
    std::unique_ptr<TdmCStuff> m_cstuff;
    std::unique_ptr<TdmBusConnection> m_bus;
    std::unique_ptr<TDataModuleQMZ> m_dm;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TdmDSConnection> m_ds;
    std::unique_ptr<TMainFormWiring> m_wiring;

    TMainForm& form() { return *m_form; }

    // Flushes first so the latest lines are on disk. If the file cannot be opened it returns an
    // empty text, and every contains() check fails.
    QString logText() {
        Log::Flush();
        QFile log(QDir(Log::Folder()).filePath(Log::FileName()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // One clock tick; returns how long the window was held.
    qint64 tick() {
        // With the form's timers off, TimerNowTimer runs synchronously. The elapsed time is
        // therefore the whole cost of one tick, including any network wait.
        QElapsedTimer held;
        held.start();
        form().TimerNowTimer();
        return held.elapsed();
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_oldCwd = QDir::currentPath();
        // The working directory and documents folder point into the temporary folder before the
        // log and the settings file are written there.
        QDir::setCurrent(m_dir->path());
        SetDocumentsFolderOverride(m_dir->path());
        QDir().mkpath(m_dir->filePath("VELD"));
        Log::Initialize(m_dir->filePath("VELD"), "start.csl", false);
        m_endpoint = std::make_unique<ScriptedEndpoint>();
        QVERIFY(m_endpoint->start());
        QTRY_VERIFY_WITH_TIMEOUT(m_endpoint->running(), 2000);
        QDir().mkpath(m_dir->filePath("Quintara"));
        QFile ini(m_dir->filePath("Quintara/Morvik.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // BusPort names the gateway. The panel finds the HTTP endpoint on the port above it, as
        // start() arranged.
        ini.write(QStringLiteral("[Path]\r\nServer Active=1\r\nServerIP=127.0.0.1\r\nBusPort=%1\r\n"
                                 "[Settings]\r\nReturnTab=RetMain\r\n")
                      .arg(m_endpoint->busPort())
                      .toUtf8());
        ini.close();
        // Settings are reset before any module is built, since the modules are constructed only
        // below.
        TMorvikAppIniSettings::reset();
        TMorvikAppIniSettings::setFile(nullptr);

        m_locations = std::make_unique<TdmTheLocations>();
        m_cstuff = std::make_unique<TdmCStuff>();
        m_bus = std::make_unique<TdmBusConnection>();
        m_dm = std::make_unique<TDataModuleQMZ>();
        TMainFormOptions options;
        // Timers never fire on their own: only the tests' explicit ticks advance the form, so tick
        // counts stay exact.
        options.runTimers = false;
        m_form = std::make_unique<TMainForm>(options);
        m_ds = std::make_unique<TdmDSConnection>();
        // Set before the wiring exists, so every request made through it uses the 300 ms limit.
        m_ds->sqlZVK.ReadTimeouts.Short = kShort;
        m_wiring = std::make_unique<TMainFormWiring>(
            *m_form, MainFormModules{m_dm.get(), m_ds.get(), m_bus.get(), nullptr});
    }

    // Destroys in reverse order of construction. The working directory is restored before the
    // temporary folder is removed.
    void cleanup() {
        m_wiring.reset();
        m_ds.reset();
        m_form.reset();
        m_dm.reset();
        m_bus.reset();
        m_cstuff.reset();
        m_locations.reset();
        m_endpoint.reset();
        TMorvikAppIniSettings::setFile(nullptr);
        Log::Shutdown();
        SetDocumentsFolderOverride({});
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    // With tables switched off, the load at FormShow fails on the members fetch. The restore
    // button shows and no dataset is open.
    void aMemberTableThatCannotBeFetchedFailsTheLoad() {
        form().FormShow();
        QVERIFY(form().restoreButtonVisible());
        QVERIFY(form().ConnectAgain());
        QVERIFY(!m_ds->sqlZVK.connected());
        QVERIFY(!m_dm->cdsMembers().isActive());
        const QString log = logText();
        QVERIFY2(log.contains("TOpenDataSets, opening \rEServerError, MEMBERS kan niet gelezen worden"),
                 qPrintable(log));
        QVERIFY2(log.contains("LoadFromServer: EDatabaseError, cdsMembers: dataset is not open"),
                 qPrintable(log));

        // If the session count stands at n, it is still n after ten ticks and n + 1 after the
        // eleventh, once tables are served.
        const int sessions = m_endpoint->sessions;
        for (int i = 0; i < 10; ++i)
            tick();
        QCOMPARE(m_endpoint->sessions.load(), sessions); // the reconnect waits ten ticks
        m_endpoint->serveTables = true;
        tick();
        QCOMPARE(m_endpoint->sessions.load(), sessions + 1);
        QVERIFY(m_ds->sqlZVK.connected());
        QVERIFY(!form().restoreButtonVisible());
        QVERIFY(m_dm->cdsMembers().isActive());
        QVERIFY(m_dm->cdsIncoming().isActive());
        QVERIFY(!form().settingsVisible());
    }

    // Here the load succeeds first, so only the poll and the reconnect meet the hung endpoint.
    void aServerThatStopsAnsweringCostsATickTheShortTimeOut() {
        m_endpoint->serveTables = true;
        form().FormShow();
        QVERIFY(m_ds->sqlZVK.connected());
        QVERIFY(!form().restoreButtonVisible());

        m_endpoint->SetHang(true);
        // With kShort at 300 ms, a tick must take less than 3000 ms.
        const qint64 poll = tick();
        // Bounded by the short read time-out, far from the table fetches' 30 s.
        QVERIFY2(poll < 10 * kShort.count(), qPrintable(QString::number(poll)));
        QVERIFY(form().restoreButtonVisible());
        QCOMPARE(form().restoreButtonColor(), QColor(0xFFDC143C));
        QVERIFY(!m_ds->sqlZVK.connected());
        QVERIFY(logText().contains("TimerNow GetServerUpdateNr: EServerError, "));

        // The failing tick plus nine more bring the reconnect counter to 10. The next tick
        // attempts the reconnect.
        for (int i = 0; i < 9; ++i)
            tick();
        QCOMPARE(form().ConnectAgainTimer(), 10);
        const qint64 reconnect = tick(); // the reconnect: its session is not answered either
        QVERIFY2(reconnect < 10 * kShort.count(), qPrintable(QString::number(reconnect)));
        QVERIFY(logText().contains("ConnectToZVK: EServerError, "));
        QVERIFY(form().restoreButtonVisible());
        QVERIFY(!m_ds->sqlZVK.connected());

        m_endpoint->SetHang(false);
        // Once the hang is lifted, the very next tick reconnects and reloads the members.
        tick(); // a failed reconnect is tried again on every tick
        QVERIFY(m_ds->sqlZVK.connected());
        QVERIFY(!form().restoreButtonVisible());
        QVERIFY(m_dm->cdsMembers().isActive());
    }
};

QTEST_MAIN(TestMainWindowLink)
#include "tst_mainwindow_link.moc"
