/*
 * Runs a command file of one of three kinds: data reduction, transmission or merge. Control passes
 * through stages that can each stop the run: the default values are read and checked, then the
 * file lists are parsed into local records, and only then is the log shown and the calculation
 * started. The calculation is handed over as a callable to a frame that writes the start and
 * finish texts around it and, if wanted, saves the log. Errors before the frame appear in message
 * boxes, while the frame and the calculations report to the log.
 */
#include "processing/ComFileExecution.h"

#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "datafiles/MaskFiles.h"
#include "processing/AniCalculation.h"
#include "processing/ComFileContent.h"
#include "processing/Corrections.h"
#include "processing/RunReport.h"
#include "processing/Transmission.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString& MessageTitle = TitlePrefix;

// First and last column, first and last row; false unless they are four integers of an area
// on the detector.
bool ReadArea(const TCommandFile& file, TDetectorSize detector, std::array<std::int32_t, 4>& area) {
    // The area is filled as the values are parsed, so after a false result it may hold only some
    // of them and must not be used.
    TSplitString split;
    split.Split(file.ReadItem(DefaultBlock, DefaultAreaLimits));
    if (split.NumberOfSubStrings != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        area[i] = StrToIntOrUndefined(split.SubStrings[static_cast<qsizetype>(i)]);
        if (IsUndefinedInteger(area[i]))
            return false;
    }
    // With both ranges in ascending order, testing two opposite corners covers the whole
    // rectangle: for 10, 20, 5, 15 these are the cells (10, 5) and (20, 15).
    return area[0] <= area[1] && area[2] <= area[3] &&
           CellInsideDetectorLimits(area[0], area[2], detector) &&
           CellInsideDetectorLimits(area[1], area[3], detector);
}

} // namespace

TResultCode ExecuteCommandFile(const TCommandFile& ACommandFile, TCommandRunKind AKind,
                               bool ASaveLogInCommandFile, TExecutionLog& ALogFrame,
                               const std::function<void()>& AShowLog) {
    const TBusyScope busy;
    // What the run's calculations take from the settings, read once as it starts.
    const TDetectorGeometry detector = CurrentDetectorGeometry();
    const bool overwrite = GlobalSettings.AniOverwrite;
    // Keeps this initial state when the command file names no mask file; a transmission run passes
    // it on either way.
    TAniMaskFile mask(detector.SizeX, detector.SizeY);

    double deadtime = detector.Deadtime;
    TNormalizer normalizer = GlobalSettings.Normalizer;
    std::array<std::int32_t, 4> area{};
    // Collects the failures of all default values, so that one message covers them together.
    bool defaultErrors = false;
    if (AKind != CommandRunMerge) {
        const double read = ACommandFile.ReadItemFloat(DefaultBlock, DefaultDeadtime);
        // A dead time missing from the file leaves the one from the settings in force. The
        // normaliser has no such fallback: NoNormalizer stops the run.
        if (!IsUndefinedFloat(read))
            deadtime = read;
        normalizer = ACommandFile.ReadItemDefaultNormalizer();
        defaultErrors = normalizer == NoNormalizer;
    }
    if (AKind == CommandRunTransmission) {
        // The call stands before the "||" so that it is made even after an earlier error; the mask
        // file below is loaded in the same way.
        defaultErrors = !ReadArea(ACommandFile, detector.Size(), area) || defaultErrors;
        const QString maskFile = ACommandFile.ReadItem(DefaultBlock, DefaultMaskFile);
        if (maskFile != ItemNotFound)
            defaultErrors =
                mask.LoadFromFile(maskFile, detector.Size()) != ResultOK || defaultErrors;
    }
    if (defaultErrors) {
        ShowMessageBox(CommonTexts().CommandDefaultErrors, MessageTitle, OK, Error);
        return ResultNotOK;
    }

    // Starts with empty lists, and an empty list means an unused role. The transmission reader
    // fills only Cadmium and Empty, so the other roles stay unused there.
    TCorrectionUsedFileNames correctionNames;
    TAniSampleUsedFileNames aniSampleNames;
    TAniCorrectionUsedIndividualValues correctionValues;
    TAniSampleUsedIndividualValues sampleValues;
    TReductionKind reductionKind = ReductionKindStandard;
    TSampleUsedFileNames transSampleNames;
    TResultCode content = ResultOK;
    if (AKind == CommandRunReduction)
        content = ACommandFile.TypeOfFile == AniCommand
                      ? AniReadCommandFileContentOld(ACommandFile, correctionNames, aniSampleNames,
                                                     correctionValues, sampleValues, reductionKind)
                      : AniReadCommandFileContentNew(ACommandFile, correctionNames, aniSampleNames,
                                                     correctionValues, sampleValues, reductionKind);
    else if (AKind == CommandRunTransmission)
        content = TransReadCommandFileContent(ACommandFile.Buffer[CommandBlock], correctionNames,
                                              transSampleNames);
    // No message here, since the reader has already shown its own.
    if (content != ResultOK)
        return ResultNotOK;

    // An empty function is allowed and skipped, as calling it would throw. Coming after the
    // checks, the log is not brought up for a file that cannot be run.
    if (AShowLog)
        AShowLog();
    // The lambda captures the locals by reference, which holds because the frame calls it before
    // returning and does not keep it.
    RunFramedCommandFile(ACommandFile, ASaveLogInCommandFile, ALogFrame, [&] {
        if (AKind != CommandRunMerge) {
            ReportDeadtime(ALogFrame, deadtime);
            ReportNormalization(normalizer, ALogFrame);
        }
        if (AKind == CommandRunReduction) {
            AniCalculation(correctionNames, aniSampleNames, correctionValues, sampleValues,
                           reductionKind, deadtime, normalizer, detector.Size(), overwrite,
                           ALogFrame);
        } else if (AKind == CommandRunTransmission) {
            ReportMaskFile(mask, ALogFrame);
            ReportDetectorCells(area[0], area[1], area[2], area[3], ALogFrame);
            TFloat1DArray transmissions;
            TFloat1DArray errors;
            // The calculation reports its own failures in the log.
            (void)CalculateTransmissions(correctionNames, transSampleNames, mask, detector.Size(),
                                         deadtime, normalizer, area[0], area[1], area[2], area[3],
                                         true, transmissions, errors, true, ALogFrame);
        }
    });
    // Tells that the run was carried out, not that its calculation succeeded: a failed
    // transmission calculation also ends here.
    return ResultOK;
}

void RunFramedCommandFile(const TCommandFile& ACommandFile, bool ASaveLogInCommandFile,
                          TExecutionLog& ALogFrame, const std::function<void()>& ARun) {
    ALogFrame.AddExecutionStartedText();
    ARun();
    // Added before the log is written below, so that the saved text includes the finish line.
    ALogFrame.AddExecutionFinishedTextFileName(ACommandFile.NameOfFile);
    // A command file without a name has no place to save to, so its log stays in the frame. A
    // failed write is shown but does not change the result of the run.
    if (!ACommandFile.NameOfFile.isEmpty() && ASaveLogInCommandFile) {
        QString errorText;
        if (WriteTextListFile(ACommandFile.NameOfFile, ALogFrame.LogList, errorText) != ResultOK)
            ShowMessageBox(errorText, MessageTitle, OK, Error);
    }
}
