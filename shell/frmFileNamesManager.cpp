/*
 * Keeps the records in Entries and shows their short names in a list box, so that line i stands
 * for record i. Changes replace or merge the records, refill the box and then call UpdateDisplay
 * for the counts and button states. While the program itself changes the box, changingEntries
 * silences the selection handler; what the user marks goes through EntriesListBoxOnClick to the
 * signals. Marks, bookmarks and the top line are found again by name, since line numbers shift
 * with each refill.
 */
#include "shell/frmFileNamesManager.h"

#include "datafiles/Common.h"
#include "datafiles/FileNameLists.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "ui_frmFileNamesManager.h"

#include <QButtonGroup>
#include <QItemSelection>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Digits a run can have (9999999); typing more could match no entry better.
constexpr int RunDigits = 7;

} // namespace

// Captions below is filled from this table at start-up, so the table must stay above it: objects
// of one source file are initialised in the order they are written.
const TFileNamesManagerTexts FileNamesManagerTexts = {
    .Clip1Title = {u"Clipboard 1"_s, u"Ablage 1"_s, u"Portapapeles 1"_s},
    .Clip2Title = {u"Clipboard 2"_s, u"Ablage 2"_s, u"Portapapeles 2"_s},
    .FinalTitle = {u"Final selection"_s, u"Endauswahl"_s, u"Selección final"_s},
    .NumberOfEntries = {u"%d total."_s, u"%d gesamt."_s, u"%d total."_s},
    .NumberOfSelectedEntries = {u"%d marked."_s, u"%d markiert."_s, u"%d marcados."_s},
    .ClearSelectedBitBtn = {u"Clear marked"_s, u"Markierte entfernen"_s, u"Limpiar marcados"_s},
    .ClearAllBitBtn = {u"Clear all"_s, u"Alle entfernen"_s, u"Limpiar todo"_s},
    .GotoLabel = {u"Go to:"_s, u"Gehe zu:"_s, u"Ir a:"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"ClearSelectedBitBtn", FileNamesManagerTexts.ClearSelectedBitBtn},
    {"ClearAllBitBtn", FileNamesManagerTexts.ClearAllBitBtn},
    {"GotoLabel", FileNamesManagerTexts.GotoLabel},
};
// clang-format on

} // namespace

TFileNamesManagerFrame::TFileNamesManagerFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TFileNamesManagerFrame>()),
      bookmarkButtons(new QButtonGroup(this)) {
    ui->setupUi(this);
    DesignEntriesListBox(ui->EntriesListBox);
    int tag = 1;
    for (QToolButton* button :
         {ui->Bookmark1SpeedButton, ui->Bookmark2SpeedButton, ui->Bookmark3SpeedButton,
          ui->Bookmark4SpeedButton, ui->Bookmark5SpeedButton, ui->Bookmark6SpeedButton})
        bookmarkButtons->addButton(button, tag++);
    bookmarkButtons->setExclusive(true);
    FilterKeysByInputKind(ui->GotoEdit, InputKindUnsigned);

    // Refills and SelectEntries change the selection too. Without the test of changingEntries the
    // owner would take them for clicks, and the counts could be worked out on a half-filled box.
    connect(ui->EntriesListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (!changingEntries)
            EntriesListBoxOnClick();
    });
    connect(ui->EntriesListBox, &QListWidget::itemDoubleClicked, this,
            &TFileNamesManagerFrame::EntriesListBoxOnDblClick);
    connect(bookmarkButtons, &QButtonGroup::idClicked, this,
            &TFileNamesManagerFrame::BookmarkSpeedButtonsOnClick);
    connect(ui->ClearSelectedBitBtn, &QPushButton::clicked, this,
            &TFileNamesManagerFrame::ClearSelectedBitBtnOnClick);
    connect(ui->ClearAllBitBtn, &QPushButton::clicked, this,
            &TFileNamesManagerFrame::ClearAllBitBtnOnClick);
    connect(ui->GotoEdit, &QLineEdit::textChanged, this, &TFileNamesManagerFrame::GotoEditOnChange);

    // The list is empty here, so all six bookmarks start with an empty name. UpdateLanguage comes
    // last because its UpdateDisplay needs the count patterns and the bookmark buttons.
    ResetBookmarks();
    UpdateLanguage(English);
}

// Defined here and not in the header, because deleting the Ui object through unique_ptr needs its
// complete class, which the header only declares.
TFileNamesManagerFrame::~TFileNamesManagerFrame() = default;

void TFileNamesManagerFrame::DesignFrame(TFileNamesManagerFrameOption AOption) {
    DesignOption = AOption;
    ui->GotoEdit->setMaxLength(RunDigits);
}

void TFileNamesManagerFrame::ClearEntries() {
    setEntries({});
    UpdateDisplay();
    ResetBookmarks();
    // Emptying the edit fires GotoEditOnChange. The list is already empty then, so the handler
    // returns before it scrolls or changes a bookmark.
    ui->GotoEdit->clear();
}

void TFileNamesManagerFrame::AddEntries(const TDataFileNames& AEntries) {
    QStringList lines;
    // The box is refilled only when the merge returns true; otherwise its lines and marks stay.
    // Bookmarks hold names and not line numbers, so they outlast names merged in above them.
    if (MergeDataFileNames(AEntries, Entries, lines)) {
        changingEntries = true;
        SetEntriesListBoxLines(ui->EntriesListBox, lines);
        changingEntries = false;
    }
    UpdateDisplay();
}

void TFileNamesManagerFrame::CopyAllEntriesTo(TFileNamesManagerFrame& ADestFrame) const {
    // A copy, since the destination may be this frame.
    const TDataFileNames all = Entries;
    ADestFrame.AddEntries(all);
}

void TFileNamesManagerFrame::CopySelectedEntriesTo(TFileNamesManagerFrame& ADestFrame) const {
    ADestFrame.AddEntries(SelectedEntries());
}

TDataFileNames TFileNamesManagerFrame::SelectedEntries() const {
    return EntriesOfLines(Entries, linesMarked(true));
}

void TFileNamesManagerFrame::SelectEntries(const TDataFileNames& ANames) {
    // One selection of ranges, set in one step: marking line by line costs a search through all
    // marks made so far for each line, seconds for thousands of marks.
    const QSet<QString> wanted = FullNamesOf(ANames);
    const QAbstractItemModel* model = ui->EntriesListBox->model();
    QItemSelection marks;
    int first = -1;
    for (int line = 0; line <= NumberOfEntries(); ++line) {
        const bool marked = line < NumberOfEntries() &&
                            wanted.contains(Entries[static_cast<std::size_t>(line)].FullName);
        if (marked && first < 0)
            first = line;
        if (!marked && first >= 0) {
            marks.append(QItemSelectionRange(model->index(first, 0), model->index(line - 1, 0)));
            first = -1;
        }
    }
    changingEntries = true;
    ui->EntriesListBox->selectionModel()->select(marks, QItemSelectionModel::ClearAndSelect);
    changingEntries = false;
    UpdateDisplay();
}

void TFileNamesManagerFrame::ReplaceEntries(const TDataFileNames& ANames) {
    TDataFileNames entries;
    QStringList lines;
    // Merging into an empty list sorts the names and drops repeats. The lines are not needed,
    // since setEntries makes its own from the records.
    MergeDataFileNames(ANames, entries, lines);
    replaceKeepingPlace(std::move(entries));
}

void TFileNamesManagerFrame::KeepEntriesOf(const TDataFileNames& ANames) {
    const QSet<QString> kept = FullNamesOf(ANames);
    QList<qsizetype> keptLines;
    for (int line = 0; line < NumberOfEntries(); ++line)
        if (kept.contains(Entries[static_cast<std::size_t>(line)].FullName))
            keptLines << line;
    // Nothing would be dropped, so marks, place and bookmarks are left untouched.
    if (keptLines.size() == NumberOfEntries())
        return;
    replaceKeepingPlace(EntriesOfLines(Entries, keptLines));
    // A bookmark may name an entry that is gone, so all return to the first entry left. This does
    // not scroll the list.
    ResetBookmarks();
}

void TFileNamesManagerFrame::UpdateDisplay() {
    const bool anyEntries = AnyEntries();
    ui->ClearSelectedBitBtn->setEnabled(AnySelectedEntries());
    ui->NumberOfSelectedEntriesLabel->setText(
        FormatText(NumberOfSelectedEntriesText, {QString::number(NumberOfSelectedEntries())}));
    ui->ClearAllBitBtn->setEnabled(anyEntries);
    ui->NumberOfEntriesLabel->setText(
        FormatText(NumberOfEntriesText, {QString::number(NumberOfEntries())}));
    ui->GotoLabel->setEnabled(anyEntries);
    ui->GotoEdit->setEnabled(anyEntries);
    for (QAbstractButton* button : bookmarkButtons->buttons())
        button->setEnabled(anyEntries);
}

void TFileNamesManagerFrame::SetFirstEntryToCurrentBookmark() {
    if (!AnyEntries())
        return;
    const QString& remembered =
        FirstEntriesForBookmarks[static_cast<std::size_t>(CurrentBookmark - 1)];
    int entry = 0;
    for (int line = 0; line < NumberOfEntries(); ++line)
        if (ui->EntriesListBox->item(line)->text() == remembered) {
            entry = line;
            break;
        }
    setTopEntry(entry);
}

// The last entry is asked to the top, but the scroll bar stops at its end and so leaves the last
// page in view. For an empty list the index is -1, which setTopEntry ignores.
void TFileNamesManagerFrame::SetLastEntryToEnd() {
    setTopEntry(LastEntryIndex());
}

bool TFileNamesManagerFrame::AnyEntries() const {
    return NumberOfEntries() > 0;
}

bool TFileNamesManagerFrame::AnySelectedEntries() const {
    return NumberOfSelectedEntries() > 0;
}

int TFileNamesManagerFrame::AlignOffsetVertical() const {
    return ui->EntriesGroupBox->y();
}

void TFileNamesManagerFrame::UpdateLanguage(TLanguage ALanguage) {
    if (ALanguage > Spanish)
        return;
    switch (DesignOption) {
    case frmClip1:
        ui->EntriesGroupBox->setTitle(LanguageTextOf(FileNamesManagerTexts.Clip1Title, ALanguage));
        break;
    case frmClip2:
        ui->EntriesGroupBox->setTitle(LanguageTextOf(FileNamesManagerTexts.Clip2Title, ALanguage));
        break;
    case frmFinal:
        ui->EntriesGroupBox->setTitle(LanguageTextOf(FileNamesManagerTexts.FinalTitle, ALanguage));
        break;
    }
    ApplyCaptions(this, Captions, ALanguage);
    NumberOfEntriesText = LanguageTextOf(FileNamesManagerTexts.NumberOfEntries, ALanguage);
    NumberOfSelectedEntriesText =
        LanguageTextOf(FileNamesManagerTexts.NumberOfSelectedEntries, ALanguage);
    UpdateDisplay();
}

void TFileNamesManagerFrame::EntriesListBoxOnClick() {
    UpdateDisplay();
    emit entriesClicked();
}

void TFileNamesManagerFrame::EntriesListBoxOnDblClick() {
    UpdateDisplay();
    emit entriesDoubleClicked();
}

void TFileNamesManagerFrame::BookmarkSpeedButtonsOnClick(int ATag) {
    if (ATag < 1 || ATag > static_cast<int>(FirstEntriesForBookmarks.size()))
        return;
    // The bookmark being left keeps the place the user scrolled to.
    const int top = topEntry();
    // Saved before CurrentBookmark changes. Going from bookmark 2 to bookmark 5 writes the top
    // line into slot 1 and then looks up slot 4.
    FirstEntriesForBookmarks[static_cast<std::size_t>(CurrentBookmark - 1)] =
        top < 0 ? QString() : ui->EntriesListBox->item(top)->text();
    CurrentBookmark = ATag;
    SetFirstEntryToCurrentBookmark();
}

void TFileNamesManagerFrame::ClearSelectedBitBtnOnClick() {
    setEntries(EntriesOfLines(Entries, linesMarked(false)));
    UpdateDisplay();
    ResetBookmarks();
    emit markedCleared();
}

void TFileNamesManagerFrame::ClearAllBitBtnOnClick() {
    ClearEntries();
    emit allCleared();
}

void TFileNamesManagerFrame::GotoEditOnChange() {
    const int target = static_cast<int>(
        GotoEntryIndex(EntriesListBoxLines(ui->EntriesListBox), ui->GotoEdit->text()));
    if (!AnyEntries())
        return;
    // For a filled list, target has to be one of its lines: setTopEntry ignores any other, but the
    // text of the item is read right after. The bookmark in use then remembers the place gone to.
    setTopEntry(target);
    FirstEntriesForBookmarks[static_cast<std::size_t>(CurrentBookmark - 1)] =
        ui->EntriesListBox->item(target)->text();
}

void TFileNamesManagerFrame::ResetBookmarks() {
    const QString first = AnyEntries() ? ui->EntriesListBox->item(0)->text() : QString();
    FirstEntriesForBookmarks.fill(first);
    // setChecked emits no idClicked, so BookmarkSpeedButtonsOnClick does not run and
    // CurrentBookmark has to be set by hand.
    ui->Bookmark1SpeedButton->setChecked(true);
    CurrentBookmark = 1;
}

int TFileNamesManagerFrame::NumberOfEntries() const {
    return ui->EntriesListBox->count();
}

int TFileNamesManagerFrame::NumberOfSelectedEntries() const {
    return static_cast<int>(linesMarked(true).size());
}

int TFileNamesManagerFrame::LastEntryIndex() const {
    return NumberOfEntries() - 1;
}

int TFileNamesManagerFrame::topEntry() const {
    if (!AnyEntries())
        return -1;
    const QModelIndex top = ui->EntriesListBox->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TFileNamesManagerFrame::setTopEntry(int entry) {
    if (entry < 0 || entry >= NumberOfEntries())
        return;
    ui->EntriesListBox->scrollToItem(ui->EntriesListBox->item(entry),
                                     QAbstractItemView::PositionAtTop);
}

// Bookmarks and labels are left to the caller, who also has to see that UpdateDisplay runs
// afterwards.
void TFileNamesManagerFrame::setEntries(TDataFileNames entries) {
    Entries = std::move(entries);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(Entries.size()));
    for (const TDataFileName& name : Entries)
        lines << name.ShortName;
    changingEntries = true;
    SetEntriesListBoxLines(ui->EntriesListBox, lines);
    changingEntries = false;
}

QList<qsizetype> TFileNamesManagerFrame::linesMarked(bool marked) const {
    // From the ranges of the selection: asking each line whether it is marked searches all
    // ranges again for every line. Ranges the user's clicks left may overlap.
    std::vector<bool> isMarked(static_cast<std::size_t>(NumberOfEntries()), false);
    for (const QItemSelectionRange& range : ui->EntriesListBox->selectionModel()->selection())
        for (int line = std::max(range.top(), 0);
             line <= range.bottom() && line < NumberOfEntries(); ++line)
            isMarked[static_cast<std::size_t>(line)] = true;
    QList<qsizetype> lines;
    for (std::size_t line = 0; line < isMarked.size(); ++line)
        if (isMarked[line] == marked)
            lines << static_cast<qsizetype>(line);
    return lines;
}

QString TFileNamesManagerFrame::fullNameOf(int line) const {
    if (line < 0 || line >= static_cast<int>(Entries.size()))
        return {};
    return Entries[static_cast<std::size_t>(line)].FullName;
}

void TFileNamesManagerFrame::replaceKeepingPlace(TDataFileNames entries) {
    // The names are taken before setEntries, because the same line numbers can mean other files
    // afterwards.
    const TDataFileNames marked = SelectedEntries();
    const QString top = fullNameOf(topEntry());
    const QString current = fullNameOf(ui->EntriesListBox->currentRow());
    setEntries(std::move(entries));
    SelectEntries(marked);
    // The line of a name, or of the name that follows it in the sorted list when it is gone.
    const auto lineOf = [this](const QString& fullName) {
        const auto at =
            std::lower_bound(Entries.begin(), Entries.end(), fullName,
                             [](const TDataFileName& entry, const QString& name) {
                                 return entry.FullName.compare(name, Qt::CaseInsensitive) < 0;
                             });
        return static_cast<int>(at - Entries.begin());
    };
    // Unlike the top line, the current one is restored on an exact match alone. NoUpdate moves it
    // without touching the marks SelectEntries has just set.
    if (!current.isEmpty()) {
        const int line = lineOf(current);
        if (line < NumberOfEntries() && Entries[static_cast<std::size_t>(line)].FullName == current)
            ui->EntriesListBox->selectionModel()->setCurrentIndex(
                ui->EntriesListBox->model()->index(line, 0), QItemSelectionModel::NoUpdate);
    }
    // Done last, since a change of the current line can scroll the view. A line past the end is
    // cut to the last one; an empty list gives -1, which setTopEntry ignores.
    if (!top.isEmpty())
        setTopEntry(std::min(lineOf(top), LastEntryIndex()));
}
