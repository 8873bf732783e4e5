#pragma once

// The program's windows, each created once at start-up in a fixed order and hidden, never
// destroyed, when closed.

#include "shell/ToolWindowServices.h"
#include "toolbox/forMessage.h"

#include <QList>
#include <QWidget>
#include <functional>

class TDataManForm;
class TMainForm;
class TPlaceholderDialog;
class TPlaceholderSearchDataForm;
class TSubWindow1Form;

extern TMainForm* MainForm;
extern TPlaceholderDialog* PlotOutForm;
extern TPlaceholderDialog* TextOutForm;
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
extern TDataManForm* DataManForm;
extern TPlaceholderSearchDataForm* SearchDataForm;
extern TPlaceholderDialog* SaveRunExtForm;
extern TPlaceholderDialog* LoadSaveFileForm;
extern TPlaceholderDialog* LoadExtDataForm;

// Creates the 28 windows, MainForm first; formCreated (may be empty) sees each one as it is
// made. A window's constructor may run before later windows exist and must test for them.
// Messages and progress reach the message windows from the moment these exist.
void CreateForms(const std::function<void(QWidget*)>& formCreated);

// The windows in creation order.
const QList<QWidget*>& CreatedForms();

// Also takes the message windows out of the message and progress routines.
void DestroyForms();

// The tool window opened under a window number (the command-file and data-group windows under
// three numbers each); nullptr for DataManWindow, which is no tool window, and before the
// windows exist.
TSubWindow1Form* ToolWindowOf(TSubWindow window);

// The data manager as the framework calls it; nullptr before the windows exist.
TDataManagerService* DataManager();

// For tests of the windows that call the data manager: the framework and the main window call
// the stand-in in place of DataManForm until it is taken back with nullptr. Returns the previous
// stand-in.
TDataManagerService* SetDataManagerStandIn(TDataManagerService* standIn);

// The header search as the data manager calls it; nullptr before the windows exist.
TDataSearchService* DataSearch();
