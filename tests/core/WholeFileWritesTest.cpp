// Every writer of the program's files either writes the whole file or leaves the name as it
// was: a disk that fills up (here: a file-size limit) must leave neither a cut file nor a
// temporary file behind, and must not cost the old file.

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/DataFiles.h"
#include "datafiles/MaskFiles.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using RunFiles::SizeX;
using RunFiles::SizeY;

// Gives the writers a small header, a detector image and a curve, made anew for each test in the
// temporary folder of RunDirTest.
class WholeFileWrites : public RunFiles::RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        // A failed ASSERT only leaves SetUp, but googletest then skips the test body, so the loops
        // below and the test never use arrays without their size.
        ASSERT_EQ(SetLengthZeroFloat2D(Points.CellsCounts, SizeX, SizeY), ResultOK);
        ASSERT_EQ(SetLengthZeroFloat2D(Points.CellsErrors, SizeX, SizeY), ResultOK);
        ClearMask(Points.CellsInvalid);
        for (int y = 0; y < SizeY; ++y)
            for (int x = 0; x < SizeX; ++x)
                Points.CellsCounts[y][x] = 1000 * y + x;
        Header[FileBlock] = QStringList{u"Type=SANSDRaw"_s, u"DataSizeX=6"_s, u"DataSizeY=4"_s};
        Header[SampleBlock] = QStringList{u"SampleName=water"_s};
        // Each array has as many entries as NumberOfPoints says. The middle point is masked, so
        // the curve has both kinds.
        Curve.NumberOfPoints = 3;
        Curve.PointsX = {0.01, 0.02, 0.03};
        Curve.PointsY = {5, 4, 3};
        Curve.PointsXE = {0, 0, 0};
        Curve.PointsYE = {0.5, 0.4, 0.3};
        Curve.PointsUnmasked = {true, false, true};
        Curve.PointsColumn = {UndefinedInteger, UndefinedInteger, UndefinedInteger};
    }

    // Header goes to the raw, anisotropic and isotropic writers alike, Points to the first two and
    // Curve to the last.
    TBlockFileHeader Header;
    TAniPoints Points;
    TIsoPoints Curve;
};

} // namespace

TEST_F(WholeFileWrites, AWriteThatFailsMidwayKeepsWhatTheNameHeld) {
    const QByteArray oldCommandFile = "%File\r\nType=SANSCAni\r\n%Commands\r\n D0000001.001\r\n";
    // The source of the merge and the copy. Its 4000 bytes exceed their limit of 1000, and it
    // exists before the folder is listed, so it is in both listings.
    const QString events = WriteFile(u"events.mdat"_s, QByteArray(4000, 'e'));
    QStringList appendMessages;
    // Limit is in bytes and must stay below what the writer produces, or the write would succeed.
    // The command file's limit leaves room for the old text and 10 of the 21 bytes of the first
    // new line.
    struct Row {
        const char* Case;
        QString Name;
        QByteArray Old; // empty: the name is new
        long long Limit;
        // Called twice per row, first under the limit and then without it, so it must build its
        // data anew and not depend on an earlier call.
        std::function<TResultCode()> Write;
        TResultCode Expected = ResultCantWriteFile;
    };
    const Row rows[] = {
        {"raw data file", u"D0000001.001"_s, QByteArray(), 100,
         [&] { return WriteRawDataFile(Name(1, 1), QString(), Header, Points); }},
        {"raw data file over an old one", u"D0000001.002"_s, "old raw file\r\n", 100,
         [&] { return WriteRawDataFile(Name(1, 2), QString(), Header, Points); }},
        {"modify's temporary file", u"D0000001.003_temp"_s, QByteArray(), 100,
         [&] { return WriteRawDataFile(Name(1, 3), u"_temp"_s, Header, Points); }},
        {"anisotropic data file over an old one", u"D0000002.001"_s, "old reduced file\r\n", 300,
         [&] { return WriteAnisotropicDataFile(Name(2, 1), Header, Points); }},
        {"isotropic data file", u"D0000003.001"_s, QByteArray(), 150,
         [&] { return WriteIsotropicDataFile(Name(3, 1), Header, Curve, {}, {}); }},
        {"mask saved again", u"beam.sma"_s, "old mask\r\n", 60,
         [&] {
             // The mask is made inside the function, so both calls save the same one masked cell.
             TAniMaskFile mask(SizeX, SizeY);
             mask.CellsMasked[1][2] = true;
             return mask.SaveToFile(u"beam.sma"_s, u"* top"_s, QString());
         }},
        {"log appended to a command file", u"run.sca"_s, oldCommandFile, oldCommandFile.size() + 10,
         [&] {
             QString errorText;
             const TResultCode result = WriteTextListFile(
                 u"run.sca"_s, {u"* Execution started"_s, u"* 1 file written"_s}, errorText);
             // Only the call that fails adds a text, which is why the list holds exactly one
             // message at the end.
             if (!errorText.isEmpty())
                 appendMessages << errorText;
             return result;
         }},
        {"exported lines", u"D0000001.txt"_s, "old export\r\n", 20,
         [&] {
             return SaveStringsToFile(QStringList(10, u"0.010 5.000 0.500"_s),
                                      WorkPath(u"D0000001.txt"_s));
         }},
        {"merged listmode file", u"M0000001.md2"_s, QByteArray(), 1000,
         [&] { return ConcatenateFiles({events}, WorkPath(u"M0000001.md2"_s)); }},
        {"copy over an old file", u"copy.bin"_s, "old copy", 1000,
         [&] { return CopyFileChecked(events, WorkPath(u"copy.bin"_s), CopyModeReplace); },
         ResultCantCopyFile},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Case);
        const QString path = PathOf(row.Name);
        if (!row.Old.isEmpty())
            WriteFile(row.Name, row.Old);
        // Listed after the old file is written, so that file belongs to the state that must be
        // kept.
        const QStringList before = FolderEntries(TempDir.path());
        TResultCode result = ResultOK;
        {
            // The block ends the limit's lifetime before the checks and before the second call of
            // the writer.
            const TFileSizeLimit limit(row.Limit);
            result = row.Write();
        }
        EXPECT_EQ(result, row.Expected);
        // FileBytes gives "<missing>" for a name without a file, which tells a new name left alone
        // from an empty file left behind.
        EXPECT_EQ(FileBytes(path), row.Old.isEmpty() ? QByteArray("<missing>") : row.Old);
        EXPECT_EQ(FolderEntries(TempDir.path()), before); // no cut file, no temporary file

        // Without the limit the same writer succeeds, so it was the failed write that kept
        // the name as it was.
        ASSERT_EQ(row.Write(), ResultOK);
        EXPECT_NE(FileBytes(path), row.Old);
        // Replacing an old file leaves the same names in the folder, while a new name adds an
        // entry and cannot be compared this way.
        if (!row.Old.isEmpty()) {
            EXPECT_EQ(FolderEntries(TempDir.path()), before);
        }
    }
    // The failed append told which file it could not write; the good one appended whole.
    EXPECT_EQ(appendMessages,
              QStringList{ResultCodeMessage(ResultCantWriteFile, English, u"run.sca"_s)});
    EXPECT_EQ(FileBytes(PathOf(u"run.sca"_s)),
              oldCommandFile + "* Execution started\r\n* 1 file written\r\n");
}
