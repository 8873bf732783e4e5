/*
 * Runs whole command files for reduction, transmission and merge, and checks what each run leaves
 * behind: output files, screen lines, log lines and message boxes. A fixture helper turns item and
 * command lines into a command file that is saved and loaded back; the tests hand such files, or
 * ones built another way, to ExecuteCommandFile together with the shared Log. Messages, progress
 * steps and busy calls arrive in recording members that are not passed to the run. These members
 * and the global settings outlast a single run, so tests that loop over cases clear Log before
 * each case, and tests that switch the language put English back.
 */
#include "processing/ComFileExecution.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "processing/ComFileContent.h"
#include "processing/RunReport.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

class ComFileExecutionTest : public RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        // The reports print this value as 4.2300e-06, which lets a test tell the dead time of the
        // settings from one given by a "Deadtime" item in the command file.
        GlobalSettings.DetectorDeadtime = 4.23e-6;
        // The three runs serve as cadmium, empty hole and sample. Their counts depend on the cell:
        // at (5, 3) they are 1 + 5 = 6, 100 + 50 + 3 = 153 and 60 + 25 + 6 = 91, so the sample
        // lies between the background and the open beam.
        WriteRaw(
            60, 1, [](int x, int) { return 1 + x; }, 10, u"cd"_s);
        WriteRaw(
            61, 1, [](int x, int y) { return 100 + 10 * x + y; }, 10, u"empty"_s);
        WriteRaw(
            62, 1, [](int x, int y) { return 60 + 5 * x + 2 * y; }, 10, u"sample"_s);
    }

    // A command file of the kind from item lines and command lines, saved and loaded back.
    TCommandFile CommandFile(TFileType type, const QStringList& items,
                             const QStringList& commands) const {
        // The name is the same for each call, so a later command file replaces the earlier one on
        // disk. A test that reads run.cmd afterwards sees the last one made, with the log if the
        // run appended it.
        RunFiles::Write(u"run.cmd"_s, u"%File\nType="_s + FileTypeTable[type].Code +
                                          u"\n%Default\n"_s + items.join(u'\n') +
                                          u"\n%Commands\n"_s + commands.join(u'\n') + u'\n');
        TCommandFile file;
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns the file. A failed load is therefore recorded, and the test goes on with
        // whatever was read.
        EXPECT_EQ(file.LoadFromFile(u"run.cmd"_s, type), ResultOK);
        return file;
    }

    // Each data type is a section of its own, closed by "End". Cadmium and empty hole come with
    // the sample, so this list makes a complete transmission run.
    QStringList Transmission() const {
        return {u"Cadmium 60 1"_s, u"End"_s,          u"EmptyHole 61 1"_s,
                u"End"_s,          u"Sample1 62 1"_s, u"End"_s};
    }

    // Only Log is an argument of the run. The other three collect what happens merely by existing
    // in the fixture, so they must live as long as the runs they watch.
    TExecutionLog Log;
    TRecordingMessages Messages;
    TRecordingProgress Progress;
    TRecordingBusy Busy;
};

} // namespace

TEST_F(ComFileExecutionTest, ReductionFileWrittenByTheProgramRunsAndAppendsItsLog) {
    TAniCommandTables tables;
    TAniTablePageContent sample;
    // Index 0 of a page stands for the title row and stays empty; the sample is row 1. The value
    // texts below follow the same layout, with transmission, scaling, attenuation and probability
    // in this order.
    sample.FileNames = Names({{62, 1}});
    sample.FileHeaders.resize(1);
    tables.SampleTableContents = {{{}, sample}};
    tables.SampleValueTexts = {{{}, {u"0.5"_s, u"1"_s, u"1"_s, u"0"_s}}};
    tables.ExtensionOutText = u"2"_s;
    // Run 62 is read with extension 1, so 2 is the lowest output extension above the inputs.
    tables.MaxInputExtension = 1;
    TAniCommandCheck check;
    ASSERT_EQ(CheckAniCommandTables(tables, check), ResultOK);
    TCommandFile file;
    EmitAniCommandFile(tables, file);
    // Saving also gives the file its name, and the run needs that name to append its log; the
    // unsaved file at the end of the test shows the difference.
    ASSERT_EQ(file.SaveToFile(u"made.sca"_s, {}, {}), ResultOK);

    ASSERT_EQ(ExecuteCommandFile(file, CommandRunReduction, true, Log), ResultOK);
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000062.002"_s)));
    EXPECT_EQ(Busy.Begun, 1);
    EXPECT_EQ(Busy.Ended, 1);
    // The fixed indexes pin the order of the log head: start at 3, dead time at 5, normalization
    // at 6. A line added before them shifts all three checks.
    EXPECT_TRUE(Log.LogList[3].startsWith(u"*Execution started: "_s));
    EXPECT_EQ(Log.LogList[5], u"*Detector deadtime: 4.2300e-06 s."_s);
    EXPECT_EQ(Log.LogList[6], u"*Normalization to: Moni2."_s);
    EXPECT_TRUE(Log.LogList.last().startsWith(u"*Execution finished: "_s));
    EXPECT_TRUE(Messages.Shown.empty());

    // A second run appends a second log; the file still means the same.
    ASSERT_EQ(ExecuteCommandFile(file, CommandRunReduction, true, Log), ResultOK);
    TCommandFile again;
    ASSERT_EQ(again.LoadFromFile(u"made.sca"_s, AniCommand2), ResultOK);
    // Both logs come back among the command lines. Their leading "*" keeps them from being read as
    // commands, which is why the content read below still holds the one sample.
    EXPECT_EQ(again.CommandLines().filter(u"Execution started: "_s).size(), 2);
    TCorrectionUsedFileNames names;
    TAniSampleUsedFileNames samples;
    TAniCorrectionUsedIndividualValues correctionValues;
    TAniSampleUsedIndividualValues sampleValues;
    TReductionKind kind;
    ASSERT_EQ(
        AniReadCommandFileContentNew(again, names, samples, correctionValues, sampleValues, kind),
        ResultOK);
    EXPECT_EQ(samples, (TAniSampleUsedFileNames{{}, {Names({{62, 1}})}}));

    // A command file without a name (never saved) runs but gets no log.
    TCommandFile unsaved;
    EmitAniCommandFile(tables, unsaved);
    ASSERT_EQ(ExecuteCommandFile(unsaved, CommandRunReduction, true, Log), ResultOK);
    // The requested extension is only where the search for a free one begins. All runs here ask
    // for 2: the first writes .002, the second finds it taken and writes .003, and this one gets
    // .004.
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000062.004"_s)));
}

TEST_F(ComFileExecutionTest, SettingsOfTheDefaultBlock) {
    // Without "Deadtime" the current detector's dead time is used.
    const QStringList old = {u"4"_s, u"Sample1 62 1"_s, u"0.5"_s, u"1"_s};
    // In this command list the first line is the output extension, so "4" leads to D0000062.004.
    // The false argument asks for no log in the command file.
    ASSERT_EQ(ExecuteCommandFile(CommandFile(AniCommand, {u"Normalizer=Moni2"_s}, old),
                                 CommandRunReduction, false, Log),
              ResultOK);
    EXPECT_TRUE(Log.ScreenLines().contains(u"Detector deadtime: 4.2300e-06 s."_s));
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000062.004"_s)));
    QFile saved(WorkPath(u"run.cmd"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("Execution")) << "the box was not ticked";

    const QString defaultMessage =
        u"The command file contains errors in block \"%Default\". Please press \"Adopt\" to "
        u"display them."_s;
    // The mask has four lines of six signs, in agreement with DataSizeX and DataSizeY. It is the
    // valid counterpart to the mask names that are refused below.
    RunFiles::Write(u"ok.sma"_s, u"%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n%Mask\n"
                                 u"------\n------\n------\n-----#\n"_s);
    struct TCase {
        TFileType Type;
        QStringList Items;
        bool Runs;
    };
    // The limits are first and last cell in X, then in Y, both inclusive. With six by four cells
    // 0,5,0,3 is the whole detector, and 0,6,0,3 fails because the last X index is 5. Swapped,
    // negative, missing or unreadable limits are refused too, and so is a transmission file with
    // no limits at all. The spelling of a normalizer counts: "moni2" is not Moni2.
    const TCase cases[] = {
        {AniCommand, {u"Normalizer=Moni4"_s}, false},
        {TransCommand, {u"AreaLimits=0,5,0,3"_s}, true},
        {TransCommand, {u"AreaLimits=0,6,0,3"_s}, false},
        {TransCommand, {u"AreaLimits=3,2,0,3"_s}, false},
        {TransCommand, {u"AreaLimits=0,5,2,1"_s}, false},
        {TransCommand, {u"AreaLimits=-1,5,0,3"_s}, false},
        {TransCommand, {u"AreaLimits=0,5,0"_s}, false},
        {TransCommand, {u"AreaLimits=0,5,0,x"_s}, false},
        {TransCommand, {}, false},
        {TransCommand, {u"AreaLimits=0,5,0,3"_s, u"MaskFile=ok.sma"_s}, true},
        {TransCommand, {u"AreaLimits=0,5,0,3"_s, u"MaskFile=none.sma"_s}, false},
        {TransCommand, {u"AreaLimits=0,5,0,3"_s, u"MaskFile=../ok.sma"_s}, false},
        {TransCommand, {u"AreaLimits=0,5,0,3"_s, u"Normalizer=moni2"_s}, false},
    };
    for (const TCase& c : cases) {
        // Messages and Log belong to the fixture and keep the entries of earlier cases; without
        // clearing them, the counts below would include those.
        Messages.Shown.clear();
        Log.ClearText();
        const QStringList commands = c.Type == TransCommand ? Transmission() : old;
        const TResultCode result = ExecuteCommandFile(
            CommandFile(c.Type, c.Items, commands),
            c.Type == TransCommand ? CommandRunTransmission : CommandRunReduction, true, Log);
        const QString what = c.Items.join(u' ');
        EXPECT_EQ(result == ResultOK, c.Runs) << what.toStdString();
        if (c.Runs) {
            EXPECT_TRUE(Messages.Shown.empty()) << what.toStdString();
            continue;
        }
        // The assertion must stop the test here, since the next line reads the first element.
        ASSERT_EQ(Messages.Shown.size(), 1u) << what.toStdString();
        EXPECT_EQ(Messages.Shown[0].Message, defaultMessage) << what.toStdString();
        // The call asked for a log, yet the list stays empty: the default block is checked before
        // the first log line is written.
        EXPECT_TRUE(Log.LogList.isEmpty()) << "no log is opened";
    }
}

TEST_F(ComFileExecutionTest, TransmissionAndMergeRunsReportTheirSettings) {
    RunFiles::Write(u"beam.sma"_s, u"%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n%Mask\n"
                                   u"------\n------\n------\n-----#\n"_s);
    const TCommandFile file = CommandFile(
        TransCommand, {u"AreaLimits=0,5,1,3"_s, u"MaskFile=beam.sma"_s, u"Deadtime=0"_s},
        Transmission());
    ASSERT_EQ(ExecuteCommandFile(file, CommandRunTransmission, false, Log), ResultOK);
    const QStringList screen = Log.ScreenLines();
    // indexOf gives -1 when the line is missing, so the assertion below comes before the position
    // is used. "Deadtime=0" is a real value and wins over the 4.23e-6 of the settings; it does not
    // count as absent.
    const qsizetype first = screen.indexOf(u"Detector deadtime: 0.0000e+00 s."_s);
    ASSERT_GE(first, 0);
    EXPECT_EQ(screen.mid(first, 4),
              (QStringList{u"Detector deadtime: 0.0000e+00 s."_s, u"Normalization to: Moni2."_s,
                           u"Mask file: \"beam.sma\"."_s,
                           u"Detector cells used: X=(  0,  5), Y=(  1,  3)."_s}));
    EXPECT_EQ(screen.filter(u"=> Transmission: "_s).size(), 1);
    EXPECT_TRUE(screen.contains(u"Summary of results:"_s));

    // A content error is reported by the reader; no log is opened.
    Log.ClearText();
    // Run number 0 is not valid, so the command block is refused although the default block is in
    // order. The message names the block at fault.
    EXPECT_EQ(
        ExecuteCommandFile(CommandFile(TransCommand, {u"AreaLimits=0,5,1,3"_s}, {u"Cadmium 0 1"_s}),
                           CommandRunTransmission, false, Log),
        ResultNotOK);
    EXPECT_EQ(Messages.Shown.back().Message,
              u"The command file contains errors in block \"%Commands\"."_s);
    EXPECT_TRUE(Log.LogList.isEmpty());

    // A merge file only frames its run.
    const TCommandFile merge = CommandFile(MergeCommand, {}, {u"anything"_s});
    ASSERT_EQ(ExecuteCommandFile(merge, CommandRunMerge, false, Log), ResultOK);
    // The command "anything" would be an error in the other kinds; here it is not interpreted.
    // Only four lines appear, with the start first and the finish last.
    EXPECT_EQ(Log.ScreenLines().size(), 4);
    EXPECT_TRUE(Log.ScreenLines()[0].startsWith(u"Execution started: "_s));
    EXPECT_TRUE(Log.ScreenLines()[3].startsWith(u"Execution finished: "_s));
}

// The screen lines of the report routines and of the reduction and transmission runs in German
// and Spanish; the log lines stay English.
TEST_F(ComFileExecutionTest, ReportLinesInTheUsersLanguageAndInEnglish) {
    // The language and the common texts are global. A destructor restores them even when an ASSERT
    // leaves the test early; otherwise later tests would compare English texts with German or
    // Spanish ones. UpdateCommonTexts must follow the change of language, because the texts do not
    // change by themselves.
    struct TEnglishAgain {
        ~TEnglishAgain() {
            GlobalSettings.Language = English;
            UpdateCommonTexts();
        }
    } englishAgain;
    RunFiles::Write(u"flipper.sca"_s,
                    u"%File\nType=SANSCAni2\nReduction=Flipper\n%Default\nNormalizer=Moni2\n"
                    u"%Commands\n$DATASET\nDataType=Sample\nTransmission=0.5\nScaling=1\n"
                    u"Attenuation=1\nProbability=0\nExtensionOut=2\nFlipperOn\n62 1\nEnd\n"
                    u"FlipperOff\n61 1\nEnd\n"_s);
    TCommandFile flipper;
    ASSERT_EQ(flipper.LoadFromFile(u"flipper.sca"_s, AniCommand2), ResultOK);
    const TCommandFile transmission =
        CommandFile(TransCommand, {u"AreaLimits=0,5,0,3"_s}, Transmission());

    struct TCase {
        TLanguage Language;
        QStringList Report;
        QStringList FlipperStates; // the files of the flipper states as read
        QString Transmission;      // the start of the transmission line
    };
    // In the Spanish lines a leading "~" marks wording that is still English, while inserted names
    // such as "Fondo-Agua" are translated. One screen line can therefore mix both languages.
    const TCase cases[] = {
        {German,
         {u"Detektor-Totzeit: 4.2300e-06 s."_s, u"Normierung auf: Moni2."_s, u""_s,
          u"Datentyp: \"Nr. 3\" - lese 4 Datenfiles..."_s, u"---------"_s, u""_s,
          u"Datentyp: \"Wasser-UG\" - nicht benutzt."_s, u"---------"_s,
          u"Benutzte Detektorzellen: X=(  0,127), Y=( 10, 99)."_s, u"Kein Maskenfile benutzt."_s},
         {u"Verarbeitung: D0000062.001 - sample [EIN]"_s,
          u"Verarbeitung: D0000061.001 - empty [AUS]"_s},
         u"=> Transmission: "_s},
        {Spanish,
         {u"~Detector deadtime: 4.2300e-06 s."_s, u"~Normalization to: Moni2."_s, u""_s,
          u"~Data type: \"No. 3\" - reading 4 data files..."_s, u"--------------"_s, u""_s,
          u"~Data type: \"Fondo-Agua\" - not used."_s, u"--------------"_s,
          u"~Detector cells used: X=(  0,127), Y=( 10, 99)."_s, u"~No mask file used."_s},
         {u"~Processing: D0000062.001 - sample [ON]"_s,
          u"~Processing: D0000061.001 - empty [OFF]"_s},
         u"=> Transmisión: "_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Language));
        GlobalSettings.Language = c.Language;
        UpdateCommonTexts();
        Log.ClearText();
        ReportDeadtime(Log, 4.23e-6);
        ReportNormalization(NormalizerMoni2, Log);
        // Sample 3 with 4 files: the screen announces the number of files, whereas the log writes
        // "Sample3" and the heading of its table.
        ReportSampleHeader(3, 4, RunTableReduction, Log);
        ReportUnusedDataType(WaterBG, Log);
        ReportDetectorCells(0, 127, 10, 99, Log);
        // A mask that was never loaded counts as no mask.
        TAniMaskFile empty(SizeX, SizeY);
        ReportMaskFile(empty, Log);
        EXPECT_EQ(Log.ScreenLines(), c.Report);
        // The log is compared in full for both languages, so a translated word that slips into it
        // fails here. The dashed separators go to the screen only.
        EXPECT_EQ(Log.LogList,
                  (QStringList{u"*Detector deadtime: 4.2300e-06 s."_s,
                               u"*Normalization to: Moni2."_s, u""_s, u"*Data type: \"Sample3\""_s,
                               u"*    Read       Written    Ext Trans   Scaling  Attenuation "
                               u"Probability - SampleName"_s,
                               u""_s, u"*Data type: \"WaterBackground\" - not used."_s,
                               u"*Detector cells used: X=(  0,127), Y=( 10, 99)."_s,
                               u"*No mask file used."_s}));

        ASSERT_EQ(ExecuteCommandFile(flipper, CommandRunReduction, false, Log), ResultOK);
        QStringList states;
        // The input name followed by " - " picks out the processing lines. They must come in the
        // order of the file, flipper on before flipper off.
        for (const QString& line : Log.ScreenLines())
            if (line.contains(u"D0000062.001 - "_s) || line.contains(u"D0000061.001 - "_s))
                states << line;
        EXPECT_EQ(states, c.FlipperStates);

        ASSERT_EQ(ExecuteCommandFile(transmission, CommandRunTransmission, false, Log), ResultOK);
        const QStringList lines = Log.ScreenLines().filter(c.Transmission);
        ASSERT_EQ(lines.size(), 1) << Log.ScreenLines().join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(u" +/- "_s)) << lines[0].toStdString();
    }
    EXPECT_TRUE(Messages.Shown.empty());
}

// The log appended to a command file is the lasting record of a run: every file that failed is
// named there in English, whatever language the screen speaks, before the abort line.
TEST_F(ComFileExecutionTest, TheAppendedLogNamesTheFilesThatFailed) {
    struct TEnglishAgain {
        ~TEnglishAgain() {
            GlobalSettings.Language = English;
            UpdateCommonTexts();
        }
    } englishAgain;
    GlobalSettings.Language = German;
    UpdateCommonTexts();
    // With .998 and .999 taken, a run that starts its search at 998 finds no free extension of
    // three digits. The other cases start elsewhere and are not affected.
    for (const QString& name : {u"D0000062.998"_s, u"D0000062.999"_s})
        RunFiles::Write(name, u"taken"_s);
    struct TCase {
        TFileType Type;
        QStringList Items;
        QStringList Commands;
        QString Screen; // the failure on the German screen
        QString Log;    // and in the log
    };
    // Runs 63 and 64 have no raw file, so these cases fail on reading; the last one reads its
    // sample but cannot name its output.
    const TCase cases[] = {
        {AniCommand,
         {u"Normalizer=Moni2"_s},
         {u"4"_s, u"Sample1 63 1"_s, u"0.5"_s, u"1"_s},
         u"\"D0000063.001\": Datei nicht gefunden."_s,
         u"\"D0000063.001\": File not found."_s},
        {TransCommand,
         {u"AreaLimits=0,5,0,3"_s},
         {u"Cadmium 60 1"_s, u"End"_s, u"EmptyHole 64 1"_s, u"End"_s, u"Sample1 62 1"_s, u"End"_s},
         u"\"D0000064.001\": Datei nicht gefunden."_s,
         u"\"D0000064.001\": File not found."_s},
        {AniCommand,
         {u"Normalizer=Moni2"_s},
         {u"998"_s, u"Sample1 62 1"_s, u"0.5"_s, u"1"_s},
         u" => Keine weiteren Extensions für Run 62 verfügbar."_s,
         u" => No more extensions available for run 62."_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Log.toStdString());
        Log.ClearText();
        const TCommandFile file = CommandFile(c.Type, c.Items, c.Commands);
        // ResultOK means that the command file was accepted and the run was carried through to its
        // closing lines. A run that aborts still returns it, and the failure shows only in the
        // lines checked below.
        ASSERT_EQ(ExecuteCommandFile(
                      file, c.Type == TransCommand ? CommandRunTransmission : CommandRunReduction,
                      true, Log),
                  ResultOK);
        EXPECT_TRUE(Log.ScreenLines().contains(c.Screen));
        const qsizetype failed = Log.LogList.indexOf(u'*' + c.Log);
        ASSERT_GE(failed, 0) << Log.LogList.join(u'\n').toStdString();
        // This also fails when the abort line is missing, since indexOf then gives -1 and failed
        // is at least 0.
        EXPECT_GT(Log.LogList.indexOf(u"****** Execution aborted due to severe error. *****"_s),
                  failed);
        QFile saved(WorkPath(u"run.cmd"_s));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The file is compared as bytes: the log line with its star, in Latin-1 and ended by CR
        // and LF.
        EXPECT_TRUE(saved.readAll().contains(('*' + c.Log + u"\r\n"_s).toLatin1()));
    }
}

// A run takes the detector, the normalizer and the read mode of the settings as it starts: a
// change between its files (here before each file is read) reaches none of them, and the output
// equals that of a run without the change.
TEST_F(ComFileExecutionTest, SettingsChangedDuringTheRunDoNotReachIt) {
    // Without "Deadtime" and "Normalizer" both come from the settings.
    const TCommandFile file = CommandFile(
        AniCommand, {},
        {u"Cadmium 60 1"_s, u"4"_s, u"Sample1 62 1"_s, u"Sample1 61 1"_s, u"0.5"_s, u"1"_s});
    // The written file but for its name and the moment of writing.
    const auto output = [](const QString& name) {
        QFile written(WorkPath(name));
        EXPECT_TRUE(written.open(QIODevice::ReadOnly)) << name.toStdString();
        QStringList lines = QString::fromLatin1(written.readAll()).split(u"\r\n"_s);
        // These three items differ between any two outputs. The "=" is part of the comparison so
        // that a longer item name with the same beginning is kept.
        lines.removeIf([](const QString& line) {
            return std::ranges::any_of(std::array{FileName, FileDate, FileTime}, [&](TItem item) {
                return line.startsWith(ItemTable[item].ItemName + u'=');
            });
        });
        return lines;
    };
    ASSERT_EQ(ExecuteCommandFile(file, CommandRunReduction, false, Log), ResultOK);
    const QStringList unchanged = output(u"D0000061.004"_s);
    // Two files that could not be read would both give next to nothing and compare equal; a
    // minimum length rules that out.
    ASSERT_GT(unchanged.size(), 8);

    Progress.Steps = 0;
    // Each step changes what a later read could pick up: a size other than the 6 by 4 cells of the
    // files, a dead time over 200 times larger and a monitor the files lack. The read mode flips
    // at each step, so it differs from one file to the next.
    Progress.OnStep = [](int) {
        GlobalSettings.DetectorSizeX = 8;
        GlobalSettings.DetectorSizeY = 5;
        GlobalSettings.DetectorDeadtime = 1e-3;
        GlobalSettings.Normalizer = NormalizerMoni1; // the files have none
        GlobalSettings.ReadMode = GlobalSettings.ReadMode == ReadFast ? ReadFull : ReadFast;
    };
    ASSERT_EQ(ExecuteCommandFile(file, CommandRunReduction, false, Log), ResultOK);
    // One step for each input: cadmium 60, then samples 62 and 61. It proves that the changes
    // really took place during the run.
    EXPECT_EQ(Progress.Steps, 3);
    // The first run left D0000061.004 behind, so the same command file now writes .005.
    EXPECT_EQ(output(u"D0000061.005"_s), unchanged) << Log.ScreenLines().join(u'\n').toStdString();
    EXPECT_TRUE(Messages.Shown.empty());
}
