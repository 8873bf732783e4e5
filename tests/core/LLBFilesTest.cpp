/*
 * Checks the import of LLB PAXE and PAXY detector files, from their bytes to a data file in the
 * program's own format. LLBFile supplies a 256 byte head of fixed-width text fields followed by
 * 16-bit counts. ReadLLBPaxePaxyBytes turns this into TSourceData, MakeLLBChannelHeader makes the
 * header blocks from it, and the result is written and loaded again. Tests that damage one head
 * field or change the length show what is refused, and the last one goes through the read
 * directory.
 */
#include "formats/LLBFiles.h"

#include "ForeignFixtures.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/DataFiles.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ForeignFixtures;

namespace {

using LLBFilesTest = WorkAndReadDirTest;

} // namespace

TEST_F(LLBFilesTest, PaxyFileReadsIntoOneChannel) {
    const QByteArray file = LLBFile(128);
    // 128 x 128 cells of 2 bytes each are 32768 bytes, after a head of 256.
    ASSERT_EQ(file.size(), 256 + 32768);
    TSourceData data;
    ASSERT_EQ(ReadLLBPaxePaxyBytes(file, 128, data), ResultOK);
    EXPECT_EQ(data.SourceFinalNumberOfChannels, 1);
    EXPECT_EQ(data.SourceFinalLastChannel, 0);
    EXPECT_EQ(data.SourceFinalDetectorSize, 128);
    EXPECT_EQ(data.SourceOriginalNumberOfChannels, 0);
    ASSERT_EQ(data.SourceChannels.size(), 1u);
    const TSourceDataOneChannel& channel = data.SourceChannels[0];
    // The largest unsigned 16-bit value; read as a signed number it would come out as -1.
    EXPECT_EQ(channel.ChannelDetector[0][0], 65535);
    EXPECT_EQ(channel.ChannelDetector[0][1], 1);
    // The first index is the row: row 1 starts with count number 128, and [127][126] is 127 * 128
    // + 126 = 16382.
    EXPECT_EQ(channel.ChannelDetector[1][0], 128);
    EXPECT_EQ(channel.ChannelDetector[127][126], 16382);
    // The cells count 0 to 16383, which sum to 16383 * 16384 / 2, except that the first holds
    // 65535 in place of 0.
    EXPECT_EQ(channel.ChannelSum, 16383 * 16384 / 2 + 65535);
    EXPECT_EQ(channel.ChannelTime, 3600.0);
    EXPECT_EQ(channel.ChannelMoni2, 1234567);
    EXPECT_EQ(channel.ChannelMoni1, 0);
    EXPECT_EQ(channel.ChannelWidth, 0.0);
    // Control characters of the texts are blanks; number fields lose their padding.
    EXPECT_EQ(data.SourceStringParameters,
              (TString1DArray{u"Water "_s, u"H2O sample  "_s, u"12/03/2021"_s, u"10:11:12"_s,
                              u"%first  second line"_s + QString(128, u' ')}));
    EXPECT_EQ(data.SourceFloatParameters,
              (TFloat1DArray{3600, 1234567, 6000, 6.0, 5.0, 31.5, 30.2, 4900, 3}));

    // Imported with a sample window of 0.5 m, written, and read back.
    TBlockFileHeader header;
    // The 0.5 m is added to the distance of 5.0 from the head, which gives the 5.500 expected for
    // SetupSD below.
    MakeLLBChannelHeader(data, 0.5, header);
    QStringList content;
    GetCountsBlockFromSource(content, data, 0);
    // One opening line for the block, then 16384 counts at eight to a line, which makes 2048
    // lines.
    ASSERT_EQ(content.size(), 1 + 2048);
    EXPECT_EQ(content[1], u"65535,1,2,3,4,5,6,7"_s);
    ASSERT_EQ(WriteImportedDataFile(Name(1234, 1), header, content), ResultOK);
    GlobalSettings.DetectorSizeX = 128;
    GlobalSettings.DetectorSizeY = 128;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(1234, 1), header, points), ResultOK);
    EXPECT_EQ(points.CellsCounts[127][126], 16382);
    // The total after writing and loading equals the sum found at import, so no count was lost or
    // altered on the way.
    EXPECT_EQ(points.TotalSum, channel.ChannelSum);
    // Header values are texts, so the number of decimals matters as well. Blanks at the ends of
    // title and sample name are gone, and the monitor 1 rate is absent because this channel has a
    // monitor 1 of 0.
    const std::vector<std::tuple<TBlock, TItem, QString>> items = {
        {FileBlock, FileTitle, u"Water"_s},
        {FileBlock, FileFromDate, u"12/03/2021"_s},
        {FileBlock, FileFromTime, u"10:11:12"_s},
        {SampleBlock, SampleName, u"H2O sample"_s},
        {SampleBlock, SamplePosition, u"3"_s},
        {SetupBlock, SetupLambda, u"6.000"_s},
        {SetupBlock, SetupLambdaC, u"6000"_s},
        {SetupBlock, SetupSD, u"5.500"_s},
        {SetupBlock, SetupBeamstopX, u"31.50"_s},
        {CounterBlock, CounterMoni2, u"1234567"_s},
        {CounterBlock, CounterSumMoni1, ItemNotFound},
        // A comment beginning with "%" would read as a block line: it gets a "_" in front.
        {CommentBlock, CommentComment, u"_%first  second line"_s},
    };
    for (const auto& [block, item, value] : items)
        EXPECT_EQ(GetHeaderItemValue(header, block, item), value)
            << ItemTable[item].ItemName.toStdString();
}

TEST_F(LLBFilesTest, HeadFieldsAndLengthAreChecked) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        TResultCode Expected;
        QString Position; // the Position item, "*NotFound" when there is none
    };
    QByteArray noTime = LLBFile(64);
    // Bytes 24 to 29 hold the counting time and the next eight the monitor. Each replacement is as
    // long as its field, because a shorter or longer one would shift the fields behind it.
    noTime.replace(24, 6, "  36x0");
    QByteArray hugeMonitor = LLBFile(64);
    hugeMonitor.replace(30, 8, "   1e300");
    // A channel without counting time has no count rate: its Sum/Time is removed.
    QByteArray timeZero = LLBFile(64);
    timeZero.replace(24, 6, "     0");
    // Too few bytes are an error, while surplus bytes after the counts are ignored. A readable
    // position number that matches no sample position, such as 1000, just leaves the item out, but
    // one that is no number refuses the file.
    const std::vector<TCase> cases = {
        {"position 900", LLBFile(64, "  900"), ResultOK, u"1"_s},
        {"position 4900", LLBFile(64, " 4900"), ResultOK, u"3"_s},
        {"position 1000", LLBFile(64, " 1000"), ResultOK, ItemNotFound},
        {"position no number", LLBFile(64, " 49x0"), ResultErrorInBlock, ItemNotFound},
        {"comment of blanks", LLBFile(64, " 4900", "   "), ResultOK, u"3"_s},
        {"one byte short", LLBFile(64).chopped(1), ResultErrorInBlock, ItemNotFound},
        {"bytes after the counts", LLBFile(64) + "tail", ResultOK, u"3"_s},
        {"head only", LLBFile(64).left(256), ResultErrorInBlock, ItemNotFound},
        {"head cut", LLBFile(64).left(255), ResultErrorInBlock, ItemNotFound},
        {"time no number", noTime, ResultErrorInBlock, ItemNotFound},
        {"monitor beyond 32 bits", hugeMonitor, ResultErrorInBlock, ItemNotFound},
        {"time 0", timeZero, ResultOK, u"3"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSourceData data;
        ASSERT_EQ(ReadLLBPaxePaxyBytes(c.Bytes, 64, data), c.Expected);
        // A refused file has no channel to make a header from, so the result code is the whole
        // check.
        if (c.Expected != ResultOK)
            continue;
        TBlockFileHeader header;
        MakeLLBChannelHeader(data, 0, header);
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SamplePosition), c.Position);
        EXPECT_EQ(GetHeaderItemValue(header, SetupBlock, SetupSD), u"5.000"_s);
        // Taken from the bytes themselves, so the three checks that depend on it follow the row
        // without another column in the table.
        const bool timed = c.Bytes.mid(24, 6) != "     0";
        // The marker line must be there exactly when the time is 0; the rate per monitor 2 does
        // not depend on the time and stays.
        EXPECT_EQ(header[CounterBlock].contains(u"Sum/Time=*Remove"_s), !timed);
        EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSumTime) == ItemNotFound, !timed);
        EXPECT_NE(GetHeaderItemValue(header, CounterBlock, CounterSumMoni2), ItemNotFound);
    }
}

TEST_F(LLBFilesTest, FilesAreFoundInTheReadDirectory) {
    QFile file(ReadDir.filePath(u"xe1234.dat"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The long tail checks that reading stops after the counts: the last cell is still 64 * 64 - 1
    // = 4095.
    file.write(LLBFile(64) + QByteArray(100000, 'x'));
    file.close();
    TSourceData data;
    // Just the bare name is passed; the file is found because it lies in ReadDir.
    ASSERT_EQ(LoadLLBPaxeLLBPaxyFile(u"xe1234.dat"_s, DetLLBPaxe, data), ResultOK);
    EXPECT_EQ(data.SourceFinalDetectorSize, 64);
    EXPECT_EQ(data.SourceChannels[0].ChannelDetector[63][63], 4095);
    // The same bytes are too few for the PAXY detector's 32768 bytes of counts.
    file.resize(256 + 8192);
    EXPECT_EQ(LoadLLBPaxeLLBPaxyFile(u"xe1234.dat"_s, DetLLBPaxy, data), ResultErrorInBlock);
    // A missing file has its own code, distinct from that of a file that is too short.
    EXPECT_EQ(LoadLLBPaxeLLBPaxyFile(u"xy1234.dat"_s, DetLLBPaxy, data), ResultFileNotFound);
}
