#include "datafiles/BlockFileDefs.h"

std::array<TDetectorProperties, DetectorCount> DetectorTable;
std::array<TLocationProperties, LocationCount> LocationTable;

namespace {

// Tube lengths of the OKR-R9 detector in its 120 x 112 mode, outer tubes shorter.
TFloat1DArray OKRR9TubeLengths() {
    TFloat1DArray lengths;
    lengths.reserve(112);
    const auto append = [&lengths](int count, double length) {
        lengths.insert(lengths.end(), static_cast<std::size_t>(count), length);
    };
    append(18, 600.0);  // tubes 0..17
    append(18, 850.0);  // tubes 18..35
    append(40, 1000.0); // tubes 36..75
    append(22, 850.0);  // tubes 76..97
    append(14, 600.0);  // tubes 98..111
    return lengths;
}

TDetectorProperties Detector(const char* name, TDetectionType type, double deadtime,
                             double flipperFrequency, double flipperAmplitude,
                             double flipperPickup, std::int32_t sizeX, std::int32_t sizeY,
                             double cellSize, std::int32_t modules, std::int32_t counterInputs) {
    TDetectorProperties d;
    d.DetectorName = QString::fromLatin1(name);
    d.DetectionType = type;
    d.Deadtime = deadtime;
    d.FlipperFrequency = flipperFrequency;
    d.FlipperAmplitude = flipperAmplitude;
    d.FlipperPickup = flipperPickup;
    d.SizeX = sizeX;
    d.SizeY = sizeY;
    d.CellSize = cellSize;
    d.DetectorModules = modules;
    d.CounterInputs = counterInputs;
    return d;
}

} // namespace

void FillLocationTable() {
    LocationTable[LocOKR] = {{DetOKRR9_112, DetOKRR9_128, DetOKRR9_64, DetOKRDrim}, 1};
    LocationTable[LocFRM] = {{DetFRMDet1, DetFRMDet2}, 0};
    LocationTable[LocPSI] = {{DetPSISANS1, DetPSISANS2}, 0};
    LocationTable[LocILL] = {{DetILLD11, DetILLD22}, 1};
    LocationTable[LocLLB] = {{DetLLBPaxe, DetLLBPaxy}, 0};
    LocationTable[LocBNC] = {{DetBNCYellowSub}, 0};
    LocationTable[LocOther] = {{DetOther}, 0};
}

void FillDetectorTable() {
    // clang-format off
    //                                    name                type                     dead time  flipper F / A / P     size      cell  mod  cnt
    DetectorTable[DetOKRR9_112]    = Detector("R9 - 120x112",     DetectionTypeHorizontal, 0,       10000, 0.2, 5.0, 120, 112,  8.3, 2, 8);
    DetectorTable[DetOKRR9_128]    = Detector("R9 - 128x128",     DetectionTypeArea,       4.23e-6, 10000, 0.2, 5.0, 128, 128,  5.0, 1, 0);
    DetectorTable[DetOKRR9_64]     = Detector("R9 - 64x64",       DetectionTypeArea,       4.23e-6, 10000, 0.2, 5.0,  64,  64, 10.0, 1, 0);
    DetectorTable[DetOKRDrim]      = Detector("Drim",             DetectionTypeArea,       0,           0, 0,   0,    64,  64, 15.0, 1, 0);
    DetectorTable[DetFRMDet1]      = Detector("Det1",             DetectionTypeVertical,   0,           0, 0,   0,   128, 128,  8.0, 1, 0);
    DetectorTable[DetFRMDet2]      = Detector("Det2",             DetectionTypeArea,       0,           0, 0,   0,   128, 128,  8.0, 1, 0);
    DetectorTable[DetPSISANS1]     = Detector("SANS 1",           DetectionTypeArea,       6.6e-7,      0, 0,   0,   128, 128,  7.5, 1, 0);
    DetectorTable[DetPSISANS2]     = Detector("SANS 2",           DetectionTypeArea,       4.5e-5,      0, 0,   0,   128, 128,  4.3, 1, 0);
    DetectorTable[DetILLD11]       = Detector("D11",              DetectionTypeArea,       4.2e-7,      0, 0,   0,   128, 128,  7.5, 1, 0);
    DetectorTable[DetILLD22]       = Detector("D22",              DetectionTypeVertical,   1e-9,        0, 0,   0,   128, 128,  8.0, 1, 4);
    DetectorTable[DetLLBPaxe]      = Detector("Paxe",             DetectionTypeArea,       0,           0, 0,   0,    64,  64, 10.0, 1, 0);
    DetectorTable[DetLLBPaxy]      = Detector("Paxy",             DetectionTypeArea,       3.78e-6,     0, 0,   0,   128, 128,  5.0, 1, 0);
    DetectorTable[DetBNCYellowSub] = Detector("Yellow Submarine", DetectionTypeArea,       1e-5,        0, 0,   0,    64,  64, 10.0, 1, 0);
    DetectorTable[DetOther]        = Detector("",                 DetectionTypeArea,       0,           0, 0,   0,    64,  64, 10.0, 1, 0);
    // clang-format on
    DetectorTable[DetOKRR9_112].TubeLengths = OKRR9TubeLengths();

    for (TDetectorProperties& detector : DetectorTable) {
        detector.HighX = detector.SizeX - 1;
        detector.HighY = detector.SizeY - 1;
    }
}

std::optional<TDetector> DetectorAtLocation(TLocation location, std::int32_t detectorNumber) {
    const auto locationIndex = static_cast<std::size_t>(location);
    if (locationIndex >= LocationTable.size())
        return std::nullopt;
    return ElementAt(LocationTable[locationIndex].DetectorsAtLocation, detectorNumber);
}
