#pragma once

// The detector and location model: which detectors exist, their geometry and dead time, and
// which detectors each facility offers.

#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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
    std::int32_t HighX = 0;    // SizeX - 1
    std::int32_t HighY = 0;    // SizeY - 1
    double CellSize = 0.0;     // mm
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

// The free detector (DetOther) as the user types it in the main window or gives it in the
// initialization file. A larger size is no area detector of any facility, and the cell arrays of
// a mistyped size would exhaust the memory; cells have a size, and the dead time is not negative.
inline constexpr std::int32_t FreeDetectorMinimumSize = 1;
inline constexpr std::int32_t FreeDetectorMaximumSize = 4096;
bool FreeDetectorFits(std::int32_t sizeX, std::int32_t sizeY, double cellSize, double deadtime);

// ---------------------------------------------------------------------------------------------
// Header vocabulary: the items, blocks and markers of block files.

// The value of an absent (or removed) item, and of an empty comment block.
inline const QString ItemNotFound = QStringLiteral("*NotFound");
// A value that deletes an item: the last line of a key wins, so a later "*Remove" hides it.
inline const QString ItemRemove = QStringLiteral("*Remove");
// The common value of an item that differs between headers.
inline const QString ItemNotCommon = QStringLiteral("*NotCommon");

enum TItemType : std::uint8_t {
    IWord,     // one word without blanks
    IText,     // free text
    ISInteger, // signed integer
    IUInteger, // unsigned integer
    IFloat,    // floating-point number
    IPFloat,   // formatted like IFloat; no item has it
    IDateTime, // date or time text
    IComment   // a comment line
};

// Every header item. The items of a block lie in one contiguous stretch (BlockTable).
enum TItem : std::uint8_t {
    FileName,                    // 0
    FileDate,                    // 1
    FileTime,                    // 2
    FileType,                    // 3
    FileReduction,               // 4
    FileLogging,                 // 5
    FileDataSize,                // 6
    FileDataSizeX,               // 7
    FileDataSizeY,               // 8
    FileFromDate,                // 9
    FileFromTime,                // 10
    FileToDate,                  // 11
    FileToTime,                  // 12
    FileTitle,                   // 13
    FileUser,                    // 14
    FileContentX,                // 15
    FileContentY,                // 16
    VersionVorkas,               // 17
    VersionQMesyDAQ,             // 18
    VersionQMesyDAQif,           // 19
    VersionQMesyDAQlib,          // 20
    SampleName,                  // 21
    SampleBackground,            // 22
    SampleEnvironment,           // 23
    SamplePosition,              // 24
    SampleOmega,                 // 25
    SamplePhi,                   // 26
    SampleChi,                   // 27
    SampleOmegaX,                // 28
    SampleTemperature,           // 29
    SampleTempDev,               // 30
    SampleTemp1,                 // 31
    SampleTemp2,                 // 32
    SampleTemp3,                 // 33
    SampleTemp4,                 // 34
    SampleTemp5,                 // 35
    SampleMagnet,                // 36
    SamplePressure,              // 37
    SampleThickness,             // 38
    SampleSlitWidth,             // 39
    SampleSlitHeight,            // 40
    SampleSlitDiameter,          // 41
    SampleFl1Setting,            // 42
    SampleFl1Frequency,          // 43
    SampleFl1Amplitude,          // 44
    SampleFl1Pickup,             // 45
    SampleGen1Frequency,         // 46
    SampleGen1Amplitude,         // 47
    SampleGen1Phase,             // 48
    SampleGen2Frequency,         // 49
    SampleGen2Amplitude,         // 50
    SampleGen2Phase,             // 51
    SampleGen3Frequency,         // 52
    SampleGen3Amplitude,         // 53
    SampleGen3Phase,             // 54
    SampleIEEE1,                 // 55
    SampleIEEE2,                 // 56
    SampleIEEE3,                 // 57
    SampleIEEE4,                 // 58
    SampleIEEE5,                 // 59
    SampleIEEE6,                 // 60
    SampleIEEE7,                 // 61
    SampleIEEE8,                 // 62
    SetupChpSlit,                // 63
    SetupLambda,                 // 64
    SetupLambdaC,                // 65
    SetupTilting,                // 66
    SetupVShift,                 // 67
    SetupAttenuator,             // 68
    SetupAtt1,                   // 69
    SetupAtt2,                   // 70
    SetupCollimation,            // 71
    SetupPolarization,           // 72
    SetupSD,                     // 73
    SetupSY,                     // 74
    SetupDetHAngle,              // 75
    SetupDetVAngle,              // 76
    SetupBeamstop,               // 77
    SetupBeamstopX,              // 78
    SetupBeamstopY,              // 79
    SetupBeamstopY1,             // 80
    SetupBeamstopY2,             // 81
    SetupBeamstopY3,             // 82
    SetupChp1Speed,              // 83
    SetupChp1Phase,              // 84
    SetupChp1State,              // 85
    SetupChp2Speed,              // 86
    SetupChp2Phase,              // 87
    SetupChp2State,              // 88
    SetupHVA,                    // 89
    SetupHVB,                    // 90
    CounterSum,                  // 91
    CounterTime,                 // 92
    CounterMoni1,                // 93
    CounterMoni2,                // 94
    CounterMoni3,                // 95
    CounterSumTime,              // 96
    CounterSumMoni1,             // 97
    CounterSumMoni2,             // 98
    CounterSumMoni3,             // 99
    CounterMoni1Time,            // 100
    CounterMoni2Time,            // 101
    CounterMoni3Time,            // 102
    CounterCounter1,             // 103
    CounterCounter2,             // 104
    CounterCounter3,             // 105
    CounterCounter4,             // 106
    CounterCounter5,             // 107
    CounterCounter6,             // 108
    CounterCounter7,             // 109
    CounterCounter8,             // 110
    HistoryTotalSum,             // 111
    HistoryTotalTime,            // 112
    HistoryTransmission,         // 113
    HistoryScaling,              // 114
    HistoryBeamcenterX,          // 115
    HistoryBeamcenterY,          // 116
    HistoryRadialSteps,          // 117
    HistorySectorCenter,         // 118
    HistorySectorWidth,          // 119
    HistoryMaskFile,             // 120
    HistoryAttenuation,          // 121
    HistoryProbability,          // 122
    HistoryCycles,               // 123
    HistorySeriesStart,          // 124
    HistoryChannelNumber,        // 125
    HistoryChannelStart,         // 126
    HistoryChannelWidth,         // 127
    HistoryChannelCenter,        // 128
    HistoryImport,               // 129
    HistorySampleBG,             // 130
    HistoryMerged,               // 131
    HistoryOperation,            // 132
    DefaultMultiplier,           // 133
    DefaultOffset,               // 134
    DefaultOnly1YPerX,           // 135
    DefaultMaskNegative,         // 136
    DefaultLambda,               // 137
    DefaultSD,                   // 138
    DefaultBeamcenterX,          // 139
    DefaultBeamcenterY,          // 140
    DefaultUseDefault,           // 141
    DefaultRadialSteps,          // 142
    DefaultSectors,              // 143
    DefaultSectorStart,          // 144
    DefaultSectorWidth,          // 145
    DefaultSectorIncrement,      // 146
    DefaultSectorOpposite,       // 147
    DefaultMaskFile,             // 148
    DefaultCalcMode,             // 149
    DefaultMagFit,               // 150
    DefaultResolutionLambda,     // 151
    DefaultResolutionBeam,       // 152
    DefaultAreaLimits,           // 153
    DefaultDeadtime,             // 154
    DefaultNormalizer,           // 155
    DefaultPolarizerEfficiency,  // 156
    DefaultFlipperEfficiency,    // 157
    DefaultCellTransmission,     // 158
    InitializationLanguage,      // 159
    InitializationLocation,      // 160
    InitializationDetector,      // 161
    InitializationDirectoryWork, // 162
    CommentComment,              // 163
    CountsFloat,                 // 164
    CountsInteger,               // 165
    NoItem,                      // 166
};
inline constexpr int ItemCount = static_cast<int>(NoItem) + 1;

// Bit i stands for TDetector i.
using TDetectorSet = std::uint16_t;

inline constexpr TDetectorSet DetectorBit(TDetector detector) {
    return static_cast<TDetectorSet>(1u << static_cast<unsigned>(detector));
}
inline constexpr bool DetectorInSet(TDetectorSet set, TDetector detector) {
    return (set & DetectorBit(detector)) != 0;
}

struct TItemProperties {
    QString ItemName;      // the key in front of "=" in item lines
    QString ItemNameShort; // shorter display name; empty for items not stored in data files
    TItemType ItemType;
    bool ItemInDataFile;
    bool ItemWithRange; // may be given a range or tolerance in presets and selections
    // "%..." a printf-like format of one float; other non-empty text a float mask such as
    // "0.000e+00;-0.000e+00"; "SPECIAL" the channel formatting; empty for non-float items.
    QString ItemFormat;
    TDetectorSet ItemDetectors;
};

extern const std::array<TItemProperties, ItemCount> ItemTable;

enum TBlock : std::uint8_t {
    FileBlock,
    VersionBlock,
    SampleBlock,
    SetupBlock,
    CounterBlock,
    HistoryBlock,
    DefaultBlock,
    InitializationBlock,
    CommentBlock,
    CountsBlock,
    ErrorsBlock,
    MaskBlock,
    CommandBlock,
    PresetBlock,
    ExternalBlock,
    NoBlock
};
inline constexpr int BlockCount = static_cast<int>(NoBlock) + 1;
// The nine header blocks FileBlock .. CommentBlock.
inline constexpr int HeaderBlockCount = static_cast<int>(CommentBlock) + 1;
// The blocks that have a line list of their own: FileBlock .. ExternalBlock.
inline constexpr int BlockLineListCount = static_cast<int>(ExternalBlock) + 1;

struct TBlockProperties {
    QString BlockName;
    TItem BlockFirstItem;
    TItem BlockLastItem; // an empty range when the first item lies behind the last
    bool BlockInDataFile;
    bool BlockWithLeadingSpaces; // lines are stored with their leading blanks
};

extern const std::array<TBlockProperties, BlockCount> BlockTable;

// The block an item belongs to by its place in the enumeration, or NoBlock for the items
// outside every block (and for the initialization items, whose block range is empty).
TBlock BlockOfItem(TItem item);

// One file's header: the lines of each header block in file order, without the block line.
using TBlockFileHeader = std::array<QStringList, HeaderBlockCount>;
using TBlockFileHeaders = std::vector<TBlockFileHeader>;

struct TCommonHeaderItemResults {
    QString CommonString;
    double CommonAverage = UndefinedFloat;
};

// The line lists of the blocks that hold lines, FileBlock .. ExternalBlock: the blocks of one
// block file in memory. A value: it is moved from one owner to the next, never shared.
struct TBufferBlocks {
    std::array<QStringList, BlockLineListCount> Lists;

    // NoBlock has no list.
    QStringList& operator[](TBlock block) { return Lists.at(static_cast<std::size_t>(block)); }
    const QStringList& operator[](TBlock block) const {
        return Lists.at(static_cast<std::size_t>(block));
    }
    // The nine header blocks FileBlock .. CommentBlock.
    std::span<const QStringList, HeaderBlockCount> HeaderLists() const {
        return std::span<const QStringList, HeaderBlockCount>(Lists.data(), HeaderBlockCount);
    }
    void Clear() {
        for (QStringList& list : Lists)
            list.clear();
    }
};

// The blocks of the last data file read by the shared header loader, or the lines of the last
// foreign text file read.
extern TBufferBlocks BlockLineLists;

// The lists exist for the whole run; these only empty them.
void CreateBlockLineLists();
void FreeBlockLineLists();

// Copies the header blocks of BlockLineLists into the header.
void CopyBlockLinesToHeader(TBlockFileHeader& header);
void CopyBlockFileHeader(const TBlockFileHeader& source, TBlockFileHeader& destination);

// False for an empty value and for ItemNotFound.
bool IsItemFound(const QString& value);

// The item line key=value with the value trimmed (only the comment text for CommentBlock);
// empty when the value is not found.
QString MakeItemLine(TBlock block, TItem item, const QString& value);

// Appends the item line to the block's list in BlockLineLists unless it is empty.
TResultCode AddItemToBlockLines(TBlock block, TItem item, const QString& value);

// The value behind the first "=" of the last line of the lines that begins with key + "=",
// unchanged; ItemNotFound when there is none. ItemRemove is returned as it stands.
QString FindKeyValueInLines(const QStringList& lines, const QString& key);

// The item lookup of block files: the last line of the key wins and ItemRemove reads as
// ItemNotFound; the comment item is the last line of the comment block.
QString ItemValueInLines(const QStringList& lines, TBlock block, TItem item);

// The item lookup in a header; ItemNotFound for a block that is no header block.
QString GetHeaderItemValue(const TBlockFileHeader& header, TBlock block, TItem item);
double GetHeaderItemFloat(const TBlockFileHeader& header, TBlock block, TItem item);
std::int32_t GetHeaderItemInteger(const TBlockFileHeader& header, TBlock block, TItem item);

// The value text all headers share (ResultOK), ItemNotCommon when they differ
// (ResultNotCommon), ItemNotFound when no header has the item or the list is empty
// (ResultNotFound).
TResultCode GetCommonHeaderItem(const TBlockFileHeaders& headers, TBlock block, TItem item,
                                TCommonHeaderItemResults& results);
// The mean of a numeric item when every header has a number for it (ResultOK); otherwise the
// undefined marker of the variant and ResultNotCommon when some had one, ResultNotFound when
// none had. No partial average is given. An empty list gives ItemNotFound, UndefinedFloat and
// ResultNotFound.
TResultCode GetCommonHeaderItemAverageFloat(const TBlockFileHeaders& headers, TBlock block,
                                            TItem item, TCommonHeaderItemResults& results);
TResultCode GetCommonHeaderItemAverageInteger(const TBlockFileHeaders& headers, TBlock block,
                                              TItem item, TCommonHeaderItemResults& results);
