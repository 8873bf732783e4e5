/*
 * Filters the keys typed into a line edit and checks the entry when the user leaves it or presses
 * Return. Both jobs hang on event filters whose objects are children of the edit, so they die with
 * it. FilterKeysByInputKind installs the key filter alone, while BindNumericEdit adds the exit
 * check, which ends in CheckAndStore. One flag shared by all numeric edits keeps a check from
 * starting inside another.
 */
#include "toolbox/NumericEdit.h"

#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <algorithm>

namespace {

// Shared by all numeric edits, because the message of one check can move the focus and so cause a
// FocusOut in another edit.
bool CheckRunning = false;

class TKeyFilter final : public QObject {
public:
    TKeyFilter(QLineEdit* edit, int inputKind) : QObject(edit), InputKind(inputKind) {
        edit->installEventFilter(this);
    }

    int InputKind;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               KeyDroppedByInputKind(*static_cast<QKeyEvent*>(event), InputKind);
    }
};

// Focus that leaves with the window (another window, the check's own message), to a menu or a
// popup (the edit's context menu) does not mean the user has finished the entry.
bool EntryLeft(const QFocusEvent& event) {
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

bool IsReturn(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

// Works out the characters that the key press stands for and drops the whole press when
// FilterKeyByInputKind rejects one of them.
bool KeyDroppedByInputKind(const QKeyEvent& event, int inputKind) {
    if (inputKind == InputKindText)
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const int key = event.key();
    QString typed;
    if (key == Qt::Key_Backspace) {
        typed = QChar(8);
    } else if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier) &&
               !modifiers.testFlag(Qt::MetaModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Ctrl+V gives 22. Ctrl together with Alt is left to the branch below, because Windows
        // reports AltGr that way and AltGr types real characters.
        typed = QChar(key - Qt::Key_A + 1);
    } else {
        typed = event.text();
        // Also true for empty text, which is how arrow keys and other keys without a character get
        // through.
        const bool typesNothing = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) {
            return c.unicode() < 32 || c.unicode() == 127;
        });
        if (typesNothing)
            return false;
    }
    return std::any_of(typed.cbegin(), typed.cend(), [inputKind](QChar c) {
        return FilterKeyByInputKind(c, inputKind).isNull();
    });
}

void FilterKeysByInputKind(QLineEdit* edit, int inputKind) {
    // At most one key filter per edit: an existing one gets the new kind. TKeyFilter has no
    // Q_OBJECT, so qobject_cast could not find it.
    for (QObject* child : edit->children())
        if (auto* filter = dynamic_cast<TKeyFilter*>(child)) {
            filter->InputKind = inputKind;
            return;
        }
    new TKeyFilter(edit, inputKind); // owned by the edit
}

TNumericEdit::TNumericEdit(QLineEdit* edit, QWidget* label, int inputKind, const QString& title,
                           TResultCode code, TStore store)
    : QObject(edit), Edit(edit), Label(label), InputKind(inputKind), Min(-1.7e308), Max(1.7e308),
      Title(title), MessageCode(code), Store(std::move(store)) {
    edit->installEventFilter(this);
}

TNumericEdit::TNumericEdit(QLineEdit* edit, int inputKind, TExitCheck exitCheck)
    : QObject(edit), Edit(edit), InputKind(inputKind), Min(-1.7e308), Max(1.7e308),
      MessageCode(ResultNotOK), ExitCheck(std::move(exitCheck)) {
    // Label, range, title and message code play no part in this form, since CheckAndStore returns
    // the owner's result before it reads them.
    edit->installEventFilter(this);
}

void TNumericEdit::SetRange(double min, double max) {
    Min = min;
    Max = max;
}

bool TNumericEdit::ExitCheckRunning() {
    return CheckRunning;
}

bool TNumericEdit::CheckAndStore() {
    // A second check is refused, not queued, so false can also mean that another check is still
    // running.
    if (CheckRunning)
        return false;
    CheckRunning = true;
    if (ExitCheck) {
        const bool right = ExitCheck();
        CheckRunning = false;
        return right;
    }
    const bool wrong = CheckEditValueWithMessage(Edit, Label, InputKind, Min, Max, Title,
                                                 MessageCode, MessageLanguage());
    // The flag is cleared before Store runs, so Store works outside the check and ExitCheckRunning
    // is already false there.
    CheckRunning = false;
    if (wrong)
        return false;
    if (Store)
        Store();
    return true;
}

bool TNumericEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (IsReturn(key))
            return !CheckAndStore(); // a wrong entry does not reach the default button
        return KeyDroppedByInputKind(key, InputKind);
    }
    // The check runs once the focus has settled on its new widget: it may move the focus back,
    // which it could not do from inside the focus change. A focus change made by a running check
    // is not an exit.
    if (event->type() == QEvent::FocusOut && EntryLeft(*static_cast<QFocusEvent*>(event)) &&
        !CheckRunning && !CheckPending) {
        // Set until the queued call runs, so several focus losses in a row lead to one check. The
        // call is bound to this object and is discarded if the edit is destroyed first.
        CheckPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                CheckPending = false;
                // By now the window may have been hidden or the focus may have come back; in both
                // cases there is no exit to check.
                if (Edit->isVisible() && !Edit->hasFocus())
                    CheckAndStore();
            },
            Qt::QueuedConnection);
    }
    return false;
}

TNumericEdit* BindNumericEdit(QLineEdit* edit, QWidget* label, int inputKind, const QString& title,
                              TResultCode code, TNumericEdit::TStore store) {
    return new TNumericEdit(edit, label, inputKind, title, code, std::move(store)); // owned by edit
}

TNumericEdit* BindNumericEdit(QLineEdit* edit, int inputKind, TNumericEdit::TExitCheck exitCheck) {
    return new TNumericEdit(edit, inputKind, std::move(exitCheck)); // owned by edit
}
