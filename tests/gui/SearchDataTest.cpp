/*
 * Exercises the dialog that picks data files out of a list by run and extension range, by a
 * pattern of used and skipped runs, and by searching the files' headers. Open hands the dialog a
 * list of names and shows it; the helpers then type and click on its widgets and read back the
 * range, the info line and its picture. Where the accepted list matters, the steps are queued with
 * WhenShownModally, ShowModalSearch runs them, and GetFileNames gives the result. One test instead
 * goes through the data manager window, with the real search among recording doubles.
 */
#include "shell/SearchData.h"

#include "ModalDialogs.h"
#include "RecordingForms.h"
#include "TestSupport.h"
#include "app/ProductForms.h"
#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmFileNamesManager.h"
#include "shell/frmItemPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both ends are included and each name gets extension 1, so RunRange(95, 125) holds 31 names. A
// first above last gives an empty list.
TDataFileNames RunRange(std::int32_t first, std::int32_t last) {
    TDataFileNames names;
    for (std::int32_t run = first; run <= last; ++run)
        names.push_back(Name(run, 1));
    return names;
}

// Keeps order and duplicates and drops the extension, so one comparison checks which runs were
// accepted and in what sequence.
std::vector<std::int32_t> Runs(const TDataFileNames& names) {
    std::vector<std::int32_t> runs;
    for (const TDataFileName& name : names)
        runs.push_back(name.Run);
    return runs;
}

class SearchDataTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DataDirectoryRead = TempDir.path();
        // Set before the dialog is built and cleared only after it is destroyed, so the dialog
        // never exists without it.
        LoadSaveFileForm = &LoadSave;
        Dialog.emplace();
    }
    void TearDown() override {
        Dialog.reset();
        LoadSaveFileForm = nullptr;
    }

    // A fresh showing, as the data manager gives it.
    void Open(TSubWindow window, const TDataFileNames& names, bool rescanned = true) {
        // Calling show on a visible window does nothing, so it is hidden first to make each Open a
        // real new showing.
        Dialog->hide();
        Dialog->ConnectToCallingWindow(window, names);
        // Has to be set before show: the showing reads the flag to choose between resetting the
        // range and narrowing the old one, and then clears it.
        Dialog->DataDirectoryJustUpdated = rescanned;
        Dialog->show();
    }
    template <typename Control = QWidget>
    Control* Find(const QString& name) {
        // A failed lookup is recorded but does not stop the test, and callers use the pointer
        // straight away.
        auto* control = Dialog->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QString Text(const QString& label) { return Find<QLabel>(label)->text(); }
    QLineEdit* Edit(const QString& name) { return Find<QLineEdit>(name); }
    void Set(const QString& edit, const QString& text) {
        Edit(edit)->selectAll();
        QTest::keyClicks(Edit(edit), text);
    }
    QStringList Range() {
        // The order is lowest run, highest run, lowest extension, highest extension; the expected
        // lists in the tests follow it.
        return {Edit(u"MinRunEdit"_s)->text(), Edit(u"MaxRunEdit"_s)->text(),
                Edit(u"MinExtensionEdit"_s)->text(), Edit(u"MaxExtensionEdit"_s)->text()};
    }
    // Check boxes are wider than their text: they are clicked on their box.
    void Click(const QString& name) {
        auto* button = Find<QAbstractButton>(name);
        const QPoint at = qobject_cast<QCheckBox*>(button) != nullptr
                              ? QPoint(6, button->height() / 2)
                              : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    bool Enabled(const QString& name) { return Find(name)->isEnabled(); }
    // The picture of the info line: "info", "warning", "error" or "".
    QString Picture() {
        // Chopping "Image" off the first visible picture's name gives the word, for example
        // "ErrorImage" becomes "error". It is empty when no picture shows or the dialog is hidden.
        for (const char* name : {"InfoImage", "WarningImage", "ErrorImage"})
            if (Find(QString::fromLatin1(name))->isVisible())
                return QString::fromLatin1(name).chopped(5).toLower();
        return {};
    }
    TItemPanelFrame* Panel() { return Find<TItemPanelFrame>(u"SearchItemPanelFrame"_s); }
    QLineEdit* ItemEdit(const QString& name) { return Panel()->findChild<QLineEdit*>(name); }
    void Tick(const QString& key) {
        // The key is the ending shared by the widgets of one item: "CommentComment" names
        // ScreenCheckBoxCommentComment here and ScreenMinEditCommentComment for its text. The
        // click lands near the left edge, on the box itself.
        QTest::mouseClick(Panel()->findChild<QCheckBox*>(u"ScreenCheckBox"_s + key), Qt::LeftButton,
                          {}, {6, 8});
    }

    TRecordingMessages Messages;
    TRecordingProgress Progress;
    TLoadSaveFileForm LoadSave;
    // Optional so that SetUp can build it after the settings and LoadSaveFileForm are in place,
    // and TearDown can destroy it before that pointer is cleared.
    std::optional<TSearchDataForm> Dialog;
};

} // namespace

TEST_F(SearchDataTest, ARunPatternThinsTheRangeItStartsFrom) {
    GlobalSettings.Language = German;
    Open(ListWindow, RunRange(95, 125));
    EXPECT_EQ(Dialog->windowTitle(), u" Tolvane - Suchen für \"Listen\""_s);
    EXPECT_EQ(Range(), QStringList({u"95"_s, u"125"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(Text(u"RunsAvailableLabel"_s), u"Verfügbar: 95 -> 125"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"31 Datenfiles sind ausgewählt."_s);
    EXPECT_FALSE(Enabled(u"PatternUseEdit"_s));

    GlobalSettings.Language = English;
    // Carries the changed setting over to a dialog that is already open.
    Dialog->UpdateLanguage();
    Set(u"MinRunEdit"_s, u"100"_s);
    Set(u"MaxRunEdit"_s, u"120"_s);
    // The box writes straight through to the global setting, and it is what unlocks the pattern
    // fields.
    Click(u"PatternCheckBox"_s);
    EXPECT_TRUE(GlobalSettings.ExtractRunPattern);
    EXPECT_TRUE(Enabled(u"PatternUseEdit"_s));
    EXPECT_EQ(Text(u"Pattern1Label"_s), u"Starting with Run 100, alternately use"_s);
    // Use 2 and skip 3 repeat every five runs from 100, the lowest run: 100, 101, 105, 106, 110,
    // 111, 115, 116 and 120 make nine up to 120. Skip starts at 1, so two steps up reach 3.
    Set(u"PatternUseEdit"_s, u"2"_s);
    Find<QSpinBox>(u"PatternSkipUpDown"_s)->stepUp();
    Find<QSpinBox>(u"PatternSkipUpDown"_s)->stepUp();
    EXPECT_EQ(Edit(u"PatternSkipEdit"_s)->text(), u"3"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"9 data files are selected."_s);
    EXPECT_EQ(Picture(), u"info"_s);
    // 105 is five runs after 100 and starts a new group of two. 107 is two further on and falls in
    // the skipped part.
    EXPECT_TRUE(Dialog->RunInPattern(105));
    EXPECT_FALSE(Dialog->RunInPattern(107));

    // Each showing starts the pattern afresh from 1 and 1; the range stays.
    Dialog->hide();
    // The pattern fields are filled in again inside the modal showing, because values set earlier
    // would be back at 1 by then. The range 100 to 120 is not touched and still counts. The click
    // on AllBitBtn is what ends ShowModalSearch with OK.
    WhenShownModally(&*Dialog, [this] {
        EXPECT_EQ(Edit(u"PatternUseEdit"_s)->text(), u"1"_s);
        Set(u"PatternUseEdit"_s, u"2"_s);
        Set(u"PatternSkipEdit"_s, u"3"_s);
        Click(u"AllBitBtn"_s);
    });
    EXPECT_EQ(Dialog->ShowModalSearch(), SearchModalResultOK);
    EXPECT_EQ(Runs(Dialog->GetFileNames()),
              (std::vector<std::int32_t>{100, 101, 105, 106, 110, 111, 115, 116, 120}));
}

TEST_F(SearchDataTest, WrongRangesAndPatternsAcceptNothing) {
    Open(RadialWindow, RunRange(10, 20));
    // The arrows take their limits from the list, so the lowest run cannot go under 10, while the
    // highest has room to drop from 20 to 19.
    Find<QSpinBox>(u"MinRunUpDown"_s)->stepDown(); // not below what is available
    EXPECT_EQ(Edit(u"MinRunEdit"_s)->text(), u"10"_s);
    Find<QSpinBox>(u"MaxRunUpDown"_s)->stepDown();
    EXPECT_EQ(Edit(u"MaxRunEdit"_s)->text(), u"19"_s);

    // Typing can reach values the arrows cannot. 21 lies above the highest run of 19, so the range
    // is an error and every way to accept or refine it is locked.
    Set(u"MinRunEdit"_s, u"21"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"Invalid range selection."_s);
    EXPECT_EQ(Picture(), u"error"_s);
    for (const char* name : {"AllBitBtn", "SearchBitBtn", "PatternCheckBox", "SearchCheckBox"})
        EXPECT_FALSE(Enabled(QString::fromLatin1(name))) << name;
    // Brings back the full range of the list, which also clears the error.
    Click(u"AllAvailableBitBtn"_s);
    EXPECT_EQ(Range(), QStringList({u"10"_s, u"20"_s, u"1"_s, u"1"_s}));
    EXPECT_TRUE(Enabled(u"AllBitBtn"_s));

    Click(u"PatternCheckBox"_s);
    // A skip of 0 is refused as a pattern, though the range itself is fine.
    Set(u"PatternSkipEdit"_s, u"0"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"Invalid pattern selection."_s);
    EXPECT_EQ(Picture(), u"error"_s);
    EXPECT_FALSE(Enabled(u"AllBitBtn"_s));
    EXPECT_TRUE(Enabled(u"PatternSkipEdit"_s)); // so that it can be mended
    // Use 1 and skip 1 from run 10 to 20 take 10, 12, 14, 16, 18 and 20, which makes six.
    Set(u"PatternSkipEdit"_s, u"1"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"6 data files are selected."_s);
    Click(u"PatternCheckBox"_s);

    // A range that holds no file: the warning, and nothing to accept.
    Open(RadialWindow, {Name(10, 1), Name(20, 2)});
    // The highest run of 15 drops 20 / 2 and the lowest extension of 2 drops 10 / 1. Each limit is
    // valid by itself, so the picture is a warning and not an error.
    Set(u"MaxRunEdit"_s, u"15"_s);
    Set(u"MinExtensionEdit"_s, u"2"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"0 data files are selected."_s);
    EXPECT_EQ(Picture(), u"warning"_s);
    EXPECT_FALSE(Enabled(u"AllBitBtn"_s));
    Dialog->reject();
}

TEST_F(SearchDataTest, ARangeIsResetAfterARescanAndOtherwiseNarrowedToTheNewList) {
    Open(ListWindow, RunRange(10, 30));
    Set(u"MinRunEdit"_s, u"15"_s);
    Set(u"MaxRunEdit"_s, u"25"_s);
    Dialog->hide();
    // Without a rescan the typed range 15 to 25 is kept as far as the new list 20 to 40 allows,
    // which leaves 20 to 25. With a rescan the typed range is forgotten and the list's own limits
    // return.
    Open(ListWindow, RunRange(20, 40), false);
    EXPECT_EQ(Range(), QStringList({u"20"_s, u"25"_s, u"1"_s, u"1"_s}));
    Dialog->hide();
    Open(ListWindow, RunRange(20, 40), true);
    EXPECT_EQ(Range(), QStringList({u"20"_s, u"40"_s, u"1"_s, u"1"_s}));
    // Used up by the showing, so a later showing keeps the range unless the flag is set again.
    EXPECT_FALSE(Dialog->DataDirectoryJustUpdated);
    Dialog->reject();
}

TEST_F(SearchDataTest, SearchingHeadersAcceptsWhatMatchesAndStaysOpenWhenNothingDoes) {
    // Runs 1, 3 and 4 get this header, whose comment contains "ab" in the middle of "xaby". Run 2
    // has no comment section, so it can never match on that item.
    const char* cold = "%File\r\nType=SANSDRaw\r\n%Sample\r\nSampleName=ice\r\n"
                       "%Comment\r\nxaby\r\n";
    WriteFile(u"D0000001.001"_s, cold);
    WriteFile(u"D0000002.001"_s, "%File\r\nType=SANSDRaw\r\n%Sample\r\nSampleName=water\r\n");
    WriteFile(u"D0000003.001"_s, cold);
    WriteFile(u"D0000004.001"_s, cold);
    GlobalSettings.Language = Spanish;
    Open(MergeWindow, RunRange(1, 4));
    EXPECT_EQ(Dialog->windowTitle(), u" Tolvane - Buscar \"Unión de graficas\""_s);
    GlobalSettings.Language = English;
    Dialog->UpdateLanguage();

    // Switches the dialog from accepting the range to searching it: the plain accept button is
    // locked, and the search button waits until at least one item is ticked.
    Click(u"SearchCheckBox"_s);
    EXPECT_TRUE(GlobalSettings.SearchDataFiles);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"4 data files can be searched."_s);
    EXPECT_FALSE(Enabled(u"AllBitBtn"_s));
    EXPECT_FALSE(Enabled(u"SearchBitBtn"_s)); // no item chosen yet
    EXPECT_TRUE(Enabled(u"RegularExpressionsCheckBox"_s));
    Tick(u"CommentComment"_s);
    EXPECT_TRUE(Enabled(u"SearchBitBtn"_s));

    // An invalid expression stops the search with its message.
    ItemEdit(u"ScreenMinEditCommentComment"_s)->setText(u"(ab"_s);
    Click(u"SearchBitBtn"_s);
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, u"\"(ab\" is not a valid regular expression."_s);
    EXPECT_TRUE(Progress.Finished.isEmpty());

    // A substring when expressions are off: nothing found, the dialog stays.
    Click(u"RegularExpressionsCheckBox"_s);
    EXPECT_FALSE(GlobalSettings.RegularExpressions);
    // With expressions off the text is taken literally. All four files are gone through, as the
    // progress maximum shows, and with no match there is nothing to accept, so the dialog stays
    // open.
    ItemEdit(u"ScreenMinEditCommentComment"_s)->setText(u"zz"_s);
    Click(u"SearchBitBtn"_s);
    EXPECT_EQ(Progress.Finished, QStringList{u"No matching data files have been found."_s});
    EXPECT_EQ(Progress.Maximum, 4);
    EXPECT_TRUE(Dialog->isVisible());

    Dialog->hide();
    // The item ticked earlier is still in force after hiding, so only its text changes. "ab" is
    // found inside "xaby", which leaves out run 2, and a successful search closes the dialog with
    // OK.
    WhenShownModally(&*Dialog, [this] {
        ItemEdit(u"ScreenMinEditCommentComment"_s)->setText(u"ab"_s);
        Click(u"SearchBitBtn"_s);
    });
    EXPECT_EQ(Dialog->ShowModalSearch(), SearchModalResultOK);
    EXPECT_EQ(Runs(Dialog->GetFileNames()), (std::vector<std::int32_t>{1, 3, 4}));
    EXPECT_EQ(Progress.Finished.last(),
              u"3 matching data files have been added to the clipboard."_s);

    // Cleared, the search box leaves only "Accept all selected".
    Dialog->show();
    // The search mode outlives the accepted search and is still on at the next showing. Clearing
    // it locks the items but does not need them unticked.
    EXPECT_TRUE(Find<QCheckBox>(u"SearchCheckBox"_s)->isChecked());
    Click(u"SearchCheckBox"_s);
    EXPECT_TRUE(Enabled(u"AllBitBtn"_s));
    EXPECT_FALSE(Enabled(u"SearchBitBtn"_s));
    EXPECT_FALSE(Panel()->findChild<QCheckBox*>(u"ScreenCheckBoxCommentComment"_s)->isEnabled());
    Dialog->reject();
}

TEST_F(SearchDataTest, ThePresetPageHidesTheAcceptButtons) {
    Open(ListWindow, RunRange(1, 2));
    auto* pages = Panel()->findChild<QTabWidget*>(u"ItemPageControl"_s);
    // Search mode is on, so SearchBitBtn would be in use on the first page. The second page hides
    // both buttons rather than locking them, and going back shows them again.
    Click(u"SearchCheckBox"_s);
    pages->setCurrentIndex(1);
    EXPECT_FALSE(Find(u"AllBitBtn"_s)->isVisible());
    EXPECT_FALSE(Find(u"SearchBitBtn"_s)->isVisible());
    pages->setCurrentIndex(0);
    EXPECT_TRUE(Find(u"SearchBitBtn"_s)->isVisible());
    Dialog->reject();
}

// ---------------------------------------------------------------------------------------------

namespace {

// The doubles of the tool windows with the program's search.
class TFactoryWithTheSearch final : public TRecordingFormFactory {
public:
    // Only the search dialog is the real one; every other dialog falls through to the recording
    // base class. That keeps the test to the data manager and the search it opens.
    std::unique_ptr<QWidget> CreateDialog(TDialog dialog) override {
        if (dialog == SearchDataDialog)
            return ProductFormFactory().CreateDialog(dialog);
        return TRecordingFormFactory::CreateDialog(dialog);
    }
};

} // namespace

TEST_F(SearchDataTest, TheDataManagersSearchButtonsUseTheSearch) {
    for (const char* name : {"D0000010.001", "D0000011.001", "D0000012.001"})
        WriteFile(QString::fromLatin1(name), "%File\r\nType=SANSDRaw\r\n");
    TFactoryWithTheSearch factory;
    CreateForms({});
    // Checks that the factory's choice took effect: had a double been created, the cast below
    // would give null and be dereferenced.
    ASSERT_NE(qobject_cast<TSearchDataForm*>(SearchDataForm), nullptr);
    OpenToolWindow(ToolWindowOf(ListWindow), ListWindow, SubWindowOptionNone);
    DataManager()->ConnectToCallingWindow(ListWindow, NoReduction, UndefinedInteger,
                                          UndefinedInteger);
    auto* search = qobject_cast<TSearchDataForm*>(SearchDataForm);
    // Queued before the button is pressed, because the click on the data manager's button does not
    // return until the search has closed. Lowering the highest run to 11 leaves out run 12.
    WhenShownModally(search, [search] {
        auto* edit = search->findChild<QLineEdit*>(u"MaxRunEdit"_s);
        edit->selectAll();
        QTest::keyClicks(edit, u"11"_s);
        QTest::mouseClick(search->findChild<QPushButton*>(u"AllBitBtn"_s), Qt::LeftButton);
    });
    QTest::mouseClick(DataManForm->findChild<QPushButton*>(u"Clip1SearchRightBitBtn"_s),
                      Qt::LeftButton);
    // The button is in the first clipboard's group, but the files it finds are expected in the
    // second one. Lines read as run / extension.
    auto* clip2 = DataManForm->findChild<TFileNamesManagerFrame*>(u"Clip2FileNamesManagerFrame"_s);
    EXPECT_EQ(EntriesListBoxLines(clip2->findChild<QListWidget*>(u"EntriesListBox"_s)),
              QStringList({u"10 / 1"_s, u"11 / 1"_s}));
    // Shows that the data manager passed on the window it was connected to.
    EXPECT_EQ(search->windowTitle(), u" Tolvane - Search for \"List\""_s);
    DestroyForms();
}

// Pictures to look at: a run pattern, and a header search with an item in German. Written when
// TOLVANE_SHOTS names a folder.
TEST_F(SearchDataTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Open(ListWindow, RunRange(95, 125));
    Set(u"MinRunEdit"_s, u"100"_s);
    Set(u"MaxRunEdit"_s, u"120"_s);
    Click(u"PatternCheckBox"_s);
    Set(u"PatternUseEdit"_s, u"2"_s);
    Set(u"PatternSkipEdit"_s, u"3"_s);
    QTest::qWait(50);
    EXPECT_TRUE(Dialog->grab().save(folder + u"/search_pattern.png"_s));
    // The pattern setting is global, so it is switched off again before the second picture.
    Click(u"PatternCheckBox"_s);
    Dialog->hide();

    GlobalSettings.Language = German;
    // No rescan is claimed, so the range 100 to 120 from the first picture stays in the second
    // one.
    Open(ListWindow, RunRange(95, 125), false);
    Click(u"SearchCheckBox"_s);
    Tick(u"SampleSampleName"_s);
    Tick(u"SampleTemperature"_s);
    ItemEdit(u"ScreenMinEditSampleSampleName"_s)->setText(u"ice"_s);
    QTest::qWait(50);
    EXPECT_TRUE(Dialog->grab().save(folder + u"/search_items_german.png"_s));
    Click(u"SearchCheckBox"_s);
    Dialog->reject();
}
