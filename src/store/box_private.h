#pragma once

// Internals of Box shared by its source files.

#include "store/box.h"
#include "store/box_cipher.h"
#include "store/frame_codec.h"
#include "store/key_index.h"
#include "store/store_file.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct BoxChange
{
    FrameKey key;
    bool deletion = false;
    QVariant value;
};

struct Box::Private
{
    QString name;
    QString boxPath;
    QString compactionPath;
    QString lockPath;
    std::unique_ptr<BoxCipher> cipher;
    StoreFile reader;
    StoreFile writer;
    StoreFile lock;
    QByteArray loaded; // the box file as read at open; keys loaded then point into it
    QByteArray arena;  // decrypted values of an encrypted box
    // Mutable: reading a value decodes it once and keeps the result.
    mutable KeyIndex index;
    mutable std::vector<QVariant> values; // held values, by IndexEntry::valueId
    mutable std::vector<qint32> freeValueIds;
    qint64 writePos = 0;
    qint64 frameCount = 0;
    qint64 obsolete = 0;
    bool open = false;
    QString brokenReason; // set when a compaction could not reopen the box file
    mutable std::mutex mutex;

    ~Private() { releaseFiles(); }

    void ensureOpen() const;

    void takeLock();
    void recoverCompaction();
    void openBoxFile();
    void load(Recovery recovery);
    void write(const QList<BoxChange> &changes);
    void compact();
    bool needsCompaction() const;
    void releaseFiles();

    const QByteArray &rawValues() const { return cipher ? arena : loaded; }
    QVariant get(const FrameKey &key, const QVariant &defaultValue) const;
    qint32 holdValue(QVariant value) const;
    void dropValue(qint32 id) const;
    // Sets (or with no entry removes) a key's value, counting the frame it makes obsolete.
    void place(const FrameKey &key, std::optional<IndexEntry> entry);
};
