/*
 * Binds a printer box, a file name edit and a print button to one QPrinter, and reports how a
 * print or save ended. A dialog starts with ShowPrinterChoice, which hands over to PrinterChosen;
 * that sets the printer first and lets ShowPrintState derive the controls from it. ReadyToPrint
 * has to succeed before pages are printed, because it gives the printer its PDF file name, and
 * PrintSucceeded later reads that name back for its message. The other helpers place the dialog,
 * its buttons and its preview.
 */
#include "output/OutputDialogs.h"

#include "output/ExecutionLog.h"
#include "output/OutputPages.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystemGraphics.h"
#include "toolbox/Reporting.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

// The designators must keep the order in which TOutputDialogTexts declares its fields. The "%s"
// has to stay in each language's file name label, since ShowPrintState fills it with the
// extension.
const TOutputDialogTexts OutputDialogTexts = {
    .PreviewGroupBox = {u"Preview"_s, u"Vorschau"_s, u"Previsualizar"_s},
    .OptionsGroupBox = {u"Options"_s, u"Optionen"_s, u"Opciones"_s},
    .CancelButton = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s},
    .PrinterLabel = {u"Printer:"_s, u"Drucker:"_s, u"Impresora:"_s},
    .OrientationLabel = {u"Orientation:"_s, u"Orientierung:"_s, u"Orientación:"_s},
    .Portrait = {u"Portrait"_s, u"Hochformat"_s, u"Vertical"_s},
    .Landscape = {u"Landscape"_s, u"Querformat"_s, u"Panorámico"_s},
    .FileNameLabel = {u"File name (*%s):"_s, u"Dateiname (*%s):"_s, u"Nombre del archivo (*%s):"_s},
};

namespace {

// Distance of the button row from the dialog's bottom edge.
constexpr int ButtonPanelBottomMargin = 8;

const QString PdfExtension = u".pdf"_s;

} // namespace

void SetOutputDialogFlags(QDialog* dialog) {
    // CustomizeWindowHint drops the default title-bar buttons and WindowTitleHint brings back the
    // bare title. Qt hides a visible window when its flags change, so this belongs before the
    // dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void CentreOnScreen(QWidget* dialog) {
    const QScreen* screen = dialog->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // An available area of 1920 x 1040 at the origin has its centre at (959, 519), so a 400 x 300
    // dialog moves to (759, 369).
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void PlaceButtonPanel(const QWidget* dialog, const QWidget* previewGroupBox, QWidget* buttonPanel) {
    // The panel takes its size from the buttons now shown before its height and width are used
    // below; a stale size would put it off the bottom margin or off centre.
    buttonPanel->adjustSize();
    buttonPanel->move(buttonPanel->x(),
                      dialog->height() - buttonPanel->height() - ButtonPanelBottomMargin);
    CentreControlHorizontally(previewGroupBox, buttonPanel, 0);
}

void ShowPreview(QLabel* previewImage, const QWidget* previewPanel, const TMetafile& drawing) {
    ShowGraphicInImage(
        previewImage, QSize(drawing.Width(), drawing.Height()),
        [&drawing](QPainter& painter) { drawing.Draw(painter, QPointF(0.0, 0.0)); },
        previewPanel->rect());
}

std::optional<int> ShowPrinterChoice(const TPrintControls& controls, TInteger1DArray& sortList,
                                     int rememberedPrinter, QPrinter& printer, TLanguage language) {
    FillPrinterComboBox(controls.PrinterBox, sortList, rememberedPrinter, language);
    controls.PrinterBox->setEnabled(controls.PrinterBox->count() > 0);
    // Emptied before PrinterChosen runs, so that its ShowPrintState finds no name and keeps the
    // print button disabled for a printer that prints into a file.
    controls.FileNameEdit->clear();
    return PrinterChosen(controls, sortList, printer, language);
}

std::optional<int> PrinterChosen(const TPrintControls& controls, const TInteger1DArray& sortList,
                                 QPrinter& printer, TLanguage language) {
    std::optional<int> index =
        SelectedPrinterIndex(controls.PrinterBox, sortList, PdfFilePrinterIndex() + 1);
    // A printer that could not be selected is not returned, so the caller never gets an index the
    // QPrinter did not accept.
    if (index && !SelectPrinter(printer, *index))
        index.reset();
    ShowPrintState(controls, printer, language);
    return index;
}

void ShowPrintState(const TPrintControls& controls, const QPrinter& printer, TLanguage language) {
    const bool intoFile = PrinterPrintsIntoFile(printer);
    const bool canPrint = PrinterCanPrint(printer);
    controls.FileNameLabel->setText(
        FormatText(LanguageTextOf(OutputDialogTexts.FileNameLabel, language), {PdfExtension}));
    controls.FileNameLabel->setVisible(intoFile);
    controls.FileNameEdit->setVisible(intoFile);
    // Any text enables the button here; whether it can name a file is decided only in
    // ReadyToPrint, by TypedOutputFileName.
    controls.PrintButton->setEnabled(intoFile ? !controls.FileNameEdit->text().isEmpty()
                                              : canPrint);
    controls.NoPrinterLabel->setText(ResultCodeToText(ResultCantPrint, language));
    controls.NoPrinterLabel->setVisible(!intoFile && !canPrint);
}

bool ReadyToPrint(const TPrintControls& controls, QPrinter& printer, const QString& directory,
                  const QString& title) {
    if (PrinterPrintsIntoFile(printer)) {
        const std::optional<QString> name = TypedOutputFileName(controls.FileNameEdit, title);
        if (!name)
            return false;
        // Folder "logs" and name "run1" give "logs/run1.pdf"; an empty folder adds no "/" and
        // leaves "run1.pdf".
        printer.setOutputFileName(WithTrailingPathDelimiter(directory) + *name + PdfExtension);
    }
    return PrinterCanPrint(printer);
}

bool PrintSucceeded(TResultCode result, const QPrinter& printer, const QString& title) {
    if (result == ResultOK)
        return true;
    // For a print into a file the result code itself is dropped: every failure is reported as a
    // file that cannot be written.
    if (PrinterPrintsIntoFile(printer))
        return SaveSucceeded(ResultCantWriteFile, printer.outputFileName(), title);
    ShowResultMessage(ResultCantPrint, QString(), title);
    return false;
}

bool SaveSucceeded(TResultCode result, const QString& fileName, const QString& title) {
    if (result == ResultOK)
        return true;
    ShowResultMessage(result, fileName, title);
    return false;
}

std::optional<QString> TypedOutputFileName(QLineEdit* edit, const QString& title) {
    const QString name = edit->text();
    // Typed keys are filtered, pasted text is not: the whole name is checked here, so that no
    // folder or ".." can lead the file out of the output directory.
    if (IsIdentifierName(name))
        return name;
    ShowResultMessage(ResultCantCreateFileName, name, title);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

QString PageTitlePattern(const QString& title, const QString& suffix) {
    QString escaped = title;
    // Doubling protects the title when the pattern is filled: "50% run" with the suffix ": %s"
    // becomes "50%% run: %s", where only the suffix takes a value.
    escaped.replace(u'%', u"%%"_s);
    return escaped + suffix;
}
