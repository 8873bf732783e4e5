#pragma once

// The one number formatter of the program: float masks ("0.000e+00;-0.000e+00", " 0.000e+00",
// "0.000") and printf-like forms ("%6.4f", "%4d"). "." is the decimal separator whatever the
// locale.
//
// Rounding follows the program's files, not the C library: the value is first taken at 15
// significant decimal digits (correctly rounded), and that decimal text is then rounded half
// away from zero at the last digit shown. So "0.000e+00" writes 1234.5 as "1.235e+03" and
// 9.9996 as "1.000e+01", and "%4.2f" writes 2.675 as "2.68" where printf gives "2.67". A value
// whose shown digits are all zero is written as zero, without "-".
//
// Masks: an optional run of literal characters (such as leading blanks), one or more "0" (digits
// always shown; the integer part grows as needed), optionally "." followed by one or more "0"
// (the decimals), optionally an exponent "e+" or "E+" followed by one to four "0" (sign always
// shown, at least that many exponent digits), then optional literal characters. Literals are
// copied as they stand; they may not contain digits, ".", ";", "e", "E", "#" or ",". A second
// section after ";" is used for negative values instead, its own literals giving the sign (so
// " 0.000e+00;-0.000e+00" writes -0.001 as "-1.000e-03"); without it a "-" is put right before
// the first digit.
//
// Printf forms: "%" [width] "." decimals "f" writes fixed notation with that many decimals,
// right-aligned with blanks to at least width characters; "%" [width] "d" writes an integer the
// same way (FormatInteger).

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>

// A float format compiled once and applied to many values without allocating.
class TFloatFormat {
public:
    // The longest text a valid format can write; Write needs a buffer of this size.
    static constexpr int MaxTextLength = 512;

    // No format: every value gives no text.
    TFloatFormat() = default;
    // A mask, or a printf form "%w.df". Any other text, or one longer than 100 characters,
    // makes no valid format.
    explicit TFloatFormat(std::string_view format);
    explicit TFloatFormat(QStringView format);

    bool IsValid() const { return valid; }

    // Writes the text of the value into buffer and returns its length: 0 (no text) for NaN, an
    // infinite value or an invalid format.
    int Write(double value, char* buffer) const;
    void AppendTo(QString& text, double value) const;
    QString Format(double value) const;

private:
    struct TDecimalDigits;
    struct TSection {
        std::uint8_t prefixStart = 0, prefixLength = 0; // literals, as positions in formatText
        std::uint8_t suffixStart = 0, suffixLength = 0;
        std::uint8_t integerDigits = 1;
        std::uint8_t decimals = 0;
        std::uint8_t exponentDigits = 0; // 0: fixed notation
        char exponentLetter = 'e';
    };

    bool parseMask();
    bool parseSection(std::size_t start, std::size_t end, TSection& section) const;
    bool parsePrintf();
    int writeSection(const TSection& section, bool withSign, const TDecimalDigits& digits,
                     char* buffer) const;

    std::string formatText;
    TSection positive, negative;
    bool hasNegativeSection = false;
    int width = 0; // printf forms: the minimum width, blanks in front
    bool valid = false;
};

// A float in a mask or a printf form, compiled for this call only.
QString FormatFloat(std::string_view format, double value);

// An integer in decimal, right-aligned with blanks to at least width characters ("%d" is
// width 0, "%4d" width 4). Widths above 100 count as 100.
QString FormatInteger(std::int64_t value, int width = 0);
void AppendInteger(QString& text, std::int64_t value, int width = 0);
// The same text written into buffer (IntegerTextLength characters); returns its length.
inline constexpr int IntegerTextLength = 124;
int WriteInteger(std::int64_t value, int width, char* buffer);
