/*
 * Pins the numeric helpers at their limits: markers for undefined values, rounding, conversion to
 * integers, checked arithmetic and array access. Conversions, arithmetic and access return an
 * empty optional when there is no valid result, instead of a wrapped or clamped number.
 */
#include "toolbox/MyMath.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>

TEST(Markers, ValuesAndBitPattern) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(UndefinedFloat), 0x7FEE42D130773B76ull);
    EXPECT_EQ(UndefinedInteger, std::numeric_limits<std::int32_t>::max());
    // The float marker is recognised by its size, from 1.7e308 upwards, and not by its exact bits.
    EXPECT_TRUE(IsUndefinedFloat(1.7e308));
    EXPECT_FALSE(IsUndefinedFloat(1.6999999e308));
    EXPECT_TRUE(IsUndefinedIntegerValue(2147483647.4));
    EXPECT_FALSE(IsUndefinedIntegerValue(2147483646.0));
}

TEST(Round, HalfGoesToTheEvenNeighbour) {
    // A result of -0.0 for -0.5 would pass too, since it compares equal to 0.
    const std::pair<double, double> rows[] = {{12.5, 12}, {13.5, 14}, {12.6, 13},   {-0.5, 0},
                                              {-1.5, -2}, {-2.5, -2}, {0.49999, 0}, {2.5, 2}};
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(Round(value), expected) << value;
}

TEST(Round, ToIntegerRefusesWhatDoesNotFit) {
    EXPECT_EQ(RoundToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(RoundToInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(RoundToInt32(2147483647.5), std::nullopt); // rounds to 2^31
    EXPECT_EQ(RoundToInt32(-2147483648.6), std::nullopt);
    EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::infinity()), std::nullopt);
    // The 64-bit maximum is about 9.22e18, so 9.3e18 is too large, while -2^63 fits exactly.
    EXPECT_EQ(RoundToInt64(9.3e18), std::nullopt);
    EXPECT_EQ(RoundToInt64(-9.223372036854775808e18), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundToInt64(UndefinedFloat), std::nullopt);
}

TEST(CheckedArithmetic, OverflowIsNoValue) {
    EXPECT_EQ(CheckedAdd<std::int32_t>(2147483600, 47), 2147483647);
    EXPECT_EQ(CheckedAdd<std::int32_t>(2147483600, 48), std::nullopt);
    EXPECT_EQ(CheckedSub<std::int32_t>(-2147483647, 2), std::nullopt);
    // The product is 2^31, one more than the 32-bit maximum; the type argument sets the range.
    EXPECT_EQ(CheckedMul<std::int32_t>(65536, 32768), std::nullopt);
    EXPECT_EQ(CheckedMul<std::int64_t>(65536, 32768), 2147483648ll);
}

TEST(ElementAt, OutsideTheArrayIsNoValue) {
    const std::vector<int> values = {4, 5};
    EXPECT_EQ(ElementAt(values, 1), 5);
    EXPECT_EQ(ElementAt(values, 2), std::nullopt);
    // A negative index must be caught before it becomes a huge unsigned position.
    EXPECT_EQ(ElementAt(values, -1), std::nullopt);
}
