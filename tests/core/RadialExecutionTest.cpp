/*
 * Builds radial command files, executes them against a small measurement on disk and checks the
 * curves, the log and the windows that result. The fixture writes file 70 / 1, Made turns settings
 * into a command file, ExecuteRadialCommandFile runs it, and Written reads a curve back by its
 * extension. Output extensions count up from 2, so a second run in the same test lands in
 * extension 3. GlobalSettings is shared with the code under test, so a test that changes the
 * language has to set it back.
 */
#include "processing/RadialExecution.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "processing/RadialCommandFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

const QString DefaultErrors = u"The command file contains errors in block \"%Default\". Please "
                              u"press \"Adopt\" to display them."_s;

// The recording members are never passed to a call, yet the tests read from them what a run
// showed, counted and closed. Only Log is handed over.
class RadialExecutionTest : public RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        GlobalSettings.DetectorCellSize = 8.0;
        // Cell (x, y) counts 1 + x + 6 y, so every cell differs and a mean tells which cells went
        // in: (3, 1) holds 10, (1, 1) holds 8.
        WriteRaw(
            70, 1, [](int x, int y) { return 1 + x + 6 * y; }, 10, u"sample A"_s);
    }

    // A command file for file 70 / 1 as the window writes it: beam centre (2, 1), one sector of
    // 20 degrees around 0 (the whole detector when full), output minimum 2.
    TCommandFile Made(bool full, bool opposite,
                      const TDataFileNames& names = Names({{70, 1}})) const {
        TRadialCommandInput input;
        // The texts are matched by position, so their order matters. For example, 20 is the sector
        // width and 0.105 the wavelength resolution that the log reports.
        input.Texts = {u"0.5"_s, u"2"_s, u"2"_s, u"1"_s,     u"1"_s, u"0"_s,
                       u"20"_s,  u"0"_s, u"1"_s, u"0.105"_s, u"0"_s, u"2"_s};
        input.FullDetector = full;
        input.SectorOpposite = opposite;
        input.CalcModeIndex = IntCell;
        input.MaxInputExtension = 1;
        input.FileNames = names;
        // Headers and individual values run parallel to the file names, one default entry for each
        // file.
        input.FileHeaders.resize(names.size());
        input.IndividualValues.resize(names.size());
        TRadialCommandCheck check;
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(CheckRadialCommandInput(input, check), ResultOK);
        TCommandFile file;
        EmitRadialCommandFile(input, file);
        return file;
    }

    TIsoPoints Written(std::int32_t extension, std::int32_t run = 70) const {
        TBlockFileHeader header;
        TIsoPoints points;
        EXPECT_EQ(LoadIsotropicDataFile(Name(run, extension), header, points), ResultOK);
        return points;
    }

    TExecutionLog Log;
    TRecordingMessages Messages;
    TRecordingProgress Progress;
    TRecordingBusy Busy;
};

} // namespace

TEST_F(RadialExecutionTest, RunOfAWrittenFileReportsItsSettingsAndAppendsItsLog) {
    TCommandFile file = Made(true, true);
    // Saved before the run, as the log is appended to this file on disk and read back from it
    // below.
    ASSERT_EQ(file.SaveToFile(u"made.scr"_s, {}, {}), ResultOK);
    ASSERT_EQ(ExecuteRadialCommandFile(file, true, Log), ResultOK);
    EXPECT_EQ(Written(2).PointsY, (TFloat1DArray{9, 9, 14.45, 15})) << "159 / 11 in four digits";

    // The width reads 180.0° although Made passes 20, because the full detector is chosen.
    const QStringList screen = Log.ScreenLines().mid(2, 8);
    EXPECT_EQ(
        screen,
        (QStringList{u"No mask file used."_s, u"Radial stepwidth: 1.00 cells."_s,
                     u"Detector cell size: 8.0000000000 mm."_s, u"Sector width: 180.0°."_s,
                     u"Calculate: INT(CELL)."_s, u"sin^2(Psi) analysis: NO."_s,
                     u"Wavelength resolution Δλ/λ: 0.1050."_s, u"Beam width σ(2θ): 0.0000°."_s}));
    // The log repeats the screen lines with a leading asterisk. Six lines after the mask line come
    // the two resolutions, worded without the symbols used on the screen, then a blank line and
    // the table head.
    const qsizetype first = Log.LogList.indexOf(u"*No mask file used."_s);
    ASSERT_GT(first, 0);
    EXPECT_EQ(
        Log.LogList.mid(first + 6, 4),
        (QStringList{u"*Wavelength resolution: 0.1050."_s, u"*Beam width: 0.0000 deg."_s, QString(),
                     u"*    Read       Written    Ext Lambda   SD    BC-X   BC-Y  Sector "
                     u"- Sample name"_s}));
    EXPECT_TRUE(Log.LogList.last().startsWith(u"*Execution finished: "_s));
    EXPECT_EQ(Progress.Closed, 1);
    EXPECT_EQ(Busy.Begun, 1);
    EXPECT_TRUE(Messages.Shown.empty());

    TCommandFile again;
    ASSERT_EQ(again.LoadFromFile(u"made.scr"_s, RadCommand), ResultOK);
    // Exactly one match for each filter: the log was appended, and appended once.
    EXPECT_EQ(again.CommandLines().filter(u"Execution started: "_s).size(), 1);
    EXPECT_EQ(again.CommandLines().filter(u"D0000070.001 D0000070.002"_s).size(), 1);
}

TEST_F(RadialExecutionTest, TheFilesOppositeSectorSettingIsUsed) {
    // Around 0 degrees ring 1 holds cell (3, 1) (count 10); its opposite sector adds (1, 1) (8).
    ASSERT_EQ(ExecuteRadialCommandFile(Made(false, false), false, Log), ResultOK);
    EXPECT_EQ(Written(2).PointsY[1], 10);
    // Extension 2 is taken by the first run, so this curve goes to 3. Ring 1 becomes (10 + 8) / 2
    // = 9.
    ASSERT_EQ(ExecuteRadialCommandFile(Made(false, true), false, Log), ResultOK);
    EXPECT_EQ(Written(3).PointsY[1], 9);
}

TEST_F(RadialExecutionTest, ScreenLinesInTheUsersLanguage) {
    GlobalSettings.Language = German;
    // Needed after each change of language so that the common texts match it.
    UpdateCommonTexts();
    ASSERT_EQ(ExecuteRadialCommandFile(Made(true, true), false, Log), ResultOK);
    EXPECT_TRUE(Log.ScreenLines().contains(u"Radiale Schrittweite: 1.00 Zellen."_s));
    EXPECT_TRUE(
        Log.ScreenLines().contains(u" => Geschrieben: \"D0000070.002\" - für volle Mittelung"_s));
    // The log stays English whatever the language of the screen.
    EXPECT_TRUE(Log.LogList.contains(u"*Radial stepwidth: 1.00 cells."_s));
    GlobalSettings.Language = English;
    UpdateCommonTexts();
}

TEST_F(RadialExecutionTest, RefusedCommandFilesRunNothing) {
    struct TCase {
        QString Line;    // added to a valid "%Default" block (a later line wins)
        QString Content; // replaces the content line when not empty
        QString Message;
    };
    // The small stepwidth is refused with a message of its own instead of the general block error.
    // The last case cuts the content line short, before the 1 of beam centre (2, 1).
    const TCase cases[] = {
        {u"Lambda=0"_s, {}, DefaultErrors},
        {u"SectorOpposite=maybe"_s, {}, DefaultErrors},
        {u"MaskFile=../ring.sma"_s, {}, DefaultErrors},
        {u"RadialSteps=0.0001"_s,
         {},
         u"A radial stepwidth of 0.0001 cells gives more than 65535 points per curve."_s},
        {{}, u"70 1 2 0.5 2 2"_s, u"The command file contains errors in block \"%Commands\"."_s},
    };
    for (const TCase& c : cases) {
        // A fresh valid file for each case, so that one bad entry is tested at a time.
        TCommandFile file = Made(true, true);
        if (!c.Line.isEmpty())
            file.DefaultLines() << c.Line;
        if (!c.Content.isEmpty())
            file.CommandLines()[1] = c.Content;
        // The recorders outlive the loop pass, so they are reset to count this case alone.
        Messages.Shown.clear();
        Progress.Closed = 0;
        EXPECT_EQ(ExecuteRadialCommandFile(file, true, Log), ResultNotOK) << c.Line.toStdString();
        ASSERT_EQ(Messages.Shown.size(), 1u) << c.Line.toStdString();
        EXPECT_EQ(Messages.Shown[0].Message, c.Message);
        // A refusal comes before any logging or output, but the progress window is still closed
        // once.
        EXPECT_TRUE(Log.ScreenLines().isEmpty());
        EXPECT_FALSE(QFile::exists(WorkPath(u"D0000070.002"_s)));
        EXPECT_EQ(Progress.Closed, 1);
    }
}

// A run takes the detector, the normalizer and the read mode of the settings as it starts: a
// change between its files (here before each file is read) reaches none of them, and the curves
// equal those of a run without the change.
TEST_F(RadialExecutionTest, SettingsChangedDuringTheRunDoNotReachIt) {
    WriteRaw(
        71, 1, [](int x, int y) { return 50 - x * y; }, 10, u"sample B"_s);
    const TCommandFile file = Made(false, true, Names({{70, 1}, {71, 1}}));
    // The undisturbed run comes first and leaves the reference curves in extension 2.
    ASSERT_EQ(ExecuteRadialCommandFile(file, false, Log), ResultOK);
    // Reset because the first run has already counted its two files. Two steps afterwards prove
    // that the settings were changed for both.
    Progress.Steps = 0;
    Progress.OnStep = [](int) {
        GlobalSettings.DetectorSizeX = 8;
        GlobalSettings.DetectorSizeY = 5;
        GlobalSettings.DetectorCellSize = 5.0;
        GlobalSettings.Normalizer = NormalizerMoni1; // the files have none
        // Toggled rather than set, so the mode differs from one file to the next.
        GlobalSettings.ReadMode = GlobalSettings.ReadMode == ReadFast ? ReadFull : ReadFast;
    };
    ASSERT_EQ(ExecuteRadialCommandFile(file, false, Log), ResultOK);
    EXPECT_EQ(Progress.Steps, 2);
    for (const std::int32_t run : {70, 71}) {
        const TIsoPoints unchanged = Written(2, run);
        const TIsoPoints changed = Written(3, run);
        // Two empty curves would also compare equal, so the reference must hold points.
        ASSERT_GT(unchanged.NumberOfPoints, 0) << run;
        EXPECT_EQ(changed.PointsX, unchanged.PointsX) << run;
        EXPECT_EQ(changed.PointsY, unchanged.PointsY) << run;
        EXPECT_EQ(changed.PointsYE, unchanged.PointsYE) << run;
    }
    EXPECT_TRUE(Messages.Shown.empty());
}
