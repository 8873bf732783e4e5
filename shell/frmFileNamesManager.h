#pragma once

// One list of data-file names of the data manager (Clipboard 1, Clipboard 2 or the final
// selection): the names sorted and free of duplicates, entries marked by multiple selection,
// the counts of all and of marked entries, six bookmarks that each remember their own top
// entry, a go-to edit that scrolls to a run, and the buttons that remove marked or all
// entries. It knows nothing of its neighbours: the owner copies between frames and follows the
// list and clear events through the signals.

#include "datafiles/BlockFile.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QButtonGroup;

namespace Ui {
class TFileNamesManagerFrame;
}

// Chooses the title only.
enum TFileNamesManagerFrameOption : std::uint8_t { frmClip1, frmClip2, frmFinal };

class TFileNamesManagerFrame : public QFrame {
    Q_OBJECT

public:
    explicit TFileNamesManagerFrame(QWidget* parent = nullptr);
    ~TFileNamesManagerFrame() override;

    // The title follows at the next UpdateLanguage; the go-to edit takes at most the seven
    // digits of a run.
    void DesignFrame(TFileNamesManagerFrameOption AOption);

    // Empties the list, resets the bookmarks and the go-to edit.
    void ClearEntries();
    // Merged in: sorted by full name, each name once. Marks are lost; bookmarks stay.
    void AddEntries(const TDataFileNames& AEntries);
    // Both add to the destination and leave this list as it is.
    void CopyAllEntriesTo(TFileNamesManagerFrame& ADestFrame) const;
    void CopySelectedEntriesTo(TFileNamesManagerFrame& ADestFrame) const;

    // The records of the marked entries, in list order.
    TDataFileNames SelectedEntries() const;
    // Marks exactly the entries among the names (by full name); the others lose their marks.
    void SelectEntries(const TDataFileNames& ANames);
    // The entries become the names (sorted, each once), as a new reading of the directories
    // finds them. The user's place stays: the marks on the names still there, the go-to text,
    // the bookmarks, the file at the top of the list (the next one when it is gone) and the
    // current file.
    void ReplaceEntries(const TDataFileNames& ANames);
    // Keeps only the entries among the names (by full name), with their marks and the file at
    // the top of the list.
    void KeepEntriesOf(const TDataFileNames& ANames);

    // Counts and enabled states.
    void UpdateDisplay();
    // Scrolls the remembered entry of the pressed bookmark to the top (the first entry when it
    // is gone).
    void SetFirstEntryToCurrentBookmark();
    // Scrolls to the end: the last page of the list is shown.
    void SetLastEntryToEnd();

    bool AnyEntries() const;
    bool AnySelectedEntries() const;
    // The top of the list's group box inside the frame, for owners that align controls with it.
    int AlignOffsetVertical() const;

    // Texts, then both counts in the new wording.
    void UpdateLanguage(TLanguage ALanguage);

    // The records of the entries: record i belongs to line i.
    const TDataFileNames& EntryFileNames() const { return Entries; }

signals:
    // After the frame's own handling, so the owner's work follows it. A click is any change of
    // the marks by the user (mouse or keyboard).
    void entriesClicked();
    void entriesDoubleClicked();
    void markedCleared();
    void allCleared();

public slots:
    void EntriesListBoxOnClick();
    void EntriesListBoxOnDblClick();
    void BookmarkSpeedButtonsOnClick(int ATag);
    void ClearSelectedBitBtnOnClick();
    void ClearAllBitBtnOnClick();
    void GotoEditOnChange();

private:
    void ResetBookmarks();
    int NumberOfEntries() const;
    int NumberOfSelectedEntries() const;
    int LastEntryIndex() const;
    // The entry at the top of the visible part of the list; -1 for an empty list.
    int topEntry() const;
    void setTopEntry(int entry);
    void setEntries(TDataFileNames entries);
    // The lines whose marks are wanted (marked) or not (unmarked).
    QList<qsizetype> linesMarked(bool marked) const;
    // Empty for no line.
    QString fullNameOf(int line) const;
    // The entries become these (sorted, each once); marks, top and current file stay with their
    // names.
    void replaceKeepingPlace(TDataFileNames entries);

    std::unique_ptr<Ui::TFileNamesManagerFrame> ui;
    QButtonGroup* bookmarkButtons;
    TFileNamesManagerFrameOption DesignOption = frmClip1;
    std::array<QString, 6> FirstEntriesForBookmarks;
    QString NumberOfEntriesText;
    QString NumberOfSelectedEntriesText;
    std::int32_t CurrentBookmark = 1;
    TDataFileNames Entries;
    bool changingEntries = false;
};

// The texts of the file-name manager frame.
struct TFileNamesManagerTexts {
    TLanguageText Clip1Title;
    TLanguageText Clip2Title;
    TLanguageText FinalTitle;
    TLanguageText NumberOfEntries;
    TLanguageText NumberOfSelectedEntries;
    // The captions of the controls of these names.
    TLanguageText ClearSelectedBitBtn;
    TLanguageText ClearAllBitBtn;
    TLanguageText GotoLabel;
};
extern const TFileNamesManagerTexts FileNamesManagerTexts;
