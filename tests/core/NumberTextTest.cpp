/*
 * Pins down how texts become numbers, which characters a key filter lets through, how fixed-width
 * columns are read from lines, and how some small text helpers behave. Number texts run through
 * two helpers that give the same text to the overloads, compare the answers and hand back one
 * value for the row's own check. An unreadable text is reported by a marker value instead of an
 * exception, so the marker's own spelling reads as undefined too. The line readers refill their
 * output list on each call and return whether an undefined field was met.
 */
#include "toolbox/MyStrings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// In the tables below, U and UI mark the texts that must be refused, whether for their form or for
// their range.
constexpr double U = UndefinedFloat;
constexpr std::int32_t UI = UndefinedInteger;

// Every overload must agree; the 8-bit one is only asked for ASCII texts.
double floatOfAllOverloads(const QString& text) {
    const double value = StrToFloatOrUndefined(text);
    const double viewValue = StrToFloatOrUndefined(QStringView(text));
    // The sign bit needs its own check because -0.0 == 0.0 holds: an overload that lost the minus
    // of "-0" would pass the comparison of values.
    EXPECT_EQ(std::signbit(value), std::signbit(viewValue)) << text.toStdString();
    EXPECT_EQ(value, viewValue) << text.toStdString();
    // Both encodings give the same bytes only if each character is below 128. A no-break space,
    // for example, is the single byte A0 in Latin-1 but C2 A0 in UTF-8, so such a text skips the
    // 8-bit overload.
    if (text.toLatin1() == text.toUtf8()) {
        // The view passed below does not own its bytes, so the string needs a name to outlive the
        // call.
        const std::string ascii = text.toStdString();
        EXPECT_EQ(value, StrToFloatOrUndefined(std::string_view(ascii))) << ascii;
    }
    return value;
}

// Integer counterpart of the helper above; no sign check is needed, as an integer zero has only
// one form.
std::int32_t integerOfAllOverloads(const QString& text) {
    const std::int32_t value = StrToIntOrUndefined(text);
    EXPECT_EQ(value, StrToIntOrUndefined(QStringView(text))) << text.toStdString();
    if (text.toLatin1() == text.toUtf8()) {
        EXPECT_EQ(value, StrToIntOrUndefined(text.toStdString())) << text.toStdString();
    }
    return value;
}

} // namespace

TEST(StrToFloatOrUndefined, FollowsTheFloatGrammar) {
    // Blanks may stand on both sides, and digits on one side of the point are enough. An exponent
    // without digits is dropped, so "1e" and "1E+" give 1, but "1e5.5" leaves text behind the
    // number and is refused. Overflow gives the marker and not infinity.
    const std::pair<QString, double> rows[] = {
        {"", U},
        {" 1.5E3 ", 1500},
        {"1,5", U},
        {"1e", 1},
        {"1e999", U},
        {"-1e999", U},
        {"1.7e308", U}, // the marker itself
        {".5", 0.5},
        {"5.", 5},
        {"+.5e-1", 0.05},
        {"-2.5", -2.5},
        {"1E+", 1},
        {"1e-", 1},
        {"1.e2", 100},
        {"  0042  ", 42},
        {"1e-310", 1e-310}, // subnormal values are values
        {".", U},
        {"+", U},
        {"-", U},
        {"e5", U},
        {".e5", U},
        {"   ", U},
        {"1.5 x", U},
        {"1 5", U},
        {"\t1", U}, // only the blank is skipped
        {"1\t", U},
        {"1e5.5", U},
        {"1..5", U},
        {"--1", U},
        {"+-1", U},
        {"1e+-1", U},
        {"inf", U},
        {"nan", U},
        {"0x10", U},
        {"1_000", U},
        {QString::fromUtf8("\uFF11"), U}, // a full-width digit is no digit
        {QString::fromUtf8("1\u00A0"), U},
        {"9e99999999999999999999", U},
        {"0." + QString(100, u'0') + "1", 1e-101}, // longer than the conversion buffer
        {QString(70, u'0') + "1.25", 1.25},
    };
    // The comparison is exact, so the conversion has to hit the same double as the compiler does
    // for the literal, also for 0.05 and the subnormal 1e-310.
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(floatOfAllOverloads(text), expected) << '"' << text.toStdString() << '"';
}

TEST(StrToFloatOrUndefined, TooSmallForADoubleIsZero) {
    // The flag is the expected sign of the zero. Underflow is a value here, unlike overflow:
    // "0.0000001e-320" is 1e-327, far below the smallest subnormal of about 4.9e-324. The exponent
    // with twenty nines does not fit 64 bits, and "0e999" stays zero however large its exponent
    // is.
    const std::pair<QString, bool> rows[] = {
        {"1e-400", false},
        {"-1e-400", true},
        {"0.0000001e-320", false},
        {"1.0e-99999999999999999999", false},
        {"-0", true},
        {"0e999", false},
    };
    for (const auto& [text, negative] : rows) {
        const double value = floatOfAllOverloads(text);
        EXPECT_EQ(value, 0.0) << text.toStdString();
        // The check against 0.0 accepts both zeros, so only this one tells them apart.
        EXPECT_EQ(std::signbit(value), negative) << text.toStdString();
    }
}

TEST(StrToIntOrUndefined, FollowsTheIntegerGrammar) {
    // Unlike the float grammar, only leading blanks are skipped: "12 " is refused. Decimal texts
    // must lie in the signed 32-bit range, whereas hexadecimal ones ($, x or 0x in front) may fill
    // all 32 bits, so $FFFFFFFF wraps to -1. The limit is on the value and not on the number of
    // digits: eleven digits with leading zeros still give 1.
    const std::pair<QString, std::int32_t> rows[] = {
        {"", UI},
        {"  -12", -12},
        {"12 ", UI},
        {"$1F", 31},
        {"2147483648", UI},
        {"2147483647", UI}, // the marker itself
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483649", UI},
        {"99999999999999999999", UI},
        {"+7", 7},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"0x1f", 31},
        {"0X1F", 31},
        {"x1F", 31},
        {"X10", 16},
        {"-$10", -16},
        {"+$a", 10},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1}, // a 32-bit pattern
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$100000000", UI},
        {"0x00000000001", 1},
        {"$", UI},
        {"0x", UI},
        {"-$", UI},
        {"$G", UI},
        {"$1 ", UI},
        {"1.0", UI},
        {"1e3", UI},
        {" ", UI},
        {"+", UI},
        {"- 1", UI},
        {"\t5", UI},
        {"1,000", UI},
        {QString::fromUtf8("\u0661"), UI}, // an Arabic-Indic digit is no digit
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(integerOfAllOverloads(text), expected) << '"' << text.toStdString() << '"';
}

TEST(FilterKeyByInputKind, PassesEachKindItsCharacters) {
    // For each key, which of the kinds 0 to 12 pass it ('1') or drop it ('.').
    const std::pair<char16_t, const char*> rows[] = {
        {u'5', "..1111111111."},      {u'e', "..1111.....1."},      {u'E', "..1111.....1."},
        {u'.', "..1111......."},      {u'+', "..1111..1..1."},      {u'-', "..1111..1..1."},
        {u',', "............."},      {u' ', "............."},      {u'a', "...........1."},
        {u'Z', "...........1."},      {u'_', "...........1."},      {3, "..1111111111."},
        {8, "..1111111111."},         {22, "..1111111111."},        {24, "..111111.111."},
        {13, "............."},        {u'\u00E4', "............."}, {u'\u0100', "............."},
        {u'\u2212', "............."}, {0, "............."},
    };
    for (const auto& [key, passes] : rows)
        for (int kind = 0; kind <= 12; ++kind) {
            // A dropped key comes back as the null character, so in the row for key 0 passing and
            // dropping look the same.
            const QChar expected = passes[kind] == '1' ? QChar(key) : QChar(u'\0');
            EXPECT_EQ(FilterKeyByInputKind(QChar(key), kind), expected)
                << "key " << int(key) << " kind " << kind;
        }
    // A kind outside the table drops even a digit, which ten of the kinds let through.
    EXPECT_EQ(FilterKeyByInputKind(QChar(u'5'), -1), QChar(u'\0'));
    EXPECT_EQ(FilterKeyByInputKind(QChar(u'5'), 255), QChar(u'\0'));
}

TEST(ReadIntegersFromLines, ReadsFixedWidthFields) {
    // With a width of 8 this line of 19 characters has two full fields and a rest of three blanks.
    // The rest counts as a field of its own and becomes the undefined third value.
    const QStringList lines = {"       1       2   "};
    TInteger1DArray values = {99};
    int lineNumber = 0;
    // The arguments after the list are the first line, the last line, the wanted count and the
    // field width. True means that at least one field read was undefined.
    EXPECT_TRUE(ReadIntegersFromLines(lines, 0, 0, 2147483647, 8, values, lineNumber));
    EXPECT_EQ(values, (TInteger1DArray{1, 2, UndefinedInteger}));
    EXPECT_EQ(lineNumber, 1);
}

TEST(ReadIntegersFromLines, StopsAtTheWantedCount) {
    const QStringList lines = {"   1   2   3   4", "   5   6   7   8"};
    TInteger1DArray values;
    int lineNumber = 0;
    // The count is reached inside the first line, so its fourth field is not stored and the second
    // line is not touched.
    EXPECT_FALSE(ReadIntegersFromLines(lines, 0, 2147483647, 3, 4, values, lineNumber));
    EXPECT_EQ(values, (TInteger1DArray{1, 2, 3}));
    EXPECT_EQ(lineNumber, 1);

    // Six values need four fields of the first line and two of the second. The list is filled
    // anew, not extended, and the line number is the one-based number of the last line read.
    EXPECT_FALSE(ReadIntegersFromLines(lines, 0, 2147483647, 6, 4, values, lineNumber));
    EXPECT_EQ(values, (TInteger1DArray{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lineNumber, 2);
}

TEST(ReadIntegersFromLines, ReadsOnlyLinesOfTheList) {
    const QStringList lines = {"   1", "   2", "   3"};
    struct TRow {
        int first, last, width, wanted;
        TInteger1DArray expected;
        int lineNumber; // 0: left as it was
    };
    const TRow rows[] = {
        {1, 2147483647, 4, 2147483647, {2, 3}, 3},
        {0, 1, 4, 2147483647, {1, 2}, 2},
        {2, 1, 4, 2147483647, {}, 0}, // last before first
        {1, 50, 4, 2147483647, {2, 3}, 3},
        {-5, 0, 4, 2147483647, {1}, 1},
        {3, 2147483647, 4, 2147483647, {}, 0},
        {0, 2, 0, 2147483647, {}, 0}, // no field width
        {0, 2, 4, 0, {}, 0},          // nothing wanted
    };
    for (const TRow& row : rows) {
        // The old entry has to disappear even in the rows that read nothing, whereas the line
        // number then keeps its 0.
        TInteger1DArray values = {77};
        int lineNumber = 0;
        EXPECT_FALSE(ReadIntegersFromLines(lines, row.first, row.last, row.wanted, row.width,
                                           values, lineNumber));
        EXPECT_EQ(values, row.expected) << row.first << ".." << row.last;
        EXPECT_EQ(lineNumber, row.lineNumber) << row.first << ".." << row.last;
    }
    TInteger1DArray values = {77};
    int lineNumber = 0;
    EXPECT_FALSE(ReadIntegersFromLines({}, 0, 2147483647, 10, 4, values, lineNumber));
    EXPECT_TRUE(values.empty());
}

TEST(ReadFloatsFromLines, ReadsFieldsAndMarksTheUndefinedOnes) {
    const QStringList lines = {" 1.000e+00 2.500e-01", "   abc         -3.5", "  1.5"};
    TFloat1DArray values;
    int lineNumber = 0;
    EXPECT_TRUE(ReadFloatsFromLines(lines, 0, 2147483647, 2147483647, 10, values, lineNumber));
    // "   abc    " is no number; the short last field "  1.5" still is one.
    EXPECT_EQ(values, (TFloat1DArray{1.0, 0.25, UndefinedFloat, -3.5, 1.5}));
    EXPECT_EQ(lineNumber, 3);

    // The first line alone has no undefined field, so the result turns false, and two values
    // replace the five of the call before.
    EXPECT_FALSE(ReadFloatsFromLines(lines, 0, 0, 2147483647, 10, values, lineNumber));
    EXPECT_EQ(values, (TFloat1DArray{1.0, 0.25}));
}

TEST(CompressSpaces, TrimsAndCompressesBlanks) {
    struct TRow {
        QString text;
        QString compressed; // keep inner blanks false
        QString trimmed;    // keep inner blanks true
    };
    // At the ends, control characters go as well as blanks, but inside the text only runs of
    // blanks shrink. In "a \t b" the tab separates two single blanks, so nothing changes. A
    // no-break space is not trimmed.
    const TRow rows[] = {
        {"  a   b  ", "a b", "a   b"},
        {"", "", ""},
        {"   ", "", ""},
        {"\t\r\n x \x01", "x", "x"},
        {"a\t\tb", "a\t\tb", "a\t\tb"}, // tabs inside are kept
        {"a \t b", "a \t b", "a \t b"},
        {QString::fromUtf8("\u00A0a\u00A0"), QString::fromUtf8("\u00A0a\u00A0"),
         QString::fromUtf8("\u00A0a\u00A0")},
    };
    for (const TRow& row : rows) {
        EXPECT_EQ(CompressSpaces(row.text, false), row.compressed) << row.text.toStdString();
        EXPECT_EQ(CompressSpaces(row.text, true), row.trimmed) << row.text.toStdString();
    }
}

TEST(FileNameWithoutExt, DropsFolderAndExtension) {
    // The folder ends at the last slash or backslash, and only a dot after it starts an extension:
    // "/data.dir/D0012345" keeps its whole name. Of several dots the last one counts.
    const std::pair<QString, QString> rows[] = {
        {"C:\\data\\D0012345.001", "D0012345"},
        {"/data/run/D0012345.001", "D0012345"},
        {"D0012345.001", "D0012345"},
        {"D0012345", "D0012345"},
        {"/data.dir/D0012345", "D0012345"},
        {"archive.tar.gz", "archive.tar"},
        {"/data/", ""},
        {"", ""},
    };
    for (const auto& [fileName, expected] : rows)
        EXPECT_EQ(FileNameWithoutExt(fileName), expected) << fileName.toStdString();
}

TEST(RegularExpressions, CompileTestAndSearch) {
    EXPECT_FALSE(IsValidRegExpr("("));
    EXPECT_FALSE(IsValidRegExpr("[a"));
    EXPECT_FALSE(IsValidRegExpr("a{2,1}"));
    EXPECT_TRUE(IsValidRegExpr("x")); // no match in "DummyString" is still valid
    EXPECT_TRUE(IsValidRegExpr("^D.*g$"));

    EXPECT_TRUE(RegExprFound("Wat.r", "H2O Water sample"));
    EXPECT_FALSE(RegExprFound("water", "H2O Water sample")); // upper and lower case distinct
    EXPECT_TRUE(RegExprFound("a.b", "a\nb"));                // "." matches a line break
    // A pattern that does not compile finds nothing, even where the text contains the same
    // character.
    EXPECT_FALSE(RegExprFound("(", "("));
    EXPECT_TRUE(RegExprFound("05-MAR", "05-Mar-2014", Qt::CaseInsensitive));
}

// The names the save dialog and the output dialogs accept.
TEST(IdentifierNames, OnlyLettersDigitsUnderscorePlusAndMinus) {
    for (const char* name : {"mask_1", "A+B-c", "0", "-", "run12", "A_b+c-9"})
        EXPECT_TRUE(IsIdentifierName(QString::fromLatin1(name))) << name;
    // Anything that could name a folder or another directory, and what the key filter drops.
    for (const char* name :
         {"", "../x", "a/b", "a\\b", ".", "..", "a.sps", "a b", "a,b", "\xe4", "run\n"})
        EXPECT_FALSE(IsIdentifierName(QString::fromLatin1(name))) << name;
}
