// Received telegrams per second on a 5,000-member installation with the monitor model attached,
// and the load of that installation from the real home server (every table LoadFromServer opens).

#include "serverprocess.h"

#include "bus/TBusTelegramHandler.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/ReloadMemberState.h"
#include "data/persistence/TOpenDataSets.h"
#include "link/TServerMethodsZVKClient.h"
#include "link/TdmDSConnection.h"
#include "ui/main/TBusMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kMembers = 5000;

// The members are destroyed in reverse order: ds, dm and cstuff go first, then the server, and the
// temporary directory last.
struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<TdmCStuff> cstuff;
    std::unique_ptr<TDataModuleQMZ> dm;
    std::unique_ptr<TdmDSConnection> ds;

    bool start() {
        // Switching to the temporary directory first puts files written with relative paths there,
        // for the server and for the client side.
        QDir::setCurrent(dir.path());
        server =
            std::make_unique<ServerProcess>(QString(), QStringList{"--generate", QString::number(kMembers)});
        if (!server->start()) {
            std::fprintf(stderr, "home server did not start:\n%s\n", qPrintable(server->output()));
            return false;
        }
        // The client-side objects are created only once the server is up.
        cstuff = std::make_unique<TdmCStuff>();
        dm = std::make_unique<TDataModuleQMZ>();
        ds = std::make_unique<TdmDSConnection>();
        return true;
    }

    // The table work of one data load after a connect.
    void load() {
        try {
            loadSteps();
        } catch (const std::exception& e) {
            // Prints the last 3,000 characters of the server output with the error, then rethrows
            // so the failure still reaches the caller.
            std::fprintf(stderr, "load failed: %s\n%s\n", e.what(), qPrintable(server->output().right(3000)));
            throw;
        }
    }
    void loadSteps() {
        // Fetching the update number comes first and then each table is opened in turn; the comm
        // and speed button tables are opened and closed again straight away.
        ds->Connect2DS_ZVK("127.0.0.1", server->busPort(), TdmCStuff::HashPassw("TRW7384"), "ZVK");
        ds->sqlZVK.setConnected(true);
        {
            // The proxy lives only in this block, so it is gone before the tables are opened.
            TServerMethodsZVKClient proxy(ds->sqlZVK);
            dm->UpdateNr = proxy.GetServerUpdateNr();
        }
        TOpenDataSets::MembersOpen();
        TOpenDataSets::MTExportOpen();
        // The export filter is set before MTAddMembersOpen runs.
        dm->cdsMTExport().setFilter("Naam = 'Morvik'");
        dm->cdsMTExport().setFiltered(true);
        TOpenDataSets::MTAddMembersOpen();
        TOpenDataSets::MTCommButOpen();
        TOpenDataSets::MTCommButClose();
        TOpenDataSets::MTSpeedButOpen();
        TOpenDataSets::MTSpeedButClose();
        TOpenDataSets::NuvoPlayersOpen();
        ReloadMemberState(*ds);
    }
};

Installation* g_installation = nullptr;

void BM_LoadFromServer(benchmark::State& state) {
    for (auto _ : state) {
        g_installation->load();
        benchmark::DoNotOptimize(g_installation->dm->cdsMembers().recordCount());
        // Only the load and the record count are timed; saving and draining events run with the
        // clock paused.
        state.PauseTiming();
        TOpenDataSets::SaveAllXML();       // leave everything closed for the next round, as a reconnect does
        QCoreApplication::processEvents(); // drain its log so the server never blocks on stdout
        state.ResumeTiming();
    }
    // Reports 5,000 when cdsMembers is no longer active after the last round, and 0 when it still
    // is.
    state.counters["members"] = g_installation->dm->cdsMembers().isActive() ? 0 : kMembers;
}
BENCHMARK(BM_LoadFromServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Set/Reset for members spread over the installation, plus data replies, as a busy bus carries them.
void BM_HandleBusTelegram(benchmark::State& state) {
    Installation& in = *g_installation;
    // One load outside the loop opens the tables the handler works on.
    in.load();
    TBusMonitor monitor;
    TBusTelegramHandler handler(*in.dm);
    handler.Hooks.AddMonitorLine = [&monitor](const QString& line) { monitor.Add(line); };
    handler.Hooks.MarkButtons = [](const QString&, quint32) {};
    std::vector<std::pair<quint8, quint8>> traffic;
    for (int i = 0; i < 4096; ++i) {
        const int group = i % 16, address = (i * 37) % 256;
        // Every third index gets 0x10 in the high bits, the others get 0x30, and the low bits
        // carry the group; every eighth index adds a 0x70 telegram, making 4,608 in all. For i = 3
        // the pair is address 111 and byte 0x13.
        traffic.push_back({quint8(address), quint8((i % 3 == 0 ? 0x10 : 0x30) | group)});
        if (i % 8 == 0)
            traffic.push_back({quint8(i & 0xFF), quint8(0x70 | group)});
    }
    size_t n = 0;
    for (auto _ : state) {
        const auto& t = traffic[n++ % traffic.size()];
        handler.HandleBusTelegram(t.first, t.second);
        // Every 10,000 monitor lines, events are drained and the monitor is cleared with the clock
        // paused, so neither counts toward the per-telegram time.
        if (monitor.count() >= 10000) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            monitor.Clear();
            state.ResumeTiming();
        }
    }
    // kIsRate divides the iteration count by the elapsed seconds, giving telegrams handled per
    // second.
    state.counters["telegrams/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HandleBusTelegram)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir logs;
    Log::Initialize(logs.path(), "bench.csl", false);
    // Declared after app and logs, so the installation and its server are destroyed before them.
    Installation installation;
    if (!installation.start())
        return 1;
    g_installation = &installation;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    installation.server->stop();
    Log::Shutdown();
    return 0;
}
