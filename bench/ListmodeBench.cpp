// Decoding listmode events into time channels, against bare loops over the same bytes that
// give the importer's images.
//
// A listmode file holds tens of millions of events, and a user may import many short files;
// each importer should stay within twice the bare loop of its layout, with sorting on and off,
// at 10^7 events and at a tenth of that. At 10^3 events nearly all that an import costs is
// what it pays besides its events: reading its headers and clearing its channel images.
// Every case takes synthetic events in memory, with rising times, counted into 100 channels:
// - second Mesydaq source: 99 in 100 neutrons spread over the tubes and positions, one in 100
//   a counter event, in buffers of 243 events of the two readout modules. The importer sorts
//   by time (or not), maps tube and position to a cell, tests the time window, finds the
//   channel, counts, and keeps the time-difference statistics of modules, tubes and counters;
// - first Mesydaq source: buffers of 1000 events, 99 in 100 neutrons spread over the cells,
//   the rest invalid addresses; the importer follows the 17-bit timer, finds the channel,
//   counts, shares the buffer monitors and repairs rows 11 to 17;
// - ILL D22: 99 in 100 neutrons spread over the cells, the rest counter events; the importer
//   tests the window, finds the channel, counts and keeps the statistics.
//
// BM_BareChannels<Source> decodes each event's time, cell and channel and counts the neutron
// into that channel's image (a counter event into the channel's counter), in one block of
// images cleared for each pass. BM_BareChannelsStatistics<Source> also keeps the time
// differences of the modules and tubes, as plainly as they can be kept: the importers of the
// second source and of D22 must keep them for every event, so they are measured against it,
// the first source (which has none) against BM_BareChannelsMesydaq1. Before its timing, each
// bare loop shows that it gives the importer's images and counters, or stops the run.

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
#include <map>

using namespace ListmodeFixtures;

namespace {

constexpr std::int64_t EventCount = 10'000'000;
constexpr std::int32_t AllTriggers = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t BufferSpacing = 243 * 40; // ticks between the buffers of a module

// The event counts of every case.
void EventCounts(benchmark::internal::Benchmark* ABenchmark) {
    ABenchmark->Arg(EventCount)->Arg(EventCount / 10)->Arg(1000);
    ABenchmark->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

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

struct TFileData {
    QByteArray Bytes;                // the file
    std::vector<QByteArray> Buffers; // second source: its buffers, for the bare loops
    TChannelDefs Defs;
};

// The data of each event count, made once.
template <typename TMake>
const TFileData& DataOf(std::map<std::int64_t, TFileData>& ACache, std::int64_t AEvents,
                        TMake AMake) {
    auto found = ACache.find(AEvents);
    if (found == ACache.end()) {
        FillTables();
        found = ACache.emplace(AEvents, AMake(AEvents)).first;
    }
    return found->second;
}

// Second Mesydaq source: the pre-header and mesytec data.
const TFileData& Mesydaq2Data(std::int64_t AEvents) {
    static std::map<std::int64_t, TFileData> cache;
    return DataOf(cache, AEvents, [](std::int64_t events) {
        TFileData built;
        built.Buffers = SyntheticMesytecBuffers(events, 12345, BufferSpacing);
        built.Bytes = Md2(MesytecData(built.Buffers));
        built.Defs = HundredChannels(static_cast<std::int64_t>(built.Buffers.size() / 2 + 1) *
                                     BufferSpacing);
        return built;
    });
}

// First Mesydaq source: buffers of 1000 events, 1 to 20 µs apart.
const TFileData& Mesydaq1Data(std::int64_t AEvents) {
    static std::map<std::int64_t, TFileData> cache;
    return DataOf(cache, AEvents, [](std::int64_t events) {
        TFileData built;
        TRandom next{23456};
        std::int64_t time = 0;
        std::int32_t monitor = 0;
        for (std::int64_t made = 0; made < events;) {
            const auto count = static_cast<int>(std::min<std::int64_t>(1000, events - made));
            std::vector<QByteArray> buffer;
            for (int i = 0; i < count; ++i) {
                time += 1 + next() % 20;
                if (time % WTLMesydaq1TimerWrap == 0)
                    ++time; // a time stamp of 0 is no event of a channel
                const int stamp = static_cast<int>(time % WTLMesydaq1TimerWrap);
                const bool neutron = next() % 100 != 0;
                const int x = static_cast<int>(next() % 128);
                const int y = static_cast<int>(next() % 128);
                buffer.push_back(Mesydaq1Event(neutron, x, y, stamp));
            }
            monitor += 1000;
            built.Bytes += Mesydaq1Buffer(buffer, monitor, monitor / 2);
            made += count;
        }
        built.Defs = HundredChannels(time + 100); // the last event in the last channel
        return built;
    });
}

// ILL D22: events 1 to 20 ticks apart.
const TFileData& D22Data(std::int64_t AEvents) {
    static std::map<std::int64_t, TFileData> cache;
    return DataOf(cache, AEvents, [](std::int64_t events) {
        TFileData built;
        TRandom next{34567};
        std::int64_t time = 0;
        std::vector<QByteArray> made;
        made.reserve(static_cast<std::size_t>(events));
        for (std::int64_t i = 0; i < events; ++i) {
            time += 1 + next() % 20;
            if (next() % 100 == 0)
                made.push_back(D22Counter(static_cast<int>(next() % 4), time));
            else
                made.push_back(D22Neutron(static_cast<int>(next() % 128),
                                          static_cast<int>(next() % 128), time));
        }
        built.Bytes = D22File(made);
        built.Defs = HundredChannels(time + 100); // the last event in the last channel
        return built;
    });
}

// The events it counted, by their bookkeeping (the first source keeps its own).
std::int64_t CountedEvents(const TDataFile& AFile) {
    return AFile.ImportSource == ListmodeWTLMesydaq1
               ? AFile.EventsValid + AFile.EventsInvalidAddress
               : AFile.EventsTotal;
}

// Stops the benchmark run when an import failed: a timing of a failed import says nothing.
void RequireImport(TResultCode result, const TDataFile& file, std::int64_t events) {
    const std::int64_t counted = CountedEvents(file);
    if (result != ResultOK || counted != events) {
        std::fprintf(stderr, "import failed: %d, %lld events\n", int(result),
                     static_cast<long long>(counted));
        std::abort();
    }
    benchmark::DoNotOptimize(file.SumChannels);
}

void SetRate(benchmark::State& state) {
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

TResultCode ImportMesydaq2(TDataFile& AFile, const TFileData& AData, bool ASort) {
    TListmodeOptions options;
    options.WTLMesydaq2Sort = ASort;
    TListmodeInput input;
    input.OpenBytes(AData.Bytes);
    return AFile.ImportFromWTLMesydaq2LM(input, AData.Defs, 0, 0, 0.0, 0, LargestInt64, 0, 0,
                                         options);
}

TResultCode ImportMesydaq1(TDataFile& AFile, const TFileData& AData, bool ARepair) {
    TListmodeOptions options;
    options.WTLMesydaq1Repair = ARepair;
    TListmodeInput input;
    input.OpenBytes(AData.Bytes);
    return AFile.ImportFromWTLMesydaq1LM(input, AData.Defs, 1, AllTriggers, options);
}

TResultCode ImportD22(TDataFile& AFile, const TFileData& AData) {
    const TListmodeOptions options;
    TListmodeInput input;
    input.OpenBytes(AData.Bytes);
    return AFile.ImportFromILLD22LM(input, AData.Defs, 0, 0, 0.0, 0, LargestInt64, 0, 0, options);
}

void ImportMesydaq2Events(benchmark::State& state, bool sort) {
    const TFileData& data = Mesydaq2Data(state.range(0));
    TDataFile file;
    for (auto _ : state)
        RequireImport(ImportMesydaq2(file, data, sort), file, state.range(0));
    SetRate(state);
}

void BM_ImportSorted(benchmark::State& state) {
    ImportMesydaq2Events(state, true);
}
BENCHMARK(BM_ImportSorted)->Apply(EventCounts);

void BM_ImportUnsorted(benchmark::State& state) {
    ImportMesydaq2Events(state, false);
}
BENCHMARK(BM_ImportUnsorted)->Apply(EventCounts);

void BM_ImportMesydaq1(benchmark::State& state) {
    const TFileData& data = Mesydaq1Data(state.range(0));
    TDataFile file;
    for (auto _ : state)
        RequireImport(ImportMesydaq1(file, data, true), file, state.range(0));
    SetRate(state);
}
BENCHMARK(BM_ImportMesydaq1)->Apply(EventCounts);

void BM_ImportD22(benchmark::State& state) {
    const TFileData& data = D22Data(state.range(0));
    TDataFile file;
    for (auto _ : state)
        RequireImport(ImportD22(file, data), file, state.range(0));
    SetRate(state);
}
BENCHMARK(BM_ImportD22)->Apply(EventCounts);

// ---------------------------------------------------------------------------------------------
// Bare loops

// The images of all channels in one block, [channel][y][x], and the counters of each channel.
struct TBareImages {
    TBareImages(std::size_t AChannels, std::size_t ASizeX, std::size_t ASizeY,
                std::size_t ACounters)
        : SizeX(ASizeX), SizeY(ASizeY), CounterInputs(ACounters),
          Cells(AChannels * ASizeY * ASizeX), Counters(AChannels * ACounters) {}

    void Clear() {
        std::fill(Cells.begin(), Cells.end(), 0);
        std::fill(Counters.begin(), Counters.end(), 0);
    }
    std::int32_t* Image(std::size_t AChannel) { return Cells.data() + AChannel * SizeY * SizeX; }
    std::int32_t& Counter(std::size_t AChannel, std::size_t AInput) {
        return Counters[AChannel * CounterInputs + AInput];
    }
    void Keep() {
        benchmark::DoNotOptimize(Cells.data());
        benchmark::DoNotOptimize(Counters.data());
    }

    std::size_t SizeX, SizeY, CounterInputs;
    std::vector<std::int32_t> Cells;
    std::vector<std::int32_t> Counters;
};

// The channel of a time: the channel found last, moved on or back to the first whose end lies
// beyond the time (the number of channels after the last one).
struct TBareChannelOf {
    explicit TBareChannelOf(const TChannelDefs& ADefs) {
        for (const TOneChannelDef& def : ADefs)
            Ends.push_back(def.ChannelEndInt64);
    }
    std::size_t operator()(std::int64_t ATime) {
        while (Channel < Ends.size() && Ends[Channel] <= ATime)
            ++Channel;
        while (Channel > 0 && Ends[Channel - 1] > ATime)
            --Channel;
        return Channel;
    }

    std::vector<std::int64_t> Ends;
    std::size_t Channel = 0;
};

// Stops the benchmark run unless the bare loop gave the importer's images and counters.
void RequireSameChannels(const TDataFile& AFile, const TBareImages& AImages) {
    bool same = AFile.Channels.size() * AImages.SizeY * AImages.SizeX == AImages.Cells.size();
    for (std::size_t c = 0; same && c < AFile.Channels.size(); ++c) {
        const TOneChannel& channel = AFile.Channels[c];
        for (std::size_t y = 0; y < AImages.SizeY; ++y)
            for (std::size_t x = 0; x < AImages.SizeX; ++x)
                same = same && channel.ChannelDetector[y][x] ==
                                   AImages.Cells[(c * AImages.SizeY + y) * AImages.SizeX + x];
        for (std::size_t k = 0; k < AImages.CounterInputs; ++k)
            same = same &&
                   channel.ChannelCounters[k] == AImages.Counters[c * AImages.CounterInputs + k];
    }
    if (!same) {
        std::fprintf(stderr, "the bare loop does not give the importer's channels\n");
        std::abort();
    }
}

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

// The statistics of the modules and tubes, or none.
struct TNoStatistics {
    void Clear() {}
    void AddNeutron(std::size_t, std::size_t, std::int64_t) {}
    void Keep() {}
};
struct TModuleAndTubeStatistics {
    TModuleAndTubeStatistics(std::size_t AModules, std::size_t ATubes)
        : Modules(AModules), Tubes(ATubes) {}
    void Clear() {
        Modules.Clear();
        Tubes.Clear();
    }
    void AddNeutron(std::size_t AModule, std::size_t ATube, std::int64_t ATime) {
        Modules.Add(AModule, ATime);
        Tubes.Add(ATube, ATime);
    }
    void Keep() {
        Modules.Keep();
        Tubes.Keep();
    }
    TBareStatistics Modules;
    TBareStatistics Tubes;
};

// Runs the bare loop once and shows that it gives the importer's channels, then times it.
template <typename TCount>
void TimeBareLoop(benchmark::State& state, const TDataFile& AImported, TBareImages& AImages,
                  TCount ACount) {
    ACount();
    RequireSameChannels(AImported, AImages);
    for (auto _ : state) {
        ACount();
        AImages.Keep();
    }
    SetRate(state);
}

// The second source, buffer by buffer: each event's time from its module's first buffer on, a
// neutron's cell through the map of its tube and position.
template <typename TStatistics>
void CountMesydaq2Channels(const TFileData& AData, const std::vector<std::uint8_t>& AColumns,
                           TBareImages& AImages, TStatistics& AStatistics) {
    AImages.Clear();
    AStatistics.Clear();
    TBareChannelOf channelOf(AData.Defs);
    const std::size_t channels = AData.Defs.size();
    std::array<std::int64_t, 2> firstTime{};
    std::array<bool, 2> firstKnown{};
    for (const QByteArray& buffer : AData.Buffers) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.constData());
        const auto word = [bytes](int i) { return bytes[2 * i] << 8 | bytes[2 * i + 1]; };
        const std::size_t module = bytes[10];
        const std::int64_t bufferTime = static_cast<std::int64_t>(word(8)) << 32 |
                                        static_cast<std::int64_t>(word(7)) << 16 | word(6);
        if (!firstKnown[module]) {
            firstTime[module] = bufferTime;
            firstKnown[module] = true;
        }
        const std::int64_t headerTime = bufferTime - firstTime[module];
        const auto count = static_cast<std::size_t>((word(0) - word(2)) / 3);
        for (std::size_t i = 0; i < count; ++i) {
            const TWTLMesydaq2LMEventBits event(bytes + MesytecBufferHeaderBytes +
                                                MesytecEventBytes * i);
            const std::int64_t time = headerTime + EventTimestamp(event);
            const std::size_t channel = channelOf(time);
            if (!IsNeutronEvent(event)) {
                if (channel < channels)
                    ++AImages.Counter(channel, static_cast<std::size_t>(CounterIndex(
                                                   static_cast<std::int32_t>(module), event)));
                continue;
            }
            // The synthetic map: tube t is row t.
            const auto tube =
                static_cast<std::size_t>(EventTube(static_cast<std::int32_t>(module), event));
            const std::uint8_t column = AColumns[tube * WTLMesydaq2PositionChannels +
                                                 static_cast<std::size_t>(EventPosition(event))];
            if (column != WTLMesydaq2MapOutside && channel < channels)
                ++AImages.Image(channel)[tube * AImages.SizeX + column];
            AStatistics.AddNeutron(module, tube, time);
        }
    }
}

template <typename TStatistics>
void BareMesydaq2(benchmark::State& state, TStatistics statistics) {
    const TFileData& data = Mesydaq2Data(state.range(0));
    TDataFile imported;
    RequireImport(ImportMesydaq2(imported, data, false), imported, state.range(0));
    // The map of the synthetic file, as a reader holds it.
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(WTLMesydaq2Tubes) *
                                      WTLMesydaq2PositionChannels);
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = static_cast<std::uint8_t>(
            IdentityColumn(static_cast<int>(i % WTLMesydaq2PositionChannels)));
    TBareImages images(data.Defs.size(), 120, WTLMesydaq2Tubes, 8);
    TimeBareLoop(state, imported, images,
                 [&] { CountMesydaq2Channels(data, columns, images, statistics); });
    statistics.Keep();
}

void BM_BareChannelsMesydaq2(benchmark::State& state) {
    BareMesydaq2(state, TNoStatistics());
}
BENCHMARK(BM_BareChannelsMesydaq2)->Apply(EventCounts);

void BM_BareChannelsStatisticsMesydaq2(benchmark::State& state) {
    BareMesydaq2(state, TModuleAndTubeStatistics(2, WTLMesydaq2Tubes));
}
BENCHMARK(BM_BareChannelsStatisticsMesydaq2)->Apply(EventCounts);

// The first source: each buffer's events, their time from the first event on (the 17-bit
// timer unwrapped).
void CountMesydaq1Channels(const TFileData& AData, TBareImages& AImages) {
    AImages.Clear();
    TBareChannelOf channelOf(AData.Defs);
    const std::size_t channels = AData.Defs.size();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(AData.Bytes.constData());
    const auto* const end = bytes + AData.Bytes.size();
    std::int64_t time = 0;
    std::int32_t previous = -1;
    while (bytes < end) {
        const std::int64_t count = (ReadBigEndian32(bytes + 2) - bytes[9]) / 4;
        bytes += WTLMesydaq1BufferHeaderBytes;
        for (std::int64_t i = 0; i < count; ++i, bytes += WTLMesydaq1EventBytes) {
            const TWTLMesydaq1EventBits event(bytes);
            const std::int32_t stamp = WTLMesydaq1EventTime(event);
            if (previous >= 0)
                time += stamp - previous + (stamp < previous ? WTLMesydaq1TimerWrap : 0);
            previous = stamp;
            const std::size_t channel = channelOf(time);
            if (IsWTLMesydaq1Neutron(event) && channel < channels)
                ++AImages.Image(channel)[static_cast<std::size_t>(WTLMesydaq1EventY(event)) * 128 +
                                         static_cast<std::size_t>(WTLMesydaq1EventX(event))];
        }
    }
}

void BM_BareChannelsMesydaq1(benchmark::State& state) {
    const TFileData& data = Mesydaq1Data(state.range(0));
    // The rows the importer repairs would differ from the bare loop's.
    TDataFile imported;
    RequireImport(ImportMesydaq1(imported, data, false), imported, state.range(0));
    TBareImages images(data.Defs.size(), 128, 128, 0);
    TimeBareLoop(state, imported, images, [&] { CountMesydaq1Channels(data, images); });
}
BENCHMARK(BM_BareChannelsMesydaq1)->Apply(EventCounts);

// D22: each event's time and cell; the tubes are the columns.
template <typename TStatistics>
void CountD22Channels(const TFileData& AData, TBareImages& AImages, TStatistics& AStatistics) {
    AImages.Clear();
    AStatistics.Clear();
    TBareChannelOf channelOf(AData.Defs);
    const std::size_t channels = AData.Defs.size();
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(AData.Bytes.constData()) + ILLD22LMHeaderBytes;
    const auto count =
        static_cast<std::size_t>((AData.Bytes.size() - ILLD22LMHeaderBytes) / ILLD22LMEventBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const TILLD22LMEventBits event(bytes + i * ILLD22LMEventBytes);
        const std::int64_t time = ILLD22LMEventTime(event);
        const std::size_t channel = channelOf(time);
        if (IsILLD22LMTrigger(event)) {
            if (channel < channels)
                ++AImages.Counter(channel, static_cast<std::size_t>(ILLD22LMCounter(event)));
            continue;
        }
        const auto x = static_cast<std::size_t>(ILLD22LMEventX(event));
        if (channel < channels)
            ++AImages.Image(channel)[static_cast<std::size_t>(ILLD22LMEventY(event)) * 128 + x];
        AStatistics.AddNeutron(0, x, time);
    }
}

template <typename TStatistics>
void BareD22(benchmark::State& state, TStatistics statistics) {
    const TFileData& data = D22Data(state.range(0));
    TDataFile imported;
    RequireImport(ImportD22(imported, data), imported, state.range(0));
    TBareImages images(data.Defs.size(), 128, 128, 4);
    TimeBareLoop(state, imported, images, [&] { CountD22Channels(data, images, statistics); });
    statistics.Keep();
}

void BM_BareChannelsD22(benchmark::State& state) {
    BareD22(state, TNoStatistics());
}
BENCHMARK(BM_BareChannelsD22)->Apply(EventCounts);

void BM_BareChannelsStatisticsD22(benchmark::State& state) {
    BareD22(state, TModuleAndTubeStatistics(1, 128));
}
BENCHMARK(BM_BareChannelsStatisticsD22)->Apply(EventCounts);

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
