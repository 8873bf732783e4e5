#pragma once

// The program's own window for every slot of the form factory, and its road from the frames'
// Print, Save and Clipboard buttons to the output dialogs.
//
// ProductForms.cpp is the one file that names the windows of processing/ and accessories/: a new
// tool window is added there and nowhere else. It lies above the tool windows, beside the
// program's entry; the shell reaches the tool windows through ToolWindowServices.h.

#include "shell/Forms.h"

#include <memory>

class TProductFormFactory : public TFormFactory {
public:
    std::unique_ptr<QWidget> CreateDialog(TDialog dialog) override;
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override;
    std::unique_ptr<QWidget> CreateDataManager() override;
    // Hands a frame's request to the text or the chart output dialog, shown modally.
    TOutputRequests* OutputDialogRequests() override;
};

// The factory the program's entry installs.
TProductFormFactory& ProductFormFactory();
