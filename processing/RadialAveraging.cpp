/*
 * Averages the cells of two-dimensional detector files over rings around the beam centre, sector
 * by sector, and writes the curves as isotropic data files. RadialCalculation drives one
 * TRadialRun over the file list. For a file, a TRadialGeometry maps cells to rings and sectors,
 * AccumulateRadialSums adds counts and squared errors through that map, and MakeSectorCurve turns
 * the sums into points on the axis from MakeRadialBinAxis. The geometry must be prepared before
 * the sums, and the sums before the curves. Geometry and buffers stay alive between files, so
 * files with equal beam centres can share one map.
 */
#include "processing/RadialAveraging.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "processing/RunReport.h"
#include "processing/Sin2PsiAnalysis.h"
#include "toolbox/Reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Must stay defined above RadialAveragingTexts: that table concatenates this string while it is
// initialised, and objects of one source file are initialised in the order of their definitions.
const QString LogSin2PsiFitCorrelationText =
    u"sin^2(Psi) analysis: average correlation coefficient = %s +/-%s"_s;
const QString LogNoFilesWrittenText = u"No output data files have been created."_s;

} // namespace

// One argument list is formatted both with the user's text and with the English one, so the
// placeholders must agree in number and order across the languages. In the "NotWritten" texts the
// first placeholder takes the message of the failed write, and the sector or component follows it.
const TRadialAveragingTexts RadialAveragingTexts = {
    .FileRadialSectorWritten = {u" => Written: \"%s\" - for sector center %s°"_s,
                                u" => Geschrieben: \"%s\" - für Sektormitte %s°"_s,
                                u"~ => Written: \"%s\" - for sector center %s°"_s},
    .FileRadialComponentWritten = {u" => Written: \"%s\" - for %s component"_s,
                                   u" => Geschrieben: \"%s\" - für %s-Komponente"_s,
                                   u"~ => Written: \"%s\" - for %s component"_s},
    .FileRadialFullWritten = {u" => Written: \"%s\" - for full averaging"_s,
                              u" => Geschrieben: \"%s\" - für volle Mittelung"_s,
                              u"~ => Written: \"%s\" - for full averaging"_s},
    .FileRadialSectorNotWritten = {u"%s (for sector center %s°)"_s, u"%s (für Sektormitte %s°)"_s,
                                   u"~%s (for sector center %s°)"_s},
    .FileRadialComponentNotWritten = {u"%s (for %s component)"_s, u"%s (für %s-Komponente)"_s,
                                      u"~%s (for %s component)"_s},
    .FileRadialFullNotWritten = {u"%s (for full averaging)"_s, u"%s (für volle Mittelung)"_s,
                                 u"~%s (for full averaging)"_s},
    .NoCellsInThisFile = {u" => No unmasked cells available in this data file."_s,
                          u" => Keine unmaskierten Zellen in diesem Datenfile vorhanden."_s,
                          u"~ => No unmasked cells available in this data file."_s},
    .NoCellsInThisSector = {u" => No unmasked cells available for sector center %s°."_s,
                            u" => Keine unmaskierten Zellen für Sektormitte %s° vorhanden."_s,
                            u"~ => No unmasked cells available for sector center %s°."_s},
    .NoCellsForSin2PsiFit =
        {u" => No unmasked cells available for a \"sin^2(Psi)\" analysis."_s,
         u" => Keine unmaskierten Zellen für eine \"sin^2(Psi)\"-Analyse vorhanden."_s,
         u"~ => No unmasked cells available for a \"sin^2(Psi)\" analysis."_s},
    .ScreenSin2PsiFitCorrelation =
        {u"   "_s + LogSin2PsiFitCorrelationText,
         u"   sin^2(Psi)-Analyse: mittlerer Korrelationskoeffizient = %s +/-%s"_s,
         u"~   "_s + LogSin2PsiFitCorrelationText},
    .NoGeometry =
        {u"\"%s\": The wavelength and the sample-detector distance must be greater than 0."_s,
         u"\"%s\": Wellenlänge und Proben-Detektor-Abstand müssen größer als 0 sein."_s,
         u"~\"%s\": The wavelength and the sample-detector distance must be greater than 0."_s},
    .TooManyRadialBins =
        {u"A radial stepwidth of %s cells gives more than 65535 points per curve."_s,
         u"Eine radiale Schrittweite von %s Zellen ergibt mehr als 65535 Punkte pro Kurve."_s,
         u"~A radial stepwidth of %s cells gives more than 65535 points per curve."_s},
};

namespace {

// 4 pi, as the program has always written it.
constexpr double FourPi = 12.566371;
constexpr double DegreesPerRadian = 57.29577951308232;
// 2 sqrt(2 ln 2): a full width at half maximum over the standard deviation of a Gaussian.
const double FwhmPerSigma = 2.0 * std::sqrt(2.0 * std::log(2.0));

// The memberships a geometry may hold (4 bytes each) and the sums of one pass (24 bytes each):
// a run with more sectors than fit averages them in several passes.
constexpr std::size_t TargetBudget = std::size_t{1} << 24;
constexpr std::size_t SumBudget = std::size_t{1} << 21;

// Picks the text for the screen. Lines for the log index the text with English instead, so the log
// reads the same whatever the report language is.
const QString& UserText(const TLanguageText& text) {
    return LanguageTextOf(text, ReportLanguage());
}

// How many sectors one pass takes: the sums of each must fit, and the memberships are
// estimated from the share of the circle each sector covers.
std::size_t SectorsPerPass(const TRadialSectors& sectors, std::size_t cells, std::int32_t bins) {
    // For example, 65536 cells and 181 rings with sectors 30 degrees wide plus their opposites:
    // the share is 60/360, a sector takes about 10923 cells, the memberships allow about 1536
    // sectors and the sums 11586, so a pass takes about 1536 or the whole list if that is shorter.
    const std::size_t count = sectors.Sectors.size();
    if (count == 0)
        return 0;
    // Full averaging is tested first because its width is 180, which would otherwise be estimated
    // as half a circle.
    const double share =
        sectors.FullAveraging || sectors.Width >= 360
            ? 1.0
            : std::clamp(sectors.Width * (sectors.Opposite ? 2.0 : 1.0) / 360.0, 0.0, 1.0);
    const double perSector = std::max(1.0, share * static_cast<double>(cells));
    const auto byTargets = static_cast<std::size_t>(static_cast<double>(TargetBudget) / perSector);
    // The ring count can be 0 when the step is much longer than the detector's diagonal; the lower
    // limit of 1 keeps the division defined.
    const std::size_t bySums = SumBudget / static_cast<std::size_t>(std::max(bins, 1));
    // At least one sector is taken even when the estimate exceeds the budget, so that the passes
    // advance. This is only an estimate; PrepareGeometry lowers the number if the real memberships
    // do not fit.
    return std::clamp<std::size_t>(std::min(byTargets, bySums), 1, count);
}

// One averaging run over a list of files. Run works out what holds for the whole run, and
// ProcessFile then refills the members of the current file, which the writing methods read instead
// of taking them as parameters. Errors and Written are not reset by Run, so an object serves a
// single run.
class TRadialRun {
public:
    TRadialRun(const TDataFileNames& names, const TRadialIndividualValues& values,
               const TAniMaskFile& mask, const TRadialAveraging& averaging,
               const TDetectorGeometry& detector, TNormalizer normalizer, TExecutionLog& log)
        : Names(names), Values(values), Mask(mask), Averaging(averaging), Detector(detector),
          Normalizer(normalizer), Log(log), Sectors(MakeRadialSectors(averaging)) {}

    void Run() {
        // The ring count depends on the detector and the step alone, so an unusable step is found
        // before a file is read. The run then ends with a message box, without touching the log.
        const std::optional<std::int32_t> bins =
            RadialBinCount(Detector.SizeX, Detector.SizeY, Averaging.RadialSteps);
        if (!bins) {
            ShowMessageBox(TooManyRadialBinsText(Averaging.RadialSteps), TitlePrefix, OK, Error);
            return;
        }
        Bins = *bins;
        Cells = Columns(Detector.Size()) * Rows(Detector.Size());
        PassSectors = SectorsPerPass(Sectors, Cells, Bins);
        // One sector needs at most one membership per cell, so a limit of no less than the cell
        // count lets a single sector always fit. PrepareGeometry relies on this to end its halving
        // with a usable geometry.
        TargetLimit = std::max(TargetBudget, Cells);
        ContentY = Sectors.FullAveraging ? ContentYAvgFull : ContentYAvgSector;

        ShowProgress(0, static_cast<int>(std::min<std::size_t>(Names.size(), 2147483647)), 1,
                     TitlePrefix);
        // Cancelling is looked at after a file is done, so a file that was begun still gets its
        // curves and log lines, and the summary below is written for a cancelled run too.
        for (std::size_t i = 0; i < Names.size(); ++i) {
            StepProgress();
            ProcessFile(i);
            if (ProgressAborted())
                break;
        }
        if (Errors > 0) {
            Log.AddScreenLineBlank();
            Log.AddLogLineBlank();
            ReportScreenAndLogLine(Log, CommonTexts().ErrorsOccurred,
                                   CommonLogTexts().ErrorsOccurred, {QString::number(Errors)});
        }
        if (Written == 0)
            Log.AddLogLine(LogNoFilesWrittenText);
    }

private:
    // Each failure is named on screen and in the English log, which may outlive the screen in
    // the command file.
    void ReportError(const QString& screen, const QString& log) {
        // Counts as well as reports: a failure logged without coming through here would be absent
        // from the total at the end of the run.
        Log.AddScreenLine(screen);
        Log.AddLogLine(log);
        ++Errors;
    }
    void ReportError(const TLanguageText& text, const QStringList& arguments = {}) {
        ReportError(FormatText(UserText(text), arguments), FormatText(text[English], arguments));
    }
    // A failure that ends a file before its curves: parted from the file before it.
    void ReportFileError(const QString& screen, const QString& log) {
        Log.AddScreenLineBlank();
        Log.AddLogLineBlank();
        ReportError(screen, log);
    }

    void ProcessFile(std::size_t i) {
        const TDataFileName& name = Names[i];
        CurrentFile = i;
        // The values run parallel to the names by index. A file without a record gets a default
        // one, which goes through the same geometry check as the others.
        Value = i < Values.size() ? Values[i] : TRadialIndividualValue{};
        Exhausted = false;
        // Both values are divisors in MakeRadialBinAxis, so the file is refused here, before the
        // cost of loading it.
        if (!IsPositiveNumber(Value.LambdaIn) || !IsPositiveNumber(Value.SDIn)) {
            const TLanguageText& text = RadialAveragingTexts.NoGeometry;
            ReportFileError(FormatText(UserText(text), {name.FullName}),
                            FormatText(text[English], {name.FullName}));
            return;
        }
        // Header and Data are reused from file to file, so what the previous file left in them
        // must not be read after a failed load; hence the return below.
        const TResultCode loaded =
            LoadDataFileContent(name, Header, Data, Normalizer, Detector.Size());
        if (loaded != ResultOK) {
            ReportFileError(DataFileLoadErrorText(loaded, RawAniData, name.FullName),
                            DataFileLoadLogText(loaded, RawAniData, name.FullName));
            return;
        }
        DataName = name.FullName;
        SampleNameText = GetHeaderItemValue(Header, SampleBlock, SampleName);
        Log.AddScreenLineBlank();
        Log.AddScreenLine(FormatText(CommonTexts().Processing, {DataName, SampleNameText}));
        Log.AddLogLineBlank();

        // The file's own invalid cells count only in reduced data; raw files know none.
        Invalid = Data.DataType == AniData ? &Data.CellsInvalid : nullptr;
        MakeBaseHeader();
        MakeRadialBinAxis(Bins, Averaging.RadialSteps, Value.LambdaIn, Value.SDIn,
                          Detector.CellSize, Averaging, Axis);

        // A pass over no sector still tells whether the file has a usable cell.
        const std::size_t count = Sectors.Sectors.size();
        // A pass may hold fewer sectors than asked for, so the loop advances by what
        // PrepareGeometry returned. Ten sectors at four per pass run as 0 to 3, 4 to 7 and 8 to 9;
        // if only two fit in a pass, the next one starts at 2.
        for (std::size_t first = 0; first == 0 || first < count;) {
            const std::size_t pass = PrepareGeometry(first, std::min(PassSectors, count - first));
            (void)AccumulateRadialSums(Geometry, Data.CellsCounts, Data.CellsErrors,
                                       &Mask.CellsMasked, Invalid, Sums);
            // One look in the first pass is enough: cells are counted as usable whether or not a
            // sector of the pass holds them, so later passes would find the same number.
            if (first == 0 && Sums.UsableCells == 0) {
                ReportError(RadialAveragingTexts.NoCellsInThisFile);
                return;
            }
            // The sums are numbered within the pass and the sector list over the whole run, so
            // both indices are handed on. In a second pass starting at 4, local sector 1 is sector
            // 5 of the list.
            for (std::size_t s = 0; s < pass && !Exhausted; ++s)
                WriteSector(first + s, s);
            // With an empty sector list the pass holds 0 sectors; stepping by at least 1 ends the
            // loop after that single pass.
            first += std::max<std::size_t>(pass, 1);
        }
        if (Averaging.Sin2Psi != TRadialSin2Psi::None && !Exhausted)
            WriteSin2PsiComponents();
        // The methods that write curves only set the flag and return, so running out of extensions
        // is reported once per file and not for each curve that is left.
        if (Exhausted) {
            const QStringList run = {QString::number(name.Run)};
            ReportError(FormatText(CommonTexts().NoMoreExtensions, run),
                        FormatText(CommonLogTexts().NoMoreExtensions, run));
        }
    }

    // Builds (or keeps) the geometry of the sectors from the first one on, with fewer sectors
    // when their memberships do not fit; the number of sectors it holds.
    std::size_t PrepareGeometry(std::size_t first, std::size_t count) {
        // The key holds what decides the map of cells to rings and sectors. Wavelength and
        // distance are left out because they change only the axis, so files that differ in these
        // alone keep the geometry.
        TRadialGeometry::TKey key{Detector.SizeX,        Detector.SizeY, Value.BCXIn, Value.BCYIn,
                                  Averaging.RadialSteps, Bins,           first,       count};
        // One sector holds at most one membership per cell, which always fits.
        while (!Geometry.Prepare(key, Sectors, TargetLimit) && key.SectorCount > 1)
            key.SectorCount /= 2;
        // The halved count goes back to ProcessFile, which starts the next pass right behind it,
        // so no sector is skipped.
        return key.SectorCount;
    }

    // The items every curve of the file carries: an isotropic file of the file's geometry,
    // without the counters, size and dates of the 2-D measurement.
    void MakeBaseHeader() {
        // Starts from the header of the input file, so items that are not replaced or removed
        // below carry over into the curves. Each writer copies this header before adding its own
        // items, so one curve's sum or sector does not leak into the next.
        BaseHeader = Header;
        TBlockFileHeader& h = BaseHeader;
        (void)AddHeaderItem(FileBlock, FileType, FileTypeTable[IsoData].Code, h);
        (void)AddHeaderItem(FileBlock, FileContentX, RadialCalcModeNames.value(Averaging.CalcMode),
                            h);
        (void)AddHeaderItem(SetupBlock, SetupLambda, FormatItemValue(SetupLambda, Value.LambdaIn),
                            h);
        (void)AddHeaderItem(SetupBlock, SetupSD, FormatItemValue(SetupSD, Value.SDIn), h);
        (void)AddHeaderItem(HistoryBlock, HistoryBeamcenterX,
                            FormatItemValue(HistoryBeamcenterX, Value.BCXIn), h);
        (void)AddHeaderItem(HistoryBlock, HistoryBeamcenterY,
                            FormatItemValue(HistoryBeamcenterY, Value.BCYIn), h);
        (void)AddHeaderItem(HistoryBlock, HistoryRadialSteps,
                            FormatItemValue(HistoryRadialSteps, Averaging.RadialSteps), h);
        // The mask is named in the output only if its content was loaded and it has a file name.
        if (Mask.VarContentExists && !Mask.NameOfFile.isEmpty())
            (void)AddHeaderItem(HistoryBlock, HistoryMaskFile, Mask.NameOfFile, h);
        for (const TItem item : {FileDataSize, FileDataSizeX, FileDataSizeY, FileFromDate,
                                 FileToDate, FileFromTime, FileToTime})
            (void)AddHeaderItem(FileBlock, item, ItemRemove, h);
        for (const TItem item :
             {HistoryTransmission, HistoryScaling, HistoryAttenuation, HistoryProbability})
            (void)AddHeaderItem(HistoryBlock, item, ItemRemove, h);
        h[CounterBlock].clear();
    }

    // The next free name for an output of the file, with its new-extension mark; none (and the
    // file's extensions exhausted) when there is no free extension up to 999.
    std::optional<TDataFileName> OutputName(bool& newExtension) {
        TDataFileName name;
        // The search starts at the file's own smallest output extension, and it runs anew for
        // every curve. A curve written before therefore has to exist as a file by then for the
        // next one to get another name.
        const TResultCode free =
            FindFreeExtension(Names[CurrentFile].Run, Value.MinExtensionOut, name);
        if (free == ResultNoMore) {
            Exhausted = true;
            return std::nullopt;
        }
        // The mark appears when the search had to move on, and also when the smallest extension
        // was already changed before the run, even if that extension was free at once.
        newExtension = free == ResultIncremented || Value.MinExtensionOutModified;
        return name;
    }

    // Writes the curve of one sector: sector is its place in the whole list and gives the centre,
    // localSector its place in the current pass and gives the sums.
    void WriteSector(std::size_t sector, std::size_t localSector) {
        bool newExtension = false;
        const std::optional<TDataFileName> name = OutputName(newExtension);
        if (!name)
            return;
        const double centre = Sectors.Sectors[sector].Centre;
        const QString centreText = FormatItemValue(HistorySectorCenter, centre);
        MakeSectorCurve(Sums, localSector, Bins, Axis, Curve);
        // A sector that is fully masked or lies off the detector counts as an error but does not
        // stop the file; the sectors after it are still written.
        if (Curve.NumberOfPoints == 0) {
            ReportError(RadialAveragingTexts.NoCellsInThisSector, {centreText});
            return;
        }
        TBlockFileHeader header = BaseHeader;
        (void)AddHeaderItem(FileBlock, FileContentY, FileContentsTable[ContentY].ItemValue, header);
        (void)AddHeaderItem(HistoryBlock, HistoryTotalSum,
                            FormatItemValue(HistoryTotalSum, Curve.SumY), header);
        // A full average has no direction, so it gets no sector centre, while the width of 180 is
        // still recorded.
        if (!Sectors.FullAveraging)
            (void)AddHeaderItem(HistoryBlock, HistorySectorCenter, centreText, header);
        (void)AddHeaderItem(HistoryBlock, HistorySectorWidth,
                            FormatItemValue(HistorySectorWidth, Averaging.SectorWidth), header);
        const QString screen =
            Sectors.FullAveraging
                ? FormatText(UserText(RadialAveragingTexts.FileRadialFullWritten), {name->FullName})
                : FormatText(UserText(RadialAveragingTexts.FileRadialSectorWritten),
                             {name->FullName, centreText});
        const TOutputFailure failure =
            Sectors.FullAveraging
                ? TOutputFailure{RadialAveragingTexts.FileRadialFullNotWritten, {}}
                : TOutputFailure{RadialAveragingTexts.FileRadialSectorNotWritten, {centreText}};
        WriteCurve(*name, newExtension, header, Curve, {}, {}, screen, centreText, failure);
    }

    // Writes the three component curves of the sin^2(Psi) fit. It runs after the sector passes and
    // uses the geometry the last of them left; this works because the ring of a cell depends on
    // beam centre and step, not on the sectors of a pass.
    void WriteSin2PsiComponents() {
        Sin2PsiCells.Prepare({Detector.SizeX, Detector.SizeY, Value.BCXIn, Value.BCYIn, Value.SDIn,
                              Detector.CellSize, Averaging.Sin2Psi});
        // The fits take every usable cell, whatever sectors the geometry holds.
        (void)Analysis.Fit(Geometry, Bins, Sin2PsiCells, Data.CellsCounts, Data.CellsErrors,
                           &Mask.CellsMasked, Invalid, Axis, Fit);
        // Without a fitted ring there would be no correlation values to average either, so this
        // check has to precede the statistics.
        if (Fit.Nuc.NumberOfPoints == 0) {
            ReportError(RadialAveragingTexts.NoCellsForSin2PsiFit);
            return;
        }
        // The reported quality is the mean and the standard deviation of the correlation
        // coefficients, with one value per point of the curves.
        TStatisticsX correlation;
        for (std::size_t i = 0; i < Fit.Nuc.NumberOfPoints; ++i)
            (void)correlation.AddX(Fit.Correlation[i]); // at most 65535 values
        correlation.Calculate();
        const QStringList values = {
            FormatFloatByMode(FloatModeSignedFixed6, correlation.MeanX),
            FormatFloatByMode(FloatModeSignedFixed6, correlation.StandardDeviationX)};
        Log.AddScreenLine(
            FormatText(UserText(RadialAveragingTexts.ScreenSin2PsiFitCorrelation), values));
        Log.AddLogLine(FormatText(LogSin2PsiFitCorrelationText, values));

        const std::array<std::pair<TFileContentsY, const TIsoPoints*>, 3> components = {
            {{ContentYFitNuc, &Fit.Nuc}, {ContentYFitMag, &Fit.Mag}, {ContentYFitAdd, &Fit.Add}}};
        // The order of the array decides which component gets the lower extension. If the
        // extensions run out midway, the components already written stay and ProcessFile reports
        // the shortage.
        for (const auto& [content, curve] : components) {
            bool newExtension = false;
            const std::optional<TDataFileName> name = OutputName(newExtension);
            if (!name)
                return;
            const TFileContentsYRecord& record = FileContentsTable[content];
            TBlockFileHeader header = BaseHeader;
            (void)AddHeaderItem(HistoryBlock, HistorySectorCenter, ItemRemove, header);
            (void)AddHeaderItem(HistoryBlock, HistorySectorWidth, ItemRemove, header);
            (void)AddHeaderItem(FileBlock, FileContentY, record.ItemValue, header);
            (void)AddHeaderItem(HistoryBlock, HistoryTotalSum,
                                FormatItemValue(HistoryTotalSum, curve->SumY), header);
            WriteCurve(*name, newExtension, header, *curve, Fit.CellsUsed, Fit.Correlation,
                       FormatText(UserText(RadialAveragingTexts.FileRadialComponentWritten),
                                  {name->FullName, record.Text}),
                       record.Text,
                       {RadialAveragingTexts.FileRadialComponentNotWritten, {record.Text}});
        }
    }

    // What an output is, for the line of a failed write: the outputs of one data file may all
    // fail under the same free name.
    struct TOutputFailure {
        // Held by reference, so it may be bound only to a text that outlives the object, such as
        // an entry of RadialAveragingTexts; a temporary would dangle.
        const TLanguageText& Text;
        QStringList Arguments; // after the failure's message
    };

    // Common end of sector and component output: writes the file, then reports it on the screen
    // and as one line of the log. The texts arrive ready made, so nothing here depends on the kind
    // of curve.
    void WriteCurve(const TDataFileName& name, bool newExtension, const TBlockFileHeader& header,
                    const TIsoPoints& curve, const TInteger1DArray& cellsUsed,
                    const TFloat1DArray& correlation, const QString& screen,
                    const QString& sectorColumn, const TOutputFailure& failure) {
        const TResultCode written =
            WriteIsotropicDataFile(name, header, curve, cellsUsed, correlation);
        // A failed write neither sets Exhausted nor ends the run, so the next curve is tried as
        // usual.
        if (written != ResultOK) {
            ReportError(FormatText(UserText(failure.Text),
                                   QStringList{ResultCodeMessage(written, ReportLanguage(),
                                                                 name.FullName)} +
                                       failure.Arguments),
                        FormatText(failure.Text[English],
                                   QStringList{ResultCodeMessage(written, English, name.FullName)} +
                                       failure.Arguments));
            return;
        }
        ++Written;
        Log.AddScreenLine(screen + (newExtension ? CommonTexts().NewExtension : QString()));
        // Pads on the left and never cuts: "4.5" in a column of 6 gets three blanks, while a
        // longer value pushes the rest of the line to the right.
        const auto column = [](const QString& text, int width) {
            return text.rightJustified(width);
        };
        Log.AddLogLine(
            DataName + u' ' + name.FullName + u' ' +
            (newExtension ? CommonLogTexts().NewExtension : CommonLogTexts().SameExtension) + u' ' +
            column(FormatItemValue(SetupLambda, Value.LambdaIn), 6) + u' ' +
            column(FormatItemValue(SetupSD, Value.SDIn), 6) + u' ' +
            column(FormatItemValue(HistoryBeamcenterX, Value.BCXIn), 6) + u' ' +
            column(FormatItemValue(HistoryBeamcenterY, Value.BCYIn), 6) + u' ' +
            column(sectorColumn, 5) + u"  - "_s + SampleNameText);
    }

    // The lists, the mask, the settings and the log belong to the caller and are held by
    // reference, so they must outlive the run. Detector and normaliser are copies and stay fixed
    // for the run.
    const TDataFileNames& Names;
    const TRadialIndividualValues& Values;
    const TAniMaskFile& Mask;
    const TRadialAveraging& Averaging;
    const TDetectorGeometry Detector;
    const TNormalizer Normalizer;
    TExecutionLog& Log;
    const TRadialSectors Sectors;

    std::int32_t Bins = 0;
    std::size_t Cells = 0;
    std::size_t PassSectors = 0;
    std::size_t TargetLimit = 0;
    TFileContentsY ContentY = ContentYAvgSector;
    std::int32_t Errors = 0;
    std::int32_t Written = 0;

    // The current file.
    std::size_t CurrentFile = 0;
    TRadialIndividualValue Value;
    bool Exhausted = false;
    QString DataName;
    QString SampleNameText;
    TBlockFileHeader Header;
    TBlockFileHeader BaseHeader;
    TAniPoints Data;
    // Points into Data when the file is reduced and is null otherwise, so ProcessFile has to set
    // it again after each load.
    const TBoolean2DArray* Invalid = nullptr;

    // Kept from file to file.
    TRadialGeometry Geometry;
    TRadialSums Sums;
    TRadialBinAxis Axis;
    TIsoPoints Curve;
    TSin2PsiCells Sin2PsiCells;
    TSin2PsiAnalysis Analysis;
    TSin2PsiFit Fit;
};

} // namespace

// Gives the resolution as a fraction of x, which MakeRadialBinAxis multiplies by x. The wavelength
// spread and the beam term add in quadrature, and the beam term shrinks with growing angle. At 2
// degrees with both settings 0.1 the terms are about 0.0425 and 0.05, together about 0.066.
double SigmaQScaler(double ATwoTheta, double AInputResolutionLambda, double AInputResolutionBeam) {
    // A zero in either setting switches the resolution off as a whole, and the x errors of the
    // curves become 0. The angle must not be 0; the ring centres passed in start half a step out.
    if (AInputResolutionLambda == 0 || AInputResolutionBeam == 0)
        return 0.0;
    const double lambda = AInputResolutionLambda / FwhmPerSigma;
    const double beam = AInputResolutionBeam / ATwoTheta;
    return std::sqrt(lambda * lambda + beam * beam);
}

std::optional<std::int32_t> RadialBinCount(std::int32_t ASizeX, std::int32_t ASizeY,
                                           double ARadialSteps) {
    if (!IsPositiveNumber(ARadialSteps))
        return std::nullopt;
    const double sizeX = ASizeX;
    const double sizeY = ASizeY;
    // The diagonal of the detector in steps: 30 by 40 cells with a step of 2 give 50 / 2 = 25
    // rings. A beam centre away from the middle does not enlarge the number; Build leaves out
    // cells beyond the last ring.
    const double bins = Round(std::sqrt(sizeX * sizeX + sizeY * sizeY) / ARadialSteps);
    // Written as a negated comparison so that a value that is not a number is refused too, and
    // placed before the cast, which is undefined for values outside the integer range.
    if (!(bins <= MaximumRadialBins))
        return std::nullopt;
    return static_cast<std::int32_t>(bins);
}

TRadialSectors MakeRadialSectors(const TRadialAveraging& AAveraging) {
    TRadialSectors sectors;
    sectors.Opposite = AAveraging.SectorOpposite;
    sectors.Width = AAveraging.SectorWidth;
    // The width is compared exactly: 180 means full averaging, while 179.9 is an ordinary sector.
    sectors.FullAveraging = AAveraging.SectorWidth == 180.0;
    // Exactly 180 degrees has always meant the whole detector; 360 and more is the whole circle
    // too, as the mask editor draws it.
    const bool wholeCircle = sectors.FullAveraging || AAveraging.SectorWidth >= 360;
    // A count of zero or less gives an empty list. The run then still examines each file but
    // writes no sector curve.
    const std::int32_t count = std::min(AAveraging.NumberOfSectors, MaximumRadialSectors);
    for (std::int32_t s = 0; s < count; ++s) {
        // The limits of a new sector are left untouched for whole circles. Build recognises such
        // sectors by the limits 0 and 360.
        TRadialSector& sector = sectors.Sectors.emplace_back();
        // The remainder keeps the sign of a negative start: a centre of -30 is the sector the
        // user meant at 330.
        double centre = FloatMod(s * AAveraging.SectorIncrement + AAveraging.SectorStart, 360);
        if (centre < 0)
            centre += 360;
        // Adding 360 to a tiny negative remainder can round to exactly 360, which has to become 0
        // to keep the centre below 360. An ordinary wrap needs no help: start 350 and increment 20
        // give 370 for the second sector, and the remainder is 10.
        if (centre >= 360)
            centre = 0;
        sector.Centre = centre;
        if (!wholeCircle) {
            sector.Start = SectorStartAngle(centre, AAveraging.SectorWidth);
            sector.End = SectorEndAngle(centre, AAveraging.SectorWidth);
        }
    }
    return sectors;
}

// Keeps the existing map if nothing it depends on has changed, otherwise builds it anew. False
// means that the memberships exceeded the limit and the geometry must not be used; the caller asks
// again with fewer sectors.
bool TRadialGeometry::Prepare(const TKey& AKey, const TRadialSectors& ASectors,
                              std::size_t ATargetLimit) {
    const auto first =
        static_cast<std::ptrdiff_t>(std::min(AKey.FirstSector, ASectors.Sectors.size()));
    const auto last = static_cast<std::ptrdiff_t>(
        std::min(AKey.FirstSector + AKey.SectorCount, ASectors.Sectors.size()));
    // The key tells which sectors are held but not their limits, so the sectors themselves are
    // compared as well. Built is false after a failed attempt, so such an attempt is never taken
    // for a match.
    const bool same = Built && AKey == CurrentKey && KeyOpposite == ASectors.Opposite &&
                      std::equal(KeySectors.begin(), KeySectors.end(),
                                 ASectors.Sectors.begin() + first, ASectors.Sectors.begin() + last);
    if (same)
        return true;
    CurrentKey = AKey;
    // The count is cut to the sectors that exist, because AccumulateRadialSums sizes its sums by
    // the count in the key.
    CurrentKey.SectorCount = static_cast<std::size_t>(last - first);
    KeySectors.assign(ASectors.Sectors.begin() + first, ASectors.Sectors.begin() + last);
    KeyOpposite = ASectors.Opposite;
    Build(ATargetLimit);
    return Built;
}

// Fills three lists: Bin holds the ring of each cell or -1, Targets holds the indices of the sums
// a cell adds to, and Offsets tells where each cell's stretch of Targets begins. The stretch of a
// cell ends where that of the next begins, hence one offset more than there are cells.
void TRadialGeometry::Build(std::size_t targetLimit) {
    Built = false;
    const TKey& key = CurrentKey;
    const auto sizeX = static_cast<std::size_t>(std::max(key.SizeX, 0));
    const auto sizeY = static_cast<std::size_t>(std::max(key.SizeY, 0));
    const std::size_t cells = sizeX * sizeY;
    Bin.resize(cells);
    Offsets.resize(cells + 1);
    Targets.clear();
    // Room for the memberships the sectors' share of the circle lets expect, so that the list
    // is not copied again and again while it grows.
    double share = 0;
    for (const TRadialSector& sector : KeySectors) {
        // A sector across 0 degrees has its start above its end: from 345 to 15 the width is 360 -
        // 345 + 15 = 30.
        const double width = sector.Start <= sector.End ? sector.End - sector.Start
                                                        : 360 - sector.Start + sector.End;
        share += std::min(1.0, width / 360 * (KeyOpposite ? 2 : 1));
    }
    Targets.reserve(std::min(
        targetLimit, static_cast<std::size_t>((share + 0.05) * static_cast<double>(cells))));

    // The starts and ends of the sectors cut the circle into pieces in which every angle
    // compares alike with every limit, so each piece lies in the same sectors. A piece is
    // tested with its lowest angle (the first piece with one below every limit), which gives
    // exactly what the test of the sector would give for any angle in it.
    std::vector<double> limits;
    for (const TRadialSector& sector : KeySectors) {
        limits.push_back(sector.Start);
        limits.push_back(sector.End);
    }
    std::sort(limits.begin(), limits.end());
    limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
    // The limits cut the angles into one piece more than there are limits, and the offsets need a
    // closing entry on top. Limits 15 and 345 give three pieces: below 15, from 15 up to 345, and
    // from 345 on.
    std::vector<std::uint32_t> pieceOffsets(limits.size() + 2, 0);
    std::vector<std::uint32_t> pieceSectors;
    for (std::size_t piece = 0; piece <= limits.size(); ++piece) {
        const double angle =
            piece == 0 ? -std::numeric_limits<double>::infinity() : limits[piece - 1];
        for (std::size_t s = 0; s < KeySectors.size(); ++s)
            if (AngleInSector(angle, KeySectors[s].Start, KeySectors[s].End))
                pieceSectors.push_back(static_cast<std::uint32_t>(s));
        pieceOffsets[piece + 1] = static_cast<std::uint32_t>(pieceSectors.size());
    }
    // The sectors of the piece of an angle, in ascending order.
    const auto sectorsOf = [&](double angle) {
        // upper_bound finds the first limit above the angle, so an angle equal to a limit belongs
        // to the piece that starts there: with limits 15 and 345, an angle of 15 is in piece 1,
        // which was tested with exactly 15.
        const std::size_t piece = static_cast<std::size_t>(
            std::upper_bound(limits.begin(), limits.end(), angle) - limits.begin());
        return std::pair{pieceSectors.data() + pieceOffsets[piece],
                         pieceSectors.data() + pieceOffsets[piece + 1]};
    };

    // Sectors of the whole circle take every cell whatever its angle, which is then not needed.
    const bool wholeCircles =
        std::all_of(KeySectors.begin(), KeySectors.end(), [](const TRadialSector& sector) {
            return sector.Start == 0 && sector.End == 360;
        });
    const auto bins = static_cast<std::uint32_t>(key.Bins);
    for (std::size_t y = 0; y < sizeY; ++y) {
        for (std::size_t x = 0; x < sizeX; ++x) {
            const std::size_t cell = y * sizeX + x;
            // Recorded before the cell can be skipped, so a cell without a ring or sector gets an
            // empty stretch instead of a stale offset.
            Offsets[cell] = static_cast<std::uint32_t>(Targets.size());
            const double px = static_cast<double>(x);
            const double py = static_cast<double>(y);
            // A ring beyond the last one (a beam centre near a corner or off the detector) has
            // no place in the curves: the cell is left out.
            const double ring = Distance2D(px, py, key.BCX, key.BCY) / key.Step;
            // The comparison comes before the cast, so a huge distance is never converted. The
            // cast cuts off the fraction: a distance of 7.3 with a step of 2 is 3.65 and falls
            // into ring 3, which spans 6 to 8 and has its centre at 7.
            const std::int32_t bin = ring < key.Bins ? static_cast<std::int32_t>(ring) : -1;
            Bin[cell] = bin;
            if (bin < 0 || KeySectors.empty())
                continue;
            if (wholeCircles) {
                // Sums are laid out sector after sector with all rings of each: sector 2, ring 5
                // of 181 rings is index 2 * 181 + 5 = 367. MakeSectorCurve relies on the same
                // layout.
                for (std::uint32_t s = 0; s < KeySectors.size(); ++s)
                    Targets.push_back(s * bins + static_cast<std::uint32_t>(bin));
            } else {
                const double angle = AngleDegrees(px, py, key.BCX, key.BCY);
                auto [own, ownEnd] = sectorsOf(angle);
                // A cell belongs to a sector with opposite if the angle turned by 180 degrees lies
                // in it. Turning downwards from 180 on keeps the result within the circle: 200
                // becomes 20.
                auto [other, otherEnd] = KeyOpposite
                                             ? sectorsOf(angle < 180 ? angle + 180 : angle - 180)
                                             : std::pair{ownEnd, ownEnd};
                // The sectors of the angle and of the opposite angle, each once, in order.
                while (own != ownEnd || other != otherEnd) {
                    std::uint32_t s = 0;
                    // Merges two ascending lists: 0, 2 and 1, 2 give 0, 1, 2. Sector 2 appears in
                    // both, and the last branch advances both lists so that the cell is not
                    // counted twice in its average.
                    if (other == otherEnd || (own != ownEnd && *own < *other)) {
                        s = *own++;
                    } else if (own == ownEnd || *other < *own) {
                        s = *other++;
                    } else {
                        s = *own++;
                        ++other;
                    }
                    Targets.push_back(s * bins + static_cast<std::uint32_t>(bin));
                }
            }
            // Gives up as soon as the limit is passed. The lists are emptied and Built stays
            // false, so no half-finished map is left for use.
            if (Targets.size() > targetLimit) {
                Bin.clear();
                Offsets.clear();
                Targets.clear();
                Targets.shrink_to_fit();
                return;
            }
        }
    }
    // Closes the stretch of the last cell. Built is set last, when all lists are complete.
    Offsets[cells] = static_cast<std::uint32_t>(Targets.size());
    Built = true;
}

bool AccumulateRadialSums(const TRadialGeometry& AGeometry, const TFloat2DArray& ACounts,
                          const TFloat2DArray& AErrors, const TBoolean2DArray* AMask,
                          const TBoolean2DArray* AInvalid, TRadialSums& ASums) {
    const TRadialGeometry::TKey& key = AGeometry.Key();
    // Sets all sums of the pass back to zero; curves of the previous pass must have been made by
    // now.
    ASums.Bins.assign(key.SectorCount * static_cast<std::size_t>(std::max(key.Bins, 0)), {});
    ASums.UsableCells = 0;
    const std::uint32_t* offsets = AGeometry.Offsets.data();
    const std::uint32_t* targets = AGeometry.Targets.data();
    TRadialBinSum* sums = ASums.Bins.data();
    std::int64_t usable = 0;
    // ForEachRadialCell hands over the cells to be used, and its result tells whether the arrays
    // covered the geometry. If not, the usable count is set to 0, which ProcessFile reports as a
    // file without usable cells.
    const bool covered =
        ForEachRadialCell(AGeometry, ACounts, AErrors, AMask, AInvalid,
                          [&](std::size_t cell, std::int32_t, double count, double error) {
                              // Counted before the sums, so a cell that lies in no sector of this
                              // pass still counts as usable.
                              ++usable;
                              const double error2 = error * error;
                              for (std::uint32_t t = offsets[cell]; t < offsets[cell + 1]; ++t) {
                                  TRadialBinSum& sum = sums[targets[t]];
                                  ++sum.Count;
                                  sum.Sum += count;
                                  sum.SumE2 += error2;
                              }
                          });
    ASums.UsableCells = covered ? usable : 0;
    return covered;
}

void MakeRadialBinAxis(std::int32_t ABins, double ARadialSteps, double ALambda, double ASD,
                       double ACellSize, const TRadialAveraging& AAveraging,
                       TRadialBinAxis& AAxis) {
    const auto bins = static_cast<std::size_t>(std::max(ABins, 0));
    AAxis.X.resize(bins);
    AAxis.XE.resize(bins);
    for (std::size_t j = 0; j < bins; ++j) {
        // The middle of the ring stands for all its cells: ring 49 with a step of 2 has the radius
        // 99 cells.
        const double radius = (static_cast<double>(j) + 0.5) * ARadialSteps;
        // The factor 1000 brings the distance to the unit of the cell size. Radius 99, cell size
        // 10 and distance 2 give atan(990 / 2000), about 26.3 degrees. The angle is kept in
        // degrees, so the sine below needs half of it converted back; with a wavelength of 5, q is
        // about 0.57.
        const double twoTheta = std::atan(radius * ACellSize / (1000.0 * ASD)) * DegreesPerRadian;
        const double q = FourPi * std::sin(twoTheta / (2.0 * DegreesPerRadian)) / ALambda;
        const double x = AAveraging.CalcMode == IntQ          ? q
                         : AAveraging.CalcMode == IntTwoTheta ? twoTheta
                                                              : radius;
        AAxis.X[j] = x;
        AAxis.XE[j] =
            SigmaQScaler(twoTheta, AAveraging.ResolutionLambda, AAveraging.ResolutionBeam) * x;
    }
}

// Empties only the four lists that AddRadialPoint fills. The point count, the sum and the other
// columns keep old values until FinishRadialCurve, so a curve is made in the order clear, add,
// finish.
void ClearRadialCurve(TIsoPoints& ACurve) {
    ACurve.PointsX.clear();
    ACurve.PointsXE.clear();
    ACurve.PointsY.clear();
    ACurve.PointsYE.clear();
}

void AddRadialPoint(TIsoPoints& ACurve, double AX, double AXE, double AY, double AYE) {
    ACurve.PointsX.push_back(AX);
    ACurve.PointsXE.push_back(AXE);
    ACurve.PointsY.push_back(AY);
    ACurve.PointsYE.push_back(AYE);
}

// Derives everything that depends on the number of points, so it has to run after the last
// AddRadialPoint. An empty curve gets a count of 0, which the callers test.
void FinishRadialCurve(TIsoPoints& ACurve) {
    const std::size_t points = ACurve.PointsX.size();
    ACurve.NumberOfPoints = static_cast<std::uint16_t>(points); // at most 65535 rings
    ACurve.PointsUnmasked.assign(points, 1);
    ACurve.PointsColumn.assign(points, UndefinedInteger);
    ACurve.SumY = SumFloat1D(ACurve.PointsY);
}

void MakeSectorCurve(const TRadialSums& ASums, std::size_t ALocalSector, std::int32_t ABins,
                     const TRadialBinAxis& AAxis, TIsoPoints& ACurve) {
    ClearRadialCurve(ACurve);
    const auto bins = static_cast<std::size_t>(std::max(ABins, 0));
    // Jumps to the block of this sector, so ABins must be the ring count with which the sums were
    // made.
    const TRadialBinSum* sums = ASums.Bins.data() + ALocalSector * bins;
    for (std::size_t j = 0; j < bins && j < AAxis.X.size(); ++j) {
        const TRadialBinSum& sum = sums[j];
        // Rings without cells give no point, so a curve can have fewer points than rings and gaps
        // in x; it also keeps the division below from meeting a zero.
        if (sum.Count == 0)
            continue;
        // The plain mean with the propagated error: counts 4, 6 and 8 with errors 2, 1 and 2 give
        // 18 / 3 = 6 and sqrt(9) / 3 = 1.
        const double count = sum.Count;
        AddRadialPoint(ACurve, AAxis.X[j], AAxis.XE[j], sum.Sum / count,
                       std::sqrt(sum.SumE2) / count);
    }
    FinishRadialCurve(ACurve);
}

// Takes detector and normaliser from the caller, so a run can use other values than the program's
// settings. The buffers live in the local object and are released when the call returns.
void RadialCalculation(const TDataFileNames& AFileNames,
                       const TRadialIndividualValues& AIndividualValues,
                       const TAniMaskFile& AMaskFile, const TRadialAveraging& AAveraging,
                       const TDetectorGeometry& ADetector, TNormalizer ANormalizer,
                       TExecutionLog& ALogFrame) {
    TRadialRun run(AFileNames, AIndividualValues, AMaskFile, AAveraging, ADetector, ANormalizer,
                   ALogFrame);
    run.Run();
}

// The same run with the detector geometry and normaliser in force at the time of the call; both
// are read once, so they hold for all files of the run.
void RadialCalculation(const TDataFileNames& AFileNames,
                       const TRadialIndividualValues& AIndividualValues,
                       const TAniMaskFile& AMaskFile, const TRadialAveraging& AAveraging,
                       TExecutionLog& ALogFrame) {
    RadialCalculation(AFileNames, AIndividualValues, AMaskFile, AAveraging,
                      CurrentDetectorGeometry(), GlobalSettings.Normalizer, ALogFrame);
}

QString TooManyRadialBinsText(double ARadialSteps) {
    return FormatText(UserText(RadialAveragingTexts.TooManyRadialBins),
                      {QString::number(ARadialSteps)});
}
