#pragma once

// The main window: data directories, detector choice, preferences and the buttons that open
// every tool window. All its state lives in GlobalSettings; nothing is written to disk.

#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TMainForm;
}

class QAbstractButton;
class QCloseEvent;
class QShowEvent;

// Set by "Display debug messages"; false at start. Nothing consults it yet.
extern bool DebugMode;

class TMainForm : public QWidget, public TMainWindowService {
    Q_OBJECT

public:
    // Runs before any other window exists; every use of another window tests for it.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The texts of this window and of every other window that keeps its own, in the user's
    // language; then the shared texts.
    void UpdateLanguage();

    void BringMainWindowToFront() override;
    void LockUnlockDirectoryChange() override;
    void LockUnlockDetectorChange() override;

signals:
    // After each recomputation of the locks.
    void DirectoryLockUpdated();
    void DetectorLockUpdated();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MainFormOnShow();
    bool MainFormOnCloseQuery();
    void WorkDirectoryListBoxOnChange();
    void ReadDirectoryListBoxOnChange();
    void DetectorComboBoxOnChange();
    void GraphOutFormatComboBoxOnChange();
    void NormalizerComboBoxOnChange();
    void LocationComboBoxExOnChange();
    void LanguageComboBoxExOnChange();
    void DetectorPromptBitBtnOnClick();
    void ProcessingBitBtnsOnClick(QAbstractButton* button);
    void ReadCheckBoxOnClick();
    void ReadFastCheckBoxOnClick();
    void StrictNumberingCheckBoxOnClick();
    void DebugCheckBoxOnClick();
    void SizeXEditOnExit();
    void SizeYEditOnExit();
    void CellSizeEditOnExit();
    void DeadtimeEditOnExit();
    void FlipperFrequencyEditOnExit();
    void FlipperAmplitudeEditOnExit();
    void FlipperPickupEditOnExit();

    // Refills the detector box with the location's detectors; selects the location's default
    // detector when the user changed the location, else the one of the settings.
    void UpdateDetectorComboBox(bool locationChanged);
    void BindEdits();
    void SetCaptions();
    // The work list beside the read list, or across both when there is no read directory.
    void ArrangeDirectoryLists(bool readDirectoryShown);
    // The window keeps its design size unless the texts of a language need more.
    void FitWindowSize();

    std::unique_ptr<Ui::TMainForm> ui;
    QString MainFormOnCloseQueryText;
    bool FirstShowDone = false;
};

// The texts of the main window.
struct TMainTexts {
    TLanguageText WindowTitle;
    TLanguageText OtherLocation;
    TLanguageText CloseQuery;
    // The captions of the controls of these names.
    TLanguageText DataTabSheet;
    TLanguageText ProcessingTabSheet;
    TLanguageText PreferencesTabSheet;
    TLanguageText InfoTabSheet;
    TLanguageText DetectorPromptGroupBox;
    TLanguageText DataDirectoryGroupBox;
    TLanguageText DetectorGroupBox;
    TLanguageText AnisotropicGroupBox;
    TLanguageText IsotropicGroupBox;
    TLanguageText GeneralGroupBox;
    TLanguageText FlipperGroupBox;
    TLanguageText AccessoriesGroupBox;
    TLanguageText DetectorPromptBitBtn;
    TLanguageText ListmodeBitBtn;
    TLanguageText ListBitBtn;
    TLanguageText ModifyBitBtn;
    TLanguageText CalibrationBitBtn;
    TLanguageText ExitBitBtn;
    TLanguageText ReadFastCheckBox;
    TLanguageText StrictNumberingCheckBox;
    TLanguageText DebugCheckBox;
    TLanguageText DetectorPromptLabel;
    TLanguageText WorkLabel;
    TLanguageText ReadLabel;
    TLanguageText LocationLabel;
    TLanguageText DetectorLabel;
    TLanguageText SizeLabel;
    TLanguageText CellSizeLabel;
    TLanguageText DeadtimeLabel;
    TLanguageText LanguageLabel;
    TLanguageText GraphOutFormatLabel;
    TLanguageText NormalizerLabel;
    TLanguageText ProductLabel;
    TLanguageText CommentLabel;
};
extern const TMainTexts MainTexts;
