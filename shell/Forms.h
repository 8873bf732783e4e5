#pragma once

// The program's windows, each created once at start-up in a fixed order and hidden, never
// destroyed, when closed.

#include "toolbox/forMessage.h"

#include <QList>
#include <QWidget>
#include <functional>

class TMainForm;
class TPlaceholderForm;

extern TMainForm* MainForm;
extern TPlaceholderForm* PlotOutForm;
extern TPlaceholderForm* TextOutForm;
extern TPlaceholderForm* AniplotForm;
extern TPlaceholderForm* IsoplotForm;
extern TPlaceholderForm* AniComFileForm;
extern TPlaceholderForm* TransComFileForm;
extern TPlaceholderForm* MergeComFileForm;
extern TPlaceholderForm* PolarisForm;
extern TPlaceholderForm* RadialForm;
extern TPlaceholderForm* ListForm;
extern TPlaceholderForm* ModifyForm;
extern TPlaceholderForm* ListmodeForm;
extern TPlaceholderForm* ImportForm;
extern TPlaceholderForm* ExportForm;
extern TPlaceholderForm* CalibrationForm;
extern TPlaceholderForm* TestForm;
extern TPlaceholderForm* IsoplotDataGroupForm;
extern TPlaceholderForm* AniDataGroupForm;
extern TPlaceholderForm* TransDataGroupForm;
extern TPlaceholderForm* DataManForm;
extern TPlaceholderForm* SearchDataForm;
extern TPlaceholderForm* SaveRunExtForm;
extern TPlaceholderForm* LoadSaveFileForm;
extern TPlaceholderForm* LoadExtDataForm;

// Creates the 28 windows, MainForm first; formCreated (may be empty) sees each one as it is
// made. A window's constructor may run before later windows exist and must test for them.
// Messages and progress reach the message windows from the moment these exist.
void CreateForms(const std::function<void(QWidget*)>& formCreated);

// The windows in creation order.
const QList<QWidget*>& CreatedForms();

// Also takes the message windows out of the message and progress routines.
void DestroyForms();
