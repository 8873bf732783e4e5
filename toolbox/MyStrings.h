#pragma once

// Text to numbers, key filters of numeric inputs, line splitting, aligned text tables, times
// of day read from header texts, and zlib-packed strings.
//
// "." is the only decimal separator: numbers are parsed by the program's own grammar plus
// std::from_chars, never by the user's locale.

#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QChar>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtCore/qnamespace.h>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Number parsing

// A float text: blanks, an optional sign, digits with an optional "." (at least one digit), an
// optional exponent ("E" or "e", optional sign, digits; a letter without digits means exponent
// 0), blanks. Anything else, and a value too large for a double, gives UndefinedFloat; a value
// too small for a double gives 0. The overloads on character ranges allocate nothing (the
// UTF-16 one only for texts longer than 64 characters) and serve the readers of data files.
double StrToFloatOrUndefined(const QString& text);
double StrToFloatOrUndefined(QStringView text);
double StrToFloatOrUndefined(std::string_view text);
inline double StrToFloatOrUndefined(const char* text) {
    return StrToFloatOrUndefined(std::string_view(text));
}

// An integer text: leading blanks, an optional sign, then decimal digits or a hexadecimal
// number introduced by "$", "x", "X", "0x" or "0X", then the end of the text. A decimal value
// outside the 32-bit range gives UndefinedInteger. A hexadecimal number is a 32-bit pattern
// ($FFFFFFFF is -1); one beyond 32 bits gives UndefinedInteger.
std::int32_t StrToIntOrUndefined(const QString& text);
std::int32_t StrToIntOrUndefined(QStringView text);
std::int32_t StrToIntOrUndefined(std::string_view text);
inline std::int32_t StrToIntOrUndefined(const char* text) {
    return StrToIntOrUndefined(std::string_view(text));
}

// What a typed input accepts: the characters its key filter lets through and the test when the
// user leaves it. The numbers are those the windows have always used; 6 and 10, and 7 and 9,
// behave alike, and every number above 11 is free text.
inline constexpr int InputKindNone = 0;               // nothing: the check always fails
inline constexpr int InputKindText = 1;               // any text, not filtered
inline constexpr int InputKindFloat = 2;              // a float
inline constexpr int InputKindFloatPositive = 3;      // a float > 0
inline constexpr int InputKindFloatNotNegative = 4;   // a float >= 0
inline constexpr int InputKindFloatNotZero = 5;       // a float <> 0
inline constexpr int InputKindIntegerPositive = 6;    // an integer >= 1
inline constexpr int InputKindIntegerNotNegative = 7; // an integer >= 0
inline constexpr int InputKindInteger = 8;            // an integer with or without sign
inline constexpr int InputKindUnsigned = 9;           // an integer >= 0: runs, times, limits
inline constexpr int InputKindCount = 10;             // an integer >= 1: sizes, numbers of things
inline constexpr int InputKindIdentifier = 11;        // any text, filtered to name characters

// The key unchanged when an input of this kind may contain it, else the null character, which
// drops the keystroke. The float kinds take float characters, the integer kinds without sign
// digits, InputKindInteger digits and a sign, InputKindIdentifier letters, digits, "_", "+" and
// "-"; InputKindNone, InputKindText and other values take nothing. The editing keys Ctrl+C,
// Backspace and Ctrl+V always pass, Ctrl+X except for InputKindInteger.
QChar FilterKeyByInputKind(QChar key, int inputKind);

// Reads fixed-width fields of the lines firstLine..lastLine (lastLine 2147483647: to the end
// of the list) into values, in order, until wantedCount values were read (2147483647: all).
// Each field that is blank or no number stores the undefined marker; the result is true when
// any such field was read. lineNumber receives the 1-based number of the line read last.
// Lines outside the list are not read; a field width below 1 or a wanted count below 1 reads
// nothing.
bool ReadFloatsFromLines(const QStringList& lines, int firstLine, int lastLine, int wantedCount,
                         int fieldWidth, TFloat1DArray& values, int& lineNumber);
bool ReadIntegersFromLines(const QStringList& lines, int firstLine, int lastLine, int wantedCount,
                           int fieldWidth, TInteger1DArray& values, int& lineNumber);

// Trims every character of code 32 or lower at both ends; unless keepInnerBlanks, each run of
// blanks inside becomes one blank (tabs inside are kept).
QString CompressSpaces(const QString& text, bool keepInnerBlanks);

// The file name without folder and extension: "C:\data\D0012345.001" and
// "/data/D0012345.001" give "D0012345". Both "/" and "\" separate folders, since command files
// written on Windows name files with backslashes.
QString FileNameWithoutExt(const QString& fileName);

// A name made only of identifier characters (the characters kind 11 lets through): letters A-Z
// and a-z, digits, "_", "+" and "-"; not empty. Such a name never names a folder, so joined to a
// directory it stays inside it.
bool IsIdentifierName(QStringView name);

// Regular expressions of the header search: upper and lower case distinct unless asked
// otherwise, "." matches line breaks as well.
QRegularExpression SearchExpression(const QString& expression,
                                    Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);
bool IsValidRegExpr(const QString& expression);
// True when the expression is valid and found anywhere in the text.
bool RegExprFound(const QString& expression, const QString& text,
                  Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);

// ---------------------------------------------------------------------------------------------
// Line splitting and text tables

class TSplitString {
public:
    // Words separated by blanks or commas. Inside the line only the blank separates, so a tab
    // belongs to its word. A line of only blanks and commas gives one empty word.
    void Split(const QString& text);
    // Fields of a fixed width from the left, the last one shorter when the line runs out; not
    // trimmed. A width below 1 gives no fields.
    void SplitFixed(const QString& text, int width);

    QStringList SubStrings;
    int NumberOfSubStrings = 0;
    int LastSubString = -1;

private:
    void countSubStrings();
};

enum TColWidthMode : std::uint8_t { ColWidthModeAutomatic, ColWidthModeFixed };

// Rows of text cells formatted into aligned lines of equal length.
class TTextTable {
public:
    void MinimizeTable() { Table.clear(); }
    void AddEmptyRow() { Table.emplace_back(); }
    void AddRow(std::initializer_list<QString> cells) { Table.emplace_back(cells); }
    void AddRow(const TString1DArray& cells) { Table.push_back(cells); }
    // Append cells to the last row. Without any row nothing is added and ResultOutOfRange is
    // returned.
    TResultCode AddColToLastRow(const QString& cell);
    TResultCode AddColsToLastRow(std::initializer_list<QString> cells);
    TResultCode AddColsToLastRow(const TString1DArray& cells);
    bool AnyRows() const { return !Table.empty(); }

    // One line per row; the columns padded to the longest cell (automatic) or to
    // fixedColWidth (fixed, longer cells cut), aligned left, right or centred (a horizontal
    // Qt::Alignment; any other adds no blanks), joined by the separator. Rows with fewer cells
    // are filled with blank cells. The list stays valid until the next call.
    const QStringList& GetFormattedLines(const QString& separator, Qt::Alignment alignment,
                                         TColWidthMode colWidthMode, int fixedColWidth);

private:
    TString2DArray Table;
    QStringList FormattedLines;
};

// ---------------------------------------------------------------------------------------------
// Times of day, as day fractions (0 <= t < 1)

// "hh:mm:ss" or "hh:mm:ss.mmm", parts separated by any mix of ":", ".", "," and blanks; the
// fourth part counts milliseconds as written. UndefinedFloat for anything else.
double TimeTextToTime(const QString& text);
// The same time in whole milliseconds since midnight (0 .. 86399999); no value for a text that
// is no time. Series of times are summed in these units, so no step loses a millisecond to the
// rounding of day fractions.
std::optional<std::int32_t> TimeTextToMilliseconds(const QString& text);
// The middle of the interval from first to second, the second taken on the next day when it
// lies before the first; can reach 1 or more.
double MeanTime(const QString& first, const QString& second);
// The time in days from the centre of interval 1 to the centre of interval 2, the second taken
// on the next day when it lies before the first.
double IntervalCentreDifference(const QString& start1, const QString& end1, const QString& start2,
                                const QString& end2);

// Elapsed-time sums over many files, wrapping past midnight. TryTimeText starts a sum;
// AddTimeStep adds the time from the previous time to the given one. A text that is no time,
// or a sum that was never started, gives ResultNoTimeInformation and changes nothing.
TResultCode TryTimeText(double& sum, double& previous, const QString& text);
TResultCode AddTimeStep(double& sum, double& previous, const QString& text);
// The same with the mean time of two texts in place of a single time.
TResultCode TryMeanTime(double& sum, double& previous, const QString& first, const QString& second);
TResultCode AddMeanTimeStep(double& sum, double& previous, const QString& first,
                            const QString& second);

// ---------------------------------------------------------------------------------------------
// Packed strings: zlib streams at level 9

// Plain variant: the text as Latin-1 bytes (other characters become "?"), compressed; the
// packed string holds one character per byte.
void CompressString(const QString& text, QString& packed);
// Its inverse: one character per inflated byte. A packed string that is no complete zlib
// stream, or that inflates to more than maxTextLength characters, gives ResultNotOK and an
// empty text.
TResultCode DecompressString(const QString& packed, QString& text, qsizetype maxTextLength);

// Base64 variant: the text as UTF-16 little-endian code units, compressed, encoded as one line
// of standard Base64.
void CompressToBase64(const QString& text, QString& encoded);
// Its inverse; an odd trailing byte is dropped. Bad Base64, no complete zlib stream or more
// than maxTextLength characters give ResultNotOK and an empty text.
TResultCode DecompressFromBase64(const QString& encoded, QString& text, qsizetype maxTextLength);
