// The button page: rebuilding a screen of 60 buttons (controller work and model reset, with the
// member states read from "MemberState.xml"), and press-to-wire through the page's press
// handler to a gateway on loopback.

#include "blockinggateway.h"
#include "qtbenchmain.h"
#include "touchfixture.h"

#include "ui/panels/TframeButtons.h"

using namespace TouchFixture;

namespace {

constexpr int kButtons = 60;

// One screen of 60 buttons, each with a press and a release line, and a state row per member.
void ServeScreen(Touch& t) {
    QList<QVariantMap> members, buttons, actions, unused;
    QList<std::pair<QString, QString>> states;
    for (int i = 0; i < kButtons; ++i) {
        const QByteArray id = "M" + QByteArray::number(i);
        members << QVariantMap{{"MEMBERKEY", i + 1},
                               {"MEMBERID", id},
                               {"NAME", "Kring " + id},
                               {"GROUP", i / 32},
                               {"ADDRESS", i % 32}};
        const QByteArray name = "B" + QByteArray::number(i);
        buttons << button(i + 1, name.constData(), "S", id.constData(), i);
        actions << action(2 * i + 1, name.constData(), 1, id.constData(), kSet, 1)
                << action(2 * i + 2, name.constData(), 2, id.constData(), kReset, 0);
        states << std::make_pair(QString::fromLatin1(id), QString(i % 2 ? "Set" : "Reset"));
    }
    t.m.open("cdsMembers", rows("cdsMembers", members));
    t.serve("cdsMTNav", {screen(1, "S", 0)});
    t.serve("cdsMTBut", buttons);
    t.serve("cdsMTAct", actions);
    t.writeStates(states);
}

void BM_RebuildScreenOf60(benchmark::State& state) {
    Touch t;
    ServeScreen(t);
    TframeButtons frame;
    frame.Send = nullptr;
    frame.ActivateTheForm(); // the first build names the buttons and writes them once
    if (frame.buttons()->count() != kButtons) {
        state.SkipWithError("the screen was not built");
        return;
    }
    const int applies = t.m.provider.applyCount();
    for (auto _ : state)
        frame.SetButtons();
    if (t.m.provider.applyCount() != applies)
        state.SkipWithError("a rebuild wrote to the server");
}
BENCHMARK(BM_RebuildScreenOf60)->Unit(benchmark::kMillisecond);

void BM_PressToWireThroughThePage(benchmark::State& state) {
    Touch t;
    ServeScreen(t);
    BlockingGateway gateway;
    TdmBusConnection bus; // the page sends through the one bus connection
    if (!ConnectToGateway(bus, gateway)) {
        state.SkipWithError("no connection to the loopback gateway");
        return;
    }
    TframeButtons frame;
    frame.ActivateTheForm();
    MeasurePressToWire(state, gateway, [&] { frame.btnButButtonMouseDown(QStringLiteral("B37")); });
}
BENCHMARK(BM_PressToWireThroughThePage)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

} // namespace

MORVIK_QT_BENCHMARK_MAIN()
