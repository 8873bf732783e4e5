/*
 * Checks the calculations behind a plot of isotropic curves without opening a chart. Most tests
 * that read data write small curve files with WriteIso, let ReadDataSet load them into a
 * TIsoDataSet and then query that set for order, legends and common contents. The set is state
 * that lasts between calls: a second ReadDataSet on it reuses the curves it holds. The remaining
 * tests need no files and feed steps, curves, mask values and number texts straight to the
 * functions.
 */
#include "processing/IsoplotCore.h"

#include "TestSupport.h"
#include "core/IsoFiles.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "toolbox/MyStrings.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using namespace IsoFiles;

namespace {

class IsoplotCoreTest : public RunFiles::RunDirTest {
protected:
    // Reduces names to their FullName, so that an expected order can be written as a list of plain
    // strings.
    static QStringList FullNames(const TDataFileNames& names) {
        QStringList full;
        for (const TDataFileName& name : names)
            full << name.FullName;
        return full;
    }
};

TEST_F(IsoplotCoreTest, CurvesAreOrderedByMeanXThenByName) {
    // Means 0.05, 0.01 and 0.05: the second first, the equal ones by name, a repeated name once.
    WriteIso(3, {{0.04, 1, 0.1}, {0.06, 1, 0.1}});
    WriteIso(1, {{0.01, 1, 0.1}});
    WriteIso(2, {{0.05, 2, 0.1}});
    TIsoDataSet set;
    QStringList errors;
    // Run 3 is asked for twice, and the sorted list below still has three entries. Its mean is
    // (0.04 + 0.06) / 2 = 0.05, which ties with run 2, so the name decides between those two.
    ReadDataSet(set, Names({{3, 1}, {1, 1}, {2, 1}, {3, 1}}), errors);
    EXPECT_TRUE(errors.isEmpty());
    const TDataFileNames sorted = SortDataSetFileNames(set);
    EXPECT_EQ(FullNames(sorted),
              (QStringList{u"D0000001.001"_s, u"D0000002.001"_s, u"D0000003.001"_s}));
    // Compares the whole name record, not just the FullName text checked above.
    EXPECT_EQ(sorted[2], Name(3, 1));
    EXPECT_TRUE(SortDataSetFileNames(TIsoDataSet()).empty());
}

TEST_F(IsoplotCoreTest, FilesShownAlreadyAreTakenFromMemoryWithTheirPointType) {
    WriteIso(1, {{0.01, 5, 0.5}});
    WriteIso(2, {{0.02, 6, 0.6}});
    TIsoDataSet set;
    QStringList errors;
    ReadDataSet(set, Names({{1, 1}}), errors);
    ASSERT_EQ(set.NumberOfFiles, 1);
    // A freshly read curve carries -1, meaning that no point type has been given to it yet.
    EXPECT_EQ(set.IsoPoints[0].PointType, -1);
    set.IsoPoints[0].PointType = 7; // as the chart handed it out
    // With the file gone, the next ReadDataSet can deliver run 1 only from the curve already held
    // in the set.
    ASSERT_TRUE(QFile::remove(WorkPath(Name(1, 1).FullName)));
    // The new list puts run 2 first, so the remembered curve has to move from index 0 to index 1.
    ReadDataSet(set, Names({{2, 1}, {1, 1}}), errors);
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(set.NumberOfFiles, 2);
    EXPECT_EQ(FullNames(set.FileNames), (QStringList{u"D0000002.001"_s, u"D0000001.001"_s}));
    // The 7 stays with its file, not with its index; the newly read curve at index 0 starts with
    // -1.
    EXPECT_EQ(set.IsoPoints[1].PointType, 7);
    EXPECT_EQ(set.IsoPoints[1].PointsY, TFloat1DArray{5.0});
    EXPECT_EQ(set.IsoPoints[0].PointType, -1);
    // An empty list empties the set.
    ReadDataSet(set, {}, errors);
    // Emptying has to reach the parallel lists and the common content text too, or they would
    // still describe curves that are gone.
    EXPECT_EQ(set.NumberOfFiles, 0);
    EXPECT_TRUE(set.FileNames.empty() && set.IsoPoints.empty() && set.FileHeaders.empty());
    EXPECT_TRUE(set.CommonContentX.isEmpty());
}

TEST_F(IsoplotCoreTest, FilesThatDoNotLoadAreListedAndTheOthersLoad) {
    WriteIso(1, {{0.01, 5, 0.5}});
    RunFiles::WriteRaw(
        2, 1, [](int, int) { return 1.0; }, 1, u"raw"_s);
    // The y column holds "abc", so this file has the right type but fails on a number.
    RunFiles::Write(Name(3, 1).FullName, u"%File\nType=SANSDIso\n%Counts\n0.01 abc 0.1 0\n"_s);
    WriteIso(4, {});
    TIsoDataSet set;
    QStringList errors;
    // One good file and four that fail in different ways: raw data, a bad number, no points and no
    // file. A failure must not stop the files after it.
    ReadDataSet(set, Names({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}), errors);
    EXPECT_EQ(FullNames(set.FileNames), QStringList{u"D0000001.001"_s});
    // The messages follow the order of the requested names, so each index below belongs to one of
    // the runs 2 to 5.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_EQ(errors[0], u"\"D0000002.001\": Not an isotropic data file."_s);
    EXPECT_EQ(errors[1], FormatText(CommonTexts().NumberFormatError, {u"D0000003.001"_s}));
    EXPECT_EQ(errors[2], u"\"D0000004.001\": The file holds no point with a valid x and y."_s);
    EXPECT_TRUE(errors[3].startsWith(u"\"D0000005.001\""_s)) << errors[3].toStdString();
}

TEST_F(IsoplotCoreTest, ContentNamesAndLegends) {
    // WriteIso puts these lines directly after the Type line, so the two Content lines still
    // belong to %File, while %Sample opens a block of its own.
    WriteIso(1, {{0.01, 5, 0.5}}, u"ContentX=Q\nContentY=AvgFull\n%Sample\nTemperature=20.5\n"_s);
    WriteIso(2, {{0.02, 5, 0.5}}, u"ContentX=2Theta\nContentY=AvgFull\n"_s);
    TIsoDataSet set;
    QStringList errors;
    ReadDataSet(set, Names({{1, 1}, {2, 1}}), errors);
    // The x contents Q and 2Theta differ and give the marker text; both y contents are AvgFull, so
    // that text is kept.
    EXPECT_EQ(set.CommonContentX, u"*NotCommon"_s);
    EXPECT_EQ(set.CommonContentY, u"AvgFull"_s);

    const TInfoItemKey temperature{SampleBlock, SampleTemperature};
    const struct {
        int File;
        std::optional<TInfoItemKey> Info;
        QString Long;
        QString Short;
    } cases[] = {
        {0, std::nullopt, u"1 / 1"_s, u"1 / 1"_s},
        {0, temperature, u"20.5 (1 / 1)"_s, u"20.5"_s},
        {1, temperature, u"*NotFound (2 / 1)"_s, u"*NotFound"_s},
    };
    // The long form adds run and extension in brackets to the item's value. Without a chosen item
    // both forms are just "1 / 1", and run 2, which has no %Sample block, shows the not-found text
    // in both.
    for (const auto& c : cases) {
        EXPECT_EQ(CurveLegendName(set, c.File, c.Info), c.Long);
        EXPECT_EQ(CurveInformation(set, c.File, c.Info), c.Short);
    }
}

TEST_F(IsoplotCoreTest, StepsStayFiniteAndMultipliersAboveZero) {
    // Ten clicks at the largest increment.
    double multiplier = 1.0;
    // A refused step becomes -1, from which further steps cannot reach 1e30, so one refusal among
    // the ten clicks fails the test.
    for (int click = 0; click < 10; ++click)
        multiplier = StepMultiplier(multiplier, 1000.0, +1).value_or(-1.0);
    EXPECT_DOUBLE_EQ(multiplier, 1e30);

    // The smallest positive double: dividing it by 1000 rounds to 0, which is no valid multiplier,
    // while subtracting 1000 from it is an ordinary offset.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // The multiplier is multiplied or divided by the increment, the offset has it added or
    // subtracted: 2 and 10 downwards give 0.2 and -8. 1e306 * 1000 overflows while 1e306 + 1000
    // does not. In the 1.7e308 row no offset is expected although the sum is still finite, so
    // being finite is not enough for StepOffset.
    const struct {
        double Value;
        double Increment;
        int Direction;
        std::optional<double> Multiplier;
        std::optional<double> Offset;
    } cases[] = {
        {2.0, 1.1, +1, 2.2, 3.1},
        {2.0, 10.0, -1, 0.2, -8.0},
        {1e306, 1000.0, +1, std::nullopt, 1e306 + 1000.0},
        {tiny, 1000.0, -1, std::nullopt, tiny - 1000.0},
        {1.7e308, 1.1, +1, std::nullopt, std::nullopt},
        {std::numeric_limits<double>::max(), 1e300, +1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> multiplied = StepMultiplier(c.Value, c.Increment, c.Direction);
        // Both optionals must agree before either is read; after this the dereference of the
        // expected value below is valid as well.
        ASSERT_EQ(multiplied.has_value(), c.Multiplier.has_value()) << c.Value;
        if (multiplied) {
            EXPECT_DOUBLE_EQ(*multiplied, *c.Multiplier);
        }
        const std::optional<double> shifted = StepOffset(c.Value, c.Increment, c.Direction);
        ASSERT_EQ(shifted.has_value(), c.Offset.has_value()) << c.Value;
        if (shifted) {
            EXPECT_DOUBLE_EQ(*shifted, *c.Offset);
        }
    }
}

TEST_F(IsoplotCoreTest, MergedHistoryNamesEveryFileWithoutATrailingSeparator) {
    TIsoDataSet set;
    // Just the names are filled in: the text is built from them and the two lists, which run
    // parallel to them. The M= and O= texts appear exactly as passed, and the entries are counted
    // from 0.
    set.FileNames = Names({{1, 1}, {2, 1}, {3, 4}});
    EXPECT_EQ(MergedHistoryText(set, {u"1.000"_s, u"2.500"_s, u"0.1000"_s},
                                {u"0"_s, u"0"_s, u"-1.000"_s}),
              u"0: D0000001.001 M=1.000 O=0 , 1: D0000002.001 M=2.500 O=0 , "
              "2: D0000003.004 M=0.1000 O=-1.000"_s);
}

TEST_F(IsoplotCoreTest, CurvesBecomeFilePointsUpToTheFileLimit) {
    TCurveData curve;
    AddPointToCurveData(curve, 0.01, 5, 0, 0.5, false);
    AddPointToCurveData(curve, 0.02, 4, 0.001, 0.4, true);
    // Set after both points are in, to give them different IDs that can be recognised in
    // PointsColumn.
    curve.DataID = {2, 0};
    TIsoPoints points;
    ASSERT_EQ(CurveDataToIsoPoints(curve, points), ResultOK);
    EXPECT_EQ(points.NumberOfPoints, 2);
    // The flag is turned round: the curve marks masked points, the file points mark unmasked ones,
    // so false, true becomes 1, 0.
    EXPECT_EQ(points.PointsUnmasked, (TBoolean1DArray{1, 0}));
    EXPECT_EQ(points.PointsColumn, (TInteger1DArray{2, 0}));
    EXPECT_EQ(points.PointsXE, (TFloat1DArray{0, 0.001}));

    TCurveData large;
    // The loop includes its limit and so adds one point more than a file may hold.
    for (int p = 0; p <= MaximumIsoPoints; ++p)
        AddPointToCurveData(large, p + 1.0, 1, 0, 0.1, false);
    EXPECT_EQ(CurveDataToIsoPoints(large, points), ResultOutOfRange);
    // The two points converted before are gone: a refused curve leaves an empty result, not the
    // previous one.
    EXPECT_EQ(points.NumberOfPoints, 0);
    // The six lists are parallel, so each gives up its last entry; the curve then has exactly the
    // permitted number of points.
    large.DataX.pop_back(), large.DataY.pop_back(), large.DataXE.pop_back();
    large.DataYE.pop_back(), large.DataMasked.pop_back(), large.DataID.pop_back();
    EXPECT_EQ(CurveDataToIsoPoints(large, points), ResultOK);
    EXPECT_EQ(points.NumberOfPoints, MaximumIsoPoints);
}

TEST_F(IsoplotCoreTest, MaskValuesTheChartCannotTakeAreNamed) {
    const double inf = std::numeric_limits<double>::infinity();
    const TDataFileNames names = Names({{1, 1}, {2, 1}});
    // A multiplier must be finite, defined and above zero, an offset finite and defined but of
    // either sign, as the -1.0 in the first row shows. The common pair yields one line, even if
    // just one of its values is wrong, and it comes before the lines of the files.
    const struct {
        double CommonMultiplier;
        double CommonOffset;
        double Multiplier;
        double Offset;
        QStringList Lines;
    } cases[] = {
        {1.0, 0.0, 2.5, -1.0, {}},
        {0.0, 0.0, 1.0, 0.0, {u"The common multiplier or offset of the mask is not valid."_s}},
        {1.0,
         UndefinedFloat,
         1.0,
         0.0,
         {u"The common multiplier or offset of the mask is not valid."_s}},
        {1.0,
         0.0,
         -2.0,
         0.0,
         {u"\"D0000002.001\": Multiplier or offset in the mask is not valid."_s}},
        {1.0,
         0.0,
         UndefinedFloat,
         0.0,
         {u"\"D0000002.001\": Multiplier or offset in the mask is not valid."_s}},
        {inf,
         0.0,
         1.0,
         inf,
         {u"The common multiplier or offset of the mask is not valid."_s,
          u"\"D0000002.001\": Multiplier or offset in the mask is not valid."_s}},
    };
    for (const auto& c : cases) {
        TIsoMaskFile mask;
        mask.CommonMultiplier = c.CommonMultiplier;
        mask.CommonOffset = c.CommonOffset;
        // The first file's values are valid in each row, so a line may name the second file alone.
        // The index in these lists selects the name to report.
        mask.IndividualMultipliers = {1.0, c.Multiplier};
        mask.IndividualOffsets = {0.0, c.Offset};
        EXPECT_EQ(InvalidMaskValueLines(mask, names), c.Lines) << c.Multiplier;
    }
}

TEST_F(IsoplotCoreTest, ShortestTextsReadBackExactly) {
    for (const double value : {0.1, 2.5, 1e30, 1.0 / 3.0, 1.0000000000000002, 123456789.125}) {
        const QString text = ShortestFloatText(value);
        // Compared exactly on purpose: EXPECT_DOUBLE_EQ tolerates 4 units in the last place and
        // would accept "1" for 1.0000000000000002, which is one unit above 1.
        EXPECT_EQ(StrToFloatOrUndefined(text), value) << text.toStdString();
    }
    // Reading back would also succeed with 0.10000000000000001, so the shortness is checked on the
    // text itself.
    EXPECT_EQ(ShortestFloatText(0.1), u"0.1"_s);
    EXPECT_EQ(ShortestFloatText(2.5), u"2.5"_s);
}

} // namespace
