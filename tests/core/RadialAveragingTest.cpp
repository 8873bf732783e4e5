/*
 * Checks how a small detector picture is averaged into rings, over the whole circle and in angular
 * sectors, against means worked out by hand. Average runs the steps in the order they depend on
 * each other: sectors from the settings, ring count, geometry, sums over the cells, x axis and one
 * curve per sector. CellNumbers gives each cell a different count, so a wrong mean points to the
 * cells that were added or lost. MeansByRing turns a curve back into ring numbers, which works
 * only for curves in IntCell mode. The geometry is also tested directly, because it keeps its
 * tables between calls.
 */
#include "processing/RadialAveraging.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using RunFiles::SizeX;
using RunFiles::SizeY;

namespace {

// The 6 x 4 detector around the beam centre (2, 1) with step 1 (7 rings). Counts 1 + x + 6 y
// (the cell number + 1), errors the square root of the counts. Rings and angles of the cells:
//   y = 3:  r2 135    r2 116.6  r2 90   r2 63.4  r2 45    r3 33.7
//   y = 2:  r2 153.4  r1 135    r1 90   r1 45    r2 26.6  r3 18.4
//   y = 1:  r2 180    r1 180    r0 0    r1 0     r2 0     r3 0
//   y = 0:  r2 206.6  r1 225    r1 270  r1 315   r2 333.4 r3 341.6
// so the whole detector gives ring 0: 9, ring 1: 72 / 8, ring 2: 159 / 11, ring 3: 60 / 4.
constexpr double BCX = 2.0;
constexpr double BCY = 1.0;

// The type decides whether Average hands on the invalid flags: with RawData they have no effect,
// even when a test sets them.
TAniPoints CellNumbers(TFileType type = RawData) {
    TAniPoints data;
    data.CellsCounts = CountingCells(SizeX, SizeY);
    // Copied for its size; the loop overwrites each value. The count must be raised before the
    // root is taken: cell (2, 1) goes from 8 to 9 and gets the error 3.
    data.CellsErrors = data.CellsCounts;
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x) {
            data.CellsCounts[y][x] += 1;
            data.CellsErrors[y][x] = std::sqrt(data.CellsCounts[y][x]);
        }
    data.CellsInvalid.Assign(SizeX, SizeY, false);
    data.DataType = type;
    return data;
}

// The start is the middle of the first sector, not its lower edge: start 45 with width 90 covers 0
// to 90. Further sectors follow at multiples of the increment. RadialSteps keeps its default,
// which has to be 1 for the rings listed above.
TRadialAveraging Sectors(double start, double width, bool opposite, std::int32_t count = 1,
                         double increment = 0.0) {
    TRadialAveraging averaging;
    averaging.NumberOfSectors = count;
    averaging.SectorStart = start;
    averaging.SectorWidth = width;
    averaging.SectorIncrement = increment;
    averaging.SectorOpposite = opposite;
    averaging.CalcMode = IntCell;
    return averaging;
}

// Every sector's curve of a data set averaged in memory (wavelength 0.5 nm, distance 2 m, cell
// size 8 mm).
std::vector<TIsoPoints> Average(const TAniPoints& data, const TRadialAveraging& averaging,
                                const TBoolean2DArray* mask = nullptr, double bcx = BCX,
                                double bcy = BCY) {
    const TRadialSectors sectors = MakeRadialSectors(averaging);
    const std::int32_t bins = RadialBinCount(SizeX, SizeY, averaging.RadialSteps).value_or(0);
    TRadialGeometry geometry;
    // EXPECT stands here because ASSERT leaves with a plain return, which does not compile in a
    // function that returns a value. The limit of 1000 memberships is far above what these 24
    // cells need.
    EXPECT_TRUE(geometry.Prepare(
        {SizeX, SizeY, bcx, bcy, averaging.RadialSteps, bins, 0, sectors.Sectors.size()}, sectors,
        1000));
    TRadialSums sums;
    EXPECT_TRUE(AccumulateRadialSums(geometry, data.CellsCounts, data.CellsErrors, mask,
                                     data.DataType == AniData ? &data.CellsInvalid : nullptr,
                                     sums));
    TRadialBinAxis axis;
    MakeRadialBinAxis(bins, averaging.RadialSteps, 0.5, 2.0, 8.0, averaging, axis);
    // All sectors share one set of sums, so a curve's index has to be the index of its sector.
    std::vector<TIsoPoints> curves(sectors.Sectors.size());
    for (std::size_t s = 0; s < curves.size(); ++s)
        MakeSectorCurve(sums, s, bins, axis, curves[s]);
    return curves;
}

// Ring (from the x value of IntCell: (ring + 0.5) * step) -> mean count.
std::map<int, double> MeansByRing(const TIsoPoints& curve, double step = 1.0) {
    // A ring without a usable cell has no point in the curve, so it is absent from the map and not
    // zero. The half ring in the x value keeps the cut to int away from a ring's edge: ring 2 has
    // x = 2.5, which becomes 2. The step has to be the one used for the averaging.
    std::map<int, double> means;
    for (std::size_t i = 0; i < curve.NumberOfPoints; ++i)
        means[static_cast<int>(curve.PointsX[i] / step)] = curve.PointsY[i];
    return means;
}

} // namespace

TEST(RadialAveraging, BinCountAndResolution) {
    EXPECT_EQ(RadialBinCount(128, 128, 1.0), 181); // sqrt(32768) = 181.02
    EXPECT_EQ(RadialBinCount(128, 128, 0.5), 362);
    // The count is the detector's diagonal in steps, cut to a whole number: sqrt(36 + 16) = 7.21
    // gives 7.
    EXPECT_EQ(RadialBinCount(6, 4, 1.0), 7);
    // 65535 rings are the most that is accepted. One more gives no count at all instead of being
    // cut to the limit, and so does a step of 1e-300, whose count would be huge.
    EXPECT_EQ(RadialBinCount(128, 128, std::sqrt(32768.0) / 65535), 65535);
    EXPECT_EQ(RadialBinCount(128, 128, std::sqrt(32768.0) / 65536), std::nullopt);
    for (const double step : {0.0, -1.0, 1e-300, UndefinedFloat})
        EXPECT_EQ(RadialBinCount(128, 128, step), std::nullopt) << step;

    const double twoTheta = 0.4;
    // The wavelength spread is a full width at half maximum; dividing by 2 * sqrt(2 ln 2) = 2.3548
    // makes it a standard deviation. The beam part is relative to the scattering angle, 0.02 / 0.4
    // = 0.05, and both are added in squares to about 0.0656. If either resolution is 0, the result
    // is 0, not the other part alone.
    EXPECT_DOUBLE_EQ(SigmaQScaler(twoTheta, 0.1, 0.02),
                     std::sqrt(std::pow(0.1 / (2 * std::sqrt(2 * std::log(2.0))), 2) +
                               std::pow(0.02 / twoTheta, 2)));
    EXPECT_EQ(SigmaQScaler(twoTheta, 0.0, 0.02), 0.0);
    EXPECT_EQ(SigmaQScaler(twoTheta, 0.1, 0.0), 0.0);
}

TEST(RadialAveraging, SectorCentresAndLimits) {
    struct TCase {
        double Start;
        double Width;
        double Centre;
        double Low;
        double High;
    };
    // The limits lie half a width on each side of the centre and are brought back into the circle:
    // 350 with width 40 gives 330 and 370, stored as 10. A sector across 0 therefore has a Start
    // above its End.
    const TCase cases[] = {
        {350, 40, 350, 330, 10},   // across 0
        {-30, 20, 330, 320, 340},  // a negative start is the sector the user meant
        {-390, 20, 330, 320, 340}, //
        {0, 360, 0, 0, 360},       // the whole circle, not an empty sector
        {90, 400, 90, 0, 360},     //
        {45, 180, 45, 0, 360},     // exactly 180: the whole detector
    };
    for (const TCase& c : cases) {
        const TRadialSectors sectors = MakeRadialSectors(Sectors(c.Start, c.Width, false));
        ASSERT_EQ(sectors.Sectors.size(), 1u);
        const TRadialSector& s = sectors.Sectors[0];
        EXPECT_DOUBLE_EQ(s.Centre, c.Centre) << c.Start << " " << c.Width;
        EXPECT_DOUBLE_EQ(s.Start, c.Low) << c.Start << " " << c.Width;
        EXPECT_DOUBLE_EQ(s.End, c.High) << c.Start << " " << c.Width;
    }
    // The centres are 10, 110, 210 and 310. A count of 0 is no error but gives an empty list.
    const TRadialSectors four = MakeRadialSectors(Sectors(10, 30, true, 4, 100));
    ASSERT_EQ(four.Sectors.size(), 4u);
    EXPECT_EQ(four.Sectors[3].Centre, 310.0);
    EXPECT_TRUE(MakeRadialSectors(Sectors(0, 30, true, 0)).Sectors.empty());
    // A width of 180 with its opposite sector covers the circle once and is flagged as full
    // averaging. A width of 360 with the opposite sector does not get the flag.
    EXPECT_TRUE(MakeRadialSectors(Sectors(0, 180, true)).FullAveraging);
    EXPECT_FALSE(MakeRadialSectors(Sectors(0, 360, true)).FullAveraging);
}

TEST(RadialAveraging, MeansOfRingsInSectors) {
    const std::map<int, double> whole = {{0, 9}, {1, 72.0 / 8}, {2, 159.0 / 11}, {3, 60.0 / 4}};
    struct TCase {
        const char* Name;
        TRadialAveraging Averaging;
        std::map<int, double> Means;
    };
    // The expected means list the counts of the cells that belong to a sector. The centre cell has
    // angle 0, so it counts only where the sector holds 0: the sector 260 .. 280 has just cell (2,
    // 0), count 3, and no ring 0.
    const TCase cases[] = {
        {"whole detector", Sectors(0, 180, true), whole},
        {"exactly 180 without opposite sectors", Sectors(90, 180, false), whole},
        {"360 is the whole circle", Sectors(0, 360, false), whole},
        {"across 0: 350 .. 10", Sectors(0, 20, false), {{0, 9}, {1, 10}, {2, 11}, {3, 12}}},
        {"with the opposite sector 170 .. 190",
         Sectors(0, 20, true),
         {{0, 9}, {1, (10 + 8) / 2.0}, {2, (11 + 7) / 2.0}, {3, 12}}},
        {"start included, end excluded: 0 .. 90",
         Sectors(45, 90, false),
         {{0, 9}, {1, (10 + 16) / 2.0}, {2, (11 + 17 + 22 + 23) / 4.0}, {3, (12 + 18 + 24) / 3.0}}},
        {"179.9 with opposite sectors leaves out 90 and 270",
         Sectors(0, 179.9, true),
         {{0, 9}, {1, (72 - 15 - 3) / 6.0}, {2, (159 - 21) / 10.0}, {3, 15}}},
        {"a start of -90 is 270", Sectors(-90, 20, false), {{1, 3}}},
    };
    for (const TCase& c : cases) {
        const std::vector<TIsoPoints> curves = Average(CellNumbers(), c.Averaging);
        ASSERT_EQ(curves.size(), 1u) << c.Name;
        const std::map<int, double> means = MeansByRing(curves[0]);
        // Comparing the sizes first catches rings that should be empty; the loop below looks only
        // at the expected ones.
        ASSERT_EQ(means.size(), c.Means.size()) << c.Name;
        for (const auto& [ring, mean] : c.Means)
            EXPECT_DOUBLE_EQ(means.at(ring), mean) << c.Name << ", ring " << ring;
    }

    // Four sectors of 90 degrees from 0 on: each cell in exactly one of them.
    const std::vector<TIsoPoints> four = Average(CellNumbers(), Sectors(45, 90, false, 4, 90));
    ASSERT_EQ(four.size(), 4u);
    // The cells at exactly 90 degrees, with counts 15 and 21, belong to this sector and not to the
    // one that ends there. Ring 0 is missing because the centre cell is in the first sector.
    EXPECT_EQ(MeansByRing(four[1]),
              (std::map<int, double>{{1, (15 + 14) / 2.0}, {2, (13 + 19 + 20 + 21) / 4.0}}));
    EXPECT_EQ(MeansByRing(four[2]),
              (std::map<int, double>{{1, (8 + 2) / 2.0}, {2, (7 + 1) / 2.0}}));
    EXPECT_EQ(MeansByRing(four[3]), (std::map<int, double>{{1, (3 + 4) / 2.0}, {2, 5}, {3, 6}}));
}

TEST(RadialAveraging, ErrorsMasksAndInvalidCells) {
    const TRadialAveraging whole = Sectors(0, 180, true);
    std::vector<TIsoPoints> curves = Average(CellNumbers(), whole);
    ASSERT_EQ(curves[0].NumberOfPoints, 4);
    // The error of a mean: sqrt(sum of squared errors) / n, with raw errors sqrt(count).
    EXPECT_DOUBLE_EQ(curves[0].PointsYE[1], std::sqrt(72.0) / 8);
    EXPECT_DOUBLE_EQ(curves[0].PointsYE[2], std::sqrt(159.0) / 11);
    // SumY adds the means of the rings, not the counts of the cells.
    EXPECT_DOUBLE_EQ(curves[0].SumY, 9 + 9 + 159.0 / 11 + 15);
    EXPECT_EQ(curves[0].PointsUnmasked, TBoolean1DArray(4, 1));
    EXPECT_EQ(curves[0].PointsColumn, TInteger1DArray(4, UndefinedInteger));

    // Cell (3, 2) (count 16) masked, cell (3, 0) (count 4) invalid: the invalid flags count
    // only for reduced data.
    TBoolean2DArray mask;
    mask.Assign(SizeX, SizeY, false);
    // Flags are addressed as [y][x], so this is cell (3, 2).
    mask[2][3] = 1;
    TAniPoints ani = CellNumbers(AniData);
    ani.CellsInvalid[0][3] = 1;
    EXPECT_DOUBLE_EQ(MeansByRing(Average(ani, whole, &mask)[0]).at(1), (72 - 16 - 4) / 6.0);
    TAniPoints raw = CellNumbers(RawData);
    raw.CellsInvalid[0][3] = 1;
    // The invalid cell with count 4 stays in for raw data: 56 / 7 = 8 instead of 52 / 6.
    EXPECT_DOUBLE_EQ(MeansByRing(Average(raw, whole, &mask)[0]).at(1), (72 - 16) / 7.0);

    // A mask of another size masks nothing.
    TBoolean2DArray other;
    other.Assign(SizeY, SizeX, true);
    // All flags of the 4 x 6 mask are set, so all four rings would vanish if it were applied.
    EXPECT_EQ(Average(CellNumbers(), whole, &other)[0].NumberOfPoints, 4);
}

TEST(RadialAveraging, CellsBeyondTheLastRingAreLeftOut) {
    const TRadialAveraging whole = Sectors(0, 180, true);
    // From (-4, 1) the columns x = 0, 1, 2 lie in rings 4, 5, 6; the others at 7 and beyond.
    const std::vector<TIsoPoints> left = Average(CellNumbers(), whole, nullptr, -4.0, 1.0);
    const std::map<int, double> means = MeansByRing(left[0]);
    EXPECT_EQ(means.size(), 3u);
    // There are seven rings, 0 to 6. Column x = 3 is at least 7 steps away, so it drops out and
    // must not be added to the last ring.
    EXPECT_DOUBLE_EQ(means.at(4), (1 + 7 + 13 + 19) / 4.0);
    EXPECT_DOUBLE_EQ(means.at(6), (3 + 9 + 15 + 21) / 4.0);

    const TRadialSectors sectors = MakeRadialSectors(whole);
    TRadialGeometry geometry;
    // The square of 1e300 overflows a double to infinity. Such a beam centre still gives a valid
    // geometry, only one without usable cells.
    ASSERT_TRUE(geometry.Prepare({SizeX, SizeY, 1e6, -1e300, 1.0, 7, 0, 1}, sectors, 1000));
    TRadialSums sums;
    const TAniPoints data = CellNumbers();
    ASSERT_TRUE(
        AccumulateRadialSums(geometry, data.CellsCounts, data.CellsErrors, nullptr, nullptr, sums));
    EXPECT_EQ(sums.UsableCells, 0);
}

TEST(RadialAveraging, XValuesOfTheCalculationModes) {
    TRadialAveraging averaging = Sectors(0, 180, true);
    averaging.RadialSteps = 0.5;
    averaging.ResolutionLambda = 0.1;
    averaging.ResolutionBeam = 0.02;
    // The middle of the ring in cells times 8 mm, over 2000 mm: ring 2 lies at 1.25 cells or 10
    // mm, so the angle is atan(0.005) = 0.286 degrees.
    const auto twoTheta = [](int ring) {
        return std::atan((ring + 0.5) * 0.5 * 8.0 / 2000.0) * 180.0 / M_PI;
    };
    const auto q = [&twoTheta](int ring) {
        // The angle is halved and turned into radians by pi / 360. The rounded factor has to match
        // the tested code, since EXPECT_DOUBLE_EQ would notice the difference from 4 * M_PI.
        return 12.566371 * std::sin(twoTheta(ring) * M_PI / 360.0) / 0.5;
    };
    const auto scaler = [&twoTheta](int ring) {
        return std::sqrt(std::pow(0.1 / 2.3548200450309493, 2) +
                         std::pow(0.02 / twoTheta(ring), 2));
    };
    struct TCase {
        TRadialCalcMode Mode;
        std::function<double(int)> X;
    };
    const TCase cases[] = {
        {IntCell, [](int ring) { return (ring + 0.5) * 0.5; }},
        {IntTwoTheta, twoTheta},
        {IntQ, q},
    };
    for (const TCase& c : cases) {
        averaging.CalcMode = c.Mode;
        const TIsoPoints curve = Average(CellNumbers(), averaging)[0];
        // Step 0.5: cell (2, 1) in ring 0, (3, 1) in ring 2, (4, 1) in ring 4, ...
        ASSERT_GT(curve.NumberOfPoints, 3);
        // Ring 1 covers radii from 0.5 to 1 and holds no cell, so ring 2 is the second point of
        // the curve. The x error is the x value times the same relative width in each mode.
        for (const int ring : {0, 2}) {
            const std::size_t i = ring == 0 ? 0 : 1;
            EXPECT_DOUBLE_EQ(curve.PointsX[i], c.X(ring)) << c.Mode << " ring " << ring;
            EXPECT_DOUBLE_EQ(curve.PointsXE[i], c.X(ring) * scaler(ring)) << c.Mode;
        }
    }
    averaging.ResolutionBeam = 0.0;
    const TIsoPoints sharp = Average(CellNumbers(), averaging)[0];
    EXPECT_EQ(sharp.PointsXE, TFloat1DArray(sharp.NumberOfPoints, 0.0));
}

TEST(RadialAveraging, GeometryIsKeptForTheSameBeamCentre) {
    const TRadialSectors sectors = MakeRadialSectors(Sectors(0, 20, true, 3, 120));
    TRadialGeometry geometry;
    const TRadialGeometry::TKey key{SizeX, SizeY, BCX, BCY, 1.0, 7, 0, 3};
    ASSERT_TRUE(geometry.Prepare(key, sectors, 1000));
    const std::uint32_t* kept = geometry.Targets.data();
    // Targets is open to the test, so a marker can show whether the table was filled again. The
    // unchanged address alone would not prove that, as a rebuild may reuse the memory.
    geometry.Targets[0] = 12345; // a rebuild would restore it
    ASSERT_TRUE(geometry.Prepare(key, sectors, 1000));
    EXPECT_EQ(geometry.Targets.data(), kept);
    EXPECT_EQ(geometry.Targets[0], 12345u);
    TRadialGeometry::TKey moved = key;
    moved.BCX = 2.5;
    ASSERT_TRUE(geometry.Prepare(moved, sectors, 1000));
    EXPECT_NE(geometry.Targets[0], 12345u);
    // Memberships beyond the limit are refused and leave no geometry.
    EXPECT_FALSE(geometry.Prepare(key, MakeRadialSectors(Sectors(0, 180, true)), 10));
    // The geometry now held is the one for the moved centre, so the call with the first key had to
    // rebuild and met the limit of 10 with 24 cells.
    EXPECT_FALSE(geometry.Valid());
}
