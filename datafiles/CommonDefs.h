#pragma once

// The one settings record of the program and the enumerations of the options it remembers.
// Every run starts from the compiled-in defaults; the initialization file and the windows
// change them; nothing is written back at exit.

#include "datafiles/BlockFileDefs.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

enum TNormalizer : std::uint8_t {
    NormalizerMoni1,
    NormalizerMoni2,
    NormalizerMoni3,
    NormalizerTime,
    NoNormalizer
};

// The counter item that holds each normalizer in raw data files.
extern const std::array<TItem, 5> NormalizerItems;

// ReadFast reads a block file up to its "%Counts" block line only; ReadFull reads it whole.
enum TReadMode : std::uint8_t { ReadFast, ReadFull };

enum TReductionKind : std::uint8_t { ReductionKindStandard, ReductionKindFlipper };
// Written as the "Reduction" item of data-reduction command files and compared exactly.
extern const std::array<QString, 2> ReductionKindNames;

enum TScaleToFile : std::uint8_t { ScaleToFileAlways, ScaleToFileDataManager, ScaleToFileNever };
enum TEditMaskPosition : std::uint8_t {
    EditMaskColumn,
    EditMaskRow,
    EditMaskRectangle,
    EditMaskSector
};
enum TPolarisKind : std::uint8_t { PolarisKindMagicBox, PolarisKindMagnetCell };
enum TPolarisSortTransAni : std::uint8_t { PolarisSortTransAniWTL, PolarisSortTransAniILLD22 };

enum TModifySource : std::uint8_t { ModifyAll, ModifyRaw, ModifyAni, ModifyIso };
enum TTimeSeriesStart : std::uint8_t {
    TimeSeriesStartFirstFile,
    TimeSeriesStartBeforeFirstFile,
    TimeSeriesStartAfterFirstFile,
    TimeSeriesStartTime
};
enum TCalculationsOperand : std::uint8_t { CalculationsOperandFile, CalculationsOperandScalar };
enum TCalculationsOperation : std::uint8_t {
    CalculationsOperationAddition,
    CalculationsOperationSubtraction,
    CalculationsOperationMultiplication,
    CalculationsOperationDivision
};

enum TListmodeSource : std::uint8_t {
    ListmodeSourceWTLMesydaq1,
    ListmodeSourceWTLMesydaq2,
    ListmodeSourceILLD22
};
enum TListmodeChannelsWidth : std::uint8_t {
    ListmodeChannelsWidthLinear,
    ListmodeChannelsWidthExponential
};
enum TListmodeChannelsA : std::uint8_t {
    ListmodeChannelsASec,
    ListmodeChannelsASecSplit,
    ListmodeChannelsAHzSplit
};
enum TListmodeTrigger : std::uint8_t {
    ListmodeTriggerNone,
    ListmodeTriggerCh1,
    ListmodeTriggerCh2,
    ListmodeTriggerCh3,
    ListmodeTriggerCh4,
    ListmodeTriggerFrequency,
    ListmodeTriggerPeriod
};
enum TListmodeTriggerStart : std::uint8_t {
    ListmodeTriggerStartFile,
    ListmodeTriggerStartCh1,
    ListmodeTriggerStartCh2,
    ListmodeTriggerStartCh3,
    ListmodeTriggerStartCh4
};
enum TListmodeTriggerWTLMesydaq1 : std::uint8_t {
    ListmodeTriggerWTLMesydaq1None,
    ListmodeTriggerWTLMesydaq1Fast,
    ListmodeTriggerWTLMesydaq1Slow
};
enum TListmodeRange : std::uint8_t { ListmodeRangeAll, ListmodeRangeTime, ListmodeRangeTriggers };
enum TListmodeMonitor : std::uint8_t {
    ListmodeMonitorCh1,
    ListmodeMonitorCh2,
    ListmodeMonitorCh3,
    ListmodeMonitorCh4,
    ListmodeMonitorStatic,
    ListmodeMonitorFixed
};
enum TListmodeOutput : std::uint8_t { ListmodeOutputIndividual, ListmodeOutputAdd };

enum TImportSource : std::uint8_t {
    ImportAniWTLDrim,
    ImportAniILLD11,
    ImportAniILLD22z,
    ImportAniIllD22gz,
    ImportRawILLZ01,
    ImportAniILLZee,
    ImportAniLLBPaxe,
    ImportAniLLBPaxy
};
enum TImportWTLDrimDetector : std::uint8_t {
    ImportWTLDrimDetector16,
    ImportWTLDrimDetector32,
    ImportWTLDrimDetector64
};
enum TExportSource : std::uint8_t { ExportRawData, ExportAniData, ExportIsoData };

enum TDataGroupRunsFiles : std::uint8_t { DataGroupRuns, DataGroupFiles };

struct TSetGlb {
    // Data directories and detector. Both directories end in a path delimiter.
    QString DataDirectoryWork = DefaultDataDirectory();
    QString DataDirectoryRead = DefaultDataDirectory();
    TLocation Location = LocOKR;
    std::int32_t DetectorNumber = 0; // index into LocationTable[Location].DetectorsAtLocation
    std::int32_t DetectorSizeX = 0;  // cells
    std::int32_t DetectorSizeY = 0;
    double DetectorCellSize = 0.0; // mm
    double DetectorDeadtime = 0.0; // s

    // User interface and output.
    TLanguage Language = English;
    std::int32_t Printer = 0;
    TGraphFormat GraphFormat = GraphFormatEMF;

    // Data handling.
    TNormalizer Normalizer = NormalizerMoni2;
    TReadMode ReadMode = ReadFast;
    bool StrictNumbering = true;
    double FlipperFrequency = 0.0;
    double FlipperAmplitude = 0.0;
    double FlipperPickup = 0.0;

    // 2-D viewer, 1-D viewer, data reduction, transmission, polarisation, radial averaging.
    std::int32_t AniplotTimePerImage = 1;
    TScaleToFile AniplotScaleToFile = ScaleToFileAlways;
    std::int32_t AniplotShowMaskTime = 1;
    TCompareOperation AniplotEditMaskCompareValueMin = CompareIgnore;
    TCompareOperation AniplotEditMaskCompareValueMax = CompareIgnore;
    TEditMaskPosition AniplotEditMaskPosition = EditMaskColumn;
    std::uint16_t AniplotHeaderinfoColWidth = 0;
    std::uint16_t IsoplotMultiplierIncrementIndex = 1;
    std::uint16_t IsoplotOffsetIncrementIndex = 3;
    std::int32_t IsoplotInfoItem = 0;
    TReductionKind AniReductionKind = ReductionKindStandard;
    std::int32_t AniInfoItem = 1;
    bool AniOverwrite = false;
    std::int32_t TransInfoItem = 1;
    TPolarisKind PolarisKind = PolarisKindMagicBox;
    std::int32_t PolarisInfoItem = 1;
    TPolarisSortTransAni PolarisSortTransAni = PolarisSortTransAniWTL;
    double PolarisPolarizerEfficiency = 0.99;
    double PolarisFlipperEfficiency = 0.96;
    double PolarisCellTransmission = 0.95;
    bool RadialOverwrite = false;

    // List and modify windows.
    bool ListAreaCalculate = false;
    bool ListAreaSum = true;
    bool ListAreaErrorSum = false;
    bool ListAreaCenterXY = false;
    bool ListAreaGravityXY = true;
    bool ListAreaCenterQ = false;
    bool ListAreaGravityQ = false;
    bool ListAreaBeamWidth = false;
    bool ListAreaNormalizeMonitor = true;
    bool ListAreaNormalizeDeadtime = true;
    bool ListAreaNormalizeCells = false;
    bool ListAutomatic = false;
    std::int32_t ListTimeUnit = 60;
    TModifySource ModifySource = ModifyAll;
    bool ModifyTimeSeriesApply = false;
    TTimeSeriesStart ModifyTimeSeriesStart = TimeSeriesStartFirstFile;
    bool ModifyCalculationsApply = false;
    TCalculationsOperand ModifyCalculationsOperand = CalculationsOperandFile;
    TCalculationsOperation ModifyCalculationsOperation = CalculationsOperationAddition;
    bool ModifyOverwrite = true;

    // Listmode window.
    TListmodeSource ListmodeSource = ListmodeSourceWTLMesydaq2;
    std::int32_t ListmodeChannelsNumber = 100;
    TListmodeChannelsWidth ListmodeChannelsWidth = ListmodeChannelsWidthLinear;
    TListmodeChannelsA ListmodeChannelsA = ListmodeChannelsASec;
    TListmodeTrigger ListmodeTrigger = ListmodeTriggerNone;
    TListmodeTriggerStart ListmodeTriggerStart = ListmodeTriggerStartFile;
    TListmodeTriggerWTLMesydaq1 ListmodeTriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1None;
    TListmodeRange ListmodeRange = ListmodeRangeAll;
    std::int32_t ListmodeRangeTimeMinH = 0;
    std::int32_t ListmodeRangeTimeMinM = 0;
    std::int32_t ListmodeRangeTimeMinS = 0;
    std::int32_t ListmodeRangeTimeMaxH = 0;
    std::int32_t ListmodeRangeTimeMaxM = 0;
    std::int32_t ListmodeRangeTimeMaxS = 0;
    std::int32_t ListmodeRangeTriggersMin = 1;
    std::int32_t ListmodeRangeTriggersMax = 1;
    TListmodeMonitor ListmodeMonitor1 = ListmodeMonitorCh1;
    TListmodeMonitor ListmodeMonitor2 = ListmodeMonitorCh2;
    bool ListmodeMonitor1Average = false;
    bool ListmodeMonitor2Average = false;
    std::int32_t ListmodeMonitor1Value = 1;
    std::int32_t ListmodeMonitor2Value = 1;
    bool ListmodeStatisticsHistogram = false;
    std::int32_t ListmodeStatisticsHistogramMinimum = 0;
    std::int32_t ListmodeStatisticsHistogramMaximum = 10000;
    std::int32_t ListmodeStatisticsHistogramStepwidth = 10;
    bool ListmodeStatisticsCell = false;
    std::int32_t ListmodeStatisticsCellValue = 0;
    bool ListmodeWTLMesydaq1Repair = true;
    bool ListmodeWTLMesydaq2Sort = true;
    bool ListmodeWTLMesydaq2Threshold = false;
    std::int32_t ListmodeWTLMesydaq2ThresholdValue = 100;
    bool ListmodeTransferList = false;
    TListmodeOutput ListmodeOutput = ListmodeOutputIndividual;

    // Import and export windows.
    TImportSource ImportSource = ImportAniIllD22gz;
    std::int32_t ImportWTLDrimChannels = 512;
    TImportWTLDrimDetector ImportWTLDrimDetector = ImportWTLDrimDetector64;
    std::int32_t ImportILLD11D22IEEE1 = 97;
    std::int32_t ImportILLD11D22IEEE2 = 33;
    std::int32_t ImportILLD11D22IEEE3 = 123;
    std::int32_t ImportILLD11D22IEEE4 = 104;
    std::int32_t ImportILLD11D22IEEE5 = 111;
    std::int32_t ImportILLD11D22IEEE6 = 37;
    std::int32_t ImportILLD11D22IEEE7 = 116;
    std::int32_t ImportILLD11D22IEEE8 = 117;
    std::int32_t ImportILLD11D22Wait = 1; // seconds between checks for the decompressed file
    double ImportLLBPaxePaxySampleWindow = 0.0;
    TExportSource ExportSource = ExportIsoData;
    std::int32_t ExportDatOutputFileNameType = 1;

    // Data groups, search and text output.
    TDataGroupRunsFiles DataGroupRunsFiles = DataGroupRuns;
    std::int32_t DataGroupPerGroup = 1;
    std::int32_t DataGroupNumberOfGroups = 1;
    bool DataGroupDetails = true;
    bool ExtractRunPattern = false;
    bool SearchDataFiles = false;
    bool RegularExpressions = true;
    std::int32_t OutputTextCharSize = 10;
    TTextOrientation OutputTextOrientation = TextOrientationPortrait;

    // The user's home directory with a trailing delimiter: the default of both data
    // directories, since a fixed drive means nothing on this platform.
    static QString DefaultDataDirectory();
};

extern TSetGlb GlobalSettings;

// The size of a detector in cells: X cells in each of Y rows.
struct TDetectorSize {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    bool operator==(const TDetectorSize&) const = default;
};

// Cells in a row and rows of a detector as array sizes; a negative size has none.
inline std::size_t Columns(TDetectorSize ASize) {
    return static_cast<std::size_t>(std::max(ASize.X, 0));
}
inline std::size_t Rows(TDetectorSize ASize) {
    return static_cast<std::size_t>(std::max(ASize.Y, 0));
}

// The detector size of the settings, for the routines that work on the current detector.
TDetectorSize CurrentDetectorSize();

// What a run reads of the detector. A run takes it from the settings once, as it starts, and
// hands it to its engines: a change of detector while the run goes on cannot reach the data
// sets it is working on.
struct TDetectorGeometry {
    std::int32_t SizeX = 0; // cells
    std::int32_t SizeY = 0;
    double CellSize = 0.0; // mm
    double Deadtime = 0.0; // s

    TDetectorSize Size() const { return {SizeX, SizeY}; }
};

// The detector of the settings.
TDetectorGeometry CurrentDetectorGeometry();

// The current detector: entry DetectorNumber of the location's detector list, or no value when
// the settings point outside the list.
std::optional<TDetector> CurrentDetector();

// Makes the detector row the settings' detector: its size, cell size and dead time, and its
// flipper thresholds, which the user may have typed over.
void CopyDetectorToSettings(const TDetectorProperties& detector, TSetGlb& settings);
