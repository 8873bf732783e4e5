#pragma once

// Block files: the program's own line-oriented file format, shared by data, mask, command,
// preset and initialization files, and the names of data files.
//
// A block file is a sequence of blocks opened by block lines such as "%Sample". Header blocks
// hold item lines (key, "=", value; the last line of a key wins); "%Counts", "%Errors",
// "%Mask", "%Commands" and "%Preset" hold raw lines. Files are 8-bit Latin-1 text; written
// lines end with CR LF, read lines may end with CR LF or LF.

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// File kinds

enum TFileType : std::uint8_t {
    UndefinedType,
    Data,       // wanted kind only: any data file
    RawAniData, // wanted kind only: a raw or an anisotropic data file
    RawData,
    AniData,
    IsoData,
    AniMask,
    IsoMask,
    AniCommand,
    AniCommand2,
    TransCommand,
    RadCommand,
    MergeCommand,
    SearchPreset,
    ListPreset,
    ModifyPreset,
    GroupPreset,
    MainInitialization,
    // Foreign and export formats: no "Type" item.
    ListmodeWTLMesydaq1,
    ListmodeWTLMesydaq2,
    AniWTLDrim,
    AniILLD11,
    AniILLD22z,
    AniILLD22gz,
    ListmodeILLD22,
    RawILLZ01,
    AniILLZee,
    AniLLBPaxe,
    AniLLBPaxy,
    RawDAT,
    AniDAT,
    IsoDAT,
    ResultsDAT,
    IsoEPW,
    IsoPDH,
    IsoPRN
};
inline constexpr int FileTypeCount = static_cast<int>(IsoPRN) + 1;

struct TFileTypeRecord {
    QString Code;      // the value of the "Type" item; empty for kinds without one
    QString Prefix;    // file-name pattern in front of the extension, "*" for any text
    QString Extension; // with its leading "."
};

extern const std::array<TFileTypeRecord, FileTypeCount> FileTypeTable;

// ---------------------------------------------------------------------------------------------
// Data-file names and paths

// "D" + run (7 digits) + "." + extension (3 digits), for example D0012345.001.
struct TDataFileName {
    QString FullName;  // without directory
    QString ShortName; // "12345 / 1", the form shown in lists
    std::int32_t Run = 0;
    std::int32_t Extension = 0;

    bool operator==(const TDataFileName&) const = default;
};
using TDataFileNames = std::vector<TDataFileName>;

inline constexpr std::int32_t MaximumRun = 9999999;
inline constexpr std::int32_t MaximumExtension = 999;

// The name in the work directory, or in the additional read-only directory.
QString WorkPath(const QString& fileName);
QString ReadPath(const QString& fileName);
// Where a file of the work directory, else of the read directory, is read: the work path when a
// regular file of the name is there (RegularFileExists), else the read path. Every loader and
// the scan of the data directories follow this one rule, so every name listed loads.
QString WorkOrReadPath(const QString& fileName);

// ResultCantCreateFileName and the empty record for a run outside 1 .. 9999999 or an
// extension outside 1 .. 999.
TResultCode MakeDataFileName(std::int32_t run, std::int32_t extension, TDataFileName& name);
// Run and extension of a listmode statistics report, "0012345_001.DAT"; empty when out of
// range.
TResultCode MakeStatisticsFileName(std::int32_t run, std::int32_t extension, QString& name);

// The report texts of the writers of data-file sets: the file read, then the file written.
struct TBlockFileTexts {
    TLanguageText Read;
    TLanguageText Written;
};
extern const TBlockFileTexts BlockFileTexts;
// The two in the user's language after UpdateBlockFileTexts, English before.
extern QString BlockFileReadText;    // 'Read: "%s"'
extern QString BlockFileWrittenText; // ' => Written: "%s"'
void UpdateBlockFileTexts();

// ---------------------------------------------------------------------------------------------
// Block files

// Where a file is read: the work directory only; the work directory and then the read
// directory (WorkOrReadPath); or a full path.
enum TFileLocation : std::uint8_t { FileLocationWork, FileLocationWorkRead, FileLocationFullPath };

enum TYesNoItem : std::uint8_t { Yes, No, Undefined };

// The sub-items of the "$DATASET" sub-blocks of raw-line blocks.
enum TSubItem : std::uint8_t {
    SubDataType,
    SubTransmission,
    SubScaling,
    SubAttenuation,
    SubProbability,
    SubExtensionOut,
    SubMultiplier,
    SubOffset,
    SubPoints
};
inline constexpr int SubItemCount = static_cast<int>(SubPoints) + 1;
extern const std::array<QString, SubItemCount> SubItemNames;

// One list of lines per sub-block.
using TBufferSubBlocks = std::vector<QStringList>;

// The lines of the "%Counts" and "%Errors" blocks as the file's Latin-1 bytes, each line
// followed by "\n". The loader of data-file contents takes them in this form and parses the
// numbers straight from the bytes: a text object per line would cost it a third of its time.
struct TCountsBlockBytes {
    std::string Counts;
    std::string Errors;

    void Clear() {
        Counts.clear();
        Errors.clear();
    }
};

// How the bytes of a block file become characters. The program's own files are Latin-1; the
// initialization file, which users write with an editor, may be UTF-8.
enum TTextEncoding : std::uint8_t { TextLatin1, TextUtf8 };

// True when the bytes are UTF-8 throughout (plain ASCII is).
bool IsValidUtf8(const QByteArray& bytes);

// Reads the block lines of an open file into the lists (which the caller has emptied). In
// ReadFast mode reading stops at the "%Counts" block line. With countsBytes (emptied by the
// caller) the lines of "%Counts" and "%Errors" go there instead of into their lists. In UTF-8 a
// byte-order mark before the first line is passed over. ResultCantReadFile when the system fails
// to read; the lines read so far stay.
TResultCode ReadBlockLines(TTextFile& file, TReadMode readMode, TBufferBlocks& blocks,
                           TCountsBlockBytes* countsBytes = nullptr,
                           TTextEncoding encoding = TextLatin1);

// The line writers of every block file and data file written, in the written-file order, on an
// open file; each returns the first failure of its lines.
//
// One item line, the item's key, "=" and the trimmed value; nothing for an absent value (empty
// or ItemNotFound).
TResultCode WriteItemLine(TItem AItem, const QString& AValue, TTextFile& F);
// The header blocks: "%File" always, with FileName (AFileName), FileDate and FileTime of now;
// every other block that holds lines with its items in item-table order (keys outside the table,
// all but the last line of a key and removed items are dropped); "%Comment" line by line.
TResultCode WriteHeaderBlocks(std::span<const QStringList, HeaderBlockCount> AHeader,
                              const QString& AFileName, TTextFile& F);
// Nothing for an empty list. Otherwise the block line (none for NoBlock; an empty line for
// ExternalBlock, whose lines have no block line of their own), then the lines as stored.
TResultCode WriteBlockLines(TBlock ABlock, const QStringList& AList, TTextFile& F);
// The same for lines that are already 8-bit text, each with its CR LF: nothing for an empty
// text, otherwise the block line and the text as it stands.
TResultCode WriteBlockText(TBlock ABlock, std::string_view AText, TTextFile& F);

// One block file in memory. The family is not polymorphic: descendants hide LoadFromFile,
// CopyFromBuffer and Clear with their own, and buffers pass between objects by value.
class TBlockFile {
public:
    TBufferBlocks Buffer;
    QString NameOfFile;                   // the name given to the last load or save
    TFileType TypeOfFile = UndefinedType; // set by a successful Check
    bool BufferContentExists = false;     // after a successful Check
    bool VarContentExists = false;        // descendants: their variables hold content

    TResultCode LoadFromFile(const QString& fileName, TFileLocation location, TReadMode readMode);
    // Writes the buffer to WorkPath(fileName) in the written-file order; comments that are not
    // empty are written as the first and last line.
    TResultCode SaveToFile(const QString& fileName, const QString& topComment,
                           const QString& bottomComment);
    // Whether the buffer holds a file of the expected kind (ResultOK) or the reason it does not.
    // Data and cell mask files are measured against the detector; without one, the current
    // detector.
    TResultCode Check(TFileType expectedFileType, TDetectorSize detector);
    TResultCode Check(TFileType expectedFileType);
    void Clear();

    QString ReadItem(TBlock block, TItem item) const;
    double ReadItemFloat(TBlock block, TItem item) const;
    // The default for an absent item; a present value that is no number gives UndefinedFloat.
    double ReadItemFloatOrDefault(TBlock block, TItem item, double defaultValue) const;
    std::int32_t ReadItemInteger(TBlock block, TItem item) const;
    // "YES" and "NO" in any letter case; anything else Undefined.
    TYesNoItem ReadItemYesNo(TBlock block, TItem item) const;
    TYesNoItem ReadItemYesNoOrDefault(TBlock block, TItem item, TYesNoItem defaultValue) const;

    // Appends an item line; nothing is replaced, a later line of the same key wins when read.
    void WriteItem(TBlock block, TItem item, const QString& value);
    void WriteItemNumber(TBlock block, TItem item, double value);
    void WriteItemYesNo(TBlock block, TItem item, bool value);

    // The index of the last entry of the list that equals the item's value; UndefinedInteger
    // when none does.
    std::int32_t ItemIndexInList(TBlock block, TItem item, const QStringList& list) const;

    QStringList& DefaultLines() { return Buffer[DefaultBlock]; }
    QStringList& CommentLines() { return Buffer[CommentBlock]; }
    QStringList& MaskLines() { return Buffer[MaskBlock]; }
    QStringList& CommandLines() { return Buffer[CommandBlock]; }
    QStringList& PresetLines() { return Buffer[PresetBlock]; }
    void ReplaceCommentLines(const QStringList& commentLines);

    // Takes over the block lists of a buffer loaded elsewhere.
    void AssignBuffer(TBufferBlocks buffer);
    void ClearHeaderBlocks();
    void ClearHeaderBlocksKeepComment();
    void ClearContentBlocks();

    // The lookup by key text.
    QString FindItemValue(TBlock block, const QString& key) const;
    std::int32_t FindItemInteger(TBlock block, const QString& key) const;

    // Splits raw lines into their "$DATASET" sub-blocks: ResultOK with at least one,
    // ResultNoSubBlocks with none, ResultErrorInSubBlock for another "$" line or a "$DATASET"
    // as last line (the sub-blocks before it stay).
    static TResultCode SplitIntoSubBlocks(const QStringList& lines, TBufferSubBlocks& subBlocks);
    // ItemNotFound when absent; ItemRemove has no special meaning here.
    static QString ReadSubItem(const QStringList& subBlock, TSubItem subItem);
    static double ReadSubItemFloat(const QStringList& subBlock, TSubItem subItem);
    static QString MakeSubItemLine(TSubItem subItem, const QString& value);

    bool CommentExists() const { return !Buffer[CommentBlock].isEmpty(); }
    std::int32_t LastCommentIndex() const {
        return static_cast<std::int32_t>(Buffer[CommentBlock].size()) - 1;
    }

protected:
    // The loading of the descendants: from the work directory, whole, then Check.
    TResultCode LoadAndCheck(const QString& fileName, TFileType fileType);
    // Takes over the buffer, checks it (TypeOfFile tells the outcome) and takes the name.
    void AdoptBuffer(TBufferBlocks buffer, const QString& fileName, TFileType fileType);

    // The item and content rules of Check beyond the kind of the file, for a detector size.
    bool DetectorSizeFits(TDetectorSize size) const;
    bool AniMaskContentFits(TDetectorSize size) const;
    bool IsoMaskContentFits() const;
    bool PresetLinesFit(TFileType presetType) const;
};

// A command file: the settings of a processing run in "%Default" and its content lines in
// "%Commands".
class TCommandFile : public TBlockFile {
public:
    // Reads from the work directory and checks the kind.
    TResultCode LoadFromFile(const QString& fileName, TFileType fileType);
    // Takes over a buffer loaded elsewhere and checks it; TypeOfFile tells the outcome.
    void CopyFromBuffer(TBufferBlocks buffer, const QString& fileName, TFileType fileType);

    // "Moni1", "Moni2", "Moni3" or "Time" exactly; the setting's normalizer when absent;
    // NoNormalizer for any other value.
    TNormalizer ReadItemDefaultNormalizer() const;
    // Nothing is written for NoNormalizer.
    void WriteItemDefaultNormalizer(TNormalizer normalizer);

    void AddContentLine(const QString& line) { CommandLines().append(line); }
    std::int32_t LastContentLine() const {
        return static_cast<std::int32_t>(Buffer[CommandBlock].size()) - 1;
    }
};

// A preset file: one "%Preset" line per chosen header item.
class TPresetFile : public TBlockFile {
public:
    TResultCode LoadFromFile(const QString& fileName, TFileType fileType);
    void CopyFromBuffer(TBufferBlocks buffer, const QString& fileName, TFileType fileType);

    void AddContentLine(const QString& line) { PresetLines().append(line); }
    std::int32_t LastContentLine() const {
        return static_cast<std::int32_t>(Buffer[PresetBlock].size()) - 1;
    }
};

// One line of "%Preset": the block name without its "%", the item key, then the values. A word,
// date, text or comment has one value, the rest of the line behind the key's separator (a blank
// or a comma) as written, without the blanks at its ends, so commas and repeated blanks in it
// stay. Numbers are the fields behind the key, split at blanks and commas.
struct TPresetLine {
    QString BlockWord;
    QString ItemKey;
    QString Text;
    QStringList Numbers;
};
TPresetLine SplitPresetLine(const QString& line);
// The line of an item with its values: the block name without its "%", the key and the values,
// each after one blank. An empty value adds nothing.
QString MakePresetLine(TBlock block, TItem item, const QStringList& values);
// The header item a line names: a header block that data files hold (letter case significant
// after the "%" is put in front) and an item of its range that data files hold; none otherwise.
std::optional<std::pair<TBlock, TItem>> PresetLineItem(const TPresetLine& line);

// The initialization file named on the command line: language, location, detector and work
// directory.
class TInitializationFile : public TBlockFile {
public:
    // Reads the file by its full path and applies its items to GlobalSettings (and, for a free
    // detector, to the DetOther row of DetectorTable). Items that cannot be used are named in
    // badItems ("Language, Detector") and give ResultFileErrorInContent; the valid ones stay
    // applied. The file is read as UTF-8 when its bytes are UTF-8 throughout, else as Latin-1.
    TResultCode LoadFromFile(const QString& fileName, QString& badItems);

private:
    TResultCode ConvertBufferToSettings(QString& badItems);
    static void AddBadItem(QString& badItems, TItem item);
};

// The lines of a foreign text file.
class TASCIIFile {
public:
    // Every line that is not empty, exactly as read; a line whose first character is "*" only
    // when keepComment.
    TResultCode LoadFromFile(const QString& fileName, TFileLocation location, bool keepComment);
    void Clear() { Lines.clear(); }

    QStringList Lines;
};

// Opens a file by its location (the work path, the work and then the read path, or the name
// as a full path), reads it with the reader and closes it: the open failure or the reader's
// result.
TResultCode ReadTextFileByLocation(const QString& fileName, TFileLocation location,
                                   const std::function<TResultCode(TTextFile&)>& read);

// Reads the lines of a foreign text file: every line that is not empty, exactly as read, a
// line beginning with "*" only when keepComment. ResultCantReadFile when the system fails to
// read.
TResultCode ReadASCIILines(TTextFile& file, bool keepComment, QStringList& lines);
