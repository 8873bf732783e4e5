/*
 * Runs whole reductions through AniCalculation on small raw files and checks what comes out: the
 * written files, the log, the screen lines and the progress calls. The fixture writes cadmium,
 * water and sample runs into the work directory, the tests fill its name and value tables, and the
 * tables then go to AniCalculation together with Log. Written loads an output back from disk, so
 * its cells and header items are checked as a later reader would get them. Log keeps its lines
 * until ClearText and GlobalSettings is global, so a second run within one test builds on what the
 * first left behind.
 */
#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "processing/AniCalculation.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// The name part of a read line, such as "*D0000010.001", has 13 characters, so 59 spaces put the
// dash in column 73, right under the dash of TableHead. A changed column width has to be carried
// into both.
const QString ReadGap = QString(59, u' ') + u"- "_s;
const QString TableHead =
    u"*    Read       Written    Ext Trans   Scaling  Attenuation Probability - SampleName"_s;

// Holds the tables for one reduction. Index 0 of the sample tables stays empty, because the entry
// at index 1 is the one reported as "Sample1". SampleNames[1][0] lists the files of its first
// state and SampleNames[1][1] those of the second, which the flipper kind uses.
class ReductionRunTest : public RunDirTest {
protected:
    // The base class goes first, since it sets the work directory that WriteRaw writes into. The
    // test of the stops calls this again for each case to get the standard files and WaterValue
    // back.
    void SetUp() override {
        RunDirTest::SetUp();
        // Cadmium 2 + x, water 100 + 10 y, sample 50 + x + y; monitor 10 each.
        WriteRaw(
            10, 1, [](int x, int) { return 2 + x; }, 10, u"cadmium"_s);
        WriteRaw(
            20, 1, [](int, int y) { return 100 + 10 * y; }, 10, u"water"_s);
        WriteRaw(
            30, 1, [](int x, int y) { return 50 + x + y; }, 10, u"sample A"_s);
        Sample = {0.5, 1.0, 1.0, 0.0};
        // Both water factors differ from 1 and from the sample's, so a factor that is swapped or
        // left out shows up in the expected cells.
        WaterValue.Transmission = 0.8;
        WaterValue.Scaling = 2.0;
    }

    // One sample of one state, with cadmium and water.
    void Run(TReductionKind kind = ReductionKindStandard) {
        // Copied just before the call, so a test may change WaterValue at any point before Run; a
        // change made directly in CorrectionValues[Water] would be lost.
        CorrectionValues[Water] = WaterValue;
        AniCalculation(CorrectionNames, SampleNames, CorrectionValues, SampleValues, kind, 0.0,
                       NormalizerMoni2, Log);
    }

    // Fills just the cadmium and water entries of the corrections, so both backgrounds count as
    // not used. minExtension is where the search for an output extension starts: with 2, run 30 is
    // written as D0000030.002 if that is free.
    void UseStandardSample(std::int32_t minExtension = 2) {
        CorrectionNames[Cadmium] = Names({{10, 1}});
        CorrectionNames[Water] = Names({{20, 1}});
        SampleNames = {{}, {Names({{30, 1}})}};
        TAniIndividualValue value;
        value.Transmission = Sample[0];
        value.Scaling = Sample[1];
        value.Attenuation = Sample[2];
        value.Probability = Sample[3];
        value.MinExtensionOut = minExtension;
        SampleValues = {{}, value};
    }

    // The written file: header items and its cells.
    TAniPoints Written(const TDataFileName& name, TBlockFileHeader& header) const {
        TAniPoints points;
        // This has to be EXPECT, because ASSERT returns without a value and so can't stand in a
        // function that returns points. After a failed load the caller still goes on with whatever
        // points it gets.
        EXPECT_EQ(LoadDataFile(name, header, points), ResultOK) << name.FullName.toStdString();
        return points;
    }

public:
    // The fields are public because the case lambdas further down reach them through a
    // ReductionRunTest&, which protected access would not allow.
    std::array<double, 4> Sample; // transmission, scaling, attenuation, probability
    TAniIndividualValue WaterValue;
    TCorrectionUsedFileNames CorrectionNames;
    TAniSampleUsedFileNames SampleNames;
    TAniCorrectionUsedIndividualValues CorrectionValues;
    TAniSampleUsedIndividualValues SampleValues;
    TExecutionLog Log;
    TRecordingMessages Messages;
    TRecordingProgress Progress;
};

} // namespace

TEST_F(ReductionRunTest, StandardSampleIsReducedWrittenAndReported) {
    UseStandardSample();
    Run();
    // The log is compared whole, so an extra, missing or reordered line fails too. In the line of
    // the written file the gap after the name stays blank because extension 2 was free; otherwise
    // it holds NEW.
    EXPECT_EQ(
        Log.LogList,
        (QStringList{u""_s, u"*Data type: \"Cadmium\""_s, TableHead,
                     u"*D0000010.001"_s + ReadGap + u"cadmium"_s, u""_s, u"*Data type: \"Water\""_s,
                     TableHead, u"*D0000020.001"_s + ReadGap + u"water"_s, u""_s,
                     u"*Data type: \"WaterBackground\" - not used."_s, u""_s,
                     u"*Data type: \"SampleBackground\" - not used."_s, u""_s,
                     u"*Data type: \"Sample1\""_s, TableHead,
                     u"*D0000030.001"_s + ReadGap + u"sample A"_s,
                     u"*             D0000030.002     0.5000 1.0000e+00 1.0000e+00  "
                     u"0.0000e+00 - sample A [STANDARD]"_s}));
    // The screen has its own names for the same data: "Water-BG" for "WaterBackground" and "No. 1"
    // for "Sample1".
    EXPECT_EQ(Log.ScreenLines(),
              (QStringList{u""_s, u"Data type: \"Cadmium\" - reading 1 data files..."_s,
                           u"----------"_s, u"Processing: D0000010.001 - cadmium"_s, u""_s,
                           u"Data type: \"Water\" - reading 1 data files..."_s, u"----------"_s,
                           u"Processing: D0000020.001 - water"_s, u""_s,
                           u"Data type: \"Water-BG\" - not used."_s, u"----------"_s, u""_s,
                           u"Data type: \"Sample-BG\" - not used."_s, u"----------"_s, u""_s,
                           u"Data type: \"No. 1\" - reading 1 data files..."_s, u"----------"_s,
                           u"Processing: D0000030.001 - sample A"_s,
                           u"=> Written: \"D0000030.002\" for STANDARD (using "
                           u"Transmission=0.5000, Scaling=1.0000e+00)"_s}));
    // One step for each file read: cadmium, water and sample. The unused backgrounds add none.
    EXPECT_EQ(Progress.Maximum, 3);
    EXPECT_EQ(Progress.Steps, 3);
    EXPECT_EQ(Progress.Closed, 1);
    EXPECT_TRUE(Messages.Shown.empty());

    TBlockFileHeader header;
    const TAniPoints out = Written(Name(30, 2), header);
    EXPECT_EQ(out.DataType, AniData);
    // [a (S - Cd) / T_S] / [(W - Cd) / T_W] · k_W / k_S, each per monitor count.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{2, 3}}) {
        // At cell (0, 0) s = 5.0, cd = 0.2 and w = 10.0, which gives (4.8 / 0.5) / (9.8 / 0.8) * 2
        // = 9.6 / 12.25 * 2, about 1.567. The factor a is 1 here and drops out.
        const double s = (50.0 + x + y) / 10, cd = (2.0 + x) / 10, w = (100.0 + 10 * y) / 10;
        const double expected = ((s - cd) / 0.5) / ((w - cd) / 0.8) * 2.0;
        // Cells are stored by row, so y is the first index. The points (5, 0) and (2, 3) lie off
        // the diagonal and would show swapped axes.
        EXPECT_NEAR(out.CellsCounts[y][x], expected, 1e-3 * expected) << x << "," << y;
    }
    EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileContentY), u"Standard"_s);
    // WriteRaw builds the day from the last digit of the run number, so run 30 gives day 00.
    EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileFromDate), u"00-Jan-2026"_s);
    // The output states a transmission of 1 although the sample was reduced with 0.5: the division
    // is already in the cells, and a reader applying the header value must not divide again.
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryTransmission), u"1.0000"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryScaling), u"1.0000e+00"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryAttenuation), u"1.0000e+00"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryProbability), u"0.0000e+00"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryTotalTime), u"100.0000"_s);
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistorySampleBG), ItemNotFound);
    EXPECT_TRUE(header[CounterBlock].isEmpty()) << "the counters of a raw file are removed";
    // The total in the header has to belong to the reduced cells, not to the raw counts of the
    // sample file.
    double sum = 0;
    for (const auto& row : out.CellsCounts)
        for (const double cell : row)
            sum += cell;
    EXPECT_NEAR(GetHeaderItemFloat(header, HistoryBlock, HistoryTotalSum), sum, 1e-2);
}

TEST_F(ReductionRunTest, TakenExtensionsAreMarkedNew) {
    UseStandardSample();
    // The content is no data file; its presence alone takes extension 2 and moves the output on to
    // 3.
    RunFiles::Write(u"D0000030.002"_s, u"in the way"_s);
    Run();
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000030.003"_s)));
    // Log is not cleared between the three runs of this test, so the last line is the one that
    // speaks of the newest run.
    EXPECT_TRUE(Log.ScreenLines().last().endsWith(
        u"for STANDARD - new extension! (using Transmission=0.5000, Scaling=1.0000e+00)"_s));
    EXPECT_TRUE(Log.LogList.last().startsWith(u"*             D0000030.003 NEW 0.5000"_s));

    // With the wanted extension free the mark follows the reader's raised extension.
    SampleValues[1].MinExtensionOut = 5;
    // Extension 5 is free, so NEW can come only from this flag. It stays set for the overwriting
    // run below, which must leave the mark out all the same.
    SampleValues[1].MinExtensionOutModified = true;
    Run();
    EXPECT_TRUE(Log.LogList.last().startsWith(u"*             D0000030.005 NEW"_s));

    // Overwriting replaces the file and marks nothing.
    GlobalSettings.AniOverwrite = true;
    Run();
    EXPECT_TRUE(Log.LogList.last().startsWith(u"*             D0000030.005     0.5000"_s));
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000030.006"_s)));
}

// A flipper sample has two states, first on, then off. No correction files are set and all factors
// are neutral, so each output is a plain count per monitor or a combination of two.
TEST_F(ReductionRunTest, FlipperSampleWritesFourOutputsUnderTheOffRun) {
    // The on counts depend on x, the off counts on y, and the times are 100 and 300, so a mix-up
    // of the states shows in each output.
    WriteRaw(
        40, 1, [](int x, int) { return 60 + x; }, 10, u"on"_s,
        u"Fl1Frequency=1000\nFl1Amplitude=2\nFl1Pickup=3\n"_s, 100);
    WriteRaw(
        41, 1, [](int, int y) { return 40 + y; }, 10, u"off"_s,
        u"Fl1Frequency=0\nFl1Amplitude=0\nFl1Pickup=0\n"_s, 300);
    TAniIndividualValue value;
    value.Transmission = 1.0;
    value.Scaling = 1.0;
    value.Attenuation = 1.0;
    value.Probability = 0.0;
    value.MinExtensionOut = 2;
    SampleNames = {{}, {Names({{40, 1}}), Names({{41, 1}})}};
    SampleValues = {{}, value};
    Run(ReductionKindFlipper);
    EXPECT_TRUE(Messages.Shown.empty());

    struct TOutput {
        int Extension;
        QString Content, Text;
        double Counts; // cell (2, 1), per monitor count
        QString TotalTime;
    };
    // With the cell (2, 1), on = 6.2 and off = 4.1, so the difference is 2.1 and half the sum is
    // 5.15.
    const double on = (60 + 2) / 10.0, off = (40 + 1) / 10.0;
    // The outputs lie 100 apart, starting at MinExtensionOut: 2, 102, 202 and 302. The two
    // combined ones add the times, 100 + 300 = 400.
    const TOutput outputs[] = {
        {2, u"FlipperOn"_s, u"ON"_s, on, u"100.0000"_s},
        {102, u"FlipperOff"_s, u"OFF"_s, off, u"300.0000"_s},
        {202, u"FlipperOn-Off"_s, u"ON-OFF"_s, on - off, u"400.0000"_s},
        {302, u"FlipperOn+Off/2"_s, u"ON+OFF/2"_s, (on + off) / 2, u"400.0000"_s}};
    const QStringList screen = Log.ScreenLines();
    for (const TOutput& o : outputs) {
        TBlockFileHeader header;
        const TAniPoints out = Written(Name(41, o.Extension), header);
        const auto what = ::testing::Message() << o.Extension;
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileContentY), o.Content) << what;
        EXPECT_NEAR(out.CellsCounts[1][2], o.Counts, 1e-3) << what;
        EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryTotalTime), o.TotalTime) << what;
        // Extensions 202 and 302 combine both states, which ran with different flipper settings,
        // so the frequency and pickup items must be gone there.
        const bool combined = o.Extension > 200;
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleFl1Frequency) == ItemNotFound,
                  combined)
            << what;
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleFl1Pickup) == ItemNotFound,
                  combined)
            << what;
        // Outputs on the off state's header name its sample; the dates span both states.
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleName),
                  o.Extension == 2 ? u"on"_s : u"off"_s)
            << what;
        // Run 40 has day 00 and run 41 day 01. Only the pure off output starts on day 01; the
        // others contain the on state.
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileFromDate),
                  o.Extension == 102 ? u"01-Jan-2026"_s : u"00-Jan-2026"_s)
            << what;
        EXPECT_TRUE(
            screen.contains(u"=> Written: \"D0000041.%1\" for %2 (using Transmission="
                            u"1.0000, Scaling=1.0000e+00)"_s.arg(o.Extension, 3, 10, QChar(u'0'))
                                .arg(o.Text)))
            << what;
    }
    EXPECT_TRUE(screen.contains(u"Processing: D0000040.001 - on [ON]"_s));
    EXPECT_TRUE(Log.LogList.contains(u"*D0000041.001"_s + ReadGap + u"off [OFF]"_s));
    EXPECT_TRUE(Log.LogList.contains(u"*Data type: \"Sample1\""_s));
}

// Each case spoils one thing in the standard setup and expects the run to stop with a given text.
// The screen gives the reason, while for a bad divisor the log ends with the abort line alone.
TEST_F(ReductionRunTest, RunStopsBeforeAnUnusableDivisorOrNameReachesAFile) {
    WriteRaw(
        50, 1, [](int, int) { return 10; }, 0, u"no monitor"_s);
    // 1000 counts a cell in a time of 1: with the dead time 1e-3 of its case, even a single cell
    // gives N * deadtime = 1, which is not below the time.
    WriteRaw(
        51, 1, [](int, int) { return 1000; }, 10, u"busy"_s, QString(), 1.0);
    // The "Sum" is given by hand, not counted. 2000000000 fits a signed 32-bit integer, but
    // together with run 53 it makes 4000000000, above the limit of 2147483647.
    WriteRaw(
        52, 1, [](int, int) { return 10; }, 10, u"huge"_s, QString(), 100.0, u"2000000000"_s);
    WriteRaw(
        53, 1, [](int, int) { return 10; }, 10, u"huge too"_s, QString(), 100.0, u"2000000000"_s);
    struct TCase {
        const char* What;
        std::function<void(ReductionRunTest&)> Change;
        QString StopText;
        TReductionKind Kind = ReductionKindStandard;
        double Deadtime = 0.0;
    };
    const QString aborted = u"***** Execution aborted due to severe error. *****"_s;
    const TCase cases[] = {
        {"sample transmission 0", [](ReductionRunTest& t) { t.SampleValues[1].Transmission = 0; },
         u"Data type \"No. 1\": The transmission is not greater than 0."_s},
        {"sample scaling negative", [](ReductionRunTest& t) { t.SampleValues[1].Scaling = -1; },
         u"Data type \"No. 1\": The scaling factor is not greater than 0."_s},
        {"water scaling 0", [](ReductionRunTest& t) { t.WaterValue.Scaling = 0; },
         u"Data type \"Water\": The scaling factor is not greater than 0."_s},
        {"water transmission 0", [](ReductionRunTest& t) { t.WaterValue.Transmission = 0; },
         u"Data type \"Water\": The transmission is not greater than 0."_s},
        {"monitor 0",
         [](ReductionRunTest& t) {
             t.CorrectionNames[Cadmium] = Names({{50, 1}});
         },
         u"Data type \"Cadmium\": The normalizer is not greater than 0."_s},
        {"N tau >= t",
         [](ReductionRunTest& t) {
             t.SampleNames[1][0] = Names({{51, 1}});
         },
         u"Data type \"No. 1\": The dead time is too long for the count rate (N * deadtime >= "
         u"time)."_s,
         ReductionKindStandard, 1e-3},
        {"missing file",
         [](ReductionRunTest& t) {
             // The first file exists and the second does not, so a list must not be reduced from
             // the part that could be read.
             t.SampleNames[1][0] = Names({{30, 1}, {30, 9}});
         },
         aborted},
        {"aborted by the user after the water",
         [](ReductionRunTest& t) { t.Progress.AbortAfterSteps = 2; }, aborted},
        {"total sum overflows",
         [](ReductionRunTest& t) {
             t.SampleNames[1][0] = Names({{52, 1}, {53, 1}});
         },
         aborted},
        {"overwriting past 999",
         [](ReductionRunTest& t) {
             GlobalSettings.AniOverwrite = true;
             t.SampleNames[1] = {Names({{30, 1}}), Names({{20, 1}})};
             // Run 20 is the off state here, so the outputs carry its number. 800 and 900 fit, but
             // the third would need 1000, which three digits can't hold.
             t.SampleValues[1].MinExtensionOut = 800;
         },
         u" => No more extensions available for run 20."_s, ReductionKindFlipper},
    };
    for (const TCase& c : cases) {
        // The framework calls SetUp just once per test, so without this call a spoiled WaterValue
        // would carry over into the next case.
        SetUp();
        UseStandardSample();
        c.Change(*this);
        // Written out instead of calling Run, which passes a dead time of 0. The copy has to
        // follow Change, or the two water cases would run with good values.
        CorrectionValues[Water] = WaterValue;
        AniCalculation(CorrectionNames, SampleNames, CorrectionValues, SampleValues, c.Kind,
                       c.Deadtime, NormalizerMoni2, Log);
        const QStringList screen = Log.ScreenLines();
        ASSERT_GE(screen.size(), 2) << c.What;
        EXPECT_EQ(screen.mid(screen.size() - 2), (QStringList{u""_s, c.StopText})) << c.What;
        // A stop that names a file names it in the log too.
        const QStringList logEnd = c.StopText.contains(u"run 20"_s)
                                       ? QStringList{u""_s, u'*' + c.StopText, u'*' + aborted}
                                       : QStringList{u""_s, u'*' + aborted};
        EXPECT_EQ(Log.LogList.mid(Log.LogList.size() - logEnd.size()), logEnd) << c.What;
        EXPECT_EQ(Progress.Closed, 1) << c.What;
        Progress.Closed = 0;
        // Progress and Log outlive a case: a limit of 2 steps left standing would abort the next
        // run as well.
        Progress.AbortAfterSteps = -1;
        Log.ClearText();
        if (c.Kind == ReductionKindFlipper) {
            // The outputs at 800 and 900 were written before the stop; none without a name.
            EXPECT_TRUE(QFile::exists(WorkPath(u"D0000020.800"_s)));
            EXPECT_TRUE(QFile::exists(WorkPath(u"D0000020.900"_s)));
        } else {
            EXPECT_FALSE(QFile::exists(WorkPath(u"D0000030.002"_s))) << c.What;
        }
    }
}

TEST_F(ReductionRunTest, ReducedWaterBringsItsInvalidCellsToEverySample) {
    // Cell (4, 1) has the ordinary count 6; only its error value marks it as invalid. The raw
    // sample has no such mark, so an invalid output cell must come from the water.
    WriteAni(
        21, 5, [](int x, int y) { return 1.0 + x + y; }, u"reduced water"_s,
        [](int x, int y) { return x == 4 && y == 1; });
    UseStandardSample();
    CorrectionNames[Water] = Names({{21, 5}});
    WaterValue.Transmission = 1.0;
    Run();
    TBlockFileHeader header;
    const TAniPoints out = Written(Name(30, 2), header);
    EXPECT_TRUE(out.CellsInvalid[1][4]);
    EXPECT_FALSE(out.CellsInvalid[1][3]);
    // The reduced water is the divisor as it stands: cadmium only leaves the sample.
    const double s = (50.0 + 2 + 3) / 10, cd = (2.0 + 2) / 10, w = 1.0 + 2 + 3;
    // At cell (2, 3) s = 5.5, cd = 0.4 and w = 6, so the result is 5.1 / 0.5 / 6 * 2 = 3.4. Taking
    // cadmium from the water too would give a different value.
    EXPECT_NEAR(out.CellsCounts[3][2], (s - cd) / 0.5 / w * 2.0, 1e-3);
}

// Sample 1 has an empty file list and sample 2 has run 30, so the run has to pass over the first
// without a log entry and still reduce the second.
TEST_F(ReductionRunTest, WithoutCorrectionsEachSampleIsScaledAndEmptySamplesAreSkipped) {
    TAniIndividualValue value;
    value.Transmission = 0.5;
    value.Scaling = 4.0;
    value.Attenuation = 2.0;
    value.Probability = 0.0;
    value.MinExtensionOut = 7;
    SampleNames = {{}, {TDataFileNames{}}, {Names({{30, 1}})}};
    SampleValues = {{}, value, value};
    Run();
    EXPECT_EQ(std::count_if(Log.ScreenLines().begin(), Log.ScreenLines().end(),
                            [](const QString& line) { return line.endsWith(u"not used."_s); }),
              4);
    EXPECT_FALSE(Log.LogList.contains(u"*Data type: \"Sample1\""_s));
    TBlockFileHeader header;
    // At cell (5, 3) the count per monitor is 5.8, so the result is 2 * 5.8 / 0.5 / 4 = 5.8.
    const TAniPoints out = Written(Name(30, 7), header);
    // a · S / T_S / k_S per monitor count.
    EXPECT_NEAR(out.CellsCounts[3][5], 2.0 * (50 + 5 + 3) / 10.0 / 0.5 / 4.0, 1e-3);
}
