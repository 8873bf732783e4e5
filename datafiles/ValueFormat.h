#pragma once

// The fixed text forms in which numbers reach files, tables and logs. Every formatter prints an
// undefined marker as empty text, so an undefined value is never written into a file; so are
// NaN and infinite values.

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"

#include <QString>
#include <cstdint>

// The text of a value of a header item, by the item's type and format: integer items rounded
// (a half to the even neighbour) and empty when that gives UndefinedInteger or leaves the 64-bit
// range; float items in their ItemFormat; the channel items ("SPECIAL") with nine decimals, in
// scientific form for 0 < |value| < 0.1; empty for UndefinedFloat and for all other item types.
QString FormatItemValue(TItem item, double value);
// The same text appended to a line; allocates nothing beyond the line's own growth, for the
// writers of counts.
void AppendItemValue(QString& text, TItem item, double value);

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
