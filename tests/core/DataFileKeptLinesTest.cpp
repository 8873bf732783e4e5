#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/DataFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using DataFileKeptLinesTest = WorkAndReadDirTest;

} // namespace

// Writers that copy the counts lines of a file get them from the one load of its contents,
// exactly as the line reader gives them: a carriage return left in front of the line feed of a
// line ending in CR CR LF stays, blanks in front stay.
TEST_F(DataFileKeptLinesTest, LoadingKeepsTheCountsLinesOnRequest) {
    GlobalSettings.DetectorSizeX = 6;
    GlobalSettings.DetectorSizeY = 4;
    const QByteArray counts = " 1.000e+00 2.000e+00 3.000e+00 4.000e+00 5.000e+00 6.000e+00\r\r\n"
                              " 1.000e+00 2.000e+00 3.000e+00 4.000e+00 5.000e+00 6.000e+00\r\n"
                              " 1.000e+00 2.000e+00 3.000e+00 4.000e+00 5.000e+00 6.000e+00\n"
                              " 1.000e+00 2.000e+00 3.000e+00 4.000e+00 5.000e+00 7.000e+00";
    const QByteArray errors = " 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01\n"
                              " 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01"
                              " 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01\n"
                              " 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01 1.000e-01\n";
    WriteFile(Name(7, 1).FullName, "%File\r\nType=SANSDAni\r\nDataSizeX=6\r\nDataSizeY=4\r\n"
                                   "%Counts\r\n" +
                                       counts + "\r\n%Errors\r\n" + errors +
                                       "%Comment\r\nafter\r\n");
    ASSERT_EQ(LoadDataFileHeader(Name(7, 1).FullName, RawAniData, ReadFull), ResultOK);
    const QStringList countsLines = BlockLineLists[CountsBlock];
    const QStringList errorsLines = BlockLineLists[ErrorsBlock];
    ASSERT_EQ(countsLines.size(), 4);
    EXPECT_EQ(countsLines[0].back(), u'\r');
    ASSERT_EQ(errorsLines.size(), 3);

    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(7, 1), header, points), ResultOK);
    EXPECT_TRUE(BlockLineLists[CountsBlock].isEmpty());
    EXPECT_TRUE(BlockLineLists[ErrorsBlock].isEmpty());
    ASSERT_EQ(LoadDataFile(Name(7, 1), header, points, true), ResultOK);
    EXPECT_EQ(BlockLineLists[CountsBlock], countsLines);
    EXPECT_EQ(BlockLineLists[ErrorsBlock], errorsLines);
    EXPECT_EQ(BlockLineLists[CommentBlock], QStringList{u"after"_s});
    EXPECT_EQ(points.CellsCounts[3][5], 7.0);
}
