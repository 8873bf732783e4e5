/*
 * Takes TDataFile through dimensioning for a detector, saving one file per channel, adding the
 * content of another object and loading a file's header. The fixture enters the same 6 x 4 size in
 * the settings and in DetectorTable, so that what an object writes has the size the loader
 * expects. Saved files are read back through the ordinary data file loader, which makes writer and
 * reader check each other. The log is a member of the fixture, so lines and messages add up over
 * the saves of one test.
 */
#include "datafiles/DataFile.h"

#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/DataFiles.h"
#include "datafiles/ListmodeDecoding.h"
#include "output/ExecutionLog.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The free detector as 6 x 4 cells with two counter inputs, so that swapped rows and columns
// show.
class DataFileTest : public TempDirTest {
protected:
    // Work and read directory are the same here, so a file just saved is found by the loaders
    // without copying it.
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DataDirectoryRead = TempDir.path();
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
        DetectorTable[DetOther].SizeX = 6;
        DetectorTable[DetOther].SizeY = 4;
        DetectorTable[DetOther].CounterInputs = 2;
    }

    // Three channels of distinct content: cell [y][x] of channel c is 100 c + 10 y + x.
    static void Fill(TDataFile& file) {
        // Dimension has to come first, since it sizes the channels, definitions and cell arrays
        // that are filled below.
        file.Dimension(DetOther, 3);
        file.TypeOfFile = RawData;
        for (std::size_t c = 0; c < file.Channels.size(); ++c) {
            TOneChannel& channel = file.Channels[c];
            for (std::size_t y = 0; y < 4; ++y)
                for (std::size_t x = 0; x < 6; ++x)
                    channel.ChannelDetector[y][x] = static_cast<std::int32_t>(100 * c + 10 * y + x);
            // The sum is dereferenced at once, which these small cells allow: channel 2 adds up to
            // 24 * 200 + 420 = 5220.
            channel.ChannelSum = *SumInteger2D(channel.ChannelDetector);
            channel.ChannelTime = static_cast<double>(c) * 2.5; // channel 0: time 0
            // Monitor 1 is 0 in channel 0 only, like the time, while monitor 2 is 50 everywhere.
            // The round trip needs both: a ratio that must be missing and one that must be there.
            channel.ChannelMoni1 = static_cast<std::int32_t>(c) * 1000;
            channel.ChannelMoni2 = 50;
            channel.ChannelCounters = {static_cast<std::int32_t>(c), 7};
            TOneChannelDef& def = file.ChannelDefs[c];
            def.ChannelNumber = static_cast<std::int32_t>(c);
            def.ChannelStart = static_cast<double>(c) * 0.5;
            def.ChannelWidth = 0.5;
            def.ChannelCenter = def.ChannelStart + 0.25;
        }
    }

    // Gives the rest of the file behind the "%Counts" line, so it fits only files that end with
    // this block. Empty pieces are dropped, among them the one behind the last CR LF. If the block
    // is missing, the check fails without stopping and the whole file is returned.
    QStringList CountsLinesOf(const QString& name) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split(u"\r\n"_s);
        const qsizetype start = lines.indexOf(u"%Counts"_s);
        EXPECT_GE(start, 0);
        QStringList counts = lines.mid(start + 1);
        counts.removeAll(QString());
        return counts;
    }

    TExecutionLog Log;
};

TEST_F(DataFileTest, DimensionSizesEveryChannelAndClearsTheDefinitions) {
    TDataFile file;
    EXPECT_EQ(file.NumberOfChannels, 1);
    file.Dimension(DetOKRR9_112, 5);
    EXPECT_EQ(file.DataSizeX, 120);
    EXPECT_EQ(file.DataSizeY, 112);
    EXPECT_EQ(file.LastChannel, 4);
    EXPECT_EQ(file.NumberOfCounters, 8);
    EXPECT_EQ(file.StatisticsDetectorModules.size(), 2u);
    EXPECT_EQ(file.StatisticsDetectorTubes.size(), 112u); // horizontal tubes: one per row
    EXPECT_EQ(file.StatisticsCounters.size(), 8u);
    ASSERT_EQ(file.Channels.size(), 5u);
    EXPECT_EQ(file.Channels[4].ChannelDetector.size(), 112u);
    EXPECT_EQ(file.Channels[4].ChannelDetector[111].size(), 120u);
    EXPECT_EQ(file.ChannelDefs[2].ChannelNumber, UndefinedInteger);
    EXPECT_EQ(file.ChannelDefs[2].ChannelStart, UndefinedFloat);

    // Zero channels are raised to one. The call also shows that an object can be dimensioned again
    // for another detector, with the tube statistics following the new tube direction.
    file.Dimension(DetILLD22, 0);
    EXPECT_EQ(file.NumberOfChannels, 1);
    EXPECT_EQ(file.StatisticsDetectorTubes.size(), 128u); // vertical tubes: one per column
}

TEST_F(DataFileTest, ChannelFilesRoundTripThroughTheDataFileLoader) {
    TDataFile file;
    Fill(file);
    TDataFileNames written;
    // Each channel becomes a file of its own: the run goes up by one per channel and the extension
    // stays, so three channels from 12345 / 1 end at 12347 / 1.
    ASSERT_EQ(file.SaveToFileSet(12345, 1, u"M0012345.md2"_s, Log, written), ResultOK);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[2].FullName, u"D0012347.001"_s);
    // Only the first line names the source. The lines below are padded with blanks to the same
    // width, so that the written names stand under each other.
    const QString read = u"Read: \"M0012345.md2\""_s;
    EXPECT_EQ(Log.ScreenLines(),
              (QStringList{read + u" => Written: \"D0012345.001\""_s,
                           QString(read.size(), u' ') + u" => Written: \"D0012346.001\""_s,
                           QString(read.size(), u' ') + u" => Written: \"D0012347.001\""_s}));
    // Nothing of the last channel's file may stay in the object's buffer after saving.
    EXPECT_TRUE(file.Buffer[CountsBlock].isEmpty());
    EXPECT_FALSE(file.BufferContentExists);

    for (std::size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        TBlockFileHeader header;
        TAniPoints points;
        // Monitor 2 is chosen as the normalizer because it is not 0 in any of the channels.
        ASSERT_EQ(LoadDataFileContent(written[c], header, points, NormalizerMoni2), ResultOK);
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t x = 0; x < 6; ++x)
                EXPECT_EQ(points.CellsCounts[y][x], file.Channels[c].ChannelDetector[y][x]);
        EXPECT_EQ(points.TotalSum, file.Channels[c].ChannelSum);
        EXPECT_EQ(points.TotalTime, file.Channels[c].ChannelTime);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileType), u"SANSDRaw"_s);
        EXPECT_EQ(GetHeaderItemInteger(header, HistoryBlock, HistoryChannelNumber),
                  static_cast<std::int32_t>(c));
        // The starts are multiples of 0.5, which binary numbers hold exactly, so comparing for
        // equality is sound.
        EXPECT_EQ(GetHeaderItemFloat(header, HistoryBlock, HistoryChannelStart), c * 0.5);
        EXPECT_EQ(GetHeaderItemInteger(header, CounterBlock, CounterCounter1),
                  static_cast<std::int32_t>(c));
        EXPECT_EQ(GetHeaderItemInteger(header, CounterBlock, CounterCounter2), 7);
        // No ratio to a time or monitor of 0, and none left from another channel.
        EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSumTime) == ItemNotFound, c == 0);
        EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSumMoni1) == ItemNotFound,
                  c == 0);
        EXPECT_NE(GetHeaderItemValue(header, CounterBlock, CounterSumMoni2), ItemNotFound);
    }
}

TEST_F(DataFileTest, CountsAreWrittenEightIntegersPerLine) {
    struct TCase {
        TDetector Detector;
        std::int32_t SizeX, SizeY;
        qsizetype Lines;
        QString LastLine;
    };
    // The line count is the number of cells divided by eight and rounded up: 120 * 112 / 8 = 1680
    // and 128 * 128 / 8 = 2048. Of these sizes only 5 x 2 leaves a shorter last line.
    const std::vector<TCase> cases = {
        {DetOther, 5, 2, 2, u"0,0"_s}, // ten cells: one line of eight, one of two
        {DetOther, 6, 4, 3, u"0,0,0,0,0,0,0,0"_s},
        {DetOKRR9_112, 120, 112, 1680, u"0,0,0,0,0,0,0,0"_s},
        {DetOKRR9_128, 128, 128, 2048, u"0,0,0,0,0,0,0,0"_s},
    };
    for (const TCase& c : cases) {
        DetectorTable[DetOther].SizeX = c.SizeX;
        DetectorTable[DetOther].SizeY = c.SizeY;
        GlobalSettings.DetectorSizeX = c.SizeX;
        GlobalSettings.DetectorSizeY = c.SizeY;
        TDataFile file;
        file.Dimension(c.Detector, 1);
        file.TypeOfFile = RawData;
        // The only count that is not 0 marks the first cell, so the first line must begin with it.
        file.Channels[0].ChannelDetector[0][0] = 9;
        TDataFileNames written;
        // Every case saves under the same name; the line count is right only if the file of the
        // case before is replaced completely.
        ASSERT_EQ(file.SaveToFileSet(77, 2, u"source"_s, Log, written), ResultOK);
        const QStringList lines = CountsLinesOf(u"D0000077.002"_s);
        EXPECT_EQ(lines.size(), c.Lines) << c.SizeX;
        EXPECT_TRUE(lines.front().startsWith(u"9,0,0,"_s));
        EXPECT_EQ(lines.back(), c.LastLine);
    }
}

TEST_F(DataFileTest, ASetStopsAtTheFirstRunWithoutAName) {
    TDataFile file;
    Fill(file);
    TDataFileNames written;
    // Runs 9999998 and 9999999 can be named, 10000000 cannot. The two files already written stay
    // and are reported, and the one message names the run that failed.
    EXPECT_EQ(file.SaveToFileSet(9999998, 1, u"source"_s, Log, written),
              ResultFileActionNotCompleted);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(QFile::exists(PathOf(u"D9999999.001"_s)));
    ASSERT_EQ(Log.MessageList.size(), 1);
    EXPECT_TRUE(Log.MessageList[0].contains(u"10000000 / 1"_s));

    // The largest first run: the run of the second channel must not wrap.
    written.clear();
    EXPECT_EQ(
        file.SaveToFileSet(std::numeric_limits<std::int32_t>::max(), 1, u"source"_s, Log, written),
        ResultFileActionNotCompleted);
    // Already the first run, 2147483647, is beyond the range of names, so no file is written.
    EXPECT_TRUE(written.empty());
}

TEST_F(DataFileTest, AddedContentSumsCellsCountersAndStatistics) {
    TDataFile target;
    Fill(target);
    target.EventsTotal = 10;
    target.TicksTotal = 40;
    // One module statistic with a short histogram and a single value is enough to see below that
    // statistics are added too.
    SetupStatisticsVariables(target.StatisticsDetectorModules, 1);
    target.StatisticsDetectorModules.Histograms[0] = {1, 2, 3};
    ASSERT_EQ(target.StatisticsDetectorModules.Statistics[0].AddX(0.5), ResultOK);

    // These two calls take over sizes, file type and channel definitions but no counts, so the
    // first addition starts from zero.
    TDataFile sum;
    sum.DimensionFrom(target);
    sum.GetChannelDefsFrom(target);
    EXPECT_EQ(sum.TypeOfFile, RawData);
    EXPECT_EQ(sum.ChannelDefs[2].ChannelStart, 1.0);
    ASSERT_EQ(sum.AddContentFrom(target), ResultOK);
    sum.StatisticsDetectorModules.Histograms[0].resize(1); // the second one is longer
    // The histogram now holds {1} and {1, 2, 3} is added. Entries missing in the target count as
    // 0, which gives {2, 2, 3}.
    ASSERT_EQ(sum.AddContentFrom(target), ResultOK);
    EXPECT_TRUE(sum.VarContentExists);
    EXPECT_EQ(sum.EventsTotal, 20);
    EXPECT_EQ(sum.TicksTotal, 80);
    // The cell holds 200 + 30 + 5 = 235 in channel 2 and was added twice.
    EXPECT_EQ(sum.Channels[2].ChannelDetector[3][5], 2 * 235);
    EXPECT_EQ(sum.Channels[1].ChannelMoni1, 2000);
    EXPECT_EQ(sum.Channels[2].ChannelTime, 10.0);
    EXPECT_EQ(sum.Channels[2].ChannelCounters, (TInteger1DArray{4, 14}));
    EXPECT_EQ(sum.StatisticsDetectorModules.Histograms[0], (TInteger1DArray{2, 2, 3}));
    EXPECT_EQ(sum.StatisticsDetectorModules.Statistics[0].Number, 2);

    // A sum beyond 32 bits changes nothing.
    TDataFile big;
    big.DimensionFrom(target);
    big.Channels[1].ChannelDetector[2][4] = std::numeric_limits<std::int32_t>::max();
    // The cell holds 2 * 124 = 248, so adding the largest 32-bit number overflows. The refusal
    // must come before anything is changed, as the unchanged cell and event total show.
    EXPECT_EQ(sum.AddContentFrom(big), ResultOutOfRange);
    EXPECT_EQ(sum.EventsTotal, 20);
    EXPECT_EQ(sum.Channels[1].ChannelDetector[2][4], 2 * 124);

    // Objects of other dimensions are not added.
    TDataFile other;
    // The detector is the same; two channels instead of three are enough for a refusal.
    other.Dimension(DetOther, 2);
    EXPECT_EQ(sum.AddContentFrom(other), ResultOutOfRange);
}

TEST_F(DataFileTest, LoadedHeaderKeepsNoCountsAndGivesTheStaticMonitors) {
    WriteFile(u"D0000005.001"_s,
              "%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=4\n%Sample\nSampleName=water\n"
              "%Counter\nSum=24\nTime=10\nMoni1=1500\nMoni2=2500\n%Counts\n" +
                  QByteArray("1,1,1,1,1,1,1,1\n").repeated(3));
    TDataFile source;
    source.Dimension(DetOther, 2);
    ASSERT_EQ(source.LoadFromFile(u"D0000005.001"_s, Data, ReadFull), ResultOK);
    EXPECT_TRUE(source.Buffer[CountsBlock].isEmpty());
    EXPECT_EQ(source.ReadItem(SampleBlock, SampleName), u"water"_s);
    // The monitors of the file's header go into channel 0; the second channel keeps its zeros.
    EXPECT_EQ(source.Channels[0].ChannelMoni1, 1500);
    EXPECT_EQ(source.Channels[0].ChannelMoni2, 2500);
    EXPECT_EQ(source.Channels[1].ChannelMoni2, 0);

    // Header items added later win.
    TDataFile target;
    target.Dimension(DetOther, 1);
    target.WriteItem(SampleBlock, SampleName, u"empty"_s);
    target.AddHeaderFrom(source);
    EXPECT_EQ(target.ReadItem(SampleBlock, SampleName), u"water"_s);

    // A file that can be read but is no data file gives another result than a file that does not
    // exist.
    WriteFile(u"D0000006.001"_s, "%Sample\nSampleName=none\n");
    EXPECT_EQ(source.LoadFromFile(u"D0000006.001"_s, Data, ReadFull), ResultFileNotData);
    EXPECT_EQ(source.LoadFromFile(u"D0000007.001"_s, Data, ReadFull), ResultFileNotFound);
}

} // namespace
