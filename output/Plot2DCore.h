#pragma once

// What the 2-D chart frame computes, apart from drawing: the display form of values, the data
// range and the level table, the colour level of every cell, the square cell ranges of zooms
// and typed ranges, the margins that keep the cells square, the level scroll bar's window, and
// the edits of a cell mask by rectangle and by value.
//
// 2-D arrays are [y][x]: rows (y) of columns (x). A mask holds True (1) for an excluded cell.

#include "toolbox/MyColors.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <cstdint>
#include <vector>

// Which side of a cell range follows the other to keep the cells square.
enum TPlot2DChartAdjust : std::uint8_t { AdjustX, AdjustY, AdjustAuto };
enum TUseMask : std::uint8_t { UseMaskYes, UseMaskNo };
enum TOutputTextLayout : std::uint8_t { LayoutOneColumn, LayoutTwoColumns, LayoutComment };

// One block of text printed below a 2-D image: a title and lines of item, value and unit.
struct TOutputText {
    QString Title;
    TOutputTextLayout Layout = LayoutOneColumn;
    TString1DArray Items;
    TString1DArray Values;
    TString1DArray Units;
};

// ---------------------------------------------------------------------------------------------
// Values

// The display form of a cell value or level: empty for the undefined markers, a whole number
// (within 64 bits) without decimals, "0" for zero, otherwise four significant digits or so by
// magnitude ("0.000e+0" below 0.001 and from 1e7, "0.000000" .. "0" in between).
QString FormatPlotValue(double value);

// The range of the transformed cell values (TransformValue2D): cells whose transform is
// undefined are left out, and masked cells when leaveOutMasked. Without any such cell the range
// stays empty: minimum 1.7e308, maximum -1.7e308.
void CalculateDataMinMaxTrafo(const TFloat2DArray& data, const TBoolean2DArray& mask,
                              TValue2DTrafo trafo, bool leaveOutMasked, double& minTrafo,
                              double& maxTrafo);
// True when a data range holds at least one value: both ends finite and min <= max.
bool DataRangeExists(double minTrafo, double maxTrafo);

// ---------------------------------------------------------------------------------------------
// Levels and colours

// The level table of n colour levels spread evenly over min .. max (transformed units): row 1
// holds the upper bound of level i, min + (i + 1) * (max - min) / n, row 0 the same bound in
// data units (InverseTransformValue2D). So level i takes the values above the bound of level
// i - 1 up to its own. False, with the table unchanged, for n < 1, min > max, or a bound that
// would not be a finite number: a table never holds infinite or NaN levels.
bool SpreadLevels(TFloat2DArray& levelTable, TValue2DTrafo trafo, double min, double max,
                  std::int32_t n);

// The number of colours a chosen table brings: all of its colours, or, for the first choice
// after the owner was shown (keepNumber), the number the owner had when the table has as many.
std::int32_t NumberOfColorsOfTable(TColorTableType type, std::int32_t numberOfColors,
                                   bool keepNumber);

// The value masked cells are drawn with and the bound below which a value takes the mask
// colour; every real cell value lies above the bound.
inline constexpr double MaskedCellValue = -1.7e298;
inline constexpr double MaskedCellLevel = 0.99 * MaskedCellValue;
// The colour index of masked cells; levels count from 0.
inline constexpr std::int32_t MaskColorIndex = -1;

// The colour level of a value: MaskColorIndex up to MaskedCellLevel, then the first level whose
// upper bound (data units, ascending) is not below the value, and the last level for a value
// above every bound (also for the undefined markers and NaN). No levels: MaskColorIndex.
std::int32_t ColorIndexOfValue(const TFloat1DArray& upperBounds, double value);

// The colour index of every cell of a sizeX x sizeY image, row after row (index y * sizeX + x):
// a masked cell, when showMask, takes MaskColorIndex, any other its value's level. A cell that
// the data lack counts as undefined (the last level), one that the mask lacks as unmasked.
void MapCellsToColorIndexes(const TFloat2DArray& data, const TBoolean2DArray& mask, bool showMask,
                            std::int32_t sizeX, std::int32_t sizeY,
                            const TFloat1DArray& upperBounds, std::vector<std::int32_t>& indexes);

// ---------------------------------------------------------------------------------------------
// View range

// A range of cells, bounds included: columns XMin .. XMax, rows YMin .. YMax.
struct TCellRange {
    std::int32_t XMin = 0;
    std::int32_t XMax = 0;
    std::int32_t YMin = 0;
    std::int32_t YMax = 0;

    friend bool operator==(const TCellRange&, const TCellRange&) = default;
};

// Makes a range of a sizeX x sizeY image valid and square: clamped to the image, the side
// chosen by adjust lengthened or shortened around its centre to the length the other side asks
// for, widened to the minimum of 8 cells on the shorter side of the image (the whole image
// when it is smaller), and shifted into the image keeping its widths (a range wider than the
// image ends at the last cell). Returns
// true when the range was widened to the minimum, for which the caller sounds the system beep.
bool AdjustCellRange(TCellRange& range, TPlot2DChartAdjust adjust, std::int32_t sizeX,
                     std::int32_t sizeY);

// Margins around the plot area of a chart, in pixels.
struct TChartMargins {
    int Left = 8;
    int Top = 4;
    int Right = 4;
    int Bottom = 4;

    friend bool operator==(const TChartMargins&, const TChartMargins&) = default;
};

// The margins that give the plot area the aspect ratio sizeX / sizeY, as large as the chart
// allows, in the middle of the room the chart leaves it: the spare room is split between left
// and right (or top and bottom), the minimum margins being 8 pixels left and 4 elsewhere.
// plotWidth and plotHeight are the plot area's size as laid out with the given margins, so the
// result is reached in one step and stays when it is laid out and passed in again. A chart
// without room for a plot area gets the minimum margins.
TChartMargins SquareCellMargins(int plotWidth, int plotHeight, double ratio,
                                const TChartMargins& margins);

// Axis labels of a cell axis: only cell indexes are labelled, so a tick that is no whole number
// (within 64 bits) has an empty label.
QString CellTickLabel(double tick);
// The step between the ticks of a cell axis showing lower .. upper on axisPixels pixels: the
// given step, but at least one cell, and so wide that labels taking labelPixels along the axis
// (with the gap they need) do not run together; a wider step is 1, 2 or 5 times a power of ten.
// An axis without pixels gets one step over its whole range, so at most one label.
double CellTickStep(double lower, double upper, double axisPixels, double labelPixels, double step);

// ---------------------------------------------------------------------------------------------
// Level scroll bar: a window over the data range in parts of LevelScrollBarMaximum

inline constexpr int LevelScrollBarMaximum = 300000;

// The window's start and width for the level range minLevel .. maxLevel over the data range;
// position 0 and the full width without a data range of some width. The position is kept
// within 0 .. LevelScrollBarMaximum; a width outside 0 .. LevelScrollBarMaximum is no width
// (the bar keeps its old one), given as -1.
void LevelScrollBarWindow(double minLevel, double maxLevel, double dataMinTrafo,
                          double dataMaxTrafo, int& position, int& pageSize);
// The level range of a window of the bar; false without a data range.
bool LevelRangeOfScrollBar(int position, int pageSize, double dataMinTrafo, double dataMaxTrafo,
                           double& minLevel, double& maxLevel);

// ---------------------------------------------------------------------------------------------
// Mask edits

// Cell and rectangle edits: EditMaskCell and EditMaskCellsInRectangle (toolbox).
// The action on every cell, in row order, whose data value v (masked cells included) passes
// both tests: min <= v (CompareLE) or min < v (CompareLT) or none (CompareIgnore), and v <= max,
// v < max or none. Both tests CompareIgnore reach no cell. Cells the mask lacks are left alone.
void EditMaskCellsByValue(const TFloat2DArray& data, TBoolean2DArray& mask, double min,
                          TCompareOperation minOperation, TCompareOperation maxOperation,
                          double max, TEditMaskAction action);
