#pragma once

// Texts of the current date and time for written files, log lines and printed pages, and the
// timers of the viewers and lists.

#include "toolbox/MySystem.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QTimer>

// "dd-mmm-yyyy": the month's short name follows the system's regional settings (the C
// library's LC_TIME, taken from the environment when the application starts), for example
// 05-Mar-2014 in English.
QString CurrentDateText();
QString DateText(const QDate& date);

// "hh:nn:ss" on the 24-hour clock.
QString CurrentTimeText();
QString TimeText(const QTime& time);

// Interval in seconds, rounded to whole milliseconds. A negative interval, one beyond what a
// timer holds (about 24 days) or no number gives ResultOutOfRange and leaves the timer as it
// was.
TResultCode StartTimer(QTimer& timer, double seconds);
void StopTimer(QTimer& timer);
// Re-times the timer and keeps it running or stopped as it was.
TResultCode SetTimerSeconds(QTimer& timer, double seconds);
