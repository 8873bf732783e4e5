/*
 * Checks two things with GoogleTest: how data files are picked by run and extension range with an
 * optional use/skip pattern, and how header items typed by a user are matched against files. The
 * first three tests are pure calls on names and values held in memory. The fixture tests write
 * small data files into two directories and send items through the real search. Item builds the
 * search items the way a typed value is taken over, and RunsOf and Runs convert between names and
 * run numbers so that results can be compared as plain lists.
 */
#include "shell/HeaderSearch.h"

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the runs and gives every name the same extension. The tests rely on this
// order, since they compare results as ordered lists.
TDataFileNames RunsOf(const std::vector<std::int32_t>& runs, std::int32_t extension = 1) {
    TDataFileNames names;
    for (const std::int32_t run : runs)
        names.push_back(Name(run, extension));
    return names;
}

std::vector<std::int32_t> Runs(const TDataFileNames& names) {
    std::vector<std::int32_t> runs;
    for (const TDataFileName& name : names)
        runs.push_back(name.Run);
    return runs;
}

// A value that UseItemValues refuses fails the test and prints the minimum, but the item is still
// returned because EXPECT does not stop. Text items leave the maximum empty; numeric items use
// both as bounds.
TUsedItem Item(TItem item, const QString& minimum, const QString& maximum = {}) {
    TUsedItem used;
    EXPECT_TRUE(UseItemValues(frmSearchItems, BlockOfItem(item), item, minimum, maximum, used))
        << minimum.toStdString();
    return used;
}

} // namespace

TEST(RunSelection, RangeAndPatternSelectInTheOrderGiven) {
    // Runs 120 down to 95 are 26 names in falling order, so five of them lie below the range used
    // next.
    std::vector<std::int32_t> all;
    for (std::int32_t run = 120; run >= 95; --run)
        all.push_back(run);
    const TDataFileNames available = RunsOf(all);
    const TRunExtensionRange range{100, 120, 1, 999};
    // Using 2 and skipping 3 gives a period of 5 counted from the first run of the range: 100,
    // 101, 105, 106 and so on to 120. The result still follows the falling order of the available
    // list.
    EXPECT_EQ(Runs(SelectFilesInRange(available, range, TRunPattern{2, 3})),
              (std::vector<std::int32_t>{120, 116, 115, 111, 110, 106, 105, 101, 100}));
    // The range applies first: a use count beyond the maximum run selects nothing beyond it.
    EXPECT_EQ(Runs(SelectFilesInRange(available, {100, 102, 1, 999}, TRunPattern{10, 1})),
              (std::vector<std::int32_t>{102, 101, 100}));
    // Without a pattern the range alone decides: 120 - 100 + 1 = 21 files.
    EXPECT_EQ(SelectFilesInRange(available, range, std::nullopt).size(), 21U);

    // Extensions are limited as well as runs: 1 is below 2 and 9 is above 8, so one name remains.
    TDataFileNames extensions = {Name(100, 1), Name(100, 5), Name(101, 9)};
    EXPECT_EQ(SelectFilesInRange(extensions, {100, 101, 2, 8}, std::nullopt),
              TDataFileNames{Name(100, 5)});
}

TEST(RunSelection, PatternInClosedFormAgreesWithCountingThroughTheRange) {
    // Starting below the first run, use runs, then skip runs, until the counter reaches the end.
    const auto counted = [](std::int32_t run, std::int32_t r0, std::int32_t r1, int use, int skip) {
        // The counter is raised before each comparison, so it starts one below the range. With a
        // first run of 7, use 2 and skip 1, it tests 7 and 8, passes over 9 and tests 10. The end
        // is checked after a whole block, so the last block may count past it; the loops below ask
        // for no run beyond 30.
        for (std::int32_t c = r0 - 1;;) {
            bool hit = false;
            for (int i = 0; i < use; ++i)
                hit = hit || ++c == run;
            c += skip;
            if (hit)
                return true;
            if (c >= r1)
                return false;
        }
    };
    // The longest period is 8 and the range holds 24 runs, so each combination goes through at
    // least three full periods.
    for (int use = 1; use <= 4; ++use)
        for (int skip = 1; skip <= 4; ++skip)
            for (std::int32_t run = 7; run <= 30; ++run)
                EXPECT_EQ(RunInPattern(run, 7, 30, {use, skip}), counted(run, 7, 30, use, skip))
                    << run << " use " << use << " skip " << skip;
    // Runs just outside the range are rejected whatever the pattern, and a use count of 0 selects
    // nothing, not even the first run.
    EXPECT_FALSE(RunInPattern(6, 7, 30, {1, 1}));
    EXPECT_FALSE(RunInPattern(31, 7, 30, {1, 1}));
    EXPECT_FALSE(RunInPattern(7, 7, 30, {0, 1}));
    // Counts at the integer limit: the period does not overflow.
    EXPECT_TRUE(RunInPattern(MaximumRun, 1, MaximumRun, {2147483646, 2147483646}));
    EXPECT_FALSE(PatternIsValid(UndefinedInteger, 1));
    EXPECT_FALSE(PatternIsValid(1, 0));
}

TEST(RunSelection, RangesAreCheckedAgainstAndNarrowedToTheAvailableFiles) {
    // Lowest and highest values are found separately for runs and extensions, so the corners of
    // the range need not exist as files: no name here has run 10 with extension 1.
    const TRunExtensionRange available = AvailableRange({Name(50, 3), Name(10, 7), Name(30, 1)});
    EXPECT_EQ(available, (TRunExtensionRange{10, 50, 1, 7}));
    // With no files, each start stays at its maximum and each end at 1, an inverted range.
    EXPECT_EQ(AvailableRange({}), (TRunExtensionRange{MaximumRun, 1, MaximumExtension, 1}));

    // The limits themselves are allowed, and so is a range of a single run and extension. Refused
    // are an end outside the available range, a start above its end, and an undefined number.
    EXPECT_TRUE(RangeIsValid({10, 50, 1, 7}, available));
    EXPECT_TRUE(RangeIsValid({20, 20, 3, 3}, available));
    EXPECT_FALSE(RangeIsValid({9, 50, 1, 7}, available));
    EXPECT_FALSE(RangeIsValid({30, 20, 1, 7}, available));
    EXPECT_FALSE(RangeIsValid({10, 50, 1, 8}, available));
    EXPECT_FALSE(RangeIsValid({10, 50, UndefinedInteger, 7}, available));

    // Each end is limited on its own: 1 rises to 10, 9999999 drops to 50, 999 drops to 7, and the
    // 2 already inside stays.
    EXPECT_EQ(ClampedRange({1, 9999999, 2, 999}, available), (TRunExtensionRange{10, 50, 2, 7}));
    EXPECT_EQ(ClampedRange({20, 40, 5, 6}, available), (TRunExtensionRange{20, 40, 5, 6}));
    // An end left without a number takes the available end.
    EXPECT_EQ(ClampedRange({UndefinedInteger, 40, 1, UndefinedInteger}, available),
              (TRunExtensionRange{10, 40, 1, 7}));

    // A step that would leave the limits gives no value instead of staying at the limit, and an
    // undefined value cannot be stepped at all.
    EXPECT_EQ(SteppedRangeValue(5, 1, 1, 6), 6);
    EXPECT_EQ(SteppedRangeValue(6, 1, 1, 6), std::nullopt);
    EXPECT_EQ(SteppedRangeValue(1, -1, 1, 6), std::nullopt);
    EXPECT_EQ(SteppedRangeValue(UndefinedInteger, -1, 1, MaximumRun), std::nullopt);
}

TEST(HeaderMatching, TextsDatesAndComments) {
    struct Case {
        TItem Item;
        QString Text;
        bool RegularExpressions;
        QString Value;
        bool Matches;
    };
    // Plain text must equal the whole value, including case. A regular expression may match
    // anywhere in the value unless it is anchored, as "^wat" shows, and is case-sensitive except
    // for dates.
    const Case cases[] = {
        {SampleName, u"water"_s, false, u"water"_s, true},
        {SampleName, u"water"_s, false, u"Water"_s, false},
        {SampleName, u"wat"_s, false, u"water"_s, false},
        {SampleName, u"wat"_s, true, u"H2O water"_s, true},
        {SampleName, u"^wat"_s, true, u"H2O water"_s, false},
        {SampleName, u"Wat"_s, true, u"water"_s, false},
        // Dates are typed in capitals and stored as written.
        {FileDate, u"05-MAR-2014"_s, false, u"05-Mar-2014"_s, true},
        {FileDate, u"MAR-2014"_s, true, u"05-Mar-2014"_s, true},
        {FileDate, u"04-MAR-2014"_s, false, u"05-Mar-2014"_s, false},
    };
    for (const Case& c : cases) {
        const TSearchItemMatcher matcher(Item(c.Item, c.Text), c.RegularExpressions);
        EXPECT_EQ(matcher.TextMatches(c.Value), c.Matches)
            << c.Text.toStdString() << " in " << c.Value.toStdString();
    }

    // Comments differ from other texts: even plain text need only be part of one line, though case
    // still counts. Without lines there is nothing to match, with or without regular expressions.
    const TSearchItemMatcher plain(Item(CommentComment, u"ab"_s), false);
    EXPECT_TRUE(plain.CommentMatches({u"first"_s, u"xaby"_s}));
    EXPECT_FALSE(plain.CommentMatches({u"AB"_s}));
    EXPECT_FALSE(plain.CommentMatches({}));
    const TSearchItemMatcher expression(Item(CommentComment, u"a.y"_s), true);
    EXPECT_TRUE(expression.CommentMatches({u"xaby"_s}));
    EXPECT_FALSE(expression.CommentMatches({}));

    // The items are checked in order and the text of the first bad expression is returned, so "(x"
    // is reported and the later "[y" is not.
    EXPECT_EQ(FirstInvalidRegularExpression(
                  {Item(SampleTemperature, u"1"_s, u"2"_s), Item(SampleName, u"ok"_s),
                   Item(CommentComment, u"(x"_s), Item(FileUser, u"[y"_s)}),
              u"(x"_s);
    EXPECT_EQ(FirstInvalidRegularExpression({Item(SampleName, u"a|b"_s)}), std::nullopt);
}

class HeaderSearchTest : public WorkAndReadDirTest {
protected:
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        // Run 100 is the one file with a date, a position and comment lines, so the tests of these
        // items expect it alone.
        WriteFile(u"D0000100.001"_s, "%File\r\nType=SANSDRaw\r\nFileDate=05-Mar-2014\r\n"
                                     "%Sample\r\nSampleName=water cell\r\nTemperature=15\r\n"
                                     "Position=3\r\n%Comment\r\nfirst\r\nxaby\r\n%Counts\r\n1\r\n");
        WriteFile(u"D0000101.001"_s,
                  "%File\r\nType=SANSDIso\r\n%Sample\r\nSampleName=H2O\r\nTemperature=warm\r\n");
        WriteFile(u"D0000102.001"_s, "%File\r\nType=SANSMAni\r\n%Sample\r\nSampleName=water\r\n");
        // In the additional directory only.
        QFile file(QDir(ReadDir.path()).filePath(u"D0000104.001"_s));
        // A failed open ends SetUp, and GoogleTest then skips the test body. The file is closed
        // and flushed when it goes out of scope, before a search reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%File\r\nType=SANSDAni\r\n%Sample\r\nSampleName=water\r\nTemperature=20\r\n");
    }

    // The returned count must agree with the list. Found files keep the order of Files, from 104
    // down.
    std::vector<std::int32_t> Found(const TUsedItems& items, bool regularExpressions) {
        TDataFileNames found;
        const int count = FindMatchingDataFiles(Files, items, regularExpressions, found);
        EXPECT_EQ(count, static_cast<int>(found.size()));
        return Runs(found);
    }

    // 103 does not exist; 102 is no data file.
    TDataFileNames Files = RunsOf({104, 103, 102, 101, 100});
};

TEST_F(HeaderSearchTest, EveryItemMustMatchAndUnreadableFilesAreLeftOut) {
    using TRuns = std::vector<std::int32_t>;
    // As an expression "water" also finds "water cell" in run 100; as plain text it finds only run
    // 104. Run 102 holds the same name but is left out both times.
    EXPECT_EQ(Found({Item(SampleName, u"water"_s)}, true), (TRuns{104, 100}));
    EXPECT_EQ(Found({Item(SampleName, u"water"_s)}, false), (TRuns{104}));
    // The bounds are inclusive: run 104 has exactly the maximum of 20.
    EXPECT_EQ(Found({Item(SampleTemperature, u"10"_s, u"20"_s)}, false), (TRuns{104, 100}));
    EXPECT_EQ(Found({Item(SampleTemperature, u"10"_s, u"20"_s), Item(SampleName, u"cell"_s)}, true),
              (TRuns{100}));
    // A missing number, or one that is no number, never matches.
    EXPECT_EQ(Found({Item(SamplePosition, u"0"_s, u"10"_s)}, false), (TRuns{100}));
    EXPECT_EQ(Found({Item(SampleTemperature, u"-1e9"_s, u"1e9"_s)}, false), (TRuns{104, 100}));
    // Substring of a comment line; a file without comment lines never matches.
    EXPECT_EQ(Found({Item(CommentComment, u"ab"_s)}, false), (TRuns{100}));
    EXPECT_EQ(Found({Item(CommentComment, u"."_s)}, true), (TRuns{100}));
    EXPECT_EQ(Found({Item(FileDate, u"05-MAR-2014"_s)}, false), (TRuns{100}));
    // A text item the file lacks has the value "*NotFound": ".*" finds every file, and the
    // marker typed as the value finds the files without the item.
    EXPECT_EQ(Found({Item(FileDate, u".*"_s)}, true), (TRuns{104, 101, 100}));
    EXPECT_EQ(Found({Item(FileDate, u"Found"_s)}, true), (TRuns{104, 101}));
    EXPECT_EQ(Found({Item(FileDate, u"*NotFound"_s)}, false), (TRuns{104, 101}));
}

TEST_F(HeaderSearchTest, EachFileIsOneProgressStepAndAnAbortKeepsTheMatchesSoFar) {
    // The progress object is not passed to Found; it takes effect by being alive while the search
    // runs.
    TRecordingProgress progress;
    progress.AbortAfterSteps = 4;
    const std::vector<std::int32_t> found = Found({Item(SampleName, u"."_s)}, true);
    // The steps are 104, 103, 102 and 101. Files that cannot be used count as steps too, and the
    // match in the step that aborts is kept; run 100 is not reached.
    EXPECT_EQ(progress.Steps, 4);
    EXPECT_EQ(found, (std::vector<std::int32_t>{104, 101}));
}
