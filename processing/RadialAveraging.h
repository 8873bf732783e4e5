#pragma once

// Radial and sector averaging: the cells of a 2-D data set are gathered in rings of equal
// distance from the beam centre, over the whole detector or over angular sectors, and each ring
// becomes one point of an I(Q), I(2theta) or I(cell) curve with its Q resolution as x error.
//
// The geometry of a detector around a beam centre (each cell's ring and the sectors it belongs
// to) is worked out once and kept while the files of a run share it; a data set is then
// averaged into all sectors in one pass over its cells.
//
// Conventions: cell (x, y) has its centre at the point (x, y), the beam centre is given in
// cells, angles are degrees from +x towards +y in [0, 360). Ring j holds the cells at a distance
// d with trunc(d / step) = j; its radius is (j + 0.5) step.

#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "output/ExecutionLog.h"
#include "processing/RadialCommandFile.h"
#include "toolbox/MySystem.h"

#include <cstdint>
#include <optional>
#include <vector>

class TAniMaskFile;

// A curve holds at most this many points (its point count is 16 bits wide).
inline constexpr std::int32_t MaximumRadialBins = 65535;

// The relative x resolution: sqrt((dLambda/Lambda / (2 sqrt(2 ln 2)))^2 + (sigma / 2theta)^2),
// the first term turning a full width at half maximum into a standard deviation; both angles
// in degrees. 0 (no x errors) when either resolution is 0.
double SigmaQScaler(double ATwoTheta, double AInputResolutionLambda, double AInputResolutionBeam);

// The number of rings of a detector: its diagonal over the step width, rounded (a half to
// even). No value when that is more than a curve can hold, or the step width is not a number
// greater than 0.
std::optional<std::int32_t> RadialBinCount(std::int32_t ASizeX, std::int32_t ASizeY,
                                           double ARadialSteps);

// A sector's centre in [0, 360) and its limits; a cell belongs to it when its angle (or, with
// opposite sectors, its opposite angle) lies in [Start, End), or outside [End, Start) for a
// sector across 0 degrees.
struct TRadialSector {
    double Centre = 0.0;
    double Start = 0.0;
    double End = 360.0;
    bool operator==(const TRadialSector&) const = default;
};

struct TRadialSectors {
    std::vector<TRadialSector> Sectors;
    bool Opposite = true;
    // A width of exactly 180 degrees stands for the whole detector.
    bool FullAveraging = false;
    double Width = 180.0;
};

// The sectors of a run: sector s (from 0) is centred on start + s * increment, brought into
// [0, 360). A width of exactly 180, or of 360 and more, takes the whole circle. None for a
// number of sectors of 0 or less, at most MaximumRadialSectors.
TRadialSectors MakeRadialSectors(const TRadialAveraging& AAveraging);

// Each cell's ring, and the sectors of a range it belongs to, for one beam centre.
class TRadialGeometry {
public:
    struct TKey {
        std::int32_t SizeX = 0;
        std::int32_t SizeY = 0;
        double BCX = 0.0;
        double BCY = 0.0;
        double Step = 0.0;
        std::int32_t Bins = 0;
        std::size_t FirstSector = 0;
        std::size_t SectorCount = 0;
        bool operator==(const TKey&) const = default;
    };

    // Builds the geometry unless it was built for the same key and sectors. False, with the
    // geometry left empty, when the memberships of the sectors would need more than
    // ATargetLimit entries.
    bool Prepare(const TKey& AKey, const TRadialSectors& ASectors, std::size_t ATargetLimit);
    const TKey& Key() const { return CurrentKey; }
    bool Valid() const { return Built; }

    // Per cell, row after row: its ring, or -1 when the ring is beyond the last one.
    std::vector<std::int32_t> Bin;
    // Per cell, row after row, the range [Offsets[k], Offsets[k + 1]) of Targets: for every
    // sector of the range the cell belongs to, (sector - FirstSector) * Bins + its ring.
    std::vector<std::uint32_t> Offsets;
    std::vector<std::uint32_t> Targets;

private:
    void Build(std::size_t targetLimit);

    TKey CurrentKey;
    std::vector<TRadialSector> KeySectors;
    bool KeyOpposite = false;
    bool Built = false;
};

// One ring of one sector.
struct TRadialBinSum {
    double Sum = 0.0;   // of the cell counts
    double SumE2 = 0.0; // of the squared cell errors
    std::int32_t Count = 0;
};

struct TRadialSums {
    std::vector<TRadialBinSum> Bins; // (sector - FirstSector) * Bins + ring
    // The cells that are not excluded and lie in a ring.
    std::int64_t UsableCells = 0;
};

// Calls AVisit(cell index, ring, count, error) for every cell of a data set of the geometry's
// size, row after row, that lies in a ring and is masked neither in AMask nor in AInvalid
// (either may be absent, or may not cover the detector, and then masks nothing). False,
// visiting nothing, when the data do not cover the geometry.
template <typename Visit>
bool ForEachRadialCell(const TRadialGeometry& AGeometry, const TFloat2DArray& ACounts,
                       const TFloat2DArray& AErrors, const TBoolean2DArray* AMask,
                       const TBoolean2DArray* AInvalid, Visit&& AVisit) {
    const auto sizeX = static_cast<std::size_t>(AGeometry.Key().SizeX);
    const auto sizeY = static_cast<std::size_t>(AGeometry.Key().SizeY);
    if (!AGeometry.Valid() || ACounts.size() != sizeY || AErrors.size() != sizeY)
        return false;
    for (std::size_t y = 0; y < sizeY; ++y)
        if (ACounts[y].size() != sizeX || AErrors[y].size() != sizeX)
            return false;
    const auto covers = [sizeX, sizeY](const TBoolean2DArray* mask) {
        return mask != nullptr && mask->Width() == sizeX && mask->Height() == sizeY;
    };
    // A mask that is not there masks nothing: its rows read from a row of zeros.
    const std::vector<std::uint8_t> noMask(sizeX, 0);
    const bool useMask = covers(AMask);
    const bool useInvalid = covers(AInvalid);
    for (std::size_t y = 0; y < sizeY; ++y) {
        const double* counts = ACounts[y].data();
        const double* errors = AErrors[y].data();
        const std::uint8_t* mask = useMask ? (*AMask)[y].data() : noMask.data();
        const std::uint8_t* invalid = useInvalid ? (*AInvalid)[y].data() : noMask.data();
        const std::size_t row = y * sizeX;
        const std::int32_t* bins = AGeometry.Bin.data() + row;
        for (std::size_t x = 0; x < sizeX; ++x)
            if ((mask[x] | invalid[x]) == 0 && bins[x] >= 0)
                AVisit(row + x, bins[x], counts[x], errors[x]);
    }
    return true;
}

// Sums the cells that ForEachRadialCell visits into the rings of the geometry's sectors. False,
// summing nothing, when the data do not cover the geometry.
bool AccumulateRadialSums(const TRadialGeometry& AGeometry, const TFloat2DArray& ACounts,
                          const TFloat2DArray& AErrors, const TBoolean2DArray* AMask,
                          const TBoolean2DArray* AInvalid, TRadialSums& ASums);

// Per ring: its radius [cells], scattering angle 2theta [deg] and Q [1/nm] for a wavelength
// [nm], a distance [m] and a cell size [mm]; the x value of the calculation mode and its error.
struct TRadialBinAxis {
    TFloat1DArray X;
    TFloat1DArray XE;
};
void MakeRadialBinAxis(std::int32_t ABins, double ARadialSteps, double ALambda, double ASD,
                       double ACellSize, const TRadialAveraging& AAveraging, TRadialBinAxis& AAxis);

// A curve built point by point: emptied, points appended in ring order, then finished (its
// point count, sum of y, every point unmasked and without a column number).
void ClearRadialCurve(TIsoPoints& ACurve);
void AddRadialPoint(TIsoPoints& ACurve, double AX, double AXE, double AY, double AYE);
void FinishRadialCurve(TIsoPoints& ACurve);

// The curve of sector ASector of the sums: one point per ring with cells, the mean count and
// its error sqrt(sum e^2) / n. The curve's arrays are reused.
void MakeSectorCurve(const TRadialSums& ASums, std::size_t ALocalSector, std::int32_t ABins,
                     const TRadialBinAxis& AAxis, TIsoPoints& ACurve);

// The run of a radial-averaging command file over its data files: each file is loaded, averaged
// into its sector curves and, with a sin^2(Psi) analysis, fitted; every curve is written as an
// isotropic data file under the next free extension from the file's output minimum, and every
// step is reported in the log. The data files cover the detector ADetector, whose cell size
// gives the angles; a raw file must hold the counter of ANormalizer. Opens the progress window;
// the caller closes it.
void RadialCalculation(const TDataFileNames& AFileNames,
                       const TRadialIndividualValues& AIndividualValues,
                       const TAniMaskFile& AMaskFile, const TRadialAveraging& AAveraging,
                       const TDetectorGeometry& ADetector, TNormalizer ANormalizer,
                       TExecutionLog& ALogFrame);
// On the current detector with GlobalSettings.Normalizer.
void RadialCalculation(const TDataFileNames& AFileNames,
                       const TRadialIndividualValues& AIndividualValues,
                       const TAniMaskFile& AMaskFile, const TRadialAveraging& AAveraging,
                       TExecutionLog& ALogFrame);

// The message of a step width that gives more rings than a curve holds.
QString TooManyRadialBinsText(double ARadialSteps);

// The report lines and messages of radial averaging.
struct TRadialAveragingTexts {
    TLanguageText FileRadialSectorWritten;
    TLanguageText FileRadialComponentWritten;
    TLanguageText FileRadialFullWritten;
    // The output that could not be written: the failure's message, then what the output is.
    TLanguageText FileRadialSectorNotWritten;
    TLanguageText FileRadialComponentNotWritten;
    TLanguageText FileRadialFullNotWritten;
    TLanguageText NoCellsInThisFile;
    TLanguageText NoCellsInThisSector;
    TLanguageText NoCellsForSin2PsiFit;
    TLanguageText ScreenSin2PsiFitCorrelation;
    TLanguageText NoGeometry;
    TLanguageText TooManyRadialBins;
};
extern const TRadialAveragingTexts RadialAveragingTexts;
