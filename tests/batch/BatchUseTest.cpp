// The core used on its own, as a batch run or a tool uses it: no window, no start-up and no
// language update before the first message or file. This program has a main of its own that
// prepares nothing.

#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BatchUse, WarningsAndWrittenFilesAreWordedInEnglish) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    GlobalSettings.DataDirectoryWork = directory.path();
    GlobalSettings.DataDirectoryRead = directory.path();
    QFile mask(directory.filePath(u"D0000001.001"_s));
    ASSERT_TRUE(mask.open(QIODevice::WriteOnly));
    mask.write("%File\nType=SANSMAni\n");
    mask.close();

    TRecordingMessages messages;
    TDataFileNames loaded;
    EXPECT_EQ(LoadHeaderList({Name(1, 1)}, loaded, Data), ResultNotOK);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Message,
              u"Some files have not been loaded due to the following errors."_s);
    EXPECT_EQ(messages.Shown[0].Details,
              QStringList{u"\"D0000001.001\": Not a Tolvane data file."_s});

    TIsoPoints points;
    points.NumberOfPoints = 1;
    points.PointsX = {0.01};
    points.PointsY = {5};
    points.PointsXE = {0};
    points.PointsYE = {0.5};
    points.PointsUnmasked = {1};
    points.PointsColumn = {UndefinedInteger};
    TBlockFileHeader header;
    header[FileBlock] = QStringList{u"Type=SANSDIso"_s};
    ASSERT_EQ(WriteIsotropicDataFile(Name(2, 1), header, points, {12}, {0.5}), ResultOK);
    QFile written(directory.filePath(u"D0000002.001"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 3],
              "*Number of cells used and sin^2(Psi)-fit correlation for each data point:\r");
}
