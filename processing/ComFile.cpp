/*
 * Runs the window that prepares command files for data reduction, transmission and merging, with
 * one class serving all three through FormInstance. Loaded files and typed values go into
 * TableContents first, and the grids are then redrawn from it, so the tables and not the cells
 * hold the truth. Creating a command file collects these tables, checks them, marks faults and
 * writes into the command file frame; adopting goes the opposite way and rebuilds the grids.
 * Handlers that change input first refuse while an operation runs. A sample's number is its row in
 * the grid, in the tables and in the list of its buttons.
 */
#include "processing/ComFile.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFilesGui.h"
#include "datafiles/ValueFormat.h"
#include "output/frmTextMemo.h"
#include "processing/ComFileExecution.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_ComFile.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

// Each entry holds the English, German and Spanish text in this order. Title is indexed by window
// (reduction, transmission, merge) and GridTitle by column, so both must keep their order. The
// sixth grid title is empty because that column is only a separator one pixel wide. Designated
// initialisers have to follow the order in which the members are declared, so a new text must be
// put at the matching place.
const TComFileTexts ComFileTexts = {
    .Title = {{
        {u"Data reduction"_s, u"Datenreduktion"_s, u"Reducir datos"_s},
        {u"Transmission"_s, u"Transmission"_s, u"Transmisión"_s},
        {u"Merge isotropic data files"_s, u"Isotrope Datenfiles verbinden"_s,
         u"Unir archivos isotrópicos"_s},
    }},
    // The column titles of the grids.
    .GridTitle = {{
        {u"Data manager"_s, u"Datenmanager"_s, u"Gestor de datos"_s},
        {u"Information"_s, u"Information"_s, u"Información"_s},
        {u"Number"_s, u"Anzahl"_s, u"Número"_s},
        {u"Runs"_s, u"Runs"_s, u"Medidas"_s},
        {u"Extensions"_s, u"Extensions"_s, u"Extensiones"_s},
        {QString(), QString(), QString()},
        {u"Transmission"_s, u"Transmission"_s, u"Transmisión"_s},
        {u"Scaling"_s, u"Skalierung"_s, u"Escala"_s},
        {u"Attenuator"_s, u"Abschwächer"_s, u"Atenuador"_s},
        {u"Probability"_s, u"Wahrscheinlichkeit"_s, u"Probabilidad"_s},
    }},
    .FlipperTab = {{
        {u"Flipper on"_s, u"Flipper an"_s, u"Flipper encendido"_s},
        {u"Flipper off"_s, u"Flipper aus"_s, u"Flipper apagado"_s},
    }},
    // "%s" and "%s" are the display names of the water and its background, "%s" the cross-section.
    .ErrorInScalingWaterInput =
        {
            u"The input values for \"T(%s)\", \"T(%s)\" or \"%s\" contain an error."_s,
            u"Die Eingabewerte für \"T(%s)\", \"T(%s)\" oder \"%s\" enthalten einen Fehler."_s,
            u"Los valores de entrada para \"T(%s)\", \"T(%s)\" o \"%s\" contienen un error."_s,
        },
    .CrossSection = {u"Cross-section of slit"_s, u"Querschnitt des Spalts"_s,
                     u"Sección de la rendija"_s},
    .InputAniTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .InputTransTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .InputMergeTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"Salida"_s},
    .AniKindGroupBox = {u"Kind of data reduction"_s, u"Art der Datenreduktion"_s,
                        u"Tipo de reducción de datos"_s},
    .AniKindStandardSpeedButton = {u"Standard measurement"_s, u"Standardmessung"_s,
                                   u"Medida estándar"_s},
    .AniKindFlipperSpeedButton = {u"Measurement with flipper"_s, u"Messung mit Flipper"_s,
                                  u"Medida con flipper"_s},
    .AniInfoGroupBox = {u"Show as information"_s, u"Als Information zeigen"_s,
                        u"Mostrar como información"_s},
    .TransInfoGroupBox = {u"Show as information"_s, u"Als Information zeigen"_s,
                          u"Mostrar como información"_s},
    .AniScalingGroupBox = {u"Scaling for \"Water\""_s, u"Skalierung für \"Wasser\""_s,
                           u"Escala para \"Agua\""_s},
    .AniCrossectionWaterLabel = {u"Cross-section of slit [cm^2]:"_s,
                                 u"Querschnitt des Spalts [cm^2]:"_s,
                                 u"Sección de la rendija [cm^2]:"_s},
    .AniScalingWaterBitBtn = {u"Calculate"_s, u"Berechnen"_s, u"Calcular"_s},
    .AniCorrectionGroupBox = {u"Correction data"_s, u"Korrekturdaten"_s, u"Datos de corrección"_s},
    .TransCorrectionGroupBox = {u"Correction data"_s, u"Korrekturdaten"_s,
                                u"Datos de corrección"_s},
    .AniSampleGroupBox = {u"Sample data"_s, u"Probendaten"_s, u"Datos de muestras"_s},
    .TransSampleGroupBox = {u"Sample data"_s, u"Probendaten"_s, u"Datos de muestras"_s},
    .AniAddSampleBitBtn = {u"Add a sample"_s, u"Probe hinzufügen"_s, u"Añadir una muestra"_s},
    .TransAddSampleBitBtn = {u"Add a sample"_s, u"Probe hinzufügen"_s, u"Añadir una muestra"_s},
    .AniAddSampleSetBitBtn = {u"Add many samples"_s, u"Viele Proben hinzufügen"_s,
                              u"Añadir muchas muestras"_s},
    .TransAddSampleSetBitBtn = {u"Add many samples"_s, u"Viele Proben hinzufügen"_s,
                                u"Añadir muchas muestras"_s},
    .AniClearSampleTableBitBtn = {u"Clear table"_s, u"Tabelle leeren"_s, u"Vaciar tabla"_s},
    .TransClearSampleTableBitBtn = {u"Clear table"_s, u"Tabelle leeren"_s, u"Vaciar tabla"_s},
    .AniCopyAboveBitBtn = {u"Copy to all samples above"_s, u"Auf alle Proben darüber kopieren"_s,
                           u"Copiar a todas las muestras de arriba"_s},
    .AniCopyBelowBitBtn = {u"Copy to all samples below"_s, u"Auf alle Proben darunter kopieren"_s,
                           u"Copiar a todas las muestras de abajo"_s},
    .AniActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                          u"Qué hacer con esta entrada"_s},
    .TransActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                            u"Qué hacer con esta entrada"_s},
    .MergeActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                            u"Qué hacer con esta entrada"_s},
    .AniMinOutputExtensionLabel = {u"Output extension minimum:"_s, u"Ausgabeextension Minimum:"_s,
                                   u"Extensión de salida mínima:"_s},
    .AniCreateCommandBitBtn = {u"Create command file"_s, u"Kommandofile erzeugen"_s,
                               u"Crear archivo de comandos"_s},
    .TransCreateCommandBitBtn = {u"Create command file"_s, u"Kommandofile erzeugen"_s,
                                 u"Crear archivo de comandos"_s},
    .MergeCreateCommandBitBtn = {u"Create command file"_s, u"Kommandofile erzeugen"_s,
                                 u"Crear archivo de comandos"_s},
    .TransAreaGroupBox = {u"Calculate from detector cells"_s, u"Berechnen aus Detektorzellen"_s,
                          u"Calcular a partir de las celdas del detector"_s},
    .TransAreaFullRadioButton = {u"Full detector"_s, u"Ganzer Detektor"_s, u"Detector completo"_s},
    .TransAreaXLabel = {u"X:"_s, u"X:"_s, u"X:"_s},
    .TransAreaXToLabel = {u"to"_s, u"bis"_s, u"a"_s},
    .TransAreaYLabel = {u"Y:"_s, u"Y:"_s, u"Y:"_s},
    .TransAreaYToLabel = {u"to"_s, u"bis"_s, u"a"_s},
    .TransMaskGroupBox = {u"Masking"_s, u"Maskierung"_s, u"Máscara"_s},
    .TransMaskFileNameLabel = {u"Mask file:"_s, u"Maskenfile:"_s, u"Archivo de máscara:"_s},
    .TransLoadMaskFileBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .TransNoMaskFileBitBtn = {u"No mask"_s, u"Keine Maske"_s, u"Sin máscara"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputAniTabSheet", ComFileTexts.InputAniTabSheet},
    {"InputTransTabSheet", ComFileTexts.InputTransTabSheet},
    {"InputMergeTabSheet", ComFileTexts.InputMergeTabSheet},
    {"OutputTabSheet", ComFileTexts.OutputTabSheet},
    {"AniKindGroupBox", ComFileTexts.AniKindGroupBox},
    {"AniKindStandardSpeedButton", ComFileTexts.AniKindStandardSpeedButton},
    {"AniKindFlipperSpeedButton", ComFileTexts.AniKindFlipperSpeedButton},
    {"AniInfoGroupBox", ComFileTexts.AniInfoGroupBox},
    {"TransInfoGroupBox", ComFileTexts.TransInfoGroupBox},
    {"AniScalingGroupBox", ComFileTexts.AniScalingGroupBox},
    {"AniCrossectionWaterLabel", ComFileTexts.AniCrossectionWaterLabel},
    {"AniScalingWaterBitBtn", ComFileTexts.AniScalingWaterBitBtn},
    {"AniCorrectionGroupBox", ComFileTexts.AniCorrectionGroupBox},
    {"TransCorrectionGroupBox", ComFileTexts.TransCorrectionGroupBox},
    {"AniSampleGroupBox", ComFileTexts.AniSampleGroupBox},
    {"TransSampleGroupBox", ComFileTexts.TransSampleGroupBox},
    {"AniAddSampleBitBtn", ComFileTexts.AniAddSampleBitBtn},
    {"TransAddSampleBitBtn", ComFileTexts.TransAddSampleBitBtn},
    {"AniAddSampleSetBitBtn", ComFileTexts.AniAddSampleSetBitBtn},
    {"TransAddSampleSetBitBtn", ComFileTexts.TransAddSampleSetBitBtn},
    {"AniClearSampleTableBitBtn", ComFileTexts.AniClearSampleTableBitBtn},
    {"TransClearSampleTableBitBtn", ComFileTexts.TransClearSampleTableBitBtn},
    {"AniCopyAboveBitBtn", ComFileTexts.AniCopyAboveBitBtn},
    {"AniCopyBelowBitBtn", ComFileTexts.AniCopyBelowBitBtn},
    {"AniActionGroupBox", ComFileTexts.AniActionGroupBox},
    {"TransActionGroupBox", ComFileTexts.TransActionGroupBox},
    {"MergeActionGroupBox", ComFileTexts.MergeActionGroupBox},
    {"AniMinOutputExtensionLabel", ComFileTexts.AniMinOutputExtensionLabel},
    {"AniCreateCommandBitBtn", ComFileTexts.AniCreateCommandBitBtn},
    {"TransCreateCommandBitBtn", ComFileTexts.TransCreateCommandBitBtn},
    {"MergeCreateCommandBitBtn", ComFileTexts.MergeCreateCommandBitBtn},
    {"TransAreaGroupBox", ComFileTexts.TransAreaGroupBox},
    {"TransAreaFullRadioButton", ComFileTexts.TransAreaFullRadioButton},
    {"TransAreaXLabel", ComFileTexts.TransAreaXLabel},
    {"TransAreaXToLabel", ComFileTexts.TransAreaXToLabel},
    {"TransAreaYLabel", ComFileTexts.TransAreaYLabel},
    {"TransAreaYToLabel", ComFileTexts.TransAreaYToLabel},
    {"TransMaskGroupBox", ComFileTexts.TransMaskGroupBox},
    {"TransMaskFileNameLabel", ComFileTexts.TransMaskFileNameLabel},
    {"TransLoadMaskFileBitBtn", ComFileTexts.TransLoadMaskFileBitBtn},
    {"TransNoMaskFileBitBtn", ComFileTexts.TransNoMaskFileBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// clang-format on

constexpr int AniColumnWidths[] = {112, 80, 50, 112, 74, 1, 82, 76, 80, 110};
// The grids share one list of widths, and each takes as many columns from its left end as it
// needs. A change to one of the first five widths therefore moves the columns of all four grids.
constexpr int AniCorrectionColumns = 8;
constexpr int AniSampleColumns = 10;
constexpr int TransColumns = 5;
// The fixed height of a correction grid is calculated from this: five rows need 110 pixels plus
// the frame.
constexpr int GridRowHeight = 22;

// Input kinds of the edits: floats as typed, integers >= 0 for extensions and cells.
constexpr int FloatKeys = InputKindFloat;
constexpr int PositiveFloat = InputKindFloatPositive;
constexpr int NonNegativeFloat = InputKindFloatNotNegative;
constexpr int UnsignedIntegerKeys = InputKindUnsigned;

// These lists decide which buttons are built and which rows are redrawn when the information item
// changes or a command file is adopted. A role missing here would leave its row without a button
// and its contents stale. Each role also needs a row in CorrectionRow.
constexpr std::array<TReductionType, 4> AniCorrectionRoles = {Cadmium, Water, WaterBG, SampleBG};
constexpr std::array<TReductionType, 2> TransCorrectionRoles = {Cadmium, Empty};

// The cells of the data-reduction grids: a value of a data row that the creation's check marked
// with "?" in the error colour; the title row of the correction grid stays a title.
void DrawAniGridCell(QPainter& painter, const QTableWidget* grid, int column, int row) {
    // The information column reads from the left, the others are centred.
    const int alignment = column == 1 ? 0 : 2;
    // Row 0 holds titles in every grid, so it can never carry an error mark. In the sample grids
    // that row is hidden and the column header stands in for it.
    if (row > 0) {
        DrawCheckedGridCell(painter, grid, column, row, alignment, 2);
        return;
    }
    // An empty cell may have no item at all, so the pointer is tested before its text is taken.
    const QTableWidgetItem* title = grid->item(row, column);
    DrawGridCellText(painter, grid, column, row, title != nullptr ? title->text() : QString(),
                     grid->palette().color(QPalette::ButtonText),
                     grid->palette().color(QPalette::Button), 0, 0, 0, 2);
}

// A cell without meaning in its row is covered by a plain panel.
QWidget* CoverPanel(QWidget* parent) {
    // The background is filled so that the grid's own cell does not show through, and the window
    // colour makes the place look like no cell at all.
    auto* panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// The exit check of a cell editor: a number of the kind, else the message of its fault.
bool CellEditorRefused(QLineEdit* edit, int inputKind) {
    // The message is chosen before the check: a text that is no number gets the one about numbers,
    // and any other text can only fail by its range. With a positive kind "abc" gives the first
    // and "-1" the second. The function returns true when the value was refused.
    const TResultCode code = IsUndefinedFloat(StrToFloatOrUndefined(edit->text()))
                                 ? ResultNotFloatNumber
                                 : ResultOutOfRange;
    return CheckEditValueDefaultWithMessage(edit, nullptr, inputKind, TitlePrefix, code,
                                            GlobalSettings.Language);
}

// The largest output extension: the flipper outputs take the extension plus 100, 200 and 300.
std::int32_t MaximumOutputExtension() {
    // Subtracting 300 keeps the highest of the flipper outputs at MaximumExtension at most. The
    // kind is read from the global settings, so these must be updated before an extension is
    // checked.
    return GlobalSettings.AniReductionKind == ReductionKindFlipper ? MaximumExtension - 300
                                                                   : MaximumExtension;
}

} // namespace

// Builds the controls first, then binds and connects them, and fills them per instance at the end.
// The order matters because the last steps call ordinary handlers, which expect grids, buttons and
// editors to exist.
TComFileForm::TComFileForm(TSubWindow AInstance, QWidget* parent)
    : TSubWindow1Form(AInstance, parent), ui(std::make_unique<Ui::TComFileForm>()),
      FormInstance(AInstance),
      TableContents(AInstance == TransWindow ? TablesTransmission : TablesReduction) {
    ui->setupUi(this);
    SetToolWindowFrame();
    // While this is set, AniKindSpeedButtonsOnClick does its full work even though the kind has
    // not changed. It is cleared at the end of the constructor.
    DuringComFileFormOnCreate = true;
    // The file dialog is called through this member, so the choice of a mask file can be exchanged
    // without touching the button's handler.
    SelectMaskFile = SelectFileViaDialog;
    DesignTextMemoFrame(*ui->LogTextMemoFrame);

    // Only the instance's own input page is shown.
    QWidget* ownInput = AInstance == AniWindow     ? ui->InputAniTabSheet
                        : AInstance == TransWindow ? ui->InputTransTabSheet
                                                   : ui->InputMergeTabSheet;
    // The pages of the other instances are hidden, not removed. Their widgets still exist, which
    // is why UpdateLanguage can go through all four grids whatever the instance.
    for (QWidget* input : {ui->InputAniTabSheet, ui->InputTransTabSheet, ui->InputMergeTabSheet})
        ui->PageControl->setTabVisible(ui->PageControl->indexOf(input), input == ownInput);

    const QStyle* appearance = style();
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(ui->LogTextMemoFrame);
    for (QPushButton* create :
         {ui->AniCreateCommandBitBtn, ui->TransCreateCommandBitBtn, ui->MergeCreateCommandBitBtn})
        create->setIcon(appearance->standardIcon(QStyle::SP_FileDialogNewFolder));

    // The tabs are added without text, which UpdateLanguage supplies later. As they are added
    // before the signal is connected, the change to the first tab does not reach the handler.
    AniFlipperTabControl = new QTabBar(ui->AniSampleGroupBox);
    AniFlipperTabControl->setObjectName(u"AniFlipperTabControl"_s);
    AniFlipperTabControl->addTab(QString());
    AniFlipperTabControl->addTab(QString());
    AniFlipperTabControl->setDrawBase(false);
    ui->AniSampleLayout->insertWidget(0, AniFlipperTabControl, 0, Qt::AlignLeft);
    // The grids must have their rows before the correction buttons can be placed in them.
    DesignGrids();
    DesignCorrectionButtons();

    // One editor per grid is moved onto the clicked cell. It is a child of the viewport, so its
    // position is measured in the same coordinates as the cells.
    AniCorrectionEdit = new QLineEdit(ui->AniCorrectionStringGrid->viewport());
    AniCorrectionEdit->setObjectName(u"AniCorrectionEdit"_s);
    AniCorrectionEdit->hide();
    AniSampleEdit = new QLineEdit(ui->AniSampleStringGrid->viewport());
    AniSampleEdit->setObjectName(u"AniSampleEdit"_s);
    AniSampleEdit->hide();
    // While typing, the edit accepts any float; the narrower rule depends on the column and is
    // applied by the exit handler. That handler returns false to refuse the exit.
    BindNumericEdit(AniCorrectionEdit, FloatKeys, [this] { return AniCorrectionEditOnExit(); });
    BindNumericEdit(AniSampleEdit, FloatKeys, [this] { return AniSampleEditOnExit(); });
    BindNumericEdit(
        ui->AniCrossectionWaterEdit, ui->AniCrossectionWaterLabel, PositiveFloat, TitlePrefix,
        ResultNotFloatNumber, [this] {
            // A valid cross-section is rewritten with a fixed number format when the edit is left.
            ui->AniCrossectionWaterEdit->setText(FormatFloatByMode(
                FloatModeFixed4, StrToFloatOrUndefined(ui->AniCrossectionWaterEdit->text())));
        });
    BindNumericEdit(ui->AniMinOutputExtensionEdit, UnsignedIntegerKeys,
                    [this] { return AniMinOutputExtensionEditOnExit(); });
    // Edits and labels come in the same order, so index i pairs an edit with the label that is
    // marked for it. The range is set in ToolWindowOnShow, where the detector size is looked up.
    const auto areaEdits = TransAreaEdits();
    const auto areaLabels = TransAreaLabels();
    for (std::size_t i = 0; i < areaEdits.size(); ++i)
        BindNumericEdit(areaEdits[i], areaLabels[i], UnsignedIntegerKeys, TitlePrefix,
                        ResultOutOfRange, [] {});

    connect(ui->AniKindStandardSpeedButton, &QPushButton::clicked, this,
            &TComFileForm::AniKindSpeedButtonsOnClick);
    connect(ui->AniKindFlipperSpeedButton, &QPushButton::clicked, this,
            &TComFileForm::AniKindSpeedButtonsOnClick);
    connect(AniFlipperTabControl, &QTabBar::currentChanged, this,
            &TComFileForm::AniFlipperTabControlOnChange);
    connect(ui->AniInfoComboBox, &QComboBox::activated, this, &TComFileForm::InfoComboBoxOnChange);
    connect(ui->TransInfoComboBox, &QComboBox::activated, this,
            &TComFileForm::InfoComboBoxOnChange);
    // The signal passes row before column, as the handlers take them; the drawing and editor
    // helpers take the column first.
    connect(ui->AniCorrectionStringGrid, &QTableWidget::cellClicked, this,
            &TComFileForm::AniCorrectionStringGridOnSelectCell);
    connect(ui->AniSampleStringGrid, &QTableWidget::cellClicked, this,
            &TComFileForm::AniSampleStringGridOnSelectCell);
    connect(ui->AniCopyAboveBitBtn, &QPushButton::clicked, this,
            [this] { AniCopyAboveBelowBitBtnsOnClick(false); });
    connect(ui->AniCopyBelowBitBtn, &QPushButton::clicked, this,
            [this] { AniCopyAboveBelowBitBtnsOnClick(true); });
    for (QRadioButton* area : {ui->TransAreaFullRadioButton, ui->TransAreaRangeRadioButton})
        connect(area, &QRadioButton::clicked, this, &TComFileForm::TransAreaRadioButtonsOnClick);
    // The reduction and transmission pages have separate buttons but share most handlers, which
    // tell the instances apart by FormInstance.
    const std::pair<QPushButton*, void (TComFileForm::*)()> buttons[] = {
        {ui->AniScalingWaterBitBtn, &TComFileForm::AniScalingWaterBitBtnOnClick},
        {ui->AniAddSampleBitBtn, &TComFileForm::AddSampleBitBtnOnClick},
        {ui->TransAddSampleBitBtn, &TComFileForm::AddSampleBitBtnOnClick},
        {ui->AniAddSampleSetBitBtn, &TComFileForm::AddSampleSetBitBtnOnClick},
        {ui->TransAddSampleSetBitBtn, &TComFileForm::AddSampleSetBitBtnOnClick},
        {ui->AniClearSampleTableBitBtn, &TComFileForm::ClearSampleTableBitBtnOnClick},
        {ui->TransClearSampleTableBitBtn, &TComFileForm::ClearSampleTableBitBtnOnClick},
        {ui->TransLoadMaskFileBitBtn, &TComFileForm::LoadMaskFileBitBtnOnClick},
        {ui->TransNoMaskFileBitBtn, &TComFileForm::NoMaskFileBitBtnOnClick},
        {ui->AniCreateCommandBitBtn, &TComFileForm::CreateCommandBitBtnOnClick},
        {ui->TransCreateCommandBitBtn, &TComFileForm::CreateCommandBitBtnOnClick},
        {ui->MergeCreateCommandBitBtn, &TComFileForm::CreateCommandBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    // Entering the controls outside the sample values, by mouse or by keyboard, ends the choice
    // of a sample value to copy.
    if (AInstance == AniWindow)
        EnterConnection =
            connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                // The new focus is null when the whole application loses it. The choice survives
                // that, so the user can switch to another program and still copy the value
                // afterwards.
                if (now != nullptr && EndsValueChoice(now))
                    SwitchOffAniCopyAboveBelowBitBtns();
            });

    TCommandFileFrame* frame = ui->ThisCommandFileFrame;
    connect(frame, &TCommandFileFrame::AdoptBitBtnClicked, this,
            &TComFileForm::ThisCommandFileFrame_AdoptBitBtnOnClick);
    connect(frame, &TCommandFileFrame::LoadFileBitBtnClicked, this,
            &TComFileForm::ThisCommandFileFrame_LoadFileBitBtnOnClick);
    connect(frame, &TCommandFileFrame::SaveFileBitBtnClicked, this,
            &TComFileForm::ThisCommandFileFrame_SaveFileBitBtnOnClick);
    connect(frame, &TCommandFileFrame::ExecuteBitBtnClicked, this,
            &TComFileForm::ThisCommandFileFrame_ExecuteBitBtnOnClick);

    // Each instance prepares its own command frame and information list. This has to happen before
    // UpdateLanguage, which reads the current entry of the list.
    switch (AInstance) {
    case AniWindow:
        frame->DesignFrame(frmAniCommandFile, ui->AniCreateCommandBitBtn);
        FillInfoItemNames(ui->AniInfoComboBox, GlobalSettings.AniInfoItem);
        // The buttons are set first because the handler called next takes the kind from their
        // checked state, not from the settings.
        SetAniReductionKindButtons(GlobalSettings.AniReductionKind);
        // Runs fully: the window is being created.
        AniKindSpeedButtonsOnClick();
        break;
    case TransWindow:
        (void)ShiftFormPosition(this, 1); // a window that cannot move stays where it is
        frame->DesignFrame(frmTransCommandFile, ui->TransCreateCommandBitBtn);
        FillInfoItemNames(ui->TransInfoComboBox, GlobalSettings.TransInfoItem);
        TableContents.ClearSamples();
        break;
    default:
        (void)ShiftFormPosition(this, 3); // a window that cannot move stays where it is
        frame->DesignFrame(frmMergeCommandFile, ui->MergeCreateCommandBitBtn);
        break;
    }
    // Called with its class name because virtual calls do not reach derived classes during
    // construction. It gives text to all the titles, tabs and buttons created empty above. It also
    // stores the index of the information list in the settings, so an unfilled list would
    // overwrite the saved item with -1.
    TComFileForm::UpdateLanguage();
    ui->PageControl->setCurrentWidget(ownInput);
    DuringComFileFormOnCreate = false;
}

TComFileForm::~TComFileForm() {
    // The controls the handler looks at go before the window's QObject part.
    disconnect(EnterConnection);
}

TCommandFileFrame* TComFileForm::CommandFileFrame() const {
    return ui->ThisCommandFileFrame;
}

// ---------------------------------------------------------------------------------------------
// Grids

void TComFileForm::DesignGrids() {
    // The correction grids have a fixed number of rows, one for the titles and one per role; the
    // sample grids start with the title row alone and grow.
    const struct {
        QTableWidget* Grid;
        int Columns;
        int Rows; // 0: a sample grid, which grows
    } grids[] = {
        {ui->AniCorrectionStringGrid, AniCorrectionColumns, 5},
        {ui->AniSampleStringGrid, AniSampleColumns, 0},
        {ui->TransCorrectionStringGrid, TransColumns, 3},
        {ui->TransSampleStringGrid, TransColumns, 0},
    };
    for (const auto& [grid, columns, rows] : grids) {
        grid->setColumnCount(columns);
        // Even a sample grid keeps row 0, though hidden. That way data rows count from 1 in every
        // grid and a sample's number can be used directly as its row.
        grid->setRowCount(rows == 0 ? 1 : rows);
        // The sample grids scroll under their titles; the title row of the others is row 0.
        grid->horizontalHeader()->setVisible(rows == 0);
        grid->horizontalHeader()->setMinimumSectionSize(1);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setMinimumSectionSize(GridRowHeight);
        grid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(rows == 0 ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        // The width is the sum of the columns plus the frame on both sides. The five transmission
        // columns give 112 + 80 + 50 + 112 + 74 = 428, the eight correction columns 587.
        int width = 2 * grid->frameWidth();
        for (int column = 0; column < columns; ++column) {
            grid->setColumnWidth(column, AniColumnWidths[column]);
            width += AniColumnWidths[column];
        }
        for (int column = 0; column < columns; ++column) {
            // The titles are enabled but neither selectable nor editable.
            auto* title = new QTableWidgetItem();
            title->setTextAlignment(Qt::AlignCenter);
            title->setBackground(palette().button());
            title->setFlags(Qt::ItemIsEnabled);
            grid->setItem(0, column, title);
        }
        if (rows == 0) {
            grid->setRowHidden(0, true);
            for (int column = 0; column < columns; ++column)
                grid->setHorizontalHeaderItem(column, new QTableWidgetItem());
            // The scroll bar is always shown here, so its width is added. The size hint is used
            // because the bar has not been laid out yet.
            width += grid->verticalScrollBar()->sizeHint().width();
            grid->setFixedWidth(width);
            grid->setMinimumHeight(4 * GridRowHeight);
        } else {
            // A correction grid never scrolls, so it is fixed at exactly the size of its rows.
            grid->setFixedSize(width, rows * GridRowHeight + 2 * grid->frameWidth());
        }
    }
    // Only the reduction grids get this drawer, which shows the marks that AniCreateCommand sets
    // on faulty cells.
    for (QTableWidget* grid : {ui->AniCorrectionStringGrid, ui->AniSampleStringGrid})
        new TGridCellDrawer(grid, [grid](QPainter& painter, int column, int row) {
            DrawAniGridCell(painter, grid, column, row);
        });
}

void TComFileForm::DesignCorrectionButtons() {
    // The merge instance counts as reduction here. It then has a complete, though hidden, set of
    // correction controls.
    const bool reduction = FormInstance != TransWindow;
    QTableWidget* grid = reduction ? ui->AniCorrectionStringGrid : ui->TransCorrectionStringGrid;
    // Creates one button, puts it into column 0 of its row and records it under its role. For the
    // water the object name becomes "AniCorrectionBitBtn2".
    const auto design = [&](TReductionType role, int row) {
        auto* button = new QPushButton(grid);
        button->setObjectName(u"%1CorrectionBitBtn%2"_s.arg(reduction ? u"Ani"_s : u"Trans"_s)
                                  .arg(static_cast<int>(role)));
        button->setAutoDefault(false);
        grid->setCellWidget(row, 0, button);
        // The role is captured by value because the click comes long after this function has
        // returned. A correction belongs to no sample set and has no sample number, so both are
        // passed as undefined.
        connect(button, &QPushButton::clicked, this, [this, role] {
            DataManagerBitBtnsOnClick({role, UndefinedInteger, UndefinedInteger});
        });
        // Roles without a button keep an empty entry, which UpdateLanguage skips.
        CorrectionBitBtns[static_cast<std::size_t>(role)] = button;
    };
    if (reduction) {
        for (const TReductionType role : AniCorrectionRoles)
            design(role, CorrectionRow(role));
        // The cadmium is neither transmitted nor scaled; the backgrounds are not scaled.
        QTableWidget* corrections = ui->AniCorrectionStringGrid;
        // Rows 1, 3 and 4 are the cadmium and the two backgrounds. These covers must agree with
        // the columns that AniCorrectionStringGridOnSelectCell lets the user edit.
        corrections->setCellWidget(1, TransmissionColumn, CoverPanel(corrections));
        corrections->setCellWidget(1, ScalingColumn, CoverPanel(corrections));
        corrections->setCellWidget(3, ScalingColumn, CoverPanel(corrections));
        corrections->setCellWidget(4, ScalingColumn, CoverPanel(corrections));
        // The water background stays locked until LoadDataSet or an adopted command file finds
        // that the loaded water needs it.
        CorrectionBitBtns[WaterBG]->setEnabled(false);
    } else {
        for (const TReductionType role : TransCorrectionRoles)
            design(role, CorrectionRow(role));
    }
    // Row 0 already has its titles and column 0 its buttons, so both are left out. The items must
    // exist because ShowCell skips a cell without one.
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int column = 1; column < grid->columnCount(); ++column) {
            auto* item = new QTableWidgetItem();
            item->setTextAlignment(column == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignCenter);
            grid->setItem(row, column, item);
        }
}

QTableWidget* TComFileForm::CorrectionGrid() const {
    return FormInstance == TransWindow ? ui->TransCorrectionStringGrid
                                       : ui->AniCorrectionStringGrid;
}

QTableWidget* TComFileForm::SampleGrid() const {
    return FormInstance == TransWindow ? ui->TransSampleStringGrid : ui->AniSampleStringGrid;
}

int TComFileForm::CorrectionRow(TReductionType ARole) const {
    // A result of 0 means that the role has no row in this window; row 0 is the title row, so the
    // value is free for this. In the reduction grid the value of the role is itself the row.
    if (FormInstance == TransWindow)
        return ARole == Cadmium ? 1 : ARole == Empty ? 2 : 0;
    return ARole >= Cadmium && ARole <= SampleBG ? static_cast<int>(ARole) : 0;
}

void TComFileForm::ShowCell(QTableWidget* AGrid, int ARow, int AColumn, double AValue) {
    // A cell without an item is passed over. The table class formats the number by column, so the
    // same value looks the same after loading, typing or copying.
    if (QTableWidgetItem* item = AGrid->item(ARow, AColumn))
        item->setText(TComFileTables::ValueText(AColumn, AValue));
}

void TComFileForm::ShowCorrectionRow(TReductionType ARole) {
    const TAniTablePageContent* content = TableContents.Correction(ARole);
    const int row = CorrectionRow(ARole);
    // A role this instance does not show ends here; going on with row 0 would overwrite the
    // titles.
    if (content == nullptr || row == 0)
        return;
    QTableWidget* grid = CorrectionGrid();
    ShowRunExtensionRangeInGrid(grid, row, content->FileNames);
    ShowInfoItemInGrid(grid, row, content->FileHeaders, FormInstance);
    // The transmission grids end before the value columns. The cells left out here are the ones
    // that DesignCorrectionButtons covers.
    if (FormInstance == AniWindow) {
        if (ARole != Cadmium)
            ShowCell(grid, row, TransmissionColumn, content->UsedTransmission);
        if (ARole == Water)
            ShowCell(grid, row, ScalingColumn, content->UsedScaling);
    }
}

void TComFileForm::ShowSampleRow(std::int32_t ARow) {
    // The row is the same on both flipper pages, but its contents are not, so the page on display
    // decides which data set appears.
    const TAniTablePageContent* content = TableContents.Sample(CurrentSampleTablePage, ARow);
    if (content == nullptr)
        return;
    QTableWidget* grid = SampleGrid();
    ShowRunExtensionRangeInGrid(grid, ARow, content->FileNames);
    ShowInfoItemInGrid(grid, ARow, content->FileHeaders, FormInstance);
    // TransferAniUsedValuesToScreen
    if (FormInstance == AniWindow)
        for (int column = TransmissionColumn; column <= ProbabilityColumn; ++column)
            ShowCell(grid, ARow, column,
                     TableContents.SampleValue(CurrentSampleTablePage, ARow, column));
}

std::int32_t TComFileForm::AppendOneLineToSampleStringGrid() {
    if (FormInstance == MergeWindow)
        return 0;
    // The tables grow first and return the number of the new sample; the grid then follows. The
    // first sample gets number 1 and the grid 2 rows, since row 0 is the title row.
    const std::int32_t row = TableContents.AppendRow();
    QTableWidget* grid = SampleGrid();
    grid->setRowCount(row + 1);
    for (int column = 1; column < grid->columnCount(); ++column) {
        auto* item = new QTableWidgetItem();
        item->setTextAlignment(column == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    auto* button = new QPushButton(grid);
    button->setObjectName(u"SampleDataManagerBitBtn%1"_s.arg(row));
    button->setProperty("tag", row);
    button->setAutoDefault(false);
    button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setText(
        FormatText(LanguageTextOf(DataCommonTexts.ReductionType[SampleN], GlobalSettings.Language),
                   {QString::number(row)}));
    // The row is fixed when the button is made, but the page is read at the click. One button thus
    // serves both flipper pages.
    connect(button, &QPushButton::clicked, this, [this, row] {
        DataManagerBitBtnsOnClick({SampleN, CurrentSampleTablePage, row});
    });
    grid->setCellWidget(row, 0, button);
    // Slot 0 stays empty so that the sample's number is also the index of its button.
    SampleTableDataManagerBitBtns.resize(static_cast<std::size_t>(row) + 1, nullptr);
    SampleTableDataManagerBitBtns[static_cast<std::size_t>(row)] = button;
    // Brings the new row into view, since it is added at the lower end and the grid shows only
    // part of a long list.
    grid->scrollToItem(grid->item(row, 1));
    return row;
}

void TComFileForm::RebuildSampleGrid() {
    // The count must be taken before the tables are cleared, or no row would be built.
    const std::int32_t rows = TableContents.LastRow();
    QTableWidget* grid = SampleGrid();
    // The rows and their buttons are made again for the rows the tables hold.
    grid->setRowCount(1);
    SampleTableDataManagerBitBtns.assign(1, nullptr);
    // AppendOneLineToSampleStringGrid adds a row to the tables as well as to the grid. The
    // contents are therefore set aside and cleared, the rows are built on empty tables, and the
    // contents are put back. Without this, 3 samples would become 6.
    TComFileTables contents = TableContents;
    TableContents.ClearSamples();
    for (std::int32_t row = 1; row <= rows; ++row)
        (void)AppendOneLineToSampleStringGrid();
    TableContents = std::move(contents);
    // The new cells are empty, so the restored contents have to be written into them.
    UpdateSampleStringGrid();
}

void TComFileForm::UpdateSampleStringGrid() {
    for (std::int32_t row = 1; row <= TableContents.LastRow(); ++row)
        ShowSampleRow(row);
}

void TComFileForm::ClearSampleTable() {
    // The editors go first, since they refer to rows that are about to disappear.
    HideCellEditors();
    SwitchOffAniCopyAboveBelowBitBtns();
    SampleGrid()->setRowCount(1);
    // Reducing the rows deletes the buttons in them, so the list must drop its pointers at the
    // same time. UpdateLanguage would otherwise use deleted buttons.
    SampleTableDataManagerBitBtns.assign(1, nullptr);
    TableContents.ClearSamples();
    UpdateCreateControls();
}

// Brings the create controls into line with the files loaded. It has to follow each change to the
// sample files; for the transmission also a change to the empty beam.
void TComFileForm::UpdateCreateControls() {
    if (FormInstance == AniWindow) {
        SetExtensionControls(ui->AniMinOutputExtensionEdit, ui->AniMinOutputExtensionLabel,
                             ui->AniCreateCommandBitBtn, TableContents.MaxInputExtension());
        MarkControlValid(ui->AniMinOutputExtensionLabel);
    } else if (FormInstance == TransWindow) {
        const TAniTablePageContent* empty = TableContents.Correction(Empty);
        // A transmission needs at least one input extension and the empty beam measurement, to
        // which the samples are compared.
        ui->TransCreateCommandBitBtn->setEnabled(TableContents.MaxInputExtension() != 0 &&
                                                 empty != nullptr && !empty->FileNames.empty());
    }
}

void TComFileForm::HideCellEditors() {
    HideGridEditor(ui->AniCorrectionStringGrid, AniCorrectionEdit);
    HideGridEditor(ui->AniSampleStringGrid, AniSampleEdit);
}

bool TComFileForm::EndsValueChoice(const QWidget* AControl) const {
    // Lists the places where the user starts something else. The copy buttons must stay out of it:
    // a click on one moves the focus first, and the button would be disabled before the click took
    // effect.
    const std::array<const QWidget*, 5> areas = {ui->AniActionGroupBox, ui->AniCorrectionGroupBox,
                                                 ui->AniInfoGroupBox, ui->AniAddSampleBitBtn,
                                                 ui->AniAddSampleSetBitBtn};
    for (const QWidget* area : areas)
        if (area == AControl || area->isAncestorOf(AControl))
            return true;
    // The buttons in the sample rows lie inside the grid, so they are looked up one by one. The
    // empty slot 0 cannot match because the caller passes no null pointer.
    return std::find(SampleTableDataManagerBitBtns.begin(), SampleTableDataManagerBitBtns.end(),
                     AControl) != SampleTableDataManagerBitBtns.end();
}

void TComFileForm::SwitchOffAniCopyAboveBelowBitBtns() {
    ui->AniCopyAboveBitBtn->setEnabled(false);
    ui->AniCopyBelowBitBtn->setEnabled(false);
}

std::array<QLineEdit*, 4> TComFileForm::TransAreaEdits() const {
    // The order is X minimum, X maximum, Y minimum, Y maximum. The labels, the check result and
    // the limits of an adopted area are matched to it by index alone.
    return {ui->TransAreaXMinEdit, ui->TransAreaXMaxEdit, ui->TransAreaYMinEdit,
            ui->TransAreaYMaxEdit};
}

std::array<QWidget*, 4> TComFileForm::TransAreaLabels() const {
    return {ui->TransAreaXLabel, ui->TransAreaXToLabel, ui->TransAreaYLabel, ui->TransAreaYToLabel};
}

// ---------------------------------------------------------------------------------------------
// Window

void TComFileForm::ToolWindowOnShow() {
    // The frames are shown before the language is applied, and the page of the instance is chosen
    // last, so the window always opens on its input page.
    ui->ThisCommandFileFrame->ShowFrame();
    ui->LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    switch (FormInstance) {
    case AniWindow:
        ui->PageControl->setCurrentWidget(ui->InputAniTabSheet);
        UpdateCreateControls();
        SwitchOffAniCopyAboveBelowBitBtns();
        break;
    case TransWindow: {
        ui->PageControl->setCurrentWidget(ui->InputTransTabSheet);
        const std::int32_t lastX = GlobalSettings.DetectorSizeX - 1;
        const std::int32_t lastY = GlobalSettings.DetectorSizeY - 1;
        // The detector cannot change while the window is open.
        const auto edits = TransAreaEdits();
        // The range belongs to the numeric binding that the constructor attached to each edit. The
        // first two edits are the X limits, the last two the Y limits.
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (auto* binding = edits[i]->findChild<TNumericEdit*>())
                binding->SetRange(0, i < 2 ? lastX : lastY);
        // The full detector is filled in only at the first opening; later the area the user typed
        // is still there.
        if (FirstShow) {
            ui->TransAreaFullRadioButton->setChecked(true);
            ui->TransAreaXMinEdit->setText(u"0"_s);
            ui->TransAreaXMaxEdit->setText(QString::number(lastX));
            ui->TransAreaYMinEdit->setText(u"0"_s);
            ui->TransAreaYMaxEdit->setText(QString::number(lastY));
            // Checking a radio button from code does not emit its clicked signal, so the edits
            // have to be disabled by this call.
            TransAreaRadioButtonsOnClick();
        }
        UpdateCreateControls();
        break;
    }
    default:
        ui->PageControl->setCurrentWidget(ui->InputMergeTabSheet);
        break;
    }
    FirstShow = false;
}

bool TComFileForm::ToolWindowOnCloseQuery() {
    // The data-group window of the instance goes with it.
    const std::optional<TSubWindow> group = FormInstance == AniWindow ? AniDataGroupWindow
                                            : FormInstance == TransWindow
                                                ? TransDataGroupWindow
                                                : std::optional<TSubWindow>();
    // The group window is closed only if it is open and exists; the merge instance has none.
    if (group && WindowOpen[static_cast<std::size_t>(*group)])
        if (TSubWindow1Form* groupWindow = ToolWindowOf(*group))
            groupWindow->close();
    return TSubWindow1Form::ToolWindowOnCloseQuery();
}

void TComFileForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    // The index follows the order of ComFileTexts.Title.
    const int title = FormInstance == AniWindow ? 0 : FormInstance == TransWindow ? 1 : 2;
    setWindowTitle(TitlePrefix + LanguageTextOf(ComFileTexts.Title[title], language));
    ApplyCaptions(this, Captions, language);
    for (QTableWidget* grid : {ui->AniCorrectionStringGrid, ui->AniSampleStringGrid,
                               ui->TransCorrectionStringGrid, ui->TransSampleStringGrid})
        for (int column = 0; column < grid->columnCount(); ++column) {
            // The text goes into row 0 for every grid. Only the sample grids were given items in
            // the horizontal header, so the pointer is empty for the correction grids.
            const QString& text = LanguageTextOf(ComFileTexts.GridTitle[column], language);
            grid->item(0, column)->setText(text);
            if (QTableWidgetItem* header = grid->horizontalHeaderItem(column))
                header->setText(text);
        }
    for (std::size_t role = 0; role < CorrectionBitBtns.size(); ++role)
        if (QPushButton* button = CorrectionBitBtns[role])
            button->setText(LanguageTextOf(DataCommonTexts.ReductionType[role], language));
    const QString sampleCaption = LanguageTextOf(DataCommonTexts.ReductionType[SampleN], language);
    // Starts at 1 because slot 0 has no button. The caption takes the sample's number, as it does
    // when the row is first made.
    for (std::size_t row = 1; row < SampleTableDataManagerBitBtns.size(); ++row)
        SampleTableDataManagerBitBtns[row]->setText(
            FormatText(sampleCaption, {QString::number(row)}));
    for (int tab = 0; tab < 2; ++tab)
        AniFlipperTabControl->setTabText(tab,
                                         LanguageTextOf(ComFileTexts.FlipperTab[tab], language));
    // The names are put in by position, so they must come as water, background and cross-section,
    // the order in which the message mentions them. The text is kept for
    // AniScalingWaterBitBtnOnClick.
    ErrorInScalingWaterInputText =
        FormatText(LanguageTextOf(ComFileTexts.ErrorInScalingWaterInput, language),
                   {LanguageTextOf(DataCommonTexts.ReductionType[Water], language),
                    LanguageTextOf(DataCommonTexts.ReductionType[WaterBG], language),
                    LanguageTextOf(ComFileTexts.CrossSection, language)});
    ui->ThisCommandFileFrame->UpdateLanguage(language);
    ui->LogTextMemoFrame->UpdateLanguage(language);
    UpdateCommandPageCaption();
    // The information column in the language ("=> not found", "=> different").
    if (FormInstance == AniWindow)
        InfoComboBoxOnChange(ui->AniInfoComboBox->currentIndex());
    else if (FormInstance == TransWindow)
        InfoComboBoxOnChange(ui->TransInfoComboBox->currentIndex());
}

void TComFileForm::UpdateCommandPageCaption() {
    ui->PageControl->setTabText(ui->PageControl->indexOf(ui->CommandTabSheet),
                                ui->ThisCommandFileFrame->PageCaption());
}

// ---------------------------------------------------------------------------------------------
// Data sets

std::optional<TDataFileNames> TComFileForm::DataSetFileNames(const TDataSetRole& role) const {
    if (FormInstance == MergeWindow)
        return std::nullopt;
    // No value means that there is no such row. A row without files gives an empty list, which a
    // caller can tell apart from it.
    if (const TAniTablePageContent* row = TableContents.Row(role))
        return row->FileNames;
    return std::nullopt;
}

TResultCode TComFileForm::LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) {
    // The role must name a row that exists already; this method does not add samples.
    // AddSampleBitBtnOnClick shows the order: first the row, then its files.
    if (FormInstance == MergeWindow || TableContents.Row(role) == nullptr)
        return ResultNotOK;
    const TBusyScope busy;
    // The result is kept and returned at the end. The display is refreshed in any case, so the
    // grid shows what the tables hold after a failure too.
    const TResultCode result = TableContents.LoadDataSet(AFileNames, role);
    // A data set for the hidden flipper page changes only the tables. Its row is drawn when the
    // user changes the tab.
    if (role.ReductionType == SampleN) {
        if (role.SampleSetNumber == CurrentSampleTablePage)
            ShowSampleRow(role.SampleNumber);
    } else {
        ShowCorrectionRow(role.ReductionType);
        if (FormInstance == AniWindow) {
            // Only raw water needs its background; a reduced one has emptied it.
            CorrectionBitBtns[WaterBG]->setEnabled(TableContents.WaterBackgroundAllowed());
            // Loading the water can empty its background, so that row is redrawn although it was
            // not the one loaded.
            if (role.ReductionType == Water)
                ShowCorrectionRow(WaterBG);
        }
    }
    // Only sample files move the lowest output extension; after a correction load the extension
    // the user typed stays. The transmission's create button waits for the empty beam.
    if (role.ReductionType == SampleN || FormInstance == TransWindow)
        UpdateCreateControls();
    return result;
}

void TComFileForm::DataManagerBitBtnsOnClick(const TDataSetRole& ARole) {
    if (RefuseWhileOperationRuns())
        return;
    // The complete role goes along, so the data manager knows for which row and page its selection
    // is meant.
    ConnectDataManager(ARole.ReductionType, ARole.SampleSetNumber, ARole.SampleNumber);
}

void TComFileForm::AddSampleBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const std::int32_t row = AppendOneLineToSampleStringGrid();
    // Clicking the new row's button from code takes the same path as a click by the user and opens
    // the data manager for this sample at once.
    SampleTableDataManagerBitBtns[static_cast<std::size_t>(row)]->click();
}

void TComFileForm::AddSampleSetBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const TSubWindow group = FormInstance == AniWindow ? AniDataGroupWindow : TransDataGroupWindow;
    // The kind is locked before the group window opens, because changing it clears the sample
    // table for which samples are being chosen.
    if (FormInstance == AniWindow)
        SetReductionKindButtonsEnabled(false);
    if (TSubWindow1Form* groupWindow = ToolWindowOf(group))
        OpenToolWindow(groupWindow, group, SubWindowOptionNewStart);
}

void TComFileForm::ClearSampleTableBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    ClearSampleTable();
}

void TComFileForm::SetReductionKindButtonsEnabled(bool enabled) {
    ui->AniKindStandardSpeedButton->setEnabled(enabled);
    ui->AniKindFlipperSpeedButton->setEnabled(enabled);
}

void TComFileForm::InfoComboBoxOnChange(int AIndex) {
    // The information item must be in the settings before the rows are redrawn, because the
    // function that shows it is told only the instance, not the item.
    SwitchOffAniCopyAboveBelowBitBtns();
    if (FormInstance == AniWindow)
        GlobalSettings.AniInfoItem = AIndex;
    else if (FormInstance == TransWindow)
        GlobalSettings.TransInfoItem = AIndex;
    else
        return;
    // Corrections and samples are redrawn from the headers already in the tables; no file is read
    // again.
    const auto refresh = [this](TReductionType role) { ShowCorrectionRow(role); };
    if (FormInstance == AniWindow)
        std::for_each(AniCorrectionRoles.begin(), AniCorrectionRoles.end(), refresh);
    else
        std::for_each(TransCorrectionRoles.begin(), TransCorrectionRoles.end(), refresh);
    UpdateSampleStringGrid();
}

// ---------------------------------------------------------------------------------------------
// Kind of measurement and cell editing

void TComFileForm::SetAniReductionKindButtons(TReductionKind AKind) {
    // Everything that is not the standard kind appears as flipper, so exactly one of the two
    // buttons is checked.
    ui->AniKindStandardSpeedButton->setChecked(AKind == ReductionKindStandard);
    ui->AniKindFlipperSpeedButton->setChecked(AKind != ReductionKindStandard);
}

void TComFileForm::ShowFlipperTabs() {
    // The kind is taken from the tables, so they must have been changed before this is called.
    const bool flipper = TableContents.ReductionKind() == ReductionKindFlipper;
    AniFlipperTabControl->setVisible(flipper);
    CurrentSampleTablePage = 0;
    // The signal is blocked because the tab's handler would redraw the grid while the caller is
    // still changing it. Callers refresh the rows themselves.
    const QSignalBlocker quiet(AniFlipperTabControl);
    AniFlipperTabControl->setCurrentIndex(0);
}

void TComFileForm::AniKindSpeedButtonsOnClick() {
    if (RefuseWhileOperationRuns()) {
        // The kind stays as the run uses it.
        SetAniReductionKindButtons(GlobalSettings.AniReductionKind);
        return;
    }
    const TReductionKind kind =
        ui->AniKindStandardSpeedButton->isChecked() ? ReductionKindStandard : ReductionKindFlipper;
    // A click on the kind already in use must not clear the samples. During construction the kind
    // is equal as well, but the tables and tabs still have to be set up.
    if (kind == GlobalSettings.AniReductionKind && !DuringComFileFormOnCreate)
        return;
    // The samples are cleared before the tables change their kind, so no sample of the old kind is
    // carried over. The tabs follow the tables, and the create controls come last because they
    // depend on both.
    GlobalSettings.AniReductionKind = kind;
    ClearSampleTable();
    TableContents.SetReductionKind(kind);
    ShowFlipperTabs();
    UpdateCreateControls();
}

void TComFileForm::AniFlipperTabControlOnChange(int AIndex) {
    // A tab bar reports -1 when no tab is current, and the standard kind has fewer pages than
    // there are tabs; neither may become the current page.
    if (AIndex < 0 || AIndex >= TableContents.PageCount())
        return;
    // The editor goes before the page changes, or it would lie over a cell of the other page.
    HideCellEditors();
    SwitchOffAniCopyAboveBelowBitBtns();
    CurrentSampleTablePage = AIndex;
    UpdateSampleStringGrid();
}

void TComFileForm::AniCorrectionStringGridOnSelectCell(int ARow, int AColumn) {
    SwitchOffAniCopyAboveBelowBitBtns();
    // Rows 1 to 4 are the values of the correction roles, so the row can be cast to the role. The
    // title row has no contents.
    const TAniTablePageContent* content =
        ARow >= 1 && ARow <= 4 ? TableContents.Correction(static_cast<TReductionType>(ARow))
                               : nullptr;
    const bool filled = content != nullptr && !content->FileNames.empty();
    // A value can be edited only where files are loaded. Row 1 has no editable cell, row 2 (water)
    // has transmission and scaling, rows 3 and 4 have the transmission only.
    const bool editable = filled && ((AColumn == TransmissionColumn && ARow >= 2) ||
                                     (AColumn == ScalingColumn && ARow == Water));
    if (!editable) {
        HideGridEditor(ui->AniCorrectionStringGrid, AniCorrectionEdit);
        return;
    }
    // The cell is remembered because the exit handler receives no arguments and has to know where
    // its value belongs.
    CorrectionEditRow = ARow;
    CorrectionEditColumn = AColumn;
    PlaceControlOnGridCell(AniCorrectionEdit, ui->AniCorrectionStringGrid, AColumn, ARow);
    AniCorrectionEdit->selectAll();
}

void TComFileForm::AniSampleStringGridOnSelectCell(int ARow, int AColumn) {
    const TAniTablePageContent* content = TableContents.Sample(CurrentSampleTablePage, ARow);
    const bool filled = content != nullptr && !content->FileNames.empty();
    // The columns left of the transmission show data of the files and cannot be typed into. A
    // click there, or on a row without files, also ends the choice of a value to copy.
    if (!filled || AColumn < TransmissionColumn) {
        HideGridEditor(ui->AniSampleStringGrid, AniSampleEdit);
        SwitchOffAniCopyAboveBelowBitBtns();
        return;
    }
    SampleEditRow = ARow;
    SampleEditColumn = AColumn;
    PlaceControlOnGridCell(AniSampleEdit, ui->AniSampleStringGrid, AColumn, ARow);
    AniSampleEdit->selectAll();
    // Copying upward needs a row above and copying downward a row below. With three samples the
    // first allows only below, the third only above, and the second both.
    ui->AniCopyAboveBitBtn->setEnabled(ARow >= 2);
    ui->AniCopyBelowBitBtn->setEnabled(ARow < TableContents.LastRow());
}

bool TComFileForm::AniCorrectionEditOnExit() {
    // A hidden editor holds nothing to check. This lets AniCreateCommand call the handler without
    // knowing whether a cell is being edited.
    if (AniCorrectionEdit->isHidden())
        return true;
    // On a refusal the editor stays open over its cell and the tables keep their old value.
    if (CellEditorRefused(AniCorrectionEdit, PositiveFloat))
        return false;
    const auto role = static_cast<TReductionType>(CorrectionEditRow);
    (void)TableContents.SetCorrectionValue(role, CorrectionEditColumn,
                                           StrToFloatOrUndefined(AniCorrectionEdit->text()));
    // The cell is redrawn from the tables, so it shows the value in their format and not as it was
    // typed.
    ShowCorrectionRow(role);
    HideGridEditor(ui->AniCorrectionStringGrid, AniCorrectionEdit);
    return true;
}

bool TComFileForm::AniSampleEditOnExit() {
    if (AniSampleEdit->isHidden())
        return true;
    // A transmission or scaling of 0 would divide by zero in the reduction.
    const int kind = SampleEditColumn <= ScalingColumn ? PositiveFloat : NonNegativeFloat;
    // Transmission and scaling come first in the column order and must be positive; the attenuator
    // and the probability to their right may be 0.
    if (CellEditorRefused(AniSampleEdit, kind))
        return false;
    (void)TableContents.SetSampleValue(SampleEditRow, SampleEditColumn,
                                       StrToFloatOrUndefined(AniSampleEdit->text()));
    ShowSampleRow(SampleEditRow);
    HideGridEditor(ui->AniSampleStringGrid, AniSampleEdit);
    return true;
}

bool TComFileForm::AniMinOutputExtensionEditOnExit() {
    // A disabled edit means that there is no extension to choose, so leaving it is never refused.
    if (!ui->AniMinOutputExtensionEdit->isEnabled())
        return true;
    // The check reports a fault with true, while the exit handler has to return true to let the
    // user go, hence the negation. The largest input extension and the kind's maximum are handed
    // over as limits.
    return !CheckOutputExtensionEdit(ui->AniMinOutputExtensionEdit, ui->AniMinOutputExtensionLabel,
                                     TableContents.MaxInputExtension(), MaximumOutputExtension());
}

void TComFileForm::AniCopyAboveBelowBitBtnsOnClick(bool ABelow) {
    // A value still being typed is taken first.
    if (!AniSampleEdit->isHidden() && !AniSampleEditOnExit())
        return;
    // The source is the cell last clicked. The copy buttons are enabled only by that click, so the
    // remembered row and column are valid here.
    TableContents.CopySampleValue(SampleEditRow, SampleEditColumn, ABelow);
    UpdateSampleStringGrid();
    SwitchOffAniCopyAboveBelowBitBtns();
}

void TComFileForm::AniScalingWaterBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    double scaling = UndefinedFloat;
    // The two transmissions come from the tables and the cross-section straight from its edit. A
    // text that is no number goes in as undefined, so it is the calculation that finds the fault,
    // and one message covers all three inputs.
    if (WaterScaling(TableContents.CorrectionValue(Water, TransmissionColumn),
                     TableContents.CorrectionValue(WaterBG, TransmissionColumn),
                     StrToFloatOrUndefined(ui->AniCrossectionWaterEdit->text()),
                     scaling) != ResultOK) {
        ShowMessageBox(ErrorInScalingWaterInputText, TitlePrefix, OK, Error);
        return;
    }
    // The row is redrawn only when the tables have taken the value.
    if (TableContents.SetCorrectionValue(Water, ScalingColumn, scaling))
        ShowCorrectionRow(Water);
}

// ---------------------------------------------------------------------------------------------
// Transmission area and mask

void TComFileForm::TransAreaRadioButtonsOnClick() {
    // The edits and labels are only disabled for the full detector. Their texts stay and are there
    // again when the range is chosen.
    const bool range = ui->TransAreaRangeRadioButton->isChecked();
    for (QLineEdit* edit : TransAreaEdits())
        edit->setEnabled(range);
    for (QWidget* label : TransAreaLabels())
        label->setEnabled(range);
}

void TComFileForm::LoadMaskFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // The present name is handed to the dialog and replaced by its result. The mask's name is next
    // read when the command file is created.
    ui->TransMaskFileNameEdit->setText(SelectMaskFile(ui->TransMaskFileNameEdit->text()));
}

void TComFileForm::NoMaskFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    ui->TransMaskFileNameEdit->clear();
}

// ---------------------------------------------------------------------------------------------
// Creating, adopting and executing command files

void TComFileForm::CreateCommandBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    if (FormInstance == AniWindow)
        AniCreateCommand();
    else if (FormInstance == TransWindow)
        TransCreateCommand();
}

void TComFileForm::AniCreateCommand() {
    // A value still being typed counts; a wrong one stops the creation at its message.
    if (!AniSampleEditOnExit() || !AniCorrectionEditOnExit())
        return;
    // The minimum extension is passed on as text, so the check can also report a text that is no
    // number.
    const TAniCommandTables tables =
        TableContents.CommandTables(CurrentSampleTablePage, ui->AniMinOutputExtensionEdit->text());
    TAniCommandCheck check;
    if (CheckAniCommandTables(tables, check) != ResultOK) {
        int errors = 0;
        if (!check.ExtensionValid)
            MarkControlInvalid(ui->AniMinOutputExtensionLabel, errors);
        // The tab must change before any cell is marked. Its handler runs at once, sets
        // CurrentSampleTablePage and rewrites the cells, so the marks below then go to the page on
        // display.
        if (!check.InvalidCells.empty() && check.ShownPage != CurrentSampleTablePage &&
            check.ShownPage < TableContents.PageCount())
            AniFlipperTabControl->setCurrentIndex(check.ShownPage);
        for (std::size_t i = 0; i < check.InvalidCells.size(); ++i) {
            const TTableCell& cell = check.InvalidCells[i];
            // The list holds the correction cells first and the sample cells after them. With 5
            // faults of which 2 are corrections, indices 0 and 1 belong to the correction grid and
            // 2 to 4 to the samples. Faults on the hidden page are not marked.
            if (i < check.InvalidCorrectionCells)
                MarkGridCellInvalid(ui->AniCorrectionStringGrid, cell.Column, cell.Row);
            else if (cell.Page == CurrentSampleTablePage)
                MarkGridCellInvalid(ui->AniSampleStringGrid, cell.Column, cell.Row);
        }
        // The message comes after the marks, so the faulty cells can already be seen while it is
        // read.
        ShowAniCommandCheck(check);
        return;
    }
    // Removes the mark that an earlier failed attempt may have left.
    MarkControlValid(ui->AniMinOutputExtensionLabel);
    // The same tables that passed the check are written; reading the controls a second time could
    // give different values.
    EmitAniCommandFile(tables, ui->ThisCommandFileFrame->CommandFile());
    ui->ThisCommandFileFrame->FinishCreateCommandFile();
    UpdateCommandPageCaption();
}

void TComFileForm::TransCreateCommand() {
    std::array<QString, 4> area;
    const auto edits = TransAreaEdits();
    for (std::size_t i = 0; i < area.size(); ++i)
        area[i] = edits[i]->text();
    // The area is handed over as text together with the choice of the full detector, so the check
    // decides whether the limits count.
    const TTransCommandTables tables = TableContents.TransCommandTables(
        ui->TransAreaFullRadioButton->isChecked(), area, ui->TransMaskFileNameEdit->text());
    TTransCommandCheck check;
    const TResultCode checked = CheckTransCommandTables(tables, check);
    const auto labels = TransAreaLabels();
    int errors = 0;
    // Each label is set either way, and before the result is looked at. A limit corrected since
    // the last attempt thus loses its mark even when another fault remains.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (check.AreaInvalid[i])
            MarkControlInvalid(labels[i], errors);
        else
            MarkControlValid(labels[i]);
    }
    if (checked != ResultOK) {
        ShowTransCommandCheck(check);
        return;
    }
    // The check result goes along with the tables, because the writer takes what the check has
    // already worked out.
    EmitTransCommandFile(tables, check, ui->ThisCommandFileFrame->CommandFile());
    ui->ThisCommandFileFrame->FinishCreateCommandFile();
    UpdateCommandPageCaption();
}

void TComFileForm::ThisCommandFileFrame_AdoptBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const TBusyScope busy;
    if (FormInstance == AniWindow)
        AniAdoptCommand();
    else if (FormInstance == TransWindow)
        TransAdoptCommand();
}

void TComFileForm::AniAdoptCommand() {
    // The editors and the copy choice refer to the present rows, which adopting a file replaces.
    HideCellEditors();
    SwitchOffAniCopyAboveBelowBitBtns();
    // An erroneous content changes nothing (the reader has shown its message).
    if (TableContents.AdoptReduction(ui->ThisCommandFileFrame->CommandFile()) != ResultOK)
        return;
    // The kind now comes from the command file, so settings, buttons and tabs have to follow it.
    // The settings also determine the largest output extension.
    GlobalSettings.AniReductionKind = TableContents.ReductionKind();
    SetAniReductionKindButtons(TableContents.ReductionKind());
    ShowFlipperTabs();
    // The old cross-section belongs to the previous input. If it stayed, a new calculation would
    // combine it with the adopted transmissions.
    ui->AniCrossectionWaterEdit->clear();
    for (const TReductionType role : AniCorrectionRoles)
        ShowCorrectionRow(role);
    CorrectionBitBtns[WaterBG]->setEnabled(TableContents.WaterBackgroundAllowed());
    // The number of samples may differ from before, so the rows are built anew. This comes after
    // ShowFlipperTabs, which chooses the first page as the one to show.
    RebuildSampleGrid();
    UpdateCreateControls();
    ui->PageControl->setCurrentWidget(ui->InputAniTabSheet);
}

void TComFileForm::TransAdoptCommand() {
    const TCommandFile& file = ui->ThisCommandFileFrame->CommandFile();
    // The range is assumed at first and given up below if the limits turn out to span the whole
    // detector.
    ui->TransAreaRangeRadioButton->setChecked(true);
    const auto edits = TransAreaEdits();
    const auto labels = TransAreaLabels();
    const std::array<QString, 4> area = TransAreaTexts(file);
    int errors = 0;
    std::array<std::int32_t, 4> values{};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i]->setText(area[i]);
        // The text is read back from the edit, which converts it, marks its label if it is wrong
        // and counts the error in one step.
        values[i] = EditInteger(edits[i], labels[i], errors);
    }
    const std::array<std::int32_t, 4> full = {0, GlobalSettings.DetectorSizeX - 1, 0,
                                              GlobalSettings.DetectorSizeY - 1};
    // On a detector of 128 x 128 cells the limits 0, 127, 0, 127 count as the full detector. With
    // an error the range stays chosen, so the marked edits remain open for correction.
    if (errors == 0 && values == full)
        ui->TransAreaFullRadioButton->setChecked(true);
    // Needed here since checking the buttons from code does not call their handler.
    TransAreaRadioButtonsOnClick();
    // Wrong limits are reported but do not end the adoption; mask, corrections and samples are
    // still taken from the file.
    if (errors > 0)
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                       TitlePrefix, OK, Error);
    AdoptMaskFileFromHeader(file, ui->TransMaskFileNameEdit, ui->TransNoMaskFileBitBtn);
    TableContents.AdoptTransmission(file);
    for (const TReductionType role : TransCorrectionRoles)
        ShowCorrectionRow(role);
    // The samples are rebuilt only after AdoptTransmission, since the number of rows is taken from
    // the tables.
    RebuildSampleGrid();
    UpdateCreateControls();
    ui->PageControl->setCurrentWidget(ui->InputTransTabSheet);
}

void TComFileForm::ThisCommandFileFrame_LoadFileBitBtnOnClick() {
    // The page's caption follows only a load that succeeded; otherwise it keeps naming the old
    // file.
    if (!RefuseWhileOperationRuns() && ui->ThisCommandFileFrame->LoadFileForCaption())
        UpdateCommandPageCaption();
}

void TComFileForm::ThisCommandFileFrame_SaveFileBitBtnOnClick() {
    if (!RefuseWhileOperationRuns() && ui->ThisCommandFileFrame->SaveFileForCaption())
        UpdateCommandPageCaption();
}

void TComFileForm::ThisCommandFileFrame_ExecuteBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Lives until the handler returns and so covers the whole run. The other handlers ask
    // RefuseWhileOperationRuns before they change anything.
    const TOperationGuard running;
    const TCommandRunKind kind = FormInstance == AniWindow     ? CommandRunReduction
                                 : FormInstance == TransWindow ? CommandRunTransmission
                                                               : CommandRunMerge;
    // The frame supplies both the command file and the choice whether the log is saved in it. The
    // function passed last brings the output page to the front, so the log can be followed; it is
    // left to the execution to call it, and a refused file need not change the page.
    TCommandFileFrame* frame = ui->ThisCommandFileFrame;
    // A refused command file has shown its message; a run reports its own end in the log.
    (void)ExecuteCommandFile(frame->CommandFile(), kind, frame->SaveLogInCommandFile(),
                             *ui->LogTextMemoFrame,
                             [this] { ui->PageControl->setCurrentWidget(ui->OutputTabSheet); });
}
