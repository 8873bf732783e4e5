// Loading the counts of data files against the bare cost of parsing their numbers.
//
// A reduction or a list run reads hundreds of files, so the loader should stay close to what
// std::from_chars alone needs for the same bytes. Each pair below parses one file: the
// program's loader (LoadDataFileContent: header, block lists, counts, errors) and a bare
// from_chars loop over the counts of the file's bytes, held in memory.

#include "BenchMain.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MySystem.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <random>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TBenchFile {
    TDataFileName Name;
    QByteArray Bytes; // the whole file
    std::int32_t Size = 0;
};

QTemporaryDir& WorkDirectory() {
    static QTemporaryDir directory;
    return directory;
}

void SetDetector(std::int32_t size) {
    GlobalSettings.DataDirectoryWork = WorkDirectory().path();
    GlobalSettings.DataDirectoryRead = WorkDirectory().path();
    GlobalSettings.DetectorSizeX = size;
    GlobalSettings.DetectorSizeY = size;
}

TBlockFileHeader Header(const QString& type, std::int32_t size) {
    TBlockFileHeader header;
    header[FileBlock] = {u"Type="_s + type, u"DataSizeX=%1"_s.arg(size),
                         u"DataSizeY=%1"_s.arg(size), u"Title=benchmark"_s};
    header[SampleBlock] = {u"SampleName=water 1 mm"_s, u"Position=3"_s, u"Temperature=293.15"_s};
    header[SetupBlock] = {u"Lambda=0.6"_s, u"SD=8"_s, u"Collimation=8"_s};
    header[CounterBlock] = {u"Sum=123456789"_s, u"Time=600"_s, u"Moni1=1000000"_s,
                            u"Moni2=2000000"_s};
    header[HistoryBlock] = {u"TotalTime=600"_s, u"Transmission=0.5"_s};
    return header;
}

// Writes a data file of the run for a size x size detector with the writer, from a data set of
// that size (counts, errors and mask zero) that fill gives its values, and keeps its bytes.
template <typename Fill, typename Write>
TBenchFile MakeFile(std::int32_t run, std::int32_t size, Fill fill, Write write) {
    TBenchFile made;
    made.Size = size;
    SetDetector(size);
    Require(MakeDataFileName(run, 1, made.Name), "file name");
    TAniPoints points;
    Require(SetLengthZeroFloat2D(points.CellsCounts, size, size), "counts");
    Require(SetLengthZeroFloat2D(points.CellsErrors, size, size), "errors");
    ClearMask(points.CellsInvalid);
    fill(points);
    Require(write(made.Name, points), "write");
    QFile file(WorkPath(made.Name.FullName));
    if (file.open(QIODevice::ReadOnly))
        made.Bytes = file.readAll();
    return made;
}

// A raw file of counts as a detector sees them: mostly small numbers, some of thousands.
const TBenchFile& RawFile() {
    static const TBenchFile file = MakeFile(
        1, 128,
        [](TAniPoints& points) {
            std::mt19937 random(1);
            std::lognormal_distribution<double> counts(4.0, 1.5);
            for (TFloat1DArray& row : points.CellsCounts)
                for (double& cell : row)
                    cell = std::min(std::floor(counts(random)), 99999.0);
        },
        [](const TDataFileName& name, const TAniPoints& points) {
            return WriteRawDataFile(name, QString(), Header(u"SANSDRaw"_s, 128), points);
        });
    return file;
}

// A reduced file: counts and errors over many decades, a few invalid cells.
const TBenchFile& AniFile() {
    static const TBenchFile file = MakeFile(
        2, 256,
        [](TAniPoints& points) {
            std::mt19937 random(2);
            std::lognormal_distribution<double> values(0.0, 4.0);
            std::uniform_int_distribution<int> percent(0, 99);
            for (std::size_t y = 0; y < points.CellsCounts.size(); ++y)
                for (std::size_t x = 0; x < points.CellsCounts[y].size(); ++x) {
                    const double value = values(random);
                    points.CellsCounts[y][x] = percent(random) < 10 ? -value : value;
                    points.CellsErrors[y][x] = 0.1 * value;
                    points.CellsInvalid[y][x] = percent(random) == 0;
                }
        },
        [](const TDataFileName& name, const TAniPoints& points) {
            return WriteAnisotropicDataFile(name, Header(u"SANSDAni"_s, 256), points);
        });
    return file;
}

// The bytes after a block line.
std::string_view BlockStart(const QByteArray& bytes, std::string_view blockLine) {
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::size_t at = all.find(blockLine);
    return at == std::string_view::npos ? std::string_view() : all.substr(at + blockLine.size());
}

// The program's loader, the detector set to the file's size.
void Load(benchmark::State& state, const TBenchFile& file) {
    SetDetector(file.Size);
    TBlockFileHeader header;
    TAniPoints points;
    for (auto _ : state) {
        if (LoadDataFileContent(file.Name, header, points, NormalizerMoni2) != ResultOK)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(points.CellsCounts.data());
    }
    state.SetBytesProcessed(state.iterations() * file.Bytes.size());
}

void LoadRaw128(benchmark::State& state) {
    Load(state, RawFile());
}

// A bare parse of the numbers from "%Counts" on, as the file holds them in memory: parse fills
// values and returns how many it read (values.size() + 1 when something was no number).
template <typename Parse>
void BareParse(benchmark::State& state, const TBenchFile& file, std::size_t count, Parse parse) {
    const std::string_view blocks = BlockStart(file.Bytes, "%Counts\r\n");
    std::vector<double> values(count);
    for (auto _ : state) {
        if (parse(blocks, values) != values.size())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(state.iterations() * file.Bytes.size());
}

// Comma-separated numbers up to the end of the file.
void BareParseRaw128(benchmark::State& state) {
    const TBenchFile& file = RawFile();
    BareParse(state, file, static_cast<std::size_t>(file.Size) * file.Size,
              [](std::string_view bytes, std::vector<double>& values) {
                  const char* p = bytes.data();
                  const char* end = p + bytes.size();
                  std::size_t n = 0;
                  while (p != end) {
                      if (*p == ',' || *p == '\r' || *p == '\n') {
                          ++p;
                          continue;
                      }
                      if (n == values.size())
                          return values.size() + 1;
                      const auto parsed = std::from_chars(p, end, values[n]);
                      if (parsed.ec != std::errc())
                          return values.size() + 1;
                      ++n;
                      p = parsed.ptr;
                  }
                  return n;
              });
}

void LoadAni256(benchmark::State& state) {
    Load(state, AniFile());
}

// 10-character fields, 8 to a line, in "%Counts" and then, after the block line, in "%Errors".
void BareParseAni256(benchmark::State& state) {
    const TBenchFile& file = AniFile();
    BareParse(state, file, 2 * static_cast<std::size_t>(file.Size) * file.Size,
              [](std::string_view bytes, std::vector<double>& values) {
                  const char* p = bytes.data();
                  const char* end = p + bytes.size();
                  std::size_t n = 0;
                  while (p != end && n < values.size()) {
                      if (*p == '%') {
                          while (p != end && *p != '\n')
                              ++p;
                      }
                      if (p != end && (*p == '\r' || *p == '\n')) {
                          ++p;
                          continue;
                      }
                      const char* fieldEnd = p + 10;
                      const auto parsed =
                          std::from_chars(p + (*p == ' ' ? 1 : 0), fieldEnd, values[n]);
                      if (parsed.ec != std::errc() || parsed.ptr != fieldEnd)
                          return values.size() + 1;
                      ++n;
                      p = fieldEnd;
                  }
                  return n;
              });
}

BENCHMARK(LoadRaw128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareParseRaw128)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadAni256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareParseAni256)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
