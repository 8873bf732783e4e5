#pragma once

// The radial-averaging command file ("SANSCRad", ".scr"): the settings of a run in "%Default"
// and one content line per data file in "%Commands":
//
//   * Run    Ext-In  Ext-Out  Lambda    SD    BC-X   BC-Y   - SampleName
//     12345     1        2     0.605   1.000  63.50  63.50  - sample
//   End
//
// A content line is read as blank- or comma-separated fields: run, input extension, output
// extension minimum, wavelength [nm], sample-detector distance [m], beam centre X and Y
// [cells]; the rest of the line is not read. A value the data file's header did not have is
// written as an asterisk and stands for the value of "%Default".

#include "datafiles/BlockFile.h"
#include "datafiles/DataFiles.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TAniMaskFile;

// The x variable of the averaged curves.
enum TRadialCalcMode : std::uint8_t { IntQ, IntTwoTheta, IntCell };
inline constexpr int RadialCalcModeCount = 3;
// The field direction of a sin^2(Psi) analysis, or none.
enum class TRadialSin2Psi : std::uint8_t { None, Horizontal, Vertical };
inline constexpr int RadialSin2PsiCount = 3;

// Keywords of "CalcMode" and "MagFit", matched exactly; the x content names of the curves.
extern const QStringList RadialCalcModeKeys;
extern const QStringList RadialSin2PsiKeys;
extern const QStringList RadialCalcModeNames;

// A data file cannot take more curves than it has extensions, so more sectors are refused
// (their sums would only fill the memory).
inline constexpr std::int32_t MaximumRadialSectors = 999;

// What a run averages and how.
struct TRadialAveraging {
    std::int32_t NumberOfSectors = 1;
    double SectorStart = 0.0; // centre of the first sector, degrees
    double SectorWidth = 180.0;
    double SectorIncrement = 0.0;
    bool SectorOpposite = true;
    double RadialSteps = 1.0; // cells
    TRadialCalcMode CalcMode = IntQ;
    TRadialSin2Psi Sin2Psi = TRadialSin2Psi::None;
    double ResolutionLambda = 0.0; // relative wavelength spread, full width at half maximum
    double ResolutionBeam = 0.0;   // beam divergence sigma(2theta), degrees
};

// The settings of a command file: the defaults of the content lines and the averaging.
struct TRadialSettings {
    double Lambda = UndefinedFloat;      // nm
    double SD = UndefinedFloat;          // m
    double BeamcenterX = UndefinedFloat; // cells
    double BeamcenterY = UndefinedFloat;
    TYesNoItem UseDefault = Undefined;
    TRadialAveraging Averaging;
};

// Reads "%Default" for a run; a mask file it names is loaded into AMask (otherwise AMask is
// left as it is). ResultNotOK, showing nothing, when an item that must be there is missing or
// any item cannot be used: "Lambda", "SD" and "RadialSteps" must be greater than 0, the beam
// centre any number, "Sectors" an integer up to MaximumRadialSectors, "UseDefault" and
// "SectorOpposite" (YES when missing) YES or NO in any case, "CalcMode" and "MagFit" (INT(Q)
// and NO when missing) one of their keywords, the resolutions (0 when missing) numbers, and
// "MaskFile" the plain name of a cell mask file in the work directory of AMask's size (the
// run's detector).
TResultCode ReadRadialSettings(const TCommandFile& ACommandFile, TRadialSettings& ASettings,
                               TAniMaskFile& AMask);

// Parses the content lines into one file name and one record per file. Empty lines and lines
// beginning with "*" are skipped; a line beginning with "End" ends the content. With AUseDefault
// No each value comes from its field and the default stands in for a field that is no number;
// otherwise every file takes the defaults. An output extension minimum at or below the file's
// own extension is raised above it and marked modified. A line with fewer than seven fields,
// without a valid run and extension or without an output extension minimum, and content
// without any data file, give ResultNotOK after the one message "The command file contains
// errors in block "%Commands"."; the usable lines stay parsed.
TResultCode RadialReadCommandFileContent(const QStringList& AContent, double ADefaultLambda,
                                         double ADefaultSD, double ADefaultBCX, double ADefaultBCY,
                                         TYesNoItem AUseDefault, TDataFileNames& AFileNames,
                                         TRadialIndividualValues& AIndividualValues);

// ---------------------------------------------------------------------------------------------
// Writing: the window collects its input page into a record, the check finds the inputs that
// cannot be written, and only a record that passed is emitted.

// The inputs of the window that are checked, in the order of the page.
enum TRadialInput : std::uint8_t {
    RadialInputLambda,
    RadialInputSD,
    RadialInputBCX,
    RadialInputBCY,
    RadialInputSectors,
    RadialInputSectorStart,
    RadialInputSectorWidth,
    RadialInputSectorIncrement,
    RadialInputSteps,
    RadialInputResolutionLambda,
    RadialInputResolutionBeam,
    RadialInputExtension,
    RadialInputCalcMode,
    RadialInputSin2Psi
};
inline constexpr int RadialInputCount = static_cast<int>(RadialInputSin2Psi) + 1;
// The inputs typed into edits come before the two choices.
inline constexpr int RadialTextInputCount = static_cast<int>(RadialInputExtension) + 1;

struct TRadialCommandInput {
    // The edits' texts, by TRadialInput up to the output extension minimum.
    std::array<QString, RadialTextInputCount> Texts;
    // The selected items of the two choices; the empty fourth item (3), or none (-1), is wrong.
    std::int32_t CalcModeIndex = 0;
    std::int32_t Sin2PsiIndex = 0;
    bool UseDefault = false;
    bool FullDetector = true; // the sector edits are neither checked nor written
    bool SectorOpposite = true;
    QString MaskFileName; // empty: no mask
    std::int32_t MaxInputExtension = 0;
    // The data set: one header and one record of values per file, in the order of the list.
    TDataFileNames FileNames;
    TBlockFileHeaders FileHeaders;
    TRadialIndividualValues IndividualValues;
};

struct TRadialCommandCheck {
    std::array<bool, RadialInputCount> Invalid{};
    std::int32_t ErrorCount() const;
};

// Every input by the rule of its edit: wavelength, distance, sector width and step width
// greater than 0, the beam centre any number, the number of sectors an integer from 1 to
// MaximumRadialSectors, sector start, sector increment and the two resolutions 0 or more, the
// output extension above the data set's highest extension and at most 999, and a keyword
// chosen in each box.
TResultCode CheckRadialCommandInput(const TRadialCommandInput& AInput, TRadialCommandCheck& ACheck);
// "The input values contain %d errors, which have been marked with color."
void ShowRadialCommandCheck(const TRadialCommandCheck& ACheck);
// Clears the command file and writes it from an input that passed the check.
void EmitRadialCommandFile(const TRadialCommandInput& AInput, TCommandFile& ACommandFile);

// The input page a command file stands for, as Adopt shows it: each number in its item's format
// without leading blanks (empty, and marked, when the item is missing or no number; the number of
// sectors when it is no integer), the choices by keyword (the empty fourth item, marked, for a
// missing item or another word), UseDefault ticked for YES, the opposite sectors unless another
// word than YES is given, the mask file's name as written. "Full detector" when the sectors read
// without a mark as 1, 0, 180, 0 with opposite sectors. The output extension and the data set are
// left as they are. ResultOK when nothing was marked.
TResultCode AdoptRadialCommandFile(const TCommandFile& ACommandFile, TRadialCommandInput& AInput,
                                   TRadialCommandCheck& ACheck);
