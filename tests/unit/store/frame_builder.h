#pragma once

#include <QByteArray>
#include <QString>

// Builds box bytes straight from the file layout, independently of the store's writer, so tests
// can state exactly which bytes they expect.
class Bytes
{
public:
    Bytes &u8(quint8 v);
    Bytes &u32(quint32 v);
    Bytes &f64(double v);
    Bytes &raw(const QByteArray &bytes);
    Bytes &text(const QString &s); // 4-byte length + UTF-8
    QByteArray data;
};

// Checksum seed of an encrypted box: CRC-32 of SHA-256 of the key. 0 for a plain box.
quint32 keySeed(const QByteArray &aesKey);
quint32 crc(quint32 seed, const QByteArray &bytes);

// A whole frame: length, `body` (key type, key, value part) and checksum continuing from `seed`.
QByteArray frame(const QByteArray &body, quint32 seed = 0);
// Body of a text-key frame: key type 1, length byte, UTF-8 key, then `valuePart`.
QByteArray textKeyBody(const QString &key, const QByteArray &valuePart = {});

QByteArray aesEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain, bool pad = true);
QByteArray aesDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher);

QByteArray testKey(char first = 1); // 32 bytes first, first+1, ...
QString keyJson(const QByteArray &key);

QByteArray readFile(const QString &path);
// Deletes every file in the folder (each test function starts with an empty store folder).
void emptyFolder(const QString &path);
void writeFile(const QString &path, const QByteArray &data);
