/*
 * Turns listmode settings, trigger lists and event times into channel counts, open times,
 * statistics and the history text. The checks of options and channel definitions set up the rules
 * that the later searches and sums rely on. GetEventRange fixes the window of accepted times, and
 * StretchOfTime joins window, trigger period and channel into one span of absolute times.
 * TStatisticsPass gathers time differences in elements of its own, so a statistics set is up to
 * date only after Finish. CountTicks must run before FinishChannels, which turns the sampled ticks
 * into seconds and monitor values. TListmodeInput supplies the bytes from a file or from memory
 * through the same calls.
 */
#include "datafiles/ListmodeDecoding.h"

#include "datafiles/BlockFile.h"
#include "toolbox/MyFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

double ListmodeTimeUnit(TFileType ASource) {
    switch (ASource) {
    case ListmodeWTLMesydaq1:
        return TimeUnitWTLMesydaq1;
    case ListmodeWTLMesydaq2:
        return TimeUnitWTLMesydaq2;
    case ListmodeILLD22:
        return TimeUnitILLD22;
    default:
        return 0.0;
    }
}

// A field by field copy: a setting added to TListmodeOptions has to be copied here too, otherwise
// an import silently runs with the default of the struct.
TListmodeOptions ListmodeOptionsFromSettings(const TSetGlb& ASettings) {
    TListmodeOptions options;
    options.TriggerWTLMesydaq1 = ASettings.ListmodeTriggerWTLMesydaq1;
    options.Trigger = ASettings.ListmodeTrigger;
    options.TriggerStart = ASettings.ListmodeTriggerStart;
    options.Range = ASettings.ListmodeRange;
    options.Monitor1 = ASettings.ListmodeMonitor1;
    options.Monitor2 = ASettings.ListmodeMonitor2;
    options.Monitor1Average = ASettings.ListmodeMonitor1Average;
    options.Monitor2Average = ASettings.ListmodeMonitor2Average;
    options.Monitor1Value = ASettings.ListmodeMonitor1Value;
    options.Monitor2Value = ASettings.ListmodeMonitor2Value;
    options.StatisticsHistogram = ASettings.ListmodeStatisticsHistogram;
    options.StatisticsHistogramMinimum = ASettings.ListmodeStatisticsHistogramMinimum;
    options.StatisticsHistogramMaximum = ASettings.ListmodeStatisticsHistogramMaximum;
    options.StatisticsHistogramStepwidth = ASettings.ListmodeStatisticsHistogramStepwidth;
    options.StatisticsCell = ASettings.ListmodeStatisticsCell;
    options.StatisticsCellValue = ASettings.ListmodeStatisticsCellValue;
    options.WTLMesydaq1Repair = ASettings.ListmodeWTLMesydaq1Repair;
    options.WTLMesydaq2Sort = ASettings.ListmodeWTLMesydaq2Sort;
    options.WTLMesydaq2Threshold = ASettings.ListmodeWTLMesydaq2Threshold;
    options.WTLMesydaq2ThresholdValue = ASettings.ListmodeWTLMesydaq2ThresholdValue;
    return options;
}

// The 32-bit limits widen to 64 bits here, so the subtractions of minimum from maximum or from a
// difference within the limits cannot overflow later. The values follow the member order of
// THistogramSettings.
THistogramSettings HistogramSettings(const TListmodeOptions& AOptions) {
    return {AOptions.StatisticsHistogram, AOptions.StatisticsHistogramMinimum,
            AOptions.StatisticsHistogramMaximum, AOptions.StatisticsHistogramStepwidth};
}

TResultCode CheckListmodeOptions(const TListmodeOptions& AOptions) {
    if (!AOptions.StatisticsHistogram)
        return ResultOK;
    const THistogramSettings histogram = HistogramSettings(AOptions);
    // Tested first because the width is a divisor below. The defaults 0, 10000 and 10 give 10000 /
    // 10 + 1 = 1001 bins, well within the limit. A maximum below the minimum makes no bins and
    // passes.
    if (histogram.Stepwidth < 1)
        return ResultOutOfRange;
    // Bins are made only for differences up to the maximum: this many at most.
    if (histogram.Maximum >= histogram.Minimum &&
        (histogram.Maximum - histogram.Minimum) / histogram.Stepwidth + 1 > MaximumHistogramBins)
        return ResultOutOfRange;
    return ResultOK;
}

TResultCode CheckChannelDefs(const TChannelDefs& AChannelDefs) {
    if (AChannelDefs.empty() || AChannelDefs.size() > MaximumListmodeChannels)
        return ResultOutOfRange;
    std::int64_t previousEnd = 0;
    // Each width is at least 1 and each end must equal the running sum, so accepted ends rise
    // strictly, which the binary search of ChannelOfTime needs. Widths of 5 and 10 require the
    // ends 5 and 15. A sum beyond 64 bits has no value and is refused.
    for (const TOneChannelDef& def : AChannelDefs) {
        if (def.ChannelWidthInt64 < 1)
            return ResultOutOfRange;
        const auto end = CheckedAdd(previousEnd, def.ChannelWidthInt64);
        if (!end || *end != def.ChannelEndInt64)
            return ResultOutOfRange;
        previousEnd = *end;
    }
    return ResultOK;
}

TInt641DArray ChannelEnds(const TChannelDefs& AChannelDefs) {
    TInt641DArray ends;
    ends.reserve(AChannelDefs.size());
    for (const TOneChannelDef& def : AChannelDefs)
        ends.push_back(def.ChannelEndInt64);
    return ends;
}

TResultCode GetEventRange(const TListmodeOptions& AOptions,
                          std::span<const std::int64_t> ATriggerTimes, std::int64_t ATimeMin,
                          std::int64_t ATimeMax, std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                          std::int64_t& AStart, std::int64_t& AEnd) {
    // Without a trigger the Range setting is not looked at, so a range by triggers left in the
    // options has no effect here.
    if (AOptions.Trigger == ListmodeTriggerNone) {
        AStart = ATimeMin;
        AEnd = ATimeMax;
        return ResultOK;
    }
    if (AOptions.Range != ListmodeRangeTriggers) {
        // The window would open at the first trigger, which the file does not have.
        if (ATriggerTimes.empty())
            return ResultFileErrorInContent;
        // Times before the first trigger belong to no period, so the window cannot open earlier.
        // An ATimeMin of 100 with the first trigger at 250 opens the window at 250, while an
        // ATimeMin of 400 stays.
        AStart = std::max(ATimeMin, ATriggerTimes.front());
        AEnd = ATimeMax;
        return ResultOK;
    }
    // 64-bit indexes: a maximum of 2147483647 plus one names the trigger after it.
    const auto timeAt = [&](std::int64_t index) {
        return ElementAt(ATriggerTimes, index).value_or(LargestInt64);
    };
    // With ATriggerMin 2 and ATriggerMax 4 the window runs from trigger 2 up to trigger 5, so the
    // whole period of trigger 4 is inside. If trigger 4 is the last one, the end becomes the
    // largest time.
    AStart = timeAt(ATriggerMin);
    AEnd = timeAt(static_cast<std::int64_t>(ATriggerMax) + 1);
    return ResultOK;
}

// Moves Index to the last trigger at or before the time and returns the distance to it. The list
// must not be empty, since Index is used at once; the call operator deals with an empty list
// before it comes here.
std::int64_t TRelativeEventTime::Search(std::int64_t ATime) {
    const auto count = static_cast<std::int32_t>(Triggers.size());
    const auto lastAtOrBefore = [&](std::int32_t from, std::int32_t to) {
        // The last index of [from, to) whose trigger lies at or before the time; from - 1 when
        // none does.
        const auto begin = Triggers.begin();
        // upper_bound gives the first trigger later than the time, so the one before it is wanted.
        // Of several triggers at the same time this picks the last.
        return static_cast<std::int32_t>(std::upper_bound(begin + from, begin + to, ATime) -
                                         begin) -
               1;
    };
    if (Triggers[Index] <= ATime) {
        // Forward: ordered events stay in the period or step into the next one.
        if (Index + 1 < count && Triggers[Index + 1] <= ATime) {
            // The next trigger is known to lie at or before the time, so one more look decides
            // between a single step and a search. With triggers at 0, 100, 200 and 300 and Index
            // 0, time 150 steps to 1, while time 250 searches from index 2 on and finds 2.
            if (Index + 2 < count && Triggers[Index + 2] <= ATime)
                Index = lastAtOrBefore(Index + 2, count);
            else
                ++Index;
        }
    } else {
        // Backward; before the first trigger the first one is taken.
        Index = std::max(lastAtOrBefore(0, Index), 0);
    }
    // Before the first trigger the result is negative: with the first trigger at 100, time 40
    // gives -60, which ChannelOfTime puts into channel 0.
    return ATime - Triggers[Index];
}

namespace {

// a + b within the 64-bit range.
std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
    // A sum can overflow only in the direction of b, so the sign of b picks the limit.
    return CheckedAdd(a, b).value_or(b > 0 ? std::numeric_limits<std::int64_t>::max()
                                           : std::numeric_limits<std::int64_t>::min());
}

} // namespace

// Finds the span of absolute times around ATime that share its trigger period and its channel and
// lie in the window. For a period from 1000 to 2000, a channel from 200 to 500 in relative time
// and a window from 0 to 1300, the time 1250 gives First 1200 and Length 100.
TTimeStretch StretchOfTime(std::int64_t ATime, std::int64_t ARangeStart, std::int64_t ARangeEnd,
                           TRelativeEventTime& ARelativeTime, TChannelSearch& AChannelOf) {
    TTimeStretch stretch;
    // Both searches remember what they found last. The period and channel bounds read below belong
    // to ATime only because it is looked up first.
    stretch.Channel = AChannelOf(ARelativeTime(ATime));
    // Relative times count from the period's start: the channel's relative times are a stretch
    // of absolute times there.
    const std::int64_t periodStart = ARelativeTime.PeriodStart();
    // A channel bound may be the smallest or largest 64-bit value, standing for an open side, so
    // the period start is added with saturation instead of plainly.
    stretch.First =
        std::max({ARangeStart, periodStart, SaturatedAdd(periodStart, AChannelOf.ChannelStart())});
    const std::int64_t end = std::min(
        {ARangeEnd, ARelativeTime.PeriodEnd(), SaturatedAdd(periodStart, AChannelOf.ChannelEnd())});
    // Subtracted as unsigned numbers, because the distance between a very early start and a very
    // late end can exceed the signed range.
    stretch.Length = static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(stretch.First);
    // A time before the first trigger counts from it too (the window starts at a trigger, so
    // no event of a pass is one); alone, it is its own stretch.
    if (!stretch.Contains(ATime)) {
        stretch.First = ATime;
        stretch.Length = 1;
    }
    return stretch;
}

// A width of 250 ticks gives a step of 25, a width of 3000 is held to 100 and a width of 3 is
// raised to 1. CountTicks samples with this step and FinishChannels converts with it, both from
// the same smallest width, so any change here affects both alike.
std::int64_t TickStep(std::int64_t AMinChannelWidth) {
    const double step = Round(static_cast<double>(AMinChannelWidth) / 10.0);
    // A channel of 5 ticks or less would give a step of 0, and the sampling would never end.
    return static_cast<std::int64_t>(std::clamp(step, 1.0, 100.0));
}

namespace {

// The arithmetic of the closed form: 64 bits for every measurement of less than 2^60 ticks
// (bounds beyond the samples clamped, so no sum can overflow), 128 bits beyond.
template <typename W>
struct TArithmetic;

template <>
struct TArithmetic<std::int64_t> {
    static constexpr std::int64_t Infinity = std::int64_t{1} << 61;
    // Clamping changes no count: this variant is used only when the last sample lies below 2^60,
    // so no sample lies between a bound beyond 2^61 and the clamped one. The sum of two clamped
    // values is at most 2^62 and still fits.
    static std::int64_t Of(std::int64_t value) { return std::clamp(value, -Infinity, Infinity); }
};

template <>
struct TArithmetic<__int128> {
    // Far beyond the sum of any two 64-bit values, so values need no clamping in this variant.
    static constexpr __int128 Infinity = static_cast<__int128>(1) << 100;
    static __int128 Of(std::int64_t value) { return value; }
};

template <typename W>
W CeilDiv(W a, W b) {
    // Integer division cuts towards zero, which already rounds a negative quotient up, so only a
    // positive remainder adds 1: 7 / 3 becomes 3 and -7 / 3 becomes -2. The divisor must be
    // positive.
    return a / b + (a % b > 0 ? 1 : 0);
}

// The samples k step, k = 1 .. count, that lie in [low, high).
template <typename W>
struct TSamples {
    W Step;
    W Count;

    // Sample k lies in the span when k runs from the rounded-up low / Step to one less than the
    // rounded-up high / Step. With step 10, low 25 and high 60, k runs from 3 to 5: the samples
    // 30, 40 and 50, while 60 belongs to the next span. Adjoining spans therefore share no sample.
    std::int64_t Between(W low, W high) const {
        const W first = std::max<W>(1, CeilDiv(low, Step));
        const W last = std::min<W>(Count, CeilDiv(high, Step) - 1);
        return last < first ? 0 : static_cast<std::int64_t>(last - first + 1);
    }
};

// Splits the samples by the window first, then divides those inside it by trigger period and
// channel. The work grows with the number of triggers and channels, not with the number of
// samples. ChannelTicks must already have one element per channel.
template <typename W>
void CountTicksIn(TTickCounts& ticks, std::int64_t step, std::int64_t count,
                  std::int64_t rangeEnd64, std::int64_t rangeStart64,
                  std::span<const std::int64_t> triggers, std::span<const std::int64_t> ends) {
    using A = TArithmetic<W>;
    const TSamples<W> samples{step, count};
    const W sampleEnd = static_cast<W>(count) * step + 1; // beyond the last sample
    const W rangeStart = A::Of(rangeStart64);
    const W rangeEnd = A::Of(rangeEnd64);
    ticks.Total = count;
    ticks.BeforeRange = samples.Between(-A::Infinity, rangeStart);
    // The later of both bounds opens this part, so a reversed window counts no sample twice: with
    // start 500 and end 300, samples below 500 count as before and those from 500 on as after.
    ticks.AfterRange = samples.Between(std::max(rangeStart, rangeEnd), A::Infinity);
    if (rangeStart >= rangeEnd || ends.empty())
        return;

    const W lastEnd = A::Of(ends.back());
    // The samples of [low, high) of one period that starts at origin: each in the channel of
    // its time relative to the origin.
    const auto countPeriod = [&](W origin, W low, W high) {
        // An open end arrives as Infinity. Cutting it just past the last sample keeps the sums
        // small and loses no sample.
        high = std::min(high, sampleEnd);
        if (low >= high)
            return;
        // Starting at the channel of the low bound skips those that ended before it. If the window
        // opens 300 ticks into a period and the channels end at 100, 200 and 400, the loop starts
        // at channel 2.
        const auto firstRelative =
            static_cast<std::int64_t>(std::clamp<W>(low - origin, 0, LargestInt64));
        for (auto c = static_cast<std::size_t>(ChannelOfTime(ends, firstRelative)); c < ends.size();
             ++c) {
            const W channelStart = origin + (c == 0 ? 0 : A::Of(ends[c - 1]));
            // Channel starts rise, so no later channel can hold a sample either. The part after
            // the last channel is empty in this case too, which is why returning skips nothing.
            if (channelStart >= high)
                return;
            ticks.ChannelTicks[c] += samples.Between(std::max(low, channelStart),
                                                     std::min(high, origin + A::Of(ends[c])));
        }
        ticks.AfterLastChannel += samples.Between(std::max(low, origin + lastEnd), high);
    };

    if (triggers.empty()) {
        countPeriod(rangeStart, rangeStart, rangeEnd);
        return;
    }
    // A sample before the first trigger has a negative relative time: channel 0.
    ticks.ChannelTicks[0] +=
        samples.Between(rangeStart, std::min<W>(rangeEnd, A::Of(triggers.front())));
    auto i = static_cast<std::size_t>(
        std::upper_bound(triggers.begin(), triggers.end(), rangeStart64) - triggers.begin());
    // Starts with the period in which the window opens, or with the first trigger when none lies
    // at or before the start. For triggers at 0, 100 and 200 and a start of 150, upper_bound gives
    // 2 and the loop begins at 1.
    for (i = i > 0 ? i - 1 : 0; i < triggers.size(); ++i) {
        const W origin = A::Of(triggers[i]);
        if (origin >= rangeEnd || origin >= sampleEnd)
            break;
        // The last period has no next trigger and runs to the end of the window. Two triggers at
        // the same time leave the first of them an empty period, which countPeriod drops.
        const W next = i + 1 < triggers.size() ? A::Of(triggers[i + 1]) : A::Infinity;
        countPeriod(origin, std::max(origin, rangeStart), std::min(next, rangeEnd));
    }
}

} // namespace

TTickCounts CountTicks(std::int64_t AStep, std::int64_t ATotalEnd, std::int64_t ARangeEnd,
                       std::int64_t ARangeStart, std::span<const std::int64_t> ATriggerTimes,
                       std::span<const std::int64_t> AChannelEnds) {
    TTickCounts ticks;
    ticks.ChannelTicks.assign(AChannelEnds.size(), 0);
    // A step below 1 would divide by zero or never advance. With step 10 an end of 95 gives 9 + 1
    // = 10 samples, the last at 100; an end of 100 gives 10 as well, and an end of 0 still gives
    // 1.
    const std::int64_t step = std::max<std::int64_t>(AStep, 1);
    // The sampling steps first and tests after: one sample at least, the last one at or beyond
    // the end.
    const std::int64_t count =
        ATotalEnd <= step ? 1 : ATotalEnd / step + (ATotalEnd % step != 0 ? 1 : 0);
    // The product is the time of the last sample and could itself exceed 64 bits, hence the wide
    // multiplication. It decides whether the 64-bit variant with its clamped bounds is exact.
    if (static_cast<__int128>(count) * step < (static_cast<__int128>(1) << 60))
        CountTicksIn<std::int64_t>(ticks, step, count, ARangeEnd, ARangeStart, ATriggerTimes,
                                   AChannelEnds);
    else
        CountTicksIn<__int128>(ticks, step, count, ARangeEnd, ARangeStart, ATriggerTimes,
                               AChannelEnds);
    return ticks;
}

TResultCode BuildPeriodicTriggers(std::int64_t AT0, std::int64_t AT1, double APeriod, double AUnit,
                                  TInt641DArray& ATriggerTimes) {
    ATriggerTimes.clear();
    // The conditions are negated comparisons, so that a NaN, for which each comparison is false,
    // is refused as well.
    if (!(APeriod > 0.0) || !std::isfinite(APeriod) || !(AUnit > 0.0))
        return ResultOutOfRange;
    double periods = 0.0;
    // Both times become doubles before the subtraction, which could overflow in 64 bits. From 0 to
    // 10000000 ticks of 1e-7 s is one second; a period of 0.3 s fits 3 times, which makes 4
    // triggers at 0, 3000000, 6000000 and 9000000.
    if (AT1 > AT0)
        periods =
            std::floor((static_cast<double>(AT1) - static_cast<double>(AT0)) * AUnit / APeriod);
    // Checked while still a double, because a huge or infinite quotient must not be cast to an
    // integer. The 1 stands for the trigger at AT0 itself.
    if (!(periods + 1.0 <= static_cast<double>(MaximumPeriodicTriggers)))
        return ResultOutOfRange;
    const auto last = static_cast<std::int64_t>(periods);
    ATriggerTimes.reserve(static_cast<std::size_t>(last + 1));
    for (std::int64_t i = 0; i <= last; ++i) {
        // Each offset is computed from i rather than from the trigger before, so rounding errors
        // do not add up along a long list.
        const auto offset = RoundToInt64(static_cast<double>(i) * APeriod / AUnit);
        const auto time = offset ? CheckedAdd(AT0, *offset) : std::nullopt;
        if (!time) {
            // A failure leaves an empty list, never the triggers built so far.
            ATriggerTimes.clear();
            return ResultOutOfRange;
        }
        ATriggerTimes.push_back(*time);
    }
    return ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Statistics

void SetupStatisticsVariables(TStatisticsVariables& AStats, std::int32_t ACount) {
    // A negative count becomes 0 before the cast could make a huge size of it. The four arrays get
    // the same length because they are indexed in parallel.
    const auto count = static_cast<std::size_t>(std::max(ACount, 0));
    AStats.Statistics.assign(count, TStatisticsX());
    AStats.Histograms.assign(count, {});
    AStats.PreviousEventTime.assign(count, 0);
    AStats.FirstEventProcessed.assign(count, 0);
}

void ClearStatisticsVariables(TStatisticsVariables& AStats) {
    for (TStatisticsX& statistic : AStats.Statistics)
        statistic.Clear();
    for (TInteger1DArray& histogram : AStats.Histograms)
        histogram.clear();
    // The previous event times may stay: while an element's flag is 0, its next event gives no
    // difference, so the old time is not used.
    std::fill(AStats.FirstEventProcessed.begin(), AStats.FirstEventProcessed.end(), 0);
}

bool StatisticsAddable(const TStatisticsVariables& ADest, const TStatisticsVariables& ASource) {
    const std::size_t count = ADest.size();
    if (ASource.size() != count || ASource.Histograms.size() != count ||
        ADest.Histograms.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!CheckedAdd(ADest.Statistics[i].DataNum, ASource.Statistics[i].DataNum))
            return false;
        const TInteger1DArray& from = ASource.Histograms[i];
        const TInteger1DArray& to = ADest.Histograms[i];
        // Only bins that both histograms have can overflow. A bin that one of them lacks takes
        // over the other's count unchanged.
        for (std::size_t bin = 0; bin < std::min(from.size(), to.size()); ++bin)
            if (!CheckedAdd(from[bin], to[bin]))
                return false;
    }
    return true;
}

TResultCode AddStatisticsVariablesFrom(TStatisticsVariables& ADest,
                                       const TStatisticsVariables& ASource) {
    // Everything is checked before anything is added, so a failure changes nothing.
    if (!StatisticsAddable(ADest, ASource))
        return ResultOutOfRange;
    for (std::size_t i = 0; i < ADest.size(); ++i) {
        std::ignore = ADest.Statistics[i].AddDataFrom(ASource.Statistics[i]); // checked above
        ADest.Statistics[i].Calculate();
        const TInteger1DArray& from = ASource.Histograms[i];
        TInteger1DArray& to = ADest.Histograms[i];
        // Histograms grow as differences arrive, so their lengths differ between sets. The shorter
        // destination is filled up with empty bins, while a longer one keeps its extra bins.
        if (to.size() < from.size())
            to.resize(from.size(), 0);
        for (std::size_t bin = 0; bin < from.size(); ++bin)
            to[bin] += from[bin];
    }
    return ResultOK;
}

void ScaleStatisticsVariables(TStatisticsVariables& AStats, double AScaler) {
    for (TStatisticsX& statistic : AStats.Statistics) {
        statistic.ScaleData(AScaler);
        statistic.Calculate();
    }
}

// Takes the set over into elements that sum in whole numbers during the pass. The set is held by
// reference and its previous times and flags are not updated until Finish, so it has to outlive
// the pass and should not be read before then.
TStatisticsPass::TStatisticsPass(TStatisticsVariables& AStats, const THistogramSettings& AHistogram,
                                 std::int32_t& ANegativeTimeSteps)
    : Statistics(AStats), Histograms(AStats.Histograms.data()), Histogram(AHistogram),
      NegativeTimeSteps(ANegativeTimeSteps) {
    const std::size_t count =
        std::min({AStats.Statistics.size(), AStats.Histograms.size(),
                  AStats.PreviousEventTime.size(), AStats.FirstEventProcessed.size()});
    Elements.resize(count);
    Size = count;
    for (std::size_t i = 0; i < count; ++i) {
        TElement& element = Elements[i];
        element.Previous = AStats.PreviousEventTime[i];
        element.Seen = AStats.FirstEventProcessed[i] != 0;
        // Whole-number sums are allowed only for a statistic that is still empty. One that already
        // holds values goes on in doubles, since adding a finished sum to it could round
        // differently from adding value by value.
        element.Exact = AStats.Statistics[i].DataNum == 0;
        // Without a first event there is no difference to sum yet, so the quick way stays closed
        // until AddSlowly has marked the element as seen.
        element.Limit = element.Seen ? QuickLimit(element) : 0;
    }
}

// The quick way only sums. It is open while the sums are whole numbers and no histogram has to be
// filled; 0 closes it.
std::uint64_t TStatisticsPass::QuickLimit(const TElement& AElement) const {
    return AElement.Exact && !Histogram.On ? ExactDifference : 0;
}

// Takes the cases that the quick sums cannot: the first event of an element, a step back in time,
// a difference or sum too large for exact counting, and the histogram. The difference is taken
// from APrevious, not from the element, and a first event only opens the quick way.
TResultCode TStatisticsPass::AddSlowly(TElement& AElement, std::size_t AIndex, std::int64_t ATime,
                                       std::int64_t APrevious) {
    if (!AElement.Seen) {
        AElement.Seen = true;
        AElement.Limit = QuickLimit(AElement);
        return ResultOK;
    }
    const auto difference = CheckedSub(ATime, APrevious);
    if (!difference)
        return ResultOutOfRange;
    // Meaningful only for a difference of 0 or more; negative ones are taken by the first branch
    // below and do not use it.
    const auto value = static_cast<std::uint64_t>(*difference);
    if (*difference < 0) {
        const auto negative = CheckedAdd(NegativeTimeSteps, 1);
        if (!negative)
            return ResultOutOfRange;
        NegativeTimeSteps = *negative;
    } else if (AElement.Exact && value < ExactDifference &&
               AElement.SumXX + value * value < ExactSum) {
        // Limiting the sum of squares limits the plain sum as well, since a whole number is never
        // larger than its square.
        AElement.SumXX += value * value;
        AElement.SumX += value;
        AElement.Minimum = std::min(AElement.Minimum, value);
        AElement.Maximum = std::max(AElement.Maximum, value);
        ++AElement.Count;
    } else {
        // From here on this element sums in doubles, value by value, as the statistic does.
        if (PutSums(AElement, AIndex) != ResultOK)
            return ResultOutOfRange;
        // Set after PutSums, which replaces an element that held sums by a fresh one and would
        // undo these two values.
        AElement.Exact = false;
        AElement.Limit = 0;
        if (Statistics.Statistics[AIndex].AddX(static_cast<double>(*difference)) != ResultOK)
            return ResultOutOfRange;
    }
    // Negative differences get here too and have a bin when the histogram's minimum is negative:
    // with minimum -50 and step width 10, a difference of -30 goes into bin 2.
    return Histogram.On ? AddToHistogram(Histograms[AIndex], *difference, Histogram) : ResultOK;
}

TResultCode TStatisticsPass::PutSums(TElement& AElement, std::size_t AIndex) {
    // Without a difference the element's minimum and maximum are not measured values and must not
    // reach the statistic.
    if (AElement.Count == 0)
        return ResultOK;
    TStatisticsX& statistic = Statistics.Statistics[AIndex];
    // Added in 64 bits and then held to the 32-bit range of DataNum. The check comes before any
    // change, so a refused count leaves both the statistic and the element as they were.
    const auto count = CheckedAdd<std::int64_t>(statistic.DataNum, AElement.Count);
    if (!count || *count > std::numeric_limits<std::int32_t>::max())
        return ResultOutOfRange;
    // Every partial sum was an integer below 2^53: the doubles would have held it exactly.
    statistic.DataSumX += static_cast<double>(AElement.SumX);
    statistic.DataSumXX += static_cast<double>(AElement.SumXX);
    const auto minimum = static_cast<double>(AElement.Minimum);
    const auto maximum = static_cast<double>(AElement.Maximum);
    if (minimum <= statistic.DataMinX)
        statistic.DataMinX = minimum;
    if (maximum >= statistic.DataMaxX)
        statistic.DataMaxX = maximum;
    statistic.DataNum = static_cast<std::int32_t>(*count);
    // The statistic holds values now: whatever comes is added in doubles.
    TElement emptied;
    // The last time and the flag are kept, so the next event still gives its difference to the
    // event before it.
    emptied.Previous = AElement.Previous;
    emptied.Seen = AElement.Seen;
    AElement = emptied;
    return ResultOK;
}

// Adds successive events that all belong to element AIndex; the Element field of the events is not
// read. Small differences are summed in blocks with a single test each, and everything else goes
// through Add one event at a time. Events before a failing one stay counted.
TResultCode TStatisticsPass::AddRun(std::size_t AIndex, std::span<const TStatisticsEvent> AEvents) {
    if (AEvents.empty())
        return ResultOK;
    if (AIndex >= Size)
        return ResultOutOfRange;
    TElement& element = Elements[AIndex];
    // Differences below 2^20 ticks and fewer than 2^12 of them add less than 2^52 to the sum
    // of squares: from below 2^52 it stays below 2^53, where the doubles count exactly.
    constexpr std::uint64_t smallDifference = std::uint64_t{1} << 20;
    constexpr std::size_t runLength = std::size_t{1} << 12;
    const std::size_t count = AEvents.size();
    const TStatisticsEvent* const events = AEvents.data();
    std::size_t k = 0;
    while (k < count) {
        // Events go singly while the element has no first event, has a histogram to fill, sums in
        // doubles or has reached 2^52 in its squares. The test is repeated for each event here,
        // because the first event can open the quick way for the rest of the run.
        if (element.Limit < ExactDifference || element.SumXX >= (std::uint64_t{1} << 52)) {
            if (Add(element, AIndex, events[k].Time) != ResultOK)
                return ResultOutOfRange;
            ++k;
            continue;
        }
        // The sums in locals, so that they stay in registers.
        std::int64_t previous = element.Previous;
        std::uint64_t sumX = element.SumX;
        std::uint64_t sumXX = element.SumXX;
        std::uint64_t minimum = element.Minimum;
        std::uint64_t maximum = element.Maximum;
        std::uint32_t added = element.Count;
        const std::size_t end = std::min(count, k + runLength);
        for (; k < end; ++k) {
            const std::int64_t time = events[k].Time;
            // As an unsigned number a step back becomes huge: from 100 to 90 gives 2^64 - 10. The
            // one comparison below thus catches negative and large differences alike.
            const std::uint64_t value =
                static_cast<std::uint64_t>(time) - static_cast<std::uint64_t>(previous);
            if (value >= smallDifference)
                break;
            previous = time;
            sumX += value;
            sumXX += value * value;
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
            ++added;
        }
        // The locals must be back in the element before Add is called below, as it continues from
        // the element's last time and sums.
        element.Previous = previous;
        element.SumX = sumX;
        element.SumXX = sumXX;
        element.Minimum = minimum;
        element.Maximum = maximum;
        element.Count = added;
        // A larger or negative difference goes the usual way.
        if (k < end) {
            if (Add(element, AIndex, events[k].Time) != ResultOK)
                return ResultOutOfRange;
            ++k;
        }
    }
    return ResultOK;
}

TResultCode TStatisticsPass::AddEach(std::span<const TStatisticsEvent> AEvents) {
    // Locals: the elements' stores cannot change them.
    TElement* const elements = Elements.data();
    const std::size_t size = Size;
    for (const TStatisticsEvent& event : AEvents) {
        // A negative element marks an event that has no place in this set and is passed over,
        // whereas an index beyond the set is an error that ends the pass over the events.
        if (event.Element < 0)
            continue;
        const auto index = static_cast<std::size_t>(event.Element);
        if (index >= size)
            return ResultOutOfRange;
        if (Add(elements[index], index, event.Time) != ResultOK)
            return ResultOutOfRange;
    }
    return ResultOK;
}

// Enters the same events twice: all of them as one run of the module, then each under its own
// tube. If the module's run fails, the tubes are left alone. Both kinds of failure are reported as
// an error in the file's content.
TResultCode AddStretchStatistics(TStatisticsPass& AModules, std::size_t AModule,
                                 TStatisticsPass& ATubes,
                                 std::span<const TStatisticsEvent> AEvents) {
    return AModules.AddRun(AModule, AEvents) == ResultOK && ATubes.AddEach(AEvents) == ResultOK
               ? ResultOK
               : ResultFileErrorInContent;
}

// Writes the sums, last times and flags back into the set, so that a later pass can resume from
// them. An element whose count does not fit does not stop the loop; the others are still written
// and the result reports the failure.
TResultCode TStatisticsPass::Finish() {
    TResultCode result = ResultOK;
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        if (PutSums(Elements[i], i) != ResultOK)
            result = ResultOutOfRange;
        Statistics.PreviousEventTime[i] = Elements[i].Previous;
        Statistics.FirstEventProcessed[i] = Elements[i].Seen ? 1 : 0;
    }
    return result;
}

TResultCode AddToHistogram(TInteger1DArray& AHistogram, std::int64_t ADifference,
                           const THistogramSettings& ASettings) {
    // Both limits belong to the range. With the limits 0 and 10000 and width 10, the difference
    // 10000 falls into bin 1000, the 1001st, which is the extra bin that CheckListmodeOptions
    // counts.
    if (!ASettings.On || ADifference < ASettings.Minimum || ADifference > ASettings.Maximum)
        return ResultOK;
    const auto bin =
        static_cast<std::size_t>((ADifference - ASettings.Minimum) / ASettings.Stepwidth);
    // The histogram is only as long as its highest bin in use. With minimum 0 and width 10, a
    // difference of 37 goes into bin 3 and an empty histogram grows to 4 bins.
    if (AHistogram.size() <= bin)
        AHistogram.resize(bin + 1, 0);
    const auto binCount = CheckedAdd(AHistogram[bin], 1);
    if (!binCount)
        return ResultOutOfRange;
    AHistogram[bin] = *binCount;
    return ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Import history item

namespace {

QString ChannelWord(int input) {
    return u"Channel_"_s + QString::number(input);
}

} // namespace

// Joins the items in a fixed order; each brings its own comma except the closing Add item. The
// default options of a source other than the first Mesydaq one give
// Trigger:None,Monitor1:Channel_1,Monitor2:Channel_2,Add:No when nothing is added.
QString ListmodeImportHistoryText(TListmodeSource ASource, const TListmodeOptions& AOptions,
                                  const TListmodeHistoryTexts& ATexts, bool AAdd) {
    QString text;
    bool triggered = false;
    if (ASource == ListmodeSourceWTLMesydaq1) {
        static const std::array<QString, 3> kinds = {u"None"_s, u"Fast"_s, u"Slow"_s};
        // The index is held to 2, so a value beyond the three kinds reads as Slow instead of
        // reaching past the array.
        text += u"Trigger:"_s + kinds[std::min<std::size_t>(AOptions.TriggerWTLMesydaq1, 2)] + u',';
        triggered = AOptions.TriggerWTLMesydaq1 != ListmodeTriggerWTLMesydaq1None;
    } else {
        switch (AOptions.Trigger) {
        case ListmodeTriggerFrequency:
            text += u"Trigger:Frequency="_s + ATexts.Frequency + u"Hz,"_s;
            break;
        case ListmodeTriggerPeriod:
            text += u"Trigger:Period="_s + ATexts.Period + u"s,"_s;
            break;
        case ListmodeTriggerNone:
            text += u"Trigger:None,"_s;
            break;
        default:
            // The distance from the first input's enumerator plus 1 is the number in the text,
            // which works only while the enumerators of the inputs follow one another. The same
            // holds for the trigger start and the monitors below.
            text += u"Trigger:"_s + ChannelWord(AOptions.Trigger - ListmodeTriggerCh1 + 1) + u',';
            break;
        }
        triggered = AOptions.Trigger != ListmodeTriggerNone;
        if (AOptions.Trigger == ListmodeTriggerFrequency ||
            AOptions.Trigger == ListmodeTriggerPeriod)
            text += u"TriggerStart:"_s +
                    (AOptions.TriggerStart == ListmodeTriggerStartFile
                         ? u"File"_s
                         : ChannelWord(AOptions.TriggerStart - ListmodeTriggerStartCh1 + 1)) +
                    u',';
    }
    // Without a trigger the range item is left out altogether, not written as All.
    if (triggered) {
        switch (AOptions.Range) {
        case ListmodeRangeTime:
            text += u"Range:Time="_s + ATexts.TimeMinH + u'h' + ATexts.TimeMinM + u'm' +
                    ATexts.TimeMinS + u"s.."_s + ATexts.TimeMaxH + u'h' + ATexts.TimeMaxM + u'm' +
                    ATexts.TimeMaxS + u"s,"_s;
            break;
        case ListmodeRangeTriggers:
            text += u"Range:Triggers="_s + ATexts.TriggersMin + u".."_s + ATexts.TriggersMax + u',';
            break;
        default:
            text += u"Range:All,"_s;
            break;
        }
    }
    if (ASource == ListmodeSourceWTLMesydaq1) {
        text += AOptions.WTLMesydaq1Repair ? u"Repair:Yes,"_s : u"Repair:No,"_s;
    } else {
        const auto monitor = [&](const QString& name, TListmodeMonitor source) {
            QString word;
            if (source == ListmodeMonitorStatic)
                word = u"StaticFile"_s;
            else if (source == ListmodeMonitorFixed)
                word = u"Fixed"_s;
            else
                word = ChannelWord(source - ListmodeMonitorCh1 + 1);
            text += name + u':' + word + u',';
        };
        monitor(u"Monitor1"_s, AOptions.Monitor1);
        monitor(u"Monitor2"_s, AOptions.Monitor2);
    }
    text += AAdd ? u"Add:Yes"_s : u"Add:No"_s;
    return text;
}

// ---------------------------------------------------------------------------------------------
// TListmodeInput

TResultCode TListmodeInput::OpenFile(const QString& AFileName) {
    Close();
    FromFile = true;
    // Only a regular file is read: a folder or a device of that name is no listmode file, and
    // a pipe would block the open.
    QStringList names;
    for (const QString& name : {WorkPath(AFileName), ReadPath(AFileName)}) {
        // A name that does not exist stays in the list, so that the open call reports the failure
        // itself. Only things that exist and are no regular file drop out, and when both names do,
        // the result is file not found.
        const QFileInfo info(name);
        if (!info.exists() || info.isFile())
            names.append(name);
    }
    if (names.isEmpty())
        return ResultFileNotFound;
    const TResultCode opened = OpenUntypedFilesForRead(File, names);
    // Keeps the name that was really opened of the two candidates, because Restart and Size work
    // from it.
    if (opened == ResultOK)
        Path = File.FileName();
    return opened;
}

void TListmodeInput::OpenBytes(QByteArrayView ABytes) {
    Close();
    FromFile = false;
    Bytes = ABytes;
    Position = 0;
}

TResultCode TListmodeInput::Restart() {
    // Going back in memory cannot fail. A file is opened anew by its path, which can fail if it
    // has gone in the meantime, so callers have to check the result.
    if (!FromFile) {
        Position = 0;
        return ResultOK;
    }
    (void)CloseUntypedFile(File); // read only: the close loses nothing
    return OpenUntypedFileForRead(File, Path);
}

void TListmodeInput::Close() {
    (void)CloseUntypedFile(File); // read only: the close loses nothing
    Bytes = {};
    Position = 0;
}

TResultCode TListmodeInput::Read(void* AData, std::size_t ACount, std::size_t& ADone) {
    if (FromFile) {
        std::int64_t done = 0;
        const TResultCode result = File.Read(AData, static_cast<std::int64_t>(ACount), done);
        ADone = static_cast<std::size_t>(done);
        return result;
    }
    // Position advances only by bytes that were available and so never passes the size; the
    // subtraction cannot wrap. At the end this gives ADone 0 together with ResultOK.
    const std::size_t available = static_cast<std::size_t>(Bytes.size()) - Position;
    ADone = std::min(ACount, available);
    // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
    if (ADone > 0)
        std::memcpy(AData, Bytes.data() + Position, ADone);
    Position += ADone;
    return ResultOK;
}

// Hands out a pointer to the bytes instead of filling a buffer of the caller. For memory input it
// points into the caller's own bytes; for a file it points into Part, which the next call
// overwrites and may move, so the bytes must be used before then. Only the first ADone of them are
// valid.
TResultCode TListmodeInput::ReadInPlace(std::size_t ACount, const std::uint8_t*& AData,
                                        std::size_t& ADone) {
    if (FromFile) {
        Part.resize(ACount);
        AData = Part.data();
        return Read(Part.data(), ACount, ADone);
    }
    const std::size_t available = static_cast<std::size_t>(Bytes.size()) - Position;
    ADone = std::min(ACount, available);
    AData = reinterpret_cast<const std::uint8_t*>(Bytes.data()) + Position;
    Position += ADone;
    return ResultOK;
}

TResultCode TListmodeInput::ReadLine(QString& ALine, std::size_t AMaxLength) {
    ALine.clear();
    std::string bytes;
    for (;;) {
        char c = 0;
        std::size_t done = 0;
        const TResultCode read = Read(&c, 1, done);
        if (read != ResultOK)
            return read;
        // The end before a line feed is a failure, yet ALine receives what was read, so a caller
        // can still use a last line that lacks its line feed. The other failures leave ALine
        // empty.
        if (done == 0) {
            ALine = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
            return ResultCantReadFile;
        }
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        // Tested before the byte is stored, so a line of exactly AMaxLength bytes still passes.
        // Dropped carriage returns do not count towards the length.
        if (bytes.size() >= AMaxLength)
            return ResultFileNotDataPurpose;
        bytes.push_back(c);
    }
    ALine = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return ResultOK;
}

std::int64_t TListmodeInput::Size() const {
    // For a file the size is asked of the file system at each call, not remembered from the
    // opening.
    if (!FromFile)
        return Bytes.size();
    return Path.isEmpty() ? -1 : QFileInfo(Path).size();
}

// ---------------------------------------------------------------------------------------------
// The channel rules of TDataFile

void TDataFile::SetChannelDefs(TFileType ASource, const TChannelDefs& AChannelDefs) {
    ChannelDefs = AChannelDefs;
    NumberOfChannels = static_cast<std::int32_t>(ChannelDefs.size());
    LastChannel = NumberOfChannels - 1;
    // The first Mesydaq source gets weights by width: widths of 10 and 30 become 0.25 and 0.75.
    // The other sources need the smallest width, from which TickStep derives the sampling step.
    // The list must not be empty, as its last element is read; CheckChannelDefs ensures that.
    if (ASource == ListmodeWTLMesydaq1) {
        // The last end is the sum of the widths (checked by CheckChannelDefs).
        const double sum = static_cast<double>(ChannelDefs.back().ChannelEndInt64);
        for (TOneChannelDef& def : ChannelDefs)
            def.ChannelWeight = static_cast<double>(def.ChannelWidthInt64) / sum;
    } else {
        MinChannelWidthInt64 = LargestInt64;
        for (const TOneChannelDef& def : ChannelDefs)
            MinChannelWidthInt64 = std::min(MinChannelWidthInt64, def.ChannelWidthInt64);
    }
}

// The pointers stand in channel order and lead straight into the detector data. They become
// invalid when such an array is reallocated, so they are collected anew for each pass.
void TDataFile::CollectChannelCells() {
    ChannelCells.clear();
    for (TOneChannel& channel : Channels)
        ChannelCells.push_back(channel.ChannelDetector.data());
}

// Lets the pass write directly into this object's channels, which therefore must stay in place
// until the pass is over. Of the counts only the total is carried in, so it goes on from the
// events counted so far.
void TDataFile::JoinStretchPass(TStretchPass& APass) {
    CollectChannelCells();
    APass.ChannelCells = ChannelCells.data();
    APass.Channels = &Channels;
    APass.CounterCount = NumberOfCounters;
    APass.Counts.Total = EventsTotal;
}

void TDataFile::KeepStretchCounts(const TStretchPass& APass, std::int32_t ANegativeTimeSteps) {
    const TEventCounts& counts = APass.Counts;
    NegativeTimeSteps = ANegativeTimeSteps;
    // Assigned, not added: the total already contains the earlier events that JoinStretchPass put
    // into the pass.
    EventsTotal = counts.Total;
    EventsBeforeRange = counts.BeforeRange;
    EventsAfterRange = counts.AfterRange;
    EventsAfterLastChannel = counts.AfterLastChannel;
    EventsInvalidTime = counts.InvalidTime;
    EventsInvalidAddress = counts.InvalidAddress;
    EventsInvalidAmplitude = counts.InvalidAmplitude;
}

void TDataFile::CountTicks(TFileType ASource, std::int64_t ATotalEnd, std::int64_t ARangeEnd,
                           std::int64_t ARangeStart) {
    (void)ASource; // both sources that sample use the same step rule
    const TInt641DArray ends = ChannelEnds(ChannelDefs);
    // The step comes from the smallest width, which SetChannelDefs must have set before, and the
    // periods from the trigger times held by this object. The leading colons call the free
    // function instead of this method.
    const TTickCounts ticks = ::CountTicks(TickStep(MinChannelWidthInt64), ATotalEnd, ARangeEnd,
                                           ARangeStart, TriggerEventTimes, ends);
    TicksTotal = ticks.Total;
    TicksBeforeRange = ticks.BeforeRange;
    TicksAfterRange = ticks.AfterRange;
    TicksAfterLastChannel = ticks.AfterLastChannel;
    for (std::size_t c = 0; c < Channels.size() && c < ticks.ChannelTicks.size(); ++c)
        Channels[c].ChannelTicks = ticks.ChannelTicks[c];
}

// Turns the counts of a finished import into its results: counter totals, seconds, monitors and
// scaled statistics. The sampled ticks must have been counted before. A sum beyond its range ends
// the method early, with the steps after it not done.
TResultCode TDataFile::FinishChannels(TFileType ASource, std::int32_t AMonitor1Static,
                                      std::int32_t AMonitor2Static,
                                      const TListmodeOptions& AOptions) {
    const double scale = ListmodeTimeUnit(ASource);
    // Seconds per sample, not per timer tick. A smallest width of 1000 ticks gives a step of 100,
    // which at 1e-7 s per tick is 1e-5 s.
    const double tick = static_cast<double>(TickStep(MinChannelWidthInt64)) * scale;

    for (std::size_t k = 0; k < Counters.size(); ++k) {
        std::int32_t sum = 0;
        for (const TOneChannel& channel : Channels) {
            // A channel that lacks this counter adds 0. A total beyond 32 bits is reported as an
            // error in the file's content rather than wrapped.
            const auto next = CheckedAdd(sum, ElementAt(channel.ChannelCounters, k).value_or(0));
            if (!next)
                return ResultFileErrorInContent;
            sum = *next;
        }
        Counters[k] = sum;
    }
    TimeTotal = static_cast<double>(TicksTotal) * tick;
    TimeBeforeRange = static_cast<double>(TicksBeforeRange) * tick;
    TimeAfterRange = static_cast<double>(TicksAfterRange) * tick;
    TimeAfterLastChannel = static_cast<double>(TicksAfterLastChannel) * tick;

    // Each channel's sum was kept while its events were counted.
    for (TOneChannel& channel : Channels) {
        if (const TResultCode summed = AddToSumChannels(channel); summed != ResultOK)
            return summed;
        channel.ChannelTime = static_cast<double>(channel.ChannelTicks) * tick;
    }

    const auto monitorOf = [&](const TOneChannel& channel, TListmodeMonitor source,
                               std::int32_t staticTotal, std::int32_t fixed) -> std::int32_t {
        switch (source) {
        case ListmodeMonitorStatic: {
            // A share of the total by the channel's share of the sampled time; never more in
            // size than the total, so it fits.
            const double share = static_cast<double>(channel.ChannelTicks) /
                                 static_cast<double>(std::max<std::int64_t>(TicksTotal, 1));
            // With 250 of 1000 samples in the channel, a static total of 800 gives 200. The lower
            // limit of 1 for the total ticks avoids a division by zero when nothing was sampled.
            return RoundToInt32(share * staticTotal).value_or(0);
        }
        case ListmodeMonitorFixed:
            return fixed;
        default:
            // The distance from the first input is the index into the channel's counters; a
            // missing counter reads as 0.
            return ElementAt(channel.ChannelCounters, source - ListmodeMonitorCh1).value_or(0);
        }
    };
    for (TOneChannel& channel : Channels) {
        channel.ChannelMoni1 =
            monitorOf(channel, AOptions.Monitor1, AMonitor1Static, AOptions.Monitor1Value);
        channel.ChannelMoni2 =
            monitorOf(channel, AOptions.Monitor2, AMonitor2Static, AOptions.Monitor2Value);
    }
    const auto isCounterInput = [](TListmodeMonitor source) {
        return source >= ListmodeMonitorCh1 && source <= ListmodeMonitorCh4;
    };
    const auto average = [&](std::int32_t TOneChannel::*monitor) {
        // Summed in 64 bits, since the 32-bit monitors of many channels together can exceed 32
        // bits. Monitors of 10, 20 and 33 give 63 / 3 = 21 in each channel.
        std::int64_t sum = 0;
        for (const TOneChannel& channel : Channels)
            sum += channel.*monitor;
        const auto mean =
            RoundToInt32(static_cast<double>(sum) /
                         static_cast<double>(std::max<std::size_t>(Channels.size(), 1)))
                .value_or(0);
        for (TOneChannel& channel : Channels)
            channel.*monitor = mean;
    };
    // Only counter inputs are averaged. A fixed value is the same in each channel anyway, and a
    // static total has already been shared out by open time.
    if (AOptions.Monitor1Average && isCounterInput(AOptions.Monitor1))
        average(&TOneChannel::ChannelMoni1);
    if (AOptions.Monitor2Average && isCounterInput(AOptions.Monitor2))
        average(&TOneChannel::ChannelMoni2);

    // The statistics are in ticks up to here and in seconds afterwards. Finishing the same data
    // twice would scale them twice.
    ScaleStatisticsVariables(StatisticsDetectorModules, scale);
    ScaleStatisticsVariables(StatisticsDetectorTubes, scale);
    ScaleStatisticsVariables(StatisticsCounters, scale);
    return ResultOK;
}
