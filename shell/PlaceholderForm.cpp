/*
 * These windows do no real work: they show their role in the user's language and write down the
 * calls made to them. A recorded call goes both into the window's own list and into a journal
 * shared by all of them, so the order of calls across windows can be read back. Answers come from
 * values held in the window, such as the result of a load or a search. Texts follow
 * GlobalSettings.Language at the moment they are set, so a change of language shows only after
 * UpdateLanguage or, for the dialogs, at the next show.
 */
#include "shell/PlaceholderForm.h"

#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "shell/Main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const TLanguageText MainProgramTexts = {
    u"Main program"_s, u"Hauptprogramm"_s, u"Programa principal"_s};
const TLanguageText CloseTexts = {u"Close"_s, u"Schließen"_s, u"Cerrar"_s};
const TLanguageText DataManagerTexts = {
    u"Data manager"_s, u"Datenmanager"_s, u"Gestor de datos"_s};
// clang-format on

std::vector<TRecordedCall> Journal;

QString Number(std::int64_t value) {
    return QString::number(value);
}

// Joined by one space into a single argument: "a.001" and "b.001" give "a.001 b.001", and no files
// give an empty text. A name that itself contains a space can't be told apart afterwards.
QString FileNamesText(const TDataFileNames& fileNames) {
    QStringList names;
    for (const TDataFileName& name : fileNames)
        names << name.FullName;
    return names.join(u' ');
}

// The order is fixed, as the recorded arguments carry no names: type 1, set 2, sample 3 give "1",
// "2", "3".
QStringList RoleArguments(const TDataSetRole& role) {
    return {Number(role.ReductionType), Number(role.SampleSetNumber), Number(role.SampleNumber)};
}

// The caption and the text in the window: the role in the user's language.
void ShowRole(QWidget* window, QLabel* label, const QString& role) {
    window->setWindowTitle(u" Tolvane - "_s + role);
    label->setText(role);
}

// The window must not have a layout yet, since Qt refuses a second one. Layout and label belong to
// the window and go with it.
QLabel* AddRoleLabel(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(window);
    label->setObjectName(u"RoleLabel"_s);
    layout->addWidget(label);
    window->resize(360, 120);
    return label;
}

} // namespace

// A reference to the live list, not a snapshot: later calls appear in it, and its elements may
// move when one is added.
const std::vector<TRecordedCall>& PlaceholderJournal() {
    return Journal;
}

// Empties the shared journal only; each window keeps its own RecordedCalls.
void ClearPlaceholderJournal() {
    Journal.clear();
}

TCallRecorder::TCallRecorder(QString windowName) : WindowName(std::move(windowName)) {}

QStringList TCallRecorder::Operations() const {
    QStringList operations;
    for (const TRecordedCall& call : RecordedCalls)
        operations << call.Operation;
    return operations;
}

// Two separate copies, so clearing the journal leaves the window's own list intact.
void TCallRecorder::Record(const QString& operation, const QStringList& arguments) {
    const TRecordedCall call{WindowName, operation, arguments};
    RecordedCalls.push_back(call);
    Journal.push_back(call);
}

// ---------------------------------------------------------------------------------------------

TPlaceholderForm::TPlaceholderForm(const QString& formName, const TLanguageText& role,
                                   QWidget* parent)
    : TSubWindow1Form(parent), TCallRecorder(formName), Role(role) {
    setObjectName(formName);
    RoleLabel = AddRoleLabel(this);
    auto* buttons = new QHBoxLayout();
    // The object names are what the connections below and setCaption look the buttons up by, so
    // they must be set before either runs.
    for (const char* name : {"MainProgramBitBtn", "CloseBitBtn"}) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
    }
    // The cast holds because AddRoleLabel has just installed a QVBoxLayout; the buttons end up
    // below the label.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    // MainForm is tested at the click, not here, so the window also works without a main window.
    connect(findChild<QPushButton*>(u"MainProgramBitBtn"_s), &QPushButton::clicked, this, [] {
        if (MainForm != nullptr)
            MainForm->BringMainWindowToFront();
    });
    connect(findChild<QPushButton*>(u"CloseBitBtn"_s), &QPushButton::clicked, this,
            &QWidget::close);
    setCaption();
}

void TPlaceholderForm::ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption AOption) {
    Record(u"ConnectToCallingWindow"_s, {Number(AWindow), Number(AOption)});
}

void TPlaceholderForm::UpdateLanguage() {
    Record(u"UpdateLanguage"_s);
    setCaption();
}

void TPlaceholderForm::SetOutputDirectory(const QString& directory) {
    Record(u"SetOutputDirectory"_s, {directory});
}

void TPlaceholderForm::SetDetector() {
    Record(u"SetDetector"_s);
}

void TPlaceholderForm::SetDetectorSize() {
    Record(u"SetDetectorSize"_s);
}

// Three answers: no value for a dropped role, an empty list for a role never set, else the stored
// names. Callers must not take the empty list for a dropped role.
std::optional<TDataFileNames> TPlaceholderForm::DataSetFileNames(const TDataSetRole& role) const {
    if (std::find(DroppedRoles.begin(), DroppedRoles.end(), role) != DroppedRoles.end())
        return std::nullopt;
    const auto found = std::find_if(DataSets.begin(), DataSets.end(),
                                    [&role](const auto& set) { return set.first == role; });
    return found == DataSets.end() ? TDataFileNames() : found->second;
}

TResultCode TPlaceholderForm::LoadDataSet(const TDataFileNames& fileNames,
                                          const TDataSetRole& role) {
    // Recorded before the callback, so that calls made during the load follow it in the journal.
    Record(u"LoadDataSet"_s, QStringList{FileNamesText(fileNames)} + RoleArguments(role));
    if (DuringLoadDataSet)
        DuringLoadDataSet();
    // Tested after the callback, which may have dropped the role meanwhile. The load then fails
    // and stores nothing; SetDataSet would otherwise bring the dropped role back. A role merely
    // without files passes.
    if (!DataSetFileNames(role))
        return ResultNotOK;
    if (LoadDataSetResult == ResultOK)
        SetDataSet(role, fileNames);
    return LoadDataSetResult;
}

// Returns the count before the increment, the index of the new line: with 2 samples it returns 2
// and leaves 3.
std::int32_t TPlaceholderForm::AppendOneLineToSampleStringGrid() {
    Record(u"AppendOneLineToSampleStringGrid"_s);
    return SampleCount++;
}

void TPlaceholderForm::SetReductionKindButtonsEnabled(bool enabled) {
    Record(u"SetReductionKindButtonsEnabled"_s, {Number(enabled ? 1 : 0)});
}

void TPlaceholderForm::EnableDisableGroupBitBtns() {
    Record(u"EnableDisableGroupBitBtns"_s);
}

// Setting a role revives it if it was dropped. An existing entry is overwritten in place, so a
// role has at most one.
void TPlaceholderForm::SetDataSet(const TDataSetRole& role, const TDataFileNames& fileNames) {
    std::erase(DroppedRoles, role);
    const auto found = std::find_if(DataSets.begin(), DataSets.end(),
                                    [&role](const auto& set) { return set.first == role; });
    if (found == DataSets.end())
        DataSets.emplace_back(role, fileNames);
    else
        found->second = fileNames;
}

// Dropping a role twice lists it twice, which does no harm: SetDataSet erases every copy.
void TPlaceholderForm::DropDataSet(const TDataSetRole& role) {
    std::erase_if(DataSets, [&role](const auto& set) { return set.first == role; });
    DroppedRoles.push_back(role);
}

// Recorded as "Show", not under the method's name.
void TPlaceholderForm::ToolWindowOnShow() {
    Record(u"Show"_s);
}

void TPlaceholderForm::setCaption() {
    const TLanguage language = GlobalSettings.Language;
    ShowRole(this, RoleLabel, LanguageTextOf(Role, language));
    findChild<QPushButton*>(u"MainProgramBitBtn"_s)
        ->setText(LanguageTextOf(MainProgramTexts, language));
    findChild<QPushButton*>(u"CloseBitBtn"_s)->setText(LanguageTextOf(CloseTexts, language));
}

// ---------------------------------------------------------------------------------------------

TPlaceholderDialog::TPlaceholderDialog(const QString& formName, const TLanguageText& role,
                                       QWidget* parent)
    : QWidget(parent), TCallRecorder(formName), Role(role) {
    setObjectName(formName);
    // An open dialog doesn't keep the application running once the last main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    RoleLabel = AddRoleLabel(this);
    ShowRole(this, RoleLabel, LanguageTextOf(Role, GlobalSettings.Language));
}

void TPlaceholderDialog::SetDetector() {
    Record(u"SetDetector"_s);
}

// The text is set anew at each show, since the language may have changed while the dialog was
// hidden.
void TPlaceholderDialog::showEvent(QShowEvent* event) {
    ShowRole(this, RoleLabel, LanguageTextOf(Role, GlobalSettings.Language));
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------------------------------------

TPlaceholderSearchDataForm::TPlaceholderSearchDataForm(const QString& formName,
                                                       const TLanguageText& role, QWidget* parent)
    : TPlaceholderDialog(formName, role, parent) {}

void TPlaceholderSearchDataForm::ConnectToCallingWindow(TSubWindow AWindow,
                                                        const TDataFileNames& AFileNames) {
    Record(u"ConnectToCallingWindow"_s, {Number(AWindow), FileNamesText(AFileNames)});
}

// Returns at once with the preset result, without waiting for the user. The flag is recorded, then
// cleared: after a directory change the first search records "1", the next "0" unless the flag is
// set again.
int TPlaceholderSearchDataForm::ShowModalSearch() {
    Record(u"ShowModalSearch"_s, {Number(DataDirectoryJustUpdated ? 1 : 0)});
    DataDirectoryJustUpdated = false;
    return SearchModalResult;
}

// ---------------------------------------------------------------------------------------------

TPlaceholderDataManForm::TPlaceholderDataManForm(const QString& formName, QWidget* parent)
    : QWidget(parent), TCallRecorder(formName) {
    setObjectName(formName);
    setAttribute(Qt::WA_QuitOnClose, false);
    RoleLabel = AddRoleLabel(this);
    setCaption();
}

void TPlaceholderDataManForm::ConnectToCallingWindow(TSubWindow AWindow,
                                                     TReductionType AReductionType,
                                                     std::int32_t ASampleSetNumber,
                                                     std::int32_t ASampleNumber) {
    Record(u"ConnectToCallingWindow"_s, {Number(AWindow), Number(AReductionType),
                                         Number(ASampleSetNumber), Number(ASampleNumber)});
}

void TPlaceholderDataManForm::ReleaseCallingWindow(TSubWindow AWindow) {
    Record(u"ReleaseCallingWindow"_s, {Number(AWindow)});
}

// The call is recorded even when the language is unchanged.
void TPlaceholderDataManForm::UpdateLanguage() {
    Record(u"UpdateLanguage"_s);
    setCaption();
}

void TPlaceholderDataManForm::setCaption() {
    ShowRole(this, RoleLabel, LanguageTextOf(DataManagerTexts, GlobalSettings.Language));
}
