// Radial averaging of one 1024 x 1024 reduced data set in memory, against a bare loop over the
// same arrays in the same run.
//
// Program/36 and Program/1: the program's path for a file with a beam centre of its own: the
// geometry of the cells (ring and sectors of each cell), one pass summing the cells into every
// sector, and the sector curves. 36 sectors of 10 degrees with their opposite sectors (each cell
// in two of them), or the whole detector as one sector.
// SharedGeometry/36 and /1: the same for a file whose beam centre an earlier file of the run had:
// the geometry is kept, only the pass and the curves remain.
// BareLoop/36 and /1: the plainest loop that gives the same sums (it shows that it does before
// it is timed): per cell its distance and ring, its angle and the sectors of the angle and of
// the opposite angle found by arithmetic, the sums of those sectors' rings, and the same
// curves. The program should stay within twice the bare loop, and be faster when many files
// share one geometry.

#include "BenchMain.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "processing/RadialAveraging.h"
#include "toolbox/MyMath.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int Size = 1024;
constexpr double BCX = 511.3;
constexpr double BCY = 512.7;
constexpr double Step = 1.0;

TAniPoints ReducedSet() {
    TAniPoints data;
    data.CellsCounts.assign(Size, TFloat1DArray(Size));
    data.CellsErrors.assign(Size, TFloat1DArray(Size));
    data.CellsInvalid.Assign(Size, Size, false);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> counts(0.5, 2.0);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            data.CellsCounts[y][x] = counts(random);
            data.CellsErrors[y][x] = 0.1 * data.CellsCounts[y][x];
        }
    // The beam stop.
    for (int y = 500; y < 525; ++y)
        for (int x = 500; x < 525; ++x)
            data.CellsInvalid[y][x] = 1;
    data.DataType = AniData;
    return data;
}

struct TInputs {
    TAniPoints Data = ReducedSet();
    TBoolean2DArray Mask;
    TInputs() { Mask.Assign(Size, Size, false); }
};

const TInputs& Inputs() {
    static const TInputs inputs;
    return inputs;
}

TRadialAveraging AveragingOf(std::int64_t sectors) {
    TRadialAveraging averaging;
    averaging.RadialSteps = Step;
    averaging.CalcMode = IntQ;
    averaging.ResolutionLambda = 0.1;
    averaging.ResolutionBeam = 0.02;
    if (sectors > 1) {
        averaging.NumberOfSectors = static_cast<std::int32_t>(sectors);
        averaging.SectorStart = 5;
        averaging.SectorWidth = 360.0 / static_cast<double>(sectors);
        averaging.SectorIncrement = averaging.SectorWidth;
        averaging.SectorOpposite = true;
    }
    return averaging;
}

std::int32_t Bins() {
    return RadialBinCount(Size, Size, Step).value_or(0);
}

TRadialGeometry::TKey Key(const TRadialSectors& sectors) {
    return {Size, Size, BCX, BCY, Step, Bins(), 0, sectors.Sectors.size()};
}

// The settings of a run of the benchmark's number of sectors and what it keeps between files.
struct TRun {
    explicit TRun(std::int64_t sectorCount)
        : Averaging(AveragingOf(sectorCount)), Sectors(MakeRadialSectors(Averaging)) {
        MakeRadialBinAxis(Bins(), Step, 0.6, 8.0, 5.0, Averaging, Axis);
    }

    // The pass and the curves, as the program makes them for one file.
    void Average(const TRadialGeometry& geometry, benchmark::State& state) {
        const TInputs& inputs = Inputs();
        if (!AccumulateRadialSums(geometry, inputs.Data.CellsCounts, inputs.Data.CellsErrors,
                                  &inputs.Mask, &inputs.Data.CellsInvalid, Sums))
            state.SkipWithError("data do not cover the detector");
        for (std::size_t s = 0; s < Sectors.Sectors.size(); ++s) {
            MakeSectorCurve(Sums, s, Bins(), Axis, Curve);
            benchmark::DoNotOptimize(Curve.PointsY.data());
        }
    }

    TRadialAveraging Averaging;
    TRadialSectors Sectors;
    TRadialBinAxis Axis;
    TRadialSums Sums;
    TIsoPoints Curve;
};

void Program(benchmark::State& state) {
    TRun run(state.range(0));
    // A run keeps its geometry object from file to file; here every file has a beam centre of
    // its own, so the geometry is built anew each time.
    TRadialGeometry geometry;
    TRadialGeometry::TKey key = Key(run.Sectors);
    for (auto _ : state) {
        key.BCX = key.BCX == BCX ? BCX + 0.25 : BCX;
        if (!geometry.Prepare(key, run.Sectors, std::size_t{1} << 24))
            state.SkipWithError("geometry refused");
        run.Average(geometry, state);
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

void SharedGeometry(benchmark::State& state) {
    TRun run(state.range(0));
    TRadialGeometry geometry;
    if (!geometry.Prepare(Key(run.Sectors), run.Sectors, std::size_t{1} << 24))
        state.SkipWithError("geometry refused");
    for (auto _ : state)
        run.Average(geometry, state);
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

// The plainest loop that gives the program's sums: per cell its distance and ring and, unless
// the one sector is the whole detector, its angle and the sectors of the angle and of the
// opposite angle. The benchmark's sectors are equal and lie side by side from the first one's
// start around the circle, so an angle's sector is its distance from that start in sector
// widths.
void BareSums(const TRadialSectors& sectors, std::size_t bins, std::vector<TRadialBinSum>& sums) {
    const TInputs& inputs = Inputs();
    const std::size_t count = sectors.Sectors.size();
    const bool whole = sectors.FullAveraging;
    const double first = sectors.Sectors.front().Start;
    const double width = 360.0 / static_cast<double>(count);
    const auto sectorOf = [&](double angle) {
        const double offset = angle < first ? angle - first + 360 : angle - first;
        return std::min(static_cast<std::size_t>(offset / width), count - 1);
    };
    std::fill(sums.begin(), sums.end(), TRadialBinSum{});
    for (int y = 0; y < Size; ++y) {
        const double* counts = inputs.Data.CellsCounts[y].data();
        const double* errors = inputs.Data.CellsErrors[y].data();
        const auto mask = inputs.Mask[y];
        const auto invalid = inputs.Data.CellsInvalid[y];
        for (int x = 0; x < Size; ++x) {
            if (mask[x] || invalid[x])
                continue;
            const double ring = Distance2D(x, y, BCX, BCY) / Step;
            if (!(ring < static_cast<double>(bins)))
                continue;
            const auto bin = static_cast<std::size_t>(ring);
            const auto add = [&](std::size_t sector) {
                TRadialBinSum& sum = sums[sector * bins + bin];
                ++sum.Count;
                sum.Sum += counts[x];
                sum.SumE2 += errors[x] * errors[x];
            };
            if (whole) {
                add(0);
                continue;
            }
            const double angle = AngleDegrees(x, y, BCX, BCY);
            const std::size_t own = sectorOf(angle);
            add(own);
            if (sectors.Opposite) {
                const std::size_t other = sectorOf(angle < 180 ? angle + 180 : angle - 180);
                if (other != own)
                    add(other);
            }
        }
    }
}

void BareLoop(benchmark::State& state) {
    TRun run(state.range(0));
    const TRadialSectors& sectors = run.Sectors;
    const TRadialBinAxis& axis = run.Axis;
    TIsoPoints& curve = run.Curve;
    const std::size_t count = sectors.Sectors.size();
    const auto bins = static_cast<std::size_t>(Bins());
    std::vector<TRadialBinSum> sums(count * bins);
    // Before it is timed, the loop shows that it gives the program's sums.
    TRadialGeometry geometry;
    if (!geometry.Prepare(Key(sectors), sectors, std::size_t{1} << 24)) {
        state.SkipWithError("geometry refused");
        return;
    }
    run.Average(geometry, state);
    BareSums(sectors, bins, sums);
    const bool same =
        std::equal(sums.begin(), sums.end(), run.Sums.Bins.begin(), run.Sums.Bins.end(),
                   [](const auto& a, const auto& b) {
                       return a.Count == b.Count && a.Sum == b.Sum && a.SumE2 == b.SumE2;
                   });
    if (!same) {
        std::fprintf(stderr, "the bare loop does not give the program's sums\n");
        std::abort();
    }
    for (auto _ : state) {
        BareSums(sectors, bins, sums);
        for (std::size_t s = 0; s < count; ++s) {
            ClearRadialCurve(curve);
            for (std::size_t j = 0; j < bins; ++j) {
                const TRadialBinSum& sum = sums[s * bins + j];
                if (sum.Count > 0)
                    AddRadialPoint(curve, axis.X[j], axis.XE[j], sum.Sum / sum.Count,
                                   std::sqrt(sum.SumE2) / sum.Count);
            }
            FinishRadialCurve(curve);
            benchmark::DoNotOptimize(curve.PointsY.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

} // namespace

BENCHMARK(Program)->Arg(36)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SharedGeometry)->Arg(36)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLoop)->Arg(36)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
