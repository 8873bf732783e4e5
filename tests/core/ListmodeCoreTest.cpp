/*
 * Checks the calculations behind a listmode import: counting sample ticks per channel, finding
 * channels and event windows, placing triggers, gathering time differences, writing the history
 * text and reading input. Where a fast method replaces a plain one, the tests run both and demand
 * equal results: CountTicks against a loop over the samples, and TStatisticsPass against adding
 * the differences one by one. The other functions are checked with small tables of cases whose
 * expected values can be worked out by hand, with weight on limits, empty input and refused
 * values.
 */
#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/ListmodeDecoding.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;
using namespace ListmodeFixtures;

namespace {

// Serves as a trigger number with no real upper limit and as the largest histogram bound, both
// places where adding 1 in 32 bits would overflow.
constexpr std::int32_t LargestInt32 = std::numeric_limits<std::int32_t>::max();

// The sampling as a loop over every sample, each trigger searched from the last one and the
// channel search going on from the last channel: what the closed form must equal.
TTickCounts LiteralCountTicks(std::int64_t step, std::int64_t totalEnd, std::int64_t rangeEnd,
                              std::int64_t rangeStart, const TInt641DArray& triggers,
                              const TInt641DArray& ends) {
    TTickCounts ticks;
    ticks.ChannelTicks.assign(ends.size(), 0);
    std::int64_t t = 0;
    std::size_t triggerIndex = 0;
    std::size_t channel = 0;
    // Time advances before it is classified, so 0 is never sampled, and the end is tested last, so
    // one sample is taken even for an end of 0 or less. The last sample may pass the end: a step
    // of 3 and an end of 100 give 34 samples, the last at 102.
    do {
        ++ticks.Total;
        t += step;
        // The start is tested before the end, which decides how a window that closes before it
        // opens is counted. With a start of 50 and an end of 20, a sample at 30 counts as before
        // the range, not after it.
        if (t < rangeStart) {
            ++ticks.BeforeRange;
        } else if (t >= rangeEnd) {
            ++ticks.AfterRange;
        } else {
            // Without triggers the channels count from the opening of the window.
            std::int64_t r = t - rangeStart;
            if (!triggers.empty()) {
                std::size_t i = triggerIndex;
                // The search ends at the last trigger not later than t, and of two equal triggers
                // it takes the second. It stops at index 0 when t lies before the first trigger; r
                // is then negative, and the sample falls into channel 0.
                if (triggers[i] <= t)
                    while (i + 1 < triggers.size() && triggers[i + 1] <= t)
                        ++i;
                else
                    while (i > 0 && triggers[i] > t)
                        --i;
                // The channel search below moves forward only. That holds while r grows, but a new
                // trigger sets r back, so the search has to begin again at channel 0.
                if (i != triggerIndex)
                    channel = 0;
                triggerIndex = i;
                r = t - triggers[i];
            }
            if (r >= ends.back()) {
                ++ticks.AfterLastChannel;
            } else {
                // Needs no bound check, because r is below the last end here. A sample exactly on
                // an end belongs to the next channel.
                while (ends[channel] <= r)
                    ++channel;
                ++ticks.ChannelTicks[channel];
            }
        }
    } while (t < totalEnd);
    return ticks;
}

// In the loop each sample lands in exactly one of the counters besides Total. Comparing them one
// by one shows which border was drawn differently, even when the totals agree.
void ExpectSameTicks(const TTickCounts& closed, const TTickCounts& literal) {
    EXPECT_EQ(closed.Total, literal.Total);
    EXPECT_EQ(closed.BeforeRange, literal.BeforeRange);
    EXPECT_EQ(closed.AfterRange, literal.AfterRange);
    EXPECT_EQ(closed.AfterLastChannel, literal.AfterLastChannel);
    EXPECT_EQ(closed.ChannelTicks, literal.ChannelTicks);
}

TEST(ListmodeCoreTest, ClosedFormTickCountsEqualTheSamplingLoop) {
    const TInt641DArray ends = {10, 30, 60};
    struct TCase {
        std::int64_t Step, TotalEnd, RangeEnd, RangeStart;
        TInt641DArray Triggers;
    };
    // Worked example for {2, 150, 120, 25}: of 75 samples, 12 lie before 25 and 16 at 120 or
    // later. The 47 between have r = 1, 3, ... 93, which puts 5, 10 and 15 into the channels and
    // 17 after the last one.
    const std::vector<TCase> cases = {
        {1, 100, LargestInt64, 0, {}},
        {3, 100, LargestInt64, 0, {}},
        {1, 0, LargestInt64, 0, {}},   // one sample even for an end of 0
        {5, -20, LargestInt64, 0, {}}, // and for an end before 0
        {2, 150, 120, 25, {}},
        {1, 100, 20, 50, {}}, // a window that closes before it opens
        {4, 400, LargestInt64, LargestInt64, {}},
        {1, 300, LargestInt64, 50, {50, 100, 100, 170, 260}},
        {7, 500, 400, 120, {50, 100, 170, 260}},
        {3, 90, LargestInt64, 0, {40}}, // samples before the only trigger: channel 0
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Step * 1000 + c.TotalEnd);
        ExpectSameTicks(
            CountTicks(c.Step, c.TotalEnd, c.RangeEnd, c.RangeStart, c.Triggers, ends),
            LiteralCountTicks(c.Step, c.TotalEnd, c.RangeEnd, c.RangeStart, c.Triggers, ends));
    }

    // Many small random cases.
    std::mt19937 random(20240517);
    // The generator has a fixed seed, so a failing case comes back on the next run with the same
    // standard library; the distribution may draw other values with another one.
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    for (int n = 0; n < 2000; ++n) {
        TInt641DArray randomEnds;
        std::int64_t end = 0;
        // Each width is at least 1, so the ends rise strictly and no channel is empty.
        for (std::int64_t c = uniform(1, 5); c > 0; --c)
            randomEnds.push_back(end += uniform(1, 40));
        TInt641DArray triggers;
        for (std::int64_t k = uniform(0, 6); k > 0; --k)
            triggers.push_back(uniform(0, 400));
        // Both ways of counting expect ascending triggers. Equal ones may occur and are wanted
        // here.
        std::sort(triggers.begin(), triggers.end());
        const std::int64_t step = uniform(1, 12);
        const std::int64_t totalEnd = uniform(-10, 500);
        const std::int64_t rangeStart = uniform(0, 300);
        // One window in four has no upper limit. The others draw their end independently of the
        // start, so some close before they open.
        const std::int64_t rangeEnd = uniform(0, 3) == 0 ? LargestInt64 : uniform(0, 600);
        SCOPED_TRACE(n);
        ExpectSameTicks(
            CountTicks(step, totalEnd, rangeEnd, rangeStart, triggers, randomEnds),
            LiteralCountTicks(step, totalEnd, rangeEnd, rangeStart, triggers, randomEnds));
    }
}

TEST(ListmodeCoreTest, TickCountsOfALongMeasurementNeedNoLoopOverTheTicks) {
    // 2^46 ticks of 100 ns (about 81 days) at a step of 1: a loop would take hours.
    const std::int64_t end = std::int64_t{1} << 46;
    // The samples are 1 to end. Those from 1 to end / 2 - 1 lie in the channel, and the one
    // exactly on its end already counts as after it, which gives the extra 1 below.
    const TTickCounts ticks = CountTicks(1, end, LargestInt64, 0, {}, TInt641DArray{end / 2});
    EXPECT_EQ(ticks.Total, end);
    EXPECT_EQ(ticks.ChannelTicks[0], end / 2 - 1); // the sample at 0 is never taken
    EXPECT_EQ(ticks.AfterLastChannel, end / 2 + 1);

    // Near the end of the 64-bit range the arithmetic goes on in 128 bits.
    const std::int64_t huge = LargestInt64 - 5;
    // Samples 1 to huge - 11 fall into the channel and the 11 from huge - 10 to huge after it.
    // None reaches the range end, which is still 5 ticks away.
    const TTickCounts far = CountTicks(1, huge, LargestInt64, 0, {}, TInt641DArray{huge - 10});
    EXPECT_EQ(far.Total, huge);
    EXPECT_EQ(far.ChannelTicks[0], huge - 11);
    EXPECT_EQ(far.AfterLastChannel, 11);
    EXPECT_EQ(far.AfterRange, 0);
}

TEST(ListmodeCoreTest, TickStepIsATenthOfTheSmallestChannelBetweenOneAndHundred) {
    // The tenth is rounded with halves going to the even number: 15 gives 1.5 and so 2, 25 gives
    // 2.5 and also 2. Widths of 5 and 1 would round to 0, a step that never advances, and are
    // raised to 1.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {2000, 100}, {300, 30}, {5, 1}, {1, 1}, {15, 2}, {25, 2}, {1000000000, 100}};
    for (const auto& [width, step] : cases)
        EXPECT_EQ(TickStep(width), step) << width;
}

TEST(ListmodeCoreTest, ChannelOfATimeIsTheFirstChannelEndingAfterIt) {
    const TChannelDefs defs = ChannelDefsOfWidths({10, 20, 30});
    EXPECT_EQ(CheckChannelDefs(defs), ResultOK);
    const TInt641DArray ends = ChannelEnds(defs);
    EXPECT_EQ(ends, (TInt641DArray{10, 30, 60}));
    // The ends are exclusive, so 10 is already in channel 1. A time at or past the last end gives
    // 3, the number of channels and thus no valid index, which a caller has to test for. Negative
    // times give channel 0.
    const std::vector<std::pair<std::int64_t, std::int32_t>> cases = {
        {0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {59, 2}, {60, 3}, {-5, 0}};
    for (const auto& [time, channel] : cases)
        EXPECT_EQ(ChannelOfTime(ends, time), channel) << time;
}

TEST(ListmodeCoreTest, ChannelDefinitionsTheImportersCannotRelyOnAreRefused) {
    // Each set breaks one rule: the ends must follow from the widths (10 + 20 is 30, not 31), no
    // width may be 0, and the sum must fit into 64 bits, which 10 + LargestInt64 does not. A list
    // without channels is refused too.
    TChannelDefs gap = ChannelDefsOfWidths({10, 20});
    gap[1].ChannelEndInt64 = 31;
    TChannelDefs empty = ChannelDefsOfWidths({10, 0});
    TChannelDefs overflow = ChannelDefsOfWidths({10, 10});
    overflow[1].ChannelWidthInt64 = LargestInt64;
    overflow[1].ChannelEndInt64 = LargestInt64;
    for (const TChannelDefs& defs : {TChannelDefs{}, gap, empty, overflow})
        EXPECT_EQ(CheckChannelDefs(defs), ResultOutOfRange);
}

TEST(ListmodeCoreTest, EventWindowByTimesOrByTriggerNumbers) {
    TListmodeOptions options;
    const TInt641DArray triggers = {100, 200, 300, 400, 500};
    std::int64_t start = 0;
    std::int64_t end = 0;
    struct TCase {
        TListmodeTrigger Trigger;
        TListmodeRange Range;
        std::int64_t TimeMin, TimeMax;
        std::int32_t TriggerMin, TriggerMax;
        std::int64_t Start, End;
    };
    // With a time range, the window opens at TimeMin or at the first trigger, whichever is later:
    // 5 becomes 100, but 250 stays. With a trigger range, numbers count from 0 and the window runs
    // up to the trigger after the last one wanted, so 2 to 3 gives 300 to 500. Without such a
    // trigger the end is open. A first number outside the list, 7 or -1, puts the start at
    // LargestInt64, so that no event time below it gets in.
    const std::vector<TCase> cases = {
        {ListmodeTriggerNone, ListmodeRangeTime, 5, 50, 0, 0, 5, 50},
        {ListmodeTriggerCh1, ListmodeRangeTime, 5, 450, 0, 0, 100, 450},
        {ListmodeTriggerCh1, ListmodeRangeTime, 250, 450, 0, 0, 250, 450},
        {ListmodeTriggerCh1, ListmodeRangeTriggers, 0, 0, 2, 3, 300, 500},
        {ListmodeTriggerCh1, ListmodeRangeTriggers, 0, 0, 3, 4, 400, LargestInt64},
        {ListmodeTriggerCh1, ListmodeRangeTriggers, 0, 0, 0, LargestInt32, 100, LargestInt64},
        {ListmodeTriggerCh1, ListmodeRangeTriggers, 0, 0, 7, 9, LargestInt64, LargestInt64},
        {ListmodeTriggerCh1, ListmodeRangeTriggers, 0, 0, -1, 0, LargestInt64, 200},
    };
    for (const TCase& c : cases) {
        options.Trigger = c.Trigger;
        options.Range = c.Range;
        ASSERT_EQ(GetEventRange(options, triggers, c.TimeMin, c.TimeMax, c.TriggerMin, c.TriggerMax,
                                start, end),
                  ResultOK);
        EXPECT_EQ(start, c.Start) << c.TriggerMin;
        EXPECT_EQ(end, c.End) << c.TriggerMin;
    }
    // A window that would open at the first trigger of a file without one.
    options.Trigger = ListmodeTriggerCh2;
    options.Range = ListmodeRangeTime;
    EXPECT_EQ(GetEventRange(options, {}, 0, 10, 0, 0, start, end), ResultFileErrorInContent);
}

TEST(ListmodeCoreTest, RelativeTimesCountFromTheLastTriggerBefore) {
    const TInt641DArray triggers = {100, 200, 300};
    TRelativeEventTime relative(triggers, 100);
    // One object answers all the times, and they jump back as well as forth, so the index left by
    // the previous call must not limit the search. After 250 used trigger 1, 120 has to return to
    // trigger 0. Before the first trigger the result is negative: 50 - 100 = -50.
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int32_t>> cases = {
        {150, 50, 0}, {250, 50, 1}, {120, 20, 0}, {1000, 700, 2}, {300, 0, 2}, {50, -50, 0}};
    for (const auto& [time, result, index] : cases) {
        EXPECT_EQ(relative(time), result) << time;
        EXPECT_EQ(relative.TriggerIndex(), index) << time;
    }
    // With no triggers, times count from the second argument: 100 - 40 = 60.
    TRelativeEventTime untriggered({}, 40);
    EXPECT_EQ(untriggered(100), 60);
}

TEST(ListmodeCoreTest, PeriodicTriggersAreBoundedAndNeedAPositivePeriod) {
    TInt641DArray triggers;
    // 0.1 s is 1,000,000 ticks of 100 ns, so the triggers from 0 to 10,000,000 fit below the end,
    // eleven in all.
    ASSERT_EQ(BuildPeriodicTriggers(0, 10'500'000, 0.1, 1e-7, triggers), ResultOK);
    ASSERT_EQ(triggers.size(), 11u);
    for (std::size_t i = 0; i < triggers.size(); ++i)
        EXPECT_EQ(triggers[i], static_cast<std::int64_t>(i) * 1'000'000);
    // An end before the start still leaves one trigger, at the start.
    ASSERT_EQ(BuildPeriodicTriggers(500, 400, 0.1, 1e-7, triggers), ResultOK);
    EXPECT_EQ(triggers, (TInt641DArray{500}));
    for (const double period : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), 1e-12})
        EXPECT_EQ(BuildPeriodicTriggers(0, 10'000'000'000, period, 1e-7, triggers),
                  ResultOutOfRange)
            << period;
    // The list held the trigger at 500 before the refused calls, so this shows that a failure does
    // not leave old triggers behind.
    EXPECT_TRUE(triggers.empty());
}

TEST(ListmodeCoreTest, TimeDifferencesGoToStatisticsAndHistogramBins) {
    TStatisticsVariables stats;
    SetupStatisticsVariables(stats, 2);
    // Binning is on, from 0 to 10000 in steps of 10. Both limits are included, which makes 10000 /
    // 10 + 1 = 1001 bins.
    const THistogramSettings histogram{true, 0, 10000, 10};
    std::int32_t negative = 0;
    // Element 1: times 5, 5, 10005, 20006, 20000: differences 0, 10000, 10001, -6.
    for (const std::int64_t time : {5, 5, 10005, 20006, 20000})
        ASSERT_EQ(AddEventTime(stats, 1, time, histogram, negative), ResultOK);
    // The first time has no predecessor and yields no difference. The step back of 6 is counted
    // here and kept out of the statistic, which leaves three values. 10001 enters the statistic
    // but lies above the histogram's maximum and gets no bin.
    EXPECT_EQ(negative, 1);
    stats.Statistics[1].Calculate();
    EXPECT_EQ(stats.Statistics[1].Number, 3);
    EXPECT_EQ(stats.Statistics[1].MaximumX, 10001.0);
    ASSERT_EQ(stats.Histograms[1].size(), 1001u); // the last bin holds a difference of 10000
    EXPECT_EQ(stats.Histograms[1][0], 1);
    EXPECT_EQ(stats.Histograms[1][1000], 1);
    EXPECT_TRUE(stats.Histograms[0].empty());
    // With two elements the valid numbers are 0 and 1.
    EXPECT_EQ(AddEventTime(stats, 2, 0, histogram, negative), ResultOutOfRange);

    // A histogram whose minimum lies below 0 also bins negative differences.
    SetupStatisticsVariables(stats, 1);
    ASSERT_EQ(AddEventTime(stats, 0, 100, {true, -50, 50, 25}, negative), ResultOK);
    ASSERT_EQ(AddEventTime(stats, 0, 70, {true, -50, 50, 25}, negative), ResultOK);
    // The difference is -30, and (-30 + 50) / 25 is 0.8, so it falls into bin 0. The histogram has
    // a single bin although the range would allow five, because it grows only as far as the
    // highest bin in use.
    EXPECT_EQ(stats.Histograms[0], (TInteger1DArray{1}));

    TListmodeOptions options;
    options.StatisticsHistogram = true;
    EXPECT_EQ(CheckListmodeOptions(options), ResultOK);
    // The step width is the divisor when a bin is chosen, so 0 cannot be accepted.
    options.StatisticsHistogramStepwidth = 0;
    EXPECT_EQ(CheckListmodeOptions(options), ResultOutOfRange);
    options.StatisticsHistogramStepwidth = 1;
    options.StatisticsHistogramMinimum = std::numeric_limits<std::int32_t>::min();
    options.StatisticsHistogramMaximum = LargestInt32;
    EXPECT_EQ(CheckListmodeOptions(options), ResultOutOfRange); // 2^32 bins per element
}

TEST(ListmodeCoreTest, StatisticsOfAPassEqualTheValueByValueSums) {
    // The pass sums in integers while that gives the doubles' sums exactly; every way of
    // adding must leave the statistic exactly as AddX of each difference in turn would.
    constexpr std::int64_t big = std::int64_t{1} << 26;
    struct TCase {
        const char* Name;
        std::vector<std::int64_t> Times; // of element 0
        bool Histogram;
    };
    // Steps of 0 to 2999, so equal times can follow each other and a difference of 0 is part of
    // the data.
    std::vector<std::int64_t> manySmall;
    std::mt19937_64 random(7);
    for (std::int64_t time = 0; manySmall.size() < 10000; time += random() % 3000)
        manySmall.push_back(time);
    // Steps a little over 2^25: their squares pass 2^53 after eight, and then the doubles
    // round.
    std::vector<std::int64_t> squaresBeyond2To53 = {0};
    for (std::int64_t k = 0; k < 40; ++k)
        squaresBeyond2To53.push_back(squaresBeyond2To53.back() + big / 2 + 1 + k % 5);
    // Steps whose squares have more bits than a double holds.
    std::vector<std::int64_t> squaresBeyondDoubles = {0};
    // The steps are odd and a little over 1.5 * 2^26. Their squares exceed 9 * 2^50, which is more
    // than 2^53, and are odd too, so a double has to drop the last bit of every one.
    for (std::int64_t k = 0; k < 5; ++k)
        squaresBeyondDoubles.push_back(squaresBeyondDoubles.back() + big + big / 2 + 1 + 2 * k);
    const std::vector<TCase> cases = {
        {"small steps", manySmall, false},
        {"small steps binned", manySmall, true},
        {"a step back", {10, 20, 15, 40, 40, 41}, false},
        {"a step of 2^26 and more", {0, 5, 5 + big, 6 + big, 6 + 3 * big, 7 + 3 * big}, false},
        {"sums of squares beyond 2^53", squaresBeyond2To53, false},
        {"squares beyond a double's bits", squaresBeyondDoubles, false},
        {"steps of 2^20 in long runs", {0, 1 << 20, (1 << 21) - 1, (1 << 21) + 5}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const THistogramSettings histogram{c.Histogram, 0, 100000, 7};
        // The reference: each difference on its own.
        TStatisticsX reference;
        TInteger1DArray referenceBins;
        std::int32_t referenceNegative = 0;
        // Starts at 1 because the first time only serves as the predecessor. Every difference is
        // handed to AddToHistogram, even a negative one or one with binning switched off, so the
        // settings alone decide what is binned.
        for (std::size_t k = 1; k < c.Times.size(); ++k) {
            const std::int64_t difference = c.Times[k] - c.Times[k - 1];
            if (difference < 0)
                ++referenceNegative;
            else
                ASSERT_EQ(reference.AddX(static_cast<double>(difference)), ResultOK);
            ASSERT_EQ(AddToHistogram(referenceBins, difference, histogram), ResultOK);
        }
        // AddEach is given no element number, so each event has to carry it; here it is element 0
        // throughout.
        std::vector<TStatisticsEvent> events;
        for (const std::int64_t time : c.Times)
            events.push_back({time, 0, 0});
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way);
            TStatisticsVariables stats;
            SetupStatisticsVariables(stats, 2);
            std::int32_t negative = 0;
            {
                // The pass lives in its own block, so the results are read only after Finish has
                // returned and the pass is gone.
                TStatisticsPass pass(stats, histogram, negative);
                if (way == 0) {
                    for (const std::int64_t time : c.Times)
                        ASSERT_EQ(pass.Add(0, time), ResultOK);
                } else if (way == 1) {
                    ASSERT_EQ(pass.AddRun(0, events), ResultOK);
                } else {
                    ASSERT_EQ(pass.AddEach(events), ResultOK);
                }
                ASSERT_EQ(pass.Finish(), ResultOK);
            }
            const TStatisticsX& statistic = stats.Statistics[0];
            // These are exact comparisons, also for the sums held as doubles. A tolerance would
            // hide the very rounding differences that switching between integer and double sums
            // could bring in.
            EXPECT_EQ(statistic.DataNum, reference.DataNum);
            EXPECT_EQ(statistic.DataSumX, reference.DataSumX);
            EXPECT_EQ(statistic.DataSumXX, reference.DataSumXX);
            EXPECT_EQ(statistic.DataMinX, reference.DataMinX);
            EXPECT_EQ(statistic.DataMaxX, reference.DataMaxX);
            EXPECT_EQ(stats.Histograms[0], referenceBins);
            EXPECT_EQ(negative, referenceNegative);
            // The last time is kept even after a step back, so that a later time of this element
            // is compared with its direct predecessor.
            EXPECT_EQ(stats.PreviousEventTime[0], c.Times.back());
            EXPECT_EQ(stats.Statistics[1].DataNum, 0);
        }
    }
}

TEST(ListmodeCoreTest, ImportHistoryTextNamesTheSettingsAsTyped) {
    TListmodeHistoryTexts texts;
    texts.Frequency = u"12.5"_s;
    texts.Period = u"0.08"_s;
    texts.TimeMinH = u"0"_s;
    texts.TimeMinM = u"1"_s;
    texts.TimeMinS = u"30"_s;
    texts.TimeMaxH = u"2"_s;
    texts.TimeMaxM = u"0"_s;
    texts.TimeMaxS = u"0"_s;
    texts.TriggersMin = u"3"_s;
    texts.TriggersMax = u"5"_s;
    // Starts from the default options, so a case lists just the settings that differ from them.
    const auto options = [](auto change) {
        TListmodeOptions o;
        change(o);
        return o;
    };
    struct TCase {
        TListmodeSource Source;
        TListmodeOptions Options;
        bool Add;
        QString Text;
    };
    // Numbers in the expected texts, such as 12.5 or 3..5, come from the typed texts and not from
    // the options. TriggerStart appears with the generated triggers, frequency and period. In the
    // fourth case a time range is set, but without a trigger the range is left out of the text.
    // The Mesydaq1 source has its own trigger setting and names Repair in place of the monitors.
    const std::vector<TCase> cases = {
        {ListmodeSourceWTLMesydaq2, options([](TListmodeOptions& o) {
             o.Trigger = ListmodeTriggerCh1;
             o.Monitor1 = ListmodeMonitorCh2;
             o.Monitor2 = ListmodeMonitorCh3;
         }),
         false, u"Trigger:Channel_1,Range:All,Monitor1:Channel_2,Monitor2:Channel_3,Add:No"_s},
        {ListmodeSourceILLD22, options([](TListmodeOptions& o) {
             o.Trigger = ListmodeTriggerFrequency;
             o.TriggerStart = ListmodeTriggerStartCh4;
             o.Range = ListmodeRangeTime;
             o.Monitor1 = ListmodeMonitorStatic;
             o.Monitor2 = ListmodeMonitorFixed;
         }),
         true,
         u"Trigger:Frequency=12.5Hz,TriggerStart:Channel_4,Range:Time=0h1m30s..2h0m0s,"
         u"Monitor1:StaticFile,Monitor2:Fixed,Add:Yes"_s},
        {ListmodeSourceILLD22, options([](TListmodeOptions& o) {
             o.Trigger = ListmodeTriggerPeriod;
             o.Range = ListmodeRangeTriggers;
         }),
         false,
         u"Trigger:Period=0.08s,TriggerStart:File,Range:Triggers=3..5,Monitor1:Channel_1,"
         u"Monitor2:Channel_2,Add:No"_s},
        {ListmodeSourceWTLMesydaq2,
         options([](TListmodeOptions& o) { o.Range = ListmodeRangeTime; }), false,
         u"Trigger:None,Monitor1:Channel_1,Monitor2:Channel_2,Add:No"_s},
        {ListmodeSourceWTLMesydaq1, options([](TListmodeOptions& o) {
             o.TriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1Slow;
             o.Range = ListmodeRangeTriggers;
             o.WTLMesydaq1Repair = false;
         }),
         true, u"Trigger:Slow,Range:Triggers=3..5,Repair:No,Add:Yes"_s},
        {ListmodeSourceWTLMesydaq1, TListmodeOptions(), false, u"Trigger:None,Repair:Yes,Add:No"_s},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListmodeImportHistoryText(c.Source, c.Options, texts, c.Add), c.Text);
}

TEST(ListmodeCoreTest, InputFromMemoryReadsBytesAndBoundedLines) {
    const QByteArray bytes = "first line\r\nsecond\nno end";
    TListmodeInput input;
    input.OpenBytes(bytes);
    EXPECT_EQ(input.Size(), bytes.size());
    QString line;
    EXPECT_EQ(input.ReadLine(line, 100), ResultOK);
    EXPECT_EQ(line, u"first line"_s);
    EXPECT_EQ(input.ReadLine(line, 3), ResultFileNotDataPurpose); // longer than allowed
    // Goes back to the first byte, so the next reads do not depend on where the refused line left
    // the position.
    ASSERT_EQ(input.Restart(), ResultOK);
    char buffer[5] = {};
    std::size_t done = 0;
    EXPECT_EQ(input.Read(buffer, 5, done), ResultOK);
    // The length is given because the buffer is full and has no terminating zero.
    EXPECT_EQ(QByteArray(buffer, 5), QByteArray("first"));
    // Byte and line reads share one position: this call gets the rest of the first line, the next
    // one "second", and the third meets the end of the data. That third call reports an error but
    // still hands over the text it found.
    EXPECT_EQ(input.ReadLine(line, 100), ResultOK);
    EXPECT_EQ(input.ReadLine(line, 100), ResultOK);
    EXPECT_EQ(input.ReadLine(line, 100), ResultCantReadFile); // the end before a line feed
    EXPECT_EQ(line, u"no end"_s);
    // Reading at the end is no error; the byte count of 0 is what tells the caller.
    EXPECT_EQ(input.Read(buffer, 5, done), ResultOK);
    EXPECT_EQ(done, 0u);
}

} // namespace
