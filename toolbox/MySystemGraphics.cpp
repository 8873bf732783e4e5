#include "toolbox/MySystemGraphics.h"

#include "toolbox/EmfWriter.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyMath.h"
#include "toolbox/Reporting.h"
#include "toolbox/WmfWriter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>

TResultCode SaveGraphicToFile(const TMetafile& graphic, const QString& fileName,
                              TGraphFormat format) {
    TBusyScope busy;
    const QByteArray bytes =
        format == GraphFormatWMF ? MakeWindowsMetafile(graphic) : MakeEnhancedMetafile(graphic);
    TUntypedFile file;
    if (OpenUntypedFileForWrite(file, fileName) != ResultOK)
        return ResultCantWriteFile;
    // A short write (a full disk) must not pass for a saved picture.
    return CloseWrittenFile(file, file.Write(bytes.constData(), bytes.size())) == ResultOK
               ? ResultOK
               : ResultCantWriteFile;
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

} // namespace

bool PrinterCanPrint(const QPrinter& printer) {
    if (!printer.isValid())
        return false;
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return !printer.printerName().isEmpty();
    return !printer.outputFileName().isEmpty();
}

bool PrinterPrintsIntoFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

bool SelectPrinter(QPrinter& printer, int index) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (index < 0 || index > PdfFilePrinterIndex())
        return false;
    // Choosing a printer may bring the printer's own resolution; pages are laid out in the
    // units the printer had, so it keeps them.
    const int resolution = printer.resolution();
    // A file name left from an earlier job would send a system printer's pages into the file;
    // an empty name makes the printer a system printer again where there is one.
    printer.setOutputFileName(QString());
    if (index == PdfFilePrinterIndex()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(resolution);
        return PrinterPrintsIntoFile(printer);
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(names[index]);
    printer.setResolution(resolution);
    return printer.printerName() == names[index];
}

QSize PrintLayoutSize(const QPrinter& printer) {
    if (!printer.isValid() ||
        (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())) {
        // From the sheet's millimetres: the page sizes in points are rounded.
        constexpr double dotsPerMillimetre = 600.0 / 25.4;
        const QSizeF sheet = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        return QSize(static_cast<int>(Round(sheet.width() * dotsPerMillimetre)),
                     static_cast<int>(Round(sheet.height() * dotsPerMillimetre)));
    }
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

namespace {

// One job of the pages, each on a page of its own.
TResultCode PrintJob(std::span<const TMetafile> pages, QPageLayout::Orientation orientation,
                     const QString& title, QPrinter& printer) {
    TOrientationKeeper keeper(printer);
    printer.setColorMode(QPrinter::Color);
    printer.setPageOrientation(orientation);
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return ResultCantPrint;
    bool complete = true;
    for (std::size_t page = 0; page < pages.size() && complete; ++page) {
        complete = page == 0 || printer.newPage();
        if (complete)
            pages[page].Draw(painter, QPointF(0.0, 0.0));
    }
    if (!complete || printer.printerState() == QPrinter::Error) {
        printer.abort();
        painter.end();
        return ResultCantPrint;
    }
    return painter.end() ? ResultOK : ResultCantPrint;
}

// Whether a PDF file was written whole: the printer does not tell when its file could not take
// every byte. The file ends with the offset of its cross-reference table and "%%EOF"; a byte
// lost anywhere before the table moves the table away from that offset.
bool PdfFileComplete(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 TailBytes = 64;
    const qint64 size = file.size();
    if (!file.seek(std::max<qint64>(0, size - TailBytes)))
        return false;
    const QByteArray tail = file.read(TailBytes).trimmed();
    const qsizetype start = tail.lastIndexOf("startxref");
    if (start < 0 || !tail.endsWith("%%EOF"))
        return false;
    bool valid = false;
    const qint64 offset =
        tail.mid(start + 9, tail.size() - start - 9 - 5).trimmed().toLongLong(&valid);
    return valid && offset >= 0 && offset < size && file.seek(offset) && file.read(4) == "xref";
}

} // namespace

TResultCode PrintGraphic(const TMetafile& graphic, QPageLayout::Orientation orientation,
                         const QString& title, QPrinter& printer) {
    return PrintGraphics(std::span(&graphic, 1), orientation, title, printer);
}

TResultCode PrintGraphics(std::span<const TMetafile> pages, QPageLayout::Orientation orientation,
                          const QString& title, QPrinter& printer) {
    TBusyScope busy;
    if (!PrinterCanPrint(printer))
        return ResultCantPrint;
    if (PrinterPrintsIntoFile(printer)) {
        // A full disk must not leave a cut PDF file, nor cost an older file of the name.
        const QString fileName = printer.outputFileName();
        const TResultCode written =
            WriteFileThroughTemporaryName(fileName, [&](const QString& temporaryName) {
                printer.setOutputFileName(temporaryName);
                const TResultCode printed = PrintJob(pages, orientation, title, printer);
                printer.setOutputFileName(fileName);
                return printed == ResultOK && PdfFileComplete(temporaryName);
            });
        return written == ResultOK ? ResultOK : ResultCantPrint;
    }
    TResultCode result = ResultOK;
    for (std::size_t page = 0; page < pages.size(); ++page)
        if (PrintJob(pages.subspan(page, 1), orientation, title, printer) != ResultOK)
            result = ResultCantPrint;
    return result;
}

void CopyGraphicToClipboard(const TMetafile& graphic) {
    auto data = std::make_unique<QMimeData>();
    data->setImageData(graphic.ToImage());
    data->setData(EmfMimeType, MakeEnhancedMetafile(graphic));
    QGuiApplication::clipboard()->setMimeData(data.release());
}
