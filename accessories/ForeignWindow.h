#pragma once

// What the import and the export window share: their frame (an input page with the source and
// destination lists, a box for the files, a box for the options and the Start button; an output
// page with the log; "Main program" and "Close" below, each laid out by the window's form).

#include "datafiles/BlockFile.h"
#include "shell/ToolWindowFramework.h"

#include <QStringList>
#include <optional>

class QKeyEvent;
class QPlainTextEdit;
class QPushButton;
class TTextMemoFrame;

// The parts of the frame that both windows' forms hold and that are prepared alike.
struct TForeignWindowFrame {
    TTextMemoFrame* LogTextMemoFrame = nullptr; // designed as every tool window's log
    QPushButton* StartBitBtn = nullptr;
};

// Prepares the frame the window's form built: the window's title bar, the Start button's icon
// and the log page. "Main program" and "Close" are the base window's.
void DesignForeignWindowFrame(TSubWindow1Form* window, const TForeignWindowFrame& frame);

// The foreign-file selection dialog for the kind, the listed names in its final list: the names
// chosen, or no value when no file of the kind is there or the user cancels, and while a run goes
// on (refused with a beep).
std::optional<QStringList> ChooseForeignFiles(const QStringList& listed, TFileType kind);

// The key filter of an output-run memo that keeps one run per line for lines lines: digits,
// Backspace within a line and the clipboard keys act; Delete, Enter and every key below the last
// line are dropped, and Backspace neither joins lines nor removes a selection. True when the key
// is dropped.
bool RunsMemoKeyDropped(const QPlainTextEdit* memo, const QKeyEvent& key, qsizetype lines);
