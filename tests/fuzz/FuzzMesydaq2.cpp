// The listmode reader of the second Mesydaq source. An input that begins with "T" is a whole
// file, pre-header included; any other input is mesytec data behind a valid pre-header, so
// that the fuzzer spends its time on the buffers too. Three settings, one per input by its
// size (reading the pre-header is the slow part of a run): sorted without trigger,
// unsorted with trigger events of an input, and periodic triggers with static monitors (every
// 100000 s: random buffer times of up to 2^48 ticks then give a few hundred periods,
// not the tens of thousands that would make every run slow).

#include "FuzzSupport.h"
#include "ListmodeFixtures.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <array>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    // One object for every input, as the listmode window keeps one: each import sizes and
    // clears it first, and it keeps its arrays, which spares the sanitizer's allocator.
    static TDataFile file;
    static const TChannelDefs defs = ListmodeFixtures::ChannelDefsOfWidths({1000, 5000, 30000});
    QByteArray bytes = FuzzBytes(data, size);
    if (size == 0 || data[0] != 'T')
        bytes = ListmodeFixtures::Md2(bytes);

    TListmodeOptions sorted;
    sorted.StatisticsHistogram = true;
    sorted.StatisticsHistogramMaximum = 2000;
    sorted.StatisticsHistogramStepwidth = 7;
    sorted.WTLMesydaq2Threshold = true;
    sorted.WTLMesydaq2ThresholdValue = 20;
    TListmodeOptions triggered;
    triggered.WTLMesydaq2Sort = false;
    triggered.Trigger = ListmodeTriggerCh1;
    triggered.Range = ListmodeRangeTriggers;
    triggered.StatisticsCell = true;
    triggered.StatisticsCellValue = 5;
    TListmodeOptions periodic;
    periodic.Trigger = ListmodeTriggerFrequency;
    periodic.TriggerStart = ListmodeTriggerStartCh2;
    periodic.Range = ListmodeRangeTime;
    periodic.Monitor1 = ListmodeMonitorStatic;
    periodic.Monitor2Average = true;
    struct TRun {
        const TListmodeOptions& Options;
        std::int32_t TriggerMin, TriggerMax;
        std::int64_t TimeMin, TimeMax;
    };
    const std::array<TRun, 3> runs = {TRun{sorted, 0, 0, 0, LargestInt64},
                                      TRun{triggered, 0, 2, 0, 0},
                                      TRun{periodic, 0, 0, 10, 10'000'000}};
    const TRun& run = runs[size % runs.size()];
    TListmodeInput input;
    input.OpenBytes(bytes);
    std::ignore =
        file.ImportFromWTLMesydaq2LM(input, defs, run.TriggerMin, run.TriggerMax, 100000.0,
                                     run.TimeMin, run.TimeMax, 1000, 0, run.Options);
    return 0;
}
