/*
 * Checks the typed settings of a listmode import, foresees which files it would overwrite, and
 * then runs it entry by entry. CheckListmodeInput turns the edit texts into numbers, marks and an
 * error count; FindListmodeOutputConflicts and RunListmodeImport both build on the output runs it
 * returns, so it has to come first and end without errors. The run imports each entry into one
 * data set and adds that to a second, which is saved per entry or once as a sum. IsOutputPoint and
 * StaticFileNeeded are shared by the forecast and the run, so both agree on when a file is written
 * or read.
 */
#include "accessories/ListmodeRun.h"

#include "accessories/ImportRun.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyMath.h"
#include "toolbox/Reporting.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

// Each text holds English, German and a third form, which mostly starts with "~". Arguments are
// passed by position and already as strings, even for %d, so the placeholders must keep the same
// order in each language. The leading spaces of StaticIncluded and StaticNotFound separate them
// from the file title they are appended to.
const TListmodeRunTexts ListmodeRunTexts = {
    .OutputSuggestions = {u"Suggestions for \"%s\":"_s, u"Vorschläge für \"%s\":"_s,
                          u"~Suggestions for \"%s\":"_s},
    .CalculatedTriggerNumbers = {u"=> Calculated trigger numbers: %d to %d"_s,
                                 u"=> Berechnete Triggernummern: %d bis %d"_s,
                                 u"~=> Calculated trigger numbers: %d to %d"_s},
    .FileProcessed = {u"\"%s\":"_s, u"\"%s\":"_s, u"\"%s\":"_s},
    .SumProcessed = {u"=> Sum:"_s, u"=> Summe:"_s, u"~=> Sum:"_s},
    .StaticIncluded = {u" Additional information included from static file \"%s\"."_s,
                       u" Zusätzliche Informationen aus statischem File \"%s\" übernommen."_s,
                       u"~ Additional information included from static file \"%s\"."_s},
    .StaticNotFound = {u" No matching static file found."_s,
                       u" Kein passendes statisches File gefunden."_s,
                       u"~ No matching static file found."_s},
    .DataBlocksUsed = {u"Data blocks: %d used."_s, u"Datenblöcke: %d benutzt."_s,
                       u"~Data blocks: %d used."_s},
    .DataBlocksUsedLost = {u"Data blocks: %d used, %d lost."_s,
                           u"Datenblöcke: %d benutzt, %d verloren."_s,
                           u"~Data blocks: %d used, %d lost."_s},
    .NegativeTimeSteps = {u"Negative time steps in range: %d."_s,
                          u"Negative Zeitschritte im Bereich: %d."_s,
                          u"~Negative time steps in range: %d."_s},
    .Events = {u"Events: %d total."_s, u"Ereignisse: %d gesamt."_s, u"~Events: %d total."_s},
    .EventsNotUsedOutside = {u"Events not used outside range: %d before range, %d after range, "
                             u"%d after last time channel."_s,
                             u"Nicht benutzte Ereignisse außerhalb des Bereichs: %d vor dem "
                             u"Bereich, %d nach dem Bereich, %d nach dem letzten Zeitkanal."_s,
                             u"~Events not used outside range: %d before range, %d after range, "
                             u"%d after last time channel."_s},
    .EventsNotUsedInside = {u"Events not used inside range: %d invalid time, %d invalid "
                            u"X/Y-address, %d invalid amplitude."_s,
                            u"Nicht benutzte Ereignisse innerhalb des Bereichs: %d ungültige "
                            u"Zeit, %d ungültige X/Y-Adresse, %d ungültige Amplitude."_s,
                            u"~Events not used inside range: %d invalid time, %d invalid "
                            u"X/Y-address, %d invalid amplitude."_s},
    .Time = {u"Time: %s s total."_s, u"Zeit: %s s gesamt."_s, u"~Time: %s s total."_s},
    .TimeNotUsed = {u"Time not used: %s s before range, %s s after range, %s s after last time "
                    u"channel."_s,
                    u"Nicht benutzte Zeit: %s s vor dem Bereich, %s s nach dem Bereich, %s s "
                    u"nach dem letzten Zeitkanal."_s,
                    u"~Time not used: %s s before range, %s s after range, %s s after last time "
                    u"channel."_s},
    .DetectorStatistics = {u"Detector_%d: %d used. Period: %s ± %s ms. Min = %s ms, Max = %s ms. "
                           u"Rate: %s Hz."_s,
                           u"Detektor_%d: %d benutzt. Periode: %s ± %s ms. Min = %s ms, "
                           u"Max = %s ms. Rate: %s Hz."_s,
                           u"~Detector_%d: %d used. Period: %s ± %s ms. Min = %s ms, Max = %s ms. "
                           u"Rate: %s Hz."_s},
    .DetectorNoStatistics = {u"Detector_%d: %d used."_s, u"Detektor_%d: %d benutzt."_s,
                             u"~Detector_%d: %d used."_s},
    .CounterStatistics = {u"Counter_%d: %d used. Period: %s ± %s ms. Min = %s ms, Max = %s ms. "
                          u"Rate: %s Hz."_s,
                          u"Zähler_%d: %d benutzt. Periode: %s ± %s ms. Min = %s ms, "
                          u"Max = %s ms. Rate: %s Hz."_s,
                          u"~Counter_%d: %d used. Period: %s ± %s ms. Min = %s ms, Max = %s ms. "
                          u"Rate: %s Hz."_s},
    .CounterNoStatistics = {u"Counter_%d: %d used."_s, u"Zähler_%d: %d benutzt."_s,
                            u"~Counter_%d: %d used."_s},
    .WTLMesydaq1Events = {u"Events: %d valid, %d invalid."_s,
                          u"Ereignisse: %d gültig, %d ungültig."_s,
                          u"~Events: %d valid, %d invalid."_s},
    .WTLMesydaq1Triggers = {u"Triggers: %d used."_s, u"Trigger: %d benutzt."_s,
                            u"~Triggers: %d used."_s},
    .WTLMesydaq1MoreEventsAvailable = {u"More available."_s, u"Weitere vorhanden."_s,
                                       u"~More available."_s},
    .WTLMesydaq1BrokenEnding = {u" *** Unexpected end of data file ***"_s,
                                u" *** Unerwartetes Ende des Datenfiles ***"_s,
                                u"~ *** Unexpected end of data file ***"_s},
    .SummaryFileName = {u"Data file"_s, u"Datenfile"_s, u"~Data file"_s},
    .SummaryDetector = {u"Detector"_s, u"Detektor"_s, u"~Detector"_s},
    .SummaryCounter = {u"Counter %d"_s, u"Zähler %d"_s, u"~Counter %d"_s},
    .EndedEarly = {u"\"%s\": The file ended early; the events before its end were kept."_s,
                   u"\"%s\": Das File endete vorzeitig; die Ereignisse vor seinem Ende wurden "
                   u"übernommen."_s,
                   u"~\"%s\": The file ended early; the events before its end were kept."_s},
    .StaticFileCollision =
        {u"\"%s\" is the static file of a listmode file of this run and would be replaced by an "
         u"output file. The suggestion buttons give output run numbers that do not collide."_s,
         u"\"%s\" ist das statische File eines Listmode-Files dieses Laufs und würde durch ein "
         u"Ausgabefile ersetzt. Die Vorschlagsknöpfe ergeben Ausgabe-Runnummern, die nicht "
         u"kollidieren."_s,
         u"~\"%s\" is the static file of a listmode file of this run and would be replaced by "
         u"an output file. The suggestion buttons give output run numbers that do not collide."_s},
    .ReplaceExistingFiles =
        {u"%d files that this run writes exist already:\r\n%s\r\nReplace them?"_s,
         u"%d Files, die dieser Lauf schreibt, sind schon vorhanden:\r\n%s\r\n"
         u"Sollen sie ersetzt werden?"_s,
         u"~%d files that this run writes exist already:\r\n%s\r\nReplace "
         u"them?"_s},
    .ReplaceExistingFile = {u"A file that this run writes exists already:\r\n%s\r\nReplace it?"_s,
                            u"Ein File, das dieser Lauf schreibt, ist schon vorhanden:\r\n%s\r\n"
                            u"Soll es ersetzt werden?"_s,
                            u"~A file that this run writes exists already:\r\n%s\r\nReplace it?"_s},
};

namespace {

// Upper bound for typed integers, and also the last trigger when a source without counters is read
// over its whole range.
constexpr std::int32_t LargestInt32 = std::numeric_limits<std::int32_t>::max();

QString Number(std::int64_t value) {
    return QString::number(value);
}

// An edit read as an integer within the bounds; no value (the label marked, one error) else.
std::optional<std::int32_t> ReadInteger(const QString& text, std::int64_t minimum,
                                        std::int64_t maximum, TListmodeMarks& marks,
                                        std::optional<TListmodeMark> mark, int& errors) {
    // The bounds are 64-bit and the value is 32-bit, so the comparison widens the value and never
    // cuts a bound.
    const std::int32_t value = StrToIntOrUndefined(text.trimmed());
    if (value == UndefinedInteger || value < minimum || value > maximum) {
        // The fixed monitor values are read without a mark; for them the error count alone tells
        // that the text was refused.
        if (mark)
            marks.set(*mark);
        ++errors;
        return std::nullopt;
    }
    return value;
}

// The six time edits as two second counts (hours, minutes, seconds each an integer >= 0).
std::optional<std::pair<std::int64_t, std::int64_t>>
ReadTimeRange(const TListmodeEditTexts& texts, TListmodeMarks& marks, int& errors) {
    // The order is hours, minutes, seconds of the start and then of the end; the sums at the end
    // of the function index the values by it.
    const std::array<std::pair<const QString*, TListmodeMark>, 6> edits = {{
        {&texts.TimeMinH, ListmodeMarkTimeMinH},
        {&texts.TimeMinM, ListmodeMarkTimeMinM},
        {&texts.TimeMinS, ListmodeMarkTimeMinS},
        {&texts.TimeMaxH, ListmodeMarkTimeMaxH},
        {&texts.TimeMaxM, ListmodeMarkTimeMaxM},
        {&texts.TimeMaxS, ListmodeMarkTimeMaxS},
    }};
    std::array<std::int64_t, 6> values{};
    bool valid = true;
    // The loop goes on after a bad edit, so one pass marks and counts each unreadable edit instead
    // of just the first.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // Minutes and seconds are not limited to 59: 0 h, 90 min, 0 s is accepted and gives 5400
        // s.
        const auto value =
            ReadInteger(*edits[i].first, 0, LargestInt32, marks, edits[i].second, errors);
        valid = valid && value.has_value();
        // The 0 only fills the slot of an unreadable edit; it never reaches a result because valid
        // is false by then.
        values[i] = value.value_or(0);
    }
    if (!valid)
        return std::nullopt;
    // At most about 7.7e12 s: no 64-bit overflow.
    return std::pair{values[0] * 3600 + values[1] * 60 + values[2],
                     values[3] * 3600 + values[4] * 60 + values[5]};
}

// The trigger edits of a range by triggers: the first from 1, the last from the first.
std::optional<std::pair<std::int32_t, std::int32_t>>
ReadTriggerRange(const TListmodeEditTexts& texts, TListmodeMarks& marks, int& errors) {
    // Neither edit hides the other's error: with an unreadable first number the last one is still
    // checked, then against 1. With 5 and 3 typed, 3 is below the first number, so only the "to"
    // label is marked and one error is counted.
    const auto first =
        ReadInteger(texts.TriggersMin, 1, LargestInt32, marks, ListmodeMarkRangeTriggers, errors);
    const auto last = ReadInteger(texts.TriggersMax, first.value_or(1), LargestInt32, marks,
                                  ListmodeMarkRangeTo, errors);
    if (!first || !last)
        return std::nullopt;
    return std::pair{*first, *last};
}

// Relies on the four counter triggers standing next to each other in the enumeration, in the order
// Ch1 to Ch4.
bool IsCounterTrigger(TListmodeTrigger trigger) {
    return trigger >= ListmodeTriggerCh1 && trigger <= ListmodeTriggerCh4;
}

// One counter input cannot be trigger and monitor at once. The two enumerations are compared by
// their distance from Ch1, so trigger Ch3 and monitor Ch3 both give 2 and match.
bool MonitorOnTriggerCounter(TListmodeTrigger trigger, TListmodeMonitor monitor) {
    return IsCounterTrigger(trigger) && monitor >= ListmodeMonitorCh1 &&
           monitor <= ListmodeMonitorCh4 &&
           monitor - ListmodeMonitorCh1 == trigger - ListmodeTriggerCh1;
}

// The output runs: one per file (one for added output), each block of runs in range and apart
// from the others.
std::optional<std::vector<std::int32_t>> ReadOutputRuns(const TListmodeRunInput& input,
                                                        std::int32_t channels) {
    // The number of lines must fit exactly, since the run later picks the output run of an entry
    // by its index. An empty file list is refused as well.
    const qsizetype expected = input.Output == ListmodeOutputAdd ? 1 : input.FileNames.size();
    if (input.OutputRunLines.size() != expected || expected == 0)
        return std::nullopt;
    std::vector<std::int32_t> runs;
    for (const QString& line : input.OutputRunLines) {
        const std::int32_t run = StrToIntOrUndefined(line.trimmed());
        // Each channel is written under its own run number, so a block of 20 channels from run 100
        // takes 100 to 119, and the last of these must not pass MaximumRun. The sum is made in 64
        // bits because a typed run near the 32-bit limit would overflow.
        if (run == UndefinedInteger || run < 1 ||
            static_cast<std::int64_t>(run) + channels - 1 > MaximumRun)
            return std::nullopt;
        runs.push_back(run);
    }
    // Only the copy is sorted. The returned runs keep the order of the lines, which is the order
    // of the entries.
    std::vector<std::int32_t> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, comparing neighbours is enough to find an overlap. With 20 channels, runs 100
    // and 119 are refused (120 > 119), while 100 and 120 just touch and pass.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (static_cast<std::int64_t>(sorted[i - 1]) + channels > sorted[i])
            return std::nullopt;
    return runs;
}

// A width law's parameter as typed: a positive finite number.
bool PositiveNumber(const QString& text) {
    return IsPositiveNumber(StrToFloatOrUndefined(text.trimmed()));
}

// One typed width is enough; CheckListmodeInput then looks at the single cells instead of the
// parameters of the width law.
bool AnyWidth(const TListmodeChannelTable& channels) {
    for (std::int32_t c = 0; c < channels.NumberOfChannels(); ++c)
        if (channels.Width(c) != UndefinedFloat)
            return true;
    return false;
}

// The events the reader of a file counted, wherever they landed; the first Mesydaq source
// counts valid and invalid ones only.
std::int64_t EventsRead(const TDataFile& file, TListmodeSource source) {
    if (source == ListmodeSourceWTLMesydaq1)
        return static_cast<std::int64_t>(file.EventsValid) + file.EventsInvalidAddress;
    return file.EventsTotal;
}

QString Milliseconds(int mode, double seconds) {
    return FormatFloatByMode(mode, seconds * 1000.0);
}

QString StatisticsLine(const QString& pattern, int number, std::int64_t used,
                       const TStatisticsX& statistic) {
    return FormatText(
        pattern,
        {Number(number), Number(used), Milliseconds(FloatModeFixed7, statistic.MeanX),
         Milliseconds(FloatModeFixed7, statistic.StandardDeviationX),
         Milliseconds(FloatModeFixed4, statistic.MinimumX),
         Milliseconds(FloatModeFixed4, statistic.MaximumX),
         FormatFloatByMode(FloatModeFixed6, statistic.MeanX == 0.0 ? 0.0 : 1.0 / statistic.MeanX)});
}

// The module whose statistics line k (from 0) reports: the second Mesydaq source numbers its
// modules the other way round.
std::size_t ModuleOfLine(const TDataFile& file, TListmodeSource source, std::size_t line) {
    const std::size_t modules = file.StatisticsDetectorModules.size();
    return source == ListmodeSourceWTLMesydaq2 ? modules - 1 - line : line;
}

// The state of one run. It keeps references to the caller's objects, which must outlive it, and
// its counts are not reset, so an object serves for a single call of Run. The language is copied
// at construction and stays the same for all reports of the run.
class TListmodeRun {
public:
    TListmodeRun(const TListmodeRunInput& input, const TListmodeInputCheck& check,
                 const TChannelDefs& channelDefs, TListmodeImporter& importer, TExecutionLog& log,
                 TTextTable& summary)
        : Input(input), Check(check), ChannelDefs(channelDefs), Importer(importer), Log(log),
          Summary(summary), Language(GlobalSettings.Language) {}

    TListmodeRunResult Run();

private:
    // One entry: its import, its share of the output, its report and error lines.
    void ProcessEntry(int index);
    void Report(const TDataFile& file, const QString& title);
    // Writes the sum, which holds the events of EntriesInSum entries.
    void WriteOutput(std::int32_t run, const QString& entryName);

    // Gathered before the run and left as it is: every file is imported with the options the
    // run started with.
    const TListmodeRunInput& Input;
    // Supplies the converted ranges and the output runs. The runs are looked up by entry index,
    // which needs a check that found no errors.
    const TListmodeInputCheck& Check;
    const TChannelDefs& ChannelDefs;
    TListmodeImporter& Importer;
    TExecutionLog& Log;
    TTextTable& Summary;
    const TLanguage Language;
    // Built once at the start of Run and written into the history of each output, so all outputs
    // of a run describe the same settings.
    QString SettingsText;
    // The entry just read; it is cleared before each import and never saved itself.
    TDataFile Import;
    // The data set that is saved. With individual outputs it is dimensioned anew for each imported
    // entry, with added output it collects the entries up to the last one.
    TDataFile Sum;
    TDataFile Static;
    // Becomes true with the first entry that could be imported. In added output it also tells Run
    // whether there is a sum to rescue after a failed last entry.
    bool SumDimensioned = false;
    // True only when the entry that should have triggered the added output failed; Run then has to
    // write the sum in its place.
    bool LastEntryFailed = false;
    // Entries whose events are in Sum at present. WriteOutput adds this number to the processed
    // files once the sum is on disk.
    int EntriesInSum = 0;
    // What the closing message lists: files not read, and outputs not saved.
    TFailedFiles Failed;
    // Counts what was saved, not what was merely imported: an entry that was read but whose output
    // failed is not counted as processed.
    TListmodeRunResult Result;
};

// Passes the entries to ProcessEntry in list order, then writes a sum still pending, the summary
// table and the closing message. Failures of single entries do not stop the loop; only an abort by
// the user does.
TListmodeRunResult TListmodeRun::Run() {
    // The texts are matched to the fields by position, and the trigger value edit fills the first
    // two of them.
    const TListmodeHistoryTexts historyTexts = {Input.Texts.TriggerValue, Input.Texts.TriggerValue,
                                                Input.Texts.TimeMinH,     Input.Texts.TimeMinM,
                                                Input.Texts.TimeMinS,     Input.Texts.TimeMaxH,
                                                Input.Texts.TimeMaxM,     Input.Texts.TimeMaxS,
                                                Input.Texts.TriggersMin,  Input.Texts.TriggersMax};
    SettingsText = ListmodeImportHistoryText(Input.Source, Input.Options, historyTexts,
                                             Input.Output == ListmodeOutputAdd);
    Summary.MinimizeTable();
    const int count = static_cast<int>(Input.FileNames.size());
    ShowProgress(0, count, 1, TitlePrefix);
    const TBusyScope busy;
    Log.AddExecutionStartedText();
    bool aborted = false;
    for (int i = 0; i < count; ++i) {
        StepProgress();
        ProcessEntry(i);
        Log.AddScreenLineBlank();
        // An abort is noticed only between entries, so the current one is still finished and
        // reported. Added output is written at the last entry, so an abort before that leaves no
        // sum file.
        if (ProgressAborted()) {
            aborted = true;
            break;
        }
    }
    // Added output whose last entry failed: what the others imported is still the user's sum.
    if (Input.Output == ListmodeOutputAdd && LastEntryFailed && SumDimensioned && !aborted) {
        // Repeats what ProcessEntry does at an output point, but without the header of a static
        // file, and takes the entry name from the sum itself. If the third of three files fails,
        // the sum of the first two is saved and 2 files count as processed.
        Sum.WriteItem(HistoryBlock, HistoryImport, SettingsText);
        Report(Sum, LanguageTextOf(ListmodeRunTexts.SumProcessed, Language));
        WriteOutput(Check.OutputRuns.front(), Sum.ImportNameOfFile);
        Log.AddScreenLineBlank();
    }
    Log.AddSummaryText();
    Log.AddScreenLineList(
        Summary.GetFormattedLines(u", "_s, Qt::AlignRight, ColWidthModeAutomatic, 0));
    Log.AddExecutionFinishedTextNumberOfFiles(Result.Processed, count);
    CloseProgress();
    // The message list gathers the failures of the whole run, so a single box at the end reports
    // them together instead of stopping the run at each one.
    if (Log.AnyMessages())
        ShowMessageBoxWithDetails(Failed.Heading(), Log.MessageList, TitlePrefix, OK, Warning);
    return Result;
}

// Each stage runs only while result is still ResultOK: static file, listmode import, adding to
// Sum. A failure in one of them therefore ends at the same exit below, before anything is reported
// as processed or written. The static file comes first because its monitor values are part of the
// import call.
void TListmodeRun::ProcessEntry(int index) {
    const QString& entry = Input.FileNames[index];
    const bool output = IsOutputPoint(Input, index);
    const bool staticNeeded = StaticFileNeeded(Input, index);
    const bool last = index + 1 == Input.FileNames.size();
    bool staticFound = false;
    QString staticName;
    TListmodeImportCall call;
    call.Source = Input.Source;
    call.Options = Input.Options;
    call.TriggerMin = Check.TriggerMin;
    call.TriggerMax = Check.TriggerMax;
    call.TriggerPeriod = Input.TriggerPeriod;
    call.TimeMin = Check.TimeMin;
    call.TimeMax = Check.TimeMax;

    TResultCode result = ResultOK;
    if (staticNeeded) {
        // A static name that cannot be formed fails the entry. A static file that cannot be read
        // does not: result stays ResultOK and the title line only says that none was found.
        result = StaticFileName(Input.Source, entry, staticName);
        if (result == ResultOK) {
            // A static file from an earlier entry must not lend its monitors or header.
            Static.ClearVar();
            staticFound =
                Input.Source == ListmodeSourceILLD22
                    ? Importer.ImportStaticNumor(Static, staticName, Input.StaticNumor) == ResultOK
                    : Importer.LoadStaticFile(Static, staticName, Input.ReadMode) == ResultOK;
            // Only the first channel lends its monitor values. Without a static file, or with one
            // that has no channels, the call keeps its initial values for both.
            if (staticFound && !Static.Channels.empty()) {
                call.Monitor1Static = Static.Channels[0].ChannelMoni1;
                call.Monitor2Static = Static.Channels[0].ChannelMoni2;
            }
        }
    }
    bool endedEarly = false;
    if (result == ResultOK) {
        // Flags of the previous entry must not speak for this one.
        Import.ClearVar();
        // The import result is provisional until the ending of the file has been looked at.
        result = Importer.ImportListmode(Import, entry, ChannelDefs, call);
        // An acquisition stopped before its end leaves a file without its proper ending; the
        // reader keeps the events counted before it and reports the ending. Those events are
        // the measurement: they are added and written like any other. Without any event there
        // is nothing to keep, and the file is a failed entry.
        if (Import.VarContentExists && Import.BrokenEnding) {
            // With events present even an error result becomes ResultOK. With 0 events a result of
            // ResultOK becomes ResultFileErrorInContent, while an error the reader already gave is
            // kept because it says more.
            endedEarly = EventsRead(Import, Input.Source) > 0;
            if (endedEarly)
                result = ResultOK;
            else if (result == ResultOK)
                result = ResultFileErrorInContent;
        }
    }
    if (result == ResultOK) {
        // In added output the first entry that can be imported gives Sum its shape. If entry 1
        // fails, entry 2 does so, and the later ones are added to that.
        if (Input.Output == ListmodeOutputIndividual || !SumDimensioned) {
            // Individual outputs each start from an empty header: DimensionFrom clears it.
            Sum.DimensionFrom(Import);
            Sum.GetChannelDefsFrom(Import);
            SumDimensioned = true;
            // Restarting here keeps the count at 1 for each individual output; added output passes
            // this line once and counts on.
            EntriesInSum = 0;
        }
        // Adding can fail too; the entry is then handled like one that could not be read.
        result = Sum.AddContentFrom(Import);
    }
    if (result != ResultOK) {
        // A failure of an earlier entry stores false here, so only the last entry can leave true
        // behind for Run. The return below also skips the output of this entry.
        LastEntryFailed = last;
        // The argument tells the two kinds of failure apart: false for a file that was not read,
        // true for an output that was not saved.
        Failed.Add(false);
        Log.AddScreenAndMessageLine(ResultCodeMessage(result, Language, entry));
        return;
    }
    ++EntriesInSum;
    // Only the static file of an output point gives its header. When four files are added with
    // static monitors, the first three static files lend just their monitor values and the fourth
    // also fills in the header. This must happen before WriteOutput saves the sum.
    if (staticFound && output)
        Sum.AddHeaderFrom(Static);
    if (output)
        Sum.WriteItem(HistoryBlock, HistoryImport, SettingsText);

    QString title = FormatText(LanguageTextOf(ListmodeRunTexts.FileProcessed, Language), {entry});
    if (staticNeeded)
        title += staticFound ? FormatText(LanguageTextOf(ListmodeRunTexts.StaticIncluded, Language),
                                          {staticName})
                             : LanguageTextOf(ListmodeRunTexts.StaticNotFound, Language);
    // The report of the single file comes first even in added output; the sum follows with its own
    // lines and its own row in the summary.
    Report(Import, title);
    if (Input.Output == ListmodeOutputAdd && output) {
        Log.AddScreenLineBlank();
        Report(Sum, LanguageTextOf(ListmodeRunTexts.SumProcessed, Language));
    }
    if (output) {
        // Added output has one run line, used at the last entry; individual outputs have one per
        // entry. at() throws if the check did not deliver enough runs.
        const std::size_t line = Input.Output == ListmodeOutputAdd ? 0 : std::size_t(index);
        WriteOutput(Check.OutputRuns.at(line), entry);
    }
    // Goes to the screen only and not into the message list, so a file that ended early but gave
    // events does not open the closing message box by itself.
    if (endedEarly)
        Log.AddScreenLine(
            FormatText(LanguageTextOf(ListmodeRunTexts.EndedEarly, Language), {entry}));
}

void TListmodeRun::Report(const TDataFile& file, const QString& title) {
    Log.AddScreenLine(title);
    Log.AddScreenLineList(ListmodeReportLines(file, Input.Source, Language));
    AddListmodeSummaryRow(file, Input.Source, Language, Summary);
}

// The run and the 1 must stay the same as in FindListmodeOutputConflicts, which builds the names
// it warns about from them.
void TListmodeRun::WriteOutput(std::int32_t run, const QString& entryName) {
    if (Sum.SaveToFileSet(run, 1, entryName, Log, Result.Written) != ResultOK) {
        Failed.Add(true); // the set has reported its failure
        return;
    }
    ++Result.Outputs;
    // Done only after the set was saved: an individual output adds 1, a sum of three files adds 3.
    Result.Processed += EntriesInSum;
    // Its failure is reported by the statistics file itself and changes no count.
    if (Input.Options.StatisticsHistogram &&
        Sum.SaveLMStatisticsResultsToFile(run, 1, Log, Input.Options) != ResultOK)
        Failed.Add(true);
}

} // namespace

// Converts the time range into trigger numbers as seconds times total * clock / preset. With a
// total of 1000, a clock of 50 and a preset of 100000 the rate is 0.5 per second, so 1 h to 2 h
// (3600 s to 7200 s) gives triggers 1800 to 3600.
std::optional<TTriggerNumbers> CalculateTriggerNumbers(const TListmodeEditTexts& texts,
                                                       TListmodeMarks& marks, int& errors) {
    // The caller's counter may already hold errors from other edits, so only an increase during
    // this call counts as a failure here.
    const int errorsBefore = errors;
    const auto times = ReadTimeRange(texts, marks, errors);
    const auto total =
        ReadInteger(texts.TotalTriggers, 1, LargestInt32, marks, ListmodeMarkTotalTriggers, errors);
    const auto preset =
        ReadInteger(texts.Preset, 1, LargestInt32, marks, ListmodeMarkPreset, errors);
    // The clock may have decimals, unlike the other edits. The negated comparison also refuses a
    // value that is not a number.
    const double clock = StrToFloatOrUndefined(texts.Clock.trimmed());
    if (clock == UndefinedFloat || !(clock > 0.0)) {
        marks.set(ListmodeMarkClock);
        ++errors;
    }
    // Each failed read above raised the counter, so past this point all the optional values hold
    // something and may be dereferenced.
    if (errors != errorsBefore)
        return std::nullopt;
    const double rate = static_cast<double>(*total) * clock / static_cast<double>(*preset);
    const auto first = RoundToInt64(rate * static_cast<double>(times->first));
    const auto last = RoundToInt64(rate * static_cast<double>(times->second));
    TTriggerNumbers numbers;
    // Triggers are numbered from 1 here, so a range that starts at 0 s begins with trigger 1
    // instead of 0.
    numbers.First = first ? std::max<std::int64_t>(*first, 1) : 0;
    numbers.Last = last.value_or(0);
    // A range from 0 s to 0 s ends here, with first 1 and last 0. Since the last number is held to
    // 32 bits and the first is not above it, callers can narrow both without loss. The "to" label
    // is marked whichever of the conditions failed.
    if (!first || !last || numbers.Last < numbers.First || numbers.Last > LargestInt32) {
        marks.set(ListmodeMarkRangeTo);
        ++errors;
        return std::nullopt;
    }
    return numbers;
}

// Works on marks and an error count of its own, so showing the line changes no mark of the dialog.
// Unreadable edits give an empty line.
QString CalculatedTriggerNumbersLine(const TListmodeEditTexts& texts, TLanguage language) {
    TListmodeMarks marks;
    int errors = 0;
    const auto numbers = CalculateTriggerNumbers(texts, marks, errors);
    if (!numbers)
        return {};
    return FormatText(LanguageTextOf(ListmodeRunTexts.CalculatedTriggerNumbers, language),
                      {Number(numbers->First), Number(numbers->Last)});
}

// Gives one line per file in the same order, as ReadOutputRuns expects for individual outputs.
QStringList ListmodeRunSuggestions(const QStringList& fileNames, TFileType sourceType,
                                   bool lastFourDigits) {
    if (lastFourDigits)
        return ILLRunSuggestions(fileNames, sourceType);
    QStringList lines;
    for (const QString& name : fileNames) {
        std::int32_t run = UndefinedInteger;
        std::int32_t extension = UndefinedInteger;
        TDataFileName dataName;
        const bool named = SplitExternalFileName(name, sourceType, run, extension) == ResultOK &&
                           MakeDataFileName(run, extension, dataName) == ResultOK;
        // A full name beginning with M1234567 has 567 at positions 5 to 7, which gives 5670000. A
        // name that cannot be split gives just 0000, which ReadOutputRuns refuses because runs
        // start at 1, so the line has to be filled in by hand.
        lines.append((named ? dataName.FullName.mid(5, 3) : QString()) + u"0000"_s);
    }
    return lines;
}

// The captions show the pattern on a sample name: first the heading, then the form with three
// digits kept, then the one with four. They have to agree with what ListmodeRunSuggestions
// produces.
TOutputSuggestionCaptions OutputSuggestionCaptions(TListmodeSource source, TLanguage language) {
    const bool mesydaq = source != ListmodeSourceILLD22;
    return {FormatText(LanguageTextOf(ListmodeRunTexts.OutputSuggestions, language),
                       {mesydaq ? u"M1234567"_s : u"123456"_s}),
            mesydaq ? u"567-0000"_s : u"456-0000"_s, mesydaq ? u"4567-000"_s : u"3456-000"_s};
}

// Reads everything in one pass and does not stop at the first error, so the marks show all edits
// to correct. The returned values are usable only when Errors is 0; after a refused edit its value
// keeps whatever stood there before. The channel table may be changed too, since its empty widths
// get marks.
TListmodeInputCheck CheckListmodeInput(const TListmodeRunInput& input,
                                       TListmodeChannelTable& channels) {
    TListmodeInputCheck check;
    // References into the result, so the reading functions count and mark directly in what is
    // returned.
    int& errors = check.Errors;
    TListmodeMarks& marks = check.Marks;
    // With no width in the table yet, the one thing to fix is the law's parameter, not each cell.
    int lawErrors = 0;
    if (!AnyWidth(channels)) {
        if (!PositiveNumber(input.Texts.ChannelsA)) {
            marks.set(ListmodeMarkChannelsA);
            ++lawErrors;
        }
        if (input.ChannelsWidth == ListmodeChannelsWidthExponential &&
            !PositiveNumber(input.Texts.ChannelsB)) {
            marks.set(ListmodeMarkChannelsB);
            ++lawErrors;
        }
    }
    // Either the law or the cells are counted, never both. An empty table of 20 channels with an
    // unreadable A gives 1 error; with a good A its 20 empty widths are marked and give 20.
    errors += lawErrors > 0 ? lawErrors : channels.MarkUnreadableWidths();
    const TListmodeOptions& options = input.Options;
    const bool withCounters = ListmodeSourceRecord(input.Source).WithCounters;

    // Sources without counters number their triggers from 1, and these defaults cover the whole
    // file. The range edits are read only if a trigger is chosen; otherwise their content does not
    // matter.
    if (!withCounters) {
        check.TriggerMin = 1;
        check.TriggerMax = LargestInt32;
        if (options.TriggerWTLMesydaq1 != ListmodeTriggerWTLMesydaq1None) {
            if (options.Range == ListmodeRangeTime) {
                // The import call of this source takes no time window, so a time range has to be
                // turned into trigger numbers here.
                if (const auto numbers = CalculateTriggerNumbers(input.Texts, marks, errors)) {
                    check.TriggerMin = static_cast<std::int32_t>(numbers->First);
                    check.TriggerMax = static_cast<std::int32_t>(numbers->Last);
                }
            } else if (options.Range == ListmodeRangeTriggers) {
                if (const auto range = ReadTriggerRange(input.Texts, marks, errors)) {
                    check.TriggerMin = range->first;
                    check.TriggerMax = range->second;
                }
            }
        }
    } else {
        // Only these two triggers work with a typed period; for the others its value is not looked
        // at. The negated comparison also catches a value that is not a number.
        if ((options.Trigger == ListmodeTriggerFrequency ||
             options.Trigger == ListmodeTriggerPeriod) &&
            !(input.TriggerPeriod > 0.0)) {
            marks.set(ListmodeMarkTriggerValue);
            ++errors;
        }
        if (options.Range == ListmodeRangeTime) {
            if (const auto times = ReadTimeRange(input.Texts, marks, errors)) {
                // The importers take the window in clock ticks. With a tick of 0.0000001 s, a
                // start of 10 s becomes 100000000. A quotient for which the rounding gives no
                // value is refused like an empty window.
                const double timeBase = ListmodeSourceRecord(input.Source).TimeBase;
                const auto start = RoundToInt64(static_cast<double>(times->first) / timeBase);
                const auto end = RoundToInt64(static_cast<double>(times->second) / timeBase);
                // An empty window imports nothing and would still look like a success.
                if (!start || !end || *end <= *start) {
                    marks.set(ListmodeMarkRangeTo);
                    ++errors;
                } else {
                    // Set only for a range by time; with another range the initial values of the
                    // check go to the importer.
                    check.TimeMin = *start;
                    check.TimeMax = *end;
                }
            }
        } else if (options.Range == ListmodeRangeTriggers) {
            if (const auto range = ReadTriggerRange(input.Texts, marks, errors)) {
                // The importers count triggers from 0.
                check.TriggerMin = range->first - 1;
                // Typed triggers 1 to 10 are passed on as 0 to 9. The branch for sources without
                // counters makes no such shift.
                check.TriggerMax = range->second - 1;
            }
        }
        if (MonitorOnTriggerCounter(options.Trigger, options.Monitor1)) {
            marks.set(ListmodeMarkMoni1);
            ++errors;
        }
        // The two monitors must differ whatever they are, so two fixed or two static ones are
        // refused as well. The second one gets the mark; if both sit on the trigger counter, both
        // are marked and two errors count.
        if (MonitorOnTriggerCounter(options.Trigger, options.Monitor2) ||
            options.Monitor2 == options.Monitor1) {
            marks.set(ListmodeMarkMoni2);
            ++errors;
        }
        // The value is read only for a fixed monitor, so leftover text in the edit causes no error
        // with another choice. A refused text leaves UndefinedInteger.
        if (options.Monitor1 == ListmodeMonitorFixed)
            check.Monitor1Value =
                ReadInteger(input.Texts.Monitor1Value, 1, LargestInt32, marks, {}, errors)
                    .value_or(UndefinedInteger);
        if (options.Monitor2 == ListmodeMonitorFixed)
            check.Monitor2Value =
                ReadInteger(input.Texts.Monitor2Value, 1, LargestInt32, marks, {}, errors)
                    .value_or(UndefinedInteger);
    }

    // The number of channels is the length of each block of runs, so changing the table afterwards
    // makes this check stale.
    if (auto runs = ReadOutputRuns(input, channels.NumberOfChannels())) {
        check.OutputRuns = std::move(*runs);
    } else {
        marks.set(ListmodeMarkOutputRuns);
        ++errors;
    }
    return check;
}

// Individual outputs are written after each entry, added output only after the last one.
bool IsOutputPoint(const TListmodeRunInput& input, int index) {
    return input.Output == ListmodeOutputIndividual || index + 1 == input.FileNames.size();
}

// The first Mesydaq source gets no static monitor values in its import call, so its static file
// matters only for the header of an output. For the others a static monitor makes the file
// necessary at each entry.
bool StaticFileNeeded(const TListmodeRunInput& input, int index) {
    if (input.Source == ListmodeSourceWTLMesydaq1)
        return IsOutputPoint(input, index);
    return IsOutputPoint(input, index) || input.Options.Monitor1 == ListmodeMonitorStatic ||
           input.Options.Monitor2 == ListmodeMonitorStatic;
}

TResultCode StaticFileName(TListmodeSource source, const QString& entryName, QString& staticName) {
    staticName.clear();
    if (source == ListmodeSourceILLD22) {
        // Only the part after the last dot is exchanged; a name without a dot gets the extension
        // appended. This branch cannot fail.
        const qsizetype dot = entryName.lastIndexOf(u'.');
        staticName =
            (dot < 0 ? entryName : entryName.left(dot)) + FileTypeTable[AniILLD22gz].Extension;
        return ResultOK;
    }
    std::int32_t run = UndefinedInteger;
    std::int32_t extension = UndefinedInteger;
    TResultCode result =
        SplitExternalFileName(entryName, ListmodeSourceRecord(source).SourceType, run, extension);
    TDataFileName name;
    if (result == ResultOK)
        result = MakeDataFileName(run, extension, name);
    // Whatever went wrong in splitting or building the name is reported as one error, and
    // staticName stays empty.
    if (result != ResultOK)
        return ResultCantCreateFileName;
    staticName = name.FullName;
    return ResultOK;
}

// Goes through the outputs in the order of the run without writing anything. Existing files are
// collected for the question to the user, but the first collision with a static file ends the
// search, so Existing may then be incomplete.
TListmodeOutputConflicts FindListmodeOutputConflicts(const TListmodeRunInput& input,
                                                     const TListmodeInputCheck& check,
                                                     std::int32_t channels) {
    const int count = static_cast<int>(input.FileNames.size());
    // The static files of the entries: whether each exists, and the last entry that reads it.
    struct TStatic {
        bool Exists = false;
        int LastReader = -1;
    };
    QHash<QString, TStatic> statics;
    // Entries can share a static name; as j rises, LastReader ends at the last one that needs it.
    // An entry whose static name cannot be formed is left out.
    for (int j = 0; j < count; ++j) {
        QString name;
        if (StaticFileName(input.Source, input.FileNames[j], name) != ResultOK)
            continue;
        TStatic& found = statics[name];
        found.Exists = RegularFileExists(WorkOrReadPath(name));
        if (StaticFileNeeded(input, j))
            found.LastReader = j;
    }
    TListmodeOutputConflicts conflicts;
    // Gives false when the search must stop. An existing static file is never to be replaced,
    // whatever the order. One that does not exist yet counts only if a later entry would read it:
    // written at entry 2 and read at entry 4, the output would be taken for the static file.
    // Reading and writing at the same entry is no conflict, as reading comes first.
    const auto written = [&](const QString& name, int writer) {
        const auto found = statics.constFind(name);
        if (found != statics.cend() && (found->Exists || found->LastReader > writer)) {
            conflicts.StaticFile = name;
            return false;
        }
        // Outputs are looked for only under the work path, while a static file may also be found
        // under the read path.
        if (RegularFileExists(WorkPath(name)))
            conflicts.Existing << name;
        return true;
    };
    // In the order the run writes them.
    for (int i = 0; i < count; ++i) {
        if (!IsOutputPoint(input, i))
            continue;
        // The same choice of line as in ProcessEntry; both have to change together.
        const auto line = static_cast<std::size_t>(input.Output == ListmodeOutputAdd ? 0 : i);
        // After a failed check the list of runs is empty, and nothing can be foretold for this
        // entry.
        if (line >= check.OutputRuns.size())
            continue;
        const std::int32_t run = check.OutputRuns[line];
        for (std::int32_t c = 0; c < channels; ++c) {
            TDataFileName name;
            if (MakeDataFileName(run + c, 1, name) == ResultOK && !written(name.FullName, i))
                return conflicts;
        }
        // There is one statistics file per output, under the first run of the block, and not one
        // per channel.
        QString statistics;
        if (input.Options.StatisticsHistogram &&
            MakeStatisticsFileName(run, 1, statistics) == ResultOK && !written(statistics, i))
            return conflicts;
    }
    return conflicts;
}

QString StaticFileCollisionMessage(const QString& fileName, TLanguage language) {
    return FormatText(LanguageTextOf(ListmodeRunTexts.StaticFileCollision, language), {fileName});
}

// Names at most five files so that the box stays readable. For 7 files the question gives the
// number 7, five quoted names and ", ...".
QString ReplaceExistingFilesQuestion(const QStringList& fileNames, TLanguage language) {
    constexpr qsizetype Named = 5;
    QStringList quoted;
    for (const QString& name : fileNames.mid(0, Named))
        quoted << u'"' + name + u'"';
    QString names = quoted.join(u", "_s);
    if (fileNames.size() > Named)
        names += u", ..."_s;
    // The singular text has a place for the name only, the plural one for the number and then the
    // names.
    if (fileNames.size() == 1)
        return FormatText(LanguageTextOf(ListmodeRunTexts.ReplaceExistingFile, language), {names});
    return FormatText(LanguageTextOf(ListmodeRunTexts.ReplaceExistingFiles, language),
                      {Number(fileNames.size()), names});
}

// Builds the lines for a single file or for the sum, without writing them. Sources without
// counters get a short report on events and triggers and return early.
QStringList ListmodeReportLines(const TDataFile& file, TListmodeSource source, TLanguage language) {
    QStringList lines;
    if (!ListmodeSourceRecord(source).WithCounters) {
        lines << FormatText(LanguageTextOf(ListmodeRunTexts.WTLMesydaq1Events, language),
                            {Number(file.EventsValid), Number(file.EventsInvalidAddress)})
              << FormatText(LanguageTextOf(ListmodeRunTexts.WTLMesydaq1Triggers, language),
                            {Number(file.TriggersUsed)});
        if (file.MoreEventsAvailable)
            lines << LanguageTextOf(ListmodeRunTexts.WTLMesydaq1MoreEventsAvailable, language);
        if (file.BrokenEnding)
            lines << LanguageTextOf(ListmodeRunTexts.WTLMesydaq1BrokenEnding, language);
        return lines;
    }
    const auto seconds = [](double value) { return FormatItemValue(CounterTime, value); };
    // Only this source reports data blocks, and the lost ones are mentioned only if there are any.
    if (source == ListmodeSourceWTLMesydaq2)
        lines << (file.DataBlocksLost == 0
                      ? FormatText(LanguageTextOf(ListmodeRunTexts.DataBlocksUsed, language),
                                   {Number(file.DataBlocksUsed)})
                      : FormatText(LanguageTextOf(ListmodeRunTexts.DataBlocksUsedLost, language),
                                   {Number(file.DataBlocksUsed), Number(file.DataBlocksLost)}));
    lines << FormatText(LanguageTextOf(ListmodeRunTexts.NegativeTimeSteps, language),
                        {Number(file.NegativeTimeSteps)})
          << FormatText(LanguageTextOf(ListmodeRunTexts.Events, language),
                        {Number(file.EventsTotal)})
          << FormatText(LanguageTextOf(ListmodeRunTexts.EventsNotUsedOutside, language),
                        {Number(file.EventsBeforeRange), Number(file.EventsAfterRange),
                         Number(file.EventsAfterLastChannel)})
          << FormatText(LanguageTextOf(ListmodeRunTexts.EventsNotUsedInside, language),
                        {Number(file.EventsInvalidTime), Number(file.EventsInvalidAddress),
                         Number(file.EventsInvalidAmplitude)})
          << FormatText(LanguageTextOf(ListmodeRunTexts.Time, language), {seconds(file.TimeTotal)})
          << FormatText(LanguageTextOf(ListmodeRunTexts.TimeNotUsed, language),
                        {seconds(file.TimeBeforeRange), seconds(file.TimeAfterRange),
                         seconds(file.TimeAfterLastChannel)});
    const TStatisticsVariables& modules = file.StatisticsDetectorModules;
    for (std::size_t k = 0; k < modules.size(); ++k) {
        // The printed number is the position of the line, while the module comes from
        // ModuleOfLine. For the second Mesydaq source Detector_1 therefore shows the last module.
        const TStatisticsX& statistic = modules.Statistics[ModuleOfLine(file, source, k)];
        const int number = static_cast<int>(k) + 1;
        // The used count is the same SumChannels in each detector line; only the period statistics
        // differ between modules. Without a result the line shows just the count.
        lines << (statistic.ResultExists
                      ? StatisticsLine(
                            LanguageTextOf(ListmodeRunTexts.DetectorStatistics, language), number,
                            file.SumChannels, statistic)
                      : FormatText(LanguageTextOf(ListmodeRunTexts.DetectorNoStatistics, language),
                                   {Number(number), Number(file.SumChannels)}));
    }
    const TStatisticsVariables& counters = file.StatisticsCounters;
    // A negative number of counters would turn into a huge unsigned limit; taken as 0 it gives no
    // lines.
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(file.NumberOfCounters, 0)); ++k) {
        const int number = static_cast<int>(k) + 1;
        // A counter without an entry in the list is shown with 0 instead of being left out.
        const std::int64_t count = ElementAt(file.Counters, std::int64_t(k)).value_or(0);
        // The size is tested before the element is read, because the statistics can cover fewer
        // counters than the file has.
        const bool exists = k < counters.size() && counters.Statistics[k].ResultExists;
        lines << (exists
                      ? StatisticsLine(LanguageTextOf(ListmodeRunTexts.CounterStatistics, language),
                                       number, count, counters.Statistics[k])
                      : FormatText(LanguageTextOf(ListmodeRunTexts.CounterNoStatistics, language),
                                   {Number(number), Number(count)}));
    }
    return lines;
}

// Adds the mean periods of one file as a row: the name, then the modules in the order of the
// report lines, then the counters. Sources without counters have the name column only.
void AddListmodeSummaryRow(const TDataFile& file, TListmodeSource source, TLanguage language,
                           TTextTable& summary) {
    const bool withCounters = ListmodeSourceRecord(source).WithCounters;
    const std::size_t modules = withCounters ? file.StatisticsDetectorModules.size() : 0;
    const std::size_t counters =
        withCounters ? static_cast<std::size_t>(std::max(file.NumberOfCounters, 0)) : 0;
    // The heading is made when the first row arrives and takes its columns from that file. Later
    // rows get their length from their own file, so headings and cells match as long as the files
    // have the same modules and counters.
    if (!summary.AnyRows()) {
        // One heading over each column it names.
        TString1DArray head = {LanguageTextOf(ListmodeRunTexts.SummaryFileName, language)};
        for (std::size_t k = 0; k < modules; ++k)
            head.push_back(LanguageTextOf(ListmodeRunTexts.SummaryDetector, language));
        for (std::size_t k = 0; k < counters; ++k)
            head.push_back(FormatText(LanguageTextOf(ListmodeRunTexts.SummaryCounter, language),
                                      {Number(std::int64_t(k) + 1)}));
        summary.AddRow(head);
    }
    TString1DArray row = {file.ImportNameOfFile};
    // A missing result gives an empty cell instead of none, so the values after it stay in their
    // columns.
    const auto mean = [](const TStatisticsX& statistic) {
        return statistic.ResultExists ? Milliseconds(FloatModeFixed7, statistic.MeanX) : QString();
    };
    for (std::size_t k = 0; k < modules; ++k)
        row.push_back(
            mean(file.StatisticsDetectorModules.Statistics[ModuleOfLine(file, source, k)]));
    // Counters beyond the statistics also keep their column, with an empty cell.
    for (std::size_t k = 0; k < counters; ++k)
        row.push_back(k < file.StatisticsCounters.size()
                          ? mean(file.StatisticsCounters.Statistics[k])
                          : QString());
    summary.AddRow(row);
}

TResultCode TDataFileListmodeImporter::LoadStaticFile(TDataFile& file, const QString& name,
                                                      TReadMode readMode) {
    return file.LoadFromFile(name, Data, readMode);
}

TResultCode TDataFileListmodeImporter::ImportStaticNumor(TDataFile& file, const QString& name,
                                                         const TILLD11D22Options& options) {
    return file.ImportFromILLD11D22(name, AniILLD22gz, options);
}

TResultCode TDataFileListmodeImporter::ImportListmode(TDataFile& file, const QString& name,
                                                      const TChannelDefs& channelDefs,
                                                      const TListmodeImportCall& call) {
    // Each source gets only the parts of the call that its reader takes. The first Mesydaq reader
    // uses trigger numbers and options alone, so period, time window and static monitors have no
    // effect there. A source without a case of its own goes to the ILL D22 reader.
    switch (call.Source) {
    case ListmodeSourceWTLMesydaq1:
        return file.ImportFromWTLMesydaq1LM(name, channelDefs, call.TriggerMin, call.TriggerMax,
                                            call.Options);
    case ListmodeSourceWTLMesydaq2:
        return file.ImportFromWTLMesydaq2LM(name, channelDefs, call.TriggerMin, call.TriggerMax,
                                            call.TriggerPeriod, call.TimeMin, call.TimeMax,
                                            call.Monitor1Static, call.Monitor2Static, call.Options);
    default:
        return file.ImportFromILLD22LM(name, channelDefs, call.TriggerMin, call.TriggerMax,
                                       call.TriggerPeriod, call.TimeMin, call.TimeMax,
                                       call.Monitor1Static, call.Monitor2Static, call.Options);
    }
}

// The references are held only for the duration of this call. The check must be free of errors,
// because the run takes the output runs from it without testing how many there are.
TListmodeRunResult RunListmodeImport(const TListmodeRunInput& input,
                                     const TListmodeInputCheck& check,
                                     const TChannelDefs& channelDefs, TListmodeImporter& importer,
                                     TExecutionLog& log, TTextTable& summary) {
    TListmodeRun run(input, check, channelDefs, importer, log, summary);
    return run.Run();
}
