#pragma once

// Undefined markers, dynamic array types and the exact arithmetic rules of the program.

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// "No value" markers. A field is undefined only when it holds exactly the marker.
inline constexpr double UndefinedFloat = 1.7e308;
inline constexpr std::int32_t UndefinedInteger = 2147483647;

inline bool IsUndefinedFloat(double value) { return value == UndefinedFloat; }
inline bool IsUndefinedInteger(std::int32_t value) { return value == UndefinedInteger; }

// Dynamic arrays; 2-D arrays are rows of columns, [y][x] for detector data.
using TFloat1DArray = std::vector<double>;
using TFloat2DArray = std::vector<TFloat1DArray>;
using TInteger1DArray = std::vector<std::int32_t>;
using TInteger2DArray = std::vector<TInteger1DArray>;
using TInt641DArray = std::vector<std::int64_t>;
using TBoolean1DArray = std::vector<bool>;
using TBoolean2DArray = std::vector<TBoolean1DArray>;
using TString1DArray = std::vector<QString>;
using TString2DArray = std::vector<TString1DArray>;

// Comparison of a limit when cells are masked by value: less or equal, less than, no test.
enum TCompareOperation : std::uint8_t { CompareLE, CompareLT, CompareIgnore };

// Round: the nearest integer, a half going to the even neighbour (12.5 -> 12, 13.5 -> 14).
// Relies on the default floating-point rounding mode, which the program never changes.
inline double Round(double value) { return std::nearbyint(value); }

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
