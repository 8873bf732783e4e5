#pragma once

// The chart output dialog: prints, saves (.wmf, .emf) or copies the image of a 1-D or a 2-D
// chart frame. It shows the options of the one destination it was opened for and a preview of
// exactly what will be output: the chart alone for a save or a copy, the composed page for a
// print (the chart in the upper half, below it the 2-D frame's text blocks or the legend of the
// listed curves). The options the user changes go into the frame's output settings at once.

#include "output/OutputDialogs.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QDialog>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;

namespace Ui {
class TPlotOutForm;
}

class TPlot1DChartFrame;
class TPlot1DContentFrame;
class TPlot2DChartFrame;

class TPlotOutForm : public QDialog {
    Q_OBJECT

public:
    explicit TPlotOutForm(QWidget* parent = nullptr);
    ~TPlotOutForm() override;

    // The 2-D frame to output and the destination of the next show.
    void Design2DForm(TPlot2DChartFrame* AAssociatedPlot2DChartFrame,
                      TOutputDestination ADestination);
    // The 1-D frame, with the curve list that decides which curves a printed page lists (none:
    // all curves), and the destination of the next show.
    void Design1DForm(TPlot1DChartFrame* AAssociatedPlot1DChartFrame,
                      TPlot1DContentFrame* AAssociatedPlot1DContentYFrame,
                      TOutputDestination ADestination);
    // Every text in the dialog's language; called at each show.
    void UpdateLanguage();

    // The output: the printed page, or the chart image of a save or a copy.
    const TMetafile& OutputMetafile() const { return OutputPage; }
    // The printer the page is laid out on and printed with: the one shown in the printer box.
    QPrinter& OutputPrinter() { return Printer; }

public slots:
    void PrinterComboBoxOnChange();
    void FormatComboBoxOnChange();
    void OrientationComboBoxOnChange();
    void AxesCheckBoxOnClick();
    void LegendCheckBoxOnClick();
    void FileNameEditOnChange();
    void PrintBitBtnOnClick();
    void SaveBitBtnOnClick();
    void ClipboardBitBtnOnClick();
    void CancelBitBtnOnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void RefreshPreview();
    void Compose2DOutput();
    void Compose1DOutput();
    void showPreview();
    // The format of a saved or copied chart.
    TGraphFormat savedFormat() const;
    // A new portrait page on the printer shown, its frame drawn with the painter, which stays
    // open on it; the content rectangle.
    QRect beginPrintedPage(QPainter& painter, const QString& title, const QString& information);
    bool anyFrame() const;
    TPrintControls printControls() const;
    // Applies the action to the Properties of the frame that is output.
    template <typename Action>
    void withProperties(Action action);
    void showFileNameLabel();

    std::unique_ptr<Ui::TPlotOutForm> ui;
    TPlot2DChartFrame* AssociatedPlot2DChartFrame = nullptr;
    TPlot1DChartFrame* AssociatedPlot1DChartFrame = nullptr;
    TPlot1DContentFrame* AssociatedPlot1DContentYFrame = nullptr;
    TOutputDestination OutputDestination = OutputDestinationPrint;
    TMetafile OutputPage;
    TLanguage ThisLanguage = English;
    QString ThisOutputWindowTitle;
    std::int32_t ThisOutputPrinter = 0;
    QString ThisOutputPrinterQueueTitle;
    QString ThisOutputDirectory;
    TGraphFormat ThisOutputFormat = GraphFormatEMF;
    bool ThisOutputLegend = true;
    TInteger1DArray PrinterSortList;
    QString FileNameLabelText;
    QString PrinterPageTitleText;
    QPrinter Printer{QPrinter::ScreenResolution};
    bool Showing = false; // controls are being filled: their change handlers wait
};

// The texts of the chart output dialog.
struct TPlotOutTexts {
    TLanguageText Caption;
    TLanguageText Legend;
    TLanguageText FormatLabel;
    TLanguageText Axes;
    TLanguageText Square;
    TLanguageText CurvesPrinted;
};
extern const TPlotOutTexts PlotOutTexts;
