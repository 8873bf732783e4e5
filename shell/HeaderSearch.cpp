/*
 * Narrows a list of data files by run and extension, with an optional use and skip pattern, and
 * then keeps the files whose headers match all search items. The range functions calculate from
 * their arguments and keep no state. The search works through shared state instead: the matchers
 * look up their items in the header read last, so loading and matching must alternate file by
 * file. The matchers are built once before that loop and reused for each file.
 */
#include "shell/HeaderSearch.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

bool IsTextType(TItemType type) {
    return type == IWord || type == IText || type == IDateTime || type == IComment;
}

Qt::CaseSensitivity CaseSensitivityOf(const TUsedItem& item) {
    return item.UsedItemProperties.ItemType == IDateTime ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

} // namespace

TRunExtensionRange AvailableRange(const TDataFileNames& fileNames) {
    TRunExtensionRange range;
    // For an empty list the minimum exceeds the maximum (runs 9999999 to 1), so no selection
    // passes RangeIsValid against the result.
    GetRunExtensionRange(fileNames, range.MinRun, range.MaxRun, range.MinExtension,
                         range.MaxExtension);
    return range;
}

bool RangeIsValid(const TRunExtensionRange& selected, const TRunExtensionRange& available) {
    return available.MinRun <= selected.MinRun && selected.MinRun <= selected.MaxRun &&
           selected.MaxRun <= available.MaxRun && available.MinExtension <= selected.MinExtension &&
           selected.MinExtension <= selected.MaxExtension &&
           selected.MaxExtension <= available.MaxExtension;
}

TRunExtensionRange ClampedRange(const TRunExtensionRange& typed,
                                const TRunExtensionRange& available) {
    // Each end is limited on its own side only, so the result can still be crossed: runs 50 to 60
    // typed with 1 to 40 available become 50 to 40, which RangeIsValid rejects.
    const auto lower = [](std::int32_t value, std::int32_t bound) {
        return IsUndefinedInteger(value) ? bound : std::max(value, bound);
    };
    const auto upper = [](std::int32_t value, std::int32_t bound) {
        return IsUndefinedInteger(value) ? bound : std::min(value, bound);
    };
    return {lower(typed.MinRun, available.MinRun), upper(typed.MaxRun, available.MaxRun),
            lower(typed.MinExtension, available.MinExtension),
            upper(typed.MaxExtension, available.MaxExtension)};
}

bool PatternIsValid(std::int32_t use, std::int32_t skip) {
    return !IsUndefinedInteger(use) && !IsUndefinedInteger(skip) && use >= 1 && skip >= 1;
}

bool RunInPattern(std::int32_t run, std::int32_t minRun, std::int32_t maxRun,
                  const TRunPattern& pattern) {
    // These tests also protect the modulo below: a valid pattern has a period of at least 2, and a
    // run not below minRun gives no negative remainder.
    if (run < minRun || run > maxRun || !PatternIsValid(pattern.Use, pattern.Skip))
        return false;
    // In 64 bits: the period of two counts near the integer limit does not fit 32.
    const std::int64_t period = static_cast<std::int64_t>(pattern.Use) + pattern.Skip;
    // With minRun 100, Use 2 and Skip 3 the period is 5: runs 100 and 101 give 0 and 1 and belong,
    // 102 to 104 do not, and 105 starts over at 0.
    return (static_cast<std::int64_t>(run) - minRun) % period < pattern.Use;
}

TDataFileNames SelectFilesInRange(const TDataFileNames& available, const TRunExtensionRange& range,
                                  const std::optional<TRunPattern>& pattern) {
    TDataFileNames selected;
    for (const TDataFileName& name : available) {
        if (name.Run < range.MinRun || name.Run > range.MaxRun ||
            name.Extension < range.MinExtension || name.Extension > range.MaxExtension)
            continue;
        // The pattern counts from the range's minimum run, not from the first file present, so
        // gaps in the run numbers do not shift it.
        if (pattern && !RunInPattern(name.Run, range.MinRun, range.MaxRun, *pattern))
            continue;
        selected.push_back(name);
    }
    return selected;
}

std::optional<std::int32_t> SteppedRangeValue(std::int32_t value, int direction,
                                              std::int32_t lowest, std::int32_t highest) {
    if (IsUndefinedInteger(value))
        return std::nullopt;
    // A direction of zero steps down as well. The sum is made in 64 bits, so a value at the
    // integer limit fails the bounds test instead of overflowing.
    const std::int64_t stepped = static_cast<std::int64_t>(value) + (direction > 0 ? 1 : -1);
    if (stepped < lowest || stepped > highest)
        return std::nullopt;
    return static_cast<std::int32_t>(stepped);
}

std::optional<QString> FirstInvalidRegularExpression(const TUsedItems& items) {
    for (const TUsedItem& item : items)
        if (IsTextType(item.UsedItemProperties.ItemType) && !IsValidRegExpr(item.UsedStringMin))
            return item.UsedStringMin;
    return std::nullopt;
}

// The flag is dropped for numeric items, whose text is a bound and must not be compiled as an
// expression.
TSearchItemMatcher::TSearchItemMatcher(const TUsedItem& item, bool regularExpressions)
    : Item(item),
      RegularExpressions(regularExpressions && IsTextType(item.UsedItemProperties.ItemType)) {
    if (RegularExpressions)
        Expression = SearchExpression(item.UsedStringMin, CaseSensitivityOf(item));
}

bool TSearchItemMatcher::textMatches(const QString& value, bool substring) const {
    // An expression that does not compile matches nothing. The substring argument has no effect
    // here, since an expression is searched for anywhere in the value.
    if (RegularExpressions)
        return Expression.isValid() && Expression.match(value).hasMatch();
    const Qt::CaseSensitivity sensitivity = CaseSensitivityOf(Item);
    return substring ? value.contains(Item.UsedStringMin, sensitivity)
                     : value.compare(Item.UsedStringMin, sensitivity) == 0;
}

bool TSearchItemMatcher::TextMatches(const QString& value) const {
    return textMatches(value, false);
}

bool TSearchItemMatcher::CommentMatches(const QStringList& commentLines) const {
    return std::any_of(commentLines.begin(), commentLines.end(),
                       [this](const QString& line) { return textMatches(line, true); });
}

bool TSearchItemMatcher::HeaderMatches() const {
    const TBlock block = Item.UsedBlock;
    const TItem key = Item.UsedItem;
    switch (Item.UsedItemProperties.ItemType) {
    case IWord:
    case IText:
    case IDateTime: {
        // A file without the item is compared by the value "*NotFound", so that a search can
        // find the files that lack it.
        return TextMatches(ReadHeaderItem(block, key));
    }
    case IComment:
        return CommentMatches(BlockLineLists[CommentBlock]);
    case ISInteger:
    case IUInteger: {
        const std::int32_t value = ReadHeaderItemInteger(block, key);
        // The undefined marker is ruled out before the bounds are tested, so that it is not
        // compared as if it were a number.
        return !IsUndefinedInteger(value) && Item.UsedIntegerMin <= value &&
               value <= Item.UsedIntegerMax;
    }
    case IFloat:
    case IPFloat: {
        const double value = ReadHeaderItemFloat(block, key);
        return !IsUndefinedFloat(value) && Item.UsedFloatMin <= value && value <= Item.UsedFloatMax;
    }
    }
    return false;
}

int FindMatchingDataFiles(const TDataFileNames& inputFileNames, const TUsedItems& searchItems,
                          bool regularExpressions, TDataFileNames& foundFileNames) {
    // The result is emptied before the input is read, so the two lists must not be the same
    // object.
    foundFileNames.clear();
    std::vector<TSearchItemMatcher> matchers;
    matchers.reserve(searchItems.size());
    for (const TUsedItem& item : searchItems)
        matchers.emplace_back(item, regularExpressions);
    for (const TDataFileName& name : inputFileNames) {
        StepProgress();
        // The matchers run only after a successful load; otherwise they would test the header of
        // an earlier file. Without search items every file with a readable header is kept.
        if (LoadDataFileHeader(name.FullName, Data, GlobalSettings.ReadMode) == ResultOK &&
            std::all_of(matchers.begin(), matchers.end(),
                        [](const TSearchItemMatcher& matcher) { return matcher.HeaderMatches(); }))
            foundFileNames.push_back(name);
        if (ProgressAborted())
            break;
    }
    return static_cast<int>(foundFileNames.size());
}
