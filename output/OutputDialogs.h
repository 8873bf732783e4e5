#pragma once

// What the text and the chart output dialog share: their common texts, the button row centred
// under the preview, the preview of a drawing, and the printer box bound to the printer that
// lays out and prints the pages.

#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <optional>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QWidget;
class TMetafile;

// The captions the chart and text output dialogs share.
struct TOutputDialogTexts {
    TLanguageText PreviewGroupBox;
    TLanguageText OptionsGroupBox;
    TLanguageText CancelButton;
    TLanguageText PrinterLabel;
    TLanguageText OrientationLabel;
    TLanguageText Portrait;
    TLanguageText Landscape;
    TLanguageText FileNameLabel; // "File name (*%s):", the %s for the extension
};
extern const TOutputDialogTexts OutputDialogTexts;

// A dialog without title-bar buttons (Escape and the Cancel button close it).
void SetOutputDialogFlags(QDialog* dialog);
// The dialog in the middle of its screen.
void CentreOnScreen(QWidget* dialog);

// The button row, which stands outside the dialog's layout, at the bottom, centred under the
// preview; called on every resize and when the buttons shown change.
void PlaceButtonPanel(const QWidget* dialog, const QWidget* previewGroupBox, QWidget* buttonPanel);

// The drawing, fitted into the preview panel with its aspect ratio kept.
void ShowPreview(QLabel* previewImage, const QWidget* previewPanel, const TMetafile& drawing);

// The controls of a print: the printer box, the label that says why nothing can be printed,
// the name of the file the "PDF file" printer prints into with its label, and the print button.
struct TPrintControls {
    QComboBox* PrinterBox = nullptr;
    QLabel* NoPrinterLabel = nullptr;
    QLabel* FileNameLabel = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QPushButton* PrintButton = nullptr;
};

// The printer box for a print: the printers of PrinterNames by name with the remembered
// printer selected, and the dialog's printer set to the printer shown, so that the printer shown
// is the printer that lays out and prints. Returns the index of the printer shown, if any.
std::optional<int> ShowPrinterChoice(const TPrintControls& controls, TInteger1DArray& sortList,
                                     int rememberedPrinter, QPrinter& printer, TLanguage language);
// After the user picked a printer in the box: the dialog's printer follows; the index of the
// printer, if the box names one.
std::optional<int> PrinterChosen(const TPrintControls& controls, const TInteger1DArray& sortList,
                                 QPrinter& printer, TLanguage language);
// What a print can do now: into a file, the file name is asked for beside the printer box and
// the print button waits for it; on a system printer that cannot print, the print button is
// disabled and the no-printer label says why. Called again when the file name changes.
void ShowPrintState(const TPrintControls& controls, const QPrinter& printer, TLanguage language);
// Before the print button prints: into a file, the printer takes the typed name in the folder
// as its PDF file. False when nothing can be printed (a name that is no file name is reported,
// titled with the title, and left selected in its edit).
bool ReadyToPrint(const TPrintControls& controls, QPrinter& printer, const QString& directory,
                  const QString& title);
// How a print or a save ends: true when it succeeded, and the dialog closes. One that failed is
// reported, titled with the title, and the dialog stays open with the typed name and the
// options, so that the user can try again: a print by the file it could not write, with its
// name, or by the printer problem; a save by its result with the file name.
bool PrintSucceeded(TResultCode result, const QPrinter& printer, const QString& title);
bool SaveSucceeded(TResultCode result, const QString& fileName, const QString& title);

// The name typed in a file name edit, when it can name a file in the output folder: only
// letters, digits, "_", "+" and "-", so that pasted text cannot lead out of the folder. Else the
// message, titled with the title, and the name selected in the edit.
std::optional<QString> TypedOutputFileName(QLineEdit* edit, const QString& title);

// A page title pattern: the frame's title, whose "%" signs are printed as they stand, followed
// by the suffix, whose "%s" or "%d" the dialog fills.
QString PageTitlePattern(const QString& title, const QString& suffix);
