// The ILL D11/D22 data-file reader on any text, read as the import reads the decompressed file.
// The detectors are made small, so that whole frames fit into short inputs.

#include "FuzzSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/DataFile.h"
#include "formats/ImportILLD11D22.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    // One object for every input, as the listmode window keeps one: each import sizes and
    // clears it first, and it keeps its arrays, which spares the sanitizer's allocator.
    static TDataFile file;
    static const bool sized = [] {
        DetectorTable[DetILLD11].SizeX = 4;
        DetectorTable[DetILLD11].SizeY = 3;
        DetectorTable[DetILLD22].SizeX = 6;
        DetectorTable[DetILLD22].SizeY = 4;
        return true;
    }();
    (void)sized;
    TASCIIFile text;
    if (text.LoadFromFile(WriteFuzzFile(QStringLiteral("ill"), data, size), FileLocationFullPath,
                          false) != ResultOK)
        return 0;
    const TILLD11D22Options options{{97, 33, 123, 104, 111, 37, 116, 0}};
    for (const TFileType type : {AniILLD11, AniILLD22gz}) {
        std::ignore =
            file.ImportFromILLD11D22Lines(text.Lines, QStringLiteral("ill"), type, options);
    }
    return 0;
}
