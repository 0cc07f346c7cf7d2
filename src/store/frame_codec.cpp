/*
 * Writes and reads box frames. Each frame is a little-endian length, a key-type byte, the key, the
 * value bytes (encrypted when a cipher is given), and a CRC-32 of everything before it.
 * appendFrame builds one frame, and parseFrames walks a file's frames in order and checks them.
 * The checksum is seeded from the cipher's crcSeed, or 0 for a plain box, so writer and reader
 * must agree on the cipher. estimateFrames samples frame lengths to size an index before parsing.
 */
#include "store/frame_codec.h"

#include "store/box_cipher.h"
#include "store/byte_reader.h"
#include "store/crc32.h"
#include "store/store_error.h"
#include "store/utf8.h"
#include "store/value_codec.h"

#include <QtEndian>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
// These type bytes are stored in every frame, so changing them makes existing box files
// unreadable.
constexpr quint8 kIntKey = 0;
constexpr quint8 kTextKey = 1;
} // namespace

quint32 frameChecksum(quint32 seed, const char *data, qint64 size)
{
    return crc32Continue(seed, data, size);
}

QByteArray encodeTextKey(const QString &key)
{
    QByteArray utf8 = key.toUtf8();
    // The limit is on UTF-8 bytes, not characters, because the frame stores the key length in one
    // byte.
    if (utf8.size() > 255)
        throw StoreError(u"The key \"%1…\" is %2 UTF-8 bytes long; a box key can have at most 255."_s
                             .arg(key.left(32))
                             .arg(utf8.size()));
    return utf8;
}

quint32 appendFrame(QByteArray &out, const FrameKey &key, const QByteArray *encodedValue, const BoxCipher *cipher)
{
    const qsizetype start = out.size();
    try {
        appendU32(out, 0);
        if (key.isNumber) {
            appendU8(out, kIntKey);
            appendU32(out, key.number);
        } else {
            if (key.text.size() > 255)
                throw StoreError(u"A box key can have at most 255 UTF-8 bytes."_s);
            appendU8(out, kTextKey);
            appendU8(out, quint8(key.text.size()));
            out.append(key.text);
        }
        // A null value writes nothing after the key, and that is how the reader recognizes a
        // deletion.
        if (encodedValue) {
            if (cipher)
                cipher->encrypt(out, encodedValue->constData(), encodedValue->size());
            else
                out.append(*encodedValue);
        }
        // The length counts from the length field through the four-byte checksum: an integer key
        // with no value has 4 + 1 + 4 bytes so far, plus 4, which makes 13.
        const qint64 length = qint64(out.size() - start) + 4;
        if (length > std::numeric_limits<quint32>::max())
            throw StoreError(u"The value is too large for a box frame."_s);
        qToLittleEndian(quint32(length), out.data() + start);
        appendU32(out, frameChecksum(cipher ? cipher->crcSeed() : 0, out.constData() + start, length - 4));
        return quint32(length);
    } catch (...) {
        // Any exception, including one from the cipher or an allocation, drops the partly written
        // frame.
        out.truncate(start);
        throw;
    }
}

qint64 estimateFrames(const QByteArray &file)
{
    constexpr int kSample = 256;
    qint64 pos = 0;
    int count = 0;
    while (count < kSample && file.size() - pos >= 8) {
        const quint32 length = qFromLittleEndian<quint32>(file.constData() + pos);
        if (length < 8 || qint64(length) > file.size() - pos)
            break;
        pos += length;
        ++count;
    }
    // There was no good frame to sample; this also keeps the division below from dividing by zero.
    if (pos == 0)
        return 0;
    // An eighth more than the sample's average implies; the index grows if that is not enough.
    const qint64 estimate = file.size() / (pos / count);
    // For example, a 1,000,000-byte file whose first 256 frames take 25,600 bytes averages 100
    // bytes per frame, which gives 10,000 and returns 11,250.
    return estimate + estimate / 8;
}

ParseOutcome parseFrames(const QByteArray &file, const BoxCipher *cipher, QByteArray *arena,
                         const std::function<void(const ParsedFrame &)> &sink)
{
    const char *data = file.constData();
    const qint64 size = file.size();
    const quint32 seed = cipher ? cipher->crcSeed() : 0;
    qint64 pos = 0;
    ParsedFrame parsed;
    while (pos < size) {
        if (size - pos < 4)
            break;
        const quint32 length = qFromLittleEndian<quint32>(data + pos);
        // A cut-off tail or a bad checksum ends the walk without an error, leaving validEnd at the
        // end of the last good frame.
        if (length < 8 || qint64(length) > size - pos)
            break;
        const char *frame = data + pos;
        if (frameChecksum(seed, frame, length - 4) != qFromLittleEndian<quint32>(frame + length - 4))
            break;

        parsed.offset = pos;
        parsed.length = length;
        // The reader spans only the key and value, between the length field and the checksum; in
        // an 8-byte frame readU8 throws.
        ByteReader reader(frame + 4, qsizetype(length) - 8);
        const quint8 keyType = reader.readU8();
        if (keyType == kIntKey) {
            parsed.key.isNumber = true;
            parsed.key.number = reader.readU32();
            parsed.key.text.clear();
        } else if (keyType == kTextKey) {
            const quint8 n = reader.readU8();
            const char *text = reader.readBytes(n);
            if (!isValidUtf8(text, n))
                throw StoreError(u"Invalid UTF-8 text. Frame might be corrupted."_s);
            parsed.key.isNumber = false;
            // This borrows the file's bytes, and the same ParsedFrame is reused for every frame,
            // so a sink must copy whatever it keeps.
            parsed.key.text = QByteArray::fromRawData(text, n);
        } else {
            throw StoreError(u"Unsupported key type. Frame might be corrupted."_s);
        }
        parsed.deletion = reader.atEnd();
        if (!parsed.deletion) {
            const qsizetype n = reader.remaining();
            const char *value = reader.readBytes(n);
            if (cipher) {
                // This is an offset rather than a pointer, since later appends may reallocate the
                // arena.
                parsed.valueOffset = arena->size();
                parsed.valueSize = cipher->decryptAppend(*arena, value, n);
                ByteReader valueReader(arena->constData() + parsed.valueOffset, parsed.valueSize);
                checkValue(valueReader);
            } else {
                parsed.valueOffset = value - data;
                parsed.valueSize = n;
                ByteReader valueReader(value, n);
                checkValue(valueReader);
            }
        }
        sink(parsed);
        pos += length;
    }
    return {pos, pos == size};
}
