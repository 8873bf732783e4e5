/*
 * Opens, closes and guards the tool windows through two pieces of shared state: a table of which
 * window numbers are open and a count of running operations. OpenToolWindow marks the number as
 * open, tells the form which window it serves, connects it and then shows it. Closing runs back
 * through closeEvent and ToolWindowOnCloseQuery to CanCloseToolWindow, which clears the table
 * entry. While the operation count is above zero, close events are refused with a beep and timer
 * ticks are told to wait.
 */
#include "shell/ToolWindowFramework.h"

#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "toolbox/MyInterface.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QStyle>

std::array<bool, SubWindowCount> WindowOpen = {};

namespace {

// A count and not a flag, so that guards may nest: two take it to 2, and the end of the inner one
// leaves 1, which still means running.
int OperationDepth = 0;

bool IsToolWindowNumber(TSubWindow window) {
    return static_cast<int>(window) < SubWindowCount;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TOperationGuard::TOperationGuard() {
    ++OperationDepth;
}

TOperationGuard::~TOperationGuard() {
    --OperationDepth;
}

bool TOperationGuard::OperationRunning() {
    return OperationDepth > 0;
}

// True means the caller must give up what it was about to do; the beep has then already sounded.
bool RefuseWhileOperationRuns() {
    if (!TOperationGuard::OperationRunning())
        return false;
    QApplication::beep();
    return true;
}

// A modal dialog runs its own event loop, in which timers go on firing, so a tick could otherwise
// work on data the dialog is in the middle of using.
bool TimerTickMustWait() {
    return TOperationGuard::OperationRunning() || TNumericEdit::ExitCheckRunning() ||
           QApplication::activeModalWidget() != nullptr;
}

bool RefuseCloseWhileOperationRuns(QCloseEvent* event) {
    if (!RefuseWhileOperationRuns())
        return false;
    // Qt delivers a close event as accepted, so without this the window would close although the
    // request was refused.
    event->ignore();
    return true;
}

void RecomputeMainWindowLocks() {
    TMainWindowService* mainWindow = MainWindow();
    if (mainWindow == nullptr)
        return;
    mainWindow->LockUnlockDirectoryChange();
    mainWindow->LockUnlockDetectorChange();
}

// ---------------------------------------------------------------------------------------------

TSubWindow1Form::TSubWindow1Form(TSubWindow AWindow, QWidget* parent)
    : QWidget(parent), MadeAs(AWindow) {}

void TSubWindow1Form::SetToolWindowFrame() {
    // CustomizeWindowHint switches off the default title bar hints, so each wanted button has to
    // be listed. Changing the flags hides a visible window, so this belongs before it is shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
}

// mainProgram may be null for a window without that button; close must exist. The main window is
// looked up at each click, so a click while there is none does nothing.
void ConnectMainProgramAndCloseButtons(QWidget* window, QAbstractButton* mainProgram,
                                       QAbstractButton* close) {
    const QStyle* appearance = window->style();
    if (mainProgram != nullptr) {
        mainProgram->setIcon(appearance->standardIcon(QStyle::SP_ComputerIcon));
        QObject::connect(mainProgram, &QAbstractButton::clicked, window, [] {
            if (TMainWindowService* mainWindow = MainWindow())
                mainWindow->BringMainWindowToFront();
        });
    }
    close->setIcon(appearance->standardIcon(QStyle::SP_DialogCloseButton));
    // The close event refuses while an operation runs.
    QObject::connect(close, &QAbstractButton::clicked, window, &QWidget::close);
}

void TSubWindow1Form::ConnectMainProgramAndCloseButtons(QAbstractButton* mainProgram,
                                                        QAbstractButton* close) {
    ::ConnectMainProgramAndCloseButtons(this, mainProgram, close);
}

void TSubWindow1Form::ConnectToCallingWindow(TSubWindow /*AWindow*/, TSubWindowOption /*AOption*/) {
}

void TSubWindow1Form::ConnectDataManager(TReductionType AReductionType,
                                         std::int32_t ASampleSetNumber,
                                         std::int32_t ASampleNumber) const {
    if (TDataManagerService* dataManager = DataManager())
        dataManager->ConnectToCallingWindow(CurrentWindow(), AReductionType, ASampleSetNumber,
                                            ASampleNumber);
}

void TSubWindow1Form::SetOutputDirectory(const QString& directory) {
    for (const std::function<void(const QString&)>& frame : OutputFrames)
        frame(directory);
}

// No value means nothing is unsaved. An override must return no value again once its save has
// succeeded, because ToolWindowsAgreeToExit asks a second time and takes a remaining question as a
// failed save.
std::optional<QString> TSubWindow1Form::UnsavedWorkQuestion() const {
    return std::nullopt;
}

void TSubWindow1Form::SaveUnsavedWork() {}

void TSubWindow1Form::AskToSaveUnsavedWork() {
    if (const std::optional<QString> question = UnsavedWorkQuestion())
        if (ShowMessageBox(*question, TitlePrefix, YesNo, Question) == ModalResultYes)
            SaveUnsavedWork();
}

void TSubWindow1Form::ToolWindowOnShow() {}

// A form that was never opened through OpenToolWindow has no number to release and may simply
// close.
bool TSubWindow1Form::ToolWindowOnCloseQuery() {
    return !OpenedAs || CanCloseToolWindow(*OpenedAs, JustClose);
}

void TSubWindow1Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ShowPending)
        runShowHandler();
}

void TSubWindow1Form::closeEvent(QCloseEvent* event) {
    if (RefuseCloseWhileOperationRuns(event))
        return;
    // Accepting only hides the window: tool windows live as long as the program.
    if (ToolWindowOnCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TSubWindow1Form::showAsToolWindow() {
    // The show handler of the last opening, or the window's creation, may have hidden controls
    // the window was measured with.
    if (!isVisible())
        RemeasureLayouts(this);
    // Set before show(), which delivers the show event at once: showEvent then runs the handler
    // and clears the flag. If it is still set afterwards, no event came and the handler is run
    // here, so it runs once per opening.
    ShowPending = true;
    show();
    // A window that was visible already gets no show event.
    if (ShowPending)
        runShowHandler();
    raise();
    activateWindow();
}

void TSubWindow1Form::runShowHandler() {
    // Cleared first, so that a show event raised during the handler does not start it again.
    ShowPending = false;
    RecomputeMainWindowLocks();
    ToolWindowOnShow();
}

void OpenToolWindow(TSubWindow1Form* AForm, TSubWindow AWindow, TSubWindowOption AOption) {
    if (AForm == nullptr || !IsToolWindowNumber(AWindow))
        return;
    // An open window is only brought forward: it is not connected again, and AOption has no
    // effect.
    if (WindowOpen[AWindow]) {
        if (AForm->isMinimized())
            AForm->showNormal();
        AForm->raise();
        AForm->activateWindow();
        return;
    }
    WindowOpen[AWindow] = true;
    AForm->OpenedAs = AWindow;
    AForm->ConnectToCallingWindow(AWindow, AOption);
    AForm->showAsToolWindow();
}

// Asks the open windows in number order and stops at the first refusal; saves made before that
// stay made. No window is closed here.
bool ToolWindowsAgreeToExit() {
    for (int number = 0; number < ToolWindowCount; ++number) {
        TSubWindow1Form* form = ToolWindowOf(static_cast<TSubWindow>(number));
        if (!WindowOpen[static_cast<std::size_t>(number)] || form == nullptr)
            continue;
        const std::optional<QString> question = form->UnsavedWorkQuestion();
        if (!question)
            continue;
        // The user sees which window asks: the open window only comes to the front.
        OpenToolWindow(form, static_cast<TSubWindow>(number), SubWindowOptionNone);
        const int answer = ShowMessageBox(*question, TitlePrefix, YesNoCancel, Question);
        if (answer == ModalResultYes) {
            form->SaveUnsavedWork();
            // A save the user broke off, or one that failed, would lose the work.
            if (form->UnsavedWorkQuestion())
                return false;
        } else if (answer != ModalResultNo) {
            // Any answer other than Yes or No, such as Cancel, keeps the program running, while No
            // goes on to the next window and leaves the work unsaved.
            return false;
        }
    }
    return true;
}

// ACloseMode is either JustClose, which asks nothing, or the text of the question itself. A false
// result leaves the table and the data manager untouched.
bool CanCloseToolWindow(TSubWindow AWindow, const QString& ACloseMode) {
    if (!IsToolWindowNumber(AWindow))
        return false;
    if (ACloseMode != JustClose &&
        ShowMessageBox(ACloseMode, TitlePrefix, YesNo, Question) != ModalResultYes)
        return false;
    if (TDataManagerService* dataManager = DataManager())
        dataManager->ReleaseCallingWindow(AWindow);
    // Cleared before the locks are recomputed, so that whatever reads the table then finds this
    // window closed.
    WindowOpen[AWindow] = false;
    RecomputeMainWindowLocks();
    return true;
}
