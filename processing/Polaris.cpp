/*
 * Runs the window for polarization analysis: it collects files in numbered groups, lets the user
 * set efficiencies, detector area and mask, and hands a snapshot of this to the analysis or batch
 * run. A group number picks the button, the grid, the row and the entry in TableContents, so these
 * have to agree. Files come in through LoadDataSet, through sorting of the available list, or from
 * a run through GroupLoaded; the grid rows are then redrawn from TableContents and
 * EnableDisableStart is called. The kind of analysis decides which channels can be used, and
 * changing it empties the transmission and sample tables. Handlers that would disturb a run ask
 * RefuseWhileOperationRuns first.
 */
#include "processing/Polaris.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/FileNameLists.h"
#include "datafiles/ValueFormat.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Polaris.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// GridTitle is read by column index in UpdateLanguage, so it needs one entry for each of the
// GridColumns columns, in the order of the widths.
const TPolarisTexts PolarisTexts = {
    // The titles of the table columns.
    .GridTitle = {{
        {u"Data manager"_s, u"Datenmanager"_s, u"Gestor de datos"_s},
        {u"Information"_s, u"Information"_s, u"~Information"_s},
        {u"Number"_s, u"Anzahl"_s, u"~Number"_s},
        {u"Runs"_s, u"Runs"_s, u"~Runs"_s},
        {u"Extensions"_s, u"Extensions"_s, u"~Extensions"_s},
    }},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"~Input"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"~Output"_s},
    .KindGroupBox = {u"Kind of polarization analysis"_s, u"Art der Polarisationsanalyse"_s,
                     u"~Kind of polarization analysis"_s},
    .KindMagicBoxSpeedButton = {u"\"Magic Box\""_s, u"\"Magic Box\""_s, u"~\"Magic Box\""_s},
    .KindMagnetCellSpeedButton = {u"Magnet cell"_s, u"Magnetzelle"_s, u"~Magnet cell"_s},
    .InfoGroupBox = {u"Show as information"_s, u"Als Information zeigen"_s,
                     u"~Show as information"_s},
    .InstrumentGroupBox = {u"Instrument properties"_s, u"Instrumenteigenschaften"_s,
                           u"~Instrument properties"_s},
    .PolarizerEfficiencyLabel = {u"Efficiency of polarizer p:"_s,
                                 u"Effizienz des Polarisators p:"_s,
                                 u"~Efficiency of polarizer p:"_s},
    .FlipperEfficiencyLabel = {u"Efficiency of flipper e:"_s, u"Effizienz des Flippers e:"_s,
                               u"~Efficiency of flipper e:"_s},
    .TransGroupBox = {u"Empty beam transmission"_s, u"Transmission des leeren Strahls"_s,
                      u"~Empty beam transmission"_s},
    .TransCorrectionLabel = {u"Correction data:"_s, u"Korrekturdaten:"_s, u"~Correction data:"_s},
    .TransSampleLabel = {u"Transmission data   (Flipper / Analyzer):"_s,
                         u"Transmissionsdaten   (Flipper / Analysator):"_s,
                         u"~Transmission data   (Flipper / Analyzer):"_s},
    .TransCellTransmissionLabel = {u"Transmission of empty analyzer cell:"_s,
                                   u"Transmission der leeren Analysatorzelle:"_s,
                                   u"~Transmission of empty analyzer cell:"_s},
    .TransAreaFullRadioButton = {u"Full detector"_s, u"Ganzer Detektor"_s, u"~Full detector"_s},
    .TransAreaRangeRadioButton = {u"Calculate from detector cells:"_s,
                                  u"Berechnen aus Detektorzellen:"_s,
                                  u"~Calculate from detector cells:"_s},
    .TransAreaXLabel = {u"X:"_s, u"X:"_s, u"X:"_s},
    .TransAreaXToLabel = {u"to"_s, u"bis"_s, u"~to"_s},
    .TransAreaYLabel = {u"Y:"_s, u"Y:"_s, u"Y:"_s},
    .TransAreaYToLabel = {u"to"_s, u"bis"_s, u"~to"_s},
    .TransMaskFileNameLabel = {u"Mask file:"_s, u"Maskenfile:"_s, u"~Mask file:"_s},
    .TransLoadMaskFileBitBtn = {u"Load"_s, u"Laden"_s, u"~Load"_s},
    .TransNoMaskFileBitBtn = {u"No mask"_s, u"Keine Maske"_s, u"~No mask"_s},
    .AniGroupBox = {u"Sample scattering"_s, u"Probenstreuung"_s, u"~Sample scattering"_s},
    .AniSampleLabel = {u"Sample data   (Flipper / Analyzer):"_s,
                       u"Probendaten   (Flipper / Analysator):"_s,
                       u"~Sample data   (Flipper / Analyzer):"_s},
    .SortGroupBox = {u"What to do"_s, u"Was tun"_s, u"~What to do"_s},
    .SortTransAniLabel = {u"Trans / Sample:"_s, u"Trans / Probe:"_s, u"~Trans / Sample:"_s},
    .SortAnalyzerLabel = {u"Analyzer On / Off:"_s, u"Analysator On / Off:"_s,
                          u"~Analyzer On / Off:"_s},
    .SortBitBtn = {u"Sort"_s, u"Sortieren"_s, u"~Sort"_s},
    .ActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                       u"~What to do with this input"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"~Start"_s},
    .BatchLabel = {u"Batch file:"_s, u"Batchfile:"_s, u"~Batch file:"_s},
    .StartBatchBitBtn = {u"Start batch"_s, u"Batch starten"_s, u"~Start batch"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", PolarisTexts.InputTabSheet},
    {"OutputTabSheet", PolarisTexts.OutputTabSheet},
    {"KindGroupBox", PolarisTexts.KindGroupBox},
    {"KindMagicBoxSpeedButton", PolarisTexts.KindMagicBoxSpeedButton},
    {"KindMagnetCellSpeedButton", PolarisTexts.KindMagnetCellSpeedButton},
    {"InfoGroupBox", PolarisTexts.InfoGroupBox},
    {"InstrumentGroupBox", PolarisTexts.InstrumentGroupBox},
    {"PolarizerEfficiencyLabel", PolarisTexts.PolarizerEfficiencyLabel},
    {"FlipperEfficiencyLabel", PolarisTexts.FlipperEfficiencyLabel},
    {"TransGroupBox", PolarisTexts.TransGroupBox},
    {"TransCorrectionLabel", PolarisTexts.TransCorrectionLabel},
    {"TransSampleLabel", PolarisTexts.TransSampleLabel},
    {"TransCellTransmissionLabel", PolarisTexts.TransCellTransmissionLabel},
    {"TransAreaFullRadioButton", PolarisTexts.TransAreaFullRadioButton},
    {"TransAreaRangeRadioButton", PolarisTexts.TransAreaRangeRadioButton},
    {"TransAreaXLabel", PolarisTexts.TransAreaXLabel},
    {"TransAreaXToLabel", PolarisTexts.TransAreaXToLabel},
    {"TransAreaYLabel", PolarisTexts.TransAreaYLabel},
    {"TransAreaYToLabel", PolarisTexts.TransAreaYToLabel},
    {"TransMaskFileNameLabel", PolarisTexts.TransMaskFileNameLabel},
    {"TransLoadMaskFileBitBtn", PolarisTexts.TransLoadMaskFileBitBtn},
    {"TransNoMaskFileBitBtn", PolarisTexts.TransNoMaskFileBitBtn},
    {"AniGroupBox", PolarisTexts.AniGroupBox},
    {"AniSampleLabel", PolarisTexts.AniSampleLabel},
    {"SortGroupBox", PolarisTexts.SortGroupBox},
    {"SortTransAniLabel", PolarisTexts.SortTransAniLabel},
    {"SortAnalyzerLabel", PolarisTexts.SortAnalyzerLabel},
    {"SortBitBtn", PolarisTexts.SortBitBtn},
    {"ActionGroupBox", PolarisTexts.ActionGroupBox},
    {"StartBitBtn", PolarisTexts.StartBitBtn},
    {"BatchLabel", PolarisTexts.BatchLabel},
    {"StartBatchBitBtn", PolarisTexts.StartBatchBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// clang-format on

// The two rules that tell transmission from sample files by the beam-stop height.
const QString SortTransAniTexts[] = {u"BSY: >=40 / <40"_s, u"BSY: <=-10 / >-10"_s};

// The group buttons by group number, from 1.
const char* const GroupButtonNames[] = {
    "TransCadmiumBitBtn", "TransEmptyBitBtn",  "TransOnOnBitBtn", "TransOnOffBitBtn",
    "TransOffOnBitBtn",   "TransOffOffBitBtn", "AniOnOnBitBtn",   "AniOnOffBitBtn",
    "AniOffOnBitBtn",     "AniOffOffBitBtn"};

constexpr int GridColumns = 5;
constexpr int GridRowHeight = 24;
// The widths add up to 504 pixels; DesignGrids fixes a grid to this sum plus its frame, and the
// scroll bars are off, so a wider column makes the window need more room.
constexpr int GridColumnWidths[GridColumns] = {104, 150, 56, 110, 84};

// The efficiencies and the cell transmission: 0 < value <= 1.
constexpr int FractionInputKind = InputKindFloatPositive;
// Detector cells count from 0, so 0 must be a valid entry here, unlike for the fractions.
constexpr int CellInputKind = InputKindIntegerNotNegative;

// True for the transmission and sample channels; the cadmium and empty beam groups come before
// FirstTransGroup and give false.
bool IsChannelGroup(std::int32_t group) {
    return group >= FirstTransGroup && group <= LastGroup;
}

// Channels run On/On, On/Off, Off/On, Off/Off with the analyzer second, so an even distance from
// FirstTransGroup means analyzer on: distances 0 and 2 do, 1 and 3 do not. The parity carries on
// into the sample groups because a table has an even number of channels.
bool AnalyzerOnGroup(std::int32_t group) {
    return IsChannelGroup(group) && (group - FirstTransGroup) % 2 == 0;
}

} // namespace

TPolarisForm::TPolarisForm(QWidget* parent)
    : TSubWindow1Form(PolarisWindow, parent), ui(std::make_unique<Ui::TPolarisForm>()) {
    // Creates the widgets that the rest of the constructor works with, so nothing may touch ui
    // members before it.
    ui->setupUi(this);
    setObjectName(u"PolarisForm"_s);
    SetToolWindowFrame();
    // The file choice goes through this member, so LoadMaskFileBitBtnOnClick does not depend on a
    // particular dialog.
    SelectMaskFile = SelectFileViaDialog;

    ui->AvailableFileNamesListFrame->DesignFrame(frmAvailableFiles);
    DesignTextMemoFrame(*ui->LogTextMemoFrame);
    // Has to come before the connections and UpdateLanguage below, since it creates the group
    // buttons and the title cells that they use.
    DesignGrids();

    const QStyle* appearance = style();
    ui->StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    ui->StartBatchBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaSeekForward));
    ui->SortBitBtn->setIcon(appearance->standardIcon(QStyle::SP_ArrowDown));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(ui->LogTextMemoFrame);

    connect(ui->AvailableFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TPolarisForm::AvailableFileNamesListFrame_DataManagerBitBtnOnClick);
    // The group number is captured by value, so a button keeps its own number after the loop
    // variable has gone on.
    for (std::int32_t group = CadmiumGroup; group <= LastGroup; ++group)
        connect(GroupButtons[static_cast<std::size_t>(group)], &QPushButton::clicked, this,
                [this, group] { DataManagerBitBtnsOnClick(group); });
    for (QPushButton* kind : {ui->KindMagicBoxSpeedButton, ui->KindMagnetCellSpeedButton})
        connect(kind, &QPushButton::clicked, this, &TPolarisForm::KindSpeedButtonsOnClick);
    // The activated signal comes from a choice by the user and not from clear() or
    // setCurrentIndex(). UpdateLanguage can therefore refill the sort list without overwriting the
    // stored setting.
    connect(ui->InfoComboBox, &QComboBox::activated, this, &TPolarisForm::InfoComboBoxOnChange);
    connect(ui->SortTransAniComboBox, &QComboBox::activated, this,
            &TPolarisForm::SortTransAniComboBoxOnChange);
    // The clicked signal is not sent by setChecked(), so code that sets these buttons has to call
    // the handler itself, as ToolWindowOnShow does.
    for (QRadioButton* area : {ui->TransAreaFullRadioButton, ui->TransAreaRangeRadioButton})
        connect(area, &QRadioButton::clicked, this, &TPolarisForm::TransAreaRadioButtonsOnClick);
    const std::pair<QPushButton*, void (TPolarisForm::*)()> buttons[] = {
        {ui->SortBitBtn, &TPolarisForm::SortBitBtnOnClick},
        {ui->TransLoadMaskFileBitBtn, &TPolarisForm::LoadMaskFileBitBtnOnClick},
        {ui->TransNoMaskFileBitBtn, &TPolarisForm::NoMaskFileBitBtnOnClick},
        {ui->StartBitBtn, &TPolarisForm::StartBitBtnOnClick},
        {ui->StartBatchBitBtn, &TPolarisForm::StartBatchBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);

    // The exit checks of the edits; the efficiencies are remembered in the settings.
    const auto bindFraction = [](QLineEdit* edit, QWidget* label, double& setting, TItem item) {
        // The setting is held by reference and written when the edit is left, so it must outlive
        // the window, as the global settings do. The text is then rewritten from the stored
        // number, so the user sees the value in its standard format.
        BindNumericEdit(edit, label, FractionInputKind, TitlePrefix, ResultOutOfRange,
                        [edit, &setting, item] {
                            setting = StrToFloatOrUndefined(edit->text());
                            edit->setText(FormatItemValue(item, setting));
                        })
            ->SetRange(0.0, 1.0);
    };
    bindFraction(ui->PolarizerEfficiencyEdit, ui->PolarizerEfficiencyLabel,
                 GlobalSettings.PolarisPolarizerEfficiency, DefaultPolarizerEfficiency);
    bindFraction(ui->FlipperEfficiencyEdit, ui->FlipperEfficiencyLabel,
                 GlobalSettings.PolarisFlipperEfficiency, DefaultFlipperEfficiency);
    bindFraction(ui->TransCellTransmissionEdit, ui->TransCellTransmissionLabel,
                 GlobalSettings.PolarisCellTransmission, DefaultCellTransmission);
    // These edits have no setting behind them: their numbers stay in the edits until RunInput
    // reads them. Their ranges depend on the detector and are set in ToolWindowOnShow.
    for (const auto& [edit, label] : {std::pair{ui->TransAreaXMinEdit, ui->TransAreaXLabel},
                                      std::pair{ui->TransAreaXMaxEdit, ui->TransAreaXToLabel},
                                      std::pair{ui->TransAreaYMinEdit, ui->TransAreaYLabel},
                                      std::pair{ui->TransAreaYMaxEdit, ui->TransAreaYToLabel}})
        BindNumericEdit(edit, label, CellInputKind, TitlePrefix, ResultOutOfRange, [] {});

    // The second button takes every value other than the magic box, so one of the two is checked
    // even when the stored kind is unknown.
    ui->KindMagicBoxSpeedButton->setChecked(GlobalSettings.PolarisKind == PolarisKindMagicBox);
    ui->KindMagnetCellSpeedButton->setChecked(GlobalSettings.PolarisKind != PolarisKindMagicBox);
    // Called directly because setChecked() sends no clicked signal; it brings the analyzer
    // controls and the group buttons in line with the stored kind.
    KindSpeedButtonsOnClick();
    FillInfoItemNames(ui->InfoComboBox, GlobalSettings.PolarisInfoItem);
    TPolarisForm::UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->InputTabSheet);
}

// Defined here because the unique_ptr needs the complete Ui::TPolarisForm to delete it, and
// ui_Polaris.h is included in this file.
TPolarisForm::~TPolarisForm() = default;

void TPolarisForm::DesignGrids() {
    for (QTableWidget* grid :
         {ui->TransCorrectionStringGrid, ui->TransSampleStringGrid, ui->AniSampleStringGrid}) {
        // One title row plus the groups: cadmium and empty beam make 3 rows, four channels make 5.
        const int rows = grid == ui->TransCorrectionStringGrid ? 3 : 5;
        grid->setColumnCount(GridColumns);
        grid->setRowCount(rows);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFocusPolicy(Qt::NoFocus);
        // Starts with the frame on both sides; the column widths are added below, so that the
        // fixed size leaves no gap and cuts off no column.
        int width = 2 * grid->frameWidth();
        for (int column = 0; column < GridColumns; ++column) {
            grid->setColumnWidth(column, GridColumnWidths[column]);
            width += GridColumnWidths[column];
        }
        for (int row = 0; row < rows; ++row) {
            grid->setRowHeight(row, GridRowHeight);
            for (int column = 0; column < GridColumns; ++column) {
                // Each cell gets an item, which the grid then owns. UpdateLanguage and
                // BlankGroupRow call item()->setText() without a check for null and rely on this.
                auto* item = new QTableWidgetItem();
                item->setTextAlignment(column == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignCenter);
                // The title row looks like the fixed row of a grid.
                if (row == 0)
                    item->setBackground(palette().button());
                grid->setItem(row, column, item);
            }
        }
        // A table of 5 rows becomes 120 pixels high and one of 3 rows 72, plus the frame.
        grid->setFixedSize(width, rows * GridRowHeight + 2 * grid->frameWidth());
    }
    for (std::int32_t group = CadmiumGroup; group <= LastGroup; ++group) {
        auto* button = new QPushButton(this);
        // The names are listed from index 0 while groups begin at CadmiumGroup, hence the
        // difference. GroupButtons further down is indexed by the group number itself.
        button->setObjectName(QString::fromLatin1(GroupButtonNames[group - CadmiumGroup]));
        button->setProperty("group", group);
        // The grid takes ownership of the button, so GroupButtons holds plain pointers that are
        // not deleted here.
        GridOfGroup(group)->setCellWidget(RowOfGroup(group), 0, button);
        GroupButtons[static_cast<std::size_t>(group)] = button;
    }
}

// Works by thresholds and so relies on the numbers rising from correction over transmission to
// sample groups. The list of available files has no row in these grids, and its number must not be
// passed here or to RowOfGroup.
QTableWidget* TPolarisForm::GridOfGroup(std::int32_t AGroup) const {
    if (AGroup < FirstTransGroup)
        return ui->TransCorrectionStringGrid;
    if (AGroup < FirstAniGroup)
        return ui->TransSampleStringGrid;
    return ui->AniSampleStringGrid;
}

// Row 0 holds the titles, so the first group of a grid is in row 1: FirstTransGroup + 1 gives 1 +
// 1 = row 2.
int TPolarisForm::RowOfGroup(std::int32_t AGroup) const {
    if (AGroup < FirstTransGroup)
        return AGroup - CadmiumGroup + 1;
    if (AGroup < FirstAniGroup)
        return AGroup - FirstTransGroup + 1;
    return AGroup - FirstAniGroup + 1;
}

// ---------------------------------------------------------------------------------------------
// Window

void TPolarisForm::ToolWindowOnShow() {
    ui->LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->InputTabSheet);
    // The edits are filled from the settings at each showing, so a value changed elsewhere in the
    // meantime appears here.
    ShowEfficiencies();
    // Cells count from 0: a detector 128 cells wide gives 127 as the last valid X.
    const std::int32_t lastX = GlobalSettings.DetectorSizeX - 1;
    const std::int32_t lastY = GlobalSettings.DetectorSizeY - 1;
    // The detector cannot change while the window is open.
    for (QLineEdit* edit : {ui->TransAreaXMinEdit, ui->TransAreaXMaxEdit})
        if (auto* binding = edit->findChild<TNumericEdit*>())
            binding->SetRange(0, lastX);
    // The checker made by BindNumericEdit is looked up as a child object of its edit; an edit
    // without one is passed over.
    for (QLineEdit* edit : {ui->TransAreaYMinEdit, ui->TransAreaYMaxEdit})
        if (auto* binding = edit->findChild<TNumericEdit*>())
            binding->SetRange(0, lastY);
    // The full detector is the default at the first showing. Later showings leave the area as the
    // user last entered it.
    if (FirstShow) {
        FirstShow = false;
        ui->TransAreaFullRadioButton->setChecked(true);
        ui->TransAreaXMinEdit->setText(u"0"_s);
        ui->TransAreaXMaxEdit->setText(QString::number(lastX));
        ui->TransAreaYMinEdit->setText(u"0"_s);
        ui->TransAreaYMaxEdit->setText(QString::number(lastY));
        // Setting the radio button from code sends no clicked signal, so the range edits are
        // disabled by this call.
        TransAreaRadioButtonsOnClick();
    }
}

// Uses the same format items as the exit checks in the constructor, so a value looks the same
// after typing and after the window is shown again.
void TPolarisForm::ShowEfficiencies() {
    ui->PolarizerEfficiencyEdit->setText(
        FormatItemValue(DefaultPolarizerEfficiency, GlobalSettings.PolarisPolarizerEfficiency));
    ui->FlipperEfficiencyEdit->setText(
        FormatItemValue(DefaultFlipperEfficiency, GlobalSettings.PolarisFlipperEfficiency));
    ui->TransCellTransmissionEdit->setText(
        FormatItemValue(DefaultCellTransmission, GlobalSettings.PolarisCellTransmission));
}

void TPolarisForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(WindowName(PolarisWindow), language));
    ApplyCaptions(this, Captions, language);
    // Without this a second call would append the two rules again. Clearing also loses the
    // selected entry, which is restored from the setting after the refill.
    ui->SortTransAniComboBox->clear();
    for (const QString& text : SortTransAniTexts)
        ui->SortTransAniComboBox->addItem(text);
    ui->SortTransAniComboBox->setCurrentIndex(GlobalSettings.PolarisSortTransAni);
    GroupButtons[CadmiumGroup]->setText(
        LanguageTextOf(DataCommonTexts.ReductionType[Cadmium], language));
    GroupButtons[EmptyGroup]->setText(
        LanguageTextOf(DataCommonTexts.ReductionType[Empty], language));
    // The transmission and sample tables share the channel names: the groups FirstTransGroup + 2
    // and FirstAniGroup + 2 both take entry 2 of OnOffStateNames.
    for (std::int32_t channel = 0; channel < PolarisChannelCount; ++channel)
        for (const std::int32_t first : {FirstTransGroup, FirstAniGroup})
            GroupButtons[static_cast<std::size_t>(first + channel)]->setText(
                OnOffStateNames[static_cast<std::size_t>(channel)]);
    for (QTableWidget* grid :
         {ui->TransCorrectionStringGrid, ui->TransSampleStringGrid, ui->AniSampleStringGrid})
        for (int column = 0; column < GridColumns; ++column)
            grid->item(0, column)->setText(
                LanguageTextOf(PolarisTexts.GridTitle[column], language));
    ui->AvailableFileNamesListFrame->UpdateLanguage(language);
    ui->LogTextMemoFrame->UpdateLanguage(language);
    // "=> not found" and "=> different" follow the language.
    for (std::int32_t group = CadmiumGroup; group <= LastGroup; ++group)
        if (!TableContents.Group(group)->FileNames.empty())
            ShowGroupRow(group);
}

// ---------------------------------------------------------------------------------------------
// Groups

std::optional<TDataFileNames> TPolarisForm::DataSetFileNames(const TDataSetRole& role) const {
    // SampleNumber carries the group number in this window. The available files live in the list
    // frame and not in TableContents, so they are answered first.
    if (role.SampleNumber == AvailableGroup)
        return ui->AvailableFileNamesListFrame->EntryFileNames();
    if (const TTableContent* group = TableContents.Group(role.SampleNumber))
        return group->FileNames;
    // No value means that the number is not a group of this window; a known group without files
    // gives an empty list instead.
    return std::nullopt;
}

TResultCode TPolarisForm::LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) {
    const std::int32_t list = role.SampleNumber;
    TTableContent* group = TableContents.Group(list);
    // A missing group is an error for the tables but not for the available files, which go to the
    // list frame. After this check the pointer can be used in the else branch below.
    if (list != AvailableGroup && group == nullptr)
        return ResultNotOK;
    const TBusyScope busy;
    TResultCode result = ResultNotOK;
    if (list == AvailableGroup) {
        TDataFileNames loaded;
        result = LoadHeaderList(AFileNames, loaded, RawAniData);
        // The old entries are replaced by whatever was loaded, whatever the result says; with
        // nothing loaded the list ends up empty.
        ui->AvailableFileNamesListFrame->ClearEntries();
        ui->AvailableFileNamesListFrame->AddDataEntries(loaded);
    } else {
        QStringList unreadable;
        result = LoadGroup(AFileNames, *group, unreadable);
        // The row is redrawn before the message, so the user already sees which files were taken
        // while reading which ones were not.
        ShowGroupRow(list);
        if (!unreadable.isEmpty())
            ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, unreadable, TitlePrefix, OK,
                                      Warning);
    }
    // Needed after both branches: new available files affect the sort button, new group files the
    // start button.
    EnableDisableStart();
    return result;
}

// Reads the headers for names that are already in the group and returns the files that failed.
// ShowGroupRow draws the content that TableContents holds under AList, so ATableContent must be
// that same group.
QStringList TPolarisForm::AddListToScreenTable(QTableWidget* /*AStringGrid*/,
                                               TTableContent& ATableContent, std::int32_t AList) {
    const QStringList unreadable = ReadGroupHeaders(ATableContent);
    ShowGroupRow(AList);
    return unreadable;
}

void TPolarisForm::ShowGroupRow(std::int32_t AGroup) {
    const TTableContent* group = TableContents.Group(AGroup);
    // A number without a table group is ignored, so callers need not check it.
    if (group == nullptr)
        return;
    QTableWidget* grid = GridOfGroup(AGroup);
    const int row = RowOfGroup(AGroup);
    // The file names feed the columns on runs and extensions, the headers the information column.
    // Both come from memory, so a redraw reads no file.
    ShowRunExtensionRangeInGrid(grid, row, group->FileNames);
    ShowInfoItemInGrid(grid, row, group->FileHeaders, CurrentWindow());
}

void TPolarisForm::BlankGroupRow(std::int32_t AGroup) {
    QTableWidget* grid = GridOfGroup(AGroup);
    // Column 0 is left out because it holds the button. Just the texts go; the files of the group
    // have to be cleared separately.
    for (int column = 1; column < GridColumns; ++column)
        grid->item(RowOfGroup(AGroup), column)->setText(QString());
}

// Nothing calls this by itself when data change, so it must follow a change to the available
// files, a group or the kind. Otherwise a button stays enabled for data that are gone, or disabled
// for data that are there.
void TPolarisForm::EnableDisableStart() {
    ui->SortBitBtn->setEnabled(ui->AvailableFileNamesListFrame->AnyEntries());
    ui->StartBitBtn->setEnabled(PolarisStartAllowed(GlobalSettings.PolarisKind, TableContents));
}

// Empties content and row together, so the grid shows no files the run would not get. The
// correction groups stay. The start button is not updated here; the callers do that at their end.
void TPolarisForm::ClearTransSampleTable() {
    for (std::int32_t channel = 0; channel < PolarisChannelCount; ++channel) {
        TableContents.TransSamples[static_cast<std::size_t>(channel)] = {};
        BlankGroupRow(FirstTransGroup + channel);
    }
}

void TPolarisForm::ClearAniSampleTable() {
    for (std::int32_t channel = 0; channel < PolarisChannelCount; ++channel) {
        TableContents.AniSamples[static_cast<std::size_t>(channel)] = {};
        BlankGroupRow(FirstAniGroup + channel);
    }
}

// ---------------------------------------------------------------------------------------------
// What the run asks of the window

void TPolarisForm::MarkInputs(const TPolarisInputCheck& ACheck) {
    // AreaInvalid is in the order X from, X to, Y from, Y to, the same as Area in RunInput. The
    // two "to" labels thus stand for the upper limits.
    const std::pair<QWidget*, bool> marks[] = {
        {ui->PolarizerEfficiencyLabel, ACheck.PolarizerInvalid},
        {ui->FlipperEfficiencyLabel, ACheck.FlipperInvalid},
        {ui->TransCellTransmissionLabel, ACheck.CellTransmissionInvalid},
        {ui->TransAreaXLabel, ACheck.AreaInvalid[0]},
        {ui->TransAreaXToLabel, ACheck.AreaInvalid[1]},
        {ui->TransAreaYLabel, ACheck.AreaInvalid[2]},
        {ui->TransAreaYToLabel, ACheck.AreaInvalid[3]},
        {ui->TransMaskFileNameLabel, ACheck.MaskInvalid},
    };
    int errors = 0; // the run counts them
    // Valid inputs are reset as well, so a mark from an earlier check disappears once the value
    // has been corrected.
    for (const auto& [label, invalid] : marks) {
        if (invalid)
            MarkControlInvalid(label, errors);
        else
            MarkControlValid(label);
    }
}

void TPolarisForm::GroupLoaded(std::int32_t AGroup, const TTableContent& AContent) {
    // A run works on its own copy of the groups, so files it loads reach the window through this
    // call. An unknown group number changes no table.
    if (TTableContent* group = TableContents.Group(AGroup)) {
        *group = AContent;
        ShowGroupRow(AGroup);
    }
    EnableDisableStart();
}

void TPolarisForm::ShowInputPage() {
    ui->PageControl->setCurrentWidget(ui->InputTabSheet);
}

void TPolarisForm::ShowOutputPage() {
    ui->PageControl->setCurrentWidget(ui->OutputTabSheet);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TPolarisForm::AvailableFileNamesListFrame_DataManagerBitBtnOnClick() {
    // The available files take the same way as the groups, with their own group number.
    DataManagerBitBtnsOnClick(AvailableGroup);
}

void TPolarisForm::DataManagerBitBtnsOnClick(std::int32_t AGroup) {
    if (RefuseWhileOperationRuns())
        return;
    // The group number tells the data manager where the files belong; DataSetFileNames and
    // LoadDataSet expect it as the sample number of the role.
    ConnectDataManager(NoReduction, UndefinedInteger, AGroup);
}

void TPolarisForm::KindSpeedButtonsOnClick() {
    // The click has already switched the buttons when this runs, so a refusal has to set them back
    // from the setting. That sends no new clicked signal and does not call this handler again.
    if (RefuseWhileOperationRuns()) {
        // The kind stays as the run uses it.
        ui->KindMagicBoxSpeedButton->setChecked(GlobalSettings.PolarisKind == PolarisKindMagicBox);
        ui->KindMagnetCellSpeedButton->setChecked(GlobalSettings.PolarisKind !=
                                                  PolarisKindMagicBox);
        return;
    }
    const bool magicBox = ui->KindMagicBoxSpeedButton->isChecked();
    GlobalSettings.PolarisKind = magicBox ? PolarisKindMagicBox : PolarisKindMagnetCell;
    // The magnet cell has no analyzer to switch.
    ui->SortAnalyzerLabel->setVisible(magicBox);
    ui->SortAnalyzerStaticText->setVisible(magicBox);
    // With the magnet cell the analyzer-on channels are disabled, which leaves On/Off and Off/Off
    // in both tables.
    for (std::int32_t group = FirstTransGroup; group <= LastGroup; ++group)
        if (AnalyzerOnGroup(group))
            GroupButtons[static_cast<std::size_t>(group)]->setEnabled(magicBox);
    // Files assigned under one kind are dropped, also when the same kind is clicked again; the
    // available list stays and can be sorted anew. The start button is updated last because it
    // depends on the tables just emptied.
    ClearTransSampleTable();
    ClearAniSampleTable();
    EnableDisableStart();
}

void TPolarisForm::InfoComboBoxOnChange(int AIndex) {
    // Stored before the redraw, because ShowGroupRow passes no item on to the grid function. The
    // headers are in memory, so another item needs no new reading.
    GlobalSettings.PolarisInfoItem = AIndex;
    for (std::int32_t group = CadmiumGroup; group <= LastGroup; ++group)
        ShowGroupRow(group);
}

void TPolarisForm::SortTransAniComboBoxOnChange(int AIndex) {
    // An index other than that of the ILL D22 rule, including -1, falls back to the WTL rule. The
    // stored value serves as list index in UpdateLanguage, so the order of SortTransAniTexts must
    // match these constants.
    GlobalSettings.PolarisSortTransAni =
        AIndex == PolarisSortTransAniILLD22 ? PolarisSortTransAniILLD22 : PolarisSortTransAniWTL;
}

void TPolarisForm::SortBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Emptied first, so that a channel which gets no file from the sorting keeps nothing from
    // before. The cadmium and empty beam groups are not touched.
    ClearTransSampleTable();
    ClearAniSampleTable();
    // Sorting puts the file names into TableContents and returns the files it could not place; the
    // loop below then reads the headers and draws the rows.
    QStringList rejected = SortPolarisFiles(ui->AvailableFileNamesListFrame->EntryFileNames(),
                                            GlobalSettings.PolarisKind,
                                            GlobalSettings.PolarisSortTransAni, TableContents);
    {
        // The inner block ends the busy state before the message box appears. Files that fail
        // while headers are read join the rejected ones, so the user gets one message.
        const TBusyScope busy;
        for (std::int32_t group = FirstTransGroup; group <= LastGroup; ++group)
            rejected << AddListToScreenTable(GridOfGroup(group), *TableContents.Group(group),
                                             group);
    }
    if (!rejected.isEmpty())
        ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, rejected, TitlePrefix, OK,
                                  Warning);
    EnableDisableStart();
}

// Labels and edits of the range are switched together. The numbers stay in disabled edits and are
// there again when the range is chosen later.
void TPolarisForm::TransAreaRadioButtonsOnClick() {
    const bool range = ui->TransAreaRangeRadioButton->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->TransAreaXMinEdit, ui->TransAreaXMaxEdit, ui->TransAreaYMinEdit,
             ui->TransAreaYMaxEdit, ui->TransAreaXLabel, ui->TransAreaXToLabel, ui->TransAreaYLabel,
             ui->TransAreaYToLabel})
        control->setEnabled(range);
}

void TPolarisForm::LoadMaskFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // The present name is handed over as the starting point, and the answer replaces the text as
    // it comes.
    ui->TransMaskFileNameEdit->setText(SelectMaskFile(ui->TransMaskFileNameEdit->text()));
}

void TPolarisForm::NoMaskFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // An empty name means no mask; RunInput passes the text on as it stands.
    ui->TransMaskFileNameEdit->clear();
}

// Takes a snapshot of the window for one run. Nothing is checked here; the run reports invalid
// entries back through MarkInputs.
TPolarisRunInput TPolarisForm::RunInput() const {
    TPolarisRunInput input;
    input.Kind = GlobalSettings.PolarisKind;
    // A copy of the tables, so later changes in the window do not alter the input of a run that
    // has begun.
    input.Groups = TableContents;
    // Read from the edits, not from the settings. Text that is no number becomes the undefined
    // value instead of stopping here.
    input.PolarizerEfficiency = StrToFloatOrUndefined(ui->PolarizerEfficiencyEdit->text());
    input.FlipperEfficiency = StrToFloatOrUndefined(ui->FlipperEfficiencyEdit->text());
    input.CellTransmission = StrToFloatOrUndefined(ui->TransCellTransmissionEdit->text());
    input.FullDetector = !ui->TransAreaRangeRadioButton->isChecked();
    // The limits are passed on even for the full detector, so FullDetector must be looked at
    // first. The order is X from, X to, Y from, Y to, which MarkInputs relies on.
    input.Area = {StrToIntOrUndefined(ui->TransAreaXMinEdit->text()),
                  StrToIntOrUndefined(ui->TransAreaXMaxEdit->text()),
                  StrToIntOrUndefined(ui->TransAreaYMinEdit->text()),
                  StrToIntOrUndefined(ui->TransAreaYMaxEdit->text())};
    input.MaskFileName = ui->TransMaskFileNameEdit->text();
    input.Detector = CurrentDetectorGeometry();
    input.Normalizer = GlobalSettings.Normalizer;
    return input;
}

void TPolarisForm::StartBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Needs a name: an unnamed guard would end in the same statement. It lives to the end of the
    // handler, so it also covers the gathering of the input, and it ends on every way out.
    const TOperationGuard running;
    // A local variable that lasts until the run returns. The form itself goes along as the run's
    // window, through which it marks inputs, shows loaded groups and changes pages.
    TPolarisRunInput input = RunInput();
    // The run reports its own end.
    (void)PolarisAnalysisRun(input, *this, *ui->LogTextMemoFrame);
}

void TPolarisForm::StartBatchBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const TOperationGuard running;
    // The batch begins with the values shown in the window, while the name of the batch file goes
    // as its own argument and is not part of the input.
    TPolarisRunInput input = RunInput();
    // The batch reports its own end.
    (void)PolarisBatchRun(ui->BatchEdit->text(), input, *this, *ui->LogTextMemoFrame);
}
