#pragma once

// The program's own message, question and progress window. Three instances live for the whole
// run: MessageForm (plain modal message), MessageDetailsForm (modal message with a list of
// detail lines) and MessageProgressForm (progress of long operations: non-modal, but modal above
// a modal dialog that is open when it shows, so that its buttons take clicks). GUI-free code
// reaches them through the routines of toolbox/Reporting.h once InstallMessageSinks has run.

#include "toolbox/MySystem.h"
#include "toolbox/Reporting.h"

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TMessageForm;
}

class TMessageForm : public QDialog {
    Q_OBJECT

public:
    explicit TMessageForm(const QString& formName, QWidget* parent = nullptr);
    ~TMessageForm() override;

    // Lays this instance out for one message; which parts show depends on which of the three
    // instances AForm is. ATitle UseOldWindowTitle keeps the title of the previous message.
    void DesignForm(TMessageForm* AForm, const QString& AMessage, const QString& ATitle,
                    TMessageButtons AButtons, TMessageImage AImage, int AWidth);
    void UpdateLanguage(TLanguage ALanguage);

public slots:
    void OKBitBtnOnClick();
    void AbortBitBtnOnClick();

    // Escape and the window system's close request: a question is answered No (Cancel where
    // that is offered), anything else stays open until its button is pressed.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TMessageWindows;

    void arrangeControls();
    void showProgressValue();
    void settleProgressValue(); // the bar shows where the run is, with no hold
    void centreOnScreen();
    void showAboveModalWindows();
    int showModalMessage();
    const QString& imageText(TMessageImage image) const;

    std::unique_ptr<Ui::TMessageForm> ui;
    TLanguage Language = English;
    QString WindowTitle;
    QString DoneText;
    QString ErrorText;
    QString InfoText;
    QString QuestionText;
    QString WaitText;
    QString WarningText;
    bool Aborted = false;
    int ProgressStep = 1;  // the progress bar's advance per step
    int ProgressValue = 0; // where the run is; the bar shows it at most once per hold
    QTimer ProgressBarHold;
    // The controls that follow the window's width, with their design geometry.
    int DesignClientWidth = 0;
    std::vector<std::pair<QWidget*, QRect>> StretchedControls;
};

// The 32 x 32 picture of a message image, for windows that show one beside their advice.
QPixmap MessagePicture(TMessageImage image);

extern TMessageForm* MessageForm;
extern TMessageForm* MessageDetailsForm;
extern TMessageForm* MessageProgressForm;

// Routes the messages, progress and busy cursor of toolbox/Reporting.h to the three windows and
// the application's override cursor; the three instances must exist. Uninstalling puts back the
// silent defaults and drops a busy cursor still shown.
void InstallMessageSinks();
void UninstallMessageSinks();

// For window tests: while a hook is set, a modal message is laid out and shown as usual, then
// handed to the hook instead of running its own event loop. The hook inspects the window and
// presses a button (or types Escape); the message returns that button's result, or 0 when the
// hook left the window open (it is then hidden). Returns the previous hook.
using TMessageTestHook = std::function<void(TMessageForm&)>;
TMessageTestHook SetMessageTestHook(TMessageTestHook hook);

// The titles of the message window.
struct TMessageTexts {
    TLanguageText Done;
    TLanguageText Error;
    TLanguageText Info;
    TLanguageText Question;
    TLanguageText Wait;
    TLanguageText Warning;
    // The captions of the controls of these names.
    TLanguageText DetailsGroupBox;
    TLanguageText YesBitBtn;
    TLanguageText NoBitBtn;
    TLanguageText CancelBitBtn;
    TLanguageText OKBitBtn;
    TLanguageText AbortBitBtn;
};
extern const TMessageTexts MessageTexts;
