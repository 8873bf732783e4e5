/*
 * Checks array and geometry helpers against small cases worked out by hand. Most array tests start
 * from a grid of 6 columns and 4 rows that is indexed [y][x], while sizes and coordinates are
 * passed x first, so the expected values also catch a swapped pair. In the masks, true leaves a
 * cell out and false lets it count. Where a helper can lack an answer, the tests keep apart an
 * empty optional, an error code and the number UndefinedFloat. The geometry tests build up from
 * distance and angle to sector limits, and end by combining them to select detector cells.
 */
#include "toolbox/MyMath.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

// A detector of 6 columns (x) and 4 rows (y) holding 10 y + x, so every cell tells where it is
// and a swapped [y][x] lands on the wrong value or outside the array.
TFloat2DArray Detector6x4() {
    // The outer size counts rows and the inner one columns, so the largest value, 35, stands at
    // data[3][5].
    TFloat2DArray data(4, TFloat1DArray(6));
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 6; ++x)
            data[y][x] = 10.0 * static_cast<double>(y) + static_cast<double>(x);
    return data;
}

// False means open: a cell takes part unless its mask entry is true, so this mask leaves all 24
// cells in.
TBoolean2DArray OpenMask6x4() {
    return TBoolean2DArray(4, TBoolean1DArray(6, false));
}

// A 6 x 4 data set that is zero except for the given cells {x, y, value}.
struct TCell {
    // Column first, the reverse of the index order; Cells6x4 turns the pair round when it stores
    // the value.
    std::size_t X;
    std::size_t Y;
    double Value;
};
TFloat2DArray Cells6x4(std::initializer_list<TCell> cells) {
    // Cells are assigned, not added, so a cell listed twice keeps its last value.
    TFloat2DArray data(4, TFloat1DArray(6, 0.0));
    for (const TCell& cell : cells)
        data[cell.Y][cell.X] = cell.Value;
    return data;
}

} // namespace

TEST(ArraySizing, ReplacesWhateverTheArrayHeldWithZerosOfTheNewShape) {
    TFloat2DArray floats = Detector6x4();
    // The sizes are x then y: 3, 2 must give two rows of three cells, not three rows of two.
    EXPECT_EQ(SetLengthZeroFloat2D(floats, 3, 2), ResultOK);
    EXPECT_EQ(floats, TFloat2DArray(2, TFloat1DArray(3, 0.0)));

    // Rows of unequal length with non-zero values show that neither the old shape nor the old
    // contents survive.
    TInteger2DArray integers = {{7, 8}, {9}};
    EXPECT_EQ(SetLengthZeroInteger2D(integers, 6, 4), ResultOK);
    EXPECT_EQ(integers, TInteger2DArray(4, TInteger1DArray(6, 0)));

    TBoolean2DArray mask = {{true, true, true}};
    EXPECT_EQ(SetLengthZeroBoolean2D(mask, 6, 4), ResultOK);
    EXPECT_EQ(mask, OpenMask6x4());

    TInteger1DArray counts = {5, 6, 7};
    EXPECT_EQ(SetLengthZeroInteger1D(counts, 2), ResultOK);
    EXPECT_EQ(counts, TInteger1DArray(2, 0));
    // Zero is a valid size and gives an empty array with ResultOK, unlike a negative one.
    EXPECT_EQ(SetLengthZeroInteger1D(counts, 0), ResultOK);
    EXPECT_TRUE(counts.empty());
}

TEST(ArraySizing, NegativeSizeIsRefusedAndLeavesAnEmptyArray) {
    TFloat2DArray floats = Detector6x4();
    // The array is filled beforehand, so finding it empty proves that a refusal clears it instead
    // of leaving the old data behind. The mask below does the same with the negative size in y.
    EXPECT_EQ(SetLengthZeroFloat2D(floats, -1, 4), ResultOutOfRange);
    EXPECT_TRUE(floats.empty());
    TBoolean2DArray mask = OpenMask6x4();
    EXPECT_EQ(SetLengthZeroBoolean2D(mask, 6, -4), ResultOutOfRange);
    EXPECT_TRUE(mask.empty());
    TInteger1DArray counts = {1};
    EXPECT_EQ(SetLengthZeroInteger1D(counts, -3), ResultOutOfRange);
    EXPECT_TRUE(counts.empty());
}

TEST(FloatSums, WholeAndMaskedSumsAndMeans) {
    // Detector6x4 sums to 6 * 10 * (0+1+2+3) + 4 * (0+1+...+5) = 420 over 24 cells.
    TBoolean2DArray lastRowMasked = OpenMask6x4();
    std::ranges::fill(lastRowMasked[3], true); // 30 + 31 + ... + 35 = 195 left out
    TBoolean2DArray lastColumnMasked = OpenMask6x4();
    // The row is a view held by value: writing through it changes the mask itself, which the
    // expected sum of 340 depends on.
    for (const TBoolean2DArray::TRow row : lastColumnMasked)
        row[5] = true; // 5 + 15 + 25 + 35 = 80 left out
    TBoolean2DArray oneCellOpen(4, TBoolean1DArray(6, true));
    oneCellOpen[2][5] = false;                                // the cell x 5, y 2 holds 25
    TBoolean2DArray largerMask(5, TBoolean1DArray(8, false)); // more cells than the data

    struct TCase {
        const char* Name;
        TBoolean2DArray Mask;
        double Sum;
        double Mean;
    };
    // The mean divides by the open cells, not by all of them: without the last row it is 225 / (24
    // - 6) = 12.5, and without the last column 340 / (24 - 4) = 17. The larger mask has cells
    // outside the data, and these must not count, so its mean stays 420 / 24.
    const TCase cases[] = {
        {"open", OpenMask6x4(), 420, 17.5},
        {"last row", lastRowMasked, 225, 225.0 / 18},
        {"last column", lastColumnMasked, 340, 340.0 / 20},
        {"one cell", oneCellOpen, 25, 25},
        {"mask larger than data", largerMask, 420, 17.5},
    };
    const TFloat2DArray data = Detector6x4();
    EXPECT_EQ(SumFloat2D(data), 420);
    EXPECT_EQ(MeanFloat2D(data), 17.5);
    for (const TCase& c : cases) {
        // Sums of small whole numbers are exact in a double, so they are compared for equality;
        // the means get the tolerance of a few rounding steps.
        EXPECT_EQ(SumFloat2DUnmasked(data, c.Mask), c.Sum) << c.Name;
        // No case expects -1, so a missing mean shows up as a failed comparison.
        EXPECT_DOUBLE_EQ(MeanFloat2DUnmasked(data, c.Mask).value_or(-1), c.Mean) << c.Name;
    }
}

TEST(FloatSums, RaggedRowsAreWalkedToTheirOwnLength) {
    const TFloat2DArray ragged = {{1, 2, 3}, {4}, {}};
    EXPECT_EQ(SumFloat2D(ragged), 10);
    EXPECT_EQ(SumFloat1D({0.5, 0.25, -1}), -0.25);
    EXPECT_EQ(SumFloat1D({}), 0);
    // The first row gives 1 + 3 and the second 4, together 8. Mask rows may be longer than their
    // data rows, even where the data row is empty.
    EXPECT_EQ(SumFloat2DUnmasked(ragged, {{false, true, false}, {false, true, true}, {0, 0, 0}}),
              8);
}

TEST(FloatSums, MaskThatDoesNotCoverItsDataOrLeavesNothingGivesNoValue) {
    const TFloat2DArray data = Detector6x4();
    const TBoolean2DArray shortRow(4, TBoolean1DArray(5, false));
    const TBoolean2DArray missingRow(3, TBoolean1DArray(6, false));
    // This mask has 24 cells like the data, so comparing cell counts would not notice that its
    // rows are two columns short.
    const TBoolean2DArray transposed(6, TBoolean1DArray(4, false));
    for (const TBoolean2DArray& mask : {shortRow, missingRow, transposed}) {
        EXPECT_EQ(SumFloat2DUnmasked(data, mask), std::nullopt);
        EXPECT_EQ(MeanFloat2DUnmasked(data, mask), std::nullopt);
    }
    // The mask covers the data but leaves no cell, so there is nothing to divide by.
    EXPECT_EQ(MeanFloat2DUnmasked(data, TBoolean2DArray(4, TBoolean1DArray(6, true))),
              std::nullopt);
    EXPECT_EQ(MeanFloat2D({}), std::nullopt);
    EXPECT_EQ(MeanFloat2D({{}, {}}), std::nullopt);
}

TEST(IntegerSums, OverflowAtAnyStepIsAFailure) {
    struct TCase {
        TInteger1DArray Values;
        // Sum and mean need separate expectations: an empty list sums to 0 but has no mean.
        std::optional<std::int32_t> Sum;
        std::optional<double> Mean;
    };
    // Min32 is -Max32 - 1, so the last pair adds up to -1 without leaving the range, and its mean
    // is -0.5.
    const TCase cases[] = {
        {{1, 2}, 3, 1.5},
        {{}, 0, std::nullopt},
        {{Max32 - 1, 1}, Max32, Max32 / 2.0},
        {{Max32, 1}, std::nullopt, std::nullopt},
        {{Min32, -1}, std::nullopt, std::nullopt},
        // The total would fit, but the running sum leaves the range on the way.
        {{Max32, 1, -1}, std::nullopt, std::nullopt},
        {{Max32, Min32}, -1, -0.5},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SumInteger1D(c.Values), c.Sum) << ::testing::PrintToString(c.Values);
        EXPECT_EQ(MeanInteger1D(c.Values), c.Mean) << ::testing::PrintToString(c.Values);
    }
    EXPECT_EQ(SumInteger2D({{1, 2}, {3}, {}}), 6);
    // The running sum carries on from row to row: each row fits by itself, but Max32 plus the 1 of
    // the next row does not.
    EXPECT_EQ(SumInteger2D({{Max32}, {1}}), std::nullopt);
    EXPECT_EQ(SumInteger2D({}), 0);
}

TEST(CountUnmasked, CountsFalseCells) {
    EXPECT_EQ(CountUnmasked2D(OpenMask6x4()), 24);
    EXPECT_EQ(CountUnmasked2D({{true, false}, {false, true}, {true, true}}), 2);
}

TEST(WholeNumbersAndRemainders, Tables) {
    // A double as large as 1e300 has no fractional digits left and counts as whole, while infinity
    // and NaN do not.
    const std::pair<double, bool> whole[] = {{3, true},
                                             {-2, true},
                                             {0, true},
                                             {2.5, false},
                                             {-0.5, false},
                                             {1e300, true},
                                             {std::numeric_limits<double>::infinity(), false},
                                             {std::numeric_limits<double>::quiet_NaN(), false}};
    for (const auto& [x, expected] : whole)
        EXPECT_EQ(IsWholeNumber(x), expected) << x;

    struct TMod {
        double A;
        double B;
        double Expected;
    };
    // The remainder takes the sign of the first operand and ignores that of the divisor: -7 is -2
    // * 3 - 1, which gives -1. A zero divisor or an infinite operand gives UndefinedFloat, which
    // has to be an ordinary number, because a NaN would never compare equal here.
    const TMod mods[] = {
        {-7, 3, -1},
        {7, -3, 1},
        {7, 3, 1},
        {-7, -3, -1},
        {370, 360, 10},
        {1.0, 0.1, 0}, // 1 / 0.1 rounds to 10: the remainder is 0, not 0.0999... as fmod gives
        {5, 0, UndefinedFloat},
        {std::numeric_limits<double>::infinity(), 3, UndefinedFloat},
    };
    for (const TMod& m : mods)
        EXPECT_EQ(FloatMod(m.A, m.B), m.Expected) << m.A << " mod " << m.B;
    // A quotient beyond the double range still gives a remainder smaller than the divisor.
    const double remainder = FloatMod(1e308, 1e-10);
    // Both comparisons are false for NaN, so an overflow that spoils the result fails here too.
    EXPECT_TRUE(remainder >= 0 && remainder < 1e-10) << remainder;
}

TEST(RemoveDuplicateFloats, KeepsFirstOccurrencesInOrder) {
    const std::pair<TFloat1DArray, TFloat1DArray> cases[] = {
        {{2, 1, 2, 3, 1}, {2, 1, 3}},
        {{1, 2, 3}, {1, 2, 3}},
        {{4, 4, 4}, {4}},
        {{5}, {5}},
        {{}, {}},
    };
    for (const auto& [input, expected] : cases) {
        // The helper works in place, so it gets a copy and the input stays intact for the failure
        // message.
        TFloat1DArray values = input;
        RemoveDuplicateFloats(values);
        EXPECT_EQ(values, expected) << ::testing::PrintToString(input);
    }
}

TEST(CentreOfGravity, CellIndicesOfTheWeightedMean) {
    TBoolean2DArray hotCellMasked = OpenMask6x4();
    // This is the cell that holds 100 in the hot cell case. Without it the two equal weights at
    // (1, 0) and (1, 2) balance at (1, 1).
    hotCellMasked[3][5] = true;

    struct TCase {
        const char* Name;
        TFloat2DArray Values;
        // An empty optional selects the function without a mask, so both variants share one table.
        std::optional<TBoolean2DArray> Mask;
        double X;
        double Y;
    };
    // For the two cells, x is (4 * 1 + 0 * 3) / 4 = 1 and y is (1 * 1 + 2 * 3) / 4 = 1.75. When
    // the weights add up to zero, as with 2 and -2, there is still a result, but both its
    // coordinates are UndefinedFloat.
    const TCase cases[] = {
        {"one cell at column 5, row 3", Cells6x4({{5, 3, 7}}), {}, 5, 3},
        {"two cells", Cells6x4({{4, 1, 1}, {0, 2, 3}}), {}, 1, 1.75},
        // Column sums 60 + 4 x, row sums 60 y + 15.
        {"whole detector", Detector6x4(), {}, 1120.0 / 420, 930.0 / 420},
        {"all zero", Cells6x4({}), {}, UndefinedFloat, UndefinedFloat},
        {"cancelling", Cells6x4({{1, 1, 2}, {4, 2, -2}}), {}, UndefinedFloat, UndefinedFloat},
        {"masked hot cell", Cells6x4({{5, 3, 100}, {1, 0, 2}, {1, 2, 2}}), hotCellMasked, 1, 1},
        {"fully masked", Detector6x4(), TBoolean2DArray(4, TBoolean1DArray(6, true)),
         UndefinedFloat, UndefinedFloat},
        {"open mask", Cells6x4({{5, 3, 7}}), OpenMask6x4(), 5, 3},
        // Columns beyond the first row's width are not part of the image.
        {"longer later row", {{0, 0}, {0, 2, 9}}, {}, 1, 1},
    };
    for (const TCase& c : cases) {
        const auto centre =
            c.Mask ? CentreOfGravity2DUnmasked(c.Values, *c.Mask) : CentreOfGravity2D(c.Values);
        // The lines below dereference the optional, so the test must stop here if it is empty.
        ASSERT_TRUE(centre) << c.Name;
        EXPECT_DOUBLE_EQ(centre->x(), c.X) << c.Name;
        EXPECT_DOUBLE_EQ(centre->y(), c.Y) << c.Name;
    }
}

TEST(CentreOfGravity, ShapesThatWouldReadPastAnArrayGiveNoValue) {
    TFloat2DArray shortRow = Detector6x4();
    // The first row sets the width at 6, so a later row of 5 would be read past its end. A longer
    // row is accepted, as the table above shows.
    shortRow[2].resize(5);
    EXPECT_EQ(CentreOfGravity2D({}), std::nullopt);
    EXPECT_EQ(CentreOfGravity2D(shortRow), std::nullopt);
    EXPECT_EQ(CentreOfGravity2DUnmasked(shortRow, OpenMask6x4()), std::nullopt);

    const TBoolean2DArray shortMaskRow(4, TBoolean1DArray(5, false));
    const TBoolean2DArray transposed(6, TBoolean1DArray(4, false));
    for (const TBoolean2DArray& mask : {shortMaskRow, transposed, TBoolean2DArray{}})
        EXPECT_EQ(CentreOfGravity2DUnmasked(Detector6x4(), mask), std::nullopt);
}

TEST(Geometry, DistanceAndDirectionAngleInRowOrder) {
    struct TCase {
        double X;
        double Y;
        double Angle;
    };
    // Seen from the centre (5, 5): y grows downwards in row order, so "below" is 90 degrees.
    const TCase cases[] = {
        {7, 5, 0}, {6, 6, 45}, {5, 7, 90}, {3, 5, 180}, {5, 3, 270}, {6, 4, 315}, {5, 5, 0},
    };
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(AngleDegrees(c.X, c.Y, 5, 5), c.Angle) << c.X << ", " << c.Y;
    // The offsets 3 and 4 form a right triangle whose long side is exactly 5.
    EXPECT_EQ(Distance2D(8, 9, 5, 5), 5);
    EXPECT_EQ(Distance2D(5, 5, 5, 5), 0);
}

TEST(Geometry, DirectionJustBelowPlusXIsZeroAndInsideTheFullCircle) {
    // A beam centre a rounding error below the cell's row: atan2 gives about -2e-14 degrees,
    // which plus 360 rounds to 360 itself.
    const double angle = AngleDegrees(10, 10, 5, 10.000000000000002);
    // The angle must become 0 and not 360, because the end of a sector is open and 360 would fall
    // outside the full circle.
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(AngleInSector(angle, 0, 360));
}

TEST(Geometry, SectorLimitsAndMembership) {
    struct TCase {
        double Centre;
        double Width;
        double Start;
        double End;
        std::vector<double> Inside;
        std::vector<double> Outside;
    };
    // The start belongs to the sector and the end does not, so neighbouring sectors share no
    // angle. When the start is larger than the end, as with 315 to 45, the sector runs through 0.
    // An end that reaches the full circle is given as 0.
    const TCase cases[] = {
        {0, 90, 315, 45, {315, 359, 0, 44.9}, {45, 300, 90, 180}},
        {315, 90, 270, 0, {270, 300, 359.9}, {0, 269.9, 90}},
        {90, 60, 60, 120, {60, 90, 119.9}, {120, 59.9, 270}},
        {180, 10, 175, 185, {175, 180}, {185, 0}},
    };
    for (const TCase& c : cases) {
        const double start = SectorStartAngle(c.Centre, c.Width);
        const double end = SectorEndAngle(c.Centre, c.Width);
        EXPECT_EQ(start, c.Start) << c.Centre << " / " << c.Width;
        EXPECT_EQ(end, c.End) << c.Centre << " / " << c.Width;
        for (const double angle : c.Inside)
            EXPECT_TRUE(AngleInSector(angle, start, end)) << angle << " in " << c.Centre;
        for (const double angle : c.Outside)
            EXPECT_FALSE(AngleInSector(angle, start, end)) << angle << " in " << c.Centre;
    }
    // Just above 359.999 wraps: the end then lies a hair below 0.
    EXPECT_NEAR(SectorEndAngle(359.9995, 0), -0.0005, 1e-9);
    // The limit itself is not wrapped; only values above it have 360 taken off.
    EXPECT_EQ(SectorEndAngle(359.999, 0), 359.999);
}

TEST(Geometry, CellsOfAQuarterSectorOnTheDetector) {
    // Sector around +x (right) with 90 degrees width, radius 1 (inclusive) to 3 (exclusive),
    // beam centre at column 2, row 1 of the 6 x 4 detector.
    const double start = SectorStartAngle(0, 90);
    const double end = SectorEndAngle(0, 90);
    TBoolean2DArray inside;
    ASSERT_EQ(SetLengthZeroBoolean2D(inside, 6, 4), ResultOK);
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 6; ++x) {
            const double r = Distance2D(static_cast<double>(x), static_cast<double>(y), 2, 1);
            // The inner radius matters for the beam centre: its angle counts as 0, which lies in
            // the sector, but its distance is 0. On the same row, (5,1) is exactly 3 away and
            // falls to the open outer limit.
            inside[y][x] =
                r >= 1 && r < 3 &&
                AngleInSector(AngleDegrees(static_cast<double>(x), static_cast<double>(y), 2, 1),
                              start, end);
        }
    const TBoolean2DArray expected = {
        {false, false, false, true, true, false},   // (3,0) at 315, (4,0) at 333.4 degrees
        {false, false, false, true, true, false},   // (3,1), (4,1) at 0 degrees
        {false, false, false, false, true, false},  // (3,2) is at 45: the open end; (4,2) at 26.6
        {false, false, false, false, false, false}, // (4,3) at 45 degrees, (5,3) too far
    };
    EXPECT_EQ(inside, expected);
}
