/*
 * Turns clicks in the calibration window into runs of the pre-header, merge and water conversion
 * functions, and shows their results in two memos and in message boxes. On the tubes page each
 * button does one whole task: it checks the typed names, builds or reads the tube tables, writes
 * the file and logs the outcome. On the water page state builds up between clicks. LoadDataSet
 * fills the list and sets MaxInputExtension, selecting an entry loads its header and data, and
 * Start converts what was loaded last. Start therefore needs a successful load first, and
 * EnableDisableStart ties the button to that.
 */
#include "accessories/Calibration.h"

#include "accessories/CalibrationRun.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "formats/ListmodePreHeader.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Calibration.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

// Each entry gives the English, German and Spanish text in this order; a third text that begins
// with "~" repeats the English one. Designated initialisers must follow the order in which
// TCalibrationTexts declares its members, so a new text goes to the same place in both.
const TCalibrationTexts CalibrationTexts = {
    .Caption = {u"Calibrate OKR-R9 instrument"_s, u"OKR-R9 Instrument kalibrieren"_s,
                u"~Calibrate OKR-R9 instrument"_s},
    .Save = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .SourceLabel = {u"Source:"_s, u"Quelle:"_s, u"~Source:"_s},
    .DestinationLabel = {u"Destination:"_s, u"Ziel:"_s, u"~Destination:"_s},
    .Distance = {u"Sample-detector distance [m]:"_s, u"Abstand Probe-Detektor [m]:"_s,
                 u"~Sample-detector distance [m]:"_s},
    .BeamcenterX = {u"Beamcenter X [cells]:"_s, u"Strahlzentrum X [Zellen]:"_s,
                    u"~Beamcenter X [cells]:"_s},
    .BeamcenterY = {u"Beamcenter Y [cells]:"_s, u"Strahlzentrum Y [Zellen]:"_s,
                    u"~Beamcenter Y [cells]:"_s},
    .Correction = {u"Collimation correction:"_s, u"Kollimationskorrektur:"_s,
                   u"~Collimation correction:"_s},
    .TubesTabSheet = {u"Detector tubes"_s, u"Detektorröhren"_s, u"~Detector tubes"_s},
    .WaterTabSheet = {u"Water"_s, u"Wasser"_s, u"~Water"_s},
    .TubesGeometryGroupBox = {u"Pre-Header from detector geometry"_s,
                              u"Pre-Header aus der Detektorgeometrie"_s,
                              u"~Pre-Header from detector geometry"_s},
    .TubesSlitGroupBox = {u"Pre-Header from slit measurement"_s,
                          u"Pre-Header aus einer Spaltmessung"_s,
                          u"~Pre-Header from slit measurement"_s},
    .SourceGroupBox = {u"Source"_s, u"Quelle"_s, u"~Source"_s},
    .DestinationGroupBox = {u"Destination"_s, u"Ziel"_s, u"~Destination"_s},
    .ActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                       u"~What to do with this input"_s},
    .MinOutputExtensionLabel = {u"Output extension minimum:"_s, u"Ausgabe-Extension minimal:"_s,
                                u"~Output extension minimum:"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"~Start"_s},
    .OutputGroupBox = {u"Execution log"_s, u"Ausführungsprotokoll"_s, u"~Execution log"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"TubesTabSheet", CalibrationTexts.TubesTabSheet},
    {"WaterTabSheet", CalibrationTexts.WaterTabSheet},
    {"TubesGeometryGroupBox", CalibrationTexts.TubesGeometryGroupBox},
    {"TubesSlitGroupBox", CalibrationTexts.TubesSlitGroupBox},
    {"TubesGeometryDestLabel", CalibrationTexts.DestinationLabel},
    {"TubesSlitSourceLabel", CalibrationTexts.SourceLabel},
    {"TubesSlitDestLabel", CalibrationTexts.DestinationLabel},
    {"TubesGeometrySaveBitBtn", CalibrationTexts.Save},
    {"TubesSlitSaveBitBtn", CalibrationTexts.Save},
    {"SourceGroupBox", CalibrationTexts.SourceGroupBox},
    {"DestinationGroupBox", CalibrationTexts.DestinationGroupBox},
    {"SourceSDLabel", CalibrationTexts.Distance},
    {"SourceBCXLabel", CalibrationTexts.BeamcenterX},
    {"SourceBCYLabel", CalibrationTexts.BeamcenterY},
    {"SourceCorrectionLabel", CalibrationTexts.Correction},
    {"DestSDLabel", CalibrationTexts.Distance},
    {"DestBCXLabel", CalibrationTexts.BeamcenterX},
    {"DestBCYLabel", CalibrationTexts.BeamcenterY},
    {"DestCorrectionLabel", CalibrationTexts.Correction},
    {"ActionGroupBox", CalibrationTexts.ActionGroupBox},
    {"MinOutputExtensionLabel", CalibrationTexts.MinOutputExtensionLabel},
    {"StartBitBtn", CalibrationTexts.StartBitBtn},
    {"OutputGroupBox", CalibrationTexts.OutputGroupBox},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};
// clang-format on

// A value edit of the water page: the setting it gives, and the header item in whose format it
// is shown (distance and beam centre, as the file will hold them).
struct TWaterEdit {
    // A pointer to member, so that one loop can store each edit's number in its own field of a
    // TWaterConversion. StartBitBtnOnClick also compares it with the result of WaterSettingAtFault
    // to find the label to mark.
    double TWaterConversion::*Setting;
    QLineEdit* Edit;
    QLabel* Label;
    // Empty for the two collimation corrections, which have no header item here; their text then
    // stays as typed when the edit is checked.
    std::optional<TItem> Item;
};

// The array only copies widget pointers, so it can be built anew for each use, but not before
// setupUi has created the widgets. Its length comes from WaterSettings: a new setting needs a row
// here too, since a missing row would be filled with null pointers.
std::array<TWaterEdit, WaterSettings.size()> WaterEdits(const Ui::TCalibrationForm& ui) {
    return {{
        {&TWaterConversion::SourceDistance, ui.SourceSDEdit, ui.SourceSDLabel, SetupSD},
        {&TWaterConversion::SourceBeamcenterX, ui.SourceBCXEdit, ui.SourceBCXLabel,
         HistoryBeamcenterX},
        {&TWaterConversion::SourceBeamcenterY, ui.SourceBCYEdit, ui.SourceBCYLabel,
         HistoryBeamcenterY},
        {&TWaterConversion::SourceCorrection, ui.SourceCorrectionEdit, ui.SourceCorrectionLabel,
         std::nullopt},
        {&TWaterConversion::DestDistance, ui.DestSDEdit, ui.DestSDLabel, SetupSD},
        {&TWaterConversion::DestBeamcenterX, ui.DestBCXEdit, ui.DestBCXLabel, HistoryBeamcenterX},
        {&TWaterConversion::DestBeamcenterY, ui.DestBCYEdit, ui.DestBCYLabel, HistoryBeamcenterY},
        {&TWaterConversion::DestCorrection, ui.DestCorrectionEdit, ui.DestCorrectionLabel,
         std::nullopt},
    }};
}

} // namespace

TCalibrationForm::TCalibrationForm(QWidget* parent)
    : TSubWindow1Form(CalibrationWindow, parent), ui(std::make_unique<Ui::TCalibrationForm>()) {
    // Creates the widgets, so it has to precede every other use of ui in this constructor.
    ui->setupUi(this);
    setObjectName(u"CalibrationForm"_s);
    SetToolWindowFrame();
    ui->SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    SetFixedPitchFont(ui->LogMemo, ui->OutputMemo);

    const QStyle* appearance = style();
    ui->StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    ui->TubesGeometrySaveBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogSaveButton));
    ui->TubesSlitSaveBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogSaveButton));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);

    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::entriesClicked, this,
            &TCalibrationForm::SourceFileNamesListFrame_EntriesListBoxOnClick);
    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TCalibrationForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    // The handlers share one signature without parameters, so a single loop can connect them; Qt
    // drops the checked flag that clicked carries.
    const std::pair<QPushButton*, void (TCalibrationForm::*)()> buttons[] = {
        {ui->TubesGeometrySaveBitBtn, &TCalibrationForm::TubesGeometrySaveBitBtnOnClick},
        {ui->TubesSlitSaveBitBtn, &TCalibrationForm::TubesSlitSaveBitBtnOnClick},
        {ui->MergeBitBtn, &TCalibrationForm::MergeBitBtnOnClick},
        {ui->StartBitBtn, &TCalibrationForm::StartBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);

    // The value edits take numbers > 0.
    for (const TWaterEdit& value : WaterEdits(*ui)) {
        QLineEdit* edit = value.Edit;
        // The lambda below outlives the array this loop runs over, so it captures copies of the
        // edit pointer and the item and not the reference value.
        const std::optional<TItem> item = value.Item;
        BindNumericEdit(edit, value.Label, InputKindFloatPositive, TitlePrefix,
                        ResultNotFloatNumber, [edit, item] {
                            // Rewrites the typed number in the format of its header item, so the
                            // edit shows the distance or beam centre as the output file will state
                            // it.
                            if (item)
                                edit->setText(
                                    FormatItemValue(*item, StrToFloatOrUndefined(edit->text())));
                        });
    }
    // A disabled edit gives true before CheckOutputExtensionEdit is reached. The lambda captures
    // this and reads MaxInputExtension at each call, so the limit follows the list that is loaded
    // at that time.
    BindNumericEdit(ui->MinOutputExtensionEdit, InputKindUnsigned, [this] {
        return !ui->MinOutputExtensionEdit->isEnabled() ||
               !CheckOutputExtensionEdit(ui->MinOutputExtensionEdit, ui->MinOutputExtensionLabel,
                                         MaxInputExtension);
    });

    // Named with its class because a virtual call from a constructor does not reach an override of
    // a derived class.
    TCalibrationForm::UpdateLanguage();
    SetExtensionControls(ui->MinOutputExtensionEdit, ui->MinOutputExtensionLabel, ui->StartBitBtn,
                         MaxInputExtension);
    ui->CalibrationPageControl->setCurrentWidget(ui->TubesTabSheet);
}

// Defined here and not in the header, where Ui::TCalibrationForm is only declared: unique_ptr
// needs the complete type to delete it.
TCalibrationForm::~TCalibrationForm() = default;

// ---------------------------------------------------------------------------------------------
// Window

void TCalibrationForm::ToolWindowOnShow() {
    UpdateLanguage();
    ui->CalibrationPageControl->setCurrentWidget(ui->TubesTabSheet);
    ui->OutputMemo->clear();
    // Comes before the click handler, which returns early when no entry is selected and would then
    // leave the Start button as it was.
    EnableDisableStart();
    // Reads the selected file again at each showing, so the source edits go back to the values in
    // its header.
    SourceFileNamesListFrame_EntriesListBoxOnClick();
}

void TCalibrationForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(CalibrationTexts.Caption, language));
    // Each row of Captions pairs a control's name with its text, so a control renamed in the form
    // needs the same change in that table.
    ApplyCaptions(this, Captions, language);
    ui->SourceFileNamesListFrame->UpdateLanguage(language);
}

void TCalibrationForm::LogLine(const QString& ALine) {
    ui->LogMemo->appendPlainText(ALine);
}

// ---------------------------------------------------------------------------------------------
// Detector tubes

bool TCalibrationForm::AcceptFileName(const QString& AName) const {
    if (IsPlainFileName(AName))
        return true;
    // The message is shown here, so callers just return on false and do not report the name a
    // second time.
    ShowResultMessage(ResultCantCreateFileName, AName, TitlePrefix);
    return false;
}

void TCalibrationForm::TubesGeometrySaveBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const QString name = ui->TubesGeometryDestEdit->text();
    if (!AcceptFileName(name))
        return;
    // The tubes are those of the instrument's own detector, whatever detector is chosen.
    TTubeTables tables;
    // Building the tables from the nominal geometry returns no result code, so writing the file is
    // the only step after the name check that reports a failure.
    MakeGeometryTubeTables(DetectorTable[DetOKRR9_112], tables);
    const TResultCode written =
        WritePreHeaderFile(name, tables.Start, tables.TrueY, tables.Map, tables.Step);
    // A failure goes to a message box with the full path in the work directory, a success to the
    // log with the plain name.
    if (written != ResultOK)
        ShowResultMessage(written, WorkPath(name), TitlePrefix);
    else
        LogLine(u"=> Written: "_s + name);
}

void TCalibrationForm::TubesSlitSaveBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const QString source = ui->TubesSlitSourceEdit->text();
    const QString destination = ui->TubesSlitDestEdit->text();
    // The second check is skipped when the first fails, so two bad names bring up one message, the
    // one for the source.
    if (!AcceptFileName(source) || !AcceptFileName(destination))
        return;
    TTubeTables tables;
    // The slit file is read before anything is written, so a source that cannot be used leaves an
    // existing destination file as it is.
    const TResultCode read = LoadSlitTubeTables(source, DetectorTable[DetOKRR9_112], tables);
    if (read != ResultOK) {
        ShowResultMessage(read, WorkPath(source), TitlePrefix);
        return;
    }
    const TResultCode written =
        WritePreHeaderFile(destination, tables.Start, tables.TrueY, tables.Map, tables.Step);
    if (written != ResultOK)
        ShowResultMessage(written, WorkPath(destination), TitlePrefix);
    else
        LogLine(u"=> Written: "_s + destination);
}

void TCalibrationForm::MergeBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Both scope objects have names and so last until the method returns. The guard comes after
    // the refusal check and covers the whole merge, because ProcessWindowMessages below can
    // deliver further clicks while the merge is still on the stack.
    const TOperationGuard running;
    const TBusyScope busy;
    ui->LogMemo->clear();
    MergeHeaderWithListmodeFiles(ui->FirstRunEdit->text(), ui->LastRunEdit->text(),
                                 ui->HeaderEdit->text(), [this](const QString& line) {
                                     LogLine(line);
                                     // The merge runs inside this click handler, so without
                                     // handling messages here the log lines would not appear on
                                     // screen until the last run was done.
                                     ProcessWindowMessages();
                                 });
}

// ---------------------------------------------------------------------------------------------
// Water

std::optional<TDataFileNames>
TCalibrationForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    return ui->SourceFileNamesListFrame->EntryFileNames();
}

TResultCode TCalibrationForm::LoadDataSet(const TDataFileNames& AFileNames,
                                          const TDataSetRole& /*role*/) {
    const TBusyScope busy;
    TDataFileNames loaded;
    // Only the names in loaded enter the list. The result is returned at the end and does not stop
    // the method, so files that were accepted are shown even when others failed.
    const TResultCode result = LoadHeaderList(AFileNames, loaded, AniData);
    TFileNamesListFrame* list = ui->SourceFileNamesListFrame;
    list->ClearEntries();
    list->AddDataEntries(loaded);
    // Set before ClearSource, which calls EnableDisableStart and so already needs the new list's
    // maximum.
    MaxInputExtension = list->EntriesMaxExtension();
    ClearSource();
    // The first file is loaded by calling the handler directly. With an empty list the source
    // stays cleared and Start stays disabled.
    if (list->AnyEntries()) {
        list->SetToFirstEntry();
        SourceFileNamesListFrame_EntriesListBoxOnClick();
    }
    return result;
}

void TCalibrationForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Both numbers are undefined because DataSetFileNames and LoadDataSet ignore the role they are
    // given.
    ConnectDataManager(NoReduction, UndefinedInteger, UndefinedInteger);
}

void TCalibrationForm::ClearSource() {
    // Name, header and data are dropped together, so that SourceFileName has a value only while
    // the other two belong to that file. DestData may stay, as Start writes it out only after a
    // successful conversion has replaced it.
    SourceFileName.reset();
    SourceDestHeader = {};
    SourceData = {};
    EnableDisableStart();
}

void TCalibrationForm::EnableDisableStart() {
    // This call is handed the Start button as well, so the stricter setEnabled below has to follow
    // it to have the last word.
    SetExtensionControls(ui->MinOutputExtensionEdit, ui->MinOutputExtensionLabel, ui->StartBitBtn,
                         MaxInputExtension);
    // Without loaded data there is nothing to convert.
    ui->StartBitBtn->setEnabled(MaxInputExtension != 0 && SourceFileName.has_value());
}

void TCalibrationForm::SourceFileNamesListFrame_EntriesListBoxOnClick() {
    const TFileNamesListFrame* list = ui->SourceFileNamesListFrame;
    const int entry = list->SelectedEntry();
    // Nothing selected: the file loaded before, if there is one, stays in use.
    if (entry < 0 || entry >= list->NumberOfAllEntries())
        return;
    const TDataFileName name = list->EntryFileNames()[static_cast<std::size_t>(entry)];
    const TBusyScope busy;
    // Loads straight into the members, so after a failure they can no longer be taken for the data
    // of the previous file.
    const TResultCode loaded = LoadDataFile(name, SourceDestHeader, SourceData);
    if (loaded != ResultOK) {
        // Start would otherwise convert the data of the file loaded before under this run.
        ClearSource();
        // The source correction is not emptied with these three: it is typed by the user and never
        // read from a header.
        for (QLineEdit* edit : {ui->SourceSDEdit, ui->SourceBCXEdit, ui->SourceBCYEdit})
            edit->clear();
        ShowMessageBox(DataFileLoadErrorText(loaded, AniData, name.FullName), TitlePrefix, OK,
                       Error);
        return;
    }
    // Set only after the load succeeded, since Start takes a value here as proof that header and
    // data are present.
    SourceFileName = name;
    ui->OutputMemo->appendPlainText(QString());
    ui->OutputMemo->appendPlainText(FormatText(CommonTexts().FileRead, {name.FullName}));
    int errors = 0; // a missing item leaves its edit empty; Start counts it
    // Only the source distance and beam centre are filled. The destination edits keep their
    // values, so several files can be converted to the same geometry one after another.
    ShowValueInEdit(ui->SourceSDEdit, ui->SourceSDLabel, SourceDestHeader, SetupBlock, SetupSD,
                    errors);
    ShowValueInEdit(ui->SourceBCXEdit, ui->SourceBCXLabel, SourceDestHeader, HistoryBlock,
                    HistoryBeamcenterX, errors);
    ShowValueInEdit(ui->SourceBCYEdit, ui->SourceBCYLabel, SourceDestHeader, HistoryBlock,
                    HistoryBeamcenterY, errors);
    EnableDisableStart();
}

void TCalibrationForm::StartBitBtnOnClick() {
    // SourceFileName is dereferenced further down without another test, so this check is needed
    // whatever the state of the button.
    if (RefuseWhileOperationRuns() || !SourceFileName)
        return;
    // The rules of the exit checks: every value > 0, the extension above the sources'.
    int errors = 0;
    const auto positive = [&errors](QLineEdit* edit, QLabel* label) {
        const double value = EditFloat(edit, label, errors);
        // An undefined value is left out because EditFloat has already counted it, and marking it
        // again would count one edit twice. A typed 0 is defined but not > 0, so it is marked
        // here.
        if (!IsUndefinedFloat(value) && !(value > 0))
            MarkControlInvalid(label, errors);
        return value;
    };
    TWaterConversion conversion;
    const auto edits = WaterEdits(*ui);
    // Reads all the edits before errors is looked at, so that one press of Start marks every wrong
    // value.
    for (const TWaterEdit& value : edits)
        conversion.*value.Setting = positive(value.Edit, value.Label);
    // With sources up to extension 3 the smallest value accepted is 4, which keeps the output's
    // extension above those of the whole list.
    const std::int32_t minExtension =
        EditIntegerInRange(ui->MinOutputExtensionEdit, ui->MinOutputExtensionLabel,
                           MaxInputExtension + 1, MaximumExtension, errors);
    if (errors > 0) {
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                       TitlePrefix, OK, Error);
        return;
    }

    QPlainTextEdit* memo = ui->OutputMemo;
    TDataFileName output;
    // The name is settled before the conversion, so a run with no free extension costs no
    // calculation. ResultIncremented means that the extension asked for was not the one used, and
    // the last message adds a note about it.
    const TResultCode free = FindFreeExtension(SourceFileName->Run, minExtension, output);
    if (free == ResultNoMore) {
        memo->appendPlainText(
            FormatText(CommonTexts().NoMoreExtensions, {QString::number(SourceFileName->Run)}));
        return;
    }
    const TBusyScope busy;
    const TLanguage language = GlobalSettings.Language;
    // A failed conversion names what is wrong in the input, never the output it did not write.
    const TResultCode converted =
        ConvertWaterData(SourceData, conversion, GlobalSettings.DetectorSizeX,
                         GlobalSettings.DetectorSizeY, GlobalSettings.DetectorCellSize, DestData);
    if (converted == ResultOutOfRange) {
        // Named in its short exponent form: the edit's own text of such a value runs to
        // hundreds of digits.
        const double TWaterConversion::*fault = WaterSettingAtFault(conversion);
        // Finds the edit by comparing member pointers: if DestDistance is at fault, the label of
        // DestSDEdit is marked. The row order plays no part in this.
        for (const TWaterEdit& value : edits)
            if (value.Setting == fault)
                MarkControlInvalid(value.Label, errors);
        memo->appendPlainText(ResultCodeMessage(
            converted, language, FormatFloatByMode(FloatModeByMagnitude, conversion.*fault)));
        return;
    }
    if (converted != ResultOK) {
        memo->appendPlainText(DataFileLoadErrorText(converted, AniData, SourceFileName->FullName));
        return;
    }
    // WaterOutputHeader works on a copy, so SourceDestHeader keeps the source's values and Start
    // can be pressed again with other settings.
    const TResultCode written =
        WriteAnisotropicDataFile(output, WaterOutputHeader(SourceDestHeader, conversion), DestData);
    if (written != ResultOK) {
        memo->appendPlainText(ResultCodeMessage(written, language, output.FullName));
        return;
    }
    memo->appendPlainText(FormatText(CommonTexts().FileWritten, {output.FullName}) +
                          (free == ResultIncremented ? CommonTexts().NewExtension : QString()));
}
