/*
 * Checks the shell's file-name helpers against real files in a temporary directory: listing block
 * files by extension, loading and previewing a chosen one, and finding a free name to save under.
 * Each test first writes the files it needs, because the helpers' answers depend on what is on
 * disk. The save-name tests cover three routes to a name: a proposal that skips taken files, a
 * typed run and extension, and a step up or down from a given name.
 */
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "shell/BlockFileNames.h"
#include "shell/RunExtensionNames.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ShellFileNamesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The tests load files by bare name, such as old.sca, so the work directory must point at
        // the temporary one before a test body runs.
        GlobalSettings.DataDirectoryWork = TempDir.path();
    }
};

// Two comment lines on purpose: the preview test expects only the last of them.
const QByteArray CommandWithComment =
    "%File\r\nType=SANSCAni\r\nFileDate=05-Mar-2014\r\nFileTime=10:11:12\r\n"
    "%Comment\r\nfirst line\r\nlast line\r\n%Commands\r\nEnd\r\n";

} // namespace

TEST_F(ShellFileNamesTest, BlockFilesOfAKindAreListedByTheirExactExtension) {
    // Only two of the six names match: the others differ in case, go on after the extension, have
    // nothing before it or have another one.
    for (const char* name : {"b.sps", "A.sps", "c.SPS", "d.sps.bak", ".sps", "e.sca"})
        WriteFile(QString::fromLatin1(name), "x");
    ASSERT_TRUE(QDir(TempDir.path()).mkdir(u"folder.sps"_s));
    EXPECT_EQ(BlockFileNamesInDirectory(TempDir.path(), u".sps"_s), QStringList({u"A"_s, u"b"_s}));
    EXPECT_TRUE(BlockFileNamesInDirectory(TempDir.path() + u"/missing"_s, u".sps"_s).isEmpty());

    const QStringList listed = {u"A"_s, u"b"_s};
    EXPECT_TRUE(BlockFileNameListed(listed, u"A"_s));
    EXPECT_FALSE(BlockFileNameListed(listed, u"a"_s)); // another file on this file system
    EXPECT_EQ(BlockFileKindOf(IsoMask), MaskKind);
    EXPECT_EQ(BlockFileKindOf(MergeCommand), CommandKind);
    EXPECT_EQ(BlockFileKindOf(GroupPreset), PresetKind);
}

TEST_F(ShellFileNamesTest, AChosenFileIsCheckedAgainstTheKindsInOrderAndPreviewed) {
    WriteFile(u"old.sca"_s, CommandWithComment);
    WriteFile(u"plain.sca"_s, "%File\r\nType=SANSCAni2\r\nFileDate=01-Jan-2020\r\n"
                              "FileTime=00:00:01\r\n");
    // Order matters: the kinds are tried from the front, so old.sca fails as AniCommand2 and is
    // then accepted as AniCommand.
    const TFileType reductionTypes[] = {AniCommand2, AniCommand};
    TBlockFile file;
    EXPECT_EQ(LoadBlockFileOfTypes(file, u"old.sca"_s, reductionTypes), ResultOK);
    EXPECT_EQ(file.TypeOfFile, AniCommand);
    const QString comment = u"Created: %s %s\r\nComment: %s"_s;
    const QString noComment = u"Created: %s %s"_s;
    EXPECT_EQ(BlockFilePreview(file, comment, noComment),
              u"Created: 05-Mar-2014 10:11:12\r\nComment: last line"_s);

    ASSERT_EQ(LoadBlockFileOfTypes(file, u"plain.sca"_s, reductionTypes), ResultOK);
    EXPECT_EQ(file.TypeOfFile, AniCommand2);
    EXPECT_EQ(BlockFilePreview(file, comment, noComment), u"Created: 01-Jan-2020 00:00:01"_s);

    const TFileType transmission[] = {TransCommand};
    // An existing file of an unwanted kind and a missing file give different codes, so callers can
    // tell the two apart.
    EXPECT_EQ(LoadBlockFileOfTypes(file, u"old.sca"_s, transmission), ResultFileNotCommandPurpose);
    EXPECT_EQ(LoadBlockFileOfTypes(file, u"missing.sca"_s, transmission), ResultFileNotFound);
}

TEST_F(ShellFileNamesTest, SaveNamesAreFreeAndFollowStrictNumbering) {
    WriteFile(u"D0000123.006"_s, "x");
    WriteFile(u"D0000123.007"_s, "x");
    TDataFileName proposal;
    // The search starts one above the given extension: 4 leads to 5, which is free. From 5 it
    // finds 6 and 7 taken and ends at 8, reported as incremented.
    EXPECT_EQ(ProposeSaveName(Name(123, 4), proposal), ResultConfirmed);
    EXPECT_EQ(proposal, Name(123, 5));
    EXPECT_EQ(ProposeSaveName(Name(123, 5), proposal), ResultIncremented);
    EXPECT_EQ(proposal, Name(123, 8));
    EXPECT_EQ(ProposeSaveName(Name(123, 999), proposal), ResultNoMore);

    struct Case {
        QString Run, Extension;
        bool Strict;
        std::optional<TDataFileName> Name;
    };
    const Case cases[] = {
        {u"123"_s, u"6"_s, true, Name(123, 6)},
        {u"123"_s, u"5"_s, true, std::nullopt}, // not above the start extension 5
        {u"123"_s, u"5"_s, false, Name(123, 5)},
        {u"0"_s, u"6"_s, false, std::nullopt},
        {u"10000000"_s, u"6"_s, false, std::nullopt},
        {u"1"_s, u"1000"_s, false, std::nullopt},
        {u""_s, u"6"_s, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedSaveName(c.Run, c.Extension, c.Strict, 5), c.Name)
            << c.Run.toStdString() << " / " << c.Extension.toStdString();

    // The same step from 6 down to 5 is refused under strict numbering, since 5 is not above the
    // start extension, and accepted without it.
    EXPECT_EQ(SteppedSaveName(Name(123, 6), false, -1, true, 5), std::nullopt);
    EXPECT_EQ(SteppedSaveName(Name(123, 6), false, -1, false, 5), Name(123, 5));
    EXPECT_EQ(SteppedSaveName(Name(123, 6), true, 1, false, 5), Name(124, 6));
    // A step past the highest run or past extension 999 gives no name instead of wrapping round.
    EXPECT_EQ(SteppedSaveName(Name(MaximumRun, 6), true, 1, false, 5), std::nullopt);
    EXPECT_EQ(SteppedSaveName(Name(1, 999), false, 1, false, 5), std::nullopt);
}
