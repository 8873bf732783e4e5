/*
 * Tests the functions that compute count errors and dead-time factors, parse and write the counts
 * blocks, load and add data files, and write raw, anisotropic and isotropic files. Helpers write
 * small input files as text and split the output into lines, so that expectations are stated in
 * the characters of the file. The 6 x 4 detector lies in the global settings, which the parsers
 * and writers use when no size is passed. Messages and progress steps are caught by recording
 * objects that must exist before the load they observe.
 */
#include "datafiles/DataFiles.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyStrings.h"

#include <QFile>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using RunFiles::SizeX;
using RunFiles::SizeY;

// A 6 x 4 detector: a data set read or written with rows and columns swapped fails.
class DataFilesTest : public RunFiles::RunDirTest {
protected:
    // Hides the general Name so that tests give the run alone, with extension 1. The leading "::"
    // is needed to reach the hidden function from here.
    static TDataFileName Name(std::int32_t run) { return ::Name(run, 1); }

    // A raw data file of the 6 x 4 detector.
    void WriteRaw(std::int32_t run, const QString& counter, const QStringList& counts,
                  const QString& sampleName = u"water"_s) const {
        // The counter text goes in as it is and may hold several lines, so a test can leave out or
        // spoil single items. The stated size is always 6 x 4, whatever counts are passed.
        WriteFile(Name(run).FullName,
                  (u"%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=4\n%Sample\nSampleName="_s +
                   sampleName + u"\n%Counter\n"_s + counter + u"\n%Counts\n"_s +
                   counts.join(u'\n') + u'\n')
                      .toLatin1());
    }

    // An anisotropic data file of the 6 x 4 detector.
    void WriteAni(std::int32_t run, const QStringList& counts, const QStringList& errors) const {
        // The size is given as one number of cells, and the time and transmission stand in the
        // history block. The comment block behind the errors shows whether reading goes on after
        // the counts. An empty error list still writes the "%Errors" line.
        WriteFile(Name(run).FullName,
                  (u"%File\nType=SANSDAni\nDataSize=24\n%Sample\nSampleName=reduced\n"
                   u"%History\nTotalTime=600\nTransmission=0.5\n%Counts\n"_s +
                   counts.join(u'\n') + u"\n%Errors\n"_s + errors.join(u'\n') +
                   u"\n%Comment\nafter the counts\n"_s)
                      .toLatin1());
    }

    void WriteIso(std::int32_t run, const QStringList& counts) const {
        WriteFile(Name(run).FullName,
                  (u"%File\nType=SANSDIso\n%Counts\n"_s + counts.join(u'\n') + u'\n').toLatin1());
    }

    // The lines of a written file; every line must end with CR LF.
    QStringList SavedLines(const QString& name) const {
        // Splitting at CR LF leaves an empty piece behind the last line end, which is removed. A
        // lone line feed would stay inside a line and show up in the comparison.
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_s);
        lines.removeLast();
        return lines;
    }

    // The lines of a written file from the block line on, up to the next block line.
    QStringList BlockOf(const QString& name, const QString& blockLine) const {
        // If the block line is missing, start is -1. The loop condition then keeps the result
        // empty; without it the loop would begin at the top of the file.
        const QStringList lines = SavedLines(name);
        qsizetype start = lines.indexOf(blockLine);
        EXPECT_GE(start, 0) << blockLine.toStdString();
        QStringList block;
        for (qsizetype i = start + 1; start >= 0 && i < lines.size(); ++i) {
            if (lines[i].startsWith(u'%'))
                break;
            block.append(lines[i]);
        }
        return block;
    }
};

// The 24 values k = 0 .. 23 of cell order, so that cell [y][x] holds y * 6 + x.
QStringList CellOrderFields(const QString& separator) {
    // Five values per line give four full lines and a last one with 20 to 23. No line end falls on
    // the end of a detector row of six, so a parser that took lines for rows would fail. Tests
    // that replace single lines rely on this layout.
    QStringList lines;
    QStringList fields;
    for (int k = 0; k < SizeX * SizeY; ++k) {
        fields.append(QString::number(k));
        if (fields.size() == 5 || k == SizeX * SizeY - 1) {
            lines.append(fields.join(separator));
            fields.clear();
        }
    }
    return lines;
}

// What the loader of a data set hands back.
struct TLoadedSet {
    // The results stay in the object between calls, so that a second load also shows whether the
    // values of the first are replaced.
    TDataFileNames Loaded;
    TBlockFileHeaders Headers;
    TAniIndividualValues AniValues;
    TRadialIndividualValues RadialValues;
    TAniPoints Sum;

    // Without log and progress steps, with the settings' normalizer.
    TResultCode Load(int kind, const TDataFileNames& files, bool content) {
        return LoadDataFileSet(kind, files, Loaded, Headers, AniValues, RadialValues, Sum, nullptr,
                               QString(), true, content);
    }
};

// One anisotropic line of 8 fields of the given text.
QString FixedLine(const QString& field, int count = 8) {
    // A line fits the fixed layout only if the text passed is exactly ten characters long, leading
    // blank or sign included.
    return field.repeated(count);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Counts, errors and dead time

TEST(DataFilePhysics, CountErrorIsThePoissonErrorAndOneForNoCounts) {
    // The error is the square root of a positive count, as 1.5 for 2.25. Zero and negative counts
    // get 1, so no cell ends up with an error of 0 or without a number.
    const struct { double Count, Error; } cases[] = {{0, 1}, {100, 10}, {2.25, 1.5}, {-4, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CountError(c.Count), c.Error) << c.Count;
}

TEST(DataFilePhysics, DeadtimeFactorOnlyWhereTheDetectorWasNotBusyAllTheTime) {
    // The factor is 1 / (1 - N * tau / T); here 1000 * 1e-6 / 10 = 0.0001. Without counts or
    // without dead time it is exactly 1.
    EXPECT_DOUBLE_EQ(DeadtimeFactor(1000, 1e-6, 10), 1 / (1 - 0.0001));
    EXPECT_DOUBLE_EQ(DeadtimeFactor(0, 1e-6, 10), 1.0);
    EXPECT_DOUBLE_EQ(DeadtimeFactor(5000000, 0, 10), 1.0);
    // At N * tau / T = 1 the formula divides by zero, and above 1 the factor would be negative. A
    // time of 0 or below and undefined or NaN input are refused as well.
    const struct {
        std::int32_t Counts;
        double Deadtime, Time;
    } refused[] = {
        {1000, 1e-6, 0},
        {1000, 1e-6, -5},
        {1000000, 1e-5, 10}, // N·tau/T = 1
        {2000000, 1e-5, 10},
        {UndefinedInteger, 1e-6, 10},
        {1000, UndefinedFloat, 10},
        {1000, 1e-6, UndefinedFloat},
        {1000, 1e-6, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : refused)
        EXPECT_EQ(DeadtimeFactor(c.Counts, c.Deadtime, c.Time), UndefinedFloat)
            << c.Counts << " " << c.Deadtime << " " << c.Time;
}

// ---------------------------------------------------------------------------------------------
// Parsing the counts blocks

TEST_F(DataFilesTest, RawCountsFillTheCellsInRowOrderWithTheirErrors) {
    // Commas, blanks and mixtures of both separate values alike. The errors are not in the file
    // but come from the counts, so cell 0 has an error of 1.
    for (const QString& separator : {u","_s, u" "_s, u" , "_s}) {
        TFloat2DArray counts, errors;
        TBoolean2DArray invalid;
        ASSERT_EQ(ParseCountsFree(CellOrderFields(separator), counts, errors, invalid), ResultOK);
        ASSERT_EQ(counts.size(), std::size_t(SizeY));
        for (int y = 0; y < SizeY; ++y) {
            ASSERT_EQ(counts[y].size(), std::size_t(SizeX));
            for (int x = 0; x < SizeX; ++x) {
                EXPECT_EQ(counts[y][x], y * SizeX + x);
                EXPECT_DOUBLE_EQ(errors[y][x], CountError(y * SizeX + x));
                EXPECT_FALSE(invalid[y][x]);
            }
        }
    }
    // Any float text is read; a line may hold any number of values.
    TFloat2DArray counts, errors;
    TBoolean2DArray invalid;
    // The lines hold 2, 21 and 1 values, 24 together. The separators behind the last zero do not
    // add an empty value.
    const QStringList lines = {u"  1.5e1,100"_s, u"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0,\t"_s,
                               u"7"_s};
    ASSERT_EQ(ParseCountsFree(lines, counts, errors, invalid), ResultOK);
    EXPECT_EQ(counts[0][0], 15);
    EXPECT_EQ(errors[0][1], 10);
    EXPECT_EQ(errors[0][2], 1);
    EXPECT_EQ(counts[3][5], 7);
}

TEST_F(DataFilesTest, RawCountsOfTheWrongNumberOrNoNumberAreRefused) {
    // The lists hold 25 and 23 values, one value with a letter behind it, and a line of separators
    // alone. The last one has all 24 values and is refused nevertheless, unlike separators at the
    // end of a line with values.
    QStringList tooMany = CellOrderFields(u","_s);
    tooMany.append(u"24"_s);
    QStringList tooFew = CellOrderFields(u","_s);
    tooFew.last() = u"20,21,22"_s;
    QStringList notNumber = CellOrderFields(u","_s);
    notNumber[1] = u"5,6,7a,8,9"_s;
    QStringList separatorsOnly = CellOrderFields(u","_s);
    separatorsOnly.insert(2, u", ,"_s);
    for (const QStringList& lines : {tooMany, tooFew, notNumber, separatorsOnly, QStringList()}) {
        TFloat2DArray counts, errors;
        TBoolean2DArray invalid;
        EXPECT_EQ(ParseCountsFree(lines, counts, errors, invalid), ResultErrorInBlock)
            << lines.join(u'|').toStdString();
    }
}

TEST_F(DataFilesTest, CountsAreNumbersOfTheProgramsGrammarInBothLayouts) {
    // The last cell of each block holds the text; what the grammar makes of it is the count,
    // and a text it refuses refuses the block.
    const QString texts[] = {u"12"_s,  u"-3.25"_s, u"+5"_s,     u".5"_s,    u"-.5"_s,     u"5."_s,
                             u"1e"_s,  u"2E+3"_s,  u"1e-400"_s, u"1e400"_s, u"1.7e308"_s, u"inf"_s,
                             u"nan"_s, u"0x10"_s,  u"1.5e+"_s,  u"1-2"_s};
    // Each layout is filled with zeros up to its last cell: 23 values in the free one, two full
    // lines and seven fields in the fixed one. The text under test is the 24th value in both.
    const QString zeros = (u"0,"_s.repeated(SizeX * SizeY - 1));
    const QString zeroFields = u" 0.000e+00"_s.repeated(7);
    for (const QString& text : texts) {
        // The expectation comes from the conversion function itself. The test therefore does not
        // say which texts are numbers, only that both parsers agree with that function.
        const double expected = StrToFloatOrUndefined(text);
        TFloat2DArray counts, errors, values;
        TBoolean2DArray invalid;
        const TResultCode free = ParseCountsFree({zeros + text}, counts, errors, invalid);
        // The text is right-justified to ten characters, the width of a field. It is parsed as
        // counts, not as errors, because the sign of -3.25 would be lost in an errors block.
        const TResultCode fixed =
            ParseCountsFixed({FixedLine(u" 0.000e+00"_s), FixedLine(u" 0.000e+00"_s),
                              zeroFields + text.rightJustified(10)},
                             values, invalid, CountsBlock);
        if (IsUndefinedFloat(expected)) {
            EXPECT_EQ(free, ResultErrorInBlock) << text.toStdString();
            EXPECT_EQ(fixed, ResultErrorInBlock) << text.toStdString();
            continue;
        }
        ASSERT_EQ(free, ResultOK) << text.toStdString();
        ASSERT_EQ(fixed, ResultOK) << text.toStdString();
        EXPECT_EQ(counts[3][5], expected) << text.toStdString();
        EXPECT_EQ(values[3][5], expected) << text.toStdString();
    }
}

TEST_F(DataFilesTest, AnisotropicFieldsAreTenCharactersAndHugeErrorsMarkInvalidCells) {
    // 85 characters: 8 whole fields, the last 5 characters ignored.
    QStringList counts;
    // Every line holds the values 0 to 7, so cell k has the value k % 8: cell 6 is 6, and cell 23,
    // the last one, is 7.
    for (int line = 0; line < 3; ++line) {
        QString text;
        for (int field = 0; field < 8; ++field)
            text += u" %1.000e+00"_s.arg(field);
        counts.append(line == 0 ? text + u"12345"_s : text);
    }
    TFloat2DArray values;
    TBoolean2DArray invalid = {{true}};
    ASSERT_EQ(ParseCountsFixed(counts, values, invalid, CountsBlock), ResultOK);
    EXPECT_EQ(values[0][5], 5);
    EXPECT_EQ(values[1][0], 6); // cell 6 is the first of row 1
    EXPECT_EQ(values[3][5], 7);
    EXPECT_EQ(invalid, (TBoolean2DArray{{true}})); // the counts leave the mask alone

    // The third line starts at cell 16, which is [2][4]. Of the fields there, 9.999e+99 marks its
    // cell invalid and 9.990e+99 does not yet. The sign is dropped before the comparison, so
    // -9.999e+99 in [3][1] marks its cell too.
    QStringList errors = {FixedLine(u" 1.000e+00"_s), FixedLine(u" 1.000e+00"_s),
                          u" 9.999e+99 9.990e+99-1.000e+00-9.999e+99"_s +
                              FixedLine(u" 2.000e+00"_s, 4)};
    ASSERT_EQ(ParseCountsFixed(errors, values, invalid, ErrorsBlock), ResultOK);
    // The mask went in with a single element; reading errors gives it the size of the detector.
    ASSERT_EQ(invalid.size(), std::size_t(SizeY));
    EXPECT_TRUE(invalid[2][4]);
    EXPECT_FALSE(invalid[2][5]);
    EXPECT_DOUBLE_EQ(values[3][0], 1.0); // -1 is read as its absolute value
    EXPECT_TRUE(invalid[3][1]);
    EXPECT_EQ(values[3][1], 9.999e+99);
    EXPECT_FALSE(invalid[0][0]);

    const QString ones = FixedLine(u" 1.000e+00"_s);
    const QStringList refused[] = {
        {ones, ones},                                                  // too few
        {ones, ones, ones, u" 1.000e+00"_s},                           // too many
        {ones, ones, FixedLine(u" 1.000e+00"_s, 7) + u"       abc"_s}, // no number
        {ones, ones, FixedLine(u" 1.000e+00"_s, 7) + u"          "_s}, // empty field
        {},                                                            // empty block
    };
    // Counts and errors follow the same rules for the number and form of fields. An empty field is
    // refused and not taken for 0, and one field beyond the 24 cells refuses the block.
    for (const QStringList& lines : refused) {
        EXPECT_EQ(ParseCountsFixed(lines, values, invalid, CountsBlock), ResultErrorInBlock)
            << lines.join(u'|').toStdString();
        EXPECT_EQ(ParseCountsFixed(lines, values, invalid, ErrorsBlock), ResultErrorInBlock);
    }
}

TEST_F(DataFilesTest, CountsAreReadForTheDetectorSizeTheyAreGiven) {
    // The settings hold a 6 x 4 detector; the routines given a size use that size alone.
    const TDetectorSize size{3, 2};
    TFloat2DArray counts, errors, values;
    TBoolean2DArray invalid;
    // Three cells per row and two rows: the six values are laid out by the size passed, although
    // the settings would ask for 24.
    ASSERT_EQ(ParseCountsFree({u"0,1,2"_s, u"3 4 5"_s}, counts, errors, invalid, size), ResultOK);
    EXPECT_EQ(counts, (TFloat2DArray{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(invalid.Width(), 3u);
    EXPECT_EQ(invalid.Height(), 2u);
    EXPECT_EQ(ParseCountsFree(CellOrderFields(u","_s), counts, errors, invalid, size),
              ResultErrorInBlock);
    // A line may end before its eighth field if the cells are used up; six fields are enough for 3
    // x 2.
    ASSERT_EQ(ParseCountsFixed({FixedLine(u" 1.000e+00"_s, 6)}, values, invalid, ErrorsBlock, size),
              ResultOK);
    EXPECT_EQ(values, (TFloat2DArray{{1, 1, 1}, {1, 1, 1}}));
    // The size is given as width and then height, while cells are indexed [y][x]. The unequal
    // numbers would show a swap.
    ClearMask(invalid, {2, 5});
    EXPECT_EQ(invalid.Width(), 2u);
    EXPECT_EQ(invalid.Height(), 5u);

    QStringList lines;
    ASSERT_EQ(WriteCountsFree(lines, counts, 8, size), ResultOK);
    EXPECT_EQ(lines, QStringList{u"0,1,2,3,4,5"_s});
    EXPECT_EQ(WriteCountsFree(lines, counts, 8), ResultOutOfRange); // 6 x 4 is not covered

    // A file's contents from its header and counts alone, without reading a file.
    TBlockFileHeader header;
    header[FileBlock] = QStringList{u"Type=SANSDRaw"_s};
    header[CounterBlock] = QStringList{u"Sum=15"_s, u"Time=10"_s, u"Moni1=100"_s};
    TCountsBlockBytes bytes;
    // The two lines end differently, once with CR LF and once with LF alone; both endings are
    // accepted within one block.
    bytes.Counts = "0,1,2\r\n3,4,5\n";
    TAniPoints points;
    ASSERT_EQ(ParseDataFileContent(header, bytes, NormalizerMoni1, size, points), ResultOK);
    EXPECT_EQ(points.DataType, RawData);
    EXPECT_EQ(points.CellsCounts, (TFloat2DArray{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(points.TotalNormalizer, 100);
    // The header has no second monitor, so the chosen normalizer cannot be found. The failed call
    // also clears the counts that the call before had put into points.
    EXPECT_EQ(ParseDataFileContent(header, bytes, NormalizerMoni2, size, points),
              ResultErrorInBlock);
    EXPECT_TRUE(points.CellsCounts.empty());
}

// ---------------------------------------------------------------------------------------------
// Loading data files

TEST_F(DataFilesTest, RawFilesNeedTheirCountersAndTheChosenNormalizer) {
    const QString counter = u"Sum=276\nTime=10.5\nMoni1=1000\nMoni2=2000"_s;
    WriteRaw(1, counter, CellOrderFields(u","_s));
    const struct {
        TNormalizer Normalizer;
        double Expected;
    } cases[] = {{NormalizerMoni1, 1000},
                 {NormalizerMoni2, 2000},
                 {NormalizerTime, 10.5},
                 {NoNormalizer, UndefinedFloat}};
    // The same file is loaded with each normalizer in turn. Without a normalizer the total must
    // become undefined and not keep the 77 set beforehand.
    for (const auto& c : cases) {
        TBlockFileHeader header;
        TAniPoints points;
        points.TotalNormalizer = 77; // nothing stays from an earlier data set
        ASSERT_EQ(LoadDataFileContent(Name(1), header, points, c.Normalizer), ResultOK);
        EXPECT_EQ(points.TotalNormalizer, c.Expected) << int(c.Normalizer);
        EXPECT_EQ(points.DataType, RawData);
        EXPECT_EQ(points.TotalSum, 276);
        EXPECT_EQ(points.TotalTime, 10.5);
        EXPECT_EQ(points.CellsCounts[2][3], 15);
        EXPECT_EQ(points.CellsErrors[0][0], 1);
        EXPECT_EQ(points.CellsInvalid.size(), std::size_t(SizeY));
        EXPECT_EQ(GetHeaderItemValue(header, SampleBlock, SampleName), u"water"_s);
        // The header stays in the block lists; the counts were parsed from the file's bytes.
        EXPECT_EQ(BlockLineLists[SampleBlock], QStringList{u"SampleName=water"_s});
        EXPECT_TRUE(BlockLineLists[CountsBlock].isEmpty());
    }

    TBlockFileHeader header;
    TAniPoints points;
    EXPECT_EQ(LoadDataFileContent(Name(1), header, points, NormalizerMoni3), ResultErrorInBlock);
    // The first text lacks the sum, the second the time, and the third has a sum beyond 32 bits.
    // Monitor 2 is present in all of them, so the refusal cannot come from the normalizer.
    for (const QString& incomplete :
         {u"Time=10\nMoni2=5"_s, u"Sum=5\nMoni2=5"_s, u"Sum=4000000000\nTime=1\nMoni2=5"_s}) {
        WriteRaw(2, incomplete, CellOrderFields(u","_s));
        EXPECT_EQ(LoadDataFileContent(Name(2), header, points, NormalizerMoni2), ResultErrorInBlock)
            << incomplete.toStdString();
    }
    EXPECT_EQ(LoadDataFile(Name(3), header, points), ResultFileNotFound);
    // With the sizes swapped the detector still has 24 cells. Width and height are compared one by
    // one, so the file is refused all the same.
    GlobalSettings.DetectorSizeX = SizeY;
    GlobalSettings.DetectorSizeY = SizeX;
    EXPECT_EQ(LoadDataFile(Name(1), header, points), ResultWrongFileSize);
}

TEST_F(DataFilesTest, AnisotropicFilesKeepTheirErrorsAndInvalidCells) {
    QStringList errors(3, FixedLine(u" 2.000e+00"_s));
    // The first field of the second line is cell 8, which is row 1, column 2 on a detector six
    // cells wide.
    errors[1] = u" 9.999e+99"_s + FixedLine(u" 2.000e+00"_s, 7);
    WriteAni(1, QStringList(3, FixedLine(u"-1.500e+01"_s)), errors);
    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(1), header, points), ResultOK);
    EXPECT_EQ(points.DataType, AniData);
    // An anisotropic file has no sum of counts and no normalizer, so both stay undefined. Its time
    // comes from the history block instead of the counter block.
    EXPECT_EQ(points.TotalSum, UndefinedInteger);
    EXPECT_EQ(points.TotalTime, 600);
    EXPECT_EQ(points.TotalNormalizer, UndefinedFloat);
    EXPECT_EQ(points.CellsCounts[3][5], -15);
    EXPECT_EQ(header[CommentBlock], QStringList{u"after the counts"_s});
    EXPECT_EQ(points.CellsErrors[0][0], 2);
    EXPECT_TRUE(points.CellsInvalid[1][2]); // cell 8
    EXPECT_FALSE(points.CellsInvalid[1][1]);

    // The errors of an anisotropic file cannot be computed from its counts, so an empty errors
    // block refuses the file.
    WriteAni(2, QStringList(3, FixedLine(u"-1.500e+01"_s)), {});
    EXPECT_EQ(LoadDataFile(Name(2), header, points), ResultErrorInBlock);
}

TEST_F(DataFilesTest, CountsLoadedStraightFromTheFileAreTheLinesTheLineReaderGives) {
    // The loader keeps the counts as bytes; the header loader gives them as lines. The second
    // "%Counts" layout ends its first line in a ninth field one character short, which only a
    // carriage return left in the line can complete.
    const QString ones = FixedLine(u" 1.000e+00"_s);
    const QStringList layouts[] = {
        {ones, ones, ones},
        {ones + u" 1.000e+0"_s, ones, ones},
    };
    const struct {
        const char* Ending;
        TResultCode Expected[2];
    } cases[] = {
        {"\n", {ResultOK, ResultOK}},
        {"\r\n", {ResultOK, ResultOK}},
        {"\r\r\n", {ResultOK, ResultErrorInBlock}},
    };
    // The extra field has nine characters and is ignored as an incomplete rest. With CR CR LF the
    // reader removes one carriage return only, and the other one becomes the tenth character. The
    // field is then whole, and the block is refused.
    for (const auto& c : cases) {
        for (std::size_t layout = 0; layout < std::size(layouts); ++layout) {
            const QByteArray ending(c.Ending);
            QByteArray bytes = "%File\nType=SANSDAni\nDataSize=24\n%History\nTotalTime=1\n";
            bytes += "%Counts" + ending;
            for (const QString& line : layouts[layout])
                bytes += line.toLatin1() + ending;
            bytes += "%Errors" + ending;
            for (int line = 0; line < 3; ++line)
                bytes += ones.toLatin1() + ending;
            WriteFile(Name(1).FullName, bytes);
            // The line ending is shown percent-encoded, such as %0D%0A, since the raw characters
            // would be invisible in a failure message.
            const std::string which = "ending " +
                                      QByteArray(c.Ending).toPercentEncoding().toStdString() +
                                      ", layout " + std::to_string(layout);

            TBlockFileHeader header;
            TAniPoints loaded;
            const TResultCode straight = LoadDataFile(Name(1), header, loaded);

            ASSERT_EQ(LoadDataFileHeader(Name(1).FullName, AniData, ReadFull), ResultOK) << which;
            TFloat2DArray counts, errors;
            TBoolean2DArray invalid;
            TResultCode lines =
                ParseCountsFixed(BlockLineLists[CountsBlock], counts, invalid, CountsBlock);
            // The errors are parsed only after good counts, so that lines keeps the first failure,
            // to be compared with the one result of the loader.
            if (lines == ResultOK)
                lines = ParseCountsFixed(BlockLineLists[ErrorsBlock], errors, invalid, ErrorsBlock);

            EXPECT_EQ(straight, lines) << which;
            EXPECT_EQ(straight, c.Expected[layout]) << which;
            if (straight == ResultOK && lines == ResultOK) {
                EXPECT_EQ(loaded.CellsCounts, counts) << which;
            }
        }
    }
}

TEST_F(DataFilesTest, RawFilesAreSummedAndCanBeCorrectedForDeadTime) {
    const QStringList cells = CellOrderFields(u","_s);
    WriteRaw(1, u"Sum=276\nTime=100\nMoni1=1000"_s, cells, u"first"_s);
    WriteRaw(2, u"Sum=276\nTime=50\nMoni1=500"_s, cells, u"second"_s);
    WriteRaw(4, u"Sum=276\nTime=50"_s, cells); // without the chosen monitor
    TRecordingMessages messages;
    TRecordingProgress progress;
    TExecutionLog log;

    TLoadedSet set;
    // An entry from an earlier load, which must be gone afterwards.
    set.Loaded = {Name(9)};
    // Run 3 has no file and run 4 lacks monitor 1. Both are skipped without ending the load, which
    // still returns ResultOK with the files it could add. The normalizer passed here takes the
    // place of the one in the settings.
    ASSERT_EQ(LoadAndAddDataFiles(LoaderKindReduction, {Name(1), Name(3), Name(2), Name(4)},
                                  set.Loaded, set.Headers, set.AniValues, set.RadialValues, set.Sum,
                                  &log, u" [ON]"_s, false, true, NormalizerMoni1),
              ResultOK);
    EXPECT_EQ(set.Loaded, (TDataFileNames{Name(1), Name(2)}));
    ASSERT_EQ(set.Headers.size(), 2u);
    EXPECT_EQ(GetHeaderItemValue(set.Headers[1], SampleBlock, SampleName), u"second"_s);
    EXPECT_EQ(set.AniValues.size(), 2u);
    EXPECT_EQ(set.RadialValues.size(), 2u);
    // There is one step for each requested file, the two that failed included, so progress reaches
    // its end even with failures.
    EXPECT_EQ(progress.Steps, 4);
    const TAniPoints& sum = set.Sum;
    EXPECT_EQ(sum.DataType, RawData);
    // Sum, time and monitor of the two files are added: 276 + 276, 100 + 50 and 1000 + 500. Cell
    // [1][0] holds 6 in each file.
    EXPECT_EQ(sum.TotalSum, 552);
    EXPECT_EQ(sum.TotalTime, 150);
    EXPECT_EQ(sum.TotalNormalizer, 1500);
    EXPECT_EQ(sum.CellsCounts[1][0], 12);
    EXPECT_EQ(sum.CellsErrors[1][0], 0); // the caller computes the errors
    const QString notFound = ResultCodeMessage(ResultFileNotFound, English, Name(3).FullName);
    const QString numberFormat = FormatText(CommonTexts().NumberFormatError, {Name(4).FullName});
    // The failures stand in the log at the place of their file, between the lines of the files
    // loaded.
    EXPECT_EQ(log.ScreenLines(),
              (QStringList{u"Processing: D0000001.001 - first [ON]"_s, notFound,
                           u"Processing: D0000002.001 - second [ON]"_s, numberFormat}));
    // The failures are collected into one warning with a detail line each, instead of one message
    // per file.
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
    EXPECT_EQ(messages.Shown[0].Details, (QStringList{notFound, numberFormat}));
    EXPECT_EQ(messages.Shown[0].Image, Warning);

    // The caller's correction: counts times dead-time factor per monitor count, errors from
    // the uncorrected counts.
    const double factor = DeadtimeFactor(sum.TotalSum, 1e-4, sum.TotalTime) / sum.TotalNormalizer;
    EXPECT_DOUBLE_EQ(factor, 1 / (1 - 552 * 1e-4 / 150) / 1500);
    EXPECT_DOUBLE_EQ(CountError(sum.CellsCounts[1][0]) * factor, std::sqrt(12.0) * factor);

    // Time as the normalizer of the settings, and the user's abort after the first file.
    GlobalSettings.Normalizer = NormalizerTime;
    progress.Steps = 0;
    // The abort ends the load after the first file. It is not an error: the result is ResultOK
    // with the file loaded so far.
    progress.AbortAfterSteps = 1;
    ASSERT_EQ(LoadDataFileSet(LoaderKindTransmission, {Name(1), Name(2)}, set.Loaded, set.Headers,
                              set.AniValues, set.RadialValues, set.Sum, nullptr, QString(), false,
                              true),
              ResultOK);
    EXPECT_EQ(set.Loaded, TDataFileNames{Name(1)});
    // The name sum refers to set.Sum, so it shows the values of the latest load: the time of the
    // first file alone.
    EXPECT_EQ(sum.TotalNormalizer, 100);
    // A load without progress steps is no part of a run: the abort left over does not cut it.
    ASSERT_EQ(set.Load(1, {Name(1), Name(2)}, false), ResultOK);
    EXPECT_EQ(set.Loaded, (TDataFileNames{Name(1), Name(2)}));
    progress.AbortAfterSteps = -1;
    ASSERT_EQ(set.Load(LoaderKindTransmission, {Name(1), Name(2)}, true), ResultOK);
    EXPECT_EQ(set.Loaded, (TDataFileNames{Name(1), Name(2)}));
    EXPECT_EQ(sum.TotalNormalizer, 150);
    // The count still stands at the one step before the abort; the loads made through TLoadedSet
    // report none.
    EXPECT_EQ(progress.Steps, 1);
}

TEST_F(DataFilesTest, SummedCountsThatOverflowTheCounterRefuseTheFile) {
    TRecordingMessages messages;
    WriteRaw(1, u"Sum=2000000000\nTime=1\nMoni2=1"_s, CellOrderFields(u","_s));
    WriteRaw(2, u"Sum=147483647\nTime=1\nMoni2=1"_s, CellOrderFields(u","_s));
    TLoadedSet set;
    // The second request for file 1 would bring the sum to 4000000000, beyond 32 bits. Naming a
    // file twice is not refused as such; only the overflow is.
    ASSERT_EQ(set.Load(LoaderKindReduction, {Name(1), Name(1), Name(2)}, true), ResultOK);
    // 2000000000 + 147483647 is 2147483647, the undefined marker: refused as well.
    EXPECT_EQ(set.Loaded, TDataFileNames{Name(1)});
    EXPECT_EQ(set.Sum.TotalSum, 2000000000);
    // The cell keeps the 23 of one file instead of 46: a refused file must leave the counts alone
    // as well as the totals.
    EXPECT_EQ(set.Sum.CellsCounts[3][5], 23);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Details,
              (QStringList{ResultCodeMessage(ResultOutOfRange, English, Name(1).FullName),
                           ResultCodeMessage(ResultOutOfRange, English, Name(2).FullName)}));
}

TEST_F(DataFilesTest, AnisotropicFilesAreNeitherMixedWithRawFilesNorAdded) {
    const QStringList ones(3, FixedLine(u" 1.000e+00"_s));
    WriteAni(1, ones, ones);
    WriteAni(2, ones, ones);
    WriteRaw(3, u"Sum=276\nTime=1\nMoni2=1"_s, CellOrderFields(u","_s));
    // The order of the kinds makes no difference, and loading headers alone does not lift the
    // rule. In the second case both rules are broken, and the mixture is the one reported.
    const struct {
        TDataFileNames Files;
        bool Content;
        QString Message;
    } cases[] = {
        {{Name(3), Name(1)}, true, CommonTexts().RawAndAniMixed},
        {{Name(1), Name(3), Name(2)}, true, CommonTexts().RawAndAniMixed},
        {{Name(1), Name(2)}, true, CommonTexts().MultipleAniFiles},
        {{Name(1), Name(3)}, false, CommonTexts().RawAndAniMixed},
    };
    for (const auto& c : cases) {
        TRecordingMessages messages;
        TLoadedSet set;
        EXPECT_EQ(set.Load(LoaderKindReduction, c.Files, c.Content), ResultNotOK);
        // A refusal leaves none of the lists half filled, while the sum becomes a matrix of zeros
        // in detector size and not an empty one.
        EXPECT_TRUE(set.Loaded.empty() && set.Headers.empty() && set.AniValues.empty() &&
                    set.RadialValues.empty());
        EXPECT_EQ(set.Sum.CellsCounts, TFloat2DArray(SizeY, TFloat1DArray(SizeX, 0.0)));
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Message, c.Message);
        EXPECT_EQ(messages.Shown[0].Title, u" Tolvane - "_s);
        EXPECT_EQ(messages.Shown[0].Image, Error);
    }

    // One anisotropic file takes the sum's place; the radial kind may mix.
    TRecordingMessages messages;
    TLoadedSet set;
    ASSERT_EQ(set.Load(LoaderKindReduction, {Name(1)}, true), ResultOK);
    EXPECT_EQ(set.Sum.DataType, AniData);
    EXPECT_EQ(set.Sum.TotalSum, UndefinedInteger);
    // The errors read from the file are kept here, whereas a sum of raw files leaves them at 0 for
    // the caller.
    EXPECT_EQ(set.Sum.CellsErrors[2][2], 1);
    EXPECT_EQ(set.Load(LoaderKindRadial, {Name(1), Name(3)}, false), ResultOK);
    EXPECT_EQ(set.Loaded.size(), 2u);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(DataFilesTest, HeaderOnlyLoadsCollectEachFilesValues) {
    const QStringList ones(3, FixedLine(u" 1.000e+00"_s));
    WriteAni(1, ones, ones);
    // This file has neither a counter nor a counts block. It loads because only the header is
    // asked for.
    WriteFile(Name(2).FullName,
              "%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=4\n%Setup\nLambda=0.6\nSD=8\n"
              "%History\nBeamcenterX=31.5\nBeamcenterY=30\n");
    TLoadedSet set;
    ASSERT_EQ(set.Load(LoaderKindReduction, {Name(1)}, false), ResultOK);
    ASSERT_EQ(set.AniValues.size(), 1u);
    // The transmission is taken from the history block. The scaling is not in the file and is
    // therefore undefined instead of a default such as 1.
    EXPECT_EQ(set.AniValues[0].Transmission, 0.5);
    EXPECT_EQ(set.AniValues[0].Scaling, UndefinedFloat);
    EXPECT_EQ(set.AniValues[0].DataType, AniData);

    ASSERT_EQ(set.Load(LoaderKindRadial, {Name(2)}, false), ResultOK);
    ASSERT_EQ(set.RadialValues.size(), 1u);
    const TRadialIndividualValue& radial = set.RadialValues[0];
    EXPECT_EQ(radial.LambdaIn, 0.6);
    EXPECT_EQ(radial.SDIn, 8);
    EXPECT_EQ(radial.BCXIn, 31.5);
    EXPECT_EQ(radial.BCYIn, 30);
    EXPECT_EQ(radial.MinExtensionOut, 0);
}

TEST_F(DataFilesTest, IsotropicLinesGiveMaskColumnAndXError) {
    // The third field is the error of Y, and its sign carries the mask: above 0 the point is used,
    // below 0 or at 0 it is masked. The fourth field may be the column, as 17, or the error of X,
    // as 0.002. A column behind an error of X is the fifth field, and what follows is ignored.
    WriteIso(1, {u"0.1, 5, 0.05"_s, u"0.2 6 -0.05"_s, u"0.3,7,0,17"_s, u"0.4,8,0.1,0.002"_s,
                 u"0.5, 9, 0.2, 0.003, 4, ignored"_s});
    TBlockFileHeader header;
    TIsoPoints points;
    points.SumY = 3;
    ASSERT_EQ(LoadIsotropicDataFile(Name(1), header, points), ResultOK);
    ASSERT_EQ(points.NumberOfPoints, 5);
    EXPECT_EQ(points.PointsUnmasked, (TBoolean1DArray{true, false, false, true, true}));
    // The sign has done its work as the mask, so the stored errors are absolute values.
    EXPECT_EQ(points.PointsYE, (TFloat1DArray{0.05, 0.05, 0, 0.1, 0.2}));
    EXPECT_EQ(points.PointsXE, (TFloat1DArray{0, 0, 0, 0.002, 0.003}));
    EXPECT_EQ(points.PointsColumn,
              (TInteger1DArray{UndefinedInteger, UndefinedInteger, 17, UndefinedInteger, 4}));
    EXPECT_EQ(points.PointsY, (TFloat1DArray{5, 6, 7, 8, 9}));
    // Masked points take part in the average: 1.5 / 5 = 0.3.
    EXPECT_DOUBLE_EQ(points.AverageX, 0.3);
    EXPECT_EQ(points.SumY, 0);

    // A bad line is an error; the other points are still read and counted.
    WriteIso(2, {u"0.1, 5"_s, u"0.2, 6, 0.1"_s, u"0.3, x, 0.1"_s, u"0.4, 8, 0.1, 1x"_s});
    ASSERT_EQ(LoadIsotropicDataFile(Name(2), header, points), ResultErrorInBlock);
    ASSERT_EQ(points.NumberOfPoints, 4);
    EXPECT_EQ(points.PointsX, (TFloat1DArray{0, 0.2, 0.3, 0.4}));
    // The divisor is the number of all four points, not of the two whose X was added.
    EXPECT_DOUBLE_EQ(points.AverageX, (0.2 + 0.4) / 4);

    WriteIso(3, {});
    ASSERT_EQ(LoadIsotropicDataFile(Name(3), header, points), ResultOK);
    EXPECT_EQ(points.NumberOfPoints, 0);
    // Without points there is nothing to divide by, so the average is undefined while the load
    // itself succeeds.
    EXPECT_EQ(points.AverageX, UndefinedFloat);

    // The limit is 65535 points. One more refuses the whole file and clears the points, unlike a
    // bad line, which keeps the others.
    WriteIso(4, QStringList(65536, u"1,1,1"_s));
    EXPECT_EQ(LoadIsotropicDataFile(Name(4), header, points), ResultErrorInBlock);
    EXPECT_EQ(points.NumberOfPoints, 0);
    EXPECT_TRUE(points.PointsX.empty());
    WriteIso(4, QStringList(65535, u"1,1,1"_s));
    EXPECT_EQ(LoadIsotropicDataFile(Name(4), header, points), ResultOK);
    EXPECT_EQ(points.NumberOfPoints, 65535);

    EXPECT_EQ(LoadIsotropicDataFile(Name(9), header, points), ResultFileNotFound);
    WriteRaw(5, u"Sum=1\nTime=1"_s, {});
    EXPECT_EQ(LoadIsotropicDataFile(Name(5), header, points), ResultWrongFileType);
}

// ---------------------------------------------------------------------------------------------
// Writing data files

TEST_F(DataFilesTest, RawFilesAreWrittenAsRoundedIntegersEightToALine) {
    TBlockFileHeader header;
    header[FileBlock] = QStringList{u"Type=SANSDRaw"_s, u"DataSizeX=6"_s, u"DataSizeY=4"_s};
    header[SampleBlock] = QStringList{u"SampleName=water"_s};
    header[CounterBlock] = QStringList{u"Sum=300"_s, u"Time=10"_s, u"Moni2=5"_s};
    TAniPoints points;
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsCounts, SizeX, SizeY), ResultOK);
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x)
            points.CellsCounts[y][x] = y * SizeX + x;
    // Halves go to the even neighbour, so 12.5 becomes 12 and 13.5 becomes 14, while 12.6 is
    // rounded up to 13. The last cell, -0.5, becomes 0 and is written without a sign.
    points.CellsCounts[0][0] = 12.5;
    points.CellsCounts[0][1] = 12.6;
    points.CellsCounts[0][2] = 13.5;
    points.CellsCounts[3][5] = -0.5;

    // The suffix belongs to the name on disk only; the FileName item inside the file is written
    // without it.
    ASSERT_EQ(WriteRawDataFile(Name(1), u"_temp"_s, header, points), ResultOK);
    const QStringList lines = SavedLines(u"D0000001.001_temp"_s);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{u"%File"_s, u"FileName=D0000001.001"_s}));
    EXPECT_EQ(BlockOf(u"D0000001.001_temp"_s, u"%Counts"_s),
              (QStringList{u"12,13,14,3,4,5,6,7"_s, u"8,9,10,11,12,13,14,15"_s,
                           u"16,17,18,19,20,21,22,0"_s}));

    ASSERT_EQ(WriteRawDataFile(Name(1), QString(), header, points), ResultOK);
    TBlockFileHeader read;
    TAniPoints back;
    ASSERT_EQ(LoadDataFile(Name(1), read, back), ResultOK);
    EXPECT_EQ(back.CellsCounts[0][1], 13);
    EXPECT_EQ(back.CellsCounts[2][4], 16);
    // The total is the header item and not the sum of the cells, which would be 289 after the
    // changes above.
    EXPECT_EQ(back.TotalSum, 300);
    EXPECT_EQ(GetHeaderItemValue(read, SampleBlock, SampleName), u"water"_s);

    // A cell count that is no multiple of the values per line ends with a shorter line.
    QStringList fiveToALine;
    // 24 cells at five to a line make four full lines and one with four values.
    ASSERT_EQ(WriteCountsFree(fiveToALine, points.CellsCounts, 5), ResultOK);
    ASSERT_EQ(fiveToALine.size(), 5);
    EXPECT_EQ(fiveToALine[4], u"20,21,22,0"_s);

    // Counts that cannot be written as integers, or that do not cover the detector, write
    // nothing.
    points.CellsCounts[1][1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(WriteRawDataFile(Name(2), QString(), header, points), ResultOutOfRange);
    points.CellsCounts.pop_back();
    EXPECT_EQ(WriteRawDataFile(Name(2), QString(), header, points), ResultOutOfRange);
    // The counts are checked before the file is made, so a refusal leaves no empty or partial file
    // behind.
    EXPECT_FALSE(QFile::exists(PathOf(Name(2).FullName)));
}

TEST_F(DataFilesTest, CountsThatLookLikeTheUndefinedMarkerAreCountsToo) {
    // 2147483647 means "no value" in header items only; as a count it loads and writes back.
    QStringList counts = CellOrderFields(u","_s);
    // The second value, 4294967296, is beyond 32 bits and must come back whole. The file's sum of
    // 300 does not match these cells and does not hinder loading.
    counts[0] = u"2147483647,4294967296,2,3,4"_s;
    WriteRaw(1, u"Sum=300\nTime=10\nMoni2=5"_s, counts);
    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(1), header, points), ResultOK);
    EXPECT_EQ(points.CellsCounts[0][0], 2147483647.0);
    ASSERT_EQ(WriteRawDataFile(Name(2), QString(), header, points), ResultOK);
    EXPECT_EQ(BlockOf(Name(2).FullName, u"%Counts"_s).first(),
              u"2147483647,4294967296,2,3,4,5,6,7"_s);
    TAniPoints back;
    ASSERT_EQ(LoadDataFile(Name(2), header, back), ResultOK);
    EXPECT_EQ(back.CellsCounts, points.CellsCounts);
}

TEST_F(DataFilesTest, AnisotropicFilesKeepInvalidCellsAndValuesNoFieldHolds) {
    TAniPoints points;
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsCounts, SizeX, SizeY), ResultOK);
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsErrors, SizeX, SizeY), ResultOK);
    ClearMask(points.CellsInvalid);
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x) {
            points.CellsCounts[y][x] = (y * SizeX + x) * 1.5;
            points.CellsErrors[y][x] = 0.25;
        }
    // The cells of row 0 each take another way out: one marked invalid, one count too large, one
    // error not finite, one count too small and one just within the field.
    points.CellsInvalid[0][1] = true;
    points.CellsCounts[0][2] = 1e100;                                   // too large
    points.CellsErrors[0][3] = std::numeric_limits<double>::infinity(); // not finite
    points.CellsCounts[0][4] = -2.5e-120;                               // too small: 0
    points.CellsCounts[0][5] = -9.9994e99;                              // still fits

    TBlockFileHeader header;
    header[FileBlock] = QStringList{u"Type=SANSDAni"_s, u"DataSize=24"_s};
    ASSERT_EQ(WriteAnisotropicDataFile(Name(1), header, points), ResultOK);
    const QStringList counts = BlockOf(Name(1).FullName, u"%Counts"_s);
    const QStringList errors = BlockOf(Name(1).FullName, u"%Errors"_s);
    ASSERT_EQ(counts.size(), 3);
    ASSERT_EQ(errors.size(), 3);
    // Eight fields of ten characters with nothing between them; a negative number fills the blank
    // that would otherwise part it from its neighbour.
    for (const QString& line : counts + errors)
        EXPECT_EQ(line.size(), 80) << line.toStdString();
    // The two cells with a value no field can hold are written like the invalid one, with count 0
    // here and 9.999e+99 as the error below. The tiny count becomes 0 too, but its cell stays
    // valid and keeps its error. The value -9.9994e99 rounds to -9.999e+99 and fits.
    EXPECT_EQ(counts[0], u" 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00-9.999e+99"
                         u" 9.000e+00 1.050e+01"_s);
    EXPECT_EQ(errors[0], u" 2.500e-01 9.999e+99 9.999e+99 9.999e+99 2.500e-01 2.500e-01"
                         u" 2.500e-01 2.500e-01"_s);

    TAniPoints back;
    ASSERT_EQ(LoadDataFile(Name(1), header, back), ResultOK);
    // Cells 1, 2 and 3 come back invalid although only cell 1 was marked. The row is copied into
    // an array of its own so that it can be compared with a list.
    EXPECT_EQ(TBoolean1DArray(back.CellsInvalid[0].begin(), back.CellsInvalid[0].end()),
              (TBoolean1DArray{false, true, true, true, false, false}));
    EXPECT_EQ(back.CellsCounts[0][1], 0);
    EXPECT_EQ(back.CellsCounts[3][5], 34.5);
    EXPECT_EQ(back.CellsErrors[3][5], 0.25);
    EXPECT_EQ(points.CellsCounts[0][2], 1e100); // the data set written is not changed

    // The export form: a separator between fields, none at the end of a line.
    QStringList lines;
    ASSERT_EQ(WriteCountsFixed(lines, points.CellsErrors, points.CellsInvalid, ErrorsBlock, u","_s,
                               SizeX),
              ResultOK);
    ASSERT_EQ(lines.size(), SizeY);
    // Cell 2 shows its error of 0.25 here. The routine gets the errors and the mask but not the
    // counts, so it cannot know that the count of 1e100 makes the cell invalid.
    EXPECT_EQ(lines[0], u" 2.500e-01, 9.999e+99, 2.500e-01, 9.999e+99, 2.500e-01, 2.500e-01"_s);

    // The mask is one column too narrow for the detector, so both writers refuse it.
    points.CellsInvalid = TBoolean2DArray(SizeY, TBoolean1DArray(SizeX - 1, false));
    EXPECT_EQ(WriteAnisotropicDataFile(Name(2), header, points), ResultOutOfRange);
    EXPECT_EQ(
        WriteCountsFixed(lines, points.CellsCounts, points.CellsInvalid, CountsBlock, QString(), 8),
        ResultOutOfRange);
    // The refused call leaves the lines of the call before in place.
    EXPECT_EQ(lines.size(), SizeY);
}

TEST_F(DataFilesTest, IsotropicFilesKeepMasksColumnsAndTheirCellsUsedComments) {
    TIsoPoints points;
    points.NumberOfPoints = 3;
    points.PointsX = {0.1, 0.2, 0.3};
    // A Y that is not a number is written as 0 with a negative error. Point 3 was unmasked and so
    // comes back masked.
    points.PointsY = {5, 6, std::numeric_limits<double>::quiet_NaN()};
    points.PointsYE = {0.5, 0.03, 0.5};
    points.PointsXE = {0, 0.001, 0};
    points.PointsUnmasked = {true, false, true};
    points.PointsColumn = {UndefinedInteger, 5, UndefinedInteger};

    TBlockFileHeader header;
    header[FileBlock] = QStringList{u"Type=SANSDIso"_s};
    // The comment lines are written only for points with cells used: the second point has 0 and
    // gets none. The fourth number, 9, belongs to no point and is ignored.
    ASSERT_EQ(WriteIsotropicDataFile(Name(1), header, points, {12, 0, 7, 9}, {0.5, 0.25, -0.125}),
              ResultOK);
    EXPECT_EQ(BlockOf(Name(1).FullName, u"%Counts"_s),
              (QStringList{
                  u" 1.000e-01, 5.000e+00, 5.000e-01,  0.000e+00"_s,
                  u" 2.000e-01, 6.000e+00,-3.000e-02,  1.000e-03, 5"_s,
                  u" 3.000e-01, 0.000e+00,-5.000e-01,  0.000e+00"_s,
                  u"*Number of cells used and sin^2(Psi)-fit correlation for each data point:"_s,
                  u"* 1.000e-01,  12, 0.500000"_s,
                  u"* 3.000e-01,   7,-0.125000"_s,
              }));

    TIsoPoints back;
    ASSERT_EQ(LoadIsotropicDataFile(Name(1), header, back), ResultOK);
    // The lines starting with "*" stand in the counts block but are not read as points.
    EXPECT_EQ(back.NumberOfPoints, 3);
    EXPECT_EQ(back.PointsUnmasked, (TBoolean1DArray{true, false, false}));
    EXPECT_EQ(back.PointsYE, (TFloat1DArray{0.5, 0.03, 0.5}));
    EXPECT_EQ(back.PointsXE, (TFloat1DArray{0, 0.001, 0}));
    EXPECT_EQ(back.PointsColumn, points.PointsColumn);

    // Without cells used and correlations the comment lines are left out together with their
    // heading.
    ASSERT_EQ(WriteIsotropicDataFileWithSuffix(Name(2), u"_temp"_s, header, back, {}, {}),
              ResultOK);
    EXPECT_EQ(BlockOf(u"D0000002.001_temp"_s, u"%Counts"_s).size(), 3);
    // Each list must cover NumberOfPoints; a single one that is too short refuses the file.
    points.PointsColumn.pop_back();
    EXPECT_EQ(WriteIsotropicDataFile(Name(3), header, points, {}, {}), ResultOutOfRange);
}

TEST_F(DataFilesTest, WrittenFilesKeepTheirBytes) {
    // Every byte of the three kinds of data file for values at the edges of their fields:
    // ties of the fourth digit, values that round up to the next exponent, too small and too
    // large for two exponent digits, not finite, undefined, negative zero, invalid cells. The
    // date and time of writing are left out.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::array<double, 24> values = {
        1.0625,      1.2345,       -2.5e-5,  9.9995,         9.99949999, 1e-99,
        9.9994e-100, 9.99951e-100, 4.9e-324, -0.0,           9.9994e99,  9.9995e99,
        1e300,       infinity,     nan,      UndefinedFloat, 0.1,        123456789.0,
        -0.00049995, 0.5,          2.5e-10,  -1.0,           1.0005,     65535.5};
    // Some errors decide about their cell. The NaN at cell 18 makes it invalid, so its count of
    // -0.00049995 is written as 0. The two smallest, 1e-100 and 0.0, go into the fields as plain
    // zeros.
    const std::array<double, 24> errors = {
        2.5, 1.0625, 9.9994e99, 1e-100, 3.0,  0.0,  4.0, 5.0,  6.0,        7.0,  9.99949, 8.0,
        9.0, 10.0,   11.0,      12.0,   13.0, 14.0, nan, 15.0, 1.2345e-50, 16.0, 17.0,    -0.0};
    TAniPoints points;
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsCounts, SizeX, SizeY), ResultOK);
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsErrors, SizeX, SizeY), ResultOK);
    ClearMask(points.CellsInvalid);
    for (std::size_t k = 0; k < values.size(); ++k) {
        points.CellsCounts[k / SizeX][k % SizeX] = values[k];
        points.CellsErrors[k / SizeX][k % SizeX] = errors[k];
    }
    points.CellsInvalid[2][4] = true;
    TBlockFileHeader header;
    header[FileBlock] = QStringList{u"Type=SANSDAni"_s, u"DataSizeX=6"_s, u"DataSizeY=4"_s};
    header[SampleBlock] = QStringList{u"SampleName=edges"_s};
    ASSERT_EQ(WriteAnisotropicDataFile(Name(1), header, points), ResultOK);

    // Raw counts as integers, halves to the even neighbour, up to the ends of 64 bits.
    const std::array<double, 24> counts = {
        0.5,          1.5,          2.5,        -0.5,    -1.5,
        -2.5,         -0.0,         3.49999999, 1e15,    9007199254740993.0,
        2147483647.0, 4294967296.0, -3.0,       123.5,   124.5,
        1e-300,       0.0,          5e18,       -0x1p63, 9.0,
        10.0,         11.0,         12.0,       13.0};
    for (std::size_t k = 0; k < counts.size(); ++k)
        points.CellsCounts[k / SizeX][k % SizeX] = counts[k];
    // The type line of a file comes from the header given, so it is changed by hand before each
    // other kind is written.
    header[FileBlock][0] = u"Type=SANSDRaw"_s;
    ASSERT_EQ(WriteRawDataFile(Name(2), QString(), header, points), ResultOK);

    TIsoPoints curve;
    curve.NumberOfPoints = 5;
    // The fourth X is too large for its field: the point is written with X as 0 and masked. The
    // sign of -0.0 is dropped.
    curve.PointsX = {1.0625, 0.0, -0.0, 9.9995e99, 1e-3};
    curve.PointsY = {2.5, nan, 1.2345, 4.0, -7.0};
    curve.PointsYE = {0.125, 0.5, -0.0, infinity, 1e-101};
    curve.PointsXE = {0.0, 1e-4, 0.0, 0.0, UndefinedFloat};
    curve.PointsUnmasked = {true, true, false, true, false};
    curve.PointsColumn = {UndefinedInteger, 3, -1, UndefinedInteger, 2147483646};
    header[FileBlock][0] = u"Type=SANSDIso"_s;
    ASSERT_EQ(WriteIsotropicDataFile(Name(3), header, curve, {1, 0, 12345, 7, 2},
                                     {0.5, 1.0, -0.0000005, -0.0, 0.9999995}),
              ResultOK);

    // A detector whose cells do not fill the last line: it ends with the last cell.
    GlobalSettings.DetectorSizeX = 5;
    GlobalSettings.DetectorSizeY = 3;
    header[FileBlock][0] = u"Type=SANSDAni"_s;
    ASSERT_EQ(WriteAnisotropicDataFile(Name(4), header, points), ResultOK);
    header[FileBlock][0] = u"Type=SANSDRaw"_s;
    ASSERT_EQ(WriteRawDataFile(Name(5), QString(), header, points), ResultOK);

    // Reads a whole file and replaces the values of date and time by "-", since they differ from
    // run to run.
    const auto written = [this](std::int32_t run) {
        QFile file(PathOf(Name(run).FullName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        for (const char* key : {"\r\nFileDate=", "\r\nFileTime="}) {
            const qsizetype at = bytes.indexOf(key);
            EXPECT_GE(at, 0);
            // The key itself starts with CR LF. The search for the end of the line has to begin
            // two characters later, or it would find the start of the key.
            const qsizetype end = bytes.indexOf("\r\n", at + 2);
            const auto keyLength = static_cast<qsizetype>(std::strlen(key));
            bytes.replace(at + keyLength, end - at - keyLength, "-");
        }
        // As a string, so that a failure shows the text.
        return bytes.toStdString();
    };
    const QByteArray start = "%File\r\n"
                             "FileName=D000000%1.001\r\n"
                             "FileDate=-\r\n"
                             "FileTime=-\r\n"
                             "Type=SANSD%2\r\n"
                             "DataSizeX=6\r\n"
                             "DataSizeY=4\r\n"
                             "%Sample\r\n"
                             "SampleName=edges\r\n"
                             "%Counts\r\n";
    // The run fills the last of the seven digits in the template, so this works for runs of one
    // digit only.
    const auto headerOf = [&start](int run, const char* kind) {
        return QString::fromLatin1(start).arg(run).arg(QLatin1StringView(kind)).toStdString();
    };
    // A tie of the fourth digit goes away from zero here, 1.0625 to 1.063, unlike in raw files.
    // Rounding decides what fits: 9.99951e-100 becomes 1.000e-99, whereas 9.9994e-100 becomes 0.
    // In the same way 9.9995e99 would need a third exponent digit, so its cell is written as
    // invalid.
    EXPECT_EQ(
        written(1),
        headerOf(1, "Ani") +
            " 1.063e+00 1.235e+00-2.500e-05 1.000e+01 9.999e+00 1.000e-99 0.000e+00 1.000e-99\r\n"
            " 0.000e+00 0.000e+00 9.999e+99 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00\r\n"
            " 0.000e+00 1.235e+08 0.000e+00 5.000e-01 2.500e-10-1.000e+00 1.001e+00 6.554e+04\r\n"
            "%Errors\r\n"
            " 2.500e+00 1.063e+00 9.999e+99 0.000e+00 3.000e+00 0.000e+00 4.000e+00 5.000e+00\r\n"
            " 6.000e+00 7.000e+00 9.999e+00 9.999e+99 9.999e+99 9.999e+99 9.999e+99 9.999e+99\r\n"
            " 9.999e+99 1.400e+01 9.999e+99 1.500e+01 1.235e-50 1.600e+01 1.700e+01 0.000e+00\r\n");
    // Both 1.5 and 2.5 give 2, and both 123.5 and 124.5 give 124. The negative halves follow the
    // same rule, and no "-0" is written.
    EXPECT_EQ(written(2),
              headerOf(2, "Raw") +
                  "0,2,2,0,-2,-2,0,3\r\n"
                  "1000000000000000,9007199254740992,2147483647,4294967296,-3,124,124,0\r\n"
                  "0,5000000000000000000,-9223372036854775808,9,10,11,12,13\r\n");
    // The last point is masked, but its error of 1e-101 is too small for the field and becomes 0,
    // which reads as masked too. In the comment lines X is not bound to ten characters, so
    // 1.000e+100 stands there in full, and a count wider than four digits widens its field.
    EXPECT_EQ(written(3),
              headerOf(3, "Iso") +
                  " 1.063e+00, 2.500e+00, 1.250e-01,  0.000e+00\r\n"
                  " 0.000e+00, 0.000e+00,-5.000e-01,  1.000e-04, 3\r\n"
                  " 0.000e+00, 1.235e+00, 0.000e+00,  0.000e+00, -1\r\n"
                  " 0.000e+00, 4.000e+00,-9.999e+99,  0.000e+00\r\n"
                  " 1.000e-03,-7.000e+00, 0.000e+00,  9.999e+99, 2147483646\r\n"
                  "*Number of cells used and sin^2(Psi)-fit correlation for each data point:\r\n"
                  "* 1.063e+00,   1, 0.500000\r\n"
                  "* 0.000e+00,12345,-0.000001\r\n"
                  "* 1.000e+100,   7, 0.000000\r\n"
                  "* 1.000e-03,   2, 1.000000\r\n");
    // Fifteen cells make one line of eight fields and one of seven. The counts are now those of
    // the raw file, written with four digits.
    EXPECT_EQ(
        written(4),
        headerOf(4, "Ani") +
            " 5.000e-01 1.500e+00 2.500e+00-5.000e-01-1.500e+00 0.000e+00 3.500e+00 1.000e+15\r\n"
            " 9.007e+15 2.147e+09-3.000e+00 1.235e+02 1.245e+02 0.000e+00 0.000e+00\r\n"
            "%Errors\r\n"
            " 2.500e+00 1.063e+00 9.999e+99 0.000e+00 3.000e+00 4.000e+00 5.000e+00 6.000e+00\r\n"
            " 7.000e+00 9.999e+00 9.000e+00 1.000e+01 1.100e+01 1.200e+01 9.999e+99\r\n");
    EXPECT_EQ(written(5), headerOf(5, "Raw") + "0,2,2,0,-2,0,3,1000000000000000\r\n"
                                               "9007199254740992,2147483647,-3,124,124,0,0\r\n");
}

TEST_F(DataFilesTest, FailedWritesNeverReportSuccess) {
    TAniPoints points;
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsCounts, SizeX, SizeY), ResultOK);
    ASSERT_EQ(SetLengthZeroFloat2D(points.CellsErrors, SizeX, SizeY), ResultOK);
    ClearMask(points.CellsInvalid);
    // The directory does not exist, while the data sets themselves could be written. The failure
    // must therefore come from creating the file, for each of the three kinds.
    GlobalSettings.DataDirectoryWork = PathOf(u"missing"_s);
    EXPECT_EQ(WriteRawDataFile(Name(1), QString(), {}, points), ResultCantCreateFile);
    EXPECT_EQ(WriteAnisotropicDataFile(Name(1), {}, points), ResultCantCreateFile);
    EXPECT_EQ(WriteIsotropicDataFile(Name(1), {}, TIsoPoints{}, {}, {}), ResultCantCreateFile);
}

TEST_F(DataFilesTest, TextListsAreAppendedToExistingFilesOnly) {
    QString errorText = u"old"_s;
    // A missing file is not created. The old error text is replaced by the message for this file.
    EXPECT_EQ(WriteTextListFile(u"run.sca"_s, {u"*log"_s}, errorText), ResultFileNotFound);
    EXPECT_EQ(errorText, ResultCodeMessage(ResultFileNotFound, English, u"run.sca"_s));
    EXPECT_FALSE(QFile::exists(PathOf(u"run.sca"_s)));

    WriteFile(u"run.sca"_s, "%File\r\n");
    // Success empties the error text, so a caller can tell by it that nothing went wrong. An empty
    // entry in the list is written as an empty line.
    EXPECT_EQ(WriteTextListFile(u"run.sca"_s, {u"*log"_s, QString()}, errorText), ResultOK);
    EXPECT_TRUE(errorText.isEmpty());
    EXPECT_EQ(SavedLines(u"run.sca"_s), (QStringList{u"%File"_s, u"*log"_s, QString()}));
}

TEST(BlockFileTexts, FollowTheLanguage) {
    const struct {
        TLanguage Language;
        QString Read, Written;
    } cases[] = {
        {German, u"Gelesen: \"%s\""_s, u" => Geschrieben: \"%s\""_s},
        {Spanish, u"Leído: \"%s\""_s, u" => Escrito: \"%s\""_s},
        {English, u"Read: \"%s\""_s, u" => Written: \"%s\""_s},
    };
    // English has to stay the last case: the language and the two texts are global, and nothing
    // else sets them back after this test.
    for (const auto& c : cases) {
        GlobalSettings.Language = c.Language;
        UpdateBlockFileTexts();
        EXPECT_EQ(BlockFileReadText, c.Read);
        EXPECT_EQ(BlockFileWrittenText, c.Written);
    }
}
