/*
 * Tests how mask files meet the charts and the input fields that use them. A cell mask is applied
 * to a 2D chart, edited there and copied back. A point mask travels from one curve chart through a
 * file to a second chart with the same curves, and is refused by a chart whose curve count
 * differs. The last test reads the mask file name from a command header into a line edit. The
 * fixture gives the tests a temporary directory, a 6 by 4 detector and a recorder for messages.
 */
#include "datafiles/MaskFilesGui.h"

#include "CurvesHost.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "output/frmPlot2DChart.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MaskFilesGuiTest : public TempDirTest {
protected:
    // The base set-up comes first, since TempDir is used right after it. The detector size matches
    // the 6 by 4 masks below.
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
    }

    TRecordingMessages Messages;
};

// Two curves of 3 and 4 points.
class CurvesHost : public TCurvesHost {
public:
    CurvesHost() {
        Show();
        Add(MakeCurve({0.1, 0.2, 0.3}, {1, 2, 3}, u"a"_s));
        Add(MakeCurve({0.2, 0.3, 0.4, 0.5}, {2, 3, 4, 5}, u"b"_s));
    }
};

} // namespace

TEST_F(MaskFilesGuiTest, TheCellMaskIsSharedWithTheChartAndCopiedFromIt) {
    TPlot2DChartFrame chart;
    chart.DesignFrame(nullptr, frm2DChartLegend, TempDir.path());
    chart.SetDataSize(6, 4);
    chart.AddCurve({CountingCells(6, 4), u"D0000001.001"_s});

    TAniMaskFile mask(6, 4);
    mask.CellsMasked[0][0] = 1;
    mask.ApplyToFrame(chart);
    // Comparing addresses proves sharing: equal contents would also pass for a copy.
    EXPECT_EQ(&chart.CurrentMask(), &mask.CellsMasked);
    // An edit in the chart is an edit of the mask file's cells: values 20 and above.
    chart.Properties.EditMaskAction = EditMaskAdd;
    // The comparison reads 20 <= value. Counting from 0 along rows of six, the last row holds 18
    // to 23, so its cells from the third on are masked. The cell set by hand before stays masked,
    // because the action adds.
    chart.EditMaskByValue(20, CompareLE, CompareIgnore, 0);
    EXPECT_EQ(MaskRows(mask.CellsMasked),
              (QStringList{u"#-----"_s, u"------"_s, u"------"_s, u"--####"_s}));

    // Taken from a chart: a copy of its cells, no longer shared.
    TAniMaskFile copy(6, 4);
    copy.GetFromFrame(chart);
    EXPECT_EQ(MaskRows(copy.CellsMasked), MaskRows(mask.CellsMasked));
    // Changing the source after the copy was taken shows that the two no longer share cells.
    mask.CellsMasked[1][1] = 1;
    EXPECT_EQ(copy.CellsMasked[1][1], 0);
}

TEST_F(MaskFilesGuiTest, PointMasksGoThroughAFileFromOneChartToAnother) {
    CurvesHost first;
    first.Chart->Properties.Only1YPerX = false;
    first.Chart->Properties.MaskNegative = true;
    first.Chart->Properties.CommonMultiplier = 2;
    first.Chart->Properties.CommonOffset = -0.5;
    // One multiplier and one offset per curve, then one flag per point, so the flag rows have 3
    // and 4 entries like the curves. All fractions here are exact in binary, so they can be
    // compared for equality after the trip through the file.
    ASSERT_EQ(first.Chart->ApplyMask({1.5, 3}, {0.25, 0}, {{0, 0, 0}, {0, 0, 0, 0}},
                                     {{0, 1, 0}, {1, 0, 0, 1}}),
              ResultOK);
    TIsoMaskFile mask;
    mask.GetFromFrame(*first.Chart);
    EXPECT_FALSE(mask.Only1YPerXPoint);
    EXPECT_TRUE(mask.MaskNegativePoints);
    EXPECT_EQ(mask.CommonMultiplier, 2);
    EXPECT_EQ(mask.CommonOffset, -0.5);
    EXPECT_EQ(mask.IndividualMultipliers, (TFloat1DArray{1.5, 3}));
    EXPECT_EQ(mask.PointsMasked, (TPointFlags{{0, 1, 0}, {1, 0, 0, 1}}));
    ASSERT_EQ(mask.SaveToFile(u"curves.smi"_s, QString(), QString()), ResultOK);

    TIsoMaskFile loaded;
    ASSERT_EQ(loaded.LoadFromFile(u"curves.smi"_s), ResultOK);
    // A fresh chart with the same curves, so whatever mask it shows later can only come from the
    // loaded file.
    CurvesHost second;
    QStringList lines;
    EXPECT_EQ(loaded.CheckIfApplicableToFrame(*second.Chart, lines), ResultOK);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(loaded.ApplyToFrame(*second.Chart), ResultOK);
    TFloat1DArray multipliers;
    TFloat1DArray offsets;
    TPointFlags excluded;
    TPointFlags masked;
    second.Chart->GetMask(multipliers, offsets, excluded, masked);
    EXPECT_EQ(multipliers, (TFloat1DArray{1.5, 3}));
    EXPECT_EQ(offsets, (TFloat1DArray{0.25, 0}));
    EXPECT_EQ(masked, (TPointFlags{{0, 1, 0}, {1, 0, 0, 1}}));
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(MaskFilesGuiTest, APointMaskOfOtherCurvesIsFoundUnfitAndChangesNothing) {
    CurvesHost host;
    TIsoMaskFile mask;
    mask.CommonMultiplier = 1;
    mask.CommonOffset = 0;
    // Three entries for a chart of two curves. The first two flag rows fit the curves' 3 and 4
    // points, so only the number of curves is wrong.
    mask.IndividualMultipliers = {2, 2, 2};
    mask.IndividualOffsets = {0, 0, 0};
    mask.PointsExcluded = {{0, 0, 0}, {0, 0, 0, 0}, {0}};
    mask.PointsMasked = {{1, 1, 1}, {1, 1, 1, 1}, {1}};
    QStringList lines;
    EXPECT_EQ(mask.CheckIfApplicableToFrame(*host.Chart, lines), ResultNotOK);
    EXPECT_EQ(
        lines,
        QStringList{u"Different number of data files is loaded than described in the mask."_s});
    EXPECT_EQ(mask.ApplyToFrame(*host.Chart), ResultNotOK);
    TFloat1DArray multipliers;
    TFloat1DArray offsets;
    TPointFlags excluded;
    TPointFlags masked;
    host.Chart->GetMask(multipliers, offsets, excluded, masked);
    // Had the refused mask been applied even in part, a multiplier of 2 or a masked point would
    // show up here.
    EXPECT_EQ(multipliers, (TFloat1DArray{1, 1}));
    EXPECT_EQ(masked, (TPointFlags{{0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(MaskFilesGuiTest, AdoptingACommandFileShowsItsMaskFileOrClicksNoMask) {
    WriteFile(u"beamstop.sma"_s, "%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n%Mask\n"
                                 "#-----\n#-----\n#-----\n#-----\n");
    QLineEdit edit;
    QPushButton noMask;
    int noMaskClicks = 0;
    QObject::connect(&noMask, &QPushButton::clicked, [&noMaskClicks] { ++noMaskClicks; });

    TBlockFile command;
    command.DefaultLines() << u"MaskFile=beamstop.sma"_s;
    edit.setText(u"old.sma"_s);
    AdoptMaskFileFromHeader(command, &edit, &noMask);
    EXPECT_EQ(edit.text(), u"beamstop.sma"_s);
    EXPECT_TRUE(Messages.Shown.empty());

    // The file exists in the temporary directory but not in its parent. The old name is then
    // cleared and a message shown, but the button is not clicked.
    command.DefaultLines() = {u"MaskFile=../beamstop.sma"_s};
    AdoptMaskFileFromHeader(command, &edit, &noMask);
    EXPECT_TRUE(edit.text().isEmpty());
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, u"\"../beamstop.sma\": File not found."_s);
    EXPECT_EQ(Messages.Shown[0].Title, u" Tolvane - "_s);
    EXPECT_EQ(Messages.Shown[0].Buttons, OK);
    EXPECT_EQ(Messages.Shown[0].Image, Error);
    EXPECT_EQ(noMaskClicks, 0);

    // With no MaskFile entry at all, the button is clicked instead.
    command.DefaultLines().clear();
    AdoptMaskFileFromHeader(command, &edit, &noMask);
    EXPECT_EQ(noMaskClicks, 1);
}
