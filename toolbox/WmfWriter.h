#pragma once

// Placeable Windows metafiles (.wmf): the drawing as 16-bit Windows metafile records behind the
// placeable header that gives the picture's size. Coordinates are 16-bit: a drawing gets as
// many units per pixel (up to ten) as keep its size within them, and coordinates outside are
// clamped. Text is 8-bit Latin-1; other characters become "?".

#include "toolbox/Metafile.h"

#include <QByteArray>

QByteArray MakeWindowsMetafile(const TMetafile& metafile);
