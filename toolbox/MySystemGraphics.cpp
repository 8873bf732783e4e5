#include "toolbox/MySystemGraphics.h"

#include "toolbox/EmfWriter.h"
#include "toolbox/Reporting.h"
#include "toolbox/WmfWriter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <memory>

TResultCode SaveGraphicToFile(const TMetafile& graphic, const QString& fileName,
                              TGraphFormat format) {
    TBusyScope busy;
    const QByteArray bytes =
        format == GraphFormatWMF ? MakeWindowsMetafile(graphic) : MakeEnhancedMetafile(graphic);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ResultCantWriteFile;
    // A short write (a full disk) must not pass for a saved picture.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return ResultCantWriteFile;
    }
    return ResultOK;
}

namespace {

// Puts the printer's orientation back when printing ends, also after a failure.
class TOrientationKeeper {
public:
    explicit TOrientationKeeper(QPrinter& printer)
        : Printer(printer), Previous(printer.pageLayout().orientation()) {}
    ~TOrientationKeeper() { Printer.setPageOrientation(Previous); }
    TOrientationKeeper(const TOrientationKeeper&) = delete;
    TOrientationKeeper& operator=(const TOrientationKeeper&) = delete;

private:
    QPrinter& Printer;
    QPageLayout::Orientation Previous;
};

// A printer that can take a job: a named system printer, or a file to print into.
bool CanPrint(const QPrinter& printer) {
    if (!printer.isValid())
        return false;
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return !printer.printerName().isEmpty();
    return !printer.outputFileName().isEmpty();
}

} // namespace

TResultCode PrintGraphic(const TMetafile& graphic, QPageLayout::Orientation orientation,
                         const QString& title, QPrinter& printer) {
    TBusyScope busy;
    if (!CanPrint(printer))
        return ResultCantPrint;
    TOrientationKeeper keeper(printer);
    printer.setColorMode(QPrinter::Color);
    printer.setPageOrientation(orientation);
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return ResultCantPrint;
    graphic.Draw(painter, QPointF(0.0, 0.0));
    if (printer.printerState() == QPrinter::Error) {
        printer.abort();
        painter.end();
        return ResultCantPrint;
    }
    return painter.end() ? ResultOK : ResultCantPrint;
}

void CopyGraphicToClipboard(const TMetafile& graphic) {
    auto data = std::make_unique<QMimeData>();
    data->setImageData(graphic.ToImage());
    data->setData(EmfMimeType, MakeEnhancedMetafile(graphic));
    QGuiApplication::clipboard()->setMimeData(data.release());
}
