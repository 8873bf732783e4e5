/*
 * Changes one data file after another: each is read, its new history items are appended to the
 * shared BlockLineLists, its header is rebuilt from those lines and the typed items, and the
 * result is written. ExecuteModifyRun drives the loop and the log, while a TModifyRun object
 * carries the series clock and the data buffers from file to file. Because the header functions
 * work on the lines of the file read last, the steps for one file have to finish before the next
 * file is read. When overwriting, the new content first goes to a temporary file, and the source
 * is replaced only after that was written successfully.
 */
#include "accessories/ModifyRun.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <QFileInfo>
#include <cmath>
#include <span>
#include <tuple>

using namespace Qt::StringLiterals;

// AValue and AValueError are both input and output. Addition example: 10 with error 3 plus 5 with
// error 4 gives 15 with error 5, the root of 9 + 16. Subtracting the same operand gives 5, also
// with error 5.
void DoCalculation(double& AValue, double& AValueError, double AOperand, double AOperandError,
                   TCalculationsOperation AOperation) {
    // Copies of the old numbers let the cases below overwrite the references in either order
    // without one result feeding into the other.
    const long double value = AValue;
    const long double error = AValueError;
    const long double operand = AOperand;
    const long double operandError = AOperandError;
    switch (AOperation) {
    case CalculationsOperationAddition:
    case CalculationsOperationSubtraction:
        AValueError = static_cast<double>(std::sqrt(operandError * operandError + error * error));
        AValue = static_cast<double>(AOperation == CalculationsOperationAddition ? value + operand
                                                                                 : value - operand);
        break;
    case CalculationsOperationMultiplication: {
        // The products are absolute error parts, so no division by the value or the operand is
        // needed and zeros work: 0 with error 3 times 2 with error 0.5 gives 0 with error 6. For
        // 10 with error 3 the parts are 6 and 5, giving 20 with an error of about 7.81.
        const long double a = error * operand;
        const long double b = value * operandError;
        AValueError = static_cast<double>(std::sqrt(a * a + b * b));
        AValue = static_cast<double>(value * operand);
        break;
    }
    case CalculationsOperationDivision:
        // This test has to come before the quotients below, which divide by the operand and by its
        // square. For 10 with error 3 over 2 with error 0.5 the parts are 1.5 and 1.25, giving 5
        // with an error of about 1.95.
        if (operand == 0 || !std::isfinite(AOperand) || IsUndefinedFloat(AOperand)) {
            AValue = 0;
            AValueError = 0;
        } else {
            const long double a = error / operand;
            const long double b = value * operandError / (operand * operand);
            AValueError = static_cast<double>(std::sqrt(a * a + b * b));
            AValue = static_cast<double>(value / operand);
        }
        break;
    }
}

// The text ends in the colon without a blank, and calculate() appends the operand directly, as in
// "Addition:5".
QString OperationItemText(TCalculationsOperation operation) {
    switch (operation) {
    case CalculationsOperationAddition:
        return u"Addition:"_s;
    case CalculationsOperationSubtraction:
        return u"Subtraction:"_s;
    case CalculationsOperationMultiplication:
        return u"Multiplication:"_s;
    case CalculationsOperationDivision:
        return u"Division:"_s;
    }
    return {};
}

const TModifyRunTexts ModifyRunTexts = {
    .WrongNumberOfPoints =
        {u"\"%s\": Number of points in data file and operand file do not match."_s,
         u"\"%s\": Die Anzahl der Punkte in Datenfile und Operandenfile stimmt nicht überein."_s,
         u"~\"%s\": Number of points in data file and operand file do not match."_s},
};

QString WrongNumberOfPointsText(TLanguage language) {
    return LanguageTextOf(ModifyRunTexts.WrongNumberOfPoints, language);
}

namespace {

QString writtenItemsText(const QStringList& names) {
    return u"=> "_s + BlockTable[HistoryBlock].BlockName + u": "_s + names.join(u", "_s);
}

} // namespace

// The names come from the item table, in the order in which AppendTimeSeriesItems writes the
// items. A change to the items written there has to be repeated in this list.
QString TimeSeriesItemsText() {
    QStringList names;
    for (TItem item : {HistorySeriesStart, HistoryChannelNumber, HistoryChannelStart,
                       HistoryChannelWidth, HistoryChannelCenter})
        names << ItemTable[item].ItemName;
    return writtenItemsText(names);
}

QString CalculationsItemsText() {
    return writtenItemsText({ItemTable[HistoryTotalSum].ItemName,
                             ItemTable[HistoryOperation].ItemName,
                             BlockTable[CountsBlock].BlockName, BlockTable[ErrorsBlock].BlockName});
}

// The result also serves as the expected type when loaded data is checked, so raw and reduced
// files are not interchangeable in a calculation. ModifyAll leaves the switch and gets the general
// kind Data.
TFileType ModifySourceFileType(TModifySource source) {
    switch (source) {
    case ModifyRaw:
        return RawData;
    case ModifyAni:
        return AniData;
    case ModifyIso:
        return IsoData;
    case ModifyAll:
        break;
    }
    return Data;
}

// Running out of extensions concerns a whole run, so that message gets the run number, while the
// others get the full file name.
QString ModifyErrorText(TResultCode result, TModifySource source, const TDataFileName& fileName) {
    switch (result) {
    case ResultMismatch:
        return FormatText(WrongNumberOfPointsText(GlobalSettings.Language), {fileName.FullName});
    case ResultNoMore:
        return FormatText(CommonTexts().NoMoreExtensions, {QString::number(fileName.Run)});
    default:
        return DataFileLoadErrorText(result, ModifySourceFileType(source), fileName.FullName);
    }
}

// ---------------------------------------------------------------------------------------------
// Time series

namespace {

constexpr std::int64_t MillisecondsPerDay = 86400000;

} // namespace

void TSeriesTimes::BeginAtFirstFile(std::int64_t offsetMilliseconds) {
    HasReference = false;
    Previous = 0;
    Elapsed = 0;
    Offset = offsetMilliseconds;
}

// The reference is set here already, so even the first file is measured against this time of day.
// A first file that starts earlier in the day is therefore placed on the next day.
void TSeriesTimes::BeginAtTimeOfDay(std::int32_t timeOfDayMilliseconds) {
    HasReference = true;
    Previous = timeOfDayMilliseconds;
    Elapsed = 0;
    Offset = 0;
}

// Elapsed sums the steps from file to file, and Offset is added only to the returned time, so it
// never accumulates. A text that can't be read returns before any member changes, and the next
// file is then measured from the last one that could be read.
TResultCode TSeriesTimes::Step(const QString& fromTime, std::int64_t& milliseconds) {
    const std::optional<std::int32_t> time = TimeTextToMilliseconds(fromTime);
    if (!time)
        return ResultNoTimeInformation;
    if (!HasReference) {
        // The first file whose time reads starts the series, also when files before it failed.
        HasReference = true;
        Elapsed = 0;
    } else {
        // Only times of day are known, so each step comes out shorter than 24 hours and the files
        // have to be in chronological order. From 23:00 to 01:00 the difference is -79200000 ms;
        // adding a day makes it 7200000 ms, or two hours. Equal times give a step of 0.
        std::int64_t step = *time - Previous;
        if (step < 0)
            step += MillisecondsPerDay; // measured after midnight
        Elapsed += step;
    }
    Previous = *time;
    milliseconds = Elapsed + Offset;
    return ResultOK;
}

// Reads the counting time from the current header lines and appends to the same lines, so it has
// to run after the file was read and before RebuildHeader collects the items. A start of 60000 ms
// with a counting time of 30 gives start 60, width 30 and centre 75.
void AppendTimeSeriesItems(std::int32_t seriesStart, std::int32_t channelNumber,
                           std::int64_t startMilliseconds) {
    const double start = static_cast<double>(startMilliseconds) / 1000.0;
    const double width = ReadHeaderItemFloat(CounterBlock, CounterTime);
    std::ignore = AddItemToBlockLines(HistoryBlock, HistorySeriesStart,
                                      FormatItemValue(HistorySeriesStart, seriesStart));
    std::ignore = AddItemToBlockLines(HistoryBlock, HistoryChannelNumber,
                                      FormatItemValue(HistoryChannelNumber, channelNumber));
    std::ignore = AddItemToBlockLines(HistoryBlock, HistoryChannelStart,
                                      FormatItemValue(HistoryChannelStart, start));
    // Without a counting time neither width nor centre can be given, but the three items above are
    // already in place and stay.
    if (IsUndefinedFloat(width))
        return;
    std::ignore = AddItemToBlockLines(HistoryBlock, HistoryChannelWidth,
                                      FormatItemValue(HistoryChannelWidth, width));
    std::ignore = AddItemToBlockLines(HistoryBlock, HistoryChannelCenter,
                                      FormatItemValue(HistoryChannelCenter, start + width / 2));
}

// ---------------------------------------------------------------------------------------------
// Header and names

bool CommentValueAllowed(const QString& value) {
    // Trimming first keeps leading blanks from hiding one of the two marks. An empty text is
    // allowed.
    const QString text = value.trimmed();
    return !text.startsWith(u'%') && !text.startsWith(u'*');
}

// The old lines are only read here and the result goes into the separate header, so items appended
// to BlockLineLists after this call would not reach the written file.
void RebuildHeader(const std::vector<TModifyItem>& items, TBlockFileHeader& header) {
    ClearHeaderLines(header);
    for (int b = FileBlock; b <= CommentBlock; ++b) {
        const auto block = static_cast<TBlock>(b);
        const TBlockProperties& properties = BlockTable[block];
        if (!properties.BlockInDataFile)
            continue;
        // Comments are free lines without an item of their own to match, so typed ones are added
        // and do not replace existing ones.
        if (block == CommentBlock) {
            for (const QString& line : BlockLineLists[CommentBlock])
                std::ignore = AddHeaderItem(CommentBlock, CommentComment, line, header);
            for (const TModifyItem& item : items)
                if (item.Block == CommentBlock)
                    std::ignore = AddHeaderItem(CommentBlock, CommentComment, item.Value, header);
            continue;
        }
        for (int i = properties.BlockFirstItem; i <= properties.BlockLastItem; ++i) {
            const auto item = static_cast<TItem>(i);
            if (!ItemTable[item].ItemInDataFile)
                continue;
            QString value;
            bool typed = false;
            // The loop runs on after a match, which is what lets a later entry for the same item
            // override an earlier one.
            for (const TModifyItem& used : items)
                if (used.Block == block && used.Item == item) {
                    value = used.Value;
                    typed = true;
                }
            if (!typed)
                value = ReadHeaderItem(block, item);
            // The test covers typed and read values alike, so a typed ItemRemove drops the item
            // even though the file has a value for it.
            if (value == ItemNotFound || value == ItemRemove)
                continue;
            std::ignore = AddHeaderItem(block, item, value, header);
        }
    }
}

// The output is reset first, so no suffix or note of an earlier call remains. When overwriting,
// the minimum extension plays no part and the note stays empty.
TResultCode ModifyOutputName(const TDataFileName& source, bool overwrite, std::int32_t minExtension,
                             TModifyOutputName& output) {
    output = TModifyOutputName();
    if (overwrite) {
        output.Name = source;
        output.Suffix = u"_temp"_s;
        return ResultOK;
    }
    switch (FindFreeExtension(source.Run, minExtension, output.Name)) {
    case ResultConfirmed:
        output.ScreenNote = CommonTexts().SameExtension;
        return ResultOK;
    case ResultIncremented:
        output.ScreenNote = CommonTexts().NewExtension;
        return ResultOK;
    // Any other outcome of the search is reported as having no extension left.
    default:
        return ResultNoMore;
    }
}

TResultCode ReplaceSourceByTemporaryFile(const TDataFileName& source) {
    const QString path = WorkPath(source.FullName);
    // The suffix has to be the one that ModifyOutputName sets for overwriting, since the file was
    // written under that name.
    const QString temporary = path + u"_temp"_s;
    // Without a file of this name in the work directory there is no old version to back up, so the
    // temporary file simply takes the name.
    if (!QFileInfo::exists(path))
        return MoveFileChecked(temporary, path, CopyModeKeep);
    // The "_bak" file goes beside the source's name also where that name is a link into another
    // folder: the user looks for it there, under the name of the file chosen, and the next
    // overwrite of the same source replaces it; the folder and name of the link's target need be
    // neither the work directory nor a data file's.
    const TResultCode replaced = ReplaceFileWithBackup(path, temporary, path + u"_bak"_s);
    // A source the user may not write is refused as any write-protected file is: nothing of the
    // run is left beside it.
    if (replaced == ResultWriteProtected)
        std::ignore = DeleteFileChecked(temporary);
    return replaced;
}

// ---------------------------------------------------------------------------------------------
// The run

TResultCode LoadModifyOperand(const TDataFileName& fileName, TModifySource source,
                              TDetectorSize detector, TNormalizer normalizer,
                              TModifyOperand& operand) {
    // These two members are set before loading, so after a failure the operand already names the
    // file but its points are not usable. The operand's own header stays in a local variable and
    // is not passed on.
    operand.IsFile = true;
    operand.FileName = fileName;
    TBlockFileHeader header;
    if (source == ModifyIso)
        return LoadIsotropicDataFile(fileName, header, operand.IsoPoints);
    const TResultCode result =
        LoadDataFileContent(fileName, header, operand.AniPoints, normalizer, detector);
    if (result == ResultOK && operand.AniPoints.DataType != ModifySourceFileType(source))
        return ResultWrongFileType;
    return result;
}

// All size checks come before the first cell is changed, so a mismatch leaves the points as they
// were. The sum is set only on success and is taken from the new counts.
TResultCode CalculateAniPoints(TAniPoints& points, const TModifyOperand& operand,
                               TCalculationsOperation operation, double& sum) {
    const std::size_t rows = points.CellsCounts.size();
    const std::size_t columns = rows > 0 ? points.CellsCounts[0].size() : 0;
    // The first row of the counts sets the width, and each array needs at least that many rows and
    // columns. Further cells of a larger operand array are ignored. With no rows every array fits
    // and no cell is computed.
    const auto fits = [rows, columns](const TFloat2DArray& array) {
        if (array.size() < rows)
            return false;
        for (std::size_t y = 0; y < rows; ++y)
            if (array[y].size() < columns)
                return false;
        return true;
    };
    if (!fits(points.CellsCounts) || !fits(points.CellsErrors))
        return ResultMismatch;
    if (operand.IsFile &&
        (!fits(operand.AniPoints.CellsCounts) || !fits(operand.AniPoints.CellsErrors)))
        return ResultMismatch;
    // Every cell is computed whatever its flags; the file keeps its own invalid cells.
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < columns; ++x) {
            const double value =
                operand.IsFile ? operand.AniPoints.CellsCounts[y][x] : operand.Scalar;
            // A number counts as exact. Adding it leaves the size of the cell's error unchanged,
            // and multiplying scales the error by the number's magnitude: 10 with error 3 times -2
            // gives -20 with error 6.
            const double error = operand.IsFile ? operand.AniPoints.CellsErrors[y][x] : 0.0;
            DoCalculation(points.CellsCounts[y][x], points.CellsErrors[y][x], value, error,
                          operation);
        }
    sum = SumFloat2D(points.CellsCounts);
    return ResultOK;
}

// Points are paired by index. Unlike the cell arrays above, the operand curve must have exactly
// the same number of points, and x values are not compared.
TResultCode CalculateIsoPoints(TIsoPoints& points, const TModifyOperand& operand,
                               TCalculationsOperation operation, double& sum) {
    const std::size_t count = points.NumberOfPoints;
    if (points.PointsY.size() < count || points.PointsYE.size() < count)
        return ResultMismatch;
    if (operand.IsFile &&
        (operand.IsoPoints.NumberOfPoints != points.NumberOfPoints ||
         operand.IsoPoints.PointsY.size() < count || operand.IsoPoints.PointsYE.size() < count))
        return ResultMismatch;
    for (std::size_t k = 0; k < count; ++k) {
        const double value = operand.IsFile ? operand.IsoPoints.PointsY[k] : operand.Scalar;
        const double error = operand.IsFile ? operand.IsoPoints.PointsYE[k] : 0.0;
        DoCalculation(points.PointsY[k], points.PointsYE[k], value, error, operation);
    }
    sum = SumFloat1D(points.PointsY);
    return ResultOK;
}

namespace {

// One run's state from file to file.
class TModifyRun {
public:
    // The series clock is started once for the whole run. Sources and options are kept as
    // references, so both have to outlive this object.
    TModifyRun(const TDataFileNames& sources, const TModifyRunOptions& options)
        : Sources(sources), Options(options) {
        if (options.SeriesStart == TimeSeriesStartTime)
            Series.BeginAtTimeOfDay(options.SeriesTimeOfDayMilliseconds);
        else
            Series.BeginAtFirstFile(options.SeriesOffsetMilliseconds);
    }

    // The file's output name on success; read tells whether the file was read, so that a
    // failure after it is one of saving.
    TResultCode ModifyFile(std::size_t index, TModifyOutputName& output, bool& read);

private:
    TResultCode readFile(const TDataFileName& source);
    TResultCode calculate();
    TResultCode write(const TModifyOutputName& output);
    TResultCode writeHeaderOnly(const TModifyOutputName& output);

    const TDataFileNames& Sources;
    const TModifyRunOptions& Options;
    TSeriesTimes Series;
    TBlockFileHeader Header;
    TAniPoints AniPoints;
    TIsoPoints IsoPoints;
};

// What gets filled depends on the options: without calculations only the block lines are loaded
// and the point buffers are not touched, while with them the data is parsed into AniPoints or
// IsoPoints for calculate() and write().
TResultCode TModifyRun::readFile(const TDataFileName& source) {
    if (!Options.Calculations)
        // Every block is kept as read, so that the data lines can be copied unchanged.
        return LoadDataFileHeader(source.FullName, Data, ReadFull, Options.Detector);
    if (Options.Source == ModifyIso) {
        const TResultCode result = LoadIsotropicDataFile(source, Header, IsoPoints);
        // Comparing the counts here stops an unsuitable curve before an output name is sought, and
        // the failure counts as one of reading. CalculateIsoPoints checks again before it
        // computes.
        if (result == ResultOK && Options.Operand.IsFile &&
            IsoPoints.NumberOfPoints != Options.Operand.IsoPoints.NumberOfPoints)
            return ResultMismatch;
        return result;
    }
    const TResultCode result =
        LoadDataFileContent(source, Header, AniPoints, Options.Normalizer, Options.Detector);
    if (result == ResultOK && AniPoints.DataType != ModifySourceFileType(Options.Source))
        return ResultWrongFileType;
    return result;
}

// Besides changing the points, this records the step in the history lines, so it has to run before
// RebuildHeader. Nothing is recorded when the arithmetic fails.
TResultCode TModifyRun::calculate() {
    double sum = 0;
    const TResultCode result =
        Options.Source == ModifyIso
            ? CalculateIsoPoints(IsoPoints, Options.Operand, Options.Operation, sum)
            : CalculateAniPoints(AniPoints, Options.Operand, Options.Operation, sum);
    if (result != ResultOK)
        return result;
    // Raw files keep their counters; only reduced data and curves carry a total of their own.
    if (Options.Source != ModifyRaw)
        std::ignore = AddItemToBlockLines(HistoryBlock, HistoryTotalSum,
                                          FormatItemValue(HistoryTotalSum, sum));
    // A number is recorded as it was typed, not reformatted from the parsed value.
    const QString operand =
        Options.Operand.IsFile ? Options.Operand.FileName.FullName : Options.Operand.ScalarText;
    std::ignore = AddItemToBlockLines(HistoryBlock, HistoryOperation,
                                      OperationItemText(Options.Operation) + operand);
    return ResultOK;
}

// The data blocks are copied as text from BlockLineLists, so their numbers are not parsed and
// formatted again. Only the header blocks come from the rebuilt Header.
TResultCode TModifyRun::writeHeaderOnly(const TModifyOutputName& output) {
    TTextFile file;
    const TResultCode opened =
        OpenTextFileForWrite(file, WorkPath(output.Name.FullName + output.Suffix));
    if (opened != ResultOK)
        return opened;
    // The header is given the final name without the suffix, because a temporary file is renamed
    // later without its content being touched.
    TResultCode written = WriteHeaderBlocks(std::span<const QStringList, HeaderBlockCount>(Header),
                                            output.Name.FullName, file);
    for (int b = CountsBlock; b <= ExternalBlock && written == ResultOK; ++b) {
        const auto block = static_cast<TBlock>(b);
        if (BlockTable[block].BlockInDataFile && !BlockLineLists[block].isEmpty())
            written = WriteBlockLines(block, BlockLineLists[block], file);
    }
    // Closing takes the result so far, so the file is closed after a failed write too.
    return CloseWrittenFile(file, written);
}

TResultCode TModifyRun::write(const TModifyOutputName& output) {
    if (!Options.Calculations)
        return writeHeaderOnly(output);
    switch (Options.Source) {
    case ModifyRaw:
        return WriteRawDataFile(output.Name, output.Suffix, Header, AniPoints, Options.Detector);
    case ModifyAni:
        return WriteAnisotropicDataFileWithSuffix(output.Name, output.Suffix, Header, AniPoints,
                                                  Options.Detector);
    case ModifyIso:
        return WriteIsotropicDataFileWithSuffix(output.Name, output.Suffix, Header, IsoPoints, {},
                                                {});
    case ModifyAll:
        break;
    }
    // ModifyAll has no data writer of its own, so a calculation with it ends here at the latest.
    return ResultNotOK;
}

// The order matters: reading fills the block lines, the time series and the calculation append to
// them, RebuildHeader collects them, and only then is the file written. A failure at any step
// returns at once, and the source is not replaced.
TResultCode TModifyRun::ModifyFile(std::size_t index, TModifyOutputName& output, bool& read) {
    const TDataFileName& source = Sources[index];
    TResultCode result = readFile(source);
    read = result == ResultOK;
    if (!read)
        return result;
    result = ModifyOutputName(source, Options.Overwrite, Options.MinExtension, output);
    if (result != ResultOK)
        return result;
    if (Options.TimeSeries) {
        std::int64_t start = 0;
        // The clock moves on here even if a later step fails for this file. Later files keep their
        // right times, since their steps are then measured from this one.
        result = Series.Step(ReadHeaderItem(FileBlock, FileFromTime), start);
        if (result != ResultOK)
            return result;
        // The channel number is the position in the source list, counted from 0, so failed files
        // leave gaps: if the second of three files fails, the others get 0 and 2. The series is
        // named by the run of the first source, even if that file failed.
        AppendTimeSeriesItems(Sources.front().Run, static_cast<std::int32_t>(index), start);
    }
    if (Options.Calculations) {
        result = calculate();
        if (result != ResultOK)
            return result;
    }
    RebuildHeader(Options.Items, Header);
    result = write(output);
    if (result != ResultOK || !Options.Overwrite)
        return result;
    return ReplaceSourceByTemporaryFile(source);
}

} // namespace

// A failed file does not stop the run. Its message goes to the log at once and is also kept for
// the closing message box.
int ExecuteModifyRun(const TDataFileNames& sources, const TModifyRunOptions& options,
                     TExecutionLog& log) {
    // The limit is the largest 32-bit int, so the conversion can't overflow.
    const int count = static_cast<int>(std::min<std::size_t>(sources.size(), 2147483647));
    ShowProgress(0, count, 1, TitlePrefix);
    const TBusyScope busy;
    log.AddExecutionStartedText();
    QStringList errors;
    TFailedFiles failed;
    int written = 0;
    TModifyRun run(sources, options);
    for (int index = 0; index < count; ++index) {
        StepProgress();
        const TDataFileName& source = sources[static_cast<std::size_t>(index)];
        TModifyOutputName output;
        bool read = false;
        const TResultCode result = run.ModifyFile(static_cast<std::size_t>(index), output, read);
        if (result == ResultOK) {
            ++written;
            log.AddScreenLine(FormatText(CommonTexts().FileRead, {source.FullName}) +
                              FormatText(CommonTexts().FileWritten, {output.Name.FullName}) +
                              output.ScreenNote);
        } else {
            const QString message = ModifyErrorText(result, options.Source, source);
            errors << message;
            // The flag separates files that could not be read from those that failed later. A
            // missing start time or a cell array mismatch falls in the second group, since the
            // file itself had been read.
            failed.Add(read);
            log.AddScreenLine(message);
        }
        // An abort is looked at only after a file is finished and logged, so it does not leave a
        // file half processed.
        if (ProgressAborted())
            break;
    }
    // The total is the length of the list, so after an abort it also includes the files that were
    // not reached.
    log.AddExecutionFinishedTextNumberOfFiles(written, count);
    if (!errors.isEmpty())
        ShowMessageBoxWithDetails(failed.Heading(), errors, TitlePrefix, OK, Warning);
    CloseProgress();
    return written;
}
