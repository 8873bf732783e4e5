/*
 * Formats dates and times as fixed-width text and runs Qt timers on intervals given in seconds.
 * The text routines pad numbers with zeros, so columns line up, and take the month name from the C
 * library's locale. StartTimer and SetTimerSeconds both convert through timerMilliseconds first
 * and touch the timer only when that succeeds.
 */
#include "toolbox/MyTime.h"

#include "toolbox/MyMath.h"

#include <array>
#include <ctime>
#include <optional>

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The month's abbreviation in the regional settings; QLocale is not used, since the program
// sets Qt's default locale to C for numbers.
QString shortMonthName(int month) {
    std::tm moment{};
    // tm_mon counts from 0, so March (3) is stored as 2.
    moment.tm_mon = month - 1;
    moment.tm_mday = 1;
    std::array<char, 64> name{};
    const std::size_t length = std::strftime(name.data(), name.size(), "%b", &moment);
    return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(length));
}

std::optional<int> timerMilliseconds(double seconds) {
    // Rounds 1.5 s to 1500 ms. The limit is the 32-bit millisecond count, about 2147483 s. Zero is
    // accepted, and gives a timer that fires as soon as the event loop is idle.
    const std::optional<std::int32_t> milliseconds = RoundToInt32(seconds * 1000.0);
    if (!milliseconds || *milliseconds < 0)
        return std::nullopt;
    return *milliseconds;
}

} // namespace

QString DateText(const QDate& date) {
    return twoDigits(date.day()) + u'-' + shortMonthName(date.month()) + u'-' +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString CurrentDateText() {
    return DateText(QDate::currentDate());
}

QString TimeText(const QTime& time) {
    return twoDigits(time.hour()) + u':' + twoDigits(time.minute()) + u':' +
           twoDigits(time.second());
}

QString CurrentTimeText() {
    return TimeText(QTime::currentTime());
}

TResultCode StartTimer(QTimer& timer, double seconds) {
    const std::optional<int> milliseconds = timerMilliseconds(seconds);
    if (!milliseconds)
        return ResultOutOfRange;
    timer.start(*milliseconds);
    return ResultOK;
}

void StopTimer(QTimer& timer) {
    timer.stop();
}

TResultCode SetTimerSeconds(QTimer& timer, double seconds) {
    const std::optional<int> milliseconds = timerMilliseconds(seconds);
    if (!milliseconds)
        return ResultOutOfRange;
    // A running timer starts its new interval from now.
    timer.setInterval(*milliseconds);
    return ResultOK;
}
