#pragma once

// Recording doubles of the windows the shell calls, and the form factory that puts them into
// the slots. Each double records every call the shell makes into it (which operation, with which
// arguments, in order), in its own list and in one journal of all calls, and answers with
// results a test can set.

#include "PlaceholderForm.h"
#include "shell/Forms.h"
#include "shell/ToolWindowServices.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;

struct TRecordedCall {
    QString Window; // the object name of the window called
    QString Operation;
    QStringList Arguments; // numbers and enumeration values as decimal numbers

    bool operator==(const TRecordedCall&) const = default;
};

// Every call recorded by any double, in order: the order in which the shell calls many windows.
const std::vector<TRecordedCall>& CallJournal();
void ClearCallJournal();
// The journal's calls of one operation, as "window" or "window(arguments)".
QStringList JournalOf(const QString& operation);

class TCallRecorder {
public:
    explicit TCallRecorder(QString windowName);
    virtual ~TCallRecorder() = default;

    const std::vector<TRecordedCall>& Calls() const { return RecordedCalls; }
    // The operations of the calls, in order.
    QStringList Operations() const;
    void ClearCalls() { RecordedCalls.clear(); }

protected:
    void Record(const QString& operation, const QStringList& arguments = {});

private:
    QString RecorderName;
    std::vector<TRecordedCall> RecordedCalls;
};

// A tool window: the program's placeholder (captions and buttons), with every service recorded.
class TRecordingToolForm final : public TPlaceholderForm, public TCallRecorder {
    Q_OBJECT

public:
    explicit TRecordingToolForm(TSubWindow window);

    void ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption AOption) override;
    void UpdateLanguage() override;
    void SetOutputDirectory(const QString& directory) override;
    void SetDetector() override;
    void SetDetectorSize() override;
    // The files last loaded (or set) for the role; every role exists, empty at first, until
    // DropDataSet takes it away.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Runs DuringLoadDataSet (as a real load lets window messages through), then answers
    // LoadDataSetResult; with ResultOK the files become the role's list. A dropped role answers
    // ResultNotOK and keeps nothing.
    TResultCode LoadDataSet(const TDataFileNames& fileNames, const TDataSetRole& role) override;
    // Answers SampleCount, then counts one sample more.
    std::int32_t AppendOneLineToSampleStringGrid() override;
    std::int32_t SampleTablePage() const override { return SampleTablePageNumber; }
    void SetReductionKindButtonsEnabled(bool enabled) override;
    void EnableDisableGroupBitBtns() override;
    void StartListing() override;

    // The role exists again with these files.
    void SetDataSet(const TDataSetRole& role, const TDataFileNames& fileNames);
    // The role no longer exists (a sample row removed, say).
    void DropDataSet(const TDataSetRole& role);

    // Scripted results.
    TResultCode LoadDataSetResult = ResultOK;
    std::function<void()> DuringLoadDataSet;
    std::int32_t SampleTablePageNumber = 0;
    std::int32_t SampleCount = 0;

protected:
    void ToolWindowOnShow() override;

private:
    std::vector<std::pair<TDataSetRole, TDataFileNames>> DataSets;
    std::vector<TDataSetRole> DroppedRoles;
};

// The header search: records what the data manager and the main window ask and answers as
// scripted. Without a script a search ends as cancelled and accepts nothing, and nothing is
// shown.
class TRecordingSearchForm final : public TPlaceholderDialog,
                                   public TCallRecorder,
                                   public TDataSearchService,
                                   public TDetectorItemsService {
    Q_OBJECT

public:
    TRecordingSearchForm();

    void ConnectToCallingWindow(TSubWindow AWindow, const TDataFileNames& AFileNames) override;
    // Recorded with the state of DataDirectoryJustUpdated (1 or 0), which it then clears as the
    // search does when it has taken all files again.
    int ShowModalSearch() override;
    TDataFileNames GetFileNames() const override { return AcceptedFileNames; }
    void SetDetector() override;

    // Scripted results.
    int SearchModalResult = 2; // cancelled
    TDataFileNames AcceptedFileNames;
};

// The data manager's double for tests of the windows that call it: not a tool window; it
// records the links the tool windows make and drop.
class TRecordingDataManForm final : public QWidget,
                                    public TCallRecorder,
                                    public TDataManagerService,
                                    public TLanguageService {
    Q_OBJECT

public:
    TRecordingDataManForm();

    void ConnectToCallingWindow(TSubWindow AWindow, TReductionType AReductionType,
                                std::int32_t ASampleSetNumber, std::int32_t ASampleNumber) override;
    void ReleaseCallingWindow(TSubWindow AWindow) override;
    void UpdateLanguage() override;

private:
    void setCaption();

    QLabel* RoleLabel;
};

// Fills the tool-window slots and the search's with recording doubles, the other dialogs' with
// the program's placeholders, and the data manager's with the program's data manager or, with
// dataManagerDouble, its double. Installed for its
// lifetime; a test derives from it to put another window into a slot.
class TRecordingFormFactory : public TFormFactory {
public:
    explicit TRecordingFormFactory(bool dataManagerDouble = false);
    ~TRecordingFormFactory() override;
    TRecordingFormFactory(const TRecordingFormFactory&) = delete;
    TRecordingFormFactory& operator=(const TRecordingFormFactory&) = delete;

    std::unique_ptr<QWidget> CreateDialog(TDialog dialog) override;
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override;
    std::unique_ptr<QWidget> CreateDataManager() override;
    // The program's output dialogs, as without a factory of the test's own.
    TOutputRequests* OutputDialogRequests() override;

private:
    bool DataManagerDouble;
    TFormFactory* Previous;
};

// The program's forms made anew with a factory of the given type, built from the arguments: the
// forms of an earlier factory are destroyed first.
template <typename Factory, typename... Arguments>
void RemakeForms(std::optional<Factory>& factory, Arguments&&... arguments) {
    if (factory) {
        DestroyForms();
        factory.reset();
    }
    factory.emplace(std::forward<Arguments>(arguments)...);
    CreateForms({});
    ClearCallJournal();
}

// The doubles in the slots of the windows created now; a failed expectation when the slot holds
// no double.
TRecordingToolForm& RecordingToolForm(TSubWindow window);
TRecordingSearchForm& RecordingSearch();
TRecordingDataManForm& RecordingDataMan();
