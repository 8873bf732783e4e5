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

namespace {

// One setting of the run: its line on screen in the user's language and in the log.
struct TSettingText {
    TLanguageText Screen;
    QString Log;
};

// clang-format off
const TSettingText RadialStepsText = {
    {u"Radial stepwidth: %s cells."_s, u"Radiale Schrittweite: %s Zellen."_s,
     u"~Radial stepwidth: %s cells."_s},
    u"Radial stepwidth: %s cells."_s};
const TSettingText CellSizeText = {
    {u"Detector cell size: %s mm."_s, u"Detektor-Zellengröße: %s mm."_s,
     u"~Detector cell size: %s mm."_s},
    u"Detector cell size: %s mm."_s};
const TSettingText SectorWidthText = {
    {u"Sector width: %s°."_s, u"Sektorbreite: %s°."_s, u"~Sector width: %s°."_s},
    u"Sector width: %s°."_s};
const TSettingText CalcModeText = {
    {u"Calculate: %s."_s, u"Berechne: %s."_s, u"~Calculate: %s."_s},
    u"Calculate: %s."_s};
const TSettingText Sin2PsiText = {
    {u"sin^2(Psi) analysis: %s."_s, u"sin^2(Psi)-Analyse: %s."_s, u"~sin^2(Psi) analysis: %s."_s},
    u"sin^2(Psi) analysis: %s."_s};
const TSettingText ResolutionLambdaText = {
    {u"Wavelength resolution Δλ/λ: %s."_s, u"Wellenlängenauflösung Δλ/λ: %s."_s,
     u"~Wavelength resolution Δλ/λ: %s."_s},
    u"Wavelength resolution: %s."_s};
const TSettingText ResolutionBeamText = {
    {u"Beam width σ(2θ): %s°."_s, u"Strahlbreite σ(2θ): %s°."_s, u"~Beam width σ(2θ): %s°."_s},
    u"Beam width: %s deg."_s};
// clang-format on
const QString LogColumnHead =
    u"    Read       Written    Ext Lambda   SD    BC-X   BC-Y  Sector - Sample name"_s;

void ReportSetting(TExecutionLog& log, const TSettingText& text, const QString& value) {
    ReportScreenAndLogLine(log, LanguageTextOf(text.Screen, ReportLanguage()), text.Log, {value});
}

// The progress window of a run is closed however the execution ends.
struct TProgressCloser {
    TProgressCloser() = default;
    TProgressCloser(const TProgressCloser&) = delete;
    TProgressCloser& operator=(const TProgressCloser&) = delete;
    ~TProgressCloser() { CloseProgress(); }
};

} // namespace

TResultCode ExecuteRadialCommandFile(const TCommandFile& ACommandFile, bool ASaveLogInCommandFile,
                                     TExecutionLog& ALogFrame,
                                     const std::function<void()>& AShowLog) {
    const TBusyScope busy;
    const TProgressCloser progress;
    TAniMaskFile mask(GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY);
    TRadialSettings settings;
    if (ReadRadialSettings(ACommandFile, settings, mask) != ResultOK) {
        ShowMessageBox(CommonTexts().CommandDefaultErrors, TitlePrefix, OK, Error);
        return ResultNotOK;
    }
    const TRadialAveraging& averaging = settings.Averaging;
    // A curve cannot hold more points; refused before anything is computed.
    if (!RadialBinCount(GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY,
                        averaging.RadialSteps)) {
        ShowMessageBox(TooManyRadialBinsText(averaging.RadialSteps), TitlePrefix, OK, Error);
        return ResultNotOK;
    }
    TDataFileNames names;
    TRadialIndividualValues values;
    if (RadialReadCommandFileContent(ACommandFile.Buffer[CommandBlock], settings.Lambda,
                                     settings.SD, settings.BeamcenterX, settings.BeamcenterY,
                                     settings.UseDefault, names, values) != ResultOK)
        return ResultNotOK;

    if (AShowLog)
        AShowLog();
    RunFramedCommandFile(ACommandFile, ASaveLogInCommandFile, ALogFrame, [&] {
        ReportMaskFile(mask, ALogFrame);
        ReportSetting(ALogFrame, RadialStepsText,
                      FormatItemValue(DefaultRadialSteps, averaging.RadialSteps));
        ReportSetting(ALogFrame, CellSizeText,
                      FormatFloatByMode(FloatModeFixed10, GlobalSettings.DetectorCellSize));
        ReportSetting(ALogFrame, SectorWidthText,
                      FormatItemValue(DefaultSectorWidth, averaging.SectorWidth));
        ReportSetting(ALogFrame, CalcModeText, RadialCalcModeKeys.value(averaging.CalcMode));
        ReportSetting(ALogFrame, Sin2PsiText,
                      RadialSin2PsiKeys.value(static_cast<qsizetype>(averaging.Sin2Psi)));
        ReportSetting(ALogFrame, ResolutionLambdaText,
                      FormatItemValue(DefaultResolutionLambda, averaging.ResolutionLambda));
        ReportSetting(ALogFrame, ResolutionBeamText,
                      FormatItemValue(DefaultResolutionBeam, averaging.ResolutionBeam));
        ALogFrame.AddLogLineBlank();
        ALogFrame.AddLogLine(LogColumnHead);
        RadialCalculation(names, values, mask, averaging, ALogFrame);
    });
    return ResultOK;
}
