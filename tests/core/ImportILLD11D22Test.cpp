/*
 * Checks how ILL numor lines become a data set of items, counts and channels, and which result
 * code a damaged, foreign or missing file gives. The parser tests build their input in memory:
 * Header turns Parameters into the leading lines, a data marker and value blocks follow, and
 * Import passes the list to File. Header reads Parameters when it is called, so a parameter has to
 * be set before the lines are built. The last two tests write real files instead and need gunzip
 * for their compressed parts.
 */
#include "formats/ImportILLD11D22.h"

#include "ILLFixtures.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/DataFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using namespace ILLFixtures;

namespace {

// Has to equal SizeX times SizeY as SetUp enters them, 6 x 4 = 24. A value block of another length
// gives ResultFileWrongDetectorSize instead of a data set.
constexpr int Cells = 24; // the instruments' detectors as 6 x 4 cells in these tests

// The cells of frame f: 1000 f + i.
std::vector<std::int32_t> Frame(int f, int count = Cells) {
    // The qualified name is needed: a plain Frame would find this function first and call itself
    // without end.
    return ILLFixtures::Frame(f, count);
}

// File and Parameters live for one test. Several imports within a test go into the same File, so
// each check refers to the import just before it.
class ImportILLD11D22Test : public TempDirTest {
protected:
    // The base class comes first because TempDir.path() is used right after it. Work and read
    // directory are the same folder, so a file written once is found as input and leftovers show
    // up beside it.
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DataDirectoryRead = TempDir.path();
        // Both detectors shrink to the same small size, so one set of lines fits a D11 and a D22
        // import.
        for (const TDetector detector : {DetILLD11, DetILLD22}) {
            DetectorTable[detector].SizeX = 6;
            DetectorTable[detector].SizeY = 4;
        }
        // Keyed by parameter number. The values differ enough to recognise them in the items:
        // 123456 of parameter 5 returns as the monitor, 12.5 of parameter 75 as the beamstop, 17.6
        // of parameter 19 as the distance.
        Parameters = {{3, 6000.0}, {5, 123456.0}, {7, 3.0},    {53, 60.0},  {59, 3.6},
                      {60, 1.0},   {75, 12.5},    {85, 1.0},   {87, 250.0}, {90, 4.0},
                      {97, -3.0},  {105, 1500.0}, {123, 0.25}, {19, 17.6}};
    }

    QStringList Header() const { return ILLFixtures::Header(Parameters); }

    QStringList SingleFrame(const std::vector<std::int32_t>& values) const {
        return Header() + DataStart() + ValueBlock(values);
    }

    // Goes past the disk and the decompressor: the lines are given ready-made, and the file name
    // is just a label. The type still matters, since it decides which detector's size the frames
    // are held against.
    TResultCode Import(const QStringList& lines, TFileType type = AniILLD22gz) {
        return File.ImportFromILLD11D22Lines(lines, u"011234.gz"_s, type, Options);
    }

    std::map<int, double> Parameters;
    // Parameter numbers for the eight IEEE items, in order: the first, 97, puts -3 into
    // SampleIEEE1, and the last, 500, is a number that Parameters lacks.
    TILLD11D22Options Options{{97, 33, 123, 104, 111, 37, 116, 500}};
    TDataFile File;
};

TEST_F(ImportILLD11D22Test, SingleFrameGivesItemsAndOneChannel) {
    ASSERT_EQ(Import(SingleFrame(Frame(0))), ResultOK);
    EXPECT_EQ(File.NumberOfChannels, 1);
    EXPECT_EQ(File.Channels[0].ChannelDetector[0][5], 5);
    EXPECT_EQ(File.Channels[0].ChannelDetector[3][0], 18); // value i at [i div 6][i mod 6]
    // The sum over the whole frame: 0 + 1 + ... + 23 = 23 * 24 / 2 = 276.
    EXPECT_EQ(File.Channels[0].ChannelSum, 276);
    EXPECT_EQ(File.Channels[0].ChannelTime, 600.0);
    EXPECT_EQ(File.Channels[0].ChannelMoni1, 0);
    EXPECT_EQ(File.Channels[0].ChannelMoni2, 123456);
    EXPECT_EQ(File.ChannelDefs[0].ChannelNumber, 4);
    EXPECT_EQ(File.ChannelDefs[0].ChannelWidth, 0.25);
    EXPECT_EQ(File.ChannelDefs[0].ChannelStart, 1.5);
    // The middle of the channel: start plus half the width, 1.5 + 0.25 / 2 = 1.625.
    EXPECT_EQ(File.ChannelDefs[0].ChannelCenter, 1.625);
    EXPECT_EQ(File.ImportSource, AniILLD22gz);
    EXPECT_EQ(File.TypeOfFile, RawData);

    const std::vector<std::tuple<TBlock, TItem, QString>> texts = {
        {FileBlock, FileType, u"SANSDRaw"_s},
        {FileBlock, FileUser, u"jdoe"_s},
        {FileBlock, FileTitle, u"A long title here - Proposal: 2-01-123 ABC"_s},
        {FileBlock, FileFromDate, u"01-JAN-24"_s},
        {FileBlock, FileToTime, u"11:40:00"_s},
        {SampleBlock, SampleName, u"water in quartz"_s},
        {SampleBlock, SampleFl1Setting, u"1"_s},
        {SetupBlock, SetupAttenuator, u"4"_s},
        {SetupBlock, SetupBeamstop, u"12.5"_s},
    };
    for (const auto& [block, item, value] : texts)
        EXPECT_EQ(File.ReadItem(block, item), value) << ItemTable[item].ItemName.toStdString();
    // Numeric items are compared as numbers, so their text format does not matter here.
    // SampleIEEE3 is no plain copy: its option names parameter 123, which the header holds as
    // 0.25, and 2.5 is expected.
    const std::vector<std::tuple<TBlock, TItem, double>> numbers = {
        {FileBlock, FileDataSizeX, 6},   {SampleBlock, SampleIEEE1, -3},
        {SampleBlock, SampleIEEE3, 2.5}, {SetupBlock, SetupLambda, 6},
        {SetupBlock, SetupSD, 17.6},     {HistoryBlock, HistoryCycles, 3},
    };
    for (const auto& [block, item, value] : numbers)
        EXPECT_EQ(File.ReadItemFloat(block, item), value) << ItemTable[item].ItemName.toStdString();
    // IEEE8 names parameter 500, which the file does not have.
    EXPECT_EQ(File.ReadItem(SampleBlock, SampleIEEE8), ItemNotFound);
}

TEST_F(ImportILLD11D22Test, FlipperAndAttenuatorSettings) {
    struct TCase {
        double P97, P60;
        QString Flipper, Attenuator;
    };
    // The second case flips both results at once: -2 instead of -3 in parameter 97 turns the
    // flipper from 1 to 0, and 0 in parameter 60 gives attenuator 0.
    for (const TCase& c :
         std::vector<TCase>{{-3.0, 1.0, u"1"_s, u"4"_s}, {-2.0, 0.0, u"0"_s, u"0"_s}}) {
        Parameters[97] = c.P97;
        Parameters[60] = c.P60;
        ASSERT_EQ(Import(SingleFrame(Frame(0))), ResultOK);
        EXPECT_EQ(File.ReadItem(SampleBlock, SampleFl1Setting), c.Flipper);
        EXPECT_EQ(File.ReadItem(SetupBlock, SetupAttenuator), c.Attenuator);
    }
}

TEST_F(ImportILLD11D22Test, FramesBecomeTimeChannels) {
    // Parameter 85 of 0 or 1: one channel. 12 frames with a monitor list: twelve channels,
    // each with a twelfth of the counting time.
    for (const double frames : {0.0, 1.0}) {
        Parameters[85] = frames;
        ASSERT_EQ(Import(SingleFrame(Frame(0))), ResultOK);
        EXPECT_EQ(File.NumberOfChannels, 1);
    }
    // Set before Header is called below, so that the lines announce twelve frames.
    Parameters[85] = 12;
    std::vector<std::int32_t> monitors;
    QStringList blocks;
    for (int f = 0; f < 12; ++f) {
        monitors.push_back(500 + f);
        blocks += ValueBlock(Frame(f));
    }
    // The monitor list stands between the data marker and the first frame, as a value block of its
    // own with one entry per frame.
    const QStringList listed = Header() + DataStart() + ValueBlock(monitors) + blocks;
    ASSERT_EQ(Import(listed), ResultOK);
    ASSERT_EQ(File.NumberOfChannels, 12);
    // Cell 1 of frame 11 is 1000 * 11 + 1 = 11001. Its monitor is 500 + 11 = 511, which shows that
    // frames and monitors are paired by position.
    EXPECT_EQ(File.Channels[11].ChannelDetector[0][1], 11001);
    EXPECT_EQ(File.Channels[11].ChannelMoni2, 511);
    // The 600 of the single-frame import divided by 12 frames. Channel 3 starts after three
    // widths, 3 * 250e-6 = 750e-6.
    EXPECT_EQ(File.Channels[3].ChannelTime, 50.0);
    EXPECT_EQ(File.ChannelDefs[3].ChannelNumber, 3);
    EXPECT_DOUBLE_EQ(File.ChannelDefs[3].ChannelWidth, 250e-6);
    EXPECT_DOUBLE_EQ(File.ChannelDefs[3].ChannelStart, 750e-6);
    // A monitor list of another length than the frames is refused, one too short or too long.
    for (const std::size_t length : {11u, 13u}) {
        std::vector<std::int32_t> wrong = monitors;
        // Cuts the list to 11 entries or fills it up to 13 with 600, while twelve frames stay
        // announced and present.
        wrong.resize(length, 600);
        EXPECT_EQ(Import(Header() + DataStart() + ValueBlock(wrong) + blocks),
                  ResultFileErrorInContent)
            << length;
    }

    // Frames with a parameter line of their own: the second field is the frame's monitor.
    Parameters[85] = 2;
    // No monitor list here: each frame brings its own two marked sections ahead of its values. The
    // line "1 701 3" gives frame 1 the monitor 701, and its last cell is 1000 + 23 = 1023.
    QStringList own = Header();
    for (int f = 0; f < 2; ++f)
        own += QStringList{Marker(u'S'), u"x"_s, Marker(u'F'),
                           u"x"_s,       u"x"_s, u"1 "_s + QString::number(700 + f) + u" 3"_s} +
               ValueBlock(Frame(f));
    ASSERT_EQ(Import(own), ResultOK);
    EXPECT_EQ(File.Channels[1].ChannelMoni2, 701);
    EXPECT_EQ(File.Channels[1].ChannelDetector[3][5], 1023);
}

TEST_F(ImportILLD11D22Test, InstrumentAndContentFaults) {
    // A D22 file announced as compressed may hold a D11 line: the detector stays D22's.
    QStringList d11 = SingleFrame(Frame(0));
    d11[4] = u"D11 instrument"_s;
    // With 8 x 4 = 32 cells for D11, the 24 values would give a wrong detector size. ResultOK
    // therefore proves that the file type, not the instrument line, chose the detector.
    DetectorTable[DetILLD11].SizeX = 8; // the D11 detector would not fit
    EXPECT_EQ(Import(d11, AniILLD22gz), ResultOK);
    EXPECT_EQ(File.DataSizeX, 6);

    QStringList other = SingleFrame(Frame(0));
    other[4] = u"D33"_s;
    EXPECT_EQ(Import(other), ResultFileNotDataPurpose);

    QStringList badValue = SingleFrame(Frame(0));
    badValue.back() = u"       1     abc"_s;
    QStringList twoFields = SingleFrame(Frame(0));
    // The line "24" is the count that opens the value block. A second field on it has to be
    // refused, not ignored.
    twoFields[twoFields.indexOf(u"24"_s)] = u"24 1"_s;
    // Announces 1000 frames and supplies 1000 monitors, so the list itself is valid and the
    // shortage appears at the third frame. The parameter goes back to 1 afterwards because the
    // table below calls Header again.
    Parameters[85] = 1000;
    const QStringList tooManyFrames = Header() + DataStart() + ValueBlock(Frame(0, 1000)) +
                                      ValueBlock(Frame(0)) + ValueBlock(Frame(1));
    Parameters[85] = 1;
    const std::vector<std::pair<const char*, QStringList>> faults = {
        {"a value that is no integer", badValue},
        {"a count line of two fields", twoFields},
        {"more frames than the file holds", tooManyFrames},
        {"no data marker", Header()},
        {"fewer parameters than announced", Header().mid(0, Header().size() - 4)},
        {"nothing but the first marker", QStringList{Marker(u'R')}},
        {"no file at all", QStringList{}},
    };
    for (const auto& [name, lines] : faults)
        EXPECT_EQ(Import(lines), ResultFileErrorInContent) << name;
}

// A whole numor of another detector is told apart from a broken file: a frame of more or fewer
// cells than the instrument's detector, also when the file is too short for the frames it
// announces at the detector's size.
TEST_F(ImportILLD11D22Test, NumorOfAnotherDetectorSize) {
    Parameters[85] = 4;
    // Four frames of 6 cells hold 24 values, where 4 * 24 = 96 would be needed. The size of the
    // first block has to be judged before the total length, or this would count as a broken file.
    QStringList smallFrames = Header() + DataStart() + ValueBlock({500, 501, 502, 503});
    for (int f = 0; f < 4; ++f)
        smallFrames += ValueBlock(Frame(f, 6));
    Parameters[85] = 1;
    const std::vector<std::pair<const char*, QStringList>> numors = {
        {"23 cells", SingleFrame(Frame(0, Cells - 1))},
        {"25 cells", SingleFrame(Frame(0, Cells + 1))},
        {"four frames of 6 cells", smallFrames},
    };
    for (const auto& [name, lines] : numors)
        EXPECT_EQ(Import(lines), ResultFileWrongDetectorSize) << name;
}

TEST_F(ImportILLD11D22Test, PlainAndCompressedFilesAreRead) {
    // Frame 2 makes the cells start at 2000, so these counts cannot be mistaken for those of a
    // frame 0.
    const QByteArray text = SingleFrame(Frame(2)).join(u'\n').toLatin1() + '\n';
    WriteFile(u"011234"_s, text);
    ASSERT_EQ(File.ImportFromILLD11D22(u"011234"_s, AniILLD11), ResultOK);
    EXPECT_EQ(File.Channels[0].ChannelDetector[0][0], 2000);
    EXPECT_EQ(File.ImportNameOfFile, u"011234"_s);
    EXPECT_EQ(File.ImportFromILLD11D22(u"011235"_s, AniILLD11), ResultFileNotFound);

    // Placed after the plain-file checks, which need no gunzip and so run on each machine.
    if (QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        GTEST_SKIP() << "gunzip is not installed";
    ASSERT_TRUE(WriteGzipFile(PathOf(u"011234.gz"_s), text));
    ASSERT_EQ(File.ImportFromILLD11D22(u"011234.gz"_s, AniILLD22gz), ResultOK);
    EXPECT_EQ(File.Channels[0].ChannelDetector[0][1], 2001);
    EXPECT_EQ(File.ImportSource, AniILLD22gz);
    // Nothing is left in the work directory.
    EXPECT_FALSE(QFile::exists(PathOf(u"TempImportFile"_s)));
    EXPECT_FALSE(QFile::exists(PathOf(u"TempImportFile.z"_s)));

    // Starts with the two bytes that mark gzip data, but the rest is no valid stream, so the
    // decompressor itself has to report the failure. A missing file gets a different code below.
    WriteFile(u"broken.z"_s, "\x1f\x8b not really compressed");
    EXPECT_EQ(File.ImportFromILLD11D22(u"broken.z"_s, AniILLD22z), ResultErrorInTemporaryFile);
    EXPECT_EQ(File.ImportFromILLD11D22(u"absent.z"_s, AniILLD22z), ResultFileNotFound);
}

// The decompressor sees no shell, only its arguments, and is held to its limits of size and
// time; the warning exit of bytes after the compressed data keeps the text.
TEST_F(ImportILLD11D22Test, TheDecompressorRunsWithoutAShellWithinItsLimits) {
    if (QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        GTEST_SKIP() << "gunzip is not installed";
    // Covers what is dropped on the way to lines: carriage returns, a line starting with an
    // asterisk, and an empty line. Two lines remain.
    const QByteArray text = "first\r\n* comment\r\n\r\nlast\n";
    const QStringList lines{u"first"_s, u"last"_s};
    // A name a shell would take apart.
    const QString name = u"-x; rm y.gz"_s;
    ASSERT_TRUE(WriteGzipFile(PathOf(name), text));
    QStringList read;
    ASSERT_EQ(DecompressedTextLines(name, read), ResultOK);
    EXPECT_EQ(read, lines);
    QFile packed(PathOf(name));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    WriteFile(u"trailing.gz"_s, packed.readAll() + "trailing bytes");
    ASSERT_EQ(DecompressedTextLines(u"trailing.gz"_s, read), ResultOK);
    EXPECT_EQ(read, lines);

    // The limit is inclusive: the text has 25 bytes, so 25 is accepted and 24 is not. After the
    // refusal the list is empty and keeps nothing of the earlier call.
    ASSERT_EQ(DecompressedTextLines(name, read, {.MaximumBytes = text.size()}), ResultOK);
    EXPECT_EQ(DecompressedTextLines(name, read, {.MaximumBytes = text.size() - 1}),
              ResultErrorInTemporaryFile);
    EXPECT_TRUE(read.isEmpty());
    {
        // With an empty search path gunzip cannot be found. The braces limit this path to the one
        // call.
        TSearchPath path(QByteArray{});
        EXPECT_EQ(DecompressedTextLines(name, read), ResultErrorInTemporaryFile);
    }

    // A decompressor that never ends is stopped after the time allowed.
    QDir().mkpath(PathOf(u"tools"_s));
    QFile tool(PathOf(u"tools/gunzip"_s));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // The full path to sleep is needed because the search path will hold just the tools folder.
    // Through exec the sleep takes over the script's process, so stopping that process stops the
    // sleep too.
    tool.write("#!/bin/sh\nexec /bin/sleep 30\n");
    // Closed before it is run, so that the script is completely written and no longer open for
    // writing.
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    TSearchPath path(QFile::encodeName(PathOf(u"tools"_s)));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(DecompressedTextLines(name, read, {.TimeoutMilliseconds = 300}),
              ResultFileActionNotCompleted);
    // Far above the 300 ms allowed, to tolerate a slow machine, yet well below the 30 s of the
    // sleep, so waiting for its natural end would fail.
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
