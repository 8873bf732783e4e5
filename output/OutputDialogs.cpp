#include "output/OutputDialogs.h"

#include "toolbox/Metafile.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MySystemGraphics.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

const TLanguageText PreviewGroupBoxTexts = {u"Preview"_s, u"Vorschau"_s, u"Previsualizar"_s};
const TLanguageText OptionsGroupBoxTexts = {u"Options"_s, u"Optionen"_s, u"Opciones"_s};
const TLanguageText CancelButtonTexts = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s};
const TLanguageText PrinterLabelTexts = {u"Printer:"_s, u"Drucker:"_s, u"Impresora:"_s};
const TLanguageText OrientationLabelTexts = {u"Orientation:"_s, u"Orientierung:"_s,
                                             u"Orientación:"_s};

namespace {

// Distance of the button row from the dialog's bottom edge.
constexpr int ButtonPanelBottomMargin = 8;

void ShowPrinterState(QPrinter& printer, QLabel* noPrinterLabel, QPushButton* printButton,
                      TLanguage language) {
    const bool canPrint = PrinterCanPrint(printer);
    printButton->setEnabled(canPrint);
    noPrinterLabel->setText(ResultCodeToText(ResultCantPrint, language));
    noPrinterLabel->setVisible(!canPrint);
}

} // namespace

void SetOutputDialogFlags(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void CentreOnScreen(QWidget* dialog) {
    const QScreen* screen = dialog->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void PlaceButtonPanel(const QWidget* dialog, const QWidget* previewGroupBox, QWidget* buttonPanel) {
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

std::optional<int> ShowPrinterChoice(QComboBox* printerBox, TInteger1DArray& sortList,
                                     int rememberedPrinter, QPrinter& printer,
                                     QLabel* noPrinterLabel, QPushButton* printButton,
                                     TLanguage language) {
    FillPrinterComboBox(printerBox, sortList, rememberedPrinter);
    printerBox->setEnabled(printerBox->count() > 0);
    return PrinterChosen(printerBox, sortList, printer, noPrinterLabel, printButton, language);
}

std::optional<int> PrinterChosen(const QComboBox* printerBox, const TInteger1DArray& sortList,
                                 QPrinter& printer, QLabel* noPrinterLabel,
                                 QPushButton* printButton, TLanguage language) {
    std::optional<int> index =
        SelectedPrinterIndex(printerBox, sortList, static_cast<int>(PrinterNames().size()));
    if (index && !SelectPrinter(printer, *index))
        index.reset();
    ShowPrinterState(printer, noPrinterLabel, printButton, language);
    return index;
}

QString PageTitlePattern(const QString& title, const QString& suffix) {
    QString escaped = title;
    escaped.replace(u'%', u"%%"_s);
    return escaped + suffix;
}
