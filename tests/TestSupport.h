#pragma once

// Shared test helpers: a private temporary directory per test and clean global settings.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Restores the compiled-in settings and fills the detector and location tables as start-up
// does, so every test starts from the same program state.
void ResetProgramState();

// A fixture with its own temporary directory, removed after the test.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Absolute path of a file in the test's directory.
    QString PathOf(const QString& name) const;
    // Writes bytes to a file in the test's directory and returns its path.
    QString WriteFile(const QString& name, const QByteArray& content) const;

    QTemporaryDir TempDir;
};

// A fixture with a work directory (its own temporary directory) and a separate additional
// read-only directory, both set in the settings.
class WorkAndReadDirTest : public TempDirTest {
protected:
    void SetUp() override;

    QTemporaryDir ReadDir;
};

// Path of a file under tests/fixtures.
QString FixturePath(const QString& name);

// Runs with the rights of an ordinary user ("nobody") for its lifetime when the tests run as root,
// who reads and enters every folder whatever its permissions; for an ordinary user nothing
// changes. Folders it is to reach must be open to others.
class TOrdinaryUserScope {
public:
    TOrdinaryUserScope();
    ~TOrdinaryUserScope();
    TOrdinaryUserScope(const TOrdinaryUserScope&) = delete;
    TOrdinaryUserScope& operator=(const TOrdinaryUserScope&) = delete;

private:
    bool Switched = false;
};

// A tmpfs of its own over a folder (made when missing), so that a test sees a real full or
// read-only disk, or another file system. Only root may mount; elsewhere Mounted stays false and
// the test is skipped. The options are mount's, such as "size=64k".
class TScratchFileSystem {
public:
    TScratchFileSystem(const QString& folder, const char* options);
    ~TScratchFileSystem();
    TScratchFileSystem(const TScratchFileSystem&) = delete;
    TScratchFileSystem& operator=(const TScratchFileSystem&) = delete;

    bool MakeReadOnly();

    QString Folder;
    bool Mounted = false;
};

// Limits the size of every file the process writes to a number of bytes for its lifetime, so
// that a write beyond it fails (EFBIG) instead of ending the process. Keep its scope to the one
// call under test: the test program and the sanitizers write files too.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(long long bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    unsigned long long PreviousLimit = 0;
    void (*PreviousHandler)(int) = nullptr;
};

// The names in a folder, hidden ones included, sorted.
QStringList FolderEntries(const QString& folder);

// The bytes of a file; "<missing>" when it cannot be read, so a missing file never passes for an
// empty one.
QByteArray FileBytes(const QString& path);

#include "datafiles/BlockFile.h"
#include "toolbox/Reporting.h"

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// Records the messages GUI-free code shows and answers questions from a script (No when the
// script is empty). Installed for its lifetime.
class TRecordingMessages final : public TMessageSink {
public:
    struct TShown {
        QString Message;
        QStringList Details;
        QString Title;
        TMessageButtons Buttons;
        TMessageImage Image;
    };

    TRecordingMessages();
    ~TRecordingMessages() override;

    int ShowMessageBox(const QString& message, const QString& title, TMessageButtons buttons,
                       TMessageImage image) override;
    int ShowMessageBoxWithDetails(const QString& message, const QStringList& details,
                                  const QString& title, TMessageButtons buttons,
                                  TMessageImage image) override;
    TLanguage MessageLanguage() const override { return Language; }

    TLanguage Language = English;
    std::deque<int> Answers;
    std::vector<TShown> Shown;

private:
    TMessageSink* Previous;
};

// Records progress calls; ProgressAborted answers AbortAfterSteps once that many steps were made.
class TRecordingProgress final : public TProgressSink {
public:
    TRecordingProgress();
    ~TRecordingProgress() override;

    void ShowProgress(int minimum, int maximum, int step, const QString& title) override;
    void StepProgress() override {
        ++Steps;
        if (OnStep)
            OnStep(Steps);
    }
    bool ProgressAborted() const override {
        return AbortAfterSteps >= 0 && Steps >= AbortAfterSteps;
    }
    void FinishProgress(const QString& text) override { Finished << text; }
    void CloseProgress() override { ++Closed; }

    int Maximum = 0;
    int Steps = 0;
    int Closed = 0;
    int AbortAfterSteps = -1;
    QString Title;
    QStringList Finished;
    // What the user does while the operation goes on: called with the number of each step.
    std::function<void(int step)> OnStep;

private:
    TProgressSink* Previous;
};

// Result codes print as numbers in test failures, not as raw characters.
inline void PrintTo(TResultCode code, std::ostream* os) {
    *os << "TResultCode " << static_cast<int>(code);
}

// Texts print as text in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The data-file name of a run and extension (both must be valid).
TDataFileName Name(std::int32_t run, std::int32_t extension);
// Data-file names made from run / extension pairs.
TDataFileNames Names(std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs);

// Counts the calls of the busy cursor. Installed for its lifetime.
class TRecordingBusy final : public TBusySink {
public:
    TRecordingBusy() : Previous(SetBusySink(this)) {}
    ~TRecordingBusy() override { SetBusySink(Previous); }
    void BeginBusy() override { ++Begun; }
    void EndBusy() override { ++Ended; }
    int Begun = 0;
    int Ended = 0;

private:
    TBusySink* Previous;
};

// The cells of a sizeX x sizeY detector counting 0, 1, 2, .. row after row: cell (x, y) holds
// sizeX * y + x, so a swapped [y][x] shows.
TFloat2DArray CountingCells(int sizeX, int sizeY);
// A mask as one text per row, first row first: "#" masked, "-" not.
QStringList MaskRows(const TBoolean2DArray& mask);

// Runs a program (a converter the tests use as an independent reader) and gives its exit code,
// -1 when it crashed or hung; nothing when it is not installed. output receives what it wrote.
std::optional<int> RunTool(const QString& tool, const QStringList& arguments, QString* output);

// The text of an SVG file's text elements, joined: a reader may write a run as one element or
// one element per character. Character references are resolved; a file that is not UTF-8 is
// read as Latin-1, as one of the readers writes it.
QString SvgText(const QString& path);

// Sets the program search path (PATH) for its lifetime.
class TSearchPath {
public:
    explicit TSearchPath(const QByteArray& path);
    ~TSearchPath();
    TSearchPath(const TSearchPath&) = delete;
    TSearchPath& operator=(const TSearchPath&) = delete;

private:
    QByteArray Saved;
};

// Writes bytes gzip-compressed, as the compressed ILL files come; false when it could not.
bool WriteGzipFile(const QString& path, const QByteArray& bytes);
