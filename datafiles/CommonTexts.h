#pragma once

// The message and log texts that the file routines and many windows share. Screen lines and
// messages follow the user's language; log lines are always English, so that a log appended to
// a command file reads the same whoever ran it.

#include "toolbox/MySystem.h"

#include <QString>
#include <cstdint>

// A text of the run reports: on screen in the user's language, in the log in its English
// wording, which may differ from the English screen text.
struct TScreenAndLogText {
    TLanguageText Screen;
    QString Log;
};

// One text per field. Patterns hold "%s" and "%d" for FormatText.
template <class TText>
struct TCommonTextSet {
    // Content lines of command files: the end marker of a list, the same in every language.
    TText End;

    // Report lines of processing runs. The log set holds their log wording.
    TText DataTypeReading;       // "Data type: "%s" - reading %d data files..."; log without count
    TText DataTypeNotUsed;       // "Data type: "%s" - not used."
    TText StateStandard;         // no flipper state: empty
    TText StateOn;               // " [ON]"
    TText StateOff;              // " [OFF]"
    TText NewExtension;          // " - new extension!"; log "NEW"
    TText SameExtension;         // empty; log three blanks, so the log columns stay aligned
    TText ExecutionAborted;      // "***** Execution aborted due to severe error. *****"
    TText DetectorDeadtime;      // "Detector deadtime: %s s."
    TText NormalizationTo;       // "Normalization to: %s."
    TText MaskFile;              // "Mask file: "%s"."
    TText NoMaskFile;            // "No mask file used."
    TText DetectorCellsUsed;     // "Detector cells used: X=(%3d,%3d), Y=(%3d,%3d)."
    TText TransmissionWithError; // "=> Transmission: %s +/- %s"; log indented by 13 blanks
    TText TransmissionAlone;     // "=> Transmission: %s"; log indented by 13 blanks

    // Log column heads and notes: English in both sets.
    TText CellsAndCorrelation;   // "Number of cells used and sin^2(Psi)-fit correlation ..."
    TText ReductionTableHead;    // "    Read       Written    Ext Trans ..."
    TText TransmissionTableHead; // "    Read       Transmission    - SampleName"

    // Screen lines and messages.
    TText CommandFile;          // "Command file "%s""
    TText Separator;            // "----------" under a data-type line
    TText DataFileHead;         // "Data file", head of the transmission table
    TText SampleNameHead;       // "Sample name"
    TText TransmissionHead;     // "Transmission"
    TText ErrorHead;            // "+/- Error"
    TText CalculationExecuted;  // "The calculation has been executed."
    TText Processing;           // "Processing: %s - %s"
    TText EmptyHoleRequired;    // "At least one data file is required for empty hole."
    TText FileRead;             // "Read: "%s""
    TText FileWritten;          // " => Written: "%s""
    TText NotDataFile;          // ""%s": Not a Tolvane data file."
    TText NotRawDataFile;       // ""%s": Not a raw data file."
    TText NotAniDataFile;       // ""%s": Not an anisotropic data file."
    TText NotRawOrAniDataFile;  // ""%s": Not a raw data or anisotropic data file."
    TText NotIsoDataFile;       // ""%s": Not an isotropic data file."
    TText NumberFormatError;    // ""%s": Number format error in block "%%Counter", ...
    TText WrongDetectorSize;    // ""%s": File content does not match current detector size."
    TText UndefinedError;       // ""%s": Undefined error."
    TText MultipleAniFiles;     // "Multiple anisotropic data files cannot be added."
    TText RawAndAniMixed;       // "Raw data files and anisotropic data files cannot be mixed."
    TText NoMoreExtensions;     // " => No more extensions available for run %d."
    TText SomeFilesNotLoaded;   // "Some files have not been loaded due to the following errors."
    TText SomeFilesNotSaved;    // "Some files have been read but could not be saved due to ..."
    TText SomeFilesFailed;      // "Some files have not been loaded or could not be saved ..."
    TText CommandDefaultErrors; // "The command file contains errors in block "%Default". ..."
    TText CommandContentErrors; // "The command file contains errors in block "%Commands"."
    TText OutputExtensionRange; // "The output extension must be in the range\r\n%d <= ..."
    TText NoOutputExtension;    // "No output extension is left: the highest input ..."
    TText InputValueErrors;     // "The input values contain %d errors, which have been ..."
    TText NotFound;             // "=> not found", an item no header has
    TText Different;            // "=> different", an item whose values differ
    TText ErrorsOccurred;       // "***** %d errors occured. *****"
    TText ToolProgramNotFound;  // "Tool program "%s" not found."
};

using TCommonTexts = TCommonTextSet<QString>;
// What both sets are filled from. The block names in it are read from the block table, so it is
// made at each call.
using TCommonTextTable = TCommonTextSet<TScreenAndLogText>;
TCommonTextTable CommonTextTable();

// The screen set in the user's language and the log set, always English. Both are filled in
// English at their first use, so code that runs without the windows' start-up (a batch run, a
// tool) or before the first language update never sees empty texts.
const TCommonTexts& CommonTexts();
const TCommonTexts& CommonLogTexts();

// Fills both sets anew, the screen set in GlobalSettings.Language.
void UpdateCommonTexts();

// What a run failed on, for the heading of its list of failed files: files it could not read,
// files it read but could not save, or both kinds.
struct TFailedFiles {
    bool NotLoaded = false;
    bool NotSaved = false;
    // A failed file, which was read or not.
    void Add(bool read) { (read ? NotSaved : NotLoaded) = true; }
    const QString& Heading() const;
};

// The message of an output extension outside lowest .. highest in the user's language; when the
// inputs leave no such extension (lowest above highest), that none is left.
QString OutputExtensionRangeMessage(std::int64_t lowest, std::int64_t highest);
