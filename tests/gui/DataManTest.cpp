/*
 * Drives the data manager window through simulated mouse and key input and checks what its three
 * lists, its buttons and the tool windows it serves show afterwards. A test first gives a
 * placeholder window a data set or a result, then connects the data manager to it with Call, moves
 * names from Clipboard 1 over Clipboard 2 to the final selection, and applies or closes. The
 * fixture supplies fresh forms and data files for each test. Effects are read from the widgets,
 * the recorded messages, the WindowOpen flags and the calls the placeholder windows and the search
 * form recorded.
 */
#include "shell/DataMan.h"

#include "RecordingForms.h"
#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmFileNamesManager.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// These are Qt object names that findChild compares literally, so renaming a frame in the form
// breaks the lookups here and nothing reports it at compile time.
const QString Clip1 = u"Clip1FileNamesManagerFrame"_s;
const QString Clip2 = u"Clip2FileNamesManagerFrame"_s;
const QString Final = u"FinalFileNamesManagerFrame"_s;

// Returned by reference because tests change the form: data sets and results are set on it before
// a call, and its recorded calls are read from it afterwards.
TRecordingToolForm& Placeholder(TSubWindow window) {
    return RecordingToolForm(window);
}

TRecordingSearchForm& Search() {
    return RecordingSearch();
}

// Searches the whole data manager form by object name and type. A failed lookup is reported with
// the name through EXPECT, because gtest's ASSERT macros cannot be used in a function that returns
// a value. DataManForm must exist, so this works only between SetUp and TearDown.
template <typename Control = QWidget>
Control* Find(const QString& name) {
    auto* control = DataManForm->findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// The list has the same object name in each of the three frames, so the search has to start at the
// frame; started at the form it could return the list of another frame.
QListWidget* ListOf(const QString& frame) {
    return Find<TFileNamesManagerFrame>(frame)->findChild<QListWidget*>(u"EntriesListBox"_s);
}

QStringList Lines(const QString& frame) {
    return EntriesListBoxLines(ListOf(frame));
}

// The marked lines, in list order.
QStringList Marked(const QString& frame) {
    QStringList marked;
    QListWidget* list = ListOf(frame);
    for (int line = 0; line < list->count(); ++line)
        if (list->item(line)->isSelected())
            marked << list->item(line)->text();
    return marked;
}

QPushButton* Button(const QString& name) {
    return Find<QPushButton>(name);
}

// A mouse click has no effect on a disabled button, so a test that depends on the click should
// also check its result or the enabled state.
void Click(const QString& name) {
    QTest::mouseClick(Button(name), Qt::LeftButton);
}

// Clicks in the frame's own buttons ("Clear marked", "Clear all").
void ClickInFrame(const QString& frame, const QString& name) {
    QTest::mouseClick(Find<TFileNamesManagerFrame>(frame)->findChild<QPushButton*>(name),
                      Qt::LeftButton);
}

// Scrolls first, because the rectangle of a line outside the visible part lies outside the
// viewport and a click there would hit nothing. The point is in viewport coordinates, so clicks
// must go to list->viewport() and not to the list.
QPoint CentreOf(QListWidget* list, int line) {
    list->scrollToItem(list->item(line));
    return list->visualItemRect(list->item(line)).center();
}

// Marks exactly these lines as the user does: a click on the first, Ctrl+click on the others.
void Mark(const QString& frame, std::initializer_list<int> lines) {
    QListWidget* list = ListOf(frame);
    Qt::KeyboardModifiers modifiers;
    for (int line : lines) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, CentreOf(list, line));
        modifiers = Qt::ControlModifier;
    }
}

void DoubleClick(const QString& frame, int line) {
    // As the system delivers it: a click, then the second press as a double click.
    QListWidget* list = ListOf(frame);
    // Taken once before the first click, so that all the events land on the same point.
    const QPoint centre = CentreOf(list, line);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    // Ends the second press, so the list is not left with a button held down when the next
    // simulated click arrives.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

// The enabled ones of the named buttons.
QStringList Enabled(const QStringList& buttons) {
    QStringList enabled;
    for (const QString& name : buttons)
        if (Button(name)->isEnabled())
            enabled << name;
    return enabled;
}

// The buttons whose enabled state depends on the lists and marks. Close, "Show all data files" and
// the main program button are left out, and the expected lists in the tests rely on this order.
const QStringList MoveButtons = {u"Clip2SelectedLeftBitBtn"_s,
                                 u"Clip2AllLeftBitBtn"_s,
                                 u"Clip1SearchRightBitBtn"_s,
                                 u"Clip1SelectedRightBitBtn"_s,
                                 u"Clip1AllRightBitBtn"_s,
                                 u"FinalSelectedLeftBitBtn"_s,
                                 u"FinalAllLeftBitBtn"_s,
                                 u"Clip2SearchRightBitBtn"_s,
                                 u"Clip2SelectedRightBitBtn"_s,
                                 u"Clip2AllRightBitBtn"_s,
                                 u"ApplyBitBtn"_s};

// Turns each recorded LoadDataSet call into one string, its arguments joined by commas: the file
// names separated by spaces, then the three numbers of the role. The size of the result is the
// number of times the window was asked to load, including calls it answered with a failure.
QStringList LoadDataSetCalls(TSubWindow window) {
    QStringList calls;
    for (const TRecordedCall& call : Placeholder(window).Calls())
        if (call.Operation == u"LoadDataSet"_s)
            calls << call.Arguments.join(u',');
    return calls;
}

// Builds the tail of a LoadDataSetCalls entry in the same order and with the same separator: type,
// set, number. The type is written as its enum value, not its name.
QString RoleText(TReductionType type, std::int32_t set, std::int32_t number) {
    return QStringList{QString::number(type), QString::number(set), QString::number(number)}.join(
        u',');
}

// The program's windows with a work and a read directory holding a few data files; messages
// are recorded and questions answered from the script.
class DataManTest : public TempDirTest {
protected:
    // The base class goes first because TempDir is used right after it. A failed ASSERT here makes
    // gtest skip the test body. The file set covers the cases of reading directories: D0000010.001
    // lies in both, while notes.txt and D123.001 must not be listed.
    void SetUp() override {
        TempDirTest::SetUp();
        QDir root(TempDir.path());
        ASSERT_TRUE(root.mkdir(u"work"_s) && root.mkdir(u"read"_s) && root.mkdir(u"empty"_s));
        for (const char* name :
             {"work/D0000010.001", "work/D0000010.002", "work/D0000011.001", "work/notes.txt",
              "work/D123.001", "read/D0000012.001", "read/D0000010.001"})
            WriteFile(QString::fromLatin1(name), "%File\r\n");
        CreateForms({});
        // The main window starts without a read directory; the user chose one.
        GlobalSettings.DataDirectoryWork = PathOf(u"work/"_s);
        GlobalSettings.DataDirectoryRead = PathOf(u"read/"_s);
        // Recording starts only after the forms exist, so Messages->Shown holds nothing from their
        // creation and a test can expect it to be empty.
        Messages.emplace();
    }
    // Ends the recording before the forms are destroyed, the reverse of the order in SetUp.
    void TearDown() override {
        Messages.reset();
        DestroyForms();
    }

    // Opens the tool window as its main-window button does, then presses its data-manager
    // button for the role.
    static void Call(TSubWindow window, TReductionType type = NoReduction,
                     std::int32_t set = UndefinedInteger, std::int32_t number = UndefinedInteger) {
        OpenToolWindow(ToolWindowOf(window), window, SubWindowOptionNone);
        DataManager()->ConnectToCallingWindow(window, type, set, number);
    }

    // Reduces the records to their texts, for tests that compare the messages as one list and do
    // not look at title, buttons or image.
    QStringList ShownMessages() const {
        QStringList texts;
        for (const auto& shown : Messages->Shown)
            texts << shown.Message;
        return texts;
    }

    // A fixture member is constructed before SetUp runs and destroyed after TearDown, so the
    // factory exists for the whole time between CreateForms and DestroyForms.
    TRecordingFormFactory Factory;
    // Optional, so that SetUp and TearDown decide when recording begins and ends instead of the
    // lifetime of the fixture.
    std::optional<TRecordingMessages> Messages;
};

const QStringList AllFiles = {u"10 / 1"_s, u"10 / 2"_s, u"11 / 1"_s, u"12 / 1"_s};
const QString CloseQuestion =
    u"The final selection has not been applied.\r\nClose window anyway?"_s;

} // namespace

// Opens the window and connects the data manager in two separate steps instead of using Call,
// since the state in between is checked too: the directory list is still enabled then, and is
// locked only while the data manager is open.
TEST_F(DataManTest, OpensWithTheDirectoriesInClipboard1AndTheRoleListInTheFinalSelection) {
    // The data set has to be in place before the data manager connects, which is when it fills the
    // final selection. "99 / 3" has no file in either directory and must appear all the same.
    Placeholder(IsoplotWindow).SetDataSet({}, Names({{11, 1}, {99, 3}}));
    OpenToolWindow(IsoplotForm, IsoplotWindow, SubWindowOptionNone);
    // The 1-D viewer alone leaves the directories free; with the data manager it locks them.
    QWidget* workList = MainForm->findChild<QWidget*>(u"WorkDirectoryListBox"_s);
    ASSERT_NE(workList, nullptr);
    EXPECT_TRUE(workList->isEnabled());

    DataManager()->ConnectToCallingWindow(IsoplotWindow, NoReduction, UndefinedInteger,
                                          UndefinedInteger);
    EXPECT_TRUE(WindowOpen[DataManWindow]);
    EXPECT_TRUE(DataManForm->isVisible());
    EXPECT_FALSE(workList->isEnabled());
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"Plot and Merge\""_s);
    EXPECT_EQ(Button(u"ApplyBitBtn"_s)->text(), u"Apply to \"Plot and Merge\""_s);

    // Both directories, each name once, only data-file names; the window's own list as final
    // selection, also names not in the directories.
    EXPECT_EQ(Lines(Clip1), AllFiles);
    EXPECT_TRUE(Lines(Clip2).isEmpty());
    EXPECT_EQ(Lines(Final), QStringList({u"11 / 1"_s, u"99 / 3"_s}));
    // Nothing is marked and Clipboard 2 is empty, so only the search and "all" buttons of
    // Clipboard 1 and the "all" button of the final selection are usable. Apply is off because the
    // final selection is still what the window itself holds.
    EXPECT_EQ(Enabled(MoveButtons),
              QStringList({u"Clip1SearchRightBitBtn"_s, u"Clip1AllRightBitBtn"_s,
                           u"FinalAllLeftBitBtn"_s}));
    EXPECT_TRUE(Search().DataDirectoryJustUpdated);

    Click(u"CloseBitBtn"_s);
    EXPECT_FALSE(DataManForm->isVisible());
    EXPECT_FALSE(WindowOpen[DataManWindow]);
    EXPECT_TRUE(workList->isEnabled());
    EXPECT_TRUE(Messages->Shown.empty());
}

// Both directories point to an existing but empty one. The data manager must then show a single
// error in the current language and neither become visible nor be flagged as open.
TEST_F(DataManTest, WithoutDataFilesItReportsAndStaysClosed) {
    const struct {
        TLanguage Language;
        QString Message;
    } cases[] = {
        {English, u"The current directory does not contain any appropriate Tolvane data files."_s},
        {German, u"Das aktuelle Verzeichnis enthält keine passenden Tolvane-Datenfiles."_s},
    };
    GlobalSettings.DataDirectoryWork = PathOf(u"empty/"_s);
    GlobalSettings.DataDirectoryRead = PathOf(u"empty/"_s);
    for (const auto& c : cases) {
        GlobalSettings.Language = c.Language;
        // Cleared in each round, so that index 0 is the message of the language being tested.
        Messages->Shown.clear();
        Call(RadialWindow);
        // ASSERT, because the next lines index the first message and must not run if there is
        // none.
        ASSERT_EQ(Messages->Shown.size(), 1u);
        EXPECT_EQ(Messages->Shown[0].Message, c.Message);
        EXPECT_EQ(Messages->Shown[0].Title, u" Tolvane - "_s);
        EXPECT_EQ(Messages->Shown[0].Buttons, OK);
        EXPECT_EQ(Messages->Shown[0].Image, Error);
        EXPECT_FALSE(DataManForm->isVisible());
        EXPECT_FALSE(WindowOpen[DataManWindow]);
    }
}

// Follows entries through all the buttons in both directions. Copying merges into the target:
// names already there are not doubled and the result is sorted, whatever order they arrived in.
TEST_F(DataManTest, ButtonsCopyEntriesBetweenNeighboursAndFollowTheMarks) {
    Call(ListWindow);
    // Marking clicks on the rectangles of lines, which are dependable only once the window is
    // shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));

    Mark(Clip1, {1, 3});
    EXPECT_TRUE(Button(u"Clip1SelectedRightBitBtn"_s)->isEnabled());
    Click(u"Clip1SelectedRightBitBtn"_s);
    EXPECT_EQ(Lines(Clip2), QStringList({u"10 / 2"_s, u"12 / 1"_s}));
    EXPECT_EQ(Lines(Clip1), AllFiles); // copied, not moved
    // The marks in Clipboard 1 survive the copy, so its "selected" button stays on. The entries
    // that arrived in Clipboard 2 are not marked, so its two "selected" buttons are off, and with
    // an empty final selection neither its buttons nor Apply are available.
    EXPECT_EQ(Enabled(MoveButtons),
              QStringList({u"Clip2AllLeftBitBtn"_s, u"Clip1SearchRightBitBtn"_s,
                           u"Clip1SelectedRightBitBtn"_s, u"Clip1AllRightBitBtn"_s,
                           u"Clip2SearchRightBitBtn"_s, u"Clip2AllRightBitBtn"_s}));

    Mark(Clip2, {1});
    EXPECT_TRUE(Button(u"Clip2SelectedLeftBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Button(u"Clip2SelectedRightBitBtn"_s)->isEnabled());
    Click(u"Clip2SelectedRightBitBtn"_s);
    EXPECT_EQ(Lines(Final), QStringList({u"12 / 1"_s}));
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Button(u"FinalAllLeftBitBtn"_s)->isEnabled());
    EXPECT_FALSE(Button(u"FinalSelectedLeftBitBtn"_s)->isEnabled());

    // Clipboard 2 holds "10 / 2" and "12 / 1", and the final selection already has "12 / 1". Only
    // "10 / 2" is added, in front of it.
    Click(u"Clip2AllRightBitBtn"_s);
    EXPECT_EQ(Lines(Final), QStringList({u"10 / 2"_s, u"12 / 1"_s}));

    // Back from the final selection to Clipboard 2, from there to Clipboard 1.
    ClickInFrame(Clip2, u"ClearAllBitBtn"_s);
    EXPECT_FALSE(Button(u"Clip2AllRightBitBtn"_s)->isEnabled());
    Mark(Final, {0});
    EXPECT_TRUE(Button(u"FinalSelectedLeftBitBtn"_s)->isEnabled());
    Click(u"FinalSelectedLeftBitBtn"_s);
    EXPECT_EQ(Lines(Clip2), QStringList({u"10 / 2"_s}));
    Click(u"FinalAllLeftBitBtn"_s);
    EXPECT_EQ(Lines(Clip2), QStringList({u"10 / 2"_s, u"12 / 1"_s}));

    ClickInFrame(Clip1, u"ClearAllBitBtn"_s);
    // With no source entries even the search button is off, since a search works on the list it
    // starts from.
    EXPECT_EQ(Enabled({u"Clip1SearchRightBitBtn"_s, u"Clip1SelectedRightBitBtn"_s,
                       u"Clip1AllRightBitBtn"_s}),
              QStringList());
    Mark(Clip2, {1});
    Click(u"Clip2SelectedLeftBitBtn"_s);
    EXPECT_EQ(Lines(Clip1), QStringList({u"12 / 1"_s}));
    Click(u"Clip2AllLeftBitBtn"_s);
    EXPECT_EQ(Lines(Clip1), QStringList({u"10 / 2"_s, u"12 / 1"_s}));
    EXPECT_TRUE(Button(u"Clip1AllRightBitBtn"_s)->isEnabled());

    // "Show all data files" reads the directories again.
    Click(u"UpdateBitBtn"_s);
    EXPECT_EQ(Lines(Clip1), AllFiles);
}

// A double click copies one line to the next list, and from the final selection back to Clipboard
// 2. The second half checks that removing entries counts as an unapplied change just as adding
// does.
TEST_F(DataManTest, DoubleClicksAndClearingTheFinalSelection) {
    Call(ListWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));

    DoubleClick(Clip1, 2);
    EXPECT_EQ(Lines(Clip2), QStringList({u"11 / 1"_s}));
    // The entry has reached only Clipboard 2; the final selection is unchanged, so there is
    // nothing to apply yet.
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    DoubleClick(Clip2, 0);
    EXPECT_EQ(Lines(Final), QStringList({u"11 / 1"_s}));
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Button(u"Clip2SelectedRightBitBtn"_s)->isEnabled()); // the entry stays marked

    ClickInFrame(Clip2, u"ClearAllBitBtn"_s);
    DoubleClick(Final, 0);
    EXPECT_EQ(Lines(Clip2), QStringList({u"11 / 1"_s}));
    EXPECT_TRUE(Button(u"Clip2AllRightBitBtn"_s)->isEnabled());

    // Emptying the final selection is a change to apply, too.
    Click(u"ApplyBitBtn"_s);
    // Confirms the starting point: only if Apply is off here does its being on after the clearing
    // prove that the clearing switched it on.
    ASSERT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    Mark(Final, {0});
    ClickInFrame(Final, u"ClearSelectedBitBtn"_s);
    EXPECT_TRUE(Lines(Final).isEmpty());
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_FALSE(Button(u"FinalAllLeftBitBtn"_s)->isEnabled());
    // Clipboard 2 still holds "11 / 1", which refills the final selection so that "Clear all" also
    // starts from a list with an entry.
    Click(u"Clip2AllRightBitBtn"_s);
    Click(u"ApplyBitBtn"_s);
    ClickInFrame(Final, u"ClearAllBitBtn"_s);
    EXPECT_TRUE(Lines(Final).isEmpty());
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
}

TEST_F(DataManTest, ApplyHandsTheFinalSelectionToTheRoleAndBringsTheWindowForward) {
    // Type, set and number have to equal the arguments of Call below, so that the data set stored
    // here is the one found for the role.
    const TDataSetRole sample{SampleN, 1, 4};
    Placeholder(AniWindow).SetDataSet(sample, Names({{11, 1}}));
    Call(AniWindow, SampleN, 1, 4);
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"Data reduction\""_s);
    EXPECT_EQ(Button(u"ApplyBitBtn"_s)->text(), u"Apply to \"No. 4\""_s);
    EXPECT_EQ(Lines(Final), QStringList({u"11 / 1"_s}));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));
    Click(u"Clip1AllRightBitBtn"_s);
    Mark(Clip2, {0, 3});
    Click(u"Clip2SelectedRightBitBtn"_s);
    // Minimized beforehand, so that being restored can be seen as an effect of Apply.
    AniComFileForm->showMinimized();
    Click(u"ApplyBitBtn"_s);

    EXPECT_EQ(
        LoadDataSetCalls(AniWindow),
        QStringList({u"D0000010.001 D0000011.001 D0000012.001,"_s + RoleText(SampleN, 1, 4)}));
    EXPECT_FALSE(AniComFileForm->isMinimized());
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_EQ(Lines(Final), QStringList({u"10 / 1"_s, u"11 / 1"_s, u"12 / 1"_s}));

    // Applied: closing asks nothing.
    Click(u"CloseBitBtn"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_FALSE(WindowOpen[DataManWindow]);
}

// The result of LoadDataSet decides what Apply does next. On failure the window stays minimized,
// the final selection is kept and Apply stays on, so the same list can be sent again without
// selecting anew.
TEST_F(DataManTest, AFailedApplyLeavesTheWindowBehindAndApplyOffered) {
    Placeholder(RadialWindow).LoadDataSetResult = ResultNotOK;
    Call(RadialWindow);
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);
    RadialForm->showMinimized();
    Click(u"ApplyBitBtn"_s);
    EXPECT_EQ(LoadDataSetCalls(RadialWindow).size(), 1);
    EXPECT_TRUE(RadialForm->isMinimized());
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_EQ(Lines(Final), AllFiles);

    // Once the window takes the list, Apply has done its work.
    Placeholder(RadialWindow).LoadDataSetResult = ResultOK;
    Click(u"ApplyBitBtn"_s);
    // The count includes the failed attempt, so 2 means that the second click sent the list once
    // more.
    EXPECT_EQ(LoadDataSetCalls(RadialWindow).size(), 2);
    EXPECT_FALSE(RadialForm->isMinimized());
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
}

// The caption names the window, while the button names the role where there is one: TransWindow
// with SampleN and number 7 in German gives "Transmission" in the caption and "Nr. 7" on the
// button. For PolarisWindow the number alone selects the button text. All rows run in one session
// of the data manager, each call retargeting it.
TEST_F(DataManTest, CaptionAndApplyButtonNameTheWindowAndTheRole) {
    struct TCase {
        TSubWindow Window;
        TReductionType Type;
        std::int32_t Number;
        TLanguage Language;
        QString Caption;
        QString Apply;
    };
    const QString none = QString::number(UndefinedInteger);
    // The order matters for the last row: MergeWindow expects the texts left by the row directly
    // before it, so nothing may be inserted between the two.
    const TCase cases[] = {
        {AniplotWindow, NoReduction, 0, English, u"Plot and Mask"_s, u"Plot and Mask"_s},
        {AniWindow, Cadmium, UndefinedInteger, English, u"Data reduction"_s, u"Cadmium"_s},
        {TransWindow, Empty, UndefinedInteger, German, u"Transmission"_s, u"Leer"_s},
        {TransWindow, SampleN, 7, German, u"Transmission"_s, u"Nr. 7"_s},
        {PolarisWindow, NoReduction, 0, English, u"Polarization analysis"_s, u"Available"_s},
        {PolarisWindow, NoReduction, 0, Spanish, u"~Polarization analysis"_s, u"Disponibles"_s},
        {PolarisWindow, NoReduction, 2, English, u"Polarization analysis"_s, u"Empty"_s},
        {PolarisWindow, NoReduction, 5, English, u"Polarization analysis"_s, u"Off / On"_s},
        {PolarisWindow, NoReduction, 9, English, u"Polarization analysis"_s, u"Off / On"_s},
        {PolarisWindow, NoReduction, 11, English, u"Polarization analysis"_s, QString()},
        {ModifyWindow, NoReduction, 1, German, u"Ändern"_s, u"Ändern"_s},
        {AniDataGroupWindow, NoReduction, UndefinedInteger, Spanish,
         u"Seleccionar varias muestras para la reducción de datos"_s,
         u"Seleccionar varias muestras"_s},
        // The merge window keeps the texts of the window before it.
        {MergeWindow, Cadmium, 0, Spanish,
         u"Seleccionar varias muestras para la reducción de datos"_s,
         u"Seleccionar varias muestras"_s},
    };
    // Indexed by TLanguage, like applyStart below, so the entries have to stand in the order of
    // that enum: English, German, Spanish.
    const QString captionStart[] = {u" Tolvane - Data manager for "_s,
                                    u" Tolvane - Datenmanager für "_s,
                                    u" Tolvane - Gestor de datos para "_s};
    const QString applyStart[] = {u"Apply to "_s, u"Zuweisen an "_s, u"Aplicar a "_s};
    for (const TCase& c : cases) {
        GlobalSettings.Language = c.Language;
        Call(c.Window, c.Type, UndefinedInteger, c.Number);
        // The window and number are printed on failure, because the assertion itself does not tell
        // which row of the table was running.
        EXPECT_EQ(DataManForm->windowTitle(), captionStart[c.Language] + u'"' + c.Caption + u'"')
            << int(c.Window) << " " << c.Number;
        EXPECT_EQ(Button(u"ApplyBitBtn"_s)->text(), applyStart[c.Language] + u'"' + c.Apply + u'"')
            << int(c.Window) << " " << c.Number;
    }
    // Switches the language without a new call, which shows that the button texts follow
    // UpdateLanguage alone.
    GlobalSettings.Language = German;
    ServiceOf<TLanguageService>(DataManForm)->UpdateLanguage();
    EXPECT_EQ(Button(u"Clip1SearchRightBitBtn"_s)->text(), u">> Suchen >>"_s);
    EXPECT_EQ(Button(u"FinalAllLeftBitBtn"_s)->text(), u"<< Alle <<"_s);
    EXPECT_EQ(Button(u"UpdateBitBtn"_s)->text(), u"Alle Datenfiles zeigen"_s);
}

// Calls the data manager for another window while it holds unapplied changes and the files on disk
// have changed. The final selection belongs to the target and is replaced; the clipboards belong
// to the user and are only reduced to files that still exist.
TEST_F(DataManTest, RetargetingReplacesTheFinalSelectionAndReadsTheDirectoriesAgain) {
    Placeholder(AniWindow).SetDataSet({Water, UndefinedInteger, UndefinedInteger},
                                      Names({{10, 1}}));
    Placeholder(IsoplotWindow).SetDataSet({}, Names({{12, 1}, {13, 1}}));
    Call(AniWindow, Water);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));
    // Marks "10 / 2" and "11 / 1". The first is deleted below and the second stays, so lists and
    // marks must shrink to "11 / 1".
    Mark(Clip1, {1, 2});
    Click(u"Clip1SelectedRightBitBtn"_s);
    Mark(Clip2, {1});
    Click(u"Clip2AllRightBitBtn"_s);
    ASSERT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
    // Meanwhile a run writes a file and another one is deleted.
    WriteFile(u"work/D0000020.001"_s, "%File\r\n");
    ASSERT_TRUE(QFile::remove(PathOf(u"work/D0000010.002"_s)));

    Call(IsoplotWindow);
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"Plot and Merge\""_s);
    // "13 / 1" has no file, yet it stays: the final selection comes from the window's data set and
    // is not filtered by the directories as the clipboards are.
    EXPECT_EQ(Lines(Final), QStringList({u"12 / 1"_s, u"13 / 1"_s}));
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Messages->Shown.empty()); // nothing was asked about the unapplied selection
    // The files as they are now; the user's lists and marks as far as their files are left.
    EXPECT_EQ(Lines(Clip1), QStringList({u"10 / 1"_s, u"11 / 1"_s, u"12 / 1"_s, u"20 / 1"_s}));
    EXPECT_EQ(Marked(Clip1), QStringList({u"11 / 1"_s}));
    EXPECT_EQ(Lines(Clip2), QStringList({u"11 / 1"_s}));
    EXPECT_EQ(Marked(Clip2), QStringList({u"11 / 1"_s}));
    EXPECT_EQ(Enabled({u"Clip1SelectedRightBitBtn"_s, u"Clip2SelectedRightBitBtn"_s}),
              QStringList({u"Clip1SelectedRightBitBtn"_s, u"Clip2SelectedRightBitBtn"_s}));
    // Changed files: the search starts from all of them again; the same files: it keeps the
    // range the user chose, unless the user asks for all files.
    EXPECT_TRUE(Search().DataDirectoryJustUpdated);
    // Reset by hand, so that the next check shows whether the call itself sets the flag again.
    Search().DataDirectoryJustUpdated = false;
    Call(AniWindow, Water);
    EXPECT_FALSE(Search().DataDirectoryJustUpdated);
    Click(u"UpdateBitBtn"_s);
    EXPECT_TRUE(Search().DataDirectoryJustUpdated);
    EXPECT_EQ(Marked(Clip1), QStringList({u"11 / 1"_s}));
}

// Scroll position, goto text and marks must survive a call for another role or window. The 60
// added files make the list longer than its visible part, without which scrolling could not be
// observed.
TEST_F(DataManTest, ACallWhileItIsOpenLeavesClipboard1WhereTheUserWas) {
    for (std::int32_t run = 100; run < 160; ++run) {
        TDataFileName name;
        ASSERT_EQ(MakeDataFileName(run, 1, name), ResultOK);
        WriteFile(u"work/"_s + name.FullName, "%File\r\n");
    }
    auto* gotoEdit = Find<TFileNamesManagerFrame>(Clip1)->findChild<QLineEdit*>(u"GotoEdit"_s);
    ASSERT_NE(gotoEdit, nullptr);
    // The text of the line at the upper left corner of the viewport, that is, the first one
    // visible.
    const auto topLine = [] { return ListOf(Clip1)->indexAt(QPoint(1, 1)).data().toString(); };
    // True only if the whole rectangle of the last line is inside the viewport. The list is sorted
    // by number, so this is the file with the highest one.
    const auto lastLineShown = [] {
        QListWidget* list = ListOf(Clip1);
        return list->viewport()->rect().contains(
            list->visualItemRect(list->item(list->count() - 1)));
    };

    // Opening shows the newest files.
    Call(AniWindow, Water);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));
    EXPECT_TRUE(lastLineShown());
    Mark(Clip1, {24, 27});
    QTest::keyClicks(gotoEdit, u"120"_s);
    ASSERT_EQ(topLine(), u"120 / 1"_s);

    // The next row's button, the same files: everything stays.
    Call(AniWindow, SampleN, 1, 2);
    EXPECT_EQ(topLine(), u"120 / 1"_s);
    EXPECT_EQ(gotoEdit->text(), u"120"_s);
    EXPECT_EQ(Marked(Clip1), QStringList({u"120 / 1"_s, u"123 / 1"_s}));

    // A run wrote files and one was deleted: the file at the top stays there.
    WriteFile(u"work/D0000110.002"_s, "%File\r\n");
    WriteFile(u"work/D0000200.001"_s, "%File\r\n");
    ASSERT_TRUE(QFile::remove(PathOf(u"work/D0000101.001"_s)));
    Call(IsoplotWindow);
    // There were 4 + 60 = 64 names; two were written and one deleted, which gives 65.
    EXPECT_EQ(Lines(Clip1).size(), 65);
    EXPECT_EQ(topLine(), u"120 / 1"_s);
    EXPECT_EQ(gotoEdit->text(), u"120"_s);
    EXPECT_EQ(Marked(Clip1), QStringList({u"120 / 1"_s, u"123 / 1"_s}));

    // "Show all data files" and a new opening show the newest files again.
    Click(u"UpdateBitBtn"_s);
    EXPECT_TRUE(lastLineShown());
    // Moves away from the end, so that the check after reopening cannot pass merely because the
    // old position was kept.
    ListOf(Clip1)->scrollToTop();
    Click(u"CloseBitBtn"_s);
    Call(IsoplotWindow);
    EXPECT_TRUE(lastLineShown());
}

// For number 1 of AniplotWindow the buttons from Clipboard 2 to the final selection are hidden,
// and a double click is the way left to fill it. For number 0 they must come back, so hiding them
// may not outlast the call.
TEST_F(DataManTest, TheViewersSelectedFilesComeOnlyFromItsAvailableFilesByDoubleClick) {
    const QStringList toFinal = {u"Clip2SearchRightBitBtn"_s, u"Clip2SelectedRightBitBtn"_s,
                                 u"Clip2AllRightBitBtn"_s};
    Call(AniplotWindow, NoReduction, UndefinedInteger, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));
    // isHidden() reports whether the button itself was hidden, while isVisible() would also depend
    // on its parents.
    for (const QString& name : toFinal)
        EXPECT_TRUE(Button(name)->isHidden()) << name.toStdString();
    Click(u"Clip1AllRightBitBtn"_s);
    DoubleClick(Clip2, 2);
    EXPECT_EQ(Lines(Final), QStringList({u"11 / 1"_s}));
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());
    Click(u"ApplyBitBtn"_s);
    EXPECT_EQ(LoadDataSetCalls(AniplotWindow),
              QStringList({u"D0000011.001,"_s + RoleText(NoReduction, UndefinedInteger, 1)}));
    Click(u"CloseBitBtn"_s);

    Call(AniplotWindow, NoReduction, UndefinedInteger, 0);
    for (const QString& name : toFinal)
        EXPECT_FALSE(Button(name)->isHidden()) << name.toStdString();
}

// Leaves the final selection changed but not applied and closes in two ways, by the button and by
// the form's own close(). Both must ask; "No" keeps the window and its open flag, "Yes" drops the
// selection.
TEST_F(DataManTest, ClosingWithAnUnappliedSelectionAsksFirst) {
    Call(TestWindow);
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);

    Messages->Answers = {ModalResultNo};
    Click(u"CloseBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, CloseQuestion);
    EXPECT_EQ(Messages->Shown[0].Buttons, YesNo);
    EXPECT_EQ(Messages->Shown[0].Image, Question);
    EXPECT_TRUE(DataManForm->isVisible());
    EXPECT_TRUE(WindowOpen[DataManWindow]);

    Messages->Answers = {ModalResultYes};
    DataManForm->close();
    // The record is not cleared in between, so 2 means one question for each attempt to close.
    EXPECT_EQ(Messages->Shown.size(), 2u);
    EXPECT_FALSE(DataManForm->isVisible());
    EXPECT_FALSE(WindowOpen[DataManWindow]);

    // Opening again starts with an empty Clipboard 2.
    Call(TestWindow);
    EXPECT_TRUE(Lines(Clip2).isEmpty());
    EXPECT_FALSE(Button(u"Clip2AllLeftBitBtn"_s)->isEnabled());
}

// Closes the served windows one after another. The data manager moves on to another open window
// and loads that window's data set, and it closes when only windows it does not serve are left.
TEST_F(DataManTest, ClosingTheServedWindowHandsTheDataManagerOnOrClosesIt) {
    // Each window gets a different file under the same role, so the final selection tells which
    // window was taken over: "12 / 1" for the list window, "10 / 2" for data reduction.
    Placeholder(ListWindow).SetDataSet({Cadmium, 1, 0}, Names({{12, 1}}));
    Placeholder(AniWindow).SetDataSet({Cadmium, 1, 0}, Names({{10, 2}}));
    for (TSubWindow window : {AniWindow, ListWindow, ListmodeWindow, ImportWindow})
        OpenToolWindow(ToolWindowOf(window), window, SubWindowOptionNone);
    // The selection made next is left unapplied on purpose, to show that handing over drops it
    // without a question.
    Call(RadialWindow, NoReduction, 1, UndefinedInteger);
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);

    // The open window with the highest number, not listmode or import; no question is asked.
    RadialForm->close();
    EXPECT_TRUE(WindowOpen[DataManWindow]);
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"List\""_s);
    EXPECT_EQ(Lines(Final), QStringList({u"12 / 1"_s}));
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());

    // Another window closing changes nothing.
    ImportForm->close();
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"List\""_s);

    ListForm->close();
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"Data reduction\""_s);
    EXPECT_EQ(Button(u"ApplyBitBtn"_s)->text(), u"Apply to \"Cadmium\""_s);
    EXPECT_EQ(Lines(Final), QStringList({u"10 / 2"_s}));

    // Listmode is still open at this point but does not count as a successor, so the data manager
    // closes instead of moving to it.
    AniComFileForm->close();
    EXPECT_FALSE(WindowOpen[DataManWindow]);
    EXPECT_FALSE(DataManForm->isVisible());
    EXPECT_TRUE(WindowOpen[ListmodeWindow]);
    EXPECT_TRUE(Messages->Shown.empty());
}

// No other window is open to take over, so closing the served window also tries to close the data
// manager, which asks about the unapplied selection. Answering "No" keeps it open without a
// target: Apply is off and caption and button name no window.
TEST_F(DataManTest, KeptOpenAfterItsWindowClosedItServesNoWindowUntilTheNextCall) {
    Call(ExportWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);
    Messages->Answers = {ModalResultNo};
    ExportForm->close();
    EXPECT_EQ(ShownMessages(), QStringList{CloseQuestion});
    EXPECT_FALSE(WindowOpen[ExportWindow]);
    EXPECT_TRUE(WindowOpen[DataManWindow]);
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    // It names no window any more, also after a language switch.
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager"_s);
    EXPECT_EQ(Button(u"ApplyBitBtn"_s)->text(), u"Apply to"_s);
    GlobalSettings.Language = German;
    ServiceOf<TLanguageService>(DataManForm)->UpdateLanguage();
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Datenmanager"_s);
    // Set back because the titles checked further down are the English ones.
    GlobalSettings.Language = English;

    // The closed window never receives the selection.
    Mark(Clip2, {0});
    Click(u"Clip2SelectedRightBitBtn"_s);
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_TRUE(LoadDataSetCalls(ExportWindow).isEmpty());
    EXPECT_FALSE(ExportForm->isVisible());
    // Nothing to apply any more: closing asks nothing.
    Click(u"CloseBitBtn"_s);
    // Still the one question from before, so this closing added none although the final selection
    // is not empty.
    EXPECT_EQ(Messages->Shown.size(), 1u);
    EXPECT_FALSE(WindowOpen[DataManWindow]);

    Call(ExportWindow);
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"Export\""_s);
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);
    Click(u"ApplyBitBtn"_s);
    // The count covers the whole test, so 1 also confirms that nothing was sent while the data
    // manager had no target.
    EXPECT_EQ(LoadDataSetCalls(ExportWindow).size(), 1);
}

// The role is looked up again when applying, not only when connecting. If it is gone, LoadDataSet
// is not called, the window is not brought forward and the selection remains to be applied.
TEST_F(DataManTest, AnApplyToARoleThatIsGoneIsRefused) {
    const TDataSetRole sample{SampleN, 0, 3};
    Call(TransWindow, SampleN, 0, 3);
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);
    Placeholder(TransWindow).DropDataSet(sample); // the sample row was deleted meanwhile
    TransComFileForm->showMinimized();
    Click(u"ApplyBitBtn"_s);
    EXPECT_TRUE(LoadDataSetCalls(TransWindow).isEmpty());
    EXPECT_TRUE(TransComFileForm->isMinimized());
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());

    // Called for a role the window no longer has, the final selection starts empty.
    Call(TransWindow, SampleN, 0, 3);
    EXPECT_TRUE(Lines(Final).isEmpty());
}

// Loading can process window messages, so the user may act in the middle of an Apply. A second
// Apply and closing either window must have no effect until the first one has finished.
TEST_F(DataManTest, ApplyRunsOnceAtATimeAndTheDataManagerStaysWhileItRuns) {
    Call(CalibrationWindow);
    Click(u"Clip1AllRightBitBtn"_s);
    Click(u"Clip2AllRightBitBtn"_s);
    TRecordingToolForm& calibration = Placeholder(CalibrationWindow);
    bool applyStillEnabled = false;
    // The placeholder runs this inside LoadDataSet. It captures a local variable by reference, so
    // no load may happen after the test body has ended.
    calibration.DuringLoadDataSet = [&] {
        // Window messages run while the files are read: the user clicks again and tries to
        // close both windows.
        applyStillEnabled = Button(u"ApplyBitBtn"_s)->isEnabled();
        Click(u"ApplyBitBtn"_s);
        Click(u"CloseBitBtn"_s);
        CalibrationForm->close();
    };
    Click(u"ApplyBitBtn"_s);
    // Shows that the inner click met an enabled button. The single recorded call is therefore due
    // to the check for a running operation and not to the button being off.
    EXPECT_TRUE(applyStillEnabled);
    EXPECT_EQ(LoadDataSetCalls(CalibrationWindow).size(), 1);
    EXPECT_TRUE(WindowOpen[DataManWindow]);
    EXPECT_TRUE(DataManForm->isVisible());
    EXPECT_TRUE(WindowOpen[CalibrationWindow]);
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());
    EXPECT_FALSE(TOperationGuard::OperationRunning());
}

// A search copies only accepted names into the next list, and only if it was confirmed. The
// recorded calls also show what each search was given: the list it starts from and whether to
// begin with all files.
TEST_F(DataManTest, SearchesAddOnlyWhatTheSearchAccepted) {
    Call(ListWindow);
    EXPECT_TRUE(Search().DataDirectoryJustUpdated);
    Click(u"Clip1SearchRightBitBtn"_s); // not accepted
    EXPECT_TRUE(Lines(Clip2).isEmpty());

    Search().SearchModalResult = SearchModalResultOK;
    Search().AcceptedFileNames = Names({{10, 2}, {12, 1}});
    Click(u"Clip1SearchRightBitBtn"_s);
    EXPECT_EQ(Lines(Clip2), QStringList({u"10 / 2"_s, u"12 / 1"_s}));
    EXPECT_TRUE(Button(u"Clip2AllRightBitBtn"_s)->isEnabled());
    EXPECT_FALSE(Button(u"ApplyBitBtn"_s)->isEnabled());

    // Clipboard 2 holds two entries, but only the accepted "12 / 1" may reach the final selection.
    Search().AcceptedFileNames = Names({{12, 1}});
    Click(u"Clip2SearchRightBitBtn"_s);
    EXPECT_EQ(Lines(Final), QStringList({u"12 / 1"_s}));
    EXPECT_TRUE(Button(u"ApplyBitBtn"_s)->isEnabled());

    // The search sees the source list and, once after each reading of the directories, that
    // it should start from all files again.
    Click(u"UpdateBitBtn"_s);
    Click(u"Clip1SearchRightBitBtn"_s);
    const QString list = QString::number(ListWindow);
    // Four searches with two calls each. The argument of ShowModalSearch is 1 for the first search
    // after the directories were read and 0 for the next two; "Show all data files" makes it 1
    // again. The first search used the flag up although it was not accepted. The third starts from
    // Clipboard 2 and so gets only its two names.
    const std::vector<TRecordedCall> expected = {
        {u"SearchDataForm"_s,
         u"ConnectToCallingWindow"_s,
         {list, u"D0000010.001 D0000010.002 D0000011.001 D0000012.001"_s}},
        {u"SearchDataForm"_s, u"ShowModalSearch"_s, {u"1"_s}},
        {u"SearchDataForm"_s,
         u"ConnectToCallingWindow"_s,
         {list, u"D0000010.001 D0000010.002 D0000011.001 D0000012.001"_s}},
        {u"SearchDataForm"_s, u"ShowModalSearch"_s, {u"0"_s}},
        {u"SearchDataForm"_s, u"ConnectToCallingWindow"_s, {list, u"D0000010.002 D0000012.001"_s}},
        {u"SearchDataForm"_s, u"ShowModalSearch"_s, {u"0"_s}},
        {u"SearchDataForm"_s,
         u"ConnectToCallingWindow"_s,
         {list, u"D0000010.001 D0000010.002 D0000011.001 D0000012.001"_s}},
        {u"SearchDataForm"_s, u"ShowModalSearch"_s, {u"1"_s}},
    };
    EXPECT_EQ(Search().Calls(), expected);
}

// Asks for 200 more in width and 100 more in height. The width must stay at 728, and the extra
// height must go to the lists while the buttons at the bottom move down by the same amount.
TEST_F(DataManTest, TheWindowGrowsOnlyInHeightWithTheListsAndButtonsFollowing) {
    Call(ListWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DataManForm));
    const auto* clip1 = Find<TFileNamesManagerFrame>(Clip1);
    const QWidget* panel1 = Find(u"Buttons1Panel"_s);
    const QWidget* panel2 = Find(u"Buttons2Panel"_s);
    const int listHeight = clip1->height();
    const int applyTop = Button(u"ApplyBitBtn"_s)->y();

    DataManForm->resize(DataManForm->width() + 200, DataManForm->height() + 100);
    // Lets pending resize and layout events run before the new geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(DataManForm->width(), 728);
    EXPECT_EQ(clip1->height(), listHeight + 100);
    EXPECT_EQ(Find(Final)->height(), listHeight + 100);
    EXPECT_EQ(Button(u"ApplyBitBtn"_s)->y(), applyTop + 100);
    EXPECT_EQ(Button(u"CloseBitBtn"_s)->y(), applyTop + 100);
    // Compares the vertical centres: the button panel stays in the middle beside the list however
    // high the list becomes.
    EXPECT_EQ(panel1->y() + panel1->height() / 2, clip1->y() + clip1->height() / 2);
    EXPECT_EQ(panel2->y(), panel1->y());
    EXPECT_GE(DataManForm->minimumHeight(), 324);
}

TEST_F(DataManTest, MainProgramBringsTheMainWindowForward) {
    Call(ListWindow);
    // Minimized first, so that the click has a visible effect to check.
    MainForm->showMinimized();
    Click(u"MainProgramBitBtn"_s);
    EXPECT_FALSE(MainForm->isMinimized());
}
