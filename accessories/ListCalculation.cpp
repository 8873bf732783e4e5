/*
 * Turns a data file into one row of a results table: header items as text and number, then sums,
 * errors, positions, Q values and beam width of rectangular areas. ListDataFile drives this,
 * calling computeArea for each area and appending its values in the order in which
 * BuildResultsColumns named the columns; that shared order alone ties a value to its heading.
 * AppendRowToColumns stores the row by position, filling gaps with UndefinedFloat, and
 * BuildListPlot pairs the stored columns into curves. CheckAreaRow and LoadAreaMasks prepare
 * limits and masks beforehand, and NewFilesForUpdate picks the files that continue a list.
 */
#include "accessories/ListCalculation.h"

#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyStrings.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The result is a copy, so settings changed later do not alter the features of a list already set
// up with it.
TListAreaFeatures ListAreaFeaturesFromSettings(const TSetGlb& settings) {
    TListAreaFeatures features;
    features.Sum = settings.ListAreaSum;
    features.ErrorSum = settings.ListAreaErrorSum;
    features.CenterXY = settings.ListAreaCenterXY;
    features.GravityXY = settings.ListAreaGravityXY;
    features.CenterQ = settings.ListAreaCenterQ;
    features.GravityQ = settings.ListAreaGravityQ;
    features.BeamWidth = settings.ListAreaBeamWidth;
    features.NormalizeMonitor = settings.ListAreaNormalizeMonitor;
    features.NormalizeDeadtime = settings.ListAreaNormalizeDeadtime;
    features.NormalizeCells = settings.ListAreaNormalizeCells;
    return features;
}

// Q follows from the distance to the beam centre: distance in cells times cell size gives a
// length, its ratio to SD the tangent of the scattering angle. With a position 30 and 40 cells off
// centre, CellSize 5, SD 2.5 and Lambda 5, the distance is 50 cells, the tangent 250 / 2500 = 0.1,
// and Q about 0.125.
double AreaPositionQ(double x, double y, const TAreaGeometry& geometry) {
    const double values[] = {
        x, y, geometry.Lambda, geometry.SD, geometry.BCX, geometry.BCY, geometry.CellSize};
    // One undefined or non-finite input makes the result undefined. The marker must be caught
    // here, since the arithmetic below would turn it into an ordinary-looking number.
    for (double value : values)
        if (IsUndefinedFloat(value) || !std::isfinite(value))
            return UndefinedFloat;
    // Both are divisors below.
    if (geometry.Lambda == 0 || geometry.SD == 0)
        return UndefinedFloat;
    // The factor 1000 means that CellSize is given in a unit a thousand times smaller than that of
    // SD.
    const double distance = Distance2D(x, y, geometry.BCX, geometry.BCY);
    const double twoTheta = std::atan(distance * geometry.CellSize / (geometry.SD * 1000.0));
    // The program's constant for 4 pi, kept so that its Q values match those of other runs.
    return 12.566371 * std::sin(twoTheta / 2.0) / geometry.Lambda;
}

namespace {

// The sums of one pass over an area: cells used, counts, errors, the first moments of the used
// cells' positions and of the counts, and the second moment of the counts around the beam
// centre.
struct TAreaSums {
    std::int64_t Used = 0;
    double Counts = 0;
    // Filled row by row for raw data only; sumArea copies it to Counts at the end, so that later
    // steps can read Counts for both kinds of data.
    std::int64_t RawCounts = 0;
    double Errors = 0;
    std::int64_t SumX = 0;
    std::int64_t SumY = 0;
    double CountsX = 0;
    double CountsY = 0;
    double CountsR2 = 0;
};

// The sums of part of a row: counts, errors, and the counts times the shifted column and its
// square.
struct TRowSums {
    double Counts = 0;
    double Errors = 0;
    double CountsX = 0;
    double CountsX2 = 0;
};

// The sum of the integers from first to last.
std::int64_t rangeSum(std::int64_t first, std::int64_t last) {
    // The product is even for every range, because an odd number of terms implies an even first +
    // last, so the division loses nothing. For 3 to 6: 9 * 4 / 2 = 18.
    return (first + last) * (last - first + 1) / 2;
}

// One row-major pass over the rectangle gives every sum, with as little work per used cell as
// possible: the positions of the used cells follow from those of the few masked ones, and the
// moments of the counts are taken in columns counted from the column nearest the beam centre
// (shift), so that the squared distances, expanded, do not cancel. Raw counts are whole
// numbers: a row's sum stays exact in a double (at most 4096 cells of 32-bit counts) and rows
// are added as 64-bit integers, so a large detector cannot lose counts to rounding.
template <bool Masked, bool Reduced, bool Width>
void sumArea(const TAniPoints& data, const TBoolean2DArray& mask, const TListArea& area,
             double shift, double bcx, double bcy, TAreaSums& sums) {
    // Widened before subtracting, so that the cell count is formed in 64 bits.
    const std::int64_t width = std::int64_t(area.XMax) - area.XMin + 1;
    // The column sum of a row without exclusions; each row subtracts its skipped columns from it.
    // For columns 3 to 6 with 5 masked, 18 - 5 = 13 over 3 used cells.
    const std::int64_t allX = rangeSum(area.XMin, area.XMax);
    const double fraction = bcx - shift; // beam centre in shifted columns, |fraction| <= 0.5
    for (std::int32_t y = area.YMin; y <= area.YMax; ++y) {
        const auto row = static_cast<std::size_t>(y);
        // Row pointers are fetched without bounds checks, so computeArea must have verified with
        // coversArea that each array reaches the area's limits. The pointers left null belong to
        // template variants that do not read them.
        const double* counts = data.CellsCounts[row].data();
        const double* errors = Reduced ? data.CellsErrors[row].data() : nullptr;
        const std::uint8_t* invalid = Reduced ? data.CellsInvalid[row].data() : nullptr;
        const std::uint8_t* masked = Masked ? mask[row].data() : nullptr;
        std::int64_t skipped = 0;
        std::int64_t skippedX = 0;
        // Two sets of row sums, for even and odd columns, so that the additions of neighbouring
        // cells need not wait for each other.
        std::array<TRowSums, 2> parts{};
        // Adds one cell to a set of row sums, or records it as skipped. The template flags remove
        // the tests and sums a variant does not need from this innermost step.
        const auto add = [&](TRowSums& part, std::int32_t x, double column) {
            bool excluded = false;
            if constexpr (Masked)
                excluded = masked[x] != 0;
            if constexpr (Reduced)
                excluded = excluded || invalid[x] != 0;
            // An excluded cell is tallied by number and column only; its count and error are not
            // read into any sum. Masked cells and cells marked invalid are treated alike.
            if (excluded) {
                ++skipped;
                skippedX += x;
                return;
            }
            const double count = counts[x];
            const double moment = column * count;
            part.Counts += count;
            part.CountsX += moment;
            if constexpr (Width)
                part.CountsX2 += column * moment;
            if constexpr (Reduced)
                part.Errors += errors[x];
        };
        std::int32_t x = area.XMin;
        double column = area.XMin - shift;
        // Takes two cells per step and leaves the last column to the test below if the width is
        // odd. Columns 2 to 6 give the pairs (2,3) and (4,5), then 6 alone; columns 2 to 5 give
        // the two pairs and end with x = 6, beyond XMax, so nothing is left over.
        for (; x < area.XMax; x += 2, column += 2.0) {
            add(parts[0], x, column);
            add(parts[1], x + 1, column + 1.0);
        }
        if (x == area.XMax)
            add(parts[0], x, column);
        const double rowCounts = parts[0].Counts + parts[1].Counts;
        const double rowErrors = parts[0].Errors + parts[1].Errors;
        const double rowCountsX = parts[0].CountsX + parts[1].CountsX;
        const double rowCountsX2 = parts[0].CountsX2 + parts[1].CountsX2;
        const std::int64_t rowUsed = width - skipped;
        sums.Used += rowUsed;
        sums.Errors += rowErrors;
        sums.SumX += allX - skippedX;
        sums.SumY += y * rowUsed;
        // Undoes the shift: the sum of x * count equals the sum of (x - shift) * count plus shift
        // times the row's counts. With shift 0 the second term vanishes.
        sums.CountsX += rowCountsX + shift * rowCounts;
        sums.CountsY += y * rowCounts;
        if constexpr (Width) {
            const double dy = y - bcy;
            // Expands (column - fraction)² + dy² over the whole row, so the beam centre's
            // fractional part costs one step per row instead of one per cell. For bcx 64.3 and
            // shift 64, the cell at x = 66 has column 2 and gives 4 - 1.2 + 0.09 = 2.89, which is
            // 1.7².
            sums.CountsR2 += rowCountsX2 - 2 * fraction * rowCountsX +
                             (fraction * fraction + dy * dy) * rowCounts;
        }
        // Reduced counts may be fractional or negative, so they stay in floating point and are not
        // rounded to whole numbers.
        if constexpr (Reduced)
            sums.Counts += rowCounts;
        else
            sums.RawCounts += RoundToInt64(rowCounts).value_or(0);
    }
    if constexpr (!Reduced)
        sums.Counts = static_cast<double>(sums.RawCounts);
}

// Turns the run-time choice of the beam width into a template argument. Without the width it
// passes zeros rather than the beam centre, which may be undefined; shift 0 then makes the shifted
// columns plain columns.
template <bool Masked, bool Reduced>
void sumArea(const TAniPoints& data, const TBoolean2DArray& mask, const TListArea& area, bool width,
             double bcx, double bcy, TAreaSums& sums) {
    if (width)
        sumArea<Masked, Reduced, true>(data, mask, area, Round(bcx), bcx, bcy, sums);
    else
        sumArea<Masked, Reduced, false>(data, mask, area, 0.0, 0.0, 0.0, sums);
}

// Rows may differ in length, so each row of the area is checked on its own. Only the upper limits
// are tested: the caller must have ruled out negative limits first, as a negative y would index
// far outside the array.
bool coversArea(const TFloat2DArray& values, const TListArea& area) {
    if (static_cast<std::size_t>(area.YMax) >= values.size())
        return false;
    for (std::int32_t y = area.YMin; y <= area.YMax; ++y)
        if (static_cast<std::size_t>(area.XMax) >= values[static_cast<std::size_t>(y)].size())
            return false;
    return true;
}

bool coversArea(const TBoolean2DArray& mask, const TListArea& area) {
    return static_cast<std::size_t>(area.YMax) < mask.Height() &&
           static_cast<std::size_t>(area.XMax) < mask.Width();
}

// A value divided by a divisor; undefined stays undefined, and so does a division by 0.
double divided(double value, double divisor) {
    if (IsUndefinedFloat(value) || IsUndefinedFloat(divisor) || divisor == 0 ||
        !std::isfinite(divisor))
        return UndefinedFloat;
    return value / divisor;
}

} // namespace

// Collects the sums in one pass, derives the positions and width from them, then normalises the
// sum and error. The positions and the width use the unnormalised counts; a common factor would
// cancel in them anyway.
TResultCode computeArea(const TAniPoints& data, const TBoolean2DArray& areaMask,
                        const TListArea& area, const TListAreaFeatures& features,
                        const TAreaGeometry& geometry, double deadtime, TAreaValues& values) {
    values = TAreaValues();
    // Data other than raw carry their own errors and invalid flags per cell, which decides both
    // the arrays required below and how the error is formed.
    const bool reduced = data.DataType != RawData;
    // An empty mask means that no cells are masked; it is not a mask of the wrong size.
    const bool masked = !areaMask.empty();
    // The order matters: negative and reversed limits are rejected before coversArea uses them as
    // indices. The error and invalid arrays are required for reduced data only, so raw data may
    // come without them.
    if (area.XMin < 0 || area.YMin < 0 || area.XMin > area.XMax || area.YMin > area.YMax ||
        !coversArea(data.CellsCounts, area) || (masked && !coversArea(areaMask, area)) ||
        (reduced && (!coversArea(data.CellsErrors, area) || !coversArea(data.CellsInvalid, area))))
        return ResultOutOfRange;

    TAreaSums sums;
    // The width needs a usable beam centre. If it is missing, only the width becomes undefined;
    // sums, centres and centres of gravity are still calculated.
    const bool width = features.BeamWidth && !IsUndefinedFloat(geometry.BCX) &&
                       !IsUndefinedFloat(geometry.BCY) && std::isfinite(geometry.BCX) &&
                       std::isfinite(geometry.BCY);
    const double bcx = geometry.BCX;
    const double bcy = geometry.BCY;
    if (masked)
        reduced ? sumArea<true, true>(data, areaMask, area, width, bcx, bcy, sums)
                : sumArea<true, false>(data, areaMask, area, width, bcx, bcy, sums);
    else
        reduced ? sumArea<false, true>(data, areaMask, area, width, bcx, bcy, sums)
                : sumArea<false, false>(data, areaMask, area, width, bcx, bcy, sums);

    values.UsedCells = sums.Used;
    const double used = static_cast<double>(sums.Used);
    // With every cell excluded there is no mean position, so the geometric middle of the rectangle
    // stands in: columns 3 to 6 give 4.5. Otherwise the centre is the mean of the used cells and
    // moves away from masked ones.
    if (sums.Used != 0) {
        values.CenterX = static_cast<double>(sums.SumX) / used;
        values.CenterY = static_cast<double>(sums.SumY) / used;
    } else {
        values.CenterX = (area.XMin + area.XMax) / 2.0;
        values.CenterY = (area.YMin + area.YMax) / 2.0;
    }
    // Without net counts there is no weighting, and the centre of gravity falls back to the
    // centre. This also avoids a division by zero.
    if (sums.Counts != 0) {
        values.GravityX = sums.CountsX / sums.Counts;
        values.GravityY = sums.CountsY / sums.Counts;
    } else {
        values.GravityX = values.CenterX;
        values.GravityY = values.CenterY;
    }
    if (features.BeamWidth && !width)
        values.BeamWidth = UndefinedFloat;
    else if (width && sums.Counts != 0) {
        // Negative counts of reduced data can make the mean square negative: no width then.
        const double meanSquare = sums.CountsR2 / sums.Counts;
        values.BeamWidth = meanSquare >= 0 ? std::sqrt(meanSquare) : UndefinedFloat;
    }
    if (features.CenterQ)
        values.CenterQ = AreaPositionQ(values.CenterX, values.CenterY, geometry);
    if (features.GravityQ)
        values.GravityQ = AreaPositionQ(values.GravityX, values.GravityY, geometry);

    double sum = sums.Counts;
    // Raw counts get the square root of the sum as counting error, so 400 counts give 20. For
    // reduced data the error is the plain sum of the cells' errors, not a sum of squares.
    double error = reduced ? sums.Errors : std::sqrt(std::max(sum, 0.0));
    // Sum and error are divided by the same number, so their ratio is kept: 400 and 20 with a
    // normalizer of 200 become 2 and 0.1. Reduced data skip this step and the deadtime step
    // whatever the features say.
    if (!reduced && features.NormalizeMonitor) {
        sum = divided(sum, data.TotalNormalizer);
        error = divided(error, data.TotalNormalizer);
    }
    if (!reduced && features.NormalizeDeadtime) {
        // Counts lost while the detector was busy; no factor means no normalised sum.
        const double factor = DeadtimeFactor(data.TotalSum, deadtime, data.TotalTime);
        sum = IsUndefinedFloat(factor) || IsUndefinedFloat(sum) ? UndefinedFloat : sum * factor;
        error =
            IsUndefinedFloat(factor) || IsUndefinedFloat(error) ? UndefinedFloat : error * factor;
    }
    // Applies to raw and reduced data alike. An area without used cells divides by 0 and so ends
    // with an undefined sum and error.
    if (features.NormalizeCells) {
        sum = divided(sum, used);
        error = divided(error, used);
    }
    values.Sum = sum;
    values.ErrorSum = error;
    // Stays free of normalisation and of rounding to a double; appendAreaTexts shows it when the
    // sum is a plain whole number.
    values.RawSum = reduced ? 0 : sums.RawCounts;
    return ResultOK;
}

// ---------------------------------------------------------------------------------------------
// The area table

int TAreaRowCheck::Errors() const {
    int errors = 0;
    for (bool invalid : Invalid)
        errors += invalid ? 1 : 0;
    return errors;
}

// The limits come as x minimum, x maximum, y minimum, y maximum. Cells count from 0, so with sizeX
// 128 the text "127" passes and "128" does not.
TAreaRowCheck CheckAreaRow(const std::array<QString, 4>& limits, std::int32_t sizeX,
                           std::int32_t sizeY) {
    TAreaRowCheck check;
    std::array<std::int32_t, 4> values{};
    for (std::size_t i = 0; i < limits.size(); ++i) {
        values[i] = StrToIntOrUndefined(limits[i]);
        const std::int32_t size = i < 2 ? sizeX : sizeY;
        check.Invalid[i] = IsUndefinedInteger(values[i]) || values[i] < 0 || values[i] >= size;
    }
    // Minimum above maximum: both limits are wrong, whichever the user meant to change.
    for (std::size_t first : {std::size_t(0), std::size_t(2)}) {
        // Compared even if a limit is already marked, provided both are numbers. For x limits
        // "200" and "5" with sizeX 128, the first loop marks only the 200 and this one marks both.
        if (!IsUndefinedInteger(values[first]) && !IsUndefinedInteger(values[first + 1]) &&
            values[first] > values[first + 1]) {
            check.Invalid[first] = true;
            check.Invalid[first + 1] = true;
        }
    }
    // Filled in whatever the checks found, possibly with undefined limits, so the area is usable
    // only if Errors() is 0.
    check.Area = {values[0], values[1], values[2], values[3]};
    return check;
}

// ---------------------------------------------------------------------------------------------
// Results columns and overview

const TListTexts ListTexts = {
    .LegendNumber = {u"(No.)"_s, u"(Nr.)"_s, u"(Nº)"_s},
    .LegendRun = {u"(Run)"_s, u"(Run)"_s, u"(Run)"_s},
    .LegendAreaSum = {u"%d-Sum"_s, u"%d-Summe"_s, u"%d-~Sum"_s},
    .LegendAreaErrorSum = {u"%d-Error"_s, u"%d-Fehler"_s, u"%d-~Error"_s},
    .LegendAreaCenterX = {u"%d-XCenter"_s, u"%d-XZentrum"_s, u"%d-~XCenter"_s},
    .LegendAreaCenterY = {u"%d-YCenter"_s, u"%d-YZentrum"_s, u"%d-~YCenter"_s},
    .LegendAreaGravityX = {u"%d-XGravity"_s, u"%d-XSchwerpunkt"_s, u"%d-~XGravity"_s},
    .LegendAreaGravityY = {u"%d-YGravity"_s, u"%d-YSchwerpunkt"_s, u"%d-~YGravity"_s},
    .LegendAreaCenterQ = {u"%d-QCenter"_s, u"%d-QZentrum"_s, u"%d-~QCenter"_s},
    .LegendAreaGravityQ = {u"%d-QGravity"_s, u"%d-QSchwerpunkt"_s, u"%d-~QGravity"_s},
    .LegendAreaBeamWidth = {u"%d-BeamWidth"_s, u"%d-Strahlbreite"_s, u"%d-~BeamWidth"_s},
    .OverviewArea = {u"Area No.%s: X=(%s,%s), Y=(%s,%s)"_s, u"Fläche Nr.%s: X=(%s,%s), Y=(%s,%s)"_s,
                     u"Área Nº%s: X=(%s,%s), Y=(%s,%s)"_s},
    .OverviewMask = {u", Mask file=\"%s\""_s, u", Maskendatei=\"%s\""_s, u", ~Mask file=\"%s\""_s},
    .OverviewNormalizeMonitor = {u"Normalize on monitor: %s"_s, u"Normierung auf Monitor: %s"_s,
                                 u"~Normalize on monitor: %s"_s},
    .OverviewNormalizeDeadtime = {u"Normalize on deadtime: %s"_s, u"Normierung auf Totzeit: %s"_s,
                                  u"~Normalize on deadtime: %s"_s},
    .OverviewNormalizeCells = {u"Normalize on number of used cells: %s"_s,
                               u"Normierung auf Anzahl benutzter Zellen: %s"_s,
                               u"~Normalize on number of used cells: %s"_s},
    .OutputPageTitle = {u"Tolvane - %d data files listed"_s, u"Tolvane - %d Datenfiles gelistet"_s,
                        u"~Tolvane - %d data files listed"_s},
    .ExecutionIncomplete =
        {u"Some data files have not been completely processed due to the following errors."_s,
         u"Einige Datenfiles wurden wegen der folgenden Fehler nicht vollständig bearbeitet."_s,
         u"~Some data files have not been completely processed due to the following errors."_s},
};

namespace {

// Decides which header items can be plotted; items of types not named here still get a column but
// no plot number.
bool isNumberItem(TItem item) {
    switch (ItemTable[item].ItemType) {
    case ISInteger:
    case IUInteger:
    case IFloat:
    case IPFloat:
        return true;
    default:
        return false;
    }
}

// Pads to the width so that the limits line up between areas; longer texts are kept whole.
QString rightAligned(const QString& text, int width) {
    return text.rightJustified(width, u' ');
}

} // namespace

// The column order is a contract: number and run first, then the items in the order ListDataFile
// reads them, then for each area the legends in the order of appendAreaTexts. A change in one
// place must be made in the other, or values appear under the wrong headings.
TResultsTableColumns BuildResultsColumns(const std::vector<TListItem>& items, bool areaCalculate,
                                         int areaCount, const TListAreaFeatures& features,
                                         TLanguage language) {
    TResultsTableColumns columns;
    std::int32_t plotNumber = 0;
    const auto add = [&columns, &plotNumber](const QString& name, bool plottable) {
        TResultsTableColumn column;
        column.ColumnName = name;
        // The plot number advances for plottable columns only and so differs from the column
        // index. With a text item followed by a number item, columns 0, 1 and 3 get the plot
        // numbers 0, 1 and 2, and column 2 gets none.
        column.NumberInPlot = plottable ? plotNumber++ : UndefinedInteger;
        columns.push_back(std::move(column));
    };
    add(LanguageTextOf(ListTexts.LegendNumber, language), true);
    add(LanguageTextOf(ListTexts.LegendRun, language), true);
    for (const TListItem& item : items)
        add(ItemTable[item.Item].ItemNameShort, isNumberItem(item.Item));
    if (!areaCalculate)
        return columns;
    for (int area = 1; area <= areaCount; ++area) {
        const QStringList number{QString::number(area)};
        // CenterXY and GravityXY each govern two columns, x before y.
        const std::pair<bool, const TLanguageText*> legends[] = {
            {features.Sum, &ListTexts.LegendAreaSum},
            {features.ErrorSum, &ListTexts.LegendAreaErrorSum},
            {features.CenterXY, &ListTexts.LegendAreaCenterX},
            {features.CenterXY, &ListTexts.LegendAreaCenterY},
            {features.GravityXY, &ListTexts.LegendAreaGravityX},
            {features.GravityXY, &ListTexts.LegendAreaGravityY},
            {features.CenterQ, &ListTexts.LegendAreaCenterQ},
            {features.GravityQ, &ListTexts.LegendAreaGravityQ},
            {features.BeamWidth, &ListTexts.LegendAreaBeamWidth},
        };
        for (const auto& [on, legend] : legends)
            if (on)
                add(FormatText(LanguageTextOf(*legend, language), number), true);
    }
    return columns;
}

QStringList AreaOverviewLines(const std::vector<TListArea>& areas, const QStringList& maskFiles,
                              const TListAreaFeatures& features, TLanguage language) {
    QStringList lines;
    for (std::size_t index = 0; index < areas.size(); ++index) {
        const TListArea& area = areas[index];
        QString line = FormatText(LanguageTextOf(ListTexts.OverviewArea, language),
                                  {FormatInteger(static_cast<std::int64_t>(index) + 1, 2),
                                   rightAligned(QString::number(area.XMin), 3),
                                   rightAligned(QString::number(area.XMax), 3),
                                   rightAligned(QString::number(area.YMin), 3),
                                   rightAligned(QString::number(area.YMax), 3)});
        // The list of mask files may be shorter than that of the areas; areas beyond its end count
        // as having no mask.
        const QString maskFile = index < static_cast<std::size_t>(maskFiles.size())
                                     ? maskFiles[qsizetype(index)]
                                     : QString();
        if (!maskFile.isEmpty())
            line += FormatText(LanguageTextOf(ListTexts.OverviewMask, language), {maskFile});
        lines << line;
    }
    lines << FormatText(LanguageTextOf(ListTexts.OverviewNormalizeMonitor, language),
                        {YesNoText(features.NormalizeMonitor)})
          << FormatText(LanguageTextOf(ListTexts.OverviewNormalizeDeadtime, language),
                        {YesNoText(features.NormalizeDeadtime)})
          << FormatText(LanguageTextOf(ListTexts.OverviewNormalizeCells, language),
                        {YesNoText(features.NormalizeCells)})
          << QString();
    return lines;
}

// Adds one mask for each name, also for an empty name or a failed load, so that masks[i] belongs
// to area i. Load errors are collected and do not stop the remaining files.
QStringList LoadAreaMasks(const QStringList& maskFiles, std::int32_t sizeX, std::int32_t sizeY,
                          std::vector<TBoolean2DArray>& masks, TLanguage language) {
    QStringList errors;
    masks.clear();
    TAniMaskFile mask(sizeX, sizeY);
    for (const QString& name : maskFiles) {
        // The same object serves all the files, so it is cleared first; otherwise an area without
        // a mask file would inherit the mask of the area before it.
        mask.Clear();
        if (!name.isEmpty()) {
            const TResultCode result = mask.LoadFromFile(name);
            if (result != ResultOK)
                errors << ResultCodeMessage(result, language, name);
        }
        masks.push_back(mask.CellsMasked);
    }
    return errors;
}

// ---------------------------------------------------------------------------------------------
// One file's row

namespace {

void appendAreaTexts(const TAreaValues& values, bool rawData, const TListAreaFeatures& features,
                     TListRow& row) {
    // Text and value are added together, which keeps both lists equally long and lets failed cut
    // them at one position.
    const auto add = [&row](const QString& text, double value) {
        row.Texts << text;
        row.Values.push_back(value);
    };
    if (features.Sum) {
        // Only unnormalised raw sums are whole numbers and can be shown digit for digit; any
        // normalisation makes them fractional. The plotted value is the floating-point sum in both
        // cases.
        const bool integerSum = rawData && !features.AnyNormalization();
        add(integerSum ? FormatInteger(values.RawSum, 8)
                       : FormatFloatByMode(FloatModeByMagnitude, values.Sum),
            values.Sum);
    }
    if (features.ErrorSum)
        add(FormatFloatByMode(FloatModeByMagnitude, values.ErrorSum), values.ErrorSum);
    if (features.CenterXY) {
        // Positions borrow the number format of the beam centre items, so they look the same as
        // those items in the list.
        add(FormatItemValue(HistoryBeamcenterX, values.CenterX), values.CenterX);
        add(FormatItemValue(HistoryBeamcenterY, values.CenterY), values.CenterY);
    }
    if (features.GravityXY) {
        add(FormatItemValue(HistoryBeamcenterX, values.GravityX), values.GravityX);
        add(FormatItemValue(HistoryBeamcenterY, values.GravityY), values.GravityY);
    }
    if (features.CenterQ)
        add(FormatFloatByMode(FloatModeScientific3, values.CenterQ), values.CenterQ);
    if (features.GravityQ)
        add(FormatFloatByMode(FloatModeScientific3, values.GravityQ), values.GravityQ);
    if (features.BeamWidth)
        add(FormatFloatByMode(FloatModeFixed2, values.BeamWidth), values.BeamWidth);
}

// The row keeps its first `kept` texts and values (the header items already read) and the
// message.
TResultCode failed(TListRow& row, qsizetype kept, const QString& message, TResultCode result) {
    // Drops areas already appended, so a row holds the values of all its areas or of none. With 3
    // items and two values from area 1, a failure in area 2 cuts the row from 5 entries back to 3.
    row.Texts.resize(kept);
    row.Values.resize(static_cast<std::size_t>(kept));
    row.ErrorMessage = message;
    return result;
}

} // namespace

// Works in two stages, header items first and areas second, each skipped if not asked for. The row
// is usable after a failure too: it keeps what the finished stage gave, and ErrorMessage tells why
// the rest is absent.
TResultCode ListDataFile(const TDataFileName& fileName, const TListSetup& setup,
                         const TListFileSettings& settings, TListWork& work, TListRow& row) {
    row = TListRow();
    if (!setup.Items.empty()) {
        const TResultCode result =
            LoadDataFileHeader(fileName.FullName, Data, settings.ReadMode, settings.Detector);
        if (result != ResultOK)
            return failed(row, 0, DataFileLoadErrorText(result, Data, fileName.FullName), result);
        for (const TListItem& item : setup.Items) {
            // ReadHeaderItem is given no file, so it depends on the header loaded just above;
            // loading another header in between would mix files.
            const QString text = ReadHeaderItem(item.Block, item.Item);
            row.Texts << text;
            // A text that is no number gives an undefined value, which holds the item's place so
            // that later values keep their columns.
            row.Values.push_back(StrToFloatOrUndefined(text));
        }
    }
    if (!setup.AreaCalculate)
        return ResultOK;
    // A file whose areas cannot be calculated (an isotropic file, say) still lists its items.
    const qsizetype items = row.Texts.size();
    // Header and points go into the caller's work object, which is used again from file to file;
    // its contents are those of the latest file only.
    const TResultCode result = LoadDataFileContent(fileName, work.Header, work.Points,
                                                   settings.Normalizer, settings.Detector);
    if (result != ResultOK)
        return failed(row, items, DataFileLoadErrorText(result, RawAniData, fileName.FullName),
                      result);
    // A local copy, because the cell size comes from the file settings while the rest of the
    // geometry belongs to the setup.
    TAreaGeometry geometry = setup.Geometry;
    geometry.CellSize = settings.CellSize;
    static const TBoolean2DArray noMask;
    for (std::size_t index = 0; index < setup.Areas.size(); ++index) {
        // Bound by reference to avoid copying a mask per file and area. The static empty mask
        // outlives the call and makes computeArea use every cell, apart from invalid ones in
        // reduced data.
        const TBoolean2DArray& mask =
            index < setup.AreaMasks.size() ? setup.AreaMasks[index] : noMask;
        TAreaValues values;
        const TResultCode computed =
            computeArea(work.Points, mask, setup.Areas[index], setup.Features, geometry,
                        settings.Deadtime, values);
        if (computed != ResultOK)
            return failed(row, items,
                          ResultCodeMessage(computed, GlobalSettings.Language, fileName.FullName),
                          computed);
        appendAreaTexts(values, work.Points.DataType == RawData, setup.Features, row);
    }
    return ResultOK;
}

// Each column gets exactly one entry per call, undefined where the row is too short, so entry k of
// any column belongs to the same file. With 6 columns and a row of 2 values, columns 2 and 3 are
// filled and columns 4 and 5 get UndefinedFloat.
void AppendRowToColumns(TResultsTableColumns& columns, int gridRow, std::int32_t run,
                        const TListRow& row) {
    for (std::size_t index = 0; index < columns.size(); ++index) {
        double value = UndefinedFloat;
        if (index == 0)
            value = gridRow;
        else if (index == 1)
            value = run;
        else if (index - 2 < row.Values.size())
            value = row.Values[index - 2];
        columns[index].ColumnData.push_back(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Automatic update and plot

TDataFileNames NewFilesForUpdate(const TDataFileNames& scanned, const TDataFileNames& listed) {
    TDataFileNames added;
    if (listed.empty())
        return added;
    const TDataFileName& last = listed.back();
    for (const TDataFileName& name : scanned) {
        // The work and the read directory may both hold a file: it is listed once.
        if (name.Extension == last.Extension && name.Run > last.Run &&
            std::find(added.begin(), added.end(), name) == added.end())
            added.push_back(name);
    }
    return added;
}

// The x column is chosen by its plot number; a number that matches no column leaves the first
// plottable one, the file number. Every other plottable column from index 2 on becomes a curve.
TListPlot BuildListPlot(const TResultsTableColumns& columns, std::int32_t xPlotNumber) {
    TListPlot plot;
    std::vector<int> plottable;
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (!IsUndefinedInteger(columns[index].NumberInPlot))
            plottable.push_back(static_cast<int>(index));
    // Number and run are always plottable but serve only as x, so fewer than three plottable
    // columns leave no curve to draw.
    if (plottable.size() < 3)
        return plot;
    plot.XColumn = plottable.front();
    for (int index : plottable) {
        plot.EntryNames << columns[static_cast<std::size_t>(index)].ColumnName;
        // Runs parallel to EntryNames, so a position in the x list leads back to its column.
        plot.EntryColumns.push_back(index);
        if (columns[static_cast<std::size_t>(index)].NumberInPlot == xPlotNumber)
            plot.XColumn = index;
    }
    const TFloat1DArray& x = columns[static_cast<std::size_t>(plot.XColumn)].ColumnData;
    for (int index : plottable) {
        // With plottable columns 0, 1, 3 and 4 and x on column 3, only column 4 is drawn.
        if (index < 2 || index == plot.XColumn)
            continue;
        const TResultsTableColumn& column = columns[static_cast<std::size_t>(index)];
        TCurveData curve;
        for (std::size_t k = 0; k < column.ColumnData.size() && k < x.size(); ++k) {
            const double y = column.ColumnData[k];
            // A file that failed, or a value that could not be computed, is no point.
            if (IsUndefinedFloat(x[k]) || IsUndefinedFloat(y) || !std::isfinite(x[k]) ||
                !std::isfinite(y))
                continue;
            AddPointToCurveData(curve, x[k], y, 0, 0, false);
        }
        curve.LegendNameYLong = column.ColumnName;
        curve.LegendNameYShort = column.ColumnName;
        // The column index identifies the curve, and it stays the same whichever column is taken
        // as x.
        curve.IDNumber = index;
        curve.PointType = -1;
        plot.Curves.push_back(std::move(curve));
    }
    return plot;
}
