#pragma once

// The text and byte files and the file-system helpers through which every unit reaches the
// disk. Every failure comes back as a result code whose class is taken from the operating
// system's error number: a missing file, a full disk, a write-protected disk or file, or
// anything else.

#include "toolbox/MySystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Lists the names (without folder) of the entries of a directory that match a wildcard mask
// such as "D*.*" ('*', '?' and [...] as in QDir name filters, letter case ignored): files and
// folders, hidden ones included, "." and ".." never. ListFiles empties the list first and keeps
// the order of the file system; ListFilesSorted appends and then sorts the whole list, letter
// case ignored, duplicates kept. Both return the list's count; a missing directory adds nothing.
int ListFiles(QStringList& strings, const QString& directory, const QString& mask);
int ListFilesSorted(QStringList& strings, const QString& directory, const QString& mask);

// Whether a directory can be listed and entered, with the rights the program runs with:
// ResultOK; ResultDirectoryNotFound when nothing of the name exists or it is no directory;
// ResultCantReadFile when it exists but may not be read or entered.
TResultCode CheckDirectoryReadable(const QString& directory);

// True when the name is a regular file (or a link to one): a file the readers can read. A folder,
// a named pipe or a device of that name does not count, so that a lookup passes on to the next
// place where the file may be.
bool RegularFileExists(const QString& name);

// Takes the next line off the front of text read from a file: the bytes up to a line feed, or
// up to the end when there is none, without the line feed and a carriage return before it.
// Returns false when the text is empty.
bool TakeTextLine(std::string_view& text, std::string_view& line);

// The result each class of failure gives in one routine.
struct TFileErrorResults {
    TResultCode NotFound;
    TResultCode DiskFull;
    TResultCode WriteProtected;
    TResultCode Other;
};

class TTextFile;
class TUntypedFile;

// An open file of the operating system with its read and write buffers. The open and close
// routines below fill and empty it.
//
// A file opened for writing or appending is written whole or not at all: the bytes go to a
// hidden temporary file beside it, which a successful close renames over the file's name. A
// failed write or close, AbandonFile, reopening the handle or destroying it unclosed remove the
// temporary file, and the name keeps what it held before (nothing, or the old file). Only a
// name that is no regular file (a device, a named pipe) is written in place.
//
// What the new content keeps of the file it replaces: its mode (the permission bits); its owner
// and group only where the system lets the user set them (as root, or a group of the user's own
// on a file of the user's), else those of any new file of the user; and a symbolic link, which
// is written through: the file it points at takes the new content and the link stays as it was.
// Other hard-link names of the old file are not kept: they go on naming the old content, so a
// file with a second name loses that sharing.
class TFileHandle {
public:
    TFileHandle() = default;
    ~TFileHandle();
    TFileHandle(TFileHandle&& other) noexcept;
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    bool IsOpen() const { return Handle >= 0; }
    // The name the file was opened with.
    const QString& FileName() const { return Name; }
    // The error number of the last failed operation, 0 when none failed.
    int ErrorNumber() const { return LastError; }

    // Everything from the current position to the end of the file, in one piece.
    // ResultCantReadFile when the system fails to read.
    TResultCode ReadAll(QByteArray& bytes);

protected:
    TResultCode OpenFile(const QString& name, int flags, const TFileErrorResults& results);
    // Writes what is buffered and closes; the first failure is mapped by the table.
    TResultCode CloseFile(const TFileErrorResults& results);
    // The bytes up to the next line feed (without it) or up to the end of the file; terminated
    // tells which. The view is valid until the next read. ResultEndOfFileFound at the end.
    TResultCode TakeLine(std::string_view& line, bool& terminated);
    // Writes all bytes or fails; a write that makes no progress counts as a full disk.
    bool WriteBytes(const char* data, std::size_t size);
    bool FlushWriteBuffer();
    // Reads up to size bytes, the buffered ones first; fewer only at the end of the file.
    bool ReadBytes(char* data, std::size_t size, std::size_t& done);
    // Adds bytes from the file behind the buffered ones; false on a read failure.
    bool FillReadBuffer();

    int Handle = -1;
    QString Name;
    int LastError = 0;
    bool WriteFailed = false;
    std::vector<char> ReadBuffer;
    std::size_t ReadBegin = 0;
    std::size_t ReadEnd = 0;
    bool ReadFinished = false;
    std::string WriteBuffer;
    // The file a successful close renames the temporary file to, and the temporary file; both
    // empty while the handle reads or writes in place.
    QByteArray FinalPath;
    QByteArray TemporaryPath;

private:
    friend TResultCode OpenTextFileForWrite(TTextFile& file, const QString& name);
    friend TResultCode OpenTextFileForRead(TTextFile& file, const QString& name);
    friend TResultCode OpenTextFileForAppend(TTextFile& file, const QString& name);
    friend TResultCode CloseTextFile(TTextFile& file);
    friend TResultCode OpenUntypedFileForWrite(TUntypedFile& file, const QString& name);
    friend TResultCode OpenUntypedFileForRead(TUntypedFile& file, const QString& name);
    friend TResultCode CloseUntypedFile(TUntypedFile& file);
    friend TResultCode ReadUntypedFileLine(TUntypedFile& file, QString& line);
    friend void AbandonFile(TFileHandle& file);
    friend TResultCode CloseWrittenFile(TFileHandle& file, TResultCode writeResult);

    // Opens a file for writing through a temporary file beside it; append first copies the
    // file's present bytes into the temporary file.
    TResultCode OpenFileForReplace(const QString& name, bool append,
                                   const TFileErrorResults& results);
    // Copies the bytes of the file of the name behind what the handle has written.
    bool CopyExistingBytes(const QByteArray& path);
    // Closes without writing what is buffered and removes the temporary file.
    void Abandon();

    // One read of the system into data + done, at most size bytes; done grows by what came.
    bool ReadFromFile(char* data, std::size_t size, std::size_t& done);
    // Forgets the open file and its buffers (the name and the last error stay).
    void Reset();
};

// A text file: 8-bit Latin-1 characters; lines are written with CR LF and read with CR LF or
// LF. Reading and writing are buffered.
class TTextFile : public TFileHandle {
public:
    // The next line; ResultEndOfFileFound when there is none, ResultCantReadFile when the system
    // fails to read. Read a file as: while ((result = file.ReadLine(line)) == ResultOK) ...
    TResultCode ReadLine(QString& line);
    // The same without a copy: the view holds the line's bytes until the next read.
    TResultCode ReadLineView(std::string_view& line);
    // True when no line is left (or the file cannot be read further).
    bool AtEnd();

    // Characters outside Latin-1 are written as "?". A failure of the system to take the
    // bytes gives ResultDiskFull, ResultWriteProtected or ResultCantWriteFile; as the writes
    // are buffered it may come with a later write or with CloseTextFile.
    TResultCode Write(const QString& text);
    TResultCode WriteLine(const QString& line = QString());
    // Text that is already 8-bit, written as it stands: its lines carry their own CR LF.
    TResultCode WriteText(std::string_view text);

private:
    // Fill writes the bytes at the end of the write buffer; the buffer is written out when it
    // has grown to a chunk.
    template <typename Fill>
    TResultCode Append(Fill fill);
};

// An untyped (byte) file.
class TUntypedFile : public TFileHandle {
public:
    // Reads up to count bytes; done is the number read, fewer than count only at the end of
    // the file. ResultCantReadFile when the system fails to read.
    TResultCode Read(void* data, std::int64_t count, std::int64_t& done);
    // Writes all count bytes or gives ResultDiskFull, ResultWriteProtected or
    // ResultCantWriteFile.
    TResultCode Write(const void* data, std::int64_t count);
};

// Starts the new content of a text file, which replaces the file at the close: ResultDiskFull,
// ResultWriteProtected (also for an existing file that may not be written) or
// ResultCantCreateFile on failure.
TResultCode OpenTextFileForWrite(TTextFile& file, const QString& name);
// Opens a text file for reading: ResultFileNotFound or ResultCantOpenReadFile on failure. Only a
// regular file (or a link to one) is read; a folder, a named pipe or a device gives
// ResultCantOpenReadFile at once. The same holds for the byte files below. No open waits.
TResultCode OpenTextFileForRead(TTextFile& file, const QString& name);
// Opens an existing text file for writing at its end (its whole new content replaces it at the
// close): ResultFileNotFound, ResultWriteProtected, ResultDiskFull (the old content is written
// anew into the new one, which may not fit) or ResultCantOpenAppendFile on failure.
TResultCode OpenTextFileForAppend(TTextFile& file, const QString& name);
// Writes what is buffered and closes; a file opened for writing or appending now takes its new
// content. ResultDiskFull, ResultWriteProtected or ResultCantCloseFile on failure, and the file
// keeps what it held before. A file that is not open gives ResultOK.
TResultCode CloseTextFile(TTextFile& file);
// Opens the first name that can be opened, in list order (the work directory's name before the
// read directory's); the result is that of the last attempt.
TResultCode OpenTextFilesForRead(TTextFile& file, const QStringList& names);

// Gives up a file opened for writing or appending: what was written is thrown away and the
// file's name keeps what it held before. A file opened for reading is just closed.
void AbandonFile(TFileHandle& file);
// Ends the writing of a file. After a failed write (writeResult, which is returned) the file is
// abandoned; otherwise it is closed and takes its name, and a close that fails to write what
// was buffered is a write failure: ResultDiskFull, ResultWriteProtected or ResultCantWriteFile.
TResultCode CloseWrittenFile(TFileHandle& file, TResultCode writeResult);

// The same whole-or-nothing write for a file that a library writes by its name: write gets a
// hidden temporary name beside the file and tells whether it wrote the file whole; only then does
// the file take its name. The failure to start (ResultDiskFull, ResultWriteProtected or
// ResultCantCreateFile) or ResultCantWriteFile.
TResultCode WriteFileThroughTemporaryName(const QString& name,
                                          const std::function<bool(const QString&)>& write);

TResultCode OpenUntypedFileForWrite(TUntypedFile& file, const QString& name);
TResultCode OpenUntypedFileForRead(TUntypedFile& file, const QString& name);
TResultCode CloseUntypedFile(TUntypedFile& file);
TResultCode OpenUntypedFilesForRead(TUntypedFile& file, const QStringList& names);

// Reads a line of Latin-1 text from a byte file, as in the text head of a binary file: carriage
// returns are dropped and a line feed ends the line (ResultOK). At the end of the file before a
// line feed the result is ResultCantReadFile with the characters read so far. Reading bytes
// afterwards goes on right behind the line feed.
TResultCode ReadUntypedFileLine(TUntypedFile& file, QString& line);

// The lines of a text file (the list is left as it was when the file cannot be read:
// ResultCantReadFile).
TResultCode LoadStringsFromFile(QStringList& strings, const QString& name);
// Writes the lines, each followed by CR LF, replacing the file. A file that cannot be created
// gives ResultCantWriteFile; a failed write ResultDiskFull or ResultCantWriteFile.
TResultCode SaveStringsToFile(const QStringList& strings, const QString& name);

// What a copy or move does with a destination that exists already.
enum TCopyMode : std::uint8_t { CopyModeReplace, CopyModeKeep };

// Copies a file byte for byte. No source: ResultFileNotFound. An existing destination is
// replaced (CopyModeReplace; a folder there gives ResultCantDeleteFile) or kept (CopyModeKeep:
// ResultFileExists, nothing copied). The copy is written beside the destination and renamed over
// it, so the destination's name holds its old file or the whole copy at every moment, and a
// failed copy leaves it as it was; a link there is replaced by the copy, not written through, and
// a regular file replaced lends the copy its rights (mode, and owner where the user may set it),
// as a file written anew keeps them. A disk that fills up gives ResultDiskFull, any other failure
// while copying ResultCantCopyFile (also a copy of a file onto itself); failures to open the
// source or create the copy give the open routines' results. A mode outside the enumeration gives
// ResultNotAllowed and does nothing.
TResultCode CopyFileChecked(const QString& source, const QString& destination, TCopyMode mode);
// Tries CopyFileChecked with each source in turn until one succeeds; the result is that of the
// last attempt.
TResultCode CopyFiles(const QStringList& sources, const QString& destination, TCopyMode mode);
// Moves a file to a new name, also into another folder or onto another file system. No
// source: ResultFileNotFound; an existing destination as for CopyFileChecked, replaced in one
// step; a failed move ResultCantRenameFile (ResultDiskFull when a move across file systems runs
// out of space), and nothing changed. Across file systems the file is copied with its rights
// beside the destination, renamed over it, and the source removed; a source whose folder does
// not let it be removed is not moved.
TResultCode MoveFileChecked(const QString& source, const QString& destination, TCopyMode mode);
// Gives a file a second name in its file system, replacing a file of that name in one step: the
// destination holds what it held or the source, never nothing. ResultCantRenameFile where the
// file system has no second names, or the destination cannot be replaced; nothing changed then.
TResultCode LinkFileChecked(const QString& source, const QString& destination);
// Puts a file written under another name (newFile) in the place of the file of the name and
// keeps the old content under backup. What holds:
// - The name holds the whole old or the whole new content at every moment, also where it is a
//   symbolic link, where the file it names lies on another file system, and when a disk fills up.
// - A symbolic link stays that link; the file it points at takes the new content.
// - The new content keeps the old file's mode and, where the user may set them, its owner and
//   group; newFile takes them first, so that it is no more open than the old file also where a
//   failure leaves it behind.
// - backup becomes the old content as a regular file, beside the name and replacing a file or a
//   link of that name: a second name of the old file, or, where the file system has no second
//   names or backup lies on another one, a copy with the old file's mode and owner.
// - Onto another file system the new content is copied beside the file first and renamed over
//   it; newFile is removed once it has taken its place.
// On failure the name keeps the old file and newFile stays where it was. Before anything is done:
// no file of the name, or no newFile, ResultFileNotFound; a file the user may not write (as for
// any write, even where its folder may be written) ResultWriteProtected; a disk too full for the
// copy onto another file system ResultDiskFull. Afterwards: the failure of making the backup, or
// ResultCantRenameFile when the new file cannot take the name (the backup is made by then).
TResultCode ReplaceFileWithBackup(const QString& name, const QString& newFile,
                                  const QString& backup);
// ResultOK, or ResultCantDeleteFile when the file is not there or cannot be deleted.
TResultCode DeleteFileChecked(const QString& name);
// Writes the sources one after the other into the destination, which is created anew. A missing
// source gives ResultFileNotFound before anything is written; a destination that is one of the
// sources ResultCantCreateFile. A failure while joining leaves no destination.
TResultCode ConcatenateFiles(const QStringList& sources, const QString& destination);

// Waits until a file of the name exists (another program writes it), testing after each sleep
// of the given seconds. Gives up with ResultFileActionNotCompleted once the time-out has passed.
TResultCode WaitForFile(const QString& name, double seconds, double timeoutSeconds = 60.0);
