/*
 * Holds what two tool windows share: preparing their frame, asking for files in a modal dialog and
 * filtering the keys of a memo with one run per line. The functions keep no state of their own.
 */
#include "accessories/ForeignWindow.h"

#include "accessories/LoadExtData.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

void DesignForeignWindowFrame(TSubWindow1Form* window, const TForeignWindowFrame& frame) {
    // CustomizeWindowHint turns off the default title bar, so each wanted button is named; there
    // is no maximize button. Changing the flags hides a visible window, so this belongs before the
    // first show.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    DesignTextMemoFrame(*frame.LogTextMemoFrame);
    const QStyle* appearance = window->style();
    frame.StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
}

std::optional<QStringList> ChooseForeignFiles(const QStringList& listed, TFileType kind) {
    // A modal dialog inside a run would hold the run and block its abort.
    if (RefuseWhileOperationRuns())
        return std::nullopt;
    auto* dialog = qobject_cast<TLoadExtDataForm*>(LoadExtDataForm);
    // The tests run in order, so the dialog opens only if it exists and accepted the listed names
    // and the kind.
    if (dialog == nullptr || dialog->ConnectToCallingWindow(listed, kind) != ResultOK ||
        dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->GetLoadedFiles();
}

bool RunsMemoKeyDropped(const QPlainTextEdit* memo, const QKeyEvent& key, qsizetype lines) {
    if (key.key() == Qt::Key_Delete)
        return true;
    const QString typed = key.text();
    const bool clipboard = key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste) ||
                           key.matches(QKeySequence::Cut);
    const bool backspace = key.key() == Qt::Key_Backspace;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
    const bool digit = typed.size() == 1 && typed[0].isDigit() && typed[0].unicode() < 128;
    if (!clipboard && !backspace && !digit)
        // Keys that type nothing move the caret; every other key is dropped.
        return !typed.isEmpty() || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const QTextCursor cursor = memo->textCursor();
    // Block numbers start at 0: with 3 lines, blocks 0 to 2 accept input and block 3 does not.
    if (cursor.blockNumber() >= lines)
        return true;
    return backspace && (cursor.positionInBlock() == 0 || cursor.hasSelection());
}
