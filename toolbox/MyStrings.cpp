/*
 * Turns text into numbers, words, table lines, day times and packed strings, and reports bad input
 * through undefined markers or result codes. Number texts of either character width run through
 * one template grammar; for floats it checks the form first and leaves the value to
 * std::from_chars. The fixed-width readers and the time functions build on those parsers, and the
 * time functions also on the word splitter. Elapsed-time sums live in the caller's sum and
 * previous, so a start call must come before the steps. The packing functions share one deflate
 * and one inflate helper and differ in how characters become bytes.
 */
#include "toolbox/MyStrings.h"

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <zlib.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Number grammars, shared by 8-bit and UTF-16 text

template <typename Char>
bool isDigit(Char c) {
    // Plain code unit comparison keeps the test independent of the locale and refuses digits of
    // other scripts, which the later narrowing to char relies on.
    return c >= Char('0') && c <= Char('9');
}

// Returns -1 for a character that is no hexadecimal digit, so a caller must test the sign before
// using the value. The letter b gives 1 + 10 = 11.
template <typename Char>
int hexDigitValue(Char c) {
    if (c >= Char('0') && c <= Char('9'))
        return int(c - Char('0'));
    if (c >= Char('A') && c <= Char('F'))
        return int(c - Char('A')) + 10;
    if (c >= Char('a') && c <= Char('f'))
        return int(c - Char('a')) + 10;
    return -1;
}

// Decimal power of the first non-zero mantissa digit plus the exponent: tells whether a value
// std::from_chars could not represent was too large (>= 0) or too small (< 0).
template <typename Char>
long long decimalMagnitude(const Char* integerBegin, const Char* integerEnd,
                           const Char* fractionBegin, const Char* fractionEnd, long long exponent) {
    // For "12E400" the first digit has one digit behind it, so the result is 1 + 400 = 401, too
    // large.
    for (const Char* p = integerBegin; p != integerEnd; ++p)
        if (*p != Char('0'))
            return (integerEnd - p - 1) + exponent;
    // Reached when the integer part is empty or zeros. In "0.00012E-320" the first non-zero digit
    // is the fourth after the point, so the result is -4 - 320 = -324, too small.
    for (const Char* p = fractionBegin; p != fractionEnd; ++p)
        if (*p != Char('0'))
            return -(p - fractionBegin + 1) + exponent;
    return exponent;
}

// Both failures return UndefinedFloat; outOfRange tells the caller that the text was well formed
// but its value did not fit, which parseFloat needs to separate underflow from overflow. A partly
// converted text counts as a failure too, hence the test of ptr against end.
double convertNumberText(const char* begin, const char* end, bool& outOfRange) {
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    outOfRange = ec == std::errc::result_out_of_range;
    if (ec != std::errc() || ptr != end)
        return UndefinedFloat;
    return value;
}

// UTF-16 digits are narrowed into a buffer; the grammar has already checked they are ASCII.
double convertNumberText(const char16_t* begin, const char16_t* end, bool& outOfRange) {
    // Texts of up to 64 characters stay on the stack. longText is declared at function level
    // because target may point into it until the conversion has finished.
    std::array<char, 64> buffer;
    std::string longText;
    const auto length = static_cast<std::size_t>(end - begin);
    char* target = buffer.data();
    if (length > buffer.size()) {
        longText.resize(length);
        target = longText.data();
    }
    std::transform(begin, end, target, [](char16_t c) { return static_cast<char>(c); });
    // target is a char pointer, so this calls the 8-bit overload and not itself.
    return convertNumberText(target, target + length, outOfRange);
}

// Walks the grammar once and notes where the integer part, fraction and exponent lie. Those
// positions choose the range handed to the conversion and let decimalMagnitude judge a value that
// did not fit. Only the blank is skipped at the ends, so a tab makes the text undefined.
template <typename Char>
double parseFloat(const Char* p, const Char* end) {
    while (p != end && *p == Char(' '))
        ++p;
    while (end != p && end[-1] == Char(' '))
        --end;
    if (p == end)
        return UndefinedFloat;

    bool negative = false;
    if (*p == Char('+') || *p == Char('-')) {
        negative = *p == Char('-');
        ++p;
    }
    // std::from_chars takes a "-" but no "+".
    const Char* convertBegin = negative ? p - 1 : p;

    const Char* integerBegin = p;
    while (p != end && isDigit(*p))
        ++p;
    const Char* integerEnd = p;
    // Without a point the fraction stays an empty range at the end of the integer part, so the
    // checks below need no separate case.
    const Char* fractionBegin = p;
    const Char* fractionEnd = p;
    if (p != end && *p == Char('.')) {
        ++p;
        fractionBegin = p;
        while (p != end && isDigit(*p))
            ++p;
        fractionEnd = p;
    }
    // Accepts "5." and ".5" but refuses a lone point or a lone sign.
    if (integerEnd == integerBegin && fractionEnd == fractionBegin)
        return UndefinedFloat;

    // An exponent letter without digits means exponent 0: it is left out of the conversion.
    const Char* convertEnd = p;
    long long exponent = 0;
    if (p != end && (*p == Char('E') || *p == Char('e'))) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == Char('+') || *p == Char('-'))) {
            negativeExponent = *p == Char('-');
            ++p;
        }
        const Char* exponentDigits = p;
        while (p != end && isDigit(*p)) {
            // The cap keeps a long run of exponent digits from overflowing the integer. The capped
            // number serves only to judge the magnitude; the conversion reads the digits from the
            // text itself.
            exponent = std::min(exponent * 10 + (*p - Char('0')), 1'000'000'000LL);
            ++p;
        }
        // "1E5" is converted whole, while for "1E" or "1E+" convertEnd stays before the letter and
        // the text reads as 1.
        if (p != exponentDigits)
            convertEnd = p;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Whatever the grammar left over makes the text invalid: "1.2.3" stops at the second point and
    // "1 2" at the inner blank.
    if (p != end)
        return UndefinedFloat;

    bool outOfRange = false;
    const double value = convertNumberText(convertBegin, convertEnd, outOfRange);
    // Only underflow is turned into zero, and the sign is kept: "-1E-400" gives -0.0. An overflow
    // such as "1E400" falls through and returns the UndefinedFloat already in value.
    if (outOfRange &&
        decimalMagnitude(integerBegin, integerEnd, fractionBegin, fractionEnd, exponent) < 0)
        return negative ? -0.0 : 0.0; // too small for a double: zero, as the hardware would give
    return value;
}

// Unlike parseFloat, this skips blanks at the front only, so "12 " is undefined. The sign comes
// before the hexadecimal prefix: "-$1" is valid and "$-1" is not.
template <typename Char>
std::int32_t parseInteger(const Char* p, const Char* end) {
    while (p != end && *p == Char(' '))
        ++p;
    bool negative = false;
    if (p != end && (*p == Char('+') || *p == Char('-'))) {
        negative = *p == Char('-');
        ++p;
    }
    bool hexadecimal = false;
    // A lone "$" or "x" is enough as prefix; the "0x" form needs two characters, so the length is
    // tested before p[1] is read. A leading zero without x stays decimal: "012" is 12.
    if (p != end && (*p == Char('$') || *p == Char('x') || *p == Char('X'))) {
        hexadecimal = true;
        ++p;
    } else if (end - p >= 2 && p[0] == Char('0') && (p[1] == Char('x') || p[1] == Char('X'))) {
        hexadecimal = true;
        p += 2;
    }
    // Catches the empty text, a sign alone and a prefix without digits.
    if (p == end)
        return UndefinedInteger;

    if (hexadecimal) {
        // A 32-bit pattern: $FFFFFFFF is -1.
        std::uint64_t value = 0;
        for (; p != end; ++p) {
            const int digit = hexDigitValue(*p);
            if (digit < 0)
                return UndefinedInteger;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Testing after each digit keeps value within 32 bits before the next multiplication,
            // so the 64-bit variable cannot overflow however long the text is.
            if (value > 0xFFFFFFFFu)
                return UndefinedInteger;
        }
        auto pattern = static_cast<std::uint32_t>(value);
        // Negation is done on the unsigned pattern, where wrapping is defined: "-$1" becomes
        // $FFFFFFFF, which is -1.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    std::int64_t value = 0;
    for (; p != end; ++p) {
        if (!isDigit(*p))
            return UndefinedInteger;
        value = value * 10 + (*p - Char('0'));
        // The limit is one above the largest 32-bit integer, because the sign is applied later and
        // -2147483648 must pass. The check after the negation then refuses 2147483648 without a
        // minus.
        if (value > 2147483648LL)
            return UndefinedInteger;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return UndefinedInteger;
    return static_cast<std::int32_t>(value);
}

// ---------------------------------------------------------------------------------------------
// Fixed-width fields

template <typename Value, typename Parse>
bool readFieldsFromLines(const QStringList& lines, int firstLine, int lastLine, int wantedCount,
                         int fieldWidth, std::vector<Value>& values, int& lineNumber,
                         Value undefined, Parse parse) {
    // Earlier contents are dropped even when nothing is read. lineNumber, in contrast, keeps the
    // caller's value until a first line is reached.
    values.clear();
    bool anyUndefined = false;
    if (fieldWidth < 1 || wantedCount < 1)
        return false;
    // 2147483647, the callers' "to the end", is one of the indexes past the list's end.
    const qsizetype last = std::min<qsizetype>(lastLine, lines.size() - 1);
    // firstLine and lastLine are 0-based indexes, although lineNumber counts from 1. A negative
    // firstLine starts at the first line, and a first line beyond last reads nothing.
    for (qsizetype i = std::max(firstLine, 0); i <= last; ++i) {
        lineNumber = static_cast<int>(i + 1);
        const QStringView line(lines[i]);
        for (qsizetype position = 0; position < line.size(); position += fieldWidth) {
            // The last field of a line may be shorter: 20 characters at width 8 give fields of 8,
            // 8 and 4. An empty line gives no field but still updates lineNumber.
            const qsizetype width = std::min<qsizetype>(fieldWidth, line.size() - position);
            const Value value = parse(line.sliced(position, width));
            values.push_back(value);
            if (value == undefined)
                anyUndefined = true;
            // Stops in the middle of a line once enough fields are stored, leaving the rest of
            // that line unparsed. Undefined fields count towards wantedCount.
            if (values.size() == static_cast<std::size_t>(wantedCount))
                return anyUndefined;
        }
    }
    return anyUndefined;
}

// ---------------------------------------------------------------------------------------------
// zlib

QByteArray deflateBytes(const QByteArray& bytes) {
    // packedSize goes in as the capacity of the buffer and comes back as the length written, so
    // the array has to be cut to it afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), Qt::Uninitialized);
    // compress2 writes the zlib stream format with the default window and memory level.
    const int status = compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                                 reinterpret_cast<const Bytef*>(bytes.constData()),
                                 static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (status != Z_OK) // with a buffer of compressBound only memory can run out
        throw std::bad_alloc();
    packed.resize(static_cast<qsizetype>(packedSize));
    return packed;
}

// The inflated bytes of a complete zlib stream, or no value when the stream is damaged,
// truncated or would inflate to more than maxBytes. Bytes behind the stream's end are ignored.
std::optional<QByteArray> inflateBytes(const QByteArray& packed, qsizetype maxBytes) {
    // Zeroed fields select zlib's default allocation functions and tell inflateInit that no input
    // is supplied yet.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    QByteArray bytes;
    std::array<Bytef, 16384> chunk;
    const char* input = packed.constData();
    qsizetype inputLeft = packed.size();
    int status = Z_OK;
    do {
        // avail_in is an unsigned int, so input longer than UINT_MAX is fed in portions. With all
        // input used up and the stream still unfinished, inflate makes no progress and returns
        // Z_BUF_ERROR, which ends the loop for truncated data.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const auto take = static_cast<uInt>(std::min<qsizetype>(inputLeft, UINT_MAX));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
            stream.avail_in = take;
            input += take;
            inputLeft -= take;
        }
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break; // damaged data, a dictionary we do not have, or input ended early
        const auto produced = static_cast<qsizetype>(chunk.size() - stream.avail_out);
        // Tested before appending, so the result never grows beyond maxBytes, whatever size the
        // stream unpacks to. Subtracting on the right avoids a sum that could overflow. The status
        // is set to an error because it may already be Z_STREAM_END here.
        if (produced > maxBytes - bytes.size()) {
            status = Z_BUF_ERROR;
            break;
        }
        bytes.append(reinterpret_cast<const char*>(chunk.data()), produced);
    } while (status != Z_STREAM_END);
    // The error breaks leave the loop and not the function, so zlib's state is released on those
    // paths as well.
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return bytes;
}

// A negative length limit counts as 0, which lets only an empty text through.
qsizetype nonNegative(qsizetype length) {
    return std::max<qsizetype>(length, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Number parsing

double StrToFloatOrUndefined(std::string_view text) {
    return parseFloat(text.data(), text.data() + text.size());
}

// QStringView::utf16 yields char16_t pointers, which select the narrowing overload of
// convertNumberText. The QString overload goes through a view for that reason.
double StrToFloatOrUndefined(QStringView text) {
    return parseFloat(text.utf16(), text.utf16() + text.size());
}

double StrToFloatOrUndefined(const QString& text) {
    return StrToFloatOrUndefined(QStringView(text));
}

std::int32_t StrToIntOrUndefined(std::string_view text) {
    return parseInteger(text.data(), text.data() + text.size());
}

std::int32_t StrToIntOrUndefined(QStringView text) {
    return parseInteger(text.utf16(), text.utf16() + text.size());
}

std::int32_t StrToIntOrUndefined(const QString& text) {
    return StrToIntOrUndefined(QStringView(text));
}

// Judges one character without its position, so "1-2" can still be typed into a float input. The
// finished text needs its own check by parsing.
QChar FilterKeyByInputKind(QChar key, int inputKind) {
    constexpr char16_t ctrlC = 3, backspace = 8, ctrlV = 22, ctrlX = 24;
    const char16_t c = key.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    const bool sign = c == u'+' || c == u'-';
    const bool editing = c == ctrlC || c == backspace || c == ctrlV;
    bool passed = false;
    switch (inputKind) {
    case InputKindFloat:
    case InputKindFloatPositive:
    case InputKindFloatNotNegative:
    case InputKindFloatNotZero:
        passed = digit || sign || c == u'.' || c == u'E' || c == u'e' || editing || c == ctrlX;
        break;
    case InputKindIntegerPositive:
    case InputKindIntegerNotNegative:
    case InputKindUnsigned:
    case InputKindCount:
        passed = digit || editing || c == ctrlX;
        break;
    case InputKindInteger:
        passed = digit || sign || editing;
        break;
    case InputKindIdentifier:
        passed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || digit || c == u'_' ||
                 sign || editing || c == ctrlX;
        break;
    default:
        break;
    }
    return passed ? key : QChar(u'\0');
}

bool ReadFloatsFromLines(const QStringList& lines, int firstLine, int lastLine, int wantedCount,
                         int fieldWidth, TFloat1DArray& values, int& lineNumber) {
    // The lambda is needed because StrToFloatOrUndefined is overloaded, and a bare name would not
    // tell the template which one to take.
    return readFieldsFromLines(lines, firstLine, lastLine, wantedCount, fieldWidth, values,
                               lineNumber, UndefinedFloat,
                               [](QStringView field) { return StrToFloatOrUndefined(field); });
}

bool ReadIntegersFromLines(const QStringList& lines, int firstLine, int lastLine, int wantedCount,
                           int fieldWidth, TInteger1DArray& values, int& lineNumber) {
    // Integer fields must be right-aligned, since trailing blanks are not skipped: "  12" reads as
    // 12, while "12  " stores the marker.
    return readFieldsFromLines(lines, firstLine, lastLine, wantedCount, fieldWidth, values,
                               lineNumber, UndefinedInteger,
                               [](QStringView field) { return StrToIntOrUndefined(field); });
}

QString CompressSpaces(const QString& text, bool keepInnerBlanks) {
    // Narrows the range from both ends; a text of blanks only leaves begin equal to end and gives
    // an empty result.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    if (keepInnerBlanks)
        return text.sliced(begin, end - begin);
    QString result;
    result.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        // Drops a blank that follows one already kept. The emptiness test comes first because
        // back() needs a character to return.
        if (c == u' ' && !result.isEmpty() && result.back() == u' ')
            continue;
        result.append(c);
    }
    return result;
}

QString FileNameWithoutExt(const QString& fileName) {
    // lastIndexOf gives -1 when nothing is found, so without a separator the sum is 0 and the
    // whole text is the name.
    const qsizetype folderEnd =
        std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1;
    QString name = fileName.sliced(folderEnd);
    // Searched after the folder is removed, so a point in a folder name is not taken for an
    // extension. Only the last extension goes: "a.tar.gz" gives "a.tar".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

bool IsIdentifierName(QStringView name) {
    // all_of is true for an empty range, so the empty name must be refused separately.
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'+' || u == u'-';
    });
}

QRegularExpression SearchExpression(const QString& expression,
                                    Qt::CaseSensitivity caseSensitivity) {
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (caseSensitivity == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(expression, options);
}

bool IsValidRegExpr(const QString& expression) {
    const QRegularExpression regExpr = SearchExpression(expression);
    // A pattern that compiles can still fail while matching, so a trial match has to run without
    // error. Whether it finds anything does not matter.
    return regExpr.isValid() && regExpr.match(u"DummyString").isValid();
}

bool RegExprFound(const QString& expression, const QString& text,
                  Qt::CaseSensitivity caseSensitivity) {
    const QRegularExpression regExpr = SearchExpression(expression, caseSensitivity);
    return regExpr.isValid() && regExpr.match(text).hasMatch();
}

// ---------------------------------------------------------------------------------------------
// Line splitting and text tables

void TSplitString::countSubStrings() {
    // Both split methods call this last, so the counts follow the list. An empty list gives 0 and
    // -1, and a loop up to LastSubString then does nothing.
    NumberOfSubStrings = static_cast<int>(SubStrings.size());
    LastSubString = NumberOfSubStrings - 1;
}

// "1,2,,  3" becomes blanks only between the digits, is compressed to "1 2 3" and gives three
// words, so a doubled comma does not create an empty word. An empty text gives no words at all.
void TSplitString::Split(const QString& text) {
    SubStrings.clear();
    if (!text.isEmpty()) {
        QString words = text;
        words.replace(u',', u' ');
        // After compression no blank stands at either end or next to another, so the pieces
        // are the words; a text of blanks and commas compresses to "" and gives one "" piece.
        SubStrings = CompressSpaces(words, false).split(u' ');
    }
    countSubStrings();
}

void TSplitString::SplitFixed(const QString& text, int width) {
    SubStrings.clear();
    if (width >= 1)
        for (qsizetype position = 0; position < text.size(); position += width)
            SubStrings.append(text.mid(position, width));
    countSubStrings();
}

TResultCode TTextTable::AddColToLastRow(const QString& cell) {
    return AddColsToLastRow({cell});
}

TResultCode TTextTable::AddColsToLastRow(std::initializer_list<QString> cells) {
    return AddColsToLastRow(TString1DArray(cells));
}

TResultCode TTextTable::AddColsToLastRow(const TString1DArray& cells) {
    // back() on an empty table would be undefined behaviour. The other two append methods end up
    // here and share this check.
    if (Table.empty())
        return ResultOutOfRange;
    Table.back().insert(Table.back().end(), cells.begin(), cells.end());
    return ResultOK;
}

const QStringList& TTextTable::GetFormattedLines(const QString& separator, Qt::Alignment alignment,
                                                 TColWidthMode colWidthMode, int fixedColWidth) {
    // The longest row sets the number of columns, and shorter rows are padded to it, which keeps
    // the lines equally long.
    std::size_t columns = 0;
    for (const TString1DArray& row : Table)
        columns = std::max(columns, row.size());
    std::vector<qsizetype> widths(columns, 0);
    if (colWidthMode == ColWidthModeFixed)
        std::fill(widths.begin(), widths.end(), std::max(fixedColWidth, 0));
    else
        for (const TString1DArray& row : Table)
            for (std::size_t j = 0; j < row.size(); ++j)
                widths[j] = std::max(widths[j], row[j].size());

    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    FormattedLines.clear();
    for (const TString1DArray& row : Table) {
        QString line;
        for (std::size_t j = 0; j < columns; ++j) {
            QString cell = j < row.size() ? row[j] : QString();
            // Cutting first guarantees that blanks below is not negative. In automatic mode the
            // width already covers the longest cell.
            if (colWidthMode == ColWidthModeFixed)
                cell.truncate(widths[j]);
            const qsizetype blanks = widths[j] - cell.size();
            qsizetype before = 0;
            if (horizontal == Qt::AlignRight)
                before = blanks;
            else if (horizontal == Qt::AlignHCenter)
                before = (blanks + 1) / 2;
            // Centring puts the odd blank in front: 3 blanks split into 2 before and 1 after.
            // Right alignment has used up its blanks in front.
            const qsizetype after =
                horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter ? blanks - before : 0;
            line += QString(before, u' ') + cell + QString(after, u' ');
            if (j + 1 < columns)
                line += separator;
        }
        FormattedLines.append(line);
    }
    return FormattedLines;
}

// ---------------------------------------------------------------------------------------------
// Times of day

std::optional<std::int32_t> TimeTextToMilliseconds(const QString& text) {
    // Colons and points become commas, which Split treats as separators like blanks, so the mixed
    // notations reduce to one word list.
    QString parts = text;
    parts.replace(u':', u',').replace(u'.', u',');
    TSplitString splitter;
    splitter.Split(parts);
    if (splitter.NumberOfSubStrings != 3 && splitter.NumberOfSubStrings != 4)
        return std::nullopt;
    // Upper limits of hours, minutes, seconds and milliseconds, in the order of the words. They
    // keep the result within 32 bits: 23:59:59.999 gives 86399 * 1000 + 999 = 86399999.
    constexpr std::array<std::int32_t, 4> limits = {23, 59, 59, 999};
    std::array<std::int32_t, 4> values = {0, 0, 0, 0};
    for (int i = 0; i < splitter.NumberOfSubStrings; ++i) {
        values[i] = StrToIntOrUndefined(splitter.SubStrings[i]);
        if (values[i] < 0 || values[i] > limits[i]) // also the undefined marker
            return std::nullopt;
    }
    // A missing fourth part counts as 0. "12:30:05.5" gives 45005 * 1000 + 5, as the last part is
    // a count of milliseconds and not a decimal fraction.
    return ((values[0] * 60 + values[1]) * 60 + values[2]) * 1000 + values[3];
}

double TimeTextToTime(const QString& text) {
    const std::optional<std::int32_t> milliseconds = TimeTextToMilliseconds(text);
    // Divides by the milliseconds of a day: 06:00:00 is 21600000 / 86400000 = 0.25.
    return milliseconds ? *milliseconds / 86400000.0 : UndefinedFloat;
}

double MeanTime(const QString& first, const QString& second) {
    const double start = TimeTextToTime(first);
    double end = TimeTextToTime(second);
    if (IsUndefinedFloat(start) || IsUndefinedFloat(end))
        return UndefinedFloat;
    // From 23:00:00 to 01:00:00 the end moves to the next day and the mean is 1.0, midnight. Equal
    // times are not moved, so they mean an interval of length zero and not a full day.
    if (end < start)
        end += 1.0; // the interval crossed midnight
    return (start + end) / 2.0;
}

double IntervalCentreDifference(const QString& start1, const QString& end1, const QString& start2,
                                const QString& end2) {
    const double centre1 = MeanTime(start1, end1);
    double centre2 = MeanTime(start2, end2);
    if (IsUndefinedFloat(centre1) || IsUndefinedFloat(centre2))
        return UndefinedFloat;
    // Centres at 22:30 and 01:30 are 0.9375 and 0.0625; the second becomes 1.0625 and the
    // difference 0.125, three hours.
    if (centre1 > centre2)
        centre2 += 1.0;
    return centre2 - centre1;
}

namespace {

// An undefined time is stored in previous as well, so later steps keep returning
// ResultNoTimeInformation until a sum is started with a valid time.
TResultCode startTimeSum(double& sum, double& previous, double time) {
    sum = 0.0;
    previous = time;
    return IsUndefinedFloat(time) ? ResultNoTimeInformation : ResultOK;
}

TResultCode addTimeStepValue(double& sum, double& previous, double time) {
    // Leaves before anything is changed, so after an unreadable time the next good one is measured
    // from the last good one and the gap is still counted.
    if (IsUndefinedFloat(time) || IsUndefinedFloat(previous))
        return ResultNoTimeInformation;
    if (time < previous)
        time += 1.0; // the next file was measured after midnight
    sum += time - previous;
    // Takes whole days off again, since the shift above or a mean time can reach 1 or more. With
    // previous 0.9 and time 0.1 the sum grows by 0.2 and previous becomes 0.1, ready for the next
    // comparison.
    previous = time - std::floor(time);
    return ResultOK;
}

} // namespace

TResultCode TryTimeText(double& sum, double& previous, const QString& text) {
    return startTimeSum(sum, previous, TimeTextToTime(text));
}

TResultCode AddTimeStep(double& sum, double& previous, const QString& text) {
    return addTimeStepValue(sum, previous, TimeTextToTime(text));
}

TResultCode TryMeanTime(double& sum, double& previous, const QString& first,
                        const QString& second) {
    return startTimeSum(sum, previous, MeanTime(first, second));
}

TResultCode AddMeanTimeStep(double& sum, double& previous, const QString& first,
                            const QString& second) {
    return addTimeStepValue(sum, previous, MeanTime(first, second));
}

// ---------------------------------------------------------------------------------------------
// Packed strings

void CompressString(const QString& text, QString& packed) {
    // fromLatin1 maps each byte to the character of the same code, so toLatin1 in DecompressString
    // gets the identical bytes back.
    packed = QString::fromLatin1(deflateBytes(text.toLatin1()));
}

TResultCode DecompressString(const QString& packed, QString& text, qsizetype maxTextLength) {
    // Emptied first so that the failure return leaves no old text. packed and text must therefore
    // be different strings.
    text.clear();
    const std::optional<QByteArray> bytes =
        inflateBytes(packed.toLatin1(), nonNegative(maxTextLength));
    if (!bytes)
        return ResultNotOK;
    text = QString::fromLatin1(*bytes);
    return ResultOK;
}

void CompressToBase64(const QString& text, QString& encoded) {
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Splitting by mask and shift fixes the low byte first on any machine: U+20AC is stored as
        // AC 20. Characters beyond the 16-bit range keep their two surrogate units.
        units[2 * i] = static_cast<char>(unit & 0xFF);
        units[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    encoded = QString::fromLatin1(deflateBytes(units).toBase64());
}

TResultCode DecompressFromBase64(const QString& encoded, QString& text, qsizetype maxTextLength) {
    text.clear();
    // Without the abort flag Qt would skip invalid characters and decode the rest; with it the
    // result tests as false.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encoded.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return ResultNotOK;
    // Two bytes per character, and one odd byte that is dropped.
    const qsizetype maxCharacters =
        std::min(nonNegative(maxTextLength), std::numeric_limits<qsizetype>::max() / 2 - 1);
    // The cap on maxCharacters keeps this product from overflowing. A limit of 10 characters
    // allows 21 bytes, which halve to 10 characters, while 22 bytes are refused.
    const std::optional<QByteArray> units = inflateBytes(*decoded, 2 * maxCharacters + 1);
    if (!units)
        return ResultNotOK;
    text.resize(units->size() / 2);
    // The casts to unsigned char matter where char is signed: a low byte of AC would otherwise
    // become negative and its sign bits would overwrite the high byte.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] =
            QChar(static_cast<char16_t>(static_cast<unsigned char>((*units)[2 * i]) |
                                        static_cast<unsigned char>((*units)[2 * i + 1]) << 8));
    return ResultOK;
}
