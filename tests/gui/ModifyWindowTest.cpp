/*
 * Drives the Modify window through its named controls, as a user would, and checks the enabled
 * controls, the settings, the messages and the files written. A typical run writes small data
 * files, opens the window, chooses the kind of source, loads the lists, sets options and presses
 * Start; the result is then read back from disk and from the log. The source has to be chosen
 * before the lists are loaded, because changing it empties them.
 */
#include "ToolWindowTest.h"
#include "accessories/Modify.h"
#include "core/RunFiles.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Adds short forms for steps that the tests repeat. Find, Click, Messages and Progress used by the
// tests are not defined here but come from the base class.
class ModifyWindowTest : public ToolWindowTest<TModifyForm, ModifyWindow> {
protected:
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand. The enum value serves as the index, which ties its order to that of the
    // entries in the box.
    void ChooseSource(TModifySource source) const {
        auto* box = Find<QComboBox>(u"SourceComboBox"_s);
        box->setCurrentIndex(source);
        emit box->activated(source);
    }
    // List 0 holds the source files and list 1 the file used as operand of the calculation. The
    // result is passed on because a load can succeed and still report a refused file.
    TResultCode Load(std::int32_t list, const TDataFileNames& names) const {
        return Window->LoadDataSet(names, {NoReduction, list, UndefinedInteger});
    }
    QStringList LogLines() const {
        return Find<TTextMemoFrame>(u"LogTextMemoFrame"_s)->ScreenLines();
    }
};

// The order matters: tests pick buttons by index, with 2 for multiplication, and compare this list
// with the enabled ones.
const QStringList Operations = {u"CalculationsOperationAdditionRadioButton"_s,
                                u"CalculationsOperationSubtractionRadioButton"_s,
                                u"CalculationsOperationMultiplicationRadioButton"_s,
                                u"CalculationsOperationDivisionRadioButton"_s};

} // namespace

TEST_F(ModifyWindowTest, FirstShowInEnglishAndGerman) {
    Open();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - All data files: Modify information"_s);
    auto* source = Find<QComboBox>(u"SourceComboBox"_s);
    // Stops here on another count, since the item texts are read by index right after.
    ASSERT_EQ(source->count(), 4);
    EXPECT_EQ((QStringList{source->itemText(0), source->itemText(1), source->itemText(2),
                           source->itemText(3)}),
              (QStringList{u"All"_s, u"SANSDRaw"_s, u"SANSDAni"_s, u"SANSDIso"_s}));
    EXPECT_EQ(source->currentIndex(), ModifyAll);
    EXPECT_FALSE(StartEnabled());
    EXPECT_FALSE(Find(u"CalculationsApplyCheckBox"_s)->isEnabled()); // not for all kinds
    EXPECT_TRUE(Find<QRadioButton>(u"OverwriteRadioButton"_s)->isChecked());
    // Overwriting is chosen at first, so no extension for new files is asked for.
    EXPECT_FALSE(Find(u"MinOutputExtensionEdit"_s)->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(u"TimeSeriesStartTimeMaskEdit"_s)->text(), u"00:00:00.000"_s);
    EXPECT_EQ(Find<QLabel>(u"TimeSeriesItemsLabel"_s)->text(),
              u"=> %History: SeriesStart, ChannelNumber, ChannelStart, ChannelWidth, "
              "ChannelCenter"_s);
    EXPECT_EQ(Find<QLabel>(u"CalculationsItemsLabel"_s)->text(),
              u"=> %History: TotalSum, Operation, %Counts, %Errors"_s);
    EXPECT_EQ(Find<QTabWidget>(u"OptionsPageControl"_s)->currentWidget(),
              Find(u"TimeSeriesTabSheet"_s));

    GlobalSettings.Language = German;
    // Changing the setting alone leaves the texts as they are. The source box is the same object
    // before and after; its entries are renamed in place.
    Window->UpdateLanguage();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Alle Datenfiles: Informationen ändern"_s);
    EXPECT_EQ(source->itemText(0), u"Alle"_s);
    EXPECT_EQ(Find<QCheckBox>(u"TimeSeriesApplyCheckBox"_s)->text(), u"Änderung ausführen"_s);
    EXPECT_EQ(Find<QRadioButton>(u"OverwriteRadioButton"_s)->text(),
              u"Quelldateien überschreiben"_s);
    EXPECT_EQ(Find<QLabel>(u"TimeSeriesStartTimeLabel"_s)->text(), u"HH:MM:SS.sss"_s);
}

TEST_F(ModifyWindowTest, RawDataAreOnlyAddedToAndMultiplied) {
    Open();
    // The window starts with all kinds, where calculations are switched off, so a kind that allows
    // them has to come first.
    ChooseSource(ModifyAni);
    Click(u"CalculationsApplyCheckBox"_s);
    Click(u"CalculationsOperationDivisionRadioButton"_s);
    EXPECT_EQ(Enabled(Operations), Operations);
    // Division was chosen and is not offered for raw data, so the choice must move to
    // multiplication, in the setting as well as in the button.
    ChooseSource(ModifyRaw);
    EXPECT_EQ(GlobalSettings.ModifyCalculationsOperation, CalculationsOperationMultiplication);
    EXPECT_TRUE(Find<QRadioButton>(Operations[2])->isChecked());
    EXPECT_EQ(Enabled(Operations), (QStringList{Operations[0], Operations[2]}));
    // The operand inputs follow the operand choice.
    EXPECT_TRUE(Find(u"CalculationsFileBitBtn"_s)->isEnabled());
    EXPECT_FALSE(Find(u"CalculationsScalarEdit"_s)->isEnabled());
    Click(u"CalculationsOperandScalarRadioButton"_s);
    EXPECT_TRUE(Find(u"CalculationsScalarEdit"_s)->isEnabled());
    // All kinds together take no calculation.
    ChooseSource(ModifyAll);
    EXPECT_FALSE(Find<QCheckBox>(u"CalculationsApplyCheckBox"_s)->isChecked());
    // Unticking the box is not enough: the setting behind it has to follow, or a run would still
    // calculate.
    EXPECT_FALSE(GlobalSettings.ModifyCalculationsApply);
}

TEST_F(ModifyWindowTest, ListsFromTheDataManagerAndTheExtensionControls) {
    // Extension 3 matters further down, where the extension proposed for new files is one above
    // the highest in the list.
    WriteRaw(
        1, 3, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    WriteRaw(
        2, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    WriteAni(
        5, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    Open();
    QTest::mouseClick(
        Find(u"SourceFileNamesListFrame"_s)->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
        Qt::LeftButton);
    ChooseSource(ModifyRaw);
    Click(u"CalculationsApplyCheckBox"_s);
    Click(u"CalculationsOperandFileRadioButton"_s);
    Click(u"CalculationsFileBitBtn"_s);
    // The two requests differ in the third number, the list to be filled: 0 from the source list's
    // button and 1 from the operand's. Load uses the same numbers.
    EXPECT_EQ(
        JournalOf(u"ConnectToCallingWindow"_s),
        (QStringList{u"DataManForm(8,0,0,2147483647)"_s, u"DataManForm(8,0,1,2147483647)"_s}));

    // The raw kind reads raw files only.
    EXPECT_EQ(Load(0, Names({{1, 3}, {2, 1}, {5, 1}})), ResultOK);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Details, QStringList{u"\"D0000005.001\": Not a raw data file."_s});
    EXPECT_EQ(Window->DataSetFileNames({NoReduction, 0, UndefinedInteger}),
              Names({{1, 3}, {2, 1}}));
    EXPECT_TRUE(StartEnabled());
    Click(u"MinOutputExtensionRadioButton"_s);
    EXPECT_TRUE(Find(u"MinOutputExtensionEdit"_s)->isEnabled());
    // One above 3, the highest extension among the loaded files 1 / 3 and 2 / 1.
    EXPECT_EQ(Find<QLineEdit>(u"MinOutputExtensionEdit"_s)->text(), u"4"_s);
    EXPECT_FALSE(GlobalSettings.ModifyOverwrite);

    // The operand is a single file, so of the two names given the first is kept.
    EXPECT_EQ(Load(1, Names({{2, 1}, {1, 3}})), ResultOK);
    EXPECT_EQ(Find<QLineEdit>(u"CalculationsFileEdit"_s)->text(), u"2 / 1"_s);
    EXPECT_EQ(Window->DataSetFileNames({NoReduction, 1, UndefinedInteger}), Names({{2, 1}}));

    // Another kind starts from empty lists.
    ChooseSource(ModifyAni);
    EXPECT_FALSE(StartEnabled());
    EXPECT_EQ(Find<QLineEdit>(u"CalculationsFileEdit"_s)->text(), QString());
    EXPECT_EQ(Window->DataSetFileNames({NoReduction, 0, UndefinedInteger}), TDataFileNames());
}

TEST_F(ModifyWindowTest, StartChecksItsInputsFirst) {
    WriteAni(
        5, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    Open();
    ChooseSource(ModifyAni);
    ASSERT_EQ(Load(0, Names({{5, 1}})), ResultOK);
    Click(u"TimeSeriesApplyCheckBox"_s);
    Click(u"TimeSeriesStartTimeRadioButton"_s);
    // There is no hour 25. Together with the scalar 0 and the empty extension this makes three
    // errors, which are to be reported at once and not one after the other.
    Find<QLineEdit>(u"TimeSeriesStartTimeMaskEdit"_s)->setText(u"25:00:00.000"_s);
    Click(u"CalculationsApplyCheckBox"_s);
    Click(u"CalculationsOperandScalarRadioButton"_s);
    Find<QLineEdit>(u"CalculationsScalarEdit"_s)->setText(u"0"_s);
    Click(u"MinOutputExtensionRadioButton"_s);
    Find<QLineEdit>(u"MinOutputExtensionEdit"_s)->clear();
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 3 errors, which have been marked with color."_s);
    for (const char* label : {"TimeSeriesStartTimeLabel", "CalculationsOperandScalarRadioButton",
                              "MinOutputExtensionRadioButton"})
        EXPECT_TRUE(IsRed(Find(QString::fromLatin1(label)))) << label;
    // No step and no output file: the checks come before anything is processed.
    EXPECT_EQ(Progress->Steps, 0);
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000005.002"_s)));

    // A data-file operand that was never chosen.
    Click(u"CalculationsOperandFileRadioButton"_s);
    Find<QLineEdit>(u"TimeSeriesStartTimeMaskEdit"_s)->setText(u"09:00:00.000"_s);
    Find<QLineEdit>(u"MinOutputExtensionEdit"_s)->setText(u"1"_s); // taken by the source
    Click(u"StartBitBtn"_s);
    // The first message is still in the list, so the last one is looked at.
    EXPECT_EQ(Messages->Shown.back().Message,
              u"The input values contain 2 errors, which have been marked with color."_s);
    EXPECT_TRUE(IsRed(Find(u"CalculationsOperandFileRadioButton"_s)));
    // The time has been corrected, so its label must lose the colour that the first attempt gave
    // it.
    EXPECT_FALSE(IsRed(Find(u"TimeSeriesStartTimeLabel"_s)));
}

TEST_F(ModifyWindowTest, ARunWritesTheFilesAndReportsThemInTheLog) {
    WriteAni(
        5, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    WriteAni(
        6, 1, [](int x, int y) { return 6 * y + x; }, u"operand"_s);
    Open();
    ChooseSource(ModifyAni);
    ASSERT_EQ(Load(0, Names({{5, 1}})), ResultOK);
    ASSERT_EQ(Load(1, Names({{6, 1}})), ResultOK);
    Click(u"CalculationsApplyCheckBox"_s);
    Click(u"CalculationsOperationAdditionRadioButton"_s);
    // The extension field is left at what the window proposes, 2 for a source with extension 1,
    // which gives the output name checked below.
    Click(u"MinOutputExtensionRadioButton"_s);
    Click(u"StartBitBtn"_s);

    EXPECT_EQ(Find<QTabWidget>(u"ModifyPageControl"_s)->currentWidget(), Find(u"OutputTabSheet"_s));
    EXPECT_TRUE(LogLines().contains(u"Read: \"D0000005.001\" => Written: \"D0000005.002\""_s));
    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(5, 2), header, points), ResultOK);
    // Row 3, column 5 holds 6 * 3 + 5 = 23 in both files, so their sum is 46.
    EXPECT_EQ(points.CellsCounts[3][5], 46);
    EXPECT_EQ(ReadHeaderItem(HistoryBlock, HistoryOperation), u"Addition:D0000006.001"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_EQ(Progress->Steps, 1);

    // The operand that cannot be read any more stops the run before any file.
    QFile::remove(WorkPath(u"D0000006.001"_s));
    // The operand is still in the list, so Start is possible; the file is missed only when the run
    // reads it again.
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              ResultCodeMessage(ResultFileNotFound, English, u"D0000006.001"_s));
    // Still the one step of the first run.
    EXPECT_EQ(Progress->Steps, 1);
}

TEST_F(ModifyWindowTest, TheItemsTickedInTheChooserGetTheirNewValues) {
    WriteRaw(
        1, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    Open();
    ASSERT_EQ(Load(0, Names({{1, 1}})), ResultOK);
    Click(u"MinOutputExtensionRadioButton"_s);
    // A loaded file is not enough: without any change chosen there is nothing to start.
    EXPECT_FALSE(StartEnabled());
    TickItem(u"SampleSampleName"_s);
    TickItem(u"CounterMoni2"_s);
    EXPECT_TRUE(StartEnabled());

    // Each ticked item needs its new value.
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 2 errors, which have been marked with color."_s);
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000001.002"_s)));

    // Emptied so that the check after the second start sees new messages only.
    Messages->Shown.clear();
    TickItem(u"SampleSampleName"_s, u"buffer"_s);
    TickItem(u"CounterMoni2"_s, u"8"_s);
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_TRUE(LogLines().contains(u"Read: \"D0000001.001\" => Written: \"D0000001.002\""_s));
    TBlockFileHeader header;
    TAniPoints points;
    ASSERT_EQ(LoadDataFile(Name(1, 2), header, points), ResultOK);
    EXPECT_EQ(ReadHeaderItem(SampleBlock, SampleName), u"buffer"_s);
    EXPECT_EQ(ReadHeaderItem(CounterBlock, CounterMoni2), u"8"_s);
    // An item that was not ticked keeps the value it had in the source file.
    EXPECT_EQ(ReadHeaderItem(CounterBlock, CounterTime), u"100"_s);
}

// Pictures of both pages and both options to look at, in English and German. Written when
// TOLVANE_SHOTS names a folder.
TEST_F(ModifyWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    // The counts are multiplied by the run number, so the three files differ from one another.
    for (int run = 1; run <= 3; ++run)
        WriteRaw(
            run, 1, [run](int x, int y) { return run * (6 * y + x); }, 4, u"water"_s);
    Open();
    ChooseSource(ModifyRaw);
    ASSERT_EQ(Load(0, Names({{1, 1}, {2, 1}, {3, 1}})), ResultOK);
    Click(u"TimeSeriesApplyCheckBox"_s);
    Click(u"TimeSeriesStartBeforeFirstFileRadioButton"_s);
    Find<QLineEdit>(u"TimeSeriesStartBeforeFirstFileMaskEdit"_s)->setText(u"00:10:00.000"_s);
    Click(u"CalculationsApplyCheckBox"_s);
    Click(u"CalculationsOperandScalarRadioButton"_s);
    Click(u"CalculationsOperationMultiplicationRadioButton"_s);
    Find<QLineEdit>(u"CalculationsScalarEdit"_s)->setText(u"2"_s);
    Click(u"MinOutputExtensionRadioButton"_s);
    TickItem(u"SampleSampleName"_s, u"buffer"_s);
    TickItem(u"CommentComment"_s, u"Moved to the second sample position"_s);
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        // The language is set before both updates, and the common texts are renewed before the
        // window's own.
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"english"_s : u"german"_s;
        auto* pages = Find<QTabWidget>(u"ModifyPageControl"_s);
        auto* options = Find<QTabWidget>(u"OptionsPageControl"_s);
        // Start moves the window to the output page, so the second round has to return to the
        // input page first.
        pages->setCurrentWidget(Find(u"InputTabSheet"_s));
        options->setCurrentWidget(Find(u"TimeSeriesTabSheet"_s));
        // Lets the event loop run, so that the changed page is laid out and painted before it is
        // grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/modify_timeseries_"_s + suffix + u".png"_s));
        options->setCurrentWidget(Find(u"CalculationsTabSheet"_s));
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/modify_calculations_"_s + suffix + u".png"_s));
        Click(u"StartBitBtn"_s);
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/modify_output_"_s + suffix + u".png"_s));
    }
}
