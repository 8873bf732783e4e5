#include "accessories/LoadExtData.h"

#include "accessories/ForeignFiles.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyInterface.h"
#include "toolbox/Reporting.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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

constexpr int DialogWidth = 640;

QListWidget* MakeListBox(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QStringList ItemTexts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

TLoadExtDataForm::TLoadExtDataForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(u"LoadExtDataForm"_s);
    setModal(true);
    const QStyle* appearance = style();

    AvailableGroupBox = new QGroupBox(this);
    AvailableGroupBox->setObjectName(u"AvailableGroupBox"_s);
    AvailableListBox = MakeListBox(AvailableGroupBox);
    AvailableNumberOfEntriesLabel = new QLabel(AvailableGroupBox);
    AvailableNumberOfSelectedEntriesLabel = new QLabel(AvailableGroupBox);
    auto* availableLayout = new QVBoxLayout(AvailableGroupBox);
    availableLayout->addWidget(AvailableListBox, 1);
    availableLayout->addWidget(AvailableNumberOfEntriesLabel);
    availableLayout->addWidget(AvailableNumberOfSelectedEntriesLabel);

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(u"ButtonsPanel"_s);
    AvailableSelectedBitBtn = new QPushButton(ButtonsPanel);
    AvailableSelectedBitBtn->setObjectName(u"AvailableSelectedBitBtn"_s);
    AvailableAllBitBtn = new QPushButton(ButtonsPanel);
    AvailableAllBitBtn->setObjectName(u"AvailableAllBitBtn"_s);
    auto* buttonsLayout = new QVBoxLayout(ButtonsPanel);
    buttonsLayout->addWidget(AvailableSelectedBitBtn);
    buttonsLayout->addWidget(AvailableAllBitBtn);
    ButtonsPanel->setFixedWidth(140);
    ButtonsPanel->adjustSize();

    FinalGroupBox = new QGroupBox(this);
    FinalGroupBox->setObjectName(u"FinalGroupBox"_s);
    FinalListBox = MakeListBox(FinalGroupBox);
    FinalNumberOfEntriesLabel = new QLabel(FinalGroupBox);
    FinalNumberOfSelectedEntriesLabel = new QLabel(FinalGroupBox);
    FinalClearSelectedBitBtn = new QPushButton(FinalGroupBox);
    FinalClearSelectedBitBtn->setObjectName(u"FinalClearSelectedBitBtn"_s);
    FinalClearAllBitBtn = new QPushButton(FinalGroupBox);
    FinalClearAllBitBtn->setObjectName(u"FinalClearAllBitBtn"_s);
    auto* finalLayout = new QGridLayout(FinalGroupBox);
    finalLayout->addWidget(FinalListBox, 0, 0, 1, 2);
    finalLayout->setRowStretch(0, 1);
    finalLayout->addWidget(FinalNumberOfEntriesLabel, 1, 0);
    finalLayout->addWidget(FinalClearAllBitBtn, 1, 1);
    finalLayout->addWidget(FinalNumberOfSelectedEntriesLabel, 2, 0);
    finalLayout->addWidget(FinalClearSelectedBitBtn, 2, 1);

    OKBitBtn = new QPushButton(this);
    OKBitBtn->setObjectName(u"OKBitBtn"_s);
    OKBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogOkButton));
    CancelBitBtn = new QPushButton(this);
    CancelBitBtn->setObjectName(u"CancelBitBtn"_s);
    CancelBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogCancelButton));

    // The button panel is placed by hand beside the available group (see resizeEvent).
    auto* lists = new QHBoxLayout();
    lists->addWidget(AvailableGroupBox, 1);
    lists->addSpacing(ButtonsPanel->width() + 8);
    lists->addWidget(FinalGroupBox, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(OKBitBtn);
    bottom->addWidget(CancelBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    setFixedWidth(DialogWidth);
    resize(DialogWidth, 440);

    connect(AvailableListBox, &QListWidget::itemSelectionChanged, this,
            &TLoadExtDataForm::UpdateAvailableCounters);
    connect(AvailableListBox, &QListWidget::itemDoubleClicked, this, [this] {
        UpdateAvailableCounters();
        AvailableSelectedBitBtnOnClick();
    });
    connect(FinalListBox, &QListWidget::itemSelectionChanged, this,
            &TLoadExtDataForm::UpdateFinalCounters);
    connect(AvailableSelectedBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::AvailableSelectedBitBtnOnClick);
    connect(AvailableAllBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::AvailableAllBitBtnOnClick);
    connect(FinalClearSelectedBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::FinalClearSelectedBitBtnOnClick);
    connect(FinalClearAllBitBtn, &QPushButton::clicked, this,
            &TLoadExtDataForm::FinalClearAllBitBtnOnClick);
    connect(OKBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    TLoadExtDataForm::UpdateLanguage();
}

TResultCode TLoadExtDataForm::ConnectToCallingWindow(const QStringList& AFileNames,
                                                     TFileType AFileType) {
    const TBusyScope busy;
    UpdateLanguage();
    FinalListBox->clear();
    FinalListBox->addItems(AFileNames);
    UpdateFinalCounters();
    OKBitBtn->setEnabled(false);
    AvailableListBox->clear();
    AvailableListBox->addItems(ListForeignFileCandidates(AFileType));
    TResultCode result = ResultOK;
    if (AvailableListBox->count() == 0) {
        ShowMessageBox(FormatText(NoFilesFoundText, {ForeignFilePattern(AFileType)}), TitlePrefix,
                       OK, Info);
        result = ResultNotOK;
    } else {
        AvailableListBox->scrollToItem(AvailableListBox->item(AvailableListBox->count() - 1),
                                       QAbstractItemView::PositionAtTop);
    }
    UpdateAvailableCounters();
    return result;
}

QStringList TLoadExtDataForm::GetLoadedFiles() const {
    return ItemTexts(FinalListBox);
}

void TLoadExtDataForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(LoadExtDataTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    NumberOfEntriesText = LanguageTextOf(LoadExtDataTexts.NumberOfEntries, language);
    NumberOfSelectedEntriesText =
        LanguageTextOf(LoadExtDataTexts.NumberOfSelectedEntries, language);
    NoFilesFoundText = LanguageTextOf(LoadExtDataTexts.NoFilesFound, language);
    UpdateAvailableCounters();
    UpdateFinalCounters();
}

void TLoadExtDataForm::UpdateAvailableCounters() {
    const auto marked = static_cast<int>(AvailableListBox->selectedItems().size());
    const int total = AvailableListBox->count();
    AvailableSelectedBitBtn->setEnabled(marked > 0);
    AvailableNumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {QString::number(marked)}));
    AvailableAllBitBtn->setEnabled(total > 0);
    AvailableNumberOfEntriesLabel->setText(
        FormatText(NumberOfEntriesText, {QString::number(total)}));
}

void TLoadExtDataForm::UpdateFinalCounters() {
    const auto marked = static_cast<int>(FinalListBox->selectedItems().size());
    const int total = FinalListBox->count();
    FinalClearSelectedBitBtn->setEnabled(marked > 0);
    FinalNumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {QString::number(marked)}));
    FinalClearAllBitBtn->setEnabled(total > 0);
    FinalNumberOfEntriesLabel->setText(FormatText(NumberOfEntriesText, {QString::number(total)}));
}

void TLoadExtDataForm::AddToFinal(const QStringList& names) {
    const QStringList held = ItemTexts(FinalListBox);
    for (const QString& name : names)
        if (!held.contains(name))
            FinalListBox->addItem(name);
    FinalListChanged();
}

void TLoadExtDataForm::FinalListChanged() {
    UpdateFinalCounters();
    OKBitBtn->setEnabled(true);
}

void TLoadExtDataForm::AvailableSelectedBitBtnOnClick() {
    QStringList marked;
    for (const QListWidgetItem* item : AvailableListBox->selectedItems())
        marked << item->text();
    AddToFinal(marked);
}

void TLoadExtDataForm::AvailableAllBitBtnOnClick() {
    AddToFinal(ItemTexts(AvailableListBox));
}

void TLoadExtDataForm::FinalClearSelectedBitBtnOnClick() {
    for (QListWidgetItem* item : FinalListBox->selectedItems())
        delete FinalListBox->takeItem(FinalListBox->row(item));
    FinalListChanged();
}

void TLoadExtDataForm::FinalClearAllBitBtnOnClick() {
    FinalListBox->clear();
    FinalListChanged();
}

void TLoadExtDataForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    AvailableNumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {u"0"_s}));
    AvailableNumberOfEntriesLabel->setText(FormatText(NumberOfEntriesText, {u"0"_s}));
    UpdateAvailableCounters();
}

void TLoadExtDataForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ButtonsPanel->move(AvailableGroupBox->geometry().right() + 4, ButtonsPanel->y());
    // The group's own top as the offset: the buttons sit a little below its middle, nearer the
    // list than its caption.
    CentreControlVertically(AvailableGroupBox, ButtonsPanel, AvailableGroupBox->y());
}
