// The listmode import run over four event files added into one output of 100 time channels,
// against a bare loop in the same run that calls the same reader for each file, adds the
// channel images in a plain loop and writes the sum with the same writer.
//
// The run adds its bookkeeping per file (static-file lookup, reports, the summary, checked sums
// of every counter and statistic); that should cost little beside the decoding: the run should
// stay within twice the bare loop. Each file holds 10^6 events of the second Mesydaq source in
// the work directory: 99 in 100 neutrons spread over tubes and positions, the rest counter
// events, in buffers of 243 events of the two readout modules with rising times.

#include "BenchMain.h"
#include "ListmodeFixtures.h"
#include "accessories/ListmodeChannels.h"
#include "accessories/ListmodeRun.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"
#include "output/ExecutionLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace ListmodeFixtures;

namespace {

constexpr int FileCount = 4;
constexpr std::int64_t EventsPerFile = 1'000'000;
constexpr std::int64_t BufferSpacing = 243 * 40; // ticks between the buffers of a module
constexpr int Channels = 100;
constexpr std::int32_t OutputRun = 1000;

struct TBenchSetup {
    QTemporaryDir Directory;
    QStringList Names;
    TChannelDefs Defs;
};

QByteArray EventFile(std::uint32_t seed, std::int64_t& lastTime) {
    const std::vector<QByteArray> buffers =
        SyntheticMesytecBuffers(EventsPerFile, seed, BufferSpacing);
    lastTime = static_cast<std::int64_t>((buffers.size() + 1) / 2) * BufferSpacing;
    return Md2(MesytecData(buffers));
}

TBenchSetup& Setup() {
    static TBenchSetup setup = [] {
        FillLocationTable();
        FillDetectorTable();
        TBenchSetup built;
        GlobalSettings.DataDirectoryWork = built.Directory.path();
        GlobalSettings.DataDirectoryRead = built.Directory.path();
        std::int64_t total = 0;
        for (int f = 0; f < FileCount; ++f) {
            const QString name = u"M%1.md2"_s.arg(f + 1, 7, 10, QChar(u'0'));
            QFile file(built.Directory.filePath(name));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(EventFile(12345u + static_cast<std::uint32_t>(f), total)) < 0)
                std::abort();
            built.Names << name;
        }
        // 100 channels over the whole measurement, quantised as the window does.
        TListmodeChannelTable table;
        table.SetTimeBase(TimeUnitWTLMesydaq2);
        if (!table.SetNumberOfChannels(Channels) ||
            !table.FillChannelWidths(ListmodeChannelsWidthLinear, ListmodeChannelsASecSplit,
                                     static_cast<double>(total) * TimeUnitWTLMesydaq2,
                                     UndefinedFloat))
            std::abort();
        built.Defs = table.ChannelDefs();
        return built;
    }();
    return setup;
}

void BM_ListmodeRunAdded(benchmark::State& state) {
    TBenchSetup& setup = Setup();
    TListmodeRunInput input;
    input.Source = ListmodeSourceWTLMesydaq2;
    input.Options = ListmodeOptionsFromSettings(GlobalSettings);
    input.Output = ListmodeOutputAdd;
    input.FileNames = setup.Names;
    TListmodeInputCheck check;
    check.OutputRuns = {OutputRun};
    TDataFileListmodeImporter importer;
    for (auto _ : state) {
        TExecutionLog log;
        TTextTable summary;
        const TListmodeRunResult result =
            RunListmodeImport(input, check, setup.Defs, importer, log, summary);
        if (result.Outputs != 1 || result.Written.size() != Channels) {
            std::fprintf(stderr, "run failed: %s\n", qPrintable(log.MessageList.join(u'\n')));
            std::abort();
        }
    }
}
BENCHMARK(BM_ListmodeRunAdded)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare loop: the same reader per file, the images added cell by cell, the same writer.
void BM_BareReadAddWrite(benchmark::State& state) {
    TBenchSetup& setup = Setup();
    TDataFile import;
    TDataFile sum;
    for (auto _ : state) {
        for (int f = 0; f < FileCount; ++f) {
            if (import.ImportFromWTLMesydaq2LM(setup.Names[f], setup.Defs, 0, 0, 0.0, 0,
                                               LargestInt64, 0, 0) != ResultOK)
                std::abort();
            if (f == 0) {
                sum.DimensionFrom(import);
                sum.GetChannelDefsFrom(import);
            }
            for (std::size_t c = 0; c < sum.Channels.size(); ++c) {
                TOneChannel& to = sum.Channels[c];
                const TOneChannel& from = import.Channels[c];
                for (std::size_t y = 0; y < to.ChannelDetector.size(); ++y)
                    for (std::size_t x = 0; x < to.ChannelDetector[y].size(); ++x)
                        to.ChannelDetector[y][x] += from.ChannelDetector[y][x];
                to.ChannelSum += from.ChannelSum;
                to.ChannelTime += from.ChannelTime;
            }
        }
        TExecutionLog log;
        TDataFileNames written;
        if (sum.SaveToFileSet(OutputRun, 1, setup.Names.back(), log, written) != ResultOK)
            std::abort();
    }
}
BENCHMARK(BM_BareReadAddWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
