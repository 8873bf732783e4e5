// Z files: the import of both kinds, and the export of what the import made.

#include "FuzzText.h"
#include "accessories/ILLZFiles.h"
#include "datafiles/BlockFileDefs.h"

#include <tuple>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = FuzzTextLines(data, size, false);
    for (const TFileType kind : {RawILLZ01, AniILLZee}) {
        TBlockFileHeader header;
        QStringList content;
        if (ReadILLZLines(lines, kind, header, content) != ResultOK)
            continue;
        // "%Counts", 512 lines (, "%Errors", 512 lines).
        const QStringList counts = content.mid(1, 512);
        const QStringList errors = content.mid(514, 512);
        QStringList exported;
        std::ignore = MakeILLZLines(kind, QStringLiteral("Z01234.Z01"), 1234, 1, header, counts,
                                    errors, ILLZDetectorSize, ILLZDetectorSize, exported);
    }
    return 0;
}
