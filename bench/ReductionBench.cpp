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
//
// Writing: WriteOnly100, WriteRaw100 and WriteIso100 write 100 anisotropic, raw and isotropic
// data files with the program's writers; their Bare cases write the same bytes the plainest
// way: each number through std::to_chars into one buffer, the header's bytes copied as they
// stand, one write per file. The writers should stay within twice their bare cases.

#include "BenchMain.h"
#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "output/ExecutionLog.h"
#include "processing/AniCalculation.h"
#include "processing/AniReduction.h"
#include "processing/Corrections.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Size = 128;
constexpr int Samples = 100;
constexpr double Deadtime = 1e-6;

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

// ---------------------------------------------------------------------------------------------
// Writing data files

// A reduced sample, whose values take the formatter's full path as a run's do.
const TAniPoints& ReducedSample() {
    static const TAniPoints output = [] {
        const TInputs& inputs = Inputs();
        TAniPoints reduced = inputs.Sample;
        TAccumulatedCorrectionData corrections = inputs.Corrections;
        for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG})
            Require(AniErrorCalculationAndMonitorDeadtimeCorrection(corrections[role], Deadtime) ==
                        CorrectionOK,
                    "correction");
        Require(AniErrorCalculationAndMonitorDeadtimeCorrection(reduced, Deadtime) == CorrectionOK,
                "sample correction");
        AniReduction(reduced, inputs.SampleValue, inputs.Names, corrections, inputs.Values);
        return reduced;
    }();
    return output;
}

// A radial average as the sin^2(Psi) fit writes it: 200 points, some masked, with the number of
// cells and the correlation of each point in comment lines.
struct TCurve {
    TIsoPoints Points;
    TInteger1DArray CellsUsed;
    TFloat1DArray Correlation;

    TCurve() {
        constexpr std::size_t Count = 200;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        Points.NumberOfPoints = Count;
        for (std::size_t i = 0; i < Count; ++i) {
            const double q = 0.005 + 0.001 * static_cast<double>(i);
            const double intensity = 12.0 / (1.0 + std::pow(q / 0.02, 4)) + 0.05;
            Points.PointsX.push_back(q);
            Points.PointsY.push_back(intensity * (1.0 + 0.02 * noise(random)));
            Points.PointsYE.push_back(0.03 * intensity);
            Points.PointsXE.push_back(0.1 * q);
            Points.PointsUnmasked.push_back(i % 17 != 3);
            Points.PointsColumn.push_back(UndefinedInteger);
            CellsUsed.push_back(static_cast<std::int32_t>(8 + 4 * i));
            Correlation.push_back(noise(random));
        }
    }
};

const TCurve& Curve() {
    SetDetector();
    static const TCurve curve;
    return curve;
}

// The 100 written files: extension 3 of the sample runs.
TDataFileName WrittenName(int n) {
    TDataFileName name;
    Require(MakeDataFileName(100 + n, 3, name), "name");
    return name;
}

void WriteOnly100(benchmark::State& state) {
    const TAniPoints& output = ReducedSample();
    const TBlockFileHeader header = RawHeader(u"written"_s);
    for (auto _ : state)
        for (int n = 0; n < Samples; ++n)
            Require(WriteAnisotropicDataFile(WrittenName(n), header, output), "write");
}

void WriteRaw100(benchmark::State& state) {
    const TAniPoints& sample = Inputs().Sample;
    const TBlockFileHeader header = RawHeader(u"written"_s);
    for (auto _ : state)
        for (int n = 0; n < Samples; ++n)
            Require(WriteRawDataFile(WrittenName(n), QString(), header, sample), "write");
}

void WriteIso100(benchmark::State& state) {
    const TCurve& curve = Curve();
    TBlockFileHeader header = RawHeader(u"written"_s);
    header[FileBlock][0] = u"Type=SANSDIso"_s;
    for (auto _ : state)
        for (int n = 0; n < Samples; ++n)
            Require(WriteIsotropicDataFile(WrittenName(n), header, curve.Points, curve.CellsUsed,
                                           curve.Correlation),
                    "write");
}

// The bytes of a written file.
std::string WrittenBytes(const TDataFileName& name) {
    QFile file(WorkPath(name.FullName));
    Require(file.open(QIODevice::ReadOnly), "read back");
    return file.readAll().toStdString();
}

// The line of the bytes that begins with start, with its CR LF, and the bytes before it.
std::string_view LineOf(std::string_view bytes, std::string_view start, std::string_view* before) {
    const std::size_t at = bytes.find(start);
    const std::size_t end = at == std::string_view::npos ? at : bytes.find("\r\n", at);
    Require(end != std::string_view::npos, "line");
    if (before)
        *before = bytes.substr(0, at);
    return bytes.substr(at, end + 2 - at);
}

// Creates the file of the name and writes the bytes in one write.
void WriteOnce(const TDataFileName& name, const std::string& bytes) {
    const QByteArray path = QFile::encodeName(WorkPath(name.FullName));
    const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written =
        handle >= 0 && ::write(handle, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    Require(handle >= 0 && ::close(handle) == 0 && written, "bare write");
}

// Writes the 100 files with compose(head, buffer), which fills the buffer with the bytes of a
// file starting with the head: the bytes of the program's file up to its "%Counts" line. The
// program writes the first file before, and the bare bytes must be the same as its bytes.
template <typename Compose>
void BareWrite(benchmark::State& state, Compose compose) {
    const std::string written = WrittenBytes(WrittenName(0));
    std::string_view before;
    const std::string_view counts = LineOf(written, "%Counts\r\n", &before);
    const std::string head = std::string(before) + std::string(counts);
    std::string buffer;
    compose(head, buffer);
    if (buffer != written)
        state.SkipWithError("the bare writer's bytes differ from the program's");
    for (auto _ : state)
        for (int n = 0; n < Samples; ++n) {
            compose(head, buffer);
            WriteOnce(WrittenName(n), buffer);
        }
}

// A 10-character field: a blank in place of the sign of a value that is not negative, then
// three decimals in scientific form.
char* ScientificField(char* out, double value) {
    if (!(value < 0))
        *out++ = ' ';
    return std::to_chars(out, out + 16, value, std::chars_format::scientific, 3).ptr;
}

char* EndLine(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Ends the buffer at out.
void Cut(std::string& buffer, const char* out) {
    buffer.resize(static_cast<std::size_t>(out - buffer.data()));
}

// Counts, then errors, 8 fields a line; an invalid cell as count 0 and error 9.999e+99.
void BareWrite100(benchmark::State& state) {
    const TAniPoints& output = ReducedSample();
    Require(WriteAnisotropicDataFile(WrittenName(0), RawHeader(u"written"_s), output), "write");
    BareWrite(state, [&output](const std::string& head, std::string& buffer) {
        buffer.resize(head.size() + 2 * (Size * Size * 11 + 32));
        char* out = std::copy(head.begin(), head.end(), buffer.data());
        for (const TFloat2DArray* block : {&output.CellsCounts, &output.CellsErrors}) {
            const bool counts = block == &output.CellsCounts;
            if (!counts)
                out = EndLine(std::copy_n("%Errors", 7, out));
            int field = 0;
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x) {
                    if (output.CellsInvalid[y][x])
                        out = std::copy_n(counts ? " 0.000e+00" : " 9.999e+99", 10, out);
                    else
                        out = ScientificField(out, (*block)[y][x]);
                    if (++field % 8 == 0)
                        out = EndLine(out);
                }
        }
        Cut(buffer, out);
    });
}

// Whole counts, rounded half to even, separated by commas, 8 to a line.
void BareWriteRaw100(benchmark::State& state) {
    const TAniPoints& sample = Inputs().Sample;
    Require(WriteRawDataFile(WrittenName(0), QString(), RawHeader(u"written"_s), sample), "write");
    BareWrite(state, [&sample](const std::string& head, std::string& buffer) {
        buffer.resize(head.size() + Size * Size * 21);
        char* out = std::copy(head.begin(), head.end(), buffer.data());
        int field = 0;
        for (const TFloat1DArray& row : sample.CellsCounts)
            for (const double count : row) {
                out = std::to_chars(out, out + 20, static_cast<std::int64_t>(std::nearbyint(count)))
                          .ptr;
                *out++ = ',';
                if (++field % 8 == 0)
                    out = EndLine(out - 1);
            }
        Cut(buffer, out);
    });
}

// Per point q, intensity, error (negative when masked) and q error; then the comments' heading
// and per point the comment of q, the number of cells ("%4d") and the correlation (six
// decimals, a blank for the sign).
void BareWriteIso100(benchmark::State& state) {
    const TCurve& curve = Curve();
    const TIsoPoints& points = curve.Points;
    TBlockFileHeader header = RawHeader(u"written"_s);
    header[FileBlock][0] = u"Type=SANSDIso"_s;
    Require(
        WriteIsotropicDataFile(WrittenName(0), header, points, curve.CellsUsed, curve.Correlation),
        "write");
    const std::string commentHead(LineOf(WrittenBytes(WrittenName(0)), "*Number", nullptr));
    BareWrite(state, [&](const std::string& head, std::string& buffer) {
        buffer.resize(head.size() + commentHead.size() + points.NumberOfPoints * 80);
        char* out = std::copy(head.begin(), head.end(), buffer.data());
        for (std::size_t i = 0; i < points.NumberOfPoints; ++i) {
            out = ScientificField(out, points.PointsX[i]);
            *out++ = ',';
            out = ScientificField(out, points.PointsY[i]);
            *out++ = ',';
            out = ScientificField(out, points.PointsUnmasked[i] ? points.PointsYE[i]
                                                                : -points.PointsYE[i]);
            out = std::copy_n(", ", 2, out);
            out = EndLine(ScientificField(out, points.PointsXE[i]));
        }
        out = std::copy(commentHead.begin(), commentHead.end(), out);
        for (std::size_t i = 0; i < points.NumberOfPoints; ++i) {
            *out++ = '*';
            out = ScientificField(out, points.PointsX[i]);
            *out++ = ',';
            char cells[16];
            const char* cellsEnd = std::to_chars(cells, cells + 16, curve.CellsUsed[i]).ptr;
            out = std::fill_n(out, std::max<std::ptrdiff_t>(4 - (cellsEnd - cells), 0), ' ');
            out = std::copy(static_cast<const char*>(cells), cellsEnd, out);
            *out++ = ',';
            if (!(curve.Correlation[i] < 0))
                *out++ = ' ';
            out = EndLine(
                std::to_chars(out, out + 16, curve.Correlation[i], std::chars_format::fixed, 6)
                    .ptr);
        }
        Cut(buffer, out);
    });
}

BENCHMARK(ReduceOneSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareFusedLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeRun100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadOnly100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteOnly100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareWrite100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteRaw100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareWriteRaw100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteIso100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareWriteIso100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
