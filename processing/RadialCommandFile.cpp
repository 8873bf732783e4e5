/*
 * Carries the settings of a radial averaging between a command file, a run and the input fields of
 * a window. For a run, ReadRadialSettings takes the default block and RadialReadCommandFileContent
 * the content lines, with fallback values handed in by its caller. For the window,
 * CheckRadialCommandInput marks the inputs that break their rule, EmitRadialCommandFile turns the
 * texts into a command file, and AdoptRadialCommandFile fills the texts from one. Writing does no
 * checking of its own, so the check has to come first. Reading goes on after a bad value, so one
 * pass covers the whole input.
 */
#include "processing/RadialCommandFile.h"

#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// A keyword's position is cast straight to TRadialCalcMode when a file is read, and the window's
// choice index picks the keyword when one is written, so the order here must follow the
// enumeration.
const QStringList RadialCalcModeKeys = {u"INT(Q)"_s, u"INT(2THETA)"_s, u"INT(CELL)"_s};
// Positions are cast to TRadialSin2Psi in the same way; NO has to stay first, as it is the value 0
// that ReadRadialSettings falls back on.
const QStringList RadialSin2PsiKeys = {u"NO"_s, u"HORIZONTAL"_s, u"VERTICAL"_s};
const QStringList RadialCalcModeNames = {u"Q"_s, u"2Theta"_s, u"Cell"_s};

namespace {

// Starts with an asterisk, which makes the content reader skip it as a comment line.
const QString ContentHead =
    u"* Run    Ext-In  Ext-Out  Lambda    SD    BC-X   BC-Y   - SampleName"_s;
// An undefined value in a content line.
const QString UndefinedField = u"   *  "_s;
// Run, input extension, output extension, wavelength, distance and the two beam centre
// coordinates. The dash and sample name that follow are not needed, so a line without them is
// still accepted.
constexpr qsizetype ContentFields = 7;

// Tests for the undefined value first, so that the result does not depend on how that marker
// compares with 0.
bool IsPositive(double value) {
    return !IsUndefinedFloat(value) && value > 0;
}

// The keyword's index in the list; the default for a missing item, no value for any other text.
std::optional<std::int32_t> KeywordIndex(const TCommandFile& file, TItem item,
                                         const QStringList& keys, std::int32_t missing) {
    // Absence has to be told apart before the list lookup: a missing item is acceptable and gets
    // the default, while a misspelt keyword must make the settings invalid.
    if (file.ReadItem(DefaultBlock, item) == ItemNotFound)
        return missing;
    const std::int32_t index = file.ItemIndexInList(DefaultBlock, item, keys);
    if (IsUndefinedInteger(index))
        return std::nullopt;
    return index;
}

} // namespace

// Returns ResultNotOK when any value is missing or unusable, yet still fills in every setting it
// can. The caller must therefore go by the result and not by the contents of ASettings. AMask
// needs its data size set beforehand, because a mask file is loaded for exactly that size; without
// a mask item it is left as it came.
TResultCode ReadRadialSettings(const TCommandFile& ACommandFile, TRadialSettings& ASettings,
                               TAniMaskFile& AMask) {
    const TCommandFile& file = ACommandFile;
    TRadialSettings& s = ASettings;
    TRadialAveraging& a = s.Averaging;
    bool valid = true;
    // Reads a required item: a missing or unreadable one clears the flag for good, and later good
    // values cannot set it again.
    const auto number = [&](TItem item) {
        const double value = file.ReadItemFloat(DefaultBlock, item);
        valid = valid && !IsUndefinedFloat(value);
        return value;
    };
    // A missing item counts as 0 here, which for a resolution means no x errors; only a text that
    // is present but unreadable is an error.
    const auto optionalNumber = [&](TItem item) {
        const double value = file.ReadItemFloatOrDefault(DefaultBlock, item, 0.0);
        valid = valid && !IsUndefinedFloat(value);
        return value;
    };

    // A wavelength, distance or step width of 0 or less leaves Q, 2theta or the bins without
    // meaning; the window never writes one.
    s.Lambda = number(DefaultLambda);
    s.SD = number(DefaultSD);
    s.BeamcenterX = number(DefaultBeamcenterX);
    s.BeamcenterY = number(DefaultBeamcenterY);
    a.RadialSteps = number(DefaultRadialSteps);
    valid = valid && IsPositive(s.Lambda) && IsPositive(s.SD) && IsPositive(a.RadialSteps);

    s.UseDefault = file.ReadItemYesNo(DefaultBlock, DefaultUseDefault);
    valid = valid && s.UseDefault != Undefined;

    // Only the upper limit is tested. A count of 0 or less passes and gives a run without sectors,
    // whereas the window's own check demands at least 1.
    a.NumberOfSectors = file.ReadItemInteger(DefaultBlock, DefaultSectors);
    valid = valid && !IsUndefinedInteger(a.NumberOfSectors) &&
            a.NumberOfSectors <= MaximumRadialSectors;
    a.SectorStart = number(DefaultSectorStart);
    a.SectorWidth = number(DefaultSectorWidth);
    a.SectorIncrement = number(DefaultSectorIncrement);
    const TYesNoItem opposite =
        file.ReadItemYesNoOrDefault(DefaultBlock, DefaultSectorOpposite, Yes);
    valid = valid && opposite != Undefined;
    a.SectorOpposite = opposite == Yes;

    const QString maskFile = file.ReadItem(DefaultBlock, DefaultMaskFile);
    // The load stands left of the && so that it is carried out even when an earlier item was
    // already invalid.
    if (maskFile != ItemNotFound)
        valid = AMask.LoadFromFile(maskFile, {AMask.DataSizeX(), AMask.DataSizeY()}) == ResultOK &&
                valid;

    const std::optional<std::int32_t> calcMode =
        KeywordIndex(file, DefaultCalcMode, RadialCalcModeKeys, IntQ);
    const std::optional<std::int32_t> sin2Psi = KeywordIndex(
        file, DefaultMagFit, RadialSin2PsiKeys, static_cast<std::int32_t>(TRadialSin2Psi::None));
    valid = valid && calcMode && sin2Psi;
    // The fallbacks only keep the enumerations within their range when a keyword was not
    // recognised; the result is already ResultNotOK then.
    a.CalcMode = static_cast<TRadialCalcMode>(calcMode.value_or(IntQ));
    a.Sin2Psi = static_cast<TRadialSin2Psi>(sin2Psi.value_or(0));
    a.ResolutionLambda = optionalNumber(DefaultResolutionLambda);
    a.ResolutionBeam = optionalNumber(DefaultResolutionBeam);
    return valid ? ResultOK : ResultNotOK;
}

// AFileNames and AIndividualValues are parallel lists: entry i of one belongs to entry i of the
// other. Bad lines are passed over and reported in a single message at the end, so after
// ResultNotOK the lists may hold the lines that could be read.
TResultCode RadialReadCommandFileContent(const QStringList& AContent, double ADefaultLambda,
                                         double ADefaultSD, double ADefaultBCX, double ADefaultBCY,
                                         TYesNoItem AUseDefault, TDataFileNames& AFileNames,
                                         TRadialIndividualValues& AIndividualValues) {
    AFileNames.clear();
    AIndividualValues.clear();
    bool error = false;
    TSplitString split;
    for (const QString& line : AContent) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(u'*'))
            continue;
        if (text.startsWith(CommonLogTexts().End))
            break;
        split.Split(text);
        if (split.NumberOfSubStrings < ContentFields) {
            error = true;
            continue;
        }
        const auto field = [&split](qsizetype i) { return split.SubStrings[i]; };
        TDataFileName name;
        if (MakeDataFileName(StrToIntOrUndefined(field(0)), StrToIntOrUndefined(field(1)), name) !=
            ResultOK) {
            error = true;
            continue;
        }
        // Both lists grow together before the output extension is examined, so an error there
        // leaves them equally long.
        AFileNames.push_back(name);
        TRadialIndividualValue& value = AIndividualValues.emplace_back();
        value.MinExtensionOut = StrToIntOrUndefined(field(2));
        if (IsUndefinedInteger(value.MinExtensionOut)) {
            error = true;
            continue;
        }
        // Output must lie above the input's extension, or the curves could take the place of the
        // data they come from. Input extension 5 with a minimum of 3 or 5 becomes 6, and the flag
        // records that the line's number was changed; a minimum of 8 stays.
        if (name.Extension >= value.MinExtensionOut) {
            value.MinExtensionOut = name.Extension + 1;
            value.MinExtensionOutModified = true;
        }
        // Only an explicit No lets a line's own numbers count; with Yes or an undefined answer the
        // defaults apply to every file.
        const bool own = AUseDefault == No;
        // The asterisk written for an unknown value does not read as a number, so that single
        // field falls back to its default while the others on the line keep their own values.
        const auto valueOr = [own](const QString& text, double defaultValue) {
            const double read = own ? StrToFloatOrUndefined(text) : UndefinedFloat;
            return IsUndefinedFloat(read) ? defaultValue : read;
        };
        value.LambdaIn = valueOr(field(3), ADefaultLambda);
        value.SDIn = valueOr(field(4), ADefaultSD);
        value.BCXIn = valueOr(field(5), ADefaultBCX);
        value.BCYIn = valueOr(field(6), ADefaultBCY);
    }
    // Content without a single data file cannot come from the window and runs nothing.
    if (AFileNames.empty())
        error = true;
    if (error)
        ShowMessageBox(CommonTexts().CommandContentErrors, TitlePrefix, OK, Error);
    return error ? ResultNotOK : ResultOK;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// CountOfThings and Extension need whole numbers within limits; the other three accept fractions
// and differ only in how they treat 0 and negative values.
enum TInputRule : std::uint8_t { AnyNumber, Positive, NotNegative, CountOfThings, Extension };

// By TRadialInput, the edits only.
constexpr std::array<TInputRule, RadialTextInputCount> InputRules = {
    Positive, Positive,    AnyNumber, AnyNumber,   CountOfThings, NotNegative,
    Positive, NotNegative, Positive,  NotNegative, NotNegative,   Extension};

// Relies on the sector inputs being numbered consecutively, from the number of sectors to the
// increment.
bool IsSectorInput(std::size_t input) {
    return input >= RadialInputSectors && input <= RadialInputSectorIncrement;
}

// An undefined text fails under every rule, AnyNumber included. For an extension the lower limit
// is exclusive: with a highest input extension of 3, the text 3 is refused and 4 is the first to
// pass.
bool TextFitsRule(const QString& text, TInputRule rule, std::int32_t maxInputExtension) {
    if (rule == CountOfThings || rule == Extension) {
        const std::int32_t value = StrToIntOrUndefined(text);
        if (IsUndefinedInteger(value))
            return false;
        return rule == CountOfThings ? value >= 1 && value <= MaximumRadialSectors
                                     : value > maxInputExtension && value <= MaximumExtension;
    }
    const double value = StrToFloatOrUndefined(text);
    if (IsUndefinedFloat(value))
        return false;
    return rule == AnyNumber || (rule == Positive ? value > 0 : value >= 0);
}

double InputNumber(const TRadialCommandInput& input, TRadialInput which) {
    return StrToFloatOrUndefined(input.Texts[which]);
}

// A value of a content line, or the asterisk of a value the header did not have.
QString ContentField(TItem item, double value, int width) {
    // Padding never shortens a text, so a long number widens its column instead of losing digits.
    // At width 7 the six-character undefined field gains one leading blank.
    const QString text = IsUndefinedFloat(value) ? UndefinedField : FormatItemValue(item, value);
    return text.rightJustified(width);
}

} // namespace

std::int32_t TRadialCommandCheck::ErrorCount() const {
    return static_cast<std::int32_t>(std::count(Invalid.begin(), Invalid.end(), true));
}

// Starts from a cleared check, so marks of an earlier call do not linger. Every input is judged,
// which lets the message give the full number of errors.
TResultCode CheckRadialCommandInput(const TRadialCommandInput& AInput,
                                    TRadialCommandCheck& ACheck) {
    ACheck = TRadialCommandCheck{};
    // With the full detector chosen, the sector texts are not written to the file, so whatever
    // they hold must not block it.
    for (std::size_t i = 0; i < InputRules.size(); ++i)
        if (!(AInput.FullDetector && IsSectorInput(i)))
            ACheck.Invalid[i] =
                !TextFitsRule(AInput.Texts[i], InputRules[i], AInput.MaxInputExtension);
    // Rejects both -1 for no selection and the index just past the last keyword, which
    // AdoptRadialCommandFile sets for an unrecognised one.
    const auto choiceValid = [](std::int32_t index, int count) {
        return index >= 0 && index < count;
    };
    ACheck.Invalid[RadialInputCalcMode] = !choiceValid(AInput.CalcModeIndex, RadialCalcModeCount);
    ACheck.Invalid[RadialInputSin2Psi] = !choiceValid(AInput.Sin2PsiIndex, RadialSin2PsiCount);
    return ACheck.ErrorCount() == 0 ? ResultOK : ResultNotOK;
}

void ShowRadialCommandCheck(const TRadialCommandCheck& ACheck) {
    if (ACheck.ErrorCount() > 0)
        ShowMessageBox(
            FormatText(CommonTexts().InputValueErrors, {QString::number(ACheck.ErrorCount())}),
            TitlePrefix, OK, Error);
}

// Replaces the whole content of ACommandFile. The texts must have passed CheckRadialCommandInput:
// an unreadable number would go on as an undefined value, and a choice index outside its list
// would write an empty keyword.
void EmitRadialCommandFile(const TRadialCommandInput& AInput, TCommandFile& ACommandFile) {
    TCommandFile& file = ACommandFile;
    file.Clear();
    file.TypeOfFile = RadCommand;
    file.WriteItem(FileBlock, FileType, FileTypeTable[RadCommand].Code);
    file.WriteItemYesNo(FileBlock, FileLogging, true);

    file.WriteItemNumber(DefaultBlock, DefaultLambda, InputNumber(AInput, RadialInputLambda));
    file.WriteItemNumber(DefaultBlock, DefaultSD, InputNumber(AInput, RadialInputSD));
    file.WriteItemNumber(DefaultBlock, DefaultBeamcenterX, InputNumber(AInput, RadialInputBCX));
    file.WriteItemNumber(DefaultBlock, DefaultBeamcenterY, InputNumber(AInput, RadialInputBCY));
    file.WriteItemYesNo(DefaultBlock, DefaultUseDefault, AInput.UseDefault);
    file.WriteItemNumber(DefaultBlock, DefaultRadialSteps, InputNumber(AInput, RadialInputSteps));
    // The whole detector is one sector of 180 degrees, which takes every cell.
    TRadialAveraging sectors;
    // The default-constructed values are what AdoptRadialCommandFile later recognises as the full
    // detector: 1 sector, start 0, width 180, increment 0, opposite sectors included. Changing
    // them on one side only would break the round trip.
    if (!AInput.FullDetector) {
        sectors.NumberOfSectors = StrToIntOrUndefined(AInput.Texts[RadialInputSectors]);
        sectors.SectorStart = InputNumber(AInput, RadialInputSectorStart);
        sectors.SectorWidth = InputNumber(AInput, RadialInputSectorWidth);
        sectors.SectorIncrement = InputNumber(AInput, RadialInputSectorIncrement);
        sectors.SectorOpposite = AInput.SectorOpposite;
    }
    file.WriteItemNumber(DefaultBlock, DefaultSectors, sectors.NumberOfSectors);
    file.WriteItemNumber(DefaultBlock, DefaultSectorStart, sectors.SectorStart);
    file.WriteItemNumber(DefaultBlock, DefaultSectorWidth, sectors.SectorWidth);
    file.WriteItemNumber(DefaultBlock, DefaultSectorIncrement, sectors.SectorIncrement);
    file.WriteItemYesNo(DefaultBlock, DefaultSectorOpposite, sectors.SectorOpposite);
    file.WriteItem(DefaultBlock, DefaultMaskFile, AInput.MaskFileName);
    file.WriteItem(DefaultBlock, DefaultCalcMode, RadialCalcModeKeys.value(AInput.CalcModeIndex));
    file.WriteItem(DefaultBlock, DefaultMagFit, RadialSin2PsiKeys.value(AInput.Sin2PsiIndex));
    file.WriteItemNumber(DefaultBlock, DefaultResolutionLambda,
                         InputNumber(AInput, RadialInputResolutionLambda));
    file.WriteItemNumber(DefaultBlock, DefaultResolutionBeam,
                         InputNumber(AInput, RadialInputResolutionBeam));

    file.AddContentLine(ContentHead);
    // One minimum serves all files; when the lines are read back, it is raised for a file whose
    // own extension is not below it.
    const std::int32_t extensionOut = StrToIntOrUndefined(AInput.Texts[RadialInputExtension]);
    for (std::size_t i = 0; i < AInput.FileNames.size(); ++i) {
        const TDataFileName& name = AInput.FileNames[i];
        // The values and headers may be shorter lists than the file names; files beyond their end
        // get default-constructed ones, so every name still receives a line.
        const TRadialIndividualValue value = i < AInput.IndividualValues.size()
                                                 ? AInput.IndividualValues[i]
                                                 : TRadialIndividualValue{};
        const TBlockFileHeader header =
            i < AInput.FileHeaders.size() ? AInput.FileHeaders[i] : TBlockFileHeader{};
        // The blanks between the fields keep neighbouring numbers apart even when one fills or
        // exceeds its width.
        file.AddContentLine(FormatInteger(name.Run, 7) + u"   "_s +
                            FormatInteger(name.Extension, 3) + u"      "_s +
                            FormatInteger(extensionOut, 3) + u"   "_s +
                            ContentField(DefaultLambda, value.LambdaIn, 7) + u' ' +
                            ContentField(DefaultSD, value.SDIn, 7) + u' ' +
                            ContentField(DefaultBeamcenterX, value.BCXIn, 6) + u' ' +
                            ContentField(DefaultBeamcenterY, value.BCYIn, 6) + u"  - "_s +
                            GetHeaderItemValue(header, SampleBlock, SampleName));
    }
    // The reader stops at this line, so anything placed after it would be ignored.
    file.AddContentLine(CommonLogTexts().End);
}

// Marks only values that are missing or unreadable; ranges are left to CheckRadialCommandInput, so
// a wavelength of 0 is shown unmarked here. The content lines are not read, and the file names and
// output extension in AInput stay as they were.
TResultCode AdoptRadialCommandFile(const TCommandFile& ACommandFile, TRadialCommandInput& AInput,
                                   TRadialCommandCheck& ACheck) {
    const TCommandFile& file = ACommandFile;
    ACheck = TRadialCommandCheck{};
    const auto number = [&](TRadialInput input, TItem item) {
        const double value = file.ReadItemFloat(DefaultBlock, item);
        AInput.Texts[input] = FormatItemValue(item, value).trimmed();
        ACheck.Invalid[input] = IsUndefinedFloat(value);
    };
    number(RadialInputLambda, DefaultLambda);
    number(RadialInputSD, DefaultSD);
    number(RadialInputBCX, DefaultBeamcenterX);
    number(RadialInputBCY, DefaultBeamcenterY);
    // Anything but a clear Yes, a missing item included, becomes No without a mark, although
    // ReadRadialSettings treats an undefined answer as an error.
    AInput.UseDefault = file.ReadItemYesNo(DefaultBlock, DefaultUseDefault) == Yes;
    const QString maskFile = file.ReadItem(DefaultBlock, DefaultMaskFile);
    AInput.MaskFileName = maskFile == ItemNotFound ? QString() : maskFile;

    const std::int32_t sectors = file.ReadItemInteger(DefaultBlock, DefaultSectors);
    AInput.Texts[RadialInputSectors] =
        IsUndefinedInteger(sectors) ? QString() : QString::number(sectors);
    ACheck.Invalid[RadialInputSectors] = IsUndefinedInteger(sectors);
    number(RadialInputSectorStart, DefaultSectorStart);
    number(RadialInputSectorWidth, DefaultSectorWidth);
    number(RadialInputSectorIncrement, DefaultSectorIncrement);
    AInput.SectorOpposite =
        file.ReadItemYesNoOrDefault(DefaultBlock, DefaultSectorOpposite, Yes) == Yes;
    // Reads the text back instead of using the file's number, so the full detector is recognised
    // by what the window displays after formatting.
    const auto shown = [&AInput](TRadialInput input) {
        return StrToFloatOrUndefined(AInput.Texts[input]);
    };
    bool sectorErrors = false;
    for (std::size_t i = RadialInputSectors; i <= RadialInputSectorIncrement; ++i)
        sectorErrors = sectorErrors || ACheck.Invalid[i];
    // All five conditions are needed. A single sector of 180 degrees starting at 90, for example,
    // stays a sector setting, so that its start remains visible and is written again unchanged.
    AInput.FullDetector = !sectorErrors && sectors == 1 && shown(RadialInputSectorStart) == 0 &&
                          shown(RadialInputSectorWidth) == 180 &&
                          shown(RadialInputSectorIncrement) == 0 && AInput.SectorOpposite;

    number(RadialInputSteps, DefaultRadialSteps);
    const auto choice = [&](TRadialInput input, TItem item, const QStringList& keys) {
        const std::int32_t index = file.ItemIndexInList(DefaultBlock, item, keys);
        ACheck.Invalid[input] = IsUndefinedInteger(index);
        // The empty fourth item of the box.
        return IsUndefinedInteger(index) ? static_cast<std::int32_t>(keys.size()) : index;
    };
    AInput.CalcModeIndex = choice(RadialInputCalcMode, DefaultCalcMode, RadialCalcModeKeys);
    AInput.Sin2PsiIndex = choice(RadialInputSin2Psi, DefaultMagFit, RadialSin2PsiKeys);
    // Here a missing resolution is marked, although a run takes it as 0.
    number(RadialInputResolutionLambda, DefaultResolutionLambda);
    number(RadialInputResolutionBeam, DefaultResolutionBeam);
    return ACheck.ErrorCount() == 0 ? ResultOK : ResultNotOK;
}
