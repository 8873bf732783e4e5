/*
 * Runs the window for radial averaging: the user's settings and file list become a command file,
 * which can be saved, loaded, adopted back into the inputs or executed. Settings travel as text
 * and box indices in a TRadialCommandInput, which CommandInput collects and ShowCommandInput
 * displays. LoadDataSet replaces the headers, the individual values, the list entries and the
 * highest input extension together, and CommandInput later adds them to the settings. Creation
 * goes check, mark, emit, finish, so a refused input leaves the command file as it was. Execution
 * works on the command file in its frame and not on the inputs. The button handlers first ask
 * RefuseWhileOperationRuns and return when it refuses.
 */
#include "processing/Radial.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/MaskFilesGui.h"
#include "datafiles/ValueFormat.h"
#include "output/frmTextMemo.h"
#include "processing/RadialExecution.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Radial.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

// Each text holds English, German and Spanish in that order, and LanguageTextOf picks one by the
// language setting. The definition has to stay above Captions, whose entries are initialised from
// it in file order.
const TRadialTexts RadialTexts = {
    .Title = {u"Radial averaging"_s, u"Radiale Mittelung"_s, u"Promedio radial"_s},
    // The items of the two boxes by TRadialCalcMode and TRadialSin2Psi.
    .CalcMode = {{
        {u"I (Q)"_s, u"I (Q)"_s, u"I (Q)"_s},
        {u"I (2Theta)"_s, u"I (2Theta)"_s, u"I (2Theta)"_s},
        {u"I (cell)"_s, u"I (Zelle)"_s, u"I (celda)"_s},
    }},
    .Sin2Psi = {{
        {u"No"_s, u"Nein"_s, u"No"_s},
        {u"Horizontal"_s, u"Horizontal"_s, u"Horizontal"_s},
        {u"Vertical"_s, u"Vertikal"_s, u"Vertical"_s},
    }},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"Salida"_s},
    .ConditionsGroupBox =
        {u"Experimental conditions, only if not already contained in data files"_s,
         u"Experimentelle Bedingungen, nur falls nicht schon in den Datenfiles enthalten"_s,
         u"Condiciones experimentales, solo si no figuran ya en los archivos de datos"_s},
    .LambdaLabel = {u"Wavelength [nm]:"_s, u"Wellenlänge [nm]:"_s, u"Longitud de onda [nm]:"_s},
    .SDLabel = {u"Sample-detector distance [m]:"_s, u"Abstand Probe-Detektor [m]:"_s,
                u"Distancia muestra-detector [m]:"_s},
    .BCXLabel = {u"Beamcenter X [cells]:"_s, u"Strahlzentrum X [Zellen]:"_s,
                 u"Centro del haz X [celdas]:"_s},
    .BCYLabel = {u"Beamcenter Y [cells]:"_s, u"Strahlzentrum Y [Zellen]:"_s,
                 u"Centro del haz Y [celdas]:"_s},
    .UseDefaultCheckBox =
        {u"Always use these values even if data files contain different values"_s,
         u"Diese Werte immer verwenden, auch wenn die Datenfiles andere Werte enthalten"_s,
         u"Usar siempre estos valores aunque los archivos de datos contengan otros"_s},
    .MaskGroupBox = {u"Masking"_s, u"Maskierung"_s, u"Máscara"_s},
    .MaskFileNameLabel = {u"Mask file:"_s, u"Maskenfile:"_s, u"Archivo de máscara:"_s},
    .LoadMaskFileBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .NoMaskFileBitBtn = {u"No mask"_s, u"Keine Maske"_s, u"Sin máscara"_s},
    .SectorsGroupBox = {u"Sectors"_s, u"Sektoren"_s, u"Sectores"_s},
    .FullRadioButton = {u"Full detector"_s, u"Ganzer Detektor"_s, u"Detector completo"_s},
    .SectorsRadioButton = {u"Sectors"_s, u"Sektoren"_s, u"Sectores"_s},
    .SectorsLabel = {u"Number:"_s, u"Anzahl:"_s, u"Número:"_s},
    .SectorStartLabel = {u"Start [°]:"_s, u"Start [°]:"_s, u"Inicio [°]:"_s},
    .SectorWidthLabel = {u"Width [°]:"_s, u"Breite [°]:"_s, u"Anchura [°]:"_s},
    .SectorIncrementLabel = {u"Increment [°]:"_s, u"Schrittweite [°]:"_s, u"Incremento [°]:"_s},
    .SectorOppositeCheckBox = {u"Include opposite sector"_s,
                               u"Gegenüberliegenden Sektor einbeziehen"_s,
                               u"Incluir el sector opuesto"_s},
    .SpecialGroupBox = {u"Special settings"_s, u"Spezielle Einstellungen"_s,
                        u"Ajustes especiales"_s},
    .StepsLabel = {u"Radial stepwidth [cells]:"_s, u"Radiale Schrittweite [Zellen]:"_s,
                   u"Paso radial [celdas]:"_s},
    .CalcModeLabel = {u"Calculate:"_s, u"Berechne:"_s, u"Calcular:"_s},
    .Sin2PsiLabel = {u"sin^2(Psi) analysis:"_s, u"sin^2(Psi)-Analyse:"_s,
                     u"Análisis sin^2(Psi):"_s},
    .ResolutionGroupBox = {u"Q-Resolution"_s, u"Q-Auflösung"_s, u"Resolución en Q"_s},
    .ResolutionLambdaLabel = {u"Wavelength resolution Δλ/λ:"_s, u"Wellenlängenauflösung Δλ/λ:"_s,
                              u"Resolución de longitud de onda Δλ/λ:"_s},
    .ResolutionBeamLabel = {u"Beam width σ(2θ) [°]:"_s, u"Strahlbreite σ(2θ) [°]:"_s,
                            u"Anchura del haz σ(2θ) [°]:"_s},
    .ActionGroupBox = {u"What to do with this input"_s, u"Was mit dieser Eingabe tun"_s,
                       u"Qué hacer con esta entrada"_s},
    .MinOutputExtensionLabel = {u"Output extension minimum:"_s, u"Ausgabeextension Minimum:"_s,
                                u"Extensión de salida mínima:"_s},
    .CreateCommandBitBtn = {u"Create command file"_s, u"Kommandofile erzeugen"_s,
                            u"Crear archivo de comandos"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", RadialTexts.InputTabSheet},
    {"OutputTabSheet", RadialTexts.OutputTabSheet},
    {"ConditionsGroupBox", RadialTexts.ConditionsGroupBox},
    {"LambdaLabel", RadialTexts.LambdaLabel},
    {"SDLabel", RadialTexts.SDLabel},
    {"BCXLabel", RadialTexts.BCXLabel},
    {"BCYLabel", RadialTexts.BCYLabel},
    {"UseDefaultCheckBox", RadialTexts.UseDefaultCheckBox},
    {"MaskGroupBox", RadialTexts.MaskGroupBox},
    {"MaskFileNameLabel", RadialTexts.MaskFileNameLabel},
    {"LoadMaskFileBitBtn", RadialTexts.LoadMaskFileBitBtn},
    {"NoMaskFileBitBtn", RadialTexts.NoMaskFileBitBtn},
    {"SectorsGroupBox", RadialTexts.SectorsGroupBox},
    {"FullRadioButton", RadialTexts.FullRadioButton},
    {"SectorsRadioButton", RadialTexts.SectorsRadioButton},
    {"SectorsLabel", RadialTexts.SectorsLabel},
    {"SectorStartLabel", RadialTexts.SectorStartLabel},
    {"SectorWidthLabel", RadialTexts.SectorWidthLabel},
    {"SectorIncrementLabel", RadialTexts.SectorIncrementLabel},
    {"SectorOppositeCheckBox", RadialTexts.SectorOppositeCheckBox},
    {"SpecialGroupBox", RadialTexts.SpecialGroupBox},
    {"StepsLabel", RadialTexts.StepsLabel},
    {"CalcModeLabel", RadialTexts.CalcModeLabel},
    {"Sin2PsiLabel", RadialTexts.Sin2PsiLabel},
    {"ResolutionGroupBox", RadialTexts.ResolutionGroupBox},
    {"ResolutionLambdaLabel", RadialTexts.ResolutionLambdaLabel},
    {"ResolutionBeamLabel", RadialTexts.ResolutionBeamLabel},
    {"ActionGroupBox", RadialTexts.ActionGroupBox},
    {"MinOutputExtensionLabel", RadialTexts.MinOutputExtensionLabel},
    {"CreateCommandBitBtn", RadialTexts.CreateCommandBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// clang-format on

// The highest index of a box's keywords; the empty item after them stands for any other word.
constexpr int HighestChoice = 2;

// The first values of the page: wavelength, distance, one sector of the whole detector, step
// width and resolutions.
constexpr double FirstLambda = 0.605;
constexpr double FirstSD = 1.0;
constexpr double FirstSteps = 1.0;
constexpr double FirstResolutionLambda = 0.105;

// By TRadialInput: the input kind of the exit check of the float edits and the item whose format
// the value is shown in; the number of sectors and the output extension have checks of their own.
struct TFloatEditRule {
    // Serves as index into both InputEdits and InputLabels, so the two arrays must keep the order
    // of TRadialInput.
    TRadialInput Input;
    // Sets which numbers the edit accepts: a wavelength has to be positive, a beam width of 0 is
    // allowed, and a beam centre may be negative.
    int InputKind;
    // The same item formats the first value in ShowFirstValues and the typed value on exit, so
    // both look alike.
    TItem Item;
};
// clang-format off
constexpr TFloatEditRule FloatEditRules[] = {
    {RadialInputLambda, InputKindFloatPositive, DefaultLambda},
    {RadialInputSD, InputKindFloatPositive, DefaultSD},
    // The beam centre may lie off the detector, on either side.
    {RadialInputBCX, InputKindFloat, DefaultBeamcenterX},
    {RadialInputBCY, InputKindFloat, DefaultBeamcenterY},
    {RadialInputSectorStart, InputKindFloatNotNegative, DefaultSectorStart},
    {RadialInputSectorWidth, InputKindFloatPositive, DefaultSectorWidth},
    // 0 is the increment of one sector, as in the first values.
    {RadialInputSectorIncrement, InputKindFloatNotNegative, DefaultSectorIncrement},
    {RadialInputSteps, InputKindFloatPositive, DefaultRadialSteps},
    {RadialInputResolutionLambda, InputKindFloatNotNegative, DefaultResolutionLambda},
    {RadialInputResolutionBeam, InputKindFloatNotNegative, DefaultResolutionBeam},
};
// clang-format on

// A value in its item's format, without the blanks of the format's width.
QString ItemText(TItem item, double value) {
    return FormatItemValue(item, value).trimmed();
}

// Focus that leaves with the window (another window, a message) or to the box's own list is no
// exit from the box.
bool BoxLeft(const QFocusEvent& event) {
    // Opening a menu counts as staying in the box too. Other reasons, such as the Tab key or a
    // click on another control, count as leaving.
    return event.reason() != Qt::ActiveWindowFocusReason &&
           event.reason() != Qt::PopupFocusReason && event.reason() != Qt::MenuBarFocusReason;
}

} // namespace

// Builds the page and wires it up. The first values are not set here but in ToolWindowOnShow, when
// the window is shown for the first time.
TRadialForm::TRadialForm(QWidget* parent)
    : TSubWindow1Form(RadialWindow, parent), ui(std::make_unique<Ui::TRadialForm>()) {
    // Has to come first, because the lines below reach their controls through ui.
    ui->setupUi(this);
    setObjectName(u"RadialForm"_s);
    SetToolWindowFrame();
    // The selector is held in a member, so another function can take the place of the dialog;
    // LoadMaskFileBitBtnOnClick goes through it.
    SelectMaskFile = SelectFileViaDialog;

    ui->SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    ui->ThisCommandFileFrame->DesignFrame(frmRadialCommandFile, ui->CreateCommandBitBtn);
    DesignTextMemoFrame(*ui->LogTextMemoFrame);

    const QStyle* appearance = style();
    ui->CreateCommandBitBtn->setIcon(appearance->standardIcon(QStyle::SP_FileDialogNewFolder));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(ui->LogTextMemoFrame);
    // Both boxes need their items before an index can be set. UpdateLanguage fills them again,
    // which keeps the selection.
    FillComboBoxes();
    BindEdits();

    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TRadialForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    // A change between the two buttons can call the handler twice. That does no harm, since it
    // reads the button state afresh and does not flip anything.
    for (QRadioButton* choice : {ui->FullRadioButton, ui->SectorsRadioButton})
        connect(choice, &QRadioButton::toggled, this, &TRadialForm::FullSectorsRadioButtonsOnClick);
    // Pairs each button with its handler; the loop below connects them. The handlers take no
    // argument, and Qt drops the checked flag that clicked carries.
    const std::pair<QPushButton*, void (TRadialForm::*)()> buttons[] = {
        {ui->LoadMaskFileBitBtn, &TRadialForm::LoadMaskFileBitBtnOnClick},
        {ui->NoMaskFileBitBtn, &TRadialForm::NoMaskFileBitBtnOnClick},
        {ui->CreateCommandBitBtn, &TRadialForm::CreateCommandBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    // The boxes have no signal for losing the focus, so eventFilter of this window watches for it.
    for (QComboBox* box : {ui->CalcModeComboBox, ui->Sin2PsiComboBox})
        box->installEventFilter(this);
    // The page keeps its layout when the sector inputs are hidden.
    for (QWidget* control : SectorControls()) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }

    TCommandFileFrame* frame = ui->ThisCommandFileFrame;
    connect(frame, &TCommandFileFrame::AdoptBitBtnClicked, this,
            &TRadialForm::ThisCommandFileFrame_AdoptBitBtnOnClick);
    connect(frame, &TCommandFileFrame::LoadFileBitBtnClicked, this,
            &TRadialForm::ThisCommandFileFrame_LoadFileBitBtnOnClick);
    connect(frame, &TCommandFileFrame::SaveFileBitBtnClicked, this,
            &TRadialForm::ThisCommandFileFrame_SaveFileBitBtnOnClick);
    connect(frame, &TCommandFileFrame::ExecuteBitBtnClicked, this,
            &TRadialForm::ThisCommandFileFrame_ExecuteBitBtnOnClick);

    // Setting a button that is already checked emits no toggled signal, so the handler is also
    // called directly to hide the sector inputs in either case.
    ui->FullRadioButton->setChecked(true);
    FullSectorsRadioButtonsOnClick();
    // The qualified name makes plain that this class's version runs; a virtual call in a
    // constructor would not reach a derived class either.
    TRadialForm::UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->InputTabSheet);
}

// Defined here and not in the header because the unique_ptr needs the complete Ui::TRadialForm,
// which comes from ui_Radial.h, to delete it.
TRadialForm::~TRadialForm() = default;

TCommandFileFrame* TRadialForm::CommandFileFrame() const {
    return ui->ThisCommandFileFrame;
}

// The position in this array is the TRadialInput value, which BindEdits, CommandInput and
// ShowCommandInput rely on. A new input has to be inserted at the same place here, in InputLabels
// and in the enumeration.
std::array<QLineEdit*, RadialTextInputCount> TRadialForm::InputEdits() const {
    return {ui->LambdaEdit,
            ui->SDEdit,
            ui->BCXEdit,
            ui->BCYEdit,
            ui->SectorsEdit,
            ui->SectorStartEdit,
            ui->SectorWidthEdit,
            ui->SectorIncrementEdit,
            ui->StepsEdit,
            ui->ResolutionLambdaEdit,
            ui->ResolutionBeamEdit,
            ui->MinOutputExtensionEdit};
}

// The first twelve labels stand in the order of InputEdits, the labels of the two boxes follow.
// MarkInputs walks this array and the Invalid flags of a check with one index, so a swapped pair
// would mark the wrong input.
std::array<QWidget*, RadialInputCount> TRadialForm::InputLabels() const {
    return {ui->LambdaLabel,
            ui->SDLabel,
            ui->BCXLabel,
            ui->BCYLabel,
            ui->SectorsLabel,
            ui->SectorStartLabel,
            ui->SectorWidthLabel,
            ui->SectorIncrementLabel,
            ui->StepsLabel,
            ui->ResolutionLambdaLabel,
            ui->ResolutionBeamLabel,
            ui->MinOutputExtensionLabel,
            ui->CalcModeLabel,
            ui->Sin2PsiLabel};
}

// Gives the numeric edits their exit checks: the float edits by the rule table, the two integer
// edits by methods of this window.
void TRadialForm::BindEdits() {
    const auto edits = InputEdits();
    const auto labels = InputLabels();
    for (const TFloatEditRule& rule : FloatEditRules) {
        QLineEdit* edit = edits[rule.Input];
        // Copied, as is the edit pointer, because the callback below runs long after this loop and
        // its locals have ended.
        const TItem item = rule.Item;
        BindNumericEdit(
            edit, labels[rule.Input], rule.InputKind, TitlePrefix, ResultNotFloatNumber,
            [edit, item] { edit->setText(ItemText(item, StrToFloatOrUndefined(edit->text()))); });
    }
    // These handlers return true when the value is accepted and false when it is refused, the
    // reverse of the check functions they call.
    BindNumericEdit(ui->SectorsEdit, InputKindUnsigned, [this] { return SectorsEditOnExit(); });
    BindNumericEdit(ui->MinOutputExtensionEdit, InputKindUnsigned,
                    [this] { return MinOutputExtensionEditOnExit(); });
}

// Rebuilds both boxes in the current language. The items follow the enumerations, so the index of
// an item is the value stored in the settings.
void TRadialForm::FillComboBoxes() {
    const TLanguage language = GlobalSettings.Language;
    const auto fill = [language](QComboBox* box, std::span<const TLanguageText> texts) {
        // Remembered because clear drops the selection. A box that is still empty gives -1, which
        // leaves it without a selection again at the end.
        const int selected = box->currentIndex();
        box->clear();
        for (const TLanguageText& text : texts)
            box->addItem(LanguageTextOf(text, language));
        // With three texts at 0 to 2, the empty item gets index 3, one above HighestChoice. It can
        // therefore be shown for a keyword that is not known but does not count as a valid choice.
        box->addItem(QString());
        box->setCurrentIndex(selected);
    };
    fill(ui->CalcModeComboBox, RadialTexts.CalcMode);
    fill(ui->Sin2PsiComboBox, RadialTexts.Sin2Psi);
}

// Fills a TRadialCommandInput and shows it the way an adopted command file is shown, so both take
// the same path into the controls.
void TRadialForm::ShowFirstValues() {
    TRadialCommandInput input;
    // A default constructed averaging supplies the sector values, which keeps the page in step
    // with the defaults of the calculation.
    const TRadialAveraging full;
    input.Texts[RadialInputLambda] = ItemText(DefaultLambda, FirstLambda);
    input.Texts[RadialInputSD] = ItemText(DefaultSD, FirstSD);
    // The middle of cells counted from 0: a detector of 128 columns gives (128 - 1) / 2.0 = 63.5,
    // the border between cells 63 and 64. An integer divisor would cut this to 63.
    input.Texts[RadialInputBCX] =
        ItemText(DefaultBeamcenterX, (GlobalSettings.DetectorSizeX - 1) / 2.0);
    input.Texts[RadialInputBCY] =
        ItemText(DefaultBeamcenterY, (GlobalSettings.DetectorSizeY - 1) / 2.0);
    input.Texts[RadialInputSectors] = QString::number(full.NumberOfSectors);
    input.Texts[RadialInputSectorStart] = ItemText(DefaultSectorStart, full.SectorStart);
    input.Texts[RadialInputSectorWidth] = ItemText(DefaultSectorWidth, full.SectorWidth);
    input.Texts[RadialInputSectorIncrement] =
        ItemText(DefaultSectorIncrement, full.SectorIncrement);
    input.Texts[RadialInputSteps] = ItemText(DefaultRadialSteps, FirstSteps);
    input.Texts[RadialInputResolutionLambda] =
        ItemText(DefaultResolutionLambda, FirstResolutionLambda);
    input.Texts[RadialInputResolutionBeam] = ItemText(DefaultResolutionBeam, 0.0);
    // The enumeration value doubles as box index, so the order of RadialTexts.CalcMode must match
    // it.
    input.CalcModeIndex = IntQ;
    input.Sin2PsiIndex = static_cast<std::int32_t>(TRadialSin2Psi::None);
    input.FullDetector = true;
    input.SectorOpposite = full.SectorOpposite;
    ShowCommandInput(input);
    // ShowCommandInput does not touch the mask name, so it is cleared separately.
    ui->MaskFileNameEdit->clear();
    // An empty check has no invalid input, so marks left on the labels are taken away.
    MarkInputs({});
}

// ---------------------------------------------------------------------------------------------
// Window

void TRadialForm::ToolWindowOnShow() {
    // Runs whenever the window is shown. The captions are renewed here because the language may
    // have changed since the last time.
    ui->ThisCommandFileFrame->ShowFrame();
    ui->LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    ui->PageControl->setCurrentWidget(ui->InputTabSheet);
    // The first values are set once; later shows keep what the user has entered.
    if (FirstShow)
        ShowFirstValues();
    FirstShow = false;
    UpdateExtensionControls();
}

// Sets the window title, the captions and the box items, then passes the language on to the three
// frames. The command page comes last because its caption is read from its frame, which must have
// the new language by then.
void TRadialForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(RadialTexts.Title, language));
    ApplyCaptions(this, Captions, language);
    FillComboBoxes();
    ui->ThisCommandFileFrame->UpdateLanguage(language);
    ui->LogTextMemoFrame->UpdateLanguage(language);
    ui->SourceFileNamesListFrame->UpdateLanguage(language);
    UpdateCommandPageCaption();
}

// The tab text belongs to this window but its content to the frame, so this has to be called after
// whatever may change the caption: creating, loading, saving or a new language.
void TRadialForm::UpdateCommandPageCaption() {
    ui->PageControl->setTabText(ui->PageControl->indexOf(ui->CommandTabSheet),
                                ui->ThisCommandFileFrame->PageCaption());
}

// Adjusts the extension edit, its label and the create button to MaxInputExtension, so it must
// follow each change of that member.
void TRadialForm::UpdateExtensionControls() {
    SetExtensionControls(ui->MinOutputExtensionEdit, ui->MinOutputExtensionLabel,
                         ui->CreateCommandBitBtn, MaxInputExtension);
    // A mark from an earlier check referred to the former data set and would mislead now.
    MarkControlValid(ui->MinOutputExtensionLabel);
}

bool TRadialForm::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QComboBox*>(watched);
    // The event type is tested before BoxLeft, because the cast to QFocusEvent is valid for focus
    // events and not for others.
    if (box != nullptr && event->type() == QEvent::FocusOut &&
        BoxLeft(*static_cast<QFocusEvent*>(event)))
        // Once the focus has settled: the check may move it back.
        QMetaObject::invokeMethod(
            this, [this, box] { ComboBoxOnExit(box); }, Qt::QueuedConnection);
    // The event is not consumed here: the box still handles losing its focus, unless the base
    // class filters it.
    return TSubWindow1Form::eventFilter(watched, event);
}

void TRadialForm::ComboBoxOnExit(QComboBox* ABox) {
    // The call was queued, so things may have changed meanwhile: a box that is hidden by now, or
    // has the focus again, is not checked and brings no message.
    if (!ABox->isVisible() || ABox->hasFocus())
        return;
    // The filter is installed on two boxes, so whatever is not the calculation box is the
    // sin^2(Psi) box. With HighestChoice at 2, the empty item at index 3 lies outside the valid
    // selection.
    QWidget* label = ABox == ui->CalcModeComboBox ? ui->CalcModeLabel : ui->Sin2PsiLabel;
    (void)CheckComboBoxSelection(ABox, label, HighestChoice, TitlePrefix, ResultNotSelection);
}

// ---------------------------------------------------------------------------------------------
// Input page

std::array<QWidget*, 9> TRadialForm::SectorControls() const {
    // Used both for hiding and for keeping the space of hidden controls; a new sector input has to
    // be added here to take part in both.
    return {ui->SectorsLabel,         ui->SectorsEdit,         ui->SectorStartLabel,
            ui->SectorStartEdit,      ui->SectorWidthLabel,    ui->SectorWidthEdit,
            ui->SectorIncrementLabel, ui->SectorIncrementEdit, ui->SectorOppositeCheckBox};
}

// Hiding does not clear the values: they are still read by CommandInput and reappear when the
// sectors are chosen again.
void TRadialForm::FullSectorsRadioButtonsOnClick() {
    const bool sectors = ui->SectorsRadioButton->isChecked();
    for (QWidget* control : SectorControls())
        control->setVisible(sectors);
}

bool TRadialForm::SectorsEditOnExit() {
    QLineEdit* edit = ui->SectorsEdit;
    // A number of sectors is an integer of at least 1; only one above the largest number the
    // averaging takes is out of range.
    const std::int32_t sectors = StrToIntOrUndefined(edit->text());
    // Picks the message in advance: 0, -3 or a text that is no number reports a missing integer,
    // while MaximumRadialSectors + 1 reports a value out of range.
    const TResultCode code = !IsUndefinedInteger(sectors) && sectors > MaximumRadialSectors
                                 ? ResultOutOfRange
                                 : ResultNotIntegerNumber;
    // True means that the value was refused and the message shown, so the exit fails.
    if (CheckEditValueWithMessage(edit, ui->SectorsLabel, InputKindCount, 1, MaximumRadialSectors,
                                  TitlePrefix, code, GlobalSettings.Language))
        return false;
    // Writes the accepted number back in plain form, as the float edits do with their item
    // formats.
    edit->setText(QString::number(StrToIntOrUndefined(edit->text())));
    return true;
}

bool TRadialForm::MinOutputExtensionEditOnExit() {
    // A disabled edit cannot be corrected by the user, so its content must not hold up the exit.
    if (!ui->MinOutputExtensionEdit->isEnabled())
        return true;
    // The check returns true for a refused value, hence the negation. The limit depends on the
    // loaded files through MaxInputExtension.
    return !CheckOutputExtensionEdit(ui->MinOutputExtensionEdit, ui->MinOutputExtensionLabel,
                                     MaxInputExtension);
}

void TRadialForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // The role passed here is the one that adopting a command file gives to LoadDataSet: no
    // reduction and two undefined numbers.
    ConnectDataManager(NoReduction, UndefinedInteger, UndefinedInteger);
}

void TRadialForm::LoadMaskFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // The present name goes in as a starting point, and whatever the selector returns replaces it;
    // an empty text means no mask.
    ui->MaskFileNameEdit->setText(SelectMaskFile(ui->MaskFileNameEdit->text()));
}

void TRadialForm::NoMaskFileBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    ui->MaskFileNameEdit->clear();
}

// Takes a snapshot of the page without judging it: texts that are no numbers and the index of an
// empty box item are copied as they are, and CheckRadialCommandInput decides on them.
TRadialCommandInput TRadialForm::CommandInput() const {
    TRadialCommandInput input;
    const auto edits = InputEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        input.Texts[i] = edits[i]->text();
    input.CalcModeIndex = ui->CalcModeComboBox->currentIndex();
    input.Sin2PsiIndex = ui->Sin2PsiComboBox->currentIndex();
    input.UseDefault = ui->UseDefaultCheckBox->isChecked();
    input.FullDetector = ui->FullRadioButton->isChecked();
    input.SectorOpposite = ui->SectorOppositeCheckBox->isChecked();
    input.MaskFileName = ui->MaskFileNameEdit->text();
    // From here on come the data set's parts. Names, headers and individual values belong together
    // line by line, which holds because LoadDataSet replaces them in one go.
    input.MaxInputExtension = MaxInputExtension;
    input.FileNames = ui->SourceFileNamesListFrame->EntryFileNames();
    input.FileHeaders = RadialFileHeaders;
    input.IndividualValues = RadialIndividualValues;
    return input;
}

// The counterpart of CommandInput for the settings alone. File list, mask name and output
// extension are left as they are, so the callers deal with the mask themselves.
void TRadialForm::ShowCommandInput(const TRadialCommandInput& AInput) {
    const auto edits = InputEdits();
    // The output extension belongs to the data set, not to the settings.
    for (std::size_t i = 0; i < RadialInputExtension; ++i)
        edits[i]->setText(AInput.Texts[i]);
    ui->UseDefaultCheckBox->setChecked(AInput.UseDefault);
    ui->SectorOppositeCheckBox->setChecked(AInput.SectorOpposite);
    (AInput.FullDetector ? ui->FullRadioButton : ui->SectorsRadioButton)->setChecked(true);
    // Called directly because setChecked gives no signal when the button was already checked.
    FullSectorsRadioButtonsOnClick();
    ui->CalcModeComboBox->setCurrentIndex(AInput.CalcModeIndex);
    ui->Sin2PsiComboBox->setCurrentIndex(AInput.Sin2PsiIndex);
}

// Goes through valid inputs as well as invalid ones, so a corrected input loses its mark at the
// next check.
void TRadialForm::MarkInputs(const TRadialCommandCheck& ACheck) {
    const auto labels = InputLabels();
    // MarkControlInvalid needs a counter; the count is not used here, since the message comes from
    // ShowRadialCommandCheck.
    int errors = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (ACheck.Invalid[i])
            MarkControlInvalid(labels[i], errors);
        else
            MarkControlValid(labels[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Data set

std::optional<TDataFileNames> TRadialForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    // The page has a single file list, so the role makes no difference.
    return ui->SourceFileNamesListFrame->EntryFileNames();
}

// Reads the files and makes them the page's data set. The former set is replaced even when loading
// fails or no name is given, so the list then shows what was actually loaded, possibly nothing.
TResultCode TRadialForm::LoadDataSet(const TDataFileNames& AFileNames,
                                     const TDataSetRole& /*role*/) {
    const TBusyScope busy;
    // Read in the order of the list, so that headers and values stay with their lines.
    TDataFileNames sorted;
    // Needed for the call alone; the short names are not used afterwards.
    QStringList shortNames;
    (void)MergeDataFileNames(AFileNames, sorted, shortNames); // false only for no names
    TDataFileNames loaded;
    TBlockFileHeaders headers;
    TRadialIndividualValues values;
    // Stays the result for an empty list of names, for which the loader is not called.
    TResultCode result = ResultNotOK;
    if (!sorted.empty()) {
        // The loader also fills anisotropic values and a sum, which radial averaging does not
        // keep; they end with this block.
        TAniIndividualValues aniValues;
        TAniPoints sum;
        result = LoadDataFileSet(LoaderKindRadial, sorted, loaded, headers, aniValues, values, sum,
                                 nullptr, QString(), true, false);
    }
    // Headers and values are stored together with the new list entries below; keeping the old ones
    // would pair them with the wrong files.
    RadialFileHeaders = std::move(headers);
    RadialIndividualValues = std::move(values);
    ui->SourceFileNamesListFrame->ClearEntries();
    ui->SourceFileNamesListFrame->AddDataEntries(loaded);
    // Taken from the entries just added, so it must follow AddDataEntries and come before
    // UpdateExtensionControls, which uses it.
    MaxInputExtension = ui->SourceFileNamesListFrame->EntriesMaxExtension();
    UpdateExtensionControls();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Creating, adopting and executing command files

void TRadialForm::CreateCommandBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Every input by the rule of its edit, so that no value is written that a run would refuse
    // or read as another.
    const TRadialCommandInput input = CommandInput();
    TRadialCommandCheck check;
    const TResultCode checked = CheckRadialCommandInput(input, check);
    // Marks are set before the result is looked at, so a successful check also clears those of an
    // earlier failure.
    MarkInputs(check);
    if (checked != ResultOK) {
        ShowRadialCommandCheck(check);
        return;
    }
    // Writes into the command file held by the frame, which executing and adopting then use.
    // FinishCreateCommandFile follows once the content is complete.
    EmitRadialCommandFile(input, ui->ThisCommandFileFrame->CommandFile());
    ui->ThisCommandFileFrame->FinishCreateCommandFile();
    ui->PageControl->setCurrentWidget(ui->CommandTabSheet);
    UpdateCommandPageCaption();
}

// Brings a command file back into the input page: first the settings, then the mask from the
// header, then the data files, which are read anew.
void TRadialForm::ThisCommandFileFrame_AdoptBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const TBusyScope busy;
    const TCommandFile& file = ui->ThisCommandFileFrame->CommandFile();
    // Starts from the present inputs and not from empty ones; the adoption works on this copy and
    // the page shows the outcome.
    TRadialCommandInput input = CommandInput();
    TRadialCommandCheck check;
    const TResultCode adopted = AdoptRadialCommandFile(file, input, check);
    // Shown even when the adoption reports errors, so the user sees the refused values next to
    // their marked labels.
    ShowCommandInput(input);
    MarkInputs(check);
    // The mask needs its own step because ShowCommandInput leaves the mask name alone.
    AdoptMaskFileFromHeader(file, ui->MaskFileNameEdit, ui->NoMaskFileBitBtn);
    if (adopted != ResultOK)
        ShowRadialCommandCheck(check);
    // The files themselves give the values of the list; the content only names them. Usable
    // lines are taken even when others are not (the parser has shown its message).
    TDataFileNames names;
    // Filled by the reader but not used further, since LoadDataSet obtains the values from the
    // files.
    TRadialIndividualValues values;
    // A content without a usable line empties the list, so that "Create command file" cannot
    // write the adopted settings with the files of before.
    (void)RadialReadCommandFileContent(file.Buffer[CommandBlock], UndefinedFloat, UndefinedFloat,
                                       UndefinedFloat, UndefinedFloat, No, names, values);
    (void)LoadDataSet(names, {NoReduction, UndefinedInteger, UndefinedInteger});
    ui->PageControl->setCurrentWidget(ui->InputTabSheet);
}

void TRadialForm::ThisCommandFileFrame_LoadFileBitBtnOnClick() {
    // The order matters: while an operation runs, no file is loaded, and the caption changes only
    // after a successful load.
    if (!RefuseWhileOperationRuns() && ui->ThisCommandFileFrame->LoadFileForCaption())
        UpdateCommandPageCaption();
}

void TRadialForm::ThisCommandFileFrame_SaveFileBitBtnOnClick() {
    // As with loading, a save that is refused or fails leaves the caption unchanged.
    if (!RefuseWhileOperationRuns() && ui->ThisCommandFileFrame->SaveFileForCaption())
        UpdateCommandPageCaption();
}

void TRadialForm::ThisCommandFileFrame_ExecuteBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Needs a name: an unnamed guard would end with this statement instead of lasting until the
    // run is over. It also has to follow the refusal test above, which asks whether an operation
    // is running.
    const TOperationGuard running;
    // The run takes the frame's command file, so inputs changed after its creation have no effect
    // until it is created again. The callback passed along brings the output page with the log to
    // the front.
    TCommandFileFrame* frame = ui->ThisCommandFileFrame;
    // A refused command file has shown its message; a run reports its own end in the log.
    (void)ExecuteRadialCommandFile(
        frame->CommandFile(), frame->SaveLogInCommandFile(), *ui->LogTextMemoFrame,
        [this] { ui->PageControl->setCurrentWidget(ui->OutputTabSheet); });
}
