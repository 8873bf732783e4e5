/*
 * Runs the polarization analysis: measured transmissions become time-dependent models, and these
 * separate four sample measurements into four spin channels that are written as data files. A
 * batch takes four sample runs from each non-blank line, places them in the caller's sample groups
 * and starts one analysis per line. An analysis checks its input and reads the groups anew, then
 * calculates, models and reports the transmissions, separates the scattering and writes the
 * outputs. The steps hand their results on through the fields of one run object, so their order is
 * fixed. A step that fails leaves a text or a list of unwritten files behind, and the run shows it
 * once at the end.
 */
#include "processing/PolarisRun.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "datafiles/FileNameLists.h"
#include "datafiles/ValueFormat.h"
#include "processing/ComFileContent.h"
#include "processing/PolarisModel.h"
#include "processing/RunReport.h"
#include "processing/Transmission.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString& MessageTitle = TitlePrefix;

} // namespace

// Each entry holds the English text, the German text and a third one starting with a tilde.
// FormatText fills the placeholders from a list of arguments, so a changed or translated text must
// keep their number and order: FileWritten gets the file name first and the content second.
// Designated initializers must also follow the order in which the struct declares its members.
const TPolarisRunTexts PolarisRunTexts = {
    .CalculateTrans = {u"Step 1: Calculation of transmissions"_s,
                       u"Schritt 1: Berechnung der Transmissionen"_s,
                       u"~Step 1: Calculation of transmissions"_s},
    .CellTransmission = {u"Transmission of empty analyzer cell: %s."_s,
                         u"Transmission der leeren Analysatorzelle: %s."_s,
                         u"~Transmission of empty analyzer cell: %s."_s},
    .AnalysisContribution = {u"Scattering contribution: \"%s\""_s, u"Streubeitrag: \"%s\""_s,
                             u"~Scattering contribution: \"%s\""_s},
    .SummarizeTrans = {u"Step 2: Results of transmissions"_s,
                       u"Schritt 2: Ergebnisse der Transmissionen"_s,
                       u"~Step 2: Results of transmissions"_s},
    .PolarizerEfficiency = {u"Efficiency of polarizer p: %s."_s,
                            u"Effizienz des Polarisators p: %s."_s,
                            u"~Efficiency of polarizer p: %s."_s},
    .FlipperEfficiencyRecommended =
        {u" => recommended efficiency of flipper e for this value of p: %s."_s,
         u" => empfohlene Effizienz des Flippers e für diesen Wert von p: %s."_s,
         u"~ => recommended efficiency of flipper e for this value of p: %s."_s},
    .FlipperEfficiency = {u"Efficiency of flipper e: %s."_s, u"Effizienz des Flippers e: %s."_s,
                          u"~Efficiency of flipper e: %s."_s},
    .PolarizerEfficiencyRecommended =
        {u" => recommended efficiency of polarizer p for this value of e: %s."_s,
         u" => empfohlene Effizienz des Polarisators p für diesen Wert von e: %s."_s,
         u"~ => recommended efficiency of polarizer p for this value of e: %s."_s},
    .TransTableHead = {u"  Data file      Time [s]        T-Measured         T-Corrected"_s,
                       u"  Datenfile      Zeit [s]        T-Gemessen        T-Korrigiert"_s,
                       u"~  Data file      Time [s]        T-Measured         T-Corrected"_s},
    .CalculateAni = {u"Step 3: Calculation of sample scattering"_s,
                     u"Schritt 3: Berechnung der Probenstreuung"_s,
                     u"~Step 3: Calculation of sample scattering"_s},
    .FileWritten = {u"=> Written: \"%s\" for %s"_s, u"=> Geschrieben: \"%s\" für %s"_s,
                    u"~=> Written: \"%s\" for %s"_s},
    .CurveFitFailed = {u"Transmission fit for scattering contribution \"%s\" failed."_s,
                       u"Transmissionsfit für Streubeitrag \"%s\" fehlgeschlagen."_s,
                       u"~Transmission fit for scattering contribution \"%s\" failed."_s},
    .DivisionByZero = {u"Division by zero in %s."_s, u"Division durch Null in %s."_s,
                       u"~Division by zero in %s."_s},
    .GroupLost = {u"The group \"%s\" holds no data files any more."_s,
                  u"Die Gruppe \"%s\" enthält keine Datenfiles mehr."_s,
                  u"~The group \"%s\" holds no data files any more."_s},
    .MagnetCellNotSeparated =
        {u"Separating the sample scattering is not available for the magnet-cell kind; no data files were written."_s,
         u"Die Trennung der Probenstreuung ist für die Magnetzelle nicht verfügbar; es wurden keine Datenfiles geschrieben."_s,
         u"~Separating the sample scattering is not available for the magnet-cell kind; no data files were written."_s},
    .OutputsNotWritten = {u"Some result files have not been written."_s,
                          u"Einige Ergebnisfiles wurden nicht geschrieben."_s,
                          u"~Some result files have not been written."_s},
    .BatchUnreadable = {u"The batch file \"%s\" cannot be read."_s,
                        u"Das Batchfile \"%s\" kann nicht gelesen werden."_s,
                        u"~The batch file \"%s\" cannot be read."_s},
    .BatchLine = {u"Line %d of the batch file does not hold four valid run numbers."_s,
                  u"Zeile %d des Batchfiles enthält keine vier gültigen Runnummern."_s,
                  u"~Line %d of the batch file does not hold four valid run numbers."_s},
};

namespace {

// The separation's divisor, named in its stop message.
const QString SeparationDivisorText = u"(CT0*CT3 - CT1*CT2)*(p*e + p - 1)"_s;

// The extension of the first output; the others follow it, one each, in writing order.
constexpr std::int32_t FirstOutputExtension = 100;

// The language is asked for at each call, so no text in a fixed language has to be kept between
// runs.
QString Text(const TLanguageText& text) {
    return LanguageTextOf(text, ReportLanguage());
}

// The outputs in the order they are written: Out[3] ++, Out[2] +-, Out[1] -+, Out[0] --.
struct TOutputChannel {
    // Index into the array that SeparateSpinChannels fills.
    std::size_t Output;
    // Row of FileContentsTable, which supplies both the header value and the text in the log.
    TFileContentsY Content;
};
// The position here decides the planned extension: ++ gets 100, +- 101, -+ 102 and -- 103.
// Reordering the rows would move the channels to other file names.
constexpr std::array<TOutputChannel, 4> OutputChannels = {{
    {3, ContentYPolarisPlusPlus},
    {2, ContentYPolarisPlusMinus},
    {1, ContentYPolarisMinusPlus},
    {0, ContentYPolarisMinusMinus},
}};

// A value with its error suffix " +/- error", or blanks as wide as that suffix for an error of
// 0, so that the columns stay aligned.
QString ValueWithError(double value, double error) {
    // The suffix is formatted even for an error of 0, because its length gives the number of
    // blanks.
    const QString suffix = u" +/- "_s + FormatItemValue(HistoryTransmission, error);
    return FormatItemValue(HistoryTransmission, value) +
           (error != 0.0 ? suffix : QString(suffix.size(), u' '));
}

// The sample lists of CalculateTransmissions and the centre times: element 0 empty, then one
// file each.
std::vector<TDataFileNames> OneFileEach(const TTableContent& group) {
    // The list starts with one empty entry, so file j of a group stands at index j counted from 1.
    // Two files give a size of 3, and an empty group gives a size of 1, which HasFiles reads as no
    // files.
    std::vector<TDataFileNames> lists(1);
    for (const TDataFileName& name : group.FileNames)
        lists.push_back({name});
    return lists;
}

// The four spin channels of the sample scattering, cell by cell, from the four measured
// channels I0 .. I3 (On / On, On / Off, Off / On, Off / Off) and the corrected transmissions
// CT0 .. CT3:
//   Out3 (++) = [(1 - p)·(CT1·I0 - CT0·I1) + p·e·(CT0·I3 - CT1·I2)] / D
//   Out2 (+-) = [(1 - p)·(CT2·I1 - CT3·I0) + p·e·(CT3·I2 - CT2·I3)] / D
//   Out1 (-+) = [p·(CT0·I1 - CT1·I0) + (1 - p·e)·(CT1·I2 - CT0·I3)] / D
//   Out0 (--) = [p·(CT3·I0 - CT2·I1) + (1 - p·e)·(CT2·I3 - CT3·I2)] / D
// with D = (CT0·CT3 - CT1·CT2)·(p·e + p - 1). Each output is a linear combination Σ k_i·I_i;
// its error is √(Σ (k_i·σ_i)²) from the inputs' errors, and a cell is invalid when it is invalid
// in any input. False, with nothing computed, when D = 0.
bool SeparateSpinChannels(const std::array<TAniPoints, 4>& in, const TFloatLists& ct, double p,
                          double e, std::array<TAniPoints, 4>& out) {
    // With CT = 0.8, 0.2, 0.2, 0.8, p = 0.95 and e = 0.98 the first factor is 0.64 - 0.04 = 0.60,
    // the second 0.931 + 0.95 - 1 = 0.881, and D = 0.5286. The first factor is 0 when CT0/CT1
    // equals CT2/CT3, that is when the analyzer does not tell the two flipper states apart.
    const double d = (ct[0] * ct[3] - ct[1] * ct[2]) * PolarisEfficiencyDivisor(p, e);
    // A NaN or infinite D compares unequal to 0, so it needs the test of its own; otherwise it
    // would spread through the weights into every cell.
    if (d == 0.0 || !std::isfinite(d))
        return false;
    // For p = e = 1 both q and r are 0 and each output depends on two inputs: Out0 = (CT3·I0 -
    // CT2·I1) / D and Out3 = (CT0·I3 - CT1·I2) / D. Smaller efficiencies mix in the other two
    // inputs.
    const double q = 1.0 - p;
    const double pe = p * e;
    const double r = 1.0 - pe;
    // k[o][i]: the weight of input channel i in output o.
    const std::array<std::array<double, 4>, 4> k = {{
        {p * ct[3] / d, -p * ct[2] / d, -r * ct[3] / d, r * ct[2] / d},
        {-p * ct[1] / d, p * ct[0] / d, r * ct[1] / d, -r * ct[0] / d},
        {-q * ct[3] / d, q * ct[2] / d, pe * ct[3] / d, -pe * ct[2] / d},
        {q * ct[1] / d, -q * ct[0] / d, -pe * ct[1] / d, pe * ct[0] / d},
    }};
    // The size comes from the first input and is used to index all four, so the caller must have
    // compared them with SameSize. Without rows the outputs become empty and the function still
    // returns true.
    const std::size_t sizeY = in[0].CellsCounts.size();
    const std::size_t sizeX = sizeY > 0 ? in[0].CellsCounts[0].size() : 0;
    // Earlier contents of the outputs are replaced. This must come before the row pointers are
    // taken, since assigning new rows would invalidate them. Note that the flag array takes its
    // width first, while the nested vectors are built by rows.
    for (TAniPoints& output : out) {
        output.CellsCounts.assign(sizeY, TFloat1DArray(sizeX, 0.0));
        output.CellsErrors.assign(sizeY, TFloat1DArray(sizeX, 0.0));
        output.CellsInvalid.Assign(sizeX, sizeY, false);
        output.DataType = AniData;
    }
    for (std::size_t y = 0; y < sizeY; ++y) {
        // The pointers of one row are fetched once, so the inner loops need just the column index.
        // They stay valid because nothing in the loop resizes an input or output.
        std::array<const double*, 4> counts{};
        std::array<const double*, 4> errors{};
        std::array<TBoolean2DArray::TConstRow, 4> invalid{};
        for (std::size_t i = 0; i < 4; ++i) {
            counts[i] = in[i].CellsCounts[y].data();
            errors[i] = in[i].CellsErrors[y].data();
            invalid[i] = in[i].CellsInvalid[y];
        }
        std::array<double*, 4> outCounts{};
        std::array<double*, 4> outErrors{};
        std::array<TBoolean2DArray::TRow, 4> outInvalid{};
        for (std::size_t o = 0; o < 4; ++o) {
            outCounts[o] = out[o].CellsCounts[y].data();
            outErrors[o] = out[o].CellsErrors[y].data();
            outInvalid[o] = out[o].CellsInvalid[y];
        }
        for (std::size_t x = 0; x < sizeX; ++x) {
            const bool anyInvalid =
                invalid[0][x] || invalid[1][x] || invalid[2][x] || invalid[3][x];
            for (std::size_t o = 0; o < 4; ++o) {
                double value = 0.0;
                double variance = 0.0;
                for (std::size_t i = 0; i < 4; ++i) {
                    value += k[o][i] * counts[i][x];
                    const double weighted = k[o][i] * errors[i][x];
                    // Squaring removes the sign of the weight: weights 0.6 and -0.2 on errors of
                    // 10 and 10 give √(36 + 4) ≈ 6.3. The weights count as exact, so the
                    // uncertainty of the transmissions, p and e does not enter the result.
                    variance += weighted * weighted;
                }
                outCounts[o][x] = value;
                outErrors[o][x] = std::sqrt(variance);
                // An invalid cell still receives its calculated value and error; the flag alone
                // tells a reader to disregard them. The flag is the same in all four outputs.
                outInvalid[o][x] = anyInvalid ? 1 : 0;
            }
        }
    }
    return true;
}

// The data sets of the four sample channels must cover the same detector.
bool SameSize(const std::array<TAniPoints, 4>& in) {
    // The first data set is compared with itself too, which checks that its own counts, errors and
    // flags agree in size.
    for (const TAniPoints& data : in) {
        if (data.CellsCounts.size() != in[0].CellsCounts.size() ||
            data.CellsErrors.size() != data.CellsCounts.size() ||
            data.CellsInvalid.Height() != data.CellsCounts.size())
            return false;
        // Row 0 of the first set may be read here, because the body runs only when there are rows
        // and the row counts have been found equal. Checking each row also excludes rows of
        // differing length, which the separation would read past the end.
        for (std::size_t y = 0; y < data.CellsCounts.size(); ++y)
            if (data.CellsCounts[y].size() != in[0].CellsCounts[0].size() ||
                data.CellsErrors[y].size() != data.CellsCounts[y].size() ||
                data.CellsInvalid.Width() != data.CellsCounts[y].size())
                return false;
    }
    return true;
}

// One object serves one run: the list of unwritten files and the stop text are not reset, so a
// second Run on the same object would start with old messages. Input, window and log are held by
// reference and must outlive it.
class TPolarisRun {
public:
    // Groups refers to the groups inside the input, so reading them anew in Prepare also changes
    // what the caller holds. The mask gets the detector's size here and is dimensioned again, and
    // loaded if a file is named, by the input check.
    TPolarisRun(TPolarisRunInput& input, TPolarisRunWindow& window, TExecutionLog& log)
        : Input(input), Groups(input.Groups), Window(window), Log(log),
          Mask(input.Detector.SizeX, input.Detector.SizeY) {}

    TResultCode Run() {
        // Prepare shows its own messages. It runs before the progress display is opened, so this
        // early return has nothing to close.
        if (!Prepare())
            return ResultNotOK;
        std::size_t files = 0;
        for (std::int32_t group = CadmiumGroup; group <= LastGroup; ++group)
            files += Groups.Group(group)->FileNames.size();
        // The sum is limited before it is narrowed to int, so a huge count cannot turn negative.
        ShowProgress(0, static_cast<int>(std::min<std::size_t>(files, 2147483647)), 1,
                     MessageTitle);
        const TBusyScope busy;
        Window.ShowOutputPage();
        Log.AddExecutionStartedText();
        // The operators stop at the first false, so a later step can rely on the fields filled by
        // the earlier ones, and no output is written after a failed separation. The finishing text
        // goes into the log in either case.
        const bool done = CalculateTransmissionsOfChannels() && ModelTransmissions() &&
                          ReportTransmissions() && SeparateSampleScattering() && WriteOutputs();
        Log.AddExecutionFinishedTextFileName(QString());
        if (done) {
            FinishProgress(CommonTexts().CalculationExecuted);
            return ResultOK;
        }
        CloseProgress();
        // NotWritten is filled only by WriteOutputs, so a non-empty list means that all
        // calculations succeeded and some of the outputs may exist. StopText is empty in that
        // case.
        if (!NotWritten.isEmpty())
            ShowMessageBoxWithDetails(Text(PolarisRunTexts.OutputsNotWritten), NotWritten,
                                      MessageTitle, OK, Error);
        else
            ShowMessageBox(StopText, MessageTitle, OK, StopImage);
        return ResultNotOK;
    }

private:
    // The input check, the divisor of the corrections and the groups read anew.
    bool Prepare() {
        // Besides checking, this call loads the mask file into Mask, which the transmission
        // calculation uses later. The window is given the result before the errors are counted, so
        // it is also told when there are none.
        const TPolarisInputCheck check = CheckPolarisInput(Input, Mask);
        Window.MarkInputs(check);
        if (const int errors = check.ErrorCount(); errors > 0) {
            ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                           MessageTitle, OK, Error);
            return false;
        }
        // The checked area is kept instead of Input.Area, because for the full detector the limits
        // are set by the check and the entered ones do not count.
        Area = check.Area;
        P = Input.PolarizerEfficiency;
        E = Input.FlipperEfficiency;
        // Two efficiencies that are valid on their own can still give 0: p = 0.5 and e = 1 yield
        // 0.5 + 0.5 - 1. Stopping here spares the whole transmission calculation.
        if (PolarisEfficiencyDivisor(P, E) == 0.0) {
            ShowMessageBox(
                FormatText(Text(PolarisRunTexts.DivisionByZero), {EfficiencyDivisorText}),
                MessageTitle, OK, Error);
            return false;
        }

        // The files may have changed since they were chosen: the channel groups are read anew
        // and must still hold what the kind needs.
        QStringList unreadable;
        for (std::int32_t group = FirstTransGroup; group <= LastGroup; ++group) {
            TTableContent& content = *Groups.Group(group);
            // This is a copy on purpose: LoadGroup receives the same group as its target, and a
            // reference would let the list of names change while it is being read.
            const TDataFileNames names = content.FileNames;
            QStringList groupUnreadable;
            if (!names.empty())
                (void)LoadGroup(names, content, groupUnreadable); // an empty group is found below
            unreadable << groupUnreadable;
            Window.GroupLoaded(group, content);
        }
        // Unreadable files lead to a warning, not to a stop. The run goes on with the remaining
        // files as long as no group that the kind needs has become empty.
        if (!unreadable.isEmpty())
            ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, unreadable, MessageTitle,
                                      OK, Warning);
        if (const std::optional<std::int32_t> missing = FirstMissingGroup(Input.Kind, Groups)) {
            ShowMessageBox(
                FormatText(Text(PolarisRunTexts.GroupLost), {PolarisGroupName(*missing)}),
                MessageTitle, OK, Error);
            return false;
        }

        Corrections[Cadmium] = Groups.TransCorrections[0].FileNames;
        Corrections[Empty] = Groups.TransCorrections[1].FileNames;
        for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
            // The lists are built after the reload, so they match the groups as they are now.
            // CalculateCenterTimes receives both forms and needs entry j of a list to be file j -
            // 1 of its group.
            TransLists[i] = OneFileEach(Groups.TransSamples[i]);
            AniLists[i] = OneFileEach(Groups.AniSamples[i]);
        }
        return true;
    }

    // Keeps the text for the message at the end of Run and reports the stop to the log. The result
    // is false in each case, so a step can end with "return Stop(...)".
    bool Stop(const QString& text) {
        StopText = text;
        ReportRunStopped(text, Log);
        return false;
    }

    // Element 0 is a placeholder, so a list with one file has size 2.
    static bool HasFiles(const std::vector<TDataFileNames>& list) { return list.size() > 1; }

    QString ChannelTitle(std::size_t channel) const {
        return FormatText(Text(PolarisRunTexts.AnalysisContribution), {OnOffStateNames[channel]});
    }

    void ChannelHeading(std::size_t channel) {
        Log.AddScreenLineBlank();
        Log.AddScreenLineBlank();
        Log.AddScreenLineUnderlined(ChannelTitle(channel), u'=');
    }

    void StepHeading(const TLanguageText& text) {
        Log.AddScreenLineUnderlined(Text(text), u'*');
        Log.AddScreenLineBlank();
    }

    // Step 1.
    bool CalculateTransmissionsOfChannels() {
        Log.AddScreenLineBlank();
        StepHeading(PolarisRunTexts.CalculateTrans);
        ReportDeadtime(Log, Input.Detector.Deadtime);
        Log.AddScreenLine(
            FormatText(Text(PolarisRunTexts.CellTransmission),
                       {FormatItemValue(DefaultCellTransmission, Input.CellTransmission)}));
        ReportDetectorCells(Area[0], Area[1], Area[2], Area[3], Log);
        ReportMaskFile(Mask, Log);
        for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
            // A channel without transmission files is passed over here, and its transmissions and
            // errors stay empty. The later steps make the same test before they index them.
            if (!HasFiles(TransLists[i]))
                continue;
            ChannelHeading(i);
            // The calculation writes its own stop into the log.
            if (CalculateTransmissions(Corrections, TransLists[i], Mask, Input.Detector.Size(),
                                       Input.Detector.Deadtime, Input.Normalizer, Area[0], Area[1],
                                       Area[2], Area[3], false, Transmissions[i], Errors[i], false,
                                       Log) != ResultOK) {
                // The text is set directly, since going through Stop would log a second stop.
                StopText = CommonTexts().ExecutionAborted;
                return false;
            }
            // The analyzer cell itself absorbs: what is left is the sample's transmission.
            for (std::size_t j = 0; j < Transmissions[i].size(); ++j) {
                // A measured 0.45 with a cell transmission of 0.9 becomes 0.5. The error is
                // divided by the same factor, which keeps the relative error. The divisor cannot
                // be 0, because the input check demands a value above 0.
                Transmissions[i][j] /= Input.CellTransmission;
                Errors[i][j] /= Input.CellTransmission;
            }
        }
        return true;
    }

    // Group offsets, centre times, time fits, corrected transmissions, recommended efficiencies.
    bool ModelTransmissions() {
        QString fileName;
        TFloatLists transOffsets{};
        TFloatLists aniOffsets{};
        // The name is captured by reference, so the message shows the file that the failing call
        // below has stored in it.
        const auto noTime = [this, &fileName] {
            return Stop(ResultCodeMessage(ResultNoTimeInformation, ReportLanguage(), fileName));
        };
        // Transmission and sample groups get their offsets in one call and against one reference
        // file. That common zero of time is what allows a model fitted at transmission times to be
        // evaluated at the time of a sample file. The offsets must exist before the centre times,
        // and the first failure skips the remaining calls.
        if (CalculateGroupTimeOffsets(Groups.TransSamples, Groups.AniSamples, transOffsets,
                                      aniOffsets, fileName) != ResultOK ||
            CalculateCenterTimes(TransTimes, TransLists, Groups.TransSamples, transOffsets,
                                 fileName) != ResultOK ||
            CalculateCenterTimes(AniTimes, AniLists, Groups.AniSamples, aniOffsets, fileName) !=
                ResultOK)
            return noTime();

        std::int32_t failed = 0;
        if (FitTransmissions(Input.Kind, Transmissions, TransTimes, Fits, failed) != ResultOK)
            return Stop(FormatText(Text(PolarisRunTexts.CurveFitFailed),
                                   {OnOffStateNames[static_cast<std::size_t>(failed)]}));

        // This loop must follow the fit of all channels, because a corrected value needs its
        // partner channel at the same time: 0 pairs with 2, and 1 with 3. For p = 0.95, e = 0.98,
        // T0 = 0.5 and T2 = 0.1, channel 0 gives (0.475 - 0.0069) / 0.881 ≈ 0.531 and channel 2
        // gives (0.0931 - 0.025) / 0.881 ≈ 0.077.
        for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
            if (!HasFiles(TransLists[i]))
                continue;
            const auto channel = static_cast<std::int32_t>(i);
            // Element 0 is filled with 0 so that index j means the same file as in the measured
            // lists.
            Corrected[i].assign(TransLists[i].size(), 0.0);
            CorrectedErrors[i].assign(TransLists[i].size(), 0.0);
            for (std::size_t j = 1; j < TransLists[i].size(); ++j) {
                Corrected[i][j] =
                    TransValueCorrected(Input.Kind, channel, TransTimes[i][j], Fits, P, E);
                CorrectedErrors[i][j] =
                    TransErrorCorrected(Input.Kind, channel, TransTimes[i][j], P, E);
            }
        }

        // The recommendation needs the models of all four channels, so it is made for this kind
        // alone. It is reported and nothing more: the corrections and the separation keep using
        // the entered P and E.
        if (Input.Kind == PolarisKindMagicBox) {
            TFloatLists sampleTimes{};
            // Index 1 is the first sample file, the one that is separated later. A channel without
            // a sample file takes time 0.
            for (std::size_t i = 0; i < PolarisChannelCount; ++i)
                sampleTimes[i] = AniTimes[i].size() > 1 ? AniTimes[i][1] : 0.0;
            QString divisor;
            if (RecommendedEfficiencies(Fits, sampleTimes, P, E, RecommendedP, RecommendedE,
                                        divisor) != ResultOK)
                return Stop(FormatText(Text(PolarisRunTexts.DivisionByZero), {divisor}));
        }
        return true;
    }

    // Step 2.
    bool ReportTransmissions() {
        const bool magicBox = Input.Kind == PolarisKindMagicBox;
        Log.AddScreenLineBlank();
        Log.AddScreenLineBlank();
        StepHeading(PolarisRunTexts.SummarizeTrans);
        Log.AddScreenLine(FormatText(Text(PolarisRunTexts.PolarizerEfficiency),
                                     {FormatItemValue(DefaultPolarizerEfficiency, P)}));
        // For the magnet cell the recommended values are still UndefinedFloat, so their lines are
        // left out here and below.
        if (magicBox)
            Log.AddScreenLine(
                FormatText(Text(PolarisRunTexts.FlipperEfficiencyRecommended),
                           {FormatItemValue(DefaultFlipperEfficiency, RecommendedE)}));
        Log.AddScreenLine(FormatText(Text(PolarisRunTexts.FlipperEfficiency),
                                     {FormatItemValue(DefaultFlipperEfficiency, E)}));
        if (magicBox)
            Log.AddScreenLine(
                FormatText(Text(PolarisRunTexts.PolarizerEfficiencyRecommended),
                           {FormatItemValue(DefaultPolarizerEfficiency, RecommendedP)}));
        for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
            if (!HasFiles(TransLists[i]))
                continue;
            ChannelHeading(i);
            Log.AddScreenLineBlank();
            Log.AddScreenLine(Text(PolarisRunTexts.TransTableHead));
            // Names, times, measured and corrected values share the index j. Taking the front
            // element is enough, because OneFileEach puts exactly one file into each entry.
            for (std::size_t j = 1; j < TransLists[i].size(); ++j)
                Log.AddScreenLine(FormatText(
                    u"%s   %s   %s   %s"_s,
                    {TransLists[i][j].front().FullName,
                     FormatItemValue(HistoryChannelCenter, TransTimes[i][j]).rightJustified(11),
                     ValueWithError(Transmissions[i][j], Errors[i][j]),
                     ValueWithError(Corrected[i][j], CorrectedErrors[i][j])}));
        }
        // Nothing in this step can fail; the result only lets it stand in the chain in Run.
        return true;
    }

    // Step 3: only the first file of each sample group is separated, at the corrected
    // transmissions of its centre time.
    bool SeparateSampleScattering() {
        Log.AddScreenLineBlank();
        Log.AddScreenLineBlank();
        Log.AddScreenLineUnderlined(Text(PolarisRunTexts.CalculateAni), u'*');
        // No formula separates the magnet cell's two channels; four files of zeros would pass
        // as results.
        if (Input.Kind == PolarisKindMagnetCell) {
            // Text and image are set here instead of through Stop, so the user gets a warning
            // rather than an error. The transmissions are already in the log by now, but the run
            // still returns ResultNotOK.
            StopText = Text(PolarisRunTexts.MagnetCellNotSeparated);
            StopImage = Warning;
            Log.AddScreenLineBlank();
            Log.AddScreenLine(StopText);
            return false;
        }
        std::array<TAniPoints, 4> in;
        TFloatLists ct{};
        for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
            StepProgress();
            // The first file exists because Prepare has ended the run if a group needed for this
            // kind was empty.
            const TDataFileName& name = Groups.AniSamples[i].FileNames.front();
            TBlockFileHeader header;
            // Raw files as they are stored: the separation is linear, so a common normalisation
            // may follow.
            const TResultCode loaded =
                LoadDataFileContent(name, header, in[i], Input.Normalizer, Input.Detector.Size());
            if (loaded != ResultOK)
                return Stop(DataFileLoadErrorText(loaded, RawAniData, name.FullName));
            // Each channel is evaluated at the centre time of its own sample file, so the four
            // transmissions generally belong to four different times. Index 1 of the times belongs
            // to the front file loaded above.
            ct[i] = TransValueCorrected(Input.Kind, static_cast<std::int32_t>(i), AniTimes[i][1],
                                        Fits, P, E);
        }
        // SameSize must come first, as the separation indexes all inputs with the size of the
        // first one.
        if (!SameSize(in) || !SeparateSpinChannels(in, ct, P, E, Outputs))
            return Stop(FormatText(Text(PolarisRunTexts.DivisionByZero), {SeparationDivisorText}));
        return true;
    }

    // The four files, with the run and header of the last Off / Off sample file.
    bool WriteOutputs() {
        const TTableContent& offOff = Groups.AniSamples[3];
        const std::int32_t run = offOff.FileNames.back().Run;
        TBlockFileHeader header;
        // Without a stored header the outputs start from an empty one and hold just the items
        // added below.
        if (!offOff.FileHeaders.empty())
            CopyBlockFileHeader(offOff.FileHeaders.back(), header);
        (void)AddHeaderItem(FileBlock, FileType, FileTypeTable[AniData].Code, header);
        // The outputs combine files of other times and flipper drives.
        for (const TItem item : {FileFromDate, FileFromTime, FileToDate, FileToTime})
            (void)AddHeaderItem(FileBlock, item, ItemRemove, header);
        for (const TItem item : {SampleFl1Frequency, SampleFl1Amplitude, SampleFl1Pickup})
            (void)AddHeaderItem(SampleBlock, item, ItemRemove, header);
        // The header is a copy from a single file, and its counter readings do not describe a
        // combination of four measurements.
        header[CounterBlock].clear();

        Log.AddScreenLineBlank();
        Log.AddScreenLineBlank();
        // The number advances with each channel, even if an output cannot be written. If ++ fails
        // at 100, the search for +- still starts at 101 and each channel keeps its planned place.
        std::int32_t planned = FirstOutputExtension;
        for (const TOutputChannel& channel : OutputChannels) {
            TDataFileName name;
            // Each output is compared with its own planned extension, so a plain run writes 100
            // to 103 without a note and only an output that had to move up is marked.
            const TResultCode free = FindFreeExtension(run, planned++, name);
            // A failed output is noted in the log and in the list, and the loop goes on, so one
            // occupied or unwritable name does not cost the other channels. A failed write further
            // down is handled in the same way.
            if (free == ResultNoMore) {
                const QString line =
                    FormatText(CommonTexts().NoMoreExtensions, {QString::number(run)});
                Log.AddScreenLine(line);
                NotWritten << line;
                continue;
            }
            const TAniPoints& output = Outputs[channel.Output];
            const TFileContentsYRecord& content = FileContentsTable[channel.Content];
            // Each output gets its own copy of the common header, so content and total sum of one
            // channel do not carry over to the next. The sum is formed from the counts without
            // regard to the invalid flags.
            TBlockFileHeader written = header;
            (void)AddHeaderItem(FileBlock, FileContentY, content.ItemValue, written);
            (void)AddHeaderItem(HistoryBlock, HistoryTotalSum,
                                FormatItemValue(HistoryTotalSum, SumFloat2D(output.CellsCounts)),
                                written);
            const TResultCode result =
                WriteAnisotropicDataFile(name, written, output, Input.Detector.Size());
            if (result != ResultOK) {
                const QString line = ResultCodeMessage(result, ReportLanguage(), name.FullName);
                Log.AddScreenLineBlank();
                Log.AddScreenLine(line);
                NotWritten << line;
                continue;
            }
            Log.AddScreenLine(
                FormatText(Text(PolarisRunTexts.FileWritten), {name.FullName, content.Text}) +
                (free == ResultIncremented ? CommonTexts().NewExtension
                                           : CommonTexts().SameExtension));
        }
        // False makes Run list the outputs that failed; files written before or after them remain
        // on disk.
        return NotWritten.isEmpty();
    }

    TPolarisRunInput& Input;
    // The same object as Input.Groups, not a copy.
    TPolarisGroups& Groups;
    TPolarisRunWindow& Window;
    TExecutionLog& Log;
    TAniMaskFile Mask;
    // First and last column, then first and last row, counted from 0 and inclusive.
    std::array<std::int32_t, 4> Area{};
    // P and E are the entered efficiencies, copied once the check has accepted them.
    double P = 0.0;
    double E = 0.0;

    TCorrectionUsedFileNames Corrections;
    // Indexed by channel and then by file, with files counted from 1. The lists of values and
    // times below use the same indices.
    TSampleUsedFileNamesLists TransLists;
    TSampleUsedFileNamesLists AniLists;
    // After step 1 these hold the values already divided by the transmission of the empty cell, as
    // does Errors.
    TFloat1DArrayLists Transmissions;
    TFloat1DArrayLists Errors;
    // Seconds from the common zero of time, for the transmission files here and the sample files
    // in AniTimes.
    TFloat1DArrayLists TransTimes;
    TFloat1DArrayLists AniTimes;
    // One parameter set per channel, complete before the first corrected value is calculated.
    TFitParameterLists Fits{};
    TFloat1DArrayLists Corrected;
    TFloat1DArrayLists CorrectedErrors;
    double RecommendedP = UndefinedFloat;
    double RecommendedE = UndefinedFloat;
    // Indexed in the order -- , -+ , +- , ++ , the reverse of the order of writing.
    std::array<TAniPoints, 4> Outputs;

    QString StopText;
    // Stays at Error unless a step chooses a milder image for its stop.
    TMessageImage StopImage = Error;
    QStringList NotWritten;
};

// The four runs of a batch line; false unless it holds four runs of 1 .. 9999999.
bool ReadBatchLine(const QString& line, std::array<std::int32_t, 4>& runs) {
    TSplitString split;
    split.Split(line);
    // Entries after the fourth are ignored. The order of the four is that of the channels, On /
    // On, On / Off, Off / On, Off / Off, since the caller stores entry i in sample group i.
    if (split.NumberOfSubStrings < 4)
        return false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i] = StrToIntOrUndefined(split.SubStrings[static_cast<qsizetype>(i)]);
        // A line that fails here may leave the first runs already filled in, so the array is to be
        // used only after a true result.
        if (IsUndefinedInteger(runs[i]) || runs[i] < 1 || runs[i] > MaximumRun)
            return false;
    }
    return true;
}

} // namespace

// Zero is excluded because the cell transmission is used as a divisor, while exactly 1 is allowed
// for an ideal component. A NaN fails too, as its comparisons are false.
bool PolarisFractionValid(double AValue) {
    return !IsUndefinedFloat(AValue) && AValue > 0.0 && AValue <= 1.0;
}

// Prepare lets a run start only when this sum is 0, so a new flag must be added to the list or it
// will not stop anything. The number also appears in the message to the user.
int TPolarisInputCheck::ErrorCount() const {
    int errors = 0;
    for (const bool invalid :
         {PolarizerInvalid, FlipperInvalid, CellTransmissionInvalid, AreaInvalid[0], AreaInvalid[1],
          AreaInvalid[2], AreaInvalid[3], MaskInvalid})
        errors += invalid ? 1 : 0;
    return errors;
}

// All inputs are checked even after a first error, so the window can mark every wrong field at
// once. The mask is an output as well: the run uses it as it is left here.
TPolarisInputCheck CheckPolarisInput(const TPolarisRunInput& AInput, TAniMaskFile& AMask) {
    TPolarisInputCheck check;
    check.PolarizerInvalid = !PolarisFractionValid(AInput.PolarizerEfficiency);
    check.FlipperInvalid = !PolarisFractionValid(AInput.FlipperEfficiency);
    check.CellTransmissionInvalid = !PolarisFractionValid(AInput.CellTransmission);

    const TDetectorSize detector = AInput.Detector.Size();
    // Cells are counted from 0, so a detector 128 cells wide has 127 as its last column.
    const std::int32_t lastX = detector.X - 1;
    const std::int32_t lastY = detector.Y - 1;
    // The entered limits are neither used nor checked in this case, so leftover wrong values do
    // not block a run over the full detector.
    if (AInput.FullDetector) {
        check.Area = {0, lastX, 0, lastY};
    } else {
        check.Area = AInput.Area;
        const auto inRange = [](std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
            return !IsUndefinedInteger(value) && value >= minimum && value <= maximum;
        };
        const std::array<std::int32_t, 4>& a = AInput.Area;
        // An upper limit is measured against its lower limit only if that one is valid, otherwise
        // against 0, so one mistake is not marked twice. With a last column of 127, the pair 40
        // and 30 marks the upper field, while 200 and 30 marks the lower one. Equal limits are
        // accepted and select a single column or row.
        check.AreaInvalid[0] = !inRange(a[0], 0, lastX);
        check.AreaInvalid[1] = !inRange(a[1], check.AreaInvalid[0] ? 0 : a[0], lastX);
        check.AreaInvalid[2] = !inRange(a[2], 0, lastY);
        check.AreaInvalid[3] = !inRange(a[3], check.AreaInvalid[2] ? 0 : a[2], lastY);
    }

    // Sizing comes before loading and happens without a mask file too, so the mask fits the
    // detector in either case. An empty name is not an error.
    AMask.Dimension(detector.X, detector.Y);
    if (!AInput.MaskFileName.isEmpty())
        check.MaskInvalid = AMask.LoadFromFile(AInput.MaskFileName, detector) != ResultOK;
    return check;
}

// A fresh object per call keeps results of one batch line out of the next. The groups in the input
// are shared, however, and return to the caller as the run has reloaded them.
TResultCode PolarisAnalysisRun(TPolarisRunInput& AInput, TPolarisRunWindow& AWindow,
                               TExecutionLog& ALogFrame) {
    TPolarisRun run(AInput, AWindow, ALogFrame);
    return run.Run();
}

// Lines are carried out one by one, not checked in advance: if the third line is bad, the first
// two have already been analysed and their files written. A final ResultOK means that all lines
// were worked through, not that each analysis succeeded.
TResultCode PolarisBatchRun(const QString& ABatchFileName, TPolarisRunInput& AInput,
                            TPolarisRunWindow& AWindow, TExecutionLog& ALogFrame) {
    QStringList lines;
    // The name is typed by the user and means a file of the work directory.
    if (!IsPlainFileName(ABatchFileName) ||
        LoadStringsFromFile(lines, WorkPath(ABatchFileName)) != ResultOK) {
        ShowMessageBox(FormatText(Text(PolarisRunTexts.BatchUnreadable), {ABatchFileName}),
                       MessageTitle, OK, Error);
        return ResultNotOK;
    }
    for (qsizetype lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const QString& line = lines[lineIndex];
        if (line.trimmed().isEmpty())
            continue;
        std::array<std::int32_t, 4> runs{};
        // The line is checked before a group is touched, so after a bad one the groups still hold
        // the files of the previous line.
        if (!ReadBatchLine(line, runs)) {
            ShowMessageBox(
                FormatText(Text(PolarisRunTexts.BatchLine), {QString::number(lineIndex + 1)}),
                MessageTitle, OK, Error);
            return ResultNotOK;
        }
        AWindow.ShowInputPage();
        for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
            TTableContent& group = AInput.Groups.AniSamples[i];
            // The files and headers of the previous line are dropped, leaving exactly one file per
            // sample group. The transmission groups are not replaced here, so all lines work with
            // the same transmission measurements.
            group = {};
            TDataFileName name;
            (void)MakeDataFileName(runs[i], 1, name); // the run was checked above
            group.FileNames.push_back(name);
            // A file that cannot be read is reported when the run reads the groups anew.
            (void)ReadGroupHeaders(group);
            AWindow.GroupLoaded(FirstAniGroup + static_cast<std::int32_t>(i), group);
        }
        (void)PolarisAnalysisRun(AInput, AWindow, ALogFrame); // the run reports its own end
        // A failed analysis alone does not end the batch, but an abort by the user does; without
        // this test the next line would start at once.
        if (ProgressAborted())
            return ResultNotOK;
    }
    return ResultOK;
}
