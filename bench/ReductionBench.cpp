// The data reduction against a bare fused loop over the same arrays, and a whole reduction run.
//
// ReduceOneSample: one sample of a 128 x 128 detector with cadmium, water, water background and
// sample background, data in memory: the program's corrections of all five data sets (errors,
// dead time, normalisation, transmissions), the mask and the per-cell formula, in the passes the
// program makes. BareFusedLoop: the same arithmetic in one loop over the same input arrays into
// output arrays. The program should stay within twice the bare loop.
//
// WholeRun100 reduces 100 raw samples with the four corrections from files (load, reduce,
// write); LoadOnly100 and WriteOnly100 time its reading and its writing alone, so that the
// share of each part of a run can be told.

#include "BenchMain.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "output/ExecutionLog.h"
#include "processing/AniCalculation.h"
#include "processing/AniReduction.h"
#include "processing/Corrections.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int Size = 128;
constexpr int Samples = 100;
constexpr double Deadtime = 1e-6;

void Require(TResultCode result, const char* step) {
    if (result != ResultOK) {
        std::fprintf(stderr, "benchmark set-up failed: %s (%d)\n", step, int(result));
        std::abort();
    }
}

void SetDetector() {
    static QTemporaryDir directory;
    GlobalSettings.DataDirectoryWork = directory.path();
    GlobalSettings.DataDirectoryRead = directory.path();
    GlobalSettings.DetectorSizeX = Size;
    GlobalSettings.DetectorSizeY = Size;
    GlobalSettings.AniOverwrite = true;
}

// Summed raw counts as loaded: whole numbers around a mean, the counters of a 600 s run.
TAniPoints RawSet(unsigned seed, double mean) {
    TAniPoints data;
    Require(SetLengthZeroFloat2D(data.CellsCounts, Size, Size), "counts");
    Require(SetLengthZeroFloat2D(data.CellsErrors, Size, Size), "errors");
    data.CellsInvalid.Assign(Size, Size, false);
    std::mt19937 random(seed);
    std::poisson_distribution<int> counts(mean);
    double sum = 0;
    for (TFloat1DArray& row : data.CellsCounts)
        for (double& cell : row) {
            cell = counts(random);
            sum += cell;
        }
    data.TotalSum = static_cast<std::int32_t>(sum);
    data.TotalTime = 600.0;
    data.TotalNormalizer = 2.0e6;
    data.DataType = RawData;
    return data;
}

struct TInputs {
    TAniPoints Sample = RawSet(1, 400);
    TAccumulatedCorrectionData Corrections;
    TCorrectionUsedFileNames Names;
    TAniIndividualValue SampleValue;
    TAniCorrectionUsedIndividualValues Values;

    TInputs() {
        Corrections[Cadmium] = RawSet(2, 5);
        Corrections[Water] = RawSet(3, 900);
        Corrections[WaterBG] = RawSet(4, 60);
        Corrections[SampleBG] = RawSet(5, 80);
        for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
            TDataFileName name;
            Require(MakeDataFileName(10 + role, 1, name), "name");
            Names[role] = {name};
        }
        SampleValue = {1, false, 0.6, 2.0, 0.9, 0.1, RawData};
        Values[Water] = {0, false, 0.5, 3.0, 0, 0, RawData};
        Values[WaterBG] = {0, false, 0.8, 0, 0, 0, RawData};
        Values[SampleBG] = {0, false, 0.7, 0, 0, 0, RawData};
    }
};

const TInputs& Inputs() {
    SetDetector();
    static const TInputs inputs;
    return inputs;
}

void ReduceOneSample(benchmark::State& state) {
    const TInputs& inputs = Inputs();
    TAniPoints sample;
    TAccumulatedCorrectionData corrections;
    TBoolean2DArray mask;
    mask.Assign(Size, Size, false);
    for (auto _ : state) {
        state.PauseTiming();
        sample = inputs.Sample;
        corrections = inputs.Corrections;
        state.ResumeTiming();
        for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
            if (AniErrorCalculationAndMonitorDeadtimeCorrection(corrections[role], Deadtime) !=
                CorrectionOK)
                state.SkipWithError("correction refused");
            if (role != Cadmium &&
                AniTransmissionCorrection(corrections[role], inputs.Values[role].Transmission) !=
                    CorrectionOK)
                state.SkipWithError("transmission refused");
        }
        if (AniErrorCalculationAndMonitorDeadtimeCorrection(sample, Deadtime) != CorrectionOK ||
            AniTransmissionCorrection(sample, inputs.SampleValue.Transmission) != CorrectionOK)
            state.SkipWithError("sample refused");
        sample.CellsInvalid = mask;
        AniReduction(sample, inputs.SampleValue, inputs.Names, corrections, inputs.Values);
        benchmark::DoNotOptimize(sample.CellsCounts[Size / 2].data());
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

// Everything in one pass: normalisation and dead time (one factor per data set), transmissions,
// the formula and its errors.
void BareFusedLoop(benchmark::State& state) {
    const TInputs& inputs = Inputs();
    const auto factor = [](const TAniPoints& d) {
        return 1.0 / (1.0 - d.TotalSum * Deadtime / d.TotalTime) / d.TotalNormalizer;
    };
    const TAniPoints& s = inputs.Sample;
    const TAniPoints& cd = inputs.Corrections[Cadmium];
    const TAniPoints& w = inputs.Corrections[Water];
    const TAniPoints& wb = inputs.Corrections[WaterBG];
    const TAniPoints& sb = inputs.Corrections[SampleBG];
    const double a = 0.9, q = 0.9, tS = 0.6, tSB = 0.7, tW = 0.5, tWB = 0.8, k = 3.0 / 2.0;
    const double fS = factor(s) / tS, fCd = factor(cd), fW = factor(w) / tW, fWB = factor(wb) / tWB,
                 fSB = factor(sb) / tSB;
    const double F = a / tS - q / tSB, G = 1 / tW - 1 / tWB;
    TFloat2DArray counts(Size, TFloat1DArray(Size));
    TFloat2DArray errors(Size, TFloat1DArray(Size));
    TBoolean2DArray invalid;
    invalid.Assign(Size, Size, false);
    const auto error = [](double n) { return n > 0 ? std::sqrt(n) : 1.0; };
    for (auto _ : state) {
        for (int y = 0; y < Size; ++y) {
            const double* S = s.CellsCounts[y].data();
            const double* Cd = cd.CellsCounts[y].data();
            const double* W = w.CellsCounts[y].data();
            const double* WB = wb.CellsCounts[y].data();
            const double* SB = sb.CellsCounts[y].data();
            double* out = counts[y].data();
            double* outError = errors[y].data();
            const auto bad = invalid[y];
            for (int x = 0; x < Size; ++x) {
                const double eS = error(S[x]) * fS, eSB = error(SB[x]) * fSB,
                             eCd = error(Cd[x]) * fCd, eW = error(W[x]) * fW,
                             eWB = error(WB[x]) * fWB;
                const double n = a * S[x] * fS - q * SB[x] * fSB - F * Cd[x] * fCd;
                const double d = W[x] * fW - WB[x] * fWB - G * Cd[x] * fCd;
                if (d == 0.0) {
                    bad[x] = 1;
                    continue;
                }
                const double xCd = (G * n - F * d) * eCd;
                out[x] = n / d * k;
                outError[x] = std::sqrt(d * d * (a * a * eS * eS + q * q * eSB * eSB) +
                                        n * n * (eW * eW + eWB * eWB) + xCd * xCd) /
                              (d * d) * k;
            }
        }
        benchmark::DoNotOptimize(counts[Size / 2].data());
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

// ---------------------------------------------------------------------------------------------
// A whole run from files

TBlockFileHeader RawHeader(const QString& name) {
    TBlockFileHeader header;
    header[FileBlock] = {u"Type=SANSDRaw"_s,        u"DataSizeX=128"_s,     u"DataSizeY=128"_s,
                         u"FromDate=01-Jan-2026"_s, u"FromTime=10:00:00"_s, u"ToDate=01-Jan-2026"_s,
                         u"ToTime=10:10:00"_s};
    header[SampleBlock] = {u"SampleName="_s + name, u"Temperature=293.15"_s};
    header[SetupBlock] = {u"Lambda=0.6"_s, u"SD=8"_s};
    return header;
}

// The correction files are runs 10 .. 13, the samples runs 100 .. 199, all extension 1.
struct TRunFiles {
    TCorrectionUsedFileNames CorrectionNames;
    TAniSampleUsedFileNames SampleNames;
    TAniCorrectionUsedIndividualValues CorrectionValues;
    TAniSampleUsedIndividualValues SampleValues;
    TDataFileNames AllNames;

    TRunFiles() {
        const TInputs& inputs = Inputs();
        const auto write = [this](std::int32_t run, const TAniPoints& data) {
            TDataFileName name;
            Require(MakeDataFileName(run, 1, name), "name");
            TBlockFileHeader header = RawHeader(u"set %1"_s.arg(run));
            header[CounterBlock] = {u"Sum=%1"_s.arg(data.TotalSum), u"Time=600"_s,
                                    u"Moni2=2000000"_s};
            Require(WriteRawDataFile(name, QString(), header, data), "write raw");
            AllNames.push_back(name);
            return name;
        };
        for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
            CorrectionNames[role] = {write(10 + role, inputs.Corrections[role])};
            CorrectionValues[role] = inputs.Values[role];
        }
        SampleNames.resize(1);
        SampleValues.resize(1);
        for (int n = 0; n < Samples; ++n) {
            SampleNames.push_back({{write(100 + n, RawSet(100 + n, 400))}});
            TAniIndividualValue value = inputs.SampleValue;
            value.MinExtensionOut = 2;
            SampleValues.push_back(value);
        }
    }
};

const TRunFiles& RunFiles() {
    static const TRunFiles files;
    return files;
}

void WholeRun100(benchmark::State& state) {
    const TRunFiles& files = RunFiles();
    for (auto _ : state) {
        TExecutionLog log;
        AniCalculation(files.CorrectionNames, files.SampleNames, files.CorrectionValues,
                       files.SampleValues, ReductionKindStandard, Deadtime, NormalizerMoni2, log);
        if (!log.ScreenLines().last().startsWith(u"=> Written"_s))
            state.SkipWithError("run failed");
    }
}

void LoadOnly100(benchmark::State& state) {
    const TRunFiles& files = RunFiles();
    for (auto _ : state) {
        for (const TDataFileName& name : files.AllNames) {
            TDataFileNames loaded;
            TBlockFileHeaders headers;
            TAniIndividualValues aniValues;
            TRadialIndividualValues radialValues;
            TAniPoints data;
            Require(LoadAndAddDataFiles(0, {name}, loaded, headers, aniValues, radialValues, data,
                                        nullptr, QString(), true, true, NormalizerMoni2),
                    "load");
            benchmark::DoNotOptimize(data.CellsCounts.data());
        }
    }
}

// Writes a reduced sample, whose values take the formatter's full path as a run's do.
void WriteOnly100(benchmark::State& state) {
    const TInputs& inputs = Inputs();
    TAniPoints output = inputs.Sample;
    TAccumulatedCorrectionData corrections = inputs.Corrections;
    for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG})
        if (AniErrorCalculationAndMonitorDeadtimeCorrection(corrections[role], Deadtime) !=
            CorrectionOK)
            state.SkipWithError("correction refused");
    if (AniErrorCalculationAndMonitorDeadtimeCorrection(output, Deadtime) != CorrectionOK)
        state.SkipWithError("sample refused");
    AniReduction(output, inputs.SampleValue, inputs.Names, corrections, inputs.Values);
    const TBlockFileHeader header = RawHeader(u"written"_s);
    for (auto _ : state)
        for (int n = 0; n < Samples; ++n) {
            TDataFileName name;
            Require(MakeDataFileName(100 + n, 3, name), "name");
            Require(WriteAnisotropicDataFile(name, header, output), "write");
        }
}

BENCHMARK(ReduceOneSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareFusedLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeRun100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadOnly100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteOnly100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
