// Decoding listmode events of the second Mesydaq source into time channels, against a bare
// loop over the same bytes that only unpacks each event and increments one histogram.
//
// A listmode file holds tens of millions of events; the importer should stay within twice
// the bare loop. Both runs take the same 10^7 synthetic events in memory: 99 in 100 neutrons
// spread over the tubes and positions, one in 100 a counter event, in buffers of 243 events of
// the two readout modules, with rising times. The importer sorts by time (the default), maps
// tube and position to a cell, tests the time window, finds one of 100 channels, counts, and
// keeps the time-difference statistics of modules and tubes.

#include "BenchMain.h"
#include "ListmodeFixtures.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/DataFile.h"
#include "datafiles/Listmode.h"
#include "datafiles/ListmodeMesydaq2.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace ListmodeFixtures;

namespace {

constexpr std::int64_t EventCount = 10'000'000;
constexpr std::int64_t BufferSpacing = 243 * 40; // ticks between the buffers of a module

struct TBenchData {
    QByteArray Md2;                  // pre-header and mesytec data
    std::vector<QByteArray> Buffers; // the same buffers, for the bare loop
    TChannelDefs Defs;
};

const TBenchData& Data() {
    static const TBenchData data = [] {
        FillLocationTable();
        FillDetectorTable();
        TBenchData built;
        built.Buffers = SyntheticMesytecBuffers(EventCount, 12345, BufferSpacing);
        built.Md2 = Md2(MesytecData(built.Buffers));
        // 100 channels over the whole measurement.
        const std::int64_t total =
            static_cast<std::int64_t>(built.Buffers.size() / 2 + 1) * BufferSpacing;
        TChannelDefs defs;
        std::int64_t end = 0;
        for (int c = 0; c < 100; ++c) {
            TOneChannelDef def;
            def.ChannelNumber = c;
            def.ChannelWidthInt64 = total / 100;
            end += def.ChannelWidthInt64;
            def.ChannelEndInt64 = end;
            defs.push_back(def);
        }
        built.Defs = defs;
        return built;
    }();
    return data;
}

void ImportEvents(benchmark::State& state, bool sort) {
    const TBenchData& data = Data();
    TListmodeOptions options;
    options.WTLMesydaq2Sort = sort;
    TDataFile file;
    for (auto _ : state) {
        TListmodeInput input;
        input.OpenBytes(data.Md2);
        const TResultCode result = file.ImportFromWTLMesydaq2LM(input, data.Defs, 0, 0, 0.0, 0,
                                                                LargestInt64, 0, 0, options);
        if (result != ResultOK || file.EventsTotal != EventCount) {
            std::fprintf(stderr, "import failed: %d, %d events\n", int(result), file.EventsTotal);
            std::abort();
        }
        benchmark::DoNotOptimize(file.SumChannels);
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(EventCount),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportSorted(benchmark::State& state) {
    ImportEvents(state, true);
}
BENCHMARK(BM_ImportSorted)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImportUnsorted(benchmark::State& state) {
    ImportEvents(state, false);
}
BENCHMARK(BM_ImportUnsorted)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare loop: each event's words unpacked, one histogram of tube and position incremented.
void BM_BareUnpack(benchmark::State& state) {
    const TBenchData& data = Data();
    std::vector<std::int32_t> histogram(static_cast<std::size_t>(WTLMesydaq2Tubes) * 2 *
                                        WTLMesydaq2PositionChannels);
    for (auto _ : state) {
        std::fill(histogram.begin(), histogram.end(), 0);
        for (const QByteArray& buffer : data.Buffers) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.constData());
            const int module = bytes[10];
            const auto count = static_cast<std::size_t>((buffer.size() - 50) / 6);
            for (std::size_t i = 0; i < count; ++i) {
                TWTLMesydaq2LMEvent event;
                std::copy_n(bytes + 42 + 6 * i, 6, event.begin());
                if (IsNeutronEvent(event))
                    ++histogram[static_cast<std::size_t>(EventTube(module, event)) *
                                    WTLMesydaq2PositionChannels +
                                static_cast<std::size_t>(EventPosition(event))];
            }
        }
        benchmark::DoNotOptimize(histogram.data());
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(EventCount),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareUnpack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The most an import can be asked to do with periodic triggers: the largest number of them
// (MaximumPeriodicTriggers), each period sampled for its channels. A bound, not a comparison.
void BM_MostPeriodicTriggers(benchmark::State& state) {
    Data();                           // the tables
    const std::int64_t period = 1000; // ticks of 100 ns
    const QByteArray file =
        D22File({D22Neutron(1, 1, 10), D22Neutron(2, 2, (MaximumPeriodicTriggers - 1) * period)});
    TListmodeOptions options;
    options.Trigger = ListmodeTriggerPeriod;
    const TChannelDefs defs = ChannelDefsOfWidths({300, 300, 300});
    TDataFile target;
    for (auto _ : state) {
        TListmodeInput input;
        input.OpenBytes(file);
        const TResultCode result = target.ImportFromILLD22LM(
            input, defs, 0, 0, period * TimeUnitILLD22, 0, LargestInt64, 0, 0, options);
        if (result != ResultOK || target.TriggerEventTimes.size() != MaximumPeriodicTriggers) {
            std::fprintf(stderr, "import failed: %d\n", int(result));
            std::abort();
        }
    }
}
BENCHMARK(BM_MostPeriodicTriggers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
