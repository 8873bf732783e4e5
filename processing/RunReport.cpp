/*
 * Writes the report lines of runs to an execution log, which takes screen lines and log lines
 * separately. Screen texts come from CommonTexts or the language tables, log texts from
 * CommonLogTexts and the keys of the data types. Single facts such as dead time or normalization
 * pass through ReportScreenAndLogLine, which fills both patterns with the same arguments. Headers
 * and stop messages add their lines one by one, because screen and log differ there in content
 * too.
 */
#include "processing/RunReport.h"

#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "processing/ComFileContent.h"

using namespace Qt::StringLiterals;

namespace {

// Screen and log get different headers. The screen shows the number of files and a separator, the
// log leaves out the number and gets the table head instead. Any kind other than RunTableReduction
// takes the transmission head.
void ReportHeader(const QString& screenName, const QString& logName, std::int32_t files,
                  TRunTableKind kind, TExecutionLog& log) {
    log.AddScreenLineBlank();
    log.AddScreenLine(
        FormatText(CommonTexts().DataTypeReading, {screenName, QString::number(files)}));
    log.AddScreenLine(CommonTexts().Separator);
    log.AddLogLineBlank();
    log.AddLogLine(FormatText(CommonLogTexts().DataTypeReading, {logName}));
    log.AddLogLine(kind == RunTableReduction ? CommonLogTexts().ReductionTableHead
                                             : CommonLogTexts().TransmissionTableHead);
}

} // namespace

// A stored language at or beyond LanguageCount falls back to English, so the result can index the
// language tables.
TLanguage ReportLanguage() {
    return static_cast<int>(GlobalSettings.Language) < LanguageCount ? GlobalSettings.Language
                                                                     : English;
}

// Both patterns receive the same argument list, so their placeholders must agree in number and
// order.
void ReportScreenAndLogLine(TExecutionLog& ALogFrame, const QString& AScreenPattern,
                            const QString& ALogPattern, const QStringList& AArguments) {
    ALogFrame.AddScreenLine(FormatText(AScreenPattern, AArguments));
    ALogFrame.AddLogLine(FormatText(ALogPattern, AArguments));
}

// Types after SampleN have no entry to show and give an empty name. Only the text of SampleN holds
// a placeholder for the sample number; for the other types ASampleNumber is ignored.
QString ReductionTypeScreenName(TReductionType AReductionType, std::int32_t ASampleNumber) {
    if (AReductionType > SampleN)
        return {};
    const QString& name =
        LanguageTextOf(DataCommonTexts.ReductionType[AReductionType], ReportLanguage());
    return AReductionType == SampleN ? FormatText(name, {QString::number(ASampleNumber)}) : name;
}

// The value is formatted by the rule of the dead time item, so the report shows it as that item is
// written.
void ReportDeadtime(TExecutionLog& ALogFrame, double ADeadtime) {
    ReportScreenAndLogLine(ALogFrame, CommonTexts().DetectorDeadtime,
                           CommonLogTexts().DetectorDeadtime,
                           {FormatItemValue(DefaultDeadtime, ADeadtime)});
}

void ReportNormalization(TNormalizer ANormalizer, TExecutionLog& ALogFrame) {
    ReportScreenAndLogLine(ALogFrame, CommonTexts().NormalizationTo,
                           CommonLogTexts().NormalizationTo, {NormalizerItemName(ANormalizer)});
}

void ReportMaskFile(const TAniMaskFile& AMaskFile, TExecutionLog& ALogFrame) {
    // An empty mask holds content too; only a mask that came from a file has a name.
    if (AMaskFile.VarContentExists && !AMaskFile.NameOfFile.isEmpty())
        ReportScreenAndLogLine(ALogFrame, CommonTexts().MaskFile, CommonLogTexts().MaskFile,
                               {AMaskFile.NameOfFile});
    else
        ReportScreenAndLogLine(ALogFrame, CommonTexts().NoMaskFile, CommonLogTexts().NoMaskFile,
                               {});
}

void ReportDetectorCells(std::int32_t AX1, std::int32_t AX2, std::int32_t AY1, std::int32_t AY2,
                         TExecutionLog& ALogFrame) {
    // "%3d": at least three characters.
    QString screen = CommonTexts().DetectorCellsUsed;
    QString log = CommonLogTexts().DetectorCellsUsed;
    // Each pass replaces the first "%3d" still left, so the values land in the order X1, X2, Y1,
    // Y2. Both texts must therefore hold four placeholders in this order.
    for (const std::int32_t value : {AX1, AX2, AY1, AY2}) {
        // Padding goes on the left: 5 becomes two blanks and "5", 128 stays as it is, and 1024
        // keeps its four digits because rightJustified does not truncate by default.
        const QString number = QString::number(value).rightJustified(3);
        screen.replace(screen.indexOf(u"%3d"_s), 3, number);
        log.replace(log.indexOf(u"%3d"_s), 3, number);
    }
    ALogFrame.AddScreenLine(screen);
    ALogFrame.AddLogLine(log);
}

// The type indexes ReductionTypeKeys directly, so it must be one that has a key. No sample number
// is passed here; numbered samples go through ReportSampleHeader.
void ReportDataTypeHeader(TReductionType AReductionType, std::int32_t ANumberOfFiles,
                          TRunTableKind AKind, TExecutionLog& ALogFrame) {
    ReportHeader(ReductionTypeScreenName(AReductionType), ReductionTypeKeys[AReductionType],
                 ANumberOfFiles, AKind, ALogFrame);
}

// The number enters both names, through the SampleN text for the screen and through SampleKey for
// the log.
void ReportSampleHeader(std::int32_t ASampleNumber, std::int32_t ANumberOfFiles,
                        TRunTableKind AKind, TExecutionLog& ALogFrame) {
    ReportHeader(ReductionTypeScreenName(SampleN, ASampleNumber), SampleKey(ASampleNumber),
                 ANumberOfFiles, AKind, ALogFrame);
}

// Laid out like the header of a used type, but without a file count and without a table head in
// the log, since no rows follow for it.
void ReportUnusedDataType(TReductionType AReductionType, TExecutionLog& ALogFrame) {
    ALogFrame.AddScreenLineBlank();
    ALogFrame.AddScreenLine(
        FormatText(CommonTexts().DataTypeNotUsed, {ReductionTypeScreenName(AReductionType)}));
    ALogFrame.AddScreenLine(CommonTexts().Separator);
    ALogFrame.AddLogLineBlank();
    ALogFrame.AddLogLine(
        FormatText(CommonLogTexts().DataTypeNotUsed, {ReductionTypeKeys[AReductionType]}));
}

// The reason is always shown on screen, but enters the log only if ALogStopText is given. The log
// then closes with the aborted line in either case, so a stopped run can be recognized there even
// without a reason.
void ReportRunStopped(const QString& AStopText, TExecutionLog& ALogFrame,
                      const QString& ALogStopText) {
    ALogFrame.AddScreenLineBlank();
    ALogFrame.AddLogLineBlank();
    ALogFrame.AddScreenLine(AStopText);
    if (!ALogStopText.isEmpty())
        ALogFrame.AddLogLine(ALogStopText);
    ALogFrame.AddLogLine(CommonLogTexts().ExecutionAborted);
}
