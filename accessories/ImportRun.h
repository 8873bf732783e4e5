#pragma once

// The import of foreign 2-D files into the program's data files: the sources the import window
// offers, the run lists it keeps, the check of its inputs and the run itself. A run writes the
// files into the work directory and reports file by file in the log; progress, abort and the
// closing summary go through the reporting sinks.

#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "formats/ImportILLD11D22.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TExecutionLog;

// The options panel a source shows.
enum TImportPanel : std::uint8_t {
    ImportPanelNone,
    ImportPanelWTLDrim,
    ImportPanelILL,
    ImportPanelLLB
};

struct TImportSourceRecord {
    QString Caption; // the same in every language
    TFileType SourceType;
    QString DestCaption; // the one destination offered
    TFileType DestType;
    TImportPanel Panel;
};

inline constexpr int ImportSourceCount = static_cast<int>(ImportAniLLBPaxy) + 1;
const TImportSourceRecord& ImportSourceRecord(TImportSource source);

// The sources whose files get an output run list: DRIM and the ILL numors.
bool ImportSourceHasRunList(TImportSource source);

// The run list of newly chosen files: per name the run its kind reads from it, as a decimal
// integer (2147483647 when the name holds none).
QStringList ImportRunLines(const QStringList& fileNames, TFileType sourceType);

// The suggested ILL run list: per name the characters 5 to 8 of the data-file name of its run
// and extension followed by "000" (numor 123456 gives "3456000"); "000" for a name without a run.
QStringList ILLRunSuggestions(const QStringList& fileNames, TFileType sourceType);

// True when the run list holds exactly one line per listed file and every line is an integer
// from 1 to 9999999.
bool ImportRunLinesValid(const QStringList& runLines, int fileCount);

// The time-channel limit of a DRIM import stored in the settings as its index in the list
// 1, 2, 4 .. 512, and the detector size of a detector choice (16, 32, 64).
int WTLDrimChannelsIndex(std::int32_t channels);
std::int32_t WTLDrimDetectorSize(TImportWTLDrimDetector detector);

// Everything a run reads, taken at Start: an option changed while the run goes on cannot reach
// the files after it.
struct TImportRunInput {
    TImportSource Source = ImportAniIllD22gz;
    QStringList FileNames; // the listed source files, without folder, in list order
    QStringList RunLines;  // the run list of DRIM and ILL sources
    std::int32_t WTLDrimChannels = 512;
    std::int32_t WTLDrimDetectorSize = 64;
    QString SampleWindowText;    // the LLB sample-window edit
    TILLD11D22Options ILLD11D22; // the parameters of the IEEE items of ILL numors
};

// Which inputs are wrong, with the error count of the message.
struct TImportInputCheck {
    bool RunLinesInvalid = false;
    bool SampleWindowInvalid = false;
    int Errors = 0;
    double SampleWindow = 0.0;
};
TImportInputCheck CheckImportInput(const TImportRunInput& input);

// The text of a file whose output would replace one written earlier in the same run, in the
// language; "%s" the source name, then the output name.
QString AlreadyWrittenText(TLanguage language);

// The checks of Start: the tool program of the source (its message shown) and the inputs (check
// receives them; one message with the error count). False when the run must not take place.
// markInputs (may be empty) sees the result of the input check before its message shows.
bool ImportCanStart(const TImportRunInput& input, TImportInputCheck& check,
                    const std::function<void(const TImportInputCheck&)>& markInputs = {});

// Imports every listed file in order into the work directory. Each file's outputs are named
// before any is written; a name out of range, or one that a file before it in this run wrote
// already, fails the file with nothing of it written. Files from before the run are replaced.
// Every failure becomes a message line of the log, shown together at the end. sampleWindow is
// the LLB distance the check accepted. Returns the number of source files written.
int RunImport(const TImportRunInput& input, double sampleWindow, TExecutionLog& log);

// The report lines of import runs.
struct TImportRunTexts {
    TLanguageText AlreadyWritten;
};
extern const TImportRunTexts ImportRunTexts;
