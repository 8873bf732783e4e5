#include "TestSupport.h"

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"

#include <QFile>

void ResetProgramState() {
    GlobalSettings = TSetGlb{};
    FillLocationTable();
    FillDetectorTable();
}

void TempDirTest::SetUp() {
    ASSERT_TRUE(TempDir.isValid());
    ResetProgramState();
}

QString TempDirTest::PathOf(const QString& name) const { return TempDir.filePath(name); }

QString TempDirTest::WriteFile(const QString& name, const QByteArray& content) const {
    const QString path = PathOf(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(content), content.size());
    return path;
}

QString FixturePath(const QString& name) {
    return QStringLiteral(TOLVANE_FIXTURES) + u'/' + name;
}
