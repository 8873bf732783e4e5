#pragma once

// The contents of data files: the counts of raw and anisotropic 2-D files and the points of
// isotropic 1-D curves, their loading (with the summing of raw files) and their writing, and
// the two small physics helpers of the program, the statistical error of a count and the
// dead-time correction.
//
// Layouts of the raw-line blocks:
// - raw "%Counts": DetectorSizeX x DetectorSizeY numbers in cell order (row y = 0 first, x
//   fastest), separated by blanks and/or commas, any number per line; written as integers,
//   8 per line, joined by ",";
// - anisotropic "%Counts" and "%Errors": the same cell order in 10-character fields
//   " 0.000e+00" without separators, 8 per line; an invalid cell has the count 0 and the error
//   9.999e+99;
// - isotropic "%Counts": one point per line, x, y, signed y error (positive: unmasked), then
//   optionally an x error and/or a column number.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <vector>

class TExecutionLog;

// What the y values of a data file are (the "ContentY" item of "%File"); set by the
// processing windows.
enum TFileContentsY : std::uint8_t {
    ContentYCut,
    ContentYAvgSector,
    ContentYAvgFull,
    ContentYFitNuc,
    ContentYFitMag,
    ContentYFitAdd,
    ContentYStandard,
    ContentYFlipperOn,
    ContentYFlipperOff,
    ContentYFlipperOnMinusOff,
    ContentYFlipperOnPlusOffHalf,
    ContentYPolarisPlusPlus,
    ContentYPolarisPlusMinus,
    ContentYPolarisMinusPlus,
    ContentYPolarisMinusMinus,
    ContentYUnknown
};

// One 2-D data set, [y][x] with DetectorSizeY rows of DetectorSizeX cells.
struct TAniPoints {
    TFloat2DArray CellsCounts;
    TFloat2DArray CellsErrors;
    TBoolean2DArray CellsInvalid; // True: the cell is excluded
    // "Sum" of "%Counter"; UndefinedInteger for anisotropic data.
    std::int32_t TotalSum = 0;
    // s: "Time" of "%Counter" for raw data, "TotalTime" of "%History" for anisotropic data.
    double TotalTime = 0.0;
    // The chosen monitor or the time of raw data; UndefinedFloat for anisotropic data and when
    // no normalizer was chosen.
    double TotalNormalizer = 0.0;
    TFileType DataType = UndefinedType; // RawData or AniData once loaded
    TFileContentsY FileContent = ContentYUnknown;
};

// One 1-D curve.
struct TIsoPoints {
    std::uint16_t NumberOfPoints = 0;
    double AverageX = UndefinedFloat; // the mean x; undefined without points
    double SumY = 0.0;                // set by the 1-D windows
    std::int32_t PointType = 0;       // set by the 1-D windows
    TFloat1DArray PointsX;
    TFloat1DArray PointsY;
    TFloat1DArray PointsXE;
    TFloat1DArray PointsYE;
    TBoolean1DArray PointsUnmasked;
    TInteger1DArray PointsColumn; // UndefinedInteger when the file names no column
};

// Per loaded file of a reduction or transmission data set. Values a file does not give are
// undefined.
struct TAniIndividualValue {
    std::int32_t MinExtensionOut = 0; // set by the windows
    bool MinExtensionOutModified = false;
    double Transmission = UndefinedFloat;
    double Scaling = UndefinedFloat;
    double Attenuation = UndefinedFloat;
    double Probability = UndefinedFloat;
    TFileType DataType = UndefinedType;
};
using TAniIndividualValues = std::vector<TAniIndividualValue>;

// Per loaded file of a radial-averaging data set.
struct TRadialIndividualValue {
    std::int32_t MinExtensionOut = 0; // set by the window
    bool MinExtensionOutModified = false;
    double LambdaIn = UndefinedFloat;
    double SDIn = UndefinedFloat;
    double BCXIn = UndefinedFloat;
    double BCYIn = UndefinedFloat;
};
using TRadialIndividualValues = std::vector<TRadialIndividualValue>;

// ---------------------------------------------------------------------------------------------
// Counts and dead time

// The statistical (Poisson) error of a count: sqrt(N) for N > 0, else 1.
inline double CountError(double N) {
    return N > 0 ? std::sqrt(N) : 1.0;
}

// The dead-time correction 1 / (1 - N·tau / T) of a measurement of N counts in T seconds with
// a detector dead for tau seconds after each count; callers multiply counts by it.
// UndefinedFloat when it has no meaning (an undefined argument, T <= 0, or N·tau / T >= 1,
// where the detector would have been busy the whole time): the data set cannot be corrected.
double DeadtimeFactor(std::int32_t ACounts, double ADeadtime, double ATime);

// Sizes the mask to the detector and clears every cell. Without a size: the current detector.
void ClearMask(TBoolean2DArray& AMask, TDetectorSize ASize);
void ClearMask(TBoolean2DArray& AMask);

// The raw layout: counts in the detector's cell order; errors CountError of each count, no cell
// invalid. ResultErrorInBlock for a field that is no number, or for more or fewer values than
// cells. Without a size: the current detector.
TResultCode ParseCountsFree(const QStringList& ALines, TFloat2DArray& ACounts,
                            TFloat2DArray& AErrors, TBoolean2DArray& AInvalid, TDetectorSize ASize);
TResultCode ParseCountsFree(const QStringList& ALines, TFloat2DArray& ACounts,
                            TFloat2DArray& AErrors, TBoolean2DArray& AInvalid);

// The anisotropic layout of "%Counts" (CountsBlock, AInvalid untouched) or "%Errors"
// (ErrorsBlock: each error as its absolute value, AInvalid sized to the detector and a cell
// invalid when its error exceeds 9.99e+99). Each line gives its length div 10 whole fields.
// ResultErrorInBlock for a field that is no number, or for more or fewer values than cells.
// Without a size: the current detector.
TResultCode ParseCountsFixed(const QStringList& ALines, TFloat2DArray& AValues,
                             TBoolean2DArray& AInvalid, TBlock ABlock, TDetectorSize ASize);
TResultCode ParseCountsFixed(const QStringList& ALines, TFloat2DArray& AValues,
                             TBoolean2DArray& AInvalid, TBlock ABlock);

// The contents of a raw or anisotropic data file from its header and its counts blocks as read
// (LoadDataFileHeader with countsBytes), for a detector of the given size; the arrays of APoints
// are reused, and emptied on a failure. Raw files need "Sum" and "Time" of "%Counter" and the
// normalizer's counter ("Moni1" .. "Moni3" as integers, "Time"; NoNormalizer reads none):
// without them, or for counts that cannot be read, ResultErrorInBlock.
TResultCode ParseDataFileContent(const TBlockFileHeader& AHeader, const TCountsBlockBytes& ACounts,
                                 TNormalizer ANormalizer, TDetectorSize ASize, TAniPoints& APoints);

// ---------------------------------------------------------------------------------------------
// Loading

// Reads a raw or anisotropic data file of the detector's size (work directory, else read
// directory): its header blocks into BlockLineLists and AHeader, its contents into APoints,
// which starts anew (its arrays are reused). The "%Counts" and "%Errors" lines are parsed from
// the file's bytes; with AKeepCountsLines they are also kept in BlockLineLists (for writers
// that copy them as they stand), split exactly as the line reader splits them. The failures of
// LoadDataFileHeader, or those of ParseDataFileContent. Runs pass the normalizer and the
// detector they took as they started.
TResultCode LoadDataFileContent(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                                TAniPoints& APoints, TNormalizer ANormalizer,
                                TDetectorSize ADetector, bool AKeepCountsLines = false);
// On the current detector.
TResultCode LoadDataFileContent(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                                TAniPoints& APoints, TNormalizer ANormalizer,
                                bool AKeepCountsLines = false);
// With GlobalSettings.Normalizer on the current detector, for the viewers.
TResultCode LoadDataFile(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                         TAniPoints& APoints, bool AKeepCountsLines = false);

// What LoadAndAddDataFiles gathers besides the headers; the numbers are those the windows
// have always passed.
inline constexpr int LoaderKindReduction = 0;
inline constexpr int LoaderKindTransmission = 1;
inline constexpr int LoaderKindRadial = 2;

// Loads the raw or anisotropic files of a data set of the detector's size in order.
// LoaderKindReduction or LoaderKindTransmission: with AContent the counts are read and raw files
// summed into ASum (cell counts, TotalSum, TotalTime, TotalNormalizer; the errors stay 0 for the
// caller), an anisotropic file replaces ASum; without AContent only the headers are read and each
// file's
// "%History" values go to AAniValues. LoaderKindRadial: the headers only, and each file's
// wavelength, distance and beam centre go to ARadialValues. ALoaded, AHeaders and the value lists
// receive one entry per file that loaded; BlockLineLists hold the header blocks of the file read
// last. A file that fails, or whose counts would overflow the 32-bit TotalSum, is left out and
// named in one warning at the end (and, with AMemo, at once in a screen line and an English log
// line); a loaded file gets the screen line "Processing: ..." + AScreenSuffix. The progress
// window is stepped per file unless ANoProgressStep, and then the user's abort is honoured
// between files. ResultOK when at least one file loaded. For reduction and transmission, raw and
// anisotropic files together, or more than one anisotropic file, give ResultNotOK with the message
// shown, every list emptied and ASum back to zeros.
TResultCode LoadAndAddDataFiles(int AKind, const TDataFileNames& AFileNames,
                                TDataFileNames& ALoaded, TBlockFileHeaders& AHeaders,
                                TAniIndividualValues& AAniValues,
                                TRadialIndividualValues& ARadialValues, TAniPoints& ASum,
                                TExecutionLog* AMemo, const QString& AScreenSuffix,
                                bool ANoProgressStep, bool AContent, TNormalizer ANormalizer,
                                TDetectorSize ADetector);
// On the current detector.
TResultCode LoadAndAddDataFiles(int AKind, const TDataFileNames& AFileNames,
                                TDataFileNames& ALoaded, TBlockFileHeaders& AHeaders,
                                TAniIndividualValues& AAniValues,
                                TRadialIndividualValues& ARadialValues, TAniPoints& ASum,
                                TExecutionLog* AMemo, const QString& AScreenSuffix,
                                bool ANoProgressStep, bool AContent, TNormalizer ANormalizer);
// With GlobalSettings.Normalizer on the current detector, for the windows' data sets.
TResultCode LoadDataFileSet(int AKind, const TDataFileNames& AFileNames, TDataFileNames& ALoaded,
                            TBlockFileHeaders& AHeaders, TAniIndividualValues& AAniValues,
                            TRadialIndividualValues& ARadialValues, TAniPoints& ASum,
                            TExecutionLog* AMemo, const QString& AScreenSuffix,
                            bool ANoProgressStep, bool AContent);

// Reads an isotropic data file into BlockLineLists, AHeader and APoints (which starts anew):
// one point per "%Counts" line. A line with fewer than three fields, or with a field that is
// no number, gives ResultErrorInBlock (the other points are still read); more than 65535
// lines give ResultErrorInBlock and no points. The failures of LoadDataFileHeader.
TResultCode LoadIsotropicDataFile(const TDataFileName& AFileName, TBlockFileHeader& AHeader,
                                  TIsoPoints& APoints);
// The points of the "%Counts" lines of an isotropic file, as LoadIsotropicDataFile reads them.
TResultCode ParseIsotropicPoints(const QStringList& ALines, TIsoPoints& APoints);

// ---------------------------------------------------------------------------------------------
// Writing. The writers write into the work directory, replacing a file of the same name; the
// header blocks come first (WriteHeaderBlocks, "%File" with the file's name and the
// moment of writing). Write failures give ResultDiskFull, ResultWriteProtected or
// ResultCantWriteFile, a failure to create the file the open failure; a data set that does not
// cover the current detector (or, for a curve, arrays shorter than its points) gives
// ResultOutOfRange before anything is written.

// Appends the raw layout of the counts: APerLine (the files: 8) integers per line, rounded half
// to even, joined by ",". Counts are plain integers, 2147483647 included. ResultOutOfRange,
// with nothing appended, when the counts do not cover the detector or a count has no integer
// text (not finite, undefined, beyond 64 bits), which would shift every later value of the
// block. Without a size: the current detector.
TResultCode WriteCountsFree(QStringList& ALines, const TFloat2DArray& ACounts, int APerLine,
                            TDetectorSize ASize);
TResultCode WriteCountsFree(QStringList& ALines, const TFloat2DArray& ACounts, int APerLine);

// Appends the anisotropic layout of the values: APerLine 10-character fields per line, each
// followed by ASeparator, which is dropped again at the end of a line. An invalid cell, and a
// value the field cannot hold (|v| >= 9.9995e+99, not finite), is written as 0 in CountsBlock
// and as 9.999e+99 in ErrorsBlock; a value too small for the field as 0. ResultOutOfRange,
// with nothing appended, when values or mask do not cover the detector. Without a size: the
// current detector.
TResultCode WriteCountsFixed(QStringList& ALines, const TFloat2DArray& AValues,
                             const TBoolean2DArray& AInvalid, TBlock ABlock,
                             const QString& ASeparator, int APerLine, TDetectorSize ASize);
TResultCode WriteCountsFixed(QStringList& ALines, const TFloat2DArray& AValues,
                             const TBoolean2DArray& AInvalid, TBlock ABlock,
                             const QString& ASeparator, int APerLine);

// The data file AFileName.FullName + ASuffix: header blocks and the raw "%Counts" of the
// detector's cells. Without a size: the current detector.
TResultCode WriteRawDataFile(const TDataFileName& AFileName, const QString& ASuffix,
                             const TBlockFileHeader& AHeader, const TAniPoints& APoints,
                             TDetectorSize ADetector);
TResultCode WriteRawDataFile(const TDataFileName& AFileName, const QString& ASuffix,
                             const TBlockFileHeader& AHeader, const TAniPoints& APoints);

// Header blocks, "%Counts" and "%Errors" of the detector's cells. A cell whose count or error a
// field cannot hold is written as invalid in both blocks, so it reads back invalid. Without a
// size: the current detector.
TResultCode WriteAnisotropicDataFileWithSuffix(const TDataFileName& AFileName,
                                               const QString& ASuffix,
                                               const TBlockFileHeader& AHeader,
                                               const TAniPoints& APoints, TDetectorSize ADetector);
TResultCode WriteAnisotropicDataFileWithSuffix(const TDataFileName& AFileName,
                                               const QString& ASuffix,
                                               const TBlockFileHeader& AHeader,
                                               const TAniPoints& APoints);
TResultCode WriteAnisotropicDataFile(const TDataFileName& AFileName,
                                     const TBlockFileHeader& AHeader, const TAniPoints& APoints,
                                     TDetectorSize ADetector);
TResultCode WriteAnisotropicDataFile(const TDataFileName& AFileName,
                                     const TBlockFileHeader& AHeader, const TAniPoints& APoints);

// Header blocks and "%Counts", one line per point: x, y, the y error (negative for a masked
// point), the x error, then the column number when it is defined. A point with a value that
// a field cannot hold is written masked, that value as 0 (x, y) or 9.999e+99 (errors). When
// ACellsUsed is not empty, comment lines follow: the heading, then for each point up to the
// shortest of the points, ACellsUsed and ACorrelation with cells used > 0 its x, cells used
// and correlation.
TResultCode WriteIsotropicDataFileWithSuffix(const TDataFileName& AFileName, const QString& ASuffix,
                                             const TBlockFileHeader& AHeader,
                                             const TIsoPoints& APoints,
                                             const TInteger1DArray& ACellsUsed,
                                             const TFloat1DArray& ACorrelation);
TResultCode WriteIsotropicDataFile(const TDataFileName& AFileName, const TBlockFileHeader& AHeader,
                                   const TIsoPoints& APoints, const TInteger1DArray& ACellsUsed,
                                   const TFloat1DArray& ACorrelation);

// Appends the lines to the existing text file WorkPath(AFileName), as when a run's log is
// added to its command file. On failure AErrorText is the result's message in the user's
// language with the file name (a missing file: ResultFileNotFound); on success it is empty.
TResultCode WriteTextListFile(const QString& AFileName, const QStringList& ALines,
                              QString& AErrorText);
