#pragma once

// What the import and the export window share: their frame (an input page with the source and
// destination lists, a box for the files, a box for the options and the Start button; an output
// page with the log; "Main program" and "Close" below) and their refusal of actions while a run
// lets window messages through.

#include "shell/CommonWindows.h"

class QComboBox;
class QGroupBox;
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
};

// Builds the frame into the window; filesBox goes left of the options.
TForeignWindowFrame BuildForeignWindowFrame(TSubWindow1Form* window, QWidget* filesBox);

// True, with a beep, while a run lets window messages through: actions are refused then.
bool ForeignWindowActionRefused();
