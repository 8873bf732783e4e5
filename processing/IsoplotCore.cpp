/*
 * Keeps the set of 1-D curves and derives the texts and points that go with them, with no window
 * involved. ReadDataSet fills the parallel arrays of names, headers and points from a list of
 * names, and the legend, history and sorting functions then read those arrays by file index.
 * SortDataSetFileNames returns names and leaves the set as it is, so a new order takes effect when
 * its result goes through ReadDataSet again, which reuses the curves in memory.
 * CurveDataToIsoPoints goes the other way, from a chart curve to file points, and
 * InvalidMaskValueLines checks mask values on their own.
 */
#include "processing/IsoplotCore.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

// The "%s" is filled with a full file name by FormatText. CommonMaskValue has no such place and is
// used without formatting.
const TIsoplotCoreTexts IsoplotCoreTexts = {
    .NoValidPoint = {u"\"%s\": The file holds no point with a valid x and y."_s,
                     u"\"%s\": Das File enthält keinen Punkt mit gültigem x und y."_s,
                     u"~\"%s\": The file holds no point with a valid x and y."_s},
    .CommonMaskValue = {u"The common multiplier or offset of the mask is not valid."_s,
                        u"Der gemeinsame Multiplikator oder Offset der Maske ist nicht gültig."_s,
                        u"~The common multiplier or offset of the mask is not valid."_s},
    .CurveMaskValue = {u"\"%s\": Multiplier or offset in the mask is not valid."_s,
                       u"\"%s\": Multiplikator oder Offset in der Maske ist nicht gültig."_s,
                       u"~\"%s\": Multiplier or offset in the mask is not valid."_s},
};

namespace {

bool HasValidPoint(const TIsoPoints& points) {
    // The shorter array sets the limit, so arrays of unequal length are not read past their end;
    // an empty one gives false.
    const std::size_t count = std::min(points.PointsX.size(), points.PointsY.size());
    for (std::size_t p = 0; p < count; ++p)
        if (!IsUndefinedValue(points.PointsX[p]) && !IsUndefinedValue(points.PointsY[p]))
            return true;
    return false;
}

QString CommonItem(const TBlockFileHeaders& headers, TItem item) {
    TCommonHeaderItemResults results;
    // The outcome is in the text: the shared value, or the marker of none or of different ones.
    std::ignore = GetCommonHeaderItem(headers, FileBlock, item, results);
    return results.CommonString;
}

// Zero is refused as well as negative, infinite, NaN and undefined values.
bool ValidMultiplier(double value) {
    return std::isfinite(value) && !IsUndefinedFloat(value) && value > 0.0;
}

bool ValidOffset(double value) {
    return std::isfinite(value) && !IsUndefinedFloat(value);
}

} // namespace

// Both arrays are read by the same position: position 4 means 10 as a multiplier and 1 as an
// offset. Too few entries would still compile and leave empty strings at the end.
const std::array<QString, IncrementPositions> MultiplierIncrements = {
    u"1.001"_s, u"1.01"_s, u"1.1"_s, u"3"_s, u"10"_s, u"33"_s, u"100"_s, u"333"_s, u"1000"_s};
const std::array<QString, IncrementPositions> OffsetIncrements = {
    u"0.0001"_s, u"0.001"_s, u"0.01"_s, u"0.1"_s, u"1"_s, u"10"_s, u"100"_s, u"1000"_s, u"10000"_s};

void ClearDataSet(TIsoDataSet& ASet) {
    ASet = TIsoDataSet();
}

void ReadDataSet(TIsoDataSet& ASet, const TDataFileNames& AFileNames, QStringList& AErrorLines) {
    AErrorLines.clear();
    // The files shown already are taken over as they are: they are not read again, and keep
    // their point types and so their symbols.
    TIsoDataSet previous = std::move(ASet);
    // Moved-from strings and vectors have no guaranteed content, and the moved count keeps its
    // value, so the set is reset before it is filled again.
    ClearDataSet(ASet);
    for (const TDataFileName& name : AFileNames) {
        const auto kept = std::find_if(
            previous.FileNames.begin(), previous.FileNames.end(),
            [&name](const TDataFileName& held) { return held.FullName == name.FullName; });
        TBlockFileHeader header;
        TIsoPoints points;
        if (kept != previous.FileNames.end()) {
            const auto index = static_cast<std::size_t>(kept - previous.FileNames.begin());
            // Copied rather than moved, because a name that occurs twice in the list must find the
            // held data intact the second time.
            header = previous.FileHeaders[index];
            points = previous.IsoPoints[index];
        } else {
            const TResultCode result = LoadIsotropicDataFile(name, header, points);
            if (result != ResultOK) {
                // A file that fails adds its line and is passed over; the loop goes on, so one bad
                // file does not cost the others.
                AErrorLines << DataFileLoadErrorText(result, IsoData, name.FullName);
                continue;
            }
            if (!HasValidPoint(points)) {
                AErrorLines << FormatText(
                    LanguageTextOf(IsoplotCoreTexts.NoValidPoint, GlobalSettings.Language),
                    {name.FullName});
                continue;
            }
            points.PointType = -1;
        }
        // Name, header and points are appended together once a file has passed its checks, which
        // keeps index i the same file in the three arrays.
        ASet.FileNames.push_back(name);
        ASet.FileHeaders.push_back(std::move(header));
        ASet.IsoPoints.push_back(std::move(points));
    }
    // The caller refuses more files than the count can hold before it reads them.
    ASet.NumberOfFiles = static_cast<std::uint16_t>(
        std::min<std::size_t>(ASet.FileNames.size(), static_cast<std::size_t>(MaximumIsoFiles)));
    // With no file loaded the common names stay empty, as ClearDataSet left them.
    if (!ASet.FileNames.empty()) {
        ASet.CommonContentX = CommonItem(ASet.FileHeaders, FileContentX);
        ASet.CommonContentY = CommonItem(ASet.FileHeaders, FileContentY);
    }
}

TDataFileNames SortDataSetFileNames(const TIsoDataSet& ASet) {
    // Indices are sorted instead of the set, so its arrays keep their order. Files with means 0.2,
    // 0.1, 0.1 and names b, a, a give the result a, b.
    std::vector<std::size_t> order(ASet.FileNames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto key = [&ASet](std::size_t file) { return ASet.IsoPoints[file].AverageX; };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (key(a) != key(b))
            return key(a) < key(b);
        return ASet.FileNames[a].FullName < ASet.FileNames[b].FullName;
    });
    TDataFileNames sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t file = order[i];
        // Equal mean and equal name make two entries neighbours after the sort, so a look at the
        // previous index finds repeats, also three in a row.
        if (i > 0 && key(order[i - 1]) == key(file) &&
            ASet.FileNames[order[i - 1]].FullName == ASet.FileNames[file].FullName)
            continue;
        TDataFileName name;
        // The names in the set were split once already; they split again the same way.
        if (SplitDataFileName(ASet.FileNames[file].FullName, name) != ResultOK)
            name = ASet.FileNames[file];
        sorted.push_back(name);
    }
    return sorted;
}

QString CurveLegendName(const TIsoDataSet& ASet, int AFile, std::optional<TInfoItemKey> AInfo) {
    // The index must lie within the set; it is not checked here or in CurveInformation.
    const auto file = static_cast<std::size_t>(AFile);
    const QString& shortName = ASet.FileNames[file].ShortName;
    if (!AInfo)
        return shortName;
    return CurveInformation(ASet, AFile, AInfo) + u" ("_s + shortName + u")"_s;
}

QString CurveInformation(const TIsoDataSet& ASet, int AFile, std::optional<TInfoItemKey> AInfo) {
    const auto file = static_cast<std::size_t>(AFile);
    if (!AInfo)
        return ASet.FileNames[file].ShortName;
    return GetHeaderItemValue(ASet.FileHeaders[file], AInfo->Block, AInfo->Item);
}

QString MergedHistoryText(const TIsoDataSet& ASet, const QStringList& AMultiplierTexts,
                          const QStringList& AOffsetTexts) {
    QStringList entries;
    for (std::size_t file = 0; file < ASet.FileNames.size(); ++file) {
        const auto i = static_cast<qsizetype>(file);
        // The three texts go in with one call, so a "%3" inside a file name is not taken for a
        // place to fill. A list shorter than the set gives an empty text for the missing value.
        entries << u"%1: %2 M=%3 O=%4"_s.arg(file).arg(
            ASet.FileNames[file].FullName, AMultiplierTexts.value(i), AOffsetTexts.value(i));
    }
    return entries.join(u" , "_s);
}

TResultCode CurveDataToIsoPoints(const TCurveData& ACurveData, TIsoPoints& APoints) {
    // Emptied first, so both error returns below leave no points behind.
    APoints = TIsoPoints();
    const std::size_t count = ACurveData.DataX.size();
    // 65535 points pass and 65536 do not, which makes the cast to 16 bits below lossless.
    if (count > static_cast<std::size_t>(MaximumIsoPoints))
        return ResultOutOfRange;
    const auto finite = [](const TFloat1DArray& values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    if (!finite(ACurveData.DataY) || !finite(ACurveData.DataYE))
        return ResultInvalidDataValue;
    APoints.NumberOfPoints = static_cast<std::uint16_t>(count);
    APoints.PointsX = ACurveData.DataX;
    APoints.PointsY = ACurveData.DataY;
    APoints.PointsXE = ACurveData.DataXE;
    APoints.PointsYE = ACurveData.DataYE;
    APoints.PointsUnmasked.resize(count);
    // Columns start as undefined, so points beyond the end of a shorter DataID keep that value.
    APoints.PointsColumn.resize(count, UndefinedInteger);
    double sumX = 0.0;
    for (std::size_t p = 0; p < count; ++p) {
        // The sense is turned round: a masked point of the curve, not 0, becomes 0 in
        // PointsUnmasked. A mask array shorter than DataX makes at() throw.
        APoints.PointsUnmasked[p] = ACurveData.DataMasked.at(p) != 0 ? 0 : 1;
        if (p < ACurveData.DataID.size())
            APoints.PointsColumn[p] = ACurveData.DataID[p];
        sumX += ACurveData.DataX[p];
    }
    // Masked points count in the mean too: x values 1, 2 and 6 give 3, whichever is masked. An
    // empty curve skips the division by zero.
    if (count > 0)
        APoints.AverageX = sumX / static_cast<double>(count);
    return ResultOK;
}

QStringList InvalidMaskValueLines(const TIsoMaskFile& AMask, const TDataFileNames& AFileNames) {
    const TLanguage language = GlobalSettings.Language;
    QStringList lines;
    if (!ValidMultiplier(AMask.CommonMultiplier) || !ValidOffset(AMask.CommonOffset))
        lines << LanguageTextOf(IsoplotCoreTexts.CommonMaskValue, language);
    // The shortest list sets the number of curves checked; values without a file name, or names
    // without values, are passed over.
    const std::size_t curves = std::min(
        {AMask.IndividualMultipliers.size(), AMask.IndividualOffsets.size(), AFileNames.size()});
    // A curve gets one line even when both its multiplier and its offset are invalid.
    for (std::size_t curve = 0; curve < curves; ++curve)
        if (!ValidMultiplier(AMask.IndividualMultipliers[curve]) ||
            !ValidOffset(AMask.IndividualOffsets[curve]))
            lines << FormatText(LanguageTextOf(IsoplotCoreTexts.CurveMaskValue, language),
                                {AFileNames[curve].FullName});
    return lines;
}

QString ShortestFloatText(double AValue) {
    // 0.1 gives "0.1" and not a row of 17 digits. QString::number writes a decimal point whatever
    // the system locale is.
    return QString::number(AValue, 'g', QLocale::FloatingPointShortest);
}
