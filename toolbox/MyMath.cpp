#include "toolbox/MyMath.h"

#include <algorithm>
#include <utility>

namespace {

template <typename T>
std::optional<T> RoundToInteger(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = Round(value);
    // Both limits of the target type as doubles: the lower one is exact (a power of two), the
    // upper one rounds up to the next power of two, so the test must exclude it.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyondHighest = -lowest;
    if (rounded < lowest || rounded >= beyondHighest)
        return std::nullopt;
    return static_cast<T>(rounded);
}

} // namespace

std::optional<std::int32_t> RoundToInt32(double value) {
    return RoundToInteger<std::int32_t>(value);
}

std::optional<std::int64_t> RoundToInt64(double value) {
    return RoundToInteger<std::int64_t>(value);
}

// ---------------------------------------------------------------------------------------------
// Array helpers

namespace {

template <typename Row, typename Element>
TResultCode setLengthFilled2D(std::vector<Row>& array, std::int32_t sizeX, std::int32_t sizeY,
                              Element value) {
    array.clear();
    if (sizeX < 0 || sizeY < 0)
        return ResultOutOfRange;
    array.assign(static_cast<std::size_t>(sizeY), Row(static_cast<std::size_t>(sizeX), value));
    return ResultOK;
}

// True when every data row has a mask row at least as long as the part of it that is read:
// the row's own length, or a fixed width when one is given (the mask may be larger).
bool maskCovers(const TFloat2DArray& array, const TBoolean2DArray& mask,
                std::optional<std::size_t> width = std::nullopt) {
    if (mask.size() < array.size())
        return false;
    for (std::size_t i = 0; i < array.size(); ++i)
        if (mask[i].size() < width.value_or(array[i].size()))
            return false;
    return true;
}

template <typename Array>
bool addChecked(std::int32_t& sum, const Array& values) {
    for (const std::int32_t value : values) {
        const auto next = CheckedAdd(sum, value);
        if (!next)
            return false;
        sum = *next;
    }
    return true;
}

// Sum and count of the unmasked cells; the mask must cover the data.
std::pair<double, std::int64_t> sumUnmasked(const TFloat2DArray& array,
                                            const TBoolean2DArray& mask) {
    double sum = 0;
    std::int64_t count = 0;
    for (std::size_t i = 0; i < array.size(); ++i)
        for (std::size_t j = 0; j < array[i].size(); ++j)
            if (!mask[i][j]) {
                sum += array[i][j];
                ++count;
            }
    return {sum, count};
}

double finiteOrUndefined(double value) {
    return std::isfinite(value) ? value : UndefinedFloat;
}

// Row and column sums over the width of the first row; cells whose mask element is True are
// left out when a mask is given.
std::optional<QPointF> centreOfGravity(const TFloat2DArray& values, const TBoolean2DArray* mask) {
    if (values.empty())
        return std::nullopt;
    const std::size_t width = values[0].size();
    for (const TFloat1DArray& row : values)
        if (row.size() < width)
            return std::nullopt;
    if (mask && !maskCovers(values, *mask, width))
        return std::nullopt;

    TFloat1DArray rowSums(values.size(), 0.0);
    TFloat1DArray columnSums(width, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < width; ++j)
            if (!mask || !(*mask)[i][j]) {
                rowSums[i] += values[i][j];
                columnSums[j] += values[i][j];
            }
    const double total = SumFloat1D(rowSums);
    if (total == 0)
        return QPointF(UndefinedFloat, UndefinedFloat);

    double momentX = 0;
    for (std::size_t j = 0; j < width; ++j)
        momentX += static_cast<double>(j) * columnSums[j];
    double momentY = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        momentY += static_cast<double>(i) * rowSums[i];
    return QPointF(finiteOrUndefined(momentX / total), finiteOrUndefined(momentY / total));
}

} // namespace

TResultCode SetLengthZeroFloat2D(TFloat2DArray& array, std::int32_t sizeX, std::int32_t sizeY) {
    return setLengthFilled2D(array, sizeX, sizeY, 0.0);
}

TResultCode SetLengthZeroInteger2D(TInteger2DArray& array, std::int32_t sizeX, std::int32_t sizeY) {
    return setLengthFilled2D(array, sizeX, sizeY, std::int32_t{0});
}

TResultCode SetLengthZeroBoolean2D(TBoolean2DArray& array, std::int32_t sizeX, std::int32_t sizeY) {
    array.clear();
    if (sizeX < 0 || sizeY < 0)
        return ResultOutOfRange;
    array.Assign(static_cast<std::size_t>(sizeX), static_cast<std::size_t>(sizeY), false);
    return ResultOK;
}

TResultCode SetLengthZeroInteger1D(TInteger1DArray& array, std::int32_t count) {
    array.clear();
    if (count < 0)
        return ResultOutOfRange;
    array.assign(static_cast<std::size_t>(count), 0);
    return ResultOK;
}

double SumFloat1D(const TFloat1DArray& array) {
    double sum = 0;
    for (const double value : array)
        sum += value;
    return sum;
}

double SumFloat2D(const TFloat2DArray& array) {
    double sum = 0;
    for (const TFloat1DArray& row : array)
        for (const double value : row)
            sum += value;
    return sum;
}

std::optional<double> SumFloat2DUnmasked(const TFloat2DArray& array, const TBoolean2DArray& mask) {
    if (!maskCovers(array, mask))
        return std::nullopt;
    return sumUnmasked(array, mask).first;
}

std::optional<std::int32_t> SumInteger1D(const TInteger1DArray& array) {
    std::int32_t sum = 0;
    if (!addChecked(sum, array))
        return std::nullopt;
    return sum;
}

std::optional<std::int32_t> SumInteger2D(const TInteger2DArray& array) {
    std::int32_t sum = 0;
    for (const TInteger1DArray& row : array)
        if (!addChecked(sum, row))
            return std::nullopt;
    return sum;
}

void MergeMasks(TBoolean2DArray& mask, const TBoolean2DArray& added) {
    const std::size_t rows = std::min(mask.Height(), added.Height());
    const std::size_t columns = std::min(mask.Width(), added.Width());
    for (std::size_t y = 0; y < rows; ++y) {
        const TBoolean2DArray::TRow row = mask[y];
        const TBoolean2DArray::TConstRow addedRow = added[y];
        for (std::size_t x = 0; x < columns; ++x)
            row[x] = static_cast<std::uint8_t>(row[x] | addedRow[x]);
    }
}

void EditMaskCell(TBoolean2DArray& mask, std::int64_t x, std::int64_t y, TEditMaskAction action) {
    if (x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= mask.Width() ||
        static_cast<std::uint64_t>(y) >= mask.Height())
        return;
    EditMaskElement(mask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], action);
}

void EditMaskCellsInRectangle(TBoolean2DArray& mask, std::int64_t x1, std::int64_t y1,
                              std::int64_t x2, std::int64_t y2, TEditMaskAction action) {
    const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
    const std::int64_t right =
        std::min(std::max(x1, x2), static_cast<std::int64_t>(mask.Width()) - 1);
    const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
    const std::int64_t bottom =
        std::min(std::max(y1, y2), static_cast<std::int64_t>(mask.Height()) - 1);
    for (std::int64_t y = top; y <= bottom; ++y) {
        const TBoolean2DArray::TRow row = mask[static_cast<std::size_t>(y)];
        for (std::int64_t x = left; x <= right; ++x)
            EditMaskElement(row[static_cast<std::size_t>(x)], action);
    }
}

std::int64_t CountUnmasked2D(const TBoolean2DArray& mask) {
    return static_cast<std::int64_t>(std::count(mask.data(), mask.data() + mask.CellCount(), 0));
}

std::optional<double> MeanFloat2D(const TFloat2DArray& array) {
    if (array.empty() || array[0].empty())
        return std::nullopt;
    return SumFloat2D(array) / static_cast<double>(array.size()) /
           static_cast<double>(array[0].size());
}

std::optional<double> MeanFloat2DUnmasked(const TFloat2DArray& array, const TBoolean2DArray& mask) {
    if (!maskCovers(array, mask))
        return std::nullopt;
    // Counted over the data cells only, so a mask larger than the data does not dilute the mean.
    const auto [sum, count] = sumUnmasked(array, mask);
    if (count == 0)
        return std::nullopt;
    return sum / static_cast<double>(count);
}

std::optional<double> MeanInteger1D(const TInteger1DArray& array) {
    const auto sum = SumInteger1D(array);
    if (!sum || array.empty())
        return std::nullopt;
    return static_cast<double>(*sum) / static_cast<double>(array.size());
}

bool IsWholeNumber(double x) {
    return std::isfinite(x) && x == std::trunc(x);
}

double FloatMod(double a, double b) {
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b))
        return UndefinedFloat;
    const double quotient = a / b;
    // A quotient beyond the double range (a huge, b tiny) has no integer part to take away;
    // the exact remainder is the best answer there.
    if (!std::isfinite(quotient))
        return std::fmod(a, b);
    return a - std::trunc(quotient) * b;
}

void RemoveDuplicateFloats(TFloat1DArray& array) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        bool seen = false;
        for (std::size_t k = 0; k < kept && !seen; ++k)
            seen = array[k] == array[i];
        if (!seen)
            array[kept++] = array[i];
    }
    array.resize(kept);
}

std::optional<QPointF> CentreOfGravity2D(const TFloat2DArray& values) {
    return centreOfGravity(values, nullptr);
}

std::optional<QPointF> CentreOfGravity2DUnmasked(const TFloat2DArray& values,
                                                 const TBoolean2DArray& mask) {
    return centreOfGravity(values, &mask);
}

double Distance2D(double x, double y, double xc, double yc) {
    const double dx = x - xc;
    const double dy = y - yc;
    return std::sqrt(dx * dx + dy * dy);
}

double AngleDegrees(double x, double y, double xc, double yc) {
    constexpr double degreesPerRadian = 57.29577951308232;
    double angle = std::atan2(y - yc, x - xc) * degreesPerRadian;
    if (angle < 0) {
        angle += 360;
        // A direction a hair below +x rounds to 360 here; it is the +x direction, and 360 would
        // fall outside the full circle [0, 360).
        if (angle >= 360)
            angle = 0;
    }
    return angle;
}

double SectorStartAngle(double centreAngle, double width) {
    double start = centreAngle - width / 2;
    if (start < 0)
        start += 360;
    return start;
}

double SectorEndAngle(double centreAngle, double width) {
    double end = centreAngle + width / 2;
    if (end > 359.999)
        end -= 360;
    return end;
}

bool AngleInSector(double angle, double start, double end) {
    if (start <= end)
        return start <= angle && angle < end;
    return angle >= start || angle < end;
}

// ---------------------------------------------------------------------------------------------
// Value transforms

using namespace Qt::StringLiterals;

const std::array<QString, Value1DTrafoXCount> Value1DTrafoXNames = {
    u"x^-1"_s, u"x^-0.5"_s, u"x^0.5"_s, u"x"_s,     u"x^2"_s,        u"x^3"_s,
    u"x^4"_s,  u"x^6"_s,    u"ln(x)"_s, u"lg(x)"_s, u"arcsinh(x)"_s, u"2*Pi/x"_s};

const std::array<QString, Value1DTrafoYCount> Value1DTrafoYNames = {
    u"y^-1"_s,    u"y^-0.5"_s,     u"y^0.5"_s,        u"y"_s,         u"y^2"_s,
    u"y^3"_s,     u"y^4"_s,        u"y^6"_s,          u"y*x"_s,       u"y*x^2"_s,
    u"y*x^4"_s,   u"ln(y*x^-1)"_s, u"ln(y*x^-0.5)"_s, u"ln(y)"_s,     u"ln(y*x^0.5)"_s,
    u"ln(y*x)"_s, u"ln(y*x^2)"_s,  u"ln(y*x^3)"_s,    u"ln(y*x^4)"_s, u"ln(y*x^6)"_s,
    u"lg(y)"_s,   u"arcsinh(y)"_s};

const std::array<QString, 11> Plot1DPresetNames = {
    u"Debye-Bueche"_s, u"Guinier Sphere"_s, u"Guinier Rod"_s, u"Guinier Sheet"_s,
    u"Holtzer"_s,      u"Kratky"_s,         u"Lin-Lin"_s,     u"Log-Log"_s,
    u"Porod"_s,        u"Zimm"_s,           QString()};

namespace {

// Integer powers by repeated multiplication, exact in sign for negative bases.
double power(double base, int exponent) {
    double result = base;
    for (int k = 1; k < exponent; ++k)
        result *= base;
    return result;
}

int signOf(double value) {
    return (value > 0) - (value < 0);
}

// y and x both non-zero and of one sign, so that y/x and y*x^odd are positive.
bool sameSign(double y, double x) {
    return x != 0 && signOf(y) == signOf(x);
}

// The result, or UndefinedFloat when the argument lies outside the domain or the result
// overflowed: a plot must leave such a point out rather than draw an infinity.
double definedIf(bool inDomain, double result) {
    return inDomain ? finiteOrUndefined(result) : UndefinedFloat;
}

} // namespace

double TransformValueX(TValue1DTrafoX transform, double x) {
    if (IsUndefinedFloat(x) || !std::isfinite(x))
        return UndefinedFloat;
    constexpr double twoPi = 6.283185307179586;
    switch (transform) {
    case Value1DXPowerMinus1:
        return definedIf(x != 0, 1 / x);
    case Value1DXPowerMinus0p5:
        return definedIf(x > 0, 1 / std::sqrt(x));
    case Value1DXPower0p5:
        return definedIf(x >= 0, std::sqrt(x));
    case Value1DX:
        return x;
    case Value1DXPower2:
        return definedIf(true, power(x, 2));
    case Value1DXPower3:
        return definedIf(true, power(x, 3));
    case Value1DXPower4:
        return definedIf(true, power(x, 4));
    case Value1DXPower6:
        return definedIf(true, power(x, 6));
    case Value1DLogEX:
        return definedIf(x > 0, std::log(x));
    case Value1DLog10X:
        return definedIf(x > 0, std::log10(x));
    case Value1DArcSinhX:
        return definedIf(true, std::asinh(x));
    case Value1D2PiOverX:
        return definedIf(x != 0, twoPi / x);
    }
    return UndefinedFloat;
}

static_assert(int{Value1DYPowerMinus1} == int{Value1DXPowerMinus1} &&
              int{Value1DYPower6} == int{Value1DXPower6});

double TransformValueY(TValue1DTrafoY transform, double y, double x) {
    if (IsUndefinedFloat(y) || IsUndefinedFloat(x) || !std::isfinite(y) || !std::isfinite(x))
        return UndefinedFloat;
    // The powers and roots of y, ln(y), lg(y) and arcsinh(y) are the x transforms applied to y.
    switch (transform) {
    case Value1DYPowerMinus1:
    case Value1DYPowerMinus0p5:
    case Value1DYPower0p5:
    case Value1DY:
    case Value1DYPower2:
    case Value1DYPower3:
    case Value1DYPower4:
    case Value1DYPower6:
        return TransformValueX(static_cast<TValue1DTrafoX>(transform), y);
    case Value1DYX:
        return definedIf(true, y * x);
    case Value1DYXPower2:
        return definedIf(true, y * power(x, 2));
    case Value1DYXPower4:
        return definedIf(true, y * power(x, 4));
    case Value1DLogEYXPowerMinus1:
        return definedIf(sameSign(y, x), std::log(y / x));
    case Value1DLogEYXPowerMinus0p5:
        return definedIf(x > 0 && y > 0, std::log(y / std::sqrt(x)));
    case Value1DLogEY:
        return TransformValueX(Value1DLogEX, y);
    case Value1DLogEYXPower0p5:
        return definedIf(x > 0 && y > 0, std::log(std::sqrt(x) * y));
    case Value1DLogEYX:
        return definedIf(sameSign(y, x), std::log(y * x));
    case Value1DLogEYXPower2:
        return definedIf(x != 0 && y > 0, std::log(power(x, 2) * y));
    case Value1DLogEYXPower3:
        return definedIf(sameSign(y, x), std::log(power(x, 3) * y));
    case Value1DLogEYXPower4:
        return definedIf(x != 0 && y > 0, std::log(power(x, 4) * y));
    case Value1DLogEYXPower6:
        return definedIf(x != 0 && y > 0, std::log(power(x, 6) * y));
    case Value1DLog10Y:
        return TransformValueX(Value1DLog10X, y);
    case Value1DArcSinhY:
        return TransformValueX(Value1DArcSinhX, y);
    }
    return UndefinedFloat;
}

bool TransformDefined(TAxisStyle style, double value) {
    if (IsUndefinedFloat(value) || value == static_cast<double>(UndefinedInteger) ||
        !std::isfinite(value))
        return false;
    switch (style) {
    case AxisLinear:
        return true;
    case AxisLogarithmic:
        return value > 0;
    }
    return false;
}

namespace {

// Cell value to level (forward) or level to cell value (inverse).
double transform2D(TValue2DTrafo transform, double value, bool inverse) {
    if (IsUndefinedFloat(value) || !std::isfinite(value))
        return UndefinedFloat;
    switch (transform) {
    case Value2DX:
        return value;
    case Value2DLog10X:
        return inverse ? definedIf(true, std::pow(10.0, value))
                       : definedIf(value > 0, std::log10(value));
    }
    return UndefinedFloat;
}

} // namespace

double TransformValue2D(TValue2DTrafo transform, double value) {
    return transform2D(transform, value, false);
}

double InverseTransformValue2D(TValue2DTrafo transform, double value) {
    return transform2D(transform, value, true);
}

// ---------------------------------------------------------------------------------------------
// Sorting

namespace {

// Exchange sort over positions 0..count-1: the element at i is swapped with every later one
// whose key is smaller (ascending) or larger (descending), at once.
template <typename KeyAt, typename SwapAt>
void exchangeSort(std::size_t count, bool descending, KeyAt keyAt, SwapAt swapAt) {
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            const double keyI = keyAt(i);
            const double keyJ = keyAt(j);
            if (descending ? keyJ > keyI : keyJ < keyI)
                swapAt(i, j);
        }
}

} // namespace

void SwapFloats(double& a, double& b) {
    std::swap(a, b);
}

void SortFloatArray(TFloat1DArray& array, std::int32_t order) {
    if (order != 0 && order != 1)
        return;
    exchangeSort(
        array.size(), order == 1, [&](std::size_t i) { return array[i]; },
        [&](std::size_t i, std::size_t j) { SwapFloats(array[i], array[j]); });
}

TResultCode SortTableByRow(TFloat2DArray& table, std::int32_t keyRow, std::int32_t order) {
    if (keyRow < 0 || static_cast<std::size_t>(keyRow) >= table.size())
        return ResultOutOfRange;
    const TFloat1DArray& key = table[static_cast<std::size_t>(keyRow)];
    const std::size_t columns = key.size();
    for (const TFloat1DArray& row : table)
        if (row.size() < columns)
            return ResultOutOfRange;
    if (order != 0 && order != 1)
        return ResultOK;
    exchangeSort(
        columns, order == 1, [&](std::size_t i) { return key[i]; },
        [&](std::size_t i, std::size_t j) {
            for (TFloat1DArray& row : table)
                SwapFloats(row[i], row[j]);
        });
    return ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Root finder

bool FindRoot(const std::function<double(double)>& function, double& x, double limit, double step) {
    constexpr double zeroBound = 1e-9;
    // Far more than a double needs: halving a bracket of width 1 reaches the spacing of doubles
    // near 1 after 53 steps.
    constexpr int maximumHalvings = 200;
    const auto notFound = [&x] {
        x = UndefinedFloat;
        return true;
    };
    if (!std::isfinite(x) || !std::isfinite(limit) || !std::isfinite(step) || step <= 0)
        return notFound();

    double a = x;
    double fa = function(a);
    double b = a;
    while (!(std::abs(fa) <= zeroBound) && a < limit) {
        b = a + step;
        if (b == a) // a step too small to move a at this magnitude would never end
            return notFound();
        const double fb = function(b);
        if (fa * fb <= 0)
            break;
        a = b;
        fa = fb;
    }
    if (a >= limit)
        return notFound();

    for (int halvings = 0; !(std::abs(fa) <= zeroBound); ++halvings) {
        const double m = 0.5 * (a + b);
        // A bracket that can no longer shrink still without |F| <= 1e-9 holds a pole or jump.
        if (halvings == maximumHalvings || m == a || m == b)
            return notFound();
        const double fm = function(m);
        if (fa * fm > 0) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    x = a;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Running statistics

namespace {

void clearVariable(double& sum, double& sumOfSquares, double& minimum, double& maximum) {
    sum = 0;
    sumOfSquares = 0;
    minimum = UndefinedFloat;
    maximum = -UndefinedFloat;
}

// The removed value may have been the minimum or the maximum; both become unknown, the markers
// set the wrong way round so that later additions cannot replace them.
void removeFromVariable(double value, double& sum, double& sumOfSquares, double& minimum,
                        double& maximum) {
    sum -= value;
    sumOfSquares -= value * value;
    minimum = -UndefinedFloat;
    maximum = UndefinedFloat;
}

// Mean, sample standard deviation (N - 1) and standard error of the mean; with fewer than two
// values the spread cannot be estimated and is given as 1, the mean as the sum.
void calculateVariable(std::int32_t count, double sum, double sumOfSquares, double& mean,
                       double& deviation, double& errorOfMean) {
    if (count >= 2) {
        const double n = count;
        mean = sum / n;
        // The absolute value keeps rounding from giving a negative radicand for equal values.
        deviation = std::sqrt(std::abs((sumOfSquares - sum * sum / n) / (n - 1)));
        errorOfMean = deviation / std::sqrt(n);
    } else {
        mean = sum;
        deviation = 1;
        errorOfMean = 1;
    }
}

bool isLimitMarker(double value) {
    return std::abs(value) == UndefinedFloat;
}

} // namespace

void TStatisticsX::Clear() {
    clearVariable(DataSumX, DataSumXX, DataMinX, DataMaxX);
    DataNum = 0;
}

TResultCode TStatisticsX::RemoveX(double AX) {
    if (DataNum < 1)
        return ResultNotOK;
    removeFromVariable(AX, DataSumX, DataSumXX, DataMinX, DataMaxX);
    --DataNum;
    return ResultOK;
}

TResultCode TStatisticsX::AddDataFrom(const TStatisticsX& AStatistics) {
    const auto count = CheckedAdd(DataNum, AStatistics.DataNum);
    if (!count)
        return ResultOutOfRange;
    DataSumX += AStatistics.DataSumX;
    DataSumXX += AStatistics.DataSumXX;
    DataMinX = std::min(DataMinX, AStatistics.DataMinX);
    DataMaxX = std::max(DataMaxX, AStatistics.DataMaxX);
    DataNum = *count;
    return ResultOK;
}

void TStatisticsX::ScaleData(double AScaler) {
    DataSumX *= AScaler;
    DataSumXX *= AScaler * AScaler;
    // The markers of an empty object or of unknown limits stay markers: scaled they would turn
    // into an infinity or into a plausible-looking number.
    if (isLimitMarker(DataMinX) || isLimitMarker(DataMaxX))
        return;
    DataMinX *= AScaler;
    DataMaxX *= AScaler;
    if (AScaler < 0)
        std::swap(DataMinX, DataMaxX);
}

void TStatisticsX::Calculate() {
    MinimumX = DataMinX;
    MaximumX = DataMaxX;
    Number = DataNum;
    calculateVariable(DataNum, DataSumX, DataSumXX, MeanX, StandardDeviationX, VarianceX);
    ResultExists = DataNum > 0;
    ResultCalculated = true;
}

void TStatisticsXY::Clear() {
    clearVariable(DataSumX, DataSumXX, DataMinX, DataMaxX);
    clearVariable(DataSumY, DataSumYY, DataMinY, DataMaxY);
    DataSumXY = 0;
    DataNum = 0;
}

TResultCode TStatisticsXY::AddXY(double AX, double AY) {
    const auto count = CheckedAdd<std::int32_t>(DataNum, 1);
    if (!count)
        return ResultOutOfRange;
    AddToStatisticsSums(AX, DataSumX, DataSumXX, DataMinX, DataMaxX);
    AddToStatisticsSums(AY, DataSumY, DataSumYY, DataMinY, DataMaxY);
    DataSumXY += AX * AY;
    DataNum = *count;
    return ResultOK;
}

TResultCode TStatisticsXY::RemoveXY(double AX, double AY) {
    if (DataNum < 1)
        return ResultNotOK;
    removeFromVariable(AX, DataSumX, DataSumXX, DataMinX, DataMaxX);
    removeFromVariable(AY, DataSumY, DataSumYY, DataMinY, DataMaxY);
    DataSumXY -= AX * AY;
    --DataNum;
    return ResultOK;
}

void TStatisticsXY::Calculate() {
    MinimumX = DataMinX;
    MaximumX = DataMaxX;
    MinimumY = DataMinY;
    MaximumY = DataMaxY;
    Number = DataNum;
    calculateVariable(DataNum, DataSumX, DataSumXX, MeanX, StandardDeviationX, VarianceX);
    calculateVariable(DataNum, DataSumY, DataSumYY, MeanY, StandardDeviationY, VarianceY);
    ResultSeparatedExists = DataNum > 0;

    // Least squares: slope = Sxy' / Sxx', with the sums of squared deviations from the means.
    // Equal x values leave no spread in x and no line through the points.
    const double n = DataNum;
    const double spreadX = DataNum > 1 ? DataSumXX - DataSumX * DataSumX / n : 0;
    ResultCorrelatedExists = spreadX != 0 && n * DataSumXX - DataSumX * DataSumX != 0;
    if (ResultCorrelatedExists) {
        const double spreadY = DataSumYY - DataSumY * DataSumY / n;
        Slope = (DataSumXY - DataSumX * DataSumY / n) / spreadX;
        YIntercept = (DataSumY - Slope * DataSumX) / n;
        // Without spread in y the points lie on a horizontal line: a perfect fit. Otherwise the
        // Pearson coefficient, carrying the sign of the slope.
        Correlation = spreadY == 0 ? 1 : std::sqrt(std::abs(spreadX / spreadY)) * Slope;
    } else {
        Slope = UndefinedFloat;
        YIntercept = UndefinedFloat;
        Correlation = UndefinedFloat;
    }
    ResultCalculated = true;
}
