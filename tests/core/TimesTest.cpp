/*
 * Checks how clock texts become fractions of a day and whole milliseconds, the means and
 * differences built on them, the running sum of elapsed time, the date and time texts, and timers
 * set in seconds. Times are compared as fractions of a day, so 0.5 is noon, and UndefinedFloat is
 * expected where a text gives no time. The elapsed-time tests carry a sum and a previous time from
 * call to call: a Try function starts both and the Add functions move them on, so the order of
 * calls within such a test matters.
 */
#include "toolbox/MyStrings.h"
#include "toolbox/MyTime.h"

#include <QRegularExpression>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace {

// Compared with == and != below, which works because this marker equals itself; a NaN would not.
constexpr double U = UndefinedFloat;
constexpr double Hour = 1.0 / 24.0;
// A day has 24 * 60 * 60 * 1000 = 86400000 milliseconds.
constexpr double Millisecond = 1.0 / 86400000.0;
// Differences and sums of day fractions carry rounding; far below a millisecond.
constexpr double SumTolerance = 1e-12;

// Pins the month names to the C locale's English ones for the test's lifetime.
class TimeLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null locale only asks for the current setting. The answer is copied into a string
        // because the next setlocale call may overwrite the buffer it points to.
        Previous = std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_TIME, "C");
    }
    // The locale belongs to the whole process, so without this the tests that run later would
    // inherit "C".
    void TearDown() override { std::setlocale(LC_TIME, Previous.c_str()); }

private:
    std::string Previous;
};

} // namespace

TEST(TimeTextToTime, ReadsTimesOfDay) {
    // Colon, point, blank and comma all separate the parts. Three parts are required and a fourth
    // is optional; two or five give no time. The fourth is a count up to 999, not a decimal
    // fraction: ".5" is 5 ms, ".250" is 250 ms and ".1000" is refused. 24:00:00 is refused too, so
    // the latest time is one millisecond before 1.0.
    const std::pair<QString, double> rows[] = {
        {"12:00:00", 0.5},
        {"12:00:00.5", 0.5 + 5 * Millisecond}, // the fourth part counts milliseconds
        {"12.00.00", 0.5},
        {"12 00 00", 0.5},
        {"12,00,00", 0.5},
        {" 12 : 00 : 00 ", 0.5},
        {"0:0:0", 0.0},
        {"06:00:00.250", 0.25 + 250 * Millisecond},
        {"23:59:59.999", 1.0 - Millisecond},
        {"24:00:00", U},
        {"12:60:00", U},
        {"12:00:60", U},
        {"12:00:00.1000", U},
        {"-1:00:00", U},
        {"12:00", U},
        {"12:00:00:00:00", U},
        {"12:xx:00", U},
        {"12:00:00 PM", U},
        {"", U},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_DOUBLE_EQ(TimeTextToTime(text), expected) << text.toStdString();
        // The same time in whole milliseconds.
        const std::optional<std::int32_t> milliseconds = TimeTextToMilliseconds(text);
        // Both functions must accept and refuse the same texts. The assertion stops the test
        // before an empty optional could be read.
        ASSERT_EQ(milliseconds.has_value(), expected != U) << text.toStdString();
        if (milliseconds) {
            // The product carries rounding, so it is brought to the nearest integer first:
            // 06:00:00.250 gives 21600000 + 250 = 21600250.
            EXPECT_EQ(*milliseconds, std::llround(expected * 86400000)) << text.toStdString();
        }
    }
}

TEST(MeanTime, TakesTheSecondTimeOnTheNextDayWhenEarlier) {
    // 01:00 is earlier than 23:00 and counts as 25:00, so the mean is 24:00. It stays 1.0 and is
    // not folded back to 0.
    EXPECT_DOUBLE_EQ(MeanTime("23:00:00", "01:00:00"), 1.0);
    EXPECT_DOUBLE_EQ(MeanTime("01:00:00", "03:00:00"), 2 * Hour);
    // Equal times are not a day apart: the mean is 01:00, not 13:00.
    EXPECT_DOUBLE_EQ(MeanTime("01:00:00", "01:00:00"), Hour);
    EXPECT_EQ(MeanTime("01:00:00", "xx"), U);
    EXPECT_EQ(MeanTime("", "01:00:00"), U);
}

TEST(IntervalCentreDifference, CrossesMidnight) {
    // The centres are 22:30 and 01:30 of the next day, three hours apart.
    EXPECT_NEAR(IntervalCentreDifference("22:00:00", "23:00:00", "01:00:00", "02:00:00"), 3 * Hour,
                SumTolerance);
    EXPECT_NEAR(IntervalCentreDifference("01:00:00", "02:00:00", "03:00:00", "05:00:00"),
                2.5 * Hour, SumTolerance);
    // Second interval crossing midnight: its centre is midnight of the next day, 1.0.
    EXPECT_NEAR(IntervalCentreDifference("21:00:00", "22:00:00", "23:00:00", "01:00:00"),
                2.5 * Hour, SumTolerance);
    // First centre later in the day than the second: the second is on the next day.
    EXPECT_NEAR(IntervalCentreDifference("23:00:00", "23:30:00", "00:15:00", "00:45:00"),
                1.25 * Hour, SumTolerance);
    // One unreadable text of the four is enough to leave the difference undefined.
    EXPECT_EQ(IntervalCentreDifference("22:00:00", "23:00:00", "01:00:00", ""), U);
}

TEST(ElapsedTimeSum, WrapsPastMidnight) {
    // Both start at an odd value to show that TryTimeText overwrites them rather than adding to
    // what it finds.
    double sum = 99.0;
    double previous = 99.0;
    ASSERT_EQ(TryTimeText(sum, previous, "23:30:00"), ResultOK);
    EXPECT_EQ(sum, 0.0);
    EXPECT_NEAR(previous, 23.5 * Hour, SumTolerance);

    // 00:30 is earlier than 23:30 and so belongs to the next day: 24.5 h - 23.5 h adds one hour.
    // The previous time is kept as 00:30, not as 24:30, ready for the next comparison.
    ASSERT_EQ(AddTimeStep(sum, previous, "00:30:00"), ResultOK);
    EXPECT_NEAR(sum, Hour, SumTolerance);
    EXPECT_NEAR(previous, 0.5 * Hour, SumTolerance);

    // A file without a time changes nothing.
    EXPECT_EQ(AddTimeStep(sum, previous, "no time"), ResultNoTimeInformation);
    EXPECT_NEAR(sum, Hour, SumTolerance);
    EXPECT_NEAR(previous, 0.5 * Hour, SumTolerance);

    // Counts from 00:30, the last readable time, which shows that the failed step left it in
    // place: 1 h + 2 h = 3 h.
    ASSERT_EQ(AddTimeStep(sum, previous, "02:30:00"), ResultOK);
    EXPECT_NEAR(sum, 3 * Hour, SumTolerance);
}

TEST(ElapsedTimeSum, ASumWithoutAStartStaysUnchanged) {
    double sum = 5.0;
    double previous = 5.0;
    // A failed start still resets the sum to 0 and marks the previous time undefined. That mark
    // makes the next step fail although its own text is a good time.
    EXPECT_EQ(TryTimeText(sum, previous, "25:00:00"), ResultNoTimeInformation);
    EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(previous, U);
    EXPECT_EQ(AddTimeStep(sum, previous, "01:00:00"), ResultNoTimeInformation);
    EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(previous, U);
}

TEST(ElapsedTimeSum, OfMeanTimes) {
    double sum = 0.0;
    double previous = 0.0;
    // First measurement 23:00 to 01:00: its centre is midnight, kept as 1.0.
    ASSERT_EQ(TryMeanTime(sum, previous, "23:00:00", "01:00:00"), ResultOK);
    EXPECT_NEAR(previous, 1.0, SumTolerance);
    // The new centre, 02:00, is less than the previous 1.0 and is taken on the next day: 26 h - 24
    // h = 2 h.
    ASSERT_EQ(AddMeanTimeStep(sum, previous, "01:00:00", "03:00:00"), ResultOK);
    EXPECT_NEAR(sum, 2 * Hour, SumTolerance);
    EXPECT_NEAR(previous, 2 * Hour, SumTolerance);
    EXPECT_EQ(AddMeanTimeStep(sum, previous, "01:00:00", ""), ResultNoTimeInformation);
    EXPECT_EQ(TryMeanTime(sum, previous, "x", "01:00:00"), ResultNoTimeInformation);
}

TEST_F(TimeLocaleTest, DateAndTimeTexts) {
    EXPECT_EQ(DateText(QDate(2014, 3, 5)), "05-Mar-2014");
    EXPECT_EQ(DateText(QDate(1999, 12, 31)), "31-Dec-1999");
    // The 999 milliseconds are cut off, not rounded up to 07:05:04.
    EXPECT_EQ(TimeText(QTime(7, 5, 3, 999)), "07:05:03");
    EXPECT_EQ(TimeText(QTime(23, 59, 0)), "23:59:00");

    const QRegularExpression datePattern("^[0-3][0-9]-[A-Z][a-z][a-z]-[0-9]{4}$");
    // The clock moves on between calls, so only the form of the text can be checked, not its
    // value.
    EXPECT_TRUE(datePattern.match(CurrentDateText()).hasMatch()) << CurrentDateText().toStdString();
    const QRegularExpression timePattern("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$");
    EXPECT_TRUE(timePattern.match(CurrentTimeText()).hasMatch()) << CurrentTimeText().toStdString();
}

TEST(Timers, StartStopAndRetime) {
    QTimer timer;
    ASSERT_EQ(StartTimer(timer, 1.5), ResultOK);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1500);

    // A running timer keeps running with the new interval.
    ASSERT_EQ(SetTimerSeconds(timer, 0.25), ResultOK);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 250);

    StopTimer(timer);
    EXPECT_FALSE(timer.isActive());
    // A stopped one stays stopped.
    ASSERT_EQ(SetTimerSeconds(timer, 999), ResultOK);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.interval(), 999000);

    // 0.4 ms becomes 0 and is still accepted, while 12.6 ms below becomes 13.
    ASSERT_EQ(SetTimerSeconds(timer, 0.0004), ResultOK); // rounded to whole milliseconds
    EXPECT_EQ(timer.interval(), 0);
    ASSERT_EQ(SetTimerSeconds(timer, 0.0126), ResultOK);
    EXPECT_EQ(timer.interval(), 13);
}

TEST(Timers, IntervalsOutOfRangeLeaveTheTimerAsItWas) {
    QTimer timer;
    // An interval that none of the refused calls could produce, so that a write by one of them
    // would show.
    timer.setInterval(700);
    // 3.0e6 seconds are 3e9 milliseconds, more than the 2147483647 that the timer's int interval
    // can hold. NaN needs its own case because it compares false with both ends of a range.
    for (double seconds : {-1.0, -0.001, 3.0e6, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(StartTimer(timer, seconds), ResultOutOfRange) << seconds;
        EXPECT_EQ(SetTimerSeconds(timer, seconds), ResultOutOfRange) << seconds;
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(timer.interval(), 700);
    }
}
