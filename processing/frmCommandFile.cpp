/*
 * Runs the page that shows, loads and saves a command file for one of four uses. DesignFrame comes
 * first: it sets the option by which the file kinds and the top comment are chosen.
 * ThisCommandFile holds the content, and the memos display it. Only the comment memo flows back
 * into the file, at saving. FillingComment marks changes made by the program, so that only the
 * user's edits enable the Save button.
 */
#include "processing/frmCommandFile.h"

#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/LoadSaveFile.h"
#include "shell/WidgetHelpers.h"
#include "toolbox/MyInterface.h"
#include "ui_frmCommandFile.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

// Captions below is built from these texts, so this definition has to stay above it: objects of
// one source file are initialised in the order in which they are defined. The named entries must
// also keep the order of the members in the struct.
const TCommandFileFrameTexts CommandFileFrameTexts = {
    .CommentGroupBox = {u"Comment"_s, u"Kommentar"_s, u"Comentario"_s},
    .SettingsGroupBox = {u"Settings"_s, u"Einstellungen"_s, u"Configuración"_s},
    .ActionsGroupBox = {u"What to do with this command file"_s,
                        u"Was tun mit diesem Kommandofile"_s,
                        u"Qué hacer con este archivo de comandos"_s},
    .AdoptBitBtn = {u"Adopt to input page"_s, u"In Eingabeseite übernehmen"_s,
                    u"Adoptar en la página de entrada"_s},
    .ExecuteBitBtn = {u"Execute"_s, u"Ausführen"_s, u"Ejecutar"_s},
    .LoadFileBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .SaveFileBitBtn = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .SaveLogCheckBox = {u"Save execution log in command file"_s,
                        u"Protokoll im Kommandofile speichern"_s,
                        u"Guardar registro en el archivo de comandos"_s},
    .OverwriteCheckBox = {u"Overwrite existing data files"_s,
                          u"Existierende Datenfiles überschreiben"_s,
                          u"~Overwrite existing data files"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"CommentGroupBox", CommandFileFrameTexts.CommentGroupBox},
    {"SettingsGroupBox", CommandFileFrameTexts.SettingsGroupBox},
    {"ActionsGroupBox", CommandFileFrameTexts.ActionsGroupBox},
    {"AdoptBitBtn", CommandFileFrameTexts.AdoptBitBtn},
    {"ExecuteBitBtn", CommandFileFrameTexts.ExecuteBitBtn},
    {"LoadFileBitBtn", CommandFileFrameTexts.LoadFileBitBtn},
    {"SaveFileBitBtn", CommandFileFrameTexts.SaveFileBitBtn},
    {"SaveLogCheckBox", CommandFileFrameTexts.SaveLogCheckBox},
    {"OverwriteCheckBox", CommandFileFrameTexts.OverwriteCheckBox},
};
// clang-format on

constexpr int BannerWidth = 78;

// A banner 78 characters wide: a line of "*", the title between two empty framed lines, a line
// of "*"; the lines of a comment are parted by CR LF as the file's own lines.
QString Banner(const QString& title) {
    const QString rule(BannerWidth, u'*');
    const auto framed = [](const QString& text) {
        // The last argument cuts a title that is too long, so the frame stays 78 wide. The data
        // reduction title has 33 characters, gets 43 blanks to reach 76, and the two asterisks
        // make 78.
        return u'*' + text.leftJustified(BannerWidth - 2, u' ', true) + u'*';
    };
    return QStringList{rule, framed(QString()), framed(title), framed(QString()), rule}.join(
        u"\r\n"_s);
}

// Each line of the text begins with an asterisk, including those added below the banner for radial
// averaging. Merging gets no top comment.
QString TopComment(TCommandFileOption option) {
    switch (option) {
    case frmAniCommandFile:
        return Banner(u"  Command file for data reduction"_s);
    case frmTransCommandFile:
        return Banner(u"  Command file for transmission calculation"_s);
    case frmRadialCommandFile:
        return QStringList{
            Banner(u"  Command file for radial averaging"_s),
            u"*"_s,
            u"*\"%Commands\" contains individual values for items Lambda, SD, BeamcenterX and "_s,
            u"*BeamcenterY taken from the data files. If no individual value has been found "_s,
            u"*in a data file, an asterisk \"*\" appears instead of the value, and the default"_s,
            u"*value from \"%Default\" is used. If an individual value has been found, it will"_s,
            u"*be used if \"UseDefault=NO\", but it will be ignored and also replaced with the"_s,
            u"*default value if \"UseDefault=YES\"."_s}
            .join(u"\r\n"_s);
    case frmMergeCommandFile:
        break;
    }
    return QString();
}

const QString BottomComment = u"\r\n*End of command file."_s;

// The data reduction can load two kinds of file, while SaveKind names only AniCommand2 for it, so
// a file loaded as AniCommand is handed to the save dialog as AniCommand2.
std::vector<TFileType> LoadKinds(TCommandFileOption option) {
    switch (option) {
    case frmAniCommandFile:
        return {AniCommand2, AniCommand};
    case frmTransCommandFile:
        return {TransCommand};
    case frmRadialCommandFile:
        return {RadCommand};
    case frmMergeCommandFile:
        break;
    }
    return {MergeCommand};
}

// Has to name a kind that LoadKinds accepts for the same option, or a saved file could not be
// loaded again on its page.
TFileType SaveKind(TCommandFileOption option) {
    switch (option) {
    case frmAniCommandFile:
        return AniCommand2;
    case frmTransCommandFile:
        return TransCommand;
    case frmRadialCommandFile:
        return RadCommand;
    case frmMergeCommandFile:
        break;
    }
    return MergeCommand;
}

// The block-file dialog. The file is loaded into a fresh object first, so that a cancelled
// dialog, or a work directory without command files, leaves the frame's file as it was.
TResultCode LoadCommandFileViaDialog(TCommandFile& AFile, const std::vector<TFileType>& AKinds,
                                     bool& ALoaded) {
    TCommandFile loaded;
    // The result of the dialog is dropped; whether the fresh object has content decides if a file
    // was loaded.
    std::ignore = LoadBlockFileViaDialog(&loaded, TBlockFileArea{}, AKinds);
    ALoaded = loaded.BufferContentExists;
    if (ALoaded)
        AFile = std::move(loaded);
    // Also returned when nothing was loaded, so a caller must look at ALoaded to tell the two
    // cases apart.
    return ResultOK;
}

TResultCode SaveCommandFileViaDialog(TCommandFile& AFile, TFileType AKind,
                                     const QString& ATopComment, const QString& ABottomComment) {
    // The frame has put the memo's comment into the file and handles its Save button itself.
    return SaveBlockFileViaDialog(&AFile, nullptr, ATopComment, ABottomComment, nullptr, AKind);
}

} // namespace

TCommandFileFrame::TCommandFileFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TCommandFileFrame>()) {
    ui->setupUi(this);
    // The frame reaches both dialogs only through these two members, so other functions of the
    // same form can be put in their place.
    LoadDialog = LoadCommandFileViaDialog;
    SaveDialog = SaveCommandFileViaDialog;
    connect(ui->AdoptBitBtn, &QPushButton::clicked, this, &TCommandFileFrame::AdoptBitBtnClicked);
    connect(ui->ExecuteBitBtn, &QPushButton::clicked, this,
            &TCommandFileFrame::ExecuteBitBtnClicked);
    connect(ui->LoadFileBitBtn, &QPushButton::clicked, this,
            &TCommandFileFrame::LoadFileBitBtnClicked);
    connect(ui->SaveFileBitBtn, &QPushButton::clicked, this,
            &TCommandFileFrame::SaveFileBitBtnClicked);
    // This signal also comes when the program sets the text, which is why FillingComment exists.
    connect(ui->CommentMemo, &QPlainTextEdit::textChanged, this,
            &TCommandFileFrame::CommentMemoOnChange);
    // Connected to clicked, which setChecked does not emit, so setting the box from the program
    // does not write back to GlobalSettings.
    connect(ui->OverwriteCheckBox, &QCheckBox::clicked, this,
            &TCommandFileFrame::OverwriteCheckBoxOnClick);
    UpdateLanguage(English);
}

// Defined here, where the generated form class is complete; the unique_ptr needs that to delete
// it.
TCommandFileFrame::~TCommandFileFrame() = default;

// Sets the page up for one use and empties it. ACreateBitBtn is a button from outside the frame
// that is disabled together with the frame's own.
void TCommandFileFrame::DesignFrame(TCommandFileOption AOption, QWidget* ACreateBitBtn) {
    DesignOption = AOption;
    ThisCommandFile.Clear();
    SetFixedPitchFont(ui->CommentMemo, ui->SettingsMemo);
    // Clearing the memo can emit textChanged, which must not count as an edit by the user.
    FillingComment = true;
    ClearAndDisableControls(ui->CommentMemo, ui->SettingsMemo, ui->AdoptBitBtn, ui->ExecuteBitBtn,
                            ui->SaveFileBitBtn, ACreateBitBtn);
    FillingComment = false;
    // Only the data reduction overwrites on request; the merge window shows the box without
    // effect.
    ui->OverwriteCheckBox->setVisible(AOption == frmAniCommandFile ||
                                      AOption == frmMergeCommandFile);
    ui->OverwriteCheckBox->setChecked(AOption == frmAniCommandFile && GlobalSettings.AniOverwrite);
}

// The overwrite setting is global and can have changed since DesignFrame, so the box is set from
// it again each time.
void TCommandFileFrame::ShowFrame() {
    ui->ExecuteBitBtn->setEnabled(ThisCommandFile.BufferContentExists);
    if (DesignOption == frmAniCommandFile)
        ui->OverwriteCheckBox->setChecked(GlobalSettings.AniOverwrite);
}

void TCommandFileFrame::ShowSettings() {
    // A copy, so the empty line and the command block added below do not get into the file's own
    // buffer.
    QStringList lines = ThisCommandFile.Buffer[DefaultBlock];
    lines << QString();
    lines << ThisCommandFile.Buffer[CommandBlock];
    ui->SettingsMemo->setPlainText(lines.join(u'\n'));
}

void TCommandFileFrame::setCommentText(const QStringList& lines) {
    // Without the flag, filling the memo from a file with content would enable Save as if the user
    // had typed.
    FillingComment = true;
    ui->CommentMemo->setPlainText(lines.join(u'\n'));
    FillingComment = false;
}

// The caller must have filled the blocks of ThisCommandFile before, since ShowSettings and the
// save work from them. The name is cleared before the save, so a cancelled dialog leaves the new
// file without a name instead of with that of its predecessor.
void TCommandFileFrame::FinishCreateCommandFile() {
    ThisCommandFile.BufferContentExists = true;
    ThisCommandFile.NameOfFile.clear();
    ShowSettings();
    SaveFileBitBtnOnClick();
    ui->SaveLogCheckBox->setChecked(true);
    for (QPushButton* button : {ui->AdoptBitBtn, ui->SaveFileBitBtn, ui->ExecuteBitBtn})
        button->setEnabled(true);
}

void TCommandFileFrame::LoadFileBitBtnOnClick() {
    bool loaded = false;
    const TResultCode result = LoadDialog(ThisCommandFile, LoadKinds(DesignOption), loaded);
    // When no file was loaded, the memos and buttons stay as they are and still belong to the
    // previous file.
    if (loaded && ThisCommandFile.BufferContentExists) {
        setCommentText(ThisCommandFile.Buffer[CommentBlock]);
        ShowSettings();
        // The memo now equals the file on disk; the first edit enables the button again through
        // CommentMemoOnChange.
        ui->SaveFileBitBtn->setEnabled(false);
        ui->AdoptBitBtn->setEnabled(true);
        ui->ExecuteBitBtn->setEnabled(true);
    }
    ActionCompleted = result == ResultOK;
    // The box follows the logging item of the file; any answer other than Yes clears it.
    ui->SaveLogCheckBox->setChecked(ThisCommandFile.ReadItemYesNo(FileBlock, FileLogging) == Yes);
}

void TCommandFileFrame::SaveFileBitBtnOnClick() {
    // The comment is the memo's as the user left it.
    QStringList comment = ui->CommentMemo->toPlainText().split(u'\n');
    // Only empty lines at the end are dropped: "a", "", "b", "", "" becomes "a", "", "b". An empty
    // memo splits into one empty line and so gives no comment lines.
    while (!comment.isEmpty() && comment.last().isEmpty())
        comment.removeLast();
    // Has to come before the dialog, which writes the file object. The new comment stays in the
    // object even if the save is cancelled.
    ThisCommandFile.ReplaceCommentLines(comment);
    const TResultCode result = SaveDialog(ThisCommandFile, SaveKind(DesignOption),
                                          TopComment(DesignOption), BottomComment);
    // After a cancelled or failed save the button is left as it was, so the user can try again.
    if (result == ResultOK)
        ui->SaveFileBitBtn->setEnabled(false);
    ActionCompleted = result == ResultOK;
}

bool TCommandFileFrame::LoadFileForCaption() {
    LoadFileBitBtnOnClick();
    return ActionCompleted;
}

// A file that still has no name also counts as success, so a cancelled first save returns true,
// while a cancelled save of a named file returns false.
bool TCommandFileFrame::SaveFileForCaption() {
    SaveFileBitBtnOnClick();
    return ActionCompleted || ThisCommandFile.NameOfFile.isEmpty();
}

QString TCommandFileFrame::PageCaption() const {
    return FormatText(CommonTexts().CommandFile, {ThisCommandFile.NameOfFile});
}

bool TCommandFileFrame::SaveLogInCommandFile() const {
    return ui->SaveLogCheckBox->isChecked();
}

void TCommandFileFrame::CommentMemoOnChange() {
    // Without content there is nothing to save, so typing into an empty page leaves the button
    // disabled.
    if (!FillingComment && ThisCommandFile.BufferContentExists)
        ui->SaveFileBitBtn->setEnabled(true);
}

void TCommandFileFrame::OverwriteCheckBoxOnClick() {
    // On the merge page the box can be clicked, but the setting of the data reduction must not
    // change with it.
    if (DesignOption == frmAniCommandFile)
        GlobalSettings.AniOverwrite = ui->OverwriteCheckBox->isChecked();
}

void TCommandFileFrame::UpdateLanguage(TLanguage ALanguage) {
    // Captions names the widgets by strings that the compiler does not check, so a widget renamed
    // in the form has to be renamed there too.
    ApplyCaptions(this, Captions, ALanguage);
}
