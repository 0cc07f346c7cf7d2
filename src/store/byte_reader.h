#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <cstring>

// Bounds-checked little-endian reader over a span of bytes; every read past the end throws
// StoreError("Not enough bytes available."). Inline: opening a box reads every frame with it.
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

    quint8 readU8()
    {
        if (remaining() < 1)
            throwShort();
        return quint8(m_data[m_pos++]);
    }

    quint8 peekU8() const
    {
        if (remaining() < 1)
            throwShort();
        return quint8(m_data[m_pos]);
    }

    quint32 readU32()
    {
        if (remaining() < 4)
            throwShort();
        const quint32 v = qFromLittleEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return v;
    }

    double readF64()
    {
        if (remaining() < 8)
            throwShort();
        const quint64 bits = qFromLittleEndian<quint64>(m_data + m_pos);
        m_pos += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // Returns a pointer to the next n bytes and skips them.
    const char *readBytes(qsizetype n)
    {
        if (n < 0 || remaining() < n)
            throwShort();
        const char *p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    // Throws unless n items of itemSize bytes can follow (keeps huge counts from allocating).
    void require(quint64 n, quint64 itemSize) const
    {
        // n < 2^32 and itemSize <= 8, so the product cannot overflow.
        if (n * itemSize > quint64(remaining()))
            throwShort();
    }

private:
    [[noreturn]] static void throwShort();

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};
