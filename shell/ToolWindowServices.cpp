#include "shell/ToolWindowServices.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr TServiceFlags Everyone = NeedsLanguage;
// Windows with charts, results grids or logs, whose frames save into the work directory.
constexpr TServiceFlags Output = NeedsOutputDirectory;

// clang-format off
constexpr std::array<TServiceFlags, SubWindowCount> RequiredServicesTable = {
    Everyone | Output | NeedsDetectorSize | NeedsDataSet,    // AniplotWindow
    Everyone | Output | NeedsDataSet | NeedsGroupButtons,    // IsoplotWindow
    Everyone | Output | NeedsDataSet | NeedsSampleTable,     // AniWindow
    Everyone | Output | NeedsDataSet | NeedsSampleTable,     // TransWindow
    // The data manager hands itself on to the merge window when another window closes.
    Everyone | Output | NeedsDataSet,                        // MergeWindow
    Everyone | Output | NeedsDataSet,                        // PolarisWindow
    Everyone | Output | NeedsDataSet,                        // RadialWindow
    // The listmode window hands its output on to the list window and starts the listing.
    Everyone | Output | NeedsDetectorItems | NeedsDataSet | NeedsListStart, // ListWindow
    Everyone | Output | NeedsDetectorItems | NeedsDataSet,   // ModifyWindow
    Everyone | Output,                                       // ListmodeWindow
    Everyone | Output,                                       // ImportWindow
    Everyone | Output | NeedsDataSet,                        // ExportWindow
    Everyone | NeedsDataSet,                                 // CalibrationWindow
    Everyone | Output | NeedsDataSet,                        // TestWindow
    // The 1-D viewer steps through the groups of its instance; all three are one class.
    Everyone | NeedsDetectorItems | NeedsDataSet | NeedsDataGroup, // IsoplotDataGroupWindow
    Everyone | NeedsDetectorItems | NeedsDataSet | NeedsDataGroup, // AniDataGroupWindow
    Everyone | NeedsDetectorItems | NeedsDataSet | NeedsDataGroup, // TransDataGroupWindow
    Everyone | NeedsDataManager,                             // DataManWindow
};
// clang-format on

struct TServiceCheck {
    TServiceFlags Flag;
    const char* Name;
    bool (*Provided)(QObject* window);
};

template <typename Service>
constexpr TServiceCheck CheckOf(const char* name) {
    return {ServiceFlag<Service>, name,
            [](QObject* window) { return ServiceOf<Service>(window) != nullptr; }};
}

const TServiceCheck ServiceChecks[] = {
    CheckOf<TLanguageService>("TLanguageService"),
    CheckOf<TOutputDirectoryService>("TOutputDirectoryService"),
    CheckOf<TDetectorItemsService>("TDetectorItemsService"),
    CheckOf<TDetectorSizeService>("TDetectorSizeService"),
    CheckOf<TDataSetTarget>("TDataSetTarget"),
    CheckOf<TSampleTableTarget>("TSampleTableTarget"),
    CheckOf<TGroupButtonsTarget>("TGroupButtonsTarget"),
    CheckOf<TDataManagerService>("TDataManagerService"),
    CheckOf<TDataSearchService>("TDataSearchService"),
    CheckOf<TDataGroupService>("TDataGroupService"),
    CheckOf<TListStartService>("TListStartService"),
};

} // namespace

TServiceFlags RequiredServices(TSubWindow window) {
    const auto index = static_cast<std::size_t>(window);
    return index < RequiredServicesTable.size() ? RequiredServicesTable[index] : 0;
}

QStringList MissingServices(QObject* window, TServiceFlags services) {
    QStringList missing;
    for (const TServiceCheck& check : ServiceChecks)
        if ((services & check.Flag) != 0 && (window == nullptr || !check.Provided(window)))
            missing << QString::fromLatin1(check.Name);
    return missing;
}
