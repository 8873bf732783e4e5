/*
 * Tests the main window together with the tool windows it opens, locks against and notifies, using
 * simulated clicks, keys and list choices. For each test the fixture creates the forms anew from
 * GlobalSettings and hooks the message boxes, so that every box is recorded and answered without a
 * user. Much of the state is global: GlobalSettings, WindowOpen, DebugMode and the form pointers,
 * and the tests compare it with what the controls show. Recording tool windows enter their calls
 * in a journal, which is cleared just before the action under study so that its calls stand alone.
 * A close that may end the program has to run inside RunProgram.
 */
#include "RecordingForms.h"
#include "TestSupport.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/DataMan.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/ToolWindowFramework.h"
#include "toolbox/MyInterface.h"
#include "toolbox/forMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Title and text are copied while the message form is still open, before the hook presses its
// button.
struct TShownMessage {
    QString Title;
    QString Text;
};

QStringList ComboBoxItems(const QComboBox* box) {
    QStringList items;
    for (int index = 0; index < box->count(); ++index)
        items << box->itemText(index);
    return items;
}

// The tool windows in the order of their numbers.
QStringList ToolWindowNames() {
    QStringList names;
    // Stops below the data manager, whose change of language is checked through its own Close
    // button instead.
    for (int window = 0; window < static_cast<int>(DataManWindow); ++window)
        names << ToolWindowOf(static_cast<TSubWindow>(window))->objectName();
    return names;
}

// The tool windows with charts, results grids or logs, in the order of their numbers.
const QStringList OutputWindowNames = {
    u"AniplotForm"_s,      u"IsoplotForm"_s,  u"AniComFileForm"_s, u"TransComFileForm"_s,
    u"MergeComFileForm"_s, u"PolarisForm"_s,  u"RadialForm"_s,     u"ListForm"_s,
    u"ModifyForm"_s,       u"ListmodeForm"_s, u"ImportForm"_s,     u"ExportForm"_s,
    u"TestForm"_s};

bool IsRed(const QWidget* caption) {
    return caption->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// The program's windows as start-up creates them; messages are answered by the test.
class MainWindowTest : public TempDirTest {
protected:
    // The order matters: the settings come before CreateForms because the forms take them over on
    // creation, and the journal is cleared afterwards so that calls made during creation do not
    // count.
    void SetUp() override {
        TempDirTest::SetUp();
        DebugMode = false;
        // The trailing slash is intended: once the detector is confirmed, the settings hold the
        // path without it, as the first-show test checks.
        GlobalSettings.DataDirectoryWork = TempDir.path() + u'/';
        GlobalSettings.DataDirectoryRead = GlobalSettings.DataDirectoryWork;
        CreateForms({});
        ClearCallJournal();
        // Stands in for the user at every message box. It notes what was shown and then clicks a
        // button, without which a modal box would wait for ever.
        SetMessageTestHook([this](TMessageForm& form) {
            Shown.push_back(
                {form.windowTitle(), form.findChild<QLabel*>(u"MessageLabel"_s)->text()});
            auto* yes = form.findChild<QPushButton*>(u"YesBitBtn"_s);
            QPushButton* button = form.findChild<QPushButton*>(u"OKBitBtn"_s);
            // A visible Yes button marks a question; other messages are closed with OK. isHidden
            // tells whether the button was hidden explicitly, so it does not depend on the form
            // being on the screen yet.
            if (!yes->isHidden()) {
                bool answerYes = AnswerYes;
                // Queued answers are used up in order. With Answers = {true, false} the first
                // question gets Yes, the second No, and a third would get AnswerYes.
                if (!Answers.empty()) {
                    answerYes = Answers.front();
                    Answers.pop_front();
                }
                button = answerYes ? yes : form.findChild<QPushButton*>(u"NoBitBtn"_s);
            }
            QTest::mouseClick(button, Qt::LeftButton);
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture goes, and before
        // destroying the forms could call it.
        SetMessageTestHook({});
        DestroyForms();
    }

    template <typename Control = QWidget>
    static Control* Find(const QString& name) {
        // Searches below the main window alone; controls of other windows, such as the data
        // manager, have to be looked up on their own form.
        auto* control = MainForm->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    static QTabWidget* Pages() { return Find<QTabWidget>(u"MainPageControl"_s); }
    static bool TabVisible(const char* page) {
        // Asks whether the tab is offered at all, not whether its page is the current one.
        return Pages()->isTabVisible(Pages()->indexOf(Find(QString::fromLatin1(page))));
    }
    static void Click(const QString& button) {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    }
    // The user's choice in a drop-down list.
    static void Choose(const QString& box, int index) {
        auto* comboBox = Find<QComboBox>(box);
        // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so it is
        // emitted by hand. The index is set first, so that a handler reading the box sees the new
        // choice; choosing the current entry again still runs the handler.
        comboBox->setCurrentIndex(index);
        emit comboBox->activated(index);
    }
    // Types into an edit and leaves it with Return, which runs its exit check.
    static void Type(const QString& edit, const QString& text) {
        auto* lineEdit = Find<QLineEdit>(edit);
        lineEdit->setFocus();
        // The typed text must replace the old value and not be added to it.
        lineEdit->selectAll();
        QTest::keyClicks(lineEdit, text);
        QTest::keyClick(lineEdit, Qt::Key_Return);
    }
    // The usual starting point: until the detector is confirmed, the processing page is hidden and
    // the directories are not yet passed on to the tool windows.
    static void ShowAndConfirm() {
        MainForm->show();
        Click(u"DetectorPromptBitBtn"_s);
    }
    static QStringList SetDetectorSizeCalls() { return JournalOf(u"SetDetectorSize"_s); }
    // Runs the program's message loop with the user's action in it and gives the loop's exit
    // code: 0 when the action ended the program, 7 when it still ran half a second later. Ending
    // the program outside its loop would leave the application exiting, and every later loop
    // and modal dialog would return at once. The stop timer dies with the run for the same reason.
    static int RunProgram(const std::function<void()>& action) {
        // With a delay of 0 the action runs as soon as the loop started below handles its first
        // events, and not before.
        QTimer::singleShot(0, MainForm, action);
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        // Ends a loop that the action left running; the value 7 keeps this case apart from a
        // normal end with 0.
        stop.start(500);
        return QApplication::exec();
    }
    static void CloseMainWindow() { MainForm->close(); }

    TRecordingFormFactory Factory;
    std::vector<TShownMessage> Shown;
    bool AnswerYes = false;
    std::deque<bool> Answers; // answered first, then AnswerYes
};

} // namespace

TEST_F(MainWindowTest, CreationTakesTheSettingsAndAlwaysStartsWithoutReadDirectory) {
    // SetUp has already created the forms, so they are destroyed and created again to take over
    // the settings changed here.
    DestroyForms();
    GlobalSettings.Location = LocILL;
    GlobalSettings.DetectorNumber = 0;
    GlobalSettings.Language = Spanish;
    GlobalSettings.ReadMode = ReadFull;
    GlobalSettings.StrictNumbering = false;
    GlobalSettings.DataDirectoryRead = u"/elsewhere/"_s;
    // Leftover state from an earlier run: all windows marked open and debugging switched on.
    // Creation must reset both.
    WindowOpen.fill(true);
    DebugMode = true;
    CreateForms({});

    EXPECT_EQ(Find<QComboBox>(u"LocationComboBoxEx"_s)->currentIndex(), LocILL);
    EXPECT_EQ(ComboBoxItems(Find<QComboBox>(u"DetectorComboBox"_s)),
              QStringList({u"D11"_s, u"D22"_s}));
    EXPECT_EQ(Find<QComboBox>(u"DetectorComboBox"_s)->currentText(), u"D11"_s);
    // Size and dead time were not set above; they follow from location ILL and detector number 0,
    // which is the D11.
    EXPECT_EQ(GlobalSettings.DetectorSizeX, 128);
    EXPECT_EQ(GlobalSettings.DetectorDeadtime, 4.2e-7);
    EXPECT_EQ(Find<QComboBox>(u"LanguageComboBoxEx"_s)->currentText(), u"Español"_s);
    // ReadFull is the opposite of fast reading, so the box is off.
    EXPECT_FALSE(Find<QCheckBox>(u"ReadFastCheckBox"_s)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(u"StrictNumberingCheckBox"_s)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(u"ReadCheckBox"_s)->isChecked());
    // The stored "/elsewhere/" is given up: with the read box off, reading uses the work
    // directory.
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, GlobalSettings.DataDirectoryWork);
    EXPECT_FALSE(Find<QCheckBox>(u"DebugCheckBox"_s)->isChecked());
    EXPECT_FALSE(DebugMode);
    EXPECT_EQ(std::count(WindowOpen.begin(), WindowOpen.end(), true), 0);
    EXPECT_EQ(Pages()->currentWidget(), Find(u"DataTabSheet"_s));
}

TEST_F(MainWindowTest, FirstShowPromptsForTheDetectorAndConfirmingOpensTheDirectories) {
    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Main program"_s);
    EXPECT_TRUE(Find(u"DetectorPromptGroupBox"_s)->isVisible());
    EXPECT_FALSE(Find(u"DataDirectoryGroupBox"_s)->isVisible());
    EXPECT_TRUE(TabVisible("DataTabSheet"));
    EXPECT_TRUE(TabVisible("PreferencesTabSheet"));
    EXPECT_FALSE(TabVisible("ProcessingTabSheet"));
    EXPECT_FALSE(TabVisible("InfoTabSheet"));
    // Before the confirmation the detector can be chosen, while the directory lists stay hidden.
    EXPECT_TRUE(Find(u"DetectorGroupBox"_s)->isVisible());
    EXPECT_EQ(MainForm->size(), QSize(656, 250));

    // Coming back from minimised is no new show: the prompt stays.
    MainForm->showMinimized();
    MainForm->BringMainWindowToFront();
    EXPECT_TRUE(Find(u"DetectorPromptGroupBox"_s)->isVisible());
    EXPECT_FALSE(TabVisible("ProcessingTabSheet"));
    // The tool windows have not been told a directory yet; that waits for the confirmation.
    EXPECT_TRUE(JournalOf(u"SetOutputDirectory"_s).isEmpty());

    ClearCallJournal();
    Click(u"DetectorPromptBitBtn"_s);
    EXPECT_FALSE(Find(u"DetectorPromptGroupBox"_s)->isVisible());
    EXPECT_TRUE(Find(u"DataDirectoryGroupBox"_s)->isVisible());
    EXPECT_TRUE(TabVisible("ProcessingTabSheet"));
    EXPECT_TRUE(TabVisible("InfoTabSheet"));
    EXPECT_EQ(Find<TDirectoryListBox>(u"WorkDirectoryListBox"_s)->Directory(), TempDir.path());
    // The setting had a trailing slash in SetUp; it is now the path as the directory list gives
    // it, without one.
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, TempDir.path());
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, TempDir.path());
    EXPECT_TRUE(Shown.empty());
    // Every window with output frames saves into the work directory, told once.
    QStringList expected;
    // A journal entry reads as the window's name with the argument in brackets. Comparing whole
    // lists checks the order and that each window is told exactly once.
    for (const QString& name : OutputWindowNames)
        expected << name + u'(' + TempDir.path() + u')';
    EXPECT_EQ(JournalOf(u"SetOutputDirectory"_s), expected);
    // The confirmation also updates the language, as every show does.
    EXPECT_EQ(JournalOf(u"UpdateLanguage"_s), ToolWindowNames());

    ClearCallJournal();
    MainForm->showMinimized();
    MainForm->BringMainWindowToFront();
    // After the confirmation, too, coming back from minimised triggers no call to a tool window.
    EXPECT_TRUE(CallJournal().empty());
}

TEST_F(MainWindowTest, AFolderOfTheSettingsThatIsGoneIsReportedOnceAndTheListKeepsItsOwn) {
    const QString gone = PathOf(u"gone/"_s);
    const QString alsoGone = PathOf(u"also gone/"_s);
    // Each row gives a read directory and the messages expected while the work directory is
    // "gone/". In the second row the slash is missing, yet it is the same folder and is reported
    // once; the third row names a different missing folder, so two messages come, the work
    // directory first.
    const struct {
        QString Read;
        QStringList Messages;
    } cases[] = {
        // The read directory is the work directory (as without a read directory of its own).
        {gone, {ResultCodeMessage(ResultDirectoryNotFound, English, gone)}},
        {PathOf(u"gone"_s), {ResultCodeMessage(ResultDirectoryNotFound, English, gone)}},
        {alsoGone,
         {ResultCodeMessage(ResultDirectoryNotFound, English, gone),
          ResultCodeMessage(ResultDirectoryNotFound, English, alsoGone)}},
    };
    // The directory list's own folder before the first show, to which both settings must fall
    // back.
    const QString shownBefore = Find<TDirectoryListBox>(u"WorkDirectoryListBox"_s)->Directory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Read.toStdString());
        // The cases share one main window, so messages of the previous row must not be counted.
        Shown.clear();
        GlobalSettings.DataDirectoryWork = gone;
        GlobalSettings.DataDirectoryRead = c.Read;
        // Once confirmed, every show of the window selects the folders again.
        if (MainForm->isVisible()) {
            MainForm->hide();
            MainForm->show();
        } else {
            ShowAndConfirm();
        }
        QStringList messages;
        for (const auto& shown : Shown) {
            messages << shown.Text;
            EXPECT_EQ(shown.Title, u" Tolvane - Error"_s);
        }
        EXPECT_EQ(messages, c.Messages);
        // The missing path does not stay in the settings; they are put back to the folder the list
        // really shows.
        EXPECT_EQ(GlobalSettings.DataDirectoryWork, shownBefore);
        EXPECT_EQ(GlobalSettings.DataDirectoryRead, shownBefore);
    }
}

TEST_F(MainWindowTest, AFolderOfTheSettingsThatCannotBeReadIsReportedAsSuch) {
    const QString locked = PathOf(u"locked"_s);
    ASSERT_TRUE(QDir(TempDir.path()).mkdir(u"locked"_s));
    // Others must be able to enter the parent folder, so that the locked folder alone is what
    // cannot be read.
    ASSERT_EQ(::chmod(QFile::encodeName(TempDir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    GlobalSettings.DataDirectoryWork = locked;
    const QString shownBefore = Find<TDirectoryListBox>(u"WorkDirectoryListBox"_s)->Directory();
    {
        // Permission bits do not stop root, so the window is shown inside this scope, which ends
        // before the checks.
        const TOrdinaryUserScope user;
        ShowAndConfirm();
    }
    ASSERT_FALSE(Shown.empty());
    // Just the first message is compared; it must give the reason "cannot read" and not "not
    // found", since the folder exists.
    EXPECT_EQ(Shown[0].Text, ResultCodeMessage(ResultCantReadFile, English, locked));
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, shownBefore);
}

TEST_F(MainWindowTest, DirectoriesFollowTheListsAndTheReadDirectoryIsOptional) {
    ASSERT_TRUE(QDir(TempDir.path()).mkdir(u"read"_s));
    const QString readPath = PathOf(u"read"_s);
    ShowAndConfirm();
    auto* workList = Find<TDirectoryListBox>(u"WorkDirectoryListBox"_s);
    auto* readList = Find<TDirectoryListBox>(u"ReadDirectoryListBox"_s);
    EXPECT_FALSE(readList->isVisible());

    Click(u"ReadCheckBox"_s);
    EXPECT_TRUE(readList->isVisible());
    // A read directory that has just been switched on starts where the work directory is.
    EXPECT_EQ(readList->Directory(), TempDir.path());
    EXPECT_EQ(workList->width(), readList->width()); // side by side
    ASSERT_EQ(readList->SetDirectory(readPath), ResultOK);
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, readPath);

    // The work directory moves alone while the read directory is used; the root stays "/".
    ClearCallJournal();
    ASSERT_EQ(workList->SetDirectory(u"/"_s), ResultOK);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, u"/"_s);
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, readPath);
    // One call per output window, although the read directory did not move along.
    EXPECT_EQ(JournalOf(u"SetOutputDirectory"_s).size(), OutputWindowNames.size());
    EXPECT_TRUE(JournalOf(u"SetOutputDirectory"_s).first().endsWith(u"(/)"_s));

    Click(u"ReadCheckBox"_s);
    EXPECT_FALSE(readList->isVisible());
    // Switching the read directory off drops readPath at once and takes the work directory, here
    // the root.
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, u"/"_s);
    ASSERT_EQ(workList->SetDirectory(readPath), ResultOK);
    // With the box off, moving the work directory moves the read directory too.
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, readPath);
}

TEST_F(MainWindowTest, ALocationListsItsDetectorsAndSelectsItsDefault) {
    // Default is an index into Detectors: for ILL, 1 selects D22, and for OKR it selects "R9 -
    // 128x128".
    const struct {
        TLocation Location;
        QStringList Detectors;
        int Default;
    } cases[] = {
        {LocILL, {u"D11"_s, u"D22"_s}, 1},
        {LocOKR, {u"R9 - 120x112"_s, u"R9 - 128x128"_s, u"R9 - 64x64"_s, u"Drim"_s}, 1},
        {LocBNC, {u"Yellow Submarine"_s}, 0},
        {LocOther, {u""_s}, 0},
    };
    // Shown without confirming the prompt: location and detector can be chosen before that.
    MainForm->show();
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.Location));
        Choose(u"LocationComboBoxEx"_s, row.Location);
        auto* detectors = Find<QComboBox>(u"DetectorComboBox"_s);
        EXPECT_EQ(ComboBoxItems(detectors), row.Detectors);
        EXPECT_EQ(detectors->currentIndex(), row.Default);
        EXPECT_EQ(GlobalSettings.Location, row.Location);
        EXPECT_EQ(GlobalSettings.DetectorNumber, row.Default);
        // Two lookups: the location's own list turns the index in the box into a detector type,
        // and that type selects the row with the geometry.
        const TDetectorProperties& detector =
            DetectorTable[LocationTable[row.Location].DetectorsAtLocation[row.Default]];
        EXPECT_EQ(GlobalSettings.DetectorSizeX, detector.SizeX);
        EXPECT_EQ(Find<QLineEdit>(u"SizeYEdit"_s)->text(), QString::number(detector.SizeY));

        // Only the free detector's geometry is typed.
        const bool other = row.Location == LocOther;
        EXPECT_EQ(Find(u"DetectorLabel"_s)->isEnabled(), !other);
        EXPECT_EQ(detectors->isEnabled(), !other);
        // The edits are the reverse of the detector box: enabled when the location has no
        // detectors to choose from, disabled otherwise.
        for (const char* edit : {"SizeXEdit", "SizeYEdit", "CellSizeEdit", "DeadtimeEdit"})
            EXPECT_EQ(Find(QString::fromLatin1(edit))->isEnabled(), other) << edit;
    }

    // The D22 row as the user sees it, and the windows that follow the detector.
    ClearCallJournal();
    Choose(u"LocationComboBoxEx"_s, LocILL);
    EXPECT_EQ(Find<QLineEdit>(u"SizeXEdit"_s)->text(), u"128"_s);
    // The cell size is shown with ten decimals and the dead time with four decimals and an
    // exponent, while the settings keep the number itself.
    EXPECT_EQ(Find<QLineEdit>(u"CellSizeEdit"_s)->text(), u"8.0000000000"_s);
    EXPECT_EQ(Find<QLineEdit>(u"DeadtimeEdit"_s)->text(), u"1.0000e-09"_s);
    EXPECT_EQ(GlobalSettings.DetectorDeadtime, 1e-9);
    // Comparing the whole list fixes the order of the windows too, with one call for each.
    EXPECT_EQ(
        JournalOf(u"SetDetector"_s),
        QStringList({u"SearchDataForm"_s, u"ListForm"_s, u"ModifyForm"_s, u"IsoplotDataGroupForm"_s,
                     u"AniDataGroupForm"_s, u"TransDataGroupForm"_s}));
    EXPECT_EQ(SetDetectorSizeCalls(), QStringList{u"AniplotForm"_s});
}

TEST_F(MainWindowTest, ChoosingADetectorOverwritesTheTypedFlipperThresholds) {
    ShowAndConfirm();
    Type(u"FlipperFrequencyEdit"_s, u"50"_s);
    Type(u"FlipperPickupEdit"_s, u"1.25"_s);
    EXPECT_EQ(GlobalSettings.FlipperFrequency, 50);
    // 1.25 lies exactly halfway and must appear as 1.3, so halves are rounded up; rounding halves
    // to even would give 1.2.
    EXPECT_EQ(Find<QLineEdit>(u"FlipperPickupEdit"_s)->text(), u"1.3"_s); // "%3.1f"

    Choose(u"DetectorComboBox"_s, 2); // R9 - 64x64
    EXPECT_EQ(GlobalSettings.DetectorNumber, 2);
    EXPECT_EQ(GlobalSettings.DetectorSizeX, 64);
    // The typed 50 is gone: choosing a detector sets both thresholds again, in the settings and in
    // the edits.
    EXPECT_EQ(GlobalSettings.FlipperFrequency, 10000);
    EXPECT_EQ(GlobalSettings.FlipperPickup, 5.0);
    EXPECT_EQ(Find<QLineEdit>(u"FlipperFrequencyEdit"_s)->text(), u"10000"_s);
    EXPECT_EQ(Find<QLineEdit>(u"FlipperPickupEdit"_s)->text(), u"5.0"_s);
    EXPECT_EQ(SetDetectorSizeCalls(), QStringList{u"AniplotForm"_s});
}

TEST_F(MainWindowTest, TheFreeDetectorsGeometryIsCheckedAndKeptOnlyInTheSettings) {
    ShowAndConfirm();
    Choose(u"LocationComboBoxEx"_s, LocOther);
    ClearCallJournal();
    auto* sizeLabel = Find(u"SizeLabel"_s);

    // A wrong entry shows one message, turns the caption red and keeps the size.
    const struct {
        // Zero is refused for a size and for the cell size, and 5000 exceeds the largest size. The
        // dead time fails for being negative; zero is a valid dead time, as the end of this test
        // shows.
        const char* Edit;
        const char* Typed;
        const char* Message;
    } wrong[] = {
        {"SizeXEdit", "0", "\"0\" is not a valid integer number."},
        {"SizeYEdit", "5000", "\"5000\" is not a valid integer number."},
        {"CellSizeEdit", "0", "\"0\" is not a valid floating point number."},
        {"DeadtimeEdit", "-1", "\"-1\" is not a valid floating point number."},
    };
    for (const auto& row : wrong) {
        SCOPED_TRACE(row.Edit);
        Shown.clear();
        Type(QString::fromLatin1(row.Edit), QString::fromLatin1(row.Typed));
        // Exactly one message per entry, so the exit check must not run a second time when the
        // message box takes the focus.
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, QString::fromUtf8(row.Message));
        EXPECT_EQ(Shown[0].Title, u" Tolvane - Error"_s);
    }
    // One caption serves both size edits, so it is red after a wrong X or Y.
    EXPECT_TRUE(IsRed(sizeLabel));
    EXPECT_TRUE(IsRed(Find(u"CellSizeLabel"_s)));
    // Still the stored size of the free detector, 64 x 64 with cells of 10; none of the refused
    // values got through.
    EXPECT_EQ(GlobalSettings.DetectorSizeX, 64);
    EXPECT_EQ(GlobalSettings.DetectorSizeY, 64);
    EXPECT_EQ(GlobalSettings.DetectorCellSize, 10.0);
    EXPECT_TRUE(SetDetectorSizeCalls().isEmpty());

    // Right entries are stored and written back; a new size resizes the 2-D viewer.
    Shown.clear();
    Type(u"SizeXEdit"_s, u"100"_s);
    Type(u"SizeYEdit"_s, u"048"_s);
    Type(u"CellSizeEdit"_s, u"2.5"_s);
    Type(u"DeadtimeEdit"_s, u"1e-6"_s);
    EXPECT_TRUE(Shown.empty());
    EXPECT_FALSE(IsRed(sizeLabel));
    EXPECT_EQ(GlobalSettings.DetectorSizeX, 100);
    EXPECT_EQ(GlobalSettings.DetectorSizeY, 48);
    // "048" is read as decimal 48 and written back without the leading zero.
    EXPECT_EQ(Find<QLineEdit>(u"SizeYEdit"_s)->text(), u"48"_s);
    EXPECT_EQ(Find<QLineEdit>(u"CellSizeEdit"_s)->text(), u"2.5000000000"_s);
    EXPECT_EQ(Find<QLineEdit>(u"DeadtimeEdit"_s)->text(), u"1.0000e-06"_s);
    EXPECT_EQ(GlobalSettings.DetectorDeadtime, 1e-6);
    // One call for X and one for Y; the cell size and the dead time do not concern the 2-D viewer.
    EXPECT_EQ(SetDetectorSizeCalls().size(), 2);
    Type(u"SizeXEdit"_s, u"64"_s);
    EXPECT_EQ(GlobalSettings.DetectorSizeX, 64);
    EXPECT_EQ(SetDetectorSizeCalls().size(), 3);
    // Leaving a size unchanged keeps the 2-D viewer's mask.
    Type(u"SizeXEdit"_s, u"64"_s);
    EXPECT_EQ(SetDetectorSizeCalls().size(), 3);
    // The typed values live in GlobalSettings; the table row of the free detector must stay as it
    // was, since choosing the location again reloads from it.
    EXPECT_EQ(DetectorTable[DetOther].SizeX, 64);
    EXPECT_EQ(DetectorTable[DetOther].CellSize, 10.0);

    // Another location and back: the stored free detector again, not the typed one.
    Type(u"SizeYEdit"_s, u"32"_s);
    Choose(u"LocationComboBoxEx"_s, LocPSI);
    Choose(u"LocationComboBoxEx"_s, LocOther);
    EXPECT_EQ(GlobalSettings.DetectorSizeY, 64);
    EXPECT_EQ(GlobalSettings.DetectorCellSize, 10.0);
    EXPECT_EQ(Find<QLineEdit>(u"SizeYEdit"_s)->text(), u"64"_s);
    EXPECT_EQ(Find<QLineEdit>(u"CellSizeEdit"_s)->text(), u"10.0000000000"_s);
    EXPECT_EQ(Find<QLineEdit>(u"DeadtimeEdit"_s)->text(), u"0.0000e+00"_s);
}

TEST_F(MainWindowTest, OpenToolWindowsLockTheDirectoryAndDetectorControls) {
    ShowAndConfirm();
    // Collects the disabled controls in the order given. A result equal to the input means that
    // everything is locked, an empty one that nothing is.
    const auto locked = [](const QStringList& controls) {
        QStringList lockedControls;
        for (const QString& name : controls)
            if (!Find(name)->isEnabled())
                lockedControls << name;
        return lockedControls;
    };
    const QStringList directoryControls = {u"ReadCheckBox"_s,
                                           u"WorkLabel"_s,
                                           u"ReadLabel"_s,
                                           u"WorkDirectoryListBox"_s,
                                           u"ReadDirectoryListBox"_s,
                                           u"WorkDriveComboBox"_s,
                                           u"ReadDriveComboBox"_s};
    const QStringList editControls = {u"SizeXEdit"_s, u"SizeYEdit"_s, u"CellSizeEdit"_s,
                                      u"DeadtimeEdit"_s};
    const QStringList detectorControls =
        QStringList{u"LocationComboBoxEx"_s, u"DetectorComboBox"_s} + editControls;

    // Each tool window alone locks, except the 1-D viewer and the data manager; those two
    // lock together.
    std::vector<std::vector<TSubWindow>> combinations = {
        {}, {IsoplotWindow}, {DataManWindow}, {IsoplotWindow, DataManWindow}};
    // Adds every remaining window as a combination of its own, so a newly numbered tool window is
    // covered without a change here.
    for (int window = 0; window < SubWindowCount; ++window)
        if (window != IsoplotWindow && window != DataManWindow)
            combinations.push_back({static_cast<TSubWindow>(window)});
    for (const TLocation location : {LocOKR, LocOther}) {
        // The previous location ended with a window marked open. The locks are released first, so
        // that the new location is chosen in an unlocked state.
        WindowOpen.fill(false);
        MainForm->LockUnlockDetectorChange();
        Choose(u"LocationComboBoxEx"_s, location);
        for (const std::vector<TSubWindow>& open : combinations) {
            WindowOpen.fill(false);
            // The flags are set directly and no window is opened, so the two lock functions have
            // to be called by hand below.
            for (const TSubWindow window : open)
                WindowOpen[window] = true;
            MainForm->LockUnlockDirectoryChange();
            MainForm->LockUnlockDetectorChange();
            // The expected rule: {} and {IsoplotWindow} give false, {ListWindow} gives true, and
            // the pair of viewer and data manager gives true because two are open.
            const bool isLocked =
                !open.empty() &&
                (open.size() == 2 || (open[0] != IsoplotWindow && open[0] != DataManWindow));
            SCOPED_TRACE(testing::Message()
                         << "location " << static_cast<int>(location) << ", windows " << open.size()
                         << " first " << (open.empty() ? -1 : open[0]));
            EXPECT_EQ(locked(directoryControls), isLocked ? directoryControls : QStringList());
            // The free detector has nothing to choose; the edits are its detector.
            QStringList expected =
                isLocked
                    ? detectorControls
                    : (location == LocOther ? QStringList{u"DetectorComboBox"_s} : editControls);
            // Unlocked does not mean that all controls are enabled: for OKR the four edits stay
            // off, for the free detector the detector box does.
            EXPECT_EQ(locked(detectorControls), expected);
            // The label follows the location alone and ignores the lock.
            EXPECT_TRUE(Find(u"DetectorLabel"_s)->isEnabled() == (location != LocOther));
        }
    }

    // Through the tool buttons and the window's close: the free detector's box stays off.
    WindowOpen.fill(false);
    Pages()->setCurrentWidget(Find(u"ProcessingTabSheet"_s));
    // Here the lock must come from opening the window itself; no lock function is called by the
    // test.
    Click(u"ListBitBtn"_s);
    EXPECT_EQ(locked(detectorControls), detectorControls);
    ListForm->close();
    // Closing releases the lock, but the release must not enable the detector box, which is off
    // for this location anyway.
    EXPECT_EQ(locked(detectorControls), QStringList{u"DetectorComboBox"_s});
    EXPECT_TRUE(locked(directoryControls).isEmpty());
}

TEST_F(MainWindowTest, EachToolButtonOpensItsWindowOnceAndThenBringsItForward) {
    // Pairs each button with its form and its number in WindowOpen, so a button wired to the wrong
    // window fails.
    const struct {
        const char* Button;
        TSubWindow1Form* Form;
        TSubWindow Window;
    } buttons[] = {
        {"AniplotBitBtn", AniplotForm, AniplotWindow},
        {"AniBitBtn", AniComFileForm, AniWindow},
        {"TransBitBtn", TransComFileForm, TransWindow},
        {"PolarisBitBtn", PolarisForm, PolarisWindow},
        {"ListmodeBitBtn", ListmodeForm, ListmodeWindow},
        {"IsoplotBitBtn", IsoplotForm, IsoplotWindow},
        {"RadialBitBtn", RadialForm, RadialWindow},
        {"ListBitBtn", ListForm, ListWindow},
        {"ModifyBitBtn", ModifyForm, ModifyWindow},
        {"ImportBitBtn", ImportForm, ImportWindow},
        {"ExportBitBtn", ExportForm, ExportWindow},
        {"CalibrationBitBtn", CalibrationForm, CalibrationWindow},
        {"TestBitBtn", TestForm, TestWindow},
    };
    ShowAndConfirm();
    Pages()->setCurrentWidget(Find(u"ProcessingTabSheet"_s));
    ClearCallJournal();
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.Button);
        // The journal belongs to the recording forms; the cast proves that such a form stands
        // behind the pointer before its calls are read.
        auto* placeholder = qobject_cast<TRecordingToolForm*>(row.Form);
        ASSERT_NE(placeholder, nullptr);
        placeholder->ClearCalls();
        Click(QString::fromLatin1(row.Button));
        EXPECT_TRUE(WindowOpen[row.Window]);
        EXPECT_TRUE(row.Form->isVisible());
        // The window must be connected before it is shown, and nothing else may be called.
        EXPECT_EQ(placeholder->Operations(), QStringList({u"ConnectToCallingWindow"_s, u"Show"_s}));
        EXPECT_EQ(placeholder->Calls().front().Arguments,
                  QStringList({QString::number(row.Window), QString::number(SubWindowOptionNone)}));

        // The second click meets a window that is open but minimised: it must be restored, and the
        // count of 2 calls shows that it was neither connected nor shown anew.
        row.Form->showMinimized();
        Click(QString::fromLatin1(row.Button));
        EXPECT_FALSE(row.Form->isMinimized());
        EXPECT_EQ(placeholder->Calls().size(), 2u);
        // Closed again so that the next row starts with no tool window open.
        row.Form->close();
    }

    // The merge window is not opened from here.
    auto* merge = Find<QPushButton>(u"MergeBitBtn"_s);
    EXPECT_FALSE(merge->isEnabled());
    // A click on a disabled button has no effect; the flag, the form and the journal all confirm
    // it.
    Click(u"MergeBitBtn"_s);
    EXPECT_FALSE(WindowOpen[MergeWindow]);
    EXPECT_FALSE(MergeComFileForm->isVisible());
    EXPECT_TRUE(JournalOf(u"ConnectToCallingWindow"_s).filter(u"MergeComFileForm"_s).isEmpty());
}

TEST_F(MainWindowTest, SwitchingTheLanguageRewordsEveryCaptionAndEveryWindow) {
    ShowAndConfirm();
    // Every caption of the window as the user sees it.
    const auto captions = [] {
        QMap<QString, QString> texts;
        for (QWidget* control : MainForm->findChildren<QWidget*>()) {
            if (auto* groupBox = qobject_cast<QGroupBox*>(control))
                texts[control->objectName()] = groupBox->title();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                texts[control->objectName()] = button->text();
            else if (auto* label = qobject_cast<QLabel*>(control))
                texts[control->objectName()] = label->text();
        }
        // Tab captions belong to the tab widget and not to the pages, so the loop over the
        // controls above misses them.
        for (int page = 0; page < Pages()->count(); ++page)
            texts[Pages()->widget(page)->objectName()] = Pages()->tabText(page);
        texts[u"Other"_s] = Find<QComboBox>(u"LocationComboBoxEx"_s)->itemText(LocOther);
        texts[u"Title"_s] = MainForm->windowTitle();
        return texts;
    };
    // Taken before the switch; the later comparison walks through these keys.
    const QMap<QString, QString> english = captions();
    ClearCallJournal();
    Choose(u"LanguageComboBoxEx"_s, German);
    EXPECT_EQ(GlobalSettings.Language, German);
    const QMap<QString, QString> german = captions();

    // Only these read the same in both languages.
    const QStringList same = {u"TransBitBtn"_s,           u"ImportBitBtn"_s,
                              u"ExportBitBtn"_s,          u"TestBitBtn"_s,
                              u"InfoTabSheet"_s,          u"VersionLabel"_s,
                              u"CopyrightLabel"_s,        u"FlipperFrequencyLabel"_s,
                              u"FlipperAmplitudeLabel"_s, u"FlipperPickupLabel"_s};
    // Checks both ways: listed captions must be equal and all others must differ, so a caption
    // that was forgotten in the translation fails here.
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        if (it.value().isEmpty())
            continue; // the read box's caption is its label; Qt's own scroll buttons
        if (same.contains(it.key()))
            EXPECT_EQ(german[it.key()], it.value()) << it.key().toStdString();
        else
            EXPECT_NE(german[it.key()], it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(german[u"Title"_s], u" Tolvane - Hauptprogramm"_s);
    EXPECT_EQ(german[u"Other"_s], u"Anderer"_s);
    EXPECT_EQ(german[u"ProcessingTabSheet"_s], u"Bearbeitung"_s);
    EXPECT_EQ(german[u"CalibrationBitBtn"_s], u"OKR-R9 Kalibrierung"_s);
    EXPECT_EQ(german[u"FlipperGroupBox"_s], u"Flippererkennung \"ein/aus\""_s);
    EXPECT_EQ(german[u"FlipperFrequencyLabel"_s], u"Fl1Frequency [Hz]:"_s);
    // The English caption begins with a blank and the German one does not; the difference is part
    // of the expected texts.
    EXPECT_EQ(english[u"CalibrationBitBtn"_s], u" OKR-R9 calibration"_s);

    // Every tool window in the order of its number, then the data manager; the shared texts
    // before them and the message windows too.
    EXPECT_EQ(JournalOf(u"UpdateLanguage"_s), ToolWindowNames());
    EXPECT_EQ(DataManForm->findChild<QPushButton*>(u"CloseBitBtn"_s)->text(), u"Schließen"_s);
    EXPECT_EQ(CommonTexts().NewExtension, u" - neue Extension!"_s);
    // The text for logs reads "NEW" although the language is German, unlike the text just above.
    EXPECT_EQ(CommonLogTexts().NewExtension, u"NEW"_s);
    // The caller passes just the prefix; the word after it comes from the kind of message in the
    // current language. The hook answers No here, since AnswerYes is still false.
    ShowMessageBox(u"?"_s, u" Tolvane - "_s, YesNo, Question);
    ShowMessageBoxWithDetails(u"?"_s, {u"detail"_s}, u" Tolvane - "_s, OK, Warning);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].Title, u" Tolvane - Frage"_s);
    EXPECT_EQ(Shown[1].Title, u" Tolvane - Warnung"_s);
    ShowProgress(0, 1, 1, u" Tolvane - "_s);
    EXPECT_EQ(MessageProgressForm->windowTitle(), u" Tolvane - Bitte warten..."_s);
    // The progress window is closed again so that it does not stay open for the rest of the test.
    CloseProgress();

    Choose(u"LanguageComboBoxEx"_s, Spanish);
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Programa Principal"_s);
    // In Spanish this caption is the English wording with a tilde in front, and the test expects
    // it like that.
    EXPECT_EQ(Find<QPushButton>(u"DetectorPromptBitBtn"_s)->text(), u"~Use this detector"_s);
    // The choice of normalizer outlives both language switches.
    EXPECT_EQ(Find<QComboBox>(u"NormalizerComboBox"_s)->currentText(), u"Moni2"_s);
}

TEST_F(MainWindowTest, PreferencesAreStoredInTheSettings) {
    ShowAndConfirm();
    Choose(u"GraphOutFormatComboBox"_s, 0);
    EXPECT_EQ(GlobalSettings.GraphFormat, GraphFormatWMF);
    EXPECT_EQ(ComboBoxItems(Find<QComboBox>(u"NormalizerComboBox"_s)),
              QStringList({u"Moni1"_s, u"Moni2"_s, u"Moni3"_s, u"Time"_s}));
    // Index 3 of the four entries just listed is "Time".
    Choose(u"NormalizerComboBox"_s, 3);
    EXPECT_EQ(GlobalSettings.Normalizer, NormalizerTime);
    // Each click flips a box, so the expected values rest on the state after creation: fast
    // reading and strict numbering on, debugging off.
    Click(u"ReadFastCheckBox"_s);
    EXPECT_EQ(GlobalSettings.ReadMode, ReadFull);
    Click(u"StrictNumberingCheckBox"_s);
    EXPECT_FALSE(GlobalSettings.StrictNumbering);
    Click(u"DebugCheckBox"_s);
    EXPECT_TRUE(DebugMode);

    // A language switch refills the lists with the stored choices.
    Choose(u"LanguageComboBoxEx"_s, German);
    EXPECT_EQ(Find<QComboBox>(u"GraphOutFormatComboBox"_s)->currentText(),
              u"Windows metafile (*.WMF)"_s);
    EXPECT_EQ(Find<QComboBox>(u"NormalizerComboBox"_s)->currentText(), u"Time"_s);
}

TEST_F(MainWindowTest, ClosingAsksWhileToolWindowsAreOpenAndWaitsForARunningOperation) {
    ShowAndConfirm();
    // A line planted in the global lists shows whether the closing went through: it must remain
    // after a refused close and be gone after a real one.
    BlockLineLists[FileBlock] << u"Type=SANSDRaw"_s;
    Pages()->setCurrentWidget(Find(u"ProcessingTabSheet"_s));
    Click(u"ListBitBtn"_s);

    AnswerYes = false;
    // Can be called outside RunProgram because the answer is No and the program goes on.
    MainForm->close();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, u"Some windows are still open.\r\nExit program anyway?"_s);
    EXPECT_EQ(Shown[0].Title, u" Tolvane - Question"_s);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(WindowOpen[ListWindow]);
    EXPECT_FALSE(BlockLineLists[FileBlock].isEmpty());

    {
        // While the guard exists an operation counts as running, and closing is turned down before
        // the question about open windows is reached.
        const TOperationGuard operation;
        MainForm->close();
        EXPECT_EQ(Shown.size(), 1u); // refused without a question
        EXPECT_TRUE(MainForm->isVisible());
    }

    AnswerYes = true;
    EXPECT_EQ(RunProgram(CloseMainWindow), 0);
    // Two in total: the question answered with No at the start and the one answered with Yes now.
    EXPECT_EQ(Shown.size(), 2u);
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(BlockLineLists[FileBlock].isEmpty());
}

TEST_F(MainWindowTest, ClosingWithoutOpenToolWindowsDoesNotAsk) {
    ShowAndConfirm();
    {
        const TOperationGuard operation;
        // The Exit button is held back by a running operation just as closing the window is.
        Click(u"ExitBitBtn"_s);
        EXPECT_TRUE(MainForm->isVisible());
    }
    EXPECT_EQ(RunProgram([] { Click(u"ExitBitBtn"_s); }), 0);
    EXPECT_TRUE(Shown.empty());
    EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(MainWindowTest, ExitWithAnUnappliedSelectionInTheDataManagerAsksOnceAndNoKeepsTheProgram) {
    // Gives the data manager a file to select; without one the buttons below would have nothing to
    // move.
    WriteFile(u"D0000010.001"_s, "%File\r\n");
    ShowAndConfirm();
    OpenToolWindow(ListForm, ListWindow, SubWindowOptionNone);
    // Opens the data manager on behalf of the list window, so both are open when the program is
    // closed.
    DataManager()->ConnectToCallingWindow(ListWindow, NoReduction, UndefinedInteger,
                                          UndefinedInteger);
    for (const char* button : {"Clip1AllRightBitBtn", "Clip2AllRightBitBtn"})
        QTest::mouseClick(DataManForm->findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    // An enabled Apply button confirms that there is a selection not yet applied, which the rest
    // of the test depends on.
    ASSERT_TRUE(DataManForm->findChild<QPushButton*>(u"ApplyBitBtn"_s)->isEnabled());
    Answers = {false};
    // 7 comes from the stop timer: after the No the program was still running when its half second
    // was over.
    EXPECT_EQ(RunProgram(CloseMainWindow), 7);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, u"Some windows are still open.\r\nExit program anyway?"_s);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(DataManForm->isVisible());
    EXPECT_TRUE(WindowOpen[ListWindow] && WindowOpen[DataManWindow]);

    // Yes ends the program; the data manager's own question is not asked as well, and a No to
    // it could not keep the program anyway.
    Answers = {true, false};
    EXPECT_EQ(RunProgram(CloseMainWindow), 0);
    // One question per attempt to close. A question from the data manager would have used the
    // second answer and raised the count to 3.
    EXPECT_EQ(Shown.size(), 2u);
}
