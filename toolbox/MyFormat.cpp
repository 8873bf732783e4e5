#include "toolbox/MyFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

// The first significant digits of a magnitude: d[0].d[1]d[2]...d[14] x 10^exponent, d[0] not
// "0" unless the magnitude is zero (then every digit is "0" and the exponent 0).
struct TFloatFormat::TDecimalDigits {
    static constexpr int Count = 15;
    std::array<char, Count> digits;
    int exponent = 0;

    bool IsZero() const { return digits[0] == '0'; }
    void SetZero() {
        digits.fill('0');
        exponent = 0;
    }
    // The digit of place index (0 the first significant digit); "0" beyond the known digits.
    char At(int index) const { return index >= 0 && index < Count ? digits[index] : '0'; }

    // The 15 significant digits of a magnitude, correctly rounded.
    void Set(double magnitude);
    // Rounds half away from zero to the first kept digits (kept may be 0 or negative: places
    // before the first digit).
    void RoundHalfUp(int kept);
    // Set and RoundHalfUp(shown) in one step where that can be decided cheaply; false where not
    // (then nothing is set).
    bool SetQuickly(double magnitude, int shown);
};

namespace {

constexpr std::size_t MaxFormatLength = 100;
constexpr int MaxWidth = 100;

// Characters with a meaning in a mask; anything else is a literal.
bool isMaskSymbol(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ';' || c == 'e' || c == 'E' || c == '#' ||
           c == ',';
}

std::size_t countZeros(std::string_view text, std::size_t position, std::size_t end) {
    std::size_t count = 0;
    while (position + count < end && text[position + count] == '0')
        ++count;
    return count;
}

// Right-aligns the text of buffer[0, length) to width characters with blanks in front.
int padLeft(char* buffer, int length, int width) {
    if (length >= width)
        return length;
    const int blanks = width - length;
    std::memmove(buffer + blanks, buffer, static_cast<std::size_t>(length));
    std::memset(buffer, ' ', static_cast<std::size_t>(blanks));
    return width;
}

// A decimal count of one or two digits at position; advances it.
bool readSmallNumber(std::string_view text, std::size_t& position, int& number) {
    const std::size_t start = position;
    number = 0;
    while (position < text.size() && position - start < 3 && text[position] >= '0' &&
           text[position] <= '9') {
        number = number * 10 + (text[position] - '0');
        ++position;
    }
    return position > start && position - start <= 2;
}

} // namespace

TFloatFormat::TFloatFormat(std::string_view format) {
    if (format.empty() || format.size() > MaxFormatLength)
        return;
    formatText.assign(format);
    valid = format.front() == '%' ? parsePrintf() : parseMask();
}

TFloatFormat::TFloatFormat(QStringView format) {
    if (format.isEmpty() || static_cast<std::size_t>(format.size()) > MaxFormatLength)
        return;
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(format.size()));
    for (const QChar c : format) {
        if (c.unicode() > 0x7F)
            return;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    *this = TFloatFormat(std::string_view(ascii));
}

bool TFloatFormat::parsePrintf() {
    // "%" [width] "." decimals "f"
    std::size_t position = 1;
    if (position < formatText.size() && formatText[position] != '.' &&
        !readSmallNumber(formatText, position, width))
        return false;
    if (position >= formatText.size() || formatText[position] != '.')
        return false;
    ++position;
    int decimals = 0;
    if (!readSmallNumber(formatText, position, decimals))
        return false;
    if (position + 1 != formatText.size() || formatText[position] != 'f')
        return false;
    positive = TSection{};
    positive.decimals = static_cast<std::uint8_t>(decimals);
    return true;
}

bool TFloatFormat::parseMask() {
    const std::size_t separator = formatText.find(';');
    if (separator == std::string::npos)
        return parseSection(0, formatText.size(), positive);
    if (formatText.find(';', separator + 1) != std::string::npos)
        return false;
    if (!parseSection(0, separator, positive))
        return false;
    // An empty negative section leaves negative values to the first one.
    hasNegativeSection = separator + 1 < formatText.size();
    return !hasNegativeSection || parseSection(separator + 1, formatText.size(), negative);
}

bool TFloatFormat::parseSection(std::size_t start, std::size_t end, TSection& section) const {
    std::size_t position = start;
    while (position < end && !isMaskSymbol(formatText[position]))
        ++position;
    section.prefixStart = static_cast<std::uint8_t>(start);
    section.prefixLength = static_cast<std::uint8_t>(position - start);

    const std::size_t integerDigits = countZeros(formatText, position, end);
    if (integerDigits == 0)
        return false;
    section.integerDigits = static_cast<std::uint8_t>(integerDigits);
    position += integerDigits;

    if (position < end && formatText[position] == '.') {
        const std::size_t decimals = countZeros(formatText, ++position, end);
        if (decimals == 0)
            return false;
        section.decimals = static_cast<std::uint8_t>(decimals);
        position += decimals;
    }

    if (position < end && (formatText[position] == 'e' || formatText[position] == 'E')) {
        section.exponentLetter = formatText[position++];
        if (position >= end || formatText[position] != '+')
            return false;
        const std::size_t exponentDigits = countZeros(formatText, ++position, end);
        if (exponentDigits == 0 || exponentDigits > 4)
            return false;
        section.exponentDigits = static_cast<std::uint8_t>(exponentDigits);
        position += exponentDigits;
    }

    section.suffixStart = static_cast<std::uint8_t>(position);
    while (position < end && !isMaskSymbol(formatText[position]))
        ++position;
    section.suffixLength = static_cast<std::uint8_t>(position - section.suffixStart);
    return position == end;
}

namespace {

// 10^k for k = -300 .. 300, each correctly rounded.
const std::array<double, 601>& powersOfTen() {
    static const auto powers = [] {
        std::array<double, 601> table{};
        for (int k = -300; k <= 300; ++k) {
            char text[8];
            text[0] = '1';
            text[1] = 'e';
            const char* end = std::to_chars(text + 2, text + sizeof text, k).ptr;
            std::from_chars(text, end, table[static_cast<std::size_t>(k + 300)]);
        }
        return table;
    }();
    return powers;
}

} // namespace

bool TFloatFormat::TDecimalDigits::SetQuickly(double magnitude, int shown) {
    // The shown digits straight from one scaling in binary: the scaled value is off by a few
    // units in the 16th digit and the 15-digit step moves it by half a unit in the 15th, so
    // unless its fraction lies near one half, rounding it to the nearest integer gives what the
    // two rounding steps give. Near a half (and for extreme magnitudes) the exact way decides.
    constexpr int MaxShown = 9;
    constexpr double NearHalf = 1e-5;
    if (shown > MaxShown || !(magnitude > 1e-250 && magnitude < 1e250))
        return false;
    const auto& powers = powersOfTen();
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // About floor((binaryExponent - 1) * log10(2)): the decimal exponent or one less; where the
    // estimate is further off, the range test below leaves the value to the exact way.
    int decimalExponent = ((binaryExponent - 1) * 78913) >> 18;
    const double lowest = powers[static_cast<std::size_t>(300 + shown - 1)];
    const double beyond = powers[static_cast<std::size_t>(300 + shown)];
    double scaled = magnitude * powers[static_cast<std::size_t>(300 + shown - 1 - decimalExponent)];
    if (scaled >= beyond) {
        ++decimalExponent;
        scaled = magnitude * powers[static_cast<std::size_t>(300 + shown - 1 - decimalExponent)];
    }
    if (scaled < lowest || scaled >= beyond)
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < NearHalf)
        return false;
    auto shownDigits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (shownDigits >= static_cast<std::uint64_t>(beyond)) {
        shownDigits /= 10; // 9999.7 -> 10000: one more place in front
        ++decimalExponent;
    }
    digits.fill('0');
    std::to_chars(digits.data(), digits.data() + shown, shownDigits);
    exponent = decimalExponent;
    return true;
}

void TFloatFormat::TDecimalDigits::Set(double magnitude) {
    if (magnitude == 0) {
        SetZero();
        return;
    }
    // The correctly rounded 15 significant digits: "d.dddddddddddddde+XX".
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                    std::chars_format::scientific, Count - 1)
                          .ptr;
    digits[0] = scientific[0];
    std::memcpy(digits.data() + 1, scientific + 2, Count - 1);
    const char* exponentText = scientific + Count + 2; // behind "e"
    int exponentValue = 0;
    std::from_chars(exponentText + 1, end, exponentValue);
    exponent = *exponentText == '-' ? -exponentValue : exponentValue;
}

void TFloatFormat::TDecimalDigits::RoundHalfUp(int kept) {
    if (IsZero() || kept >= Count)
        return;
    if (kept < 0 || (kept == 0 && digits[0] < '5')) {
        SetZero();
        return;
    }
    if (kept == 0) {
        // 0.006 with two decimals: the first shown place becomes 1.
        const int placeExponent = exponent + 1;
        SetZero();
        digits[0] = '1';
        exponent = placeExponent;
        return;
    }
    const bool up = digits[static_cast<std::size_t>(kept)] >= '5';
    std::fill(digits.begin() + kept, digits.end(), '0');
    if (!up)
        return;
    int index = kept - 1;
    while (index >= 0 && digits[static_cast<std::size_t>(index)] == '9')
        digits[static_cast<std::size_t>(index--)] = '0';
    if (index >= 0) {
        ++digits[static_cast<std::size_t>(index)];
    } else {
        digits[0] = '1'; // 9.99 -> 10.0: one more place in front
        ++exponent;
    }
}

int TFloatFormat::Write(double value, char* buffer) const {
    if (!valid || !std::isfinite(value))
        return 0;

    const bool negativeValue = value < 0;
    const TSection& section = negativeValue && hasNegativeSection ? negative : positive;
    const double magnitude = std::fabs(value);
    TDecimalDigits digits;
    if (section.exponentDigits > 0) {
        const int shown = section.integerDigits + section.decimals;
        if (magnitude == 0 || !digits.SetQuickly(magnitude, shown)) {
            digits.Set(magnitude);
            digits.RoundHalfUp(shown);
        }
    } else {
        digits.Set(magnitude);
        digits.RoundHalfUp(digits.exponent + 1 + section.decimals);
    }

    // What rounds to zero is written as zero, by the first section and without "-".
    const int length =
        digits.IsZero()
            ? writeSection(positive, false, digits, buffer)
            : writeSection(section, negativeValue && &section == &positive, digits, buffer);
    return padLeft(buffer, length, width);
}

int TFloatFormat::writeSection(const TSection& section, bool withSign, const TDecimalDigits& digits,
                               char* buffer) const {
    char* out = buffer;
    out = std::copy_n(formatText.data() + section.prefixStart, section.prefixLength, out);
    if (withSign)
        *out++ = '-';

    if (section.exponentDigits == 0) {
        // Fixed notation: place p of the integer part is the digit of index exponent - p.
        const int integerPlaces = std::max(digits.exponent + 1, int(section.integerDigits));
        for (int place = integerPlaces - 1; place >= 0; --place)
            *out++ = digits.At(digits.exponent - place);
        if (section.decimals > 0)
            *out++ = '.';
        for (int place = 1; place <= section.decimals; ++place)
            *out++ = digits.At(digits.exponent + place);
    } else {
        for (int index = 0; index < section.integerDigits; ++index)
            *out++ = digits.At(index);
        if (section.decimals > 0)
            *out++ = '.';
        for (int index = 0; index < section.decimals; ++index)
            *out++ = digits.At(section.integerDigits + index);
        const int exponent = digits.IsZero() ? 0 : digits.exponent - (section.integerDigits - 1);
        *out++ = section.exponentLetter;
        *out++ = exponent < 0 ? '-' : '+';
        char exponentText[8];
        const int exponentLength = static_cast<int>(
            std::to_chars(exponentText, exponentText + sizeof exponentText, std::abs(exponent))
                .ptr -
            exponentText);
        for (int zeros = section.exponentDigits - exponentLength; zeros > 0; --zeros)
            *out++ = '0';
        out = std::copy_n(exponentText, exponentLength, out);
    }

    out = std::copy_n(formatText.data() + section.suffixStart, section.suffixLength, out);
    return static_cast<int>(out - buffer);
}

void TFloatFormat::AppendTo(QString& text, double value) const {
    char buffer[MaxTextLength];
    const int length = Write(value, buffer);
    text.append(QLatin1StringView(buffer, length));
}

QString TFloatFormat::Format(double value) const {
    char buffer[MaxTextLength];
    const int length = Write(value, buffer);
    return QString::fromLatin1(buffer, length);
}

QString FormatFloat(std::string_view format, double value) {
    return TFloatFormat(format).Format(value);
}

static_assert(IntegerTextLength >= MaxWidth + 24);

int WriteInteger(std::int64_t value, int width, char* buffer) {
    const int length = static_cast<int>(std::to_chars(buffer, buffer + 24, value).ptr - buffer);
    return padLeft(buffer, length, std::clamp(width, 0, MaxWidth));
}

QString FormatInteger(std::int64_t value, int width) {
    char buffer[IntegerTextLength];
    const int length = WriteInteger(value, width, buffer);
    return QString::fromLatin1(buffer, length);
}

void AppendInteger(QString& text, std::int64_t value, int width) {
    char buffer[IntegerTextLength];
    const int length = WriteInteger(value, width, buffer);
    text.append(QLatin1StringView(buffer, length));
}
