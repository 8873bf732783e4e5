/*
 * Tests how tool windows are opened, closed and looked up, together with the helpers they share
 * for grids, edits and settings. The fixture repeats the program's start-up with recording doubles
 * for the windows and the data manager; a test calls the framework and then compares the recorded
 * calls, the WindowOpen flags and the number of lock signals. The helper tests need no such
 * start-up: they build plain widgets, call a function and read the widgets back. Settings and open
 * flags are global, so tests that change GlobalSettings run ResetProgramState before they set
 * their own values.
 */
#include "shell/ToolWindowFramework.h"

#include "RecordingForms.h"
#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"
#include "shell/DataMan.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/WidgetHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Gives access to the recordings of a form. If the form is not one of the doubles, the cast gives
// null, which is reported and still returned.
TRecordingToolForm* PlaceholderOf(TSubWindow1Form* form) {
    auto* placeholder = qobject_cast<TRecordingToolForm*>(form);
    EXPECT_NE(placeholder, nullptr);
    return placeholder;
}

// The doubles record arguments as text, so expected numbers are turned into the same decimal form.
// The 64-bit parameter takes enumeration values and integers alike without narrowing.
QString Number(std::int64_t value) {
    return QString::number(value);
}

// Builds names from run and extension, so {12, 1} becomes D0000012.001. Order and duplicates are
// kept, which the range tests below depend on.
TDataFileNames FileNames(std::initializer_list<std::pair<int, int>> runsAndExtensions) {
    TDataFileNames names;
    for (const auto& [run, extension] : runsAndExtensions) {
        TDataFileName name;
        EXPECT_EQ(MakeDataFileName(run, extension, name), ResultOK);
        names.push_back(name);
    }
    return names;
}

// A cell that was never filled has no item and reads as empty, just like one holding an empty
// text. The arguments are column then row, the reverse of QTableWidget::item.
QString CellText(const QTableWidget& grid, int column, int row) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

// The program's windows as start-up creates them, with the main window's lock updates counted
// and a recording double in place of the data manager.
class ToolWindowTest : public ::testing::Test {
protected:
    // The order matters: the state is reset before the forms are created from it, the journal is
    // cleared afterwards so that start-up calls do not count, and the spies come last because they
    // need an existing MainForm.
    void SetUp() override {
        ResetProgramState();
        CreateForms({});
        ClearCallJournal();
        DirectoryLocks.emplace(MainForm, &TMainForm::DirectoryLockUpdated);
        DetectorLocks.emplace(MainForm, &TMainForm::DetectorLockUpdated);
    }
    // The spies are dropped while the MainForm they watch still exists.
    void TearDown() override {
        DirectoryLocks.reset();
        DetectorLocks.reset();
        DestroyForms();
    }

    static TRecordingDataManForm& DataMan() { return RecordingDataMan(); }

    // A member, so it is in place before SetUp calls CreateForms.
    TRecordingFormFactory Factory{true};
    // Optional, because a spy needs its sender when it is constructed and MainForm exists only
    // after CreateForms.
    std::optional<QSignalSpy> DirectoryLocks;
    std::optional<QSignalSpy> DetectorLocks;
};

} // namespace

TEST_F(ToolWindowTest, OpeningTwiceConnectsOnceAndTheSecondOpeningRestoresTheWindow) {
    TRecordingToolForm* list = PlaceholderOf(ListForm);
    OpenToolWindow(ListForm, ListWindow, SubWindowOptionNone);
    EXPECT_TRUE(WindowOpen[ListWindow]);
    EXPECT_TRUE(ListForm->isVisible());
    EXPECT_EQ(DirectoryLocks->count(), 1);
    EXPECT_EQ(DetectorLocks->count(), 1);

    ListForm->showMinimized();
    ASSERT_TRUE(ListForm->isMinimized());
    // Opened with a different option on purpose: it must not show up in the recorded calls,
    // because a window that is already open is only brought back.
    OpenToolWindow(ListForm, ListWindow, SubWindowOptionNewStart);
    EXPECT_FALSE(ListForm->isMinimized());
    EXPECT_TRUE(ListForm->isVisible());

    // Neither the restore nor the second opening connects again or redoes the show handler.
    const std::vector<TRecordedCall> expected = {
        {u"ListForm"_s,
         u"ConnectToCallingWindow"_s,
         {Number(ListWindow), Number(SubWindowOptionNone)}},
        {u"ListForm"_s, u"Show"_s, {}},
    };
    EXPECT_EQ(list->Calls(), expected);
    EXPECT_EQ(DirectoryLocks->count(), 1);
    EXPECT_EQ(DetectorLocks->count(), 1);
}

TEST_F(ToolWindowTest, ACommandFileWindowLearnsWhichInstanceItIsOpenedAs) {
    OpenToolWindow(TransComFileForm, TransWindow, SubWindowOptionNone);
    OpenToolWindow(TransDataGroupForm, TransDataGroupWindow, SubWindowOptionNewStart);
    // The first recorded call is the connection, as it comes before the show. Its first argument
    // is the window number, by which forms of the same kind tell their role.
    EXPECT_EQ(PlaceholderOf(TransComFileForm)->Calls().front().Arguments,
              QStringList({Number(TransWindow), Number(SubWindowOptionNone)}));
    EXPECT_EQ(PlaceholderOf(TransDataGroupForm)->Calls().front().Arguments,
              QStringList({Number(TransDataGroupWindow), Number(SubWindowOptionNewStart)}));
}

TEST_F(ToolWindowTest, CanCloseReleasesTheDataManagerClearsTheFlagAndRecomputesTheLocks) {
    OpenToolWindow(AniComFileForm, AniWindow, SubWindowOptionNone);
    // Opening has already sent one update of each lock; from here on only those caused by closing
    // are counted.
    DirectoryLocks->clear();
    DetectorLocks->clear();

    // JustClose stands where a question would be passed and closes without asking. A true result
    // means the work is done: the flag is cleared and the data manager has let go of the window.
    EXPECT_TRUE(CanCloseToolWindow(AniWindow, JustClose));
    EXPECT_FALSE(WindowOpen[AniWindow]);
    const std::vector<TRecordedCall> expected = {
        {u"DataManForm"_s, u"ReleaseCallingWindow"_s, {Number(AniWindow)}}};
    EXPECT_EQ(DataMan().Calls(), expected);
    EXPECT_EQ(DirectoryLocks->count(), 1);
    EXPECT_EQ(DetectorLocks->count(), 1);
}

TEST_F(ToolWindowTest, CanCloseAsksAnyOtherModeAsAQuestionAndNoKeepsTheWindowOpen) {
    OpenToolWindow(RadialForm, RadialWindow, SubWindowOptionNone);
    TRecordingMessages messages;
    // The answers are used up in order: No for the first attempt, Yes for the second.
    messages.Answers = {ModalResultNo, ModalResultYes};

    EXPECT_FALSE(CanCloseToolWindow(RadialWindow, u"Close anyway?"_s));
    EXPECT_TRUE(WindowOpen[RadialWindow]);
    // A No has to come before any closing work, so the data manager has not been told to release
    // the window and the second attempt starts from the same state.
    EXPECT_TRUE(DataMan().Calls().empty());

    EXPECT_TRUE(CanCloseToolWindow(RadialWindow, u"Close anyway?"_s));
    EXPECT_FALSE(WindowOpen[RadialWindow]);
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[0].Message, u"Close anyway?"_s);
    EXPECT_EQ(messages.Shown[0].Title, u" Tolvane - "_s);
    EXPECT_EQ(messages.Shown[0].Buttons, YesNo);
    EXPECT_EQ(messages.Shown[0].Image, Question);
}

TEST_F(ToolWindowTest, ClosingAToolWindowHidesItAndItOpensAgainAsNew) {
    TRecordingMessages messages; // JustClose never asks
    // A QPointer turns null when its object is deleted, which tells a hidden form from a destroyed
    // one.
    QPointer<TSubWindow1Form> export_ = ExportForm;
    OpenToolWindow(ExportForm, ExportWindow, SubWindowOptionNone);
    QTest::mouseClick(ExportForm->findChild<QPushButton*>(u"CloseBitBtn"_s), Qt::LeftButton);
    // Carries out a pending deleteLater now. Without it, a form already marked for deletion would
    // still look alive in the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_FALSE(export_.isNull());
    EXPECT_FALSE(ExportForm->isVisible());
    EXPECT_FALSE(WindowOpen[ExportWindow]);
    EXPECT_TRUE(messages.Shown.empty());

    OpenToolWindow(ExportForm, ExportWindow, SubWindowOptionNone);
    EXPECT_TRUE(ExportForm->isVisible());
    // Closing cleared the open flag, so the second opening connects and shows again, where a
    // second opening without a close only restores the window.
    EXPECT_EQ(PlaceholderOf(ExportForm)->Operations(),
              QStringList({u"ConnectToCallingWindow"_s, u"Show"_s, u"ConnectToCallingWindow"_s,
                           u"Show"_s}));
}

TEST_F(ToolWindowTest, ARunningOperationRefusesToCloseAToolWindow) {
    OpenToolWindow(ModifyForm, ModifyWindow, SubWindowOptionNone);
    {
        // The guards nest: the end of the inner one must not end the outer run, so the operation
        // still counts as running when the close is tried.
        TOperationGuard run;
        {
            TOperationGuard nested; // a load inside the run
        }
        EXPECT_TRUE(TOperationGuard::OperationRunning());
        // The close is refused as a whole: the window stays visible, its flag stays set, and the
        // data manager hears nothing. The same call succeeds once the outer guard is gone.
        ModifyForm->close();
        EXPECT_TRUE(ModifyForm->isVisible());
        EXPECT_TRUE(WindowOpen[ModifyWindow]);
        EXPECT_TRUE(DataMan().Calls().empty());
    }
    EXPECT_FALSE(TOperationGuard::OperationRunning());
    ModifyForm->close();
    EXPECT_FALSE(ModifyForm->isVisible());
    EXPECT_FALSE(WindowOpen[ModifyWindow]);
}

TEST_F(ToolWindowTest, TheMainProgramButtonBringsBackTheMainWindow) {
    MainForm->showMinimized();
    ASSERT_TRUE(MainForm->isMinimized());
    OpenToolWindow(TestForm, TestWindow, SubWindowOptionNone);
    QTest::mouseClick(TestForm->findChild<QPushButton*>(u"MainProgramBitBtn"_s), Qt::LeftButton);
    EXPECT_FALSE(MainForm->isMinimized());
}

TEST_F(ToolWindowTest, EveryToolWindowNumberLeadsToItsWindow) {
    // The last two entries are numbers without a tool window: the data manager's, which is reached
    // through its own service below, and one outside the list. Both must give null.
    const std::pair<TSubWindow, TSubWindow1Form*> table[] = {
        {AniplotWindow, AniplotForm},
        {IsoplotWindow, IsoplotForm},
        {AniWindow, AniComFileForm},
        {TransWindow, TransComFileForm},
        {MergeWindow, MergeComFileForm},
        {PolarisWindow, PolarisForm},
        {RadialWindow, RadialForm},
        {ListWindow, ListForm},
        {ModifyWindow, ModifyForm},
        {ListmodeWindow, ListmodeForm},
        {ImportWindow, ImportForm},
        {ExportWindow, ExportForm},
        {CalibrationWindow, CalibrationForm},
        {TestWindow, TestForm},
        {IsoplotDataGroupWindow, IsoplotDataGroupForm},
        {AniDataGroupWindow, AniDataGroupForm},
        {TransDataGroupWindow, TransDataGroupForm},
        {DataManWindow, nullptr},
        {static_cast<TSubWindow>(200), nullptr},
    };
    for (const auto& [window, form] : table)
        EXPECT_EQ(ToolWindowOf(window), form) << int(window);
    // The cast yields the address of the interface within the double, so both sides are compared
    // as the same pointer type.
    EXPECT_EQ(::DataManager(), static_cast<TDataManagerService*>(&DataMan()));
    EXPECT_EQ(::DataSearch(), static_cast<TDataSearchService*>(&RecordingSearch()));
}

TEST_F(ToolWindowTest, PlaceholdersRecordTheServicesAndAnswerAsScripted) {
    TRecordingToolForm* aniplot = PlaceholderOf(AniplotForm);
    // The two roles differ only in their last value, 0 and 1, which is also the last argument in
    // the journal below.
    const TDataSetRole available{NoReduction, UndefinedInteger, 0};
    const TDataSetRole selected{NoReduction, UndefinedInteger, 1};
    const TDataFileNames names = FileNames({{12, 1}, {12, 2}});

    auto* target = ServiceOf<TDataSetTarget>(AniplotForm);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->LoadDataSet(names, selected), ResultOK);
    EXPECT_EQ(target->DataSetFileNames(selected), names);
    // A role that exists but has nothing loaded gives an empty list. One that was dropped gives
    // nullopt, as checked further down, so callers can tell the two apart.
    EXPECT_EQ(target->DataSetFileNames(available), TDataFileNames());
    aniplot->LoadDataSetResult = ResultNotOK;
    EXPECT_EQ(target->LoadDataSet(FileNames({{13, 1}}), selected), ResultNotOK);
    EXPECT_EQ(target->DataSetFileNames(selected), names); // a failed load keeps the list
    aniplot->LoadDataSetResult = ResultOK;
    aniplot->DropDataSet(available); // a role that is gone takes nothing
    EXPECT_EQ(target->DataSetFileNames(available), std::nullopt);
    // Refused although the scripted result is ResultOK again, because the role is gone. The
    // attempt is still recorded: it is the entry with "0" at its end.
    EXPECT_EQ(target->LoadDataSet(names, available), ResultNotOK);
    EXPECT_EQ(target->DataSetFileNames(available), std::nullopt);

    auto* samples = ServiceOf<TSampleTableTarget>(AniComFileForm);
    ASSERT_NE(samples, nullptr);
    // The result is the index of the new line, counted from 0.
    EXPECT_EQ(samples->AppendOneLineToSampleStringGrid(), 0);
    EXPECT_EQ(samples->AppendOneLineToSampleStringGrid(), 1);

    ServiceOf<TOutputDirectoryService>(RadialForm)->SetOutputDirectory(u"/data/work"_s);
    DataMan().ConnectToCallingWindow(PolarisWindow, NoReduction, UndefinedInteger, 7);

    // All doubles write into one journal, so the order holds across forms. Queries for file names
    // and the dropping of a role leave no entry.
    const std::vector<TRecordedCall> expected = {
        {u"AniplotForm"_s,
         u"LoadDataSet"_s,
         {u"D0000012.001 D0000012.002"_s, Number(NoReduction), Number(UndefinedInteger), u"1"_s}},
        {u"AniplotForm"_s,
         u"LoadDataSet"_s,
         {u"D0000013.001"_s, Number(NoReduction), Number(UndefinedInteger), u"1"_s}},
        {u"AniplotForm"_s,
         u"LoadDataSet"_s,
         {u"D0000012.001 D0000012.002"_s, Number(NoReduction), Number(UndefinedInteger), u"0"_s}},
        {u"AniComFileForm"_s, u"AppendOneLineToSampleStringGrid"_s, {}},
        {u"AniComFileForm"_s, u"AppendOneLineToSampleStringGrid"_s, {}},
        {u"RadialForm"_s, u"SetOutputDirectory"_s, {u"/data/work"_s}},
        {u"DataManForm"_s,
         u"ConnectToCallingWindow"_s,
         {Number(PolarisWindow), Number(NoReduction), Number(UndefinedInteger), u"7"_s}},
    };
    EXPECT_EQ(CallJournal(), expected);
}

TEST_F(ToolWindowTest, PlaceholdersAreCaptionedInTheUserLanguage) {
    EXPECT_EQ(AniplotForm->windowTitle(), u" Tolvane - Plot and Mask"_s);
    // Changing the setting does not touch open windows; each of them needs its UpdateLanguage call
    // before the new captions appear.
    GlobalSettings.Language = German;
    AniplotForm->UpdateLanguage();
    DataMan().UpdateLanguage();
    EXPECT_EQ(AniplotForm->windowTitle(), u" Tolvane - Grafik und Maske"_s);
    EXPECT_EQ(DataMan().windowTitle(), u" Tolvane - Datenmanager"_s);
    EXPECT_EQ(AniplotForm->findChild<QPushButton*>(u"MainProgramBitBtn"_s)->text(),
              u"Hauptprogramm"_s);
    // Dialogs take the language each time they are shown.
    SearchDataForm->show();
    EXPECT_EQ(SearchDataForm->windowTitle(), u" Tolvane - Suchen"_s);
}

// ---------------------------------------------------------------------------------------------

TEST(ToolWindowHelpers, FilterKeyCharByItemType) {
    // The null character stands for a key that is refused.
    const QChar none(u'\0');
    struct TCase {
        TItemType Type;
        QChar Key;
        QChar Expected;
    };
    // The cases mark the borders between types: a word takes a comma but no space, a signed
    // integer takes "-" but no point, and the unsigned one not even the sign. Date and time
    // letters are turned into capitals, so "a" comes back as "A". A type outside the enumeration
    // refuses the key.
    const TCase cases[] = {
        {IWord, u' ', none},     {IWord, u'a', u'a'},
        {IWord, u',', u','},     {IText, u' ', u' '},
        {IComment, u'#', u'#'},  {ISInteger, u'-', u'-'},
        {ISInteger, u'.', none}, {ISInteger, QChar(24), none},
        {IUInteger, u'7', u'7'}, {IUInteger, u'-', none},
        {IFloat, u'e', u'e'},    {IFloat, u'.', u'.'},
        {IFloat, u'x', none},    {IPFloat, u'E', u'E'},
        {IDateTime, u'a', u'A'}, {IDateTime, u'z', u'Z'},
        {IDateTime, u' ', none}, {IDateTime, u':', u':'},
        {IDateTime, u'B', u'B'}, {static_cast<TItemType>(99), u'a', none},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FilterKeyChar(c.Key, c.Type), c.Expected)
            << int(c.Type) << " " << int(c.Key.unicode());
}

TEST(ToolWindowHelpers, RunAndExtensionRangesInTheGrid) {
    QTableWidget grid(3, 5);
    // Duplicates count, so the same file twice gives 2 in column 2. Equal lowest and highest
    // values are shown as one number, without a dash.
    ShowRunExtensionRangeInGrid(&grid, 1, FileNames({{5, 1}, {5, 1}}));
    EXPECT_EQ(CellText(grid, 2, 1), u"2"_s);
    EXPECT_EQ(CellText(grid, 3, 1), u"5"_s);
    EXPECT_EQ(CellText(grid, 4, 1), u"1"_s);

    // The files are not in order, so the lowest and highest have to be searched for: runs 9, 5 and
    // 7 give "5 - 9". Extensions compare as numbers, giving "1 - 12"; as text, "3" would come
    // after "12".
    ShowRunExtensionRangeInGrid(&grid, 1, FileNames({{9, 3}, {5, 1}, {7, 12}}));
    EXPECT_EQ(CellText(grid, 2, 1), u"3"_s);
    EXPECT_EQ(CellText(grid, 3, 1), u"5 - 9"_s);
    EXPECT_EQ(CellText(grid, 4, 1), u"1 - 12"_s);

    ShowRunExtensionRangeInGrid(&grid, 1, {});
    for (int column = 2; column <= 4; ++column)
        EXPECT_TRUE(CellText(grid, column, 1).isEmpty()) << column;
    EXPECT_EQ(grid.rowCount(), 3);

    // A row outside the grid writes nothing.
    ShowRunExtensionRangeInGrid(&grid, 3, FileNames({{5, 1}}));
    // Row 3 is the first one past a grid of three rows, and the grid must not grow to take it.
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST(ToolWindowHelpers, InfoItemInTheGridByCallingWindow) {
    ResetProgramState();
    GlobalSettings.AniInfoItem = 1;     // SampleName
    GlobalSettings.TransInfoItem = 3;   // Temperature
    GlobalSettings.PolarisInfoItem = 2; // Position
    // An empty line leaves the block without entries, which is how a case describes a file that
    // lacks the item.
    const auto headerOf = [](TBlock block, const QString& line) {
        TBlockFileHeader header;
        if (!line.isEmpty())
            header[block] << line;
        return header;
    };
    struct TCase {
        TSubWindow Window;
        TBlockFileHeaders Headers;
        QString Expected;
    };
    // Equal texts are shown as they are, and the comparison minds upper and lower case. Differing
    // numbers are averaged: 20.0 and 20.6 give 20.3, 3 and 5 give 4. An item missing from one file
    // counts as different, from all files as not found. No headers, or a window without an info
    // item, give an empty cell.
    const TCase cases[] = {
        {AniWindow,
         {headerOf(SampleBlock, u"SampleName=abc"_s), headerOf(SampleBlock, u"SampleName=abc"_s)},
         u"abc"_s},
        {AniWindow,
         {headerOf(SampleBlock, u"SampleName=abc"_s), headerOf(SampleBlock, u"SampleName=ABC"_s)},
         u"=> different"_s},
        {AniWindow, {headerOf(SampleBlock, {}), headerOf(SampleBlock, {})}, u"=> not found"_s},
        {TransWindow,
         {headerOf(SampleBlock, u"Temperature=20.0"_s),
          headerOf(SampleBlock, u"Temperature=20.6"_s)},
         u"20.3"_s},
        {TransWindow,
         {headerOf(SampleBlock, u"Temperature=20.0"_s), headerOf(SampleBlock, {})},
         u"=> different"_s},
        {PolarisWindow,
         {headerOf(SampleBlock, u"Position=3"_s), headerOf(SampleBlock, u"Position=5"_s)},
         u"4"_s},
        {AniWindow, {}, QString()},
        {ListWindow, {headerOf(SampleBlock, u"SampleName=abc"_s)}, QString()},
    };
    for (const TCase& c : cases) {
        QTableWidget grid(2, 3);
        // The cell starts with a text, so the cases expecting an empty result show that it was
        // cleared and not merely left alone. The grid takes ownership of the item.
        grid.setItem(1, 1, new QTableWidgetItem(u"old"_s));
        ShowInfoItemInGrid(&grid, 1, c.Headers, c.Window);
        EXPECT_EQ(CellText(grid, 1, 1), c.Expected) << c.Expected.toStdString();
    }

    GlobalSettings.Language = German;
    // The common texts do not follow the setting by themselves; without this call the cell would
    // still show the English wording.
    UpdateCommonTexts();
    QTableWidget grid(1, 2);
    ShowInfoItemInGrid(&grid, 0, {headerOf(SampleBlock, {})}, AniWindow);
    EXPECT_EQ(CellText(grid, 1, 0), u"=> fehlt"_s);
    // An info item outside the table shows nothing.
    GlobalSettings.AniInfoItem = 7;
    // The table has the seven entries 0 to 6, so 7 is the first number outside it. The text of the
    // call before must be gone as well.
    ShowInfoItemInGrid(&grid, 0, {headerOf(SampleBlock, u"SampleName=abc"_s)}, AniWindow);
    EXPECT_TRUE(CellText(grid, 1, 0).isEmpty());
}

TEST(ToolWindowHelpers, ShiftFormPositionMovesByStepsAndRefusesOverflow) {
    QWidget form;
    form.move(100, 50);
    // A step is 20 pixels in both directions: two steps move (100, 50) to (140, 90), and one step
    // back leads to (120, 70).
    EXPECT_EQ(ShiftFormPosition(&form, 2), ResultOK);
    EXPECT_EQ(form.pos(), QPoint(140, 90));
    EXPECT_EQ(ShiftFormPosition(&form, -1), ResultOK);
    EXPECT_EQ(form.pos(), QPoint(120, 70));

    constexpr int most = std::numeric_limits<int>::max();
    EXPECT_EQ(ShiftFormPosition(&form, most / 10), ResultOutOfRange); // 20 x steps overflows
    // Here the product still fits: 107374177 steps give 2147483540. Only adding the left edge of
    // 120 passes the maximum of 2147483647, while the top edge of 70 would still fit, so the sum
    // has to be checked apart from the product. A refused shift moves neither coordinate.
    EXPECT_EQ(ShiftFormPosition(&form, (most - 100) / 20), ResultOutOfRange); // left overflows
    EXPECT_EQ(form.pos(), QPoint(120, 70));
}

TEST(ToolWindowHelpers, ExtensionControlsFollowTheHighestInputExtension) {
    QLineEdit edit;
    QWidget control;
    QWidget second;
    // The edit proposes the next free extension, 5 + 1 = 6. A highest extension of 0 means there
    // is no input, so the edit is emptied and everything is disabled.
    SetExtensionControls(&edit, &control, &second, 5);
    EXPECT_EQ(edit.text(), u"6"_s);
    EXPECT_TRUE(edit.isEnabled() && control.isEnabled() && second.isEnabled());

    SetExtensionControls(&edit, &control, &second, 0);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.isEnabled() || control.isEnabled() || second.isEnabled());

    SetExtensionControls(nullptr, nullptr, &second, 998); // absent controls are skipped
    // 998 is the last value that leaves a valid successor, as 999 is the highest extension the
    // output check accepts.
    EXPECT_TRUE(second.isEnabled());
}

TEST(ToolWindowHelpers, HeaderValuesInEditsAreCheckedAndCounted) {
    ResetProgramState();
    QLineEdit edit;
    QLabel label;
    int errors = 0;
    TBlockFileHeader header;
    header[SampleBlock] << u"Temperature=20.04"_s;
    // The value is shown in the item's own format, here with one decimal, so 20.04 becomes "20.0".
    // The error count is passed by reference and only added to, which lets a window sum it over
    // several edits.
    ShowValueInEdit(&edit, &label, header, SampleBlock, SampleTemperature, errors);
    EXPECT_EQ(edit.text(), u"20.0"_s);
    EXPECT_EQ(errors, 0);

    // An absent item leaves the edit empty, which is no valid number.
    ShowValueInEdit(&edit, &label, header, SampleBlock, SampleMagnet, errors);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));

    TBlockFile blockFile;
    blockFile.WriteItem(SampleBlock, SampleMagnet, u"1.5"_s);
    ShowBlockFileItemInEdit(&edit, &label, blockFile, SampleBlock, SampleMagnet, errors);
    EXPECT_EQ(edit.text(), u"1.500"_s);
    // A valid value does not take back the earlier error: the count stays at 1, while the label
    // loses its red colour.
    EXPECT_EQ(errors, 1);
    EXPECT_NE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(ToolWindowHelpers, InfoItemNamesFillTheBoxAndCompleteTheTable) {
    QComboBox box;
    // The earlier entry has to disappear, since filling replaces the contents of the box.
    box.addItem(u"stale"_s);
    FillInfoItemNames(&box, 3);
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names << box.itemText(i);
    // The position in the box is the number kept in settings such as AniInfoItem, so changing the
    // order would change what a stored number selects.
    EXPECT_EQ(names, QStringList({u"FileName"_s, u"SampleName"_s, u"Position"_s, u"Temperature"_s,
                                  u"Magnet"_s, u"ChannelStart"_s, u"ChannelCenter"_s}));
    EXPECT_EQ(box.currentIndex(), 3);
    // Filling the box also completes the InfoItems table: the entries get their number format,
    // block and item there.
    EXPECT_EQ(InfoItems[3].InfoItemProperties.ItemFormat, u"%3.1f"_s);
    EXPECT_EQ(InfoItems[3].InfoBlock, SampleBlock);
    EXPECT_EQ(InfoItems[6].InfoItem, HistoryChannelCenter);
}

TEST(ToolWindowHelpers, OutputExtensionEditAcceptsAboveTheMinimumUpTo999) {
    ResetProgramState();
    TRecordingMessages messages;
    QLineEdit edit;
    QLabel label;
    // The second value tells whether the text is wrong, as the check returns true for an error.
    // With a minimum of 3 the first valid extension is 4; 3 itself, 1000, an empty text and "5x"
    // are refused.
    const std::pair<QString, bool> cases[] = {
        {u"4"_s, false},   {u"999"_s, false}, {u"3"_s, true},
        {u"1000"_s, true}, {QString(), true}, {u"5x"_s, true},
    };
    for (const auto& [text, wrong] : cases) {
        edit.setText(text);
        EXPECT_EQ(CheckOutputExtensionEdit(&edit, &label, 3), wrong) << text.toStdString();
    }
    // One message for each of the four refused texts and none for the two accepted ones.
    ASSERT_EQ(messages.Shown.size(), 4u);
    EXPECT_EQ(messages.Shown[0].Message,
              u"The output extension must be in the range\r\n4 <= Extension <= 999."_s);
    EXPECT_EQ(messages.Shown[0].Title, u" Tolvane - "_s);

    GlobalSettings.Language = Spanish;
    UpdateCommonTexts();
    edit.setText(u"0"_s);
    // With a minimum of 0 the lower limit in the message becomes 1, so 0 is refused too.
    EXPECT_TRUE(CheckOutputExtensionEdit(&edit, &label, 0));
    EXPECT_EQ(messages.Shown.back().Message,
              u"La extensión de la salida debe estar dentro del rango\r\n1 <= Extensión <= 999."_s);
}

TEST(ToolWindowHelpers, CurrentDetectorCodeIsNoneOutsideTheLocationList) {
    ResetProgramState();
    GlobalSettings.Location = LocILL;
    GlobalSettings.DetectorNumber = 1;
    EXPECT_EQ(CurrentDetectorCode(), DetILLD22);
    // The number is an index into the detectors of the location. For this location 1 is the last
    // one, so 2 lies just behind the list and -1 before it; both give nullopt.
    GlobalSettings.DetectorNumber = 2;
    EXPECT_EQ(CurrentDetectorCode(), std::nullopt);
    GlobalSettings.DetectorNumber = -1;
    EXPECT_EQ(CurrentDetectorCode(), std::nullopt);
}

TEST(ToolWindowHelpers, BlockFileAreaIsClearedAndDisabled) {
    QPlainTextEdit comment(u"comment"_s);
    QPlainTextEdit settings(u"settings"_s);
    QWidget load, save, remove, extra;
    ClearAndDisableControls(&comment, &settings, &load, &save, &remove);
    EXPECT_TRUE(comment.toPlainText().isEmpty());
    EXPECT_TRUE(settings.toPlainText().isEmpty());
    EXPECT_FALSE(load.isEnabled() || save.isEnabled() || remove.isEnabled());
    // Not passed to the function, so it shows that only the given controls are disabled.
    EXPECT_TRUE(extra.isEnabled());
}

TEST(ToolWindowHelpers, LogFramesGetTheProgramsOutputSettings) {
    ResetProgramState();
    GlobalSettings.OutputTextCharSize = 12;
    GlobalSettings.OutputTextOrientation = TextOrientationLandscape;
    TTextMemoFrame frame;
    // The settings have to be in GlobalSettings before this call, which hands them over to the
    // frame.
    DesignTextMemoFrame(frame);
    EXPECT_EQ(frame.Properties.OutputCharSize, 12);
    EXPECT_EQ(frame.Properties.OutputOrientation, TextOrientationLandscape);
    EXPECT_EQ(frame.Properties.OutputWindowTitle, u" Tolvane - "_s);
    EXPECT_EQ(frame.Properties.OutputPrinterQueueTitle, u"Tolvane"_s);
    EXPECT_EQ(frame.Properties.PrinterPageTitleBegin, u"Tolvane"_s);
    EXPECT_EQ(frame.Properties.OutputPrinterPageInfo, NoticeOfOrigin);
}

namespace {

// The header grid as the user sees it: row 0 is the title row.
QStringList GridRows(const TTextGridFrame& frame) {
    const auto* grid = frame.findChild<QTableWidget*>(u"TextStringGrid"_s);
    QStringList rows;
    for (int row = 0; row <= frame.LastRow(); ++row) {
        QStringList cells;
        for (int column = 0; column <= frame.LastCol(); ++column) {
            // The table keeps its titles outside its rows, so row 0 of the frame is read from the
            // header and row 1 of the frame is row 0 of the table. Cells without an item read as
            // empty.
            const QTableWidgetItem* item =
                row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
            cells << (item ? item->text() : QString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

TEST(ToolWindowHelpers, HeadersInTheGridShowCommonValuesOnceAndDifferingValuesPerFile) {
    ResetProgramState();
    TTextGridFrame frame;
    frame.DesignFrame(frmHeaderItemOutput, u"Tolvane"_s, u"/data/work/"_s);
    TBlockFileHeaders headers(2);
    headers[0][SampleBlock] << u"SampleName=abc"_s << u"Temperature=20.0"_s;
    headers[1][SampleBlock] << u"SampleName=abc"_s << u"Temperature=21.5"_s;
    headers[1][SetupBlock] << u"Lambda=6.0"_s;
    // No file has lines in the other blocks: they get no rows.
    TBlockFileHeader common;
    // The common header is an output that is built anew, so this leftover line must not survive
    // the call.
    common[CommentBlock] << u"stale"_s;
    ShowHeadersInGrid(frame, common, FileNames({{12, 1}, {13, 2}}), headers);

    const QString same = u"<--------------"_s;
    // A value shared by all files stands once under Common, with the arrow in the file columns.
    // Differing values leave Common empty and stand under their files. Lambda occurs in one file
    // only and is treated as differing, with an empty cell for the other. An empty row separates
    // the blocks.
    EXPECT_EQ(GridRows(frame),
              QStringList({u"Item|Common|12 / 1|13 / 2"_s, u"%Sample|||"_s,
                           u"SampleName|abc|"_s + same + u'|' + same, u"Temperature||20.0|21.5"_s,
                           u"|||"_s, u"%Setup|||"_s, u"Lambda|||6.0"_s}));
    // Only SampleName is equal in both files, so Temperature and Lambda stay out of the common
    // header, and blocks without a shared item stay empty.
    TBlockFileHeader expected;
    expected[SampleBlock] << u"SampleName=abc"_s;
    EXPECT_EQ(common, expected);

    // Fewer files: at least three columns, and no title of the earlier listing stays.
    ShowHeadersInGrid(frame, common, {}, {});
    EXPECT_EQ(GridRows(frame), QStringList({u"Item|Common|"_s, u"||"_s}));
    // Without files nothing is shared, so the SampleName line from the call before has to be gone.
    EXPECT_EQ(common, TBlockFileHeader());
}
