#pragma once

#include <QtGlobal>

// CRC-32 as zlib computes it (IEEE 802.3, reflected, continuing from `crc`). Frames are short, and
// zlib is several times slower per byte on a hundred bytes than on a whole file, so x86 CPUs with
// carry-less multiply fold 16 bytes at a time; elsewhere this is zlib's crc32_z.
quint32 crc32Continue(quint32 crc, const char *data, qint64 size);
