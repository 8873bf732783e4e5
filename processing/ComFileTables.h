#pragma once

// The input tables of the data-reduction and transmission windows, without their grids: a row
// per correction role, the sample rows of every page (one page per state of the measurement:
// flipper on and flipper off), the values typed for each row, and the highest input extension,
// which bounds the output extension. The windows show what these tables hold; everything they
// change goes through here.

#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "processing/ComFileContent.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Which window's tables: the roles they have and how their files are read.
enum TComFileTablesKind : std::uint8_t { TablesReduction, TablesTransmission };

class TComFileTables {
public:
    explicit TComFileTables(TComFileTablesKind AKind);

    TComFileTablesKind Kind() const { return TablesKind; }

    // The kind of measurement. Switching it empties the sample table down to its title rows
    // and gives it one page (standard) or two pages (flipper, page 0 flipper on); the
    // corrections stay.
    TReductionKind ReductionKind() const { return Reduction; }
    void SetReductionKind(TReductionKind AKind);

    std::int32_t PageCount() const { return static_cast<std::int32_t>(Samples.size()); }
    // The number of the last sample row; 0 while the table has only its title row.
    std::int32_t LastRow() const;

    // Appends one row, with all four values undefined, to every page; its number.
    std::int32_t AppendRow();
    // Every page cut back to its title row; no input extension any more.
    void ClearSamples();

    // The row of the role: a correction role of the window (data reduction Cadmium ..
    // SampleBG, transmission Cadmium and Empty) or SampleN with its page and row number.
    // nullptr for a role, page or row the tables do not have.
    const TAniTablePageContent* Row(const TDataSetRole& ARole) const;
    const TAniTablePageContent* Correction(TReductionType ARole) const;
    const TAniTablePageContent* Sample(std::int32_t APage, std::int32_t ARow) const;

    // Reads the files of the role's row (their headers and the values in them) and keeps those
    // that loaded, reporting the others in one warning; an empty list empties the row without a
    // word. Then, as the windows need it: a correction row of the data reduction takes the
    // transmission and scaling of its last file; a sample row of the data reduction the four
    // values of its last file (attenuation 1 and probability 0 where the file has none); a
    // water that is not raw data empties the water background, which it does not need; and the
    // input extension is found again. ResultOK when at least one file loaded; ResultNotOK,
    // with nothing changed, for a role the tables do not have.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& ARole);

    // True when the water row holds files and its first one is raw data: only raw water needs
    // the water background.
    bool WaterBackgroundAllowed() const;

    // The largest extension among the sample files of all pages (0: no sample files); for a
    // flipper measurement with sample files at least 99, since its outputs take the input
    // extension plus 100, 200 and 300.
    std::int32_t MaxInputExtension() const { return InputExtension; }

    // The value of a grid column (TransmissionColumn .. ProbabilityColumn) of a sample row on a
    // page, and of a correction row (TransmissionColumn, ScalingColumn); UndefinedFloat
    // outside the table.
    double SampleValue(std::int32_t APage, std::int32_t ARow, std::int32_t AColumn) const;
    double CorrectionValue(TReductionType ARole, std::int32_t AColumn) const;
    // A typed value: a sample's on every page, a correction's in its row. False, with nothing
    // changed, outside the table.
    bool SetSampleValue(std::int32_t ARow, std::int32_t AColumn, double AValue);
    bool SetCorrectionValue(TReductionType ARole, std::int32_t AColumn, double AValue);
    // The value of the column of the row, on every page, copied into the rows above it (1 ..
    // ARow - 1) or below it (ARow + 1 .. last), filled or not.
    void CopySampleValue(std::int32_t ARow, std::int32_t AColumn, bool ABelow);

    // The text of a value as the grids show it and the command file holds it: the format of
    // the column's history item, empty when undefined.
    static QString ValueText(std::int32_t AColumn, double AValue);

    // What the data-reduction writer takes: the values as shown on the page, the output
    // extension typed.
    TAniCommandTables CommandTables(std::int32_t AShownPage,
                                    const QString& AExtensionOutText) const;
    // What the transmission writer takes, with the area and the mask file of the window.
    TTransCommandTables TransCommandTables(bool AFullDetector, const std::array<QString, 4>& AArea,
                                           const QString& AMaskFileText) const;

    // The content of a data-reduction command file in the tables: the kind of its measurement,
    // its correction rows with their values, a row per sample with its files on each page and
    // its values. ResultNotOK, with the tables as they were, when the content is refused (the
    // reader has shown its message). The output extensions of the file are not taken: the
    // output extension follows the input extension.
    TResultCode AdoptReduction(const TCommandFile& ACommandFile);
    // The content of a transmission command file: cadmium, empty beam and a row per sample. An
    // erroneous content is taken as far as it was read, after the reader's message.
    void AdoptTransmission(const TCommandFile& ACommandFile);

private:
    TAniTablePageContent* row(const TDataSetRole& role);
    void findInputExtension();

    TComFileTablesKind TablesKind;
    TReductionKind Reduction = ReductionKindStandard;
    TRoleArray<TAniTablePageContent, Cadmium, Empty> Corrections;
    // [page][row]; row 0 is the title row and stays empty. All pages have as many rows.
    std::vector<std::vector<TAniTablePageContent>> Samples;
    std::int32_t InputExtension = 0;
};

// The scaling factor of the water from the transmissions of the water and of its background
// and the cross-section of the slit in cm^2: k_W = ((1 - T_W / T_WB) / T_W) * A / (4 pi).
// ResultNotOK, with the factor undefined, unless all three are numbers greater than 0.
TResultCode WaterScaling(double ATransmissionWater, double ATransmissionWaterBG,
                         double ACrossSection, double& AScaling);

// The detector area of a transmission command file as its input page shows it: the first four
// fields of "AreaLimits" (first and last column, first and last row), each where it reads as an
// integer, else empty.
std::array<QString, 4> TransAreaTexts(const TCommandFile& ACommandFile);
