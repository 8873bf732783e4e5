/*
 * Reads and writes text files made of blocks, each opened by a "%" line and mostly filled with
 * "Key=value" lines, and tests whether a loaded file is of the wanted kind. A load runs from the
 * path lookup through ReadTextFileByLocation to ReadBlockLines, which sorts the lines into a
 * buffer; Check then compares type code, size and content and only at its end sets TypeOfFile and
 * BufferContentExists. A save sends the buffer back block by block through a writer that keeps the
 * first failure. Command, preset and initialization files share this load and check, and the last
 * carries its items over into GlobalSettings, which also holds the directories that the paths are
 * built from.
 */
#include "datafiles/BlockFile.h"

#include "datafiles/ValueFormat.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MyTime.h"

#include <QByteArray>
#include <QStringDecoder>
#include <initializer_list>
#include <string_view>

using namespace Qt::StringLiterals;

// clang-format off
const std::array<TFileTypeRecord, FileTypeCount> FileTypeTable = {{
    {u""_s,                   u""_s,     u""_s},      // UndefinedType
    {u""_s,                   u""_s,     u""_s},      // Data
    {u""_s,                   u""_s,     u""_s},      // RawAniData
    {u"SANSDRaw"_s,           u""_s,     u""_s},      // RawData
    {u"SANSDAni"_s,           u""_s,     u""_s},      // AniData
    {u"SANSDIso"_s,           u""_s,     u""_s},      // IsoData
    {u"SANSMAni"_s,           u""_s,     u".sma"_s},  // AniMask
    {u"SANSMIso"_s,           u""_s,     u".smi"_s},  // IsoMask
    {u"SANSCAni"_s,           u""_s,     u".sca"_s},  // AniCommand
    {u"SANSCAni2"_s,          u""_s,     u".sca"_s},  // AniCommand2
    {u"SANSCTrans"_s,         u""_s,     u".sct"_s},  // TransCommand
    {u"SANSCRad"_s,           u""_s,     u".scr"_s},  // RadCommand
    {u"SANSCMerge"_s,         u""_s,     u".scm"_s},  // MergeCommand
    {u"SANSPSearch"_s,        u""_s,     u".sps"_s},  // SearchPreset
    {u"SANSPList"_s,          u""_s,     u".spl"_s},  // ListPreset
    {u"SANSPModify"_s,        u""_s,     u".spm"_s},  // ModifyPreset
    {u"SANSPGroup"_s,         u""_s,     u".spg"_s},  // GroupPreset
    {u"SANSInitialization"_s, u""_s,     u".ini"_s},  // MainInitialization
    {u""_s,                   u"M*"_s,   u".mdat"_s}, // ListmodeWTLMesydaq1
    {u""_s,                   u"M*"_s,   u".md2"_s},  // ListmodeWTLMesydaq2
    {u""_s,                   u"*DRIM"_s, u".out"_s}, // AniWTLDrim
    {u""_s,                   u"*"_s,    u"."_s},     // AniILLD11
    {u""_s,                   u"*"_s,    u".z"_s},    // AniILLD22z
    {u""_s,                   u"*"_s,    u".gz"_s},   // AniILLD22gz
    {u""_s,                   u"*"_s,    u".lst"_s},  // ListmodeILLD22
    {u""_s,                   u"Z*"_s,   u".Z01"_s},  // RawILLZ01
    {u""_s,                   u"Z*"_s,   u".Z*"_s},   // AniILLZee
    {u""_s,                   u"xe*"_s,  u".dat"_s},  // AniLLBPaxe
    {u""_s,                   u"xy*"_s,  u".dat"_s},  // AniLLBPaxy
    {u""_s,                   u"*"_s,    u".DAT"_s},  // RawDAT
    {u""_s,                   u"*"_s,    u".DAT"_s},  // AniDAT
    {u""_s,                   u"*"_s,    u".DAT"_s},  // IsoDAT
    {u""_s,                   u"*"_s,    u".DAT"_s},  // ResultsDAT
    {u""_s,                   u"*"_s,    u".EPW"_s},  // IsoEPW
    {u""_s,                   u"*"_s,    u".PDH"_s},  // IsoPDH
    {u""_s,                   u"*"_s,    u".PRN"_s},  // IsoPRN
}};

// Indexed by TSubItem, so the names must stand in the order of that enumeration. Reading and
// writing a sub-item both take the key from here, which keeps the two in step.
const std::array<QString, SubItemCount> SubItemNames = {
    u"DataType"_s, u"Transmission"_s, u"Scaling"_s, u"Attenuation"_s, u"Probability"_s,
    u"ExtensionOut"_s, u"Multiplier"_s, u"Offset"_s, u"Points"_s};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Data-file names and paths

namespace {

// Adds the slash only where the directory does not end in one. An empty directory gives "/name", a
// file in the root, which is why an empty work directory must not get into the settings.
QString DirectoryPath(const QString& directory, const QString& fileName) {
    return directory.endsWith(u'/') ? directory + fileName : directory + u'/' + fileName;
}

// Both makers of file names pass this one test, so a run or extension of zero or below, or above
// its maximum, never gets into a name.
bool RunAndExtensionValid(std::int32_t run, std::int32_t extension) {
    return run >= 1 && run <= MaximumRun && extension >= 1 && extension <= MaximumExtension;
}

// Pads on the left but does not cut: 42 with 7 digits gives "0000042", while a number of more
// digits than asked for would come out whole and make the name longer.
QString ZeroFilled(std::int32_t value, int digits) {
    return QString::number(value).rightJustified(digits, u'0');
}

} // namespace

QString WorkPath(const QString& fileName) {
    return DirectoryPath(GlobalSettings.DataDirectoryWork, fileName);
}

QString ReadPath(const QString& fileName) {
    return DirectoryPath(GlobalSettings.DataDirectoryRead, fileName);
}

// A file in the work directory hides one of the same name in the read directory. When neither has
// it the read path is returned, so the failure shows up only when the caller opens the file.
QString WorkOrReadPath(const QString& fileName) {
    const QString workPath = WorkPath(fileName);
    return RegularFileExists(workPath) ? workPath : ReadPath(fileName);
}

// Run 100 with extension 3 gives the full name "D0000100.003" and the short name "100 / 3".
// Numbers out of range reset the whole record, so a caller that overlooks the result does not go
// on with the name of an earlier call.
TResultCode MakeDataFileName(std::int32_t run, std::int32_t extension, TDataFileName& name) {
    if (!RunAndExtensionValid(run, extension)) {
        name = {};
        return ResultCantCreateFileName;
    }
    name.FullName = u'D' + ZeroFilled(run, 7) + u'.' + ZeroFilled(extension, 3);
    name.ShortName = QString::number(run) + u" / "_s + QString::number(extension);
    name.Run = run;
    name.Extension = extension;
    return ResultOK;
}

// Run 100 with extension 3 gives "0000100_003" followed by the extension of the ResultsDAT entry.
// As with the data-file names, numbers out of range leave the name empty.
TResultCode MakeStatisticsFileName(std::int32_t run, std::int32_t extension, QString& name) {
    if (!RunAndExtensionValid(run, extension)) {
        name.clear();
        return ResultCantCreateFileName;
    }
    name =
        ZeroFilled(run, 7) + u'_' + ZeroFilled(extension, 3) + FileTypeTable[ResultsDAT].Extension;
    return ResultOK;
}

const TBlockFileTexts BlockFileTexts = {
    .Read = {u"Read: \"%s\""_s, u"Gelesen: \"%s\""_s, u"Leído: \"%s\""_s},
    .Written = {u" => Written: \"%s\""_s, u" => Geschrieben: \"%s\""_s, u" => Escrito: \"%s\""_s},
};

// Copies of the English texts, taken during static initialization. This works because
// BlockFileTexts is defined above in the same source file and is therefore initialized first;
// moving these lines above it would copy from strings not yet built.
QString BlockFileReadText = BlockFileTexts.Read[English];
QString BlockFileWrittenText = BlockFileTexts.Written[English];

// The two texts are copies, so a new value in GlobalSettings.Language reaches them only through a
// call of this function.
void UpdateBlockFileTexts() {
    const TLanguage language = GlobalSettings.Language;
    BlockFileReadText = LanguageTextOf(BlockFileTexts.Read, language);
    BlockFileWrittenText = LanguageTextOf(BlockFileTexts.Written, language);
}

// ---------------------------------------------------------------------------------------------
// Reading block lines

namespace {

// The cast matters where char is signed: a Latin-1 letter such as 0xFC would be -4 there, count as
// blank and be trimmed away at the end of a line.
bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The line without the characters of code 32 or lower at both ends.
std::string_view TrimmedLine(std::string_view line) {
    // Only the view is narrowed, no bytes are copied. The result points into the same memory as
    // the argument and must not be used after that memory changes. A line of nothing but blanks
    // ends as an empty view.
    while (!line.empty() && IsBlankByte(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlankByte(line.back()))
        line.remove_suffix(1);
    return line;
}

QString Latin1Text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString EncodedText(std::string_view bytes, TTextEncoding encoding) {
    if (encoding == TextUtf8)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return Latin1Text(bytes);
}

// The block a block line names: the whole trimmed line equals a block name, letter case
// significant. NoBlock when it names none.
TBlock NamedBlock(std::string_view trimmed) {
    // Built once, at the first call, so that each block line is compared as bytes without
    // converting a name again. The position in the array is the TBlock value, which the search
    // below casts back.
    static const std::array<QByteArray, BlockLineListCount> names = [] {
        std::array<QByteArray, BlockLineListCount> latin1;
        for (int b = 0; b < BlockLineListCount; ++b)
            latin1[static_cast<std::size_t>(b)] =
                BlockTable[static_cast<std::size_t>(b)].BlockName.toLatin1();
        return latin1;
    }();
    for (int b = FileBlock; b <= PresetBlock; ++b) {
        const QByteArray& name = names[static_cast<std::size_t>(b)];
        if (std::string_view(name.constData(), static_cast<std::size_t>(name.size())) == trimmed)
            return static_cast<TBlock>(b);
    }
    // Leading and trailing blanks are already gone here, but a block name followed by further text
    // on its line still matches nothing, and the lines behind it are then dropped.
    return NoBlock;
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes) {
    // Stateless makes a multi-byte sequence that is cut off at the end of the bytes an error.
    // Without it the decoder would keep the rest for a next call and report none. Pure ASCII
    // passes as UTF-8.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Decoded only for the decoder to meet the first byte that is not UTF-8.
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Sorts the lines of the file into the blocks by the block line last seen. It appends and clears
// nothing: a block named twice collects both parts, and callers must empty the buffer first. Lines
// before the first block line are dropped. With ReadFast it stops at the counts line, so neither
// the counts nor any block after them is read.
TResultCode ReadBlockLines(TTextFile& file, TReadMode readMode, TBufferBlocks& blocks,
                           TCountsBlockBytes* countsBytes, TTextEncoding encoding) {
    // The block named last by a block line of this file, and whether content lines are kept:
    // after a block line that names no block they are dropped up to the next named block.
    TBlock current = NoBlock;
    bool storing = false;
    bool firstLine = true;
    std::string_view line;
    TResultCode result;
    while ((result = file.ReadLineView(line)) == ResultOK) {
        // Some editors begin a UTF-8 file with a byte-order mark.
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        // Left in place, the mark would stand before the "%" of the first block line. That line
        // would not be known as one, and the whole first block would be lost. Only the first line
        // is tested, since the same bytes further down are text.
        if (firstLine && encoding == TextUtf8 && line.starts_with(byteOrderMark))
            line.remove_prefix(byteOrderMark.size());
        firstLine = false;
        // The kind of line is told from the trimmed text, so an indented "%" or "*" counts like
        // one in the first column. The untrimmed line is kept for the blocks that need it.
        const std::string_view trimmed = TrimmedLine(line);
        if (trimmed.empty() || trimmed.front() == '*') {
            // Command files keep their layout: blank and comment lines belong to the commands.
            if (current == CommandBlock)
                blocks[CommandBlock].append(EncodedText(trimmed, encoding));
        } else if (trimmed.front() == '%') {
            const TBlock named = NamedBlock(trimmed);
            storing = named != NoBlock;
            if (storing) {
                current = named;
                // The header ends where the counts begin.
                if (named == CountsBlock && readMode == ReadFast)
                    return ResultOK;
            }
        } else if (storing && countsBytes && (current == CountsBlock || current == ErrorsBlock)) {
            // Counts and errors can run to many thousand numbers, so a caller that passes
            // countsBytes gets them as plain bytes, without a string for each line; the two blocks
            // in the buffer then stay empty. The line feed is needed to part the last number of a
            // line from the first of the next.
            std::string& bytes = current == CountsBlock ? countsBytes->Counts : countsBytes->Errors;
            bytes.append(line);
            bytes += '\n';
        } else if (storing) {
            // Blocks marked BlockWithLeadingSpaces take the line as it came, including blanks at
            // its end; the others take the trimmed text, so their items start with the key.
            blocks[current].append(
                EncodedText(BlockTable[current].BlockWithLeadingSpaces ? line : trimmed, encoding));
        }
    }
    // Reaching the end of the file is the normal way out and becomes ResultOK. After any other
    // result the blocks still hold what was read up to the failure.
    return result == ResultEndOfFileFound ? ResultOK : result;
}

// Finds the path, opens the file, lets the callback read and closes again, so that callers need no
// clean-up of their own. The callback does not run when opening fails; otherwise its result is the
// result of the whole.
TResultCode ReadTextFileByLocation(const QString& fileName, TFileLocation location,
                                   const std::function<TResultCode(TTextFile&)>& read) {
    TTextFile file;
    TResultCode result = ResultOK;
    switch (location) {
    case FileLocationWork:
        result = OpenTextFileForRead(file, WorkPath(fileName));
        break;
    case FileLocationWorkRead:
        result = OpenTextFileForRead(file, WorkOrReadPath(fileName));
        break;
    case FileLocationFullPath:
        result = OpenTextFileForRead(file, fileName);
        break;
    }
    if (result != ResultOK)
        return result;
    result = read(file);
    (void)CloseTextFile(file); // closing a file that was only read loses nothing
    return result;
}

// Appends to lines without clearing them. Empty lines are dropped in either mode, but a line of
// blanks stays, since nothing is trimmed; a comment is known only by a "*" in the first column.
TResultCode ReadASCIILines(TTextFile& file, bool keepComment, QStringList& lines) {
    std::string_view line;
    TResultCode result;
    while ((result = file.ReadLineView(line)) == ResultOK) {
        if (!line.empty() && (keepComment || line.front() != '*'))
            lines.append(Latin1Text(line));
    }
    return result == ResultEndOfFileFound ? ResultOK : result;
}

// ---------------------------------------------------------------------------------------------
// Writing block lines

namespace {

// Writes lines one after the other until the first failure, which it keeps.
class TLineWriter {
public:
    // The writer borrows the file, which must outlive it. Functions that write to the same file
    // directly can be mixed in, as long as their results are handed to Take.
    explicit TLineWriter(TTextFile& file) : File(file) {}

    void Line(const QString& line) {
        if (Result == ResultOK)
            Result = File.WriteLine(line);
    }
    // Optional lines go through here because an empty text given to Line would still write an
    // empty line.
    void LineIfAny(const QString& line) {
        if (!line.isEmpty())
            Line(line);
    }
    void Lines(const QStringList& lines) {
        for (const QString& line : lines)
            Line(line);
    }
    // The argument has already been computed when Take runs, so a write inside it is attempted
    // even after an earlier failure. Take only sees to it that the first failure is the one
    // reported.
    void Take(TResultCode result) {
        if (Result == ResultOK)
            Result = result;
    }

    TResultCode Result = ResultOK;

private:
    TTextFile& File;
};

// A file refuses every write after a failed one, so the lines after a failure write nothing.
void WriteItemLines(TLineWriter& writer, TTextFile& file, const QStringList& lines, TBlock block,
                    int firstItem, int lastItem) {
    // Goes through the items in the order of TItem, not in the order of the lines. The written
    // block therefore has a fixed order, and lines whose key is no item of the range are left out.
    for (int item = firstItem; item <= lastItem; ++item) {
        const auto key = static_cast<TItem>(item);
        writer.Take(WriteItemLine(key, ItemValueInLines(lines, block, key), file));
    }
}

} // namespace

// An absent item is no failure: it writes nothing and gives ResultOK, which lets the callers offer
// every item of a block without asking first which ones exist.
TResultCode WriteItemLine(TItem AItem, const QString& AValue, TTextFile& F) {
    if (!IsItemFound(AValue))
        return ResultOK;
    return F.WriteLine(ItemTable[AItem].ItemName + u'=' + CompressSpaces(AValue, true));
}

TResultCode WriteHeaderBlocks(std::span<const QStringList, HeaderBlockCount> AHeader,
                              const QString& AFileName, TTextFile& F) {
    TLineWriter writer(F);
    writer.Line(BlockTable[FileBlock].BlockName);
    // File name, date and time are written fresh, from the name of the target and the clock. The
    // loop over the buffer's own File lines starts behind FileTime, so the old values of these
    // three do not appear a second time.
    writer.Take(WriteItemLine(FileName, AFileName, F));
    writer.Take(WriteItemLine(FileDate, CurrentDateText(), F));
    writer.Take(WriteItemLine(FileTime, CurrentTimeText(), F));
    WriteItemLines(writer, F, AHeader[FileBlock], FileBlock, FileTime + 1,
                   BlockTable[FileBlock].BlockLastItem);
    // A block without lines is left out together with its block line. One that has lines gets its
    // block line first, even if none of its lines then proves to be a known item.
    for (int b = VersionBlock; b <= InitializationBlock; ++b) {
        const auto block = static_cast<TBlock>(b);
        const QStringList& lines = AHeader[static_cast<std::size_t>(b)];
        if (lines.isEmpty())
            continue;
        writer.Line(BlockTable[block].BlockName);
        WriteItemLines(writer, F, lines, block, BlockTable[block].BlockFirstItem,
                       BlockTable[block].BlockLastItem);
    }
    // Comments are free text without items, so they are copied line by line instead of being
    // looked up by key.
    writer.Take(WriteBlockLines(CommentBlock, AHeader[CommentBlock], F));
    return writer.Result;
}

namespace {

// The line that opens a block: none for NoBlock, an empty one for ExternalBlock.
void WriteBlockLine(TLineWriter& writer, TBlock block) {
    // The test rests on the order of TBlock: blocks with a name stand before ExternalBlock, and
    // NoBlock must stand behind it to fall through both branches.
    if (block < ExternalBlock)
        writer.Line(BlockTable[block].BlockName);
    else if (block == ExternalBlock)
        writer.Line(QString());
}

} // namespace

// An empty list writes nothing at all, not even the block line, so the callers can pass every
// block without testing it.
TResultCode WriteBlockLines(TBlock ABlock, const QStringList& AList, TTextFile& F) {
    if (AList.isEmpty())
        return ResultOK;
    TLineWriter writer(F);
    WriteBlockLine(writer, ABlock);
    writer.Lines(AList);
    return writer.Result;
}

// The counterpart of WriteBlockLines for content that is already laid out as one text: the block
// line comes first, then the text goes out in a single call instead of line by line.
TResultCode WriteBlockText(TBlock ABlock, std::string_view AText, TTextFile& F) {
    if (AText.empty())
        return ResultOK;
    TLineWriter writer(F);
    WriteBlockLine(writer, ABlock);
    writer.Take(F.WriteText(AText));
    return writer.Result;
}

// ---------------------------------------------------------------------------------------------
// TBlockFile

TResultCode TBlockFile::LoadFromFile(const QString& fileName, TFileLocation location,
                                     TReadMode readMode) {
    // Emptied before the read, so after a failed load nothing of the previous file is left.
    // Loading alone does not settle the kind: TypeOfFile stays UndefinedType until Check has run.
    Clear();
    NameOfFile = fileName;
    return ReadTextFileByLocation(fileName, location, [this, readMode](TTextFile& file) {
        return ReadBlockLines(file, readMode, Buffer);
    });
}

TResultCode TBlockFile::SaveToFile(const QString& fileName, const QString& topComment,
                                   const QString& bottomComment) {
    // The name is taken over before the file is opened, so it changes even when the save fails.
    // The file goes into the work directory, wherever the content was loaded from.
    NameOfFile = fileName;
    TTextFile file;
    const TResultCode opened = OpenTextFileForWrite(file, WorkPath(fileName));
    if (opened != ResultOK)
        return opened;
    TLineWriter writer(file);
    writer.LineIfAny(topComment);
    writer.Take(WriteHeaderBlocks(Buffer.HeaderLists(), fileName, file));
    // The header blocks are already written at this point, so the loop begins with the counts.
    // Empty blocks add nothing, and the bottom comment follows as the last line.
    for (int b = CountsBlock; b <= ExternalBlock; ++b) {
        const auto block = static_cast<TBlock>(b);
        writer.Take(WriteBlockLines(block, Buffer[block], file));
    }
    writer.LineIfAny(bottomComment);
    return CloseWrittenFile(file, writer.Result);
}

void TBlockFile::Clear() {
    Buffer.Clear();
    NameOfFile.clear();
    TypeOfFile = UndefinedType;
    BufferContentExists = false;
}

// Only blocks below BlockLineListCount are searched for items; for the others the answer is the
// same as for a missing item.
QString TBlockFile::ReadItem(TBlock block, TItem item) const {
    if (block >= BlockLineListCount)
        return ItemNotFound;
    return ItemValueInLines(Buffer[block], block, item);
}

double TBlockFile::ReadItemFloat(TBlock block, TItem item) const {
    return StrToFloatOrUndefined(ReadItem(block, item));
}

// The default stands in for a missing item only. An item that is there but cannot be read as a
// number gives the undefined value, so that a typing error in a file is not covered up by the
// default.
double TBlockFile::ReadItemFloatOrDefault(TBlock block, TItem item, double defaultValue) const {
    const QString value = ReadItem(block, item);
    return value == ItemNotFound ? defaultValue : StrToFloatOrUndefined(value);
}

std::int32_t TBlockFile::ReadItemInteger(TBlock block, TItem item) const {
    return StrToIntOrUndefined(ReadItem(block, item));
}

// Upper-casing makes the letter case of the value irrelevant. Whatever is neither of the two
// words, a missing item included, gives Undefined.
TYesNoItem TBlockFile::ReadItemYesNo(TBlock block, TItem item) const {
    const QString value = ReadItem(block, item).toUpper();
    if (value == YesNoText(true))
        return Yes;
    if (value == YesNoText(false))
        return No;
    return Undefined;
}

// As with the numbers, the default replaces a missing item only; a value that is neither yes nor
// no still gives Undefined.
TYesNoItem TBlockFile::ReadItemYesNoOrDefault(TBlock block, TItem item,
                                              TYesNoItem defaultValue) const {
    return ReadItem(block, item) == ItemNotFound ? defaultValue : ReadItemYesNo(block, item);
}

// Appends a line and does not look for an older one with the same key, so the block should be
// cleared before its items are written anew. A value for which MakeItemLine gives an empty line
// adds nothing.
void TBlockFile::WriteItem(TBlock block, TItem item, const QString& value) {
    if (block >= BlockLineListCount)
        return;
    const QString line = MakeItemLine(block, item, value);
    if (!line.isEmpty())
        Buffer[block].append(line);
}

void TBlockFile::WriteItemNumber(TBlock block, TItem item, double value) {
    WriteItem(block, item, FormatItemValue(item, value));
}

void TBlockFile::WriteItemYesNo(TBlock block, TItem item, bool value) {
    WriteItem(block, item, YesNoText(value));
}

// Counts from 0 and takes the last match: in the list A, B, A the value "A" gives 2. A value that
// is not in the list gives UndefinedInteger, not -1.
std::int32_t TBlockFile::ItemIndexInList(TBlock block, TItem item, const QStringList& list) const {
    const qsizetype index = list.lastIndexOf(ReadItem(block, item));
    return index < 0 ? UndefinedInteger : static_cast<std::int32_t>(index);
}

void TBlockFile::ReplaceCommentLines(const QStringList& commentLines) {
    Buffer[CommentBlock] = commentLines;
}

// Replaces the lines only. TypeOfFile, BufferContentExists and NameOfFile still describe the old
// content until Check runs and the name is set, as AdoptBuffer does.
void TBlockFile::AssignBuffer(TBufferBlocks buffer) {
    Buffer = std::move(buffer);
}

void TBlockFile::ClearHeaderBlocks() {
    for (int b = FileBlock; b <= CommentBlock; ++b)
        Buffer[static_cast<TBlock>(b)].clear();
}

// Stops one group earlier than ClearHeaderBlocks: the loop ends at InitializationBlock, so the
// comment lines survive.
void TBlockFile::ClearHeaderBlocksKeepComment() {
    for (int b = FileBlock; b <= InitializationBlock; ++b)
        Buffer[static_cast<TBlock>(b)].clear();
}

void TBlockFile::ClearContentBlocks() {
    for (int b = CountsBlock; b <= ExternalBlock; ++b)
        Buffer[static_cast<TBlock>(b)].clear();
    // The flag must fall with the content, or callers would take the empty blocks for data.
    // TypeOfFile stays, because the header it was read from is still there.
    BufferContentExists = false;
}

// For keys given as text instead of as a TItem. A value equal to ItemRemove is reported like a
// missing one, so callers have just one case of absence to handle.
QString TBlockFile::FindItemValue(TBlock block, const QString& key) const {
    if (block >= BlockLineListCount)
        return ItemNotFound;
    const QString value = FindKeyValueInLines(Buffer[block], key);
    return value == ItemRemove ? ItemNotFound : value;
}

std::int32_t TBlockFile::FindItemInteger(TBlock block, const QString& key) const {
    return StrToIntOrUndefined(FindItemValue(block, key));
}

namespace {

const QString DataSetLine = u"$DATASET"_s;

// The next sub-block from line index on: ResultNoNextSubBlock when no "$" line is left.
TResultCode ReadNextSubBlock(const QStringList& lines, qsizetype& index, QStringList& subBlock) {
    // The index is both input and output: it is left on the next "$" line or at the end, where the
    // following call goes on. For $DATASET, Points=#-, * note, $DATASET, Points=## the first call
    // returns one line and leaves 3, the second returns one line and leaves 5, and the third finds
    // no further sub-block.
    const qsizetype count = lines.size();
    while (index < count && !lines[index].startsWith(u'$'))
        ++index;
    if (index >= count)
        return ResultNoNextSubBlock;
    // A "$" line must be exactly $DATASET and must have at least one line behind it. Text before
    // the first "$" line has been skipped above without an error.
    if (lines[index] != DataSetLine || index == count - 1)
        return ResultErrorInSubBlock;
    ++index;
    for (; index < count && !lines[index].startsWith(u'$'); ++index) {
        const QString& line = lines[index];
        if (!line.isEmpty() && !line.startsWith(u'*'))
            subBlock.append(line);
    }
    return ResultOK;
}

} // namespace

TResultCode TBlockFile::SplitIntoSubBlocks(const QStringList& lines, TBufferSubBlocks& subBlocks) {
    subBlocks.clear();
    qsizetype index = 0;
    TResultCode result;
    for (;;) {
        QStringList subBlock;
        result = ReadNextSubBlock(lines, index, subBlock);
        if (result != ResultOK)
            break;
        subBlocks.push_back(std::move(subBlock));
    }
    // Running out of "$" lines is the normal end of the loop and an error only if no sub-block was
    // found. After a faulty sub-block, those read before it remain in the list.
    if (result == ResultNoNextSubBlock)
        return subBlocks.empty() ? ResultNoSubBlocks : ResultOK;
    return result;
}

QString TBlockFile::ReadSubItem(const QStringList& subBlock, TSubItem subItem) {
    return FindKeyValueInLines(subBlock, SubItemNames[subItem]);
}

double TBlockFile::ReadSubItemFloat(const QStringList& subBlock, TSubItem subItem) {
    return StrToFloatOrUndefined(ReadSubItem(subBlock, subItem));
}

// Writes the form that ReadSubItem looks for. A value that counts as not found gives an empty
// string, which the caller has to leave out.
QString TBlockFile::MakeSubItemLine(TSubItem subItem, const QString& value) {
    if (!IsItemFound(value))
        return {};
    return SubItemNames[subItem] + u'=' + CompressSpaces(value, true);
}

// ---------------------------------------------------------------------------------------------
// Check

namespace {

bool OneOf(TFileType kind, std::initializer_list<TFileType> kinds) {
    for (const TFileType k : kinds)
        if (k == kind)
            return true;
    return false;
}

// The kind among the candidates whose code the file names; UndefinedType when none.
TFileType KindOfCode(const QString& code, std::initializer_list<TFileType> candidates) {
    for (const TFileType kind : candidates)
        if (FileTypeTable[kind].Code == code)
            return kind;
    return UndefinedType;
}

// An empty text passes, since no character in it can be wrong. Where a length is required, as for
// the rows of a detector mask, it has to be tested separately.
bool OnlyCharacters(const QString& text, QStringView allowed) {
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

bool IsNumber(double value) {
    return !IsUndefinedFloat(value);
}

bool IsTextItem(TItemType type) {
    return type == IWord || type == IText || type == IDateTime || type == IComment;
}

// The values a preset line of this kind needs for an item: exactly that many, or at least that
// many for free text. A word or text counts as one value when the line has any text behind the
// key.
struct TPresetValues {
    // The exact number of values, or the smallest number when OrMore is set.
    int Count;
    bool OrMore;
};

TPresetValues PresetValuesFor(TFileType presetType, const TItemProperties& item) {
    const bool word = item.ItemType == IWord || item.ItemType == IDateTime;
    const bool text = item.ItemType == IText || item.ItemType == IComment;
    switch (presetType) {
    case SearchPreset: // a value, any words, or a minimum and a maximum
        return word   ? TPresetValues{1, false}
               : text ? TPresetValues{0, true}
                      : TPresetValues{2, false};
    case ModifyPreset: // a value, any words, or a value
        return word   ? TPresetValues{1, false}
               : text ? TPresetValues{0, true}
                      : TPresetValues{1, false};
    // Only number items with ItemWithRange take a value here. For words, texts and other numbers
    // the line must end after the key.
    case GroupPreset: // a tolerance for numbers that may be given a range
        return !word && !text && item.ItemWithRange ? TPresetValues{1, false}
                                                    : TPresetValues{0, false};
    // Covers ListPreset as well: its lines name an item and carry no value.
    default:
        return {0, false};
    }
}

bool PresetLineFits(const QString& line, TFileType presetType) {
    const TPresetLine preset = SplitPresetLine(line);
    const std::optional<std::pair<TBlock, TItem>> named = PresetLineItem(preset);
    if (!named)
        return false;
    const TItemProperties& item = ItemTable[named->second];
    const TPresetValues wanted = PresetValuesFor(presetType, item);
    // For words and texts everything behind the key counts as one value, however many words it
    // has. A number item followed by 0.5 and 0.7 has two values: that fits a search, which wants a
    // minimum and a maximum, but not a modification, which wants one.
    const qsizetype values =
        IsTextItem(item.ItemType) ? (preset.Text.isEmpty() ? 0 : 1) : preset.Numbers.size();
    return values == wanted.Count || (wanted.OrMore && values > wanted.Count);
}

bool IsPresetSeparator(QChar c) {
    return c == u' ' || c == u',';
}

} // namespace

bool TBlockFile::DetectorSizeFits(TDetectorSize size) const {
    const std::int32_t sizeX = ReadItemInteger(FileBlock, FileDataSizeX);
    const std::int32_t sizeY = ReadItemInteger(FileBlock, FileDataSizeY);
    if (!IsUndefinedInteger(sizeX) && !IsUndefinedInteger(sizeY) && sizeX == size.X &&
        sizeY == size.Y)
        return true;
    // Reached when the two sides are missing or do not match; the total number of cells then
    // decides. For a detector of 128 x 128 a data size of 16384 fits. The product is formed in 64
    // bits so that large sides cannot overflow.
    const std::int32_t cells = ReadItemInteger(FileBlock, FileDataSize);
    return !IsUndefinedInteger(cells) &&
           static_cast<std::int64_t>(cells) ==
               static_cast<std::int64_t>(size.X) * static_cast<std::int64_t>(size.Y);
}

bool TBlockFile::AniMaskContentFits(TDetectorSize size) const {
    // One line per detector row, one "#" (masked) or "-" per cell.
    const QStringList& lines = Buffer[MaskBlock];
    // The number of rows and the length of each must match exactly, because code that uses the
    // mask addresses cells by row and column.
    if (lines.size() != size.Y)
        return false;
    for (const QString& line : lines)
        if (line.size() != size.X || !OnlyCharacters(line, u"#-"))
            return false;
    return true;
}

bool TBlockFile::IsoMaskContentFits() const {
    TBufferSubBlocks subBlocks;
    if (SplitIntoSubBlocks(Buffer[MaskBlock], subBlocks) != ResultOK)
        return false;
    const TYesNoItem only1YPerX = ReadItemYesNo(DefaultBlock, DefaultOnly1YPerX);
    // All four defaults have to be present and readable, each sub-block needs its own multiplier
    // and offset as well, and a mask without any sub-block has already been refused.
    if (!IsNumber(ReadItemFloat(DefaultBlock, DefaultMultiplier)) ||
        !IsNumber(ReadItemFloat(DefaultBlock, DefaultOffset)) || only1YPerX == Undefined ||
        ReadItemYesNo(DefaultBlock, DefaultMaskNegative) == Undefined)
        return false;
    // "X" marks the points dropped where one y per x is kept.
    const QStringView pointCharacters = only1YPerX == Yes ? u"#-X" : u"#-";
    for (const QStringList& subBlock : subBlocks) {
        if (!IsNumber(ReadSubItemFloat(subBlock, SubMultiplier)) ||
            !IsNumber(ReadSubItemFloat(subBlock, SubOffset)) ||
            !OnlyCharacters(ReadSubItem(subBlock, SubPoints), pointCharacters))
            return false;
    }
    return true;
}

// One line that does not fit refuses the file; a preset without lines passes.
bool TBlockFile::PresetLinesFit(TFileType presetType) const {
    for (const QString& line : Buffer[PresetBlock])
        if (!PresetLineFits(line, presetType))
            return false;
    return true;
}

TResultCode TBlockFile::Check(TFileType expectedFileType) {
    return Check(expectedFileType, CurrentDetectorSize());
}

TResultCode TBlockFile::Check(TFileType expectedFileType, TDetectorSize detector) {
    // Reset before any test, so every early return leaves the object marked as unchecked, even if
    // an earlier check had succeeded. The two fields are set again only behind the last test.
    TypeOfFile = UndefinedType;
    BufferContentExists = false;
    const QString code = ReadItem(FileBlock, FileType);
    const TFileType kind = expectedFileType;
    TFileType checkedType = kind;

    // Each family is tested from the general to the special: first whether the code belongs to the
    // family at all, then whether it is the wanted member, then size and content. The caller thus
    // gets the most telling result, such as "not a mask" before "not this kind of mask".
    if (OneOf(kind, {Data, RawAniData, RawData, AniData, IsoData})) {
        const TFileType named = KindOfCode(code, {RawData, AniData, IsoData});
        if (named == UndefinedType)
            return ResultFileNotData;
        // Data takes all three data kinds and RawAniData takes raw or anisotropic files, while the
        // three single kinds want exactly their own code.
        if ((kind == RawAniData && named == IsoData) ||
            (OneOf(kind, {RawData, AniData, IsoData}) && named != kind))
            return ResultFileNotDataPurpose;
        // The size is compared only if the caller asks for two-dimensional data. With Data no size
        // is tested, even when the file proves to be raw or anisotropic, so such a caller must
        // look at it itself.
        if (OneOf(kind, {RawAniData, RawData, AniData}) && named != IsoData &&
            !DetectorSizeFits(detector))
            return ResultFileWrongDetectorSize;
        // For the two collective kinds the real one is recorded, so that the caller can read from
        // TypeOfFile which data it has.
        if (kind == Data || kind == RawAniData)
            checkedType = named;
    } else if (OneOf(kind, {AniMask, IsoMask})) {
        const TFileType named = KindOfCode(code, {AniMask, IsoMask});
        if (named == UndefinedType)
            return ResultFileNotMask;
        if (named != kind)
            return ResultFileNotMaskPurpose;
        if (kind == AniMask && !DetectorSizeFits(detector))
            return ResultFileWrongDetectorSize;
        // The size test comes first, so a mask for another detector is reported as such and not as
        // an error in its content.
        if (kind == AniMask ? !AniMaskContentFits(detector) : !IsoMaskContentFits())
            return ResultFileErrorInContent;
    } else if (OneOf(kind, {AniCommand, AniCommand2, TransCommand, RadCommand, MergeCommand})) {
        const TFileType named =
            KindOfCode(code, {AniCommand, AniCommand2, TransCommand, RadCommand, MergeCommand});
        if (named == UndefinedType)
            return ResultFileNotCommand;
        if (named != kind)
            return ResultFileNotCommandPurpose;
    } else if (OneOf(kind, {SearchPreset, ListPreset, ModifyPreset, GroupPreset})) {
        const TFileType named =
            KindOfCode(code, {SearchPreset, ListPreset, ModifyPreset, GroupPreset});
        if (named == UndefinedType)
            return ResultFileNotPreset;
        if (named != kind)
            return ResultFileNotPresetPurpose;
        if (!PresetLinesFit(kind))
            return ResultFileErrorInContent;
    } else if (kind == MainInitialization) {
        if (code != FileTypeTable[MainInitialization].Code)
            return ResultFileNotInitialization;
    }

    // Kinds that belong to none of the families above arrive here without a look at their code,
    // and are recorded as the caller named them.
    TypeOfFile = checkedType;
    BufferContentExists = true;
    return ResultOK;
}

TResultCode TBlockFile::LoadAndCheck(const QString& fileName, TFileType fileType) {
    // Reads from the work directory only, and in full, since the check needs the content blocks
    // too. If the check fails, the lines stay in the buffer, but BufferContentExists is false.
    const TResultCode result = TBlockFile::LoadFromFile(fileName, FileLocationWork, ReadFull);
    return result == ResultOK ? Check(fileType) : result;
}

void TBlockFile::AdoptBuffer(TBufferBlocks buffer, const QString& fileName, TFileType fileType) {
    // The new lines must be in place before Check, which reads type code, sizes and content from
    // the buffer.
    AssignBuffer(std::move(buffer));
    // The outcome stays in the object (TypeOfFile, BufferContentExists) for the caller to read.
    (void)Check(fileType);
    NameOfFile = fileName;
}

// ---------------------------------------------------------------------------------------------
// Command and preset files

TResultCode TCommandFile::LoadFromFile(const QString& fileName, TFileType fileType) {
    return LoadAndCheck(fileName, fileType);
}

void TCommandFile::CopyFromBuffer(TBufferBlocks buffer, const QString& fileName,
                                  TFileType fileType) {
    AdoptBuffer(std::move(buffer), fileName, fileType);
}

TNormalizer TCommandFile::ReadItemDefaultNormalizer() const {
    const QString value = ReadItem(DefaultBlock, DefaultNormalizer);
    // A missing item means the normalizer set in the program. A name that fits none of the four
    // known ones gives NoNormalizer instead, so a wrong entry is not silently replaced by the
    // setting.
    if (value == ItemNotFound)
        return GlobalSettings.Normalizer;
    for (const TNormalizer normalizer :
         {NormalizerMoni1, NormalizerMoni2, NormalizerMoni3, NormalizerTime})
        if (value == NormalizerItemName(normalizer))
            return normalizer;
    return NoNormalizer;
}

void TCommandFile::WriteItemDefaultNormalizer(TNormalizer normalizer) {
    WriteItem(DefaultBlock, DefaultNormalizer, NormalizerItemName(normalizer));
}

TResultCode TPresetFile::LoadFromFile(const QString& fileName, TFileType fileType) {
    return LoadAndCheck(fileName, fileType);
}

void TPresetFile::CopyFromBuffer(TBufferBlocks buffer, const QString& fileName,
                                 TFileType fileType) {
    AdoptBuffer(std::move(buffer), fileName, fileType);
}

TPresetLine SplitPresetLine(const QString& line) {
    TPresetLine preset;
    const qsizetype size = line.size();
    qsizetype position = 0;
    const auto skipSeparators = [&] {
        while (position < size && IsPresetSeparator(line[position]))
            ++position;
    };
    // At the end of the line begin equals the size, for which sliced still gives an empty string.
    // Lines that are too short therefore end with empty words, which PresetLineItem refuses, and
    // not with an access out of range.
    const auto takeWord = [&] {
        const qsizetype begin = position;
        while (position < size && !IsPresetSeparator(line[position]))
            ++position;
        return line.sliced(begin, position - begin);
    };
    // The words are taken strictly from left to right: "Sample Temperature 290 300" gives the
    // block word "Sample", the key "Temperature" and the text "290 300".
    skipSeparators();
    preset.BlockWord = takeWord();
    skipSeparators();
    preset.ItemKey = takeWord();
    // The one separator behind the key ends it; what follows is the value as written.
    if (position < size)
        ++position;
    preset.Text = CompressSpaces(line.sliced(position), true);
    if (!preset.Text.isEmpty()) {
        TSplitString fields;
        fields.Split(preset.Text);
        preset.Numbers = fields.SubStrings;
        // Separators in a row can leave empty fields. They are removed so that the number of
        // entries is the number of values, which PresetLineFits compares.
        preset.Numbers.removeAll(QString());
    }
    return preset;
}

// The inverse of SplitPresetLine and PresetLineItem: the "%" of the block name is cut off here and
// put back there. Empty values are skipped, so an unused field of a form leaves no gap in the
// line.
QString MakePresetLine(TBlock block, TItem item, const QStringList& values) {
    QString line = BlockTable[block].BlockName.sliced(1) + u' ' + ItemTable[item].ItemName;
    for (const QString& value : values)
        if (!value.isEmpty())
            line += u' ' + value;
    return line;
}

std::optional<std::pair<TBlock, TItem>> PresetLineItem(const TPresetLine& line) {
    if (line.BlockWord.isEmpty() || line.ItemKey.isEmpty())
        return std::nullopt;
    const QString blockName = u'%' + line.BlockWord;
    for (int b = FileBlock; b <= CommentBlock; ++b) {
        const TBlockProperties& block = BlockTable[static_cast<std::size_t>(b)];
        // Blocks and items that do not occur in data files are passed over even if their names
        // match, so a preset cannot refer to them.
        if (!block.BlockInDataFile || block.BlockName != blockName)
            continue;
        for (int i = block.BlockFirstItem; i <= block.BlockLastItem; ++i) {
            const TItemProperties& item = ItemTable[static_cast<std::size_t>(i)];
            if (item.ItemInDataFile && item.ItemName == line.ItemKey)
                return std::pair{static_cast<TBlock>(b), static_cast<TItem>(i)};
        }
        // The block was found but has no such item. The search ends here, because a key counts
        // only within the block named with it.
        return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Initialization file

namespace {

// clang-format off
const QStringList LanguageWords = {u"ENGLISH"_s, u"GERMAN"_s, u"SPANISH"_s};
// The position of a word is cast to TLocation, just as that in LanguageWords is cast to TLanguage,
// so both lists must follow their enumerations. The words are in capitals because the items are
// upper-cased before the search.
const QStringList LocationWords = {
    u"OKR"_s, u"FRM"_s, u"PSI"_s, u"ILL"_s, u"LLB"_s, u"BNC"_s, u"OTHER"_s};
// The detector words at each location, in the order of the location's detector list.
const std::array<QStringList, LocationCount> DetectorWords = {{
    {u"R9-112"_s, u"R9-128"_s, u"R9-64"_s, u"DRIM"_s}, // LocOKR
    {u"DET1"_s, u"DET2"_s},                            // LocFRM
    {u"SANS1"_s, u"SANS2"_s},                          // LocPSI
    {u"D11"_s, u"D22"_s},                              // LocILL
    {u"PAXE"_s, u"PAXY"_s},                            // LocLLB
    {u"YELLOWSUB"_s},                                  // LocBNC
    {u"OTHER"_s},                                      // LocOther
}};
// clang-format on

} // namespace

TResultCode TInitializationFile::LoadFromFile(const QString& fileName, QString& badItems) {
    badItems.clear();
    Clear();
    NameOfFile = fileName;
    // Editors write UTF-8 today; a file that is not UTF-8 throughout is read as the program's
    // other files are, in Latin-1. A folder name decides which, so the whole file is looked at
    // before its lines are taken.
    QByteArray bytes;
    TResultCode result = ReadTextFileByLocation(
        fileName, FileLocationFullPath, [&bytes](TTextFile& file) { return file.ReadAll(bytes); });
    if (result != ResultOK)
        return result;
    // One encoding holds for the whole file. A single "ü" stored as the Latin-1 byte 0xFC is no
    // valid UTF-8 and turns every line to Latin-1; a file of pure ASCII reads the same either way.
    const TTextEncoding encoding = IsValidUtf8(bytes) ? TextUtf8 : TextLatin1;
    // The file is opened a second time to start again at its first line, now that the encoding is
    // known.
    result =
        ReadTextFileByLocation(fileName, FileLocationFullPath, [this, encoding](TTextFile& file) {
            return ReadBlockLines(file, ReadFull, Buffer, nullptr, encoding);
        });
    return result == ResultOK ? ConvertBufferToSettings(badItems) : result;
}

void TInitializationFile::AddBadItem(QString& badItems, TItem item) {
    if (!badItems.isEmpty())
        badItems += u", "_s;
    badItems += ItemTable[item].ItemName;
}

// Each item is taken on its own: a bad one is noted in badItems and its setting stays as it was,
// while the others still take effect. A result of ResultFileErrorInContent therefore means
// settings partly changed; only a file that fails Check changes none.
TResultCode TInitializationFile::ConvertBufferToSettings(QString& badItems) {
    badItems.clear();
    const TResultCode checked = Check(MainInitialization);
    if (checked != ResultOK)
        return checked;

    const qsizetype language =
        LanguageWords.indexOf(ReadItem(InitializationBlock, InitializationLanguage).toUpper());
    if (language >= 0)
        GlobalSettings.Language = static_cast<TLanguage>(language);
    else
        AddBadItem(badItems, InitializationLanguage);

    // Must come before the detector, whose words are looked up under the location. If the location
    // is bad, the old one stays and the detector is judged by that.
    const qsizetype location =
        LocationWords.indexOf(ReadItem(InitializationBlock, InitializationLocation).toUpper());
    if (location >= 0)
        GlobalSettings.Location = static_cast<TLocation>(location);
    else
        AddBadItem(badItems, InitializationLocation);

    // A detector word of the location now in effect, or for the free detector its size x and
    // y, cell size and dead time.
    TSplitString fields;
    fields.Split(ReadItem(InitializationBlock, InitializationDetector).toUpper());
    bool detectorUsed = false;
    if (fields.NumberOfSubStrings == 1) {
        // The position in the location's list becomes the detector number: "D22" gives 1 under
        // ILL, while under PSI it is not found and the detector counts as a bad item.
        const qsizetype number =
            DetectorWords[GlobalSettings.Location].indexOf(fields.SubStrings[0]);
        if (number >= 0) {
            GlobalSettings.DetectorNumber = static_cast<std::int32_t>(number);
            detectorUsed = true;
        }
    } else if (fields.NumberOfSubStrings == 4 && GlobalSettings.Location == LocOther) {
        const std::int32_t sizeX = StrToIntOrUndefined(fields.SubStrings[0]);
        const std::int32_t sizeY = StrToIntOrUndefined(fields.SubStrings[1]);
        const double cellSize = StrToFloatOrUndefined(fields.SubStrings[2]);
        const double deadtime = StrToFloatOrUndefined(fields.SubStrings[3]);
        // All four values are tested together before the first is stored, so a bad entry leaves
        // the table and the detector number untouched.
        if (FreeDetectorFits(sizeX, sizeY, cellSize, deadtime)) {
            TDetectorProperties& other = DetectorTable[DetOther];
            other.SizeX = sizeX;
            other.SizeY = sizeY;
            // The highest index, not the size: 128 columns give 127. It has to change together
            // with the size.
            other.HighX = sizeX - 1;
            other.HighY = sizeY - 1;
            other.CellSize = cellSize;
            other.Deadtime = deadtime;
            // The free detector is the only one in the list of LocOther, hence number 0.
            GlobalSettings.DetectorNumber = 0;
            detectorUsed = true;
        }
    }
    if (!detectorUsed)
        AddBadItem(badItems, InitializationDetector);

    // An empty value names no directory (it would make the root the work directory): it counts
    // as an absent item, and the work directory stays as it was.
    const QString workDirectory = ReadItem(InitializationBlock, InitializationDirectoryWork);
    if (IsItemFound(workDirectory) && !workDirectory.trimmed().isEmpty())
        GlobalSettings.DataDirectoryWork = workDirectory;

    // Only the blocks from the counts on are dropped. The header blocks, with the initialization
    // items among them, stay readable, but BufferContentExists is false from here on.
    ClearContentBlocks();
    return badItems.isEmpty() ? ResultOK : ResultFileErrorInContent;
}

// ---------------------------------------------------------------------------------------------
// Foreign text files

TResultCode TASCIIFile::LoadFromFile(const QString& fileName, TFileLocation location,
                                     bool keepComment) {
    // Cleared before the file is opened, so a failed load does not leave the lines of the previous
    // file behind.
    Lines.clear();
    return ReadTextFileByLocation(fileName, location, [this, keepComment](TTextFile& file) {
        return ReadASCIILines(file, keepComment, Lines);
    });
}
