/*
 * Checks which of the log's three stores, the screen lines, the log list and the message list,
 * each operation writes to, and in what form. The log list is prefixed with "*" and stays English,
 * while screen texts and the printer page title follow the chosen language. Lines that end in a
 * clock time cannot be compared as fixed text, so they go through ExpectRunLine. TWatchedLog
 * overrides the notification hooks to count what a window would hear.
 */
#include "output/ExecutionLog.h"

#include "TestSupport.h"
#include "toolbox/MyTime.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The date and time of a run line, checked against the clock read around the call: the date
// must be today's text and the time a valid "hh:nn:ss".
void ExpectRunLine(const QString& line, const QString& prefix) {
    // The first group is greedy and takes everything up to the last space before the time, so it
    // holds the prefix together with the date.
    static const QRegularExpression pattern(u"^(.*) (\\d\\d:\\d\\d:\\d\\d)$"_s);
    const QRegularExpressionMatch match = pattern.match(line);
    // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    EXPECT_EQ(match.captured(1), prefix + CurrentDateText()) << line.toStdString();
}

// Records what a window would be told, to check that each operation reaches it once.
class TWatchedLog final : public TExecutionLog {
public:
    // One entry per notification, so lines reported together can be told from lines reported one
    // by one.
    QList<QStringList> Added;
    int Cleared = 0;
    int Updated = 0;

protected:
    void screenLinesAdded(const QStringList& lines) override { Added << lines; }
    void screenCleared() override { ++Cleared; }
    void displayUpdated() override { ++Updated; }
};

class ExecutionLog : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

} // namespace

TEST_F(ExecutionLog, StartedTextClearsTheRunAndFramesTheLog) {
    TExecutionLog log;
    log.AddScreenLine(u"old"_s);
    log.AddLogLine(u"old"_s);
    log.AddMessageLine(u"old"_s);

    log.AddExecutionStartedText();

    // Five lines also prove that the old one is gone. The check is an ASSERT because the indexes
    // below would run past a shorter list.
    ASSERT_EQ(log.LogList.size(), 5);
    EXPECT_EQ(log.LogList[0], u""_s);
    EXPECT_EQ(log.LogList[1], QString(78, u'*'));
    EXPECT_EQ(log.LogList[2], u""_s);
    ExpectRunLine(log.LogList[3], u"*Execution started: "_s);
    EXPECT_EQ(log.LogList[4], u""_s);
    ASSERT_EQ(log.ScreenLines().size(), 2);
    ExpectRunLine(log.ScreenLines()[0], u"Execution started: "_s);
    EXPECT_EQ(log.ScreenLines()[1], u""_s);
    EXPECT_FALSE(log.AnyMessages());
}

// An empty text still gets the prefix and becomes "*"; a truly empty line needs AddLogLineBlank.
TEST_F(ExecutionLog, LogLinesArePrefixedAndBlankLinesAreEmpty) {
    TExecutionLog log;
    log.AddLogLine(u""_s);
    log.AddLogLineBlank();
    log.AddLogLine(u"Transmission: 0.8123"_s);
    EXPECT_EQ(log.LogList, QStringList({u"*"_s, u""_s, u"*Transmission: 0.8123"_s}));
    EXPECT_TRUE(log.ScreenLines().isEmpty());
}

TEST_F(ExecutionLog, MessagesAreKeptApartFromTheScreen) {
    TExecutionLog log;
    log.AddMessageLine(u"File not found"_s);
    EXPECT_TRUE(log.AnyMessages());
    EXPECT_TRUE(log.ScreenLines().isEmpty());

    // ClearText empties the messages too, so the next check starts from nothing.
    log.ClearText();
    EXPECT_FALSE(log.AnyMessages());

    log.AddScreenAndMessageLine(u"Wrong detector size"_s);
    EXPECT_EQ(log.ScreenLines(), QStringList({u"Wrong detector size"_s}));
    EXPECT_EQ(log.MessageList, QStringList({u"Wrong detector size"_s}));
    EXPECT_TRUE(log.LogList.isEmpty());
}

// The length is counted in characters, not bytes: "Ausführung" has 10 characters but takes 11
// bytes in UTF-8. An empty line still gets its second line, which is empty as well.
TEST_F(ExecutionLog, UnderlineIsAsLongAsTheLine) {
    struct TCase {
        QString Line;
        QChar Underline;
        QString Expected;
    };
    const TCase cases[] = {
        {u"Summary of results:"_s, u'-', QString(19, u'-')},
        {u"Ausführung"_s, u'=', QString(10, u'=')},
        {u""_s, u'-', u""_s},
    };
    for (const TCase& test : cases) {
        TExecutionLog log;
        log.AddScreenLineUnderlined(test.Line, test.Underline);
        EXPECT_EQ(log.ScreenLines(), QStringList({test.Line, test.Expected}))
            << test.Line.toStdString();
    }
}

TEST_F(ExecutionLog, ScreenSpeaksTheUsersLanguageAndTheLogStaysEnglish) {
    TExecutionLog log;
    log.UpdateLanguage(German);
    log.AddExecutionStartedText();
    ExpectRunLine(log.ScreenLines()[0], u"Ausführung begonnen: "_s);
    ExpectRunLine(log.LogList[3], u"*Execution started: "_s);

    log.UpdateLanguage(Spanish);
    log.AddSummaryText();
    log.AddExecutionFinishedTextFileName(u"run.sca"_s);
    EXPECT_EQ(log.CurrentLanguage(), Spanish);
    // The start text gave two screen lines, the summary adds four and the finish one. The
    // underline has 20 characters because it follows the Spanish title, not the English one.
    ASSERT_EQ(log.ScreenLines().size(), 7);
    EXPECT_EQ(log.ScreenLines().mid(2, 4),
              QStringList({u""_s, u"Lista de resultados:"_s, QString(20, u'-'), u""_s}));
    ExpectRunLine(log.ScreenLines()[6], u"Ejecución terminada: "_s);
    ASSERT_EQ(log.LogList.size(), 7);
    EXPECT_EQ(log.LogList[5], u""_s);
    ExpectRunLine(log.LogList[6], u"*Execution finished: "_s);
}

TEST_F(ExecutionLog, LanguageOutsideTheThreeChangesNothing) {
    TExecutionLog log;
    log.UpdateLanguage(German);
    // The value is cast past the enum's names to show that the last valid language is kept instead
    // of being replaced by a default.
    log.UpdateLanguage(static_cast<TLanguage>(3));
    EXPECT_EQ(log.CurrentLanguage(), German);
    log.AddSummaryText();
    EXPECT_EQ(log.ScreenLines()[1], u"Zusammenfassung der Ergebnisse:"_s);
}

TEST_F(ExecutionLog, FinishedTextsSetThePageTitle) {
    TExecutionLog log;
    // The design call has to come first, since the page title is built from the beginning it sets.
    log.DesignLog(u"Tolvane"_s, u"/data/work/"_s);
    log.UpdateLanguage(German);
    log.AddExecutionStartedText();
    log.AddExecutionFinishedTextNumberOfFiles(8, 10);
    // The first two screen lines come from the start text and are skipped. The count of files not
    // processed is derived as 10 - 8 = 2.
    const QStringList screen = log.ScreenLines().mid(2);
    ASSERT_EQ(screen.size(), 4);
    EXPECT_EQ(screen[0], u""_s);
    EXPECT_EQ(screen[1], u"Erfolgreich bearbeitet: 8, nicht bearbeitet: 2"_s);
    EXPECT_EQ(screen[2], u""_s);
    ExpectRunLine(screen[3], u"Ausführung beendet: "_s);
    EXPECT_EQ(log.LogList.size(), 5); // the count of files is not logged
    EXPECT_EQ(log.Properties.OutputPrinterPageTitle, u"Tolvane - 8 Datenfiles bearbeitet"_s);

    log.UpdateLanguage(English);
    log.AddExecutionFinishedTextFileName(u"D0001234.sca"_s);
    // The title is built anew from its beginning, so nothing of the German title remains.
    EXPECT_EQ(log.Properties.OutputPrinterPageTitle, u"Tolvane - \"D0001234.sca\" executed"_s);

    // The title beginning is text, not a pattern: its "%s" is printed as it stands.
    log.DesignLog(u"100%s"_s, u"/data/work/"_s);
    log.AddExecutionFinishedTextFileName(u"a.sca"_s);
    EXPECT_EQ(log.Properties.OutputPrinterPageTitle, u"100%s - \"a.sca\" executed"_s);
}

TEST_F(ExecutionLog, DesignSetsOutputDefaultsInTheGivenFolder) {
    TExecutionLog log;
    // A value other than the default is set first, so that the 10 below can only come from
    // DesignLog.
    log.Properties.OutputCharSize = 14;
    log.DesignLog(u"Tolvane"_s, u"/data/work"_s);
    EXPECT_EQ(log.Properties.OutputCharSize, 10);
    EXPECT_EQ(log.Properties.OutputOrientation, TextOrientationPortrait);
    // The missing slash at the end is added; a folder that already has one, as further below, does
    // not get a second.
    EXPECT_EQ(log.Properties.OutputDirectory, u"/data/work/"_s);
    EXPECT_EQ(log.Properties.OutputWindowTitle, u"<NoName>"_s);
    EXPECT_EQ(log.Properties.OutputPrinterQueueTitle, u"<NoName>"_s);
    EXPECT_EQ(log.Properties.OutputPrinterPageInfo, u"<NoName>"_s);
    EXPECT_EQ(log.Properties.PrinterPageTitleBegin, u"Tolvane"_s);
    // Until a finish text extends it, the page title is just its beginning.
    EXPECT_EQ(log.Properties.OutputPrinterPageTitle, u"Tolvane"_s);

    log.SetOutputDirectory(u"/data/other"_s);
    EXPECT_EQ(log.Properties.OutputDirectory, u"/data/other/"_s);
    log.SetOutputDirectory(u"/data/third/"_s);
    EXPECT_EQ(log.Properties.OutputDirectory, u"/data/third/"_s);
}

TEST_F(ExecutionLog, WindowHearsOfEachOperationOnce) {
    TWatchedLog log;
    // Three lines passed as a list are reported in one notification, and so are a line and its
    // underline.
    log.AddScreenLineList({u"a"_s, u"b"_s, u"c"_s});
    log.AddScreenLineUnderlined(u"ab"_s, u'-');
    log.AddScreenLineBlank();
    log.AddLogLine(u"not on the screen"_s);
    log.AddMessageLine(u"not on the screen"_s);
    EXPECT_EQ(log.Added,
              QList<QStringList>({{u"a"_s, u"b"_s, u"c"_s}, {u"ab"_s, u"--"_s}, {u""_s}}));
    EXPECT_EQ(log.Updated, 0); // adding lines alone leaves the output buttons as they are

    log.ClearText();
    EXPECT_EQ(log.Cleared, 1);
    EXPECT_EQ(log.Updated, 1);
    EXPECT_TRUE(log.ScreenLines().isEmpty());

    // The finish text adds several screen lines but raises the update count by one, from 1 to 2.
    log.AddExecutionFinishedTextNumberOfFiles(1, 1);
    EXPECT_EQ(log.Updated, 2);
}
