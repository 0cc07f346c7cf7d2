#pragma once

#include <QByteArray>
#include <QString>

// Reads the box key as the configuration writes it: a JSON array of exactly 32 integers from 0 to
// 255. Throws StoreError("The encryption key has to be a 32 byte (256 bit) array.") otherwise.
QByteArray parseStoreKey(const QString &json);
