#pragma once

// The work of the OKR-R9 calibration window without its controls: the merge of a listmode
// pre-header with the acquisition's listmode files into .md2 files, and the conversion of a
// reduced water measurement to another sample-detector distance, beam centre and collimation
// through the solid angles of the detector cells.

#include "datafiles/BlockFile.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// ---------------------------------------------------------------------------------------------
// Merge

// Runs are written with seven digits; the source file names only the last five of them, so a
// range of more than 100000 runs would read one source for two runs.
inline constexpr std::int32_t MergeHighestRun = 9999999;
inline constexpr std::int32_t MergeMostRuns = 100000;

// The acquisition's listmode file of the run: "vks_listmode_r" + the last five of its seven
// digits + "_s000.mdat".
QString MergeSourceName(std::int32_t ARun);
// The merged file of the run: "M" + seven digits + ".md2".
QString MergeDestinationName(std::int32_t ARun);

// 1 <= first <= last <= 9999999 and at most 100000 runs.
bool MergeRunsValid(std::int32_t AFirst, std::int32_t ALast);

// ResultOK when the file begins with the line "Type=OKR-R9-Listmode" and holds a line
// "EndOfPreHeader"; ResultFileErrorInContent when not; the open failure when it cannot be read.
TResultCode CheckPreHeaderFile(const QString& APath);

// Puts the pre-header file of the work directory in front of the listmode file of each run from
// the first to the last and writes the result as the run's .md2 file, replacing one that exists.
// Every line of the merge is English and goes to ALog as it happens: "Error in run numbers" for
// run texts that are no integers or break MergeRunsValid, one line for a pre-header name that is
// no plain file name, is missing or is no pre-header (nothing is merged then), then per run
// "=> Written: " and the destination, or the message of the failure: with the source's name
// when the source is missing or cannot be read, else with the destination's.
// The runs are merged under the progress window; "Abort after this file" stops the merge after
// the run in work.
void MergeHeaderWithListmodeFiles(const QString& AFirstRun, const QString& ALastRun,
                                  const QString& AHeaderName,
                                  const std::function<void(const QString&)>& ALog);

// ---------------------------------------------------------------------------------------------
// Water

// The solid angle of a detector cell seen from the sample, times the square of the distance
// (mm²): close to the cell's area near the beam. ADistance in m, the cell's centre ADeltaX,
// ADeltaY cells from the beam centre, the cell AWidthX by AWidthY mm.
double CellSolidAngle(double ADistance, double ADeltaX, double ADeltaY, double AWidthX,
                      double AWidthY);

// The settings of the water measurement as taken and as wanted: distances in m, beam centres in
// cells, the collimation corrections; all must be > 0.
struct TWaterConversion {
    double SourceDistance = 0.0;
    double SourceBeamcenterX = 0.0;
    double SourceBeamcenterY = 0.0;
    double SourceCorrection = 0.0;
    double DestDistance = 0.0;
    double DestBeamcenterX = 0.0;
    double DestBeamcenterY = 0.0;
    double DestCorrection = 0.0;
};

// The settings in the order of the window's edits.
inline constexpr std::array<double TWaterConversion::*, 8> WaterSettings = {
    &TWaterConversion::SourceDistance,    &TWaterConversion::SourceBeamcenterX,
    &TWaterConversion::SourceBeamcenterY, &TWaterConversion::SourceCorrection,
    &TWaterConversion::DestDistance,      &TWaterConversion::DestBeamcenterX,
    &TWaterConversion::DestBeamcenterY,   &TWaterConversion::DestCorrection};

// The factor of each cell, (Ss / Sd)² · Cd / Cs · Ωd / Ωs, applied to counts and errors of a
// detector of ASizeX by ASizeY cells of ACellSize mm; the invalid flags are copied. ADest takes
// the detector's size. ADest stays untouched on failure: ResultOutOfRange when a setting is not
// > 0 or finite, or when a cell's factor or converted value is no finite number (the setting to
// blame is WaterSettingAtFault); ResultWrongFileSize when the source is not of the detector's
// size, or the detector has no cells to hold it (no cells, or cells of no size).
TResultCode ConvertWaterData(const TAniPoints& ASource, const TWaterConversion& AConversion,
                             std::int32_t ASizeX, std::int32_t ASizeY, double ACellSize,
                             TAniPoints& ADest);

// The setting that made ConvertWaterData return ResultOutOfRange: the first that is not > 0 or
// not finite, else the one furthest from 1 in orders of magnitude, since only magnitudes far
// out of any geometry overflow the solid angles or make them vanish.
double TWaterConversion::*WaterSettingAtFault(const TWaterConversion& AConversion);

// The header of the converted file: a copy of the source's with the new distance ("%Setup")
// and beam centre ("%History") appended, so that they win when the file is read.
TBlockFileHeader WaterOutputHeader(const TBlockFileHeader& ASourceHeader,
                                   const TWaterConversion& AConversion);
