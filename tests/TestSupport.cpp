/*
 * Gives tests controlled surroundings: known settings, private folders, other user rights, small
 * or read-only disks, a file-size limit, a chosen PATH, and sinks that record messages and
 * progress. The scope classes change process-wide state in their constructor and undo it in their
 * destructor, so scopes of one kind must end in the reverse order of their start. The free
 * functions build test data, turn results into texts or bytes that compare easily, and run
 * external tools.
 */
#include "TestSupport.h"

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

// Replaces GlobalSettings as a whole, so a fixture or test must make its own settings after this
// call; WorkAndReadDirTest sets its two directories in that order.
void ResetProgramState() {
    GlobalSettings = TSetGlb{};
    FillLocationTable();
    FillDetectorTable();
    UpdateCommonTexts();
}

void TempDirTest::SetUp() {
    ASSERT_TRUE(TempDir.isValid());
    ResetProgramState();
}

QString TempDirTest::PathOf(const QString& name) const {
    return TempDir.filePath(name);
}

// The QFile closes on return, so the bytes are written out by the time the caller has the path. An
// existing file of that name is replaced. A failure is reported, but the path is returned all the
// same.
QString TempDirTest::WriteFile(const QString& name, const QByteArray& content) const {
    const QString path = PathOf(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(content), content.size());
    return path;
}

void WorkAndReadDirTest::SetUp() {
    TempDirTest::SetUp();
    ASSERT_TRUE(ReadDir.isValid());
    GlobalSettings.DataDirectoryWork = TempDir.path();
    GlobalSettings.DataDirectoryRead = ReadDir.path();
}

QString FixturePath(const QString& name) {
    return QStringLiteral(TOLVANE_FIXTURES) + u'/' + name;
}

// Only the effective user changes; the real user stays root, which lets the destructor take the
// rights back.
TOrdinaryUserScope::TOrdinaryUserScope() {
    constexpr uid_t Nobody = 65534;
    if (::geteuid() == 0) {
        Switched = ::seteuid(Nobody) == 0;
        EXPECT_TRUE(Switched) << "could not take the rights of an ordinary user";
    }
}

TOrdinaryUserScope::~TOrdinaryUserScope() {
    if (Switched) {
        EXPECT_EQ(::seteuid(0), 0);
    }
}

// The folder is made first because a mount needs an existing mount point. For an ordinary user the
// mount is not even tried.
TScratchFileSystem::TScratchFileSystem(const QString& folder, const char* options)
    : Folder(folder) {
    QDir().mkpath(folder);
    Mounted = ::geteuid() == 0 && ::mount("tolvane-test", QFile::encodeName(folder).constData(),
                                          "tmpfs", 0, options) == 0;
}

// MNT_DETACH takes the file system out of the folder tree even when a file on it is still open,
// where a plain unmount would fail as busy.
TScratchFileSystem::~TScratchFileSystem() {
    if (Mounted)
        ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH);
}

// Remounts in place, so files written before stay readable. Files open for writing there must be
// closed first, or the kernel refuses and the result is false.
bool TScratchFileSystem::MakeReadOnly() {
    return ::mount(nullptr, QFile::encodeName(Folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

// Lowers only the soft limit: the hard one stays, so the destructor can raise the soft one again
// without special rights. SIGXFSZ is ignored before the limit drops because its default action
// ends the process; the destructor restores in the opposite order.
TFileSizeLimit::TFileSizeLimit(long long bytes) {
    struct rlimit limit;
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    PreviousLimit = limit.rlim_cur;
    PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

TFileSizeLimit::~TFileSizeLimit() {
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(PreviousLimit);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::signal(SIGXFSZ, PreviousHandler);
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TRecordingMessages::TRecordingMessages() : Previous(SetMessageSink(this)) {}

TRecordingMessages::~TRecordingMessages() {
    SetMessageSink(Previous);
}

int TRecordingMessages::ShowMessageBox(const QString& message, const QString& title,
                                       TMessageButtons buttons, TMessageImage image) {
    return ShowMessageBoxWithDetails(message, {}, title, buttons, image);
}

// Both kinds of message box end here, and every call takes an answer from the script, a plain
// notice included. With one answer queued, the first call gets it and the second gets
// ModalResultNo.
int TRecordingMessages::ShowMessageBoxWithDetails(const QString& message,
                                                  const QStringList& details, const QString& title,
                                                  TMessageButtons buttons, TMessageImage image) {
    Shown.push_back({message, details, title, buttons, image});
    if (Answers.empty())
        return ModalResultNo;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

TRecordingProgress::TRecordingProgress() : Previous(SetProgressSink(this)) {}

TRecordingProgress::~TRecordingProgress() {
    SetProgressSink(Previous);
}

// Steps starts again at 0, so AbortAfterSteps counts within one operation, while Finished and
// Closed add up over all of them.
void TRecordingProgress::ShowProgress(int, int maximum, int, const QString& title) {
    Maximum = maximum;
    Steps = 0;
    Title = title;
}

TDataFileName Name(std::int32_t run, std::int32_t extension) {
    TDataFileName name;
    EXPECT_EQ(MakeDataFileName(run, extension, name), ResultOK);
    return name;
}

TDataFileNames Names(std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs) {
    TDataFileNames names;
    for (const auto& [run, extension] : pairs)
        names.push_back(Name(run, extension));
    return names;
}

TFloat2DArray CountingCells(int sizeX, int sizeY) {
    TFloat2DArray cells(static_cast<std::size_t>(sizeY), TFloat1DArray(sizeX));
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x)
            cells[y][x] = sizeX * y + x;
    return cells;
}

QStringList MaskRows(const TBoolean2DArray& mask) {
    QStringList rows;
    for (const auto row : mask) {
        QString text;
        for (const std::uint8_t cell : row)
            text += cell != 0 ? u'#' : u'-';
        rows << text;
    }
    return rows;
}

// A program that cannot be started also gives -1. Then, and after the 60 second limit, output
// keeps its old content.
std::optional<int> RunTool(const QString& tool, const QStringList& arguments, QString* output) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Elements are trimmed and joined without a separator, but a blank one counts as one space: "a", "
// " and "b" give "a b". References are resolved after trimming, with an x as base 16 and otherwise
// base 10, so x41 and 65 both give "A".
QString SvgText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString svg = utf8(bytes);
    if (utf8.hasError())
        svg = QString::fromLatin1(bytes);
    QString text;
    static const QRegularExpression element(
        u"<text[^>]*>(?:<!\\[CDATA\\[)?(.*?)(?:\\]\\]>)?</text>"_s,
        QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& match : element.globalMatch(svg))
        text += match.captured(1).trimmed().isEmpty() ? u" "_s : match.captured(1).trimmed();
    static const QRegularExpression reference(u"&#(x?)([0-9A-Fa-f]+);"_s);
    QRegularExpressionMatch match;
    while ((match = reference.match(text)).hasMatch())
        text.replace(
            match.capturedStart(), match.capturedLength(),
            QChar(match.captured(2).toUInt(nullptr, match.captured(1).isEmpty() ? 10 : 16)));
    return text;
}

// Saved is initialised before the body changes PATH. RunTool looks its program up in PATH, so it
// is affected too.
TSearchPath::TSearchPath(const QByteArray& path) : Saved(qgetenv("PATH")) {
    qputenv("PATH", path);
}

TSearchPath::~TSearchPath() {
    qputenv("PATH", Saved);
}

bool WriteGzipFile(const QString& path, const QByteArray& bytes) {
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    const bool written = gzwrite(file, bytes.constData(), static_cast<unsigned>(bytes.size())) ==
                         static_cast<int>(bytes.size());
    // gzclose stands first so that the file is closed even after a failed write; it also reports
    // errors that show only when the last data are flushed.
    return gzclose(file) == Z_OK && written;
}
