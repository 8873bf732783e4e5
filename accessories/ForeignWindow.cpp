#include "accessories/ForeignWindow.h"

#include "accessories/LoadExtData.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QComboBox* ListInGroup(const QString& groupName, QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(groupName);
    auto* list = new QComboBox(group);
    (new QVBoxLayout(group))->addWidget(list);
    return list;
}

} // namespace

TForeignWindowFrame BuildForeignWindowFrame(TSubWindow1Form* window, QWidget* filesBox) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    const QStyle* appearance = window->style();
    TForeignWindowFrame frame;
    frame.PageControl = new QTabWidget(window);
    auto* input = new QWidget();
    input->setObjectName(u"InputTabSheet"_s);
    frame.LogTextMemoFrame = new TTextMemoFrame();
    frame.LogTextMemoFrame->setObjectName(u"OutputTabSheet"_s);
    frame.PageControl->addTab(input, QString());
    frame.PageControl->addTab(frame.LogTextMemoFrame, QString());
    DesignTextMemoFrame(*frame.LogTextMemoFrame);

    frame.SourceComboBox = ListInGroup(u"SourceGroupBox"_s, input);
    frame.DestComboBox = ListInGroup(u"DestGroupBox"_s, input);
    filesBox->setParent(input);
    frame.OptionsGroupBox = new QGroupBox(input);
    frame.OptionsGroupBox->setObjectName(u"OptionsGroupBox"_s);
    auto* actionGroup = new QGroupBox(input);
    actionGroup->setObjectName(u"ActionGroupBox"_s);
    frame.StartBitBtn = new QPushButton(actionGroup);
    frame.StartBitBtn->setObjectName(u"StartBitBtn"_s);
    frame.StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    auto* actionLayout = new QHBoxLayout(actionGroup);
    actionLayout->addWidget(frame.StartBitBtn);
    actionLayout->addStretch(1);

    auto* inputLayout = new QGridLayout(input);
    inputLayout->addWidget(frame.SourceComboBox->parentWidget(), 0, 0);
    inputLayout->addWidget(frame.DestComboBox->parentWidget(), 0, 1);
    inputLayout->addWidget(filesBox, 1, 0);
    inputLayout->addWidget(frame.OptionsGroupBox, 1, 1);
    inputLayout->addWidget(actionGroup, 2, 0, 1, 2);
    inputLayout->setRowStretch(1, 1);
    inputLayout->setColumnStretch(1, 1);

    frame.MainProgramBitBtn = new QPushButton(window);
    frame.MainProgramBitBtn->setObjectName(u"MainProgramBitBtn"_s);
    frame.CloseBitBtn = new QPushButton(window);
    frame.CloseBitBtn->setObjectName(u"CloseBitBtn"_s);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(frame.MainProgramBitBtn);
    bottom->addWidget(frame.CloseBitBtn);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(frame.PageControl, 1);
    layout->addLayout(bottom);
    return frame;
}

bool ForeignWindowActionRefused() {
    if (!TOperationGuard::OperationRunning())
        return false;
    QApplication::beep();
    return true;
}

std::optional<QStringList> ChooseForeignFiles(const QStringList& listed, TFileType kind) {
    auto* dialog = qobject_cast<TLoadExtDataForm*>(LoadExtDataForm);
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
    const bool digit = typed.size() == 1 && typed[0].isDigit() && typed[0].unicode() < 128;
    if (!clipboard && !backspace && !digit)
        // Keys that type nothing move the caret; every other key is dropped.
        return !typed.isEmpty() || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const QTextCursor cursor = memo->textCursor();
    if (cursor.blockNumber() >= lines)
        return true;
    return backspace && (cursor.positionInBlock() == 0 || cursor.hasSelection());
}
