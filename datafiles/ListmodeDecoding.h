#pragma once

// Listmode processing: what the three listmode importers share. A listmode file records every
// detector event with its time; an event gets a time relative to the start of its measuring
// period (the file's start, or the last trigger before it), that time selects a time channel,
// and the event is counted into the channel's image or counter. The open time of each channel
// is measured by sampling, the monitors of a channel come from counter inputs, a static total
// or a fixed value, and the time differences between successive events of a readout module,
// a tube or a counter input are kept as statistics.
//
// Times are 64-bit integers in timer ticks of the source and are turned into seconds only for
// channel times and statistics. The rules here take what they use as arguments; an import is
// given its options as a TListmodeOptions, which a run reads from the settings once as it
// starts.

#include "datafiles/CommonDefs.h"
#include "datafiles/DataFile.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <tuple>
#include <vector>

// Seconds per timer tick of each source.
inline constexpr double TimeUnitWTLMesydaq1 = 1e-6; // .mdat: 1 µs
inline constexpr double TimeUnitWTLMesydaq2 = 1e-7; // .md2: 100 ns
inline constexpr double TimeUnitILLD22 = 1e-7;      // .lst: 100 ns

// The timer unit of a listmode file kind; 0 for other kinds.
double ListmodeTimeUnit(TFileType ASource);

inline constexpr std::int64_t LargestInt64 = std::numeric_limits<std::int64_t>::max();

// Bounds that keep an import's memory in proportion to what it is asked for: time channels
// (each one image), computed periodic triggers, and bins of one statistics histogram.
inline constexpr std::int32_t MaximumListmodeChannels = 10000;
inline constexpr std::int64_t MaximumPeriodicTriggers = 10'000'000;
inline constexpr std::int64_t MaximumHistogramBins = 100'000;

// The settings of an import, read from GlobalSettings when a run starts.
struct TListmodeOptions {
    TListmodeTriggerWTLMesydaq1 TriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1None;
    TListmodeTrigger Trigger = ListmodeTriggerNone;
    TListmodeTriggerStart TriggerStart = ListmodeTriggerStartFile;
    TListmodeRange Range = ListmodeRangeAll;
    TListmodeMonitor Monitor1 = ListmodeMonitorCh1;
    TListmodeMonitor Monitor2 = ListmodeMonitorCh2;
    bool Monitor1Average = false;
    bool Monitor2Average = false;
    std::int32_t Monitor1Value = 1;
    std::int32_t Monitor2Value = 1;
    bool StatisticsHistogram = false;
    std::int32_t StatisticsHistogramMinimum = 0;
    std::int32_t StatisticsHistogramMaximum = 10000;
    std::int32_t StatisticsHistogramStepwidth = 10;
    bool StatisticsCell = false;
    std::int32_t StatisticsCellValue = 0;
    bool WTLMesydaq1Repair = true;
    bool WTLMesydaq2Sort = true;
    bool WTLMesydaq2Threshold = false;
    std::int32_t WTLMesydaq2ThresholdValue = 100;
};

TListmodeOptions ListmodeOptionsFromSettings(const TSetGlb& ASettings);

// The histogram settings: ResultOutOfRange for a step width below 1 or more bins than
// MaximumHistogramBins (checked only when histograms are on).
TResultCode CheckListmodeOptions(const TListmodeOptions& AOptions);

// Channel definitions the importers can rely on: at least one and at most
// MaximumListmodeChannels channels, every width at least one tick, each end the previous end
// plus the width (the first starting at 0), all within the 64-bit range. ResultOutOfRange
// otherwise.
TResultCode CheckChannelDefs(const TChannelDefs& AChannelDefs);

// The ends of the channels in ticks, for the channel search.
TInt641DArray ChannelEnds(const TChannelDefs& AChannelDefs);

// The channel of a relative time: the first channel whose end lies beyond it; the number of
// channels when it lies at or beyond the last end.
inline std::int32_t ChannelOfTime(std::span<const std::int64_t> AEnds, std::int64_t ATime) {
    // Binary search: the same channel as counting the ends at or before the time.
    std::size_t low = 0;
    std::size_t high = AEnds.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (AEnds[middle] <= ATime)
            low = middle + 1;
        else
            high = middle;
    }
    return static_cast<std::int32_t>(low);
}

// The channel search of an event pass: the channel found last is tried first, as events come
// mostly in time order; otherwise ChannelOfTime.
class TChannelSearch {
public:
    explicit TChannelSearch(std::span<const std::int64_t> AEnds) : Ends(AEnds) {}

    std::int32_t operator()(std::int64_t ATime) {
        if (ATime >= Start && ATime < End)
            return Channel;
        Channel = ChannelOfTime(Ends, ATime);
        const auto c = static_cast<std::size_t>(Channel);
        Start = c == 0 ? std::numeric_limits<std::int64_t>::min() : Ends[c - 1];
        End = c < Ends.size() ? Ends[c] : std::numeric_limits<std::int64_t>::max();
        return Channel;
    }

    // The relative times of the channel found last: [Start, End), the first channel from the
    // smallest time on, after the last channel up to the largest.
    std::int64_t ChannelStart() const { return Start; }
    std::int64_t ChannelEnd() const { return End; }

private:
    std::span<const std::int64_t> Ends;
    std::int32_t Channel = 0;
    std::int64_t Start = 0;
    std::int64_t End = 0; // empty at first: the first time is searched
};

// The window of accepted events, AStart <= time < AEnd. Without a trigger the window by
// times; with a trigger and a range by times it opens at the later of ATimeMin and the first
// trigger; with a range by triggers it spans the triggers ATriggerMin (0-based) up to, not
// including, ATriggerMax + 1, each missing end being the largest time (a missing start accepts
// nothing, a missing end is open to the end of the file). With a trigger, a range by times and
// no trigger in the list there is no window: ResultFileErrorInContent.
TResultCode GetEventRange(const TListmodeOptions& AOptions,
                          std::span<const std::int64_t> ATriggerTimes, std::int64_t ATimeMin,
                          std::int64_t ATimeMax, std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                          std::int64_t& AStart, std::int64_t& AEnd);

// Times relative to the period they belong to: without triggers relative to the window's
// start, with triggers (ascending) to the last trigger at or before the time. The trigger
// index persists between calls, so ordered events find their trigger at once.
class TRelativeEventTime {
public:
    TRelativeEventTime(std::span<const std::int64_t> ATriggerTimes, std::int64_t ARangeStart)
        : Triggers(ATriggerTimes), RangeStart(ARangeStart) {}

    std::int64_t operator()(std::int64_t ATime) {
        if (Triggers.empty())
            return ATime - RangeStart;
        // Ordered events stay in the period of the trigger found last.
        if (Triggers[static_cast<std::size_t>(Index)] <= ATime &&
            (static_cast<std::size_t>(Index) + 1 == Triggers.size() ||
             ATime < Triggers[static_cast<std::size_t>(Index) + 1]))
            return ATime - Triggers[static_cast<std::size_t>(Index)];
        return Search(ATime);
    }
    std::int32_t TriggerIndex() const { return Index; }
    // The period of the time given last: the times from PeriodStart (the time relative times
    // count from) up to, not including, PeriodEnd share its trigger.
    std::int64_t PeriodStart() const {
        return Triggers.empty() ? RangeStart : Triggers[static_cast<std::size_t>(Index)];
    }
    std::int64_t PeriodEnd() const {
        return Triggers.empty() || static_cast<std::size_t>(Index) + 1 == Triggers.size()
                   ? std::numeric_limits<std::int64_t>::max()
                   : Triggers[static_cast<std::size_t>(Index) + 1];
    }

private:
    std::int64_t Search(std::int64_t ATime);

    std::span<const std::int64_t> Triggers;
    std::int64_t RangeStart;
    std::int32_t Index = 0;
};

// The events of a pass that go the way of an event at a time inside the window: those inside
// the window, in the same trigger period and in the same channel (or after the last one),
// that is those whose time lies in [First, First + Length). A pass counts such a stretch of
// events without testing each of them.
struct TTimeStretch {
    std::int64_t First = 0;
    std::uint64_t Length = 0;
    std::int32_t Channel = 0;

    bool Contains(std::int64_t ATime) const {
        return static_cast<std::uint64_t>(ATime) - static_cast<std::uint64_t>(First) < Length;
    }
};
// The stretch of ATime, which lies inside the window [ARangeStart, ARangeEnd); the relative
// time and the channel search are moved to it.
TTimeStretch StretchOfTime(std::int64_t ATime, std::int64_t ARangeStart, std::int64_t ARangeEnd,
                           TRelativeEventTime& ARelativeTime, TChannelSearch& AChannelOf);

// The sampling step of the open-time measurement: a tenth of the smallest channel width,
// rounded, at most 100 and at least 1 tick.
std::int64_t TickStep(std::int64_t AMinChannelWidth);

// What the sampling of CountTicks found.
struct TTickCounts {
    std::int64_t Total = 0;
    std::int64_t BeforeRange = 0;
    std::int64_t AfterRange = 0;
    std::int64_t AfterLastChannel = 0;
    TInt641DArray ChannelTicks; // one per channel
};

// The open time of each channel, measured by sampling the times step, 2 step, ... up to the
// first sample at or beyond ATotalEnd (at least one sample): a sample before the window, after
// it, after the last channel (relative to the window start, or with ascending triggers to the
// last trigger at or before it) or in its channel. Computed in closed form per channel and
// trigger period, so a long measurement costs no more than a short one.
TTickCounts CountTicks(std::int64_t AStep, std::int64_t ATotalEnd, std::int64_t ARangeEnd,
                       std::int64_t ARangeStart, std::span<const std::int64_t> ATriggerTimes,
                       std::span<const std::int64_t> AChannelEnds);

// Periodic triggers from AT0 to AT1 every APeriod seconds: n = Floor((AT1 - AT0) x unit /
// APeriod), then n + 1 times AT0 + Round(i x APeriod / unit). ResultOutOfRange for a period
// that is not a positive finite number, a unit that is not positive, or more than
// MaximumPeriodicTriggers triggers; an AT1 before AT0 gives the one trigger AT0.
TResultCode BuildPeriodicTriggers(std::int64_t AT0, std::int64_t AT1, double APeriod, double AUnit,
                                  TInt641DArray& ATriggerTimes);

// Statistics sets: ACount elements, every statistic empty.
void SetupStatisticsVariables(TStatisticsVariables& AStats, std::int32_t ACount);
// Each statistic empty, each histogram empty, no element has had an event.
void ClearStatisticsVariables(TStatisticsVariables& AStats);
// Whether ASource can be added to ADest: the same element count, and no count or bin beyond
// the 32-bit range.
bool StatisticsAddable(const TStatisticsVariables& ADest, const TStatisticsVariables& ASource);
// Adds the sums and histograms of ASource (of the same element count) and calculates.
// ResultOutOfRange, with nothing changed, when a count or a bin would leave the 32-bit range
// or the element counts differ.
TResultCode AddStatisticsVariablesFrom(TStatisticsVariables& ADest,
                                       const TStatisticsVariables& ASource);
// As if every difference had been multiplied by the scaler (ticks to seconds); histograms
// stay in ticks.
void ScaleStatisticsVariables(TStatisticsVariables& AStats, double AScaler);

// Histogram settings in ticks, checked by CheckListmodeOptions.
struct THistogramSettings {
    bool On = false;
    std::int64_t Minimum = 0;
    std::int64_t Maximum = 0;
    std::int64_t Stepwidth = 1;
};
THistogramSettings HistogramSettings(const TListmodeOptions& AOptions);

// A time difference into the histogram, when histograms are on and it lies in their range.
// ResultOutOfRange when the bin's count would leave the 32-bit range.
TResultCode AddToHistogram(TInteger1DArray& AHistogram, std::int64_t ADifference,
                           const THistogramSettings& ASettings);

// An event of a statistics set as an event pass collects them: its time, its element (none
// when negative) and what else the pass keeps of it.
struct TStatisticsEvent {
    std::int64_t Time = 0;
    std::int32_t Element = 0;
    std::uint32_t Place = 0;
};

// The time differences of one statistics set during an event pass: an event of element
// AIndex at time ATime gives the difference to the element's previous event, which goes into
// its statistic (a negative one only counts in the negative steps) and, when in the
// histogram's range, into its bin. It runs for every event, so the sums are kept in integers
// while that gives exactly the statistic's own sums in doubles (every difference below 2^26
// ticks and every sum below 2^53, where doubles count without rounding); beyond that the
// element goes on in doubles. Finish (or the destructor) puts the sums, the previous times
// and which elements had events into the set; meanwhile the set keeps its number of elements.
class TStatisticsPass {
public:
    TStatisticsPass(TStatisticsVariables& AStats, const THistogramSettings& AHistogram,
                    std::int32_t& ANegativeTimeSteps);
    ~TStatisticsPass() { std::ignore = Finish(); }
    TStatisticsPass(const TStatisticsPass&) = delete;
    TStatisticsPass& operator=(const TStatisticsPass&) = delete;

    // What the pass keeps of one element. Limit is the difference below which the integer
    // sums take it at once: 0 while the element has had no event, sums in doubles or bins
    // its differences.
    struct TElement {
        std::int64_t Previous = 0;
        std::uint64_t SumX = 0;
        std::uint64_t SumXX = 0;
        std::uint64_t Minimum = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t Maximum = 0;
        std::uint64_t Limit = 0;
        std::uint32_t Count = 0;
        bool Seen = false;
        bool Exact = false;        // the statistic was empty, its sums are kept here
        std::uint64_t Padding = 0; // 64 bytes: an element is found by a shift
    };

    // ResultOutOfRange for an element the set does not have or a count that would leave the
    // 32-bit range.
    TResultCode Add(std::size_t AIndex, std::int64_t ATime) {
        if (AIndex >= Size)
            return ResultOutOfRange;
        return Add(Elements[AIndex], AIndex, ATime);
    }
    // The same with the element AIndex (of the set) held elsewhere: a run of events of one
    // element keeps it in registers and puts it back into Element(AIndex) afterwards.
    TResultCode Add(TElement& AElement, std::size_t AIndex, std::int64_t ATime) {
        const std::int64_t previous = AElement.Previous;
        AElement.Previous = ATime;
        // Unsigned, so that nothing overflows: a negative difference is far beyond the limit.
        const std::uint64_t value =
            static_cast<std::uint64_t>(ATime) - static_cast<std::uint64_t>(previous);
        if (value < AElement.Limit) {
            const std::uint64_t squares = AElement.SumXX + value * value;
            if (squares < ExactSum) {
                AElement.SumXX = squares;
                AElement.SumX += value;
                // Rarely a new limit: a test, no store.
                if (value < AElement.Minimum)
                    AElement.Minimum = value;
                if (value > AElement.Maximum)
                    AElement.Maximum = value;
                ++AElement.Count;
                return ResultOK;
            }
        }
        // A copy for the rare way, so that an element held in registers stays there.
        TElement element = AElement;
        const TResultCode added = AddSlowly(element, AIndex, ATime, previous);
        AElement = element;
        return added;
    }
    TElement& Element(std::size_t AIndex) { return Elements[AIndex]; }
    std::size_t size() const { return Size; }

    // The events of one element in their order: as Add for each, faster.
    TResultCode AddRun(std::size_t AIndex, std::span<const TStatisticsEvent> AEvents);
    // The events in their order, each of its own element (none when negative): as Add for
    // each.
    TResultCode AddEach(std::span<const TStatisticsEvent> AEvents);

    // The sums, previous times and flags into the set; the pass can go on afterwards.
    // ResultOutOfRange when a count leaves the 32-bit range.
    TResultCode Finish();

private:
    static constexpr std::uint64_t ExactDifference = std::uint64_t{1} << 26;
    static constexpr std::uint64_t ExactSum = std::uint64_t{1} << 53;

    // The first event of an element, a negative difference, a difference to be binned, or
    // one that the integers cannot take exactly.
    TResultCode AddSlowly(TElement& AElement, std::size_t AIndex, std::int64_t ATime,
                          std::int64_t APrevious);
    // ExactDifference for an element that sums in integers and bins nothing, else 0.
    std::uint64_t QuickLimit(const TElement& AElement) const;
    // The integer sums of the element into the statistic AIndex.
    TResultCode PutSums(TElement& AElement, std::size_t AIndex);

    TStatisticsVariables& Statistics;
    TInteger1DArray* Histograms;
    std::vector<TElement> Elements;
    std::size_t Size = 0;
    THistogramSettings Histogram;
    std::int32_t& NegativeTimeSteps;
};

// The events of a stretch into the module statistic AModule (all of them, in their order) and
// the tube statistics (each into the tube its Element names, none when negative): the one set
// takes them, then the other. Nothing within a stretch can fail but a count of negative steps
// near the 32-bit limit, and then a stretch is one event. ResultFileErrorInContent on a
// failure.
TResultCode AddStretchStatistics(TStatisticsPass& AModules, std::size_t AModule,
                                 TStatisticsPass& ATubes,
                                 std::span<const TStatisticsEvent> AEvents);

// What an event pass counts besides the images and the counters.
struct TEventCounts {
    std::int32_t Total = 0, BeforeRange = 0, AfterRange = 0, InvalidTime = 0;
    std::int32_t AfterLastChannel = 0, InvalidAddress = 0, InvalidAmplitude = 0;
};

// What a reader found in the events of a stretch: the event after them, the number of
// neutrons it put into the pass's Neutrons, their latest time, and ResultFileErrorInContent
// when the stretch ends at an event that stops the import.
struct TDecodedStretch {
    std::size_t End = 0;
    std::size_t Neutrons = 0;
    std::int64_t Latest = std::numeric_limits<std::int64_t>::min();
    TResultCode Result = ResultOK;
};

// The main pass of an importer that counts the events of a run by stretches: the events of a
// stretch lie in one channel of one trigger period inside the window, so it is decoded
// without the tests of each event, then its statistics are added, then its cells, each in a
// short loop of its own. The pass holds what stays the same from run to run.
struct TStretchPass {
    TStretchPass(std::span<const std::int64_t> AChannelEnds,
                 std::span<const std::int64_t> ATriggerTimes, std::int64_t ARangeStart,
                 std::int64_t ARangeEnd, const std::int32_t& ANegativeTimeSteps)
        : RangeStart(ARangeStart), RangeEnd(ARangeEnd), RelativeTime(ATriggerTimes, ARangeStart),
          ChannelOf(AChannelEnds), ChannelCount(static_cast<std::int32_t>(AChannelEnds.size())),
          NegativeTimeSteps(ANegativeTimeSteps) {}

    // ACount events of readout module AModule: ATimeAt(i) gives the time of event i and
    // whether it is valid (an invalid one inside the window counts as an invalid time);
    // ADecode(AStart, ALast, AStretch, ACounts) decodes the events from AStart (at most up to
    // ALast) while they lie in the stretch and are valid, counts their counter events and puts
    // the neutrons into Neutrons; ACountCells(ANeutrons, ACells, ACounts) counts the neutrons
    // of a stretch into the cells of its channel's image ([y][x] at y x width + x) and returns
    // how many it counted, which go into the channel's sum. ResultFileErrorInContent for an event
    // the detector cannot have; what came before it stays counted.
    template <typename TTimeAt, typename TDecode, typename TCountCells>
    TResultCode CountRun(std::size_t ACount, std::size_t AModule, TTimeAt ATimeAt, TDecode ADecode,
                         TCountCells ACountCells);

    // A counter event of a channel (or after the last channel) into its counter and the
    // statistics; ResultFileErrorInContent for an input the detector does not have.
    TResultCode CountCounter(std::int32_t AInput, std::int64_t ATime, std::int32_t AChannel,
                             TEventCounts& ACounts) {
        if (AInput < 0 || AInput >= CounterCount)
            return ResultFileErrorInContent;
        if (AChannel == ChannelCount)
            ++ACounts.AfterLastChannel;
        else
            ++(*Channels)[static_cast<std::size_t>(AChannel)]
                  .ChannelCounters[static_cast<std::size_t>(AInput)];
        return Counters->Add(static_cast<std::size_t>(AInput), ATime) == ResultOK
                   ? ResultOK
                   : ResultFileErrorInContent;
    }

    std::int64_t RangeStart;
    std::int64_t RangeEnd;
    TRelativeEventTime RelativeTime;
    TChannelSearch ChannelOf;
    std::int32_t ChannelCount;
    std::int32_t* const* ChannelCells = nullptr; // the image of each channel
    TChannels* Channels = nullptr;
    std::int32_t CounterCount = 0;
    TStatisticsPass* Modules = nullptr;
    TStatisticsPass* Tubes = nullptr;
    TStatisticsPass* Counters = nullptr;
    const std::int32_t& NegativeTimeSteps;
    TEventCounts Counts;
    std::int64_t MeasurementEnd = 0; // the latest event time, whatever the order of the events
    // The neutrons of a stretch: their times, tubes in the tube statistics (none when negative)
    // and what the reader's cell count needs.
    std::vector<TStatisticsEvent> Neutrons;
};

// The module, tube and counter statistics a stretch pass adds to, joined to it for their life.
struct TStretchStatistics {
    TStretchStatistics(TStretchPass& APass, TStatisticsVariables& AModules,
                       TStatisticsVariables& ATubes, TStatisticsVariables& ACounters,
                       const THistogramSettings& AHistogram, std::int32_t& ANegativeTimeSteps)
        : Modules(AModules, AHistogram, ANegativeTimeSteps),
          Tubes(ATubes, AHistogram, ANegativeTimeSteps),
          Counters(ACounters, AHistogram, ANegativeTimeSteps) {
        APass.Modules = &Modules;
        APass.Tubes = &Tubes;
        APass.Counters = &Counters;
    }
    // Finishes all three, also after one failed; false when one did.
    bool Finish() {
        bool finished = Modules.Finish() == ResultOK;
        finished = Tubes.Finish() == ResultOK && finished;
        return Counters.Finish() == ResultOK && finished;
    }

    TStatisticsPass Modules;
    TStatisticsPass Tubes;
    TStatisticsPass Counters;
};

template <typename TTimeAt, typename TDecode, typename TCountCells>
TResultCode TStretchPass::CountRun(std::size_t ACount, std::size_t AModule, TTimeAt ATimeAt,
                                   TDecode ADecode, TCountCells ACountCells) {
    TEventCounts counts = Counts;
    std::int64_t measurementEnd = MeasurementEnd;
    if (Neutrons.size() < ACount)
        Neutrons.resize(ACount);
    TResultCode result = ResultOK;
    std::size_t i = 0;
    while (i < ACount && result == ResultOK) {
        const auto [time, valid] = ATimeAt(i);
        if (time < RangeStart || time >= RangeEnd || !valid) {
            measurementEnd = std::max(measurementEnd, time);
            ++counts.Total;
            ++(time < RangeStart  ? counts.BeforeRange
               : time >= RangeEnd ? counts.AfterRange
                                  : counts.InvalidTime);
            ++i;
            continue;
        }
        const TTimeStretch stretch =
            StretchOfTime(time, RangeStart, RangeEnd, RelativeTime, ChannelOf);
        // Should the negative steps come near the 32-bit limit, each event is a stretch of its
        // own, so that a failure happens where it would.
        const std::size_t start = i;
        const std::size_t last = static_cast<std::int64_t>(NegativeTimeSteps) +
                                             2 * static_cast<std::int64_t>(ACount - start) >
                                         std::numeric_limits<std::int32_t>::max()
                                     ? start + 1
                                     : ACount;
        const TDecodedStretch decoded = ADecode(start, last, stretch, counts);
        i = decoded.End;
        result = decoded.Result;
        measurementEnd = std::max(measurementEnd, decoded.Latest);
        counts.Total += static_cast<std::int32_t>(i - start);
        // An event that stops the import counts in the total, nothing else.
        if (result != ResultOK) {
            measurementEnd = std::max(measurementEnd, ATimeAt(i).first);
            ++counts.Total;
        }
        // The cells before the statistics, as for each event: should a statistic fail (in a
        // stretch of one event), the event's cell is counted.
        const std::span<const TStatisticsEvent> neutrons(Neutrons.data(), decoded.Neutrons);
        if (stretch.Channel == ChannelCount) {
            counts.AfterLastChannel += static_cast<std::int32_t>(neutrons.size());
        } else {
            // The sum is kept while counting, so that an import never sums its images: the
            // total of all events stays within 32 bits, and so does each sum.
            const auto channel = static_cast<std::size_t>(stretch.Channel);
            (*Channels)[channel].ChannelSum += ACountCells(neutrons, ChannelCells[channel], counts);
        }
        if (const TResultCode added = AddStretchStatistics(*Modules, AModule, *Tubes, neutrons);
            added != ResultOK) {
            result = added;
            break;
        }
    }
    Counts = counts;
    MeasurementEnd = measurementEnd;
    return result;
}

// One event of a statistics set (see TStatisticsPass).
inline TResultCode AddEventTime(TStatisticsVariables& AStats, std::size_t AIndex,
                                std::int64_t ATime, const THistogramSettings& AHistogram,
                                std::int32_t& ANegativeTimeSteps) {
    TStatisticsPass pass(AStats, AHistogram, ANegativeTimeSteps);
    const TResultCode added = pass.Add(AIndex, ATime);
    const TResultCode finished = pass.Finish();
    return added != ResultOK ? added : finished;
}

// The text of the "Import" history item of a listmode import: trigger, trigger start, range,
// repair (first Mesydaq source), monitors (the other sources) and "Add:Yes" or "Add:No".
// Numbers appear as typed in the window.
struct TListmodeHistoryTexts {
    QString Frequency; // Hz
    QString Period;    // s
    QString TimeMinH, TimeMinM, TimeMinS, TimeMaxH, TimeMaxM, TimeMaxS;
    QString TriggersMin, TriggersMax;
};
QString ListmodeImportHistoryText(TListmodeSource ASource, const TListmodeOptions& AOptions,
                                  const TListmodeHistoryTexts& ATexts, bool AAdd);

// ---------------------------------------------------------------------------------------------
// The bytes of a listmode file, read front to back: from a file of the work or read directory,
// or from memory. Restart goes back to the first byte (a file is opened anew).
class TListmodeInput {
public:
    TListmodeInput() = default;
    TListmodeInput(const TListmodeInput&) = delete;
    TListmodeInput& operator=(const TListmodeInput&) = delete;

    // The work directory's file, else the read directory's: the open failure of the last.
    TResultCode OpenFile(const QString& AFileName);
    // Bytes that the caller keeps alive while they are read.
    void OpenBytes(QByteArrayView ABytes);
    TResultCode Restart();
    void Close();

    // Up to ACount bytes; fewer only at the end. ResultCantReadFile when the system fails.
    TResultCode Read(void* AData, std::size_t ACount, std::size_t& ADone);
    // The same without a copy where the bytes lie in memory: AData points at them until the
    // next read, restart or close.
    TResultCode ReadInPlace(std::size_t ACount, const std::uint8_t*& AData, std::size_t& ADone);
    // The bytes up to a line feed, carriage returns dropped, as Latin-1 text. At the end
    // before a line feed ResultCantReadFile; a line of more than AMaxLength bytes
    // ResultFileNotDataPurpose (no text file has such lines).
    TResultCode ReadLine(QString& ALine, std::size_t AMaxLength);
    // The size of the whole input in bytes; -1 when unknown.
    std::int64_t Size() const;

private:
    TUntypedFile File;
    QString Path;
    QByteArrayView Bytes;
    std::size_t Position = 0;
    bool FromFile = false;
    std::vector<std::uint8_t> Part; // what ReadInPlace read last from a file
};
