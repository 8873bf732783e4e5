/*
 * Checks the export of data sets to other formats: the file name, the matrices of raw and
 * anisotropic data, and the curves of isotropic data. MakeExternalFileName derives a name together
 * with the run and extension that fit the format, and the curve calls are given values of that
 * kind. The functions under test return a result code and fill their output arguments. The tests
 * hand in used or stale arguments to show that old content is replaced, and is emptied on failure.
 */
#include "formats/ExportFormats.h"

#include "TestSupport.h"
#include "datafiles/Common.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Six columns and four rows: the sides differ, so swapped axes would change the result.
constexpr TDetectorSize Detector{6, 4};

class ExportFormatsTest : public TempDirTest {
protected:
    // A 6 x 4 data set whose cell [y][x] holds 10 y + x.
    static TAniPoints Points() {
        TAniPoints points;
        // The matrices are lists of rows, so the row count comes first, while the mask below takes
        // the width first.
        points.CellsCounts.assign(4, TFloat1DArray(6, 0.0));
        points.CellsErrors.assign(4, TFloat1DArray(6, 0.0));
        points.CellsInvalid.Assign(6, 4, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                points.CellsCounts[y][x] = 10 * y + x;
                // Errors are half the counts, which lets the two blocks of a written file be told
                // apart.
                points.CellsErrors[y][x] = 0.5 * (10 * y + x);
            }
        return points;
    }

    // Lines of the same block are appended in the order given, so a block may be named several
    // times.
    static TBlockFileHeader Header(std::initializer_list<std::pair<TBlock, QString>> lines) {
        TBlockFileHeader header;
        for (const auto& [block, line] : lines)
            header[block].append(line);
        return header;
    }
};

// A curve with a masked point (negative error), one with error 0 and a point with a column.
const QStringList IsoLines = {
    u"1.000e-02,2.500e+01,5.000e-01, 0.000e+00"_s,
    u"2.000e-02,1.250e+01,-2.500e-01, 0.000e+00"_s,
    u"3.000e-02,6.250e+00,0.000e+00, 0.000e+00"_s,
    u"4.000e-02,-3.125e+00,1.000e-01, 0.000e+00, 7"_s,
};

} // namespace

TEST_F(ExportFormatsTest, OutputNamesCarryRunExtensionAndContentLetter) {
    struct TCase {
        std::int32_t Run;
        std::int32_t Extension;
        TFileType Kind;
        QString ContentY; // empty: no item
        std::int32_t NameType;
        QString SampleName; // empty: no item
        QString Name;
        TResultCode Result;
    };
    // DAT names keep seven digits of the run and three of the extension; the other formats have
    // room for five and two. Thus 1234567 and 890 become 34567 and 90, with ResultShortened to
    // report the lost digits. The letter between them is F, S or N for the contents AvgFull,
    // AvgSector and FitNuc, and U where the content is absent or has no letter of its own.
    const std::vector<TCase> cases = {
        {1234, 1, RawILLZ01, u""_s, 1, u""_s, u"Z01234.Z01"_s, ResultOK},
        {123456, 67, AniILLZee, u""_s, 1, u""_s, u"Z23456.Z67"_s, ResultShortened},
        {1234, 1, RawDAT, u""_s, 1, u""_s, u"0001234U001.DAT"_s, ResultOK},
        {1234567, 890, IsoEPW, u"AvgFull"_s, 1, u""_s, u"34567F90.EPW"_s, ResultShortened},
        {1234567, 890, IsoPRN, u"AvgSector"_s, 1, u""_s, u"34567S90.PRN"_s, ResultShortened},
        {1234567, 890, IsoDAT, u"AvgSector"_s, 1, u""_s, u"1234567S890.DAT"_s, ResultOK},
        {12, 3, IsoPDH, u"FitNuc"_s, 1, u""_s, u"00012N03.PDH"_s, ResultOK},
        {1234, 1, AniDAT, u"FlipperOn"_s, 1, u""_s, u"0001234U001.DAT"_s, ResultOK},
        {1234, 1, AniDAT, u"Unheard"_s, 1, u""_s, u"0001234U001.DAT"_s, ResultOK},
        // The sample name stands in front of ".DAT" names only, exactly as it is.
        {1234, 1, IsoDAT, u""_s, 2, u"Water 1"_s, u"Water 1_0001234U001.DAT"_s, ResultOK},
        {1234, 1, IsoEPW, u""_s, 2, u"Water 1"_s, u"01234U01.EPW"_s, ResultOK},
        // A header value never becomes a path or a name the file system refuses.
        {1234, 1, RawDAT, u""_s, 2, u"a/b"_s, u""_s, ResultCantCreateFileName},
        {1234, 1, RawDAT, u""_s, 2, u"..\\b"_s, u""_s, ResultCantCreateFileName},
        {1234, 1, RawDAT, u""_s, 2, u"c:d"_s, u""_s, ResultCantCreateFileName},
        {1234, 1, RawDAT, u""_s, 2, u"tab\there"_s, u""_s, ResultCantCreateFileName},
        {1234, 1, RawDAT, u""_s, 2, u""_s, u""_s, ResultCantCreateFileName},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Name + u' ' + c.SampleName).toStdString());
        TBlockFileHeader header;
        // An empty text in the table leaves the line out of the header, so the last case tests a
        // missing sample name, not a blank one.
        if (!c.ContentY.isEmpty())
            header[FileBlock].append(u"ContentY="_s + c.ContentY);
        if (!c.SampleName.isEmpty())
            header[SampleBlock].append(u"SampleName="_s + c.SampleName);
        // Where no name can be made, the old text must be gone, so that a caller cannot go on to
        // use it.
        QString name = u"stale"_s;
        std::int32_t run = 0;
        std::int32_t extension = 0;
        EXPECT_EQ(MakeExternalFileName(Name(c.Run, c.Extension), c.Kind, header, c.NameType, name,
                                       run, extension),
                  c.Result);
        EXPECT_EQ(name, c.Name);
        if (c.Result != ResultCantCreateFileName) {
            const bool kept = c.Kind == RawDAT || c.Kind == AniDAT || c.Kind == IsoDAT;
            // The returned numbers match the name: for a short format 123456 % 100000 = 23456, for
            // a DAT name the run is unchanged.
            EXPECT_EQ(run, kept ? c.Run : c.Run % 100000);
            EXPECT_EQ(extension, kept ? c.Extension : c.Extension % 100);
        }
    }
}

TEST_F(ExportFormatsTest, MatricesOfRawAndAnisotropicData) {
    TAniPoints points = Points();
    // Half to even gives 0 for 0.5 and 2 for 2.5; rounding halves up would give 1 and 3.
    points.CellsCounts[0][1] = 0.5; // counts are written rounded half to even
    points.CellsCounts[0][2] = 2.5;
    QStringList lines;
    ASSERT_EQ(MakeRawDATLines(points, Detector, lines), ResultOK);
    EXPECT_EQ(lines, (QStringList{u"0,0,2,3,4,5"_s, u"10,11,12,13,14,15"_s, u"20,21,22,23,24,25"_s,
                                  u"30,31,32,33,34,35"_s}));

    // The set is built afresh, since the two changed counts would otherwise show in the next
    // matrix.
    points = Points();
    // The masked cell is in the second row, third column. Its count 12 is written as 0 and its
    // error 6 as 9.999e+99. The counts come first, then an empty line, then the errors.
    points.CellsInvalid[1][2] = true;
    ASSERT_EQ(MakeAniDATLines(points, Detector, lines), ResultOK);
    EXPECT_EQ(
        lines,
        (QStringList{u" 0.000e+00, 1.000e+00, 2.000e+00, 3.000e+00, 4.000e+00, 5.000e+00"_s,
                     u" 1.000e+01, 1.100e+01, 0.000e+00, 1.300e+01, 1.400e+01, 1.500e+01"_s,
                     u" 2.000e+01, 2.100e+01, 2.200e+01, 2.300e+01, 2.400e+01, 2.500e+01"_s,
                     u" 3.000e+01, 3.100e+01, 3.200e+01, 3.300e+01, 3.400e+01, 3.500e+01"_s, u""_s,
                     u" 0.000e+00, 5.000e-01, 1.000e+00, 1.500e+00, 2.000e+00, 2.500e+00"_s,
                     u" 5.000e+00, 5.500e+00, 9.999e+99, 6.500e+00, 7.000e+00, 7.500e+00"_s,
                     u" 1.000e+01, 1.050e+01, 1.100e+01, 1.150e+01, 1.200e+01, 1.250e+01"_s,
                     u" 1.500e+01, 1.550e+01, 1.600e+01, 1.650e+01, 1.700e+01, 1.750e+01"_s}));

    // A data set that does not cover the detector gives nothing.
    points.CellsErrors.pop_back();
    // Three rows of errors no longer match four detector rows. The lines of the call before are
    // cleared as well, so no half-valid matrix is left.
    EXPECT_EQ(MakeAniDATLines(points, Detector, lines), ResultOutOfRange);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ExportFormatsTest, CurvesInTheFourFormats) {
    // %Default is no block of data files: it stays out of the comment lines.
    const TBlockFileHeader header = Header({{FileBlock, u"Type=SANSDIso"_s},
                                            {FileBlock, u"Title=curve"_s},
                                            {SampleBlock, u"SampleName=water"_s},
                                            {SampleBlock, u"Pressure=n/a"_s},
                                            {SetupBlock, u"Lambda=0.6"_s},
                                            {SetupBlock, u"BeamstopX=32.5"_s},
                                            {SetupBlock, u"BeamstopY=-1.25"_s},
                                            {DefaultBlock, u"MaskFile=x.sma"_s}});
    // A block's title and its lines each get a "*", with the blocks in the order File, Sample,
    // Setup.
    const QStringList comments = {
        u"*%File"_s,          u"*Type=SANSDIso"_s,    u"*Title=curve"_s,
        u"*%Sample"_s,        u"*SampleName=water"_s, u"*Pressure=n/a"_s,
        u"*%Setup"_s,         u"*Lambda=0.6"_s,       u"*BeamstopX=32.5"_s,
        u"*BeamstopY=-1.25"_s};
    // A point needs an error above 0 to be written. The second has -0.25 and the third 0, so both
    // are dropped, while the negative count of the fourth is no obstacle.
    const QStringList usable = {IsoLines[0], IsoLines[3]};

    QStringList lines;
    ASSERT_EQ(
        MakeIsoExportLines(IsoDAT, u"1234567F890.DAT"_s, 1234567, 890, header, IsoLines, lines),
        ResultOK);
    // DAT holds the data lines alone, copied as text, so the fifth column of the last point
    // survives.
    EXPECT_EQ(lines, usable);

    ASSERT_EQ(MakeIsoExportLines(IsoEPW, u"34567F90.EPW"_s, 34567, 90, header, IsoLines, lines),
              ResultOK);
    // EPW has the same data lines, with the header comments in front.
    EXPECT_EQ(lines, comments + usable);

    ASSERT_EQ(MakeIsoExportLines(IsoPRN, u"34567F90.PRN"_s, 34567, 90, header, IsoLines, lines),
              ResultOK);
    // PRN starts with three quoted lines, the first being the file name, and keeps just x and y of
    // each point.
    EXPECT_EQ(lines, (QStringList{u"\"34567F90.PRN\""_s, u"\"X-Axis\""_s, u"\"Y-Axis\""_s,
                                  u"1.000e-02,2.500e+01"_s, u"4.000e-02,-3.125e+00"_s}));

    // A missing temperature and an unreadable pressure are written as 0.
    ASSERT_EQ(MakeIsoExportLines(IsoPDH, u"34567F90.PDH"_s, 34567, 90, header, IsoLines, lines),
              ResultOK);
    // PDH writes the numbers in its own format, so x, y and error must be readable. The third line
    // starts with the number of points written, 2 of 4, followed by run and extension. Lambda
    // closes the fourth line, the beamstop position stands in the fifth, and the header comments
    // come after the data instead of before.
    EXPECT_EQ(
        lines,
        QStringList(
            {u"34567F90.PDH"_s,
             u"SANS **** **** **** **** **** **** **** **** **** **** **** **** **** **** ****"_s,
             u"        2     34567        90         0         0         0         0         0"_s,
             u"  1.000000E+00   0.000000E+00   1.000000E+00   1.000000E+00   6.000000E-01"_s,
             u"  0.000000E+00   0.000000E+00   3.250000E+01  -1.250000E+00   0.000000E+00"_s,
             u"  1.000000E-02   2.500000E+01   5.000000E-01"_s,
             u"  4.000000E-02  -3.125000E+00   1.000000E-01"_s}) +
            comments);
}

// Every format needs the error to decide whether a point is usable, so a missing or unreadable one
// fails in all four. An unreadable x or y fails just in PDH, which has to convert it.
TEST_F(ExportFormatsTest, DataLinesThatCannotBeReadStopTheCurve) {
    struct TCase {
        const char* Name;
        QString Line;
        bool PDHOnly; // the other formats copy the line
    };
    const std::vector<TCase> cases = {
        {"two fields", u"1.000e-02,2.500e+01"_s, false},
        {"error no number", u"1.000e-02,2.500e+01,abc"_s, false},
        {"x no number", u"x,2.500e+01,1.000e-01"_s, true},
        {"y no number", u"1.000e-02,y,1.000e-01"_s, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The bad line stands between two good ones, to show that the curve is refused as a whole
        // and not cut off at that point.
        const QStringList data = {IsoLines[0], c.Line, IsoLines[3]};
        for (const TFileType kind : {IsoDAT, IsoEPW, IsoPDH, IsoPRN}) {
            QStringList lines = {u"stale"_s};
            const TResultCode expected =
                c.PDHOnly && kind != IsoPDH ? ResultOK : ResultErrorInBlock;
            EXPECT_EQ(MakeIsoExportLines(kind, u"name"_s, 1, 1, {}, data, lines), expected) << kind;
            // Lines are present exactly when the call succeeds; on failure the stale entry and the
            // good first point must both be gone.
            EXPECT_EQ(lines.isEmpty(), expected != ResultOK) << kind;
        }
    }
}
