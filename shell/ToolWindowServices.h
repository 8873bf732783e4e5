#pragma once

// What the shell asks of the tool windows, what the tool windows ask of the main window, and what
// the data manager and the data-group windows ask of each other's windows. The viewers, processing
// and accessory windows are built on the shell and call it directly; the shell reaches them only
// through these small interfaces, so neither side needs the other's classes. A window implements
// the interfaces that apply to it; callers find them with ServiceOf. RequiredServices is the one
// table of which window must implement which; a test checks every created window against it, so a
// window that forgets an interface is not skipped silently.

#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The tool-window numbers, in the order of the open flags.
enum TSubWindow : std::uint8_t {
    AniplotWindow,
    IsoplotWindow,
    AniWindow,
    TransWindow,
    MergeWindow,
    PolarisWindow,
    RadialWindow,
    ListWindow,
    ModifyWindow,
    ListmodeWindow,
    ImportWindow,
    ExportWindow,
    CalibrationWindow,
    TestWindow,
    IsoplotDataGroupWindow,
    AniDataGroupWindow,
    TransDataGroupWindow,
    DataManWindow
};
inline constexpr int SubWindowCount = static_cast<int>(DataManWindow) + 1;
// The tool windows are the numbers before DataManWindow.
inline constexpr int ToolWindowCount = static_cast<int>(DataManWindow);

// How a tool window is opened: plainly, for a new grouping, or to show the last results.
enum TSubWindowOption : std::uint8_t {
    SubWindowOptionNone,
    SubWindowOptionNewStart,
    SubWindowOptionOldResults
};

// Every window with texts of its own: all texts in GlobalSettings.Language. The main window
// calls it on a language switch, after the shared texts are set.
class TLanguageService {
public:
    virtual ~TLanguageService() = default;
    virtual void UpdateLanguage() = 0;
};

// Windows with output frames (charts, results grids, logs): every such frame saves into the
// folder from now on. The main window calls it whenever the work directory changes.
class TOutputDirectoryService {
public:
    virtual ~TOutputDirectoryService() = default;
    virtual void SetOutputDirectory(const QString& directory) = 0;
};

// Windows with a header-item chooser: the chooser offers the items of the current detector.
class TDetectorItemsService {
public:
    virtual ~TDetectorItemsService() = default;
    virtual void SetDetector() = 0;
};

// The 2-D viewer: its chart and mask take the size of the current detector, the mask cleared.
class TDetectorSizeService {
public:
    virtual ~TDetectorSizeService() = default;
    virtual void SetDetectorSize() = 0;
};

// Windows that take data files from the data manager. A window ignores the numbers of a role
// it does not use (a window with one list ignores all three).
class TDataSetTarget {
public:
    virtual ~TDataSetTarget() = default;
    // The files the window holds for the role now; the data manager's final list starts from
    // them. No value for a role the window does not have (any more): a sample row deleted since
    // the data manager was called, a sample-table page that is gone, a list number out of range.
    virtual std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const = 0;
    // Reads the files for the role and replaces the role's list with those that loaded,
    // showing the errors of the others itself. ResultOK when at least one file was accepted;
    // ResultNotOK, with nothing read or changed, for a role the window does not have.
    virtual TResultCode LoadDataSet(const TDataFileNames& fileNames, const TDataSetRole& role) = 0;
};

// The data-reduction and transmission windows as the data-group windows fill them: each applied
// group becomes a new sample row.
class TSampleTableTarget {
public:
    virtual ~TSampleTableTarget() = default;
    // Appends one sample (its individual values undefined) to every sample-table page and a row
    // with its data-manager button to the sample grid; returns the new sample's number.
    virtual std::int32_t AppendOneLineToSampleStringGrid() = 0;
    // The sample-table page on screen (0, or 1 for the flipper-off files).
    virtual std::int32_t SampleTablePage() const = 0;
    // The reduction-kind buttons stay disabled while the window's data-group window is open.
    virtual void SetReductionKindButtonsEnabled(bool enabled) = 0;
};

// The 1-D viewer's buttons that select and step through the groups of its data-group window.
class TGroupButtonsTarget {
public:
    virtual ~TGroupButtonsTarget() = default;
    virtual void EnableDisableGroupBitBtns() = 0;
};

// The list window as the listmode window hands on the files a run wrote, once they are its list.
class TListStartService {
public:
    virtual ~TListStartService() = default;
    // Starts the listing as the Start button does; nothing while the button is disabled.
    virtual void StartListing() = 0;
};

// The data-group windows as the 1-D viewer selects and steps through their groups without
// opening them. In the viewer's instance exactly one group is selected at a time.
class TDataGroupService {
public:
    virtual ~TDataGroupService() = default;
    // Start has made at least one group.
    virtual bool GroupsExist() const = 0;
    // The first / last group is the selected one; false without groups.
    virtual bool FirstGroupRadioButtonSelected() const = 0;
    virtual bool LastGroupRadioButtonSelected() const = 0;
    // Selects the group before / after the selected one and applies it, as Apply does; nothing
    // without a selected group and at the first / last group.
    virtual void ApplyPreviousRadioButtonGroup() = 0;
    virtual void ApplyNextRadioButtonGroup() = 0;
    // The page the window shows next.
    virtual void SetToInputPage() = 0;
    virtual void SetToOutputPage() = 0;
};

// The main window as the tool-window framework and the tool windows call it.
class TMainWindowService {
public:
    virtual ~TMainWindowService() = default;
    // Recompute which of the directory and detector controls may change; called whenever a
    // tool window or the data manager opens or closes.
    virtual void LockUnlockDirectoryChange() = 0;
    virtual void LockUnlockDetectorChange() = 0;
    // Restores the window when minimised and brings it to the front.
    virtual void BringMainWindowToFront() = 0;
};

// The data manager as the tool windows and the framework call it.
class TDataManagerService {
public:
    virtual ~TDataManagerService() = default;
    // Opens the data manager for the window's role, or retargets it when it is open; refused with
    // a beep while a run goes on.
    virtual void ConnectToCallingWindow(TSubWindow AWindow, TReductionType AReductionType,
                                        std::int32_t ASampleSetNumber,
                                        std::int32_t ASampleNumber) = 0;
    // The window closes: the data manager serves another open window or closes.
    virtual void ReleaseCallingWindow(TSubWindow AWindow) = 0;
};

// The modal result of a search that ended with accepted files.
inline constexpr int SearchModalResultOK = 1;

// The header search as the data manager calls it: a modal search over a list of names.
class TDataSearchService {
public:
    virtual ~TDataSearchService() = default;
    // The names to search in, for the window the data manager serves.
    virtual void ConnectToCallingWindow(TSubWindow AWindow, const TDataFileNames& AFileNames) = 0;
    // Runs the search modally; SearchModalResultOK when the user accepted files.
    virtual int ShowModalSearch() = 0;
    // The accepted names.
    virtual TDataFileNames GetFileNames() const = 0;

    // Set whenever the data directories have been read again: the next search starts from all
    // available files instead of the range the user last narrowed it to.
    bool DataDirectoryJustUpdated = false;
};

// The interface a window implements, or nullptr.
template <typename Service>
Service* ServiceOf(QObject* window) {
    return dynamic_cast<Service*>(window);
}

// ---------------------------------------------------------------------------------------------
// What each window must provide

enum TServiceFlag : std::uint16_t {
    NeedsLanguage = 1U << 0,        // TLanguageService
    NeedsOutputDirectory = 1U << 1, // TOutputDirectoryService
    NeedsDetectorItems = 1U << 2,   // TDetectorItemsService
    NeedsDetectorSize = 1U << 3,    // TDetectorSizeService
    NeedsDataSet = 1U << 4,         // TDataSetTarget
    NeedsSampleTable = 1U << 5,     // TSampleTableTarget
    NeedsGroupButtons = 1U << 6,    // TGroupButtonsTarget
    NeedsDataManager = 1U << 7,     // TDataManagerService
    NeedsDataSearch = 1U << 8,      // TDataSearchService
    NeedsDataGroup = 1U << 9,       // TDataGroupService
    NeedsListStart = 1U << 10,      // TListStartService
};
using TServiceFlags = std::uint16_t;

template <typename Service>
inline constexpr TServiceFlags ServiceFlag = 0;
template <>
inline constexpr TServiceFlags ServiceFlag<TLanguageService> = NeedsLanguage;
template <>
inline constexpr TServiceFlags ServiceFlag<TOutputDirectoryService> = NeedsOutputDirectory;
template <>
inline constexpr TServiceFlags ServiceFlag<TDetectorItemsService> = NeedsDetectorItems;
template <>
inline constexpr TServiceFlags ServiceFlag<TDetectorSizeService> = NeedsDetectorSize;
template <>
inline constexpr TServiceFlags ServiceFlag<TDataSetTarget> = NeedsDataSet;
template <>
inline constexpr TServiceFlags ServiceFlag<TSampleTableTarget> = NeedsSampleTable;
template <>
inline constexpr TServiceFlags ServiceFlag<TGroupButtonsTarget> = NeedsGroupButtons;
template <>
inline constexpr TServiceFlags ServiceFlag<TDataManagerService> = NeedsDataManager;
template <>
inline constexpr TServiceFlags ServiceFlag<TDataSearchService> = NeedsDataSearch;
template <>
inline constexpr TServiceFlags ServiceFlag<TDataGroupService> = NeedsDataGroup;
template <>
inline constexpr TServiceFlags ServiceFlag<TListStartService> = NeedsListStart;

// The services the window of the number must provide (the data manager's under DataManWindow):
// those the shell and the other windows call in it.
TServiceFlags RequiredServices(TSubWindow window);
// The header search's: it follows the detector and searches for the data manager.
inline constexpr TServiceFlags SearchDialogServices = NeedsDetectorItems | NeedsDataSearch;

// The names of the interfaces among the flags that the window (which may be absent) lacks;
// empty when it has them all.
QStringList MissingServices(QObject* window, TServiceFlags services);
