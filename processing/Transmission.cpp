/*
 * Computes sample transmissions from summed detector counts and reports them on screen, in the log
 * and in an optional summary. CalculateTransmissions first sums the cadmium and empty-beam lists,
 * then takes the samples in order of their number, each through TTransmissionRun::SumOf, which
 * loads a list, sums the area and corrects raw data. A failure anywhere stores its text through
 * Stop and returns false. That value travels in one flag, which ends the loops, and the text is
 * reported once at the end.
 */
#include "processing/Transmission.h"

#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "datafiles/ValueFormat.h"
#include "processing/Corrections.h"
#include "processing/RunReport.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString& ProgressTitle = TitlePrefix;
// Between the file name and the sample name of a file read: the width of the result column.
const QString ReadLineGap = QString(19, u' ') + u"- "_s;

} // namespace

// The sample note begins with a space because it is appended directly to the line with the
// transmission.
const TTransmissionTexts TransmissionTexts = {
    .EmptyEqualsCadmium =
        {u"The empty-beam counts equal the cadmium counts in the area used: no transmission can be calculated."_s,
         u"Die Zählrate des leeren Strahls ist gleich der von Cadmium im benutzten Bereich: keine Transmission berechenbar."_s,
         u"~The empty-beam counts equal the cadmium counts in the area used: no transmission can be calculated."_s},
    .SampleEqualsCadmium = {u" (sample counts equal cadmium counts: no error)"_s,
                            u" (Zählrate der Probe gleich der von Cadmium: kein Fehler)"_s,
                            u"~ (sample counts equal cadmium counts: no error)"_s},
};

namespace {

// The sum of the unmasked cells of the area.
double AreaSum(const TAniPoints& data, const TBoolean2DArray& mask, std::int32_t x1,
               std::int32_t x2, std::int32_t y1, std::int32_t y2) {
    // The last row is the smallest of y2, the last data row and the last mask row, so an area
    // reaching past the detector is cut: y2 = 127 with 64 rows ends at 63. Signed 64-bit numbers
    // let an empty array give -1, and the loop then does not run.
    const std::int64_t lastY =
        std::min<std::int64_t>({y2, static_cast<std::int64_t>(data.CellsCounts.size()) - 1,
                                static_cast<std::int64_t>(mask.Height()) - 1});
    double sum = 0.0;
    for (std::int64_t y = std::max(y1, 0); y <= lastY; ++y) {
        const TFloat1DArray& row = data.CellsCounts[static_cast<std::size_t>(y)];
        const TBoolean2DArray::TConstRow masked = mask[static_cast<std::size_t>(y)];
        // Taken anew for each row, since each row of the counts carries its own length.
        const std::int64_t lastX =
            std::min<std::int64_t>({x2, static_cast<std::int64_t>(row.size()) - 1,
                                    static_cast<std::int64_t>(masked.size()) - 1});
        for (std::int64_t x = std::max(x1, 0); x <= lastX; ++x)
            if (!masked[static_cast<std::size_t>(x)])
                sum += row[static_cast<std::size_t>(x)];
    }
    return sum;
}

// Holds what stays the same for the lists of one calculation, so that SumOf needs only the list
// and its results. The mask and the log are kept as references and must outlive the object.
class TTransmissionRun {
public:
    TTransmissionRun(const TAniMaskFile& mask, TDetectorSize detector, double deadtime,
                     TNormalizer normalizer, std::int32_t x1, std::int32_t x2, std::int32_t y1,
                     std::int32_t y2, TExecutionLog& log)
        : Mask(mask), Detector(detector), Deadtime(deadtime), Normalizer(normalizer), X1(x1),
          X2(x2), Y1(y1), Y2(y2), Log(log) {}

    // The summed, corrected counts of a list in the area: its sum and error; false (the run
    // stops) when a file was not read or the data cannot be corrected.
    bool SumOf(const TDataFileNames& names, const QString& dataSetName, double& sum, double& error,
               bool& errorUsable, TDataFileNames& loaded, TBlockFileHeaders& headers) {
        // "Abort after this file" also holds between lists of one file each.
        if (ProgressAborted())
            return Stop(CommonTexts().ExecutionAborted);
        // The loader requires both objects, but nothing here reads them afterwards.
        TAniIndividualValues aniValues;
        TRadialIndividualValues radialValues;
        // Fewer names read than named is the failure; the loader has reported why.
        (void)LoadAndAddDataFiles(LoaderKindTransmission, names, loaded, headers, aniValues,
                                  radialValues, Data, &Log, QString(), false, true, Normalizer,
                                  Detector);
        // An empty list would pass the size comparison, as 0 is not less than 0, so it is refused
        // separately. After a success loaded and headers therefore have a last entry, which the
        // summary row relies on.
        if (loaded.size() < names.size() || names.empty())
            return Stop(CommonTexts().ExecutionAborted);
        for (std::size_t i = 0; i < loaded.size(); ++i)
            Log.AddLogLine(loaded[i].FullName + ReadLineGap +
                           GetHeaderItemValue(headers[i], SampleBlock, SampleName));
        sum = AreaSum(Data, Mask.CellsMasked, X1, X2, Y1, Y2);
        error = 0.0;
        // Data that are not raw keep their plain sum: neither dead time nor normalisation is
        // applied to them here.
        if (Data.DataType != RawData) {
            // Reduced data bring no count statistics of the area.
            errorUsable = false;
            // SumOf never sets errorUsable back to true. Cadmium and empty beam share one flag, so
            // a single reduced list among them removes the error from all samples.
            return true;
        }
        double f = 1.0;
        const TCorrectionFault fault = RawDataFactor(Data, Deadtime, f);
        if (fault != CorrectionOK)
            return Stop(CorrectionFaultText(fault, dataSetName));
        // The error must be taken from the counted sum before the next line scales it. With a sum
        // of 10000 and f = 0.01 it is CountError(10000) * 0.01, not CountError(100).
        error = CountError(sum) * f;
        sum *= f;
        return true;
    }

    // Returns false so that a caller can store the text and pass on the failure in one statement.
    // Nothing is written here.
    bool Stop(const QString& text) {
        StopText = text;
        return false;
    }

    // Has a meaning only after SumOf or Stop has returned false.
    QString StopText;

private:
    const TAniMaskFile& Mask;
    const TDetectorSize Detector;
    const double Deadtime;
    const TNormalizer Normalizer;
    const std::int32_t X1, X2, Y1, Y2;
    TExecutionLog& Log;
    // One buffer serves the lists in turn, so the sum of a list has to be taken before the next
    // one is loaded.
    TAniPoints Data;
};

// Screen, log and summary share this format, so a value reads the same in all three.
QString TransmissionText(double value) {
    return FormatItemValue(HistoryTransmission, value);
}

} // namespace

TResultCode CalculateTransmissions(const TCorrectionUsedFileNames& ACorrectionFileNames,
                                   const TSampleUsedFileNames& ASampleFileNames,
                                   const TAniMaskFile& AMask, double ADeadtime,
                                   TNormalizer ANormalizer, std::int32_t AX1, std::int32_t AX2,
                                   std::int32_t AY1, std::int32_t AY2, bool ASummary,
                                   TFloat1DArray& ATransmissions, TFloat1DArray& AErrors,
                                   bool AProgress, TExecutionLog& ALogFrame) {
    // The detector size is read once here and then holds for the whole calculation.
    return CalculateTransmissions(ACorrectionFileNames, ASampleFileNames, AMask,
                                  CurrentDetectorSize(), ADeadtime, ANormalizer, AX1, AX2, AY1, AY2,
                                  ASummary, ATransmissions, AErrors, AProgress, ALogFrame);
}

TResultCode CalculateTransmissions(const TCorrectionUsedFileNames& ACorrectionFileNames,
                                   const TSampleUsedFileNames& ASampleFileNames,
                                   const TAniMaskFile& AMask, TDetectorSize ADetector,
                                   double ADeadtime, TNormalizer ANormalizer, std::int32_t AX1,
                                   std::int32_t AX2, std::int32_t AY1, std::int32_t AY2,
                                   bool ASummary, TFloat1DArray& ATransmissions,
                                   TFloat1DArray& AErrors, bool AProgress,
                                   TExecutionLog& ALogFrame) {
    // Both arrays are indexed by sample number and filled with 0 at the start, so samples that are
    // skipped or not reached need no further handling. Entry 0 belongs to no sample and stays 0.
    ATransmissions.assign(ASampleFileNames.size(), 0.0);
    AErrors.assign(ASampleFileNames.size(), 0.0);
    TTextTable summary;
    summary.AddRow({CommonTexts().DataFileHead, CommonTexts().SampleNameHead,
                    CommonTexts().TransmissionHead, CommonTexts().ErrorHead});
    if (AProgress) {
        std::size_t count =
            ACorrectionFileNames[Cadmium].size() + ACorrectionFileNames[Empty].size();
        // Samples count from 1 here and in the loop below; entry 0 is passed over.
        for (std::size_t n = 1; n < ASampleFileNames.size(); ++n)
            count += ASampleFileNames[n].size();
        // The count is limited to the largest int before the cast, which could otherwise give a
        // negative maximum.
        ShowProgress(0, static_cast<int>(std::min<std::size_t>(count, 2147483647)), 1,
                     ProgressTitle);
    }

    TTransmissionRun run(AMask, ADetector, ADeadtime, ANormalizer, AX1, AX2, AY1, AY2, ALogFrame);
    bool correctionErrorsUsable = true;
    // Cadmium and its error stay 0 when no cadmium files are named, so the formulas below then
    // subtract nothing.
    double cadmium = 0.0, cadmiumError = 0.0, empty = 0.0, emptyError = 0.0;
    bool going = true;
    for (const TReductionType role : {Cadmium, Empty}) {
        const TDataFileNames& names = ACorrectionFileNames[role];
        if (names.empty()) {
            // The two roles differ when they have no files: the empty beam is the divisor and
            // cannot be missed, while cadmium is only reported as unused.
            if (role == Empty) {
                going = run.Stop(CommonTexts().EmptyHoleRequired + u"\r\n"_s +
                                 CommonTexts().ExecutionAborted);
                break;
            }
            ReportUnusedDataType(role, ALogFrame);
            continue;
        }
        ReportDataTypeHeader(role, static_cast<std::int32_t>(names.size()), RunTableTransmission,
                             ALogFrame);
        TDataFileNames loaded;
        TBlockFileHeaders headers;
        // The role picks which pair of variables SumOf fills; both pairs are needed later for each
        // sample.
        going = run.SumOf(names, ReductionTypeScreenName(role), role == Cadmium ? cadmium : empty,
                          role == Cadmium ? cadmiumError : emptyError, correctionErrorsUsable,
                          loaded, headers);
        if (!going)
            break;
    }
    // An area without counts of its own (every cell masked, say) gives no transmission at all.
    if (going && empty == cadmium)
        going = run.Stop(LanguageTextOf(TransmissionTexts.EmptyEqualsCadmium, ReportLanguage()));

    // The flag stands in the condition so that a stop among the corrections skips the samples
    // altogether.
    for (std::size_t n = 1; going && n < ASampleFileNames.size(); ++n) {
        const TDataFileNames& names = ASampleFileNames[n];
        if (names.empty())
            continue;
        const auto number = static_cast<std::int32_t>(n);
        ReportSampleHeader(number, static_cast<std::int32_t>(names.size()), RunTableTransmission,
                           ALogFrame);
        // Starts as true for each sample, so a sample of reduced data loses only its own error.
        bool sampleErrorUsable = true;
        double sample = 0.0, sampleError = 0.0;
        TDataFileNames loaded;
        TBlockFileHeaders headers;
        going = run.SumOf(names, ReductionTypeScreenName(SampleN, number), sample, sampleError,
                          sampleErrorUsable, loaded, headers);
        // Leaves before the arrays are written, so the failed sample keeps 0 while earlier samples
        // keep their results.
        if (!going)
            break;

        // The divisor cannot be 0, as equal counts have stopped the run above. Counts of 600 for
        // the sample, 100 for cadmium and 1100 for the empty beam give 500 / 1000 = 0.5.
        const double transmission = (sample - cadmium) / (empty - cadmium);
        double error = 0.0;
        // The errors add linearly; relative errors, so the error of a negative transmission is
        // as large as that of its opposite.
        const bool sampleIsCadmium = sample == cadmium;
        // With errors of 20 for that sample, 10 for cadmium and 30 for the empty beam this gives
        // (40 / 1000 + 30 / 500) * 0.5 = 0.05. Equal sample and cadmium counts are left out
        // because they would divide by 0.
        if (correctionErrorsUsable && sampleErrorUsable && !sampleIsCadmium)
            error = (std::fabs((emptyError + cadmiumError) / (empty - cadmium)) +
                     std::fabs((sampleError + cadmiumError) / (sample - cadmium))) *
                    std::fabs(transmission);
        ATransmissions[n] = transmission;
        AErrors[n] = error;

        const QString note = sampleIsCadmium ? LanguageTextOf(TransmissionTexts.SampleEqualsCadmium,
                                                              ReportLanguage())
                                             : QString();
        // The note is held twice, since the log stays English whatever language the screen uses.
        const QString logNote =
            sampleIsCadmium ? TransmissionTexts.SampleEqualsCadmium[English] : QString();
        // An error of 0 stands for "no error known", so it is left out of the line and is blank in
        // the summary.
        if (error != 0.0) {
            const QStringList values = {TransmissionText(transmission), TransmissionText(error)};
            ALogFrame.AddScreenLine(FormatText(CommonTexts().TransmissionWithError, values));
            ALogFrame.AddLogLine(FormatText(CommonLogTexts().TransmissionWithError, values));
        } else {
            const QStringList values = {TransmissionText(transmission)};
            ALogFrame.AddScreenLine(FormatText(CommonTexts().TransmissionAlone, values) + note);
            ALogFrame.AddLogLine(FormatText(CommonLogTexts().TransmissionAlone, values) + logNote);
        }
        // A sample summed from several files gets one row, with the name and header of the last
        // file.
        summary.AddRow(
            {loaded.back().FullName, GetHeaderItemValue(headers.back(), SampleBlock, SampleName),
             TransmissionText(transmission), error != 0.0 ? TransmissionText(error) : QString()});
    }

    // After a stop the summary is left out, even if some samples were computed.
    if (going && ASummary) {
        ALogFrame.AddSummaryText();
        ALogFrame.AddScreenLineList(
            summary.GetFormattedLines(u", "_s, Qt::AlignRight, ColWidthModeAutomatic, 0));
    }
    // Both loops leave by way of this point, so a stop is reported once and the progress display
    // is closed in either case.
    if (!going)
        ReportRunStopped(run.StopText, ALogFrame);
    if (AProgress)
        CloseProgress();
    // A run in which no sample has files also ends with ResultOK.
    return going ? ResultOK : ResultNotOK;
}
