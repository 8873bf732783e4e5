/*
 * Holds the curves of a 1-D chart beside a table with one row for each distinct x, and does
 * exclusion, masking and mask checks through that table. Data enter through AddCurve or
 * SetDataPoints, which refuse data without a valid point, copy the rest and rebuild the table.
 * TableX then holds the sorted x values and TableY, for each curve, the point index at each row or
 * UndefinedInteger. These indexes go stale when DataX or the number of curves changes, so
 * BuildTable must follow such a change. Filling a curve resets its scaled values to the original
 * ones, and ScaleCurve has to run afterwards. The free functions at the end format values, space
 * axis labels and step multipliers and offsets.
 */
#include "output/Plot1DCurves.h"

#include "toolbox/MyFormat.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Designated initializers have to keep the order in which the members are declared. The %s in
// WrongNumberOfPoints takes the name of the curve concerned; the other texts have no placeholder.
const TPlot1DCurvesTexts Plot1DCurvesTexts = {
    .WrongNumberOfDataFiles =
        {u"Different number of data files is loaded than described in the mask."_s,
         u"Andere Anzahl von Datenfiles geladen als in der Maske beschrieben."_s,
         u"~Different number of data files is loaded than described in the mask."_s},
    .WrongNumberOfPoints =
        {u"\"%s\": Number of points in data file and mask do not match."_s,
         u"\"%s\": Punktanzahl in Datenfile und Maske verschieden."_s,
         u"\"%s\": Número de puntos que no corresponden entre el archivo de datos y la máscara."_s},
    .Only1YPerXAllowed = {u"\"Points=\" and \"Only1YPerX=\" do not match."_s,
                          u"\"Points=\" und \"Only1YPerX=\" passen nicht zusammen."_s,
                          u"\"Puntos=\" y \"Solo1YPorX=\" no corresponden."_s},
};

// Both markers count, because an undefined integer can end up in a floating-point value: XAtRow,
// for one, returns UndefinedInteger as a double, while the y functions return UndefinedFloat.
bool IsUndefinedValue(double value) {
    return IsUndefinedFloat(value) || value == static_cast<double>(UndefinedInteger);
}

namespace {

// Exact order of x values with NaN (which no parser makes, but an owner's arithmetic may) after
// every number, so that sorting never meets an inconsistent comparison.
bool XBefore(double a, double b) {
    // Without this branch NaN would compare as equal to every number, which breaks the strict weak
    // ordering that std::sort and std::lower_bound require.
    if (std::isnan(b))
        return !std::isnan(a);
    return a < b;
}

// Treats two NaN as the same x, which == alone would not, so that std::unique folds them into a
// single row.
bool SameX(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <typename Array>
Array LastElements(const Array& array, std::size_t count) {
    // Also covers an array shorter than the others, such as an empty DataID: it comes back whole,
    // and the subtraction below never reaches before its beginning.
    if (array.size() <= count)
        return array;
    return Array(array.end() - static_cast<std::ptrdiff_t>(count), array.end());
}

void AddLine(QStringList& lines, const TLanguageText& text, TLanguage language,
             const QString& argument = QString()) {
    lines << FormatText(LanguageTextOf(text, language), {argument});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Curve records

void RemoveAllPointsFromCurveData(TCurveData& ACurveData) {
    // Only the point arrays are emptied; names, point type and IDNumber stay, so the record can be
    // filled again for the same curve.
    ACurveData.DataX.clear();
    ACurveData.DataY.clear();
    ACurveData.DataXE.clear();
    ACurveData.DataYE.clear();
    ACurveData.DataMasked.clear();
    ACurveData.DataID.clear();
}

void AddPointToCurveData(TCurveData& ACurveData, double AX, double AY, double AXE, double AYE,
                         bool AMasked) {
    ACurveData.DataX.push_back(AX);
    ACurveData.DataY.push_back(AY);
    ACurveData.DataXE.push_back(AXE);
    ACurveData.DataYE.push_back(AYE);
    ACurveData.DataMasked.push_back(AMasked ? 1 : 0);
    // The point belongs to no particular curve yet. The entry is still needed, as a DataID that is
    // not empty must be as long as DataX to pass CurveDataHasValidPoint.
    ACurveData.DataID.push_back(UndefinedInteger);
}

int NumberOfPointsInCurveData(const TCurveData& ACurveData) {
    return static_cast<int>(ACurveData.DataX.size());
}

// Keeps the names and other settings and cuts the point arrays alike: of 5 points with
// ANumberOfPoints 2, those at index 3 and 4 remain. A negative number counts as 0 and leaves no
// points; a number at or above the size changes nothing.
TCurveData ExtractLastDataPoints(const TCurveData& ACurveData, int ANumberOfPoints) {
    TCurveData result = ACurveData;
    const std::size_t count = static_cast<std::size_t>(std::max(ANumberOfPoints, 0));
    if (ACurveData.DataX.size() > count) {
        result.DataX = LastElements(ACurveData.DataX, count);
        result.DataY = LastElements(ACurveData.DataY, count);
        result.DataXE = LastElements(ACurveData.DataXE, count);
        result.DataYE = LastElements(ACurveData.DataYE, count);
        result.DataMasked = LastElements(ACurveData.DataMasked, count);
        result.DataID = LastElements(ACurveData.DataID, count);
    }
    return result;
}

// Serves as the gate for AddCurve and SetDataPoints. The arrays must be equally long, since later
// code reads them all with an index taken from DataX; only DataID may be empty. One point with
// both x and y defined is enough, even if it is masked.
bool CurveDataHasValidPoint(const TCurveData& ACurveData) {
    const std::size_t count = ACurveData.DataX.size();
    if (ACurveData.DataY.size() != count || ACurveData.DataXE.size() != count ||
        ACurveData.DataYE.size() != count || ACurveData.DataMasked.size() != count ||
        (!ACurveData.DataID.empty() && ACurveData.DataID.size() != count))
        return false;
    for (std::size_t point = 0; point < count; ++point)
        if (!IsUndefinedValue(ACurveData.DataX[point]) &&
            !IsUndefinedValue(ACurveData.DataY[point]))
            return true;
    return false;
}

// Meant to be called curve by curve, with the header returned for the previous one. The header
// survives only while each further curve has the same name; once it is DifferentContentNames it
// stays so, whatever name follows.
QString TableContentNameX(const QString& AHeader, bool AFirstCurve, const QString& AContentNameX) {
    if (AFirstCurve)
        return AContentNameX == NotCommonContentName ? DifferentContentNames : AContentNameX;
    return AHeader == AContentNameX ? AHeader : DifferentContentNames;
}

// ---------------------------------------------------------------------------------------------
// Point types

void TPointTypes::FreeAll() {
    TypeFree.fill(true);
}

// A number outside the table counts as free, and Reserve ignores it, so neither ever indexes past
// TypeFree.
bool TPointTypes::IsFree(int APointType) const {
    return APointType < 0 || APointType >= PointTypeCount ||
           TypeFree[static_cast<std::size_t>(APointType)];
}

void TPointTypes::Reserve(int APointType) {
    if (APointType >= 0 && APointType < PointTypeCount)
        TypeFree[static_cast<std::size_t>(APointType)] = false;
}

// Takes the type after the highest one in use, not the first gap: with 0 and 2 reserved it gives
// 3, not 1. Gaps are filled, lowest first, only when the last type is in use. The result is
// reserved before it is returned, so two calls in a row differ as long as PointTypeCount is above
// 1.
int TPointTypes::FirstFreePointType() {
    int highest = -1;
    for (int type = PointTypeCount - 1; type >= 0 && highest < 0; --type)
        if (!TypeFree[static_cast<std::size_t>(type)])
            highest = type;
    int result = highest + 1;
    if (highest == PointTypeCount - 1) {
        const auto lowestFree = std::find(TypeFree.begin(), TypeFree.end(), true);
        if (lowestFree == TypeFree.end()) {
            // With every type in use the count starts over: all are released and 0 is handed out
            // again, so from here on curves can share a marker.
            FreeAll();
            result = 0;
        } else {
            result = static_cast<int>(lowestFree - TypeFree.begin());
        }
    }
    Reserve(result);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Curves

void TPlot1DCurves::fillCurve(TCurvePoints& ACurve, const TCurveData& ACurveData) const {
    // Replaces the points only; multiplier, offset, names and point type of the curve are left
    // alone. The scaled arrays start as copies, which gives them their size and carries undefined
    // y values over, as ScaleCurve skips those.
    ACurve.DataX = ACurveData.DataX;
    ACurve.DataYOriginal = ACurveData.DataY;
    ACurve.DataYScaled = ACurveData.DataY;
    ACurve.DataXE = ACurveData.DataXE;
    ACurve.DataYEOriginal = ACurveData.DataYE;
    ACurve.DataYEScaled = ACurveData.DataYE;
    ACurve.DataMasked = ACurveData.DataMasked;
    // The flags need their full length now, because BuildTable goes on to write DataExcluded by
    // point index.
    ACurve.DataExcluded.assign(ACurveData.DataX.size(), 0);
    ACurve.DataExcludedTest.assign(ACurveData.DataX.size(), 0);
}

// Returns the index of the new curve, which is the last one, or 0 when the data are refused and
// nothing has changed. A free point type is drawn only after that check, so refused data use none
// up.
int TPlot1DCurves::AddCurve(const TCurveData& ACurveData, bool AOnly1YPerX) {
    if (!CurveDataHasValidPoint(ACurveData))
        return 0;
    TCurvePoints curve;
    curve.LegendNameYLong = ACurveData.LegendNameYLong;
    curve.LegendNameYShort = ACurveData.LegendNameYShort;
    curve.ContentNameY = ACurveData.ContentNameY;
    curve.IDNumber = ACurveData.IDNumber;
    // A stored type outside the glyph table would index past it: such a value asks for a free
    // type like -1 does.
    const bool ownType = ACurveData.PointType >= 0 && ACurveData.PointType < PointTypeCount;
    curve.PointType = ownType ? ACurveData.PointType : PointTypes.FirstFreePointType();
    fillCurve(curve, ACurveData);
    Curves.push_back(std::move(curve));
    // Rebuilds the rows for all curves and thereby also reassigns DataExcluded everywhere, so a
    // choice made earlier with TogglePointAtRow is lost.
    BuildTable(AOnly1YPerX);
    return LastCurve();
}

void TPlot1DCurves::RemoveAllCurves() {
    // Entries before Plot1DFirstCurve are no curves of the chart and remain, which keeps the
    // indexes of curves added later the same.
    Curves.resize(Plot1DFirstCurve);
    TableX.clear();
    TableY.assign(Curves.size(), {});
    PointTypes.FreeAll();
}

// Swaps the points of an existing curve and keeps its place and settings. On false, the old points
// and the table are untouched. On true, exclusion has been worked out anew for all curves.
bool TPlot1DCurves::SetDataPoints(int ACurve, const TCurveData& ACurveData, bool AOnly1YPerX) {
    if (!IsCurve(ACurve) || !CurveDataHasValidPoint(ACurveData))
        return false;
    fillCurve(Curves[static_cast<std::size_t>(ACurve)], ACurveData);
    BuildTable(AOnly1YPerX);
    return true;
}

// Example: curve A with x 1, 2, 2 and curve B with x 2, 3 give TableX 1, 2, 3. The rows of A are
// then 0, 2, undefined and those of B undefined, 0, 1.
void TPlot1DCurves::BuildTable(bool AOnly1YPerX) {
    TableX.clear();
    for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
        const TFloat1DArray& x = Curves[static_cast<std::size_t>(curve)].DataX;
        TableX.insert(TableX.end(), x.begin(), x.end());
    }
    // The distinct values in ascending order, as removing repeats and sorting would give.
    std::sort(TableX.begin(), TableX.end(), XBefore);
    // std::unique drops only neighbouring repeats, so the sort has to come first, and SameX must
    // agree with the order XBefore produces.
    TableX.erase(std::unique(TableX.begin(), TableX.end(), SameX), TableX.end());

    TableY.assign(Curves.size(), {});
    for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
        TInteger1DArray& rows = TableY[static_cast<std::size_t>(curve)];
        rows.assign(TableX.size(), UndefinedInteger);
        const TFloat1DArray& x = Curves[static_cast<std::size_t>(curve)].DataX;
        // A curve that holds the same x twice shows its later point.
        for (std::size_t point = 0; point < x.size(); ++point) {
            // A point with NaN as x gets no table entry, so it is not reached through any row.
            if (std::isnan(x[point]))
                continue;
            // The search always hits, since TableX was collected from these same x values; hence
            // no test for the end.
            const auto row = std::lower_bound(TableX.begin(), TableX.end(), x[point], XBefore);
            rows[static_cast<std::size_t>(row - TableX.begin())] = static_cast<std::int32_t>(point);
        }
    }
    UpdateExclusionOnly1YPerX(AOnly1YPerX);
}

// The first curve with a point in a row owns that row, and with AOnly1YPerX the points of later
// curves there are excluded. Without it the flags of all points in the table are cleared. Masking
// plays no part: a masked point still owns its row.
void TPlot1DCurves::UpdateExclusionOnly1YPerX(bool AOnly1YPerX) {
    for (int row = 0; row < NumberOfRows(); ++row) {
        bool owned = false;
        for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
            const std::int32_t point = PointIndexAtRow(curve, row);
            if (IsUndefinedInteger(point))
                continue;
            Curves[static_cast<std::size_t>(curve)].DataExcluded[static_cast<std::size_t>(point)] =
                owned && AOnly1YPerX ? 1 : 0;
            owned = true;
        }
    }
}

// The one guarded way into TableY: an index out of range reads like an empty cell, so callers need
// to test only for UndefinedInteger.
std::int32_t TPlot1DCurves::PointIndexAtRow(int ACurve, int ARow) const {
    if (ACurve < 0 || static_cast<std::size_t>(ACurve) >= TableY.size() || ARow < 0)
        return UndefinedInteger;
    const TInteger1DArray& rows = TableY[static_cast<std::size_t>(ACurve)];
    if (static_cast<std::size_t>(ARow) >= rows.size())
        return UndefinedInteger;
    return rows[static_cast<std::size_t>(ARow)];
}

double TPlot1DCurves::XAtRow(int ACurve, int ARow) const {
    const std::int32_t point = PointIndexAtRow(ACurve, ARow);
    if (IsUndefinedInteger(point))
        return UndefinedInteger;
    return Curves[static_cast<std::size_t>(ACurve)].DataX[static_cast<std::size_t>(point)];
}

double TPlot1DCurves::YOriginalAtRow(int ACurve, int ARow) const {
    const std::int32_t point = PointIndexAtRow(ACurve, ARow);
    if (IsUndefinedInteger(point))
        return UndefinedFloat;
    return Curves[static_cast<std::size_t>(ACurve)].DataYOriginal[static_cast<std::size_t>(point)];
}

double TPlot1DCurves::YScaledAtRow(int ACurve, int ARow) const {
    const std::int32_t point = PointIndexAtRow(ACurve, ARow);
    if (IsUndefinedInteger(point))
        return UndefinedFloat;
    return Curves[static_cast<std::size_t>(ACurve)].DataYScaled[static_cast<std::size_t>(point)];
}

// The reverse of PointIndexAtRow. In a curve with x 1, 2, 2 the point 1 finds row 1, but that row
// holds point 2, so the answer is -1: a point hidden by a later one has no row.
int TPlot1DCurves::RowOfPoint(int ACurve, int APoint) const {
    if (!IsCurve(ACurve) || APoint < 0 ||
        APoint >= Curves[static_cast<std::size_t>(ACurve)].NumberOfPoints())
        return -1;
    const double x =
        Curves[static_cast<std::size_t>(ACurve)].DataX[static_cast<std::size_t>(APoint)];
    const auto found = std::lower_bound(TableX.begin(), TableX.end(), x, XBefore);
    if (found == TableX.end() || !SameX(*found, x))
        return -1;
    const int row = static_cast<int>(found - TableX.begin());
    return PointIndexAtRow(ACurve, row) == APoint ? row : -1;
}

// Returns the curves whose flags were set, the toggled one first, so that a caller can limit its
// update to them; the list is empty if the cell has no point.
std::vector<int> TPlot1DCurves::TogglePointAtRow(int ACurve, int ARow, bool AOnly1YPerX) {
    const std::int32_t point = PointIndexAtRow(ACurve, ARow);
    if (IsUndefinedInteger(point) || !IsCurve(ACurve))
        return {};
    TCurvePoints& curve = Curves[static_cast<std::size_t>(ACurve)];
    const auto p = static_cast<std::size_t>(point);
    // Toggling an excluded point makes it the owner of its row, and it comes in unmasked whatever
    // its flag was. Only a point that already owns the row has its mask switched.
    if (AOnly1YPerX && curve.DataExcluded[p])
        curve.DataMasked[p] = 0;
    else
        curve.DataMasked[p] = curve.DataMasked[p] ? 0 : 1;
    curve.DataExcluded[p] = 0;
    std::vector<int> changed{ACurve};
    // The other points of the row give way, so exactly one curve stays included there, even if the
    // toggled point has just been masked.
    if (AOnly1YPerX)
        for (int other = Plot1DFirstCurve; other <= LastCurve(); ++other) {
            const std::int32_t otherPoint = PointIndexAtRow(other, ARow);
            if (other == ACurve || IsUndefinedInteger(otherPoint))
                continue;
            Curves[static_cast<std::size_t>(other)]
                .DataExcluded[static_cast<std::size_t>(otherPoint)] = 1;
            changed.push_back(other);
        }
    return changed;
}

// Starts from the original values each time, so repeated calls do not add up. With y 10,
// multipliers 2 and 3 and offsets 1 and 5 the result is 10 * 2 * 3 + 1 + 5 = 66.
void TPlot1DCurves::ScaleCurve(int ACurve, double ACommonMultiplier, double ACommonOffset) {
    if (!IsCurve(ACurve))
        return;
    TCurvePoints& curve = Curves[static_cast<std::size_t>(ACurve)];
    for (std::size_t point = 0; point < curve.DataYOriginal.size(); ++point) {
        const double y = curve.DataYOriginal[point];
        if (IsUndefinedValue(y))
            continue;
        curve.DataYScaled[point] =
            y * curve.Multiplier * ACommonMultiplier + curve.Offset + ACommonOffset;
        // Offsets shift a point but do not widen its error. An original error of -0.5 with
        // multipliers 2 and 3 becomes 0.5 * 6 = 3.
        curve.DataYEScaled[point] =
            std::fabs(curve.DataYEOriginal[point]) * curve.Multiplier * ACommonMultiplier;
    }
}

// Merges a range of curves into one record, ordered by ascending x and, within a row, by curve.
// The range is cut to the existing curves; an empty one leaves the record without points. Excluded
// points are left out, while masked ones are kept with their flag.
void TPlot1DCurves::BuildCurveDataFromTable(TCurveData& ACurveData, int AFirstCurve, int ALastCurve,
                                            bool AMaskNegative) const {
    RemoveAllPointsFromCurveData(ACurveData);
    const int first = std::max(AFirstCurve, Plot1DFirstCurve);
    const int last = std::min(ALastCurve, LastCurve());
    for (int row = 0; row < NumberOfRows(); ++row)
        for (int curveIndex = first; curveIndex <= last; ++curveIndex) {
            const std::int32_t point = PointIndexAtRow(curveIndex, row);
            if (IsUndefinedInteger(point))
                continue;
            const TCurvePoints& curve = Curves[static_cast<std::size_t>(curveIndex)];
            const auto p = static_cast<std::size_t>(point);
            if (curve.DataExcluded[p])
                continue;
            const double y = curve.DataYScaled[p];
            ACurveData.DataX.push_back(curve.DataX[p]);
            ACurveData.DataY.push_back(y);
            ACurveData.DataXE.push_back(curve.DataXE[p]);
            ACurveData.DataYE.push_back(curve.DataYEScaled[p]);
            // The scaled y decides, and 0 counts as negative here. The mask of the curve itself is
            // not changed.
            ACurveData.DataMasked.push_back(AMaskNegative && y <= 0 ? 1 : curve.DataMasked[p]);
            // Records which curve each merged point came from, unlike AddPointToCurveData, which
            // leaves this undefined.
            ACurveData.DataID.push_back(curve.IDNumber);
        }
}

// Tests exclusion flags against the loaded curves without touching DataExcluded; only
// DataExcludedTest is overwritten. The number of curves is checked first, because the flags are
// then indexed by ExternalOfCurveIndex. All curves with a wrong point count are reported, each by
// its name in ACurveNames or else by its long legend name.
TResultCode TPlot1DCurves::CheckMask(bool AOnly1YPerX, const TPointFlags& APointsExcluded,
                                     QStringList& AResultTextList, TLanguage ALanguage,
                                     const QStringList& ACurveNames) {
    AResultTextList.clear();
    if (static_cast<std::size_t>(NumberOfCurves()) != APointsExcluded.size()) {
        AddLine(AResultTextList, Plot1DCurvesTexts.WrongNumberOfDataFiles, ALanguage);
        return ResultNotOK;
    }
    for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
        const TCurvePoints& points = Curves[static_cast<std::size_t>(curve)];
        const int external = ExternalOfCurveIndex(curve);
        const TBoolean1DArray& excluded = APointsExcluded[static_cast<std::size_t>(external)];
        if (excluded.size() != points.DataX.size())
            AddLine(AResultTextList, Plot1DCurvesTexts.WrongNumberOfPoints, ALanguage,
                    ACurveNames.value(external, points.LegendNameYLong));
    }
    // The table's point indexes are used on the given flags below, which is possible only once all
    // lengths are known to match.
    if (AResultTextList.isEmpty() && AOnly1YPerX) {
        for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve)
            Curves[static_cast<std::size_t>(curve)].DataExcludedTest =
                APointsExcluded[static_cast<std::size_t>(ExternalOfCurveIndex(curve))];
        bool rowsOwnedOnce = true;
        for (int row = 0; row < NumberOfRows() && rowsOwnedOnce; ++row) {
            int included = 0;
            for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
                const std::int32_t point = PointIndexAtRow(curve, row);
                if (!IsUndefinedInteger(point) &&
                    !Curves[static_cast<std::size_t>(curve)]
                         .DataExcludedTest[static_cast<std::size_t>(point)])
                    ++included;
            }
            // A row with two included points fails, and so does one with none. The first such row
            // ends the search, as the message names no row.
            rowsOwnedOnce = included == 1;
        }
        if (!rowsOwnedOnce)
            AddLine(AResultTextList, Plot1DCurvesTexts.Only1YPerXAllowed, ALanguage);
    }
    return AResultTextList.isEmpty() ? ResultOK : ResultNotOK;
}

// Checks sizes only and changes no curve: one entry per curve in all four arrays, and one flag per
// point. Whether the flags fit Only1YPerX is left to CheckMask.
TResultCode TPlot1DCurves::CheckMaskArrays(const TFloat1DArray& AIndividualMultipliers,
                                           const TFloat1DArray& AIndividualOffsets,
                                           const TPointFlags& APointsExcluded,
                                           const TPointFlags& APointsMasked,
                                           QStringList& AResultTextList,
                                           TLanguage ALanguage) const {
    AResultTextList.clear();
    const auto curves = static_cast<std::size_t>(NumberOfCurves());
    if (AIndividualMultipliers.size() != curves || AIndividualOffsets.size() != curves ||
        APointsExcluded.size() != curves || APointsMasked.size() != curves) {
        AddLine(AResultTextList, Plot1DCurvesTexts.WrongNumberOfDataFiles, ALanguage);
        return ResultNotOK;
    }
    for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
        const TCurvePoints& points = Curves[static_cast<std::size_t>(curve)];
        const auto external = static_cast<std::size_t>(ExternalOfCurveIndex(curve));
        if (APointsExcluded[external].size() != points.DataX.size() ||
            APointsMasked[external].size() != points.DataX.size())
            AddLine(AResultTextList, Plot1DCurvesTexts.WrongNumberOfPoints, ALanguage,
                    points.LegendNameYLong);
    }
    return AResultTextList.isEmpty() ? ResultOK : ResultNotOK;
}

// Indexes the arrays without testing their sizes, so CheckMaskArrays has to succeed beforehand.
// The flags hold until the next BuildTable or UpdateExclusionOnly1YPerX, which assign DataExcluded
// again by curve order.
void TPlot1DCurves::ApplyMaskFlags(const TPointFlags& APointsExcluded,
                                   const TPointFlags& APointsMasked) {
    for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
        const auto external = static_cast<std::size_t>(ExternalOfCurveIndex(curve));
        TCurvePoints& points = Curves[static_cast<std::size_t>(curve)];
        points.DataExcluded = APointsExcluded[external];
        points.DataMasked = APointsMasked[external];
    }
}

// Gives one entry per curve in ascending order, with flags as long as the curve's points, which
// are the sizes that CheckMaskArrays asks for. Earlier contents of the arrays are dropped.
void TPlot1DCurves::GetMask(TFloat1DArray& AIndividualMultipliers,
                            TFloat1DArray& AIndividualOffsets, TPointFlags& APointsExcluded,
                            TPointFlags& APointsMasked) const {
    AIndividualMultipliers.clear();
    AIndividualOffsets.clear();
    APointsExcluded.clear();
    APointsMasked.clear();
    for (int curve = Plot1DFirstCurve; curve <= LastCurve(); ++curve) {
        const TCurvePoints& points = Curves[static_cast<std::size_t>(curve)];
        AIndividualMultipliers.push_back(points.Multiplier);
        AIndividualOffsets.push_back(points.Offset);
        APointsExcluded.push_back(points.DataExcluded);
        APointsMasked.push_back(points.DataMasked);
    }
}

// ---------------------------------------------------------------------------------------------
// Texts of values

QString FormatTableValue(double AValue) {
    static const TFloatFormat format(" 0.000e+00;-0.000e+00");
    if (IsUndefinedValue(AValue))
        return QString();
    return format.Format(AValue);
}

// Smaller values get more decimals so that at least four significant digits remain: 0.5 becomes
// 0.5000 and 0.05 becomes 0.05000. Each test relies on the ones before it, so their order matters.
QString FormatControlValue(double AValue) {
    static const TFloatFormat exponent("0.000e+0");
    static const TFloatFormat decimals6("0.000000");
    static const TFloatFormat decimals5("0.00000");
    static const TFloatFormat decimals4("0.0000");
    static const TFloatFormat decimals3("0.000");
    if (AValue == 0)
        return u"0"_s;
    // Every negative value is below 0.001 and thus takes the exponent form too, also one like -5.
    if (AValue < 0.001 || AValue >= 10000)
        return exponent.Format(AValue);
    if (AValue < 0.01)
        return decimals6.Format(AValue);
    if (AValue < 0.1)
        return decimals5.Format(AValue);
    if (AValue < 1)
        return decimals4.Format(AValue);
    return decimals3.Format(AValue);
}

// A result of 0 leaves the choice of steps to the chart. Otherwise the range is split into four: 2
// to 10 gives 2. On a logarithmic axis this holds up to a ratio of 30, so 1 to 20 gives 4.75 but 1
// to 100 gives 0. The test for a minimum of 0 also keeps the division defined.
double AxisLabelIncrement(double AMinimum, double AMaximum, bool ALogarithmic) {
    if (AMinimum == 0)
        return 0;
    if (ALogarithmic && std::fabs(AMaximum / AMinimum) > 30)
        return 0;
    return (AMaximum - AMinimum) / 4;
}

// Finds the smallest n for which labelling every n-th tick leaves the labels apart. With 5 ticks
// 50 pixels apart and labels 60 wide, 1 fails as 50 < 60, and 2 fits as 100 >= 60.
std::size_t LabelIncrementStride(const std::vector<double>& ticks, const std::vector<double>& rooms,
                                 double lower, double upper, bool logarithmic, double axisPixels) {
    const std::size_t count = std::min(ticks.size(), rooms.size());
    if (count < 2)
        return 1;
    // A tick's place along the axis, in pixels from the minimum.
    const double span = logarithmic ? std::log(upper / lower) : upper - lower;
    const auto place = [&](double tick) {
        return (logarithmic ? std::log(tick / lower) : tick - lower) / span * axisPixels;
    };
    // Written as negated comparisons so that NaN, for instance from the logarithm of a negative
    // ratio, is caught as well. The lambda above divides by span and must not be called before
    // this test.
    if (!(axisPixels > 0.0) || !(span > 0.0) || !std::isfinite(span))
        return count;
    const std::size_t steps = count - 1;
    for (std::size_t stride = 1; stride <= steps; ++stride) {
        // Only divisors of the number of steps qualify, so that the last tick keeps its label
        // along with the first. With 4 steps these are 1, 2 and 4.
        if (steps % stride != 0)
            continue;
        bool apart = true;
        for (std::size_t i = 0; i + stride < count && apart; i += stride) {
            const std::size_t next = i + stride;
            // Labels centred on their ticks touch when the distance of the ticks is less than
            // half of each one's room.
            apart =
                std::fabs(place(ticks[next]) - place(ticks[i])) >= 0.5 * (rooms[i] + rooms[next]);
        }
        if (apart)
            return stride;
    }
    // Not even the two outermost labels fit side by side. A stride of count leads from the first
    // tick past the last, so just one label is left.
    return count;
}

// Steps by a factor, up for a positive direction and down for any other: 2 with increment 4 gives
// 8 or 0.5. No value is returned when the result overflows, falls to 0 or below, or equals the
// undefined marker, as happens after division by 0; the caller then has nothing to apply.
std::optional<double> StepMultiplier(double AValue, double AIncrement, int ADirection) {
    const double value = ADirection > 0 ? AValue * AIncrement : AValue / AIncrement;
    if (!std::isfinite(value) || IsUndefinedFloat(value) || value <= 0.0)
        return std::nullopt;
    return value;
}

// Steps by a sum, so unlike a multiplier an offset may become 0 or negative; only a result that is
// not finite or reads as undefined is refused.
std::optional<double> StepOffset(double AValue, double AIncrement, int ADirection) {
    const double value = ADirection > 0 ? AValue + AIncrement : AValue - AIncrement;
    if (!std::isfinite(value) || IsUndefinedFloat(value))
        return std::nullopt;
    return value;
}
