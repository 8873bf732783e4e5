/*
 * Checks the way from a data file on disk to its header items, and what is done with those items
 * afterwards. Loading looks in the work directory, then in the read directory, leaves the lines in
 * the shared BlockLineLists and checks the file type and detector size; ReadHeaderItem then
 * answers from those lists. List loading repeats this per file and gathers the failures into one
 * message. The later tests fill the lists or a separate header by hand, to check the flipper
 * state, adding items and the listing of several headers. Because the lists are shared, those that
 * fill them by hand clear them before and after.
 */
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A 6 x 4 detector: a swapped size fails.
class HeaderLoaderTest : public WorkAndReadDirTest {
protected:
    // The sizes are set after the base SetUp, so nothing it does can overwrite them. Their
    // product, 24, is the DataSize used below.
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
    }

    // A data file header: "%File" with the type and the size lines, "%Sample" with a name.
    static QByteArray Header(const QString& type, const QString& sizeLines,
                             const QString& sampleName = u"water"_s) {
        // Empty size lines leave an empty line before "%Sample", which the loads below accept. The
        // three counts do not fill a detector of 24 cells; the tests look at header items.
        return (u"%File\nType="_s + type + u'\n' + sizeLines + u"\n%Sample\nSampleName="_s +
                sampleName + u"\n%Counts\n1,2,3\n"_s)
            .toLatin1();
    }

    // The extension is fixed at 1, so run 2 gives "D0000002.001". EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    static TDataFileName Name(std::int32_t run) {
        TDataFileName name;
        EXPECT_EQ(MakeDataFileName(run, 1, name), ResultOK);
        return name;
    }
};

const QString Size6x4 = u"DataSizeX=6\nDataSizeY=4"_s;

} // namespace

TEST_F(HeaderLoaderTest, FilesAreCheckedForTheWantedKindAndTheDetectorSize) {
    // X and Y are compared one by one: 4 x 6 also has 24 cells but fails. A lone DataSize is
    // compared with the product, so 24 passes and 25 fails. Isotropic files pass without a size,
    // and an 8 x 8 file passes when the wanted kind is Data. Data still refuses SANSMAni, which
    // UndefinedType accepts.
    const struct {
        QString Type;
        QString SizeLines;
        TFileType Wanted;
        TResultCode Expected;
    } cases[] = {
        {u"SANSDRaw"_s, Size6x4, RawAniData, ResultOK},
        {u"SANSDAni"_s, u"DataSize=24"_s, AniData, ResultOK},
        {u"SANSDIso"_s, u""_s, IsoData, ResultOK},
        {u"SANSDIso"_s, u""_s, Data, ResultOK},
        {u"SANSDRaw"_s, u"DataSizeX=8\nDataSizeY=8"_s, Data, ResultOK},
        {u"SANSMAni"_s, Size6x4, UndefinedType, ResultOK},
        {u"SANSDIso"_s, u""_s, RawAniData, ResultWrongFileType},
        {u"SANSDAni"_s, Size6x4, RawData, ResultWrongFileType},
        {u"SANSDRaw"_s, Size6x4, IsoData, ResultWrongFileType},
        {u"SANSMAni"_s, Size6x4, Data, ResultWrongFileType},
        {u"SANSDRaw"_s, u"DataSizeX=4\nDataSizeY=6"_s, RawAniData, ResultWrongFileSize},
        {u"SANSDAni"_s, u"DataSize=25"_s, AniData, ResultWrongFileSize},
    };
    for (const auto& c : cases) {
        WriteFile(u"D0000001.001"_s, Header(c.Type, c.SizeLines));
        EXPECT_EQ(LoadDataFileHeader(u"D0000001.001"_s, c.Wanted, ReadFast), c.Expected)
            << c.Type.toStdString() << " wanted " << int(c.Wanted);
        // The type can be read after a refusal too, so a failed check does not empty the lists. A
        // caller must go by the result code, not by finding items.
        EXPECT_EQ(ReadHeaderItem(FileBlock, FileType), c.Type);
    }
    // ReadFast stops at the counts.
    EXPECT_TRUE(BlockLineLists[CountsBlock].isEmpty());
}

TEST_F(HeaderLoaderTest, TheWorkDirectoryComesBeforeTheReadDirectory) {
    WriteFile(u"D0000001.001"_s, Header(u"SANSDIso"_s, u""_s, u"work"_s));
    QFile read(ReadDir.filePath(u"D0000001.001"_s));
    ASSERT_TRUE(read.open(QIODevice::WriteOnly));
    read.write(Header(u"SANSDIso"_s, u""_s, u"read"_s));
    read.close();
    // Run 2 exists in the read directory alone, while run 1 is in both with different sample
    // names, so the name tells which file was read.
    ASSERT_TRUE(read.copy(ReadDir.filePath(u"D0000002.001"_s)));

    ASSERT_EQ(LoadDataFileHeader(u"D0000001.001"_s, IsoData, ReadFull), ResultOK);
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"work"_s);
    ASSERT_EQ(LoadDataFileHeader(u"D0000002.001"_s, IsoData, ReadFull), ResultOK);
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"read"_s);
    // In neither directory: the read path could not be opened, and nothing of the last file
    // stays behind.
    EXPECT_EQ(LoadDataFileHeader(u"D0000003.001"_s, IsoData, ReadFull), ResultFileNotFound);
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), ItemNotFound);
}

TEST_F(HeaderLoaderTest, OnlyRegularFilesCountAndNoReaderWaits) {
    // Work-directory entries named like data files that are no files to read: a folder, a named
    // pipe without writer, a link to a device whose bytes never end. Runs 1 to 3 are also
    // regular files of the read directory; runs 4 to 6 are not.
    const auto makeOddEntries = [this](std::int32_t firstRun) {
        ASSERT_TRUE(QDir().mkdir(PathOf(Name(firstRun).FullName)));
        // A plain open of a pipe for reading waits until a writer comes. None does here, so a
        // reader that opens before checking would hang the test instead of failing it.
        ASSERT_EQ(
            ::mkfifo(QFile::encodeName(PathOf(Name(firstRun + 1).FullName)).constData(), 0644), 0);
        // The link itself looks harmless; it is the target that is no regular file, so a check has
        // to follow the link.
        ASSERT_TRUE(QFile::link(u"/dev/zero"_s, PathOf(Name(firstRun + 2).FullName)));
    };
    makeOddEntries(1);
    makeOddEntries(4);
    for (std::int32_t run = 1; run <= 3; ++run) {
        // The file is closed at the end of each pass, which writes out its buffered text before
        // the scan and the loads below.
        QFile read(ReadDir.filePath(Name(run).FullName));
        ASSERT_TRUE(read.open(QIODevice::WriteOnly));
        read.write(Header(u"SANSDIso"_s, u""_s, u"read"_s));
    }

    TDataFileNames listed;
    ScanDataDirectories(listed);
    // Each run is listed once, from its regular file in the read directory; the odd entries of the
    // same name neither hide it nor add a second one. Runs 4 to 6 do not appear.
    EXPECT_EQ(listed, Names({{1, 1}, {2, 1}, {3, 1}}));

    for (std::int32_t run = 1; run <= 6; ++run) {
        const QString name = Name(run).FullName;
        const TResultCode expected = run <= 3 ? ResultOK : ResultFileNotFound;
        EXPECT_EQ(LoadDataFileHeader(name, IsoData, ReadFull), expected) << run;
        if (run <= 3) {
            EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"read"_s) << run;
        }
        TBlockFile blockFile;
        EXPECT_EQ(blockFile.LoadFromFile(name, FileLocationWorkRead, ReadFull), expected) << run;
        // FileLocationWork does not fall back to the read directory, so even runs 1 to 3 fail
        // here. The result also differs from the one above: the entry exists but cannot be opened
        // as a file.
        EXPECT_EQ(blockFile.LoadFromFile(name, FileLocationWork, ReadFull), ResultCantOpenReadFile)
            << run;
        EXPECT_EQ(ReadForeignTextFile(name, true), expected) << run;
        TASCIIFile foreign;
        EXPECT_EQ(foreign.LoadFromFile(name, FileLocationWork, true), ResultCantOpenReadFile)
            << run;
    }
}

TEST_F(HeaderLoaderTest, ListFailuresAreShownOnceWithOneLinePerFile) {
    TRecordingMessages messages;
    WriteFile(Name(1).FullName, Header(u"SANSDRaw"_s, Size6x4, u"first"_s));
    WriteFile(Name(3).FullName, Header(u"SANSDRaw"_s, Size6x4, u"third"_s));

    // The old content, run 9, must be gone after loading: the list is replaced, not extended.
    TDataFileNames loaded{Name(9)};
    // One missing file out of three is still a success; the caller learns which files were loaded
    // from the list.
    EXPECT_EQ(LoadHeaderList({Name(1), Name(2), Name(3)}, loaded, RawData), ResultOK);
    EXPECT_EQ(loaded, (TDataFileNames{Name(1), Name(3)}));
    // The shared lists hold the header of the last file loaded, here run 3.
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"third"_s);
    // ASSERT, because the next line takes the first element.
    ASSERT_EQ(messages.Shown.size(), 1u);
    const TRecordingMessages::TShown& shown = messages.Shown[0];
    EXPECT_EQ(shown.Message, u"Some files have not been loaded due to the following errors."_s);
    EXPECT_EQ(shown.Details,
              QStringList{ResultCodeMessage(ResultFileNotFound, English, u"D0000002.001"_s)});
    EXPECT_EQ(shown.Title, u" Tolvane - "_s);
    EXPECT_EQ(shown.Buttons, OK);
    EXPECT_EQ(shown.Image, Warning);

    // When no file can be loaded the result is a failure and the list is emptied, but the three
    // errors still share one message.
    EXPECT_EQ(LoadHeaderList({Name(4), Name(5), Name(6)}, loaded, RawData), ResultNotOK);
    EXPECT_TRUE(loaded.empty());
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[1].Details.size(), 3);

    EXPECT_EQ(LoadHeaderList({Name(1)}, loaded, RawData), ResultOK);
    // An empty request fails without a message, and the full success before it shows none either,
    // so the count stays at two.
    EXPECT_EQ(LoadHeaderList({}, loaded, RawData), ResultNotOK);
    EXPECT_EQ(messages.Shown.size(), 2u);
}

TEST_F(HeaderLoaderTest, AFailureIsWordedByItsResultAndTheWantedKind) {
    // The first five cases end in the same result code, ResultWrongFileType; the wanted kind alone
    // picks the text. The last case has the right type but 6 x 5 cells, so the size text appears.
    const struct {
        QString Type;
        QString SizeLines;
        TFileType Wanted;
        QString Expected;
    } cases[] = {
        {u"SANSMAni"_s, Size6x4, Data, u"\"D0000001.001\": Not a Tolvane data file."_s},
        {u"SANSDIso"_s, u""_s, RawAniData,
         u"\"D0000001.001\": Not a raw data or anisotropic data file."_s},
        {u"SANSDAni"_s, Size6x4, RawData, u"\"D0000001.001\": Not a raw data file."_s},
        {u"SANSDRaw"_s, Size6x4, AniData, u"\"D0000001.001\": Not an anisotropic data file."_s},
        {u"SANSDRaw"_s, Size6x4, IsoData, u"\"D0000001.001\": Not an isotropic data file."_s},
        {u"SANSDAni"_s, u"DataSizeX=6\nDataSizeY=5"_s, AniData,
         u"\"D0000001.001\": File content does not match current detector size."_s},
    };
    for (const auto& c : cases) {
        // A new recorder per case keeps the count of shown messages at one.
        TRecordingMessages messages;
        WriteFile(Name(1).FullName, Header(c.Type, c.SizeLines));
        TDataFileNames loaded;
        EXPECT_EQ(LoadHeaderList({Name(1)}, loaded, c.Wanted), ResultNotOK);
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Details, QStringList{c.Expected});
    }
    EXPECT_EQ(DataFileLoadErrorText(ResultNotOK, Data, u"f"_s), u"\"f\": Undefined error."_s);
    // A result without its own wording here falls back to the general message for that code.
    EXPECT_EQ(DataFileLoadErrorText(ResultCantReadFile, Data, u"f"_s),
              ResultCodeMessage(ResultCantReadFile, English, u"f"_s));
}

TEST(HeaderLoader, FlipperStateFromTheSettingOrTheFlipperDrive) {
    // The thresholds are global and this test has no fixture to set them, so they are reset here.
    ResetProgramState(); // thresholds 0, 0, 0
    // On needs frequency, amplitude and pickup all above their thresholds, off needs all three
    // below. With thresholds of 0, the values 500, 0 and 0.3 are unclear because 0 is neither
    // above nor below, and a missing pickup is unclear too. A setting of 0 or 1 decides before the
    // drive is looked at: setting 0 gives off even with 500, 2.5 and 0.3.
    const struct {
        QStringList Sample;
        std::int32_t Expected;
    } cases[] = {
        {{u"Fl1Frequency=500"_s, u"Fl1Amplitude=2.5"_s, u"Fl1Pickup=0.3"_s}, FlipperStateOn},
        {{u"Fl1Frequency=500"_s, u"Fl1Amplitude=0"_s, u"Fl1Pickup=0.3"_s}, FlipperStateUnclear},
        {{u"Fl1Frequency=-1"_s, u"Fl1Amplitude=-1"_s, u"Fl1Pickup=-1"_s}, FlipperStateOff},
        {{u"Fl1Frequency=500"_s, u"Fl1Amplitude=-1"_s, u"Fl1Pickup=0.3"_s}, FlipperStateUnclear},
        {{u"Fl1Frequency=500"_s, u"Fl1Amplitude=2.5"_s}, FlipperStateUnclear},
        {{u"Fl1Setting=0"_s, u"Fl1Frequency=500"_s, u"Fl1Amplitude=2.5"_s, u"Fl1Pickup=0.3"_s},
         FlipperStateOff},
        {{u"Fl1Setting=1"_s, u"Fl1Frequency=-1"_s, u"Fl1Amplitude=-1"_s, u"Fl1Pickup=-1"_s},
         FlipperStateOn},
        // Another setting leaves the decision to the drive.
        {{u"Fl1Setting=2"_s, u"Fl1Frequency=-1"_s, u"Fl1Amplitude=-1"_s, u"Fl1Pickup=-1"_s},
         FlipperStateOff},
        {{}, FlipperStateUnclear},
    };
    for (const auto& c : cases) {
        BlockLineLists.Clear();
        BlockLineLists[SampleBlock] = c.Sample;
        EXPECT_EQ(GetFlipperState(), c.Expected) << c.Sample.join(u' ').toStdString();
        TBlockFileHeader header;
        header[SampleBlock] = c.Sample;
        // The same lines must give the same state from the shared lists and from a separate
        // header.
        EXPECT_EQ(FlipperStateOfHeader(header), c.Expected) << c.Sample.join(u' ').toStdString();
    }
    BlockLineLists.Clear();
}

TEST(HeaderLoader, ItemsOfTheLastFileAndOfInMemoryHeaders) {
    BlockLineLists.Clear();
    BlockLineLists[SampleBlock] = {u"Magnet=1.5"_s, u"Magnet=*Remove"_s, u"Temperature=12"_s};
    BlockLineLists[CommentBlock] = {u"first"_s, u"last"_s};
    // This read returns the remove mark itself, whereas GetHeaderItemValue below turns it into
    // ItemNotFound. As a number the mark is undefined.
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleMagnet), ItemRemove);
    EXPECT_EQ(ReadHeaderItemFloat(SampleBlock, SampleMagnet), UndefinedFloat);
    EXPECT_EQ(ReadHeaderItemInteger(SampleBlock, SampleTemperature), 12);
    EXPECT_EQ(ReadHeaderItem(CommentBlock, CommentComment), u"last"_s);
    // NoBlock is a permitted argument and simply has no items.
    EXPECT_EQ(ReadHeaderItem(NoBlock, NoItem), ItemNotFound);
    BlockLineLists.Clear();

    TBlockFileHeader header;
    EXPECT_EQ(AddHeaderItem(HistoryBlock, HistoryMaskFile, u" mask.sma "_s, header), ResultOK);
    // An absent value and an item of the counts block are both accepted without error, and neither
    // puts a line into the history block.
    EXPECT_EQ(AddHeaderItem(HistoryBlock, HistoryScaling, ItemNotFound, header), ResultOK);
    EXPECT_EQ(AddHeaderItem(CountsBlock, NoItem, u"1"_s, header), ResultOK);
    EXPECT_EQ(header[HistoryBlock], QStringList{u"MaskFile=mask.sma"_s});
    EXPECT_EQ(AddHeaderItem(HistoryBlock, HistoryMaskFile, ItemRemove, header), ResultOK);
    // After the remove item, the earlier "mask.sma" is no longer found.
    EXPECT_EQ(GetHeaderItemValue(header, HistoryBlock, HistoryMaskFile), ItemNotFound);
    ClearHeaderLines(header);
    for (const QStringList& lines : header)
        EXPECT_TRUE(lines.isEmpty());
}

TEST(HeaderListingTest, CommonItemsStandOnceDifferingOnesPerFileAndBlocksAreParted) {
    TBlockFileHeaders headers(3);
    headers[0][SampleBlock] << u"SampleName=abc"_s << u"Temperature=20.0"_s;
    headers[1][SampleBlock] << u"SampleName=abc"_s << u"Temperature=21.5"_s;
    headers[2][SampleBlock] << u"SampleName=abc"_s;
    headers[2][SetupBlock] << u"Lambda=6.0"_s;
    // The stale comment must vanish: common is an output and ends up holding just the shared
    // items.
    TBlockFileHeader common;
    common[CommentBlock] << u"stale"_s;

    QStringList listed;
    for (const THeaderListingRow& row : HeaderListing(headers, common)) {
        // Each row is flattened to "kind|name|value" so the whole listing can be compared at once;
        // an equals sign marks a common value.
        const QString kind = row.Kind == THeaderListingRow::BlockRow  ? u"block"_s
                             : row.Kind == THeaderListingRow::ItemRow ? u"item"_s
                                                                      : u"empty"_s;
        listed << kind + u'|' + row.Name + u'|' +
                      (row.Common ? u"="_s + row.CommonValue : row.FileValues.join(u','));
    }
    // Temperature is missing in the third header, so its row ends with an empty value:
    // "20.0,21.5,". Lambda is in the third alone and gives ",,6.0". File values thus keep one
    // place per header, and an empty row stands between blocks but not after the last.
    EXPECT_EQ(listed, QStringList({u"block|%Sample|"_s, u"item|SampleName|=abc"_s,
                                   u"item|Temperature|20.0,21.5,"_s, u"empty||"_s,
                                   u"block|%Setup|"_s, u"item|Lambda|,,6.0"_s}));
    TBlockFileHeader expected;
    expected[SampleBlock] << u"SampleName=abc"_s;
    EXPECT_EQ(common, expected);

    EXPECT_TRUE(HeaderListing({}, common).empty());
    // With no headers common is cleared as well, so the sample name of the call before is gone.
    EXPECT_EQ(common, TBlockFileHeader());
}
