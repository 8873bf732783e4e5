/*
 * Composes the printed page, saved drawing or clipboard image of one 2-D or 1-D chart, previews it
 * and sends it to its destination. Design2DForm or Design1DForm must run before the dialog is
 * shown, since they set the chart and the destination. Showing copies the chart's settings into
 * the dialog; a changed choice is written back to the chart and OutputPage is composed again. The
 * buttons send out this same OutputPage, which is also what the preview shows. Closing drops the
 * page and the chart pointers, so the dialog must be designed anew before the next show.
 */
#include "output/forPlotOut.h"

#include "output/ExecutionLog.h"
#include "output/OutputDialogs.h"
#include "output/OutputPages.h"
#include "output/TextOutput.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot2DChart.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystemGraphics.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_forPlotOut.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

const TPlotOutTexts PlotOutTexts = {
    .Caption = {u"Output graph"_s, u"Grafik ausgeben"_s, u"Gráfica de salida"_s},
    .Legend = {u"Legend"_s, u"Legende"_s, u"Leyenda"_s},
    .FormatLabel = {u"Graphics format:"_s, u"Grafikformat:"_s, u"Formato de gráficas:"_s},
    .Axes = {u"Axes"_s, u"Achsen"_s, u"~Axes"_s},
    .Square = {u"Square"_s, u"Quadrat"_s, u"Cuadrado"_s},
    .CurvesPrinted = {u" - %d data files printed"_s, u" - %d Datenfiles gedruckt"_s,
                      u" - %d archivos imprimidos"_s},
};

namespace {

// The order of the rows must follow the values of TGraphFormat, because the row index is cast to a
// format and a format is used as the row index.
const QStringList FormatRows = {u"Windows metafile (*.WMF)"_s, u"Enhanced metafile (*.EMF)"_s};

QString Extension(TGraphFormat format) {
    return format == GraphFormatWMF ? u".wmf"_s : u".emf"_s;
}

int RoundToInt(double value) {
    return static_cast<int>(Round(value));
}

// Writes the texts with their top left corner at their place, black, in Arial of their height.
void DrawPageTexts(QPainter& painter, const std::vector<TPageText>& texts,
                   const QPaintDevice* page) {
    painter.setPen(Qt::black);
    for (const TPageText& text : texts) {
        painter.setFont(FontOfCellHeight(u"Arial"_s, text.FontHeight, page));
        // drawText takes the baseline, so the ascent of the font just set is added to the top
        // edge: a top of 100 with an ascent of 18 draws at 118.
        painter.drawText(text.X, text.Y + painter.fontMetrics().ascent(), text.Text);
    }
}

} // namespace

TPlotOutForm::TPlotOutForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPlotOutForm>()) {
    ui->setupUi(this);
    SetOutputDialogFlags(this);
    // The button row stands under the preview, wherever the preview is.
    ui->MainLayout->removeWidget(ui->ButtonPanel);
    FilterKeysByInputKind(ui->FileNameEdit, InputKindIdentifier);

    const auto onIndexChange = &QComboBox::currentIndexChanged;
    connect(ui->PrinterComboBox, onIndexChange, this, &TPlotOutForm::PrinterComboBoxOnChange);
    connect(ui->FormatComboBox, onIndexChange, this, &TPlotOutForm::FormatComboBoxOnChange);
    connect(ui->OrientationComboBox, onIndexChange, this,
            &TPlotOutForm::OrientationComboBoxOnChange);
    // clicked comes from the user's clicks and not from setChecked, so loading the boxes in
    // showEvent starts no handler. The index signal of the combo boxes also comes from changes
    // made by the program, which is why those need Showing or a signal blocker.
    connect(ui->AxesCheckBox, &QCheckBox::clicked, this, &TPlotOutForm::AxesCheckBoxOnClick);
    connect(ui->LegendCheckBox, &QCheckBox::clicked, this, &TPlotOutForm::LegendCheckBoxOnClick);
    connect(ui->FileNameEdit, &QLineEdit::textChanged, this, &TPlotOutForm::FileNameEditOnChange);
    connect(ui->PrintBitBtn, &QPushButton::clicked, this, &TPlotOutForm::PrintBitBtnOnClick);
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TPlotOutForm::SaveBitBtnOnClick);
    connect(ui->ClipboardBitBtn, &QPushButton::clicked, this,
            &TPlotOutForm::ClipboardBitBtnOnClick);
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, &TPlotOutForm::CancelBitBtnOnClick);
    UpdateLanguage();
}

TPlotOutForm::~TPlotOutForm() = default;

void TPlotOutForm::Design2DForm(TPlot2DChartFrame* AAssociatedPlot2DChartFrame,
                                TOutputDestination ADestination) {
    AssociatedPlot2DChartFrame = AAssociatedPlot2DChartFrame;
    // Setting one kind of chart clears the other, so at most one chart pointer is set and a null
    // check tells the two kinds apart.
    AssociatedPlot1DChartFrame = nullptr;
    AssociatedPlot1DContentYFrame = nullptr;
    OutputDestination = ADestination;
}

void TPlotOutForm::Design1DForm(TPlot1DChartFrame* AAssociatedPlot1DChartFrame,
                                TPlot1DContentFrame* AAssociatedPlot1DContentYFrame,
                                TOutputDestination ADestination) {
    AssociatedPlot2DChartFrame = nullptr;
    AssociatedPlot1DChartFrame = AAssociatedPlot1DChartFrame;
    // May be null; the printed page then lists every curve from the chart's first one on.
    AssociatedPlot1DContentYFrame = AAssociatedPlot1DContentYFrame;
    OutputDestination = ADestination;
}

TPrintControls TPlotOutForm::printControls() const {
    return {ui->PrinterComboBox, ui->NoPrinterLabel, ui->FileNameLabel, ui->FileNameEdit,
            ui->PrintBitBtn};
}

bool TPlotOutForm::anyFrame() const {
    return AssociatedPlot2DChartFrame != nullptr || AssociatedPlot1DChartFrame != nullptr;
}

// Runs the action on the settings of the chart that is set, and does nothing without one. The
// callers pass generic lambdas, which must use only members that the settings of both chart kinds
// have.
template <typename Action>
void TPlotOutForm::withProperties(Action action) {
    if (AssociatedPlot2DChartFrame != nullptr)
        action(AssociatedPlot2DChartFrame->Properties);
    else if (AssociatedPlot1DChartFrame != nullptr)
        action(AssociatedPlot1DChartFrame->Properties);
}

// Works from the dialog's own copies of language, title and format, because the constructor calls
// it before a chart is set. The page title and the orientation rows depend on the chart and are
// filled only when there is one.
void TPlotOutForm::UpdateLanguage() {
    const TLanguage language = ThisLanguage;
    setWindowTitle(ThisOutputWindowTitle + LanguageTextOf(PlotOutTexts.Caption, language));
    ui->PreviewGroupBox->setTitle(LanguageTextOf(OutputDialogTexts.PreviewGroupBox, language));
    ui->OptionsGroupBox->setTitle(LanguageTextOf(OutputDialogTexts.OptionsGroupBox, language));
    ui->PrintBitBtn->setText(LanguageTextOf(TextOutputTexts.PrintButton, language));
    ui->SaveBitBtn->setText(LanguageTextOf(TextOutputTexts.SaveButton, language));
    ui->ClipboardBitBtn->setText(LanguageTextOf(TextOutputTexts.ClipboardButton, language));
    ui->CancelBitBtn->setText(LanguageTextOf(OutputDialogTexts.CancelButton, language));
    ui->LegendCheckBox->setText(LanguageTextOf(PlotOutTexts.Legend, language));
    ui->PrinterLabel->setText(LanguageTextOf(OutputDialogTexts.PrinterLabel, language));
    ui->NoPrinterLabel->setText(ResultCodeToText(ResultCantPrint, language));
    ui->FormatLabel->setText(LanguageTextOf(PlotOutTexts.FormatLabel, language));
    ui->AxesCheckBox->setText(LanguageTextOf(PlotOutTexts.Axes, language));
    ui->OrientationLabel->setText(LanguageTextOf(OutputDialogTexts.OrientationLabel, language));
    {
        // Clearing and refilling the box changes its current index. The blocker keeps this from
        // FormatComboBoxOnChange, which would take it for the user's choice whenever Showing is
        // false.
        const QSignalBlocker blocker(ui->FormatComboBox);
        ui->FormatComboBox->clear();
        ui->FormatComboBox->addItems(FormatRows);
        ui->FormatComboBox->setCurrentIndex(ThisOutputFormat);
    }
    FileNameLabelText = LanguageTextOf(OutputDialogTexts.FileNameLabel, language);
    showFileNameLabel();
    // Only the pattern of the page title is made here. Composing the page fills it in, with the
    // name of the data file for a 2-D chart and with the number of curves for a 1-D chart.
    if (AssociatedPlot2DChartFrame != nullptr)
        PrinterPageTitleText = PageTitlePattern(
            AssociatedPlot2DChartFrame->Properties.OutputPrinterPageTitle, u" - %s"_s);
    if (AssociatedPlot1DChartFrame != nullptr) {
        PrinterPageTitleText =
            PageTitlePattern(AssociatedPlot1DChartFrame->Properties.OutputPrinterPageTitle,
                             LanguageTextOf(PlotOutTexts.CurvesPrinted, language));
        const QSignalBlocker blocker(ui->OrientationComboBox);
        ui->OrientationComboBox->clear();
        // The row index is stored as a TGraphOrientation, so the rows must keep the order of its
        // values.
        ui->OrientationComboBox->addItems({LanguageTextOf(OutputDialogTexts.Portrait, language),
                                           LanguageTextOf(PlotOutTexts.Square, language),
                                           LanguageTextOf(OutputDialogTexts.Landscape, language)});
        ui->OrientationComboBox->setCurrentIndex(
            AssociatedPlot1DChartFrame->Properties.OutputOrientation);
    }
}

void TPlotOutForm::showFileNameLabel() {
    // When printing, the file name label and field belong to the printer controls, so their state
    // is left to ShowPrintState.
    if (OutputDestination == OutputDestinationPrint) {
        ShowPrintState(printControls(), Printer, ThisLanguage);
        return;
    }
    // The label is built with the file ending, so it must be set again whenever the format
    // changes.
    ui->FileNameLabel->setText(FormatText(FileNameLabelText, {Extension(ThisOutputFormat)}));
}

void TPlotOutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Loading everything again would then erase the file name typed so far.
    if (event->spontaneous() || !anyFrame())
        return;
    // While this is set, the handlers of the combo boxes and check boxes return at once, so
    // filling the controls is not written back to the chart as a user's choice.
    Showing = true;
    withProperties([this](const auto& properties) {
        ThisLanguage = properties.Language;
        ThisOutputWindowTitle = properties.OutputWindowTitle;
        ThisOutputPrinter = properties.OutputPrinter;
        ThisOutputPrinterQueueTitle = properties.OutputPrinterQueueTitle;
        // With the delimiter in place, SaveBitBtnOnClick can join folder and file name directly.
        ThisOutputDirectory = WithTrailingPathDelimiter(properties.OutputDirectory);
        ThisOutputFormat = properties.OutputFormat;
        ThisOutputLegend = properties.OutputLegend;
    });
    // Must follow the copying above, since the texts use the language, title and format just read.
    UpdateLanguage();

    const bool print = OutputDestination == OutputDestinationPrint;
    const bool save = OutputDestination == OutputDestinationSave;
    const bool clipboard = OutputDestination == OutputDestinationClipboard;
    const bool chart2D = AssociatedPlot2DChartFrame != nullptr;
    ui->PrinterLabel->setVisible(print);
    ui->PrinterComboBox->setVisible(print);
    // The printer controls are set up further down, so ShowPrinterChoice has the last word on the
    // labels and fields handed to it.
    ui->NoPrinterLabel->setVisible(false);
    ui->FileNameLabel->setVisible(save);
    ui->FileNameEdit->setVisible(save);
    ui->FormatLabel->setVisible(save);
    ui->FormatComboBox->setVisible(save);
    // A printed page has a fixed layout, so orientation, axes and legend are offered only for
    // saving and copying.
    ui->OrientationLabel->setVisible(!chart2D && !print);
    ui->OrientationComboBox->setVisible(!chart2D && !print);
    ui->AxesCheckBox->setVisible(chart2D && !print);
    ui->LegendCheckBox->setVisible(!print);
    ui->PrintBitBtn->setVisible(print);
    ui->SaveBitBtn->setVisible(save);
    ui->ClipboardBitBtn->setVisible(clipboard);
    // Enter presses the default button, so it must be the one of the three that is visible.
    ui->PrintBitBtn->setDefault(print);
    ui->SaveBitBtn->setDefault(save);
    ui->ClipboardBitBtn->setDefault(clipboard);

    if (print)
        (void)ShowPrinterChoice(printControls(), PrinterSortList, ThisOutputPrinter, Printer,
                                ThisLanguage);
    if (save) {
        ui->FileNameEdit->clear();
        // Clearing a field that is already empty sends no textChanged, so the button is disabled
        // here as well.
        ui->SaveBitBtn->setEnabled(false);
    }
    if (chart2D)
        ui->AxesCheckBox->setChecked(AssociatedPlot2DChartFrame->Properties.OutputAxes);
    ui->LegendCheckBox->setChecked(ThisOutputLegend);
    Showing = false;

    // When printing, the page takes its size from Printer, so this must come after
    // ShowPrinterChoice.
    RefreshPreview();
    PlaceButtonPanel(this, ui->PreviewGroupBox, ui->ButtonPanel);
    CentreOnScreen(this);
    if (save)
        ui->FileNameEdit->setFocus();
}

void TPlotOutForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The button row was taken out of the layout and has to be placed by hand at each change of
    // size. The page is only shown again at the new size, not composed again.
    PlaceButtonPanel(this, ui->PreviewGroupBox, ui->ButtonPanel);
    showPreview();
}

void TPlotOutForm::reject() {
    // Escape has to drop the page and the chart pointers too. CancelBitBtnOnClick ends with the
    // qualified QDialog::reject(), which does not come back to this override; an unqualified call
    // would recurse without end.
    CancelBitBtnOnClick();
}

void TPlotOutForm::RefreshPreview() {
    if (!anyFrame())
        return;
    TBusyScope busy;
    if (AssociatedPlot2DChartFrame != nullptr)
        Compose2DOutput();
    else
        Compose1DOutput();
    showPreview();
}

void TPlotOutForm::showPreview() {
    // A resize can arrive before the first page is composed or after closing has emptied it, and
    // then there is nothing to show.
    if (anyFrame() && OutputPage.Width() > 0 && OutputPage.Height() > 0)
        ShowPreview(ui->PreviewImage, ui->PreviewPanel, OutputPage);
}

TGraphFormat TPlotOutForm::savedFormat() const {
    // The clipboard always takes the enhanced format.
    return OutputDestination == OutputDestinationSave ? ThisOutputFormat : GraphFormatEMF;
}

// Replaces OutputPage by a new page with its frame and title, and returns the rectangle left for
// the content. The painter stays open on OutputPage for the caller to draw on, so OutputPage must
// not be replaced until it ends; in both callers this happens when the local painter is destroyed
// at return, before the preview is shown.
QRect TPlotOutForm::beginPrintedPage(QPainter& painter, const QString& title,
                                     const QString& information) {
    const QSize printable = PrintLayoutSize(Printer);
    const QSize pageSize = PrintPageSize(printable, false);
    OutputPage = TMetafile(pageSize.width(), pageSize.height());
    painter.begin(&OutputPage);
    QRect content;
    DrawPrintPage(painter, printable, content, false, title, information, ThisLanguage);
    return content;
}

void TPlotOutForm::Compose2DOutput() {
    TPlot2DChartFrame& frame = *AssociatedPlot2DChartFrame;
    if (OutputDestination != OutputDestinationPrint) {
        frame.GetOutputMetafile(OutputPage, OutputDestination, savedFormat(),
                                frame.Properties.OutputAxes, ThisOutputLegend);
        return;
    }
    // A printed image always has its axes and colour scale, whatever the boxes say.
    TMetafile chart;
    // The chart gets a metafile of its own, because OutputPage becomes the whole page into which
    // it is then scaled.
    frame.GetOutputMetafile(chart, OutputDestinationPrint, GraphFormatEMF, true, true);
    QPainter painter;
    const QRect content =
        beginPrintedPage(painter, FormatText(PrinterPageTitleText, {frame.CurrentDataFileName}),
                         frame.Properties.OutputPrinterPageInfo);
    // The image in the upper half of the content.
    const int l = content.left();
    const int t = content.top();
    QSize chartSize(chart.Width(), chart.Height());
    int x = 0;
    int y = 0;
    // The rectangle ends at the middle of the content: with a content from 100 to 1100 the middle
    // is 600, which leaves a height of 500. The final place also depends on the data's size and is
    // worked out next.
    FitGraphicRect(chartSize,
                   QRect(l, t, content.right() - l, RoundToInt((t + content.bottom()) * 0.5) - t),
                   x, y);
    const QPoint at = PrintedImagePosition(QPoint(x, y), frame.Properties.DataSizeX,
                                           frame.Properties.DataSizeY, content);
    chart.StretchDraw(painter, QRectF(at, chartSize));
    DrawPageTexts(painter, LayOutOutputTextBlocks(frame.OutputText, content), &OutputPage);
}

void TPlotOutForm::Compose1DOutput() {
    TPlot1DChartFrame& frame = *AssociatedPlot1DChartFrame;
    if (OutputDestination != OutputDestinationPrint) {
        frame.GetOutputMetafile(OutputPage, OutputDestination, savedFormat(),
                                frame.Properties.OutputOrientation, ThisOutputLegend);
        return;
    }
    // The page lists the curves itself, below a portrait chart without legend.
    TMetafile chart;
    frame.GetOutputMetafile(chart, OutputDestinationPrint, GraphFormatEMF, GraphOrientationPortrait,
                            false);
    TLegendData legend;
    frame.GetOutputLegendData(legend);
    const int first = frame.FirstCurve();
    // Entries before the first curve do not count: 6 entries with first = 1 give 5. The maximum
    // keeps an empty legend from giving a negative number.
    const int curves = std::max(static_cast<int>(legend.size()) - first, 0);
    QPainter painter;
    const QRect content =
        beginPrintedPage(painter, FormatText(PrinterPageTitleText, {QString::number(curves)}),
                         frame.Properties.OutputPrinterPageInfo);
    // bottom() and right() of a QRect are the last pixels inside it, hence the + 1: 100 to 1099 is
    // a height of 1000.
    const int h = content.bottom() - content.top() + 1;
    const int w = content.right() - content.left() + 1;

    // The chart at the top, 0.85 of the content high, centred.
    int chartWidth = chart.Width();
    int chartHeight = chart.Height();
    // A chart without height would divide by zero. One factor for both sides keeps the
    // proportions: with h = 1000 a chart of 400 x 500 is scaled by 1.7 to 680 x 850.
    if (chartHeight > 0) {
        const double scale = 0.85 * h / chartHeight;
        chartHeight = RoundToInt(chartHeight * scale);
        chartWidth = RoundToInt(chartWidth * scale);
    }
    // A chart 680 wide in a content 1000 wide starts 160 from the left. The legend uses the same
    // left edge.
    const int x0 = content.left() + (w - chartWidth) / 2;
    chart.StretchDraw(painter, QRectF(x0, content.top(), chartWidth, chartHeight));

    // Below it the legend of the listed curves, row by row in as many columns as fit.
    std::vector<const TLegendDataEntry*> listed;
    // The list holds pointers into legend, so legend must not change until the entries are drawn.
    for (int i = first; i < static_cast<int>(legend.size()); ++i)
        if (AssociatedPlot1DContentYFrame == nullptr ||
            AssociatedPlot1DContentYFrame->EntryIsSelectedForY(i))
            listed.push_back(&legend[static_cast<std::size_t>(i)]);
    // The sizes are shares of the content height, so the legend grows with the page: h = 1000
    // gives text and glyphs of 20 and gaps of 10 and 30.
    const int fontHeight = RoundToInt(h * 0.02);
    const int glyph = RoundToInt(h * 0.02);
    const int gapAfterGlyph = RoundToInt(h * 0.01);
    const int gapAfterText = RoundToInt(h * 0.03);
    painter.setFont(FontOfCellHeight(u"Arial"_s, fontHeight, &OutputPage));
    painter.setPen(Qt::black);
    // Taken after the font is set, so that widths and ascent are those of the legend font on this
    // page.
    const QFontMetrics metrics = painter.fontMetrics();
    int widest = 0;
    for (const TLegendDataEntry* entry : listed)
        widest = std::max(widest, metrics.horizontalAdvance(entry->LegendTextLong));
    // Every column is as wide as the widest entry needs, so no text runs into the next glyph: a
    // widest text of 150 with the sizes above gives 20 + 10 + 150 + 30 = 210.
    const int columnWidth = glyph + gapAfterGlyph + widest + gapAfterText;
    const std::vector<QPoint> corners =
        LayOutLegendEntries(static_cast<int>(listed.size()), LegendColumns(chartWidth, columnWidth),
                            columnWidth, x0, content.top(), chartHeight, fontHeight);
    // Relies on corners holding one place for each listed entry, in the same order.
    for (std::size_t j = 0; j < listed.size(); ++j) {
        const QPoint corner = corners[j];
        // An entry without a glyph keeps the empty space, so its text stays in line with the
        // others.
        if (listed[j]->LegendGlyph != nullptr)
            listed[j]->LegendGlyph->StretchDraw(painter, QRectF(corner, QSizeF(glyph, glyph)));
        painter.drawText(corner.x() + glyph + gapAfterGlyph, corner.y() + metrics.ascent(),
                         listed[j]->LegendTextLong);
    }
}

void TPlotOutForm::PrinterComboBoxOnChange() {
    if (Showing || !anyFrame())
        return;
    // Without a printer the chart's stored choice stays as it was. The page is composed again in
    // both cases, as its size depends on Printer.
    if (const std::optional<int> printer =
            PrinterChosen(printControls(), PrinterSortList, Printer, ThisLanguage)) {
        ThisOutputPrinter = *printer;
        withProperties([printer](auto& properties) { properties.OutputPrinter = *printer; });
    }
    RefreshPreview();
}

void TPlotOutForm::FormatComboBoxOnChange() {
    const int row = ui->FormatComboBox->currentIndex();
    // An empty combo box has the index -1, which must not be cast to a format.
    if (Showing || !anyFrame() || row < 0)
        return;
    ThisOutputFormat = static_cast<TGraphFormat>(row);
    withProperties([this](auto& properties) { properties.OutputFormat = ThisOutputFormat; });
    showFileNameLabel();
    RefreshPreview();
}

void TPlotOutForm::OrientationComboBoxOnChange() {
    const int row = ui->OrientationComboBox->currentIndex();
    if (Showing || AssociatedPlot1DChartFrame == nullptr || row < 0)
        return;
    // The dialog keeps no copy of the orientation; Compose1DOutput reads it from the chart, so it
    // must be stored before the preview is refreshed.
    AssociatedPlot1DChartFrame->Properties.OutputOrientation = static_cast<TGraphOrientation>(row);
    RefreshPreview();
}

void TPlotOutForm::AxesCheckBoxOnClick() {
    if (Showing || AssociatedPlot2DChartFrame == nullptr)
        return;
    AssociatedPlot2DChartFrame->Properties.OutputAxes = ui->AxesCheckBox->isChecked();
    RefreshPreview();
}

void TPlotOutForm::LegendCheckBoxOnClick() {
    if (Showing || !anyFrame())
        return;
    ThisOutputLegend = ui->LegendCheckBox->isChecked();
    withProperties([this](auto& properties) { properties.OutputLegend = ThisOutputLegend; });
    RefreshPreview();
}

void TPlotOutForm::FileNameEditOnChange() {
    // The field serves printing and saving alike. When saving, an empty name disables the Save
    // button.
    if (OutputDestination == OutputDestinationPrint)
        ShowPrintState(printControls(), Printer, ThisLanguage);
    else
        ui->SaveBitBtn->setEnabled(!ui->FileNameEdit->text().isEmpty());
}

void TPlotOutForm::PrintBitBtnOnClick() {
    if (!anyFrame() ||
        !ReadyToPrint(printControls(), Printer, ThisOutputDirectory, ThisOutputWindowTitle))
        return;
    // Composed once more, so that the page fits Printer as it is at this moment.
    RefreshPreview();
    // The dialog closes only after success. After a failure it stays open with the page and the
    // settings kept, so the user can try again; saving does the same.
    if (PrintSucceeded(
            PrintGraphic(OutputPage, QPageLayout::Portrait, ThisOutputPrinterQueueTitle, Printer),
            Printer, ThisOutputWindowTitle))
        CancelBitBtnOnClick();
}

void TPlotOutForm::SaveBitBtnOnClick() {
    if (!anyFrame())
        return;
    const std::optional<QString> name =
        TypedOutputFileName(ui->FileNameEdit, ThisOutputWindowTitle);
    if (!name)
        return;
    // The last refresh composed OutputPage for this format, so ending and content agree: the
    // folder "/out/", the name "run1" and the enhanced format give "/out/run1.emf".
    const QString fileName = ThisOutputDirectory + *name + Extension(ThisOutputFormat);
    if (SaveSucceeded(SaveGraphicToFile(OutputPage, fileName, ThisOutputFormat), fileName,
                      ThisOutputWindowTitle))
        CancelBitBtnOnClick();
}

void TPlotOutForm::ClipboardBitBtnOnClick() {
    if (!anyFrame())
        return;
    // Must come before closing, which empties OutputPage.
    CopyGraphicToClipboard(OutputPage);
    CancelBitBtnOnClick();
}

void TPlotOutForm::CancelBitBtnOnClick() {
    // The charts are not owned and are only forgotten here. From now on anyFrame() is false, so
    // the print, save and choice handlers return without touching a chart that may be gone.
    OutputPage = TMetafile();
    AssociatedPlot2DChartFrame = nullptr;
    AssociatedPlot1DChartFrame = nullptr;
    AssociatedPlot1DContentYFrame = nullptr;
    QDialog::reject();
}
