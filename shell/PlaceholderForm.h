#pragma once

// Windows whose real content is not built yet. Each has its role's object name and a caption in
// the user's language, so the program starts whole and opens every window; and each records
// every call the shell makes into it (which operation, with which arguments, in order), with
// results a test can set, so the windows that call them can be tested against them.

#include "shell/CommonWindows.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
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

// Every call recorded by any placeholder, in order: the order in which the shell calls many
// windows.
const std::vector<TRecordedCall>& PlaceholderJournal();
void ClearPlaceholderJournal();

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
    QString WindowName;
    std::vector<TRecordedCall> RecordedCalls;
};

// A tool window: implements every interface the shell calls in tool windows.
class TPlaceholderForm final : public TSubWindow1Form,
                               public TCallRecorder,
                               public TOutputDirectoryService,
                               public TDetectorItemsService,
                               public TDetectorSizeService,
                               public TDataSetTarget,
                               public TSampleTableTarget,
                               public TGroupButtonsTarget {
    Q_OBJECT

public:
    TPlaceholderForm(const QString& formName, const TLanguageText& role, QWidget* parent = nullptr);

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
    void setCaption();

    TLanguageText Role;
    QLabel* RoleLabel;
    std::vector<std::pair<TDataSetRole, TDataFileNames>> DataSets;
    std::vector<TDataSetRole> DroppedRoles;
};

// A dialog (output, search, load and save, file selection): sets its caption in the user's
// language each time it is shown. The search dialog's item chooser follows the detector.
class TPlaceholderDialog : public QWidget, public TCallRecorder, public TDetectorItemsService {
    Q_OBJECT

public:
    TPlaceholderDialog(const QString& formName, const TLanguageText& role,
                       QWidget* parent = nullptr);

    void SetDetector() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TLanguageText Role;
    QLabel* RoleLabel;
};

// The header search: records what the data manager asks and answers as scripted. Without a
// script a search ends as cancelled and accepts nothing, and nothing is shown.
class TPlaceholderSearchDataForm final : public TPlaceholderDialog, public TDataSearchService {
    Q_OBJECT

public:
    explicit TPlaceholderSearchDataForm(const QString& formName, const TLanguageText& role,
                                        QWidget* parent = nullptr);

    void ConnectToCallingWindow(TSubWindow AWindow, const TDataFileNames& AFileNames) override;
    // Recorded with the state of DataDirectoryJustUpdated (1 or 0), which it then clears as the
    // search does when it has taken all files again.
    int ShowModalSearch() override;
    TDataFileNames GetFileNames() const override { return AcceptedFileNames; }

    // Scripted results.
    int SearchModalResult = 2; // cancelled
    TDataFileNames AcceptedFileNames;
};

// The data manager's double for tests of the windows that call it (see SetDataManagerStandIn):
// not a tool window; it records the links the tool windows make and drop.
class TPlaceholderDataManForm final : public QWidget,
                                      public TCallRecorder,
                                      public TDataManagerService,
                                      public TLanguageService {
    Q_OBJECT

public:
    explicit TPlaceholderDataManForm(const QString& formName, QWidget* parent = nullptr);

    void ConnectToCallingWindow(TSubWindow AWindow, TReductionType AReductionType,
                                std::int32_t ASampleSetNumber, std::int32_t ASampleNumber) override;
    void ReleaseCallingWindow(TSubWindow AWindow) override;
    void UpdateLanguage() override;

private:
    void setCaption();

    QLabel* RoleLabel;
};
