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
// channel times and statistics. The rules here take what they use as arguments; the importers
// read GlobalSettings once, into TListmodeOptions, before they start.

#include "datafiles/CommonDefs.h"
#include "datafiles/DataFile.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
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

// The settings of an import, read from GlobalSettings before it starts.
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

private:
    std::int64_t Search(std::int64_t ATime);

    std::span<const std::int64_t> Triggers;
    std::int64_t RangeStart;
    std::int32_t Index = 0;
};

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

// The time differences of one statistics set during an event pass: an event of element
// AIndex at time ATime gives the difference to the element's previous event, which goes into
// its statistic (a negative one only counts in the negative steps) and, when in the
// histogram's range, into its bin. The set's arrays are held by pointer for the pass, as it
// runs for every event; the set keeps its number of elements meanwhile.
class TStatisticsPass {
public:
    TStatisticsPass(TStatisticsVariables& AStats, const THistogramSettings& AHistogram,
                    std::int32_t& ANegativeTimeSteps)
        : Statistics(AStats.Statistics.data()), Histograms(AStats.Histograms.data()),
          Previous(AStats.PreviousEventTime.data()), Seen(AStats.FirstEventProcessed.data()),
          Count(std::min({AStats.Statistics.size(), AStats.Histograms.size(),
                          AStats.PreviousEventTime.size(), AStats.FirstEventProcessed.size()})),
          Histogram(AHistogram), NegativeTimeSteps(ANegativeTimeSteps) {}

    // ResultOutOfRange for an element the set does not have or a count that would leave the
    // 32-bit range.
    TResultCode Add(std::size_t AIndex, std::int64_t ATime) {
        if (AIndex >= Count)
            return ResultOutOfRange;
        std::int64_t& previous = Previous[AIndex];
        if (!Seen[AIndex]) {
            Seen[AIndex] = 1;
            previous = ATime;
            return ResultOK;
        }
        const auto difference = CheckedSub(ATime, previous);
        previous = ATime;
        if (!difference)
            return ResultOutOfRange;
        if (*difference < 0) {
            const auto negative = CheckedAdd(NegativeTimeSteps, 1);
            if (!negative)
                return ResultOutOfRange;
            NegativeTimeSteps = *negative;
        } else if (Statistics[AIndex].AddX(static_cast<double>(*difference)) != ResultOK) {
            return ResultOutOfRange;
        }
        return Histogram.On ? AddToHistogram(Histograms[AIndex], *difference, Histogram) : ResultOK;
    }

private:
    TStatisticsX* Statistics;
    TInteger1DArray* Histograms;
    std::int64_t* Previous;
    std::uint8_t* Seen;
    std::size_t Count;
    THistogramSettings Histogram;
    std::int32_t& NegativeTimeSteps;
};

// One event of a statistics set (see TStatisticsPass).
inline TResultCode AddEventTime(TStatisticsVariables& AStats, std::size_t AIndex,
                                std::int64_t ATime, const THistogramSettings& AHistogram,
                                std::int32_t& ANegativeTimeSteps) {
    return TStatisticsPass(AStats, AHistogram, ANegativeTimeSteps).Add(AIndex, ATime);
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
};
