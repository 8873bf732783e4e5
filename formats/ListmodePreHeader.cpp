/*
 * Builds the per-tube tables of detector row, start, step and channel-to-column map, and turns
 * such tables into the text lines of a pre-header. The tables come either from the detector
 * geometry alone or from a file of fitted slit lines, and both ways fill the map through the same
 * per-tube function. Writing is a separate step that takes the tables as plain arrays, checks that
 * their sizes agree and derives each tube's readout address from its index. Failures come back as
 * result codes, with the output tables or lines left empty.
 */
#include "formats/ListmodePreHeader.h"

#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The active length of every tube is centred in a frame of this length (mm).
constexpr double TubeFrameLength = 1000.0;
// Tubes per module ID of an MCPD8 readout module.
constexpr std::int32_t TubesPerModID = 8;

void ClearTables(TTubeTables& tables) {
    tables = TTubeTables{};
}

// Every map cell starts as undefined, so a tube that is never mapped reads as lying outside the
// detector rather than in column 0.
void SizeTables(std::size_t tubes, TTubeTables& tables) {
    tables.TrueY.assign(tubes, 0);
    tables.Start.assign(tubes, 0.0);
    tables.Step.assign(tubes, 0.0);
    tables.Map.assign(tubes, TInteger1DArray(WTLMesydaq2PositionChannels, UndefinedInteger));
}

// A negative SizeY counts as no tubes; cast directly to an unsigned size it would become a huge
// count.
std::size_t TubeCount(const TDetectorProperties& detector) {
    return static_cast<std::size_t>(std::max(detector.SizeY, 0));
}

} // namespace

// Fills row AIndex of the map from that tube's start and step. The row is reset first, so after an
// early return for missing table entries or an unknown detector row it is wholly undefined and
// keeps nothing from an earlier call.
void MakeTubePixelMap(TInteger2DArray& AMap, const TInteger1DArray& ATrueY,
                      const TFloat1DArray& AStep, const TFloat1DArray& AStart, std::int32_t AIndex,
                      const TDetectorProperties& ADetector) {
    if (AIndex < 0)
        return;
    const auto index = static_cast<std::size_t>(AIndex);
    // Growing the map leaves any skipped rows empty, and MakePreHeaderLines refuses a map with
    // such rows.
    if (AMap.size() <= index)
        AMap.resize(index + 1);
    TInteger1DArray& row = AMap[index];
    row.assign(WTLMesydaq2PositionChannels, UndefinedInteger);
    if (index >= ATrueY.size() || index >= AStep.size() || index >= AStart.size())
        return;
    const std::int32_t trueY = ATrueY[index];
    if (trueY < 0 || static_cast<std::size_t>(trueY) >= ADetector.TubeLengths.size())
        return;
    const double length = ADetector.TubeLengths[static_cast<std::size_t>(trueY)];
    // The active length sits in the middle of the frame: a length of 800 mm gives the limits 100
    // and 900 mm.
    const double lower = (TubeFrameLength - length) / 2;
    const double upper = (TubeFrameLength + length) / 2;
    for (std::int32_t k = 0; k < PreHeaderUsedChannels; ++k) {
        const double position = k * AStep[index] + AStart[index];
        // Written as a negated range test so that a NaN position is skipped too.
        if (!(position >= lower && position <= upper))
            continue;
        const double column = Round(position / ADetector.CellSize);
        // The range is tested on the floating-point value, because converting one that does not
        // fit an integer is undefined behaviour. With cells of 5 mm, position 200 mm gives column
        // 40.
        if (column >= 0 && column < ADetector.SizeX)
            row[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(column);
    }
}

void MakeGeometryTubeTables(const TDetectorProperties& ADetector, TTubeTables& ATables) {
    const std::size_t tubes = TubeCount(ADetector);
    SizeTables(tubes, ATables);
    for (std::size_t i = 0; i < tubes; ++i) {
        // Tubes count against the detector rows: of 112 tubes, tube 0 gets row 111 and tube 111
        // row 0.
        ATables.TrueY[i] = static_cast<std::int32_t>(tubes - 1 - i);
        const auto row = static_cast<std::size_t>(ATables.TrueY[i]);
        const double length = row < ADetector.TubeLengths.size() ? ADetector.TubeLengths[row] : 0;
        // The used position channels cover exactly the active length.
        ATables.Start[i] = (TubeFrameLength - length) / 2;
        ATables.Step[i] = length / PreHeaderUsedChannels;
        // Reads entry i of TrueY, Step and Start, so these must be set before the call.
        MakeTubePixelMap(ATables.Map, ATables.TrueY, ATables.Step, ATables.Start,
                         static_cast<std::int32_t>(i), ADetector);
    }
}

// Expects exactly one line per tube, in tube order; a surplus line, even an empty one, fails the
// whole set. Any bad line clears all tables, so the caller never gets a partly filled set.
TResultCode MakeSlitTubeTables(const QStringList& ASlitLines, const TDetectorProperties& ADetector,
                               TTubeTables& ATables) {
    const std::size_t tubes = TubeCount(ADetector);
    SizeTables(tubes, ATables);
    if (static_cast<std::size_t>(ASlitLines.size()) != tubes) {
        ClearTables(ATables);
        return ResultFileErrorInContent;
    }
    TSplitString split;
    for (std::size_t i = 0; i < tubes; ++i) {
        split.Split(ASlitLines[static_cast<qsizetype>(i)]);
        const double a =
            split.NumberOfSubStrings == 6 ? StrToFloatOrUndefined(split.SubStrings[1]) : 0;
        const double b =
            split.NumberOfSubStrings == 6 ? StrToFloatOrUndefined(split.SubStrings[3]) : 0;
        // The line says: position channel = a + b · position (mm).
        const double start = -a / b;
        // Solving the line for position gives (channel - a) / b. With a = -50 and b = 0.5, channel
        // 0 lies at 100 mm and each channel adds 2 mm.
        const double step = 1 / b;
        // A line without six parts has a and b set to 0 and is refused here, as are results that
        // are not finite, before anything is stored for the tube.
        if (split.NumberOfSubStrings != 6 || IsUndefinedFloat(a) || IsUndefinedFloat(b) || b == 0 ||
            !std::isfinite(start) || !std::isfinite(step)) {
            ClearTables(ATables);
            return ResultFileErrorInContent;
        }
        ATables.TrueY[i] = static_cast<std::int32_t>(tubes - 1 - i);
        ATables.Start[i] = start;
        ATables.Step[i] = step;
        MakeTubePixelMap(ATables.Map, ATables.TrueY, ATables.Step, ATables.Start,
                         static_cast<std::int32_t>(i), ADetector);
    }
    return ResultOK;
}

TResultCode LoadSlitTubeTables(const QString& AFileName, const TDetectorProperties& ADetector,
                               TTubeTables& ATables) {
    // Cleared before the name is checked, so a refused name or failed read does not leave the
    // previous tables in place.
    ClearTables(ATables);
    // The name comes from an edit: it names a file of the work directory, never a path.
    if (!IsPlainFileName(AFileName))
        return ResultCantCreateFileName;
    QStringList lines;
    const TResultCode read = LoadStringsFromFile(lines, WorkPath(AFileName));
    if (read != ResultOK)
        return read;
    return MakeSlitTubeTables(lines, ADetector, ATables);
}

TResultCode MakePreHeaderLines(const TFloat1DArray& AStart, const TInteger1DArray& ATrueY,
                               const TInteger2DArray& AMap, const TFloat1DArray& AStep,
                               QStringList& ALines) {
    ALines.clear();
    const std::size_t count = ATrueY.size();
    if (AStart.size() != count || AStep.size() != count || AMap.size() != count)
        return ResultOutOfRange;
    // The copy loop below indexes each map row by all position channels, so a shorter row would be
    // read past its end.
    for (const TInteger1DArray& row : AMap)
        if (row.size() != static_cast<std::size_t>(WTLMesydaq2PositionChannels))
            return ResultOutOfRange;

    // The readout address of a tube follows from its index.
    std::vector<TWTLMesydaq2Tube> tubes(count);
    for (std::size_t i = 0; i < count; ++i) {
        TWTLMesydaq2Tube& tube = tubes[i];
        const auto index = static_cast<std::int32_t>(i);
        tube.TrueY = ATrueY[i];
        // Inverse of EventTube: index 75 gives module 1, remainder 19, hence ModID 2 and SlotID 3,
        // and 1 * 56 + 2 * 8 + 3 is 75 again.
        tube.MCPD8 = index / WTLMesydaq2TubesPerModule;
        tube.ModID = index % WTLMesydaq2TubesPerModule / TubesPerModID;
        tube.SlotID = index % TubesPerModID;
        tube.Start = AStart[i];
        tube.Step = AStep[i];
        for (std::size_t k = 0; k < tube.Columns.size(); ++k) {
            const std::int32_t column = AMap[i][k];
            // Only columns 0 to 254 can be stored, as 255 is taken by the outside mark; everything
            // else becomes that mark.
            tube.Columns[k] =
                column >= 0 && column < WTLMesydaq2MapOutside ? column : WTLMesydaq2MapOutside;
        }
    }
    ALines = MakeWTLMesydaq2PreHeaderLines(tubes);
    return ResultOK;
}

TResultCode WritePreHeaderFile(const QString& AFileName, const TFloat1DArray& AStart,
                               const TInteger1DArray& ATrueY, const TInteger2DArray& AMap,
                               const TFloat1DArray& AStep) {
    // The name comes from an edit: it names a file of the work directory, never a path.
    if (!IsPlainFileName(AFileName))
        return ResultCantCreateFileName;
    QStringList lines;
    // The lines are complete before the file is touched, so tables of unequal size leave an
    // existing file as it was.
    const TResultCode made = MakePreHeaderLines(AStart, ATrueY, AMap, AStep, lines);
    if (made != ResultOK)
        return made;
    return SaveStringsToFile(lines, WorkPath(AFileName));
}
