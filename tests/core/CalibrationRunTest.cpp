/*
 * Tests two calibration jobs: putting a text pre-header in front of numbered listmode files, and
 * converting water data from one detector setting to another. The merge tests write small input
 * files, run the merge through Merge(), and compare the log lines and the files on disk, so the
 * wording of a line is part of what is checked. The water tests work in memory: WaterFile()
 * supplies the counts and SameSettings() a conversion that changes nothing, from which single
 * settings are then altered. Refused input is tested for what it leaves behind as well as for what
 * it reports.
 */
#include "accessories/CalibrationRun.h"

#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"
#include "formats/ListmodePreHeader.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Tests hand plain file names to the merge, while PathOf() turns the same names into paths for
// direct access to the files.
class CalibrationRunTest : public WorkAndReadDirTest {
protected:
    // Run numbers go in as text, so their parsing is tested too. The reported lines are returned
    // in order, and comparing the whole list also catches a line too many.
    QStringList Merge(const QString& first, const QString& last,
                      const QString& header = u"preheader.txt"_s) const {
        QStringList log;
        MergeHeaderWithListmodeFiles(first, last, header,
                                     [&log](const QString& line) { log << line; });
        return log;
    }
    // EXPECT_TRUE instead of ASSERT_TRUE, because the ASSERT macros of GoogleTest need a function
    // that returns void. If the file does not open, the failure is recorded and the result is an
    // empty array.
    QByteArray Read(const QString& name) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // The pre-header of the nominal geometry, as the geometry button writes it.
    void WriteGeometryPreHeader(const QString& name) const {
        TTubeTables tables;
        MakeGeometryTubeTables(DetectorTable[DetOKRR9_112], tables);
        // On failure ASSERT_EQ leaves this helper only; the calling test goes on.
        ASSERT_EQ(WritePreHeaderFile(name, tables.Start, tables.TrueY, tables.Map, tables.Step),
                  ResultOK);
    }
};

// A 6 x 4 water file: counts 10 · (x + 1) + y, errors a tenth, cell (2, 1) invalid.
TAniPoints WaterFile() {
    TAniPoints points;
    points.CellsCounts.assign(4, TFloat1DArray(6));
    points.CellsErrors.assign(4, TFloat1DArray(6));
    points.CellsInvalid.Assign(6, 4, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // No count is below 10, so a test can divide by any of them to get a conversion
            // factor. Cell (2, 1) holds 10 · 3 + 1 = 31 with an error of 3.1.
            points.CellsCounts[y][x] = 10.0 * (x + 1) + y;
            points.CellsErrors[y][x] = points.CellsCounts[y][x] / 10;
        }
    // Assign() above takes the width first, but elements are addressed row first: [1][2] is x = 2,
    // y = 1.
    points.CellsInvalid[1][2] = true;
    points.DataType = AniData;
    return points;
}

// The second four values repeat the first four, so source and destination agree and each cell's
// factor is 1. The values are matched to the fields by position: reordering the fields of
// TWaterConversion would change their meaning without a compile error.
TWaterConversion SameSettings() {
    return {4.0, 2.0, 1.5, 1.0, 4.0, 2.0, 1.5, 1.0};
}

} // namespace

TEST_F(CalibrationRunTest, MergeNamesAndRunLimits) {
    struct TName {
        std::int32_t Run;
        const char* Source;
        const char* Destination;
    };
    // The source name keeps the last five digits of the run (1234567 gives r34567), the
    // destination name has seven, padded with zeros (42 gives M0000042).
    for (const TName& c : {TName{1234567, "vks_listmode_r34567_s000.mdat", "M1234567.md2"},
                           TName{42, "vks_listmode_r00042_s000.mdat", "M0000042.md2"},
                           TName{9999999, "vks_listmode_r99999_s000.mdat", "M9999999.md2"}}) {
        EXPECT_EQ(MergeSourceName(c.Run), QString::fromLatin1(c.Source));
        EXPECT_EQ(MergeDestinationName(c.Run), QString::fromLatin1(c.Destination));
    }
    struct TRange {
        std::int32_t First, Last;
        bool Valid;
    };
    // A range may hold at most 100000 runs, both ends included: 1..100000 and 9900000..9999999
    // just fit, 1..100001 does not. In a longer range the five digits of the source name would
    // repeat, as runs 1 and 100001 both give r00001. Run 10000000 no longer fits the seven digits
    // of the destination name.
    for (const TRange& c :
         {TRange{1, 1, true}, TRange{1, 100000, true}, TRange{9900000, 9999999, true},
          TRange{0, 1, false}, TRange{-5, 3, false}, TRange{5, 4, false}, TRange{1, 100001, false},
          TRange{9999999, 10000000, false}})
        EXPECT_EQ(MergeRunsValid(c.First, c.Last), c.Valid) << c.First << ".." << c.Last;
}

TEST_F(CalibrationRunTest, MergeJoinsPreHeaderAndSourcesAndGoesOnAfterAMissingSource) {
    WriteFile(u"preheader.txt"_s, "Type=OKR-R9-Listmode\r\nSizeY=112\r\n\r\nEndOfPreHeader\r\n");
    WriteFile(u"vks_listmode_r00041_s000.mdat"_s, "events of 41");
    WriteFile(u"vks_listmode_r00043_s000.mdat"_s, "events of 43");
    WriteFile(u"M0000043.md2"_s, "an old merge, replaced");
    // The leading blank of the second number must not upset the parsing. Run 42 has no source, so
    // it gets a log line but no output, and run 43 is still merged. Its destination already exists
    // and has to be overwritten, not appended to.
    EXPECT_EQ(Merge(u"41"_s, u" 43"_s),
              (QStringList{u"=> Written: M0000041.md2"_s,
                           u"\"vks_listmode_r00042_s000.mdat\": File not found."_s,
                           u"=> Written: M0000043.md2"_s}));
    // The header is compared as raw bytes, so its CRLF line ends and its blank line must reach the
    // merged file unchanged.
    const QByteArray header = Read(u"preheader.txt"_s);
    EXPECT_EQ(Read(u"M0000041.md2"_s), header + "events of 41");
    EXPECT_EQ(Read(u"M0000043.md2"_s), header + "events of 43");
    EXPECT_FALSE(QFile::exists(PathOf(u"M0000042.md2"_s)));
}

// A merged file that cannot be saved is the one its line names; a missing source is named
// above.
TEST_F(CalibrationRunTest, MergeNamesTheMergedFileThatCannotBeSaved) {
    WriteFile(u"preheader.txt"_s, "Type=OKR-R9-Listmode\r\nEndOfPreHeader\r\n");
    WriteFile(u"vks_listmode_r00001_s000.mdat"_s, QByteArray(4000, 'e'));
    WriteFile(u"vks_listmode_r00002_s000.mdat"_s, QByteArray(4000, 'e'));
    // A disk that takes nothing.
    if (QFile::exists(u"/dev/full"_s)) {
        // The destination name becomes a link to /dev/full, a device that can be opened but fails
        // writes with "no space left". The merge thus meets a full disk under its own output name.
        // Systems without the device skip this part.
        ASSERT_TRUE(QFile::link(u"/dev/full"_s, PathOf(u"M0000001.md2"_s)));
        EXPECT_EQ(Merge(u"1"_s, u"1"_s),
                  QStringList{u"\"M0000001.md2\": Not saved - disk is full."_s});
    }
    // Declared outside the block so that the limit is lifted before the checks run. A limit of
    // 1000 has room for the 38 bytes of the header but not for the 4000 of the events, so the
    // merged file cannot be completed, and no partial file may remain.
    QStringList log;
    {
        const TFileSizeLimit limit(1000);
        log = Merge(u"2"_s, u"2"_s);
    }
    EXPECT_EQ(log, QStringList{u"\"M0000002.md2\": Can't write file."_s});
    EXPECT_FALSE(QFile::exists(PathOf(u"M0000002.md2"_s)));
}

TEST_F(CalibrationRunTest, MergeRefusesBeforeWritingAnything) {
    WriteFile(u"preheader.txt"_s, "Type=OKR-R9-Listmode\r\nEndOfPreHeader\r\n");
    WriteFile(u"noend.txt"_s, "Type=OKR-R9-Listmode\r\nSizeY=112\r\n");
    // Both required lines are present here, but Type comes second. The file is still refused: Type
    // has to be the first line.
    WriteFile(u"notype.txt"_s, "Version=1\r\nType=OKR-R9-Listmode\r\nEndOfPreHeader\r\n");
    WriteFile(u"vks_listmode_r00001_s000.mdat"_s, "events");
    // Starts with the closing quote, so a case only has to put the opening quote and the file name
    // in front.
    const QString notPreHeader = u"\": Not a listmode pre-header file (\"Type=OKR-R9-Listmode\" "
                                 u"... \"EndOfPreHeader\"). Nothing merged."_s;
    struct TCase {
        QString First, Last, Header, Line;
    };
    const QString runError = u"Error in run numbers"_s;
    // The run errors cover zero, negative, reversed, non-numeric and empty input, then a range one
    // run too long and a last run of eight digits. A header name with a path is refused even where
    // the full path leads to an existing file.
    const TCase cases[] = {
        {u"0"_s, u"1"_s, u"preheader.txt"_s, runError},
        {u"-1"_s, u"1"_s, u"preheader.txt"_s, runError},
        {u"2"_s, u"1"_s, u"preheader.txt"_s, runError},
        {u"1"_s, u"x"_s, u"preheader.txt"_s, runError},
        {u""_s, u"1"_s, u"preheader.txt"_s, runError},
        {u"1"_s, u"100001"_s, u"preheader.txt"_s, runError},
        {u"9999999"_s, u"10000000"_s, u"preheader.txt"_s, runError},
        {u"1"_s, u"1"_s, u"..\\preheader.txt"_s,
         u"\"..\\preheader.txt\": Can't create file name."_s},
        {u"1"_s, u"1"_s, PathOf(u"preheader.txt"_s),
         u"\""_s + PathOf(u"preheader.txt"_s) + u"\": Can't create file name."_s},
        {u"1"_s, u"1"_s, u"missing.txt"_s, u"\"missing.txt\": File not found."_s},
        {u"1"_s, u"1"_s, u"noend.txt"_s, u"\"noend.txt"_s + notPreHeader},
        {u"1"_s, u"1"_s, u"notype.txt"_s, u"\"notype.txt"_s + notPreHeader},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.First.toStdString() + " " + c.Last.toStdString() + " " +
                     c.Header.toStdString());
        // A source for run 1 lies ready, so a merge that went on after its refusal would show up
        // here as a second line or as M0000001.md2.
        EXPECT_EQ(Merge(c.First, c.Last, c.Header), QStringList{c.Line});
        EXPECT_FALSE(QFile::exists(PathOf(u"M0000001.md2"_s)));
    }
}

// The geometry pre-header merged with the acquisition's events is an .md2 file that imports.
TEST_F(CalibrationRunTest, MergedFileImportsThroughTheListmodeReader) {
    using namespace ListmodeFixtures;
    WriteGeometryPreHeader(u"PreHeaderFromGeometry.txt"_s);
    // Turns a tube number into the first two arguments of MesytecNeutron(): the first goes up
    // every 8 tubes and starts again at 56. Tube 56 gives (0, 0) just like tube 0, so the buffers
    // must tell them apart, by their first argument of 0 or 1.
    const auto neutron = [](int tube, int position, int stamp) {
        return MesytecNeutron(tube % 56 / 8, tube % 8, position, 100, stamp);
    };
    WriteFile(u"vks_listmode_r00007_s000.mdat"_s,
              MesytecData({MesytecBuffer(0, 1, 0, {neutron(0, 0, 10)}),
                           MesytecBuffer(1, 1, 0, {neutron(56, 480, 20)})}));
    ASSERT_EQ(Merge(u"7"_s, u"7"_s, u"PreHeaderFromGeometry.txt"_s),
              QStringList{u"=> Written: M0000007.md2"_s});
    TDataFile imported;
    ASSERT_EQ(imported.ImportFromWTLMesydaq2LM(u"M0000007.md2"_s, ChannelDefsOfWidths({1'000'000}),
                                               0, std::numeric_limits<std::int32_t>::max(), 0.0, 0,
                                               LargestInt64, 0, 0),
              ResultOK);
    // Only one channel width was given, so both events belong in channel 0. Rows run against the
    // tube numbers, row = 111 - tube, hence 111 and 111 - 56 = 55. The sum of 2 shows that no
    // event was lost or counted twice.
    const TInteger2DBlock& cells = imported.Channels[0].ChannelDetector;
    EXPECT_EQ(cells[111][24], 1); // tube 0: row 111, 200 mm
    EXPECT_EQ(cells[55][60], 1);  // tube 56: row 55, 500 mm
    EXPECT_EQ(imported.Channels[0].ChannelSum, 2);
}

// The distance is in m, cell sizes in mm, offsets in cells, and the result is scaled so that near
// the beam it is the cell's area at whatever distance. In the slanted case 60 cells of 8 mm are
// 480 mm at 1 m; cos³ of that angle is about 0.73, which gives about 47, below the bound of 51.2.
TEST(CellSolidAngle, SymmetricCellsAndCellsNearTheBeam) {
    // 10 m away, a 5 mm cell near the beam subtends nearly its area.
    EXPECT_NEAR(CellSolidAngle(10.0, 0, 0, 5.0, 5.0), 25.0, 25e-6);
    EXPECT_NEAR(CellSolidAngle(10.0, 0, 0, 5.0, 8.0), 40.0, 40e-6);
    // Seen at a slant, a cell far out subtends less than its area.
    EXPECT_LT(CellSolidAngle(1.0, 60, 0, 8.0, 8.0), 0.8 * 64.0);
    // Mirrored offsets must agree up to rounding. The swapped pair (3, 7) gives the same value
    // only because the cell is square.
    const double angle = CellSolidAngle(2.0, 7.0, 3.0, 8.3, 8.3);
    for (const auto& [dx, dy] : {std::pair{-7.0, 3.0}, {7.0, -3.0}, {-7.0, -3.0}, {3.0, 7.0}})
        EXPECT_NEAR(CellSolidAngle(2.0, dx, dy, 8.3, 8.3), angle, 1e-9 * angle) << dx << dy;
}

TEST(WaterConversion, FactorsErrorsAndInvalidCells) {
    const TAniPoints source = WaterFile();
    TAniPoints dest;
    ASSERT_EQ(ConvertWaterData(source, SameSettings(), 6, 4, 8.3, dest), ResultOK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_NEAR(dest.CellsCounts[y][x], source.CellsCounts[y][x], 1e-9) << x << y;
            EXPECT_NEAR(dest.CellsErrors[y][x], source.CellsErrors[y][x], 1e-9) << x << y;
            EXPECT_EQ(dest.CellsInvalid[y][x], source.CellsInvalid[y][x]) << x << y;
        }

    // Twice the distance, same centre: a quarter near the beam, more further out, where the
    // nearer setting sees the cell more at a slant. The corrections scale as Cd / Cs.
    TWaterConversion farther = SameSettings();
    // Doubling the distance gives about (1 / 2)² = 0.25 and the corrections 3 / 1.5 = 2, so near
    // the beam about half remains: 31 becomes about 15.5.
    farther.SourceDistance = 1.0;
    farther.DestDistance = 2.0;
    farther.DestCorrection = 3.0;
    farther.SourceCorrection = 1.5;
    ASSERT_EQ(ConvertWaterData(source, farther, 6, 4, 8.3, dest), ResultOK);
    // Cell (2, 1) is half a row from the beam centre, near enough for a tolerance of one in a
    // thousand. It is also the invalid cell: it is converted like the others and keeps its mark.
    const double nearBeam = dest.CellsCounts[1][2] / source.CellsCounts[1][2];
    EXPECT_NEAR(nearBeam, 2 * 0.25, 2 * 0.25 * 1e-3);
    EXPECT_NEAR(dest.CellsErrors[1][2] / source.CellsErrors[1][2], nearBeam, 1e-12);
    EXPECT_GT(dest.CellsCounts[3][5] / source.CellsCounts[3][5], nearBeam);
    EXPECT_TRUE(dest.CellsInvalid[1][2]);
    EXPECT_FALSE(dest.CellsInvalid[1][3]);
    // Cells symmetric to the beam centre (2, 1.5) get the same factor.
    EXPECT_NEAR(dest.CellsCounts[0][1] / source.CellsCounts[0][1],
                dest.CellsCounts[3][3] / source.CellsCounts[3][3], 1e-12);

    // A setting that is not > 0, or a source of another size than the detector, converts nothing.
    dest = WaterFile();
    for (double TWaterConversion::*setting :
         {&TWaterConversion::SourceDistance, &TWaterConversion::DestBeamcenterX,
          &TWaterConversion::SourceCorrection, &TWaterConversion::DestCorrection}) {
        for (const double bad : {0.0, -1.0, UndefinedFloat}) {
            TWaterConversion conversion = SameSettings();
            // The pointer to member selects the field to spoil, and WaterSettingAtFault() has to
            // return that same pointer.
            conversion.*setting = bad;
            EXPECT_EQ(ConvertWaterData(source, conversion, 6, 4, 8.3, dest), ResultOutOfRange);
            EXPECT_TRUE(WaterSettingAtFault(conversion) == setting) << bad;
        }
    }
    // Settings so far out that the solid angles or the converted counts overflow or vanish give
    // no factor at all: no file of zeros or of undefined numbers may be written from them. The
    // window names the setting to blame.
    for (const auto& [setting, bad] : {std::pair{&TWaterConversion::SourceDistance, 1e300},
                                       {&TWaterConversion::SourceDistance, 1e154},
                                       {&TWaterConversion::DestDistance, 1e308},
                                       {&TWaterConversion::DestDistance, 1e-300},
                                       {&TWaterConversion::SourceBeamcenterX, 1e300},
                                       {&TWaterConversion::DestBeamcenterY, 1e200},
                                       {&TWaterConversion::SourceCorrection, 1e-320}}) {
        // These values are all > 0, so they pass the simple check and fail only in the arithmetic.
        // A source correction of 1e-320 makes 1 / 1e-320 overflow to infinity, and a destination
        // distance of 1e308 makes (4 / 1e308)² vanish to zero.
        TWaterConversion conversion = SameSettings();
        conversion.*setting = bad;
        EXPECT_EQ(ConvertWaterData(source, conversion, 6, 4, 8.3, dest), ResultOutOfRange) << bad;
        EXPECT_TRUE(WaterSettingAtFault(conversion) == setting) << bad;
    }
    // A source of another size than the detector: its header would not describe the output.
    for (const auto& [sizeX, sizeY] : {std::pair{7, 4}, {6, 5}, {5, 4}, {6, 3}})
        EXPECT_EQ(ConvertWaterData(source, SameSettings(), sizeX, sizeY, 8.3, dest),
                  ResultWrongFileSize)
            << sizeX << "x" << sizeY;
    // Still the 10 from WaterFile(), so no refused call has written to this cell.
    EXPECT_EQ(dest.CellsCounts[0][0], 10.0);
}

TEST(WaterConversion, OutputHeaderIsACopyWithTheNewSettings) {
    TBlockFileHeader source;
    source[SetupBlock] = QStringList{u"SD=1.000"_s};
    TWaterConversion conversion = SameSettings();
    conversion.DestDistance = 12.3456;
    conversion.DestBeamcenterX = 60.126;
    conversion.DestBeamcenterY = 7;
    const TBlockFileHeader header = WaterOutputHeader(source, conversion);
    // The new distance is appended after the old SD line, which stays. Distances get three
    // decimals (12.3456 gives 12.346), beam centres two (60.126 gives 60.13, and 7 gives 7.00).
    EXPECT_EQ(header[SetupBlock], (QStringList{u"SD=1.000"_s, u"SD=12.346"_s}));
    EXPECT_EQ(header[HistoryBlock], (QStringList{u"BeamcenterX=60.13"_s, u"BeamcenterY=7.00"_s}));
    // A second conversion starts again from the loaded header.
    EXPECT_EQ(WaterOutputHeader(source, conversion)[SetupBlock].size(), 2);
    // If the function changed its input, the SD lines would pile up with each conversion of the
    // same file.
    EXPECT_EQ(source[SetupBlock].size(), 1);
}
