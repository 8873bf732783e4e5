/*
 * Checks the transforms of x, y and two-dimensional values, the lists of their names, the sorting
 * of arrays and tables, and the search for a root. Most tests run a table of cases through one
 * function and expect UndefinedFloat where there is no finite result. Codes are kept as int in
 * those tables and cast at the call, so that a case can also use a code that stands for no
 * transform. The name lists are indexed by the same codes, which ties their order to the enums.
 */
#include "toolbox/MyMath.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double U = UndefinedFloat;
constexpr double Pi = 3.141592653589793;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Undefined must come back exactly; a defined value within rounding of the expected one.
void ExpectTransformed(double actual, double expected, const std::string& what) {
    // EXPECT_DOUBLE_EQ accepts values a few units in the last place away, which would let
    // something merely close to the marker pass as undefined.
    if (expected == U)
        EXPECT_EQ(actual, U) << what;
    else
        EXPECT_DOUBLE_EQ(actual, expected) << what;
}

// Turns a list into one string, so a single comparison covers the names, their order and their
// number. An empty name still shows, as two separators in a row or one at an end.
QString Joined(const auto& names) {
    return QStringList(names.begin(), names.end()).join(u'|');
}

} // namespace

TEST(TransformX, EveryTransformInsideAndOutsideItsDomain) {
    struct TCase {
        int Transform;
        double X;
        double Expected;
    };
    // A result is undefined if the argument lies outside the domain or if the result leaves the
    // double range: 1/1e-320 would be 1e320 and (1e60)^6 would be 1e360, both above about 1.8e308.
    // Negative x is fine where the formula allows it, as in 2*Pi/x, which keeps the sign.
    // Undefined, NaN and infinite arguments give undefined even for plain x. The last two rows use
    // codes past the end of the list.
    const TCase cases[] = {
        {Value1DXPowerMinus1, 4, 0.25},
        {Value1DXPowerMinus1, -2, -0.5},
        {Value1DXPowerMinus1, 0, U},
        {Value1DXPowerMinus1, 1e-320, U}, // 1/x overflows
        {Value1DXPowerMinus0p5, 4, 0.5},
        {Value1DXPowerMinus0p5, 0, U},
        {Value1DXPowerMinus0p5, -4, U},
        {Value1DXPower0p5, 9, 3},
        {Value1DXPower0p5, 0, 0},
        {Value1DXPower0p5, -1, U},
        {Value1DX, -3, -3},
        {Value1DXPower2, -3, 9},
        {Value1DXPower3, -2, -8},
        {Value1DXPower4, -2, 16},
        {Value1DXPower6, -2, 64},
        {Value1DXPower6, 1e60, U}, // beyond the double range
        {Value1DLogEX, 1, 0},
        {Value1DLogEX, std::exp(2.0), 2},
        {Value1DLogEX, 0, U},
        {Value1DLogEX, -1, U},
        {Value1DLog10X, 1000, 3},
        {Value1DLog10X, 0, U},
        {Value1DArcSinhX, 0, 0},
        {Value1DArcSinhX, std::sinh(-1.5), -1.5},
        {Value1D2PiOverX, 2, Pi},
        {Value1D2PiOverX, -1, -2 * Pi},
        {Value1D2PiOverX, 0, U},
        {Value1DX, U, U},
        {Value1DX, NaN, U},
        {Value1DXPower2, Inf, U},
        {Value1DTrafoXCount, 1, U},
        {255, 1, U},
    };
    // The remainder keeps the lookup of the name inside the list when the code is not a transform.
    // It serves the failure message alone; such a case appears there under the name of some real
    // transform.
    for (const TCase& c : cases)
        ExpectTransformed(TransformValueX(static_cast<TValue1DTrafoX>(c.Transform), c.X),
                          c.Expected,
                          Value1DTrafoXNames.at(c.Transform % Value1DTrafoXCount).toStdString() +
                              " of " + std::to_string(c.X));
}

TEST(TransformY, EveryTransformInsideAndOutsideItsDomain) {
    struct TCase {
        int Transform;
        double Y;
        double X;
        double Expected;
    };
    // For the logarithms of a product or quotient the sign of the whole argument decides, not that
    // of y: ln(y*x^-1) of -6 and -3 is ln(2), whereas 6 and -3 have none. Even powers remove the
    // sign of x, so ln(y*x^2) of 2 and -3 is ln(18), but y must then be positive itself. With half
    // powers x must not be negative. The product can also overflow: 2 * (1e100)^4 is 2e400.
    const TCase cases[] = {
        {Value1DYPowerMinus1, 4, 1, 0.25},
        {Value1DYPowerMinus1, 0, 1, U},
        {Value1DYPowerMinus0p5, 4, 1, 0.5},
        {Value1DYPowerMinus0p5, 0, 1, U},
        {Value1DYPower0p5, 0, 1, 0},
        {Value1DYPower0p5, -1, 1, U},
        {Value1DY, 5, 7, 5},
        {Value1DYPower2, -3, 1, 9},
        {Value1DYPower3, -2, 1, -8},
        {Value1DYPower4, -2, 1, 16},
        {Value1DYPower6, -2, 1, 64},
        {Value1DYX, 2, -3, -6},
        {Value1DYXPower2, 2, -3, 18},
        {Value1DYXPower4, 2, -3, 162},
        {Value1DYXPower4, 2, 1e100, U},
        {Value1DLogEYXPowerMinus1, 6, 3, std::log(2.0)},
        {Value1DLogEYXPowerMinus1, -6, -3, std::log(2.0)},
        {Value1DLogEYXPowerMinus1, 6, -3, U},
        {Value1DLogEYXPowerMinus1, 0, 3, U},
        {Value1DLogEYXPowerMinus1, 6, 0, U},
        {Value1DLogEYXPowerMinus0p5, 6, 4, std::log(3.0)},
        {Value1DLogEYXPowerMinus0p5, 6, 0, U},
        {Value1DLogEYXPowerMinus0p5, -6, 4, U},
        {Value1DLogEY, 1, 5, 0},
        {Value1DLogEY, 0, 5, U},
        {Value1DLogEYXPower0p5, 3, 4, std::log(6.0)},
        {Value1DLogEYXPower0p5, 3, -4, U},
        {Value1DLogEYX, -2, -3, std::log(6.0)},
        {Value1DLogEYX, 0, -3, U},
        {Value1DLogEYX, 2, -3, U},
        {Value1DLogEYXPower2, 2, -3, std::log(18.0)},
        {Value1DLogEYXPower2, 2, 0, U},
        {Value1DLogEYXPower2, -2, 3, U},
        {Value1DLogEYXPower3, -2, -3, std::log(54.0)},
        {Value1DLogEYXPower3, 2, -3, U},
        {Value1DLogEYXPower4, 2, -1, std::log(2.0)},
        {Value1DLogEYXPower4, -2, 1, U},
        {Value1DLogEYXPower6, 2, -1, std::log(2.0)},
        {Value1DLogEYXPower6, 2, 0, U},
        {Value1DLog10Y, 100, 1, 2},
        {Value1DLog10Y, -1, 1, U},
        {Value1DArcSinhY, 0, 1, 0},
        // An undefined x makes every y transform undefined, even those that ignore x.
        {Value1DY, 5, U, U},
        {Value1DYPower2, 5, U, U},
        {Value1DY, U, 1, U},
        {Value1DLogEY, NaN, 1, U},
        {Value1DY, 5, Inf, U},
        {Value1DTrafoYCount, 1, 1, U},
    };
    // Both arguments go into the message because the same transform and y occur with several x.
    for (const TCase& c : cases)
        ExpectTransformed(TransformValueY(static_cast<TValue1DTrafoY>(c.Transform), c.Y, c.X),
                          c.Expected,
                          Value1DTrafoYNames.at(c.Transform % Value1DTrafoYCount).toStdString() +
                              " of y " + std::to_string(c.Y) + ", x " + std::to_string(c.X));
}

TEST(TransformDefined, WhatAnAxisCanDraw) {
    struct TCase {
        int Style;
        double Value;
        bool Expected;
    };
    // A logarithmic axis needs a value above 0, a linear one takes negative values and zero as
    // well. 2147483647, the largest 32-bit integer, is refused on a linear axis while 2147483646
    // is still drawn, so the comparison must be exact. Style 2 is neither of the two and draws
    // nothing.
    const TCase cases[] = {
        {AxisLogarithmic, 0, false},     {AxisLogarithmic, -1, false},
        {AxisLogarithmic, 2, true},      {AxisLinear, -5, true},
        {AxisLinear, 0, true},           {AxisLinear, U, false},
        {AxisLinear, 2147483647, false}, {AxisLinear, 2147483646, true},
        {AxisLinear, NaN, false},        {2, 1, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TransformDefined(static_cast<TAxisStyle>(c.Style), c.Value), c.Expected)
            << c.Style << " / " << c.Value;
}

TEST(Transform2D, LevelsAndBack) {
    struct TCase {
        int Transform;
        double Value;
        double Level;
    };
    // Code 2 is neither of the two transforms used here and gives undefined in both directions.
    const TCase forward[] = {
        {Value2DX, -3, -3},     {Value2DLog10X, 100, 2}, {Value2DLog10X, 0, U},
        {Value2DLog10X, -1, U}, {Value2DX, U, U},        {2, 5, U},
    };
    for (const TCase& c : forward)
        ExpectTransformed(TransformValue2D(static_cast<TValue2DTrafo>(c.Transform), c.Value),
                          c.Level, "level of " + std::to_string(c.Value));
    // The fields change roles here: Value holds the level and Level the expected value. Level 2
    // gives 10^2 = 100 and level -1 gives 0.1, but 10^400 does not fit into a double and must come
    // back undefined, not infinite.
    const TCase inverse[] = {
        {Value2DX, 5, 5},        {Value2DLog10X, 2, 100}, {Value2DLog10X, -1, 0.1},
        {Value2DLog10X, 400, U}, {Value2DLog10X, U, U},   {2, 5, U},
    };
    for (const TCase& c : inverse)
        ExpectTransformed(InverseTransformValue2D(static_cast<TValue2DTrafo>(c.Transform), c.Value),
                          c.Level, "value of level " + std::to_string(c.Value));
}

TEST(TransformNames, DisplayNamesInListOrder) {
    // The names are looked up by transform code, as in the messages above, so a name inserted in
    // the middle must go along with the same change in the enum.
    EXPECT_EQ(Joined(Value1DTrafoXNames),
              u"x^-1|x^-0.5|x^0.5|x|x^2|x^3|x^4|x^6|ln(x)|lg(x)|arcsinh(x)|2*Pi/x");
    EXPECT_EQ(Joined(Value1DTrafoYNames),
              u"y^-1|y^-0.5|y^0.5|y|y^2|y^3|y^4|y^6|y*x|y*x^2|y*x^4|ln(y*x^-1)|ln(y*x^-0.5)|"
              u"ln(y)|ln(y*x^0.5)|ln(y*x)|ln(y*x^2)|ln(y*x^3)|ln(y*x^4)|ln(y*x^6)|lg(y)|"
              u"arcsinh(y)");
    // The expected text ends with a separator: after the ten named presets comes an eleventh,
    // empty name.
    EXPECT_EQ(Joined(Plot1DPresetNames), u"Debye-Bueche|Guinier Sphere|Guinier Rod|Guinier "
                                         u"Sheet|Holtzer|Kratky|Lin-Lin|Log-Log|Porod|Zimm|");
}

TEST(Sorting, FloatArrayByOrder) {
    struct TCase {
        TFloat1DArray Values;
        int Order;
        TFloat1DArray Expected;
    };
    // Order 0 sorts upwards and 1 downwards; other values, here 2 and -1, leave the array as it
    // is. Duplicates are kept and an empty array is allowed.
    const TCase cases[] = {
        {{1, 3, 2}, 1, {3, 2, 1}},
        {{1, 3, 2}, 2, {1, 3, 2}},
        {{1, 3, 2}, -1, {1, 3, 2}},
        {{3, 1, 2, 1}, 0, {1, 1, 2, 3}},
        {{-0.5, 4, -7, 0}, 0, {-7, -0.5, 0, 4}},
        {{}, 0, {}},
    };
    for (const TCase& c : cases) {
        // Sorting works in place, so a copy is sorted and the case keeps its values for the
        // failure message.
        TFloat1DArray values = c.Values;
        SortFloatArray(values, c.Order);
        EXPECT_EQ(values, c.Expected) << ::testing::PrintToString(c.Values) << " " << c.Order;
    }
    double a = 1;
    double b = 2;
    SwapFloats(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(2.0, 1.0));
}

TEST(Sorting, TableColumnsMoveTogether) {
    struct TCase {
        const char* Name;
        TFloat2DArray Table;
        int KeyRow;
        int Order;
        TFloat2DArray Expected;
    };
    // The outer index is the row, and a column consists of the elements with the same index in
    // each row. Sorting by the key row carries whole columns along: keys 5, 9, 7 sorted downwards
    // take the columns in the order 2, 3, 1, so the first row 1, 2, 3 becomes 2, 3, 1. The order
    // codes are those of SortFloatArray.
    const TCase cases[] = {
        {"ascending by row 0", {{3, 1, 2}, {30, 10, 20}}, 0, 0, {{1, 2, 3}, {10, 20, 30}}},
        {"descending by row 1",
         {{1, 2, 3}, {5, 9, 7}, {-1, -2, -3}},
         1,
         1,
         {{2, 3, 1}, {9, 7, 5}, {-2, -3, -1}}},
        {"other order", {{3, 1, 2}, {30, 10, 20}}, 0, 2, {{3, 1, 2}, {30, 10, 20}}},
        // Exchange sort: the first 1 is swapped with the 0 and so passes the second 1.
        {"equal keys", {{1, 1, 0}, {0, 1, 2}}, 0, 0, {{0, 1, 1}, {2, 1, 0}}},
        // Rows longer than the key row keep their extra elements where they are.
        {"longer row", {{2, 1}, {20, 10, 99}}, 0, 0, {{1, 2}, {10, 20, 99}}},
    };
    // An order other than 0 or 1 is no error: the table stays the same and the result is still
    // ResultOK.
    for (const TCase& c : cases) {
        TFloat2DArray table = c.Table;
        EXPECT_EQ(SortTableByRow(table, c.KeyRow, c.Order), ResultOK) << c.Name;
        EXPECT_EQ(table, c.Expected) << c.Name;
    }
}

TEST(Sorting, KeyRowOutsideTheTableOrShortRowsLeaveItUnchanged) {
    const TFloat2DArray table = {{3, 1, 2}, {30, 10, 20}};
    // The table has rows 0 and 1, so these are the nearest indices outside on either side.
    for (const int keyRow : {-1, 2}) {
        TFloat2DArray sorted = table;
        EXPECT_EQ(SortTableByRow(sorted, keyRow, 0), ResultOutOfRange) << keyRow;
        EXPECT_EQ(sorted, table);
    }
    // The key row has three elements but the second row only two, so the third column has no
    // partner to move. This must be noticed before the first exchange, or the table would be left
    // half sorted.
    TFloat2DArray ragged = {{3, 1, 2}, {30, 10}};
    EXPECT_EQ(SortTableByRow(ragged, 0, 0), ResultOutOfRange);
    EXPECT_EQ(ragged, (TFloat2DArray{{3, 1, 2}, {30, 10}}));
    // Without rows even key row 0 lies outside.
    TFloat2DArray empty;
    EXPECT_EQ(SortTableByRow(empty, 0, 0), ResultOutOfRange);
}

TEST(FindRoot, ZerosFoundAndSearchesThatMustGiveUp) {
    struct TCase {
        const char* Name;
        std::function<double(double)> F;
        double Start;
        double Limit;
        double Step;
        bool LimitReached;
        double Root;
    };
    // Steps of 0.1 from 0.0001 enclose the zero at 0.35 between 0.3001 and 0.4001, where halving
    // can narrow it down. The last four cases could keep a simple loop running for ever: a step of
    // 0 or below does not approach the limit, 1e20 + 1 rounds back to 1e20 because doubles are
    // 16384 apart there, and comparisons with a NaN limit are false. The search must give up on
    // them and report the limit as reached.
    const TCase cases[] = {
        {"straight line", [](double x) { return x - 0.35; }, 0.0001, 1.0, 0.1, false, 0.35},
        {"no zero", [](double x) { return x + 1; }, 0.0001, 1.0, 0.1, true, U},
        {"start is a zero", [](double x) { return x - 0.0001; }, 0.0001, 1.0, 0.1, false, 0.0001},
        {"zero beyond the limit", [](double x) { return x - 1.5; }, 0.0001, 1.0, 0.1, true, U},
        {"curve", [](double x) { return x * x - 0.5; }, 0.0001, 1.0, 0.1, false, std::sqrt(0.5)},
        // A sign change without a zero: halving must stop, and no zero is claimed.
        {"jump", [](double x) { return x < 0.35 ? -1.0 : 1.0; }, 0.0001, 1.0, 0.1, true, U},
        {"pole", [](double x) { return 1 / (x - 0.35); }, 0.0001, 1.0, 0.1, true, U},
        {"no step", [](double x) { return x - 0.35; }, 0.0001, 1.0, 0, true, U},
        {"step downwards", [](double x) { return x - 0.35; }, 0.0001, 1.0, -0.1, true, U},
        {"step lost at this magnitude", [](double x) { return x - 2e20; }, 1e20, 1e30, 1, true, U},
        {"limit not a number", [](double x) { return x - 0.35; }, 0.0001, NaN, 0.1, true, U},
    };
    for (const TCase& c : cases) {
        // Passed by reference: x is the start on entry and the root on return, or undefined when
        // the search gives up.
        double x = c.Start;
        EXPECT_EQ(FindRoot(c.F, x, c.Limit, c.Step), c.LimitReached) << c.Name;
        // No root must be the exact marker, while a found root need only lie within 1e-9, since
        // halving approaches it without having to hit it.
        if (c.Root == U)
            EXPECT_EQ(x, U) << c.Name;
        else
            EXPECT_NEAR(x, c.Root, 1e-9) << c.Name;
    }
}
