#pragma once

#include <QDateTime>

// The one source of "now" for anything that depends on the time of day, so tests can fix it.
class Clock
{
public:
    static QDateTime now();
    static void setFixed(const QDateTime &now);
    static void reset();
};
