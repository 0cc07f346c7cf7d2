#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class BoxCipher;

// A frame's key: the application writes text keys; integer keys are part of the format and read.
struct FrameKey
{
    QString text;
    quint32 number = 0;
    bool isNumber = false;
};

struct ParsedFrame
{
    FrameKey key;
    QVariant value;
    qint64 offset = 0;
    quint32 length = 0;
    bool deletion = false;
};

struct ParseOutcome
{
    qint64 validEnd = 0; // end of the last good frame
    bool complete = false; // the data ended exactly after a good frame
};

// Appends one frame. `encodedValue` is the tag and payload of the value, or nullptr for a
// deletion frame. Returns the frame's length. Throws StoreError for a text key longer than 255
// UTF-8 bytes or a frame over 4 GiB; `out` is then left as it was.
quint32 appendFrame(QByteArray &out, const FrameKey &key, const QByteArray *encodedValue, const BoxCipher *cipher);

// Walks the frames of a box file from offset 0 and hands each good frame to `sink`. Stops at the
// first frame that is cut short or fails its checksum. Throws StoreError for a frame that passes
// its checksum but cannot be decoded.
ParseOutcome parseFrames(const char *data, qint64 size, const BoxCipher *cipher,
                         const std::function<void(ParsedFrame &&)> &sink);

// CRC-32 (zlib) continuing from `seed`.
quint32 frameChecksum(quint32 seed, const char *data, qint64 size);

// Throws StoreError unless the key fits a frame (at most 255 UTF-8 bytes).
QByteArray encodeTextKey(const QString &key);
