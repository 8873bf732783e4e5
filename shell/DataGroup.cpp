/*
 * Sorts a list of data files into groups, by header items or by counting, and hands the chosen
 * groups to the window this instance serves. LoadDataSet fills the source list, StartBitBtnOnClick
 * turns it into ResultGroups with one control per group, UpdateResultsStringGrid and
 * PlaceGroupControls show them, and ApplyResultsBitBtnOnClick passes the checked ones on. Group g,
 * GroupControls[g] and the RowGroupNumber g of a table row belong together, so the three are
 * rebuilt in step. After a change to the table PlaceGroupControls must run, since the controls lie
 * over the grid. Counts and display options live in the shared GlobalSettings.
 */
#include "shell/DataGroup.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmItemPanel.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_DataGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr int GroupControlWidth = 13;
constexpr int GroupControlHeight = 20;
// Room for the group control in front of the text of a group row's first cell.
constexpr int GroupControlMargin = GroupControlWidth + 4;
constexpr int GroupRowHeight = 20;
constexpr int FileRowHeight = 16;
// Upper limit of both count edits and of their arrows, and so also the largest number of rows the
// grid of group sizes can get.
constexpr int MaximumCount = 999;
// Used by the checks made when an edit is left, while the key kind below filters single keys. A
// typed 0 therefore gets into the two count edits and is turned down by their range check, which
// starts at 1.
constexpr int CountInputKind = InputKindIntegerPositive;
// Digits only, while typing.
constexpr int CountKeyKind = InputKindUnsigned;

} // namespace

// Each entry holds the English, German and Spanish text in this order. Caption and Apply end in a
// blank because UpdateLanguage appends the quoted button text, as in: Apply to "Data reduction".
// The %d places are filled in sequence, so a translation must keep their number and order;
// GroupName takes the group number first and the file count second.
const TDataGroupTexts DataGroupTexts = {
    .Caption = {u"Select many samples for "_s, u"Viele Proben auswählen für "_s,
                u"Seleccionar varias muestras para "_s},
    .IsoplotButton = {u"Isotropic Plot and Merge"_s, u"Isotrope Grafik und Verbinden"_s,
                      u"Isotrópicos trazar y unir"_s},
    .AniButton = {u"Data reduction"_s, u"Datenreduktion"_s, u"Reducir datos"_s},
    .TransButton = {u"Transmission"_s, u"Transmission"_s, u"Transmisión"_s},
    .GroupHeading = {u"Group #"_s, u"Gruppe #"_s, u"Grupo #"_s},
    .NumberHeading = {u"Number"_s, u"Anzahl"_s, u"~Number"_s},
    .ByRuns = {u"Group by run numbers"_s, u"Gruppieren nach Runnummern"_s,
               u"~Group by run numbers"_s},
    .ByFiles = {u"Group by existing data files"_s, u"Gruppieren nach existierenden Datenfiles"_s,
                u"~Group by existing data files"_s},
    .SomeFilesNotGrouped =
        {u"%d data files could not be grouped due to unclear flipper information, and have been "
         "appended as the last group."_s,
         u"%d Datenfiles konnten wegen unklarer Informationen zum Flipper nicht gruppiert "
         "werden, und wurden als letzte Gruppe angehängt."_s,
         u"%d Archivos de datos no se abrieron debido a que la información del flipper esteba poco "
         "clara, y se han colocado como ultimo grupo."_s},
    .GroupsCreated = {u"%d groups created"_s, u"%d Gruppen erzeugt"_s, u"%d grupos creados"_s},
    .NoGroupsCreated = {u"No groups created"_s, u"Keine Gruppen erzeugt"_s,
                        u"No se crearon grupos"_s},
    .TableHeader = {u"Data files"_s, u"Datenfiles"_s, u"Archivos de datos"_s},
    .GroupName = {u"Group #%d: %d data files"_s, u"Gruppe #%d: %d Datenfiles"_s,
                  u"Grupo #%d: %d archivos"_s},
    .FlipperOn = {u"Flipper on"_s, u"Flipper ein"_s, u"Flipper on"_s},
    .FlipperOff = {u"Flipper off"_s, u"Flipper aus"_s, u"Flipper off"_s},
    .Apply = {u"Apply to "_s, u"Zuweisen an "_s, u"Aplicar a "_s},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"Salida"_s},
    .HeaderTabSheet = {u"Header information"_s, u"Kopfinformationen"_s,
                       u"Información de cabeceras"_s},
    .FilesTabSheet = {u"Data files"_s, u"Datenfiles"_s, u"Archivos de datos"_s},
    .RulesGroupBox = {u"Selection rule for groups"_s, u"Auswahlvorschrift für Gruppen"_s,
                      u"Regla de selección para grupos"_s},
    .InputActionsGroupBox = {u"What to do with this input"_s, u"Was tun mit diesen Eingaben"_s,
                             u"Qué hacer con esta entrada"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"Empezar"_s},
    .PerGroupLabel = {u"runs / files per group"_s, u"Runnummern / Datenfiles pro Gruppe"_s,
                      u"ejecuciones / archivos existentes por grupo"_s},
    .NumberOfGroupsLabel = {u"groups of runs / files"_s, u"Gruppen von Runnummern / Datenfiles"_s,
                            u"grupos de ejecuciones / archivos existentes"_s},
    .OutputActionsGroupBox = {u"What to do with this output"_s, u"Was tun mit diesen Ausgaben"_s,
                              u"Qué hacer con esta salida"_s},
    .SelectAllBitBtn = {u"Select all"_s, u"Alle wählen"_s, u"~Select all"_s},
    .SelectNoneBitBtn = {u"Select none"_s, u"Keine wählen"_s, u"~Select none"_s},
    .DetailsCheckBox = {u"Show details"_s, u"Details zeigen"_s, u"~Show details"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", DataGroupTexts.InputTabSheet},
    {"OutputTabSheet", DataGroupTexts.OutputTabSheet},
    {"HeaderTabSheet", DataGroupTexts.HeaderTabSheet},
    {"FilesTabSheet", DataGroupTexts.FilesTabSheet},
    {"RulesGroupBox", DataGroupTexts.RulesGroupBox},
    {"InputActionsGroupBox", DataGroupTexts.InputActionsGroupBox},
    {"StartBitBtn", DataGroupTexts.StartBitBtn},
    {"PerGroupLabel", DataGroupTexts.PerGroupLabel},
    {"NumberOfGroupsLabel", DataGroupTexts.NumberOfGroupsLabel},
    {"OutputActionsGroupBox", DataGroupTexts.OutputActionsGroupBox},
    {"SelectAllBitBtn", DataGroupTexts.SelectAllBitBtn},
    {"SelectNoneBitBtn", DataGroupTexts.SelectNoneBitBtn},
    {"DetailsCheckBox", DataGroupTexts.DetailsCheckBox},
    {"CloseBitBtn", WindowTexts.Close},
};
// The same in every language, so it stands outside DataGroupTexts; UpdateLanguage hands it on as
// the third of the ResultsTexts.
const QString GroupItemRangeText = u"%s  [%s .. %s]"_s;
// clang-format on

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

// A window number other than the two tested falls through to the isotropic viewer. ServedWindow
// uses the same fallback, and the two must agree, or the caption would name another window than
// the one that receives the groups.
const TLanguageText& CallingButtonTexts(TSubWindow window) {
    if (window == AniDataGroupWindow)
        return DataGroupTexts.AniButton;
    if (window == TransDataGroupWindow)
        return DataGroupTexts.TransButton;
    return DataGroupTexts.IsoplotButton;
}

// The window the instance serves.
TSubWindow ServedWindow(TSubWindow window) {
    if (window == AniDataGroupWindow)
        return AniWindow;
    if (window == TransDataGroupWindow)
        return TransWindow;
    return IsoplotWindow;
}

// QTableWidget gives a null item for a cell that was never filled; it reads as empty text here, so
// the cell drawers need no check of their own.
QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// An existing item is reused, so repeated updates do not replace it. A new item passes into the
// ownership of the table, which deletes it when the table is cleared or the row goes.
void SetCellText(QTableWidget* grid, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

void DesignGrid(QTableWidget* grid) {
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Scrolling by whole rows keeps the top row uncut. PlaceGroupControls shows no control for a
    // row that starts above the viewport.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's minimum section height would raise the lower rows of the designed heights.
    grid->verticalHeader()->setMinimumSectionSize(FileRowHeight);
}

} // namespace

// Builds the widgets, connects them, and then brings texts and counts in from the settings. The
// last part depends on the earlier ones: UpdateLanguage rebuilds the results table, and
// NumberOfGroupsEditOnExit lays out the grid of group sizes, so both grids must have been designed
// by then.
TDataGroupForm::TDataGroupForm(TSubWindow AWindow, QWidget* parent)
    : TSubWindow1Form(AWindow, parent), ui(std::make_unique<Ui::TDataGroupForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window);
    const QStyle* appearance = style();
    ui->StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    ui->ApplyResultsBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogApplyButton));
    ConnectMainProgramAndCloseButtons(nullptr, ui->CloseBitBtn);

    // DataGroupFormOnCreate: the later instances lie one and two steps below the first.
    if (AWindow == AniDataGroupWindow)
        std::ignore = ShiftFormPosition(this, 1); // a window that cannot move stays where it is
    else if (AWindow == TransDataGroupWindow)
        std::ignore = ShiftFormPosition(this, 2);
    ui->SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    ui->GroupItemPanelFrame->DesignFrame(frmGroupItems);
    ui->RulesPageControl->setCurrentWidget(ui->HeaderTabSheet);
    ui->DetailsCheckBox->setChecked(GlobalSettings.DataGroupDetails);
    ui->PerGroupRadioButton->setChecked(true);
    // The tabs start without text because UpdateLanguage sets it by index. Index 0 is flipper on
    // and 1 flipper off, and the index serves directly as CurrentGroupFileNameSet. They are added
    // before currentChanged is connected, as the first tab added becomes current and would run the
    // handler too early.
    ui->FlipperTabControl->addTab(QString());
    ui->FlipperTabControl->addTab(QString());
    ui->FlipperTabControl->setExpanding(false);
    ui->FlipperTabControl->setDrawBase(false);

    DesignGrid(ui->GroupsStringGrid);
    ui->GroupsStringGrid->setColumnCount(2);
    ui->GroupsStringGrid->setColumnWidth(0, 60);
    ui->GroupsStringGrid->setColumnWidth(1, 70);
    ui->GroupsStringGrid->verticalHeader()->setDefaultSectionSize(GroupRowHeight);
    DesignGrid(ui->ResultsStringGrid);
    ui->ResultsStringGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ui->ResultsStringGrid->setFocusPolicy(Qt::NoFocus);

    // The count cells are edited in an edit laid over them.
    GroupsEdit = new QLineEdit(ui->GroupsStringGrid->viewport());
    GroupsEdit->setObjectName(u"GroupsEdit"_s);
    GroupsEdit->hide();
    BindNumericEdit(GroupsEdit, CountKeyKind, [this] { return GroupsEditOnExit(); });
    // The two numeric edits are kept because the arrows need them: UpDownOnClick tells by the
    // pointer which count it steps and has the new value checked through it.
    PerGroupNumericEdit =
        BindNumericEdit(ui->PerGroupEdit, CountKeyKind, [this] { return PerGroupEditOnExit(); });
    NumberOfGroupsNumericEdit = BindNumericEdit(ui->NumberOfGroupsEdit, CountKeyKind,
                                                [this] { return NumberOfGroupsEditOnExit(); });
    for (QSpinBox* upDown : {ui->PerGroupUpDown, ui->NumberOfGroupsUpDown})
        InitUpDown(upDown);
    BindUpDown(ui->PerGroupUpDown,
               [this](int direction) { UpDownOnClick(PerGroupNumericEdit, direction); });
    BindUpDown(ui->NumberOfGroupsUpDown, [this](int direction) {
        // The arrows take no focus: a count typed into a cell goes through the editor's own
        // check here, as leaving the editor any other way would, before the step lays out the
        // grid anew. A wrong count keeps the editor, and the step waits for it.
        if (GroupsEditOnExit())
            UpDownOnClick(NumberOfGroupsNumericEdit, direction);
    });

    new TGridCellDrawer(ui->GroupsStringGrid, [this](QPainter& painter, int column, int row) {
        const QTableWidget* grid = ui->GroupsStringGrid;
        if (column == 1)
            DrawCheckedGridCell(painter, grid, column, row, 2, 0);
        else
            DrawGridCellText(painter, grid, column, row, CellText(grid, row, column),
                             grid->palette().color(QPalette::WindowText),
                             grid->palette().color(QPalette::Button), 0, 0, 0, 2);
    });
    new TGridCellDrawer(ui->ResultsStringGrid, [this](QPainter& painter, int column, int row) {
        // The table's rows follow the two heading rows of the properties.
        const auto index = static_cast<std::size_t>(row) + 2;
        // Table and row properties are refilled one after the other in UpdateResultsStringGrid; a
        // row that has no property entry is left undrawn instead of reading past the end.
        if (index >= ResultsStringGridRowProperties.size())
            return;
        const QTableWidget* grid = ui->ResultsStringGrid;
        const QPalette& colours = grid->palette();
        const bool groupRow = ResultsStringGridRowProperties[index].RowType == GroupNameRow;
        DrawGridCellText(painter, grid, column, row, CellText(grid, row, column),
                         colours.color(QPalette::WindowText),
                         colours.color(groupRow ? QPalette::Button : QPalette::Base), 0, 0,
                         groupRow && column == 0 ? GroupControlMargin : 0, 2);
    });

    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TDataGroupForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    TItemPanelFrame* panel = ui->GroupItemPanelFrame;
    // All four signals can change what EnableDisableStart reads from the panel, namely whether an
    // item is used and whether its items page is selected.
    for (auto signal : {&TItemPanelFrame::itemPageChanged, &TItemPanelFrame::presetApplied,
                        &TItemPanelFrame::presetUpdated, &TItemPanelFrame::screenCheckBoxesChanged})
        connect(panel, signal, this, &TDataGroupForm::EnableDisableStart);
    connect(panel, &TItemPanelFrame::itemsRemoved, this,
            &TDataGroupForm::GroupItemPanelFrame_RemoveItemsBitBtnOnClick);
    connect(ui->RulesPageControl, &QTabWidget::currentChanged, this,
            &TDataGroupForm::RulesPageControlOnChange);
    connect(ui->FlipperTabControl, &QTabBar::currentChanged, this,
            &TDataGroupForm::FlipperTabControlOnChange);
    // The clicked signal comes from the user and not from setChecked, so the checking of
    // PerGroupRadioButton above did not run the handler. The constructor calls it once further
    // down to set the first enabled states.
    for (QRadioButton* button : {ui->PerGroupRadioButton, ui->NumberOfGroupsRadioButton})
        connect(button, &QRadioButton::clicked, this, &TDataGroupForm::GroupingRadioButtonsOnClick);
    // The activated signal is sent for a choice by the user, so refilling the box or selecting an
    // entry from the code does not write the setting back.
    connect(ui->RunsFilesComboBox, &QComboBox::activated, this,
            &TDataGroupForm::RunsFilesComboBoxOnChange);
    connect(ui->StartBitBtn, &QPushButton::clicked, this, &TDataGroupForm::StartBitBtnOnClick);
    connect(ui->ApplyResultsBitBtn, &QPushButton::clicked, this,
            &TDataGroupForm::ApplyResultsBitBtnOnClick);
    connect(ui->SelectAllBitBtn, &QPushButton::clicked, this,
            &TDataGroupForm::SelectAllBitBtnOnClick);
    connect(ui->SelectNoneBitBtn, &QPushButton::clicked, this,
            &TDataGroupForm::SelectNoneBitBtnOnClick);
    connect(ui->DetailsCheckBox, &QCheckBox::clicked, this,
            &TDataGroupForm::DetailsCheckBoxOnClick);
    // The signal follows mouse, keyboard and code alike, and also comes when the current row is
    // removed. NumberOfGroupsEditOnExit therefore sets a skip flag while it changes the number of
    // rows.
    connect(ui->GroupsStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { GroupsStringGridOnSelectCell(row, column); });
    // The editor is placed for one scroll position. After a scroll it would lie over the cell of
    // another group, so it is hidden.
    connect(ui->GroupsStringGrid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { HideGridEditor(ui->GroupsStringGrid, GroupsEdit); });
    // The group controls are children of the results panel and not of the grid's viewport, so they
    // do not move with the rows and have to be placed anew after every scroll. The skip flag holds
    // this back while UpdateResultsStringGrid has the table half filled.
    for (QScrollBar* bar :
         {ui->ResultsStringGrid->verticalScrollBar(), ui->ResultsStringGrid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!SkipResultsStringGridOnTopLeftChangeEvent)
                PlaceGroupControls();
        });
    // A new size of the viewport changes which rows are wholly in view, even when the window keeps
    // its size; eventFilter catches this and places the controls again.
    ui->ResultsStringGrid->viewport()->installEventFilter(this);
    connect(ui->DataGroupPageControl, &QTabWidget::currentChanged, this,
            &TDataGroupForm::PlaceGroupControls);

    GroupingRadioButtonsOnClick();
    ui->FlipperPanel->hide();
    ui->ResultsPanel->hide();
    for (QWidget* control :
         {static_cast<QWidget*>(ui->ApplyResultsBitBtn), static_cast<QWidget*>(ui->SelectAllBitBtn),
          static_cast<QWidget*>(ui->SelectNoneBitBtn), static_cast<QWidget*>(ui->DetailsCheckBox)})
        control->setEnabled(false);
    // The rules stay hidden while the source list is empty; LoadDataSet and ToolWindowOnShow show
    // them once it has entries.
    ui->RulesPageControl->setVisible(false);
    TDataGroupForm::UpdateLanguage();
    ui->PerGroupEdit->setText(QString::number(GlobalSettings.DataGroupPerGroup));
    ui->NumberOfGroupsEdit->setText(QString::number(GlobalSettings.DataGroupNumberOfGroups));
    // Setting the text of an edit does not run its exit check, so it is called here: it creates
    // the rows of the grid. With a setting of 5 the grid gets five rows, numbered 1 to 5, with
    // empty counts.
    NumberOfGroupsEditOnExit();
    EnableDisableStart();
}

TDataGroupForm::~TDataGroupForm() = default;

// ---------------------------------------------------------------------------------------------
// Framework and texts

void TDataGroupForm::ConnectToCallingWindow(TSubWindow /*AWindow*/, TSubWindowOption AOption) {
    // ToolWindowOnShow reads the option, so this call has to come before the window is shown. The
    // window number is not needed, as the instance got its own in the constructor.
    CurrentOption = AOption;
}

void TDataGroupForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    CallingButtonText = LanguageTextOf(CallingButtonTexts(CurrentWindow()), language);
    setWindowTitle(TitlePrefix + LanguageTextOf(DataGroupTexts.Caption, language) +
                   Quoted(CallingButtonText));
    ApplyCaptions(this, Captions, language);
    ui->ApplyResultsBitBtn->setText(LanguageTextOf(DataGroupTexts.Apply, language) +
                                    Quoted(CallingButtonText));
    ui->GroupsStringGrid->setHorizontalHeaderLabels(
        {LanguageTextOf(DataGroupTexts.GroupHeading, language),
         LanguageTextOf(DataGroupTexts.NumberHeading, language)});
    {
        const QSignalBlocker blocker(ui->RunsFilesComboBox);
        ui->RunsFilesComboBox->clear();
        ui->RunsFilesComboBox->addItems({LanguageTextOf(DataGroupTexts.ByRuns, language),
                                         LanguageTextOf(DataGroupTexts.ByFiles, language)});
        // Clearing and refilling the box leaves its first entry selected, so the entry of the
        // setting is selected again.
        ui->RunsFilesComboBox->setCurrentIndex(GlobalSettings.DataGroupRunsFiles);
    }
    ui->FlipperTabControl->setTabText(0, LanguageTextOf(DataGroupTexts.FlipperOn, language));
    ui->FlipperTabControl->setTabText(1, LanguageTextOf(DataGroupTexts.FlipperOff, language));
    GroupsCreatedText = LanguageTextOf(DataGroupTexts.GroupsCreated, language);
    NoGroupsCreatedText = LanguageTextOf(DataGroupTexts.NoGroupsCreated, language);
    // These texts must be set before UpdateResultsStringGrid runs below, because it builds the
    // rows and the title of the results from them. The groups themselves are untouched, so a
    // change of language keeps the results and the ticks of their controls.
    ResultsTexts = {LanguageTextOf(DataGroupTexts.TableHeader, language),
                    LanguageTextOf(DataGroupTexts.GroupName, language), GroupItemRangeText};
    SomeFilesNotGroupedText = LanguageTextOf(DataGroupTexts.SomeFilesNotGrouped, language);
    UpdateResultsStringGrid();
    PlaceGroupControls();
    ui->SourceFileNamesListFrame->UpdateLanguage(language);
    ui->GroupItemPanelFrame->UpdateLanguage(language);
}

void TDataGroupForm::SetDetector() {
    ui->GroupItemPanelFrame->SetDetector();
    EnableDisableStart();
}

// The option decides how much is reset. With old results the window just turns to its output page
// and keeps the groups of the last run; a new start empties the results and reads the settings
// again; with another option the pages and groups stay as they were. The texts are refreshed in
// all cases.
void TDataGroupForm::ToolWindowOnShow() {
    UpdateLanguage();
    // The isotropic viewer takes one group, chosen by radio button, so selecting all or none
    // applies just to the instances with check boxes.
    ui->SelectAllBitBtn->setVisible(!IsoplotInstance());
    ui->SelectNoneBitBtn->setVisible(!IsoplotInstance());
    if (CurrentOption == SubWindowOptionOldResults) {
        SetToOutputPage();
        return;
    }
    if (CurrentOption != SubWindowOptionNewStart)
        return;
    ui->GroupItemPanelFrame->ShowFrame();
    ui->DataGroupPageControl->setCurrentWidget(ui->InputTabSheet);
    ui->FlipperPanel->hide();
    ui->ResultsPanel->hide();
    // The controls go together with the groups they stand for. The table is then rebuilt from the
    // empty list, which also disables the output buttons.
    FreeGroupControls();
    ResultGroups.clear();
    UngroupedFileNames.clear();
    UpdateResultsStringGrid();
    // The viewer's own group buttons depend on the groups just cleared, so it is told at once;
    // ServiceOf may give null, and then nothing is told.
    if (IsoplotInstance())
        if (auto* viewer = ServiceOf<TGroupButtonsTarget>(ToolWindowOf(IsoplotWindow)))
            viewer->EnableDisableGroupBitBtns();

    // Two sets per group, flipper on and flipper off, are used just by the data-reduction instance
    // with the flipper reduction kind. The number is fixed here, at a new start, and stays until
    // the next one.
    NumberOfGroupFileNameSets = CurrentWindow() == AniDataGroupWindow &&
                                        GlobalSettings.AniReductionKind == ReductionKindFlipper
                                    ? 2
                                    : 1;
    // Counting knows nothing of the flipper: with the split only header rules are offered.
    const int filesPage = ui->RulesPageControl->indexOf(ui->FilesTabSheet);
    // The header page is made current before the files tab is hidden, since StartBitBtnOnClick
    // takes the way of grouping from the current page.
    if (NumberOfGroupFileNameSets == 2)
        ui->RulesPageControl->setCurrentWidget(ui->HeaderTabSheet);
    ui->RulesPageControl->setTabVisible(filesPage, NumberOfGroupFileNameSets == 1);
    ui->RulesPageControl->setVisible(ui->SourceFileNamesListFrame->AnyEntries());

    // The settings are shared by the instances of this window, so another one may have changed
    // them since this one was last open; the controls are filled from them again.
    ui->RunsFilesComboBox->setCurrentIndex(GlobalSettings.DataGroupRunsFiles);
    ui->PerGroupEdit->setText(QString::number(GlobalSettings.DataGroupPerGroup));
    PerGroupEditOnExit();
    ui->NumberOfGroupsEdit->setText(QString::number(GlobalSettings.DataGroupNumberOfGroups));
    NumberOfGroupsEditOnExit();
    HideGridEditor(ui->GroupsStringGrid, GroupsEdit);
    EnableDisableStart();
}

// Nothing is undone until CanCloseToolWindow has agreed. The groups are kept and their controls
// merely hidden, so that a later opening with old results can show both again, with the ticks as
// they were.
bool TDataGroupForm::ToolWindowOnCloseQuery() {
    if (!CanCloseToolWindow(CurrentWindow(), JustClose))
        return false;
    for (const QPointer<QAbstractButton>& control : GroupControls)
        if (control)
            control->hide();
    // The number of file sets was taken from the reduction kind when the window was opened for a
    // new start. Once the window closes, the reduction window gets its kind buttons back.
    if (CurrentWindow() == AniDataGroupWindow)
        if (auto* reduction = ServiceOf<TSampleTableTarget>(ToolWindowOf(AniWindow)))
            reduction->SetReductionKindButtonsEnabled(true);
    return true;
}

void TDataGroupForm::resizeEvent(QResizeEvent* event) {
    TSubWindow1Form::resizeEvent(event);
    DataGroupFormOnResize();
}

// The event is observed but not consumed: it goes on to the base class in every case, so the grid
// still handles its own resizing.
bool TDataGroupForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->ResultsStringGrid->viewport() && event->type() == QEvent::Resize)
        PlaceGroupControls();
    return TSubWindow1Form::eventFilter(watched, event);
}

void TDataGroupForm::DataGroupFormOnResize() {
    // The close button sits beside the page tabs at the bottom right.
    QPushButton* close = ui->CloseBitBtn;
    // Keeps 6 pixels to the right edge and 5 to the bottom. In a window 800 wide a button 75 wide
    // starts at 800 - 75 - 6 = 719. It is raised because the page control would otherwise be able
    // to cover it.
    close->move(width() - close->width() - 6, height() - close->height() - 5);
    close->raise();
    if (ui->FlipperPanel->isVisible())
        CentreControlHorizontally(ui->FlipperArea, ui->FlipperPanel, -ui->FlipperArea->x());
    PlaceGroupControls();
}

// ---------------------------------------------------------------------------------------------
// Source list and rules

std::optional<TDataFileNames> TDataGroupForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    // The window has a single source list, so the role makes no difference here.
    return ui->SourceFileNamesListFrame->EntryFileNames();
}

// Replaces the source list by the files that LoadHeaderList put into loaded, not by the names
// asked for. This happens whatever the result is, so after a failure the list holds what was
// returned, possibly nothing. Results of an earlier grouping stay until the next Start or new
// start.
TResultCode TDataGroupForm::LoadDataSet(const TDataFileNames& AFileNames,
                                        const TDataSetRole& /*role*/) {
    const TBusyScope busy;
    TDataFileNames loaded;
    const TResultCode result =
        LoadHeaderList(AFileNames, loaded, IsoplotInstance() ? IsoData : RawAniData);
    TFileNamesListFrame* source = ui->SourceFileNamesListFrame;
    source->ClearEntries();
    source->AddDataEntries(loaded);
    ui->RulesPageControl->setVisible(source->AnyEntries());
    EnableDisableStart();
    return result;
}

void TDataGroupForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    // The role carries no sample, set or row, as the files are meant for the source list and not
    // for a line of a sample table.
    ConnectDataManager(NoReduction, UndefinedInteger, UndefinedInteger);
}

void TDataGroupForm::EnableDisableStart() {
    // Only this window's own grouping holds Start back: the data manager's Apply, which fills
    // the source list, holds an operation guard of its own.
    bool enabled = !Grouping && ui->SourceFileNamesListFrame->AnyEntries();
    // Grouping by header needs a rule besides the files: at least one used item, with the panel's
    // items page selected. On the page for counting, a filled source list is enough.
    if (ui->RulesPageControl->currentWidget() == ui->HeaderTabSheet)
        enabled = enabled && ui->GroupItemPanelFrame->AnyItemUsed &&
                  ui->GroupItemPanelFrame->ItemsPageIsSelected();
    ui->StartBitBtn->setEnabled(enabled);
}

void TDataGroupForm::RulesPageControlOnChange() {
    HideGridEditor(ui->GroupsStringGrid, GroupsEdit);
    EnableDisableStart();
}

void TDataGroupForm::GroupItemPanelFrame_RemoveItemsBitBtnOnClick() {
    // Start is switched off outright instead of through EnableDisableStart; the next panel signal
    // connected to that method works its state out again.
    ui->StartBitBtn->setEnabled(false);
}

void TDataGroupForm::GroupingRadioButtonsOnClick() {
    const bool perGroup = ui->PerGroupRadioButton->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(ui->PerGroupEdit), static_cast<QWidget*>(ui->PerGroupUpDown),
          static_cast<QWidget*>(ui->PerGroupLabel)})
        control->setEnabled(perGroup);
    for (QWidget* control : {static_cast<QWidget*>(ui->NumberOfGroupsEdit),
                             static_cast<QWidget*>(ui->NumberOfGroupsUpDown),
                             static_cast<QWidget*>(ui->NumberOfGroupsLabel),
                             static_cast<QWidget*>(ui->GroupsStringGrid)})
        control->setEnabled(!perGroup);
    // The grid has just been disabled, so an editor left over one of its cells would have no use.
    if (perGroup)
        HideGridEditor(ui->GroupsStringGrid, GroupsEdit);
}

// The index is tested before the cast, so that -1, which a combo box uses for no selection, cannot
// get into the settings.
void TDataGroupForm::RunsFilesComboBoxOnChange(int AIndex) {
    if (AIndex == DataGroupRuns || AIndex == DataGroupFiles)
        GlobalSettings.DataGroupRunsFiles = static_cast<TDataGroupRunsFiles>(AIndex);
}

// Steps a count by the direction and keeps it from 1 to 999: 7 with -1 becomes 6, and 999 with +1
// stays 999. Setting the text stores nothing, so CheckAndStore follows to bring the new count into
// the settings and, for the number of groups, into the grid.
void TDataGroupForm::UpDownOnClick(TNumericEdit* AEdit, int ADirection) {
    QLineEdit* edit = AEdit == PerGroupNumericEdit ? ui->PerGroupEdit : ui->NumberOfGroupsEdit;
    bool number = false;
    const int value = edit->text().toInt(&number);
    // A text that is no number starts again from the lowest count.
    edit->setText(QString::number(number ? std::clamp(value + ADirection, 1, MaximumCount) : 1));
    AEdit->CheckAndStore();
}

// The check function returns true for a wrong text, the opposite of this handler, which returns
// true when the count was accepted. After a wrong text the setting keeps its last good value.
bool TDataGroupForm::PerGroupEditOnExit() {
    if (CheckEditValueWithMessage(ui->PerGroupEdit, ui->PerGroupLabel, CountInputKind, 1,
                                  MaximumCount, TitlePrefix, ResultOutOfRange,
                                  GlobalSettings.Language))
        return false;
    GlobalSettings.DataGroupPerGroup = ui->PerGroupEdit->text().trimmed().toInt();
    return true;
}

// Besides storing the count, this gives the grid one row per group, so it must run whenever the
// edit is filled from the code. A wrong text leaves both setting and grid unchanged.
bool TDataGroupForm::NumberOfGroupsEditOnExit() {
    if (CheckEditValueWithMessage(ui->NumberOfGroupsEdit, ui->NumberOfGroupsLabel, CountInputKind,
                                  1, MaximumCount, TitlePrefix, ResultOutOfRange,
                                  GlobalSettings.Language))
        return false;
    const int count = ui->NumberOfGroupsEdit->text().trimmed().toInt();
    GlobalSettings.DataGroupNumberOfGroups = count;
    QTableWidget* grid = ui->GroupsStringGrid;
    const int oldCount = grid->rowCount();
    SkipGroupsStringGridOnSelectCellEvent = true;
    // Reducing the rows drops the counts in those removed. Going from 5 to 3 and back to 5 keeps
    // the counts of groups 1 to 3 and leaves 4 and 5 empty.
    grid->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        SetCellText(grid, row, 0, QString::number(row + 1));
        // Counts typed before stay; the rows added start empty.
        if (row >= oldCount)
            SetCellText(grid, row, 1, QString());
    }
    SkipGroupsStringGridOnSelectCellEvent = false;
    return true;
}

// Moves the editor to the newly selected count cell. If the text typed for the old cell is wrong,
// the editor stays where it is, although the grid's current cell has already changed.
void TDataGroupForm::GroupsStringGridOnSelectCell(int ARow, int AColumn) {
    if (SkipGroupsStringGridOnSelectCellEvent)
        return;
    QTableWidget* grid = ui->GroupsStringGrid;
    // What is typed belongs to the cell the editor lies on, before it moves on.
    if (GroupsEdit->isVisible() && !GroupsEditOnExit())
        return;
    // The row is -1 when the grid has no current cell. Column 0 holds the group number and is not
    // editable, so the editor is hidden there.
    if (AColumn == 1 && ARow >= 0) {
        // The editor remembers its row itself: when the next selection arrives, the grid's current
        // row is already the new one and cannot tell where the typed text belongs.
        GroupsEdit->setProperty("row", ARow);
        PlaceControlOnGridCell(GroupsEdit, grid, 1, ARow);
    } else {
        HideGridEditor(grid, GroupsEdit);
    }
}

// Writes the typed count into the cell under the editor and hides the editor. With a hidden editor
// there is nothing to store and the answer is true, so callers may ask at any time.
bool TDataGroupForm::GroupsEditOnExit() {
    QTableWidget* grid = ui->GroupsStringGrid;
    if (!GroupsEdit->isVisible())
        return true;
    if (CheckEditValueDefaultWithMessage(GroupsEdit, nullptr, CountInputKind, TitlePrefix,
                                         ResultNotIntegerNumber, GlobalSettings.Language))
        return false;
    const int row = GroupsEdit->property("row").toInt();
    // The number of groups may have been lowered while the editor was open, so its row is tested
    // against the present grid.
    if (row >= 0 && row < grid->rowCount())
        SetCellText(grid, row, 1, GroupsEdit->text().trimmed());
    HideGridEditor(grid, GroupsEdit);
    return true;
}

// Reads the group sizes in row order. The loop goes on after an error so that all wrong cells are
// marked and counted in one pass, and a single one makes the whole result empty. AErrors is added
// to, not reset, so the caller has to start it at 0.
std::optional<std::vector<std::int32_t>> TDataGroupForm::GroupsGridCounts(int& AErrors) {
    QTableWidget* grid = ui->GroupsStringGrid;
    std::vector<std::int32_t> counts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        // Shows afterwards whether GridCellInteger has already counted this cell as an error, so
        // that the test for counts below 1 does not count it twice.
        const int before = AErrors;
        const std::int32_t count = GridCellInteger(grid, 1, row, AErrors);
        // A count of no files is as wrong as no count.
        if (AErrors == before && count < 1) {
            MarkGridCellInvalid(grid, 1, row);
            ++AErrors;
        }
        counts.push_back(count);
    }
    if (AErrors > 0)
        return std::nullopt;
    return counts;
}

void TDataGroupForm::EnableRuleControls(bool AEnable) {
    for (QWidget* control : {static_cast<QWidget*>(ui->RulesGroupBox),
                             static_cast<QWidget*>(ui->SourceFileNamesListFrame),
                             static_cast<QWidget*>(ui->OutputActionsGroupBox)})
        control->setEnabled(AEnable);
    // Enabling leaves Start to EnableDisableStart, which refuses while Grouping is set. Grouping
    // must therefore be false before this method is called with true.
    if (AEnable)
        EnableDisableStart();
    else
        ui->StartBitBtn->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Start

void TDataGroupForm::StartBitBtnOnClick() {
    if (TOperationGuard::OperationRunning())
        return;
    // Read once before the run. The input checks below all come before the old groups are cleared,
    // so a wrong rule or count leaves the earlier results standing.
    const bool byHeader = ui->RulesPageControl->currentWidget() == ui->HeaderTabSheet;
    std::vector<std::int32_t> counts;
    if (byHeader) {
        if (ui->GroupItemPanelFrame->CheckAndUseItems() != ResultOK)
            return;
    } else if (ui->NumberOfGroupsRadioButton->isChecked()) {
        HideGridEditor(ui->GroupsStringGrid, GroupsEdit);
        int errors = 0;
        const std::optional<std::vector<std::int32_t>> typed = GroupsGridCounts(errors);
        // Repaints the count cells, so that marks set by GroupsGridCounts become visible before
        // the message box opens.
        ui->GroupsStringGrid->viewport()->update();
        if (!typed) {
            ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                           TitlePrefix, OK, Error);
            return;
        }
        counts = *typed;
    }

    {
        // The headers are read with window messages let through: nothing the user does
        // meanwhile may change the rules, the source list or the groups being built.
        const TOperationGuard grouping;
        Grouping = true;
        EnableRuleControls(false);
        const TBusyScope busy;
        FreeGroupControls();
        ResultGroups.clear();
        UngroupedFileNames.clear();
        ui->DataGroupPageControl->setCurrentWidget(ui->OutputTabSheet);
        ui->ResultsPanel->hide();
        const TDataFileNames source = ui->SourceFileNamesListFrame->EntryFileNames();
        if (byHeader) {
            // The inner name hides the operation guard of the same name, which still lives to the
            // end of the outer block. Files with unclear flipper information come back in
            // UngroupedFileNames and are reported after the run.
            THeaderGrouping grouping = GroupByHeaderItems(
                source, ui->GroupItemPanelFrame->UsedItems, NumberOfGroupFileNameSets, TitlePrefix);
            ResultGroups = std::move(grouping.Groups);
            UngroupedFileNames = std::move(grouping.UngroupedFileNames);
        } else {
            const auto runsFiles =
                static_cast<TDataGroupRunsFiles>(GlobalSettings.DataGroupRunsFiles);
            // The per-group button gives one size for all groups; otherwise each group takes its
            // own size from the counts read from the grid above.
            ResultGroups =
                ui->PerGroupRadioButton->isChecked()
                    ? GroupByCounting(source, runsFiles, GlobalSettings.DataGroupPerGroup)
                    : GroupByCounting(source, runsFiles, counts);
            // Counting fills one set, also where the window holds two.
            for (TResultGroup& group : ResultGroups)
                group.GroupFileNames.resize(static_cast<std::size_t>(NumberOfGroupFileNameSets));
        }
        // Controls are created in the order of the groups, as later code finds the control of a
        // group by the same index.
        for (std::size_t g = 0; g < ResultGroups.size(); ++g)
            CreateGroupControls();

        CurrentGroupFileNameSet = 0;
        {
            // Without the blocker a change of tab would run FlipperTabControlOnChange and build
            // the table once more. The set number is reset by hand above, and the table is built
            // once below.
            const QSignalBlocker blocker(ui->FlipperTabControl);
            ui->FlipperTabControl->setCurrentIndex(0);
        }
        UpdateResultsStringGrid();
        ui->ResultsStringGrid->scrollToTop();
        if (IsoplotInstance() && !GroupControls.empty()) {
            // Checking a radio button from the code sends no clicked signal, so the viewer is told
            // of the new groups explicitly.
            GroupControls.front()->setChecked(true);
            if (auto* viewer = ServiceOf<TGroupButtonsTarget>(ToolWindowOf(IsoplotWindow)))
                viewer->EnableDisableGroupBitBtns();
        }
        // ShowResults was set by UpdateResultsStringGrid just above, so both panels must be
        // switched after it. The flipper tabs appear if there are groups and they hold two sets.
        ui->FlipperPanel->setVisible(ShowResults && NumberOfGroupFileNameSets == 2);
        ui->ResultsPanel->setVisible(ShowResults);
        // Cleared before the controls are enabled, because EnableDisableStart keeps Start off
        // while it is set.
        Grouping = false;
        EnableRuleControls(true);
    }
    // The panels are visible by now, so the flipper panel can be centred and the group controls
    // find their rows. The operation guard has been released, so the message below does not hold
    // up other windows.
    DataGroupFormOnResize();
    if (!UngroupedFileNames.empty())
        ShowMessageBox(
            FormatText(SomeFilesNotGroupedText, {QString::number(UngroupedFileNames.size())}),
            TitlePrefix, OK, Error);
}

// ---------------------------------------------------------------------------------------------
// Results

void TDataGroupForm::CreateGroupControls() {
    QAbstractButton* control = nullptr;
    if (IsoplotInstance()) {
        // Radio buttons with the same parent exclude each other in Qt, so giving them all the
        // results panel as parent ensures that one group at most is chosen.
        auto* radioButton = new QRadioButton(ui->ResultsPanel);
        connect(radioButton, &QRadioButton::clicked, this,
                &TDataGroupForm::GroupRadioButtonsOnClick);
        control = radioButton;
    } else {
        auto* checkBox = new QCheckBox(ui->ResultsPanel);
        // Check boxes start ticked, so Apply hands on all groups unless the user takes some out.
        checkBox->setChecked(true);
        control = checkBox;
    }
    control->setObjectName(u"GroupControl%1"_s.arg(GroupControls.size() + 1));
    control->resize(GroupControlWidth, GroupControlHeight);
    // A new control has no place yet; PlaceGroupControls shows it once its row is known to be in
    // view.
    control->hide();
    GroupControls.emplace_back(control);
}

// Deletes the buttons at once, so none is left over the table. The QPointer entries turn null by
// themselves, and the list is emptied to match ResultGroups.
void TDataGroupForm::FreeGroupControls() {
    for (const QPointer<QAbstractButton>& control : GroupControls)
        delete control.data();
    GroupControls.clear();
}

// Rebuilds the whole table from ResultGroups for the current file set. The controls are neither
// created nor deleted here, so their ticks survive a change of tab, details or language; callers
// place them again afterwards.
void TDataGroupForm::UpdateResultsStringGrid() {
    const std::vector<TResultsRow> rows = ResultsRows(
        ResultGroups, CurrentGroupFileNameSet, GlobalSettings.DataGroupDetails, ResultsTexts);
    ShowResults = !ResultGroups.empty();
    for (QWidget* control :
         {static_cast<QWidget*>(ui->ApplyResultsBitBtn), static_cast<QWidget*>(ui->SelectAllBitBtn),
          static_cast<QWidget*>(ui->SelectNoneBitBtn), static_cast<QWidget*>(ui->DetailsCheckBox)})
        control->setEnabled(ShowResults);
    // The properties keep entries for the heading and separator rows, which the grid does not
    // have. Entry i therefore describes grid row i - 2, a shift that the cell drawer and
    // PlaceGroupControls also use.
    ResultsStringGridRowProperties.clear();
    for (const TResultsRow& row : rows)
        ResultsStringGridRowProperties.push_back(row.Property);

    QTableWidget* grid = ui->ResultsStringGrid;
    SkipResultsStringGridOnTopLeftChangeEvent = true;
    grid->clear();
    if (ShowResults) {
        const auto columns = static_cast<int>(rows.front().Cells.size());
        grid->setColumnCount(columns);
        // The heading row stays in view as the table's header; the separator row is its edge.
        grid->setHorizontalHeaderLabels(rows.front().Cells);
        // The heading and the separator are taken off: 10 result rows give 8 grid rows.
        grid->setRowCount(static_cast<int>(rows.size()) - 2);
        const QFontMetrics metrics(grid->font());
        const QFontMetrics headerMetrics(grid->horizontalHeader()->font());
        // Each column becomes as wide as its widest text, starting with the heading. Heading and
        // cells are measured with their own fonts, as these may differ.
        std::vector<int> widths(static_cast<std::size_t>(columns), 0);
        for (int c = 0; c < columns; ++c)
            widths[static_cast<std::size_t>(c)] =
                headerMetrics.horizontalAdvance(rows.front().Cells[c]);
        for (std::size_t r = 2; r < rows.size(); ++r) {
            const int row = static_cast<int>(r) - 2;
            const TResultsRow& content = rows[r];
            for (int c = 0; c < columns; ++c) {
                SetCellText(grid, row, c, content.Cells[c]);
                auto& width = widths[static_cast<std::size_t>(c)];
                width = std::max(width, metrics.horizontalAdvance(content.Cells[c]));
            }
            grid->setRowHeight(row, content.Property.RowType == GroupNameRow ? GroupRowHeight
                                                                             : FileRowHeight);
        }
        // 8 pixels are added around the text, and 17 more in the first column for the group
        // control. A widest text of 100 pixels gives 125 in column 0 and 108 in the others.
        for (int c = 0; c < columns; ++c)
            grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)] + 8 +
                                        (c == 0 ? GroupControlMargin : 0));
    } else {
        grid->setRowCount(0);
        grid->setColumnCount(0);
    }
    SkipResultsStringGridOnTopLeftChangeEvent = false;
    ui->ResultsGroupBox->setTitle(
        ShowResults ? FormatText(GroupsCreatedText, {QString::number(ResultGroups.size())})
                    : NoGroupsCreatedText);
}

// Puts each group's control over the first cell of its heading row. It is hidden first and shown
// again only if the row passes the tests, so that a control whose row was scrolled away does not
// stay at its old place.
void TDataGroupForm::PlaceGroupControls() {
    const QTableWidget* grid = ui->ResultsStringGrid;
    const QWidget* viewport = grid->viewport();
    for (std::size_t index = 2; index < ResultsStringGridRowProperties.size(); ++index) {
        const TResultsStringGridRowProperty& property = ResultsStringGridRowProperties[index];
        if (property.RowType != GroupNameRow)
            continue;
        const auto group = static_cast<std::size_t>(property.RowGroupNumber);
        if (group >= GroupControls.size() || !GroupControls[group])
            continue;
        QAbstractButton* control = GroupControls[group];
        control->hide();
        // isHidden tells whether the panel itself was hidden, not whether its tab page is in
        // front. Controls can thus be placed while the input page shows and appear with their
        // page.
        if (ui->ResultsPanel->isHidden())
            continue;
        const QRect cell = grid->visualItemRect(grid->item(static_cast<int>(index) - 2, 0));
        // Only rows wholly in view carry their control; a control never covers the heading.
        if (!cell.isValid() || cell.top() < 0 || cell.bottom() > viewport->height() ||
            cell.left() + 6 + GroupControlWidth > viewport->width())
            continue;
        // The cell's position counts from the viewport, the control's from the results panel,
        // hence the mapping. The second term centres the control in the height of the row.
        control->move(viewport->mapTo(ui->ResultsPanel, cell.topLeft() + QPoint(6, 0)) +
                      QPoint(0, (cell.height() - GroupControlHeight) / 2));
        control->show();
        control->raise();
    }
}

void TDataGroupForm::FlipperTabControlOnChange(int AIndex) {
    // The tab index is the index of the file set within each group. The controls belong to groups,
    // not to sets, so a tick holds for both tabs.
    CurrentGroupFileNameSet = AIndex;
    UpdateResultsStringGrid();
    PlaceGroupControls();
}

void TDataGroupForm::DetailsCheckBoxOnClick() {
    GlobalSettings.DataGroupDetails = ui->DetailsCheckBox->isChecked();
    UpdateResultsStringGrid();
    PlaceGroupControls();
}

void TDataGroupForm::SelectAllBitBtnOnClick() {
    for (const QPointer<QAbstractButton>& control : GroupControls)
        control->setChecked(true);
}

void TDataGroupForm::SelectNoneBitBtnOnClick() {
    for (const QPointer<QAbstractButton>& control : GroupControls)
        control->setChecked(false);
}

void TDataGroupForm::GroupRadioButtonsOnClick() {
    if (auto* viewer = ServiceOf<TGroupButtonsTarget>(ToolWindowOf(IsoplotWindow)))
        viewer->EnableDisableGroupBitBtns();
}

// Copies the chosen groups, loads them into the served window and then closes this one. The
// viewer's buttons for the previous and next group end here too, through ApplyRadioButtonGroup.
void TDataGroupForm::ApplyResultsBitBtnOnClick() {
    // The windows read the files with window messages let through.
    if (TOperationGuard::OperationRunning()) {
        QApplication::beep();
        return;
    }
    // The chosen groups' lists are copied first: a Start or a new opening meanwhile replaces
    // the groups, and nothing the user does may change what is being handed on.
    std::vector<std::vector<TDataFileNames>> chosen;
    for (std::size_t g = 0; g < ResultGroups.size() && g < GroupControls.size(); ++g)
        if (GroupControls[g] && GroupControls[g]->isChecked())
            chosen.push_back(ResultGroups[g].GroupFileNames);
    {
        // The guard sits in a block of its own so that it is gone before close() below; a tool
        // window refuses to close while an operation runs.
        const TOperationGuard applying;
        const TSubWindow served = ServedWindow(CurrentWindow());
        TSubWindow1Form* window = ToolWindowOf(served);
        auto* target = ServiceOf<TDataSetTarget>(window);
        if (IsoplotInstance()) {
            // One radio button at most is checked: the viewer shows one group.
            if (target != nullptr && !chosen.empty())
                std::ignore = target->LoadDataSet(
                    chosen.front().at(0), {NoReduction, UndefinedInteger, UndefinedInteger});
        } else if (auto* samples = ServiceOf<TSampleTableTarget>(window);
                   samples != nullptr && target != nullptr) {
            // Each chosen group gets a new line in the sample table, and its file sets are loaded
            // into that line one by one. The role names the set and the row, so the window knows
            // where the files belong.
            for (const std::vector<TDataFileNames>& sets : chosen) {
                const std::int32_t row = samples->AppendOneLineToSampleStringGrid();
                // A window that added no sample row has none to fill.
                if (IsUndefinedInteger(row))
                    continue;
                // With one set per group the loads use set 0; with two they use 0 and 1, in the
                // sequence that suits the page the sample table shows.
                const auto numberOfSets = static_cast<std::int32_t>(sets.size());
                for (const std::int32_t set :
                     FileNameSetsInApplyOrder(numberOfSets, samples->SampleTablePage()))
                    // Each load shows its own errors; a group that does not load leaves its row
                    // for the user to fill.
                    std::ignore = target->LoadDataSet(sets[static_cast<std::size_t>(set)],
                                                      {SampleN, set, row});
            }
        }
    }
    close();
}

// ---------------------------------------------------------------------------------------------
// The 1-D viewer's side

std::optional<std::size_t> TDataGroupForm::SelectedRadioButtonGroup() const {
    // With check boxes several groups may be ticked, so a single selected group has meaning for
    // the viewer's instance alone.
    if (!IsoplotInstance())
        return std::nullopt;
    for (std::size_t g = 0; g < GroupControls.size(); ++g)
        if (GroupControls[g] && GroupControls[g]->isChecked())
            return g;
    return std::nullopt;
}

bool TDataGroupForm::GroupsExist() const {
    return !ResultGroups.empty();
}

bool TDataGroupForm::FirstGroupRadioButtonSelected() const {
    // An empty optional differs from one that holds 0, so no selection gives false.
    return SelectedRadioButtonGroup() == std::optional<std::size_t>(0);
}

bool TDataGroupForm::LastGroupRadioButtonSelected() const {
    // The test for existing groups comes first, because size() - 1 of an empty list would wrap
    // round to the largest value. With 4 groups the last index is 3.
    return GroupsExist() && SelectedRadioButtonGroup() == ResultGroups.size() - 1;
}

void TDataGroupForm::ApplyRadioButtonGroup(std::size_t AGroup) {
    // Callers may pass an index past the end: with 4 groups and the last one selected,
    // ApplyNextRadioButtonGroup asks for 4, and nothing happens.
    if (AGroup >= GroupControls.size() || !GroupControls[AGroup])
        return;
    GroupControls[AGroup]->setChecked(true);
    ApplyResultsBitBtnOnClick();
}

void TDataGroupForm::ApplyPreviousRadioButtonGroup() {
    const std::optional<std::size_t> selected = SelectedRadioButtonGroup();
    // The index is unsigned, so 0 must be excluded before 1 is subtracted.
    if (selected && *selected > 0)
        ApplyRadioButtonGroup(*selected - 1);
}

void TDataGroupForm::ApplyNextRadioButtonGroup() {
    const std::optional<std::size_t> selected = SelectedRadioButtonGroup();
    if (selected)
        ApplyRadioButtonGroup(*selected + 1);
}

void TDataGroupForm::SetToInputPage() {
    ui->DataGroupPageControl->setCurrentWidget(ui->InputTabSheet);
}

void TDataGroupForm::SetToOutputPage() {
    ui->DataGroupPageControl->setCurrentWidget(ui->OutputTabSheet);
    // The controls are placed after the page has come to the front; closing the window had hidden
    // them, and this brings them back for old results.
    PlaceGroupControls();
}
