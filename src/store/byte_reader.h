#pragma once

#include <QtGlobal>

#include <cstring>

// Bounds-checked little-endian reader over a span of bytes; every read past the end throws
// StoreError("Not enough bytes available.").
class ByteReader
{
public:
    ByteReader(const char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos == m_size; }

    quint8 readU8();
    quint32 readU32();
    double readF64();
    // Returns a pointer to the next n bytes and skips them.
    const char *readBytes(qsizetype n);
    // Throws unless n items of itemSize bytes can follow (keeps huge counts from allocating).
    void require(quint64 n, quint64 itemSize) const;

private:
    [[noreturn]] static void throwShort();

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};
