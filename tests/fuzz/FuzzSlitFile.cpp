// Slit measurement files: the tube tables of the OKR-R9 detector, then the pre-header lines.

#include "FuzzSupport.h"
#include "formats/ListmodePreHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    WriteFuzzFile(QStringLiteral("SlitData.txt"), data, size);
    TTubeTables tables;
    if (LoadSlitTubeTables(QStringLiteral("SlitData.txt"), DetectorTable[DetOKRR9_112], tables) !=
        ResultOK)
        return 0;
    QStringList lines;
    std::ignore = MakePreHeaderLines(tables.Start, tables.TrueY, tables.Map, tables.Step, lines);
    return 0;
}
