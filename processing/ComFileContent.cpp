/*
 * Turns the text of command files into lists of data files and values, and turns filled-in tables
 * back into such text. The data reduction has two readers, one for content divided into sub-blocks
 * and one for a plain layout read line by line; the transmission has only a plain one. Going the
 * other way, a check function judges the typed texts, a show function reports its findings, and an
 * emit function writes the file without checking anything again, so the check has to come first.
 * In sample lists and tables, element 0 is a placeholder and samples start at 1. Readers report a
 * failure in one message box and may leave partly filled results behind.
 */
#include "processing/ComFileContent.h"

#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "processing/RunReport.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Indexed by TDataKind. The writer puts these names above the file lists and the sub-block reader
// searches for the same names, so both sides depend on one spelling.
const std::array<QString, 3> DataKindNames = {u"Standard"_s, u"FlipperOn"_s, u"FlipperOff"_s};

// Indexed by TReductionType, with an empty entry in front for the value that is no role. These
// keys begin the file lines of the plain layouts; the last one is a pattern that SampleKey fills
// in.
const std::array<QString, SampleN + 1> ReductionTypeKeys = {
    u""_s,          u"Cadmium"_s, u"Water"_s, u"WaterBackground"_s, u"SampleBackground"_s,
    u"EmptyHole"_s, u"Sample%d"_s};
// The sub-block layout names the role once per data set and does not number its samples, so the
// last entry has no number; the order there gives the sample its place.
const std::array<QString, SampleN + 1> ReductionTypeDataTypes = {
    u""_s,          u"Cadmium"_s, u"Water"_s, u"WaterBackground"_s, u"SampleBackground"_s,
    u"EmptyHole"_s, u"Sample"_s};

// Sample 3 gives "Sample3".
QString SampleKey(std::int32_t ASampleNumber) {
    return FormatText(ReductionTypeKeys[SampleN], {QString::number(ASampleNumber)});
}

namespace {

const QString& MessageTitle = TitlePrefix;
const QString DataSetTag = u"$DATASET"_s;
const QString FileListHead = u"*  Run    Ext-In   - SampleName"_s;
// The columns match FileLine behind a key padded to 17 characters: 17 + 8 + 6 + 5 puts the dash at
// position 36 in both. The leading asterisk makes TPlainLines skip the line when the file is read
// back.
const QString TransFileListHead = u"*DataType           Run    Ext-In   - SampleName"_s;
const QString TransRule = u"*----------"_s;
const QString TransNotUsed = u"*not used."_s;
// The most samples the plain layouts are searched for.
constexpr std::int32_t MaximumPlainSamples = 2000;

} // namespace

const TComFileContentTexts ComFileContentTexts = {
    .NotEnoughDataFiles = {u"\"Sample No. %d\": Not enough data files."_s,
                           u"\"Probe Nr. %d\": Nicht genügend Datenfiles."_s,
                           u"~\"Sample No. %d\": Not enough data files."_s},
    .CreateCommandFileError =
        {u"The command file cannot be created due to the following errors."_s,
         u"Der Kommandofile kann wegen der folgenden Fehler nicht erzeugt werden."_s,
         u"~The command file cannot be created due to the following errors."_s},
};

namespace {

const QString& UserText(const TLanguageText& text) {
    return LanguageTextOf(text, ReportLanguage());
}

void ShowContentErrors() {
    ShowMessageBox(CommonTexts().CommandContentErrors, MessageTitle, OK, Error);
}

// Only the beginning is compared, so text after the end mark on the same line does no harm.
bool BeginsWithEnd(const QString& line) {
    return line.trimmed().startsWith(CommonLogTexts().End);
}

// The line belongs to the key: it begins with the key, which is followed by a blank, a comma
// or the end of the line.
bool LineHasKey(const QString& line, const QString& key) {
    // Looking at the character after the key keeps keys apart that begin alike: "Water" does not
    // take a line of "WaterBackground", nor "Sample1" one of "Sample10".
    const QString text = CompressSpaces(line, true);
    if (!text.startsWith(key))
        return false;
    // A line made of the key alone has no next character, so this has to come before the access
    // below.
    if (text.size() == key.size())
        return true;
    const QChar next = text[key.size()];
    return next == u' ' || next == u',';
}

// The file name from fields 2 and 3 (run, extension) of a file line of a plain layout.
bool PlainFileName(const QString& line, TDataFileName& name) {
    // Field 1 is the key, which the caller has already matched. A line with fewer than three
    // fields, or with a run or extension that makes no valid name, gives false.
    TSplitString split;
    split.Split(line);
    if (split.NumberOfSubStrings < 3)
        return false;
    return MakeDataFileName(StrToIntOrUndefined(split.SubStrings[1]),
                            StrToIntOrUndefined(split.SubStrings[2]), name) == ResultOK;
}

// The lines of a plain layout that carry meaning, and a reading position in them.
class TPlainLines {
public:
    // Blank lines and lines beginning with an asterisk are dropped here once, so the reading
    // methods need not expect headings or remarks between the data.
    explicit TPlainLines(const QStringList& content) {
        for (const QString& line : content) {
            const QString text = line.trimmed();
            if (!text.isEmpty() && !text.startsWith(u'*'))
                Lines.append(text);
        }
    }

    bool AtEnd() const { return Position >= Lines.size(); }
    // Needs AtEnd() to be false; there is no check here.
    const QString& Current() const { return Lines[Position]; }
    void Advance() { ++Position; }
    // Skips one end mark at most and accepts its absence, so callers may use it before each group
    // of lines.
    void SkipEnd() {
        if (!AtEnd() && BeginsWithEnd(Current()))
            Advance();
    }
    // Appends the files of the key's lines; a line that names no valid file notes an error.
    void ReadFileLines(const QString& key, TDataFileNames& names, bool& error) {
        // An invalid file line is passed over as well. Otherwise the loop would stay on it
        // forever; this way the rest is still read and the error flag tells the caller.
        while (!AtEnd() && LineHasKey(Current(), key)) {
            TDataFileName name;
            if (PlainFileName(Current(), name))
                names.push_back(name);
            else
                error = true;
            Advance();
        }
    }
    // The current line as a number; a missing or unreadable line notes an error.
    double ReadFloat(bool& error) {
        // At the end of the content nothing is consumed and the value is undefined. A line that is
        // no number is consumed all the same, so later values keep their places.
        const double value = AtEnd() ? UndefinedFloat : StrToFloatOrUndefined(Current());
        if (!AtEnd())
            Advance();
        // Errors are only added, so one flag can be passed through a whole read and judged at the
        // end.
        error = error || IsUndefinedFloat(value);
        return value;
    }
    std::int32_t ReadInteger(bool& error) {
        const std::int32_t value = AtEnd() ? UndefinedInteger : StrToIntOrUndefined(Current());
        if (!AtEnd())
            Advance();
        error = error || IsUndefinedInteger(value);
        return value;
    }

private:
    QStringList Lines;
    qsizetype Position = 0;
};

// Values a layout does not carry are 0.0; the roles start from them.
TAniIndividualValue ZeroValues() {
    TAniIndividualValue value;
    value.Transmission = 0.0;
    value.Scaling = 0.0;
    value.Attenuation = 0.0;
    value.Probability = 0.0;
    return value;
}

// Resets just the four roles that the data reduction reads; the entry of the empty hole is left as
// it was.
void StartCorrections(TCorrectionUsedFileNames& names, TAniCorrectionUsedIndividualValues& values) {
    for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
        names[role].clear();
        values[role] = ZeroValues();
    }
}

// Looks only at the last file of each state and returns the higher extension: lists ending in 12
// and 15 give 15. Without files the result is 0.
std::int32_t LastExtension(const TSampleUsedFileNames& states) {
    std::int32_t last = 0;
    for (const TDataFileNames& state : states)
        if (!state.empty())
            last = std::max(last, state.back().Extension);
    return last;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Readers

TResultCode AniReadCommandSubBlockFileNames(const QStringList& ASubBlock, TDataKind ADataKind,
                                            TDataFileNames& AFileNames) {
    // Finds the heading of the data kind, ignoring case, and reads the lines below it up to the
    // end mark. If there is no such heading, reading starts at the first line of the sub-block.
    // Names are appended, so the caller passes an empty list, and names read before a failure stay
    // in it.
    qsizetype line = 0;
    for (qsizetype i = 0; i < ASubBlock.size(); ++i) {
        if (ASubBlock[i].trimmed().compare(DataKindNames[ADataKind], Qt::CaseInsensitive) == 0) {
            line = i + 1;
            break;
        }
    }
    for (;;) {
        if (line >= ASubBlock.size())
            return ResultNotOK;
        TSplitString split;
        split.Split(ASubBlock[line]);
        TDataFileName name;
        // Run and extension are fields 1 and 2 here, because the role stands in the sub-block and
        // not in front of each file as in the plain layouts.
        if (split.NumberOfSubStrings < 2 ||
            MakeDataFileName(StrToIntOrUndefined(split.SubStrings[0]),
                             StrToIntOrUndefined(split.SubStrings[1]), name) != ResultOK)
            return ResultNotOK;
        AFileNames.push_back(name);
        ++line;
        // The end mark is looked for only after a file was read, so an empty list fails, and so
        // does a list that runs to the end of the sub-block without the mark.
        if (line >= ASubBlock.size())
            return ResultNotOK;
        if (BeginsWithEnd(ASubBlock[line]))
            return ResultOK;
    }
}

namespace {

TResultCode ReadNewContent(const TCommandFile& file, TCorrectionUsedFileNames& correctionNames,
                           TAniSampleUsedFileNames& sampleNames,
                           TAniCorrectionUsedIndividualValues& correctionValues,
                           TAniSampleUsedIndividualValues& sampleValues,
                           TReductionKind& reductionKind) {
    // The name must match exactly; an absent or unknown reduction kind rejects the file before any
    // data set is read.
    const QString kind = file.ReadItem(FileBlock, FileReduction);
    if (kind == ReductionKindNames[ReductionKindStandard])
        reductionKind = ReductionKindStandard;
    else if (kind == ReductionKindNames[ReductionKindFlipper])
        reductionKind = ReductionKindFlipper;
    else
        return ResultNotOK;
    // A flipper sample has two file lists, for flipper on and flipper off; a standard sample has
    // one.
    const std::size_t states = reductionKind == ReductionKindFlipper ? 2 : 1;

    TBufferSubBlocks subBlocks;
    if (TBlockFile::SplitIntoSubBlocks(file.Buffer[CommandBlock], subBlocks) != ResultOK)
        return ResultNotOK;
    for (const QStringList& subBlock : subBlocks) {
        const QString dataType = TBlockFile::ReadSubItem(subBlock, SubDataType);
        // The empty hole is not among the candidates, so a data set of that type fails here just
        // like an unknown one.
        TReductionType role = NoReduction;
        for (const TReductionType candidate : {Cadmium, Water, WaterBG, SampleBG, SampleN})
            if (dataType == ReductionTypeDataTypes[candidate])
                role = candidate;
        if (role == NoReduction)
            return ResultNotOK;

        if (role != SampleN) {
            // A list that already has files means a second data set for the same role, which is
            // refused rather than merged.
            if (!correctionNames[role].empty() ||
                AniReadCommandSubBlockFileNames(subBlock, DataStandard, correctionNames[role]) !=
                    ResultOK)
                return ResultNotOK;
            TAniIndividualValue& value = correctionValues[role];
            // Values a role does not carry are set to 0.0 and not read. Reading them would give an
            // undefined value, and the test below would reject a correct file.
            value.Transmission =
                role == Cadmium ? 0.0 : TBlockFile::ReadSubItemFloat(subBlock, SubTransmission);
            value.Scaling =
                role == Water ? TBlockFile::ReadSubItemFloat(subBlock, SubScaling) : 0.0;
            if (IsUndefinedFloat(value.Transmission) || IsUndefinedFloat(value.Scaling))
                return ResultNotOK;
            continue;
        }

        // Creates the sample with one empty list per state. The references to it and to its values
        // hold for this pass only, since the next sample may move the vectors' elements.
        sampleNames.emplace_back(states);
        TSampleUsedFileNames& sample = sampleNames.back();
        TAniIndividualValue& value = sampleValues.emplace_back(ZeroValues());
        // For the standard kind the second element merely fills the array; the loop below stops
        // after one state.
        const std::array<TDataKind, 2> kinds = states == 2
                                                   ? std::array{DataFlipperOn, DataFlipperOff}
                                                   : std::array{DataStandard, DataStandard};
        for (std::size_t state = 0; state < states; ++state)
            if (AniReadCommandSubBlockFileNames(subBlock, kinds[state], sample[state]) != ResultOK)
                return ResultNotOK;
        value.Transmission = TBlockFile::ReadSubItemFloat(subBlock, SubTransmission);
        value.Scaling = TBlockFile::ReadSubItemFloat(subBlock, SubScaling);
        value.Attenuation = TBlockFile::ReadSubItemFloat(subBlock, SubAttenuation);
        value.Probability = TBlockFile::ReadSubItemFloat(subBlock, SubProbability);
        value.MinExtensionOut =
            StrToIntOrUndefined(TBlockFile::ReadSubItem(subBlock, SubExtensionOut));
        // All five values are required for a sample; one that is missing or unreadable rejects the
        // whole file.
        if (IsUndefinedFloat(value.Transmission) || IsUndefinedFloat(value.Scaling) ||
            IsUndefinedFloat(value.Attenuation) || IsUndefinedFloat(value.Probability) ||
            IsUndefinedInteger(value.MinExtensionOut))
            return ResultNotOK;
        // The results must not overwrite the inputs: they go above the last input extension.
        const std::int32_t last = LastExtension(sample);
        // With inputs up to extension 15, an output extension of 12 or 15 becomes 16 and is
        // flagged as modified, while 16 is kept.
        value.MinExtensionOutModified = value.MinExtensionOut <= last;
        if (value.MinExtensionOutModified)
            value.MinExtensionOut = last + 1;
    }
    return ResultOK;
}

} // namespace

TResultCode AniReadCommandFileContentNew(const TCommandFile& ACommandFile,
                                         TCorrectionUsedFileNames& ACorrectionFileNames,
                                         TAniSampleUsedFileNames& ASampleFileNames,
                                         TAniCorrectionUsedIndividualValues& ACorrectionValues,
                                         TAniSampleUsedIndividualValues& ASampleValues,
                                         TReductionKind& AReductionKind) {
    // Old results are cleared first, since the reading below takes a role that already has files
    // for a duplicate.
    StartCorrections(ACorrectionFileNames, ACorrectionValues);
    // The empty element 0 lets the first data set land at index 1, in line with the table rows.
    ASampleFileNames.assign(1, {});
    ASampleValues.assign(1, ZeroValues());
    const TResultCode result = ReadNewContent(ACommandFile, ACorrectionFileNames, ASampleFileNames,
                                              ACorrectionValues, ASampleValues, AReductionKind);
    if (result != ResultOK)
        ShowContentErrors();
    return result;
}

TResultCode AniReadCommandFileContentOld(const TCommandFile& ACommandFile,
                                         TCorrectionUsedFileNames& ACorrectionFileNames,
                                         TAniSampleUsedFileNames& ASampleFileNames,
                                         TAniCorrectionUsedIndividualValues& ACorrectionValues,
                                         TAniSampleUsedIndividualValues& ASampleValues,
                                         TReductionKind& AReductionKind) {
    // This layout has no entry for the reduction kind and one file list per sample, so the kind is
    // set to standard. Unlike the sub-block reader, this one goes on after an error and reports
    // once at the end.
    StartCorrections(ACorrectionFileNames, ACorrectionValues);
    ASampleFileNames.assign(1, {});
    ASampleValues.assign(1, ZeroValues());
    AReductionKind = ReductionKindStandard;
    TPlainLines lines(ACommandFile.Buffer[CommandBlock]);
    bool error = false;

    // The order is fixed, since each role is looked for only at the current position. Lines of a
    // role that come too late are met by a later read that cannot use them and end as an error.
    for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
        lines.SkipEnd();
        lines.ReadFileLines(ReductionTypeKeys[role], ACorrectionFileNames[role], error);
        // Values follow only where files were listed. Water, for instance, is its file lines, then
        // a transmission, then a scaling factor; an unused role takes no lines at all.
        if (!ACorrectionFileNames[role].empty()) {
            if (role != Cadmium)
                ACorrectionValues[role].Transmission = lines.ReadFloat(error);
            if (role == Water)
                ACorrectionValues[role].Scaling = lines.ReadFloat(error);
        }
    }
    // One smallest output extension serves for all samples and stands between the corrections and
    // the first sample.
    const std::int32_t minimumExtension = lines.ReadInteger(error);

    // The number counts up whether or not lines for it exist, so the index stays equal to the
    // number in the key: with Sample1 and Sample3 in the file, element 2 is there but empty.
    for (std::int32_t n = 1; n <= MaximumPlainSamples; ++n) {
        lines.SkipEnd();
        if (lines.AtEnd())
            break;
        TDataFileNames& files = ASampleFileNames.emplace_back(1).front();
        TAniIndividualValue& value = ASampleValues.emplace_back(ZeroValues());
        lines.ReadFileLines(SampleKey(n), files, error);
        value.MinExtensionOut = minimumExtension;
        if (files.empty())
            continue;
        value.Transmission = lines.ReadFloat(error);
        value.Scaling = lines.ReadFloat(error);
        // The last two values may be absent. Only an end mark or the end of the content shows
        // this, so a shortened sample that others follow needs its end mark; otherwise the next
        // sample's line would be read as a number.
        if (!lines.AtEnd() && !BeginsWithEnd(lines.Current())) {
            value.Attenuation = lines.ReadFloat(error);
            value.Probability = lines.ReadFloat(error);
        } else {
            value.Attenuation = 1.0;
            value.Probability = 0.0;
        }
        // With a smallest extension of 20 and a last input of 25, this sample gets 26 and is
        // flagged; the others keep 20. An undefined minimum was already noted as an error and is
        // not compared.
        if (!IsUndefinedInteger(minimumExtension) && files.back().Extension >= minimumExtension) {
            value.MinExtensionOut = files.back().Extension + 1;
            value.MinExtensionOutModified = true;
        }
    }
    // A line no sample took (a line of no role, or a sample beyond the last one searched)
    // would otherwise drop every sample after it without a word.
    if (!lines.AtEnd())
        error = true;
    if (error)
        ShowContentErrors();
    return error ? ResultNotOK : ResultOK;
}

TResultCode TransReadCommandFileContent(const QStringList& AContent,
                                        TCorrectionUsedFileNames& ACorrectionFileNames,
                                        TSampleUsedFileNames& ASampleFileNames) {
    // The same line-by-line reading as the old data reduction layout, but with file lines alone:
    // no values follow them. Cadmium has to come before the empty hole, and both before the
    // samples.
    TPlainLines lines(AContent);
    bool error = false;
    for (const TReductionType role : {Cadmium, Empty}) {
        ACorrectionFileNames[role].clear();
        lines.SkipEnd();
        lines.ReadFileLines(ReductionTypeKeys[role], ACorrectionFileNames[role], error);
    }
    ASampleFileNames.assign(1, {});
    for (std::int32_t n = 1; n <= MaximumPlainSamples; ++n) {
        lines.SkipEnd();
        if (lines.AtEnd())
            break;
        // The element is added even if the number has no lines, which keeps index and sample
        // number equal.
        lines.ReadFileLines(SampleKey(n), ASampleFileNames.emplace_back(), error);
    }
    // Lines left over here fitted no role or sample in the expected order; without this test their
    // files would be lost unnoticed.
    if (!lines.AtEnd())
        error = true;
    if (error)
        ShowContentErrors();
    return error ? ResultNotOK : ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Writers

namespace {

// Run in 8 columns, extension in 6, then five blanks, so that the dash falls at position 19, below
// the one in FileListHead.
QString FileLine(const TDataFileName& name, const TBlockFileHeader& header) {
    return FormatInteger(name.Run, 8) + FormatInteger(name.Extension, 6) + u"     - "_s +
           GetHeaderItemValue(header, SampleBlock, SampleName);
}

// The file lines of a row, each after the key column when there is a key, then "End".
void AddFileLines(const TAniTablePageContent& row, TCommandFile& file, const QString& key) {
    // There may be fewer headers than names; a file without one is written with the sample name of
    // an empty header.
    for (std::size_t i = 0; i < row.FileNames.size(); ++i) {
        const TBlockFileHeader header =
            i < row.FileHeaders.size() ? row.FileHeaders[i] : TBlockFileHeader{};
        const QString line = FileLine(row.FileNames[i], header);
        // Padding to 17 leaves at least one blank behind each key in use, and LineHasKey needs
        // that blank to recognise the line.
        file.AddContentLine(key.isEmpty() ? line : key.leftJustified(17) + line);
    }
    // Both ways of reading rely on this mark: the sub-block reader fails without it, and the plain
    // reader skips it between groups.
    file.AddContentLine(CommonLogTexts().End);
}

QString NotUsedLine(TReductionType role) {
    return u'*' + FormatText(CommonLogTexts().DataTypeNotUsed, {ReductionTypeKeys[role]});
}

QString DataTypeComment(const QString& key) {
    return u"*Data type: \""_s + key + u'"';
}

std::int32_t PageCount(const TAniCommandTables& tables) {
    return static_cast<std::int32_t>(tables.SampleTableContents.size());
}

// The first page gives the count for all pages. Row 0 is included although it holds no sample, so
// loops over samples start at 1.
std::int32_t RowCount(const TAniCommandTables& tables) {
    return tables.SampleTableContents.empty()
               ? 0
               : static_cast<std::int32_t>(tables.SampleTableContents.front().size());
}

const TAniTablePageContent& SampleRow(const TAniCommandTables& tables, std::int32_t page,
                                      std::int32_t row) {
    // A page shorter than the first yields this shared empty row, which callers treat as a row
    // without files. The page itself must exist; it is not checked.
    static const TAniTablePageContent none;
    const auto& rows = tables.SampleTableContents[static_cast<std::size_t>(page)];
    return static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)] : none;
}

const QString& SampleValueText(const TAniCommandTables& tables, std::int32_t page, std::int32_t row,
                               std::int32_t column) {
    // Here a missing page or row yields an empty text. The column must lie between
    // TransmissionColumn and ProbabilityColumn, because the texts of a row are stored from the
    // transmission on.
    static const QString none;
    if (static_cast<std::size_t>(page) >= tables.SampleValueTexts.size())
        return none;
    const auto& rows = tables.SampleValueTexts[static_cast<std::size_t>(page)];
    if (static_cast<std::size_t>(row) >= rows.size())
        return none;
    return rows[static_cast<std::size_t>(row)]
               [static_cast<std::size_t>(column - TransmissionColumn)];
}

// The rules of the cell editors: transmissions and scaling factors divide, so they must be
// greater than 0; attenuation and probability may be 0.
bool ValueTextValid(const QString& text, std::int32_t column) {
    const double value = StrToFloatOrUndefined(text);
    if (IsUndefinedFloat(value))
        return false;
    // Relies on transmission and scaling coming before the other two columns. A 0 is refused for a
    // transmission and accepted for an attenuation; negative numbers are refused in every column.
    return column <= ScalingColumn ? value > 0.0 : value >= 0.0;
}

} // namespace

// Checks in three stages: complete rows, output extension, typed values. A failing stage ends the
// check, so the fields of later stages then keep their initial state.
TResultCode CheckAniCommandTables(const TAniCommandTables& ATables, TAniCommandCheck& ACheck) {
    ACheck = TAniCommandCheck{};
    ACheck.ShownPage = ATables.CurrentPage;
    const std::int32_t pages = PageCount(ATables);
    const std::int32_t rows = RowCount(ATables);

    // A row is incomplete if some pages have files for it and others do not, such as flipper on
    // without flipper off. A row empty on every page is simply unused, and with a single page no
    // row can be incomplete.
    for (std::int32_t row = 1; row < rows; ++row) {
        bool some = false;
        bool all = true;
        for (std::int32_t page = 0; page < pages; ++page) {
            const bool files = !SampleRow(ATables, page, row).FileNames.empty();
            some = some || files;
            all = all && files;
        }
        if (some && !all)
            ACheck.IncompleteRows.push_back(row);
    }
    if (!ACheck.IncompleteRows.empty())
        return ResultNotOK;

    // The flipper outputs take the extensions e + 100, e + 200 and e + 300.
    ACheck.ExtensionMinimum = ATables.MaxInputExtension + 1;
    // Keeping 300 free at the top leaves room for the highest flipper output, e + 300.
    ACheck.ExtensionMaximum =
        ATables.ReductionKind == ReductionKindFlipper ? MaximumExtension - 300 : MaximumExtension;
    const std::int32_t extension = StrToIntOrUndefined(ATables.ExtensionOutText);
    ACheck.ExtensionValid = !IsUndefinedInteger(extension) &&
                            extension >= ACheck.ExtensionMinimum &&
                            extension <= ACheck.ExtensionMaximum;
    if (!ACheck.ExtensionValid)
        return ResultNotOK;

    // Cadmium is left out because it has no typed values. The texts of roles without files are not
    // judged either, since they are not written.
    for (const TReductionType role : {Water, WaterBG, SampleBG}) {
        if (ATables.Corrections[role].FileNames.empty())
            continue;
        // For corrections the page is 0 and the row is the number of the role, not that of a
        // sample.
        if (!ValueTextValid(ATables.CorrectionTransmissionTexts[role], TransmissionColumn))
            ACheck.InvalidCells.push_back({0, static_cast<std::int32_t>(role), TransmissionColumn});
        if (role == Water && !ValueTextValid(ATables.CorrectionScalingTexts[role], ScalingColumn))
            ACheck.InvalidCells.push_back({0, static_cast<std::int32_t>(role), ScalingColumn});
    }
    // Corrections and samples share one list, and a correction cell looks like a cell of page 0.
    // This count marks where the sample cells begin.
    ACheck.InvalidCorrectionCells = ACheck.InvalidCells.size();
    for (std::int32_t page = 0; page < pages; ++page) {
        bool pageErrors = false;
        for (std::int32_t row = 1; row < rows; ++row) {
            if (SampleRow(ATables, page, row).FileNames.empty())
                continue;
            for (std::int32_t column = TransmissionColumn; column <= ProbabilityColumn; ++column)
                if (!ValueTextValid(SampleValueText(ATables, page, row, column), column)) {
                    ACheck.InvalidCells.push_back({page, row, column});
                    pageErrors = true;
                }
        }
        // The window stops paging where it finds errors, so that they stay shown.
        if (pageErrors) {
            // Invalid cells on later pages are therefore not in the list; they turn up at the next
            // check, once this page is corrected.
            ACheck.ShownPage = page;
            break;
        }
    }
    return ACheck.InvalidCells.empty() ? ResultOK : ResultNotOK;
}

// Follows the order of the check, so the user sees the stage that failed. After a successful check
// no message appears.
void ShowAniCommandCheck(const TAniCommandCheck& ACheck) {
    if (!ACheck.IncompleteRows.empty()) {
        QStringList lines;
        for (const std::int32_t row : ACheck.IncompleteRows)
            lines << FormatText(UserText(ComFileContentTexts.NotEnoughDataFiles),
                                {QString::number(row)});
        ShowMessageBoxWithDetails(UserText(ComFileContentTexts.CreateCommandFileError), lines,
                                  MessageTitle, OK, Warning);
    } else if (!ACheck.ExtensionValid) {
        ShowMessageBox(
            OutputExtensionRangeMessage(ACheck.ExtensionMinimum, ACheck.ExtensionMaximum),
            MessageTitle, OK, Error);
    } else if (!ACheck.InvalidCells.empty()) {
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors,
                                  {QString::number(ACheck.InvalidCells.size())}),
                       MessageTitle, OK, Error);
    }
}

// Replaces the whole content of the command file. Typed texts are written as they stand, so the
// tables should have passed CheckAniCommandTables.
void EmitAniCommandFile(const TAniCommandTables& ATables, TCommandFile& ACommandFile) {
    ACommandFile.Clear();
    ACommandFile.TypeOfFile = AniCommand2;
    ACommandFile.WriteItem(FileBlock, FileType, FileTypeTable[AniCommand2].Code);
    ACommandFile.WriteItem(FileBlock, FileReduction, ReductionKindNames[ATables.ReductionKind]);
    ACommandFile.WriteItemYesNo(FileBlock, FileLogging, true);
    ACommandFile.WriteItemNumber(DefaultBlock, DefaultDeadtime, GlobalSettings.DetectorDeadtime);
    ACommandFile.WriteItemDefaultNormalizer(GlobalSettings.Normalizer);

    for (const TReductionType role : {Cadmium, Water, WaterBG, SampleBG}) {
        const TAniTablePageContent& row = ATables.Corrections[role];
        ACommandFile.AddContentLine(QString());
        // An unused role leaves only a remark and no data set, so the reader keeps its empty list
        // and zero values.
        if (row.FileNames.empty()) {
            ACommandFile.AddContentLine(NotUsedLine(role));
            continue;
        }
        ACommandFile.AddContentLine(DataSetTag);
        ACommandFile.AddContentLine(
            TBlockFile::MakeSubItemLine(SubDataType, ReductionTypeDataTypes[role]));
        // Which values are written here has to agree with ReadNewContent: it demands a
        // transmission for all corrections but cadmium, and a scaling factor for water.
        if (role != Cadmium)
            ACommandFile.AddContentLine(TBlockFile::MakeSubItemLine(
                SubTransmission, ATables.CorrectionTransmissionTexts[role]));
        if (role == Water)
            ACommandFile.AddContentLine(
                TBlockFile::MakeSubItemLine(SubScaling, ATables.CorrectionScalingTexts[role]));
        ACommandFile.AddContentLine(DataKindNames[DataStandard]);
        ACommandFile.AddContentLine(FileListHead);
        AddFileLines(row, ACommandFile, QString());
    }

    const std::int32_t pages = PageCount(ATables);
    // The values of a sample are written once for all its states, taken from the page shown. The
    // inner maximum keeps the range valid without pages: a page of 5 becomes 1 with two pages and
    // 0 with none.
    const std::int32_t page = std::clamp(ATables.CurrentPage, 0, std::max(pages - 1, 0));
    const std::array<TDataKind, 2> kinds = ATables.ReductionKind == ReductionKindFlipper
                                               ? std::array{DataFlipperOn, DataFlipperOff}
                                               : std::array{DataStandard, DataStandard};
    for (std::int32_t row = 1; row < RowCount(ATables); ++row) {
        // The first page decides whether a row is used; a passed check guarantees that the other
        // pages then have files for it too.
        if (pages == 0 || SampleRow(ATables, 0, row).FileNames.empty())
            continue;
        ACommandFile.AddContentLine(QString());
        ACommandFile.AddContentLine(DataSetTag);
        ACommandFile.AddContentLine(
            TBlockFile::MakeSubItemLine(SubDataType, ReductionTypeDataTypes[SampleN]));
        // In the order of the columns, because the loop below pairs each column with its item by
        // position.
        const std::array<TSubItem, 4> items = {SubTransmission, SubScaling, SubAttenuation,
                                               SubProbability};
        for (std::int32_t column = TransmissionColumn; column <= ProbabilityColumn; ++column)
            ACommandFile.AddContentLine(TBlockFile::MakeSubItemLine(
                items[static_cast<std::size_t>(column - TransmissionColumn)],
                SampleValueText(ATables, page, row, column)));
        ACommandFile.AddContentLine(
            TBlockFile::MakeSubItemLine(SubExtensionOut, ATables.ExtensionOutText));
        // The limit of 2 keeps the index inside the array of kinds. Page 0 goes out as flipper on
        // and page 1 as flipper off.
        for (std::int32_t state = 0; state < pages && state < 2; ++state) {
            ACommandFile.AddContentLine(DataKindNames[kinds[static_cast<std::size_t>(state)]]);
            ACommandFile.AddContentLine(FileListHead);
            AddFileLines(SampleRow(ATables, state, row), ACommandFile, QString());
        }
    }
}

std::int32_t TTransCommandCheck::ErrorCount() const {
    return static_cast<std::int32_t>(std::count(AreaInvalid.begin(), AreaInvalid.end(), true));
}

// Area holds the low and high X, then the low and high Y, counted from 0: a detector of 128 by 128
// cells gives 0, 127, 0, 127. EmitTransCommandFile takes the limits from the check, so they are
// filled in for the full detector too.
TResultCode CheckTransCommandTables(const TTransCommandTables& ATables,
                                    TTransCommandCheck& ACheck) {
    ACheck = TTransCommandCheck{};
    const std::int32_t highX = GlobalSettings.DetectorSizeX - 1;
    const std::int32_t highY = GlobalSettings.DetectorSizeY - 1;
    if (ATables.FullDetector) {
        ACheck.Area = {0, highX, 0, highY};
        return ResultOK;
    }
    // All four texts are converted before the first test, because the upper limits are compared
    // with the lower ones.
    for (std::size_t i = 0; i < 4; ++i)
        ACheck.Area[i] = StrToIntOrUndefined(ATables.AreaTexts[i]);
    const auto check = [&ACheck](std::size_t i, std::int32_t low, std::int32_t high) {
        const std::int32_t value = ACheck.Area[i];
        ACheck.AreaInvalid[i] = IsUndefinedInteger(value) || value < low || value > high;
    };
    check(0, 0, highX);
    // The typed lower limit is the least value allowed for the upper one: 10 to 5 is refused, 10
    // to 10 is a strip one cell wide.
    check(1, ACheck.Area[0], highX);
    check(2, 0, highY);
    check(3, ACheck.Area[2], highY);
    return ACheck.ErrorCount() == 0 ? ResultOK : ResultNotOK;
}

void ShowTransCommandCheck(const TTransCommandCheck& ACheck) {
    if (ACheck.ErrorCount() > 0)
        ShowMessageBox(
            FormatText(CommonTexts().InputValueErrors, {QString::number(ACheck.ErrorCount())}),
            MessageTitle, OK, Error);
}

// ACheck must come from a successful CheckTransCommandTables on the same tables, since the area is
// written from it and not from the typed texts.
void EmitTransCommandFile(const TTransCommandTables& ATables, const TTransCommandCheck& ACheck,
                          TCommandFile& ACommandFile) {
    ACommandFile.Clear();
    ACommandFile.TypeOfFile = TransCommand;
    ACommandFile.WriteItem(FileBlock, FileType, FileTypeTable[TransCommand].Code);
    ACommandFile.WriteItemYesNo(FileBlock, FileLogging, true);
    ACommandFile.WriteItemNumber(DefaultBlock, DefaultDeadtime, GlobalSettings.DetectorDeadtime);
    ACommandFile.WriteItemDefaultNormalizer(GlobalSettings.Normalizer);
    QStringList area;
    for (const std::int32_t value : ACheck.Area)
        area << QString::number(value);
    // One item holds all four limits, for example "0,127,0,127".
    ACommandFile.WriteItem(DefaultBlock, DefaultAreaLimits, area.join(u','));
    ACommandFile.WriteItem(DefaultBlock, DefaultMaskFile, ATables.MaskFileText);

    const auto addBlock = [&ACommandFile](const QString& key, const TAniTablePageContent& row) {
        ACommandFile.AddContentLine(QString());
        ACommandFile.AddContentLine(DataTypeComment(key));
        ACommandFile.AddContentLine(TransRule);
        // Everything written for an unused block begins with an asterisk or is blank, so the
        // reader passes over it and the list stays empty.
        if (row.FileNames.empty()) {
            ACommandFile.AddContentLine(TransNotUsed);
            return;
        }
        ACommandFile.AddContentLine(TransFileListHead);
        AddFileLines(row, ACommandFile, key);
    };
    for (const TReductionType role : {Cadmium, Empty})
        addBlock(ReductionTypeKeys[role], ATables.Corrections[role]);
    // Samples are numbered by the rows in use, not by their place in the table: with files in rows
    // 1 and 3 the file holds Sample1 and Sample2, and reading it back gives rows without a gap.
    std::int32_t number = 0;
    for (std::size_t row = 1; row < ATables.Samples.size(); ++row)
        if (!ATables.Samples[row].FileNames.empty())
            addBlock(SampleKey(++number), ATables.Samples[row]);
}
