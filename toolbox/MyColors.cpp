/*
 * Builds the five colour tables of the 2-D images and hands out read-only references or thinned
 * copies of them. The hue ramps share one formula in Shade; they supply the fixed colours of the
 * small table, while the rainbow table interpolates between listed entries and the jet table is
 * computed channel by channel. BuildColorTables gathers all of this once, into a static inside
 * ColorTables, and every later lookup goes through that function. MakeColorTable then samples a
 * source table down to the number of colours asked for.
 */
#include "toolbox/MyColors.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A ramp through a hue whose own channels are the flagged ones.
std::optional<TColor> Shade(int i, bool red, bool green, bool blue) {
    if (i < -255 || i > 255)
        return std::nullopt;
    // The two halves meet without a jump: -1 gives the hue's own channels 254 and 0 gives 255. For
    // example -64 gives 191 with the others 0, and 64 gives 255 with the others 64. The range
    // check above keeps both values within a byte.
    const auto own = static_cast<std::uint8_t>(i < 0 ? i + 255 : 255);
    const auto other = static_cast<std::uint8_t>(i < 0 ? 0 : i);
    return ColorFromRGB(red ? own : other, green ? own : other, blue ? own : other);
}

// Dereferences without a check, so i must lie in 0 to 255.
TColor Gray(int i) {
    return *GrayShade(i);
}

// The named colours of the small table: dark shade, full colour and light shade of six hues.
const TColor ColorDarkRed = *RedShade(-127);
// Inside this namespace ColorRed, ColorGreen and ColorBlue mean these constants and hide the
// header's channel functions of the same names.
const TColor ColorRed = *RedShade(0);
const TColor ColorLightRed = *RedShade(128);
const TColor ColorDarkGreen = *GreenShade(-127);
const TColor ColorGreen = *GreenShade(0);
const TColor ColorDarkBlue = *BlueShade(-127);
const TColor ColorBlue = *BlueShade(0);
const TColor ColorLightBlue = *BlueShade(128);
const TColor ColorDarkCyan = *CyanShade(-127);
const TColor ColorCyan = *CyanShade(0);
const TColor ColorDarkMagenta = *MagentaShade(-127);
const TColor ColorMagenta = *MagentaShade(0);
const TColor ColorLightMagenta = *MagentaShade(128);
const TColor ColorYellow = *YellowShade(0);
const TColor ColorWhite = Gray(255);

// The order is the order of the levels: black is the lowest and yellow the highest of the 18.
// MakeColorTable keeps the last entry, so yellow stays on top in a shortened table.
TColorArray SmallColors() {
    return {Gray(0),           Gray(64),       Gray(128),  Gray(192),        ColorDarkBlue,
            ColorBlue,         ColorLightBlue, ColorCyan,  ColorDarkMagenta, ColorMagenta,
            ColorLightMagenta, ColorDarkRed,   ColorRed,   ColorLightRed,    ColorDarkCyan,
            ColorDarkGreen,    ColorGreen,     ColorYellow};
}

// The rainbow runs black - dark blue - blue-green - green - orange-red - orange - yellow - white
// through these entries; between two of them each channel moves straight from one value to the
// other.
struct TRainbowEntry {
    // Must rise strictly from 0 to 255: RainbowColors divides by the difference of neighbours, and
    // the table gets its 256 colours from this span.
    int Index;
    std::uint8_t Red, Green, Blue;
};
constexpr TRainbowEntry RainbowEntries[] = {
    {0, 0, 0, 0},       {16, 0, 0, 35},     {29, 0, 0, 63},       {30, 0, 1, 65},
    {32, 0, 6, 70},     {46, 0, 53, 100},   {48, 0, 60, 100},     {64, 0, 113, 100},
    {75, 0, 150, 100},  {76, 0, 150, 94},   {80, 0, 150, 83},     {90, 0, 150, 50},
    {96, 0, 146, 29},   {104, 0, 140, 2},   {105, 1, 140, 0},     {112, 64, 118, 0},
    {128, 168, 39, 0},  {134, 199, 1, 0},   {135, 200, 1, 0},     {144, 205, 24, 0},
    {160, 214, 63, 0},  {176, 222, 102, 0}, {192, 231, 144, 0},   {208, 240, 183, 0},
    {224, 248, 223, 0}, {236, 254, 252, 0}, {237, 254, 253, 0},   {238, 255, 251, 0},
    {239, 255, 253, 0}, {240, 255, 255, 9}, {255, 255, 255, 255},
};

TColorArray RainbowColors() {
    TColorArray colors;
    colors.reserve(256);
    // The bytes are promoted to int before subtracting, so a falling channel works as well. At
    // index 20, between 16 and 29, blue is 35 + 28 * 4 / 13 = 43.6, rounded to 44.
    const auto between = [](std::uint8_t from, std::uint8_t to, double fraction) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * fraction));
    };
    for (std::size_t k = 0; k + 1 < std::size(RainbowEntries); ++k) {
        const TRainbowEntry& a = RainbowEntries[k];
        const TRainbowEntry& b = RainbowEntries[k + 1];
        // The end entry is left to the next segment, which starts with it; otherwise it would
        // appear twice. The very last entry has no next segment and is added after the loop.
        for (int i = a.Index; i < b.Index; ++i) {
            const double fraction = static_cast<double>(i - a.Index) / (b.Index - a.Index);
            colors.push_back(ColorFromRGB(between(a.Red, b.Red, fraction),
                                          between(a.Green, b.Green, fraction),
                                          between(a.Blue, b.Blue, fraction)));
        }
    }
    const TRainbowEntry& last = RainbowEntries[std::size(RainbowEntries) - 1];
    colors.push_back(ColorFromRGB(last.Red, last.Green, last.Blue));
    return colors;
}

// 255 * f with halves rounded up.
std::uint8_t JetChannel(double f) {
    // Expects f from 0 to 1; at 1 the sum is 255.5 and the floor still fits the byte.
    return static_cast<std::uint8_t>(std::floor(255.0 * f + 0.5));
}

// Dark blue - blue - cyan - yellow - red - dark red, each channel piecewise linear in i.
TColorArray JetColors() {
    TColorArray colors;
    colors.reserve(256);
    for (int i = 0; i < 256; ++i) {
        // The slopes join the plateaus exactly: blue reaches 64 / 64 at 31 and falls to 0 at 159.
        // It starts at 33 / 64, which gives 131 for index 0.
        const double blue = i <= 31    ? (i + 33) / 64.0
                            : i <= 95  ? 1.0
                            : i <= 159 ? (159 - i) / 64.0
                                       : 0.0;
        const double green = i <= 31    ? 0.0
                             : i <= 95  ? (i - 31) / 64.0
                             : i <= 159 ? 1.0
                             : i <= 223 ? (223 - i) / 64.0
                                        : 0.0;
        const double red = i <= 95    ? 0.0
                           : i <= 159 ? (i - 95) / 64.0
                           : i <= 223 ? 1.0
                                      : (287 - i) / 64.0;
        // At index 127 red and blue are both 32 / 64, so the rule gives (128, 255, 128); the
        // assignment after the loop sets blue to 127 instead.
        colors.push_back(ColorFromRGB(JetChannel(red), JetChannel(green), JetChannel(blue)));
    }
    // The one entry of the table that has always been off the rule.
    colors[127] = ColorFromRGB(128, 255, 127);
    return colors;
}

// The name comes in with its bracket open, and the count and closing words complete it. Both texts
// are joined index by index, so they must list the languages in the same order.
TLanguageText ColorTableName(const TLanguageText& name, std::size_t colors) {
    static const TLanguageText closing = {u" colors)"_s, u" Farben)"_s, u" colores)"_s};
    TLanguageText text;
    for (std::size_t language = 0; language < text.size(); ++language)
        text[language] = name[language] + QString::number(colors) + closing[language];
    return text;
}

TColorTable MakeTable(const TLanguageText& name, TColor maskColor, TColorArray colors) {
    TColorTable table;
    table.TextName = ColorTableName(name, colors.size());
    table.MaskColor = maskColor;
    table.Values.assign(colors.size(), 0.0);
    // Moved last, because the name and the values above still need the number of colours.
    table.Colors = std::move(colors);
    return table;
}

// The order of the tables must match TColorTableType, whose value ColorTableOf uses as the index.
TColorTables BuildColorTables() {
    TColorArray gray1, gray2;
    for (int i = 0; i < 256; ++i) {
        gray1.push_back(Gray(i));
        gray2.push_back(Gray(255 - i));
    }
    // clang-format off
    return {
        MakeTable({u"Small  ("_s, u"Klein  ("_s, u"~Small  ("_s}, ColorWhite, SmallColors()),
        MakeTable({u"Rainbow  ("_s, u"Regenbogen  ("_s, u"~Rainbow  ("_s}, ColorLightBlue,
                  RainbowColors()),
        MakeTable({u"Jet  ("_s, u"Jet  ("_s, u"~Jet  ("_s}, ColorWhite, JetColors()),
        MakeTable({u"Gray 1  ("_s, u"Grau 1  ("_s, u"~Gray 1  ("_s}, ColorYellow, std::move(gray1)),
        MakeTable({u"Gray 2  ("_s, u"Grau 2  ("_s, u"~Gray 2  ("_s}, ColorYellow, std::move(gray2)),
    };
    // clang-format on
}

} // namespace

std::optional<TColor> RedShade(int i) {
    return Shade(i, true, false, false);
}
std::optional<TColor> GreenShade(int i) {
    return Shade(i, false, true, false);
}
std::optional<TColor> BlueShade(int i) {
    return Shade(i, false, false, true);
}
std::optional<TColor> CyanShade(int i) {
    return Shade(i, false, true, true);
}
std::optional<TColor> MagentaShade(int i) {
    return Shade(i, true, false, true);
}
std::optional<TColor> YellowShade(int i) {
    return Shade(i, true, true, false);
}

std::optional<TColor> GrayShade(int i) {
    if (i < 0 || i > 255)
        return std::nullopt;
    const auto level = static_cast<std::uint8_t>(i);
    return ColorFromRGB(level, level, level);
}

void InitializeColorTables() {
    (void)ColorTables();
}

const TColorTables& ColorTables() {
    // Initialised by the first call, even if several threads arrive together; the reference stays
    // valid until the program's statics are destroyed.
    static const TColorTables tables = BuildColorTables();
    return tables;
}

const TColorTable& ColorTableOf(TColorTableType type) {
    // A type past the last table makes at() throw, so ColorTableHasColors and MakeColorTable check
    // the type before they call this.
    return ColorTables().at(static_cast<std::size_t>(type));
}

int ColorTableLength(const TColorTable& table) {
    return static_cast<int>(table.Colors.size());
}

bool ColorTableHasColors(TColorTableType type, std::int32_t n) {
    if (IsUndefinedInteger(n) || n < 1 || static_cast<int>(type) >= ColorTableTypeCount)
        return false;
    return n <= ColorTableLength(ColorTableOf(type));
}

TResultCode MakeColorTable(TColorTable& table, TColorTableType type, std::int32_t n) {
    // Checked before anything is written, so a type out of range also leaves the table untouched.
    if (n < 1 || static_cast<int>(type) >= ColorTableTypeCount)
        return ResultOutOfRange;
    const TColorTable& source = ColorTableOf(type);
    const int length = ColorTableLength(source);
    const int m = std::min(n, length);
    // The name is copied as it is and still shows the source's count, such as 256 when only 16
    // colours are taken.
    table.TextName = source.TextName;
    table.MaskColor = source.MaskColor;
    table.Colors.resize(static_cast<std::size_t>(m));
    table.Values.assign(static_cast<std::size_t>(m), 0.0);
    // Four colours from a table of 256 are entries 0, 64, 128 and, set after the loop, 255. With m
    // equal to the length each index maps to itself. With m = 1 the loop does not run and the
    // single colour is the source's last.
    for (int i = 0; i + 1 < m; ++i)
        table.Colors[static_cast<std::size_t>(i)] =
            source.Colors[static_cast<std::size_t>(Round(static_cast<double>(length) * i / m))];
    table.Colors[static_cast<std::size_t>(m - 1)] = source.Colors.back();
    return ResultOK;
}
