#pragma once

// The content of data-reduction and transmission command files: the roles and their keys, the
// parsed records a run works from, the readers of the three layouts and the writers that turn
// the tables of the command-file window into a command file.
//
// Layouts of "%Commands":
// - "SANSCAni2" (written and read): one "$DATASET" sub-block per used correction role and per
//   sample, with its "DataType", its values and per state a marker line ("Standard",
//   "FlipperOn", "FlipperOff"), file lines "run extension - SampleName" and "End";
// - "SANSCAni" (read only): plain lines; the file lines of a role or sample begin with its key
//   ("Cadmium", "Water", ..., "Sample1", ...), followed by its value lines;
// - "SANSCTrans": plain blocks of file lines per role and sample, each closed by "End".
// A key is matched whole: it must be followed by a blank, a comma or the end of the line, so
// that "Sample1" never takes the lines of "Sample10" or "Water" those of "WaterBackground".

#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The kinds of a state list in a sub-block.
enum TDataKind : std::uint8_t { DataStandard, DataFlipperOn, DataFlipperOff };
extern const std::array<QString, 3> DataKindNames;

// By TReductionType: the key of a role's lines in old and transmission command files ("Sample%d"
// for SampleN) and its "DataType" in sub-blocks.
extern const std::array<QString, SampleN + 1> ReductionTypeKeys;
extern const std::array<QString, SampleN + 1> ReductionTypeDataTypes;

// The key of sample n, "Sample" + n.
QString SampleKey(std::int32_t ASampleNumber);

// An array over a range of roles, indexed by the role itself.
template <typename T, TReductionType First, TReductionType Last>
struct TRoleArray {
    static constexpr TReductionType FirstRole = First;
    static constexpr TReductionType LastRole = Last;

    T& operator[](TReductionType ARole) {
        return Items.at(static_cast<std::size_t>(ARole - First));
    }
    const T& operator[](TReductionType ARole) const {
        return Items.at(static_cast<std::size_t>(ARole - First));
    }

    std::array<T, static_cast<std::size_t>(Last - First + 1)> Items{};
};

// The file names of the correction roles Cadmium .. Empty; a role is used when its list is not
// empty.
using TCorrectionUsedFileNames = TRoleArray<TDataFileNames, Cadmium, Empty>;
// Data reduction: the states of one sample (flipper on, flipper off); transmission: the
// samples, by sample number from 1 (element 0 stays empty).
using TSampleUsedFileNames = std::vector<TDataFileNames>;
// By sample number from 1; element 0 stays empty.
using TAniSampleUsedFileNames = std::vector<TSampleUsedFileNames>;
using TAniCorrectionUsedIndividualValues = TRoleArray<TAniIndividualValue, Cadmium, SampleBG>;
// By sample number from 1.
using TAniSampleUsedIndividualValues = std::vector<TAniIndividualValue>;

// One row of a table of the command-file window.
struct TAniTablePageContent {
    TDataFileNames FileNames;
    TBlockFileHeaders FileHeaders; // one per file name
    double UsedTransmission = UndefinedFloat;
    double UsedScaling = UndefinedFloat;
    double UsedAttenuation = UndefinedFloat;
    double UsedProbability = UndefinedFloat;
    TAniIndividualValues IndividualValues; // per file, as read from its header
};

// ---------------------------------------------------------------------------------------------
// Readers. Each returns ResultOK, or ResultNotOK after it has shown "The command file contains
// errors in block "%Commands"." once; what it filled in is then incomplete. Sample lists and
// values start anew with element 0; the correction values of Cadmium .. SampleBG start from
// zeros (values a layout does not carry stay 0.0).

TResultCode AniReadCommandFileContentNew(const TCommandFile& ACommandFile,
                                         TCorrectionUsedFileNames& ACorrectionFileNames,
                                         TAniSampleUsedFileNames& ASampleFileNames,
                                         TAniCorrectionUsedIndividualValues& ACorrectionValues,
                                         TAniSampleUsedIndividualValues& ASampleValues,
                                         TReductionKind& AReductionKind);
TResultCode AniReadCommandFileContentOld(const TCommandFile& ACommandFile,
                                         TCorrectionUsedFileNames& ACorrectionFileNames,
                                         TAniSampleUsedFileNames& ASampleFileNames,
                                         TAniCorrectionUsedIndividualValues& ACorrectionValues,
                                         TAniSampleUsedIndividualValues& ASampleValues,
                                         TReductionKind& AReductionKind);
// The file list of one state of a sub-block, appended to AFileNames: from the line after its
// marker (or the first line without one) up to the line beginning with "End". ResultNotOK for
// a line that names no valid file, a missing "End" or an empty list. Shows nothing.
TResultCode AniReadCommandSubBlockFileNames(const QStringList& ASubBlock, TDataKind ADataKind,
                                            TDataFileNames& AFileNames);
// Cadmium and Empty of ACorrectionFileNames and the samples; the other roles are not touched.
TResultCode TransReadCommandFileContent(const QStringList& AContent,
                                        TCorrectionUsedFileNames& ACorrectionFileNames,
                                        TSampleUsedFileNames& ASampleFileNames);

// ---------------------------------------------------------------------------------------------
// Writers: the window collects its tables into a record, the check finds what stops the
// writing, and only a record that passed is emitted into the command file.

// A cell of a window table that holds no number, for the window to mark. Page is the
// sample-table page (0 for the correction table); Row the table row (correction table: 1
// Cadmium .. 4 SampleBG); Column the grid column.
struct TTableCell {
    std::int32_t Page = 0;
    std::int32_t Row = 0;
    std::int32_t Column = 0;
    bool operator==(const TTableCell&) const = default;
};

// The grid columns of the values.
inline constexpr std::int32_t TransmissionColumn = 6;
inline constexpr std::int32_t ScalingColumn = 7;
inline constexpr std::int32_t AttenuationColumn = 8;
inline constexpr std::int32_t ProbabilityColumn = 9;

// What the data-reduction window's tables hold when a command file is to be created.
struct TAniCommandTables {
    TReductionKind ReductionKind = ReductionKindStandard;
    // Cadmium .. SampleBG: the row contents and the texts of their transmission and scaling
    // cells.
    TRoleArray<TAniTablePageContent, Cadmium, SampleBG> Corrections;
    TRoleArray<QString, Cadmium, SampleBG> CorrectionTransmissionTexts;
    TRoleArray<QString, Cadmium, SampleBG> CorrectionScalingTexts;
    // [page][row] as the window keeps them (row 0 the title row); one page per state.
    std::vector<std::vector<TAniTablePageContent>> SampleTableContents;
    // [page][row]: the texts of the columns transmission, scaling, attenuation, probability
    // as each page shows them.
    std::vector<std::vector<std::array<QString, 4>>> SampleValueTexts;
    std::int32_t CurrentPage = 0; // the page whose values are written
    QString ExtensionOutText;     // the output-extension-minimum edit
    std::int32_t MaxInputExtension = 0;
};

struct TAniCommandCheck {
    std::vector<std::int32_t> IncompleteRows; // sample rows with files on some pages only
    bool ExtensionValid = true;
    std::int32_t ExtensionMinimum = 1; // the range the extension must lie in
    std::int32_t ExtensionMaximum = MaximumExtension;
    // Correction cells (page 0) and sample cells of filled rows that break the rule of their
    // editor: transmissions and scaling factors greater than 0, attenuation and probability
    // 0 or more.
    std::vector<TTableCell> InvalidCells;
    // How many of them, from the first, are cells of the correction table.
    std::size_t InvalidCorrectionCells = 0;
    // The page the window shows after the check: the first page with invalid cells, else the
    // current one.
    std::int32_t ShownPage = 0;
};

// ResultOK when the tables can be written; otherwise ResultNotOK and the check tells why, in
// the order in which the window reports: incomplete rows, then the output extension, then the
// cells. Every later step is skipped once one fails.
TResultCode CheckAniCommandTables(const TAniCommandTables& ATables, TAniCommandCheck& ACheck);
// The one message of a failed check, as the window shows it (message window with details for
// incomplete rows).
void ShowAniCommandCheck(const TAniCommandCheck& ACheck);
// Clears the command file and writes a "SANSCAni2" file from tables that passed the check; the
// dead time and normaliser come from GlobalSettings.
void EmitAniCommandFile(const TAniCommandTables& ATables, TCommandFile& ACommandFile);

// What the transmission window's tables hold.
struct TTransCommandTables {
    TRoleArray<TAniTablePageContent, Cadmium, Empty> Corrections; // Cadmium and Empty used
    std::vector<TAniTablePageContent> Samples;                    // by row, row 0 unused
    bool FullDetector = true;
    std::array<QString, 4> AreaTexts; // x1, x2, y1, y2 edits when not the full detector
    QString MaskFileText;
};

struct TTransCommandCheck {
    std::array<bool, 4> AreaInvalid{}; // x1, x2, y1, y2
    std::array<std::int32_t, 4> Area{};
    std::int32_t ErrorCount() const;
};

TResultCode CheckTransCommandTables(const TTransCommandTables& ATables, TTransCommandCheck& ACheck);
void ShowTransCommandCheck(const TTransCommandCheck& ACheck);
void EmitTransCommandFile(const TTransCommandTables& ATables, const TTransCommandCheck& ACheck,
                          TCommandFile& ACommandFile);

// The messages of command file contents.
struct TComFileContentTexts {
    TLanguageText NotEnoughDataFiles;
    TLanguageText CreateCommandFileError;
};
extern const TComFileContentTexts ComFileContentTexts;
