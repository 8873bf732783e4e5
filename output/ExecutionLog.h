#pragma once

// The execution log of a processing run: the screen lines the user follows in their language,
// the English log lines a command-file window appends to the command file it ran, and the
// message lines that tell at the end of a run whether anything went wrong. Processing code
// writes into a TExecutionLog& and never sees a window; the log frame of a tool window is one,
// and shows the screen lines as they come.

#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The output settings a text frame (the execution log or the results grid) keeps for the text
// output dialog, which reads and changes them; they stay with the frame until the program ends.
struct TTextOutputProperties {
    std::int32_t OutputCharSize = 10; // character size of printed text, 2 to 20
    TTextOrientation OutputOrientation = TextOrientationPortrait;
    std::int32_t OutputPrinter = 0; // index in the system's printer list
    QString OutputDirectory;        // folder of saved text, ends in "/" once set
    QString OutputWindowTitle = QStringLiteral("<NoName>");       // caption beginning
    QString OutputPrinterQueueTitle = QStringLiteral("<NoName>"); // print job name
    QString PrinterPageTitleBegin;  // first part of every printed page title
    QString OutputPrinterPageTitle; // the printed page title
    QString OutputPrinterPageInfo = QStringLiteral("<NoName>"); // small text, bottom right
};

// The folder with a trailing "/" added when it has none; an empty folder stays empty.
QString WithTrailingPathDelimiter(const QString& directory);

// Output settings to their defaults with the given page-title beginning (also the page title)
// and output folder (the callers pass the work directory).
void DesignTextOutputProperties(TTextOutputProperties& properties,
                                const QString& printerPageTitleBegin,
                                const QString& outputDirectory);

class TExecutionLog {
public:
    using TProperties = TTextOutputProperties;

    // English texts until UpdateLanguage; output settings at their defaults.
    TExecutionLog();
    virtual ~TExecutionLog() = default;
    TExecutionLog(const TExecutionLog&) = delete;
    TExecutionLog& operator=(const TExecutionLog&) = delete;

    // Output settings to their defaults (DesignTextOutputProperties).
    void DesignLog(const QString& APrinterPageTitleBegin, const QString& AOutputDirectory);

    // Stores the language and sets the screen texts in it; the log texts stay English. A value
    // outside the three languages changes nothing.
    virtual void UpdateLanguage(TLanguage ALanguage);
    TLanguage CurrentLanguage() const { return Language; }

    void SetOutputDirectory(const QString& ADirectory);

    // Empties the screen, the log lines and the message lines; the output becomes unavailable.
    void ClearText();

    void AddScreenLine(const QString& ALine);
    void AddScreenLineList(const QStringList& ALineList);
    // The line, then a line of the underline character as long as the line.
    void AddScreenLineUnderlined(const QString& ALine, QChar AUnderline);
    void AddScreenLineBlank();
    // The line on the screen and in the message lines.
    void AddScreenAndMessageLine(const QString& ALine);
    // "*" + the line.
    void AddLogLine(const QString& ALine);
    void AddLogLineBlank();
    void AddMessageLine(const QString& ALine);
    bool AnyMessages() const { return !MessageList.isEmpty(); }

    // Starts a run: clears everything, then the started text with date and time on the screen
    // and the framed English start line in the log.
    void AddExecutionStartedText();
    // Ends the run of a command file; the page title names the file.
    void AddExecutionFinishedTextFileName(const QString& AFileName);
    // Ends a run over data files; only the screen gets the counts and the finished text.
    void AddExecutionFinishedTextNumberOfFiles(int ANumberOfFilesProcessed,
                                               int ANumberOfFilesExpected);
    // A blank line, then the summary heading underlined with "-".
    void AddSummaryText();

    // Makes the output of the screen lines available when there are any.
    void UpdateDisplay();

    const QStringList& ScreenLines() const { return ScreenLineList; }

    TProperties Properties;
    QStringList LogList;     // English log lines
    QStringList MessageList; // problems of the run

protected:
    // Called after lines were appended to the screen (once per operation, with its lines), after
    // the screen was emptied and when the display is to be updated; a window shows them there
    // and lets pending window messages run.
    virtual void screenLinesAdded(const QStringList& lines);
    virtual void screenCleared();
    virtual void displayUpdated();

    TLanguage Language = English;

private:
    void addScreenLines(const QStringList& lines);
    void setTexts(TLanguage language);

    QStringList ScreenLineList;

    QString LogExecutionStartedText;
    QString LogExecutionFinishedText;
    QString ScreenExecutionStartedText;
    QString ScreenExecutionFinishedText;
    QString FilesProcessedText;
    QString SummaryText;
    // What follows PrinterPageTitleBegin in the page title after a run; only this part is a
    // pattern, so a "%" in the title beginning is printed as it stands.
    QString OutputPrinterPageTitleTextFileName;
    QString OutputPrinterPageTitleTextNumberOfFiles;
};

// The texts of the execution log.
struct TExecutionLogTexts {
    TLanguageText ScreenExecutionStarted;
    TLanguageText ScreenExecutionFinished;
    TLanguageText FilesProcessed;
    TLanguageText Summary;
    TLanguageText PageTitleFileName;
    TLanguageText PageTitleNumberOfFiles;
};
extern const TExecutionLogTexts ExecutionLogTexts;
