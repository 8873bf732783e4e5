/*
 * Builds listmode files in memory, a text pre-header followed by buffers of six-byte events,
 * imports them and checks the counts, times and cells that result. Nearly every test goes through
 * one helper, which runs the import on the fixture's data file and copies its totals and
 * per-channel values into a comparable summary; what the summary lacks is read from the data file
 * afterwards, so it must be read before the next import replaces it. Options set in a test stay in
 * force for its later imports. Several tests import the same bytes with sorting on and off,
 * because only the order of events may change, not what is counted. Faulty files must give the
 * expected result code and, where good data came first, keep its counts.
 */
#include "formats/ListmodeMesydaq2.h"

#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace ListmodeFixtures;

namespace {

// Used as the upper end of the trigger range, so that no trigger period is left out at that end.
constexpr std::int32_t AllTriggers = std::numeric_limits<std::int32_t>::max();

// What an import gives, for comparisons between files and between sorting on and off.
struct TSummary {
    // The defaults describe an import that counted nothing; Import overwrites every one of them,
    // also when the import fails, so the partial counts of a broken file can be compared.
    TResultCode Result = ResultOK;
    std::int32_t Total = 0, BeforeRange = 0, InvalidTime = 0, InvalidAddress = 0,
                 InvalidAmplitude = 0, AfterLastChannel = 0, BlocksUsed = 0, BlocksLost = 0;
    // Counts samples, not the stamps' own ticks: in the tests below three events up to stamp 300
    // give 3.
    std::int64_t TicksTotal = 0;
    std::vector<std::int32_t> Sums, Moni1, Moni2;
    std::vector<double> Times;
    TInteger1DArray Counters;
    bool Broken = false;

    // Compares all members, so a field added here joins every comparison of sorted with unsorted
    // imports. The times are compared exactly, not within a tolerance.
    bool operator==(const TSummary&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TSummary. An empty vector prints -1, because it has no element 0 to read. Only some of the
// compared fields are printed: two summaries can differ and still show the same text.
void PrintTo(const TSummary& s, std::ostream* os) {
    *os << "result " << int(s.Result) << " total " << s.Total << " ticks " << s.TicksTotal
        << " sum0 " << (s.Sums.empty() ? -1 : s.Sums[0]) << " moni1 "
        << (s.Moni1.empty() ? -1 : s.Moni1[0]) << " broken " << s.Broken;
}

class ListmodeMesydaq2Test : public TempDirTest {
protected:
    // With the default arguments the window is a single channel of 1,000,000 ticks, wider than the
    // largest accepted stamp of 499999, so no valid event falls behind it. Tests that care about
    // channel limits pass their own widths.
    TSummary Import(const QByteArray& bytes, bool sort = true,
                    const TChannelDefs& defs = ChannelDefsOfWidths({1'000'000}),
                    std::int32_t triggerMin = 0, std::int32_t triggerMax = AllTriggers,
                    double triggerPeriod = 0.0) {
        // Written on every call, so a value a test puts into this option beforehand has no effect;
        // sorting is chosen by the argument alone. The other options are passed on as the test
        // left them.
        Options.WTLMesydaq2Sort = sort;
        TListmodeInput input;
        input.OpenBytes(bytes);
        TSummary s;
        s.Result = File.ImportFromWTLMesydaq2LM(input, defs, triggerMin, triggerMax, triggerPeriod,
                                                0, LargestInt64, 0, 0, Options);
        s.Total = File.EventsTotal;
        s.BeforeRange = File.EventsBeforeRange;
        s.InvalidTime = File.EventsInvalidTime;
        s.InvalidAddress = File.EventsInvalidAddress;
        s.InvalidAmplitude = File.EventsInvalidAmplitude;
        s.AfterLastChannel = File.EventsAfterLastChannel;
        s.BlocksUsed = File.DataBlocksUsed;
        s.BlocksLost = File.DataBlocksLost;
        s.TicksTotal = File.TicksTotal;
        // The four vectors grow together, one entry per channel, so the same index means the same
        // channel in each.
        for (const TOneChannel& channel : File.Channels) {
            s.Sums.push_back(channel.ChannelSum);
            s.Moni1.push_back(channel.ChannelMoni1);
            s.Moni2.push_back(channel.ChannelMoni2);
            s.Times.push_back(channel.ChannelTime);
        }
        s.Counters = File.Counters;
        s.Broken = File.BrokenEnding;
        return s;
    }

    // The cell of a neutron of tube t (module 0 for t < 56) at a position of IdentityTubes.
    std::int32_t Cell(std::size_t channel, int tube, int position) const {
        // The first index is the row and the second the column. The tube number can serve as row
        // only because IdentityTubes puts tube t in row t; with another tube table this would read
        // a different cell.
        return File.Channels[channel].ChannelDetector[static_cast<std::size_t>(
            tube)][static_cast<std::size_t>(IdentityColumn(position))];
    }

    // The event itself carries no module number: that comes from the buffer it is put into. Tube
    // 60 must therefore go into a buffer of module 1; in a buffer of module 0 the same bytes would
    // mean tube 4. Being static, it can also be used by the static buffer builders of the derived
    // fixture.
    static TEvent6 NeutronOfTube(int tube, int position, int stamp, int amplitude = 100) {
        // Each module has 56 tubes in 7 groups of 8. Tube 60 gives 60 % 56 = 4, so module ID 0 and
        // slot 4; tube 55 gives module ID 6 and slot 7.
        const int inModule = tube % 56;
        return MesytecNeutron(inModule / 8, inModule % 8, position, amplitude, stamp);
    }

    // GoogleTest makes a new fixture object for each test, so options and data file start fresh
    // there, but both carry over between the imports of one test.
    TListmodeOptions Options;
    TDataFile File;
};

TEST_F(ListmodeMesydaq2Test, EventFieldsAreReadFromTheirBits) {
    // Read as three 16-bit words with the high byte first: 0x0102, 0xA53F, 0x3380. The low 3 bits
    // of the second word are the top of the stamp: 7 x 65536 + 0x0102 = 459010. The next 10 bits
    // are the position, 167, and its top 3 bits the low part of the amplitude, 5. The third word
    // holds the rest of the amplitude in 7 bits, here 0, then 5 bits of slot, 7, and 3 bits of
    // module ID, 3. Its top bit is 0 for a neutron.
    const TWTLMesydaq2LMEvent event = {0x01, 0x02, 0xA5, 0x3F, 0x33, 0x80};
    EXPECT_TRUE(IsNeutronEvent(event));
    EXPECT_EQ(EventTimestamp(event), 459010);
    EXPECT_EQ(EventModID(event), 3);
    EXPECT_EQ(EventSlotID(event), 7);
    EXPECT_EQ(EventAmplitude(event), 5);
    EXPECT_EQ(EventPosition(event), 167);
    // 56 tubes of module 0, then 3 x 8 + 7 = 31 within module 1: tube 87.
    EXPECT_EQ(EventTube(1, event), 87);
    // Checks the fixture's encoder against the hand-written bytes, since the other tests rely on
    // it to build their events.
    EXPECT_EQ(MesytecNeutron(3, 7, 167, 5, 459010), event);

    const TWTLMesydaq2LMEvent counter = MesytecCounter(2, 77);
    EXPECT_TRUE(IsTriggerEvent(counter));
    EXPECT_EQ(CounterIndex(0, counter), 2);
    // Each module adds four to the index, so input 2 of module 1 is 4 + 2 = 6.
    EXPECT_EQ(CounterIndex(1, counter), 6);
    EXPECT_EQ(EventTimestamp(counter), 77);
}

TEST_F(ListmodeMesydaq2Test, PreHeaderMapsTubesAndPositionsToCells) {
    std::vector<TWTLMesydaq2Tube> tubes = IdentityTubes();
    // Unlike code 255, which marks a position without a column, 200 is an ordinary code that is
    // merely too large. Both must end as an undefined column, and their neutrons as invalid
    // addresses.
    tubes[3].Columns[16] = 200; // beyond the 120 columns: no cell
    const QByteArray data =
        MesytecData({MesytecBuffer(0, 1, 0,
                                   {NeutronOfTube(2, 167, 10), NeutronOfTube(55, 0, 20),
                                    NeutronOfTube(3, 1000, 30), // map code 255
                                    NeutronOfTube(3, 16, 40)}), // column 200
                     MesytecBuffer(1, 1, 0, {NeutronOfTube(60, 40, 60)})});
    ASSERT_EQ(Import(MakeWTLMesydaq2PreHeader(tubes) + data).Result, ResultOK);
    EXPECT_EQ(Cell(0, 2, 167), 1);
    EXPECT_EQ(Cell(0, 55, 0), 1);
    EXPECT_EQ(File.Channels[0].ChannelDetector[60][5], 1); // module 1, tube 56 + 4
    // The two neutrons of tube 3, at positions 1000 and 16. The other three of the five make up
    // the channel sum.
    EXPECT_EQ(File.EventsInvalidAddress, 2);
    EXPECT_EQ(File.Channels[0].ChannelSum, 3);
    EXPECT_EQ(File.MapTableY[60], 60);
    EXPECT_EQ(File.MapTableX[3][16], UndefinedInteger);
    EXPECT_EQ(File.Buffer[ExternalBlock].front(), u"Type=OKR-R9-Listmode"_s);
    EXPECT_EQ(File.Buffer[ExternalBlock].back(), u"EndOfPreHeader"_s);
}

TEST_F(ListmodeMesydaq2Test, PreHeaderAndMesytecHeaderFaults) {
    const QByteArray data = MesytecData({MesytecBuffer(0, 1, 0, {NeutronOfTube(1, 8, 10)})});
    // Md2 puts the pre-header in front of its argument, so empty data leaves the pre-header text
    // alone.
    const QString preHeader = QString::fromLatin1(Md2(QByteArray()));
    // The replacement is done on the pre-header only and the data appended afterwards, so the
    // binary part cannot be changed by accident. Every occurrence of the text is replaced.
    const auto edited = [&](const QString& from, const QString& to) {
        QString text = preHeader;
        text.replace(from, to);
        return text.toLatin1() + data;
    };
    // Changes the tube table before the text is made from it. This reaches faults inside the
    // packed position maps, such as a map of 1000 instead of 1024 entries, which a text
    // replacement could not produce.
    const auto withTubes = [&](auto change) {
        std::vector<TWTLMesydaq2Tube> tubes = IdentityTubes();
        change(tubes);
        return MakeWTLMesydaq2PreHeader(tubes) + data;
    };
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        TResultCode Result;
    };
    // The expected codes tell three kinds of fault apart: a file that is readable but of another
    // kind, one whose pre-header end is not found, and one of the right kind with wrong content.
    // Row 112 and module 2 are each the first value past their range, 0 to 111 and 0 to 1.
    const std::vector<TCase> cases = {
        {"size x 512", edited(u"SizeX=1024"_s, u"SizeX=512"_s), ResultFileNotDataPurpose},
        {"other type", edited(u"Type=OKR"_s, u"Type=XKR"_s), ResultFileNotDataPurpose},
        {"no end of pre-header", edited(u"EndOfPreHeader"_s, u"EndOfHeader"_s), ResultCantReadFile},
        {"blanks around the end", edited(u"EndOfPreHeader"_s, u"  EndOfPreHeader \t"_s), ResultOK},
        {"six fields", edited(u"Tube7=   "_s, u"Tube7=   1, "_s), ResultFileErrorInContent},
        {"missing tube", edited(u"Tube111="_s, u"Tube112="_s), ResultFileErrorInContent},
        {"row outside", withTubes([](auto& t) { t[5].TrueY = 112; }), ResultFileErrorInContent},
        {"tube outside", withTubes([](auto& t) { t[5].MCPD8 = 2; }), ResultFileErrorInContent},
        {"short map", withTubes([](auto& t) { t[9].Columns.resize(1000); }),
         ResultFileErrorInContent},
        {"no mesytec line", Md2(QByteArray("mesytec data\n")), ResultFileNotDataPurpose},
        {"bad header length", Md2(QByteArray("mesytec psd listmode data\nheader: 2\n")),
         ResultFileErrorInContent},
        {"no header separator",
         Md2(QByteArray("mesytec psd listmode data\nheader length: 2 lines\n") +
             Bytes(MesytecDataSeparator)),
         ResultFileErrorInContent},
        {"no pre-header", data, ResultCantReadFile},
        {"a line without end", Md2(QByteArray(100000, 'm')), ResultFileNotDataPurpose},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Import(c.Bytes).Result, c.Result) << c.Name;
    // The ends are found trimmed also when a trigger pre-pass reads the file a second time.
    Options.Trigger = ListmodeTriggerPeriod;
    EXPECT_EQ(Import(edited(u"EndOfPreHeader"_s, u"  EndOfPreHeader \t"_s), true,
                     ChannelDefsOfWidths({1'000'000}), 0, AllTriggers, 0.5)
                  .Result,
              ResultOK);
    // The single neutron has to be counted in this second reading too; a result of OK alone would
    // not show that the data was found at the right place.
    EXPECT_EQ(File.Channels[0].ChannelSum, 1);
}

TEST_F(ListmodeMesydaq2Test, DamagedBuffersStopTheImportWithTheirMessage) {
    const QByteArray good = MesytecBuffer(0, 1, 0, {NeutronOfTube(1, 8, 10)});
    // Modules are numbered 0 and 1, so 2 is the first invalid number.
    QByteArray module2 = MesytecBuffer(2, 2, 0, {NeutronOfTube(1, 8, 20)});
    // A full buffer holds 243 events; 244 is one too many.
    std::vector<TEvent6> many(244, NeutronOfTube(1, 8, 30));
    QByteArray noSeparator = MesytecBuffer(0, 2, 0, {NeutronOfTube(1, 8, 20)});
    noSeparator.chop(1);
    const std::vector<QByteArray> cases = {
        MesytecData({good, module2}),
        MesytecData({good, MesytecBuffer(0, 2, 0, many)}), // more than a full buffer
        MesytecData({good, MesytecBuffer(0, 2, 0, {NeutronOfTube(1, 8, 20)}).left(50)}, 2, false),
        MesytecData({good, noSeparator + Bytes(MesytecDataSeparator).left(7)}, 2, false),
        MesytecData({good}).left(MesytecData({good}).size() - 3), // cut inside the signature
    };
    // Each damaged buffer follows a good one with a single neutron, so the expected sum of 1
    // proves both that the good buffer was kept and that nothing of the damaged one was counted.
    // This must hold with sorting on as well, where events may still be waiting when the fault is
    // met.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (const bool sort : {true, false}) {
            // Gives each combination its own number: case 3 is 6 unsorted and 7 sorted.
            SCOPED_TRACE(i * 2 + sort);
            const TSummary summary = Import(Md2(cases[i]), sort);
            EXPECT_EQ(summary.Result, ResultFileErrorInContent);
            EXPECT_TRUE(summary.Broken);
            EXPECT_EQ(summary.Sums, (std::vector<std::int32_t>{1})); // the good buffer counts
        }
    }
}

TEST_F(ListmodeMesydaq2Test, LostBuffersAreCountedByTheirNumbers) {
    // Buffer numbers have 16 bits and wrap, so the loss is (second - first - 1) modulo 65536. From
    // 65535 to 2 the numbers 0 and 1 are missing: 2. A repeated 7 gives -1, hence 65535, and 8
    // followed by 7 gives -2, hence 65534. Neither counts as an error.
    const std::vector<std::tuple<int, int, std::int32_t>> cases = {
        {65535, 2, 2}, {7, 8, 0}, {7, 7, 65535}, {8, 7, 65534}};
    for (const auto& [first, second, lost] : cases) {
        // The buffers of the other module do not interrupt a module's count.
        const TSummary summary =
            Import(Md2(MesytecData({MesytecBuffer(0, first, 0, {}), MesytecBuffer(1, 100, 0, {}),
                                    MesytecBuffer(0, second, 0, {})})));
        ASSERT_EQ(summary.Result, ResultOK);
        // Buffers without events count as used too.
        EXPECT_EQ(summary.BlocksUsed, 3);
        EXPECT_EQ(summary.BlocksLost, lost) << first << " " << second;
    }
}

TEST_F(ListmodeMesydaq2Test, EventsAreSortedByTimeWithinEachModule) {
    // Ten buffers of 243 events, each in falling time order, the buffers in rising order.
    std::vector<QByteArray> buffers;
    // Buffer b has the stamps b x 1000 to b x 1000 + 242, so buffers of module 0 do not overlap in
    // time and sorting inside each is enough to put them in order.
    for (int b = 0; b < 10; ++b) {
        std::vector<TEvent6> events;
        for (int i = 242; i >= 0; --i)
            events.push_back(NeutronOfTube(1, 8, b * 1000 + i));
        buffers.push_back(MesytecBuffer(0, b + 1, 0, events));
    }
    // Three buffers of module 1 whose times fall from buffer to buffer: sorted at the end.
    for (int b = 0; b < 3; ++b)
        buffers.push_back(MesytecBuffer(
            1, b + 1, 0,
            {NeutronOfTube(60, 8, 3000 - b * 1000), NeutronOfTube(60, 8, 3001 - b * 1000)}));
    const QByteArray file = Md2(MesytecData(buffers));
    const TSummary sorted = Import(file, true);
    ASSERT_EQ(sorted.Result, ResultOK);
    // Covers both modules: module 1 must come out in order even though its buffers fall in time.
    EXPECT_EQ(File.NegativeTimeSteps, 0);
    File.StatisticsDetectorModules.Statistics[0].Calculate();
    // 10 x 243 = 2430 neutrons in module 0 have 2429 time differences between them.
    EXPECT_EQ(File.StatisticsDetectorModules.Statistics[0].Number, 2429);

    const TSummary unsorted = Import(file, false);
    // Each of the ten buffers has 242 falling steps, while the step to the next buffer rises.
    // Module 1 adds two, 3001 to 2000 and 2001 to 1000. That makes 2422, counted once for the
    // modules and once for the tubes: 4844.
    EXPECT_EQ(File.NegativeTimeSteps, 2 * (10 * 242 + 2)); // in the module and the tube sets
    EXPECT_EQ(sorted, unsorted);                           // the counts do not depend on the order
}

TEST_F(ListmodeMesydaq2Test, TimesAmplitudesAndCounterInputs) {
    Options.WTLMesydaq2Threshold = true;
    // The threshold itself is accepted: of the first two neutrons amplitude 49 is dropped and 50
    // is kept.
    Options.WTLMesydaq2ThresholdValue = 50;
    const QByteArray file = Md2(
        MesytecData({MesytecBuffer(0, 1, 0,
                                   {NeutronOfTube(1, 8, 100, 49), NeutronOfTube(1, 8, 200, 50),
                                    NeutronOfTube(1, 8, 499999), NeutronOfTube(1, 8, 500000),
                                    MesytecCounter(0, 300), MesytecCounter(3, 300)}),
                     MesytecBuffer(1, 1, 0, {MesytecCounter(3, 400), MesytecCounter(1, 450)})}));
    // The channels cover 0 to 299 and 300 to 1299 ticks. An event at exactly 300 therefore belongs
    // to the second channel, which the counter events at that stamp check.
    const TSummary summary = Import(file, true, ChannelDefsOfWidths({300, 1000}), 0, AllTriggers);
    ASSERT_EQ(summary.Result, ResultOK);
    EXPECT_EQ(summary.InvalidAmplitude, 1);
    // Stamp 500000 is the first invalid one. 499999 is still a valid time and only lies behind the
    // last channel, so the two are counted separately.
    EXPECT_EQ(summary.InvalidTime, 1);
    EXPECT_EQ(summary.AfterLastChannel, 1); // 499999 ticks
    EXPECT_EQ(summary.Sums, (std::vector<std::int32_t>{1, 0}));
    // Inputs 0 and 3 of module 0 have the indexes 0 and 3; inputs 3 and 1 of module 1 have 4 + 3 =
    // 7 and 4 + 1 = 5.
    EXPECT_EQ(summary.Counters, (TInteger1DArray{1, 0, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(File.Channels[1].ChannelCounters[7], 1);
    // Monitors 1 and 2 from counter inputs 1 and 2 (indexes 0 and 1).
    EXPECT_EQ(summary.Moni1, (std::vector<std::int32_t>{0, 1}));
    // Index 1 gets no event: input 1 was hit in module 1, which makes it index 5 and not the
    // second monitor.
    EXPECT_EQ(summary.Moni2, (std::vector<std::int32_t>{0, 0}));

    // Module 1 has no input 4 .. 7 of its own beyond index 7: data source 4 is index 8.
    EXPECT_EQ(Import(Md2(MesytecData({MesytecBuffer(1, 1, 0, {MesytecCounter(4, 10)})}))).Result,
              ResultFileErrorInContent);
}

TEST_F(ListmodeMesydaq2Test, TubesBeyondTheDetectorInsideTheWindowStopTheImport) {
    // The bits of module 1 reach tube 56 + 7 x 8 + 31 = 143; the detector has 112 tubes. Only
    // an event inside the window is mapped to its tube.
    struct TCase {
        const char* Name;
        TEvent6 Event;
        TResultCode Result;
    };
    // In module 1, module ID 6 and slot 7 give 56 + 48 + 7 = 111, the last tube of the detector.
    // Slot 8 gives 112, the first one outside.
    const std::vector<TCase> cases = {
        {"tube 111", MesytecNeutron(6, 7, 8, 100, 20), ResultOK},
        {"tube 112", MesytecNeutron(6, 8, 8, 100, 20), ResultFileErrorInContent},
        {"tube 143", MesytecNeutron(7, 31, 8, 100, 20), ResultFileErrorInContent},
        {"tube 143 at an invalid time", MesytecNeutron(7, 31, 8, 100, 500000), ResultOK},
    };
    for (const TCase& c : cases) {
        for (const bool sort : {true, false}) {
            SCOPED_TRACE(c.Name + std::string(sort ? " sorted" : " unsorted"));
            const TSummary summary =
                Import(Md2(MesytecData({MesytecBuffer(0, 1, 0, {NeutronOfTube(1, 8, 10)}),
                                        MesytecBuffer(1, 1, 0, {c.Event})})),
                       sort);
            EXPECT_EQ(summary.Result, c.Result);
            // The event that stops the import is included in the total, yet it is not counted as
            // an invalid address.
            EXPECT_EQ(summary.Total, 2);
            EXPECT_EQ(summary.InvalidAddress, 0);
            EXPECT_EQ(Cell(0, 1, 8), 1); // what came before stays counted
        }
    }
}

TEST_F(ListmodeMesydaq2Test, TubeStatisticsCanBeRestrictedToOneColumn) {
    // Tubes are rows: tube 5 (Y 5) has neutrons at X 5, 6, 5, 5; tube 6 at X 5, 5. The cell
    // restriction keeps a tube's events at the chosen column X, whatever the row.
    struct TCase {
        bool Restricted;
        std::int32_t Column;
        std::int32_t Tube5, Tube6; // time differences in the statistics
    };
    // The numbers are differences, one fewer than the events that remain. Tube 5 has four
    // neutrons, so 3; column 5 keeps those at 10, 30 and 70, so 2; column 6 keeps one, so 0. Tube
    // 6 has none at column 6, and that gives 0 as well, not -1.
    const std::vector<TCase> cases = {{false, 0, 3, 1}, {true, 5, 2, 1}, {true, 6, 0, 0}};
    const QByteArray file = Md2(MesytecData({MesytecBuffer(
        0, 1, 0,
        {NeutronOfTube(5, 40, 10), NeutronOfTube(5, 48, 20), NeutronOfTube(5, 40, 30),
         NeutronOfTube(6, 40, 40), NeutronOfTube(6, 40, 50), NeutronOfTube(5, 40, 70)})}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Restricted << " " << c.Column);
        Options.StatisticsCell = c.Restricted;
        Options.StatisticsCellValue = c.Column;
        ASSERT_EQ(Import(file).Result, ResultOK);
        EXPECT_EQ(File.StatisticsDetectorTubes.Statistics[5].DataNum, c.Tube5);
        EXPECT_EQ(File.StatisticsDetectorTubes.Statistics[6].DataNum, c.Tube6);
        // The module statistics ignore the restriction: six neutrons give five differences in
        // every case.
        EXPECT_EQ(File.StatisticsDetectorModules.Statistics[0].DataNum, 5);
    }
}

TEST_F(ListmodeMesydaq2Test, TriggerInputsStartThePeriods) {
    Options.Trigger = ListmodeTriggerCh1;
    // The event at input 1 (stamp 2000) must not start a period, as the chosen trigger is input 0.
    // If it did, the trigger times would have a third entry.
    const QByteArray file = Md2(MesytecData({MesytecBuffer(
        0, 1, 0,
        {NeutronOfTube(1, 8, 500), MesytecCounter(0, 1000), NeutronOfTube(1, 8, 1500),
         MesytecCounter(1, 2000), MesytecCounter(0, 5000), NeutronOfTube(2, 8, 5200)})}));
    const TSummary summary = Import(file, false, ChannelDefsOfWidths({300, 300}));
    ASSERT_EQ(summary.Result, ResultOK);
    EXPECT_EQ(File.TriggerEventTimes, (TInt641DArray{1000, 5000}));
    // The neutron at 500 comes before the first trigger at 1000 and so has no period to belong to.
    EXPECT_EQ(summary.BeforeRange, 1);
    // With two channels of 300 ticks, 500 falls into the second one, 300 to 599, and 200 into the
    // first.
    EXPECT_EQ(Cell(1, 1, 8), 1); // 500 ticks after its trigger
    EXPECT_EQ(Cell(0, 2, 8), 1); // 200 ticks after its trigger
    // Out of time order an event of the second period comes before one of the first: each
    // counts from its own trigger.
    const QByteArray backwards =
        Md2(MesytecData({MesytecBuffer(0, 1, 0,
                                       {MesytecCounter(0, 1000), MesytecCounter(0, 5000),
                                        NeutronOfTube(2, 8, 5100), NeutronOfTube(1, 8, 1500)})}));
    ASSERT_EQ(Import(backwards, false, ChannelDefsOfWidths({300, 300})).Result, ResultOK);
    EXPECT_EQ(Cell(0, 2, 8), 1); // 100 ticks after the second trigger
    EXPECT_EQ(Cell(1, 1, 8), 1); // 500 ticks after the first
    // Without a trigger event of the chosen input there is no window.
    Options.Trigger = ListmodeTriggerCh3;
    EXPECT_EQ(Import(file).Result, ResultFileErrorInContent);
    // Periodic triggers: from the first event every 0.0001 s (1000 ticks).
    Options.Trigger = ListmodeTriggerFrequency;
    ASSERT_EQ(Import(file, true, ChannelDefsOfWidths({300, 300}), 0, AllTriggers, 1e-4).Result,
              ResultOK);
    // The first event is at 500 and the last at 5200, so the next trigger, 5500, would lie behind
    // all data and is not made.
    EXPECT_EQ(File.TriggerEventTimes, (TInt641DArray{500, 1500, 2500, 3500, 4500}));
    // A period of zero would never get past the first event, so it is refused as out of range.
    EXPECT_EQ(Import(file, true, ChannelDefsOfWidths({300}), 0, AllTriggers, 0.0).Result,
              ResultOutOfRange);
}

// The acquisition's own files as the issue of real files describes them: one buffer of
// module 0 with a handful of events, files that end early or late, and the program's .md2.
class AcquisitionFilesTest : public ListmodeMesydaq2Test {
protected:
    static QByteArray ThreeEvents() {
        return MesytecBuffer(
            0, 1, 0,
            {NeutronOfTube(0, 8, 100), NeutronOfTube(1, 16, 200), NeutronOfTube(2, 24, 300)});
    }
    // The first event has the latest stamp, 800, followed by 100 to 700. An import that took the
    // last event in the file as the end of the measurement would come out short.
    static QByteArray FirstIsLatest() {
        std::vector<TEvent6> events = {NeutronOfTube(4, 8, 800)};
        for (int i = 1; i <= 7; ++i)
            events.push_back(NeutronOfTube(4, 8, 100 * i));
        return MesytecBuffer(0, 1, 0, events);
    }
    // 31 counter events at 100 to 3100 after a neutron at 50: the measuring time must follow the
    // counter events too, not just the neutrons.
    static QByteArray CounterEvents() {
        std::vector<TEvent6> events = {NeutronOfTube(5, 8, 50)};
        for (int i = 1; i <= 31; ++i)
            events.push_back(MesytecCounter(0, 100 * i));
        return MesytecBuffer(0, 1, 0, events);
    }
};

TEST_F(AcquisitionFilesTest, ShortFilesImportTheSameWithSortingOnAndOff) {
    struct TCase {
        const char* Name;
        QByteArray Buffer;
        std::int32_t Sum, Moni1;
        std::int64_t Ticks; // samples every 100 ticks up to the latest event
    };
    const std::vector<TCase> cases = {
        {"3 events", ThreeEvents(), 3, 0, 3},
        {"8 events, the first the latest", FirstIsLatest(), 8, 0, 8},
        {"1 neutron and 31 counter events", CounterEvents(), 1, 31, 31},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A data file without the pre-header is no variant-1 file.
        TListmodeInput input;
        const QByteArray data = MesytecData({c.Buffer});
        input.OpenBytes(data);
        // A data file of its own, so that this attempt leaves nothing behind in the one used by
        // the imports below.
        TDataFile other;
        EXPECT_EQ(other.ImportFromWTLMesydaq1LM(input, ChannelDefsOfWidths({1000}, 1e-6), 1,
                                                AllTriggers, Options),
                  ResultFileErrorInContent);

        const TSummary sorted = Import(Md2(data), true);
        ASSERT_EQ(sorted.Result, ResultOK);
        // A buffer has 50 bytes besides its events of six bytes each: three events make 68 bytes,
        // and (68 - 50) / 6 = 3.
        EXPECT_EQ(sorted.Total, static_cast<std::int32_t>((c.Buffer.size() - 50) / 6));
        EXPECT_EQ(sorted.Sums, (std::vector<std::int32_t>{c.Sum}));
        EXPECT_EQ(sorted.Moni1, (std::vector<std::int32_t>{c.Moni1}));
        EXPECT_EQ(sorted.TicksTotal, c.Ticks);
        // A sample is 100 ticks of 1e-7 s, so three samples are 3e-5 s.
        EXPECT_DOUBLE_EQ(sorted.Times[0], static_cast<double>(c.Ticks) * 100 * 1e-7);
        EXPECT_EQ(Import(Md2(data), false), sorted);
        EXPECT_EQ(Import(Md2(MesytecData({c.Buffer}, 5)), true), sorted); // a 5-line header
    }
    // Reads what the last import of the loop left, the one with the 5-line header: its single
    // neutron must be in its cell, not just in the sum.
    EXPECT_EQ(Cell(0, 5, 8), 1);
}

TEST_F(AcquisitionFilesTest, EndingsWithoutSignatureOrWithBytesAfterItCountTheirEvents) {
    // All three buffers carry number 1. The repeats raise the count of lost buffers but do not
    // make the file faulty, so the complete file still gives OK.
    const std::vector<QByteArray> buffers = {ThreeEvents(), FirstIsLatest(), CounterEvents()};
    const TSummary complete = Import(Md2(MesytecData(buffers)), true);
    ASSERT_EQ(complete.Result, ResultOK);
    // 3 + 8 + 1 neutrons; the 31 counter events are not part of the sum.
    EXPECT_EQ(complete.Sums, (std::vector<std::int32_t>{12}));
    struct TCase {
        const char* Name;
        QByteArray Data;
    };
    const std::vector<TCase> cases = {
        {"no closing signature", MesytecData(buffers, 2, false)},
        {"a line feed after it", MesytecData(buffers) + "\n"},
        {"a buffer's worth after it", MesytecData(buffers) + QByteArray(60, '\0')},
    };
    for (const TCase& c : cases) {
        for (const bool sort : {true, false}) {
            SCOPED_TRACE(c.Name + std::string(sort ? " sorted" : " unsorted"));
            TSummary broken = Import(Md2(c.Data), sort);
            EXPECT_EQ(broken.Result, ResultFileErrorInContent);
            EXPECT_TRUE(broken.Broken);
            // The data remains available despite the error code, so a file with a damaged ending
            // can still be used.
            EXPECT_TRUE(File.VarContentExists);
            // Result and broken flag are the only fields allowed to differ. Once they are set to
            // the values of a complete file, the comparison covers all the others, including times
            // and monitors.
            broken.Result = ResultOK;
            broken.Broken = false;
            EXPECT_EQ(broken, complete);
        }
    }
}

TEST_F(AcquisitionFilesTest, ClosingSignatureAlone) {
    // An acquisition without a buffer: no event, one sample.
    const TSummary empty = Import(Md2(MesytecData({})));
    ASSERT_EQ(empty.Result, ResultOK);
    EXPECT_EQ(empty.Total, 0);
    // The sample count is 1 and not 0 even without events.
    EXPECT_EQ(empty.TicksTotal, 1);
    EXPECT_EQ(empty.Sums, (std::vector<std::int32_t>{0}));
    // The eight bytes alone: neither a variant-2 data file nor a variant-1 file.
    EXPECT_EQ(Import(Md2(Bytes(MesytecClosingSignature))).Result, ResultCantReadFile);
    TListmodeInput input;
    const QByteArray signature = Bytes(MesytecClosingSignature);
    input.OpenBytes(signature);
    EXPECT_EQ(File.ImportFromWTLMesydaq1LM(input, ChannelDefsOfWidths({1000}, 1e-6), 1, AllTriggers,
                                           Options),
              ResultFileErrorInContent);
}

} // namespace
