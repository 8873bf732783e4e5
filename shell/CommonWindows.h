#pragma once

// The tool-window framework: every tool window is created once at start-up and then opened and
// closed many times. Opening and closing go through OpenToolWindow and CanCloseToolWindow, which
// keep the open flags and the main window's locks of the directory and detector controls in
// step. Also the helpers several windows share: the key filter of header-item edits, the
// fixed-pitch font, block-file areas, window instances laid side by side, grid and edit helpers,
// the sample-information items and the execution-log setup.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QCloseEvent;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TTextGridFrame;
class TTextMemoFrame;

// True while the window is open as a tool window. All false at start.
extern std::array<bool, SubWindowCount> WindowOpen;

// The close mode of every tool window's close query: close without asking.
inline const QString JustClose = QStringLiteral("JustClose");

// The notice of origin on the info page and on every printed log page.
inline const QString NoticeOfOrigin = QStringLiteral("© The Tolvane developers");

// Held by every long operation (a processing run, a load of many files). While one is held the
// user can neither start a second one nor close a tool window or the program: the window
// messages that run between files would otherwise let a close or a second start act on data the
// running operation still uses. Guards nest; the operation ends with the last one. (The busy
// cursor is TBusyScope's.)
class TOperationGuard {
public:
    TOperationGuard();
    ~TOperationGuard();
    TOperationGuard(const TOperationGuard&) = delete;
    TOperationGuard& operator=(const TOperationGuard&) = delete;

    static bool OperationRunning();
};

// The close handler of every window while an operation runs: true, with a beep and the close
// ignored, when one runs; the window then does nothing more.
bool RefuseCloseWhileOperationRuns(QCloseEvent* event);
// The other handlers of a tool window while an operation runs and lets window messages through:
// true, with a beep, when one runs; the control then does nothing.
bool RefuseWhileOperationRuns();

// The main window's locks of the directory and detector controls recomputed from the open
// flags; called whenever a tool window or the data manager opens or closes. Nothing before the
// main window exists.
void RecomputeMainWindowLocks();

// Base of the tool windows. Closing a tool window hides it; its close query refuses while an
// operation runs and otherwise asks ToolWindowOnCloseQuery.
class TSubWindow1Form : public QWidget, public TLanguageService {
    Q_OBJECT

public:
    explicit TSubWindow1Form(QWidget* parent = nullptr);

    // Tells the window which instance it is (the command-file and data-group classes have
    // several) and how it is opened, just before OpenToolWindow shows it. Nothing in the base.
    virtual void ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption AOption);

    // Work of the window not saved yet (a modified mask): the question the window's close asks
    // about it, and the program's exit too; none when nothing would be lost. None in the base.
    virtual std::optional<QString> UnsavedWorkQuestion() const;
    // Saves that work, as a Yes to the question does. Nothing in the base.
    virtual void SaveUnsavedWork();

protected:
    // The window's own show handler: runs after the main window's locks are recomputed when
    // OpenToolWindow shows the window, but not when it is restored from minimised or brought to
    // the front. Nothing in the base.
    virtual void ToolWindowOnShow();
    // The close query. The base lets CanCloseToolWindow decide, with JustClose and the number
    // the window was opened as; windows that do more when they close override it.
    virtual bool ToolWindowOnCloseQuery();
    // The close query's question about unsaved work, with Yes and No: Yes saves it, No leaves
    // it. Nothing is asked when there is none.
    void AskToSaveUnsavedWork();
    // The number OpenToolWindow last opened the window as; none before its first opening.
    std::optional<TSubWindow> OpenedWindow() const { return OpenedAs; }
    // A window of its own with title, system menu, minimise, maximise and close buttons.
    void SetToolWindowFrame();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend void OpenToolWindow(TSubWindow1Form* AForm, TSubWindow AWindow,
                               TSubWindowOption AOption);

    void showAsToolWindow();
    void runShowHandler();

    std::optional<TSubWindow> OpenedAs;
    bool ShowPending = false;
};

// Opens the window as the given tool window: sets its open flag, connects it with the window
// number and option and shows it. When it is open already it is only restored (if minimised)
// and brought to the front; it is not connected again.
void OpenToolWindow(TSubWindow1Form* AForm, TSubWindow AWindow, TSubWindowOption AOption);

// Before the program ends: every open tool window with unsaved work is brought to the front and
// asks its question with Yes, No and Cancel. Yes saves, No discards. False when the user
// cancels, or a save leaves the work unsaved: the program then keeps running.
bool ToolWindowsAgreeToExit();

// The close query of a tool window: with JustClose it never asks; with any other text that
// text is asked as a Yes/No question first, and No keeps the window open. When the window may
// close: the data manager no longer serves it, its open flag is cleared and the main window's
// locks are recomputed.
bool CanCloseToolWindow(TSubWindow AWindow, const QString& ACloseMode);

// The detector the settings point at (the entry DetectorNumber of the location's detector
// list); no value when the number lies outside the list.
std::optional<TDetector> CurrentDetectorCode();

// The key filter of an edit of a header item's value, by the item's type: the key to use, or
// the null character to drop it. Numbers take the characters of their input kind; words and
// dates no blanks, dates in upper case.
QChar FilterKeyChar(QChar key, TItemType itemType);

// The input kind whose key filter a numeric item type uses; 0 for the other types.
int InputKindOfItemType(TItemType itemType);

// Binds FilterKeyChar to an edit of a header item's value while the user types: a dropped key
// types nothing, a changed one (a small letter of a date) types its replacement. Pasted text is
// not filtered. Calling it again for the same edit changes the type.
void FilterKeysByItemType(QLineEdit* edit, TItemType itemType);

// The program's fixed-pitch font (FixedPitchFont) on the controls; the second may be absent.
void SetFixedPitchFont(QWidget* first, QWidget* second = nullptr);

// Resets a block-file area: empties the two memos (QPlainTextEdit or QTextEdit) and disables
// the three controls and the fourth when given.
void ClearAndDisableControls(QWidget* memo1, QWidget* memo2, QWidget* control1, QWidget* control2,
                             QWidget* control3, QWidget* control4 = nullptr);

// The lines of a memo of a block-file area (none for an empty memo), and the lines shown in it.
QStringList MemoLines(const QPlainTextEdit* memo);
void ShowMemoLines(QPlainTextEdit* memo, const QStringList& lines);

// Moves the window 20 pixels right and down per step, so that later instances of a window class
// do not lie exactly on the first. ResultOutOfRange, with the window left where it is, when the
// position would leave the integer range.
TResultCode ShiftFormPosition(QWidget* form, int steps);

// The output-extension controls of a processing window: with a highest input extension other
// than 0 the edit shows it plus 1 and the edit and controls are enabled; with 0 the edit is
// emptied and they are disabled. The edit and the first control may be absent.
void SetExtensionControls(QLineEdit* edit, QWidget* control, QWidget* secondControl,
                          std::int32_t highestExtension);

// Columns 2, 3 and 4 of the row: the number of files, the run range and the extension range
// ("5" or "5 - 9"); all three emptied for an empty list.
void ShowRunExtensionRangeInGrid(QTableWidget* grid, int row, const TDataFileNames& fileNames);

// Column 1 of the row: the sample information the calling window shows (the settings' info
// item of the data-reduction, transmission or polarisation window) over all headers: the common
// text, or the mean of a number; "=> not found" and "=> different" when there is none. Emptied
// for no headers and for other windows.
void ShowInfoItemInGrid(QTableWidget* grid, int row, const TBlockFileHeaders& headers,
                        TSubWindow callingWindow);

// Hides the edit laid over a grid cell.
void HideGridEditor(QTableWidget* grid, QWidget* editor);

// The header page of the viewers: one column per file (titled with its short name) after the
// item and common-value columns; for each header block that holds lines in any file its name,
// then a row per item present in any file. An item whose value all files share shows it in the
// common column, with "<--------------" in the file columns, and is added to the common header
// (emptied first); any other item shows each file's value. Blocks are parted by empty rows.
void ShowHeadersInGrid(TTextGridFrame& frame, TBlockFileHeader& commonHeader,
                       const TDataFileNames& fileNames, const TBlockFileHeaders& headers);

// Shows the value of a header item (a float read from a header, or from a block file) in an
// edit, empty when it is undefined, and checks it: an invalid value turns the label red and
// counts one error.
void ShowValueInEdit(QLineEdit* edit, QWidget* label, const TBlockFileHeader& header, TBlock block,
                     TItem item, int& errors);
void ShowBlockFileItemInEdit(QLineEdit* edit, QWidget* label, const TBlockFile& blockFile,
                             TBlock block, TItem item, int& errors);

// The header items offered as sample information in combo boxes, grids and legends.
struct TInfoItem {
    TBlock InfoBlock;
    TItem InfoItem;
    TItemProperties InfoItemProperties; // completed by FillInfoItemNames
};
inline constexpr int InfoItemCount = 7;
extern std::array<TInfoItem, InfoItemCount> InfoItems;

// Fills the box with the names of the info items and selects the index; completes InfoItems.
void FillInfoItemNames(QComboBox* box, int index);

// The design of every tool window's execution log: the frame's defaults, then the output
// settings of the program's logs.
void DesignTextMemoFrame(TTextMemoFrame& frame);

// The exit check of an output-extension edit: an integer above minimum and at most the maximum
// (999 unless the outputs need room above the extension). True when the text is wrong (the label
// is red and the message has been shown).
bool CheckOutputExtensionEdit(QLineEdit* edit, QWidget* label, std::int32_t minimum,
                              std::int32_t maximum = MaximumExtension);
