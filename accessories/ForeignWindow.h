#pragma once

// What the import and the export window share: their frame (an input page with the source and
// destination lists, a box for the files, a box for the options and the Start button; an output
// page with the log; "Main program" and "Close" below) and their refusal of actions while a run
// lets window messages through.

#include "datafiles/BlockFile.h"
#include "shell/ToolWindowFramework.h"

#include <QStringList>
#include <optional>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QPlainTextEdit;
class QGridLayout;
class QPushButton;
class QTabWidget;
class QWidget;
class TTextMemoFrame;

struct TForeignWindowFrame {
    QTabWidget* PageControl = nullptr;
    TTextMemoFrame* LogTextMemoFrame = nullptr; // designed as every tool window's log
    QComboBox* SourceComboBox = nullptr;
    QComboBox* DestComboBox = nullptr;
    QGroupBox* OptionsGroupBox = nullptr;
    QPushButton* StartBitBtn = nullptr;
    QPushButton* MainProgramBitBtn = nullptr;
    QPushButton* CloseBitBtn = nullptr;
};

// Builds the frame into the window; filesBox goes left of the options.
TForeignWindowFrame BuildForeignWindowFrame(TSubWindow1Form* window, QWidget* filesBox);

// True, with a beep, while a run lets window messages through: actions are refused then.
bool ForeignWindowActionRefused();

// The foreign-file selection dialog for the kind, the listed names in its final list: the names
// chosen, or no value when no file of the kind is there or the user cancels.
std::optional<QStringList> ChooseForeignFiles(const QStringList& listed, TFileType kind);

// The key filter of an output-run memo that keeps one run per line for lines lines: digits,
// Backspace within a line and the clipboard keys act; Delete, Enter and every key below the last
// line are dropped, and Backspace neither joins lines nor removes a selection. True when the key
// is dropped.
bool RunsMemoKeyDropped(const QPlainTextEdit* memo, const QKeyEvent& key, qsizetype lines);
