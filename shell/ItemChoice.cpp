/*
 * Decides which header items can be chosen and turns the texts typed for them into checked values.
 * Offers come from the block and item tables, filtered by detector. UseItemValues copies the table
 * rows into the used item, so that PresetLineOf and the header search can work from it alone. The
 * two functions that tell which values a use takes also govern writing and reading preset lines,
 * which keeps both directions in step.
 */
#include "shell/ItemChoice.h"

#include "toolbox/MyStrings.h"

// The four preset file types must follow each other in the order of the uses: frmModifyItems is 2,
// so it gives the type two after SearchPreset. A use added to one enumeration needs its place in
// the other.
TFileType PresetTypeOf(TItemPanelOption option) {
    return static_cast<TFileType>(static_cast<int>(SearchPreset) + static_cast<int>(option));
}

std::vector<TOfferedItem> OfferedItems(std::optional<TDetector> detector) {
    std::vector<TOfferedItem> offered;
    if (!detector)
        return offered;
    for (int b = FileBlock; b <= CommentBlock; ++b) {
        const auto block = static_cast<TBlock>(b);
        const TBlockProperties& blockRow = BlockTable[block];
        if (!blockRow.BlockInDataFile)
            continue;
        // The first and last item are both included, so a block's items must have consecutive
        // numbers.
        for (int i = blockRow.BlockFirstItem; i <= blockRow.BlockLastItem; ++i) {
            const auto item = static_cast<TItem>(i);
            const TItemProperties& itemRow = ItemTable[item];
            if (itemRow.ItemInDataFile && DetectorInSet(itemRow.ItemDetectors, *detector))
                offered.push_back({block, item});
        }
    }
    return offered;
}

bool IsNumericItemType(TItemType type) {
    return type == ISInteger || type == IUInteger || type == IFloat || type == IPFloat;
}

bool TakesMinimumValue(TItemPanelOption option, const TItemProperties& item) {
    return option == frmSearchItems || option == frmModifyItems ||
           (option == frmGroupItems && item.ItemWithRange);
}

bool TakesMaximumValue(TItemPanelOption option, const TItemProperties& item) {
    return option == frmSearchItems && IsNumericItemType(item.ItemType);
}

TItemDescription DescriptionOf(TItemPanelOption option, const TItemProperties& item) {
    const bool numeric = IsNumericItemType(item.ItemType);
    switch (option) {
    case frmSearchItems:
        if (numeric)
            return ValueRangeDescription;
        return item.ItemType == IWord || item.ItemType == IText ? ValueExactDescription
                                                                : ValueSubstringDescription;
    case frmListItems:
        return NoDescription;
    case frmModifyItems:
        return numeric ? NewNumberDescription : NewStringDescription;
    case frmGroupItems:
        return item.ItemWithRange ? ToleranceRangeDescription : NoDescription;
    }
    return NoDescription;
}

bool UseItemValues(TItemPanelOption option, TBlock block, TItem item, const QString& minimumText,
                   const QString& maximumText, TUsedItem& used) {
    // Starting from a fresh item keeps values of an earlier one out. The item is filled in even
    // when the result is false, so the caller must heed the result.
    used = TUsedItem{};
    used.UsedBlock = block;
    used.UsedBlockProperties = BlockTable[block];
    used.UsedItem = item;
    used.UsedItemProperties = ItemTable[item];
    used.UsedStringMin = minimumText;
    const TItemProperties& row = used.UsedItemProperties;
    // For a text item the numbers stay undefined and the maximum text stays empty. An empty text
    // is refused for searching and modifying only.
    if (!IsNumericItemType(row.ItemType))
        return !(minimumText.isEmpty() && (option == frmSearchItems || option == frmModifyItems));

    used.UsedStringMax = maximumText;
    bool minimumUndefined = false;
    bool maximumUndefined = false;
    bool minimumAboveMaximum = false;
    if (row.ItemType == ISInteger || row.ItemType == IUInteger) {
        used.UsedIntegerMin = StrToIntOrUndefined(minimumText);
        used.UsedIntegerMax = StrToIntOrUndefined(maximumText);
        minimumUndefined = IsUndefinedInteger(used.UsedIntegerMin);
        maximumUndefined = IsUndefinedInteger(used.UsedIntegerMax);
        minimumAboveMaximum = used.UsedIntegerMin > used.UsedIntegerMax;
    } else {
        used.UsedFloatMin = StrToFloatOrUndefined(minimumText);
        used.UsedFloatMax = StrToFloatOrUndefined(maximumText);
        minimumUndefined = IsUndefinedFloat(used.UsedFloatMin);
        maximumUndefined = IsUndefinedFloat(used.UsedFloatMax);
        minimumAboveMaximum = used.UsedFloatMin > used.UsedFloatMax;
    }
    // The undefined marks count before the order of the bounds does, as that comparison was made
    // with the markers too. Searching with 5 and 3 fails, with 5 and 5 it succeeds; modifying
    // looks at the minimum alone.
    switch (option) {
    case frmSearchItems:
        return !minimumUndefined && !maximumUndefined && !minimumAboveMaximum;
    case frmModifyItems:
        return !minimumUndefined;
    case frmGroupItems:
        return !(row.ItemWithRange && minimumUndefined);
    case frmListItems:
        return true;
    }
    return true;
}

// The minimum must come before the maximum, because PresetValuesOf tells the two apart by
// position.
QString PresetLineOf(TItemPanelOption option, const TUsedItem& used) {
    QStringList values;
    if (TakesMinimumValue(option, used.UsedItemProperties))
        values << used.UsedStringMin;
    if (TakesMaximumValue(option, used.UsedItemProperties))
        values << used.UsedStringMax;
    return MakePresetLine(used.UsedBlock, used.UsedItem, values);
}

TPresetValues PresetValuesOf(const TPresetLine& line, TItemPanelOption option,
                             const TItemProperties& item) {
    // A text is taken whole from the line and not from its number fields. Missing number fields
    // leave the edit texts empty.
    if (!IsNumericItemType(item.ItemType))
        return {line.Text, QString()};
    TPresetValues values;
    if (!line.Numbers.isEmpty())
        values.Minimum = line.Numbers[0];
    // A second number is ignored unless the use is the search, the one use with a maximum.
    if (line.Numbers.size() > 1 && TakesMaximumValue(option, item))
        values.Maximum = line.Numbers[1];
    return values;
}
