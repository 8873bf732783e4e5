/*
 * Drives the calibration window through its controls and checks the files, log lines and messages
 * that result. Two paths are covered: the tube page, which writes pre-headers and merges them with
 * listmode files, and the water page, which converts loaded data to another distance and beam
 * centre. Each test writes its input files to the work directory, opens the window, types into
 * edits, clicks buttons and reads the results back. Refused input is checked from several sides:
 * the message or memo line, the red labels and the absence of an output file.
 */
#include "ForeignFixtures.h"
#include "ToolWindowTest.h"
#include "accessories/Calibration.h"
#include "accessories/CalibrationRun.h"
#include "core/RunFiles.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "formats/ListmodePreHeader.h"
#include "shell/ToolWindowFramework.h"
#include "toolbox/NumericEdit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// A reduced water file taken at 4 m with the beam centre at (2, 1.5): counts 10 · (x + 1) + y.
void WriteWater(int run, int extension) {
    // Each cell gets its own count, from 10 at (0, 0) to 63 at (5, 3), so swapped axes or a
    // shifted cell show up in a comparison. The second block marks only the cell x = 2, y = 1.
    Write(Name(run, extension).FullName,
          u"%File\nType=SANSDAni\nDataSizeX=6\nDataSizeY=4\n%Setup\nSD=4.000\n"
          "%History\nTotalTime=600\nBeamcenterX=2.00\nBeamcenterY=1.50\n"_s +
              AniCountBlocks([](int x, int y) { return 10.0 * (x + 1) + y; },
                             [](int x, int y) { return x == 2 && y == 1; }));
}

// Helpers address controls by object name. Expected texts are compared literally, so a changed
// caption, number format or log wording breaks these tests.
class CalibrationWindowTest : public ToolWindowTest<TCalibrationForm, CalibrationWindow> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // Set after the base set-up and before a test calls Open, so the window already finds this
        // cell size.
        GlobalSettings.DetectorCellSize = 8.3;
    }
    QByteArray Read(const QString& name) const {
        QFile file(WorkPath(name));
        // A fatal assertion cannot be used in a function that returns a value. After a failed open
        // the test goes on with an empty array, and the file name in the failure tells which file
        // was meant.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    QStringList Lines(const QString& memo) const {
        const QString text = Find<QPlainTextEdit>(memo)->toPlainText();
        // Splitting an empty text would give a list with one empty string, so an empty memo is
        // turned into an empty list here.
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    QString Text(const QString& edit) const { return Find<QLineEdit>(edit)->text(); }
    void Type(const QString& edit, const QString& text) const {
        Find<QLineEdit>(edit)->setText(text);
    }
    // Returns the messages collected since the last call and empties the store. Each check
    // therefore sees only what the steps before it caused, and a second call in a row returns an
    // empty list.
    QStringList ShownMessages() {
        QStringList shown;
        for (const auto& message : Messages->Shown)
            shown << message.Message;
        Messages->Shown.clear();
        return shown;
    }
    void ClickEntry(int row) const {
        auto* box = Find(u"SourceFileNamesListFrame"_s)->findChild<QListWidget*>();
        // Item views take mouse events on their viewport, and visualItemRect uses viewport
        // coordinates, so the click goes there and not to the list widget itself.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->visualItemRect(box->item(row)).center());
    }
};

} // namespace

TEST_F(CalibrationWindowTest, SaveButtonsWritePreHeadersOrSayWhyNot) {
    Open();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Calibrate OKR-R9 instrument"_s);
    Click(u"TubesGeometrySaveBitBtn"_s);
    EXPECT_EQ(ShownMessages(), QStringList());
    EXPECT_EQ(Lines(u"LogMemo"_s), QStringList{u"=> Written: PreHeaderFromGeometry.txt"_s});
    // The codecs' writer gives the same file.
    TTubeTables tables;
    // The expected file is built from the same detector entry without the window, then compared
    // byte for byte with what the button wrote.
    MakeGeometryTubeTables(DetectorTable[DetOKRR9_112], tables);
    ASSERT_EQ(
        WritePreHeaderFile(u"golden.txt"_s, tables.Start, tables.TrueY, tables.Map, tables.Step),
        ResultOK);
    EXPECT_EQ(Read(u"PreHeaderFromGeometry.txt"_s), Read(u"golden.txt"_s));

    // The edits name files of the work directory and nothing else.
    for (const QString& name :
         {u"..\\x.txt"_s, WorkPath(u"x.txt"_s), u"C:x.txt"_s, u"sub/x.txt"_s, u""_s}) {
        // The slit button depends on two edits, source and destination, so both are tried with
        // every bad name, while the geometry button has only a destination.
        for (const auto& [edit, button] :
             {std::pair{u"TubesGeometryDestEdit"_s, u"TubesGeometrySaveBitBtn"_s},
              {u"TubesSlitSourceEdit"_s, u"TubesSlitSaveBitBtn"_s},
              {u"TubesSlitDestEdit"_s, u"TubesSlitSaveBitBtn"_s}}) {
            SCOPED_TRACE(edit.toStdString() + " " + name.toStdString());
            // The good name is put back after each try. Otherwise the slit button would still fail
            // on the earlier edit, and the next case would prove nothing.
            const QString kept = Text(edit);
            Type(edit, name);
            Click(button);
            EXPECT_EQ(ShownMessages(),
                      QStringList{u"\""_s + name + u"\": Can't create file name."_s});
            Type(edit, kept);
        }
    }
    // This is where the absolute path from the list would have ended up had it been accepted.
    EXPECT_FALSE(QFile::exists(WorkPath(u"x.txt"_s)));

    // Slit files that do not describe the 112 tubes write nothing.
    QStringList fiveWords = ForeignFixtures::SlitLines(112);
    // Entry 7 gets five values, and further down its third value becomes 0. Together with the list
    // of 111 lines this gives three ways to be refused with the same message.
    fiveWords[7] = u"7, -12.5, 0.01, 0.96, 0.0001"_s;
    QStringList noSlope = ForeignFixtures::SlitLines(112);
    noSlope[7] = ForeignFixtures::SlitLine(7, u"-12.5"_s, u"0"_s);
    const QString slit = WorkPath(u"SlitData.txt"_s);
    for (const QStringList& lines : {ForeignFixtures::SlitLines(111), fiveWords, noSlope}) {
        Write(u"SlitData.txt"_s, lines.join(u"\r\n"_s) + u"\r\n"_s);
        Click(u"TubesSlitSaveBitBtn"_s);
        EXPECT_EQ(ShownMessages(), QStringList{u"\""_s + slit + u"\": Error in file content."_s});
    }
    // With the source gone the message changes from a content error to a read error, so the two
    // causes stay distinguishable.
    QFile::remove(slit);
    Click(u"TubesSlitSaveBitBtn"_s);
    EXPECT_EQ(ShownMessages(), QStringList{u"\""_s + slit + u"\": Can't read file."_s});
    EXPECT_FALSE(QFile::exists(WorkPath(u"r9_detector_preheader.txt"_s)));

    // Here the lines end in a bare line feed and the last has no ending, whereas the refused files
    // used CR LF. This form must be accepted too.
    Write(u"SlitData.txt"_s, ForeignFixtures::SlitLines(112).join(u"\n"_s));
    Click(u"TubesSlitSaveBitBtn"_s);
    EXPECT_EQ(ShownMessages(), QStringList());
    EXPECT_EQ(Lines(u"LogMemo"_s).last(), u"=> Written: r9_detector_preheader.txt"_s);
    EXPECT_TRUE(Read(u"r9_detector_preheader.txt"_s).startsWith("Type=OKR-R9-Listmode\r\n"));
}

TEST_F(CalibrationWindowTest, MergeWritesItsLogInEnglish) {
    // The language is set before Open, so the window is built in German. The log must stay English
    // even so.
    GlobalSettings.Language = German;
    Open();
    Click(u"TubesGeometrySaveBitBtn"_s);
    Type(u"HeaderEdit"_s, u"PreHeaderFromGeometry.txt"_s);
    Write(u"vks_listmode_r00042_s000.mdat"_s, u"mesytec psd listmode data\n"_s);
    Type(u"FirstRunEdit"_s, u"41"_s);
    Type(u"LastRunEdit"_s, u"42"_s);
    Click(u"MergeBitBtn"_s);
    // The whole log is compared: the line from the geometry save is gone, so a merge starts with
    // an empty memo. Run 41 has no file and is reported, yet run 42 is still merged.
    EXPECT_EQ(Lines(u"LogMemo"_s),
              (QStringList{u"\"vks_listmode_r00041_s000.mdat\": File not found."_s,
                           u"=> Written: M0000042.md2"_s}));
    // The listmode data follows the pre-header's end mark unchanged.
    EXPECT_TRUE(Read(u"M0000042.md2"_s).endsWith("EndOfPreHeader\r\nmesytec psd listmode data\n"));
    Type(u"FirstRunEdit"_s, u"-42"_s);
    Click(u"MergeBitBtn"_s);
    EXPECT_EQ(Lines(u"LogMemo"_s), QStringList{u"Error in run numbers"_s});
    // The merge controls keep their English captions.
    EXPECT_EQ(Find<QPushButton>(u"MergeBitBtn"_s)->text(), u"Merge header with listmode files"_s);
    EXPECT_EQ(Find<QPushButton>(u"TubesGeometrySaveBitBtn"_s)->text(), u"Speichern"_s);
}

TEST_F(CalibrationWindowTest, AnAbortStopsTheMergeAfterTheRunInWork) {
    Open();
    Click(u"TubesGeometrySaveBitBtn"_s);
    Type(u"HeaderEdit"_s, u"PreHeaderFromGeometry.txt"_s);
    // Sources exist for runs 1 to 3, so a missing output for run 2 can only come from the abort
    // and not from a missing file.
    for (int run = 1; run <= 3; ++run)
        Write(MergeSourceName(run), u"mesytec psd listmode data\n"_s);
    Type(u"FirstRunEdit"_s, u"1"_s);
    Type(u"LastRunEdit"_s, u"20000"_s);
    Progress->AbortAfterSteps = 1;
    Click(u"MergeBitBtn"_s);
    EXPECT_EQ(Progress->Title, TitlePrefix);
    // The maximum is the number of runs in the range, 20000 - 1 + 1, not the number of files
    // found.
    EXPECT_EQ(Progress->Maximum, 20000);
    EXPECT_EQ(Progress->Steps, 1);
    EXPECT_EQ(Progress->Closed, 1);
    EXPECT_EQ(Lines(u"LogMemo"_s), QStringList{u"=> Written: M0000001.md2"_s});
    EXPECT_FALSE(QFile::exists(WorkPath(MergeDestinationName(2))));
    EXPECT_EQ(ShownMessages(), QStringList());

    // A refused range shows no progress.
    Progress->AbortAfterSteps = -1;
    Type(u"FirstRunEdit"_s, u"3"_s);
    Type(u"LastRunEdit"_s, u"2"_s);
    Click(u"MergeBitBtn"_s);
    EXPECT_EQ(Lines(u"LogMemo"_s), QStringList{u"Error in run numbers"_s});
    // Still 1 from the aborted merge: the range check comes before any progress is opened.
    EXPECT_EQ(Progress->Closed, 1);
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(CalibrationWindowTest, WaterIsConvertedUnderTheNextFreeExtension) {
    WriteWater(1, 1);
    Open();
    EXPECT_FALSE(StartEnabled());
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}}), {}), ResultOK);
    EXPECT_EQ(Text(u"SourceSDEdit"_s), u"4.000"_s);
    EXPECT_EQ(Text(u"SourceBCXEdit"_s), u" 2.00"_s);
    EXPECT_EQ(Text(u"SourceBCYEdit"_s), u" 1.50"_s);
    EXPECT_EQ(Text(u"MinOutputExtensionEdit"_s), u"2"_s);
    // The suggested output extension is one above that of the source: 1 gives 2.
    EXPECT_EQ(Lines(u"OutputMemo"_s), QStringList{u"Read: \"D0000001.001\""_s});
    EXPECT_TRUE(StartEnabled());

    // Every value must be > 0.
    Click(u"StartBitBtn"_s);
    // The five are the source correction and the four destination values, which are still
    // unfilled. The source's distance and beam centre came from the file and pass.
    EXPECT_EQ(ShownMessages(),
              QStringList{u"The input values contain 5 errors, which have been marked with "
                          "color."_s});
    EXPECT_TRUE(IsRed(Find(u"SourceCorrectionLabel"_s)));
    EXPECT_TRUE(IsRed(Find(u"DestSDLabel"_s)));
    Type(u"SourceCorrectionEdit"_s, u"1"_s);
    Type(u"DestSDEdit"_s, u"8"_s);
    Type(u"DestBCXEdit"_s, u"2"_s);
    // A zero beam centre is the only wrong value now, so one message appears and only then is its
    // label checked.
    Type(u"DestBCYEdit"_s, u"0"_s);
    Type(u"DestCorrectionEdit"_s, u"1"_s);
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(IsRed(Find(u"DestBCYLabel"_s)));
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000001.002"_s)));

    // A distance far out of any geometry gives no factor: the line names the value, never the
    // output it did not write.
    Type(u"DestBCYEdit"_s, u"1.5"_s);
    // The value is a valid number above 0, so it passes the input check without a message and is
    // refused later, during the conversion.
    Type(u"DestSDEdit"_s, u"1e308"_s);
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(ShownMessages(), QStringList());
    EXPECT_EQ(Lines(u"OutputMemo"_s).last(), u"\"1.000e+308\" is outside the allowed range."_s);
    EXPECT_TRUE(IsRed(Find(u"DestSDLabel"_s)));
    EXPECT_FALSE(IsRed(Find(u"DestBCYLabel"_s)));
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000001.002"_s)));

    Type(u"DestSDEdit"_s, u"8"_s);
    // The second start finds extension 002 taken by the first, moves on to 003 and says so in the
    // memo.
    for (int start = 0; start < 2; ++start)
        Click(u"StartBitBtn"_s);
    EXPECT_EQ(ShownMessages(), QStringList());
    EXPECT_FALSE(IsRed(Find(u"DestSDLabel"_s)));
    // The first two lines are the read line and the range line. The starts refused by the input
    // check added none.
    EXPECT_EQ(Lines(u"OutputMemo"_s).mid(2),
              (QStringList{u" => Written: \"D0000001.002\""_s,
                           u" => Written: \"D0000001.003\" - new extension!"_s}));
    TBlockFileHeader header;
    TAniPoints converted;
    ASSERT_EQ(LoadDataFile(Name(1, 3), header, converted), ResultOK);
    EXPECT_EQ(ReadHeaderItem(SetupBlock, SetupSD), u"8.000"_s);
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryBeamcenterY), u"1.50"_s);
    // Twice the distance on the same centre: about a quarter near the beam.
    EXPECT_NEAR(converted.CellsCounts[1][3] / 41.0, 0.25, 0.25e-2);
    // Cells are indexed [y][x], so the mark set at x = 2, y = 1 is found at [1][2]. In the check
    // above, 41 is 10 · (3 + 1) + 1 for x = 3, y = 1, and (4 / 8)² gives 0.25.
    EXPECT_TRUE(converted.CellsInvalid[1][2]);
}

TEST_F(CalibrationWindowTest, ASourceThatFailsToLoadLeavesNothingToConvert) {
    WriteWater(1, 1);
    WriteWater(2, 1);
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    EXPECT_TRUE(StartEnabled());
    // The file is cut short only after it was loaded once, so the click must read it again from
    // disk to notice.
    Write(Name(2, 1).FullName, u"%File\nType=SANSDAni\nDataSizeX=6\n"_s);
    ClickEntry(1);
    // Fatal on purpose, because the next line indexes the first message.
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_TRUE(Messages->Shown[0].Message.contains(u"D0000002.001"_s));
    Messages->Shown.clear();
    for (const QString& edit : {u"SourceSDEdit"_s, u"SourceBCXEdit"_s, u"SourceBCYEdit"_s})
        EXPECT_EQ(Text(edit), QString()) << edit.toStdString();
    EXPECT_FALSE(StartEnabled());
    // A file that loads makes Start possible again.
    ClickEntry(0);
    EXPECT_EQ(Text(u"SourceSDEdit"_s), u"4.000"_s);
    EXPECT_TRUE(StartEnabled());
}

TEST_F(CalibrationWindowTest, ValueEditsCheckTheirTextOnExit) {
    WriteWater(1, 1);
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}}), {}), ResultOK);
    // Setting the text does not run the exit check, so the numeric edit attached to the control is
    // called directly. It returns whether the text was accepted.
    const auto leave = [this](const QString& edit, const QString& text) {
        auto* control = Find<QLineEdit>(edit);
        control->setText(text);
        return control->findChild<TNumericEdit*>()->CheckAndStore();
    };
    // Distances and beam centres are written back in their items' formats; every value > 0.
    EXPECT_TRUE(leave(u"DestSDEdit"_s, u"8"_s));
    EXPECT_EQ(Text(u"DestSDEdit"_s), u"8.000"_s);
    EXPECT_TRUE(leave(u"DestBCXEdit"_s, u"60.5"_s));
    EXPECT_EQ(Text(u"DestBCXEdit"_s), u"60.50"_s);
    EXPECT_TRUE(leave(u"DestCorrectionEdit"_s, u"1.25"_s));
    EXPECT_EQ(Text(u"DestCorrectionEdit"_s), u"1.25"_s);
    EXPECT_EQ(ShownMessages(), QStringList());
    // Zero parses as a number but breaks the rule > 0, and it gets the same message as text that
    // is no number.
    EXPECT_FALSE(leave(u"SourceCorrectionEdit"_s, u"0"_s));
    EXPECT_EQ(ShownMessages(), QStringList{u"\"0\" is not a valid floating point number."_s});
    EXPECT_TRUE(IsRed(Find(u"SourceCorrectionLabel"_s)));
    // The extension lies above the sources' and at most at 999.
    EXPECT_FALSE(leave(u"MinOutputExtensionEdit"_s, u"1"_s));
    EXPECT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(leave(u"MinOutputExtensionEdit"_s, u"999"_s));
}

// Pictures of both pages to look at, in English and German. Written when TOLVANE_SHOTS names a
// folder.
TEST_F(CalibrationWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    WriteWater(1, 1);
    WriteWater(2, 1);
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    Click(u"TubesGeometrySaveBitBtn"_s);
    Type(u"FirstRunEdit"_s, u"1234567"_s);
    Type(u"LastRunEdit"_s, u"1234568"_s);
    Click(u"MergeBitBtn"_s);
    for (const QString& edit : {u"SourceCorrectionEdit"_s, u"DestCorrectionEdit"_s})
        Type(edit, u"1"_s);
    Type(u"DestSDEdit"_s, u"8.000"_s);
    Type(u"DestBCXEdit"_s, u"2.00"_s);
    Type(u"DestBCYEdit"_s, u"1.50"_s);
    Click(u"StartBitBtn"_s);
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        // The settings and common texts are switched first, so that the window picks up the new
        // language when it refreshes its captions.
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"english"_s : u"german"_s;
        auto* pages = Find<QTabWidget>(u"CalibrationPageControl"_s);
        for (const QString& page : {u"TubesTabSheet"_s, u"WaterTabSheet"_s}) {
            pages->setCurrentWidget(Find(page));
            // Lets the event loop run, so the newly chosen page is laid out and painted before it
            // is grabbed.
            QTest::qWait(50);
            EXPECT_TRUE(Window->grab().save(folder + u"/calibration_"_s + page + u"_"_s + suffix +
                                            u".png"_s));
        }
    }
}
