#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

using ForeignTextFilesTest = WorkAndReadDirTest;

// Sets PATH for the lifetime of the object.
class TSearchPath {
public:
    explicit TSearchPath(const QByteArray& path) : Saved(qgetenv("PATH")) { qputenv("PATH", path); }
    ~TSearchPath() { qputenv("PATH", Saved); }

private:
    QByteArray Saved;
};

} // namespace

TEST_F(ForeignTextFilesTest, LinesAreKeptAsReadWithoutEmptyAndCommentLines) {
    const QByteArray text = "first\r\n\r\n* comment\r\n  * indented star\r\n   \r\nlast";
    WriteFile(u"d11.txt"_s, text);
    TASCIIFile file;
    ASSERT_EQ(file.LoadFromFile(u"d11.txt"_s, FileLocationWork, false), ResultOK);
    EXPECT_EQ(file.Lines, (QStringList{u"first"_s, u"  * indented star"_s, u"   "_s, u"last"_s}));
    ASSERT_EQ(file.LoadFromFile(PathOf(u"d11.txt"_s), FileLocationFullPath, true), ResultOK);
    EXPECT_EQ(file.Lines.size(), 5);
    EXPECT_EQ(file.Lines[1], u"* comment"_s);
    EXPECT_EQ(file.LoadFromFile(u"missing.txt"_s, FileLocationWorkRead, true), ResultFileNotFound);
    EXPECT_TRUE(file.Lines.isEmpty());

    // The shared reader puts the lines into the external block, from the read directory when
    // the work directory has no such file.
    QFile::copy(PathOf(u"d11.txt"_s), ReadDir.filePath(u"read.txt"_s));
    BlockLineLists[SampleBlock] = QStringList{u"SampleName=old"_s};
    EXPECT_EQ(ReadForeignTextFile(u"missing.txt"_s, false), ResultFileNotFound);
    EXPECT_EQ(BlockLineLists[SampleBlock], QStringList{u"SampleName=old"_s});
    ASSERT_EQ(ReadForeignTextFile(u"read.txt"_s, false), ResultOK);
    EXPECT_TRUE(BlockLineLists[SampleBlock].isEmpty());
    EXPECT_EQ(BlockLineLists[ExternalBlock],
              (QStringList{u"first"_s, u"  * indented star"_s, u"   "_s, u"last"_s}));
}

TEST_F(ForeignTextFilesTest, ToolProgramOfTheCompressedIllFiles) {
    QString error = u"stale"_s;
    {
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

TEST_F(ForeignTextFilesTest, TheDecompressorRunsWithoutAShellAndIsWaitedFor) {
    const QByteArray text = "hello\r\nworld\n";
    // A gzip file under a name a shell would take apart.
    const QString packed = PathOf(u"-x; rm y"_s);
    gzFile gz = gzopen(QFile::encodeName(packed).constData(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, text.constData(), static_cast<unsigned>(text.size())), text.size());
    ASSERT_EQ(gzclose(gz), Z_OK);
    WriteFile(u"plain.txt"_s, text);
    WriteFile(u"broken.gz"_s, "\x1f\x8b garbage");
    const QString out = PathOf(u"TempImportFile"_s);
    const auto read = [&out] {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };

    ASSERT_EQ(DecompressFile(packed, out), ResultOK);
    EXPECT_EQ(read(), text);
    ASSERT_EQ(DecompressFile(PathOf(u"plain.txt"_s), out), ResultOK);
    EXPECT_EQ(read(), text);
    EXPECT_EQ(DecompressFile(PathOf(u"broken.gz"_s), out), ResultErrorInTemporaryFile);
    EXPECT_FALSE(QFile::exists(out));
    {
        TSearchPath path(QByteArray{});
        EXPECT_EQ(DecompressFile(packed, out), ResultFileNotFound);
    }

    // A decompressor that never ends is stopped after the time allowed.
    QDir().mkpath(PathOf(u"tools"_s));
    QFile tool(PathOf(u"tools/gunzip"_s));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nexec /bin/sleep 30\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    TSearchPath path(QFile::encodeName(PathOf(u"tools"_s)));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(DecompressFile(packed, out, 0.3), ResultFileActionNotCompleted);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(out));
}
