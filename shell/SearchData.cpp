/*
 * Lets the user narrow the available data files to a range of runs and extensions, optionally to a
 * repeating pattern of runs, and then accept them directly or search them for items.
 * ConnectToCallingWindow must come before ShowModalSearch, because it supplies the files and their
 * totals. Each change of an edit or option leads to UpdateSelection, which validates the input,
 * rebuilds FileNamesSelected and enables the controls. Accepting moves files into FileNamesFound
 * and closes with SearchModalResultOK. The options live in GlobalSettings, while the Updating flag
 * holds back recalculation as several edits are filled.
 */
#include "shell/SearchData.h"

#include "datafiles/CommonDefs.h"
#include "shell/ToolWindowFramework.h"
#include "shell/WindowTexts.h"
#include "shell/frmItemPanel.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "toolbox/forMessage.h"
#include "ui_SearchData.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The design: the item chooser follows every edge, the buttons the bottom one.
constexpr int DesignWidth = 685;
constexpr int MinimumHeight = 592;
// Measured from the window's lower edge to the top of the buttons, whereas PanelBottomMargin is
// measured to the bottom of the item chooser.
constexpr int ButtonsBottomMargin = 36;
constexpr int PanelBottomMargin = 42;
constexpr int PatternGap = 4;
// The limit for the pattern arrows only; typed counts are judged by PatternIsValid.
constexpr std::int32_t MaximumPatternCount = 9999;

} // namespace

// Each entry holds English, German and Spanish in that order. The %d and %s marks are filled by
// FormatText from ready-made strings, so a translation has to keep the same marks in the same
// order.
const TSearchDataTexts SearchDataTexts = {
    .Caption = {u"Search for "_s, u"Suchen für "_s, u"Buscar "_s},
    // The merge window's name as the search gives it in Spanish.
    .Merge = {u"Merge"_s, u"Verbinden"_s, u"Unión de graficas"_s},
    .Available = {u"Available: %d -> %d"_s, u"Verfügbar: %d -> %d"_s, u"Disponible: %d -> %d"_s},
    .NumberOfFilesForSearch = {u"%d data files can be searched."_s,
                               u"%d Datenfiles können durchsucht werden."_s,
                               u"%d archivos se pueden buscar."_s},
    .NumberOfFilesForSelect = {u"%d data files are selected."_s,
                               u"%d Datenfiles sind ausgewählt."_s,
                               u"%d archivos se pueden seleccionar."_s},
    .InvalidRangeSelection = {u"Invalid range selection."_s, u"Ungültige Bereichsauswahl."_s,
                              u"Rango inválido de selección."_s},
    .InvalidPatternSelection = {u"Invalid pattern selection."_s, u"Ungültige Musterauswahl."_s,
                                u"Patron inválido de selección."_s},
    .Pattern1Label = {u"Starting with Run %d, alternately use"_s, u"Ab Run %d, abwechselnd"_s,
                      u"Comenzar ejecutando %d, ejecutar cíclicamente"_s},
    .InvalidRegularExpression = {u"\"%s\" is not a valid regular expression."_s,
                                 u"\"%s\" ist kein gültiger regulärer Ausdruck."_s,
                                 u"~\"%s\" is not a valid regular expression."_s},
    .MatchingFilesFound = {u"%d matching data files have been added to the clipboard."_s,
                           u"%d passende Datenfiles wurden der Ablage hinzugefügt."_s,
                           u"%d archivos correspondientes se han agregado al portapapeles."_s},
    .NoMatchingFilesFound = {u"No matching data files have been found."_s,
                             u"Es wurden keine passenden Datenfiles gefunden."_s,
                             u"No se han encontrado archivos correspondientes."_s},
    .SelectGroupBox = {u"Select a range of data files"_s, u"Bereich von Datenfiles auswählen"_s,
                       u"Seleccionar un rango de archivos de datos"_s},
    .AllAvailableBitBtn = {u"All available"_s, u"Alle verfügbaren"_s, u"Mostrar todos"_s},
    .AllBitBtn = {u"Accept all selected"_s, u"Alle ausgewählten übernehmen"_s,
                  u"Aceptar los seleccionados"_s},
    .SearchBitBtn = {u"Search and accept"_s, u"Suchen und übernehmen"_s, u"Buscar y aceptar"_s},
    .CancelBitBtn = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s},
    .PatternCheckBox = {u"Select a Run pattern from this range:"_s,
                        u"Aus diesem Bereich ein Muster von Runs auswählen:"_s,
                        u"Seleccionar un patrón de ejecución en este rango:"_s},
    .SearchCheckBox = {u"Search these selected data files for items"_s,
                       u"Diese ausgewählten Datenfiles nach Einträgen durchsuchen"_s,
                       u"Buscar estos archivos seleccionados"_s},
    .RegularExpressionsCheckBox = {u"Regular expressions"_s, u"Reguläre Ausdrücke"_s,
                                   u"~Regular expressions"_s},
    .RunLabel = {u"Run:"_s, u"Run:"_s, u"Ejecutar:"_s},
    .ExtensionLabel = {u"Extension:"_s, u"Extension:"_s, u"Extensión:"_s},
    .Pattern2Label = {u"Runs and skip"_s, u"Runs auswählen und"_s, u"e ignorar"_s},
    .Pattern3Label = {u"Runs."_s, u"überspringen."_s, u"ejecuciones."_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"SelectGroupBox", SearchDataTexts.SelectGroupBox},
    {"AllAvailableBitBtn", SearchDataTexts.AllAvailableBitBtn},
    {"AllBitBtn", SearchDataTexts.AllBitBtn},
    {"SearchBitBtn", SearchDataTexts.SearchBitBtn},
    {"CancelBitBtn", SearchDataTexts.CancelBitBtn},
    {"PatternCheckBox", SearchDataTexts.PatternCheckBox},
    {"SearchCheckBox", SearchDataTexts.SearchCheckBox},
    {"RegularExpressionsCheckBox", SearchDataTexts.RegularExpressionsCheckBox},
    {"RunLabel", SearchDataTexts.RunLabel},
    {"ExtensionLabel", SearchDataTexts.ExtensionLabel},
    {"Pattern2Label", SearchDataTexts.Pattern2Label},
    {"Pattern3Label", SearchDataTexts.Pattern3Label},
};
// clang-format on

// The name of the calling window in the caption; none for numbers that are no tool window.
const TLanguageText* CallingWindowTexts(TSubWindow window) {
    // The group windows and the merge window are tested first, so that their special texts win
    // over the general name from WindowName.
    if (window >= IsoplotDataGroupWindow && window <= TransDataGroupWindow)
        return &WindowTexts.ManySamples;
    if (window == MergeWindow)
        return &SearchDataTexts.Merge;
    // WindowName is asked only for numbers below the count of tool windows.
    if (static_cast<int>(window) < ToolWindowCount)
        return &WindowName(window);
    return nullptr;
}

QString Number(std::int32_t value) {
    return QString::number(value);
}

} // namespace

TSearchDataForm::TSearchDataForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TSearchDataForm>()) {
    ui->setupUi(this);
    setObjectName(u"SearchDataForm"_s);
    // Minimum and maximum width are equal, so the user can change the height alone, and
    // resizeEvent has only vertical work to do.
    setMinimumSize(DesignWidth, MinimumHeight);
    setMaximumWidth(DesignWidth);

    for (auto [label, image] :
         {std::pair{ui->InfoImage, Info}, std::pair{ui->WarningImage, Warning},
          std::pair{ui->ErrorImage, Error}})
        label->setPixmap(MessagePicture(image));

    // SearchDataFormOnCreate
    ui->SearchItemPanelFrame->DesignFrame(frmSearchItems);
    // Fills the edits with the widest range before their signals are connected. The range is
    // replaced or clamped to the real files when the dialog is shown.
    SetRange({1, MaximumRun, 1, MaximumExtension});

    // The index ties each edit to its arrow box and to the cases in RangeUpDownOnClick: 0 lowest
    // run, 1 highest run, 2 lowest extension, 3 highest extension. Both arrays and the switch must
    // keep this order.
    const std::array<QLineEdit*, 4> rangeEdits = {ui->MinRunEdit, ui->MaxRunEdit,
                                                  ui->MinExtensionEdit, ui->MaxExtensionEdit};
    const std::array<QSpinBox*, 4> rangeUpDowns = {ui->MinRunUpDown, ui->MaxRunUpDown,
                                                   ui->MinExtensionUpDown, ui->MaxExtensionUpDown};
    for (int edit = 0; edit < 4; ++edit) {
        FilterKeysByInputKind(rangeEdits[edit], 9);
        connect(rangeEdits[edit], &QLineEdit::textChanged, this, [this] { UpdateSelection(); });
        // The index is captured by value because the loop variable is gone when the arrow is
        // clicked.
        BindUpDown(rangeUpDowns[edit],
                   [this, edit](int direction) { RangeUpDownOnClick(edit, direction); });
    }
    for (QLineEdit* edit : {ui->PatternUseEdit, ui->PatternSkipEdit}) {
        FilterKeysByInputKind(edit, 9);
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateSelection(); });
    }
    BindUpDown(ui->PatternUseUpDown,
               [this](int direction) { PatternUpDownOnClick(true, direction); });
    BindUpDown(ui->PatternSkipUpDown,
               [this](int direction) { PatternUpDownOnClick(false, direction); });

    connect(ui->AllAvailableBitBtn, &QPushButton::clicked, this,
            &TSearchDataForm::AllAvailableBitBtnOnClick);
    connect(ui->AllBitBtn, &QPushButton::clicked, this, &TSearchDataForm::AllBitBtnOnClick);
    connect(ui->SearchBitBtn, &QPushButton::clicked, this, &TSearchDataForm::SearchBitBtnOnClick);
    // reject is virtual, so the button reaches the override below and is refused while an
    // operation runs.
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user and not from setChecked. SearchDataFormOnShow can
    // therefore set the boxes quietly, but has to call the handlers itself afterwards.
    connect(ui->PatternCheckBox, &QCheckBox::clicked, this,
            &TSearchDataForm::PatternCheckBoxOnClick);
    connect(ui->SearchCheckBox, &QCheckBox::clicked, this, &TSearchDataForm::SearchCheckBoxOnClick);
    connect(ui->RegularExpressionsCheckBox, &QCheckBox::clicked, this,
            &TSearchDataForm::RegularExpressionsCheckBoxOnClick);

    TItemPanelFrame* panel = ui->SearchItemPanelFrame;
    // Three signals end in the same handler, which asks the panel for its present page and needs
    // nothing from the signal.
    connect(panel, &TItemPanelFrame::itemPageChanged, this,
            &TSearchDataForm::SearchItemPanelFrame_ItemPageControlOnChange);
    connect(panel, &TItemPanelFrame::presetApplied, this,
            &TSearchDataForm::SearchItemPanelFrame_ItemPageControlOnChange);
    connect(panel, &TItemPanelFrame::presetUpdated, this,
            &TSearchDataForm::SearchItemPanelFrame_ItemPageControlOnChange);
    connect(panel, &TItemPanelFrame::itemsRemoved, this,
            &TSearchDataForm::SearchItemPanelFrame_RemoveItemsBitBtnOnClick);
    connect(panel, &TItemPanelFrame::screenCheckBoxesChanged, this,
            &TSearchDataForm::SearchItemPanelFrame_ForwardScreenCheckBoxEventBitBtnOnClick);
    UpdateLanguage();
}

// Defined where the Ui class is complete, as the unique_ptr needs it for deletion.
TSearchDataForm::~TSearchDataForm() = default;

// ---------------------------------------------------------------------------------------------
// The data manager's side

void TSearchDataForm::ConnectToCallingWindow(TSubWindow AWindow, const TDataFileNames& AFileNames) {
    // Only stores the values; the controls take them over at the next showing, so a call while the
    // dialog is open does not change what it displays.
    CallingWindow = AWindow;
    FileNamesAvailable = AFileNames;
    Totals = AvailableRange(AFileNames);
}

int TSearchDataForm::ShowModalSearch() {
    // Cleared first, so a cancelled dialog does not leave the files of an earlier search behind.
    FileNamesFound.clear();
    // Any other result of exec is reported as Rejected, so callers have two outcomes to handle.
    return exec() == SearchModalResultOK ? SearchModalResultOK : QDialog::Rejected;
}

void TSearchDataForm::SetDetector() {
    ui->SearchItemPanelFrame->SetDetector();
}

// ---------------------------------------------------------------------------------------------
// Texts

void TSearchDataForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    // A number that names no window leaves the former name in the caption.
    if (const TLanguageText* name = CallingWindowTexts(CallingWindow))
        CallingWindowText = LanguageTextOf(*name, language);
    // The name is put in quotation marks, as in Search for "Merge".
    setWindowTitle(TitlePrefix + LanguageTextOf(SearchDataTexts.Caption, language) + u'"' +
                   CallingWindowText + u'"');
    ApplyCaptions(this, Captions, language);
    AvailableText = LanguageTextOf(SearchDataTexts.Available, language);
    NumberOfFilesForSelectText = LanguageTextOf(SearchDataTexts.NumberOfFilesForSelect, language);
    NumberOfFilesForSearchText = LanguageTextOf(SearchDataTexts.NumberOfFilesForSearch, language);
    InvalidRangeSelectionText = LanguageTextOf(SearchDataTexts.InvalidRangeSelection, language);
    InvalidPatternSelectionText = LanguageTextOf(SearchDataTexts.InvalidPatternSelection, language);
    Pattern1LabelText = LanguageTextOf(SearchDataTexts.Pattern1Label, language);
    InvalidRegularExpressionText =
        LanguageTextOf(SearchDataTexts.InvalidRegularExpression, language);
    MatchingFilesFoundText = LanguageTextOf(SearchDataTexts.MatchingFilesFound, language);
    NoMatchingFilesFoundText = LanguageTextOf(SearchDataTexts.NoMatchingFilesFound, language);
    ui->SearchItemPanelFrame->UpdateLanguage(language);
    // The sentence contains the run number and its width depends on the language, so it is built
    // and laid out again from the new text.
    SetPattern1Text(StrToIntOrUndefined(ui->MinRunEdit->text()));
}

void TSearchDataForm::SetPattern1Text(std::int32_t minimumRun) {
    ui->Pattern1Label->setText(FormatText(Pattern1LabelText, {Number(minimumRun)}));
    LayOutPatternLine();
}

void TSearchDataForm::LayOutPatternLine() {
    // A sentence: each piece starts a few pixels after the one before; an arrow box adjoins its
    // edit.
    int x = ui->Pattern1Label->x();
    // Walks the pieces from left to right, with x as the place of the next one. If the first label
    // stands at 20 and is 150 wide, the edit goes to 174; if that is 40 wide, its arrow box goes
    // to 214 without a gap.
    for (QWidget* piece : std::initializer_list<QWidget*>{
             ui->Pattern1Label, ui->PatternUseEdit, ui->PatternUseUpDown, ui->Pattern2Label,
             ui->PatternSkipEdit, ui->PatternSkipUpDown, ui->Pattern3Label}) {
        // A label is fitted to its text before its width is added to x, otherwise the following
        // pieces would overlap it or stand too far off. Its height is kept.
        if (auto* label = qobject_cast<QLabel*>(piece))
            label->resize(label->sizeHint().width(), label->height());
        const bool adjoins = qobject_cast<QSpinBox*>(piece) != nullptr;
        if (piece != ui->Pattern1Label)
            x += adjoins ? 0 : PatternGap;
        piece->move(x, piece->y());
        x += piece->width();
    }
}

// ---------------------------------------------------------------------------------------------
// Window

void TSearchDataForm::showEvent(QShowEvent* event) {
    // Runs before the base class handles the event, so the range and buttons are up to date by
    // then.
    SearchDataFormOnShow();
    QDialog::showEvent(event);
}

void TSearchDataForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    TItemPanelFrame* panel = ui->SearchItemPanelFrame;
    // At the minimum height of 592 the item chooser ends at 550 and the buttons start at 556. The
    // lower bound of 0 prevents a negative height when the window is smaller than the space above
    // the chooser.
    panel->resize(panel->width(), std::max(height() - PanelBottomMargin - panel->y(), 0));
    for (QPushButton* button : {ui->AllBitBtn, ui->SearchBitBtn, ui->CancelBitBtn})
        button->move(button->x(), height() - ButtonsBottomMargin);
}

void TSearchDataForm::SearchDataFormOnShow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui->SearchItemPanelFrame->ShowFrame();
    // Has to come before the labels below, which are formatted from AvailableText in the current
    // language.
    UpdateLanguage();
    ui->RunsAvailableLabel->setText(
        FormatText(AvailableText, {Number(Totals.MinRun), Number(Totals.MaxRun)}));
    ui->ExtensionsAvailableLabel->setText(
        FormatText(AvailableText, {Number(Totals.MinExtension), Number(Totals.MaxExtension)}));
    // Holds UpdateSelection back until the range, the pattern and the boxes agree; in between it
    // would judge a mixture of old and new values.
    Updating = true;
    // After a change of the data directory the old range means nothing, so the whole new one is
    // taken and the flag is used up. Otherwise the user's last range is kept as far as the
    // available files allow.
    if (DataDirectoryJustUpdated) {
        DataDirectoryJustUpdated = false;
        SetRange(Totals);
    } else {
        SetRange(ClampedRange(TypedRange(), Totals));
    }
    // The pattern is not remembered between showings: it starts again with one run used and one
    // skipped.
    for (QLineEdit* edit : {ui->PatternUseEdit, ui->PatternSkipEdit})
        edit->setText(u"1"_s);
    ui->PatternCheckBox->setChecked(GlobalSettings.ExtractRunPattern);
    ui->SearchCheckBox->setChecked(GlobalSettings.SearchDataFiles);
    ui->RegularExpressionsCheckBox->setChecked(GlobalSettings.RegularExpressions);
    Updating = false;
    // The handlers write back the settings just read, which changes nothing, and bring the
    // dependent controls into line. They must run after Updating is false, or UpdateSelection
    // would return at once.
    PatternCheckBoxOnClick();
    SearchCheckBoxOnClick();
    RegularExpressionsCheckBoxOnClick();
    SearchItemPanelFrame_ItemPageControlOnChange();
}

TRunExtensionRange TSearchDataForm::TypedRange() const {
    // A text that is no number gives the undefined value in its field; it is left to RangeIsValid,
    // or to the caller, to deal with it.
    return {StrToIntOrUndefined(ui->MinRunEdit->text()),
            StrToIntOrUndefined(ui->MaxRunEdit->text()),
            StrToIntOrUndefined(ui->MinExtensionEdit->text()),
            StrToIntOrUndefined(ui->MaxExtensionEdit->text())};
}

TRunPattern TSearchDataForm::TypedPattern() const {
    return {StrToIntOrUndefined(ui->PatternUseEdit->text()),
            StrToIntOrUndefined(ui->PatternSkipEdit->text())};
}

void TSearchDataForm::SetRange(const TRunExtensionRange& range) {
    // Four setText calls would otherwise start four selections, three of them on a half-changed
    // range. The former state is restored instead of false, so that inside SearchDataFormOnShow
    // the outer hold stays in force and the call at the end does nothing.
    const bool updating = std::exchange(Updating, true);
    ui->MinRunEdit->setText(Number(range.MinRun));
    ui->MaxRunEdit->setText(Number(range.MaxRun));
    ui->MinExtensionEdit->setText(Number(range.MinExtension));
    ui->MaxExtensionEdit->setText(Number(range.MaxExtension));
    Updating = updating;
    UpdateSelection();
}

void TSearchDataForm::ShowPicture(QWidget* picture) {
    for (QWidget* image : {ui->InfoImage, ui->WarningImage, ui->ErrorImage})
        image->setVisible(image == picture);
}

// ---------------------------------------------------------------------------------------------
// Selection

bool TSearchDataForm::RunInPattern(std::int32_t ARun) const {
    const TRunExtensionRange range = TypedRange();
    // The leading :: is needed because the method hides the free function of the same name.
    return ::RunInPattern(ARun, range.MinRun, range.MaxRun, TypedPattern());
}

int TSearchDataForm::SelectFilesInCurrentRange() {
    // Without a pattern the range alone decides. An empty optional says so, whatever the pattern
    // edits contain.
    const std::optional<TRunPattern> pattern =
        GlobalSettings.ExtractRunPattern ? std::optional(TypedPattern()) : std::nullopt;
    FileNamesSelected = SelectFilesInRange(FileNamesAvailable, TypedRange(), pattern);
    return static_cast<int>(FileNamesSelected.size());
}

void TSearchDataForm::EnableDisablePatternScreenElements(bool AEnabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->Pattern1Label, ui->Pattern2Label, ui->Pattern3Label, ui->PatternUseEdit,
             ui->PatternSkipEdit, ui->PatternUseUpDown, ui->PatternSkipUpDown})
        control->setEnabled(AEnabled);
}

void TSearchDataForm::UpdateSelection() {
    // The caller that set Updating runs the selection itself when its values are complete.
    if (Updating)
        return;
    const TRunExtensionRange range = TypedRange();
    const bool rangeValid = RangeIsValid(range, Totals);
    const TRunPattern pattern = TypedPattern();
    // A pattern matters only while it is used; an unused one cannot block the selection.
    const bool patternValid =
        !GlobalSettings.ExtractRunPattern || PatternIsValid(pattern.Use, pattern.Skip);
    const bool valid = rangeValid && patternValid;
    const bool search = GlobalSettings.SearchDataFiles;

    // Depends on the range and not on the pattern. If a wrong pattern disabled this box and the
    // edits below, the user could neither correct the pattern nor switch it off.
    ui->PatternCheckBox->setEnabled(rangeValid);
    EnableDisablePatternScreenElements(rangeValid && GlobalSettings.ExtractRunPattern);
    // With an invalid range the lowest run may not be a number, so the sentence keeps its last
    // one.
    if (rangeValid)
        SetPattern1Text(range.MinRun);
    ui->SearchCheckBox->setEnabled(valid);
    ui->RegularExpressionsCheckBox->setEnabled(valid && search);
    ui->SearchItemPanelFrame->EnableDisableScreenElements(valid && search);
    if (!valid) {
        // When both are wrong the range is reported, since the pattern controls are disabled until
        // it is right.
        ui->InfoLabel->setText(rangeValid ? InvalidPatternSelectionText
                                          : InvalidRangeSelectionText);
        ShowPicture(ui->ErrorImage);
        // UpdateAcceptButtons judges by this list, so emptying it is what switches both accept
        // buttons off.
        FileNamesSelected.clear();
        UpdateAcceptButtons();
        return;
    }
    const int selected = SelectFilesInCurrentRange();
    ui->InfoLabel->setText(FormatText(
        search ? NumberOfFilesForSearchText : NumberOfFilesForSelectText, {Number(selected)}));
    // A valid range can still contain no file. That is a warning and no error, and the empty list
    // keeps the accept buttons off.
    ShowPicture(selected >= 1 ? ui->InfoImage : ui->WarningImage);
    UpdateAcceptButtons();
}

void TSearchDataForm::UpdateAcceptButtons() {
    const bool any = !FileNamesSelected.empty();
    const bool search = GlobalSettings.SearchDataFiles;
    // At most one of the two buttons is enabled: direct acceptance without the search option, the
    // search with it and at least one item in use.
    ui->AllBitBtn->setEnabled(any && !search);
    ui->SearchBitBtn->setEnabled(any && search && ui->SearchItemPanelFrame->AnyItemUsed);
}

void TSearchDataForm::RangeUpDownOnClick(int edit, int direction) {
    const TRunExtensionRange range = TypedRange();
    // An end without a number bounds the other end by the available one.
    const auto or_ = [](std::int32_t value, std::int32_t otherwise) {
        // With available runs 100 to 500 and a highest run of 200, the lowest run gets the limits
        // 100 and 200. If the highest edit is empty, the limits are 100 and 500.
        return IsUndefinedInteger(value) ? otherwise : value;
    };
    std::optional<std::int32_t> stepped;
    QLineEdit* target = nullptr;
    switch (edit) {
    case 0:
        target = ui->MinRunEdit;
        stepped = SteppedRangeValue(range.MinRun, direction, Totals.MinRun,
                                    or_(range.MaxRun, Totals.MaxRun));
        break;
    case 1:
        target = ui->MaxRunEdit;
        stepped = SteppedRangeValue(range.MaxRun, direction, or_(range.MinRun, Totals.MinRun),
                                    Totals.MaxRun);
        break;
    case 2:
        target = ui->MinExtensionEdit;
        stepped = SteppedRangeValue(range.MinExtension, direction, Totals.MinExtension,
                                    or_(range.MaxExtension, Totals.MaxExtension));
        break;
    // Index 3, the highest extension. As a default it also guarantees that target is set before it
    // is used below.
    default:
        target = ui->MaxExtensionEdit;
        stepped =
            SteppedRangeValue(range.MaxExtension, direction,
                              or_(range.MinExtension, Totals.MinExtension), Totals.MaxExtension);
        break;
    }
    // Without a step the edit stays unchanged. Setting the text fires textChanged, which updates
    // the selection, so no call is needed here.
    if (stepped)
        target->setText(Number(*stepped));
}

void TSearchDataForm::PatternUpDownOnClick(bool use, int direction) {
    QLineEdit* edit = use ? ui->PatternUseEdit : ui->PatternSkipEdit;
    const std::int32_t value = StrToIntOrUndefined(edit->text());
    // An empty or unreadable count starts at 1 for either arrow direction.
    if (IsUndefinedInteger(value)) {
        edit->setText(u"1"_s);
        return;
    }
    if (const std::optional<std::int32_t> stepped =
            SteppedRangeValue(value, direction, 1, MaximumPatternCount))
        edit->setText(Number(*stepped));
}

void TSearchDataForm::AllAvailableBitBtnOnClick() {
    SetRange(Totals);
}

// ---------------------------------------------------------------------------------------------
// Options

void TSearchDataForm::PatternCheckBoxOnClick() {
    // The setting is stored first because UpdateSelection reads the setting and not the box.
    GlobalSettings.ExtractRunPattern = ui->PatternCheckBox->isChecked();
    UpdateSelection();
}

void TSearchDataForm::SearchCheckBoxOnClick() {
    // Switching the search on or off also changes the message and which accept button is
    // available, so the whole selection is worked out again.
    GlobalSettings.SearchDataFiles = ui->SearchCheckBox->isChecked();
    UpdateSelection();
}

void TSearchDataForm::RegularExpressionsCheckBoxOnClick() {
    // No new selection is needed: this option affects how items are compared, not which files are
    // chosen.
    GlobalSettings.RegularExpressions = ui->RegularExpressionsCheckBox->isChecked();
}

void TSearchDataForm::SearchItemPanelFrame_ItemPageControlOnChange() {
    // The buttons accept the items chosen, so they show only beside them.
    const bool itemsPage = ui->SearchItemPanelFrame->ItemsPageIsSelected();
    ui->AllBitBtn->setVisible(itemsPage);
    ui->SearchBitBtn->setVisible(itemsPage);
}

void TSearchDataForm::SearchItemPanelFrame_RemoveItemsBitBtnOnClick() {
    // Switched off directly, without asking AnyItemUsed; the next UpdateAcceptButtons decides
    // again.
    ui->SearchBitBtn->setEnabled(false);
}

void TSearchDataForm::SearchItemPanelFrame_ForwardScreenCheckBoxEventBitBtnOnClick() {
    // A change of items does not touch the range, so the file list stands and just the buttons are
    // judged anew.
    UpdateAcceptButtons();
}

// ---------------------------------------------------------------------------------------------
// Accepting

void TSearchDataForm::reject() {
    // Both Cancel and the Escape key arrive here. Closing during a search would take the dialog
    // away from under the loop that still writes its results.
    if (!RefuseWhileOperationRuns())
        QDialog::reject();
}

void TSearchDataForm::AllBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Without a search the selection itself is the result. It is copied before done ends the modal
    // loop in ShowModalSearch.
    FileNamesFound = FileNamesSelected;
    done(SearchModalResultOK);
}

void TSearchDataForm::SearchBitBtnOnClick() {
    // "Abort after this file" hides the progress window at once, and the dialog takes clicks
    // again while the current file is still searched: a second search would start inside the
    // first.
    if (RefuseWhileOperationRuns())
        return;
    TItemPanelFrame* panel = ui->SearchItemPanelFrame;
    // Has to succeed before UsedItems is read, both for the check of the expressions and for the
    // copy given to the search.
    if (panel->CheckAndUseItems() != ResultOK)
        return;
    // Checked before the progress window opens, so a mistyped expression stops nothing halfway.
    // Just the first wrong one is named, and the dialog stays open for its correction.
    if (GlobalSettings.RegularExpressions)
        if (const std::optional<QString> wrong = FirstInvalidRegularExpression(panel->UsedItems)) {
            ShowMessageBox(FormatText(InvalidRegularExpressionText, {*wrong}), TitlePrefix, OK,
                           Error);
            return;
        }
    // The search reads copies: while it lets window messages through, the range, the pattern,
    // "All available" and the item chooser still take clicks and change the selection.
    const TDataFileNames selected = FileNamesSelected;
    const TUsedItems items = panel->UsedItems;
    int found = 0;
    {
        // The guard covers the search alone and marks it as a running operation for the refusals
        // above. It and the busy state end with this block, before the result is reported and the
        // dialog closes.
        const TOperationGuard searching;
        const TBusyScope busy;
        // One progress step for each selected file.
        ShowProgress(0, static_cast<int>(selected.size()), 1, TitlePrefix);
        found = FindMatchingDataFiles(selected, items, GlobalSettings.RegularExpressions,
                                      FileNamesFound);
    }
    if (found >= 1) {
        FinishProgress(FormatText(MatchingFilesFoundText, {Number(found)}));
        done(SearchModalResultOK);
    } else {
        // With no match the dialog stays open, so the user can change the range or the items and
        // search again.
        FinishProgress(NoMatchingFilesFoundText);
    }
}
