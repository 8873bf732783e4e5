#pragma once

// How the output dialogs lay out what they print: the text pages of a log or a results grid,
// the text blocks under a printed 2-D image, the legend under a printed 1-D chart and the place
// of a printed 2-D image. Positions and sizes are in the page's units (the printer's device
// units); the dialogs draw what these routines place.
//
// A content rectangle runs from left L to right R and from top T to bottom B, all inclusive:
// its width is R - L + 1 and its height B - T + 1.

#include "output/Plot2DCore.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Text pages

// The font height of printed text: the content height times the character size times 0.0013
// (portrait) or 0.00207038 (landscape), so that a character size reads alike in both.
int PrintedTextFontHeight(const QRect& content, int charSize, bool landscape);
// The distance of two text lines: 1.1 font heights.
int TextLineStep(int fontHeight);
// The number of lines on each page: line j of a page stands at T + j * step, and a page ends
// after the line at y when y > B - 1.1 * font height or when no line is left. Every page holds
// at least one line; no lines give one empty page.
std::vector<int> SplitTextIntoPages(int lineCount, const QRect& content, int fontHeight);

// The line with the most characters, the first of equal ones; -1 for no lines.
qsizetype LongestLineIndex(const QStringList& lines);
// The largest font height, from 1 up to maxHeight, at which widthAtHeight stays at most
// maxWidth: raised by one until the width is too large. 0 when even height 1 is too wide.
// The bound keeps the search finite for a line that never gets too wide (an empty line).
int LargestFontHeightForWidth(const std::function<double(int)>& widthAtHeight, double maxWidth,
                              int maxHeight);

// ---------------------------------------------------------------------------------------------
// Printed 2-D page

// One piece of text on a page: its top left corner, its font height and what it says.
struct TPageText {
    int X = 0;
    int Y = 0;
    int FontHeight = 0;
    QString Text;

    friend bool operator==(const TPageText&, const TPageText&) = default;
};

// The text blocks below a printed 2-D image, from 0.52 of the content height down: each block
// that has lines gets its title with ":" and its lines in one column, two columns (the first
// half, rounded up, on the left) or as comment lines (left out from the content's bottom on).
// Values stand behind ":   " with their unit after a blank.
std::vector<TPageText> LayOutOutputTextBlocks(const std::vector<TOutputText>& blocks,
                                              const QRect& content);

// Where a printed 2-D image of sizeX x sizeY cells stands, given the corner that centres it in
// its space: 256 x 64 images stand near the content's top (0.0532 of its height below it),
// 64 x 256 images left of the middle (0.1898 of its width right of its left edge).
QPoint PrintedImagePosition(const QPoint& fitted, int sizeX, int sizeY, const QRect& content);

// ---------------------------------------------------------------------------------------------
// Printed 1-D page

// The number of legend columns across the chart's width: at least one, also when one entry is
// wider than the chart.
int LegendColumns(int chartWidth, int columnWidth);
// The top left corners of the legend entries, row by row below the chart (chart top T, height
// chartHeight, left edge x0): entry j in column j mod k and row j div k, rows 1.25 font heights
// apart, the first a font height below the chart.
std::vector<QPoint> LayOutLegendEntries(int count, int columns, int columnWidth, int x0,
                                        int chartTop, int chartHeight, int fontHeight);

// ---------------------------------------------------------------------------------------------
// Legend of a saved or copied 1-D chart

// The number of entries a legend column holds when it may be the height high: entries of
// entryHeight, spacing apart; at least one, so that an entry higher than the room still shows.
int LegendRowsThatFit(int height, int entryHeight, int spacing);
