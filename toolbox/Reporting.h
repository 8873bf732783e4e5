#pragma once

// How GUI-free code reaches the user: messages and questions, the progress of long
// operations, and the busy cursor. The windows install implementations at start-up; tests
// install recorders. Without an installed implementation, messages are dropped (a question
// answers No), progress is never aborted and the busy cursor does nothing.

#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// YesNoDefaultNo: a question whose Yes cannot be undone (files replaced); Enter answers No.
enum TMessageButtons : std::uint8_t { YesNo, OK, Abort, YesNoCancel, YesNoDefaultNo };
enum TMessageImage : std::uint8_t { Done, Error, Info, Question, Wait, Warning };

// Modal results of the message window's buttons.
inline constexpr int ModalResultCancel = 2;
inline constexpr int ModalResultYes = 6;
inline constexpr int ModalResultNo = 7;

inline const QString UseOldWindowTitle = QStringLiteral("UseOldWindowTitle");

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    // Modal message; returns the modal result of the button pressed (6 Yes, 7 No, 2 Cancel).
    virtual int ShowMessageBox(const QString& message, const QString& title,
                               TMessageButtons buttons, TMessageImage image) = 0;
    virtual int ShowMessageBoxWithDetails(const QString& message, const QStringList& details,
                                          const QString& title, TMessageButtons buttons,
                                          TMessageImage image) = 0;
    // The language in which result messages are worded.
    virtual TLanguage MessageLanguage() const = 0;
};

class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    virtual void ShowProgress(int minimum, int maximum, int step, const QString& title) = 0;
    virtual void StepProgress() = 0;
    virtual bool ProgressAborted() const = 0;
    virtual void FinishProgress(const QString& text) = 0;
    virtual void CloseProgress() = 0;
};

class TBusySink {
public:
    virtual ~TBusySink() = default;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};

// Installs an implementation (nullptr restores the silent default) and returns the previous
// one, so a test can put it back.
TMessageSink* SetMessageSink(TMessageSink* sink);
TProgressSink* SetProgressSink(TProgressSink* sink);
TBusySink* SetBusySink(TBusySink* sink);

// The program's message routines; they go to the installed message sink.
int ShowMessageBox(const QString& message, const QString& title, TMessageButtons buttons,
                   TMessageImage image);
int ShowMessageBoxWithDetails(const QString& message, const QStringList& details,
                              const QString& title, TMessageButtons buttons, TMessageImage image);
// The code's message in the message language, filled with the argument, as an error with OK.
void ShowResultMessage(TResultCode code, const QString& argument, const QString& title);
// The language in which the installed message sink words result messages (English without one).
TLanguage MessageLanguage();

// The program's progress routines; they go to the installed progress sink.
void ShowProgress(int minimum, int maximum, int step, const QString& title);
void StepProgress();
bool ProgressAborted();
void FinishProgress(const QString& text);
void CloseProgress();

// Shows the busy (hourglass) cursor for the lifetime of the object, also when the work fails.
class TBusyScope {
public:
    TBusyScope();
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};
