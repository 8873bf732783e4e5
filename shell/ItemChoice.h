#pragma once

// What the header-item chooser computes, without its controls: which header items it offers for
// a detector, what a checked item's typed values mean for each use of the chooser and when they
// are wrong, and how a choice is written into a preset line and read back from one.
//
// The chooser serves four uses, fixed when its owner sets it up: searching data files (a value
// to match, or a numeric range), listing header items (items only), modifying header items (a
// new value) and grouping files (a tolerance for the items that take a range).

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "toolbox/MyMath.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

enum TItemPanelOption : std::uint8_t {
    frmSearchItems,
    frmListItems,
    frmModifyItems,
    frmGroupItems
};

// The preset kind of a use: SearchPreset, ListPreset, ModifyPreset or GroupPreset.
TFileType PresetTypeOf(TItemPanelOption option);

// An item the chooser offers.
struct TOfferedItem {
    TBlock Block;
    TItem Item;
};

// The items of the header blocks that data files hold, in block order and item-table order
// within a block: those stored in data files and written for the detector. None without a
// detector.
std::vector<TOfferedItem> OfferedItems(std::optional<TDetector> detector);

bool IsNumericItemType(TItemType type);

// The values the chooser takes for an item in a use: a minimum (or the one value) and, for a
// numeric range of the search, a maximum.
bool TakesMinimumValue(TItemPanelOption option, const TItemProperties& item);
bool TakesMaximumValue(TItemPanelOption option, const TItemProperties& item);

// The text beside an item's values: for the search "is exactly equal" (words and texts), "is
// contained as substring" (dates and comments) or "<= value <=" between the two numbers; for
// modifying "as new number" or "as new string"; for grouping "as +/- tolerance range" where the
// item takes one; nothing for listing.
enum TItemDescription : std::uint8_t {
    NoDescription,
    ValueExactDescription,
    ValueSubstringDescription,
    ValueRangeDescription,
    NewNumberDescription,
    NewStringDescription,
    ToleranceRangeDescription
};
TItemDescription DescriptionOf(TItemPanelOption option, const TItemProperties& item);

// A checked item with the values typed for it, as its owner uses it. The numbers are those the
// edits hold for the item's type, the undefined marker for an empty edit or one without a
// number; the texts are the edits' texts (the maximum empty for an item without a maximum).
struct TUsedItem {
    TBlock UsedBlock = NoBlock;
    TBlockProperties UsedBlockProperties{};
    TItem UsedItem = NoItem;
    TItemProperties UsedItemProperties{};
    std::int32_t UsedIntegerMin = UndefinedInteger;
    std::int32_t UsedIntegerMax = UndefinedInteger;
    double UsedFloatMin = UndefinedFloat;
    double UsedFloatMax = UndefinedFloat;
    QString UsedStringMin;
    QString UsedStringMax;
};
using TUsedItems = std::vector<TUsedItem>;

// Reads the typed values of a checked item into used. False when they do not serve the use:
// a search needs a text, or both bounds of a range with the minimum not above the maximum;
// modifying needs the new value; grouping needs the tolerance of an item that takes one;
// listing takes no values and never fails.
bool UseItemValues(TItemPanelOption option, TBlock block, TItem item, const QString& minimumText,
                   const QString& maximumText, TUsedItem& used);

// The preset line of a used item in a use: block name without "%", item key and the values the
// use keeps (the text, the range, the new value or the tolerance).
QString PresetLineOf(TItemPanelOption option, const TUsedItem& used);

// The edit texts a preset line gives an item: words, dates, texts and comments take the value as
// written; numbers the first field as minimum and, where the item has a maximum, the second.
struct TPresetValues {
    QString Minimum;
    QString Maximum;
};
TPresetValues PresetValuesOf(const TPresetLine& line, TItemPanelOption option,
                             const TItemProperties& item);
