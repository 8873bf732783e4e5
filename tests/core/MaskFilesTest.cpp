/*
 * Tests cell masks, with one flag per detector cell, and point masks, with flags per curve point
 * plus multipliers and offsets. Masks go through files in a temporary work directory, where both
 * the written text and the values read back are compared; other tests edit, merge and copy cells
 * in memory. Loading a cell mask depends on the detector size in GlobalSettings, so that size has
 * to be set before the load. Cells are indexed [y][x] with y growing upwards, while files and
 * Picture list the highest y first.
 */
#include "datafiles/MaskFiles.h"

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class MaskFilesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
    }

    // The lines of a file of the work directory after its "%File" header lines.
    QStringList LinesAfter(const QString& name, const QString& blockLine) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(file.readAll()).split(u"\r\n"_s);
        // The file ends in CR LF, so the split leaves an empty string at the end, which would
        // otherwise count as an extra line in the comparisons.
        lines.removeLast();
        const qsizetype start = lines.indexOf(blockLine);
        EXPECT_GE(start, 0);
        // If the block line is absent, start is -1 and all lines are returned; EXPECT_GE has
        // recorded the failure by then.
        return lines.mid(start + 1);
    }

    // Rows are passed top row first. Lines end in a bare LF, unlike the CR LF of saved files, so
    // loading these texts covers that line ending as well.
    static QByteArray AniMaskText(int sizeX, int sizeY, const QStringList& rows) {
        return (u"%File\nType=SANSMAni\nDataSizeX=%1\nDataSizeY=%2\n%Mask\n"_s.arg(sizeX).arg(
                    sizeY) +
                rows.join(u'\n') + u'\n')
            .toLatin1();
    }

    // The cells of a mask as "#"/"-" rows, top row (highest y) first, as in the file.
    static QStringList Picture(const TAniMaskFile& mask) {
        QStringList rows;
        // The counter is signed so that y >= 0 can end the loop; an unsigned one would wrap around
        // below 0.
        for (std::int32_t y = mask.DataSizeY() - 1; y >= 0; --y) {
            QString row;
            for (const std::uint8_t cell : mask.CellsMasked[static_cast<std::size_t>(y)])
                row += cell ? u'#' : u'-';
            rows << row;
        }
        return rows;
    }
};

} // namespace

TEST_F(MaskFilesTest, CellMaskIsWrittenTopRowFirstAndReadsBack) {
    GlobalSettings.DetectorSizeX = 4;
    GlobalSettings.DetectorSizeY = 2;
    TAniMaskFile mask(4, 2);
    // Cell [0][0] is the lower left corner, so it becomes the first character of the last row in
    // the file.
    mask.CellsMasked[0][0] = 1;
    mask.CommentLines() << u"kept comment"_s;
    ASSERT_EQ(mask.SaveToFile(u"one.sma"_s, {}, {}), ResultOK);
    EXPECT_EQ(LinesAfter(u"one.sma"_s, u"%Mask"_s), (QStringList{u"----"_s, u"#---"_s}));
    EXPECT_TRUE(mask.MaskLines().isEmpty()); // the cells stay the mask

    // A 6 x 4 mask with a shape that a swapped x and y or a flipped row order would change.
    GlobalSettings.DetectorSizeX = 6;
    GlobalSettings.DetectorSizeY = 4;
    // The first row is y 3 and the last is y 0: the "#" of the first row is cell [3][0], and the
    // second "#" of the last row is cell [0][1].
    const QStringList rows = {u"#-----"_s, u"-##---"_s, u"-----#"_s, u"##----"_s};
    WriteFile(u"shape.sma"_s, AniMaskText(6, 4, rows));
    TAniMaskFile loaded(2, 2); // sized to the detector by the load
    ASSERT_EQ(loaded.LoadFromFile(u"shape.sma"_s), ResultOK);
    EXPECT_TRUE(loaded.VarContentExists);
    EXPECT_EQ(loaded.NameOfFile, u"shape.sma"_s);
    EXPECT_EQ(loaded.DataSizeX(), 6);
    EXPECT_EQ(loaded.DataSizeY(), 4);
    EXPECT_EQ(Picture(loaded), rows);
    EXPECT_TRUE(loaded.CellsMasked[3][0]);
    EXPECT_TRUE(loaded.CellsMasked[0][1]);
    ASSERT_EQ(loaded.SaveToFile(u"again.sma"_s, {}, {}), ResultOK);
    EXPECT_EQ(LinesAfter(u"again.sma"_s, u"%Mask"_s), rows);

    TAniMaskFile copied(6, 4);
    TBlockFile buffer;
    ASSERT_EQ(buffer.LoadFromFile(u"shape.sma"_s, FileLocationWork, ReadFull), ResultOK);
    copied.CopyFromBuffer(buffer.Buffer, u"shape.sma"_s);
    EXPECT_TRUE(copied.VarContentExists);
    EXPECT_EQ(copied.CellsMasked, loaded.CellsMasked);
}

TEST_F(MaskFilesTest, CellMaskLoadRefusals) {
    GlobalSettings.DetectorSizeX = 64;
    GlobalSettings.DetectorSizeY = 64;
    WriteFile(u"big.sma"_s, AniMaskText(128, 128, QStringList(128, QString(128, u'-'))));
    // Row 5 from the top, which is y 58, has 63 characters instead of 64. The number of rows is
    // still right, so the line length alone causes the refusal.
    QStringList shortLine(64, QString(64, u'-'));
    shortLine[5].chop(1);
    WriteFile(u"short.sma"_s, AniMaskText(64, 64, shortLine));
    WriteFile(u"D0000001.001"_s, "%File\nType=SANSDRaw\n");
    struct TCase {
        QString Name;
        TResultCode Expected;
    };
    const TCase cases[] = {
        {u"big.sma"_s, ResultFileWrongDetectorSize},
        {u"short.sma"_s, ResultFileErrorInContent},
        {u"D0000001.001"_s, ResultFileNotMask},
        {u"missing.sma"_s, ResultFileNotFound},
        // A name from a command file never leaves the work directory.
        {u"../big.sma"_s, ResultFileNotFound},
        {u"sub/big.sma"_s, ResultFileNotFound},
    };
    for (const TCase& c : cases) {
        TAniMaskFile mask(64, 64);
        // A cell masked beforehand shows whether a refused load touches the mask.
        mask.CellsMasked[1][2] = 1;
        EXPECT_EQ(mask.LoadFromFile(c.Name), c.Expected) << c.Name.toStdString();
        EXPECT_FALSE(mask.VarContentExists) << c.Name.toStdString();
        EXPECT_TRUE(mask.CellsMasked[1][2]) << "the cells stay as they were";
    }
}

// Rectangles are given as first x, last x, first y, last y, both ends included. The first call
// masks the whole row y 2; the second is cut to x 1 .. 2 of row y 0 and turns those open cells
// into masked ones.
TEST_F(MaskFilesTest, RectangleSectorInvertAndMerge) {
    TAniMaskFile mask(6, 4);
    // Bounds beyond the mask are cut to it.
    mask.EditCellsByRectangle(-5, 100, 2, 2, EditMaskAdd);
    mask.EditCellsByRectangle(1, 2, -1, 0, EditMaskInvert);
    mask.EditCellsByRectangle(4, 3, 0, 3, EditMaskAdd); // empty
    EXPECT_EQ(Picture(mask), (QStringList{u"------"_s, u"######"_s, u"------"_s, u"-##---"_s}));
    mask.EditCellsByRectangle(0, 5, 2, 2, EditMaskRemove);
    // With row y 2 cleared, cells 1 and 2 of row y 0 are the last ones masked, so inverting leaves
    // just these two open.
    mask.Invert();
    EXPECT_EQ(Picture(mask), (QStringList{u"######"_s, u"######"_s, u"######"_s, u"#--###"_s}));

    // Merging is a logical OR: [0][0] stays masked though it is open in the other mask, [0][1] is
    // added, and [0][2], open in both, stays open.
    TBoolean2DArray other;
    other.Assign(6, 4, false);
    other[0][0] = 0;
    other[0][1] = 1;
    mask.MergeCells(other);
    EXPECT_TRUE(mask.CellsMasked[0][0]) << "merging never unmasks";
    EXPECT_TRUE(mask.CellsMasked[0][1]);
    EXPECT_FALSE(mask.CellsMasked[0][2]);

    // Sectors of a 21 x 11 mask: angles from +x towards +y.
    GlobalSettings.DetectorSizeX = 21;
    GlobalSettings.DetectorSizeY = 11;
    struct TCell {
        int X, Y;
        bool In;
    };
    // Centre (10, 10), width 40 around 350: 330 .. 360 and 0 .. 10.
    const TCell across0[] = {
        {20, 10, true}, // 0 degrees
        {20, 9, true},  // 354.3
        {20, 5, true},  // 333.4
        {20, 2, false}, // 321.3
        {10, 10, true}, // the centre itself: r 0, angle 0
        {10, 0, false}, // 270
        {0, 10, false}, // 180
        {15, 0, false}, // 296.6
    };
    TAniMaskFile across(21, 11);
    // The arguments are centre x and y, inner and outer radius, middle angle, width and mode. The
    // sector crosses 0 degrees, so one plain comparison with a lower and an upper angle would lose
    // the cells from 0 to 10. A radius of 100 reaches past the mask, which leaves the decision to
    // the angle.
    across.EditCellsBySector(10, 10, 0, 100, 350, 40, EditMaskAdd);
    for (const TCell& c : across0)
        EXPECT_EQ(across.CellsMasked[c.Y][c.X] != 0, c.In) << c.X << "," << c.Y;

    // Centre (10, 5), r 2 .. 5, width 90 around 90: 45 .. 135.
    const TCell upper[] = {
        {10, 8, true},   // 90, r 3
        {11, 8, true},   // 71.6
        {13, 7, false},  // 33.7
        {7, 7, false},   // 146.3
        {10, 2, false},  // 270
        {10, 6, false},  // r 1
        {10, 10, false}, // r 5: the outer radius is excluded
        {10, 7, true},   // r 2: the inner radius is included
    };
    TAniMaskFile sector(21, 11);
    // Radius and angle must both fit: (13, 7) has r 3.6, within 2 .. 5, but its 33.7 degrees lie
    // below 45, while (10, 6) is at 90 degrees but too close to the centre.
    sector.EditCellsBySector(10, 5, 2, 5, 90, 90, EditMaskAdd);
    for (const TCell& c : upper)
        EXPECT_EQ(sector.CellsMasked[c.Y][c.X] != 0, c.In) << c.X << "," << c.Y;

    TAniMaskFile ring(21, 11);
    // A width of 360 sets no limit on the angle, so the radius decides alone: (12, 5) at r 2
    // belongs to the ring, (13, 5) at r 3 does not.
    ring.EditCellsBySector(10, 5, 2, 3, 0, 360, EditMaskAdd);
    int inRing = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 21; ++x) {
            const double r = Distance2D(x, y, 10, 5);
            EXPECT_EQ(ring.CellsMasked[y][x] != 0, r >= 2 && r < 3) << x << "," << y;
            inRing += ring.CellsMasked[y][x];
        }
    EXPECT_GT(inRing, 0);
}

TEST_F(MaskFilesTest, PointMaskWritesExcludedAndMaskedPointsAndReadsThemBack) {
    TIsoMaskFile mask;
    mask.Only1YPerXPoint = true;
    mask.MaskNegativePoints = false;
    // The file keeps six decimals of the mantissa; the numbers chosen here come back unchanged
    // from that rounding.
    mask.CommonMultiplier = 2.5;
    mask.CommonOffset = -1e-3;
    mask.IndividualMultipliers = {1.0, 3.0};
    mask.IndividualOffsets = {0.0, 0.25};
    // Points 1 and 3 masked, point 4 excluded; a second curve of 2 points.
    mask.PointsMasked = {{0, 1, 0, 1, 1}, {0, 0}};
    // Point 4 is set in both arrays and is written as a single "X", which takes precedence over
    // "#". Reading "X" sets both flags again, so both arrays compare equal after the load.
    mask.PointsExcluded = {{0, 0, 0, 0, 1}, {0, 0}};
    ASSERT_EQ(mask.SaveToFile(u"curves.smi"_s, {}, {}), ResultOK);
    EXPECT_EQ(
        LinesAfter(u"curves.smi"_s, u"%Default"_s),
        (QStringList{u"Multiplier=2.500000e+00"_s, u"Offset=-1.000000e-03"_s, u"Only1YPerX=YES"_s,
                     u"MaskNegative=NO"_s, u"%Mask"_s, u"$DATASET"_s, u"Multiplier=1.000000e+00"_s,
                     u"Offset=0.000000e+00"_s, u"Points=-#-#X"_s, u"$DATASET"_s,
                     u"Multiplier=3.000000e+00"_s, u"Offset=2.500000e-01"_s, u"Points=--"_s}));

    TIsoMaskFile loaded;
    ASSERT_EQ(loaded.LoadFromFile(u"curves.smi"_s), ResultOK);
    EXPECT_TRUE(loaded.VarContentExists);
    EXPECT_TRUE(loaded.Only1YPerXPoint);
    EXPECT_FALSE(loaded.MaskNegativePoints);
    EXPECT_DOUBLE_EQ(loaded.CommonMultiplier, 2.5);
    EXPECT_DOUBLE_EQ(loaded.CommonOffset, -1e-3);
    EXPECT_EQ(loaded.IndividualMultipliers, mask.IndividualMultipliers);
    EXPECT_EQ(loaded.IndividualOffsets, mask.IndividualOffsets);
    EXPECT_EQ(loaded.PointsMasked, mask.PointsMasked);
    EXPECT_EQ(loaded.PointsExcluded, mask.PointsExcluded);
    EXPECT_EQ(loaded.NumberOfDataSets(), 2);
    EXPECT_EQ(loaded.NumberOfPointsInDataSet(0), 5);
    EXPECT_EQ(loaded.NumberOfPointsInDataSet(2), 0);

    // "X" without the one-y-per-x rule is refused.
    WriteFile(u"x.smi"_s, "%File\nType=SANSMIso\n%Default\nMultiplier=1\nOffset=0\n"
                          "Only1YPerX=NO\nMaskNegative=NO\n%Mask\n$DATASET\nMultiplier=1\n"
                          "Offset=0\nPoints=-X#\n");
    TIsoMaskFile refused;
    EXPECT_EQ(refused.LoadFromFile(u"x.smi"_s), ResultFileErrorInContent);
    EXPECT_FALSE(refused.VarContentExists);
    // This file exists under its plain name, but a name with a directory part is reported as not
    // found.
    EXPECT_EQ(refused.LoadFromFile(u"../curves.smi"_s), ResultFileNotFound);
}

TEST_F(MaskFilesTest, PointMaskThatCouldNotBeReadAgainIsNotSaved) {
    // Each case starts from a fresh valid mask with one curve of two points, so its one change is
    // the cause of the refusal. The mask saved as good.smi confirms that the unchanged values are
    // accepted.
    const auto valid = [] {
        TIsoMaskFile mask;
        mask.CommonMultiplier = 1.0;
        mask.CommonOffset = 0.0;
        mask.IndividualMultipliers = {1.0};
        mask.IndividualOffsets = {0.0};
        mask.PointsMasked = {{0, 1}};
        mask.PointsExcluded = {{0, 0}};
        return mask;
    };
    struct TCase {
        const char* What;
        void (*Change)(TIsoMaskFile&);
    };
    const TCase cases[] = {
        {"common multiplier undefined",
         [](TIsoMaskFile& m) { m.CommonMultiplier = UndefinedFloat; }},
        {"common offset undefined", [](TIsoMaskFile& m) { m.CommonOffset = UndefinedFloat; }},
        {"curve multiplier undefined",
         [](TIsoMaskFile& m) { m.IndividualMultipliers[0] = UndefinedFloat; }},
        {"curve offset not finite",
         [](TIsoMaskFile& m) { m.IndividualOffsets[0] = std::numeric_limits<double>::infinity(); }},
        {"curve of 0 points",
         [](TIsoMaskFile& m) {
             // Both arrays are emptied together so that their lengths still agree and the missing
             // points are the error.
             m.PointsMasked[0].clear();
             m.PointsExcluded[0].clear();
         }},
        {"excluded point without the rule", [](TIsoMaskFile& m) { m.PointsExcluded[0][0] = 1; }},
        {"no curve",
         [](TIsoMaskFile& m) {
             m.PointsMasked.clear();
             m.PointsExcluded.clear();
             m.IndividualMultipliers.clear();
             m.IndividualOffsets.clear();
         }},
    };
    TIsoMaskFile good = valid();
    ASSERT_EQ(good.SaveToFile(u"good.smi"_s, {}, {}), ResultOK);
    for (const TCase& c : cases) {
        TIsoMaskFile mask = valid();
        c.Change(mask);
        EXPECT_EQ(mask.SaveToFile(u"bad.smi"_s, {}, {}), ResultFileErrorInContent) << c.What;
        // The cases share one file name, so a file left behind by one would make the later ones
        // fail too.
        EXPECT_FALSE(QFile::exists(PathOf(u"bad.smi"_s))) << c.What;
    }
}

TEST_F(MaskFilesTest, CopiedCellsCoverTheMasksOwnSize) {
    TAniMaskFile mask(6, 4);
    mask.CellsMasked[3][5] = 1;
    TBoolean2DArray smaller;
    smaller.Assign(4, 2, false);
    smaller[0][0] = 1;
    smaller[1][3] = 1;
    // Copying replaces the cells instead of merging them: [3][5] was masked but lies outside the 4
    // x 2 source, so it ends up open. Cell [1][3] keeps its place at y 1, x 3, the fourth
    // character of the third row.
    mask.CopyCells(smaller);
    // Cells the other mask lacks are unmasked; nothing is read beyond it.
    EXPECT_EQ(Picture(mask), (QStringList{u"------"_s, u"------"_s, u"---#--"_s, u"#-----"_s}));
    TBoolean2DArray larger;
    larger.Assign(8, 5, true);
    mask.CopyCells(larger);
    EXPECT_EQ(Picture(mask), QStringList(4, u"######"_s));
}

TEST_F(MaskFilesTest, AMaskFileNamedInACommandFile) {
    WriteFile(u"beamstop.sma"_s, AniMaskText(6, 4, QStringList(4, u"#-----"_s)));
    WriteFile(u"wrong.sma"_s, AniMaskText(4, 4, QStringList(4, u"----"_s)));
    struct TCase {
        QString Line; // the "%Default" line, none when empty
        // False when the line is missing or its value is empty. The result is then ResultOK,
        // because doing without a mask file is no error.
        bool Named;
        TResultCode Result;
    };
    const TCase cases[] = {
        {QString(), false, ResultOK},
        {u"MaskFile="_s, false, ResultOK},
        {u"MaskFile=beamstop.sma"_s, true, ResultOK},
        {u"MaskFile=wrong.sma"_s, true, ResultFileWrongDetectorSize},
        {u"MaskFile=missing.sma"_s, true, ResultFileNotFound},
        // Only a plain name in the work directory.
        {u"MaskFile=../beamstop.sma"_s, true, ResultFileNotFound},
        {u"MaskFile="_s + TempDir.path() + u"/beamstop.sma"_s, true, ResultFileNotFound},
    };
    for (const TCase& c : cases) {
        TBlockFile command;
        if (!c.Line.isEmpty())
            command.DefaultLines() << c.Line;
        const TAdoptedMaskFile adopted = AdoptedMaskFileOf(command, CurrentDetectorSize());
        EXPECT_EQ(adopted.Named, c.Named) << c.Line.toStdString();
        EXPECT_EQ(adopted.Result, c.Result) << c.Line.toStdString();
        // A file that could not be loaded is still reported under the name as written, path
        // included.
        if (c.Named)
            EXPECT_EQ(u"MaskFile="_s + adopted.FileName, c.Line);
        else
            EXPECT_TRUE(adopted.FileName.isEmpty());
    }
}
