#pragma once

// The one dialog through which mask, command and preset files are loaded from and saved to the
// work directory, and the three routines around it that every window uses.
//
// The dialog lists the files of the wanted kind by name (the extension, that of the first kind
// the caller allows, is shown in the title of the list and always appended), previews the file
// chosen (its date and time of creation and its comment, or why it cannot be used) and ends with
// either a checked, loaded file or a name to save under. A name typed for saving is taken only
// when it is made of letters, digits, "_", "+" and "-", so it always names a file in the work
// directory.
//
// A window loads with LoadBlockFileViaDialog, which hands the loaded blocks to the window's
// block-file object and fills its comment and settings memos, or picks the name of a detector
// mask with SelectFileViaDialog; it saves with SaveBlockFileViaDialog, which writes its object
// with the comment the user edited.

#include "datafiles/BlockFile.h"
#include "datafiles/MaskFiles.h"
#include "toolbox/MySystem.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPlainTextEdit;

namespace Ui {
class TLoadSaveFileForm;
}

enum TLoadSaveAction : std::uint8_t { LoadAction, SaveAction };

class TLoadSaveFileForm : public QDialog {
    Q_OBJECT

public:
    explicit TLoadSaveFileForm(QWidget* parent = nullptr);
    ~TLoadSaveFileForm() override;

    // Prepares one use: the action, the kinds of file the caller accepts (tried in this order;
    // the first gives the extension) and the list of the work directory's files of that
    // extension. True when a load finds no such file: the message has been shown, and the
    // dialog must not be shown. Call before every showing.
    bool ConnectToCallingWindow(TLoadSaveAction AAction, const std::vector<TFileType>& AFileTypes);

    // After Load, while the loaded file is held: its blocks (handed over once; the file keeps
    // none), its name with extension and the kind its check accepted.
    TBufferBlocks GetBuffer();
    QString GetLoadedFileName() const;
    TFileType GetLoadedFileType() const;
    // After Save: the name to save under, with extension.
    QString GetSaveFileName() const;
    // Forgets the loaded file; the routines call it when they have taken what they need.
    void ReleaseInputFile();

    void UpdateLanguage();

public slots:
    // Cancel, Escape and the window's close button: nothing is loaded or saved.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadSaveFileFormOnShow();
    void FileNameListBoxOnClick();
    void FileNameListBoxOnDblClick();
    void LoadBitBtnOnClick();
    void SaveBitBtnOnClick();
    void CancelBitBtnOnClick();
    void FileNameEditOnChange();

    QString Extension() const;
    // Exactly one picture, or none, beside the advice.
    void ShowPicture(QWidget* picture);

    std::unique_ptr<Ui::TLoadSaveFileForm> ui;
    TLoadSaveAction CurrentAction = LoadAction;
    std::vector<TFileType> CurrentFileTypes;
    std::unique_ptr<TBlockFile> InputFile;
    QString OutputFileName;
    QStringList FileNames; // the names listed, without extension
    QString FileActionText;
    QString FileTypeText;
    QString InfoCommentText;
    QString InfoNoCommentText;
    QString FileNameGroupBoxText;
    QString NoFilesFoundText;
    QString FileExistsText;
};

// The block files that are loaded and saved through the dialog.
using TBlockFileTarget = std::variant<TAniMaskFile*, TIsoMaskFile*, TCommandFile*, TPresetFile*>;

// The area of a window that shows a block file: its comment memo, its settings memo (may be
// absent), and the controls a load disables and enables (each may be absent), such as the save
// button that a fresh load makes pointless and the apply or execute buttons it makes useful.
struct TBlockFileArea {
    QPlainTextEdit* CommentMemo = nullptr;
    QPlainTextEdit* SettingsMemo = nullptr;
    QWidget* DisabledControl = nullptr;
    QWidget* EnabledControl = nullptr;
    QWidget* SecondEnabledControl = nullptr;
};

// The routines below refuse, with a beep and nothing shown, while a run goes on: its window
// messages run between files, and a modal dialog opened by one of them would hold the run in
// the dialog's own loop and block the progress window's "Abort after this file".

// A block file as the user loaded it in the dialog: its blocks, unconverted, its name with
// extension and the kind its check accepted.
struct TLoadedBlockFile {
    TBufferBlocks Buffer;
    QString FileName;
    TFileType FileType = UndefinedType;
};

// Lets the user load a file of one of the kinds (tried in order) and hands it back as loaded;
// none when nothing was loaded (no file of the kinds, whose message has been shown, or
// cancelled).
std::optional<TLoadedBlockFile>
LoadBlockFileBufferViaDialog(const std::vector<TFileType>& AFileTypes);

// Lets the user load a file of one of the kinds (tried in order) into the target. On Load the
// target takes the blocks, its name and the kind accepted; the comment memo shows its comment
// lines; the settings memo the lines that matter for its kind (the "%Default" lines, an empty
// line and the "%Mask" or "%Commands" lines of point masks and command files, the "%Preset"
// lines of presets, nothing for detector masks); the area's controls are disabled and enabled.
// True when the work directory holds no file of the kind (the message has been shown, nothing
// changed); false otherwise, also when the user cancelled.
bool LoadBlockFileViaDialog(TBlockFileTarget ATarget, const TBlockFileArea& AArea,
                            const std::vector<TFileType>& AFileTypes);

// Lets the user pick a detector mask file (".sma"): its name with extension after Load, the
// default name otherwise.
QString SelectFileViaDialog(const QString& ADefaultName);

// Lets the user choose a name and writes the source under it to the work directory, its comment
// block replaced by the memo's lines, with the top and bottom comment lines when not empty.
// ResultOK when written (the save button, when given, is disabled: nothing is left unsaved);
// ResultNotOK when cancelled or when writing failed (the reason has been shown).
TResultCode SaveBlockFileViaDialog(TBlockFileTarget ASource, QPlainTextEdit* ACommentMemo,
                                   const QString& ATopComment, const QString& ABottomComment,
                                   QWidget* ASaveButton, TFileType AFileType);

// The texts of the load and save dialog.
struct TLoadSaveFileTexts {
    TLanguageText LoadWord;
    TLanguageText SaveWord;
    std::array<TLanguageText, 3> KindWord;
    TLanguageText InfoComment;
    TLanguageText InfoNoComment;
    TLanguageText FileNameGroupBox;
    TLanguageText NoFilesFound;
    TLanguageText FileExists;
    // The captions of the controls of these names.
    TLanguageText LoadBitBtn;
    TLanguageText SaveBitBtn;
    TLanguageText CancelBitBtn;
};
extern const TLoadSaveFileTexts LoadSaveFileTexts;
