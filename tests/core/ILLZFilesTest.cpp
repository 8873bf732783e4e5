/*
 * Checks the conversion between the program's own data files and Z files, in two forms: Z01 for
 * raw counts and Zee for reduced data with errors. Exports load a data file, build the Z lines
 * from its header and kept block lines, and are compared byte for byte or read back. Imports turn
 * Z lines into a header and block content, write these as a data file and load that, so the round
 * trips cover the normal loader too. A Z file has seven header lines followed by 512 lines of
 * eight counts, and a Zee file may add 512 lines of errors. The remaining tests call the line
 * functions directly with damaged or unusual input.
 */
#include "formats/ILLZFiles.h"

#include "ForeignFixtures.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/DataFiles.h"
#include "formats/ImportSource.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyFormat.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ForeignFixtures;

namespace {

// The header items of the source files after the type, before "%Counts".
const QString DefaultItems =
    u"DataSizeX=64\nDataSizeY=64\nFromDate=12.03.2021\nFromTime=10:11:12\nToDate=12.03."
    u"2021\nToTime=10:21:12\n"
    u"Title=Water 1mm\n%Sample\nSampleName=H2O in quartz\n%Setup\nLambdaC=6000\n"
    u"Collimation=8\n"_s;

// A count of cell k that tells the cells apart.
int CellCount(int k) {
    // Neighbouring cells mostly differ by 3, so a shifted value shows up. Cell 64 gives 192, and
    // cell 4095 gives 107 * 3 + 4 = 325.
    return k % 997 * 3 + k / 997;
}

class ILLZFilesTest : public WorkAndReadDirTest {
protected:
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        // The detector size is global state that Export hands on to MakeILLZLines, so it is set
        // before each test. The cell loops below count on 64 by 64.
        GlobalSettings.DetectorSizeX = ILLZDetectorSize;
        GlobalSettings.DetectorSizeY = ILLZDetectorSize;
    }

    // The header must end with a line break, because "%Counts" is appended directly. Without
    // errors no "%Errors" block is written at all.
    void WriteDataFile(const TDataFileName& name, const QString& header, const QStringList& counts,
                       const QStringList& errors = {}) const {
        QString text = header + u"%Counts\n"_s + counts.join(u'\n') + u'\n';
        if (!errors.isEmpty())
            text += u"%Errors\n"_s + errors.join(u'\n') + u'\n';
        WriteFile(name.FullName, text.toLatin1());
    }

    // Reads the source as the export does, once, with its counts lines kept.
    TResultCode Export(TFileType kind, const TDataFileName& source, const QString& outName,
                       QStringList& lines, TAniPoints& points) const {
        TBlockFileHeader header;
        // Loading also fills the global BlockLineLists that MakeILLZLines reads below. Nothing may
        // load another file between the two calls, or the lines would no longer belong to this
        // header.
        const TResultCode loaded = LoadDataFile(source, header, points, true);
        EXPECT_EQ(loaded, ResultOK);
        // A Z file has room for five digits of the run and two of the extension, so the leading
        // digits are dropped: run 1234567 with extension 890 becomes 34567 and 90.
        return MakeILLZLines(kind, outName, source.Run % 100000, source.Extension % 100, header,
                             BlockLineLists[CountsBlock], BlockLineLists[ErrorsBlock],
                             GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY, lines);
    }

    // Imports a Z file into a data file of the name and loads that.
    TResultCode Import(const QString& zName, TFileType kind, const TDataFileName& name,
                       TBlockFileHeader& header, TAniPoints& points) const {
        // The header read from the Z file stays local. The caller gets the one loaded from the
        // written data file, so an item lost in writing is noticed.
        TBlockFileHeader imported;
        QStringList content;
        const TResultCode read = LoadILLZFile(zName, kind, imported, content);
        // A refused Z file returns its own result code before anything is written; the caller's
        // header and points are left as they were.
        if (read != ResultOK)
            return read;
        EXPECT_EQ(WriteImportedDataFile(name, imported, content), ResultOK);
        // Z files have no monitor: the time normalizes.
        return LoadDataFileContent(name, header, points, NormalizerTime);
    }
};

} // namespace

TEST_F(ILLZFilesTest, RawDataExportsAsZ01ByteForByte) {
    const TDataFileName source = Name(1234, 1);
    // The sum fits the counts: each line holds 0 to 7, which add up to 28, and 28 * 512 = 14336.
    WriteDataFile(source,
                  u"%File\nType=SANSDRaw\n"_s + DefaultItems +
                      u"%Counter\nSum=14336\nTime=600\nMoni2=1000\n"_s,
                  ZBlockLines([](int k) { return QString::number(k % 8); }, u","_s));
    QStringList lines;
    TAniPoints points;
    ASSERT_EQ(Export(RawILLZ01, source, u"Z01234.Z01"_s, lines, points), ResultOK);
    ASSERT_EQ(SaveStringsToFile(lines, PathOf(u"Z01234.Z01"_s)), ResultOK);

    // The run takes six columns and the extension three, both right-aligned. ZFixedLines supplies
    // the last three of the seven header lines.
    QStringList expected = {u"  1234  1"_s + ZLine0Tail, u"Water 1mm"_s, Z01Numbers, Z01Names};
    expected += ZFixedLines;
    // Raw counts are separated by commas and each ends in a point, although they are whole
    // numbers.
    for (int line = 0; line < 512; ++line)
        expected.append(u"0.,1.,2.,3.,4.,5.,6.,7."_s);
    // Opened without text mode, so the line endings are compared as well.
    QFile written(PathOf(u"Z01234.Z01"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), TextFileBytes(expected));
}

TEST_F(ILLZFilesTest, AnisotropicDataExportsAsZeeByteForByte) {
    const TDataFileName source = Name(1234, 67);
    // Each value fills exactly ten columns, and the sign takes the place of the blank. A negative
    // value therefore touches the one before it, as in "2.500e-01-3.000e+00", and the line can
    // only be split by columns.
    const QString counts =
        u" 1.000e+00 2.500e-01-3.000e+00 0.000e+00 4.000e+03 5.000e-05 6.000e+00 7.000e+00"_s;
    // Errors are read as magnitudes; a minus sign that is no exponent's is written as a blank.
    const QString errors =
        u"-1.000e-01 1.000e-03 9.999e+99 2.000e+00-2.000e+00 3.000E-01 4.000e+00 5.000e+00"_s;
    WriteDataFile(source,
                  u"%File\nType=SANSDAni\n"_s + DefaultItems + u"%History\nTotalTime=600\n"_s,
                  QStringList(512, counts), QStringList(512, errors));
    QStringList lines;
    TAniPoints points;
    ASSERT_EQ(Export(AniILLZee, source, u"Z01234.Z67"_s, lines, points), ResultOK);
    ASSERT_EQ(SaveStringsToFile(lines, PathOf(u"Z01234.Z67"_s)), ResultOK);

    // Time and sum are written as 0 for reduced data, even though the source has a total time of
    // 600. The sample name is cut to eight characters, while the wavelength 6000 appears as 6.00.
    QStringList expected = {u"  1234 67"_s + ZLine0Tail, u"Water 1mm"_s,
                            u" 0.00 0.00 0.00 0.00 0.00 6.00 8.00   0.00000        0.        0."_s,
                            u"H2O in q  12.03.2021    10:11:12  12.03.2021    10:21:12"_s};
    expected += ZFixedLines;
    // The counts lines go into the file unchanged, with the errors as a second set of 512 lines
    // after them.
    expected += QStringList(512, counts);
    expected += QStringList(
        512, u" 1.000e-01 1.000e-03 9.999e+99 2.000e+00 2.000e+00 3.000E-01 4.000e+00 5.000e+00"_s);
    QFile written(PathOf(u"Z01234.Z67"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), TextFileBytes(expected));
}

TEST_F(ILLZFilesTest, RawDataSurvivesZ01AndBack) {
    struct TCase {
        const char* Name;
        QString Items;     // the source's header before "%Counts"
        QString FromDate;  // expected after the round trip
        QString Title;     // expected; "*NotFound" when absent
        double Time;       // expected
        QString TimeField; // columns 36-45 of line 2
    };
    const QString dates = u"FromTime=10:11:12\nToDate=12.03.2021\nToTime=10:21:12\n"_s;
    const QString rest =
        u"%Sample\nSampleName=H2O in quartz\n%Setup\nLambdaC=6000\nCollimation=8\n%Counter\n"
        u"Sum=123456789\nMoni2=1000\n"_s;
    // Time is stored in units of 0.6, a hundredth of a minute if the header counts seconds: 600
    // becomes 1000 and 7200 becomes 12000. The field keeps ten columns, so more digits before the
    // point mean fewer after it.
    const std::vector<TCase> cases = {
        {"ten minutes",
         u"%File\nType=SANSDRaw\nDataSizeX=64\nDataSizeY=64\nFromDate=12.03.2021\nTitle=Water 1mm\n"_s +
             dates + rest + u"Time=600\n"_s,
         u"12.03.2021"_s, u"Water 1mm"_s, 600, u"1000.00000"_s},
        // 12000 time units need one decimal less to keep the field's ten columns.
        {"two hours",
         u"%File\nType=SANSDRaw\nDataSizeX=64\nDataSizeY=64\nFromDate=12.03.2021\nTitle=Water 1mm\n"_s +
             dates + rest + u"Time=7200\n"_s,
         u"12.03.2021"_s, u"Water 1mm"_s, 7200, u"12000.0000"_s},
        // A date too long for its field is cut; the fields after it stay in place.
        {"long date",
         u"%File\nType=SANSDRaw\nDataSizeX=64\nDataSizeY=64\nFromDate=2021-03-12X\nTitle=Water 1mm\n"_s +
             dates + rest + u"Time=600\n"_s,
         u"2021-03-12"_s, u"Water 1mm"_s, 600, u"1000.00000"_s},
        {"no title",
         u"%File\nType=SANSDRaw\nDataSizeX=64\nDataSizeY=64\nFromDate=12.03.2021\n"_s + dates +
             rest + u"Time=600\n"_s,
         u"12.03.2021"_s, ItemNotFound, 600, u"1000.00000"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Run and extension are longer than a Z file can hold, so this also checks that the last
        // five and last two digits are used, as in the name Z34567.Z90.
        const TDataFileName source = Name(1234567, 890);
        WriteDataFile(source, c.Items,
                      ZBlockLines([](int k) { return QString::number(CellCount(k)); }, u","_s));
        QStringList lines;
        TAniPoints exported;
        ASSERT_EQ(Export(RawILLZ01, source, u"Z34567.Z90"_s, lines, exported), ResultOK);
        // Seven header lines and 512 lines of counts.
        ASSERT_EQ(lines.size(), 519);
        EXPECT_EQ(lines[2].mid(35, 10), c.TimeField);
        ASSERT_EQ(SaveStringsToFile(lines, PathOf(u"Z34567.Z90"_s)), ResultOK);

        TBlockFileHeader header;
        TAniPoints points;
        // The import goes to another name than the source, so the values checked below cannot come
        // from the original data file.
        ASSERT_EQ(Import(u"Z34567.Z90"_s, RawILLZ01, Name(34567, 90), header, points), ResultOK);
        // Cells are numbered row by row, 64 to a row. ASSERT stops at the first wrong cell instead
        // of reporting thousands.
        for (int k = 0; k < 64 * 64; ++k)
            ASSERT_EQ(points.CellsCounts[k / 64][k % 64], CellCount(k)) << k;
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileType), u"SANSDRaw"_s);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileTitle), c.Title);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileFromDate), c.FromDate);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileFromTime), u"10:11:12"_s);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileToDate), u"12.03.2021"_s);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileToTime), u"10:21:12"_s);
        // A Z01 file keeps the whole sample name, unlike a Zee file.
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleName), u"H2O in quartz"_s);
        EXPECT_EQ(GetHeaderItemInteger(header, SetupBlock, SetupLambdaC), 6000);
        EXPECT_EQ(GetHeaderItemFloat(header, SetupBlock, SetupCollimation), 8.0);
        // The time went through a division by 0.6 and back, so it is compared with a tolerance.
        EXPECT_NEAR(points.TotalTime, c.Time, 1e-9);
        // The total sum comes from the header field, not from adding up the cells, whose counts
        // give a much smaller number. Nine digits are the most the field can hold.
        EXPECT_EQ(points.TotalSum, 123456789);
        // The count rate is derived on import as sum divided by time, and its text has four
        // decimals, hence the tolerance.
        EXPECT_NEAR(GetHeaderItemFloat(header, CounterBlock, CounterSumTime), 123456789 / c.Time,
                    1e-4);
    }
}

TEST_F(ILLZFilesTest, ReducedDataSurvivesZeeAndBack) {
    const TDataFileName source = Name(1234, 67);
    // Both signs give ten columns: the positive format starts with a blank where the negative one
    // has its minus. The values can then be joined without a separator.
    const auto field = [](double value) { return FormatFloat(" 0.000e+00;-0.000e+00", value); };
    // Cell 5 is invalid: its error stays 9.999e+99 through the Zee file.
    WriteDataFile(source,
                  u"%File\nType=SANSDAni\n"_s + DefaultItems + u"%History\nTotalTime=600\n"_s,
                  ZBlockLines([&](int k) { return field(CellCount(k) * 0.25 - 100); }, u""_s),
                  ZBlockLines([&](int k) { return field(k == 5 ? 9.999e99 : k * 1e-3); }, u""_s));
    QStringList lines;
    TAniPoints exported;
    ASSERT_EQ(Export(AniILLZee, source, u"Z01234.Z67"_s, lines, exported), ResultOK);
    // Seven header lines, 512 lines of counts and 512 lines of errors.
    ASSERT_EQ(lines.size(), 1031);
    ASSERT_EQ(SaveStringsToFile(lines, PathOf(u"Z01234.Z67"_s)), ResultOK);

    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(Import(u"Z01234.Z67"_s, AniILLZee, Name(1234, 67), header, points), ResultOK);
    EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileType), u"SANSDAni"_s);
    EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleName), u"H2O in q"_s);
    // Compared with what the source file gave when loaded, not with the formula, because the text
    // in the source was already rounded to four digits.
    EXPECT_EQ(points.CellsCounts, exported.CellsCounts);
    EXPECT_EQ(points.CellsErrors, exported.CellsErrors);
    EXPECT_EQ(points.CellsInvalid, exported.CellsInvalid);
    EXPECT_TRUE(points.CellsInvalid[0][5]);
    // A fixed value as an anchor, since the comparisons above would also hold if both loads were
    // wrong in the same way. Cell 4095 has the error 4095 * 1e-3, which four digits hold exactly.
    EXPECT_EQ(points.CellsErrors[63][63], 4.095);
}

TEST_F(ILLZFilesTest, ImportCountsTheLinesThatHoldData) {
    // Both lists have 519 lines, so the number of lines alone cannot tell the two forms apart.
    const QStringList z01 = Z01Lines(u"Water 1mm"_s, Z01Numbers, Z01Names);
    const QStringList zee = ZeeLines();
    struct TCase {
        const char* Name;
        QStringList Lines;
        TFileType Kind;
        TResultCode Expected;
    };
    const std::vector<TCase> cases = {
        {"Z01", z01, RawILLZ01, ResultOK},
        {"Z01 with trailing comment and empty lines", z01 + QStringList{u"* end"_s, u""_s},
         RawILLZ01, ResultOK},
        {"Z01 with an empty line before line 0", QStringList{u""_s} + z01, RawILLZ01, ResultOK},
        {"Z01 of 520 lines", z01 + QStringList{z01.back()}, RawILLZ01, ResultFileErrorInContent},
        {"Z01 of 518 lines", z01.mid(0, 518), RawILLZ01, ResultFileErrorInContent},
        {"Z01 given as Zee", z01, AniILLZee, ResultFileErrorInContent},
        {"Zee of 519 lines", zee, AniILLZee, ResultOK},
        {"Zee of 1031 lines", zee + zee.mid(7), AniILLZee, ResultOK},
        {"Zee of 1030 lines", zee + zee.mid(8), AniILLZee, ResultFileErrorInContent},
        {"Z01 with a bad count",
         QStringList(z01.mid(0, 100)) + QStringList{u"1.,x.,2."_s} + z01.mid(101), RawILLZ01,
         ResultFileErrorInContent},
        // The export writes a missing title as "*NotFound" and an empty one as an empty line.
        {"Z01 titled *NotFound", Z01Lines(ItemNotFound, Z01Numbers, Z01Names), RawILLZ01, ResultOK},
        {"Z01 without title", Z01Lines(QString(), Z01Numbers, Z01Names), RawILLZ01, ResultOK},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBlockFileHeader header;
        QStringList content;
        EXPECT_EQ(ReadILLZLines(c.Lines, c.Kind, header, content), c.Expected);
        if (c.Expected != ResultOK) {
            EXPECT_TRUE(content.isEmpty());
            EXPECT_TRUE(header[FileBlock].isEmpty());
        }
    }

    // A Zee file without errors gets an error of 1e-6 in every cell.
    WriteFile(u"Z01234.Z67"_s, TextFileBytes(zee));
    TBlockFileHeader header;
    TAniPoints points;
    // Import goes through the written data file, so the errors filled in for a Zee file must
    // survive that step as well.
    ASSERT_EQ(Import(u"Z01234.Z67"_s, AniILLZee, Name(1234, 67), header, points), ResultOK);
    for (const TFloat1DArray& row : points.CellsErrors)
        for (const double error : row)
            ASSERT_EQ(error, 1e-6);
    EXPECT_EQ(points.CellsCounts[63][63], 2.0);
    // A file that is in neither directory.
    QStringList content;
    EXPECT_EQ(LoadILLZFile(u"Z09999.Z01"_s, RawILLZ01, header, content), ResultFileNotFound);
}

// Lines 0 to 6 are taken by their place, whatever they hold: an empty title and a line that
// begins with "*" are header lines, not lines to skip (the file would then be refused as short).
TEST_F(ILLZFilesTest, TheHeaderLinesAreTakenByTheirPlace) {
    // The title becomes empty and the names line starts with "*", the two kinds of line that are
    // skipped elsewhere. Skipping either would leave 518 lines, one too few.
    QStringList zee = ZeeLines();
    zee[1] = QString();
    zee[3] = u"*H2O    12.03.2021"_s;
    struct TCase {
        const char* Name;
        QStringList Lines;
        TFileType Kind;
        QString Title;
        QString SampleName;
        QString FirstCounts;
        qsizetype ContentLines; // with the block names
    };
    const TCase cases[] = {
        // An empty value makes no item.
        {"Zee, empty title, names beginning with *", zee, AniILLZee, ItemNotFound, u"*H2O"_s,
         zee[7], 1026},
        {"Z01, title beginning with *", Z01Lines(u"* changer position 3"_s, Z01Numbers, Z01Names),
         RawILLZ01, u"* changer position 3"_s, u"H2O in quartz"_s, u"0,1,2,3,4,5,6,7"_s, 513},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBlockFileHeader header;
        QStringList content;
        ASSERT_EQ(ReadILLZLines(c.Lines, c.Kind, header, content), ResultOK);
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileTitle), c.Title);
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleName), c.SampleName);
        // Trimmed because the date may come with the blanks of its field: in the changed Zee line
        // it stands two columns further left than in an exported one.
        EXPECT_EQ(GetHeaderItemValue(header, FileBlock, FileFromDate).trimmed(), u"12.03.2021"_s);
        // Z01 gives "%Counts" and 512 lines, 513 in all. Zee gives 1026, two block names and twice
        // 512 lines, because errors are filled in even though this file has none.
        ASSERT_EQ(content.size(), c.ContentLines);
        // Zee lines are taken over as they are, while Z01 lines lose the point after each count.
        EXPECT_EQ(content[1], c.FirstCounts);
    }
}

TEST_F(ILLZFilesTest, ImportTakesTheNumbersThatAreThere) {
    struct TCase {
        const char* Name;
        TFileType Kind;
        QString Numbers;
        QString Collimation; // the item expected, "*NotFound" when absent
        QString Time;
        QString Sum;
        QString SumTime;
    };
    // The Z01 time 1000.00000 times 0.6 is 600, and 14336 / 600 gives the rate 23.8933. Blank time
    // columns make no time item, whereas a time of 0 makes one but no rate, as it cannot be
    // divided by. For Zee, the zeros in the time and sum columns make no items at all.
    const std::vector<TCase> cases = {
        {"Z01", RawILLZ01, Z01Numbers, u"8.00"_s, u"600.0000"_s, u"14336"_s, u"23.8933"_s},
        {"Z01 without time", RawILLZ01,
         u" 0.00 0.00 0.00 0.00 0.00 6.00 8.00              14336.        0."_s, u"8.00"_s,
         ItemNotFound, u"14336"_s, ItemNotFound},
        // A time of 0 gives no count rate.
        {"Z01 with time 0", RawILLZ01,
         u" 0.00 0.00 0.00 0.00 0.00 6.00 8.00   0.00000    14336.        0."_s, u"8.00"_s,
         u"0.0000"_s, u"14336"_s, ItemNotFound},
        // Reduced files take the collimation only as a whole number.
        {"Zee collimation 8", AniILLZee,
         u" 0.00 0.00 0.00 0.00 0.00 6.00    8   0.00000        0.        0."_s, u"8.00"_s,
         ItemNotFound, ItemNotFound, ItemNotFound},
        {"Zee collimation 8.0", AniILLZee,
         u" 0.00 0.00 0.00 0.00 0.00 6.00  8.0   0.00000        0.        0."_s, ItemNotFound,
         ItemNotFound, ItemNotFound, ItemNotFound},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList lines = Z01Lines(u"Water 1mm"_s, c.Numbers, Z01Names);
        // The seven header lines have the same layout in both forms, so replacing the data lines
        // from index 7 with eight ten-column values is enough to make a Zee file.
        if (c.Kind == AniILLZee)
            for (qsizetype i = 7; i < lines.size(); ++i)
                lines[i] = QString(u" 1.000e+00"_s).repeated(8);
        TBlockFileHeader header;
        QStringList content;
        ASSERT_EQ(ReadILLZLines(lines, c.Kind, header, content), ResultOK);
        // The wavelength is read as 6.00 and stored a thousand times larger, as a whole number.
        EXPECT_EQ(GetHeaderItemValue(header, SetupBlock, SetupLambdaC), u"6000"_s);
        EXPECT_EQ(GetHeaderItemValue(header, SetupBlock, SetupCollimation), c.Collimation);
        EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterTime), c.Time);
        EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSum), c.Sum);
        EXPECT_EQ(GetHeaderItemValue(header, CounterBlock, CounterSumTime), c.SumTime);
        // In the Zee content index 0 is "%Counts", 1 to 512 are the counts and 513 is "%Errors".
        ASSERT_EQ(content.size(), c.Kind == AniILLZee ? 1026 : 513);
        EXPECT_EQ(content[0], u"%Counts"_s);
        if (c.Kind == RawILLZ01)
            EXPECT_EQ(content[1], u"0,1,2,3,4,5,6,7"_s);
        else
            EXPECT_EQ(content[513], u"%Errors"_s);
    }
}

TEST_F(ILLZFilesTest, ExportRefusesWhatZFilesCannotHold) {
    const QStringList raw = ZBlockLines([](int k) { return QString::number(k % 8); }, u","_s);
    // Reduced lines are 80 characters long, eight values of ten columns. The same list serves as
    // counts and as errors.
    const QStringList fixed = QStringList(512, QString(u" 1.000e+00"_s).repeated(8));
    TBlockFileHeader header;
    std::ignore = AddHeaderItem(CounterBlock, CounterSum, u"14336"_s, header);
    // The sum field has ten columns including the closing point, so nine digits fit and ten do
    // not.
    TBlockFileHeader tenDigits;
    std::ignore = AddHeaderItem(CounterBlock, CounterSum, u"1234567890"_s, tenDigits);
    // 100000000 would be written as 100000.00, nine characters for a field of five.
    TBlockFileHeader farLambda;
    std::ignore = AddHeaderItem(SetupBlock, SetupLambdaC, u"100000000"_s, farLambda);
    // The number of lines stays 512 in this list and the next, so the refusal must come from
    // looking at the values within a line.
    QStringList sevenValues = raw;
    sevenValues[3] = u"1,2,3,4,5,6,7"_s;
    QStringList fraction = raw;
    fraction[3] = u"1,2,3,4,5,6,7,8.5"_s;

    struct TCase {
        const char* Name;
        TFileType Kind;
        TBlockFileHeader Header;
        QStringList Counts;
        QStringList Errors;
        std::int32_t Size;
        TResultCode Expected;
    };
    // The size is checked with its own result code; all other refusals report an error in a block.
    // Errors are required when exporting Zee, although the import accepts a file without them.
    const std::vector<TCase> cases = {
        {"Z01", RawILLZ01, header, raw, {}, 64, ResultOK},
        {"128 x 128", RawILLZ01, header, raw, {}, 128, ResultWrongFileSize},
        {"511 lines", RawILLZ01, header, raw.mid(1), {}, 64, ResultErrorInBlock},
        {"seven values", RawILLZ01, header, sevenValues, {}, 64, ResultErrorInBlock},
        // "8.5" would lose its point in the Z01 file and come back as 85.
        {"fraction", RawILLZ01, header, fraction, {}, 64, ResultErrorInBlock},
        {"ten-digit sum", RawILLZ01, tenDigits, raw, {}, 64, ResultErrorInBlock},
        {"far wavelength", RawILLZ01, farLambda, raw, {}, 64, ResultErrorInBlock},
        {"Zee", AniILLZee, header, fixed, fixed, 64, ResultOK},
        {"Zee without errors", AniILLZee, header, fixed, {}, 64, ResultErrorInBlock},
        {"Zee of raw lines", AniILLZee, header, raw, fixed, 64, ResultErrorInBlock},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts with an old line to show that a refused export empties the list, so a caller
        // cannot save leftovers as a Z file.
        QStringList lines = {u"stale"_s};
        EXPECT_EQ(MakeILLZLines(c.Kind, u"Z01234.Z01"_s, 1234, 1, c.Header, c.Counts, c.Errors,
                                c.Size, 64, lines),
                  c.Expected);
        EXPECT_EQ(lines.isEmpty(), c.Expected != ResultOK);
    }
}
