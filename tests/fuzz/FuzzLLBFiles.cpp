// LLB PAXE and PAXY files: the file read for both detectors, then header and counts.

#include "FuzzSupport.h"
#include "formats/LLBFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    WriteFuzzFile(QStringLiteral("xe1234.dat"), data, size);
    for (const TDetector detector : {DetLLBPaxe, DetLLBPaxy}) {
        TSourceData source;
        if (LoadLLBPaxeLLBPaxyFile(QStringLiteral("xe1234.dat"), detector, source) != ResultOK)
            continue;
        TBlockFileHeader header;
        QStringList counts;
        MakeLLBChannelHeader(source, 0.5, header);
        GetCountsBlockFromSource(counts, source, 0);
    }
    return 0;
}
