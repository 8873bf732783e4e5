#include "toolbox/MyFiles.h"

#include "toolbox/MyMath.h"
#include "toolbox/Reporting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Large enough that reading a data file takes few system calls, small enough to stay in cache.
constexpr std::size_t FileChunkSize = 64 * 1024;

// The class of a failure, from the system's error number.
TResultCode ResultOfError(int error, const TFileErrorResults& results) {
    switch (error) {
    case ENOENT:
        return results.NotFound;
    case ENOSPC:
    case EDQUOT:
        return results.DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return results.WriteProtected;
    default:
        return results.Other;
    }
}

// clang-format off
constexpr TFileErrorResults CreateResults{
    ResultCantCreateFile, ResultDiskFull, ResultWriteProtected, ResultCantCreateFile};
constexpr TFileErrorResults OpenReadResults{
    ResultFileNotFound, ResultCantOpenReadFile, ResultCantOpenReadFile, ResultCantOpenReadFile};
// An append writes the file's old content anew, so the disk can fill up while it opens.
constexpr TFileErrorResults OpenAppendResults{
    ResultFileNotFound, ResultDiskFull, ResultWriteProtected, ResultCantOpenAppendFile};
constexpr TFileErrorResults CloseResults{
    ResultCantCloseFile, ResultDiskFull, ResultWriteProtected, ResultCantCloseFile};
constexpr TFileErrorResults WriteResults{
    ResultCantWriteFile, ResultDiskFull, ResultWriteProtected, ResultCantWriteFile};
// A copy either runs out of disk space or fails for some other reason.
constexpr TFileErrorResults CopyResults{
    ResultCantCopyFile, ResultDiskFull, ResultCantCopyFile, ResultCantCopyFile};
// clang-format on

QByteArray NativeName(const QString& name) {
    return QFile::encodeName(name);
}

bool StatPath(const QString& name, struct stat& info) {
    return ::stat(NativeName(name).constData(), &info) == 0;
}

// A file in the sense of the copy and move routines: anything but a folder.
bool StatFile(const QString& name, struct stat& info) {
    return StatPath(name, info) && !S_ISDIR(info.st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void StripCarriageReturn(std::string_view& line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
}

QString Latin1Text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Characters outside Latin-1 are written as "?".
void AppendLatin1(std::string& bytes, const QString& text) {
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(text.size()));
    char* out = bytes.data() + start;
    for (const QChar c : text)
        *out++ = c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
}

// Reads the descriptor to its end, handing each chunk to take, which returns false to stop:
// 0, or the error number of a failed read.
template <typename Take>
int ReadChunks(int source, Take take) {
    std::vector<char> chunk(FileChunkSize);
    for (;;) {
        const ssize_t got = ::read(source, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0 || !take(chunk.data(), static_cast<std::size_t>(got)))
            return 0;
    }
}

// A new entry beside the given file under a temporary name, made by create (which fails with
// EEXIST where the name is taken). The name is hidden and named after the file, so that no
// listing takes it for a data, mask or command file while it is written (or after a crash), and
// the user can still tell where it came from. Returns what create returned and the path, or -1
// with errno set.
template <typename Create>
int CreateBeside(const QByteArray& path, QByteArray& temporaryPath, Create create) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = path.left(slash + 1);
    // Short enough that the decorated name stays within the system's limit of 255 bytes.
    const QByteArray name = path.mid(slash + 1).left(200);
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        QByteArray unique(6, Qt::Uninitialized);
        for (char& c : unique)
            c = Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
        temporaryPath = folder + '.' + name + '.' + unique + ".tmp";
        int result;
        do
            result = create(temporaryPath.constData());
        while (result < 0 && errno == EINTR);
        if (result >= 0 || errno != EEXIST)
            return result;
    }
    errno = EEXIST;
    return -1;
}

// A new, empty file beside the given one, to be renamed over it once written whole. Returns the
// open descriptor and its path, or -1 with errno set.
int CreateTemporaryFileBeside(const QByteArray& path, QByteArray& temporaryPath) {
    return CreateBeside(path, temporaryPath, [](const char* name) {
        return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
}

// The file a name stands for: the target of a link, so that a link keeps pointing at the file
// written through it.
QByteArray ReplacedPath(const QByteArray& path) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* target = ::realpath(path.constData(), nullptr);
    if (target == nullptr)
        return path;
    QByteArray resolved(target);
    std::free(target);
    return resolved;
}

// The new content of a file takes the place of the old file with its mode and, where the
// system allows the user to set them, its owner and group.
void TakeRightsOf(int handle, const struct stat& old) {
    (void)::fchmod(handle, old.st_mode & 07777);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        (void)::fchown(handle, old.st_uid, old.st_gid);
}

// Where the new content of a file goes until it is whole.
struct TReplacement {
    // A device or a named pipe cannot be replaced; its bytes go straight to it.
    bool InPlace = false;
    bool Existed = false;
    int Handle = -1; // the temporary file, open for writing
    QByteArray FinalPath;
    QByteArray TemporaryPath;
};

// Prepares the replacement of the file of the path (which must exist when mustExist): 0, or
// the system's error number when it cannot be replaced.
int BeginReplacement(const QByteArray& path, bool mustExist, TReplacement& replacement) {
    replacement = {};
    struct stat info;
    replacement.Existed = ::stat(path.constData(), &info) == 0;
    if (!replacement.Existed && (mustExist || errno != ENOENT))
        return errno;
    if (replacement.Existed && !S_ISREG(info.st_mode)) {
        replacement.InPlace = true;
        return 0;
    }
    // The file is replaced by a rename, which only asks the folder; a file the user may not
    // write stays protected all the same.
    if (replacement.Existed && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    replacement.FinalPath = ReplacedPath(path);
    replacement.Handle =
        CreateTemporaryFileBeside(replacement.FinalPath, replacement.TemporaryPath);
    if (replacement.Handle < 0)
        return errno;
    if (replacement.Existed)
        TakeRightsOf(replacement.Handle, info);
    return 0;
}

// Only a file written whole (error 0) takes the name; otherwise the temporary file is removed
// and the name keeps what it held. Returns error, or the error of the rename.
int EndReplacement(const QByteArray& temporaryPath, const QByteArray& finalPath, int error) {
    if (error == 0 && ::rename(temporaryPath.constData(), finalPath.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporaryPath.constData());
    return error;
}

} // namespace

namespace {

QStringList DirectoryEntries(const QString& directory, const QString& mask) {
    QString folder = directory;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return QDir(folder).entryList(
        {mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Unsorted);
}

} // namespace

int ListFiles(QStringList& strings, const QString& directory, const QString& mask) {
    TBusyScope busy;
    strings = DirectoryEntries(directory, mask);
    return static_cast<int>(strings.size());
}

int ListFilesSorted(QStringList& strings, const QString& directory, const QString& mask) {
    TBusyScope busy;
    strings += DirectoryEntries(directory, mask);
    std::stable_sort(strings.begin(), strings.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return static_cast<int>(strings.size());
}

TResultCode CheckDirectoryReadable(const QString& directory) {
    const QByteArray path = NativeName(directory);
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ResultDirectoryNotFound : ResultCantReadFile;
    if (!S_ISDIR(info.st_mode))
        return ResultDirectoryNotFound;
    // The effective rights: those a listing of the directory is made with.
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | X_OK, AT_EACCESS) != 0)
        return ResultCantReadFile;
    return ResultOK;
}

bool RegularFileExists(const QString& name) {
    struct stat info;
    return StatPath(name, info) && S_ISREG(info.st_mode);
}

bool TakeTextLine(std::string_view& text, std::string_view& line) {
    if (text.empty())
        return false;
    const std::size_t feed = text.find('\n');
    line = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    StripCarriageReturn(line);
    return true;
}

TFileHandle::~TFileHandle() {
    // A file left unclosed was not finished: writers close explicitly and check the result.
    if (IsOpen())
        Abandon();
}

TFileHandle::TFileHandle(TFileHandle&& other) noexcept
    : Handle(std::exchange(other.Handle, -1)), Name(std::move(other.Name)),
      LastError(other.LastError), WriteFailed(other.WriteFailed),
      ReadBuffer(std::move(other.ReadBuffer)), ReadBegin(other.ReadBegin), ReadEnd(other.ReadEnd),
      ReadFinished(other.ReadFinished), WriteBuffer(std::move(other.WriteBuffer)),
      FinalPath(std::move(other.FinalPath)), TemporaryPath(std::move(other.TemporaryPath)) {
    other.Reset();
}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
    if (this != &other) {
        if (IsOpen())
            Abandon(); // as in the destructor
        Handle = std::exchange(other.Handle, -1);
        Name = std::move(other.Name);
        LastError = other.LastError;
        WriteFailed = other.WriteFailed;
        ReadBuffer = std::move(other.ReadBuffer);
        ReadBegin = other.ReadBegin;
        ReadEnd = other.ReadEnd;
        ReadFinished = other.ReadFinished;
        WriteBuffer = std::move(other.WriteBuffer);
        FinalPath = std::move(other.FinalPath);
        TemporaryPath = std::move(other.TemporaryPath);
        other.Reset();
    }
    return *this;
}

void TFileHandle::Reset() {
    Handle = -1;
    WriteFailed = false;
    ReadBuffer = {};
    ReadBegin = 0;
    ReadEnd = 0;
    ReadFinished = false;
    WriteBuffer = {};
    FinalPath = {};
    TemporaryPath = {};
}

TResultCode TFileHandle::OpenFile(const QString& name, int flags,
                                  const TFileErrorResults& results) {
    if (IsOpen())
        Abandon(); // reopening abandons the previous file
    Reset();
    Name = name;
    LastError = 0;
    // Without blocking: opening a named pipe waits for a writer (or a reader) that may never
    // come. Once open, the file is read and written as usual.
    int handle;
    do
        handle = ::open(NativeName(name).constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        LastError = errno;
        return ResultOfError(LastError, results);
    }
    // A folder opens for reading here, but it is no file to read; nor is a pipe or a device,
    // whose bytes may never end (a link to /dev/zero would fill the memory with one line).
    struct stat info;
    int refused = 0;
    if (::fstat(handle, &info) != 0)
        refused = errno;
    else if (S_ISDIR(info.st_mode))
        refused = EISDIR;
    else if ((flags & O_ACCMODE) == O_RDONLY && !S_ISREG(info.st_mode))
        refused = EINVAL;
    else if (const int status = ::fcntl(handle, F_GETFL);
             status < 0 || ::fcntl(handle, F_SETFL, status & ~O_NONBLOCK) < 0)
        refused = errno;
    if (refused != 0) {
        ::close(handle);
        LastError = refused;
        return ResultOfError(LastError, results);
    }
    Handle = handle;
    return ResultOK;
}

TResultCode TFileHandle::OpenFileForReplace(const QString& name, bool append,
                                            const TFileErrorResults& results) {
    if (IsOpen())
        Abandon();
    Reset();
    Name = name;
    LastError = 0;
    TReplacement replacement;
    if (const int error = BeginReplacement(NativeName(name), append, replacement); error != 0) {
        LastError = error;
        return ResultOfError(error, results);
    }
    if (replacement.InPlace)
        return OpenFile(name, append ? O_WRONLY | O_APPEND : O_WRONLY | O_CREAT | O_TRUNC, results);
    Handle = replacement.Handle;
    FinalPath = std::move(replacement.FinalPath);
    TemporaryPath = std::move(replacement.TemporaryPath);
    if (append && !CopyExistingBytes(FinalPath)) {
        const int error = LastError;
        Abandon();
        LastError = error;
        return ResultOfError(error, results);
    }
    return ResultOK;
}

bool TFileHandle::CopyExistingBytes(const QByteArray& path) {
    int source;
    do
        source = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    while (source < 0 && errno == EINTR);
    if (source < 0) {
        LastError = errno;
        return false;
    }
    bool written = true;
    const int error = ReadChunks(source, [this, &written](const char* data, std::size_t size) {
        return written = WriteBytes(data, size);
    });
    ::close(source);
    if (error != 0)
        LastError = error;
    return error == 0 && written;
}

void TFileHandle::Abandon() {
    if (IsOpen())
        ::close(Handle);
    if (!TemporaryPath.isEmpty())
        ::unlink(TemporaryPath.constData());
    Reset();
}

TResultCode TFileHandle::CloseFile(const TFileErrorResults& results) {
    if (!IsOpen())
        return ResultOK;
    int error = FlushWriteBuffer() ? 0 : LastError;
    // After EINTR the descriptor is closed all the same on this system.
    if (::close(Handle) != 0 && errno != EINTR && error == 0)
        error = errno;
    Handle = -1;
    if (!TemporaryPath.isEmpty())
        error = EndReplacement(TemporaryPath, FinalPath, error);
    Reset();
    if (error == 0)
        return ResultOK;
    LastError = error;
    return ResultOfError(error, results);
}

bool TFileHandle::WriteBytes(const char* data, std::size_t size) {
    if (WriteFailed)
        return false;
    while (size > 0) {
        const ssize_t written = ::write(Handle, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing is a full disk.
            LastError = written < 0 ? errno : ENOSPC;
            WriteFailed = true;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool TFileHandle::FlushWriteBuffer() {
    const bool written = WriteBytes(WriteBuffer.data(), WriteBuffer.size());
    WriteBuffer.clear();
    return written;
}

bool TFileHandle::FillReadBuffer() {
    if (ReadBegin > 0) {
        // Keep the unread bytes of a line that continues in the next chunk.
        std::memmove(ReadBuffer.data(), ReadBuffer.data() + ReadBegin, ReadEnd - ReadBegin);
        ReadEnd -= ReadBegin;
        ReadBegin = 0;
    }
    if (ReadEnd == ReadBuffer.size())
        ReadBuffer.resize(std::max(FileChunkSize, 2 * ReadBuffer.size()));
    return ReadFromFile(ReadBuffer.data(), ReadBuffer.size() - ReadEnd, ReadEnd);
}

bool TFileHandle::ReadFromFile(char* data, std::size_t size, std::size_t& done) {
    for (;;) {
        const ssize_t got = ::read(Handle, data + done, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            LastError = errno;
            return false;
        }
        if (got == 0)
            ReadFinished = true;
        done += static_cast<std::size_t>(got);
        return true;
    }
}

TResultCode TFileHandle::TakeLine(std::string_view& line, bool& terminated) {
    std::size_t searched = 0; // bytes of the buffer known to hold no line feed
    for (;;) {
        const char* start = ReadBuffer.data() + ReadBegin;
        const std::size_t available = ReadEnd - ReadBegin;
        if (available > searched) {
            if (const void* feed = std::memchr(start + searched, '\n', available - searched)) {
                const auto length =
                    static_cast<std::size_t>(static_cast<const char*>(feed) - start);
                line = std::string_view(start, length);
                ReadBegin += length + 1;
                terminated = true;
                return ResultOK;
            }
        }
        searched = available;
        if (ReadFinished) {
            line = std::string_view(start, available);
            ReadBegin = ReadEnd;
            terminated = false;
            return available > 0 ? ResultOK : ResultEndOfFileFound;
        }
        if (!FillReadBuffer())
            return ResultCantReadFile;
    }
}

bool TFileHandle::ReadBytes(char* data, std::size_t size, std::size_t& done) {
    done = 0;
    while (done < size) {
        if (ReadBegin < ReadEnd) {
            const std::size_t part = std::min(size - done, ReadEnd - ReadBegin);
            std::memcpy(data + done, ReadBuffer.data() + ReadBegin, part);
            ReadBegin += part;
            done += part;
        } else if (ReadFinished) {
            break;
        } else if (size - done < FileChunkSize) {
            // Small reads, such as one event after another, go through the buffer.
            if (!FillReadBuffer())
                return false;
        } else if (!ReadFromFile(data, size - done, done)) {
            return false;
        }
    }
    return true;
}

TResultCode TFileHandle::ReadAll(QByteArray& bytes) {
    bytes.clear();
    // One byte more than the file holds, so that its end is seen without growing the array.
    std::size_t expected = FileChunkSize;
    struct stat info;
    if (IsOpen() && ::fstat(Handle, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t position = ::lseek(Handle, 0, SEEK_CUR);
        if (position >= 0 && info.st_size >= position)
            expected = ReadEnd - ReadBegin + static_cast<std::size_t>(info.st_size - position) + 1;
    }
    bytes.resize(static_cast<qsizetype>(expected));
    std::size_t size = 0;
    for (;;) {
        std::size_t done = 0;
        if (!ReadBytes(bytes.data() + size, static_cast<std::size_t>(bytes.size()) - size, done)) {
            bytes.clear();
            return ResultCantReadFile;
        }
        size += done;
        if (size < static_cast<std::size_t>(bytes.size()))
            break;
        bytes.resize(2 * bytes.size());
    }
    bytes.truncate(static_cast<qsizetype>(size));
    return ResultOK;
}

TResultCode TTextFile::ReadLineView(std::string_view& line) {
    bool terminated = false;
    const TResultCode result = TakeLine(line, terminated);
    if (result == ResultOK)
        StripCarriageReturn(line);
    return result;
}

TResultCode TTextFile::ReadLine(QString& line) {
    std::string_view bytes;
    const TResultCode result = ReadLineView(bytes);
    line = result == ResultOK ? Latin1Text(bytes) : QString();
    return result;
}

bool TTextFile::AtEnd() {
    while (ReadBegin == ReadEnd && !ReadFinished) {
        if (!FillReadBuffer())
            return true;
    }
    return ReadBegin == ReadEnd;
}

template <typename Fill>
TResultCode TTextFile::Append(Fill fill) {
    if (!IsOpen()) {
        LastError = EBADF;
        return ResultCantWriteFile;
    }
    if (WriteFailed)
        return ResultOfError(LastError, WriteResults);
    fill(WriteBuffer);
    if (WriteBuffer.size() >= FileChunkSize && !FlushWriteBuffer())
        return ResultOfError(LastError, WriteResults);
    return ResultOK;
}

TResultCode TTextFile::Write(const QString& text) {
    return Append([&text](std::string& buffer) { AppendLatin1(buffer, text); });
}

TResultCode TTextFile::WriteLine(const QString& line) {
    return Append([&line](std::string& buffer) {
        AppendLatin1(buffer, line);
        buffer += "\r\n";
    });
}

TResultCode TTextFile::WriteText(std::string_view text) {
    return Append([text](std::string& buffer) { buffer += text; });
}

TResultCode TUntypedFile::Read(void* data, std::int64_t count, std::int64_t& done) {
    done = 0;
    if (count <= 0)
        return ResultOK;
    std::size_t got = 0;
    const bool read = ReadBytes(static_cast<char*>(data), static_cast<std::size_t>(count), got);
    done = static_cast<std::int64_t>(got);
    return read ? ResultOK : ResultCantReadFile;
}

TResultCode TUntypedFile::Write(const void* data, std::int64_t count) {
    if (count <= 0)
        return ResultOK;
    if (!WriteBytes(static_cast<const char*>(data), static_cast<std::size_t>(count)))
        return ResultOfError(LastError, WriteResults);
    return ResultOK;
}

TResultCode OpenTextFileForWrite(TTextFile& file, const QString& name) {
    return file.OpenFileForReplace(name, false, CreateResults);
}

TResultCode OpenTextFileForRead(TTextFile& file, const QString& name) {
    return file.OpenFile(name, O_RDONLY, OpenReadResults);
}

TResultCode OpenTextFileForAppend(TTextFile& file, const QString& name) {
    return file.OpenFileForReplace(name, true, OpenAppendResults);
}

TResultCode CloseTextFile(TTextFile& file) {
    return file.CloseFile(CloseResults);
}

TResultCode OpenUntypedFileForWrite(TUntypedFile& file, const QString& name) {
    return file.OpenFileForReplace(name, false, CreateResults);
}

TResultCode OpenUntypedFileForRead(TUntypedFile& file, const QString& name) {
    return file.OpenFile(name, O_RDONLY, OpenReadResults);
}

TResultCode CloseUntypedFile(TUntypedFile& file) {
    return file.CloseFile(CloseResults);
}

void AbandonFile(TFileHandle& file) {
    file.Abandon();
}

TResultCode CloseWrittenFile(TFileHandle& file, TResultCode writeResult) {
    if (writeResult != ResultOK) {
        // A file cut short must not take the place of the old one.
        file.Abandon();
        return writeResult;
    }
    return file.CloseFile(WriteResults);
}

TResultCode WriteFileThroughTemporaryName(const QString& name,
                                          const std::function<bool(const QString&)>& write) {
    TReplacement replacement;
    if (const int error = BeginReplacement(NativeName(name), false, replacement); error != 0)
        return ResultOfError(error, CreateResults);
    if (replacement.InPlace)
        return write(name) ? ResultOK : ResultCantWriteFile;
    ::close(replacement.Handle); // the writer opens the file by its name
    const bool written = write(QFile::decodeName(replacement.TemporaryPath));
    return EndReplacement(replacement.TemporaryPath, replacement.FinalPath, written ? 0 : EIO) == 0
               ? ResultOK
               : ResultCantWriteFile;
}

namespace {

// Tries each name in turn until one attempt succeeds; the result is that of the last attempt.
template <typename Attempt>
TResultCode FirstSuccess(const QStringList& names, Attempt attempt) {
    TResultCode result = ResultFileNotFound;
    for (const QString& name : names) {
        result = attempt(name);
        if (result == ResultOK)
            break;
    }
    return result;
}

} // namespace

TResultCode OpenTextFilesForRead(TTextFile& file, const QStringList& names) {
    return FirstSuccess(names,
                        [&](const QString& name) { return OpenTextFileForRead(file, name); });
}

TResultCode OpenUntypedFilesForRead(TUntypedFile& file, const QStringList& names) {
    return FirstSuccess(names,
                        [&](const QString& name) { return OpenUntypedFileForRead(file, name); });
}

TResultCode ReadUntypedFileLine(TUntypedFile& file, QString& line) {
    std::string_view bytes;
    bool terminated = false;
    const TResultCode result = file.TakeLine(bytes, terminated);
    line = result == ResultOK ? Latin1Text(bytes) : QString();
    line.remove(u'\r');
    return terminated ? ResultOK : ResultCantReadFile;
}

TResultCode LoadStringsFromFile(QStringList& strings, const QString& name) {
    TBusyScope busy;
    TTextFile file;
    QByteArray bytes;
    if (OpenTextFileForRead(file, name) != ResultOK || file.ReadAll(bytes) != ResultOK)
        return ResultCantReadFile;
    (void)CloseTextFile(file); // read completely; the close of a read loses nothing
    QStringList lines;
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string_view line;
    while (TakeTextLine(text, line))
        lines.append(Latin1Text(line));
    strings = std::move(lines);
    return ResultOK;
}

TResultCode SaveStringsToFile(const QStringList& strings, const QString& name) {
    TBusyScope busy;
    TTextFile file;
    if (OpenTextFileForWrite(file, name) != ResultOK)
        return ResultCantWriteFile;
    TResultCode result = ResultOK;
    for (qsizetype i = 0; i < strings.size() && result == ResultOK; ++i)
        result = file.WriteLine(strings[i]);
    return CloseWrittenFile(file, result);
}

namespace {

// Appends the rest of one file to another. A failed read gives readFailure; a failed write is
// classed by writeResults.
TResultCode CopyBytes(TUntypedFile& from, TUntypedFile& to, TResultCode readFailure,
                      const TFileErrorResults& writeResults) {
    std::vector<char> chunk(FileChunkSize);
    for (;;) {
        std::int64_t done = 0;
        if (from.Read(chunk.data(), static_cast<std::int64_t>(chunk.size()), done) != ResultOK)
            return readFailure;
        if (done == 0)
            return ResultOK;
        if (to.Write(chunk.data(), done) != ResultOK)
            return ResultOfError(to.ErrorNumber(), writeResults);
    }
}

// Writes all bytes to the descriptor: 0, or the system's error number. A write that makes no
// progress counts as a full disk.
int WriteAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// A copy of the regular file at source in a new hidden file beside destination, written whole;
// the rename that puts it in the destination's place is the caller's. With rights the copy takes
// the mode and, where the user may set it, the owner of the file it stands in for (it is never
// more open than that file on its way), else those of any new file of the user. The result is
// that of the step that failed: opening the source (ResultFileNotFound, ResultCantOpenReadFile),
// creating the copy (ResultDiskFull, ResultWriteProtected, ResultCantCreateFile) or copying
// (ResultDiskFull, ResultCantCopyFile); a failed copy leaves nothing.
TResultCode CopyBeside(const QByteArray& source, const QByteArray& destination,
                       const struct stat* rights, QByteArray& temporaryPath) {
    int from;
    do
        from = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (from < 0 && errno == EINTR);
    if (from < 0)
        return ResultOfError(errno, OpenReadResults);
    struct stat info;
    if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(from);
        return ResultCantOpenReadFile;
    }
    const mode_t mode = rights != nullptr ? 0600 : 0666;
    const int to = CreateBeside(destination, temporaryPath, [mode](const char* name) {
        return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    });
    if (to < 0) {
        const int error = errno;
        ::close(from);
        return ResultOfError(error, CreateResults);
    }
    if (rights != nullptr)
        TakeRightsOf(to, *rights);
    TResultCode result = ResultOK;
    if (ReadChunks(from, [to, &result](const char* data, std::size_t size) {
            if (const int error = WriteAll(to, data, size))
                result = ResultOfError(error, CopyResults);
            return result == ResultOK;
        }) != 0)
        result = ResultCantCopyFile;
    ::close(from);
    // After EINTR the descriptor is closed all the same on this system.
    if (::close(to) != 0 && errno != EINTR && result == ResultOK)
        result = ResultOfError(errno, CopyResults);
    if (result != ResultOK)
        ::unlink(temporaryPath.constData());
    return result;
}

// The copy of CopyBeside, then in the destination's place in one step: the name holds what it
// held or the whole copy. A link of that name is replaced, not written through.
TResultCode CopyOver(const QByteArray& source, const QByteArray& destination,
                     const struct stat* rights) {
    QByteArray temporaryPath;
    const TResultCode copied = CopyBeside(source, destination, rights, temporaryPath);
    if (copied != ResultOK)
        return copied;
    if (::rename(temporaryPath.constData(), destination.constData()) != 0) {
        ::unlink(temporaryPath.constData());
        return ResultCantCopyFile;
    }
    return ResultOK;
}

// Checks whether a copy or move may go to the destination: ResultOK when nothing is there or it
// may be replaced by the mode (replaced holds what lstat says of it, or is cleared when nothing
// is there), ResultFileExists when it is kept. A destination that is the source itself gives
// sameFileResult, a folder ResultCantDeleteFile. Nothing is deleted: the rename that ends the
// copy or move replaces the destination, so that it holds the old or the new file at every
// moment, also when it is write-protected.
TResultCode PrepareDestination(const struct stat& sourceInfo, const QString& destination,
                               TCopyMode mode, TResultCode sameFileResult,
                               std::optional<struct stat>& replaced) {
    replaced.reset();
    if (mode != CopyModeReplace && mode != CopyModeKeep)
        return ResultNotAllowed;
    struct stat entry;
    if (::lstat(NativeName(destination).constData(), &entry) != 0)
        return ResultOK;
    struct stat info;
    if (StatPath(destination, info) && SameFile(info, sourceInfo))
        return sameFileResult;
    if (mode == CopyModeKeep)
        return ResultFileExists;
    if (S_ISDIR(entry.st_mode))
        return ResultCantDeleteFile;
    replaced = entry;
    return ResultOK;
}

// Whether the file may be removed from its folder, as a move must do with its source.
bool FolderAllowsRemoval(const QString& name) {
    const QByteArray folder = NativeName(QFileInfo(name).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

TResultCode CopyFileChecked(const QString& source, const QString& destination, TCopyMode mode) {
    TBusyScope busy;
    struct stat sourceInfo;
    if (!StatFile(source, sourceInfo))
        return ResultFileNotFound;
    std::optional<struct stat> replaced;
    const TResultCode result =
        PrepareDestination(sourceInfo, destination, mode, ResultCantCopyFile, replaced);
    if (result != ResultOK)
        return result;
    // A regular file replaced keeps its rights, as a file written anew does.
    const bool keepRights = replaced && S_ISREG(replaced->st_mode);
    return CopyOver(NativeName(source), NativeName(destination), keepRights ? &*replaced : nullptr);
}

TResultCode CopyFiles(const QStringList& sources, const QString& destination, TCopyMode mode) {
    return FirstSuccess(
        sources, [&](const QString& source) { return CopyFileChecked(source, destination, mode); });
}

TResultCode MoveFileChecked(const QString& source, const QString& destination, TCopyMode mode) {
    struct stat sourceInfo;
    if (!StatFile(source, sourceInfo))
        return ResultFileNotFound;
    std::optional<struct stat> replaced;
    const TResultCode result =
        PrepareDestination(sourceInfo, destination, mode, ResultCantRenameFile, replaced);
    if (result != ResultOK)
        return result;
    const QByteArray from = NativeName(source);
    const QByteArray to = NativeName(destination);
    if (::rename(from.constData(), to.constData()) == 0)
        return ResultOK;
    // Onto another file system a file cannot be renamed: it is copied with its rights, and the
    // source removed once the copy has taken the destination's place. A source its folder does
    // not let go is not copied: the file would then be under both names.
    if (errno != EXDEV || !FolderAllowsRemoval(source))
        return ResultCantRenameFile;
    const TResultCode copied = CopyOver(from, to, &sourceInfo);
    if (copied != ResultOK)
        return copied == ResultDiskFull ? ResultDiskFull : ResultCantRenameFile;
    return ::unlink(from.constData()) == 0 ? ResultOK : ResultCantRenameFile;
}

TResultCode LinkFileChecked(const QString& source, const QString& destination) {
    struct stat sourceInfo;
    if (!StatFile(source, sourceInfo))
        return ResultCantRenameFile;
    // Two names of one file already: a rename between them would leave both in place.
    struct stat destinationInfo;
    if (StatPath(destination, destinationInfo) && SameFile(sourceInfo, destinationInfo))
        return ResultOK;
    const QByteArray from = NativeName(source);
    const QByteArray to = NativeName(destination);
    // A second name beside the destination first: the rename then replaces the destination
    // in one step.
    QByteArray temporaryPath;
    if (CreateBeside(to, temporaryPath,
                     [&](const char* name) { return ::link(from.constData(), name); }) < 0)
        return ResultCantRenameFile;
    if (::rename(temporaryPath.constData(), to.constData()) != 0) {
        ::unlink(temporaryPath.constData());
        return ResultCantRenameFile;
    }
    return ResultOK;
}

TResultCode ReplaceFileWithBackup(const QString& name, const QString& newFile,
                                  const QString& backup) {
    const QByteArray target = ReplacedPath(NativeName(name));
    struct stat old;
    if (::stat(target.constData(), &old) != 0)
        return ResultFileNotFound;
    // A file the user may not write stays as it is, as for any write.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return ResultOfError(errno, CreateResults);
    const QByteArray written = NativeName(newFile);
    struct stat writtenInfo;
    if (::stat(written.constData(), &writtenInfo) != 0 || !S_ISREG(writtenInfo.st_mode))
        return ResultFileNotFound;
    // The new file is no more open than the old one, also when it is left behind by a failure.
    int handle;
    do
        handle = ::open(written.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    while (handle < 0 && errno == EINTR);
    if (handle >= 0) {
        TakeRightsOf(handle, old);
        ::close(handle);
    }
    // Onto another file system the new content is copied beside the target before anything
    // changes, so that a disk too full for it leaves the target and the backup as they were.
    QByteArray copied;
    if (writtenInfo.st_dev != old.st_dev)
        if (const TResultCode result = CopyBeside(written, target, &old, copied);
            result != ResultOK)
            return result;
    const auto fail = [&copied](TResultCode result) {
        if (!copied.isEmpty())
            ::unlink(copied.constData());
        return result;
    };
    // A link under the backup's name would show whatever its target holds, not the old content;
    // a folder there cannot be replaced.
    const QByteArray backupPath = NativeName(backup);
    struct stat entry;
    if (::lstat(backupPath.constData(), &entry) == 0 &&
        (S_ISDIR(entry.st_mode) ||
         (S_ISLNK(entry.st_mode) && ::unlink(backupPath.constData()) != 0)))
        return fail(ResultCantDeleteFile);
    // The backup as a second name of the old file; a copy with the old file's rights where the
    // file system has no second names or the backup lies on another one.
    if (LinkFileChecked(QFile::decodeName(target), backup) != ResultOK)
        if (const TResultCode result = CopyOver(target, backupPath, &old); result != ResultOK)
            return fail(result);
    // The one step in which the name changes from the old to the new file.
    const QByteArray replacement = copied.isEmpty() ? written : copied;
    if (::rename(replacement.constData(), target.constData()) == 0) {
        if (!copied.isEmpty())
            ::unlink(written.constData());
        return ResultOK;
    }
    if (errno != EXDEV || !copied.isEmpty())
        return fail(ResultCantRenameFile);
    // One file system under two mounts: the name can only take a copy.
    if (const TResultCode result = CopyOver(written, target, &old); result != ResultOK)
        return result;
    ::unlink(written.constData());
    return ResultOK;
}

TResultCode DeleteFileChecked(const QString& name) {
    return ::unlink(NativeName(name).constData()) == 0 ? ResultOK : ResultCantDeleteFile;
}

TResultCode ConcatenateFiles(const QStringList& sources, const QString& destination) {
    std::vector<struct stat> sourceInfos(static_cast<std::size_t>(sources.size()));
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (!StatFile(sources[i], sourceInfos[static_cast<std::size_t>(i)]))
            return ResultFileNotFound;
    }
    // Creating the destination anew would empty a source that is the same file.
    struct stat destinationInfo;
    if (StatPath(destination, destinationInfo)) {
        for (const struct stat& info : sourceInfos) {
            if (SameFile(info, destinationInfo))
                return ResultCantCreateFile;
        }
    }
    TUntypedFile to;
    TResultCode result = OpenUntypedFileForWrite(to, destination);
    if (result != ResultOK)
        return result;
    for (const QString& source : sources) {
        TUntypedFile from;
        result = OpenUntypedFileForRead(from, source);
        if (result == ResultOK)
            result = CopyBytes(from, to, ResultCantReadFile, WriteResults);
        if (result == ResultOK && CloseUntypedFile(from) != ResultOK)
            result = ResultCantReadFile;
        if (result != ResultOK)
            break;
    }
    return CloseWrittenFile(to, result);
}

TResultCode WaitForFile(const QString& name, double seconds, double timeoutSeconds) {
    using TClock = std::chrono::steady_clock;
    // Milliseconds, kept within about eleven days so that the clock arithmetic cannot overflow.
    const auto milliseconds = [](double value) {
        constexpr double Longest = 1e9;
        const double ms = std::isfinite(value) && value > 0 ? Round(value * 1000) : 0;
        return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(ms, Longest)));
    };
    const auto interval = milliseconds(seconds);
    const auto deadline = TClock::now() + milliseconds(timeoutSeconds);
    struct stat info;
    for (;;) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - TClock::now(), TClock::duration::zero()));
        std::this_thread::sleep_for(std::min(interval, remaining));
        if (StatFile(name, info))
            return ResultOK;
        if (TClock::now() >= deadline)
            return ResultFileActionNotCompleted;
    }
}
