// Slit measurement files: the tube tables of the OKR-R9 detector, then the pre-header lines.

#include "FuzzText.h"
#include "accessories/ListmodePreHeader.h"

#include <tuple>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool tablesFilled = [] {
        FillDetectorTable();
        return true;
    }();
    std::ignore = tablesFilled;
    TTubeTables tables;
    if (MakeSlitTubeTables(FuzzTextLines(data, size, false), DetectorTable[DetOKRR9_112], tables) !=
        ResultOK)
        return 0;
    QStringList lines;
    std::ignore = MakePreHeaderLines(tables.Start, tables.TrueY, tables.Map, tables.Step, lines);
    return 0;
}
