/*
 * Does the arithmetic behind a 2-D image plot, from the value range of the cells to colour
 * indexes, visible cells, plot margins, axis ticks and scroll bar positions.
 * CalculateDataMinMaxTrafo yields a range on the transformed scale, SpreadLevels divides such a
 * range into ascending upper bounds and converts them back to data values, and ColorIndexOfValue
 * and MapCellsToColorIndexes look cells up in a list of such bounds. The two scroll bar functions
 * convert between a level range and a position with a page size. Nothing here keeps state between
 * calls except constant number formats, and results go out by return value or reference.
 */
#include "output/Plot2DCore.h"

#include "toolbox/MyFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The mask may be smaller than the data: a cell beyond its edge counts as unmasked. The size tests
// come first because they guard the indexing.
bool CellMasked(const TBoolean2DArray& mask, std::size_t x, std::size_t y) {
    return y < mask.Height() && x < mask.Width() && mask[y][x] != 0;
}

// Limits before narrowing, since a plain cast of a value outside 32 bits would not keep it at the
// nearest end.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// a div b, truncated toward zero as the ranges are specified.
std::int64_t Div(std::int64_t a, std::int64_t b) {
    return a / b;
}

// Where rounding gives no 64-bit result the value becomes 0, so the cell arithmetic below can go
// on without an error path.
std::int64_t RoundToInt64OrZero(double value) {
    return RoundToInt64(value).value_or(0);
}

// A whole number within 64 bits, as an integer (2.5e7 as 25000000).
std::optional<QString> WholeNumberText(double value) {
    // The limit lies just below 2^63 (about 9.223e18); casting a double beyond that to 64 bits is
    // undefined behaviour.
    if (!IsWholeNumber(value) || std::fabs(value) >= 9.2e18)
        return std::nullopt;
    return QString::number(static_cast<std::int64_t>(value));
}

} // namespace

// Undefined markers give an empty text and whole numbers print without decimals. Other values get
// decimals by size: 0.05 gives "0.05000", 123.456 stays "123.456" and 12345.678 gives "12345.68".
QString FormatPlotValue(double value) {
    if (IsUndefinedFloat(value) || value == static_cast<double>(UndefinedInteger))
        return {};
    if (std::optional<QString> whole = WholeNumberText(value))
        return *std::move(whole);
    const double size = std::fabs(value);
    if (size == 0.0)
        return QStringLiteral("0");
    // Static, so the formats are built at the first call that gets this far and reused, not
    // rebuilt for each value.
    static const TFloatFormat exponent("0.000e+0");
    static const TFloatFormat six("0.000000");
    static const TFloatFormat five("0.00000");
    static const TFloatFormat four("0.0000");
    static const TFloatFormat three("0.000");
    static const TFloatFormat two("0.00");
    static const TFloatFormat one("0.0");
    static const TFloatFormat none("0");
    // The decimals shrink as the size grows, so that at least four significant digits show; below
    // 0.001 and from 1e7 on, the exponent form takes over. The limits are compared with the
    // absolute value, so a negative number gets the same format as its positive counterpart.
    const TFloatFormat& format = size < 0.001      ? exponent
                                 : size < 0.01     ? six
                                 : size < 0.1      ? five
                                 : size < 1.0      ? four
                                 : size < 10000.0  ? three
                                 : size < 100000.0 ? two
                                 : size < 1e6      ? one
                                 : size < 1e7      ? none
                                                   : exponent;
    return format.Format(value);
}

void CalculateDataMinMaxTrafo(const TFloat2DArray& data, const TBoolean2DArray& mask,
                              TValue2DTrafo trafo, bool leaveOutMasked, double& minTrafo,
                              double& maxTrafo) {
    // These markers stay in the results when no cell counts or a transformed end is undefined, so
    // earlier contents of the two variables never survive the call.
    minTrafo = UndefinedFloat;
    maxTrafo = -UndefinedFloat;
    // Both transforms rise with the value: the range is that of the values they take, transformed
    // at its two ends only, which spares a logarithm per cell of a large image.
    const bool positiveOnly = trafo == Value2DLog10X;
    bool any = false;
    double minValue = 0.0;
    double maxValue = 0.0;
    for (std::size_t y = 0; y < data.size(); ++y) {
        const TFloat1DArray& row = data[y];
        for (std::size_t x = 0; x < row.size(); ++x) {
            const double value = row[x];
            // One infinite or undefined cell would otherwise stretch the range, and a cell at or
            // below 0 has no logarithm. The negated comparison is used only for the logarithmic
            // transform.
            if (IsUndefinedFloat(value) || !std::isfinite(value) ||
                (positiveOnly && !(value > 0)) || (leaveOutMasked && CellMasked(mask, x, y)))
                continue;
            // The first accepted cell starts both ends; starting from 0 would wrongly pull 0 into
            // a range such as 5 to 9.
            if (!any) {
                minValue = value;
                maxValue = value;
                any = true;
                continue;
            }
            minValue = std::min(minValue, value);
            maxValue = std::max(maxValue, value);
        }
    }
    if (!any)
        return;
    const double low = TransformValue2D(trafo, minValue);
    const double high = TransformValue2D(trafo, maxValue);
    // Both ends are written together or not at all, so a caller never gets one real end beside a
    // marker.
    if (IsUndefinedFloat(low) || IsUndefinedFloat(high))
        return;
    minTrafo = low;
    maxTrafo = high;
}

// A range of a single value (minimum equal to maximum) exists. Code that divides by the width must
// therefore test for zero itself, as LevelScrollBarWindow does.
bool DataRangeExists(double minTrafo, double maxTrafo) {
    return std::isfinite(minTrafo) && std::isfinite(maxTrafo) && minTrafo <= maxTrafo;
}

// Fills row 1 with n equally spaced upper bounds on the transformed scale and row 0 with the same
// bounds as data values. The minimum itself is not stored: 0 to 10 with n = 5 gives 2, 4, 6, 8 and
// 10 in row 1.
bool SpreadLevels(TFloat2DArray& levelTable, TValue2DTrafo trafo, double min, double max,
                  std::int32_t n) {
    if (n < 1 || !std::isfinite(min) || !std::isfinite(max) || min > max)
        return false;
    // The difference of two extreme values overflows; weighting each end does not.
    const double step = (max - min) / n;
    const bool overflows = !std::isfinite(step);
    TFloat2DArray levels(2, TFloat1DArray(static_cast<std::size_t>(n)));
    for (std::int32_t i = 0; i < n; ++i) {
        const double part = static_cast<double>(i + 1) / n;
        // For -1e308 to 1e308 with n = 2 the difference is infinite, but the weighted form gives 0
        // and then 1e308.
        const double bound = overflows ? min * (1.0 - part) + max * part : min + (i + 1) * step;
        const double dataBound = InverseTransformValue2D(trafo, bound);
        // An inverse transform can overflow although the bound itself is finite. One unusable
        // bound rejects the whole set.
        if (!std::isfinite(bound) || !std::isfinite(dataBound) || IsUndefinedFloat(dataBound))
            return false;
        levels[1][static_cast<std::size_t>(i)] = bound;
        levels[0][static_cast<std::size_t>(i)] = dataBound;
    }
    // The new levels replace the table only once every bound is valid; after a false result the
    // caller's table is unchanged.
    levelTable = std::move(levels);
    return true;
}

std::int32_t NumberOfColorsOfTable(TColorTableType type, std::int32_t numberOfColors,
                                   bool keepNumber) {
    // The requested number is capped at the table's length, so no colour beyond its end is
    // counted. Without keepNumber the request is ignored and the full length is used.
    const std::int32_t length = ColorTableLength(ColorTableOf(type));
    return keepNumber ? std::min(numberOfColors, length) : length;
}

// Expects ascending bounds and returns the first one not below the value. With bounds 2, 4, 6 the
// value 4 gives index 1, as a bound belongs to its own colour, and 4.5 gives index 2.
std::int32_t ColorIndexOfValue(const TFloat1DArray& upperBounds, double value) {
    if (value <= MaskedCellLevel || upperBounds.empty())
        return MaskColorIndex;
    // Values above the last bound share the last colour. The negated test also sends NaN here,
    // keeping it out of the binary search.
    if (!(value <= upperBounds.back()))
        return static_cast<std::int32_t>(upperBounds.size() - 1);
    return static_cast<std::int32_t>(
        std::lower_bound(upperBounds.begin(), upperBounds.end(), value) - upperBounds.begin());
}

// Writes sizeX * sizeY indexes row by row, cell (x, y) at y * width + x. Cells the data does not
// reach get the colour of an undefined value, and negative sizes count as 0.
void MapCellsToColorIndexes(const TFloat2DArray& data, const TBoolean2DArray& mask, bool showMask,
                            std::int32_t sizeX, std::int32_t sizeY,
                            const TFloat1DArray& upperBounds, std::vector<std::int32_t>& indexes) {
    const auto width = static_cast<std::size_t>(std::max(sizeX, 0));
    const auto height = static_cast<std::size_t>(std::max(sizeY, 0));
    indexes.resize(width * height);
    const std::int32_t undefinedIndex = ColorIndexOfValue(upperBounds, UndefinedFloat);
    for (std::size_t y = 0; y < height; ++y) {
        std::int32_t* out = indexes.data() + y * width;
        const TFloat1DArray* row = y < data.size() ? &data[y] : nullptr;
        const std::size_t known = row != nullptr ? std::min(row->size(), width) : 0;
        for (std::size_t x = 0; x < known; ++x)
            out[x] = ColorIndexOfValue(upperBounds, (*row)[x]);
        std::fill(out + known, out + width, undefinedIndex);
        // The mask is applied after the colours and so overrides them, even on cells without data.
        if (showMask && y < mask.Height()) {
            const auto maskRow = mask[y];
            const std::size_t masked = std::min(maskRow.size(), width);
            for (std::size_t x = 0; x < masked; ++x)
                if (maskRow[x] != 0)
                    out[x] = MaskColorIndex;
        }
    }
}

// Gives the range the image's proportions, enforces a smallest view and shifts the result toward
// the image. Returns true only when the smallest view had to be imposed.
bool AdjustCellRange(TCellRange& range, TPlot2DChartAdjust adjust, std::int32_t sizeX,
                     std::int32_t sizeY) {
    if (sizeX < 1 || sizeY < 1)
        return false;
    // 64 bits inside: the bounds come from typed numbers and may lie far outside the image.
    std::int64_t xMin = range.XMin, xMax = range.XMax, yMin = range.YMin, yMax = range.YMax;
    const double ratio = static_cast<double>(sizeX) / sizeY;

    // The upper bounds are clamped to the size, not the last cell; the shift below brings them
    // into the image.
    xMin = std::max<std::int64_t>(xMin, 0);
    xMax = std::min<std::int64_t>(xMax, sizeX);
    yMin = std::max<std::int64_t>(yMin, 0);
    yMax = std::min<std::int64_t>(yMax, sizeY);

    // Both bounds are inclusive, hence the + 1: cells 0 to 49 are 50 cells.
    std::int64_t nX = xMax - xMin + 1;
    std::int64_t nY = yMax - yMin + 1;
    // The number of columns that would match the rows at the image's proportions. In an image of
    // 200 by 100 cells, 50 rows call for 100 columns.
    const std::int64_t xForY = RoundToInt64OrZero(static_cast<double>(nY) * ratio);
    if (xForY != nX) {
        // The automatic choice changes the side that is too short, so the view grows instead of
        // losing cells the user selected. A fixed choice may also shrink its side.
        const bool adjustX = adjust == AdjustX || (adjust == AdjustAuto && nX < xForY);
        if (adjustX) {
            // Half the difference goes before the old start, which keeps the view centred. In that
            // image, columns 0 to 49 become -25 to 74 here and 0 to 99 after the shift below.
            xMin -= Div(xForY - nX, 2);
            xMax = xMin + xForY - 1;
        } else {
            const std::int64_t target = RoundToInt64OrZero(static_cast<double>(nX) / ratio);
            yMin -= Div(target - nY, 2);
            yMax = yMin + target - 1;
        }
        nX = xMax - xMin + 1;
        nY = yMax - yMin + 1;
    }

    // The shorter side of the smallest view has 8 cells and the longer one follows the ratio: 16
    // by 8 at ratio 2, 8 by 16 at ratio 0.5.
    std::int64_t minX = ratio >= 1.0 ? RoundToInt64OrZero(8.0 * ratio) : 8;
    std::int64_t minY = ratio >= 1.0 ? 8 : RoundToInt64OrZero(8.0 / ratio);
    // On a detector smaller than that the whole image is the smallest view: a larger one would
    // show space beyond the cells and give the range edits negative cell numbers.
    if (minX > sizeX || minY > sizeY) {
        minX = sizeX;
        minY = sizeY;
    }
    const bool widened = nX < minX || nY < minY;
    if (widened) {
        // The minimum is laid around the old centre: columns 10 to 14 with a minimum of 16 become
        // 4 to 19.
        xMin = RoundToInt64OrZero(static_cast<double>(xMin + xMax - minX) / 2.0);
        xMax = xMin + minX - 1;
        yMin = RoundToInt64OrZero(static_cast<double>(yMin + yMax - minY) / 2.0);
        yMax = yMin + minY - 1;
    }

    // These are distances from first to last cell, one less than the cell count. They are taken
    // before the shifts so that moving one bound carries the other along and the view keeps its
    // size.
    const std::int64_t wX = xMax - xMin;
    const std::int64_t wY = yMax - yMin;
    if (xMin < 0) {
        xMin = 0;
        xMax = wX;
    }
    if (yMin < 0) {
        yMin = 0;
        yMax = wY;
    }
    if (xMax >= sizeX) {
        xMax = sizeX - 1;
        xMin = xMax - wX;
    }
    if (yMax >= sizeY) {
        yMax = sizeY - 1;
        yMin = yMax - wY;
    }
    range = {ClampToInt32(xMin), ClampToInt32(xMax), ClampToInt32(yMin), ClampToInt32(yMax)};
    return widened;
}

// Shares out the space so that a plot area of the given width-to-height ratio fits in it, centred.
// With the margins at their minimum, an area of 301 by 200 at ratio 1 becomes 200 by 200, and the
// spare 101 pixels go 50 to the left and 51 to the right.
TChartMargins SquareCellMargins(int plotWidth, int plotHeight, double ratio,
                                const TChartMargins& margins) {
    // A default-constructed TChartMargins holds the smallest margins allowed.
    const TChartMargins minimum;
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return margins;
    // The room the plot area has with the smallest margins: what the margins take beyond their
    // minimum goes back to it. Computed from the room, not stepped from the last layout, the
    // margins are right at the first drawing and keep no trace of earlier sizes.
    const std::int64_t roomX =
        std::int64_t{plotWidth} + (margins.Left - minimum.Left) + (margins.Right - minimum.Right);
    const std::int64_t roomY =
        std::int64_t{plotHeight} + (margins.Top - minimum.Top) + (margins.Bottom - minimum.Bottom);
    if (roomX < 1 || roomY < 1)
        return minimum;
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    if (roomX > largest || roomY > largest)
        return margins; // no chart is that large: the margins are left as they are
    // The plot area takes all of one side; the other side gets its share of the cells.
    std::int64_t width = roomX;
    std::int64_t height = RoundToInt64OrZero(static_cast<double>(roomX) / ratio);
    if (height > roomY) {
        height = roomY;
        // Rounding must not make the width exceed the room, or the spare pixels would turn
        // negative and cut into the minimum margins.
        width = std::min(roomX, RoundToInt64OrZero(static_cast<double>(roomY) * ratio));
    }
    // The room left over is split between the two sides, the odd pixel on the right or bottom.
    const auto spareX = static_cast<int>(roomX - width);
    const auto spareY = static_cast<int>(roomY - height);
    TChartMargins m = minimum;
    m.Left += spareX / 2;
    m.Right += spareX - spareX / 2;
    m.Top += spareY / 2;
    m.Bottom += spareY - spareY / 2;
    return m;
}

// A tick between two whole numbers gets an empty label, since cells have no fractional numbers.
QString CellTickLabel(double tick) {
    return WholeNumberText(tick).value_or(QString());
}

// Returns the smallest 1, 2 or 5 times a power of ten that gives each label its room, but not less
// than the step asked for or 1. For 1000 cells on 500 pixels, labels of 20 pixels need 40 cells
// and get 50; labels of 40 pixels need 80 and get 100.
double CellTickStep(double lower, double upper, double axisPixels, double labelPixels,
                    double step) {
    const double least = std::isfinite(step) ? std::max(1.0, step) : 1.0;
    const double cells = upper - lower;
    if (!(cells > 0.0) || !std::isfinite(cells))
        return least;
    // The cells one label takes with its gap; on an axis without pixels, all of them.
    const double needed = axisPixels > 0.0 ? labelPixels * cells / axisPixels : cells;
    if (!(needed > least) || !std::isfinite(needed))
        return least;
    const double decade = std::pow(10.0, std::floor(std::log10(needed)));
    for (const double mantissa : {1.0, 2.0, 5.0})
        if (mantissa * decade >= needed)
            return mantissa * decade;
    return 10.0 * decade;
}

// Expresses a level range as shares of the data range in scroll bar units: levels 2 to 7 in data
// from 0 to 10 start at a fifth of the maximum and take half of it as page. Without a usable data
// range the page fills the whole bar.
void LevelScrollBarWindow(double minLevel, double maxLevel, double dataMinTrafo,
                          double dataMaxTrafo, int& position, int& pageSize) {
    const double width = dataMaxTrafo - dataMinTrafo;
    if (!DataRangeExists(dataMinTrafo, dataMaxTrafo) || !(width > 0.0) || !std::isfinite(width)) {
        position = 0;
        pageSize = LevelScrollBarMaximum;
        return;
    }
    const double start = Round((minLevel - dataMinTrafo) * LevelScrollBarMaximum / width);
    const double page = Round((maxLevel - minLevel) * LevelScrollBarMaximum / width);
    position =
        std::isfinite(start)
            ? static_cast<int>(std::clamp(start, 0.0, static_cast<double>(LevelScrollBarMaximum)))
            : 0;
    // A page of -1 tells the caller that the levels span more than the data range or are reversed
    // or not finite; the position is still clamped to the bar.
    pageSize = page >= 0.0 && page <= LevelScrollBarMaximum ? static_cast<int>(page) : -1;
}

// The inverse of LevelScrollBarWindow, exact only to the rounding of the bar's units. The levels
// are left untouched when there is no data range, but they are already written when the final
// check finds them not finite.
bool LevelRangeOfScrollBar(int position, int pageSize, double dataMinTrafo, double dataMaxTrafo,
                           double& minLevel, double& maxLevel) {
    if (!DataRangeExists(dataMinTrafo, dataMaxTrafo))
        return false;
    const double width = dataMaxTrafo - dataMinTrafo;
    minLevel = dataMinTrafo + width * position / LevelScrollBarMaximum;
    maxLevel = minLevel + width * pageSize / LevelScrollBarMaximum;
    return std::isfinite(minLevel) && std::isfinite(maxLevel);
}

// The parameters read like the condition, min, comparison, comparison, max: with 10, CompareLE,
// CompareLT and 20, a cell of 10 is edited and one of 20 is not. An ignored side sets no limit.
void EditMaskCellsByValue(const TFloat2DArray& data, TBoolean2DArray& mask, double min,
                          TCompareOperation minOperation, TCompareOperation maxOperation,
                          double max, TEditMaskAction action) {
    // With both sides ignored every cell would pass, and the action would hit the whole mask.
    if (minOperation == CompareIgnore && maxOperation == CompareIgnore)
        return;
    const auto passes = [&](double v) {
        const bool lower = minOperation == CompareLE   ? min <= v
                           : minOperation == CompareLT ? min < v
                                                       : true;
        const bool upper = maxOperation == CompareLE   ? v <= max
                           : maxOperation == CompareLT ? v < max
                                                       : true;
        return lower && upper;
    };
    // Only cells present in both data and mask are edited; the row width is taken anew for each
    // row because data rows may differ in length.
    const std::size_t height = std::min(data.size(), mask.Height());
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t width = std::min(data[y].size(), mask.Width());
        for (std::size_t x = 0; x < width; ++x)
            if (passes(data[y][x]))
                EditMaskCell(mask, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                             action);
    }
}
