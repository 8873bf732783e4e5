/*
 * Checks the built-in colour tables, the shade functions, and the shorter tables that
 * MakeColorTable() picks out of the built-in ones. The first test pins entries, lengths and mask
 * colours to literal values; later tests take ColorTableOf() as the reference and compare derived
 * tables with it. Colours are mostly compared as text through RGB(), so a failure shows the three
 * channels. Requests outside a function's range must be refused, and a refused MakeColorTable()
 * call must leave the colours of the table it was given alone.
 */
#include "TestSupport.h"
#include "toolbox/MyColors.h"

#include <gtest/gtest.h>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Gives "red,green,blue" in decimal, for example "255,128,0", where a bare TColor would print as
// one packed number.
std::string RGB(TColor color) {
    return std::to_string(ColorRed(color)) + "," + std::to_string(ColorGreen(color)) + "," +
           std::to_string(ColorBlue(color));
}

// Goes through ColorFromRGB() and back, so expected and actual colours are split by the same
// accessors.
std::string RGB(int red, int green, int blue) {
    return RGB(ColorFromRGB(red, green, blue));
}

TEST(ColorTables, SizesMaskColoursAndFixedEntries) {
    struct TCase {
        TColorTableType Type;
        int Index;
        int Red, Green, Blue;
    };
    // The Jet entries follow a slope of 255 / 64 per entry. At 126 red has climbed 31 steps from
    // entry 95, 31 · 255 / 64 = 123.5, rounded to 124. At 127 red and blue are both 127.5; red is
    // listed as 128 but blue as 127, which makes this the entry off the rule. Gray 2 is Gray 1
    // reversed, 255 - index, so entry 100 is 155.
    const TCase cases[] = {
        // The small table in full: four greys, then blues, cyan, magentas, reds, greens, yellow.
        {ColorTableTypeSmall, 0, 0, 0, 0},
        {ColorTableTypeSmall, 1, 64, 64, 64},
        {ColorTableTypeSmall, 2, 128, 128, 128},
        {ColorTableTypeSmall, 3, 192, 192, 192},
        {ColorTableTypeSmall, 4, 0, 0, 128},
        {ColorTableTypeSmall, 5, 0, 0, 255},
        {ColorTableTypeSmall, 6, 128, 128, 255},
        {ColorTableTypeSmall, 7, 0, 255, 255},
        {ColorTableTypeSmall, 8, 128, 0, 128},
        {ColorTableTypeSmall, 9, 255, 0, 255},
        {ColorTableTypeSmall, 10, 255, 128, 255},
        {ColorTableTypeSmall, 11, 128, 0, 0},
        {ColorTableTypeSmall, 12, 255, 0, 0},
        {ColorTableTypeSmall, 13, 255, 128, 128},
        {ColorTableTypeSmall, 14, 0, 128, 128},
        {ColorTableTypeSmall, 15, 0, 128, 0},
        {ColorTableTypeSmall, 16, 0, 255, 0},
        {ColorTableTypeSmall, 17, 255, 255, 0},
        // Rainbow: every fixed entry.
        {ColorTableTypeRainbow, 0, 0, 0, 0},
        {ColorTableTypeRainbow, 16, 0, 0, 35},
        {ColorTableTypeRainbow, 29, 0, 0, 63},
        {ColorTableTypeRainbow, 30, 0, 1, 65},
        {ColorTableTypeRainbow, 32, 0, 6, 70},
        {ColorTableTypeRainbow, 46, 0, 53, 100},
        {ColorTableTypeRainbow, 48, 0, 60, 100},
        {ColorTableTypeRainbow, 64, 0, 113, 100},
        {ColorTableTypeRainbow, 75, 0, 150, 100},
        {ColorTableTypeRainbow, 76, 0, 150, 94},
        {ColorTableTypeRainbow, 80, 0, 150, 83},
        {ColorTableTypeRainbow, 90, 0, 150, 50},
        {ColorTableTypeRainbow, 96, 0, 146, 29},
        {ColorTableTypeRainbow, 104, 0, 140, 2},
        {ColorTableTypeRainbow, 105, 1, 140, 0},
        {ColorTableTypeRainbow, 112, 64, 118, 0},
        {ColorTableTypeRainbow, 128, 168, 39, 0},
        {ColorTableTypeRainbow, 134, 199, 1, 0},
        {ColorTableTypeRainbow, 135, 200, 1, 0},
        {ColorTableTypeRainbow, 144, 205, 24, 0},
        {ColorTableTypeRainbow, 160, 214, 63, 0},
        {ColorTableTypeRainbow, 176, 222, 102, 0},
        {ColorTableTypeRainbow, 192, 231, 144, 0},
        {ColorTableTypeRainbow, 208, 240, 183, 0},
        {ColorTableTypeRainbow, 224, 248, 223, 0},
        {ColorTableTypeRainbow, 236, 254, 252, 0},
        {ColorTableTypeRainbow, 237, 254, 253, 0},
        {ColorTableTypeRainbow, 238, 255, 251, 0},
        {ColorTableTypeRainbow, 239, 255, 253, 0},
        {ColorTableTypeRainbow, 240, 255, 255, 9},
        {ColorTableTypeRainbow, 255, 255, 255, 255},
        // Jet: the corners of its rule, a half rounded up, and the one entry off the rule.
        {ColorTableTypeJet, 0, 0, 0, 131},
        {ColorTableTypeJet, 31, 0, 0, 255},
        {ColorTableTypeJet, 63, 0, 128, 255},
        {ColorTableTypeJet, 95, 0, 255, 255},
        {ColorTableTypeJet, 126, 124, 255, 131},
        {ColorTableTypeJet, 127, 128, 255, 127},
        {ColorTableTypeJet, 128, 131, 255, 124},
        {ColorTableTypeJet, 159, 255, 255, 0},
        {ColorTableTypeJet, 223, 255, 0, 0},
        {ColorTableTypeJet, 255, 128, 0, 0},
        {ColorTableTypeGray1, 0, 0, 0, 0},
        {ColorTableTypeGray1, 100, 100, 100, 100},
        {ColorTableTypeGray1, 255, 255, 255, 255},
        {ColorTableTypeGray2, 0, 255, 255, 255},
        {ColorTableTypeGray2, 100, 155, 155, 155},
        {ColorTableTypeGray2, 255, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        const TColorArray& colors = ColorTableOf(c.Type).Colors;
        // ASSERT, not EXPECT: with a table that is too short the test must stop here, before the
        // next line reads past its end.
        ASSERT_LT(c.Index, static_cast<int>(colors.size()));
        EXPECT_EQ(RGB(colors[c.Index]), RGB(c.Red, c.Green, c.Blue))
            << "table " << int(c.Type) << " entry " << c.Index;
    }

    // The mask colour is stored beside the colours and does not count towards the length: the
    // small table has 18 entries, and its white mask colour is not one of them.
    const struct {
        TColorTableType Type;
        int Length;
        TColor Mask;
    } tables[] = {
        {ColorTableTypeSmall, 18, ColorFromRGB(255, 255, 255)},
        {ColorTableTypeRainbow, 256, ColorFromRGB(128, 128, 255)},
        {ColorTableTypeJet, 256, ColorFromRGB(255, 255, 255)},
        {ColorTableTypeGray1, 256, ColorFromRGB(255, 255, 0)},
        {ColorTableTypeGray2, 256, ColorFromRGB(255, 255, 0)},
    };
    for (const auto& table : tables) {
        const TColorTable& built = ColorTableOf(table.Type);
        EXPECT_EQ(ColorTableLength(built), table.Length) << int(table.Type);
        EXPECT_EQ(RGB(built.MaskColor), RGB(table.Mask)) << int(table.Type);
        // A built-in table has one value per colour, all still zero.
        EXPECT_EQ(built.Values, TFloat1DArray(table.Length, 0.0)) << int(table.Type);
    }
}

// Between its fixed entries the rainbow never overshoots: red only rises, and each channel
// stays between the values of the entries around it (checked here as the steps' signs).
TEST(ColorTables, RainbowRunsStraightBetweenItsEntries) {
    const TColorArray& colors = ColorTableOf(ColorTableTypeRainbow).Colors;
    // Green climbs to 150, falls to 1 at entry 134 and climbs again to 255. Red may never fall,
    // but for green at least one fall is required, so a table in which green only rises would
    // fail.
    int greenFalls = 0;
    for (std::size_t i = 1; i < colors.size(); ++i) {
        EXPECT_GE(ColorRed(colors[i]), ColorRed(colors[i - 1])) << i;
        if (ColorGreen(colors[i]) < ColorGreen(colors[i - 1]))
            ++greenFalls;
    }
    EXPECT_GT(greenFalls, 0);
    // 100 is the highest blue among the fixed entries before 240. From there blue goes from 9 to
    // 255 within 15 entries, so the limit cannot hold for the whole table.
    for (std::size_t i = 0; i < 240; ++i)
        EXPECT_LE(ColorBlue(colors[i]), 100) << i; // blue rises to 255 only at the end
}

// The number in brackets must match the table's length, 18 or 256, and the word after it follows
// the language. The two blanks before the bracket and the tilde in the Spanish text belong to the
// expected string.
TEST(ColorTables, NamesCarryTheNumberOfColours) {
    EXPECT_EQ(LanguageTextOf(ColorTableOf(ColorTableTypeGray1).TextName, English),
              u"Gray 1  (256 colors)"_s);
    EXPECT_EQ(LanguageTextOf(ColorTableOf(ColorTableTypeGray1).TextName, German),
              u"Grau 1  (256 Farben)"_s);
    EXPECT_EQ(LanguageTextOf(ColorTableOf(ColorTableTypeSmall).TextName, German),
              u"Klein  (18 Farben)"_s);
    EXPECT_EQ(LanguageTextOf(ColorTableOf(ColorTableTypeRainbow).TextName, English),
              u"Rainbow  (256 colors)"_s);
    EXPECT_EQ(LanguageTextOf(ColorTableOf(ColorTableTypeJet).TextName, Spanish),
              u"~Jet  (256 colores)"_s);
}

// Below zero the main channels are darkened to 255 + n, so -127 gives 128 and -255 gives black.
// Above zero the other channels are raised to n, so 128 gives (255, 128, 128) and 255 gives white.
// Gray has no pure colour in the middle and simply uses n for all three channels.
TEST(ColorTables, RampsAndTheirDomains) {
    EXPECT_EQ(RGB(*RedShade(-127)), RGB(128, 0, 0));
    EXPECT_EQ(RGB(*RedShade(0)), RGB(255, 0, 0));
    EXPECT_EQ(RGB(*RedShade(128)), RGB(255, 128, 128));
    EXPECT_EQ(RGB(*CyanShade(-127)), RGB(0, 128, 128));
    EXPECT_EQ(RGB(*MagentaShade(-255)), RGB(0, 0, 0));
    EXPECT_EQ(RGB(*YellowShade(255)), RGB(255, 255, 255));
    EXPECT_EQ(RGB(*GrayShade(64)), RGB(64, 64, 64));
    EXPECT_EQ(RGB(ColorOrange), RGB(255, 127, 0));
    // The shades return an optional that is empty outside the domain, here one step beyond each
    // end. Dereferencing it, as above, is valid only for arguments inside: from -255 to 255 for
    // colours, from 0 to 255 for gray.
    EXPECT_FALSE(GreenShade(-256));
    EXPECT_FALSE(BlueShade(256));
    EXPECT_FALSE(GrayShade(-1));
    EXPECT_FALSE(GrayShade(256));
}

TEST(ColorTables, MakeColorTableTakesEvenlySpacedColoursEndingWithTheLast) {
    TColorTable table;
    // Asking for more colours than the table has is not an error: 1000 is cut down to the 18
    // available, and the result equals the built-in table.
    ASSERT_EQ(MakeColorTable(table, ColorTableTypeSmall, 1000), ResultOK);
    EXPECT_EQ(table.Colors, ColorTableOf(ColorTableTypeSmall).Colors);
    EXPECT_EQ(table.Values, TFloat1DArray(18, 0.0));
    EXPECT_EQ(table.TextName, ColorTableOf(ColorTableTypeSmall).TextName);
    EXPECT_EQ(table.MaskColor, ColorTableOf(ColorTableTypeSmall).MaskColor);

    // With a single colour the rule for the last entry wins over the one for the first: the result
    // is yellow, entry 17, not black, entry 0.
    ASSERT_EQ(MakeColorTable(table, ColorTableTypeSmall, 1), ResultOK);
    ASSERT_EQ(table.Colors.size(), 1u);
    EXPECT_EQ(RGB(table.Colors[0]), RGB(255, 255, 0));
    ASSERT_EQ(MakeColorTable(table, ColorTableTypeGray1, 1), ResultOK);
    EXPECT_EQ(RGB(table.Colors[0]), RGB(255, 255, 255));

    ASSERT_EQ(MakeColorTable(table, ColorTableTypeGray2, 2), ResultOK);
    ASSERT_EQ(table.Colors.size(), 2u);
    EXPECT_EQ(RGB(table.Colors[0]), RGB(255, 255, 255));
    EXPECT_EQ(RGB(table.Colors[1]), RGB(0, 0, 0));

    // Source colours Round(256 * i / 4) = 0, 64, 128, then the last.
    ASSERT_EQ(MakeColorTable(table, ColorTableTypeRainbow, 4), ResultOK);
    // The formula alone would give Round(256 · 3 / 4) = 192 for the fourth colour; the last entry,
    // 255, takes its place so that the full range is covered.
    const TColorArray& rainbow = ColorTableOf(ColorTableTypeRainbow).Colors;
    EXPECT_EQ(table.Colors, (TColorArray{rainbow[0], rainbow[64], rainbow[128], rainbow[255]}));
    // Round(18 * 1 / 4) = Round(4.5) = 4: halves go to the even neighbour.
    ASSERT_EQ(MakeColorTable(table, ColorTableTypeSmall, 4), ResultOK);
    // Index 2 gives Round(18 · 2 / 4) = 9, and index 3 is again replaced by the last entry, 17.
    const TColorArray& small = ColorTableOf(ColorTableTypeSmall).Colors;
    EXPECT_EQ(table.Colors, (TColorArray{small[0], small[4], small[9], small[17]}));

    // A real copy, since a reference would compare the table with itself. It holds four colours of
    // the small table, so a Jet call that wrote anything before refusing the count of 0 would be
    // noticed.
    const TColorTable before = table;
    EXPECT_EQ(MakeColorTable(table, ColorTableTypeJet, 0), ResultOutOfRange);
    EXPECT_EQ(table.Colors, before.Colors);
}

// True from 1 up to the table's length, both included. This is stricter than MakeColorTable(): 19
// colours of the small table are denied here, whereas there a larger number is cut down. Zero,
// negative and undefined numbers are denied as well.
TEST(ColorTables, HasColors) {
    const struct {
        TColorTableType Type;
        std::int32_t N;
        bool Expected;
    } cases[] = {
        {ColorTableTypeSmall, 18, true},   {ColorTableTypeSmall, 19, false},
        {ColorTableTypeSmall, 0, false},   {ColorTableTypeSmall, UndefinedInteger, false},
        {ColorTableTypeSmall, 1, true},    {ColorTableTypeRainbow, 256, true},
        {ColorTableTypeGray2, 257, false}, {ColorTableTypeJet, -3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorTableHasColors(c.Type, c.N), c.Expected) << int(c.Type) << " " << c.N;
}

} // namespace
