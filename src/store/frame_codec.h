#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class BoxCipher;

// A frame's key: the application writes text keys (kept as UTF-8); integer keys are part of the
// format and read.
struct FrameKey
{
    QByteArray text;
    quint32 number = 0;
    bool isNumber = false;
};

struct ParsedFrame
{
    FrameKey key;         // a text key points into the parsed data (QByteArray::fromRawData)
    qint64 offset = 0;    // of the frame in the file
    quint32 length = 0;
    bool deletion = false;
    qint64 valueOffset = 0; // encoded value: in the parsed data, or in the arena for an encrypted box
    qint64 valueSize = 0;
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
// its checksum but cannot be decoded (every value is checked, none is built). An encrypted box's
// values are decrypted into `arena`.
ParseOutcome parseFrames(const QByteArray &data, const BoxCipher *cipher, QByteArray *arena,
                         const std::function<void(const ParsedFrame &)> &sink);

// About how many frames the data holds, judged from the lengths of its first frames (reading
// every length field would walk the whole file once more).
qint64 estimateFrames(const QByteArray &data);

// CRC-32 (zlib) continuing from `seed`.
quint32 frameChecksum(quint32 seed, const char *data, qint64 size);

// The key as UTF-8. Throws StoreError unless it fits a frame (at most 255 bytes).
QByteArray encodeTextKey(const QString &key);
