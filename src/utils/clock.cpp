/*
 * now() answers the time given to setFixed until reset() clears it, and otherwise the real current
 * time.
 */
#include "utils/clock.h"

#include <optional>

namespace {
std::optional<QDateTime> fixedNow;
}

QDateTime Clock::now()
{
    return fixedNow ? *fixedNow : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &now)
{
    fixedNow = now;
}

void Clock::reset()
{
    fixedNow.reset();
}
