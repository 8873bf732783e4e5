/*
 * Exercises the conversions between a run and extension, the file name and the short text shown
 * for them, together with the directory functions that build on these names. The conversions need
 * no files and run as plain tests, while the others use a fixture with two temporary directories
 * entered in the global settings as work and read directory. Many failure cases start with filled
 * output variables, so that they tell whether a refusal clears an output or leaves it alone.
 */
#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reduces the records to their "run / extension" texts, so that one list comparison checks
// content, order and duplicates together.
QStringList ShortNames(const TDataFileNames& names) {
    QStringList shortNames;
    for (const TDataFileName& name : names)
        shortNames << name.ShortName;
    return shortNames;
}

class DataFileNamesTest : public TempDirTest {
protected:
    // One directory is entered without and one with a trailing slash, so that the path tests cover
    // both forms of the setting. The base set-up comes first because TempDir belongs to it.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(ReadDir.isValid());
        GlobalSettings.DataDirectoryWork = TempDir.path(); // without a trailing "/"
        GlobalSettings.DataDirectoryRead = ReadDir.path() + u'/';
    }

    // Creates an empty file, which the QFile destructor closes. A failed ASSERT returns from this
    // helper only; the calling test goes on.
    void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    QTemporaryDir ReadDir;
};

} // namespace

// Runs go from 1 to 9999999 and extensions from 1 to 999, the largest numbers that fit the seven
// and three digits of a name.
TEST(DataFileNames, MakeNamesOnlyInsideTheRanges) {
    const TDataFileName name = Name(12345, 1);
    EXPECT_EQ(name.FullName, u"D0012345.001"_s);
    EXPECT_EQ(name.ShortName, u"12345 / 1"_s);
    EXPECT_EQ(name.Run, 12345);
    EXPECT_EQ(name.Extension, 1);
    EXPECT_EQ(Name(9999999, 999).FullName, u"D9999999.999"_s);
    for (const auto& [run, extension] :
         {std::pair{0, 1}, {10000000, 1}, {1, 0}, {1, 1000}, {-5, 1}, {UndefinedInteger, 1}}) {
        // Starting from a valid name shows that a refusal resets the record instead of leaving the
        // old name in it. The statistics name below starts as "stale" for the same reason.
        TDataFileName made = name;
        EXPECT_EQ(MakeDataFileName(run, extension, made), ResultCantCreateFileName) << run;
        EXPECT_EQ(made, TDataFileName{});
        QString statistics = u"stale"_s;
        EXPECT_EQ(MakeStatisticsFileName(run, extension, statistics), ResultCantCreateFileName);
        EXPECT_TRUE(statistics.isEmpty());
    }
    QString statistics;
    EXPECT_EQ(MakeStatisticsFileName(12345, 1, statistics), ResultOK);
    EXPECT_EQ(statistics, u"0012345_001.DAT"_s);
}

// A refusal comes in two kinds. A text without the shape (twelve characters, a capital D, a dot in
// ninth place) leaves the record untouched; a text with the shape but without a valid run and
// extension clears it. Signs, blanks, hexadecimal forms and full-width digits belong to the second
// kind, although a lenient number conversion might accept some of them.
TEST(DataFileNames, SplitAcceptsOnlyNamesThatMakeDataFileNameProduces) {
    const TDataFileName stale = Name(7, 7);
    struct Case {
        QString Text;
        TResultCode Result;
        TDataFileName Name; // the record afterwards
    };
    const Case cases[] = {
        {u"D0012345.001"_s, ResultOK, Name(12345, 1)},
        {u"D9999999.999"_s, ResultOK, Name(9999999, 999)},
        // Not the shape: the record is left as it was.
        {u"d0012345.001"_s, ResultNotOK, stale},
        {u"D0012345.01"_s, ResultNotOK, stale},
        {u"D0012345_001"_s, ResultNotOK, stale},
        {u"D0012345.0010"_s, ResultNotOK, stale},
        // The shape with something else than the digits of a valid run and extension.
        {u"D0000000.001"_s, ResultNotOK, {}},
        {u"D0012345.000"_s, ResultNotOK, {}},
        {u"D+012345.001"_s, ResultNotOK, {}},
        {u"D 012345.001"_s, ResultNotOK, {}},
        {u"D0012345.-01"_s, ResultNotOK, {}},
        {u"D$0000FF.001"_s, ResultNotOK, {}},
        {u"D0x000FF.001"_s, ResultNotOK, {}},
        {u"D0012345.00a"_s, ResultNotOK, {}},
        {u"D００12345.001"_s, ResultNotOK, {}},
    };
    for (const Case& c : cases) {
        TDataFileName name = stale;
        EXPECT_EQ(SplitDataFileName(c.Text, name), c.Result) << c.Text.toStdString();
        EXPECT_EQ(name, c.Name) << c.Text.toStdString();
    }
}

// The file type given by the caller decides how the name is read. Only the Z names carry an
// extension of their own, as 17 in "Z12345.Z17"; the other accepted names get extension 1. RawData
// is no foreign type, so even a well-formed name of that kind is refused.
TEST(DataFileNames, SplitForeignNamesByTheirKind) {
    struct Case {
        QString Name;
        TFileType Type;
        TResultCode Result;
        std::int32_t Run, Extension;
    };
    const Case cases[] = {
        {u"Z12345.Z01"_s, RawILLZ01, ResultOK, 12345, 1},
        {u"Z12345.Z17"_s, AniILLZee, ResultOK, 12345, 17},
        {u"Z12a45.Z01"_s, RawILLZ01, ResultCantCreateFileName, UndefinedInteger, UndefinedInteger},
        {u"Z12345.Zxx"_s, AniILLZee, ResultCantCreateFileName, UndefinedInteger, UndefinedInteger},
        {u"M0001234.mdat"_s, ListmodeWTLMesydaq1, ResultOK, 1234, 1},
        {u"M0001234.md2"_s, ListmodeWTLMesydaq2, ResultOK, 1234, 1},
        {u"12345DRIM.out"_s, AniWTLDrim, ResultOK, 12345, 1},
        {u"012345.gz"_s, AniILLD22gz, ResultOK, 12345, 1},
        {u"054321"_s, AniILLD11, ResultOK, 54321, 1},
        {u"0543"_s, ListmodeILLD22, ResultOK, 543, 1},
        {u"xe1234.dat"_s, AniLLBPaxe, ResultOK, 1234, 1},
        {u"xy"_s, AniLLBPaxy, ResultCantCreateFileName, UndefinedInteger, UndefinedInteger},
        {u"D0012345.001"_s, RawData, ResultCantCreateFileName, UndefinedInteger, UndefinedInteger},
    };
    for (const Case& c : cases) {
        // Both start at 0, so that the undefined marker expected after a refusal must have been
        // written by the call. It is expected in both even if only one part is bad, as in
        // "Z12345.Zxx".
        std::int32_t run = 0, extension = 0;
        EXPECT_EQ(SplitExternalFileName(c.Name, c.Type, run, extension), c.Result)
            << c.Name.toStdString();
        EXPECT_EQ(run, c.Run) << c.Name.toStdString();
        EXPECT_EQ(extension, c.Extension) << c.Name.toStdString();
    }
}

TEST(DataFileNames, PlainFileNames) {
    // Two leading dots are harmless in a longer name, and a colon is refused only behind a drive
    // letter: "1:mask" passes, "C:mask.sma" does not.
    for (const QString& name : {u"mask.sma"_s, u"..mask"_s, u"a b"_s, u"1:mask"_s})
        EXPECT_TRUE(IsPlainFileName(name)) << name.toStdString();
    // The last text holds a null character. The literal operator gets the length of the literal,
    // so all three characters reach the function instead of the text ending after "a".
    for (const QString& name :
         {u""_s, u"."_s, u".."_s, u"../mask.sma"_s, u"/etc/passwd"_s, u"sub/mask.sma"_s,
          u"C:\\data\\mask.sma"_s, u"C:mask.sma"_s, u"..\\mask.sma"_s, u"a\0b"_s})
        EXPECT_FALSE(IsPlainFileName(name)) << name.toStdString();
}

TEST(DataFileNames, RunExtensionRangeAndMerge) {
    std::int32_t minRun = 0, maxRun = 0, minExtension = 0, maxExtension = 0;
    // Without files the range comes back inverted, minimum 9999999 above maximum 1, so that no run
    // and no extension lies inside it.
    GetRunExtensionRange({}, minRun, maxRun, minExtension, maxExtension);
    EXPECT_EQ((std::array{minRun, maxRun, minExtension, maxExtension}),
              (std::array{9999999, 1, 999, 1}));
    // Runs and extensions are ranged separately: the result 7 to 20 and 3 to 12 names corners such
    // as 7 / 3 that are not in the list.
    GetRunExtensionRange({Name(20, 5), Name(7, 12), Name(9, 3)}, minRun, maxRun, minExtension,
                         maxExtension);
    EXPECT_EQ((std::array{minRun, maxRun, minExtension, maxExtension}), (std::array{7, 20, 3, 12}));

    // The list is out of order on purpose. Merging nothing returns false and must not even sort it
    // or rebuild the shown texts.
    TDataFileNames list = {Name(7, 1), Name(2, 3)};
    QStringList shown = {u"unchanged"_s};
    EXPECT_FALSE(MergeDataFileNames({}, list, shown));
    EXPECT_EQ(list, (TDataFileNames{Name(7, 1), Name(2, 3)}));
    EXPECT_EQ(shown, QStringList{u"unchanged"_s});

    // The name present in both lists appears once, and the shown texts are rebuilt from the merged
    // list. The order is that of the numbers: as texts, "10 / 1" would come before "2 / 3".
    EXPECT_TRUE(MergeDataFileNames({Name(5, 1), Name(2, 3), Name(10, 1)}, list, shown));
    EXPECT_EQ(list, (TDataFileNames{Name(2, 3), Name(5, 1), Name(7, 1), Name(10, 1)}));
    EXPECT_EQ(shown, (QStringList{u"2 / 3"_s, u"5 / 1"_s, u"7 / 1"_s, u"10 / 1"_s}));
}

TEST_F(DataFileNamesTest, PathsAndFreeExtensions) {
    EXPECT_EQ(WorkPath(u"a.sca"_s), TempDir.path() + u"/a.sca"_s);
    EXPECT_EQ(ReadPath(u"a.sca"_s), ReadDir.path() + u"/a.sca"_s);

    TDataFileName name;
    EXPECT_EQ(FindFreeExtension(12345, 1, name), ResultConfirmed);
    EXPECT_EQ(name, Name(12345, 1));
    // Only the work directory counts.
    Touch(ReadPath(u"D0012345.001"_s));
    EXPECT_EQ(FindFreeExtension(12345, 1, name), ResultConfirmed);
    Touch(WorkPath(u"D0012345.001"_s));
    Touch(WorkPath(u"D0012345.002"_s));
    // Extensions 1 and 2 are taken, so the search moves up to 3. The result code tells the caller
    // that it is not the extension asked for.
    EXPECT_EQ(FindFreeExtension(12345, 1, name), ResultIncremented);
    EXPECT_EQ(name, Name(12345, 3));
    EXPECT_EQ(FindFreeExtension(12345, 2, name), ResultIncremented);
    EXPECT_EQ(name.Extension, 3);

    Touch(WorkPath(u"D0012345.998"_s));
    Touch(WorkPath(u"D0012345.999"_s));
    // The search only goes upwards and ends at 999; it does not return to the free extensions
    // below 998. The record is cleared, so no earlier name can be used by mistake.
    EXPECT_EQ(FindFreeExtension(12345, 998, name), ResultNoMore);
    EXPECT_EQ(name, TDataFileName{});
    EXPECT_EQ(FindFreeExtension(12345, 0, name), ResultNoMore);
    EXPECT_EQ(FindFreeExtension(0, 1, name), ResultNoMore);
}

TEST_F(DataFileNamesTest, ScanListsValidDataFilesOfBothDirectoriesOnce) {
    // Only the first two of these names are valid; the others miss the shape or the digits of a
    // data file name.
    for (const QString& file :
         {u"D0000007.001"_s, u"D0000002.003"_s, u"d0000001.001"_s, u"D0000003.0001"_s,
          u"D+000005.001"_s, u"Dnotes.txt"_s, u"notes.txt"_s})
        Touch(WorkPath(file));
    // A directory with a valid data file name must not be listed as a file.
    ASSERT_TRUE(QDir(TempDir.path()).mkdir(u"D0000004.001"_s));
    for (const QString& file : {u"D0000007.001"_s, u"D0000001.002"_s, u"D0000010.001"_s})
        Touch(ReadPath(file));

    // The entry put in beforehand must be gone after the scan: the list is replaced, not extended.
    // Run 7 lies in both directories and is expected once.
    TDataFileNames names = {Name(99, 9)};
    ScanDataDirectories(names);
    EXPECT_EQ(ShortNames(names), (QStringList{u"1 / 2"_s, u"2 / 3"_s, u"7 / 1"_s, u"10 / 1"_s}));

    // The same directory as work and read directory.
    GlobalSettings.DataDirectoryRead = GlobalSettings.DataDirectoryWork;
    ScanDataDirectories(names);
    EXPECT_EQ(ShortNames(names), (QStringList{u"2 / 3"_s, u"7 / 1"_s}));
}
