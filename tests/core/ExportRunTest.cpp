/*
 * Runs the export of data files from end to end in a temporary folder and checks the written
 * files, the returned count, the log and the message boxes. Tests write small input files, call
 * RunExport or ExportCanStart, and read back what lies in the folder. The detector size and the
 * normaliser live in GlobalSettings, so they have to be set before the call that depends on them.
 * The last test also sends the exported Z files back through RunImport and compares both sets of
 * loaded cells.
 */
#include "accessories/ExportRun.h"

#include "TestSupport.h"
#include "accessories/ImportRun.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "formats/ILLZFiles.h"
#include "output/ExecutionLog.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Writes Iso input, reads output, and records message boxes, progress steps and the log. The
// recorders keep collecting for the whole test, so a test that runs several exports has to clear
// them before it checks a later run by index or count.
class ExportRunTest : public WorkAndReadDirTest {
protected:
    void SetUp() override {
        WorkAndReadDirTest::SetUp();
        UpdateCommonTexts();
        // The 6 x 4 detector is deliberately not the 64 x 64 of the Z format, so ExportCanStart
        // has something to refuse. It is set after the base class SetUp, so nothing done there can
        // override it.
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
    }

    void WriteIso(std::int32_t run, std::int32_t extension, const QStringList& counts,
                  const QString& contentY = u"AvgFull"_s) const {
        WriteFile(Name(run, extension).FullName,
                  (u"%File\nType=SANSDIso\nContentY="_s + contentY +
                   u"\n%Sample\nSampleName=water\n%Counts\n"_s + counts.join(u'\n') + u'\n')
                      .toLatin1());
    }

    // Empty for a missing file: "not empty" says the export wrote it.
    QByteArray Read(const QString& name) const {
        return QFile::exists(WorkPath(name)) ? FileBytes(WorkPath(name)) : QByteArray();
    }

    TRecordingMessages Messages;
    TRecordingProgress Progress;
    TExecutionLog Log;
};

// Two valid points of three numbers each. A line with only two numbers, as used for run 4 below,
// is refused by the export.
const QStringList Curve = {u"0.1, 5, 0.05"_s, u"0.2, 6, 0.1"_s};

TEST_F(ExportRunTest, RefusedLineLeavesNoFileAndTheOthersAreWritten) {
    TDataFileNames names;
    for (std::int32_t run = 1; run <= 10; ++run) {
        WriteIso(run, 1, run == 4 ? QStringList{u"0.1, 5"_s} : Curve);
        names.push_back(Name(run, 1));
    }
    // An export of that name from before stays as it was.
    WriteFile(u"00004F01.PDH"_s, "earlier export");
    // Run 4 fails, so nine of ten files count as written. The progress checked below still makes
    // ten steps, because a refused file is a finished one too.
    EXPECT_EQ(RunExport(names, ExportIsoData, IsoPDH, 1, Log), 9);
    EXPECT_FALSE(Read(u"00001F01.PDH"_s).isEmpty());
    EXPECT_FALSE(Read(u"00010F01.PDH"_s).isEmpty());
    EXPECT_EQ(Read(u"00004F01.PDH"_s), "earlier export");
    const QString message = FormatText(CommonTexts().NumberFormatError, {u"D0000004.001"_s});
    EXPECT_EQ(Log.MessageList, QStringList{message});
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
    EXPECT_EQ(Messages.Shown[0].Details, QStringList{message});
    EXPECT_EQ(Progress.Steps, 10);

    // An output that cannot be written (a folder in the way) was read, but not saved.
    ASSERT_TRUE(QDir(TempDir.path()).mkpath(u"00001F01.EPW/inside"_s));
    // Shown still holds the box of the first export. Without clearing, Shown[0] would be that old
    // box and the size check would see two.
    Messages.Shown.clear();
    EXPECT_EQ(RunExport(Names({{1, 1}}), ExportIsoData, IsoEPW, 1, Log), 0);
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotSaved);
    Messages.Shown.clear();
    // Run 1 was read but not saved and run 4 could not be read. Mixed failures still give one box,
    // with the general text instead of either specific one.
    EXPECT_EQ(RunExport(Names({{1, 1}, {4, 1}}), ExportIsoData, IsoEPW, 1, Log), 0);
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesFailed);
}

TEST_F(ExportRunTest, ShortenedNamesAreNotedAndNeverReplaceEachOther) {
    // The name keeps only the last five digits of the run, so 100001, 200001 and 300001 shorten to
    // 00001 and want the same file, 00001F01.EPW.
    WriteIso(100001, 1, Curve);
    WriteIso(200001, 1, {u"0.1, 7, 0.05"_s});
    WriteIso(300001, 1, Curve);
    EXPECT_EQ(RunExport(Names({{100001, 1}, {200001, 1}}), ExportIsoData, IsoEPW, 1, Log), 1);
    EXPECT_TRUE(Log.ScreenLines().contains(
        u"Read: \"D0100001.001\" => Written: \"00001F01.EPW\" - Run or extension number shortened."_s));
    EXPECT_EQ(Log.MessageList,
              QStringList{u"\"D0200001.001\": Output file \"00001F01.EPW\" was already written in "
                          u"this run."_s});
    // The first file's curve stays.
    EXPECT_TRUE(Read(u"00001F01.EPW"_s).contains("0.1, 5, 0.05"));
    // The two curves differ in their intensity, 5 against 7, which tells whose data the file
    // holds.
    EXPECT_FALSE(Read(u"00001F01.EPW"_s).contains("0.1, 7, 0.05"));
    // A name from before the run is replaced.
    Log.ClearText();
    // Protection against overwriting covers a single RunExport call. This is a new call, so 300001
    // may replace the file that 100001 left.
    EXPECT_EQ(RunExport(Names({{300001, 1}}), ExportIsoData, IsoEPW, 1, Log), 1);
    // The ".DAT" kinds keep the numbers; name type 2 puts the sample name in front.
    EXPECT_EQ(RunExport(Names({{100001, 1}}), ExportIsoData, IsoDAT, 2, Log), 1);
    EXPECT_FALSE(Read(u"water_0100001F001.DAT"_s).isEmpty());
}

TEST_F(ExportRunTest, ZFormatNeedsTheDetectorOfItsCells) {
    // Asking for the Z format with 6 x 4 cells gives a message box before an export is started,
    // while the PDH format has no such condition and passes.
    EXPECT_FALSE(ExportCanStart(RawILLZ01));
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, u"The ILL \"Z\" format holds 64 x 64 cells."_s);
    EXPECT_TRUE(ExportCanStart(IsoPDH));
    GlobalSettings.DetectorSizeX = ILLZDetectorSize;
    GlobalSettings.DetectorSizeY = ILLZDetectorSize;
    EXPECT_TRUE(ExportCanStart(AniILLZee));
}

// Raw and reduced data of a 64 x 64 detector go out as Z files and come back in. The data files
// hold eight values per counts line, the layout of the Z files.
TEST_F(ExportRunTest, ZFilesRoundTripThroughImport) {
    GlobalSettings.DetectorSizeX = ILLZDetectorSize;
    GlobalSettings.DetectorSizeY = ILLZDetectorSize;
    // The sum is known only after the counts have been made, so %1 stays open until arg fills it
    // in. The section names also begin with a percent sign but are left alone, as no digit follows
    // it.
    QString raw = u"%File\nType=SANSDRaw\nDataSizeX=64\nDataSizeY=64\n%Counter\nSum=%1\nTime=600\n"
                  u"Moni1=5\nMoni2=5\nMoni3=5\n%Counts\n"_s;
    QString ani = u"%File\nType=SANSDAni\nDataSizeX=64\nDataSizeY=64\n%History\nTotalTime=600\n"
                  u"%Counts\n"_s;
    QString errors = u"%Errors\n"_s;
    long long sum = 0;
    // 512 lines of 8 values make the 4096 cells of a 64 x 64 detector.
    for (int line = 0; line < 512; ++line) {
        QStringList values;
        for (int i = 0; i < 8; ++i) {
            const int k = line * 8 + i;
            // Counts run from 0 to 1012 and start again. As 1013 is no multiple of 64, the
            // detector rows differ: cell 64 holds 64, but cell 1024 holds 11. Shifted or swapped
            // rows would therefore show up.
            const int count = k % 1013;
            sum += count;
            values << QString::number(count);
            // Width 10 leaves a blank before the nine characters of a number, which keeps the
            // values apart without commas: a count of 1 becomes 0.125 and is written as "
            // 1.250e-01".
            ani += QString::asprintf("%10.3e", count * 0.125);
            errors += QString::asprintf("%10.3e", 0.5 + (k % 64) * 0.01);
        }
        raw += values.join(u',') + u'\n';
        ani += u'\n';
        errors += u'\n';
    }
    WriteFile(Name(1234, 1).FullName, raw.arg(sum).toLatin1());
    WriteFile(Name(1235, 23).FullName, (ani + errors).toLatin1());
    ASSERT_EQ(RunExport(Names({{1234, 1}}), ExportRawData, RawILLZ01, 1, Log), 1);
    ASSERT_EQ(RunExport(Names({{1235, 23}}), ExportAniData, AniILLZee, 1, Log), 1);

    // Back in under other runs: the names carry run and extension.
    ASSERT_TRUE(QFile::rename(WorkPath(u"Z01234.Z01"_s), WorkPath(u"Z07777.Z01"_s)));
    // The extension 23 stays in the new name, so the import result is looked up below as run 7778
    // with extension 23. The original data files keep their own names and remain for the
    // comparison.
    ASSERT_TRUE(QFile::rename(WorkPath(u"Z01235.Z23"_s), WorkPath(u"Z07778.Z23"_s)));
    for (const auto& [source, name] : {std::pair{ImportRawILLZ01, u"Z07777.Z01"_s},
                                       std::pair{ImportAniILLZee, u"Z07778.Z23"_s}}) {
        TImportRunInput input;
        input.Source = source;
        input.FileNames = {name};
        EXPECT_EQ(RunImport(input, 0.0, Log), 1) << name.toStdString();
    }
    EXPECT_FALSE(Log.AnyMessages()) << Log.MessageList.join(u'\n').toStdString();

    // A Z file carries no monitor: the imported raw file is read normalised on its time.
    GlobalSettings.Normalizer = NormalizerTime;
    TBlockFileHeader header;
    TAniPoints original;
    TAniPoints back;
    ASSERT_EQ(LoadDataFile(Name(1234, 1), header, original), ResultOK);
    ASSERT_EQ(LoadDataFile(Name(7777, 1), header, back), ResultOK);
    // Raw counts are whole numbers and have to come back exactly. The reduced data below pass
    // through rounded decimal text and get a tolerance.
    EXPECT_EQ(back.CellsCounts, original.CellsCounts);
    EXPECT_EQ(back.TotalSum, original.TotalSum);
    EXPECT_NEAR(back.TotalTime, 600.0, 1e-4);
    ASSERT_EQ(LoadDataFile(Name(1235, 23), header, original), ResultOK);
    ASSERT_EQ(LoadDataFile(Name(7778, 23), header, back), ResultOK);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Three decimals in the mantissa mean a relative rounding error of at most 5e-4. The
            // added 1e-12 keeps the tolerance above zero for cells with a count of 0. Errors start
            // at 0.5, so they need no such term.
            EXPECT_NEAR(back.CellsCounts[y][x], original.CellsCounts[y][x],
                        5e-4 * std::abs(original.CellsCounts[y][x]) + 1e-12);
            EXPECT_NEAR(back.CellsErrors[y][x], original.CellsErrors[y][x],
                        5e-4 * original.CellsErrors[y][x]);
        }
}

} // namespace
