#pragma once

// The shared data-file routines of the program: file names and directories, reading block
// files into the global block lists, the header loader, foreign text files and the tool
// programs of imports.

#include "datafiles/BlockFile.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The role of a data set: the correction sets of a data reduction or transmission, one of its
// samples, or (NoReduction) the lists of every other window.
enum TReductionType : std::uint8_t {
    NoReduction,
    Cadmium,
    Water,
    WaterBG,
    SampleBG,
    Empty,
    SampleN
};

// The names of the roles on screen, by TReductionType; SampleN is a pattern of the sample number.
struct TDataCommonTexts {
    std::array<TLanguageText, SampleN + 1> ReductionType;
};
extern const TDataCommonTexts DataCommonTexts;

// Per content of a data file: the value of its "ContentY" item, the letter of export file
// names and the short text of report lines.
struct TFileContentsYRecord {
    QString ItemValue;
    QString CreationMethod;
    QString Text;
};
inline constexpr int FileContentsYCount = static_cast<int>(ContentYUnknown) + 1;
extern const std::array<TFileContentsYRecord, FileContentsYCount> FileContentsTable;

// A data set as a data-manager button names it. The numbers a role does not use are
// UndefinedInteger; windows with several lists pass the list number as SampleNumber.
struct TDataSetRole {
    TReductionType ReductionType = NoReduction;
    std::int32_t SampleSetNumber = UndefinedInteger; // sample-table page of a sample
    std::int32_t SampleNumber = UndefinedInteger;

    bool operator==(const TDataSetRole&) const = default;
};

// True for a name that stays inside the directory it is joined to: not empty, no "/" or "\",
// no drive ("C:"), not "." or "..". Names read from inside a file pass this before they are joined
// to a directory.
bool IsPlainFileName(const QString& name);

// Accepts exactly "D" + 7 decimal digits + "." + 3 decimal digits with a run of 1 .. 9999999
// and an extension of 1 .. 999. Another shape: ResultNotOK with the record as it was; the
// right shape with a number out of range or no number: ResultNotOK and the empty record.
TResultCode SplitDataFileName(const QString& text, TDataFileName& name);

// Run and extension of a foreign file name, read at the fixed positions of its kind. When
// either is no number both are UndefinedInteger and the result is ResultCantCreateFileName.
TResultCode SplitExternalFileName(const QString& name, TFileType fileType, std::int32_t& run,
                                  std::int32_t& extension);

// The first name of the run from the extension upwards that is free in the work directory:
// ResultConfirmed when the given extension was free, ResultIncremented when a higher one was
// taken, ResultNoMore (and the empty record) when none is free up to 999.
TResultCode FindFreeExtension(std::int32_t run, std::int32_t extension, TDataFileName& name);

// The lowest and highest run and extension of the names; 9999999, 1, 999 and 1 for an empty
// list.
void GetRunExtensionRange(const TDataFileNames& fileNames, std::int32_t& minRun,
                          std::int32_t& maxRun, std::int32_t& minExtension,
                          std::int32_t& maxExtension);

// The data files (regular files with valid data-file names) of the work and the read
// directory, sorted by run and extension, each name once.
void ScanDataDirectories(TDataFileNames& fileNames);

// Adds names to a list: sorted by name, each name once. False, with nothing changed, when
// nothing is added; otherwise the short names of the new list, in order, for the list shown.
bool MergeDataFileNames(const TDataFileNames& added, TDataFileNames& list, QStringList& shortNames);

// Empties BlockLineLists and reads the block file of the full path into them (the syntax of
// TBlockFile::LoadFromFile); with countsBytes, which is emptied first, the "%Counts" and
// "%Errors" lines go there instead. The open failure, or ResultNotOK when reading fails.
TResultCode ReadBlocksFromFile(const QString& path, TReadMode readMode,
                               TCountsBlockBytes* countsBytes = nullptr);

// ---------------------------------------------------------------------------------------------
// Header loader: one data file's blocks in BlockLineLists and single items read from them

// The value of an item of the last file read: behind the first "=" of the last line of the block
// that begins with the item's key and "="; ItemNotFound when there is none. For CommentBlock
// the block's last line (ItemNotFound when the block or that line is empty). Unlike a header
// lookup, ItemRemove is returned as it stands: files written by the program never hold it.
QString ReadHeaderItem(TBlock block, TItem item);
// The same as a number; UndefinedInteger or UndefinedFloat when absent or not a number.
std::int32_t ReadHeaderItemInteger(TBlock block, TItem item);
double ReadHeaderItemFloat(TBlock block, TItem item);

// Reads a data file of the work directory, else of the read directory, into BlockLineLists and
// checks it against the wanted kind (Data, RawAniData, RawData, AniData or IsoData; any other
// kind is not checked). Only a regular file counts as there (RegularFileExists), as in the scan
// and in every other loader. The failure of the read (for a file in neither directory the open
// failure of the read path), ResultWrongFileType, or ResultWrongFileSize when a raw or
// anisotropic file does not fit the detector. Shows nothing. With countsBytes the "%Counts" and
// "%Errors" lines are kept there as bytes, not in BlockLineLists.
TResultCode LoadDataFileHeader(const QString& fileName, TFileType wantedKind, TReadMode readMode,
                               TDetectorSize detector, TCountsBlockBytes* countsBytes = nullptr);
// On the current detector.
TResultCode LoadDataFileHeader(const QString& fileName, TFileType wantedKind, TReadMode readMode,
                               TCountsBlockBytes* countsBytes = nullptr);

// The message, in the user's language, for a data file of the wanted kind that failed to load
// with the result, the file's name filled in.
QString DataFileLoadErrorText(TResultCode result, TFileType wantedKind, const QString& fileName);
// The same in English, for the log of a run.
QString DataFileLoadLogText(TResultCode result, TFileType wantedKind, const QString& fileName);

// Reads the header of each file in turn (GlobalSettings.ReadMode); the files that load are
// returned in list order. The failures are shown together in one warning, one detail line per
// file. ResultOK when at least one file loaded, else ResultNotOK. BlockLineLists then hold the
// last file read.
TResultCode LoadHeaderList(const TDataFileNames& fileNames, TDataFileNames& loaded,
                           TFileType wantedKind);

// The flipper state of a measurement, from the last file read.
inline constexpr std::int32_t FlipperStateOn = 0;
inline constexpr std::int32_t FlipperStateOff = 1;
inline constexpr std::int32_t FlipperStateUnclear = 2;

// "Fl1Setting" 1 is on and 0 off. Otherwise the flipper's frequency, amplitude and pickup
// decide: all above their thresholds in GlobalSettings on, all below off; anything else, or a
// missing value, unclear.
std::int32_t GetFlipperState();
// The same rule over a header.
std::int32_t FlipperStateOfHeader(const TBlockFileHeader& header);

// Appends the item line to the header's block (a header block; nothing for another block)
// unless the line is empty. A later line of the key wins, so the value ItemRemove deletes the
// item for every later lookup. Always ResultOK.
TResultCode AddHeaderItem(TBlock block, TItem item, const QString& value, TBlockFileHeader& header);
// Empties all nine blocks of the header.
void ClearHeaderLines(TBlockFileHeader& header);

// One row of the header listing of many files.
struct THeaderListingRow {
    enum TKind : std::uint8_t { BlockRow, ItemRow, EmptyRow };
    TKind Kind = EmptyRow;
    QString Name;           // the block's name, or the item's
    bool Common = false;    // an item whose value every file shares
    QString CommonValue;    // that value
    QStringList FileValues; // else the value of each file, empty where a file lacks the item
};

// The header listing of the viewers: for each header block that holds lines in any file its
// name, then a row per item present in any file; blocks are parted by an empty row. Each common
// item is also added to the common header, which is emptied first.
std::vector<THeaderListingRow> HeaderListing(const TBlockFileHeaders& headers,
                                             TBlockFileHeader& commonHeader);

// ---------------------------------------------------------------------------------------------
// Foreign text files and tool programs

// Reads a foreign text file of the work directory, else of the read directory, into the list
// of ExternalBlock (the other lists are emptied): every line that is not empty, exactly as
// read; a line beginning with "*" only when keepComment. An open failure leaves the lists as
// they were; a read failure gives ResultNotOK.
TResultCode ReadForeignTextFile(const QString& fileName, bool keepComment);

// The decompressor of the compressed ILL D22 files, started by its name from the search path.
inline const QString DecompressorProgram = QStringLiteral("gunzip");

// Whether the tool program a foreign kind needs can be run: the ILL D22 files are
// decompressed by DecompressorProgram. False with the message when it is missing; true with an
// empty message otherwise.
bool CheckToolProgram(TFileType fileType, QString& errorText);
