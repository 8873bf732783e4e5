/*
 * Drives the polarization analysis form through its own widgets and checks what the user would
 * see: texts, enabled buttons, red labels, messages and files on disk. The fixture writes a small
 * synthetic measurement, and the tests then load runs into numbered groups, either directly or by
 * sorting an available list, and read the tables back. Group numbers tie everything together: 0 is
 * the available list, 3 to 6 hold the transmission channels and 7 to 10 the sample channels.
 * Settings are global, so several tests compare GlobalSettings with the widgets. Data files have
 * to exist before they are loaded, and a test clears the collected messages before it counts those
 * of a later action.
 */
#include "ModalDialogs.h"
#include "ToolWindowTest.h"
#include "core/PolarisFiles.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "processing/Polaris.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Adds table access, direct group loading and the synthetic measurement to the general tool window
// fixture. The tests rely on the channel order On/On, On/Off, Off/On, Off/Off (flipper, then
// analyzer) being the same in the files, the group numbers and the table rows.
class PolarisWindowTest : public ToolWindowTest<TPolarisForm, PolarisWindow> {
protected:
    // Row 0 is the header, so channel 0 is in row 1. A cell without an item reads as an empty
    // string, which in Qt compares equal to a blank text, so a check for an emptied row holds for
    // either.
    QString Cell(const QString& grid, int row, int column) const {
        const QTableWidgetItem* item = Find<QTableWidget>(grid)->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
    // Columns Number, Runs and Extensions of a row.
    QStringList Counts(const QString& grid, int row) const {
        // A single run is shown by its number and several as a range: runs 20 and 30 in one group
        // give "2", "20 - 30" and "1", the last because both share one extension.
        return {Cell(grid, row, 2), Cell(grid, row, 3), Cell(grid, row, 4)};
    }
    // Goes straight to the window's entry point and bypasses the data manager. Only the group
    // number picks the target; the other two values are the same in every call here.
    TResultCode Load(std::int32_t group, const TDataFileNames& names) const {
        return Window->LoadDataSet(names, {NoReduction, UndefinedInteger, group});
    }

    // Every group of a measurement: cadmium 10, empty beam 11, transmission 20 .. 23, samples
    // 30 .. 33, as data files on disk.
    static void WriteMeasurement() {
        // The three kinds of file get different count patterns, so their contents cannot be
        // mistaken for each other: cadmium depends on x alone, from 1 in the first column to 6 in
        // the last.
        WritePolaris({.Run = 10, .Counts = [](int x, int) { return 1.0 + x; }, .Moni2 = 1});
        WritePolaris(
            {.Run = 11, .Counts = [](int x, int y) { return 101.0 + x + 100 * y; }, .Moni2 = 1});
        // The file headers carry what sorting needs. Channels 0 and 1 have the flipper on and even
        // channels the analyzer on, so channel 2 is Off/On. Beam stop 45 marks a transmission file
        // and 0 a sample file under the ">=40 / <40" rule. The times do not overlap: transmissions
        // start at 10:00 to 10:03, samples at 10:05 to 10:08.
        for (int channel = 0; channel < 4; ++channel)
            for (const bool transmission : {true, false})
                WritePolaris(
                    {.Run = (transmission ? 20 : 30) + channel,
                     .Counts = [channel](int x, int y) { return 20.0 + 10 * channel + x + 3 * y; },
                     .From = u"10:0%1:00"_s.arg(channel + (transmission ? 0 : 5)),
                     .To = u"10:0%1:30"_s.arg(channel + (transmission ? 0 : 5)),
                     .Flipper = channel < 2 ? u"1"_s : u"0"_s,
                     .Analyzer = channel % 2 == 0 ? u"1"_s : u"0"_s,
                     .BeamstopY = transmission ? u"45"_s : u"0"_s,
                     .SampleName = transmission ? u"trans"_s : u"sample"_s,
                     .Moni2 = 1});
    }
};

// Listed in group order, 3 to 10. The analyzer-Off channels are the second and fourth of each
// half, which is what the magnet cell check relies on.
const QStringList ChannelButtons = {
    u"TransOnOnBitBtn"_s, u"TransOnOffBitBtn"_s, u"TransOffOnBitBtn"_s, u"TransOffOffBitBtn"_s,
    u"AniOnOnBitBtn"_s,   u"AniOnOffBitBtn"_s,   u"AniOffOnBitBtn"_s,   u"AniOffOffBitBtn"_s};

} // namespace

TEST_F(PolarisWindowTest, FirstShowInEnglishAndGerman) {
    Open();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Polarization analysis"_s);
    EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"InputTabSheet"_s));
    // The settings in the formats of their items; the whole 6 x 4 detector.
    EXPECT_EQ(Find<QLineEdit>(u"PolarizerEfficiencyEdit"_s)->text(), u"0.990"_s);
    EXPECT_EQ(Find<QLineEdit>(u"FlipperEfficiencyEdit"_s)->text(), u"0.960"_s);
    EXPECT_EQ(Find<QLineEdit>(u"TransCellTransmissionEdit"_s)->text(), u"0.9500"_s);
    EXPECT_TRUE(Find<QRadioButton>(u"TransAreaFullRadioButton"_s)->isChecked());
    QStringList area;
    for (const char* name :
         {"TransAreaXMinEdit", "TransAreaXMaxEdit", "TransAreaYMinEdit", "TransAreaYMaxEdit"}) {
        area << Find<QLineEdit>(QString::fromLatin1(name))->text();
        // With the full area chosen the edits still show its limits but cannot be changed.
        EXPECT_FALSE(Find(QString::fromLatin1(name))->isEnabled());
    }
    // Cells count from 0, so 6 columns and 4 rows give the limits 0 to 5 and 0 to 3.
    EXPECT_EQ(area, (QStringList{u"0"_s, u"5"_s, u"0"_s, u"3"_s}));
    // Enabled returns those of the given names whose widgets are enabled. Without any loaded data
    // there is nothing to sort or calculate, but a batch can be started.
    EXPECT_EQ(Enabled({u"SortBitBtn"_s, u"StartBitBtn"_s, u"StartBatchBitBtn"_s}),
              QStringList{u"StartBatchBitBtn"_s});
    EXPECT_TRUE(Find<QPushButton>(u"KindMagicBoxSpeedButton"_s)->isChecked());
    EXPECT_EQ(Find<QPushButton>(u"TransCadmiumBitBtn"_s)->text(), u"Cadmium"_s);
    EXPECT_EQ(Find<QPushButton>(u"AniOffOnBitBtn"_s)->text(), u"Off / On"_s);
    EXPECT_EQ(Cell(u"TransSampleStringGrid"_s, 0, 4), u"Extensions"_s);
    EXPECT_EQ(Find<QComboBox>(u"SortTransAniComboBox"_s)->currentText(), u"BSY: >=40 / <40"_s);
    EXPECT_EQ(Find<QComboBox>(u"InfoComboBox"_s)->currentText(), u"SampleName"_s);

    // The area edits follow the range button.
    QTest::mouseClick(Find<QRadioButton>(u"TransAreaRangeRadioButton"_s), Qt::LeftButton);
    EXPECT_TRUE(Find(u"TransAreaYMaxEdit"_s)->isEnabled());
    EXPECT_TRUE(Find(u"TransAreaXToLabel"_s)->isEnabled());

    // The language is switched with the window open, so UpdateLanguage has to rewrite texts that
    // are already on display.
    GlobalSettings.Language = German;
    Window->UpdateLanguage();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Polarisationsanalyse"_s);
    EXPECT_EQ(Find<QPushButton>(u"SortBitBtn"_s)->text(), u"Sortieren"_s);
    EXPECT_EQ(Find<QLabel>(u"PolarizerEfficiencyLabel"_s)->text(),
              u"Effizienz des Polarisators p:"_s);
    EXPECT_EQ(Find<QPushButton>(u"TransEmptyBitBtn"_s)->text(), u"Leer"_s);
    EXPECT_EQ(Find<QPushButton>(u"CloseBitBtn"_s)->text(), u"Schließen"_s);
    // Translating must replace the entries of the list; adding them again would give four.
    EXPECT_EQ(Find<QComboBox>(u"SortTransAniComboBox"_s)->count(), 2);
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(PolarisWindowTest, GroupsFromTheDataManagerAndTheKindSwitch) {
    WriteMeasurement();
    Open();
    // Each group button calls the data manager with its group number.
    Click(u"TransOffOnBitBtn"_s);
    QTest::mouseClick(Find<TFileNamesListFrame>(u"AvailableFileNamesListFrame"_s)
                          ->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
                      Qt::LeftButton);
    // The last number is the group asked for: 5 for the Off/On transmission button, then 0 for the
    // available list.
    EXPECT_EQ(
        JournalOf(u"ConnectToCallingWindow"_s),
        (QStringList{u"DataManForm(5,0,2147483647,5)"_s, u"DataManForm(5,0,2147483647,0)"_s}));

    ASSERT_EQ(Load(CadmiumGroup, Names({{10, 1}})), ResultOK);
    // A missing run does not fail the load: run 11 is kept, run 12 is left out with one message,
    // and the result is still OK.
    ASSERT_EQ(Load(EmptyGroup, Names({{11, 1}, {12, 1}})), ResultOK);
    EXPECT_EQ(Messages->Shown.size(), 1u) << "run 12 does not exist";
    // Row 2 of the corrections table is the empty beam; cadmium is in the row above.
    EXPECT_EQ(Counts(u"TransCorrectionStringGrid"_s, 2), (QStringList{u"1"_s, u"11"_s, u"1"_s}));
    ASSERT_EQ(Load(AvailableGroup, Names({{30, 1}, {31, 1}})), ResultOK);
    // The offsets map groups to runs: 17 + 3 = 20 up to 17 + 6 = 23 for the transmissions, and 23
    // + 7 = 30 up to 23 + 10 = 33 for the samples.
    for (std::int32_t group = FirstTransGroup; group <= LastGroup; ++group)
        ASSERT_EQ(Load(group, Names({{group < FirstAniGroup ? 17 + group : 23 + group, 1}})),
                  ResultOK);
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 4), (QStringList{u"1"_s, u"33"_s, u"1"_s}));
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 4, 1), u"sample"_s);
    EXPECT_EQ(Window->DataSetFileNames({NoReduction, UndefinedInteger, 8}), Names({{31, 1}}));
    // Group 11 is one past the last group. It gives no value at all, unlike an existing group,
    // which gives its list of names.
    EXPECT_EQ(Window->DataSetFileNames({NoReduction, UndefinedInteger, 11}), std::nullopt);
    EXPECT_EQ(Enabled({u"SortBitBtn"_s, u"StartBitBtn"_s}),
              (QStringList{u"SortBitBtn"_s, u"StartBitBtn"_s}));

    // The magnet cell: no analyzer rule and no analyzer-On channels; the channel groups are
    // emptied, the corrections and the available list kept.
    Click(u"KindMagnetCellSpeedButton"_s);
    EXPECT_EQ(GlobalSettings.PolarisKind, PolarisKindMagnetCell);
    EXPECT_TRUE(Find(u"SortAnalyzerLabel"_s)->isHidden());
    EXPECT_EQ(Enabled(ChannelButtons), (QStringList{u"TransOnOffBitBtn"_s, u"TransOffOffBitBtn"_s,
                                                    u"AniOnOffBitBtn"_s, u"AniOffOffBitBtn"_s}));
    for (std::int32_t group = FirstTransGroup; group <= LastGroup; ++group)
        EXPECT_TRUE(Window->Groups().Group(group)->FileNames.empty()) << group;
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 4), (QStringList{u""_s, u""_s, u""_s}));
    // Index 1 is the empty beam, shown in row 2 of the table.
    EXPECT_EQ(Window->Groups().TransCorrections[1].FileNames, Names({{11, 1}}));
    EXPECT_EQ(Window->DataSetFileNames({NoReduction, UndefinedInteger, 0})->size(), 2u);
    EXPECT_FALSE(Find(u"StartBitBtn"_s)->isEnabled());
    // The empty beam and the analyzer-Off groups of both tables are all it needs.
    for (const std::int32_t group : {4, 6, 8, 10})
        ASSERT_EQ(Load(group, Names({{group < FirstAniGroup ? 17 + group : 23 + group, 1}})),
                  ResultOK);
    // Groups 4, 6, 8 and 10 have just received runs 21, 23, 31 and 33. The empty beam was not
    // loaded again, so Start also depends on the switch having kept it.
    EXPECT_TRUE(Find(u"StartBitBtn"_s)->isEnabled());
    Click(u"KindMagicBoxSpeedButton"_s);
    EXPECT_FALSE(Find(u"SortAnalyzerLabel"_s)->isHidden());
    // The magic box needs the analyzer-On channels too, so what was enough for the magnet cell
    // does not enable Start here.
    EXPECT_FALSE(Find(u"StartBitBtn"_s)->isEnabled());
}

TEST_F(PolarisWindowTest, SortingFillsBothChannelTables) {
    WriteMeasurement();
    // Run 40 has blank flipper, analyzer and beam stop entries, so no rule can place it in a
    // channel.
    WritePolaris({.Run = 40, .Flipper = u""_s, .Analyzer = u""_s, .BeamstopY = u""_s});
    Open();
    TDataFileNames available;
    for (const int run : {20, 21, 22, 23, 30, 31, 32, 33, 40})
        available.push_back(Name(run, 1));
    ASSERT_EQ(Load(AvailableGroup, available), ResultOK);
    Click(u"SortBitBtn"_s);
    // Progress takes one step for each available file, including run 40, which ends up in no
    // group.
    EXPECT_EQ(Progress->Maximum, 9);
    EXPECT_EQ(Progress->Steps, 9);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(Counts(u"TransSampleStringGrid"_s, channel + 1),
                  (QStringList{u"1"_s, QString::number(20 + channel), u"1"_s}));
        EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, channel + 1),
                  (QStringList{u"1"_s, QString::number(30 + channel), u"1"_s}));
    }
    EXPECT_EQ(Cell(u"TransSampleStringGrid"_s, 1, 1), u"trans"_s);
    // All refused files share one message. Its details have a line per file, and the three things
    // missing from run 40 are joined in that line.
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"Some files have not been loaded due to the following errors."_s);
    EXPECT_EQ(Messages->Shown[0].Details,
              QStringList{u"\"D0000040.001\": Missing information for flipper, analyzer, "
                          u"transmission/sample identification"_s});
    EXPECT_EQ(Messages->Shown[0].Image, Warning);

    // Under the ILL D22 rule the beam stop at 45 is in the beam: every file is a sample file.
    auto* rule = Find<QComboBox>(u"SortTransAniComboBox"_s);
    rule->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to reach the form's handler.
    emit rule->activated(1);
    EXPECT_EQ(GlobalSettings.PolarisSortTransAni, PolarisSortTransAniILLD22);
    // Sorting starts again from the same available list and replaces the earlier result: run 20
    // leaves the transmission table and joins run 30 in the On/On sample row.
    Click(u"SortBitBtn"_s);
    EXPECT_EQ(Counts(u"TransSampleStringGrid"_s, 1), (QStringList{u""_s, u""_s, u""_s}));
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 1), (QStringList{u"2"_s, u"20 - 30"_s, u"1"_s}));
    // The group now holds a file named "trans" and one named "sample", so there is no common text
    // to show.
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 1, 1), u"=> different"_s);

    // Another information item rewrites the column.
    auto* info = Find<QComboBox>(u"InfoComboBox"_s);
    info->setCurrentIndex(0);
    emit info->activated(0);
    EXPECT_EQ(GlobalSettings.PolarisInfoItem, 0);
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 1, 1), u"=> not found"_s); // no "FileName"
    EXPECT_EQ(Cell(u"TransCorrectionStringGrid"_s, 2, 1), QString()) << "an empty group";
}

TEST_F(PolarisWindowTest, EditsAreCheckedOnExitAndStartMarksWhatTheRunRefuses) {
    Open();
    auto* polarizer = Find<QLineEdit>(u"PolarizerEfficiencyEdit"_s);
    polarizer->setFocus();
    polarizer->selectAll();
    QTest::keyClicks(polarizer, u"1x.5"_s); // the letter is not typed
    // Return finishes the edit, and that is when the value is checked. What was typed has become
    // "1.5", as the x was dropped.
    QTest::keyClick(polarizer, Qt::Key_Return);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, u"\"1.5\" is outside the allowed range."_s);
    EXPECT_TRUE(IsRed(Find(u"PolarizerEfficiencyLabel"_s)));
    // A refused value stays in the edit with its label red, but the setting keeps the last valid
    // one.
    EXPECT_EQ(GlobalSettings.PolarisPolarizerEfficiency, 0.99);
    polarizer->selectAll();
    QTest::keyClicks(polarizer, u".5"_s);
    QTest::keyClick(polarizer, Qt::Key_Return);
    EXPECT_EQ(GlobalSettings.PolarisPolarizerEfficiency, 0.5);
    // An accepted value is written back in the format of its item, so ".5" becomes "0.500".
    EXPECT_EQ(polarizer->text(), u"0.500"_s);
    EXPECT_FALSE(IsRed(Find(u"PolarizerEfficiencyLabel"_s)));

    // An area edit takes digits only and cells of the detector.
    QTest::mouseClick(Find<QRadioButton>(u"TransAreaRangeRadioButton"_s), Qt::LeftButton);
    auto* xMax = Find<QLineEdit>(u"TransAreaXMaxEdit"_s);
    xMax->setFocus();
    xMax->selectAll();
    // The minus sign is dropped and 6 remains, one more than the last column, 5. The edit keeps
    // this value, and the Start check further down counts on it.
    QTest::keyClicks(xMax, u"-6"_s);
    QTest::keyClick(xMax, Qt::Key_Return);
    ASSERT_EQ(Messages->Shown.size(), 2u);
    EXPECT_EQ(Messages->Shown[1].Message, u"\"6\" is outside the allowed range."_s);
    EXPECT_TRUE(IsRed(Find(u"TransAreaXToLabel"_s)));

    // Start with a cell transmission of 0 and a mask file that cannot be read: both are marked
    // and counted with the area.
    Window->SelectMaskFile = [](const QString& current) {
        EXPECT_EQ(current, QString());
        return u"absent.sma"_s;
    };
    Click(u"TransLoadMaskFileBitBtn"_s);
    EXPECT_EQ(Find<QLineEdit>(u"TransMaskFileNameEdit"_s)->text(), u"absent.sma"_s);
    // setText does not emit editingFinished, so the 0 is not checked here as a typed value would
    // be; it is found when Start is clicked.
    Find<QLineEdit>(u"TransCellTransmissionEdit"_s)->setText(u"0"_s);
    WriteMeasurement();
    ASSERT_EQ(Load(EmptyGroup, Names({{11, 1}})), ResultOK);
    for (std::int32_t group = FirstTransGroup; group <= LastGroup; ++group)
        (void)Load(group, Names({{group < FirstAniGroup ? 17 + group : 23 + group, 1}}));
    ASSERT_TRUE(Find(u"StartBitBtn"_s)->isEnabled());
    // The two range messages from above would otherwise be counted with the one from Start.
    Messages->Shown.clear();
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    // The three are the cell transmission of 0, the unreadable mask and the X maximum still at 6.
    // The polarizer efficiency of 0.5 is valid and stays unmarked.
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 3 errors, which have been marked with color."_s);
    EXPECT_TRUE(IsRed(Find(u"TransCellTransmissionLabel"_s)));
    EXPECT_TRUE(IsRed(Find(u"TransMaskFileNameLabel"_s)));
    EXPECT_TRUE(IsRed(Find(u"TransAreaXToLabel"_s)));
    EXPECT_FALSE(IsRed(Find(u"PolarizerEfficiencyLabel"_s)));
    EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"InputTabSheet"_s));

    // With the inputs mended the run goes through and its log is shown.
    Click(u"TransNoMaskFileBitBtn"_s);
    Find<QLineEdit>(u"TransCellTransmissionEdit"_s)->setText(u"0.9500"_s);
    xMax->setText(u"5"_s);
    polarizer->setText(u"0.990"_s);
    Messages->Shown.clear();
    Click(u"StartBitBtn"_s);
    // The streamed text is evaluated only if the check fails, and then the list has a first entry
    // to read.
    EXPECT_TRUE(Messages->Shown.empty()) << Messages->Shown[0].Message.toStdString();
    EXPECT_EQ(Progress->Finished, QStringList{u"The calculation has been executed."_s});
    EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"OutputTabSheet"_s));
    EXPECT_FALSE(IsRed(Find(u"TransAreaXToLabel"_s)));
    // The input files have the extension 001, so this one for run 33, the Off/Off sample, comes
    // from the calculation.
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000033.103"_s)));
}

TEST_F(PolarisWindowTest, TheTransmissionMaskIsPickedInTheLoadDialog) {
    // The mask has the size of the detector, 4 lines of 6 characters.
    Write(u"cell.sma"_s, u"%File\r\nType=SANSMAni\r\nDataSizeX=6\r\nDataSizeY=4\r\n"
                         u"%Mask\r\n------\r\n-##---\r\n------\r\n#####-\r\n"_s);
    Open();
    auto* dialog = qobject_cast<TLoadSaveFileForm*>(LoadSaveFileForm);
    ASSERT_NE(dialog, nullptr);
    // The action has to be registered before the click, since the click does not return until the
    // modal dialog has closed.
    WhenShownModally(dialog, [dialog] {
        auto* list = dialog->findChild<QListWidget*>(u"FileNameListBox"_s);
        // The list shows names without their extension, while the edit below receives the full
        // "cell.sma".
        EXPECT_EQ(EntriesListBoxLines(list), QStringList{u"cell"_s});
        list->setCurrentRow(0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"LoadBitBtn"_s), Qt::LeftButton);
    });
    Click(u"TransLoadMaskFileBitBtn"_s);
    EXPECT_EQ(Find<QLineEdit>(u"TransMaskFileNameEdit"_s)->text(), u"cell.sma"_s);

    // Cancelled, the name stays.
    WhenShownModally(dialog, [dialog] { dialog->reject(); });
    Click(u"TransLoadMaskFileBitBtn"_s);
    EXPECT_EQ(Find<QLineEdit>(u"TransMaskFileNameEdit"_s)->text(), u"cell.sma"_s);
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(PolarisWindowTest, ActionsAreRefusedWhileAnOperationRuns) {
    WriteMeasurement();
    Open();
    ASSERT_EQ(Load(AvailableGroup, Names({{30, 1}})), ResultOK);
    {
        // The operation counts as running for as long as this object lives. The inner block ends
        // it, so that the same window can be closed normally afterwards.
        const TOperationGuard running;
        Click(u"SortBitBtn"_s);
        Click(u"KindMagnetCellSpeedButton"_s);
        Click(u"TransCadmiumBitBtn"_s);
        Window->close();
        // Closing is refused as well, so the window does not disappear under a running operation.
        EXPECT_TRUE(Window->isVisible());
    }
    EXPECT_EQ(Progress->Maximum, 0) << "no sorting";
    EXPECT_EQ(GlobalSettings.PolarisKind, PolarisKindMagicBox);
    // A checkable button changes its state on the click itself, so the refused switch must also
    // leave the buttons in step with the setting.
    EXPECT_TRUE(Find<QPushButton>(u"KindMagicBoxSpeedButton"_s)->isChecked());
    EXPECT_TRUE(JournalOf(u"ConnectToCallingWindow"_s).isEmpty());
    Click(u"CloseBitBtn"_s);
    EXPECT_FALSE(Window->isVisible());
    // Closing has to clear the entry in the global table of open windows as well as hide the form.
    EXPECT_FALSE(WindowOpen[PolarisWindow]);
}

// Pictures of both pages to look at, in English and German. Written when TOLVANE_SHOTS names a
// folder.
TEST_F(PolarisWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    // GTEST_SKIP leaves the test at once, so a normal run writes no pictures and loads no data.
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    WriteMeasurement();
    Open();
    (void)Load(CadmiumGroup, Names({{10, 1}}));
    (void)Load(EmptyGroup, Names({{11, 1}}));
    TDataFileNames available;
    for (const int run : {20, 21, 22, 23, 30, 31, 32, 33})
        available.push_back(Name(run, 1));
    (void)Load(AvailableGroup, available);
    // Fills the eight channel groups from the available list. With the empty beam loaded above,
    // Start can then run in the loop.
    Click(u"SortBitBtn"_s);
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"english"_s : u"german"_s;
        auto* pages = Find<QTabWidget>(u"PageControl"_s);
        pages->setCurrentWidget(Find(u"InputTabSheet"_s));
        // Lets the event loop handle pending layout and paint events before the window is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/polaris_input_"_s + suffix + u".png"_s));
        Click(u"StartBitBtn"_s);
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/polaris_output_"_s + suffix + u".png"_s));
        Click(u"KindMagnetCellSpeedButton"_s);
        // The calculation has brought the output page to the front, so the input page is selected
        // again for the magnet cell picture.
        pages->setCurrentWidget(Find(u"InputTabSheet"_s));
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/polaris_magnet_"_s + suffix + u".png"_s));
        Click(u"KindMagicBoxSpeedButton"_s);
        // Switching the kind has emptied the channel groups but kept the available list, so
        // sorting again restores the starting state for the next language.
        Click(u"SortBitBtn"_s);
    }
    // Language and common texts are global and outlive the window, so they are set back together.
    GlobalSettings.Language = English;
    UpdateCommonTexts();
}
