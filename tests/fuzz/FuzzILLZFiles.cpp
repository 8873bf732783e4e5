// ILL "Z" files: the import of both kinds, read from a file as the import reads it, and the
// export of what the import made.

#include "FuzzSupport.h"
#include "formats/ILLZFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    WriteFuzzFile(QStringLiteral("Z01234.Z01"), data, size);
    for (const TFileType kind : {RawILLZ01, AniILLZee}) {
        TBlockFileHeader header;
        QStringList content;
        if (LoadILLZFile(QStringLiteral("Z01234.Z01"), kind, header, content) != ResultOK)
            continue;
        // "%Counts" and 512 lines, for Zee then "%Errors" and 512 lines.
        const QStringList counts = content.mid(1, 512);
        const QStringList errors = content.mid(514, 512);
        QStringList exported;
        std::ignore = MakeILLZLines(kind, QStringLiteral("Z01234.Z01"), 1234, 1, header, counts,
                                    errors, ILLZDetectorSize, ILLZDetectorSize, exported);
    }
    return 0;
}
