#include "processing/Sin2PsiAnalysis.h"

#include "RunFiles.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using RunFiles::SizeX;
using RunFiles::SizeY;

namespace {

// 6 x 4 cells of 8 mm, beam centre on cell (2, 1), 1 m to the sample, field along x.
constexpr double BCX = 2.0;
constexpr double BCY = 1.0;
constexpr double CellSize = 8.0;
constexpr double SD = 1.0;

// sin^2 of the angle between the field (x) and k_out - k_in of the cell, worked out here from
// the unit vectors of the two beams.
double HandSin2Psi(int x, int y) {
    const double dx = (x - BCX) * CellSize;
    const double dy = (y - BCY) * CellSize;
    const double l = 1000 * SD;
    const double r = std::sqrt(dx * dx + dy * dy + l * l);
    const double qx = dx / r;
    const double qy = dy / r;
    const double qz = l / r - 1;
    return 1 - qx * qx / (qx * qx + qy * qy + qz * qz);
}

int Ring(int x, int y, double step) {
    return static_cast<int>(std::hypot(x - BCX, y - BCY) / step);
}

class Sin2PsiAnalysisTest : public ::testing::Test {
protected:
    // Counts a_j + b_j sin^2(psi) in ring j, plus the perturbation of the cell.
    void Fill(const std::vector<double>& a, const std::vector<double>& b,
              const std::function<double(int, int)>& perturbation = {}) {
        Counts.assign(SizeY, TFloat1DArray(SizeX, 0.0));
        Errors = Counts;
        for (int y = 0; y < SizeY; ++y)
            for (int x = 0; x < SizeX; ++x) {
                const auto j = static_cast<std::size_t>(Ring(x, y, Step));
                if (j < a.size())
                    Counts[y][x] = a[j] + b[j] * HandSin2Psi(x, y);
                if (perturbation)
                    Counts[y][x] += perturbation(x, y);
            }
    }

    bool Fit(TSin2PsiAnalysis& analysis, const TBoolean2DArray* mask = nullptr) {
        TRadialAveraging averaging;
        averaging.RadialSteps = Step;
        averaging.CalcMode = IntCell;
        const TRadialSectors sectors = MakeRadialSectors(averaging);
        Bins = RadialBinCount(SizeX, SizeY, Step).value_or(0);
        EXPECT_TRUE(Geometry.Prepare({SizeX, SizeY, BCX, BCY, Step, Bins, 0, 0}, sectors, 100));
        Cells.Prepare({SizeX, SizeY, BCX, BCY, SD, CellSize, TRadialSin2Psi::Horizontal});
        MakeRadialBinAxis(Bins, Step, 0.5, SD, CellSize, averaging, Axis);
        return analysis.Fit(Geometry, Bins, Cells, Counts, Errors, mask, nullptr, Axis, Result);
    }

    double Step = 2.0;
    std::int32_t Bins = 0;
    TFloat2DArray Counts;
    TFloat2DArray Errors;
    TRadialGeometry Geometry;
    TSin2PsiCells Cells;
    TRadialBinAxis Axis;
    TSin2PsiFit Result;
};

} // namespace

TEST(Sin2Psi, OfACell) {
    const double l = 1000.0;
    EXPECT_EQ(CellSin2Psi(0, 8, l, TRadialSin2Psi::Horizontal), 1.0); // the beam centre's column
    EXPECT_EQ(CellSin2Psi(8, 0, l, TRadialSin2Psi::Vertical), 1.0);   // its row
    for (const auto& [dx, dy, field] : {std::tuple{8.0, 0.0, TRadialSin2Psi::Horizontal},
                                        std::tuple{0.0, -8.0, TRadialSin2Psi::Vertical}}) {
        const double small = CellSin2Psi(dx, dy, l, field);
        EXPECT_GT(small, 0.0);
        EXPECT_LT(small, 1e-4) << "close to 0 at small angles";
    }
    EXPECT_DOUBLE_EQ(CellSin2Psi(8, 8, l, TRadialSin2Psi::Horizontal),
                     CellSin2Psi(8, 8, l, TRadialSin2Psi::Vertical));
    EXPECT_NEAR(CellSin2Psi(8, 8, l, TRadialSin2Psi::Horizontal), 0.5, 1e-4);
    EXPECT_TRUE(std::isnan(CellSin2Psi(0, 0, l, TRadialSin2Psi::Horizontal)));
    EXPECT_TRUE(std::isnan(CellSin2Psi(8, 8, l, TRadialSin2Psi::None)));
}

TEST_F(Sin2PsiAnalysisTest, RecoversTheConstantAndTheSin2PsiTerm) {
    // Step 2: ring 0 holds the beam centre and its eight neighbours, ring 1 the other 15 cells.
    // The beam centre has no psi and is left out; with it every sum of ring 0 would be NaN.
    Fill({100, 80}, {40, 30});
    TSin2PsiAnalysis analysis;
    ASSERT_TRUE(Fit(analysis));
    ASSERT_EQ(Result.Nuc.NumberOfPoints, 2);
    EXPECT_EQ(Result.CellsUsed, (TInteger1DArray{8, 15}));
    const std::array<double, 2> a = {100, 80};
    const std::array<double, 2> b = {40, 30};
    for (std::size_t j = 0; j < 2; ++j) {
        EXPECT_NEAR(Result.Nuc.PointsY[j], a[j], 1e-6) << j;
        EXPECT_NEAR(Result.Mag.PointsY[j], b[j], 1e-6) << j;
        EXPECT_NEAR(Result.Add.PointsY[j], a[j] + b[j], 1e-6) << j;
        EXPECT_NEAR(Result.Nuc.PointsYE[j], 0.0, 1e-6) << "a perfect line";
        EXPECT_NEAR(Result.Correlation[j], 1.0, 1e-9);
        for (const TIsoPoints* curve : {&Result.Nuc, &Result.Mag, &Result.Add})
            EXPECT_EQ(curve->PointsX[j], Axis.X[j]);
    }
    EXPECT_DOUBLE_EQ(Result.Add.SumY, Result.Add.PointsY[0] + Result.Add.PointsY[1]);
    EXPECT_EQ(Result.Mag.PointsUnmasked, TBoolean1DArray(2, 1));
}

TEST_F(Sin2PsiAnalysisTest, ErrorsOfAScatteredRing) {
    Step = 1.0;
    // Ring 1: only the four diagonal cells, whose sin^2(psi) are equal: no line. Ring 3: two
    // cells left: no line either. Ring 2 (11 cells), scattered by +-1, is fitted.
    Fill({0, 0, 200, 0}, {0, 0, 50, 0}, [](int x, int y) { return (x + y) % 2 == 0 ? 1.0 : -1.0; });
    TBoolean2DArray mask;
    mask.Assign(SizeX, SizeY, false);
    for (const auto& [x, y] : {std::pair{2, 0}, {1, 1}, {3, 1}, {2, 2}, {5, 0}, {5, 1}})
        mask[y][x] = 1;
    TSin2PsiAnalysis analysis;
    ASSERT_TRUE(Fit(analysis, &mask));
    ASSERT_EQ(Result.Nuc.NumberOfPoints, 1);
    EXPECT_EQ(Result.Nuc.PointsX[0], 2.5);

    // The least-squares line of ring 2 worked out here.
    double n = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x)
            if (Ring(x, y, Step) == 2) {
                const double s = HandSin2Psi(x, y);
                n += 1;
                sx += s;
                sxx += s * s;
                sy += Counts[y][x];
                sxy += s * Counts[y][x];
            }
    const double d = n * sxx - sx * sx;
    const double slope = (n * sxy - sx * sy) / d;
    const double intercept = (sy - slope * sx) / n;
    double residuals = 0;
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x)
            if (Ring(x, y, Step) == 2)
                residuals += std::pow(Counts[y][x] - slope * HandSin2Psi(x, y) - intercept, 2);
    const double sigma = std::sqrt(residuals / (n - 2));
    EXPECT_EQ(Result.CellsUsed[0], 11);
    EXPECT_NEAR(Result.Nuc.PointsY[0], intercept, 1e-9);
    EXPECT_NEAR(Result.Mag.PointsY[0], slope, 1e-6);
    EXPECT_NEAR(Result.Nuc.PointsYE[0], sigma * std::sqrt(sxx / d), 1e-9);
    EXPECT_NEAR(Result.Mag.PointsYE[0], sigma * std::sqrt(n / d), 1e-6);
    EXPECT_DOUBLE_EQ(Result.Add.PointsYE[0], Result.Nuc.PointsYE[0] + Result.Mag.PointsYE[0]);
    EXPECT_GT(Result.Correlation[0], 0.0);
    EXPECT_LT(Result.Correlation[0], 1.0);
}

TEST_F(Sin2PsiAnalysisTest, EachFileIsFittedOnItsOwn) {
    TSin2PsiAnalysis fresh;
    Fill({10, 20}, {5, 6}, [](int x, int y) { return 0.1 * x - 0.2 * y; });
    ASSERT_TRUE(Fit(fresh));
    const TSin2PsiFit alone = Result;

    TSin2PsiAnalysis reused;
    Fill({1000, 3000}, {-50, 60});
    ASSERT_TRUE(Fit(reused));
    Fill({10, 20}, {5, 6}, [](int x, int y) { return 0.1 * x - 0.2 * y; });
    ASSERT_TRUE(Fit(reused));
    EXPECT_EQ(Result.Nuc.PointsY, alone.Nuc.PointsY);
    EXPECT_EQ(Result.Mag.PointsYE, alone.Mag.PointsYE);
    EXPECT_EQ(Result.Correlation, alone.Correlation);

    // Data that do not cover the detector are not fitted.
    Counts.pop_back();
    EXPECT_FALSE(Fit(reused));
}
