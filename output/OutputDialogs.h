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
class QPrinter;
class QPushButton;
class QWidget;
class TMetafile;

extern const TLanguageText PreviewGroupBoxTexts;
extern const TLanguageText OptionsGroupBoxTexts;
extern const TLanguageText CancelButtonTexts;
extern const TLanguageText PrinterLabelTexts;
extern const TLanguageText OrientationLabelTexts;

// A dialog without title-bar buttons (Escape and the Cancel button close it).
void SetOutputDialogFlags(QDialog* dialog);
// The dialog in the middle of its screen.
void CentreOnScreen(QWidget* dialog);

// The button row, which stands outside the dialog's layout, at the bottom, centred under the
// preview; called on every resize and when the buttons shown change.
void PlaceButtonPanel(const QWidget* dialog, const QWidget* previewGroupBox, QWidget* buttonPanel);

// The drawing, fitted into the preview panel with its aspect ratio kept.
void ShowPreview(QLabel* previewImage, const QWidget* previewPanel, const TMetafile& drawing);

// The printer box for a print: the system's printers by name with the remembered printer
// selected, and the dialog's printer set to the printer shown, so that the printer shown is the
// printer that lays out and prints. Without a printer that can print, the print button is
// disabled and the no-printer label says why. Returns the index of the printer shown, if any.
std::optional<int> ShowPrinterChoice(QComboBox* printerBox, TInteger1DArray& sortList,
                                     int rememberedPrinter, QPrinter& printer,
                                     QLabel* noPrinterLabel, QPushButton* printButton,
                                     TLanguage language);
// After the user picked a printer in the box: the dialog's printer follows; the index of the
// printer, if the box names one.
std::optional<int> PrinterChosen(const QComboBox* printerBox, const TInteger1DArray& sortList,
                                 QPrinter& printer, QLabel* noPrinterLabel,
                                 QPushButton* printButton, TLanguage language);

// A page title pattern: the frame's title, whose "%" signs are printed as they stand, followed
// by the suffix, whose "%s" or "%d" the dialog fills.
QString PageTitlePattern(const QString& title, const QString& suffix);
