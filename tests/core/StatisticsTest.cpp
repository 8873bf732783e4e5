/*
 * Checks the running statistics of one variable and of pairs, which collect sums, a count and
 * limits as values arrive and turn them into results only in Calculate. The Data fields hold the
 * collected state; the fields without that prefix hold the results of the last Calculate and go
 * stale when data change. Values can also be removed, scaled and merged, and the tests follow what
 * each of these does to the sums and to the limits. The limits need most care, because a removed
 * value cannot be taken out of them as it can out of a sum.
 */
#include "toolbox/MyMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Marker for a number that does not exist. In limits its sign carries meaning: minimum U with
// maximum -U means no data yet, while -U with U means that the limits are lost.
constexpr double U = UndefinedFloat;
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// Markers must match exactly, sign included. Other values may be off by 1e-12, taken relative to
// the expected value once that exceeds 1.
void ExpectValue(double actual, double expected, const char* what) {
    if (std::abs(expected) == U)
        EXPECT_EQ(actual, expected) << what;
    else
        EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

} // namespace

TEST(StatisticsX, MeanSpreadAndLimitsOfASeries) {
    struct TCase {
        const char* Name;
        TFloat1DArray Values;
        double Mean;
        double Deviation;
        double ErrorOfMean;
        double Minimum;
        double Maximum;
        bool Exists;
    };
    // The eight values sum to 40, so the mean is 5; the squared deviations 9, 1, 1, 1, 0, 0, 4 and
    // 16 sum to 32 and are divided by N - 1 = 7.
    const double deviation = std::sqrt(32.0 / 7);
    const TCase cases[] = {
        {"eight values",
         {2, 4, 4, 4, 5, 5, 7, 9},
         5,
         deviation,
         deviation / std::sqrt(8.0),
         2,
         9,
         true},
        // One value has no spread to estimate: 1 stands in for it.
        {"one value", {3.5}, 3.5, 1, 1, 3.5, 3.5, true},
        {"no value", {}, 0, 1, 1, U, -U, false},
        {"negative values", {-1, -3}, -2, std::sqrt(2.0), 1, -3, -1, true},
    };
    for (const TCase& c : cases) {
        TStatisticsX statistics;
        for (const double value : c.Values)
            ASSERT_EQ(statistics.AddX(value), ResultOK);
        statistics.Calculate();
        ExpectValue(statistics.MeanX, c.Mean, c.Name);
        ExpectValue(statistics.StandardDeviationX, c.Deviation, c.Name);
        // VarianceX is the deviation divided by the root of N, not the square of the deviation:
        // for -1 and -3 it is sqrt(2) / sqrt(2) = 1.
        ExpectValue(statistics.VarianceX, c.ErrorOfMean, c.Name);
        EXPECT_EQ(statistics.MinimumX, c.Minimum) << c.Name;
        EXPECT_EQ(statistics.MaximumX, c.Maximum) << c.Name;
        EXPECT_EQ(statistics.Number, static_cast<std::int32_t>(c.Values.size())) << c.Name;
        EXPECT_EQ(statistics.ResultExists, c.Exists) << c.Name;
        // Calculated is set even without data; ResultExists is the flag that tells whether the
        // numbers mean anything.
        EXPECT_TRUE(statistics.ResultCalculated) << c.Name;
    }
}

TEST(StatisticsX, EqualValuesGiveNoNegativeRadicand) {
    // The sums of 0.1, 0.1, 0.1 leave Q - S^2 / N slightly below zero by rounding.
    TStatisticsX statistics;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(statistics.AddX(0.1), ResultOK);
    statistics.Calculate();
    EXPECT_NEAR(statistics.MeanX, 0.1, 1e-15);
    // A NaN from the root of a negative number would fail this comparison as well.
    EXPECT_GE(statistics.StandardDeviationX, 0);
    EXPECT_LT(statistics.StandardDeviationX, 1e-8);
}

TEST(StatisticsX, ClearEmptiesTheSumsButKeepsTheLastResults) {
    TStatisticsX statistics;
    EXPECT_EQ(statistics.DataMinX, U);
    EXPECT_EQ(statistics.DataMaxX, -U);
    EXPECT_FALSE(statistics.ResultCalculated);
    ASSERT_EQ(statistics.AddX(4), ResultOK);
    ASSERT_EQ(statistics.AddX(6), ResultOK);
    statistics.Calculate();
    // Only the collected data go back to their starting state; the mean 5 of the values 4 and 6
    // can still be read.
    statistics.Clear();
    EXPECT_EQ(statistics.DataNum, 0);
    EXPECT_EQ(statistics.DataSumX, 0);
    EXPECT_EQ(statistics.DataMinX, U);
    EXPECT_EQ(statistics.MeanX, 5);
    EXPECT_TRUE(statistics.ResultExists);
}

TEST(StatisticsX, RemovalKeepsSumsButMakesLimitsUnknownForGood) {
    TStatisticsX statistics;
    // Removing from an empty series is refused, so the count cannot become negative and the limits
    // keep their no-data markers.
    EXPECT_EQ(statistics.RemoveX(1), ResultNotOK);
    EXPECT_EQ(statistics.DataNum, 0);
    EXPECT_EQ(statistics.DataMinX, U);

    for (const double value : {1.0, 3.0, 5.0})
        ASSERT_EQ(statistics.AddX(value), ResultOK);
    // The sum drops from 9 to 4, and the 2 added next makes it 6 over three values, hence the mean
    // 2.
    EXPECT_EQ(statistics.RemoveX(5), ResultOK);
    ASSERT_EQ(statistics.AddX(2), ResultOK); // cannot bring the limits back
    statistics.Calculate();
    EXPECT_EQ(statistics.Number, 3);
    EXPECT_EQ(statistics.MeanX, 2);
    ExpectValue(statistics.StandardDeviationX, 1, "deviation of 1, 3, 2");
    // The markers are the reverse of those of an empty series. No later value lies below -U or
    // above U, so a normal update of the limits cannot replace them.
    EXPECT_EQ(statistics.MinimumX, -U);
    EXPECT_EQ(statistics.MaximumX, U);
}

TEST(StatisticsX, ScalingActsAsIfEveryValueWereMultiplied) {
    TStatisticsX statistics;
    ASSERT_EQ(statistics.AddX(1), ResultOK);
    ASSERT_EQ(statistics.AddX(3), ResultOK);
    statistics.ScaleData(2);
    statistics.Calculate();
    EXPECT_EQ(statistics.MeanX, 4);
    ExpectValue(statistics.StandardDeviationX, 2 * std::sqrt(2.0), "deviation");
    EXPECT_EQ(statistics.MinimumX, 2);
    EXPECT_EQ(statistics.MaximumX, 6);

    // A negative scaler turns the smallest value into the largest.
    statistics.ScaleData(-0.5);
    // The scaler acts on the data as already scaled: 2 and 6 become -1 and -3, so minimum and
    // maximum have to change places.
    statistics.Calculate();
    EXPECT_EQ(statistics.MeanX, -2);
    EXPECT_EQ(statistics.MinimumX, -3);
    EXPECT_EQ(statistics.MaximumX, -1);

    // No limits to scale: the markers stay markers instead of becoming infinities or numbers.
    TStatisticsX empty;
    empty.ScaleData(2);
    EXPECT_EQ(empty.DataMinX, U);
    EXPECT_EQ(empty.DataMaxX, -U);
    empty.ScaleData(0.5);
    EXPECT_EQ(empty.DataMinX, U);
    TStatisticsX removed;
    ASSERT_EQ(removed.AddX(7), ResultOK);
    ASSERT_EQ(removed.AddX(8), ResultOK);
    ASSERT_EQ(removed.RemoveX(8), ResultOK);
    // The sum 7 becomes -21, but the lost-limit markers neither change sign nor swap; swapped,
    // they would read as an empty series.
    removed.ScaleData(-3);
    EXPECT_EQ(removed.DataSumX, -21);
    EXPECT_EQ(removed.DataMinX, -U);
    EXPECT_EQ(removed.DataMaxX, U);
}

TEST(StatisticsX, MergingAddsSumsCountsAndCombinesLimits) {
    TStatisticsX first;
    TStatisticsX second;
    for (const double value : {1.0, 2.0})
        ASSERT_EQ(first.AddX(value), ResultOK);
    for (const double value : {3.0, 10.0})
        ASSERT_EQ(second.AddX(value), ResultOK);
    EXPECT_EQ(first.AddDataFrom(second), ResultOK);
    // Merging an empty series must change nothing, its limit markers included: the sum stays 16
    // over four values.
    EXPECT_EQ(first.AddDataFrom(TStatisticsX()), ResultOK);
    first.Calculate();
    EXPECT_EQ(first.Number, 4);
    EXPECT_EQ(first.MeanX, 4);
    EXPECT_EQ(first.MinimumX, 1);
    EXPECT_EQ(first.MaximumX, 10);

    TStatisticsX empty;
    // An empty target takes over the limits of the source, as its own markers give way to any real
    // value.
    EXPECT_EQ(empty.AddDataFrom(second), ResultOK);
    EXPECT_EQ(empty.DataMinX, 3);
    EXPECT_EQ(empty.DataMaxX, 10);
}

TEST(StatisticsX, CountBeyondThe32BitRangeIsRefused) {
    TStatisticsX full;
    ASSERT_EQ(full.AddX(1), ResultOK);
    // The count is set directly, since reaching it by adding values would take over two billion
    // calls.
    full.DataNum = Max32;
    EXPECT_EQ(full.AddX(5), ResultOutOfRange);
    // A refused value leaves no trace: count, sum and limits must still agree with each other
    // afterwards.
    EXPECT_EQ(full.DataNum, Max32);
    EXPECT_EQ(full.DataSumX, 1);
    EXPECT_EQ(full.DataMaxX, 1);

    TStatisticsX one;
    ASSERT_EQ(one.AddX(2), ResultOK);
    // Merging checks the sum of both counts before it touches the data, so one value more is
    // already too many.
    EXPECT_EQ(full.AddDataFrom(one), ResultOutOfRange);
    EXPECT_EQ(full.DataSumX, 1);

    TStatisticsXY pairs;
    pairs.DataNum = Max32;
    EXPECT_EQ(pairs.AddXY(1, 2), ResultOutOfRange);
    EXPECT_EQ(pairs.DataSumXY, 0);
}

TEST(StatisticsXY, StraightLineFits) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<double, double>> Pairs;
        bool Correlated;
        double Slope;
        double Intercept;
        double Correlation;
    };
    // For the scattered pairs the slope is 3 / 5 = 0.6 and the intercept 1 - 0.6 * 1.5 = 0.1. A
    // horizontal line has no spread in y, so its correlation is defined as 1 instead of 0 / 0.
    // Without spread in x there is no line, even where rounding leaves a tiny difference in the
    // sums.
    const TCase cases[] = {
        {"rising line", {{1, 3}, {2, 5}, {3, 7}}, true, 2, 1, 1},
        {"falling line", {{1, 3}, {2, 1}, {3, -1}}, true, -2, 5, -1},
        // Deviations from the means: Sxy 3, Sxx 5, Syy 2.
        {"scattered", {{0, 0}, {1, 1}, {2, 1}, {3, 2}}, true, 0.6, 0.1, 3 / std::sqrt(10.0)},
        {"horizontal", {{1, 5}, {2, 5}, {4, 5}}, true, 0, 5, 1},
        {"vertical", {{2, 1}, {2, 5}, {2, 9}}, false, U, U, U},
        {"equal x not exactly representable", {{0.1, 1}, {0.1, 2}, {0.1, 3}}, false, U, U, U},
        {"one pair", {{1, 3}}, false, U, U, U},
        {"no pair", {}, false, U, U, U},
    };
    for (const TCase& c : cases) {
        TStatisticsXY statistics;
        for (const auto& [x, y] : c.Pairs)
            ASSERT_EQ(statistics.AddXY(x, y), ResultOK);
        statistics.Calculate();
        EXPECT_EQ(statistics.ResultCorrelatedExists, c.Correlated) << c.Name;
        // The results of each variable alone need just one pair, while a line needs at least two
        // different x values.
        EXPECT_EQ(statistics.ResultSeparatedExists, !c.Pairs.empty()) << c.Name;
        EXPECT_TRUE(statistics.ResultCalculated) << c.Name;
        ExpectValue(statistics.Slope, c.Slope, c.Name);
        ExpectValue(statistics.YIntercept, c.Intercept, c.Name);
        ExpectValue(statistics.Correlation, c.Correlation, c.Name);
    }
}

TEST(StatisticsXY, EachVariableAsInTheOneVariableStatistics) {
    TStatisticsXY statistics;
    for (const auto& [x, y] : {std::pair{2.0, -1.0}, {4.0, -2.0}, {9.0, -6.0}})
        ASSERT_EQ(statistics.AddXY(x, y), ResultOK);
    statistics.Calculate();
    TStatisticsX xs;
    TStatisticsX ys;
    for (const double x : {2.0, 4.0, 9.0})
        ASSERT_EQ(xs.AddX(x), ResultOK);
    for (const double y : {-1.0, -2.0, -6.0})
        ASSERT_EQ(ys.AddX(y), ResultOK);
    xs.Calculate();
    ys.Calculate();
    EXPECT_EQ(statistics.Number, 3);
    // Compared without tolerance, so both classes must do the same arithmetic; a reordered formula
    // in one of them can fail here through rounding alone.
    EXPECT_EQ(statistics.MeanX, xs.MeanX);
    EXPECT_EQ(statistics.StandardDeviationX, xs.StandardDeviationX);
    EXPECT_EQ(statistics.VarianceX, xs.VarianceX);
    EXPECT_EQ(statistics.MeanY, ys.MeanX);
    EXPECT_EQ(statistics.StandardDeviationY, ys.StandardDeviationX);
    EXPECT_EQ(statistics.VarianceY, ys.VarianceX);
    EXPECT_EQ(std::make_pair(statistics.MinimumX, statistics.MaximumX), std::make_pair(2.0, 9.0));
    EXPECT_EQ(std::make_pair(statistics.MinimumY, statistics.MaximumY), std::make_pair(-6.0, -1.0));
}

TEST(StatisticsXY, RemovalUndoesAPairAndForgetsTheLimits) {
    TStatisticsXY statistics;
    EXPECT_EQ(statistics.RemoveXY(1, 1), ResultNotOK);
    // The first three pairs lie on y = 2x + 1 and the fourth far off it, so the line comes back
    // only if the removal corrects every sum, that of the products included.
    for (const auto& [x, y] : {std::pair{1.0, 3.0}, {2.0, 5.0}, {3.0, 7.0}, {4.0, 100.0}})
        ASSERT_EQ(statistics.AddXY(x, y), ResultOK);
    EXPECT_EQ(statistics.RemoveXY(4, 100), ResultOK);
    statistics.Calculate();
    EXPECT_EQ(statistics.Number, 3);
    ExpectValue(statistics.Slope, 2, "slope");
    ExpectValue(statistics.YIntercept, 1, "intercept");
    EXPECT_EQ(statistics.MinimumX, -U);
    EXPECT_EQ(statistics.MaximumY, U);

    statistics.Clear();
    EXPECT_EQ(statistics.DataSumXY, 0);
    EXPECT_EQ(statistics.DataMinY, U);
    EXPECT_EQ(statistics.DataMaxY, -U);
    EXPECT_TRUE(statistics.ResultCorrelatedExists); // results stay until the next Calculate
}
