#pragma once

// The one way a window handles a typed number: the key filter of the input's kind while the user
// types, and the exit check when the user leaves the edit or presses Return. A wrong entry turns
// the caption red, keeps the focus in the edit with its text selected and shows one error message;
// the value held stays the old one. A right entry turns the caption back and is handed to the
// caller's store routine, which stores the value and writes it back in its display form.

#include "toolbox/MySystem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// True when the key press would type a character that an input of this kind cannot contain
// (FilterKeyByInputKind). Ctrl+letter counts as its control character (Ctrl+C 3, Ctrl+V 22,
// Ctrl+X 24) and Backspace as 8; keys that type nothing (arrows, Delete, Home, Return, Tab) are
// never dropped. InputKindText is free text and drops nothing. Pasted text is not filtered.
bool KeyDroppedByInputKind(const QKeyEvent& event, int inputKind);

// Only the key filter, for edits read later in a batch or checked by their owner. Calling it
// again for the same edit changes the kind.
void FilterKeysByInputKind(QLineEdit* edit, int inputKind);

// A numeric edit bound to its caption label (a QLabel, a QRadioButton or none), kind, range,
// message title and message code. Owned by the edit.
class TNumericEdit final : public QObject {
    Q_OBJECT

public:
    using TStore = std::function<void()>;
    // An exit check of the owner's own: it tests the text, shows any message, stores the value
    // and returns true when the text was right.
    using TExitCheck = std::function<bool()>;

    // The range starts as the whole range of the kind; the message is the code's text in the
    // language of the message window at the time of the check.
    TNumericEdit(QLineEdit* edit, QWidget* label, int inputKind, const QString& title,
                 TResultCode code, TStore store);
    // The owner's exit check with the key filter of the kind.
    TNumericEdit(QLineEdit* edit, int inputKind, TExitCheck exitCheck);

    void SetInputKind(int inputKind) { InputKind = inputKind; }
    // Bounds are inclusive.
    void SetRange(double min, double max);
    void SetMessageCode(TResultCode code) { MessageCode = code; }
    void SetTitle(const QString& title) { Title = title; }

    // The exit check now: true when the text was right and has been stored.
    bool CheckAndStore();

    // True while an exit check of any numeric edit runs (its message may be on the screen).
    static bool ExitCheckRunning();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Edit;
    QPointer<QWidget> Label;
    int InputKind;
    double Min;
    double Max;
    QString Title;
    TResultCode MessageCode;
    TStore Store;
    TExitCheck ExitCheck;
    bool CheckPending = false;
};

// Binds the edit as above and returns the binding (owned by the edit).
TNumericEdit* BindNumericEdit(QLineEdit* edit, QWidget* label, int inputKind, const QString& title,
                              TResultCode code, TNumericEdit::TStore store);
// Binds the edit to the owner's exit check (TNumericEdit::TExitCheck) with the key filter of the
// kind.
TNumericEdit* BindNumericEdit(QLineEdit* edit, int inputKind, TNumericEdit::TExitCheck exitCheck);
