/*
 * Checks the code that rewrites data files with new header items, time series entries or
 * calculated counts, saved under a new extension or over the source. The first tests call the
 * arithmetic, comment and time helpers directly. The others write small files into a work or read
 * directory, fill Options and start ExecuteModifyRun through the fixture's Run. The outcome is
 * then read from the disk, as bytes or as header items, and from what Log and Messages recorded.
 * Options and Messages carry over from one Run to the next within a test, while the log is
 * cleared, so repeated runs must reset what they do not want to inherit.
 */
#include "accessories/ModifyRun.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MyTime.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// Arithmetic and times

TEST(DoCalculationTest, ValuesAndPropagatedErrors) {
    // The expected errors treat both operands as independent. A sum or difference gives sqrt(3² +
    // 4²) = 5. The product gives sqrt((3·4)² + (10·2)²) = sqrt(144 + 400), and the quotient
    // sqrt((3/4)² + (10·2/4²)²) = sqrt(0.5625 + 1.5625). A file minus itself therefore has value 0
    // but error sqrt(4 + 4) = 2·sqrt(2), and a division by 0 sets value and error to 0.
    const double r2 = std::sqrt(2.0);
    const struct {
        const char* Case;
        double Value, Error, Operand, OperandError;
        TCalculationsOperation Operation;
        double NewValue, NewError;
    } cases[] = {
        {"addition", 10, 3, 4, 4, CalculationsOperationAddition, 14, 5},
        {"subtraction", 10, 3, 4, 4, CalculationsOperationSubtraction, 6, 5},
        {"multiplication", 10, 3, 4, 2, CalculationsOperationMultiplication, 40,
         std::sqrt(144.0 + 400.0)},
        {"division", 10, 3, 4, 2, CalculationsOperationDivision, 2.5, std::sqrt(0.5625 + 1.5625)},
        {"division by 0", 10, 3, 0, 2, CalculationsOperationDivision, 0, 0},
        {"a file minus itself", 5, 2, 5, 2, CalculationsOperationSubtraction, 0, 2 * r2},
        {"times the scalar 2", 5, 2, 2, 0, CalculationsOperationMultiplication, 10, 4},
        {"plus a scalar", 5, 2, 3, 0, CalculationsOperationAddition, 8, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        // DoCalculation overwrites its first two arguments with the result, so it works on copies
        // of the constant row.
        double value = row.Value;
        double error = row.Error;
        DoCalculation(value, error, row.Operand, row.OperandError, row.Operation);
        EXPECT_DOUBLE_EQ(value, row.NewValue);
        EXPECT_DOUBLE_EQ(error, row.NewError);
    }
}

// Read back, a comment line beginning with "%" would start a block and one beginning with "*"
// would be skipped, so such a typed comment is refused.
TEST(CommentValueTest, BlockAndMarkerBeginningsAreRefused) {
    // Leading blanks do not hide a marker: "  %x" is refused like "%Counts".
    for (const char* text : {"%Counts", "  %x", "*Remove", "*NotFound"})
        EXPECT_FALSE(CommentValueAllowed(QString::fromLatin1(text))) << text;
    // A marker further inside the text does no harm, and an empty comment is allowed.
    for (const char* text : {"sample in 1 mm cell", "50% D2O", "a*b", ""})
        EXPECT_TRUE(CommentValueAllowed(QString::fromLatin1(text))) << text;
}

// A clock time earlier than the one before it counts as the next day, so 23:59:00 followed by
// 00:01:00 is a step of 2 minutes, 120000 ms, and 10:00:00 followed by 09:00:00 one of 23 hours.
TEST(SeriesTimesTest, StartsOnOneTimeAxisAcrossMidnight) {
    constexpr std::int64_t Hour = 3600000;
    // Stands for a file whose Step failed. No row expects a real start of -1 ms, so the two cannot
    // be confused.
    constexpr std::int64_t NoTime = -1;
    const struct {
        const char* Case;
        TTimeSeriesStart Start;
        QString Input;
        QStringList FromTimes;
        std::vector<std::int64_t> Expected;
    } cases[] = {
        {"over midnight",
         TimeSeriesStartFirstFile,
         {},
         {u"23:59:00"_s, u"00:01:00"_s},
         {0, 120000}},
        {"earlier time is the next day",
         TimeSeriesStartFirstFile,
         {},
         {u"10:00:00"_s, u"09:00:00"_s},
         {0, 23 * Hour}},
        {"before the first file",
         TimeSeriesStartBeforeFirstFile,
         u"00:10:00.000"_s,
         {u"10:00:00"_s, u"10:05:00"_s},
         {600000, 900000}},
        {"after the first file",
         TimeSeriesStartAfterFirstFile,
         u"00:10:00.000"_s,
         {u"10:00:00"_s, u"10:05:00"_s},
         {-600000, -300000}},
        {"time of day", TimeSeriesStartTime, u"12:00:00.000"_s, {u"11:00:00"_s}, {23 * Hour}},
        {"first file without a time",
         TimeSeriesStartFirstFile,
         {},
         {u""_s, u"10:00:00.250"_s, u"10:00:30"_s},
         {NoTime, 0, 29750}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        // One object serves the whole row because the start of a file depends on the files stepped
        // before it; the times must be passed in file order.
        TSeriesTimes series;
        // Rows without an input text need an offset of 0, which puts the first file that has a
        // time at the origin.
        const std::int64_t input = TimeTextToMilliseconds(row.Input).value_or(0);
        switch (row.Start) {
        case TimeSeriesStartTime:
            // The series begins at a time of day, not at a file: with 12:00 as the origin, a first
            // file from 11:00 belongs to the next day and starts at 23 hours.
            series.BeginAtTimeOfDay(static_cast<std::int32_t>(input));
            break;
        case TimeSeriesStartAfterFirstFile:
            // An origin 10 minutes after the first file puts that file at -600000 ms, hence the
            // changed sign; a file 5 minutes later starts at -300000 ms.
            series.BeginAtFirstFile(-input);
            break;
        default:
            series.BeginAtFirstFile(input);
        }
        std::vector<std::int64_t> starts;
        for (const QString& time : row.FromTimes) {
            std::int64_t start = 0;
            // A file without a time does not end the series. In the last row the first file fails,
            // the second becomes the origin, and the third starts 30000 - 250 = 29750 ms after it.
            starts.push_back(series.Step(time, start) == ResultOK ? start : NoTime);
        }
        EXPECT_EQ(starts, row.Expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Runs in a work and a read directory

namespace {

// A raw 6 x 4 file as the acquisition writes it, with CR LF lines and counts in an untidy
// layout that a rewritten block would not keep.
const QByteArray RawCounts = "%Counts\r\n  0, 1,2 ,3,4,5  \r\n6,7,8,9,10,11\r\n"
                             "12,13,14,15,16,17\r\n18,19,20,21,22,23\r\n";

// Builds the bytes of a raw file; an empty fromTime or time leaves that line out altogether, which
// gives files without a start or a counting time. The FileName, FileDate and FileTime written here
// do not fit the file on disk, so a test can tell whether they were set anew. Sum is the true
// total of the counts, 0 + 1 + ... + 23 = 276.
QByteArray RawFile(const QString& fromTime, const QString& time) {
    QByteArray text = "%File\r\nType=SANSDRaw\r\nFileName=D0000099.001\r\nFileDate=01-Jan-2000\r\n"
                      "FileTime=00:00:00\r\nDataSizeX=6\r\nDataSizeY=4\r\nBogus=1\r\n";
    if (!fromTime.isEmpty())
        text += "FromTime=" + fromTime.toLatin1() + "\r\n";
    text += "%Sample\r\nSampleName=water\r\nPosition=3\r\n%Counter\r\nSum=276\r\nMoni2=4\r\n";
    if (!time.isEmpty())
        text += "Time=" + time.toLatin1() + "\r\n";
    // The counts must stay the last block, since a test compares the end of the written file with
    // RawCounts.
    return text + "%Comment\r\nfirst comment\r\n" + RawCounts;
}

} // namespace

class ModifyRunTest : public WorkAndReadDirTest {
protected:
    // The detector size is set both in the global settings and in the options of the run, and both
    // must match the 6 x 4 files the tests write.
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        GlobalSettings.DetectorSizeX = RunFiles::SizeX;
        GlobalSettings.DetectorSizeY = RunFiles::SizeY;
        Options.Detector = {RunFiles::SizeX, RunFiles::SizeY};
        Options.Overwrite = false;
        // New files get extension 2 or the next free one above it, so D0000001.001 becomes
        // D0000001.002 and, if that is taken, D0000001.003.
        Options.MinExtension = 2;
    }

    void WriteWork(std::int32_t run, std::int32_t extension, const QByteArray& bytes) {
        WriteFile(Name(run, extension).FullName, bytes);
    }

    // Returns the number of files saved, not the number read. The log is emptied first so that its
    // lines belong to this run alone; Messages keeps the entries of earlier runs, which is why
    // some tests clear it or look at its last entry.
    int Run(const TDataFileNames& sources) {
        Log.ClearText();
        return ExecuteModifyRun(sources, Options, Log);
    }

    // The value of an item of a written file.
    QString Item(const QString& fileName, TBlock block, TItem item) {
        // Loading fills the header that ReadHeaderItem reads from. After one call of Item, further
        // items of the same file can be taken with ReadHeaderItem directly, until another file is
        // loaded. A failed load is reported but does not stop the test, because ASSERT macros
        // cannot be used in a function that returns a value.
        EXPECT_EQ(LoadDataFileHeader(fileName, Data, ReadFull), ResultOK) << fileName.toStdString();
        return ReadHeaderItem(block, item);
    }

    TModifyRunOptions Options;
    TExecutionLog Log;
    TRecordingMessages Messages;
    TRecordingProgress Progress;
};

TEST_F(ModifyRunTest, HeaderOnlyRebuildsTheHeaderAndCopiesTheCounts) {
    WriteWork(1, 1, RawFile(u"10:00:00"_s, u"100"_s));
    // Covers the different effects of an item: replace a value, remove a line, add an item the
    // source lacks, and append to the comments, where the typed line follows the existing one
    // instead of replacing it.
    Options.Items = {{SampleBlock, SampleName, u"sample A"_s},
                     {SampleBlock, SamplePosition, ItemRemove},
                     {SampleBlock, SampleTemperature, u"293.15"_s},
                     {CommentBlock, CommentComment, u"typed"_s}};
    EXPECT_EQ(Run(Names({{1, 1}})), 1);

    const QByteArray written = FileBytes(PathOf(u"D0000001.002"_s));
    // Comparing bytes shows that the block was copied: counts that were parsed and written again
    // would lose the uneven blanks.
    EXPECT_TRUE(written.endsWith(RawCounts)) << written.toStdString();
    EXPECT_FALSE(written.contains("Bogus")); // no item of the table
    EXPECT_FALSE(written.contains("Position="));
    EXPECT_TRUE(written.contains("%Comment\r\nfirst comment\r\ntyped\r\n"));
    EXPECT_EQ(Item(u"D0000001.002"_s, SampleBlock, SampleName), u"sample A"_s);
    EXPECT_EQ(Item(u"D0000001.002"_s, SampleBlock, SampleTemperature), u"293.15"_s);
    // Still the header of D0000001.002, loaded by the Item call above.
    EXPECT_EQ(ReadHeaderItem(FileBlock, FileName), u"D0000001.002"_s);
    EXPECT_EQ(ReadHeaderItem(FileBlock, FileDate), CurrentDateText());
    EXPECT_NE(ReadHeaderItem(FileBlock, FileTime), u"00:00:00"_s);
    EXPECT_EQ(ReadHeaderItem(CounterBlock, CounterSum), u"276"_s);
    EXPECT_EQ(Log.ScreenLines().filter(u"Read:"_s),
              QStringList{u"Read: \"D0000001.001\" => Written: \"D0000001.002\""_s});
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(Progress.Steps, 1);

    // The minimum is taken: the next free extension.
    EXPECT_EQ(Run(Names({{1, 1}})), 1);
    EXPECT_EQ(
        Log.ScreenLines().filter(u"Read:"_s),
        QStringList{u"Read: \"D0000001.001\" => Written: \"D0000001.003\" - new extension!"_s});
}

TEST_F(ModifyRunTest, OverwritingKeepsTheSourceAsBakFile) {
    const QByteArray original = RawFile(u"10:00:00"_s, u"100"_s);
    WriteWork(1, 1, original);
    // Run 2 exists in the read directory alone, so its source and its new file lie in different
    // folders and no "_bak" file is needed.
    QFile::copy(PathOf(u"D0000001.001"_s), ReadDir.filePath(u"D0000002.001"_s));
    Options.Overwrite = true;
    Options.Items = {{SampleBlock, SampleName, u"first"_s}};
    EXPECT_EQ(Run(Names({{1, 1}, {2, 1}})), 2);

    EXPECT_EQ(FileBytes(PathOf(u"D0000001.001_bak"_s)), original);
    // The new content is first written to a "_temp" file, which must be gone once it has taken the
    // source's name.
    EXPECT_FALSE(QFile::exists(PathOf(u"D0000001.001_temp"_s)));
    EXPECT_EQ(Item(u"D0000001.001"_s, SampleBlock, SampleName), u"first"_s);
    // A source of the read directory stays there; the work directory gets the new file.
    EXPECT_EQ(FileBytes(ReadDir.filePath(u"D0000002.001"_s)), original);
    EXPECT_FALSE(QFile::exists(PathOf(u"D0000002.001_bak"_s)));
    EXPECT_EQ(Item(u"D0000002.001"_s, SampleBlock, SampleName), u"first"_s);

    // A second run replaces the "_bak" file by the first run's result.
    const QByteArray firstResult = FileBytes(PathOf(u"D0000001.001"_s));
    Options.Items = {{SampleBlock, SampleName, u"second"_s}};
    EXPECT_EQ(Run(Names({{1, 1}})), 1);
    EXPECT_EQ(FileBytes(PathOf(u"D0000001.001_bak"_s)), firstResult);
    EXPECT_EQ(Item(u"D0000001.001"_s, SampleBlock, SampleName), u"second"_s);
    EXPECT_EQ(Log.ScreenLines().filter(u"Read:"_s),
              QStringList{u"Read: \"D0000001.001\" => Written: \"D0000001.001\""_s});
}

TEST_F(ModifyRunTest, AFailedRenamingLeavesTheSourceAndTheTemporaryFile) {
    const QByteArray original = RawFile(u"10:00:00"_s, u"100"_s);
    WriteWork(3, 1, original);
    // A folder in the way of the "_bak" file cannot be replaced.
    ASSERT_TRUE(QDir(TempDir.path()).mkpath(u"D0000003.001_bak/inside"_s));
    Options.Overwrite = true;
    Options.Items = {{SampleBlock, SampleName, u"new"_s}};
    EXPECT_EQ(Run(Names({{3, 1}})), 0);

    EXPECT_EQ(FileBytes(PathOf(u"D0000003.001"_s)), original);
    // The new content was complete when the renaming failed, so it stays available under the
    // "_temp" name; compare the full disk test, where the cut file is removed.
    EXPECT_TRUE(QFile::exists(PathOf(u"D0000003.001_temp"_s)));
    const QString message = ResultCodeMessage(ResultCantDeleteFile, English, u"D0000003.001"_s);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotSaved);
    EXPECT_EQ(Messages.Shown[0].Details, QStringList{message});
    EXPECT_TRUE(Log.ScreenLines().contains(message));
}

// The source keeps its name until the "_temp" file takes it: when the "_temp" file cannot (here
// it has gone), the source and an older "_bak" file stay as they were.
TEST_F(ModifyRunTest, TheSourceKeepsItsNameUntilTheNewFileTakesIt) {
    const QByteArray original = RawFile(u"10:00:00"_s, u"100"_s);
    WriteWork(5, 1, original);
    WriteFile(u"D0000005.001_bak"_s, "older\r\n");
    // Called directly, without a run, so that no "_temp" file exists when the replacing starts.
    EXPECT_NE(ReplaceSourceByTemporaryFile(Names({{5, 1}})[0]), ResultOK);
    EXPECT_EQ(FileBytes(PathOf(u"D0000005.001"_s)), original);
    EXPECT_EQ(FileBytes(PathOf(u"D0000005.001_bak"_s)), "older\r\n");
    // No helper name used while replacing may stay behind either.
    EXPECT_EQ(FolderEntries(TempDir.path()).filter(u".tmp"_s), QStringList());
}

// Overwriting keeps who may read a file: the new content and the "_bak" file have the source's
// mode (and, where the test may set it, its owner). A source that is a link stays that link and
// reaches the new content, also on another file system; its "_bak" file holds the old content
// itself, also where an older "_bak" was a link. A source the user may not write is refused as
// any write-protected file is, and nothing of the run is left beside it.
TEST_F(ModifyRunTest, OverwritingKeepsTheSourcesRightsAndLinks) {
    enum TPlace : std::uint8_t { Here, OtherFolder, OtherFileSystem };
    const struct {
        const char* Case;
        TPlace Place;
        bool LinkedBak;
        mode_t Mode;
        bool WriteProtected; // the ordinary user's own file, which the user may not write
    } cases[] = {
        {"regular file", Here, false, 0640, false},
        {"link into another folder", OtherFolder, false, 0640, false},
        {"link whose _bak is a link too", OtherFolder, true, 0640, false},
        {"link onto another file system", OtherFileSystem, false, 0640, false},
        {"link onto a 0440 file of another file system", OtherFileSystem, true, 0440, false},
        {"write-protected file", Here, false, 0444, true},
        {"link onto a write-protected file of another file system", OtherFileSystem, false, 0444,
         true},
    };
    ASSERT_TRUE(QDir(TempDir.path()).mkpath(u"store"_s));
    // A small file system of its own, mounted below the work directory. A rename cannot cross from
    // one file system to another, so these rows fail if the new file is not put beside the file
    // the link points to.
    const TScratchFileSystem other(PathOf(u"other"_s), "size=1m");
    const bool root = ::geteuid() == 0;
    constexpr uid_t Nobody = 65534;
    // Open folders let the ordinary user create and rename files in them, so a refusal can come
    // from the mode of the file itself and not from its folder.
    for (const QString& folder : {TempDir.path(), PathOf(u"store"_s), other.Folder})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QByteArray original = RawFile(u"10:00:00"_s, u"100"_s);
    Options.Overwrite = true;
    Options.Items = {{SampleBlock, SampleName, u"new"_s}};
    std::int32_t run = 30;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        if ((row.Place == OtherFileSystem && !other.Mounted) || (row.WriteProtected && !root))
            continue; // needs root: to mount, and to act as another user
        // The number rises after the skip above, so skipped rows use up no run. The first three
        // rows are never skipped and get runs 31 to 33, which the folder check at the end relies
        // on.
        const QString name = Name(++run, 1).FullName;
        const QByteArray source = QFile::encodeName(PathOf(name));
        const QByteArray backup = source + "_bak";
        // The path of the real file relative to the work directory; for a linked row the work
        // directory itself holds just the link.
        const QString stored = row.Place == OtherFolder       ? u"store/"_s + name
                               : row.Place == OtherFileSystem ? u"other/"_s + name
                                                              : name;
        const QByteArray storedPath = QFile::encodeName(WriteFile(stored, original));
        ASSERT_EQ(::chmod(storedPath.constData(), row.Mode), 0);
        // Owner and group differ from those of the running root user, so a new file that merely
        // got its creator's ids would be noticed. A write-protected file belongs to Nobody
        // instead.
        const std::pair<uid_t, gid_t> owner =
            row.WriteProtected ? std::pair(Nobody, Nobody) : std::pair(4321u, 4322u);
        if (root) {
            ASSERT_EQ(::chown(storedPath.constData(), owner.first, owner.second), 0);
        }
        const QByteArray linkTarget = QFile::encodeName(PathOf(stored));
        // An empty name means that no link is wanted. An older "_bak" link points to the same
        // stored file as the source, so a backup written through it would land in the very file
        // being replaced.
        for (const QByteArray& link :
             {row.Place != Here ? source : QByteArray(), row.LinkedBak ? backup : QByteArray()}) {
            if (!link.isEmpty()) {
                ASSERT_EQ(::symlink(linkTarget.constData(), link.constData()), 0);
            }
        }
        const QStringList before = FolderEntries(TempDir.path());

        Messages.Shown.clear();
        {
            // The optional lets a row run as the ordinary user or not; its destructor ends the
            // scope at the closing brace, before the checks below.
            std::optional<TOrdinaryUserScope> user;
            if (row.WriteProtected)
                user.emplace();
            EXPECT_EQ(Run(Names({{run, 1}})), row.WriteProtected ? 0 : 1);
        }
        struct stat info {};
        // lstat looks at the name itself and shows whether it is still a link; the stat below
        // follows the link to the file with the content.
        ASSERT_EQ(::lstat(source.constData(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), row.Place != Here);
        ASSERT_EQ(::stat(source.constData(), &info), 0);
        // The mask drops the file type bits and keeps the permission bits, including set-id and
        // sticky.
        EXPECT_EQ(info.st_mode & 07777, row.Mode);
        if (root) {
            EXPECT_EQ(std::pair(info.st_uid, info.st_gid), owner);
        }
        EXPECT_FALSE(QFile::exists(PathOf(name + u"_temp"_s)));
        if (row.WriteProtected) {
            EXPECT_EQ(FileBytes(QFile::decodeName(storedPath)), original);
            // The same folder entries as before the run: no "_temp", "_bak" or other helper file
            // was left.
            EXPECT_EQ(FolderEntries(TempDir.path()), before);
            ASSERT_EQ(Messages.Shown.size(), 1u);
            EXPECT_EQ(Messages.Shown[0].Details,
                      QStringList{u"\""_s + name +
                                  u"\": Not saved - disk or file is write protected."_s});
            continue;
        }
        EXPECT_EQ(Item(name, SampleBlock, SampleName), u"new"_s);
        // lstat again, because stat would accept a "_bak" that is still a link to a regular file.
        ASSERT_EQ(::lstat(backup.constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, row.Mode);
        if (root) {
            EXPECT_EQ(std::pair(info.st_uid, info.st_gid), owner);
        }
        EXPECT_EQ(FileBytes(QFile::decodeName(backup)), original);
    }
    // The links still reach their files, which took the new content in their own folder.
    EXPECT_EQ(FolderEntries(PathOf(u"store"_s)),
              (QStringList{u"D0000032.001"_s, u"D0000033.001"_s}));
    EXPECT_EQ(QFile::symLinkTarget(PathOf(u"D0000032.001"_s)), PathOf(u"store/D0000032.001"_s));
}

// The closing message says what failed: files that could not be read (one missing), files read
// but not saved (a folder in the way of the output), or both.
TEST_F(ModifyRunTest, TheClosingMessageSaysWhetherFilesWereNotReadOrNotSaved) {
    WriteWork(1, 1, RawFile(u"10:00:00"_s, u"100"_s));
    // The folder blocks the temporary output of run 1, which can then be read but not saved. Run 2
    // was never written and fails at reading.
    ASSERT_TRUE(QDir(TempDir.path()).mkpath(u"D0000001.001_temp/inside"_s));
    Options.Overwrite = true;
    Options.Items = {{SampleBlock, SampleName, u"new"_s}};
    const struct {
        const char* Case;
        TDataFileNames Sources;
        QString Heading;
    } cases[] = {
        {"not read", Names({{2, 1}}),
         u"Some files have not been loaded due to the following errors."_s},
        {"not saved", Names({{1, 1}}),
         u"Some files have been read but could not be saved due to the following errors."_s},
        {"both", Names({{2, 1}, {1, 1}}),
         u"Some files have not been loaded or could not be saved due to the following errors."_s},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        // Each row must find exactly one message, and Run does not remove those of the row before.
        Messages.Shown.clear();
        EXPECT_EQ(Run(row.Sources), 0);
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0].Message, row.Heading);
        // One detail line per failed source, all gathered under a single heading.
        EXPECT_EQ(Messages.Shown[0].Details.size(), qsizetype(row.Sources.size()));
    }
}

TEST_F(ModifyRunTest, AFullDiskWhileOverwritingLeavesTheSourceAlone) {
    const QByteArray original = RawFile(u"10:00:00"_s, u"100"_s);
    WriteWork(4, 1, original);
    const QStringList before = FolderEntries(TempDir.path());
    Options.Overwrite = true;
    Options.Items = {{SampleBlock, SampleName, u"new"_s}};
    {
        // Half the size of the source lets the write begin but not finish. The limit holds inside
        // this block alone.
        const TFileSizeLimit limit(original.size() / 2);
        EXPECT_EQ(Run(Names({{4, 1}})), 0);
    }
    // Neither a cut "_temp" file nor a "_bak" file: the source is as it was.
    EXPECT_EQ(FileBytes(PathOf(u"D0000004.001"_s)), original);
    EXPECT_EQ(FolderEntries(TempDir.path()), before);
    const QString message = ResultCodeMessage(ResultCantWriteFile, English, u"D0000004.001"_s);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Details, QStringList{message});
}

// The main window's settings may change while a run lets events through: every file is still
// read for the detector and in the read mode the run started with, with or without calculations.
TEST_F(ModifyRunTest, SettingsChangedDuringTheRunDoNotReachIt) {
    for (const std::int32_t run : {1, 2})
        RunFiles::WriteRaw(
            run, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    Options.Items = {{SampleBlock, SampleName, u"changed"_s}};
    // Once the first step has been reported, the globals describe an 8 x 5 detector, a monitor the
    // files lack and the other read mode. A file read by them instead of by the values taken at
    // the start would fail or come out wrong.
    Progress.OnStep = [](int) {
        GlobalSettings.DetectorSizeX = 8;
        GlobalSettings.DetectorSizeY = 5;
        GlobalSettings.Normalizer = NormalizerMoni1; // the files have none
        GlobalSettings.ReadMode = GlobalSettings.ReadMode == ReadFast ? ReadFull : ReadFast;
    };
    for (const bool calculations : {false, true}) {
        SCOPED_TRACE(calculations ? "calculations" : "header only");
        // The hook changed the detector size during the previous pass, and a new run takes the
        // globals as they are when it starts.
        GlobalSettings.DetectorSizeX = RunFiles::SizeX;
        GlobalSettings.DetectorSizeY = RunFiles::SizeY;
        Options.Source = ModifyRaw;
        Options.Calculations = calculations;
        Options.Operation = CalculationsOperationMultiplication;
        Options.Operand.IsFile = false;
        Options.Operand.Scalar = 2;
        Options.Operand.ScalarText = u"2"_s;
        EXPECT_EQ(Run(Names({{1, 1}, {2, 1}})), 2) << Log.ScreenLines().join(u'\n').toStdString();
        EXPECT_TRUE(Messages.Shown.empty());
    }
    // The written files hold the counts whole.
    TBlockFileHeader header;
    TAniPoints points;
    // Extension 3 comes from the second pass, the one with calculations; the first pass had
    // already taken extension 2.
    ASSERT_EQ(LoadDataFileContent(Name(2, 3), header, points, NoNormalizer,
                                  {RunFiles::SizeX, RunFiles::SizeY}),
              ResultOK);
    // The source cell holds 6·3 + 5 = 23, and times 2 this is 46.
    EXPECT_EQ(points.CellsCounts[3][5], 46);
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"changed"_s);
}

TEST_F(ModifyRunTest, TimeSeriesItems) {
    WriteWork(11, 1, RawFile(u"23:59:00"_s, u"100"_s));
    WriteWork(12, 1, RawFile(u"00:01:00"_s, QString()));
    WriteWork(13, 1, RawFile(QString(), u"100"_s));
    Options.TimeSeries = true;
    Options.SeriesOffsetMilliseconds = *TimeTextToMilliseconds(u"00:10:00.000"_s);
    // The third file has no FromTime and cannot be placed in the series, so it is not saved.
    EXPECT_EQ(Run(Names({{11, 1}, {12, 1}, {13, 1}})), 2);

    const struct {
        QString File;
        QString Number, Start, Width, Center;
    } expected[] = {
        {u"D0000011.002"_s, u"0"_s, u"600.000000000"_s, u"100.000000000"_s, u"650.000000000"_s},
        // No counting time: start only.
        {u"D0000012.002"_s, u"1"_s, u"720.000000000"_s, ItemNotFound, ItemNotFound},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.File.toStdString());
        // The series is named by the run number of its first file, also in the files that follow.
        EXPECT_EQ(Item(row.File, HistoryBlock, HistorySeriesStart), u"11"_s);
        EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryChannelNumber), row.Number);
        EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryChannelStart), row.Start);
        EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryChannelWidth), row.Width);
        EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryChannelCenter), row.Center);
    }
    EXPECT_EQ(Messages.Shown.at(0).Details,
              QStringList{ResultCodeMessage(ResultNoTimeInformation, English, u"D0000013.001"_s)});
    EXPECT_FALSE(QFile::exists(PathOf(u"D0000013.002"_s)));
}

TEST_F(ModifyRunTest, CalculationsWithAFileAndWithANumber) {
    RunFiles::WriteAni(
        1, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    // The operand has the same counts as the sample, so each difference is 0 while the errors
    // still add up.
    RunFiles::WriteAni(
        2, 1, [](int x, int y) { return 6 * y + x; }, u"operand"_s);
    Options.Source = ModifyAni;
    Options.Calculations = true;
    Options.Operation = CalculationsOperationSubtraction;
    ASSERT_EQ(LoadModifyOperand(Name(2, 1), ModifyAni, Options.Detector, Options.Normalizer,
                                Options.Operand),
              ResultOK);
    EXPECT_EQ(Run(Names({{1, 1}})), 1);

    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(1, 2), header, points), ResultOK);
    EXPECT_EQ(SumFloat2D(points.CellsCounts), 0);
    // Either file has an error of a tenth of the count, 2.3 for the cell with 23, so the
    // difference has 2.3·sqrt(2) = 3.25. The tolerance allows for the few digits the files keep.
    EXPECT_NEAR(points.CellsErrors[3][5], 0.1 * 23 * std::sqrt(2.0), 0.01);
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryTotalSum), u"0.0000"_s);
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryOperation), u"Subtraction:D0000002.001"_s);
    // The header comes from the source, not from the operand.
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"sample"_s);

    // Raw data times a number: no total of its own, the counters as they were.
    RunFiles::WriteRaw(
        5, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    Options.Source = ModifyRaw;
    Options.Operation = CalculationsOperationMultiplication;
    // A fresh operand, so that nothing of the file loaded above stays in it.
    Options.Operand = TModifyOperand();
    Options.Operand.IsFile = false;
    Options.Operand.Scalar = 2;
    // The text, not the number, is what the history entry "Multiplication:2" shows.
    Options.Operand.ScalarText = u"2"_s;
    EXPECT_EQ(Run(Names({{5, 1}})), 1);
    ASSERT_EQ(LoadDataFile(Name(5, 2), header, points), ResultOK);
    EXPECT_EQ(points.CellsCounts[3][5], 46);
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryTotalSum), ItemNotFound);
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryOperation), u"Multiplication:2"_s);
    // The counter keeps the measured 276 although the doubled counts now add up to 552.
    EXPECT_EQ(ReadHeaderItem(CounterBlock, CounterSum), u"276"_s);

    // A reduced file is not of the raw kind.
    EXPECT_EQ(Run(Names({{1, 1}})), 0);
    EXPECT_EQ(Messages.Shown.back().Details,
              QStringList{u"\"D0000001.001\": Not a raw data file."_s});
}

TEST_F(ModifyRunTest, CurvesNeedAsManyPointsAsTheOperand) {
    // The negative error in the second line marks a masked point; the zero errors of the operand
    // below mask nothing.
    RunFiles::Write(u"D0000001.001"_s,
                    u"%File\nType=SANSDIso\n%Counts\n0.1 10 1\n0.2 20 -2\n0.3 30 3\n"_s);
    RunFiles::Write(u"D0000002.001"_s, u"%File\nType=SANSDIso\n%Counts\n0.1 1 1\n0.2 2 1\n"_s);
    RunFiles::Write(u"D0000003.001"_s,
                    u"%File\nType=SANSDIso\n%Counts\n0.1 1 0\n0.2 2 0\n0.3 3 0\n"_s);
    Options.Source = ModifyIso;
    Options.Calculations = true;
    Options.Operation = CalculationsOperationDivision;
    ASSERT_EQ(LoadModifyOperand(Name(3, 1), ModifyIso, Options.Detector, Options.Normalizer,
                                Options.Operand),
              ResultOK);
    // The second file has two points against the operand's three and is refused, without stopping
    // the first.
    EXPECT_EQ(Run(Names({{1, 1}, {2, 1}})), 1);
    EXPECT_EQ(Messages.Shown.back().Details,
              QStringList{u"\"D0000002.001\": Number of points in data file and operand file do "
                          "not match."_s});

    TBlockFileHeader header;
    TIsoPoints points;
    ASSERT_EQ(LoadIsotropicDataFile(Name(1, 2), header, points), ResultOK);
    EXPECT_EQ(points.PointsX, (TFloat1DArray{0.1, 0.2, 0.3}));
    // 10/1, 20/2 and 30/3: the masked point is calculated like the others.
    EXPECT_EQ(points.PointsY, (TFloat1DArray{10, 10, 10}));
    EXPECT_EQ(points.PointsUnmasked, (TBoolean1DArray{1, 0, 1})); // the file's own mask
    // The total is 10 + 10 + 10, so the masked point counts here too.
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryTotalSum), u"30.0000"_s);
}
