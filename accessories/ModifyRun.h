#pragma once

// What the modify window does to many data files, without the window: the arithmetic of one
// value with its error, the times of a time series, the rebuilt header, the name a modified file
// is written under and the replacing of a source file, and the whole run over the source list.
//
// A run reads each file, rebuilds its header from the header items of the program's item
// table (typed values replace the file's, "*Remove" deletes an item, lines that are no item of
// the table are dropped), optionally appends time-series items and does arithmetic on its data,
// and writes it under the next free extension or over the source, whose old version stays
// under the name with "_bak" appended.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class TExecutionLog;

// One value and its error combined with an operand and its error, the error computed first,
// from the old value, by Gaussian propagation: addition and subtraction add the squared errors,
// multiplication and division the squared relative ones. A division by 0 (or by an operand
// that is no number) gives 0 with the error 0.
void DoCalculation(double& AValue, double& AValueError, double AOperand, double AOperandError,
                   TCalculationsOperation AOperation);

// The operation as the "Operation" item names it, before the operand: "Addition:" and so on.
QString OperationItemText(TCalculationsOperation operation);

// ""%s": Number of points in data file and operand file do not match." in the language.
QString WrongNumberOfPointsText(TLanguage language);

// What the two options write: "=> %History: SeriesStart, ChannelNumber, ..." and
// "=> %History: TotalSum, Operation, %Counts, %Errors".
QString TimeSeriesItemsText();
QString CalculationsItemsText();

// The kind of data file that a source kind reads.
TFileType ModifySourceFileType(TModifySource source);

// The message of a file (source or operand) that failed with the result, in the user's
// language: the load texts of the kind, the point-count mismatch, the end of the extensions of
// its run, or the result's own message, each with the file's name.
QString ModifyErrorText(TResultCode result, TModifySource source, const TDataFileName& fileName);

// ---------------------------------------------------------------------------------------------
// Time series

// The start of the counting of each file on one time axis, in whole milliseconds, so that sums
// of many steps lose nothing to the rounding of day fractions. Each file starts after the one
// before; a start earlier in the day than its predecessor's lies on the next day.
class TSeriesTimes {
public:
    // Zero at the start of the first file whose time can be read, moved by the offset
    // (positive: zero lies before that start).
    void BeginAtFirstFile(std::int64_t offsetMilliseconds);
    // Zero at a time of day (milliseconds after midnight); every file counts from there.
    void BeginAtTimeOfDay(std::int32_t timeOfDayMilliseconds);

    // The next file's start as a time text: its time on the axis, or ResultNoTimeInformation
    // (nothing changed) for a text that is no time.
    TResultCode Step(const QString& fromTime, std::int64_t& milliseconds);

private:
    bool HasReference = false;
    std::int32_t Previous = 0;
    std::int64_t Elapsed = 0;
    std::int64_t Offset = 0;
};

// Appends the time-series items of the file read last to its "%History" lines: the run that
// starts the series, the file's position in the list, its start on the time axis and, when the
// file has a counting time, its width and centre.
void AppendTimeSeriesItems(std::int32_t seriesStart, std::int32_t channelNumber,
                           std::int64_t startMilliseconds);

// ---------------------------------------------------------------------------------------------
// Header and names

// A header item with its new value as typed.
struct TModifyItem {
    TBlock Block = NoBlock;
    TItem Item = NoItem;
    QString Value;
};

// A comment line must not read back as a block line ("%") or as a comment of the file format
// ("*"), which the reader skips.
bool CommentValueAllowed(const QString& value);

// The header of the file read last (BlockLineLists), rebuilt: for each header block of data
// files, its items of data files in item-table order with the typed value (the last typed for
// the item wins) or else the file's; "*Remove" and absent items give no line. The comment
// block keeps the file's lines and gets the typed comments after them.
void RebuildHeader(const std::vector<TModifyItem>& items, TBlockFileHeader& header);

// Where a modified file goes: over the source (the source's name, written first with "_temp"
// appended), or under the next free extension of the source's run from the minimum on, with
// the screen note " - new extension!" when a higher one was taken.
struct TModifyOutputName {
    TDataFileName Name;
    QString Suffix;
    QString ScreenNote;
};
// ResultNoMore when no extension is free up to 999.
TResultCode ModifyOutputName(const TDataFileName& source, bool overwrite, std::int32_t minExtension,
                             TModifyOutputName& output);

// After a "_temp" file was written in the work directory: the source there (a source of the
// read directory is left alone) becomes its "_bak" file, replacing an older one, and the
// "_temp" file takes the source's name with the source's mode and, where permitted, owner; a
// source that is a link stays that link, and the file it points at takes the new content. The
// source's name holds the old or the new file at every moment. The first failure; a source the
// user may not write is refused (ResultWriteProtected) and its "_temp" file removed.
TResultCode ReplaceSourceByTemporaryFile(const TDataFileName& source);

// ---------------------------------------------------------------------------------------------
// The run

// The second operand of the calculations: a data file's data (of the run's kind) or a number.
struct TModifyOperand {
    bool IsFile = true;
    TDataFileName FileName;
    TAniPoints AniPoints;
    TIsoPoints IsoPoints;
    double Scalar = 0;
    QString ScalarText; // as typed
};

// Reads the operand file with the run's kind, of the detector's size with the normalizer. The
// load's failure, ResultWrongFileType for a file of another kind.
TResultCode LoadModifyOperand(const TDataFileName& fileName, TModifySource source,
                              TDetectorSize detector, TNormalizer normalizer,
                              TModifyOperand& operand);

struct TModifyRunOptions {
    TModifySource Source = ModifyAll;
    // The detector and the normalizer of the settings, taken at Start.
    TDetectorSize Detector;
    TNormalizer Normalizer = NormalizerMoni2;
    std::vector<TModifyItem> Items;
    bool TimeSeries = false;
    TTimeSeriesStart SeriesStart = TimeSeriesStartFirstFile;
    std::int64_t SeriesOffsetMilliseconds = 0; // before (+) or after (-) the first file
    std::int32_t SeriesTimeOfDayMilliseconds = 0;
    bool Calculations = false;
    TCalculationsOperation Operation = CalculationsOperationAddition;
    TModifyOperand Operand;
    bool Overwrite = true;
    std::int32_t MinExtension = 1;
};

// The data of a raw or reduced file combined cell by cell with the operand; the sum of the new
// counts. The operand file must have the data's size (ResultMismatch).
TResultCode CalculateAniPoints(TAniPoints& points, const TModifyOperand& operand,
                               TCalculationsOperation operation, double& sum);
// The same point by point for a curve; x values stay.
TResultCode CalculateIsoPoints(TIsoPoints& points, const TModifyOperand& operand,
                               TCalculationsOperation operation, double& sum);

// Modifies each source in list order under the progress window (abort after any file): one
// screen line per file written, the message of each file that failed (also collected and shown
// together at the end). Returns the number of files written.
int ExecuteModifyRun(const TDataFileNames& sources, const TModifyRunOptions& options,
                     TExecutionLog& log);

// The messages of modify runs.
struct TModifyRunTexts {
    TLanguageText WrongNumberOfPoints;
};
extern const TModifyRunTexts ModifyRunTexts;
