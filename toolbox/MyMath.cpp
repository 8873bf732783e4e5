#include "toolbox/MyMath.h"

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

std::optional<std::int32_t> RoundToInt32(double value) { return RoundToInteger<std::int32_t>(value); }

std::optional<std::int64_t> RoundToInt64(double value) { return RoundToInteger<std::int64_t>(value); }
