/*
 * Checks how entries in edits, combo boxes and grid cells are judged, first by single functions
 * and then by edits bound inside a window. Exit checks return true for a wrong entry, show a
 * message and turn the caption red. Batch readers return what they read and add to an error
 * counter that the caller passes along. Bound edits run the exit check when they are left or on
 * Return, and call their store function only if it passes. The window tests use the program's
 * message forms, which a hook reads and closes, so SetUp has to prepare these before an edit is
 * checked.
 */
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/forMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Title = u" Tolvane - "_s;

// Reads the widget's own palette, which is where a marked caption differs from the application's
// default.
QColor TextColor(const QWidget& caption) {
    return caption.palette().color(QPalette::WindowText);
}

// Asks the application for the default palette of this kind of widget, so a test can tell that a
// caption is back to normal without naming a colour that depends on the style.
QColor NormalTextColor(const QWidget& caption) {
    return QApplication::palette(&caption).color(QPalette::WindowText);
}

bool IsRed(const QWidget& caption) {
    return TextColor(caption) == QColor(Qt::red);
}

// ---------------------------------------------------------------------------------------------
// Exit checks of one edit

class ExitCheckTest : public ::testing::Test {
protected:
    // Global state outlives a single test, so it is reset before each one.
    void SetUp() override { ResetProgramState(); }

    TRecordingMessages Messages;
    QLineEdit Edit;
    QLabel Label{u"Wavelength"_s};
};

TEST_F(ExitCheckTest, EachKindAcceptsItsOwnNumbersOnly) {
    // Used as bounds when only the rule of the kind is to decide. The upper bound equals the
    // undefined float marker, so 1.7e308 is refused although it lies within the inclusive range.
    constexpr double Whole = 1.7e308;
    // Wrong is the return value expected from the check, which answers true for a bad entry.
    const struct {
        int Kind;
        double Min;
        double Max;
        const char* Text;
        bool Wrong;
    } cases[] = {
        // Empty text: wrong for every numeric kind, right for free text.
        {2, -Whole, Whole, "", true},
        {3, -Whole, Whole, "", true},
        {5, -Whole, Whole, "", true},
        {6, -Whole, Whole, "", true},
        {8, -Whole, Whole, "", true},
        {10, -Whole, Whole, "", true},
        {1, -Whole, Whole, "", false},
        {11, -Whole, Whole, "", false},
        {12, -Whole, Whole, "abc", false},
        {0, -Whole, Whole, "5", true}, // kind 0 never passes
        // Inclusive bounds, floats and integers alike.
        {2, 1, 5, "1", false},
        {2, 1, 5, "5", false},
        {2, 1, 5, "0.999", true},
        {2, 1, 5, "5.001", true},
        {8, -3, 3, "-3", false},
        {8, -3, 3, "4", true},
        {9, 0, 99, "100", true},
        // The kind's own bound.
        {3, -Whole, Whole, "0", true},
        {3, -Whole, Whole, "1e-300", false},
        {4, -Whole, Whole, "0", false},
        {4, -Whole, Whole, "-0.1", true},
        {5, -Whole, Whole, "0.0", true},
        {5, -Whole, Whole, "-1", false},
        {6, -Whole, Whole, "0", true},
        {6, -Whole, Whole, "1", false},
        {10, -Whole, Whole, "0", true},
        {7, -Whole, Whole, "0", false},
        {9, -Whole, Whole, "-1", true},
        {8, -Whole, Whole, "-7", false},
        // The undefined markers can never be entered.
        {6, -Whole, Whole, "2147483647", true},
        {7, -Whole, Whole, "2147483647", true},
        {8, -Whole, Whole, "2147483647", true},
        {9, -Whole, Whole, "2147483647", true},
        {10, -Whole, Whole, "2147483647", true},
        {8, -Whole, Whole, "2147483646", false},
        {2, -Whole, Whole, "1.7e308", true},
        // No locale: the comma is no decimal separator, a float is no integer.
        {2, -Whole, Whole, "12,5", true},
        {8, -Whole, Whole, "1.5", true},
        {8, -Whole, Whole, "$1F", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << row.Kind << " text '" << row.Text << "'");
        // One edit and one label serve all rows, so messages and caption are put back first and
        // the row before cannot influence this one.
        Messages.Shown.clear();
        MarkControlValid(&Label);
        const QString text = QString::fromLatin1(row.Text);
        Edit.setText(text);
        // With the selection gone, any text found selected afterwards was selected by the check.
        Edit.deselect();
        // The same message code is passed in every row. It words the message and does not take
        // part in the decision.
        EXPECT_EQ(CheckEditValueWithMessage(&Edit, &Label, row.Kind, row.Min, row.Max, Title,
                                            ResultOutOfRange, English),
                  row.Wrong);
        EXPECT_EQ(Edit.text(), text); // never changed
        EXPECT_EQ(IsRed(Label), row.Wrong);
        ASSERT_EQ(Messages.Shown.size(), row.Wrong ? 1u : 0u);
        if (row.Wrong) {
            // The wrong text is left selected, so that the next key typed replaces it. For an
            // empty text both sides are empty.
            EXPECT_EQ(Edit.selectedText(), text);
            EXPECT_EQ(Messages.Shown[0].Title, Title);
            EXPECT_EQ(Messages.Shown[0].Buttons, OK);
            EXPECT_EQ(Messages.Shown[0].Image, Error);
        }
    }
}

TEST_F(ExitCheckTest, MessageNamesThePastedTextInTheLanguage) {
    Edit.setText(u"12,5"_s); // pasted: the key filter drops a typed comma
    EXPECT_TRUE(
        CheckEditValueWithMessage(&Edit, &Label, 2, -10, 10, Title, ResultNotFloatNumber, English));
    // This variant takes no bounds, so the rule of kind 3 alone decides.
    EXPECT_TRUE(
        CheckEditValueDefaultWithMessage(&Edit, &Label, 3, Title, ResultNotFloatNumber, German));
    ASSERT_EQ(Messages.Shown.size(), 2u);
    // The text is quoted as entered. The wording follows the language argument, as both calls ran
    // under the same global settings.
    EXPECT_EQ(Messages.Shown[0].Message, u"\"12,5\" is not a valid floating point number."_s);
    EXPECT_EQ(Messages.Shown[1].Message, u"\"12,5\" ist keine gültige Gleitkommazahl."_s);
}

TEST_F(ExitCheckTest, ARightEntryAfterAWrongOneTurnsTheCaptionBack) {
    // A radio button serves as caption here and is coloured just as a label is.
    QRadioButton option(u"Sector"_s);
    Edit.setText(u"abc"_s);
    // This overload takes the finished message in place of a code and a language. Kind 4 accepts
    // numbers from 0 up, so abc fails and 3 passes.
    EXPECT_TRUE(CheckEditValueDefault(&Edit, &option, 4, Title, u"Wrong."_s));
    EXPECT_TRUE(IsRed(option));
    EXPECT_EQ(Messages.Shown.back().Message, u"Wrong."_s);
    Edit.setText(u"3"_s);
    EXPECT_FALSE(CheckEditValueDefault(&Edit, &option, 4, Title, u"Wrong."_s));
    // Comparing with the default colour is stricter than asking for not red, as any other leftover
    // colour would fail too.
    EXPECT_EQ(TextColor(option), NormalTextColor(option));

    // Any other widget as caption is left as it is; no caption at all is allowed.
    QPushButton button(u"Start"_s);
    const QColor buttonColor = TextColor(button);
    Edit.setText(u""_s);
    // Both calls still refuse the empty text and show their message. Together with the one for abc
    // that makes three; only the colouring is left out.
    EXPECT_TRUE(CheckEditValueDefault(&Edit, &button, 4, Title, u"Wrong."_s));
    EXPECT_TRUE(CheckEditValueDefault(&Edit, nullptr, 4, Title, u"Wrong."_s));
    EXPECT_EQ(TextColor(button), buttonColor);
    EXPECT_EQ(Messages.Shown.size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// Batch reading

TEST(BatchReadingTest, EditsCountEveryWrongValueAndReturnWhatTheyRead) {
    QLineEdit edit;
    QLabel label;
    // Selects the function that a row calls, so one table can cover all four readers.
    enum TReader { Float, FloatRange, Integer, IntegerRange };
    // Value is what the reader returns even when the entry is counted as wrong. A readable number
    // outside the range comes back as read, such as 5.5 for the range 0 to 5, while unreadable
    // text gives the undefined marker.
    const struct {
        TReader Reader;
        const char* Text;
        double Value;
        bool Counted;
    } cases[] = {
        {Float, "2.5", 2.5, false},
        {Float, "abc", UndefinedFloat, true},
        {Float, "1.7e308", 1.7e308, true}, // the undefined marker itself
        {Float, "-1.6e308", -1.6e308, false},
        {FloatRange, "5", 5, false}, // range 0 .. 5
        {FloatRange, "5.5", 5.5, true},
        {Integer, "-2147483647", -2147483647.0, false},
        {Integer, "-2147483648", -2147483648.0, true}, // below the lowest allowed
        {Integer, "2147483647", UndefinedInteger, true},
        {Integer, "1.5", UndefinedInteger, true},
        {IntegerRange, "1", 1, false}, // range 1 .. 5
        {IntegerRange, "7", 7, true},
    };
    // The readers add to this counter and do not reset it, so it runs through all rows.
    int errors = 0;
    int expected = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Text);
        edit.setText(QString::fromLatin1(row.Text));
        // A double holds every 32-bit integer exactly, so the integer readers can be compared
        // through it without rounding.
        double value = 0;
        switch (row.Reader) {
        case Float:
            value = EditFloat(&edit, &label, errors);
            break;
        case FloatRange:
            value = EditFloatInRange(&edit, &label, 0, 5, errors);
            break;
        case Integer:
            value = EditInteger(&edit, &label, errors);
            break;
        case IntegerRange:
            value = EditIntegerInRange(&edit, &label, 1, 5, errors);
            break;
        }
        // Grows by one for a wrong row and by nothing for a right one, so a reader that counted
        // twice or not at all would show at once.
        expected += row.Counted ? 1 : 0;
        EXPECT_EQ(value, row.Value);
        EXPECT_EQ(errors, expected);
        // A right row that follows a wrong one also shows that the reader turns the caption back.
        EXPECT_EQ(IsRed(label), row.Counted);
    }
}

TEST(BatchReadingTest, AWrongGridCellIsMarkedOnceAndCountedEachTime) {
    QTableWidget grid(3, 2);
    // setItem takes the row first and hands the item to the grid, whereas the readers and the
    // helper below take the column first. Column 0 is left without items.
    grid.setItem(0, 1, new QTableWidgetItem(u"abc"_s));
    grid.setItem(1, 1, new QTableWidgetItem(u"1.5"_s));
    grid.setItem(2, 1, new QTableWidgetItem(u"12"_s));
    // Tells a cell without an item from one with empty text, so the test can see when a mark has
    // created an item.
    const auto cell = [&grid](int column, int row) {
        const QTableWidgetItem* item = grid.item(row, column);
        return item != nullptr ? item->text() : u"<none>"_s;
    };

    int errors = 0;
    EXPECT_EQ(GridCellFloat(&grid, 1, 0, errors), UndefinedFloat);
    EXPECT_EQ(cell(1, 0), u"?abc"_s);
    // The cell now holds ?abc, which is no number either. It counts as wrong again but gets no
    // second question mark.
    EXPECT_EQ(GridCellFloat(&grid, 1, 0, errors), UndefinedFloat);
    EXPECT_EQ(cell(1, 0), u"?abc"_s);
    EXPECT_EQ(errors, 2);

    EXPECT_EQ(GridCellFloat(&grid, 1, 1, errors), 1.5);
    EXPECT_EQ(GridCellInteger(&grid, 1, 2, errors), 12);
    EXPECT_EQ(errors, 2);
    // The same cell was read as the float 1.5 just before. It is marked only now, because an
    // integer is asked for.
    EXPECT_EQ(GridCellInteger(&grid, 1, 1, errors), UndefinedInteger);
    EXPECT_EQ(cell(1, 1), u"?1.5"_s);
    EXPECT_EQ(GridCellFloat(&grid, 0, 2, errors), UndefinedFloat); // a cell without item
    // Marking gave the cell an item that holds nothing but the question mark.
    EXPECT_EQ(cell(0, 2), u"?"_s);
    EXPECT_EQ(GridCellFloat(&grid, 2, 0, errors), UndefinedFloat); // outside the grid
    EXPECT_EQ(GridCellInteger(&grid, 0, -1, errors), UndefinedInteger);
    // Four more refusals since the count stood at 2: the float read as an integer, the cell
    // without an item, column 2 and row -1.
    EXPECT_EQ(errors, 6);

    // A number that breaks the caller's own rule.
    MarkGridCellInvalid(&grid, 1, 2);
    // Marking by hand follows the same rule as the readers: a cell that is already marked stays as
    // it is.
    MarkGridCellInvalid(&grid, 1, 2);
    EXPECT_EQ(cell(1, 2), u"?12"_s);
    // No such cell exists, and the call must simply return.
    MarkGridCellInvalid(&grid, 5, 5);
}

TEST(BatchReadingTest, ComboBoxSelectionAboveTheHighestAllowedIndexIsWrong) {
    TRecordingMessages messages;
    QComboBox box;
    // With 2 as the highest allowed index, the last entry can be shown in the box but is refused
    // as a choice.
    box.addItems({u"Radial"_s, u"Sector"_s, u"Both"_s, u"Old mode"_s});
    QLabel label;
    int errors = 0;

    // The wrong index comes first, so the next row also shows the caption turning back. An index
    // of -1, which means that nothing is selected, is not counted as wrong.
    const struct {
        int Index;
        bool Wrong;
    } cases[] = {{3, true}, {2, false}, {-1, false}, {0, false}};
    for (const auto& row : cases) {
        box.setCurrentIndex(row.Index);
        const int before = errors;
        // The index is returned as it is, even when it is counted as an error.
        EXPECT_EQ(FindComboBoxText(&box, &label, 2, errors), row.Index);
        EXPECT_EQ(errors - before, row.Wrong ? 1 : 0);
        EXPECT_EQ(IsRed(label), row.Wrong);
    }
    // Reading the selection only counts and colours. The message comes from
    // CheckComboBoxSelection, which is used below.
    EXPECT_TRUE(messages.Shown.empty());

    box.setCurrentIndex(3);
    EXPECT_TRUE(CheckComboBoxSelection(&box, &label, 2, Title, ResultNotSelection));
    box.setCurrentIndex(1);
    EXPECT_FALSE(CheckComboBoxSelection(&box, &label, 2, Title, ResultNotSelection));
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Message, u"\"Old mode\" is not a valid selection."_s);
    EXPECT_EQ(messages.Shown[0].Title, Title);
    EXPECT_EQ(messages.Shown[0].Image, Error);
    // The second check passed, so it took back the red of the first.
    EXPECT_FALSE(IsRed(label));
}

// ---------------------------------------------------------------------------------------------
// Numeric edits in a window, with the program's message window

class NumericEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        // These are global pointers. They are filled before the sinks are installed, and TearDown
        // takes the steps in reverse.
        MessageForm = new TMessageForm(u"MessageForm"_s);
        MessageDetailsForm = new TMessageForm(u"MessageDetailsForm"_s);
        MessageProgressForm = new TMessageForm(u"MessageProgressForm"_s);
        InstallMessageSinks();
        // Answers each message by pressing OK. The text and the focus are noted before the click,
        // because closing the form can move the focus.
        SetMessageTestHook([this](TMessageForm& form) {
            Shown << form.findChild<QLabel*>(u"MessageLabel"_s)->text();
            FocusWhileShown = QApplication::focusWidget();
            QTest::mouseClick(form.findChild<QPushButton*>(u"OKBitBtn"_s), Qt::LeftButton);
        });

        // The layout makes Window the parent of the widgets added to it, and Window deletes them.
        // The raw pointers in this fixture therefore need no delete.
        auto* layout = new QVBoxLayout(&Window);
        CellSizeLabel = new QLabel(u"Cell size"_s);
        CellSizeEdit = new QLineEdit(u"5.000"_s);
        CellSizeEdit->setObjectName(u"CellSizeEdit"_s);
        SizeLabel = new QLabel(u"Size"_s);
        SizeEdit = new QLineEdit(u"128"_s);
        SizeEdit->setObjectName(u"SizeEdit"_s);
        // The casts are needed because a braced list of different pointer types has no common
        // element type to deduce.
        for (QWidget* widget :
             {static_cast<QWidget*>(CellSizeLabel), static_cast<QWidget*>(CellSizeEdit),
              static_cast<QWidget*>(SizeLabel), static_cast<QWidget*>(SizeEdit)})
            layout->addWidget(widget);
        // The last argument runs only after a passed check. It stores the value and writes it back
        // with three decimals, so 2.5 becomes 2.500.
        BindNumericEdit(CellSizeEdit, CellSizeLabel, 3, Title, ResultNotFloatNumber, [this] {
            CellSize = StrToFloatOrUndefined(CellSizeEdit->text());
            CellSizeEdit->setText(QString::number(CellSize, 'f', 3));
            ++CellSizeStored;
        });
        // Kind 10 takes whole numbers from 1 up. This store function leaves the text as entered.
        BindNumericEdit(SizeEdit, SizeLabel, 10, Title, ResultNotIntegerNumber, [this] {
            Size = StrToIntOrUndefined(SizeEdit->text());
            ++SizeStored;
        });
        Window.show();
        Activate();
    }

    void TearDown() override {
        // The hook captures this fixture, so it is dropped first. The forms are deleted only when
        // the sinks are no longer installed.
        SetMessageTestHook({});
        UninstallMessageSinks();
        // The loop goes through the addresses of the pointers so that the globals themselves
        // become null and do not keep pointing to deleted forms.
        for (TMessageForm** form : {&MessageProgressForm, &MessageDetailsForm, &MessageForm}) {
            delete *form;
            *form = nullptr;
        }
    }

    // The window system gives the window back its activation after a message; offscreen the
    // test does.
    void Activate() {
        // Handles pending events first, so that focus changes already under way are finished
        // before the window is activated.
        QApplication::processEvents();
        Window.activateWindow();
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    // Leaves the focused edit for another widget, as a Tab does, and lets the check run.
    void Leave(QWidget* next) {
        next->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The check may have shown a message that took the activation, so it is restored before
        // the caller looks at the focus.
        Activate();
    }

    QWidget Window;
    QLabel* CellSizeLabel = nullptr;
    QLineEdit* CellSizeEdit = nullptr;
    QLabel* SizeLabel = nullptr;
    QLineEdit* SizeEdit = nullptr;
    // The values match the texts set in SetUp, so an unchanged value means that no new entry was
    // stored.
    double CellSize = 5;
    int Size = 128;
    // Counting the calls also reveals a store that writes the same value again, which the value
    // alone would hide.
    int CellSizeStored = 0;
    int SizeStored = 0;
    QStringList Shown;
    QWidget* FocusWhileShown = nullptr;
};

TEST_F(NumericEditTest, TypedCharactersAreFilteredByKind) {
    // The filter judges single characters, not the whole number. For kind 3 it drops the a and the
    // comma from 1a2.5,e- and lets 12.5e- through, which only the exit check can refuse.
    const struct {
        int Kind;
        const char* Typed;
        const char* Result;
    } cases[] = {
        {3, "1a2.5,e-", "12.5e-"},    {9, "-12e3", "123"}, {8, "+12e3", "+123"},
        {11, "ab_c.d 9-", "ab_cd9-"}, {1, "a, b", "a, b"}, {0, "12", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Typed);
        QLineEdit edit;
        FilterKeysByInputKind(&edit, row.Kind);
        QTest::keyClicks(&edit, QString::fromLatin1(row.Typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(row.Result));
    }

    // The editing keys: Backspace always, Ctrl+X except for signed integers. Arrows and Delete
    // type nothing and pass.
    QLineEdit edit(u"123"_s);
    FilterKeysByInputKind(&edit, 8);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), u"12"_s);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), u"12"_s);
    // Home drops the selection and puts the cursor in front of the 1, so Delete removes that digit
    // and leaves 2.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), u"2"_s);
    FilterKeysByInputKind(&edit, 6); // a new kind for the same edit
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), u""_s);
    // The clipboard holds the removed text, so Ctrl+X really was a cut.
    EXPECT_EQ(QApplication::clipboard()->text(), u"2"_s);

    // Pasted text is not filtered; the exit check catches it.
    QApplication::clipboard()->setText(u"12,5"_s);
    CellSizeEdit->setFocus();
    // With everything selected, the paste replaces 5.000 and is not inserted into it.
    CellSizeEdit->selectAll();
    QTest::keyClick(CellSizeEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CellSizeEdit->text(), u"12,5"_s);
    Leave(SizeEdit);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], u"\"12,5\" is not a valid floating point number."_s);
}

TEST_F(NumericEditTest, AWrongEntryIsShownOnceAndKeepsTheOldValue) {
    CellSizeEdit->setFocus();
    // The edit can hold the focus only in an active window, so activation is secured before keys
    // are typed.
    Activate();
    CellSizeEdit->selectAll();
    QTest::keyClicks(CellSizeEdit, u"0"_s); // kind 3: above 0
    Leave(SizeEdit);

    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], u"\"0\" is not a valid floating point number."_s);
    EXPECT_TRUE(IsRed(*CellSizeLabel));
    EXPECT_EQ(CellSizeStored, 0);
    EXPECT_EQ(CellSize, 5);
    // The focus went back before the message, and stays there with the text selected.
    EXPECT_EQ(FocusWhileShown, CellSizeEdit);
    EXPECT_EQ(QApplication::focusWidget(), CellSizeEdit);
    EXPECT_EQ(CellSizeEdit->selectedText(), u"0"_s);
    EXPECT_EQ(SizeStored, 0); // the other edit was passed through, not left by the user

    // The unchanged wrong text is checked again on the next exit and on Return.
    Leave(SizeEdit);
    EXPECT_EQ(Shown.size(), 2);
    QTest::keyClick(CellSizeEdit, Qt::Key_Return);
    Activate();
    EXPECT_EQ(Shown.size(), 3);
    EXPECT_EQ(CellSizeStored, 0);

    // A right entry by Return: stored, written back, caption normal.
    CellSizeEdit->selectAll();
    QTest::keyClicks(CellSizeEdit, u"2.5"_s);
    QTest::keyClick(CellSizeEdit, Qt::Key_Return);
    // Still three messages: the right entry adds none.
    EXPECT_EQ(Shown.size(), 3);
    EXPECT_EQ(CellSizeStored, 1);
    EXPECT_EQ(CellSize, 2.5);
    EXPECT_EQ(CellSizeEdit->text(), u"2.500"_s);
    EXPECT_EQ(TextColor(*CellSizeLabel), NormalTextColor(*CellSizeLabel));
    Leave(SizeEdit);
    // The text was not edited after Return, yet leaving stores it again, as each passed check
    // calls the store function.
    EXPECT_EQ(CellSizeStored, 2);
    EXPECT_EQ(QApplication::focusWidget(), SizeEdit);
}

TEST_F(NumericEditTest, TwoWrongEditsDoNotPassTheFocusBackAndForth) {
    SizeEdit->setText(u"0"_s); // kind 10: at least 1
    CellSizeEdit->setFocus();
    Activate();
    // Empty text is wrong for kind 3, so now both edits hold a wrong entry.
    CellSizeEdit->setText(u""_s);
    Leave(SizeEdit);
    Leave(SizeEdit);
    // Extra rounds give queued focus changes and checks a chance to run, so a continuing exchange
    // between the two edits would show up as further messages.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // Only the edit the user left was checked, once per exit.
    EXPECT_EQ(Shown.size(), 2);
    EXPECT_TRUE(IsRed(*CellSizeLabel));
    // SizeEdit holds a wrong 0 as well, but it had the focus only in passing and so was not
    // checked.
    EXPECT_FALSE(IsRed(*SizeLabel));
    EXPECT_EQ(QApplication::focusWidget(), CellSizeEdit);

    // Its own range and message code, worded in the language of the message window.
    auto* binding = SizeEdit->findChild<TNumericEdit*>();
    ASSERT_NE(binding, nullptr);
    // Before this, 128 was right for kind 10. With the new range it is refused, while 64 as the
    // upper bound still passes.
    binding->SetRange(1, 64);
    binding->SetMessageCode(ResultOutOfRange);
    // The global language and that of the message form are made to differ, so the wording reveals
    // which of the two is used.
    GlobalSettings.Language = German;
    MessageForm->UpdateLanguage(Spanish);
    SizeEdit->setText(u"128"_s);
    // Runs the check without a change of focus. The result is the opposite way round from the
    // CheckEditValue functions: true means that the entry was right and has been stored.
    EXPECT_FALSE(binding->CheckAndStore());
    ASSERT_EQ(Shown.size(), 3);
    EXPECT_EQ(Shown[2], ResultCodeMessage(ResultOutOfRange, Spanish, u"128"_s));
    EXPECT_TRUE(IsRed(*SizeLabel));
    SizeEdit->setText(u"64"_s);
    EXPECT_TRUE(binding->CheckAndStore());
    EXPECT_EQ(Size, 64);
}

} // namespace
