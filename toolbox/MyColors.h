#pragma once

// Colours and the five colour tables of the 2-D images. A colour is the 32-bit value of the
// drawing system: red in the lowest byte, then green, then blue, top byte 0. The tables are
// built once, before any window exists, and read-only afterwards; a window copies the colours
// it uses out of a table with MakeColorTable.

#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using TColor = std::uint32_t;
using TColorArray = std::vector<TColor>;

constexpr TColor ColorFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 |
           static_cast<TColor>(blue) << 16;
}
constexpr std::uint8_t ColorRed(TColor color) {
    return static_cast<std::uint8_t>(color & 0xFF);
}
constexpr std::uint8_t ColorGreen(TColor color) {
    return static_cast<std::uint8_t>(color >> 8 & 0xFF);
}
constexpr std::uint8_t ColorBlue(TColor color) {
    return static_cast<std::uint8_t>(color >> 16 & 0xFF);
}

// One of the point colours of the 1-D charts.
inline constexpr TColor ColorOrange = ColorFromRGB(255, 127, 0);

// Ramps through a hue, i from -255 to 255: below 0 the hue's own channels are i + 255 and the
// others 0 (black at -255); from 0 the hue's channels are 255 and the others i (white at 255).
// RedShade(-127) is (128, 0, 0), RedShade(128) is (255, 128, 128). No value outside the domain.
std::optional<TColor> RedShade(int i);
std::optional<TColor> GreenShade(int i);
std::optional<TColor> BlueShade(int i);
std::optional<TColor> CyanShade(int i);
std::optional<TColor> MagentaShade(int i);
std::optional<TColor> YellowShade(int i);
// (i, i, i) for i from 0 to 255; no value outside.
std::optional<TColor> GrayShade(int i);

// The order is the order of the 2-D viewer's choice of tables.
enum TColorTableType : std::uint8_t {
    ColorTableTypeSmall,
    ColorTableTypeRainbow,
    ColorTableTypeJet,
    ColorTableTypeGray1,
    ColorTableTypeGray2
};
inline constexpr int ColorTableTypeCount = 5;

struct TColorTable {
    TLanguageText TextName; // "Rainbow  (256 colors)"
    TColor MaskColor = 0;   // masked (excluded) cells are drawn in it
    TColorArray Colors;     // from the lowest level (index 0) to the highest
    TFloat1DArray Values;   // one level value per colour, the labels of a colour scale
};

using TColorTables = std::array<TColorTable, ColorTableTypeCount>;

// Builds the tables. Start-up calls it first thing; the first use builds them as well, so
// code that runs without the program's start-up finds them too.
void InitializeColorTables();
const TColorTables& ColorTables();
const TColorTable& ColorTableOf(TColorTableType type);

int ColorTableLength(const TColorTable& table);
// True when n is not UndefinedInteger, n >= 1 and the table has at least n colours.
bool ColorTableHasColors(TColorTableType type, std::int32_t n);

// A table of m = min(n, L) colours taken from the table of the type with L colours: colour i
// (i < m - 1) is the source colour Round(L * i / m), the last one the source's last, so the
// first and last colours are always the source's. Values are zero; name and mask colour are the
// source's. n below 1 gives ResultOutOfRange and leaves the table as it was.
TResultCode MakeColorTable(TColorTable& table, TColorTableType type, std::int32_t n);
