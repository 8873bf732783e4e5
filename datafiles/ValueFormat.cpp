/*
 * Turns numbers into the fixed ASCII forms of header items, count fields, tables and logs. The
 * numeric writers fill a caller's character buffer and return the length, 0 meaning no text; the
 * QString functions call the same writers on a stack buffer, so both ways give the same
 * characters. WriteItemValue chooses the form by the item's type in ItemTable, WriteFloatByMode by
 * a mode number and, in some modes, by the size of the value. The compiled formats are static
 * tables, built at first use and only read afterwards.
 */
#include "datafiles/ValueFormat.h"

#include "toolbox/MyFormat.h"
#include "toolbox/MyMath.h"

#include <QLatin1StringView>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Every float item's format, compiled once: the counts of anisotropic files pass here by the
// ten thousand.
const std::array<TFloatFormat, ItemCount>& itemFormats() {
    // The lambda runs once, at the first call. Items of other types keep a default TFloatFormat;
    // WriteItemValue does not reach those entries, because it switches on the item's type first.
    static const auto formats = [] {
        std::array<TFloatFormat, ItemCount> compiled;
        for (std::size_t item = 0; item < ItemCount; ++item) {
            const TItemProperties& properties = ItemTable[item];
            if (properties.ItemType == IFloat || properties.ItemType == IPFloat)
                compiled[item] = TFloatFormat(QStringView(properties.ItemFormat));
        }
        return compiled;
    }();
    return formats;
}

// WriteItemValue asks this before it looks into itemFormats, so the ItemFormat of these three
// items does not shape their text.
bool isChannelItem(TItem item) {
    return item == HistoryChannelStart || item == HistoryChannelWidth ||
           item == HistoryChannelCenter;
}

// Channel times span from microseconds to seconds: small ones in scientific form keep their
// nine significant digits.
const TFloatFormat& channelFormat(double value) {
    static const TFloatFormat small("0.000000000e+0");
    static const TFloatFormat plain("0.000000000");
    const double magnitude = std::fabs(value);
    // Plain form would leave 0.0000025 as 0.000002500, with four significant digits. Zero is kept
    // out of the scientific form, and 0.1 itself is already written plain.
    return magnitude > 0 && magnitude < 0.1 ? small : plain;
}

} // namespace

// The item is checked before it indexes ItemTable. No terminating zero is promised in the buffer:
// a caller must go by the returned length.
int WriteItemValue(TItem item, double value, char* buffer) {
    if (item >= ItemCount || IsUndefinedFloat(value))
        return 0;
    switch (ItemTable[item].ItemType) {
    case ISInteger:
    case IUInteger: {
        // Round is half to even; a value beyond 64 bits (or not finite) has no integer text.
        const std::optional<std::int64_t> rounded = RoundToInt64(value);
        // 2.5 gives 2 and 3.5 gives 4. A result equal to the marker would be read back as
        // undefined, so it gets no text.
        if (!rounded || *rounded == UndefinedInteger)
            return 0;
        return static_cast<int>(
            std::to_chars(buffer, buffer + TFloatFormat::MaxTextLength, *rounded).ptr - buffer);
    }
    case IFloat:
    case IPFloat:
        if (isChannelItem(item))
            return channelFormat(value).Write(value, buffer);
        return itemFormats()[item].Write(value, buffer);
    default:
        return 0;
    }
}

QString FormatItemValue(TItem item, double value) {
    char buffer[TFloatFormat::MaxTextLength];
    const int length = WriteItemValue(item, value, buffer);
    return QString::fromLatin1(buffer, length);
}

// A value without text leaves the line as it was; a separator is the caller's business.
void AppendItemValue(QString& text, TItem item, double value) {
    char buffer[TFloatFormat::MaxTextLength];
    const int length = WriteItemValue(item, value, buffer);
    text.append(QLatin1StringView(buffer, length));
}

namespace {

// The mask of a float mode; modes 1, 3 and 6 choose theirs by the value.
const TFloatFormat* modeFormat(int mode, double value) {
    // The position in the array is the mode number. The empty entries 1, 3 and 6 only keep the
    // later ones in place; the switch below answers these modes before the array is used.
    static const std::array<TFloatFormat, 13> fixed = {
        TFloatFormat("0.0000000000"),         // 0
        TFloatFormat(),                       // 1: the counts format
        TFloatFormat(" 0.000000;-0.000000"),  // 2
        TFloatFormat(),                       // 3: by magnitude
        TFloatFormat("0.000e+0"),             // 4
        TFloatFormat("0.00"),                 // 5
        TFloatFormat(),                       // 6: by magnitude
        TFloatFormat("0.0000"),               // 7
        TFloatFormat("0.000000000000000"),    // 8
        TFloatFormat("0.000000000000000e+0"), // 9
        TFloatFormat("0.000000"),             // 10
        TFloatFormat("0.0000"),               // 11
        TFloatFormat("0.0000000"),            // 12
    };
    // Mode 3: about four significant digits in plain form from 0.1 to a million.
    static const std::array<TFloatFormat, 9> byMagnitude3 = {
        TFloatFormat("0.000e+0"), TFloatFormat("0.000000"), TFloatFormat("0.00000"),
        TFloatFormat("0.0000"),   TFloatFormat("0.000"),    TFloatFormat("0.00"),
        TFloatFormat("0.0"),      TFloatFormat("0"),        TFloatFormat("0.000e+0"),
    };
    // Entry i of byMagnitude3 serves magnitudes below limits3[i], the last entry those from a
    // million up. 12.34 passes 0.1, 1 and 10 and stops at 100: index 3, "0.0000", giving 12.3400.
    // Zero falls into the first, scientific range.
    static const std::array<double, 8> limits3 = {0.1, 1, 10, 100, 1000, 10000, 100000, 1000000};
    // Mode 6: zero plain, small and huge values in scientific form.
    static const std::array<TFloatFormat, 8> byMagnitude6 = {
        TFloatFormat("0"),     TFloatFormat("0.00000e+0"), TFloatFormat("0.00000"),
        TFloatFormat("0.000"), TFloatFormat("0.00"),       TFloatFormat("0.0"),
        TFloatFormat("0"),     TFloatFormat("0.00000e+0"),
    };
    // Six limits make seven ranges, shifted by one because entry 0 is for zero: 250 is in range 3
    // and takes entry 4, "0.00", giving 250.00. A limit added here needs a format at the matching
    // place.
    static const std::array<double, 6> limits6 = {0.01, 1, 10, 10000, 100000, 1000000};

    const double magnitude = std::fabs(value);
    const auto rangeIndex = [magnitude](const auto& limits) {
        std::size_t index = 0;
        // A magnitude equal to a limit belongs to the range above it. The value is compared
        // unrounded, so 9.999999 in mode 3 still takes the five decimals of the range below 10 and
        // prints as 10.00000.
        while (index < limits.size() && !(magnitude < limits[index]))
            ++index;
        return index;
    };
    switch (mode) {
    case FloatModeCounts:
        return nullptr;
    case FloatModeByMagnitude:
        return &byMagnitude3[rangeIndex(limits3)];
    case FloatModeByMagnitudeFine:
        return magnitude == 0 ? &byMagnitude6[0] : &byMagnitude6[1 + rangeIndex(limits6)];
    default:
        // A null format means no text; this bound also keeps unknown mode numbers out of the
        // array.
        return mode >= 0 && mode < int(fixed.size()) ? &fixed[std::size_t(mode)] : nullptr;
    }
}

} // namespace

int WriteFloatByMode(int mode, double value, char* buffer) {
    if (IsUndefinedFloat(value) || !std::isfinite(value))
        return 0;
    if (mode == FloatModeCounts) {
        // Three blanks in front of the counts form: 13 characters for usual values.
        char counts[TFloatFormat::MaxTextLength];
        // The text is limited so that it fits into the caller's buffer together with the three
        // blanks.
        const int length =
            std::min(WriteItemValue(CountsFloat, value, counts), TFloatFormat::MaxTextLength - 3);
        std::memcpy(buffer, "   ", 3);
        std::memcpy(buffer + 3, counts, static_cast<std::size_t>(length));
        return 3 + length;
    }
    const TFloatFormat* format = modeFormat(mode, value);
    return format ? format->Write(value, buffer) : 0;
}

QString FormatFloatByMode(int mode, double value) {
    char buffer[TFloatFormat::MaxTextLength];
    const int length = WriteFloatByMode(mode, value, buffer);
    return length == 0 ? QString() : QString::fromLatin1(buffer, length);
}

// The mode is a code and not the width itself: mode 1 asks for 4 characters, mode 2 for 8.
int WriteNumber(std::int32_t value, int mode, char* buffer) {
    if (IsUndefinedInteger(value))
        return 0;
    switch (mode) {
    case NumberModePlain:
    case 3:
    case 4:
        return WriteInteger(value, 0, buffer);
    case NumberModeWidth4:
        return WriteInteger(value, 4, buffer);
    case NumberModeWidth8:
        return WriteInteger(value, 8, buffer);
    default:
        return 0;
    }
}

QString FormatNumber(std::int32_t value, int mode) {
    char buffer[IntegerTextLength];
    const int length = WriteNumber(value, mode, buffer);
    return length == 0 ? QString() : QString::fromLatin1(buffer, length);
}

QString YesNoText(bool value) {
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString NormalizerItemName(TNormalizer normalizer) {
    // Both tests come before the table access: the normalizer may have no element in the list, and
    // NoItem must not be used as an index into ItemTable.
    const std::optional<TItem> item = ElementAt(NormalizerItems, normalizer);
    return !item || *item == NoItem ? QString() : ItemTable[*item].ItemName;
}
