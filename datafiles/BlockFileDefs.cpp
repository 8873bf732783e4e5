/*
 * Holds the detector, location, item and block tables of the block file format, and reads and
 * writes the "key=value" header lines whose keys come from them. The detector and location tables
 * stay empty until their fill functions run, while the item and block tables are constant and are
 * indexed by enum value, so row order must follow the enums. When writing, lines gather in one
 * shared buffer, which is then copied into a header. When reading, a header value is looked up by
 * block and item and, over several headers, is compared as text or averaged. Absent values travel
 * as sentinels such as ItemNotFound and UndefinedFloat, not as errors.
 */
#include "datafiles/BlockFileDefs.h"

#include "toolbox/MyStrings.h"

using namespace Qt::StringLiterals;

// Elements are default-constructed until FillDetectorTable has run, so sizes and names read before
// that mean nothing.
std::array<TDetectorProperties, DetectorCount> DetectorTable;
// Filled by FillLocationTable. Until then every detector list in it is empty and
// DetectorAtLocation has nothing to pick from.
std::array<TLocationProperties, LocationCount> LocationTable;

namespace {

// Tube lengths of the OKR-R9 detector in its 120 x 112 mode, outer tubes shorter.
TFloat1DArray OKRR9TubeLengths() {
    // One entry per tube, in tube order. The counts below must add up to the 112 of this
    // detector's Y size: 18 + 18 + 40 + 22 + 14 = 112. The groups are not mirrored, since the 36
    // tubes before the longest ones split 18/18 and the 36 after them split 22/14.
    TFloat1DArray lengths;
    lengths.reserve(112);
    // Appends a run of equal lengths at the end, so the order of the calls below decides which
    // tube numbers a run covers.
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

// Builds one table row from positional arguments. HighX, HighY and TubeLengths are left at their
// defaults here; FillDetectorTable sets them once the rows are in place. Many neighbouring
// parameters share a numeric type, so two swapped arguments would compile without complaint.
TDetectorProperties Detector(const char* name, TDetectionType type, double deadtime,
                             double flipperFrequency, double flipperAmplitude, double flipperPickup,
                             std::int32_t sizeX, std::int32_t sizeY, double cellSize,
                             std::int32_t modules, std::int32_t counterInputs) {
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

// The order inside each list matters, because DetectorAtLocation picks a detector by its position.
// Inserting one in the middle would shift the numbers of those after it, so new detectors are best
// added at the end.
void FillLocationTable() {
    LocationTable[LocOKR] = {{DetOKRR9_112, DetOKRR9_128, DetOKRR9_64, DetOKRDrim}, 1};
    LocationTable[LocFRM] = {{DetFRMDet1, DetFRMDet2}, 0};
    LocationTable[LocPSI] = {{DetPSISANS1, DetPSISANS2}, 0};
    LocationTable[LocILL] = {{DetILLD11, DetILLD22}, 1};
    LocationTable[LocLLB] = {{DetLLBPaxe, DetLLBPaxy}, 0};
    LocationTable[LocBNC] = {{DetBNCYellowSub}, 0};
    LocationTable[LocOther] = {{DetOther}, 0};
}

// Each call rebuilds the rows completely, so running it again gives the same table. Rows are
// addressed by enum name, so their order here is free, but a detector without a row would keep its
// default properties and get its HighX and HighY from them.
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
    // The only row with an empty name. It is the single detector of LocOther and supplies a plain
    // 64 x 64 area detector as a starting point.
    DetectorTable[DetOther]        = Detector("",                 DetectionTypeArea,       0,           0, 0,   0,    64,  64, 10.0, 1, 0);
    // clang-format on
    DetectorTable[DetOKRR9_112].TubeLengths = OKRR9TubeLengths();

    // Runs after all the rows are assigned, because it derives the highest zero-based cell index
    // from the sizes. For the 120 x 112 mode this gives HighX = 119 and HighY = 111. Code that
    // changes SizeX or SizeY later has to update these two as well.
    for (TDetectorProperties& detector : DetectorTable) {
        detector.HighX = detector.SizeX - 1;
        detector.HighY = detector.SizeY - 1;
    }
}

// Turns a location and a position in its detector list into a detector. The result is empty for a
// location outside the table, so callers must test it before use.
std::optional<TDetector> DetectorAtLocation(TLocation location, std::int32_t detectorNumber) {
    const auto locationIndex = static_cast<std::size_t>(location);
    // std::array does not check its index, so the range test has to come before the lookup. A
    // negative location is covered too, since the cast to an unsigned type turns it into a very
    // large number.
    if (locationIndex >= LocationTable.size())
        return std::nullopt;
    return ElementAt(LocationTable[locationIndex].DetectorsAtLocation, detectorNumber);
}

// Tells whether user-defined detector properties are acceptable. Both size limits are inclusive.
// The cell size must be greater than zero, while a dead time of exactly zero is accepted.
bool FreeDetectorFits(std::int32_t sizeX, std::int32_t sizeY, double cellSize, double deadtime) {
    const auto sizeFits = [](std::int32_t size) {
        return size >= FreeDetectorMinimumSize && size <= FreeDetectorMaximumSize;
    };
    // The undefined marker is tested by itself, so the result does not depend on which number
    // stands for it. A NaN is refused as well, because its comparison with zero is false.
    return sizeFits(sizeX) && sizeFits(sizeY) && !IsUndefinedFloat(cellSize) && cellSize > 0 &&
           !IsUndefinedFloat(deadtime) && deadtime >= 0;
}

namespace {

// Sets one bit per detector: a count of 14 gives (1 << 14) - 1 = 0x3FFF. The shift is done in
// unsigned int, so the count must stay below that type's width, and TDetectorSet must be wide
// enough to hold all the bits.
constexpr TDetectorSet AllDetectors = static_cast<TDetectorSet>((1u << DetectorCount) - 1);
// Used for items that belong to no detector, such as the defaults and the initialization entries.
// Those rows also have an empty second name and both flags false.
constexpr TDetectorSet NoDetectors = 0;
// Covers the 120 x 112 mode alone. The 128 x 128 and 64 x 64 modes of the same instrument are not
// in this set, so they count among AllButR9 and get, for example, Attenuator instead of Att1 and
// Att2.
constexpr TDetectorSet OnlyR9 = DetectorBit(DetOKRR9_112);
// The exact complement of OnlyR9 within AllDetectors. Where an item exists in two forms, such as
// BeamstopY against BeamstopY1 to BeamstopY3, the two sets make sure that a detector has one form
// and not both.
constexpr TDetectorSet AllButR9 = AllDetectors & ~OnlyR9;
// Limits the Gen1 to Gen3 frequency, amplitude and phase items to this one detector.
constexpr TDetectorSet OnlyD22 = DetectorBit(DetILLD22);
// DetFRMDet1 .. DetOther: every detector but the four of the first facility.
constexpr TDetectorSet FRMToOther =
    static_cast<TDetectorSet>(AllDetectors & ~(DetectorBit(DetFRMDet1) - 1));

} // namespace

// clang-format off
const std::array<TItemProperties, ItemCount> ItemTable = {{
    {u"FileName"_s, u"FileName"_s, IWord, true, false, u""_s, AllDetectors}, // FileName
    {u"FileDate"_s, u"FileDate"_s, IDateTime, true, false, u""_s, AllDetectors}, // FileDate
    {u"FileTime"_s, u"FileTime"_s, IDateTime, true, false, u""_s, AllDetectors}, // FileTime
    {u"Type"_s, u"Type"_s, IWord, true, false, u""_s, AllDetectors}, // FileType
    {u"Reduction"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // FileReduction
    {u"Logging"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // FileLogging
    {u"DataSize"_s, u"DataSize"_s, IUInteger, true, false, u""_s, AllDetectors}, // FileDataSize
    {u"DataSizeX"_s, u"DataSizeX"_s, IUInteger, true, false, u""_s, AllDetectors}, // FileDataSizeX
    {u"DataSizeY"_s, u"DataSizeY"_s, IUInteger, true, false, u""_s, AllDetectors}, // FileDataSizeY
    {u"FromDate"_s, u"FromDate"_s, IDateTime, true, false, u""_s, AllDetectors}, // FileFromDate
    {u"FromTime"_s, u"FromTime"_s, IDateTime, true, false, u""_s, AllDetectors}, // FileFromTime
    {u"ToDate"_s, u"ToDate"_s, IDateTime, true, false, u""_s, AllDetectors}, // FileToDate
    {u"ToTime"_s, u"ToTime"_s, IDateTime, true, false, u""_s, AllDetectors}, // FileToTime
    {u"Title"_s, u"Title"_s, IText, true, false, u""_s, AllDetectors}, // FileTitle
    {u"User"_s, u"User"_s, IText, true, false, u""_s, AllDetectors}, // FileUser
    {u"ContentX"_s, u"ContentX"_s, IWord, true, false, u""_s, AllDetectors}, // FileContentX
    {u"ContentY"_s, u"ContentY"_s, IWord, true, false, u""_s, AllDetectors}, // FileContentY
    {u"VORKAS"_s, u"VORKAS"_s, IWord, true, false, u""_s, OnlyR9}, // VersionVorkas
    {u"QMesyDAQ"_s, u"QMesyDAQ"_s, IWord, true, false, u""_s, OnlyR9}, // VersionQMesyDAQ
    {u"QMesyDAQif"_s, u"QMesyDAQif"_s, IWord, true, false, u""_s, OnlyR9}, // VersionQMesyDAQif
    {u"QMesyDAQlib"_s, u"QMesyDAQlib"_s, IWord, true, false, u""_s, OnlyR9}, // VersionQMesyDAQlib
    {u"SampleName"_s, u"SampleName"_s, IText, true, false, u""_s, AllDetectors}, // SampleName
    {u"Background"_s, u"Background"_s, IText, true, false, u""_s, OnlyR9}, // SampleBackground
    {u"Environment"_s, u"Environment"_s, IText, true, false, u""_s, AllDetectors}, // SampleEnvironment
    {u"Position"_s, u"Pos"_s, IUInteger, true, false, u""_s, AllDetectors}, // SamplePosition
    {u"Omega"_s, u"Omega"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleOmega
    {u"Phi"_s, u"Phi"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SamplePhi
    {u"Chi"_s, u"Chi"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleChi
    {u"OmegaX"_s, u"OmegaX"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleOmegaX
    {u"Temperature"_s, u"Temp"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTemperature
    {u"TempDev"_s, u"TempDev"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTempDev
    {u"Temp1"_s, u"Temp1"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTemp1
    {u"Temp2"_s, u"Temp2"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTemp2
    {u"Temp3"_s, u"Temp3"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTemp3
    {u"Temp4"_s, u"Temp4"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTemp4
    {u"Temp5"_s, u"Temp5"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleTemp5
    {u"Magnet"_s, u"Magnet"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleMagnet
    {u"Pressure"_s, u"Pressure"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SamplePressure
    {u"Thickness"_s, u"Thickness"_s, IFloat, true, true, u"%4.2f"_s, AllDetectors}, // SampleThickness
    {u"SlitWidth"_s, u"SlitWidth"_s, IFloat, true, true, u"%4.2f"_s, AllDetectors}, // SampleSlitWidth
    {u"SlitHeight"_s, u"SlitHeight"_s, IFloat, true, true, u"%4.2f"_s, AllDetectors}, // SampleSlitHeight
    {u"SlitDiameter"_s, u"SlitDiameter"_s, IFloat, true, true, u"%4.2f"_s, AllDetectors}, // SampleSlitDiameter
    {u"Fl1Setting"_s, u"Fl1Setting"_s, IUInteger, true, false, u""_s, AllDetectors}, // SampleFl1Setting
    {u"Fl1Frequency"_s, u"Fl1Frequency"_s, IFloat, true, true, u"%1.0f"_s, AllDetectors}, // SampleFl1Frequency
    {u"Fl1Amplitude"_s, u"Fl1Amplitude"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleFl1Amplitude
    {u"Fl1Pickup"_s, u"Fl1Pickup"_s, IFloat, true, true, u"%3.1f"_s, AllDetectors}, // SampleFl1Pickup
    {u"Gen1Frequency"_s, u"Gen1Frequency"_s, IFloat, true, true, u"%8.6f"_s, OnlyD22}, // SampleGen1Frequency
    {u"Gen1Amplitude"_s, u"Gen1Amplitude"_s, IFloat, true, true, u"%8.6f"_s, OnlyD22}, // SampleGen1Amplitude
    {u"Gen1Phase"_s, u"Gen1Phase"_s, IFloat, true, true, u"%5.3f"_s, OnlyD22}, // SampleGen1Phase
    {u"Gen2Frequency"_s, u"Gen2Frequency"_s, IFloat, true, true, u"%8.6f"_s, OnlyD22}, // SampleGen2Frequency
    {u"Gen2Amplitude"_s, u"Gen2Amplitude"_s, IFloat, true, true, u"%8.6f"_s, OnlyD22}, // SampleGen2Amplitude
    {u"Gen2Phase"_s, u"Gen2Phase"_s, IFloat, true, true, u"%5.3f"_s, OnlyD22}, // SampleGen2Phase
    {u"Gen3Frequency"_s, u"Gen3Frequency"_s, IFloat, true, true, u"%8.6f"_s, OnlyD22}, // SampleGen3Frequency
    {u"Gen3Amplitude"_s, u"Gen3Amplitude"_s, IFloat, true, true, u"%8.6f"_s, OnlyD22}, // SampleGen3Amplitude
    {u"Gen3Phase"_s, u"Gen3Phase"_s, IFloat, true, true, u"%5.3f"_s, OnlyD22}, // SampleGen3Phase
    {u"IEEE1"_s, u"IEEE1"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE1
    {u"IEEE2"_s, u"IEEE2"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE2
    {u"IEEE3"_s, u"IEEE3"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE3
    {u"IEEE4"_s, u"IEEE4"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE4
    {u"IEEE5"_s, u"IEEE5"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE5
    {u"IEEE6"_s, u"IEEE6"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE6
    {u"IEEE7"_s, u"IEEE7"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE7
    {u"IEEE8"_s, u"IEEE8"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SampleIEEE8
    {u"ChpSlit"_s, u"ChpSlit"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SetupChpSlit
    {u"Lambda"_s, u"Lambda"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SetupLambda
    {u"LambdaC"_s, u"LambdaC"_s, IUInteger, true, true, u""_s, AllDetectors}, // SetupLambdaC
    {u"Tilting"_s, u"Tilting"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SetupTilting
    {u"VShift"_s, u"VShift"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SetupVShift
    {u"Attenuator"_s, u"Att"_s, IWord, true, false, u""_s, AllButR9}, // SetupAttenuator
    {u"Att1"_s, u"Att1"_s, IWord, true, false, u""_s, OnlyR9}, // SetupAtt1
    {u"Att2"_s, u"Att2"_s, IWord, true, false, u""_s, OnlyR9}, // SetupAtt2
    {u"Collimation"_s, u"Coll"_s, IFloat, true, true, u"%5.2f"_s, AllDetectors}, // SetupCollimation
    {u"Polarization"_s, u"Pola"_s, IUInteger, true, false, u""_s, AllDetectors}, // SetupPolarization
    {u"SD"_s, u"SD"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SetupSD
    {u"SY"_s, u"SY"_s, IFloat, true, true, u"%5.3f"_s, AllDetectors}, // SetupSY
    {u"DetHAngle"_s, u"DetHAngle"_s, IFloat, true, true, u"%5.3f"_s, FRMToOther}, // SetupDetHAngle
    {u"DetVAngle"_s, u"DetVAngle"_s, IFloat, true, true, u"%5.3f"_s, FRMToOther}, // SetupDetVAngle
    {u"Beamstop"_s, u"Beamstop"_s, IWord, true, false, u""_s, AllButR9}, // SetupBeamstop
    {u"BeamstopX"_s, u"BeamstopX"_s, IFloat, true, true, u"%5.2f"_s, AllDetectors}, // SetupBeamstopX
    {u"BeamstopY"_s, u"BeamstopY"_s, IFloat, true, true, u"%5.2f"_s, AllButR9}, // SetupBeamstopY
    {u"BeamstopY1"_s, u"BeamstopY1"_s, IFloat, true, true, u"%5.2f"_s, OnlyR9}, // SetupBeamstopY1
    {u"BeamstopY2"_s, u"BeamstopY2"_s, IFloat, true, true, u"%5.2f"_s, OnlyR9}, // SetupBeamstopY2
    {u"BeamstopY3"_s, u"BeamstopY3"_s, IFloat, true, true, u"%5.2f"_s, OnlyR9}, // SetupBeamstopY3
    {u"Chp1Speed"_s, u"Chp1Speed"_s, ISInteger, true, true, u""_s, AllDetectors}, // SetupChp1Speed
    {u"Chp1Phase"_s, u"Chp1Phase"_s, IFloat, true, true, u"%5.2f"_s, AllDetectors}, // SetupChp1Phase
    {u"Chp1State"_s, u"Chp1State"_s, IWord, true, false, u""_s, AllDetectors}, // SetupChp1State
    {u"Chp2Speed"_s, u"Chp2Speed"_s, ISInteger, true, true, u""_s, AllDetectors}, // SetupChp2Speed
    {u"Chp2Phase"_s, u"Chp2Phase"_s, IFloat, true, true, u"%5.2f"_s, AllDetectors}, // SetupChp2Phase
    {u"Chp2State"_s, u"Chp2State"_s, IWord, true, false, u""_s, AllDetectors}, // SetupChp2State
    {u"HV_A"_s, u"HV_A"_s, IUInteger, true, true, u""_s, OnlyR9}, // SetupHVA
    {u"HV_B"_s, u"HV_B"_s, IUInteger, true, true, u""_s, OnlyR9}, // SetupHVB
    {u"Sum"_s, u"Sum"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterSum
    {u"Time"_s, u"Time"_s, IFloat, true, true, u"%5.4f"_s, AllDetectors}, // CounterTime
    {u"Moni1"_s, u"Moni1"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterMoni1
    {u"Moni2"_s, u"Moni2"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterMoni2
    {u"Moni3"_s, u"Moni3"_s, IUInteger, true, true, u""_s, FRMToOther}, // CounterMoni3
    {u"Sum/Time"_s, u"Sum/Time"_s, IFloat, true, true, u"%20.4f"_s, AllDetectors}, // CounterSumTime
    {u"Sum/Moni1"_s, u"Sum/Moni1"_s, IFloat, true, true, u"%20.4f"_s, AllDetectors}, // CounterSumMoni1
    {u"Sum/Moni2"_s, u"Sum/Moni2"_s, IFloat, true, true, u"%20.4f"_s, AllDetectors}, // CounterSumMoni2
    {u"Sum/Moni3"_s, u"Sum/Moni3"_s, IFloat, true, true, u"%20.4f"_s, FRMToOther}, // CounterSumMoni3
    {u"Moni1/Time"_s, u"Moni1/Time"_s, IFloat, true, true, u"%20.4f"_s, AllDetectors}, // CounterMoni1Time
    {u"Moni2/Time"_s, u"Moni2/Time"_s, IFloat, true, true, u"%20.4f"_s, AllDetectors}, // CounterMoni2Time
    {u"Moni3/Time"_s, u"Moni3/Time"_s, IFloat, true, true, u"%20.4f"_s, FRMToOther}, // CounterMoni3Time
    {u"Counter1"_s, u"Counter1"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterCounter1
    {u"Counter2"_s, u"Counter2"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterCounter2
    {u"Counter3"_s, u"Counter3"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterCounter3
    {u"Counter4"_s, u"Counter4"_s, IUInteger, true, true, u""_s, AllDetectors}, // CounterCounter4
    {u"Counter5"_s, u"Counter5"_s, IUInteger, true, true, u""_s, OnlyR9}, // CounterCounter5
    {u"Counter6"_s, u"Counter6"_s, IUInteger, true, true, u""_s, OnlyR9}, // CounterCounter6
    {u"Counter7"_s, u"Counter7"_s, IUInteger, true, true, u""_s, OnlyR9}, // CounterCounter7
    {u"Counter8"_s, u"Counter8"_s, IUInteger, true, true, u""_s, OnlyR9}, // CounterCounter8
    {u"TotalSum"_s, u"TotalSum"_s, IFloat, true, true, u"%20.4f"_s, AllDetectors}, // HistoryTotalSum
    {u"TotalTime"_s, u"TotalTime"_s, IFloat, true, true, u"%1.4f"_s, AllDetectors}, // HistoryTotalTime
    {u"Transmission"_s, u"Transmission"_s, IFloat, true, true, u"%6.4f"_s, AllDetectors}, // HistoryTransmission
    {u"Scaling"_s, u"Scaling"_s, IFloat, true, true, u"0.0000e+00;-0.0000e+00"_s, AllDetectors}, // HistoryScaling
    {u"BeamcenterX"_s, u"BeamcenterX"_s, IFloat, true, true, u"%5.2f"_s, AllDetectors}, // HistoryBeamcenterX
    {u"BeamcenterY"_s, u"BeamcenterY"_s, IFloat, true, true, u"%5.2f"_s, AllDetectors}, // HistoryBeamcenterY
    {u"RadialSteps"_s, u"RadialSteps"_s, IFloat, true, true, u"%4.2f"_s, AllDetectors}, // HistoryRadialSteps
    {u"SectorCenter"_s, u"SectorCenter"_s, IFloat, true, true, u"%5.1f"_s, AllDetectors}, // HistorySectorCenter
    {u"SectorWidth"_s, u"SectorWidth"_s, IFloat, true, true, u"%5.1f"_s, AllDetectors}, // HistorySectorWidth
    {u"MaskFile"_s, u"MaskFile"_s, IWord, true, false, u""_s, AllDetectors}, // HistoryMaskFile
    {u"Attenuation"_s, u"Attenuation"_s, IFloat, true, true, u"0.0000e+00;-0.0000e+00"_s, AllDetectors}, // HistoryAttenuation
    {u"Probability"_s, u"Probability"_s, IFloat, true, true, u"0.0000e+00;-0.0000e+00"_s, AllDetectors}, // HistoryProbability
    {u"Cycles"_s, u"Cycles"_s, IUInteger, true, true, u""_s, AllDetectors}, // HistoryCycles
    {u"SeriesStart"_s, u"SeriesStart"_s, IUInteger, true, true, u""_s, AllDetectors}, // HistorySeriesStart
    {u"ChannelNumber"_s, u"ChannelNumber"_s, IUInteger, true, true, u""_s, AllDetectors}, // HistoryChannelNumber
    {u"ChannelStart"_s, u"ChannelStart"_s, IFloat, true, true, u"SPECIAL"_s, AllDetectors}, // HistoryChannelStart
    {u"ChannelWidth"_s, u"ChannelWidth"_s, IFloat, true, true, u"SPECIAL"_s, AllDetectors}, // HistoryChannelWidth
    {u"ChannelCenter"_s, u"ChannelCenter"_s, IFloat, true, true, u"SPECIAL"_s, AllDetectors}, // HistoryChannelCenter
    {u"Import"_s, u"Import"_s, IText, true, false, u""_s, AllDetectors}, // HistoryImport
    {u"Sample-BG"_s, u"Sample-BG"_s, IText, true, false, u""_s, AllDetectors}, // HistorySampleBG
    {u"Merged"_s, u"Merged"_s, IText, true, false, u""_s, AllDetectors}, // HistoryMerged
    {u"Operation"_s, u"Operation"_s, IText, true, false, u""_s, AllDetectors}, // HistoryOperation
    {u"Multiplier"_s, u""_s, IFloat, false, false, u"0.000000e+00;-0.000000e+00"_s, NoDetectors}, // DefaultMultiplier
    {u"Offset"_s, u""_s, IFloat, false, false, u"0.000000e+00;-0.000000e+00"_s, NoDetectors}, // DefaultOffset
    {u"Only1YPerX"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultOnly1YPerX
    {u"MaskNegative"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultMaskNegative
    {u"Lambda"_s, u""_s, IFloat, false, false, u"%5.3f"_s, NoDetectors}, // DefaultLambda
    {u"SD"_s, u""_s, IFloat, false, false, u"%5.3f"_s, NoDetectors}, // DefaultSD
    {u"BeamcenterX"_s, u""_s, IFloat, false, false, u"%5.2f"_s, NoDetectors}, // DefaultBeamcenterX
    {u"BeamcenterY"_s, u""_s, IFloat, false, false, u"%5.2f"_s, NoDetectors}, // DefaultBeamcenterY
    {u"UseDefault"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultUseDefault
    {u"RadialSteps"_s, u""_s, IFloat, false, false, u"%4.2f"_s, NoDetectors}, // DefaultRadialSteps
    {u"Sectors"_s, u""_s, IUInteger, false, false, u""_s, NoDetectors}, // DefaultSectors
    {u"SectorStart"_s, u""_s, IFloat, false, false, u"%5.1f"_s, NoDetectors}, // DefaultSectorStart
    {u"SectorWidth"_s, u""_s, IFloat, false, false, u"%5.1f"_s, NoDetectors}, // DefaultSectorWidth
    {u"SectorInc"_s, u""_s, IFloat, false, false, u"%5.1f"_s, NoDetectors}, // DefaultSectorIncrement
    {u"SectorOpposite"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultSectorOpposite
    {u"MaskFile"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultMaskFile
    {u"CalcMode"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultCalcMode
    {u"MagFit"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultMagFit
    {u"ResolutionLambda"_s, u""_s, IFloat, false, false, u"%5.4f"_s, NoDetectors}, // DefaultResolutionLambda
    {u"ResolutionBeam"_s, u""_s, IFloat, false, false, u"%5.4f"_s, NoDetectors}, // DefaultResolutionBeam
    {u"AreaLimits"_s, u""_s, IText, false, false, u""_s, NoDetectors}, // DefaultAreaLimits
    {u"Deadtime"_s, u""_s, IFloat, false, false, u"0.0000e+00;-0.000e+00"_s, NoDetectors}, // DefaultDeadtime
    {u"Normalizer"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // DefaultNormalizer
    {u"PolarizerEfficiency"_s, u""_s, IFloat, false, false, u"0.000"_s, NoDetectors}, // DefaultPolarizerEfficiency
    {u"FlipperEfficiency"_s, u""_s, IFloat, false, false, u"0.000"_s, NoDetectors}, // DefaultFlipperEfficiency
    {u"CellTransmission"_s, u""_s, IFloat, false, false, u"0.0000"_s, NoDetectors}, // DefaultCellTransmission
    {u"Language"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // InitializationLanguage
    {u"Location"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // InitializationLocation
    {u"Detector"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // InitializationDetector
    {u"WorkDirectory"_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // InitializationDirectoryWork
    {u"Comment"_s, u"Comment"_s, IComment, true, false, u""_s, AllDetectors}, // CommentComment
    {u""_s, u""_s, IFloat, true, false, u" 0.000e+00;-0.000e+00"_s, AllDetectors}, // CountsFloat
    {u""_s, u""_s, IUInteger, true, false, u""_s, AllDetectors}, // CountsInteger
    {u""_s, u""_s, IWord, false, false, u""_s, NoDetectors}, // NoItem
}};

// Row order must follow TBlock, because BlockOfItem casts the row index to a block. The two items
// in a row are the first and last of an inclusive range in TItem order, so moving an item in the
// enum can move it to another block, and a new item placed after a block's last one needs that row
// changed. NoItem in both places marks a block without keyed items.
const std::array<TBlockProperties, BlockCount> BlockTable = {{
    {u"%File"_s,           FileName,                    FileContentY,            true,  false},
    {u"%Version"_s,        VersionVorkas,               VersionQMesyDAQlib,      true,  false},
    {u"%Sample"_s,         SampleName,                  SampleIEEE8,             true,  false},
    {u"%Setup"_s,          SetupChpSlit,                SetupHVB,                true,  false},
    {u"%Counter"_s,        CounterSum,                  CounterCounter8,         true,  false},
    {u"%History"_s,        HistoryTotalSum,             HistoryOperation,        true,  false},
    {u"%Default"_s,        DefaultMultiplier,           DefaultCellTransmission, false, false},
    {u"%Initialization"_s, InitializationDirectoryWork, InitializationDetector,  false, false},
    {u"%Comment"_s,        CommentComment,              CommentComment,          true,  false},
    {u"%Counts"_s,         NoItem,                      NoItem,                  true,  true},
    {u"%Errors"_s,         NoItem,                      NoItem,                  true,  true},
    {u"%Mask"_s,           NoItem,                      NoItem,                  false, false},
    {u"%Commands"_s,       NoItem,                      NoItem,                  false, true},
    {u"%Preset"_s,         NoItem,                      NoItem,                  false, false},
    {u""_s,                NoItem,                      NoItem,                  false, false},
    {u""_s,                NoItem,                      NoItem,                  false, false},
}};
// clang-format on

TBlock BlockOfItem(TItem item) {
    // Only the header blocks are searched, in table order, and the first range that holds the item
    // wins. SampleOmega, for instance, lies between SampleName and SampleIEEE8 and so gives the
    // block of "%Sample". CountsFloat and CountsInteger lie in no range and give NoBlock.
    for (int b = 0; b < HeaderBlockCount; ++b) {
        const TBlockProperties& block = BlockTable[static_cast<std::size_t>(b)];
        // A row from NoItem to NoItem is formally a range that contains NoItem. Without the first
        // test, a lookup of NoItem could return such a block instead of NoBlock.
        if (block.BlockFirstItem != NoItem && block.BlockFirstItem <= item &&
            item <= block.BlockLastItem)
            return static_cast<TBlock>(b);
    }
    return NoBlock;
}

// ---------------------------------------------------------------------------------------------
// Header items

TBufferBlocks BlockLineLists;

// Must be called before the first AddItemToBlockLines of a new header. Otherwise lines left from
// the previous one would be copied along with the new ones.
void CreateBlockLineLists() {
    BlockLineLists.Clear();
}

// Does the same as CreateBlockLineLists, so the buffer remains usable afterwards. Headers already
// filled from it keep their lines, since Qt lists are values that separate on change.
void FreeBlockLineLists() {
    BlockLineLists.Clear();
}

// Replaces the list of each header block, including those for which the buffer has no lines.
// Earlier content of the header is therefore lost, not merged. The buffer itself is left
// unchanged.
void CopyBlockLinesToHeader(TBlockFileHeader& header) {
    for (int b = 0; b < HeaderBlockCount; ++b)
        header[static_cast<std::size_t>(b)] = BlockLineLists[static_cast<TBlock>(b)];
}

void CopyBlockFileHeader(const TBlockFileHeader& source, TBlockFileHeader& destination) {
    destination = source;
}

// Treats an empty text like the ItemNotFound marker. A line such as "Title=" therefore has a value
// for FindKeyValueInLines but counts as absent here.
bool IsItemFound(const QString& value) {
    return !value.isEmpty() && value != ItemNotFound;
}

// Gives the text to store for one item, or an empty string when there is nothing to store. The
// block decides the form: comments are written as they are, other blocks as "key=value".
QString MakeItemLine(TBlock block, TItem item, const QString& value) {
    // Comment lines have no key, so the value alone becomes the line. This test must come before
    // the one for missing values, which applies to keyed items only.
    if (block == CommentBlock)
        return CompressSpaces(value, true);
    if (!IsItemFound(value))
        return {};
    // The key is ItemName, the first column of the item table, and not the shorter second name: a
    // sample position is written as "Position=3" and not as "Pos=3". No space may stand around
    // "=", or FindKeyValueInLines would not recognise the line.
    return ItemTable[item].ItemName + u'=' + CompressSpaces(value, true);
}

// An absent value adds no line, and the result is still ResultOK, so callers can pass every item
// without checking it first. Adding the same item twice leaves two lines, of which the later one
// counts on reading.
TResultCode AddItemToBlockLines(TBlock block, TItem item, const QString& value) {
    const QString line = MakeItemLine(block, item, value);
    if (!line.isEmpty())
        BlockLineLists[block].append(line);
    return ResultOK;
}

// Returns the text after "=" of the last line with this key, or ItemNotFound. Searching from the
// end lets a later line override an earlier one without removing it. The comparison is
// case-sensitive, and an empty list skips the loop because the signed index starts at -1.
QString FindKeyValueInLines(const QStringList& lines, const QString& key) {
    // The key must stand at the very start and be followed directly by "=": "Lambda =" and
    // " Lambda=" are no lines of the key.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines[i];
        // The length test comes first because it makes the character access valid. Testing for "="
        // right after the key keeps longer keys apart: with key "Lambda", the line "LambdaC=1" has
        // "C" at index 6 and is passed over, while "Lambda=6.0" matches and gives "6.0".
        if (line.size() > key.size() && line[key.size()] == u'=' && line.startsWith(key))
            return line.sliced(key.size() + 1);
    }
    return ItemNotFound;
}

QString ItemValueInLines(const QStringList& lines, TBlock block, TItem item) {
    // A comment has no key to look for, so the last line of the block stands for its value. If
    // that line is empty the comment counts as not found, even when earlier lines hold text.
    if (block == CommentBlock) {
        if (lines.isEmpty() || lines.back().isEmpty())
            return ItemNotFound;
        return lines.back();
    }
    // Names are unique only within a block: "Lambda", "SD" and "MaskFile" occur both as measured
    // and as default items. The lines passed in must therefore come from the item's own block.
    const QString value = FindKeyValueInLines(lines, ItemTable[item].ItemName);
    // A line with the value ItemRemove hides the item. As the last line wins, appending such a
    // line is enough to cancel all earlier ones with the same key.
    return value == ItemRemove ? ItemNotFound : value;
}

// The lookup on which the other header readers below are built. A missing item, a removed one and
// a block outside the header all give ItemNotFound, so callers can't tell these cases apart.
QString GetHeaderItemValue(const TBlockFileHeader& header, TBlock block, TItem item) {
    // A header has lists for the first HeaderBlockCount blocks only, so this test keeps the index
    // below within range.
    if (static_cast<int>(block) >= HeaderBlockCount)
        return ItemNotFound;
    return ItemValueInLines(header[block], block, item);
}

// A missing item needs no separate test: ItemNotFound goes through the same conversion as any
// other text and comes out as the undefined value.
double GetHeaderItemFloat(const TBlockFileHeader& header, TBlock block, TItem item) {
    return StrToFloatOrUndefined(GetHeaderItemValue(header, block, item));
}

// Works like GetHeaderItemFloat but marks absence with UndefinedInteger, so results of the two
// must be tested against different markers.
std::int32_t GetHeaderItemInteger(const TBlockFileHeader& header, TBlock block, TItem item) {
    return StrToIntOrUndefined(GetHeaderItemValue(header, block, item));
}

// Looks for one value shared by all headers. Values are compared as exact text, so "6.0" and
// "6.00" are not common. The average is always left undefined here; the two average functions
// below provide it.
TResultCode GetCommonHeaderItem(const TBlockFileHeaders& headers, TBlock block, TItem item,
                                TCommonHeaderItemResults& results) {
    // Both results are set before the first return, so nothing from an earlier call remains when
    // the list is empty.
    results.CommonAverage = UndefinedFloat;
    results.CommonString = ItemNotFound;
    if (headers.empty())
        return ResultNotFound;
    const QString first = GetHeaderItemValue(headers.front(), block, item);
    for (std::size_t h = 1; h < headers.size(); ++h) {
        // A header without the item gives ItemNotFound and so differs from one that has it, which
        // makes the item not common. The first difference settles the result, and the remaining
        // headers are not read.
        if (GetHeaderItemValue(headers[h], block, item) != first) {
            results.CommonString = ItemNotCommon;
            return ResultNotCommon;
        }
    }
    results.CommonString = first;
    // If every header lacks the item, they all agree on ItemNotFound. That agreement must be
    // reported as not found and not as a common value. A single header always agrees with itself.
    return first == ItemNotFound ? ResultNotFound : ResultOK;
}

namespace {

// The average over headers of an item read by readValue, which gives undefinedValue for an
// absent or non-numeric item.
template <typename ReadValue>
TResultCode CommonAverage(const TBlockFileHeaders& headers, TBlock block, TItem item,
                          TCommonHeaderItemResults& results, ReadValue readValue,
                          double undefinedValue) {
    // Handled apart because with no headers allDefined would stay true and a mean over no values
    // would be taken. The average here is UndefinedFloat even for the integer version, unlike the
    // undefinedValue given further down.
    if (headers.empty()) {
        results = {ItemNotFound, UndefinedFloat};
        return ResultNotFound;
    }
    TStatisticsX statistics;
    bool anyDefined = false;
    bool allDefined = true;
    for (const TBlockFileHeader& header : headers) {
        const auto value = readValue(header, block, item);
        // Integers are widened to double, which holds each 32-bit value exactly, so the marker
        // still compares equal. The marker must be an ordinary number, since a NaN would never
        // equal itself.
        if (static_cast<double>(value) == undefinedValue) {
            allDefined = false;
        } else {
            anyDefined = true;
            // One value per header: a list never reaches the 32-bit count limit.
            (void)statistics.AddX(static_cast<double>(value));
        }
    }
    // The average functions give no common text, so a string left from an earlier call is cleared.
    results.CommonString.clear();
    // A mean is given only if every header has a number: 2 and 4 give 3 with ResultOK, but 2 and a
    // missing value give undefinedValue with ResultNotCommon. ResultOK does not mean that the
    // values are equal.
    if (allDefined) {
        // MeanX is read only after Calculate, which evaluates the values gathered by AddX.
        statistics.Calculate();
        results.CommonAverage = statistics.MeanX;
        return ResultOK;
    }
    results.CommonAverage = undefinedValue;
    // Separates an item that some headers have from one that none has. In both cases the average
    // is undefined, so only the result code shows the difference.
    return anyDefined ? ResultNotCommon : ResultNotFound;
}

} // namespace

TResultCode GetCommonHeaderItemAverageFloat(const TBlockFileHeaders& headers, TBlock block,
                                            TItem item, TCommonHeaderItemResults& results) {
    // The average of float items. Absence is marked by UndefinedFloat, both for each header and in
    // the result.
    return CommonAverage(headers, block, item, results, GetHeaderItemFloat, UndefinedFloat);
}

TResultCode GetCommonHeaderItemAverageInteger(const TBlockFileHeaders& headers, TBlock block,
                                              TItem item, TCommonHeaderItemResults& results) {
    // The average is a double even for integer items: 1 and 2 give 1.5. If a header lacks the
    // item, the result holds UndefinedInteger as a double, so callers must compare with that and
    // not with UndefinedFloat.
    return CommonAverage(headers, block, item, results, GetHeaderItemInteger,
                         static_cast<double>(UndefinedInteger));
}
