#pragma once

// The dialog in which the user names the data file a curve is saved as: a run number and an
// extension make "D" + run + "." + extension. It proposes the first free extension above the
// source file's, shows the name as the user types, refuses names that cannot exist or that break
// strict numbering (which keeps the source's run and asks for a higher extension), and on Save
// makes sure the name is still free, moving on to the next free extension with a warning when
// it was taken meanwhile.

#include "datafiles/BlockFile.h"
#include "toolbox/MySystem.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class TSaveRunExtForm;
}

class TSaveRunExtForm : public QDialog {
    Q_OBJECT

public:
    explicit TSaveRunExtForm(QWidget* parent = nullptr);
    ~TSaveRunExtForm() override;

    // Prepares the dialog for a curve of the source file. ResultOK when it may be shown;
    // ResultNotOK when no free name exists (the message has been shown).
    TResultCode ConnectToCallingWindow(const TDataFileName& AStartFileName);
    // The name chosen; after the dialog closed with Save, a free one.
    TDataFileName GetSelectedFileName() const { return TryFileName; }

    void UpdateLanguage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SaveRunExtFormOnShow();
    void SaveBitBtnOnClick();
    void RunExtensionUpDownsOnClick(bool run, int direction);
    void RunExtensionEditsOnChange();

    // Exactly one picture beside the advice.
    void ShowPicture(QWidget* picture, const QString& advice);
    void ShowName(const TDataFileName& name);

    std::unique_ptr<Ui::TSaveRunExtForm> ui;
    TDataFileName TryFileName;
    QString NoFreeExtensionText;
    QString InfoText;
    QString WarningText;
    QString ErrorText;
    QString InvalidFileNameText;
    std::int32_t StartRun = 0;
    std::int32_t StartExtension = 0;
};

// The name under which to save a curve taken from the source file, chosen by the user; none when
// the user cancelled or no free name exists (then the message has been shown), and while a run
// goes on (refused with a beep).
std::optional<TDataFileName> SelectDataFileNameViaDialog(const TDataFileName& ASourceFileName);

// The texts of the save dialog for runs and extensions.
struct TSaveRunExtTexts {
    TLanguageText Title;
    TLanguageText NoFreeExtension;
    TLanguageText Info;
    TLanguageText Warning;
    TLanguageText Error;
    TLanguageText InvalidFileName;
    // The captions of the controls of these names.
    TLanguageText SaveBitBtn;
    TLanguageText CancelBitBtn;
    TLanguageText RunLabel;
    TLanguageText DataFileNameLabel;
};
extern const TSaveRunExtTexts SaveRunExtTexts;
