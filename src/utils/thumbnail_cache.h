#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

// Thumbnails of stored pictures kept on disk, so a notice seen before shows its pictures without
// fetching and decoding them again. An entry is keyed by the object's path in the bucket, the
// address it was fetched from and the size asked for. Entries are encrypted (AES-256 of the store,
// with a key derived from the store key for this purpose only) and authenticated: a torn, altered
// or foreign entry reads as a miss and is removed. At most `maxBytes` in all; the least recently
// used go first. All disk work runs on the cache's own threads; the calls return at once.
class ThumbnailCache
{
public:
    // Keyed from LOCAL_STORE_KEY of the loaded configuration, unless a key was set.
    static ThumbnailCache &instance();

    // $SOLMARU_THUMBNAIL_CACHE_DIR when set, else "thumbnails" in the per-user cache folder.
    static QString defaultDirectory();

    ThumbnailCache();
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache &) = delete;
    ThumbnailCache &operator=(const ThumbnailCache &) = delete;

    // The local store's 32-byte key; anything else turns the cache off (every read a miss,
    // nothing written).
    void setStoreKey(const QByteArray &storeKey);
    bool isEnabled() const;
    void setDirectory(const QString &directory);
    QString directory() const;
    void setMaxBytes(qint64 bytes);

    // A null image on a miss.
    QFuture<QImage> read(const QString &objectPath, const QString &address, QSize size);
    // A null image or an empty path stores nothing.
    QFuture<void> store(const QString &objectPath, const QString &address, QSize size, const QImage &image);
    // Every entry of these objects, at any size: the objects were removed or are no longer shown.
    // Their entries are not written again in this process.
    QFuture<void> removeObjects(const QStringList &objectPaths);
    // Every entry (signing out).
    QFuture<void> clear();

    // Waits for the disk work queued so far (tests and shut-down).
    void waitForIdle();

    static constexpr qint64 defaultMaxBytes = 200LL * 1024 * 1024;

private:
    struct Keys
    {
        QByteArray cipher;
        QByteArray mac;
        QByteArray name;
        bool valid() const { return !cipher.isEmpty(); }
    };
    void keyFromConfiguration();
    Keys keys() const;
    QString objectPrefix(const Keys &keys, const QString &objectPath) const;
    QString entryName(const Keys &keys, const QString &objectPath, const QString &address, QSize size) const;
    void trimLocked(const QString &dir, qint64 limit);

    // Settings; never held across disk work.
    mutable QMutex m_mutex;
    // Writes, removals and the byte count, one at a time.
    QMutex m_diskMutex;
    QString m_countedDir;
    Keys m_keys;
    bool m_keyed = false;
    QString m_directory;
    qint64 m_maxBytes = defaultMaxBytes;
    // Bytes in m_countedDir as last counted.
    qint64 m_total = 0;
    quint64 m_generation = 0;
    QSet<QString> m_dropped;
    QThreadPool m_pool;
};
