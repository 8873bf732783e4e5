/*
 * Drives two file-name frames through their real widgets: child controls are found by object name,
 * clicked or typed into, and the outcome is read back from labels, list lines and the frames' own
 * getters. The shared fixture resets the program state, shows the frame and waits until its window
 * is exposed, because clicks and top-line checks use positions in the laid-out list. Derived
 * fixtures choose design and language before that. One group of tests covers a plain list, the
 * other a list with marks, bookmarks and a go-to field. Steps within a test build on each other:
 * lines, marks and scroll position carry over.
 */
#include "TestSupport.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmFileNamesManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

template <typename Control>
Control* ControlOf(const QWidget& frame, const QString& name) {
    // findChild gives null when no child has both this type and this name. EXPECT records the name
    // and goes on, so a caller that dereferences the result crashes right after the message that
    // tells which control was missing.
    auto* control = frame.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

QListWidget* ListOf(const QWidget& frame) {
    return ControlOf<QListWidget>(frame, u"EntriesListBox"_s);
}

QString TextOf(const QWidget& frame, const QString& label) {
    return ControlOf<QLabel>(frame, label)->text();
}

QString TitleOf(const QWidget& frame) {
    return ControlOf<QGroupBox>(frame, u"EntriesGroupBox"_s)->title();
}

// Looks the control up as a plain QWidget, so one helper serves buttons, labels and edits alike.
// isEnabled is also false when a parent is disabled.
bool Enabled(const QWidget& frame, const QString& name) {
    return ControlOf<QWidget>(frame, name)->isEnabled();
}

// The runs first to last, one extension each.
TDataFileNames RunNames(std::int32_t first, std::int32_t last) {
    TDataFileNames names;
    for (std::int32_t run = first; run <= last; ++run) {
        TDataFileName name;
        // A run that yields no name fails the test but is still appended, so the size stays last -
        // first + 1: RunNames(1, 30) has 30 names. With first above last the result is empty.
        EXPECT_EQ(MakeDataFileName(run, 1, name), ResultOK);
        names.push_back(name);
    }
    return names;
}

QStringList ShortNames(const TDataFileNames& names) {
    QStringList shortNames;
    for (const TDataFileName& name : names)
        shortNames << name.ShortName;
    return shortNames;
}

QStringList Lines(const QWidget& frame) {
    return EntriesListBoxLines(ListOf(frame));
}

QList<int> SelectedLines(const QWidget& frame) {
    QList<int> lines;
    const QListWidget* list = ListOf(frame);
    // Walks the rows from the top, so the result is ascending whatever order the lines were
    // clicked in; tests can compare it with a fixed list.
    for (int line = 0; line < list->count(); ++line)
        if (list->item(line)->isSelected())
            lines << line;
    return lines;
}

QPoint CentreOf(const QListWidget* list, int line) {
    // The rectangle is in viewport coordinates and holds for the present scroll position, so it
    // must be taken after any scrolling and used with events sent to the viewport.
    return list->visualItemRect(list->item(line)).center();
}

void ClickLine(const QWidget& frame, int line, Qt::KeyboardModifiers modifiers = {}) {
    QListWidget* list = ListOf(frame);
    // A line outside the viewport has no position a click could hit. The scrolling may change
    // which entry is at the top, which matters to tests that check it afterwards.
    list->scrollToItem(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, CentreOf(list, line));
}

void DoubleClickLine(const QWidget& frame, int line) {
    // As the system delivers it: a click, then the second press as a double click.
    QListWidget* list = ListOf(frame);
    // There is no scrolling here, unlike in ClickLine, so the line must already be visible.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list, line));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list, line));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, CentreOf(list, line));
}

// The entry at the top of the visible part of the list.
QString TopLine(const QWidget& frame) {
    const QListWidget* list = ListOf(frame);
    // One pixel inside the top left corner of the viewport. A line that is cut off at the top
    // still counts as the top one, and an empty list gives an invalid index and so an empty
    // string.
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.data().toString() : QString();
}

template <typename TFrame>
class FrameTest : public ::testing::Test {
protected:
    // Frame is a member and therefore constructed before the program state is reset here. A
    // derived SetUp designs the frame first and calls this one last, so that the window is shown
    // with its final texts.
    void SetUp() override {
        ResetProgramState();
        Frame.show();
        // Item rectangles and hit tests need a laid-out window. A fatal failure in SetUp makes
        // googletest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
    }

    TFrame Frame;
};

// ---------------------------------------------------------------------------------------------
// File-name list frame

class FileNamesListFrame : public FrameTest<TFileNamesListFrame> {
protected:
    void SetUp() override {
        Frame.DesignFrame(frmDataFiles);
        Frame.UpdateLanguage(English);
        FrameTest::SetUp();
    }

    // What the user sees stays in step with the records.
    void ExpectLines(const QStringList& expected) {
        // Compares the widget's lines, the frame's own view of them and the records. This holds
        // only while every line has a record; with foreign files the lines outnumber the records,
        // 4 to 2 in the test below.
        EXPECT_EQ(Lines(Frame), expected);
        EXPECT_EQ(Frame.ScreenEntries(), expected);
        EXPECT_EQ(ShortNames(Frame.EntryFileNames()), expected);
    }
};

TEST_F(FileNamesListFrame, AddingMergesByNameWithoutDuplicates) {
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"0 data files"_s);
    // The pairs are run and extension. Three go in, the repeated 12 / 1 is dropped within the same
    // call, and two lines remain in order of run.
    Frame.AddDataEntries(Names({{12, 1}, {5, 2}, {12, 1}}));
    ExpectLines({u"5 / 2"_s, u"12 / 1"_s});
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"2 data files"_s);

    // By name, 9 comes before 10, although "9 / 1" follows "10 / 1" as text.
    Frame.AddDataEntries(Names({{10, 1}, {9, 1}, {5, 2}, {9, 10}, {9, 2}}));
    // Of the five pairs 5 / 2 is already listed, so 2 + 4 = 6 lines result. Extensions are ordered
    // as numbers too: 9 / 2 stands before 9 / 10.
    ExpectLines({u"5 / 2"_s, u"9 / 1"_s, u"9 / 2"_s, u"9 / 10"_s, u"10 / 1"_s, u"12 / 1"_s});
    // The full name pads the run to seven digits and the extension to three, so run 5 with
    // extension 2 becomes D0000005.002.
    EXPECT_EQ(Frame.EntryFileNames().front().FullName, u"D0000005.002"_s);
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"6 data files"_s);

    Frame.AddDataEntries({});
    EXPECT_EQ(Frame.NumberOfAllEntries(), 6);
    Frame.ClearEntries();
    ExpectLines({});
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"0 data files"_s);
}

TEST_F(FileNamesListFrame, SelectionHelpersOnAnEmptyList) {
    EXPECT_FALSE(Frame.AnyEntries());
    EXPECT_EQ(Frame.NumberOfAllEntries(), 0);
    EXPECT_EQ(Frame.LastEntry(), -1);
    EXPECT_EQ(Frame.SelectedEntry(), -1);
    EXPECT_FALSE(Frame.FirstEntryIsSelected());
    // Selected entry and last entry are both -1 here, and the frame reports the last entry as
    // selected, though not the first. A loop that steps until the last entry is selected ends at
    // once on an empty list.
    EXPECT_TRUE(Frame.LastEntryIsSelected());
    EXPECT_EQ(Frame.SetToNextEntry(), ResultNotOK);
    EXPECT_EQ(Frame.SetToPreviousEntry(), ResultNotOK);
    Frame.SetToFirstEntry();
    EXPECT_EQ(Frame.SelectedEntry(), -1);
    EXPECT_EQ(Frame.SelectedEntryText(), std::nullopt);
    // The runs come back as optionals, so an empty list can be told from any run number, while the
    // largest extension falls back to 0.
    EXPECT_EQ(Frame.EntriesMinRun(), std::nullopt);
    EXPECT_EQ(Frame.EntriesMaxRun(), std::nullopt);
    EXPECT_EQ(Frame.EntriesMaxExtension(), 0);
    EXPECT_EQ(Frame.IndexOfEntry(u"5 / 2"_s), -1);
}

TEST_F(FileNamesListFrame, SteppingThroughTheEntries) {
    Frame.AddDataEntries(Names({{7, 3}, {5, 2}, {6, 17}}));
    EXPECT_EQ(Frame.LastEntry(), 2);
    EXPECT_EQ(Frame.EntriesMinRun(), 5);
    EXPECT_EQ(Frame.EntriesMaxRun(), 7);
    // Sorted, the lines are 5 / 2, 6 / 17 and 7 / 3. The largest extension sits in the middle, so
    // it can't be read off the last line as the largest run can.
    EXPECT_EQ(Frame.EntriesMaxExtension(), 17);
    EXPECT_EQ(Frame.IndexOfEntry(u"6 / 17"_s), 1);
    // The whole text must match: 6 / 1 is the beginning of 6 / 17 and is still not found.
    EXPECT_EQ(Frame.IndexOfEntry(u"6 / 1"_s), -1);

    // With nothing selected, the next entry is the first; there is no previous one.
    EXPECT_EQ(Frame.SetToPreviousEntry(), ResultNotOK);
    EXPECT_EQ(Frame.SelectedEntry(), -1);
    EXPECT_EQ(Frame.SetToNextEntry(), ResultOK);
    EXPECT_TRUE(Frame.FirstEntryIsSelected());
    EXPECT_EQ(Frame.SetToNextEntry(), ResultOK);
    EXPECT_EQ(Frame.SelectedEntryText(), u"6 / 17"_s);
    EXPECT_EQ(Frame.SetToNextEntry(), ResultOK);
    EXPECT_TRUE(Frame.LastEntryIsSelected());
    // A step past the end reports failure and leaves the selection on the last line instead of
    // clearing it or wrapping round.
    EXPECT_EQ(Frame.SetToNextEntry(), ResultNotOK);
    EXPECT_EQ(Frame.SelectedEntry(), 2);
    EXPECT_EQ(SelectedLines(Frame), QList<int>{2});

    EXPECT_EQ(Frame.SetToPreviousEntry(), ResultOK);
    EXPECT_EQ(Frame.SetToPreviousEntry(), ResultOK);
    EXPECT_EQ(Frame.SetToPreviousEntry(), ResultNotOK);
    EXPECT_EQ(Frame.SelectedEntry(), 0);

    Frame.ClearSelection();
    EXPECT_EQ(Frame.SelectedEntry(), -1);
    EXPECT_TRUE(SelectedLines(Frame).isEmpty());
    Frame.SetToFirstEntry();
    EXPECT_EQ(Frame.SelectedEntryText(), u"5 / 2"_s);
}

TEST_F(FileNamesListFrame, OwnerHearsClicksButNotTheFramesOwnSelections) {
    Frame.AddDataEntries(Names({{5, 2}, {6, 1}, {7, 1}}));
    QSignalSpy clicked(&Frame, &TFileNamesListFrame::entriesClicked);
    QSignalSpy doubleClicked(&Frame, &TFileNamesListFrame::entriesDoubleClicked);
    QSignalSpy dataManager(&Frame, &TFileNamesListFrame::dataManagerClicked);

    // Selecting from code emits no click, so an owner that steps through the entries is not called
    // back for its own steps.
    Frame.SetToFirstEntry();
    EXPECT_EQ(Frame.SetToNextEntry(), ResultOK);
    Frame.ClearSelection();
    EXPECT_EQ(clicked.count(), 0);

    ClickLine(Frame, 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(Frame.SelectedEntry(), 1);
    // A click on the line already selected is a click all the same.
    ClickLine(Frame, 1);
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyClick(ListOf(Frame), Qt::Key_Down);
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(Frame.SelectedEntryText(), u"7 / 1"_s);

    DoubleClickLine(Frame, 0);
    EXPECT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(Frame.SelectedEntry(), 0);

    QTest::mouseClick(ControlOf<QPushButton>(Frame, u"DataManagerBitBtn"_s), Qt::LeftButton);
    EXPECT_EQ(dataManager.count(), 1);
}

TEST_F(FileNamesListFrame, CopySelectedAndRemoveAdditionalEntries) {
    // This frame is never shown; merging and reading back work without a visible window.
    TFileNamesListFrame destination;
    destination.AddDataEntries(Names({{5, 2}, {7, 1}}));

    // The available list of the 2-D viewer lets the user mark several files.
    Frame.SetMultiSelect(true);
    Frame.AddDataEntries(Names({{5, 2}, {9, 1}, {10, 1}, {11, 4}}));
    ClickLine(Frame, 1);
    ClickLine(Frame, 3, Qt::ControlModifier);
    Frame.CopySelectedEntriesTo(destination);
    EXPECT_EQ(ShortNames(destination.EntryFileNames()),
              (QStringList{u"5 / 2"_s, u"7 / 1"_s, u"9 / 1"_s, u"11 / 4"_s}));
    EXPECT_EQ(destination.ScreenEntries(), ShortNames(destination.EntryFileNames()));
    EXPECT_EQ(Frame.NumberOfAllEntries(), 4);

    // Only what this list holds survives in the destination.
    TFileNamesListFrame source;
    source.AddDataEntries(Names({{5, 2}}));
    // The frame called decides what stays and the argument is the one that shrinks. With 5 / 2
    // alone in the source, the destination loses 7 / 1, 9 / 1 and 11 / 4.
    source.RemoveAdditionalEntriesFrom(destination);
    EXPECT_EQ(destination.ScreenEntries(), QStringList{u"5 / 2"_s});
    EXPECT_EQ(ShortNames(destination.EntryFileNames()), QStringList{u"5 / 2"_s});

    TFileNamesListFrame empty;
    // An empty list holds nothing that could survive, so the destination ends up empty rather than
    // untouched.
    empty.RemoveAdditionalEntriesFrom(destination);
    EXPECT_FALSE(destination.AnyEntries());
}

TEST_F(FileNamesListFrame, ForeignFilesAreShownWithoutRecords) {
    Frame.AddDataEntries(Names({{5, 2}, {9, 1}}));
    Frame.AddOtherEntries({u"Z12345.Z01"_s, u"008765.lst"_s});
    // Foreign names follow the records in the order given and are not sorted in: Z12345.Z01 stays
    // before 008765.lst.
    EXPECT_EQ(Lines(Frame),
              (QStringList{u"5 / 2"_s, u"9 / 1"_s, u"Z12345.Z01"_s, u"008765.lst"_s}));
    EXPECT_EQ(Frame.EntryFileNames().size(), 2u);
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"4 data files"_s);
    EXPECT_EQ(Frame.LastEntry(), 3);
    // The lookup ignores case. The index counts lines, not records, so 2 lies beyond the two
    // records at 0 and 1.
    EXPECT_EQ(Frame.IndexOfEntry(u"z12345.z01"_s), 2);
    EXPECT_EQ(Frame.EntriesMinRun(), 5);
    // The last line has no record to take a run from.
    EXPECT_EQ(Frame.EntriesMaxRun(), std::nullopt);
    // The extensions of the two records, 2 and 1, are what counts; the foreign lines add nothing.
    EXPECT_EQ(Frame.EntriesMaxExtension(), 2);

    // A selected foreign line has no record to copy.
    Frame.SetMultiSelect(true);
    ClickLine(Frame, 1);
    ClickLine(Frame, 2, Qt::ControlModifier);
    TFileNamesListFrame destination;
    Frame.CopySelectedEntriesTo(destination);
    EXPECT_EQ(destination.ScreenEntries(), QStringList{u"9 / 1"_s});

    // Data files added later rebuild the list from the records alone.
    Frame.AddDataEntries(Names({{7, 1}}));
    EXPECT_EQ(Lines(Frame), (QStringList{u"5 / 2"_s, u"7 / 1"_s, u"9 / 1"_s}));
}

TEST_F(FileNamesListFrame, TextsInTheUsersLanguage) {
    const struct {
        TFileNamesListFrameOption Option;
        QString German;
    } titles[] = {
        {frmDataFiles, u"Datenfiles"_s},     {frmAvailableFiles, u"Verfügbar"_s},
        {frmSelectedFiles, u"Ausgewählt"_s}, {frmOnOnFiles, u"On / On"_s},
        {frmOnOffFiles, u"On / Off"_s},      {frmOffOnFiles, u"Off / On"_s},
        {frmOffOffFiles, u"Off / Off"_s},
    };
    for (const auto& [option, german] : titles) {
        // The design picks which title the frame carries and UpdateLanguage then writes it, so the
        // title is checked after both calls, in this order.
        Frame.DesignFrame(option);
        Frame.UpdateLanguage(German);
        EXPECT_EQ(TitleOf(Frame), german);
    }
    EXPECT_EQ(ControlOf<QPushButton>(Frame, u"DataManagerBitBtn"_s)->text(), u"Datenmanager"_s);

    // The count line follows the language at once, also under an empty list.
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"0 Datenfiles"_s);
    Frame.AddDataEntries(Names({{5, 2}}));
    // The count text has no separate singular, so one entry is still counted with the plural word.
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"1 Datenfiles"_s);
    Frame.DesignFrame(frmAvailableFiles);
    Frame.UpdateLanguage(Spanish);
    EXPECT_EQ(TitleOf(Frame), u"Disponibles"_s);
    EXPECT_EQ(ControlOf<QPushButton>(Frame, u"DataManagerBitBtn"_s)->text(), u"Gestor de datos"_s);
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"1 archivos de datos"_s);
    Frame.AddOtherEntries({u"Z12345.Z01"_s});
    // The count includes lines without a record: one data file and one foreign file make 2.
    EXPECT_EQ(TextOf(Frame, u"NumberOfEntriesLabel"_s), u"2 archivos de datos"_s);
}

// ---------------------------------------------------------------------------------------------
// File-names manager frame

const QStringList BookmarkButtons = {u"Bookmark1SpeedButton"_s, u"Bookmark2SpeedButton"_s,
                                     u"Bookmark3SpeedButton"_s, u"Bookmark4SpeedButton"_s,
                                     u"Bookmark5SpeedButton"_s, u"Bookmark6SpeedButton"_s};

// Adds to the common fixture what a user does and sees in this frame: bookmarks numbered from 1 to
// 6, the go-to field, the scroll position and the two count labels.
class FileNamesManagerFrame : public FrameTest<TFileNamesManagerFrame> {
protected:
    void SetUp() override {
        Frame.DesignFrame(frmClip1);
        Frame.UpdateLanguage(English);
        FrameTest::SetUp();
    }

    QString Counts() const {
        // Joins both labels with a space, so that one comparison such as "3 total. 2 marked."
        // covers the number of entries and the number of marks.
        return TextOf(Frame, u"NumberOfEntriesLabel"_s) + u' ' +
               TextOf(Frame, u"NumberOfSelectedEntriesLabel"_s);
    }

    void ClickBookmark(int bookmark) {
        // Bookmarks count from 1 and the list of names from 0; a number outside 1 to 6 would index
        // past the list.
        QTest::mouseClick(ControlOf<QToolButton>(Frame, BookmarkButtons[bookmark - 1]),
                          Qt::LeftButton);
    }

    int PressedBookmark() const {
        for (int bookmark = 1; bookmark <= 6; ++bookmark)
            if (ControlOf<QToolButton>(Frame, BookmarkButtons[bookmark - 1])->isChecked())
                return bookmark;
        // 0 means that no bookmark is pressed. Since the loop returns at the first hit, it would
        // not reveal a second pressed button.
        return 0;
    }

    QLineEdit* GotoEdit() const { return ControlOf<QLineEdit>(Frame, u"GotoEdit"_s); }

    // Scrolls as the user would with the scroll bar.
    void ScrollTo(int line) {
        QListWidget* list = ListOf(Frame);
        // Lines count from 0, so with runs from 1 upwards ScrollTo(9) brings run 10 to the top. A
        // line close to the end can't get there, because the list does not scroll beyond its last
        // page.
        list->scrollToItem(list->item(line), QAbstractItemView::PositionAtTop);
    }
};

TEST_F(FileNamesManagerFrame, AnEmptyFrameOffersNothing) {
    EXPECT_EQ(Counts(), u"0 total. 0 marked."_s);
    QStringList controls = BookmarkButtons;
    controls << u"GotoEdit"_s << u"GotoLabel"_s << u"ClearSelectedBitBtn"_s << u"ClearAllBitBtn"_s;
    for (const QString& control : controls)
        EXPECT_FALSE(Enabled(Frame, control)) << control.toStdString();
    // Bookmark 1 is pressed from the start, even while the buttons are disabled.
    EXPECT_EQ(PressedBookmark(), 1);
    EXPECT_FALSE(Frame.AnyEntries());
    EXPECT_FALSE(Frame.AnySelectedEntries());

    // A single entry enables everything in the list above except the button that clears marked
    // entries, which needs a mark first.
    Frame.AddEntries(Names({{1, 1}}));
    for (const QString& control : controls)
        EXPECT_EQ(Enabled(Frame, control), control != u"ClearSelectedBitBtn"_s)
            << control.toStdString();
}

TEST_F(FileNamesManagerFrame, MergedSortedCountedAndMarked) {
    Frame.AddEntries(Names({{100, 2}, {99, 5}, {100, 1}}));
    EXPECT_EQ(Lines(Frame), (QStringList{u"99 / 5"_s, u"100 / 1"_s, u"100 / 2"_s}));
    EXPECT_EQ(ShortNames(Frame.EntryFileNames()), Lines(Frame));
    EXPECT_EQ(Counts(), u"3 total. 0 marked."_s);

    QSignalSpy clicked(&Frame, &TFileNamesManagerFrame::entriesClicked);
    // The counts are right when the owner hears of the click.
    QString countsHeard;
    // The lambda reads the labels while the signal is being delivered. Each click overwrites the
    // text, so the value of the second click, with two marks, is the one compared.
    QObject::connect(&Frame, &TFileNamesManagerFrame::entriesClicked, &Frame,
                     [&] { countsHeard = Counts(); });
    ClickLine(Frame, 0);
    ClickLine(Frame, 2, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(countsHeard, u"3 total. 2 marked."_s);
    EXPECT_TRUE(Frame.AnySelectedEntries());
    EXPECT_TRUE(Enabled(Frame, u"ClearSelectedBitBtn"_s));

    // Names already present change nothing but the marks.
    Frame.AddEntries(Names({{100, 2}, {99, 5}}));
    EXPECT_EQ(Lines(Frame), (QStringList{u"99 / 5"_s, u"100 / 1"_s, u"100 / 2"_s}));
    EXPECT_EQ(Counts(), u"3 total. 0 marked."_s);
    EXPECT_FALSE(Enabled(Frame, u"ClearSelectedBitBtn"_s));
    // The merge dropped both marks without emitting a click, so the count stays at the two real
    // ones.
    EXPECT_EQ(clicked.count(), 2);

    // Sorted by name, not by text: 9 before 10.
    Frame.AddEntries(Names({{10, 1}, {9, 1}}));
    EXPECT_EQ(Lines(Frame).mid(0, 2), (QStringList{u"9 / 1"_s, u"10 / 1"_s}));
    EXPECT_EQ(ShortNames(Frame.EntryFileNames()), Lines(Frame));

    QSignalSpy doubleClicked(&Frame, &TFileNamesManagerFrame::entriesDoubleClicked);
    DoubleClickLine(Frame, 1);
    EXPECT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(Counts(), u"5 total. 1 marked."_s);
}

TEST_F(FileNamesManagerFrame, CopyingLeavesTheSourceAsItWas) {
    TFileNamesManagerFrame clip2;
    clip2.AddEntries(Names({{7, 1}}));
    Frame.AddEntries(Names({{5, 2}, {9, 1}, {10, 1}}));
    ClickLine(Frame, 0);
    ClickLine(Frame, 2, Qt::ControlModifier);

    Frame.CopySelectedEntriesTo(clip2);
    EXPECT_EQ(ShortNames(clip2.EntryFileNames()),
              (QStringList{u"5 / 2"_s, u"7 / 1"_s, u"10 / 1"_s}));
    EXPECT_EQ(Lines(Frame), (QStringList{u"5 / 2"_s, u"9 / 1"_s, u"10 / 1"_s}));
    EXPECT_EQ(SelectedLines(Frame), (QList<int>{0, 2}));

    // Of the three entries only 9 / 1 is new to the second clip, so it grows from three to four.
    Frame.CopyAllEntriesTo(clip2);
    EXPECT_EQ(Lines(clip2), (QStringList{u"5 / 2"_s, u"7 / 1"_s, u"9 / 1"_s, u"10 / 1"_s}));
    EXPECT_EQ(TextOf(clip2, u"NumberOfEntriesLabel"_s), u"4 total."_s);
    EXPECT_EQ(Lines(Frame).size(), 3);
}

TEST_F(FileNamesManagerFrame, ClearMarkedAndClearAll) {
    Frame.AddEntries(RunNames(1, 30));
    // Bookmark 1 remembers line 10, bookmark 3 where the go-to led.
    ScrollTo(10);
    // Pressing another bookmark is what stores the place of the one being left, here bookmark 1.
    ClickBookmark(3);
    GotoEdit()->setText(u"25"_s);
    ClickLine(Frame, 3);
    ClickLine(Frame, 5, Qt::ControlModifier);
    ClickLine(Frame, 0, Qt::ControlModifier);
    EXPECT_EQ(Counts(), u"30 total. 3 marked."_s);

    QSignalSpy markedCleared(&Frame, &TFileNamesManagerFrame::markedCleared);
    QTest::mouseClick(ControlOf<QPushButton>(Frame, u"ClearSelectedBitBtn"_s), Qt::LeftButton);
    EXPECT_EQ(markedCleared.count(), 1);
    EXPECT_EQ(Lines(Frame).mid(0, 4),
              (QStringList{u"2 / 1"_s, u"3 / 1"_s, u"5 / 1"_s, u"7 / 1"_s}));
    EXPECT_EQ(ShortNames(Frame.EntryFileNames()), Lines(Frame));
    EXPECT_EQ(Counts(), u"27 total. 0 marked."_s);
    EXPECT_EQ(GotoEdit()->text(), u"25"_s);
    // Bookmark 1 is pressed again and every bookmark leads to the new first entry.
    EXPECT_EQ(PressedBookmark(), 1);
    // Scrolls away first; otherwise the first entry could be at the top already and the next check
    // would prove nothing.
    ScrollTo(12);
    Frame.SetFirstEntryToCurrentBookmark();
    EXPECT_EQ(TopLine(Frame), u"2 / 1"_s);
    ClickBookmark(3);
    EXPECT_EQ(TopLine(Frame), u"2 / 1"_s);

    QSignalSpy allCleared(&Frame, &TFileNamesManagerFrame::allCleared);
    QTest::mouseClick(ControlOf<QPushButton>(Frame, u"ClearAllBitBtn"_s), Qt::LeftButton);
    EXPECT_EQ(allCleared.count(), 1);
    EXPECT_TRUE(Lines(Frame).isEmpty());
    EXPECT_TRUE(Frame.EntryFileNames().empty());
    EXPECT_EQ(Counts(), u"0 total. 0 marked."_s);
    // Clearing the whole list empties the go-to field too, while clearing the marked entries above
    // left the 25 in place.
    EXPECT_TRUE(GotoEdit()->text().isEmpty());
    EXPECT_EQ(PressedBookmark(), 1);
    EXPECT_FALSE(Enabled(Frame, u"ClearAllBitBtn"_s));

    // The remembered entries are gone with the list: new entries show from the first.
    Frame.AddEntries(RunNames(40, 70));
    ClickBookmark(4);
    EXPECT_EQ(TopLine(Frame), u"40 / 1"_s);
}

TEST_F(FileNamesManagerFrame, EachBookmarkKeepsItsOwnTopEntry) {
    Frame.AddEntries(RunNames(1, 40));
    // Far fewer lines fit than the list holds.
    ASSERT_LT(ListOf(Frame)->viewport()->height(), 15 * 20);
    EXPECT_EQ(TopLine(Frame), u"1 / 1"_s);

    ScrollTo(9);
    ClickBookmark(2);
    EXPECT_EQ(PressedBookmark(), 2);
    EXPECT_EQ(TopLine(Frame), u"1 / 1"_s);
    ScrollTo(19);
    ClickBookmark(5);
    EXPECT_EQ(TopLine(Frame), u"1 / 1"_s);
    ScrollTo(14);

    // This press also stores run 15 for bookmark 5, which is checked further down.
    ClickBookmark(1);
    EXPECT_EQ(TopLine(Frame), u"10 / 1"_s);
    ClickBookmark(2);
    EXPECT_EQ(TopLine(Frame), u"20 / 1"_s);
    ClickBookmark(5);
    EXPECT_EQ(TopLine(Frame), u"15 / 1"_s);
    // Pressing the pressed bookmark keeps the place.
    ClickBookmark(5);
    EXPECT_EQ(TopLine(Frame), u"15 / 1"_s);
    EXPECT_EQ(PressedBookmark(), 5);

    // The owner scrolls to the pressed bookmark after adding entries, or to the end.
    Frame.AddEntries(RunNames(100, 101));
    // Adding entries alone is not relied on to keep the place; the owner asks for the bookmark's
    // entry explicitly.
    Frame.SetFirstEntryToCurrentBookmark();
    EXPECT_EQ(TopLine(Frame), u"15 / 1"_s);
    Frame.SetLastEntryToEnd();
    const QListWidget* list = ListOf(Frame);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last));
    // A full last page: no room for another line below the last.
    EXPECT_LT(list->viewport()->height() - last.bottom(), 15);
    // The bookmark's entry, run 15, is row 14. A top row above 15 shows that the list really moved
    // on from there.
    EXPECT_GT(list->indexAt(QPoint(1, 1)).row(), 15);
}

TEST_F(FileNamesManagerFrame, GotoScrollsToTheRunTyped) {
    Frame.DesignFrame(frmFinal);
    TDataFileNames names = Names({{12, 1}, {123, 1}, {1234, 1}, {1234, 2}});
    for (const TDataFileName& name : RunNames(2000, 2040))
        names.push_back(name);
    Frame.AddEntries(names);

    // The keys arrive one by one, so the list follows after each digit. With 123 typed, the exact
    // run 123 is chosen although 1234 begins with the same digits.
    QTest::keyClicks(GotoEdit(), u"123"_s);
    EXPECT_EQ(TopLine(Frame), u"123 / 1"_s);
    QTest::keyClick(GotoEdit(), Qt::Key_4);
    // Two entries share run 1234, and the first of them goes to the top.
    EXPECT_EQ(TopLine(Frame), u"1234 / 1"_s);

    // Only digits, at most seven.
    GotoEdit()->clear();
    // The keys hold eight digits, 2 0 1 5 9 9 9 9, and the last one is refused. Run 2015 agrees
    // with 2015999 in four digits, more than any other run here.
    QTest::keyClicks(GotoEdit(), u"2a0-1.5 9999"_s);
    EXPECT_EQ(GotoEdit()->text(), u"2015999"_s);
    EXPECT_EQ(TopLine(Frame), u"2015 / 1"_s);

    // A run that is not there: the longest agreement wins, or the first entry.
    GotoEdit()->setText(u"2019"_s);
    EXPECT_EQ(TopLine(Frame), u"2019 / 1"_s);
    GotoEdit()->setText(u"2099"_s);
    // The runs 2000 to 2040 all agree with 2099 in the two digits 20, and the first of these wins.
    EXPECT_EQ(TopLine(Frame), u"2000 / 1"_s);
    GotoEdit()->setText(u"9"_s);
    // No run begins with 9, so the list goes to its first entry, 12 / 1.
    EXPECT_EQ(TopLine(Frame), u"12 / 1"_s);

    // The pressed bookmark remembers where the go-to led.
    GotoEdit()->setText(u"2030"_s);
    ClickBookmark(2);
    EXPECT_EQ(TopLine(Frame), u"12 / 1"_s);
    ClickBookmark(1);
    EXPECT_EQ(TopLine(Frame), u"2030 / 1"_s);
}

TEST_F(FileNamesManagerFrame, ANewReadingOfTheFilesKeepsTheUsersPlace) {
    Frame.AddEntries(RunNames(1, 60));
    // Marks in separate ranges, the first and the last line among them; run 20 is the current
    // line, unmarked.
    ClickLine(Frame, 0);
    for (int line : {4, 5, 6, 30, 59, 19, 19})
        ClickLine(Frame, line, Qt::ControlModifier);
    QTest::keyClicks(GotoEdit(), u"25"_s);
    ASSERT_EQ(TopLine(Frame), u"25 / 1"_s);
    ASSERT_EQ(Counts(), u"60 total. 6 marked."_s);

    // Files written and deleted meanwhile, among them a marked one and the one at the top.
    TDataFileNames names = Names({{3, 2}, {61, 1}, {62, 1}});
    for (const TDataFileName& name : RunNames(1, 60))
        if (name.Run != 5 && name.Run != 25)
            names.push_back(name);
    // The new names come first in the argument, out of order, so the frame has to sort them.
    // Without runs 5 and 25, 3 + 58 = 61 entries remain, and the mark on run 5 goes with its file:
    // 6 - 1 = 5.
    Frame.ReplaceEntries(names);
    EXPECT_EQ(Lines(Frame).mid(0, 5),
              (QStringList{u"1 / 1"_s, u"2 / 1"_s, u"3 / 1"_s, u"3 / 2"_s, u"4 / 1"_s}));
    EXPECT_EQ(ShortNames(Frame.EntryFileNames()), Lines(Frame));
    QStringList marked;
    for (int line : SelectedLines(Frame))
        marked << Lines(Frame)[line];
    EXPECT_EQ(marked, (QStringList{u"1 / 1"_s, u"6 / 1"_s, u"7 / 1"_s, u"31 / 1"_s, u"60 / 1"_s}));
    EXPECT_EQ(Counts(), u"61 total. 5 marked."_s);
    EXPECT_EQ(TopLine(Frame), u"26 / 1"_s); // the file that followed the top one
    // The current line is kept by name and not by row: run 20 has moved because lines changed
    // above it.
    EXPECT_EQ(ListOf(Frame)->currentItem()->text(), u"20 / 1"_s);
    EXPECT_EQ(GotoEdit()->text(), u"25"_s);

    // The top file stays at the top while it is there, also when lines come and go above it.
    Frame.ReplaceEntries(RunNames(10, 62));
    EXPECT_EQ(TopLine(Frame), u"26 / 1"_s);
    // Keeps the entries that are also in the argument: runs 20 to 62, which is 43. Of the marks,
    // 31 and 60 are left; 1, 6 and 7 went with the replacement before.
    Frame.KeepEntriesOf(RunNames(20, 62));
    EXPECT_EQ(TopLine(Frame), u"26 / 1"_s);
    EXPECT_EQ(Counts(), u"43 total. 2 marked."_s);
}

TEST_F(FileNamesManagerFrame, TextsInTheUsersLanguage) {
    Frame.AddEntries(Names({{5, 2}, {9, 1}, {10, 1}}));
    // One mark makes the second label show something other than 0 in the translated counts.
    ClickLine(Frame, 1);
    const struct {
        TFileNamesManagerFrameOption Option;
        QString German;
    } titles[] = {
        {frmClip1, u"Ablage 1"_s}, {frmClip2, u"Ablage 2"_s}, {frmFinal, u"Endauswahl"_s}};
    for (const auto& [option, german] : titles) {
        Frame.DesignFrame(option);
        Frame.UpdateLanguage(German);
        EXPECT_EQ(TitleOf(Frame), german);
    }
    EXPECT_EQ(ControlOf<QPushButton>(Frame, u"ClearSelectedBitBtn"_s)->text(),
              u"Markierte entfernen"_s);
    EXPECT_EQ(ControlOf<QPushButton>(Frame, u"ClearAllBitBtn"_s)->text(), u"Alle entfernen"_s);
    EXPECT_EQ(TextOf(Frame, u"GotoLabel"_s), u"Gehe zu:"_s);
    // The counts follow the language at once.
    EXPECT_EQ(Counts(), u"3 gesamt. 1 markiert."_s);

    Frame.UpdateLanguage(Spanish);
    EXPECT_EQ(TitleOf(Frame), u"Selección final"_s);
    EXPECT_EQ(Counts(), u"3 total. 1 marcados."_s);
}

} // namespace
