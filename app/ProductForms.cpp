/*
 * Turns the shell's window identifiers into the concrete forms and carries output requests to the
 * output dialogs. The create methods build a new object at each call and pass its ownership to the
 * caller. The output requests create nothing: they take the dialog already standing in the
 * TextOutForm or PlotOutForm slot, prepare it for the source or chart, and run it until it is
 * closed. A slot holding some other widget only gets that widget shown.
 */
#include "app/ProductForms.h"

#include "accessories/Calibration.h"
#include "accessories/Export.h"
#include "accessories/Import.h"
#include "accessories/List.h"
#include "accessories/Listmode.h"
#include "accessories/LoadExtData.h"
#include "accessories/Modify.h"
#include "accessories/Test.h"
#include "output/TextOutput.h"
#include "output/forPlotOut.h"
#include "output/forTextOut.h"
#include "processing/Aniplot.h"
#include "processing/ComFile.h"
#include "processing/Isoplot.h"
#include "processing/Polaris.h"
#include "processing/Radial.h"
#include "shell/DataGroup.h"
#include "shell/DataMan.h"
#include "shell/LoadSaveFile.h"
#include "shell/SaveRunExt.h"
#include "shell/SearchData.h"
#include "shell/ToolWindowFramework.h"

namespace {

// A stand-in in the slot (a test's) is shown, never modally, so that no request waits.
void ShowStandIn(QWidget* dialog) {
    // The callers come here whenever their cast fails, which includes an empty slot; then the
    // request ends without a window.
    if (dialog == nullptr)
        return;
    dialog->show();
    // show() alone would leave a window that is already open behind the others.
    dialog->raise();
    dialog->activateWindow();
}

// The output dialogs are modal. Opened from a log, a grid or a chart while a run goes on
// (its window messages run between files), one would hold the run inside its own loop and
// block the progress window's abort button: the buttons are refused until the run ends.
class TProductOutputRequests final : public TOutputRequests {
public:
    void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                        TOutputDestination destination) override {
        if (RefuseWhileOperationRuns())
            return;
        // The cast gives null both for an empty slot and for a widget of another class;
        // ShowStandIn tells the two apart.
        auto* form = qobject_cast<TTextOutForm*>(TextOutForm);
        if (form == nullptr) {
            ShowStandIn(TextOutForm);
            return;
        }
        // All preparation comes before exec(), which does not return until the dialog is closed.
        // The language is the one the source reports for its output, not the global setting.
        form->DesignForm(source, option, destination);
        form->UpdateLanguage(source.OutputLanguage());
        form->exec();
    }
    void OpenChart1DOutput(TPlot1DChartFrame& chart, TPlot1DContentFrame* contentY,
                           TOutputDestination destination) override {
        if (RefuseWhileOperationRuns())
            return;
        auto* form = qobject_cast<TPlotOutForm*>(PlotOutForm);
        if (form == nullptr) {
            ShowStandIn(PlotOutForm);
            return;
        }
        form->Design1DForm(&chart, contentY, destination);
        form->exec();
    }
    void OpenChart2DOutput(TPlot2DChartFrame& chart, TOutputDestination destination) override {
        if (RefuseWhileOperationRuns())
            return;
        // The same dialog serves 1-D and 2-D charts; the Design call made before exec() decides
        // which kind it handles, so it is needed at every opening.
        auto* form = qobject_cast<TPlotOutForm*>(PlotOutForm);
        if (form == nullptr) {
            ShowStandIn(PlotOutForm);
            return;
        }
        form->Design2DForm(&chart, destination);
        form->exec();
    }
};

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// dialog that has no case here.
std::unique_ptr<QWidget> TProductFormFactory::CreateDialog(TDialog dialog) {
    switch (dialog) {
    case PlotOutDialog:
        return std::make_unique<TPlotOutForm>();
    case TextOutDialog:
        return std::make_unique<TTextOutForm>();
    case LoadExtDataDialog:
        return std::make_unique<TLoadExtDataForm>();
    case SearchDataDialog:
        return std::make_unique<TSearchDataForm>();
    case SaveRunExtDialog:
        return std::make_unique<TSaveRunExtForm>();
    case LoadSaveFileDialog:
        return std::make_unique<TLoadSaveFileForm>();
    }
    return nullptr; // not reached: every dialog is named above
}

// Where several identifiers share a form class, as with TComFileForm and TDataGroupForm, the
// identifier goes to the constructor so that the form knows which window it is. A new identifier
// for such a class needs that argument too.
std::unique_ptr<TSubWindow1Form> TProductFormFactory::CreateToolWindow(TSubWindow window) {
    switch (window) {
    case AniplotWindow:
        return std::make_unique<TAniplotForm>();
    case IsoplotWindow:
        return std::make_unique<TIsoplotForm>();
    case PolarisWindow:
        return std::make_unique<TPolarisForm>();
    case ImportWindow:
        return std::make_unique<TImportForm>();
    case ExportWindow:
        return std::make_unique<TExportForm>();
    case RadialWindow:
        return std::make_unique<TRadialForm>();
    case AniWindow:
    case TransWindow:
    case MergeWindow:
        return std::make_unique<TComFileForm>(window);
    case ListWindow:
        return std::make_unique<TListForm>();
    case ModifyWindow:
        return std::make_unique<TModifyForm>();
    case CalibrationWindow:
        return std::make_unique<TCalibrationForm>();
    case TestWindow:
        return std::make_unique<TTestForm>();
    case ListmodeWindow:
        return std::make_unique<TListmodeForm>();
    case IsoplotDataGroupWindow:
    case AniDataGroupWindow:
    case TransDataGroupWindow:
        return std::make_unique<TDataGroupForm>(window);
    case DataManWindow:
        break;
    }
    return nullptr; // the data manager has its own maker; every tool window is named above
}

std::unique_ptr<QWidget> TProductFormFactory::CreateDataManager() {
    return std::make_unique<TDataManForm>();
}

// Built at the first call and kept until the program ends, so the pointer that the program's entry
// installs stays valid through start, event loop and shutdown.
TProductFormFactory& ProductFormFactory() {
    static TProductFormFactory factory;
    return factory;
}

// One object without data serves all requests. It remains owned here, so the caller must not
// delete the pointer.
TOutputRequests* TProductFormFactory::OutputDialogRequests() {
    static TProductOutputRequests requests;
    return &requests;
}
