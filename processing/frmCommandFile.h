#pragma once

// The "Command file" page of the command-file windows (data reduction, transmission, merge and
// radial averaging). It holds the window's command file, shows its comment (editable) and its
// settings, loads and saves it through the block-file dialog, and keeps the two options of a
// run: whether the execution log is appended to the command file, and whether existing data
// files are overwritten. Adopt and Execute are the window's: the frame tells it of every click
// of its four buttons, and the window calls the frame's Load and Save handlers itself, so that
// it can refuse them while a run goes on.

#include "datafiles/BlockFile.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TCommandFileFrame;
}

enum TCommandFileOption : std::uint8_t {
    frmAniCommandFile,
    frmTransCommandFile,
    frmRadialCommandFile,
    frmMergeCommandFile
};

class TCommandFileFrame : public QFrame {
    Q_OBJECT

public:
    // The block-file dialog as the frame uses it. Load offers the command files of the kinds
    // and copies the chosen one into the file, which takes its name and type; ALoaded tells
    // whether a file was taken. A cancelled dialog changes nothing and gives ResultOK.
    using TLoadDialog = std::function<TResultCode(
        TCommandFile& AFile, const std::vector<TFileType>& AKinds, bool& ALoaded)>;
    // Save offers to save the file as the kind (which only chooses the dialog's extension: the
    // file keeps its own "Type") and writes it into the work directory with the comments
    // before and after its blocks. ResultOK when saved, ResultNotOK when cancelled, else the
    // failure. The dialog reports its own failures.
    using TSaveDialog =
        std::function<TResultCode(TCommandFile& AFile, TFileType AKind, const QString& ATopComment,
                                  const QString& ABottomComment)>;

    explicit TCommandFileFrame(QWidget* parent = nullptr);
    ~TCommandFileFrame() override;

    // Once, when the owner is created: the option, fixed-pitch memos, both memos empty, and
    // Adopt, Execute, Save and the owner's create button disabled until there is a command
    // file; the overwrite box as the option has it.
    void DesignFrame(TCommandFileOption AOption, QWidget* ACreateBitBtn);
    // Each time the owner is shown: Execute exactly while the command file is valid.
    void ShowFrame();
    // After the owner has written the command file: valid and nameless, its settings shown,
    // the save dialog offered, the log box ticked, Adopt, Save and Execute enabled. The
    // comment keeps its text.
    void FinishCreateCommandFile();
    // The handlers of Load and Save, which the owner calls from its own.
    void LoadFileBitBtnOnClick();
    void SaveFileBitBtnOnClick();
    // The same, for owners whose page caption names the command file: true when the caption is
    // to follow, that is after a load or save that succeeded, and after a save that left the
    // file without a name.
    bool LoadFileForCaption();
    bool SaveFileForCaption();
    // The owner's caption of this page: "Command file" and the file's name.
    QString PageCaption() const;
    // Captions; the comments written into files stay English.
    void UpdateLanguage(TLanguage ALanguage);

    TCommandFileOption Option() const { return DesignOption; }
    TCommandFile& CommandFile() { return ThisCommandFile; }
    const TCommandFile& CommandFile() const { return ThisCommandFile; }
    // The last load or save gave ResultOK (a cancelled load does).
    bool ActionCompletedSuccessfully() const { return ActionCompleted; }
    bool SaveLogInCommandFile() const;

    // Where Load and Save go; the block-file dialog unless a test puts its double here.
    TLoadDialog LoadDialog;
    TSaveDialog SaveDialog;

signals:
    void AdoptBitBtnClicked();
    void ExecuteBitBtnClicked();
    void LoadFileBitBtnClicked();
    void SaveFileBitBtnClicked();

private:
    void CommentMemoOnChange();
    void OverwriteCheckBoxOnClick();
    // The settings memo: the "%Default" lines, an empty line, the "%Commands" lines.
    void ShowSettings();
    void setCommentText(const QStringList& lines);

    std::unique_ptr<Ui::TCommandFileFrame> ui;
    TCommandFileOption DesignOption = frmAniCommandFile;
    TCommandFile ThisCommandFile;
    bool ActionCompleted = false;
    // The comment memo is being filled by the frame, not typed into.
    bool FillingComment = false;
};

// The captions of the command-file frame.
struct TCommandFileFrameTexts {
    // The captions of the controls of these names.
    TLanguageText CommentGroupBox;
    TLanguageText SettingsGroupBox;
    TLanguageText ActionsGroupBox;
    TLanguageText AdoptBitBtn;
    TLanguageText ExecuteBitBtn;
    TLanguageText LoadFileBitBtn;
    TLanguageText SaveFileBitBtn;
    TLanguageText SaveLogCheckBox;
    TLanguageText OverwriteCheckBox;
};
extern const TCommandFileFrameTexts CommandFileFrameTexts;
