#pragma once

#include <QByteArray>

// The first input byte picks the box kind (bit 0: encrypted with this key; bit 1: the harness
// fixes every frame checksum first); the rest is the file.
inline QByteArray fuzzBoxKey()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i));
    return key;
}
