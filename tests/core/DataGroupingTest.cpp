/*
 * Checks how data files are sorted into result groups, either by values read from their headers or
 * by counting runs or files, and how the groups become table rows. The header tests write small
 * run files, build rules with GroupRule and pass both through the fixture's Group to
 * GroupByHeaderItems. The counting tests need no files on disk, since they work on names alone.
 * GroupRuns then reduces the groups to lists of run numbers, so that an expectation reads as
 * nested braces. The fixture's progress recorder must exist before Group is called, as it counts
 * the steps and can stop the work early.
 */
#include "shell/DataGrouping.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

using TRuns = std::vector<std::int32_t>;

// Order and duplicates are kept, so a comparison also fails when a group holds the right files in
// the wrong order.
TRuns Runs(const TDataFileNames& names) {
    TRuns runs;
    for (const TDataFileName& name : names)
        runs.push_back(name.Run);
    return runs;
}

// The names are made without touching the disk; a run that was never written stands for a missing
// file.
TDataFileNames RunsOf(const TRuns& runs) {
    TDataFileNames names;
    for (const std::int32_t run : runs)
        names.push_back(Name(run, 1));
    return names;
}

// The runs of each group's set.
std::vector<TRuns> GroupRuns(const TResultGroups& groups, std::size_t set = 0) {
    // The set is read with at(), so a group without that set throws and fails the test instead of
    // being read past its end.
    std::vector<TRuns> runs;
    for (const TResultGroup& group : groups)
        runs.push_back(Runs(group.GroupFileNames.at(set)));
    return runs;
}

// A refused rule is recorded as a failure but does not stop the test, so the item is returned in
// whatever state the call left it.
TUsedItem GroupRule(TItem item, const QString& tolerance = {}) {
    TUsedItem used;
    EXPECT_TRUE(UseItemValues(frmGroupItems, BlockOfItem(item), item, tolerance, {}, used));
    return used;
}

// The group text takes a number counted from 1 and the file count. The range text takes centre,
// lowest and highest value, as in "20.5  [20.0 .. 20.9]".
const TResultsTexts Texts = {u"Data files"_s, u"Group #%d: %d data files"_s, u"%s  [%s .. %s]"_s};

// Isotropic files: their headers are read without a detector check.
class DataGroupingTest : public RunDirTest {
protected:
    // The optional delays the recorder until the base class has finished its own set-up; as a
    // plain member it would be built before that.
    void SetUp() override {
        RunDirTest::SetUp();
        Progress.emplace();
    }
    // The sample lines end up inside %Sample. The further text follows on a new line, so it may
    // open other blocks such as %Counter.
    static void WriteIso(int run, const QString& sampleLines, const QString& more = {}) {
        Write(Name(run, 1).FullName,
              u"%File\nType=SANSDIso\n%Sample\n"_s + sampleLines + u"\n"_s + more);
    }
    // One set puts a group's files in a single list; two sets split them by flipper state.
    THeaderGrouping Group(const TUsedItems& rules, const TRuns& runs, std::int32_t sets = 1) {
        return GroupByHeaderItems(RunsOf(runs), rules, sets, u" Tolvane - "_s);
    }

    std::optional<TRecordingProgress> Progress;
};

} // namespace

// The order of the files matters. 20.0 opens the first group and 20.6 moves its centre to 20.3,
// which shuts out 19.2. With a centre fixed at 20.0 the interval would be 19.0 .. 21.0, 19.2 would
// join, and the third group would not appear.
TEST_F(DataGroupingTest, CentreMovesAsFilesJoinAndFilesWithoutTheItemStayApart) {
    const double temperatures[] = {20.0, 20.6, 21.5, 19.2, 20.9};
    for (int i = 0; i < 5; ++i)
        WriteIso(10 + i, u"Temperature=%1"_s.arg(temperatures[i], 0, 'f', 1));
    // Two files without the item, and one whose value is no number.
    WriteIso(15, u"SampleName=x"_s);
    WriteIso(16, u"SampleName=y"_s);
    WriteIso(17, u"Temperature=warm"_s);
    // 18 does not exist: it is in no group.
    const THeaderGrouping result =
        Group({GroupRule(SampleTemperature, u"1.0"_s)}, {10, 11, 12, 13, 14, 15, 16, 17, 18});

    // 21.5 lies outside 19.3 .. 21.3 around the centre 20.3; 19.2 outside that and 20.5 .. 22.5;
    // 20.9 lies inside both intervals and joins both groups.
    EXPECT_EQ(GroupRuns(result.Groups),
              (std::vector<TRuns>{{10, 11, 14}, {12, 14}, {13}, {15, 16, 17}}));
    // One step is counted for each name handed in, including run 18, which has no file.
    EXPECT_EQ(Progress->Steps, 9);
    EXPECT_EQ(Progress->Closed, 1);
    EXPECT_TRUE(result.UngroupedFileNames.empty());

    const TGroupItem& first = result.Groups[0].GroupUsedItems.at(0);
    // 20.9 joined last, so the mean is 61.5 / 3 = 20.5. The comparison allows for rounding in the
    // last digits of the sum.
    EXPECT_DOUBLE_EQ(first.GroupAverage, (20.0 + 20.6 + 20.9) / 3);
    EXPECT_EQ(first.GroupTolerance, 1.0);
    EXPECT_EQ(GroupItemSummary(first, Texts.GroupItemRangeText), u"20.5  [20.0 .. 20.9]"_s);
    EXPECT_EQ(GroupItemSummary(result.Groups[1].GroupUsedItems.at(0), Texts.GroupItemRangeText),
              u"21.2  [20.9 .. 21.5]"_s);
    // No centre: nothing to show, and no undefined marker averaged into a number.
    const TGroupItem& missing = result.Groups[3].GroupUsedItems.at(0);
    // A value count of 0 marks a group without a centre, although the group still holds three
    // files.
    EXPECT_EQ(missing.GroupValueCount, 0);
    EXPECT_EQ(result.Groups[3].GroupFileNamesTotal, 3);
    EXPECT_EQ(GroupItemSummary(missing, Texts.GroupItemRangeText), QString());
}

// Runs 1 and 3 agree in everything. Run 2 differs in letter case and has no comment, and run 4 has
// a shorter comment, so each rule parts the four files differently.
TEST_F(DataGroupingTest, TextsCommentsAndLargeIntegerSums) {
    WriteIso(1, u"SampleName=abc"_s, u"%Counter\nSum=2000000000\n%Comment\nfirst\nsecond\n"_s);
    WriteIso(2, u"SampleName=ABC"_s, u"%Counter\nSum=2000000000\n"_s);
    WriteIso(3, u"SampleName=abc"_s, u"%Counter\nSum=2000000000\n%Comment\nfirst\nsecond\n"_s);
    WriteIso(4, u"SampleName=abc"_s, u"%Counter\nSum=2000000000\n%Comment\nfirst\n"_s);

    // Letter case counts.
    const THeaderGrouping byName = Group({GroupRule(SampleName)}, {1, 2, 3, 4});
    EXPECT_EQ(GroupRuns(byName.Groups), (std::vector<TRuns>{{1, 3, 4}, {2}}));
    EXPECT_EQ(GroupItemSummary(byName.Groups[0].GroupUsedItems.at(0), {}), u"abc"_s);

    // The lines of a comment are joined with "|" and compared as one text, so "first" and
    // "first|second" are different values. Groups stand in the order in which their first file
    // appeared.
    const THeaderGrouping byComment = Group({GroupRule(CommentComment)}, {1, 2, 3, 4});
    EXPECT_EQ(GroupRuns(byComment.Groups), (std::vector<TRuns>{{1, 3}, {2}, {4}}));
    EXPECT_EQ(byComment.Groups[0].GroupUsedItems.at(0).GroupString, u"first|second"_s);
    EXPECT_EQ(byComment.Groups[1].GroupUsedItems.at(0).GroupString, QString());

    // Four counts of 2e9 leave the 32-bit range when summed; the centre stays 2e9.
    const THeaderGrouping bySum = Group({GroupRule(CounterSum, u"0"_s)}, {1, 2, 3, 4});
    ASSERT_EQ(bySum.Groups.size(), 1U);
    const TGroupItem& sum = bySum.Groups[0].GroupUsedItems.at(0);
    // Two of the counts already make 4000000000, beyond the 32-bit limit of 2147483647, so the sum
    // needs 64 bits.
    EXPECT_EQ(sum.GroupSumInteger, 8000000000LL);
    EXPECT_EQ(GroupItemSummary(sum, Texts.GroupItemRangeText),
              u"2000000000  [2000000000 .. 2000000000]"_s);
}

// With two sets, setting 1 goes to the on set and 0 to the off set, and the sample name alone
// decides which files meet.
TEST_F(DataGroupingTest, FlipperSplitSetsAsideUnclearFiles) {
    WriteIso(1, u"SampleName=a\nFl1Setting=1"_s);
    WriteIso(2, u"SampleName=a\nFl1Setting=0"_s);
    WriteIso(3, u"SampleName=b\nFl1Setting=1"_s);
    WriteIso(4, u"SampleName=a"_s); // no flipper information
    WriteIso(5, u"SampleName=b\nFl1Setting=0"_s);

    // The flipper setting itself is a rule here, but the two states must still meet in a group.
    const THeaderGrouping result =
        Group({GroupRule(SampleName), GroupRule(SampleFl1Setting)}, {1, 2, 3, 4, 5}, 2);
    // The same index in both sets means the same group: runs 1 and 2 share sample a, runs 3 and 5
    // sample b. Run 4 has a matching name but no state, so it gets a last group without rules and
    // is also listed as ungrouped.
    EXPECT_EQ(GroupRuns(result.Groups, FlipperOnSet), (std::vector<TRuns>{{1}, {3}, {4}}));
    EXPECT_EQ(GroupRuns(result.Groups, FlipperOffSet), (std::vector<TRuns>{{2}, {5}, {}}));
    EXPECT_EQ(Runs(result.UngroupedFileNames), TRuns{4});
    // The total covers both sets: one file with the flipper on and one with it off.
    EXPECT_EQ(result.Groups[0].GroupFileNamesTotal, 2);
    EXPECT_TRUE(result.Groups[2].GroupUsedItems.empty());

    // Without the split the flipper setting parts the files.
    EXPECT_EQ(GroupRuns(Group({GroupRule(SampleFl1Setting)}, {1, 2, 3, 4, 5}).Groups),
              (std::vector<TRuns>{{1, 3}, {2, 5}, {4}}));
}

TEST_F(DataGroupingTest, AbortStopsAfterTheFile) {
    for (int run = 1; run <= 4; ++run)
        WriteIso(run, u"SampleName=s%1"_s.arg(run));
    // The second file is still grouped before the stop, and the groups made so far are returned
    // rather than dropped.
    Progress->AbortAfterSteps = 2;
    EXPECT_EQ(GroupRuns(Group({GroupRule(SampleName)}, {1, 2, 3, 4}).Groups),
              (std::vector<TRuns>{{1}, {2}}));
}

TEST(DataGroupCounting, WindowsOfRunsAndFiles) {
    const TDataFileNames runs = RunsOf({10, 11, 13, 17, 18});
    struct Case {
        const char* Name;
        TResultGroups Groups;
        std::vector<TRuns> Expected;
    };
    // A run window starts at the first run and counts numbers, not files: size 3 gives 10 .. 12,
    // 13 .. 15 and 16 .. 18. A single size repeats until the files are used up. A list ends with
    // its last window, so sizes 1 and 5 cover 10 and 11 .. 15 and leave out 17 and 18.
    const Case cases[] = {
        {"3 runs per group", GroupByCounting(runs, DataGroupRuns, 3), {{10, 11}, {13}, {17, 18}}},
        // 12 .. 13 and 14 .. 15 hold one file and none: the empty window makes no group.
        {"runs 2, 2, 2, 4",
         GroupByCounting(runs, DataGroupRuns, std::vector<std::int32_t>{2, 2, 2, 4}),
         {{10, 11}, {13}, {17, 18}}},
        {"runs beyond the windows",
         GroupByCounting(runs, DataGroupRuns, std::vector<std::int32_t>{1, 5}),
         {{10}, {11, 13}}},
        {"2 files per group", GroupByCounting(runs, DataGroupFiles, 2), {{10, 11}, {13, 17}, {18}}},
        {"files 2, 2",
         GroupByCounting(runs, DataGroupFiles, std::vector<std::int32_t>{2, 2}),
         {{10, 11}, {13, 17}}},
        {"files 4, 4, 4",
         GroupByCounting(runs, DataGroupFiles, std::vector<std::int32_t>{4, 4, 4}),
         {{10, 11, 13, 17}, {18}}},
        {"no size", GroupByCounting(runs, DataGroupFiles, 0), {}},
        {"a size below 1",
         GroupByCounting(runs, DataGroupRuns, std::vector<std::int32_t>{2, 0}),
         {}},
        {"no files", GroupByCounting({}, DataGroupRuns, 3), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupRuns(c.Groups), c.Expected) << c.Name;
        for (const TResultGroup& group : c.Groups) {
            // Index 0 is valid here because GroupRuns has just read the same set with at().
            EXPECT_EQ(group.GroupFileNamesTotal,
                      static_cast<std::int32_t>(group.GroupFileNames[0].size()));
            EXPECT_TRUE(group.GroupUsedItems.empty());
        }
    }
    // The largest run number: the windows end without overflow.
    EXPECT_EQ(GroupRuns(GroupByCounting(RunsOf({MaximumRun - 1, MaximumRun}), DataGroupRuns, 999)),
              (std::vector<TRuns>{{MaximumRun - 1, MaximumRun}}));
}

TEST(DataGroupResults, RowsWithAndWithoutDetails) {
    TResultGroups groups(3);
    const TRuns sizes[] = {{1, 2}, {3, 4, 5}, {6}};
    for (std::size_t g = 0; g < 3; ++g) {
        groups[g].GroupFileNames = {RunsOf(sizes[g])};
        groups[g].GroupFileNamesTotal = static_cast<std::int32_t>(sizes[g].size());
        TGroupItem name;
        name.GroupItem = SampleName;
        name.GroupItemProperties = ItemTable[SampleName];
        name.GroupString = u"s%1"_s.arg(g);
        groups[g].GroupUsedItems = {name};
    }

    // Two head rows and one row per group make five. Without details no file rows are added.
    const std::vector<TResultsRow> brief = ResultsRows(groups, 0, false, Texts);
    ASSERT_EQ(brief.size(), 5U);
    EXPECT_EQ(brief[0].Cells, (QStringList{u"Data files"_s, u"SampleName"_s}));
    EXPECT_EQ(brief[1].Property.RowType, HeaderRow);
    EXPECT_EQ(brief[3].Cells, (QStringList{u"Group #2: 3 data files"_s, u"s1"_s}));
    // The stored group number counts from 0, while the text in the same row counts from 1.
    EXPECT_EQ(brief[3].Property.RowGroupNumber, 1);

    const std::vector<TResultsRow> detailed = ResultsRows(groups, 0, true, Texts);
    QStringList firstCells;
    std::vector<TResultsStringGridRowType> types;
    for (const TResultsRow& row : detailed) {
        firstCells << row.Cells[0];
        types.push_back(row.Property.RowType);
    }
    EXPECT_EQ(
        firstCells.mid(2),
        (QStringList{u"Group #1: 2 data files"_s, Name(1, 1).ShortName, Name(2, 1).ShortName,
                     u"Group #2: 3 data files"_s, Name(3, 1).ShortName, Name(4, 1).ShortName,
                     Name(5, 1).ShortName, u"Group #3: 1 data files"_s, Name(6, 1).ShortName}));
    EXPECT_EQ(types[4], FileNameRow);
    // Rows 0 and 1 are the head and row 2 is the first group, so row 4 is its second file. File
    // rows carry no group number.
    EXPECT_EQ(detailed[4].Property.RowGroupNumber, UndefinedInteger);

    // Without groups even the head rows are left out.
    EXPECT_TRUE(ResultsRows({}, 0, true, Texts).empty());
}

// The set of the shown page is moved to the end and the others keep their order.
TEST(DataGroupResults, SetsGoToTheShownPageLast) {
    EXPECT_EQ(FileNameSetsInApplyOrder(2, 0), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(FileNameSetsInApplyOrder(2, 1), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(FileNameSetsInApplyOrder(1, 0), (std::vector<std::int32_t>{0}));
    // A page the groups do not have gets nothing.
    EXPECT_EQ(FileNameSetsInApplyOrder(1, 1), (std::vector<std::int32_t>{0}));
}
