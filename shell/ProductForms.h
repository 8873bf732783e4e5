#pragma once

// The program's own window for every slot of the form factory, and its road from the frames'
// Print, Save and Clipboard buttons to the output dialogs.
//
// ProductForms.cpp is the one file of shell/ that names the windows of processing/ and
// accessories/: a new tool window is added there and nowhere else, and the layer check
// (.ci/check-layers) lets only that file include those folders. The rest of the shell reaches the
// tool windows through ToolWindowServices.h.

#include "output/TextOutput.h"
#include "shell/Forms.h"

#include <memory>

class TProductFormFactory : public TFormFactory {
public:
    std::unique_ptr<QWidget> CreateDialog(TDialog dialog) override;
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override;
    std::unique_ptr<QWidget> CreateDataManager() override;
};

// The factory CreateForms uses when none is installed.
TProductFormFactory& ProductFormFactory();

// Hands a frame's request to the text or the chart output dialog, shown modally. StartUp
// installs it.
TOutputRequests& ProductOutputRequests();
