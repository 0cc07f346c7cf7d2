/*
 * Defines ByteReader's out-of-line throw, raised by every short read.
 */
#include "store/byte_reader.h"

#include "store/store_error.h"

using namespace Qt::StringLiterals;

void ByteReader::throwShort()
{
    throw StoreError(u"Not enough bytes available."_s);
}
