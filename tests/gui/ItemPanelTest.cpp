/*
 * Drives an item chooser panel with mouse clicks, typed keys and direct calls, and checks the
 * boxes, labels, value fields and preset text it shows. The fixture puts the panel in a window and
 * designs it for one use and for the detector set in GlobalSettings. Widgets are found by object
 * name, a prefix plus block and item, as in ScreenMinEdit with SampleTemperature. Ticking a box
 * adds a value row, CheckAndUseItems turns the rows into UsedItems, and the preset page turns them
 * into text that can be saved, loaded and applied back.
 */
#include "ModalDialogs.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmItemPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// SetUp creates the frame without choosing its use, so a test calls Design before it looks for
// item widgets. Members are destroyed in reverse order: Window, and with it the frame it owns as
// parent, goes before Dialog and Messages.
class ItemPanelTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The preset test compares the whole list of files offered for loading, so presets have to
        // live in a directory that holds nothing else.
        GlobalSettings.DataDirectoryWork = TempDir.path();
        LoadSaveFileForm = &Dialog;
        auto* layout = new QVBoxLayout(&Window);
        Frame = new TItemPanelFrame(&Window);
        layout->addWidget(Frame);
        Window.resize(673, 380);
    }
    // The global pointer refers to a member of this fixture and would dangle once the test object
    // is destroyed.
    void TearDown() override { LoadSaveFileForm = nullptr; }

    // The window is shown and active before ShowFrame. isVisible is true only inside a shown
    // window, and setFocus delivers a focus event only in an active one, which the check of an
    // empty maximum relies on.
    void Design(TItemPanelOption option) {
        Frame->DesignFrame(option);
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        Frame->ShowFrame();
    }
    // Searches all descendants, hidden ones included, so a test can find a label and then expect
    // it to be invisible. A missing name counts as a failure; use Exists where absence is a valid
    // outcome.
    template <typename Control = QWidget>
    Control* Find(const QString& name) {
        auto* control = Frame->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    bool Exists(const QString& name) { return Frame->findChild<QWidget*>(name) != nullptr; }
    QCheckBox* Box(const QString& key) { return Find<QCheckBox>(u"ScreenCheckBox"_s + key); }
    QLineEdit* Min(const QString& key) { return Find<QLineEdit>(u"ScreenMinEdit"_s + key); }
    QLineEdit* Max(const QString& key) { return Find<QLineEdit>(u"ScreenMaxEdit"_s + key); }
    QLabel* Label(const QString& key) { return Find<QLabel>(u"ScreenItemLabel"_s + key); }
    // Toggles the box, so a second call unticks it. The click goes near the left edge, where the
    // indicator is; the default is the middle of the widget, which can lie beyond a short text and
    // miss the clickable part.
    void Tick(const QString& key) { QTest::mouseClick(Box(key), Qt::LeftButton, {}, {6, 8}); }
    void Click(const QString& button) {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
    }
    // A marked label is recognised by its palette alone, and the colour must be exactly Qt::red.
    bool Red(QLabel* label) { return label->palette().color(QPalette::WindowText) == Qt::red; }
    // The names come back in the order of this array, not in screen order, so expected lists must
    // be written in the same order.
    QStringList EnabledButtons() {
        QStringList enabled;
        for (const char* name : {"RemoveItemsBitBtn", "ClearValuesBitBtn", "ApplyBitBtn",
                                 "UpdateBitBtn", "LoadFileBitBtn", "SaveFileBitBtn"})
            if (Find(QString::fromLatin1(name))->isEnabled())
                enabled << QString::fromLatin1(name);
        return enabled;
    }
    // One entry per line of the preset text. An empty memo gives a list with one empty string, not
    // an empty list.
    QStringList Settings() {
        return Find<QPlainTextEdit>(u"SettingsMemo"_s)->toPlainText().split(u'\n');
    }

    TRecordingMessages Messages;
    TLoadSaveFileForm Dialog;
    QWidget Window;
    // Owned by Window through its parent, so it is never deleted here.
    TItemPanelFrame* Frame = nullptr;
};

} // namespace

TEST_F(ItemPanelTest, OffersTheItemsOfTheCurrentDetectorInBlocks) {
    // Set ahead of Design, which offers the items of the detector that is current at that moment.
    GlobalSettings.Location = LocILL;
    GlobalSettings.DetectorNumber = 1; // D22
    Design(frmSearchItems);
    EXPECT_TRUE(Exists(u"ScreenCheckBoxSetupAttenuator"_s));
    EXPECT_FALSE(Exists(u"ScreenCheckBoxSetupAtt1"_s)); // written only by the R9 detector
    // The heading of a block without items for this detector still exists but is hidden, whereas
    // the check box of an item it lacks is not there at all.
    EXPECT_FALSE(Find(u"AllBlockLabelVersion"_s)->isVisible());
    QLabel* fileBlock = Find<QLabel>(u"AllBlockLabelFile"_s);
    EXPECT_TRUE(fileBlock->isVisible());
    EXPECT_EQ(fileBlock->text(), u"%File"_s);
    // The first heading sits at 2, its first item 16 lower at 18 and the next at 34. A following
    // block starts 24 below the last item of the one before, here FileContentY.
    EXPECT_EQ(fileBlock->y(), 2);
    EXPECT_EQ(Box(u"FileFileName"_s)->y(), 18);
    EXPECT_EQ(Box(u"FileFileDate"_s)->y(), 34);
    EXPECT_EQ(Find(u"AllBlockLabelSample"_s)->y(), Box(u"FileContentY"_s)->y() + 24);

    // Ticked before the detector changes, to show that SetDetector drops the selection even for an
    // item that both detectors have.
    Tick(u"SampleTemperature"_s);
    GlobalSettings.Location = LocOKR;
    GlobalSettings.DetectorNumber = 0; // R9
    Frame->SetDetector();
    EXPECT_TRUE(Find(u"AllBlockLabelVersion"_s)->isVisible());
    EXPECT_TRUE(Exists(u"ScreenCheckBoxSetupAtt1"_s));
    EXPECT_FALSE(Exists(u"ScreenCheckBoxSetupAttenuator"_s));
    EXPECT_FALSE(Box(u"SampleTemperature"_s)->isChecked());
    EXPECT_FALSE(Frame->AnyItemUsed);
}

TEST_F(ItemPanelTest, TickedItemsAreLaidOutBelowTheirBlockAndEnableTheButtons) {
    Design(frmSearchItems);
    // Attached after Design, so the count of 2 below comes from the two ticks alone.
    QSignalSpy changes(Frame, &TItemPanelFrame::screenCheckBoxesChanged);
    // With no item ticked and no preset text, loading a preset is the one action left.
    EXPECT_EQ(EnabledButtons(), QStringList{u"LoadFileBitBtn"_s});

    Tick(u"SampleTemperature"_s);
    Tick(u"SampleSampleName"_s);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(Frame->AnyItemUsed);
    QLabel* sample = Find<QLabel>(u"UsedBlockLabelSample"_s);
    EXPECT_TRUE(sample->isVisible());
    EXPECT_EQ(sample->y(), 2);
    // In table order, SampleName first, whatever order they were ticked in.
    EXPECT_EQ(Label(u"SampleSampleName"_s)->y(), 28);
    // One row is 26 high: the first is at 28, the second at 28 + 26 = 54.
    EXPECT_EQ(Label(u"SampleTemperature"_s)->y(), 54);
    EXPECT_EQ(Label(u"SampleTemperature"_s)->text(), u"Temperature:"_s);
    EXPECT_TRUE(Max(u"SampleTemperature"_s)->isVisible());
    // A number is searched as a range, minimum and maximum around this centre label, and needs no
    // text behind it. A name has one field followed by the kind of comparison, and its maximum
    // field is not created.
    EXPECT_EQ(Find<QLabel>(u"ScreenCenterLabelSampleTemperature"_s)->text(), u"<= value <="_s);
    EXPECT_FALSE(Find(u"ScreenAppendLabelSampleTemperature"_s)->isVisible());
    auto* exact = Find<QLabel>(u"ScreenAppendLabelSampleSampleName"_s);
    EXPECT_EQ(exact->text(), u"  is exactly equal"_s);
    EXPECT_TRUE(exact->isVisible());
    EXPECT_GE(exact->width(), exact->sizeHint().width()) << "clipped";
    EXPECT_FALSE(Exists(u"ScreenMaxEditSampleSampleName"_s));
    // Apply and Save stay off because the preset text is still empty.
    EXPECT_EQ(EnabledButtons(), QStringList({u"RemoveItemsBitBtn"_s, u"ClearValuesBitBtn"_s,
                                             u"UpdateBitBtn"_s, u"LoadFileBitBtn"_s}));

    Tick(u"CommentComment"_s);
    // A new block heading comes 32 below the last row, at 86, a little more than the 26 between
    // rows of one block.
    EXPECT_EQ(Find(u"UsedBlockLabelComment"_s)->y(), 54 + 32);
    auto* substring = Find<QLabel>(u"ScreenAppendLabelCommentComment"_s);
    EXPECT_EQ(substring->text(), u"  is contained as substring"_s);
    EXPECT_GE(substring->width(), substring->sizeHint().width()) << "clipped";
    Tick(u"CommentComment"_s);
    EXPECT_FALSE(Find(u"UsedBlockLabelComment"_s)->isVisible());

    Tick(u"SampleTemperature"_s);
    Tick(u"SampleSampleName"_s);
    EXPECT_FALSE(sample->isVisible());
    EXPECT_FALSE(Frame->AnyItemUsed);
    EXPECT_EQ(EnabledButtons(), QStringList{u"LoadFileBitBtn"_s});
}

TEST_F(ItemPanelTest, SearchValuesAreCheckedAndWrongOnesMarked) {
    Design(frmSearchItems);
    Tick(u"SamplePosition"_s);
    Tick(u"FileFileDate"_s);
    // Keys go through the field's own filter, so the x is dropped and 10 remains. With 5 as
    // maximum the range is upside down, which is the one error counted below.
    QTest::keyClicks(Min(u"SamplePosition"_s), u"1x0"_s); // digits only
    EXPECT_EQ(Min(u"SamplePosition"_s)->text(), u"10"_s);
    QTest::keyClicks(Max(u"SamplePosition"_s), u"5"_s);
    QTest::keyClicks(Min(u"FileFileDate"_s), u"05-mar 2014"_s);
    // Letters are raised to capitals and the blank is refused. The check accepts the date without
    // the second hyphen, so its label stays unmarked.
    EXPECT_EQ(Min(u"FileFileDate"_s)->text(), u"05-MAR2014"_s);

    EXPECT_EQ(Frame->CheckAndUseItems(), ResultNotOK);
    EXPECT_TRUE(Red(Label(u"SamplePosition"_s)));
    EXPECT_FALSE(Red(Label(u"FileFileDate"_s)));
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The input values contain 1 errors, which have been marked with color."_s);
    // UsedItems holds both items although the check failed, so its size says nothing about
    // success; the result code has to be looked at.
    EXPECT_EQ(Frame->UsedItems.size(), 2U);

    // An empty maximum takes the minimum when entered.
    Max(u"SamplePosition"_s)->clear();
    Min(u"SamplePosition"_s)->setText(u"5"_s);
    // Entering the field is what copies the minimum. Setting the minimum to 5 by code leaves the
    // maximum empty until then.
    Max(u"SamplePosition"_s)->setFocus();
    EXPECT_EQ(Max(u"SamplePosition"_s)->text(), u"5"_s);
    EXPECT_EQ(Frame->CheckAndUseItems(), ResultOK);
    EXPECT_FALSE(Red(Label(u"SamplePosition"_s)));
    ASSERT_EQ(Frame->UsedItems.size(), 2U);
    // FileDate comes first although it was ticked second: UsedItems follows the table order, like
    // the rows on the screen.
    EXPECT_EQ(Frame->UsedItems[0].UsedItem, FileDate);
    EXPECT_EQ(Frame->UsedItems[1].UsedIntegerMin, 5);
    EXPECT_EQ(Frame->UsedItems[1].UsedIntegerMax, 5);

    Click(u"ClearValuesBitBtn"_s);
    EXPECT_EQ(Min(u"SamplePosition"_s)->text(), u""_s);
    EXPECT_EQ(Max(u"SamplePosition"_s)->text(), u""_s);
}

TEST_F(ItemPanelTest, EachUseShowsAndChecksItsOwnValues) {
    // The same item asks for different input in each use. When grouping, a position needs no value
    // and cannot fail, while a sum needs a tolerance, so its empty field is the error.
    Design(frmGroupItems);
    Tick(u"SamplePosition"_s); // takes no range
    Tick(u"CounterSum"_s);
    EXPECT_FALSE(Min(u"SamplePosition"_s)->isVisible());
    EXPECT_FALSE(Find(u"ScreenAppendLabelSamplePosition"_s)->isVisible());
    EXPECT_TRUE(Min(u"CounterSum"_s)->isVisible());
    EXPECT_EQ(Find<QLabel>(u"ScreenAppendLabelCounterSum"_s)->text(),
              u"  as +/- tolerance range"_s);
    EXPECT_EQ(Frame->CheckAndUseItems(), ResultNotOK);
    EXPECT_FALSE(Red(Label(u"SamplePosition"_s)));
    EXPECT_TRUE(Red(Label(u"CounterSum"_s)));
    EXPECT_EQ(Find<QTabWidget>(u"ItemPageControl"_s)->tabText(0),
              u"Group by these entries in the file headers"_s);

    // These frames have no parent window and are never shown, which is why visibility is asked
    // with isVisibleTo further down.
    TItemPanelFrame modify;
    modify.DesignFrame(frmModifyItems);
    modify.ShowFrame();
    modify.findChild<QCheckBox*>(u"ScreenCheckBoxSampleSampleName"_s)->setChecked(true);
    // An empty new value is refused when modifying, whereas listing takes no values and passes.
    EXPECT_EQ(modify.CheckAndUseItems(), ResultNotOK);

    TItemPanelFrame list;
    list.DesignFrame(frmListItems);
    list.ShowFrame();
    list.findChild<QCheckBox*>(u"ScreenCheckBoxSampleSampleName"_s)->setChecked(true);
    list.findChild<QCheckBox*>(u"ScreenCheckBoxSampleTemperature"_s)->setChecked(true);
    EXPECT_EQ(list.CheckAndUseItems(), ResultOK);
    EXPECT_FALSE(list.findChild<QPushButton*>(u"ClearValuesBitBtn"_s)->isVisibleTo(&list));
    // One message from the grouping check and one from the modifying check; the listing added
    // none.
    EXPECT_EQ(Messages.Shown.size(), 2U);
}

TEST_F(ItemPanelTest, APresetIsUpdatedFromTheScreenSavedLoadedAndAppliedBack) {
    Design(frmSearchItems);
    Tick(u"SampleTemperature"_s);
    Tick(u"SampleSampleName"_s);
    Tick(u"CommentComment"_s);
    Min(u"SampleSampleName"_s)->setText(u"abc"_s);
    Min(u"SampleTemperature"_s)->setText(u"10"_s);
    Max(u"SampleTemperature"_s)->setText(u"20"_s);
    // The two blanks after the comma must survive the way through text, file and back, so the line
    // may not be split and joined at blanks.
    Min(u"CommentComment"_s)->setText(u"cold,  wet run"_s);
    Click(u"UpdateBitBtn"_s);
    EXPECT_EQ(Settings(), QStringList({u"Sample SampleName abc"_s, u"Sample Temperature 10 20"_s,
                                       u"Comment Comment cold,  wet run"_s}));
    EXPECT_EQ(EnabledButtons(),
              QStringList({u"RemoveItemsBitBtn"_s, u"ClearValuesBitBtn"_s, u"ApplyBitBtn"_s,
                           u"UpdateBitBtn"_s, u"LoadFileBitBtn"_s, u"SaveFileBitBtn"_s}));

    auto* comment = Find<QPlainTextEdit>(u"CommentMemo"_s);
    comment->setPlainText(u"three items"_s);
    // Registered before the click that opens the dialog, since the handler does its work while the
    // dialog is up.
    WhenShownModally(&Dialog, [this] {
        Dialog.findChild<QLineEdit*>(u"FileNameEdit"_s)->setText(u"threeItems"_s);
        QTest::mouseClick(Dialog.findChild<QPushButton*>(u"SaveBitBtn"_s), Qt::LeftButton);
    });
    Click(u"SaveFileBitBtn"_s);
    // Saving leaves nothing to save, so the button goes off; one typed character in the comment
    // brings it back.
    EXPECT_FALSE(Find(u"SaveFileBitBtn"_s)->isEnabled());
    QTest::keyClicks(comment, u"!"_s);
    EXPECT_TRUE(Find(u"SaveFileBitBtn"_s)->isEnabled());

    // A fresh chooser of another detector loads it; the line of an item the detector does not
    // write is passed over.
    WriteFile(u"withR9.sps"_s, "%File\r\nType=SANSPSearch\r\n%Preset\r\nVersion VORKAS 1.2\r\n"
                               "Sample Temperature 1 2\r\n");
    Frame->RemoveItemsBitBtnOnClick();
    GlobalSettings.Location = LocILL;
    GlobalSettings.DetectorNumber = 1;
    Frame->SetDetector();
    WhenShownModally(&Dialog, [this] {
        auto* list = Dialog.findChild<QListWidget*>(u"FileNameListBox"_s);
        // Names are listed without their extension. The rows chosen here and later, 0 and 1,
        // depend on this order.
        EXPECT_EQ(EntriesListBoxLines(list), QStringList({u"threeItems"_s, u"withR9"_s}));
        list->setCurrentRow(0);
        QTest::mouseClick(Dialog.findChild<QPushButton*>(u"LoadBitBtn"_s), Qt::LeftButton);
    });
    Click(u"LoadFileBitBtn"_s);
    EXPECT_EQ(comment->toPlainText(), u"three items"_s);
    EXPECT_EQ(Settings().size(), 3U);
    // No item is ticked after the change of detector, so removing, clearing and updating are off,
    // and a preset just loaded needs no saving.
    EXPECT_EQ(EnabledButtons(), QStringList({u"ApplyBitBtn"_s, u"LoadFileBitBtn"_s}));
    Find<QTabWidget>(u"ItemPageControl"_s)->setCurrentIndex(1);
    Click(u"ApplyBitBtn"_s);
    EXPECT_TRUE(Frame->ItemsPageIsSelected());
    EXPECT_EQ(Min(u"SampleSampleName"_s)->text(), u"abc"_s);
    EXPECT_EQ(Min(u"SampleTemperature"_s)->text(), u"10"_s);
    EXPECT_EQ(Max(u"SampleTemperature"_s)->text(), u"20"_s);
    EXPECT_EQ(Min(u"CommentComment"_s)->text(), u"cold,  wet run"_s);
    EXPECT_TRUE(Box(u"CommentComment"_s)->isChecked());

    WhenShownModally(&Dialog, [this] {
        Dialog.findChild<QListWidget*>(u"FileNameListBox"_s)->setCurrentRow(1);
        QTest::mouseClick(Dialog.findChild<QPushButton*>(u"LoadBitBtn"_s), Qt::LeftButton);
    });
    Click(u"LoadFileBitBtn"_s);
    Click(u"ApplyBitBtn"_s);
    // Applying replaces the selection instead of adding to it: the name ticked by the first preset
    // is gone, and the temperature now starts at 1.
    EXPECT_FALSE(Box(u"SampleSampleName"_s)->isChecked());
    EXPECT_TRUE(Box(u"SampleTemperature"_s)->isChecked());
    EXPECT_EQ(Min(u"SampleTemperature"_s)->text(), u"1"_s);
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(ItemPanelTest, TextsFollowTheLanguage) {
    Design(frmModifyItems);
    Tick(u"SampleTemperature"_s);
    // The row was made before the language changed, so this also covers texts of widgets that
    // already exist.
    Frame->UpdateLanguage(German);
    auto* pages = Find<QTabWidget>(u"ItemPageControl"_s);
    EXPECT_EQ(pages->tabText(0), u"Diese Eintragungen in den Dateiköpfen ändern"_s);
    EXPECT_EQ(pages->tabText(1), u"Vordefinierte Einstellungen"_s);
    EXPECT_EQ(Find<QPushButton>(u"RemoveItemsBitBtn"_s)->text(), u"Alle entfernen"_s);
    EXPECT_EQ(Find<QLabel>(u"ScreenAppendLabelSampleTemperature"_s)->text(), u"  als neue Zahl"_s);
}

// Pictures to look at: the search items with values and a marked error, and the preset page.
// Written when TOLVANE_SHOTS names a folder.
TEST_F(ItemPanelTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Design(frmSearchItems);
    Tick(u"SampleSampleName"_s);
    Tick(u"SampleTemperature"_s);
    Tick(u"FileFileDate"_s);
    Tick(u"CommentComment"_s);
    Min(u"SampleSampleName"_s)->setText(u"ice"_s);
    Min(u"SampleTemperature"_s)->setText(u"20"_s);
    // The range from 20 to 10 is upside down on purpose, so that the picture shows a marked label;
    // the maximum is set to 30 afterwards.
    Max(u"SampleTemperature"_s)->setText(u"10"_s);
    Min(u"CommentComment"_s)->setText(u"thin cell"_s);
    EXPECT_EQ(Frame->CheckAndUseItems(), ResultNotOK);
    // Gives the event loop time to lay out and paint before the window is grabbed.
    QTest::qWait(50);
    EXPECT_TRUE(Window.grab().save(folder + u"/itempanel_search.png"_s));
    Max(u"SampleTemperature"_s)->setText(u"30"_s);
    Min(u"FileFileDate"_s)->setText(u"05-MAR-2014"_s);
    Click(u"UpdateBitBtn"_s);
    Find<QPlainTextEdit>(u"CommentMemo"_s)->setPlainText(u"cold samples"_s);
    Find<QTabWidget>(u"ItemPageControl"_s)->setCurrentIndex(1);
    QTest::qWait(50);
    EXPECT_TRUE(Window.grab().save(folder + u"/itempanel_presets.png"_s));
    Frame->UpdateLanguage(German);
    Find<QTabWidget>(u"ItemPageControl"_s)->setCurrentIndex(0);
    QTest::qWait(50);
    EXPECT_TRUE(Window.grab().save(folder + u"/itempanel_search_german.png"_s));
}
