// Showing a sequence of 2-D files in "Plot and Mask" against the bare load of the same files.
//
// Stepping through a list or playing it should cost little more than reading the files: each
// shown file is loaded, its data range found, the levels spread over it and every cell turned
// into a colour of the image (no painting). The pairs below run over the same files in the same
// run: the whole step and the bare LoadDataFile. The last case replots a 1024 x 1024 image in
// the chart frame offscreen, painting included.

#include "BenchMain.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "output/Plot2DCore.h"
#include "output/frmPlot2DChart.h"
#include "output/frmPlot2DSettings.h"
#include "toolbox/MyColors.h"
#include "toolbox/MySystem.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int FilesInSequence = 4;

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
    header[SampleBlock] = {u"SampleName=water 1 mm"_s};
    header[SetupBlock] = {u"Lambda=0.6"_s, u"SD=8"_s};
    header[CounterBlock] = {u"Sum=123456789"_s, u"Time=600"_s, u"Moni1=1000000"_s,
                            u"Moni2=2000000"_s};
    header[HistoryBlock] = {u"TotalTime=600"_s};
    return header;
}

// A sequence of files of one kind and size: a scattering ring with noise, a few percent of the
// reduced cells negative or invalid, as a detector and a reduction give them.
const std::vector<TDataFileName>& Sequence(std::int32_t size, bool reduced) {
    static std::map<std::pair<std::int32_t, bool>, std::vector<TDataFileName>> made;
    std::vector<TDataFileName>& names = made[{size, reduced}];
    if (!names.empty())
        return names;
    SetDetector(size);
    std::mt19937 random(static_cast<unsigned>(size) + (reduced ? 1 : 0));
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int file = 0; file < FilesInSequence; ++file) {
        TDataFileName name;
        const std::int32_t run = (reduced ? 2000 : 1000) + size + file;
        Require(MakeDataFileName(run, 1, name), "file name");
        TAniPoints points;
        Require(SetLengthZeroFloat2D(points.CellsCounts, size, size), "counts");
        Require(SetLengthZeroFloat2D(points.CellsErrors, size, size), "errors");
        ClearMask(points.CellsInvalid);
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) {
                const double dx = (x - 0.45 * size) / size;
                const double dy = (y - 0.55 * size) / size;
                const double ring = 4000.0 * (file + 1) / (1.0 + 400.0 * dx * dx + 400.0 * dy * dy);
                const double value = std::max(0.0, std::floor(ring + 10.0 * noise(random)));
                auto& count =
                    points.CellsCounts[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                if (reduced) {
                    count = percent(random) < 3 ? -value * 1e-3 : value * 1e-3;
                    points.CellsErrors[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                        std::sqrt(value + 1.0) * 1e-3;
                    points.CellsInvalid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                        percent(random) == 0;
                } else {
                    count = value;
                }
            }
        Require(reduced ? WriteAnisotropicDataFile(name, Header(u"SANSDAni"_s, size), points)
                        : WriteRawDataFile(name, QString(), Header(u"SANSDRaw"_s, size), points),
                "write");
        names.push_back(name);
    }
    return names;
}

// The bare load of every file of the sequence.
void BareLoad(benchmark::State& state, bool reduced) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const std::vector<TDataFileName>& names = Sequence(size, reduced);
    SetDetector(size);
    TBlockFileHeader header;
    TAniPoints points;
    for (auto _ : state)
        for (const TDataFileName& name : names) {
            if (LoadDataFile(name, header, points) != ResultOK)
                state.SkipWithError("load failed");
            benchmark::DoNotOptimize(points.CellsCounts.data());
        }
    state.SetItemsProcessed(state.iterations() * FilesInSequence);
}

// What the viewer does for each file shown, short of painting: load, data range over the
// unmasked cells, levels spread over it (256 colours, logarithmic for reduced files, whose
// values span decades), colour index and colour of every cell.
void ShowSequence(benchmark::State& state, bool reduced) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const std::vector<TDataFileName>& names = Sequence(size, reduced);
    SetDetector(size);
    const TColorTable& table = ColorTableOf(ColorTableTypeJet);
    const auto n = static_cast<std::int32_t>(table.Colors.size());
    const TValue2DTrafo trafo = reduced ? Value2DLog10X : Value2DX;
    TBoolean2DArray mask;
    mask.Assign(static_cast<std::size_t>(size), static_cast<std::size_t>(size), false);
    mask[0][0] = 1;
    TBlockFileHeader header;
    TAniPoints points;
    TFloat2DArray levels;
    std::vector<std::int32_t> indexes;
    std::vector<TColor> image(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (auto _ : state)
        for (const TDataFileName& name : names) {
            if (LoadDataFile(name, header, points) != ResultOK)
                state.SkipWithError("load failed");
            double minTrafo = 0.0;
            double maxTrafo = 0.0;
            CalculateDataMinMaxTrafo(points.CellsCounts, mask, trafo, true, minTrafo, maxTrafo);
            if (!SpreadLevels(levels, trafo, minTrafo, maxTrafo, n))
                state.SkipWithError("no levels");
            MapCellsToColorIndexes(points.CellsCounts, mask, true, size, size, levels[0], indexes);
            for (std::size_t cell = 0; cell < indexes.size(); ++cell)
                image[cell] = indexes[cell] == MaskColorIndex
                                  ? table.MaskColor
                                  : table.Colors[static_cast<std::size_t>(indexes[cell])];
            benchmark::DoNotOptimize(image.data());
        }
    state.SetItemsProcessed(state.iterations() * FilesInSequence);
}

void BareLoadRaw(benchmark::State& state) {
    BareLoad(state, false);
}
void ShowRaw(benchmark::State& state) {
    ShowSequence(state, false);
}
void BareLoadAni(benchmark::State& state) {
    BareLoad(state, true);
}
void ShowAni(benchmark::State& state) {
    ShowSequence(state, true);
}

// The chart frame redrawing a 1024 x 1024 image offscreen, as after every file shown.
void ReplotImage1024(benchmark::State& state) {
    constexpr std::int32_t size = 1024;
    const std::vector<TDataFileName>& names = Sequence(size, false);
    SetDetector(size);
    TBlockFileHeader header;
    TAniPoints points;
    Require(LoadDataFile(names.front(), header, points), "load");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* chart = new TPlot2DChartFrame(&window);
    auto* settings = new TPlot2DSettingsFrame(&window);
    layout->addWidget(chart, 1);
    layout->addWidget(settings);
    chart->DesignFrame(settings, frm2DChartLegend, WorkDirectory().path());
    settings->DesignFrame(chart);
    window.resize(900, 800);
    window.show();
    QApplication::processEvents();
    TBoolean2DArray mask;
    mask.Assign(size, size, false);
    chart->ShowFrame();
    chart->SetDataSize(size, size);
    chart->SetColorTableType(ColorTableTypeJet);
    chart->AddCurve({std::move(points.CellsCounts), names.front().FullName});
    chart->ApplyMask(mask);
    chart->SetFrameVisible(true);
    chart->CalculateDataMinMaxTrafo();
    chart->ScaleLevelsToFullCurve();
    for (auto _ : state) {
        chart->UpdateCurve();
        chart->repaint();
    }
}

BENCHMARK(BareLoadRaw)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowRaw)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLoadAni)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowAni)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplotImage1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarks(argc, argv);
}
