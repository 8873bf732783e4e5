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
// The same text written into buffer (TFloatFormat::MaxTextLength characters); returns its
// length. For the writers of files, which build their bytes without a string.
int WriteItemValue(TItem item, double value, char* buffer);

// The modes of FormatFloatByMode, named by the form they write; the numbers are those files,
// tables and logs have always used. Mode 11 writes as FloatModeFixed4.
inline constexpr int FloatModeFixed10 = 0;         // "0.0000000000"
inline constexpr int FloatModeCounts = 1;          // three blanks, then the counts field
inline constexpr int FloatModeSignedFixed6 = 2;    // " 0.000000;-0.000000"
inline constexpr int FloatModeByMagnitude = 3;     // about four digits, scientific beyond
inline constexpr int FloatModeScientific3 = 4;     // "0.000e+0"
inline constexpr int FloatModeFixed2 = 5;          // "0.00"
inline constexpr int FloatModeByMagnitudeFine = 6; // about six digits, scientific beyond
inline constexpr int FloatModeFixed4 = 7;          // "0.0000"
inline constexpr int FloatModeFixed15 = 8;         // "0.000000000000000"
inline constexpr int FloatModeScientific15 = 9;    // "0.000000000000000e+0"
inline constexpr int FloatModeFixed6 = 10;         // "0.000000"
inline constexpr int FloatModeFixed7 = 12;         // "0.0000000"

// A float in one of the numbered modes 0 .. 12; no text for other modes.
QString FormatFloatByMode(int mode, double value);
// The same text written into buffer (TFloatFormat::MaxTextLength characters); returns its
// length.
int WriteFloatByMode(int mode, double value, char* buffer);

// The modes of FormatNumber; modes 3 and 4 write as NumberModePlain.
inline constexpr int NumberModePlain = 0;
inline constexpr int NumberModeWidth4 = 1; // right-aligned to 4 characters, "%4d"
inline constexpr int NumberModeWidth8 = 2; // right-aligned to 8 characters, "%8d"

// An integer in one of the modes; no text for other modes.
QString FormatNumber(std::int32_t value, int mode);
// The same text written into buffer (IntegerTextLength characters); returns its length.
int WriteNumber(std::int32_t value, int mode, char* buffer);

// "YES" or "NO".
QString YesNoText(bool value);

// The key of the normalizer's counter item ("Moni1", "Moni2", "Moni3", "Time"); empty for
// NoNormalizer.
QString NormalizerItemName(TNormalizer normalizer);
