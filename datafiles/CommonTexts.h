#pragma once

// The message and log texts that the file routines and many windows share. Screen lines and
// messages follow the user's language; log lines are always English, so that a log appended to
// a command file reads the same whoever ran it.

#include <QString>
#include <cstdint>

// One text per field. Patterns hold "%s" and "%d" for FormatText.
struct TCommonTexts {
    // Content lines of command files: the end marker of a list, the same in every language.
    QString End;

    // Report lines of processing runs. The log set holds their log wording.
    QString DataTypeReading;   // "Data type: "%s" - reading %d data files..."; log without count
    QString DataTypeNotUsed;   // "Data type: "%s" - not used."
    QString StateStandard;     // no flipper state: empty
    QString StateOn;           // " [ON]"
    QString StateOff;          // " [OFF]"
    QString NewExtension;      // " - new extension!"; log "NEW"
    QString SameExtension;     // empty; log three blanks, so the log columns stay aligned
    QString ExecutionAborted;  // "***** Execution aborted due to severe error. *****"
    QString DetectorDeadtime;  // "Detector deadtime: %s s."
    QString NormalizationTo;   // "Normalization to: %s."
    QString MaskFile;          // "Mask file: "%s"."
    QString NoMaskFile;        // "No mask file used."
    QString DetectorCellsUsed; // "Detector cells used: X=(%3d,%3d), Y=(%3d,%3d)."
    QString TransmissionWithError; // "=> Transmission: %s +/- %s"; log indented by 13 blanks
    QString TransmissionAlone;     // "=> Transmission: %s"; log indented by 13 blanks

    // Log column heads and notes: English in both sets.
    QString CellsAndCorrelation;   // "Number of cells used and sin^2(Psi)-fit correlation ..."
    QString ReductionTableHead;    // "    Read       Written    Ext Trans ..."
    QString TransmissionTableHead; // "    Read       Transmission    - SampleName"

    // Screen lines and messages.
    QString CommandFile;          // "Command file "%s""
    QString Separator;            // "----------" under a data-type line
    QString DataFileHead;         // "Data file", head of the transmission table
    QString SampleNameHead;       // "Sample name"
    QString TransmissionHead;     // "Transmission"
    QString ErrorHead;            // "+/- Error"
    QString CalculationExecuted;  // "The calculation has been executed."
    QString Processing;           // "Processing: %s - %s"
    QString EmptyHoleRequired;    // "At least one data file is required for empty hole."
    QString FileRead;             // "Read: "%s""
    QString FileWritten;          // " => Written: "%s""
    QString NotDataFile;          // ""%s": Not a Tolvane data file."
    QString NotRawDataFile;       // ""%s": Not a raw data file."
    QString NotAniDataFile;       // ""%s": Not an anisotropic data file."
    QString NotRawOrAniDataFile;  // ""%s": Not a raw data or anisotropic data file."
    QString NotIsoDataFile;       // ""%s": Not an isotropic data file."
    QString NumberFormatError;    // ""%s": Number format error in block "%%Counter", ...
    QString WrongDetectorSize;    // ""%s": File content does not match current detector size."
    QString UndefinedError;       // ""%s": Undefined error."
    QString MultipleAniFiles;     // "Multiple anisotropic data files cannot be added."
    QString RawAndAniMixed;       // "Raw data files and anisotropic data files cannot be mixed."
    QString NoMoreExtensions;     // " => No more extensions available for run %d."
    QString SomeFilesNotLoaded;   // "Some files have not been loaded due to the following errors."
    QString CommandDefaultErrors; // "The command file contains errors in block "%Default". ..."
    QString CommandContentErrors; // "The command file contains errors in block "%Commands"."
    QString OutputExtensionRange; // "The output extension must be in the range\r\n%d <= ..."
    QString NoOutputExtension;    // "No output extension is left: the highest input ..."
    QString InputValueErrors;     // "The input values contain %d errors, which have been ..."
    QString NotFound;             // "=> not found", an item no header has
    QString Different;            // "=> different", an item whose values differ
    QString ErrorsOccurred;       // "***** %d errors occured. *****"
    QString ToolProgramNotFound;  // "Tool program "%s" not found."
};

// The screen set in the user's language and the log set, always English. Both are filled in
// English at their first use, so code that runs without the windows' start-up (a batch run, a
// tool) or before the first language update never sees empty texts.
const TCommonTexts& CommonTexts();
const TCommonTexts& CommonLogTexts();

// Fills both sets anew, the screen set in GlobalSettings.Language.
void UpdateCommonTexts();

// The message of an output extension outside lowest .. highest in the user's language; when the
// inputs leave no such extension (lowest above highest), that none is left.
QString OutputExtensionRangeMessage(std::int64_t lowest, std::int64_t highest);
