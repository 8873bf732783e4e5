#pragma once

// The program's windows, each created once at start-up in a fixed order and hidden, never
// destroyed, when closed. The form registry owns them; the variables below only point at them.
// What fills the slots of the windows that other windows are built against (the dialogs, the
// tool windows and the data manager) is the choice of the installed form factory: the
// program's own, which the program's entry installs (app/ProductForms.h), or, in tests, one that
// puts recording doubles there.

#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class TMainForm;
class TOutputRequests;

extern TMainForm* MainForm;
extern QWidget* PlotOutForm;
extern QWidget* TextOutForm;
extern TSubWindow1Form* AniplotForm;
extern TSubWindow1Form* IsoplotForm;
extern TSubWindow1Form* AniComFileForm;
extern TSubWindow1Form* TransComFileForm;
extern TSubWindow1Form* MergeComFileForm;
extern TSubWindow1Form* PolarisForm;
extern TSubWindow1Form* RadialForm;
extern TSubWindow1Form* ListForm;
extern TSubWindow1Form* ModifyForm;
extern TSubWindow1Form* ListmodeForm;
extern TSubWindow1Form* ImportForm;
extern TSubWindow1Form* ExportForm;
extern TSubWindow1Form* CalibrationForm;
extern TSubWindow1Form* TestForm;
extern TSubWindow1Form* IsoplotDataGroupForm;
extern TSubWindow1Form* AniDataGroupForm;
extern TSubWindow1Form* TransDataGroupForm;
extern QWidget* DataManForm;
extern QWidget* SearchDataForm;
extern QWidget* SaveRunExtForm;
extern QWidget* LoadSaveFileForm;
extern QWidget* LoadExtDataForm;

// The dialogs the factory makes, in creation order: the two output dialogs after the message
// windows; the header search after the data manager, then the load and save dialogs.
enum TDialog : std::uint8_t {
    PlotOutDialog,
    TextOutDialog,
    SearchDataDialog,
    SaveRunExtDialog,
    LoadSaveFileDialog,
    LoadExtDataDialog
};
inline constexpr int DialogCount = static_cast<int>(LoadExtDataDialog) + 1;

// A slot's object name and what the window in it is, in the three languages (the caption tests
// give their stand-in windows).
struct TFormSlot {
    QString Name;
    TLanguageText Role;
};
const TFormSlot& ToolWindowSlot(TSubWindow window); // AniplotWindow .. TransDataGroupWindow
const TFormSlot& DialogSlot(TDialog dialog);

// Makes the windows of the slots. CreateForms gives each window its slot's object name.
class TFormFactory {
public:
    virtual ~TFormFactory() = default;
    virtual std::unique_ptr<QWidget> CreateDialog(TDialog dialog) = 0;
    virtual std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) = 0;
    // Implements TDataManagerService and TLanguageService.
    virtual std::unique_ptr<QWidget> CreateDataManager() = 0;
    // The road from the frames' Print, Save and Clipboard buttons to the output dialogs the
    // factory makes; StartUp installs it. None in the base: the requests go nowhere.
    virtual TOutputRequests* OutputDialogRequests() { return nullptr; }
};

// Installs the factory the next CreateForms uses and returns the one installed before. Not
// owned.
TFormFactory* SetFormFactory(TFormFactory* factory);
// The factory installed; nullptr while none is.
TFormFactory* FormFactory();

// Creates the 28 windows with the installed factory, MainForm first; formCreated (may be empty)
// sees each one as it is made. Nothing without a factory. A window's constructor may run before
// later windows exist and must test for them. Messages and progress reach the message windows from
// the moment these exist.
void CreateForms(const std::function<void(QWidget*)>& formCreated);

// The windows in creation order.
const QList<QWidget*>& CreatedForms();

// Destroys the windows, the last created first, and takes the message windows out of the
// message and progress routines.
void DestroyForms();

// The tool window opened under a window number (the command-file and data-group windows under
// three numbers each); nullptr for DataManWindow, which is no tool window, and before the
// windows exist.
TSubWindow1Form* ToolWindowOf(TSubWindow window);

// The main window as the framework and the tool windows call it; nullptr before the windows
// exist.
TMainWindowService* MainWindow();

// The data manager as the framework calls it; nullptr before the windows exist.
TDataManagerService* DataManager();

// The header search as the data manager calls it; nullptr before the windows exist.
TDataSearchService* DataSearch();

// Calls the action with the interface of every tool window that must provide it
// (RequiredServices), in the order of the window numbers. Windows not created yet are skipped.
template <typename Service, typename Action>
void ForEachToolWindow(Action&& action) {
    for (int number = 0; number < ToolWindowCount; ++number) {
        const auto window = static_cast<TSubWindow>(number);
        if ((RequiredServices(window) & ServiceFlag<Service>) == 0)
            continue;
        TSubWindow1Form* form = ToolWindowOf(window);
        auto* service = ServiceOf<Service>(form);
        Q_ASSERT_X(form == nullptr || service != nullptr, "ForEachToolWindow",
                   "a tool window lacks a service it must provide");
        if (service != nullptr)
            action(*service);
    }
}
