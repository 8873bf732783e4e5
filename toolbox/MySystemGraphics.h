#pragma once

// The graphics half of the file and system helpers: saving a drawing as a metafile file,
// printing it on one page, and copying it to the clipboard.

#include "toolbox/Metafile.h"
#include "toolbox/MySystem.h"

#include <QPageLayout>
#include <QSize>
#include <QString>
#include <span>

class QPrinter;

// Saves the drawing in the format (a placeable Windows metafile or an enhanced metafile),
// replacing an existing file. ResultCantWriteFile when the file cannot be created or written.
TResultCode SaveGraphicToFile(const TMetafile& graphic, const QString& fileName,
                              TGraphFormat format);

// Prints the drawing at its natural size (one drawing pixel to one printer device unit) at the
// top left corner of the printable area, as one print job titled with the title, in colour
// and in the orientation; the printer's orientation before the call is restored afterwards.
// ResultCantPrint when there is no printer or the job cannot start or complete.
TResultCode PrintGraphic(const TMetafile& graphic, QPageLayout::Orientation orientation,
                         const QString& title, QPrinter& printer);
// Prints the pages as PrintGraphic prints one. On a system printer each page is a print job of
// its own, so a failed page does not keep the others back; into a file they go as the pages of
// one job, one file. ResultCantPrint when any page could not be printed.
TResultCode PrintGraphics(std::span<const TMetafile> pages, QPageLayout::Orientation orientation,
                          const QString& title, QPrinter& printer);

// A printer that can take a job: a named system printer, or a file to print into.
bool PrinterCanPrint(const QPrinter& printer);
// The printer prints into a PDF file (which needs its file name before it can print).
bool PrinterPrintsIntoFile(const QPrinter& printer);
// Makes the printer of this index in PrinterNames the one that prints, in the device units the
// printer had; false when there is no such printer. The "PDF file" printer starts without a
// file name.
bool SelectPrinter(QPrinter& printer, int index);
// The printable area, in the printer's device units, on which printed pages are laid out; for
// a system printer without a name, an A4 page at 600 dpi, so that a preview still shows the
// page.
QSize PrintLayoutSize(const QPrinter& printer);

// Puts the drawing on the clipboard: as an image on white, and as enhanced metafile bytes
// under the mime type "image/x-emf" for programs that take vector drawings.
void CopyGraphicToClipboard(const TMetafile& graphic);

inline const QString EmfMimeType = QStringLiteral("image/x-emf");
