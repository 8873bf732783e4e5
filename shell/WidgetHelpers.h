#pragma once

// The helpers several windows share: the key filter of header-item edits, the fixed-pitch font,
// block-file areas, window instances laid side by side, grid and edit helpers, the
// sample-information items and the execution-log setup.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;
class TTextGridFrame;
class TTextMemoFrame;

// The notice of origin on the info page and on every printed log page.
inline const QString NoticeOfOrigin = QStringLiteral("© The Tolvane developers");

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
