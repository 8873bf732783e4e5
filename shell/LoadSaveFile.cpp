/*
 * Runs the one dialog that loads and saves mask, command and preset files, and the functions
 * through which other windows use it. A call first sets the action and file types with
 * ConnectToCallingWindow and then runs the dialog, whose show event prepares the controls from
 * them. For loading, choosing a name already reads the file into InputFile; accepting keeps it
 * until the caller has taken its blocks, and the blocks are then copied into the target. For
 * saving, the dialog supplies just a checked file name, and the writing happens after it has
 * closed.
 */
#include "shell/LoadSaveFile.h"

#include "datafiles/CommonDefs.h"
#include "shell/BlockFileNames.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"
#include "shell/WidgetHelpers.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "toolbox/forMessage.h"
#include "ui_LoadSaveFile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <optional>

using namespace Qt::StringLiterals;

// The window title joins an action word and a kind word, so the trailing spaces belong to
// whichever word comes first: the action in English and Spanish, the kind in German. KindWord is
// indexed by TBlockFileKind and must keep its order. The number and order of the %s marks must
// agree between the languages, since the same values fill them.
const TLoadSaveFileTexts LoadSaveFileTexts = {
    .LoadWord = {u"Load "_s, u"laden"_s, u"Cargar "_s},
    .SaveWord = {u"Save "_s, u"speichern"_s, u"Guardar "_s},
    .KindWord = {{
        {u"mask"_s, u"Maske "_s, u"máscara"_s},
        {u"command"_s, u"Kommandofile "_s, u"comando"_s},
        {u"preset"_s, u"Voreinstellung "_s, u"preestablecido"_s},
    }},
    .InfoComment = {u"Created: %s %s\r\nComment: %s"_s, u"Erzeugt: %s %s\r\nKommentar: %s"_s,
                    u"Creado: %s %s\r\nComentario: %s"_s},
    .InfoNoComment = {u"Created: %s %s"_s, u"Erzeugt: %s %s"_s, u"Creado: %s %s"_s},
    .FileNameGroupBox = {u"File name (*%s)"_s, u"Dateiname (*%s)"_s, u"Nombre de archivo (*%s)"_s},
    .NoFilesFound = {u"The current directory does not contain any files \"%s\"."_s,
                     u"Das aktuelle Verzeichnis enthält keine Dateien \"%s\"."_s,
                     u"El directorio actual no contiene ningún archivo \"%s\"."_s},
    .FileExists = {u"This file already exists, and will be replaced with the new file."_s,
                   u"Diese Datei existiert bereits, und wird durch die neue Datei ersetzt."_s,
                   u"Este archivo ya existe, y sera reemplazado con el nuevo."_s},
    .LoadBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .SaveBitBtn = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .CancelBitBtn = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"LoadBitBtn", LoadSaveFileTexts.LoadBitBtn},
    {"SaveBitBtn", LoadSaveFileTexts.SaveBitBtn},
    {"CancelBitBtn", LoadSaveFileTexts.CancelBitBtn},
};
// clang-format on

// Texts hold the program's CR LF line ends; a label breaks at the LF alone.
QString ScreenText(QString text) {
    return text.replace(u"\r\n"_s, u"\n"_s);
}

// The result is nullptr while the window is not created, and also when the slot holds a window of
// another class. The assertion vanishes in release builds, so callers test the pointer themselves.
TLoadSaveFileForm* Dialog() {
    auto* dialog = qobject_cast<TLoadSaveFileForm*>(LoadSaveFileForm);
    Q_ASSERT_X(dialog != nullptr, "LoadSaveFileForm", "the load and save dialog is not created");
    return dialog;
}

// Every pointer type in the target converts to the common base class. The pointer is dereferenced
// at once and must not be null.
TBlockFile& BlockFileOf(const TBlockFileTarget& target) {
    return *std::visit([](auto* file) -> TBlockFile* { return file; }, target);
}

// Joins several lambdas into one visitor. A handler for an exact pointer type wins over a generic
// one, which therefore serves the remaining types.
template <typename... Handlers>
struct TOverloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace

TLoadSaveFileForm::TLoadSaveFileForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TLoadSaveFileForm>()) {
    ui->setupUi(this);
    setObjectName(u"LoadSaveFileForm"_s);
    setFixedSize(size());
    ui->FileNameListBox->setSortingEnabled(false); // the names come sorted
    FilterKeysByInputKind(ui->FileNameEdit, 11);
    ui->InfoImage->setPixmap(MessagePicture(Info));
    ui->WarningImage->setPixmap(MessagePicture(Warning));
    ui->ErrorImage->setPixmap(MessagePicture(Error));
    for (QPushButton* button : {ui->LoadBitBtn, ui->SaveBitBtn})
        button->setDefault(true);

    // Both signals are needed: the arrow keys change the current row without a click, and a click
    // on the row that is already current changes no row. When both arrive, the second sets the
    // same text again, which raises no textChanged, so the file is not read twice.
    connect(ui->FileNameListBox, &QListWidget::itemClicked, this,
            &TLoadSaveFileForm::FileNameListBoxOnClick);
    connect(ui->FileNameListBox, &QListWidget::currentRowChanged, this,
            &TLoadSaveFileForm::FileNameListBoxOnClick);
    connect(ui->FileNameListBox, &QListWidget::itemDoubleClicked, this,
            &TLoadSaveFileForm::FileNameListBoxOnDblClick);
    connect(ui->LoadBitBtn, &QPushButton::clicked, this, &TLoadSaveFileForm::LoadBitBtnOnClick);
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TLoadSaveFileForm::SaveBitBtnOnClick);
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, &TLoadSaveFileForm::CancelBitBtnOnClick);
    connect(ui->FileNameEdit, &QLineEdit::textChanged, this,
            &TLoadSaveFileForm::FileNameEditOnChange);
    // No file type is set at this point, so UpdateLanguage falls back to the mask wording and an
    // empty extension until a caller connects.
    UpdateLanguage();
}

TLoadSaveFileForm::~TLoadSaveFileForm() = default;

// Must run before each exec(), because showing the dialog relies on the action, the file types and
// the names set here. The result is true only if a load finds no file to offer; the user has then
// been told, and the dialog should not be opened.
bool TLoadSaveFileForm::ConnectToCallingWindow(TLoadSaveAction AAction,
                                               const std::vector<TFileType>& AFileTypes) {
    Q_ASSERT_X(!AFileTypes.empty(), "ConnectToCallingWindow", "no kind of file to load or save");
    CurrentAction = AAction;
    CurrentFileTypes = AFileTypes;
    // Held in an optional so that the busy state can end before the message box below, which waits
    // for the user.
    std::optional<TBusyScope> busy(std::in_place);
    // Has to follow the new action and file types: it builds the title, the extension shown and
    // the message text used below from them.
    UpdateLanguage();
    // The files are listed by the extension of the first type alone, so all types passed in one
    // call need to share it.
    FileNames = AFileTypes.empty()
                    ? QStringList()
                    : BlockFileNamesInDirectory(GlobalSettings.DataDirectoryWork, Extension());
    {
        // Filling the list can change its current row, which would put a name into the edit and
        // read that file before the dialog is even open.
        const QSignalBlocker blocker(ui->FileNameListBox);
        ui->FileNameListBox->clear();
        ui->FileNameListBox->addItems(FileNames);
    }
    if (AAction == SaveAction || !FileNames.isEmpty())
        return false;
    busy.reset();
    ShowMessageBox(FormatText(NoFilesFoundText, {u'*' + Extension()}), TitlePrefix, OK, Error);
    return true;
}

// Moves the blocks out and leaves an empty buffer behind, so a second call for the same file
// returns nothing. The name and type stay readable until ReleaseInputFile.
TBufferBlocks TLoadSaveFileForm::GetBuffer() {
    if (!InputFile)
        return {};
    return std::exchange(InputFile->Buffer, TBufferBlocks());
}

QString TLoadSaveFileForm::GetLoadedFileName() const {
    return InputFile ? InputFile->NameOfFile : QString();
}

TFileType TLoadSaveFileForm::GetLoadedFileType() const {
    return InputFile ? InputFile->TypeOfFile : UndefinedType;
}

// Kept apart from InputFile, so the name is still there after the Save button has released that
// file. It includes the extension.
QString TLoadSaveFileForm::GetSaveFileName() const {
    return OutputFileName;
}

void TLoadSaveFileForm::ReleaseInputFile() {
    InputFile.reset();
}

void TLoadSaveFileForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    FileActionText = LanguageTextOf(CurrentAction == LoadAction ? LoadSaveFileTexts.LoadWord
                                                                : LoadSaveFileTexts.SaveWord,
                                    language);
    const TBlockFileKind kind =
        CurrentFileTypes.empty() ? MaskKind : BlockFileKindOf(CurrentFileTypes.front());
    FileTypeText = LanguageTextOf(LoadSaveFileTexts.KindWord[kind], language);
    // German puts the verb last: "Maske " and "laden" give "Maske laden", where English joins
    // "Load " and "mask".
    setWindowTitle(TitlePrefix + (language == German ? FileTypeText + FileActionText
                                                     : FileActionText + FileTypeText));
    ApplyCaptions(this, Captions, language);
    InfoCommentText = LanguageTextOf(LoadSaveFileTexts.InfoComment, language);
    InfoNoCommentText = LanguageTextOf(LoadSaveFileTexts.InfoNoComment, language);
    FileNameGroupBoxText = LanguageTextOf(LoadSaveFileTexts.FileNameGroupBox, language);
    NoFilesFoundText = LanguageTextOf(LoadSaveFileTexts.NoFilesFound, language);
    FileExistsText = LanguageTextOf(LoadSaveFileTexts.FileExists, language);
    ui->FileNameGroupBox->setTitle(FormatText(FileNameGroupBoxText, {Extension()}));
}

QString TLoadSaveFileForm::Extension() const {
    return CurrentFileTypes.empty() ? QString() : FileTypeTable[CurrentFileTypes.front()].Extension;
}

// Shows the given picture and hides the other two; nullptr matches none of them and hides all
// three.
void TLoadSaveFileForm::ShowPicture(QWidget* picture) {
    for (QWidget* image : {ui->InfoImage, ui->WarningImage, ui->ErrorImage})
        image->setVisible(image == picture);
}

void TLoadSaveFileForm::showEvent(QShowEvent* event) {
    LoadSaveFileFormOnShow();
    QDialog::showEvent(event);
}

void TLoadSaveFileForm::LoadSaveFileFormOnShow() {
    // Puts the dialog's centre on that of the usable screen area. For an area of 1920 by 1040 at
    // the origin and a dialog of 400 by 300, (959, 519) minus (199, 149) places the corner at
    // (760, 370).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A fresh file for each showing, so nothing read in an earlier one can be handed to the
    // caller.
    InputFile = std::make_unique<TBlockFile>();
    const bool load = CurrentAction == LoadAction;
    ui->LoadBitBtn->setVisible(load);
    ui->SaveBitBtn->setVisible(!load);
    // A file to load is chosen from the list only.
    ui->FileNameEdit->setEnabled(!load);
    {
        // The signal is held back because clearing an edit that is already empty would raise none;
        // the direct call below sets the buttons in either case.
        const QSignalBlocker blocker(ui->FileNameEdit);
        ui->FileNameEdit->clear();
    }
    // When loading, the empty name turns the Load button off until a file has been chosen and
    // read.
    FileNameEditOnChange();
    ui->AdviceLabel->clear();
    ShowPicture(nullptr);
    if (!load)
        ui->FileNameEdit->setFocus();
}

// Setting the text leads on to FileNameEditOnChange, which reads the file when loading and checks
// the name when saving. The list has no current item when it is empty.
void TLoadSaveFileForm::FileNameListBoxOnClick() {
    const QListWidgetItem* item = ui->FileNameListBox->currentItem();
    if (item != nullptr)
        ui->FileNameEdit->setText(item->text());
}

// The name is taken over first, so that the Load button already shows whether the file could be
// read. When saving, a double click just fills in the name and the user still has to press Save.
void TLoadSaveFileForm::FileNameListBoxOnDblClick() {
    FileNameListBoxOnClick();
    if (CurrentAction == LoadAction && ui->LoadBitBtn->isEnabled())
        ui->LoadBitBtn->click();
}

void TLoadSaveFileForm::LoadBitBtnOnClick() {
    // The loaded file stays until the caller has taken its blocks.
    accept();
}

void TLoadSaveFileForm::SaveBitBtnOnClick() {
    ReleaseInputFile();
    accept();
}

void TLoadSaveFileForm::CancelBitBtnOnClick() {
    reject();
}

// Escape reaches this method too, not just the Cancel button, so the file read for the preview is
// dropped on both ways out.
void TLoadSaveFileForm::reject() {
    ReleaseInputFile();
    QDialog::reject();
}

// Runs at each change of the name, by typing or from the list, and settles together which button
// is enabled, which advice stands beside it and which picture is shown. For saving it judges the
// name alone; for loading it reads the file.
void TLoadSaveFileForm::FileNameEditOnChange() {
    const QString text = ui->FileNameEdit->text();
    const TLanguage language = GlobalSettings.Language;
    if (CurrentAction == SaveAction) {
        // Stored even for an invalid name; the disabled Save button keeps such a name from being
        // used.
        OutputFileName = text + Extension();
        // Pasted text passes no key filter: the name is checked whole, so that it names a file
        // of the work directory and nothing else.
        const bool valid = IsIdentifierName(text);
        // An existing file does not disable the button: the warning below announces the
        // replacement, and saving goes ahead.
        ui->SaveBitBtn->setEnabled(valid);
        if (!text.isEmpty() && !valid) {
            ui->AdviceLabel->setText(ResultCodeMessage(ResultCantCreateFileName, language, text));
            ShowPicture(ui->ErrorImage);
            QApplication::beep();
        } else if (BlockFileNameListed(FileNames, text)) {
            ui->AdviceLabel->setText(FileExistsText);
            ShowPicture(ui->WarningImage);
            QApplication::beep();
        } else {
            ui->AdviceLabel->clear();
            ShowPicture(nullptr);
        }
        return;
    }
    if (text.isEmpty()) {
        ui->AdviceLabel->clear();
        ShowPicture(nullptr);
        ui->LoadBitBtn->setEnabled(false);
        return;
    }
    if (!InputFile)
        InputFile = std::make_unique<TBlockFile>();
    const QString fileName = text + Extension();
    // The file is read in full here, not when Load is pressed. The preview thus shows what will be
    // loaded, and a file that fails or is of another type leaves the Load button off.
    const TResultCode result = LoadBlockFileOfTypes(*InputFile, fileName, CurrentFileTypes);
    if (result == ResultOK) {
        ui->AdviceLabel->setText(
            ScreenText(BlockFilePreview(*InputFile, InfoCommentText, InfoNoCommentText)));
        ShowPicture(ui->InfoImage);
        ui->LoadBitBtn->setEnabled(true);
    } else {
        ui->AdviceLabel->setText(ResultCodeMessage(result, language, fileName));
        ShowPicture(ui->ErrorImage);
        ui->LoadBitBtn->setEnabled(false);
        QApplication::beep();
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// The one road into the load dialog. noFiles tells whether the work directory held no file of
// the kinds (the message has been shown).
std::optional<TLoadedBlockFile> LoadThroughDialog(const std::vector<TFileType>& kinds,
                                                  bool& noFiles) {
    // Set before the first return, so that the caller can tell an empty directory from a refusal
    // or a cancelled dialog.
    noFiles = false;
    // Before the dialog lists the files: even its message about finding none would be modal.
    if (RefuseWhileOperationRuns())
        return std::nullopt;
    TLoadSaveFileForm* dialog = Dialog();
    if (dialog == nullptr)
        return std::nullopt;
    if (dialog->ConnectToCallingWindow(LoadAction, kinds)) {
        noFiles = true;
        return std::nullopt;
    }
    // Stays empty when the user cancels. Otherwise blocks, name and type must all be taken before
    // the release below, after which the dialog returns an empty name and an undefined type.
    std::optional<TLoadedBlockFile> loaded;
    if (dialog->exec() == QDialog::Accepted)
        loaded = TLoadedBlockFile{dialog->GetBuffer(), dialog->GetLoadedFileName(),
                                  dialog->GetLoadedFileType()};
    // The dialog lives as long as the program and would otherwise hold on to the file until it is
    // shown again.
    dialog->ReleaseInputFile();
    return loaded;
}

} // namespace

// A refusal, a cancelled dialog and a directory without files all give the same empty result.
std::optional<TLoadedBlockFile>
LoadBlockFileBufferViaDialog(const std::vector<TFileType>& AFileTypes) {
    bool noFiles = false;
    return LoadThroughDialog(AFileTypes, noFiles);
}

// The result is true only when there was no file to load. Both a finished load and a cancelled
// dialog give false, so it does not tell success; after a cancel, the target and the controls are
// unchanged.
bool LoadBlockFileViaDialog(TBlockFileTarget ATarget, const TBlockFileArea& AArea,
                            const std::vector<TFileType>& AFileTypes) {
    bool noFiles = false;
    std::optional<TLoadedBlockFile> loaded = LoadThroughDialog(AFileTypes, noFiles);
    if (!loaded)
        return noFiles;
    const TBusyScope busy;
    // The two mask classes take the blocks and the name, while the other classes are also told the
    // type of the file that was read. The blocks are moved, so the loaded buffer must not be used
    // afterwards.
    std::visit(TOverloaded{
                   [&](TAniMaskFile* mask) {
                       mask->CopyFromBuffer(std::move(loaded->Buffer), loaded->FileName);
                   },
                   [&](TIsoMaskFile* mask) {
                       mask->CopyFromBuffer(std::move(loaded->Buffer), loaded->FileName);
                   },
                   [&](auto* file) {
                       file->CopyFromBuffer(std::move(loaded->Buffer), loaded->FileName,
                                            loaded->FileType);
                   },
               },
               ATarget);

    TBlockFile& target = BlockFileOf(ATarget);
    if (AArea.CommentMemo != nullptr)
        ShowMemoLines(AArea.CommentMemo, target.CommentLines());
    if (AArea.SettingsMemo != nullptr) {
        QStringList settings;
        // The type is read from the target after the copy and decides what the memo shows. The
        // range tests below rely on the command types, and likewise the preset types, being
        // consecutive. Other types, AniMask among them, leave the memo empty.
        const TFileType kind = target.TypeOfFile;
        if (kind == IsoMask)
            settings << target.DefaultLines() << QString() << target.MaskLines();
        else if (kind >= AniCommand && kind <= MergeCommand)
            settings << target.DefaultLines() << QString() << target.CommandLines();
        else if (kind >= SearchPreset && kind <= GroupPreset)
            settings << target.PresetLines();
        ShowMemoLines(AArea.SettingsMemo, settings);
    }
    if (AArea.DisabledControl != nullptr)
        AArea.DisabledControl->setEnabled(false);
    for (QWidget* control : {AArea.EnabledControl, AArea.SecondEnabledControl})
        if (control != nullptr)
            control->setEnabled(true);
    return false;
}

// Uses the load dialog just to pick a name: the file is read and its blocks are dropped. Without a
// choice the caller gets its default back.
QString SelectFileViaDialog(const QString& ADefaultName) {
    bool noFiles = false;
    const std::optional<TLoadedBlockFile> loaded = LoadThroughDialog({AniMask}, noFiles);
    return loaded ? loaded->FileName : ADefaultName;
}

// Each failure comes back as ResultNotOK, whether the save was refused, cancelled or went wrong. A
// write error has been shown to the user by then, so the caller need not report it again.
TResultCode SaveBlockFileViaDialog(TBlockFileTarget ASource, QPlainTextEdit* ACommentMemo,
                                   const QString& ATopComment, const QString& ABottomComment,
                                   QWidget* ASaveButton, TFileType AFileType) {
    if (RefuseWhileOperationRuns())
        return ResultNotOK;
    TLoadSaveFileForm* dialog = Dialog();
    if (dialog == nullptr)
        return ResultNotOK;
    // Saving needs no file of the kind to exist, so the answer tells nothing here.
    dialog->ConnectToCallingWindow(SaveAction, {AFileType});
    if (dialog->exec() != QDialog::Accepted)
        return ResultNotOK;
    const TBusyScope busy;
    const QString fileName = dialog->GetSaveFileName();
    // The memo's lines must be in the file object before it is written. They stay there even if
    // the writing then fails.
    if (ACommentMemo != nullptr)
        BlockFileOf(ASource).ReplaceCommentLines(MemoLines(ACommentMemo));
    const TResultCode result = std::visit(
        [&](auto* file) { return file->SaveToFile(fileName, ATopComment, ABottomComment); },
        ASource);
    if (result != ResultOK) {
        ShowResultMessage(result, fileName, TitlePrefix);
        return ResultNotOK;
    }
    // Reached after a successful save only, so after a failure the button stays as it was and the
    // user can try again.
    if (ASaveButton != nullptr)
        ASaveButton->setEnabled(false);
    return ResultOK;
}
