/*
 * Checks the file helpers against real files, folders, links, pipes and small mounted disks:
 * listing, text and untyped files, copying, moving, joining, replacing with a backup, and waiting
 * for a file. Tests compare result codes, but also the bytes and folder entries left behind, since
 * a failed call must keep the old content and leave no partial file. FileHelpers supplies the
 * temporary folder, and FullDisk adds a 64 KiB file system inside it. Tests that depend on rights
 * switch to an ordinary user for a while, because root ignores permission bits. Those that need a
 * mount or a special device skip themselves where it is not available.
 */
#include "TestSupport.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MySystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Follows links, so a link whose target is gone counts as missing. Folders count as existing.
bool Exists(const QString& path) {
    return QFileInfo::exists(path);
}

// Bytes of every value, so a copy that drops or changes a byte (CR, LF, 0) is seen.
QByteArray BinaryBytes(qsizetype size) {
    // The array starts uninitialised because the loop sets each byte. As 131 is odd, 256 steps in
    // a row pass through all 256 values, beginning 7, 138, 13. Shorter arrays hold only a part of
    // them.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return bytes;
}

// Takes the list by value, so the caller's order stays as it was. It lets a test compare the
// contents of two lists without relying on the order of a listing.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

class FileHelpers : public TempDirTest {
protected:
    // Creates parent folders as needed and accepts a folder that is already there. The result of
    // mkpath is not checked; a failure shows up in the later steps of the test.
    QString MakeFolder(const QString& name) const {
        QDir().mkpath(PathOf(name));
        return PathOf(name);
    }
};

} // namespace

TEST_F(FileHelpers, ListFilesMatchesTheMaskWithOrWithoutTrailingDelimiter) {
    const QString folder = MakeFolder(u"data"_s);
    for (const QString& name :
         {u"D0000001.001"_s, u"d0000002.001"_s, u"Dnodot"_s, u"x.001"_s, u".hidden"_s})
        WriteFile(u"data/"_s + name, "x");
    MakeFolder(u"data/Dfolder.dir"_s);

    // The mask D*.* needs a dot, so Dnodot stays out, while a folder such as Dfolder.dir is listed
    // like a file. The mask * also takes names that begin with a dot.
    struct Row {
        QString Mask;
        QStringList Expected;
    };
    // Letter case is ignored, as data files may come from a system that ignores it.
    const Row rows[] = {
        {u"D*.*"_s, {u"D0000001.001"_s, u"Dfolder.dir"_s, u"d0000002.001"_s}},
        {u"*"_s,
         {u".hidden"_s, u"D0000001.001"_s, u"Dfolder.dir"_s, u"Dnodot"_s, u"d0000002.001"_s,
          u"x.001"_s}},
        {u"Q*"_s, {}},
    };
    for (const Row& row : rows) {
        for (const QString& directory : {folder, folder + u'/'}) {
            // The stale entry shows that ListFiles replaces the list instead of adding to it, also
            // when nothing matches or the folder is missing.
            QStringList names{u"stale"_s};
            EXPECT_EQ(ListFiles(names, directory, row.Mask), row.Expected.size())
                << row.Mask.toStdString();
            EXPECT_EQ(Sorted(names), Sorted(row.Expected)) << directory.toStdString();
        }
    }
    QStringList names{u"stale"_s};
    EXPECT_EQ(ListFiles(names, PathOf(u"missing"_s), u"*"_s), 0);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(FileHelpers, ListFilesSortedJoinsBothDirectoriesIntoOneSortedList) {
    const QString work = MakeFolder(u"work"_s);
    const QString read = MakeFolder(u"read"_s);
    WriteFile(u"work/D0000002.001"_s, "");
    WriteFile(u"work/d0000001.001"_s, "");
    WriteFile(u"read/D0000002.001"_s, "");
    WriteFile(u"read/D0000003.001"_s, "");

    QStringList names;
    ListFiles(names, work, u"D*.*"_s);
    // Unlike ListFiles, this call adds to the names already in the list and then sorts the whole.
    // D0000002.001 lies in both folders and stays twice, which makes four. Letter case is ignored
    // in the order, otherwise d0000001.001 would come last.
    EXPECT_EQ(ListFilesSorted(names, read, u"D*.*"_s), 4);
    const QStringList expected{u"d0000001.001"_s, u"D0000002.001"_s, u"D0000002.001"_s,
                               u"D0000003.001"_s};
    EXPECT_EQ(names, expected);
}

TEST_F(FileHelpers, TextFileWritesLatin1LinesEndedByCrLf) {
    const QString path = PathOf(u"out.txt"_s);
    TTextFile file;
    ASSERT_EQ(OpenTextFileForWrite(file, path), ResultOK);
    EXPECT_EQ(file.WriteLine(u"Type=SANSDRaw"_s), ResultOK);
    EXPECT_EQ(file.Write(u"Temp"_s), ResultOK);
    // Continues the line that Write began, because Write adds no line end. The two calls together
    // give one line in the file.
    EXPECT_EQ(file.WriteLine(u"=µ25 Ä"_s), ResultOK);
    EXPECT_EQ(file.WriteLine(), ResultOK);
    EXPECT_EQ(file.WriteLine(u"π"_s), ResultOK); // outside Latin-1
    ASSERT_EQ(CloseTextFile(file), ResultOK);
    EXPECT_FALSE(file.IsOpen());
    // The literal is split after \xB5 because a hex escape takes in all hex digits that follow, so
    // the 2 and 5 would become part of it. The pi sign has no Latin-1 code and is written as a
    // question mark.
    const QByteArray written = "Type=SANSDRaw\r\nTemp=\xB5"
                               "25 \xC4\r\n\r\n?\r\n";
    EXPECT_EQ(FileBytes(path), written);

    ASSERT_EQ(OpenTextFileForAppend(file, path), ResultOK);
    EXPECT_EQ(file.WriteLine(u"end"_s), ResultOK);
    ASSERT_EQ(CloseTextFile(file), ResultOK);
    EXPECT_EQ(FileBytes(path), written + "end\r\n");

    // A file that is not open takes no text, and closing it again is no failure.
    EXPECT_EQ(file.WriteLine(u"lost"_s), ResultCantWriteFile);
    EXPECT_EQ(CloseTextFile(file), ResultOK);
}

// Runs both ways of opening against three ways of ending without a close, then against a proper
// close. Only the close may change the file under its name; the other endings must leave "old" in
// it and no additional entry in the folder.
TEST_F(FileHelpers, AWrittenFileTakesItsNameOnlyWhenClosedWhole) {
    const QString path = WriteFile(u"D0000001.001"_s, "old\r\n");
    const QStringList before = FolderEntries(TempDir.path());
    using TOpen = std::function<TResultCode(TTextFile&)>;
    const TOpen write = [&](TTextFile& file) { return OpenTextFileForWrite(file, path); };
    const TOpen append = [&](TTextFile& file) { return OpenTextFileForAppend(file, path); };
    const struct {
        const char* Case;
        // The rows refer to write and append above instead of copying them, so those two have to
        // live as long as the table.
        const TOpen& Open;
        QByteArray Closed; // the file's bytes after a successful close
    } opens[] = {{"write", write, "new\r\n"}, {"append", append, "old\r\nnew\r\n"}};
    const struct {
        const char* Case;
        // The file is handed over in an optional so that an ending can destroy it in the middle of
        // the test, by reset, and the folder can be inspected afterwards.
        std::function<void(std::optional<TTextFile>&)> End;
    } endings[] = {
        {"abandoned", [](std::optional<TTextFile>& file) { AbandonFile(*file); }},
        {"destroyed unclosed", [](std::optional<TTextFile>& file) { file.reset(); }},
        {"reopened",
         [&](std::optional<TTextFile>& file) {
             // Opening the same object again drops the unfinished text. The line read is the old
             // one, not the "new" that was waiting to be written.
             EXPECT_EQ(OpenTextFileForRead(*file, path), ResultOK);
             QString line;
             EXPECT_EQ(file->ReadLine(line), ResultOK);
             EXPECT_EQ(line, u"old"_s);
         }},
    };
    for (const auto& open : opens) {
        for (const auto& ending : endings) {
            SCOPED_TRACE(std::string(open.Case) + ", " + ending.Case);
            std::optional<TTextFile> file(std::in_place);
            ASSERT_EQ(open.Open(*file), ResultOK);
            EXPECT_EQ(file->WriteLine(u"new"_s), ResultOK);
            ending.End(file);
            EXPECT_EQ(FileBytes(path), "old\r\n");
            EXPECT_EQ(FolderEntries(TempDir.path()), before);
        }

        SCOPED_TRACE(open.Case);
        TTextFile file;
        ASSERT_EQ(open.Open(file), ResultOK);
        EXPECT_EQ(file.FileName(), path);
        ASSERT_EQ(file.WriteLine(u"new"_s), ResultOK);
        ASSERT_EQ(CloseTextFile(file), ResultOK); // flushes the buffered line
        EXPECT_EQ(FileBytes(path), open.Closed);
        EXPECT_EQ(FolderEntries(TempDir.path()), before);
        // Puts the old content back, so that the append pass starts from the same bytes as the
        // write pass: "old" and then "new", not "new" twice.
        WriteFile(u"D0000001.001"_s, "old\r\n");
    }

    // While a file is written, its new bytes are in a hidden file of the same folder that no
    // listing of data files takes up.
    TUntypedFile bytes;
    ASSERT_EQ(OpenUntypedFileForWrite(bytes, path), ResultOK);
    ASSERT_EQ(bytes.Write("new", 3), ResultOK);
    const QStringList whileWritten = FolderEntries(TempDir.path());
    // The two entries are the untouched file and the hidden one with the new bytes. The hidden
    // name begins with a dot, so the mask D*.* does not match it and the listing below finds one
    // file.
    ASSERT_EQ(whileWritten.size(), 2);
    EXPECT_TRUE(whileWritten[0].startsWith(u".D0000001.001"_s)) << whileWritten[0].toStdString();
    QStringList dataFiles;
    EXPECT_EQ(ListFiles(dataFiles, TempDir.path(), u"D*.*"_s), 1);
    EXPECT_EQ(FileBytes(path), "old\r\n");
    ASSERT_EQ(CloseUntypedFile(bytes), ResultOK);
    EXPECT_EQ(FileBytes(path), "new");
    EXPECT_EQ(FolderEntries(TempDir.path()), before);
}

TEST_F(FileHelpers, AReplacedFileKeepsItsRightsItsLinksAndItsProtection) {
    const QString data = WriteFile(u"beam.sma"_s, "old mask\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0640), 0);
    const QString link = PathOf(u"current.sma"_s);
    ASSERT_TRUE(QFile::link(data, link));
    // Saves once under the real name and once through the link. The text saved is the name itself,
    // so the two rounds write different bytes and the second cannot pass on what the first left.
    for (const QString& name : {data, link}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(SaveStringsToFile({name}, name), ResultOK);
        EXPECT_EQ(FileBytes(data), QFile::encodeName(name) + "\r\n");
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &info), 0);
        // The mask 07777 removes the file type from st_mode and leaves the permission bits. A new
        // file put in the old one's place would otherwise get default rights.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), data);
    }

    // A file that may not be written is not replaced behind its back, even in a folder that
    // may be written.
    const QString locked = WriteFile(u"locked.sca"_s, "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    // With the folder open to everyone, the ordinary user could create and rename files in it. The
    // refusal below can then come only from the 0444 of the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(TempDir.path()).constData(), 0777), 0);
    const QStringList before = FolderEntries(TempDir.path());
    {
        // Needed when the tests run as root, who could write a 0444 file. The block ends before
        // the checks, so they run with the former rights again.
        const TOrdinaryUserScope user;
        TTextFile text;
        EXPECT_EQ(OpenTextFileForWrite(text, locked), ResultWriteProtected);
        EXPECT_EQ(OpenTextFileForAppend(text, locked), ResultWriteProtected);
    }
    EXPECT_EQ(FileBytes(locked), "old\r\n");
    EXPECT_EQ(FolderEntries(TempDir.path()), before);
}

// The name holds the whole old or the whole new file whatever lies behind it. Through a link onto
// another file system the backup cannot be a second name of the old file, so it is a copy, and
// the new content crosses over to the link's target; both keep the old file's mode. A file the
// user may not write is refused, and a disk too full for the copy is found before anything
// changes: the target, the older backup and the new file stay as they were.
TEST_F(FileHelpers, ReplaceFileWithBackupThroughALinkOntoAnotherFileSystem) {
    // One megabyte holds old file, new file and copy with ease. The 64 KiB disk takes the five old
    // bytes but not the 200 KiB of the last row.
    TScratchFileSystem other(PathOf(u"other"_s), "size=1m");
    TScratchFileSystem small(PathOf(u"small"_s), "size=64k");
    if (!other.Mounted || !small.Mounted)
        GTEST_SKIP() << "mounting a tmpfs needs root and the right to mount";
    constexpr uid_t Nobody = 65534;
    // The ordinary user may create files in these folders, so a refusal has to come from the mode
    // of the file and not from its surroundings.
    for (const QString& folder : {TempDir.path(), other.Folder, small.Folder})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const struct {
        const char* Case;
        const char* Folder; // of the file behind a link; none for a file under the name itself
        mode_t Mode;
        bool OwnFile; // the file belongs to the ordinary user who replaces it
        qsizetype NewSize;
        TResultCode Result;
    } cases[] = {
        {"a 0640 file on another file system", "other", 0640, false, 5, ResultOK},
        {"a 0440 file on another file system, which root may write", "other", 0440, false, 5,
         ResultOK},
        {"a write-protected file", nullptr, 0444, true, 5, ResultWriteProtected},
        {"a write-protected file on another file system", "other", 0444, true, 5,
         ResultWriteProtected},
        {"a file on a disk too full for the new content", "small", 0640, false, 200 * 1024,
         ResultDiskFull},
    };
    int run = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        // Each row gets its own number, such as D0000001.001 for the first, so files left by one
        // row cannot influence the next.
        const QString fileName = u"D%1.001"_s.arg(++run, 7, 10, QChar(u'0'));
        const QString stored =
            row.Folder != nullptr ? QString::fromLatin1(row.Folder) + u'/' + fileName : fileName;
        const QString target = WriteFile(stored, "old\r\n");
        const QByteArray targetPath = QFile::encodeName(target);
        ASSERT_EQ(::chmod(targetPath.constData(), row.Mode), 0);
        // Owning the file does not help the ordinary user: with mode 0444 even the owner has no
        // right to write, and the replacement must be refused.
        if (row.OwnFile) {
            ASSERT_EQ(::chown(targetPath.constData(), Nobody, Nobody), 0);
        }
        // In the rows with a folder this becomes a link to the target on the other disk. In the
        // row without one, it is the path of the target itself and no link is made.
        const QString name = PathOf(fileName);
        if (row.Folder != nullptr) {
            ASSERT_TRUE(QFile::link(target, name));
        }
        const QByteArray newBytes = BinaryBytes(row.NewSize);
        const QString written = WriteFile(fileName + u"_temp"_s, newBytes);
        const QString backup = WriteFile(fileName + u"_bak"_s, "older\r\n");
        // The listings are taken when target, new file and older backup are all in place, so a
        // later difference comes from ReplaceFileWithBackup alone.
        const QStringList before = FolderEntries(TempDir.path());
        const QStringList beforeOther = FolderEntries(other.Folder);
        const QStringList beforeSmall = FolderEntries(small.Folder);

        TResultCode result;
        {
            // The user changes only in the rows with a file of his own; the others run with the
            // rights of the test. Leaving the block restores these before the results are
            // inspected.
            std::optional<TOrdinaryUserScope> user;
            if (row.OwnFile)
                user.emplace();
            result = ReplaceFileWithBackup(name, written, backup);
        }
        EXPECT_EQ(result, row.Result);
        const bool replaced = row.Result == ResultOK;
        EXPECT_EQ(FileBytes(target), replaced ? newBytes : QByteArray("old\r\n"));
        if (row.Folder != nullptr) {
            EXPECT_EQ(QFileInfo(name).symLinkTarget(), target);
        }
        struct stat info;
        ASSERT_EQ(::stat(targetPath.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, row.Mode);
        // lstat does not follow links, so a backup that was merely a copy of the link would fail
        // the check for an ordinary file.
        ASSERT_EQ(::lstat(QFile::encodeName(backup).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(FileBytes(backup), replaced ? QByteArray("old\r\n") : QByteArray("older\r\n"));
        if (replaced) {
            EXPECT_EQ(info.st_mode & 07777, row.Mode);
        }
        // A new file left by a failure is no more open than the file it was for.
        if (!replaced && row.Result != ResultWriteProtected) {
            ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, row.Mode);
        }
        // Nothing is left behind: no hidden file, and no new file once it has taken the name.
        QStringList after = before;
        if (replaced)
            after.removeOne(fileName + u"_temp"_s);
        EXPECT_EQ(FolderEntries(TempDir.path()), after);
        EXPECT_EQ(FolderEntries(other.Folder), beforeOther);
        EXPECT_EQ(FolderEntries(small.Folder), beforeSmall);
    }
}

TEST_F(FileHelpers, TextFileReadsCrLfAndLfLines) {
    struct Row {
        QByteArray Content;
        QStringList Lines;
    };
    // The first row mixes both line ends: after a and b come two empty lines, one ended by CR LF
    // and one by LF, then a last line without an end. A line end at the end of the file does not
    // open another empty line, as the second row shows.
    const Row rows[] = {
        {"a\r\nb\n\r\n\nlast", {u"a"_s, u"b"_s, u""_s, u""_s, u"last"_s}},
        {"one\r\n", {u"one"_s}},
        {"x\ry\r\n\xE9\n", {u"x\ry"_s, u"é"_s}}, // a lone carriage return is text
        {"", {}},
    };
    for (const Row& row : rows) {
        const QString path = WriteFile(u"in.txt"_s, row.Content);
        TTextFile file;
        ASSERT_EQ(OpenTextFileForRead(file, path), ResultOK);
        QStringList lines;
        QString line;
        TResultCode result;
        // A last line without a line end still counts as read, with ResultOK. The end of the file
        // is reported only by the call after it, when there is no text left.
        while ((result = file.ReadLine(line)) == ResultOK)
            lines << line;
        EXPECT_EQ(result, ResultEndOfFileFound);
        EXPECT_TRUE(file.AtEnd());
        EXPECT_EQ(lines, row.Lines) << row.Content.toStdString();
        EXPECT_EQ(CloseTextFile(file), ResultOK);
    }
}

TEST_F(FileHelpers, TextFileReadsLinesLongerThanItsBufferAndTheRestAtOnce) {
    QByteArray content(200000, 'x');
    content += "\r\n";
    // Adds 390,000 bytes in lines of 13 bytes, so that line ends fall at many different places
    // relative to the edges of a read buffer.
    for (int i = 0; i < 30000; ++i)
        content += "123 456,789\r\n";
    content += "tail\n";
    const QString path = WriteFile(u"big.txt"_s, content);

    TTextFile file;
    ASSERT_EQ(OpenTextFileForRead(file, path), ResultOK);
    std::string_view line;
    ASSERT_EQ(file.ReadLineView(line), ResultOK);
    EXPECT_EQ(line, std::string(200000, 'x'));
    int count = 0;
    // The loop stops at the first line that differs, which must be "tail" after 30,000 equal ones.
    // A line torn at the edge of the buffer would end it early and give a smaller count.
    while (file.ReadLineView(line) == ResultOK && line == "123 456,789")
        ++count;
    EXPECT_EQ(count, 30000);
    EXPECT_EQ(line, "tail");

    // The rest of a file in one piece, after a line was read.
    ASSERT_EQ(OpenTextFileForRead(file, path), ResultOK);
    ASSERT_EQ(file.ReadLineView(line), ResultOK);
    QByteArray rest;
    ASSERT_EQ(file.ReadAll(rest), ResultOK);
    // The first line took 200,000 characters and two bytes of line end, so the rest begins at
    // 200,002. Bytes already buffered while reading that line have to be part of it.
    EXPECT_EQ(rest, content.mid(200002));
    // At the end of the file a further ReadAll succeeds and empties the array, so the previous
    // content does not remain in it.
    ASSERT_EQ(file.ReadAll(rest), ResultOK);
    EXPECT_TRUE(rest.isEmpty());
}

TEST(TakeTextLine, SplitsBytesAsTheFileReaderDoes) {
    // A carriage return at the very end of the bytes is dropped even without a line feed. A single
    // line feed is one empty line, while empty input has no line at all.
    const std::pair<std::string_view, std::vector<std::string_view>> rows[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"\n", {""}},
        {"x\r", {"x"}},
        {"", {}},
    };
    for (const auto& [text, expected] : rows) {
        std::string_view rest = text;
        std::string_view line;
        std::vector<std::string_view> lines;
        // Each call cuts one line from the front of rest and returns false once nothing is left.
        // The collected views point into the text of the table, so they stay valid while rest
        // moves on.
        while (TakeTextLine(rest, line))
            lines.push_back(line);
        EXPECT_EQ(lines, expected) << text;
    }
}

TEST_F(FileHelpers, OpenFailuresAreClassedByTheSystemError) {
    const QString plain = WriteFile(u"plain.txt"_s, "x\r\n");
    const QString folder = MakeFolder(u"folder"_s);
    const QString missing = PathOf(u"missing.txt"_s);
    const QString underFile = plain + u"/child.txt"_s; // a file where a folder should be
    const QString underMissing = PathOf(u"nofolder/new.txt"_s);
    // A named pipe without writer or reader, and a link to a device whose bytes never end:
    // opening either must neither wait nor read.
    const QString pipe = PathOf(u"pipe"_s);
    // Opening such a pipe in the ordinary blocking way waits until the other end is opened as
    // well, so a helper that did this would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString device = PathOf(u"zero"_s);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));

    using TOpen = std::function<TResultCode(const QString&)>;
    TTextFile text;
    TUntypedFile bytes;
    const TOpen textRead = [&](const QString& name) { return OpenTextFileForRead(text, name); };
    const TOpen textAppend = [&](const QString& name) { return OpenTextFileForAppend(text, name); };
    const TOpen textWrite = [&](const QString& name) { return OpenTextFileForWrite(text, name); };
    const TOpen bytesRead = [&](const QString& name) {
        return OpenUntypedFileForRead(bytes, name);
    };
    const TOpen bytesWrite = [&](const QString& name) {
        return OpenUntypedFileForWrite(bytes, name);
    };
    struct Row {
        const char* Case;
        const TOpen& Open;
        QString Name;
        TResultCode Expected;
    };
    // A missing name counts as not found when reading or appending, but a file used as a folder is
    // an open failure. When writing, a missing folder means that the file cannot be created,
    // because the name itself is expected to be new.
    const Row rows[] = {
        {"read missing", textRead, missing, ResultFileNotFound},
        {"read folder", textRead, folder, ResultCantOpenReadFile},
        {"read under file", textRead, underFile, ResultCantOpenReadFile},
        {"append missing", textAppend, missing, ResultFileNotFound},
        {"append folder", textAppend, folder, ResultCantOpenAppendFile},
        {"write folder", textWrite, folder, ResultCantCreateFile},
        {"write under file", textWrite, underFile, ResultCantCreateFile},
        {"write in missing folder", textWrite, underMissing, ResultCantCreateFile},
        {"bytes read missing", bytesRead, missing, ResultFileNotFound},
        {"bytes read folder", bytesRead, folder, ResultCantOpenReadFile},
        {"bytes write folder", bytesWrite, folder, ResultCantCreateFile},
        {"read pipe", textRead, pipe, ResultCantOpenReadFile},
        {"read device", textRead, device, ResultCantOpenReadFile},
        {"bytes read pipe", bytesRead, pipe, ResultCantOpenReadFile},
        {"bytes read device", bytesRead, device, ResultCantOpenReadFile},
        {"write pipe without reader", textWrite, pipe, ResultCantCreateFile},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.Open(row.Name), row.Expected) << row.Case;
        // The rows share text and bytes, so a failed open must leave both closed. Otherwise a
        // later row would start with a file still open.
        EXPECT_FALSE(text.IsOpen() || bytes.IsOpen()) << row.Case;
    }
    // Appending to a missing file was among the rows; it has to fail without creating the file.
    EXPECT_FALSE(Exists(missing));
}

TEST_F(FileHelpers, OnlyAMissingDirectoryIsNotFound) {
    const QString folder = MakeFolder(u"folder"_s);
    const QString locked = MakeFolder(u"locked"_s);
    const QString plain = WriteFile(u"plain.txt"_s, "x\r\n");
    // The ordinary user needs the right to pass through the temporary folder. Without it the rows
    // would fail on the way there and not at the folder they are about.
    ASSERT_EQ(::chmod(QFile::encodeName(TempDir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const TOrdinaryUserScope user;
    // A path that runs through a file cannot be a folder and counts as not found. Below the locked
    // folder nobody without rights can tell whether a name exists, so the answer is that it cannot
    // be read, although "below" was not created.
    const struct {
        QString Directory;
        TResultCode Expected;
    } cases[] = {
        {folder, ResultOK},
        {PathOf(u"missing"_s), ResultDirectoryNotFound},
        {plain, ResultDirectoryNotFound},
        {plain + u"/below"_s, ResultDirectoryNotFound},
        {locked, ResultCantReadFile},
        {locked + u"/below"_s, ResultCantReadFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDirectoryReadable(c.Directory), c.Expected) << c.Directory.toStdString();
}

TEST_F(FileHelpers, WriteProtectedPlacesAreReported) {
    // Root writes through permission bits, so as root the folder is a read-only file system.
    const QString folder = MakeFolder(u"protected"_s);
    std::optional<TScratchFileSystem> readOnly;
    if (::geteuid() == 0) {
        // The file system is mounted over the folder before old.txt is written, so that the file
        // lies on it. It is made read-only only afterwards.
        readOnly.emplace(folder, "size=64k");
        if (!readOnly->Mounted)
            GTEST_SKIP() << "running as root without the right to mount a read-only file system";
    }
    const QString old = WriteFile(u"protected/old.txt"_s, "old\r\n");
    // Without root, permission bits do the same job. The two chmod results are joined with | so
    // that both calls run, and the result is 0 only if both succeeded.
    if (readOnly)
        ASSERT_TRUE(readOnly->MakeReadOnly());
    else
        ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0444) |
                      ::chmod(QFile::encodeName(folder).constData(), 0555),
                  0);
    const QString source = WriteFile(u"source.txt"_s, "source\r\n");
    const QString fresh = folder + u"/new.txt"_s;

    TTextFile text;
    TUntypedFile bytes;
    struct Row {
        const char* Case;
        std::function<TResultCode()> Call;
        TResultCode Expected;
    };
    // Opening, copying and joining name the write protection. Saving strings, deleting and moving
    // report that their own action failed, since the file to be removed lies in a folder that
    // cannot be changed.
    const Row rows[] = {
        {"text write", [&] { return OpenTextFileForWrite(text, fresh); }, ResultWriteProtected},
        {"text rewrite", [&] { return OpenTextFileForWrite(text, old); }, ResultWriteProtected},
        {"text append", [&] { return OpenTextFileForAppend(text, old); }, ResultWriteProtected},
        {"bytes write", [&] { return OpenUntypedFileForWrite(bytes, fresh); },
         ResultWriteProtected},
        {"copy", [&] { return CopyFileChecked(source, fresh, CopyModeReplace); },
         ResultWriteProtected},
        {"join", [&] { return ConcatenateFiles({source}, fresh); }, ResultWriteProtected},
        {"save strings", [&] { return SaveStringsToFile({u"a"_s}, fresh); }, ResultCantWriteFile},
        {"delete", [&] { return DeleteFileChecked(old); }, ResultCantDeleteFile},
        {"move out", [&] { return MoveFileChecked(old, PathOf(u"moved.txt"_s), CopyModeReplace); },
         ResultCantRenameFile},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Call(), row.Expected) << row.Case;
    EXPECT_EQ(FileBytes(old), "old\r\n");
    EXPECT_FALSE(Exists(fresh));
    EXPECT_FALSE(Exists(PathOf(u"moved.txt"_s)));
    if (!readOnly)
        ::chmod(QFile::encodeName(folder).constData(), 0755); // lets the folder be removed
}

TEST_F(FileHelpers, FullDeviceGivesDiskFull) {
    const QString full = u"/dev/full"_s;
    if (!Exists(full))
        GTEST_SKIP() << "no /dev/full on this system";

    // Buffered text: the failure comes with the write that fills the buffer, or at the close.
    TTextFile text;
    ASSERT_EQ(OpenTextFileForWrite(text, full), ResultOK);
    // The short line fits into the buffer and nothing has reached the device yet, so this write
    // succeeds. The error appears at the close, which is why the result of closing must be
    // checked.
    EXPECT_EQ(text.WriteLine(u"short"_s), ResultOK);
    EXPECT_EQ(CloseTextFile(text), ResultDiskFull);

    ASSERT_EQ(OpenTextFileForWrite(text, full), ResultOK);
    TResultCode result = ResultOK;
    // Up to 620,000 bytes are offered, 31 for each line, and the loop ends at the first failure.
    // From then on the file keeps its error: the next line and the close give the same result.
    for (int i = 0; i < 20000 && result == ResultOK; ++i)
        result = text.WriteLine(u"1.000e+00 2.000e+00 3.000e+00"_s);
    EXPECT_EQ(result, ResultDiskFull);
    EXPECT_EQ(text.WriteLine(u"more"_s), ResultDiskFull);
    EXPECT_EQ(CloseTextFile(text), ResultDiskFull);

    TUntypedFile bytes;
    ASSERT_EQ(OpenUntypedFileForWrite(bytes, full), ResultOK);
    // Ten bytes fail at once here, whereas the short text line above was accepted, so untyped
    // writes do not wait for the close to report a full disk.
    EXPECT_EQ(bytes.Write("0123456789", 10), ResultDiskFull);
    EXPECT_EQ(CloseUntypedFile(bytes), ResultDiskFull); // the file was not written whole

    EXPECT_EQ(SaveStringsToFile({u"a"_s}, full), ResultDiskFull);
    // A failed write to a device must not remove or replace the device entry itself.
    EXPECT_TRUE(Exists(full));
}

namespace {

// A 64 KiB disk of its own, filled by any file of a few hundred KiB.
class FullDisk : public FileHelpers {
protected:
    // The base class goes first, because the disk is mounted on a folder inside the temporary one.
    // If mounting fails, the skip keeps the test body from running.
    void SetUp() override {
        FileHelpers::SetUp();
        Disk.emplace(PathOf(u"small"_s), "size=64k");
        if (!Disk->Mounted)
            GTEST_SKIP() << "mounting a small tmpfs needs root and the right to mount";
    }
    void TearDown() override { Disk.reset(); }

    // The folder name has to be the one used for mounting in SetUp; with another name the files
    // would land on the ordinary disk and never fill it.
    QString OnDisk(const QString& name) const { return PathOf(u"small/"_s + name); }

    // Optional, because the disk can be mounted only once the temporary folder exists, and
    // TearDown has to end it before that folder goes.
    std::optional<TScratchFileSystem> Disk;
};

} // namespace

TEST_F(FullDisk, CopyOrJoinThatRunsOutOfSpaceLeavesNoDestination) {
    const QByteArray big = BinaryBytes(256 * 1024);
    const QString source = WriteFile(u"big.bin"_s, big);

    EXPECT_EQ(CopyFileChecked(source, OnDisk(u"copy.bin"_s), CopyModeReplace), ResultDiskFull);
    EXPECT_FALSE(Exists(OnDisk(u"copy.bin"_s)));
    // The first source of 256 KiB already exceeds the disk, so the join fails in the middle of
    // writing and has to clear away what it began.
    EXPECT_EQ(ConcatenateFiles({source, source}, OnDisk(u"joined.bin"_s)), ResultDiskFull);
    EXPECT_FALSE(Exists(OnDisk(u"joined.bin"_s)));
    EXPECT_EQ(FileBytes(source), big);

    // The space is free again afterwards: a small copy fits.
    const QString small = WriteFile(u"small.bin"_s, BinaryBytes(1000));
    // CopyModeKeep refuses an existing destination, so success here also shows that the failed
    // copy of the same name left nothing behind.
    EXPECT_EQ(CopyFileChecked(small, OnDisk(u"copy.bin"_s), CopyModeKeep), ResultOK);
    EXPECT_EQ(FileBytes(OnDisk(u"copy.bin"_s)), BinaryBytes(1000));
}

// An append writes the old content anew before the new lines, so the disk may fill up while the
// file is opened as well as while it is written; either way the disk is full, and the file
// keeps what it held.
TEST_F(FullDisk, AnAppendThatDoesNotFitSaysTheDiskIsFull) {
    // 40 KiB of old content would need 80 KiB to exist twice, more than the disk has, so the open
    // fails. 20 KiB twice leaves about 24 KiB, and the open succeeds, but 1000 lines of 41 bytes
    // do not fit into that.
    const struct {
        const char* Case;
        qsizetype OldSize;
        int NewLines;
        TResultCode Opened;
    } rows[] = {
        {"old content does not fit twice", 40 * 1024, 1, ResultDiskFull},
        {"new lines do not fit", 20 * 1024, 1000, ResultOK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        const QByteArray old(row.OldSize, 'x');
        // Both rows use the same name, so the 20 KiB of the second row take the place of the 40
        // KiB of the first and the disk has the room the row counts on.
        const QString path = WriteFile(u"small/log.sca"_s, old);
        const QStringList before = FolderEntries(Disk->Folder);
        TTextFile file;
        ASSERT_EQ(OpenTextFileForAppend(file, path), row.Opened);
        if (row.Opened == ResultOK) {
            TResultCode written = ResultOK;
            for (int i = 0; i < row.NewLines && written == ResultOK; ++i)
                written = file.WriteLine(u"* Execution finished: a line of the log"_s);
            // Takes the result of the writing along and closes the file. The disk counts as full
            // whether the error came with a line or only with the close.
            EXPECT_EQ(CloseWrittenFile(file, written), ResultDiskFull);
        }
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_EQ(FolderEntries(Disk->Folder), before);
    }
}

// A rename cannot cross file systems, so the move has to copy and then delete. The source may go
// only after the copy is complete: the file of 256 KiB that does not fit stays where it was.
TEST_F(FullDisk, MoveOntoAnotherFileSystemCopiesAndRemovesTheSource) {
    const QString small = WriteFile(u"small.bin"_s, BinaryBytes(1000));
    EXPECT_EQ(MoveFileChecked(small, OnDisk(u"moved.bin"_s), CopyModeKeep), ResultOK);
    EXPECT_FALSE(Exists(small));
    EXPECT_EQ(FileBytes(OnDisk(u"moved.bin"_s)), BinaryBytes(1000));

    const QString big = WriteFile(u"big.bin"_s, BinaryBytes(256 * 1024));
    EXPECT_EQ(MoveFileChecked(big, OnDisk(u"big.bin"_s), CopyModeKeep), ResultDiskFull);
    EXPECT_EQ(FileBytes(big), BinaryBytes(256 * 1024));
    EXPECT_FALSE(Exists(OnDisk(u"big.bin"_s)));
}

TEST_F(FileHelpers, CopyFileCheckedByMode) {
    const QByteArray sourceBytes = BinaryBytes(300000); // several copy chunks
    struct Row {
        const char* Case;
        bool SourceExists;
        // What lies at the destination before the call. SameAsSource points the destination at the
        // source, and FolderWithFile puts a folder there that cannot be deleted because it is not
        // empty.
        enum { NoDestination, OldFile, SameAsSource, FolderWithFile } Destination;
        TCopyMode Mode;
        TResultCode Expected;
        QByteArray DestinationAfter;
    };
    // Copying a file onto itself must be refused before the destination is cleared, or the source
    // would be lost. The mode 7 is no known one and must leave the old file alone. The text
    // "<missing>" is what FileBytes gives for a file that is not there.
    const Row rows[] = {
        {"no source", false, Row::NoDestination, CopyModeReplace, ResultFileNotFound, "<missing>"},
        {"new", true, Row::NoDestination, CopyModeKeep, ResultOK, sourceBytes},
        {"keep existing", true, Row::OldFile, CopyModeKeep, ResultFileExists, "old"},
        {"replace existing", true, Row::OldFile, CopyModeReplace, ResultOK, sourceBytes},
        {"onto itself", true, Row::SameAsSource, CopyModeReplace, ResultCantCopyFile, sourceBytes},
        {"folder in the way", true, Row::FolderWithFile, CopyModeReplace, ResultCantDeleteFile,
         "<missing>"},
        {"unknown mode", true, Row::OldFile, static_cast<TCopyMode>(7), ResultNotAllowed, "old"},
    };
    int n = 0;
    for (const Row& row : rows) {
        const QString folder = MakeFolder(QString::number(++n));
        const QString source = folder + u"/D0000001.001"_s;
        QString destination = folder + u"/copy.001"_s;
        if (row.SourceExists)
            WriteFile(QString::number(n) + u"/D0000001.001"_s, sourceBytes);
        if (row.Destination == Row::OldFile)
            WriteFile(QString::number(n) + u"/copy.001"_s, "old");
        if (row.Destination == Row::SameAsSource)
            destination = source;
        if (row.Destination == Row::FolderWithFile) {
            MakeFolder(QString::number(n) + u"/copy.001"_s);
            WriteFile(QString::number(n) + u"/copy.001/inside"_s, "x");
        }

        EXPECT_EQ(CopyFileChecked(source, destination, row.Mode), row.Expected) << row.Case;
        // The destination is a folder in that row and has no bytes to compare, so only its result
        // code is checked.
        if (row.Destination != Row::FolderWithFile) {
            EXPECT_EQ(FileBytes(destination), row.DestinationAfter) << row.Case;
        }
        if (row.SourceExists) {
            EXPECT_EQ(FileBytes(source), sourceBytes) << row.Case;
        }
    }
}

TEST_F(FileHelpers, CopyFilesTakesTheFirstSourceThatCopies) {
    const QString second = WriteFile(u"read.001"_s, "from the read directory");
    const QString missing = PathOf(u"work.001"_s);
    const QString destination = PathOf(u"TempImportFile.z"_s);
    // The first name does not exist and is passed over, so the second one supplies the bytes. Only
    // when no source can be copied does the call fail, as the next case shows.
    EXPECT_EQ(CopyFiles({missing, second}, destination, CopyModeReplace), ResultOK);
    EXPECT_EQ(FileBytes(destination), "from the read directory");
    EXPECT_EQ(CopyFiles({missing, PathOf(u"also-missing"_s)}, destination, CopyModeReplace),
              ResultFileNotFound);
}

TEST_F(FileHelpers, MoveFileCheckedByMode) {
    const QString source = WriteFile(u"D0000001.001"_s, "new");
    const QString existing = WriteFile(u"D0000001.001_bak"_s, "old");

    EXPECT_EQ(MoveFileChecked(PathOf(u"missing"_s), existing, CopyModeReplace), ResultFileNotFound);
    EXPECT_EQ(MoveFileChecked(source, existing, CopyModeKeep), ResultFileExists);
    EXPECT_EQ(FileBytes(source), "new");
    EXPECT_EQ(FileBytes(existing), "old");
    // Replacing would first remove the destination, which here is the source itself. The call must
    // refuse and leave the file as it is.
    EXPECT_EQ(MoveFileChecked(source, source, CopyModeReplace), ResultCantRenameFile);
    EXPECT_EQ(FileBytes(source), "new");

    EXPECT_EQ(MoveFileChecked(source, existing, CopyModeReplace), ResultOK);
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(FileBytes(existing), "new");

    const QString other = MakeFolder(u"other"_s) + u"/moved.001"_s;
    EXPECT_EQ(MoveFileChecked(existing, other, CopyModeKeep), ResultOK);
    EXPECT_FALSE(Exists(existing));
    EXPECT_EQ(FileBytes(other), "new");

    EXPECT_EQ(DeleteFileChecked(other), ResultOK);
    EXPECT_FALSE(Exists(other));
    // The file is already gone, and deleting a missing file is reported as a failure and not taken
    // as done.
    EXPECT_EQ(DeleteFileChecked(other), ResultCantDeleteFile);
}

TEST_F(FileHelpers, ConcatenateFilesJoinsWholeSourcesInOrder) {
    const QString header = WriteFile(u"preheader.txt"_s, "Type=OKR-R9-Listmode\r\n");
    const QString events = WriteFile(u"events.mdat"_s, BinaryBytes(100000));
    const QString empty = WriteFile(u"empty"_s, "");
    const QString destination = WriteFile(u"M0000001.md2"_s, "older and longer content");

    // The destination already exists and is replaced, not extended. The empty source is accepted
    // and adds nothing.
    EXPECT_EQ(ConcatenateFiles({header, events, empty}, destination), ResultOK);
    EXPECT_EQ(FileBytes(destination), "Type=OKR-R9-Listmode\r\n" + BinaryBytes(100000));

    // A missing source: nothing is created or touched.
    const QString fresh = PathOf(u"M0000002.md2"_s);
    // The first source exists and only the second is missing, so the join has to look at the whole
    // list before it creates the destination.
    EXPECT_EQ(ConcatenateFiles({header, PathOf(u"missing.mdat"_s)}, fresh), ResultFileNotFound);
    EXPECT_FALSE(Exists(fresh));
    EXPECT_EQ(ConcatenateFiles({PathOf(u"missing.mdat"_s)}, destination), ResultFileNotFound);
    EXPECT_EQ(FileBytes(destination), "Type=OKR-R9-Listmode\r\n" + BinaryBytes(100000));

    // Joining a file into itself would empty it first.
    EXPECT_EQ(ConcatenateFiles({header, events}, events), ResultCantCreateFile);
    EXPECT_EQ(FileBytes(events), BinaryBytes(100000));
}

TEST_F(FileHelpers, OpenFilesForReadTakesTheFirstNameThatOpens) {
    MakeFolder(u"read"_s);
    const QString inRead = WriteFile(u"read/D0000001.001"_s, "Type=SANSDRaw\r\n");
    const QString inWork = PathOf(u"D0000001.001"_s);
    const QString folder = MakeFolder(u"folder"_s);

    TTextFile text;
    // The name in the work folder does not exist, so the one in the read folder is opened.
    // FileName then tells which of the names was taken.
    ASSERT_EQ(OpenTextFilesForRead(text, {inWork, inRead}), ResultOK);
    EXPECT_EQ(text.FileName(), inRead);
    QString line;
    EXPECT_EQ(text.ReadLine(line), ResultOK);
    EXPECT_EQ(line, u"Type=SANSDRaw"_s);

    TUntypedFile bytes;
    ASSERT_EQ(OpenUntypedFilesForRead(bytes, {inWork, inRead}), ResultOK);
    EXPECT_EQ(bytes.FileName(), inRead);

    // When no name opens, the result is that of the last one.
    EXPECT_EQ(OpenTextFilesForRead(text, {folder, inWork}), ResultFileNotFound);
    EXPECT_EQ(OpenTextFilesForRead(text, {inWork, folder}), ResultCantOpenReadFile);
    EXPECT_FALSE(text.IsOpen());
    EXPECT_EQ(OpenUntypedFilesForRead(bytes, {inWork}), ResultFileNotFound);
}

TEST_F(FileHelpers, ReadUntypedFileLineThenBytesGoOnBehindTheLine) {
    TUntypedFile file;
    QString line;
    ASSERT_EQ(OpenUntypedFileForRead(file, WriteFile(u"ab.bin"_s, "ab\r\nc")), ResultOK);
    EXPECT_EQ(ReadUntypedFileLine(file, line), ResultOK);
    EXPECT_EQ(line, u"ab"_s);
    // Here a last line without a line end gives ResultCantReadFile, though its text is delivered,
    // unlike TTextFile, which returns ResultOK for it. A caller that looks only at the result
    // would lose the "c". The next call gives the same result with an empty line.
    EXPECT_EQ(ReadUntypedFileLine(file, line), ResultCantReadFile);
    EXPECT_EQ(line, u"c"_s);
    EXPECT_EQ(ReadUntypedFileLine(file, line), ResultCantReadFile);
    EXPECT_EQ(line, u""_s);

    // A text head before binary data: the bytes after the last line are read unchanged.
    const QByteArray events("\x00\x0A\xFF\x0D\x0A\x41\x00\x80", 8);
    // The first line ends with two carriage returns and both are dropped. The binary part begins
    // with a zero and contains line feeds, so it would come out shortened or changed if it were
    // treated as text.
    const QString path = WriteFile(u"head.md2"_s, "Type=OKR\r\r\nEndOfPreHeader\n" + events);
    ASSERT_EQ(OpenUntypedFileForRead(file, path), ResultOK);
    EXPECT_EQ(ReadUntypedFileLine(file, line), ResultOK);
    EXPECT_EQ(line, u"Type=OKR"_s);
    EXPECT_EQ(ReadUntypedFileLine(file, line), ResultOK);
    EXPECT_EQ(line, u"EndOfPreHeader"_s);
    QByteArray read(10, '-');
    std::int64_t done = -1;
    // Ten bytes are asked for and eight are left: the short read is a success and done carries the
    // true number. At the end of the file the same call succeeds with 0, so done is the sign to
    // stop.
    EXPECT_EQ(file.Read(read.data(), 10, done), ResultOK);
    EXPECT_EQ(done, 8);
    EXPECT_EQ(read.left(8), events);
    EXPECT_EQ(file.Read(read.data(), 10, done), ResultOK);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(CloseUntypedFile(file), ResultOK);
}

TEST_F(FileHelpers, StringListsSaveWithCrLfAndLoadBack) {
    const QString path = PathOf(u"log.txt"_s);
    const QStringList lines{u"Execution started"_s, u""_s, u"Ä = 3"_s};
    EXPECT_EQ(SaveStringsToFile(lines, path), ResultOK);
    EXPECT_EQ(FileBytes(path), "Execution started\r\n\r\n\xC4 = 3\r\n");

    // The stale entry has to disappear on a successful load. The failed load further down must
    // leave the list unchanged, so the former lines are still there.
    QStringList loaded{u"stale"_s};
    EXPECT_EQ(LoadStringsFromFile(loaded, path), ResultOK);
    EXPECT_EQ(loaded, lines);

    EXPECT_EQ(LoadStringsFromFile(loaded, PathOf(u"missing.txt"_s)), ResultCantReadFile);
    EXPECT_EQ(loaded, lines);
    EXPECT_EQ(SaveStringsToFile(lines, PathOf(u"nofolder/log.txt"_s)), ResultCantWriteFile);
}

TEST_F(FileHelpers, BusyCursorIsShownAndRestoredAlsoAfterAFailure) {
    TRecordingBusy busy;
    QStringList names;
    const QString missing = PathOf(u"missing"_s);
    // Each call is given a missing path, so these are the early ways out, where restoring the
    // cursor is easily forgotten. The result codes are dropped on purpose, as only the cursor
    // counts here.
    const std::function<void()> calls[] = {
        [&] { ListFiles(names, missing, u"*"_s); },
        [&] { ListFilesSorted(names, missing, u"*"_s); },
        [&] { (void)CopyFileChecked(missing, PathOf(u"copy"_s), CopyModeReplace); },
        [&] { (void)LoadStringsFromFile(names, missing); },
        [&] { (void)SaveStringsToFile(names, missing + u"/x"_s); },
    };
    int expected = 0;
    for (const auto& call : calls) {
        call();
        ++expected;
        // Exactly one beginning and one end for each call: a helper that uses another one inside
        // must not show up here as two.
        EXPECT_EQ(busy.Begun, expected);
        EXPECT_EQ(busy.Ended, expected);
    }
}

TEST_F(FileHelpers, WaitForFileSeesAFileAppearAndGivesUpAfterTheTimeOut) {
    using TClock = std::chrono::steady_clock;
    const QString name = PathOf(u"TempImportFile"_s);
    // The file appears about 100 ms after the start, so the wait normally begins while it is still
    // missing. The thread is joined below before the test goes on.
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        WriteFile(u"TempImportFile"_s, "decompressed");
    });
    auto start = TClock::now();
    EXPECT_EQ(WaitForFile(name, 0.02, 10), ResultOK);
    writer.join();
    // The time limit was 10 seconds. Returning within 5 shows that the wait ended because the file
    // appeared and not because the time ran out.
    EXPECT_LT(TClock::now() - start, std::chrono::seconds(5));

    start = TClock::now();
    EXPECT_EQ(WaitForFile(PathOf(u"never"_s), 0.02, 0.2), ResultFileActionNotCompleted);
    const auto waited = TClock::now() - start;
    // The lower limit shows that the full 0.2 seconds were waited. The upper one is wide, so that
    // a slow machine does not fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(3));
}

TEST(ProcessWindowMessages, RunsThePendingEvents) {
    bool ran = false;
    // A queued call is only put into the event queue, even from the same thread. It therefore sets
    // ran when ProcessWindowMessages works through the queue, and not before.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    ProcessWindowMessages();
    EXPECT_TRUE(ran);
}
