// The listmode reader of the first Mesydaq source on any bytes, with each trigger kind.

#include "FuzzSupport.h"
#include "ListmodeFixtures.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    // One object for every input, as the listmode window keeps one: each import sizes and
    // clears it first, and it keeps its arrays, which spares the sanitizer's allocator.
    static TDataFile file;
    static const TChannelDefs defs =
        ListmodeFixtures::ChannelDefsOfWidths({1000, 20000, 100000}, TimeUnitWTLMesydaq1);
    const QByteArray bytes = FuzzBytes(data, size);
    for (const TListmodeTriggerWTLMesydaq1 trigger :
         {ListmodeTriggerWTLMesydaq1None, ListmodeTriggerWTLMesydaq1Fast,
          ListmodeTriggerWTLMesydaq1Slow}) {
        TListmodeOptions options;
        options.TriggerWTLMesydaq1 = trigger;
        options.WTLMesydaq1Repair = trigger != ListmodeTriggerWTLMesydaq1Slow;
        TListmodeInput input;
        input.OpenBytes(bytes);
        std::ignore = file.ImportFromWTLMesydaq1LM(
            input, defs, trigger == ListmodeTriggerWTLMesydaq1None ? 1 : 0,
            trigger == ListmodeTriggerWTLMesydaq1Fast ? 3
                                                      : std::numeric_limits<std::int32_t>::max(),
            options);
    }
    return 0;
}
