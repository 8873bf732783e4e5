#pragma once

// How a frame (the execution log, the results grid, a chart) hands its output to the output
// dialogs, which print it, save it (.txt, .wmf, .emf) or copy it to the clipboard.

#include "output/ExecutionLog.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

enum TTextOutFormOption : std::uint8_t { forMemoOutput, forGridOutput };

// A frame whose text can be output. The dialog reads the text each time it renders, and reads
// and changes the frame's output settings, which the frame keeps for its next output.
class TTextOutputSource {
public:
    virtual ~TTextOutputSource() = default;
    // Empties the list, then adds the lines to output.
    virtual void GetOutputText(QStringList& AText) const = 0;
    virtual TTextOutputProperties& OutputProperties() = 0;
    // The language the dialog is to speak: the frame's.
    virtual TLanguage OutputLanguage() const = 0;
};

// The output settings a chart frame (1-D or 2-D) keeps for the chart output dialog, which reads
// them at each show and writes the user's choices back.
struct TChartOutputProperties {
    QString OutputWindowTitle = QStringLiteral("<NoName>"); // caption beginning, message title
    std::int32_t OutputPrinter = 0;                         // index in the system's printers
    QString OutputPrinterQueueTitle = QStringLiteral("<NoName>"); // print job name
    QString OutputPrinterPageTitle = QStringLiteral("<NoName>");  // start of the page title
    QString OutputPrinterPageInfo = QStringLiteral("<NoName>");   // small text, bottom right
    QString OutputDirectory; // folder of saved drawings, ends with "/" once set
    TGraphFormat OutputFormat = GraphFormatEMF;
    bool OutputLegend = true; // legend (1-D) or colour scale (2-D) on saved and copied output
};

class TPlot1DChartFrame;
class TPlot1DContentFrame;
class TPlot2DChartFrame;

// The one road from a frame's Print, Save and Clipboard buttons to the output dialogs. The
// dialogs live above the frames, so the frames never name them: the program installs the
// requests once the dialogs exist (tests install a recorder), and until then the buttons do
// nothing.
class TOutputRequests {
public:
    virtual ~TOutputRequests() = default;
    // The text output dialog for a log or a results grid.
    virtual void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                                TOutputDestination destination) = 0;
    // The chart output dialog for a 1-D chart; the content frame, which decides the curves
    // listed on a printed page, may be absent.
    virtual void OpenChart1DOutput(TPlot1DChartFrame& chart, TPlot1DContentFrame* contentY,
                                   TOutputDestination destination) = 0;
    // The chart output dialog for a 2-D chart.
    virtual void OpenChart2DOutput(TPlot2DChartFrame& chart, TOutputDestination destination) = 0;
};

// Installs the requests (nullptr removes them) and returns the previous ones. Not owned.
TOutputRequests* SetOutputRequests(TOutputRequests* requests);
TOutputRequests* OutputRequests();

// Forward to the installed requests, if any.
void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                    TOutputDestination destination);
void OpenChart1DOutput(TPlot1DChartFrame& chart, TPlot1DContentFrame* contentY,
                       TOutputDestination destination);
void OpenChart2DOutput(TPlot2DChartFrame& chart, TOutputDestination destination);

// The captions of the Print, Save and Clipboard buttons of the frames and the output dialogs.
struct TTextOutputTexts {
    TLanguageText PrintButton;
    TLanguageText SaveButton;
    TLanguageText ClipboardButton;
};
extern const TTextOutputTexts TextOutputTexts;

// The index of the system's default printer in its list of printers; 0 when there is none.
int CurrentPrinterIndex();
