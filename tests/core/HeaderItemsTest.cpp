/*
 * Checks how items are looked up in header lines, written back as lines, and combined over several
 * headers. A header holds a list of text lines per block, and the lookups work on these lines
 * directly. The combining functions build on the same items: one compares their texts, the others
 * average their numbers, and each reports through a result code and a results struct. One test
 * also goes through the shared BlockLineLists, which it clears before use and frees at the end.
 */
#include "TestSupport.h"
#include "datafiles/BlockFileDefs.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The other blocks stay empty, so what a test finds comes from the given lines.
TBlockFileHeader HeaderWith(TBlock block, const QStringList& lines) {
    TBlockFileHeader header;
    header[block] = lines;
    return header;
}

} // namespace

TEST(HeaderItems, LookupTakesTheLastLineOfTheKeyAndHonoursRemove) {
    struct Case {
        TBlock Block;
        TItem Item;
        QStringList Lines;
        QString Expected;
    };
    // The last line of a key decides: 10 then 12 gives "12", a final *Remove hides both, and a
    // value after *Remove counts again. The key must match exactly, with its case and without
    // blanks around it, and it ends at the first equals sign, so "Title=a=b = c" gives "a=b = c".
    // Comment lines have no key: the last line is the value, and when it is empty the item is not
    // found, even if earlier lines have text.
    const Case cases[] = {
        {SampleBlock, SampleTemperature, {u"Temperature=10"_s, u"Temperature=12"_s}, u"12"_s},
        {SampleBlock,
         SampleTemperature,
         {u"Temperature=10"_s, u"Temperature=12"_s, u"Temperature=*Remove"_s},
         ItemNotFound},
        {SampleBlock, SampleTemperature, {u"Temperature=*Remove"_s, u"Temperature=13"_s}, u"13"_s},
        {FileBlock, FileTitle, {u"Title=a=b = c"_s}, u"a=b = c"_s},
        {SampleBlock, SampleTemperature, {u" Temperature=10"_s}, ItemNotFound},
        {SampleBlock, SampleTemperature, {u"Temperature =10"_s}, ItemNotFound},
        {SampleBlock, SampleTemperature, {u"temperature=10"_s}, ItemNotFound},
        {SampleBlock, SampleTemperature, {u"Temperature1=10"_s}, ItemNotFound},
        // The value is taken unchanged, blanks included; an empty value is a value.
        {SampleBlock, SampleTemperature, {u"Temperature=  10 "_s}, u"  10 "_s},
        {SampleBlock, SampleTemperature, {u"Temperature=10"_s, u"Temperature="_s}, u""_s},
        {CommentBlock, CommentComment, {u"first"_s, u"last line"_s}, u"last line"_s},
        {CommentBlock, CommentComment, {}, ItemNotFound},
        {CommentBlock, CommentComment, {u"first"_s, u""_s}, ItemNotFound},
    };
    for (const Case& c : cases) {
        const TBlockFileHeader header = HeaderWith(c.Block, c.Lines);
        EXPECT_EQ(GetHeaderItemValue(header, c.Block, c.Item), c.Expected)
            << c.Lines.join(u'|').toStdString();
    }
    // Lines of one block are not seen from another; a non-header block has no items.
    const TBlockFileHeader header = HeaderWith(SetupBlock, {u"Lambda=6"_s});
    EXPECT_EQ(GetHeaderItemValue(header, DefaultBlock, DefaultLambda), ItemNotFound);
    EXPECT_EQ(GetHeaderItemValue(header, CountsBlock, NoItem), ItemNotFound);
    EXPECT_EQ(GetHeaderItemFloat(header, SetupBlock, SetupLambda), 6.0);
    // Both an absent item, as SD here, and text that is no number, as "abc" below, give the
    // undefined value of the type asked for, so the two cases cannot be told apart by the result.
    EXPECT_EQ(GetHeaderItemFloat(header, SetupBlock, SetupSD), UndefinedFloat);
    EXPECT_EQ(
        GetHeaderItemInteger(HeaderWith(CounterBlock, {u"Sum=abc"_s}), CounterBlock, CounterSum),
        UndefinedInteger);
}

TEST(HeaderItems, ItemLinesAreTrimmedAndEmptyForAbsentValues) {
    // Blanks are cut at both ends of the value; the two blanks inside stay.
    EXPECT_EQ(MakeItemLine(SampleBlock, SampleName, u"  water  1 mm "_s),
              u"SampleName=water  1 mm"_s);
    // An absent or empty value makes an empty line, not "SampleName=" with nothing after it.
    EXPECT_EQ(MakeItemLine(SampleBlock, SampleName, ItemNotFound), u""_s);
    EXPECT_EQ(MakeItemLine(SampleBlock, SampleName, u""_s), u""_s);
    EXPECT_EQ(MakeItemLine(SampleBlock, SampleName, ItemRemove), u"SampleName=*Remove"_s);
    EXPECT_EQ(MakeItemLine(CommentBlock, CommentComment, u"  a note "_s), u"a note"_s);
    EXPECT_EQ(MakeItemLine(CommentBlock, CommentComment, u""_s), u""_s);
    EXPECT_FALSE(IsItemFound(ItemNotFound));
    EXPECT_FALSE(IsItemFound(u""_s));
    EXPECT_TRUE(IsItemFound(u" "_s));

    BlockLineLists.Clear();
    EXPECT_EQ(AddItemToBlockLines(HistoryBlock, HistoryMaskFile, u" mask.sma"_s), ResultOK);
    // Adding an absent value succeeds but adds no line, so the block below still has one.
    EXPECT_EQ(AddItemToBlockLines(HistoryBlock, HistoryMaskFile, ItemNotFound), ResultOK);
    EXPECT_EQ(BlockLineLists[HistoryBlock], QStringList{u"MaskFile=mask.sma"_s});
    TBlockFileHeader header;
    CopyBlockLinesToHeader(header);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryMaskFile), u"mask.sma"_s);
    FreeBlockLineLists();
    EXPECT_TRUE(BlockLineLists[HistoryBlock].isEmpty());
}

TEST(HeaderItems, CommonValueOverHeaders) {
    struct Case {
        std::vector<QStringList> Lines; // the sample block of each header
        TResultCode Result;
        QString Common;
    };
    // An item missing from some headers is not common, whichever text the others share. It counts
    // as not found when no header has it, which includes an empty list of headers.
    const Case cases[] = {
        {{{u"Lambda=6.0"_s}, {u"Lambda=6.0"_s}, {u"Lambda=6.0"_s}}, ResultOK, u"6.0"_s},
        // Exact text: 6 and 6.0 differ.
        {{{u"Lambda=6.0"_s}, {u"Lambda=6"_s}, {u"Lambda=6.0"_s}}, ResultNotCommon, ItemNotCommon},
        {{{u"Lambda=6.0"_s}, {}}, ResultNotCommon, ItemNotCommon},
        {{{}, {u"SD=2"_s}}, ResultNotFound, ItemNotFound},
        {{}, ResultNotFound, ItemNotFound},
    };
    for (const Case& c : cases) {
        TBlockFileHeaders headers;
        for (const QStringList& lines : c.Lines)
            headers.push_back(HeaderWith(SetupBlock, lines));
        // The stale values prove that both fields are written on every outcome listed above.
        TCommonHeaderItemResults results{u"stale"_s, 1.0};
        EXPECT_EQ(GetCommonHeaderItem(headers, SetupBlock, SetupLambda, results), c.Result);
        EXPECT_EQ(results.CommonString, c.Common);
        // The average stays undefined even when all three texts are "6.0", since this function
        // compares texts.
        EXPECT_EQ(results.CommonAverage, UndefinedFloat);
    }
}

TEST(HeaderItems, AverageOnlyWhenEveryHeaderHasANumber) {
    struct Case {
        std::vector<QStringList> Lines; // the counter block of each header
        TResultCode Result;
        double FloatAverage;
        double IntegerAverage;
    };
    // CommonAverage is compared as a double, so the integer mark is widened once here.
    const double undefinedInteger = UndefinedInteger;
    // 100 and 300 average to 200 in both variants. 1.5 and 2.5 average to 2.0 as floats but have
    // no integer average. "abc" counts like a missing item, so with no number in either header the
    // result is not found instead of not common.
    const Case cases[] = {
        {{{u"Moni1=100"_s}, {u"Moni1=300"_s}}, ResultOK, 200.0, 200.0},
        {{{u"Moni1=1.5"_s}, {u"Moni1=2.5"_s}}, ResultOK, 2.0, undefinedInteger},
        // One header without the item: no partial average of the others.
        {{{u"Moni1=100"_s}, {}, {u"Moni1=300"_s}},
         ResultNotCommon,
         UndefinedFloat,
         undefinedInteger},
        {{{u"Moni1=abc"_s}, {}}, ResultNotFound, UndefinedFloat, undefinedInteger},
    };
    for (const Case& c : cases) {
        TBlockFileHeaders headers;
        for (const QStringList& lines : c.Lines)
            headers.push_back(HeaderWith(CounterBlock, lines));
        TCommonHeaderItemResults results{u"stale"_s, 1.0};
        EXPECT_EQ(GetCommonHeaderItemAverageFloat(headers, CounterBlock, CounterMoni1, results),
                  c.Result);
        EXPECT_EQ(results.CommonAverage, c.FloatAverage);
        // With headers present the string is emptied, whatever the result; without headers it
        // becomes ItemNotFound, as checked below.
        EXPECT_EQ(results.CommonString, u""_s);
        const TResultCode integerResult =
            GetCommonHeaderItemAverageInteger(headers, CounterBlock, CounterMoni1, results);
        EXPECT_EQ(results.CommonAverage, c.IntegerAverage);
        // Result holds the outcome of the float variant, which can differ: for 1.5 and 2.5 it is
        // ResultOK although the integer average is undefined. The integer result is therefore
        // compared where an integer average exists.
        if (c.IntegerAverage != undefinedInteger) {
            EXPECT_EQ(integerResult, ResultOK);
        }
    }
    // Nothing to average.
    TCommonHeaderItemResults results{u"stale"_s, 1.0};
    EXPECT_EQ(GetCommonHeaderItemAverageFloat({}, CounterBlock, CounterMoni1, results),
              ResultNotFound);
    EXPECT_EQ(results.CommonString, ItemNotFound);
    EXPECT_EQ(results.CommonAverage, UndefinedFloat);
    results = {u"stale"_s, 1.0};
    EXPECT_EQ(GetCommonHeaderItemAverageInteger({}, CounterBlock, CounterMoni1, results),
              ResultNotFound);
    EXPECT_EQ(results.CommonString, ItemNotFound);
    // Without headers the integer variant also leaves UndefinedFloat; the integer mark above
    // belongs to lists that have headers.
    EXPECT_EQ(results.CommonAverage, UndefinedFloat);
}
