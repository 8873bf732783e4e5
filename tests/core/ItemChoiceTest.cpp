/*
 * Checks the rules of a chooser for header items: which items a detector offers, which typed
 * values a use accepts, and how a choice is kept as a preset line. UseItemValues turns typed texts
 * into a TUsedItem, PresetLineOf writes that as one line, and SplitPresetLine with PresetValuesOf
 * leads back to the texts. The use (search, list, modify or group) decides at each stage whether a
 * minimum and a maximum count. No files are needed; the tables of items and file types supply the
 * names.
 */
#include "shell/ItemChoice.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool Offers(const std::vector<TOfferedItem>& offered, TItem item) {
    return std::any_of(offered.begin(), offered.end(),
                       [item](const TOfferedItem& o) { return o.Item == item; });
}

// Tells whether at least one item of the block is offered; a false result shows that the block is
// left out as a whole.
bool OffersBlock(const std::vector<TOfferedItem>& offered, TBlock block) {
    return std::any_of(offered.begin(), offered.end(),
                       [block](const TOfferedItem& o) { return o.Block == block; });
}

} // namespace

TEST(ItemChoice, OffersTheDataFileItemsOfTheDetectorInTableOrder) {
    const std::vector<TOfferedItem> d22 = OfferedItems(DetILLD22);
    EXPECT_TRUE(Offers(d22, SetupAttenuator));
    EXPECT_FALSE(Offers(d22, SetupAtt1)); // written only by the R9 detector
    EXPECT_FALSE(OffersBlock(d22, VersionBlock));
    EXPECT_FALSE(Offers(d22, FileReduction)); // not stored in data files
    EXPECT_FALSE(OffersBlock(d22, DefaultBlock));

    // The counterpart of the detector above: here the version item is offered and the attenuator
    // is not.
    const std::vector<TOfferedItem> r9 = OfferedItems(DetOKRR9_112);
    EXPECT_TRUE(Offers(r9, VersionVorkas));
    EXPECT_FALSE(Offers(r9, SetupAttenuator));
    ASSERT_FALSE(r9.empty());
    // First and last entry pin the ends of the list; the sort check below covers what lies
    // between.
    EXPECT_EQ(r9.front().Item, FileName);
    EXPECT_EQ(r9.back().Item, CommentComment);
    EXPECT_TRUE(
        std::is_sorted(r9.begin(), r9.end(), [](const TOfferedItem& a, const TOfferedItem& b) {
            // The numeric order of TItem serves as the table order, since ItemTable is indexed by
            // it.
            return a.Item < b.Item;
        }));
    // Without a detector there is nothing to choose from, and the result is an empty list.
    EXPECT_TRUE(OfferedItems(std::nullopt).empty());
}

TEST(ItemChoice, TypedValuesAreCheckedByTheUseOfTheChooser) {
    struct Case {
        TItemPanelOption Option;
        TItem Item;
        QString Minimum, Maximum;
        bool Valid;
    };
    // Ranges are compared as numbers: 10 to 5 is refused, 5 to 5 is accepted, and "-1e1" counts as
    // -10. A search range needs both ends, while a modification needs just the new value. In a
    // group, CounterSum requires a tolerance and SamplePosition does not.
    const Case cases[] = {
        // Search: a text, or both ends of a range in order.
        {frmSearchItems, SamplePosition, u"10"_s, u"5"_s, false},
        {frmSearchItems, SamplePosition, u"5"_s, u""_s, false},
        {frmSearchItems, SamplePosition, u"5"_s, u"5"_s, true},
        {frmSearchItems, SampleTemperature, u"1.5"_s, u"x"_s, false},
        {frmSearchItems, SampleTemperature, u"-1e1"_s, u"20"_s, true},
        {frmSearchItems, SampleName, u""_s, u""_s, false},
        {frmSearchItems, SampleName, u"abc"_s, u""_s, true},
        // Modify: the new value.
        {frmModifyItems, SampleName, u""_s, u""_s, false},
        {frmModifyItems, SampleTemperature, u""_s, u""_s, false},
        {frmModifyItems, SampleTemperature, u"7"_s, u""_s, true},
        // List: no values, never wrong.
        {frmListItems, SampleTemperature, u""_s, u""_s, true},
        {frmListItems, SampleName, u""_s, u""_s, true},
        // Group: a tolerance where the item takes a range.
        {frmGroupItems, SamplePosition, u""_s, u""_s, true},
        {frmGroupItems, CounterSum, u""_s, u""_s, false},
        {frmGroupItems, CounterSum, u"100"_s, u""_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ItemTable[c.Item].ItemName.toStdString() + " option " +
                     std::to_string(c.Option) + " " + c.Minimum.toStdString() + " .. " +
                     c.Maximum.toStdString());
        TUsedItem used;
        EXPECT_EQ(UseItemValues(c.Option, BlockOfItem(c.Item), c.Item, c.Minimum, c.Maximum, used),
                  c.Valid);
        // Checked for refused values too: the item and the typed minimum are stored even when
        // UseItemValues returns false.
        EXPECT_EQ(used.UsedItem, c.Item);
        EXPECT_EQ(used.UsedStringMin, c.Minimum);
    }

    // The same object is used for two calls in a row, so that leftovers of the first would show in
    // the second.
    TUsedItem used;
    ASSERT_TRUE(UseItemValues(frmSearchItems, SampleBlock, SamplePosition, u"5"_s, u"9"_s, used));
    EXPECT_EQ(used.UsedIntegerMin, 5);
    EXPECT_EQ(used.UsedIntegerMax, 9);
    EXPECT_EQ(used.UsedBlockProperties.BlockName, u"%Sample"_s);
    ASSERT_TRUE(
        UseItemValues(frmSearchItems, SampleBlock, SampleTemperature, u"1.5"_s, u"2"_s, used));
    EXPECT_EQ(used.UsedFloatMin, 1.5);
    EXPECT_EQ(used.UsedFloatMax, 2.0);
    // The integer minimum was 5 after the position search; choosing an item with decimal values
    // must reset it to undefined.
    EXPECT_TRUE(IsUndefinedInteger(used.UsedIntegerMin));
}

TEST(ItemChoice, PresetLinesKeepWhatEachUseNeedsAndGiveItBack) {
    struct Case {
        TItemPanelOption Option;
        TItem Item;
        QString Minimum, Maximum;
        QString Line;
    };
    // Each line is block name without "%", item name, then the values the use takes. For a text
    // item, what follows the item name is one value, blanks and commas included; for a number
    // range the blank separates minimum from maximum.
    const Case cases[] = {
        {frmSearchItems, SampleName, u"abc"_s, u""_s, u"Sample SampleName abc"_s},
        {frmSearchItems, SampleTemperature, u"10"_s, u"20"_s, u"Sample Temperature 10 20"_s},
        // Commas and repeated blanks of a text stay as typed.
        {frmSearchItems, CommentComment, u"run 3,  cold"_s, u""_s,
         u"Comment Comment run 3,  cold"_s},
        {frmSearchItems, FileType, u"a,b"_s, u""_s, u"File Type a,b"_s},
        {frmListItems, SampleTemperature, u""_s, u""_s, u"Sample Temperature"_s},
        {frmModifyItems, SampleTemperature, u"7"_s, u""_s, u"Sample Temperature 7"_s},
        {frmModifyItems, SampleName, u"new  name"_s, u""_s, u"Sample SampleName new  name"_s},
        {frmGroupItems, CounterSum, u"100"_s, u""_s, u"Counter Sum 100"_s},
        {frmGroupItems, SamplePosition, u""_s, u""_s, u"Sample Position"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        TUsedItem used;
        // Has to succeed first, because the preset line is made from the values stored in used.
        ASSERT_TRUE(
            UseItemValues(c.Option, BlockOfItem(c.Item), c.Item, c.Minimum, c.Maximum, used));
        const QString line = PresetLineOf(c.Option, used);
        EXPECT_EQ(line, c.Line);

        // The line passes the file's check and gives the same values back.
        TPresetFile preset;
        // The type written here and the type handed to Check come from the same use, as they would
        // for a preset saved and loaded by one chooser.
        preset.WriteItem(FileBlock, FileType, FileTypeTable[PresetTypeOf(c.Option)].Code);
        preset.AddContentLine(line);
        EXPECT_EQ(preset.Check(PresetTypeOf(c.Option)), ResultOK);
        const TPresetValues values =
            PresetValuesOf(SplitPresetLine(line), c.Option, ItemTable[c.Item]);
        // A use that takes no minimum must give back an empty one, whatever was typed.
        EXPECT_EQ(values.Minimum,
                  TakesMinimumValue(c.Option, ItemTable[c.Item]) ? c.Minimum : u""_s);
        EXPECT_EQ(values.Maximum, c.Maximum);
    }

    // A second number is ignored where the use has no maximum.
    const TPresetValues modify = PresetValuesOf(SplitPresetLine(u"Sample Temperature 7 9"_s),
                                                frmModifyItems, ItemTable[SampleTemperature]);
    EXPECT_EQ(modify.Minimum, u"7"_s);
    EXPECT_EQ(modify.Maximum, u""_s);
}
