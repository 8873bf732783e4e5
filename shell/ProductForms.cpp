/*
 * Creates the program's windows for the form factory and carries output requests to the two output
 * dialogs. The dialogs are not created here on request: each request takes the window already held
 * in the global slot, casts it to the expected class, sets it up for the caller's source or chart
 * and then runs it modally. When the slot holds something else, the request goes to
 * ShowPlaceholder and ends without running a dialog. Windows without a class of their own fall
 * through to placeholders named after their slot.
 */
#include "shell/ProductForms.h"

#include "accessories/Export.h"
#include "accessories/Import.h"
#include "accessories/LoadExtData.h"
#include "output/forPlotOut.h"
#include "output/forTextOut.h"
#include "processing/Polaris.h"
#include "shell/DataMan.h"
#include "shell/PlaceholderForm.h"

namespace {

// A stand-in in the slot (a test's) is shown, never modally, so that no request waits.
void ShowPlaceholder(QWidget* dialog) {
    if (auto* placeholder = qobject_cast<TPlaceholderDialog*>(dialog))
        placeholder->ShowPlaceholder();
}

class TProductOutputRequests final : public TOutputRequests {
public:
    void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                        TOutputDestination destination) override {
        // The cast gives null both for an empty slot and for a window of another class, so one
        // test covers both. ShowPlaceholder casts again and does nothing for null.
        auto* form = qobject_cast<TTextOutForm*>(TextOutForm);
        if (form == nullptr) {
            ShowPlaceholder(TextOutForm);
            return;
        }
        // Set up before exec, which returns when the dialog closes. The language is that of the
        // source, which can differ from the program's.
        form->DesignForm(source, option, destination);
        form->UpdateLanguage(source.OutputLanguage());
        form->exec();
    }
    void OpenChart1DOutput(TPlot1DChartFrame& chart, TPlot1DContentFrame* contentY,
                           TOutputDestination destination) override {
        auto* form = qobject_cast<TPlotOutForm*>(PlotOutForm);
        if (form == nullptr) {
            ShowPlaceholder(PlotOutForm);
            return;
        }
        // The chart goes in as a pointer and contentY is passed on unchecked, null included.
        form->Design1DForm(&chart, contentY, destination);
        form->exec();
    }
    void OpenChart2DOutput(TPlot2DChartFrame& chart, TOutputDestination destination) override {
        auto* form = qobject_cast<TPlotOutForm*>(PlotOutForm);
        if (form == nullptr) {
            ShowPlaceholder(PlotOutForm);
            return;
        }
        form->Design2DForm(&chart, destination);
        form->exec();
    }
};

} // namespace

std::unique_ptr<QWidget> TProductFormFactory::CreateDialog(TDialog dialog) {
    switch (dialog) {
    case PlotOutDialog:
        return std::make_unique<TPlotOutForm>();
    case TextOutDialog:
        return std::make_unique<TTextOutForm>();
    case LoadExtDataDialog:
        return std::make_unique<TLoadExtDataForm>();
    case SearchDataDialog:
        return std::make_unique<TPlaceholderSearchDialog>(DialogSlot(dialog));
    // A dialog without a case above still gets a window, so its slot does not stay empty.
    default:
        return std::make_unique<TPlaceholderDialog>(DialogSlot(dialog));
    }
}

std::unique_ptr<TSubWindow1Form> TProductFormFactory::CreateToolWindow(TSubWindow window) {
    if (window == PolarisWindow)
        return std::make_unique<TPolarisForm>();
    if (window == ImportWindow)
        return std::make_unique<TImportForm>();
    if (window == ExportWindow)
        return std::make_unique<TExportForm>();
    return std::make_unique<TPlaceholderForm>(ToolWindowSlot(window));
}

std::unique_ptr<QWidget> TProductFormFactory::CreateDataManager() {
    return std::make_unique<TDataManForm>();
}

TProductFormFactory& ProductFormFactory() {
    // Built at the first call and kept until the program ends; callers get a reference and must
    // not delete it.
    static TProductFormFactory factory;
    return factory;
}

TOutputRequests& ProductOutputRequests() {
    static TProductOutputRequests requests;
    return requests;
}
