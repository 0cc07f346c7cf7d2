#include "frame_codec.h"

#include "box_cipher.h"
#include "byte_reader.h"
#include "store_error.h"
#include "utf8.h"
#include "value_codec.h"

#include <QtEndian>

#include <limits>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {
constexpr quint8 kIntKey = 0;
constexpr quint8 kTextKey = 1;
} // namespace

quint32 frameChecksum(quint32 seed, const char *data, qint64 size)
{
    return quint32(crc32_z(seed, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

QByteArray encodeTextKey(const QString &key)
{
    QByteArray utf8 = key.toUtf8();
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
            const QByteArray utf8 = encodeTextKey(key.text);
            appendU8(out, kTextKey);
            appendU8(out, quint8(utf8.size()));
            out.append(utf8);
        }
        if (encodedValue) {
            if (cipher)
                cipher->encrypt(out, encodedValue->constData(), encodedValue->size());
            else
                out.append(*encodedValue);
        }
        const qint64 length = qint64(out.size() - start) + 4;
        if (length > std::numeric_limits<quint32>::max())
            throw StoreError(u"The value is too large for a box frame."_s);
        qToLittleEndian(quint32(length), out.data() + start);
        appendU32(out, frameChecksum(cipher ? cipher->crcSeed() : 0, out.constData() + start, length - 4));
        return quint32(length);
    } catch (...) {
        out.truncate(start);
        throw;
    }
}

ParseOutcome parseFrames(const char *data, qint64 size, const BoxCipher *cipher,
                         const std::function<void(ParsedFrame &&)> &sink)
{
    const quint32 seed = cipher ? cipher->crcSeed() : 0;
    qint64 pos = 0;
    while (pos < size) {
        if (size - pos < 4)
            break;
        const quint32 length = qFromLittleEndian<quint32>(data + pos);
        if (length < 8 || qint64(length) > size - pos)
            break;
        const char *frame = data + pos;
        if (frameChecksum(seed, frame, length - 4) != qFromLittleEndian<quint32>(frame + length - 4))
            break;

        ParsedFrame parsed;
        parsed.offset = pos;
        parsed.length = length;
        ByteReader reader(frame + 4, qsizetype(length) - 8);
        const quint8 keyType = reader.readU8();
        if (keyType == kIntKey) {
            parsed.key.isNumber = true;
            parsed.key.number = reader.readU32();
        } else if (keyType == kTextKey) {
            const quint8 n = reader.readU8();
            const char *text = reader.readBytes(n);
            if (!decodeUtf8(text, n, parsed.key.text))
                throw StoreError(u"Invalid UTF-8 text. Frame might be corrupted."_s);
        } else {
            throw StoreError(u"Unsupported key type. Frame might be corrupted."_s);
        }
        if (reader.atEnd()) {
            parsed.deletion = true;
        } else if (cipher) {
            const qsizetype n = reader.remaining();
            const QByteArray plain = cipher->decrypt(reader.readBytes(n), n);
            ByteReader valueReader(plain.constData(), plain.size());
            parsed.value = decodeValue(valueReader);
        } else {
            parsed.value = decodeValue(reader);
        }
        sink(std::move(parsed));
        pos += length;
    }
    return {pos, pos == size};
}
