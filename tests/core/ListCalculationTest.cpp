/*
 * Checks the listing of data files, where each file becomes a row of header items and of values
 * computed from detector areas. computeArea does the arithmetic for one area, and its expected
 * values here are worked out by hand on a small detector. Further tests cover the area table, the
 * result columns, the automatic update and the plot made from the columns. The last group writes
 * files to disk and sends them through ListDataFile, whose rows AppendRowToColumns adds to the
 * columns. Undefined values stand for results that cannot be computed.
 */
#include "accessories/ListCalculation.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/MaskFiles.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Width and height differ, so exchanged x and y would show up as wrong sums or as a range error.
constexpr int SizeX = 6;
constexpr int SizeY = 4;

// A 6 x 4 data set counting 0, 1, 2, .. row after row: cell (x, y) holds 6 y + x.
TAniPoints CountingData(TFileType type) {
    TAniPoints data;
    data.CellsCounts = CountingCells(SizeX, SizeY);
    // Stored row by row: the outer size is SizeY, and a cell is reached as [y][x]. Assign in the
    // next line takes the width first.
    data.CellsErrors.assign(SizeY, TFloat1DArray(SizeX, 0.5));
    data.CellsInvalid.Assign(SizeX, SizeY, false);
    data.DataType = type;
    // Not the sum of the cells, which is 276. The totals feed the dead time and monitor factors,
    // so they are chosen for round results: 1000 / 0.2 is 5000 counts per second.
    data.TotalSum = 1000;
    data.TotalTime = 0.2;
    data.TotalNormalizer = 2;
    return data;
}

// Switches the optional results on and the three normalisations off. Sum and GravityXY are not set
// and keep their defaults.
TListAreaFeatures NoNormalization() {
    TListAreaFeatures features;
    features.ErrorSum = features.CenterXY = features.CenterQ = features.GravityQ =
        features.BeamWidth = true;
    features.NormalizeMonitor = features.NormalizeDeadtime = features.NormalizeCells = false;
    return features;
}

// Lambda, distance and cell size are fixed and just the beam centre varies. The centre is given in
// cells and may lie outside the detector or between cells.
TAreaGeometry Geometry(double bcx, double bcy) {
    TAreaGeometry geometry;
    geometry.Lambda = 0.5;
    geometry.SD = 2.0;
    geometry.BCX = bcx;
    geometry.BCY = bcy;
    geometry.CellSize = 8.0;
    return geometry;
}

// An empty mask stands for no masked cell, so it fits a detector of any size.
TBoolean2DArray NoMask() {
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One area of one data set

TEST(ComputeAreaTest, HandComputedAreas) {
    TBoolean2DArray allMasked;
    allMasked.Assign(SizeX, SizeY, true);
    TBoolean2DArray allButOne = allMasked;
    // Leaves the cell x = 4, y = 2 open, which counts 6 * 2 + 4 = 16; as raw data its error is the
    // root of that, 4.
    allButOne[2][4] = 0;

    TAniPoints reducedWithInvalidCell = CountingData(AniData);
    reducedWithInvalidCell.CellsInvalid[1][1] = 1; // count 7 left out
    TAniPoints rawWithInvalidCell = reducedWithInvalidCell;
    // The same cells and flags under the other data type, so a different result can come from the
    // type alone.
    rawWithInvalidCell.DataType = RawData;
    TAniPoints reducedNegative = CountingData(AniData);
    // Sum 2 - 1 = 1. The squared distances 0 and 1 weighted by the counts give -1, which has no
    // square root, and the gravity lands at x = -1, outside the area.
    reducedNegative.CellsCounts[0][0] = 2;  // at the beam centre
    reducedNegative.CellsCounts[0][1] = -1; // one cell away

    const struct {
        const char* Case;
        TAniPoints Data;
        TBoolean2DArray Mask;
        TListArea Area;
        TAreaGeometry Geometry;
        std::int64_t Used;
        // Center is the plain mean of the used cells, Gravity the mean weighted by counts, and
        // BeamWidth the root of the weighted mean squared distance from the beam centre. For
        // counts 0, 1, 6, 7 the squared distances are 0, 1, 1, 2, so it is the root of (1 + 6 +
        // 14) / 14 = 21 / 14. The error is the root of the sum for raw data, and for reduced data
        // the plain sum of the cell errors, here 0.5 per used cell.
        double Sum, Error, CenterX, CenterY, GravityX, GravityY, BeamWidth;
    } cases[] = {
        // No cell used: the middle of the limits, no counts, no width.
        {"all masked",
         CountingData(RawData),
         allMasked,
         {1, 3, 1, 2},
         Geometry(0, 0),
         0,
         0,
         0,
         2,
         1.5,
         2,
         1.5,
         0},
        // One cell: itself, and its distance from the beam centre (3, 4, 5).
        {"one cell",
         CountingData(RawData),
         allButOne,
         {0, 5, 0, 3},
         Geometry(1, 6),
         1,
         16,
         4,
         4,
         2,
         4,
         2,
         5},
        // Counts 0, 1 / 6, 7: the gravity leans to the larger counts in x and in y.
        {"raw square",
         CountingData(RawData),
         NoMask(),
         {0, 1, 0, 1},
         Geometry(0, 0),
         4,
         14,
         std::sqrt(14.0),
         0.5,
         0.5,
         8.0 / 14,
         13.0 / 14,
         std::sqrt(21.0 / 14)},
        // Reduced: the cell errors are summed and the invalid cell is left out.
        {"reduced square",
         reducedWithInvalidCell,
         NoMask(),
         {0, 1, 0, 1},
         Geometry(0, 0),
         3,
         7,
         1.5,
         1.0 / 3,
         1.0 / 3,
         1.0 / 7,
         6.0 / 7,
         std::sqrt(7.0 / 7)},
        // Raw data ignore invalid flags.
        {"raw ignores flags",
         rawWithInvalidCell,
         NoMask(),
         {0, 1, 0, 1},
         Geometry(0, 0),
         4,
         14,
         std::sqrt(14.0),
         0.5,
         0.5,
         8.0 / 14,
         13.0 / 14,
         std::sqrt(21.0 / 14)},
        // A beam centre far off and between cells.
        {"far beam centre",
         CountingData(RawData),
         NoMask(),
         {0, 1, 0, 0},
         Geometry(63.5, 64.2),
         2,
         1,
         1,
         0.5,
         0,
         1,
         0,
         std::sqrt(62.5 * 62.5 + 64.2 * 64.2)},
        // A negative mean square has no width.
        {"negative radicand",
         reducedNegative,
         NoMask(),
         {0, 1, 0, 0},
         Geometry(0, 0),
         2,
         1,
         1,
         0.5,
         0,
         -1,
         0,
         UndefinedFloat},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        TAreaValues values;
        // The dead time passed is 0 and the normalisations are off, so Sum is the plain sum of the
        // used cells.
        ASSERT_EQ(
            computeArea(row.Data, row.Mask, row.Area, NoNormalization(), row.Geometry, 0, values),
            ResultOK);
        EXPECT_EQ(values.UsedCells, row.Used);
        EXPECT_DOUBLE_EQ(values.Sum, row.Sum);
        EXPECT_DOUBLE_EQ(values.ErrorSum, row.Error);
        EXPECT_DOUBLE_EQ(values.CenterX, row.CenterX);
        EXPECT_DOUBLE_EQ(values.CenterY, row.CenterY);
        EXPECT_DOUBLE_EQ(values.GravityX, row.GravityX);
        EXPECT_DOUBLE_EQ(values.GravityY, row.GravityY);
        EXPECT_DOUBLE_EQ(values.BeamWidth, row.BeamWidth);
    }
}

TEST(ComputeAreaTest, NormalisationsOfSumAndError) {
    // The whole detector counts 0 + 1 + .. + 23 = 276 in 24 cells. Monitor 2; 1000 counts in
    // 0.2 s with a dead time of 1e-4 s kept the detector busy half the time: factor 2.
    const double root = std::sqrt(276.0);
    const double undefined = UndefinedFloat;
    // Sum and error get the same factor. With all three on, the monitor halves, the dead time
    // doubles and 24 cells divide: 276 / 2 * 2 / 24 = 11.5. At 0.1 s the rate is 10000 per second,
    // and times 1e-4 the busy share is 1, leaving no live time to divide by. The reduced error is
    // 24 * 0.5 = 12.
    const struct {
        const char* Case;
        TFileType Type;
        bool Monitor, Deadtime, Cells;
        double TotalNormalizer, TotalTime;
        double Sum, Error;
    } cases[] = {
        {"none", RawData, false, false, false, 2, 0.2, 276, root},
        {"monitor", RawData, true, false, false, 2, 0.2, 138, root / 2},
        {"dead time", RawData, false, true, false, 2, 0.2, 552, 2 * root},
        {"cells", RawData, false, false, true, 2, 0.2, 11.5, root / 24},
        {"all three", RawData, true, true, true, 2, 0.2, 11.5, root / 24},
        {"reduced ignore monitor and dead time", AniData, true, true, false, 2, 0.2, 276, 12},
        {"monitor of 0", RawData, true, false, false, 0, 0.2, undefined, undefined},
        {"no time", RawData, false, true, false, 2, 0, undefined, undefined},
        {"detector always busy", RawData, false, true, false, 2, 0.1, undefined, undefined},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        TAniPoints data = CountingData(row.Type);
        // Replaces the totals of CountingData, so that a row can set the monitor or the time to 0.
        data.TotalNormalizer = row.TotalNormalizer;
        data.TotalTime = row.TotalTime;
        TListAreaFeatures features = NoNormalization();
        features.NormalizeMonitor = row.Monitor;
        features.NormalizeDeadtime = row.Deadtime;
        features.NormalizeCells = row.Cells;
        TAreaValues values;
        // The divisions by zero are no failure of the call: it still returns ResultOK, and the
        // values themselves are undefined.
        ASSERT_EQ(computeArea(data, NoMask(), {0, 5, 0, 3}, features, Geometry(0, 0), 1e-4, values),
                  ResultOK);
        EXPECT_DOUBLE_EQ(values.Sum, row.Sum);
        EXPECT_DOUBLE_EQ(values.ErrorSum, row.Error);
        // RawSum keeps the counts before normalisation, and stays 0 for reduced data.
        EXPECT_EQ(values.RawSum, row.Type == RawData ? 276 : 0);
        // Positions are never normalised.
        EXPECT_DOUBLE_EQ(values.CenterX, 2.5);
    }

    // Cells normalisation of an area without a used cell.
    TBoolean2DArray allMasked;
    allMasked.Assign(SizeX, SizeY, true);
    TListAreaFeatures features = NoNormalization();
    // Without this switch an area with no used cell has the sum 0; dividing by a cell count of 0
    // makes it undefined instead.
    features.NormalizeCells = true;
    TAreaValues values;
    ASSERT_EQ(computeArea(CountingData(RawData), allMasked, {0, 5, 0, 3}, features, Geometry(0, 0),
                          0, values),
              ResultOK);
    EXPECT_EQ(values.Sum, UndefinedFloat);
    EXPECT_EQ(values.ErrorSum, UndefinedFloat);
}

TEST(ComputeAreaTest, QOfCentreAndGravityAgainstAHandValue) {
    // Cell (4, 2) seen from (1, 6): 5 cells of 8 mm at 2 m, so tan 2theta = 0.02, and
    // sin theta by the half-angle formula.
    TBoolean2DArray allButOne;
    allButOne.Assign(SizeX, SizeY, true);
    allButOne[2][4] = 0;
    // With cos 2theta = 1 / sqrt(1 + 0.02 * 0.02), sin theta is the root of (1 - cos 2theta) / 2,
    // about 0.01, and Q is 4 pi sin theta / lambda, about 0.2513. The rounded 12.566371 matters:
    // the exact 4 pi would shift the result by about 8e-9, far more than the tolerance of 1e-12.
    const double expected = 12.566371 * std::sqrt((1 - 1 / std::sqrt(1.0004)) / 2) / 0.5;
    TAreaValues values;
    ASSERT_EQ(computeArea(CountingData(RawData), allButOne, {0, 5, 0, 3}, NoNormalization(),
                          Geometry(1, 6), 0, values),
              ResultOK);
    EXPECT_NEAR(values.CenterQ, expected, 1e-12);
    // With a single used cell the weighted and the plain mean are the same position, so both Q
    // values must agree.
    EXPECT_NEAR(values.GravityQ, expected, 1e-12);

    // A wavelength or a distance of 0 would be a divisor, so either one makes Q undefined.
    for (auto [lambda, sd] : {std::pair{0.0, 2.0}, std::pair{0.5, 0.0}}) {
        TAreaGeometry geometry = Geometry(1, 6);
        geometry.Lambda = lambda;
        geometry.SD = sd;
        EXPECT_EQ(AreaPositionQ(4, 2, geometry), UndefinedFloat);
    }
}

TEST(ComputeAreaTest, AnAreaTheDataCannotHoldIsRefused) {
    // Half the detector in each direction, so it has no entry for many of the cells the area asks
    // for.
    TBoolean2DArray smallMask;
    smallMask.Assign(3, 2, false);
    // Limits are inclusive and count from 0: the largest that fit are x = 5 and y = 3, and the
    // first two rows exceed one of them by a single cell.
    const struct {
        const char* Case;
        TListArea Area;
        TBoolean2DArray Mask;
    } cases[] = {
        {"x past the data", {0, 6, 0, 3}, NoMask()},
        {"y past the data", {0, 5, 0, 4}, NoMask()},
        {"negative", {-1, 2, 0, 3}, NoMask()},
        {"minimum above maximum", {3, 2, 0, 3}, NoMask()},
        {"mask of another detector", {0, 5, 0, 3}, smallMask},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        TAreaValues values;
        // The refusal is a result code, so callers must look at it before they use the values.
        EXPECT_EQ(computeArea(CountingData(AniData), row.Mask, row.Area, NoNormalization(),
                              Geometry(0, 0), 0, values),
                  ResultOutOfRange);
    }
}

// ---------------------------------------------------------------------------------------------
// Area table, columns, overview

TEST(ListAreaTableTest, RowsAreCheckedAgainstTheDetector) {
    // The order is X-Min, X-Max, Y-Min, Y-Max. When a minimum exceeds its maximum both entries are
    // marked, since either may be the wrong one, but past the detector just the entry that is too
    // large is marked. Empty, negative and unreadable texts are marked one by one.
    const struct {
        std::array<QString, 4> Limits;
        std::array<bool, 4> Invalid;
    } cases[] = {
        {{u"0"_s, u"5"_s, u"0"_s, u"3"_s}, {false, false, false, false}},
        {{u"4"_s, u"2"_s, u"3"_s, u"3"_s}, {true, true, false, false}}, // X-Min > X-Max
        {{u"0"_s, u"6"_s, u"0"_s, u"4"_s}, {false, true, false, true}}, // past the detector
        {{u"x"_s, u""_s, u"?1"_s, u"-1"_s}, {true, true, true, true}},
    };
    for (const auto& row : cases) {
        const TAreaRowCheck check = CheckAreaRow(row.Limits, SizeX, SizeY);
        EXPECT_EQ(check.Invalid, row.Invalid) << row.Limits[0].toStdString();
    }
    // Errors counts the marked entries, and a reversed pair counts as two.
    EXPECT_EQ(CheckAreaRow({u"4"_s, u"2"_s, u"0"_s, u"1"_s}, SizeX, SizeY).Errors(), 2);
    EXPECT_EQ(CheckAreaRow({u"1"_s, u"2"_s, u"0"_s, u"3"_s}, SizeX, SizeY).Area,
              (TListArea{1, 2, 0, 3}));
}

TEST(ListColumnsTest, NamesAndPlotNumbers) {
    // Flags that are not set here keep their defaults; the expected names contain no Q column, so
    // those two are off.
    TListAreaFeatures features;
    features.Sum = true;
    features.ErrorSum = false;
    features.CenterXY = false;
    features.GravityXY = true;
    features.BeamWidth = true;
    const std::vector<TListItem> items = {{SampleBlock, SampleName},
                                          {SampleBlock, SampleTemperature}};
    // Two leading columns, two items, then the chosen results once per area, with the area number
    // in front of each name.
    const TResultsTableColumns columns = BuildResultsColumns(items, true, 2, features, English);
    QStringList names;
    std::vector<std::int32_t> numbers;
    for (const TResultsTableColumn& column : columns) {
        names << column.ColumnName;
        // The numbering leaves no gap for a text item: the name column has no number, and the
        // temperature follows the run with 2.
        numbers.push_back(column.NumberInPlot);
        EXPECT_TRUE(column.ColumnData.empty());
    }
    EXPECT_EQ(names, QStringList({u"(No.)"_s, u"(Run)"_s, ItemTable[SampleName].ItemNameShort,
                                  ItemTable[SampleTemperature].ItemNameShort, u"1-Sum"_s,
                                  u"1-XGravity"_s, u"1-YGravity"_s, u"1-BeamWidth"_s, u"2-Sum"_s,
                                  u"2-XGravity"_s, u"2-YGravity"_s, u"2-BeamWidth"_s}));
    // The text item is listed in the grid only.
    EXPECT_EQ(numbers,
              (std::vector<std::int32_t>{0, 1, UndefinedInteger, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Without items the area columns start at index 2, so index 4 is the y gravity, the third
    // result of area 1. It shows the language reaching the column names.
    EXPECT_EQ(BuildResultsColumns({}, true, 1, features, German)[4].ColumnName,
              u"1-YSchwerpunkt"_s);
    // With the area calculation off, the area count of 2 adds nothing: number, run and two items
    // remain.
    EXPECT_EQ(BuildResultsColumns(items, false, 2, features, English).size(), 4u);
}

TEST(ListColumnsTest, OverviewLines) {
    TListAreaFeatures features;
    features.NormalizeMonitor = true;
    features.NormalizeDeadtime = false;
    features.NormalizeCells = false;
    // The lists are parallel, one mask name per area. Limits are padded to three characters so
    // that the lines align, an empty mask name drops the mask part, and an empty line closes the
    // block.
    EXPECT_EQ(AreaOverviewLines({{0, 127, 0, 127}, {12, 13, 5, 100}},
                                {QString(), u"beamstop.sma"_s}, features, English),
              QStringList({u"Area No. 1: X=(  0,127), Y=(  0,127)"_s,
                           u"Area No. 2: X=( 12, 13), Y=(  5,100), Mask file=\"beamstop.sma\""_s,
                           u"Normalize on monitor: YES"_s, u"Normalize on deadtime: NO"_s,
                           u"Normalize on number of used cells: NO"_s, QString()}));
}

// ---------------------------------------------------------------------------------------------
// Automatic update and plot

TEST(ListUpdateTest, OnlyHigherRunsOfTheLastExtensionAreNew) {
    // Holds a repeated name, other extensions and a run equal to the last one listed, each of
    // which must be left out.
    const TDataFileNames scanned =
        Names({{9, 1}, {10, 1}, {10, 2}, {11, 1}, {11, 1}, {12, 2}, {13, 1}});
    // The last listed file, {10, 1}, sets the rule: runs above 10 with extension 1. That gives 11,
    // once, and 13, while {12, 2} has the wrong extension.
    EXPECT_EQ(NewFilesForUpdate(scanned, Names({{5, 2}, {10, 1}})), Names({{11, 1}, {13, 1}}));
    EXPECT_EQ(NewFilesForUpdate(scanned, Names({{12, 2}})), TDataFileNames());
    // An empty list has no last file to compare with, so nothing counts as new.
    EXPECT_EQ(NewFilesForUpdate(scanned, {}), TDataFileNames());
}

TEST(ListPlotTest, CurvesOfThePlottableColumnsOverTheChosenX) {
    TResultsTableColumns columns(5);
    const char* names[] = {"(No.)", "(Run)", "Name", "1-Sum", "1-XGravity"};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i].ColumnName = QString::fromLatin1(names[i]);
    columns[0] = {{1, 2, 3}, u"(No.)"_s, 0};
    columns[1] = {{10, 11, 12}, u"(Run)"_s, 1};
    // A text column: its undefined plot number keeps it out of the choices for the x axis and out
    // of the curves.
    columns[2] = {{UndefinedFloat, UndefinedFloat, UndefinedFloat}, u"Name"_s, UndefinedInteger};
    columns[3] = {{100, UndefinedFloat, 300}, u"1-Sum"_s, 2};
    columns[4] = {{2.5, UndefinedFloat, 3.5}, u"1-XGravity"_s, 3};

    const TListPlot byNumber = BuildListPlot(columns, 0);
    EXPECT_EQ(byNumber.EntryNames,
              QStringList({u"(No.)"_s, u"(Run)"_s, u"1-Sum"_s, u"1-XGravity"_s}));
    // Translates an entry of the choice into a column index; the text column at index 2 is
    // skipped, so entry 2 is column 3.
    EXPECT_EQ(byNumber.EntryColumns, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(byNumber.XColumn, 0);
    // Number and run are offered as x, but they are not drawn as curves.
    ASSERT_EQ(byNumber.Curves.size(), 2u);
    // The failed second file is no point.
    EXPECT_EQ(byNumber.Curves[0].DataX, (TFloat1DArray{1, 3}));
    EXPECT_EQ(byNumber.Curves[0].DataY, (TFloat1DArray{100, 300}));
    EXPECT_EQ(byNumber.Curves[0].LegendNameYShort, u"1-Sum"_s);
    // The ID is the index of the column, 3, and not its plot number, which is 2.
    EXPECT_EQ(byNumber.Curves[0].IDNumber, 3);

    // Plot number 3 is the fifth column: 1-Sum over the x gravity.
    const TListPlot byGravity = BuildListPlot(columns, 3);
    EXPECT_EQ(byGravity.XColumn, 4);
    // The column chosen for x is not drawn over itself, which leaves 1-Sum alone.
    ASSERT_EQ(byGravity.Curves.size(), 1u);
    EXPECT_EQ(byGravity.Curves[0].DataX, (TFloat1DArray{2.5, 3.5}));
    EXPECT_EQ(byGravity.Curves[0].DataY, (TFloat1DArray{100, 300}));

    // Only number and run: nothing to draw.
    columns.resize(3);
    // Dropping the area columns leaves number, run and the text column. With no curve to draw,
    // even the x entries are not offered.
    EXPECT_TRUE(BuildListPlot(columns, 0).EntryNames.isEmpty());
    EXPECT_TRUE(BuildListPlot(columns, 0).Curves.empty());
}

// ---------------------------------------------------------------------------------------------
// Rows of files on disk

class ListDataFileTest : public WorkAndReadDirTest {
protected:
    // The base class goes first, then the settings are narrowed to the small detector and to a
    // single 2 x 2 area. AreaCalculate is not set here, so a test that wants area values switches
    // it on.
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
        Settings.Detector = {SizeX, SizeY};
        Settings.Normalizer = NormalizerMoni2;
        Settings.Deadtime = 0;
        Settings.CellSize = 8;
        Setup.Areas = {{0, 1, 0, 1}};
        // One mask per area, left empty: nothing is masked.
        Setup.AreaMasks.resize(1);
        Setup.Features = TListAreaFeatures();
        Setup.Features.NormalizeMonitor = Setup.Features.NormalizeDeadtime = false;
        Setup.Features.GravityXY = false;
    }

    // Lists one file into a new row and keeps the result code in Result, which the next call
    // overwrites, so a test must check it before it asks for another row.
    TListRow Row(std::int32_t run, std::int32_t extension) {
        TListRow row;
        Result = ListDataFile(Name(run, extension), Setup, Settings, Work, row);
        return row;
    }

    TListSetup Setup;
    TListFileSettings Settings;
    // Handed to each ListDataFile call of a test, so later rows run with what earlier ones left in
    // it.
    TListWork Work;
    TResultCode Result = ResultOK;
};

TEST_F(ListDataFileTest, SumsOfRawFilesAreIntegersUntilANormalisationIsOn) {
    // The area holds 0, 1, 6 and 7 million counts, 14000000 together. The 4 passed after the
    // counts is the monitor, by which the sum is divided further down.
    RunFiles::WriteRaw(
        1, 1, [](int x, int y) { return 1000000 * (6 * y + x); }, 4, u"water"_s);
    RunFiles::WriteAni(
        2, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    Setup.AreaCalculate = true;

    EXPECT_EQ(Row(1, 1).Texts, QStringList{u"14000000"_s});
    // Reduced data have decimals even when the sum is a whole number.
    EXPECT_EQ(Row(2, 1).Texts, QStringList{u"14.0000"_s});
    Setup.Features.NormalizeMonitor = true;
    // 14000000 / 4 = 3500000; once normalised, a raw sum is written like a decimal value and no
    // longer as an integer.
    EXPECT_EQ(Row(1, 1).Texts, QStringList{u"3.500e+6"_s});
    EXPECT_EQ(Row(1, 1).Values, TFloat1DArray{3500000});
    Setup.Features.NormalizeMonitor = false;
    Setup.Features.NormalizeCells = true;
    // Four used cells give the same quotient as the monitor of 4 did, and the same format.
    EXPECT_EQ(Row(1, 1).Texts, QStringList{u"3.500e+6"_s});
}

TEST_F(ListDataFileTest, ItemsAndAreasOfAFileAndTheMessagesOfFilesThatFail) {
    RunFiles::WriteRaw(
        1, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    RunFiles::Write(u"D0000003.001"_s,
                    u"%File\nType=SANSDIso\n%Sample\nSampleName=curve\n%Counts\n0.1 1 0.1\n"_s);
    Setup.Items = {
        {SampleBlock, SampleName}, {SampleBlock, SampleTemperature}, {CounterBlock, CounterMoni2}};
    Setup.Features.ErrorSum = true;
    Setup.Features.CenterXY = true;

    // The area calculation is still off, so the row holds the three items and nothing more.
    TListRow row = Row(1, 1);
    EXPECT_EQ(Result, ResultOK);
    EXPECT_EQ(row.Texts, QStringList({u"water"_s, u"*NotFound"_s, u"4"_s}));
    // Values run parallel to Texts: a text item and an item that was not found both have an
    // undefined number.
    EXPECT_EQ(row.Values, (TFloat1DArray{UndefinedFloat, UndefinedFloat, 4}));

    Setup.AreaCalculate = true;
    row = Row(1, 1);
    // The area values follow the items: 0 + 1 + 6 + 7 = 14, its root 3.74166 and the centre 0.5 in
    // both directions. The padding blanks are part of the texts.
    EXPECT_EQ(row.Texts, QStringList({u"water"_s, u"*NotFound"_s, u"4"_s, u"      14"_s,
                                      u"3.74166"_s, u" 0.50"_s, u" 0.50"_s}));
    EXPECT_TRUE(row.ErrorMessage.isEmpty());

    // The isotropic file lists its items, but has no area.
    row = Row(3, 1);
    // The header could be read, so the items are kept although the row as a whole reports a
    // failure.
    EXPECT_EQ(Result, ResultWrongFileType);
    EXPECT_EQ(row.Texts, QStringList({u"curve"_s, u"*NotFound"_s, u"*NotFound"_s}));
    EXPECT_EQ(row.Values, (TFloat1DArray{UndefinedFloat, UndefinedFloat, UndefinedFloat}));
    EXPECT_EQ(row.ErrorMessage, u"\"D0000003.001\": Not a raw data or anisotropic data file."_s);

    row = Row(4, 1);
    // Here there is no header to take items from, and the message names the file.
    EXPECT_EQ(Result, ResultFileNotFound);
    EXPECT_EQ(row.ErrorMessage, ResultCodeMessage(ResultFileNotFound, English, u"D0000004.001"_s));

    // An area typed for a larger detector than the file's: the items stay, the area values are
    // missing.
    Setup.Areas = {{0, 9, 0, 1}};
    row = Row(1, 1);
    EXPECT_EQ(Result, ResultOutOfRange);
    EXPECT_EQ(row.Texts, QStringList({u"water"_s, u"*NotFound"_s, u"4"_s}));
    EXPECT_EQ(row.ErrorMessage, u"\"D0000001.001\" is outside the allowed range."_s);

    // Six columns: number, run, three items and one area result, while the failed row has just the
    // three item values.
    TResultsTableColumns columns(6);
    AppendRowToColumns(columns, 7, 1, row);
    EXPECT_EQ(columns[0].ColumnData, TFloat1DArray{7});
    EXPECT_EQ(columns[1].ColumnData, TFloat1DArray{1});
    EXPECT_EQ(columns[3].ColumnData, TFloat1DArray{UndefinedFloat});
    EXPECT_EQ(columns[4].ColumnData, TFloat1DArray{4});
    // The missing area value is filled in as undefined, so that the columns keep equal lengths and
    // an index means the same file in each of them.
    EXPECT_EQ(columns[5].ColumnData, TFloat1DArray{UndefinedFloat});
}

TEST_F(ListDataFileTest, MasksLoadByNameAndFailuresAreNamed) {
    TAniMaskFile mask(SizeX, SizeY);
    // Row first: this is the cell x = 1, y = 0.
    mask.CellsMasked[0][1] = 1;
    // Saved under its bare name, the same text by which LoadAreaMasks is asked for it below.
    ASSERT_EQ(mask.SaveToFile(u"corner.sma"_s, {}, {}), ResultOK);

    std::vector<TBoolean2DArray> masks;
    const QStringList errors =
        LoadAreaMasks({QString(), u"corner.sma"_s, u"missing.sma"_s}, SizeX, SizeY, masks, English);
    // The missing file still has its entry, because masks and areas are matched by index.
    ASSERT_EQ(masks.size(), 3u);
    // An empty name yields a mask of full detector size, four rows of six cells, with nothing
    // masked.
    EXPECT_EQ(MaskRows(masks[0]), QStringList(SizeY, u"------"_s));
    EXPECT_EQ(masks[1][0][1], 1);
    // Neither the empty name nor the mask that loads adds a message; the list holds just the
    // missing file.
    EXPECT_EQ(errors,
              QStringList{ResultCodeMessage(ResultFileNotFound, English, u"missing.sma"_s)});
}
