#pragma once

// The main window: data directories, detector choice, preferences and the buttons that open
// every tool window.

#include <QWidget>

class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);

    void UpdateLanguage();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool FirstShowDone = false;
};
