/*
 * Checks how foreign text files are turned into lines and how the tool program for compressed
 * files is looked up. The reader is tested first as an object with its own Lines, then through
 * ReadForeignTextFile, which fills the shared BlockLineLists. The tool check depends on the search
 * path in force and words its error in the current language.
 */
#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ForeignTextFilesTest = WorkAndReadDirTest;

} // namespace

TEST_F(ForeignTextFilesTest, LinesAreKeptAsReadWithoutEmptyAndCommentLines) {
    const QByteArray text = "first\r\n\r\n* comment\r\n  * indented star\r\n   \r\nlast";
    WriteFile(u"d11.txt"_s, text);
    TASCIIFile file;
    // With false, comment lines are dropped; of the six lines four stay. A star after blanks
    // starts no comment, and a line of blanks is not empty.
    ASSERT_EQ(file.LoadFromFile(u"d11.txt"_s, FileLocationWork, false), ResultOK);
    EXPECT_EQ(file.Lines, (QStringList{u"first"_s, u"  * indented star"_s, u"   "_s, u"last"_s}));
    ASSERT_EQ(file.LoadFromFile(PathOf(u"d11.txt"_s), FileLocationFullPath, true), ResultOK);
    // With true the comment line stays, but the empty line is still dropped: six lines give five.
    EXPECT_EQ(file.Lines.size(), 5);
    EXPECT_EQ(file.Lines[1], u"* comment"_s);
    EXPECT_EQ(file.LoadFromFile(u"missing.txt"_s, FileLocationWorkRead, true), ResultFileNotFound);
    EXPECT_TRUE(file.Lines.isEmpty());

    // The shared reader puts the lines into the external block, from the read directory when
    // the work directory has no such file.
    QFile::copy(PathOf(u"d11.txt"_s), ReadDir.filePath(u"read.txt"_s));
    BlockLineLists[SampleBlock] = QStringList{u"SampleName=old"_s};
    EXPECT_EQ(ReadForeignTextFile(u"missing.txt"_s, false), ResultFileNotFound);
    // A failed read leaves the shared lists as they were; the successful one below also empties
    // the sample block.
    EXPECT_EQ(BlockLineLists[SampleBlock], QStringList{u"SampleName=old"_s});
    ASSERT_EQ(ReadForeignTextFile(u"read.txt"_s, false), ResultOK);
    EXPECT_TRUE(BlockLineLists[SampleBlock].isEmpty());
    EXPECT_EQ(BlockLineLists[ExternalBlock],
              (QStringList{u"first"_s, u"  * indented star"_s, u"   "_s, u"last"_s}));
}

TEST_F(ForeignTextFilesTest, ToolProgramOfTheCompressedIllFiles) {
    QString error = u"stale"_s;
    {
        // The inner scope ends this empty path before the second TSearchPath is made.
        TSearchPath path(QByteArray{});
        EXPECT_TRUE(CheckToolProgram(AniILLD11, error));
        EXPECT_EQ(error, u""_s);
        for (const TFileType type : {AniILLD22z, AniILLD22gz, ListmodeILLD22}) {
            EXPECT_FALSE(CheckToolProgram(type, error));
            EXPECT_EQ(error, u"Tool program \"gunzip\" not found."_s);
        }
        GlobalSettings.Language = German;
        UpdateCommonTexts();
        EXPECT_FALSE(CheckToolProgram(AniILLD22gz, error));
        EXPECT_EQ(error, u"Hilfsprogramm \"gunzip\" nicht gefunden."_s);
        GlobalSettings.Language = English;
        UpdateCommonTexts();
    }
    QFile tool(PathOf(u"gunzip"_s));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    TSearchPath path(QFile::encodeName(TempDir.path()));
    EXPECT_TRUE(CheckToolProgram(AniILLD22z, error));
    EXPECT_EQ(error, u""_s);
}
