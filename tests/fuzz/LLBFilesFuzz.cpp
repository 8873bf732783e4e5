// LLB PAXE and PAXY files: the bytes read for both detector sizes, then header and counts.

#include "accessories/LLBFiles.h"

#include <QByteArrayView>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    for (const std::int32_t detectorSize : {64, 128}) {
        TSourceData source;
        if (ReadLLBPaxePaxyBytes(bytes, detectorSize, source) != ResultOK)
            continue;
        TBlockFileHeader header;
        QStringList counts;
        MakeLLBChannelHeader(source, 0.5, header);
        GetCountsBlockFromSource(counts, source, 0);
    }
    return 0;
}
