#include "byte_reader.h"

#include "store_error.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

void ByteReader::throwShort()
{
    throw StoreError(u"Not enough bytes available."_s);
}

void ByteReader::require(quint64 n, quint64 itemSize) const
{
    // n < 2^32 and itemSize <= 8, so the product cannot overflow.
    if (n * itemSize > quint64(remaining()))
        throwShort();
}

quint8 ByteReader::readU8()
{
    if (remaining() < 1)
        throwShort();
    return quint8(m_data[m_pos++]);
}

quint32 ByteReader::readU32()
{
    if (remaining() < 4)
        throwShort();
    const quint32 v = qFromLittleEndian<quint32>(m_data + m_pos);
    m_pos += 4;
    return v;
}

double ByteReader::readF64()
{
    if (remaining() < 8)
        throwShort();
    const quint64 bits = qFromLittleEndian<quint64>(m_data + m_pos);
    m_pos += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

const char *ByteReader::readBytes(qsizetype n)
{
    if (n < 0 || remaining() < n)
        throwShort();
    const char *p = m_data + m_pos;
    m_pos += n;
    return p;
}
