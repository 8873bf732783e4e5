/*
 * Splits a list of data files into groups and turns the groups into table rows. Grouping by header
 * items works on the header read last, which is shared state: LoadDataFileHeader replaces it, and
 * the matching, the creation of rules and the adding of values all read it without taking it as a
 * parameter. Each file must therefore be matched and added before the next one is loaded. Counting
 * reads no headers; both of its forms run the same window loop and differ only in the function
 * that gives the window sizes. The row builder and the apply order work on finished groups or
 * plain numbers.
 */
#include "shell/DataGrouping.h"

#include "datafiles/Common.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MySystem.h"
#include "toolbox/Reporting.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Integer and float items are told apart because they are read by different functions, have
// different undefined markers and are summed in different fields.
bool IsIntegerItemType(TItemType type) {
    return type == ISInteger || type == IUInteger;
}

bool IsFloatItemType(TItemType type) {
    return type == IFloat || type == IPFloat;
}

// The value of a numeric rule in the header read last; none when the file lacks it.
std::optional<double> NumericValue(const TGroupItem& item) {
    const TItemType type = item.GroupItemProperties.ItemType;
    if (IsIntegerItemType(type)) {
        const std::int32_t value = ReadHeaderItemInteger(item.GroupBlock, item.GroupItem);
        // The marker is tested before the conversion: as a double it would pass for an ordinary
        // number and shift the centre.
        if (IsUndefinedInteger(value))
            return std::nullopt;
        return static_cast<double>(value);
    }
    const double value = ReadHeaderItemFloat(item.GroupBlock, item.GroupItem);
    if (IsUndefinedFloat(value))
        return std::nullopt;
    return value;
}

// The flipper's own items differ between the two states by nature; with the flipper split they
// decide the set instead of a group.
bool IsFlipperItem(TItem item) {
    return item == SampleFl1Setting || item == SampleFl1Frequency || item == SampleFl1Amplitude ||
           item == SampleFl1Pickup;
}

// A group without rules accepts every file, since all_of is true for an empty list. With no items
// chosen, all readable files of clear flipper state thus end in one group.
bool GroupAcceptsLastHeader(const TResultGroup& group, std::int32_t numberOfSets) {
    return std::all_of(group.GroupUsedItems.begin(), group.GroupUsedItems.end(),
                       [numberOfSets](const TGroupItem& item) {
                           return (numberOfSets == 2 && IsFlipperItem(item.GroupItem)) ||
                                  GroupItemMatches(item);
                       });
}

// At least one set exists even for a count of 0 or less, so that callers can index set 0 without a
// check.
TResultGroup EmptyGroup(std::int32_t numberOfSets) {
    TResultGroup group;
    group.GroupFileNames.resize(static_cast<std::size_t>(std::max(numberOfSets, 1)));
    return group;
}

// The windows of counting: size(k) is the size of window k, none when there is no window k.
using TWindowSize = std::function<std::optional<std::int32_t>(std::size_t window)>;

// The common loop of both ways of counting. Every size must be at least 1, which both callers
// check first: with a size of 0 the window would not advance and the loop might not end. Files
// keep their source order inside a group. An empty source returns early because there would be no
// smallest run to start from.
TResultGroups CountGroups(const TDataFileNames& source, TDataGroupRunsFiles runsFiles,
                          const TWindowSize& size) {
    TResultGroups groups;
    if (source.empty())
        return groups;
    const auto addGroup = [&groups](TDataFileNames files) {
        if (files.empty())
            return;
        TResultGroup group = EmptyGroup(1);
        group.GroupFileNamesTotal = static_cast<std::int32_t>(files.size());
        group.GroupFileNames[0] = std::move(files);
        groups.push_back(std::move(group));
    };
    if (runsFiles == DataGroupRuns) {
        const auto [lowest, highest] = std::minmax_element(
            source.begin(), source.end(),
            [](const TDataFileName& a, const TDataFileName& b) { return a.Run < b.Run; });
        // 64 bits: a window may reach past the largest run number.
        std::int64_t start = lowest->Run;
        // Example: runs 100, 101 and 105 with 2 runs per group give the windows 100-101, 102-103
        // and 104-105. The middle one holds no file and is dropped, which leaves two groups. The
        // whole source is searched for each window, so the list need not be sorted by run, and
        // files with equal run numbers stay together.
        for (std::size_t window = 0; start <= highest->Run; ++window) {
            const std::optional<std::int32_t> runs = size(window);
            if (!runs)
                break;
            const std::int64_t end = start + *runs;
            TDataFileNames files;
            for (const TDataFileName& name : source)
                if (name.Run >= start && name.Run < end)
                    files.push_back(name);
            addGroup(std::move(files));
            start = end;
        }
    } else {
        std::size_t next = 0;
        // Example: 7 files with 3 per group give groups of 3, 3 and 1; the minimum below cuts the
        // last window at the end of the list.
        for (std::size_t window = 0; next < source.size(); ++window) {
            const std::optional<std::int32_t> count = size(window);
            if (!count)
                break;
            const std::size_t end =
                std::min(source.size(), next + static_cast<std::size_t>(*count));
            addGroup(TDataFileNames(source.begin() + static_cast<std::ptrdiff_t>(next),
                                    source.begin() + static_cast<std::ptrdiff_t>(end)));
            next = end;
        }
    }
    return groups;
}

} // namespace

QString JoinedCommentLines() {
    return BlockLineLists[CommentBlock].join(u'|');
}

// The properties are copied before the switch because AddValueToGroupItem chooses the integer or
// the float sum by them. The header of the group's first file must still be the one read last.
TGroupItem NewGroupItem(const TUsedItem& used) {
    TGroupItem item;
    item.GroupBlock = used.UsedBlock;
    item.GroupItem = used.UsedItem;
    item.GroupItemProperties = used.UsedItemProperties;
    const TItemProperties& properties = used.UsedItemProperties;
    switch (properties.ItemType) {
    case IWord:
    case IText:
    case IDateTime:
        item.GroupString = ReadHeaderItem(used.UsedBlock, used.UsedItem);
        break;
    case IComment:
        item.GroupString = JoinedCommentLines();
        break;
    case ISInteger:
    case IUInteger:
        // The minimum typed for the item serves as the tolerance here. It is converted before abs,
        // since the absolute value of the smallest 32-bit integer does not fit in 32 bits. Without
        // a typed value the tolerance stays 0 and only a value equal to the centre agrees.
        if (properties.ItemWithRange && !IsUndefinedInteger(used.UsedIntegerMin))
            item.GroupTolerance = std::abs(static_cast<double>(used.UsedIntegerMin));
        AddValueToGroupItem(item);
        break;
    case IFloat:
    case IPFloat:
        if (properties.ItemWithRange && !IsUndefinedFloat(used.UsedFloatMin))
            item.GroupTolerance = std::abs(used.UsedFloatMin);
        AddValueToGroupItem(item);
        break;
    }
    return item;
}

// Only reads, so a group can be tested with all its rules before any of its centres moves.
bool GroupItemMatches(const TGroupItem& item) {
    switch (item.GroupItemProperties.ItemType) {
    case IWord:
    case IText:
    case IDateTime:
        return ReadHeaderItem(item.GroupBlock, item.GroupItem) == item.GroupString;
    case IComment:
        return JoinedCommentLines() == item.GroupString;
    case ISInteger:
    case IUInteger:
    case IFloat:
    case IPFloat: {
        const std::optional<double> value = NumericValue(item);
        // Decided before the interval test, because without a value or a centre there is nothing
        // to compare. The result is true only when both are missing, which keeps files lacking the
        // item together.
        if (!value || item.GroupValueCount == 0)
            return !value && item.GroupValueCount == 0;
        // The centre moves with each file, so the result depends on the order of the list. With
        // tolerance 0.5, a first value of 10.0 accepts 9.5 to 10.5; after 10.4 joins, the centre
        // is 10.2 and 10.6 is accepted too.
        return item.GroupAverage - item.GroupTolerance <= *value &&
               *value <= item.GroupAverage + item.GroupTolerance;
    }
    }
    return false;
}

// Leaves the item unchanged for texts and comments and for a file without a defined number, so
// callers can pass every rule of a group.
void AddValueToGroupItem(TGroupItem& item) {
    const TItemType type = item.GroupItemProperties.ItemType;
    if (!IsIntegerItemType(type) && !IsFloatItemType(type))
        return;
    const std::optional<double> value = NumericValue(item);
    if (!value)
        return;
    ++item.GroupValueCount;
    if (IsIntegerItemType(type)) {
        item.GroupSumInteger += static_cast<std::int64_t>(*value);
        // The mean is taken afresh from the sum, which is exact for integers, so rounding does not
        // build up from file to file.
        item.GroupAverage = static_cast<double>(item.GroupSumInteger) / item.GroupValueCount;
    } else {
        item.GroupSumFloat += *value;
        item.GroupAverage = item.GroupSumFloat / item.GroupValueCount;
    }
    // The first value replaces the undefined markers in the range; comparing with them could leave
    // a marker as the minimum or maximum.
    if (item.GroupValueCount == 1) {
        item.GroupMin = *value;
        item.GroupMax = *value;
    } else {
        item.GroupMin = std::min(item.GroupMin, *value);
        item.GroupMax = std::max(item.GroupMax, *value);
    }
}

// The loop has no early return, so the progress is closed after an abort as well, and the groups
// made up to then are returned.
THeaderGrouping GroupByHeaderItems(const TDataFileNames& source, const TUsedItems& items,
                                   std::int32_t numberOfSets, const QString& progressTitle) {
    THeaderGrouping result;
    TResultGroups& groups = result.Groups;
    ShowProgress(0, static_cast<int>(source.size()), 1, progressTitle);
    for (const TDataFileName& name : source) {
        StepProgress();
        // A file that fails here still counts as a progress step but is not listed in
        // UngroupedFileNames, which holds only files of unclear flipper state.
        if (LoadDataFileHeader(name.FullName, Data, GlobalSettings.ReadMode) == ResultOK) {
            std::size_t set = 0;
            bool clear = true;
            if (numberOfSets == 2) {
                const std::int32_t state = GetFlipperState();
                clear = state != FlipperStateUnclear;
                // Every clear state other than "off" goes to the "on" set.
                set = state == FlipperStateOff ? FlipperOffSet : FlipperOnSet;
            }
            if (!clear) {
                result.UngroupedFileNames.push_back(name);
            } else {
                bool accepted = false;
                for (TResultGroup& group : groups) {
                    if (!GroupAcceptsLastHeader(group, numberOfSets))
                        continue;
                    // Overlapping intervals: the file joins every group that accepts it.
                    accepted = true;
                    group.GroupFileNames[set].push_back(name);
                    ++group.GroupFileNamesTotal;
                    // Done only after all rules of this group have agreed. Flipper items are
                    // included even when the comparison skipped them, so with two sets their mean
                    // and range cover both states.
                    for (TGroupItem& item : group.GroupUsedItems)
                        AddValueToGroupItem(item);
                }
                if (!accepted) {
                    TResultGroup group = EmptyGroup(numberOfSets);
                    group.GroupFileNames[set].push_back(name);
                    group.GroupFileNamesTotal = 1;
                    for (const TUsedItem& used : items)
                        group.GroupUsedItems.push_back(NewGroupItem(used));
                    groups.push_back(std::move(group));
                }
            }
        }
        if (ProgressAborted())
            break;
    }
    // Added only after the loop: this group has no rules and would otherwise accept every later
    // file.
    if (!result.UngroupedFileNames.empty()) {
        TResultGroup group = EmptyGroup(numberOfSets);
        group.GroupFileNames[FlipperOnSet] = result.UngroupedFileNames;
        group.GroupFileNamesTotal = static_cast<std::int32_t>(result.UngroupedFileNames.size());
        groups.push_back(std::move(group));
    }
    CloseProgress();
    return result;
}

TResultGroups GroupByCounting(const TDataFileNames& source, TDataGroupRunsFiles runsFiles,
                              std::int32_t perGroup) {
    if (perGroup < 1)
        return {};
    return CountGroups(source, runsFiles, [perGroup](std::size_t) { return perGroup; });
}

// Example: the sizes 2 and 1 with runs 100, 101 and 105 give the windows 100-101 and 102, so there
// is one group and run 105 is left out. A single size below 1 rejects the whole list, while an
// empty list of sizes yields no groups.
TResultGroups GroupByCounting(const TDataFileNames& source, TDataGroupRunsFiles runsFiles,
                              const std::vector<std::int32_t>& groupSizes) {
    if (std::any_of(groupSizes.begin(), groupSizes.end(), [](std::int32_t n) { return n < 1; }))
        return {};
    return CountGroups(source, runsFiles,
                       [&groupSizes](std::size_t window) -> std::optional<std::int32_t> {
                           if (window >= groupSizes.size())
                               return std::nullopt;
                           return groupSizes[window];
                       });
}

// ---------------------------------------------------------------------------------------------

QString GroupItemSummary(const TGroupItem& item, const QString& rangeText) {
    const TItemProperties& properties = item.GroupItemProperties;
    switch (properties.ItemType) {
    case IWord:
    case IText:
    case IDateTime:
    case IComment:
        return item.GroupString;
    case ISInteger:
    case IUInteger:
    case IFloat:
    case IPFloat:
        break;
    }
    // Without a defined value the average is only the undefined marker, which must not be
    // formatted as a number.
    if (item.GroupValueCount == 0)
        return {};
    const QString centre = FormatItemValue(item.GroupItem, item.GroupAverage);
    if (!properties.ItemWithRange)
        return centre;
    return FormatText(rangeText, {centre, FormatItemValue(item.GroupItem, item.GroupMin),
                                  FormatItemValue(item.GroupItem, item.GroupMax)});
}

std::vector<TResultsRow> ResultsRows(const TResultGroups& groups, std::int32_t shownSet,
                                     bool details, const TResultsTexts& texts) {
    std::vector<TResultsRow> rows;
    if (groups.empty())
        return rows;
    // The first group sets the columns. The group of unclear flipper state comes last, so it does
    // so only when it is the sole group, and the table then has one column.
    const std::vector<TGroupItem>& headingItems = groups.front().GroupUsedItems;
    const auto columns = static_cast<qsizetype>(1 + headingItems.size());
    const auto emptyCells = [columns] {
        QStringList cells;
        cells.resize(columns);
        return cells;
    };

    TResultsRow heading{{HeaderRow, UndefinedInteger}, emptyCells()};
    heading.Cells[0] = texts.TableHeaderText;
    for (std::size_t k = 0; k < headingItems.size(); ++k)
        heading.Cells[static_cast<qsizetype>(k + 1)] = headingItems[k].GroupItemProperties.ItemName;
    rows.push_back(std::move(heading));
    rows.push_back({{HeaderRow, UndefinedInteger}, emptyCells()});

    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TResultGroup& group = groups[g];
        static const TDataFileNames NoFiles;
        const auto set = static_cast<std::size_t>(shownSet);
        // A set the group does not have is shown as empty. A negative set number becomes a very
        // large index in the cast and ends here too.
        const TDataFileNames& files =
            set < group.GroupFileNames.size() ? group.GroupFileNames[set] : NoFiles;
        // The row property keeps the index from 0, for finding the group again, while the text
        // counts from 1. The file count is that of the shown set, so a group with only "off" files
        // shows 0 on the "on" page.
        TResultsRow row{{GroupNameRow, static_cast<std::int32_t>(g)}, emptyCells()};
        row.Cells[0] = FormatText(texts.GroupNameText,
                                  {QString::number(g + 1), QString::number(files.size())});
        // Every group of one grouping has the same rules; a column beyond a group's rules stays
        // empty.
        for (std::size_t k = 0; k < group.GroupUsedItems.size() && k + 1 < std::size_t(columns);
             ++k)
            row.Cells[static_cast<qsizetype>(k + 1)] =
                GroupItemSummary(group.GroupUsedItems[k], texts.GroupItemRangeText);
        rows.push_back(std::move(row));
        if (details)
            for (const TDataFileName& name : files) {
                TResultsRow fileRow{{FileNameRow, UndefinedInteger}, emptyCells()};
                fileRow.Cells[0] = name.ShortName;
                rows.push_back(std::move(fileRow));
            }
    }
    return rows;
}

// Example: two sets with page 0 on screen give the order 1, 0. A page outside the range, such as
// -1, gives 0, 1, so no set is lost.
std::vector<std::int32_t> FileNameSetsInApplyOrder(std::int32_t numberOfSets,
                                                   std::int32_t currentPage) {
    std::vector<std::int32_t> order;
    for (std::int32_t set = 0; set < numberOfSets; ++set)
        if (set != currentPage)
            order.push_back(set);
    if (currentPage >= 0 && currentPage < numberOfSets)
        order.push_back(currentPage);
    return order;
}
