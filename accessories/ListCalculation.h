#pragma once

// What the list window computes, without the window: the results columns and the overview
// lines above the grid, the check of the area table, the sums, centres, Q values and beam width
// of one rectangular area of one data set, one data file's row of the list, the files the
// automatic update takes, and the curves of the plot.
//
// Areas are inclusive rectangles of detector cells, [y][x] as every 2-D data set. Values that
// cannot be computed (a normalisation by zero, an area without a used cell under the cell
// normalisation, a wavelength or distance of 0) are UndefinedFloat: shown as empty text and
// not plotted.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "output/Plot1DCurves.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One row of the area table: the cell limits, each inclusive and counted from 0.
struct TListArea {
    std::int32_t XMin = 0;
    std::int32_t XMax = 0;
    std::int32_t YMin = 0;
    std::int32_t YMax = 0;

    bool operator==(const TListArea&) const = default;
};

// The values calculated for every area, and the normalisations of the sum and its error.
struct TListAreaFeatures {
    bool Sum = true;
    bool ErrorSum = false;
    bool CenterXY = false;
    bool GravityXY = true;
    bool CenterQ = false;
    bool GravityQ = false;
    bool BeamWidth = false;
    bool NormalizeMonitor = true;
    bool NormalizeDeadtime = true;
    bool NormalizeCells = false;

    // The beam centre is needed; wavelength and distance are needed.
    bool NeedsBeamCentre() const { return CenterQ || GravityQ || BeamWidth; }
    bool NeedsLambdaSD() const { return CenterQ || GravityQ; }
    // The sum of a raw file is shown as an integer only without any normalisation.
    bool AnyNormalization() const {
        return NormalizeMonitor || NormalizeDeadtime || NormalizeCells;
    }
};

// The list window's switches as the settings hold them.
TListAreaFeatures ListAreaFeaturesFromSettings(const TSetGlb& settings);

// The Q geometry: wavelength (nm), sample-detector distance (m), beam centre (cells) and the
// detector's cell size (mm).
struct TAreaGeometry {
    double Lambda = 0.605;
    double SD = 1.0;
    double BCX = 0.0;
    double BCY = 0.0;
    double CellSize = 0.0;
};

// The values of one area; the ones not asked for stay as they are computed without being
// shown. UsedCells is the number of cells inside the limits that no mask excludes.
struct TAreaValues {
    double Sum = 0;
    double ErrorSum = 0;
    double CenterX = 0;
    double CenterY = 0;
    double GravityX = 0;
    double GravityY = 0;
    double CenterQ = UndefinedFloat;
    double GravityQ = UndefinedFloat;
    double BeamWidth = 0;
    std::int64_t UsedCells = 0;
    std::int64_t RawSum = 0; // raw data: the sum of the counts before any normalisation
};

// Q in nm^-1 of a position (cells) seen from the beam centre: 12.566371 sin(theta) / lambda,
// with 2 theta = arctan(d * cell size / (1000 * distance)). UndefinedFloat for a wavelength or
// distance that is 0 or undefined.
double AreaPositionQ(double x, double y, const TAreaGeometry& geometry);

// The values of one area of a raw (DataType RawData) or reduced data set. A cell is used when it
// lies inside the limits and neither the area's mask nor, for reduced data, the data set's
// invalid flags exclude it. Raw data: the error of the sum is sqrt of the sum, and the sum and
// its error are divided by the monitor (TotalNormalizer) and multiplied by the dead-time factor
// of TotalSum, TotalTime and the dead time when those normalisations are on; reduced data: the
// error is the sum of the cell errors. Every file is divided by the number of used cells when
// that normalisation is on. Centres, Q and beam width are not normalised. One pass over the
// rectangle gives the sums, the centres, the centre of gravity and the beam width, and nothing is
// allocated. ResultOutOfRange when the limits are not ordered or lie outside the data or the
// mask: areas outlive the detector they were typed for.
TResultCode computeArea(const TAniPoints& data, const TBoolean2DArray& areaMask,
                        const TListArea& area, const TListAreaFeatures& features,
                        const TAreaGeometry& geometry, double deadtime, TAreaValues& values);

// ---------------------------------------------------------------------------------------------
// The area table

// The four limit texts of an area row (X-Min, X-Max, Y-Min, Y-Max) checked for a detector:
// each must be an integer with 0 <= X < sizeX and 0 <= Y < sizeY, and a minimum above its
// maximum makes both wrong. Invalid tells the cells to mark; Area holds the limits read.
struct TAreaRowCheck {
    std::array<bool, 4> Invalid{};
    TListArea Area;

    int Errors() const;
};
TAreaRowCheck CheckAreaRow(const std::array<QString, 4>& limits, std::int32_t sizeX,
                           std::int32_t sizeY);

// ---------------------------------------------------------------------------------------------
// Results columns and overview

// A header item listed in a column.
struct TListItem {
    TBlock Block = NoBlock;
    TItem Item = NoItem;
};

// One column of the results: a value per listed file in row order, its name (heading and
// legend) and its number among the plottable columns (UndefinedInteger: grid only).
struct TResultsTableColumn {
    TFloat1DArray ColumnData;
    QString ColumnName;
    std::int32_t NumberInPlot = UndefinedInteger;
};
using TResultsTableColumns = std::vector<TResultsTableColumn>;

// The texts of the list window's results.
struct TListTexts {
    TLanguageText LegendNumber;
    TLanguageText LegendRun;
    TLanguageText LegendAreaSum;
    TLanguageText LegendAreaErrorSum;
    TLanguageText LegendAreaCenterX;
    TLanguageText LegendAreaCenterY;
    TLanguageText LegendAreaGravityX;
    TLanguageText LegendAreaGravityY;
    TLanguageText LegendAreaCenterQ;
    TLanguageText LegendAreaGravityQ;
    TLanguageText LegendAreaBeamWidth;
    TLanguageText OverviewArea;
    TLanguageText OverviewMask;
    TLanguageText OverviewNormalizeMonitor;
    TLanguageText OverviewNormalizeDeadtime;
    TLanguageText OverviewNormalizeCells;
    TLanguageText OutputPageTitle;
    TLanguageText ExecutionIncomplete;
};
extern const TListTexts ListTexts;

// "(No.)" and "(Run)", then a column per item (plottable when the item is a number), then per
// area, in this order, the switched-on values: sum, error, centre x and y, gravity x and y,
// centre Q, gravity Q, beam width, named "1-Sum" and so on. Plot numbers count the plottable
// columns from 0. Every column is empty.
TResultsTableColumns BuildResultsColumns(const std::vector<TListItem>& items, bool areaCalculate,
                                         int areaCount, const TListAreaFeatures& features,
                                         TLanguage language);

// The lines above the grid: one per area ("Area No. 1: X=(  0,127), Y=(  0,127)", with its mask
// file when it has one), the three normalisations and an empty line.
QStringList AreaOverviewLines(const std::vector<TListArea>& areas, const QStringList& maskFiles,
                              const TListAreaFeatures& features, TLanguage language);

// Loads each named mask of the detector size (an empty name: no mask). The messages of the
// masks that fail, formatted with their names; masks gets one element per name.
QStringList LoadAreaMasks(const QStringList& maskFiles, std::int32_t sizeX, std::int32_t sizeY,
                          std::vector<TBoolean2DArray>& masks, TLanguage language);

// ---------------------------------------------------------------------------------------------
// One file's row

// What a run needs for every file besides the file.
struct TListSetup {
    std::vector<TListItem> Items; // the items listed; none when no item is used
    bool AreaCalculate = false;
    std::vector<TListArea> Areas;
    std::vector<TBoolean2DArray> AreaMasks; // one per area
    TListAreaFeatures Features;
    TAreaGeometry Geometry;
};

// The settings a run takes as it starts, for every file it reads.
struct TListFileSettings {
    TDetectorSize Detector;
    TReadMode ReadMode = ReadFast;
    TNormalizer Normalizer = NormalizerMoni2;
    double Deadtime = 0;
    double CellSize = 0;
};

// The row of a file: the texts of grid columns 1 and on and the values of results columns 2
// and on, in the same order. A file that fails has a message, and the texts and values of its
// header items when they were read.
struct TListRow {
    QStringList Texts;
    TFloat1DArray Values;
    QString ErrorMessage;
};

// Reused from file to file, so that a long list does not allocate its data sets anew.
struct TListWork {
    TBlockFileHeader Header;
    TAniPoints Points;
};

// Reads the file's header items (when items are listed; any data file) and the areas (when
// calculated; raw or reduced 2-D files). On failure the row holds the message of the step that
// failed, in the user's language, and the items read before it, no area values; the result is
// its code.
TResultCode ListDataFile(const TDataFileName& fileName, const TListSetup& setup,
                         const TListFileSettings& settings, TListWork& work, TListRow& row);

// Appends the row to the columns: the grid row number, the run, then the row's values (its
// missing values undefined).
void AppendRowToColumns(TResultsTableColumns& columns, int gridRow, std::int32_t run,
                        const TListRow& row);

// ---------------------------------------------------------------------------------------------
// Automatic update and plot

// The files of the scan that the automatic update lists: those with the extension of the last
// listed file and a higher run, each once, in scan order. None when nothing is listed.
TDataFileNames NewFilesForUpdate(const TDataFileNames& scanned, const TDataFileNames& listed);

// The plot of the columns: every plottable column is an x candidate (EntryNames, with the
// column each entry stands for); the x column is the one of the plot number asked for (the first
// plottable column when no such number exists); every plottable column from index 2 on that is
// not the x column is a curve of its values over the x values, points without a defined x or y
// left out. With fewer than three plottable columns there is no curve.
struct TListPlot {
    QStringList EntryNames;
    std::vector<int> EntryColumns;
    int XColumn = -1;
    std::vector<TCurveData> Curves;
};
TListPlot BuildListPlot(const TResultsTableColumns& columns, std::int32_t xPlotNumber);
