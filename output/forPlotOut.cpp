#include "output/forPlotOut.h"

#include "output/ExecutionLog.h"
#include "output/OutputDialogs.h"
#include "output/OutputPages.h"
#include "output/TextOutput.h"
#include "output/frmPlot2DChart.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MySystemGraphics.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_forPlotOut.h"

#include <QCheckBox>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const TLanguageText CaptionTexts = {u"Output graph"_s, u"Grafik ausgeben"_s, u"Gráfica de salida"_s};
const TLanguageText LegendTexts = {u"Legend"_s, u"Legende"_s, u"Leyenda"_s};
const TLanguageText FormatLabelTexts = {
    u"Graphics format:"_s, u"Grafikformat:"_s, u"Formato de gráficas:"_s};
const TLanguageText FileNameLabelTexts = {
    u"File name (*%s):"_s, u"Dateiname (*%s):"_s, u"Nombre del archivo (*%s):"_s};
const TLanguageText AxesTexts = {u"Axes"_s, u"Achsen"_s, u"~Axes"_s};
// clang-format on

const QStringList FormatRows = {u"Windows metafile (*.WMF)"_s, u"Enhanced metafile (*.EMF)"_s};
// Letters, digits, "_", "+" and "-".
constexpr int FileNameInputKind = 11;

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
    FilterKeysByInputKind(ui->FileNameEdit, FileNameInputKind);

    const auto onIndexChange = &QComboBox::currentIndexChanged;
    connect(ui->PrinterComboBox, onIndexChange, this, &TPlotOutForm::PrinterComboBoxOnChange);
    connect(ui->FormatComboBox, onIndexChange, this, &TPlotOutForm::FormatComboBoxOnChange);
    connect(ui->OrientationComboBox, onIndexChange, this,
            &TPlotOutForm::OrientationComboBoxOnChange);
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
    OutputDestination = ADestination;
}

bool TPlotOutForm::anyFrame() const {
    return AssociatedPlot2DChartFrame != nullptr;
}

template <typename Action>
void TPlotOutForm::withProperties(Action action) {
    if (AssociatedPlot2DChartFrame != nullptr)
        action(AssociatedPlot2DChartFrame->Properties);
}

void TPlotOutForm::UpdateLanguage() {
    const TLanguage language = ThisLanguage;
    setWindowTitle(ThisOutputWindowTitle + LanguageTextOf(CaptionTexts, language));
    ui->PreviewGroupBox->setTitle(LanguageTextOf(PreviewGroupBoxTexts, language));
    ui->OptionsGroupBox->setTitle(LanguageTextOf(OptionsGroupBoxTexts, language));
    ui->PrintBitBtn->setText(LanguageTextOf(PrintButtonTexts, language));
    ui->SaveBitBtn->setText(LanguageTextOf(SaveButtonTexts, language));
    ui->ClipboardBitBtn->setText(LanguageTextOf(ClipboardButtonTexts, language));
    ui->CancelBitBtn->setText(LanguageTextOf(CancelButtonTexts, language));
    ui->LegendCheckBox->setText(LanguageTextOf(LegendTexts, language));
    ui->PrinterLabel->setText(LanguageTextOf(PrinterLabelTexts, language));
    ui->NoPrinterLabel->setText(ResultCodeToText(ResultCantPrint, language));
    ui->FormatLabel->setText(LanguageTextOf(FormatLabelTexts, language));
    ui->AxesCheckBox->setText(LanguageTextOf(AxesTexts, language));
    ui->OrientationLabel->setText(LanguageTextOf(OrientationLabelTexts, language));
    {
        const QSignalBlocker blocker(ui->FormatComboBox);
        ui->FormatComboBox->clear();
        ui->FormatComboBox->addItems(FormatRows);
        ui->FormatComboBox->setCurrentIndex(ThisOutputFormat);
    }
    FileNameLabelText = LanguageTextOf(FileNameLabelTexts, language);
    showFileNameLabel();
    if (AssociatedPlot2DChartFrame != nullptr)
        PrinterPageTitleText = PageTitlePattern(
            AssociatedPlot2DChartFrame->Properties.OutputPrinterPageTitle, u" - %s"_s);
}

void TPlotOutForm::showFileNameLabel() {
    ui->FileNameLabel->setText(FormatText(FileNameLabelText, {Extension(ThisOutputFormat)}));
}

void TPlotOutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || !anyFrame())
        return;
    Showing = true;
    withProperties([this](const auto& properties) {
        ThisLanguage = properties.Language;
        ThisOutputWindowTitle = properties.OutputWindowTitle;
        ThisOutputPrinter = properties.OutputPrinter;
        ThisOutputPrinterQueueTitle = properties.OutputPrinterQueueTitle;
        ThisOutputDirectory = WithTrailingPathDelimiter(properties.OutputDirectory);
        ThisOutputFormat = properties.OutputFormat;
        ThisOutputLegend = properties.OutputLegend;
    });
    UpdateLanguage();

    const bool print = OutputDestination == OutputDestinationPrint;
    const bool save = OutputDestination == OutputDestinationSave;
    const bool clipboard = OutputDestination == OutputDestinationClipboard;
    const bool chart2D = AssociatedPlot2DChartFrame != nullptr;
    ui->PrinterLabel->setVisible(print);
    ui->PrinterComboBox->setVisible(print);
    ui->NoPrinterLabel->setVisible(false);
    ui->FileNameLabel->setVisible(save);
    ui->FileNameEdit->setVisible(save);
    ui->FormatLabel->setVisible(save);
    ui->FormatComboBox->setVisible(save);
    ui->OrientationLabel->setVisible(!chart2D && !print);
    ui->OrientationComboBox->setVisible(!chart2D && !print);
    ui->AxesCheckBox->setVisible(chart2D && !print);
    ui->LegendCheckBox->setVisible(!print);
    ui->PrintBitBtn->setVisible(print);
    ui->SaveBitBtn->setVisible(save);
    ui->ClipboardBitBtn->setVisible(clipboard);
    ui->PrintBitBtn->setDefault(print);
    ui->SaveBitBtn->setDefault(save);
    ui->ClipboardBitBtn->setDefault(clipboard);

    if (print)
        (void)ShowPrinterChoice(ui->PrinterComboBox, PrinterSortList, ThisOutputPrinter, Printer,
                                ui->NoPrinterLabel, ui->PrintBitBtn, ThisLanguage);
    if (save) {
        ui->FileNameEdit->clear();
        ui->SaveBitBtn->setEnabled(false);
    }
    if (chart2D)
        ui->AxesCheckBox->setChecked(AssociatedPlot2DChartFrame->Properties.OutputAxes);
    ui->LegendCheckBox->setChecked(ThisOutputLegend);
    Showing = false;

    RefreshPreview();
    PlaceButtonPanel(this, ui->PreviewGroupBox, ui->ButtonPanel);
    CentreOnScreen(this);
    if (save)
        ui->FileNameEdit->setFocus();
}

void TPlotOutForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceButtonPanel(this, ui->PreviewGroupBox, ui->ButtonPanel);
    showPreview();
}

void TPlotOutForm::reject() {
    CancelBitBtnOnClick();
}

void TPlotOutForm::RefreshPreview() {
    if (!anyFrame())
        return;
    TBusyScope busy;
    if (AssociatedPlot2DChartFrame != nullptr)
        Compose2DOutput();
    showPreview();
}

void TPlotOutForm::showPreview() {
    if (anyFrame() && OutputPage.Width() > 0 && OutputPage.Height() > 0)
        ShowPreview(ui->PreviewImage, ui->PreviewPanel, OutputPage);
}

void TPlotOutForm::Compose2DOutput() {
    TPlot2DChartFrame& frame = *AssociatedPlot2DChartFrame;
    const bool axes = frame.Properties.OutputAxes;
    switch (OutputDestination) {
    case OutputDestinationSave:
        frame.GetOutputMetafile(OutputPage, OutputDestinationSave, ThisOutputFormat, axes,
                                ThisOutputLegend);
        return;
    case OutputDestinationClipboard:
        frame.GetOutputMetafile(OutputPage, OutputDestinationClipboard, GraphFormatEMF, axes,
                                ThisOutputLegend);
        return;
    case OutputDestinationPrint:
        break;
    }
    // A printed image always has its axes and colour scale, whatever the boxes say.
    TMetafile chart;
    frame.GetOutputMetafile(chart, OutputDestinationPrint, GraphFormatEMF, true, true);

    const QSize printable = PrintLayoutSize(Printer);
    const QSize pageSize = PrintPageSize(printable, false);
    OutputPage = TMetafile(pageSize.width(), pageSize.height());
    QPainter painter(&OutputPage);
    QRect content;
    DrawPrintPage(painter, printable, content, false,
                  FormatText(PrinterPageTitleText, {frame.CurrentDataFileName}),
                  frame.Properties.OutputPrinterPageInfo, ThisLanguage);
    // The image in the upper half of the content.
    const int l = content.left();
    const int t = content.top();
    QSize chartSize(chart.Width(), chart.Height());
    int x = 0;
    int y = 0;
    FitGraphicRect(chartSize,
                   QRect(l, t, content.right() - l, RoundToInt((t + content.bottom()) * 0.5) - t),
                   x, y);
    const QPoint at = PrintedImagePosition(QPoint(x, y), frame.Properties.DataSizeX,
                                           frame.Properties.DataSizeY, content);
    chart.StretchDraw(painter, QRectF(at, chartSize));
    DrawPageTexts(painter, LayOutOutputTextBlocks(frame.OutputText, content), &OutputPage);
}

void TPlotOutForm::PrinterComboBoxOnChange() {
    if (Showing || !anyFrame())
        return;
    if (const std::optional<int> printer =
            PrinterChosen(ui->PrinterComboBox, PrinterSortList, Printer, ui->NoPrinterLabel,
                          ui->PrintBitBtn, ThisLanguage)) {
        ThisOutputPrinter = *printer;
        withProperties([printer](auto& properties) { properties.OutputPrinter = *printer; });
    }
    RefreshPreview();
}

void TPlotOutForm::FormatComboBoxOnChange() {
    const int row = ui->FormatComboBox->currentIndex();
    if (Showing || !anyFrame() || row < 0)
        return;
    ThisOutputFormat = static_cast<TGraphFormat>(row);
    withProperties([this](auto& properties) { properties.OutputFormat = ThisOutputFormat; });
    showFileNameLabel();
    RefreshPreview();
}

void TPlotOutForm::OrientationComboBoxOnChange() {
    if (Showing || !anyFrame() || ui->OrientationComboBox->currentIndex() < 0)
        return;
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
    ui->SaveBitBtn->setEnabled(!ui->FileNameEdit->text().isEmpty());
}

void TPlotOutForm::PrintBitBtnOnClick() {
    if (!anyFrame() || !PrinterCanPrint(Printer))
        return;
    RefreshPreview();
    if (PrintGraphic(OutputPage, QPageLayout::Portrait, ThisOutputPrinterQueueTitle, Printer) !=
        ResultOK)
        ShowResultMessage(ResultCantPrint, QString(), ThisOutputWindowTitle);
    CancelBitBtnOnClick();
}

void TPlotOutForm::SaveBitBtnOnClick() {
    if (!anyFrame())
        return;
    const QString name = ui->FileNameEdit->text();
    // Typed keys are filtered, pasted text is not: the whole name is checked here, so that no
    // folder or ".." can lead the file out of the output directory.
    if (!IsOutputFileName(name)) {
        ShowResultMessage(ResultCantCreateFileName, name, ThisOutputWindowTitle);
        ui->FileNameEdit->setFocus();
        ui->FileNameEdit->selectAll();
        return;
    }
    const QString fileName = ThisOutputDirectory + name + Extension(ThisOutputFormat);
    const TResultCode result = SaveGraphicToFile(OutputPage, fileName, ThisOutputFormat);
    if (result != ResultOK)
        ShowResultMessage(result, fileName, ThisOutputWindowTitle);
    CancelBitBtnOnClick();
}

void TPlotOutForm::ClipboardBitBtnOnClick() {
    if (!anyFrame())
        return;
    CopyGraphicToClipboard(OutputPage);
    CancelBitBtnOnClick();
}

void TPlotOutForm::CancelBitBtnOnClick() {
    OutputPage = TMetafile();
    AssociatedPlot2DChartFrame = nullptr;
    QDialog::reject();
}
