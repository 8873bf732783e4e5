/*
 * Reads, edits and writes two kinds of mask, one for detector cells and one for curve points, both
 * on top of TBlockFile. Loading fills the block buffer, checks it and converts its text into
 * arrays; saving builds the text from the arrays again. VarContentExists tells whether a load or
 * buffer conversion gave valid arrays, so it is cleared before each attempt and set only at the
 * end. The last function tries out the mask file that a command file names and returns just the
 * name and the result.
 */
#include "datafiles/MaskFiles.h"

#include "datafiles/Common.h"
#include "datafiles/ValueFormat.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These characters are part of the file format and serve both reading and writing, so changing one
// would change the meaning of files already saved.
constexpr QChar MaskedCell = u'#';
constexpr QChar UnmaskedCell = u'-';
constexpr QChar ExcludedPoint = u'X';

const QString DataSetLine = u"$DATASET"_s;

// The undefined marker is tested separately, so the answer does not depend on whether that marker
// is itself a finite number.
bool FiniteNumber(double value) {
    return !IsUndefinedFloat(value) && std::isfinite(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TAniMaskFile

TAniMaskFile::TAniMaskFile(std::int32_t ADataSizeX, std::int32_t ADataSizeY) {
    Dimension(ADataSizeX, ADataSizeY);
}

void TAniMaskFile::Dimension(std::int32_t ADataSizeX, std::int32_t ADataSizeY) {
    // Negative sizes become 0 before the casts to std::size_t below, where -1 would turn into a
    // huge size.
    SizeX = std::max(ADataSizeX, 0);
    SizeY = std::max(ADataSizeY, 0);
    CellsMasked.Assign(static_cast<std::size_t>(SizeX), static_cast<std::size_t>(SizeY), false);
    Clear();
}

void TAniMaskFile::Clear() {
    TBlockFile::Clear();
    CellsMasked.Fill(false);
    // Set after the base class has cleared itself, so the flag holds whatever that call does to
    // it. An all-unmasked mask counts as valid content here, whereas TIsoMaskFile::ClearVar ends
    // with the flag False.
    VarContentExists = true;
}

TResultCode TAniMaskFile::LoadFromFile(const QString& AFileName, TDetectorSize ADetector) {
    if (!IsPlainFileName(AFileName)) {
        VarContentExists = false;
        return ResultFileNotFound;
    }
    // Cleared before the read, so that a failure cannot leave the flag True from an earlier mask
    // while the old cells are still in place.
    VarContentExists = false;
    const TResultCode result = TBlockFile::LoadFromFile(AFileName, FileLocationWork, ReadFull);
    return result == ResultOK ? ConvertBufferToVar(ADetector) : result;
}

TResultCode TAniMaskFile::LoadFromFile(const QString& AFileName) {
    return LoadFromFile(AFileName, CurrentDetectorSize());
}

void TAniMaskFile::CopyFromBuffer(TBufferBlocks ABuffer, const QString& AFileName) {
    AssignBuffer(std::move(ABuffer));
    // The outcome is kept in VarContentExists for the caller to read.
    (void)ConvertBufferToVar(CurrentDetectorSize());
    // The name is set even when the conversion refused the buffer, so a name alone does not mean
    // that there is a mask.
    NameOfFile = AFileName;
}

TResultCode TAniMaskFile::SaveToFile(const QString& AFileName, const QString& ATopComment,
                                     const QString& ABottomComment) {
    // The cells are written as they stand, without asking VarContentExists. After a failed load
    // these are still the cells from before it.
    ConvertVarToBuffer();
    const TResultCode result = TBlockFile::SaveToFile(AFileName, ATopComment, ABottomComment);
    // The cells are the mask; the lines were only its written form.
    ClearContentBlocks();
    return result;
}

TResultCode TAniMaskFile::ConvertBufferToVar(TDetectorSize ADetector) {
    VarContentExists = false;
    // The loops below index lines and characters without tests of their own, so they rely on this
    // check. On a refusal the text is dropped, but the sizes and cells stay unchanged.
    const TResultCode checked = Check(AniMask, ADetector);
    if (checked != ResultOK) {
        ClearContentBlocks();
        return checked;
    }
    // The check measured the file against the detector, so that is the mask's size, whatever
    // size the object had before.
    SizeX = ADetector.X;
    SizeY = ADetector.Y;
    CellsMasked.Assign(static_cast<std::size_t>(SizeX), static_cast<std::size_t>(SizeY), false);
    // This refers to the lines inside the buffer, so ClearContentBlocks may only run after the
    // loop.
    const QStringList& lines = MaskLines();
    for (std::int32_t j = 0; j < SizeY; ++j) {
        const QString& line = lines[j];
        const TBoolean2DArray::TRow row = CellsMasked[static_cast<std::size_t>(SizeY - 1 - j)];
        for (std::int32_t x = 0; x < SizeX; ++x)
            row[static_cast<std::size_t>(x)] = line[x] == MaskedCell;
    }
    VarContentExists = true;
    ClearContentBlocks();
    return ResultOK;
}

void TAniMaskFile::ConvertVarToBuffer() {
    ClearHeaderBlocksKeepComment();
    WriteItem(FileBlock, FileType, FileTypeTable[AniMask].Code);
    WriteItemNumber(FileBlock, FileDataSizeX, SizeX);
    WriteItemNumber(FileBlock, FileDataSizeY, SizeY);
    // The rows are appended below, so lines left from an earlier load or conversion must go first,
    // or the file would hold both sets.
    ClearContentBlocks();
    QStringList& lines = MaskLines();
    for (std::int32_t y = SizeY - 1; y >= 0; --y) {
        QString line(SizeX, UnmaskedCell);
        const TBoolean2DArray::TConstRow row =
            std::as_const(CellsMasked)[static_cast<std::size_t>(y)];
        for (std::int32_t x = 0; x < SizeX; ++x)
            if (row[static_cast<std::size_t>(x)])
                line[x] = MaskedCell;
        lines.append(line);
    }
    BufferContentExists = true;
}

void TAniMaskFile::Invert() {
    // Runs over the cells as one flat block, since the position does not matter. Any value other
    // than 0 counts as masked and becomes 0, so the result holds only 0 and 1.
    std::uint8_t* cell = CellsMasked.data();
    for (std::size_t i = 0; i < CellsMasked.CellCount(); ++i)
        cell[i] = cell[i] ? 0 : 1;
}

void TAniMaskFile::EditCellsByRectangle(std::int32_t AXMin, std::int32_t AXMax, std::int32_t AYMin,
                                        std::int32_t AYMax, TEditMaskAction AAction) {
    // A range given the wrong way round reaches no cell (the caller reports it).
    if (AXMin > AXMax || AYMin > AYMax)
        return;
    // The order of the bounds changes here: this method takes both x bounds first, the helper
    // takes the lower corner and then the upper one. All four have the same type, so the compiler
    // would not notice a mix-up.
    EditMaskCellsInRectangle(CellsMasked, AXMin, AYMin, AXMax, AYMax, AAction);
}

void TAniMaskFile::EditCellsBySector(double ABCX, double ABCY, double ARMin, double ARMax,
                                     double AThetaCenter, double AThetaWidth,
                                     TEditMaskAction AAction) {
    // The full circle is the default and stays for a width of 360 or more, where the two angle
    // helpers are not asked. A width of 30 around 10 degrees covers 355 to 25 across zero; that
    // wrap is left to AngleInSector.
    double start = 0.0;
    double end = 360.0;
    if (AThetaWidth < 360) {
        start = SectorStartAngle(AThetaCenter, AThetaWidth);
        end = SectorEndAngle(AThetaCenter, AThetaWidth);
    }
    for (std::int32_t y = 0; y < SizeY; ++y) {
        const TBoolean2DArray::TRow row = CellsMasked[static_cast<std::size_t>(y)];
        for (std::int32_t x = 0; x < SizeX; ++x) {
            // Cell indices are used directly as coordinates. With the centre at (10, 10), cell
            // (13, 14) has r = 5: a ring from 0 to 5 leaves it out and one from 5 to 10 takes it,
            // so adjoining rings share no cell. Cells outside the ring keep their state whatever
            // the action.
            const double r = Distance2D(x, y, ABCX, ABCY);
            if (r < ARMin || r >= ARMax)
                continue;
            if (AngleInSector(AngleDegrees(x, y, ABCX, ABCY), start, end))
                EditMaskElement(row[static_cast<std::size_t>(x)], AAction);
        }
    }
}

void TAniMaskFile::MergeCells(const TBoolean2DArray& ANewCellsMasked) {
    MergeMasks(CellsMasked, ANewCellsMasked);
}

void TAniMaskFile::CopyCells(const TBoolean2DArray& AMask) {
    for (std::size_t y = 0; y < CellsMasked.Height(); ++y) {
        const TBoolean2DArray::TRow row = CellsMasked[y];
        // The bounds of the other mask are tested before its cell is read, and the order of the
        // conditions matters for that. Going over a 6 by 6 mask with a 4 by 4 one, column 5
        // becomes unmasked. This mask's size never changes here.
        for (std::size_t x = 0; x < CellsMasked.Width(); ++x)
            row[x] = y < AMask.Height() && x < AMask.Width() && AMask[y][x] != 0 ? 1 : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// TIsoMaskFile

void TIsoMaskFile::ClearVar() {
    TBlockFile::Clear();
    Only1YPerXPoint = false;
    MaskNegativePoints = false;
    // Undefined rather than neutral values: SaveToFile refuses the object until real multipliers
    // and offsets have been filled in.
    CommonMultiplier = UndefinedFloat;
    CommonOffset = UndefinedFloat;
    IndividualMultipliers.clear();
    IndividualOffsets.clear();
    PointsExcluded.clear();
    PointsMasked.clear();
    VarContentExists = false;
}

std::int32_t TIsoMaskFile::NumberOfPointsInDataSet(std::int32_t ADataSet) const {
    // PointsMasked decides how many data sets there are, and the range is tested before the cast,
    // which would turn a negative number into a large index.
    if (ADataSet < 0 || ADataSet >= NumberOfDataSets())
        return 0;
    return static_cast<std::int32_t>(PointsMasked[static_cast<std::size_t>(ADataSet)].size());
}

TResultCode TIsoMaskFile::LoadFromFile(const QString& AFileName) {
    // Cleared even before the name is tested. A failed load leaves the previous values in the
    // arrays, so the caller has to look at the result or at this flag.
    VarContentExists = false;
    if (!IsPlainFileName(AFileName))
        return ResultFileNotFound;
    const TResultCode result = TBlockFile::LoadFromFile(AFileName, FileLocationWork, ReadFull);
    return result == ResultOK ? ConvertBufferToVar() : result;
}

void TIsoMaskFile::CopyFromBuffer(TBufferBlocks ABuffer, const QString& AFileName) {
    AssignBuffer(std::move(ABuffer));
    // The outcome is kept in VarContentExists for the caller to read.
    (void)ConvertBufferToVar();
    NameOfFile = AFileName;
}

TResultCode TIsoMaskFile::SaveToFile(const QString& AFileName, const QString& ATopComment,
                                     const QString& ABottomComment) {
    const std::size_t curves = PointsMasked.size();
    // The counts are compared first because the loop below uses one index for all four arrays. If
    // they differ, fits is false and the loop does not start; otherwise it ends at the first curve
    // that does not pass.
    bool fits = FiniteNumber(CommonMultiplier) && FiniteNumber(CommonOffset) && curves > 0 &&
                PointsExcluded.size() == curves && IndividualMultipliers.size() == curves &&
                IndividualOffsets.size() == curves;
    for (std::size_t i = 0; fits && i < curves; ++i)
        fits = FiniteNumber(IndividualMultipliers[i]) && FiniteNumber(IndividualOffsets[i]) &&
               !PointsMasked[i].empty() && PointsExcluded[i].size() == PointsMasked[i].size();
    // What is written must read again: the same check as a load.
    if (fits) {
        ConvertVarToBuffer();
        // The values have to be in the buffer before this check can judge them. A refusal at this
        // point therefore leaves the buffer rewritten, though no file has been written.
        fits = IsoMaskContentFits();
    }
    if (!fits)
        return ResultFileErrorInContent;
    return TBlockFile::SaveToFile(AFileName, ATopComment, ABottomComment);
}

void TIsoMaskFile::ConvertVarToBuffer() {
    ClearHeaderBlocksKeepComment();
    WriteItem(FileBlock, FileType, FileTypeTable[IsoMask].Code);
    WriteItemNumber(DefaultBlock, DefaultMultiplier, CommonMultiplier);
    WriteItemNumber(DefaultBlock, DefaultOffset, CommonOffset);
    WriteItemYesNo(DefaultBlock, DefaultOnly1YPerX, Only1YPerXPoint);
    WriteItemYesNo(DefaultBlock, DefaultMaskNegative, MaskNegativePoints);
    ClearContentBlocks();
    QStringList& lines = MaskLines();
    for (std::size_t i = 0; i < PointsMasked.size(); ++i) {
        // This method is public and can run without the tests of SaveToFile. PointsMasked sets the
        // number of curves, and a multiplier or offset missing from a shorter array is written as
        // undefined instead of being read past its end.
        const auto valueOf = [](const TFloat1DArray& values, std::size_t index) {
            return index < values.size() ? values[index] : UndefinedFloat;
        };
        lines.append(DataSetLine);
        lines.append(MakeSubItemLine(
            SubMultiplier, FormatItemValue(DefaultMultiplier, valueOf(IndividualMultipliers, i))));
        lines.append(MakeSubItemLine(
            SubOffset, FormatItemValue(DefaultOffset, valueOf(IndividualOffsets, i))));
        const TBoolean1DArray& masked = PointsMasked[i];
        QString points(static_cast<qsizetype>(masked.size()), UnmaskedCell);
        for (std::size_t p = 0; p < masked.size(); ++p) {
            // Excluded takes precedence over masked, as one character has to carry both flags.
            // Masked 0,1,1 with excluded 0,0,1 gives "-#X", and a missing exclusion flag counts as
            // not excluded.
            const bool excluded =
                i < PointsExcluded.size() && p < PointsExcluded[i].size() && PointsExcluded[i][p];
            if (excluded)
                points[static_cast<qsizetype>(p)] = ExcludedPoint;
            else if (masked[p])
                points[static_cast<qsizetype>(p)] = MaskedCell;
        }
        lines.append(MakeSubItemLine(SubPoints, points));
    }
    BufferContentExists = true;
}

TResultCode TIsoMaskFile::ConvertBufferToVar() {
    VarContentExists = false;
    const TResultCode checked = Check(IsoMask);
    if (checked != ResultOK)
        return checked;
    // Any answer other than Yes leaves the flag false.
    Only1YPerXPoint = ReadItemYesNo(DefaultBlock, DefaultOnly1YPerX) == Yes;
    MaskNegativePoints = ReadItemYesNo(DefaultBlock, DefaultMaskNegative) == Yes;
    CommonMultiplier = ReadItemFloat(DefaultBlock, DefaultMultiplier);
    CommonOffset = ReadItemFloat(DefaultBlock, DefaultOffset);

    TBufferSubBlocks subBlocks;
    // The check has split the same lines already.
    (void)SplitIntoSubBlocks(MaskLines(), subBlocks);
    const std::size_t curves = subBlocks.size();
    // assign replaces the whole contents, so curves from an earlier load do not remain when the
    // new file has fewer. All four arrays get the same count, which SaveToFile requires.
    IndividualMultipliers.assign(curves, UndefinedFloat);
    IndividualOffsets.assign(curves, UndefinedFloat);
    PointsExcluded.assign(curves, {});
    PointsMasked.assign(curves, {});
    for (std::size_t i = 0; i < curves; ++i) {
        IndividualMultipliers[i] = ReadSubItemFloat(subBlocks[i], SubMultiplier);
        IndividualOffsets[i] = ReadSubItemFloat(subBlocks[i], SubOffset);
        // The length of this text is the number of points of the curve; there is no separate count
        // to compare it with.
        const QString points = ReadSubItem(subBlocks[i], SubPoints);
        const auto count = static_cast<std::size_t>(points.size());
        PointsExcluded[i].assign(count, 0);
        PointsMasked[i].assign(count, 0);
        for (std::size_t p = 0; p < count; ++p) {
            const QChar c = points[static_cast<qsizetype>(p)];
            // An excluded point sets both flags: "-#X" becomes excluded 0,0,1 and masked 0,1,1.
            // That keeps the rule that an excluded point is masked too.
            PointsExcluded[i][p] = c == ExcludedPoint;
            PointsMasked[i][p] = c == ExcludedPoint || c == MaskedCell;
        }
    }
    // Unlike the cell mask, the text lines stay in the buffer after the conversion.
    VarContentExists = true;
    return ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Mask files named in command files

TAdoptedMaskFile AdoptedMaskFileOf(const TBlockFile& ACommandFile, TDetectorSize ADetector) {
    TAdoptedMaskFile adopted;
    adopted.FileName = ACommandFile.ReadItem(DefaultBlock, DefaultMaskFile);
    adopted.Named = IsItemFound(adopted.FileName);
    if (!adopted.Named) {
        // Cleared so that whatever ReadItem returned for a missing item is not passed on as a file
        // name.
        adopted.FileName.clear();
        return adopted;
    }
    // This mask is local and serves only to obtain the result, so a caller that needs the cells
    // has to load the file itself. Passing ADetector on makes the size check use that detector,
    // not the current one.
    TAniMaskFile mask(ADetector.X, ADetector.Y);
    adopted.Result = mask.LoadFromFile(adopted.FileName, ADetector);
    return adopted;
}
