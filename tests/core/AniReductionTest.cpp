/*
 * Checks the reduction of a detector image cell by cell against formulas written out here, then
 * the corrections that prepare raw data and the helpers for masks and cell limits. The fixture
 * fills a sample and four corrections with made-up values; a test names the roles that have files,
 * runs AniReduction on the sample in place and compares it with values worked out from an
 * untouched copy. No data file is read: the names only select the branch, and the numbers come
 * from the fixture.
 */
#include "processing/AniReduction.h"

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "processing/Corrections.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two sizes differ so that exchanged x and y do not go unnoticed; the literal masks and cell
// limits in the last test depend on them.
constexpr int SizeX = 6;
constexpr int SizeY = 4;

// A data set of the 6 x 4 detector whose cells differ in x and y, so that a swapped index or a
// cell taken from the wrong row changes the result.
TAniPoints DataSet(double base, double stepX, double stepY, double errorScale,
                   TFileType type = RawData) {
    // Rows are the outer index, but CellsInvalid.Assign takes the x size first. Sample cell (4, 2)
    // holds 500 + 7 * 4 + 31 * 2 = 590 with error 0.9 * sqrt(590), about 21.86. The arguments must
    // keep the counts from going negative, because of the square root.
    TAniPoints data;
    data.CellsCounts.assign(SizeY, TFloat1DArray(SizeX));
    data.CellsErrors.assign(SizeY, TFloat1DArray(SizeX));
    data.CellsInvalid.Assign(SizeX, SizeY, false);
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x) {
            data.CellsCounts[y][x] = base + stepX * x + stepY * y;
            data.CellsErrors[y][x] = errorScale * std::sqrt(data.CellsCounts[y][x]);
        }
    data.DataType = type;
    return data;
}

// The values of one cell of every data set.
struct TCell {
    // A leading e marks the error of the counts named after it: S sample, SB sample background, Cd
    // cadmium, W water, WB water background. CellAt fills the fields by position, so their order
    // must match its return statement.
    double S, eS, SB, eSB, Cd, eCd, W, eW, WB, eWB;
};

// Gives each test fresh data with a different base, slope and error scale for each role, so that a
// mixed-up role changes the result. The values keep every divisor in the table of closed forms
// above 0; a test that needs a zero divisor sets it itself.
class AniReductionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: it replaces the settings, and with them the detector size set next.
        ResetProgramState();
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
        Sample = DataSet(500, 7, 31, 0.9);
        Corrections[Cadmium] = DataSet(20, 1, 3, 1.1);
        Corrections[SampleBG] = DataSet(90, 2, 5, 1.2);
        Corrections[Water] = DataSet(400, 5, 11, 0.8);
        Corrections[WaterBG] = DataSet(60, 3, 2, 1.3);
        SampleValue.Transmission = 0.6;
        SampleValue.Scaling = 2.0;
        SampleValue.Attenuation = 0.9;
        SampleValue.Probability = 0.2;
        CorrectionValues[SampleBG].Transmission = 0.7;
        CorrectionValues[Water].Transmission = 0.5;
        CorrectionValues[Water].Scaling = 3.0;
        CorrectionValues[WaterBG].Transmission = 0.8;
    }

    // The cell of the sample as given and of the corrections.
    TCell CellAt(const TAniPoints& sample, int x, int y) const {
        // The sample is a parameter because AniReduction overwrites Sample: the expected values
        // need the cell as it was before the call. The corrections are read from the fixture.
        const auto at = [x, y](const TAniPoints& d) {
            return std::pair{d.CellsCounts[y][x], d.CellsErrors[y][x]};
        };
        const auto [S, eS] = at(sample);
        const auto [SB, eSB] = at(Corrections[SampleBG]);
        const auto [Cd, eCd] = at(Corrections[Cadmium]);
        const auto [W, eW] = at(Corrections[Water]);
        const auto [WB, eWB] = at(Corrections[WaterBG]);
        return {S, eS, SB, eSB, Cd, eCd, W, eW, WB, eWB};
    }

    TAniPoints Sample;
    TAccumulatedCorrectionData Corrections;
    TAniIndividualValue SampleValue;
    TAniCorrectionUsedIndividualValues CorrectionValues;
};

} // namespace

TEST_F(AniReductionTest, EveryBranchGivesItsClosedForm) {
    // These repeat the numbers of SetUp and must change with them: a is the attenuation, q is 1 -
    // 0.2 from the probability, the t values are the transmissions, and kS and kW are the scalings
    // of sample and water.
    const double a = 0.9, q = 0.8, tS = 0.6, tSB = 0.7, tW = 0.5, tWB = 0.8, kS = 2, kW = 3;
    // Each row: which roles have files, whether the water is one reduced file, and the row's
    // own closed form: counts N / D (N without water) and the error from error² · D⁴ (error²).
    struct TRow {
        // Number only labels failure messages. The five flags follow in the order Cd, Water, WB,
        // SB, ReducedWater, which the rows below give by position.
        int Number;
        bool Cd, Water, WB, SB, ReducedWater;
        std::function<std::pair<double, double>(const TCell&)> Expected;
    };
    // For a quotient N / D the squared error is (D² · eN² + N² · eD²) / D⁴. The rows pass that
    // numerator as errorD4, so the root is divided by D². The factor k = kW / kS = 1.5 scales
    // counts and error alike.
    const auto waterResult = [](double n, double d, double errorD4, double k) {
        return std::pair{n / d * k, std::sqrt(errorD4) / (d * d) * k};
    };
    const auto sq = [](double v) { return v * v; };
    const TRow rows[] = {
        {1, true, true, false, true, true,
         [&](const TCell& c) {
             // F collects the cadmium terms of a * (S - Cd / tS) - q * (SB - Cd / tSB): 0.9 / 0.6
             // - 0.8 / 0.7, about 0.357. Reduced water divides as it is, without cadmium,
             // background or tW. Cell (4, 2) has N of about 433.9 and W = 442, which gives about
             // 1.472.
             const double F = a / tS - q / tSB;
             const double N = a * c.S - q * c.SB - F * c.Cd;
             return waterResult(N, c.W,
                                sq(c.W) * (sq(a * c.eS) + sq(q * c.eSB)) + sq(N * c.eW) +
                                    sq(F * c.W * c.eCd),
                                kW / kS);
         }},
        {2, true, true, false, false, true,
         [&](const TCell& c) {
             // Without a sample background F is 0.9 / 0.6 = 1.5.
             const double F = a / tS;
             const double N = a * c.S - F * c.Cd;
             return waterResult(N, c.W, sq(c.W * a * c.eS) + sq(N * c.eW) + sq(F * c.W * c.eCd),
                                kW / kS);
         }},
        {3, true, true, true, true, false,
         [&](const TCell& c) {
             // G does for the water what F does for the sample: 1 / 0.5 - 1 / 0.8 = 0.75. Cadmium
             // now stands in both N and D, so its two effects are combined before squaring: the
             // derivative of N / D by Cd is (G * N - F * D) / D². Squaring them one by one would
             // give a wrong error. Cell (4, 2) has D = 442 - 76 - 0.75 * 30 = 343.5.
             const double F = a / tS - q / tSB, G = 1 / tW - 1 / tWB;
             const double N = a * c.S - q * c.SB - F * c.Cd;
             const double D = c.W - c.WB - G * c.Cd;
             return waterResult(N, D,
                                sq(D) * (sq(a * c.eS) + sq(q * c.eSB)) +
                                    sq(N) * (sq(c.eW) + sq(c.eWB)) + sq((G * N - F * D) * c.eCd),
                                kW / kS);
         }},
        {4, false, true, true, true, false,
         [&](const TCell& c) {
             // Without cadmium no transmission enters, since the transmissions appear only in F
             // and G.
             const double N = a * c.S - q * c.SB;
             const double D = c.W - c.WB;
             return waterResult(
                 N, D, sq(D) * (sq(a * c.eS) + sq(q * c.eSB)) + sq(N) * (sq(c.eW) + sq(c.eWB)),
                 kW / kS);
         }},
        {5, true, true, false, true, false,
         [&](const TCell& c) {
             // Without a water background G keeps only its first term, 1 / 0.5 = 2.
             const double F = a / tS - q / tSB, G = 1 / tW;
             const double N = a * c.S - q * c.SB - F * c.Cd;
             const double D = c.W - G * c.Cd;
             return waterResult(N, D,
                                sq(D) * (sq(a * c.eS) + sq(q * c.eSB)) + sq(N * c.eW) +
                                    sq((G * N - F * D) * c.eCd),
                                kW / kS);
         }},
        {6, true, true, true, false, false,
         [&](const TCell& c) {
             const double F = a / tS, G = 1 / tW - 1 / tWB;
             const double N = a * c.S - F * c.Cd;
             const double D = c.W - c.WB - G * c.Cd;
             return waterResult(N, D,
                                sq(D * a * c.eS) + sq(N) * (sq(c.eW) + sq(c.eWB)) +
                                    sq((G * N - F * D) * c.eCd),
                                kW / kS);
         }},
        {7, false, true, false, true, false,
         [&](const TCell& c) {
             // Differs from row 1 only in the missing cadmium: raw water with neither cadmium nor
             // background to subtract is the divisor as it stands.
             const double N = a * c.S - q * c.SB;
             return waterResult(N, c.W, sq(c.W) * (sq(a * c.eS) + sq(q * c.eSB)) + sq(N * c.eW),
                                kW / kS);
         }},
        {8, false, true, true, false, false,
         [&](const TCell& c) {
             const double N = a * c.S;
             const double D = c.W - c.WB;
             return waterResult(N, D, sq(D * a * c.eS) + sq(N) * (sq(c.eW) + sq(c.eWB)), kW / kS);
         }},
        {9, true, true, false, false, false,
         [&](const TCell& c) {
             const double F = a / tS, G = 1 / tW;
             const double N = a * c.S - F * c.Cd;
             const double D = c.W - G * c.Cd;
             return waterResult(N, D, sq(D * a * c.eS) + sq(N * c.eW) + sq((G * N - F * D) * c.eCd),
                                kW / kS);
         }},
        {10, false, true, false, false, false,
         [&](const TCell& c) {
             // The plainest case with water: cell (4, 2) gives 0.9 * 590 / 442 * 1.5, about 1.802.
             const double N = a * c.S;
             return waterResult(N, c.W, sq(c.W * a * c.eS) + sq(N * c.eW), kW / kS);
         }},
        // Without water a water background has no effect.
        {11, true, false, true, true, false,
         [&](const TCell& c) {
             // With no water there is no divisor that carries an error, so the squared errors
             // simply add up, and the result is divided by kS alone; kW plays no part.
             const double F = a / tS - q / tSB;
             const double N = a * c.S - q * c.SB - F * c.Cd;
             return std::pair{N / kS, std::sqrt(sq(a * c.eS) + sq(q * c.eSB) + sq(F * c.eCd)) / kS};
         }},
        {12, false, false, false, true, false,
         [&](const TCell& c) {
             const double N = a * c.S - q * c.SB;
             return std::pair{N / kS, std::sqrt(sq(a * c.eS) + sq(q * c.eSB)) / kS};
         }},
        {13, true, false, true, false, false,
         [&](const TCell& c) {
             const double F = a / tS;
             const double N = a * c.S - F * c.Cd;
             return std::pair{N / kS, std::sqrt(sq(a * c.eS) + sq(F * c.eCd)) / kS};
         }},
        {14, false, false, false, false, false,
         [&](const TCell& c) {
             // With no corrections at all, attenuation and scaling remain: cell (4, 2) gives 0.9 *
             // 590 / 2 = 265.5.
             return std::pair{a * c.S / kS, std::fabs(a * c.eS) / kS};
         }},
        // One reduced water file with a water background is taken as raw water: row 3.
        {3, true, true, true, true, true,
         [&](const TCell& c) {
             // The same formula as row 3 above, so both rows report a failure as "row 3"; the
             // ReducedWater flag is the only difference between them.
             const double F = a / tS - q / tSB, G = 1 / tW - 1 / tWB;
             const double N = a * c.S - q * c.SB - F * c.Cd;
             const double D = c.W - c.WB - G * c.Cd;
             return waterResult(N, D,
                                sq(D) * (sq(a * c.eS) + sq(q * c.eSB)) +
                                    sq(N) * (sq(c.eW) + sq(c.eWB)) + sq((G * N - F * D) * c.eCd),
                                kW / kS);
         }},
    };

    // AniReduction works in place, so each row starts from this copy. The corrections are not
    // restored between rows; only the water's DataType is set anew for each.
    const TAniPoints original = Sample;
    for (const TRow& row : rows) {
        // Starts empty for each row, so a role without a flag has no files. Its data stay filled
        // in Corrections, which shows that the names decide and not the data.
        TCorrectionUsedFileNames names;
        if (row.Cd)
            names[Cadmium] = Names({{1, 1}});
        if (row.Water)
            names[Water] = Names({{2, 1}});
        if (row.WB)
            names[WaterBG] = Names({{3, 1}});
        if (row.SB)
            names[SampleBG] = Names({{4, 1}});
        Corrections[Water].DataType = row.ReducedWater ? AniData : RawData;
        Sample = original;
        AniReduction(Sample, SampleValue, names, Corrections, CorrectionValues);
        for (int y = 0; y < SizeY; ++y)
            for (int x = 0; x < SizeX; ++x) {
                const auto [counts, error] = row.Expected(CellAt(original, x, y));
                const auto where = ::testing::Message()
                                   << "row " << row.Number << " cell " << x << "," << y;
                // The tolerance is relative, since the formulas here may round differently from
                // the tested code in the last digits. With all divisors above 0, no cell may
                // become invalid.
                EXPECT_NEAR(Sample.CellsCounts[y][x], counts, 1e-12 * std::fabs(counts)) << where;
                EXPECT_NEAR(Sample.CellsErrors[y][x], error, 1e-12 * error) << where;
                EXPECT_FALSE(Sample.CellsInvalid[y][x]) << where;
            }
    }

    // The reduced-water branch needs exactly one water file: two take row 9.
    TCorrectionUsedFileNames names;
    // Cell (4, 2) tells the branches apart: N = 531 - 1.5 * 30 = 486, and row 9 divides by 442 - 2
    // * 30 = 382, giving about 1.908. Taken as reduced water, it would be divided by 442 and give
    // about 1.649.
    names[Cadmium] = Names({{1, 1}});
    names[Water] = Names({{2, 1}, {2, 2}});
    Corrections[Water].DataType = AniData;
    Sample = original;
    AniReduction(Sample, SampleValue, names, Corrections, CorrectionValues);
    const TCell c = CellAt(original, 4, 2);
    const double F = a / tS, G = 1 / tW;
    EXPECT_DOUBLE_EQ(Sample.CellsCounts[2][4], (a * c.S - F * c.Cd) / (c.W - G * c.Cd) * kW / kS);
}

// Only water and its background have files, so the closed form is that of row 8: a * S / (W - WB)
// * kW / kS.
TEST_F(AniReductionTest, ZeroDivisorMarksTheCellAndScalesItAsItIs) {
    TCorrectionUsedFileNames names;
    names[Water] = Names({{2, 1}});
    names[WaterBG] = Names({{3, 1}});
    // W - WB is exactly 0 in cell (4, 1); cell (0, 3) was invalid before.
    Corrections[WaterBG].CellsCounts[1][4] = Corrections[Water].CellsCounts[1][4];
    Sample.CellsInvalid[3][0] = 1;
    const TAniPoints before = Sample;
    AniReduction(Sample, SampleValue, names, Corrections, CorrectionValues);
    // The cell with the zero divisor gets this factor and nothing else, not even the attenuation
    // 0.9: its 559 counts become 838.5.
    const double k = 3.0 / 2.0;
    EXPECT_TRUE(Sample.CellsInvalid[1][4]);
    EXPECT_DOUBLE_EQ(Sample.CellsCounts[1][4], before.CellsCounts[1][4] * k);
    EXPECT_DOUBLE_EQ(Sample.CellsErrors[1][4], before.CellsErrors[1][4] * k);
    EXPECT_FALSE(Sample.CellsInvalid[1][0]);
    // An invalid cell is computed like the others and stays invalid.
    EXPECT_TRUE(Sample.CellsInvalid[3][0]);
    // Cell (0, 3): 0.9 * 593 / (433 - 66) * 1.5, about 2.181.
    const double n = 0.9 * before.CellsCounts[3][0];
    const double d = Corrections[Water].CellsCounts[3][0] - Corrections[WaterBG].CellsCounts[3][0];
    EXPECT_DOUBLE_EQ(Sample.CellsCounts[3][0], n / d * k);
    // Adding up the flags finds cells marked by mistake elsewhere; just (4, 1) and (0, 3) may be
    // set.
    int invalid = 0;
    for (const auto row : Sample.CellsInvalid)
        for (const std::uint8_t cell : row)
            invalid += cell;
    EXPECT_EQ(invalid, 2);

    // Without water a zero water cell invalidates nothing.
    names[Water].clear();
    // The water data hold a zero but no longer have a file name, so they must not be used as a
    // divisor. The mask is cleared because the copy still carries the invalid cell (0, 3).
    Corrections[Water].CellsCounts[0][0] = 0.0;
    Sample = before;
    Sample.CellsInvalid.Fill(false);
    AniReduction(Sample, SampleValue, names, Corrections, CorrectionValues);
    for (const auto row : Sample.CellsInvalid)
        for (const std::uint8_t cell : row)
            EXPECT_FALSE(cell);
}

TEST_F(AniReductionTest, RawDataAreCorrectedForDeadTimeAndNormalisedOnlyWhenUsable) {
    // The errors set here are to be replaced: cell (0, 0) starts with error 4 from its former 16
    // counts, and the correction must work it out anew from the count now there.
    TAniPoints data = DataSet(16, 1, 6, 1.0);
    data.CellsCounts[0][0] = 0.0;
    data.CellsCounts[0][1] = -4.0;
    data.TotalSum = 1000;
    data.TotalTime = 100.0;
    data.TotalNormalizer = 50.0;
    TAniPoints corrected = data;
    ASSERT_EQ(AniErrorCalculationAndMonitorDeadtimeCorrection(corrected, 1e-3), CorrectionOK);
    // 1 / (1 - 1000 · 0.001 / 100) per 50 monitor counts.
    const double f = 1.0 / (1.0 - 0.01) / 50.0;
    EXPECT_DOUBLE_EQ(corrected.CellsCounts[0][0], 0.0);
    EXPECT_DOUBLE_EQ(corrected.CellsErrors[0][0], f); // no counts: error 1
    EXPECT_DOUBLE_EQ(corrected.CellsErrors[0][1], f);
    EXPECT_DOUBLE_EQ(corrected.CellsCounts[0][1], -4.0 * f);
    EXPECT_DOUBLE_EQ(corrected.CellsCounts[3][5], (16 + 5 + 18) * f);
    EXPECT_DOUBLE_EQ(corrected.CellsErrors[3][5], std::sqrt(16.0 + 5 + 18) * f);
    // The totals stay as measured; only the cells are corrected.
    EXPECT_EQ(corrected.TotalSum, 1000);
    EXPECT_EQ(corrected.TotalNormalizer, 50.0);

    // Dead time 0 is allowed and leaves just the normalisation: cell (3, 2) goes from 31 to 0.62.
    TAniPoints noDeadtime = data;
    ASSERT_EQ(AniErrorCalculationAndMonitorDeadtimeCorrection(noDeadtime, 0.0), CorrectionOK);
    EXPECT_DOUBLE_EQ(noDeadtime.CellsCounts[2][3], data.CellsCounts[2][3] / 50.0);

    // Reduced data come back unchanged and without a fault, so the caller need not tell the two
    // types apart.
    TAniPoints reduced = data;
    reduced.DataType = AniData;
    reduced.TotalNormalizer = 0.0; // never a divisor of reduced data
    ASSERT_EQ(AniErrorCalculationAndMonitorDeadtimeCorrection(reduced, 1e-3), CorrectionOK);
    EXPECT_EQ(reduced.CellsCounts, data.CellsCounts);
    EXPECT_EQ(reduced.CellsErrors, data.CellsErrors);

    struct TCase {
        const char* What;
        double Time, Normalizer, Deadtime;
        TCorrectionFault Fault;
    };
    // The total sum is 1000 throughout. A dead time of 0.1 makes N tau exactly equal to the time
    // 100, so 1 - N tau / t is 0, and at 1.0 it is negative; the limit itself must be refused too.
    // Each refusal leaves the counts as they were.
    const TCase cases[] = {
        {"time 0", 0.0, 50.0, 0.0, CorrectionTimeNotPositive},
        {"negative time", -1.0, 50.0, 0.0, CorrectionTimeNotPositive},
        {"normalizer 0", 100.0, 0.0, 0.0, CorrectionNormalizerNotPositive},
        {"N tau = t", 100.0, 50.0, 0.1, CorrectionDeadtimeTooLong},
        {"N tau > t", 100.0, 50.0, 1.0, CorrectionDeadtimeTooLong},
    };
    for (const TCase& c : cases) {
        TAniPoints refused = data;
        refused.TotalTime = c.Time;
        refused.TotalNormalizer = c.Normalizer;
        EXPECT_EQ(AniErrorCalculationAndMonitorDeadtimeCorrection(refused, c.Deadtime), c.Fault)
            << c.What;
        EXPECT_EQ(refused.CellsCounts, data.CellsCounts) << c.What;
    }
    // The wording follows the language set at the time of the call. It is set back so that the
    // rest of the test runs in English.
    GlobalSettings.Language = German;
    EXPECT_EQ(CorrectionFaultText(CorrectionDeadtimeTooLong, u"Wasser"_s),
              u"Datentyp \"Wasser\": Die Totzeit ist zu lang für die Zählrate (N * Totzeit >= "
              u"Zeit)."_s);
    GlobalSettings.Language = English;

    // An undefined transmission is refused like 0 and negative ones, before a cell is changed.
    for (const double transmission : {0.0, -0.5, UndefinedFloat}) {
        TAniPoints refused = data;
        EXPECT_EQ(AniTransmissionCorrection(refused, transmission),
                  CorrectionTransmissionNotPositive);
        EXPECT_EQ(refused.CellsErrors, data.CellsErrors);
    }
    TAniPoints divided = data;
    // Unlike the dead-time correction, this one also applies to reduced data. Dividing by 0.25
    // multiplies counts and errors by 4: cell (2, 1) goes from 24 to 96.
    divided.DataType = AniData;
    ASSERT_EQ(AniTransmissionCorrection(divided, 0.25), CorrectionOK);
    EXPECT_DOUBLE_EQ(divided.CellsCounts[1][2], data.CellsCounts[1][2] * 4);
    EXPECT_DOUBLE_EQ(divided.CellsErrors[1][2], data.CellsErrors[1][2] * 4);
}

TEST(Corrections, MasksMergeAndCellsLieOnTheDetector) {
    // This test has no fixture, so it resets the state and sets the detector size itself.
    ResetProgramState();
    GlobalSettings.DetectorSizeX = SizeX;
    GlobalSettings.DetectorSizeY = SizeY;
    TBoolean2DArray mask(
        {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    const TBoolean2DArray added(
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    // The first mask is changed in place and keeps its own cell besides the added one: 24 cells
    // less 2 masked leave 22.
    MergeAniMasks(mask, added);
    EXPECT_TRUE(mask[0][0]);
    EXPECT_TRUE(mask[1][5]);
    EXPECT_EQ(CountUnmasked2D(mask), 22);

    struct TCase {
        int X, Y;
        bool Inside;
    };
    // Valid cells run from (0, 0) to (5, 3). With the sizes exchanged, (5, 3) would fall outside
    // and (0, 4) inside, so these two catch a swap.
    const TCase cases[] = {{0, 0, true},  {5, 3, true},  {-1, 0, false},
                           {6, 0, false}, {0, 4, false}, {0, -1, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(CellInsideDetectorLimits(c.X, c.Y), c.Inside) << c.X << "," << c.Y;
}
