/*
 * Drives a window that shows a set of isotropic data files as curves, scales and masks them, and
 * writes curves and masks to files. LoadDataSet hands a list to LoadFiles, which fills IsodataSet
 * and builds one chart curve per file. From then on a file's index in IsodataSet is also its curve
 * number in the chart, and legends, saving and masking all depend on that. The scale in use lives
 * in Chart->Properties, with the edits as its front end. MaskFile holds the mask apart from the
 * chart until it is applied, and the enabled state of MaskSaveBitBtn doubles as its "modified"
 * flag.
 */
#include "processing/Isoplot.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DSettings.h"
#include "output/frmTextGrid.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/SaveRunExt.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Isoplot.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

using namespace Qt::StringLiterals;

// Each entry holds the English, German and Spanish wording in that order. Designated initializers
// have to follow the order of the members in TIsoplotTexts, so a new text goes to the same place
// in both. FormatText puts the number in place of %s. The limit 65535 is written out in the texts,
// so it has to be changed here too if the limit in the code ever changes.
const TIsoplotTexts IsoplotTexts = {
    .WindowTitle = {u"Isotropic data files: Plot and Merge"_s,
                    u"Isotrope Datenfiles: Grafik und Verbinden"_s,
                    u"Archivos de datos isotrópicos: Trazar y unir"_s},
    .MultiplierIncrement = {u"1 click: * "_s, u"1 Klick: * "_s, u"1 clic: * "_s},
    .OffsetIncrement = {u"1 click: + "_s, u"1 Klick: + "_s, u"1 clic: + "_s},
    .MaskNotApplied = {u"The mask could not be applied due to the following errors."_s,
                       u"Die Maske konnte wegen folgender Fehler nicht angewendet werden."_s,
                       u"~The mask could not be applied due to the following errors."_s},
    .CloseQuery = {u"The mask has been modified. Do you want to save it?"_s,
                   u"Die Maske wurde geändert. Wollen Sie sie speichern?"_s,
                   u"La máscara ha sido modificada. ¿Desea guardarla?"_s},
    .TooManyPoints =
        {u"The curve holds %s points, but a data file can hold at most 65535."_s,
         u"Die Kurve hat %s Punkte, ein Datenfile kann aber höchstens 65535 enthalten."_s,
         u"~The curve holds %s points, but a data file can hold at most 65535."_s},
    .ValuesTooLarge =
        {u"The multipliers and offsets make values of the curve too large to be written."_s,
         u"Die Faktoren und Offsets machen Werte der Kurve zu groß zum Speichern."_s,
         u"~The multipliers and offsets make values of the curve too large to be written."_s},
    .TooManyFiles =
        {u"%s data files cannot be shown together; at most 65535 can."_s,
         u"%s Datenfiles können nicht zusammen gezeigt werden; höchstens 65535 können es."_s,
         u"~%s data files cannot be shown together; at most 65535 can."_s},
    .PlotTabSheet = {u"Data table and Plot"_s, u"Datentabelle und Grafik"_s,
                     u"Tabla de datos y gráfico"_s},
    .HeaderTabSheet = {u"Header information"_s, u"Header-Information"_s,
                       u"Información de cabecera"_s},
    .MaskTabSheet = {u"Mask"_s, u"Maske"_s, u"Máscara"_s},
    .NoFilesLabel = {u"No data files are loaded."_s, u"Es sind keine Datenfiles geladen."_s,
                     u"No hay archivos de datos cargados."_s},
    .SaveGroupBox = {u"Save data file"_s, u"Datenfile speichern"_s, u"Guardar archivo de datos"_s},
    .MergedSaveBitBtn = {u"Merged"_s, u"Verbunden"_s, u"Unido"_s},
    .AllFilesGroupBox = {u"All data files"_s, u"Alle Datenfiles"_s,
                         u"Todos los archivos de datos"_s},
    .CommonMultiplierLabel = {u"Multiplier:"_s, u"Faktor:"_s, u"Multiplicador:"_s},
    .CommonOffsetLabel = {u"Offset:"_s, u"Offset:"_s, u"Desplazamiento:"_s},
    .InfoGroupBox = {u"Show as information"_s, u"Als Information zeigen"_s,
                     u"Mostrar como información"_s},
    .MaskingGroupBox = {u"Masking"_s, u"Maskieren"_s, u"Enmascarar"_s},
    .Only1YPerXCheckBox = {u"Only 1 Y-value per X"_s, u"Nur 1 Y-Wert pro X"_s,
                           u"Solo 1 valor Y por X"_s},
    .MaskNegativeCheckBox = {u"Mask negative Y"_s, u"Negative Y maskieren"_s,
                             u"Enmascarar Y negativos"_s},
    .ApplyMaskBitBtn = {u"Apply mask"_s, u"Maske anwenden"_s, u"Aplicar máscara"_s},
    .DataManagerBitBtn = {u"Data manager"_s, u"Datenmanager"_s, u"Gestor de datos"_s},
    .GroupGroupBox = {u"Group data files"_s, u"Datenfiles gruppieren"_s,
                      u"Agrupar archivos de datos"_s},
    .DefineBitBtn = {u"Define"_s, u"Definieren"_s, u"Definir"_s},
    .SelectBitBtn = {u"Select"_s, u"Auswählen"_s, u"Seleccionar"_s},
    .PreviousBitBtn = {u"Previous"_s, u"Vorherige"_s, u"Anterior"_s},
    .NextBitBtn = {u"Next"_s, u"Nächste"_s, u"Siguiente"_s},
    .MaskFileGroupBox = {u"What to do with this mask file"_s,
                         u"Was mit diesem Maskenfile geschehen soll"_s,
                         u"Qué hacer con este archivo de máscara"_s},
    .MaskLoadBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .MaskSaveBitBtn = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .MaskUpdateBitBtn = {u"Update"_s, u"Aktualisieren"_s, u"Actualizar"_s},
    .CommentGroupBox = {u"Comment"_s, u"Kommentar"_s, u"Comentario"_s},
    .MaskSettingsGroupBox = {u"Settings"_s, u"Einstellungen"_s, u"Ajustes"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"PlotTabSheet", IsoplotTexts.PlotTabSheet},
    {"HeaderTabSheet", IsoplotTexts.HeaderTabSheet},
    {"MaskTabSheet", IsoplotTexts.MaskTabSheet},
    {"NoFilesLabel", IsoplotTexts.NoFilesLabel},
    {"SaveGroupBox", IsoplotTexts.SaveGroupBox},
    {"MergedSaveBitBtn", IsoplotTexts.MergedSaveBitBtn},
    {"AllFilesGroupBox", IsoplotTexts.AllFilesGroupBox},
    {"CommonMultiplierLabel", IsoplotTexts.CommonMultiplierLabel},
    {"CommonOffsetLabel", IsoplotTexts.CommonOffsetLabel},
    {"InfoGroupBox", IsoplotTexts.InfoGroupBox},
    {"MaskingGroupBox", IsoplotTexts.MaskingGroupBox},
    {"Only1YPerXCheckBox", IsoplotTexts.Only1YPerXCheckBox},
    {"MaskNegativeCheckBox", IsoplotTexts.MaskNegativeCheckBox},
    {"ApplyMaskBitBtn", IsoplotTexts.ApplyMaskBitBtn},
    {"DataManagerBitBtn", IsoplotTexts.DataManagerBitBtn},
    {"GroupGroupBox", IsoplotTexts.GroupGroupBox},
    {"DefineBitBtn", IsoplotTexts.DefineBitBtn},
    {"SelectBitBtn", IsoplotTexts.SelectBitBtn},
    {"PreviousBitBtn", IsoplotTexts.PreviousBitBtn},
    {"NextBitBtn", IsoplotTexts.NextBitBtn},
    {"MaskFileGroupBox", IsoplotTexts.MaskFileGroupBox},
    {"MaskLoadBitBtn", IsoplotTexts.MaskLoadBitBtn},
    {"MaskSaveBitBtn", IsoplotTexts.MaskSaveBitBtn},
    {"MaskUpdateBitBtn", IsoplotTexts.MaskUpdateBitBtn},
    {"CommentGroupBox", IsoplotTexts.CommentGroupBox},
    {"MaskSettingsGroupBox", IsoplotTexts.MaskSettingsGroupBox},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// clang-format on

constexpr int CommonValueInputKind = InputKindFloat;

} // namespace

// Sets up in a fixed order: chart properties before InitFrame, start values of the controls before
// the signals that would react to them, and UpdateLanguage near the end, because it calls handlers
// that need the chart and the track bars ready.
TIsoplotForm::TIsoplotForm(QWidget* parent)
    : TSubWindow1Form(IsoplotWindow, parent), ui(std::make_unique<Ui::TIsoplotForm>()) {
    ui->setupUi(this);
    setObjectName(u"IsoplotForm"_s);
    SetToolWindowFrame();
    Chart = ui->ChartFrame;

    // The chart's settings controls go into this form's SettingsFrame instead of the chart frame
    // itself, which is why SetLoadedState has to show and hide both frames.
    Chart->DesignFrameWithExternalSettings(ui->SettingsFrame, nullptr, nullptr,
                                           frm1DChartTableControls, frm1DSettingsErrorBars);
    TPlot1DChartFrame::TProperties& chart = Chart->Properties;
    chart.TableChartRatio = 0.6;
    chart.Only1YPerX = false;
    chart.MaskNegative = false;
    // Multiplier 1 and offset 0 leave the data as read. The two edits are filled from these
    // properties further down, so the start values are stated just once.
    chart.CommonMultiplier = 1.0;
    chart.CommonOffset = 0.0;
    chart.ValueTrafoX = Value1DX;
    chart.ValueTrafoY = Value1DY;
    chart.AxisStyleX = AxisLogarithmic;
    chart.AxisStyleY = AxisLogarithmic;
    chart.PlotType = Plot1DTypeLinePoint;
    chart.ErrorBars = false;
    chart.OutputWindowTitle = TitlePrefix;
    chart.OutputPrinterQueueTitle = u"Tolvane"_s;
    chart.OutputPrinterPageTitle = u"Tolvane"_s;
    chart.OutputPrinterPageInfo = NoticeOfOrigin;
    chart.OutputFormat = GraphFormatEMF;
    chart.OutputOrientation = GraphOrientationPortrait;
    chart.OutputLegend = true;
    // The output directory is copied when the window is built. The header grid below gets the same
    // directory through DesignFrame.
    chart.OutputDirectory = GlobalSettings.DataDirectoryWork;
    Chart->InitFrame();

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

    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(Chart, ui->HeaderTextGridFrame);

    // Handlers.
    const std::pair<QAbstractButton*, void (TIsoplotForm::*)()> buttons[] = {
        {ui->Only1YPerXCheckBox, &TIsoplotForm::Only1YPerXCheckBoxOnClick},
        {ui->MaskNegativeCheckBox, &TIsoplotForm::MaskNegativeCheckBoxOnClick},
        {ui->ApplyMaskBitBtn, &TIsoplotForm::ApplyMaskBitBtnOnClick},
        {ui->MaskUpdateBitBtn, &TIsoplotForm::MaskUpdateBitBtnOnClick},
        {ui->MaskLoadBitBtn, &TIsoplotForm::MaskLoadBitBtnOnClick},
        {ui->MaskSaveBitBtn, &TIsoplotForm::MaskSaveBitBtnOnClick},
        {ui->DataManagerBitBtn, &TIsoplotForm::DataManagerBitBtnOnClick},
        {ui->DefineBitBtn, &TIsoplotForm::DefineBitBtnOnClick},
        {ui->SelectBitBtn, &TIsoplotForm::SelectBitBtnOnClick},
        {ui->PreviousBitBtn, &TIsoplotForm::PreviousBitBtnOnClick},
        {ui->NextBitBtn, &TIsoplotForm::NextBitBtnOnClick},
    };
    // QAbstractButton::clicked is emitted when the user clicks, not when setChecked is called.
    // Code that sets a check box therefore has to pass the new state to the chart itself, as
    // ApplyMaskBitBtnOnClick does.
    for (const auto& [button, handler] : buttons)
        connect(button, &QAbstractButton::clicked, this, handler);
    // Both save buttons share one handler; the flag tells the current curve (false) from the
    // merged one (true).
    connect(ui->CurrentSaveBitBtn, &QAbstractButton::clicked, this,
            [this] { SaveBitBtnsOnClick(false); });
    connect(ui->MergedSaveBitBtn, &QAbstractButton::clicked, this,
            [this] { SaveBitBtnsOnClick(true); });
    // The caption of the save button names the current curve, so it has to follow each change of
    // the selection in the chart.
    connect(Chart, &TPlot1DChartFrame::CurrentCurveChanged, this, &TIsoplotForm::CaptionSaveButton);
    connect(ui->CommentMemo, &QPlainTextEdit::textChanged, this,
            &TIsoplotForm::CommentMemoOnChange);
    // QComboBox::activated reports a choice by the user, not a change made by code, so refilling
    // the list does not count as a new choice.
    connect(ui->InfoComboBox, &QComboBox::activated, this, &TIsoplotForm::InfoComboBoxOnChange);
    BindUpDown(ui->CommonMultiplierUpDown, [this](int step) { MultiplierUpDownOnClick(step); });
    BindUpDown(ui->CommonOffsetUpDown, [this](int step) { OffsetUpDownOnClick(step); });
    BindNumericEdit(ui->CommonMultiplierEdit, CommonValueInputKind,
                    [this] { return CheckAndApplyCommonMultiplier(); });
    BindNumericEdit(ui->CommonOffsetEdit, CommonValueInputKind,
                    [this] { return CheckAndApplyCommonOffset(); });

    // The mask area starts empty; only Update has something to take.
    SetFixedPitchFont(ui->CommentMemo, ui->SettingsMemo);
    {
        // The memo is already connected to CommentMemoOnChange. Blocking its signals keeps this
        // clearing from being taken for an edit of the comment.
        const QSignalBlocker blocker(ui->CommentMemo);
        ClearAndDisableControls(ui->CommentMemo, ui->SettingsMemo, ui->ApplyMaskBitBtn,
                                ui->MaskSaveBitBtn, nullptr);
    }
    ui->MaskUpdateBitBtn->setEnabled(true);
    // There are no groups to choose from yet. EnableDisableGroupBitBtns turns these buttons on
    // once the group window reports some.
    for (QWidget* control : {ui->SelectBitBtn, ui->PreviousBitBtn, ui->NextBitBtn})
        control->setEnabled(false);
    ui->Only1YPerXCheckBox->setChecked(chart.Only1YPerX);
    ui->MaskNegativeCheckBox->setChecked(chart.MaskNegative);
    ui->CommonMultiplierEdit->setText(FormatControlValue(chart.CommonMultiplier));
    ui->CommonOffsetEdit->setText(FormatControlValue(chart.CommonOffset));
    // The positions run from 0 to IncrementPositions - 1 because they index the increment tables
    // directly. The range is set before the stored positions, and QSlider pulls a value outside it
    // to the nearest end.
    for (QSlider* bar : {ui->MultiplierTrackBar, ui->OffsetTrackBar})
        bar->setRange(0, IncrementPositions - 1);
    ui->MultiplierTrackBar->setValue(GlobalSettings.IsoplotMultiplierIncrementIndex);
    ui->OffsetTrackBar->setValue(GlobalSettings.IsoplotOffsetIncrementIndex);
    // Connected after the start positions are set, so setting them calls no handler. The first
    // call comes from UpdateLanguage below, which also puts the increments into the chart
    // properties.
    connect(ui->MultiplierTrackBar, &QSlider::valueChanged, this,
            &TIsoplotForm::MultiplierTrackBarOnChange);
    connect(ui->OffsetTrackBar, &QSlider::valueChanged, this,
            &TIsoplotForm::OffsetTrackBarOnChange);
    {
        const QSignalBlocker blocker(ui->InfoComboBox);
        FillInfoItemNames(ui->InfoComboBox, GlobalSettings.IsoplotInfoItem);
    }
    SetLoadedState(false);
    // Named with its class because a virtual call inside a constructor does not reach a further
    // override anyway. It has to come after the track bars have their positions, since it reads
    // them.
    TIsoplotForm::UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->PlotTabSheet);
}

// Runs while the child widgets still exist: QWidget deletes them later, in the base class
// destructor, when ui and the other fields are already gone. Connections made with lambdas are cut
// here as well if they name this window as their context object.
TIsoplotForm::~TIsoplotForm() {
    // The controls are destroyed after this window's fields; nothing they signal on the way
    // may reach the window any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Chart points to a child widget that the form does not delete itself. The frame is released
    // after the disconnecting, so a CurrentCurveChanged sent during the release finds no receiver
    // here.
    Chart->FreeFrame();
}

// ---------------------------------------------------------------------------------------------
// Window

void TIsoplotForm::ToolWindowOnShow() {
    Chart->ShowFrame();
    ui->HeaderTextGridFrame->ShowFrame();
    UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->PlotTabSheet);
}

// The enabled state of the save button is the record of unsaved changes: MaskUpdateBitBtnOnClick
// and CommentMemoOnChange switch it on, and the save dialog switches it off once the file is
// written. Enabling the button for some other reason would bring up the question on closing.
std::optional<QString> TIsoplotForm::UnsavedWorkQuestion() const {
    if (!ui->MaskSaveBitBtn->isEnabled())
        return std::nullopt;
    return IsoplotFormOnCloseQueryText;
}

// Takes the same way as the button, so the user still gets the file dialog here.
void TIsoplotForm::SaveUnsavedWork() {
    MaskSaveBitBtnOnClick();
}

bool TIsoplotForm::ToolWindowOnCloseQuery() {
    // The mask question comes before the group window is closed. The base class then has the last
    // word on whether this window may close.
    AskToSaveUnsavedWork();
    // The groups belong to this window: their window goes with it.
    if (IsoplotDataGroupForm != nullptr && IsoplotDataGroupForm->isVisible())
        IsoplotDataGroupForm->close();
    return TSubWindow1Form::ToolWindowOnCloseQuery();
}

// Besides the captions, this refreshes texts that are put together at run time. It may run at any
// time after construction, so it has to leave values and selections as they are.
void TIsoplotForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(IsoplotTexts.WindowTitle, language));
    // Captions pairs a control's object name with its text. A control renamed in the form file
    // needs the same new name in that table to keep its caption.
    ApplyCaptions(this, Captions, language);
    // These copies have to be fetched before the track bar handlers are called below, because the
    // handlers build their labels from them.
    MultiplierIncrementText = LanguageTextOf(IsoplotTexts.MultiplierIncrement, language);
    OffsetIncrementText = LanguageTextOf(IsoplotTexts.OffsetIncrement, language);
    MaskNotAppliedText = LanguageTextOf(IsoplotTexts.MaskNotApplied, language);
    IsoplotFormOnCloseQueryText = LanguageTextOf(IsoplotTexts.CloseQuery, language);
    {
        // The item names depend on the language, so the list is built anew with the stored item
        // chosen again. No signal of the combo box gets out meanwhile.
        const QSignalBlocker blocker(ui->InfoComboBox);
        FillInfoItemNames(ui->InfoComboBox, GlobalSettings.IsoplotInfoItem);
    }
    Chart->UpdateLanguage(language);
    ui->HeaderTextGridFrame->UpdateLanguage(language);
    // Calling the handlers with the unchanged positions rewrites the labels in the new language.
    // The stored indexes and the increments come out the same.
    MultiplierTrackBarOnChange(ui->MultiplierTrackBar->value());
    OffsetTrackBarOnChange(ui->OffsetTrackBar->value());
    CaptionSaveButton();
}

// The data manager and the groups stay offered while the window is empty: they are the
// only ways to load curves.
void TIsoplotForm::SetLoadedState(bool ALoaded) {
    // The list type is spelled out because the controls have different widget classes, from which
    // the compiler could not deduce one common element type.
    for (QWidget* control : std::initializer_list<QWidget*>{ui->ChartFrame, ui->SettingsFrame,
                                                            ui->SaveGroupBox, ui->AllFilesGroupBox,
                                                            ui->InfoGroupBox, ui->MaskingGroupBox})
        control->setVisible(ALoaded);
    ui->NoFilesLabel->setVisible(!ALoaded);
    QTabWidget* pages = ui->PageControl;
    // The plot page is left alone, so one tab remains in the empty window. setTabVisible takes an
    // index, hence the lookup by page, which still holds if the tabs are rearranged.
    for (QWidget* page : {ui->HeaderTabSheet, ui->MaskTabSheet})
        pages->setTabVisible(pages->indexOf(page), ALoaded);
}

// Has to be called after anything that can change the current curve or its short legend: loading,
// another information item, another language, or a selection in the chart.
void TIsoplotForm::CaptionSaveButton() {
    ui->CurrentSaveBitBtn->setText(Chart->GetCurrentCurveLegendNameYShort());
}

// ---------------------------------------------------------------------------------------------
// Data files

std::optional<TDataFileNames> TIsoplotForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    // Gives the names in the order of the curves, as LoadFiles left them. With nothing loaded the
    // result is an empty list, not an empty optional.
    return IsodataSet.FileNames;
}

TResultCode TIsoplotForm::LoadDataSet(const TDataFileNames& AFileNames,
                                      const TDataSetRole& /*role*/) {
    // The set counts its files in 16 bits: more are refused before anything changes.
    if (AFileNames.size() > static_cast<std::size_t>(MaximumIsoFiles)) {
        // The return below comes before LoadFiles, so the curves, headers and mask already in the
        // window stay as they were.
        ShowMessageBox(
            FormatText(LanguageTextOf(IsoplotTexts.TooManyFiles, GlobalSettings.Language),
                       {QString::number(AFileNames.size())}),
            TitlePrefix, OK, Error);
        return ResultNotOK; // nothing of the list was accepted
    }
    const TBusyScope busy;
    return LoadFiles(AFileNames);
}

// Translates the stored combo box index into a header item. Index 0 gives no item, just as an
// index outside InfoItems does, so the legends are then built without an information item.
std::optional<TInfoItemKey> TIsoplotForm::ShownInfoItem() const {
    const std::int32_t index = GlobalSettings.IsoplotInfoItem;
    if (index <= 0 || index >= InfoItemCount)
        return std::nullopt;
    const TInfoItem& item = InfoItems[static_cast<std::size_t>(index)];
    return TInfoItemKey{item.InfoBlock, item.InfoItem};
}

TResultCode TIsoplotForm::LoadFiles(const TDataFileNames& AFileNames) {
    QStringList errors;
    // Read in the order given first, because sorting needs the contents of the files. Problems are
    // gathered and shown in one message, and loading goes on with what could be read.
    ReadDataSet(IsodataSet, AFileNames, errors);
    if (!errors.isEmpty())
        ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, errors, TitlePrefix, OK,
                                  Warning);
    // The curve order; every file is in memory now and none is read twice.
    QStringList none;
    // The second call puts the set into its final order. All code below, and the curve numbers,
    // rely on this order, so no index into the set may be kept from before this line.
    ReadDataSet(IsodataSet, SortDataSetFileNames(IsodataSet), none);

    Chart->RemoveAllCurves();
    // A point type of 0 or more is one the file already has. These are all reserved before the
    // first AddCurve, since a reservation made inside the loop below would come too late for the
    // curves added earlier.
    for (const TIsoPoints& points : IsodataSet.IsoPoints)
        if (points.PointType >= 0)
            Chart->ReservePointType(points.PointType);
    const std::optional<TInfoItemKey> info = ShownInfoItem();
    for (std::size_t file = 0; file < IsodataSet.IsoPoints.size(); ++file) {
        TIsoPoints& points = IsodataSet.IsoPoints[file];
        const auto i = static_cast<int>(file);
        TCurveData curve;
        curve.DataX = points.PointsX;
        curve.DataY = points.PointsY;
        curve.DataXE = points.PointsXE;
        curve.DataYE = points.PointsYE;
        curve.DataMasked.resize(points.PointsUnmasked.size());
        // The set marks the points to use, the chart marks the points to leave out, so the flag is
        // turned round. Any value but 0 counts as used: flags 1, 0, 2 become 0, 1, 0.
        for (std::size_t p = 0; p < points.PointsUnmasked.size(); ++p)
            curve.DataMasked[p] = points.PointsUnmasked[p] != 0 ? 0 : 1;
        curve.LegendNameYLong = CurveLegendName(IsodataSet, i, info);
        curve.LegendNameYShort = CurveInformation(IsodataSet, i, info);
        // The x content is common to the set, while the y content is read from each file's own
        // header.
        curve.ContentNameX = IsodataSet.CommonContentX;
        curve.ContentNameY =
            GetHeaderItemValue(IsodataSet.FileHeaders[file], FileBlock, FileContentY);
        // The curve carries its index in the set. SaveBitBtnsOnClick uses it to find the file name
        // and header that belong to a curve.
        curve.IDNumber = i;
        curve.PointType = points.PointType;
        // AddCurve returns the point type the curve got. Keeping it in the set lets the reserving
        // loop above find it if the same points are loaded again.
        points.PointType = Chart->AddCurve(curve);
    }
    // CommonFileHeader, passed along here, is also what the header of a merged file starts from.
    ShowHeadersInGrid(*ui->HeaderTextGridFrame, CommonFileHeader, IsodataSet.FileNames,
                      IsodataSet.FileHeaders);

    const bool any = !IsodataSet.FileNames.empty();
    SetLoadedState(any);
    // A mask can outlive the data set it came from, so it may be offered for the new files at
    // once. Whether it fits them is checked when it is applied.
    if (any && (MaskFile.VarContentExists || MaskFile.BufferContentExists))
        ui->ApplyMaskBitBtn->setEnabled(true);
    CaptionSaveButton();
    return any ? ResultOK : ResultNotOK;
}

void TIsoplotForm::InfoComboBoxOnChange(int AIndex) {
    // Rejects -1, which Qt uses for "no item". Index 0 is let through and stored: it is the choice
    // that shows no information.
    if (AIndex < 0 || AIndex >= InfoItemCount)
        return;
    GlobalSettings.IsoplotInfoItem = AIndex;
    const std::optional<TInfoItemKey> info = ShownInfoItem();
    // Only the legends are renewed; curves, scales and masks stay untouched. The loop index serves
    // as curve number because the curves were added in the order of the set.
    for (std::size_t file = 0; file < IsodataSet.FileNames.size(); ++file) {
        const auto i = static_cast<int>(file);
        Chart->SetLegendNameY(i, CurveLegendName(IsodataSet, i, info),
                              CurveInformation(IsodataSet, i, info));
    }
    CaptionSaveButton();
}

// ---------------------------------------------------------------------------------------------
// Common multiplier and offset

bool TIsoplotForm::CheckAndApplyCommonMultiplier() {
    // Only positive numbers pass here, unlike for the offset. With a wrong value the up-down
    // control is switched off and the property keeps its last good value, so the chart goes on
    // showing a valid scale.
    const bool wrong = CheckEditValueDefaultWithMessage(
        ui->CommonMultiplierEdit, ui->CommonMultiplierLabel, InputKindFloatPositive, TitlePrefix,
        ResultNotFloatNumber, GlobalSettings.Language);
    ui->CommonMultiplierUpDown->setEnabled(!wrong);
    if (wrong)
        return false;
    Chart->Properties.CommonMultiplier = StrToFloatOrUndefined(ui->CommonMultiplierEdit->text());
    // The text is written back in the standard format, so different ways of typing a number end up
    // looking alike.
    ui->CommonMultiplierEdit->setText(FormatControlValue(Chart->Properties.CommonMultiplier));
    Chart->ApplyAllMultipliersOffsets();
    return true;
}

bool TIsoplotForm::CheckAndApplyCommonOffset() {
    // Works like the multiplier check, but negative numbers and 0 are allowed, since an offset is
    // added.
    const bool wrong = CheckEditValueDefaultWithMessage(
        ui->CommonOffsetEdit, ui->CommonOffsetLabel, InputKindFloat, TitlePrefix,
        ResultNotFloatNumber, GlobalSettings.Language);
    ui->CommonOffsetUpDown->setEnabled(!wrong);
    if (wrong)
        return false;
    Chart->Properties.CommonOffset = StrToFloatOrUndefined(ui->CommonOffsetEdit->text());
    ui->CommonOffsetEdit->setText(FormatControlValue(Chart->Properties.CommonOffset));
    Chart->ApplyAllMultipliersOffsets();
    return true;
}

void TIsoplotForm::MultiplierUpDownOnClick(int ADirection) {
    // The edit may hold text that has not been applied yet, so it is taken over first. Each step
    // therefore starts from the number shown. A wrong text has been reported by then and the step
    // is dropped.
    if (!CheckAndApplyCommonMultiplier())
        return;
    // A product that overflows or a quotient that reaches 0 is not taken.
    const std::optional<double> stepped = StepMultiplier(
        Chart->Properties.CommonMultiplier, Chart->Properties.MultiplierIncrement, ADirection);
    if (!stepped)
        return;
    Chart->Properties.CommonMultiplier = *stepped;
    ui->CommonMultiplierEdit->setText(FormatControlValue(*stepped));
    Chart->ApplyAllMultipliersOffsets();
}

void TIsoplotForm::OffsetUpDownOnClick(int ADirection) {
    if (!CheckAndApplyCommonOffset())
        return;
    // An increment is added or taken away here. Without a result, the property, the edit and the
    // curves all keep the old offset.
    const std::optional<double> stepped =
        StepOffset(Chart->Properties.CommonOffset, Chart->Properties.OffsetIncrement, ADirection);
    if (!stepped)
        return;
    Chart->Properties.CommonOffset = *stepped;
    ui->CommonOffsetEdit->setText(FormatControlValue(*stepped));
    Chart->ApplyAllMultipliersOffsets();
}

void TIsoplotForm::MultiplierTrackBarOnChange(int APosition) {
    // The position indexes the table below, so this check has to come first. It also keeps the
    // value within the table before it is narrowed to 16 bits for the settings.
    if (APosition < 0 || APosition >= IncrementPositions)
        return;
    GlobalSettings.IsoplotMultiplierIncrementIndex = static_cast<std::uint16_t>(APosition);
    // The same table text is shown in the label and converted to the number, so the label cannot
    // differ from the factor a click really uses.
    const QString& increment = MultiplierIncrements[static_cast<std::size_t>(APosition)];
    Chart->Properties.MultiplierIncrement = StrToFloatOrUndefined(increment);
    ui->MultiplierIncrementLabel->setText(MultiplierIncrementText + increment);
}

void TIsoplotForm::OffsetTrackBarOnChange(int APosition) {
    if (APosition < 0 || APosition >= IncrementPositions)
        return;
    // The position is kept in the global settings, from which the constructor sets the track bar
    // of the next window. The curves do not change here: the increment takes effect with the next
    // click.
    GlobalSettings.IsoplotOffsetIncrementIndex = static_cast<std::uint16_t>(APosition);
    const QString& increment = OffsetIncrements[static_cast<std::size_t>(APosition)];
    Chart->Properties.OffsetIncrement = StrToFloatOrUndefined(increment);
    ui->OffsetIncrementLabel->setText(OffsetIncrementText + increment);
}

// ---------------------------------------------------------------------------------------------
// Saving curves

void TIsoplotForm::SaveBitBtnsOnClick(bool AMerged) {
    if (IsodataSet.FileNames.empty())
        return;
    TCurveData curve;
    TIsoPoints points;
    {
        // The busy state covers just the computing and ends with this block, before a message or
        // the file dialog waits for the user.
        const TBusyScope busy;
        if (AMerged)
            Chart->GetMergedCurve(curve);
        else
            Chart->GetCurrentCurve(curve);
    }
    // A file counts its points in 16 bits: a longer curve is refused before a name is asked.
    // A scaled value beyond the range of numbers would be written as a masked 0.
    const TResultCode converted = CurveDataToIsoPoints(curve, points);
    // Values out of range get their own message. Any other failure of the conversion is reported
    // as too many points, so a new result code there would need its own branch.
    if (converted == ResultInvalidDataValue) {
        ShowMessageBox(LanguageTextOf(IsoplotTexts.ValuesTooLarge, GlobalSettings.Language),
                       TitlePrefix, OK, Error);
        return;
    }
    if (converted != ResultOK) {
        ShowMessageBox(
            FormatText(LanguageTextOf(IsoplotTexts.TooManyPoints, GlobalSettings.Language),
                       {QString::number(curve.DataX.size())}),
            TitlePrefix, OK, Error);
        return;
    }
    // A negative IDNumber turns into a very large index in this cast: -1 becomes the highest value
    // of size_t. The single comparison below therefore rejects it along with numbers past the end.
    const auto source = static_cast<std::size_t>(curve.IDNumber);
    if (source >= IsodataSet.FileNames.size())
        return;
    // The dialog starts from the name of the source file. Without a choice nothing has been
    // written or changed.
    const std::optional<TDataFileName> chosen =
        SelectDataFileNameViaDialog(IsodataSet.FileNames[source]);
    if (!chosen)
        return;
    const TBusyScope busy;
    TBlockFileHeader header;
    if (AMerged) {
        // Works on a copy, so the history entry added below goes into the written file and not
        // into CommonFileHeader. Otherwise a second merge would carry the entry of the first one.
        header = CommonFileHeader;
        QStringList multipliers;
        QStringList offsets;
        // Both lists get one text per file in the order of the set, so that entry n belongs to
        // file n when the history text is put together.
        for (std::size_t file = 0; file < IsodataSet.FileNames.size(); ++file) {
            multipliers << Chart->GetFormattedMultiplier(static_cast<int>(file));
            offsets << Chart->GetFormattedOffset(static_cast<int>(file));
        }
        std::ignore = AddHeaderItem(HistoryBlock, HistoryMerged,
                                    MergedHistoryText(IsodataSet, multipliers, offsets), header);
    } else {
        // A single curve keeps the header of the file it came from.
        header = IsodataSet.FileHeaders[source];
    }
    const TResultCode result = WriteIsotropicDataFile(*chosen, header, points, {}, {});
    if (result != ResultOK)
        ShowMessageBox(ResultCodeMessage(result, GlobalSettings.Language, chosen->FullName),
                       TitlePrefix, OK, Error);
}

// ---------------------------------------------------------------------------------------------
// Masking

void TIsoplotForm::Only1YPerXCheckBoxOnClick() {
    Chart->SetOnly1YPerX(ui->Only1YPerXCheckBox->isChecked());
}

void TIsoplotForm::MaskNegativeCheckBoxOnClick() {
    Chart->Properties.MaskNegative = ui->MaskNegativeCheckBox->isChecked();
}

void TIsoplotForm::ShowMaskSettings() {
    QStringList settings;
    // An empty line separates the general settings from the lines of the mask itself.
    settings << MaskFile.DefaultLines() << QString() << MaskFile.MaskLines();
    ShowMemoLines(ui->SettingsMemo, settings);
}

void TIsoplotForm::MaskUpdateBitBtnOnClick() {
    // The state of the chart is fetched first and then converted. The other way round, the buffer
    // would still hold the previous mask.
    MaskFile.GetFromFrame(*Chart);
    MaskFile.ConvertVarToBuffer();
    ShowMaskSettings();
    ui->ApplyMaskBitBtn->setEnabled(true);
    // Also marks the mask as unsaved, so closing the window from now on brings up the question.
    ui->MaskSaveBitBtn->setEnabled(true);
}

void TIsoplotForm::MaskLoadBitBtnOnClick() {
    // Loading fills the comment memo. Without the blocker this would reach CommentMemoOnChange,
    // which could enable the save button and make a freshly loaded mask look modified.
    const QSignalBlocker blocker(ui->CommentMemo);
    std::ignore = LoadBlockFileViaDialog(
        &MaskFile, {ui->CommentMemo, ui->SettingsMemo, ui->MaskSaveBitBtn, ui->ApplyMaskBitBtn},
        {IsoMask}); // true: no mask file to offer, which has been shown
}

void TIsoplotForm::MaskSaveBitBtnOnClick() {
    // The dialog disables the button once the file is written; a failure has been shown.
    std::ignore = SaveBlockFileViaDialog(&MaskFile, ui->CommentMemo, QString(), QString(),
                                         ui->MaskSaveBitBtn, IsoMask);
}

void TIsoplotForm::CommentMemoOnChange() {
    // A comment alone is nothing to save. Until a mask has been taken from the chart or loaded,
    // typing leaves the button disabled.
    if (MaskFile.BufferContentExists)
        ui->MaskSaveBitBtn->setEnabled(true);
}

void TIsoplotForm::ApplyMaskBitBtnOnClick() {
    const TBusyScope busy;
    // Everything is checked before anything changes: the mask comes from a file.
    // The curves are the files in set order; the lines name the files, not the legends.
    QStringList fileNames;
    // The position in this list has to match the curve number, so that a mismatch is reported with
    // the right file. Legends would not do, as they change with the chosen information item.
    for (const TDataFileName& name : IsodataSet.FileNames)
        fileNames << name.FullName;
    QStringList mismatches;
    std::ignore = MaskFile.CheckIfApplicableToFrame(*Chart, mismatches, fileNames); // lines tell
    // Both checks add to the same list, so the user sees all problems in one message. A single
    // line is enough to leave the chart, the edits and the check boxes as they are.
    mismatches << InvalidMaskValueLines(MaskFile, IsodataSet.FileNames);
    if (!mismatches.isEmpty()) {
        ShowMessageBoxWithDetails(MaskNotAppliedText, mismatches, TitlePrefix, OK, Error);
        return;
    }
    // setChecked does not emit clicked, so the handler of the check box does not run and the chart
    // has to be told separately. The same goes for the negative points below.
    ui->Only1YPerXCheckBox->setChecked(MaskFile.Only1YPerXPoint);
    Chart->SetOnly1YPerX(MaskFile.Only1YPerXPoint);
    ui->MaskNegativeCheckBox->setChecked(MaskFile.MaskNegativePoints);
    Chart->Properties.MaskNegative = MaskFile.MaskNegativePoints;
    // The value goes through the edit and its check, the same path as typed input. That brings the
    // edit, the property, the up-down control and the curves into line in one go.
    ui->CommonMultiplierEdit->setText(ShortestFloatText(MaskFile.CommonMultiplier));
    std::ignore = CheckAndApplyCommonMultiplier(); // checked above: valid
    ui->CommonOffsetEdit->setText(ShortestFloatText(MaskFile.CommonOffset));
    std::ignore = CheckAndApplyCommonOffset();
    // Comes last, when the switches and the common scale of the mask are already in place.
    std::ignore = MaskFile.ApplyToFrame(*Chart); // fits: checked above
}

// ---------------------------------------------------------------------------------------------
// Groups and the data manager

void TIsoplotForm::DataManagerBitBtnOnClick() {
    // Does nothing if there is no data manager. The window itself reads no files here; they are
    // taken in through LoadDataSet.
    if (TDataManagerService* dataManager = DataManager())
        dataManager->ConnectToCallingWindow(IsoplotWindow, NoReduction, UndefinedInteger,
                                            UndefinedInteger);
}

void TIsoplotForm::DefineBitBtnOnClick() {
    // Opens the group window for a new start and turns to its input page, whereas
    // SelectBitBtnOnClick opens it with its old results on the output page. The service is looked
    // up after opening, because the window may not have existed before.
    OpenToolWindow(IsoplotDataGroupForm, IsoplotDataGroupWindow, SubWindowOptionNewStart);
    if (auto* groups = ServiceOf<TDataGroupService>(IsoplotDataGroupForm))
        groups->SetToInputPage();
}

void TIsoplotForm::SelectBitBtnOnClick() {
    OpenToolWindow(IsoplotDataGroupForm, IsoplotDataGroupWindow, SubWindowOptionOldResults);
    if (auto* groups = ServiceOf<TDataGroupService>(IsoplotDataGroupForm))
        groups->SetToOutputPage();
}

void TIsoplotForm::PreviousBitBtnOnClick() {
    // If the group window is missing or does not offer the service, the lookup gives null and
    // nothing is selected. The buttons are still updated below.
    if (auto* groups = ServiceOf<TDataGroupService>(IsoplotDataGroupForm))
        groups->ApplyPreviousRadioButtonGroup();
    // The group window selects without telling: the buttons follow the new selection here.
    EnableDisableGroupBitBtns();
}

void TIsoplotForm::NextBitBtnOnClick() {
    if (auto* groups = ServiceOf<TDataGroupService>(IsoplotDataGroupForm))
        groups->ApplyNextRadioButtonGroup();
    EnableDisableGroupBitBtns();
}

// Called by the two handlers above, and open to other code through TGroupButtonsTarget, so it
// works out all three states anew and depends on no earlier one.
void TIsoplotForm::EnableDisableGroupBitBtns() {
    const auto* groups = ServiceOf<TDataGroupService>(IsoplotDataGroupForm);
    // exist is true only with a valid pointer. The && in the lines below then stops before groups
    // is used, so a missing group window just disables the buttons.
    const bool exist = groups != nullptr && groups->GroupsExist();
    ui->SelectBitBtn->setEnabled(exist);
    // Stepping stops at both ends. With three groups and the first one selected, Previous is off
    // and Next is on; with a single selected group, which is first and last at once, both are off.
    ui->PreviousBitBtn->setEnabled(exist && !groups->FirstGroupRadioButtonSelected());
    ui->NextBitBtn->setEnabled(exist && !groups->LastGroupRadioButtonSelected());
}
