#pragma once

// Mask files: the cell mask of the detector (Type "SANSMAni", ".sma") and the point masks of
// the curves of a 1-D plot (Type "SANSMIso", ".smi").
//
// A cell mask file holds "DataSizeX" and "DataSizeY" in "%File" and in "%Mask" one line per
// detector row, from the top row (y = DataSizeY - 1) down to row 0, one character per cell
// from x = 0: "#" masked, "-" not masked. A mask file is accepted only for the size of the
// detector it is read for, the current detector unless a run names its own.
//
// A point mask file holds the common multiplier and offset and the flags "Only1YPerX" and
// "MaskNegative" in "%Default", and in "%Mask" one "$DATASET" sub-block per curve with the
// curve's multiplier, offset and a "Points" text of one character per point: "X" excluded by
// the one-y-per-x rule (allowed only with "Only1YPerX" YES; also masked), "#" masked, "-"
// neither.

#include "datafiles/BlockFile.h"
#include "output/Plot1DCurves.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TPlot1DChartFrame;
class TPlot2DChartFrame;

// The cell mask of the detector, [y][x], True = masked.
class TAniMaskFile : public TBlockFile {
public:
    TAniMaskFile(std::int32_t ADataSizeX, std::int32_t ADataSizeY);

    // Resizes the mask and clears it (Clear).
    void Dimension(std::int32_t ADataSizeX, std::int32_t ADataSizeY);
    // Empties the block file, its name included, and unmasks every cell; the variables then
    // hold an (empty) mask.
    void Clear();

    // Reads a mask file of the detector's size from the work directory; the mask takes that
    // size. A name with a folder in it is refused (ResultFileNotFound) before anything is read:
    // names come from the headers of command files. The read failure, or the check's result
    // (ResultFileNotMask, ResultFileNotMaskPurpose, ResultFileWrongDetectorSize,
    // ResultFileErrorInContent), leaves the cells as they were and VarContentExists False.
    TResultCode LoadFromFile(const QString& AFileName, TDetectorSize ADetector);
    // A mask file of the current detector.
    TResultCode LoadFromFile(const QString& AFileName);
    // Takes over a buffer loaded elsewhere and converts it for the current detector;
    // VarContentExists tells the outcome.
    void CopyFromBuffer(TBufferBlocks ABuffer, const QString& AFileName);
    // Writes the mask (the "%Comment" lines are kept) to the work directory.
    TResultCode SaveToFile(const QString& AFileName, const QString& ATopComment,
                           const QString& ABottomComment);

    void Invert();
    // The cells with AXMin <= x <= AXMax and AYMin <= y <= AYMax; bounds outside the mask are
    // cut to it, an empty range does nothing.
    void EditCellsByRectangle(std::int32_t AXMin, std::int32_t AXMax, std::int32_t AYMin,
                              std::int32_t AYMax, TEditMaskAction AAction);
    // The cells of a ring sector around the beam centre (cells): ARMin <= r < ARMax and a
    // direction in the sector of AThetaWidth degrees around AThetaCenter, start included and
    // end excluded, across 0 degrees when needed; the whole ring for a width of 360 or more.
    void EditCellsBySector(double ABCX, double ABCY, double ARMin, double ARMax,
                           double AThetaCenter, double AThetaWidth, TEditMaskAction AAction);
    // A cell becomes masked when either mask masks it; cells outside the other mask stay.
    void MergeCells(const TBoolean2DArray& ANewCellsMasked);
    // Takes the cells of another mask over this mask's size; cells the other mask lacks become
    // unmasked.
    void CopyCells(const TBoolean2DArray& AMask);

    // With the 2-D chart frame (these two are built in the window library, MaskFilesGui.cpp):
    // the frame's mask cell by cell (CopyCells), and the frame showing and editing CellsMasked
    // itself. The frame then refers to CellsMasked: this object must outlive that use.
    void GetFromFrame(const TPlot2DChartFrame& AFrame);
    void ApplyToFrame(TPlot2DChartFrame& AFrame);

    std::int32_t DataSizeX() const { return SizeX; }
    std::int32_t DataSizeY() const { return SizeY; }

    TBoolean2DArray CellsMasked;

private:
    TResultCode ConvertBufferToVar(TDetectorSize ADetector);
    void ConvertVarToBuffer();

    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
};

// The point masks of the curves of a 1-D plot with their multipliers and offsets.
class TIsoMaskFile : public TBlockFile {
public:
    TIsoMaskFile() { ClearVar(); }

    // From the work directory; a name with a folder in it is refused (ResultFileNotFound). The
    // read failure or the check's result; VarContentExists tells whether the values are valid.
    TResultCode LoadFromFile(const QString& AFileName);
    void CopyFromBuffer(TBufferBlocks ABuffer, const QString& AFileName);
    // Writes the values (ConvertVarToBuffer) to the work directory. A mask that could not be
    // read again (an undefined multiplier or offset, a curve without points, an excluded point
    // without the one-y-per-x rule, no curve, arrays of different counts) is refused with
    // ResultFileErrorInContent before anything is written.
    TResultCode SaveToFile(const QString& AFileName, const QString& ATopComment,
                           const QString& ABottomComment);
    void ConvertVarToBuffer();

    std::int32_t NumberOfDataSets() const { return static_cast<std::int32_t>(PointsMasked.size()); }

    // With the 1-D chart frame (built in the window library, MaskFilesGui.cpp). Whether the mask
    // fits the curves shown: ResultOK, or ResultNotOK with the mismatches as lines, which name
    // a curve by ACurveNames at its external number, else by its long legend.
    TResultCode CheckIfApplicableToFrame(TPlot1DChartFrame& AFrame, QStringList& AResultTextList,
                                         const QStringList& ACurveNames = {});
    // The frame's flags, common multiplier and offset, and each curve's multiplier, offset and
    // point flags.
    void GetFromFrame(const TPlot1DChartFrame& AFrame);
    // Each curve's multiplier, offset and point flags into the frame; the flags and the common
    // values are the owner's to set. A mask that does not fit the curves is refused
    // (ResultNotOK) and changes nothing.
    TResultCode ApplyToFrame(TPlot1DChartFrame& AFrame) const;
    // 0 for a data set that does not exist.
    std::int32_t NumberOfPointsInDataSet(std::int32_t ADataSet) const;

    bool Only1YPerXPoint = false;
    bool MaskNegativePoints = false;
    double CommonMultiplier = UndefinedFloat;
    double CommonOffset = UndefinedFloat;
    TFloat1DArray IndividualMultipliers;
    TFloat1DArray IndividualOffsets;
    TPointFlags PointsExcluded; // [data set][point]
    TPointFlags PointsMasked;   // [data set][point]; an excluded point is masked too

private:
    void ClearVar();
    TResultCode ConvertBufferToVar();
};

// What a command file's "MaskFile" of "%Default" names: nothing (no item or an empty one), or a
// file name with the result of loading it from the work directory as a mask of the detector.
// The name comes from a file: one with a folder in it is refused (ResultFileNotFound).
struct TAdoptedMaskFile {
    bool Named = false;
    QString FileName;
    TResultCode Result = ResultOK;
};
TAdoptedMaskFile AdoptedMaskFileOf(const TBlockFile& ACommandFile, TDetectorSize ADetector);
