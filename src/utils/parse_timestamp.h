#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// Reads the backend's ISO-8601 timestamps ("2024-03-05T10:00:00.123456+09:00", a bare date,
// a space instead of 'T'). A text with 'Z' or an offset gives the UTC time; a text without one is
// local time. Nothing for anything else, so a bad cell cannot take a screen down.
std::optional<QDateTime> parseTimestamp(const QString &text);
// Nothing or null gives nothing as well.
std::optional<QDateTime> parseTimestamp(const QVariant &value);
