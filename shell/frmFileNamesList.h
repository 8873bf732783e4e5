#pragma once

// The panel that shows a list of data files in a tool window: the files' short names
// (run / extension) sorted by name without duplicates, kept in step with their name records,
// the number of entries and a "Data manager" button. The owner decides what clicks on the list
// and on the button do, and steps through the files with the selection helpers.

#include "datafiles/BlockFile.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QListWidget;

namespace Ui {
class TFileNamesListFrame;
}

// What the list holds; it chooses the title.
enum TFileNamesListFrameOption : std::uint8_t {
    frmDataFiles,
    frmAvailableFiles,
    frmSelectedFiles,
    frmOnOnFiles,
    frmOnOffFiles,
    frmOffOnFiles,
    frmOffOffFiles
};

// The entry list of the file-name frames: one uniform 15-pixel line per entry, scrolled line
// by line.
void DesignEntriesListBox(QListWidget* listBox);
// Replaces the lines of an entry list; nothing is selected afterwards.
void SetEntriesListBoxLines(QListWidget* listBox, const QStringList& lines);
// The lines of an entry list as shown.
QStringList EntriesListBoxLines(const QListWidget* listBox);

class TFileNamesListFrame : public QFrame {
    Q_OBJECT

public:
    explicit TFileNamesListFrame(QWidget* parent = nullptr);
    ~TFileNamesListFrame() override;

    // The title follows at the next UpdateLanguage.
    void DesignFrame(TFileNamesListFrameOption AOption);
    // One line selected at a time unless the owner allows several (extended selection with
    // Shift and Ctrl).
    void SetMultiSelect(bool AMultiSelect);

    void ClearEntries();
    // Merged in: sorted by full name, each name once; lines and records rebuilt together (lines
    // of foreign files are dropped by that). Marks are lost.
    void AddDataEntries(const TDataFileNames& AEntries);
    // Names of foreign files, appended as they are; they have no record.
    void AddOtherEntries(const QStringList& AEntries);
    // The records of the selected lines, in list order, merged into the destination.
    void CopySelectedEntriesTo(TFileNamesListFrame& ADestFrame) const;
    // Keeps in the destination only the entries whose text is also an entry here.
    void RemoveAdditionalEntriesFrom(TFileNamesListFrame& ADestFrame) const;

    // The records of the data-file lines: record i belongs to line i.
    const TDataFileNames& EntryFileNames() const { return Entries; }
    // The lines as shown.
    QStringList ScreenEntries() const;

    void ClearSelection();
    // Selects line 0 (nothing on an empty list).
    void SetToFirstEntry();
    // ResultNotOK, with nothing changed, at the first line or with nothing selected.
    TResultCode SetToPreviousEntry();
    // ResultNotOK, with nothing changed, at the last line (and on an empty list); with nothing
    // selected the first line is selected.
    TResultCode SetToNextEntry();

    int NumberOfAllEntries() const;
    // The number of lines - 1, so -1 for an empty list.
    int LastEntry() const;
    bool AnyEntries() const;
    // The selected line (the current one when several are selected); -1 when none.
    int SelectedEntry() const;
    // No value without a selected line.
    std::optional<QString> SelectedEntryText() const;
    bool FirstEntryIsSelected() const;
    // Also true for an empty list, where no line is selected and LastEntry is -1.
    bool LastEntryIsSelected() const;
    // The run of the first and of the last line's record; no value when that line has none.
    std::optional<std::int32_t> EntriesMinRun() const;
    std::optional<std::int32_t> EntriesMaxRun() const;
    // The largest extension of the records; 0 for none.
    std::int32_t EntriesMaxExtension() const;
    // The line with this text (letter case ignored); -1 when absent.
    int IndexOfEntry(const QString& AEntry) const;

    // Title, button and the count line in the language.
    void UpdateLanguage(TLanguage ALanguage);

signals:
    // After the frame's own handling, so the owner's work follows it. A click is a mouse click
    // on a line or a change of the selected line by the keyboard; selections made through the
    // frame's operations are no clicks.
    void entriesClicked();
    void entriesDoubleClicked();
    void dataManagerClicked();

public slots:
    void EntriesListBoxOnClick();
    void EntriesListBoxOnDblClick();
    void DataManagerBitBtnOnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNumberOfEntries();
    void selectLine(int line);

    std::unique_ptr<Ui::TFileNamesListFrame> ui;
    TFileNamesListFrameOption DesignOption = frmDataFiles;
    QString NumberOfEntriesText;
    TDataFileNames Entries;
    // Selection changes while a mouse button is down are answered by the click that follows.
    bool mouseButtonDown = false;
    bool changingSelection = false;
};

// The texts of the file-name list frame.
struct TFileNamesListTexts {
    TLanguageText DataFilesTitle;
    TLanguageText AvailableFilesTitle;
    TLanguageText SelectedFilesTitle;
    TLanguageText NumberOfEntries;
};
extern const TFileNamesListTexts FileNamesListTexts;
