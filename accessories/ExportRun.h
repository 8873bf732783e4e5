#pragma once

// The export of the program's data files into the formats of other programs: the sources and
// destinations the export window offers, the check of Start and the run itself. A run writes one
// file per source file into the work directory and reports file by file in the log; progress,
// abort and the closing summary go through the reporting sinks.

#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <vector>

class TExecutionLog;

struct TExportSourceRecord {
    QString Caption; // the same in every language
    TFileType SourceType;
    std::vector<TFileType> DestTypes; // the first is selected when the source is chosen
};

inline constexpr int ExportSourceCount = static_cast<int>(ExportIsoData) + 1;
const TExportSourceRecord& ExportSourceRecord(TExportSource source);

// The caption of a destination kind, the same in every language.
QString ExportDestCaption(TFileType destType);

// The ".DAT" kinds, whose output name may begin with the sample name.
bool ExportDestIsDAT(TFileType destType);

// The note of a shortened run or extension number, in the language.
QString RunExtensionShortenedText(TLanguage language);

// Whether Start may run for the destination: the ILL "Z" files hold 64 x 64 cells, and every
// source loads at the current detector size only, so another size shows a message and gives
// false.
bool ExportCanStart(TFileType destType);

// Exports the files in order into the work directory with the output name type of the ".DAT"
// kinds (1 or 2). Each output's lines are made before its file is created, so a file the writer
// refuses leaves no file behind; an output name that an earlier file of this run wrote fails the
// file, the first output staying. Files from before the run are replaced. Every failure becomes
// a message line of the log, shown together at the end. Returns the number of files written.
int RunExport(const TDataFileNames& fileNames, TExportSource source, TFileType destType,
              std::int32_t nameType, TExecutionLog& log);

// The report lines of export runs.
struct TExportRunTexts {
    TLanguageText Shortened;
    TLanguageText ZDetector;
};
extern const TExportRunTexts ExportRunTexts;
