// zvk-homeserver throughput on 127.0.0.1: telegrams fanned out to four clients, and the fetch of a
// generated 10,000-member table. The server runs as its own process, as in use.

#include "serverprocess.h"

#include "data/schema/schema.h"
#include "store/providerfetch.h"
#include "store/sqlstore.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in main after the server has started. main returns before any benchmark runs if the server
// fails to start, so the benchmarks never see it null.
ServerProcess* g_server = nullptr;

// Returns a connected loopback socket, or -1 when connect fails. TCP_NODELAY keeps small writes
// from being held back by Nagle's algorithm.
int Connect(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// One sender and four receivers; each iteration sends `telegrams` and waits until every receiver has
// all of them.
void BM_FanOutToFourClients(benchmark::State& state) {
    const int telegrams = int(state.range(0));
    const int sender = Connect(g_server->busPort());
    std::vector<int> receivers;
    for (int i = 0; i < 4; ++i)
        receivers.push_back(Connect(g_server->busPort()));
    if (sender < 0 || std::count(receivers.begin(), receivers.end(), -1) > 0) {
        state.SkipWithError("cannot connect to the bus gateway");
        return;
    }
    // Misc telegrams to an address without a member: forwarded, never answered.
    std::vector<char> batch;
    // Each telegram is two bytes, so 100,000 telegrams make a 200,000-byte batch, and each
    // receiver must read all of it.
    for (int i = 0; i < telegrams; ++i) {
        batch.push_back(char(200));
        batch.push_back(char(0x4F));
    }
    std::vector<char> sink(1 << 16);
    for (auto _ : state) {
        size_t sent = 0;
        // Bytes received per receiver; the iteration ends only when each receiver has at least the
        // whole batch.
        std::vector<size_t> got(receivers.size(), 0);
        const size_t want = batch.size();
        auto done = [&] {
            return std::all_of(got.begin(), got.end(), [want](size_t g) { return g >= want; });
        };
        while (!done()) {
            std::vector<pollfd> fds;
            for (int fd : receivers)
                fds.push_back({fd, POLLIN, 0});
            // The sender is appended last and only while bytes remain, so fds.back() is the sender
            // whenever this condition held.
            if (sent < want)
                fds.push_back({sender, POLLOUT, 0});
            ::poll(fds.data(), fds.size(), 1000);
            // sent has not changed since the list was built, so fds.back() is still the sender.
            // Non-blocking writes of at most 64 KiB keep a full send buffer from stalling the
            // receivers, and a partial write just advances sent.
            if (sent < want && (fds.back().revents & POLLOUT)) {
                const ssize_t n =
                    ::send(sender, batch.data() + sent, std::min<size_t>(want - sent, 1 << 16), MSG_DONTWAIT);
                if (n > 0)
                    sent += size_t(n);
            }
            for (size_t i = 0; i < receivers.size(); ++i)
                if (fds[i].revents & POLLIN) {
                    // The first four poll entries are the receivers in order, so fds[i] matches
                    // receivers[i]; the data is discarded and only counted.
                    const ssize_t n = ::recv(receivers[i], sink.data(), sink.size(), MSG_DONTWAIT);
                    if (n > 0)
                        got[i] += size_t(n);
                }
        }
    }
    // Items are telegrams, so the reported rate is telegrams sent per second, each delivered to
    // four clients.
    state.SetItemsProcessed(state.iterations() * telegrams);
    ::close(sender);
    for (int fd : receivers)
        ::close(fd);
}
BENCHMARK(BM_FanOutToFourClients)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// GET of dspMembers with 10,000 rows, over HTTP with authentication, as the panel fetches it.
void BM_FetchMembers(benchmark::State& state) {
    httplib::Client http("127.0.0.1", g_server->dataPort());
    http.set_basic_auth("ZVK", ServerProcess::password().toStdString());
    // The body size of the last successful response is reported as a counter.
    http.set_read_timeout(30);
    size_t bytes = 0;
    for (auto _ : state) {
        const auto res = http.Get("/datasnap/provider/dspMembers");
        if (!res || res->status != 200) {
            state.SkipWithError("fetch failed");
            return;
        }
        bytes = res->body.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FetchMembers)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The same fetch without HTTP: the database read and the JSON text, in this process.
void BM_FetchMembersServerSide(benchmark::State& state) {
    // Reads the server's database file directly in this process, so the time covers the read and
    // JSON building without HTTP.
    SqlStore store(g_server->dbFile());
    const TableDef* members = FindTable("cdsMembers");
    int rows = 0;
    for (auto _ : state)
        rows = ProviderFetch::Fetch(store, *members).rows;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FetchMembersServerSide)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The server generates the 10,000-member table that both fetch benchmarks read.
    ServerProcess server(QString(), {"--generate", "10000"});
    if (!server.start()) {
        std::fprintf(stderr, "zvk-homeserver did not start:\n%s\n", qPrintable(server.output()));
        return 1;
    }
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.stop();
    return 0;
}
