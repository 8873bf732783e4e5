// The list window's area calculation against a bare loop over the same cells, a list run over
// files on disk against the loading alone, and the window listing header items against the
// reading of the headers alone.
//
// A list run with the automatic update visits every file of a measurement, and each file's
// areas, so the calculation should cost little more than touching the cells once. The pairs:
// computeArea over 1000 reduced 128 x 128 data sets with 4 areas, masks and every value and
// normalisation switched on, against a plain sum of the counts of the same rectangles;
// ListDataFile over 1000 raw files (header items and areas) against LoadDataFileContent of the
// same files; and a click on the window's Start with 4 header items ticked and the same 1000
// files in its list (progress window, results grid and plot included, offscreen) against
// LoadDataFileHeader and the 4 items read of each file.

#include "BenchMain.h"
#include "accessories/List.h"
#include "accessories/ListCalculation.h"
#include "app/ProductForms.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"
#include "toolbox/MyColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Size = 128;
constexpr int DataSetCount = 1000;

// Four areas of different shapes: the whole detector, the centre, a strip and a column.
const std::vector<TListArea>& Areas() {
    static const std::vector<TListArea> areas = {
        {0, Size - 1, 0, Size - 1}, {48, 79, 48, 79}, {0, Size - 1, 60, 67}, {10, 19, 0, 99}};
    return areas;
}

// One mask per area: a beam stop in the middle and a dead tube.
const std::vector<TBoolean2DArray>& Masks() {
    static const std::vector<TBoolean2DArray> masks = [] {
        TBoolean2DArray mask;
        mask.Assign(Size, Size, false);
        for (int y = 58; y < 70; ++y)
            for (int x = 58; x < 70; ++x)
                mask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 1;
        for (int y = 0; y < Size; ++y)
            mask[static_cast<std::size_t>(y)][15] = 1;
        return std::vector<TBoolean2DArray>(Areas().size(), mask);
    }();
    return masks;
}

TListAreaFeatures EveryFeature() {
    TListAreaFeatures features;
    features.Sum = features.ErrorSum = features.CenterXY = features.GravityXY = features.CenterQ =
        features.GravityQ = features.BeamWidth = true;
    features.NormalizeMonitor = features.NormalizeDeadtime = features.NormalizeCells = true;
    return features;
}

TAreaGeometry BenchGeometry() {
    TAreaGeometry geometry;
    geometry.Lambda = 0.6;
    geometry.SD = 8;
    geometry.BCX = 63.5;
    geometry.BCY = 64.2;
    geometry.CellSize = 5;
    return geometry;
}

// Reduced data sets: counts over decades, errors, one cell in a hundred invalid.
const std::vector<TAniPoints>& DataSets() {
    static const std::vector<TAniPoints> sets = [] {
        std::vector<TAniPoints> made(DataSetCount);
        std::mt19937 random(3);
        std::lognormal_distribution<double> values(0.0, 2.0);
        std::uniform_int_distribution<int> percent(0, 99);
        for (TAniPoints& points : made) {
            points.DataType = AniData;
            points.CellsCounts.assign(Size, TFloat1DArray(Size));
            points.CellsErrors.assign(Size, TFloat1DArray(Size));
            points.CellsInvalid.Assign(Size, Size, false);
            for (std::size_t y = 0; y < Size; ++y)
                for (std::size_t x = 0; x < Size; ++x) {
                    points.CellsCounts[y][x] = values(random);
                    points.CellsErrors[y][x] = 0.1 * points.CellsCounts[y][x];
                    points.CellsInvalid[y][x] = percent(random) == 0;
                }
        }
        return made;
    }();
    return sets;
}

void AreaCalculation(benchmark::State& state) {
    const std::vector<TAniPoints>& sets = DataSets();
    const TListAreaFeatures features = EveryFeature();
    const TAreaGeometry geometry = BenchGeometry();
    TAreaValues values;
    for (auto _ : state) {
        for (const TAniPoints& points : sets)
            for (std::size_t area = 0; area < Areas().size(); ++area) {
                if (computeArea(points, Masks()[area], Areas()[area], features, geometry, 1e-6,
                                values) != ResultOK)
                    state.SkipWithError("area failed");
                benchmark::DoNotOptimize(values);
            }
    }
    state.SetItemsProcessed(state.iterations() * DataSetCount);
}

// The sum of the counts of the same rectangles, nothing else.
void BareAreaLoop(benchmark::State& state) {
    const std::vector<TAniPoints>& sets = DataSets();
    for (auto _ : state) {
        for (const TAniPoints& points : sets)
            for (const TListArea& area : Areas()) {
                double sum = 0;
                for (int y = area.YMin; y <= area.YMax; ++y) {
                    const double* row = points.CellsCounts[static_cast<std::size_t>(y)].data();
                    for (int x = area.XMin; x <= area.XMax; ++x)
                        sum += row[x];
                }
                benchmark::DoNotOptimize(sum);
            }
    }
    state.SetItemsProcessed(state.iterations() * DataSetCount);
}

// ---------------------------------------------------------------------------------------------
// Files on disk

QTemporaryDir& WorkDirectory() {
    static QTemporaryDir directory;
    return directory;
}

// 1000 raw 128 x 128 files as a measurement writes them.
const TDataFileNames& RawFiles() {
    static const TDataFileNames names = [] {
        GlobalSettings.DataDirectoryWork = WorkDirectory().path();
        GlobalSettings.DataDirectoryRead = WorkDirectory().path();
        GlobalSettings.DetectorSizeX = Size;
        GlobalSettings.DetectorSizeY = Size;
        TBlockFileHeader header;
        header[FileBlock] = {u"Type=SANSDRaw"_s, u"DataSizeX=128"_s, u"DataSizeY=128"_s,
                             u"FromTime=10:00:00"_s};
        header[SampleBlock] = {u"SampleName=water 1 mm"_s, u"Temperature=293.15"_s};
        header[CounterBlock] = {u"Sum=1000000"_s, u"Time=600"_s, u"Moni1=1000000"_s,
                                u"Moni2=2000000"_s};
        TAniPoints points;
        Require(SetLengthZeroFloat2D(points.CellsCounts, Size, Size) == ResultOK, "counts");
        std::mt19937 random(4);
        std::lognormal_distribution<double> counts(4.0, 1.5);
        TDataFileNames made;
        for (int run = 1; run <= DataSetCount; ++run) {
            for (TFloat1DArray& row : points.CellsCounts)
                for (double& cell : row)
                    cell = std::min(std::floor(counts(random)), 99999.0);
            TDataFileName name;
            Require(MakeDataFileName(run, 1, name) == ResultOK, "name");
            Require(WriteRawDataFile(name, QString(), header, points) == ResultOK, "write");
            made.push_back(name);
        }
        return made;
    }();
    return names;
}

void ListRunOnDisk(benchmark::State& state) {
    const TDataFileNames& names = RawFiles();
    TListSetup setup;
    setup.Items = {
        {SampleBlock, SampleName}, {SampleBlock, SampleTemperature}, {CounterBlock, CounterMoni2}};
    setup.AreaCalculate = true;
    setup.Areas = Areas();
    setup.AreaMasks = Masks();
    setup.Features = EveryFeature();
    setup.Geometry = BenchGeometry();
    TListFileSettings settings;
    settings.Detector = {Size, Size};
    settings.Deadtime = 1e-6;
    settings.CellSize = 5;
    TListWork work;
    TListRow row;
    for (auto _ : state) {
        for (const TDataFileName& name : names)
            if (ListDataFile(name, setup, settings, work, row) != ResultOK)
                state.SkipWithError("list failed");
    }
    state.SetItemsProcessed(state.iterations() * DataSetCount);
}

void LoadingAloneOnDisk(benchmark::State& state) {
    const TDataFileNames& names = RawFiles();
    TBlockFileHeader header;
    TAniPoints points;
    for (auto _ : state) {
        for (const TDataFileName& name : names)
            if (LoadDataFileContent(name, header, points, NormalizerMoni2) != ResultOK)
                state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * DataSetCount);
}

// ---------------------------------------------------------------------------------------------
// The list window

const std::vector<TListItem>& WindowItems() {
    static const std::vector<TListItem> items = {{SampleBlock, SampleName},
                                                 {SampleBlock, SampleTemperature},
                                                 {CounterBlock, CounterTime},
                                                 {CounterBlock, CounterMoni2}};
    return items;
}

// The program's windows, made once; the list window open with the files in its list and the
// items ticked, areas off.
TListForm& OpenedListWindow() {
    static TListForm* const window = [] {
        FillLocationTable();
        FillDetectorTable();
        InitializeColorTables();
        UpdateCommonTexts();
        SetFormFactory(&ProductFormFactory());
        CreateForms({});
        auto* form = dynamic_cast<TListForm*>(ToolWindowOf(ListWindow));
        Require(form != nullptr, "list window");
        const TDataFileNames& names = RawFiles();
        OpenToolWindow(form, ListWindow, SubWindowOptionNone);
        GlobalSettings.ListAreaCalculate = false;
        Require(form->LoadDataSet(names, {}) == ResultOK, "list");
        for (const char* key :
             {"SampleSampleName", "SampleTemperature", "CounterTime", "CounterMoni2"}) {
            auto* box = form->findChild<QCheckBox*>(u"ScreenCheckBox"_s + QLatin1StringView(key));
            Require(box != nullptr, key);
            box->setChecked(true);
        }
        QApplication::processEvents();
        return form;
    }();
    return *window;
}

void ListWindowStart(benchmark::State& state) {
    TListForm& window = OpenedListWindow();
    auto* start = window.findChild<QPushButton*>(u"StartBitBtn"_s);
    auto* input = window.findChild<QWidget*>(u"InputTabSheet"_s);
    auto* pages = window.findChild<QTabWidget*>(u"ListPageControl"_s);
    Require(start != nullptr && input != nullptr && pages != nullptr, "start button");
    for (auto _ : state) {
        // Start shows the output page; the user goes back to the input for the next Start.
        state.PauseTiming();
        pages->setCurrentWidget(input);
        QApplication::processEvents();
        state.ResumeTiming();
        start->click();
        if (window.ResultsColumns().empty() ||
            window.ResultsColumns()[0].ColumnData.size() != std::size_t{DataSetCount})
            state.SkipWithError("not every file listed");
    }
    state.SetItemsProcessed(state.iterations() * DataSetCount);
}

void HeaderReadingAlone(benchmark::State& state) {
    const TDataFileNames& names = RawFiles();
    for (auto _ : state) {
        for (const TDataFileName& name : names) {
            if (LoadDataFileHeader(name.FullName, Data, GlobalSettings.ReadMode) != ResultOK)
                state.SkipWithError("header failed");
            for (const TListItem& item : WindowItems())
                benchmark::DoNotOptimize(ReadHeaderItem(item.Block, item.Item));
        }
    }
    state.SetItemsProcessed(state.iterations() * DataSetCount);
}

BENCHMARK(AreaCalculation)->Unit(benchmark::kMillisecond);
BENCHMARK(BareAreaLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ListRunOnDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadingAloneOnDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(ListWindowStart)->Unit(benchmark::kMillisecond);
BENCHMARK(HeaderReadingAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int result = RunBenchmarks(argc, argv);
    DestroyForms();
    return result;
}
