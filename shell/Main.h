#pragma once

// The main window: data directories, detector choice, preferences and the buttons that open
// every tool window.

#include <QWidget>

class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);

    void UpdateLanguage();

    // Restores the window when minimised and brings it to the front.
    void BringMainWindowToFront();
    // Recompute which of the directory and detector controls may change; called whenever a
    // tool window or the data manager opens or closes.
    void LockUnlockDirectoryChange();
    void LockUnlockDetectorChange();

signals:
    // After each recomputation of the locks.
    void DirectoryLockUpdated();
    void DetectorLockUpdated();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool FirstShowDone = false;
};
