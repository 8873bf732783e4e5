#pragma once

// What the data-group windows compute, without their controls: many data files split into groups,
// either by header items (files whose values agree, numbers within a tolerance of the group's
// running centre) or by counting (consecutive runs or consecutive files per group), optionally
// each group split further by the flipper state of its files; the rows of the results table; and
// the order in which a group's file-name sets are handed to the sample pages of a window.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "shell/ItemChoice.h"
#include "toolbox/MyMath.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One header rule of a group and what the group's files hold for it.
//
// Numbers: the centre is the mean of the defined values only. A file that lacks the item (or
// holds no number there) neither moves the centre nor counts in it, so the centre never mixes
// real values with the undefined marker. Integer sums are kept in 64 bits, so that large counts
// summed over many files cannot wrap.
struct TGroupItem {
    TBlock GroupBlock = NoBlock;
    TItem GroupItem = NoItem;
    TItemProperties GroupItemProperties{};
    double GroupSumFloat = 0.0;
    std::int64_t GroupSumInteger = 0;
    // The number of files that hold a defined value; 0: no centre, and GroupAverage, GroupMin
    // and GroupMax are UndefinedFloat.
    std::int32_t GroupValueCount = 0;
    double GroupAverage = UndefinedFloat;
    double GroupMin = UndefinedFloat;
    double GroupMax = UndefinedFloat;
    // Half the width of the accepted interval around the centre.
    double GroupTolerance = 0.0;
    // Words, texts and dates: the value of the group's first file (ItemNotFound when absent);
    // comments: its comment lines joined by "|".
    QString GroupString;
};

struct TResultGroup {
    // One list per file-name set ("Flipper on", "Flipper off" with the flipper split).
    std::vector<TDataFileNames> GroupFileNames;
    // The files over all sets.
    std::int32_t GroupFileNamesTotal = 0;
    // The group's rules; none for groups made by counting and for the files of unclear flipper
    // state.
    std::vector<TGroupItem> GroupUsedItems;
};
using TResultGroups = std::vector<TResultGroup>;

// The file-name sets: one, or two for the flipper split of the data reduction.
inline constexpr std::int32_t FlipperOnSet = 0;
inline constexpr std::int32_t FlipperOffSet = 1;

// The comment lines of the header read last, each followed by "|", without the last "|".
QString JoinedCommentLines();

// A rule of a new group from the header read last: the item's value is the first value of the
// centre (words, texts, dates and comments: the text to agree with). The tolerance is the value
// typed for an item that takes a range (its absolute value), else 0.
TGroupItem NewGroupItem(const TUsedItem& used);

// Whether the header read last agrees with the rule: texts exactly (letter case counts),
// numbers within the tolerance of the centre (bounds included). A file without the number
// agrees only with a rule that has no centre yet, and a number only with a centre.
bool GroupItemMatches(const TGroupItem& item);

// The file of the header read last joined the group: its defined number moves the centre and
// the range. Texts and comments do not change.
void AddValueToGroupItem(TGroupItem& item);

// The result of a grouping by header items.
struct THeaderGrouping {
    TResultGroups Groups;
    // With the flipper split: the files whose flipper state is unclear. They form the last
    // group, in its first set ("Flipper on"), without rules.
    TDataFileNames UngroupedFileNames;
};

// Reads the header of each source file in list order (GlobalSettings.ReadMode) and puts the file
// into every group whose rules all agree with it, or else into a new group whose rules start
// from it. With two sets the flipper state decides the set and the flipper items are not
// compared. A file whose header cannot be read is in no group. Progress: one step per file,
// shown and closed here; an abort stops after the file.
THeaderGrouping GroupByHeaderItems(const TDataFileNames& source, const TUsedItems& items,
                                   std::int32_t numberOfSets, const QString& progressTitle);

// Counting, in one set and without rules. By runs, each group takes the files whose run lies in
// a window of consecutive run numbers, the first window starting at the smallest run and each
// next one after the previous; a window without files makes no group. By files, each group takes
// the next files of the list (fewer at its end).
// With one size for all groups, windows follow until the runs or the files are used up.
TResultGroups GroupByCounting(const TDataFileNames& source, TDataGroupRunsFiles runsFiles,
                              std::int32_t perGroup);
// With a size per group, one window per size; files beyond the last window stay in no group.
TResultGroups GroupByCounting(const TDataFileNames& source, TDataGroupRunsFiles runsFiles,
                              const std::vector<std::int32_t>& groupSizes);

// ---------------------------------------------------------------------------------------------
// The results table

enum TResultsStringGridRowType : std::uint8_t { HeaderRow, GroupNameRow, FileNameRow };

struct TResultsStringGridRowProperty {
    TResultsStringGridRowType RowType = HeaderRow;
    // The group's index for a group row; UndefinedInteger otherwise.
    std::int32_t RowGroupNumber = UndefinedInteger;
};

struct TResultsRow {
    TResultsStringGridRowProperty Property;
    QStringList Cells; // one per column
};

// The texts of the table in the user's language.
struct TResultsTexts {
    QString TableHeaderText;    // "Data files"
    QString GroupNameText;      // "Group #%d: %d data files"
    QString GroupItemRangeText; // "%s  [%s .. %s]"
};

// The summary of a rule in its group's row: texts as they are; numbers as the item's value of
// the centre, with the range of values for an item that takes a range; empty without a centre.
QString GroupItemSummary(const TGroupItem& item, const QString& rangeText);

// The rows of the table: the heading (the first group's item names), a separator row, then per
// group its row (number and the number of its files in the set shown, the rule summaries) and,
// with details, one row per file of the set shown. One column plus one per rule of the first
// group. No rows without groups.
std::vector<TResultsRow> ResultsRows(const TResultGroups& groups, std::int32_t shownSet,
                                     bool details, const TResultsTexts& texts);

// The sets of a group in the order they go to a window's sample pages: every other set first,
// the set of the page on screen last, so that the page shown is filled last. A page outside the
// sets is not filled.
std::vector<std::int32_t> FileNameSetsInApplyOrder(std::int32_t numberOfSets,
                                                   std::int32_t currentPage);
