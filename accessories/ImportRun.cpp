/*
 * Converts a list of foreign data files into the program's own data files and holds the rules that
 * are checked before such a run. ImportCanStart looks for the needed tool program and then
 * validates the input; RunImport takes that input with the sample-window distance from the check.
 * TImportRun handles one source file at a time: it reads the file, makes its output names,
 * compares them with the outputs of the run so far, and then writes. The record of the source,
 * above all its panel, decides which reader, run number and writer apply. A file that fails is
 * recorded, and the run goes on with the next.
 */
#include "accessories/ImportRun.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFile.h"
#include "formats/ILLZFiles.h"
#include "formats/ImportSource.h"
#include "formats/LLBFiles.h"
#include "formats/WTLDrimFiles.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const std::array<TImportSourceRecord, ImportSourceCount> SourceTable = {{
    {u"2-dim - WTL-DRIM: \"12345DRIM.out\""_s, AniWTLDrim, u"SANSDRaw: \"D0012345.001\""_s, RawData, ImportPanelWTLDrim},
    {u"2-dim - ILL-D11: \"123456.\""_s, AniILLD11, u"SANSDRaw: \"D0123456.001\""_s, RawData, ImportPanelILL},
    {u"2-dim - ILL-D22: \"123456.z\""_s, AniILLD22z, u"SANSDRaw: \"D0123456.001\""_s, RawData, ImportPanelILL},
    {u"2-dim - ILL-D22: \"123456.gz\""_s, AniILLD22gz, u"SANSDRaw: \"D0123456.001\""_s, RawData, ImportPanelILL},
    {u"2-dim - ILL: \"Z12345.Z01\""_s, RawILLZ01, u"SANSDRaw: \"D0012345.001\""_s, RawData, ImportPanelNone},
    {u"2-dim - ILL: \"Z12345.Z67\""_s, AniILLZee, u"SANSDAni: \"D0012345.067\""_s, AniData, ImportPanelNone},
    {u"2-dim - LLB-Paxe: \"xe1234.dat\""_s, AniLLBPaxe, u"SANSDRaw: \"D0001234.001\""_s, RawData, ImportPanelLLB},
    {u"2-dim - LLB-Paxy: \"xy1234.dat\""_s, AniLLBPaxy, u"SANSDRaw: \"D0001234.001\""_s, RawData, ImportPanelLLB},
}};
// clang-format on

} // namespace

// The first place takes the source file and the second the output file, so a translation has to
// keep that order.
const TImportRunTexts ImportRunTexts = {
    .AlreadyWritten = {u"\"%s\": Output file \"%s\" was already written in this run."_s,
                       u"\"%s\": Die Ausgabedatei \"%s\" wurde in diesem Lauf schon geschrieben."_s,
                       u"\"%s\": El archivo de salida \"%s\" ya se escribió en esta ejecución."_s},
};

namespace {

// The LLB sample-window distance a run accepts, in metres.
constexpr double SampleWindowMinimum = 0.0;
// Both limits are accepted values themselves.
constexpr double SampleWindowMaximum = 1.0;

// Blanks around the number are allowed. A text without a number, 0 and numbers above MaximumRun
// are refused; MaximumRun itself passes.
bool ValidRunLine(const QString& line) {
    const std::int32_t run = StrToIntOrUndefined(line.trimmed());
    return run != UndefinedInteger && run >= 1 && run <= MaximumRun;
}

// One source file's outputs: the names of all its channels, made before anything is written.
TResultCode MakeOutputNames(std::int32_t run, std::int32_t extension, std::int32_t channels,
                            bool consecutiveRuns, TDataFileNames& names) {
    // Zero channels leave the list empty and still give ResultOK. On an error the list may be
    // partly filled, and ImportFile does not use it then.
    names.clear();
    for (std::int32_t c = 0; c < channels; ++c) {
        // 64-bit: a run near the largest integer plus the channel must not wrap.
        const std::int64_t channelRun =
            static_cast<std::int64_t>(run) + (consecutiveRuns ? static_cast<std::int64_t>(c) : 0);
        TDataFileName name;
        // With run equal to MaximumRun and two consecutive channels, channel 1 fails here, and the
        // file is refused before its first channel is written. The test also makes the cast back
        // to 32 bits below lossless at the upper end.
        if (channelRun > MaximumRun)
            return ResultCantCreateFileName;
        const TResultCode made =
            MakeDataFileName(static_cast<std::int32_t>(channelRun), extension, name);
        if (made != ResultOK)
            return made;
        names.push_back(name);
    }
    return ResultOK;
}

// The first output name that an earlier file of the run wrote, or an empty text.
QString FirstWrittenBefore(const TDataFileNames& names, const TDataFileNames& written) {
    // Case is ignored because names that differ in case alone mean the same file on some file
    // systems.
    for (const TDataFileName& name : names)
        for (const TDataFileName& before : written)
            if (before.FullName.compare(name.FullName, Qt::CaseInsensitive) == 0)
                return name.FullName;
    return {};
}

// The message line of a file that failed. The readers report bad content and an unknown failure
// with codes that have no text of their own; the user is told which file and what went wrong,
// also by a text that has no place for the name.
QString FailureText(TResultCode result, TLanguage language, const QString& sourceName) {
    if (result == ResultNotOK)
        return FormatText(CommonTexts().UndefinedError, {sourceName});
    if (result == ResultErrorInBlock)
        result = ResultFileErrorInContent;
    const QString text = ResultCodeToText(result, language);
    // The name is filled into the prefix before the text is added, so a percent sign in the text
    // is not taken for a place to fill.
    if (!text.contains(u"%s"_s))
        return u"\"%1\": "_s.arg(sourceName) + text;
    return FormatText(text, {sourceName});
}

// Holds the state of one run. Input and Log are references, so both must outlive the object;
// RunImport creates it and uses it within a single call.
class TImportRun {
public:
    TImportRun(const TImportRunInput& input, double sampleWindow, TExecutionLog& log)
        : Input(input), SampleWindow(sampleWindow), Log(log),
          Record(ImportSourceRecord(input.Source)) {}

    int Run();

private:
    void ImportFile(int index);
    // The screen-and-message line of a failed file, which was read or not.
    void Fail(const QString& text, bool read) {
        Log.AddScreenAndMessageLine(text);
        Failed.Add(read);
    }

    const TImportRunInput& Input;
    const double SampleWindow;
    TExecutionLog& Log;
    const TImportSourceRecord& Record;
    // DRIM and LLB files are read into SourceData and ILL sets into DataFile. The remaining
    // sources fill Header and ContentLines directly.
    TSourceData SourceData;
    TDataFile DataFile;
    TBlockFileHeader Header;
    QStringList ContentLines;
    TDataFileNames Written; // every output of this run
    int WrittenFiles = 0;
    TFailedFiles Failed;
};

// Returns the number of source files written, not of output files: one DRIM file with 32 channels
// counts once.
int TImportRun::Run() {
    const int count = static_cast<int>(Input.FileNames.size());
    ShowProgress(0, count, 1, TitlePrefix);
    Log.AddExecutionStartedText();
    for (int i = 0; i < count; ++i) {
        StepProgress();
        ImportFile(i);
        Log.AddScreenLineBlank();
        // Asked after a file is finished, so stopping does not cut a file off between its
        // channels.
        if (ProgressAborted())
            break;
    }
    // The total is the number of chosen files even after a stop, for example 2 of 5.
    Log.AddExecutionFinishedTextNumberOfFiles(WrittenFiles, count);
    CloseProgress();
    if (Log.AnyMessages())
        ShowMessageBoxWithDetails(Failed.Heading(), Log.MessageList, TitlePrefix, OK, Warning);
    return WrittenFiles;
}

// Nothing is written until reading, naming and the comparison with earlier outputs have succeeded.
// Each failure is recorded once and ends the work on this file, not the run.
void TImportRun::ImportFile(int index) {
    const QString& sourceName = Input.FileNames[index];
    const TLanguage language = GlobalSettings.Language;
    // Header and ContentLines are shared by the files of the run, so what the previous file left
    // has to go.
    ClearHeaderLines(Header);
    ContentLines.clear();
    std::int32_t run = UndefinedInteger;
    std::int32_t extension = UndefinedInteger;
    // For DRIM and ILL sources the run found here is replaced by the user's run line below, while
    // the extension from the name is kept. The other sources use both as found.
    TResultCode result = SplitExternalFileName(sourceName, Record.SourceType, run, extension);
    std::int32_t channels = 1;
    bool consecutiveRuns = false;
    if (result == ResultOK) {
        switch (Record.Panel) {
        case ImportPanelWTLDrim:
            result = LoadWTLDrimFile(sourceName, Input.WTLDrimChannels, Input.WTLDrimDetectorSize,
                                     SourceData);
            // value() gives an empty text for a position past the end of the list. The run is then
            // undefined, and the file fails with ResultCantCreateFileName.
            run = StrToIntOrUndefined(Input.RunLines.value(index).trimmed());
            // The channel count is known once the file has been read, which is why the names are
            // made after loading.
            channels = SourceData.SourceFinalNumberOfChannels;
            consecutiveRuns = true;
            break;
        case ImportPanelILL:
            result = DataFile.ImportFromILLD11D22(sourceName, Record.SourceType, Input.ILLD11D22);
            run = StrToIntOrUndefined(Input.RunLines.value(index).trimmed());
            channels = DataFile.NumberOfChannels;
            consecutiveRuns = true;
            break;
        case ImportPanelLLB:
            result = LoadLLBPaxeLLBPaxyFile(
                sourceName, Record.SourceType == AniLLBPaxe ? DetLLBPaxe : DetLLBPaxy, SourceData);
            break;
        case ImportPanelNone:
            result = LoadILLZFile(sourceName, Record.SourceType, Header, ContentLines);
            break;
        }
    }
    // Fixed before the names are made: a file that was read but got no valid name counts as read
    // in Failed.
    const bool read = result == ResultOK;
    TDataFileNames names;
    if (result == ResultOK)
        result = run == UndefinedInteger
                     ? ResultCantCreateFileName
                     : MakeOutputNames(run, extension, channels, consecutiveRuns, names);
    if (result != ResultOK) {
        Fail(FailureText(result, language, sourceName), read);
        return;
    }
    // Overlapping run blocks must not let a later file destroy what an earlier one wrote.
    const QString replaced = FirstWrittenBefore(names, Written);
    if (!replaced.isEmpty()) {
        Fail(FormatText(AlreadyWrittenText(language), {sourceName, replaced}), true);
        return;
    }

    // For these sources the names made above serve the checks alone. SaveToFileSet is given the
    // run and extension, together with Written.
    if (Record.Panel == ImportPanelILL) {
        // The channel data set writes its files and their lines itself.
        // The set reports its own failure.
        if (DataFile.SaveToFileSet(run, extension, sourceName, Log, Written) == ResultOK)
            ++WrittenFiles;
        else
            Failed.Add(true);
        return;
    }

    const QString readText = FormatText(CommonTexts().FileRead, {sourceName});
    for (std::int32_t c = 0; c < channels; ++c) {
        const TDataFileName& name = names[static_cast<std::size_t>(c)];
        if (Record.Panel == ImportPanelWTLDrim || Record.Panel == ImportPanelLLB) {
            // From the second channel on, this still holds the counts of the channel before.
            ContentLines.clear();
            // The DRIM header depends on the channel. An LLB file has one output, and its header
            // takes the sample-window distance instead.
            if (Record.Panel == ImportPanelWTLDrim)
                MakeWTLDrimChannelHeader(SourceData, c, Header);
            else
                MakeLLBChannelHeader(SourceData, SampleWindow, Header);
            GetCountsBlockFromSource(ContentLines, SourceData, c);
        }
        result = WriteImportedDataFile(name, Header, ContentLines);
        // Outputs written before the failing channel stay in place and in Written, so a later file
        // cannot replace them. The remaining channels are not tried.
        if (result != ResultOK) {
            Fail(FailureText(result, language, sourceName), true);
            return;
        }
        Written.push_back(name);
        if (c == 0)
            ++WrittenFiles;
        // Further channels get as many blanks as the text of the read file is long, so that the
        // output names stand below each other.
        Log.AddScreenLine((c == 0 ? readText : QString(readText.size(), u' ')) +
                          FormatText(CommonTexts().FileWritten, {name.FullName}));
    }
}

} // namespace

// The enumeration value is the index into SourceTable, so both must keep the same order. A value
// outside the table gives the first record; a negative one becomes a huge unsigned index and ends
// there too.
const TImportSourceRecord& ImportSourceRecord(TImportSource source) {
    const auto index = static_cast<std::size_t>(source);
    return SourceTable[index < SourceTable.size() ? index : 0];
}

// CheckImportInput and the window's LoadExtDataSet test the same two panels themselves, so a new
// kind of source with a run list has to be added there as well.
bool ImportSourceHasRunList(TImportSource source) {
    const TImportPanel panel = ImportSourceRecord(source).Panel;
    return panel == ImportPanelWTLDrim || panel == ImportPanelILL;
}

// Gives one line per name in the same order, also for names that cannot be split, so the count
// matches what ImportRunLinesValid expects.
QStringList ImportRunLines(const QStringList& fileNames, TFileType sourceType) {
    QStringList lines;
    for (const QString& name : fileNames) {
        std::int32_t run = UndefinedInteger;
        std::int32_t extension = UndefinedInteger;
        // A name without a run prints the undefined integer, which Start refuses.
        std::ignore = SplitExternalFileName(name, sourceType, run, extension);
        lines.append(QString::number(run));
    }
    return lines;
}

QStringList ILLRunSuggestions(const QStringList& fileNames, TFileType sourceType) {
    QStringList lines;
    for (const QString& name : fileNames) {
        std::int32_t run = UndefinedInteger;
        std::int32_t extension = UndefinedInteger;
        TDataFileName dataName;
        // For the data name D0123456.001, mid(4, 4) takes "3456", and the suggestion is 3456000.
        // The next file number starts at 3457000, which leaves 1000 consecutive runs for the
        // channels of one file.
        if (SplitExternalFileName(name, sourceType, run, extension) == ResultOK &&
            MakeDataFileName(run, extension, dataName) == ResultOK)
            lines.append(dataName.FullName.mid(4, 4) + u"000"_s);
        else
            lines.append(u"000"_s);
    }
    return lines;
}

// The count has to match exactly because ImportFile finds the run of a file by its position. A
// list with no lines is valid for no files.
bool ImportRunLinesValid(const QStringList& runLines, int fileCount) {
    if (runLines.size() != fileCount)
        return false;
    for (const QString& line : runLines)
        if (!ValidRunLine(line))
            return false;
    return true;
}

// Inverse of 1 << index for the channel list: 1 gives 0 and 512 gives 9. Other counts go to the
// nearest power on the logarithmic scale, so 100 (about 6.64) gives 7, and 1024 is held at 9.
int WTLDrimChannelsIndex(std::int32_t channels) {
    if (channels < 1)
        return 0;
    const int index = static_cast<int>(std::lround(std::log2(static_cast<double>(channels))));
    return std::clamp(index, 0, 9);
}

// A value outside the enumeration gives 64, like the largest detector.
std::int32_t WTLDrimDetectorSize(TImportWTLDrimDetector detector) {
    switch (detector) {
    case ImportWTLDrimDetector16:
        return 16;
    case ImportWTLDrimDetector32:
        return 32;
    default:
        return 64;
    }
}

// Checks the fields of the chosen source's panel and no others, so a bad entry in a hidden panel
// cannot block the start. Errors counts fields, not lines: ten bad run lines are one error.
TImportInputCheck CheckImportInput(const TImportRunInput& input) {
    TImportInputCheck check;
    const TImportPanel panel = ImportSourceRecord(input.Source).Panel;
    if ((panel == ImportPanelWTLDrim || panel == ImportPanelILL) &&
        !ImportRunLinesValid(input.RunLines, static_cast<int>(input.FileNames.size()))) {
        check.RunLinesInvalid = true;
        ++check.Errors;
    }
    if (panel == ImportPanelLLB) {
        // Stays in the result for the run, which takes the converted number from here. For 0 and 1
        // the check passes; 1.5 and a text without a number fail.
        check.SampleWindow = StrToFloatOrUndefined(input.SampleWindowText);
        if (check.SampleWindow == UndefinedFloat || check.SampleWindow < SampleWindowMinimum ||
            check.SampleWindow > SampleWindowMaximum) {
            check.SampleWindowInvalid = true;
            ++check.Errors;
        }
    }
    return check;
}

// The text comes back with both places still open; the caller fills in the source and the output
// name.
QString AlreadyWrittenText(TLanguage language) {
    return LanguageTextOf(ImportRunTexts.AlreadyWritten, language);
}

// Returns true when the run may start, and otherwise has already told the user why. The tool
// program is tested first; if that fails, the input is not examined and the marks stay unchanged.
bool ImportCanStart(const TImportRunInput& input, TImportInputCheck& check,
                    const std::function<void(const TImportInputCheck&)>& markInputs) {
    QString toolMessage;
    // Reset at once, so that a return after the tool test leaves no result of an earlier check in
    // it.
    check = TImportInputCheck();
    if (!CheckToolProgram(ImportSourceRecord(input.Source).SourceType, toolMessage)) {
        ShowMessageBox(toolMessage, TitlePrefix, OK, Error);
        return false;
    }
    check = CheckImportInput(input);
    // Called for faultless input too, so that marks of an earlier attempt can be removed. It runs
    // before the message box, so the fields are marked while the user reads the number of errors.
    if (markInputs)
        markInputs(check);
    if (check.Errors > 0) {
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(check.Errors)}),
                       TitlePrefix, OK, Error);
        return false;
    }
    return true;
}

// Expects input that ImportCanStart has accepted, and the distance that its check produced. The
// call returns when the run has ended or was stopped, and gives the number of source files
// written.
int RunImport(const TImportRunInput& input, double sampleWindow, TExecutionLog& log) {
    const TBusyScope busy;
    TImportRun run(input, sampleWindow, log);
    return run.Run();
}
