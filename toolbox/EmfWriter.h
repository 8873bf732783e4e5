#pragma once

// Enhanced metafiles (.emf): the drawing as the 32-bit records of the enhanced metafile format.
// Coordinates are in units of a reference device of 960 dots per inch, ten units per pixel of
// the drawing, so lines keep a tenth of a pixel of precision when the file is printed large.

#include "toolbox/Metafile.h"

#include <QByteArray>

inline constexpr int EmfUnitsPerPixel = 10;

QByteArray MakeEnhancedMetafile(const TMetafile& metafile);
