#pragma once

// What the 1-D viewer ("Plot and Merge") decides without its window: the set of isotropic
// curves it shows (read once and kept in memory, in the order of their mean x), the legends of
// the curves, the steps of the common multiplier and offset, the history line of a merged file,
// a chart curve turned back into the points of a data file, and the values of a 1-D mask that
// can be applied at all.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/DataFiles.h"
#include "datafiles/MaskFiles.h"
#include "output/Plot1DCurves.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A data file holds at most this many points, and the set at most this many files: both are
// counted in 16 bits.
inline constexpr int MaximumIsoPoints = 65535;
inline constexpr int MaximumIsoFiles = 65535;

// The loaded curves, index i of every array being file i, in curve order.
struct TIsoDataSet {
    std::uint16_t NumberOfFiles = 0;
    QString CommonContentX;
    QString CommonContentY;
    TDataFileNames FileNames;
    TBlockFileHeaders FileHeaders;
    std::vector<TIsoPoints> IsoPoints;
};

void ClearDataSet(TIsoDataSet& ASet);

// The set becomes the files of the names, in their order. A file the set holds already (by its
// full name) is taken from memory, with its point type; any other is read from its file with
// the point type -1. A file that cannot be read, or that holds no point with a defined x and
// y, is left out with a line in AErrorLines (the file's name in quotes and the reason). The
// common x and y content names are set for the files that loaded.
void ReadDataSet(TIsoDataSet& ASet, const TDataFileNames& AFileNames, QStringList& AErrorLines);

// The names of the set in curve order: ascending mean x, equal means by full name, a name that
// occurs twice among them once.
TDataFileNames SortDataSetFileNames(const TIsoDataSet& ASet);

// The legends of a file's curve with the header item shown as information (none: the file
// name only): the long legend is value + " (" + short name + ")", the short one the value;
// "*NotFound" for a file without the item.
struct TInfoItemKey {
    TBlock Block;
    TItem Item;
};
QString CurveLegendName(const TIsoDataSet& ASet, int AFile, std::optional<TInfoItemKey> AInfo);
QString CurveInformation(const TIsoDataSet& ASet, int AFile, std::optional<TInfoItemKey> AInfo);

// The increments offered by the track bars, positions 0 to 8.
inline constexpr int IncrementPositions = 9;
extern const std::array<QString, IncrementPositions> MultiplierIncrements;
extern const std::array<QString, IncrementPositions> OffsetIncrements;

// The history item of a merged file: per file of the set in curve order
// "i: full name M=multiplier O=offset", joined by " , ".
QString MergedHistoryText(const TIsoDataSet& ASet, const QStringList& AMultiplierTexts,
                          const QStringList& AOffsetTexts);

// The points of a data file from a curve of the chart (the column of a point: its curve's
// IDNumber). ResultOutOfRange, with the points emptied, for more than a file can hold;
// ResultInvalidDataValue, likewise, when a scaled value has left the range of numbers (a file
// would keep it only as a masked 0).
TResultCode CurveDataToIsoPoints(const TCurveData& ACurveData, TIsoPoints& APoints);

// The values of a mask that the chart cannot take, one line each: the common multiplier or
// offset, and per curve (named by the file name in quotes) its own. A multiplier must be a
// finite number above 0, an offset a finite number; a value a mask file does not hold readably
// is undefined and so not valid either.
QStringList InvalidMaskValueLines(const TIsoMaskFile& AMask, const TDataFileNames& AFileNames);

// The shortest text that reads back as the same number.
QString ShortestFloatText(double AValue);

// The texts of the 1-D viewer's mask checks.
struct TIsoplotCoreTexts {
    TLanguageText NoValidPoint;
    TLanguageText CommonMaskValue;
    TLanguageText CurveMaskValue;
};
extern const TIsoplotCoreTexts IsoplotCoreTexts;
