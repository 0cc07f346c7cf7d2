/*
 * Converts JSON text into box values and box values back into JSON for display. boxValueFromJson
 * parses one value by wrapping it in an array and unwrapping the single element. jsonFromBoxValue
 * dispatches on the value's meta type and recurses through lists and maps. The arrayOf helper
 * rewraps each item of a typed list in a QVariant so it goes through the same dispatch.
 */
#include "json_values.h"

#include "store/store_error.h"
#include "store/store_value_types.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

QVariant boxValueFromJson(const QString &text)
{
    // The JSON reader takes only arrays and objects at the top, so read the value as the single
    // element of an array.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(u"["_s.append(text).append(u"\n]"_s).toUtf8(), &error);
    // Wrapping also rejects several values: "1,2" becomes "[1,2\n]", a two-element array, so the
    // size check fails just as a parse error would.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw StoreError(u"The value is not valid JSON: %1"_s.arg(text.left(200)));
    return doc.array().at(0).toVariant();
}

namespace {

// Each item is rewrapped in a QVariant so typed lists reuse the scalar cases: an item of a
// QList<qint64> lands in the LongLong case, and an item of a QList<double> in the Double case.
template<typename T>
QJsonArray arrayOf(const QList<T> &list)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(jsonFromBoxValue(QVariant::fromValue(item)));
    return array;
}

} // namespace

QJsonValue jsonFromBoxValue(const QVariant &value)
{
    // Both an invalid QVariant and one holding nullptr map to JSON null.
    if (!value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>())
        return QJsonValue(QJsonValue::Null);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int:
        // Both integer widths are widened to qint64.
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // JSON has no literal for NaN or the infinities, so they are written as text.
        if (std::isnan(d))
            return u"NaN"_s;
        if (std::isinf(d))
            return d > 0 ? u"Infinity"_s : u"-Infinity"_s;
        return d;
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray: {
        QJsonArray array;
        for (char c : value.toByteArray())
            array.append(int(quint8(c)));
        return array;
    }
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList:
        return arrayOf(value.toList());
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), jsonFromBoxValue(it.value()));
        return object;
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        break;
    }
    // These types have no fixed QMetaType id usable as a case label, so they are compared after
    // the switch.
    if (value.metaType() == QMetaType::fromType<QList<qint64>>())
        return arrayOf(value.value<QList<qint64>>());
    if (value.metaType() == QMetaType::fromType<QList<double>>())
        return arrayOf(value.value<QList<double>>());
    if (value.metaType() == QMetaType::fromType<QList<bool>>())
        return arrayOf(value.value<QList<bool>>());
    if (value.metaType() == QMetaType::fromType<StoreBigInteger>())
        return value.value<StoreBigInteger>().digits;
    if (value.metaType() == QMetaType::fromType<StoreLocalDateTime>())
        return value.value<StoreLocalDateTime>().value.toString(Qt::ISODateWithMs);
    // Any other type falls back to QVariant::toString, which gives an empty string for types it
    // cannot convert.
    return value.toString();
}
