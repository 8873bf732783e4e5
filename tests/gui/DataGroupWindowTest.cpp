/*
 * Drives the data-group window through its own widgets: files are handed over, a rule is chosen on
 * the header or files page, Start sorts the files into groups, and Apply passes the ticked or
 * selected groups on to a reduction or viewer window. That receiving window is a recording double,
 * so the outcome is read from the call journal, the recorded messages and the results table. The
 * fixture's helpers look widgets up in the window that Open has stored, so Open comes before them
 * in a test. Tests clear the journal just before the action they check, because earlier steps may
 * also have been recorded. Settings are read from and written to the shared GlobalSettings.
 */
#include "RecordingForms.h"
#include "TestSupport.h"
#include "core/RunFiles.h"
#include "datafiles/CommonDefs.h"
#include "shell/DataGroup.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// The recording doubles, with the three data-group windows in their slots.
class TDataGroupFormFactory final : public TRecordingFormFactory {
public:
    TDataGroupFormFactory() : TRecordingFormFactory(true) {}
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override {
        // The range test depends on the order of the TSubWindow values: AniDataGroupWindow must
        // stay between these two, or Open gets a recording double and its cast yields null.
        if (window >= IsoplotDataGroupWindow && window <= TransDataGroupWindow)
            return std::make_unique<TDataGroupForm>(window);
        return TRecordingFormFactory::CreateToolWindow(window);
    }
};

class DataGroupWindowTest : public RunDirTest {
protected:
    // The factory is in place before CreateForms asks for the windows. The journal is cleared
    // last, so that a test starts without the calls made while the forms were set up.
    void SetUp() override {
        RunDirTest::SetUp();
        Factory.emplace();
        CreateForms({});
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
        Messages.emplace();
        Progress.emplace();
        ClearCallJournal();
    }
    // Takes things down in the reverse order of SetUp, so the factory and the two recorders
    // outlive what was created after them. The language goes back to English because the expected
    // titles and messages are English texts.
    void TearDown() override {
        Progress.reset();
        Messages.reset();
        DestroyForms();
        Factory.reset();
        GlobalSettings.Language = English;
    }

    // Opens the window as a new start and loads the files with no reduction kind, page or row.
    // Window is set before anything is shown, so Find and the other helpers work as soon as this
    // returns. Waiting for exposure matters because the tests send mouse events and ask for
    // visibility, which need a window that is really on the screen.
    TDataGroupForm* Open(TSubWindow window, const TDataFileNames& names) {
        auto* form = dynamic_cast<TDataGroupForm*>(ToolWindowOf(window));
        EXPECT_NE(form, nullptr);
        Window = form;
        OpenToolWindow(form, window, SubWindowOptionNewStart);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_EQ(form->LoadDataSet(names, {NoReduction, UndefinedInteger, UndefinedInteger}),
                  ResultOK);
        return form;
    }
    // Looks a child of Window up by object name and by type, so a widget of another class under
    // the same name counts as missing. The failed expectation then prints the name, but the null
    // pointer is still returned to the caller.
    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        auto* control = Window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Sends mouse events to the middle of the button as a user would; a disabled button does not
    // react to them.
    void Click(const QString& name) const {
        QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton);
    }
    // The first cells of the results table's rows.
    QStringList ResultRows() const {
        // Group rows and file rows share one table, so the list mixes them in display order: a
        // group's heading first, then the short names of its files when details are shown.
        auto* grid = Find<QTableWidget>(u"ResultsStringGrid"_s);
        QStringList rows;
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << grid->item(row, 0)->text();
        return rows;
    }
    // Numbers start at 1, like the "Group #1" headings. The common base class is asked for because
    // the control may allow several groups to be ticked or just one to be selected, depending on
    // the window.
    QAbstractButton* GroupControl(int number) const {
        return Find<QAbstractButton>(u"GroupControl%1"_s.arg(number));
    }
    // Builds the role as the journal prints it: reduction kind, sample page, table row. Page and
    // row count from 0, so page 1 is the second flipper page.
    static QString SampleRole(std::int32_t page, std::int32_t row) {
        return u"%1,%2,%3"_s.arg(static_cast<int>(SampleN)).arg(page).arg(row);
    }

    // Writes a minimal file whose %Sample section holds the given Key=value lines; those keys are
    // the header items that the viewer test groups by.
    static void WriteIso(int run, const QString& sampleLines) {
        Write(Name(run, 1).FullName, u"%File\nType=SANSDIso\n%Sample\n"_s + sampleLines + u'\n');
    }
    // The counts are a constant 1.0, since grouping is tested here by header and run number. An
    // empty flipper leaves the Fl1Setting line out altogether, which is how a test makes the
    // flipper state unclear.
    static void WriteRawSample(int run, const QString& sampleName, const QString& flipper) {
        WriteRaw(
            run, 1, [](int, int) { return 1.0; }, 1, sampleName,
            flipper.isEmpty() ? QString() : u"Fl1Setting="_s + flipper + u'\n');
    }

    // Optional, so that SetUp and TearDown decide when each of these is built and destroyed rather
    // than the order of the members.
    std::optional<TDataGroupFormFactory> Factory;
    std::optional<TRecordingMessages> Messages;
    std::optional<TRecordingProgress> Progress;
    // Not owned here; null until Open has run.
    TDataGroupForm* Window = nullptr;
};

} // namespace

TEST_F(DataGroupWindowTest, FlipperSplitGroupsGoToBothSamplePages) {
    // With this kind a group holds two file lists, one for each flipper state, instead of one.
    GlobalSettings.AniReductionKind = ReductionKindFlipper;
    WriteRawSample(1, u"a"_s, u"1"_s);
    WriteRawSample(2, u"a"_s, u"0"_s);
    WriteRawSample(3, u"b"_s, u"1"_s);
    WriteRawSample(4, u"b"_s, u"0"_s);
    WriteRawSample(5, u"a"_s, QString()); // unclear
    Open(AniDataGroupWindow, Names({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Select many samples for \"Data reduction\""_s);
    auto* rules = Find<QTabWidget>(u"RulesPageControl"_s);
    // Counting knows no flipper: only header rules are offered.
    EXPECT_FALSE(rules->isTabVisible(rules->indexOf(Find(u"FilesTabSheet"_s))));
    // Start stays disabled until a rule exists; ticking one header item is enough to make it
    // available.
    auto* start = Find<QPushButton>(u"StartBitBtn"_s);
    EXPECT_FALSE(start->isEnabled());
    Click(u"ScreenCheckBoxSampleSampleName"_s);
    ASSERT_TRUE(start->isEnabled());
    Click(u"StartBitBtn"_s);

    // The unclear file is reported but does not stop the grouping: the results are there after the
    // message.
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"1 data files could not be grouped due to unclear flipper information, and have "
              "been appended as the last group."_s);
    // Sample names a and b give one group each, with both flipper states inside, and run 5 forms
    // the third: five files, three groups.
    EXPECT_EQ(Find<QGroupBox>(u"ResultsGroupBox"_s)->title(), u"3 groups created"_s);
    EXPECT_TRUE(Find(u"FlipperPanel"_s)->isVisible());
    // The first page shows the files with flipper setting 1, here runs 1 and 3. Run 5 is listed on
    // this page although its state is unknown.
    const QString on1 = Name(1, 1).ShortName;
    EXPECT_EQ(ResultRows(), (QStringList{u"Group #1: 1 data files"_s, on1,
                                         u"Group #2: 1 data files"_s, Name(3, 1).ShortName,
                                         u"Group #3: 1 data files"_s, Name(5, 1).ShortName}));
    EXPECT_EQ(Find<QTableWidget>(u"ResultsStringGrid"_s)->item(0, 1)->text(), u"a"_s);
    // The second page shows the files with setting 0. Group 3 keeps its heading with 0 files, so
    // the group numbers agree on both pages.
    Find<QTabBar>(u"FlipperTabControl"_s)->setCurrentIndex(1);
    EXPECT_EQ(ResultRows(), (QStringList{u"Group #1: 1 data files"_s, Name(2, 1).ShortName,
                                         u"Group #2: 1 data files"_s, Name(4, 1).ShortName,
                                         u"Group #3: 0 data files"_s}));

    // Group 2 unticked; the window shows its "Flipper off" page, which is filled last.
    TRecordingToolForm& reduction = RecordingToolForm(AniWindow);
    // Four samples are already in the table, so new ones start at row 4, counted from 0.
    reduction.SampleTablePageNumber = 1;
    reduction.SampleCount = 4;
    GroupControl(2)->click();
    ClearCallJournal();
    Click(u"ApplyResultsBitBtn"_s);
    // Page 0 is filled before page 1 within a group. The unticked group 2 leaves no gap: group 3
    // goes to row 5, not 6. Its empty second list is loaded too, as a call with no file names.
    EXPECT_EQ(JournalOf(u"LoadDataSet"_s),
              (QStringList{u"AniComFileForm(D0000001.001,"_s + SampleRole(0, 4) + u')',
                           u"AniComFileForm(D0000002.001,"_s + SampleRole(1, 4) + u')',
                           u"AniComFileForm(D0000005.001,"_s + SampleRole(0, 5) + u')',
                           u"AniComFileForm(,"_s + SampleRole(1, 5) + u')'}));
    // One new line per applied group, not per load: four loads, but two rows that both pages
    // share.
    EXPECT_EQ(JournalOf(u"AppendOneLineToSampleStringGrid"_s).size(), 2);
    EXPECT_EQ(JournalOf(u"SetReductionKindButtonsEnabled"_s), QStringList{u"AniComFileForm(1)"_s});
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(WindowOpen[AniDataGroupWindow]);
    // The groups stay for the next opening with the old results.
    EXPECT_EQ(Window->Groups().size(), 3U);
}

TEST_F(DataGroupWindowTest, CountsAreCheckedThenRunWindowsFillTransmissionRows) {
    // Runs 12 and 14 to 16 are left out on purpose, to tell counting by run number from counting
    // by file.
    for (const int run : {10, 11, 13, 17, 18})
        WriteRawSample(run, u"s"_s, QString());
    Open(TransDataGroupWindow, Names({{10, 1}, {11, 1}, {13, 1}, {17, 1}, {18, 1}}));
    auto* rules = Find<QTabWidget>(u"RulesPageControl"_s);
    rules->setCurrentWidget(Find(u"FilesTabSheet"_s));
    Click(u"NumberOfGroupsRadioButton"_s);
    auto* count = Find<QLineEdit>(u"NumberOfGroupsEdit"_s);
    count->setText(u"2"_s);
    // Setting the text alone does not commit it; Return does, and the groups grid then gets its
    // two rows.
    QTest::keyClick(count, Qt::Key_Return);
    auto* grid = Find<QTableWidget>(u"GroupsStringGrid"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(GlobalSettings.DataGroupNumberOfGroups, 2);

    // The first count typed in the cell editor; the second left empty.
    grid->setCurrentCell(0, 1);
    auto* editor = Find<QLineEdit>(u"GroupsEdit"_s);
    ASSERT_TRUE(editor->isVisible());
    editor->setText(u"2"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->item(0, 1)->text(), u"2"_s);
    EXPECT_FALSE(editor->isVisible());
    // One bad cell refuses the whole grouping: the empty count of group 2 is marked with "?" and
    // no group is created, not even the valid first one.
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 1 errors, which have been marked with color."_s);
    EXPECT_EQ(grid->item(1, 1)->text(), u"?"_s);
    EXPECT_TRUE(Window->Groups().empty());

    grid->setCurrentCell(1, 1);
    editor->setText(u"2"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The missing run 12 uses up a place in the second window. If files were counted instead,
    // group 2 would also take run 17.
    Click(u"StartBitBtn"_s);
    // Runs 10 .. 11 and 12 .. 13; 17 and 18 lie beyond the two windows.
    EXPECT_EQ(ResultRows(), (QStringList{u"Group #1: 2 data files"_s, Name(10, 1).ShortName,
                                         Name(11, 1).ShortName, u"Group #2: 1 data files"_s,
                                         Name(13, 1).ShortName}));
    EXPECT_FALSE(Find(u"FlipperPanel"_s)->isVisible());
    // Grouping by count has no header item to summarise, so the table has just the column of
    // names.
    EXPECT_EQ(Find<QTableWidget>(u"ResultsStringGrid"_s)->columnCount(), 1);

    // Unticking the details removes the file rows at once, without a new Start, and is stored in
    // the settings.
    Click(u"DetailsCheckBox"_s);
    EXPECT_FALSE(GlobalSettings.DataGroupDetails);
    EXPECT_EQ(ResultRows(),
              (QStringList{u"Group #1: 2 data files"_s, u"Group #2: 1 data files"_s}));
    // The fixture's TearDown puts back the language but not this setting, so the test does it.
    GlobalSettings.DataGroupDetails = true;

    // Applying with no group ticked adds no sample, yet still closes the window.
    Click(u"SelectNoneBitBtn"_s);
    Click(u"ApplyResultsBitBtn"_s);
    EXPECT_TRUE(JournalOf(u"AppendOneLineToSampleStringGrid"_s).isEmpty());
    EXPECT_FALSE(Window->isVisible());

    // Opened with the old results, the window can apply its groups without another Start.
    OpenToolWindow(Window, TransDataGroupWindow, SubWindowOptionOldResults);
    Click(u"SelectAllBitBtn"_s);
    ClearCallJournal();
    Click(u"ApplyResultsBitBtn"_s);
    // The files of one group travel in a single call, separated by spaces, to be handled as one
    // sample. The rows start at 0 because no sample has been added before.
    EXPECT_EQ(
        JournalOf(u"LoadDataSet"_s),
        (QStringList{u"TransComFileForm(D0000010.001 D0000011.001,"_s + SampleRole(0, 0) + u')',
                     u"TransComFileForm(D0000013.001,"_s + SampleRole(0, 1) + u')'}));
}

// The count editor lies over a cell of the groups grid: whatever the user turns to next, it
// leaves the grid instead of staying over a row that it no longer edits.
TEST_F(DataGroupWindowTest, TheCountEditorLeavesTheGroupsGridWhenTheUserTurnsElsewhere) {
    for (const int run : {10, 11})
        WriteRawSample(run, u"s"_s, QString());
    Open(TransDataGroupWindow, Names({{10, 1}, {11, 1}}));
    auto* rules = Find<QTabWidget>(u"RulesPageControl"_s);
    rules->setCurrentWidget(Find(u"FilesTabSheet"_s));
    Click(u"NumberOfGroupsRadioButton"_s);
    auto* count = Find<QLineEdit>(u"NumberOfGroupsEdit"_s);
    count->setText(u"40"_s); // more rows than the grid shows, so that it scrolls
    QTest::keyClick(count, Qt::Key_Return);
    auto* grid = Find<QTableWidget>(u"GroupsStringGrid"_s);
    auto* editor = Find<QLineEdit>(u"GroupsEdit"_s);
    // Puts a committed count into the first cell; the loop below checks that it survives each
    // action.
    grid->setCurrentCell(0, 1);
    editor->setText(u"2"_s);
    QTest::keyClick(editor, Qt::Key_Return);

    // The actions differ in what they capture, so std::function lets them share one array; Action
    // names the failing case in the output.
    const struct {
        const char* Action;
        std::function<void()> Do;
    } cases[] = {
        {"a step of the number of groups",
         [this] { Find<QSpinBox>(u"NumberOfGroupsUpDown"_s)->stepUp(); }},
        {"scrolling the groups",
         [grid] { grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum()); }},
        {"the rule by files per group", [this] { Click(u"PerGroupRadioButton"_s); }},
        {"the header rules page and back",
         [this, rules] {
             rules->setCurrentWidget(Find(u"HeaderTabSheet"_s));
             rules->setCurrentWidget(Find(u"FilesTabSheet"_s));
         }},
    };
    // The actions leave another rule, page or scroll position behind, so each pass first restores
    // all three.
    for (const auto& c : cases) {
        rules->setCurrentWidget(Find(u"FilesTabSheet"_s));
        Click(u"NumberOfGroupsRadioButton"_s);
        grid->scrollToTop();
        // Moving to column 0 first makes the next call a real change of cell. Setting the current
        // cell to itself emits no signal, and the editor would not come up again.
        grid->setCurrentCell(0, 0);
        grid->setCurrentCell(0, 1);
        ASSERT_TRUE(editor->isVisible()) << c.Action;
        c.Do();
        EXPECT_FALSE(editor->isVisible()) << c.Action;
        EXPECT_EQ(grid->item(0, 1)->text(), u"2"_s) << c.Action;
    }
    EXPECT_TRUE(Messages->Shown.empty());
}

// The arrows of the number of groups take no focus, so the count editor still holds what the user
// typed when they are clicked: the step takes it into its cell first, through the editor's own
// check; a count the check refuses stops the step with its message, and the editor stays.
TEST_F(DataGroupWindowTest, AStepOfTheNumberOfGroupsKeepsACountTypedIntoACell) {
    for (const int run : {10, 11, 12})
        WriteRawSample(run, u"s"_s, QString());
    Open(TransDataGroupWindow, Names({{10, 1}, {11, 1}, {12, 1}}));
    Find<QTabWidget>(u"RulesPageControl"_s)->setCurrentWidget(Find(u"FilesTabSheet"_s));
    Click(u"NumberOfGroupsRadioButton"_s);
    auto* count = Find<QLineEdit>(u"NumberOfGroupsEdit"_s);
    count->setText(u"2"_s);
    QTest::keyClick(count, Qt::Key_Return);
    auto* grid = Find<QTableWidget>(u"GroupsStringGrid"_s);
    auto* editor = Find<QLineEdit>(u"GroupsEdit"_s);
    auto* upDown = Find<QSpinBox>(u"NumberOfGroupsUpDown"_s);
    // The arrows of a QSpinBox are drawn by the style and are not child widgets, so the style is
    // asked where the arrow lies and a real click goes to its centre. Calling stepUp() would skip
    // the mouse handling that this test is about.
    const auto clickArrow = [upDown](QStyle::SubControl arrow) {
        QStyleOptionSpinBox option;
        // Copies the widget's rectangle and state into the option; without them the style would
        // compute the arrow's place from an empty rectangle.
        option.initFrom(upDown);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const QRect rect =
            upDown->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, upDown);
        QTest::mouseClick(upDown, Qt::LeftButton, {}, rect.center());
    };

    grid->setCurrentCell(0, 1);
    ASSERT_TRUE(editor->isVisible());
    // No Return follows, so the 2 is still in the editor and not in the cell when the arrow is
    // clicked.
    QTest::keyClicks(editor, u"2"_s);
    clickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(count->text(), u"3"_s);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 1)->text(), u"2"_s);
    // The step from 2 to 3 groups adds an empty row and leaves the existing counts alone.
    EXPECT_EQ(grid->item(2, 1)->text(), QString());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Messages->Shown.empty());

    grid->setCurrentCell(1, 1);
    ASSERT_TRUE(editor->isVisible());
    // A count of 0 is refused. The number of groups stays at 3 and the typed text stays in the
    // editor, so the user can correct it.
    QTest::keyClicks(editor, u"0"_s);
    clickArrow(QStyle::SC_SpinBoxDown);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              ResultCodeMessage(ResultNotIntegerNumber, English, u"0"_s));
    EXPECT_EQ(count->text(), u"3"_s);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), u"0"_s);

    // Put right, the count is taken and the step done.
    editor->setText(u"1"_s);
    clickArrow(QStyle::SC_SpinBoxDown);
    EXPECT_EQ(count->text(), u"2"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), u"2"_s);
    EXPECT_EQ(grid->item(1, 1)->text(), u"1"_s);
    // Still the one message from the refused 0: the corrected count went through without another.
    EXPECT_EQ(Messages->Shown.size(), 1U);
    // The counts 2 and 1 that survived the steps are the ones used: runs 10 and 11, then run 12.
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(ResultRows(), (QStringList{u"Group #1: 2 data files"_s, Name(10, 1).ShortName,
                                         Name(11, 1).ShortName, u"Group #2: 1 data files"_s,
                                         Name(12, 1).ShortName}));
}

TEST_F(DataGroupWindowTest, ViewerTakesOneGroupAndStepsThroughThem) {
    // With 1.0 entered below, runs 1 and 2 are 0.6 apart and share a group. 21.5 is 0.9 from 20.6
    // but 1.5 from 20.0, and 19.2 is 0.8 from 20.0 but 1.4 from 20.6, so both get groups of their
    // own: being near one member is not enough.
    const double temperatures[] = {20.0, 20.6, 21.5, 19.2};
    for (int i = 0; i < 4; ++i)
        WriteIso(1 + i, u"Temperature=%1"_s.arg(temperatures[i], 0, 'f', 1));
    WriteIso(5, u"SampleName=no temperature"_s);
    Open(IsoplotDataGroupWindow, Names({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    // The viewer takes one group at a time, so selecting all of them is not offered.
    EXPECT_FALSE(Find(u"SelectAllBitBtn"_s)->isVisible());
    Click(u"ScreenCheckBoxSampleTemperature"_s);
    Find<QLineEdit>(u"ScreenMinEditSampleTemperature"_s)->setText(u"1.0"_s);
    ClearCallJournal();
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    auto* grid = Find<QTableWidget>(u"ResultsStringGrid"_s);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), u"Temperature"_s);
    // The summary gives the mean of the group and then its range: (20.0 + 20.6) / 2 = 20.3.
    EXPECT_EQ(grid->item(0, 1)->text(), u"20.3  [20.0 .. 20.6]"_s);
    // The file without the item: its own group, with an empty summary.
    EXPECT_EQ(grid->item(grid->rowCount() - 2, 0)->text(), u"Group #4: 1 data files"_s);
    EXPECT_EQ(grid->item(grid->rowCount() - 2, 1)->text(), QString());
    // The first group is selected; the viewer's buttons follow.
    auto* service = static_cast<TDataGroupService*>(Window);
    EXPECT_TRUE(service->FirstGroupRadioButtonSelected());
    EXPECT_EQ(JournalOf(u"EnableDisableGroupBitBtns"_s), QStringList{u"IsoplotForm"_s});

    // Selecting group 2 releases group 1, unlike the reduction windows, where groups are ticked
    // independently.
    GroupControl(2)->click();
    EXPECT_FALSE(GroupControl(1)->isChecked());
    ClearCallJournal();
    Click(u"ApplyResultsBitBtn"_s);
    // Group 2 is run 3 alone. Page and row arrive as UndefinedInteger, where a reduction window
    // gets a place in its sample table; arg() replaces both %1 markers with that value.
    EXPECT_EQ(JournalOf(u"LoadDataSet"_s),
              QStringList{u"IsoplotForm(D0000003.001,0,%1,%1)"_s.arg(UndefinedInteger)});
    EXPECT_FALSE(Window->isVisible());

    // The viewer steps on without the window.
    ClearCallJournal();
    // Starting from group 2, the two steps select and load group 3 (run 4) and group 4 (run 5).
    service->ApplyNextRadioButtonGroup();
    service->ApplyNextRadioButtonGroup();
    EXPECT_EQ(JournalOf(u"LoadDataSet"_s),
              (QStringList{u"IsoplotForm(D0000004.001,0,%1,%1)"_s.arg(UndefinedInteger),
                           u"IsoplotForm(D0000005.001,0,%1,%1)"_s.arg(UndefinedInteger)}));
    EXPECT_TRUE(service->LastGroupRadioButtonSelected());
    ClearCallJournal();
    service->ApplyNextRadioButtonGroup(); // nothing after the last
    EXPECT_TRUE(JournalOf(u"LoadDataSet"_s).isEmpty());
    // Going back loads group 3, which also shows that the step refused at the end did not move the
    // selection past group 4.
    service->ApplyPreviousRadioButtonGroup();
    EXPECT_EQ(JournalOf(u"LoadDataSet"_s),
              QStringList{u"IsoplotForm(D0000004.001,0,%1,%1)"_s.arg(UndefinedInteger)});
    EXPECT_FALSE(service->LastGroupRadioButtonSelected());
}

TEST_F(DataGroupWindowTest, GroupControlsFollowTheRowsInView) {
    for (int run = 1; run <= 30; ++run)
        WriteIso(run, u"SampleName=s%1"_s.arg(run));
    TDataFileNames names;
    for (int run = 1; run <= 30; ++run)
        names.push_back(Name(run, 1));
    Open(IsoplotDataGroupWindow, names);
    Click(u"ScreenCheckBoxSampleSampleName"_s);
    Click(u"StartBitBtn"_s);
    auto* grid = Find<QTableWidget>(u"ResultsStringGrid"_s);
    // Thirty different names give thirty groups of one file, two rows each. The heading of group n
    // is therefore in row 2 * (n - 1), which puts group 30 in row 58.
    ASSERT_EQ(grid->rowCount(), 60);
    EXPECT_TRUE(GroupControl(1)->isVisible());
    EXPECT_FALSE(GroupControl(30)->isVisible());
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(GroupControl(1)->isVisible());
    EXPECT_TRUE(GroupControl(30)->isVisible());
    // Each control lies over its row's first cell.
    const QRect cell = grid->visualItemRect(grid->item(58, 0));
    const QPoint centre = GroupControl(30)->geometry().center();
    // The control's geometry is in its parent's coordinates and the cell's rectangle in those of
    // the grid's viewport, so the centre is mapped before they are compared. mapFrom needs that
    // parent to be an ancestor of the viewport.
    const QPoint inGrid = grid->viewport()->mapFrom(GroupControl(30)->parentWidget(), centre);
    EXPECT_TRUE(cell.contains(inGrid));
    grid->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(GroupControl(1)->isVisible());
}

TEST_F(DataGroupWindowTest, StartGroupsAgainAfterEachGroupingWithTheRowsAtTheirHeights) {
    for (int run = 1; run <= 5; ++run)
        WriteRawSample(run, u"s"_s, QString());
    Open(AniDataGroupWindow, Names({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    Find<QTabWidget>(u"RulesPageControl"_s)->setCurrentWidget(Find(u"FilesTabSheet"_s));
    auto* runsFiles = Find<QComboBox>(u"RunsFilesComboBox"_s);
    runsFiles->setCurrentIndex(DataGroupFiles);
    // Setting the index from code does not emit activated, which QComboBox keeps for a choice by
    // the user, so the test emits it itself. DataGroupFiles doubles as the index, so the order of
    // the entries must match the enum.
    emit runsFiles->activated(DataGroupFiles);
    // Commits a new number of files per group, goes back to the input page, where Start is, and
    // groups again. The check before the click shows that an earlier grouping has not left Start
    // disabled.
    const auto groupWith = [this](const QString& perGroup) {
        auto* edit = Find<QLineEdit>(u"PerGroupEdit"_s);
        edit->setText(perGroup);
        QTest::keyClick(edit, Qt::Key_Return);
        auto* pages = Find<QTabWidget>(u"DataGroupPageControl"_s);
        pages->setCurrentWidget(Find(u"InputTabSheet"_s));
        EXPECT_TRUE(Find(u"StartBitBtn"_s)->isEnabled()) << perGroup.toStdString();
        Click(u"StartBitBtn"_s);
    };
    // Five files by two make groups of 2, 2 and 1.
    groupWith(u"2"_s);
    EXPECT_EQ(Find<QGroupBox>(u"ResultsGroupBox"_s)->title(), u"3 groups created"_s);
    // Five files by four make groups of 4 and 1; the new results replace the three old groups
    // instead of adding to them.
    groupWith(u"4"_s);
    EXPECT_EQ(Find<QGroupBox>(u"ResultsGroupBox"_s)->title(), u"2 groups created"_s);
    EXPECT_EQ(ResultRows().first(), u"Group #1: 4 data files"_s);

    // A group's row is higher than its files' rows.
    auto* grid = Find<QTableWidget>(u"ResultsStringGrid"_s);
    // Checked after the second grouping, when the table has been filled again: row 0 is the
    // heading of group 1 and row 1 its first file.
    EXPECT_EQ(grid->rowHeight(0), 20);
    EXPECT_EQ(grid->rowHeight(1), 16);
    EXPECT_TRUE(Messages->Shown.empty());
}
