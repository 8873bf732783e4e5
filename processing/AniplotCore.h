#pragma once

// What the 2-D viewer ("Plot and Mask") decides without its window: the text blocks printed
// with the image, when the colour levels follow the file shown, the colour-level grid (its rows
// and the levels typed into it), the numbers of colours a table allows, the cell selections of
// the mask page by position and by value, the mask files taken from the load dialog, and the
// steps of the automatic play.

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/MaskFiles.h"
#include "output/Plot2DCore.h"
#include "toolbox/MyColors.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Text blocks printed with the image

// The four blocks of the file shown: sample, setup and processing information and the comment.
// An item whose header value is empty or missing is left out; "Mask file" names the mask only
// while the mask is shown (and has a name). The labels and units are the same in every
// language.
std::vector<TOutputText> AniplotOutputText(const TBlockFileHeader& header,
                                           const QString& maskFileName, bool showMask);

// ---------------------------------------------------------------------------------------------
// Colour levels

// Whether the levels are spread again over the data range of the file just shown: the first
// time ever (onceAssigned is set then), with ScaleToFileAlways for every file, with
// ScaleToFileDataManager for the first file after a list came from the data manager, never
// otherwise.
bool LevelsFollowFile(TScaleToFile setting, bool justAfterDataManager, bool& onceAssigned);

// The "Max" and "Min" rows: the data range in data units ("Original") and in display units;
// all empty when the data have no usable cell.
struct TDataRangeTexts {
    QString MaxOriginal;
    QString MaxDisplay;
    QString MinOriginal;
    QString MinDisplay;
};
TDataRangeTexts DataRangeTexts(double dataMinTrafo, double dataMaxTrafo, TValue2DTrafo trafo);

// The colour rows of the grid, the highest level at the top: row r (from 0) shows level
// n - 1 - r of n levels, and back; -1 for a row or level outside.
int LevelOfColorsRow(int row, int numberOfColors);
int ColorsRowOfLevel(int level, int numberOfColors);

// A level typed into the grid: in data units (row 0 of the table, its transform into row 1)
// or in display units (row 1, its inverse transform into row 0). False for a level outside the
// table.
bool SetTypedLevel(TFloat2DArray& levelTable, TValue2DTrafo trafo, int level, bool displayUnits,
                   double value);

// "Apply": the levels read from the grid, both columns by level, become the level table,
// sorted by their data-unit value with both units of a level kept together. Refused (false,
// the table unchanged) while a cell holds no number or the columns do not fit the table.
bool ApplyColorsGridLevels(TFloat2DArray& levelTable, const TFloat1DArray& original,
                           const TFloat1DArray& display);

// The number of colours an edit asks for, plus the step of an arrow click: a number from 1 to
// the length of the table; none when the edit holds no number or the result is not allowed.
std::optional<std::int32_t> NumberOfColorsOf(const QString& text, std::int32_t step,
                                             TColorTableType type);

// ---------------------------------------------------------------------------------------------
// Mask selections

// The edits of "Select cells by position", in this order: the first pair (columns, or the
// radii), the second pair (rows, or the sector's centre and width), the beam centre.
enum TMaskPositionEdit : std::uint8_t {
    PositionFirstMin,
    PositionFirstMax,
    PositionSecondMin,
    PositionSecondMax,
    PositionBeamCentreX,
    PositionBeamCentreY
};
inline constexpr int MaskPositionEditCount = 6;
using TMaskPositionTexts = std::array<QString, MaskPositionEditCount>;

// Whether the mode uses the edit.
bool MaskPositionEditUsed(TEditMaskPosition mode, TMaskPositionEdit edit);

// The exit check of an edit in a mode on a sizeX x sizeY detector: its input kind and range.
struct TEditCheckRange {
    int InputKind = InputKindFloat;
    double Min = 0.0;
    double Max = 0.0;
};
TEditCheckRange MaskPositionEditRange(TEditMaskPosition mode, TMaskPositionEdit edit,
                                      std::int32_t sizeX, std::int32_t sizeY);

// "Now" of "Select cells by position": every edit the mode uses is read and checked, each in
// its range (the last column at least the first, and so on); a wrong one is marked and counted.
// The unused edits are neither read nor marked.
struct TMaskPositionSelection {
    std::array<bool, MaskPositionEditCount> Invalid{};
    int Errors = 0;
    TCellRange Cells; // column, row and rectangle
    double RMin = 0.0;
    double RMax = 0.0;
    double ThetaCenter = 0.0;
    double ThetaWidth = 0.0;
    double BeamCentreX = 0.0;
    double BeamCentreY = 0.0;
};
TMaskPositionSelection ReadMaskPosition(TEditMaskPosition mode, const TMaskPositionTexts& texts,
                                        std::int32_t sizeX, std::int32_t sizeY);
// The action on the selected cells of a selection without errors.
void EditMaskByPosition(TAniMaskFile& mask, TEditMaskPosition mode,
                        const TMaskPositionSelection& selection, TEditMaskAction action);

// "Now" of "Select cells by data values" may run: false when both limits are tested and the
// upper one lies below the lower one (equal limits are allowed).
bool ValueLimitsInOrder(double min, TCompareOperation minOperation, TCompareOperation maxOperation,
                        double max);

// A mask file the load dialog read (its blocks and name), taken into a mask of the viewer's
// sizeX x sizeY cells: ResultOK when it converted at that size. Otherwise the mask file's check
// result, or ResultFileWrongDetectorSize when the detector is not the viewer's size; the
// caller then keeps its own mask as it was.
TResultCode ConvertLoadedMask(TAniMaskFile& mask, const TBufferBlocks& buffer,
                              const QString& fileName, std::int32_t sizeX, std::int32_t sizeY);

// ---------------------------------------------------------------------------------------------
// Automatic play

enum TAutoPlay : std::uint8_t { AutoPlayStopped, AutoPlayBackward, AutoPlayForward };

// One tick over a list of count entries with the entry selected (-1 none): the entry to show
// next and whether the play stops with it (at the first entry playing backward, at the last
// playing forward, or when there is nowhere to go).
struct TAutoPlayStep {
    int Entry = -1;
    bool Stop = true;
};
TAutoPlayStep AutoPlayStep(TAutoPlay play, int selected, int count);
