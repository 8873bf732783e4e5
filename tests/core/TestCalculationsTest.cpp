/*
 * Checks two calculations that can be undone: the cell polarisation found from four counts, and
 * the compression of a binary test string. Polarisations are put into a model that yields the
 * counts, and the solver has to return them from those counts alone. The solver searches for a
 * zero of a function that may also change sign at a pole, so one case is chosen to have a pole
 * below the true zero. Unusable input must leave both outputs undefined.
 */
#include "accessories/TestCalculations.h"

#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The cell model: with the cell's opacity O at a time, flipper On counts are
// cosh(O·P0) - PN·sinh(O·P0) and Off counts cosh(O·P0) + PN·sinh(O·P0).
TCellPolarizationInput ModelInput(double p0, double pn) {
    TCellPolarizationInput input;
    input.Pressure = 1.0;
    input.Length = 5.0;
    input.Wavelength = 6.05;
    input.DecayTime = 360000;
    input.StartTime = 0;
    input.StopTime = 36000;
    // Repeats the pressure, length and wavelength set above, so they must be changed together; the
    // product is about 2.217.
    const double opacity = 0.0733 * 1.0 * 5.0 * 6.05;
    const double a = opacity * std::exp(-input.StartTime / input.DecayTime);
    // The stop time is a tenth of the decay time, so the opacity falls by the factor exp(-0.1) to
    // about 2.006. Without this difference between start and stop the counts would not fix the
    // polarisation.
    const double b = opacity * std::exp(-input.StopTime / input.DecayTime);
    input.StartOn = std::cosh(a * p0) - pn * std::sinh(a * p0);
    input.StartOff = std::cosh(a * p0) + pn * std::sinh(a * p0);
    input.StopOn = std::cosh(b * p0) - pn * std::sinh(b * p0);
    input.StopOff = std::cosh(b * p0) + pn * std::sinh(b * p0);
    return input;
}

} // namespace

TEST(CellPolarization, ModelCountsGiveTheirPolarisationsBack) {
    struct TCase {
        double P0, PN;
        bool PoleBeforeZero;
    };
    for (const TCase& c : {TCase{0.3, 0.8, false}, TCase{0.7, 0.9, true}}) {
        SCOPED_TRACE(c.P0);
        const TCellPolarizationInput input = ModelInput(c.P0, c.PN);
        // Where the function changes sign through a pole, a search that trusted the first sign
        // change would report the pole.
        const TCellPolarizationValues values = CellPolarizationValues(input);
        bool pole = false;
        // Scans in steps of 0.1 and stops short of the true zero at P0, so a sign change found
        // here can only be a pole. For P0 = 0.3 the last point looked at is 0.2001.
        for (double x = 0.0001; x + 0.1 < c.P0; x += 0.1)
            pole =
                pole ||
                CellPolarizationFunction(values, x) * CellPolarizationFunction(values, x + 0.1) < 0;
        EXPECT_EQ(pole, c.PoleBeforeZero);
        double p0 = 0, pn = 0;
        ASSERT_EQ(CalculateCellPolarization(input, p0, pn), ResultOK);
        EXPECT_NEAR(p0, c.P0, 1e-6);
        EXPECT_NEAR(pn, c.PN, 1e-6);
        // Near a pole the function is large, so a small value here confirms a real zero.
        EXPECT_LE(std::abs(CellPolarizationFunction(values, p0)), 1e-9);
    }
}

TEST(CellPolarization, InputErrorsAndNoZero) {
    const TCellPolarizationInput good = ModelInput(0.3, 0.8);
    for (const double decay : {UndefinedFloat, 0.0, -360000.0}) {
        TCellPolarizationInput input = good;
        input.DecayTime = decay;
        double p0 = 0, pn = 0;
        EXPECT_EQ(CalculateCellPolarization(input, p0, pn), ResultOutOfRange) << decay;
        // The outputs start at 0, so this shows that a refused call overwrites them and leaves no
        // number that could pass for a result.
        EXPECT_TRUE(IsUndefinedFloat(p0));
        EXPECT_TRUE(IsUndefinedFloat(pn));
    }
    TCellPolarizationInput input = good;
    input.StopOff = UndefinedFloat;
    double p0 = 0, pn = 0;
    // One undefined count is enough to refuse the whole input.
    EXPECT_EQ(CalculateCellPolarization(input, p0, pn), ResultOutOfRange);

    // Counts that never change agree on no polarisation below 1.0: no zero, no number.
    input = good;
    input.StartOn = input.StopOn = input.StartOff = input.StopOff = 1.0;
    EXPECT_EQ(CalculateCellPolarization(input, p0, pn), ResultNotOK);
    EXPECT_TRUE(IsUndefinedFloat(p0));
    EXPECT_TRUE(IsUndefinedFloat(pn));
}

TEST(StringTest, BinaryTextSurvivesCompression) {
    const QString text = BinaryTestString();
    // 32 characters of 0xFF, eight each of the codes 0 to 111, and 96 more of 0xFF: 32 + 896 + 96
    // = 1024. The zero characters would expose code that takes them for the end of the text.
    ASSERT_EQ(text.size(), 1024);
    EXPECT_EQ(text.left(32), QString(32, QChar(0xFF)));
    EXPECT_EQ(text.mid(32, 8), QString(8, QChar(0)));
    EXPECT_EQ(text.mid(32 + 111 * 8, 8), QString(8, QChar(111)));
    EXPECT_EQ(text.right(96), QString(96, QChar(0xFF)));
    QString packed, unpacked;
    CompressString(text, packed);
    ASSERT_EQ(DecompressString(packed, unpacked, 4096), ResultOK);
    EXPECT_EQ(unpacked, text);
}
