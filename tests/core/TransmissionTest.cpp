/*
 * Checks sample transmissions worked out from detector files as (sample - cadmium) / (empty beam -
 * cadmium), where raw counts are summed over the unmasked cells of an area and divided by the
 * monitor count. The fixture writes small runs whose counts follow simple formulas, and AreaSum
 * repeats the summation so that the tests can derive the expected values themselves. A test
 * changes the file names, the mask or the progress object, calls Calculate, and then compares the
 * results, the log and the screen lines.
 */
#include "processing/Transmission.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/ValueFormat.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Fills the empty transmission column of a file line: "*D0000060.001" has 13 characters, and with
// 19 blanks the dash follows after 32, exactly under the dash of the heading.
const QString ReadGap = QString(19, u' ') + u"- "_s;

double CadmiumCounts(int x, int) {
    return 1 + x;
}
// Empty and sample counts depend on both column and row, so a wrong area or mask changes their
// sums. In the area used the cadmium lies below the sample and the sample below the empty beam,
// which keeps the transmission between 0 and 1.
double EmptyCounts(int x, int y) {
    return 100 + 10 * x + y;
}
double SampleCounts(int x, int y) {
    return 60 + 5 * x + 2 * y;
}

class TransmissionTest : public RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        // The 10 is the monitor count, by which the expected sums are divided later.
        WriteRaw(60, 1, CadmiumCounts, 10, u"cd"_s);
        WriteRaw(61, 1, EmptyCounts, 10, u"empty"_s);
        WriteRaw(62, 1, SampleCounts, 10, u"sample"_s);
        WriteRaw(63, 1, CadmiumCounts, 10, u"dark"_s); // counts as low as the cadmium's
        Mask.Clear();
        // The row comes first in the index: this masks column 2 of row 1, the cell that AreaSum
        // leaves out.
        Mask.CellsMasked[1][2] = 1;
        // The leading :: is needed because the member Names hides the free function of the same
        // name.
        Names[Cadmium] = ::Names({{60, 1}});
        Names[Empty] = ::Names({{61, 1}});
        // The index is the sample number that appears in the log. Slot 0 stays unused, and the
        // empty slot 2 shows that a gap between samples is passed over.
        Samples = {{}, ::Names({{62, 1}}), {}, ::Names({{63, 1}})};
    }

    // The sum over columns 1 .. 4 and rows 0 .. 2 without the masked cell (2, 1).
    static double AreaSum(double (*counts)(int, int)) {
        // Eleven of the twelve cells count. The cadmium gives 3 * 14 - 3 = 39, the empty beam 1512
        // - 121 = 1391 and the sample 894 - 72 = 822.
        double sum = 0;
        for (int y = 0; y <= 2; ++y)
            for (int x = 1; x <= 4; ++x)
                if (!(x == 2 && y == 1))
                    sum += counts(x, y);
        return sum;
    }

    TResultCode Calculate() {
        // Columns 1 to 4 and rows 0 to 2 are also the area of AreaSum; the two must be changed
        // together.
        return CalculateTransmissions(Names, Samples, Mask, 0.0, NormalizerMoni2, 1, 4, 0, 2, true,
                                      Transmissions, Errors, true, Log);
    }

public:
    // Public because the lambdas in a test's case table reach these through a TransmissionTest
    // reference, which C++ does not allow for protected members from within the class that TEST_F
    // derives.
    TAniMaskFile Mask{SizeX, SizeY};
    TCorrectionUsedFileNames Names;
    TSampleUsedFileNames Samples;
    TFloat1DArray Transmissions;
    TFloat1DArray Errors;
    TExecutionLog Log;
    TRecordingMessages Messages;
    TRecordingProgress Progress;
};

// Uses the formatter for the transmission item, so expected lines carry the same four decimals as
// the log.
QString Text(double value) {
    return FormatItemValue(HistoryTransmission, value);
}

} // namespace

TEST_F(TransmissionTest, TransmissionsOfTheUnmaskedAreaWithLinearErrors) {
    ASSERT_EQ(Calculate(), ResultOK);
    // Per monitor count (10); errors from the counts as measured.
    const double c = AreaSum(CadmiumCounts) / 10, dc = std::sqrt(AreaSum(CadmiumCounts)) / 10;
    // The error is the root of the raw sum, divided by the monitor count afterwards: sqrt(1391) /
    // 10 is about 3.73. The root of the divided sum, sqrt(139.1), would be about 11.8.
    const double e = AreaSum(EmptyCounts) / 10, de = std::sqrt(AreaSum(EmptyCounts)) / 10;
    const double s = AreaSum(SampleCounts) / 10, ds = std::sqrt(AreaSum(SampleCounts)) / 10;
    // With the sums above this is (82.2 - 3.9) / (139.1 - 3.9) = 78.3 / 135.2, about 0.579.
    const double t = (s - c) / (e - c);
    // The relative errors of numerator and denominator are added directly, not as squares. The
    // term (ds + dc) / (s - c) has no value when sample and cadmium are equal, which is why sample
    // 3 gets error 0 and a note.
    const double dt = (std::fabs((de + dc) / (e - c)) + std::fabs((ds + dc) / (s - c))) * t;
    ASSERT_EQ(Transmissions.size(), 4u);
    EXPECT_DOUBLE_EQ(Transmissions[1], t);
    EXPECT_DOUBLE_EQ(Errors[1], dt);
    EXPECT_EQ(Transmissions[2], 0.0); // no files
    // A sample as dark as the cadmium: no error term, and the run goes on.
    EXPECT_EQ(Transmissions[3], 0.0);
    EXPECT_EQ(Errors[3], 0.0);

    const QString note = u" (sample counts equal cadmium counts: no error)"_s;
    // Comparing the whole list also fixes the order, cadmium, empty beam, then samples, and shows
    // that the empty slot 2 leaves no line.
    EXPECT_EQ(
        Log.LogList,
        (QStringList{
            u""_s, u"*Data type: \"Cadmium\""_s, u"*    Read       Transmission    - SampleName"_s,
            u"*D0000060.001"_s + ReadGap + u"cd"_s, u""_s, u"*Data type: \"EmptyHole\""_s,
            u"*    Read       Transmission    - SampleName"_s,
            u"*D0000061.001"_s + ReadGap + u"empty"_s, u""_s, u"*Data type: \"Sample1\""_s,
            u"*    Read       Transmission    - SampleName"_s,
            u"*D0000062.001"_s + ReadGap + u"sample"_s,
            u"*             "_s + Text(t) + u" +/- "_s + Text(dt), u""_s,
            u"*Data type: \"Sample3\""_s, u"*    Read       Transmission    - SampleName"_s,
            u"*D0000063.001"_s + ReadGap + u"dark"_s, u"*             0.0000"_s + note}));
    const QStringList screen = Log.ScreenLines();
    EXPECT_TRUE(screen.contains(u"=> Transmission: "_s + Text(t) + u" +/- "_s + Text(dt)));
    EXPECT_TRUE(screen.contains(u"=> Transmission: 0.0000"_s + note));
    // Skips the title and the line after it; what remains is the heading and one row for each of
    // the two samples with files.
    const QStringList summary = screen.mid(screen.indexOf(u"Summary of results:"_s) + 2);
    ASSERT_EQ(summary.size(), 3);
    EXPECT_EQ(summary[0], u"   Data file, Sample name, Transmission, +/- Error"_s);
    EXPECT_EQ(summary[1], u"D0000062.001,      sample,       "_s + Text(t) + u",    "_s + Text(dt));
    EXPECT_EQ(summary[2], u"D0000063.001,        dark,       0.0000,          "_s);
    EXPECT_EQ(Progress.Maximum, 4);
    EXPECT_EQ(Progress.Closed, 1);
}

TEST_F(TransmissionTest, MissingAndReducedCorrections) {
    // Without cadmium C = 0 and the role is reported as not used.
    Names[Cadmium].clear();
    // Without cadmium the formula shrinks to s / e = 82.2 / 139.1, about 0.591.
    Samples = {{}, ::Names({{62, 1}})};
    ASSERT_EQ(Calculate(), ResultOK);
    const double e = AreaSum(EmptyCounts) / 10, s = AreaSum(SampleCounts) / 10;
    EXPECT_DOUBLE_EQ(Transmissions[1], s / e);
    EXPECT_EQ(Log.LogList[1], u"*Data type: \"Cadmium\" - not used."_s);

    // A reduced empty beam: every transmission without error, the error column empty.
    WriteAni(64, 1, EmptyCounts, u"reduced empty"_s);
    Names[Empty] = ::Names({{64, 1}});
    // The log keeps growing from run to run, so it is emptied before the second run is examined.
    Log.ClearText();
    ASSERT_EQ(Calculate(), ResultOK);
    // The reduced empty beam is used as it stands, without division by the monitor count, while
    // the raw sample is still divided by 10: 82.2 / 1391.
    EXPECT_DOUBLE_EQ(Transmissions[1], s / AreaSum(EmptyCounts));
    EXPECT_EQ(Errors[1], 0.0);
    EXPECT_TRUE(
        Log.ScreenLines().last().endsWith(u" "_s + Text(Transmissions[1]) + u",          "_s))
        << Log.ScreenLines().last().toStdString();
}

TEST_F(TransmissionTest, StopsBeforeAnUnusableTransmission) {
    WriteRaw(65, 1, SampleCounts, 0, u"no monitor"_s);
    const QString aborted = u"***** Execution aborted due to severe error. *****"_s;
    // A negative FirstTransmission means that sample 1 was finished before the stop and must have
    // some positive value; 0 or more is the exact value expected.
    struct TCase {
        const char* What;
        std::function<void(TransmissionTest&)> Change;
        QString StopText;
        double FirstTransmission; // the sample before the stop keeps its value
    };
    // The first two cases and the user's abort stop before a sample is calculated. The other two
    // fail at sample 3, after sample 1 is done: run 65 has monitor count 0, and run 66 is not
    // written at all.
    const TCase cases[] = {
        {"no empty beam", [](TransmissionTest& t) { t.Names[Empty].clear(); },
         u"At least one data file is required for empty hole.\r\n"_s + aborted, 0.0},
        {"every cell masked",
         [](TransmissionTest& t) { t.Mask.EditCellsByRectangle(0, 5, 0, 3, EditMaskAdd); },
         u"The empty-beam counts equal the cadmium counts in the area used: no transmission can "
         u"be calculated."_s,
         0.0},
        {"monitor 0",
         [](TransmissionTest& t) {
             t.Samples[3] = ::Names({{65, 1}});
         },
         u"Data type \"No. 3\": The normalizer is not greater than 0."_s, -1},
        {"aborted by the user after the empty beam",
         [](TransmissionTest& t) { t.Progress.AbortAfterSteps = 2; }, aborted, 0.0},
        {"missing file",
         [](TransmissionTest& t) {
             t.Samples[3] = ::Names({{66, 1}});
         },
         aborted, -1},
    };
    for (const TCase& c : cases) {
        // Restores the names, samples and mask that the previous case changed. SetUp does not
        // touch the log or the abort setting, so these are reset separately.
        SetUp();
        Log.ClearText();
        Progress.AbortAfterSteps = -1;
        c.Change(*this);
        EXPECT_EQ(Calculate(), ResultNotOK) << c.What;
        const QStringList screen = Log.ScreenLines();
        EXPECT_EQ(screen.mid(screen.size() - 2), (QStringList{u""_s, c.StopText})) << c.What;
        // The screen ends with the reason for the stop, whereas the log ends with the general
        // abort line in all the cases.
        EXPECT_EQ(Log.LogList.mid(Log.LogList.size() - 2), (QStringList{u""_s, u'*' + aborted}))
            << c.What;
        EXPECT_FALSE(screen.contains(u"Summary of results:"_s)) << c.What;
        // The results are not cleared between cases, so the 0 expected for the user's abort, which
        // follows a case that left a positive value, shows that the calculation resets them
        // itself.
        if (c.FirstTransmission >= 0)
            EXPECT_EQ(Transmissions[1], c.FirstTransmission) << c.What;
        else
            EXPECT_GT(Transmissions[1], 0.0) << c.What;
    }
}

TEST_F(TransmissionTest, OneCellAreaUsesThatCellOnly) {
    Mask.Clear();
    ASSERT_EQ(CalculateTransmissions(Names, Samples, Mask, 0.0, NormalizerMoni2, 3, 3, 2, 2, false,
                                     Transmissions, Errors, false, Log),
              ResultOK);
    // The three runs share the monitor count 10, which cancels: (79 - 4) / (132 - 4) = 75 / 128.
    EXPECT_DOUBLE_EQ(Transmissions[1], (SampleCounts(3, 2) - CadmiumCounts(3, 2)) /
                                           (EmptyCounts(3, 2) - CadmiumCounts(3, 2)));
    EXPECT_FALSE(Log.ScreenLines().contains(u"Summary of results:"_s));
    EXPECT_EQ(Progress.Closed, 0) << "no progress window was asked for";
}

// A sample darker than the cadmium (an over-subtracted background, say) has a negative
// transmission; its error is that of the opposite value, never negative.
TEST_F(TransmissionTest, SampleBelowCadmiumGivesANegativeTransmissionWithAPositiveError) {
    // One count below the cadmium in each cell, 28 against 39 over the area. The lambda captures
    // nothing, so it converts to the plain function pointer that AreaSum takes.
    const auto darkCounts = [](int x, int) { return CadmiumCounts(x, 0) - 1; };
    WriteRaw(64, 1, darkCounts, 10, u"below"_s);
    Samples = {{}, ::Names({{64, 1}})};
    ASSERT_EQ(Calculate(), ResultOK);
    const double c = AreaSum(CadmiumCounts) / 10, dc = std::sqrt(AreaSum(CadmiumCounts)) / 10;
    const double e = AreaSum(EmptyCounts) / 10, de = std::sqrt(AreaSum(EmptyCounts)) / 10;
    const double s = AreaSum(darkCounts) / 10, ds = std::sqrt(AreaSum(darkCounts)) / 10;
    const double t = (s - c) / (e - c);
    // Makes sure that the counts still give the negative case, here -1.1 / 135.2, before the error
    // is compared.
    ASSERT_LT(t, 0.0);
    // The two terms are absolute values, so multiplying by -t instead of t makes the expected
    // error positive.
    const double dt = (std::fabs((de + dc) / (e - c)) + std::fabs((ds + dc) / (s - c))) * -t;
    EXPECT_DOUBLE_EQ(Transmissions[1], t);
    EXPECT_DOUBLE_EQ(Errors[1], dt);
    EXPECT_GT(Errors[1], 0.0);
    EXPECT_TRUE(
        Log.ScreenLines().contains(u"=> Transmission: "_s + Text(t) + u" +/- "_s + Text(dt)));
}
