/*
 * Checks the path of a listmode import from the edit texts to the written files.
 * CheckListmodeInput turns texts and channel table into numbers, errors and marks;
 * RunListmodeImport takes that check and writes one file per time channel; the tests then read
 * files, log and recorded messages back. The first part calls the check and the small helpers
 * alone, the second runs against an importer with made-up counts, and the last imports event files
 * built by the tests. Directories, detector table and settings are global, so a fixture's SetUp
 * must come before a run, and loops over cases call it again.
 */
#include "accessories/ListmodeRun.h"

#include "ILLFixtures.h"
#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "output/ExecutionLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// Trigger numbers and the input check

TListmodeEditTexts MesydaqOneTexts() {
    // The valid starting point of the trigger number tests: a range from 0 s to 1 min 0 s. The
    // cases below take a fresh copy and spoil it, so a value changed here moves the expected 1 to
    // 609 as well.
    TListmodeEditTexts texts;
    texts.TimeMinH = texts.TimeMinM = texts.TimeMinS = u"0"_s;
    texts.TimeMaxH = texts.TimeMaxS = u"0"_s;
    texts.TimeMaxM = u"1"_s;
    texts.TotalTriggers = u"1000"_s;
    texts.Preset = u"100"_s;
    texts.Clock = u"1.015730"_s;
    return texts;
}

// The end of the range is 60 x 1.015730 x 1000 / 100 = 609.438, which becomes 609. The start is
// raised from 0 to 1 because trigger numbers count from 1 here.
TEST(ListmodeTriggerNumbersTest, TimeRangeGivesTriggerNumbers) {
    // 0 s gives 0, raised to 1; 60 s gives 609.438, rounded.
    TListmodeMarks marks;
    int errors = 0;
    // The result is optional-like: it must be tested before First and Last are read, hence the
    // ASSERT, which leaves the test when there are no numbers.
    const auto numbers = CalculateTriggerNumbers(MesydaqOneTexts(), marks, errors);
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->First, 1);
    EXPECT_EQ(numbers->Last, 609);
    // The line for the window is made from the same texts, so it must name the same two numbers as
    // the calculation.
    EXPECT_EQ(CalculatedTriggerNumbersLine(MesydaqOneTexts(), English),
              u"=> Calculated trigger numbers: 1 to 609"_s);

    // Field is a pointer to a member, so that a row of the table can name the one text it
    // replaces.
    struct TCase {
        const char* Name;
        QString TListmodeEditTexts::*Field;
        QString Value;
        TListmodeMark Mark;
    };
    // Even at the rate of the valid texts, 10.1573 triggers a second, 100000 h are 360000000 s and
    // give about 3.66e9 triggers, above 2147483647. In the reversed case 70 s is accepted as a
    // seconds text, although it is above 59; it is the comparison with the end at 60 s that fails,
    // so the mark goes to the end of the range.
    const TCase cases[] = {
        {"preset 0", &TListmodeEditTexts::Preset, u"0"_s, ListmodeMarkPreset},
        {"no clock", &TListmodeEditTexts::Clock, u""_s, ListmodeMarkClock},
        {"negative minutes", &TListmodeEditTexts::TimeMinM, u"-1"_s, ListmodeMarkTimeMinM},
        // Beyond 2147483647 triggers.
        {"too many", &TListmodeEditTexts::TimeMaxH, u"100000"_s, ListmodeMarkRangeTo},
        // The end before the start.
        {"reversed", &TListmodeEditTexts::TimeMinS, u"70"_s, ListmodeMarkRangeTo},
    };
    for (const TCase& c : cases) {
        TListmodeEditTexts texts = MesydaqOneTexts();
        texts.*c.Field = c.Value;
        // This case changes a second text besides its Field; the table has room for one only.
        if (std::string_view(c.Name) == "too many")
            texts.TotalTriggers = u"2000000000"_s;
        TListmodeMarks caseMarks;
        int caseErrors = 0;
        EXPECT_FALSE(CalculateTriggerNumbers(texts, caseMarks, caseErrors)) << c.Name;
        // One bad text must count once: an unreadable value may not bring a second error from the
        // range comparison that would have used it.
        EXPECT_EQ(caseErrors, 1) << c.Name;
        EXPECT_TRUE(caseMarks.test(c.Mark)) << c.Name;
        // With refused texts the line is empty rather than showing half a result.
        EXPECT_EQ(CalculatedTriggerNumbersLine(texts, English), QString()) << c.Name;
    }
}

// Holds an input that passes the check without an error, so that a test can break one thing and
// attribute the outcome to it. Input and Channels are changed in place, and Check reads them anew
// at each call.
class ListmodeInputCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        // Both members are replaced by fresh objects because the tests below call SetUp again
        // inside their loops; without this, the change of one case would leak into the next.
        Input = TListmodeRunInput();
        Channels = TListmodeChannelTable();
        Input.Source = ListmodeSourceWTLMesydaq2;
        // Trigger and monitors sit on three different counters, since the check refuses a monitor
        // that shares the trigger's counter.
        Input.Options.Trigger = ListmodeTriggerCh1;
        Input.Options.Monitor1 = ListmodeMonitorCh2;
        Input.Options.Monitor2 = ListmodeMonitorCh3;
        // Two files need two output run lines while the output is individual; with 10 channels
        // they claim the runs 100 to 109 and 200 to 209.
        Input.FileNames = {u"M0000001.md2"_s, u"M0000002.md2"_s};
        Input.OutputRunLines = {u"100"_s, u"200"_s};
        // Trigger and time texts are both filled in, but they count only once Options.Range
        // selects them. The time range is 10 s to 1 min 0 s.
        Input.Texts.TriggersMin = u"3"_s;
        Input.Texts.TriggersMax = u"5"_s;
        Input.Texts.TimeMinH = Input.Texts.TimeMinM = Input.Texts.TimeMaxH = u"0"_s;
        Input.Texts.TimeMinS = u"10"_s;
        Input.Texts.TimeMaxM = u"1"_s;
        Input.Texts.TimeMaxS = u"0"_s;
        Input.Texts.Monitor1Value = Input.Texts.Monitor2Value = u"5"_s;
        ASSERT_TRUE(Channels.SetNumberOfChannels(10));
        Channels.SetTimeBase(1e-7);
        // The linear law takes the one parameter 0.001; the second is passed as undefined. After
        // this no width is empty, which the check would count as an error.
        ASSERT_TRUE(Channels.FillChannelWidths(ListmodeChannelsWidthLinear, ListmodeChannelsASec,
                                               0.001, UndefinedFloat));
    }

    TListmodeInputCheck Check() { return CheckListmodeInput(Input, Channels); }

    TListmodeRunInput Input;
    TListmodeChannelTable Channels;
};

TEST_F(ListmodeInputCheckTest, ValuesHandedToTheImporters) {
    // No range is selected yet, so the texts for 10 s to 60 s are left aside and the limits are
    // the widest possible: 0 to LargestInt64.
    TListmodeInputCheck check = Check();
    EXPECT_EQ(check.Errors, 0);
    EXPECT_EQ(check.TimeMin, 0);
    EXPECT_EQ(check.TimeMax, LargestInt64);
    EXPECT_EQ(check.OutputRuns, (std::vector<std::int32_t>{100, 200}));

    // Triggers 3 to 5: the counter sources count from 0, the first Mesydaq source from 1.
    Input.Options.Range = ListmodeRangeTriggers;
    check = Check();
    EXPECT_EQ(std::pair(check.TriggerMin, check.TriggerMax), std::pair(2, 4));
    Input.Source = ListmodeSourceWTLMesydaq1;
    Input.Options.TriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1Fast;
    check = Check();
    EXPECT_EQ(std::pair(check.TriggerMin, check.TriggerMax), std::pair(3, 5));
    // Without a trigger the texts 3 and 5 are ignored although the range is still set to triggers,
    // and the limits open up to the full span.
    Input.Options.TriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1None;
    check = Check();
    EXPECT_EQ(std::pair(check.TriggerMin, check.TriggerMax), std::pair(1, 2147483647));

    // Time 10 s to 60 s in ticks of 100 ns.
    Input.Source = ListmodeSourceILLD22;
    Input.Options.Range = ListmodeRangeTime;
    check = Check();
    EXPECT_EQ(check.Errors, 0);
    // 10 s / 1e-7 s = 100000000 ticks, and 60 s / 1e-7 s = 600000000 ticks.
    EXPECT_EQ(check.TimeMin, 100'000'000);
    EXPECT_EQ(check.TimeMax, 600'000'000);

    // The value text is read when the monitor is fixed. It replaces the 5 of SetUp, so a stale
    // value would show.
    Input.Options.Monitor1 = ListmodeMonitorFixed;
    Input.Texts.Monitor1Value = u"123"_s;
    EXPECT_EQ(Check().Monitor1Value, 123);
}

// Each case makes a single change to the valid input and must yield exactly one error with exactly
// the listed marks. A check that reports a follow-on error, or marks a neighbouring label too,
// fails here.
TEST_F(ListmodeInputCheckTest, RefusedInputsMarkTheirLabels) {
    struct TCase {
        const char* Name;
        // Changes are functions rather than values because some cases must alter several fields,
        // or the list of run lines, together.
        std::function<void(TListmodeRunInput&)> Change;
        std::vector<TListmodeMark> Marks; // empty: an error without a mark
    };
    const TCase cases[] = {
        {"monitor 1 on the trigger counter",
         [](auto& in) {
             // Monitor 2 stays on counter 3, so monitor 1 is the only one in conflict with the
             // trigger.
             in.Options.Trigger = ListmodeTriggerCh2;
             in.Options.Monitor1 = ListmodeMonitorCh2;
         },
         {ListmodeMarkMoni1}},
        {"monitor 2 on the trigger counter",
         [](auto& in) { in.Options.Monitor2 = ListmodeMonitorCh1; },
         {ListmodeMarkMoni2}},
        {"two fixed monitors",
         [](auto& in) { in.Options.Monitor1 = in.Options.Monitor2 = ListmodeMonitorFixed; },
         {ListmodeMarkMoni2}},
        {"fixed monitor 0",
         [](auto& in) {
             // Zero is refused for a fixed monitor. The error is counted but has no label of its
             // own, so the expected set of marks is empty.
             in.Options.Monitor1 = ListmodeMonitorFixed;
             in.Texts.Monitor1Value = u"0"_s;
         },
         {}},
        {"frequency without a period",
         [](auto& in) { in.Options.Trigger = ListmodeTriggerFrequency; },
         {ListmodeMarkTriggerValue}},
        {"time range ending at its start",
         [](auto& in) {
             // This makes the end 0 min 10 s, equal to the start. An empty range is refused just
             // as a reversed one is, with the mark at the end of the range.
             in.Options.Range = ListmodeRangeTime;
             in.Texts.TimeMaxM = u"0"_s;
             in.Texts.TimeMaxS = u"10"_s;
         },
         {ListmodeMarkRangeTo}},
        {"time edit not a number",
         [](auto& in) {
             // The unreadable edit is marked itself; the range is not compared as well, or a
             // second error would appear.
             in.Options.Range = ListmodeRangeTime;
             in.Texts.TimeMinM = u"x"_s;
         },
         {ListmodeMarkTimeMinM}},
        {"first trigger 0",
         [](auto& in) {
             // Trigger numbers typed by the user start at 1, although the counter sources get them
             // counted from 0.
             in.Options.Range = ListmodeRangeTriggers;
             in.Texts.TriggersMin = u"0"_s;
         },
         {ListmodeMarkRangeTriggers}},
        {"last trigger before the first",
         [](auto& in) {
             // The range would run from 3 to 2, so the end is marked and not the first trigger.
             in.Options.Range = ListmodeRangeTriggers;
             in.Texts.TriggersMax = u"2"_s;
         },
         {ListmodeMarkRangeTo}},
        {"run 0", [](auto& in) { in.OutputRunLines[0] = u"0"_s; }, {ListmodeMarkOutputRuns}},
        {"run above 9999999",
         [](auto& in) { in.OutputRunLines[1] = u"10000000"_s; },
         {ListmodeMarkOutputRuns}},
        {"last block beyond 9999999",
         [](auto& in) { in.OutputRunLines[1] = u"9999991"_s; },
         {ListmodeMarkOutputRuns}},
        {"overlapping blocks",
         [](auto& in) {
             // With 10 channels the blocks are 200 to 209 and 191 to 200: they share run 200. One
             // run lower, 190, would make them adjacent and valid.
             in.OutputRunLines = {u"200"_s, u"191"_s};
         },
         {ListmodeMarkOutputRuns}},
        {"a line missing",
         [](auto& in) { in.OutputRunLines.removeLast(); },
         {ListmodeMarkOutputRuns}},
        {"two lines for added output",
         [](auto& in) { in.Output = ListmodeOutputAdd; },
         {ListmodeMarkOutputRuns}},
    };
    for (const TCase& c : cases) {
        // SetUp is called by hand to undo the previous case. A failing ASSERT inside it leaves
        // SetUp but not this loop.
        SetUp();
        c.Change(Input);
        const TListmodeInputCheck check = Check();
        EXPECT_EQ(check.Errors, 1) << c.Name;
        TListmodeMarks expected;
        for (const TListmodeMark mark : c.Marks)
            expected.set(mark);
        // The whole sets are compared, so an additional mark is as wrong as a missing one.
        EXPECT_EQ(check.Marks, expected) << c.Name;
    }
    // Adjacent blocks are fine, and so is the last block ending at 9999999.
    SetUp();
    // The blocks are 9999990 to 9999999 and 9999980 to 9999989. They touch without overlapping,
    // and the lines need not be in rising order. A block from 9999991 would end at 10000000, which
    // is why the case above refuses it.
    Input.OutputRunLines = {u"9999990"_s, u"9999980"_s};
    EXPECT_EQ(Check().Errors, 0);
    // An empty width is an error; the widths after it are still readable.
    Channels.SetWidth(3, UndefinedFloat);
    // One empty cell among filled ones counts as one error, unlike the wholly empty table of the
    // next test.
    EXPECT_EQ(Check().Errors, 1);
    EXPECT_EQ(Channels.WidthText(3), u"?"_s);
}

// A table without any width is missing the width law's parameters: those are the errors the
// user must fix, one each, not every empty cell.
TEST_F(ListmodeInputCheckTest, AnEmptyTableIsMissingTheWidthLawsParameters) {
    // A and B are the parameter texts of the width law; Errors is given separately from Marks
    // because empty cells count as errors without setting a mark in that set.
    struct TCase {
        const char* Name;
        TListmodeChannelsWidth Law;
        QString A, B;
        std::vector<TListmodeMark> Marks;
        int Errors;
    };
    // The linear law needs A alone, so a missing B is no error there. A text of one blank counts
    // as missing like an empty one. In the last case A is there but no width was filled in, so the
    // 100 empty cells are counted one by one.
    const TCase cases[] = {
        {"linear, no A",
         ListmodeChannelsWidthLinear,
         QString(),
         QString(),
         {ListmodeMarkChannelsA},
         1},
        {"exponential, no A and B",
         ListmodeChannelsWidthExponential,
         QString(),
         u" "_s,
         {ListmodeMarkChannelsA, ListmodeMarkChannelsB},
         2},
        {"exponential, no B",
         ListmodeChannelsWidthExponential,
         u"0.001"_s,
         QString(),
         {ListmodeMarkChannelsB},
         1},
        // A given but not yet applied: the cells are what is missing.
        {"linear, A", ListmodeChannelsWidthLinear, u"0.001"_s, QString(), {}, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        // The table filled by SetUp is thrown away: the new one has 100 channels and not a single
        // width.
        Channels = TListmodeChannelTable();
        ASSERT_TRUE(Channels.SetNumberOfChannels(100));
        Input.ChannelsWidth = c.Law;
        Input.Texts.ChannelsA = c.A;
        Input.Texts.ChannelsB = c.B;
        const TListmodeInputCheck check = Check();
        EXPECT_EQ(check.Errors, c.Errors);
        TListmodeMarks expected;
        for (const TListmodeMark mark : c.Marks)
            expected.set(mark);
        EXPECT_EQ(check.Marks, expected);
        // The first cell is marked exactly when no parameter label is, so the user is pointed to
        // either the parameters or the cells, not to both.
        EXPECT_EQ(Channels.WidthMarked(0), c.Marks.empty());
    }
}

// The suggestions come from the digits of the name. For M1234567 the last three, 567, are followed
// by 0000; for 123456 the last four, 3456, are followed by 000. Both give seven digits. A name
// without digits leaves just the zeros.
TEST(ListmodeOutputRunsTest, RunsAndSuggestionsFromNames) {
    const QStringList names = {u"M1234567.md2"_s, u"Mxyz.md2"_s};
    EXPECT_EQ(ListmodeRunSuggestions(names, ListmodeWTLMesydaq2, false),
              (QStringList{u"5670000"_s, u"0000"_s}));
    EXPECT_EQ(ListmodeRunSuggestions({u"123456.lst"_s}, ListmodeILLD22, true),
              (QStringList{u"3456000"_s}));
    const TOutputSuggestionCaptions captions =
        OutputSuggestionCaptions(ListmodeSourceILLD22, English);
    EXPECT_EQ(captions.Label, u"Suggestions for \"123456\":"_s);
    // The caption shows the split between the digits kept and the zeros for the channels, matching
    // the 3456000 suggested above.
    EXPECT_EQ(captions.Button2, u"3456-000"_s);
    QString name;
    // The static name keeps the digits of the listmode name, leading zero included, and swaps the
    // rest: D and .001 for Mesydaq, .gz for ILL D22. Letters in place of the digits give no static
    // name, and the error is returned as a code.
    ASSERT_EQ(StaticFileName(ListmodeSourceWTLMesydaq2, u"M1234567.md2"_s, name), ResultOK);
    EXPECT_EQ(name, u"D1234567.001"_s);
    ASSERT_EQ(StaticFileName(ListmodeSourceILLD22, u"012345.lst"_s, name), ResultOK);
    EXPECT_EQ(name, u"012345.gz"_s);
    EXPECT_EQ(StaticFileName(ListmodeSourceWTLMesydaq1, u"Mabcdefg.mdat"_s, name),
              ResultCantCreateFileName);
}

// ---------------------------------------------------------------------------------------------
// The run against an importer that makes its data sets up

constexpr int SizeX = 6;
// The detector has 6 x 4 = 24 cells, so a channel filled with the value v has the sum 24 v. The
// static files and numors written further down use the same two sizes.
constexpr int SizeY = 4;

// Each import gives every cell of channel c the count (file number + 1) * (c + 1); the file
// number is the position of the name in the list of the test.
class TFakeImporter final : public TListmodeImporter {
public:
    // Stands in for reading a static file. The request is noted before the lookup, so names that
    // are not found are recorded too; in that case the file is left untouched. The file must
    // already have a channel, since the monitor is stored in the first one.
    TResultCode LoadStaticFile(TDataFile& file, const QString& name, TReadMode) override {
        StaticRequests << name;
        const auto found = Statics.find(name);
        if (found == Statics.end())
            return ResultFileNotFound;
        file.WriteItem(SampleBlock, SampleName, found->second);
        file.Channels[0].ChannelMoni1 = 1000;
        return ResultOK;
    }
    // Numors take the same route, so both kinds of static file end up in StaticRequests.
    TResultCode ImportStaticNumor(TDataFile& file, const QString& name,
                                  const TILLD11D22Options&) override {
        return LoadStaticFile(file, name, ReadFull);
    }
    TResultCode ImportListmode(TDataFile& file, const QString& name, const TChannelDefs& defs,
                               const TListmodeImportCall& call) override {
        // Noted before the failure is looked up, so Calls also holds the imports that fail.
        Calls.push_back({name, call});
        // A failing import returns before the file is dimensioned. The run therefore cannot rely
        // on the first entry to give a sum its size.
        if (const auto failure = Failures.find(name); failure != Failures.end())
            return failure->second;
        // The channels must exist before the loop below fills them; their number comes from the
        // definitions handed in by the run.
        file.Dimension(DetOther, static_cast<std::int32_t>(defs.size()));
        file.ChannelDefs = defs;
        // A name that is not in Names has the index -1 and gets the value 0, so its counts are all
        // zero; Names has to follow the input's files when counts are checked.
        const int value = static_cast<int>(Names.indexOf(name)) + 1;
        for (std::size_t c = 0; c < file.Channels.size(); ++c) {
            TOneChannel& channel = file.Channels[c];
            // The row is a view of the channel's data, so filling the loop variable changes the
            // channel itself.
            for (const auto row : channel.ChannelDetector)
                std::fill(row.begin(), row.end(), value * static_cast<int>(c + 1));
            // The sum must agree with the cells: for the second file and the last of ten channels
            // it is 2 x 10 x 24 = 480.
            channel.ChannelSum = value * static_cast<int>(c + 1) * SizeX * SizeY;
            channel.ChannelTime = 1.0;
            // Passes the static monitor through, so that what the run took from the static file
            // can reach the output.
            channel.ChannelMoni1 = call.Monitor1Static;
        }
        // Three files give 10, 20 and 30 events, which is where the total of 60 in the added
        // output comes from.
        file.EventsTotal = 10 * value;
        file.ImportNameOfFile = name;
        file.VarContentExists = true;
        return ResultOK;
    }

    // The order of these names decides the counts, so SetUp copies them from Input.FileNames.
    QStringList Names;
    std::map<QString, QString> Statics; // static name -> sample name
    // The code to return for a file; a name without an entry imports normally.
    std::map<QString, TResultCode> Failures;
    QStringList StaticRequests;
    // Keeps the parameters of each import call in order, so a test can see which monitor values
    // and trigger limits the run passed on.
    std::vector<std::pair<QString, TListmodeImportCall>> Calls;
};

// Prepares three files with ten channels each for the fake importer, of which the second has no
// static file. Tests that need other files or channels change the members after SetUp.
class ListmodeRunTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Reading and writing use the same temporary directory: static files placed there are
        // found by the run, and the tests can load what the run wrote.
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DataDirectoryRead = TempDir.path();
        // The table is global and the sizes here are those the fake importer fills. Two modules
        // and four counters also decide the columns of the summary table.
        DetectorTable[DetOther].SizeX = SizeX;
        DetectorTable[DetOther].SizeY = SizeY;
        DetectorTable[DetOther].DetectorModules = 2;
        DetectorTable[DetOther].CounterInputs = 4;
        Input = TListmodeRunInput();
        Channels = TListmodeChannelTable();
        // A fresh importer forgets the failures, calls and requests of the previous case. Messages
        // and Progress are not touched in this body, so tests that loop reset what they check
        // there.
        Importer = TFakeImporter();
        Log.ClearText();
        Summary.MinimizeTable();
        Input.Source = ListmodeSourceWTLMesydaq2;
        Input.Options.Trigger = ListmodeTriggerCh1;
        Input.Options.Monitor1 = ListmodeMonitorCh2;
        Input.Options.Monitor2 = ListmodeMonitorCh3;
        Input.FileNames = {u"M0000011.md2"_s, u"M0000012.md2"_s, u"M0000013.md2"_s};
        Input.OutputRunLines = {u"100"_s, u"200"_s, u"300"_s};
        // Gives the files 11, 12 and 13 the values 1, 2 and 3.
        Importer.Names = Input.FileNames;
        Importer.Statics = {{u"D0000011.001"_s, u"first"_s}, {u"D0000013.001"_s, u"third"_s}};
        ASSERT_TRUE(Channels.SetNumberOfChannels(10));
        Channels.SetTimeBase(1e-7);
        ASSERT_TRUE(Channels.FillChannelWidths(ListmodeChannelsWidthLinear, ListmodeChannelsASec,
                                               0.001, UndefinedFloat));
    }

    TListmodeRunResult Run() { return Run(Importer); }
    // An item of the first time channel's file of an output run, as written; empty when the file
    // cannot be read.
    static QString WrittenItem(int run, TBlock block, TItem item) {
        // An unreadable file gives an empty text, while a readable file without the item gives
        // ItemNotFound, so a test can tell the two apart.
        TBlockFile written;
        if (written.LoadFromFile(Name(run, 1).FullName, FileLocationWorkRead, ReadFull) != ResultOK)
            return {};
        return written.ReadItem(block, item);
    }
    TListmodeRunResult Run(TListmodeImporter& importer) {
        // The check is made from the present Input right before the run, so the run numbers and
        // limits handed over belong to the same input. An error in it is recorded but does not
        // stop the run.
        const TListmodeInputCheck check = CheckListmodeInput(Input, Channels);
        EXPECT_EQ(check.Errors, 0);
        return RunListmodeImport(Input, check, Channels.ChannelDefs(), importer, Log, Summary);
    }

    // The cell (0, 0) and an item of a written file.
    struct TWritten {
        // The value -1 cannot come from the made-up counts, so it stands for a file that could not
        // be read or that has no counts.
        std::int32_t Cell = -1;
        QString SampleName;
        QString Import;
    };
    TWritten Read(int run) {
        TBlockFile file;
        TWritten written;
        if (file.LoadFromFile(Name(run, 1).FullName, FileLocationWorkRead, ReadFull) != ResultOK)
            return written;
        // The first line of the counts block is row 0; the text before its first comma is the cell
        // (0, 0).
        written.Cell = file.Buffer[CountsBlock].isEmpty()
                           ? -1
                           : file.Buffer[CountsBlock][0].section(u',', 0, 0).toInt();
        written.SampleName = file.ReadItem(SampleBlock, SampleName);
        written.Import = file.ReadItem(HistoryBlock, HistoryImport);
        return written;
    }

    TListmodeRunInput Input;
    TListmodeChannelTable Channels;
    TFakeImporter Importer;
    TExecutionLog Log;
    TTextTable Summary;
    // The run is not handed these two as arguments, yet its messages and progress steps arrive
    // here; they have to live as long as the run does.
    TRecordingMessages Messages;
    TRecordingProgress Progress;
};

// Three files times ten channels give 30 files. The channel is added to the run number: index 19
// is the last channel of the second block, run 200 + 9.
TEST_F(ListmodeRunTest, IndividualOutputsWriteABlockPerFile) {
    const TListmodeRunResult result = Run();
    EXPECT_EQ(result.Outputs, 3);
    ASSERT_EQ(result.Written.size(), 30U);
    EXPECT_EQ(result.Written.front().FullName, u"D0000100.001"_s);
    EXPECT_EQ(result.Written[19].FullName, u"D0000209.001"_s);
    EXPECT_EQ(result.Written.back().FullName, u"D0000309.001"_s);
    EXPECT_EQ(Read(100).Cell, 1);
    // Channel 9 of the second file holds 2 x 10 = 20 in each cell.
    EXPECT_EQ(Read(209).Cell, 20);
    EXPECT_EQ(Read(300).Import,
              u"Trigger:Channel_1,Range:All,Monitor1:Channel_2,Monitor2:Channel_3,Add:No"_s);
    // Each output starts from an empty header: the second file had no static file and does not
    // carry the first one's sample name.
    EXPECT_EQ(Read(100).SampleName, u"first"_s);
    EXPECT_EQ(Read(200).SampleName, ItemNotFound);
    EXPECT_EQ(Read(300).SampleName, u"third"_s);
    // Each file is asked for once and in order, including the one that does not exist; its absence
    // is logged but raises no message.
    EXPECT_EQ(Importer.StaticRequests,
              (QStringList{u"D0000011.001"_s, u"D0000012.001"_s, u"D0000013.001"_s}));
    EXPECT_TRUE(Log.ScreenLines().contains(
        u"\"M0000011.md2\": Additional information included from static file \"D0000011.001\"."_s));
    EXPECT_TRUE(Log.ScreenLines().contains(u"\"M0000012.md2\": No matching static file found."_s));
    EXPECT_TRUE(Messages.Shown.empty());
    // One step per file, and the progress display is closed once at the end.
    EXPECT_EQ(Progress.Steps, 3);
    EXPECT_EQ(Progress.Closed, 1);
}

TEST_F(ListmodeRunTest, AddedOutputWritesTheSumOnce) {
    Input.Output = ListmodeOutputAdd;
    // Added output wants exactly one run line, whatever the number of files.
    Input.OutputRunLines = {u"500"_s};
    Input.Options.Monitor1 = ListmodeMonitorStatic;
    const TListmodeRunResult result = Run();
    EXPECT_EQ(result.Outputs, 1);
    ASSERT_EQ(result.Written.size(), 10U);
    EXPECT_EQ(Read(500).Cell, 1 + 2 + 3);
    // The last channel has ten times the counts of the first: (1 + 2 + 3) x 10 = 60.
    EXPECT_EQ(Read(509).Cell, (1 + 2 + 3) * 10);
    EXPECT_TRUE(Read(500).Import.endsWith(u"Add:Yes"_s));
    // Only the output point takes the static file's header; every entry its monitors.
    EXPECT_EQ(Read(500).SampleName, u"third"_s);
    ASSERT_EQ(Importer.Calls.size(), 3U);
    // The first file gets the 1000 of its own static file. The second has none and gets 0, so the
    // value of the file before it is not carried over.
    EXPECT_EQ(Importer.Calls[0].second.Monitor1Static, 1000);
    EXPECT_EQ(Importer.Calls[1].second.Monitor1Static, 0);
    const QStringList& lines = Log.ScreenLines();
    // The search for the events line starts at the heading of the sum, since an earlier report
    // could contain such a line as well.
    const auto sum = lines.indexOf(u"=> Sum:"_s);
    ASSERT_GE(sum, 0);
    EXPECT_EQ(lines.indexOf(u"Events: 60 total."_s, sum), sum + 3);
    // Every file's events are in the written sum.
    EXPECT_TRUE(lines.contains(u"Processed successfully: 3, not processed: 0"_s));
    // The summary: a heading per column, then a row per report (three files and the sum).
    const auto heading = lines.indexOf(QRegularExpression(u"^ *Data file, .*Counter 4$"_s));
    // A list searched with a regular expression needs a match of the entire line, hence the .* in
    // the pattern; filter below finds its text anywhere in a line.
    ASSERT_GE(heading, 0);
    EXPECT_EQ(lines[heading].count(u"Detector"_s), 2); // one per module
    EXPECT_EQ(lines.mid(heading + 1).filter(u"M00000"_s).size(), 4);
}

// Covers entries that fail and runs that are stopped, for both kinds of output. With individual
// outputs a failed entry leaves its run unused and the others keep theirs; a stopped run keeps the
// blocks already written, while a stopped sum is not written.
TEST_F(ListmodeRunTest, FailedEntriesAreReportedAndLeftOut) {
    struct TCase {
        const char* Name;
        TListmodeOutput Output;
        QString Failing;
        // The value -1 lets the run go through all files.
        int AbortAfter;
        std::vector<int> Runs;  // the first run of each block written
        std::int32_t FirstCell; // of the first block
    };
    // The expected first cell is the sum of the values of the files that imported: without the
    // first file an added output has 2 + 3 = 5, without the last 1 + 2 = 3. For individual outputs
    // it is the value of the first file written.
    const TCase cases[] = {
        {"individual, first fails", ListmodeOutputIndividual, u"M0000011.md2"_s, -1, {200, 300}, 2},
        // The first file that imports dimensions the sum.
        {"added, first fails", ListmodeOutputAdd, u"M0000011.md2"_s, -1, {100}, 2 + 3},
        // The sum of the others is still written, without the last file's static header.
        {"added, last fails", ListmodeOutputAdd, u"M0000013.md2"_s, -1, {100}, 1 + 2},
        {"individual, aborted", ListmodeOutputIndividual, QString(), 1, {100}, 1},
        {"added, aborted", ListmodeOutputAdd, QString(), 2, {}, 0},
    };
    for (const TCase& c : cases) {
        SetUp();
        Input.Output = c.Output;
        if (c.Output == ListmodeOutputAdd)
            Input.OutputRunLines = {u"100"_s};
        if (!c.Failing.isEmpty())
            Importer.Failures[c.Failing] = ResultFileErrorInContent;
        // The progress recorder lives on from case to case, so its limit and its count of steps
        // are set anew each time.
        Progress.AbortAfterSteps = c.AbortAfter;
        Progress.Steps = 0;
        Messages.Shown.clear();
        const TListmodeRunResult result = Run();
        EXPECT_EQ(result.Outputs, static_cast<int>(c.Runs.size())) << c.Name;
        EXPECT_EQ(result.Written.size(), c.Runs.size() * 10) << c.Name;
        // The second condition keeps the index inside Written when fewer files were written than
        // expected, since the size check before does not end the test.
        for (std::size_t i = 0; i < c.Runs.size() && i * 10 < result.Written.size(); ++i)
            EXPECT_EQ(result.Written[i * 10].Run, c.Runs[i]) << c.Name;
        if (!c.Runs.empty()) {
            EXPECT_EQ(Read(c.Runs[0]).Cell, c.FirstCell) << c.Name;
            // The header of the sum comes from the last file. When that one fails, the name from
            // the first file's static file must not slip in instead.
            if (std::string_view(c.Name) == "added, last fails") {
                EXPECT_EQ(Read(100).SampleName, ItemNotFound) << c.Name;
            }
        }
        if (!c.Failing.isEmpty()) {
            // Failures are gathered in one message after the run; the size is asserted because the
            // next check reads the first entry.
            ASSERT_EQ(Messages.Shown.size(), 1U) << c.Name;
            EXPECT_EQ(Messages.Shown[0].Details,
                      QStringList{ResultCodeMessage(ResultFileErrorInContent, English, c.Failing)})
                << c.Name;
        }
        // Removes the outputs of this case, so that the next one cannot read a leftover file and
        // take it for its own.
        for (const QString& name : QDir(TempDir.path()).entryList(QDir::Files))
            QFile::remove(PathOf(name));
    }
}

// The static name is derived before the import, so a name without digits fails there and the
// importer is not called for it.
TEST_F(ListmodeRunTest, AListmodeNameWithoutARunIsNotImported) {
    Input.Source = ListmodeSourceWTLMesydaq1;
    // These names are not in Importer.Names, so the file that imports has zero counts; the test
    // looks at the calls and messages, not at cells.
    Input.FileNames = {u"Mabcdefg.mdat"_s, u"M0000012.mdat"_s};
    Input.OutputRunLines = {u"100"_s, u"200"_s};
    const TListmodeRunResult result = Run();
    EXPECT_EQ(result.Outputs, 1);
    ASSERT_EQ(Importer.Calls.size(), 1U);
    EXPECT_EQ(Importer.Calls[0].first, u"M0000012.mdat"_s);
    // No range is selected, so the limit passed to the importer is the largest trigger number.
    EXPECT_EQ(Importer.Calls[0].second.TriggerMax, 2147483647);
    EXPECT_EQ(Log.MessageList, QStringList{ResultCodeMessage(ResultCantCreateFileName, English,
                                                             u"Mabcdefg.mdat"_s)});
}

// Before a run writes, the files it would write are held against the measured static files of
// its entries (never replaced) and against the files of the work directory (replaced only when
// the user agrees), in the order the run writes them.
TEST_F(ListmodeRunTest, OutputsThatAreStaticFilesOrExistAreFoundBeforeWriting) {
    // StaticFile and Existing are the expected answers; StaticFile is empty when no static file is
    // in the way.
    struct TCase {
        const char* Name;
        QStringList Files;
        QStringList Runs;
        std::int32_t Channels;
        bool Histogram;
        QStringList Present; // in the work directory
        QString StaticFile;
        QStringList Existing;
    };
    // The files written follow from run and channels: run 210 with two channels writes
    // D0000210.001 and D0000211.001. A static file hit by its own entry counts if it is there.
    // That of a later entry counts even if it is not there yet, because the run itself would
    // create it before reading it. The last case expects the data file ahead of the report, in
    // writing order and not in the order of Present.
    const TCase cases[] = {
        {"the entry's own measured file",
         {u"M0000211.md2"_s},
         {u"211"_s},
         1,
         false,
         {u"D0000211.001"_s},
         u"D0000211.001"_s,
         {}},
        {"the entry's own run, no measured file",
         {u"M0000211.md2"_s},
         {u"211"_s},
         1,
         false,
         {},
         QString(),
         {}},
        {"channel 1 on the file of another run",
         {u"M0000210.md2"_s},
         {u"210"_s},
         2,
         false,
         {u"D0000211.001"_s},
         QString(),
         {u"D0000211.001"_s}},
        // The first entry would write what the second one then reads as its static file.
        {"the static file of a later entry",
         {u"M0000210.md2"_s, u"M0000212.md2"_s},
         {u"211"_s, u"100"_s},
         2,
         false,
         {},
         u"D0000212.001"_s,
         {}},
        {"the measured file of an earlier entry",
         {u"M0000210.md2"_s, u"M0000211.md2"_s},
         {u"300"_s, u"209"_s},
         2,
         false,
         {u"D0000210.001"_s},
         u"D0000210.001"_s,
         {}},
        {"data files and the statistics report",
         {u"M0000210.md2"_s},
         {u"300"_s},
         2,
         true,
         {u"0000300_001.DAT"_s, u"D0000301.001"_s},
         QString(),
         {u"D0000301.001"_s, u"0000300_001.DAT"_s}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        // SetUp does not empty the directory here, and a file left from the case before would be
        // reported as existing.
        for (const QString& name : QDir(TempDir.path()).entryList(QDir::Files))
            QFile::remove(PathOf(name));
        // The content is not a data file: it is enough that a file of this name is there.
        for (const QString& name : c.Present)
            WriteFile(name, "measured");
        Input.FileNames = c.Files;
        Input.OutputRunLines = c.Runs;
        Input.Options.StatisticsHistogram = c.Histogram;
        // Reducing the ten channels of SetUp keeps the widths of those that remain, so the check
        // still passes.
        ASSERT_TRUE(Channels.SetNumberOfChannels(c.Channels));
        const TListmodeInputCheck check = CheckListmodeInput(Input, Channels);
        ASSERT_EQ(check.Errors, 0);
        const TListmodeOutputConflicts conflicts =
            FindListmodeOutputConflicts(Input, check, c.Channels);
        EXPECT_EQ(conflicts.StaticFile, c.StaticFile);
        EXPECT_EQ(conflicts.Existing, c.Existing);
    }
    // The question names the first five files.
    QStringList many;
    // Seven names are more than the question lists: it gives the full number, five names and then
    // three dots.
    for (int run = 1; run <= 7; ++run)
        many << Name(run, 1).FullName;
    EXPECT_EQ(ReplaceExistingFilesQuestion(many, English),
              u"7 files that this run writes exist already:\r\n\"D0000001.001\", \"D0000002.001\", "
              u"\"D0000003.001\", \"D0000004.001\", \"D0000005.001\", ...\r\nReplace them?"_s);
}

// ---------------------------------------------------------------------------------------------
// The run with the importers of the data-file class

TEST_F(ListmodeRunTest, EventFilesBecomeChannelFiles) {
    using namespace ListmodeFixtures;
    // From here on the real importer is used, which needs the detector table in place of the small
    // test detector of SetUp.
    FillDetectorTable();
    // Mesydaq 2: two neutrons of tube 3 in channel 0, one in channel 1; a counter event each.
    const QByteArray md2 = Md2(MesytecData(
        {MesytecBuffer(0, 0, 0,
                       {MesytecNeutron(0, 3, 80, 100, 10), MesytecNeutron(0, 3, 80, 100, 20),
                        MesytecCounter(1, 30), MesytecNeutron(0, 3, 80, 100, 1500)})}));
    WriteFile(u"M0000012.md2"_s, md2);
    Input.Options.StatisticsHistogram = true;
    Input.FileNames = {u"M0000012.md2"_s};
    Input.OutputRunLines = {u"700"_s};
    Input.Options.Trigger = ListmodeTriggerNone;
    ASSERT_TRUE(Channels.SetNumberOfChannels(2));
    // A width of 1e-4 s is 1000 ticks of 1e-7 s. The stamps 10 and 20 fall into channel 0 and the
    // stamp 1500 into channel 1, which gives the sums 2 and 1 below.
    Channels.SetWidth(0, 1e-4);
    Channels.SetWidth(1, 1e-4);
    TDataFileListmodeImporter importer;
    TListmodeInputCheck check = CheckListmodeInput(Input, Channels);
    ASSERT_EQ(check.Errors, 0);
    TListmodeRunResult result =
        RunListmodeImport(Input, check, Channels.ChannelDefs(), importer, Log, Summary);
    EXPECT_EQ(result.Outputs, 1) << Log.ScreenLines().join(u'\n').toStdString();
    ASSERT_EQ(result.Written.size(), 2U);
    TBlockFile written;
    ASSERT_EQ(written.LoadFromFile(u"D0000700.001"_s, FileLocationWorkRead, ReadFull), ResultOK);
    EXPECT_EQ(written.ReadItem(CounterBlock, CounterSum), u"2"_s);
    EXPECT_EQ(written.ReadItem(HistoryBlock, HistoryChannelWidth), u"1.000000000e-4"_s);
    ASSERT_EQ(written.LoadFromFile(u"D0000701.001"_s, FileLocationWorkRead, ReadFull), ResultOK);
    EXPECT_EQ(written.ReadItem(CounterBlock, CounterSum), u"1"_s);
    QString statistics;
    // The name of the statistics report is built for the first run of the block, since one report
    // covers all its channels.
    ASSERT_EQ(MakeStatisticsFileName(700, 1, statistics), ResultOK);
    EXPECT_TRUE(QFile::exists(PathOf(statistics)));
    const QStringList& lines = Log.ScreenLines();
    EXPECT_TRUE(lines.contains(u"\"M0000012.md2\": No matching static file found."_s));
    // The three neutrons and the counter event make four events, although the two written sums add
    // up to three.
    EXPECT_TRUE(lines.contains(u"Events: 4 total."_s));
    EXPECT_TRUE(lines.contains(u"Data blocks: 1 used."_s));
    // The summary: its heading, then the file's row with a mean per module and counter.
    const auto heading = lines.indexOf(QRegularExpression(u" *Data file, +Detector, .*"_s));
    ASSERT_GE(heading, 0);
    EXPECT_TRUE(lines[heading + 1].contains(QRegularExpression(u"^ *M0000012\\.md2, "_s)));

    // ILL D22 with its static numor, compressed.
    if (QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        GTEST_SKIP() << "gunzip is not installed";
    // Sets D22 to the 24 cells that the numor's value block below provides.
    DetectorTable[DetILLD22].SizeX = SizeX;
    DetectorTable[DetILLD22].SizeY = SizeY;
    // With the same 1000 ticks per channel, the stamp 10 goes to channel 0 and 1200 to channel 1,
    // one neutron each.
    WriteFile(u"012345.lst"_s, D22File({D22Neutron(1, 2, 10), D22Neutron(5, 3, 1200)}));
    const QStringList numor = ILLFixtures::Header({{3, 6000.0}, {5, 12345.0}, {85, 1.0}}) +
                              ILLFixtures::DataStart() +
                              ILLFixtures::ValueBlock(ILLFixtures::Frame(0, SizeX * SizeY));
    const QByteArray text = numor.join(u'\n').toLatin1() + '\n';
    ASSERT_TRUE(WriteGzipFile(PathOf(u"012345.gz"_s), text));
    Input.Source = ListmodeSourceILLD22;
    Input.FileNames = {u"012345.lst"_s};
    Input.OutputRunLines = {u"800"_s};
    // The remaining options, the two channels and their widths are carried over from the Mesydaq
    // part.
    Input.Options.StatisticsHistogram = false;
    check = CheckListmodeInput(Input, Channels);
    ASSERT_EQ(check.Errors, 0);
    // Without this the lines of the first import would still be in the log and could satisfy the
    // check below.
    Log.ClearText();
    result = RunListmodeImport(Input, check, Channels.ChannelDefs(), importer, Log, Summary);
    EXPECT_EQ(result.Outputs, 1) << Log.ScreenLines().join(u'\n').toStdString();
    EXPECT_TRUE(Log.ScreenLines().contains(
        u"\"012345.lst\": Additional information included from static file \"012345.gz\"."_s));
    ASSERT_EQ(written.LoadFromFile(u"D0000801.001"_s, FileLocationWorkRead, ReadFull), ResultOK);
    EXPECT_EQ(written.ReadItem(CounterBlock, CounterSum), u"1"_s);
    // This item must have been written, whatever its text is; the check does not depend on the
    // wording.
    EXPECT_NE(written.ReadItem(FileBlock, FileType), ItemNotFound);
}

// An acquisition stopped before its end leaves a file without its closing signature, or with
// bytes after it. The events read up to there are the measurement: they are written, alone or in
// the sum, the file counts as processed, and a line says that it ended early.
TEST_F(ListmodeRunTest, EventsBeforeABrokenEndingAreWrittenAndTheEndingReported) {
    using namespace ListmodeFixtures;
    struct TCase {
        const char* Name;
        bool Closing;       // the closing signature is written
        QByteArray Trailer; // bytes after it
        TListmodeOutput Output;
        bool Sort;
    };
    const QByteArray none;
    const QByteArray stray = Bytes({0x01});
    const TCase cases[] = {
        {"no closing signature, individual, sorted", false, none, ListmodeOutputIndividual, true},
        {"no closing signature, individual, unsorted", false, none, ListmodeOutputIndividual,
         false},
        {"no closing signature, added, sorted", false, none, ListmodeOutputAdd, true},
        {"no closing signature, added, unsorted", false, none, ListmodeOutputAdd, false},
        {"stray byte, individual, sorted", true, stray, ListmodeOutputIndividual, true},
        {"stray byte, individual, unsorted", true, stray, ListmodeOutputIndividual, false},
        {"stray byte, added, sorted", true, stray, ListmodeOutputAdd, true},
        {"stray byte, added, unsorted", true, stray, ListmodeOutputAdd, false},
    };
    // Neutrons of tube 3; the sort cache holds all of them until the file ends.
    const auto buffer = [](int number, std::initializer_list<int> stamps) {
        // Turns time stamps into neutrons at one fixed place, so that events differ in time alone
        // and can be counted by their number.
        std::vector<TEvent6> events;
        for (const int stamp : stamps)
            events.push_back(MesytecNeutron(0, 3, 80, 100, stamp));
        return MesytecBuffer(0, number, 0, events);
    };
    const QString broken = u"M0000011.md2"_s;
    const QString complete = u"M0000012.md2"_s;
    const QString endedEarly =
        u"\"M0000011.md2\": The file ended early; the events before its end were kept."_s;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        FillDetectorTable();
        Messages.Shown.clear();
        for (const QString& name : QDir(TempDir.path()).entryList(QDir::Files))
            QFile::remove(PathOf(name));
        // Two buffers with the stamps 10, 20 and 30 make three neutrons, all complete; what varies
        // is just the ending.
        WriteFile(broken, Md2(MesytecData({buffer(0, {10, 20}), buffer(1, {30})}, 2, c.Closing) +
                              c.Trailer));
        // The second file ends properly and has one neutron. It shows that the run goes on after a
        // broken ending.
        WriteFile(complete, Md2(MesytecData({buffer(0, {40})})));
        Input.Options.Trigger = ListmodeTriggerNone;
        Input.Options.WTLMesydaq2Sort = c.Sort;
        Input.Output = c.Output;
        Input.FileNames = {broken, complete};
        Input.OutputRunLines =
            c.Output == ListmodeOutputAdd ? QStringList{u"100"_s} : QStringList{u"100"_s, u"200"_s};
        ASSERT_TRUE(Channels.SetNumberOfChannels(1));
        // One channel of 1 s is 10000000 ticks long and takes in all stamps, so the sum in the
        // file is simply the number of neutrons.
        Channels.SetWidth(0, 1.0);
        TDataFileListmodeImporter importer;
        const TListmodeInputCheck check = CheckListmodeInput(Input, Channels);
        ASSERT_EQ(check.Errors, 0);
        const TListmodeRunResult result =
            RunListmodeImport(Input, check, Channels.ChannelDefs(), importer, Log, Summary);

        const auto sum = [](int run) {
            TBlockFile written;
            return written.LoadFromFile(Name(run, 1).FullName, FileLocationWorkRead, ReadFull) ==
                           ResultOK
                       ? written.ReadItem(CounterBlock, CounterSum)
                       : QString();
        };
        const QStringList& lines = Log.ScreenLines();
        if (c.Output == ListmodeOutputIndividual) {
            EXPECT_EQ(result.Outputs, 2);
            // Individually the files keep 3 and 1 neutrons; added they give 3 + 1 = 4.
            EXPECT_EQ(sum(100), u"3"_s);
            EXPECT_EQ(sum(200), u"1"_s);
        } else {
            EXPECT_EQ(result.Outputs, 1);
            EXPECT_EQ(sum(100), u"4"_s);
        }
        EXPECT_TRUE(lines.contains(u"Processed successfully: 2, not processed: 0"_s));
        // The file is reported with what it holds, then the line of its ending follows; it is
        // no failure.
        const auto report = lines.indexOf(u"Events: 3 total."_s);
        ASSERT_GE(report, 0);
        // A missing line has the index -1, so this comparison fails both when the line is absent
        // and when it comes too early.
        EXPECT_GT(lines.indexOf(endedEarly), report);
        EXPECT_TRUE(Log.MessageList.isEmpty());
        EXPECT_TRUE(Messages.Shown.empty());
        // It has its row in the summary table.
        const auto heading = lines.indexOf(QRegularExpression(u"^ *Data file, .*"_s));
        ASSERT_GE(heading, 0);
        EXPECT_FALSE(
            lines.mid(heading + 1).filter(QRegularExpression(u"^ *M0000011\\.md2, "_s)).isEmpty());
    }
}

// A file cut before its first whole buffer holds no event: nothing of it is written, and it is
// a failed entry, in the sum or alone.
TEST_F(ListmodeRunTest, AFileCutBeforeAnyEventIsAFailedEntry) {
    using namespace ListmodeFixtures;
    const QString cut = u"M0000011.md2"_s;
    const QString complete = u"M0000012.md2"_s;
    const QString failure = ResultCodeMessage(ResultFileErrorInContent, English, cut);
    for (const TListmodeOutput output : {ListmodeOutputIndividual, ListmodeOutputAdd}) {
        for (const bool sort : {false, true}) {
            SCOPED_TRACE(std::to_string(output) + (sort ? " sorted" : " unsorted"));
            SetUp();
            FillDetectorTable();
            Messages.Shown.clear();
            for (const QString& name : QDir(TempDir.path()).entryList(QDir::Files))
                QFile::remove(PathOf(name));
            // Cut inside the last event of its only buffer.
            const QByteArray whole =
                Md2(MesytecData({MesytecBuffer(0, 0, 0,
                                               {MesytecNeutron(0, 3, 80, 100, 10),
                                                MesytecNeutron(0, 3, 80, 100, 20)})},
                                2, false));
            WriteFile(cut, whole.first(whole.size() - 10));
            WriteFile(
                complete,
                Md2(MesytecData({MesytecBuffer(0, 0, 0, {MesytecNeutron(0, 3, 80, 100, 40)})})));
            Input.Options.Trigger = ListmodeTriggerNone;
            Input.Options.WTLMesydaq2Sort = sort;
            Input.Output = output;
            Input.FileNames = {cut, complete};
            // The check wants one line per file for individual output and a single line for a sum.
            Input.OutputRunLines = output == ListmodeOutputAdd ? QStringList{u"100"_s}
                                                               : QStringList{u"100"_s, u"200"_s};
            // The two channels keep the width 0.001 from SetUp, which is 10000 ticks; the stamp 40
            // of the complete file falls into the first one.
            ASSERT_TRUE(Channels.SetNumberOfChannels(2));
            TDataFileListmodeImporter importer;
            const TListmodeInputCheck check = CheckListmodeInput(Input, Channels);
            ASSERT_EQ(check.Errors, 0);
            const TListmodeRunResult result =
                RunListmodeImport(Input, check, Channels.ChannelDefs(), importer, Log, Summary);

            // The complete file alone is written.
            EXPECT_EQ(result.Written, output == ListmodeOutputAdd ? Names({{100, 1}, {101, 1}})
                                                                  : Names({{200, 1}, {201, 1}}));
            TBlockFile written;
            ASSERT_EQ(written.LoadFromFile(result.Written.front().FullName, FileLocationWorkRead,
                                           ReadFull),
                      ResultOK);
            EXPECT_EQ(written.ReadItem(CounterBlock, CounterSum), u"1"_s);
            EXPECT_TRUE(
                Log.ScreenLines().contains(u"Processed successfully: 1, not processed: 1"_s));
            // Unlike an early end with events before it, this is a failure: it appears in the
            // message list and the file is counted as not processed.
            EXPECT_EQ(Log.MessageList, QStringList{failure});
            ASSERT_EQ(Messages.Shown.size(), 1U);
            EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
        }
    }
}

// A run's closing message says what failed: files that could not be read, outputs that could
// not be saved (a folder in the way of the first), or both.
TEST_F(ListmodeRunTest, TheClosingMessageSaysWhetherFilesWereNotReadOrNotSaved) {
    struct TCase {
        const char* Name;
        bool ImportFails;
        bool WriteFails;
        QString Heading;
        int Processed;
    };
    // One of the three files fails to import, or the first output cannot be saved: 3 - 1 = 2 are
    // processed. With both at once they are different files, so 3 - 2 = 1 remains.
    const TCase cases[] = {
        {"not read", true, false, u"Some files have not been loaded due to the following errors."_s,
         2},
        {"not saved", false, true,
         u"Some files have been read but could not be saved due to the following errors."_s, 2},
        {"both", true, true,
         u"Some files have not been loaded or could not be saved due to the following errors."_s,
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Messages.Shown.clear();
        for (const QString& name : QDir(TempDir.path()).entryList(QDir::Files))
            QFile::remove(PathOf(name));
        // The loop above lists files and passes over folders, so the folder of an earlier case is
        // removed on its own.
        QDir(TempDir.path()).rmdir(u"D0000100.001"_s);
        if (c.ImportFails)
            Importer.Failures[u"M0000013.md2"_s] = ResultFileErrorInContent;
        if (c.WriteFails) {
            // A folder with the name of the first output keeps the run from creating that file,
            // which gives a write error without touching permissions.
            ASSERT_TRUE(QDir(TempDir.path()).mkdir(u"D0000100.001"_s));
        }
        Run();
        ASSERT_EQ(Messages.Shown.size(), 1U);
        EXPECT_EQ(Messages.Shown[0].Message, c.Heading);
        EXPECT_TRUE(Log.ScreenLines().contains(
            u"Processed successfully: %1, not processed: %2"_s.arg(c.Processed)
                .arg(3 - c.Processed)));
    }
    // The last case leaves the folder behind, since the removal in the loop comes before a case
    // and not after it.
    QDir(TempDir.path()).rmdir(u"D0000100.001"_s);
}

// The settings may change while a run imports its files (the window's edits store their values
// at once): every file is still imported with the options the run started with.
TEST_F(ListmodeRunTest, SettingsChangedDuringTheRunDoNotReachItsImports) {
    using namespace ListmodeFixtures;
    FillDetectorTable();
    // Two neutrons of amplitude 100 in each file.
    const QByteArray md2 = Md2(MesytecData({MesytecBuffer(
        0, 0, 0, {MesytecNeutron(0, 3, 80, 100, 10), MesytecNeutron(0, 3, 80, 100, 20)})}));
    Input.FileNames = {u"M0000011.md2"_s, u"M0000012.md2"_s};
    Input.OutputRunLines = {u"100"_s, u"200"_s};
    for (const QString& name : Input.FileNames)
        WriteFile(name, md2);
    // Their static files, of the detector chosen as the run starts.
    GlobalSettings.DetectorSizeX = SizeX;
    GlobalSettings.DetectorSizeY = SizeY;
    for (const QString& name : {u"D0000011.001"_s, u"D0000012.001"_s})
        WriteFile(name, "%File\r\nType=SANSDRaw\r\nDataSizeX=6\r\nDataSizeY=4\r\n"
                        "%Sample\r\nSampleName=static\r\n");
    Input.Options.Trigger = ListmodeTriggerNone;
    ASSERT_TRUE(Channels.SetNumberOfChannels(1));
    Channels.SetWidth(0, 1.0);
    // Before each file: a threshold above every amplitude, a trigger the files do not have and
    // another detector.
    Progress.OnStep = [](int) {
        // Were these settings read during the run, the threshold of 1000 would drop the neutrons
        // of amplitude 100, and static files of 6 x 4 cells would not fit a detector of 8 x 5. The
        // checks for the sum 2 and the sample name would then fail.
        GlobalSettings.ListmodeWTLMesydaq2Threshold = true;
        GlobalSettings.ListmodeWTLMesydaq2ThresholdValue = 1000;
        GlobalSettings.ListmodeTrigger = ListmodeTriggerCh1;
        GlobalSettings.DetectorSizeX = 8;
        GlobalSettings.DetectorSizeY = 5;
    };
    TDataFileListmodeImporter importer;
    const TListmodeRunResult result = Run(importer);
    EXPECT_EQ(result.Outputs, 2) << Log.ScreenLines().join(u'\n').toStdString();
    for (const int run : {100, 200}) {
        EXPECT_EQ(WrittenItem(run, CounterBlock, CounterSum), u"2"_s) << run;
        EXPECT_EQ(WrittenItem(run, SampleBlock, SampleName), u"static"_s) << run;
    }
    // Shows that the changes were really made, once per file; without them the checks above would
    // prove nothing.
    EXPECT_EQ(Progress.Steps, 2);
}

// The IEEE items of D22 static numors are the parameters chosen at Start, whatever the import
// window's settings become while the run goes on.
TEST_F(ListmodeRunTest, StaticNumorsKeepTheIEEEParametersOfTheStart) {
    using namespace ListmodeFixtures;
    if (QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        GTEST_SKIP() << "gunzip is not installed";
    FillDetectorTable();
    DetectorTable[DetILLD22].SizeX = SizeX;
    DetectorTable[DetILLD22].SizeY = SizeY;
    // Items 31 and 33 carry values that differ clearly, so it can be seen which of them was
    // written to which IEEE field.
    const QStringList numor =
        ILLFixtures::Header({{5, 12345.0}, {31, 290.5}, {33, 7.25}, {85, 1.0}}) +
        ILLFixtures::DataStart() + ILLFixtures::ValueBlock(ILLFixtures::Frame(0, SizeX * SizeY));
    Input.Source = ListmodeSourceILLD22;
    Input.FileNames = {u"012345.lst"_s, u"012346.lst"_s};
    Input.OutputRunLines = {u"100"_s, u"200"_s};
    for (const QString& name : Input.FileNames) {
        WriteFile(name, D22File({D22Neutron(1, 2, 10)}));
        // The name is copied first because replace changes the text it is called on.
        ASSERT_TRUE(WriteGzipFile(PathOf(QString(name).replace(u".lst"_s, u".gz"_s)),
                                  numor.join(u'\n').toLatin1() + '\n'));
    }
    Input.Options.Trigger = ListmodeTriggerNone;
    // The choice is part of Input: item 31 is to become the first IEEE value and item 33 the
    // second.
    Input.StaticNumor.IEEE[0] = 31;
    Input.StaticNumor.IEEE[1] = 33;
    ASSERT_TRUE(Channels.SetNumberOfChannels(1));
    Channels.SetWidth(0, 1.0);
    // The settings name the same two items in swapped order. A run that looked at them would write
    // 7.25 and 290.5 the wrong way round.
    Progress.OnStep = [](int) {
        GlobalSettings.ImportILLD11D22IEEE1 = 33;
        GlobalSettings.ImportILLD11D22IEEE2 = 31;
    };
    TDataFileListmodeImporter importer;
    const TListmodeRunResult result = Run(importer);
    EXPECT_EQ(result.Outputs, 2) << Log.ScreenLines().join(u'\n').toStdString();
    for (const int run : {100, 200}) {
        // Both numbers are exact in binary, so they can be compared without a tolerance. A missing
        // item would convert to 0 and fail.
        EXPECT_EQ(WrittenItem(run, SampleBlock, SampleIEEE1).toDouble(), 290.5) << run;
        EXPECT_EQ(WrittenItem(run, SampleBlock, SampleIEEE2).toDouble(), 7.25) << run;
    }
    EXPECT_EQ(Progress.Steps, 2);
}

} // namespace
