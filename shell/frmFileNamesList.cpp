/*
 * Implements a list panel that keeps the visible lines of a list box in step with a vector of file
 * records, where record i belongs to line i. Data entries come in through a merge that rebuilds
 * records and lines together, while names of foreign files are appended as lines only, behind the
 * records. Navigation works on line numbers and goes through one selection helper. Two flags, one
 * for changes made by the code and one for a held mouse button, decide whether a change of the
 * current row is passed to the owner as a click.
 */
#include "shell/frmFileNamesList.h"

#include "datafiles/Common.h"
#include "datafiles/FileNameLists.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyInterface.h"
#include "ui_frmFileNamesList.h"

#include <QEvent>
#include <QListWidget>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

constexpr int EntryLineHeight = 15;

// One line height for every entry, whatever the font would ask for.
class TEntryLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the height is replaced; the width still comes from the base class, so it follows the
    // entry's text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(EntryLineHeight);
        return size;
    }
};

} // namespace

const TFileNamesListTexts FileNamesListTexts = {
    .DataFilesTitle = {u"Data files"_s, u"Datenfiles"_s, u"Archivos de datos"_s},
    .AvailableFilesTitle = {u"Available"_s, u"Verfügbar"_s, u"Disponibles"_s},
    .SelectedFilesTitle = {u"Selected"_s, u"Ausgewählt"_s, u"Seleccionados"_s},
    .NumberOfEntries = {u"%d data files"_s, u"%d Datenfiles"_s, u"%d archivos de datos"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"DataManagerBitBtn", WindowName(DataManWindow)},
};
// clang-format on

} // namespace

void DesignEntriesListBox(QListWidget* listBox) {
    // The list box is given as parent because setItemDelegate does not take ownership; the
    // delegate is deleted together with the list box.
    listBox->setItemDelegate(new TEntryLineDelegate(listBox));
    // Lets the view measure one entry and use that size for the others, which fits only as long as
    // the delegate gives every line the same height.
    listBox->setUniformItemSizes(true);
    // Per line, so the scroll position is the index of the top line.
    listBox->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    listBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Clearing can change the current row and so emit currentRowChanged; the frame sets
// changingSelection around its call to keep that from counting as a click.
void SetEntriesListBoxLines(QListWidget* listBox, const QStringList& lines) {
    listBox->clear();
    listBox->addItems(lines);
}

QStringList EntriesListBoxLines(const QListWidget* listBox) {
    QStringList lines;
    lines.reserve(listBox->count());
    for (int line = 0; line < listBox->count(); ++line)
        lines << listBox->item(line)->text();
    return lines;
}

TFileNamesListFrame::TFileNamesListFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TFileNamesListFrame>()) {
    ui->setupUi(this);
    DesignEntriesListBox(ui->EntriesListBox);
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the list box itself
    // would not see the presses.
    ui->EntriesListBox->viewport()->installEventFilter(this);
    connect(ui->EntriesListBox, &QListWidget::itemClicked, this,
            &TFileNamesListFrame::EntriesListBoxOnClick);
    // Answers moves by the keyboard. Without the mouseButtonDown test, a mouse click on another
    // line would be reported twice, first by the row change at the press and then by itemClicked.
    connect(ui->EntriesListBox, &QListWidget::currentRowChanged, this, [this] {
        if (!changingSelection && !mouseButtonDown)
            EntriesListBoxOnClick();
    });
    connect(ui->EntriesListBox, &QListWidget::itemDoubleClicked, this,
            &TFileNamesListFrame::EntriesListBoxOnDblClick);
    connect(ui->DataManagerBitBtn, &QPushButton::clicked, this,
            &TFileNamesListFrame::DataManagerBitBtnOnClick);
    // Sets the count text before any entry is added, since showNumberOfEntries formats whatever
    // NumberOfEntriesText holds.
    UpdateLanguage(English);
}

TFileNamesListFrame::~TFileNamesListFrame() = default;

void TFileNamesListFrame::DesignFrame(TFileNamesListFrameOption AOption) {
    DesignOption = AOption;
}

void TFileNamesListFrame::SetMultiSelect(bool AMultiSelect) {
    ui->EntriesListBox->setSelectionMode(AMultiSelect ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
}

// Records and lines go together, so no index can point at a record without its line. The flag is
// reset before the count is shown.
void TFileNamesListFrame::ClearEntries() {
    changingSelection = true;
    Entries.clear();
    ui->EntriesListBox->clear();
    changingSelection = false;
    showNumberOfEntries();
}

void TFileNamesListFrame::AddDataEntries(const TDataFileNames& AEntries) {
    QStringList lines;
    // The merge works on Entries and delivers the matching lines. When it returns false, the list
    // box is left alone and keeps its lines and selection.
    if (MergeDataFileNames(AEntries, Entries, lines)) {
        changingSelection = true;
        SetEntriesListBoxLines(ui->EntriesListBox, lines);
        changingSelection = false;
    }
    showNumberOfEntries();
}

void TFileNamesListFrame::AddOtherEntries(const QStringList& AEntries) {
    changingSelection = true;
    ui->EntriesListBox->addItems(AEntries);
    changingSelection = false;
    showNumberOfEntries();
}

// Line numbers serve directly as record indices, which relies on record i belonging to line i.
void TFileNamesListFrame::CopySelectedEntriesTo(TFileNamesListFrame& ADestFrame) const {
    QList<qsizetype> selected;
    for (int line = 0; line < ui->EntriesListBox->count(); ++line)
        if (ui->EntriesListBox->item(line)->isSelected())
            selected << line;
    ADestFrame.AddDataEntries(EntriesOfLines(Entries, selected));
}

void TFileNamesListFrame::RemoveAdditionalEntriesFrom(TFileNamesListFrame& ADestFrame) const {
    // The entries to keep must be collected before ClearEntries empties the destination's records.
    TDataFileNames kept = EntriesShownIn(ADestFrame.Entries, ScreenEntries());
    ADestFrame.ClearEntries();
    ADestFrame.AddDataEntries(kept);
}

QStringList TFileNamesListFrame::ScreenEntries() const {
    return EntriesListBoxLines(ui->EntriesListBox);
}

void TFileNamesListFrame::ClearSelection() {
    selectLine(-1);
}

void TFileNamesListFrame::SetToFirstEntry() {
    if (AnyEntries())
        selectLine(0);
}

TResultCode TFileNamesListFrame::SetToPreviousEntry() {
    const int selected = SelectedEntry();
    // Covers both the first line (0) and no selection (-1).
    if (selected <= 0)
        return ResultNotOK;
    selectLine(selected - 1);
    return ResultOK;
}

TResultCode TFileNamesListFrame::SetToNextEntry() {
    if (LastEntryIsSelected())
        return ResultNotOK;
    selectLine(SelectedEntry() + 1);
    return ResultOK;
}

int TFileNamesListFrame::NumberOfAllEntries() const {
    return ui->EntriesListBox->count();
}

int TFileNamesListFrame::LastEntry() const {
    return NumberOfAllEntries() - 1;
}

bool TFileNamesListFrame::AnyEntries() const {
    return NumberOfAllEntries() > 0;
}

// The current line need not be selected, for example after a Ctrl click has deselected it; then
// the topmost selected line counts.
int TFileNamesListFrame::SelectedEntry() const {
    const QListWidget* listBox = ui->EntriesListBox;
    const QListWidgetItem* current = listBox->currentItem();
    if (current != nullptr && current->isSelected())
        return listBox->currentRow();
    for (int line = 0; line < listBox->count(); ++line)
        if (listBox->item(line)->isSelected())
            return line;
    return -1;
}

std::optional<QString> TFileNamesListFrame::SelectedEntryText() const {
    const int selected = SelectedEntry();
    if (selected < 0)
        return std::nullopt;
    return ui->EntriesListBox->item(selected)->text();
}

bool TFileNamesListFrame::FirstEntryIsSelected() const {
    return SelectedEntry() == 0;
}

bool TFileNamesListFrame::LastEntryIsSelected() const {
    return SelectedEntry() == LastEntry();
}

std::optional<std::int32_t> TFileNamesListFrame::EntriesMinRun() const {
    if (Entries.empty())
        return std::nullopt;
    return Entries.front().Run;
}

std::optional<std::int32_t> TFileNamesListFrame::EntriesMaxRun() const {
    const int last = LastEntry();
    // Foreign lines lengthen the list but not Entries. With 3 records and 2 foreign lines, last is
    // 4, which is not below 3, so there is no run to give.
    if (last < 0 || static_cast<std::size_t>(last) >= Entries.size())
        return std::nullopt;
    return Entries[static_cast<std::size_t>(last)].Run;
}

std::int32_t TFileNamesListFrame::EntriesMaxExtension() const {
    return MaxExtensionOf(Entries);
}

int TFileNamesListFrame::IndexOfEntry(const QString& AEntry) const {
    return static_cast<int>(IndexOfEntryText(ScreenEntries(), AEntry));
}

void TFileNamesListFrame::UpdateLanguage(TLanguage ALanguage) {
    if (ALanguage > Spanish)
        return;
    switch (DesignOption) {
    case frmDataFiles:
        ui->EntriesGroupBox->setTitle(LanguageTextOf(FileNamesListTexts.DataFilesTitle, ALanguage));
        break;
    case frmAvailableFiles:
        ui->EntriesGroupBox->setTitle(
            LanguageTextOf(FileNamesListTexts.AvailableFilesTitle, ALanguage));
        break;
    case frmSelectedFiles:
        ui->EntriesGroupBox->setTitle(
            LanguageTextOf(FileNamesListTexts.SelectedFilesTitle, ALanguage));
        break;
    case frmOnOnFiles:
    case frmOnOffFiles:
    case frmOffOnFiles:
    case frmOffOffFiles:
        // The four on/off options must stay consecutive and in the order of OnOffStateNames:
        // frmOffOnFiles (5) minus frmOnOnFiles (3) gives index 2. These titles do not depend on
        // the language.
        ui->EntriesGroupBox->setTitle(OnOffStateNames[DesignOption - frmOnOnFiles]);
        break;
    }
    ApplyCaptions(this, Captions, ALanguage);
    // Kept in a member so that later changes of the list can show the count without knowing the
    // language.
    NumberOfEntriesText = LanguageTextOf(FileNamesListTexts.NumberOfEntries, ALanguage);
    // Also an empty list's line speaks the new language at once.
    showNumberOfEntries();
}

void TFileNamesListFrame::EntriesListBoxOnClick() {
    emit entriesClicked();
}

void TFileNamesListFrame::EntriesListBoxOnDblClick() {
    emit entriesDoubleClicked();
}

void TFileNamesListFrame::DataManagerBitBtnOnClick() {
    emit dataManagerClicked();
}

// Runs before the viewport handles the event, so the flag is already set when a press changes the
// current row. The second press of a double click arrives as MouseButtonDblClick and must set it
// too. The events are only observed and go on to the list box.
bool TFileNamesListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->EntriesListBox->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            mouseButtonDown = true;
        else if (type == QEvent::MouseButtonRelease)
            mouseButtonDown = false;
    }
    return QFrame::eventFilter(watched, event);
}

// Counts the lines of the list box, not the records, so foreign files are included.
void TFileNamesListFrame::showNumberOfEntries() {
    ui->NumberOfEntriesLabel->setText(
        FormatText(NumberOfEntriesText, {QString::number(NumberOfAllEntries())}));
}

// A negative line leaves neither a selection nor a current row. The flag silences the row-change
// handler, so an owner that steps through the entries gets no entriesClicked and has to react
// itself.
void TFileNamesListFrame::selectLine(int line) {
    QListWidget* listBox = ui->EntriesListBox;
    changingSelection = true;
    listBox->clearSelection();
    if (line < 0)
        listBox->setCurrentRow(-1);
    else
        listBox->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
    changingSelection = false;
}
