/*
 * Converts data files one by one into a foreign format and saves each result under a name built
 * from its source. RunExport loads a file, obtains the output name, has MakeExportLines build the
 * text and only then saves it, logging success or failure before it goes on. The loaded block
 * lines sit in the shared BlockLineLists, so each file must be converted before the next one is
 * loaded. SourceTable decides which destinations go with which source, and ExportCanStart is meant
 * to be asked before the run.
 */
#include "accessories/ExportRun.h"

#include "accessories/ImportRun.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "formats/ExportFormats.h"
#include "formats/ILLZFiles.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFiles.h"
#include "toolbox/Reporting.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const std::array<TExportSourceRecord, ExportSourceCount> SourceTable = {{
    {u"2-dim - SANSDRaw: \"D1234567.001\""_s, RawData, {RawDAT, RawILLZ01}},
    {u"2-dim - SANSDAni: \"D1234567.890\""_s, AniData, {AniDAT, AniILLZee}},
    {u"1-dim - SANSDIso: \"D1234567.890\""_s, IsoData, {IsoDAT, IsoEPW, IsoPDH, IsoPRN}},
}};
// clang-format on

} // namespace

// The Shortened texts begin with a dash because RunExport appends them to the end of the line that
// reports the written file.
const TExportRunTexts ExportRunTexts = {
    .Shortened = {u" - Run or extension number shortened."_s,
                  u" - Run- oder Extensionnummer gekürzt."_s,
                  u" - ~Run or extension number shortened."_s},
    .ZDetector = {u"The ILL \"Z\" format holds 64 x 64 cells."_s,
                  u"Das ILL \"Z\" Format enthält 64 x 64 Zellen."_s,
                  u"El formato ILL \"Z\" contiene 64 x 64 celdas."_s},
};

namespace {

// The lines of the output of one source file of the detector, the source read just before.
TResultCode MakeExportLines(TFileType destType, const QString& outName, std::int32_t outRun,
                            std::int32_t outExtension, const TBlockFileHeader& header,
                            const TAniPoints& points, TDetectorSize detector, QStringList& lines) {
    // The raw and anisotropic ".DAT" kinds are written from the points, the others from the header
    // and the block lines of the file just loaded. Only AniILLZee passes error lines; RawILLZ01
    // gives an empty list. The default branch serves the four isotropic kinds of SourceTable.
    switch (destType) {
    case RawDAT:
        return MakeRawDATLines(points, detector, lines);
    case AniDAT:
        return MakeAniDATLines(points, detector, lines);
    case RawILLZ01:
    case AniILLZee:
        return MakeILLZLines(destType, outName, outRun, outExtension, header,
                             BlockLineLists[CountsBlock],
                             destType == AniILLZee ? BlockLineLists[ErrorsBlock] : QStringList(),
                             detector.X, detector.Y, lines);
    default:
        return MakeIsoExportLines(destType, outName, outRun, outExtension, header,
                                  BlockLineLists[CountsBlock], lines);
    }
}

} // namespace

const TExportSourceRecord& ExportSourceRecord(TExportSource source) {
    // A negative value turns into a very large index in this cast, so it ends at the last record
    // just like a value past the end.
    const auto index = static_cast<std::size_t>(source);
    return SourceTable[index < SourceTable.size() ? index : SourceTable.size() - 1];
}

QString ExportDestCaption(TFileType destType) {
    switch (destType) {
    case RawDAT:
        return u"ASCII: \"1234567X001.DAT\""_s;
    case RawILLZ01:
        return u"ILL: \"Z34567.Z01\""_s;
    case AniDAT:
        return u"ASCII: \"1234567X890.DAT\""_s;
    case AniILLZee:
        return u"ILL: \"Z34567.Z90\""_s;
    case IsoDAT:
        return u"X-Y-E: \"1234567X890.DAT\""_s;
    case IsoEPW:
        return u"EasyPlot: \"34567X90.EPW\""_s;
    case IsoPDH:
        return u"Glatter: \"34567X90.PDH\""_s;
    case IsoPRN:
        return u"PeakFit: \"34567X90.PRN\""_s;
    default:
        return {};
    }
}

bool ExportDestIsDAT(TFileType destType) {
    return destType == RawDAT || destType == AniDAT || destType == IsoDAT;
}

QString RunExtensionShortenedText(TLanguage language) {
    return LanguageTextOf(ExportRunTexts.Shortened, language);
}

bool ExportCanStart(TFileType destType) {
    // Both dimensions are compared, so a 64 x 128 detector is refused too. Destinations other than
    // the two ILL "Z" kinds pass at any detector size.
    if ((destType == RawILLZ01 || destType == AniILLZee) &&
        CurrentDetectorSize() != TDetectorSize{ILLZDetectorSize, ILLZDetectorSize}) {
        ShowMessageBox(LanguageTextOf(ExportRunTexts.ZDetector, GlobalSettings.Language),
                       TitlePrefix, OK, Error);
        return false;
    }
    return true;
}

int RunExport(const TDataFileNames& fileNames, TExportSource source, TFileType destType,
              std::int32_t nameType, TExecutionLog& log) {
    const TBusyScope busy;
    // The detector and the normalizer of the run, read once: a change during the run cannot
    // reach them.
    const TDetectorSize detector = CurrentDetectorSize();
    const TNormalizer normalizer = GlobalSettings.Normalizer;
    const TFileType sourceType = ExportSourceRecord(source).SourceType;
    const int count = static_cast<int>(fileNames.size());
    // The "Z" output takes its counts from BlockLineLists and not from the points, so the loader
    // is asked to keep those lines for these two kinds.
    const bool keepCountsLines = destType == RawILLZ01 || destType == AniILLZee;
    TBlockFileHeader header;
    TAniPoints points;
    QStringList lines;
    QStringList writtenNames; // every output of this run
    int written = 0;
    TFailedFiles failed;
    ShowProgress(0, count, 1, TitlePrefix);
    log.AddExecutionStartedText();
    for (const TDataFileName& fileName : fileNames) {
        StepProgress();
        const TLanguage language = GlobalSettings.Language;
        // Header and lines are reused for all files. Without clearing them, text of the previous
        // file could end up in this output.
        ClearHeaderLines(header);
        lines.clear();
        TResultCode result = ResultOK;
        // Isotropic files skip the points: their block lines are read in full and copied into the
        // header, and the output is built from those. The two-dimensional kinds also need the
        // points, which LoadDataFileContent fills.
        if (sourceType == IsoData) {
            result = LoadDataFileHeader(fileName.FullName, IsoData, ReadFull, detector);
            if (result == ResultOK)
                CopyBlockLinesToHeader(header);
        } else {
            result = LoadDataFileContent(fileName, header, points, normalizer, detector,
                                         keepCountsLines);
            // The list was read for the kind; the file may have changed since.
            if (result == ResultOK && points.DataType != sourceType)
                result = ResultWrongFileType;
        }
        QString outName;
        QString note;
        if (result == ResultOK) {
            std::int32_t outRun = 0;
            std::int32_t outExtension = 0;
            result = MakeExternalFileName(fileName, destType, header, nameType, outName, outRun,
                                          outExtension);
            // A shortened number is a success with a remark: the note is kept for the log line,
            // and the result is set back so that the conversion goes on.
            if (result == ResultShortened) {
                note = RunExtensionShortenedText(language);
                result = ResultOK;
            }
            if (result == ResultOK)
                result = MakeExportLines(destType, outName, outRun, outExtension, header, points,
                                         detector, lines);
        }
        // A failure from here on is one of saving: the file was read and converted.
        const bool converted = result == ResultOK;
        QString failure;
        // A file ends in one of three ways: not converted, name already used, or handed to saving.
        // writtenNames receives a name only after a successful save, so a name whose save failed
        // stays free for a later file. As an example of a clash, two runs that both come out as
        // 34567X90.EPW give one output, and the second is reported as a failure. Letter case is
        // ignored because some file systems treat such names as one file.
        if (!converted) {
            failure = DataFileLoadErrorText(result, sourceType, fileName.FullName);
        } else if (writtenNames.contains(outName, Qt::CaseInsensitive)) {
            // Names shortened to the same digits must not replace an output of this run.
            failure = FormatText(AlreadyWrittenText(language), {fileName.FullName, outName});
        } else {
            result = SaveStringsToFile(lines, WorkPath(outName));
            if (result != ResultOK)
                failure = DataFileLoadErrorText(result, sourceType, fileName.FullName);
        }
        // The empty text is the mark of success, so each failure above has to supply a message; a
        // failure without one would be counted as written.
        if (failure.isEmpty()) {
            ++written;
            writtenNames.append(outName);
            log.AddScreenLine(FormatText(CommonTexts().FileRead, {fileName.FullName}) +
                              FormatText(CommonTexts().FileWritten, {outName}) + note);
        } else {
            log.AddScreenAndMessageLine(failure);
            // True here covers both a failed save and a name already used in this run; false means
            // that loading, naming or converting failed.
            failed.Add(converted);
        }
        log.AddScreenLineBlank();
        // Tested after the file has been saved and logged, so an abort takes effect between files
        // and leaves the outputs written so far in place. The summary then shows, for example, 2
        // written of 5.
        if (ProgressAborted())
            break;
    }
    log.AddExecutionFinishedTextNumberOfFiles(written, count);
    CloseProgress();
    if (log.AnyMessages())
        ShowMessageBoxWithDetails(failed.Heading(), log.MessageList, TitlePrefix, OK, Warning);
    return written;
}
