/*
 * Runs the window that lists chosen data files as a table, one row per file, with ticked header
 * items and values calculated over rectangular detector areas, and plots the resulting columns.
 * Start checks the inputs, builds the columns, loads the masks and freezes setup and settings in
 * RunSetup and RunSettings. ListFiles then sends each file through ProcessDataFile, which feeds
 * both the grid rows and ResultsTableColumns, the source of the plot. With the automatic update
 * on, a timer scans for new files and lists them with the same frozen setup, adding to the same
 * table. The check boxes write straight to GlobalSettings, which the other methods read instead of
 * the boxes.
 */
#include "accessories/List.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot1DSettings.h"
#include "output/frmTextGrid.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmItemPanel.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MyTime.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_List.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <tuple>

using namespace Qt::StringLiterals;

// Designated initializers must follow the order in which the members are declared, so a new text
// goes in at its declared place. AreaGridTitle has one entry per column of the area table; the
// last two stay empty because those columns hold buttons.
const TListWindowTexts ListWindowTexts = {
    .Caption = {u"All data files: List and calculate information"_s,
                u"Alle Datenfiles: Informationen listen und berechnen"_s,
                u"~All data files: List and calculate information"_s},
    .AreaGridTitle = {{
        {u"Area"_s, u"Fläche"_s, u"~Area"_s},
        {u"X-Min"_s, u"X-Min"_s, u"X-Min"_s},
        {u"X-Max"_s, u"X-Max"_s, u"X-Max"_s},
        {u"Y-Min"_s, u"Y-Min"_s, u"Y-Min"_s},
        {u"Y-Max"_s, u"Y-Max"_s, u"Y-Max"_s},
        {u"Mask file"_s, u"Maskenfile"_s, u"~Mask file"_s},
        {QString(), QString(), QString()},
        {QString(), QString(), QString()},
    }},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"~Input"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"~Output"_s},
    .PlotTabSheet = {u"Plot"_s, u"Grafik"_s, u"~Plot"_s},
    .AreaTabSheet = {u"Area in 2D file"_s, u"Fläche in 2D-File"_s, u"~Area in 2D file"_s},
    .AreaCalculateCheckBox = {u"Calculate this feature"_s, u"Diese Größe berechnen"_s,
                              u"~Calculate this feature"_s},
    .AreaAddBitBtn = {u"Add an area"_s, u"Fläche hinzufügen"_s, u"~Add an area"_s},
    .AreaClearTableBitBtn = {u"Clear table"_s, u"Tabelle löschen"_s, u"~Clear table"_s},
    .AreaSumCheckBox = {u"Sum"_s, u"Summe"_s, u"~Sum"_s},
    .AreaErrorSumCheckBox = {u"Error of Sum"_s, u"Fehler der Summe"_s, u"~Error of Sum"_s},
    .AreaCenterXYCheckBox = {u"Center (X,Y)"_s, u"Zentrum (X,Y)"_s, u"~Center (X,Y)"_s},
    .AreaGravityXYCheckBox = {u"Center of gravity (X,Y)"_s, u"Schwerpunkt (X,Y)"_s,
                              u"~Center of gravity (X,Y)"_s},
    .AreaCenterQCheckBox = {u"Center (Q)"_s, u"Zentrum (Q)"_s, u"~Center (Q)"_s},
    .AreaGravityQCheckBox = {u"Center of gravity (Q)"_s, u"Schwerpunkt (Q)"_s,
                             u"~Center of gravity (Q)"_s},
    .AreaBeamWidthCheckBox = {u"Beam width"_s, u"Strahlbreite"_s, u"~Beam width"_s},
    .AreaNormalizeMonitorCheckBox = {u"Normalize on monitor"_s, u"Auf Monitor normieren"_s,
                                     u"~Normalize on monitor"_s},
    .AreaNormalizeDeadtimeCheckBox = {u"Normalize on deadtime"_s, u"Auf Totzeit normieren"_s,
                                      u"~Normalize on deadtime"_s},
    .AreaNormalizeCellsCheckBox = {u"Normalize on number of used cells"_s,
                                   u"Auf Anzahl benutzter Zellen normieren"_s,
                                   u"~Normalize on number of used cells"_s},
    .AreaLambdaLabel = {u"Wavelength [nm]:"_s, u"Wellenlänge [nm]:"_s, u"~Wavelength [nm]:"_s},
    .AreaSDLabel = {u"Sample-detector [m]:"_s, u"Probe-Detektor [m]:"_s,
                    u"~Sample-detector [m]:"_s},
    .AreaBCXLabel = {u"Beamcenter X [cells]:"_s, u"Strahlzentrum X [Zellen]:"_s,
                     u"~Beamcenter X [cells]:"_s},
    .AreaBCYLabel = {u"Beamcenter Y [cells]:"_s, u"Strahlzentrum Y [Zellen]:"_s,
                     u"~Beamcenter Y [cells]:"_s},
    .ActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                       u"~What to do with this input"_s},
    .AutomaticCheckBox = {u"Automatic update"_s, u"Automatisch aktualisieren"_s,
                          u"~Automatic update"_s},
    .TimeUnitLabel = {u"Time unit [s]:"_s, u"Zeiteinheit [s]:"_s, u"~Time unit [s]:"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"~Start"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", ListWindowTexts.InputTabSheet},
    {"OutputTabSheet", ListWindowTexts.OutputTabSheet},
    {"PlotTabSheet", ListWindowTexts.PlotTabSheet},
    {"AreaTabSheet", ListWindowTexts.AreaTabSheet},
    {"AreaCalculateCheckBox", ListWindowTexts.AreaCalculateCheckBox},
    {"AreaAddBitBtn", ListWindowTexts.AreaAddBitBtn},
    {"AreaClearTableBitBtn", ListWindowTexts.AreaClearTableBitBtn},
    {"AreaSumCheckBox", ListWindowTexts.AreaSumCheckBox},
    {"AreaErrorSumCheckBox", ListWindowTexts.AreaErrorSumCheckBox},
    {"AreaCenterXYCheckBox", ListWindowTexts.AreaCenterXYCheckBox},
    {"AreaGravityXYCheckBox", ListWindowTexts.AreaGravityXYCheckBox},
    {"AreaCenterQCheckBox", ListWindowTexts.AreaCenterQCheckBox},
    {"AreaGravityQCheckBox", ListWindowTexts.AreaGravityQCheckBox},
    {"AreaBeamWidthCheckBox", ListWindowTexts.AreaBeamWidthCheckBox},
    {"AreaNormalizeMonitorCheckBox", ListWindowTexts.AreaNormalizeMonitorCheckBox},
    {"AreaNormalizeDeadtimeCheckBox", ListWindowTexts.AreaNormalizeDeadtimeCheckBox},
    {"AreaNormalizeCellsCheckBox", ListWindowTexts.AreaNormalizeCellsCheckBox},
    {"AreaLambdaLabel", ListWindowTexts.AreaLambdaLabel},
    {"AreaSDLabel", ListWindowTexts.AreaSDLabel},
    {"AreaBCXLabel", ListWindowTexts.AreaBCXLabel},
    {"AreaBCYLabel", ListWindowTexts.AreaBCYLabel},
    {"ActionGroupBox", ListWindowTexts.ActionGroupBox},
    {"AutomaticCheckBox", ListWindowTexts.AutomaticCheckBox},
    {"TimeUnitLabel", ListWindowTexts.TimeUnitLabel},
    {"StartBitBtn", ListWindowTexts.StartBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// clang-format on

constexpr int AreaColumns = 8;
// One width per area column: the area's name, four limits, the mask file and two buttons. They add
// up to 48 + 4 * 40 + 120 + 2 * 22 = 372 pixels, to which DesignAreaGrid adds the frame and the
// scroll bar.
constexpr int AreaColumnWidths[AreaColumns] = {48, 40, 40, 40, 40, 120, 22, 22};
// These positions must agree with the order of AreaGridTitle and AreaColumnWidths. The limits in
// columns 1 to 4 have no constants: the methods below use the literal numbers, so moving a column
// means changing those too.
constexpr int AreaMaskColumn = 5;
constexpr int AreaLoadColumn = 6;
constexpr int AreaNoMaskColumn = 7;
constexpr int AreaRowHeight = 22;

// Milliseconds between two fillings of the results grid while files are listed.
constexpr qint64 GridFillInterval = 100;

// Area limits are typed as integers >= 0; the Q inputs as numbers > 0.
constexpr int AreaLimitInputKind = InputKindUnsigned;
constexpr int QInputKind = InputKindFloatPositive;

} // namespace

// Builds the window in a fixed order: the designer's widgets, the frames, the signal connections,
// then the stored settings. The settings come last because the click handlers called at the end
// pass them on to controls that must exist by then.
TListForm::TListForm(QWidget* parent)
    : TSubWindow1Form(ListWindow, parent), ui(std::make_unique<Ui::TListForm>()) {
    ui->setupUi(this);
    setObjectName(u"ListForm"_s);
    SetToolWindowFrame();
    // The mask-file dialog and the directory scan are called through these members, so another
    // function can take their place without a change to the methods that use them.
    SelectMaskFile = SelectFileViaDialog;
    ScanDataFiles = [](TDataFileNames& names) { ScanDataDirectories(names); };

    ui->SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    ui->ListItemPanelFrame->DesignFrame(frmListItems);

    TTextGridFrame& grid = *ui->OutputTextGridFrame;
    grid.DesignFrame(frmFileListOutput, u"Tolvane"_s, GlobalSettings.DataDirectoryWork);
    grid.Properties.ScreenColWidth = 96;
    grid.Properties.OutputColWidth = 15;
    grid.Properties.OutputColWidthMode = ColWidthModeAutomatic;
    grid.Properties.OutputCharSize = 10;
    grid.Properties.OutputOrientation = TextOrientationPortrait;
    // As every other window's: the output dialog's caption and the messages of a failed
    // output begin with the program's name, and so does the print job.
    grid.Properties.OutputWindowTitle = TitlePrefix;
    grid.Properties.OutputPrinterQueueTitle = u"Tolvane"_s;

    TPlot1DChartFrame& chart = *ui->ListPlot1DChartFrame;
    // The settings frame and the two axis lists lie outside the chart, elsewhere in the window, so
    // the chart is told here which ones belong to it.
    chart.DesignFrameWithExternalSettings(ui->ListPlot1DSettingsFrame, ui->XAxisPlot1DContentFrame,
                                          ui->YAxisPlot1DContentFrame, frm1DChartPlain,
                                          frm1DSettingsNoErrorBars);
    chart.Properties.ValueTrafoX = Value1DX;
    chart.Properties.ValueTrafoY = Value1DY;
    chart.Properties.AxisStyleX = AxisLinear;
    chart.Properties.AxisStyleY = AxisLinear;
    chart.Properties.PlotType = Plot1DTypePoint;
    chart.Properties.OutputFormat = GraphFormatEMF;
    chart.Properties.OutputOrientation = GraphOrientationPortrait;
    chart.Properties.OutputLegend = true;
    chart.Properties.OutputWindowTitle = TitlePrefix;
    chart.Properties.OutputPrinterQueueTitle = u"Tolvane"_s;
    chart.InitFrame();

    const QStyle* appearance = style();
    ui->StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(ui->OutputTextGridFrame, ui->ListPlot1DChartFrame);
    ui->AreaAddBitBtn->setIcon(appearance->standardIcon(QStyle::SP_FileDialogNewFolder));
    ui->AreaClearTableBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogResetButton));
    DesignAreaGrid();

    connect(ui->ListPageControl, &QTabWidget::currentChanged, this,
            &TListForm::ListPageControlOnChange);
    // Both signals are needed: a click on the cell that is already current changes no current
    // cell, and a move by keyboard is no click. A click on another cell reaches the handler twice,
    // which merely places the editor on the same cell again.
    connect(ui->AreaStringGrid, &QTableWidget::cellClicked, this,
            &TListForm::AreaStringGridOnSelectCell);
    connect(ui->AreaStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { AreaStringGridOnSelectCell(row, column); });
    // The editor lies over a cell: scrolling moves the cell away from it.
    for (QScrollBar* bar :
         {ui->AreaStringGrid->verticalScrollBar(), ui->AreaStringGrid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &TListForm::HideAreaEdit);
    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TListForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    // What the chooser offers decides, with the areas, whether Start has anything to list.
    TItemPanelFrame* panel = ui->ListItemPanelFrame;
    for (auto changed : {&TItemPanelFrame::itemPageChanged,
                         &TItemPanelFrame::screenCheckBoxesChanged, &TItemPanelFrame::itemsRemoved,
                         &TItemPanelFrame::presetApplied, &TItemPanelFrame::presetUpdated})
        connect(panel, changed, this, &TListForm::EnableDisableStart);
    connect(ui->XAxisPlot1DContentFrame, &TPlot1DContentFrame::EntryRadioButtonClicked, this,
            &TListForm::XAxisPlot1DContentFrame_ForwardEntryRadioButtonEventBitBtnOnClick);
    connect(ui->AreaCalculateCheckBox, &QCheckBox::clicked, this,
            &TListForm::AreaCalculateCheckBoxOnClick);
    for (QCheckBox* box :
         {ui->AreaSumCheckBox, ui->AreaErrorSumCheckBox, ui->AreaCenterXYCheckBox,
          ui->AreaGravityXYCheckBox, ui->AreaCenterQCheckBox, ui->AreaGravityQCheckBox,
          ui->AreaBeamWidthCheckBox, ui->AreaNormalizeMonitorCheckBox,
          ui->AreaNormalizeDeadtimeCheckBox, ui->AreaNormalizeCellsCheckBox})
        connect(box, &QCheckBox::clicked, this, &TListForm::AreaFeatureCheckBoxesOnClick);
    connect(ui->AutomaticCheckBox, &QCheckBox::clicked, this, &TListForm::AutomaticCheckBoxOnClick);
    connect(ui->TimeUnitUpDown, &QSpinBox::valueChanged, this, &TListForm::TimeUnitUpDownOnClick);
    const std::pair<QPushButton*, void (TListForm::*)()> buttons[] = {
        {ui->AreaAddBitBtn, &TListForm::AreaAddBitBtnOnClick},
        {ui->AreaClearTableBitBtn, &TListForm::AreaClearTableBitBtnOnClick},
        {ui->StartBitBtn, &TListForm::StartBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    // The timer is only prepared here; it first runs at the end of a Start with the automatic
    // update on.
    AutomaticTimer = new QTimer(this);
    AutomaticTimer->setObjectName(u"AutomaticTimer"_s);
    connect(AutomaticTimer, &QTimer::timeout, this, &TListForm::AutomaticTimerOnTimer);

    // The Q inputs: a number > 0, shown in the format of its item.
    const std::pair<QLineEdit*, QLabel*> qEdits[] = {{ui->AreaLambdaEdit, ui->AreaLambdaLabel},
                                                     {ui->AreaSDEdit, ui->AreaSDLabel},
                                                     {ui->AreaBCXEdit, ui->AreaBCXLabel},
                                                     {ui->AreaBCYEdit, ui->AreaBCYLabel}};
    const TItem qItems[] = {DefaultLambda, DefaultSD, DefaultBeamcenterX, DefaultBeamcenterY};
    // Starting values in the order of qItems and qEdits; the three arrays are read with one index.
    // The beam centre starts in the middle of the cells counted from 0: 128 cells give (128 - 1) /
    // 2 = 63.5.
    const double qValues[] = {0.605, 1.0, (GlobalSettings.DetectorSizeX - 1) / 2.0,
                              (GlobalSettings.DetectorSizeY - 1) / 2.0};
    for (std::size_t i = 0; i < std::size(qEdits); ++i) {
        QLineEdit* edit = qEdits[i].first;
        const TItem item = qItems[i];
        edit->setText(FormatItemValue(item, qValues[i]));
        // The callback rewrites the typed number in the format of its item. It captures edit and
        // item by value because it outlives this loop pass.
        BindNumericEdit(
            edit, qEdits[i].second, QInputKind, TitlePrefix, ResultNotFloatNumber, [edit, item] {
                edit->setText(FormatItemValue(item, StrToFloatOrUndefined(edit->text())));
            });
    }

    // Each box starts in the state of its setting. setChecked emits no clicked signal, so the
    // handlers connected above do not run here and are called by hand further down. A new feature
    // needs an entry here, in the connection list above and in AreaFeatureCheckBoxesOnClick.
    const std::pair<QCheckBox*, bool> boxes[] = {
        {ui->AreaCalculateCheckBox, GlobalSettings.ListAreaCalculate},
        {ui->AreaSumCheckBox, GlobalSettings.ListAreaSum},
        {ui->AreaErrorSumCheckBox, GlobalSettings.ListAreaErrorSum},
        {ui->AreaCenterXYCheckBox, GlobalSettings.ListAreaCenterXY},
        {ui->AreaGravityXYCheckBox, GlobalSettings.ListAreaGravityXY},
        {ui->AreaCenterQCheckBox, GlobalSettings.ListAreaCenterQ},
        {ui->AreaGravityQCheckBox, GlobalSettings.ListAreaGravityQ},
        {ui->AreaBeamWidthCheckBox, GlobalSettings.ListAreaBeamWidth},
        {ui->AreaNormalizeMonitorCheckBox, GlobalSettings.ListAreaNormalizeMonitor},
        {ui->AreaNormalizeDeadtimeCheckBox, GlobalSettings.ListAreaNormalizeDeadtime},
        {ui->AreaNormalizeCellsCheckBox, GlobalSettings.ListAreaNormalizeCells},
        {ui->AutomaticCheckBox, GlobalSettings.ListAutomatic},
    };
    for (const auto& [box, state] : boxes)
        box->setChecked(state);
    {
        // Unlike the check boxes, the spin box reports a value set by the program too; the blocker
        // keeps TimeUnitUpDownOnClick from writing to the setting that is just being read.
        const QSignalBlocker blocker(ui->TimeUnitUpDown);
        ui->TimeUnitUpDown->setValue(GlobalSettings.ListTimeUnit);
    }
    // These calls bring the enabled and visible states in line with the boxes. The settings they
    // write are the values the boxes were just given.
    AreaCalculateCheckBoxOnClick();
    AreaEnableDisableQBeamWidthInput();
    AutomaticCheckBoxOnClick();
    ui->OutputTextGridFrame->hide();
    // Named with its class because virtual calls made in a constructor do not reach a derived
    // class anyway.
    TListForm::UpdateLanguage();
    ui->ListPageControl->setCurrentWidget(ui->InputTabSheet);
}

// The body runs while the widgets still exist: the timer is stopped so that no tick arrives during
// the teardown, and the chart is released before ui is destroyed with the members.
TListForm::~TListForm() {
    AutomaticTimer->stop();
    ui->ListPlot1DChartFrame->FreeFrame();
}

// Sets up the area table and the one line edit that serves all its limit cells. The table's own
// editing is off; AreaStringGridOnSelectCell lays the edit over a cell and AreaEditOnExit writes
// the text back.
void TListForm::DesignAreaGrid() {
    QTableWidget* grid = ui->AreaStringGrid;
    grid->setColumnCount(AreaColumns);
    grid->setRowCount(0);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(AreaRowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The fixed width is the sum of the columns, the frame and the vertical scroll bar. The bar is
    // shown permanently, so the width stays right however many rows there are, and no horizontal
    // bar is needed.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < AreaColumns; ++column) {
        grid->setColumnWidth(column, AreaColumnWidths[column]);
        width += AreaColumnWidths[column];
    }
    grid->setFixedWidth(width);
    new TGridCellDrawer(grid, [grid](QPainter& painter, int column, int row) {
        DrawCheckedGridCell(painter, grid, column, row, 2, 2);
    });

    // A child of the viewport, not of the table, so that the editor shares the coordinates of the
    // cells and is clipped at the edge of the cell area.
    AreaEdit = new QLineEdit(grid->viewport());
    AreaEdit->setObjectName(u"AreaEdit"_s);
    AreaEdit->setAlignment(Qt::AlignCenter);
    AreaEdit->hide();
    BindNumericEdit(AreaEdit, AreaLimitInputKind, [this] { return AreaEditOnExit(); });
    // Installed after the binding, so it sees Return first.
    AreaEdit->installEventFilter(this);
}

bool TListForm::eventFilter(QObject* watched, QEvent* event) {
    // Return ends the cell's entry and stays in the cell: the grid would take it as a step to
    // the next cell.
    if (watched == AreaEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The binding is looked up as a child of the edit and runs the same check as leaving
            // the field does. Its result is ignored because AreaEditOnExit has by then either
            // stored the value and hidden the editor or left it open.
            if (auto* binding = AreaEdit->findChild<TNumericEdit*>())
                std::ignore = binding->CheckAndStore();
            // The key is consumed even when the value was refused, so the current cell cannot move
            // on while a wrong entry is still open.
            return true;
        }
    }
    // Everything else, other keys in the editor included, takes the normal way through the base
    // class.
    return TSubWindow1Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Window

void TListForm::ToolWindowOnShow() {
    ui->ListItemPanelFrame->ShowFrame();
    ui->OutputTextGridFrame->ShowFrame();
    ui->ListPlot1DChartFrame->ShowFrame();
    UpdateLanguage();
    // Showing the window starts with the cell handler active, whatever state the flag was left in.
    SkipStringGridOnSelectCellEvent = false;
    // Chosen by the window, not by the user: the automatic update goes on.
    ShowPage(ui->InputTabSheet);
    ui->CalculationsPageControl->setCurrentWidget(ui->AreaTabSheet);
    EnableDisableStart();
}

// The editor was placed for the old layout and does not follow its cell, so a resize closes it.
void TListForm::resizeEvent(QResizeEvent* event) {
    TSubWindow1Form::resizeEvent(event);
    HideAreaEdit();
}

// Changes the page without the currentChanged signal, so ListPageControlOnChange does not run.
// Without the blocker, showing the input page from code would count as the user's return and end
// the automatic update.
void TListForm::ShowPage(QWidget* page) {
    const QSignalBlocker blocker(ui->ListPageControl);
    ui->ListPageControl->setCurrentWidget(page);
}

// Sets all texts of the window anew, so it can be called at any time after the widgets exist. The
// area names in column 0 are table items, not captions, and need SetAreaRowNumbers of their own.
void TListForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(ListWindowTexts.Caption, language));
    ApplyCaptions(this, Captions, language);
    for (int column = 0; column < AreaColumns; ++column)
        ui->AreaStringGrid->setHorizontalHeaderItem(
            column,
            new QTableWidgetItem(LanguageTextOf(ListWindowTexts.AreaGridTitle[column], language)));
    SetAreaRowNumbers();
    ui->SourceFileNamesListFrame->UpdateLanguage(language);
    ui->ListItemPanelFrame->UpdateLanguage(language);
    ui->OutputTextGridFrame->UpdateLanguage(language);
    ui->ListPlot1DChartFrame->UpdateLanguage(language);
}

// Rebuilds column 0 from the pattern of the current language, counting areas from 1. It covers all
// rows, so it serves both a new row and a change of language; setItem deletes the item it
// replaces.
void TListForm::SetAreaRowNumbers() {
    QTableWidget* grid = ui->AreaStringGrid;
    const QString& pattern =
        LanguageTextOf(DataCommonTexts.ReductionType[SampleN], GlobalSettings.Language);
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setItem(row, 0,
                      new QTableWidgetItem(FormatText(pattern, {QString::number(row + 1)})));
}

void TListForm::SetDetector() {
    // The chooser offers the items of the detector, its choice lost; the areas and the beam
    // centre stay as typed, and Start checks them against the detector of its time.
    ui->ListItemPanelFrame->SetDetector();
    EnableDisableStart();
}

// The window has a single list of files, so the role makes no difference here or in LoadDataSet.
std::optional<TDataFileNames> TListForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    return ui->SourceFileNamesListFrame->EntryFileNames();
}

// Replaces the list by the names LoadHeaderList hands back in loaded, not by the names asked for.
// This happens whatever the result, so the list shown matches the last load even when that failed.
TResultCode TListForm::LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& /*role*/) {
    const TBusyScope busy;
    TDataFileNames loaded;
    const TResultCode result = LoadHeaderList(AFileNames, loaded, Data);
    ui->SourceFileNamesListFrame->ClearEntries();
    ui->SourceFileNamesListFrame->AddDataEntries(loaded);
    EnableDisableStart();
    return result;
}

// Ticked items count for the Start button only while the chooser shows its items page; both
// conditions must hold.
bool TListForm::ItemsUsed() const {
    const TItemPanelFrame* panel = ui->ListItemPanelFrame;
    return panel->AnyItemUsed && panel->ItemsPageIsSelected();
}

// Copies the chooser's choice as pairs of block and item, in the chooser's order. An empty list is
// a valid result, since a run may calculate areas alone.
std::vector<TListItem> TListForm::UsedListItems() const {
    const TItemPanelFrame* panel = ui->ListItemPanelFrame;
    std::vector<TListItem> items;
    if (!panel->AnyItemUsed)
        return items;
    items.reserve(panel->UsedItems.size());
    for (const TUsedItem& used : panel->UsedItems)
        items.push_back({used.UsedBlock, used.UsedItem});
    return items;
}

// Start needs at least one file, and either used items or the area calculation. With the area
// calculation on there must also be an area: files and ticked items with an empty area table leave
// Start disabled until an area is added or the calculation is switched off. Whatever changes one
// of these conditions has to call this method.
void TListForm::EnableDisableStart() {
    const bool areas = GlobalSettings.ListAreaCalculate;
    bool enabled = ui->SourceFileNamesListFrame->AnyEntries() && (ItemsUsed() || areas);
    if (areas && ui->AreaStringGrid->rowCount() == 0)
        enabled = false;
    ui->StartBitBtn->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Area table

void TListForm::AreaClearTable() {
    // The editor goes first; otherwise it would stay open over a cell that no longer exists.
    HideAreaEdit();
    ui->AreaStringGrid->setRowCount(0);
}

// Closes the cell editor and does nothing when it is not open, so any event that moves or removes
// cells may call it. The null test covers events that arrive before DesignAreaGrid has made the
// editor.
void TListForm::HideAreaEdit() {
    if (AreaEdit == nullptr || !AreaEdit->isVisible())
        return;
    // The focus goes back to the grid, on the cell it was in.
    SkipStringGridOnSelectCellEvent = true;
    HideGridEditor(ui->AreaStringGrid, AreaEdit);
    ui->AreaStringGrid->setFocus();
    // The flag is cleared outright, not put back to its former value. A method that sets it for
    // itself must therefore call HideAreaEdit before that, as AreaAddBitBtnOnClick does.
    SkipStringGridOnSelectCellEvent = false;
}

// Opens the editor on a limit cell, columns 1 to 4 of an existing row; a move to any other cell
// closes it. Row and column are -1 when the table has no current cell, which the range test
// catches as well.
void TListForm::AreaStringGridOnSelectCell(int ARow, int ACol) {
    if (SkipStringGridOnSelectCellEvent)
        return;
    QTableWidget* grid = ui->AreaStringGrid;
    if (ARow < 0 || ARow >= grid->rowCount() || ACol < 1 || ACol > 4) {
        // The mask file is chosen by the row's buttons only.
        HideAreaEdit();
        return;
    }
    // AreaEditOnExit writes to the cell remembered here, not to the table's current cell, which
    // may already be another one when the entry ends.
    AreaEditRow = ARow;
    AreaEditCol = ACol;
    PlaceControlOnGridCell(AreaEdit, grid, ACol, ARow);
}

// Ends the entry in a limit cell: true when nothing is left to do, false when the value was
// refused and the editor stays open. A hidden editor counts as done, so a loss of focus after
// HideAreaEdit does not check the old text again.
bool TListForm::AreaEditOnExit() {
    if (!AreaEdit->isVisible())
        return true;
    const TLanguage language = GlobalSettings.Language;
    // The check functions answer true for a bad value, after showing their message. The kind is
    // checked before the range, so text that is no integer gets its own message instead of one
    // about the limits.
    if (CheckEditValueDefaultWithMessage(AreaEdit, nullptr, AreaLimitInputKind, TitlePrefix,
                                         ResultNotIntegerNumber, language))
        return false;
    // Columns 1 and 2 are X limits, 3 and 4 are Y limits. Cells count from 0, so the largest value
    // allowed is the size less one: 127 for 128 cells. Whether minimum and maximum fit together is
    // not looked at here, as the other cell may still be about to change.
    const std::int32_t size =
        AreaEditCol <= 2 ? GlobalSettings.DetectorSizeX : GlobalSettings.DetectorSizeY;
    if (CheckEditValueWithMessage(AreaEdit, nullptr, AreaLimitInputKind, 0, size - 1, TitlePrefix,
                                  ResultOutOfRange, language))
        return false;
    QTableWidget* grid = ui->AreaStringGrid;
    // The number is written back instead of the typed text, so leading zeros disappear: 007 is
    // stored as 7.
    const QString value = QString::number(StrToIntOrUndefined(AreaEdit->text()));
    if (QTableWidgetItem* item = grid->item(AreaEditRow, AreaEditCol))
        item->setText(value);
    else if (AreaEditRow >= 0 && AreaEditRow < grid->rowCount())
        grid->setItem(AreaEditRow, AreaEditCol, new QTableWidgetItem(value));
    HideAreaEdit();
    return true;
}

// Appends an area that covers the whole detector: with 128 by 128 cells its limits are 0, 127, 0
// and 127. The user then narrows it in the cells.
void TListForm::AreaAddBitBtnOnClick() {
    QTableWidget* grid = ui->AreaStringGrid;
    HideAreaEdit();
    const int row = grid->rowCount();
    // A change of the row count can change the current cell; the flag keeps that from opening the
    // editor on a row that is not filled yet.
    SkipStringGridOnSelectCellEvent = true;
    grid->setRowCount(row + 1);
    SkipStringGridOnSelectCellEvent = false;
    // Indexed by column. The first entry is a mere filler, as column 0 gets its text from
    // SetAreaRowNumbers below.
    const QString texts[] = {QString(),
                             u"0"_s,
                             QString::number(GlobalSettings.DetectorSizeX - 1),
                             u"0"_s,
                             QString::number(GlobalSettings.DetectorSizeY - 1),
                             QString()};
    for (int column = 1; column <= AreaMaskColumn; ++column)
        grid->setItem(row, column, new QTableWidgetItem(texts[column]));
    const QStyle* appearance = style();
    const std::pair<int, QStyle::StandardPixmap> cells[] = {
        {AreaLoadColumn, QStyle::SP_DirOpenIcon}, {AreaNoMaskColumn, QStyle::SP_DialogNoButton}};
    for (const auto& [column, icon] : cells) {
        auto* button = new QPushButton(grid);
        button->setObjectName(
            (column == AreaLoadColumn ? u"LoadMaskFileBitBtn%1"_s : u"NoMaskFileBitBtn%1"_s)
                .arg(row + 1));
        button->setIcon(appearance->standardIcon(icon));
        button->setFlat(true);
        // The buttons are new widgets and take the present state here; later changes reach them
        // through AreaCalculateCheckBoxOnClick.
        button->setEnabled(GlobalSettings.ListAreaCalculate);
        // The row is found at the time of the click from the button's position in the viewport,
        // instead of being captured when the button is made. The button and its column are
        // captured by value because the loop variables are gone by then.
        connect(button, &QPushButton::clicked, this, [this, button, column] {
            const int at = ui->AreaStringGrid->indexAt(button->pos()).row();
            if (column == AreaLoadColumn)
                LoadMaskFileBitBtnsOnClick(at);
            else
                NoMaskFileBitBtnsOnClick(at);
        });
        // The table takes ownership of the button and deletes it with its row, so clearing the
        // table needs no clean-up of its own.
        grid->setCellWidget(row, column, button);
    }
    SetAreaRowNumbers();
    // Needs the item of column 1, which the loop above has just made.
    grid->scrollToItem(grid->item(row, 1));
    EnableDisableStart();
}

void TListForm::AreaClearTableBitBtnOnClick() {
    AreaClearTable();
    EnableDisableStart();
}

// Offers the present name to the chooser and stores whatever comes back, an empty name included.
// The row is tested because it comes from a position lookup, which gives -1 where there is no
// cell.
void TListForm::LoadMaskFileBitBtnsOnClick(int ARow) {
    QTableWidget* grid = ui->AreaStringGrid;
    if (ARow < 0 || ARow >= grid->rowCount())
        return;
    const QTableWidgetItem* item = grid->item(ARow, AreaMaskColumn);
    const QString chosen = SelectMaskFile(item != nullptr ? item->text() : QString());
    grid->setItem(ARow, AreaMaskColumn, new QTableWidgetItem(chosen));
}

void TListForm::NoMaskFileBitBtnsOnClick(int ARow) {
    QTableWidget* grid = ui->AreaStringGrid;
    if (ARow >= 0 && ARow < grid->rowCount())
        grid->setItem(ARow, AreaMaskColumn, new QTableWidgetItem());
}

// Stores the setting and then enables or disables everything that belongs to the area calculation.
// An open editor is closed first when the calculation goes off. The constructor calls this as
// well, to apply the stored state.
void TListForm::AreaCalculateCheckBoxOnClick() {
    const bool on = ui->AreaCalculateCheckBox->isChecked();
    GlobalSettings.ListAreaCalculate = on;
    if (!on)
        HideAreaEdit();
    QTableWidget* grid = ui->AreaStringGrid;
    for (QWidget* control : std::initializer_list<QWidget*>{grid,
                                                            ui->AreaAddBitBtn,
                                                            ui->AreaClearTableBitBtn,
                                                            ui->AreaSumCheckBox,
                                                            ui->AreaErrorSumCheckBox,
                                                            ui->AreaCenterXYCheckBox,
                                                            ui->AreaGravityXYCheckBox,
                                                            ui->AreaCenterQCheckBox,
                                                            ui->AreaGravityQCheckBox,
                                                            ui->AreaBeamWidthCheckBox,
                                                            ui->AreaNormalizeMonitorCheckBox,
                                                            ui->AreaNormalizeDeadtimeCheckBox,
                                                            ui->AreaNormalizeCellsCheckBox,
                                                            ui->AreaLambdaLabel,
                                                            ui->AreaLambdaEdit,
                                                            ui->AreaSDLabel,
                                                            ui->AreaSDEdit,
                                                            ui->AreaBCXLabel,
                                                            ui->AreaBCXEdit,
                                                            ui->AreaBCYLabel,
                                                            ui->AreaBCYEdit})
        control->setEnabled(on);
    // A widget that was disabled on its own stays disabled when its parent is enabled again, so
    // the buttons in the cells are switched one by one along with the table.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column : {AreaLoadColumn, AreaNoMaskColumn})
            if (QWidget* button = grid->cellWidget(row, column))
                button->setEnabled(on);
    EnableDisableStart();
}

// One handler for all ten boxes: it does not ask which was clicked but writes all their states.
// The settings must be written before the visibility is updated, since that reads the settings and
// not the boxes.
void TListForm::AreaFeatureCheckBoxesOnClick() {
    const std::pair<QCheckBox*, bool*> settings[] = {
        {ui->AreaSumCheckBox, &GlobalSettings.ListAreaSum},
        {ui->AreaErrorSumCheckBox, &GlobalSettings.ListAreaErrorSum},
        {ui->AreaCenterXYCheckBox, &GlobalSettings.ListAreaCenterXY},
        {ui->AreaGravityXYCheckBox, &GlobalSettings.ListAreaGravityXY},
        {ui->AreaCenterQCheckBox, &GlobalSettings.ListAreaCenterQ},
        {ui->AreaGravityQCheckBox, &GlobalSettings.ListAreaGravityQ},
        {ui->AreaBeamWidthCheckBox, &GlobalSettings.ListAreaBeamWidth},
        {ui->AreaNormalizeMonitorCheckBox, &GlobalSettings.ListAreaNormalizeMonitor},
        {ui->AreaNormalizeDeadtimeCheckBox, &GlobalSettings.ListAreaNormalizeDeadtime},
        {ui->AreaNormalizeCellsCheckBox, &GlobalSettings.ListAreaNormalizeCells},
    };
    for (const auto& [box, setting] : settings)
        *setting = box->isChecked();
    AreaEnableDisableQBeamWidthInput();
}

// Shows the beam centre, wavelength and distance inputs just when a chosen feature needs them.
// CheckInputs asks the same two questions, so an input that is hidden is neither read nor counted
// as an error. Visibility is separate from the enabled state, which follows the area calculation.
void TListForm::AreaEnableDisableQBeamWidthInput() {
    const TListAreaFeatures features = ListAreaFeaturesFromSettings(GlobalSettings);
    const bool centre = features.NeedsBeamCentre();
    const bool lambdaSD = features.NeedsLambdaSD();
    for (QWidget* control :
         {static_cast<QWidget*>(ui->AreaBCXLabel), static_cast<QWidget*>(ui->AreaBCXEdit),
          static_cast<QWidget*>(ui->AreaBCYLabel), static_cast<QWidget*>(ui->AreaBCYEdit)})
        control->setVisible(centre);
    for (QWidget* control :
         {static_cast<QWidget*>(ui->AreaLambdaLabel), static_cast<QWidget*>(ui->AreaLambdaEdit),
          static_cast<QWidget*>(ui->AreaSDLabel), static_cast<QWidget*>(ui->AreaSDEdit)})
        control->setVisible(lambdaSD);
}

// ---------------------------------------------------------------------------------------------
// Automatic update

void TListForm::AutomaticCheckBoxOnClick() {
    // Changes the setting and the time-unit controls; a timer is neither started nor stopped here.
    // Start reads the setting when its listing is finished.
    GlobalSettings.ListAutomatic = ui->AutomaticCheckBox->isChecked();
    ui->TimeUnitLabel->setEnabled(GlobalSettings.ListAutomatic);
    ui->TimeUnitUpDown->setEnabled(GlobalSettings.ListAutomatic);
}

void TListForm::TimeUnitUpDownOnClick(int AValue) {
    // A timer already running keeps its interval; the new value counts from the next time it is
    // started.
    GlobalSettings.ListTimeUnit = AValue;
}

// Reacts to page changes made by the user, as ShowPage blocks the signal for those made by the
// program. Any change closes the cell editor; a return to the input page also ends a running
// automatic update.
void TListForm::ListPageControlOnChange(int AIndex) {
    HideAreaEdit();
    if (ui->ListPageControl->widget(AIndex) != ui->InputTabSheet || !GlobalSettings.ListAutomatic)
        return;
    // Back at the input the user ends the automatic update, and learns how it went.
    if (!AutomaticUpdateOn)
        return;
    // The flag is cleared along with stopping the timer because a tick may be at work right now:
    // it looks at the flag when it is done and then does not start the timer again.
    AutomaticUpdateOn = false;
    StopTimer(*AutomaticTimer);
    // The list holds the failures since Start, those of its first listing included, because Start
    // shows no message of its own when the automatic update goes on.
    if (!ErrorMessageList.isEmpty())
        ShowMessageBoxWithDetails(
            LanguageTextOf(ListTexts.ExecutionIncomplete, GlobalSettings.Language),
            ErrorMessageList, TitlePrefix, OK, Warning);
    else
        ShowMessageBox(CommonTexts().CalculationExecuted, TitlePrefix, OK, Info);
}

// One step of the automatic update: scan, pick the files not yet listed, list them. The timer is
// stopped at the beginning and started again at the end, so the interval counts from the end of
// the work and a slow listing cannot pile up ticks.
void TListForm::AutomaticTimerOnTimer() {
    StopTimer(*AutomaticTimer);
    // A tick never runs inside Start, another tick or a modal dialog (the grid's output dialog
    // among them); it waits for the next one.
    if (TimerTickMustWait()) {
        std::ignore = StartTimer(*AutomaticTimer, GlobalSettings.ListTimeUnit);
        return;
    }
    {
        // The guard marks the tick as a running operation; its block ends before the timer is
        // started again.
        const TOperationGuard running;
        TDataFileNames scanned;
        ScanDataFiles(scanned);
        // What counts as new is measured against the list of source files, not against the result
        // rows.
        const TDataFileNames added =
            NewFilesForUpdate(scanned, ui->SourceFileNamesListFrame->EntryFileNames());
        if (!added.empty()) {
            const TBusyScope busy;
            // The new files join the source list, so the next tick finds them there and does not
            // list them a second time. ListFiles then goes on with the setup and the row count of
            // the last Start, and the rows are added below the existing ones.
            ui->SourceFileNamesListFrame->AddDataEntries(added);
            ListFiles(added);
        }
    }
    // The user may have gone back to the input page while the files were listed.
    if (AutomaticUpdateOn)
        std::ignore = StartTimer(*AutomaticTimer, GlobalSettings.ListTimeUnit);
}

// ---------------------------------------------------------------------------------------------
// Start

int TListForm::CheckInputs(std::vector<TListArea>& areas, TAreaGeometry& geometry) {
    // Reads the area table and the Q inputs and returns the number of wrong values. It goes
    // through all of them instead of stopping at the first, so the user sees all marks at once and
    // the message gives the full count.
    int errors = 0;
    areas.clear();
    QTableWidget* grid = ui->AreaStringGrid;
    for (int row = 0; row < grid->rowCount(); ++row) {
        std::array<QString, 4> limits;
        for (int column = 1; column <= 4; ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            limits[static_cast<std::size_t>(column - 1)] =
                item != nullptr ? item->text() : QString();
        }
        // The array of limits starts at 0 while the table's limits start at column 1, hence the
        // column - 1 here and below.
        const TAreaRowCheck check =
            CheckAreaRow(limits, GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY);
        for (int column = 1; column <= 4; ++column)
            if (check.Invalid[static_cast<std::size_t>(column - 1)])
                MarkGridCellInvalid(grid, column, row);
        errors += check.Errors();
        // A row with errors is added too, so areas keeps one entry per table row in the same
        // order. The caller uses the areas only when the count is 0.
        areas.push_back(check.Area);
    }
    // The marks are drawn by the cell drawer, so the viewport must be repainted for them to show.
    grid->viewport()->update();
    // Geometry values that no chosen feature needs are not read and keep what the caller had in
    // them.
    const TListAreaFeatures features = ListAreaFeaturesFromSettings(GlobalSettings);
    if (features.NeedsBeamCentre()) {
        geometry.BCX = EditFloat(ui->AreaBCXEdit, ui->AreaBCXLabel, errors);
        geometry.BCY = EditFloat(ui->AreaBCYEdit, ui->AreaBCYLabel, errors);
    }
    if (features.NeedsLambdaSD()) {
        geometry.Lambda = EditFloat(ui->AreaLambdaEdit, ui->AreaLambdaLabel, errors);
        geometry.SD = EditFloat(ui->AreaSDEdit, ui->AreaSDLabel, errors);
    }
    return errors;
}

// Starts a listing from code under the same condition as a click: nothing happens while the button
// is disabled.
void TListForm::StartListing() {
    if (ui->StartBitBtn->isEnabled())
        StartBitBtnOnClick();
}

// Runs one listing from the check to the message. All inputs are checked before the output page is
// touched, so a wrong value leaves the former results in place. Setup and settings are then stored
// for this listing and for the ticks that follow it.
void TListForm::StartBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // The automatic update of an earlier Start ends here; this Start starts its own.
    AutomaticUpdateOn = false;
    // Stopped before the inputs are read, so no tick of the earlier run can add rows to the table
    // that is about to be rebuilt.
    StopTimer(*AutomaticTimer);
    HideAreaEdit();
    // Held until the method returns, message boxes included; a tick that falls due in that time
    // waits.
    const TOperationGuard running;
    // Listing takes no values, so the chooser refuses nothing; it only takes the ticked items.
    if (ui->ListItemPanelFrame->CheckAndUseItems() != ResultOK)
        return;

    // Filled locally and moved to RunSetup when checks and masks have succeeded, so a Start that
    // stops early leaves no half-filled setup behind.
    TListSetup setup;
    setup.Items = UsedListItems();
    setup.AreaCalculate = GlobalSettings.ListAreaCalculate;
    setup.Features = ListAreaFeaturesFromSettings(GlobalSettings);
    QStringList maskFiles;
    if (setup.AreaCalculate) {
        const int errors = CheckInputs(setup.Areas, setup.Geometry);
        if (errors > 0) {
            ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                           TitlePrefix, OK, Error);
            return;
        }
        // One name per table row, empty ones included, so that maskFiles and setup.Areas can be
        // matched by index.
        for (int row = 0; row < ui->AreaStringGrid->rowCount(); ++row) {
            const QTableWidgetItem* item = ui->AreaStringGrid->item(row, AreaMaskColumn);
            maskFiles << (item != nullptr ? item->text() : QString());
        }
    }

    const TBusyScope busy;
    const TLanguage language = GlobalSettings.Language;
    ShowPage(ui->OutputTabSheet);
    TTextGridFrame& grid = *ui->OutputTextGridFrame;
    grid.show();
    // Cleared once per Start and not per listing, so the failures of later ticks gather in the
    // same list.
    ErrorMessageList.clear();

    // The columns carry the headings and collect the values for the plot. They start without rows
    // here, and the row count is set back to 0 with them: both must begin together, as
    // ProcessDataFile numbers the rows.
    ResultsTableColumns =
        BuildResultsColumns(setup.Items, setup.AreaCalculate, static_cast<int>(setup.Areas.size()),
                            setup.Features, language);
    grid.ClearGrid();
    NumberOfFilesProcessed = 0; // one row per file
    // The first entry of ResultsTableColumns has no column in the grid, so the grid is one column
    // narrower and grid column c shows entry c + 1: grid column 1 gets the heading of entry 2.
    // Grid column 0 holds the file names.
    grid.SetNumberOfCols(static_cast<int>(ResultsTableColumns.size()) - 1);
    for (int column = 1; column <= grid.LastCol(); ++column)
        grid.SetCellText(column, 0,
                         ResultsTableColumns[static_cast<std::size_t>(column) + 1].ColumnName);
    if (setup.AreaCalculate) {
        for (const QString& line :
             AreaOverviewLines(setup.Areas, maskFiles, setup.Features, language))
            grid.AddTextStringBeforeGrid(line);
        // A mask that cannot be loaded ends the Start before any file is read, since the areas
        // would otherwise be calculated over the wrong cells. The output page stays open with its
        // headings and no rows.
        const QStringList maskErrors =
            LoadAreaMasks(maskFiles, GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY,
                          setup.AreaMasks, language);
        if (!maskErrors.isEmpty()) {
            ErrorMessageList = maskErrors;
            ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, maskErrors, TitlePrefix, OK,
                                      Warning);
            return;
        }
    }
    // From here on the local setup is empty and must not be used; ListFiles reads RunSetup.
    RunSetup = std::move(setup);
    // Copies of the settings, so that the files of a later tick are read exactly as those of this
    // Start, even if the user has changed a setting in between.
    RunSettings.Detector = CurrentDetectorSize();
    RunSettings.ReadMode = GlobalSettings.ReadMode;
    RunSettings.Normalizer = GlobalSettings.Normalizer;
    RunSettings.Deadtime = GlobalSettings.DetectorDeadtime;
    RunSettings.CellSize = GlobalSettings.DetectorCellSize;

    ListFiles(ui->SourceFileNamesListFrame->EntryFileNames());

    // With the automatic update on, failures are not shown now but when the user returns to the
    // input page; otherwise this is the place for the message.
    AutomaticUpdateOn = GlobalSettings.ListAutomatic;
    if (AutomaticUpdateOn)
        std::ignore = StartTimer(*AutomaticTimer, GlobalSettings.ListTimeUnit);
    else if (!ErrorMessageList.isEmpty())
        ShowMessageBoxWithDetails(LanguageTextOf(ListTexts.ExecutionIncomplete, language),
                                  ErrorMessageList, TitlePrefix, OK, Warning);
    // Set after the listing because the title names the number of files processed, which is
    // smaller than the number chosen when the user aborts.
    grid.SetOutputPrinterPageTitle(FormatText(LanguageTextOf(ListTexts.OutputPageTitle, language),
                                              {QString::number(NumberOfFilesProcessed)}));
}

// Lists the given files below the rows already there; used by Start for the whole list and by a
// tick for the new files. It resets neither columns nor row count, which is left to Start.
void TListForm::ListFiles(const TDataFileNames& AFileNames) {
    ShowProgress(0, static_cast<int>(AFileNames.size()), 1, TitlePrefix);
    // An invalid clock makes ProcessDataFile show the first row of this call at once.
    GridFilled.invalidate();
    for (const TDataFileName& name : AFileNames) {
        ProcessDataFile(name);
        // Abort is looked at after a file is finished, so its row is complete. What was listed
        // until then stays and is still shown and plotted below.
        if (ProgressAborted())
            break;
    }
    // Rows gathered since the last filling are still waiting at this point; without this call the
    // end of the list would be missing from the grid.
    FillGrid();
    UpdatePlot(true);
    CloseProgress();
}

// Moves the waiting rows to the grid and starts the clock anew. With files of 30 ms each the first
// row appears at once; files 2, 3 and 4 end 30, 60 and 90 ms later and wait, file 5 ends at 120
// ms, past the interval, and rows 2 to 5 appear together.
void TListForm::FillGrid() {
    ui->OutputTextGridFrame->AddRows(PendingRows);
    PendingRows.clear();
    GridFilled.start();
}

// Reads one file and adds its result in two places: as a text row for the grid, which may wait,
// and at once as values in ResultsTableColumns for the plot.
void TListForm::ProcessDataFile(const TDataFileName& AFileName) {
    StepProgress();
    // Counted before reading, so a file that fails takes a row as well. Its message goes to the
    // error list, and the rows of grid and columns stay in step.
    ++NumberOfFilesProcessed;
    const int row = NumberOfFilesProcessed;
    TListRow listed;
    if (ListDataFile(AFileName, RunSetup, RunSettings, RunWork, listed) != ResultOK)
        ErrorMessageList << listed.ErrorMessage;
    // The short name fills grid column 0; the texts of the file follow from column 1 on, under the
    // headings set by Start.
    PendingRows.append(QStringList{AFileName.ShortName} + listed.Texts);
    AppendRowToColumns(ResultsTableColumns, row, AFileName.Run, listed);
    // The first row at once, then the rows of each 100 ms together: a redraw of the growing
    // grid after every file would cost many times the reading of the files.
    if (!GridFilled.isValid() || GridFilled.hasExpired(GridFillInterval))
        FillGrid();
}

// ---------------------------------------------------------------------------------------------
// Plot

void TListForm::UpdatePlot(bool AFullUpdate) {
    // Rebuilds the curves from ResultsTableColumns. A full update, made after a listing, also
    // rebuilds the list of possible X columns; a partial one, made after a click in that list,
    // keeps the entries and changes just the X column.
    TPlot1DChartFrame& chart = *ui->ListPlot1DChartFrame;
    TPlot1DContentFrame& xList = *ui->XAxisPlot1DContentFrame;
    chart.RemoveAllCurves();
    // Stays 0 for a full update or a selection that leads to no column; BuildListPlot then gets no
    // choice from the user.
    std::int32_t xPlotNumber = 0;
    if (!AFullUpdate) {
        // The entry stands for its column directly; the curves are numbered otherwise.
        const int entry = xList.SelectedEntryX - Plot1DFirstCurve;
        // Goes from the entry clicked to its column and from there to the column's plot number: if
        // entry 2 has PlotEntryColumns[2] = 5, the number is that of ResultsTableColumns[5]. The
        // entry is tested against the list of the last full update.
        if (entry >= 0 && entry < static_cast<int>(PlotEntryColumns.size())) {
            // A negative column number becomes a huge value in this conversion and so fails the
            // size test below, like one that is too large.
            const auto column = static_cast<std::size_t>(PlotEntryColumns[std::size_t(entry)]);
            if (column < ResultsTableColumns.size())
                xPlotNumber = ResultsTableColumns[column].NumberInPlot;
        }
    }
    const TListPlot plot = BuildListPlot(ResultsTableColumns, xPlotNumber);
    if (AFullUpdate) {
        xList.RemoveAllEntries();
        // Kept for later clicks, which have just the entry number to go by. It must be renewed
        // together with the entries, or a click would pick the wrong column.
        PlotEntryColumns = plot.EntryColumns;
        for (qsizetype entry = 0; entry < plot.EntryNames.size(); ++entry) {
            // The entry of the column that BuildListPlot used for X is shown as selected, so the
            // list agrees with the curves.
            const bool marked = plot.EntryColumns[std::size_t(entry)] == plot.XColumn;
            xList.AddEntry(plot.EntryNames[entry], nullptr, nullptr, marked);
            if (marked) {
                xList.SelectedEntryX = Plot1DFirstCurve + static_cast<int>(entry);
                chart.SetLegendNameX(plot.EntryNames[entry]);
            }
        }
        // With nothing to plot there is nothing to choose, so the list is hidden instead of shown
        // empty.
        xList.SetFrameVisible(!plot.EntryNames.isEmpty());
    }
    for (const TCurveData& curve : plot.Curves)
        chart.AddCurve(curve);
}

void TListForm::XAxisPlot1DContentFrame_ForwardEntryRadioButtonEventBitBtnOnClick() {
    // Refused during a listing because the columns the plot is built from are still growing then.
    if (RefuseWhileOperationRuns())
        return;
    UpdatePlot(false);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TListForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    // The data manager can replace the list of files, which must not happen while a listing works
    // through it.
    if (RefuseWhileOperationRuns())
        return;
    ConnectDataManager(NoReduction, UndefinedInteger, UndefinedInteger);
}
