// DRIM text output: the reader with the import's largest limits, then the header and counts of
// every output channel.

#include "FuzzSupport.h"
#include "formats/WTLDrimFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    WriteFuzzFile(QStringLiteral("12345DRIM.out"), data, size);
    TSourceData source;
    if (LoadWTLDrimFile(QStringLiteral("12345DRIM.out"), 512, 64, source) != ResultOK)
        return 0;
    for (std::int32_t c = 0; c < source.SourceFinalNumberOfChannels; ++c) {
        TBlockFileHeader header;
        QStringList counts;
        MakeWTLDrimChannelHeader(source, c, header);
        GetCountsBlockFromSource(counts, source, c);
    }
    return 0;
}
