/*
 * Reduces a summed sample in place, cell by cell, to K (A S - B SB - F Cd) / (W - WB - G Cd), with
 * the errors propagated; terms of absent roles drop out, and without water the divisor is 1.
 * AniReduction derives the coefficients from the roles present, checks that each array covers the
 * detector, and then calls one of sixteen versions of ReduceCells through a table. That check must
 * come first, because the cell loop works on raw row pointers without bounds tests. The sample and
 * the corrections other than cadmium are expected to be corrected for transmission already.
 */
#include "processing/AniReduction.h"

#include "datafiles/CommonDefs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// The per-call constants of the chosen branch.
struct TCoefficients {
    double A = 1; // attenuation of the sample
    double B = 0; // weight of the sample background, 1 - p
    double F = 0; // cadmium in the numerator
    double G = 0; // cadmium in the divisor
    double K = 1; // final scale
};

// The rows of one data set, or nothing for a role the branch does not read.
struct TRows {
    const double* Counts = nullptr;
    const double* Errors = nullptr;
};

// The pointers hold only as long as the rows are not resized, which the cell loop does not do.
TRows RowsOf(const TAniPoints& data, std::size_t y) {
    return {data.CellsCounts[y].data(), data.CellsErrors[y].data()};
}

// Larger arrays pass as well; the cells beyond sizeX and sizeY are then left alone.
template <typename Array>
bool Covers(const Array& array, std::size_t sizeX, std::size_t sizeY) {
    if (array.size() < sizeY)
        return false;
    for (std::size_t y = 0; y < sizeY; ++y)
        if (array[y].size() < sizeX)
            return false;
    return true;
}

// Preferred to the template for a data set, as it is the exact non-template match. Counts and
// errors are both read, so both must be large enough.
bool Covers(const TAniPoints& data, std::size_t sizeX, std::size_t sizeY) {
    return Covers(data.CellsCounts, sizeX, sizeY) && Covers(data.CellsErrors, sizeX, sizeY);
}

// One branch of the formula: the roles are compile-time constants, so the cell loop holds
// only the arithmetic of the roles present and reads no array of an absent one.
template <bool HasCadmium, bool HasSampleBG, bool HasWater, bool HasWaterBG>
void ReduceCells(TAniPoints& sample, const TAccumulatedCorrectionData& corrections,
                 const TCoefficients& c, std::size_t sizeX, std::size_t sizeY) {
    for (std::size_t y = 0; y < sizeY; ++y) {
        double* const counts = sample.CellsCounts[y].data();
        double* const errors = sample.CellsErrors[y].data();
        std::uint8_t* const invalid = sample.CellsInvalid[y].data();
        // An absent role may have empty arrays, so its rows are not even looked up.
        const TRows cd = HasCadmium ? RowsOf(corrections[Cadmium], y) : TRows{};
        const TRows sb = HasSampleBG ? RowsOf(corrections[SampleBG], y) : TRows{};
        const TRows w = HasWater ? RowsOf(corrections[Water], y) : TRows{};
        const TRows wb = HasWaterBG ? RowsOf(corrections[WaterBG], y) : TRows{};
        for (std::size_t x = 0; x < sizeX; ++x) {
            const double aeS = c.A * errors[x];
            double n = c.A * counts[x];
            double varianceN = aeS * aeS;
            if constexpr (HasSampleBG) {
                n -= c.B * sb.Counts[x];
                const double beSB = c.B * sb.Errors[x];
                varianceN += beSB * beSB;
            }
            // Only the counts are subtracted here. The cadmium error is added later, since with
            // water present the same cadmium counts also enter the divisor.
            if constexpr (HasCadmium)
                n -= c.F * cd.Counts[x];
            if constexpr (HasWater) {
                double d = w.Counts[x];
                double varianceD = w.Errors[x] * w.Errors[x];
                if constexpr (HasWaterBG) {
                    d -= wb.Counts[x];
                    varianceD += wb.Errors[x] * wb.Errors[x];
                }
                if constexpr (HasCadmium)
                    d -= c.G * cd.Counts[x];
                // A zero divisor has no quotient, so the cell is marked invalid and keeps its
                // sample counts and errors, scaled by K. The continue skips the division below.
                if (d == 0.0) {
                    invalid[x] = 1;
                    counts[x] *= c.K;
                    errors[x] *= c.K;
                    continue;
                }
                // The variance of n / d times d to the fourth, which the division by d * d after
                // the root undoes. With n = 50 ± 5 and d = 10 ± 1 it is 100 * 25 + 2500 * 1 =
                // 5000, which gives 5 ± 0.71 before K.
                double variance = d * d * varianceN + n * n * varianceD;
                // One more cadmium count lowers n by F and d by G, so the quotient moves by (G n -
                // F d) / d². Two separate squares would miss that these effects partly cancel.
                if constexpr (HasCadmium) {
                    // Cadmium enters numerator and divisor: its combined sensitivity.
                    const double xCd = (c.G * n - c.F * d) * cd.Errors[x];
                    variance += xCd * xCd;
                }
                counts[x] = n / d * c.K;
                errors[x] = std::sqrt(variance) / (d * d) * c.K;
            } else {
                double variance = varianceN;
                if constexpr (HasCadmium) {
                    const double fCd = c.F * cd.Errors[x];
                    variance += fCd * fCd;
                }
                counts[x] = n * c.K;
                errors[x] = std::sqrt(variance) * c.K;
            }
        }
    }
}

using TReduceCells = void (*)(TAniPoints&, const TAccumulatedCorrectionData&, const TCoefficients&,
                              std::size_t, std::size_t);

// The bit order must match the one in which AniReduction builds the branch number.
template <int Index>
constexpr TReduceCells ReduceCellsOf() {
    return &ReduceCells<(Index & 1) != 0, (Index & 2) != 0, (Index & 4) != 0, (Index & 8) != 0>;
}

template <int... Index>
constexpr std::array<TReduceCells, sizeof...(Index)>
ReduceTable(std::integer_sequence<int, Index...>) {
    return {ReduceCellsOf<Index>()...};
}

// By cadmium (1), sample background (2), water (4) and water background (8) present.
constexpr std::array<TReduceCells, 16> ReduceBranches =
    ReduceTable(std::make_integer_sequence<int, 16>());

} // namespace

// The transmissions and scalings used as divisors must not be zero; nothing here tests them.
void AniReduction(TAniPoints& AAccumulatedSampleData,
                  const TAniIndividualValue& ASampleIndividualValue,
                  const TCorrectionUsedFileNames& ACorrectionFileNames,
                  const TAccumulatedCorrectionData& AAccumulatedCorrectionData,
                  const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues,
                  TDetectorSize ADetector) {
    // Whether a role is present is decided by its file names, not by its data.
    const bool cadmium = !ACorrectionFileNames[Cadmium].empty();
    const bool water = !ACorrectionFileNames[Water].empty();
    const bool sampleBG = !ACorrectionFileNames[SampleBG].empty();
    // A water background counts only together with water.
    const bool waterBG = water && !ACorrectionFileNames[WaterBG].empty();
    // One reduced water file was corrected for cadmium already when it was reduced.
    const bool reducedWater = cadmium && water && !waterBG &&
                              ACorrectionFileNames[Water].size() == 1 &&
                              AAccumulatedCorrectionData[Water].DataType == AniData;

    const double tS = ASampleIndividualValue.Transmission;
    TCoefficients c;
    c.A = ASampleIndividualValue.Attenuation;
    // The probability p reduces the background: p = 0.1 subtracts only 0.9 of it.
    c.B = sampleBG ? 1.0 - ASampleIndividualValue.Probability : 0.0;
    if (cadmium) {
        // Cadmium was not corrected for transmission, so it is divided by that of each set it is
        // part of. With A = 1, a sample transmission of 0.8, p = 0 and a background transmission
        // of 1, F is 1.25 - 1 = 0.25.
        c.F = c.A / tS;
        if (sampleBG)
            c.F -= c.B / ACorrectionIndividualValues[SampleBG].Transmission;
        // For a water file already reduced, G stays 0, so cadmium is not subtracted from it twice.
        // Otherwise water at 0.5 and its background at 1 give G = 2 - 1 = 1.
        if (water && !reducedWater) {
            c.G = 1.0 / ACorrectionIndividualValues[Water].Transmission;
            if (waterBG)
                c.G -= 1.0 / ACorrectionIndividualValues[WaterBG].Transmission;
        }
    }
    // A water scaling of 3 and a sample scaling of 2 give K = 1.5; without water the numerator is
    // 1.
    c.K =
        (water ? ACorrectionIndividualValues[Water].Scaling : 1.0) / ASampleIndividualValue.Scaling;

    const std::size_t sizeX = Columns(ADetector);
    const std::size_t sizeY = Rows(ADetector);
    // If a needed array is too small, the function returns before the first write and the sample
    // keeps its contents. An absent role is not checked.
    bool covered = Covers(AAccumulatedSampleData, sizeX, sizeY) &&
                   AAccumulatedSampleData.CellsInvalid.Width() >= sizeX &&
                   AAccumulatedSampleData.CellsInvalid.Height() >= sizeY;
    for (const auto& [present, role] : {std::pair{cadmium, Cadmium}, std::pair{sampleBG, SampleBG},
                                        std::pair{water, Water}, std::pair{waterBG, WaterBG}})
        covered = covered && (!present || Covers(AAccumulatedCorrectionData[role], sizeX, sizeY));
    if (!covered)
        return;

    // Cadmium and water alone give 1 + 4 = 5. The water background bit is set only together with
    // the water bit, so the entries with 8 but not 4 are not chosen.
    const int branch = (cadmium ? 1 : 0) | (sampleBG ? 2 : 0) | (water ? 4 : 0) | (waterBG ? 8 : 0);
    ReduceBranches[static_cast<std::size_t>(branch)](AAccumulatedSampleData,
                                                     AAccumulatedCorrectionData, c, sizeX, sizeY);
}

void AniReduction(TAniPoints& AAccumulatedSampleData,
                  const TAniIndividualValue& ASampleIndividualValue,
                  const TCorrectionUsedFileNames& ACorrectionFileNames,
                  const TAccumulatedCorrectionData& AAccumulatedCorrectionData,
                  const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues) {
    AniReduction(AAccumulatedSampleData, ASampleIndividualValue, ACorrectionFileNames,
                 AAccumulatedCorrectionData, ACorrectionIndividualValues, CurrentDetectorSize());
}
