/*
 * Notes calls made into test windows and answers them from values a test has set. Record is the
 * single way in: it stores the same entry in the double's own list and in the shared Journal,
 * which keeps the order across windows. Queries such as DataSetFileNames leave no entry, so
 * reading state does not disturb the sequence a test compares. The factory puts the doubles into
 * the slots while it is installed, and the accessors at the end fetch them back by their concrete
 * type.
 */
#include "RecordingForms.h"

#include "app/ProductForms.h"
#include "datafiles/CommonDefs.h"
#include "shell/DataMan.h"
#include "shell/WindowTexts.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by all doubles and not tied to the life of any of them: entries stay after a window is
// destroyed, until ClearCallJournal runs.
std::vector<TRecordedCall> Journal;

QString Number(std::int64_t value) {
    return QString::number(value);
}

// Joins the full names with spaces into one argument, so two files still count as a single entry
// in Arguments, and no files give an empty string.
QString FileNamesText(const TDataFileNames& fileNames) {
    QStringList names;
    for (const TDataFileName& name : fileNames)
        names << name.FullName;
    return names.join(u' ');
}

QStringList RoleArguments(const TDataSetRole& role) {
    return {Number(role.ReductionType), Number(role.SampleSetNumber), Number(role.SampleNumber)};
}

// The cast gives null for an empty slot or a window of another class, and the expectation reports
// that.
template <typename Double>
Double& DoubleIn(QWidget* slot) {
    auto* found = qobject_cast<Double*>(slot);
    EXPECT_NE(found, nullptr) << "the slot holds no recording double";
    return *found;
}

} // namespace

const std::vector<TRecordedCall>& CallJournal() {
    return Journal;
}

void ClearCallJournal() {
    Journal.clear();
}

// A call without arguments gives the bare window name, while a single empty argument still gives
// brackets. For example, a load of a.dat and b.dat for role numbers 1, 2, 3 reads as the window
// name followed by (a.dat b.dat,1,2,3).
QStringList JournalOf(const QString& operation) {
    QStringList calls;
    for (const TRecordedCall& call : Journal)
        if (call.Operation == operation)
            calls << (call.Arguments.isEmpty()
                          ? call.Window
                          : call.Window + u'(' + call.Arguments.join(u',') + u')');
    return calls;
}

TCallRecorder::TCallRecorder(QString windowName) : RecorderName(std::move(windowName)) {}

QStringList TCallRecorder::Operations() const {
    QStringList operations;
    for (const TRecordedCall& call : RecordedCalls)
        operations << call.Operation;
    return operations;
}

// The two copies are independent: ClearCalls empties only this double's list and ClearCallJournal
// only the shared one.
void TCallRecorder::Record(const QString& operation, const QStringList& arguments) {
    const TRecordedCall call{RecorderName, operation, arguments};
    RecordedCalls.push_back(call);
    Journal.push_back(call);
}

// ---------------------------------------------------------------------------------------------

TRecordingToolForm::TRecordingToolForm(TSubWindow window)
    : TPlaceholderForm(window), TCallRecorder(ToolWindowSlot(window).Name) {}

// Only recorded; the base class's version is not called.
void TRecordingToolForm::ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption AOption) {
    Record(u"ConnectToCallingWindow"_s, {Number(AWindow), Number(AOption)});
}

// Recorded and then passed on, so the window's captions still follow the language.
void TRecordingToolForm::UpdateLanguage() {
    Record(u"UpdateLanguage"_s);
    TPlaceholderForm::UpdateLanguage();
}

void TRecordingToolForm::SetOutputDirectory(const QString& directory) {
    Record(u"SetOutputDirectory"_s, {directory});
}

void TRecordingToolForm::SetDetector() {
    Record(u"SetDetector"_s);
}

void TRecordingToolForm::SetDetectorSize() {
    Record(u"SetDetectorSize"_s);
}

// Three answers are possible: no value for a dropped role, an empty list for a role never given
// files, and otherwise the stored files. The dropped roles are checked first because an unknown
// role counts as existing.
std::optional<TDataFileNames> TRecordingToolForm::DataSetFileNames(const TDataSetRole& role) const {
    if (std::find(DroppedRoles.begin(), DroppedRoles.end(), role) != DroppedRoles.end())
        return std::nullopt;
    const auto found = std::find_if(DataSets.begin(), DataSets.end(),
                                    [&role](const auto& set) { return set.first == role; });
    return found == DataSets.end() ? TDataFileNames() : found->second;
}

TResultCode TRecordingToolForm::LoadDataSet(const TDataFileNames& fileNames,
                                            const TDataSetRole& role) {
    // Recorded before anything can refuse the load, so failed loads appear in the journal too.
    Record(u"LoadDataSet"_s, QStringList{FileNamesText(fileNames)} + RoleArguments(role));
    // An empty std::function throws when called, hence the test.
    if (DuringLoadDataSet)
        DuringLoadDataSet();
    // Checked after the hook, since the hook may itself drop the role; the files then must not be
    // stored, as SetDataSet would bring the role back.
    if (!DataSetFileNames(role))
        return ResultNotOK;
    if (LoadDataSetResult == ResultOK)
        SetDataSet(role, fileNames);
    return LoadDataSetResult;
}

std::int32_t TRecordingToolForm::AppendOneLineToSampleStringGrid() {
    Record(u"AppendOneLineToSampleStringGrid"_s);
    // The answer is the count before the increment: starting from 0, the first call answers 0 and
    // the second 1.
    return SampleCount++;
}

void TRecordingToolForm::SetReductionKindButtonsEnabled(bool enabled) {
    Record(u"SetReductionKindButtonsEnabled"_s, {Number(enabled ? 1 : 0)});
}

void TRecordingToolForm::EnableDisableGroupBitBtns() {
    Record(u"EnableDisableGroupBitBtns"_s);
}

void TRecordingToolForm::StartListing() {
    Record(u"StartListing"_s);
}

// Keeps at most one entry per role by replacing the files of an existing one. Clearing the role
// from DroppedRoles is what makes it exist again, and std::erase removes it even if it was dropped
// several times.
void TRecordingToolForm::SetDataSet(const TDataSetRole& role, const TDataFileNames& fileNames) {
    std::erase(DroppedRoles, role);
    const auto found = std::find_if(DataSets.begin(), DataSets.end(),
                                    [&role](const auto& set) { return set.first == role; });
    if (found == DataSets.end())
        DataSets.emplace_back(role, fileNames);
    else
        found->second = fileNames;
}

// Removes the files as well as marking the role, so a role is never in both lists.
void TRecordingToolForm::DropDataSet(const TDataSetRole& role) {
    std::erase_if(DataSets, [&role](const auto& set) { return set.first == role; });
    DroppedRoles.push_back(role);
}

// Journalled under the shorter name Show, which is the name to pass to JournalOf.
void TRecordingToolForm::ToolWindowOnShow() {
    Record(u"Show"_s);
}

// ---------------------------------------------------------------------------------------------

TRecordingSearchForm::TRecordingSearchForm()
    : TPlaceholderDialog(DialogSlot(SearchDataDialog)),
      TCallRecorder(DialogSlot(SearchDataDialog).Name) {}

void TRecordingSearchForm::ConnectToCallingWindow(TSubWindow AWindow,
                                                  const TDataFileNames& AFileNames) {
    Record(u"ConnectToCallingWindow"_s, {Number(AWindow), FileNamesText(AFileNames)});
}

// The flag is recorded before it is cleared, so a search after an update notes 1 and the next one
// 0 unless the flag is set again. It returns at once with the scripted result.
int TRecordingSearchForm::ShowModalSearch() {
    Record(u"ShowModalSearch"_s, {Number(DataDirectoryJustUpdated ? 1 : 0)});
    DataDirectoryJustUpdated = false;
    return SearchModalResult;
}

void TRecordingSearchForm::SetDetector() {
    Record(u"SetDetector"_s);
}

// ---------------------------------------------------------------------------------------------

TRecordingDataManForm::TRecordingDataManForm() : TCallRecorder(u"DataManForm"_s) {
    // The same name as given to the recorder, so journal entries carry this window's object name.
    setObjectName(u"DataManForm"_s);
    auto* layout = new QVBoxLayout(this);
    RoleLabel = new QLabel(this);
    layout->addWidget(RoleLabel);
    // Calls the helper rather than UpdateLanguage, so construction records nothing; the label must
    // exist by now.
    setCaption();
}

void TRecordingDataManForm::ConnectToCallingWindow(TSubWindow AWindow,
                                                   TReductionType AReductionType,
                                                   std::int32_t ASampleSetNumber,
                                                   std::int32_t ASampleNumber) {
    Record(u"ConnectToCallingWindow"_s, {Number(AWindow), Number(AReductionType),
                                         Number(ASampleSetNumber), Number(ASampleNumber)});
}

void TRecordingDataManForm::ReleaseCallingWindow(TSubWindow AWindow) {
    Record(u"ReleaseCallingWindow"_s, {Number(AWindow)});
}

void TRecordingDataManForm::UpdateLanguage() {
    Record(u"UpdateLanguage"_s);
    setCaption();
}

void TRecordingDataManForm::setCaption() {
    const QString& name = LanguageTextOf(::WindowName(DataManWindow), GlobalSettings.Language);
    setWindowTitle(TitlePrefix + name);
    RoleLabel->setText(name);
}

// ---------------------------------------------------------------------------------------------

TRecordingFormFactory::TRecordingFormFactory(bool dataManagerDouble)
    : DataManagerDouble(dataManagerDouble), Previous(SetFormFactory(this)) {}

// Factories whose lifetimes overlap must end in reverse order of creation, or Previous would
// reinstall one that is already gone.
TRecordingFormFactory::~TRecordingFormFactory() {
    SetFormFactory(Previous);
}

// Only the search has a double here; other dialogs come from the program's own factory.
std::unique_ptr<QWidget> TRecordingFormFactory::CreateDialog(TDialog dialog) {
    if (dialog == SearchDataDialog)
        return std::make_unique<TRecordingSearchForm>();
    return ProductFormFactory().CreateDialog(dialog);
}

std::unique_ptr<TSubWindow1Form> TRecordingFormFactory::CreateToolWindow(TSubWindow window) {
    return std::make_unique<TRecordingToolForm>(window);
}

std::unique_ptr<QWidget> TRecordingFormFactory::CreateDataManager() {
    if (DataManagerDouble)
        return std::make_unique<TRecordingDataManForm>();
    return ProductFormFactory().CreateDataManager();
}

TOutputRequests* TRecordingFormFactory::OutputDialogRequests() {
    return ProductFormFactory().OutputDialogRequests();
}

// Looks the window up on each call. A reference obtained earlier is no longer valid once
// RemakeForms has destroyed the forms, so fetch it again.
TRecordingToolForm& RecordingToolForm(TSubWindow window) {
    return DoubleIn<TRecordingToolForm>(ToolWindowOf(window));
}

TRecordingSearchForm& RecordingSearch() {
    return DoubleIn<TRecordingSearchForm>(SearchDataForm);
}

// Needs a factory built with dataManagerDouble true; with the program's own data manager in the
// slot the expectation fails.
TRecordingDataManForm& RecordingDataMan() {
    return DoubleIn<TRecordingDataManForm>(DataManForm);
}
