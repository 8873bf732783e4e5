/*
 * Computes where printed text, images and legend entries go, as plain numbers and without drawing
 * anything. Text pages build on one another: the font height gives the line step, and both decide
 * how many lines a page takes. The blocks under an image are placed by fractions of the content
 * rectangle, turned into page units only when a position is needed, so the layout scales with the
 * resolution. The routines keep no state between calls, and most answer empty or zero input with a
 * usable minimum such as one page, column or row.
 */
#include "output/OutputPages.h"

#include "toolbox/MyMath.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int RoundToInt(double value) {
    return static_cast<int>(Round(value));
}

int ContentHeight(const QRect& content) {
    return content.bottom() - content.top() + 1;
}

int ContentWidth(const QRect& content) {
    return content.right() - content.left() + 1;
}

// Positions below a printed image, as fractions of the content height.
constexpr double FirstBlockPosition = 0.52;
// The steps are a little larger than the fonts they carry, 0.025 against 0.02 and 0.0168 against
// 0.016, which keeps successive lines apart.
constexpr double TitleStep = 0.025;
constexpr double LineStep = 0.0168;
constexpr double TitleFont = 0.02;
constexpr double LineFont = 0.016;
// Columns of item and value, as fractions of the content width.
constexpr double ItemColumn = 0.0294;
constexpr double ValueColumn = 0.2394;
constexpr double SecondItemColumn = 0.5294;
constexpr double SecondValueColumn = 0.7394;

// The places of the wide (256 x 64) and the tall (64 x 256) image were set in the units of an A4
// page at 600 dpi, whose content is 4214 units wide and 5675 high: 302 units below the top and
// 800 right of the left edge. As fractions of the content they hold at every resolution.
constexpr double WideImageTop = 302.0 / 5675.0;
constexpr double TallImageLeft = 800.0 / 4214.0;

QString ValueText(const TOutputText& block, std::size_t line) {
    // Items alone sets the number of lines; Values and Units may be shorter, and what they lack is
    // left empty. Value "12" with unit "nm" gives ":   12 nm".
    const QString value = line < block.Values.size() ? block.Values[line] : QString();
    const QString unit = line < block.Units.size() ? block.Units[line] : QString();
    return u":   "_s + value + u' ' + unit;
}

} // namespace

int PrintedTextFontHeight(const QRect& content, int charSize, bool landscape) {
    // A portrait content height of 5675 with character size 10 gives 73.775, rounded to 74;
    // TextLineStep then makes 81 of it.
    return RoundToInt(ContentHeight(content) * charSize * (landscape ? 0.00207038 : 0.0013));
}

int TextLineStep(int fontHeight) {
    return RoundToInt(1.1 * fontHeight);
}

std::vector<int> SplitTextIntoPages(int lineCount, const QRect& content, int fontHeight) {
    if (lineCount <= 0)
        return {0};
    const int step = TextLineStep(fontHeight);
    const double lastY = content.bottom() - 1.1 * fontHeight;
    std::vector<int> pages;
    int left = lineCount;
    while (left > 0) {
        int onPage = 0;
        for (;;) {
            // Uses the rounded step, so code that draws the lines has to take its step from
            // TextLineStep too, or its pages will not match these counts.
            const int y = content.top() + onPage * step;
            ++onPage;
            --left;
            // Tested after the line is counted, so each page takes at least one line and the outer
            // loop ends even when the content is too low for any. With top 0, bottom 999 and font
            // height 100, lines stand 110 apart and 25 of them split into 10, 10 and 5.
            if (left == 0 || y > lastY)
                break;
        }
        pages.push_back(onPage);
    }
    return pages;
}

qsizetype LongestLineIndex(const QStringList& lines) {
    qsizetype longest = -1;
    // The test for -1 comes first, as it keeps lines[longest] from being read before there is a
    // longest line; the strict ">" lets the first of equal lines win.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (longest < 0 || lines[i].size() > lines[longest].size())
            longest = i;
    return longest;
}

int LargestFontHeightForWidth(const std::function<double(int)>& widthAtHeight, double maxWidth,
                              int maxHeight) {
    int height = 1;
    // Stops at the first height that fails, so the last good one is height - 1. If the width is 12
    // times the height and 100 is allowed, 8 passes with 96, 9 fails with 108, and the result is
    // 8.
    while (height <= maxHeight && widthAtHeight(height) <= maxWidth)
        ++height;
    return std::min(height - 1, maxHeight);
}

std::vector<TPageText> LayOutOutputTextBlocks(const std::vector<TOutputText>& blocks,
                                              const QRect& content) {
    const int h = ContentHeight(content);
    const int w = ContentWidth(content);
    const int left = content.left();
    const int top = content.top();
    // Each position is rounded from the running fraction p, not from the previous position, so
    // rounding errors do not add up down the page.
    const auto yAt = [&](double p) { return top + RoundToInt(h * p); };
    const int titleFont = RoundToInt(h * TitleFont);
    const int lineFont = RoundToInt(h * LineFont);
    const int itemX = left + RoundToInt(w * ItemColumn);
    const int valueX = left + RoundToInt(w * ValueColumn);
    const int secondItemX = left + RoundToInt(w * SecondItemColumn);
    const int secondValueX = left + RoundToInt(w * SecondValueColumn);

    std::vector<TPageText> texts;
    double p = FirstBlockPosition;
    for (const TOutputText& block : blocks) {
        const std::size_t n = block.Items.size();
        if (n == 0)
            continue;
        texts.push_back({left, yAt(p), titleFont, block.Title + u':'});
        p += TitleStep;
        const auto addLine = [&](std::size_t line, int x1, int x2, double at) {
            texts.push_back({x1, yAt(at), lineFont, block.Items[line]});
            texts.push_back({x2, yAt(at), lineFont, ValueText(block, line)});
        };
        switch (block.Layout) {
        case LayoutOneColumn:
            for (std::size_t line = 0; line < n; ++line) {
                addLine(line, itemX, valueX, p);
                p += LineStep;
            }
            break;
        case LayoutTwoColumns: {
            // Five lines split into three on the left and two on the right. The left column is
            // never the shorter one, so p, which follows it, ends below both.
            const std::size_t firstColumn = (n + 1) / 2;
            double second = p;
            for (std::size_t line = 0; line < firstColumn; ++line) {
                addLine(line, itemX, valueX, p);
                p += LineStep;
            }
            for (std::size_t line = firstColumn; line < n; ++line) {
                addLine(line, secondItemX, secondValueX, second);
                second += LineStep;
            }
            break;
        }
        case LayoutComment:
            // Only this layout checks the content's bottom; the test is on a line's top edge, and
            // the first line below the bottom ends the block.
            for (std::size_t line = 0; line < n && yAt(p) <= content.bottom(); ++line) {
                texts.push_back({itemX, yAt(p), lineFont, block.Items[line]});
                p += LineStep;
            }
            break;
        }
        p += LineStep;
    }
    return texts;
}

QPoint PrintedImagePosition(const QPoint& fitted, int sizeX, int sizeY, const QRect& content) {
    // Only one coordinate is replaced for the two special shapes; the other keeps the centred
    // value, as do both for any other size.
    QPoint position = fitted;
    if (sizeX == 256 && sizeY == 64)
        position.setY(content.top() + RoundToInt(ContentHeight(content) * WideImageTop));
    else if (sizeX == 64 && sizeY == 256)
        position.setX(content.left() + RoundToInt(ContentWidth(content) * TallImageLeft));
    return position;
}

int LegendColumns(int chartWidth, int columnWidth) {
    if (columnWidth <= 0)
        return 1;
    return std::max(chartWidth / columnWidth, 1);
}

std::vector<QPoint> LayOutLegendEntries(int count, int columns, int columnWidth, int x0,
                                        int chartTop, int chartHeight, int fontHeight) {
    // At least one column, since k divides below. With 3 columns of width 300, x0 50, chart top
    // 100, chart height 800 and font height 40, entry 4 falls in column 1 of row 1, at (350, 990).
    const int k = std::max(columns, 1);
    const int rowStep = RoundToInt(fontHeight * 1.25);
    std::vector<QPoint> corners;
    corners.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int j = 0; j < count; ++j)
        corners.emplace_back((j % k) * columnWidth + x0,
                             chartHeight + chartTop + fontHeight + (j / k) * rowStep);
    return corners;
}

int LegendRowsThatFit(int height, int entryHeight, int spacing) {
    if (entryHeight <= 0)
        return 1;
    // n entries have only n - 1 gaps, so one spacing is added to the height before dividing.
    // Entries of 20 with spacing 5 fill a height of 95 with four: 100 / 25, where 95 / 25 would
    // give three.
    return std::max((height + spacing) / (entryHeight + spacing), 1);
}
