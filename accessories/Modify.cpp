/*
 * Drives the window that changes items, time series data and values of the loaded data files. Its
 * choices are kept in GlobalSettings, which the handlers write and the enabling methods read back,
 * so a handler stores first and refreshes the controls afterwards. Files arrive through the data
 * manager as list 0 (the sources) or list 1 (the operand of the calculations), and
 * MaxInputExtension follows the sources, with 0 standing for none. Start checks the ticked items,
 * gathers all inputs into one TModifyRunOptions, loads an operand file if one is needed, and only
 * then hands the source list to ExecuteModifyRun.
 */
#include "accessories/Modify.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmItemPanel.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Modify.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <tuple>

using namespace Qt::StringLiterals;

// The strings of an entry are told apart by position alone: English first, German second, then the
// third language. Designated initialisers must follow the order in which TModifyTexts declares its
// members, so a new text goes to the same place in both. The table has to stay above Captions,
// which is built from it: objects of one source file are initialised in the order of their
// definitions.
const TModifyTexts ModifyTexts = {
    .Caption = {u"All data files: Modify information"_s, u"Alle Datenfiles: Informationen ändern"_s,
                u"~All data files: Modify information"_s},
    .Apply = {u"Apply this feature"_s, u"Änderung ausführen"_s, u"~Apply this feature"_s},
    .All = {u"All"_s, u"Alle"_s, u"~All"_s},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"~Input"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"~Output"_s},
    .SourceGroupBox = {u"Source"_s, u"Quelle"_s, u"~Source"_s},
    .TimeSeriesTabSheet = {u"Time series"_s, u"Zeitserie"_s, u"~Time series"_s},
    .CalculationsTabSheet = {u"Calculations"_s, u"Berechnungen"_s, u"~Calculations"_s},
    .TimeSeriesStartLabel = {u"Starting point \" t = 0 \":"_s, u"Startpunkt \" t = 0 \":"_s,
                             u"~Starting point \" t = 0 \":"_s},
    .TimeSeriesStartFirstFileLabel = {u"Start of first file"_s, u"Start des ersten Files"_s,
                                      u"~Start of first file"_s},
    .TimeSeriesStartBeforeFirstFileLabel = {u"HH:MM:SS.sss before start of first file"_s,
                                            u"HH:MM:SS.sss vor Start des ersten Files"_s,
                                            u"~HH:MM:SS.sss before start of first file"_s},
    .TimeSeriesStartAfterFirstFileLabel = {u"HH:MM:SS.sss after start of first file"_s,
                                           u"HH:MM:SS.sss nach Start des ersten Files"_s,
                                           u"~HH:MM:SS.sss after start of first file"_s},
    .CalculationsOperandLabel = {u"Operand:"_s, u"Operand:"_s, u"~Operand:"_s},
    .CalculationsOperationLabel = {u"Operation:"_s, u"Operation:"_s, u"~Operation:"_s},
    .CalculationsOperandFileRadioButton = {u"Data file:"_s, u"Datenfile:"_s, u"~Data file:"_s},
    .CalculationsFileBitBtn = {u"Data manager"_s, u"Datenmanager"_s, u"Gestor de datos"_s},
    .CalculationsOperandScalarRadioButton = {u"Scalar:"_s, u"Skalar:"_s, u"~Scalar:"_s},
    .CalculationsOperationAdditionRadioButton = {u"Addition:  File + Operand"_s,
                                                 u"Addition:  File + Operand"_s,
                                                 u"~Addition:  File + Operand"_s},
    .CalculationsOperationSubtractionRadioButton = {u"Subtraction:  File - Operand"_s,
                                                    u"Subtraktion:  File - Operand"_s,
                                                    u"~Subtraction:  File - Operand"_s},
    .CalculationsOperationMultiplicationRadioButton = {u"Multiplication:  File * Operand"_s,
                                                       u"Multiplikation:  File * Operand"_s,
                                                       u"~Multiplication:  File * Operand"_s},
    .CalculationsOperationDivisionRadioButton = {u"Division:  File / Operand"_s,
                                                 u"Division:  File / Operand"_s,
                                                 u"~Division:  File / Operand"_s},
    .ActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                       u"~What to do with this input"_s},
    .OverwriteRadioButton = {u"Overwrite source files"_s, u"Quelldateien überschreiben"_s,
                             u"~Overwrite source files"_s},
    .MinOutputExtensionRadioButton = {u"Output extension minimum:"_s,
                                      u"Ausgabe-Extension minimal:"_s,
                                      u"~Output extension minimum:"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"~Start"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", ModifyTexts.InputTabSheet},
    {"OutputTabSheet", ModifyTexts.OutputTabSheet},
    {"SourceGroupBox", ModifyTexts.SourceGroupBox},
    {"TimeSeriesTabSheet", ModifyTexts.TimeSeriesTabSheet},
    {"CalculationsTabSheet", ModifyTexts.CalculationsTabSheet},
    {"TimeSeriesApplyCheckBox", ModifyTexts.Apply},
    {"CalculationsApplyCheckBox", ModifyTexts.Apply},
    {"TimeSeriesStartLabel", ModifyTexts.TimeSeriesStartLabel},
    {"TimeSeriesStartFirstFileLabel", ModifyTexts.TimeSeriesStartFirstFileLabel},
    {"TimeSeriesStartBeforeFirstFileLabel", ModifyTexts.TimeSeriesStartBeforeFirstFileLabel},
    {"TimeSeriesStartAfterFirstFileLabel", ModifyTexts.TimeSeriesStartAfterFirstFileLabel},
    {"CalculationsOperandLabel", ModifyTexts.CalculationsOperandLabel},
    {"CalculationsOperationLabel", ModifyTexts.CalculationsOperationLabel},
    {"CalculationsOperandFileRadioButton", ModifyTexts.CalculationsOperandFileRadioButton},
    {"CalculationsFileBitBtn", ModifyTexts.CalculationsFileBitBtn},
    {"CalculationsOperandScalarRadioButton", ModifyTexts.CalculationsOperandScalarRadioButton},
    {"CalculationsOperationAdditionRadioButton", ModifyTexts.CalculationsOperationAdditionRadioButton},
    {"CalculationsOperationSubtractionRadioButton", ModifyTexts.CalculationsOperationSubtractionRadioButton},
    {"CalculationsOperationMultiplicationRadioButton", ModifyTexts.CalculationsOperationMultiplicationRadioButton},
    {"CalculationsOperationDivisionRadioButton", ModifyTexts.CalculationsOperationDivisionRadioButton},
    {"ActionGroupBox", ModifyTexts.ActionGroupBox},
    {"OverwriteRadioButton", ModifyTexts.OverwriteRadioButton},
    {"MinOutputExtensionRadioButton", ModifyTexts.MinOutputExtensionRadioButton},
    {"StartBitBtn", ModifyTexts.StartBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};
// clang-format on

// The scalar of raw data is a whole number >= 1, of other data a number > 0.
constexpr int RawScalarInputKind = InputKindIntegerPositive;
constexpr int ScalarInputKind = InputKindFloatPositive;
// The kind sets no limit that depends on the loaded files; the comparison with MaxInputExtension
// is made by the exit check and again by CheckInputs.
constexpr int ExtensionInputKind = InputKindUnsigned;

// Gives the kind for the scalar edit's binding, both when it is made and when the source changes.
// Every source but raw, ModifyAll included, gets the float kind.
int ScalarKindOf(TModifySource source) {
    return source == ModifyRaw ? RawScalarInputKind : ScalarInputKind;
}

} // namespace

// Builds the window in a fixed order: widgets, button groups, signal connections, then the stored
// settings, and last the handlers that derive the enabled states from them. The button groups must
// exist before they are connected, and the settings must be in the controls before the handlers
// run, because those read the controls and write the result back to GlobalSettings.
TModifyForm::TModifyForm(QWidget* parent)
    : TSubWindow1Form(ModifyWindow, parent), ui(std::make_unique<Ui::TModifyForm>()) {
    // Creates the widgets, so nothing may be reached through ui-> before this call.
    ui->setupUi(this);
    setObjectName(u"ModifyForm"_s);
    SetToolWindowFrame();

    ui->SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    ui->ModifyItemPanelFrame->DesignFrame(frmModifyItems);
    DesignTextMemoFrame(*ui->LogTextMemoFrame);

    // The style belongs to Qt and is only borrowed here; it must not be deleted.
    const QStyle* appearance = style();
    ui->StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(ui->LogTextMemoFrame);

    // The radio buttons of each choice, numbered as their enumerations (their tags).
    const auto group = [this](std::initializer_list<QRadioButton*> buttons) {
        // The form is the parent and deletes the group, so the plain pointers returned from here
        // need no clean-up.
        auto* buttonGroup = new QButtonGroup(this);
        // The ids count up from 0 in the order of the list, and the handlers cast them straight to
        // the enumeration. The order of the buttons passed in therefore has to match the order of
        // the enumerators: the third time series button gets id 2, for example.
        int tag = 0;
        for (QRadioButton* button : buttons)
            buttonGroup->addButton(button, tag++);
        return buttonGroup;
    };
    TimeSeriesStartButtons = group(
        {ui->TimeSeriesStartFirstFileRadioButton, ui->TimeSeriesStartBeforeFirstFileRadioButton,
         ui->TimeSeriesStartAfterFirstFileRadioButton, ui->TimeSeriesStartTimeRadioButton});
    OperandButtons =
        group({ui->CalculationsOperandFileRadioButton, ui->CalculationsOperandScalarRadioButton});
    OperationButtons = group({ui->CalculationsOperationAdditionRadioButton,
                              ui->CalculationsOperationSubtractionRadioButton,
                              ui->CalculationsOperationMultiplicationRadioButton,
                              ui->CalculationsOperationDivisionRadioButton});
    // The returned group is not kept: it only makes the two buttons exclude each other, and their
    // handler asks the buttons themselves instead of an id.
    group({ui->OverwriteRadioButton, ui->MinOutputExtensionRadioButton});
    // Indexed by the same tag as the buttons and labels. Slot 0 is null because the start of the
    // first file needs no time entry, so loops over this array either test for null or begin at 1.
    TimeSeriesStartMaskEdits = {nullptr, ui->TimeSeriesStartBeforeFirstFileMaskEdit,
                                ui->TimeSeriesStartAfterFirstFileMaskEdit,
                                ui->TimeSeriesStartTimeMaskEdit};
    TimeSeriesStartLabels = {ui->TimeSeriesStartFirstFileLabel,
                             ui->TimeSeriesStartBeforeFirstFileLabel,
                             ui->TimeSeriesStartAfterFirstFileLabel, ui->TimeSeriesStartTimeLabel};
    // A label stands for its option: clicking it chooses the option.
    for (int tag = 0; tag < 4; ++tag)
        TimeSeriesStartLabels[std::size_t(tag)]->setBuddy(TimeSeriesStartButtons->button(tag));

    // The activated signal comes only from a choice by the user, and it also comes when the same
    // row is picked again. The handler therefore compares the new source with the stored one
    // before it clears anything.
    connect(ui->SourceComboBox, &QComboBox::activated, this, &TModifyForm::SourceComboBoxOnChange);
    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TModifyForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    // What the chooser offers decides, with the time series and the calculations, whether Start
    // has anything to change.
    TItemPanelFrame* panel = ui->ModifyItemPanelFrame;
    // The braced list works because these signals all have the same member pointer type; a signal
    // with other parameters needs its own connect call.
    for (auto changed : {&TItemPanelFrame::itemPageChanged,
                         &TItemPanelFrame::screenCheckBoxesChanged, &TItemPanelFrame::itemsRemoved,
                         &TItemPanelFrame::presetApplied, &TItemPanelFrame::presetUpdated})
        connect(panel, changed, this, &TModifyForm::EnableDisableStart);
    // Connected to clicked, not toggled: setChecked in code does not run the handler, so code that
    // ticks or unticks the box has to call the handler itself.
    connect(ui->TimeSeriesApplyCheckBox, &QCheckBox::clicked, this,
            &TModifyForm::TimeSeriesApplyCheckBoxOnClick);
    connect(TimeSeriesStartButtons, &QButtonGroup::idClicked, this,
            &TModifyForm::TimeSeriesStartRadioButtonsOnClick);
    // Slot 0 is the null entry of the option without a time, hence the test.
    for (QLineEdit* edit : TimeSeriesStartMaskEdits)
        if (edit != nullptr)
            connect(edit, &QLineEdit::textChanged, this,
                    &TModifyForm::TimeSeriesStartMaskEditsOnChange);
    connect(ui->CalculationsApplyCheckBox, &QCheckBox::clicked, this,
            &TModifyForm::CalculationsApplyCheckBoxOnClick);
    connect(OperandButtons, &QButtonGroup::idClicked, this,
            &TModifyForm::CalculationsOperandRadioButtonsOnClick);
    connect(OperationButtons, &QButtonGroup::idClicked, this,
            &TModifyForm::CalculationsOperationRadioButtonsOnClick);
    for (QRadioButton* button : {ui->OverwriteRadioButton, ui->MinOutputExtensionRadioButton})
        connect(button, &QRadioButton::clicked, this, &TModifyForm::OverwriteRadioButtonsOnClick);
    const std::pair<QPushButton*, void (TModifyForm::*)()> buttons[] = {
        {ui->CalculationsFileBitBtn, &TModifyForm::CalculationsFileBitBtnOnClick},
        {ui->StartBitBtn, &TModifyForm::StartBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    BindNumericEdit(ui->MinOutputExtensionEdit, ExtensionInputKind,
                    [this] { return MinOutputExtensionEditOnExit(); });
    // The kind given here fits the source stored at start-up; SourceComboBoxOnChange replaces it
    // when another source is chosen.
    BindNumericEdit(ui->CalculationsScalarEdit, ScalarKindOf(GlobalSettings.ModifySource),
                    [this] { return CalculationsScalarEditOnExit(); });

    // These calls emit neither clicked nor idClicked, so restoring the controls does not write to
    // the settings while later ones are still to be read. The stored enumeration values serve as
    // button ids and must be among those given out above.
    ui->TimeSeriesApplyCheckBox->setChecked(GlobalSettings.ModifyTimeSeriesApply);
    TimeSeriesStartButtons->button(GlobalSettings.ModifyTimeSeriesStart)->setChecked(true);
    ui->CalculationsApplyCheckBox->setChecked(GlobalSettings.ModifyCalculationsApply);
    OperandButtons->button(GlobalSettings.ModifyCalculationsOperand)->setChecked(true);
    OperationButtons->button(GlobalSettings.ModifyCalculationsOperation)->setChecked(true);
    (GlobalSettings.ModifyOverwrite ? ui->OverwriteRadioButton : ui->MinOutputExtensionRadioButton)
        ->setChecked(true);
    ui->TimeSeriesItemsLabel->setText(TimeSeriesItemsText());
    ui->CalculationsItemsLabel->setText(CalculationsItemsText());
    // The class name fixes which version is called; in a constructor no override of a derived
    // class could run anyway.
    TModifyForm::UpdateLanguage();
    // Called by hand because the setChecked calls above did not trigger them. They enable or grey
    // the controls that belong to each tick.
    TimeSeriesApplyCheckBoxOnClick();
    CalculationsApplyCheckBoxOnClick();
    EnableDisableModifyStart();
    ui->ModifyPageControl->setCurrentWidget(ui->InputTabSheet);
}

// Defined here, where ui_Modify.h makes Ui::TModifyForm a complete type, which the unique_ptr
// needs to delete it.
TModifyForm::~TModifyForm() = default;

// ---------------------------------------------------------------------------------------------
// Window

void TModifyForm::ToolWindowOnShow() {
    ui->ModifyItemPanelFrame->ShowFrame();
    ui->LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    ui->ModifyPageControl->setCurrentWidget(ui->InputTabSheet);
    ui->OptionsPageControl->setCurrentWidget(ui->TimeSeriesTabSheet);
    // Passes the stored source, so the handler sees no change and keeps the loaded files, the
    // operand and the scalar. It still brings the combo box, the calculation controls and the
    // input kind of the scalar in line with that source.
    SourceComboBoxOnChange(GlobalSettings.ModifySource);
    EnableDisableModifyStart();
}

void TModifyForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(ModifyTexts.Caption, language));
    ApplyCaptions(this, Captions, language);
    // The first row is a translated word, so the box has to be filled anew for each language.
    FillSourceComboBox();
    ui->SourceFileNamesListFrame->UpdateLanguage(language);
    ui->ModifyItemPanelFrame->UpdateLanguage(language);
    ui->LogTextMemoFrame->UpdateLanguage(language);
}

// Fills the rows in the order of TModifySource, since the row index is used directly as the
// enumeration value: row 0 is all files, row 1 raw data, and so on. A new source must be added at
// the same position in both.
void TModifyForm::FillSourceComboBox() {
    QComboBox* box = ui->SourceComboBox;
    // Clearing and refilling moves the current index several times; the blocker keeps these steps
    // from being signalled, and the stored source is selected again at the end.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(LanguageTextOf(ModifyTexts.All, GlobalSettings.Language));
    for (TFileType type : {RawData, AniData, IsoData})
        box->addItem(FileTypeTable[type].Code);
    box->setCurrentIndex(GlobalSettings.ModifySource);
}

void TModifyForm::SetDetector() {
    // The chooser offers the items of the detector; its choice is lost.
    ui->ModifyItemPanelFrame->SetDetector();
    // The used items went with the old choice, so Start may have lost its only reason to be
    // enabled.
    EnableDisableStart();
}

// ---------------------------------------------------------------------------------------------
// Lists

std::optional<TDataFileNames> TModifyForm::DataSetFileNames(const TDataSetRole& role) const {
    // The numbers are those that the two data manager buttons pass to ConnectDataManager, and
    // LoadDataSet uses the same ones. An unknown number gives nullopt, which differs from an empty
    // list: that one means a known list without files.
    switch (role.SampleSetNumber) {
    case 0:
        return ui->SourceFileNamesListFrame->EntryFileNames();
    case 1:
        return OperandFileNames;
    default:
        return std::nullopt;
    }
}

// Takes over files chosen for list 0 or 1, replacing what the list held before. Any other number
// is refused before anything is touched.
TResultCode TModifyForm::LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) {
    const std::int32_t list = role.SampleSetNumber;
    if (list != 0 && list != 1)
        return ResultNotOK;
    // Lasts until the method returns, so it covers reading the headers as well as filling the
    // list.
    const TBusyScope busy;
    TDataFileNames loaded;
    // The result is not tested here but returned at the end: whatever was loaded goes into the
    // list even when the result is not ResultOK.
    const TResultCode result =
        LoadHeaderList(AFileNames, loaded, ModifySourceFileType(GlobalSettings.ModifySource));
    if (list == 0) {
        ui->SourceFileNamesListFrame->ClearEntries();
        ui->SourceFileNamesListFrame->AddDataEntries(loaded);
        MaxInputExtension = ui->SourceFileNamesListFrame->EntriesMaxExtension();
        // The maximum has just changed, so the extension controls must be judged again. The
        // handler stores the unchanged overwrite choice once more and then does exactly that
        // through EnableDisableModifyStart.
        OverwriteRadioButtonsOnClick();
    } else {
        // There is one operand for the whole run, so just the first loaded file is kept even if
        // several were chosen.
        OperandFileNames.clear();
        if (!loaded.empty())
            OperandFileNames.push_back(loaded.front());
        ui->CalculationsFileEdit->setText(
            OperandFileNames.empty() ? QString() : OperandFileNames.front().ShortName);
        MarkControlValid(ui->CalculationsOperandFileRadioButton);
    }
    EnableDisableStart();
    return result;
}

// Items count only while the items page of the chooser is the selected one; items ticked there
// have no effect on Start when another page is in front.
bool TModifyForm::ItemsUsed() const {
    const TItemPanelFrame* panel = ui->ModifyItemPanelFrame;
    return panel->AnyItemUsed && panel->ItemsPageIsSelected();
}

// Copies the used items into the form that the run takes; UsedStringMin holds the new value. The
// list is current only after CheckAndUseItems, which is why Start calls that first.
std::vector<TModifyItem> TModifyForm::UsedModifyItems() const {
    std::vector<TModifyItem> items;
    const TUsedItems& used = ui->ModifyItemPanelFrame->UsedItems;
    items.reserve(used.size());
    for (const TUsedItem& item : used)
        items.push_back({item.UsedBlock, item.UsedItem, item.UsedStringMin});
    return items;
}

// Start needs source files, at least one kind of change, and a known highest extension. With three
// files loaded but no item used and both apply boxes clear, for example, it stays disabled.
// Handlers that alter one of these conditions end here.
void TModifyForm::EnableDisableStart() {
    const bool enabled = ui->SourceFileNamesListFrame->AnyEntries() &&
                         (ItemsUsed() || GlobalSettings.ModifyTimeSeriesApply ||
                          GlobalSettings.ModifyCalculationsApply);
    // The extension controls decide as well: Start needs both.
    ui->StartBitBtn->setEnabled(enabled && MaxInputExtension != 0);
}

// The full refresh, to be used whenever MaxInputExtension or the overwrite choice changes;
// EnableDisableStart alone is enough for the other inputs.
void TModifyForm::EnableDisableModifyStart() {
    SetExtensionControls(ui->MinOutputExtensionEdit, ui->MinOutputExtensionRadioButton,
                         ui->StartBitBtn, MaxInputExtension);
    // Must follow SetExtensionControls, which is given the Start button too but knows nothing of
    // the items, time series and calculations. This call has the last word on the button.
    EnableDisableStart();
    ui->MinOutputExtensionEdit->setEnabled(MaxInputExtension != 0 &&
                                           ui->MinOutputExtensionRadioButton->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Handlers of the input page

void TModifyForm::SourceComboBoxOnChange(int AIndex) {
    // Ignores indexes outside the enumeration, such as the -1 of a combo box without a selection,
    // before the cast below.
    if (AIndex < ModifyAll || AIndex > ModifyIso)
        return;
    if (RefuseWhileOperationRuns()) {
        // The box already shows the row that the user picked, so it is set back to the source
        // still in force.
        const QSignalBlocker blocker(ui->SourceComboBox);
        ui->SourceComboBox->setCurrentIndex(GlobalSettings.ModifySource);
        return;
    }
    const auto source = static_cast<TModifySource>(AIndex);
    // Has to be worked out before the next line overwrites the stored source.
    const bool changed = source != GlobalSettings.ModifySource;
    GlobalSettings.ModifySource = source;
    {
        const QSignalBlocker blocker(ui->SourceComboBox);
        ui->SourceComboBox->setCurrentIndex(AIndex);
    }
    // Calculations are not offered for all file types together. Unticking in code does not run the
    // click handler; the call near the end of this method stores the new state and greys the
    // controls.
    if (source == ModifyAll)
        ui->CalculationsApplyCheckBox->setChecked(false);
    ui->CalculationsApplyCheckBox->setEnabled(source != ModifyAll);
    // Raw data are only added to and multiplied.
    if (source == ModifyRaw) {
        if (GlobalSettings.ModifyCalculationsOperation == CalculationsOperationSubtraction)
            OperationButtons->button(CalculationsOperationAddition)->click();
        else if (GlobalSettings.ModifyCalculationsOperation == CalculationsOperationDivision)
            OperationButtons->button(CalculationsOperationMultiplication)->click();
    }
    // The binding is found as a child object of the edit. Its kind must change with the source, or
    // the edit would go on applying the rule of the previous one.
    if (auto* binding = ui->CalculationsScalarEdit->findChild<TNumericEdit*>())
        binding->SetInputKind(ScalarKindOf(source));
    // Source files and operand belong to one file type and the scalar rule depends on it, so
    // nothing entered for the old source is carried over. Setting the maximum to 0 also disables
    // Start until new files are loaded.
    if (changed) {
        ui->SourceFileNamesListFrame->ClearEntries();
        MaxInputExtension = 0;
        OperandFileNames.clear();
        ui->CalculationsFileEdit->clear();
        ui->CalculationsScalarEdit->clear();
    }
    CalculationsApplyCheckBoxOnClick();
    EnableDisableModifyStart();
}

void TModifyForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // List number 0 marks the request as one for the source files; LoadDataSet receives the choice
    // under this number.
    ConnectDataManager(NoReduction, 0, UndefinedInteger);
}

void TModifyForm::CalculationsFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // List number 1 asks for the operand file and leaves the source list alone.
    ConnectDataManager(NoReduction, 1, UndefinedInteger);
}

// Serves both radio buttons and reads the state from one of them, as the two exclude each other.
// LoadDataSet calls it as well.
void TModifyForm::OverwriteRadioButtonsOnClick() {
    GlobalSettings.ModifyOverwrite = ui->OverwriteRadioButton->isChecked();
    EnableDisableModifyStart();
}

// A disabled edit is accepted without a check, so an old entry cannot hold up the user while
// overwriting is chosen or no files are loaded. Otherwise the result is the negated answer of the
// check.
bool TModifyForm::MinOutputExtensionEditOnExit() {
    if (!ui->MinOutputExtensionEdit->isEnabled())
        return true;
    return !CheckOutputExtensionEdit(ui->MinOutputExtensionEdit, ui->MinOutputExtensionRadioButton,
                                     MaxInputExtension);
}

void TModifyForm::TimeSeriesApplyCheckBoxOnClick() {
    const bool on = ui->TimeSeriesApplyCheckBox->isChecked();
    GlobalSettings.ModifyTimeSeriesApply = on;
    ui->TimeSeriesStartLabel->setEnabled(on);
    ui->TimeSeriesItemsLabel->setEnabled(on);
    for (int tag = 0; tag < 4; ++tag) {
        TimeSeriesStartButtons->button(tag)->setEnabled(on);
        TimeSeriesStartLabels[std::size_t(tag)]->setEnabled(on);
    }
    // The time edits are left out of the loop above because they depend on the chosen option as
    // well as on the tick.
    EnableTimeSeriesMaskEdits();
    EnableDisableStart();
}

// At most one time edit is enabled, the one whose tag equals the stored start. For the start of
// the first file, tag 0, there is no edit and all three stay disabled.
void TModifyForm::EnableTimeSeriesMaskEdits() {
    for (int tag = 0; tag < 4; ++tag)
        if (QLineEdit* edit = TimeSeriesStartMaskEdits[std::size_t(tag)])
            edit->setEnabled(GlobalSettings.ModifyTimeSeriesApply &&
                             GlobalSettings.ModifyTimeSeriesStart == tag);
}

// The tag is the button id given out in the constructor. Start is not refreshed, as it depends on
// the apply tick and not on which starting point is chosen.
void TModifyForm::TimeSeriesStartRadioButtonsOnClick(int ATag) {
    GlobalSettings.ModifyTimeSeriesStart = static_cast<TTimeSeriesStart>(ATag);
    EnableTimeSeriesMaskEdits();
}

// One handler serves all three edits and judges each of them at every change, so it need not know
// which one sent the signal. It starts at tag 1 because slot 0 is null.
void TModifyForm::TimeSeriesStartMaskEditsOnChange() {
    for (int tag = 1; tag < 4; ++tag) {
        const QLineEdit* edit = TimeSeriesStartMaskEdits[std::size_t(tag)];
        QLabel* label = TimeSeriesStartLabels[std::size_t(tag)];
        if (edit->hasAcceptableInput()) {
            MarkControlValid(label);
        } else {
            int errors = 0; // only coloured here; Start counts
            MarkControlInvalid(label, errors);
        }
    }
}

void TModifyForm::CalculationsApplyCheckBoxOnClick() {
    const bool on = ui->CalculationsApplyCheckBox->isChecked();
    GlobalSettings.ModifyCalculationsApply = on;
    // Subtraction and division are enabled separately below, since raw data allow neither even
    // when calculations are on.
    const bool raw = GlobalSettings.ModifySource == ModifyRaw;
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->CalculationsOperandLabel, ui->CalculationsOperationLabel,
             ui->CalculationsOperandFileRadioButton, ui->CalculationsOperandScalarRadioButton,
             ui->CalculationsOperationAdditionRadioButton,
             ui->CalculationsOperationMultiplicationRadioButton, ui->CalculationsItemsLabel})
        control->setEnabled(on);
    ui->CalculationsOperationSubtractionRadioButton->setEnabled(on && !raw);
    ui->CalculationsOperationDivisionRadioButton->setEnabled(on && !raw);
    EnableOperandInputs();
    EnableDisableStart();
}

// Opens either the file controls or the scalar edit, never both, and neither while calculations
// are off.
void TModifyForm::EnableOperandInputs() {
    const bool on = GlobalSettings.ModifyCalculationsApply;
    const bool file = GlobalSettings.ModifyCalculationsOperand == CalculationsOperandFile;
    ui->CalculationsFileEdit->setEnabled(on && file);
    ui->CalculationsFileBitBtn->setEnabled(on && file);
    ui->CalculationsScalarEdit->setEnabled(on && !file);
}

// Removes the error marks from both options, because a mark left by an earlier Start may concern
// the operand that is no longer chosen.
void TModifyForm::CalculationsOperandRadioButtonsOnClick(int ATag) {
    GlobalSettings.ModifyCalculationsOperand = static_cast<TCalculationsOperand>(ATag);
    EnableOperandInputs();
    MarkControlValid(ui->CalculationsOperandFileRadioButton);
    MarkControlValid(ui->CalculationsOperandScalarRadioButton);
}

void TModifyForm::CalculationsOperationRadioButtonsOnClick(int ATag) {
    GlobalSettings.ModifyCalculationsOperation = static_cast<TCalculationsOperation>(ATag);
}

// Works like the exit check of the extension: a disabled edit passes unchecked. The kind and the
// error code are picked together, so that the message names the number type the source requires.
bool TModifyForm::CalculationsScalarEditOnExit() {
    if (!ui->CalculationsScalarEdit->isEnabled())
        return true;
    const bool raw = GlobalSettings.ModifySource == ModifyRaw;
    return !CheckEditValueDefaultWithMessage(
        ui->CalculationsScalarEdit, ui->CalculationsOperandScalarRadioButton,
        raw ? RawScalarInputKind : ScalarInputKind, TitlePrefix,
        raw ? ResultNotIntegerNumber : ResultNotFloatNumber, GlobalSettings.Language);
}

// ---------------------------------------------------------------------------------------------
// Start

int TModifyForm::CheckInputs(TModifyRunOptions& options) {
    // Counts the errors instead of stopping at the first, so one press of Start marks every wrong
    // field and the message can give their number. The options may be half filled when the count
    // is above 0, and the caller must not use them then.
    int errors = 0;
    // Read back, such a comment would start a block or be skipped.
    for (const TModifyItem& item : options.Items)
        if (item.Block == CommentBlock && !CommentValueAllowed(item.Value))
            ++errors;
    options.TimeSeries = GlobalSettings.ModifyTimeSeriesApply;
    options.SeriesStart = GlobalSettings.ModifyTimeSeriesStart;
    // The first option has no edit, so leaving it out also keeps the null slot from being read;
    // its offset keeps the default of the options.
    if (options.TimeSeries && options.SeriesStart != TimeSeriesStartFirstFile) {
        const auto tag = static_cast<std::size_t>(options.SeriesStart);
        QLabel* label = TimeSeriesStartLabels[tag];
        const std::optional<std::int32_t> time =
            TimeTextToMilliseconds(TimeSeriesStartMaskEdits[tag]->text());
        if (!time) {
            MarkControlInvalid(label, errors);
        } else {
            MarkControlValid(label);
            // The offset is the time of the first file on the new axis. With 00:00:30.000 entered,
            // a zero point before the first file puts that file at +30000 ms, and one after it at
            // -30000 ms. The last option is a time of day and goes into a field of its own.
            if (options.SeriesStart == TimeSeriesStartBeforeFirstFile)
                options.SeriesOffsetMilliseconds = *time;
            else if (options.SeriesStart == TimeSeriesStartAfterFirstFile)
                options.SeriesOffsetMilliseconds = -std::int64_t(*time);
            else
                options.SeriesTimeOfDayMilliseconds = *time;
        }
    }

    options.Calculations = GlobalSettings.ModifyCalculationsApply;
    options.Operation = GlobalSettings.ModifyCalculationsOperation;
    options.Operand.IsFile = GlobalSettings.ModifyCalculationsOperand == CalculationsOperandFile;
    // Only the chosen operand is checked; a missing file does not matter while the scalar is
    // selected, and the other way round.
    if (options.Calculations && options.Operand.IsFile) {
        if (OperandFileNames.empty())
            MarkControlInvalid(ui->CalculationsOperandFileRadioButton, errors);
    } else if (options.Calculations) {
        // The rule of the edit's exit check: a whole number >= 1 for raw data, else a number > 0.
        QLineEdit* edit = ui->CalculationsScalarEdit;
        QRadioButton* label = ui->CalculationsOperandScalarRadioButton;
        if (GlobalSettings.ModifySource == ModifyRaw) {
            // The upper limit stays one below UndefinedInteger, which as an input would be taken
            // for no value.
            options.Operand.Scalar =
                EditIntegerInRange(edit, label, 1, UndefinedInteger - 1, errors);
        } else {
            options.Operand.Scalar = EditFloat(edit, label, errors);
            // The first test avoids counting an entry twice when EditFloat has already found it
            // unreadable. The second refuses readable numbers such as 0 or -2.5.
            if (!IsUndefinedFloat(options.Operand.Scalar) && !(options.Operand.Scalar > 0))
                MarkControlInvalid(label, errors);
        }
        // The text is kept as typed beside the number.
        options.Operand.ScalarText = edit->text();
    }

    options.Overwrite = GlobalSettings.ModifyOverwrite;
    if (!options.Overwrite) {
        // The rule of the edit's exit check: above every source extension, at most 999.
        options.MinExtension =
            EditIntegerInRange(ui->MinOutputExtensionEdit, ui->MinOutputExtensionRadioButton,
                               MaxInputExtension + 1, MaximumExtension, errors);
    }
    return errors;
}

void TModifyForm::StartBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Marks the operation as running until the method returns by any path, message boxes included.
    // It comes after the refusal above, which looks for an operation already under way.
    const TOperationGuard running;
    // Every ticked item needs its new value; the chooser marks and reports the missing ones.
    if (ui->ModifyItemPanelFrame->CheckAndUseItems() != ResultOK)
        return;
    TModifyRunOptions options;
    options.Source = GlobalSettings.ModifySource;
    options.Detector = CurrentDetectorSize();
    options.Normalizer = GlobalSettings.Normalizer;
    options.Items = UsedModifyItems();
    // The items must be in the options by now, because CheckInputs also examines the comment
    // values among them.
    const int errors = CheckInputs(options);
    if (errors > 0) {
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                       TitlePrefix, OK, Error);
        return;
    }
    if (options.Calculations && options.Operand.IsFile) {
        // A first entry is certain to exist: CheckInputs counts an empty operand list as an error,
        // and any error has ended the method above.
        const TDataFileName& operand = OperandFileNames.front();
        // The operand is read once, before the run, into options.Operand. If that fails, no source
        // file has been handed to the run yet.
        const TResultCode read = LoadModifyOperand(operand, options.Source, options.Detector,
                                                   options.Normalizer, options.Operand);
        if (read != ResultOK) {
            ShowMessageBox(ModifyErrorText(read, options.Source, operand), TitlePrefix, OK, Error);
            return;
        }
    }
    // Brings the log to the front before the run starts to write to it.
    ui->ModifyPageControl->setCurrentWidget(ui->OutputTabSheet);
    // The run reports every file in the log and the failures at its end.
    std::ignore = ExecuteModifyRun(ui->SourceFileNamesListFrame->EntryFileNames(), options,
                                   *ui->LogTextMemoFrame);
}
