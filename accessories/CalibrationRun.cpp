/*
 * Does the file and number work of the calibration window and reports through return codes or a
 * log callback, so it touches no control of that window. The merge checks the run range and the
 * pre-header once, then joins the pre-header and each run's listmode file, going on to the next
 * run after a failure. The conversion scales each cell by a ratio of two CellSolidAngle values and
 * hands over its result only when all cells succeeded. WaterSettingAtFault and WaterOutputHeader
 * are called after it, for the failed and the successful case.
 */
#include "accessories/CalibrationRun.h"

#include "datafiles/Common.h"
#include "datafiles/ValueFormat.h"
#include "formats/ListmodeMesydaq2.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <QFile>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A pre-header is short; a file that holds no end line within this many lines is none.
constexpr int MostPreHeaderLines = 16384;
// Limits what one readLine call returns, so a large file without line ends is not taken into
// memory whole. A longer line arrives in pieces, and each piece counts as a line.
constexpr qint64 MostPreHeaderLineBytes = 65536;

// A source that is missing or cannot be read; any other failure is one of the file written.
bool ReadFailure(TResultCode code) {
    return code == ResultFileNotFound || code == ResultCantOpenReadFile ||
           code == ResultCantReadFile;
}

QString LineWithoutEnd(const QByteArray& bytes) {
    QByteArray line = bytes;
    // Removes "\r\n" as well as "\n", so files with either line end compare equal to the expected
    // text.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Merge

QString MergeSourceName(std::int32_t ARun) {
    // Run 42 is padded to "0000042" and gives "vks_listmode_r00042_s000.mdat"; run 1234567 gives
    // "vks_listmode_r34567_s000.mdat".
    const QString digits = FormatInteger(ARun, 7).replace(u' ', u'0');
    return u"vks_listmode_r"_s + digits.right(5) + u"_s000.mdat"_s;
}

QString MergeDestinationName(std::int32_t ARun) {
    return u"M"_s + FormatInteger(ARun, 7).replace(u' ', u'0') + u".md2"_s;
}

bool MergeRunsValid(std::int32_t AFirst, std::int32_t ALast) {
    // Runs 1 to 100000 differ by 99999 and pass, 1 to 100001 are refused. The subtraction comes
    // last, when both numbers are known to be positive and in order, so it cannot overflow.
    return AFirst >= 1 && AFirst <= ALast && ALast <= MergeHighestRun &&
           ALast - AFirst < MergeMostRuns;
}

TResultCode CheckPreHeaderFile(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return ResultCantOpenReadFile;
    const QString typeLine = u"Type="_s + WTLMesydaq2PreHeaderType;
    // Apart from its line end the first line must match exactly, while blanks around the end line
    // are ignored.
    if (LineWithoutEnd(file.readLine(MostPreHeaderLineBytes)) != typeLine)
        return ResultFileErrorInContent;
    // Starts at 1 because the type line has been read already, so the limit holds for the whole
    // file.
    for (int count = 1; count < MostPreHeaderLines && !file.atEnd(); ++count) {
        if (LineWithoutEnd(file.readLine(MostPreHeaderLineBytes)).trimmed() ==
            WTLMesydaq2PreHeaderEnd)
            return ResultOK;
    }
    return ResultFileErrorInContent;
}

void MergeHeaderWithListmodeFiles(const QString& AFirstRun, const QString& ALastRun,
                                  const QString& AHeaderName,
                                  const std::function<void(const QString&)>& ALog) {
    const std::int32_t first = StrToIntOrUndefined(AFirstRun);
    const std::int32_t last = StrToIntOrUndefined(ALastRun);
    // The undefined values are sorted out first, so MergeRunsValid sees only real numbers.
    if (IsUndefinedInteger(first) || IsUndefinedInteger(last) || !MergeRunsValid(first, last)) {
        ALog(u"Error in run numbers"_s);
        return;
    }
    // The name comes from an edit: it names a file of the work directory, never a path.
    if (!IsPlainFileName(AHeaderName)) {
        ALog(ResultCodeMessage(ResultCantCreateFileName, English, AHeaderName));
        return;
    }
    const QString header = WorkPath(AHeaderName);
    if (!RegularFileExists(header)) {
        ALog(ResultCodeMessage(ResultFileNotFound, English, AHeaderName));
        return;
    }
    // The importer refuses an .md2 file without a pre-header; none is written then.
    const TResultCode checked = CheckPreHeaderFile(header);
    // Failures to open the file use the general message; wrong content gets its own text below,
    // which names the two lines expected.
    if (checked != ResultOK && checked != ResultFileErrorInContent) {
        ALog(ResultCodeMessage(checked, English, AHeaderName));
        return;
    }
    if (checked != ResultOK) {
        ALog(u"\""_s + AHeaderName + u"\": Not a listmode pre-header file (\"Type="_s +
             WTLMesydaq2PreHeaderType + u"\" ... \""_s + WTLMesydaq2PreHeaderEnd +
             u"\"). Nothing merged."_s);
        return;
    }
    // Up to MergeMostRuns runs: the user may stop after any of them.
    ShowProgress(0, last - first + 1, 1, TitlePrefix);
    for (std::int32_t run = first; run <= last; ++run) {
        StepProgress();
        const QString source = MergeSourceName(run);
        const QString destination = MergeDestinationName(run);
        const TResultCode result =
            ConcatenateFiles({header, WorkPath(source)}, WorkPath(destination));
        if (result == ResultOK)
            ALog(u"=> Written: "_s + destination);
        else
            ALog(ResultCodeMessage(result, English, ReadFailure(result) ? source : destination));
        // Asked after the run is finished and logged, so a stop never leaves a destination half
        // written by this loop. The break still reaches CloseProgress.
        if (ProgressAborted())
            break;
    }
    CloseProgress();
}

// ---------------------------------------------------------------------------------------------
// Water

double CellSolidAngle(double ADistance, double ADeltaX, double ADeltaY, double AWidthX,
                      double AWidthY) {
    // Metres to millimetres, the unit of the cell widths.
    const double d = ADistance * 1000;
    const double xPlus = (ADeltaX + 0.5) * AWidthX;
    const double xMinus = (ADeltaX - 0.5) * AWidthX;
    const double yPlus = (ADeltaY + 0.5) * AWidthY;
    const double yMinus = (ADeltaY - 0.5) * AWidthY;
    // The solid angle of the rectangle from the axis to the corner (x, y) on a plane at d.
    const auto corner = [d](double x, double y) {
        return std::atan(x * y / (d * std::sqrt(x * x + y * y + d * d)));
    };
    // Adds and subtracts the four corner rectangles, whose signs also hold when the cell lies
    // across the axis. For a 10 mm cell on the axis at 1 m each corner contributes about 0.000025,
    // in sum 0.0001, and times 1000² that is just under 100 mm², the cell's area.
    return d * d *
           (corner(xPlus, yPlus) - corner(xMinus, yPlus) - corner(xPlus, yMinus) +
            corner(xMinus, yMinus));
}

TResultCode ConvertWaterData(const TAniPoints& ASource, const TWaterConversion& AConversion,
                             std::int32_t ASizeX, std::int32_t ASizeY, double ACellSize,
                             TAniPoints& ADest) {
    const TWaterConversion& c = AConversion;
    for (double TWaterConversion::*setting : WaterSettings)
        if (!IsPositiveNumber(c.*setting))
            return ResultOutOfRange;
    if (!IsPositiveNumber(ACellSize) || ASizeX <= 0 || ASizeY <= 0)
        return ResultWrongFileSize;
    // The sizes are known to be positive here, so the casts cannot wrap.
    const auto sizeX = static_cast<std::size_t>(ASizeX);
    const auto sizeY = static_cast<std::size_t>(ASizeY);
    // The output keeps the source's header, sizes included: a source of another size than
    // the detector would be written as a file that contradicts its own header.
    if (ASource.CellsCounts.size() != sizeY || ASource.CellsErrors.size() != sizeY ||
        static_cast<std::size_t>(ASource.CellsInvalid.Height()) != sizeY ||
        static_cast<std::size_t>(ASource.CellsInvalid.Width()) != sizeX)
        return ResultWrongFileSize;
    for (std::size_t y = 0; y < sizeY; ++y)
        if (ASource.CellsCounts[y].size() != sizeX || ASource.CellsErrors[y].size() != sizeX)
            return ResultWrongFileSize;

    // Work goes on in a local copy, so ADest is untouched by a failure in the middle of the grid.
    // It also keeps those members of the source that are not assigned anew below.
    TAniPoints dest = ASource;
    dest.CellsCounts.assign(sizeY, TFloat1DArray(sizeX, 0.0));
    dest.CellsErrors.assign(sizeY, TFloat1DArray(sizeX, 0.0));
    dest.CellsInvalid.Assign(ASizeX, ASizeY, false);
    // The distances' square turns the d²-scaled solid angles back into the true ones.
    const double distanceRatio = c.SourceDistance / c.DestDistance;
    // From 2 m to 4 m with equal corrections this is 0.5² = 0.25. Near the beam both scaled angles
    // are close to the cell's area, so such a cell keeps about a quarter of its counts.
    const double constant = distanceRatio * distanceRatio * c.DestCorrection / c.SourceCorrection;
    for (std::size_t y = 0; y < sizeY; ++y) {
        for (std::size_t x = 0; x < sizeX; ++x) {
            const double cx = static_cast<double>(x);
            const double cy = static_cast<double>(y);
            const double destAngle = CellSolidAngle(c.DestDistance, cx - c.DestBeamcenterX,
                                                    cy - c.DestBeamcenterY, ACellSize, ACellSize);
            const double sourceAngle =
                CellSolidAngle(c.SourceDistance, cx - c.SourceBeamcenterX, cy - c.SourceBeamcenterY,
                               ACellSize, ACellSize);
            // A source angle of 0 yields infinity or NaN here, which the check below turns into
            // ResultOutOfRange.
            const double factor = constant * destAngle / sourceAngle;
            const double counts = ASource.CellsCounts[y][x] * factor;
            const double errors = ASource.CellsErrors[y][x] * factor;
            // Settings far out of any geometry overflow the angles or make them vanish.
            if (!IsPositiveNumber(destAngle) || !IsPositiveNumber(sourceAngle) ||
                !IsPositiveNumber(factor) || !std::isfinite(counts) || !std::isfinite(errors))
                return ResultOutOfRange;
            dest.CellsCounts[y][x] = counts;
            dest.CellsErrors[y][x] = errors;
            dest.CellsInvalid[y][x] = ASource.CellsInvalid[y][x];
        }
    }
    ADest = std::move(dest);
    return ResultOK;
}

double TWaterConversion::*WaterSettingAtFault(const TWaterConversion& AConversion) {
    double TWaterConversion::*fault = WaterSettings.front();
    // Below any possible distance, so the first setting is taken even if it is exactly 1. Later
    // ones must be strictly further away, so the earlier of two equals is kept.
    double furthest = -1.0;
    for (double TWaterConversion::*setting : WaterSettings) {
        const double value = AConversion.*setting;
        if (!IsPositiveNumber(value))
            return setting;
        // The absolute value treats tiny and huge alike: 0.001 is 3 orders from 1 and wins over
        // 100, which is 2.
        const double orders = std::abs(std::log10(value));
        if (orders > furthest) {
            furthest = orders;
            fault = setting;
        }
    }
    return fault;
}

TBlockFileHeader WaterOutputHeader(const TBlockFileHeader& ASourceHeader,
                                   const TWaterConversion& AConversion) {
    // The two corrections enter the converted counts but are given no item here.
    TBlockFileHeader header = ASourceHeader;
    // AddHeaderItem cannot fail; its result is there for the callers that chain it.
    std::ignore = AddHeaderItem(SetupBlock, SetupSD,
                                FormatItemValue(SetupSD, AConversion.DestDistance), header);
    std::ignore =
        AddHeaderItem(HistoryBlock, HistoryBeamcenterX,
                      FormatItemValue(HistoryBeamcenterX, AConversion.DestBeamcenterX), header);
    std::ignore =
        AddHeaderItem(HistoryBlock, HistoryBeamcenterY,
                      FormatItemValue(HistoryBeamcenterY, AConversion.DestBeamcenterY), header);
    return header;
}
