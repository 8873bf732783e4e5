/*
 * Checks the report on time differences between listmode events, first as lines in memory and then
 * as a file in the work directory. SetUp fills one data file with hand-made statistics and
 * histograms that both tests share. The first test compares the whole report and then changes the
 * import source to see the module numbers change. The second saves the report, reads it back and
 * follows the log through one success and two failures.
 */
#include "datafiles/ListmodeStatistics.h"

#include "TestSupport.h"
#include "datafiles/ListmodeDecoding.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFiles.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ListmodeStatisticsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        Options.StatisticsHistogram = true;
        Options.StatisticsHistogramMaximum = 5000;
        File.Dimension(DetOKRR9_112, 1);
        File.ImportSource = ListmodeWTLMesydaq2;
        File.TimeTotal = 12.345678;
        // Module 1: differences of 1 and 3 ms; module 0: a histogram only.
        TStatisticsX& module1 = File.StatisticsDetectorModules.Statistics[1];
        // AddX takes seconds and the report prints milliseconds. The values 1 and 3 ms give a mean
        // of 2 ms, a standard deviation of sqrt((1 + 1) / 1) = 1.4142136 ms with n - 1 as divisor,
        // and a frequency of 1 / 0.002 s = 500 Hz.
        ASSERT_EQ(module1.AddX(0.001), ResultOK);
        ASSERT_EQ(module1.AddX(0.003), ResultOK);
        module1.Calculate();
        // Module 0 gets no differences and module 1 no histogram, so the report must leave each
        // out of the section it has no data for.
        File.StatisticsDetectorModules.Histograms[0] = {0, 5, 2};
        TStatisticsX& tube7 = File.StatisticsDetectorTubes.Statistics[7];
        ASSERT_EQ(tube7.AddX(0.0), ResultOK);
        tube7.Calculate();
        File.StatisticsDetectorTubes.Histograms[7] = {1};
    }

    TListmodeOptions Options;
    TDataFile File;
    TExecutionLog Log;
};

TEST_F(ListmodeStatisticsTest, ReportShowsModulesTubesAndHistograms) {
    const QString head = u"      Number,   Mean [ms], StdDev [ms],    Min [ms],    Max [ms],"
                         u"   Frequency [Hz]"_s;
    // SetUp does not set the minimum of 0 or the step width of 10, so these lines also pin the
    // defaults of the options. The counters have no data, and their histogram section ends after
    // its two heading lines.
    const QStringList expected = {
        u"Measurement time = 12.3457 s"_s,
        u"Histogram minimum = 0 Ticks"_s,
        u"Histogram maximum = 5000 Ticks"_s,
        u"Histogram stepwidth = 10 Ticks"_s,
        QString(),
        u"Statistics of time differences between 2 successive events on the same detector module:"_s,
        u" Mod,"_s + head,
        // The second Mesydaq source lists its modules the other way round: DET0 is module 1.
        u"DET0,           2,   2.0000000,   1.4142136,      1.0000,      3.0000,       500.000000"_s,
        QString(),
        u"Statistics of time differences between 2 successive events on the same detector tube:"_s,
        u"Tube,"_s + head,
        // One difference has no spread: the statistic gives it as 1 s.
        u"   7,           1,   0.0000000,1000.0000000,      0.0000,      0.0000,         0.000000"_s,
        QString(),
        u"Histogram of time differences between 2 successive events on the same detector module:"_s,
        u"Mod,     Number of time differences per time interval"_s,
        u"  1,   0,5,2,"_s,
        QString(),
        u"Histogram of time differences between 2 successive events on the same detector tube:"_s,
        u"Tube,     Number of time differences per time interval"_s,
        u"  7,   1,"_s,
        QString(),
        u"Histogram of time differences between 2 successive events on the same counter:"_s,
        u"Counter,     Number of time differences per time interval"_s,
    };
    EXPECT_EQ(LMStatisticsReportLines(File, Options), expected);

    // Other sources keep the order of their modules.
    File.ImportSource = ListmodeILLD22;
    // With the same data, index 1 now appears as DET1, and the histogram of index 0 as module 0
    // where it was 1 before.
    const QStringList lines = LMStatisticsReportLines(File, Options);
    EXPECT_TRUE(
        lines.contains(u"DET1,           2,   2.0000000,   1.4142136,      1.0000,      3.0000,"
                       u"       500.000000"_s));
    EXPECT_TRUE(lines.contains(u"  0,   0,5,2,"_s));
}

TEST_F(ListmodeStatisticsTest, ReportIsWrittenNextToTheDataFiles) {
    ASSERT_EQ(File.SaveLMStatisticsResultsToFile(12345, 1, Log, Options), ResultOK);
    QStringList written;
    ASSERT_EQ(LoadStringsFromFile(written, PathOf(u"0012345_001.DAT"_s)), ResultOK);
    EXPECT_EQ(written, LMStatisticsReportLines(File, Options));
    // The raw bytes are read too, because the comparison of split lines does not show that a line
    // ends in CR LF.
    QFile file(PathOf(u"0012345_001.DAT"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("Measurement time = 12.3457 s\r\n"));
    const QString read = u"Read: \"D0012345.001\""_s;
    EXPECT_EQ(Log.ScreenLines(),
              QStringList{QString(read.size(), u' ') + u" => Written: \"0012345_001.DAT\""_s});

    // 1000 does not fit the three digits of the file name.
    EXPECT_EQ(File.SaveLMStatisticsResultsToFile(12345, 1000, Log, Options),
              ResultCantCreateFileName);
    GlobalSettings.DataDirectoryWork = TempDir.path() + u"/missing"_s;
    EXPECT_NE(File.SaveLMStatisticsResultsToFile(12345, 1, Log, Options), ResultOK);
    // The size is asserted first, since a failed ASSERT ends the test before index 1 is read.
    ASSERT_EQ(Log.MessageList.size(), 2);
    EXPECT_TRUE(Log.MessageList[1].contains(u"0012345_001.DAT"_s));
}

} // namespace
