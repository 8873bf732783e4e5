#pragma once

// The detector and location model: which detectors exist, their geometry and dead time, and
// which detectors each facility offers.

#include "toolbox/MyMath.h"

#include <QString>

#include <array>
#include <cstdint>

enum TDetectionType : std::uint8_t {
    DetectionTypeArea,
    DetectionTypeHorizontal,
    DetectionTypeVertical
};

enum TDetector : std::uint8_t {
    DetOKRR9_112,
    DetOKRR9_128,
    DetOKRR9_64,
    DetOKRDrim,
    DetFRMDet1,
    DetFRMDet2,
    DetPSISANS1,
    DetPSISANS2,
    DetILLD11,
    DetILLD22,
    DetLLBPaxe,
    DetLLBPaxy,
    DetBNCYellowSub,
    DetOther
};
inline constexpr int DetectorCount = static_cast<int>(DetOther) + 1;

enum TLocation : std::uint8_t { LocOKR, LocFRM, LocPSI, LocILL, LocLLB, LocBNC, LocOther };
inline constexpr int LocationCount = static_cast<int>(LocOther) + 1;

struct TDetectorProperties {
    QString DetectorName;
    TDetectionType DetectionType = DetectionTypeArea;
    double Deadtime = 0.0;         // s
    double FlipperFrequency = 0.0; // Hz
    double FlipperAmplitude = 0.0;
    double FlipperPickup = 0.0; // V
    std::int32_t SizeX = 0;     // cells
    std::int32_t SizeY = 0;
    std::int32_t HighX = 0; // SizeX - 1
    std::int32_t HighY = 0; // SizeY - 1
    double CellSize = 0.0;  // mm
    TFloat1DArray TubeLengths; // one per tube (cell row); empty for detectors without tubes
    std::int32_t DetectorModules = 0;
    std::int32_t CounterInputs = 0;
};

struct TLocationProperties {
    std::vector<TDetector> DetectorsAtLocation; // in the order the detector box lists them
    std::int32_t DefaultDetector = 0;           // index into DetectorsAtLocation
};

// Empty until start-up fills them; afterwards only the DetOther row changes.
extern std::array<TDetectorProperties, DetectorCount> DetectorTable;
extern std::array<TLocationProperties, LocationCount> LocationTable;

void FillLocationTable();
// Fills every row including HighX and HighY.
void FillDetectorTable();

// The detector at a position of a location's detector list, or no value when the position is
// outside the list.
std::optional<TDetector> DetectorAtLocation(TLocation location, std::int32_t detectorNumber);
