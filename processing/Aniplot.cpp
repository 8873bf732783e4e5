/*
 * Runs the window that shows anisotropic data files as 2-D images and edits the mask belonging to
 * them. Two file lists feed one display path: a click, a newly loaded list or a tick of the play
 * timer selects an entry, ShowSelectedDataFile reads it into the chart, and UpdatePlot brings its
 * range, colour levels and image up to date. The chart then signals back, and that signal
 * refreshes the level table and the statistics. Mask edits made outside the chart first take over
 * the mask the chart holds, then change CurrentMaskFile and hand its cells back. The enabled state
 * of the mask's save button is the only record that the mask has changed.
 */
#include "processing/Aniplot.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "datafiles/ValueFormat.h"
#include "output/frmPlot2DChart.h"
#include "output/frmPlot2DSettings.h"
#include "output/frmTextGrid.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MyTime.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Aniplot.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <array>

using namespace Qt::StringLiterals;

// Each text stands in three languages, in the order English, German, Spanish. A %s is filled by
// FormatText when the text is shown, so it has to stay in every translation. The entries that are
// arrays are indexed by an enumeration value or a grid column, so their order must follow that
// index, not the wording.
const TAniplotTexts AniplotTexts = {
    .WindowTitle = {u"Anisotropic data files: Plot and Mask"_s,
                    u"Anisotrope Datenfiles: Grafik und Maske"_s,
                    u"Archivos de datos anisotrópicos: Trazar y máscara"_s},
    .StatisticsSum = {u"Sum = %s"_s, u"Summe = %s"_s, u"Suma = %s"_s},
    .StatisticsAverage = {u"Average = %s"_s, u"Mittelwert = %s"_s, u"Promedio = %s"_s},
    .StatisticsBCX = {u"Beamcenter X = %s"_s, u"Strahlzentrum X = %s"_s,
                      u"Centro del haz X = %s"_s},
    .StatisticsBCY = {u"Beamcenter Y = %s"_s, u"Strahlzentrum Y = %s"_s,
                      u"Centro del haz Y = %s"_s},
    .MaskFileGroupBox = {u"Mask file \"%s\""_s, u"Maskenfile \"%s\""_s,
                         u"Archivo de máscara \"%s\""_s},
    .CloseQuery = {u"The mask has been modified. Do you want to save it?"_s,
                   u"Die Maske wurde geändert. Wollen Sie sie speichern?"_s,
                   u"La máscara ha sido modificada. ¿Desea guardarla?"_s},
    // By TScaleToFile.
    .ScaleToFile = {{
        {u"Each new data file"_s, u"Jedes neue Datenfile"_s, u"Cada nuevo archivo de datos"_s},
        {u"After data manager"_s, u"Nach dem Datenmanager"_s, u"Después del gestor de datos"_s},
        {u"Never"_s, u"Nie"_s, u"Nunca"_s},
    }},
    // By TEditMaskPosition.
    .Position = {{
        {u"Column"_s, u"Spalte"_s, u"Columna"_s},
        {u"Row"_s, u"Zeile"_s, u"Fila"_s},
        {u"Rectangle"_s, u"Rechteck"_s, u"Rectángulo"_s},
        {u"Sector"_s, u"Sektor"_s, u"Sector"_s},
    }},
    // The title row of the colour grid.
    .GridTitle = {{
        {u"Number"_s, u"Anzahl"_s, u"Número"_s},
        {u"Original"_s, u"Original"_s, u"Original"_s},
        {u"Display"_s, u"Anzeige"_s, u"Visualización"_s},
    }},
    .To = {u"to"_s, u"bis"_s, u"a"_s},
    .PlotTabSheet = {u"Plot"_s, u"Grafik"_s, u"Trazar"_s},
    .HeaderTabSheet = {u"Header information"_s, u"Header-Information"_s,
                       u"Información de cabecera"_s},
    .DataFilesTabSheet = {u"Data files"_s, u"Datenfiles"_s, u"Archivos de datos"_s},
    .DisplayTabSheet = {u"Display"_s, u"Anzeige"_s, u"Visualización"_s},
    .MaskTabSheet = {u"Mask"_s, u"Maske"_s, u"Máscara"_s},
    .CutTabSheet = {u"Cut"_s, u"Schnitt"_s, u"Corte"_s},
    .SelectBitBtn = {u">> Select >>"_s, u">> Auswählen >>"_s, u">> Seleccionar >>"_s},
    .AutoPlayGroupBox = {u"Auto play"_s, u"Automatisch zeigen"_s, u"Reproducción automática"_s},
    .BackwardSpeedButton = {u"Backward"_s, u"Rückwärts"_s, u"Atrás"_s},
    .StopSpeedButton = {u"Stop"_s, u"Stopp"_s, u"Parar"_s},
    .ForwardSpeedButton = {u"Forward"_s, u"Vorwärts"_s, u"Adelante"_s},
    .TimeLabel = {u"Time [s]:"_s, u"Zeit [s]:"_s, u"Tiempo [s]:"_s},
    .ScaleGroupBox = {u"Scale to data file range"_s, u"An den Bereich des Datenfiles anpassen"_s,
                      u"Escalar al rango del archivo de datos"_s},
    .ScaleNowBitBtn = {u"Now"_s, u"Jetzt"_s, u"Ahora"_s},
    .UseMaskCheckBox = {u"Use mask"_s, u"Maske verwenden"_s, u"Usar máscara"_s},
    .ColorsGroupBox = {u"Colors"_s, u"Farben"_s, u"Colores"_s},
    .ColorTableLabel = {u"Color table:"_s, u"Farbtabelle:"_s, u"Tabla de colores:"_s},
    .ApplyColorsBitBtn = {u"Apply"_s, u"Anwenden"_s, u"Aplicar"_s},
    .StatisticsGroupBox = {u"Statistics"_s, u"Statistik"_s, u"Estadística"_s},
    .EditMaskGroupBox = {u"Edit mask"_s, u"Maske bearbeiten"_s, u"Editar máscara"_s},
    .SelectionResultLabel = {u"Selection of cells results in:"_s, u"Auswahl von Zellen bewirkt:"_s,
                             u"La selección de celdas resulta en:"_s},
    .AddRadioButton = {u"Add"_s, u"Hinzufügen"_s, u"Añadir"_s},
    .RemoveRadioButton = {u"Remove"_s, u"Entfernen"_s, u"Quitar"_s},
    .InvertRadioButton = {u"Invert"_s, u"Invertieren"_s, u"Invertir"_s},
    .ClearAllBitBtn = {u"Clear all"_s, u"Alle löschen"_s, u"Borrar todo"_s},
    .InvertAllBitBtn = {u"Invert all"_s, u"Alle invertieren"_s, u"Invertir todo"_s},
    .ValueSelectionLabel = {u"Select cells by data values:"_s,
                            u"Zellen nach Datenwerten auswählen:"_s,
                            u"Seleccionar celdas por valores:"_s},
    .ValueLabel = {u"Value"_s, u"Wert"_s, u"Valor"_s},
    .ValueNowBitBtn = {u"Now"_s, u"Jetzt"_s, u"Ahora"_s},
    .PositionSelectionLabel = {u"Select cells by position:"_s, u"Zellen nach Position auswählen:"_s,
                               u"Seleccionar celdas por posición:"_s},
    .PositionNowBitBtn = {u"Now"_s, u"Jetzt"_s, u"Ahora"_s},
    .BeamcenterXLabel = {u"Beamcenter X:"_s, u"Strahlzentrum X:"_s, u"Centro del haz X:"_s},
    .BeamcenterYLabel = {u"Y:"_s, u"Y:"_s, u"Y:"_s},
    .CommentLabel = {u"Comment"_s, u"Kommentar"_s, u"Comentario"_s},
    .MaskLoadBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .MaskMergeBitBtn = {u"Merge"_s, u"Verbinden"_s, u"Unir"_s},
    .MaskSaveBitBtn = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .ShowMaskGroupBox = {u"Show mask"_s, u"Maske zeigen"_s, u"Mostrar máscara"_s},
    .ShowMaskCheckBox = {u"Show"_s, u"Zeigen"_s, u"Mostrar"_s},
    .BlinkStartSpeedButton = {u"Start"_s, u"Start"_s, u"Iniciar"_s},
    .BlinkStopSpeedButton = {u"Stop"_s, u"Stopp"_s, u"Parar"_s},
    .BlinkTimeLabel = {u"On / Off [s]:"_s, u"An / Aus [s]:"_s, u"Sí / No [s]:"_s},
    .CutLabel = {u"?"_s, u"?"_s, u"?"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"PlotTabSheet", AniplotTexts.PlotTabSheet},
    {"HeaderTabSheet", AniplotTexts.HeaderTabSheet},
    {"DataFilesTabSheet", AniplotTexts.DataFilesTabSheet},
    {"DisplayTabSheet", AniplotTexts.DisplayTabSheet},
    {"MaskTabSheet", AniplotTexts.MaskTabSheet},
    {"CutTabSheet", AniplotTexts.CutTabSheet},
    {"SelectBitBtn", AniplotTexts.SelectBitBtn},
    {"AutoPlayGroupBox", AniplotTexts.AutoPlayGroupBox},
    {"BackwardSpeedButton", AniplotTexts.BackwardSpeedButton},
    {"StopSpeedButton", AniplotTexts.StopSpeedButton},
    {"ForwardSpeedButton", AniplotTexts.ForwardSpeedButton},
    {"TimeLabel", AniplotTexts.TimeLabel},
    {"ScaleGroupBox", AniplotTexts.ScaleGroupBox},
    {"ScaleNowBitBtn", AniplotTexts.ScaleNowBitBtn},
    {"UseMaskCheckBox", AniplotTexts.UseMaskCheckBox},
    {"ColorsGroupBox", AniplotTexts.ColorsGroupBox},
    {"ColorTableLabel", AniplotTexts.ColorTableLabel},
    {"ApplyColorsBitBtn", AniplotTexts.ApplyColorsBitBtn},
    {"StatisticsGroupBox", AniplotTexts.StatisticsGroupBox},
    {"EditMaskGroupBox", AniplotTexts.EditMaskGroupBox},
    {"SelectionResultLabel", AniplotTexts.SelectionResultLabel},
    {"AddRadioButton", AniplotTexts.AddRadioButton},
    {"RemoveRadioButton", AniplotTexts.RemoveRadioButton},
    {"InvertRadioButton", AniplotTexts.InvertRadioButton},
    {"ClearAllBitBtn", AniplotTexts.ClearAllBitBtn},
    {"InvertAllBitBtn", AniplotTexts.InvertAllBitBtn},
    {"ValueSelectionLabel", AniplotTexts.ValueSelectionLabel},
    {"ValueLabel", AniplotTexts.ValueLabel},
    {"ValueNowBitBtn", AniplotTexts.ValueNowBitBtn},
    {"PositionSelectionLabel", AniplotTexts.PositionSelectionLabel},
    {"PositionNowBitBtn", AniplotTexts.PositionNowBitBtn},
    {"BeamcenterXLabel", AniplotTexts.BeamcenterXLabel},
    {"BeamcenterYLabel", AniplotTexts.BeamcenterYLabel},
    {"CommentLabel", AniplotTexts.CommentLabel},
    {"MaskLoadBitBtn", AniplotTexts.MaskLoadBitBtn},
    {"MaskMergeBitBtn", AniplotTexts.MaskMergeBitBtn},
    {"MaskSaveBitBtn", AniplotTexts.MaskSaveBitBtn},
    {"ShowMaskGroupBox", AniplotTexts.ShowMaskGroupBox},
    {"ShowMaskCheckBox", AniplotTexts.ShowMaskCheckBox},
    {"BlinkStartSpeedButton", AniplotTexts.BlinkStartSpeedButton},
    {"BlinkStopSpeedButton", AniplotTexts.BlinkStopSpeedButton},
    {"BlinkTimeLabel", AniplotTexts.BlinkTimeLabel},
    {"CutLabel", AniplotTexts.CutLabel},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// clang-format on

// By TCompareOperation: the condition reads "limit, comparison, value, comparison, limit".
const QString CompareTexts[] = {u"< ="_s, u"<"_s, QString()};
// By TValue2DTrafo.
const QString TrafoTexts[] = {u"Z"_s, u"lg ( Z )"_s};
// The sector's angles, which the original labels wrote in the Symbol font.
const QString ThetaText = u"Θ:"_s;
const QString DeltaThetaText = u"ΔΘ:"_s;

// Levels and value limits take signed numbers, because on the lg scale a level below 1 is
// negative: a value of 0.1 is displayed as -1.
constexpr int LevelInputKind = InputKindFloat;
constexpr int NumberOfColorsInputKind = InputKindIntegerPositive;
constexpr int LimitInputKind = InputKindFloat;
constexpr int BeamCentreInputKind = InputKindFloatPositive;
// Upper limits in whole seconds, the lower limit being 1 for both. The arrow handlers refuse steps
// beyond them and do not wrap round.
constexpr int MaximumTimePerImage = 999;
constexpr int MaximumShowMaskTime = 10;

// The colour grids: three columns, and a fourth that stands for the scroll bar of the colour
// rows in the grids above and below them, so that the columns line up.
constexpr int GridColumns = 3;
// Pixels. The three columns make 360 together; DesignColorsGrids adds the frame and one scroll bar
// to get the fixed width that all three grids share.
constexpr int GridColumnWidths[GridColumns] = {96, 132, 132};
constexpr int GridRowHeight = 22;
constexpr int FixedGridRows = 3;
// Row of the fixed grid that holds the maximum, below the title (row 0) and the row with the
// number of colours and the transform (row 1). It has to stay below FixedGridRows.
constexpr int MaxRow = 2;

// Marks a message or dialog of the window as open while it lasts.
class TModalScope {
public:
    // Counts instead of setting a flag, so that scopes may nest: a message inside a dialog takes
    // the depth from 1 to 2 and back to 1, and the window still counts as busy. The destructor
    // runs on early returns too, so no path can leave the depth raised. TickRefused reads the
    // count.
    explicit TModalScope(int& depth) : Depth(depth) { ++Depth; }
    ~TModalScope() { --Depth; }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    int& Depth;
};

// Writes a cell, creating its item on first use. Alignment is set at creation only: the first
// column is left-aligned, the number columns right-aligned. Row comes before column here, while
// GridCellFloat, DrawCheckedGridCell and PlaceControlOnGridCell take the column first.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem(); // the grid owns its items
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                           : Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, column, item);
    }
    // An unchanged text is not set again, which spares the grid a change signal and a repaint for
    // each cell when a long colour table is refilled.
    if (item->text() != text)
        item->setText(text);
}

// The two calls of the block-file load and save dialog of masks.
// The loaded blocks are handed back unconverted, so the viewer can check them against the size
// of the image it shows rather than the detector's.
std::optional<TLoadedBlockFile> LoadAniMaskViaDialog() {
    return LoadBlockFileBufferViaDialog({AniMask});
}

TResultCode SaveAniMaskViaDialog(TAniMaskFile& AMaskFile, QPlainTextEdit* ACommentMemo) {
    return SaveBlockFileViaDialog(&AMaskFile, ACommentMemo, {}, {}, nullptr, AniMask);
}

} // namespace

// Builds the window in an order that matters: grids and frames first, then the connections to
// their controls, then the number checks, then the starting state. The mask file begins with 0 by
// 0 cells and gets its real size from SetDetectorSize near the end.
TAniplotForm::TAniplotForm(QWidget* parent)
    : TSubWindow1Form(AniplotWindow, parent), ui(std::make_unique<Ui::TAniplotForm>()),
      CurrentMaskFile(0, 0) {
    ui->setupUi(this);
    setObjectName(u"AniplotForm"_s);
    SetToolWindowFrame();
    Chart = ui->ChartFrame;
    // The mask handlers reach the dialogs through these two members only, so another function can
    // be put in their place without touching the handlers.
    LoadMaskFileDialog = LoadAniMaskViaDialog;
    SaveMaskFileDialog = SaveAniMaskViaDialog;

    // The chart with its settings strip, as every 2-D chart of the program.
    Chart->DesignFrame(ui->SettingsFrame, frm2DChartLegend, GlobalSettings.DataDirectoryWork);
    ui->SettingsFrame->DesignFrame(Chart);
    // A reference to the chart's own settings, not a copy: what is assigned here is what the chart
    // uses, and the check boxes further down are set from the same object.
    TPlot2DChartFrame::TProperties& chart = Chart->Properties;
    chart.DataTrafoType = Value2DX;
    chart.ShowMask = true;
    chart.ScaleToFileMask = true;
    chart.EditMaskAction = EditMaskInvert;
    chart.ColorTableType = ColorTableTypeSmall;
    chart.NumberOfColors = 1000; // cut to the table's length when the table is first applied
    chart.OutputWindowTitle = TitlePrefix;
    chart.OutputPrinterQueueTitle = u"Tolvane"_s;
    chart.OutputPrinterPageTitle = u"Tolvane"_s;
    chart.OutputPrinterPageInfo = NoticeOfOrigin;
    chart.OutputFormat = GraphFormatEMF;
    chart.OutputAxes = true;
    chart.OutputLegend = true;
    TTextGridFrame* headers = ui->HeaderTextGridFrame;
    headers->DesignFrame(frmHeaderItemOutput, u"Tolvane"_s, GlobalSettings.DataDirectoryWork);
    headers->Properties.ScreenColWidth = 96;
    headers->Properties.OutputColWidth = 15;
    headers->Properties.OutputColWidthMode = ColWidthModeAutomatic;
    headers->Properties.OutputCharSize = 10;
    headers->Properties.OutputOrientation = TextOrientationPortrait;
    headers->Properties.OutputWindowTitle = TitlePrefix;
    headers->Properties.OutputPrinterQueueTitle = u"Tolvane"_s;
    headers->Properties.OutputPrinterPageInfo = NoticeOfOrigin;
    ui->AvailableFileNamesListFrame->DesignFrame(frmAvailableFiles);
    ui->AvailableFileNamesListFrame->SetMultiSelect(true);
    ui->SelectedFileNamesListFrame->DesignFrame(frmSelectedFiles);
    // Has to come before the connections and number checks below, since it creates
    // NumberOfColorsEdit, TrafoComboBox and LevelEdit, which are not part of the designed form.
    DesignColorsGrids();

    const QStyle* appearance = style();
    ui->BackwardSpeedButton->setIcon(appearance->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->StopSpeedButton->setIcon(appearance->standardIcon(QStyle::SP_MediaStop));
    ui->ForwardSpeedButton->setIcon(appearance->standardIcon(QStyle::SP_MediaSeekForward));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(Chart, ui->HeaderTextGridFrame);
    // One button of each group is down.
    auto* playGroup = new QButtonGroup(this);
    // A QButtonGroup is exclusive by default, so pressing one button releases the others.
    // AutoPlay() depends on this, because it reads the play direction from the buttons alone.
    for (QPushButton* button :
         {ui->BackwardSpeedButton, ui->StopSpeedButton, ui->ForwardSpeedButton})
        playGroup->addButton(button);
    auto* blinkGroup = new QButtonGroup(this);
    blinkGroup->addButton(ui->BlinkStartSpeedButton);
    blinkGroup->addButton(ui->BlinkStopSpeedButton);
    ui->StopSpeedButton->setChecked(true);
    ui->BlinkStopSpeedButton->setChecked(true);
    auto* actionGroup = new QButtonGroup(this);
    for (QRadioButton* action : {ui->AddRadioButton, ui->RemoveRadioButton, ui->InvertRadioButton})
        actionGroup->addButton(action);

    // Handlers.
    TFileNamesListFrame* available = ui->AvailableFileNamesListFrame;
    TFileNamesListFrame* selected = ui->SelectedFileNamesListFrame;
    connect(available, &TFileNamesListFrame::entriesClicked, this,
            &TAniplotForm::AvailableFileNamesListFrame_EntriesListBoxOnClick);
    connect(available, &TFileNamesListFrame::entriesDoubleClicked, this,
            &TAniplotForm::AvailableFileNamesListFrame_EntriesListBoxOnDblClick);
    connect(selected, &TFileNamesListFrame::entriesClicked, this,
            &TAniplotForm::SelectedFileNamesListFrame_EntriesListBoxOnClick);
    connect(available, &TFileNamesListFrame::dataManagerClicked, this,
            [this] { DataManagerBitBtnsOnClick(0); });
    connect(selected, &TFileNamesListFrame::dataManagerClicked, this,
            [this] { DataManagerBitBtnsOnClick(1); });
    // Buttons whose handlers take no argument. The checked state that clicked carries is dropped,
    // so a handler that needs it asks the control itself. Since clicked is not emitted by
    // setChecked, code that ticks a box must also call the handler if its effect is wanted, as
    // BlinkTimerOnTimer does.
    const std::pair<QAbstractButton*, void (TAniplotForm::*)()> buttons[] = {
        {ui->SelectBitBtn, &TAniplotForm::SelectBitBtnOnClick},
        {ui->BackwardSpeedButton, &TAniplotForm::BackwardForwardSpeedButtonsOnClick},
        {ui->ForwardSpeedButton, &TAniplotForm::BackwardForwardSpeedButtonsOnClick},
        {ui->StopSpeedButton, &TAniplotForm::StopSpeedButtonOnClick},
        {ui->ScaleNowBitBtn, &TAniplotForm::ScaleNowBitBtnOnClick},
        {ui->UseMaskCheckBox, &TAniplotForm::UseMaskCheckBoxOnClick},
        {ui->ApplyColorsBitBtn, &TAniplotForm::ApplyColorsGrid},
        {ui->AddRadioButton, &TAniplotForm::EditMaskActionRadioButtonsOnClick},
        {ui->RemoveRadioButton, &TAniplotForm::EditMaskActionRadioButtonsOnClick},
        {ui->InvertRadioButton, &TAniplotForm::EditMaskActionRadioButtonsOnClick},
        {ui->ClearAllBitBtn, &TAniplotForm::ClearAllBitBtnOnClick},
        {ui->InvertAllBitBtn, &TAniplotForm::InvertAllBitBtnOnClick},
        {ui->ValueNowBitBtn, &TAniplotForm::ValueNowBitBtnOnClick},
        {ui->PositionNowBitBtn, &TAniplotForm::PositionNowBitBtnOnClick},
        {ui->MaskLoadBitBtn, &TAniplotForm::LoadBitBtnOnClick},
        {ui->MaskMergeBitBtn, &TAniplotForm::MergeBitBtnOnClick},
        {ui->MaskSaveBitBtn, &TAniplotForm::SaveBitBtnOnClick},
        {ui->ShowMaskCheckBox, &TAniplotForm::ShowMaskCheckBoxOnClick},
        {ui->BlinkStartSpeedButton, &TAniplotForm::BlinkStartSpeedButtonOnClick},
        {ui->BlinkStopSpeedButton, &TAniplotForm::BlinkStopSpeedButtonOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QAbstractButton::clicked, this, handler);
    connect(&PlayTimer, &QTimer::timeout, this, &TAniplotForm::PlayTimerOnTimer);
    connect(&BlinkTimer, &QTimer::timeout, this, &TAniplotForm::BlinkTimerOnTimer);
    // The step handed over is added to the stored setting, not to the text in the field, so a
    // refused step leaves setting and text as they were.
    BindUpDown(ui->TimeUpDown, [this](int step) { TimeUpDownOnClick(step); });
    BindUpDown(ui->BlinkTimeUpDown, [this](int step) { BlinkTimeUpDownOnClick(step); });
    connect(Chart, &TPlot2DChartFrame::ForwardUpdateCurveEvent, this,
            &TAniplotForm::ChartFrame_UpdateCurveEvent);
    connect(Chart, &TPlot2DChartFrame::ForwardUpdateMaskEvent, this,
            &TAniplotForm::ChartFrame_UpdateMaskEvent);
    connect(ui->ControlPageControl, &QTabWidget::currentChanged, this,
            &TAniplotForm::ControlPageControlOnChange);
    // activated is emitted for a choice made by the user and not for setCurrentIndex, so code that
    // sets an index has to call the handler itself where the effect is needed. ToolWindowOnShow
    // does this for the colour table.
    connect(ui->ScaleToFileComboBox, &QComboBox::activated, this,
            &TAniplotForm::ScaleToFileComboBoxOnChange);
    connect(ui->ColorTableComboBox, &QComboBox::activated, this,
            &TAniplotForm::ColorTableComboBoxOnChange);
    connect(TrafoComboBox, &QComboBox::activated, this, &TAniplotForm::TrafoComboBoxOnChange);
    for (QComboBox* compare : {ui->ValueMinComboBox, ui->ValueMaxComboBox})
        connect(compare, &QComboBox::activated, this, &TAniplotForm::CompareComboBoxesOnChange);
    connect(ui->PositionComboBox, &QComboBox::activated, this,
            &TAniplotForm::PositionComboBoxOnChange);
    // Unlike activated, textChanged is also emitted when the program changes the text. Clearing
    // the memo or filling it from a file therefore needs a signal blocker, or the mask would count
    // as modified at once.
    connect(ui->CommentMemo, &QPlainTextEdit::textChanged, this,
            &TAniplotForm::CommentMemoOnChange);

    // Typed numbers: the key filter of their kind and the exit check.
    BindNumericEdit(NumberOfColorsEdit, NumberOfColorsInputKind,
                    [this] { return NumberOfColorsEditOnExit(); });
    BindNumericEdit(LevelEdit, LevelInputKind, [this] { return LevelEditOnExit(); });
    // Nothing is stored when one of these fields is left: ValueNowBitBtnOnClick reads the texts
    // when they are needed.
    for (QLineEdit* limit : {ui->ValueMinEdit, ui->ValueMaxEdit})
        BindNumericEdit(limit, nullptr, LimitInputKind, TitlePrefix, ResultNotFloatNumber, [] {});
    // The input kind given here is only a start for all six fields. SetDetectorSize, called
    // further down, ends in SetPositionEditRanges, which gives each of them the kind and range
    // that suit the selection mode and the detector.
    for (int edit = 0; edit < MaskPositionEditCount; ++edit) {
        const auto which = static_cast<TMaskPositionEdit>(edit);
        QLineEdit* control = PositionEdit(which);
        // Does nothing for the four range fields. The lambda for a beam centre captures by value,
        // because the loop variables are gone by the time the field is left.
        TNumericEdit::TStore store = [] {};
        // A beam centre is written back as the header items hold it.
        if (which == PositionBeamCentreX || which == PositionBeamCentreY)
            store = [control, which] {
                control->setText(FormatItemValue(which == PositionBeamCentreX ? HistoryBeamcenterX
                                                                              : HistoryBeamcenterY,
                                                 StrToFloatOrUndefined(control->text())));
            };
        BindNumericEdit(control, PositionLabel(which), BeamCentreInputKind, TitlePrefix,
                        ResultOutOfRange, store);
    }

    // The settings the window keeps, and the start of the frame's settings.
    ui->UseMaskCheckBox->setChecked(chart.ScaleToFileMask);
    // Boxes and radio buttons are set from the chart's settings, so both start equal. No handler
    // runs here, as setChecked does not emit clicked.
    ui->ShowMaskCheckBox->setChecked(chart.ShowMask);
    ui->AddRadioButton->setChecked(chart.EditMaskAction == EditMaskAdd);
    ui->RemoveRadioButton->setChecked(chart.EditMaskAction == EditMaskRemove);
    ui->InvertRadioButton->setChecked(chart.EditMaskAction == EditMaskInvert);
    ui->TimeEdit->setText(QString::number(GlobalSettings.AniplotTimePerImage));
    ui->BlinkTimeEdit->setText(QString::number(GlobalSettings.AniplotShowMaskTime));
    SetFixedPitchFont(ui->CommentMemo);
    // Without a file list there is nothing to select or play. LoadDataSet enables all of these
    // again except the two direction buttons, which ShowSelectedDataFile switches according to the
    // position in the list.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->SelectBitBtn, ui->BackwardSpeedButton, ui->StopSpeedButton, ui->ForwardSpeedButton,
             ui->TimeLabel, ui->TimeEdit, ui->TimeUpDown})
        control->setEnabled(false);
    SetMaskSaveEnabled(false);
    SetPagesVisible(false);
    Chart->EditMaskAllowed = false;
    // Gives chart and mask file the detector's size and starts with an empty mask. The group box
    // title it sets is not final, since its text is loaded only by UpdateLanguage, which writes
    // the title again.
    SetDetectorSize();
    ColorsStringGridContentOnceAssigned = false;
    // The class name keeps this call from being dispatched as virtual. It has to precede the two
    // index settings below, because it fills the comparison boxes, and setCurrentIndex has no
    // effect on a box without entries.
    TAniplotForm::UpdateLanguage();
    ui->ValueMinComboBox->setCurrentIndex(GlobalSettings.AniplotEditMaskCompareValueMin);
    ui->ValueMaxComboBox->setCurrentIndex(GlobalSettings.AniplotEditMaskCompareValueMax);
    EnableDisableEditMaskValue();
    // Shows only the fields that the stored selection mode uses and gives them their labels and
    // ranges.
    PositionComboBoxOnChange(GlobalSettings.AniplotEditMaskPosition);
    ui->PageControl->setCurrentWidget(ui->PlotTabSheet);
    ui->ControlPageControl->setCurrentWidget(ui->DataFilesTabSheet);
}

TAniplotForm::~TAniplotForm() {
    // Stopped first, so that no tick can arrive while the window is being taken apart.
    PlayTimer.stop();
    BlinkTimer.stop();
    // The controls are destroyed after this window's fields; nothing they signal on the way
    // may reach the window any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    Chart->FreeFrame();
}

// Sets up three tables that look like one: titles, maximum and controls on top, the scrolling
// colour rows in the middle, and the minimum below. It also creates the controls that sit inside
// the cells and the editor that is laid over a level.
void TAniplotForm::DesignColorsGrids() {
    QTableWidget* fixed = ui->ColorsFixedStringGrid;
    QTableWidget* colors = ui->ColorsStringGrid;
    QTableWidget* minimum = ui->MinStringGrid;
    const int scrollBarWidth = colors->verticalScrollBar()->sizeHint().width();
    for (QTableWidget* grid : {fixed, colors, minimum}) {
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        // The fixed grids get a fourth, empty column as wide as the scroll bar; the colour grid
        // has its real scroll bar in that place.
        grid->setColumnCount(grid == colors ? GridColumns : GridColumns + 1);
        // Frame on both sides plus the scroll bar, to which the loop adds 96 + 132 + 132 = 360.
        // All grids count the scroll bar's width, whether they show it or have the filler column,
        // so their columns stay in line.
        int width = 2 * grid->frameWidth() + scrollBarWidth;
        for (int column = 0; column < GridColumns; ++column) {
            grid->setColumnWidth(column, GridColumnWidths[column]);
            width += GridColumnWidths[column];
        }
        if (grid != colors)
            grid->setColumnWidth(GridColumns, scrollBarWidth);
        grid->setFixedWidth(width);
    }
    // Always shown, even when the colours fit without scrolling; the width reserved above would
    // otherwise leave a gap on the right.
    colors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Keeps at least four colour rows visible: 4 * 22 = 88 pixels plus the frame.
    colors->setMinimumHeight(4 * GridRowHeight + 2 * colors->frameWidth());
    for (QTableWidget* grid : {fixed, minimum}) {
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setFocusPolicy(Qt::NoFocus);
        const int rows = grid == fixed ? FixedGridRows : 1;
        grid->setRowCount(rows);
        grid->setFixedHeight(rows * GridRowHeight + 2 * grid->frameWidth());
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column <= GridColumns; ++column) {
                // Creates the item, on which the line below depends: item() returns null for a
                // cell that was never filled.
                SetCell(grid, row, column, QString());
                // The title cells look like the fixed cells of a grid.
                if (row == 0 || column == 0 || column == GridColumns)
                    grid->item(row, column)->setBackground(palette().button());
            }
    }
    // The column of original values is fixed to the untransformed unit. Only the display column
    // offers a choice, by the combo box placed beside this cell.
    SetCell(fixed, 1, 1, TrafoTexts[Value2DX]);
    SetCell(fixed, MaxRow, 0, u"Max"_s);
    SetCell(minimum, 0, 0, u"Min"_s);

    // Row 1: the number of colours with its arrows, and the display transform.
    auto* number = new QWidget(fixed);
    // Edit field and arrows share one cell, so they are put into a container widget that
    // setCellWidget hands over to the grid.
    auto* layout = new QHBoxLayout(number);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    NumberOfColorsEdit = new QLineEdit(number);
    NumberOfColorsEdit->setObjectName(u"NumberOfColorsEdit"_s);
    NumberOfColorsEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NumberOfColorsUpDown = new QSpinBox(number);
    NumberOfColorsUpDown->setObjectName(u"NumberOfColorsUpDown"_s);
    NumberOfColorsUpDown->setFixedWidth(18);
    // A neutral source of clicks: the handler alone decides which numbers are allowed.
    BindUpDown(NumberOfColorsUpDown, [this](int step) { NumberOfColorsUpDownOnClick(step); });
    layout->addWidget(NumberOfColorsEdit);
    layout->addWidget(NumberOfColorsUpDown);
    fixed->setCellWidget(1, 0, number);
    TrafoComboBox = new QComboBox(fixed);
    TrafoComboBox->setObjectName(u"TrafoComboBox"_s);
    // The entries' positions are cast to TValue2DTrafo in TrafoComboBoxOnChange, so TrafoTexts has
    // to keep the order of that enumeration.
    for (const QString& text : TrafoTexts)
        TrafoComboBox->addItem(text);
    fixed->setCellWidget(1, 2, TrafoComboBox);

    // The colour rows: the colour itself, then the level in both units, a "?" cell in red.
    new TGridCellDrawer(colors, [this](QPainter& painter, int column, int row) {
        DrawColorsCell(painter, column, row);
    });
    // Follows the current cell, not the mouse, so moving with the keys opens the level editor as
    // well. The signal passes the new row and column first; the previous ones are not used.
    connect(colors, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { ColorsStringGridOnSelectCell(row, column); });
    // A child of the viewport, not of the grid, so that its position is in the same coordinates as
    // the cells it is laid over.
    LevelEdit = new QLineEdit(colors->viewport());
    LevelEdit->setObjectName(u"LevelEdit"_s);
    LevelEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LevelEdit->hide();
    // The editor does not move with the rows. After scrolling it would lie over the level of
    // another colour, so it is hidden.
    connect(colors->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { HideLevelEdit(); });
}

// Paints one cell of the colour rows. The level columns are drawn from their text; column 0 has no
// text and is painted from the chart's colour table, so a change of colours shows only after a
// repaint of the viewport.
void TAniplotForm::DrawColorsCell(QPainter& APainter, int AColumn, int ARow) {
    QTableWidget* grid = ui->ColorsStringGrid;
    if (AColumn > 0) {
        DrawCheckedGridCell(APainter, grid, AColumn, ARow, 1, 4);
        return;
    }
    const QRect cell = grid->visualRect(grid->model()->index(ARow, AColumn));
    APainter.fillRect(cell, grid->palette().color(QPalette::Base));
    // Rows and colour indices are not the same numbers and have to be converted by
    // LevelOfColorsRow. The count passed here is the table's length, while UpdateColorsGrid passes
    // NumberOfColors; both must agree, or a colour would stand beside the level of another one.
    const int level = LevelOfColorsRow(ARow, static_cast<int>(Chart->ColorTable.Colors.size()));
    if (level >= 0)
        APainter.fillRect(cell.adjusted(2, 2, -2, -2),
                          ColorToQColor(Chart->ColorTable.Colors[static_cast<std::size_t>(level)]));
}

// ---------------------------------------------------------------------------------------------
// Window

void TAniplotForm::ToolWindowOnShow() {
    // Settings may have changed while the window was hidden, so texts, times, scale mode and
    // position mode are taken from GlobalSettings again on each show, and the pages return to plot
    // and file list.
    Chart->ShowFrame();
    ui->HeaderTextGridFrame->ShowFrame();
    UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->PlotTabSheet);
    ui->ControlPageControl->setCurrentWidget(ui->DataFilesTabSheet);
    // Called directly because currentChanged is not emitted when the page set above was already
    // the current one; the permission to edit the mask would then keep its old value.
    ControlPageControlOnChange();
    // A programmatic click runs the stop handler as well as checking the button. It has no effect
    // on a disabled button, which is the state before a list has been loaded.
    ui->StopSpeedButton->click();
    ui->TimeEdit->setText(QString::number(GlobalSettings.AniplotTimePerImage));
    ui->BlinkTimeEdit->setText(QString::number(GlobalSettings.AniplotShowMaskTime));
    ui->ScaleToFileComboBox->setCurrentIndex(GlobalSettings.AniplotScaleToFile);
    // The table chosen keeps the number of colours the first time after the show.
    ColorTableComboBoxOnChange(ui->ColorTableComboBox->currentIndex());
    ui->BlinkStopSpeedButton->click();
    PositionComboBoxOnChange(GlobalSettings.AniplotEditMaskPosition);
}

// Returns the question to ask before the mask is lost, or nothing if there are no changes. The
// save button serves as the flag: each mask edit enables it, while loading, clearing and a
// successful save disable it.
std::optional<QString> TAniplotForm::UnsavedWorkQuestion() const {
    if (!ui->MaskSaveBitBtn->isEnabled())
        return std::nullopt;
    return AniplotFormOnCloseQueryText;
}

// Tells the caller nothing about the outcome. If the dialog is cancelled or fails, the save button
// stays enabled, so the mask still counts as unsaved.
void TAniplotForm::SaveUnsavedWork() {
    SaveBitBtnOnClick();
}

// Asks about the mask first and then lets the base class decide. Playing and blinking stop only
// once the close is accepted, so a refused close leaves them running.
bool TAniplotForm::ToolWindowOnCloseQuery() {
    {
        // Limited to the question by its own block. While it is open, ticks are refused, so
        // neither the image nor the mask display changes behind it.
        const TModalScope modal(ModalDepth);
        AskToSaveUnsavedWork();
    }
    if (!TSubWindow1Form::ToolWindowOnCloseQuery())
        return false;
    ui->StopSpeedButton->click();
    ui->BlinkStopSpeedButton->click();
    return true;
}

void TAniplotForm::hideEvent(QHideEvent* event) {
    // A hidden window plays nothing.
    StopTimer(PlayTimer);
    // Timers and buttons are set directly here, not by click(), so this works even when the stop
    // button is disabled.
    StopTimer(BlinkTimer);
    ui->StopSpeedButton->setChecked(true);
    ui->BlinkStopSpeedButton->setChecked(true);
    TSubWindow1Form::hideEvent(event);
}

// Renews every text for the language set and can be called at any time. The templates with
// placeholders are kept in members and filled later; the lists are rebuilt without changing the
// entry chosen. The calls at the end write the labels that are made from these texts.
void TAniplotForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(AniplotTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    StatisticsSumText = LanguageTextOf(AniplotTexts.StatisticsSum, language);
    StatisticsAverageText = LanguageTextOf(AniplotTexts.StatisticsAverage, language);
    StatisticsBCXText = LanguageTextOf(AniplotTexts.StatisticsBCX, language);
    StatisticsBCYText = LanguageTextOf(AniplotTexts.StatisticsBCY, language);
    MaskFileGroupBoxText = LanguageTextOf(AniplotTexts.MaskFileGroupBox, language);
    AniplotFormOnCloseQueryText = LanguageTextOf(AniplotTexts.CloseQuery, language);

    // Clearing a box loses its index, so the caller passes the index to restore, taken from the
    // settings. The texts have to come in the order of the enumeration, since the handlers cast
    // the index back to it.
    const auto refill = [language](QComboBox* box, std::span<const TLanguageText> texts,
                                   int index) {
        const QSignalBlocker blocker(box);
        box->clear();
        for (const TLanguageText& text : texts)
            box->addItem(LanguageTextOf(text, language));
        box->setCurrentIndex(index);
    };
    refill(ui->ScaleToFileComboBox, AniplotTexts.ScaleToFile, GlobalSettings.AniplotScaleToFile);
    refill(ui->PositionComboBox, AniplotTexts.Position, GlobalSettings.AniplotEditMaskPosition);
    {
        QComboBox* tables = ui->ColorTableComboBox;
        const QSignalBlocker blocker(tables);
        tables->clear();
        // The order of ColorTables() decides what a choice means: ColorTableComboBoxOnChange casts
        // the index to TColorTableType.
        for (const TColorTable& table : ColorTables())
            tables->addItem(LanguageTextOf(table.TextName, language));
        tables->setCurrentIndex(Chart->Properties.ColorTableType);
    }
    for (QComboBox* compare : {ui->ValueMinComboBox, ui->ValueMaxComboBox}) {
        const QSignalBlocker blocker(compare);
        // Read before clear(), which sets it to -1. A box filled for the first time has -1 here
        // and starts with CompareIgnore.
        const int index = compare->currentIndex();
        compare->clear();
        for (const QString& text : CompareTexts)
            compare->addItem(text);
        compare->setCurrentIndex(index < 0 ? CompareIgnore : index);
    }
    for (int column = 0; column < GridColumns; ++column)
        SetCell(ui->ColorsFixedStringGrid, 0, column,
                LanguageTextOf(AniplotTexts.GridTitle[column], language));

    Chart->UpdateLanguage(language);
    ui->HeaderTextGridFrame->UpdateLanguage(language);
    ui->AvailableFileNamesListFrame->UpdateLanguage(language);
    ui->SelectedFileNamesListFrame->UpdateLanguage(language);
    // Title, position labels and statistics are put together from the templates loaded above, so
    // they keep the old language until these calls.
    ShowMaskFileName();
    PositionComboBoxOnChange(GlobalSettings.AniplotEditMaskPosition);
    UpdateStatistics();
}

// Adapts everything that depends on the number of cells. Chart and mask file get the same size
// before ClearMask hands the mask over. The current mask is dropped without a question, so a
// caller that wants to keep changes has to ask beforehand.
void TAniplotForm::SetDetectorSize() {
    const std::int32_t sizeX = GlobalSettings.DetectorSizeX;
    const std::int32_t sizeY = GlobalSettings.DetectorSizeY;
    Chart->SetDataSize(sizeX, sizeY);
    CurrentMaskFile.Dimension(sizeX, sizeY);
    // The image held no longer fits the detector.
    if (Chart->AnyDataFileLoaded)
        HideImage();
    // Comes after the image has been hidden, so ClearMask does not rebuild the output text of a
    // file that is no longer shown.
    ClearMask();
    SetPositionEditRanges();
}

// Switches the pages that make sense only with data files. The plot page and the page of the file
// lists are left alone.
void TAniplotForm::SetPagesVisible(bool AVisible) {
    QTabWidget* controls = ui->ControlPageControl;
    for (QWidget* page : {ui->DisplayTabSheet, ui->MaskTabSheet, ui->CutTabSheet})
        controls->setTabVisible(controls->indexOf(page), AVisible);
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->HeaderTabSheet), AVisible);
}

// ---------------------------------------------------------------------------------------------
// Data files

std::optional<TDataFileNames> TAniplotForm::DataSetFileNames(const TDataSetRole& role) const {
    // The sample number selects the list: 0 the available files, 1 the selected ones.
    // DataManagerBitBtnsOnClick sends the same numbers with its request, and LoadDataSet uses them
    // for the answer.
    if (role.SampleNumber == 0)
        return ui->AvailableFileNamesListFrame->EntryFileNames();
    if (role.SampleNumber == 1)
        return ui->SelectedFileNamesListFrame->EntryFileNames();
    return std::nullopt;
}

// Takes the file names from the data manager into one of the two lists and shows the entry
// selected there. A new available list also renews the stored headers, the header table and the
// pages; a new selected list changes nothing but its own entries and the image. Numbers other than
// 0 and 1 are refused before anything is touched.
TResultCode TAniplotForm::LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) {
    const std::int32_t list = role.SampleNumber;
    if (list != 0 && list != 1)
        return ResultNotOK;
    const TBusyScope busy;
    // Stopped before the entries are replaced, so that the play does not go on in a list with
    // other files.
    ui->StopSpeedButton->click();
    TDataFileNames loaded;
    TResultCode result = ResultNotOK;
    {
        const TModalScope modal(ModalDepth); // the failures are shown together
        result = LoadHeaderList(AFileNames, loaded, RawAniData);
    }
    TFileNamesListFrame* available = ui->AvailableFileNamesListFrame;
    TFileNamesListFrame* selected = ui->SelectedFileNamesListFrame;
    if (list == 0) {
        available->ClearEntries();
        available->AddDataEntries(loaded);
        // This array runs parallel to the entries: header i belongs to entry i. It is emptied even
        // when the new list has no entries, since the old headers describe files that are gone.
        AvailableFileHeaders.clear();
        if (available->AnyEntries()) {
            available->SetToFirstEntry();
            available->RemoveAdditionalEntriesFrom(*selected);
            for (const TDataFileName& name : available->EntryFileNames()) {
                TBlockFileHeader header;
                // A file that cannot be read again keeps an empty header.
                if (LoadDataFileHeader(name.FullName, RawAniData, GlobalSettings.ReadMode) ==
                    ResultOK)
                    CopyBlockLinesToHeader(header);
                // Stands outside the condition so that positions stay aligned. If the second of
                // three files fails, the array still has three elements and the third file finds
                // its header at index 2.
                AvailableFileHeaders.push_back(std::move(header));
            }
        }
        ShowHeadersInGrid(*ui->HeaderTextGridFrame, CommonHeader, available->EntryFileNames(),
                          AvailableFileHeaders);
        const bool any = available->AnyEntries();
        for (QWidget* control :
             std::initializer_list<QWidget*>{ui->StopSpeedButton, ui->TimeLabel, ui->TimeEdit,
                                             ui->TimeUpDown, ui->SelectBitBtn})
            control->setEnabled(any);
        // An empty available list hides the display, mask, cut and header pages, even if the
        // selected list still has entries.
        SetPagesVisible(any);
        AvailableListIsCurrent = true;
    } else {
        selected->ClearEntries();
        selected->AddDataEntries(loaded);
        selected->SetToFirstEntry();
        AvailableListIsCurrent = false;
    }
    // Makes the next image count as the first after the data manager when UpdatePlot decides about
    // the levels. If the file cannot be shown, UpdatePlot is not reached and the flag waits for
    // the next image.
    JustAfterDataManager = true;
    ShowSelectedDataFile();
    // The result of reading the headers. A failure to show the image afterwards is reported by its
    // own message and does not change it.
    return result;
}

// The list that was loaded or clicked last. Image, direction buttons and play all work on this
// one.
TFileNamesListFrame* TAniplotForm::CurrentFileNamesListFrame() const {
    return AvailableListIsCurrent ? ui->AvailableFileNamesListFrame
                                  : ui->SelectedFileNamesListFrame;
}

TFileNamesListFrame* TAniplotForm::OtherFileNamesListFrame() const {
    return AvailableListIsCurrent ? ui->SelectedFileNamesListFrame
                                  : ui->AvailableFileNamesListFrame;
}

// Finds the position in the available list for whichever list is current, because the headers are
// stored by that list only. An entry of the selected list is looked up by its text; -1 means that
// nothing is selected there.
int TAniplotForm::CurrentEntryIndex() const {
    const TFileNamesListFrame* available = ui->AvailableFileNamesListFrame;
    if (AvailableListIsCurrent)
        return available->SelectedEntry();
    const std::optional<QString> text = ui->SelectedFileNamesListFrame->SelectedEntryText();
    return text ? available->IndexOfEntry(*text) : -1;
}

// The one way from a selected entry to the image, used by clicks, loading and the play timer. It
// either shows the file completely or hides the image, so nothing of another file is left on the
// screen.
void TAniplotForm::ShowSelectedDataFile() {
    // Keeps the selection in one list at a time, so the user can see which list the image comes
    // from.
    OtherFileNamesListFrame()->ClearSelection();
    const TFileNamesListFrame* list = CurrentFileNamesListFrame();
    const bool any = list->AnyEntries();
    // A button is disabled where there is no entry left in its direction; with one entry both are.
    ui->BackwardSpeedButton->setEnabled(any && !list->FirstEntryIsSelected());
    ui->ForwardSpeedButton->setEnabled(any && !list->LastEntryIsSelected());
    const int entry = list->SelectedEntry();
    const TDataFileNames& names = list->EntryFileNames();
    // No entry, no image: the last one shown would pass for a file of this list.
    if (!any || entry < 0 || static_cast<std::size_t>(entry) >= names.size()) {
        HideImage();
        return;
    }
    const TDataFileName& name = names[static_cast<std::size_t>(entry)];
    TBlockFileHeader header;
    TAniPoints points;
    TResultCode result = ResultNotOK;
    {
        // The block ends the busy state before the result is examined, so the error message does
        // not appear while the window still counts as busy.
        const TBusyScope busy;
        result = LoadDataFile(name, header, points);
    }
    if (result != ResultOK) {
        ShowUnreadableFile(result, name.FullName);
        return;
    }
    // Stored before UpdateOutputText runs below, which falls back on it for a file that is not in
    // the available list.
    ShownFileHeader = std::move(header);
    // Only the counts go into the chart. They are moved out, so points must not be used after this
    // line.
    Chart->AddCurve(TPlot2DChartFrame::TCurveData{std::move(points.CellsCounts), name.FullName});
    // UpdatePlot and UpdateStatistics return early while no file counts as loaded, so the frame is
    // shown before they are called.
    if (!Chart->AnyDataFileLoaded)
        Chart->SetFrameVisible(true);
    UpdateOutputText();
    UpdatePlot();
}

// Takes away all that belongs to the image: header, output text, frame, statistics and range. The
// range cells come last because UpdateDataRangeGrid blanks them only when no file counts as
// loaded.
void TAniplotForm::HideImage() {
    ClearHeaderLines(ShownFileHeader);
    Chart->ResetOutputText();
    Chart->SetFrameVisible(false);
    ClearStatistics();
    UpdateDataRangeGrid();
}

// Nothing of an earlier file stays on the screen as if it were this one's, and a play stops
// before the message, so that no tick shows it again.
void TAniplotForm::ShowUnreadableFile(TResultCode AResult, const QString& AFileName) {
    ui->StopSpeedButton->click();
    HideImage();
    // Set up after the play has been stopped; it still holds back the blink timer while the
    // message is open.
    const TModalScope modal(ModalDepth);
    ShowMessageBox(DataFileLoadErrorText(AResult, RawAniData, AFileName), TitlePrefix, OK, Error);
}

// Brings range, levels and image up to date for new data or a changed use of the mask. The
// statistics are not touched here: they follow through ChartFrame_UpdateCurveEvent.
void TAniplotForm::UpdatePlot() {
    if (!Chart->AnyDataFileLoaded)
        return;
    Chart->CalculateDataMinMaxTrafo();
    UpdateDataRangeGrid();
    // Scale mode and the flag are evaluated before the flag is reset in the next line; the other
    // way round, the mode that scales after the data manager would see no new list.
    const bool spread = LevelsFollowFile(GlobalSettings.AniplotScaleToFile, JustAfterDataManager,
                                         ColorsStringGridContentOnceAssigned);
    JustAfterDataManager = false;
    // Spreading the levels redraws the image already.
    if (spread)
        ScaleColorsToDataFile();
    else
        Chart->UpdateCurve();
}

// Writes maximum and minimum in original and display units. Without a file the texts remain empty,
// so this call also clears the cells.
void TAniplotForm::UpdateDataRangeGrid() {
    TDataRangeTexts texts;
    if (Chart->AnyDataFileLoaded)
        texts = DataRangeTexts(Chart->DataMinTrafo, Chart->DataMaxTrafo,
                               Chart->Properties.DataTrafoType);
    SetCell(ui->ColorsFixedStringGrid, MaxRow, 1, texts.MaxOriginal);
    SetCell(ui->ColorsFixedStringGrid, MaxRow, 2, texts.MaxDisplay);
    SetCell(ui->MinStringGrid, 0, 1, texts.MinOriginal);
    SetCell(ui->MinStringGrid, 0, 2, texts.MinDisplay);
}

// Spreads the levels over the range of the current image, then reads them back into the table.
// Called by the button as well as automatically, so it does not look at the scale mode.
void TAniplotForm::ScaleColorsToDataFile() {
    Chart->ScaleLevelsToFullCurve();
    UpdateColorsGrid();
}

// Copies the chart's levels into the table, one row for each colour. The number of colours is
// written even without an image; the rows need the levels of a loaded file and are left as they
// are until then. Text typed into the table but not accepted by the chart is overwritten.
void TAniplotForm::UpdateColorsGrid() {
    NumberOfColorsEdit->setText(QString::number(Chart->Properties.NumberOfColors));
    if (!Chart->AnyDataFileLoaded)
        return;
    QTableWidget* grid = ui->ColorsStringGrid;
    const int n = Chart->Properties.NumberOfColors;
    if (grid->rowCount() != n)
        grid->setRowCount(n);
    const TFloat2DArray& levels = Chart->LevelTable;
    for (int row = 0; row < n; ++row) {
        const auto level = static_cast<std::size_t>(LevelOfColorsRow(row, n));
        for (int column = 1; column <= 2; ++column) {
            // LevelTable[0] holds original and LevelTable[1] display units, so column 1 reads
            // index 0 and column 2 index 1. If a unit or a level is missing, the cell becomes
            // empty.
            const TFloat1DArray* units = levels.size() > static_cast<std::size_t>(column - 1)
                                             ? &levels[column - 1]
                                             : nullptr;
            SetCell(grid, row, column,
                    units != nullptr && level < units->size()
                        ? Chart->FormatDataValue((*units)[level])
                        : QString());
        }
    }
    // The colours of column 0 are painted, not stored as text, so changing the items alone would
    // not redraw them.
    grid->viewport()->update();
}

// Takes the levels from the table into the chart, all or none. Both columns are read completely
// before anything is changed, and a single unreadable cell leaves the chart's levels and image as
// they were.
void TAniplotForm::ApplyColorsGrid() {
    QTableWidget* grid = ui->ColorsStringGrid;
    const int n = grid->rowCount();
    TFloat1DArray original(static_cast<std::size_t>(n), UndefinedFloat);
    TFloat1DArray display(static_cast<std::size_t>(n), UndefinedFloat);
    int errors = 0;
    for (int row = 0; row < n; ++row) {
        // The same row conversion as in UpdateColorsGrid, in the other direction, so a table that
        // is filled and applied unchanged keeps its order.
        const auto level = static_cast<std::size_t>(LevelOfColorsRow(row, n));
        original[level] = GridCellFloat(grid, 1, row, errors);
        display[level] = GridCellFloat(grid, 2, row, errors);
    }
    if (errors > 0) {
        // Redraws the table before the message opens, so that the user can see the marked cells
        // while reading the number of errors.
        grid->viewport()->update();
        const TModalScope modal(ModalDepth);
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                       TitlePrefix, OK, Error);
        return;
    }
    if (!ApplyColorsGridLevels(Chart->LevelTable, original, display))
        return;
    // Both columns are written again from the accepted levels before the image is redrawn with
    // them.
    UpdateColorsGrid();
    Chart->UpdateCurve();
}

// Sum, mean and beam centre of the image, with masked cells taken into account only when the box
// for using the mask is ticked. Showing or hiding the mask has no influence on them.
void TAniplotForm::UpdateStatistics() {
    if (!Chart->AnyDataFileLoaded) {
        ClearStatistics();
        return;
    }
    // The values start as undefined, so nothing uninitialised reaches the formatting below.
    double sum = UndefinedFloat;
    double average = UndefinedFloat;
    double centreX = UndefinedFloat;
    double centreY = UndefinedFloat;
    Chart->CalculateStatistics(sum, average, centreX, centreY,
                               ui->UseMaskCheckBox->isChecked() ? UseMaskYes : UseMaskNo);
    ui->StatisticsSumLabel->setText(FormatText(StatisticsSumText, {Chart->FormatDataValue(sum)}));
    ui->StatisticsAverageLabel->setText(
        FormatText(StatisticsAverageText, {Chart->FormatDataValue(average)}));
    // Beam centres are written in the format of the corresponding header items, not as data
    // values, so that they can be compared with the header.
    ui->StatisticsBCXLabel->setText(
        FormatText(StatisticsBCXText, {FormatItemValue(HistoryBeamcenterX, centreX)}));
    ui->StatisticsBCYLabel->setText(
        FormatText(StatisticsBCYText, {FormatItemValue(HistoryBeamcenterY, centreY)}));
}

void TAniplotForm::ClearStatistics() {
    for (QLabel* label : {ui->StatisticsSumLabel, ui->StatisticsAverageLabel,
                          ui->StatisticsBCXLabel, ui->StatisticsBCYLabel})
        label->clear();
}

// Rebuilds the texts that accompany printed or exported images. They contain the file's header,
// the name of the mask file and whether the mask is shown, so it has to be called after a change
// of any of these.
void TAniplotForm::UpdateOutputText() {
    // A file of the selected list that the available list lacks has its own header only.
    const int index = CurrentEntryIndex();
    // The reference points into the array or to ShownFileHeader and is used only within this call.
    // An index of -1, or one beyond the array, leads to the header read with the image.
    const TBlockFileHeader& header =
        index >= 0 && static_cast<std::size_t>(index) < AvailableFileHeaders.size()
            ? AvailableFileHeaders[static_cast<std::size_t>(index)]
            : ShownFileHeader;
    // Emptied first, since the blocks below are appended and would otherwise pile up with each
    // call.
    Chart->ResetOutputText();
    for (const TOutputText& block :
         AniplotOutputText(header, CurrentMaskFile.NameOfFile, Chart->Properties.ShowMask)) {
        // Items, values and units are parallel lists; the loop runs over the items and takes the
        // other two at the same index.
        Chart->AddOutputTextBlock(block.Title, block.Layout);
        for (std::size_t i = 0; i < block.Items.size(); ++i)
            Chart->AddOutputTextItem(block.Items[i], block.Values[i], block.Units[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers of the data files page

void TAniplotForm::AvailableFileNamesListFrame_EntriesListBoxOnClick() {
    AvailableListIsCurrent = true;
    ShowSelectedDataFile();
}

// A double click copies the selected entries to the other list. The image is not loaded again
// here.
void TAniplotForm::AvailableFileNamesListFrame_EntriesListBoxOnDblClick() {
    AvailableListIsCurrent = true;
    SelectBitBtnOnClick();
}

void TAniplotForm::SelectedFileNamesListFrame_EntriesListBoxOnClick() {
    AvailableListIsCurrent = false;
    ShowSelectedDataFile();
}

// Asks the data manager for files without a reduction or sample number; the list number goes along
// and comes back to LoadDataSet as the sample number.
void TAniplotForm::DataManagerBitBtnsOnClick(std::int32_t AList) {
    ConnectDataManager(NoReduction, UndefinedInteger, AList);
}

void TAniplotForm::SelectBitBtnOnClick() {
    ui->AvailableFileNamesListFrame->CopySelectedEntriesTo(*ui->SelectedFileNamesListFrame);
}

// The pressed button is the only record of the direction, so handlers change it by checking a
// button and there is no second variable to keep in step.
TAutoPlay TAniplotForm::AutoPlay() const {
    if (ui->ForwardSpeedButton->isChecked())
        return AutoPlayForward;
    if (ui->BackwardSpeedButton->isChecked())
        return AutoPlayBackward;
    return AutoPlayStopped;
}

void TAniplotForm::BackwardForwardSpeedButtonsOnClick() {
    (void)StartTimer(PlayTimer, GlobalSettings.AniplotTimePerImage); // 1 .. 999 s always fit
}

void TAniplotForm::StopSpeedButtonOnClick() {
    ui->StopSpeedButton->setChecked(true);
    StopTimer(PlayTimer);
}

// A tick is skipped, not postponed, while this window has a message or dialog open or the program
// asks timers to wait. The timer is not stopped, so a later tick continues.
bool TAniplotForm::TickRefused() const {
    return ModalDepth > 0 || TimerTickMustWait();
}

// Moves one entry in the current list and shows it. The step is computed from the selection before
// the move, and the play is stopped before the file is shown.
void TAniplotForm::PlayTimerOnTimer() {
    if (TickRefused())
        return;
    TFileNamesListFrame* list = CurrentFileNamesListFrame();
    const TAutoPlay play = AutoPlay();
    const TAutoPlayStep step =
        AutoPlayStep(play, list->SelectedEntry(), list->NumberOfAllEntries());
    if (play == AutoPlayForward)
        (void)list->SetToNextEntry(); // at the last entry the step stops the play
    else if (play == AutoPlayBackward)
        (void)list->SetToPreviousEntry();
    if (step.Stop)
        ui->StopSpeedButton->click();
    // Also runs after a stop, so the entry reached last is still shown. If its file cannot be
    // read, ShowUnreadableFile stops the play.
    ShowSelectedDataFile();
}

void TAniplotForm::TimeUpDownOnClick(int AStep) {
    // Out of range, the step is ignored, not clamped: at 999 a step of +1 gives 1000 and changes
    // nothing, and at 1 a step of -1 gives 0 and is refused as well.
    const std::int32_t seconds = GlobalSettings.AniplotTimePerImage + AStep;
    if (seconds < 1 || seconds > MaximumTimePerImage)
        return;
    GlobalSettings.AniplotTimePerImage = seconds;
    ui->TimeEdit->setText(QString::number(seconds));
    (void)SetTimerSeconds(PlayTimer, seconds); // 1 .. 999 s always fit
}

// ---------------------------------------------------------------------------------------------
// Handlers of the chart and the display page

void TAniplotForm::ChartFrame_UpdateCurveEvent() {
    // Answers the chart's signal that its curve has been updated. This is where the statistics of
    // a new image come from, since UpdatePlot does not compute them.
    UpdateColorsGrid();
    UpdateStatistics();
}

// Cells edited in the chart go straight into the mask it holds, so all that is left to do here is
// to mark the mask as changed.
void TAniplotForm::ChartFrame_UpdateMaskEvent() {
    SetMaskSaveEnabled(true);
}

// Mouse edits are allowed only while the mask page is in front, so clicks on the image from the
// other pages cannot change the mask.
void TAniplotForm::ControlPageControlOnChange() {
    Chart->EditMaskAllowed = ui->ControlPageControl->currentWidget() == ui->MaskTabSheet;
}

// Stores the choice for the images to come. The one shown keeps its levels; the button next to the
// box scales it at once.
void TAniplotForm::ScaleToFileComboBoxOnChange(int AIndex) {
    if (AIndex >= ScaleToFileAlways && AIndex <= ScaleToFileNever)
        GlobalSettings.AniplotScaleToFile = static_cast<TScaleToFile>(AIndex);
}

void TAniplotForm::ScaleNowBitBtnOnClick() {
    ScaleColorsToDataFile();
}

// The box has two effects: the range for the levels leaves out masked cells or not, which needs a
// new minimum and maximum, and UpdateStatistics reads the box itself.
void TAniplotForm::UseMaskCheckBoxOnClick() {
    Chart->Properties.ScaleToFileMask = ui->UseMaskCheckBox->isChecked();
    UpdatePlot();
}

// Also called on each show with the index already set, so it must work when the table has not
// changed. An index of -1, from a box without a choice, is ignored.
void TAniplotForm::ColorTableComboBoxOnChange(int AIndex) {
    if (AIndex < 0 || AIndex >= ColorTableTypeCount)
        return;
    Chart->SetColorTableType(static_cast<TColorTableType>(AIndex));
    UpdateColorsGrid();
}

// Starts from the text in the field, not from the number in use, so a number typed but not yet
// accepted is the base of the step. NumberOfColorsOf knows the limits of the table and returns
// nothing for a number it does not allow.
void TAniplotForm::NumberOfColorsUpDownOnClick(int AStep) {
    const std::optional<std::int32_t> number =
        NumberOfColorsOf(NumberOfColorsEdit->text(), AStep, Chart->Properties.ColorTableType);
    if (!number)
        return;
    Chart->SetNumberOfColors(*number);
    UpdateColorsGrid();
}

// Never holds the user in the field: a number that is not allowed is replaced by the one in use
// when UpdateColorsGrid writes the text again, so the result is true in all cases.
bool TAniplotForm::NumberOfColorsEditOnExit() {
    const std::optional<std::int32_t> number =
        NumberOfColorsOf(NumberOfColorsEdit->text(), 0, Chart->Properties.ColorTableType);
    // A number not allowed gives way to the number in use.
    if (number && *number != Chart->Properties.NumberOfColors)
        Chart->SetNumberOfColors(*number);
    UpdateColorsGrid();
    return true;
}

// A new transform changes the display unit of range and levels. The levels are therefore spread
// anew whatever the scale mode says, and levels typed before are replaced.
void TAniplotForm::TrafoComboBoxOnChange(int AIndex) {
    if (AIndex != Value2DX && AIndex != Value2DLog10X)
        return;
    Chart->SetTrafoType(static_cast<TValue2DTrafo>(AIndex));
    UpdateDataRangeGrid();
    ScaleColorsToDataFile();
}

// Opens the editor over a level. Column 0 shows the colour and cannot be edited; no current cell
// arrives as -1 and closes the editor.
void TAniplotForm::ColorsStringGridOnSelectCell(int ARow, int AColumn) {
    QTableWidget* grid = ui->ColorsStringGrid;
    if (ARow < 0 || AColumn < 1 || AColumn > 2) {
        HideLevelEdit();
        return;
    }
    // LevelEditOnExit needs the cell the editor was opened for, and the grid's current cell may
    // already be another one by then.
    LevelEditRow = ARow;
    LevelEditColumn = AColumn;
    PlaceControlOnGridCell(LevelEdit, grid, AColumn, ARow);
}

void TAniplotForm::HideLevelEdit() {
    // The focus goes to the grid first: handed on by the hidden editor, it would move the
    // grid's current cell on like a Tab key and bring the editor back one cell further. No cell
    // stays current, so the next click on the same cell edits it again.
    QTableWidget* grid = ui->ColorsStringGrid;
    // Without the blocker, setting the current cell to -1 below would signal a change, and
    // ColorsStringGridOnSelectCell would call this function again.
    const QSignalBlocker blocker(grid);
    if (LevelEdit->hasFocus())
        grid->setFocus();
    LevelEdit->hide();
    grid->setCurrentCell(-1, -1);
}

// Checks the typed level and puts it into the chart's table; the result false tells the caller
// that the number was not accepted, and the editor stays open. The image is not redrawn here,
// which happens when the table is applied.
bool TAniplotForm::LevelEditOnExit() {
    // Hiding the editor takes its focus away and can bring this check back; for a hidden editor
    // there is nothing to take over.
    if (!LevelEdit->isVisible())
        return true;
    {
        const TModalScope modal(ModalDepth);
        if (CheckEditValueDefaultWithMessage(LevelEdit, nullptr, LevelInputKind, TitlePrefix,
                                             ResultNotFloatNumber, GlobalSettings.Language))
            return false;
    }
    // The row is converted to a level as for display. Column 2 means display units, column 1
    // original ones. Whatever becomes of the value, the table is filled again below from the
    // levels actually stored.
    const int level = LevelOfColorsRow(LevelEditRow, Chart->Properties.NumberOfColors);
    (void)SetTypedLevel(Chart->LevelTable, Chart->Properties.DataTrafoType, level,
                        LevelEditColumn == 2, StrToFloatOrUndefined(LevelEdit->text()));
    HideLevelEdit();
    UpdateColorsGrid();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Mask

void TAniplotForm::ApplyMaskToFrame() {
    // The chart receives the mask file's own cells. TakeMaskFromFrame later recognises them by
    // their address and then has nothing to copy.
    Chart->ApplyMask(CurrentMaskFile.CellsMasked);
}

// Makes CurrentMaskFile hold what the user sees. It has to run before each edit or save that works
// on the file's cells, or changes kept in another mask of the chart would be lost.
void TAniplotForm::TakeMaskFromFrame() {
    // The frame edits the mask file's own cells; any other mask it holds is copied in.
    const TBoolean2DArray& shown = Chart->CurrentMask();
    if (&shown == &CurrentMaskFile.CellsMasked)
        return;
    TBoolean2DArray& cells = CurrentMaskFile.CellsMasked;
    // Runs over the file's size, not the chart's. With 128 columns in the file and 64 in the
    // chart, columns 64 to 127 become unmasked. Any value other than 0 is stored as 1.
    for (std::size_t y = 0; y < cells.Height(); ++y)
        for (std::size_t x = 0; x < cells.Width(); ++x)
            cells[y][x] = y < shown.Height() && x < shown.Width() && shown[y][x] != 0 ? 1 : 0;
}

// Apart from the button, this sets the state that UnsavedWorkQuestion asks for, so each function
// that changes or stores the mask has to end with it.
void TAniplotForm::SetMaskSaveEnabled(bool AEnabled) {
    ui->MaskSaveBitBtn->setEnabled(AEnabled);
}

void TAniplotForm::ShowMaskFileName() {
    ui->MaskFileGroupBox->setTitle(FormatText(MaskFileGroupBoxText, {CurrentMaskFile.NameOfFile}));
}

// Back to an empty mask without name and comment. This counts as unmodified, so no question
// follows on closing.
void TAniplotForm::ClearMask() {
    CurrentMaskFile.Clear();
    ApplyMaskToFrame();
    ShowMaskFileName();
    {
        const QSignalBlocker blocker(ui->CommentMemo);
        ui->CommentMemo->clear();
    }
    // Stands after all changes to mask and memo, so that no signal they cause can leave the mask
    // marked as modified.
    SetMaskSaveEnabled(false);
    if (Chart->AnyDataFileLoaded)
        UpdateOutputText();
}

// If neither of the first two buttons is down, invert applies. The chart's mouse edits and the
// selection by position both use this setting.
void TAniplotForm::EditMaskActionRadioButtonsOnClick() {
    Chart->Properties.EditMaskAction = ui->AddRadioButton->isChecked()      ? EditMaskAdd
                                       : ui->RemoveRadioButton->isChecked() ? EditMaskRemove
                                                                            : EditMaskInvert;
}

void TAniplotForm::ClearAllBitBtnOnClick() {
    ClearMask();
}

// Take over, change, hand back, mark as changed: the sequence that all edits of the file's own
// cells follow.
void TAniplotForm::InvertAllBitBtnOnClick() {
    TakeMaskFromFrame();
    CurrentMaskFile.Invert();
    ApplyMaskToFrame();
    SetMaskSaveEnabled(true);
}

// Shows a limit field only when its comparison is in use. A field that is hidden is also emptied,
// so an old number cannot come back unseen when the comparison is switched on again. With both
// comparisons ignored there is no condition and the button is disabled.
void TAniplotForm::EnableDisableEditMaskValue() {
    const auto operation = [](const QComboBox* box) {
        const int index = box->currentIndex();
        return index == CompareLE || index == CompareLT ? static_cast<TCompareOperation>(index)
                                                        : CompareIgnore;
    };
    const TCompareOperation minOperation = operation(ui->ValueMinComboBox);
    const TCompareOperation maxOperation = operation(ui->ValueMaxComboBox);
    for (const auto& [edit, compare] :
         {std::pair{ui->ValueMinEdit, minOperation}, std::pair{ui->ValueMaxEdit, maxOperation}}) {
        if (compare == CompareIgnore)
            edit->clear();
        edit->setVisible(compare != CompareIgnore);
    }
    ui->ValueNowBitBtn->setEnabled(minOperation != CompareIgnore || maxOperation != CompareIgnore);
}

// The settings are what ValueNowBitBtnOnClick reads later, so they are written before the fields
// are adapted. An index outside the two comparisons, including -1, is stored as CompareIgnore.
void TAniplotForm::CompareComboBoxesOnChange() {
    const auto operation = [](const QComboBox* box) {
        const int index = box->currentIndex();
        return index == CompareLE || index == CompareLT ? static_cast<TCompareOperation>(index)
                                                        : CompareIgnore;
    };
    GlobalSettings.AniplotEditMaskCompareValueMin = operation(ui->ValueMinComboBox);
    GlobalSettings.AniplotEditMaskCompareValueMax = operation(ui->ValueMaxComboBox);
    EnableDisableEditMaskValue();
}

void TAniplotForm::ValueNowBitBtnOnClick() {
    // The values are those of the file shown; without one there are none to select by.
    if (!Chart->AnyDataFileLoaded) {
        QApplication::beep();
        return;
    }
    // An empty field gives an undefined number, which is the normal case for a limit whose
    // comparison is ignored. The order of the limits is checked together with the comparisons for
    // that reason.
    const double min = StrToFloatOrUndefined(ui->ValueMinEdit->text());
    const double max = StrToFloatOrUndefined(ui->ValueMaxEdit->text());
    const TCompareOperation minOperation = GlobalSettings.AniplotEditMaskCompareValueMin;
    const TCompareOperation maxOperation = GlobalSettings.AniplotEditMaskCompareValueMax;
    if (!ValueLimitsInOrder(min, minOperation, maxOperation, max)) {
        const TModalScope modal(ModalDepth);
        ShowResultMessage(ResultNotMinLessThanMax, QString(), TitlePrefix);
        return;
    }
    // The chart changes the mask it holds by itself, so there is no taking over before and no
    // handing back after. Saving fetches the cells later.
    Chart->EditMaskByValue(min, minOperation, maxOperation, max);
    SetMaskSaveEnabled(true);
}

// The array follows the order of TMaskPositionEdit, and so does the one in PositionLabel: index 1
// gives Position1MaxEdit here and Position1ToLabel there. A new field needs a place in both.
QLineEdit* TAniplotForm::PositionEdit(TMaskPositionEdit AEdit) const {
    const std::array<QLineEdit*, MaskPositionEditCount> edits = {
        ui->Position1MinEdit, ui->Position1MaxEdit, ui->Position2MinEdit,
        ui->Position2MaxEdit, ui->BeamcenterXEdit,  ui->BeamcenterYEdit};
    return edits[static_cast<std::size_t>(AEdit)];
}

QWidget* TAniplotForm::PositionLabel(TMaskPositionEdit AEdit) const {
    const std::array<QWidget*, MaskPositionEditCount> labels = {
        ui->Position1Label,   ui->Position1ToLabel, ui->Position2Label,
        ui->Position2ToLabel, ui->BeamcenterXLabel, ui->BeamcenterYLabel};
    return labels[static_cast<std::size_t>(AEdit)];
}

// The permitted numbers depend on the selection mode and on the detector, so this is called when
// either changes. It sets the checks only; a text already typed stays until it is checked again.
void TAniplotForm::SetPositionEditRanges() {
    const TEditMaskPosition mode = GlobalSettings.AniplotEditMaskPosition;
    for (int edit = 0; edit < MaskPositionEditCount; ++edit) {
        const auto which = static_cast<TMaskPositionEdit>(edit);
        // BindNumericEdit attaches its checker to the field as a child, where it is found again. A
        // field without one is passed over.
        auto* binding = PositionEdit(which)->findChild<TNumericEdit*>();
        if (binding == nullptr)
            continue;
        const TEditCheckRange range = MaskPositionEditRange(
            mode, which, GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY);
        binding->SetInputKind(range.InputKind);
        binding->SetRange(range.Min, range.Max);
    }
}

// Stores the mode and adapts the fields to it. Also called by the program with the stored mode,
// after a change of language or a new show, since the label texts depend on both.
void TAniplotForm::PositionComboBoxOnChange(int AIndex) {
    if (AIndex < EditMaskColumn || AIndex > EditMaskSector)
        return;
    const auto mode = static_cast<TEditMaskPosition>(AIndex);
    GlobalSettings.AniplotEditMaskPosition = mode;
    if (ui->PositionComboBox->currentIndex() != AIndex) {
        const QSignalBlocker blocker(ui->PositionComboBox);
        ui->PositionComboBox->setCurrentIndex(AIndex);
    }
    for (int edit = 0; edit < MaskPositionEditCount; ++edit) {
        const auto which = static_cast<TMaskPositionEdit>(edit);
        const bool used = MaskPositionEditUsed(mode, which);
        PositionEdit(which)->setVisible(used);
        PositionLabel(which)->setVisible(used);
    }
    // The sector uses the same four fields as the rectangle with another meaning: the second pair
    // is then an angle and its width, so the word between them changes to the width's symbol
    // instead of "to".
    const bool sector = mode == EditMaskSector;
    const QString& to = LanguageTextOf(AniplotTexts.To, GlobalSettings.Language);
    ui->Position1Label->setText(sector ? u"R:"_s : u"X:"_s);
    ui->Position1ToLabel->setText(to);
    ui->Position2Label->setText(sector ? ThetaText : u"Y:"_s);
    ui->Position2ToLabel->setText(sector ? DeltaThetaText : to);
    SetPositionEditRanges();
}

// Selects cells by column, row, rectangle or sector. The input is read completely and bad fields
// are marked first; the mask is changed only if there is no error.
void TAniplotForm::PositionNowBitBtnOnClick() {
    const TEditMaskPosition mode = GlobalSettings.AniplotEditMaskPosition;
    TMaskPositionTexts texts;
    // All six texts are passed on, hidden ones included. The mode decides which of them count, and
    // the marking loop below skips the others as well.
    for (int edit = 0; edit < MaskPositionEditCount; ++edit)
        texts[static_cast<std::size_t>(edit)] =
            PositionEdit(static_cast<TMaskPositionEdit>(edit))->text();
    const TMaskPositionSelection selection =
        ReadMaskPosition(mode, texts, GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY);
    // Serves MarkControlInvalid only, which wants a counter; decision and message use the number
    // found by ReadMaskPosition. Fields that are right get their mark removed, so one left by an
    // earlier attempt disappears.
    int errors = 0;
    for (int edit = 0; edit < MaskPositionEditCount; ++edit) {
        const auto which = static_cast<TMaskPositionEdit>(edit);
        if (!MaskPositionEditUsed(mode, which))
            continue;
        if (selection.Invalid[static_cast<std::size_t>(edit)])
            MarkControlInvalid(PositionLabel(which), errors);
        else
            MarkControlValid(PositionLabel(which));
    }
    if (selection.Errors > 0) {
        const TModalScope modal(ModalDepth);
        ShowMessageBox(
            FormatText(CommonTexts().InputValueErrors, {QString::number(selection.Errors)}),
            TitlePrefix, OK, Error);
        return;
    }
    TakeMaskFromFrame();
    // The selection is applied with the same action, add, remove or invert, as clicks in the
    // chart.
    EditMaskByPosition(CurrentMaskFile, mode, selection, Chart->Properties.EditMaskAction);
    ApplyMaskToFrame();
    SetMaskSaveEnabled(true);
}

// Replaces the current mask by one from a file. A cancelled dialog changes nothing; if the file
// does not fit the image, a message follows and the chart is not given a new mask.
void TAniplotForm::LoadBitBtnOnClick() {
    std::optional<TLoadedBlockFile> loaded;
    {
        const TModalScope modal(ModalDepth);
        loaded = LoadMaskFileDialog();
    }
    if (!loaded)
        return;
    // The target size is that of the chart's data, and the conversion goes directly into
    // CurrentMaskFile, whose name and comment are shown below.
    const TResultCode result =
        ConvertLoadedMask(CurrentMaskFile, loaded->Buffer, loaded->FileName,
                          Chart->Properties.DataSizeX, Chart->Properties.DataSizeY);
    if (result != ResultOK) {
        const TModalScope modal(ModalDepth);
        ShowResultMessage(result, loaded->FileName, TitlePrefix);
        return;
    }
    ApplyMaskToFrame();
    ShowMaskFileName();
    {
        const QSignalBlocker blocker(ui->CommentMemo);
        ui->CommentMemo->setPlainText(CurrentMaskFile.CommentLines().join(u'\n'));
    }
    // A mask just read equals its file, so there is nothing to save. This also settles the state
    // if handing over the mask has raised a signal.
    SetMaskSaveEnabled(false);
    if (Chart->AnyDataFileLoaded)
        UpdateOutputText();
}

// Combines the current mask with one from a file. The file is converted into a mask of its own
// first, so an unsuitable file leaves the current one untouched.
void TAniplotForm::MergeBitBtnOnClick() {
    std::optional<TLoadedBlockFile> loaded;
    {
        const TModalScope modal(ModalDepth);
        loaded = LoadMaskFileDialog();
    }
    if (!loaded)
        return;
    // The merged file's name and comment are not taken over.
    TAniMaskFile merged(0, 0);
    const TResultCode result =
        ConvertLoadedMask(merged, loaded->Buffer, loaded->FileName, Chart->Properties.DataSizeX,
                          Chart->Properties.DataSizeY);
    if (result != ResultOK) {
        const TModalScope modal(ModalDepth);
        ShowResultMessage(result, loaded->FileName, TitlePrefix);
        return;
    }
    // Brings the chart's edits into the file's cells before merging; without it the merge could
    // start from an older state.
    TakeMaskFromFrame();
    CurrentMaskFile.MergeCells(merged.CellsMasked);
    ApplyMaskToFrame();
    SetMaskSaveEnabled(true);
}

// The cells are fetched from the chart before the dialog opens, and the dialog gets the memo for
// the comment. Cancelling and failing are treated alike: name and save button stay as they are, so
// the changes still count as unsaved.
void TAniplotForm::SaveBitBtnOnClick() {
    TakeMaskFromFrame();
    TResultCode result = ResultNotOK;
    {
        const TModalScope modal(ModalDepth);
        result = SaveMaskFileDialog(CurrentMaskFile, ui->CommentMemo);
    }
    if (result != ResultOK)
        return;
    // Shown again because the dialog may have given the mask another name, which also appears in
    // the output text below.
    ShowMaskFileName();
    SetMaskSaveEnabled(false);
    if (Chart->AnyDataFileLoaded)
        UpdateOutputText();
}

// The comment is saved with the mask, so typing in it counts as a change of the mask.
void TAniplotForm::CommentMemoOnChange() {
    SetMaskSaveEnabled(true);
}

// Affects the display only, not the cells or the statistics. The output text says whether the mask
// is shown and is therefore rebuilt.
void TAniplotForm::ShowMaskCheckBoxOnClick() {
    Chart->SetShowMask(ui->ShowMaskCheckBox->isChecked());
    if (Chart->AnyDataFileLoaded)
        UpdateOutputText();
}

void TAniplotForm::BlinkStartSpeedButtonOnClick() {
    (void)StartTimer(BlinkTimer, GlobalSettings.AniplotShowMaskTime); // 1 .. 10 s always fit
}

// Leaves the mask shown or hidden as the last tick left it; the box for showing it tells which.
void TAniplotForm::BlinkStopSpeedButtonOnClick() {
    ui->BlinkStopSpeedButton->setChecked(true);
    StopTimer(BlinkTimer);
}

// Switches the mask display at each tick. With a time of 2 s the mask is visible for 2 s and
// hidden for 2 s. A refused tick returns before the timer is stopped, so blinking goes on once the
// dialog is closed.
void TAniplotForm::BlinkTimerOnTimer() {
    if (TickRefused())
        return;
    // Each phase lasts the whole time, however long showing or hiding the mask takes.
    StopTimer(BlinkTimer);
    ui->ShowMaskCheckBox->setChecked(!ui->ShowMaskCheckBox->isChecked());
    // setChecked does not emit clicked, so the handler has to be called here for the chart to
    // follow the box.
    ShowMaskCheckBoxOnClick();
    (void)StartTimer(BlinkTimer, GlobalSettings.AniplotShowMaskTime);
}

// Works as TimeUpDownOnClick does, with 10 s as the upper limit: a step from 10 to 11 or from 1 to
// 0 is ignored.
void TAniplotForm::BlinkTimeUpDownOnClick(int AStep) {
    const std::int32_t seconds = GlobalSettings.AniplotShowMaskTime + AStep;
    if (seconds < 1 || seconds > MaximumShowMaskTime)
        return;
    GlobalSettings.AniplotShowMaskTime = seconds;
    ui->BlinkTimeEdit->setText(QString::number(seconds));
    (void)SetTimerSeconds(BlinkTimer, seconds); // 1 .. 10 s always fit
}
