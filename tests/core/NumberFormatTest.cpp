#include "toolbox/MyFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TFormatCase {
    const char* format;
    double value;
    const char* expected;
};

} // namespace

// Each value is taken at 15 significant digits first, then rounded half away from zero at the
// last shown digit; several rows are ties where printf would round to even or the other way.
TEST(FloatFormat, MasksAndPrintfFormsOverValues) {
    const TFormatCase rows[] = {
        // Scientific masks with a negative section.
        {"0.000e+00;-0.000e+00", 1234.5, "1.235e+03"},
        {"0.000e+00;-0.000e+00", -0.001, "-1.000e-03"},
        {"0.000e+00;-0.000e+00", 0, "0.000e+00"},
        {"0.000e+00;-0.000e+00", -0.0, "0.000e+00"},
        {"0.000e+00;-0.000e+00", 9.9996, "1.000e+01"}, // carry into the exponent
        {"0.000e+00;-0.000e+00", 9.9995, "1.000e+01"}, // 9.99949999... has 15 digits 9.9995
        {"0.000e+00;-0.000e+00", -9.9996, "-1.000e+01"},
        {"0.000e+00;-0.000e+00", 1e-300, "1.000e-300"},
        {"0.000e+00;-0.000e+00", 5e-324, "4.941e-324"},
        {"0.000e+00;-0.000e+00", 1.7976931348623157e308, "1.798e+308"},
        // The counts of anisotropic files: a leading blank takes the place of the sign.
        {" 0.000e+00;-0.000e+00", 12.5, " 1.250e+01"},
        {" 0.000e+00;-0.000e+00", -12.5, "-1.250e+01"},
        {" 0.000e+00;-0.000e+00", 0, " 0.000e+00"},
        {" 0.000e+00;-0.000e+00", 9.999e+99, " 9.999e+99"},
        {" 0.000e+00;-0.000e+00", 123456, " 1.235e+05"},
        {" 0.000e+00;-0.000e+00", 0.00012345, " 1.235e-04"}, // printf: 1.234e-04
        // The negative section keeps its own decimal count.
        {"0.0000e+00;-0.000e+00", 1.23456e-6, "1.2346e-06"},
        {"0.0000e+00;-0.000e+00", -1.23456e-6, "-1.235e-06"},
        {"0.0000e+00;-0.0000e+00", 0.00012, "1.2000e-04"},
        // One exponent digit at least; the sign of the value written in front.
        {"0.000e+0", 0.05, "5.000e-2"},
        {"0.000e+0", -0.05, "-5.000e-2"},
        {"0.000e+0", 2.5e6, "2.500e+6"},
        {"0.000e+0", 0.099996, "1.000e-1"},
        {"0.000e+0", 1e100, "1.000e+100"},
        {"0.000e+0", 0, "0.000e+0"},
        {"0.000000000000000e+0", 1.0 / 3.0, "3.333333333333330e-1"}, // no 16th digit
        {"00.00e+00", 1234.5, "12.35e+02"},
        // Upper-case exponents and several literal blanks.
        {"   0.000000E+00;  -0.000000E+00", -12.5, "  -1.250000E+01"},
        {"   0.000000E+00;  -0.000000E+00", 12.5, "   1.250000E+01"},
        {"  0.000000E+00", 1, "  1.000000E+00"},
        {" 0.000e+00", -1, " -1.000e+00"},
        // Fixed masks.
        {"0.000", 1.0005, "1.001"}, // 1.000499999... has 15 digits 1.0005
        {"0.000", -1.0005, "-1.001"},
        {"0.000", 999.9995, "1000.000"},
        {"0.000", 0.0004, "0.000"},
        {"0.000", -0.0004, "0.000"}, // no negative zero
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", 250000.5, "250001"},
        {"0", 1e20, "100000000000000000000"},
        {"00.0", 5, "05.0"},
        {"0.0", 123.45, "123.5"},
        {"0.0 mm", 1.25, "1.3 mm"},
        {"0.0000000000", 0.000000000051, "0.0000000001"},
        {"0.000000000000000", 2.0 / 3.0, "0.666666666666667"},
        {"0.000000000000000", 0.1, "0.100000000000000"},
        {" 0.000000;-0.000000", 0.5, " 0.500000"},
        {" 0.000000;-0.000000", -0.5, "-0.500000"},
        {" 0.000000;-0.000000", -0.0000004, " 0.000000"},
        {" 0.000000;-0.000000", -0.0000005, "-0.000001"},
        {"0.00;", -1.5, "-1.50"}, // an empty negative section leaves it to the first
        // Printf forms.
        {"%6.4f", 0.5, "0.5000"},
        {"%6.4f", 0.12345, "0.1235"},
        {"%6.4f", -0.5, "-0.5000"},
        {"%6.4f", 12.5, "12.5000"},
        {"%6.4f", -0.00001, "0.0000"},
        {"%3.1f", 12.345, "12.3"},
        {"%3.1f", 0.05, "0.1"},
        {"%3.1f", 0.25, "0.3"},   // printf: 0.2
        {"%4.2f", 2.675, "2.68"}, // printf: 2.67
        {"%4.2f", 1.005, "1.01"}, // printf: 1.00
        {"%5.2f", 1.5, " 1.50"},
        {"%5.2f", -1.5, "-1.50"},
        {"%1.0f", 0.5, "1"},
        {"%1.0f", 2.5, "3"},
        {"%1.0f", 123456789012345678.0, "123456789012346000"},
        {"%20.4f", 1234.56785, "           1234.5679"},
        {"%5.4f", 0, "0.0000"},
        {"%.2f", 3.14159, "3.14"},
        // Not a number: no text.
        {"0.000e+00;-0.000e+00", Nan, ""},
        {"0.000", Inf, ""},
        {"%6.4f", -Inf, ""},
    };
    for (const auto& row : rows) {
        const TFloatFormat format(row.format);
        EXPECT_TRUE(format.IsValid()) << row.format;
        EXPECT_EQ(format.Format(row.value).toStdString(), row.expected)
            << row.format << " with " << row.value;
        EXPECT_EQ(FormatFloat(row.format, row.value).toStdString(), row.expected) << row.format;
        QString appended = QStringLiteral("|");
        format.AppendTo(appended, row.value);
        EXPECT_EQ(appended.toStdString(), std::string("|") + row.expected) << row.format;
    }
}

namespace {

// The two rounding steps done by hand on text: the 15 significant digits that the 15-digit mask
// writes ("d.dddddddddddddde+XX"), rounded half away from zero to shown digits, in the
// "0.00..0e+00" form.
std::string roundScientificText(const std::string& fifteen, int shown) {
    std::string digits = fifteen.substr(0, 1) + fifteen.substr(2, 14);
    int exponent = std::stoi(fifteen.substr(17));
    const bool up = digits[static_cast<std::size_t>(shown)] >= '5';
    digits.resize(static_cast<std::size_t>(shown));
    for (int index = shown - 1; up && index >= 0; --index) {
        if (digits[static_cast<std::size_t>(index)] != '9') {
            ++digits[static_cast<std::size_t>(index)];
            break;
        }
        digits[static_cast<std::size_t>(index)] = '0';
        if (index == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    const std::string exponentText = std::to_string(std::abs(exponent));
    return digits.substr(0, 1) + (shown > 1 ? "." : "") + digits.substr(1) + "e" +
           (exponent < 0 ? "-" : "+") + (exponentText.size() < 2 ? "0" : "") + exponentText;
}

} // namespace

// Short scientific masks take a quicker way than the 15-digit text; over values near decimal
// halves and powers of ten both ways must agree.
TEST(FloatFormat, ShortScientificMasksRoundLikeTheFifteenDigitText) {
    const TFloatFormat fifteen("0.00000000000000e+00");
    std::mt19937_64 generator(20240611);
    std::vector<double> values;
    for (int exponent = -20; exponent <= 20; ++exponent) {
        const double power = std::pow(10.0, exponent);
        for (const double factor : {1.0, 1 - 1e-15, 1 - 4e-16, 1 + 4e-16, 1 - 5e-5, 1 - 5e-10})
            values.push_back(power * factor);
    }
    std::uniform_int_distribution<std::int64_t> mantissa(1, 99999999);
    std::uniform_int_distribution<int> exponents(-30, 30);
    for (int index = 0; index < 5000; ++index) {
        // A decimal half at some place, and its neighbours a few units of the last bit away.
        const double tie = std::stod(std::to_string(mantissa(generator)) + "5e" +
                                     std::to_string(exponents(generator)));
        values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300),
                                     tie * (1 + 3e-16), tie * (1 - 3e-16)});
        values.push_back(std::ldexp(double(mantissa(generator)), exponents(generator) * 3));
    }
    for (int shown = 1; shown <= 10; ++shown) {
        const std::string decimals(static_cast<std::size_t>(shown - 1), '0');
        const std::string mask = shown == 1 ? "0e+00" : "0." + decimals + "e+00";
        const TFloatFormat format(mask);
        for (const double value : values) {
            const std::string expected =
                roundScientificText(fifteen.Format(value).toStdString(), shown);
            ASSERT_EQ(format.Format(value).toStdString(), expected) << mask << " with " << value;
        }
    }
}

TEST(FloatFormat, HugeFixedValuesAreWrittenInFull) {
    const QString text = FormatFloat("%5.1f", 1e300);
    EXPECT_EQ(text.size(), 303);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1000000000000000")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("0.0")));
    EXPECT_EQ(FormatFloat("0.000000000000000", -1.7976931348623157e308).size(), 1 + 309 + 16);
}

TEST(FloatFormat, UnknownFormsGiveNoText) {
    const std::string tooLong(101, '0');
    const std::string rows[] = {
        "",           "abc",     "0.",      ".00",          "%d",    "%5f",   "%5.2e",
        "%5.2fx",     "%123.2f", "%5.123f", "0.00;-0.00;0", "0.0e0", "0.0e+", "0.0e-00",
        "0.0e+00000", "#.00",    "0,000.0", "0.001",        "0.0a0", tooLong};
    for (const auto& row : rows) {
        const TFloatFormat format(row);
        EXPECT_FALSE(format.IsValid()) << row;
        EXPECT_EQ(format.Format(1.5), QString()) << row;
    }
    EXPECT_FALSE(TFloatFormat().IsValid());
    EXPECT_FALSE(TFloatFormat(QStringView(u"0.0\u00B5")).IsValid());
    EXPECT_EQ(TFloatFormat(QStringView(u" 0.000e+00;-0.000e+00")).Format(-2), "-2.000e+00");
}

TEST(IntegerFormat, RightAlignedToTheWidth) {
    EXPECT_EQ(FormatInteger(7), "7");
    EXPECT_EQ(FormatInteger(7, 4), "   7");
    EXPECT_EQ(FormatInteger(-7, 8), "      -7");
    EXPECT_EQ(FormatInteger(-12345, 4), "-12345");
    EXPECT_EQ(FormatInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatInteger(5, 200).size(), 100);
    QString line = QStringLiteral("a=");
    AppendInteger(line, 42, 3);
    EXPECT_EQ(line, "a= 42");
}
