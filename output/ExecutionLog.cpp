/*
 * Collects the text of a run in three separate lists: lines for the screen, lines for the log and
 * messages. Screen lines are stored and then passed to a hook, so that a display can follow them,
 * while log and message lines are only stored. Screen texts and page titles follow the chosen
 * language, whereas the log patterns stay fixed. A run begins with AddExecutionStartedText, which
 * empties the three lists, and ends with one of the two finishing methods, which also complete the
 * printer page title.
 */
#include "output/ExecutionLog.h"

#include "toolbox/MyTime.h"

using namespace Qt::StringLiterals;

// Each entry holds the English, German and Spanish text in this order. A translation must keep the
// placeholders of the others in kind and order, because the same values are filled in for every
// language.
const TExecutionLogTexts ExecutionLogTexts = {
    .ScreenExecutionStarted = {u"Execution started: %s %s"_s, u"Ausführung begonnen: %s %s"_s,
                               u"Ejecución empezada: %s %s"_s},
    .ScreenExecutionFinished = {u"Execution finished: %s %s"_s, u"Ausführung beendet: %s %s"_s,
                                u"Ejecución terminada: %s %s"_s},
    .FilesProcessed = {u"Processed successfully: %d, not processed: %d"_s,
                       u"Erfolgreich bearbeitet: %d, nicht bearbeitet: %d"_s,
                       u"Procesado correctamente: %d, no procesado: %d"_s},
    .Summary = {u"Summary of results:"_s, u"Zusammenfassung der Ergebnisse:"_s,
                u"Lista de resultados:"_s},
    .PageTitleFileName = {u" - \"%s\" executed"_s, u" - \"%s\" ausgeführt"_s,
                          u" - \"%s\" ejecutados"_s},
    .PageTitleNumberOfFiles = {u" - %d data files processed"_s, u" - %d Datenfiles bearbeitet"_s,
                               u" - %d Archivos procesados"_s},
};

namespace {

// The log is read by people who may not share the user's language, so it is always English.
const QString LogExecutionStartedPattern = u"Execution started: %s %s"_s;
const QString LogExecutionFinishedPattern = u"Execution finished: %s %s"_s;

// Width of the asterisk rule that sets one run apart from the next in a command file.
constexpr int LogRuleWidth = 77;

// Date and time are read anew for every line, so a long run shows when it really ended.
QString withDateAndTime(const QString& pattern) {
    // The first %s takes the date and the second the time.
    return FormatText(pattern, {CurrentDateText(), CurrentTimeText()});
}

} // namespace

QString WithTrailingPathDelimiter(const QString& directory) {
    // An empty directory stays empty: with a slash added it would become "/", the root of the file
    // system. "out" becomes "out/", and "out/" is left as it is.
    if (directory.isEmpty() || directory.endsWith(u'/'))
        return directory;
    return directory + u'/';
}

TExecutionLog::TExecutionLog() {
    // The log texts are set only here; setTexts leaves them alone, so a later change of language
    // does not reach the log.
    LogExecutionStartedText = LogExecutionStartedPattern;
    LogExecutionFinishedText = LogExecutionFinishedPattern;
    setTexts(English);
}

void DesignTextOutputProperties(TTextOutputProperties& properties,
                                const QString& printerPageTitleBegin,
                                const QString& outputDirectory) {
    // Starts from a fresh record, so settings made earlier in the properties are lost. Until a run
    // finishes, the page title is just its beginning.
    properties = TTextOutputProperties();
    properties.OutputDirectory = WithTrailingPathDelimiter(outputDirectory);
    properties.PrinterPageTitleBegin = printerPageTitleBegin;
    properties.OutputPrinterPageTitle = printerPageTitleBegin;
}

void TExecutionLog::DesignLog(const QString& APrinterPageTitleBegin,
                              const QString& AOutputDirectory) {
    DesignTextOutputProperties(Properties, APrinterPageTitleBegin, AOutputDirectory);
}

void TExecutionLog::UpdateLanguage(TLanguage ALanguage) {
    // A value beyond the last language with texts is ignored, and the previous language stays in
    // force.
    if (ALanguage > Spanish)
        return;
    Language = ALanguage;
    setTexts(ALanguage);
}

// Replaces the patterns for lines still to come; lines already in the lists keep the language they
// were written in.
void TExecutionLog::setTexts(TLanguage language) {
    ScreenExecutionStartedText = LanguageTextOf(ExecutionLogTexts.ScreenExecutionStarted, language);
    ScreenExecutionFinishedText =
        LanguageTextOf(ExecutionLogTexts.ScreenExecutionFinished, language);
    FilesProcessedText = LanguageTextOf(ExecutionLogTexts.FilesProcessed, language);
    SummaryText = LanguageTextOf(ExecutionLogTexts.Summary, language);
    OutputPrinterPageTitleTextFileName =
        LanguageTextOf(ExecutionLogTexts.PageTitleFileName, language);
    OutputPrinterPageTitleTextNumberOfFiles =
        LanguageTextOf(ExecutionLogTexts.PageTitleNumberOfFiles, language);
}

void TExecutionLog::SetOutputDirectory(const QString& ADirectory) {
    // Unlike DesignLog, this leaves the page titles as they are.
    Properties.OutputDirectory = WithTrailingPathDelimiter(ADirectory);
}

void TExecutionLog::ClearText() {
    ScreenLineList.clear();
    // The screen list is already empty when the hooks run, but the log and message lists still
    // hold their old lines until the display has been updated.
    screenCleared();
    UpdateDisplay();
    LogList.clear();
    MessageList.clear();
}

// The common way for lines to reach the screen. The hook gets just the new lines, at a time when
// the list already contains them.
void TExecutionLog::addScreenLines(const QStringList& lines) {
    ScreenLineList += lines;
    screenLinesAdded(lines);
}

void TExecutionLog::AddScreenLine(const QString& ALine) {
    addScreenLines({ALine});
}

void TExecutionLog::AddScreenLineList(const QStringList& ALineList) {
    addScreenLines(ALineList);
}

void TExecutionLog::AddScreenLineUnderlined(const QString& ALine, QChar AUnderline) {
    // The rule is as long as the text: "Summary of results:" gets 19 dashes.
    addScreenLines({ALine, QString(ALine.size(), AUnderline)});
}

void TExecutionLog::AddScreenLineBlank() {
    addScreenLines({QString()});
}

void TExecutionLog::AddScreenAndMessageLine(const QString& ALine) {
    MessageList << ALine;
    addScreenLines({ALine});
}

void TExecutionLog::AddLogLine(const QString& ALine) {
    // The asterisk marks the line as log text within a command file; blank log lines go in without
    // it.
    LogList << u'*' + ALine;
}

void TExecutionLog::AddLogLineBlank() {
    LogList << QString();
}

void TExecutionLog::AddMessageLine(const QString& ALine) {
    MessageList << ALine;
}

void TExecutionLog::AddExecutionStartedText() {
    // Must come first, since it would also wipe the start lines written below, and with them the
    // log.
    ClearText();
    AddScreenLine(withDateAndTime(ScreenExecutionStartedText));
    AddScreenLineBlank();
    AddLogLineBlank();
    // AddLogLine puts its own asterisk in front, so the rule comes out 78 characters long.
    AddLogLine(QString(LogRuleWidth, u'*'));
    AddLogLineBlank();
    AddLogLine(withDateAndTime(LogExecutionStartedText));
    AddLogLineBlank();
}

void TExecutionLog::AddExecutionFinishedTextFileName(const QString& AFileName) {
    AddScreenLineBlank();
    AddScreenLine(withDateAndTime(ScreenExecutionFinishedText));
    AddLogLineBlank();
    AddLogLine(withDateAndTime(LogExecutionFinishedText));
    UpdateDisplay();
    // Built from the stored beginning and not from the current title, so the endings of repeated
    // runs do not pile up.
    Properties.OutputPrinterPageTitle = Properties.PrinterPageTitleBegin +
                                        FormatText(OutputPrinterPageTitleTextFileName, {AFileName});
}

// Ends a run over several files on the screen only: no finishing line goes to the log here. With
// 10 files expected and 7 processed the screen shows 7 and 3; more processed than expected would
// give a negative second number.
void TExecutionLog::AddExecutionFinishedTextNumberOfFiles(int ANumberOfFilesProcessed,
                                                          int ANumberOfFilesExpected) {
    // In 64 bits, so that no count the caller passes can overflow the difference.
    const qint64 notProcessed =
        static_cast<qint64>(ANumberOfFilesExpected) - static_cast<qint64>(ANumberOfFilesProcessed);
    AddScreenLineBlank();
    AddScreenLine(FormatText(FilesProcessedText, {QString::number(ANumberOfFilesProcessed),
                                                  QString::number(notProcessed)}));
    AddScreenLineBlank();
    AddScreenLine(withDateAndTime(ScreenExecutionFinishedText));
    UpdateDisplay();
    Properties.OutputPrinterPageTitle =
        Properties.PrinterPageTitleBegin + FormatText(OutputPrinterPageTitleTextNumberOfFiles,
                                                      {QString::number(ANumberOfFilesProcessed)});
}

void TExecutionLog::AddSummaryText() {
    AddScreenLineBlank();
    AddScreenLineUnderlined(SummaryText, u'-');
}

void TExecutionLog::UpdateDisplay() {
    displayUpdated();
}

// The three hooks do nothing here, so a plain TExecutionLog just keeps its lines. Code that shows
// them can rely on the stored list being current at each call.
void TExecutionLog::screenLinesAdded(const QStringList&) {}

void TExecutionLog::screenCleared() {}

void TExecutionLog::displayUpdated() {}
