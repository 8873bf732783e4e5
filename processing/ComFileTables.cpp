/*
 * Keeps the input rows of a data-reduction or transmission window, and moves them in and out of
 * command files. Files enter through LoadDataSet, which replaces the files and headers of one row
 * and, for data reduction, sets the values used from the last file. The Adopt methods replay a
 * command file through LoadDataSet; for data reduction, the values in the command file then
 * replace those of the data files. CommandTables and TransCommandTables gather the rows for the
 * writers. The code relies on all pages having equally many rows and on row 0 being a title row
 * without data.
 */
#include "processing/ComFileTables.h"

#include "datafiles/DataFiles.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyStrings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The history items whose values the grid columns show.
TItem ValueItem(std::int32_t column) {
    // Anything but the first three columns ends as the probability item, so the caller must pass a
    // real grid column.
    switch (column) {
    case TransmissionColumn:
        return HistoryTransmission;
    case ScalingColumn:
        return HistoryScaling;
    case AttenuationColumn:
        return HistoryAttenuation;
    default:
        return HistoryProbability;
    }
}

// The field of a row that holds the value of a grid column; nullptr for another column.
template <typename Row>
auto UsedValue(Row& row, std::int32_t column) -> decltype(&row.UsedTransmission) {
    // A const row yields a pointer to const, so the one template serves reading and writing.
    // Callers that dereference the result untested must check the column range first.
    switch (column) {
    case TransmissionColumn:
        return &row.UsedTransmission;
    case ScalingColumn:
        return &row.UsedScaling;
    case AttenuationColumn:
        return &row.UsedAttenuation;
    case ProbabilityColumn:
        return &row.UsedProbability;
    default:
        return nullptr;
    }
}

bool IsCorrectionRole(TComFileTablesKind kind, TReductionType role) {
    // A range over the enum: it holds only while Cadmium, Water, WaterBG and SampleBG stay
    // together, with Empty and SampleN outside.
    if (kind == TablesReduction)
        return role >= Cadmium && role <= SampleBG;
    return role == Cadmium || role == Empty;
}

void ClearRow(TAniTablePageContent& row) {
    row = TAniTablePageContent{};
}

} // namespace

// Goes through SetReductionKind so that a first page with its title row exists at once; LastRow
// reads Samples.front() and needs it.
TComFileTables::TComFileTables(TComFileTablesKind AKind) : TablesKind(AKind) {
    SetReductionKind(ReductionKindStandard);
}

void TComFileTables::SetReductionKind(TReductionKind AKind) {
    // Transmission tables stay at the standard kind whatever is asked, which keeps them at one
    // page.
    Reduction = TablesKind == TablesReduction ? AKind : ReductionKindStandard;
    // Every page is replaced, so the old sample rows go even when the kind does not change.
    Samples.assign(Reduction == ReductionKindFlipper ? 2 : 1, std::vector<TAniTablePageContent>(1));
    InputExtension = 0;
}

std::int32_t TComFileTables::LastRow() const {
    // With the title row and three samples the size is 4 and the result 3.
    return static_cast<std::int32_t>(Samples.front().size()) - 1;
}

std::int32_t TComFileTables::AppendRow() {
    // All pages must grow together: the page loops below use one row number for each page and
    // would otherwise index past the end of a shorter one.
    for (auto& page : Samples)
        page.emplace_back();
    return LastRow();
}

void TComFileTables::ClearSamples() {
    // Unlike SetReductionKind, this keeps the kind and the number of pages.
    for (auto& page : Samples)
        page.resize(1);
    InputExtension = 0;
}

const TAniTablePageContent* TComFileTables::Correction(TReductionType ARole) const {
    // The role is checked before it serves as an index. Empty gives nullptr in data reduction
    // although the array has a slot for it.
    return IsCorrectionRole(TablesKind, ARole) ? &Corrections[ARole] : nullptr;
}

const TAniTablePageContent* TComFileTables::Sample(std::int32_t APage, std::int32_t ARow) const {
    // Row 0 is refused as well, so the title row cannot be loaded or typed into.
    if (APage < 0 || APage >= PageCount() || ARow < 1 || ARow > LastRow())
        return nullptr;
    return &Samples[static_cast<std::size_t>(APage)][static_cast<std::size_t>(ARow)];
}

const TAniTablePageContent* TComFileTables::Row(const TDataSetRole& ARole) const {
    if (ARole.ReductionType == SampleN)
        return Sample(ARole.SampleSetNumber, ARole.SampleNumber);
    return Correction(ARole.ReductionType);
}

TAniTablePageContent* TComFileTables::row(const TDataSetRole& role) {
    // The cast is sound because this method is not const, and it keeps the bounds checks in one
    // place.
    return const_cast<TAniTablePageContent*>(Row(role));
}

// The files are read into local containers and then moved into the row, which is thus replaced as
// a whole. An empty list also returns ResultNotOK although the row was emptied as asked, so a
// caller that clears a row must not take the result for a failure.
TResultCode TComFileTables::LoadDataSet(const TDataFileNames& AFileNames,
                                        const TDataSetRole& ARole) {
    TAniTablePageContent* target = row(ARole);
    if (target == nullptr)
        return ResultNotOK;
    const bool reduction = TablesKind == TablesReduction;
    TDataFileNames loaded;
    TBlockFileHeaders headers;
    TAniIndividualValues values;
    TResultCode result = ResultNotOK;
    // An empty list is how a row is emptied: nothing to read, nothing to report.
    if (!AFileNames.empty()) {
        TRadialIndividualValues radialValues;
        TAniPoints sum;
        result = LoadDataFileSet(reduction ? LoaderKindReduction : LoaderKindTransmission,
                                 AFileNames, loaded, headers, values, radialValues, sum, nullptr,
                                 QString(), true, false);
    }
    // Read again after the move below, which relies on the container handing its element storage
    // over to the row.
    const TAniIndividualValue* last = values.empty() ? nullptr : &values.back();
    target->FileNames = std::move(loaded);
    target->FileHeaders = std::move(headers);
    target->IndividualValues = std::move(values);

    if (ARole.ReductionType == SampleN) {
        // Only attenuation and probability have a default; a missing transmission or scaling stays
        // undefined. A last file with transmission 0.8 and no attenuation gives 0.8 and 1.0.
        // Without any file values all four become undefined.
        if (reduction) {
            const bool any = last != nullptr;
            target->UsedTransmission = any ? last->Transmission : UndefinedFloat;
            target->UsedScaling = any ? last->Scaling : UndefinedFloat;
            target->UsedAttenuation = !any                                  ? UndefinedFloat
                                      : IsUndefinedFloat(last->Attenuation) ? 1.0
                                                                            : last->Attenuation;
            target->UsedProbability = !any                                  ? UndefinedFloat
                                      : IsUndefinedFloat(last->Probability) ? 0.0
                                                                            : last->Probability;
        }
        // Needed after emptying a row too, since the files removed may have held the highest
        // extension.
        findInputExtension();
    } else if (reduction) {
        // The water row must already be stored at this point, because WaterBackgroundAllowed looks
        // at its first value. Emptying the water clears its background as well.
        target->UsedTransmission = last != nullptr ? last->Transmission : UndefinedFloat;
        target->UsedScaling = last != nullptr ? last->Scaling : UndefinedFloat;
        // A reduced water is corrected already: it has no background of its own.
        if (ARole.ReductionType == Water && !WaterBackgroundAllowed())
            ClearRow(Corrections[WaterBG]);
    }
    return result;
}

bool TComFileTables::WaterBackgroundAllowed() const {
    const TAniTablePageContent& water = Corrections[Water];
    return !water.IndividualValues.empty() && water.IndividualValues.front().DataType == RawData;
}

void TComFileTables::findInputExtension() {
    std::int32_t highest = 0;
    for (const auto& page : Samples)
        for (const TAniTablePageContent& sample : page)
            for (const TDataFileName& name : sample.FileNames)
                highest = std::max(highest, name.Extension);
    // For a flipper measurement 12 becomes 99 and 120 stays 120; 0 stays 0, so that a table
    // without sample files can still be told apart.
    if (Reduction == ReductionKindFlipper && highest > 0)
        highest = std::max(highest, 99);
    InputExtension = highest;
}

double TComFileTables::SampleValue(std::int32_t APage, std::int32_t ARow,
                                   std::int32_t AColumn) const {
    const TAniTablePageContent* sample = Sample(APage, ARow);
    // A bad row and a bad column both end as a null pointer and so as UndefinedFloat.
    const double* value = sample != nullptr ? UsedValue(*sample, AColumn) : nullptr;
    return value != nullptr ? *value : UndefinedFloat;
}

double TComFileTables::CorrectionValue(TReductionType ARole, std::int32_t AColumn) const {
    const TAniTablePageContent* correction = Correction(ARole);
    // Correction rows offer no attenuation or probability. A column below the range passes this
    // test but gets nullptr from UsedValue.
    if (correction == nullptr || AColumn > ScalingColumn)
        return UndefinedFloat;
    const double* value = UsedValue(*correction, AColumn);
    return value != nullptr ? *value : UndefinedFloat;
}

bool TComFileTables::SetSampleValue(std::int32_t ARow, std::int32_t AColumn, double AValue) {
    // Page 0 answers for all pages, as they have equally many rows. The column test protects the
    // unchecked dereference below.
    if (Sample(0, ARow) == nullptr || AColumn < TransmissionColumn || AColumn > ProbabilityColumn)
        return false;
    for (auto& page : Samples)
        *UsedValue(page[static_cast<std::size_t>(ARow)], AColumn) = AValue;
    return true;
}

bool TComFileTables::SetCorrectionValue(TReductionType ARole, std::int32_t AColumn, double AValue) {
    if (Correction(ARole) == nullptr || AColumn < TransmissionColumn || AColumn > ScalingColumn)
        return false;
    *UsedValue(Corrections[ARole], AColumn) = AValue;
    return true;
}

void TComFileTables::CopySampleValue(std::int32_t ARow, std::int32_t AColumn, bool ABelow) {
    if (Sample(0, ARow) == nullptr || AColumn < TransmissionColumn || AColumn > ProbabilityColumn)
        return;
    // With five samples and row 3, below means rows 4 to 5 and above rows 1 to 2. Below the last
    // row or above row 1, first exceeds last and nothing is copied.
    const std::int32_t first = ABelow ? ARow + 1 : 1;
    const std::int32_t last = ABelow ? LastRow() : ARow - 1;
    for (auto& page : Samples) {
        // Read per page: LoadDataSet sets the values of one page only, so the pages may differ,
        // and each copies its own.
        const double value = *UsedValue(page[static_cast<std::size_t>(ARow)], AColumn);
        for (std::int32_t target = first; target <= last; ++target)
            *UsedValue(page[static_cast<std::size_t>(target)], AColumn) = value;
    }
}

QString TComFileTables::ValueText(std::int32_t AColumn, double AValue) {
    return FormatItemValue(ValueItem(AColumn), AValue);
}

TAniCommandTables TComFileTables::CommandTables(std::int32_t AShownPage,
                                                const QString& AExtensionOutText) const {
    TAniCommandTables tables;
    tables.ReductionKind = Reduction;
    for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
        const TAniTablePageContent& correction = Corrections[role];
        tables.Corrections[role] = correction;
        tables.CorrectionTransmissionTexts[role] =
            ValueText(TransmissionColumn, correction.UsedTransmission);
        tables.CorrectionScalingTexts[role] = ValueText(ScalingColumn, correction.UsedScaling);
    }
    tables.SampleTableContents = Samples;
    for (const auto& page : Samples) {
        auto& texts = tables.SampleValueTexts.emplace_back();
        // The title row gets texts too, so that the texts have the same page and row indices as
        // SampleTableContents.
        for (const TAniTablePageContent& sample : page) {
            auto& rowTexts = texts.emplace_back();
            // Subtracting TransmissionColumn gives the indices 0 to 3, which needs consecutive
            // column numbers.
            for (std::int32_t column = TransmissionColumn; column <= ProbabilityColumn; ++column)
                rowTexts[static_cast<std::size_t>(column - TransmissionColumn)] =
                    ValueText(column, *UsedValue(sample, column));
        }
    }
    tables.CurrentPage = AShownPage;
    tables.ExtensionOutText = AExtensionOutText;
    tables.MaxInputExtension = InputExtension;
    return tables;
}

TTransCommandTables TComFileTables::TransCommandTables(bool AFullDetector,
                                                       const std::array<QString, 4>& AArea,
                                                       const QString& AMaskFileText) const {
    TTransCommandTables tables;
    tables.Corrections[Cadmium] = Corrections[Cadmium];
    tables.Corrections[Empty] = Corrections[Empty];
    // Transmission tables have a single page, so the first one holds all samples, title row
    // included.
    tables.Samples = Samples.front();
    tables.FullDetector = AFullDetector;
    tables.AreaTexts = AArea;
    tables.MaskFileText = AMaskFileText;
    return tables;
}

TResultCode TComFileTables::AdoptReduction(const TCommandFile& ACommandFile) {
    TCorrectionUsedFileNames correctionNames;
    TAniSampleUsedFileNames sampleNames;
    TAniCorrectionUsedIndividualValues correctionValues;
    TAniSampleUsedIndividualValues sampleValues;
    TReductionKind kind = ReductionKindStandard;
    const TResultCode read =
        ACommandFile.TypeOfFile == AniCommand
            ? AniReadCommandFileContentOld(ACommandFile, correctionNames, sampleNames,
                                           correctionValues, sampleValues, kind)
            : AniReadCommandFileContentNew(ACommandFile, correctionNames, sampleNames,
                                           correctionValues, sampleValues, kind);
    // Up to here only local variables were filled, so a refused file leaves the tables untouched.
    if (read != ResultOK)
        return ResultNotOK;

    // Comes before the rows are appended, because it sets the number of pages and drops the old
    // samples.
    SetReductionKind(kind);
    // A role without files in the command file arrives as an empty list, which empties a row left
    // from before. Water must precede WaterBG, since loading the water may clear the background
    // row.
    for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
        // Files that cannot be read any more are reported by the loader and left out.
        (void)LoadDataSet(correctionNames[role], {role, UndefinedInteger, UndefinedInteger});
        // Follows LoadDataSet, which has just set the values of the last data file. The test is on
        // the files named, not on those loaded, so the values of the command file survive
        // unreadable data files.
        const bool used = !correctionNames[role].empty();
        Corrections[role].UsedTransmission =
            used ? correctionValues[role].Transmission : UndefinedFloat;
        Corrections[role].UsedScaling = used ? correctionValues[role].Scaling : UndefinedFloat;
    }
    // Index 0 matches the title row, so the samples start at 1.
    for (std::size_t number = 1; number < sampleNames.size(); ++number) {
        const std::int32_t row = AppendRow();
        const TAniIndividualValue& value = sampleValues[number];
        for (std::int32_t page = 0; page < PageCount(); ++page) {
            const auto state = static_cast<std::size_t>(page);
            // A sample may name files for fewer pages than there are; the other page then has no
            // files but still gets the values.
            if (state < sampleNames[number].size())
                (void)LoadDataSet(sampleNames[number][state], {SampleN, page, row});
            TAniTablePageContent& sample =
                Samples[static_cast<std::size_t>(page)][static_cast<std::size_t>(row)];
            // One set of values serves all pages, and it must be set after loading or the data
            // files would overwrite it.
            sample.UsedTransmission = value.Transmission;
            sample.UsedScaling = value.Scaling;
            sample.UsedAttenuation = value.Attenuation;
            sample.UsedProbability = value.Probability;
        }
    }
    return ResultOK;
}

void TComFileTables::AdoptTransmission(const TCommandFile& ACommandFile) {
    TCorrectionUsedFileNames correctionNames;
    TSampleUsedFileNames sampleNames;
    // What was read before an error is taken; the reader has shown its message.
    (void)TransReadCommandFileContent(ACommandFile.Buffer[CommandBlock], correctionNames,
                                      sampleNames);
    for (const TReductionType role : {Cadmium, Empty})
        (void)LoadDataSet(correctionNames[role], {role, UndefinedInteger, UndefinedInteger});
    // Otherwise the new rows would be appended behind the old samples.
    ClearSamples();
    for (std::size_t number = 1; number < sampleNames.size(); ++number) {
        const std::int32_t row = AppendRow();
        (void)LoadDataSet(sampleNames[number], {SampleN, 0, row});
    }
}

TResultCode WaterScaling(double ATransmissionWater, double ATransmissionWaterBG,
                         double ACrossSection, double& AScaling) {
    AScaling = UndefinedFloat;
    // The negated comparison also refuses NaN, which value <= 0.0 would let through. Positive
    // transmissions rule out a division by zero below.
    for (const double value : {ATransmissionWater, ATransmissionWaterBG, ACrossSection})
        if (IsUndefinedFloat(value) || !(value > 0.0))
            return ResultNotOK;
    // Transmissions 0.5 and 0.8 with a cross-section of 2 give (1 - 0.625) / 0.5 = 0.75, times 2
    // is 1.5, and divided by 4 pi about 0.119.
    const double scaling =
        ((1.0 - ATransmissionWater / ATransmissionWaterBG) / ATransmissionWater) * ACrossSection /
        4.0 / std::numbers::pi;
    // Extreme inputs can still overflow or end as NaN; the factor then stays undefined.
    if (!std::isfinite(scaling))
        return ResultNotOK;
    AScaling = scaling;
    return ResultOK;
}

std::array<QString, 4> TransAreaTexts(const TCommandFile& ACommandFile) {
    std::array<QString, 4> texts;
    TSplitString split;
    split.Split(ACommandFile.ReadItem(DefaultBlock, DefaultAreaLimits));
    // Each field keeps its position: an unreadable second field leaves the second text empty and
    // does not shift the third. Missing fields stay empty, and further ones are ignored.
    for (qsizetype i = 0; i < 4 && i < split.NumberOfSubStrings; ++i) {
        const std::int32_t value = StrToIntOrUndefined(split.SubStrings[i]);
        if (!IsUndefinedInteger(value))
            texts[static_cast<std::size_t>(i)] = QString::number(value);
    }
    return texts;
}
