#pragma once

// The graphics half of the file and system helpers: saving a drawing as a metafile file,
// printing it on one page, and copying it to the clipboard.

#include "toolbox/Metafile.h"
#include "toolbox/MySystem.h"

#include <QPageLayout>
#include <QString>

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

// Puts the drawing on the clipboard: as an image on white, and as enhanced metafile bytes
// under the mime type "image/x-emf" for programs that take vector drawings.
void CopyGraphicToClipboard(const TMetafile& graphic);

inline const QString EmfMimeType = QStringLiteral("image/x-emf");
