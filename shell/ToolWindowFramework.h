#pragma once

// The tool-window framework: every tool window is created once at start-up and then opened and
// closed many times. Opening and closing go through OpenToolWindow and CanCloseToolWindow, which
// keep the open flags and the main window's locks of the directory and detector controls in
// step. The main window is reached through its service (MainWindow in shell/Forms.h), not its
// class.

#include "shell/ToolWindowServices.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QCloseEvent;

// True while the window is open as a tool window. All false at start.
extern std::array<bool, SubWindowCount> WindowOpen;

// The close mode of every tool window's close query: close without asking.
inline const QString JustClose = QStringLiteral("JustClose");

// Held by every long operation (a processing run, a load of many files). While one is held the
// user can neither start a second one nor close a tool window or the program: the window
// messages that run between files would otherwise let a close or a second start act on data the
// running operation still uses. Guards nest; the operation ends with the last one. (The busy
// cursor is TBusyScope's.)
class TOperationGuard {
public:
    TOperationGuard();
    ~TOperationGuard();
    TOperationGuard(const TOperationGuard&) = delete;
    TOperationGuard& operator=(const TOperationGuard&) = delete;

    static bool OperationRunning();
};

// The close handler of every window while an operation runs: true, with a beep and the close
// ignored, when one runs; the window then does nothing more.
bool RefuseCloseWhileOperationRuns(QCloseEvent* event);
// The other handlers of a tool window while an operation runs and lets window messages through:
// true, with a beep, when one runs; the control then does nothing.
bool RefuseWhileOperationRuns();
// Whether a timer's tick that would load, list or draw must wait for a later tick: while an
// operation runs, a numeric edit checks its value (its message may be open), or a modal dialog
// is open. A tick inside a modal dialog would change the windows behind it, and its progress
// window would appear over the dialog.
bool TimerTickMustWait();

// The main window's locks of the directory and detector controls recomputed from the open
// flags; called whenever a tool window or the data manager opens or closes. Nothing before the
// main window exists.
void RecomputeMainWindowLocks();

// A window's "Main program" button brings the main window to the front; its "Close" button
// closes the window as the title bar's close button does. Both get their icons. The first may be
// absent.
void ConnectMainProgramAndCloseButtons(QWidget* window, QAbstractButton* mainProgram,
                                       QAbstractButton* close);

// Base of the tool windows: what every tool window does alike. It knows the number it is opened
// as, hands the work directory to its output frames, and serves its "Main program" and "Close"
// buttons. Closing a tool window hides it; its close query refuses while an operation runs and
// otherwise asks ToolWindowOnCloseQuery.
class TSubWindow1Form : public QWidget, public TLanguageService, public TOutputDirectoryService {
    Q_OBJECT

public:
    // AWindow: the number the window is made for (for the command-file and data-group classes,
    // the instance).
    explicit TSubWindow1Form(TSubWindow AWindow, QWidget* parent = nullptr);

    // Tells the window which instance it is (the command-file and data-group classes have
    // several) and how it is opened, just before OpenToolWindow shows it. Nothing in the base.
    virtual void ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption AOption);

    // Every frame named by SetOutputFrames saves into the folder from now on.
    void SetOutputDirectory(const QString& directory) override;

    // Work of the window not saved yet (a modified mask): the question the window's close asks
    // about it, and the program's exit too; none when nothing would be lost. None in the base.
    virtual std::optional<QString> UnsavedWorkQuestion() const;
    // Saves that work, as a Yes to the question does. Nothing in the base.
    virtual void SaveUnsavedWork();

protected:
    // The window's own show handler: runs after the main window's locks are recomputed when
    // OpenToolWindow shows the window, but not when it is restored from minimised or brought to
    // the front. Nothing in the base.
    virtual void ToolWindowOnShow();
    // The close query. The base lets CanCloseToolWindow decide, with JustClose and the number
    // the window was opened as; windows that do more when they close override it.
    virtual bool ToolWindowOnCloseQuery();
    // The close query's question about unsaved work, with Yes and No: Yes saves it, No leaves
    // it. Nothing is asked when there is none.
    void AskToSaveUnsavedWork();
    // The number the window serves under, as the data manager and the info items know it: the
    // one it was last opened as, before that the one it was made for.
    TSubWindow CurrentWindow() const { return OpenedAs.value_or(MadeAs); }
    // The data manager, opened for this window and the data set its button stands for; nothing
    // without a data manager.
    void ConnectDataManager(TReductionType AReductionType, std::int32_t ASampleSetNumber,
                            std::int32_t ASampleNumber) const;
    // A window of its own with title, system menu, minimise, maximise and close buttons.
    void SetToolWindowFrame();
    // The window's "Main program" and "Close" buttons, as the free function below connects them.
    void ConnectMainProgramAndCloseButtons(QAbstractButton* mainProgram, QAbstractButton* close);
    // The frames (logs, results grids, charts) that save into the work directory.
    template <typename... Frames>
    void SetOutputFrames(Frames*... frames) {
        OutputFrames = {
            [frames](const QString& directory) { frames->SetOutputDirectory(directory); }...};
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend void OpenToolWindow(TSubWindow1Form* AForm, TSubWindow AWindow,
                               TSubWindowOption AOption);

    void showAsToolWindow();
    void runShowHandler();

    TSubWindow MadeAs;
    std::optional<TSubWindow> OpenedAs;
    bool ShowPending = false;
    std::vector<std::function<void(const QString&)>> OutputFrames;
};

// Opens the window as the given tool window: sets its open flag, connects it with the window
// number and option and shows it. When it is open already it is only restored (if minimised)
// and brought to the front; it is not connected again.
void OpenToolWindow(TSubWindow1Form* AForm, TSubWindow AWindow, TSubWindowOption AOption);

// Before the program ends: every open tool window with unsaved work is brought to the front and
// asks its question with Yes, No and Cancel. Yes saves, No discards. False when the user
// cancels, or a save leaves the work unsaved: the program then keeps running.
bool ToolWindowsAgreeToExit();

// The close query of a tool window: with JustClose it never asks; with any other text that
// text is asked as a Yes/No question first, and No keeps the window open. When the window may
// close: the data manager no longer serves it, its open flag is cleared and the main window's
// locks are recomputed.
bool CanCloseToolWindow(TSubWindow AWindow, const QString& ACloseMode);
