/*
 * Pins the built-in settings and the detector and location tables to known values. The settings
 * test looks at a freshly built TSetGlb, while the table tests read global tables and call
 * ResetProgramState first, so that changes left by another test don't reach them. Some tests
 * compare chosen rows with fixed numbers, others check a rule over a whole table.
 */
#include "TestSupport.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Settings, CompiledInDefaults) {
    const TSetGlb settings;
    EXPECT_EQ(settings.Location, LocOKR);
    EXPECT_EQ(settings.DetectorNumber, 0);
    EXPECT_EQ(settings.Language, English);
    EXPECT_EQ(settings.Normalizer, NormalizerMoni2);
    EXPECT_EQ(settings.ReadMode, ReadFast);
    EXPECT_EQ(settings.GraphFormat, GraphFormatEMF);
    EXPECT_TRUE(settings.StrictNumbering);
    // The default directory ends in a slash, which QDir::homePath() does not normally supply.
    EXPECT_EQ(settings.DataDirectoryWork, QDir::homePath() + u'/');
    EXPECT_EQ(settings.DataDirectoryRead, settings.DataDirectoryWork);
    EXPECT_EQ(settings.PolarisPolarizerEfficiency, 0.99);
    EXPECT_EQ(settings.IsoplotOffsetIncrementIndex, 3);
    EXPECT_EQ(settings.ListmodeSource, ListmodeSourceWTLMesydaq2);
    EXPECT_EQ(settings.ListmodeStatisticsHistogramMaximum, 10000);
    EXPECT_EQ(settings.ImportSource, ImportAniIllD22gz);
    EXPECT_EQ(settings.ImportILLD11D22IEEE3, 123);
    EXPECT_EQ(settings.ImportILLD11D22IEEE8, 117);
    EXPECT_EQ(settings.ExportSource, ExportIsoData);
    EXPECT_EQ(settings.OutputTextOrientation, TextOrientationPortrait);
    EXPECT_EQ(ReductionKindNames[ReductionKindFlipper], u"Flipper"_s);
}

TEST(DetectorTables, RowsAsTabled) {
    ResetProgramState();
    struct Row {
        TDetector Detector;
        QString Name;
        TDetectionType Type;
        double Deadtime;
        int SizeX, SizeY;
        double CellSize;
        int Modules, CounterInputs;
    };
    // A selection that includes a horizontal, a vertical and several area detectors. The numbers
    // are compared exactly, which works for the doubles because both sides come from the same
    // literals.
    const Row rows[] = {
        {DetOKRR9_112, u"R9 - 120x112"_s, DetectionTypeHorizontal, 0, 120, 112, 8.3, 2, 8},
        {DetOKRR9_128, u"R9 - 128x128"_s, DetectionTypeArea, 4.23e-6, 128, 128, 5.0, 1, 0},
        {DetOKRDrim, u"Drim"_s, DetectionTypeArea, 0, 64, 64, 15.0, 1, 0},
        {DetPSISANS2, u"SANS 2"_s, DetectionTypeArea, 4.5e-5, 128, 128, 4.3, 1, 0},
        {DetILLD22, u"D22"_s, DetectionTypeVertical, 1e-9, 128, 128, 8.0, 1, 4},
        {DetLLBPaxy, u"Paxy"_s, DetectionTypeArea, 3.78e-6, 128, 128, 5.0, 1, 0},
        {DetOther, u""_s, DetectionTypeArea, 0, 64, 64, 10.0, 1, 0},
    };
    for (const Row& row : rows) {
        const TDetectorProperties& d = DetectorTable[row.Detector];
        SCOPED_TRACE(row.Name.toStdString());
        EXPECT_EQ(d.DetectorName, row.Name);
        EXPECT_EQ(d.DetectionType, row.Type);
        EXPECT_EQ(d.Deadtime, row.Deadtime);
        EXPECT_EQ(d.SizeX, row.SizeX);
        EXPECT_EQ(d.SizeY, row.SizeY);
        EXPECT_EQ(d.CellSize, row.CellSize);
        EXPECT_EQ(d.DetectorModules, row.Modules);
        EXPECT_EQ(d.CounterInputs, row.CounterInputs);
    }
    // Row has no fields for the flipper defaults, so they are checked here: one detector with
    // values and one whose frequency is 0.
    EXPECT_EQ(DetectorTable[DetOKRR9_64].FlipperFrequency, 10000.0);
    EXPECT_EQ(DetectorTable[DetOKRR9_64].FlipperAmplitude, 0.2);
    EXPECT_EQ(DetectorTable[DetOKRR9_64].FlipperPickup, 5.0);
    EXPECT_EQ(DetectorTable[DetFRMDet1].FlipperFrequency, 0.0);
}

// HighX and HighY are the last valid cell indexes and are stored beside the sizes, so a changed
// size needs its High value changed too.
TEST(DetectorTables, HighIsOneLessThanSizeInEveryRow) {
    ResetProgramState();
    for (const TDetectorProperties& d : DetectorTable) {
        EXPECT_EQ(d.HighX, d.SizeX - 1) << d.DetectorName.toStdString();
        EXPECT_EQ(d.HighY, d.SizeY - 1) << d.DetectorName.toStdString();
    }
    // Fixed numbers as well, since the rule above would also hold if size and High were wrong
    // together: 120 x 112 cells end at 119 and 111.
    EXPECT_EQ(DetectorTable[DetOKRR9_112].HighX, 119);
    EXPECT_EQ(DetectorTable[DetOKRR9_112].HighY, 111);
}

TEST(DetectorTables, TubeLengthsOnlyForTheTubeDetector) {
    ResetProgramState();
    const TFloat1DArray& tubes = DetectorTable[DetOKRR9_112].TubeLengths;
    // One length for each of the 112 rows of this detector. ASSERT stops the test here if the size
    // is wrong, before the samples index up to 111.
    ASSERT_EQ(tubes.size(), 112u);
    // The pairs enclose five groups: 0 to 17 with 600, 18 to 35 with 850, 36 to 75 with 1000, 76
    // to 97 with 850 and 98 to 111 with 600. The tubes between the ends are not looked at.
    const std::pair<int, double> samples[] = {{0, 600},   {17, 600},  {18, 850}, {35, 850},
                                              {36, 1000}, {75, 1000}, {76, 850}, {97, 850},
                                              {98, 600},  {111, 600}};
    for (const auto& [tube, length] : samples)
        EXPECT_EQ(tubes[tube], length) << tube;
    // Leaves out the tube detector only as long as DetOKRR9_112 stands before DetOKRR9_128 in the
    // enum.
    for (int d = DetOKRR9_128; d < DetectorCount; ++d)
        EXPECT_TRUE(DetectorTable[d].TubeLengths.empty()) << d;
}

TEST(LocationTables, DetectorNumbersAndDefaults) {
    ResetProgramState();
    EXPECT_EQ(DetectorAtLocation(LocOKR, 1), DetOKRR9_128);
    EXPECT_EQ(DetectorAtLocation(LocFRM, 1), DetFRMDet2);
    EXPECT_EQ(DetectorAtLocation(LocOKR, 3), DetOKRDrim);
    // A number past the end of the location's list or below 0 gives no detector instead of a
    // neighbouring entry.
    EXPECT_EQ(DetectorAtLocation(LocOKR, 4), std::nullopt);
    EXPECT_EQ(DetectorAtLocation(LocBNC, -1), std::nullopt);
    EXPECT_EQ(LocationTable[LocOKR].DefaultDetector, 1);
    EXPECT_EQ(LocationTable[LocILL].DefaultDetector, 1);
    EXPECT_EQ(LocationTable[LocLLB].DefaultDetector, 0);
    EXPECT_EQ(LocationTable[LocOther].DetectorsAtLocation, std::vector<TDetector>{DetOther});
    // Every detector belongs to exactly one location.
    std::vector<int> seen(DetectorCount, 0);
    for (const TLocationProperties& location : LocationTable)
        for (TDetector d : location.DetectorsAtLocation)
            ++seen[d];
    // Counting finds both kinds of error: a detector missing from the locations leaves a 0, one
    // listed twice a 2.
    EXPECT_EQ(seen, std::vector<int>(DetectorCount, 1));

    EXPECT_EQ(CurrentDetector(), DetOKRR9_112);
}
