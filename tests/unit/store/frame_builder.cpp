/*
 * Test helpers that build store bytes by hand, run AES and handle files. Bytes appends
 * little-endian integers, doubles and length-prefixed UTF-8 in call order. frame wraps a body with
 * a length and a CRC-32 that starts from a seed, and keySeed derives that seed from a key for
 * encrypted boxes. The AES helpers and writeFile throw std::runtime_error on failure.
 */
#include "frame_builder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

Bytes &Bytes::u8(quint8 v)
{
    data.append(char(v));
    return *this;
}

Bytes &Bytes::u32(quint32 v)
{
    // The least significant byte goes first, so 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        data.append(char((v >> (8 * i)) & 0xff));
    return *this;
}

Bytes &Bytes::f64(double v)
{
    quint64 bits;
    // memcpy takes the double's bit pattern without type punning; it is then written least
    // significant byte first.
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        data.append(char((bits >> (8 * i)) & 0xff));
    return *this;
}

Bytes &Bytes::raw(const QByteArray &bytes)
{
    data.append(bytes);
    return *this;
}

Bytes &Bytes::text(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    // The prefix counts UTF-8 bytes, not characters.
    u32(quint32(utf8.size()));
    return raw(utf8);
}

quint32 crc(quint32 seed, const QByteArray &bytes)
{
    // crc32_z continues from seed, so a nonzero seed chains this checksum onto earlier data.
    return quint32(crc32_z(seed, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
}

quint32 keySeed(const QByteArray &aesKey)
{
    unsigned char digest[32];
    SHA256(reinterpret_cast<const unsigned char *>(aesKey.constData()), size_t(aesKey.size()), digest);
    return crc(0, QByteArray(reinterpret_cast<const char *>(digest), 32));
}

QByteArray frame(const QByteArray &body, quint32 seed)
{
    Bytes b;
    // The length covers the whole frame (4 length bytes, the body and 4 checksum bytes), so a
    // 5-byte body gives 13; the CRC covers the length and the body.
    b.u32(quint32(body.size() + 8)).raw(body);
    b.u32(crc(seed, b.data));
    return b.data;
}

QByteArray textKeyBody(const QString &key, const QByteArray &valuePart)
{
    const QByteArray utf8 = key.toUtf8();
    return Bytes().u8(1).u8(quint8(utf8.size())).raw(utf8).raw(valuePart).data;
}

static QByteArray aes(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in, bool pad)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Sized for one extra block of padding; it is cut down to the bytes actually produced.
    QByteArray out(in.size() + 32, 0);
    int n1 = 0;
    int n2 = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const auto *i = reinterpret_cast<const unsigned char *>(in.constData());
    // The chain stops at the first failing step. Without padding, the final step fails unless the
    // input is a multiple of 16 bytes.
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) == 1
              && EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0) == 1
              && EVP_CipherUpdate(ctx, o, &n1, i, int(in.size())) == 1 && EVP_CipherFinal_ex(ctx, o + n1, &n2) == 1;
    // The context is freed before any throw, so a failure does not leak it.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw std::runtime_error("AES failed in the test helper");
    out.truncate(n1 + n2);
    return out;
}

QByteArray aesEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain, bool pad)
{
    return aes(true, key, iv, plain, pad);
}

QByteArray aesDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher)
{
    return aes(false, key, iv, cipher, true);
}

QByteArray testKey(char first)
{
    QByteArray key;
    // Bytes run first, first+1 and so on, so testKey() gives 1 through 32.
    for (int i = 0; i < 32; ++i)
        key.append(char(first + i));
    return key;
}

QString keyJson(const QByteArray &key)
{
    QStringList parts;
    // Each byte is printed as an unsigned decimal, giving "[1,2,...,32]" for testKey().
    for (char c : key)
        parts.append(QString::number(quint8(c)));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void emptyFolder(const QString &path)
{
    const QDir dir(path);
    // Only plain files are removed; subfolders stay, and failed removals are ignored.
    for (const QString &f : dir.entryList(QDir::Files))
        QFile::remove(dir.filePath(f));
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Throws if the file cannot be opened or fewer bytes are written than given.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("could not write a test file");
}
