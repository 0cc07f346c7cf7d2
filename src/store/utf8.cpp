/*
 * Validates UTF-8 strictly and decodes it into QString. A fast scan first finds the leading ASCII
 * run, eight bytes at a time. Pure ASCII is converted directly. Otherwise the rest of the buffer
 * is checked, and Qt's decoder runs only on input that has passed.
 */
#include "store/utf8.h"

#include <QStringDecoder>

#include <cstring>

namespace {

qsizetype asciiPrefix(const unsigned char *s, qsizetype n)
{
    qsizetype i = 0;
    // Tests eight bytes per step for any set high bit. On a hit, the byte-wise loop below finds
    // the exact first non-ASCII byte.
    for (; i + 8 <= n; i += 8) {
        quint64 chunk;
        std::memcpy(&chunk, s + i, 8);
        if (chunk & 0x8080808080808080ULL)
            break;
    }
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

bool validFrom(const unsigned char *s, qsizetype n, qsizetype i)
{
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        // lo and hi bound only the first continuation byte. They are narrowed for some lead bytes
        // below; later continuation bytes need only the 10xxxxxx pattern.
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 could only start overlong two-byte forms. Like bytes 0xF5 and up and stray
        // continuation bytes, they reach the final return false.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // Refuses a sequence that the end of the buffer cuts off.
        if (n - i - 1 < extra)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

bool decodeUtf8(const char *data, qsizetype size, QString &out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    const qsizetype ascii = asciiPrefix(s, size);
    if (ascii == size) {
        // ASCII is a subset of Latin-1, so this conversion is exact and skips UTF-8 decoding.
        out = QString::fromLatin1(data, size);
        return true;
    }
    if (!validFrom(s, size, ascii))
        return false;
    // QString::fromUtf8 would drop a leading byte order mark, which is part of the text here.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    out = decoder.decode(QByteArrayView(data, size));
    return true;
}

bool isValidUtf8(const char *data, qsizetype size)
{
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    // Scans past the ASCII run first, then validates the rest of the buffer.
    return validFrom(s, size, asciiPrefix(s, size));
}
