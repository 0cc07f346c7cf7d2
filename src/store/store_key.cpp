/*
 * Validates the configured key JSON one element at a time and turns it into 32 raw bytes. Every
 * kind of malformation throws the same StoreError.
 */
#include "store/store_key.h"

#include "store/box_cipher.h"
#include "store/store_error.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

QByteArray parseStoreKey(const QString &json)
{
    const auto fail = [] { return StoreError(QString::fromUtf16(kBadKeyMessage)); };
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Parse errors and a non-array top level are rejected alike.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw fail();
    const QJsonArray array = doc.array();
    if (array.size() != 32)
        throw fail();
    QByteArray key;
    key.reserve(32);
    for (const QJsonValue &v : array) {
        if (!v.isDouble())
            throw fail();
        const double d = v.toDouble();
        // Rejects fractions and out-of-range numbers, such as 12.5 or 256, before the narrowing
        // cast.
        if (d != std::floor(d) || d < 0 || d > 255)
            throw fail();
        key.append(char(quint8(d)));
    }
    return key;
}
