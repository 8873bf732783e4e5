/*
 * Converts between ILL Z files of 64 x 64 cells and the header and block lines of data files. For
 * reading, LoadILLZFile collects the lines and ReadILLZLines cuts off seven header lines, proves
 * the counts and errors readable and takes the header items from fixed columns. For writing,
 * MakeILLZLines checks the blocks, formats the fields and joins them at the same columns, so
 * MakeImportHeader and MakeILLZLines must change together. Both directions clear their outputs
 * first and fill them only after the checks, so a failure leaves them empty.
 */
#include "formats/ILLZFiles.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Header text that does not depend on the source. Line0Text follows the run and extension on the
// first line. The reader takes values from headerLines 1 to 3 only, so none of these texts is
// checked on import.
const QString Line0Text = u"      1      20      40       0      64      64       1"_s;
const QString Line4 = u"       0   0.0000E+00       0   0.0000E+00       0   0.0000E+00"_s;
const QString Line5 = u"       0   0.0000E+00       0   0.0000E+00"_s;
const QString Line6 = u"       0       0       0       0       0       0       0       0       0"_s;
// Zee files without errors: every cell gets this small error.
const QString DefaultErrorLine = QString(u" 1.000E-06"_s).repeated(8);

constexpr qsizetype HeaderLineCount = 7;
// 512 lines of eight values are the 4096 cells of 64 x 64; a file with errors holds a second block
// of the same size.
constexpr qsizetype BlockLineCount = 512;
constexpr qsizetype ValuesPerLine = 8;
// The field width of anisotropic counts and errors.
constexpr qsizetype FixedFieldWidth = 10;
// The time field counts in units of 0.6 s.
constexpr double TimeUnit = 0.6;

// A Z file holds 64 x 64 cells whatever detector is chosen.
constexpr TDetectorSize ZDetectorSize{ILLZDetectorSize, ILLZDetectorSize};

// Empty lines and lines starting with "*" do not count; a line of blanks does.
bool IsCountedLine(const QString& line) {
    return !line.isEmpty() && !line.startsWith(u'*');
}

// Columns first .. last of a line, counted from 1; shorter or empty when the line ends before.
QString Columns(const QString& line, qsizetype first, qsizetype last) {
    // Columns 9 to 20 become mid(8, 12). QString::mid accepts a start behind the end of the text,
    // so short lines need no check by the callers.
    return line.mid(first - 1, last - first + 1);
}
QString ColumnsToEnd(const QString& line, qsizetype first) {
    return line.mid(first - 1);
}

// Adds a number item when the text is a number, the value scaled.
void AddFloatItem(TBlock block, TItem item, const QString& text, double factor,
                  TBlockFileHeader& header) {
    const double value = StrToFloatOrUndefined(text);
    // The test is made on the unscaled value: multiplied by the factor, the undefined marker would
    // pass for an ordinary number. Text that is no number leaves the item out of the header.
    if (!IsUndefinedFloat(value))
        std::ignore = AddHeaderItem(block, item, FormatItemValue(item, value * factor), header);
}

// Uses headerLines 1 (title), 2 (numbers) and 3 (names and dates) without checking the size;
// ReadILLZLines passes exactly seven lines.
void MakeImportHeader(const QStringList& headerLines, bool zee, TBlockFileHeader& header) {
    const QString& numbers = headerLines[2];
    const QString& names = headerLines[3];
    // AddHeaderItem cannot fail; its result carries nothing here.
    std::ignore =
        AddHeaderItem(FileBlock, FileType, FileTypeTable[zee ? AniData : RawData].Code, header);
    const QString size = QString::number(ILLZDetectorSize);
    std::ignore = AddHeaderItem(FileBlock, FileDataSizeX, size, header);
    std::ignore = AddHeaderItem(FileBlock, FileDataSizeY, size, header);
    std::ignore = AddHeaderItem(FileBlock, FileTitle, headerLines[1], header);
    if (zee) {
        // The Zee layout is a name of 8 columns and four fields of 12, as MakeILLZLines writes it.
        std::ignore = AddHeaderItem(SampleBlock, SampleName, Columns(names, 1, 8), header);
        std::ignore = AddHeaderItem(FileBlock, FileFromDate, Columns(names, 9, 20), header);
        std::ignore = AddHeaderItem(FileBlock, FileFromTime, Columns(names, 21, 32), header);
        std::ignore = AddHeaderItem(FileBlock, FileToDate, Columns(names, 33, 44), header);
        std::ignore = AddHeaderItem(FileBlock, FileToTime, Columns(names, 45, 56), header);
    } else {
        // In raw files columns 1 to 10 hold the file name, which is not imported. The date and
        // time fields of 10, 11, 13 and 11 columns end at 55; after four blanks the sample name
        // runs from column 60 to the end.
        std::ignore = AddHeaderItem(SampleBlock, SampleName, ColumnsToEnd(names, 60), header);
        std::ignore = AddHeaderItem(FileBlock, FileFromDate, Columns(names, 11, 20), header);
        std::ignore = AddHeaderItem(FileBlock, FileFromTime, Columns(names, 21, 31), header);
        std::ignore = AddHeaderItem(FileBlock, FileToDate, Columns(names, 32, 44), header);
        std::ignore = AddHeaderItem(FileBlock, FileToTime, Columns(names, 45, 55), header);
    }
    // Five fields of five columns come before the wavelength. The factor turns 4.75 in the file
    // into 4750 in the header; MakeILLZLines divides by 1000 again.
    AddFloatItem(SetupBlock, SetupLambdaC, Columns(numbers, 26, 30), 1000.0, header);
    const QString collimation = Columns(numbers, 31, 35);
    if (zee) {
        // A Zee file gives the collimation only when it is a whole number.
        const std::int32_t value = StrToIntOrUndefined(collimation);
        if (!IsUndefinedInteger(value))
            std::ignore = AddHeaderItem(SetupBlock, SetupCollimation,
                                        FormatItemValue(SetupCollimation, value), header);
        // Time, sum and count rate are taken from raw files only; MakeILLZLines writes zeros there
        // for a Zee file.
        return;
    }
    AddFloatItem(SetupBlock, SetupCollimation, collimation, 1.0, header);
    // A time field of 100 stands for 60 s; with a sum of 6000 the rate becomes 6000 / 100 / 0.6 =
    // 100 per second. Column 55 holds the point written behind the sum and is left out of the
    // integer.
    const double timeField = StrToFloatOrUndefined(Columns(numbers, 36, 45));
    const std::int32_t sum = StrToIntOrUndefined(Columns(numbers, 46, 54));
    if (!IsUndefinedFloat(timeField))
        std::ignore = AddHeaderItem(CounterBlock, CounterTime,
                                    FormatItemValue(CounterTime, timeField * TimeUnit), header);
    if (!IsUndefinedInteger(sum))
        std::ignore =
            AddHeaderItem(CounterBlock, CounterSum, FormatItemValue(CounterSum, sum), header);
    // A count rate needs a counting time: none for a time of 0.
    if (!IsUndefinedFloat(timeField) && timeField != 0 && !IsUndefinedInteger(sum))
        std::ignore = AddHeaderItem(
            CounterBlock, CounterSumTime,
            FormatItemValue(CounterSumTime, sum * 1.0 / timeField / TimeUnit), header);
}

// Whether the lines read as the counts (or errors) of a 64 x 64 data file of the kind.
bool CountsReadable(const QStringList& lines, bool zee, TBlock block) {
    // The parsed values are thrown away; only the parser's result matters. The block is passed on
    // for fixed fields alone.
    TFloat2DArray values;
    TFloat2DArray errors;
    TBoolean2DArray invalid;
    if (zee)
        return ParseCountsFixed(lines, values, invalid, block, ZDetectorSize) == ResultOK;
    return ParseCountsFree(lines, values, errors, invalid, ZDetectorSize) == ResultOK;
}

} // namespace

TResultCode ReadILLZLines(const QStringList& fileLines, TFileType kind, TBlockFileHeader& header,
                          QStringList& contentLines) {
    ClearHeaderLines(header);
    contentLines.clear();
    const bool zee = kind == AniILLZee;
    if (!zee && kind != RawILLZ01)
        return ResultFileErrorInContent;

    qsizetype first = 0;
    while (first < fileLines.size() && !IsCountedLine(fileLines[first]))
        ++first;
    if (fileLines.size() - first < HeaderLineCount)
        return ResultFileErrorInContent;
    // The header lines are taken as they stand, without IsCountedLine: an empty title still holds
    // its place, and skipping it would shift the lines behind it.
    const QStringList headerLines = fileLines.mid(first, HeaderLineCount);
    QStringList dataLines;
    for (qsizetype i = first + HeaderLineCount; i < fileLines.size(); ++i) {
        if (!IsCountedLine(fileLines[i]))
            continue;
        // The 1025th data line ends the work at once. A raw file with 513 to 1024 lines gets past
        // this and is refused by the exact check below.
        if (dataLines.size() == 2 * BlockLineCount)
            return ResultFileErrorInContent;
        dataLines.append(fileLines[i]);
    }
    if (dataLines.size() != BlockLineCount && !(zee && dataLines.size() == 2 * BlockLineCount))
        return ResultFileErrorInContent;

    QStringList counts = dataLines.mid(0, BlockLineCount);
    // Raw counts carry a point behind each integer: "12.,13." becomes "12,13". MakeILLZLines puts
    // the points back.
    if (!zee)
        for (QString& line : counts)
            line.remove(u'.');
    // What is written here must load later: a file whose counts cannot be read is refused now.
    if (!CountsReadable(counts, zee, CountsBlock))
        return ResultFileErrorInContent;
    QStringList errors;
    if (zee) {
        errors = dataLines.mid(BlockLineCount);
        // With 512 data lines the second half is empty and the default errors stand in; errors
        // from the file must parse like the counts.
        if (errors.isEmpty())
            errors = QStringList(BlockLineCount, DefaultErrorLine);
        else if (!CountsReadable(errors, zee, ErrorsBlock))
            return ResultFileErrorInContent;
    }

    MakeImportHeader(headerLines, zee, header);
    contentLines.reserve(2 * BlockLineCount + 2);
    contentLines.append(BlockTable[CountsBlock].BlockName);
    contentLines += counts;
    if (zee) {
        contentLines.append(BlockTable[ErrorsBlock].BlockName);
        contentLines += errors;
    }
    return ResultOK;
}

TResultCode LoadILLZFile(const QString& fileName, TFileType kind, TBlockFileHeader& header,
                         QStringList& contentLines) {
    ClearHeaderLines(header);
    contentLines.clear();
    QStringList lines;
    // The reader stops early by returning ResultOK. The line that exceeds the limit of 7 + 1024 is
    // already stored by then, so ReadILLZLines sees one too many and refuses the file instead of
    // accepting a cut one. The end of the file is the normal way out of the loop; other results
    // are passed on as errors.
    const TResultCode read =
        ReadTextFileByLocation(fileName, FileLocationWorkRead, [&lines](TTextFile& file) {
            qsizetype counted = 0;
            QString line;
            TResultCode result;
            while ((result = file.ReadLine(line)) == ResultOK) {
                lines.append(line);
                // More counted lines than any Z file holds: the rest need not be kept.
                if (IsCountedLine(line) && ++counted > HeaderLineCount + 2 * BlockLineCount)
                    return ResultOK;
            }
            return result == ResultEndOfFileFound ? ResultOK : result;
        });
    if (read != ResultOK)
        return read;
    return ReadILLZLines(lines, kind, header, contentLines);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// A number in "%<width>.<decimals>f", with fewer decimals when it is too wide for the field;
// no value when it does not fit even without decimals.
std::optional<QString> NumberField(double value, int width, int decimals) {
    if (!std::isfinite(value))
        return std::nullopt;
    // The width pads but does not cut, so the length tells whether the number fits: 123.456 in
    // "%5.2f" gives the six characters 123.46, and one decimal less gives 123.5, which fits.
    for (int d = decimals; d >= 0; --d) {
        const std::string format = '%' + std::to_string(width) + '.' + std::to_string(d) + 'f';
        QString text = FormatFloat(format, value);
        if (text.size() <= width)
            return text;
    }
    return std::nullopt;
}

// Fields stand side by side without separators, so a number that is too long would shift the
// columns behind it; it gives no value instead, such as 1234567 in 6 columns.
std::optional<QString> IntegerField(std::int64_t value, int width) {
    QString text = FormatInteger(value, width);
    if (text.size() > width)
        return std::nullopt;
    return text;
}

// A text right-aligned in a field of the width ("%<width>s"), cut to the field when longer.
QString TextField(const QString& text, int width) {
    // Cutting keeps the start of the text.
    return text.left(width).rightJustified(width, u' ');
}

// The item's number; 0 when it is missing or no number.
double NumberOrZero(const TBlockFileHeader& header, TBlock block, TItem item) {
    const double value = GetHeaderItemFloat(header, block, item);
    return IsUndefinedFloat(value) ? 0.0 : value;
}

// One sign may lead, and at least one digit must follow: "-" and "1.5" fail. Comparing with 0 to 9
// also rejects the digits of other scripts, which QChar::isDigit would accept.
bool IsIntegerText(QStringView text) {
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// 512 lines of eight values: integers separated by commas and blanks (raw counts), or
// 10-character fields (anisotropic counts and errors).
bool IsZBlock(const QStringList& lines, bool fixedFields) {
    if (lines.size() != BlockLineCount)
        return false;
    TSplitString split;
    for (const QString& line : lines) {
        if (fixedFields) {
            // Only the length is tested, by integer division: lines of 80 to 89 characters pass,
            // and the fields are not parsed.
            if (line.size() / FixedFieldWidth != ValuesPerLine)
                return false;
            continue;
        }
        split.Split(line);
        if (split.NumberOfSubStrings != ValuesPerLine)
            return false;
        for (const QString& field : split.SubStrings)
            if (!IsIntegerText(field))
                return false;
    }
    return true;
}

} // namespace

// The blocks are checked before the header fields are made, and all fields before the first line
// is joined. The lines grow in a local list that is moved out at the end.
TResultCode MakeILLZLines(TFileType kind, const QString& outName, std::int32_t outRun,
                          std::int32_t outExtension, const TBlockFileHeader& header,
                          const QStringList& countsLines, const QStringList& errorsLines,
                          std::int32_t detectorSizeX, std::int32_t detectorSizeY,
                          QStringList& lines) {
    lines.clear();
    const bool zee = kind == AniILLZee;
    if (!zee && kind != RawILLZ01)
        return ResultErrorInBlock;
    if (detectorSizeX != ILLZDetectorSize || detectorSizeY != ILLZDetectorSize)
        return ResultWrongFileSize;
    if (!IsZBlock(countsLines, zee) || (zee && !IsZBlock(errorsLines, true)))
        return ResultErrorInBlock;

    const std::optional<QString> run = IntegerField(outRun, 6);
    const std::optional<QString> extension = IntegerField(outExtension, 3);
    // Seconds back to units of 0.6 s: 60 s is written as 100.
    const double time = zee ? 0.0 : NumberOrZero(header, CounterBlock, CounterTime) / TimeUnit;
    std::int32_t sum = zee ? 0 : GetHeaderItemInteger(header, CounterBlock, CounterSum);
    if (IsUndefinedInteger(sum))
        sum = 0;
    // A header value of 4750 is written as " 4.75", a missing one as " 0.00".
    const std::optional<QString> lambda =
        NumberField(NumberOrZero(header, SetupBlock, SetupLambdaC) * 1.0 / 1000, 5, 2);
    const std::optional<QString> collimation =
        NumberField(NumberOrZero(header, SetupBlock, SetupCollimation), 5, 2);
    // Long times lose decimals rather than columns: 12345.678 needs 11 characters with five
    // decimals and is written as 12345.6780.
    const std::optional<QString> timeText = NumberField(time, 10, 5);
    const std::optional<QString> sumText = IntegerField(sum, 9);
    if (!run || !extension || !lambda || !collimation || !timeText || !sumText)
        return ResultErrorInBlock;

    const auto item = [&header](TBlock block, TItem key) {
        return GetHeaderItemValue(header, block, key);
    };
    QStringList made;
    made.reserve(HeaderLineCount + 2 * BlockLineCount);
    made.append(*run + *extension + Line0Text);
    made.append(item(FileBlock, FileTitle));
    // The five constant fields fill columns 1 to 25, which puts the wavelength at 26, the
    // collimation at 31, the time at 36 and the sum at 46, where MakeImportHeader looks for them.
    made.append(u" 0.00 0.00 0.00 0.00 0.00"_s + *lambda + *collimation + *timeText + *sumText +
                u'.' + FormatInteger(0, 9) + u'.');
    // A Zee file cuts the sample name to 8 columns because fields follow it; in a raw file it
    // comes last and keeps its full length.
    if (zee)
        made.append(item(SampleBlock, SampleName).left(8).leftJustified(8, u' ') +
                    TextField(item(FileBlock, FileFromDate), 12) +
                    TextField(item(FileBlock, FileFromTime), 12) +
                    TextField(item(FileBlock, FileToDate), 12) +
                    TextField(item(FileBlock, FileToTime), 12));
    else
        made.append(TextField(outName, 10) + TextField(item(FileBlock, FileFromDate), 10) +
                    TextField(item(FileBlock, FileFromTime), 11) +
                    TextField(item(FileBlock, FileToDate), 13) +
                    TextField(item(FileBlock, FileToTime), 11) + u"    "_s +
                    item(SampleBlock, SampleName));
    made.append(Line4);
    made.append(Line5);
    made.append(Line6);

    if (!zee) {
        // The loop works on copies, so the caller's lines stay unchanged. "12,13" becomes "12.,13"
        // and, with the point at the end, "12.,13.".
        for (QString line : countsLines) {
            line.replace(u","_s, u".,"_s);
            made.append(line + u'.');
        }
    } else {
        made += countsLines;
        // "-1.000E-06" becomes " 1.000E-06": the exponent keeps its sign, and a blank in place of
        // the minus keeps the field at 10 characters.
        for (QString line : errorsLines) {
            // Errors are magnitudes: a minus sign other than an exponent's becomes a blank.
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] == u'-' && (i == 0 || (line[i - 1] != u'E' && line[i - 1] != u'e')))
                    line[i] = u' ';
            made.append(line);
        }
    }
    lines = std::move(made);
    return ResultOK;
}
