/*
 * Handles data file names and the loading of block files through one shared buffer,
 * BlockLineLists. A load fills that buffer, the header item readers look values up in it, and the
 * next load replaces its contents, so values must be taken out before another file is read. Work
 * across several files uses TBlockFileHeader values instead, as the listing of common and
 * differing items does. Names found in folders or merged into a list pass through
 * SplitDataFileName, which keeps the lists limited to well-formed names, and are then sorted with
 * duplicates dropped. Load results stay codes until a separate step turns them into message or log
 * text.
 */
#include "datafiles/Common.h"

#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString& MessageTitle = TitlePrefix;

// The decimal value of a run of digits, or no value when any character is no digit.
std::optional<std::int32_t> DigitsValue(QStringView digits) {
    // An empty run gives 0 and there is no overflow check, so the caller has to bound the length.
    // The callers here pass 7 and 3 digits, at most 9999999, which fits easily. Leading zeros are
    // harmless: "0012345" gives 12345.
    std::int32_t value = 0;
    for (const QChar c : digits) {
        // Compares with the ASCII digits; QChar::isDigit would also accept the digits of other
        // scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Names that differ only in case count as the same file. FullNameEqual has to use the same
// comparison, because std::unique drops only neighbours and relies on this order to bring equal
// names together.
bool FullNameLess(const TDataFileName& a, const TDataFileName& b) {
    return a.FullName.compare(b.FullName, Qt::CaseInsensitive) < 0;
}

bool FullNameEqual(const TDataFileName& a, const TDataFileName& b) {
    return a.FullName.compare(b.FullName, Qt::CaseInsensitive) == 0;
}

// Sorted by name, each name once.
void SortUnique(TDataFileNames& names) {
    // The stable sort keeps equal names in their order of insertion, so the entry that was added
    // first survives.
    std::stable_sort(names.begin(), names.end(), FullNameLess);
    names.erase(std::unique(names.begin(), names.end(), FullNameEqual), names.end());
}

} // namespace

// Each row gives one text in English, German and Spanish, in that order. The "%d" of the last row
// is the place for a number.
const TDataCommonTexts DataCommonTexts = {
    .ReductionType = {{
        {QString(), QString(), QString()},
        {u"Cadmium"_s, u"Cadmium"_s, u"Cadmio"_s},
        {u"Water"_s, u"Wasser"_s, u"Agua"_s},
        {u"Water-BG"_s, u"Wasser-UG"_s, u"Fondo-Agua"_s},
        {u"Sample-BG"_s, u"Probe-UG"_s, u"Fondo-Muestra"_s},
        {u"Empty"_s, u"Leer"_s, u"Vacío"_s},
        {u"No. %d"_s, u"Nr. %d"_s, u"No. %d"_s},
    }},
};

// clang-format off
const std::array<TFileContentsYRecord, FileContentsYCount> FileContentsTable = {{
    {u"Cut"_s,             u"C"_s, u""_s},         // ContentYCut
    {u"AvgSector"_s,       u"S"_s, u""_s},         // ContentYAvgSector
    {u"AvgFull"_s,         u"F"_s, u""_s},         // ContentYAvgFull
    {u"FitNuc"_s,          u"N"_s, u"NUC"_s},      // ContentYFitNuc
    {u"FitMag"_s,          u"M"_s, u"MAG"_s},      // ContentYFitMag
    {u"FitAdd"_s,          u"A"_s, u"ADD"_s},      // ContentYFitAdd
    {u"Standard"_s,        u"U"_s, u"STANDARD"_s}, // ContentYStandard
    {u"FlipperOn"_s,       u"U"_s, u"ON"_s},       // ContentYFlipperOn
    {u"FlipperOff"_s,      u"U"_s, u"OFF"_s},      // ContentYFlipperOff
    {u"FlipperOn-Off"_s,   u"U"_s, u"ON-OFF"_s},   // ContentYFlipperOnMinusOff
    {u"FlipperOn+Off/2"_s, u"U"_s, u"ON+OFF/2"_s}, // ContentYFlipperOnPlusOffHalf
    {u"Polaris++"_s,       u"U"_s, u"POLARIS++"_s}, // ContentYPolarisPlusPlus
    {u"Polaris+-"_s,       u"U"_s, u"POLARIS+-"_s}, // ContentYPolarisPlusMinus
    {u"Polaris-+"_s,       u"U"_s, u"POLARIS-+"_s}, // ContentYPolarisMinusPlus
    {u"Polaris--"_s,       u"U"_s, u"POLARIS--"_s}, // ContentYPolarisMinusMinus
    {u""_s,                u"U"_s, u""_s},         // ContentYUnknown
}};
// clang-format on

bool IsPlainFileName(const QString& name) {
    // "C:name" names a file in the current folder of drive C wherever the program runs.
    const char16_t first = name.isEmpty() ? u'\0' : name[0].toLower().unicode();
    // Only a single letter directly before the colon makes a drive: "d:" and "C:name" are refused,
    // "ab:c" is not. For an empty name the size test fails before name[1] is touched.
    const bool drive = name.size() >= 2 && name[1] == u':' && first >= u'a' && first <= u'z';
    // Both kinds of slash are refused on every platform, so a name taken from one system cannot
    // point into another folder on the next.
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0)) && !drive;
}

// The accepted form is "D", seven run digits, a dot and three extension digits: "D0012345.001"
// gives run 12345 and extension 1. The length is tested first, which makes the character accesses
// and the slices below valid. When this shape test fails, name keeps its previous content.
TResultCode SplitDataFileName(const QString& text, TDataFileName& name) {
    if (text.size() != 12 || text[0] != u'D' || text[8] != u'.')
        return ResultNotOK;
    const std::optional<std::int32_t> run = DigitsValue(QStringView(text).sliced(1, 7));
    const std::optional<std::int32_t> extension = DigitsValue(QStringView(text).sliced(9, 3));
    // Only names that MakeDataFileName can produce: it rebuilds exactly this text.
    if (!run || !extension || MakeDataFileName(*run, *extension, name) != ResultOK) {
        // From here on a failure leaves an empty record, so no half-filled name reaches a caller
        // that overlooks the result.
        name = {};
        return ResultNotOK;
    }
    return ResultOK;
}

// Cuts the run, and for some types the extension, out of fixed columns of the name. The columns
// count from the first character, so the name must come without its folder.
TResultCode SplitExternalFileName(const QString& name, TFileType fileType, std::int32_t& run,
                                  std::int32_t& extension) {
    // Characters counted from 1; an extension of length 0 means the fixed extension 1.
    struct TPositions {
        qsizetype RunFirst, RunLength, ExtensionFirst, ExtensionLength;
    };
    TPositions positions{0, 0, 0, 0};
    switch (fileType) {
    case ListmodeWTLMesydaq1:
    case ListmodeWTLMesydaq2:
        positions = {2, 7, 0, 0};
        break;
    case AniWTLDrim:
        positions = {1, 5, 0, 0};
        break;
    case AniILLD11:
    case AniILLD22z:
    case AniILLD22gz:
    case ListmodeILLD22:
        positions = {1, 6, 0, 0};
        break;
    case RawILLZ01:
    case AniILLZee:
        // Run in characters 2 to 6, extension in characters 9 and 10: "x12345yz12" gives run 12345
        // and extension 12.
        positions = {2, 5, 9, 2};
        break;
    case AniLLBPaxe:
    case AniLLBPaxy:
        positions = {3, 4, 0, 0};
        break;
    // Other types keep a run length of 0, which makes the run undefined and ends in
    // ResultCantCreateFileName.
    default:
        break;
    }
    // The -1 turns the column counted from 1 into the index that mid expects. mid clips at the end
    // of the text, so a short name hands over fewer characters or none.
    run = positions.RunLength == 0
              ? UndefinedInteger
              : StrToIntOrUndefined(name.mid(positions.RunFirst - 1, positions.RunLength));
    extension = positions.ExtensionLength == 0
                    ? 1
                    : StrToIntOrUndefined(
                          name.mid(positions.ExtensionFirst - 1, positions.ExtensionLength));
    // Both numbers become undefined together, so a caller never sees a valid run beside an
    // undefined extension or the reverse.
    if (IsUndefinedInteger(run) || IsUndefinedInteger(extension)) {
        run = UndefinedInteger;
        extension = UndefinedInteger;
        return ResultCantCreateFileName;
    }
    return ResultOK;
}

// Tries the given extension first and counts upwards. If extensions 1 and 2 of the run are taken,
// a start at 1 yields 3 with ResultIncremented; a free start yields ResultConfirmed. The loop has
// no limit of its own: it relies on MakeDataFileName refusing a number that is too large, which
// becomes ResultNoMore.
TResultCode FindFreeExtension(std::int32_t run, std::int32_t extension, TDataFileName& name) {
    bool changed = false;
    for (;;) {
        if (MakeDataFileName(run, extension, name) != ResultOK)
            return ResultNoMore;
        // Only the work folder is looked at; a file of the same name in the read folder does not
        // block the name. exists() follows links and is false for one without a target, hence the
        // separate link test.
        const QFileInfo existing(WorkPath(name.FullName));
        // A dangling link is taken too: writing through it would create its target.
        if (!existing.exists() && !existing.isSymLink())
            return changed ? ResultIncremented : ResultConfirmed;
        ++extension;
        changed = true;
    }
}

void GetRunExtensionRange(const TDataFileNames& fileNames, std::int32_t& minRun,
                          std::int32_t& maxRun, std::int32_t& minExtension,
                          std::int32_t& maxExtension) {
    // The limits start crossed so that the first name replaces them: runs 12 and 7 give 7 to 12.
    // An empty list leaves them crossed, with the minimum at its largest value and the maximum at
    // 1.
    minRun = MaximumRun;
    maxRun = 1;
    minExtension = MaximumExtension;
    maxExtension = 1;
    for (const TDataFileName& name : fileNames) {
        minRun = std::min(minRun, name.Run);
        maxRun = std::max(maxRun, name.Run);
        minExtension = std::min(minExtension, name.Extension);
        maxExtension = std::max(maxExtension, name.Extension);
    }
}

void ScanDataDirectories(TDataFileNames& fileNames) {
    fileNames.clear();
    // The path function must belong to the folder being listed, since it turns the bare entry back
    // into the path that is tested.
    const auto scan = [&fileNames](const QString& directory, QString (*path)(const QString&)) {
        QStringList entries;
        ListFiles(entries, directory, u"D*.*"_s);
        for (const QString& entry : entries) {
            TDataFileName name;
            // The "D*.*" pattern is only a coarse filter. The split enforces the exact form, and
            // the file test drops folders that happen to have a fitting name.
            if (SplitDataFileName(entry, name) == ResultOK && RegularFileExists(path(entry)))
                fileNames.push_back(name);
        }
    };
    scan(GlobalSettings.DataDirectoryWork, WorkPath);
    scan(GlobalSettings.DataDirectoryRead, ReadPath);
    // A file present in both folders is listed once.
    SortUnique(fileNames);
}

// Returns false, with both lists untouched, when there is nothing to add. True means that the
// lists were rebuilt, even if every added name was already there.
bool MergeDataFileNames(const TDataFileNames& added, TDataFileNames& list,
                        QStringList& shortNames) {
    if (added.empty())
        return false;
    TDataFileNames merged;
    merged.reserve(list.size() + added.size());
    for (const TDataFileNames* names : {&std::as_const(list), &added})
        for (const TDataFileName& entry : *names) {
            // The record is rebuilt from the full name instead of being copied, so its numbers and
            // short name agree with the text. Entries with a malformed name drop out, including
            // those already in the list.
            TDataFileName name;
            if (SplitDataFileName(entry.FullName, name) == ResultOK)
                merged.push_back(name);
        }
    SortUnique(merged);
    list = std::move(merged);
    // The short names are rebuilt in the order of the list, so one index serves both.
    shortNames.clear();
    for (const TDataFileName& name : list)
        shortNames.append(name.ShortName);
    return true;
}

TResultCode ReadBlocksFromFile(const QString& path, TReadMode readMode,
                               TCountsBlockBytes* countsBytes) {
    // Emptied before the file is opened: after a failed open no lines of the previous file can be
    // mistaken for this one's.
    BlockLineLists.Clear();
    if (countsBytes)
        countsBytes->Clear();
    return ReadTextFileByLocation(path, FileLocationFullPath, [&](TTextFile& file) {
        const TResultCode read = ReadBlockLines(file, readMode, BlockLineLists, countsBytes);
        // Every reading failure is reduced to ResultNotOK here.
        return read == ResultOK ? ResultOK : ResultNotOK;
    });
}

QString ReadHeaderItem(TBlock block, TItem item) {
    // NoBlock has no list, and the checked access would throw for it.
    if (block >= BlockLineListCount)
        return ItemNotFound;
    const QStringList& lines = BlockLineLists[block];
    if (block == CommentBlock)
        return ItemValueInLines(lines, block, item);
    // Here "*Remove" comes back as it stands, unlike in ItemValueInLines, which reads it as
    // ItemNotFound.
    return FindKeyValueInLines(lines, ItemTable[item].ItemName);
}

std::int32_t ReadHeaderItemInteger(TBlock block, TItem item) {
    return StrToIntOrUndefined(ReadHeaderItem(block, item));
}

double ReadHeaderItemFloat(TBlock block, TItem item) {
    return StrToFloatOrUndefined(ReadHeaderItem(block, item));
}

TResultCode LoadDataFileHeader(const QString& fileName, TFileType wantedKind, TReadMode readMode,
                               TCountsBlockBytes* countsBytes) {
    return LoadDataFileHeader(fileName, wantedKind, readMode, CurrentDetectorSize(), countsBytes);
}

TResultCode LoadDataFileHeader(const QString& fileName, TFileType wantedKind, TReadMode readMode,
                               TDetectorSize detector, TCountsBlockBytes* countsBytes) {
    const TResultCode read = ReadBlocksFromFile(WorkOrReadPath(fileName), readMode, countsBytes);
    if (read != ResultOK)
        return read;
    // The comparison uses the order of the enumeration: a kind outside Data to IsoData asks for no
    // check, and any file that could be read is accepted.
    if (wantedKind < Data || wantedKind > IsoData)
        return ResultOK;
    // The kind and detector-size rules are those of the block-file check; only "%File" matters.
    TBlockFile file;
    file.Buffer[FileBlock] = BlockLineLists[FileBlock];
    // A refused file stays in BlockLineLists, so callers must look at the result before they read
    // items. Apart from the detector size, every reason for refusal is reported as a wrong type.
    switch (file.Check(wantedKind, detector)) {
    case ResultOK:
        return ResultOK;
    case ResultFileWrongDetectorSize:
        return ResultWrongFileSize;
    default:
        return ResultWrongFileType;
    }
}

namespace {

QString LoadErrorText(TResultCode result, TFileType wantedKind, const QString& fileName,
                      const TCommonTexts& texts, TLanguage language) {
    // Stays null when no special text fits, including a wrong type for a kind not listed below;
    // the general message of the result code is used then.
    const QString* text = nullptr;
    switch (result) {
    case ResultNotOK:
        text = &texts.UndefinedError;
        break;
    case ResultWrongFileType:
        switch (wantedKind) {
        case Data:
            text = &texts.NotDataFile;
            break;
        case RawAniData:
            text = &texts.NotRawOrAniDataFile;
            break;
        case RawData:
            text = &texts.NotRawDataFile;
            break;
        case AniData:
            text = &texts.NotAniDataFile;
            break;
        case IsoData:
            text = &texts.NotIsoDataFile;
            break;
        default:
            break;
        }
        break;
    case ResultWrongFileSize:
        text = &texts.WrongDetectorSize;
        break;
    case ResultErrorInBlock:
        text = &texts.NumberFormatError;
        break;
    default:
        break;
    }
    if (text == nullptr)
        return ResultCodeMessage(result, language, fileName);
    return FormatText(*text, {fileName});
}

} // namespace

QString DataFileLoadErrorText(TResultCode result, TFileType wantedKind, const QString& fileName) {
    return LoadErrorText(result, wantedKind, fileName, CommonTexts(), GlobalSettings.Language);
}

QString DataFileLoadLogText(TResultCode result, TFileType wantedKind, const QString& fileName) {
    return LoadErrorText(result, wantedKind, fileName, CommonLogTexts(), English);
}

// Finds out which files load and returns their names, not their headers. BlockLineLists is
// overwritten on each pass and ends up with the last file tried. The two lists must be different
// objects, because loaded is emptied before fileNames is read.
TResultCode LoadHeaderList(const TDataFileNames& fileNames, TDataFileNames& loaded,
                           TFileType wantedKind) {
    loaded.clear();
    QStringList errorLines;
    for (const TDataFileName& name : fileNames) {
        const TResultCode result =
            LoadDataFileHeader(name.FullName, wantedKind, GlobalSettings.ReadMode);
        if (result == ResultOK)
            loaded.push_back(name);
        else
            errorLines.append(DataFileLoadErrorText(result, wantedKind, name.FullName));
    }
    // Failures are collected and shown in one box instead of one box per file.
    if (!errorLines.isEmpty())
        ShowMessageBoxWithDetails(CommonTexts().SomeFilesNotLoaded, errorLines, MessageTitle, OK,
                                  Warning);
    // One loaded file is enough for success. An empty input gives ResultNotOK without a message.
    return loaded.empty() ? ResultNotOK : ResultOK;
}

namespace {

// The flipper state from the "Fl1Setting" value and a reader of the %Sample float items.
template <typename ReadSampleFloat>
std::int32_t FlipperStateFrom(std::int32_t setting, ReadSampleFloat readSampleFloat) {
    // An explicit 1 or 0 decides alone; any other value, the undefined marker included, falls
    // through to the measured values.
    switch (setting) {
    case 1:
        return FlipperStateOn;
    case 0:
        return FlipperStateOff;
    default:
        break;
    }
    // Without the setting, the flipper's drive tells: a running flipper shows frequency,
    // amplitude and pickup voltage above their thresholds, a stopped one all three below.
    const double values[] = {readSampleFloat(SampleFl1Frequency),
                             readSampleFloat(SampleFl1Amplitude), readSampleFloat(SampleFl1Pickup)};
    // Same order as values, since the loop compares them by index.
    const double thresholds[] = {GlobalSettings.FlipperFrequency, GlobalSettings.FlipperAmplitude,
                                 GlobalSettings.FlipperPickup};
    bool allAbove = true;
    bool allBelow = true;
    // All three values must agree. The comparisons are strict, so a value equal to its threshold
    // rules out both states: values 5, 5, 1 against thresholds 1, 2, 1 give FlipperStateUnclear.
    // One missing value gives the same.
    for (std::size_t i = 0; i < std::size(values); ++i) {
        if (IsUndefinedFloat(values[i]))
            return FlipperStateUnclear;
        allAbove = allAbove && values[i] > thresholds[i];
        allBelow = allBelow && values[i] < thresholds[i];
    }
    if (allAbove)
        return FlipperStateOn;
    if (allBelow)
        return FlipperStateOff;
    return FlipperStateUnclear;
}

} // namespace

// Judges the file loaded last, because it reads from BlockLineLists; FlipperStateOfHeader applies
// the same rule to a header of its own.
std::int32_t GetFlipperState() {
    return FlipperStateFrom(ReadHeaderItemInteger(SampleBlock, SampleFl1Setting),
                            [](TItem item) { return ReadHeaderItemFloat(SampleBlock, item); });
}

std::int32_t FlipperStateOfHeader(const TBlockFileHeader& header) {
    return FlipperStateFrom(
        GetHeaderItemInteger(header, SampleBlock, SampleFl1Setting),
        [&header](TItem item) { return GetHeaderItemFloat(header, SampleBlock, item); });
}

TResultCode AddHeaderItem(TBlock block, TItem item, const QString& value,
                          TBlockFileHeader& header) {
    // Blocks behind CommentBlock have no place in a header; they are skipped without an error, and
    // the test keeps the index below within the array.
    if (static_cast<int>(block) >= HeaderBlockCount)
        return ResultOK;
    const QString line = MakeItemLine(block, item, value);
    if (!line.isEmpty())
        header[block].append(line);
    return ResultOK;
}

void ClearHeaderLines(TBlockFileHeader& header) {
    for (QStringList& lines : header)
        lines.clear();
}

std::vector<THeaderListingRow> HeaderListing(const TBlockFileHeaders& headers,
                                             TBlockFileHeader& commonHeader) {
    ClearHeaderLines(commonHeader);
    std::vector<THeaderListingRow> rows;
    for (int blockIndex = FileBlock; blockIndex <= CommentBlock; ++blockIndex) {
        const auto block = static_cast<TBlock>(blockIndex);
        // all_of is true for an empty list, so without headers no block passes and the listing
        // stays empty.
        if (std::all_of(headers.begin(), headers.end(), [block](const TBlockFileHeader& header) {
                return header[block].isEmpty();
            }))
            continue;
        // An empty row separates this block from the one before it.
        if (!rows.empty())
            rows.push_back({});
        rows.push_back({THeaderListingRow::BlockRow, BlockTable[block].BlockName, false, {}, {}});

        const TBlockProperties& properties = BlockTable[block];
        // A block whose first item lies behind its last gets its title row but no item rows.
        for (int itemIndex = properties.BlockFirstItem; itemIndex <= properties.BlockLastItem;
             ++itemIndex) {
            const auto item = static_cast<TItem>(itemIndex);
            QStringList values;
            bool present = false;
            for (const TBlockFileHeader& header : headers) {
                const QString value = GetHeaderItemValue(header, block, item);
                present = present || value != ItemNotFound;
                // One entry per header, empty where the item is absent, so that the position in
                // values tells which file it belongs to.
                values << (value == ItemNotFound ? QString() : value);
            }
            if (!present)
                continue;
            THeaderListingRow row{
                THeaderListingRow::ItemRow, ItemTable[item].ItemName, false, {}, {}};
            TCommonHeaderItemResults results;
            // With "5.0" in both of two headers the row carries that text once and commonHeader
            // gains the line. With "5.0" and "6.0" the row lists both and commonHeader gets
            // nothing.
            if (GetCommonHeaderItem(headers, block, item, results) != ResultNotCommon) {
                row.Common = true;
                row.CommonValue = results.CommonString;
                // The item came from a header just read, so its key and block are valid.
                (void)AddHeaderItem(block, item, results.CommonString, commonHeader);
            } else {
                row.FileValues = values;
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Unlike ReadBlocksFromFile, a file that cannot be opened leaves the earlier lines in place. After
// a successful read only the ExternalBlock list can hold lines, so header lookups find nothing.
TResultCode ReadForeignTextFile(const QString& fileName, bool keepComment) {
    // The lists are emptied only once the file is open.
    return ReadTextFileByLocation(fileName, FileLocationWorkRead, [keepComment](TTextFile& file) {
        BlockLineLists.Clear();
        const TResultCode read = ReadASCIILines(file, keepComment, BlockLineLists[ExternalBlock]);
        return read == ResultOK ? ResultOK : ResultNotOK;
    });
}

// Only the three types named here need the external decompressor; the rest pass without a search.
// errorText is empty whenever the result is true.
bool CheckToolProgram(TFileType fileType, QString& errorText) {
    errorText.clear();
    if (fileType != AniILLD22z && fileType != AniILLD22gz && fileType != ListmodeILLD22)
        return true;
    // findExecutable searches the directories of the PATH variable and returns an empty string
    // when the program is not there.
    if (!QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        return true;
    errorText = FormatText(CommonTexts().ToolProgramNotFound, {DecompressorProgram});
    return false;
}
