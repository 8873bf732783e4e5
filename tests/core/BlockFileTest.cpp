/*
 * Follows block-structured text files from loading through checking to saving. A line such as
 * "%Sample" opens a block, and the lines after it go to that block's list in Buffer, from which
 * item readers take values by key. Check judges the loaded lines against an expected kind and sets
 * TypeOfFile and BufferContentExists, while SaveToFile writes the header in a fixed form and
 * leaves raw blocks as they are. Bare file names are resolved in the work directory of
 * GlobalSettings, which the fixture points at a temporary directory. The detector size and the
 * normalizer are global too, so a test has to set them before the calls that use them.
 */
#include "datafiles/BlockFile.h"

#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyTime.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BlockFileTest : public TempDirTest {
protected:
    // Runs before each test, so a test that sends the work directory elsewhere, as the one for
    // write failures does, cannot affect the next. The detector size and normalizer are not set
    // here.
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
    }

    // Writes the lines (LF line ends) to a file of the work directory and loads it.
    TResultCode Load(TBlockFile& file, const QStringList& lines, TReadMode mode = ReadFull) {
        // The added line feed ends the last line as well, so an empty list still gives a file with
        // one blank line.
        WriteFile(u"input.txt"_s, (lines.join(u'\n') + u'\n').toLatin1());
        return file.LoadFromFile(u"input.txt"_s, FileLocationWork, mode);
    }

    QByteArray Saved(const QString& name) const {
        QFile file(PathOf(name));
        // An ASSERT macro returns without a value and cannot be used in this function. A file that
        // does not open is reported here and then read as empty.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The lines of a written file; every line must end with CR LF.
    QStringList SavedLines(const QString& name) const {
        const QByteArray bytes = Saved(name);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_s);
        // Splitting "a", CR LF, "b", CR LF gives a third, empty piece after the final line end. It
        // is no line of the file and is dropped.
        lines.removeLast();
        for (QString& line : lines) {
            // Whatever CR or LF is left after the split stood alone, so this catches mixed line
            // ends.
            EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
            // The save reads the clock itself: its date and time must be of the last minute, and
            // are then compared by shape, so a second turning over during a test never fails it.
            if (line.startsWith(u"FileDate="_s) || line.startsWith(u"FileTime="_s)) {
                const bool date = line.startsWith(u"FileDate="_s);
                QStringList recent;
                const QDateTime now = QDateTime::currentDateTime();
                // Going back second by second also covers midnight: a file saved just before it
                // carries yesterday's date, which is still among the 61 texts.
                for (int seconds = 0; seconds <= 60; ++seconds) {
                    const QDateTime moment = now.addSecs(-seconds);
                    recent << (date ? DateText(moment.date()) : TimeText(moment.time()));
                }
                EXPECT_TRUE(recent.contains(line.mid(9))) << line.toStdString();
                // "FileDate=" and "FileTime=" are both 9 characters long, so the same cut keeps
                // the key and replaces the value for either.
                line = line.left(9) + u"<now>"_s;
            }
        }
        return lines;
    }

    // The %File lines a save writes first, as SavedLines shows them.
    static QStringList FileBlockStart(const QString& name) {
        // The name is expected just as it was passed to SaveToFile, without the work directory.
        return {u"%File"_s, u"FileName="_s + name, u"FileDate=<now>"_s, u"FileTime=<now>"_s};
    }
};

} // namespace

TEST_F(BlockFileTest, LoadingKeepsRawBlocksAsReadAndTrimsTheOthers) {
    TBlockFile file;
    ASSERT_EQ(file.LoadFromFile(FixturePath(u"raw_6x4_unordered_keys.dat"_s), FileLocationFullPath,
                                ReadFull),
              ResultOK);
    EXPECT_EQ(file.NameOfFile, FixturePath(u"raw_6x4_unordered_keys.dat"_s));
    // The lower-case "%sample" names no block: its item is lost; blank and "*" lines of
    // header blocks are dropped; lines in "%Sample" are stored trimmed.
    EXPECT_EQ(
        file.Buffer[SampleBlock],
        (QStringList{u"Temperature=10"_s, u"SampleName=water 1 mm"_s, u"NotAKey=5"_s,
                     u"Temperature=12"_s, u"Position=3"_s, u"Magnet=1.5"_s, u"Magnet=*Remove"_s}));
    EXPECT_EQ(file.Buffer[CountsBlock], (QStringList{u"  1,1,1,1,1,1"_s, u"  1,1,1,1,1,1"_s,
                                                     u"  1,1,1,1,1,1"_s, u"  1,1,1,1,1,1   "_s}));
    // Temperature is stored twice, as 10 and as 12, and the last line wins.
    EXPECT_EQ(file.ReadItem(SampleBlock, SampleTemperature), u"12"_s);
    // The last Magnet line is "*Remove", which makes the item read as absent although 1.5 stands
    // before it. Both lines stay in the buffer.
    EXPECT_EQ(file.ReadItem(SampleBlock, SampleMagnet), ItemNotFound);
    // The first equals sign ends the key; a later one belongs to the value.
    EXPECT_EQ(file.ReadItem(FileBlock, FileTitle), u"run with = sign"_s);
    EXPECT_EQ(file.ReadItem(CommentBlock, CommentComment), u"second comment"_s);
    // Loading does not decide what kind of file this is. Type and content flag stay unset until a
    // check passes.
    EXPECT_EQ(file.TypeOfFile, UndefinedType);
    EXPECT_FALSE(file.BufferContentExists);

    // The header loader reads the same syntax into the global lists; ReadFast stops at
    // "%Counts".
    ASSERT_EQ(ReadBlocksFromFile(FixturePath(u"raw_6x4_unordered_keys.dat"_s), ReadFast), ResultOK);
    EXPECT_EQ(BlockLineLists[SampleBlock], file.Buffer[SampleBlock]);
    EXPECT_TRUE(BlockLineLists[CountsBlock].isEmpty());
    EXPECT_EQ(ReadBlocksFromFile(PathOf(u"missing.dat"_s), ReadFast), ResultFileNotFound);
}

TEST_F(BlockFileTest, ReadFastStopsAtTheCountsAndEachLoadStartsAfresh) {
    // The comment block stands after the counts on purpose: it shows that the fast read ends at
    // "%Counts" and does not merely skip the number blocks.
    const QStringList lines = {u"%File"_s,   u"Type=SANSDAni"_s, u"%Counts"_s,  u" 1.000e+00"_s,
                               u"%Errors"_s, u" 1.000e+00"_s,    u"%Comment"_s, u"after"_s};
    TBlockFile file;
    ASSERT_EQ(Load(file, lines, ReadFast), ResultOK);
    EXPECT_TRUE(file.Buffer[CountsBlock].isEmpty());
    EXPECT_TRUE(file.Buffer[ErrorsBlock].isEmpty());
    EXPECT_TRUE(file.Buffer[CommentBlock].isEmpty());
    // The same object reads the same file again, so lines left over from the fast read would show
    // up here as duplicates.
    ASSERT_EQ(Load(file, lines, ReadFull), ResultOK);
    EXPECT_EQ(file.Buffer[CountsBlock], QStringList{u" 1.000e+00"_s});
    EXPECT_EQ(file.Buffer[ErrorsBlock], QStringList{u" 1.000e+00"_s});
    EXPECT_EQ(file.Buffer[CommentBlock], QStringList{u"after"_s});

    // A command file leaves "%Commands" as the current block; the next file's blank lines
    // before its first block line are not stored anywhere.
    ASSERT_EQ(Load(file, {u"%Commands"_s, u"   a"_s}), ResultOK);
    ASSERT_EQ(Load(file, {u""_s, u"* note"_s, u"%File"_s, u"Type=SANSPList"_s}), ResultOK);
    for (int b = VersionBlock; b <= ExternalBlock; ++b)
        EXPECT_TRUE(file.Buffer[static_cast<TBlock>(b)].isEmpty()) << b;

    // A failed load must not leave the previous file behind: the File block held a Type line until
    // this call.
    EXPECT_EQ(file.LoadFromFile(u"missing.txt"_s, FileLocationWork, ReadFull), ResultFileNotFound);
    EXPECT_TRUE(file.Buffer[FileBlock].isEmpty());
}

TEST_F(BlockFileTest, SavingNormalisesTheHeaderAndKeepsRawBlocks) {
    TBlockFile file;
    ASSERT_EQ(file.LoadFromFile(FixturePath(u"raw_6x4_unordered_keys.dat"_s), FileLocationFullPath,
                                ReadFull),
              ResultOK);
    // The last two arguments are a line to put above the first block and one to put below the
    // last; empty texts add nothing.
    ASSERT_EQ(file.SaveToFile(u"D0000001.001"_s, u""_s, u""_s), ResultOK);
    // Saving under a new name renames the object as well, so NameOfFile no longer points to the
    // fixture.
    EXPECT_EQ(file.NameOfFile, u"D0000001.001"_s);
    // The header comes out in the writer's own order, with one line per item. Of the seven sample
    // lines three remain: the earlier Temperature gives way to 12, the unknown NotAKey is dropped,
    // and Magnet disappears because its last line removes it. The count lines keep their blanks,
    // even those at the end of a line.
    const QStringList expected = FileBlockStart(u"D0000001.001"_s) +
                                 QStringList{u"Type=SANSDRaw"_s,   u"DataSizeX=6"_s,
                                             u"DataSizeY=4"_s,     u"Title=run with = sign"_s,
                                             u"%Sample"_s,         u"SampleName=water 1 mm"_s,
                                             u"Position=3"_s,      u"Temperature=12"_s,
                                             u"%Counter"_s,        u"Sum=24"_s,
                                             u"Moni2=1000"_s,      u"%Comment"_s,
                                             u"first comment"_s,   u"second comment"_s,
                                             u"%Counts"_s,         u"  1,1,1,1,1,1"_s,
                                             u"  1,1,1,1,1,1"_s,   u"  1,1,1,1,1,1"_s,
                                             u"  1,1,1,1,1,1   "_s};
    EXPECT_EQ(SavedLines(u"D0000001.001"_s), expected);

    // Read back, the normalised file is what the reader sees of the original.
    TBlockFile reread;
    ASSERT_EQ(reread.LoadFromFile(u"D0000001.001"_s, FileLocationWork, ReadFull), ResultOK);
    // The items are compared by value, because a header with doubled and removed lines cannot be
    // expected to match line by line. SampleMagnet is included to show that a removed item stays
    // absent after the round trip.
    for (const TItem item : {SampleName, SampleTemperature, SamplePosition, SampleMagnet})
        EXPECT_EQ(reread.ReadItem(SampleBlock, item), file.ReadItem(SampleBlock, item));
    EXPECT_EQ(reread.Buffer[CountsBlock], file.Buffer[CountsBlock]);
    EXPECT_EQ(reread.Buffer[CommentBlock], file.Buffer[CommentBlock]);
}

TEST_F(BlockFileTest, CommandFileRoundTripKeepsBlankAndCommentLinesOfTheCommands) {
    TCommandFile file;
    // The command loader is given the expected kind and checks it as part of the load, so
    // TypeOfFile is set without a separate call.
    ASSERT_EQ(file.LoadFromFile(u"missing.sca"_s, AniCommand2), ResultFileNotFound);
    // This loader takes no location and looks in the work directory, so the fixture has to be
    // copied there first. If the copy fails, the load below fails with it.
    QFile::copy(FixturePath(u"command_blank_and_comment_lines.sca"_s), PathOf(u"cmd.sca"_s));
    ASSERT_EQ(file.LoadFromFile(u"cmd.sca"_s, AniCommand2), ResultOK);
    EXPECT_EQ(file.TypeOfFile, AniCommand2);
    // Commands are raw lines: indentation, blank lines and lines starting with a star all count,
    // since their place among the commands matters. In header blocks such lines are dropped.
    const QStringList commands = {u"   Cd   1234  1"_s,
                                  u""_s,
                                  u"* samples"_s,
                                  u"   S1   1240  1"_s,
                                  u"End"_s,
                                  u"* kept comment after an unknown block line"_s,
                                  u""_s};
    EXPECT_EQ(file.CommandLines(), commands);
    // The index starts at 0 and includes the blank line at the end, so seven lines give 6.
    EXPECT_EQ(file.LastContentLine(), 6);

    ASSERT_EQ(file.SaveToFile(u"copy.sca"_s, u"* top"_s, u"* bottom"_s), ResultOK);
    // The top line goes above "%File", outside any block. The header is put in order, while the
    // commands follow exactly as they were read.
    const QStringList expected =
        QStringList{u"* top"_s} + FileBlockStart(u"copy.sca"_s) +
        QStringList{
            u"Type=SANSCAni2"_s,   u"Reduction=Standard"_s, u"Logging=YES"_s,
            u"%Default"_s,         u"Lambda=6.0"_s,         u"Deadtime=4.23e-6"_s,
            u"Normalizer=Moni1"_s, u"%Comment"_s,           u"Cadmium and water of the morning"_s,
            u"%Commands"_s} +
        commands + QStringList{u"* bottom"_s};
    EXPECT_EQ(SavedLines(u"copy.sca"_s), expected);

    // The bottom comment line now belongs to the commands, as in every log appended later.
    TCommandFile reread;
    ASSERT_EQ(reread.LoadFromFile(u"copy.sca"_s, AniCommand2), ResultOK);
    EXPECT_EQ(reread.CommandLines(), commands + QStringList{u"* bottom"_s});
    // Shows that the items of the Default block survive the copy along with the commands.
    EXPECT_EQ(reread.ReadItemDefaultNormalizer(), NormalizerMoni1);
}

TEST_F(BlockFileTest, PresetMaskAndExternalLinesRoundTrip) {
    TPresetFile preset;
    // The type code comes from the same table that describes the file kinds, so the saved file
    // passes the kind check when it is loaded below.
    preset.WriteItem(FileBlock, FileType, FileTypeTable[SearchPreset].Code);
    preset.AddContentLine(u"Sample Temperature 10 20"_s);
    // The two blanks inside the value must survive, as preset lines are stored as raw text.
    preset.AddContentLine(u"Sample SampleName water  1 mm"_s);
    EXPECT_EQ(preset.LastContentLine(), 1);
    ASSERT_EQ(preset.SaveToFile(u"p.sps"_s, u""_s, u""_s), ResultOK);
    TPresetFile presetRead;
    ASSERT_EQ(presetRead.LoadFromFile(u"p.sps"_s, SearchPreset), ResultOK);
    EXPECT_EQ(presetRead.PresetLines(), preset.PresetLines());

    TBlockFile mask;
    mask.WriteItem(FileBlock, FileType, FileTypeTable[AniMask].Code);
    mask.WriteItem(FileBlock, FileDataSizeX, u"6"_s);
    mask.WriteItem(FileBlock, FileDataSizeY, u"4"_s);
    // MaskLines gives access to the list in the buffer itself, so assigning to it fills the block
    // that is saved.
    mask.MaskLines() = {u"------"_s, u"-##---"_s, u"------"_s, u"-----#"_s};
    ASSERT_EQ(mask.SaveToFile(u"m.sma"_s, u""_s, u""_s), ResultOK);
    const QStringList maskLines =
        FileBlockStart(u"m.sma"_s) +
        QStringList{u"Type=SANSMAni"_s, u"DataSizeX=6"_s, u"DataSizeY=4"_s, u"%Mask"_s,
                    u"------"_s,        u"-##---"_s,      u"------"_s,      u"-----#"_s};
    EXPECT_EQ(SavedLines(u"m.sma"_s), maskLines);
    // Check measures the mask against the global detector size, so both values must be set before
    // it is called. With x and y swapped, these four rows of six would be refused.
    GlobalSettings.DetectorSizeX = 6;
    GlobalSettings.DetectorSizeY = 4;
    TBlockFile maskRead;
    ASSERT_EQ(maskRead.LoadFromFile(u"m.sma"_s, FileLocationWork, ReadFull), ResultOK);
    EXPECT_EQ(maskRead.Check(AniMask), ResultOK);
    EXPECT_EQ(maskRead.MaskLines(), mask.MaskLines());

    // Lines of a foreign file have no block line: they follow an empty line.
    mask.Buffer[ExternalBlock] = {u"  foreign line"_s};
    // The second save replaces the file of the same name, so the mask lines are expected once,
    // followed by the foreign ones.
    ASSERT_EQ(mask.SaveToFile(u"m.sma"_s, u""_s, u""_s), ResultOK);
    EXPECT_EQ(SavedLines(u"m.sma"_s), (maskLines + QStringList{u""_s, u"  foreign line"_s}));
}

TEST_F(BlockFileTest, LineWritersLeaveOutWhatHasNoValueOrNoLines) {
    // A value that is absent or empty writes nothing, and an empty block does not even get its
    // block line, so saved files hold no headings without content. NoBlock writes its lines
    // without a heading, and ExternalBlock puts an empty line in their place. An item is trimmed
    // at both ends, but the blanks inside it stay.
    const struct {
        const char* Case;
        std::function<TResultCode(TTextFile&)> Write;
        QStringList Lines;
    } cases[] = {
        {"item",
         [](TTextFile& f) { return WriteItemLine(SampleName, u"  water  1 mm "_s, f); },
         {u"SampleName=water  1 mm"_s}},
        {"absent item",
         [](TTextFile& f) { return WriteItemLine(SampleName, ItemNotFound, f); },
         {}},
        {"empty item", [](TTextFile& f) { return WriteItemLine(SampleName, u""_s, f); }, {}},
        {"block",
         [](TTextFile& f) {
             return WriteBlockLines(CountsBlock, {u" 1,2"_s, u"3"_s}, f);
         },
         {u"%Counts"_s, u" 1,2"_s, u"3"_s}},
        {"empty block", [](TTextFile& f) { return WriteBlockLines(CountsBlock, {}, f); }, {}},
        {"no block",
         [](TTextFile& f) { return WriteBlockLines(NoBlock, {u"*note"_s}, f); },
         {u"*note"_s}},
        {"external",
         [](TTextFile& f) { return WriteBlockLines(ExternalBlock, {u"x y"_s}, f); },
         {u""_s, u"x y"_s}},
        {"empty external", [](TTextFile& f) { return WriteBlockLines(ExternalBlock, {}, f); }, {}},
    };
    for (const auto& c : cases) {
        TTextFile file;
        // Opening the same path for writing again empties it, so no lines of the previous case
        // remain.
        ASSERT_EQ(OpenTextFileForWrite(file, PathOf(u"lines.txt"_s)), ResultOK);
        EXPECT_EQ(c.Write(file), ResultOK) << c.Case;
        // The file has to be closed before it is read back, because text may still be waiting in
        // the write buffer.
        ASSERT_EQ(CloseTextFile(file), ResultOK);
        // SavedLines insists on a CR LF at the end, which an empty file does not have, so that
        // case is checked on the bytes.
        if (c.Lines.isEmpty())
            EXPECT_TRUE(Saved(u"lines.txt"_s).isEmpty()) << c.Case;
        else
            EXPECT_EQ(SavedLines(u"lines.txt"_s), c.Lines) << c.Case;
    }
}

TEST_F(BlockFileTest, SaveReportsWriteFailures) {
    TBlockFile file;
    file.WriteItem(FileBlock, FileType, u"SANSDRaw"_s);
    // The directory does not exist, so the save already fails when it creates the file.
    GlobalSettings.DataDirectoryWork = PathOf(u"no such directory"_s);
    EXPECT_EQ(file.SaveToFile(u"a.dat"_s, u""_s, u""_s), ResultCantCreateFile);
    // Systems without this device skip the rest; the check above has run by then.
    if (!QFileInfo::exists(u"/dev/full"_s))
        GTEST_SKIP() << "no /dev/full";
    // A disk that takes nothing: the failure shows when the buffered lines are written.
    GlobalSettings.DataDirectoryWork = u"/dev"_s;
    // The work directory and the name join to /dev/full, which can be opened but accepts no data.
    // A save that looked at the opening alone would report success.
    EXPECT_EQ(file.SaveToFile(u"full"_s, u""_s, u""_s), ResultDiskFull);
}

TEST_F(BlockFileTest, CheckByExpectedKindContentAndDetectorSize) {
    // The sizes 6 and 4 are unequal so that a swap is noticed: a detector of 4 x 6 has the same 24
    // cells and is still refused when the file gives X and Y.
    const QString rawHeader = u"%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=4"_s;
    const QString aniHeader = u"%File\nType=SANSDAni\nDataSizeX=6\nDataSizeY=4"_s;
    const QString isoHeader = u"%File\nType=SANSDIso"_s;
    // Four rows of six match the detector. The table spoils this text in one place at a time: an
    // extra row, a row of five, or an "x" among the marks gives an error in the content. With the
    // detector at 4 x 6 the declared size is what gets reported.
    const QString aniMask =
        u"%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n%Mask\n------\n-##---\n------\n#####-"_s;
    // Only1YPerX decides whether an "X" among the points is accepted: with "no" it is an error,
    // with "Yes" it passes. The table also sets it to "Y", which counts as neither and fails the
    // check, as does an Offset that is not a number.
    const QString isoDefault =
        u"%File\nType=SANSMIso\n%Default\nMultiplier=1\nOffset=0\nOnly1YPerX=no\nMaskNegative=YES"_s;
    // Begins with a line feed so that it can be appended to the defaults. A data set needs its own
    // Multiplier, Offset and Points; the defaults do not fill a gap, so removing the Multiplier or
    // adding a bare "$DATASET" fails. The comment line in between does no harm.
    const QString isoDataSet =
        u"\n%Mask\n$DATASET\nMultiplier=2\n* comment\nOffset=0.5\nPoints=##--"_s;
    // A number item in a search needs two values: "Sample Temperature 10 20" passes and "Sample
    // Temperature 10" does not. Text items such as SampleName may stand without a value, but File
    // Type may not. With nothing appended the preset is empty, and that is allowed.
    const QString searchPreset = u"%File\nType=SANSPSearch\n%Preset\n"_s;
    // Grouping differs by item: "Counter Sum 5" carries a value, while "Sample Position" must
    // stand alone.
    const QString groupPreset = u"%File\nType=SANSPGroup\n%Preset\n"_s;

    struct Case {
        TFileType Expected;
        QString Content;
        // The size of the detector during the check. DataSize alone is compared with the product:
        // 24 fits 6 x 4 but not 5 x 5. It also carries a file whose DataSizeY of 5 disagrees with
        // the detector.
        int SizeX, SizeY;
        TResultCode Result;
        TFileType Type; // TypeOfFile after the check
    };
    // Refusals come in two grades. A file of another family gives, for example, ResultFileNotData,
    // while one of the right family but the wrong kind gives ResultFileNotDataPurpose. A broad
    // expectation accepts several kinds, and the type recorded is then the one found in the file:
    // RawAniData accepts a SANSDAni file and records AniData, and Data accepts raw, anisotropic
    // and isotropic files alike. After a refusal the type is UndefinedType.
    const Case cases[] = {
        // Own data files.
        {Data, rawHeader, 6, 4, ResultOK, RawData},
        {RawAniData, aniHeader, 6, 4, ResultOK, AniData},
        {AniData, aniHeader, 6, 4, ResultOK, AniData},
        {Data, isoHeader, 6, 4, ResultOK, IsoData},
        {RawAniData, isoHeader, 6, 4, ResultFileNotDataPurpose, UndefinedType},
        {AniData, rawHeader, 6, 4, ResultFileNotDataPurpose, UndefinedType},
        {IsoData, isoHeader, 6, 4, ResultOK, IsoData},
        // Detector size: x and y must not be swapped; DataSize alone is enough; Data and
        // isotropic files are not measured.
        {RawData, rawHeader, 4, 6, ResultFileWrongDetectorSize, UndefinedType},
        {RawAniData, aniHeader, 4, 6, ResultFileWrongDetectorSize, UndefinedType},
        {Data, rawHeader, 4, 6, ResultOK, RawData},
        {RawData, u"%File\nType=SANSDRaw\nDataSize=24"_s, 6, 4, ResultOK, RawData},
        {RawData, u"%File\nType=SANSDRaw\nDataSize=24"_s, 5, 5, ResultFileWrongDetectorSize,
         UndefinedType},
        {RawData, u"%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=5\nDataSize=24"_s, 6, 4, ResultOK,
         RawData},
        // The code is compared exactly, in a block named exactly.
        {Data, u"%File\nType=sansdraw"_s, 6, 4, ResultFileNotData, UndefinedType},
        {Data, u"%File\nType = SANSDRaw"_s, 6, 4, ResultFileNotData, UndefinedType},
        {Data, u"%file\nType=SANSDRaw"_s, 6, 4, ResultFileNotData, UndefinedType},
        {Data, u"%File\nType=SANSDRaw\nType=*Remove"_s, 6, 4, ResultFileNotData, UndefinedType},
        {Data, u"%File\nType=SANSMAni"_s, 6, 4, ResultFileNotData, UndefinedType},
        // Anisotropic masks: the content must fit the current detector.
        {AniMask, aniMask, 6, 4, ResultOK, AniMask},
        {AniMask, aniMask, 4, 6, ResultFileWrongDetectorSize, UndefinedType},
        {AniMask, aniMask + u"\n------"_s, 6, 4, ResultFileErrorInContent, UndefinedType},
        {AniMask, QString(aniMask).replace(u"-##"_s, u"-#x"_s), 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {AniMask, QString(aniMask).replace(u"#####-"_s, u"#####"_s), 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {AniMask, isoDefault + isoDataSet, 6, 4, ResultFileNotMaskPurpose, UndefinedType},
        {IsoMask, rawHeader, 6, 4, ResultFileNotMask, UndefinedType},
        // Isotropic masks: defaults and every data set complete.
        {IsoMask, isoDefault + isoDataSet, 6, 4, ResultOK, IsoMask},
        {IsoMask, isoDefault + isoDataSet + u"\n$DATASET\nMultiplier=1\nOffset=0\nPoints=-"_s, 6, 4,
         ResultOK, IsoMask},
        {IsoMask, isoDefault + isoDataSet + u"\n$DATASET"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {IsoMask, isoDefault + isoDataSet + u"\n$OTHER\nMultiplier=1"_s, 6, 4,
         ResultFileErrorInContent, UndefinedType},
        {IsoMask, isoDefault + u"\n%Mask\nPoints=--"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {IsoMask, isoDefault + QString(isoDataSet).replace(u"##--"_s, u"#X--"_s), 6, 4,
         ResultFileErrorInContent, UndefinedType},
        {IsoMask,
         QString(isoDefault).replace(u"=no"_s, u"=Yes"_s) +
             QString(isoDataSet).replace(u"##--"_s, u"#X--"_s),
         6, 4, ResultOK, IsoMask},
        {IsoMask, QString(isoDefault).replace(u"=no"_s, u"=Y"_s) + isoDataSet, 6, 4,
         ResultFileErrorInContent, UndefinedType},
        {IsoMask, QString(isoDefault).replace(u"Offset=0"_s, u"Offset=zero"_s) + isoDataSet, 6, 4,
         ResultFileErrorInContent, UndefinedType},
        {IsoMask, isoDefault + QString(isoDataSet).replace(u"Multiplier=2\n"_s, u""_s), 6, 4,
         ResultFileErrorInContent, UndefinedType},
        // Command files.
        {AniCommand2, u"%File\nType=SANSCAni2"_s, 6, 4, ResultOK, AniCommand2},
        {TransCommand, u"%File\nType=SANSCAni2"_s, 6, 4, ResultFileNotCommandPurpose,
         UndefinedType},
        {RadCommand, u"%File\nType=SANSPList"_s, 6, 4, ResultFileNotCommand, UndefinedType},
        // Preset files: the fields of each line by preset kind and item type.
        {SearchPreset, searchPreset + u"Sample Temperature 10 20"_s, 6, 4, ResultOK, SearchPreset},
        {SearchPreset, searchPreset + u"Sample Temperature 10"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {SearchPreset, searchPreset + u"Sample SampleName"_s, 6, 4, ResultOK, SearchPreset},
        {SearchPreset, searchPreset + u"Sample,SampleName,water,,1 mm"_s, 6, 4, ResultOK,
         SearchPreset},
        {SearchPreset, searchPreset + u"File Type SANSDRaw\nComment Comment"_s, 6, 4, ResultOK,
         SearchPreset},
        {SearchPreset, searchPreset + u"sample SampleName"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {SearchPreset, searchPreset + u"Sample Lambda 1 2"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {SearchPreset, searchPreset + u"Default Lambda 1 2"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {SearchPreset, searchPreset + u"File Reduction Standard"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {SearchPreset, searchPreset + u"Sample"_s, 6, 4, ResultFileErrorInContent, UndefinedType},
        {SearchPreset, searchPreset, 6, 4, ResultOK, SearchPreset},
        // A word's value is all that follows its key, so a comma in it is no second value.
        {SearchPreset, searchPreset + u"File Type a,b"_s, 6, 4, ResultOK, SearchPreset},
        {SearchPreset, searchPreset + u"File Type"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {GroupPreset, groupPreset + u"Counter Sum 5"_s, 6, 4, ResultOK, GroupPreset},
        {GroupPreset, groupPreset + u"Sample Position 5"_s, 6, 4, ResultFileErrorInContent,
         UndefinedType},
        {GroupPreset, groupPreset + u"Sample Position"_s, 6, 4, ResultOK, GroupPreset},
        {ModifyPreset, u"%File\nType=SANSPModify\n%Preset\nSample Temperature 10"_s, 6, 4, ResultOK,
         ModifyPreset},
        {ListPreset, u"%File\nType=SANSPList\n%Preset\nSample Temperature 10"_s, 6, 4,
         ResultFileErrorInContent, UndefinedType},
        {SearchPreset, u"%File\nType=SANSPModify"_s, 6, 4, ResultFileNotPresetPurpose,
         UndefinedType},
        {SearchPreset, rawHeader, 6, 4, ResultFileNotPreset, UndefinedType},
        // Initialization files; kinds without a rule always pass.
        {MainInitialization, u"%File\nType=SANSInitialization"_s, 6, 4, ResultOK,
         MainInitialization},
        {MainInitialization, rawHeader, 6, 4, ResultFileNotInitialization, UndefinedType},
        {UndefinedType, u"%Sample\nSampleName=x"_s, 6, 4, ResultOK, UndefinedType},
        {AniILLD11, u""_s, 6, 4, ResultOK, AniILLD11},
    };
    for (const Case& c : cases) {
        // Many cases share the same expected kind and result, so a failure message prints the file
        // text to tell them apart.
        SCOPED_TRACE(c.Content.toStdString());
        GlobalSettings.DetectorSizeX = c.SizeX;
        GlobalSettings.DetectorSizeY = c.SizeY;
        TBlockFile file;
        ASSERT_EQ(Load(file, c.Content.split(u'\n')), ResultOK);
        file.TypeOfFile = AniData; // a failed check forgets an earlier kind
        EXPECT_EQ(file.Check(c.Expected), c.Result);
        EXPECT_EQ(file.TypeOfFile, c.Type);
        // The flag follows the result of the check, not the amount of text: even the empty file
        // for AniILLD11 sets it, since that kind has no rule to break.
        EXPECT_EQ(file.BufferContentExists, c.Result == ResultOK);
    }
}

TEST(PresetLines, SplitKeepsTextsAsWrittenAndNumbersAsFields) {
    struct Case {
        QString Line;
        QString BlockWord, ItemKey, Text;
        QStringList Numbers;
    };
    // Text is all that follows the key, trimmed at both ends but with its inner blanks and commas
    // kept. Numbers cuts the same text at blanks and commas and drops empty fields, so "water,,1
    // mm" stays whole in Text and gives three fields in Numbers. A caller picks the form that fits
    // the type of the item. Missing parts come back empty, not as an error.
    const Case cases[] = {
        {u"Sample Temperature 10 20"_s,
         u"Sample"_s,
         u"Temperature"_s,
         u"10 20"_s,
         {u"10"_s, u"20"_s}},
        {u"Sample SampleName a,  b"_s, u"Sample"_s, u"SampleName"_s, u"a,  b"_s, {u"a"_s, u"b"_s}},
        {u"Sample,SampleName,water,,1 mm"_s,
         u"Sample"_s,
         u"SampleName"_s,
         u"water,,1 mm"_s,
         {u"water"_s, u"1"_s, u"mm"_s}},
        // One separator ends the key: a value may begin with a comma.
        {u"Comment Comment ,x"_s, u"Comment"_s, u"Comment"_s, u",x"_s, {u"x"_s}},
        {u"  Sample   SampleName   ab  "_s, u"Sample"_s, u"SampleName"_s, u"ab"_s, {u"ab"_s}},
        {u"Comment Comment"_s, u"Comment"_s, u"Comment"_s, u""_s, {}},
        {u"Sample"_s, u"Sample"_s, u""_s, u""_s, {}},
        {u""_s, u""_s, u""_s, u""_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        const TPresetLine line = SplitPresetLine(c.Line);
        EXPECT_EQ(line.BlockWord, c.BlockWord);
        EXPECT_EQ(line.ItemKey, c.ItemKey);
        EXPECT_EQ(line.Text, c.Text);
        EXPECT_EQ(line.Numbers, c.Numbers);
    }

    EXPECT_EQ(MakePresetLine(SampleBlock, SampleTemperature, {u"10"_s, u"20"_s}),
              u"Sample Temperature 10 20"_s);
    // The text goes in unchanged, so its two blanks are still there when the line is split again.
    EXPECT_EQ(MakePresetLine(CommentBlock, CommentComment, {u"a,  b"_s}),
              u"Comment Comment a,  b"_s);
    // An empty value adds no blank at the end, so the line equals one written without a value.
    EXPECT_EQ(MakePresetLine(CounterBlock, CounterSum, {u""_s}), u"Counter Sum"_s);

    using TNamed = std::optional<std::pair<TBlock, TItem>>;
    EXPECT_EQ(PresetLineItem(SplitPresetLine(u"Setup Lambda"_s)),
              TNamed({SetupBlock, SetupLambda}));
    // Three ways to name no item: the block word differs in case, the block does not hold the key,
    // or the block is not open to presets. The last holds for Default, although that block does
    // have a Lambda item.
    EXPECT_EQ(PresetLineItem(SplitPresetLine(u"setup Lambda"_s)), TNamed());
    EXPECT_EQ(PresetLineItem(SplitPresetLine(u"Sample Lambda"_s)), TNamed());
    EXPECT_EQ(PresetLineItem(SplitPresetLine(u"Default Lambda"_s)), TNamed());
}

TEST_F(BlockFileTest, SubBlocksOfRawLines) {
    struct Case {
        QStringList Lines;
        TResultCode Result;
        std::vector<QStringList> SubBlocks;
    };
    // Lines before the first "$DATASET" are ignored, and blank and star lines inside one are
    // dropped. An empty data set is accepted when another follows it, but not as the last one. An
    // error at a later data set, or at a "$" line that is not spelled exactly so, keeps the
    // sub-blocks completed before it. Having no "$DATASET" at all is a result of its own, not an
    // error in one.
    const Case cases[] = {
        {{u"ignored before"_s, u"$DATASET"_s, u"Points=#"_s, u"*skipped"_s, u""_s, u"$DATASET"_s,
          u"Points=-"_s},
         ResultOK,
         {{u"Points=#"_s}, {u"Points=-"_s}}},
        {{u"$DATASET"_s, u"$DATASET"_s, u"Offset=1"_s}, ResultOK, {{}, {u"Offset=1"_s}}},
        {{u"$DATASET"_s, u"Offset=1"_s, u"$DATASET"_s}, ResultErrorInSubBlock, {{u"Offset=1"_s}}},
        {{u"$DATASET"_s, u"Offset=1"_s, u"$dataset"_s, u"Offset=2"_s},
         ResultErrorInSubBlock,
         {{u"Offset=1"_s}}},
        {{u"Points=#"_s}, ResultNoSubBlocks, {}},
        {{}, ResultNoSubBlocks, {}},
    };
    for (const Case& c : cases) {
        // The stale entry shows that old contents are cleared in failing cases as well.
        TBufferSubBlocks subBlocks = {{u"stale"_s}};
        EXPECT_EQ(TBlockFile::SplitIntoSubBlocks(c.Lines, subBlocks), c.Result);
        EXPECT_EQ(subBlocks, c.SubBlocks) << c.Lines.join(u'|').toStdString();
    }
    const QStringList subBlock = {u"Offset=1"_s, u"Offset=*Remove"_s, u"Multiplier=x"_s};
    // The last line wins here as in ReadItem, but "*Remove" has no special meaning in a sub-block
    // and comes back as plain text.
    EXPECT_EQ(TBlockFile::ReadSubItem(subBlock, SubOffset), u"*Remove"_s);
    EXPECT_EQ(TBlockFile::ReadSubItem({}, SubPoints), ItemNotFound);
    EXPECT_EQ(TBlockFile::ReadSubItemFloat(subBlock, SubMultiplier), UndefinedFloat);
    EXPECT_EQ(TBlockFile::MakeSubItemLine(SubExtensionOut, u" 12 "_s), u"ExtensionOut=12"_s);
    // An absent value gives an empty text instead of a line with a key and no value.
    EXPECT_EQ(TBlockFile::MakeSubItemLine(SubExtensionOut, ItemNotFound), u""_s);
}

TEST_F(BlockFileTest, ReadingAndWritingItems) {
    TBlockFile file;
    file.WriteItem(SampleBlock, SampleName, u"  water "_s);
    // Neither an absent value, an empty one nor UndefinedFloat adds a line or touches the items
    // already there, so the name written first stays alone in the block.
    file.WriteItem(SampleBlock, SampleTemperature, ItemNotFound);
    file.WriteItem(SampleBlock, SampleTemperature, u""_s);
    file.WriteItemYesNo(DefaultBlock, DefaultOnly1YPerX, true);
    file.WriteItemYesNo(DefaultBlock, DefaultMaskNegative, false);
    file.WriteItemNumber(SampleBlock, SampleTemperature, UndefinedFloat);
    EXPECT_EQ(file.Buffer[SampleBlock], QStringList{u"SampleName=water"_s});
    EXPECT_EQ(file.DefaultLines(), (QStringList{u"Only1YPerX=YES"_s, u"MaskNegative=NO"_s}));

    // The list is appended to directly, past the item writers, to get values that these would not
    // produce, such as "Y" or "far".
    file.DefaultLines() << u"UseDefault=yes"_s << u"SectorOpposite=Y"_s << u"Lambda=6.5"_s
                        << u"SD=far"_s << u"Sectors=$10"_s << u"MagFit=b"_s;
    struct YesNoCase {
        TItem Item;
        TYesNoItem Value, OrDefault;
    };
    // The fallback is for an absent item. SectorOpposite is present but "Y" is not understood, so
    // it stays Undefined instead of quietly becoming No; CalcMode is missing and takes the
    // fallback. Lower-case "yes" is understood.
    for (const YesNoCase& c :
         {YesNoCase{DefaultUseDefault, Yes, Yes},
          YesNoCase{DefaultSectorOpposite, Undefined, Undefined},
          YesNoCase{DefaultMaskNegative, No, No}, YesNoCase{DefaultCalcMode, Undefined, No}}) {
        EXPECT_EQ(file.ReadItemYesNo(DefaultBlock, c.Item), c.Value) << c.Item;
        EXPECT_EQ(file.ReadItemYesNoOrDefault(DefaultBlock, c.Item, No), c.OrDefault) << c.Item;
    }
    EXPECT_EQ(file.ReadItemFloat(DefaultBlock, DefaultLambda), 6.5);
    EXPECT_EQ(file.ReadItemFloatOrDefault(DefaultBlock, DefaultLambda, 1.0), 6.5);
    // The same rule for numbers: "far" is present but unreadable and gives UndefinedFloat, while
    // the missing RadialSteps below takes the 1.0.
    EXPECT_EQ(file.ReadItemFloatOrDefault(DefaultBlock, DefaultSD, 1.0), UndefinedFloat);
    EXPECT_EQ(file.ReadItemFloatOrDefault(DefaultBlock, DefaultRadialSteps, 1.0), 1.0);
    // A leading dollar sign marks a hexadecimal number, so "$10" is 16.
    EXPECT_EQ(file.ReadItemInteger(DefaultBlock, DefaultSectors), 16);
    EXPECT_EQ(file.FindItemValue(DefaultBlock, u"Lambda"_s), u"6.5"_s);
    EXPECT_EQ(file.FindItemInteger(DefaultBlock, u"Sectors"_s), 16);
    EXPECT_EQ(file.ReadItem(NoBlock, NoItem), ItemNotFound);

    const QStringList choices = {u"a"_s, u"b"_s, u"c"_s, u"b"_s};
    // "b" stands in the list at 1 and at 3, and the later position is the one returned.
    EXPECT_EQ(file.ItemIndexInList(DefaultBlock, DefaultMagFit, choices), 3);
    EXPECT_EQ(file.ItemIndexInList(DefaultBlock, DefaultCalcMode, choices), UndefinedInteger);

    EXPECT_FALSE(file.CommentExists());
    // The index of the last comment line is -1 without comments, so adding one to it gives the
    // number of lines.
    EXPECT_EQ(file.LastCommentIndex(), -1);
    file.ReplaceCommentLines({u"one"_s, u"two"_s});
    // The second call replaces the first text completely; an appending version would leave three
    // lines.
    file.ReplaceCommentLines({u"three"_s});
    EXPECT_EQ(file.CommentLines(), QStringList{u"three"_s});
    EXPECT_EQ(file.LastCommentIndex(), 0);

    file.MaskLines() << u"#"_s;
    // Set by hand, since no check has run in this test, so that the reset by ClearContentBlocks
    // can be seen.
    file.BufferContentExists = true;
    file.ClearHeaderBlocksKeepComment();
    EXPECT_TRUE(file.Buffer[SampleBlock].isEmpty());
    EXPECT_TRUE(file.CommentExists());
    file.ClearContentBlocks();
    EXPECT_TRUE(file.MaskLines().isEmpty());
    EXPECT_FALSE(file.BufferContentExists);
    // Unlike the call that keeps the comment, this one counts the comment as part of the header
    // and removes it.
    file.ClearHeaderBlocks();
    EXPECT_FALSE(file.CommentExists());
}

TEST_F(BlockFileTest, BuffersMoveBetweenObjects) {
    TBlockFile loader;
    ASSERT_EQ(Load(loader, {u"%File"_s, u"Type=SANSCRad"_s, u"%Commands"_s, u" x"_s}), ResultOK);
    TCommandFile command;
    // The kind passed in is an expectation to be checked, not a label to be stored. The buffer
    // says SANSCRad, which agrees with RadCommand, so the type is set.
    command.CopyFromBuffer(std::move(loader.Buffer), u"r.scr"_s, RadCommand);
    EXPECT_EQ(command.TypeOfFile, RadCommand);
    EXPECT_EQ(command.NameOfFile, u"r.scr"_s);
    EXPECT_EQ(command.CommandLines(), QStringList{u" x"_s});
    loader.Clear(); // the giver can be emptied and reused without touching the new owner
    EXPECT_EQ(command.CommandLines(), QStringList{u" x"_s});

    TPresetFile preset;
    // The same lines now arrive as a list preset, which their Type line contradicts. The type
    // stays undefined and the content flag off, but the buffer's new owner still takes the name.
    preset.CopyFromBuffer(std::move(command.Buffer), u"p.spl"_s, ListPreset);
    EXPECT_EQ(preset.TypeOfFile, UndefinedType);
    EXPECT_FALSE(preset.BufferContentExists);
    EXPECT_EQ(preset.NameOfFile, u"p.spl"_s);
}

TEST_F(BlockFileTest, CommandFileNormalizer) {
    // The fallback for a file that names no normalizer of its own.
    GlobalSettings.Normalizer = NormalizerTime;
    struct Case {
        QStringList DefaultLines;
        TNormalizer Expected;
    };
    // A missing or removed item takes the global setting. A name that is present but not accepted,
    // be it for its case as in "moni1" or because Sum is no choice here, gives NoNormalizer, so a
    // mistyped name is not replaced by the global one without notice.
    const Case cases[] = {
        {{}, NormalizerTime},
        {{u"Normalizer=Moni3"_s}, NormalizerMoni3},
        {{u"Normalizer=moni1"_s}, NoNormalizer},
        {{u"Normalizer=Sum"_s}, NoNormalizer},
        {{u"Normalizer=Moni1"_s, u"Normalizer=*Remove"_s}, NormalizerTime},
    };
    for (const Case& c : cases) {
        TCommandFile file;
        file.DefaultLines() = c.DefaultLines;
        EXPECT_EQ(file.ReadItemDefaultNormalizer(), c.Expected)
            << c.DefaultLines.join(u'|').toStdString();
    }
    TCommandFile file;
    // NoNormalizer has no text to write, so the item stays absent and a later read falls back to
    // the global setting.
    file.WriteItemDefaultNormalizer(NoNormalizer);
    EXPECT_TRUE(file.DefaultLines().isEmpty());
    file.WriteItemDefaultNormalizer(NormalizerMoni2);
    EXPECT_EQ(file.DefaultLines(), QStringList{u"Normalizer=Moni2"_s});
    // The raw line counts as content of the command file while the Default item written above does
    // not, so the last index is 0.
    file.AddContentLine(u"  line"_s);
    EXPECT_EQ(file.LastContentLine(), 0);
}

TEST_F(BlockFileTest, NumbersAreWrittenInTheFormatOfTheirItem) {
    TBlockFile file;
    // The number of digits belongs to the item, not to the caller: the temperature is cut to one
    // decimal, while sizes and counts are written without any, 1235.5 being rounded to 1236.
    // Reading such a value back therefore gives the rounded number.
    file.WriteItemNumber(SampleBlock, SampleTemperature, 12.345);
    file.WriteItemNumber(FileBlock, FileDataSizeX, 128);
    file.WriteItemNumber(CounterBlock, CounterSum, 1235.5);
    // A scaling factor can be very small, and the exponent form keeps its digits where a few fixed
    // decimals would leave zero.
    file.WriteItemNumber(HistoryBlock, HistoryScaling, 0.00012);
    EXPECT_EQ(file.Buffer[SampleBlock], QStringList{u"Temperature=12.3"_s});
    EXPECT_EQ(file.Buffer[FileBlock], QStringList{u"DataSizeX=128"_s});
    EXPECT_EQ(file.Buffer[CounterBlock], QStringList{u"Sum=1236"_s});
    EXPECT_EQ(file.Buffer[HistoryBlock], QStringList{u"Scaling=1.2000e-04"_s});
}
