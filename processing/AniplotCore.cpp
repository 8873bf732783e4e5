/*
 * Works out the viewer's choices as free functions that keep no state between calls: input comes
 * in as arguments, and results go back by return value or through a reference parameter. Three of
 * them form chains. ReadMaskPosition turns the texts of the edits into a selection that
 * EditMaskByPosition then applies in the same mode. SetTypedLevel changes one level in both units,
 * while ApplyColorsGridLevels replaces the whole level table. Functions that can refuse their
 * input check it before they write, so a refusal leaves the caller's table or mask as it was.
 */
#include "processing/AniplotCore.h"

#include "toolbox/MyStrings.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The block is derived from the item, so a caller names only the item and cannot pair it with the
// wrong block.
QString HeaderValue(const TBlockFileHeader& header, TItem item) {
    return GetHeaderItemValue(header, BlockOfItem(item), item);
}

// The printed blocks take an item only when it has a value.
void AddItemIfSet(TOutputText& block, const QString& item, const QString& value,
                  const QString& unit = QString()) {
    // The test comes before the first push because the three lists are parallel: index i is the
    // label, value and unit of one printed line. Leaving halfway would shift the lines after it.
    if (!IsItemFound(value))
        return;
    block.Items.push_back(item);
    block.Values.push_back(value);
    block.Units.push_back(unit);
}

void AddHeaderItemIfSet(TOutputText& block, const TBlockFileHeader& header, const QString& item,
                        TItem headerItem, const QString& unit = QString()) {
    AddItemIfSet(block, item, HeaderValue(header, headerItem), unit);
}

TOutputText Block(const QString& title, TOutputTextLayout layout) {
    TOutputText block;
    block.Title = title;
    block.Layout = layout;
    return block;
}

// The range of each edit when "Now" reads it. The sector's radii reach the far corner of the
// detector: its diagonal less one cell.
double SectorRadiusLimit(std::int32_t sizeX, std::int32_t sizeY) {
    // The cast comes before the multiplication, so the squares are formed as doubles and cannot
    // overflow 32 bits. A detector of 3 x 4 cells gives sqrt(9 + 16) - 1 = 4.
    return std::sqrt(static_cast<double>(sizeX) * sizeX + static_cast<double>(sizeY) * sizeY) - 1.0;
}

// Both bounds are inclusive. The marker for "no number" is tested apart, so it cannot pass as an
// ordinary value that happens to lie in the range.
bool IntegerInRange(std::int32_t value, std::int64_t min, std::int64_t max) {
    return !IsUndefinedInteger(value) && value >= min && value <= max;
}

bool FloatInRange(double value, double min, double max) {
    return !IsUndefinedFloat(value) && value >= min && value <= max;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text blocks

std::vector<TOutputText> AniplotOutputText(const TBlockFileHeader& header,
                                           const QString& maskFileName, bool showMask) {
    std::vector<TOutputText> blocks;

    TOutputText sample = Block(u"Sample information"_s, LayoutOneColumn);
    AddHeaderItemIfSet(sample, header, u"Sample"_s, SampleName);
    // Each half needs both its date and its time. With only the start known the text is the "from"
    // half alone; with neither it stays empty and AddItemIfSet drops the line.
    QString measured;
    const QString fromDate = HeaderValue(header, FileFromDate);
    const QString fromTime = HeaderValue(header, FileFromTime);
    const QString toDate = HeaderValue(header, FileToDate);
    const QString toTime = HeaderValue(header, FileToTime);
    if (IsItemFound(fromDate) && IsItemFound(fromTime))
        measured = u"from   "_s + fromDate + u' ' + fromTime + u"   "_s;
    if (IsItemFound(toDate) && IsItemFound(toTime))
        measured += u"to   "_s + toDate + u' ' + toTime;
    AddItemIfSet(sample, u"Measured"_s, measured);
    AddHeaderItemIfSet(sample, header, u"Title"_s, FileTitle);
    AddHeaderItemIfSet(sample, header, u"User"_s, FileUser);
    AddHeaderItemIfSet(sample, header, u"Content X"_s, FileContentX);
    AddHeaderItemIfSet(sample, header, u"Content Y"_s, FileContentY);
    blocks.push_back(std::move(sample));

    TOutputText setup = Block(u"Setup information"_s, LayoutTwoColumns);
    // Kept in a variable because it is used twice: as the item itself and to decide whether the
    // selector speed takes its place.
    const QString wavelength = HeaderValue(header, SetupLambda);
    AddItemIfSet(setup, u"Wavelength"_s, wavelength, u"nm"_s);
    // Without a wavelength the velocity selector's speed tells it.
    if (!IsItemFound(wavelength))
        AddHeaderItemIfSet(setup, header, u"Selector speed"_s, SetupLambdaC, u"RPM"_s);
    AddHeaderItemIfSet(setup, header, u"Selector tilting"_s, SetupTilting, u"deg"_s);
    AddHeaderItemIfSet(setup, header, u"Sample-detector"_s, SetupSD, u"m"_s);
    AddHeaderItemIfSet(setup, header, u"Collimation"_s, SetupCollimation, u"m"_s);
    AddHeaderItemIfSet(setup, header, u"Detector lift"_s, SetupSY, u"cm"_s);
    // A sample changer has positions; otherwise the sample sits on the goniometer's axes.
    if (HeaderValue(header, SampleEnvironment).contains(u"CHANGER"_s, Qt::CaseSensitive)) {
        AddHeaderItemIfSet(setup, header, u"Sample position"_s, SamplePosition);
    } else {
        AddHeaderItemIfSet(setup, header, u"Omega axis"_s, SampleOmega, u"deg"_s);
        AddHeaderItemIfSet(setup, header, u"Chi axis"_s, SampleChi, u"deg"_s);
        AddHeaderItemIfSet(setup, header, u"Phi axis"_s, SamplePhi, u"deg"_s);
    }
    AddHeaderItemIfSet(setup, header, u"Attenuator"_s, SetupAttenuator);
    AddHeaderItemIfSet(setup, header, u"Beamstop type"_s, SetupBeamstop);
    AddHeaderItemIfSet(setup, header, u"Beamstop X-pos"_s, SetupBeamstopX, u"cm"_s);
    AddHeaderItemIfSet(setup, header, u"Beamstop Y-pos"_s, SetupBeamstopY, u"cm"_s);
    AddHeaderItemIfSet(setup, header, u"Temperature"_s, SampleTemperature, u"C or K"_s);
    AddHeaderItemIfSet(setup, header, u"Temp deviation"_s, SampleTempDev, u"C or K"_s);
    AddHeaderItemIfSet(setup, header, u"Magnet current"_s, SampleMagnet, u"A"_s);
    AddHeaderItemIfSet(setup, header, u"Pressure"_s, SamplePressure, u"a.u."_s);
    AddHeaderItemIfSet(setup, header, u"Flipper1 frequency"_s, SampleFl1Frequency, u"Hz"_s);
    AddHeaderItemIfSet(setup, header, u"Flipper1 amplitude"_s, SampleFl1Amplitude, u"V"_s);
    AddHeaderItemIfSet(setup, header, u"Flipper1 pickup"_s, SampleFl1Pickup, u"V"_s);
    blocks.push_back(std::move(setup));

    TOutputText processing = Block(u"Processing information"_s, LayoutTwoColumns);
    // The switch hides only the mask's name; the history items below do not depend on it.
    if (showMask)
        AddItemIfSet(processing, u"Mask file"_s, maskFileName);
    AddHeaderItemIfSet(processing, header, u"Transmission"_s, HistoryTransmission);
    AddHeaderItemIfSet(processing, header, u"Scaling"_s, HistoryScaling);
    AddHeaderItemIfSet(processing, header, u"Channel start"_s, HistoryChannelStart, u"s"_s);
    blocks.push_back(std::move(processing));

    TOutputText comment = Block(u"Comment"_s, LayoutComment);
    // Here the line of text is the item and a blank stands as its value. AddItemIfSet tests the
    // value alone, so what the line contains does not decide whether it is added.
    for (const QString& line : header[CommentBlock])
        AddItemIfSet(comment, line, u" "_s);
    // Each block is pushed even when no item was added to it, so the result has four blocks in a
    // fixed order and a caller can rely on their positions.
    blocks.push_back(std::move(comment));
    return blocks;
}

// ---------------------------------------------------------------------------------------------
// Colour levels

bool LevelsFollowFile(TScaleToFile setting, bool justAfterDataManager, bool& onceAssigned) {
    // The old state has to be read before it is set. The flag is set in every call, whatever the
    // setting, so the "first time" is used up even when the setting alone would have given true.
    // With ScaleToFileDataManager and no data manager before, the first call gives true and the
    // second false.
    const bool first = !onceAssigned;
    onceAssigned = true;
    return first || setting == ScaleToFileAlways ||
           (setting == ScaleToFileDataManager && justAfterDataManager);
}

TDataRangeTexts DataRangeTexts(double dataMinTrafo, double dataMaxTrafo, TValue2DTrafo trafo) {
    if (!DataRangeExists(dataMinTrafo, dataMaxTrafo))
        return {};
    // The arguments are already transformed, so the display texts use them directly and the data
    // units come from the inverse. The order must match the fields of TDataRangeTexts: both
    // maximum texts, then both minimum texts.
    return {FormatPlotValue(InverseTransformValue2D(trafo, dataMaxTrafo)),
            FormatPlotValue(dataMaxTrafo),
            FormatPlotValue(InverseTransformValue2D(trafo, dataMinTrafo)),
            FormatPlotValue(dataMinTrafo)};
}

int LevelOfColorsRow(int row, int numberOfColors) {
    // With 5 colours row 0 gives level 4, row 4 gives level 0, and row 5 gives -1.
    return row >= 0 && row < numberOfColors ? numberOfColors - 1 - row : -1;
}

int ColorsRowOfLevel(int level, int numberOfColors) {
    // The mapping is its own inverse, n - 1 - (n - 1 - r) = r, so one formula and one range check
    // serve both directions.
    return LevelOfColorsRow(level, numberOfColors);
}

bool SetTypedLevel(TFloat2DArray& levelTable, TValue2DTrafo trafo, int level, bool displayUnits,
                   double value) {
    // The negative test must precede the cast, which would turn -1 into a huge index. The shorter
    // of the two rows sets the limit, so a table with uneven rows is not written past its end.
    if (levelTable.size() < 2 || level < 0 ||
        static_cast<std::size_t>(level) >= std::min(levelTable[0].size(), levelTable[1].size()))
        return false;
    const auto i = static_cast<std::size_t>(level);
    // The typed number is stored as it is and only its partner is calculated. Converting it there
    // and back could change its last digits. The order of the levels is not touched here; sorting
    // is left to ApplyColorsGridLevels.
    if (displayUnits) {
        levelTable[1][i] = value;
        levelTable[0][i] = InverseTransformValue2D(trafo, value);
    } else {
        levelTable[0][i] = value;
        levelTable[1][i] = TransformValue2D(trafo, value);
    }
    return true;
}

bool ApplyColorsGridLevels(TFloat2DArray& levelTable, const TFloat1DArray& original,
                           const TFloat1DArray& display) {
    // The grid has to deliver exactly as many levels as the table already holds; the number of
    // colours cannot be changed this way.
    if (levelTable.size() < 2 || original.size() != display.size() ||
        original.size() != levelTable[0].size())
        return false;
    const auto undefined = [](double value) { return IsUndefinedFloat(value); };
    if (std::any_of(original.begin(), original.end(), undefined) ||
        std::any_of(display.begin(), display.end(), undefined))
        return false;
    // The sort works on a copy, so the caller's table is still whole if sorting fails. It is
    // replaced only by the two moves at the end.
    TFloat2DArray levels = {original, display};
    // Sorted by the data units, each level's two values moving together.
    if (SortTableByRow(levels, 0, 0) != ResultOK)
        return false;
    levelTable[0] = std::move(levels[0]);
    levelTable[1] = std::move(levels[1]);
    return true;
}

std::optional<std::int32_t> NumberOfColorsOf(const QString& text, std::int32_t step,
                                             TColorTableType type) {
    // The step is added to what stands in the edit, not to the number in use. A text of "7" with
    // step 1 asks for 8, and "1" with step -1 asks for 0, which is refused.
    const std::int32_t typed = StrToIntOrUndefined(text);
    if (IsUndefinedInteger(typed))
        return std::nullopt;
    // The addition is checked because a typed number near the 32-bit limit could overflow with the
    // step.
    const std::optional<std::int32_t> number = CheckedAdd(typed, step);
    if (!number || !ColorTableHasColors(type, *number))
        return std::nullopt;
    return number;
}

// ---------------------------------------------------------------------------------------------
// Mask selections

bool MaskPositionEditUsed(TEditMaskPosition mode, TMaskPositionEdit edit) {
    // The first pair is needed by all modes but the row mode, the second by all but the column
    // mode; rectangle and sector therefore use both.
    switch (edit) {
    case PositionFirstMin:
    case PositionFirstMax:
        return mode != EditMaskRow;
    case PositionSecondMin:
    case PositionSecondMax:
        return mode != EditMaskColumn;
    case PositionBeamCentreX:
    case PositionBeamCentreY:
        return mode == EditMaskSector;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

TEditCheckRange MaskPositionEditRange(TEditMaskPosition mode, TMaskPositionEdit edit,
                                      std::int32_t sizeX, std::int32_t sizeY) {
    // Cells count from 0, so a detector 128 cells wide ends at column 127.
    const double lastX = sizeX - 1.0;
    const double lastY = sizeY - 1.0;
    // The beam centre is settled before the mode is looked at, so its range is the same in every
    // mode.
    if (edit == PositionBeamCentreX)
        return {InputKindFloatPositive, 0.0, lastX};
    if (edit == PositionBeamCentreY)
        return {InputKindFloatPositive, 0.0, lastY};
    const bool first = edit == PositionFirstMin || edit == PositionFirstMax;
    // Column, row and rectangle take whole cell numbers, the sector takes fractions. The range
    // here is that of one edit alone; that a maximum must not lie below its minimum is checked in
    // ReadMaskPosition.
    if (mode != EditMaskSector)
        return {InputKindUnsigned, 0.0, first ? lastX : lastY};
    // The inner radius may be 0, which starts the sector at the beam centre, while the outer one
    // has to be positive.
    if (first)
        return {edit == PositionFirstMin ? InputKindFloatNotNegative : InputKindFloatPositive, 0.0,
                SectorRadiusLimit(sizeX, sizeY)};
    return {InputKindFloatNotNegative, 0.0, 360.0};
}

TMaskPositionSelection ReadMaskPosition(TEditMaskPosition mode, const TMaskPositionTexts& texts,
                                        std::int32_t sizeX, std::int32_t sizeY) {
    TMaskPositionSelection selection;
    // The enumerator is used as the index, so the caller must fill the texts in the order of
    // TMaskPositionEdit.
    const auto text = [&texts](TMaskPositionEdit edit) {
        return texts[static_cast<std::size_t>(edit)];
    };
    // Each edit is marked at most once in a call, so Errors equals the number of flags set in
    // Invalid.
    const auto mark = [&selection](TMaskPositionEdit edit, bool valid) {
        if (!valid) {
            selection.Invalid[static_cast<std::size_t>(edit)] = true;
            ++selection.Errors;
        }
    };
    // Each pair in its range, the second bound from the first; a first bound that is no number
    // leaves no range for the second.
    const auto readCells = [&](TMaskPositionEdit minEdit, TMaskPositionEdit maxEdit,
                               std::int32_t size, std::int32_t& min, std::int32_t& max) {
        // The minimum is stored before the maximum is read because it is the lower bound of the
        // maximum's range. On 128 columns the texts "10" and "5" mark only the second edit: 10
        // lies within 0 to 127, but 5 does not lie within 10 to 127.
        min = StrToIntOrUndefined(text(minEdit));
        mark(minEdit, IntegerInRange(min, 0, size - 1));
        max = StrToIntOrUndefined(text(maxEdit));
        mark(maxEdit, IntegerInRange(max, min, size - 1));
    };
    TCellRange& cells = selection.Cells;
    // Starting from the full detector lets a mode read just its own pair. Columns 10 to 12 on 128
    // x 128 cells keep rows 0 to 127 and so select whole columns.
    cells = {0, sizeX - 1, 0, sizeY - 1};
    switch (mode) {
    case EditMaskColumn:
        readCells(PositionFirstMin, PositionFirstMax, sizeX, cells.XMin, cells.XMax);
        break;
    case EditMaskRow:
        readCells(PositionSecondMin, PositionSecondMax, sizeY, cells.YMin, cells.YMax);
        break;
    case EditMaskRectangle:
        readCells(PositionFirstMin, PositionFirstMax, sizeX, cells.XMin, cells.XMax);
        readCells(PositionSecondMin, PositionSecondMax, sizeY, cells.YMin, cells.YMax);
        break;
    case EditMaskSector: {
        const double limit = SectorRadiusLimit(sizeX, sizeY);
        // The value is returned even when it was marked as wrong, so the numbers of a selection
        // mean nothing until Errors has been found to be 0.
        const auto read = [&](TMaskPositionEdit edit, double min, double max) {
            const double value = StrToFloatOrUndefined(text(edit));
            mark(edit, FloatInRange(value, min, max));
            return value;
        };
        // RMin has to be read before RMax, which takes it as its lower bound. The two angles are
        // independent of each other.
        selection.RMin = read(PositionFirstMin, 0.0, limit);
        selection.RMax = read(PositionFirstMax, selection.RMin, limit);
        selection.ThetaCenter = read(PositionSecondMin, 0.0, 360.0);
        selection.ThetaWidth = read(PositionSecondMax, 0.0, 360.0);
        selection.BeamCentreX = read(PositionBeamCentreX, 0.0, sizeX - 1.0);
        selection.BeamCentreY = read(PositionBeamCentreY, 0.0, sizeY - 1.0);
        break;
    }
    }
    return selection;
}

void EditMaskByPosition(TAniMaskFile& mask, TEditMaskPosition mode,
                        const TMaskPositionSelection& selection, TEditMaskAction action) {
    // A selection with errors still carries the rejected numbers, so nothing of it may reach the
    // mask.
    if (selection.Errors > 0)
        return;
    // The mode must be the one the selection was read with. A column selection used as a sector
    // would bring radii of 0, and a sector used as a rectangle would cover the full detector.
    if (mode == EditMaskSector) {
        mask.EditCellsBySector(selection.BeamCentreX, selection.BeamCentreY, selection.RMin,
                               selection.RMax, selection.ThetaCenter, selection.ThetaWidth, action);
        return;
    }
    const TCellRange& cells = selection.Cells;
    mask.EditCellsByRectangle(cells.XMin, cells.XMax, cells.YMin, cells.YMax, action);
}

bool ValueLimitsInOrder(double min, TCompareOperation minOperation, TCompareOperation maxOperation,
                        double max) {
    // Written as "not below" so that equal limits pass: 5 and 5 are in order, 5 and 4 are not. If
    // either limit is ignored there is nothing to compare.
    return minOperation == CompareIgnore || maxOperation == CompareIgnore || !(max < min);
}

TResultCode ConvertLoadedMask(TAniMaskFile& mask, const TBufferBlocks& buffer,
                              const QString& fileName, std::int32_t sizeX, std::int32_t sizeY) {
    // The conversion keeps its reason to itself; the check it runs first tells it.
    TBlockFile probe;
    probe.AssignBuffer(buffer);
    const TResultCode checked = probe.Check(AniMask);
    if (checked != ResultOK)
        return checked;
    // The conversion goes into a local mask made with the viewer's size, not into the caller's,
    // because it can still fail after the check has passed.
    TAniMaskFile loaded(sizeX, sizeY);
    loaded.CopyFromBuffer(buffer, fileName);
    // This flag is the only sign looked at here that the conversion worked.
    if (!loaded.VarContentExists)
        return ResultFileErrorInContent;
    // The check measures a file against the current detector, which the viewer follows.
    if (loaded.DataSizeX() != sizeX || loaded.DataSizeY() != sizeY)
        return ResultFileWrongDetectorSize;
    // The caller's mask is replaced only after all checks have passed; each earlier return leaves
    // it alone.
    mask = std::move(loaded);
    return ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Automatic play

TAutoPlayStep AutoPlayStep(TAutoPlay play, int selected, int count) {
    // An empty list or a stopped play keeps the selection and reports the stop, so a late tick
    // does no harm.
    if (count <= 0 || play == AutoPlayStopped)
        return {selected, true};
    if (play == AutoPlayForward) {
        // With nothing selected the play starts at the first entry.
        const int next = selected < 0 ? 0 : std::min(selected + 1, count - 1);
        return {next, next == count - 1};
    }
    // With nothing selected backward play stays at -1 and stops. From entry 2 it goes to 1 and
    // continues; from 1 it goes to 0 and stops there.
    const int previous = selected <= 0 ? selected : selected - 1;
    return {previous, previous <= 0};
}
