#include "shell/ProductForms.h"

#include "accessories/Export.h"
#include "accessories/Import.h"
#include "accessories/LoadExtData.h"
#include "processing/Polaris.h"
#include "shell/DataMan.h"
#include "shell/PlaceholderForm.h"

namespace {

void ShowDialog(QWidget* dialog) {
    if (auto* placeholder = qobject_cast<TPlaceholderDialog*>(dialog))
        placeholder->ShowPlaceholder();
}

class TProductOutputRequests final : public TOutputRequests {
public:
    void OpenTextOutput(TTextOutputSource& /*source*/, TTextOutFormOption /*option*/,
                        TOutputDestination /*destination*/) override {
        ShowDialog(TextOutForm);
    }
    void OpenChart1DOutput(TPlot1DChartFrame& /*chart*/, TPlot1DContentFrame* /*contentY*/,
                           TOutputDestination /*destination*/) override {
        ShowDialog(PlotOutForm);
    }
    void OpenChart2DOutput(TPlot2DChartFrame& /*chart*/,
                           TOutputDestination /*destination*/) override {
        ShowDialog(PlotOutForm);
    }
};

} // namespace

std::unique_ptr<QWidget> TProductFormFactory::CreateDialog(TDialog dialog) {
    if (dialog == LoadExtDataDialog)
        return std::make_unique<TLoadExtDataForm>();
    if (dialog == SearchDataDialog)
        return std::make_unique<TPlaceholderSearchDialog>(DialogSlot(dialog));
    return std::make_unique<TPlaceholderDialog>(DialogSlot(dialog));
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
    static TProductFormFactory factory;
    return factory;
}

TOutputRequests& ProductOutputRequests() {
    static TProductOutputRequests requests;
    return requests;
}
