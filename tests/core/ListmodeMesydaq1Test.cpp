/*
 * Checks the import of Mesydaq1 listmode buffers: decoding of events, timer wraps and the two
 * trigger modes, the repair of detector rows, the sharing of time and monitor counts among
 * channels, and the handling of damaged endings. Tests assemble buffers from single events, import
 * them from memory and inspect File. Time stamps are 17 bits of microseconds, so the importer has
 * to rebuild the running time from the order of the events. Without a trigger this time starts at
 * the first event, and the gap between two events is booked to the channel of the later one.
 */
#include "formats/ListmodeMesydaq1.h"

#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using namespace ListmodeFixtures;

namespace {

constexpr std::int32_t AllTriggers = std::numeric_limits<std::int32_t>::max();

class ListmodeMesydaq1Test : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The repair moves counts between rows, so tests that look at single cells need it
        // switched off. It has to follow the base SetUp and precede the imports.
        Options.WTLMesydaq1Repair = false;
    }

    // Imports the bytes into two channels of 1000 and 10^9 µs.
    TResultCode Import(const QByteArray& bytes, std::int32_t triggerMin = 1,
                       std::int32_t triggerMax = AllTriggers) {
        // The first channel is short and the second practically endless, so a wrong running time
        // shows up as an event in the wrong channel instead of a lost one.
        TListmodeInput input;
        input.OpenBytes(bytes);
        return File.ImportFromWTLMesydaq1LM(input, ChannelDefsOfWidths({1000, 1'000'000'000}, 1e-6),
                                            triggerMin, triggerMax, Options);
    }

    // Takes x before y, while the detector array is indexed by row first.
    std::int32_t Cell(std::size_t channel, std::size_t x, std::size_t y) const {
        return File.Channels[channel].ChannelDetector[y][x];
    }

    TListmodeOptions Options;
    TDataFile File;
};

TEST_F(ListmodeMesydaq1Test, EventFieldsAreReadFromTheirBits) {
    const TWTLMesydaq1Event event = {0x03, 0x05, 0x10, 0x00};
    EXPECT_FALSE(IsWTLMesydaq1Neutron(event));
    // 65552 = 65536 + 16: byte 2 supplies the 16, and bit 16 of the time sits in the first two
    // bytes, next to the address.
    EXPECT_EQ(WTLMesydaq1EventTime(event), 65552);
    EXPECT_EQ(WTLMesydaq1EventX(event), 2);
    EXPECT_EQ(WTLMesydaq1EventY(event), 1);

    ASSERT_EQ(
        Import(Mesydaq1Buffer({Mesydaq1Event(true, 3, 4, 7), Bytes({0x03, 0x05, 0x10, 0x00})})),
        ResultOK);
    EXPECT_EQ(File.EventsValid, 1);
    // An event that is not a neutron is counted here and leaves the valid events alone.
    EXPECT_EQ(File.EventsInvalidAddress, 1);
    EXPECT_EQ(Cell(0, 3, 4), 1);
    EXPECT_EQ(File.ImportSource, ListmodeWTLMesydaq1);
    EXPECT_EQ(File.TypeOfFile, RawData);
}

TEST_F(ListmodeMesydaq1Test, TimeStampsBelowThePreviousWrapOrTrigger) {
    // 131000 then 100: without a trigger the timer wrapped (172 µs later, still channel 0);
    // with the fast trigger the second event starts a period at 100 µs.
    const QByteArray bytes =
        Mesydaq1Buffer({Mesydaq1Event(true, 1, 1, 131000), Mesydaq1Event(true, 2, 2, 100)});
    ASSERT_EQ(Import(bytes), ResultOK);
    EXPECT_EQ(Cell(0, 1, 1) + Cell(0, 2, 2), 2);
    // 131072 - 131000 + 100 = 172, with 131072 = 2^17 as the range of the timer.
    EXPECT_EQ(File.Channels[0].ChannelTimeInt64, 172);
    EXPECT_DOUBLE_EQ(File.Channels[0].ChannelTime, 172e-6);

    Options.TriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1Fast;
    // The lower limit 0 takes in the events before the first counted trigger; with the default of
    // 1 they would be skipped.
    ASSERT_EQ(Import(bytes, 0), ResultOK);
    EXPECT_EQ(Cell(1, 1, 1), 1); // the first event is a trigger at 131000 µs
    EXPECT_EQ(Cell(0, 2, 2), 1);
    EXPECT_EQ(File.TriggersUsed, 1); // two triggers in a row count once
}

TEST_F(ListmodeMesydaq1Test, SlowTriggerNeedsTwoStampsOfZero) {
    Options.TriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1Slow;
    const QByteArray bytes =
        Mesydaq1Buffer({Mesydaq1Event(true, 1, 0, 1000), Mesydaq1Event(true, 1, 0, 2000),
                        Mesydaq1Event(true, 2, 0, 0), // a wrap of the timer, not counted
                        Mesydaq1Event(true, 3, 0, 0), // the second 0: a new period
                        Mesydaq1Event(true, 4, 0, 500)});
    // The range 1 to 1 selects the period after the first trigger. The stamps 1000 and 2000 belong
    // to the time before it, and the stamps of 0 are not counted as valid events, which leaves the
    // event at 500.
    ASSERT_EQ(Import(bytes, 1, 1), ResultOK);
    EXPECT_EQ(File.TriggersUsed, 1);
    EXPECT_EQ(File.EventsValid, 1);
    EXPECT_EQ(Cell(0, 4, 0), 1);
    EXPECT_EQ(File.Channels[0].ChannelTimeInt64, 500);
}

TEST_F(ListmodeMesydaq1Test, FillerEventsChangeNothing) {
    const QByteArray event1 = Mesydaq1Event(true, 1, 1, 100);
    const QByteArray event2 = Mesydaq1Event(true, 1, 2, 50);
    ASSERT_EQ(Import(Mesydaq1Buffer({event1, Bytes({0, 0, 0, 0}), event2})), ResultOK);
    // A copy, because the next import overwrites File.
    const TOneChannel withFiller = File.Channels[1];
    ASSERT_EQ(Import(Mesydaq1Buffer({event1, event2})), ResultOK);
    EXPECT_EQ(File.Channels[1].ChannelTimeInt64, withFiller.ChannelTimeInt64);
    // From stamp 100 through the wrap to stamp 50 pass 131072 - 100 + 50 = 131022 µs. That is
    // beyond the 1000 µs of channel 0, so the whole gap belongs to channel 1.
    EXPECT_EQ(File.Channels[1].ChannelTimeInt64, 131072 - 50);
    EXPECT_EQ(File.Channels[1].ChannelDetector, withFiller.ChannelDetector);
}

TEST_F(ListmodeMesydaq1Test, RepairGivesRowsElevenToSeventeenTheirShares) {
    // A value v in one source row: column 5 of rows 10 .. 18 after the repair. The shares are
    // rounded half to even: 0.25 x 10 gives 2.
    struct TCase {
        int Row, Value;
        std::array<std::int32_t, 9> Rows10To18;
    };
    // Row 11 gives 40, 35 and 25 percent to rows 11, 12 and 13. For a value of 10 these are 4, 3.5
    // and 2.5, rounded to 4, 4 and 2, which still add up to 10. Row 18 lies outside the repaired
    // range and keeps its counts.
    const std::vector<TCase> cases = {
        {11, 100, {0, 40, 35, 25, 0, 0, 0, 0, 0}}, {11, 10, {0, 4, 4, 2, 0, 0, 0, 0, 0}},
        {12, 100, {0, 35, 65, 0, 0, 0, 0, 0, 0}},  {13, 100, {0, 25, 0, 50, 25, 0, 0, 0, 0}},
        {14, 100, {0, 0, 0, 25, 55, 20, 0, 0, 0}}, {15, 100, {0, 0, 0, 0, 20, 55, 0, 25, 0}},
        {16, 100, {0, 0, 0, 0, 0, 0, 65, 35, 0}},  {17, 100, {0, 0, 0, 0, 0, 25, 35, 40, 0}},
        {18, 100, {0, 0, 0, 0, 0, 0, 0, 0, 100}},
    };
    Options.WTLMesydaq1Repair = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row << " value " << c.Value);
        std::vector<QByteArray> events;
        // Stamps of 1 to 100 µs keep the counts inside channel 0.
        for (int i = 1; i <= c.Value; ++i)
            events.push_back(Mesydaq1Event(true, 5, c.Row, i));
        ASSERT_EQ(Import(Mesydaq1Buffer(events)), ResultOK);
        std::array<std::int32_t, 9> rows{};
        // Index 0 stands for row 10, so that a share leaking out below row 11 would be seen.
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y] = Cell(0, 5, 10 + y);
        EXPECT_EQ(rows, c.Rows10To18);
        // The repair redistributes counts and must not change their sum.
        EXPECT_EQ(File.Channels[0].ChannelSum, c.Value);
    }
    Options.WTLMesydaq1Repair = false;
    std::vector<QByteArray> events;
    for (int i = 1; i <= 100; ++i)
        events.push_back(Mesydaq1Event(true, 5, 11, i));
    ASSERT_EQ(Import(Mesydaq1Buffer(events)), ResultOK);
    EXPECT_EQ(Cell(0, 5, 11), 100);
}

TEST_F(ListmodeMesydaq1Test, FastTriggerSharesTimeAndMonitorsByChannelWidths) {
    // Channels of 1000 and 3000 µs: weights 1/4 and 3/4. Neutrons at 100, 600 and 2000 µs, one
    // buffer with monitor totals 1000 and 70. As measured, channel 0 holds 2 of the 3 neutrons
    // (monitors 667 and 47, 333 and 23); with the fast trigger the periods are cut at random
    // points, so the channels share the sums by their widths (70 x 1/4 = 17.5 gives 18, half
    // to even).
    struct TCase {
        TListmodeTriggerWTLMesydaq1 Trigger;
        std::array<double, 2> Times; // µs
        std::array<std::int32_t, 2> Moni1, Moni2;
    };
    // Without a trigger the time runs from the first neutron: 600 - 100 = 500 µs for channel 0 and
    // 2000 - 600 = 1400 µs for channel 1. With the fast trigger the full 2000 µs are split 1/4 to
    // 3/4, and 52.5 rounds to the even 52, so the second monitor still adds up to 70.
    const std::vector<TCase> cases = {
        {ListmodeTriggerWTLMesydaq1None, {500, 1400}, {667, 333}, {47, 23}},
        {ListmodeTriggerWTLMesydaq1Fast, {500, 1500}, {250, 750}, {18, 52}},
    };
    const QByteArray bytes =
        Mesydaq1Buffer({Mesydaq1Event(true, 1, 1, 100), Mesydaq1Event(true, 2, 1, 600),
                        Mesydaq1Event(true, 3, 1, 2000)},
                       1000, 70);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Trigger);
        Options.TriggerWTLMesydaq1 = c.Trigger;
        TListmodeInput input;
        input.OpenBytes(bytes);
        // Called directly because the fixture's Import has fixed channel widths, and the weights
        // depend on these.
        ASSERT_EQ(File.ImportFromWTLMesydaq1LM(input, ChannelDefsOfWidths({1000, 3000}, 1e-6), 0,
                                               AllTriggers, Options),
                  ResultOK);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(File.Channels[channel].ChannelTime, c.Times[channel] * 1e-6, 1e-15);
            EXPECT_EQ(File.Channels[channel].ChannelMoni1, c.Moni1[channel]);
            EXPECT_EQ(File.Channels[channel].ChannelMoni2, c.Moni2[channel]);
        }
        EXPECT_EQ(File.SumChannels, 3);
    }
}

TEST_F(ListmodeMesydaq1Test, MonitorCountsAreSharedAsTheBufferNeutrons) {
    // Buffer 1: 10 neutrons in channel 0, monitor total 1000. Buffer 2: 40 neutrons in channel
    // 0 and 80 in channel 1, total 1600: channel 0 gets 40/120 of the 600 new counts.
    std::vector<QByteArray> first;
    for (int i = 1; i <= 10; ++i)
        first.push_back(Mesydaq1Event(true, 0, 0, i));
    std::vector<QByteArray> second;
    for (int i = 11; i <= 50; ++i)
        second.push_back(Mesydaq1Event(true, 0, 0, i));
    // Stamps from 2000 µs on lie behind the first 1000 µs and so in channel 1.
    for (int i = 0; i < 80; ++i)
        second.push_back(Mesydaq1Event(true, 1, 0, 2000 + i));
    // The totals in the buffers run on from buffer to buffer, so the second one brings 1600 - 1000
    // = 600 and 70 - 10 = 60 new counts. Channel 0 gets a third of them, 200 and 20, and channel 1
    // the remaining 400 and 40.
    ASSERT_EQ(Import(Mesydaq1Buffer(first, 1000, 10) + Mesydaq1Buffer(second, 1600, 70)), ResultOK);
    EXPECT_EQ(File.Channels[0].ChannelMoni1, 1000 + 200);
    EXPECT_EQ(File.Channels[1].ChannelMoni1, 400);
    EXPECT_EQ(File.Channels[0].ChannelMoni2, 10 + 20);
    EXPECT_EQ(File.Channels[1].ChannelMoni2, 40);
    EXPECT_EQ(File.SumChannels, 130);
    EXPECT_FALSE(File.BrokenEnding);
}

TEST_F(ListmodeMesydaq1Test, EventsAfterTheLastChannelEndTheImport) {
    TListmodeInput input;
    const QByteArray bytes =
        Mesydaq1Buffer({Mesydaq1Event(true, 0, 0, 10), Mesydaq1Event(true, 0, 0, 500),
                        Mesydaq1Event(true, 1, 0, 600)}) +
        Mesydaq1Buffer({Mesydaq1Event(true, 2, 0, 700)});
    input.OpenBytes(bytes);
    // The single channel ends at 100 µs. The second event comes 490 µs after the first and stops
    // the import, so one valid event remains.
    ASSERT_EQ(File.ImportFromWTLMesydaq1LM(input, ChannelDefsOfWidths({100}, 1e-6), 1, AllTriggers,
                                           Options),
              ResultOK);
    EXPECT_TRUE(File.MoreEventsAvailable);
    EXPECT_EQ(File.EventsValid, 1);
    EXPECT_EQ(Cell(0, 2, 0), 0); // the second buffer was not read
}

TEST_F(ListmodeMesydaq1Test, BrokenEndings) {
    const QByteArray good = Mesydaq1Buffer({Mesydaq1Event(true, 0, 0, 10)});
    const QByteArray fillers = Mesydaq1Buffer({Bytes({0, 0, 0, 0})});
    struct TCase {
        QByteArray Bytes;
        TResultCode Result;
        bool Broken;
        std::int32_t Valid;
    };
    // A damaged tail costs nothing that was read before it: the result stays OK and BrokenEnding
    // reports the damage. The result becomes an error when not even one buffer of this layout is
    // found. Buffers holding fillers alone are of the right layout, hence OK, but count as broken.
    const std::vector<TCase> cases = {
        {good, ResultOK, false, 1},
        {good + good.left(50), ResultOK, true, 1},       // cut inside an event
        {good + good.left(20), ResultOK, true, 1},       // cut inside a buffer header
        {good + QByteArray(48, 'x'), ResultOK, true, 1}, // no buffer mark
        {fillers, ResultOK, true, 0},                    // buffers without a real event
        // Nothing of this layout at all: a variant-2 data file, an empty file.
        {MesytecData({MesytecBuffer(0, 1, 0, {MesytecNeutron(1, 1, 100, 50, 10)})}),
         ResultFileErrorInContent, true, 0},
        {QByteArray(), ResultFileErrorInContent, true, 0},
        {Bytes(MesytecClosingSignature), ResultFileErrorInContent, true, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Import(cases[i].Bytes), cases[i].Result);
        EXPECT_EQ(File.BrokenEnding, cases[i].Broken);
        EXPECT_EQ(File.EventsValid, cases[i].Valid);
    }
}

TEST_F(ListmodeMesydaq1Test, FileIsLookedForInTheWorkAndReadDirectories) {
    // The work directory does not exist, so the file can be found through the read directory
    // alone.
    GlobalSettings.DataDirectoryWork = TempDir.path() + u"/missing"_s;
    GlobalSettings.DataDirectoryRead = TempDir.path();
    // The calls below pass no Options, so the setting made by the fixture does not reach them.
    GlobalSettings.ListmodeWTLMesydaq1Repair = false;
    WriteFile(u"run.mdat"_s, Mesydaq1Buffer({Mesydaq1Event(true, 7, 9, 3)}));
    const TChannelDefs defs = ChannelDefsOfWidths({1000}, 1e-6);
    ASSERT_EQ(File.ImportFromWTLMesydaq1LM(u"run.mdat"_s, defs, 1, AllTriggers), ResultOK);
    EXPECT_EQ(Cell(0, 7, 9), 1);
    EXPECT_EQ(File.ImportNameOfFile, u"run.mdat"_s);
    EXPECT_EQ(File.ImportFromWTLMesydaq1LM(u"other.mdat"_s, defs, 1, AllTriggers),
              ResultFileNotFound);
    // The file exists, so the empty channel list is what makes this import fail.
    EXPECT_EQ(File.ImportFromWTLMesydaq1LM(u"run.mdat"_s, {}, 1, AllTriggers), ResultOutOfRange);
}

} // namespace
