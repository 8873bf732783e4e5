// Decoding listmode events into time channels, against bare loops over the same bytes that
// only decode each event into its cell and time and add them up.
//
// A listmode file holds tens of millions of events; each importer should stay within twice
// the bare loop of its layout, with sorting on and off. Every pair takes the same 10^7
// synthetic events in memory, with rising times:
// - second Mesydaq source: 99 in 100 neutrons spread over the tubes and positions, one in 100
//   a counter event, in buffers of 243 events of the two readout modules. The importer sorts
//   by time (or not), maps tube and position to a cell, tests the time window, finds one of
//   100 channels, counts, and keeps the time-difference statistics of modules and tubes;
// - first Mesydaq source: buffers of 1000 events, 99 in 100 neutrons spread over the cells,
//   the rest invalid addresses; the importer follows the 17-bit timer, finds one of 100
//   channels, counts, shares the buffer monitors and repairs rows 11 to 17;
// - ILL D22: 99 in 100 neutrons spread over the cells, the rest counter events; the importer
//   tests the window, finds one of 100 channels, counts and keeps the statistics.
//
// The bare loops keep no statistics. A second pair of bare loops for the second Mesydaq source
// and ILL D22 also keeps them, as plainly as they can be kept: it shows how much of a reader's
// time the statistics take on their own.

#include "BenchMain.h"
#include "ListmodeFixtures.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"
#include "formats/ListmodeILLD22.h"
#include "formats/ListmodeMesydaq1.h"
#include "formats/ListmodeMesydaq2.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace ListmodeFixtures;

namespace {

constexpr std::int64_t EventCount = 10'000'000;
constexpr std::int32_t AllTriggers = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t BufferSpacing = 243 * 40; // ticks between the buffers of a module

struct TBenchData {
    QByteArray Md2;                  // pre-header and mesytec data
    std::vector<QByteArray> Buffers; // the same buffers, for the bare loop
    TChannelDefs Defs;
};

// 100 channels of equal width up to the end of the measurement.
TChannelDefs HundredChannels(std::int64_t total) {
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
    return defs;
}

// The detector and location tables, filled once before any import.
void FillTables() {
    static const bool filled = [] {
        FillLocationTable();
        FillDetectorTable();
        return true;
    }();
    (void)filled;
}

const TBenchData& Data() {
    static const TBenchData data = [] {
        FillTables();
        TBenchData built;
        built.Buffers = SyntheticMesytecBuffers(EventCount, 12345, BufferSpacing);
        built.Md2 = Md2(MesytecData(built.Buffers));
        built.Defs = HundredChannels(static_cast<std::int64_t>(built.Buffers.size() / 2 + 1) *
                                     BufferSpacing);
        return built;
    }();
    return data;
}

struct TFileData {
    QByteArray Bytes;
    TChannelDefs Defs;
};

// First Mesydaq source: buffers of 1000 events, 1 to 20 µs apart.
const TFileData& Mesydaq1Data() {
    static const TFileData data = [] {
        FillTables();
        TFileData built;
        TRandom next{23456};
        std::int64_t time = 0;
        std::int32_t monitor = 0;
        for (std::int64_t made = 0; made < EventCount;) {
            const auto count = static_cast<int>(std::min<std::int64_t>(1000, EventCount - made));
            std::vector<QByteArray> events;
            for (int i = 0; i < count; ++i) {
                time += 1 + next() % 20;
                if (time % WTLMesydaq1TimerWrap == 0)
                    ++time; // a time stamp of 0 is no event of a channel
                const int stamp = static_cast<int>(time % WTLMesydaq1TimerWrap);
                const bool neutron = next() % 100 != 0;
                const int x = static_cast<int>(next() % 128);
                const int y = static_cast<int>(next() % 128);
                events.push_back(Mesydaq1Event(neutron, x, y, stamp));
            }
            monitor += 1000;
            built.Bytes += Mesydaq1Buffer(events, monitor, monitor / 2);
            made += count;
        }
        built.Defs = HundredChannels(time + 100); // the last event in the last channel
        return built;
    }();
    return data;
}

// ILL D22: events 1 to 20 ticks apart.
const TFileData& D22Data() {
    static const TFileData data = [] {
        FillTables();
        TFileData built;
        TRandom next{34567};
        std::int64_t time = 0;
        std::vector<QByteArray> events;
        events.reserve(static_cast<std::size_t>(EventCount));
        for (std::int64_t i = 0; i < EventCount; ++i) {
            time += 1 + next() % 20;
            if (next() % 100 == 0)
                events.push_back(D22Counter(static_cast<int>(next() % 4), time));
            else
                events.push_back(D22Neutron(static_cast<int>(next() % 128),
                                            static_cast<int>(next() % 128), time));
        }
        built.Bytes = D22File(events);
        built.Defs = HundredChannels(time + 100); // the last event in the last channel
        return built;
    }();
    return data;
}

// Stops the benchmark run when an import failed: a timing of a failed import says nothing.
void RequireImport(TResultCode result, const TDataFile& file, std::int32_t events) {
    if (result != ResultOK || events != EventCount) {
        std::fprintf(stderr, "import failed: %d, %d events\n", int(result), events);
        std::abort();
    }
    benchmark::DoNotOptimize(file.SumChannels);
}

void SetRate(benchmark::State& state) {
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(EventCount),
                                                    benchmark::Counter::kIsIterationInvariantRate);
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
        RequireImport(result, file, file.EventsTotal);
    }
    SetRate(state);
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

void BM_ImportMesydaq1(benchmark::State& state) {
    const TFileData& data = Mesydaq1Data();
    const TListmodeOptions options;
    TDataFile file;
    for (auto _ : state) {
        TListmodeInput input;
        input.OpenBytes(data.Bytes);
        const TResultCode result =
            file.ImportFromWTLMesydaq1LM(input, data.Defs, 1, AllTriggers, options);
        RequireImport(result, file, file.EventsValid + file.EventsInvalidAddress);
    }
    SetRate(state);
}
BENCHMARK(BM_ImportMesydaq1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare loop of the first source: each buffer's events decoded into cell and running time
// (the 17-bit timer unwrapped), the cell's count and the times added up.
void BM_BareUnpackMesydaq1(benchmark::State& state) {
    const TFileData& data = Mesydaq1Data();
    std::vector<std::int32_t> histogram(128 * 128);
    for (auto _ : state) {
        std::fill(histogram.begin(), histogram.end(), 0);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.Bytes.constData());
        const auto* const end = bytes + data.Bytes.size();
        std::int64_t time = 0;
        std::int64_t timeSum = 0;
        std::int32_t previous = 0;
        while (bytes < end) {
            const std::int64_t count = (ReadBigEndian32(bytes + 2) - bytes[9]) / 4;
            bytes += 48;
            for (std::int64_t i = 0; i < count; ++i, bytes += 4) {
                TWTLMesydaq1Event event;
                std::copy_n(bytes, 4, event.begin());
                const std::int32_t stamp = WTLMesydaq1EventTime(event);
                time += stamp - previous + (stamp < previous ? WTLMesydaq1TimerWrap : 0);
                previous = stamp;
                timeSum += time;
                if (IsWTLMesydaq1Neutron(event))
                    ++histogram[static_cast<std::size_t>(WTLMesydaq1EventY(event)) * 128 +
                                static_cast<std::size_t>(WTLMesydaq1EventX(event))];
            }
        }
        benchmark::DoNotOptimize(histogram.data());
        benchmark::DoNotOptimize(timeSum);
    }
    SetRate(state);
}
BENCHMARK(BM_BareUnpackMesydaq1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImportD22(benchmark::State& state) {
    const TFileData& data = D22Data();
    const TListmodeOptions options;
    TDataFile file;
    for (auto _ : state) {
        TListmodeInput input;
        input.OpenBytes(data.Bytes);
        const TResultCode result =
            file.ImportFromILLD22LM(input, data.Defs, 0, 0, 0.0, 0, LargestInt64, 0, 0, options);
        RequireImport(result, file, file.EventsTotal);
    }
    SetRate(state);
}
BENCHMARK(BM_ImportD22)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare loop of ILL D22: each event decoded into cell and time, the neutron's cell count
// and the times added up.
void BM_BareUnpackD22(benchmark::State& state) {
    const TFileData& data = D22Data();
    std::vector<std::int32_t> histogram(128 * 128);
    for (auto _ : state) {
        std::fill(histogram.begin(), histogram.end(), 0);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.Bytes.constData());
        const auto count = static_cast<std::size_t>(EventCount);
        std::int64_t timeSum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* event = bytes + ILLD22LMHeaderBytes + i * ILLD22LMEventBytes;
            timeSum += ILLD22LMEventTime(event);
            if (!IsILLD22LMTrigger(event))
                ++histogram[static_cast<std::size_t>(ILLD22LMEventY(event)) * 128 +
                            static_cast<std::size_t>(ILLD22LMEventX(event))];
        }
        benchmark::DoNotOptimize(histogram.data());
        benchmark::DoNotOptimize(timeSum);
    }
    SetRate(state);
}
BENCHMARK(BM_BareUnpackD22)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The time differences of a statistics set, kept as plainly as they can be: for each element
// the previous time, the sums of the differences and of their squares, the smallest and the
// largest difference and their number, without the rare ways of a reader (an element's first
// event, steps back, sums beyond the exact range of doubles, histograms).
struct TBareStatistics {
    explicit TBareStatistics(std::size_t ACount)
        : Previous(ACount), SumX(ACount), SumXX(ACount), Minimum(ACount), Maximum(ACount),
          Count(ACount) {}

    void Clear() {
        std::fill(Previous.begin(), Previous.end(), 0);
        std::fill(SumX.begin(), SumX.end(), 0);
        std::fill(SumXX.begin(), SumXX.end(), 0);
        std::fill(Minimum.begin(), Minimum.end(), std::numeric_limits<std::uint64_t>::max());
        std::fill(Maximum.begin(), Maximum.end(), 0);
        std::fill(Count.begin(), Count.end(), 0);
    }
    void Add(std::size_t AIndex, std::int64_t ATime) {
        const auto value = static_cast<std::uint64_t>(ATime - Previous[AIndex]);
        Previous[AIndex] = ATime;
        SumX[AIndex] += value;
        SumXX[AIndex] += value * value;
        Minimum[AIndex] = std::min(Minimum[AIndex], value);
        Maximum[AIndex] = std::max(Maximum[AIndex], value);
        ++Count[AIndex];
    }
    void Keep() {
        for (auto* values : {&SumX, &SumXX, &Minimum, &Maximum})
            benchmark::DoNotOptimize(values->data());
        benchmark::DoNotOptimize(Count.data());
    }

    std::vector<std::int64_t> Previous;
    std::vector<std::uint64_t> SumX, SumXX, Minimum, Maximum;
    std::vector<std::uint32_t> Count;
};

// The bare loop of the second source with the statistics of the modules and tubes: each
// event's words unpacked, the neutron's cell found through the map and counted, the time
// differences of its module and tube kept.
void BM_BareStatistics(benchmark::State& state) {
    const TBenchData& data = Data();
    // The map of the synthetic file, as the importer holds it.
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(WTLMesydaq2Tubes) *
                                      WTLMesydaq2PositionChannels);
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = static_cast<std::uint8_t>(
            IdentityColumn(static_cast<int>(i % WTLMesydaq2PositionChannels)));
    constexpr std::size_t sizeX = 120;
    std::vector<std::int32_t> cells(sizeX * WTLMesydaq2Tubes);
    TBareStatistics modules(2);
    TBareStatistics tubes(WTLMesydaq2Tubes);
    for (auto _ : state) {
        std::fill(cells.begin(), cells.end(), 0);
        modules.Clear();
        tubes.Clear();
        for (const QByteArray& buffer : data.Buffers) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.constData());
            const int module = bytes[10];
            const auto word = [bytes](int i) { return bytes[2 * i] << 8 | bytes[2 * i + 1]; };
            const std::int64_t header = static_cast<std::int64_t>(word(8)) << 32 |
                                        static_cast<std::int64_t>(word(7)) << 16 | word(6);
            const auto count = static_cast<std::size_t>((buffer.size() - 50) / 6);
            for (std::size_t i = 0; i < count; ++i) {
                const TWTLMesydaq2LMEventBits event(bytes + 42 + 6 * i);
                if (!IsNeutronEvent(event))
                    continue;
                const std::int64_t time = header + EventTimestamp(event);
                const auto tube = static_cast<std::size_t>(EventTube(module, event));
                const std::uint8_t column = columns[tube * WTLMesydaq2PositionChannels +
                                                    static_cast<std::size_t>(EventPosition(event))];
                if (column != WTLMesydaq2MapOutside)
                    ++cells[tube * sizeX + column];
                modules.Add(static_cast<std::size_t>(module), time);
                tubes.Add(tube, time);
            }
        }
        benchmark::DoNotOptimize(cells.data());
        modules.Keep();
        tubes.Keep();
    }
    SetRate(state);
}
BENCHMARK(BM_BareStatistics)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare loop of ILL D22 with the statistics of the module and the tubes (columns).
void BM_BareStatisticsD22(benchmark::State& state) {
    const TFileData& data = D22Data();
    std::vector<std::int32_t> histogram(128 * 128);
    TBareStatistics modules(1);
    TBareStatistics tubes(128);
    for (auto _ : state) {
        std::fill(histogram.begin(), histogram.end(), 0);
        modules.Clear();
        tubes.Clear();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.Bytes.constData());
        const auto count = static_cast<std::size_t>(EventCount);
        for (std::size_t i = 0; i < count; ++i) {
            const TILLD22LMEventBits event(bytes + ILLD22LMHeaderBytes + i * ILLD22LMEventBytes);
            if (IsILLD22LMTrigger(event))
                continue;
            const std::int64_t time = ILLD22LMEventTime(event);
            const auto x = static_cast<std::size_t>(ILLD22LMEventX(event));
            ++histogram[static_cast<std::size_t>(ILLD22LMEventY(event)) * 128 + x];
            modules.Add(0, time);
            tubes.Add(x, time);
        }
        benchmark::DoNotOptimize(histogram.data());
        modules.Keep();
        tubes.Keep();
    }
    SetRate(state);
}
BENCHMARK(BM_BareStatisticsD22)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The most an import can be asked to do with periodic triggers: the largest number of them
// (MaximumPeriodicTriggers), each period sampled for its channels. A bound, not a comparison.
void BM_MostPeriodicTriggers(benchmark::State& state) {
    FillTables();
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
