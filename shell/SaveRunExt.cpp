/*
 * Runs the dialog that asks for a free run and extension. SelectDataFileNameViaDialog drives it:
 * ConnectToCallingWindow stores the source and finds a first proposal, exec shows it, and the name
 * is read back after Save. TryFileName is the shared state: the edits write it whenever they form
 * a permitted name, the arrows step from it, and Save checks it against the files once more. The
 * dialog object is reused, so each showing resets the picture, the advice and the edits.
 */
#include "shell/SaveRunExt.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "shell/RunExtensionNames.h"
#include "shell/ToolWindowFramework.h"
#include "toolbox/MyInterface.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "toolbox/forMessage.h"
#include "ui_SaveRunExt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

// Each entry holds English, German and Spanish in that order. The %s in NoFreeExtension takes the
// short name of the source file.
const TSaveRunExtTexts SaveRunExtTexts = {
    .Title = {u"Save data file"_s, u"Datenfile speichern"_s, u"Guardar archivo"_s},
    .NoFreeExtension =
        {u"\"%s\": No free extension available to save the data file."_s,
         u"\"%s\": Keine freie Extension für das Speichern des Datenfiles verfügbar."_s,
         u"\"%s\": No hay extensiones libres para guardar el archivo."_s},
    .Info = {u"Suggestion:"_s, u"Vorschlag:"_s, u"Sugerencia:"_s},
    .Warning = {u"Desired extension is already used.\r\nNew suggestion:"_s,
                u"Die gewünschte Extension wird bereits benutzt.\r\nNeuer Vorschlag:"_s,
                u"La extensión deseada ya ha sido utilizada.\r\nNueva sugerencia:"_s},
    .Error =
        {u"No free extension found. Try a smaller starting value for the extension."_s,
         u"Keine freie Extension gefunden.Versuchen Sie einen kleineren Startwert für die Extension."_s,
         u"No hay extensiones libres. Intente una extensión menor para empezar."_s},
    .InvalidFileName = {u"<invalid>"_s, u"<ungültig>"_s, u"<invalid>"_s},
    .SaveBitBtn = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .CancelBitBtn = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s},
    .RunLabel = {u"Run"_s, u"Run"_s, u"Ejecuciones"_s},
    .DataFileNameLabel = {u"Data file name"_s, u"Datenfilename"_s, u"Nombre de archivo"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"SaveBitBtn", SaveRunExtTexts.SaveBitBtn},
    {"CancelBitBtn", SaveRunExtTexts.CancelBitBtn},
    {"RunLabel", SaveRunExtTexts.RunLabel},
    {"DataFileNameLabel", SaveRunExtTexts.DataFileNameLabel},
};
// clang-format on

// Texts hold the program's CR LF line ends; a label breaks at the LF alone.
QString ScreenText(QString text) {
    return text.replace(u"\r\n"_s, u"\n"_s);
}

} // namespace

// These window flags leave a title bar without a close button, so the dialog is left through its
// buttons or the keyboard.
TSaveRunExtForm::TSaveRunExtForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TSaveRunExtForm>()) {
    ui->setupUi(this);
    setObjectName(u"SaveRunExtForm"_s);
    // Taken after setupUi, so the size frozen here is the one of the design.
    setFixedSize(size());
    ui->InfoImage->setPixmap(MessagePicture(Info));
    ui->WarningImage->setPixmap(MessagePicture(Warning));
    ui->ErrorImage->setPixmap(MessagePicture(Error));
    ui->SaveBitBtn->setDefault(true);
    for (QLineEdit* edit : {ui->RunEdit, ui->ExtensionEdit}) {
        FilterKeysByInputKind(edit, 9);
        // textChanged also fires when the program sets a text, which is why ShowName has to block
        // it.
        connect(edit, &QLineEdit::textChanged, this, &TSaveRunExtForm::RunExtensionEditsOnChange);
    }
    BindUpDown(ui->RunUpDown,
               [this](int direction) { RunExtensionUpDownsOnClick(true, direction); });
    BindUpDown(ui->ExtensionUpDown,
               [this](int direction) { RunExtensionUpDownsOnClick(false, direction); });
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TSaveRunExtForm::SaveBitBtnOnClick);
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Gives the controls their texts before any source is known; StartExtension is still 0 here
    // and the label is set again for each source.
    UpdateLanguage();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TSaveRunExtForm::~TSaveRunExtForm() = default;

TResultCode TSaveRunExtForm::ConnectToCallingWindow(const TDataFileName& AStartFileName) {
    StartRun = AStartFileName.Run;
    StartExtension = AStartFileName.Extension;
    // Must follow the new StartExtension, which the extension label shows, and precede the message
    // below, whose text it loads.
    UpdateLanguage();
    // The proposal lands in TryFileName, from which the edits are filled when the dialog is shown.
    if (ProposeSaveName(AStartFileName, TryFileName) == ResultNoMore) {
        ShowMessageBox(FormatText(NoFreeExtensionText, {AStartFileName.ShortName}), TitlePrefix, OK,
                       Error);
        return ResultNotOK;
    }
    return ResultOK;
}

void TSaveRunExtForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(SaveRunExtTexts.Title, language));
    ApplyCaptions(this, Captions, language);
    NoFreeExtensionText = LanguageTextOf(SaveRunExtTexts.NoFreeExtension, language);
    InfoText = LanguageTextOf(SaveRunExtTexts.Info, language);
    WarningText = LanguageTextOf(SaveRunExtTexts.Warning, language);
    ErrorText = LanguageTextOf(SaveRunExtTexts.Error, language);
    InvalidFileNameText = LanguageTextOf(SaveRunExtTexts.InvalidFileName, language);
    // For a source with extension 12 the label reads "Ext >12" under strict numbering, otherwise
    // just "Ext".
    ui->ExtensionLabel->setText(
        GlobalSettings.StrictNumbering ? u"Ext >"_s + QString::number(StartExtension) : u"Ext"_s);
}

void TSaveRunExtForm::showEvent(QShowEvent* event) {
    // Done before the base class handles the event, so the position and contents are set by then.
    SaveRunExtFormOnShow();
    QDialog::showEvent(event);
}

void TSaveRunExtForm::SaveRunExtFormOnShow() {
    // Puts the dialog's centre on the screen's. With a screen centre of 960, 540 and a dialog of
    // 400 by 200, rect().center() is 199, 99 and the corner goes to 761, 441.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Strict numbering keeps the run of the source.
    const bool runFree = !GlobalSettings.StrictNumbering;
    // Disabled controls still hold the run, and RunExtensionEditsOnChange still reads it from
    // there.
    ui->RunEdit->setEnabled(runFree);
    ui->RunUpDown->setEnabled(runFree);
    // An earlier showing may have ended with the warning or the error picture.
    ShowPicture(ui->InfoImage, InfoText);
    ShowName(TryFileName);
    RunExtensionEditsOnChange();
    ui->ExtensionEdit->setFocus();
}

void TSaveRunExtForm::ShowPicture(QWidget* picture, const QString& advice) {
    for (QWidget* image : {ui->InfoImage, ui->WarningImage, ui->ErrorImage})
        image->setVisible(image == picture);
    ui->AdviceLabel->setText(ScreenText(advice));
}

void TSaveRunExtForm::ShowName(const TDataFileName& name) {
    // Both edits change; the name is read once they both show it.
    {
        // Without the blockers the first setText would read the new run together with the old
        // extension. As name can be TryFileName itself, passed by reference when the dialog is
        // shown, that reading would also overwrite name.Extension before it is used below.
        const QSignalBlocker runBlocker(ui->RunEdit);
        const QSignalBlocker extensionBlocker(ui->ExtensionEdit);
        ui->RunEdit->setText(QString::number(name.Run));
        ui->ExtensionEdit->setText(QString::number(name.Extension));
    }
    RunExtensionEditsOnChange();
}

void TSaveRunExtForm::RunExtensionEditsOnChange() {
    const std::optional<TDataFileName> name =
        TypedSaveName(ui->RunEdit->text(), ui->ExtensionEdit->text(),
                      GlobalSettings.StrictNumbering, StartExtension);
    // While the texts make no permitted name, TryFileName keeps the last good one. The arrows then
    // step from that name, and Save is disabled so it cannot be taken by mistake.
    if (name)
        TryFileName = *name;
    ui->FullNameLabel->setText(name ? name->FullName : InvalidFileNameText);
    ui->SaveBitBtn->setEnabled(name.has_value());
}

void TSaveRunExtForm::RunExtensionUpDownsOnClick(bool run, int direction) {
    const std::optional<TDataFileName> name = SteppedSaveName(
        TryFileName, run, direction, GlobalSettings.StrictNumbering, StartExtension);
    // At a limit there is no next name and the edits stay as they are.
    if (name)
        ShowName(*name);
}

void TSaveRunExtForm::SaveBitBtnOnClick() {
    TDataFileName free;
    // The search starts at the shown extension itself, not one above it as in ProposeSaveName. If
    // extension 5 is free it is confirmed and the dialog closes; if 5 is taken and 6 is free, 6 is
    // shown and the dialog stays open.
    switch (FindFreeExtension(TryFileName.Run, TryFileName.Extension, free)) {
    case ResultConfirmed:
        TryFileName = free;
        accept();
        return;
    case ResultIncremented:
        // Taken meanwhile: the next free extension is offered, and a second Save takes it.
        ShowName(free);
        ShowPicture(ui->WarningImage, WarningText);
        QApplication::beep();
        return;
    default:
        // Save stays off until a change in the edits gives a permitted name again, since
        // RunExtensionEditsOnChange sets the button anew.
        ui->SaveBitBtn->setEnabled(false);
        ShowPicture(ui->ErrorImage, ErrorText);
        QApplication::beep();
        return;
    }
}

std::optional<TDataFileName> SelectDataFileNameViaDialog(const TDataFileName& ASourceFileName) {
    // A modal dialog inside a run would hold the run and block its abort.
    if (RefuseWhileOperationRuns())
        return std::nullopt;
    auto* dialog = qobject_cast<TSaveRunExtForm*>(SaveRunExtForm);
    // The assertion stops debug builds only; in a release build the null test below ends the call
    // with no name.
    Q_ASSERT_X(dialog != nullptr, "SaveRunExtForm", "the run/extension dialog is not created");
    if (dialog == nullptr || dialog->ConnectToCallingWindow(ASourceFileName) != ResultOK)
        return std::nullopt;
    // The dialog belongs to its slot and is not deleted here, so its name can still be read after
    // it has closed.
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->GetSelectedFileName();
}
