#pragma once

// The foreign-file selection dialog: the import windows pick the files of one foreign kind in
// it, from the work and the read directory, instead of in the data manager. A plain modal dialog
// made once at start-up: the caller prepares it with ConnectToCallingWindow, shows it modally and
// takes the final selection with GetLoadedFiles when it closes with OK.

#include "datafiles/BlockFile.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace Ui {
class TLoadExtDataForm;
}

class TLoadExtDataForm final : public QDialog, public TLanguageService {
    Q_OBJECT

public:
    explicit TLoadExtDataForm(QWidget* parent = nullptr);
    ~TLoadExtDataForm() override;

    // Fills the dialog for the kind, the caller's chosen names (without folder) in the final
    // list. ResultNotOK, after a message naming the kind's pattern, when no file of the kind is
    // there; the caller then does not show the dialog.
    TResultCode ConnectToCallingWindow(const QStringList& AFileNames, TFileType AFileType);
    // The names of the final list, a copy of its own.
    QStringList GetLoadedFiles() const;
    void UpdateLanguage() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateAvailableCounters();
    void UpdateFinalCounters();
    void AvailableSelectedBitBtnOnClick();
    void AvailableAllBitBtnOnClick();
    void FinalClearSelectedBitBtnOnClick();
    void FinalClearAllBitBtnOnClick();
    void AddToFinal(const QStringList& names);
    // After any of the four list buttons: the final side's counters, and OK may be pressed.
    void FinalListChanged();

    std::unique_ptr<Ui::TLoadExtDataForm> ui;

    QString NumberOfEntriesText;
    QString NumberOfSelectedEntriesText;
    QString NoFilesFoundText;
};

// The texts of the dialog that selects external data files.
struct TLoadExtDataTexts {
    TLanguageText WindowTitle;
    TLanguageText NumberOfEntries;
    TLanguageText NumberOfSelectedEntries;
    TLanguageText NoFilesFound;
    // The captions of the controls of these names.
    TLanguageText AvailableGroupBox;
    TLanguageText FinalGroupBox;
    TLanguageText AvailableSelectedBitBtn;
    TLanguageText AvailableAllBitBtn;
    TLanguageText FinalClearSelectedBitBtn;
    TLanguageText FinalClearAllBitBtn;
    TLanguageText OKBitBtn;
    TLanguageText CancelBitBtn;
};
extern const TLoadExtDataTexts LoadExtDataTexts;
