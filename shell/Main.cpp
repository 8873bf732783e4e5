#include "shell/Main.h"

#include "datafiles/CommonDefs.h"
#include "shell/CommonWindows.h"
#include "shell/Start.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const TLanguageText WindowTitle = {u" Tolvane - Main program"_s, u" Tolvane - Hauptprogramm"_s,
                                   u" Tolvane - Programa Principal"_s};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
    setObjectName(u"MainForm"_s);
    WindowOpen.fill(false);
    resize(640, 480);
}

void TMainForm::UpdateLanguage() {
    QString title = LanguageTextOf(WindowTitle, GlobalSettings.Language);
    if (StartForm != nullptr && !StartForm->InitializationFileName.isEmpty()) {
        title +=
            FormatText(u" - [%s]"_s, {QFileInfo(StartForm->InitializationFileName).fileName()});
    }
    setWindowTitle(title);
}

void TMainForm::BringMainWindowToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::LockUnlockDirectoryChange() {
    emit DirectoryLockUpdated();
}

void TMainForm::LockUnlockDetectorChange() {
    emit DetectorLockUpdated();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!FirstShowDone) {
        FirstShowDone = true;
        UpdateLanguage();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    event->accept();
    // The tool windows are hidden, not destroyed: the program ends with the main window.
    QCoreApplication::quit();
}
