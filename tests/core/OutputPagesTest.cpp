#include "output/OutputPages.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A content rectangle from top to bottom (inclusive) on a page 1000 units wide.
QRect Content(int top, int bottom) {
    return QRect(QPoint(75, top), QPoint(925, bottom));
}

TOutputText Block(const QString& title, TOutputTextLayout layout, int lines) {
    TOutputText block{title, layout, {}, {}, {}};
    for (int i = 1; i <= lines; ++i) {
        block.Items.push_back(u"Item %1"_s.arg(i));
        block.Values.push_back(QString::number(i));
        block.Units.push_back(u"mm"_s);
    }
    return block;
}

} // namespace

TEST(TextPages, FontHeightLineStepAndLinesPerPage) {
    struct TCase {
        int Lines;
        int Top;
        int Bottom;
        int CharSize;
        bool Landscape;
        int FontHeight;
        int Step;
        std::vector<int> Pages;
    };
    const TCase cases[] = {
        // 1101 * 10 * 0.0013 = 14.3, step 15.4 -> 15: the line at T + 1095 (the 74th) is the
        // last of a page, as 1095 > 1100 - 15.4.
        {150, 151, 151 + 1100, 10, false, 14, 15, {74, 74, 2}},
        {148, 151, 151 + 1100, 10, false, 14, 15, {74, 74}},
        // 801 * 10 * 0.00207038 = 16.6; step 18.7 -> 19.
        {40, 100, 100 + 800, 10, true, 17, 19, {40}},
        {0, 151, 151 + 1100, 10, false, 14, 15, {0}},
        // A page too small for a font: the lines stand on one another, on one page.
        {3, 0, 10, 20, false, 0, 0, {3}},
    };
    for (const TCase& c : cases) {
        const QRect content = Content(c.Top, c.Bottom);
        const int fontHeight = PrintedTextFontHeight(content, c.CharSize, c.Landscape);
        EXPECT_EQ(fontHeight, c.FontHeight) << c.Lines << " lines, bottom " << c.Bottom;
        EXPECT_EQ(TextLineStep(fontHeight), c.Step) << c.Lines << " lines, bottom " << c.Bottom;
        EXPECT_EQ(SplitTextIntoPages(c.Lines, content, fontHeight), c.Pages)
            << c.Lines << " lines, bottom " << c.Bottom;
    }
}

TEST(TextPages, LongestLineAndTheFontThatFitsIt) {
    EXPECT_EQ(LongestLineIndex({}), -1);
    EXPECT_EQ(LongestLineIndex({u"ab"_s, u"abc"_s, u"xyz"_s, u""_s}), 1);
    EXPECT_EQ(LongestLineIndex({u""_s, u""_s}), 0);

    // Ten characters, each 0.6 font heights wide: 1000 / 6 = 166.7 -> 166.
    EXPECT_EQ(LargestFontHeightForWidth([](int h) { return 6.0 * h; }, 1000, 1000), 166);
    // Exactly as wide as allowed counts as fitting.
    EXPECT_EQ(LargestFontHeightForWidth([](int h) { return 10.0 * h; }, 1000, 1000), 100);
    // Too wide already at height 1.
    EXPECT_EQ(LargestFontHeightForWidth([](int) { return 2000.0; }, 1000, 1000), 0);
    // An empty line is never too wide: the search ends at the bound.
    EXPECT_EQ(LargestFontHeightForWidth([](int) { return 0.0; }, 1000, 1000), 1000);
}

TEST(PrintedImagePage, TextBlocksInTheirLayouts) {
    // Content height and width 1000, so y = T + 1000 p and x = L + 1000 f.
    const QRect content(QPoint(100, 200), QPoint(1099, 1199));
    const std::vector<TOutputText> blocks = {
        Block(u"Empty"_s, LayoutOneColumn, 0),
        Block(u"Two"_s, LayoutTwoColumns, 5),
        Block(u"One"_s, LayoutOneColumn, 1),
    };
    const std::vector<TPageText> texts = LayOutOutputTextBlocks(blocks, content);
    const std::vector<TPageText> expected = {
        {100, 720, 20, u"Two:"_s},
        // The first three lines on the left from 0.545 ..
        {129, 745, 16, u"Item 1"_s},
        {339, 745, 16, u":   1 mm"_s},
        {129, 762, 16, u"Item 2"_s},
        {339, 762, 16, u":   2 mm"_s},
        {129, 779, 16, u"Item 3"_s},
        {339, 779, 16, u":   3 mm"_s},
        // .. the other two on the right from the block's first line on.
        {629, 745, 16, u"Item 4"_s},
        {839, 745, 16, u":   4 mm"_s},
        {629, 762, 16, u"Item 5"_s},
        {839, 762, 16, u":   5 mm"_s},
        // Four line steps (three lines and the blank one) below the block's first line.
        {100, 812, 20, u"One:"_s},
        {129, 837, 16, u"Item 1"_s},
        {339, 837, 16, u":   1 mm"_s},
    };
    EXPECT_EQ(texts, expected);
}

TEST(PrintedImagePage, CommentBlockEndsAtTheContentBottom) {
    // Height 600: lines from 200 + 0.545 * 600 = 527 in steps of 10.08 up to the bottom 799.
    const QRect content(QPoint(0, 200), QPoint(599, 799));
    const std::vector<TPageText> texts =
        LayOutOutputTextBlocks({Block(u"Comment"_s, LayoutComment, 100)}, content);
    ASSERT_GT(texts.size(), 2U);
    EXPECT_EQ(texts.front().Text, u"Comment:"_s);
    // Round(600 * (0.545 + 27 * 0.0168)) = 599 is the last line at or above 600.
    EXPECT_EQ(texts.size(), 1U + 28U);
    EXPECT_EQ(texts.back().Y, 799);
    for (const TPageText& text : texts)
        EXPECT_LE(text.Y, content.bottom());
}

TEST(PrintedImagePage, WideAndTallDetectorsHaveTheirOwnPlace) {
    const QPoint fitted(80, 200);
    // On the content of an A4 page at 600 dpi (4214 x 5675 units) the places are 302 units below
    // the top and 800 right of the left edge; on a page of other units they keep their share.
    const struct {
        QRect Content;
        QPoint Wide;
        QPoint Tall;
    } cases[] = {
        {QRect(QPoint(374, 746), QPoint(4587, 6420)), {80, 746 + 302}, {374 + 800, 200}},
        {QRect(QPoint(75, 151), QPoint(925, 1300)), {80, 151 + 61}, {75 + 162, 200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintedImagePosition(fitted, 256, 64, c.Content), c.Wide);
        EXPECT_EQ(PrintedImagePosition(fitted, 64, 256, c.Content), c.Tall);
        EXPECT_EQ(PrintedImagePosition(fitted, 6, 4, c.Content), fitted);
        EXPECT_EQ(PrintedImagePosition(fitted, 128, 128, c.Content), fitted);
    }
}

TEST(PrintedCurvesPage, LegendColumnsAndRows) {
    EXPECT_EQ(LegendColumns(1000, 300), 3);
    // An entry wider than the chart still gets a column, never a division by zero.
    EXPECT_EQ(LegendColumns(200, 300), 1);
    EXPECT_EQ(LegendColumns(200, 0), 1);
    // Five entries in two columns of 300 from x0 = 50, chart top 100 and height 400, font 20:
    // rows 25 apart from 100 + 400 + 20 on.
    const std::vector<QPoint> expected = {{50, 520}, {350, 520}, {50, 545}, {350, 545}, {50, 570}};
    EXPECT_EQ(LayOutLegendEntries(5, 2, 300, 50, 100, 400, 20), expected);
    EXPECT_TRUE(LayOutLegendEntries(0, 2, 300, 50, 100, 400, 20).empty());
}
