#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

// JSON text to a box value: objects become maps, arrays lists, integer literals qint64 (tag 1),
// other numbers double (tag 2). Throws StoreError on text that is not one JSON value.
QVariant boxValueFromJson(const QString &text);

// A box value as JSON for display: bytes and typed lists become arrays, dates ISO 8601 text,
// big integers their digits as text, NaN and infinities the texts "NaN", "Infinity", "-Infinity".
QJsonValue jsonFromBoxValue(const QVariant &value);
