/*
 * Runs a radial-averaging command file, from reading its settings to averaging its data files.
 * Three checks come first: the settings of "%Default", the number of rings that the step width
 * gives, and the content lines of "%Commands". Each can end the run before a line is logged. After
 * that the body handed to RunFramedCommandFile reports the settings and passes the parsed names
 * and values to RadialCalculation. Settings, mask, detector and normalizer are locals that this
 * body shares by reference.
 */
#include "processing/RadialExecution.h"

#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "processing/ComFileExecution.h"
#include "processing/RadialAveraging.h"
#include "processing/RadialCommandFile.h"
#include "processing/RunReport.h"
#include "toolbox/Reporting.h"

using namespace Qt::StringLiterals;

// Each entry pairs the screen pattern in its languages with one log pattern. ReportSetting fills
// both from the same single value, so each pattern needs exactly one %s. The wording may differ:
// the log lines of the two resolutions do without the Greek symbols. The initializers must keep
// the order in which TRadialExecutionTexts declares its fields.
const TRadialExecutionTexts RadialExecutionTexts = {
    .RadialSteps = {.Screen = {u"Radial stepwidth: %s cells."_s,
                               u"Radiale Schrittweite: %s Zellen."_s,
                               u"~Radial stepwidth: %s cells."_s},
                    .Log = u"Radial stepwidth: %s cells."_s},
    .CellSize = {.Screen = {u"Detector cell size: %s mm."_s, u"Detektor-Zellengröße: %s mm."_s,
                            u"~Detector cell size: %s mm."_s},
                 .Log = u"Detector cell size: %s mm."_s},
    .SectorWidth = {.Screen = {u"Sector width: %s°."_s, u"Sektorbreite: %s°."_s,
                               u"~Sector width: %s°."_s},
                    .Log = u"Sector width: %s°."_s},
    .CalcMode = {.Screen = {u"Calculate: %s."_s, u"Berechne: %s."_s, u"~Calculate: %s."_s},
                 .Log = u"Calculate: %s."_s},
    .Sin2Psi = {.Screen = {u"sin^2(Psi) analysis: %s."_s, u"sin^2(Psi)-Analyse: %s."_s,
                           u"~sin^2(Psi) analysis: %s."_s},
                .Log = u"sin^2(Psi) analysis: %s."_s},
    .ResolutionLambda = {.Screen = {u"Wavelength resolution Δλ/λ: %s."_s,
                                    u"Wellenlängenauflösung Δλ/λ: %s."_s,
                                    u"~Wavelength resolution Δλ/λ: %s."_s},
                         .Log = u"Wavelength resolution: %s."_s},
    .ResolutionBeam = {.Screen = {u"Beam width σ(2θ): %s°."_s, u"Strahlbreite σ(2θ): %s°."_s,
                                  u"~Beam width σ(2θ): %s°."_s},
                       .Log = u"Beam width: %s deg."_s},
};

namespace {

// Columns are set by blanks alone, so this head lines up only with rows laid out to the same
// widths.
const QString LogColumnHead =
    u"    Read       Written    Ext Lambda   SD    BC-X   BC-Y  Sector - Sample name"_s;

// Picks the screen pattern by ReportLanguage, while the log pattern is the same in every language.
void ReportSetting(TExecutionLog& log, const TScreenAndLogText& text, const QString& value) {
    ReportScreenAndLogLine(log, LanguageTextOf(text.Screen, ReportLanguage()), text.Log, {value});
}

// The progress window of a run is closed however the execution ends.
struct TProgressCloser {
    // Copying is deleted because the destructor of a copy would close the window a second time.
    // Deleting it also removes the implicit default constructor, which is why that one is declared
    // here.
    TProgressCloser() = default;
    TProgressCloser(const TProgressCloser&) = delete;
    TProgressCloser& operator=(const TProgressCloser&) = delete;
    ~TProgressCloser() { CloseProgress(); }
};

} // namespace

TResultCode ExecuteRadialCommandFile(const TCommandFile& ACommandFile, bool ASaveLogInCommandFile,
                                     TExecutionLog& ALogFrame,
                                     const std::function<void()>& AShowLog) {
    // Locals are destroyed in reverse order, so the progress window closes before the busy scope
    // ends, on the early returns as well.
    const TBusyScope busy;
    const TProgressCloser progress;
    // The detector and the normalizer the run's calculations take, read once as it starts.
    const TDetectorGeometry detector = CurrentDetectorGeometry();
    const TNormalizer normalizer = GlobalSettings.Normalizer;
    // The mask gets the detector's size before the settings are read, because a mask file is
    // accepted only if it matches that size. Without a "MaskFile" item it stays as constructed
    // here.
    TAniMaskFile mask(detector.SizeX, detector.SizeY);
    TRadialSettings settings;
    if (ReadRadialSettings(ACommandFile, settings, mask) != ResultOK) {
        // ReadRadialSettings shows nothing itself, so the one message for a refused "%Default" has
        // to come from here.
        ShowMessageBox(CommonTexts().CommandDefaultErrors, TitlePrefix, OK, Error);
        return ResultNotOK;
    }
    const TRadialAveraging& averaging = settings.Averaging;
    // A curve cannot hold more points; refused before anything is computed.
    if (!RadialBinCount(detector.SizeX, detector.SizeY, averaging.RadialSteps)) {
        // The message quotes the step width, as this and the detector size decide the number of
        // rings: halving the step roughly doubles them.
        ShowMessageBox(TooManyRadialBinsText(averaging.RadialSteps), TitlePrefix, OK, Error);
        return ResultNotOK;
    }
    TDataFileNames names;
    TRadialIndividualValues values;
    // The defaults are passed even when "UseDefault" is NO, since they then stand in for fields
    // that are no number. A refusal has already shown its message, so this branch returns without
    // another.
    if (RadialReadCommandFileContent(ACommandFile.Buffer[CommandBlock], settings.Lambda,
                                     settings.SD, settings.BeamcenterX, settings.BeamcenterY,
                                     settings.UseDefault, names, values) != ResultOK)
        return ResultNotOK;

    // Calling an empty std::function throws, hence the test.
    if (AShowLog)
        AShowLog();
    // The body captures by reference, so it must run before this function returns.
    RunFramedCommandFile(ACommandFile, ASaveLogInCommandFile, ALogFrame, [&] {
        ReportMaskFile(mask, ALogFrame);
        ReportSetting(ALogFrame, RadialExecutionTexts.RadialSteps,
                      FormatItemValue(DefaultRadialSteps, averaging.RadialSteps));
        ReportSetting(ALogFrame, RadialExecutionTexts.CellSize,
                      FormatFloatByMode(FloatModeFixed10, detector.CellSize));
        ReportSetting(ALogFrame, RadialExecutionTexts.SectorWidth,
                      FormatItemValue(DefaultSectorWidth, averaging.SectorWidth));
        // The enumerator serves as index into the keyword list, so the order of both must agree.
        // With value() an index outside the list gives an empty text instead of an invalid access.
        ReportSetting(ALogFrame, RadialExecutionTexts.CalcMode,
                      RadialCalcModeKeys.value(averaging.CalcMode));
        ReportSetting(ALogFrame, RadialExecutionTexts.Sin2Psi,
                      RadialSin2PsiKeys.value(static_cast<qsizetype>(averaging.Sin2Psi)));
        ReportSetting(ALogFrame, RadialExecutionTexts.ResolutionLambda,
                      FormatItemValue(DefaultResolutionLambda, averaging.ResolutionLambda));
        ReportSetting(ALogFrame, RadialExecutionTexts.ResolutionBeam,
                      FormatItemValue(DefaultResolutionBeam, averaging.ResolutionBeam));
        ALogFrame.AddLogLineBlank();
        ALogFrame.AddLogLine(LogColumnHead);
        // Comes last so that the settings and the column head stand above whatever the calculation
        // logs. Its outcome is not returned, so problems with single files show only in what it
        // reports.
        RadialCalculation(names, values, mask, averaging, detector, normalizer, ALogFrame);
    });
    return ResultOK;
}
