/*
 * Tests the message windows by driving them as a user would, with mouse clicks and key presses.
 * The fixture creates the three global windows, connects the reporting functions to them and
 * installs a hook that runs while a modal message is on the screen. The hook first records what
 * the window shows and then gives the answer the test has prepared, so a blocking call can be
 * tested in one thread. The progress window is not modal, so those tests read and click it
 * directly between calls.
 */
#include "toolbox/Reporting.h"
#include "toolbox/forMessage.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Ends in a separator because the window appends the word for the picture, such as Question, to
// form its caption.
const QString Title = u" Tolvane - "_s;

// The order matters: Read lists visible buttons in it, and the language test matches its button
// texts to it by index.
const char* const ButtonNames[] = {"YesBitBtn", "NoBitBtn", "CancelBitBtn", "OKBitBtn",
                                   "AbortBitBtn"};
// In the same order as the images and words of the language test, which pairs them by index.
const char* const PictureNames[] = {"DoneImage",     "ErrorImage", "InfoImage",
                                    "QuestionImage", "WaitImage",  "WarningImage"};

// Reports a missing control by name. ASSERT macros work only in functions returning void, so this
// uses EXPECT and still returns the pointer.
template <typename Control>
Control* ControlOf(const QWidget& form, const char* name) {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// What a window shows, read from its controls as the user sees them.
struct TSeen {
    // Values are copied rather than referenced, because the same window is hidden and reused
    // before the test looks at them.
    QString Caption;
    QString Text;
    bool TextShown = false;
    bool ProgressBarShown = false;
    bool DetailsShown = false;
    QStringList Details;
    QStringList Buttons;
    QStringList Pictures;
    QRect Client;
    QList<QPoint> ButtonPlaces;
};

// Has to run while the window is open: Qt reports a child of a hidden window as not visible, so
// buttons and pictures would all seem absent.
TSeen Read(const QWidget& form) {
    TSeen seen;
    seen.Caption = form.windowTitle();
    const auto* label = ControlOf<QLabel>(form, "MessageLabel");
    seen.Text = label->text();
    seen.TextShown = label->isVisible();
    seen.ProgressBarShown = ControlOf<QProgressBar>(form, "ActionProgressBar")->isVisible();
    seen.DetailsShown = ControlOf<QGroupBox>(form, "DetailsGroupBox")->isVisible();
    const auto* list = ControlOf<QListWidget>(form, "DetailsListBox");
    for (int row = 0; row < list->count(); ++row)
        seen.Details << list->item(row)->text();
    for (const char* name : ButtonNames) {
        const auto* button = ControlOf<QPushButton>(form, name);
        if (button->isVisible()) {
            seen.Buttons << QString::fromLatin1(name);
            // Added together with the name, so both lists share an index. The place is relative to
            // the button's parent widget.
            seen.ButtonPlaces << button->pos();
        }
    }
    for (const char* name : PictureNames)
        if (ControlOf<QLabel>(form, name)->isVisible())
            seen.Pictures << QString::fromLatin1(name);
    // The client area only, without the frame the window system adds.
    seen.Client = form.rect();
    return seen;
}

// An answer the test gives to a modal message once it is on the screen.
using TAnswer = std::function<void(TMessageForm&)>;

// The lambda keeps just the pointer to the name, so the name must outlive the answer; the string
// literals passed here do.
TAnswer Press(const char* button) {
    return [button](TMessageForm& form) {
        QTest::mouseClick(ControlOf<QPushButton>(form, button), Qt::LeftButton);
    };
}

// The key goes to the form itself rather than to one of its buttons, so the form has to turn Enter
// or Escape into an answer.
TAnswer Type(Qt::Key key) {
    return [key](TMessageForm& form) { QTest::keyClick(&form, key); };
}

// Owns the global windows for the length of one test. Each test starts with new ones, so no
// language, default button or abort flag set in a window is carried into the next.
class MessageWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageForm = new TMessageForm(u"MessageForm"_s);
        MessageDetailsForm = new TMessageForm(u"MessageDetailsForm"_s);
        MessageProgressForm = new TMessageForm(u"MessageProgressForm"_s);
        InstallMessageSinks();
        // Recording comes before answering, since the answer usually closes the window. With no
        // answer set, the message is only recorded.
        SetMessageTestHook([this](TMessageForm& form) {
            Shown.push_back(Read(form));
            ShownBy.push_back(&form);
            if (Answer)
                Answer(form);
        });
    }

    void TearDown() override {
        // The hook captures this fixture, so it is removed first. The sinks go before the windows
        // are deleted.
        SetMessageTestHook({});
        UninstallMessageSinks();
        // Pointers to the global pointers, so that the globals themselves are set to null and do
        // not keep the address of a deleted window.
        for (TMessageForm** form : {&MessageProgressForm, &MessageDetailsForm, &MessageForm}) {
            delete *form;
            *form = nullptr;
        }
    }

    void SetLanguage(TLanguage language) {
        for (TMessageForm* form : {MessageForm, MessageDetailsForm, MessageProgressForm})
            form->UpdateLanguage(language);
    }

    // Must be set before the message is shown, as the call returns only when the message is over.
    // It stays in force for later messages until replaced.
    TAnswer Answer;
    std::vector<TSeen> Shown;
    // Runs parallel to Shown. Tests that clear Shown between rounds do not read this list.
    std::vector<TMessageForm*> ShownBy;
};

// All cases run in one window, one after another, so their order is part of the test: some follow
// a question with another default or an extra button to show that nothing of it remains.
TEST_F(MessageWindowsTest, QuestionIsAnsweredByItsButtonsEnterAndEscape) {
    const struct {
        TMessageButtons Buttons;
        TAnswer Answer;
        int Result;
    } cases[] = {{YesNo, Press("YesBitBtn"), ModalResultYes},
                 {YesNo, Press("NoBitBtn"), ModalResultNo},
                 {YesNo, Type(Qt::Key_Return), ModalResultYes},
                 {YesNo, Type(Qt::Key_Escape), ModalResultNo},
                 // A question whose Yes replaces files answers No to Enter.
                 {YesNoDefaultNo, Type(Qt::Key_Return), ModalResultNo},
                 {YesNoDefaultNo, Press("YesBitBtn"), ModalResultYes},
                 // The default is not left over from the question before.
                 {YesNo, Type(Qt::Key_Return), ModalResultYes},
                 {YesNoCancel, Press("YesBitBtn"), ModalResultYes},
                 {YesNoCancel, Press("NoBitBtn"), ModalResultNo},
                 {YesNoCancel, Press("CancelBitBtn"), ModalResultCancel},
                 {YesNoCancel, Type(Qt::Key_Return), ModalResultYes},
                 {YesNoCancel, Type(Qt::Key_Escape), ModalResultCancel},
                 // Cancel is not left over from the question before.
                 {YesNo, Type(Qt::Key_Escape), ModalResultNo}};
    for (const auto& row : cases) {
        Answer = row.Answer;
        EXPECT_EQ(ShowMessageBox(u"Overwrite the file?"_s, Title, row.Buttons, Question),
                  row.Result);
        EXPECT_FALSE(MessageForm->isVisible());
    }
    // Stops the test here if a message was not recorded, since the lines below index into the
    // list.
    ASSERT_EQ(Shown.size(), std::size(cases));
    const TSeen& seen = Shown.back();
    EXPECT_EQ(ShownBy.back(), MessageForm);
    EXPECT_EQ(seen.Caption, u" Tolvane - Question"_s);
    EXPECT_EQ(seen.Text, u"Overwrite the file?"_s);
    EXPECT_TRUE(seen.TextShown);
    EXPECT_FALSE(seen.ProgressBarShown);
    EXPECT_FALSE(seen.DetailsShown);
    EXPECT_EQ(seen.Buttons, QStringList({u"YesBitBtn"_s, u"NoBitBtn"_s}));
    EXPECT_EQ(seen.Pictures, QStringList{u"QuestionImage"_s});
    // 400 wide; 80 (message) + 26 (buttons) + 20; Yes and No centred 8 apart, 36 above the
    // bottom; with Cancel the three of them.
    EXPECT_EQ(seen.Client.size(), QSize(400, 126));
    // The places differ by 120, a button of 112 plus the gap of 8. Two buttons take 232, leaving
    // (400 - 232) / 2 = 84 at the left; the height gives 126 - 36 = 90.
    EXPECT_EQ(seen.ButtonPlaces, QList<QPoint>({{84, 90}, {204, 90}}));
    // The last case but one is the YesNoCancel question answered by Escape. Three buttons take
    // 352, so the first starts at (400 - 352) / 2 = 24.
    const TSeen& withCancel = Shown[std::size(cases) - 2];
    EXPECT_EQ(withCancel.Buttons, QStringList({u"YesBitBtn"_s, u"NoBitBtn"_s, u"CancelBitBtn"_s}));
    EXPECT_EQ(withCancel.ButtonPlaces, QList<QPoint>({{24, 90}, {144, 90}, {264, 90}}));
}

TEST_F(MessageWindowsTest, OKMessageIgnoresEscapeAndTheCloseRequest) {
    bool openAfterEscape = false;
    bool openAfterClose = false;
    // Visibility is noted inside the answer, because the window is hidden by the time
    // ShowMessageBox returns. The final click on OK is what ends the message.
    Answer = [&](TMessageForm& form) {
        QTest::keyClick(&form, Qt::Key_Escape);
        openAfterEscape = form.isVisible();
        form.close();
        openAfterClose = form.isVisible();
        QTest::mouseClick(ControlOf<QPushButton>(form, "OKBitBtn"), Qt::LeftButton);
    };
    ShowMessageBox(u"Three files written."_s, Title, OK, Info);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
    EXPECT_FALSE(MessageForm->isVisible());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Buttons, QStringList{u"OKBitBtn"_s});
    // A single button is centred too: (400 - 112) / 2 = 144.
    EXPECT_EQ(Shown[0].ButtonPlaces, QList<QPoint>{QPoint(144, 90)});
    EXPECT_EQ(Shown[0].Pictures, QStringList{u"InfoImage"_s});
    // No close box, and above the other windows.
    const Qt::WindowFlags flags = MessageForm->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(MessageWindowsTest, AMessageLeftUnansweredByTheHookDoesNotStayOpen) {
    // Answer is empty here, so the hook records the message and presses nothing. The call must
    // still come back, with 0, instead of blocking the test run.
    EXPECT_EQ(ShowMessageBox(u"Continue?"_s, Title, YesNo, Warning), 0);
    EXPECT_FALSE(MessageForm->isVisible());
}

TEST_F(MessageWindowsTest, CaptionWordsAndButtonsSpeakTheLanguage) {
    const struct {
        TLanguage Language;
        QStringList Words;   // Done .. Warning
        QStringList Buttons; // Yes, No, Cancel, OK, Abort
        QString Details;
    } cases[] = {
        {English,
         {u"Done"_s, u"Error"_s, u"Information"_s, u"Question"_s, u"Please wait..."_s,
          u"Warning"_s},
         {u"Yes"_s, u"No"_s, u"Cancel"_s, u"OK"_s, u"Abort after this file"_s},
         u"Details"_s},
        {German,
         {u"Fertig"_s, u"Fehler"_s, u"Information"_s, u"Frage"_s, u"Bitte warten..."_s,
          u"Warnung"_s},
         {u"Ja"_s, u"Nein"_s, u"Abbrechen"_s, u"OK"_s, u"Abbrechen nach dieser Datei"_s},
         u"Details"_s},
        {Spanish,
         {u"Hecho"_s, u"Error"_s, u"Información"_s, u"Pregunta"_s, u"Por favor, espere..."_s,
          u"Advertencia"_s},
         {u"Sí"_s, u"No"_s, u"Cancelar"_s, u"OK"_s, u"~Abort after this file"_s},
         u"Detalles"_s},
    };
    for (const auto& row : cases) {
        SetLanguage(row.Language);
        Shown.clear();
        // No answer is set, so each message ends by itself after being recorded. The order of the
        // images gives the index for Words and PictureNames.
        for (const TMessageImage image : {Done, Error, Info, Question, Wait, Warning})
            ShowMessageBox(u"Text"_s, Title, OK, image);
        ASSERT_EQ(Shown.size(), 6u);
        for (int image = 0; image < 6; ++image) {
            EXPECT_EQ(Shown[image].Caption, Title + row.Words[image]);
            EXPECT_EQ(Shown[image].Pictures, QStringList{QString::fromLatin1(PictureNames[image])});
        }
        // Four of these buttons are hidden in an OK message, but their texts can be read all the
        // same, so one window is enough to check all five.
        for (int button = 0; button < 5; ++button)
            EXPECT_EQ(ControlOf<QPushButton>(*MessageForm, ButtonNames[button])->text(),
                      row.Buttons[button]);
        // The details title is taken from the other window, which shows that it was switched to
        // the language as well.
        EXPECT_EQ(ControlOf<QGroupBox>(*MessageDetailsForm, "DetailsGroupBox")->title(),
                  row.Details);
    }
}

TEST_F(MessageWindowsTest, ResultMessageNamesTheFileInTheLanguageOfTheMessageWindow) {
    const struct {
        TLanguage Language;
        QString Caption;
    } cases[] = {{English, u" Tolvane - Error"_s},
                 {German, u" Tolvane - Fehler"_s},
                 {Spanish, u" Tolvane - Error"_s}};
    // One answer serves all three rounds.
    Answer = Press("OKBitBtn");
    for (const auto& row : cases) {
        SetLanguage(row.Language);
        Shown.clear();
        ShowResultMessage(ResultFileNotFound, u"D0012345.001"_s, Title);
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Caption, row.Caption);
        // The text is compared with the message for the same language. The separate check for the
        // quoted file name would catch a message that leaves it out, which the comparison alone
        // would not.
        EXPECT_EQ(Shown[0].Text,
                  ResultCodeMessage(ResultFileNotFound, row.Language, u"D0012345.001"_s));
        EXPECT_TRUE(Shown[0].Text.contains(u"\"D0012345.001\""_s));
        EXPECT_EQ(Shown[0].Buttons, QStringList{u"OKBitBtn"_s});
        EXPECT_EQ(Shown[0].Pictures, QStringList{u"ErrorImage"_s});
    }
}

TEST_F(MessageWindowsTest, DetailsWindowListsTheLinesBelowAndIs186Taller) {
    const QStringList lines = {u"D0000001.001"_s, u"D0000002.001"_s, u"D0000003.001"_s,
                               u"D0000004.001"_s, u"D0000005.001"_s};
    Answer = Press("YesBitBtn");
    // The plain message is shown first as a measure for the height of the details window.
    ShowMessageBox(u"Plain"_s, Title, YesNo, Question);
    EXPECT_EQ(ShowMessageBoxWithDetails(u"Delete these files?"_s, lines, Title, YesNo, Question),
              ModalResultYes);
    ASSERT_EQ(Shown.size(), 2u);
    const TSeen& plain = Shown[0];
    const TSeen& details = Shown[1];
    EXPECT_EQ(ShownBy[1], MessageDetailsForm);
    EXPECT_TRUE(details.DetailsShown);
    EXPECT_TRUE(details.TextShown);
    EXPECT_EQ(details.Text, u"Delete these files?"_s);
    EXPECT_EQ(details.Details, lines);
    EXPECT_EQ(details.Client.width(), 500);
    EXPECT_EQ(details.Client.height(), plain.Client.height() + 186);
    // The buttons sit below the details, still 36 above the bottom edge.
    EXPECT_EQ(details.ButtonPlaces.first().y(), 312 - 36);
    const QRect box = ControlOf<QGroupBox>(*MessageDetailsForm, "DetailsGroupBox")->geometry();
    // The width comes to 489. The box ends at 84 + 182 = 266, 10 above the buttons.
    EXPECT_EQ(box, QRect(6, 84, 500 - 591 + 580, 182));

    // A second details message shows only its own lines.
    ShowMessageBoxWithDetails(u"Again?"_s, {u"D0000009.001"_s}, Title, YesNo, Question);
    EXPECT_EQ(Shown.back().Details, QStringList{u"D0000009.001"_s});
}

TEST_F(MessageWindowsTest, EachStepLetsAnAbortClickThrough) {
    // A run that writes no log lines gives the window no other chance to see the click.
    ShowProgress(0, 3, 1, u" Tolvane - Reduction - "_s);
    auto* abort = ControlOf<QPushButton>(*MessageProgressForm, "AbortBitBtn");
    int done = 0;
    for (int file = 0; file < 3; ++file) {
        StepProgress();
        // A queued call waits in the event queue as a real click would, and takes effect only when
        // events are next handled. Clicking directly would abort at once and prove nothing about
        // StepProgress.
        if (file == 0) // the user clicks while the first file is read
            QMetaObject::invokeMethod(abort, &QPushButton::click, Qt::QueuedConnection);
        ++done;
        if (ProgressAborted())
            break;
    }
    // The next step handles the click: that file is finished and no further one begun.
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(MessageProgressForm->isVisible());
    CloseProgress();
}

TEST_F(MessageWindowsTest, AbortStaysRecordedUntilTheNextProgress) {
    ShowProgress(0, 3, 1, u" Tolvane - Reduction - "_s);
    // The hook serves modal messages, so the progress window is read directly.
    const TSeen running = Read(*MessageProgressForm);
    EXPECT_TRUE(MessageProgressForm->isVisible());
    EXPECT_FALSE(MessageProgressForm->isModal());
    EXPECT_EQ(running.Caption, u" Tolvane - Reduction - Please wait..."_s);
    EXPECT_TRUE(running.ProgressBarShown);
    EXPECT_FALSE(running.TextShown);
    EXPECT_FALSE(running.DetailsShown);
    EXPECT_EQ(running.Buttons, QStringList{u"AbortBitBtn"_s});
    EXPECT_EQ(running.Pictures, QStringList{u"WaitImage"_s});
    EXPECT_EQ(running.Client.size(), QSize(400, 126));

    // Stays valid for the second run below, which uses the same window.
    auto* bar = ControlOf<QProgressBar>(*MessageProgressForm, "ActionProgressBar");
    StepProgress();
    StepProgress();
    // Steps that come quicker than a screen can follow are shown together, once the window has
    // its turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 2; }));
    // Escape is no way to abort.
    QTest::keyClick(MessageProgressForm, Qt::Key_Escape);
    EXPECT_TRUE(MessageProgressForm->isVisible());
    EXPECT_FALSE(ProgressAborted());

    QTest::mouseClick(ControlOf<QPushButton>(*MessageProgressForm, "AbortBitBtn"), Qt::LeftButton);
    EXPECT_FALSE(MessageProgressForm->isVisible());
    EXPECT_TRUE(ProgressAborted());
    CloseProgress();
    // Closing the window does not clear the flag, so a run can still ask afterwards whether it was
    // aborted. Only the next ShowProgress resets it.
    EXPECT_TRUE(ProgressAborted());

    ShowProgress(0, 5, 2, u" Tolvane - Radial - "_s);
    EXPECT_FALSE(ProgressAborted());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 5);
    // Steps of 2 would reach 2, 4, 6 and 8; the bar stops at its maximum of 5.
    for (int step = 0; step < 4; ++step)
        StepProgress();
    EXPECT_EQ(bar->value(), 5); // never past the end
    CloseProgress();
    EXPECT_FALSE(MessageProgressForm->isVisible());
    // A run that is simply closed does not count as aborted.
    EXPECT_FALSE(ProgressAborted());
}

TEST_F(MessageWindowsTest, FinishProgressKeepsTheTitleAndWaitsForOK) {
    SetLanguage(German);
    ShowProgress(0, 2, 1, u" Tolvane - Liste - "_s);
    StepProgress();
    // Only the text is passed, so the first part of the caption must be kept from ShowProgress.
    // The call returns with the window still open; the user closes it later.
    FinishProgress(u"2 Dateien geschrieben."_s);
    const TSeen finished = Read(*MessageProgressForm);
    EXPECT_TRUE(MessageProgressForm->isVisible());
    EXPECT_EQ(finished.Caption, u" Tolvane - Liste - Fertig"_s);
    EXPECT_TRUE(finished.TextShown);
    EXPECT_EQ(finished.Text, u"2 Dateien geschrieben."_s);
    EXPECT_FALSE(finished.ProgressBarShown);
    EXPECT_EQ(finished.Buttons, QStringList{u"OKBitBtn"_s});
    EXPECT_EQ(finished.Pictures, QStringList{u"DoneImage"_s});

    // As with a running progress, Escape does not close the window, so the result cannot be
    // dismissed by accident.
    QTest::keyClick(MessageProgressForm, Qt::Key_Escape);
    EXPECT_TRUE(MessageProgressForm->isVisible());
    QTest::mouseClick(ControlOf<QPushButton>(*MessageProgressForm, "OKBitBtn"), Qt::LeftButton);
    EXPECT_FALSE(MessageProgressForm->isVisible());
    // Closing with OK is not taken for an abort, although it hides the window in the same way.
    EXPECT_FALSE(ProgressAborted());
}

TEST_F(MessageWindowsTest, BusyCursorNestsAndIsDroppedWhenTheWindowsGo) {
    {
        TBusyScope outer;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TBusyScope inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The end of the inner scope must not take away the cursor of the outer one. A missing
        // cursor stops the test here, before the next line uses the pointer.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    {
        TBusyScope busy;
        // Removing the sinks drops the cursor while the scope is still alive. When the scope then
        // ends, it must not restore a cursor that is already gone. TearDown removes the sinks
        // again, so a second removal has to be harmless.
        UninstallMessageSinks();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
