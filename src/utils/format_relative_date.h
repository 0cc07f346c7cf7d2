#pragma once

#include <QString>
#include <QVariant>

// How long ago a backend timestamp was, measured against Clock::now(): "방금" under a minute
// (or in the future), "N분 전", "N시간 전", and from a day on the date and time on two lines
// ("yy-MM-dd\nHH:mm:ss" in the computer's local time zone; a text without an offset as written).
// Nothing, the empty text or a text that is not a timestamp gives the empty text.
QString formatRelativeDateTime(const QVariant &value);
