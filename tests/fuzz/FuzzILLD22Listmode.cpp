// The ILL D22 listmode reader on any bytes: without trigger, with trigger events of an input,
// and with periodic triggers (every 100000 s: random times of up to 2^46 ticks give some seventy
// periods, not thousands that would make every run slow) from the start of the file.

#include "FuzzSupport.h"
#include "ListmodeFixtures.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    // One object for every input, as the listmode window keeps one: each import sizes and
    // clears it first, and it keeps its arrays, which spares the sanitizer's allocator.
    static TDataFile file;
    static const TChannelDefs defs = ListmodeFixtures::ChannelDefsOfWidths({200, 1000, 5000});
    const QByteArray bytes = FuzzBytes(data, size);
    for (const TListmodeTrigger trigger :
         {ListmodeTriggerNone, ListmodeTriggerCh2, ListmodeTriggerPeriod}) {
        TListmodeOptions options;
        options.Trigger = trigger;
        options.StatisticsHistogram = trigger != ListmodeTriggerNone;
        options.Monitor1 = ListmodeMonitorCh4;
        options.Monitor2 = ListmodeMonitorStatic;
        TListmodeInput input;
        input.OpenBytes(bytes);
        std::ignore =
            file.ImportFromILLD22LM(input, defs, 0, 5, 100000.0, 0, LargestInt64, 0, 500, options);
    }
    return 0;
}
