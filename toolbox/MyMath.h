#pragma once

// Undefined markers, dynamic array types, the exact arithmetic rules of the program, array and
// detector-geometry helpers, the value transforms of the plots, sorting and running statistics.

#include "toolbox/MySystem.h"

#include <QPointF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// "No value" markers. A field is undefined only when it holds exactly the marker.
inline constexpr double UndefinedFloat = 1.7e308;
inline constexpr std::int32_t UndefinedInteger = 2147483647;

inline bool IsUndefinedFloat(double value) {
    return value == UndefinedFloat;
}
inline bool IsUndefinedInteger(std::int32_t value) {
    return value == UndefinedInteger;
}
// A number above 0 that is neither infinite nor the "no value" marker.
inline bool IsPositiveNumber(double value) {
    return std::isfinite(value) && !IsUndefinedFloat(value) && value > 0;
}

// Dynamic arrays; 2-D arrays are rows of columns, [y][x] for detector data.
using TFloat1DArray = std::vector<double>;
using TFloat2DArray = std::vector<TFloat1DArray>;
using TInteger1DArray = std::vector<std::int32_t>;
using TInteger2DArray = std::vector<TInteger1DArray>;
using TInt641DArray = std::vector<std::int64_t>;
// A 2-D array [y][x] in one contiguous block, row after row. Rows are spans, so a row can be
// walked and written through without copying, and a frame and a file object can edit the same
// array; the whole array is filled or summed in one pass over its block.
template <typename T>
class TBlock2DArray {
public:
    using TRow = std::span<T>;
    using TConstRow = std::span<const T>;

    template <typename Row>
    class TRowIterator {
    public:
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        TRowIterator() = default;
        TRowIterator(typename Row::pointer first, std::size_t width) : First(first), Width(width) {}
        Row operator*() const { return Row(First, Width); }
        TRowIterator& operator++() {
            First += Width;
            return *this;
        }
        TRowIterator operator++(int) {
            TRowIterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const TRowIterator& other) const { return First == other.First; }

    private:
        typename Row::pointer First = nullptr;
        std::size_t Width = 0;
    };

    TBlock2DArray() = default;
    // Rows copies of the row.
    TBlock2DArray(std::size_t rows, const std::vector<T>& row) : Columns(row.size()), Rows(rows) {
        Cells.reserve(rows * row.size());
        for (std::size_t y = 0; y < rows; ++y)
            Cells.insert(Cells.end(), row.begin(), row.end());
    }
    // The rows must all have the width of the first.
    TBlock2DArray(std::initializer_list<std::vector<T>> rows)
        : Columns(rows.size() == 0 ? 0 : rows.begin()->size()), Rows(rows.size()) {
        Cells.reserve(Rows * Columns);
        for (const std::vector<T>& row : rows) {
            Q_ASSERT(row.size() == Columns);
            // A ragged literal is a programming error; keep the shape rectangular regardless.
            std::vector<T> fitted = row;
            fitted.resize(Columns, T{});
            Cells.insert(Cells.end(), fitted.begin(), fitted.end());
        }
    }

    // The number of rows (y), as for the other 2-D arrays.
    std::size_t size() const { return Rows; }
    bool empty() const { return Rows == 0; }
    std::size_t Width() const { return Columns; }
    std::size_t Height() const { return Rows; }

    TRow operator[](std::size_t y) { return TRow(Cells.data() + y * Columns, Columns); }
    TConstRow operator[](std::size_t y) const {
        return TConstRow(Cells.data() + y * Columns, Columns);
    }
    TRowIterator<TRow> begin() { return {Cells.data(), Columns}; }
    TRowIterator<TRow> end() { return {Cells.data() + Cells.size(), Columns}; }
    TRowIterator<TConstRow> begin() const { return {Cells.data(), Columns}; }
    TRowIterator<TConstRow> end() const { return {Cells.data() + Cells.size(), Columns}; }

    // All cells, row after row.
    T* data() { return Cells.data(); }
    const T* data() const { return Cells.data(); }
    std::size_t CellCount() const { return Cells.size(); }

    // Height rows of width columns, every cell set to the value; the block is kept when it has
    // that size already.
    void Assign(std::size_t width, std::size_t height, T value) {
        Cells.assign(width * height, value);
        Columns = width;
        Rows = height;
    }
    void Fill(T value) { std::fill(Cells.begin(), Cells.end(), value); }
    void clear() {
        Cells.clear();
        Columns = 0;
        Rows = 0;
    }

    bool operator==(const TBlock2DArray&) const = default;

private:
    std::vector<T> Cells;
    std::size_t Columns = 0;
    std::size_t Rows = 0;
};

// Masks hold one byte per element (0 or 1; True = excluded), never packed bits: editors, the
// colour map and the reduction loops take rows by pointer and share one array.
using TBoolean1DArray = std::vector<std::uint8_t>;
using TBoolean2DArray = TBlock2DArray<std::uint8_t>;
// Count images of many time channels: each is zeroed and summed in one pass over its block.
using TInteger2DBlock = TBlock2DArray<std::int32_t>;
using TString1DArray = std::vector<QString>;
using TString2DArray = std::vector<TString1DArray>;

// Comparison of a limit when cells are masked by value: less or equal, less than, no test.
enum TCompareOperation : std::uint8_t { CompareLE, CompareLT, CompareIgnore };
// What an edit of mask cells does to each cell it reaches: mask it, unmask it, or flip it.
enum TEditMaskAction : std::uint8_t { EditMaskAdd, EditMaskRemove, EditMaskInvert };

// Round: the nearest integer, a half going to the even neighbour (12.5 -> 12, 13.5 -> 14).
// Relies on the default floating-point rounding mode, which the program never changes.
inline double Round(double value) {
    return std::nearbyint(value);
}

// Round to a 32-bit or 64-bit integer; no value when the result is not finite or does not fit.
std::optional<std::int32_t> RoundToInt32(double value);
std::optional<std::int64_t> RoundToInt64(double value);

// An integer kept in a Double counts as undefined when, rounded, it equals UndefinedInteger.
inline bool IsUndefinedIntegerValue(double value) {
    return Round(value) == static_cast<double>(UndefinedInteger);
}

// Checked integer arithmetic: the result, or no value when it overflows the type.
template <typename T>
std::optional<T> CheckedAdd(T a, T b) {
    T result;
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

template <typename T>
std::optional<T> CheckedSub(T a, T b) {
    T result;
    if (__builtin_sub_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

template <typename T>
std::optional<T> CheckedMul(T a, T b) {
    T result;
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// The element at an index, or no value when the index is outside the array.
template <typename Array>
auto ElementAt(const Array& array, std::int64_t index)
    -> std::optional<typename Array::value_type> {
    if (index < 0 || static_cast<std::uint64_t>(index) >= array.size())
        return std::nullopt;
    return array[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Array helpers. A failure that the caller must see (an integer overflow, an array without the
// element a result needs, a mask that does not cover its data) gives no value; routines that
// hand back no value report it as a result code.

// Sizes an array and fills it with zeros (False for masks): size y rows of size x columns. A
// negative size gives ResultOutOfRange and an empty array.
TResultCode SetLengthZeroFloat2D(TFloat2DArray& array, std::int32_t sizeX, std::int32_t sizeY);
TResultCode SetLengthZeroInteger2D(TInteger2DArray& array, std::int32_t sizeX, std::int32_t sizeY);
TResultCode SetLengthZeroBoolean2D(TBoolean2DArray& array, std::int32_t sizeX, std::int32_t sizeY);
TResultCode SetLengthZeroInteger1D(TInteger1DArray& array, std::int32_t count);

// Sums walk every row to its own length.
double SumFloat2D(const TFloat2DArray& array);
double SumFloat1D(const TFloat1DArray& array);
// The sum of the cells whose mask element is False; no value when the mask lacks a row or a
// row of it is shorter than the data row.
std::optional<double> SumFloat2DUnmasked(const TFloat2DArray& array, const TBoolean2DArray& mask);
// 32-bit sums; no value when the sum leaves the 32-bit range at any step.
std::optional<std::int32_t> SumInteger2D(const TInteger2DArray& array);
// The same for a block; a template, so that a braced list stays rows of columns.
template <typename TBlock>
requires std::same_as<TBlock, TInteger2DBlock> std::optional<std::int32_t>
SumInteger2D(const TBlock& array) {
    std::int32_t sum = 0;
    for (const std::int32_t value : std::span(array.data(), array.CellCount())) {
        const auto next = CheckedAdd(sum, value);
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}
std::optional<std::int32_t> SumInteger1D(const TInteger1DArray& array);
// The number of False elements of a mask.
std::int64_t CountUnmasked2D(const TBoolean2DArray& mask);
// Masks every cell of the mask that the added mask masks (logical or), over the rows and
// columns both have; no cell is unmasked.
void MergeMasks(TBoolean2DArray& mask, const TBoolean2DArray& added);
// The action on one mask element.
inline void EditMaskElement(std::uint8_t& cell, TEditMaskAction action) {
    switch (action) {
    case EditMaskAdd:
        cell = 1;
        break;
    case EditMaskRemove:
        cell = 0;
        break;
    case EditMaskInvert:
        cell = cell != 0 ? 0 : 1;
        break;
    }
}
// The action on one cell; a cell outside the mask is left alone.
void EditMaskCell(TBoolean2DArray& mask, std::int64_t x, std::int64_t y, TEditMaskAction action);
// The action on every cell of the rectangle between the two corners (in either order), row by
// row, limited to the cells of the mask.
void EditMaskCellsInRectangle(TBoolean2DArray& mask, std::int64_t x1, std::int64_t y1,
                              std::int64_t x2, std::int64_t y2, TEditMaskAction action);

// SumFloat2D divided by the number of rows and the length of the first row; no value for an
// array without rows or without columns.
std::optional<double> MeanFloat2D(const TFloat2DArray& array);
// The mean of the unmasked cells of the data; no value when the mask does not cover the data or
// no data cell is unmasked.
std::optional<double> MeanFloat2DUnmasked(const TFloat2DArray& array, const TBoolean2DArray& mask);
// No value for an empty array or a sum that overflows.
std::optional<double> MeanInteger1D(const TInteger1DArray& array);

// True when x is finite and has no fractional part.
bool IsWholeNumber(double x);
// a - trunc(a / b) * b: the remainder with the sign of a. UndefinedFloat for b = 0 or an
// argument that is not finite.
double FloatMod(double a, double b);
// Keeps the first occurrence of each value (exact equality) in the order of first occurrence.
void RemoveDuplicateFloats(TFloat1DArray& array);

// Centre of gravity in cell indices (x = column, y = row) over the width of the first row.
// Both coordinates are UndefinedFloat when the counted cells sum to exactly 0. No value for an
// array without rows, a row shorter than the first one, or a mask that does not cover the data.
std::optional<QPointF> CentreOfGravity2D(const TFloat2DArray& values);
std::optional<QPointF> CentreOfGravity2DUnmasked(const TFloat2DArray& values,
                                                 const TBoolean2DArray& mask);

// Plane geometry of detector cells around a beam centre. Angles are degrees from +x (growing
// column) towards +y (growing row), in [0, 360).
double Distance2D(double x, double y, double xc, double yc);
double AngleDegrees(double x, double y, double xc, double yc);
double SectorStartAngle(double centreAngle, double width);
double SectorEndAngle(double centreAngle, double width);
// Closed at the start, open at the end; start > end is a sector across 0.
bool AngleInSector(double angle, double start, double end);

// ---------------------------------------------------------------------------------------------
// Value transforms of the plots.

enum TAxisStyle : std::uint8_t { AxisLinear, AxisLogarithmic };
enum TPlot1DType : std::uint8_t {
    Plot1DTypeLine,
    Plot1DTypePoint,
    Plot1DTypeLinePoint,
    Plot1DTypeArea
};
enum TValue2DTrafo : std::uint8_t { Value2DX, Value2DLog10X };

enum TValue1DTrafoX : std::uint8_t {
    Value1DXPowerMinus1,
    Value1DXPowerMinus0p5,
    Value1DXPower0p5,
    Value1DX,
    Value1DXPower2,
    Value1DXPower3,
    Value1DXPower4,
    Value1DXPower6,
    Value1DLogEX,
    Value1DLog10X,
    Value1DArcSinhX,
    Value1D2PiOverX
};
inline constexpr int Value1DTrafoXCount = 12;

enum TValue1DTrafoY : std::uint8_t {
    Value1DYPowerMinus1,
    Value1DYPowerMinus0p5,
    Value1DYPower0p5,
    Value1DY,
    Value1DYPower2,
    Value1DYPower3,
    Value1DYPower4,
    Value1DYPower6,
    Value1DYX,
    Value1DYXPower2,
    Value1DYXPower4,
    Value1DLogEYXPowerMinus1,
    Value1DLogEYXPowerMinus0p5,
    Value1DLogEY,
    Value1DLogEYXPower0p5,
    Value1DLogEYX,
    Value1DLogEYXPower2,
    Value1DLogEYXPower3,
    Value1DLogEYXPower4,
    Value1DLogEYXPower6,
    Value1DLog10Y,
    Value1DArcSinhY
};
inline constexpr int Value1DTrafoYCount = 22;

// Display names, in the order of the enumerations.
extern const std::array<QString, Value1DTrafoXCount> Value1DTrafoXNames;
extern const std::array<QString, Value1DTrafoYCount> Value1DTrafoYNames;
// The plot presets of the 1-D settings; the last entry is empty.
extern const std::array<QString, 11> Plot1DPresetNames;

// The transformed value, or UndefinedFloat for an undefined argument, an unknown transform, an
// argument outside the transform's domain or a result that is not a finite number. y
// transforms are undefined whenever x is, even those that do not use it.
double TransformValueX(TValue1DTrafoX transform, double x);
double TransformValueY(TValue1DTrafoY transform, double y, double x);
// Whether a transformed value can be drawn on an axis of the style.
bool TransformDefined(TAxisStyle style, double value);
// Cell value to colour-scale level and back.
double TransformValue2D(TValue2DTrafo transform, double value);
double InverseTransformValue2D(TValue2DTrafo transform, double value);

// ---------------------------------------------------------------------------------------------
// Sorting (exchange sort: equal keys are never swapped, but the order of equal keys is not kept).

// Order 0 ascending, 1 descending; any other order leaves the array as it is.
void SortFloatArray(TFloat1DArray& array, std::int32_t order);
// Sorts the columns of a table by the values of its key row, moving whole columns. Any other
// order than 0 or 1 leaves the table as it is. ResultOutOfRange, with the table unchanged, for
// a key row outside the table or a row shorter than the key row.
TResultCode SortTableByRow(TFloat2DArray& table, std::int32_t keyRow, std::int32_t order);
void SwapFloats(double& a, double& b);

// Searches a zero of the function upward from x in steps, then halves the bracketing interval
// until |F| <= 1e-9. Returns false with x = the zero, or true with x = UndefinedFloat when none
// was found below the limit, the arguments cannot make progress, or the halving stops (interval
// no longer shrinking, or too many halvings) without |F| <= 1e-9 (a pole or jump, not a zero).
bool FindRoot(const std::function<double(double)>& function, double& x, double limit, double step);

// ---------------------------------------------------------------------------------------------
// Running statistics: sums only, values are never stored.

// Adds a value to the sums, minimum and maximum of one variable.
inline void AddToStatisticsSums(double value, double& sum, double& sumOfSquares, double& minimum,
                                double& maximum) {
    sum += value;
    sumOfSquares += value * value;
    if (value <= minimum)
        minimum = value;
    if (value >= maximum)
        maximum = value;
}

// Mean, sample standard deviation, standard error of the mean (kept in VarianceX, as every
// user reads it), minimum, maximum and count of one variable.
class TStatisticsX {
public:
    TStatisticsX() { Clear(); }

    // Back to no values; the results of the last Calculate stay.
    void Clear();
    // ResultOutOfRange, with nothing added, when the count would leave the 32-bit range. Inline:
    // listmode imports add a value per event.
    TResultCode AddX(double AX) {
        const auto count = CheckedAdd<std::int32_t>(DataNum, 1);
        if (!count)
            return ResultOutOfRange;
        AddToStatisticsSums(AX, DataSumX, DataSumXX, DataMinX, DataMaxX);
        DataNum = *count;
        return ResultOK;
    }
    // ResultNotOK when empty. Minimum and maximum become unknown (-UndefinedFloat and
    // UndefinedFloat) for good, as the removed value may have been either.
    TResultCode RemoveX(double AX);
    // Adds the other object's values; ResultOutOfRange, with nothing changed, when the count
    // would leave the 32-bit range.
    TResultCode AddDataFrom(const TStatisticsX& AStatistics);
    // As if every value had been multiplied by the scaler.
    void ScaleData(double AScaler);
    void Calculate();

    double DataSumX = 0;
    double DataSumXX = 0;
    double DataMinX = UndefinedFloat;
    double DataMaxX = -UndefinedFloat;
    std::int32_t DataNum = 0;

    double MeanX = 0;
    double StandardDeviationX = 0;
    double VarianceX = 0;
    double MinimumX = 0;
    double MaximumX = 0;
    std::int32_t Number = 0;
    bool ResultExists = false;
    bool ResultCalculated = false;
};

// The same for pairs, plus the least-squares line y = Slope x + YIntercept and the correlation
// coefficient.
class TStatisticsXY {
public:
    TStatisticsXY() { Clear(); }

    void Clear();
    TResultCode AddXY(double AX, double AY);
    TResultCode RemoveXY(double AX, double AY);
    void Calculate();

    double DataSumX = 0;
    double DataSumXX = 0;
    double DataMinX = UndefinedFloat;
    double DataMaxX = -UndefinedFloat;
    double DataSumY = 0;
    double DataSumYY = 0;
    double DataSumXY = 0;
    double DataMinY = UndefinedFloat;
    double DataMaxY = -UndefinedFloat;
    std::int32_t DataNum = 0;

    double MeanX = 0;
    double StandardDeviationX = 0;
    double VarianceX = 0;
    double MinimumX = 0;
    double MaximumX = 0;
    double MeanY = 0;
    double StandardDeviationY = 0;
    double VarianceY = 0;
    double MinimumY = 0;
    double MaximumY = 0;
    double Slope = 0;
    double YIntercept = 0;
    double Correlation = 0;
    std::int32_t Number = 0;
    bool ResultSeparatedExists = false;
    bool ResultCorrelatedExists = false;
    bool ResultCalculated = false;
};
