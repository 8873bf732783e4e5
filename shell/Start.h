#pragma once

// Program start-up: the splash window, whose close handler fills the detector tables and
// applies the initialization file, and the creation of every window of the program.

#include "toolbox/MySystem.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TStartForm;
}

struct TStartUpOptions {
    QStringList Arguments;   // command-line parameters without the program name
    int FirstWaitMs = 1000;  // splash with an empty initialization-file line
    int SecondWaitMs = 5000; // splash with the initialization-file line
    // Called after each of the program's windows is created, in creation order.
    std::function<void(QWidget*)> FormCreated;
};

class TStartForm : public QWidget {
    Q_OBJECT

public:
    explicit TStartForm(const TStartUpOptions& options, QWidget* parent = nullptr);
    ~TStartForm() override;

    void UpdateLanguage();

    // The upper-cased first parameter; after start-up empty unless that file loaded cleanly.
    QString InitializationFileName;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartFormOnClose();
    void WaitRepainted(int milliseconds);

    std::unique_ptr<Ui::TStartForm> ui;
    TStartUpOptions Options;
    QString InitializationFileOKText;
    QString InitializationFileErrorText;
    QString NoInitializationFileText;
};

extern TStartForm* StartForm;

// Everything before the message loop: number format, splash, tables, initialization file,
// application title and the program's windows. The caller then shows MainForm and runs the
// loop.
void StartUp(const TStartUpOptions& options);

// Destroys the windows StartUp created (the process end does this for the program).
void ShutDown();

// The texts of the start window.
struct TStartTexts {
    TLanguageText InitializationFileOK;
    TLanguageText InitializationFileError;
    TLanguageText NoInitializationFile;
    // The captions of the controls of these names.
    TLanguageText ProductLabel2;
};
extern const TStartTexts StartTexts;
