#pragma once

// The curves of a 1-D chart without their drawing: the points of each curve with their scaled
// values and flags, the table of all curves over their distinct x values, the rule that lets
// only one curve keep a point at any x, multipliers and offsets, the merge of the curves along
// x, point-type allocation and the checks of a 1-D mask against the curves.
//
// Curve numbering: element 0 of Curves is never a curve; curves occupy the indexes from
// Plot1DFirstCurve on, which is also their column in the chart's table. Mask arrays and the
// external curve numbers of the chart's operations count from 0: CurveIndexOfExternal and
// ExternalOfCurveIndex convert, and nothing else does.

#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The table's fixed column: the first curve's index.
inline constexpr int Plot1DFirstCurve = 1;

// Point types: marker style t mod 8 and colour t mod 9, 72 distinct pairs.
inline constexpr int PointTypeCount = 72;
inline constexpr int PointMarkerStyleCount = 8;
inline constexpr int PointColorCount = 9;

inline int MarkerStyleOfPointType(int pointType) {
    return pointType % PointMarkerStyleCount;
}
inline int ColorNumberOfPointType(int pointType) {
    return pointType % PointColorCount;
}

// Per curve, one flag per point; curves differ in length.
using TPointFlags = std::vector<TBoolean1DArray>;

// What an owner hands to a chart and receives from it. All six arrays have the length of DataX;
// DataID is filled only in the records the chart returns.
struct TCurveData {
    TFloat1DArray DataX;
    TFloat1DArray DataY;
    TFloat1DArray DataXE;
    TFloat1DArray DataYE;
    TBoolean1DArray DataMasked;
    TInteger1DArray DataID;
    QString LegendNameYLong;
    QString LegendNameYShort;
    QString ContentNameX; // NotCommonContentName: the owner's curves share no x quantity
    QString ContentNameY;
    std::int32_t IDNumber = 0;
    std::int32_t PointType = -1; // 0 to 71, or -1 for the next free type
};

inline const QString NotCommonContentName = QStringLiteral("*NotCommon");
// The x header of the table when the curves' x quantities differ.
inline const QString DifferentContentNames = QStringLiteral("???");

// Either undefined marker, the integer one as a number: a value a chart does not plot.
bool IsUndefinedValue(double value);

void RemoveAllPointsFromCurveData(TCurveData& ACurveData);
// DataID of the new point is UndefinedInteger.
void AddPointToCurveData(TCurveData& ACurveData, double AX, double AY, double AXE, double AYE,
                         bool AMasked);
int NumberOfPointsInCurveData(const TCurveData& ACurveData);
// A copy that keeps only the last points of each array when there are more.
TCurveData ExtractLastDataPoints(const TCurveData& ACurveData, int ANumberOfPoints);
// True when the arrays agree in length (DataID may be empty) and a point has a defined x and a
// defined y. A record whose arrays disagree is no curve: indexing it would read past an array.
bool CurveDataHasValidPoint(const TCurveData& ACurveData);

// The x header of the table after a curve was added: the first curve's x quantity (or "???" for
// the not-common marker); for later curves "???" as soon as one differs from the header.
QString TableContentNameX(const QString& AHeader, bool AFirstCurve, const QString& AContentNameX);

// The data of one curve in the chart.
struct TCurvePoints {
    TFloat1DArray DataX;
    TFloat1DArray DataYOriginal;
    TFloat1DArray DataYScaled;
    TFloat1DArray DataXE;
    TFloat1DArray DataYEOriginal;
    TFloat1DArray DataYEScaled;
    TBoolean1DArray DataExcluded;     // another curve owns the point's x
    TBoolean1DArray DataExcludedTest; // scratch of CheckMask
    TBoolean1DArray DataMasked;
    QString LegendNameYLong;
    QString LegendNameYShort;
    QString ContentNameY;
    std::int32_t IDNumber = 0;
    int PointType = 0;
    double Multiplier = 1.0;
    double Offset = 0.0;

    int NumberOfPoints() const { return static_cast<int>(DataX.size()); }
};

// Which of the 72 point types curves hold.
class TPointTypes {
public:
    TPointTypes() { FreeAll(); }

    void FreeAll();
    bool IsFree(int APointType) const;
    // Marks the type taken; a value outside 0 to 71 marks nothing.
    void Reserve(int APointType);
    // The type after the highest taken one; after 71 the lowest free one, and when all are
    // taken all become free and the result is 0. The result is marked taken. So a new curve
    // gets the type after the last one handed out, even when lower types became free.
    int FirstFreePointType();

private:
    std::array<bool, PointTypeCount> TypeFree{};
};

// The lines of a curve set that cannot be plotted.
struct TPlot1DCurvesTexts {
    TLanguageText WrongNumberOfDataFiles;
    TLanguageText WrongNumberOfPoints; // "%s": the curve's long name
    TLanguageText Only1YPerXAllowed;
};
extern const TPlot1DCurvesTexts Plot1DCurvesTexts;

class TPlot1DCurves {
public:
    TPlot1DCurves() : Curves(Plot1DFirstCurve) {}

    static int CurveIndexOfExternal(int AExternalCurveNumber) {
        return AExternalCurveNumber + Plot1DFirstCurve;
    }
    static int ExternalOfCurveIndex(int ACurve) { return ACurve - Plot1DFirstCurve; }

    int NumberOfCurves() const { return static_cast<int>(Curves.size()) - Plot1DFirstCurve; }
    // The highest curve index; below Plot1DFirstCurve when there is none.
    int LastCurve() const { return static_cast<int>(Curves.size()) - 1; }
    bool IsCurve(int ACurve) const { return ACurve >= Plot1DFirstCurve && ACurve <= LastCurve(); }

    // Appends a curve made from the record (multiplier 1, offset 0, scaled values equal to the
    // given ones, nothing excluded) and rebuilds the table. The record's point type is kept; -1,
    // and any value outside 0 to 71, takes the first free type. Returns the new curve's index,
    // or 0 (nothing added) when the record holds no valid point.
    int AddCurve(const TCurveData& ACurveData, bool AOnly1YPerX);
    // Back to no curve; every point type free.
    void RemoveAllCurves();
    // Replaces the points of a curve (scaled values equal to the given ones, excluded flags
    // cleared, masked flags from the record); multiplier, offset and names stay. False, and
    // nothing changed, for a record without a valid point or a number that is no curve.
    bool SetDataPoints(int ACurve, const TCurveData& ACurveData, bool AOnly1YPerX);

    // The distinct x of all curves, ascending (compared exactly; the undefined markers take
    // part like any number), each curve's point at each of them, then the exclusion rule.
    void BuildTable(bool AOnly1YPerX);
    // Per row, the lowest-numbered curve with a point there keeps it; the points of later curves
    // are excluded when the rule holds, and all exclusions are cleared when it does not.
    void UpdateExclusionOnly1YPerX(bool AOnly1YPerX);

    int NumberOfRows() const { return static_cast<int>(TableX.size()); }
    // The curve's point at a table row (counted from 0), or UndefinedInteger when it has none
    // there or the row or curve does not exist.
    std::int32_t PointIndexAtRow(int ACurve, int ARow) const;
    // That point's x (UndefinedInteger as a number when there is none), unscaled and scaled y
    // (UndefinedFloat when there is none).
    double XAtRow(int ACurve, int ARow) const;
    double YOriginalAtRow(int ACurve, int ARow) const;
    double YScaledAtRow(int ACurve, int ARow) const;
    // The table row of a point of a curve; -1 when the point is not in the table.
    int RowOfPoint(int ACurve, int APoint) const;

    // Masks or unmasks the curve's point at the row and includes it. With the one-y-per-x rule
    // an excluded point is unmasked instead, and the points of all other curves at that row
    // become excluded: the clicked curve takes the x over. Returns the curves whose points
    // changed, the clicked one first; none when the curve has no point there.
    std::vector<int> TogglePointAtRow(int ACurve, int ARow, bool AOnly1YPerX);

    // Scaled y := y * multiplier * common multiplier + offset + common offset, scaled error :=
    // |error| * multiplier * common multiplier (offsets move a curve, they do not change its
    // errors). Points with an undefined y keep their scaled values.
    void ScaleCurve(int ACurve, double ACommonMultiplier, double ACommonOffset);

    // The points of the curves first .. last that are not excluded, row by row in ascending x
    // and within a row in curve order, with scaled y and errors and each point's curve number;
    // with AMaskNegative a scaled y of 0 or below marks the point masked. Names and point type
    // of the record stay as they are.
    void BuildCurveDataFromTable(TCurveData& ACurveData, int AFirstCurve, int ALastCurve,
                                 bool AMaskNegative) const;

    // Whether a mask fits the curves: one line per mismatch (number of curves; per curve, the
    // number of points), or, when those fit and the mask asks for the one-y-per-x rule, one line
    // when a row of the table would be left with other than exactly one included point.
    // ResultNotOK when any line was added. Changes only the scratch flags. A curve's line names
    // it by ACurveNames at its external number, or by its long legend where that has no name.
    TResultCode CheckMask(bool AOnly1YPerX, const TPointFlags& APointsExcluded,
                          QStringList& AResultTextList, TLanguage ALanguage,
                          const QStringList& ACurveNames = {});
    // Whether all four arrays of a mask fit the curves before they are applied: the lines as in
    // CheckMask for every array that does not.
    TResultCode CheckMaskArrays(const TFloat1DArray& AIndividualMultipliers,
                                const TFloat1DArray& AIndividualOffsets,
                                const TPointFlags& APointsExcluded,
                                const TPointFlags& APointsMasked, QStringList& AResultTextList,
                                TLanguage ALanguage) const;
    // Takes the flags of a mask that CheckMaskArrays accepted.
    void ApplyMaskFlags(const TPointFlags& APointsExcluded, const TPointFlags& APointsMasked);
    void GetMask(TFloat1DArray& AIndividualMultipliers, TFloat1DArray& AIndividualOffsets,
                 TPointFlags& APointsExcluded, TPointFlags& APointsMasked) const;

    std::vector<TCurvePoints> Curves;
    TFloat1DArray TableX;
    // [curve][row]: the curve's point at TableX[row], or UndefinedInteger.
    TInteger2DArray TableY;
    TPointTypes PointTypes;

private:
    void fillCurve(TCurvePoints& ACurve, const TCurveData& ACurveData) const;
};

// One click on the arrows of a multiplier (times or divided by the increment, up for a positive
// direction) or of an offset (plus or minus the increment). None, and the value stays, when the
// result would leave the allowed values: a multiplier stays a finite number above 0, an offset a
// finite number.
std::optional<double> StepMultiplier(double AValue, double AIncrement, int ADirection);
std::optional<double> StepOffset(double AValue, double AIncrement, int ADirection);

// A value of the table: empty for the undefined markers, else " 0.000e+00;-0.000e+00".
QString FormatTableValue(double AValue);
// A multiplier, offset or axis limit: "0" for exactly 0, "0.000e+0" below 0.001 (negative
// values included) and from 10000 on, else 3 to 6 decimals so that 4 significant digits show.
QString FormatControlValue(double AValue);

// The step between axis labels: 0 (the chart chooses) when the minimum is exactly 0 or a
// logarithmic axis spans more than a factor of 30, else a quarter of the range.
double AxisLabelIncrement(double AMinimum, double AMaximum, bool ALogarithmic);
// Which ticks of that increment keep their labels on an axis of axisPixels pixels from lower to
// upper, linear or logarithmic: every stride-th from the first, the stride being the smallest
// that keeps the last tick (so both limits stay labelled) and no two labels running together,
// where label i takes rooms[i] pixels along the axis (its extent with the gap labels need),
// centred on its tick. All of them (stride 1) wherever they fit; where even the first and the
// last touch, and on an axis without pixels, the first alone (the stride is the number of ticks).
std::size_t LabelIncrementStride(const std::vector<double>& ticks, const std::vector<double>& rooms,
                                 double lower, double upper, bool logarithmic, double axisPixels);
