/*
 * Runs the dialog in which names from the list of candidate files are gathered into a final
 * selection. ConnectToCallingWindow fills both lists before the window is used, and GetLoadedFiles
 * hands the final list back afterwards. The two list widgets hold the whole state: button handlers
 * move names between them, and the counter methods derive labels and button states from them.
 * Changes made by the user to the final list pass through FinalListChanged, which is what makes OK
 * available.
 */
#include "accessories/LoadExtData.h"

#include "accessories/ForeignFiles.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyInterface.h"
#include "toolbox/Reporting.h"
#include "ui_LoadExtData.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

// Each entry gives English, German and Spanish in that order. The %d and %s marks are filled by
// FormatText, so a translation must keep them. Captions below is built from this table and has to
// stay after it, because objects of one source file are initialised in the order of their
// definition.
const TLoadExtDataTexts LoadExtDataTexts = {
    .WindowTitle = {u"Select external data files"_s, u"Externe Datenfiles auswählen"_s,
                    u"Seleccione archivo externos"_s},
    .NumberOfEntries = {u"%d total."_s, u"%d gesamt."_s, u"%d total."_s},
    .NumberOfSelectedEntries = {u"%d marked."_s, u"%d markiert."_s, u"%d marcados."_s},
    .NoFilesFound = {u"The current directory does not contain any files \"%s\"."_s,
                     u"Das aktuelle Verzeichnis enthält keine Dateien \"%s\"."_s,
                     u"El directorio actual no contiene archivos \"%s\"."_s},
    .AvailableGroupBox = {u"Available files"_s, u"Vorhandene Dateien"_s, u"Archivos disponibles"_s},
    .FinalGroupBox = {u"Final selection"_s, u"Endauswahl"_s, u"Selección final"_s},
    .AvailableSelectedBitBtn = {u">> Marked >>"_s, u">> Markierte >>"_s, u">> Marcados >>"_s},
    .AvailableAllBitBtn = {u">> All >>"_s, u">> Alle >>"_s, u">> Todos >>"_s},
    .FinalClearSelectedBitBtn = {u"Clear marked"_s, u"Markierte entfernen"_s, u"Quitar marcados"_s},
    .FinalClearAllBitBtn = {u"Clear all"_s, u"Alle entfernen"_s, u"Quitar todos"_s},
    .OKBitBtn = {u"OK"_s, u"OK"_s, u"OK"_s},
    .CancelBitBtn = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"AvailableGroupBox", LoadExtDataTexts.AvailableGroupBox},
    {"FinalGroupBox", LoadExtDataTexts.FinalGroupBox},
    {"AvailableSelectedBitBtn", LoadExtDataTexts.AvailableSelectedBitBtn},
    {"AvailableAllBitBtn", LoadExtDataTexts.AvailableAllBitBtn},
    {"FinalClearSelectedBitBtn", LoadExtDataTexts.FinalClearSelectedBitBtn},
    {"FinalClearAllBitBtn", LoadExtDataTexts.FinalClearAllBitBtn},
    {"OKBitBtn", LoadExtDataTexts.OKBitBtn},
    {"CancelBitBtn", LoadExtDataTexts.CancelBitBtn},
};
// clang-format on

QStringList ItemTexts(const QListWidget* list) {
    // The texts come back in row order, which is thus the order in which names reach the final
    // list and the caller.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

// With CustomizeWindowHint only the title bar is asked for, without a close button, so OK and
// Cancel are the visible ways out.
TLoadExtDataForm::TLoadExtDataForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TLoadExtDataForm>()) {
    ui->setupUi(this);
    setObjectName(u"LoadExtDataForm"_s);
    const QStyle* appearance = style();
    ui->OKBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogOkButton));
    ui->CancelBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogCancelButton));
    // The button panel is placed by hand beside the available group (see resizeEvent).
    ui->ButtonsPanel->adjustSize();

    connect(ui->AvailableListBox, &QListWidget::itemSelectionChanged, this,
            &TLoadExtDataForm::UpdateAvailableCounters);
    // The handler works on the marked rows, not on the row clicked, so a double click adds
    // whatever is marked at that moment.
    connect(ui->AvailableListBox, &QListWidget::itemDoubleClicked, this, [this] {
        UpdateAvailableCounters();
        AvailableSelectedBitBtnOnClick();
    });
    connect(ui->FinalListBox, &QListWidget::itemSelectionChanged, this,
            &TLoadExtDataForm::UpdateFinalCounters);
    connect(ui->AvailableSelectedBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::AvailableSelectedBitBtnOnClick);
    connect(ui->AvailableAllBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::AvailableAllBitBtnOnClick);
    connect(ui->FinalClearSelectedBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::FinalClearSelectedBitBtnOnClick);
    connect(ui->FinalClearAllBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::FinalClearAllBitBtnOnClick);
    connect(ui->OKBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The counters format with texts that are loaded here, so this must come after setupUi. The
    // qualified name states that this class's own version runs during construction.
    TLoadExtDataForm::UpdateLanguage();
}

TLoadExtDataForm::~TLoadExtDataForm() = default;

// Prepares the dialog for one use: the final list starts with the names given, the available list
// with the candidates of the file type. ResultNotOK means there are no candidates; the user has
// then been told already.
TResultCode TLoadExtDataForm::ConnectToCallingWindow(const QStringList& AFileNames,
                                                     TFileType AFileType) {
    const TBusyScope busy;
    UpdateLanguage();
    ui->FinalListBox->clear();
    ui->FinalListBox->addItems(AFileNames);
    UpdateFinalCounters();
    // The selection still equals what the caller passed in, so there is nothing to confirm until a
    // handler calls FinalListChanged.
    ui->OKBitBtn->setEnabled(false);
    ui->AvailableListBox->clear();
    ui->AvailableListBox->addItems(ListForeignFileCandidates(AFileType));
    TResultCode result = ResultOK;
    if (ui->AvailableListBox->count() == 0) {
        ShowMessageBox(FormatText(NoFilesFoundText, {ForeignFilePattern(AFileType)}), TitlePrefix,
                       OK, Info);
        result = ResultNotOK;
    } else {
        // Brings the end of the list into view, so the last candidates are seen first.
        ui->AvailableListBox->scrollToItem(
            ui->AvailableListBox->item(ui->AvailableListBox->count() - 1),
            QAbstractItemView::PositionAtTop);
    }
    // Adding items emits no selection signal, so the total has to be refreshed by hand.
    UpdateAvailableCounters();
    return result;
}

// Returns the list as it stands, edits included, even after Cancel; the dialog's result tells
// whether they were accepted.
QStringList TLoadExtDataForm::GetLoadedFiles() const {
    return ItemTexts(ui->FinalListBox);
}

void TLoadExtDataForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(LoadExtDataTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    // These formats must be set before the counter calls below, which rewrite the labels in the
    // new language.
    NumberOfEntriesText = LanguageTextOf(LoadExtDataTexts.NumberOfEntries, language);
    NumberOfSelectedEntriesText =
        LanguageTextOf(LoadExtDataTexts.NumberOfSelectedEntries, language);
    NoFilesFoundText = LanguageTextOf(LoadExtDataTexts.NoFilesFound, language);
    UpdateAvailableCounters();
    UpdateFinalCounters();
}

// With 12 files of which 3 are marked, the English labels read "3 marked." and "12 total.", and
// both transfer buttons are enabled.
void TLoadExtDataForm::UpdateAvailableCounters() {
    const auto marked = static_cast<int>(ui->AvailableListBox->selectedItems().size());
    const int total = ui->AvailableListBox->count();
    ui->AvailableSelectedBitBtn->setEnabled(marked > 0);
    ui->AvailableNumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {QString::number(marked)}));
    ui->AvailableAllBitBtn->setEnabled(total > 0);
    ui->AvailableNumberOfEntriesLabel->setText(
        FormatText(NumberOfEntriesText, {QString::number(total)}));
}

void TLoadExtDataForm::UpdateFinalCounters() {
    const auto marked = static_cast<int>(ui->FinalListBox->selectedItems().size());
    const int total = ui->FinalListBox->count();
    ui->FinalClearSelectedBitBtn->setEnabled(marked > 0);
    ui->FinalNumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {QString::number(marked)}));
    ui->FinalClearAllBitBtn->setEnabled(total > 0);
    ui->FinalNumberOfEntriesLabel->setText(
        FormatText(NumberOfEntriesText, {QString::number(total)}));
}

// Appends the names not yet held, keeping the existing order: with a and b in the list, adding b
// and c appends only c. OK becomes available even if every name was held already.
void TLoadExtDataForm::AddToFinal(const QStringList& names) {
    const QStringList held = ItemTexts(ui->FinalListBox);
    for (const QString& name : names)
        if (!held.contains(name))
            ui->FinalListBox->addItem(name);
    FinalListChanged();
}

void TLoadExtDataForm::FinalListChanged() {
    UpdateFinalCounters();
    ui->OKBitBtn->setEnabled(true);
}

void TLoadExtDataForm::AvailableSelectedBitBtnOnClick() {
    QStringList marked;
    for (const QListWidgetItem* item : ui->AvailableListBox->selectedItems())
        marked << item->text();
    AddToFinal(marked);
}

void TLoadExtDataForm::AvailableAllBitBtnOnClick() {
    AddToFinal(ItemTexts(ui->AvailableListBox));
}

void TLoadExtDataForm::FinalClearSelectedBitBtnOnClick() {
    // selectedItems returns a separate list of pointers, so removing rows does not disturb the
    // loop. The row is looked up anew each time because earlier removals shift it: of marked rows
    // 1 and 3, the second is at 2 when its turn comes. takeItem gives up ownership, hence the
    // delete.
    for (QListWidgetItem* item : ui->FinalListBox->selectedItems())
        delete ui->FinalListBox->takeItem(ui->FinalListBox->row(item));
    FinalListChanged();
}

void TLoadExtDataForm::FinalClearAllBitBtnOnClick() {
    // OK stays available afterwards, so an empty selection can be confirmed.
    ui->FinalListBox->clear();
    FinalListChanged();
}

void TLoadExtDataForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui->AvailableNumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {u"0"_s}));
    ui->AvailableNumberOfEntriesLabel->setText(FormatText(NumberOfEntriesText, {u"0"_s}));
    // Takes the counts from the list itself, so candidates filled in before the window opened are
    // included.
    UpdateAvailableCounters();
}

void TLoadExtDataForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Sets only the horizontal place, leaving a small gap: a group at x = 8 and 300 wide has its
    // right edge at 307, which puts the panel at 311. The vertical place follows from the centring
    // below.
    ui->ButtonsPanel->move(ui->AvailableGroupBox->geometry().right() + 4, ui->ButtonsPanel->y());
    // The group's own top as the offset: the buttons sit a little below its middle, nearer the
    // list than its caption.
    CentreControlVertically(ui->AvailableGroupBox, ui->ButtonsPanel, ui->AvailableGroupBox->y());
}
