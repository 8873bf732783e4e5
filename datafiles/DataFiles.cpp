#include "datafiles/DataFiles.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString& MessageTitle = TitlePrefix;

// The field width of anisotropic counts and errors, " 0.000e+00".
constexpr std::size_t CountsFieldWidth = 10;
// Values per line of the counts blocks the program writes.
constexpr int CountsPerLine = 8;
// An anisotropic error above this marks an invalid cell; invalid cells are written with
// InvalidError.
constexpr double InvalidErrorLimit = 9.99e+99;
constexpr double InvalidError = 9.999e+99;
// NumberOfPoints of a curve is 16 bits wide.
constexpr qsizetype MaximumIsoPoints = 65535;

// ---------------------------------------------------------------------------------------------
// Reading counts

// Sizes a 2-D array to the detector, every cell zero, keeping the memory of its rows: the data
// sets of a list of files are loaded one after the other into the same arrays.
template <typename Array, typename Value>
void SizeToDetector(Array& array, Value zero, TDetectorSize size) {
    array.resize(Rows(size));
    for (auto& row : array)
        row.assign(Columns(size), zero);
}

// Fills a 2-D array of the detector's size in cell order: row y = 0 first, x fastest.
class TCellFiller {
public:
    TCellFiller(TFloat2DArray& cells, TDetectorSize size) : Cells(cells), SizeX(size.X) {
        SizeToDetector(Cells, 0.0, size);
        Total = Cells.empty() || Columns(size) == 0
                    ? 0
                    : static_cast<std::int64_t>(size.X) * static_cast<std::int64_t>(size.Y);
        Row = Cells.empty() ? nullptr : Cells.front().data();
    }

    // False when every cell has its value already.
    bool Put(double value) {
        if (Filled == Total)
            return false;
        Row[X] = value;
        ++Filled;
        if (++X == SizeX && Filled < Total) {
            X = 0;
            Row = Cells[static_cast<std::size_t>(++Y)].data();
        }
        return true;
    }
    bool Complete() const { return Filled == Total; }

private:
    TFloat2DArray& Cells;
    const std::int32_t SizeX;
    std::int64_t Total = 0;
    std::int64_t Filled = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    double* Row = nullptr;
};

// The number that begins at p in the plain form std::from_chars reads ([-]digits[.digits]
// [e[sign]digits]); the end of what was read, or null for any other text. Counts are written in
// this form, and for it StrToFloatOrUndefined gives the same value, since it hands the same
// characters to std::from_chars: reading it directly saves a pass over the text. Whatever is
// not read here ("+", an exponent letter without digits, a value beyond the range of a double,
// no number at all) goes to StrToFloatOrUndefined.
const char* ReadPlainNumber(const char* p, const char* end, double& value) {
    const char* first = p != end && *p == '-' ? p + 1 : p;
    if (first == end || !((*first >= '0' && *first <= '9') || *first == '.'))
        return nullptr;
    const std::from_chars_result read = std::from_chars(p, end, value);
    return read.ec == std::errc() ? read.ptr : nullptr;
}

// The number of a whole field; UndefinedFloat when it is no number. (A plain double, not an
// optional: the parsers handle hundreds of thousands of numbers per file.)
double FieldNumber(std::string_view field) {
    const char* begin = field.data();
    const char* end = begin + field.size();
    while (begin != end && *begin == ' ')
        ++begin;
    double value = 0.0;
    if (ReadPlainNumber(begin, end, value) != end)
        value = StrToFloatOrUndefined(field);
    return value;
}

// The Latin-1 bytes of a line in a buffer kept from line to line, so that the numbers of a
// block are parsed from bytes without a text object per line or per number. A character
// outside Latin-1 (possible only in lines that were not read from a file) becomes "?", which
// is part of no number.
class TLatin1Line {
public:
    std::string_view Of(QStringView line) {
        const auto length = static_cast<std::size_t>(line.size());
        if (Bytes.size() < length)
            Bytes.resize(length);
        const char16_t* source = line.utf16();
        char* target = Bytes.data();
        for (std::size_t i = 0; i < length; ++i)
            target[i] = source[i] > 0xFF ? '?' : static_cast<char>(source[i]);
        return std::string_view(target, length);
    }

private:
    std::string Bytes;
};

bool IsFieldSeparator(char c) {
    return c == ' ' || c == ',';
}

// A field of a raw or isotropic line. Its end is looked for only when needed, so that a number
// is read in the same pass that finds where it ends.
class TLineField {
public:
    TLineField(const char* begin, const char* lineEnd) : Begin(begin), LineEnd(lineEnd) {}

    std::string_view Text() {
        return std::string_view(Begin, static_cast<std::size_t>(End() - Begin));
    }
    // UndefinedFloat when the field is no number.
    double Number() {
        double value = 0.0;
        const char* read = ReadPlainNumber(Begin, LineEnd, value);
        if (read && (read == LineEnd || IsFieldSeparator(*read))) {
            FieldEnd = read;
            return value;
        }
        return FieldNumber(Text());
    }
    const char* End() {
        if (!FieldEnd) {
            FieldEnd = Begin;
            while (FieldEnd != LineEnd && !IsFieldSeparator(*FieldEnd))
                ++FieldEnd;
        }
        return FieldEnd;
    }

private:
    const char* Begin;
    const char* LineEnd;
    const char* FieldEnd = nullptr;
};

// Calls consume with each field (a TLineField&) of a raw or isotropic line until it returns
// false (then false). Fields are separated by blanks and commas; characters of code 32 or lower
// at either end of the line belong to no field. A line of nothing but separators holds one
// empty field, which is no number.
template <typename Consume>
bool ForEachField(std::string_view line, Consume&& consume) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const auto isEdge = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; };
    while (begin != end && isEdge(*begin))
        ++begin;
    while (end != begin && isEdge(end[-1]))
        --end;
    do {
        TLineField field(begin, end);
        if (!consume(field))
            return false;
        begin = field.End();
        while (begin != end && IsFieldSeparator(*begin))
            ++begin;
    } while (begin != end);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing counts
//
// The blocks of a data file are built as the bytes the file holds (Latin-1, CR LF) in one
// string each and handed to the file at once: lines built as strings, converted and written one
// by one, cost several times what formatting their numbers does.

const TFloatFormat& CountsFormat() {
    static const TFloatFormat format(QStringView(ItemTable[CountsFloat].ItemFormat));
    return format;
}

// Writes the 10-character field of a value into buffer (TFloatFormat::MaxTextLength) and
// returns its length: 0 when the field cannot hold the value (|v| >= 9.9995e+99, not finite,
// undefined). A value too small for a two-digit exponent is written as 0.
int WriteCountsField(double value, char* buffer) {
    if (IsUndefinedFloat(value) || !std::isfinite(value))
        return 0;
    const int length = CountsFormat().Write(value, buffer);
    if (static_cast<std::size_t>(length) == CountsFieldWidth)
        return length;
    if (std::fabs(value) < 1.0)
        return CountsFormat().Write(0.0, buffer);
    return 0;
}

// The longest integer text of a raw count, "-9223372036854775808".
constexpr std::size_t CountTextLength = 20;

// Writes a raw count as its integer text, rounded half to even, at out (CountTextLength
// characters) and returns its end. Counts are plain integers: the undefined marker of integer
// header items (2147483647) is a count like any other here. Nullptr for a value without
// integer text (undefined, not finite, beyond 64 bits).
char* WriteCount(double value, char* out) {
    // Counts are mostly whole numbers already, which need no rounding (NaN fails the range).
    constexpr double WholeLimit = 0x1p62;
    if (std::fabs(value) < WholeLimit) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value)
            return std::to_chars(out, out + CountTextLength, whole).ptr;
    }
    if (IsUndefinedFloat(value))
        return nullptr;
    const std::optional<std::int64_t> rounded = RoundToInt64(value);
    if (!rounded)
        return nullptr;
    return std::to_chars(out, out + CountTextLength, *rounded).ptr;
}

// The fields of an invalid cell.
std::string CountsFieldText(double value) {
    char buffer[TFloatFormat::MaxTextLength];
    return std::string(buffer, static_cast<std::size_t>(CountsFormat().Write(value, buffer)));
}
std::string_view InvalidCountField() {
    static const std::string field = CountsFieldText(0.0);
    return field;
}
std::string_view InvalidErrorField() {
    static const std::string field = CountsFieldText(InvalidError);
    return field;
}

// True when the rows of a 2-D array reach over the detector.
template <typename Array>
bool CoversDetector(const Array& array, TDetectorSize size) {
    if (array.size() < Rows(size))
        return false;
    for (std::size_t y = 0; y < Rows(size); ++y)
        if (array[y].size() < Columns(size))
            return false;
    return true;
}

// Writes fields in lines of a fixed number of fields at the end of a text: the separator
// between the fields of a line, CR LF after every line, the last one too. The room for the
// fields is made at the start, so that a field is written in place.
class TFieldText {
public:
    // Room for count fields of at most fieldLength characters.
    TFieldText(std::string& text, std::size_t count, std::size_t fieldLength, int perLine,
               std::string_view separator)
        : Text(text), FieldLength(fieldLength),
          PerLine(static_cast<std::size_t>(std::max(perLine, 1))), Separator(separator) {
        const std::size_t start = text.size();
        const std::size_t lines = (count + PerLine - 1) / PerLine;
        text.resize(start + count * (fieldLength + separator.size()) + 2 * lines);
        Out = text.data() + start;
    }
    TFieldText(const TFieldText&) = delete;
    TFieldText& operator=(const TFieldText&) = delete;

    // Where the next field goes, room for fieldLength characters; its end is handed to
    // EndField.
    char* Field() {
        if (Count == PerLine) {
            EndLine();
            Count = 0;
        } else if (Count > 0) {
            Out = std::copy(Separator.begin(), Separator.end(), Out);
        }
        ++Count;
        return Out;
    }
    void EndField(char* end) { Out = end; }
    void Append(std::string_view field) {
        field = field.substr(0, FieldLength);
        Out = std::copy(field.begin(), field.end(), Field());
    }
    // Ends the last line and cuts the text behind it.
    void Finish() {
        if (Count > 0)
            EndLine();
        Count = 0;
        Text.resize(static_cast<std::size_t>(Out - Text.data()));
    }

private:
    void EndLine() {
        *Out++ = '\r';
        *Out++ = '\n';
    }

    std::string& Text;
    std::size_t FieldLength;
    std::size_t PerLine;
    std::string_view Separator;
    char* Out = nullptr;
    std::size_t Count = 0;
};

// Appends the raw layout of the counts to text: perLine integers a line, joined by ",". False,
// with the text as it was, when the counts do not cover the detector or a count has no
// integer text, which would shift every later cell of the file.
bool AppendFreeBlock(std::string& text, const TFloat2DArray& counts, int perLine,
                     TDetectorSize size) {
    if (!CoversDetector(counts, size))
        return false;
    const std::size_t start = text.size();
    TFieldText fields(text, Rows(size) * Columns(size), CountTextLength, perLine, ",");
    for (std::size_t y = 0; y < Rows(size); ++y) {
        const double* row = counts[y].data();
        for (std::size_t x = 0; x < Columns(size); ++x) {
            char* const end = WriteCount(row[x], fields.Field());
            if (!end) {
                text.resize(start);
                return false;
            }
            fields.EndField(end);
        }
    }
    fields.Finish();
    return true;
}

// Appends the anisotropic layout of counts, errors or both to their texts, cell by cell in
// cell order. A cell is written invalid (count 0, error 9.999e+99) when the mask marks it or
// when one of the given values cannot be written, so that both blocks agree on it and every
// later field stays in its place. The arrays and the mask must cover the detector.
void AppendFixedBlocks(const TFloat2DArray* counts, const TFloat2DArray* errors,
                       const TBoolean2DArray& invalid, std::string* countText,
                       std::string* errorText, std::string_view separator, int perLine,
                       TDetectorSize size) {
    const std::size_t cells = Rows(size) * Columns(size);
    std::optional<TFieldText> countFields;
    std::optional<TFieldText> errorFields;
    if (countText)
        countFields.emplace(*countText, cells, CountsFieldWidth, perLine, separator);
    if (errorText)
        errorFields.emplace(*errorText, cells, CountsFieldWidth, perLine, separator);
    char countField[TFloatFormat::MaxTextLength];
    char errorField[TFloatFormat::MaxTextLength];
    for (std::size_t y = 0; y < Rows(size); ++y) {
        for (std::size_t x = 0; x < Columns(size); ++x) {
            bool cellInvalid = invalid[y][x];
            int countLength = 0;
            int errorLength = 0;
            if (!cellInvalid && counts) {
                countLength = WriteCountsField((*counts)[y][x], countField);
                cellInvalid = countLength == 0;
            }
            if (!cellInvalid && errors) {
                errorLength = WriteCountsField((*errors)[y][x], errorField);
                cellInvalid = errorLength == 0;
            }
            if (countFields)
                countFields->Append(cellInvalid ? InvalidCountField()
                                                : std::string_view(countField, countLength));
            if (errorFields)
                errorFields->Append(cellInvalid ? InvalidErrorField()
                                                : std::string_view(errorField, errorLength));
        }
    }
    if (countFields)
        countFields->Finish();
    if (errorFields)
        errorFields->Finish();
}

// Appends the lines of a text, each ended by CR LF, to a list.
void AppendTextLines(QStringList& lines, std::string_view text) {
    std::string_view line;
    while (TakeTextLine(text, line))
        lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

// Opens WorkPath(name), writes the header blocks and then the blocks that hold text, closes:
// the first failure, the close's included.
TResultCode WriteDataFile(const TDataFileName& fileName, const QString& suffix,
                          const TBlockFileHeader& header,
                          std::initializer_list<std::pair<TBlock, std::string_view>> blocks) {
    TTextFile file;
    const TResultCode opened = OpenTextFileForWrite(file, WorkPath(fileName.FullName + suffix));
    if (opened != ResultOK)
        return opened;
    TResultCode result = WriteHeaderBlocks(header, fileName.FullName, file);
    for (const auto& [block, text] : blocks)
        if (result == ResultOK)
            result = WriteBlockText(block, text, file);
    return CloseWrittenFile(file, result);
}

// ---------------------------------------------------------------------------------------------
// Loading

// The counts blocks of the file read last, kept from file to file: those of a large detector
// take megabytes.
TCountsBlockBytes& ScratchCountsBytes() {
    static TCountsBlockBytes bytes;
    return bytes;
}

// An integer counter of the header as a float; UndefinedFloat when absent.
double IntegerAsFloat(std::int32_t value) {
    return IsUndefinedInteger(value) ? UndefinedFloat : static_cast<double>(value);
}

// A sum of measured totals; undefined as soon as one of them is.
double AddDefined(double sum, double value) {
    return IsUndefinedFloat(sum) || IsUndefinedFloat(value) ? UndefinedFloat : sum + value;
}

// The empty sum of a data set: zeros of the detector size, no invalid cell.
void ClearSum(TAniPoints& sum, TDetectorSize size) {
    sum = TAniPoints{};
    SizeToDetector(sum.CellsCounts, 0.0, size);
    SizeToDetector(sum.CellsErrors, 0.0, size);
    ClearMask(sum.CellsInvalid, size);
}

// Raw counts add up cell by cell with the totals; an anisotropic file is already reduced and
// takes the sum's place.
void AddToSum(TAniPoints& sum, TAniPoints& points, std::int32_t totalSum) {
    if (points.DataType == RawData) {
        const std::size_t rows = std::min(sum.CellsCounts.size(), points.CellsCounts.size());
        for (std::size_t y = 0; y < rows; ++y) {
            TFloat1DArray& target = sum.CellsCounts[y];
            const TFloat1DArray& source = points.CellsCounts[y];
            const std::size_t columns = std::min(target.size(), source.size());
            for (std::size_t x = 0; x < columns; ++x)
                target[x] += source[x];
        }
        sum.TotalSum = totalSum;
        sum.TotalTime = AddDefined(sum.TotalTime, points.TotalTime);
        sum.TotalNormalizer = AddDefined(sum.TotalNormalizer, points.TotalNormalizer);
    } else {
        sum.CellsCounts = std::move(points.CellsCounts);
        sum.CellsErrors = std::move(points.CellsErrors);
        sum.CellsInvalid = std::move(points.CellsInvalid);
        sum.TotalSum = points.TotalSum;
        sum.TotalTime = points.TotalTime;
        sum.TotalNormalizer = points.TotalNormalizer;
    }
    sum.DataType = points.DataType;
}

// The TotalSum of a raw file added to the sum; no value when the 32-bit counter would
// overflow. A sum that is undefined (an anisotropic file came first) stays undefined.
std::optional<std::int32_t> SummedTotal(std::int32_t sum, const TAniPoints& points) {
    if (points.DataType != RawData)
        return points.TotalSum;
    if (IsUndefinedInteger(sum))
        return sum;
    const std::optional<std::int32_t> total = CheckedAdd(sum, points.TotalSum);
    if (!total || IsUndefinedInteger(*total))
        return std::nullopt;
    return total;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Counts and dead time

double DeadtimeFactor(std::int32_t ACounts, double ADeadtime, double ATime) {
    if (IsUndefinedInteger(ACounts) || IsUndefinedFloat(ADeadtime) || IsUndefinedFloat(ATime) ||
        !std::isfinite(ADeadtime) || !std::isfinite(ATime) || !(ATime > 0))
        return UndefinedFloat;
    // The fraction of the measuring time during which the detector was busy and missed counts.
    const double busy = static_cast<double>(ACounts) * ADeadtime / ATime;
    if (!(busy < 1))
        return UndefinedFloat;
    return 1.0 / (1.0 - busy);
}

void ClearMask(TBoolean2DArray& AMask, TDetectorSize ASize) {
    AMask.Assign(Columns(ASize), Rows(ASize), false);
}

void ClearMask(TBoolean2DArray& AMask) {
    ClearMask(AMask, CurrentDetectorSize());
}

namespace {

// A source of lines for the parsers: called with a function of a line (std::string_view), it
// hands it the lines in order until the function returns false, and then returns false.
// The lines of a list, as bytes:
auto LinesOf(const QStringList& lines) {
    return [&lines](auto&& use) {
        TLatin1Line bytes;
        for (const QString& line : lines)
            if (!use(bytes.Of(line)))
                return false;
        return true;
    };
}
// The lines of a block kept as bytes (TCountsBlockBytes): each line as the line reader gave it,
// followed by "\n". Only that "\n" ends a line here; a carriage return the reader left in the
// line stays in it, so these lines are exactly those a list of the block would hold.
auto LinesOf(std::string_view bytes) {
    return [bytes](auto&& use) {
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const std::size_t feed = rest.find('\n');
            const std::string_view line = rest.substr(0, feed);
            rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
            if (!use(line))
                return false;
        }
        return true;
    };
}

// The raw layout from a source of lines (LinesOf).
template <typename Lines>
TResultCode ParseFree(Lines&& lines, TFloat2DArray& ACounts, TFloat2DArray& AErrors,
                      TBoolean2DArray& AInvalid, TDetectorSize ASize) {
    TCellFiller cells(ACounts, ASize);
    const bool read = lines([&cells](std::string_view line) {
        return ForEachField(line, [&cells](TLineField& field) {
            const double value = field.Number();
            return !IsUndefinedFloat(value) && cells.Put(value);
        });
    });
    if (!read || !cells.Complete())
        return ResultErrorInBlock;
    AErrors.resize(ACounts.size());
    for (std::size_t y = 0; y < ACounts.size(); ++y) {
        const TFloat1DArray& counts = ACounts[y];
        TFloat1DArray& errors = AErrors[y];
        errors.resize(counts.size());
        for (std::size_t x = 0; x < counts.size(); ++x)
            errors[x] = CountError(counts[x]);
    }
    ClearMask(AInvalid, ASize);
    return ResultOK;
}

// The anisotropic layout from a source of lines (LinesOf).
template <typename Lines>
TResultCode ParseFixed(Lines&& lines, TFloat2DArray& AValues, TBoolean2DArray& AInvalid,
                       TBlock ABlock, TDetectorSize ASize) {
    TCellFiller cells(AValues, ASize);
    const bool read = lines([&cells](std::string_view line) {
        const std::size_t fields = line.size() / CountsFieldWidth;
        for (std::size_t field = 0; field < fields; ++field) {
            const double value =
                FieldNumber(line.substr(field * CountsFieldWidth, CountsFieldWidth));
            if (IsUndefinedFloat(value) || !cells.Put(value))
                return false;
        }
        return true;
    });
    if (!read || !cells.Complete())
        return ResultErrorInBlock;
    if (ABlock == ErrorsBlock) {
        ClearMask(AInvalid, ASize);
        for (std::size_t y = 0; y < AValues.size(); ++y) {
            TFloat1DArray& row = AValues[y];
            for (std::size_t x = 0; x < row.size(); ++x) {
                row[x] = std::fabs(row[x]);
                AInvalid[y][x] = row[x] > InvalidErrorLimit;
            }
        }
    }
    return ResultOK;
}

// The normalizer's counter of a header: the monitors are integers, the time a float.
// UndefinedFloat for NoNormalizer.
double NormalizerValue(const TBlockFileHeader& header, TNormalizer normalizer) {
    switch (normalizer) {
    case NormalizerMoni1:
    case NormalizerMoni2:
    case NormalizerMoni3:
        return IntegerAsFloat(
            GetHeaderItemInteger(header, CounterBlock, NormalizerItems[normalizer]));
    case NormalizerTime:
        return GetHeaderItemFloat(header, CounterBlock, CounterTime);
    default:
        return UndefinedFloat;
    }
}

TResultCode ParseContent(const TBlockFileHeader& AHeader, const TCountsBlockBytes& ACounts,
                         TNormalizer ANormalizer, TDetectorSize ASize, TAniPoints& APoints) {
    APoints.FileContent = ContentYUnknown;
    if (GetHeaderItemValue(AHeader, FileBlock, FileType) != FileTypeTable[RawData].Code) {
        // Reduced data: no counter of its own and no normalizer, the errors as stored.
        APoints.DataType = AniData;
        APoints.TotalSum = UndefinedInteger;
        APoints.TotalTime = GetHeaderItemFloat(AHeader, HistoryBlock, HistoryTotalTime);
        APoints.TotalNormalizer = UndefinedFloat;
        TResultCode result = ParseFixed(LinesOf(ACounts.Counts), APoints.CellsCounts,
                                        APoints.CellsInvalid, CountsBlock, ASize);
        if (result == ResultOK)
            result = ParseFixed(LinesOf(ACounts.Errors), APoints.CellsErrors, APoints.CellsInvalid,
                                ErrorsBlock, ASize);
        return result;
    }

    APoints.DataType = RawData;
    APoints.TotalSum = GetHeaderItemInteger(AHeader, CounterBlock, CounterSum);
    APoints.TotalTime = GetHeaderItemFloat(AHeader, CounterBlock, CounterTime);
    APoints.TotalNormalizer = NormalizerValue(AHeader, ANormalizer);
    // Without its counters a raw measurement can be neither corrected nor normalised.
    const bool normalizerMissing = static_cast<int>(ANormalizer) < static_cast<int>(NoNormalizer) &&
                                   IsUndefinedFloat(APoints.TotalNormalizer);
    if (IsUndefinedInteger(APoints.TotalSum) || IsUndefinedFloat(APoints.TotalTime) ||
        normalizerMissing)
        return ResultErrorInBlock;
    return ParseFree(LinesOf(ACounts.Counts), APoints.CellsCounts, APoints.CellsErrors,
                     APoints.CellsInvalid, ASize);
}

// Nothing of an earlier data set stays behind a failure.
void ForgetCells(TAniPoints& points) {
    points.CellsCounts.clear();
    points.CellsErrors.clear();
    points.CellsInvalid.clear();
}

} // namespace

TResultCode ParseCountsFree(const QStringList& ALines, TFloat2DArray& ACounts,
                            TFloat2DArray& AErrors, TBoolean2DArray& AInvalid,
                            TDetectorSize ASize) {
    return ParseFree(LinesOf(ALines), ACounts, AErrors, AInvalid, ASize);
}

TResultCode ParseCountsFree(const QStringList& ALines, TFloat2DArray& ACounts,
                            TFloat2DArray& AErrors, TBoolean2DArray& AInvalid) {
    return ParseCountsFree(ALines, ACounts, AErrors, AInvalid, CurrentDetectorSize());
}

TResultCode ParseCountsFixed(const QStringList& ALines, TFloat2DArray& AValues,
                             TBoolean2DArray& AInvalid, TBlock ABlock, TDetectorSize ASize) {
    return ParseFixed(LinesOf(ALines), AValues, AInvalid, ABlock, ASize);
}

TResultCode ParseCountsFixed(const QStringList& ALines, TFloat2DArray& AValues,
                             TBoolean2DArray& AInvalid, TBlock ABlock) {
    return ParseCountsFixed(ALines, AValues, AInvalid, ABlock, CurrentDetectorSize());
}

TResultCode ParseDataFileContent(const TBlockFileHeader& AHeader, const TCountsBlockBytes& ACounts,
                                 TNormalizer ANormalizer, TDetectorSize ASize,
                                 TAniPoints& APoints) {
    const TResultCode result = ParseContent(AHeader, ACounts, ANormalizer, ASize, APoints);
    if (result != ResultOK)
        ForgetCells(APoints);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

// The lines of a counts block kept as bytes, as the line reader gave them: each was stored
// followed by "\n", so splitting at "\n" alone (and at nothing else, not even a carriage
// return left in front of it) returns every line unchanged.
QStringList KeptLines(std::string_view bytes) {
    QStringList lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

} // namespace

TResultCode LoadDataFileContent(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                                TAniPoints& APoints, TNormalizer ANormalizer,
                                bool AKeepCountsLines) {
    return LoadDataFileContent(AFileName, AHeader, APoints, ANormalizer, CurrentDetectorSize(),
                               AKeepCountsLines);
}

TResultCode LoadDataFileContent(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                                TAniPoints& APoints, TNormalizer ANormalizer,
                                TDetectorSize ADetector, bool AKeepCountsLines) {
    APoints.TotalSum = 0;
    APoints.TotalTime = 0.0;
    APoints.TotalNormalizer = UndefinedFloat;
    APoints.DataType = UndefinedType;
    APoints.FileContent = ContentYUnknown;
    TCountsBlockBytes& countsBytes = ScratchCountsBytes();
    const TResultCode loaded =
        LoadDataFileHeader(AFileName.FullName, RawAniData, ReadFull, ADetector, &countsBytes);
    if (loaded != ResultOK) {
        ForgetCells(APoints);
        return loaded;
    }
    CopyBlockLinesToHeader(AHeader);
    const TResultCode result =
        ParseDataFileContent(AHeader, countsBytes, ANormalizer, ADetector, APoints);
    if (result == ResultOK && AKeepCountsLines) {
        BlockLineLists[CountsBlock] = KeptLines(countsBytes.Counts);
        BlockLineLists[ErrorsBlock] = KeptLines(countsBytes.Errors);
    }
    return result;
}

TResultCode LoadDataFile(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                         TAniPoints& APoints, bool AKeepCountsLines) {
    return LoadDataFileContent(AFileName, AHeader, APoints, GlobalSettings.Normalizer,
                               AKeepCountsLines);
}

TResultCode LoadAndAddDataFiles(int AKind, const TDataFileNames& AFileNames,
                                TDataFileNames& ALoaded, TBlockFileHeaders& AHeaders,
                                TAniIndividualValues& AAniValues,
                                TRadialIndividualValues& ARadialValues, TAniPoints& ASum,
                                TExecutionLog* AMemo, const QString& AScreenSuffix,
                                bool ANoProgressStep, bool AContent, TNormalizer ANormalizer) {
    return LoadAndAddDataFiles(AKind, AFileNames, ALoaded, AHeaders, AAniValues, ARadialValues,
                               ASum, AMemo, AScreenSuffix, ANoProgressStep, AContent, ANormalizer,
                               CurrentDetectorSize());
}

TResultCode LoadAndAddDataFiles(int AKind, const TDataFileNames& AFileNames,
                                TDataFileNames& ALoaded, TBlockFileHeaders& AHeaders,
                                TAniIndividualValues& AAniValues,
                                TRadialIndividualValues& ARadialValues, TAniPoints& ASum,
                                TExecutionLog* AMemo, const QString& AScreenSuffix,
                                bool ANoProgressStep, bool AContent, TNormalizer ANormalizer,
                                TDetectorSize ADetector) {
    ALoaded.clear();
    AHeaders.clear();
    AAniValues.clear();
    ARadialValues.clear();
    ClearSum(ASum, ADetector);
    const bool reductionKind = AKind == LoaderKindReduction || AKind == LoaderKindTransmission;
    QStringList errorLines;
    bool rawSeen = false;
    bool aniSeen = false;
    TBlockFileHeader header;
    // One temporary data set for all files, kept from call to call like the counts bytes: a
    // run loads list after list, and freeing and taking its rows anew each time left the heap
    // so broken up that writing the results afterwards took about half as long again.
    static TAniPoints points;

    for (const TDataFileName& name : AFileNames) {
        if (!ANoProgressStep)
            StepProgress();
        TResultCode result = ResultOK;
        if (AContent) {
            result = LoadDataFileContent(name, header, points, ANormalizer, ADetector);
        } else {
            // The whole file, as the counts may be followed by further header blocks; the
            // counts themselves are not wanted.
            result = LoadDataFileHeader(name.FullName, RawAniData, ReadFull, ADetector,
                                        &ScratchCountsBytes());
            if (result == ResultOK)
                CopyBlockLinesToHeader(header);
        }
        const bool raw =
            GetHeaderItemValue(header, FileBlock, FileType) == FileTypeTable[RawData].Code;
        std::optional<std::int32_t> totalSum = ASum.TotalSum;
        if (result == ResultOK && reductionKind && AContent) {
            totalSum = SummedTotal(ASum.TotalSum, points);
            if (!totalSum)
                result = ResultOutOfRange;
        }

        if (result != ResultOK) {
            const QString errorText = DataFileLoadErrorText(result, RawAniData, name.FullName);
            errorLines.append(errorText);
            // The log appended to a command file is the lasting record of the run: a file
            // left out must be named there too.
            if (AMemo) {
                AMemo->AddScreenLine(errorText);
                AMemo->AddLogLine(DataFileLoadLogText(result, RawAniData, name.FullName));
            }
        } else {
            ALoaded.push_back(name);
            (raw ? rawSeen : aniSeen) = true;
            if (AMemo)
                AMemo->AddScreenLine(
                    FormatText(
                        CommonTexts().Processing,
                        {name.FullName, GetHeaderItemValue(header, SampleBlock, SampleName)}) +
                    AScreenSuffix);
            TAniIndividualValue& aniValue = AAniValues.emplace_back();
            TRadialIndividualValue& radialValue = ARadialValues.emplace_back();
            if (reductionKind && AContent) {
                AddToSum(ASum, points, *totalSum);
            } else if (reductionKind) {
                aniValue.Transmission =
                    GetHeaderItemFloat(header, HistoryBlock, HistoryTransmission);
                aniValue.Scaling = GetHeaderItemFloat(header, HistoryBlock, HistoryScaling);
                aniValue.Attenuation = GetHeaderItemFloat(header, HistoryBlock, HistoryAttenuation);
                aniValue.Probability = GetHeaderItemFloat(header, HistoryBlock, HistoryProbability);
                aniValue.DataType = raw ? RawData : AniData;
            } else if (AKind == LoaderKindRadial) {
                radialValue.LambdaIn = GetHeaderItemFloat(header, SetupBlock, SetupLambda);
                radialValue.SDIn = GetHeaderItemFloat(header, SetupBlock, SetupSD);
                radialValue.BCXIn = GetHeaderItemFloat(header, HistoryBlock, HistoryBeamcenterX);
                radialValue.BCYIn = GetHeaderItemFloat(header, HistoryBlock, HistoryBeamcenterY);
            }
            AHeaders.push_back(header);
        }
        // Only a load that steps the progress window belongs to a run; an abort left over from
        // the last run must not cut short the loading of a window's table.
        if (!ANoProgressStep && ProgressAborted())
            break;
    }

    TResultCode result = ALoaded.empty() ? ResultNotOK : ResultOK;
    const QString* refusal = nullptr;
    if (reductionKind) {
        if (aniSeen && ALoaded.size() > 1)
            refusal = &CommonTexts().MultipleAniFiles;
        if (rawSeen && aniSeen)
            refusal = &CommonTexts().RawAndAniMixed;
    }
    if (refusal) {
        ALoaded.clear();
        AHeaders.clear();
        AAniValues.clear();
        ARadialValues.clear();
        ClearSum(ASum, ADetector);
        ShowMessageBox(*refusal, MessageTitle, OK, Error);
        return ResultNotOK;
    }
    if (!errorLines.isEmpty())
        ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, errorLines, MessageTitle, OK,
                                  Warning);
    return result;
}

TResultCode LoadDataFileSet(int AKind, const TDataFileNames& AFileNames, TDataFileNames& ALoaded,
                            TBlockFileHeaders& AHeaders, TAniIndividualValues& AAniValues,
                            TRadialIndividualValues& ARadialValues, TAniPoints& ASum,
                            TExecutionLog* AMemo, const QString& AScreenSuffix,
                            bool ANoProgressStep, bool AContent) {
    return LoadAndAddDataFiles(AKind, AFileNames, ALoaded, AHeaders, AAniValues, ARadialValues,
                               ASum, AMemo, AScreenSuffix, ANoProgressStep, AContent,
                               GlobalSettings.Normalizer);
}

TResultCode LoadIsotropicDataFile(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                                  TIsoPoints& APoints) {
    APoints = TIsoPoints{};
    const TResultCode loaded = LoadDataFileHeader(AFileName.FullName, IsoData, ReadFull);
    if (loaded != ResultOK)
        return loaded;
    CopyBlockLinesToHeader(AHeader);
    return ParseIsotropicPoints(BlockLineLists[CountsBlock], APoints);
}

TResultCode ParseIsotropicPoints(const QStringList& lines, TIsoPoints& APoints) {
    APoints = TIsoPoints{};
    if (lines.size() > MaximumIsoPoints)
        return ResultErrorInBlock;

    const auto count = static_cast<std::size_t>(lines.size());
    APoints.NumberOfPoints = static_cast<std::uint16_t>(count);
    APoints.PointsX.assign(count, 0.0);
    APoints.PointsY.assign(count, 0.0);
    APoints.PointsXE.assign(count, 0.0);
    APoints.PointsYE.assign(count, 0.0);
    APoints.PointsUnmasked.assign(count, false);
    APoints.PointsColumn.assign(count, 0);

    TResultCode result = ResultOK;
    double sumX = 0.0;
    TLatin1Line bytes;
    for (std::size_t i = 0; i < count; ++i) {
        // x, y, y error, then an x error and/or a column number; fields beyond five are ignored.
        std::array<std::string_view, 5> fields;
        std::size_t fieldCount = 0;
        ForEachField(bytes.Of(lines[static_cast<qsizetype>(i)]), [&](TLineField& field) {
            if (fieldCount < fields.size())
                fields[fieldCount] = field.Text();
            ++fieldCount;
            return true;
        });
        if (fieldCount < 3) {
            result = ResultErrorInBlock;
            continue;
        }
        const double x = StrToFloatOrUndefined(fields[0]);
        const double y = StrToFloatOrUndefined(fields[1]);
        const double error = StrToFloatOrUndefined(fields[2]);
        APoints.PointsX[i] = x;
        APoints.PointsY[i] = y;
        // The sign of the y error carries the mask: only a positive error is a point in use.
        APoints.PointsYE[i] = std::fabs(error);
        APoints.PointsUnmasked[i] = error > 0;
        APoints.PointsColumn[i] = UndefinedInteger;
        bool defined = !IsUndefinedFloat(x) && !IsUndefinedFloat(y) && !IsUndefinedFloat(error);
        if (defined)
            sumX += x;
        if (fieldCount == 4) {
            // Alone, an integer is a column number and any other number an x error.
            const std::int32_t column = StrToIntOrUndefined(fields[3]);
            if (!IsUndefinedInteger(column)) {
                APoints.PointsColumn[i] = column;
            } else {
                APoints.PointsXE[i] = StrToFloatOrUndefined(fields[3]);
                defined = defined && !IsUndefinedFloat(APoints.PointsXE[i]);
            }
        } else if (fieldCount >= 5) {
            APoints.PointsXE[i] = StrToFloatOrUndefined(fields[3]);
            APoints.PointsColumn[i] = StrToIntOrUndefined(fields[4]);
            defined = defined && !IsUndefinedFloat(APoints.PointsXE[i]) &&
                      !IsUndefinedInteger(APoints.PointsColumn[i]);
        }
        if (!defined)
            result = ResultErrorInBlock;
    }
    APoints.AverageX = count == 0 ? UndefinedFloat : sumX / static_cast<double>(count);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Writing

TResultCode WriteCountsFree(QStringList& ALines, const TFloat2DArray& ACounts, int APerLine,
                            TDetectorSize ASize) {
    std::string text;
    if (!AppendFreeBlock(text, ACounts, APerLine, ASize))
        return ResultOutOfRange;
    AppendTextLines(ALines, text);
    return ResultOK;
}

TResultCode WriteCountsFree(QStringList& ALines, const TFloat2DArray& ACounts, int APerLine) {
    return WriteCountsFree(ALines, ACounts, APerLine, CurrentDetectorSize());
}

TResultCode WriteCountsFixed(QStringList& ALines, const TFloat2DArray& AValues,
                             const TBoolean2DArray& AInvalid, TBlock ABlock,
                             const QString& ASeparator, int APerLine, TDetectorSize ASize) {
    if (!CoversDetector(AValues, ASize) || !CoversDetector(AInvalid, ASize))
        return ResultOutOfRange;
    const std::string separator = ASeparator.toLatin1().toStdString();
    std::string text;
    if (ABlock == CountsBlock)
        AppendFixedBlocks(&AValues, nullptr, AInvalid, &text, nullptr, separator, APerLine, ASize);
    else
        AppendFixedBlocks(nullptr, &AValues, AInvalid, nullptr, &text, separator, APerLine, ASize);
    AppendTextLines(ALines, text);
    return ResultOK;
}

TResultCode WriteCountsFixed(QStringList& ALines, const TFloat2DArray& AValues,
                             const TBoolean2DArray& AInvalid, TBlock ABlock,
                             const QString& ASeparator, int APerLine) {
    return WriteCountsFixed(ALines, AValues, AInvalid, ABlock, ASeparator, APerLine,
                            CurrentDetectorSize());
}

TResultCode WriteRawDataFile(const TDataFileName& AFileName, const QString& ASuffix,
                             const TBlockFileHeader& AHeader, const TAniPoints& APoints) {
    return WriteRawDataFile(AFileName, ASuffix, AHeader, APoints, CurrentDetectorSize());
}

TResultCode WriteRawDataFile(const TDataFileName& AFileName, const QString& ASuffix,
                             const TBlockFileHeader& AHeader, const TAniPoints& APoints,
                             TDetectorSize ADetector) {
    std::string counts;
    if (!AppendFreeBlock(counts, APoints.CellsCounts, CountsPerLine, ADetector))
        return ResultOutOfRange;
    return WriteDataFile(AFileName, ASuffix, AHeader, {{CountsBlock, counts}});
}

TResultCode WriteAnisotropicDataFileWithSuffix(const TDataFileName& AFileName,
                                               const QString& ASuffix,
                                               const TBlockFileHeader& AHeader,
                                               const TAniPoints& APoints) {
    return WriteAnisotropicDataFileWithSuffix(AFileName, ASuffix, AHeader, APoints,
                                              CurrentDetectorSize());
}

TResultCode WriteAnisotropicDataFileWithSuffix(const TDataFileName& AFileName,
                                               const QString& ASuffix,
                                               const TBlockFileHeader& AHeader,
                                               const TAniPoints& APoints, TDetectorSize size) {
    if (!CoversDetector(APoints.CellsCounts, size) || !CoversDetector(APoints.CellsErrors, size) ||
        !CoversDetector(APoints.CellsInvalid, size))
        return ResultOutOfRange;
    std::string counts;
    std::string errors;
    AppendFixedBlocks(&APoints.CellsCounts, &APoints.CellsErrors, APoints.CellsInvalid, &counts,
                      &errors, {}, CountsPerLine, size);
    return WriteDataFile(AFileName, ASuffix, AHeader,
                         {{CountsBlock, counts}, {ErrorsBlock, errors}});
}

TResultCode WriteAnisotropicDataFile(const TDataFileName& AFileName,
                                     const TBlockFileHeader& AHeader, const TAniPoints& APoints) {
    return WriteAnisotropicDataFileWithSuffix(AFileName, QString(), AHeader, APoints);
}

TResultCode WriteAnisotropicDataFile(const TDataFileName& AFileName,
                                     const TBlockFileHeader& AHeader, const TAniPoints& APoints,
                                     TDetectorSize ADetector) {
    return WriteAnisotropicDataFileWithSuffix(AFileName, QString(), AHeader, APoints, ADetector);
}

TResultCode WriteIsotropicDataFileWithSuffix(const TDataFileName& AFileName, const QString& ASuffix,
                                             const TBlockFileHeader& AHeader,
                                             const TIsoPoints& APoints,
                                             const TInteger1DArray& ACellsUsed,
                                             const TFloat1DArray& ACorrelation) {
    const std::size_t count = APoints.NumberOfPoints;
    if (APoints.PointsX.size() < count || APoints.PointsY.size() < count ||
        APoints.PointsXE.size() < count || APoints.PointsYE.size() < count ||
        APoints.PointsUnmasked.size() < count || APoints.PointsColumn.size() < count)
        return ResultOutOfRange;

    std::string counts;
    counts.reserve(count * (4 * CountsFieldWidth + 20));
    char texts[4][TFloatFormat::MaxTextLength];
    char number[TFloatFormat::MaxTextLength];
    const auto append = [](std::string& text, const char* field, int length) {
        text.append(field, static_cast<std::size_t>(length));
    };
    for (std::size_t i = 0; i < count; ++i) {
        bool unmasked = APoints.PointsUnmasked[i];
        const double error = APoints.PointsYE[i];
        std::array<double, 4> values = {APoints.PointsX[i], APoints.PointsY[i],
                                        unmasked ? error : -error, APoints.PointsXE[i]};
        std::array<int, 4> lengths{};
        for (std::size_t f = 0; f < values.size(); ++f)
            lengths[f] = WriteCountsField(values[f], texts[f]);
        if (std::find(lengths.begin(), lengths.end(), 0) != lengths.end()) {
            // A point with a value no field can hold is no point to use: written masked, that
            // value replaced as for an invalid cell (0, or 9.999e+99 for an error).
            unmasked = false;
            const std::array<double, 4> replacements = {0.0, 0.0, InvalidError, InvalidError};
            for (std::size_t f = 0; f < values.size(); ++f)
                if (lengths[f] == 0)
                    values[f] = replacements[f];
            values[2] = -std::fabs(values[2]);
            for (std::size_t f = 0; f < values.size(); ++f)
                lengths[f] = WriteCountsField(values[f], texts[f]);
        }
        append(counts, texts[0], lengths[0]);
        counts += ',';
        append(counts, texts[1], lengths[1]);
        counts += ',';
        append(counts, texts[2], lengths[2]);
        counts += ", ";
        append(counts, texts[3], lengths[3]);
        if (!IsUndefinedInteger(APoints.PointsColumn[i])) {
            counts += ", ";
            append(counts, number, WriteInteger(APoints.PointsColumn[i], 0, number));
        }
        counts += "\r\n";
    }

    std::string comments;
    if (!ACellsUsed.empty()) {
        comments = (u'*' + CommonLogTexts().CellsAndCorrelation).toLatin1().toStdString();
        comments += "\r\n";
        const std::size_t rows = std::min({count, ACellsUsed.size(), ACorrelation.size()});
        for (std::size_t i = 0; i < rows; ++i) {
            if (ACellsUsed[i] <= 0)
                continue;
            comments += '*';
            append(comments, number, WriteItemValue(CountsFloat, APoints.PointsX[i], number));
            comments += ',';
            append(comments, number, WriteNumber(ACellsUsed[i], NumberModeWidth4, number));
            comments += ',';
            append(comments, number,
                   WriteFloatByMode(FloatModeSignedFixed6, ACorrelation[i], number));
            comments += "\r\n";
        }
    }
    return WriteDataFile(AFileName, ASuffix, AHeader, {{CountsBlock, counts}, {NoBlock, comments}});
}

TResultCode WriteIsotropicDataFile(const TDataFileName& AFileName, const TBlockFileHeader& AHeader,
                                   const TIsoPoints& APoints, const TInteger1DArray& ACellsUsed,
                                   const TFloat1DArray& ACorrelation) {
    return WriteIsotropicDataFileWithSuffix(AFileName, QString(), AHeader, APoints, ACellsUsed,
                                            ACorrelation);
}

TResultCode WriteTextListFile(const QString& AFileName, const QStringList& ALines,
                              QString& AErrorText) {
    AErrorText.clear();
    TTextFile file;
    TResultCode result = OpenTextFileForAppend(file, WorkPath(AFileName));
    if (result == ResultOK) {
        TResultCode written = ResultOK;
        for (const QString& line : ALines)
            if (written == ResultOK)
                written = file.WriteLine(line);
        result = CloseWrittenFile(file, written);
    }
    if (result != ResultOK)
        AErrorText = ResultCodeMessage(result, GlobalSettings.Language, AFileName);
    return result;
}
