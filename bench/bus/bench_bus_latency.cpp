// Press-to-wire latency: from SendData on the UI thread to both bytes read by a gateway on
// loopback. The gateway is a plain blocking socket on its own thread so that it times the
// arrival itself, without an event loop in between.

#include "blockinggateway.h"
#include "qtbenchmain.h"

namespace {

void BM_PressToWire(benchmark::State& state) {
    BlockingGateway gateway;
    TdmBusConnection bus;
    if (!ConnectToGateway(bus, gateway)) {
        state.SkipWithError("no connection to the loopback gateway");
        return;
    }
    MeasurePressToWire(state, gateway, [&] { bus.SendData(0x15, 0x33, false); });
}
BENCHMARK(BM_PressToWire)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace

MORVIK_QT_BENCHMARK_MAIN()
