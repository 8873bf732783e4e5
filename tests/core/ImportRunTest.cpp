/*
 * Runs whole imports of foreign files, from the choice of file names to the written data files,
 * the log and the closing message. Run fills a TImportRunInput as the window would, lets
 * ImportCanStart check it, and calls RunImport if the check passes. Tests then look at the files
 * in the work directory, at Log, and at what Messages and Progress recorded. Two tests without the
 * fixture cover the lists that come before a run: the candidate files and the run numbers.
 */
#include "accessories/ImportRun.h"

#include "ForeignFixtures.h"
#include "ILLFixtures.h"
#include "TestSupport.h"
#include "accessories/ForeignFiles.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "formats/ILLZFiles.h"
#include "formats/ImportILLD11D22.h"
#include "output/ExecutionLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using namespace ForeignFixtures;

namespace {

// The file kind decides twice: a pattern selects by the form of the name, then a stricter rule
// looks at its digits. 1234DRIM.out fits the pattern *DRIM.out but has four digits instead of
// five, so it is left out.
TEST(ForeignFilesTest, CandidatesFollowPatternAndNameRule) {
    struct TCase {
        TFileType Kind;
        QStringList Work;
        QStringList Read;
        QStringList Expected;
    };
    // Expected also fixes the order. Names are sorted without regard to letter case, so z1.Z01
    // precedes Z12345.Z67; names equal but for case follow with capitals first, as in Z12345.Z01,
    // Z12345.z01, z12345.z01.
    const TCase cases[] = {
        {AniWTLDrim,
         {u"12345DRIM.out"_s, u"1234DRIM.out"_s, u"abcdeDRIM.out"_s},
         {},
         {u"12345DRIM.out"_s}},
        // Letter case ignored by the pattern; a name in both directories once.
        {AniWTLDrim,
         {u"22222drim.OUT"_s, u"11111DRIM.out"_s},
         {u"11111DRIM.out"_s},
         {u"11111DRIM.out"_s, u"22222drim.OUT"_s}},
        {AniILLD11, {u"123456"_s, u"123456.z"_s, u"12345"_s}, {}, {u"123456"_s}},
        {AniILLD22z, {u"123456"_s, u"123456.z"_s, u"123456.gz"_s}, {}, {u"123456.z"_s}},
        // Names that differ in letter case only are different files.
        {RawILLZ01,
         {u"Z12345.Z01"_s, u"Z12345.z01"_s, u"Z12345.Z67"_s},
         {u"z12345.z01"_s, u"Z12345.Z01"_s},
         {u"Z12345.Z01"_s, u"Z12345.z01"_s, u"z12345.z01"_s}},
        {AniILLZee,
         {u"Z12345.Z67"_s, u"Y12345.Z67"_s},
         {u"z1.Z01"_s},
         {u"z1.Z01"_s, u"Z12345.Z67"_s}},
        {AniLLBPaxe, {u"xe1234.dat"_s, u"xy1234.dat"_s, u"xeab34.dat"_s}, {}, {u"xe1234.dat"_s}},
        {AniLLBPaxy, {u"xy1234.dat"_s, u"xy12345.dat"_s}, {}, {u"xy1234.dat"_s}},
        {ListmodeWTLMesydaq2, {u"M0001234.md2"_s, u"M001234.md2"_s}, {}, {u"M0001234.md2"_s}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ForeignFileCandidates(c.Work, c.Read, c.Kind), c.Expected)
            << ForeignFilePattern(c.Kind).toStdString();
    EXPECT_EQ(ForeignFilePattern(AniWTLDrim), u"*DRIM.out"_s);
    // Both spellings of a Z01 extension match the pattern.
    EXPECT_TRUE(MatchesForeignFilePattern(u"Z12345.z01"_s, ForeignFilePattern(RawILLZ01)));
}

TEST(ImportRunListsTest, LinesSuggestionsAndTheirCheck) {
    // The run number is taken from the digits of the name. A name without a number gives
    // 2147483647, the largest 32-bit value, which lies far outside the valid runs.
    EXPECT_EQ(ImportRunLines({u"12345DRIM.out"_s, u"abcdeDRIM.out"_s}, AniWTLDrim),
              (QStringList{u"12345"_s, u"2147483647"_s}));
    // A suggestion drops the first two digits of the numor and appends three zeros: 123456 becomes
    // 3456000. From 000000 just the three zeros remain.
    EXPECT_EQ(ILLRunSuggestions({u"123456"_s, u"000000"_s}, AniILLD11),
              (QStringList{u"3456000"_s, u"000"_s}));

    struct TCase {
        QStringList Lines;
        bool Valid;
    };
    // Checked for two files: there must be exactly two lines, each from 1 to 9999999. An empty
    // line is as wrong as a missing or a surplus one.
    const TCase cases[] = {
        {{u"1"_s, u"9999999"_s}, true},
        {{u"0"_s, u"5"_s}, false},
        {{u"10000000"_s, u"5"_s}, false},
        {{u""_s, u"5"_s}, false},
        {{u"5"_s}, false}, // a line missing
        {{u"5"_s, u"6"_s, u"7"_s}, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ImportRunLinesValid(c.Lines, 2), c.Valid) << c.Lines.join(u'|').toStdString();
}

class ImportRunTest : public WorkAndReadDirTest {
protected:
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        // The tests compare messages with CommonTexts(), so its texts have to be filled before a
        // run.
        UpdateCommonTexts();
    }

    // A DRIM file of the channels and 2 x 2 cells, counts telling file, cell and channel apart.
    void WriteDrim(const QString& name, int channels, int base) const {
        TDrimFile file;
        file.Channels = channels;
        file.Count = [base](int k, int t) { return base + 10 * k + t; };
        WriteFile(name, TextFileBytes(file.Lines()));
    }

    // The input as Start takes it from the window and the settings.
    int Run(TImportSource source, const QStringList& names, const QStringList& runLines = {}) {
        TImportRunInput input;
        input.Source = source;
        input.FileNames = names;
        input.RunLines = runLines;
        input.SampleWindowText = u"0.5"_s;
        // Copies the IEEE parameter numbers out of the settings before the run; RunImport gets
        // them through input.
        input.ILLD11D22 = ILLD11D22OptionsFromSettings(GlobalSettings);
        TImportInputCheck check;
        if (!ImportCanStart(input, check))
            return -1;
        return RunImport(input, check.SampleWindow, Log);
    }

    bool Exists(std::int32_t run, std::int32_t extension) const {
        return QFile::exists(WorkPath(Name(run, extension).FullName));
    }

    // The counts lines of a written file. An imported file keeps the size of its source, so it
    // is read without the current detector's check.
    QStringList CountsOf(std::int32_t run, std::int32_t extension) const {
        EXPECT_EQ(ReadBlocksFromFile(WorkPath(Name(run, extension).FullName), ReadFull), ResultOK);
        return BlockLineLists[CountsBlock];
    }

    // Log is handed to RunImport directly. Messages and Progress are no arguments, yet they
    // collect what a run shows and how it advances. They keep growing over several runs in one
    // test, so some tests clear Shown first.
    TRecordingMessages Messages;
    TRecordingProgress Progress;
    TExecutionLog Log;
};

TEST_F(ImportRunTest, DrimChannelsGoToConsecutiveRuns) {
    WriteDrim(u"12345DRIM.out"_s, 512, 0);
    EXPECT_EQ(Run(ImportAniWTLDrim, {u"12345DRIM.out"_s}, {u"1000"_s}), 1);
    EXPECT_TRUE(Exists(1000, 1));
    // 512 channels from run 1000 end at 1000 + 512 - 1 = 1511, so 1512 must not exist.
    EXPECT_TRUE(Exists(1511, 1));
    EXPECT_FALSE(Exists(1512, 1));
    // The source name on the first line only.
    const QStringList& lines = Log.ScreenLines();
    const auto first = lines.indexOf(u"Read: \"12345DRIM.out\" => Written: \"D0001000.001\""_s);
    ASSERT_GE(first, 0);
    // Further channels get blanks as wide as the text Read: "12345DRIM.out", 21 characters, so
    // that the arrows line up.
    EXPECT_EQ(lines[first + 1], QString(u"Read: \"12345DRIM.out\""_s.size(), u' ') +
                                    u" => Written: \"D0001001.001\""_s);
    EXPECT_FALSE(Log.AnyMessages());
    // Progress advances once per source file, however many channels it writes.
    EXPECT_EQ(Progress.Steps, 1);
    EXPECT_EQ(Progress.Closed, 1);
}

TEST_F(ImportRunTest, OverlappingBlocksKeepTheFirstFileAndReplaceOlderFiles) {
    WriteDrim(u"11111DRIM.out"_s, 4, 0);
    WriteDrim(u"22222DRIM.out"_s, 4, 5000);
    // A file that was there before the run may be replaced; one written during the run may not.
    // This leftover separates the two rules.
    WriteFile(Name(1000, 1).FullName, "left from before");
    // The first file takes runs 1000 to 1003, the second would take 1002 to 1005. It meets 1002 at
    // its first channel and is given up as a whole, so the free runs 1004 and 1005 stay unused as
    // well.
    EXPECT_EQ(
        Run(ImportAniWTLDrim, {u"11111DRIM.out"_s, u"22222DRIM.out"_s}, {u"1000"_s, u"1002"_s}), 1);
    EXPECT_EQ(CountsOf(1000, 1).value(0), u"0,10,20,30"_s); // the file before the run replaced
    EXPECT_EQ(CountsOf(1003, 1).value(0), u"3,13,23,33"_s); // still the first file's
    EXPECT_FALSE(Exists(1004, 1));                          // nothing of the second file
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotSaved);
    EXPECT_EQ(
        Messages.Shown[0].Details,
        QStringList{
            u"\"22222DRIM.out\": Output file \"D0001002.001\" was already written in this run."_s});
}

TEST_F(ImportRunTest, BlockPassingTheLastRunFailsBeforeItsFirstChannel) {
    WriteDrim(u"12345DRIM.out"_s, 4, 0);
    // The first run is valid by itself, so the start is allowed and the result is 0, not -1. Four
    // channels would end at 9999998 + 3 = 10000001, past the last run 9999999, and this has to be
    // noticed before 9999998 is written.
    EXPECT_EQ(Run(ImportAniWTLDrim, {u"12345DRIM.out"_s}, {u"9999998"_s}), 0);
    EXPECT_FALSE(Exists(9999998, 1));
    EXPECT_EQ(Log.MessageList, QStringList{ResultCodeMessage(ResultCantCreateFileName, English,
                                                             u"12345DRIM.out"_s)});
}

TEST_F(ImportRunTest, WrongRunListsStopStartBeforeAnything) {
    WriteDrim(u"12345DRIM.out"_s, 1, 0);
    WriteDrim(u"12346DRIM.out"_s, 1, 0);
    const QStringList names = {u"12345DRIM.out"_s, u"12346DRIM.out"_s};
    // One list for each kind of mistake: zero, eight digits, an empty line, a line missing.
    for (const QStringList& lines :
         {QStringList{u"0"_s, u"5"_s}, QStringList{u"10000000"_s, u"5"_s},
          QStringList{u"5"_s, u""_s}, QStringList{u"5"_s}}) {
        // Cleared on each pass because the size check below expects exactly one message.
        Messages.Shown.clear();
        EXPECT_EQ(Run(ImportAniWTLDrim, names, lines), -1);
        ASSERT_EQ(Messages.Shown.size(), 1U);
        EXPECT_EQ(Messages.Shown[0].Message, FormatText(CommonTexts().InputValueErrors, {u"1"_s}));
    }
    // Run 5 is the valid entry in each of the lists. Its absence shows that a partly valid list is
    // not carried out in part.
    EXPECT_FALSE(Exists(5, 1));
    EXPECT_TRUE(Log.ScreenLines().isEmpty());
}

// These sources are run without a run list. Z12345.Z67 becomes run 12345 with extension 67, while
// xy1234.dat becomes run 1234 with extension 1.
TEST_F(ImportRunTest, ZAndLLBFilesTakeRunAndExtensionFromTheName) {
    WriteFile(u"Z12345.Z01"_s, TextFileBytes(Z01Lines(u"Water"_s, Z01Numbers, Z01Names)));
    WriteFile(u"Z12345.Z67"_s, TextFileBytes(ZeeLines()));
    WriteFile(u"xy1234.dat"_s, LLBFile(128));
    WriteFile(u"xy1235.dat"_s, LLBFile(128).left(300)); // ends inside the counts
    EXPECT_EQ(Run(ImportRawILLZ01, {u"Z12345.Z01"_s}), 1);
    EXPECT_TRUE(Exists(12345, 1));
    EXPECT_EQ(Run(ImportAniILLZee, {u"Z12345.Z67"_s}), 1);
    EXPECT_TRUE(Exists(12345, 67));
    // One good and one truncated file: the result counts the good one, and the failure of the
    // other does not undo it.
    EXPECT_EQ(Run(ImportAniLLBPaxy, {u"xy1234.dat"_s, u"xy1235.dat"_s}), 1);
    EXPECT_TRUE(Exists(1234, 1));
    EXPECT_FALSE(Exists(1235, 1));
    // The bad file among good ones in the summary.
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back().Details,
              QStringList{u"\"xy1235.dat\": Error in file content."_s});
    // The item is read from what this call loaded, so the file has to be read first. ReadFast is
    // enough for a header item.
    EXPECT_EQ(ReadBlocksFromFile(WorkPath(Name(1234, 1).FullName), ReadFast), ResultOK);
    EXPECT_EQ(ReadHeaderItemFloat(SetupBlock, SetupSD), 5.5); // 5 m + the sample window
}

// A file that cannot be read is named in the summary, whatever the reader reports.
TEST_F(ImportRunTest, FailedFilesAreNamedInTheSummary) {
    // Each case stands for another place of failure: the text parser, a binary file too short, the
    // decompressor, and the comparison with the detector size.
    const struct {
        TImportSource Source;
        QString Name;
        QByteArray Content;
        QString Line;
    } cases[] = {
        {ImportAniWTLDrim, u"12345DRIM.out"_s, "garbage\n1 2 3\n",
         u"\"12345DRIM.out\": Error in file content."_s},
        {ImportAniLLBPaxe, u"xe1234.dat"_s, "short", u"\"xe1234.dat\": Error in file content."_s},
        {ImportAniIllD22gz, u"123456.gz"_s, "\x1f\x8b garbage",
         u"\"123456.gz\": Error in temporary file."_s},
        // A numor of 24 cells, not of the instrument's detector.
        {ImportAniILLD11, u"123456"_s,
         (ILLFixtures::Header({{5, 1.0}}) + ILLFixtures::DataStart() +
          ILLFixtures::ValueBlock(ILLFixtures::Frame(1, 24)))
             .join(u'\n')
             .toLatin1(),
         u"\"123456\": File content does not match current detector size."_s},
    };
    for (const auto& c : cases) {
        WriteFile(c.Name, c.Content);
        Messages.Shown.clear();
        // A run list is given just to the sources that take one; the LLB case goes without.
        const QStringList runs =
            ImportSourceHasRunList(c.Source) ? QStringList{u"7"_s} : QStringList();
        EXPECT_EQ(Run(c.Source, {c.Name}, runs), 0) << c.Name.toStdString();
        ASSERT_EQ(Messages.Shown.size(), 1U) << c.Name.toStdString();
        EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
        EXPECT_EQ(Messages.Shown[0].Details, QStringList{c.Line});
    }
}

// The closing message tells files that were read but could not be written (a folder in the way
// of the output) from files that could not be read.
TEST_F(ImportRunTest, TheClosingMessageSaysWhetherFilesWereNotReadOrNotSaved) {
    WriteDrim(u"11111DRIM.out"_s, 1, 0);
    WriteFile(u"22222DRIM.out"_s, "garbage\n1 2 3\n");
    // The folder bears the name of the output file for run 7 and is not empty, so neither writing
    // over it nor a simple removal can clear the way.
    ASSERT_TRUE(QDir(TempDir.path()).mkpath(Name(7, 1).FullName + u"/inside"_s));
    const struct {
        const char* Case;
        QStringList Names;
        QString Heading;
    } cases[] = {
        {"not read", {u"22222DRIM.out"_s}, CommonTexts().SomeFilesNotLoaded},
        {"not saved", {u"11111DRIM.out"_s}, CommonTexts().SomeFilesNotSaved},
        {"both", {u"11111DRIM.out"_s, u"22222DRIM.out"_s}, CommonTexts().SomeFilesFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Messages.Shown.clear();
        // One run line per file name, as the input check demands. In the case "both",
        // 11111DRIM.out gets the blocked run 7 and 22222DRIM.out the free run 9, so the second
        // fails from its content alone.
        EXPECT_EQ(Run(ImportAniWTLDrim, c.Names,
                      c.Names.size() == 1 ? QStringList{u"7"_s} : QStringList{u"7"_s, u"9"_s}),
                  0);
        ASSERT_EQ(Messages.Shown.size(), 1U);
        EXPECT_EQ(Messages.Shown[0].Message, c.Heading);
    }
}

TEST_F(ImportRunTest, IllNumorsRunThroughTheChannelDataSet) {
    // The numor below holds 24 values, so both detectors are set to 6 x 4 = 24 cells; otherwise it
    // would be refused for its size.
    for (const TDetector detector : {DetILLD11, DetILLD22}) {
        DetectorTable[detector].SizeX = 6;
        DetectorTable[detector].SizeY = 4;
    }
    // Names a parameter that the numor does not have. This must not make the import fail.
    GlobalSettings.ImportILLD11D22IEEE8 = 500;
    const std::map<int, double> parameters = {{3, 6000.0}, {5, 123456.0}, {7, 3.0},
                                              {53, 60.0},  {59, 3.6},     {60, 1.0}};
    const QStringList lines = ILLFixtures::Header(parameters) + ILLFixtures::DataStart() +
                              ILLFixtures::ValueBlock(ILLFixtures::Frame(1, 24));
    WriteFile(u"123456"_s, lines.join(u'\n').toLatin1() + '\n');
    EXPECT_EQ(Run(ImportAniILLD11, {u"123456"_s}, {u"3456000"_s}), 1);
    EXPECT_TRUE(Exists(3456000, 1));

    // Without the decompressor a D22 import stops at once; D11 still runs.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    // The refusal comes from the start check, hence -1. The file 123456.z was never written: the
    // missing program is reported before the file is looked for.
    EXPECT_EQ(Run(ImportAniILLD22z, {u"123456.z"_s}, {u"7"_s}), -1);
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back().Message,
              FormatText(CommonTexts().ToolProgramNotFound, {u"gunzip"_s}));
    // Still with the empty PATH: a plain D11 file needs no decompressor.
    EXPECT_EQ(Run(ImportAniILLD11, {u"123456"_s}, {u"8"_s}), 1);
    qputenv("PATH", path);
    EXPECT_TRUE(Exists(8, 1));
}

// The IEEE parameters are taken at Start: the window may change them while the run goes on,
// and no file after the change may see it.
TEST_F(ImportRunTest, IEEEParametersChangedDuringTheRunDoNotReachItsFiles) {
    for (const TDetector detector : {DetILLD11, DetILLD22}) {
        DetectorTable[detector].SizeX = 6;
        DetectorTable[detector].SizeY = 4;
    }
    // Parameter 31 is 290.5 and parameter 33 is 7.25 in both files, so exchanged parameter numbers
    // would show as exchanged values.
    GlobalSettings.ImportILLD11D22IEEE1 = 31;
    GlobalSettings.ImportILLD11D22IEEE2 = 33;
    const QStringList lines = ILLFixtures::Header({{5, 1000.0}, {31, 290.5}, {33, 7.25}}) +
                              ILLFixtures::DataStart() +
                              ILLFixtures::ValueBlock(ILLFixtures::Frame(1, 24));
    for (const QString& name : {u"123456"_s, u"123457"_s})
        WriteFile(name, lines.join(u'\n').toLatin1() + '\n');
    // Swaps the two settings while the run is under way. If the import read the settings for each
    // file, a file after the swap would get 7.25 in SampleIEEE1 instead of 290.5.
    Progress.OnStep = [](int) {
        GlobalSettings.ImportILLD11D22IEEE1 = 33;
        GlobalSettings.ImportILLD11D22IEEE2 = 31;
    };
    ASSERT_EQ(Run(ImportAniILLD11, {u"123456"_s, u"123457"_s}, {u"10"_s, u"20"_s}), 2);
    for (const std::int32_t run : {10, 20}) {
        ASSERT_EQ(ReadBlocksFromFile(WorkPath(Name(run, 1).FullName), ReadFull), ResultOK);
        EXPECT_EQ(ReadHeaderItemFloat(SampleBlock, SampleIEEE1), 290.5) << run;
        EXPECT_EQ(ReadHeaderItemFloat(SampleBlock, SampleIEEE2), 7.25) << run;
    }
    // Shows that the steps, and with them the swap, really took place; without them the checks
    // above would prove nothing.
    EXPECT_EQ(Progress.Steps, 2);
}

} // namespace
