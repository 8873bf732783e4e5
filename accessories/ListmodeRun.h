#pragma once

// The listmode import run: the check of the window's inputs, the trigger numbers of the first
// Mesydaq source, the output-run suggestions, the report lines of each imported file and the
// run itself, which imports every listed file, adds or keeps the files apart and writes one raw
// data file per time channel for each output. The decoding is done by the listmode importers
// of the data-file class, reached through TListmodeImporter so that the run can be driven
// without event files.

#include "accessories/ListmodeChannels.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"
#include "formats/ImportILLD11D22.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

class TExecutionLog;

// The texts of the listmode window that its run and trigger display use.
struct TListmodeRunTexts {
    TLanguageText OutputSuggestions;
    TLanguageText CalculatedTriggerNumbers;
    TLanguageText FileProcessed;
    TLanguageText SumProcessed;
    TLanguageText StaticIncluded;
    TLanguageText StaticNotFound;
    TLanguageText DataBlocksUsed;
    TLanguageText DataBlocksUsedLost;
    TLanguageText NegativeTimeSteps;
    TLanguageText Events;
    TLanguageText EventsNotUsedOutside;
    TLanguageText EventsNotUsedInside;
    TLanguageText Time;
    TLanguageText TimeNotUsed;
    TLanguageText DetectorStatistics;
    TLanguageText DetectorNoStatistics;
    TLanguageText CounterStatistics;
    TLanguageText CounterNoStatistics;
    TLanguageText WTLMesydaq1Events;
    TLanguageText WTLMesydaq1Triggers;
    TLanguageText WTLMesydaq1MoreEventsAvailable;
    TLanguageText WTLMesydaq1BrokenEnding;
    TLanguageText SummaryFileName;
    TLanguageText SummaryDetector;
    TLanguageText SummaryCounter;
    TLanguageText EndedEarly;           // a file whose events before its broken ending were kept
    TLanguageText StaticFileCollision;  // an output file that is the static file of an entry
    TLanguageText ReplaceExistingFiles; // the question before existing files are replaced
    TLanguageText ReplaceExistingFile;  // the same for one file
};
extern const TListmodeRunTexts ListmodeRunTexts;

// The controls whose label an input check marks.
enum TListmodeMark : std::uint8_t {
    ListmodeMarkTriggerValue, // "Value:"
    ListmodeMarkTimeMinH,
    ListmodeMarkTimeMinM,
    ListmodeMarkTimeMinS,
    ListmodeMarkTimeMaxH,
    ListmodeMarkTimeMaxM,
    ListmodeMarkTimeMaxS,
    ListmodeMarkRangeTriggers, // the "Triggers" radio button
    ListmodeMarkRangeTo,       // "to"
    ListmodeMarkTotalTriggers, // "Total triggers in file:"
    ListmodeMarkPreset,        // "Preset of file [s]:"
    ListmodeMarkClock,         // "Clock error correction:"
    ListmodeMarkMoni1,
    ListmodeMarkMoni2,
    ListmodeMarkOutputRuns, // "Output run numbers:"
    ListmodeMarkChannelsA,  // "A ="
    ListmodeMarkChannelsB,  // "B ="
    ListmodeMarkCount
};
using TListmodeMarks = std::bitset<ListmodeMarkCount>;

// What the window's edits hold, as typed.
struct TListmodeEditTexts {
    QString TriggerValue; // the frequency or the period as shown
    QString TimeMinH, TimeMinM, TimeMinS, TimeMaxH, TimeMaxM, TimeMaxS;
    QString TriggersMin, TriggersMax;
    QString Monitor1Value, Monitor2Value;
    QString TotalTriggers, Preset, Clock; // first Mesydaq source
    QString ChannelsA, ChannelsB;         // the parameters of the width law
};

// The trigger numbers of a time range of the first Mesydaq source: with T triggers in a file of
// P seconds and the clock correction C, the trigger at t seconds is Round(T * C / P * t), the
// first raised to 1. No value when an edit is wrong (its label marked), when the last lies
// before the first (the "to" label marked) or beyond 2147483647 (the "to" label marked); each
// wrong edit and the range count one error.
struct TTriggerNumbers {
    std::int64_t First = 0;
    std::int64_t Last = 0;
};
std::optional<TTriggerNumbers> CalculateTriggerNumbers(const TListmodeEditTexts& texts,
                                                       TListmodeMarks& marks, int& errors);
// The line of the calculated trigger numbers, empty when they cannot be calculated.
QString CalculatedTriggerNumbersLine(const TListmodeEditTexts& texts, TLanguage language);

// The suggested runs: the last three run digits of each file followed by "0000" (the first
// button) or the last four followed by "000" (the second). The runs of newly chosen files are
// ImportRunLines (ImportRun.h).
QStringList ListmodeRunSuggestions(const QStringList& fileNames, TFileType sourceType,
                                   bool lastFourDigits);
// The caption of the suggestions and its two buttons for a source.
struct TOutputSuggestionCaptions {
    QString Label;
    QString Button1;
    QString Button2;
};
TOutputSuggestionCaptions OutputSuggestionCaptions(TListmodeSource source, TLanguage language);

// Everything a run needs from the window besides the channel table.
struct TListmodeRunInput {
    TListmodeSource Source = ListmodeSourceWTLMesydaq2;
    TListmodeOptions Options; // trigger, range, monitors, statistics and source options
    TListmodeOutput Output = ListmodeOutputIndividual;
    TListmodeChannelsWidth ChannelsWidth = ListmodeChannelsWidthLinear;
    double TriggerPeriod = 0.0; // s; 0 until a value is entered
    TListmodeEditTexts Texts;
    QStringList FileNames;         // the listed files, without folder, in list order
    QStringList OutputRunLines;    // the memo's lines
    TReadMode ReadMode = ReadFast; // of the static data files
    TILLD11D22Options StaticNumor; // the IEEE items of ILL D22 static numors
};

// What the check found: the error count and the marked labels, and the values the run uses.
struct TListmodeInputCheck {
    int Errors = 0;
    TListmodeMarks Marks;
    std::int32_t TriggerMin = 0;
    std::int32_t TriggerMax = 0;
    std::int64_t TimeMin = 0;
    std::int64_t TimeMax = LargestInt64;
    std::int32_t Monitor1Value = UndefinedInteger; // a "This value" monitor's number
    std::int32_t Monitor2Value = UndefinedInteger;
    std::vector<std::int32_t> OutputRuns;
};

// The check of Start. The channel table's unreadable widths are marked (each an error); while no
// channel has a width, what is missing is the width law's A (and B for the exponential law):
// those edits are marked instead, one error each. The memo needs one line per file (one line for
// added output), each an integer whose block of runs run .. run + channels - 1 lies within
// 1 .. 9999999 and overlaps no other block.
TListmodeInputCheck CheckListmodeInput(const TListmodeRunInput& input,
                                       TListmodeChannelTable& channels);

// Whether an entry is an output point (every entry, or the last one for added output) and
// whether its static data file is needed (first Mesydaq source: at output points; the others
// also for a monitor from the static file).
bool IsOutputPoint(const TListmodeRunInput& input, int index);
bool StaticFileNeeded(const TListmodeRunInput& input, int index);

// The name of the static file of an entry: the data file of the run and extension of a Mesydaq
// name, the numor of the same name with ".gz" for ILL D22.
TResultCode StaticFileName(TListmodeSource source, const QString& entryName, QString& staticName);

// What the files a run writes (each output point's block of one data file per time channel, and
// the statistics report when histograms are asked for) would meet: the first of them that is the
// static data file of an entry of the run, which the run must not replace (a static file that
// exists, or one that the run writes before the entry reads it), and those that exist already in
// the work directory and would be replaced.
struct TListmodeOutputConflicts {
    QString StaticFile;
    QStringList Existing;
};
TListmodeOutputConflicts FindListmodeOutputConflicts(const TListmodeRunInput& input,
                                                     const TListmodeInputCheck& check,
                                                     std::int32_t channels);
// The message that refuses a run writing over a static file, and the question before existing
// files are replaced (their number and the first few names).
QString StaticFileCollisionMessage(const QString& fileName, TLanguage language);
QString ReplaceExistingFilesQuestion(const QStringList& fileNames, TLanguage language);

// The file report of an imported file (or the sum) under its title: the screen lines, and a row
// of the summary table (headed by the first report of a run: one "Detector" cell per module,
// one "Counter k" cell per counter).
QStringList ListmodeReportLines(const TDataFile& file, TListmodeSource source, TLanguage language);
void AddListmodeSummaryRow(const TDataFile& file, TListmodeSource source, TLanguage language,
                           TTextTable& summary);

// The arguments of one importer call.
struct TListmodeImportCall {
    TListmodeSource Source = ListmodeSourceWTLMesydaq2;
    TListmodeOptions Options; // those the run started with
    std::int32_t TriggerMin = 0;
    std::int32_t TriggerMax = 0;
    double TriggerPeriod = 0.0;
    std::int64_t TimeMin = 0;
    std::int64_t TimeMax = LargestInt64;
    std::int32_t Monitor1Static = 0;
    std::int32_t Monitor2Static = 0;
};

// The operations of the data-file class that a run drives.
class TListmodeImporter {
public:
    virtual ~TListmodeImporter() = default;
    // The static data file of a Mesydaq source, read as a data file in the run's read mode.
    virtual TResultCode LoadStaticFile(TDataFile& file, const QString& name,
                                       TReadMode readMode) = 0;
    // The static numor of ILL D22, its IEEE items taken from the parameters given.
    virtual TResultCode ImportStaticNumor(TDataFile& file, const QString& name,
                                          const TILLD11D22Options& options) = 0;
    virtual TResultCode ImportListmode(TDataFile& file, const QString& name,
                                       const TChannelDefs& channelDefs,
                                       const TListmodeImportCall& call) = 0;
};

// The listmode importers of the data-file class, on files of the work or read directory.
class TDataFileListmodeImporter final : public TListmodeImporter {
public:
    TResultCode LoadStaticFile(TDataFile& file, const QString& name, TReadMode readMode) override;
    TResultCode ImportStaticNumor(TDataFile& file, const QString& name,
                                  const TILLD11D22Options& options) override;
    TResultCode ImportListmode(TDataFile& file, const QString& name,
                               const TChannelDefs& channelDefs,
                               const TListmodeImportCall& call) override;
};

struct TListmodeRunResult {
    TDataFileNames Written; // every data file written
    int Outputs = 0;        // outputs written whole
    int Processed = 0;      // entries whose events are in an output written whole
};

// The run over the listed files with the values the check accepted and the options of the input
// as the run starts, which every import is given; the summary table is emptied first and holds
// the run's rows afterwards. Progress and abort go through the progress
// sink, the closing message of failed files through the message sink. A file that ends broken
// after events were read is added and written like any other, and a line says that it ended
// early; one that ends broken before any event is a failed entry.
TListmodeRunResult RunListmodeImport(const TListmodeRunInput& input,
                                     const TListmodeInputCheck& check,
                                     const TChannelDefs& channelDefs, TListmodeImporter& importer,
                                     TExecutionLog& log, TTextTable& summary);
