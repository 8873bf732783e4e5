/*
 * Tests the reading of DRIM files into TSourceData and the making of a block-file header from a
 * channel that was read. A TDrimFile describes a file and produces its text lines, which go to
 * ReadWTLDrimLines together with limits for the output channels and for the cells per side. The
 * last test takes the longer way through a file on disk, LoadWTLDrimFile and
 * MakeWTLDrimChannelHeader. The made-up counts depend on cell or channel, so an expected sum tells
 * which source values were put together.
 */
#include "formats/WTLDrimFiles.h"

#include "ForeignFixtures.h"
#include "TestSupport.h"
#include "datafiles/Common.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ForeignFixtures;

namespace {

// The checked at() throws for an index outside the channels read, and a negative c becomes a huge
// index that throws too. The reference points into data, so it must not be kept across another
// read into the same object.
const TSourceDataOneChannel& Channel(const TSourceData& data, int c) {
    return data.SourceChannels.at(static_cast<std::size_t>(c));
}

using WTLDrimFilesTest = WorkAndReadDirTest;

} // namespace

TEST_F(WTLDrimFilesTest, TimeChannelsAreSummedToTheLimit) {
    TDrimFile file;
    // 1024 source channels into 512 make pairs, while a side of 2 is below the limit of 64 and
    // stays as it is.
    file.Channels = 1024;
    file.Side = 2;
    // 1280 monitor counts: 2.5 per output channel, rounded half to even.
    file.Monitor = [](int t) { return t < 256 ? 5 : 0; };
    TSourceData data;
    ASSERT_EQ(ReadWTLDrimLines(file.Lines(), 512, 64, data), ResultOK);
    EXPECT_EQ(data.SourceOriginalNumberOfChannels, 1024);
    EXPECT_EQ(data.SourceOriginalLastChannel, 1023);
    EXPECT_EQ(data.SourceFinalNumberOfChannels, 512);
    EXPECT_EQ(data.SourceFinalLastChannel, 511);
    EXPECT_EQ(data.SourceOriginalDetectorSize, 2);
    EXPECT_EQ(data.SourceFinalDetectorSize, 2);
    ASSERT_EQ(data.SourceChannels.size(), 512u);
    for (const int c : {0, 1, 511}) {
        SCOPED_TRACE(c);
        const TSourceDataOneChannel& channel = Channel(data, c);
        // Cell k of channel t counts 100 k + t: two source channels 2c and 2c + 1 each.
        EXPECT_EQ(channel.ChannelDetector, (TInteger2DArray{{4 * c + 1, 200 + 4 * c + 1},
                                                            {400 + 4 * c + 1, 600 + 4 * c + 1}}));
        // The cell terms give 200 · (0 + 1 + 2 + 3) = 1200 and the channel terms 4 · (4 c + 1), so
        // channel 1 holds 1220.
        EXPECT_EQ(channel.ChannelSum, 1200 + 16 * c + 4);
        EXPECT_EQ(channel.ChannelNumber, c);
        EXPECT_EQ(channel.ChannelMoni1, 0);
        // Monitor counts are shared evenly, not summed per channel like the cells: channel 511
        // gets 2 as well, although source channels 1022 and 1023 have no monitor counts. The time
        // of 600 is shared in the same way.
        EXPECT_EQ(channel.ChannelMoni2, 2);
        EXPECT_DOUBLE_EQ(channel.ChannelTime, 600.0 / 512);
        // Twice the source width of 10 ticks of 1 µs.
        EXPECT_DOUBLE_EQ(channel.ChannelWidth, 2e-5);
        EXPECT_DOUBLE_EQ(channel.ChannelStart, c * 2e-5);
        EXPECT_DOUBLE_EQ(channel.ChannelCenter, c * 2e-5 + 1e-5);
    }
    EXPECT_EQ(data.SourceStringParameters, (TString1DArray{u"someone"_s, u"sample"_s}));
    ASSERT_EQ(data.SourceFloatParameters.size(), 128u);
    EXPECT_EQ(data.SourceFloatParameters[86], 12000.0);

    // One output channel takes all source channels.
    ASSERT_EQ(ReadWTLDrimLines(file.Lines(), 1, 64, data), ResultOK);
    ASSERT_EQ(data.SourceChannels.size(), 1u);
    // Cell 0 adds up t from 0 to 1023, which is 523776. The monitor is divided by one, so all 1280
    // counts remain.
    EXPECT_EQ(Channel(data, 0).ChannelDetector[0][0], 1023 * 1024 / 2);
    EXPECT_EQ(Channel(data, 0).ChannelMoni2, 1280);
    EXPECT_DOUBLE_EQ(Channel(data, 0).ChannelWidth, 1024 * 1e-5);
}

TEST_F(WTLDrimFilesTest, ChannelsAndCellsLandWhereExactFractionsPutThem) {
    // 98 channels into 64: source channel 49 belongs to output channel 49 · 64 / 98 = 32, which
    // a floating-point ratio (31.99...) would miss.
    TDrimFile file;
    file.Channels = 98;
    file.Side = 1;
    // With t + 1 source channel 0 counts too, and a sum shows which neighbours were joined: 101 in
    // output channel 32 stands for source channels 49 and 50.
    file.Count = [](int, int t) { return t + 1; };
    TSourceData data;
    ASSERT_EQ(ReadWTLDrimLines(file.Lines(), 64, 64, data), ResultOK);
    ASSERT_EQ(data.SourceChannels.size(), 64u);
    EXPECT_EQ(Channel(data, 0).ChannelDetector[0][0], 1 + 2); // channels 0 and 1
    // 47 · 64 / 98 = 30.7 and 48 · 64 / 98 = 31.3, so source channel 48 is alone here. Output
    // channels take one or two source channels, because 98 is no multiple of 64.
    EXPECT_EQ(Channel(data, 31).ChannelDetector[0][0], 49);   // channel 48
    EXPECT_EQ(Channel(data, 32).ChannelDetector[0][0], 50 + 51);
    EXPECT_EQ(Channel(data, 63).ChannelDetector[0][0], 98); // channel 97
    // 100 channels into 64: source channel t goes to t · 64 / 100.
    file.Channels = 100;
    ASSERT_EQ(ReadWTLDrimLines(file.Lines(), 64, 64, data), ResultOK);
    // Source channel 4 gives 2.56 and 5 gives 3.2, so output channel 2 holds source channel 4
    // alone, with its count of 5.
    const std::vector<std::pair<int, int>> sums = {{0, 1 + 2}, {1, 3 + 4},    {2, 5},
                                                   {3, 6 + 7}, {62, 98 + 99}, {63, 100}};
    for (const auto& [c, sum] : sums)
        EXPECT_EQ(Channel(data, c).ChannelDetector[0][0], sum) << c;

    struct TCase {
        int Side;
        int Limit;
        int Size; // expected
    };
    // 64 cells per side read into 32 sum 2 x 2 cells; the limit is a maximum.
    for (const TCase c : {TCase{64, 32, 32}, TCase{64, 64, 64}, TCase{16, 64, 16}}) {
        SCOPED_TRACE(c.Side * 1000 + c.Limit);
        // A fresh description drops the channel number and the count function left by the cases
        // before.
        file = TDrimFile();
        file.Channels = 2;
        file.SpareLength = 0;
        file.Side = c.Side;
        // Only the first source channel counts, and each cell holds its own index, so a binned
        // cell shows which source cells went into it.
        file.Count = [](int k, int t) { return t == 0 ? k : 0; };
        ASSERT_EQ(ReadWTLDrimLines(file.Lines(), 512, c.Limit, data), ResultOK);
        EXPECT_EQ(data.SourceFinalDetectorSize, c.Size);
        const TInteger2DArray& cells = Channel(data, 0).ChannelDetector;
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.Size));
        ASSERT_EQ(cells[0].size(), static_cast<std::size_t>(c.Size));
        const int bin = c.Side / c.Size;
        // Source cell k is row k div side, column k mod side.
        const auto source = [&](int i, int j) { return i * c.Side + j; };
        int expected = 0;
        // For 64 cells read into 32, cell [3][5] takes rows 6 and 7 and columns 10 and 11: 394 +
        // 395 + 458 + 459 = 1706. The two indexes differ so that swapped rows and columns would be
        // noticed.
        for (int di = 0; di < bin; ++di)
            for (int dj = 0; dj < bin; ++dj)
                expected += source(3 * bin + di, 5 * bin + dj);
        EXPECT_EQ(cells[3][5], expected);
        // Binning must not lose counts: a side of 64 gives the sum of 0 to 4095, 8386560, with
        // either limit.
        EXPECT_EQ(Channel(data, 0).ChannelSum, c.Side * c.Side * (c.Side * c.Side - 1) / 2);
    }
}

TEST_F(WTLDrimFilesTest, MalformedFilesGiveTheirResult) {
    // Change acts on the description from which the lines are made, Edit on the finished lines. A
    // case normally uses one of them and fills the other with a function that does nothing.
    struct TCase {
        const char* Name;
        std::function<void(TDrimFile&)> Change;
        std::function<void(QStringList&)> Edit;
        TResultCode Expected;
    };
    // The loop calls both functions for each case, and calling an empty std::function would throw.
    const auto none = [](QStringList&) {};
    const auto same = [](TDrimFile&) {};
    // Texts that replace a field are as wide as the field, 10 or 8 characters, so that the columns
    // behind it keep their places.
    const std::vector<TCase> cases = {
        {"4096 cells",
         [](TDrimFile& f) {
             f.Side = 64;
             f.Channels = 1;
         },
         none, ResultOK},
        {"4000 cells", [](TDrimFile& f) { f.Cells = 4000; }, none, ResultErrorInBlock},
        {"127 parameters", [](TDrimFile& f) { f.ParameterCount = 127; }, none, ResultErrorInBlock},
        {"129 parameters", [](TDrimFile& f) { f.ParameterCount = 129; }, none, ResultErrorInBlock},
        {"no channels", [](TDrimFile& f) { f.Channels = 0; }, none, ResultErrorInBlock},
        {"clock 0", [](TDrimFile& f) { f.Clock = 0; }, none, ResultErrorInBlock},
        {"width 0", [](TDrimFile& f) { f.Width = 0; }, none, ResultErrorInBlock},
        {"negative spare length", [](TDrimFile& f) { f.SpareLength = -1; }, none,
         ResultErrorInBlock},
        {"half a channel", same, [](QStringList& l) { l[11].replace(30, 10, u"       4.5"_s); },
         ResultErrorInBlock},
        {"six separators", same, [](QStringList& l) { l.removeAt(l.indexOf(DrimSeparator, 24)); },
         ResultErrorInBlock},
        {"cut in the cells", same, [](QStringList& l) { l.removeLast(); }, ResultErrorInBlock},
        {"cut in the spare blocks", same, [](QStringList& l) { l = l.mid(0, 100); },
         ResultErrorInBlock},
        {"no number in a cell", same, [](QStringList& l) { l.back().replace(0, 8, u"     abc"_s); },
         ResultErrorInBlock},
        // A block ends on the line of its last value: the rest of that line is not read.
        {"rest of a line", same, [](QStringList& l) { l.back() += u"     abc"_s; }, ResultOK},
        {"beyond 32 bits",
         [](TDrimFile& f) {
             // 32 · 99999999 = 3199999968 is more than the 2147483647 of a signed 32-bit integer,
             // though each single count fits.
             f.Channels = 32;
             f.Count = [](int, int) { return 99999999; };
         },
         none, ResultErrorInBlock},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrimFile file;
        c.Change(file);
        QStringList lines = file.Lines();
        c.Edit(lines);
        TSourceData data;
        // One output channel takes all source channels, which the case beyond 32 bits needs to
        // reach its sum.
        EXPECT_EQ(ReadWTLDrimLines(lines, 1, 64, data), c.Expected);
    }
    TSourceData data;
    // The file is a good one here, so the result comes from asking for 0 output channels.
    EXPECT_EQ(ReadWTLDrimLines(TDrimFile().Lines(), 0, 64, data), ResultOutOfRange);
}

TEST_F(WTLDrimFilesTest, EachChannelGetsAHeaderOfItsOwn) {
    TDrimFile file;
    QStringList lines = file.Lines();
    // Empty lines are not read; lines beginning with "*" are read like any other.
    lines.insert(2, u""_s);
    // Inserted after the empty line but in front of it, which moves the empty line to index 3.
    lines.insert(1, u"* remark"_s);
    lines.append(u""_s);
    WriteFile(u"12345DRIM.out"_s, (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    TSourceData data;
    ASSERT_EQ(LoadWTLDrimFile(u"12345DRIM.out"_s, 2, 64, data), ResultOK);
    ASSERT_EQ(data.SourceChannels.size(), 2u);
    EXPECT_TRUE(BlockLineLists[ExternalBlock].isEmpty());

    TBlockFileHeader header;
    MakeWTLDrimChannelHeader(data, 0, header);
    // The same header is filled again, so the checks below also show that nothing of channel 0 is
    // left over or doubled.
    MakeWTLDrimChannelHeader(data, 1, header);
    EXPECT_EQ(header[FileBlock],
              (QStringList{u"Type=SANSDRaw"_s, u"DataSizeX=2"_s, u"DataSizeY=2"_s,
                           u"Title=sample"_s, u"User=someone"_s}));
    EXPECT_EQ(header[SetupBlock], (QStringList{u"SD=5.000"_s, u"BeamstopX=31.50"_s,
                                               u"BeamstopY=30.25"_s, u"Chp1Speed=12000"_s}));
    // Channel 1 holds source channels 2 and 3: 100 k + 2 + 100 k + 3 over four cells.
    EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSum), u"1220"_s);
    EXPECT_EQ(header[CounterBlock].filter(u"Sum="_s).size(), 1);
    EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterMoni2), u"6"_s);
    // The sum per 1000 monitor counts: 1220 / 6 · 1000.
    EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSumMoni2), u"203333.3333"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryChannelNumber), u"1"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryChannelWidth), u"2.000000000e-5"_s);

    // Without a distance in parameter 19 the header has none.
    file.SD = u"n/a"_s;
    ASSERT_EQ(ReadWTLDrimLines(file.Lines(), 2, 64, data), ResultOK);
    // The header still has SD=5.000 from above, so a missing item also shows that the old one is
    // removed.
    MakeWTLDrimChannelHeader(data, 0, header);
    EXPECT_EQ(GetHeaderItemValue(header, SetupBlock, SetupSD), ItemNotFound);

    EXPECT_EQ(LoadWTLDrimFile(u"99999DRIM.out"_s, 2, 64, data), ResultFileNotFound);
}
