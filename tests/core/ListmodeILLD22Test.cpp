/*
 * Checks the import of ILL D22 listmode data into a TDataFile: the bit layout of single events,
 * their sorting into channels, counters, monitors and tube statistics, and the rejection of
 * damaged input. Most tests build a file in memory with D22File, run it through the fixture's
 * Import and read the results from File. Options has to be set before an import, and both members
 * live for a whole test, so a second import in a test meets the contents of the first. The last
 * two tests also go through the overload that takes a file name.
 */
#include "formats/ListmodeILLD22.h"

#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using namespace ListmodeFixtures;

namespace {

// Largest possible upper limit of the trigger range, so that no trigger is cut off.
constexpr std::int32_t AllTriggers = std::numeric_limits<std::int32_t>::max();

class ListmodeILLD22Test : public TempDirTest {
protected:
    // Runs the import on bytes in memory and hands back its result code, so a test can expect
    // failures as well. Options is read at the moment of the call. The period is in seconds: 1e-4
    // stands for 1000 ticks of 100 ns.
    TResultCode Import(const QByteArray& bytes, const TChannelDefs& defs, double period = 0.0,
                       std::int32_t monitor1Static = 0, std::int32_t monitor2Static = 0) {
        TListmodeInput input;
        input.OpenBytes(bytes);
        return File.ImportFromILLD22LM(input, defs, 0, AllTriggers, period, 0, LargestInt64,
                                       monitor1Static, monitor2Static, Options);
    }

    TListmodeOptions Options;
    TDataFile File;
};

TEST_F(ListmodeILLD22Test, EventFieldsAreReadFromTheirBits) {
    // Byte 1 counts columns backwards, X = 127 - 5 = 122, and 0x10 in byte 0 gives Y 8. The time
    // begins at bit 1 of byte 2, so 0x02 there is time 1.
    const TILLD22LMEvent neutron = {0x10, 0x05, 0x02, 0, 0, 0, 0, 0};
    EXPECT_FALSE(IsILLD22LMTrigger(neutron.data()));
    EXPECT_EQ(ILLD22LMEventY(neutron.data()), 8);
    EXPECT_EQ(ILLD22LMEventX(neutron.data()), 122);
    EXPECT_EQ(ILLD22LMEventTime(neutron.data()), 1);
    const TILLD22LMEvent counter = {0x03, 0, 0x01, 0, 0, 0, 0, 0};
    EXPECT_TRUE(IsILLD22LMTrigger(counter.data()));
    EXPECT_EQ(ILLD22LMCounter(counter.data()), 3);
    // 47 bits are set from bit 1 of byte 2 upwards, yet the time is 2^46 - 1: the topmost bit does
    // not add to it.
    const TILLD22LMEvent latest = {0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ILLD22LMEventTime(latest.data()), (std::int64_t{1} << 46) - 1);
    EXPECT_EQ(D22Neutron(122, 8, 1), Bytes(neutron));
}

TEST_F(ListmodeILLD22Test, EventsLandInTheirCellsAndCounters) {
    Options.Monitor1 = ListmodeMonitorCh1;
    Options.Monitor2 = ListmodeMonitorCh4;
    // The channels cover ticks 0 to 100 and 100 to 200. Time 1 falls into channel 0, times 150,
    // 160 and 170 into channel 1, and 5000 lies behind both.
    ASSERT_EQ(Import(D22File({D22Neutron(122, 8, 1), D22Neutron(0, 127, 150), D22Counter(0, 160),
                              D22Counter(3, 170), D22Neutron(5, 5, 5000)}),
                     ChannelDefsOfWidths({100, 100})),
              ResultOK);
    EXPECT_EQ(File.Channels[0].ChannelDetector[8][122], 1);
    EXPECT_EQ(File.Channels[1].ChannelDetector[127][0], 1);
    EXPECT_EQ(File.Channels[1].ChannelCounters, (TInteger1DArray{1, 0, 0, 1}));
    // The late event is part of the total although it reaches no channel.
    EXPECT_EQ(File.EventsTotal, 5);
    EXPECT_EQ(File.EventsAfterLastChannel, 1);
    // Monitor channels are numbered from 1 and counter inputs from 0: Ch1 reads input 0 and Ch4
    // input 3, each with one count here.
    EXPECT_EQ(File.Channels[1].ChannelMoni1, 1);
    EXPECT_EQ(File.Channels[1].ChannelMoni2, 1);
    // Counter events do not add to the sum, which holds the neutrons at 1 and 150.
    EXPECT_EQ(File.SumChannels, 2);
    // Tubes are columns: the statistics of column 0 saw one event, of column 122 one.
    EXPECT_TRUE(File.StatisticsDetectorTubes.FirstEventProcessed[122]);
    EXPECT_FALSE(File.StatisticsDetectorTubes.FirstEventProcessed[5 + 1]);
}

TEST_F(ListmodeILLD22Test, TubeStatisticsCanBeRestrictedToOneRow) {
    // Tubes are columns: tube 5 (X 5) has neutrons at Y 5, 6, 5, 5; tube 6 at Y 5, 5. The cell
    // restriction keeps a tube's events at the chosen row Y, whatever the column.
    struct TCase {
        bool Restricted;
        std::int32_t Row;
        std::int32_t Tube5, Tube6; // time differences in the statistics
    };
    // n events give n - 1 differences. Tube 5 has four events, so 3; at row 5 the times 10, 30 and
    // 70 remain, so 2; at row 6 one event remains, so 0.
    const std::vector<TCase> cases = {{false, 0, 3, 1}, {true, 5, 2, 1}, {true, 6, 0, 0}};
    const QByteArray file =
        D22File({D22Neutron(5, 5, 10), D22Neutron(5, 6, 20), D22Neutron(5, 5, 30),
                 D22Neutron(6, 5, 40), D22Neutron(6, 5, 50), D22Neutron(5, 5, 70)});
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Restricted << " " << c.Row);
        Options.StatisticsCell = c.Restricted;
        Options.StatisticsCellValue = c.Row;
        ASSERT_EQ(Import(file, ChannelDefsOfWidths({1000})), ResultOK);
        EXPECT_EQ(File.StatisticsDetectorTubes.Statistics[5].DataNum, c.Tube5);
        EXPECT_EQ(File.StatisticsDetectorTubes.Statistics[6].DataNum, c.Tube6);
        // The module statistics ignore the row restriction: six neutrons give 5 differences in
        // every case.
        EXPECT_EQ(File.StatisticsDetectorModules.Statistics[0].DataNum, 5);
    }
}

TEST_F(ListmodeILLD22Test, NoEventsStillTakeTheFirstSample) {
    ASSERT_EQ(Import(D22File({}), ChannelDefsOfWidths({1000, 1000})), ResultOK);
    EXPECT_EQ(File.TicksTotal, 1);
    EXPECT_EQ(File.Channels[0].ChannelTicks, 1);
    EXPECT_EQ(File.SumChannels, 0);
    EXPECT_EQ(File.Counters, (TInteger1DArray{0, 0, 0, 0}));
}

TEST_F(ListmodeILLD22Test, StaticMonitorsFollowTheShareOfSampledTime) {
    // Samples every 100 ticks up to the event at 4000: 30 in channel 0, 10 in channel 1.
    Options.Monitor1 = ListmodeMonitorStatic;
    Options.Monitor2 = ListmodeMonitorFixed;
    Options.Monitor2Value = 77;
    ASSERT_EQ(
        Import(D22File({D22Neutron(1, 1, 4000)}), ChannelDefsOfWidths({3100, 1000}), 0.0, 1000, 0),
        ResultOK);
    EXPECT_EQ(File.TicksTotal, 40);
    // The static total is split by samples: 1000 x 30/40 = 750 for channel 0 and 1000 x 10/40 =
    // 250 for channel 1. A fixed monitor value is not split.
    EXPECT_EQ(File.Channels[0].ChannelMoni1, 750);
    EXPECT_EQ(File.Channels[1].ChannelMoni1, 250);
    EXPECT_EQ(File.Channels[1].ChannelMoni2, 77);
    // One tick is 1e-7 s, so 30 samples of 100 ticks make 0.3 ms.
    EXPECT_DOUBLE_EQ(File.Channels[0].ChannelTime, 30 * 100 * 1e-7);
    EXPECT_DOUBLE_EQ(File.TimeTotal, 40 * 100 * 1e-7);

    // Averaged counter monitors: 3 and 1 counts give 2 in each channel.
    Options.Monitor1 = ListmodeMonitorCh2;
    Options.Monitor1Average = true;
    ASSERT_EQ(Import(D22File({D22Counter(1, 10), D22Counter(1, 20), D22Counter(1, 30),
                              D22Counter(1, 3200)}),
                     ChannelDefsOfWidths({3100, 1000})),
              ResultOK);
    EXPECT_EQ(File.Channels[0].ChannelMoni1, 2);
    EXPECT_EQ(File.Channels[1].ChannelMoni1, 2);
}

TEST_F(ListmodeILLD22Test, ComputedTriggersOfTheFileStartAtZero) {
    Options.Trigger = ListmodeTriggerPeriod;
    // The period of 1e-4 s puts triggers at ticks 0 and 1000. Both neutrons come 250 ticks after
    // their trigger and so share channel 1, which covers 200 to 400; measured from tick 0, 1250
    // would lie behind the last channel.
    ASSERT_EQ(Import(D22File({D22Neutron(1, 1, 250), D22Neutron(2, 1, 1250)}),
                     ChannelDefsOfWidths({200, 200}), 1e-4),
              ResultOK);
    EXPECT_EQ(File.TriggerEventTimes, (TInt641DArray{0, 1000}));
    EXPECT_EQ(File.Channels[1].ChannelDetector[1][1], 1);
    EXPECT_EQ(File.Channels[1].ChannelDetector[1][2], 1);
}

TEST_F(ListmodeILLD22Test, HeaderAndEventFaults) {
    const QByteArray good = D22File({D22Neutron(1, 1, 10), D22Neutron(2, 2, 20)});
    QByteArray farColumn = D22File({D22Neutron(1, 1, 10)});
    // The header takes 16 bytes, so index 17 is byte 1 of the first event, the column byte. 127 -
    // 200 = -73 is no valid index.
    farColumn[17] = static_cast<char>(200); // column 127 - 200
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    };
    // The second argument of D22File replaces the announced number of events. Inputs 0 to 3 exist,
    // so counter 4 is the first one out of range.
    const std::vector<TCase> cases = {
        {"header cut", good.left(15)},
        {"more events announced than held", D22File({D22Neutron(1, 1, 10)}, 2)},
        {"a huge count", D22File({}, 2'000'000'000)},
        {"a negative count", D22File({}, -1)},
        {"an event cut", good.left(good.size() - 1)},
        {"counter input 4", D22File({D22Counter(4, 10)})},
        {"a column below 0", farColumn},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Import(c.Bytes, ChannelDefsOfWidths({1000})), ResultFileErrorInContent) << c.Name;
    // The announced count decides where reading ends, so surplus bytes behind the last event do no
    // harm.
    EXPECT_EQ(Import(good + QByteArray(5, 'x'), ChannelDefsOfWidths({1000})), ResultOK);

    GlobalSettings.DataDirectoryWork = TempDir.path();
    // An event has 8 bytes: the file ends cleanly after the first event but still announces two.
    WriteFile(u"cut.lst"_s, good.left(good.size() - 8));
    EXPECT_EQ(File.ImportFromILLD22LM(u"cut.lst"_s, ChannelDefsOfWidths({1000}), 0, AllTriggers,
                                      0.0, 0, LargestInt64, 0, 0),
              ResultFileErrorInContent);
    WriteFile(u"good.lst"_s, good);
    EXPECT_EQ(File.ImportFromILLD22LM(u"good.lst"_s, ChannelDefsOfWidths({1000}), 0, AllTriggers,
                                      0.0, 0, LargestInt64, 0, 0),
              ResultOK);
    EXPECT_EQ(File.ImportNameOfFile, u"good.lst"_s);
}

TEST_F(ListmodeILLD22Test, AFileThatIsNotImportedLeavesNothingOfTheFileBefore) {
    // The listmode run imports file after file into one object: whatever stops an import
    // before its events, nothing of the file before may stay to be written again.
    GlobalSettings.DataDirectoryWork = TempDir.path();
    WriteFile(u"good.lst"_s, D22File({D22Neutron(1, 2, 10), D22Counter(0, 20)}));
    struct TCase {
        const char* Name;
        QString File;
        std::int32_t HistogramStepwidth;
    };
    const std::vector<TCase> cases = {{"missing file", u"missing.lst"_s, 10},
                                      {"histogram step of 0", u"good.lst"_s, 0}};
    // Three channels against one in the good import: the checks below can tell the new definitions
    // from those left by the file before.
    const TChannelDefs defs = ChannelDefsOfWidths({1000, 1000, 1000});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the good import of the second round would run with the histogram settings
        // of the first.
        Options = TListmodeOptions();
        ASSERT_EQ(File.ImportFromILLD22LM(u"good.lst"_s, ChannelDefsOfWidths({1000}), 0,
                                          AllTriggers, 0.0, 0, LargestInt64, 0, 0, Options),
                  ResultOK);
        // Proves that there is something to clear before the failing import starts.
        ASSERT_EQ(File.Channels[0].ChannelDetector[2][1], 1);
        Options.StatisticsHistogram = true;
        Options.StatisticsHistogramStepwidth = c.HistogramStepwidth;
        EXPECT_NE(File.ImportFromILLD22LM(c.File, defs, 0, AllTriggers, 0.0, 0, LargestInt64, 0, 0,
                                          Options),
                  ResultOK);
        EXPECT_FALSE(File.VarContentExists);
        EXPECT_EQ(File.EventsTotal, 0);
        EXPECT_EQ(File.SumChannels, 0);
        EXPECT_TRUE(File.ImportNameOfFile.isEmpty());
        // The failed import still sets up the new channels, empty and with their limits: the third
        // ends at 3 x 1000 = 3000. The size is asserted because the next line indexes the
        // definitions.
        ASSERT_EQ(File.Channels.size(), 3u);
        EXPECT_EQ(File.ChannelDefs[2].ChannelEndInt64, 3000);
        for (const TOneChannel& channel : File.Channels) {
            EXPECT_EQ(SumInteger2D(channel.ChannelDetector), 0);
            EXPECT_EQ(channel.ChannelCounters, (TInteger1DArray{0, 0, 0, 0}));
        }
    }
}

} // namespace
