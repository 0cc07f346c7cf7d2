/*
 * Turns parsed JSON into QVariant trees: jsonToVariant and jsonToMap call each other to convert
 * arrays and objects item by item, down to scalars. parseJsonText is separate. It parses the text
 * inside a one-element array, so a top-level scalar is accepted, and then unwraps that single
 * item.
 */
#include "backend/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariantList>

#include <cmath>

QVariant jsonToVariant(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // For example, 3.0 becomes qint64 3, while 2.5 and 1e19 (integral but out of range) stay
        // doubles.
        const double d = value.toDouble();
        // 2^63 itself is not representable as qint64, hence the strict upper bound.
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return value.toInteger(static_cast<qint64>(d));
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = value.toArray();
        list.reserve(array.size());
        for (const QJsonValue &item : array)
            list.append(jsonToVariant(item));
        return list;
    }
    case QJsonValue::Object:
        return jsonToMap(value.toObject());
    }
    return {};
}

QVariantMap jsonToMap(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), jsonToVariant(it.value()));
    return map;
}

std::optional<QJsonValue> parseJsonText(const QByteArray &text)
{
    // QJsonDocument only takes an object or an array at the top; wrapping lets a scalar through.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    // Empty text becomes "[]", which has no item and is rejected below.
    wrapped.append('[').append(text).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray array = doc.array();
    // Text such as `1,2` parses as a two-item array once wrapped, so anything other than exactly
    // one item is rejected.
    if (array.size() != 1)
        return std::nullopt;
    return array.first();
}
