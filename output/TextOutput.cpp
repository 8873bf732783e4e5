/*
 * Passes output requests from the frames to one installed handler, held in a file-wide pointer,
 * and finds the list index of the default printer. The pointer starts null and is not owned, so a
 * handler must be removed or replaced through SetOutputRequests before it is destroyed.
 */
#include "output/TextOutput.h"

#include <QPrinterInfo>
#include <utility>

using namespace Qt::StringLiterals;

const TTextOutputTexts TextOutputTexts = {
    .PrintButton = {u"Print"_s, u"Drucken"_s, u"Imprimir"_s},
    .SaveButton = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
    .ClipboardButton = {u"Clipboard"_s, u"Ablage"_s, u"Copiar"_s},
};

namespace {

TOutputRequests* InstalledOutputRequests = nullptr;

} // namespace

TOutputRequests* SetOutputRequests(TOutputRequests* requests) {
    return std::exchange(InstalledOutputRequests, requests);
}

TOutputRequests* OutputRequests() {
    return InstalledOutputRequests;
}

void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                    TOutputDestination destination) {
    if (InstalledOutputRequests)
        InstalledOutputRequests->OpenTextOutput(source, option, destination);
}

void OpenChart1DOutput(TPlot1DChartFrame& chart, TPlot1DContentFrame* contentY,
                       TOutputDestination destination) {
    if (InstalledOutputRequests)
        InstalledOutputRequests->OpenChart1DOutput(chart, contentY, destination);
}

void OpenChart2DOutput(TPlot2DChartFrame& chart, TOutputDestination destination) {
    if (InstalledOutputRequests)
        InstalledOutputRequests->OpenChart2DOutput(chart, destination);
}

int CurrentPrinterIndex() {
    const QString defaultName = QPrinterInfo::defaultPrinter().printerName();
    if (defaultName.isEmpty())
        return 0;
    // A default printer whose name is not in this list gives 0 as well, so 0 does not prove that a
    // printer exists. A default in third place gives 2.
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (qsizetype index = 0; index < printers.size(); ++index)
        if (printers[index].printerName() == defaultName)
            return static_cast<int>(index);
    return 0;
}
