#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// JSON as the rest of the program wants it: whole numbers become qint64 (so ids compare as
// integers, not doubles), objects QVariantMap, arrays QVariantList.
QVariant jsonToVariant(const QJsonValue &value);
QVariantMap jsonToMap(const QJsonObject &object);

// Parses any JSON text, scalars included (a function may answer a bare number or string).
// Nothing when the text is not JSON.
std::optional<QJsonValue> parseJsonText(const QByteArray &text);
