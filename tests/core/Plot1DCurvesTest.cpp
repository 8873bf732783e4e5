/*
 * Exercises the store behind a one-dimensional plot and its table, together with the texts and
 * label steps of its axes. AddCurve takes a record of points, gives it a number from 1 on and
 * updates a table of the distinct x values, whose cells hold point indices and not values.
 * Toggling, merging and scaling start from those curves and the table. Two flags per point matter
 * throughout: masked points stay in the merged curve with their flag, while excluded ones lose
 * their x to another curve and drop out of it.
 */
#include "output/Plot1DCurves.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The loop runs over x, so y needs at least as many values. The long and short legend names
// differ, which lets a test see which of them a message uses.
TCurveData Curve(const TFloat1DArray& x, const TFloat1DArray& y, const QString& name = u"c"_s,
                 std::int32_t id = 0) {
    TCurveData data;
    for (std::size_t point = 0; point < x.size(); ++point)
        AddPointToCurveData(data, x[point], y[point], 0.01, 0.1 * y[point], false);
    data.LegendNameYLong = name + u" long"_s;
    data.LegendNameYShort = name;
    data.IDNumber = id;
    return data;
}

// The two overlapping curves of the table examples.
TPlot1DCurves TwoCurves(bool only1YPerX) {
    // The curves share x = 0.2 and 0.3, and the y values of the second are ten times larger, so a
    // merged point reveals which curve it came from. The IDs 11 and 12 do the same.
    TPlot1DCurves curves;
    EXPECT_EQ(curves.AddCurve(Curve({0.1, 0.2, 0.3}, {1, 2, 3}, u"a"_s, 11), only1YPerX), 1);
    EXPECT_EQ(curves.AddCurve(Curve({0.2, 0.3, 0.4}, {20, 30, 40}, u"b"_s, 12), only1YPerX), 2);
    return curves;
}

// The merged points as "x/y" texts, with "m" for a masked one.
QStringList Points(const TCurveData& data) {
    // One text per point lets a single comparison check order, values and mask flags together.
    QStringList points;
    for (std::size_t p = 0; p < data.DataX.size(); ++p)
        points << QString::number(data.DataX[p]) + u'/' + QString::number(data.DataY[p]) +
                      (data.DataMasked[p] ? u"m"_s : QString());
    return points;
}

const std::int32_t None = UndefinedInteger;

} // namespace

TEST(PointTypes, AllocationContinuesAfterTheHighestTakenType) {
    // Asking for a free type also takes it, so the calls in this test depend on one another and
    // their order matters.
    TPointTypes types;
    EXPECT_EQ(types.FirstFreePointType(), 0);
    for (int type = 1; type < PointTypeCount; ++type)
        ASSERT_EQ(types.FirstFreePointType(), type);
    // All 72 taken: every type becomes free and the 73rd curve starts again.
    EXPECT_EQ(types.FirstFreePointType(), 0);
    // The restart freed all types and then took 0 again, so 5 is free and the next call gives 1.
    EXPECT_TRUE(types.IsFree(5));
    EXPECT_EQ(types.FirstFreePointType(), 1);

    TPointTypes reserved;
    reserved.Reserve(5);
    reserved.Reserve(6);
    EXPECT_EQ(reserved.FirstFreePointType(), 7); // not 0: lower free types are passed over

    TPointTypes full;
    // Nothing follows 71, the highest type, so the search returns to the bottom, where 0 is taken
    // and 1 is not.
    full.Reserve(71);
    full.Reserve(0);
    EXPECT_EQ(full.FirstFreePointType(), 1); // after 71 the lowest free one

    TPointTypes outside;
    // Reserving a type outside 0 to 71 has no effect, and the allocation still begins at 0.
    outside.Reserve(-1);
    outside.Reserve(72);
    EXPECT_EQ(outside.FirstFreePointType(), 0);
}

TEST(Plot1DCurves, StoredPointTypesKeepTheirTypeAndInvalidOnesTakeAFreeOne) {
    TPlot1DCurves curves;
    TCurveData data = Curve({1}, {1});
    // The rows build on one another, as each adds a curve to the same store. A valid stored type
    // is used without moving the allocation: after 40 the invalid 72 gets 1 and not 41, and the
    // next invalid ones get 2 and 3.
    const struct {
        std::int32_t Stored;
        int Expected;
    } cases[] = {{-1, 0}, {40, 40}, {72, 1}, {-7, 2}, {1000, 3}, {71, 71}};
    for (const auto& c : cases) {
        data.PointType = c.Stored;
        const int index = curves.AddCurve(data, false);
        ASSERT_NE(index, 0) << c.Stored;
        EXPECT_EQ(curves.Curves[static_cast<std::size_t>(index)].PointType, c.Expected) << c.Stored;
    }
}

TEST(Plot1DCurves, RecordsWithoutAValidPointAddNothing) {
    TPlot1DCurves curves;
    ASSERT_EQ(curves.AddCurve(Curve({1, 2}, {1, 2}), false), 1);
    TCurveData undefinedX = Curve({UndefinedFloat, UndefinedFloat}, {1, 2});
    // Either marker makes a y value undefined, the integer one converted to double included.
    TCurveData undefinedY = Curve({1, 2}, {UndefinedFloat, double(UndefinedInteger)});
    TCurveData shortY = Curve({1, 2}, {1, 2});
    // Now x has two values and y only one; arrays of different length make the whole record
    // invalid.
    shortY.DataY.pop_back();
    TCurveData empty;
    // Each record is tried both as a new curve and as new points for curve 1. The checks after the
    // loop show that the existing curve and its table survived these attempts.
    for (const TCurveData* data : {&undefinedX, &undefinedY, &shortY, &empty}) {
        EXPECT_EQ(curves.AddCurve(*data, false), 0);
        EXPECT_FALSE(curves.SetDataPoints(1, *data, false));
    }
    EXPECT_EQ(curves.NumberOfCurves(), 1);
    EXPECT_EQ(curves.TableX, (TFloat1DArray{1, 2}));
    // Curve 1 holds type 0, so a free type 1 means that the refused records did not use up a type.
    EXPECT_TRUE(curves.PointTypes.IsFree(1));
    EXPECT_FALSE(curves.SetDataPoints(2, Curve({1}, {1}), false)); // no such curve
}

TEST(Plot1DCurves, TableHoldsTheDistinctXOfAllCurvesWithEmptyCells) {
    const TPlot1DCurves curves = TwoCurves(false);
    EXPECT_EQ(curves.TableX, (TFloat1DArray{0.1, 0.2, 0.3, 0.4}));
    // The outer index is the curve, the inner one the row, and the cell holds the index of the
    // point within its curve. Curve 2 starts at x = 0.2, so its point 0 stands in row 1 and row 0
    // is empty.
    EXPECT_EQ(curves.TableY[1], (TInteger1DArray{0, 1, 2, None}));
    EXPECT_EQ(curves.TableY[2], (TInteger1DArray{None, 0, 1, 2}));
    // Empty cells do not read alike: the scaled y gives the float marker, but x gives the integer
    // marker as a double.
    EXPECT_EQ(curves.YScaledAtRow(1, 3), UndefinedFloat);
    EXPECT_EQ(curves.XAtRow(2, 0), double(UndefinedInteger));
    EXPECT_EQ(curves.YOriginalAtRow(2, 1), 20);
    EXPECT_EQ(curves.PointIndexAtRow(3, 0), None); // no such curve
    EXPECT_EQ(curves.PointIndexAtRow(1, 4), None); // beyond the table
    // The way back from point to row: the third point of curve 2 has x = 0.4, which is the last
    // row.
    EXPECT_EQ(curves.RowOfPoint(2, 2), 3);

    // Unsorted x, a repeated x (the later point shows) and the undefined markers as numbers.
    TPlot1DCurves odd;
    // The rows are sorted by x, and the undefined marker is so large that it comes last. Both
    // points 0 and 3 have x = 3, and the cell can hold just one index, so the later point takes
    // it.
    ASSERT_NE(odd.AddCurve(Curve({3, UndefinedFloat, 1, 3}, {1, 2, 3, 4}), false), 0);
    EXPECT_EQ(odd.TableX, (TFloat1DArray{1, 3, UndefinedFloat}));
    EXPECT_EQ(odd.TableY[1], (TInteger1DArray{2, 3, 1}));
    EXPECT_EQ(odd.RowOfPoint(1, 0), -1); // hidden behind the later point at the same x
}

TEST(Plot1DCurves, OneYPerXKeepsTheLowestCurveAndMergesAlongX) {
    TPlot1DCurves curves = TwoCurves(true);
    EXPECT_EQ(curves.Curves[1].DataExcluded, (TBoolean1DArray{0, 0, 0}));
    // Curve 1 comes first and owns 0.2 and 0.3, which leaves only 0.4 to curve 2.
    EXPECT_EQ(curves.Curves[2].DataExcluded, (TBoolean1DArray{1, 1, 0}));
    TCurveData merged;
    curves.BuildCurveDataFromTable(merged, 1, 2, false);
    EXPECT_EQ(Points(merged), (QStringList{u"0.1/1"_s, u"0.2/2"_s, u"0.3/3"_s, u"0.4/40"_s}));
    EXPECT_EQ(merged.DataID, (TInteger1DArray{11, 11, 11, 12}));

    // Clicking the second curve at 0.2 moves that x to it, included and unmasked.
    EXPECT_EQ(curves.TogglePointAtRow(2, 1, true), (std::vector<int>{2, 1}));
    // The same x has different indices in the two curves: point 0 in curve 2 but point 1 in curve
    // 1.
    EXPECT_EQ(curves.Curves[2].DataExcluded, (TBoolean1DArray{0, 1, 0}));
    EXPECT_EQ(curves.Curves[2].DataMasked, (TBoolean1DArray{0, 0, 0}));
    EXPECT_EQ(curves.Curves[1].DataExcluded, (TBoolean1DArray{0, 1, 0}));
    curves.BuildCurveDataFromTable(merged, 1, 2, false);
    EXPECT_EQ(Points(merged), (QStringList{u"0.1/1"_s, u"0.2/20"_s, u"0.3/3"_s, u"0.4/40"_s}));
    // A second click on the owner masks it, a third unmasks it.
    curves.TogglePointAtRow(2, 1, true);
    EXPECT_EQ(curves.Curves[2].DataMasked[0], 1);
    curves.TogglePointAtRow(2, 1, true);
    EXPECT_EQ(curves.Curves[2].DataMasked[0], 0);

    // Switching the rule off clears every exclusion.
    curves.UpdateExclusionOnly1YPerX(false);
    EXPECT_EQ(curves.Curves[1].DataExcluded, (TBoolean1DArray{0, 0, 0}));
}

TEST(Plot1DCurves, WithoutTheRuleTogglingMasksAndTheMergeKeepsEveryPoint) {
    TPlot1DCurves curves = TwoCurves(false);
    // Without the rule a click changes only the clicked curve, so the other point at x = 0.3 keeps
    // its flags.
    EXPECT_EQ(curves.TogglePointAtRow(1, 2, false), (std::vector<int>{1}));
    EXPECT_EQ(curves.Curves[1].DataMasked, (TBoolean1DArray{0, 0, 1}));
    EXPECT_TRUE(curves.TogglePointAtRow(2, 0, false).empty()); // no point there
    TCurveData merged;
    curves.BuildCurveDataFromTable(merged, 1, 2, false);
    // At an equal x the lower curve comes first, and the masked point is kept with its flag
    // instead of being left out.
    EXPECT_EQ(Points(merged), (QStringList{u"0.1/1"_s, u"0.2/2"_s, u"0.2/20"_s, u"0.3/3m"_s,
                                           u"0.3/30"_s, u"0.4/40"_s}));
    curves.TogglePointAtRow(1, 2, false);
    EXPECT_EQ(curves.Curves[1].DataMasked, (TBoolean1DArray{0, 0, 0}));
    // One curve alone.
    curves.BuildCurveDataFromTable(merged, 2, 2, false);
    EXPECT_EQ(Points(merged), (QStringList{u"0.2/20"_s, u"0.3/30"_s, u"0.4/40"_s}));
    // The curve that is no curve gives nothing.
    curves.BuildCurveDataFromTable(merged, 0, 0, false);
    EXPECT_TRUE(merged.DataX.empty());
}

TEST(Plot1DCurves, ScalingMultipliesThenAddsAndKeepsErrorsPositive) {
    TPlot1DCurves curves;
    TCurveData data = Curve({1, 2, 3}, {2, -4, UndefinedFloat});
    // The negative error and the error of the undefined point are the special cases here, so they
    // replace the values that the helper computed.
    data.DataYE = {0.5, -1, 7};
    ASSERT_EQ(curves.AddCurve(data, false), 1);
    TCurvePoints& curve = curves.Curves[1];
    curve.Multiplier = 3;
    curve.Offset = -7;
    // The passed factor and offset join the curve's own: the factor is 3 * 2 = 6 and the offset -7
    // + 0.5 = -6.5, so 2 becomes 5.5 and -4 becomes -30.5. An undefined y must stay the exact
    // marker, or it would no longer be recognised.
    curves.ScaleCurve(1, 2, 0.5);
    EXPECT_EQ(curve.DataYScaled,
              (TFloat1DArray{2 * 3 * 2 - 7 + 0.5, -4 * 3 * 2 - 7 + 0.5, UndefinedFloat}));
    // Errors take the factor without the offset and lose their sign: 0.5 * 6 = 3 and |-1 * 6| = 6.
    // The third belongs to an undefined y and stays 7.
    EXPECT_EQ(curve.DataYEScaled, (TFloat1DArray{3, 6, 7}));
    EXPECT_EQ(curve.DataYOriginal[0], 2);

    // Negative scaled values are flagged masked in the merge only when asked for.
    TCurveData merged;
    curves.BuildCurveDataFromTable(merged, 1, 1, true);
    // Only the -30.5 is flagged; the undefined third value is a large positive number and not
    // negative.
    EXPECT_EQ(merged.DataMasked, (TBoolean1DArray{0, 1, 0}));
    curves.BuildCurveDataFromTable(merged, 1, 1, false);
    EXPECT_EQ(merged.DataMasked, (TBoolean1DArray{0, 0, 0}));
    // The flag was set in the merged copy alone, so the mask of the curve itself is unchanged.
    EXPECT_EQ(curve.DataMasked, (TBoolean1DArray{0, 0, 0}));
}

TEST(Plot1DCurves, MaskChecksReportEachMismatch) {
    TPlot1DCurves curves = TwoCurves(false);
    QStringList lines;
    const TBoolean1DArray three{0, 0, 0};

    // Three flag lists for two curves. Each call replaces the messages of the one before, as the
    // comparisons below expect only the newest.
    EXPECT_EQ(curves.CheckMask(false, {three, three, three}, lines, English), ResultNotOK);
    EXPECT_EQ(lines,
              QStringList{LanguageTextOf(Plot1DCurvesTexts.WrongNumberOfDataFiles, English)});

    // The first list belongs to curve 1, so the short second one is reported under the long name
    // of curve 2.
    EXPECT_EQ(curves.CheckMask(false, {three, {0, 0}}, lines, German), ResultNotOK);
    EXPECT_EQ(lines, QStringList{u"\"b long\": Punktanzahl in Datenfile und Maske verschieden."_s});

    // With the rule on, flags that exclude nothing are a contradiction, since both curves would
    // keep 0.2 and 0.3.
    EXPECT_EQ(curves.CheckMask(true, {three, three}, lines, English), ResultNotOK);
    EXPECT_EQ(lines, QStringList{u"\"Points=\" and \"Only1YPerX=\" do not match."_s});
    // Each x kept by exactly one curve passes, and the curves' own flags stay as they were.
    EXPECT_EQ(curves.CheckMask(true, {three, {1, 1, 0}}, lines, English), ResultOK);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(curves.CheckMask(true, {{0, 1, 1}, three}, lines, English), ResultOK);
    // An x that no curve keeps.
    EXPECT_EQ(curves.CheckMask(true, {{0, 1, 1}, {1, 1, 0}}, lines, English), ResultNotOK);
    EXPECT_EQ(curves.Curves[2].DataExcluded, three);

    // Before a mask is applied all four arrays must fit.
    const TFloat1DArray two{1, 1};
    EXPECT_EQ(curves.CheckMaskArrays(two, two, {three, three}, {three, three}, lines, English),
              ResultOK);
    EXPECT_EQ(curves.CheckMaskArrays({1}, two, {three, three}, {three, three}, lines, English),
              ResultNotOK);
    EXPECT_EQ(lines,
              QStringList{LanguageTextOf(Plot1DCurvesTexts.WrongNumberOfDataFiles, English)});
    // The numbers of curves agree here, but the last argument has one flag for the three points of
    // the first curve.
    EXPECT_EQ(curves.CheckMaskArrays(two, two, {three, three}, {{0}, three}, lines, English),
              ResultNotOK);
    EXPECT_EQ(lines, QStringList{u"\"a long\": Number of points in data file and mask do not "
                                 u"match."_s});
}

TEST(Plot1DCurves, MasksGoInAndOutPerCurve) {
    TPlot1DCurves curves = TwoCurves(true);
    curves.Curves[2].Multiplier = 4;
    // The excluded flags come first, then the masked ones. They replace what the rule had set: 0.2
    // now belongs to curve 1 and 0.3 to curve 2.
    curves.ApplyMaskFlags({{0, 0, 1}, {1, 0, 0}}, {{1, 0, 1}, {1, 1, 0}});
    TFloat1DArray multipliers, offsets;
    TPointFlags excluded, masked;
    curves.GetMask(multipliers, offsets, excluded, masked);
    // The lists start at 0 with the first curve. Curve 1 was not changed and shows the initial
    // multiplier 1, and below the offset 0.
    EXPECT_EQ(multipliers, (TFloat1DArray{1, 4}));
    EXPECT_EQ(offsets, (TFloat1DArray{0, 0}));
    EXPECT_EQ(excluded, (TPointFlags{{0, 0, 1}, {1, 0, 0}}));
    EXPECT_EQ(masked, (TPointFlags{{1, 0, 1}, {1, 1, 0}}));
    // Outside the store curves count from 0 and inside from Plot1DFirstCurve, so external 1 is
    // curve 2.
    EXPECT_EQ(TPlot1DCurves::CurveIndexOfExternal(0), Plot1DFirstCurve);
    EXPECT_EQ(TPlot1DCurves::ExternalOfCurveIndex(2), 1);
}

TEST(Plot1DCurves, RemovingAllCurvesFreesTheirTypes) {
    TPlot1DCurves curves = TwoCurves(false);
    curves.RemoveAllCurves();
    EXPECT_EQ(curves.NumberOfCurves(), 0);
    EXPECT_TRUE(curves.TableX.empty());
    EXPECT_TRUE(curves.PointTypes.IsFree(0));
    // Numbering and point types both start over, as if the store were new.
    EXPECT_EQ(curves.AddCurve(Curve({1}, {1}), false), 1);
    EXPECT_EQ(curves.Curves[1].PointType, 0);
}

TEST(CurveData, RecordHelpers) {
    TCurveData data = Curve({1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(NumberOfPointsInCurveData(data), 3);
    // Points start without an ID, although the record has its IDNumber; in the merged curves above
    // the points carry the number of their curve.
    EXPECT_EQ(data.DataID, (TInteger1DArray{None, None, None}));
    const TCurveData last = ExtractLastDataPoints(data, 2);
    EXPECT_EQ(last.DataX, (TFloat1DArray{2, 3}));
    // The flags are cut together with x, so an index still means the same point in both arrays.
    EXPECT_EQ(last.DataMasked.size(), 2u);
    EXPECT_EQ(last.LegendNameYShort, u"c"_s);
    // Asking for more points than there are returns all of them.
    EXPECT_EQ(ExtractLastDataPoints(data, 5).DataX, data.DataX);
    RemoveAllPointsFromCurveData(data);
    EXPECT_EQ(NumberOfPointsInCurveData(data), 0);
    EXPECT_TRUE(data.DataID.empty());
}

TEST(CurveData, TableHeaderOfTheXQuantity) {
    EXPECT_EQ(TableContentNameX(QString(), true, u"Q"_s), u"Q"_s);
    EXPECT_EQ(TableContentNameX(QString(), true, NotCommonContentName), u"???"_s);
    EXPECT_EQ(TableContentNameX(u"Q"_s, false, u"Q"_s), u"Q"_s);
    EXPECT_EQ(TableContentNameX(u"Q"_s, false, u"Time"_s), u"???"_s);
    EXPECT_EQ(TableContentNameX(u"???"_s, false, u"Q"_s), u"???"_s);
}

TEST(ValueTexts, TableAndControlFormats) {
    // The table format keeps a column for the sign and has at least two exponent digits, while the
    // control format uses plain notation for the rows from 0.001 to 1234.5. 1234.5 lies exactly
    // between two roundings and must go up to 1.235. An undefined value is an empty cell in the
    // table, but the control format prints the number itself.
    const struct {
        double Value;
        const char* Table;
        const char* Control;
    } cases[] = {
        {0, " 0.000e+00", "0"},
        {-0.5, "-5.000e-01", "-5.000e-1"},
        {0.0005, " 5.000e-04", "5.000e-4"},
        {0.001, " 1.000e-03", "0.001000"},
        {0.05, " 5.000e-02", "0.05000"},
        {0.5, " 5.000e-01", "0.5000"},
        {3, " 3.000e+00", "3.000"},
        {1234.5, " 1.235e+03", "1234.500"},
        {20000, " 2.000e+04", "2.000e+4"},
        {UndefinedFloat, "", "1.700e+308"},
        {double(UndefinedInteger), "", "2.147e+9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTableValue(c.Value), QLatin1StringView(c.Table)) << c.Value;
        EXPECT_EQ(FormatControlValue(c.Value), QLatin1StringView(c.Control)) << c.Value;
    }
}

TEST(ValueTexts, AxisLabelSteps) {
    // A nonzero step is a quarter of the range: (200 - 10) / 4 = 47.5 and (4 + 8) / 4 = 3. Zero
    // leaves the choice to the chart.
    const struct {
        double Minimum, Maximum;
        bool Logarithmic;
        double Increment;
    } cases[] = {
        {0, 10, false, 0},     // the chart chooses
        {0.001, 1, true, 0},   // a factor of 1000 on a logarithmic axis
        {10, 200, true, 47.5}, // a factor of 20
        {-8, 4, false, 3},     {0.001, 1, false, 0.24975},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AxisLabelIncrement(c.Minimum, c.Maximum, c.Logarithmic), c.Increment)
            << c.Minimum << " " << c.Maximum;
}

// The labels of the quarter steps keep their step wherever they fit; where they would run
// together only every second, or only the limits, keep a label, and where even the limits touch,
// the minimum alone.
TEST(ValueTexts, AxisLabelsOfTheStepKeptApart) {
    const std::vector<double> quarters = {0, 1, 2, 3, 4};
    // 0.009 .. 0.213 in quarters on a logarithmic axis of 300 pixels: the ticks stand at 0, 180,
    // 238, 274 and 300 pixels, the last two 26 pixels apart.
    const std::vector<double> logTicks = {0.009, 0.06, 0.111, 0.162, 0.213};
    const std::vector<double> rooms(5, 37.0);
    // The table only refers to the tick lists, so they must be variables that live as long as it
    // does.
    const struct {
        const char* Case;
        const std::vector<double>& Ticks;
        std::vector<double> Rooms;
        bool Logarithmic;
        double Pixels;
        std::size_t Stride;
    } cases[] = {
        {"logarithmic, crowded at the top", logTicks, rooms, true, 300, 2},
        {"logarithmic, wide enough", logTicks, rooms, true, 1200, 1},
        {"linear, room enough", quarters, rooms, false, 400, 1},
        {"linear, every second fits", quarters, rooms, false, 100, 2},
        {"linear, only the limits fit", quarters, rooms, false, 70, 4},
        {"linear, not even the limits", quarters, rooms, false, 36, 5},
        {"a wide last label", quarters, {37, 37, 37, 37, 90}, false, 200, 2},
        {"a wide last label with room", quarters, {37, 37, 37, 37, 90}, false, 260, 1},
        {"no pixels", quarters, rooms, false, 0, 5},
        {"a chart not laid out yet", quarters, rooms, false, -40, 5},
    };
    // Neighbouring labels need half of each one's room between their ticks. Four steps on 100
    // pixels are 25 apart, less than 37, but every second tick is 50 apart, so the stride is 2.
    // With a last label of 90 the need is (37 + 90) / 2 = 63.5: 200 pixels give only 50 per step,
    // 260 give 65. A stride of 5, the number of ticks, leaves the minimum alone.
    for (const auto& c : cases) {
        const double lower = c.Ticks.front();
        const double upper = c.Ticks.back();
        EXPECT_EQ(LabelIncrementStride(c.Ticks, c.Rooms, lower, upper, c.Logarithmic, c.Pixels),
                  c.Stride)
            << c.Case;
    }
    // A single tick, or none, is always labelled.
    EXPECT_EQ(LabelIncrementStride({2.0}, {37.0}, 2, 2, false, 0), 1U);
    EXPECT_EQ(LabelIncrementStride({}, {}, 0, 1, false, 100), 1U);
}
