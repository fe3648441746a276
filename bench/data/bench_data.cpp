// The dataset engine on an installation of 10,000 members: opening from a packet, the member
// look-ups that every received telegram makes, a filter over all members, and moving the master
// of a 1,000-button / 10,000-action chain with the calculated fields of both tables.

#include "data/catalogue/TdmCStuff.h"
#include "data/engine/datapacket.h"
#include "data/engine/memoryprovider.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/module/TSelectedMemberData.h"
#include "data/schema/schema.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// GROUP and ADDRESS give 16 × 256 = 4,096 distinct pairs, so from row 4,096 on each pair repeats
// one that an earlier row already has.
constexpr int Members = 10000;
constexpr int Buttons = 1000;
// actionPacket makes 1,000 × 10 = 10,000 action rows; the chain check expects exactly this many
// per button once the detail follows its master.
constexpr int ActionsPerButton = 10;

// Keeps only fields of kind Data, in schema order, and every row built below follows this order.
// FindTable's result is dereferenced directly, so the name must exist in the schema.
std::vector<FieldDef> dataFields(const QString& dataset) {
    std::vector<FieldDef> out;
    for (const FieldDef& f : FindTable(dataset)->fields)
        if (f.kind == FieldKind::Data)
            out.push_back(f);
    return out;
}

// Zero-pads to five digits: 42 gives "M00042", so all ids from 0 to 9,999 have the same length.
QString memberId(int i) {
    return QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Every data field filled: numbers from the row number, texts from the field name.
DataPacket memberPacket() {
    // Cycled by row number, so each text is on 1,250 of the 10,000 rows; the first two match the
    // prefixes in the first filter of BM_FilterAllMembers.
    static const char* versions[] = {"KQL_1", "KQH_2", "DMX_1",   "RTC_83",
                                     "QXA_4", "PQE_2", "LUX1C_1", "MVQ_1"};
    DataPacket p;
    p.fields = dataFields("cdsMembers");
    for (int i = 0; i < Members; ++i) {
        std::vector<Value> row;
        for (const FieldDef& f : p.fields) {
            const QString n = f.name;
            // Fields are matched by name, so this works whatever the schema order is. Row 3 gets
            // MEMBERTYPE 4 and SCREENID "M00021". Any other field gets i % 100, 16 bytes of
            // char(i), or its name and row number cut to the field size, or to 20 characters when
            // the size is 0.
            if (n == u"MEMBERKEY")
                row.emplace_back(qint64(i + 1));
            else if (n == u"MEMBERID")
                row.emplace_back(memberId(i));
            else if (n == u"GROUP")
                row.emplace_back(qint64(i % 16));
            else if (n == u"ADDRESS")
                row.emplace_back(qint64((i / 16) % 256));
            else if (n == u"VERSION")
                row.emplace_back(QString::fromLatin1(versions[i % 8]));
            else if (n == u"MEMBERTYPE")
                row.emplace_back(qint64(1 + i % 33));
            else if (n == u"SCREENID")
                row.emplace_back(memberId((i * 7) % Members));
            else if (f.type == FieldType::Integer)
                row.emplace_back(qint64(i % 100));
            else if (f.type == FieldType::Blob)
                row.emplace_back(QByteArray(16, char(i)));
            else
                row.emplace_back(QStringLiteral("%1 %2").arg(n).arg(i).left(f.size > 0 ? f.size : 20));
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

DataPacket buttonPacket() {
    DataPacket p;
    p.fields = dataFields("cdsMTBut");
    for (int b = 0; b < Buttons; ++b) {
        // Sized to the field list with default Values; columns not named below stay empty. Button
        // 7 is named "B0007", the text the action rows use in BUTTON.
        std::vector<Value> row(p.fields.size());
        for (size_t c = 0; c < p.fields.size(); ++c) {
            const QString n = p.fields[c].name;
            if (n == u"MTBUTID" || n == u"INDEXER")
                row[c] = qint64(b + 1);
            else if (n == u"MTEXPORTID")
                row[c] = qint64(1);
            else if (n == u"NAME")
                row[c] = QStringLiteral("B%1").arg(b, 4, 10, QLatin1Char('0'));
            else if (n == u"SCREEN")
                row[c] = QStringLiteral("S1");
            else if (n == u"ACTIONID")
                row[c] = memberId((b * 13) % Members);
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

DataPacket actionPacket() {
    DataPacket p;
    p.fields = dataFields("cdsMTAct");
    // A fixed seed gives the same ACTIONID spread on every run.
    std::mt19937 rng(7);
    for (int a = 0; a < Buttons * ActionsPerButton; ++a) {
        // Row a belongs to button a % 1000: button 5 owns rows 5, 1005, …, 9005, with REGISTER 10,
        // 9, …, 1.
        std::vector<Value> row(p.fields.size());
        const int b = a % Buttons; // a button's lines are spread over the packet
        for (size_t c = 0; c < p.fields.size(); ++c) {
            const QString n = p.fields[c].name;
            if (n == u"MTACTID")
                row[c] = qint64(a + 1);
            else if (n == u"BUTTON")
                row[c] = QStringLiteral("B%1").arg(b, 4, 10, QLatin1Char('0'));
            else if (n == u"REGISTER")
                row[c] = qint64(ActionsPerButton - a / Buttons); // fetched in reverse order
            else if (n == u"ACTIONID")
                row[c] = memberId(int(rng() % Members));
            else if (n == u"FUNCTION")
                row[c] = qint64(48);
            else if (n == u"FLANK" || n == u"ON_OFF")
                row[c] = qint64(1);
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

// The data module with the member table open and its copies made.
struct Installation {
    // The packet is in the provider before the module is bound and the table opened, and the
    // cursor copies are made after the open; the look-up benchmarks search those copies.
    Installation() {
        provider.setTable("dspMembers", memberPacket(), "MEMBERKEY");
        dm.BindProvider(&provider);
        dm.cdsMembers().open();
        dm.MakeCursorCopies("cdsMembers");
    }
    // Declared first, so it is constructed before the provider and module and destroyed after
    // them.
    TdmCStuff stuff;
    MemoryProvider provider;
    TDataModuleQMZ dm;
};

// A function-local static builds the installation once, on first use; every benchmark below shares
// it, and BM_MoveMasterOfButtonChain adds tables to this same provider and module.
Installation& installation() {
    static Installation inst;
    return inst;
}

void BM_OpenMembersFromJsonPacket(benchmark::State& state) {
    // Building and serialising happen outside the timed loop. Each iteration times JSON parsing
    // plus opening, and close() makes every round start from a closed dataset.
    const QByteArray json = DataPackets::writeJson(memberPacket());
    ClientDataSet ds;
    ds.define(*FindTable("cdsMembers"));
    for (auto _ : state) {
        ds.close();
        ds.openFromPacket(DataPackets::readJson(json));
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["packetMB"] = double(json.size()) / 1e6;
}

void BM_GetMemberIDFromGroupAddress(benchmark::State& state) {
    Installation& inst = installation();
    int i = 0;
    for (auto _ : state) {
        // 7919 is odd and so shares no factor with 4,096, so the sequence visits all 4,096 values
        // before it repeats; 4095 gives group 15, address 255.
        const int member = (i++ * 7919) % 4096; // every existing group/address pair
        benchmark::DoNotOptimize(
            TSelectedMemberData::GetMemberIDFromGroupAddress(inst.dm, member % 16, member / 16));
    }
}

void BM_LocateMemberIdInCursorCopy(benchmark::State& state) {
    ClientDataSet& copy = installation().dm.cdsGetMemberData();
    int i = 0;
    for (auto _ : state) {
        // 7919 also shares no factor with 10,000, so every member id is visited in turn: i = 2
        // looks up "M05838".
        const bool found = copy.locate(QStringLiteral("MEMBERID"), memberId((i++ * 7919) % Members));
        benchmark::DoNotOptimize(found);
    }
}

void BM_FilterAllMembers(benchmark::State& state) {
    ClientDataSet& members = installation().dm.cdsMembers();
    // The two texts alternate, so each iteration times setting a new filter, applying it, counting
    // and switching it off.
    const QString filters[] = {QStringLiteral("version = 'KQL*' or version = 'KQH*'"),
                               QStringLiteral("(MemberType = '7') or (MemberType = '31')")};
    int i = 0;
    for (auto _ : state) {
        members.setFilter(filters[i++ % 2]);
        members.setFiltered(true);
        benchmark::DoNotOptimize(members.recordCount());
        members.setFiltered(false);
    }
}

void BM_MoveMasterOfButtonChain(benchmark::State& state) {
    Installation& inst = installation();
    TDataModuleQMZ& dm = inst.dm;
    // Values follow the Data field order of cdsMTExport, and id 1 is the MTEXPORTID every button
    // row carries.
    DataPacket exports{dataFields("cdsMTExport"), {}};
    exports.rows.push_back({qint64(1), QString("Morvik"), Value{}, Value{}, Value{}});
    inst.provider.setTable("dspMTExport", exports, "MTEXPORTID");
    DataPacket nav{dataFields("cdsMTNav"), {}};
    // Only the first four columns are set, by position; "S1" is the screen every button names.
    std::vector<Value> screen(nav.fields.size());
    screen[0] = qint64(1);
    screen[1] = qint64(1);
    screen[2] = QString("N1");
    screen[3] = QString("S1");
    nav.rows.push_back(screen);
    inst.provider.setTable("dspMTNav", nav, "MTNAVID");
    inst.provider.setTable("dspMTBut", buttonPacket(), "MTBUTID");
    inst.provider.setTable("dspMTAct", actionPacket(), "MTACTID");
    // Opened only after the provider holds all four packets.
    for (ClientDataSet* ds : {&dm.cdsMTExport(), &dm.cdsMTNav(), &dm.cdsMTBut(), &dm.cdsMTAct()})
        ds->open();
    // cdsMTAct must show only the current button's ten lines, not all 10,000. Calling
    // SkipWithError before the loop makes Google Benchmark skip the timed loop and report the
    // error.
    if (dm.cdsMTBut().recordCount() != Buttons || dm.cdsMTAct().recordCount() != ActionsPerButton)
        state.SkipWithError("chain not linked");
    for (auto _ : state) {
        dm.cdsMTBut().next(); // the actions follow, both tables calculate their first row
        // After the last button, eof is set and first() wraps round, so the 1,000 buttons are
        // visited in a cycle.
        if (dm.cdsMTBut().eof())
            dm.cdsMTBut().first();
        benchmark::DoNotOptimize(dm.cdsMTAct().fieldByName(QStringLiteral("AName")).asString());
    }
}

} // namespace

// Repetitions with ReportAggregatesOnly print only the aggregate statistics of the runs, not each
// run.
BENCHMARK(BM_OpenMembersFromJsonPacket)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GetMemberIDFromGroupAddress)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LocateMemberIdInCursorCopy)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterAllMembers)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveMasterOfButtonChain)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
