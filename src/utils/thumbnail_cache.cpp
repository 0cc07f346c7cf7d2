/*
 * Keeps encrypted, authenticated thumbnail files in one folder, named by keyed hashes of the
 * object path and of the address and size, so every entry of one object shares a name prefix. Each
 * public call copies the keys and settings under m_mutex, queues its file work on a pool of at
 * most two threads and answers with a future. Every write, removal and change of m_total runs
 * under m_diskMutex. An entry is the magic, then the cipher's output, then an HMAC over magic,
 * name and body; a read that opens a file but cannot verify, decrypt or decode it deletes it.
 * clear() raises m_generation and removeObjects() records paths in m_dropped, so stores queued
 * before them write nothing.
 */
#include "utils/thumbnail_cache.h"

#include "config/env_config.h"
#include "store/box_cipher.h"
#include "store/store_error.h"
#include "store/store_key.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageAuthenticationCode>
#include <QMutexLocker>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Format tag and version; an entry of another version is a miss.
const QByteArray magic = "SMTC\x01"_ba;
// Length of an HMAC-SHA256 tag; read() splits this many bytes off the end of a file.
constexpr qsizetype macSize = 32;
const QString suffix = u".thumb"_s;
// Trimming goes a little below the bound, so the next few stores do not each list the folder.
constexpr double trimTo = 0.9;

// HKDF-SHA256 (RFC 5869) with one output block: the thumbnail keys share nothing with the box's
// key but their source, and a label per use keeps them apart from each other.
QByteArray hkdf(const QByteArray &storeKey, const QByteArray &label)
{
    // Extract step: the fixed string is the HMAC key and the store key the message, giving one
    // pseudorandom key for all labels.
    const QByteArray prk = QMessageAuthenticationCode::hash(storeKey, "solmaru thumbnail cache"_ba,
                                                            QCryptographicHash::Sha256);
    // Expand step for a single 32-byte block, HMAC(prk, label followed by byte 1); one block is
    // enough for an AES-256 or HMAC key.
    return QMessageAuthenticationCode::hash(label + '\x01', prk, QCryptographicHash::Sha256);
}

QByteArray mac(const QByteArray &key, const QString &name, const QByteArray &body)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, key);
    code.addData(magic);
    // The name binds the entry to its key: a file copied under another name does not verify.
    code.addData(name.toUtf8());
    // A zero byte ends the name, so a name and a body cannot be shifted into each other to form
    // the same input.
    code.addData("\0"_ba);
    code.addData(body);
    return code.result();
}

QByteArray encodeImage(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Photos as JPEG (small, quick to decode); pictures with transparency keep it as PNG.
    QImageWriter writer(&buffer, image.hasAlphaChannel() ? "png" : "jpeg");
    // Quality matters only for the lossy JPEG path; PNG has no such setting here.
    if (!image.hasAlphaChannel())
        writer.setQuality(90);
    if (!writer.write(image))
        return {};
    return bytes;
}

QImage decodeEntry(const QByteArray &plain)
{
    QBuffer buffer;
    buffer.setData(plain);
    buffer.open(QIODevice::ReadOnly);
    // The PNG signature picks the decoder and anything else is read as JPEG, the two formats
    // encodeImage writes.
    const QByteArray format = plain.startsWith("\x89PNG") ? "png"_ba : "jpeg"_ba;
    QImageReader reader(&buffer, format);
    // Detection is turned off so the bytes are decoded only as the format chosen above.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

qint64 folderBytes(const QString &dir)
{
    qint64 total = 0;
    // Only files ending in the suffix are counted, so other files in a folder the user named do
    // not use up the limit.
    QDirIterator it(dir, {u"*"_s + suffix}, QDir::Files);
    while (it.hasNext())
        total += it.nextFileInfo().size();
    return total;
}

} // namespace

ThumbnailCache &ThumbnailCache::instance()
{
    // Never destroyed: its threads may still be writing when static objects go.
    static auto *cache = new ThumbnailCache;
    // Run on every instance() call so a key is taken once the configuration loads; after any
    // setStoreKey it returns at once.
    cache->keyFromConfiguration();
    return *cache;
}

void ThumbnailCache::keyFromConfiguration()
{
    {
        const QMutexLocker lock(&m_mutex);
        // Set by setStoreKey, also when a test sets a key or after a bad configured value, so the
        // configuration is then not read again.
        if (m_keyed)
            return;
    }
    try {
        setStoreKey(parseStoreKey(EnvConfig::instance().value(u"LOCAL_STORE_KEY"_s)));
    } catch (const StoreError &) {
        // A bad key stops the start-up before anything is shown; here it only means no cache.
        setStoreKey({});
    } catch (const ConfigError &) {
        // Not loaded yet: asked again next time.
    }
}

QString ThumbnailCache::defaultDirectory()
{
    const QString configured = qEnvironmentVariable("SOLMARU_THUMBNAIL_CACHE_DIR");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/thumbnails"_s;
}

ThumbnailCache::ThumbnailCache()
    : m_directory(defaultDirectory())
{
    // Small files: two threads keep a notice's twenty reads short without taking every core.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 2));
}

ThumbnailCache::~ThumbnailCache()
{
    // The queued jobs capture this, so they must finish before the members they use are destroyed.
    m_pool.waitForDone();
}

void ThumbnailCache::setStoreKey(const QByteArray &storeKey)
{
    const QMutexLocker lock(&m_mutex);
    m_keyed = true;
    // Any other length, the empty key included, clears the keys, so valid() is false and reads and
    // stores do nothing.
    if (storeKey.size() != 32) {
        m_keys = {};
        return;
    }
    // Three labels give three separate 32-byte keys: the cipher's, the MAC's and the one that
    // hashes entry names.
    m_keys = {hkdf(storeKey, "thumbnail aes-256"_ba), hkdf(storeKey, "thumbnail hmac-sha256"_ba),
              hkdf(storeKey, "thumbnail entry name"_ba)};
}

bool ThumbnailCache::isEnabled() const
{
    const QMutexLocker lock(&m_mutex);
    return m_keys.valid();
}

void ThumbnailCache::setDirectory(const QString &directory)
{
    const QMutexLocker lock(&m_mutex);
    m_directory = directory;
}

QString ThumbnailCache::directory() const
{
    const QMutexLocker lock(&m_mutex);
    return m_directory;
}

void ThumbnailCache::setMaxBytes(qint64 bytes)
{
    const QMutexLocker lock(&m_mutex);
    m_maxBytes = bytes;
}

ThumbnailCache::Keys ThumbnailCache::keys() const
{
    const QMutexLocker lock(&m_mutex);
    // A copy, so a queued job keeps the keys of the moment it was asked for even if the key
    // changes later.
    return m_keys;
}

QString ThumbnailCache::objectPrefix(const Keys &keys, const QString &objectPath) const
{
    // Keyed hashes: the folder shows no path or address.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(objectPath.toUtf8(), keys.name, QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

QString ThumbnailCache::entryName(const Keys &keys, const QString &objectPath, const QString &address,
                                  QSize size) const
{
    const QByteArray variant = address.toUtf8() + '\n' + QByteArray::number(size.width()) + 'x'
                               + QByteArray::number(size.height());
    // Prefix, '-', 32 hex digits and ".thumb": 71 characters whatever the path or address length.
    return objectPrefix(keys, objectPath) + u'-'
           + QString::fromLatin1(
               QMessageAuthenticationCode::hash(variant, keys.name, QCryptographicHash::Sha256).toHex().left(32))
           + suffix;
}

QFuture<QImage> ThumbnailCache::read(const QString &objectPath, const QString &address, QSize size)
{
    // Shared: the pool copies its work.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    const Keys k = keys();
    // A disabled cache or an empty path finishes at once with a null image and queues no work.
    if (!k.valid() || objectPath.isEmpty()) {
        promise->addResult(QImage());
        promise->finish();
        return future;
    }
    const QString name = entryName(k, objectPath, address, size);
    const QString path = directory() + u'/' + name;
    // The name and path are fixed now, so a directory changed before the job runs does not move
    // this read.
    m_pool.start([this, promise, k, name, path] {
        QImage image;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            bool valid = false;
            // The file must hold the magic, at least one body byte and a full tag; anything
            // shorter or with another tag falls to removal.
            if (bytes.size() > magic.size() + macSize && bytes.startsWith(magic)) {
                const QByteArray body = bytes.mid(magic.size(), bytes.size() - magic.size() - macSize);
                const QByteArray tag = bytes.right(macSize);
                // The tag is checked before decrypting, so an altered, torn or renamed entry never
                // reaches the cipher.
                if (mac(k.mac, name, body) == tag) {
                    try {
                        QByteArray plain;
                        // A failed decrypt throws StoreError, which leaves image null and valid
                        // false, so the entry is removed below.
                        BoxCipher(k.cipher).decryptAppend(plain, body.constData(), body.size());
                        image = decodeEntry(plain);
                        valid = !image.isNull();
                    } catch (const StoreError &) {
                    }
                }
            }
            if (valid) {
                // Used now: the last to go when the cache is trimmed.
                file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
                file.close();
            } else {
                // Closed before removal: on Windows an open file may not be removable.
                file.close();
                const QMutexLocker lock(&m_diskMutex);
                // Lowered by the size just read and held at zero, since m_total may have been
                // counted for another folder.
                if (QFile::remove(path))
                    m_total = std::max<qint64>(0, m_total - bytes.size());
            }
        }
        promise->addResult(image);
        promise->finish();
    });
    return future;
}

QFuture<void> ThumbnailCache::store(const QString &objectPath, const QString &address, QSize size,
                                    const QImage &image)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    const Keys k = keys();
    quint64 generation = 0;
    QString dir;
    qint64 limit = 0;
    {
        const QMutexLocker lock(&m_mutex);
        generation = m_generation;
        dir = m_directory;
        limit = m_maxBytes;
    }
    // A null image, empty path or missing key finishes at once without queuing any work.
    if (!k.valid() || objectPath.isEmpty() || image.isNull()) {
        promise->finish();
        return future;
    }
    const QString name = entryName(k, objectPath, address, size);
    // QImage is implicitly shared, so capturing it costs no pixel copy and later changes by the
    // caller do not reach this job.
    m_pool.start([this, promise, k, name, dir, limit, image, generation, objectPath] {
        const QByteArray plain = encodeImage(image);
        QByteArray body;
        try {
            // An encoding failure leaves plain empty, so body stays empty and nothing is written.
            if (!plain.isEmpty())
                BoxCipher(k.cipher).encrypt(body, plain.constData(), plain.size());
        } catch (const StoreError &) {
            body.clear();
        }
        if (!body.isEmpty()) {
            const QByteArray bytes = magic + body + mac(k.mac, name, body);
            // Held from the check below through the write: a clear() or removeObjects() job queued
            // meanwhile waits here and then deletes what was written.
            const QMutexLocker disk(&m_diskMutex);
            bool current = false;
            {
                const QMutexLocker lock(&m_mutex);
                // Signed out or the object removed since the picture was asked for.
                current = generation == m_generation && !m_dropped.contains(objectPath);
            }
            // mkpath creates the folder on the first store; if it fails nothing is written.
            if (current && QDir().mkpath(dir)) {
                // The folder is listed once per directory; after that m_total is kept by adding
                // and subtracting entry sizes.
                if (m_countedDir != dir) {
                    m_total = folderBytes(dir);
                    m_countedDir = dir;
                }
                const QString path = dir + u'/' + name;
                // Size of an entry being overwritten, 0 when there is none, so only the difference
                // is added to m_total.
                const qint64 replaced = QFileInfo(path).size();
                // Written whole under a temporary name, then renamed: a reader never sees half.
                QSaveFile file(path);
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
                    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                    m_total += bytes.size() - replaced;
                    // With the default 200 MiB bound the trim target is 180 MiB: a store that
                    // brings the total to 201 MiB deletes the oldest entries until 180 MiB or less
                    // remain.
                    if (m_total > limit)
                        trimLocked(dir, qint64(double(limit) * trimTo));
                }
            }
        }
        promise->finish();
    });
    return future;
}

void ThumbnailCache::trimLocked(const QString &dir, qint64 limit)
{
    QList<QFileInfo> entries;
    // The folder is counted afresh here rather than trusting m_total.
    QDirIterator it(dir, {u"*"_s + suffix}, QDir::Files);
    qint64 total = 0;
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        total += info.size();
        entries << info;
    }
    // Oldest modification time first; read() stamps each hit with the current time, so this is
    // least recently used order.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo &info : std::as_const(entries)) {
        if (total <= limit)
            break;
        // A file that cannot be removed stays in the total, which may then stay above the target.
        if (QFile::remove(info.filePath()))
            total -= info.size();
    }
    m_total = total;
}

QFuture<void> ThumbnailCache::removeObjects(const QStringList &objectPaths)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    const Keys k = keys();
    QStringList prefixes;
    QString dir;
    {
        const QMutexLocker lock(&m_mutex);
        // Recorded before any job is queued, so a store already waiting for these objects sees
        // them at its check.
        for (const QString &path : objectPaths) {
            if (!path.isEmpty())
                m_dropped.insert(path);
        }
        dir = m_directory;
    }
    // Without keys no prefix can be computed, but the paths were still recorded above.
    if (k.valid()) {
        for (const QString &path : objectPaths) {
            if (!path.isEmpty())
                prefixes << objectPrefix(k, path) + u'-';
        }
    }
    if (prefixes.isEmpty()) {
        promise->finish();
        return future;
    }
    m_pool.start([this, promise, prefixes, dir] {
        const QMutexLocker disk(&m_diskMutex);
        QStringList patterns;
        for (const QString &prefix : prefixes)
            patterns << prefix + u'*' + suffix;
        QDirIterator it(dir, patterns, QDir::Files);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            if (QFile::remove(info.filePath()))
                m_total = std::max<qint64>(0, m_total - info.size());
        }
        promise->finish();
    });
    return future;
}

QFuture<void> ThumbnailCache::clear()
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QString dir;
    {
        const QMutexLocker lock(&m_mutex);
        // Raised at once on the caller's thread, so stores already queued see a new generation and
        // write nothing.
        ++m_generation;
        dir = m_directory;
    }
    m_pool.start([this, promise, dir] {
        const QMutexLocker disk(&m_diskMutex);
        // Every entry and the temporary files of a write cut short, nothing else: the folder may
        // be one the user named.
        QDirIterator it(dir, {u"*"_s + suffix, u"*"_s + suffix + u".*"_s}, QDir::Files | QDir::Hidden);
        // Hidden files are listed too, so dot-named files matching either pattern go as well.
        while (it.hasNext())
            QFile::remove(it.next());
        // The folder is known to be empty now, so the next store into it does not list it again.
        m_total = 0;
        m_countedDir = dir;
        promise->finish();
    });
    return future;
}

void ThumbnailCache::waitForIdle()
{
    // Blocks until every job the pool holds has run.
    m_pool.waitForDone();
}
