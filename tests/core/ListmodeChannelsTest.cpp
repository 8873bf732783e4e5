/*
 * Checks how a channel table turns widths in seconds into whole ticks of its time base. Table
 * builds a table from a tick length and a list of widths, and Ends reads the channel ends back in
 * ticks, so that tests can compare whole numbers where rounding matters. The tests then change an
 * input, such as a width, the channel count, the width law or the time base, and look at the
 * recalculated starts, ends, texts and error marks.
 */
#include "accessories/ListmodeChannels.h"

#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The time base and the channel count are set first, because a width needs a channel to go into
// and a tick to be rounded to. The count is checked with EXPECT_TRUE, since ASSERT_TRUE does not
// compile in a function that returns a value.
TListmodeChannelTable Table(double timeBase, std::initializer_list<double> widths) {
    TListmodeChannelTable table;
    table.SetTimeBase(timeBase);
    EXPECT_TRUE(table.SetNumberOfChannels(static_cast<std::int32_t>(widths.size())));
    std::int32_t c = 0;
    for (const double width : widths)
        table.SetWidth(c++, width);
    return table;
}

std::vector<std::int64_t> Ends(const TListmodeChannelTable& table) {
    std::vector<std::int64_t> ends;
    for (const TOneChannelDef& def : table.ChannelDefs())
        ends.push_back(def.ChannelEndInt64);
    return ends;
}

TEST(ListmodeChannelsTest, WidthsAreQuantisedFromTheRoundedRunningSum) {
    struct TCase {
        const char* Name;
        double TimeBase;
        std::initializer_list<double> Widths;
        std::vector<std::int64_t> Ends;
    };
    // 0.0015 s at 1 us is 1500 ticks; 1.2e-7 s at 100 ns is 1.2 ticks, which rounds to 1.
    const TCase cases[] = {
        {"1 us ticks", 1e-6, {0.0015, 0.0015}, {1500, 3000}},
        {"one tick", 1e-7, {1.2e-7}, {1}},
    };
    for (const TCase& c : cases) {
        TListmodeChannelTable table = Table(c.TimeBase, c.Widths);
        EXPECT_EQ(Ends(table), c.Ends) << c.Name;
        EXPECT_EQ(table.MarkUnreadableWidths() == 0, true) << c.Name;
    }
    // Widths made together: halves go to the even tick, and the rounding does not add up
    // (2, 5, 8 rather than 2, 4, 6; ticks of 1 s, where a half is exact).
    TListmodeChannelTable halves = Table(1.0, {1.0, 1.0, 1.0});
    ASSERT_TRUE(halves.FillChannelWidths(ListmodeChannelsWidthLinear, ListmodeChannelsASec, 2.5,
                                         UndefinedFloat));
    EXPECT_EQ(Ends(halves), (std::vector<std::int64_t>{2, 5, 8}));
    // The second channel runs from tick 2 to tick 5, so its width reads 3 s although 2.5 s was
    // asked for.
    EXPECT_EQ(halves.Width(1), 3.0);

    // The first width becomes 1 tick, so channel 1 starts at tick 1 and ends at tick 4, with its
    // centre at 2.5 ticks. The texts show the rounded width, not the 1.2e-7 that was entered, and
    // numbering starts at 0.
    const TListmodeChannelTable table = Table(1e-7, {1.2e-7, 3e-7});
    EXPECT_EQ(table.WidthText(0), u"1.000000000e-7"_s);
    EXPECT_EQ(table.StartText(1), u"1.000000000e-7"_s);
    EXPECT_EQ(table.ChannelDefs()[1].ChannelWidthInt64, 3);
    EXPECT_DOUBLE_EQ(table.ChannelDefs()[1].ChannelCenter, 2.5e-7);
    EXPECT_EQ(table.NumberText(1), u"1"_s);
}

TEST(ListmodeChannelsTest, AnEmptyWidthEndsTheTable) {
    TListmodeChannelTable table = Table(1e-3, {0.5, 1.0, 2.0, 3.0, 4.0});
    // In ticks of 1 ms the widths before the gap end at 500 and 1500. Channel 2 therefore still
    // has a start, 1.5 s, but no end, which leaves channels 3 and 4 nothing to start from.
    table.SetWidth(2, UndefinedFloat);
    const TChannelDefs& defs = table.ChannelDefs();
    EXPECT_EQ(defs[1].ChannelEndInt64, 1500);
    EXPECT_DOUBLE_EQ(defs[2].ChannelStart, 1.5);
    EXPECT_EQ(defs[2].ChannelWidth, UndefinedFloat);
    EXPECT_EQ(table.WidthText(2), QString());
    for (const int c : {3, 4}) {
        EXPECT_EQ(defs[static_cast<std::size_t>(c)].ChannelStart, UndefinedFloat);
        EXPECT_EQ(table.StartText(c), QString());
        EXPECT_EQ(table.Width(c), 3.0 + c - 3); // as entered, unquantised
    }
    // Start marks the empty width, which counts as an error and stays until it is entered.
    EXPECT_EQ(table.MarkUnreadableWidths(), 1);
    EXPECT_EQ(table.WidthText(2), u"?"_s);
    // Recalculating alone must leave the mark in place.
    table.CalculateChannelDefs();
    EXPECT_TRUE(table.WidthMarked(2));
    table.SetWidth(2, 2.0);
    EXPECT_FALSE(table.WidthMarked(2));
    // 500 + 1000 + 2000 + 3000 + 4000 ms: the widths behind the gap were kept, so they count again
    // once it is filled.
    EXPECT_EQ(Ends(table).back(), 10500);
}

TEST(ListmodeChannelsTest, ChannelNumberKeepsTheFirstWidths) {
    TListmodeChannelTable table = Table(1e-3, {0.001, 0.002, 0.003});
    ASSERT_TRUE(table.SetNumberOfChannels(5));
    EXPECT_EQ(table.Width(2), 0.003);
    EXPECT_EQ(table.Width(3), UndefinedFloat);
    EXPECT_EQ(table.Width(4), UndefinedFloat);
    // Cutting back to three drops the two empty channels, and the ends are complete again: 1, 1 +
    // 2 and 3 + 3 ticks.
    ASSERT_TRUE(table.SetNumberOfChannels(3));
    EXPECT_EQ(table.ChannelDefs().size(), 3U);
    EXPECT_EQ(Ends(table), (std::vector<std::int64_t>{1, 3, 6}));
    // 9999 is the most; a typed 10000 or 0 changes nothing.
    EXPECT_FALSE(table.SetNumberOfChannels(10000));
    EXPECT_FALSE(table.SetNumberOfChannels(0));
    EXPECT_EQ(table.NumberOfChannels(), 3);
    EXPECT_TRUE(table.SetNumberOfChannels(MaximumChannelsNumber));
}

TEST(ListmodeChannelsTest, WidthLawsAndUnits) {
    TListmodeChannelTable table;
    ASSERT_TRUE(table.SetNumberOfChannels(100));
    table.SetTimeBase(1e-7);
    // A split unit shares one total among the channels: 50 Hz is a period of 0.02 s, which over
    // 100 channels gives 0.0002 s each. B may stay undefined, since the linear law does without
    // it.
    ASSERT_TRUE(table.FillChannelWidths(ListmodeChannelsWidthLinear, ListmodeChannelsAHzSplit, 50.0,
                                        UndefinedFloat));
    EXPECT_DOUBLE_EQ(table.Width(0), 0.0002);
    EXPECT_DOUBLE_EQ(table.Width(99), 0.0002);
    ASSERT_TRUE(table.FillChannelWidths(ListmodeChannelsWidthLinear, ListmodeChannelsASecSplit, 1.0,
                                        UndefinedFloat));
    EXPECT_DOUBLE_EQ(table.Width(7), 0.01);

    ASSERT_TRUE(table.SetNumberOfChannels(5));
    ASSERT_TRUE(table.FillChannelWidths(ListmodeChannelsWidthExponential, ListmodeChannelsASec,
                                        0.001, 0.1));
    // Width n is A * exp(B * n). Each expected end is rounded from the unrounded sum, so the
    // rounding errors of single channels do not pile up.
    double sum = 0.0;
    for (int n = 0; n < 5; ++n) {
        sum += 0.001 * std::exp(0.1 * n);
        EXPECT_EQ(table.ChannelDefs()[static_cast<std::size_t>(n)].ChannelEndInt64,
                  std::llround(sum / 1e-7))
            << n;
    }

    // A law switch empties A and B: nothing changes, whatever the unit.
    const std::vector<std::int64_t> before = Ends(table);
    for (const TListmodeChannelsA unit :
         {ListmodeChannelsASec, ListmodeChannelsASecSplit, ListmodeChannelsAHzSplit}) {
        EXPECT_FALSE(table.FillChannelWidths(ListmodeChannelsWidthLinear, unit, UndefinedFloat,
                                             UndefinedFloat));
        // The exponential law needs both values, so a usable A with an undefined B is refused as
        // well.
        EXPECT_FALSE(
            table.FillChannelWidths(ListmodeChannelsWidthExponential, unit, 0.001, UndefinedFloat));
    }
    EXPECT_EQ(Ends(table), before);
}

TEST(ListmodeChannelsTest, SourceChangeQuantisesTheShownWidthsAgain) {
    // 12.6 ticks of 100 ns round to 13: 1.3 us shown; at 1 us that is one tick.
    TListmodeChannelTable table = Table(1e-7, {1.26e-6, 1.26e-6});
    EXPECT_DOUBLE_EQ(table.Width(0), 1.3e-6);
    table.SetTimeBase(1e-6);
    EXPECT_EQ(Ends(table), (std::vector<std::int64_t>{1, 3}));
    // The second channel spans ticks 1 to 3, hence 2 us.
    EXPECT_DOUBLE_EQ(table.Width(1), 2e-6);
}

TEST(ListmodeChannelsTest, WidthsThatCannotBeQuantisedAreMarked) {
    // Below half a tick: 0 ticks, which would be a divisor later.
    TListmodeChannelTable table = Table(1e-7, {4e-8, 1e-6});
    // 4e-8 s is 0.4 ticks. The mark goes in front of the entered value, which stays readable,
    // whereas an empty width shows the mark alone.
    EXPECT_TRUE(table.WidthMarked(0));
    EXPECT_EQ(table.WidthText(0), u"?4.000000000e-8"_s);
    EXPECT_FALSE(table.WidthMarked(1));
    EXPECT_EQ(table.MarkUnreadableWidths(), 1);

    // Beyond the 64-bit tick range, and not finite: the channels after it get no start.
    for (const double width : {1e12, static_cast<double>(INFINITY)}) {
        // 1e12 s would be 1e19 ticks, above the 64-bit limit of about 9.22e18, and converting such
        // a double to an integer is undefined in C++.
        TListmodeChannelTable big = Table(1e-7, {1e-3, width, 1e-3});
        EXPECT_TRUE(big.WidthMarked(1));
        EXPECT_EQ(big.ChannelDefs()[2].ChannelStart, UndefinedFloat);
        EXPECT_EQ(big.MarkUnreadableWidths(), 1);
        EXPECT_TRUE(big.WidthText(1).startsWith(u'?'));
    }
}

} // namespace
