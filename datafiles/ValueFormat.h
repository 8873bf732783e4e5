#pragma once

// The fixed text forms in which numbers reach files, tables and logs. Every formatter prints an
// undefined marker as empty text, so an undefined value is never written into a file.

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"

#include <QString>

#include <cstdint>

// The text of a value of a header item, by the item's type and format.
QString FormatItemValue(TItem item, double value);

// A float in one of the numbered modes 0 .. 12; no text for other modes.
QString FormatFloatByMode(int mode, double value);

// An integer: modes 0, 3 and 4 plain, 1 right-aligned to 4 characters, 2 to 8; no text for
// other modes.
QString FormatNumber(std::int32_t value, int mode);

// "YES" or "NO".
QString YesNoText(bool value);

// The key of the normalizer's counter item ("Moni1", "Moni2", "Moni3", "Time"); empty for
// NoNormalizer.
QString NormalizerItemName(TNormalizer normalizer);
