/*
 * Checks the texts made from numbers: by the item a value belongs to, by a numbered mode for
 * floating-point values, and by a numbered mode for integers, together with a few fixed key texts.
 * Undefined and non-finite values and unknown modes are expected to give an empty text rather than
 * an error. Leading blanks belong to the expected texts, because some formats are fixed-width
 * fields that are set side by side without a separator.
 */
#include "datafiles/ValueFormat.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

constexpr double U = UndefinedFloat;
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(FormatItemValue, ByTheItemsTypeAndFormat) {
    struct TCase {
        TItem item;
        double value;
        const char* expected;
    };
    // The dead time keeps ten characters by giving up a digit for the minus sign: "1.5000e-06" but
    // "-1.500e-06". Integer items round halves to even, so 1234.5 gives 1234 and 1235.5 gives
    // 1236, and -0.5 becomes "0" without a sign. Of the large values 2147483647 alone is the
    // undefined marker; its neighbour 2147483648 is printed. Channel times switch to an exponent
    // below 0.1 in magnitude, except for 0 itself.
    const TCase rows[] = {
        {SampleTemperature, 12.345, "12.3"},
        {SampleTemperature, U, ""},
        {SampleTemperature, Nan, ""},
        {SampleTemperature, -Inf, ""},
        {HistoryTransmission, 0.5, "0.5000"},
        {CounterSumTime, 12.5, "             12.5000"},
        {HistoryScaling, 0.00012, "1.2000e-04"},
        {DefaultDeadtime, 1.5e-6, "1.5000e-06"},
        {DefaultDeadtime, -1.5e-6, "-1.500e-06"},
        {CountsFloat, 12.5, " 1.250e+01"},
        // Integer items: a half goes to the even neighbour.
        {CounterSum, 1234.5, "1234"},
        {CounterSum, 1235.5, "1236"},
        {CounterSum, -0.5, "0"},
        {CounterSum, 2147483648.0, "2147483648"},
        {CounterSum, 2147483647.0, ""}, // UndefinedInteger
        {CounterSum, 2147483646.5, "2147483646"},
        {CounterSum, 1e19, ""}, // beyond 64 bits
        {CounterSum, U, ""},
        {CounterSum, Nan, ""},
        {CounterSum, Inf, ""},
        {SetupChp1Speed, -3.5, "-4"},
        {CountsInteger, 12.6, "13"},
        // Channel times: nine significant digits for small values.
        {HistoryChannelWidth, 0.05, "5.000000000e-2"},
        {HistoryChannelWidth, 0.5, "0.500000000"},
        {HistoryChannelWidth, 0, "0.000000000"},
        {HistoryChannelStart, -0.05, "-5.000000000e-2"},
        {HistoryChannelCenter, 0.1, "0.100000000"},
        {HistoryChannelCenter, 12.25, "12.250000000"},
        {HistoryChannelCenter, U, ""},
        {HistoryChannelCenter, Nan, ""},
        // No number for other item types.
        {SampleName, 12, ""},
        {FileDate, 12, ""},
        {FileType, 12, ""},
        {CommentComment, 12, ""},
        {NoItem, 12, ""},
        {static_cast<TItem>(200), 12, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatItemValue(row.item, row.value).toStdString(), row.expected)
            << "item " << int(row.item) << " with " << row.value;
        // Starts with some text to show that the value is added behind it and does not replace it.
        // For a value without text the "=" must remain alone.
        QString appended = QStringLiteral("=");
        AppendItemValue(appended, row.item, row.value);
        EXPECT_EQ(appended.toStdString(), std::string("=") + row.expected) << int(row.item);
    }
}

// Eight counts fields fill a line of anisotropic data to 80 characters.
TEST(FormatItemValue, CountsFieldsMakeEightyCharacterLines) {
    // Each field is ten characters wide. A minus sign takes the place of the leading blank, so
    // fields may touch, as in "1.000e+00-1.000e+00", and a reader must split by position, not at
    // blanks.
    QString line;
    for (const double count : {0.0, 1.0, -1.0, 12345.678, 9.999e+99, 1e-5, -0.5, 65536.0})
        AppendItemValue(line, CountsFloat, count);
    EXPECT_EQ(line, " 0.000e+00 1.000e+00-1.000e+00 1.235e+04 9.999e+99 1.000e-05-5.000e-01 "
                    "6.554e+04");
}

TEST(FormatFloatByMode, EveryMode) {
    struct TCase {
        int mode;
        double value;
        const char* expected;
    };
    // Mode 3 drops decimals as the value grows, from 0.500000 to 500000, and uses an exponent
    // below 0.1 and from 1000000 on. The choice is made before rounding: 999999.5 is under the
    // limit and so prints as 1000000 without an exponent. Mode 6 works alike but changes at 0.01
    // and prints zero as "0", where mode 3 gives "0.000e+0". Mode 5 must give 1.01 for 1.005,
    // although the nearest double lies slightly below and exact binary rounding would give 1.00.
    const TCase rows[] = {
        {0, 0.5, "0.5000000000"},
        {1, 12.5, "    1.250e+01"},
        {1, -12.5, "   -1.250e+01"},
        {2, -0.5, "-0.500000"},
        {2, 0.5, " 0.500000"},
        {3, 0.05, "5.000e-2"},
        {3, 0.1, "0.100000"}, // the limits are strict
        {3, 0.5, "0.500000"},
        {3, 5, "5.00000"},
        {3, 50, "50.0000"},
        {3, 250.5, "250.500"},
        {3, 5000, "5000.00"},
        {3, 50000, "50000.0"},
        {3, 500000, "500000"},
        {3, 999999.5, "1000000"},
        {3, 1000000, "1.000e+6"},
        {3, 2.5e6, "2.500e+6"},
        {3, -250.5, "-250.500"},
        {3, 0, "0.000e+0"},
        {4, 2.5e6, "2.500e+6"},
        {5, 1.005, "1.01"},
        {6, 0, "0"},
        {6, 0.005, "5.00000e-3"},
        {6, -0.005, "-5.00000e-3"},
        {6, 0.01, "0.01000"},
        {6, 0.5, "0.50000"},
        {6, 5, "5.000"},
        {6, 50, "50.00"},
        {6, 5000, "5000.00"},
        {6, 50000, "50000.0"},
        {6, 500000, "500000"},
        {6, 1000000, "1.00000e+6"},
        {7, 1.5, "1.5000"},
        {8, 0.1, "0.100000000000000"},
        {9, 0.1, "1.000000000000000e-1"},
        {10, 1.5, "1.500000"},
        {11, 1.5, "1.5000"},
        {12, 1.5, "1.5000000"},
        {13, 1.5, ""},
        {-1, 1.5, ""},
        {0, U, ""},
        {1, U, ""},
        {3, Nan, ""},
        {1, Inf, ""},
        {6, -Inf, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatFloatByMode(row.mode, row.value).toStdString(), row.expected)
            << "mode " << row.mode << " with " << row.value;
}

TEST(FormatNumber, ByMode) {
    struct TCase {
        std::int32_t value;
        int mode;
        const char* expected;
    };
    // Modes 1 and 2 pad to at least 4 and 8 characters; longer numbers are not cut, as 12345 in
    // mode 1 shows. The smallest 32-bit value has no positive counterpart in that type, so it
    // would go wrong if the sign were split off by negation.
    const TCase rows[] = {
        {7, 1, "   7"},
        {7, 2, "       7"},
        {-12, 0, "-12"},
        {-12, 3, "-12"},
        {-12, 4, "-12"},
        {12345, 1, "12345"},
        {std::numeric_limits<std::int32_t>::min(), 2, "-2147483648"},
        {UndefinedInteger, 0, ""},
        {UndefinedInteger, 2, ""},
        {7, 5, ""},
        {7, -1, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatNumber(row.value, row.mode).toStdString(), row.expected)
            << row.value << " in mode " << row.mode;
}

TEST(YesNoAndNormalizerTexts, Keys) {
    EXPECT_EQ(YesNoText(true), "YES");
    EXPECT_EQ(YesNoText(false), "NO");
    EXPECT_EQ(NormalizerItemName(NormalizerMoni1), "Moni1");
    EXPECT_EQ(NormalizerItemName(NormalizerMoni2), "Moni2");
    EXPECT_EQ(NormalizerItemName(NormalizerMoni3), "Moni3");
    EXPECT_EQ(NormalizerItemName(NormalizerTime), "Time");
    // No normalizer and a code outside the known ones both give an empty text, so a caller cannot
    // tell them apart by the name.
    EXPECT_EQ(NormalizerItemName(NoNormalizer), "");
    EXPECT_EQ(NormalizerItemName(static_cast<TNormalizer>(9)), "");
}
