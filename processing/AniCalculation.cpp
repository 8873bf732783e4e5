/*
 * Runs the reduction of one command file inside a TAniRun object that lives for a single call.
 * ReadCorrections must come first: it fills the corrected data sets, the common mask and the
 * background name that ReduceSample then reads for each sample. ReduceSample takes a sample from
 * loading through correction, masking and AniReduction to WriteOutput, which picks the file name
 * and completes the header. A failing step records its texts through Stop and returns false, and
 * the callers pass that false up to Run, which reports the stop once.
 */
#include "processing/AniCalculation.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "processing/AniReduction.h"
#include "processing/Corrections.h"
#include "processing/RunReport.h"
#include "toolbox/Reporting.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString& ProgressTitle = TitlePrefix;

} // namespace

// The five %s are filled by WriteOutput in this order: file name, content text, extension note,
// transmission, scaling. A translation must keep that order.
const TAniCalculationTexts AniCalculationTexts = {
    .FileAniWritten = {u"=> Written: \"%s\" for %s%s (using Transmission=%s, Scaling=%s)"_s,
                       u"=> Geschrieben: \"%s\" für %s%s (mit Transmission=%s, Skalierung=%s)"_s,
                       u"~=> Written: \"%s\" for %s%s (using Transmission=%s, Scaling=%s)"_s},
};

namespace {

// Between the file name and the sample name of a file read: the width of the written columns.
const QString ReadLineGap = QString(59, u' ') + u"- "_s;
const QString LogIndent = QString(13, u' ');

// One output file of a sample.
struct TOutputPlan {
    std::size_t Output;      // index into the outputs of the sample
    std::size_t RunState;    // the state whose last file gives the run number
    std::size_t HeaderState; // the state whose last header is written
    std::size_t FromState;   // the dates: first file of this state ..
    std::size_t ToState;     // .. last file of this one
    // Added to the sample's MinExtensionOut, so the outputs of one sample get different names
    // under the same run number.
    std::int32_t ExtensionOffset;
    TFileContentsY Content;
};

const std::array<TOutputPlan, 1> StandardPlan = {{{0, 0, 0, 0, 0, 0, ContentYStandard}}};
// The order of the rows matters, because WriteOutput edits the chosen header in place and the last
// three rows share the header of the off state. The off file must be written before the
// combinations, since they put the on state's start date into that header and take the flipper
// items out. With last runs 500 (on) and 501 (off) and a first extension of 1, the files are run
// 501 with the extensions 1, 101, 201 and 301.
const std::array<TOutputPlan, 4> FlipperPlan = {{
    {0, 1, 0, 0, 0, 0, ContentYFlipperOn},
    {1, 1, 1, 1, 1, 100, ContentYFlipperOff},
    {2, 1, 1, 0, 1, 200, ContentYFlipperOnMinusOff},
    {3, 1, 1, 0, 1, 300, ContentYFlipperOnPlusOffHalf},
}};

class TAniRun {
public:
    // The name lists, values and log are kept as references, so the caller's objects must outlive
    // the run. The common mask gets the size of the detector the data are loaded for.
    TAniRun(const TCorrectionUsedFileNames& correctionNames,
            const TAniSampleUsedFileNames& sampleNames,
            const TAniCorrectionUsedIndividualValues& correctionValues,
            const TAniSampleUsedIndividualValues& sampleValues, TReductionKind kind,
            double deadtime, TNormalizer normalizer, TDetectorSize detector, bool overwrite,
            TExecutionLog& log)
        : CorrectionNames(correctionNames), SampleNames(sampleNames),
          CorrectionValues(correctionValues), SampleValues(sampleValues), Kind(kind),
          Deadtime(deadtime), Normalizer(normalizer), Detector(detector), Overwrite(overwrite),
          Log(log), CommonMask(detector.X, detector.Y) {}

    // Samples are numbered from 1; entry 0 of the list is passed over here and in FileCount. An
    // empty AbortText after the loop means that no step stopped the run. The progress display is
    // closed on both ways out.
    void Run() {
        ShowProgress(0, FileCount(), 1, ProgressTitle);
        if (ReadCorrections())
            for (std::size_t n = 1; n < SampleNames.size(); ++n)
                if (!ReduceSample(n))
                    break;
        if (!AbortText.isEmpty())
            ReportRunStopped(AbortText, Log, AbortLogText);
        CloseProgress();
    }

private:
    int FileCount() const {
        std::size_t count = 0;
        for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG})
            count += CorrectionNames[role].size();
        for (std::size_t n = 1; n < SampleNames.size(); ++n)
            for (const TDataFileNames& state : SampleNames[n])
                count += state.size();
        // The progress display takes an int, so a larger count is capped at the greatest 32-bit
        // value instead of wrapping to a negative one.
        return static_cast<int>(std::min<std::size_t>(count, 2147483647));
    }

    // A stop that names a file also names it in the log.
    bool Stop(const QString& text, const QString& logText = {}) {
        // The fixed result false lets a caller record the texts and leave in one statement, as in
        // "return Stop(...)".
        AbortText = text;
        AbortLogText = logText;
        return false;
    }

    // Loads a list into data; false (the run stops) when not every file was read.
    bool Load(const TDataFileNames& names, const QString& screenMarker, const QString& logMarker,
              TDataFileNames& loaded, TBlockFileHeaders& headers, TAniPoints& data) {
        // "Abort after this file" also holds between lists of one file each.
        if (ProgressAborted())
            return Stop(CommonTexts().ExecutionAborted);
        // The loader wants places for these values, but the run uses those of the command file, so
        // they are dropped on return.
        TAniIndividualValues aniValues;
        TRadialIndividualValues radialValues;
        // Fewer names read than named is the failure; the loader has reported why.
        (void)LoadAndAddDataFiles(LoaderKindReduction, names, loaded, headers, aniValues,
                                  radialValues, data, &Log, screenMarker, false, true, Normalizer,
                                  Detector);
        // An empty list stops the run too, which is what catches a flipper sample without off
        // files. After this check loaded and headers have a last element, and later steps call
        // back() and front() on them without asking. With three files named and two read, the run
        // stops here.
        if (loaded.size() < names.size() || names.empty())
            return Stop(CommonTexts().ExecutionAborted);
        // The log lines are written once the whole list has been read, so a list that fails adds
        // none of them. Header i belongs to file i.
        for (std::size_t i = 0; i < loaded.size(); ++i)
            Log.AddLogLine(loaded[i].FullName + ReadLineGap +
                           GetHeaderItemValue(headers[i], SampleBlock, SampleName) + logMarker);
        return true;
    }

    // Prepares the correction sets that all samples share. A role without files is reported as
    // unused and skipped; a fault in one that is present ends the run before any sample is
    // touched.
    bool ReadCorrections() {
        for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
            const TDataFileNames& names = CorrectionNames[role];
            if (names.empty()) {
                ReportUnusedDataType(role, Log);
                continue;
            }
            ReportDataTypeHeader(role, static_cast<std::int32_t>(names.size()), RunTableReduction,
                                 Log);
            const QString roleName = ReductionTypeScreenName(role);
            // The water's scaling becomes the numerator of the final scale.
            if (role == Water && !(CorrectionValues[Water].Scaling > 0))
                return Stop(CorrectionFaultText(CorrectionScalingNotPositive, roleName));
            TDataFileNames loaded;
            TBlockFileHeaders headers;
            TAniPoints& data = Corrections[role];
            if (!Load(names, QString(), QString(), loaded, headers, data))
                return false;
            // The last background file supplies the name that later goes into the history of the
            // outputs.
            if (role == SampleBG)
                SampleBGName = GetHeaderItemValue(headers.back(), SampleBlock, SampleName);
            // Errors, monitor and dead time come before the transmission, and the first fault
            // skips the rest. Cadmium gets no transmission correction here, because AniReduction
            // weights it with the transmissions of the sets it is subtracted from.
            TCorrectionFault fault =
                AniErrorCalculationAndMonitorDeadtimeCorrection(data, Deadtime);
            if (fault == CorrectionOK && role != Cadmium)
                fault = AniTransmissionCorrection(data, CorrectionValues[role].Transmission);
            if (fault != CorrectionOK)
                return Stop(CorrectionFaultText(fault, roleName));
            // Only sets that were already reduced bring invalid cells of their own. A cell invalid
            // in one of them becomes invalid in every sample of the run.
            if (data.DataType == AniData)
                CommonMask.MergeCells(data.CellsInvalid);
        }
        // A header without a sample name yields a "not found" value, which must not end up as text
        // in the history of the outputs.
        if (!IsItemFound(SampleBGName))
            SampleBGName.clear();
        return true;
    }

    // Returns true for a sample without files in its first state, so the run goes on with the next
    // one; false means that Stop has been called.
    bool ReduceSample(std::size_t n) {
        const TSampleUsedFileNames& states = SampleNames[n];
        if (states.empty() || states.front().empty())
            return true;
        // A sample number beyond the end of the values gets default values, and they have to pass
        // the same checks below.
        const TAniIndividualValue value =
            n < SampleValues.size() ? SampleValues[n] : TAniIndividualValue{};
        std::size_t files = 0;
        for (const TDataFileNames& state : states)
            files += state.size();
        const auto number = static_cast<std::int32_t>(n);
        ReportSampleHeader(number, static_cast<std::int32_t>(files), RunTableReduction, Log);
        const QString sampleName = ReductionTypeScreenName(SampleN, number);
        // AniReduction divides by both the transmission and the scaling, so they are checked
        // before a file is read. The negated comparison also refuses NaN, for which "<= 0" would
        // be false.
        if (!(value.Transmission > 0) || IsUndefinedFloat(value.Transmission))
            return Stop(CorrectionFaultText(CorrectionTransmissionNotPositive, sampleName));
        if (!(value.Scaling > 0) || IsUndefinedFloat(value.Scaling))
            return Stop(CorrectionFaultText(CorrectionScalingNotPositive, sampleName));

        // State 0 is flipper on and state 1 is off; a standard sample has its data in state 0 and
        // reads no other. Too few states stop the run before states[k] could go out of range.
        const std::size_t stateCount = Kind == ReductionKindFlipper ? 2 : 1;
        if (states.size() < stateCount)
            return Stop(CommonTexts().ExecutionAborted);
        for (std::size_t k = 0; k < stateCount; ++k) {
            const bool flipper = Kind == ReductionKindFlipper;
            const QString& screenMarker = !flipper ? CommonTexts().StateStandard
                                          : k == 0 ? CommonTexts().StateOn
                                                   : CommonTexts().StateOff;
            const QString& logMarker = !flipper ? CommonLogTexts().StateStandard
                                       : k == 0 ? CommonLogTexts().StateOn
                                                : CommonLogTexts().StateOff;
            TAniPoints& data = States[k];
            if (!Load(states[k], screenMarker, logMarker, Loaded[k], Headers[k], data))
                return false;
            // The same order as for the corrections: errors, monitor and dead time first, then the
            // transmission, now with the sample's own value.
            TCorrectionFault fault =
                AniErrorCalculationAndMonitorDeadtimeCorrection(data, Deadtime);
            if (fault == CorrectionOK)
                fault = AniTransmissionCorrection(data, value.Transmission);
            if (fault != CorrectionOK)
                return Stop(CorrectionFaultText(fault, sampleName));
            // Raw data know no invalid cells of their own: they take the run's mask.
            if (data.DataType == RawData)
                data.CellsInvalid = CommonMask.CellsMasked;
            else
                MergeAniMasks(data.CellsInvalid, CommonMask.CellsMasked);
            // Overwrites data with the reduced cells. The mask has to be set before this call,
            // since AniReduction leaves the sample unchanged when CellsInvalid does not cover the
            // detector.
            AniReduction(data, value, CorrectionNames, Corrections, CorrectionValues, Detector);
        }

        // The header of a state's last file serves as the header of the output. The counts already
        // contain the sample's factors, so the history gets 1 for transmission, scaling and
        // attenuation and 0 for the probability; the values really used go into the lines of
        // WriteOutput. This must be finished for both states before the first output is written.
        for (std::size_t k = 0; k < stateCount; ++k) {
            TBlockFileHeader& header = Headers[k].back();
            (void)AddHeaderItem(FileBlock, FileType, FileTypeTable[AniData].Code, header);
            (void)AddHeaderItem(HistoryBlock, HistoryTransmission,
                                FormatItemValue(HistoryTransmission, 1.0), header);
            (void)AddHeaderItem(HistoryBlock, HistoryScaling, FormatItemValue(HistoryScaling, 1.0),
                                header);
            (void)AddHeaderItem(HistoryBlock, HistoryAttenuation,
                                FormatItemValue(HistoryAttenuation, 1.0), header);
            (void)AddHeaderItem(HistoryBlock, HistoryProbability,
                                FormatItemValue(HistoryProbability, 0.0), header);
            (void)AddHeaderItem(HistoryBlock, HistorySampleBG, SampleBGName, header);
            // These entries came with the last input file alone, while the output may sum several
            // files.
            header[CounterBlock].clear();
        }

        if (Kind == ReductionKindFlipper) {
            // Needs both states fully reduced, so it cannot move into the loop above.
            BuildFlipperOutputs();
            for (const TOutputPlan& plan : FlipperPlan)
                if (!WriteOutput(plan, value,
                                 plan.Output < 2 ? States[plan.Output] : Outputs[plan.Output]))
                    return false;
            return true;
        }
        return WriteOutput(StandardPlan[0], value, States[0]);
    }

    // On - off and half their sum; the first two outputs are the states themselves.
    void BuildFlipperOutputs() {
        // The sizes come from the on state and the off state is read at the same indices, so off
        // must have at least as many rows and columns. Both were loaded for the same detector.
        const TAniPoints& on = States[0];
        const TAniPoints& off = States[1];
        for (std::size_t o = 2; o < 4; ++o) {
            TAniPoints& output = Outputs[o];
            output.CellsCounts.resize(on.CellsCounts.size());
            output.CellsErrors.resize(on.CellsErrors.size());
            // A cell that is invalid in either state is invalid in both combinations.
            output.CellsInvalid = on.CellsInvalid;
            MergeMasks(output.CellsInvalid, off.CellsInvalid);
            output.TotalTime = on.TotalTime + off.TotalTime;
            const bool difference = o == 2;
            // With on = 120 ± 3 and off = 80 ± 4, the difference is 40 ± 5 and the half sum is 100
            // ± 2.5.
            const double scale = difference ? 1.0 : 0.5;
            for (std::size_t y = 0; y < on.CellsCounts.size(); ++y) {
                const std::size_t sizeX = on.CellsCounts[y].size();
                output.CellsCounts[y].resize(sizeX);
                output.CellsErrors[y].resize(sizeX);
                const double* onCounts = on.CellsCounts[y].data();
                const double* offCounts = off.CellsCounts[y].data();
                const double* onErrors = on.CellsErrors[y].data();
                const double* offErrors = off.CellsErrors[y].data();
                double* counts = output.CellsCounts[y].data();
                double* errors = output.CellsErrors[y].data();
                for (std::size_t x = 0; x < sizeX; ++x) {
                    counts[x] =
                        (difference ? onCounts[x] - offCounts[x] : onCounts[x] + offCounts[x]) *
                        scale;
                    // The errors add in squares for the difference as well as for the sum, because
                    // the two states were measured independently; only the scale differs.
                    errors[x] =
                        std::sqrt(onErrors[x] * onErrors[x] + offErrors[x] * offErrors[x]) * scale;
                }
            }
        }
    }

    // Writes one output and reports it, or stops the run. The header is changed in place and may
    // be used again by the next row of the plan, so the dates, content, sum and time are set anew
    // on each call.
    bool WriteOutput(const TOutputPlan& plan, const TAniIndividualValue& value,
                     const TAniPoints& output) {
        const std::int32_t run = Loaded[plan.RunState].back().Run;
        // An extension beyond 999 cannot be written under any name.
        const std::int64_t wanted =
            static_cast<std::int64_t>(value.MinExtensionOut) + plan.ExtensionOffset;
        // Whatever exceeds the maximum becomes one fixed value just above it: 750 + 300 = 1050
        // turns into 1000, which the naming calls below have to refuse.
        const std::int32_t extension =
            wanted > MaximumExtension ? MaximumExtension + 1 : static_cast<std::int32_t>(wanted);
        TDataFileName name;
        bool newExtension = false;
        // Both ways of naming a file end here when no extension is left, with the run number in
        // the screen text and in the log text.
        const auto noMoreExtensions = [this, run] {
            const QStringList runText = {QString::number(run)};
            return Stop(FormatText(CommonTexts().NoMoreExtensions, runText),
                        FormatText(CommonLogTexts().NoMoreExtensions, runText));
        };
        if (Overwrite) {
            // When overwriting, the wanted extension is used as it is, so newExtension stays false
            // and the lines report the same extension.
            if (MakeDataFileName(run, extension, name) != ResultOK)
                return noMoreExtensions();
        } else {
            const TResultCode free = FindFreeExtension(run, extension, name);
            if (free == ResultNoMore)
                return noMoreExtensions();
            // The extension also counts as new when the first one wanted was free, provided the
            // minimum itself had been changed beforehand.
            newExtension = free == ResultIncremented || value.MinExtensionOutModified;
        }

        // These three can be the same object, as for a state of one file; the date items are then
        // written back onto themselves.
        TBlockFileHeader& header = Headers[plan.HeaderState].back();
        const TBlockFileHeader& first = Headers[plan.FromState].front();
        const TBlockFileHeader& last = Headers[plan.ToState].back();
        for (const auto& [item, source] :
             {std::pair{FileFromDate, &first}, std::pair{FileFromTime, &first},
              std::pair{FileToDate, &last}, std::pair{FileToTime, &last}})
            (void)AddHeaderItem(FileBlock, item, GetHeaderItemValue(*source, FileBlock, item),
                                header);
        const TFileContentsYRecord& content = FileContentsTable[plan.Content];
        (void)AddHeaderItem(FileBlock, FileContentY, content.ItemValue, header);
        (void)AddHeaderItem(HistoryBlock, HistoryTotalSum,
                            FormatItemValue(HistoryTotalSum, SumFloat2D(output.CellsCounts)),
                            header);
        (void)AddHeaderItem(HistoryBlock, HistoryTotalTime,
                            FormatItemValue(HistoryTotalTime, output.TotalTime), header);
        // A combination of on and off has no single flipper setting, so the frequency, amplitude
        // and pickup of the one state whose header is used must not appear in it.
        if (plan.Content == ContentYFlipperOnMinusOff ||
            plan.Content == ContentYFlipperOnPlusOffHalf)
            for (const TItem item : {SampleFl1Frequency, SampleFl1Amplitude, SampleFl1Pickup})
                (void)AddHeaderItem(SampleBlock, item, ItemRemove, header);

        // The header must be complete by now, as it goes into the file with the data. On failure
        // the screen gets the message in the report language and the log gets it in English.
        const TResultCode written = WriteAnisotropicDataFile(name, header, output, Detector);
        if (written != ResultOK)
            return Stop(ResultCodeMessage(written, ReportLanguage(), name.FullName),
                        ResultCodeMessage(written, English, name.FullName));

        // Taken from the sample's values, not from the header, whose history was set to 1 in
        // ReduceSample.
        const QString transmission = FormatItemValue(HistoryTransmission, value.Transmission);
        const QString scaling = FormatItemValue(HistoryScaling, value.Scaling);
        Log.AddScreenLine(
            FormatText(LanguageTextOf(AniCalculationTexts.FileAniWritten, ReportLanguage()),
                       {name.FullName, content.Text,
                        newExtension ? CommonTexts().NewExtension : CommonTexts().SameExtension,
                        transmission, scaling}));
        // Pads on the left to six characters, so "0.85" gets two leading spaces; a longer text is
        // kept whole and shifts the columns after it.
        const auto column = [](const QString& text) { return text.rightJustified(6); };
        Log.AddLogLine(
            LogIndent + name.FullName + u' ' +
            (newExtension ? CommonLogTexts().NewExtension : CommonLogTexts().SameExtension) + u' ' +
            column(transmission) + u' ' + column(scaling) + u' ' +
            column(FormatItemValue(HistoryAttenuation, value.Attenuation)) + u"  "_s +
            column(FormatItemValue(HistoryProbability, value.Probability)) + u" - "_s +
            GetHeaderItemValue(header, SampleBlock, SampleName) + u" ["_s + content.Text + u']');
        return true;
    }

    const TCorrectionUsedFileNames& CorrectionNames;
    const TAniSampleUsedFileNames& SampleNames;
    const TAniCorrectionUsedIndividualValues& CorrectionValues;
    const TAniSampleUsedIndividualValues& SampleValues;
    const TReductionKind Kind;
    const double Deadtime;
    const TNormalizer Normalizer;
    const TDetectorSize Detector;
    const bool Overwrite;
    TExecutionLog& Log;

    // The union of the invalid cells of the reduced correction sets: ReadCorrections fills it and
    // ReduceSample applies it.
    TAniMaskFile CommonMask;
    // Indexed by role and not changed after ReadCorrections, since each sample is reduced against
    // the same sets.
    TAccumulatedCorrectionData Corrections;
    QString SampleBGName;
    // Per state of the current sample.
    std::array<TAniPoints, 2> States;
    // Parallel to States by state number; within a state, file i has header i.
    std::array<TDataFileNames, 2> Loaded;
    std::array<TBlockFileHeaders, 2> Headers;
    std::array<TAniPoints, 4> Outputs;
    // Empty as long as nothing has stopped the run; Run tests it to decide whether to report.
    QString AbortText;
    QString AbortLogText;
};

} // namespace

void AniCalculation(const TCorrectionUsedFileNames& ACorrectionFileNames,
                    const TAniSampleUsedFileNames& ASampleFileNames,
                    const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues,
                    const TAniSampleUsedIndividualValues& ASampleIndividualValues,
                    TReductionKind AReductionKind, double ADeadtime, TNormalizer ANormalizer,
                    TDetectorSize ADetector, bool AOverwrite, TExecutionLog& ALogFrame) {
    // A new object for each call, so no mask, data set or stop text carries over from an earlier
    // run.
    TAniRun run(ACorrectionFileNames, ASampleFileNames, ACorrectionIndividualValues,
                ASampleIndividualValues, AReductionKind, ADeadtime, ANormalizer, ADetector,
                AOverwrite, ALogFrame);
    run.Run();
}

void AniCalculation(const TCorrectionUsedFileNames& ACorrectionFileNames,
                    const TAniSampleUsedFileNames& ASampleFileNames,
                    const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues,
                    const TAniSampleUsedIndividualValues& ASampleIndividualValues,
                    TReductionKind AReductionKind, double ADeadtime, TNormalizer ANormalizer,
                    TExecutionLog& ALogFrame) {
    // The detector size and the overwrite setting are read once here, so a change of either during
    // the run does not affect it.
    AniCalculation(ACorrectionFileNames, ASampleFileNames, ACorrectionIndividualValues,
                   ASampleIndividualValues, AReductionKind, ADeadtime, ANormalizer,
                   CurrentDetectorSize(), GlobalSettings.AniOverwrite, ALogFrame);
}
