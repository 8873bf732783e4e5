/*
 * Runs the whole polarization analysis on small synthetic detector files and compares its output
 * files, log lines and messages with values worked out independently here. The fixture writes
 * cadmium, empty-beam, transmission and sample files from simple count formulas and fills the
 * run's input; a test then changes some of these and starts a single run or a batch. Expected
 * results follow a fixed chain: measured transmissions go through Corrected, and its result goes
 * with the sample counts into Separated. Recording objects for window, log, messages and progress
 * gather what a run reports. Changes to files or input belong after SetUp, which overwrites them,
 * and before the run.
 */
#include "processing/PolarisRun.h"

#include "PolarisFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Serves two checks: it is the message itself when the empty-beam file is gone, and with a leading
// '*' it is the log entry expected after a stop once the log has begun.
const QString Aborted = u"***** Execution aborted due to severe error. *****"_s;

// The transmission counts of a channel lie K / 100 of the way from the cadmium to the empty
// beam in every cell, so its transmission is K / 100 exactly.
double CadmiumCounts(int x, int) {
    return 1 + x;
}
double Beam(int x, int y) {
    return 1 + x + y;
}
// With K = 20, cell x = 2, y = 1 has cadmium 3, beam 4, empty 403 and transmission counts 83, so
// (83 - 3) / (403 - 3) = 0.2. The ratio is the same for any choice of cells, which lets a test set
// a mask or area without changing the expected transmission.
double EmptyCounts(int x, int y) {
    return CadmiumCounts(x, y) + 100 * Beam(x, y);
}
// The sample counts differ by channel, row and column, so a swap of any of them shows.
double SampleCounts(int channel, int x, int y) {
    // For channel 0 the cell (1, 0) gives 42 and (0, 1) gives 41, while channel 1 starts at 50 in
    // (0, 0).
    return 40 + 10 * channel + (channel + 2) * x + (2 * channel + 1) * y;
}

// The window of the run: records what the run asks of it.
class TRecordingRunWindow final : public TPolarisRunWindow {
public:
    void MarkInputs(const TPolarisInputCheck& ACheck) override { Marks.push_back(ACheck); }
    void GroupLoaded(std::int32_t AGroup, const TTableContent& AContent) override {
        Calls << u"Group %1: %2"_s.arg(AGroup).arg(AContent.FileNames.size());
    }
    void ShowInputPage() override { Calls << u"Input page"_s; }
    void ShowOutputPage() override { Calls << u"Output page"_s; }

    // Marks and Calls grow over the life of the fixture; a second SetUp does not empty them, so a
    // test with several runs sees the entries of all of them in order.
    std::vector<TPolarisInputCheck> Marks;
    QStringList Calls;
};

// Fixture with a complete valid input: after SetUp alone, Run succeeds and writes its results
// under run 38. Tests therefore need to state just their deviation from that state.
class PolarisRunTest : public RunDirTest {
protected:
    // Some tests call this again halfway to get back to valid files and input. It rewrites the
    // files listed here and resets Input, but leaves Window, Log, Messages and Progress as they
    // are, so those must be cleared by the caller where old entries would disturb a check.
    void SetUp() override {
        RunDirTest::SetUp();
        // Monitors of 1: the normalisation leaves the counts as they are.
        WritePolaris({.Run = 10, .Counts = CadmiumCounts, .Moni2 = 1});
        WritePolaris({.Run = 11, .Counts = EmptyCounts, .Moni2 = 1});
        // These values keep the divisors of the calculation away from zero: 0.20 * 0.50 - 0.35 *
        // 0.30 = -0.005 for the separation, and 0.50 - 0.30 = 0.20 for the recommended flipper
        // efficiency. A new set has to keep both nonzero or a normal run will stop.
        WriteTransmissions({20, 35, 30, 50});
        for (int channel = 0; channel < 4; ++channel)
            WritePolaris({.Run = 30 + channel,
                          .Counts = [channel](int x, int y) { return SampleCounts(channel, x, y); },
                          .From = u"11:0%1:00"_s.arg(channel),
                          .To = u"11:0%1:30"_s.arg(channel),
                          .Moni2 = 1});
        // The Off / Off group has a second file: it gives the outputs their run and header.
        WritePolaris({.Run = 38,
                      .Counts = [](int x, int y) { return 1000 + x + y; },
                      .From = u"11:30:00"_s,
                      .To = u"11:40:00"_s,
                      .Flipper = u"0"_s,
                      .SampleName = u"last"_s,
                      .ExtraSample = u"Fl1Frequency=500\nFl1Amplitude=2\nFl1Pickup=0.3\n"_s,
                      .Moni2 = 1});

        // Starts from an empty input so that nothing a test changed before a repeated SetUp
        // survives, such as an added file, a mask name or another kind.
        Input = {};
        Input.Detector = {.SizeX = SizeX, .SizeY = SizeY};
        Input.Groups.TransCorrections[0].FileNames = Names({{10, 1}});
        Input.Groups.TransCorrections[1].FileNames = Names({{11, 1}});
        for (int channel = 0; channel < 4; ++channel) {
            // Channel order is the same in all groups: 0 is On / On, 1 is On / Off, 2 is Off / On
            // and 3 is Off / Off, flipper first and analyzer second. Transmission runs are 20 +
            // channel and sample runs 30 + channel.
            Input.Groups.TransSamples[channel].FileNames = Names({{20 + channel, 1}});
            Input.Groups.AniSamples[channel].FileNames = Names({{30 + channel, 1}});
        }
        // Appended after run 33, so the group's first file still supplies the counts while the
        // last one supplies run number and header.
        Input.Groups.AniSamples[3].FileNames.push_back(Name(38, 1));
        // With p = 0.9 and e = 0.8 the divisor p*e + p - 1 is 0.62, well away from the zero that
        // would stop the run.
        Input.PolarizerEfficiency = 0.9;
        Input.FlipperEfficiency = 0.8;
        Input.CellTransmission = 0.95;
        Input.Normalizer = NormalizerMoni2;
    }

    // The transmission files of the four channels, runs 20 .. 23.
    static void WriteTransmissions(const std::array<int, 4>& k) {
        // K is captured by value because the count function is a separate object handed on to the
        // file writer. Since a channel has one transmission file here, its transmission is
        // constant in time and the sample times do not alter the expected results.
        for (int channel = 0; channel < 4; ++channel)
            WritePolaris(
                {.Run = 20 + channel,
                 .Counts = [c = k[static_cast<std::size_t>(channel)]](
                               int x, int y) { return CadmiumCounts(x, y) + c * Beam(x, y); },
                 .From = u"10:0%1:00"_s.arg(channel),
                 .To = u"10:0%1:30"_s.arg(channel),
                 .Moni2 = 1});
    }

public:
    // This and the members below are public because test cases reach them through a PolarisRunTest
    // reference from inside a derived test class, where C++ refuses access to protected non-static
    // members.
    TResultCode Run() { return PolarisAnalysisRun(Input, Window, Log); }

    // Returns an empty string when nothing was shown, so it can be streamed into a failure text
    // after a successful run as well.
    QString LastMessage() const {
        return Messages.Shown.empty() ? QString() : Messages.Shown.back().Message;
    }

    static bool Exists(int run, int extension) {
        return QFile::exists(WorkPath(Name(run, extension).FullName));
    }

    TPolarisRunInput Input;
    TRecordingRunWindow Window;
    TExecutionLog Log;
    // Run hands over just Input, Window and Log, yet messages and progress of the run are recorded
    // here too. Both objects must therefore exist before a run starts and outlive it, which
    // members of the fixture do.
    TRecordingMessages Messages;
    TRecordingProgress Progress;
};

// The corrected transmissions of the four channels from their measured ones.
std::array<double, 4> Corrected(const std::array<double, 4>& t, double p, double e) {
    // Mixes the two flipper states of the same analyzer state: 0 with 2, and 1 with 3. For t[0] =
    // 0.2105, t[2] = 0.3158, p = 0.9 and e = 0.8, the first value is (0.9 * 0.2105 - 0.28 *
    // 0.3158) / 0.62 = 0.163. Callers must keep d nonzero; there is no check here.
    const double d = p * e + p - 1;
    return {(p * t[0] - (1 - p * e) * t[2]) / d, (p * t[1] - (1 - p * e) * t[3]) / d,
            (p * e * t[2] - (1 - p) * t[0]) / d, (p * e * t[3] - (1 - p) * t[1]) / d};
}

// The four spin channels of one cell: Out[0] --, Out[1] -+, Out[2] +-, Out[3] ++.
std::array<double, 4> Separated(const std::array<double, 4>& i, const std::array<double, 4>& ct,
                                double p, double e) {
    // Two inversions in one formula: ct undoes the analyzer cell within a flipper state, and p and
    // e undo the imperfect polarizer and flipper between the states. With p = e = 1 the first
    // output shrinks to (ct[3]*i[0] - ct[2]*i[1]) / (ct[0]*ct[3] - ct[1]*ct[2]). Because ct comes
    // from Corrected with the same p and e, d equals t[0]*t[3] - t[1]*t[2] of the measured values,
    // here -0.005 / 0.95² = -0.00554.
    const double d = (ct[0] * ct[3] - ct[1] * ct[2]) * (p * e + p - 1);
    return {(p * (ct[3] * i[0] - ct[2] * i[1]) + (1 - p * e) * (ct[2] * i[3] - ct[3] * i[2])) / d,
            (p * (ct[0] * i[1] - ct[1] * i[0]) + (1 - p * e) * (ct[1] * i[2] - ct[0] * i[3])) / d,
            ((1 - p) * (ct[2] * i[1] - ct[3] * i[0]) + p * e * (ct[3] * i[2] - ct[2] * i[3])) / d,
            ((1 - p) * (ct[1] * i[0] - ct[0] * i[1]) + p * e * (ct[0] * i[3] - ct[1] * i[2])) / d};
}

double Near(double expected) {
    // Rounding to four digits shifts a value by at most 0.05 %, so 0.2 % leaves some room; the
    // absolute term keeps the tolerance above zero when the expected value is zero.
    return 2e-3 * std::fabs(expected) + 1e-9; // four significant digits in the file
}

} // namespace

// Checks a full run from end to end: calls to the window, cell values and errors of the four
// output files, the header they inherit, and the transmission table in the log.
TEST_F(PolarisRunTest, SeparatesTheFirstSampleFilesIntoFourSpinChannels) {
    // The sample On / On .. Off / Off: channel 2 a reduced file with one invalid cell.
    WritePolaris({.Run = 32,
                  .Counts = [](int x, int y) { return SampleCounts(2, x, y); },
                  .From = u"11:02:00"_s,
                  .To = u"11:02:30"_s,
                  .Flipper = u"0"_s,
                  .Reduced = true,
                  .Invalid = [](int x, int y) { return x == 4 && y == 1; }});
    ASSERT_EQ(Run(), ResultOK) << LastMessage().toStdString();
    EXPECT_TRUE(Messages.Shown.empty()) << LastMessage().toStdString();
    EXPECT_EQ(Progress.Finished, QStringList{u"The calculation has been executed."_s});
    // Groups 3 to 6 are the transmission groups and 7 to 10 the sample groups. Group 10 reports
    // two files because run 38 was appended to it, and the output page comes last, after the
    // loading.
    EXPECT_EQ(Window.Calls, (QStringList{u"Group 3: 1"_s, u"Group 4: 1"_s, u"Group 5: 1"_s,
                                         u"Group 6: 1"_s, u"Group 7: 1"_s, u"Group 8: 1"_s,
                                         u"Group 9: 1"_s, u"Group 10: 2"_s, u"Output page"_s}));

    const double p = 0.9, e = 0.8, cell = 0.95;
    // The transmission through the analyzer cell includes the empty cell's own 0.95, which is
    // divided out: 0.20 / 0.95 = 0.2105.
    const std::array<double, 4> t = {0.20 / cell, 0.35 / cell, 0.30 / cell, 0.50 / cell};
    const std::array<double, 4> ct = Corrected(t, p, e);
    // Run 38 lends its number, not its counts. Its counts start at 1000 while those of run 33
    // start at 70, so using the wrong file of the group would miss the expected values by far.
    const int outputRun = 38;
    const char* contents[] = {"Polaris--", "Polaris-+", "Polaris+-", "Polaris++"};
    for (int o = 0; o < 4; ++o) {
        // Written ++ first: extension 100 for Out[3] .. 103 for Out[0].
        const TDataFileName name = Name(outputRun, 103 - o);
        TBlockFileHeader header;
        TAniPoints points;
        ASSERT_EQ(LoadDataFile(name, header, points), ResultOK) << name.FullName.toStdString();
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileContentY),
                  QString::fromLatin1(contents[o]));
        for (int y = 0; y < SizeY; ++y)
            for (int x = 0; x < SizeX; ++x) {
                std::array<double, 4> counts{};
                std::array<double, 4> errors{};
                for (int i = 0; i < 4; ++i) {
                    counts[i] = SampleCounts(i, x, y);
                    // Raw files have the square root of the counts as error, while the reduced
                    // file of channel 2 brings errors of its own at 10 %. In cell (0, 0) that is 6
                    // for 60 counts instead of 7.75, so recomputing the errors from the counts
                    // would show.
                    errors[i] = i == 2 ? 0.1 * counts[i] : std::sqrt(counts[i]);
                }
                const double expected = Separated(counts, ct, p, e)[o];
                // The output is linear in the inputs: its weights are its values for unit inputs.
                double variance = 0;
                for (int i = 0; i < 4; ++i) {
                    std::array<double, 4> unit{};
                    unit[i] = 1;
                    // A unit input in channel i returns the weight k of that channel, and the
                    // squares of k times the channel's error add up to the variance. Transmission
                    // errors do not enter this sum.
                    const double k = Separated(unit, ct, p, e)[o];
                    variance += k * errors[i] * k * errors[i];
                }
                const auto sy = static_cast<std::size_t>(y), sx = static_cast<std::size_t>(x);
                const bool invalid = x == 4 && y == 1;
                // Channel 2 enters all four outputs, so its one invalid cell has to be invalid in
                // each of them, and no other cell may be.
                EXPECT_EQ(points.CellsInvalid[sy][sx] != 0, invalid) << o << " " << x << "," << y;
                if (invalid)
                    continue;
                EXPECT_NEAR(points.CellsCounts[sy][sx], expected, Near(expected))
                    << o << " " << x << "," << y;
                EXPECT_NEAR(points.CellsErrors[sy][sx], std::sqrt(variance),
                            Near(std::sqrt(variance)))
                    << o << " " << x << "," << y;
            }
    }

    // The header of the last Off / Off file, without the items of a single measurement.
    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(outputRun, 100), header, points), ResultOK);
    EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileType), u"SANSDAni"_s);
    EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleName), u"last"_s);
    EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleFl1Setting), u"0"_s);
    // The output combines several measurements, so start and end times of a single one must be
    // gone from the header, as must the flipper's frequency, amplitude and pickup that run 38 was
    // written with. The flipper setting above stays.
    for (const TItem item : {FileFromDate, FileFromTime, FileToDate, FileToTime})
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, item), ItemNotFound) << item;
    for (const TItem item : {SampleFl1Frequency, SampleFl1Amplitude, SampleFl1Pickup})
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, item), ItemNotFound) << item;
    EXPECT_TRUE(header[CounterBlock].isEmpty());
    double total = 0; // over every cell, the invalid one as calculated
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x)
            total += Separated({SampleCounts(0, x, y), SampleCounts(1, x, y), SampleCounts(2, x, y),
                                SampleCounts(3, x, y)},
                               ct, p, e)[3];
    // Index 3 of Separated is the ++ channel, which is the file with extension 100 read above.
    EXPECT_NEAR(GetHeaderItemFloat(header, HistoryBlock, HistoryTotalSum), total, 1e-4);
    QFile file(WorkPath(Name(outputRun, 100).FullName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks at the raw bytes because an empty block after loading could also come from a block
    // heading without items.
    EXPECT_FALSE(file.readAll().contains("%Counter"));

    const QStringList screen = Log.ScreenLines();
    // Each output at its own planned extension: no note.
    EXPECT_EQ(screen.filter(u"=> Written: "_s),
              (QStringList{u"=> Written: \"D0000038.100\" for POLARIS++"_s,
                           u"=> Written: \"D0000038.101\" for POLARIS+-"_s,
                           u"=> Written: \"D0000038.102\" for POLARIS-+"_s,
                           u"=> Written: \"D0000038.103\" for POLARIS--"_s}));

    // Step 2: the channel On / On, its file the reference (time 0), with the transmission error
    // of the counts; the corrected value has none, and blanks take the place of its error.
    double c = 0, empty = 0, sample = 0;
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x) {
            c += CadmiumCounts(x, y);
            empty += EmptyCounts(x, y);
            sample += CadmiumCounts(x, y) + 20 * Beam(x, y);
        }
    // The relative errors of empty beam and sample are added linearly, not in quadrature, and each
    // takes the sum of the roots of signal and cadmium over their difference. The result is scaled
    // by the measured transmission 0.2 / cell.
    const double dt = (std::fabs((std::sqrt(empty) + std::sqrt(c)) / (empty - c)) +
                       std::fabs((std::sqrt(sample) + std::sqrt(c)) / (sample - c))) *
                      0.2 / cell;
    const auto text = [](double value) { return FormatItemValue(HistoryTransmission, value); };
    const int head = static_cast<int>(screen.indexOf(u"Step 2: Results of transmissions"_s));
    ASSERT_GE(head, 0);
    // The cell factor cancels in both recommendations. For e it leaves (0.9 * (0.20 - 0.35) + 0.35
    // - 0.30) / (0.9 * 0.20) = -0.472, and for p it leaves 0.05 / (0.15 + 0.8 * 0.20) = 0.161. The
    // synthetic data are not physical, so a value outside 0 to 1 is expected and still printed.
    EXPECT_EQ(
        screen.mid(head + 3, 4),
        (QStringList{u"Efficiency of polarizer p: 0.900."_s,
                     u" => recommended efficiency of flipper e for this value of p: "_s +
                         FormatItemValue(DefaultFlipperEfficiency,
                                         (p * (t[0] - t[1]) + t[1] - t[2]) / (p * (t[3] - t[2]))) +
                         u'.',
                     u"Efficiency of flipper e: 0.800."_s,
                     u" => recommended efficiency of polarizer p for this value of e: "_s +
                         FormatItemValue(DefaultPolarizerEfficiency,
                                         (t[1] - t[2]) / (t[1] - t[0] + e * (t[3] - t[2]))) +
                         u'.'}));
    const int table = static_cast<int>(
        screen.indexOf(u"  Data file      Time [s]        T-Measured         T-Corrected"_s, head));
    ASSERT_GE(table, 0);
    EXPECT_EQ(screen[table - 3], u"Scattering contribution: \"On / On\""_s);
    // The 11 blanks are as wide as the " +/- " and the error they replace, which keeps the columns
    // aligned.
    EXPECT_EQ(screen[table + 1], u"D0000020.001   0.000000000   "_s + text(0.2 / cell) +
                                     u" +/- "_s + text(dt) + u"   "_s + text(ct[0]) +
                                     QString(11, u' '));
}

// Existing files must not be overwritten. The planned extensions 100 to 103 move past the two
// taken ones to 102 to 105, and the log marks the change for all four outputs, even where a number
// such as 102 was planned for another one.
TEST_F(PolarisRunTest, OutputsTakeTheNextFreeExtensionsAndUnwrittenOnesEndTheRun) {
    Write(Name(38, 100).FullName, u"taken"_s);
    Write(Name(38, 101).FullName, u"taken"_s);
    ASSERT_EQ(Run(), ResultOK);
    const QStringList screen = Log.ScreenLines();
    EXPECT_EQ(screen.filter(u"=> Written: "_s),
              (QStringList{u"=> Written: \"D0000038.102\" for POLARIS++ - new extension!"_s,
                           u"=> Written: \"D0000038.103\" for POLARIS+- - new extension!"_s,
                           u"=> Written: \"D0000038.104\" for POLARIS-+ - new extension!"_s,
                           u"=> Written: \"D0000038.105\" for POLARIS-- - new extension!"_s}));

    // Only 999 is left: the first output takes it, the other three are listed at the end.
    for (int extension = 106; extension <= 998; ++extension)
        Write(Name(38, extension).FullName, u"taken"_s);
    // A partly written result counts as a failure, but the file that did get an extension is kept
    // and logged. The three failures share a single message with one detail line each.
    EXPECT_EQ(Run(), ResultNotOK);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message, u"Some result files have not been written."_s);
    EXPECT_EQ(Messages.Shown[0].Details,
              QStringList(3, u" => No more extensions available for run 38."_s));
    EXPECT_EQ(Messages.Shown[0].Image, Error);
    EXPECT_TRUE(Log.ScreenLines().contains(
        u"=> Written: \"D0000038.999\" for POLARIS++ - new extension!"_s));
    EXPECT_EQ(Progress.Finished.size(), 1) << "only the first run";
}

TEST_F(PolarisRunTest, AreaMaskAndAReducedEmptyBeamInTheTransmissions) {
    // A reduced empty beam brings no count errors: blanks stand for every error.
    WritePolaris({.Run = 11, .Counts = EmptyCounts, .Reduced = true});
    TAniMaskFile mask(SizeX, SizeY);
    // Mask and area change which cells are summed, while the ratio of the sums remains 0.2, so the
    // expected transmission is the same as for the full detector.
    mask.EditCellsByRectangle(2, 2, 1, 1, EditMaskAdd);
    ASSERT_EQ(mask.SaveToFile(u"cell.sma"_s, QString(), QString()), ResultOK);
    Input.MaskFileName = u"cell.sma"_s;
    Input.FullDetector = false;
    Input.Area = {1, 4, 0, 2};
    ASSERT_EQ(Run(), ResultOK) << LastMessage().toStdString();
    const QStringList screen = Log.ScreenLines();
    EXPECT_TRUE(screen.contains(u"Mask file: \"cell.sma\"."_s));
    EXPECT_TRUE(screen.contains(u"Detector cells used: X=(  1,  4), Y=(  0,  2)."_s));
    EXPECT_TRUE(screen.contains(u"Transmission of empty analyzer cell: 0.9500."_s));
    const int table = static_cast<int>(
        screen.indexOf(u"  Data file      Time [s]        T-Measured         T-Corrected"_s));
    ASSERT_GE(table, 0);
    const QString line = screen[table + 1];
    // The 14 blanks are the 11 of the absent error plus the three-space gap before the corrected
    // value.
    EXPECT_TRUE(line.startsWith(u"D0000020.001   0.000000000   "_s +
                                FormatItemValue(HistoryTransmission, 0.2 / 0.95) +
                                QString(14, u' ')))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QString(11, u' '))) << line.toStdString();
}

// All input checks run before anything is read, and their findings arrive in one MarkInputs call
// instead of stopping at the first.
TEST_F(PolarisRunTest, InputErrorsAreCountedAndMarked) {
    Input.PolarizerEfficiency = 1.5;
    Input.FlipperEfficiency = UndefinedFloat;
    Input.CellTransmission = 0.0; // would divide every transmission by zero
    Input.FullDetector = false;
    // Order is first column, last column, first row, last row, so entries 1 and 3 are the ones
    // marked. With the two efficiencies, the cell transmission and the mask this makes 6 errors.
    Input.Area = {2, 1, 0, 4}; // last column before the first, last row beyond the detector
    Input.MaskFileName = u"missing.sma"_s;
    EXPECT_EQ(Run(), ResultNotOK);
    EXPECT_EQ(LastMessage(),
              u"The input values contain 6 errors, which have been marked with color."_s);
    ASSERT_EQ(Window.Marks.size(), 1u);
    const TPolarisInputCheck& marks = Window.Marks[0];
    EXPECT_TRUE(marks.PolarizerInvalid && marks.FlipperInvalid && marks.CellTransmissionInvalid);
    EXPECT_EQ(marks.AreaInvalid, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_TRUE(marks.MaskInvalid);
    EXPECT_TRUE(Window.Calls.isEmpty()) << "nothing read";

    // Edits that are all valid: the mask alone is one error.
    SetUp();
    Input.MaskFileName = u"missing.sma"_s;
    EXPECT_EQ(Run(), ResultNotOK);
    EXPECT_EQ(LastMessage(),
              u"The input values contain 1 errors, which have been marked with color."_s);
    EXPECT_FALSE(Exists(38, 100));
}

// Each case starts from a valid setup, breaks one thing and expects an error message, no output
// file, and a log that is either untouched or properly ended.
TEST_F(PolarisRunTest, EachStopEndsTheRunWithItsMessage) {
    struct TCase {
        const char* What;
        std::function<void(PolarisRunTest&)> Change;
        QString Message;
        // False where the stop comes before the first log line, as for the efficiency divisor or a
        // group without files; then the log must still be empty.
        bool Started; // the log was begun
    };
    const TCase cases[] = {
        {"p = 1 / (1 + e)",
         [](PolarisRunTest& t) {
             // Both values are valid on their own, so the input check lets them pass, but 0.5 *
             // 1.0 + 0.5 - 1 is 0.
             t.Input.PolarizerEfficiency = 0.5;
             t.Input.FlipperEfficiency = 1.0;
         },
         u"Division by zero in p*e + p - 1."_s, false},
        {"a sample group lost its file",
         [](PolarisRunTest&) { QFile::remove(WorkPath(u"D0000031.001"_s)); },
         u"The group \"Sample On / Off\" holds no data files any more."_s, false},
        {"no empty beam", [](PolarisRunTest&) { QFile::remove(WorkPath(u"D0000011.001"_s)); },
         Aborted, true},
        {"a time that cannot be read",
         [](PolarisRunTest&) { WritePolaris({.Run = 22, .To = u""_s, .Flipper = u"0"_s}); },
         u"\"D0000022.001\": No valid time information found."_s, true},
        {"two transmissions at the same time",
         [](PolarisRunTest& t) {
             // Runs 22 and 26 then share the centre time 10:02:15, and a line through two points
             // at one time has no slope. Run 22 is written again so that the two files match in
             // everything but their number.
             WritePolaris({.Run = 26, .From = u"10:02:00"_s, .To = u"10:02:30"_s, .Moni2 = 1});
             WritePolaris({.Run = 22, .From = u"10:02:00"_s, .To = u"10:02:30"_s, .Moni2 = 1});
             t.Input.Groups.TransSamples[2].FileNames.push_back(Name(26, 1));
         },
         u"Transmission fit for scattering contribution \"Off / On\" failed."_s, true},
        {"equal transmissions of the analyzer-On and -Off channels of flipper Off",
         [](PolarisRunTest&) {
             // Channels 2 and 3 both at 0.30 make M3 - M2 zero, the divisor of the recommended
             // flipper efficiency. The divisor for p stays at 0.35 - 0.20 and does not stop the
             // run first.
             WriteTransmissions({20, 35, 30, 30});
         },
         u"Division by zero in p*(M3 - M2)."_s, true},
        {"transmissions that make the separation singular",
         [](PolarisRunTest&) {
             // 0.20 * 0.30 equals 0.40 * 0.15, so the determinant vanishes for the corrected
             // transmissions too. The differences between the channels remain nonzero, which lets
             // the recommended efficiencies pass and the run reach the separation.
             WriteTransmissions({20, 40, 15, 30});
         },
         u"Division by zero in (CT0*CT3 - CT1*CT2)*(p*e + p - 1)."_s, true},
        {"a sample file whose counts cannot be read",
         [](PolarisRunTest&) {
             // The header is complete, so times and monitor can be read, but three counts stand
             // where 6 x 4 = 24 are declared. The stop therefore comes when the counts are read,
             // after the log has begun.
             Write(u"D0000031.001"_s, u"%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=4\n"
                                      u"FromTime=11:00:00\nToTime=11:01:00\n%Counter\nSum=6\n"
                                      u"Time=100\nMoni2=1\n%Counts\n1,2,3\n"_s);
         },
         FormatText(CommonTexts().NumberFormatError, {u"D0000031.001"_s}), true},
    };
    for (const TCase& c : cases) {
        // Undoes the files and input of the previous case. Messages and log are cleared separately
        // since SetUp keeps them, and the checks below rely on seeing this case's entries alone.
        SetUp();
        Messages.Shown.clear();
        Log.ClearText();
        c.Change(*this);
        EXPECT_EQ(Run(), ResultNotOK) << c.What;
        EXPECT_EQ(LastMessage(), c.Message) << c.What;
        EXPECT_EQ(Messages.Shown.back().Image, Error) << c.What;
        EXPECT_FALSE(Exists(38, 100)) << c.What;
        EXPECT_EQ(!Log.ScreenLines().isEmpty(), c.Started) << c.What;
        if (c.Started) {
            // The stop in the log, then the end of the execution.
            EXPECT_TRUE(Log.LogList.contains(u'*' + Aborted)) << c.What;
            EXPECT_TRUE(Log.ScreenLines().contains(c.Message)) << c.What;
            EXPECT_TRUE(Log.ScreenLines().last().startsWith(u"Execution finished: "_s)) << c.What;
            EXPECT_EQ(Progress.Closed, 1) << c.What;
            EXPECT_TRUE(Progress.Finished.isEmpty()) << c.What;
        }
        // Reset here because Closed counts on across cases and the check expects exactly one
        // closing per run.
        Progress.Closed = 0;
    }
}

// This kind has no analyzer-On measurements, so channels 0 and 2 are empty and neither the
// separation nor the recommended efficiencies can be formed. The run still logs the transmissions,
// then returns ResultNotOK with a warning, not an error.
TEST_F(PolarisRunTest, TheMagnetCellReportsTransmissionsAndWritesNoFiles) {
    Input.Kind = PolarisKindMagnetCell;
    for (int channel : {0, 2}) {
        Input.Groups.TransSamples[channel] = {};
        Input.Groups.AniSamples[channel] = {};
    }
    EXPECT_EQ(Run(), ResultNotOK);
    const QString text = u"Separating the sample scattering is not available for the magnet-cell "
                         u"kind; no data files were written."_s;
    EXPECT_EQ(LastMessage(), text);
    EXPECT_EQ(Messages.Shown.back().Image, Warning);
    const QStringList screen = Log.ScreenLines();
    EXPECT_TRUE(screen.contains(text));
    EXPECT_TRUE(screen.contains(u"Scattering contribution: \"Off / Off\""_s));
    EXPECT_FALSE(screen.contains(u"Scattering contribution: \"On / On\""_s));
    EXPECT_TRUE(screen.contains(u"Efficiency of flipper e: 0.800."_s));
    for (const QString& line : screen)
        EXPECT_FALSE(line.contains(u"recommended"_s)) << line.toStdString();
    EXPECT_FALSE(Exists(38, 100));
}

TEST_F(PolarisRunTest, ABatchRunsEachLineAndStopsAtABadOne) {
    for (int channel = 0; channel < 4; ++channel)
        WritePolaris({.Run = 40 + channel,
                      .Counts = [channel](int x, int y) { return SampleCounts(channel, x, y) + 7; },
                      .From = u"12:0%1:00"_s.arg(channel),
                      .To = u"12:0%1:30"_s.arg(channel),
                      .Moni2 = 1});
    Write(u"batch.txt"_s, u"30 31 32 33\n\n40,41,42,43\n  \n1 2 3\n30 31 32 33\n"_s);
    EXPECT_EQ(PolarisBatchRun(u"batch.txt"_s, Input, Window, Log), ResultNotOK);
    EXPECT_EQ(LastMessage(), u"Line 5 of the batch file does not hold four valid run numbers."_s);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Progress.Finished, QStringList(2, u"The calculation has been executed."_s));
    for (const int run : {33, 43})
        for (int extension = 100; extension <= 103; ++extension)
            EXPECT_TRUE(Exists(run, extension)) << run << "." << extension;
    // A repeated run of 30 to 33 would find 100 to 103 taken and move on to 104, so this file's
    // absence proves the batch stopped.
    EXPECT_FALSE(Exists(33, 104)) << "the last line was not run again";
    EXPECT_FALSE(Exists(38, 100)) << "the sample groups hold the batch's files";
    EXPECT_EQ(Window.Calls.mid(0, 5),
              (QStringList{u"Input page"_s, u"Group 7: 1"_s, u"Group 8: 1"_s, u"Group 9: 1"_s,
                           u"Group 10: 1"_s}));
    // The batch works on the caller's input and leaves the files of the last valid line in its
    // sample groups; run 38 from SetUp is gone from there.
    EXPECT_EQ(Input.Groups.AniSamples[3].FileNames, Names({{43, 1}}));

    // Run numbers outside 1 .. 9999999 and files that cannot be read.
    const struct {
        QString Name;
        QString Content;
        QString Message;
    } bad[] = {
        {u"big.txt"_s, u"1 2 3 10000000\n"_s,
         u"Line 1 of the batch file does not hold four valid run numbers."_s},
        {u"zero.txt"_s, u"\n0 2 3 4 5\n"_s,
         u"Line 2 of the batch file does not hold four valid run numbers."_s},
        {u"absent.txt"_s, {}, u"The batch file \"absent.txt\" cannot be read."_s},
        {u"../batch.txt"_s, {}, u"The batch file \"../batch.txt\" cannot be read."_s},
    };
    for (const auto& b : bad) {
        // An empty content means the file is not created, which is what the unreadable cases need.
        if (!b.Content.isEmpty())
            Write(b.Name, b.Content);
        Messages.Shown.clear();
        EXPECT_EQ(PolarisBatchRun(b.Name, Input, Window, Log), ResultNotOK);
        EXPECT_EQ(LastMessage(), b.Message);
        EXPECT_EQ(Messages.Shown.size(), 1u) << "nothing run";
    }
}
