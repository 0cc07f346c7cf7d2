/*
 * Public face of a box, forwarding to Box::Private. Each method takes the Private mutex and calls
 * ensureOpen, so it throws once the box is closed or marked broken. Text keys become FrameKeys of
 * their UTF-8 bytes, and integer keys become numbered FrameKeys. open builds the file paths from
 * the lowercased name, then takes the lock, recovers an interrupted compaction, opens the file and
 * loads its frames, in that order. Reads answer from the in-memory index, while put, putAll and
 * remove hand lists of BoxChange to Private::write. close drops the files, the lock and all
 * in-memory state.
 */
#include "store/box.h"

#include "store/box_private.h"
#include "store/utf8.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A text key holds only its bytes; intKey below sets isNumber, which keys() and intKeys() use to
// tell the two kinds apart in the one index.
FrameKey textKey(const QByteArray &utf8)
{
    FrameKey k;
    k.text = utf8;
    return k;
}

FrameKey intKey(quint32 number)
{
    FrameKey k;
    k.number = number;
    k.isNumber = true;
    return k;
}

void checkBoxName(const QString &name)
{
    // Rejects any name that would not stay a single file inside the directory: empty, "." or "..",
    // anything with a slash or backslash, and an embedded NUL. For example "a/b" throws.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0)))
        throw StoreError(u"\"%1\" is not a valid box name."_s.arg(name));
}

} // namespace

void Box::checkName(const QString &name)
{
    checkBoxName(name);
}

Box::Box()
    : d(std::make_unique<Private>())
{
}

Box::~Box() = default;

std::unique_ptr<Box> Box::open(const QString &directory, const QString &name, const std::optional<QByteArray> &aesKey,
                               Recovery recovery)
{
    std::unique_ptr<Box> box(new Box);
    Private &p = *box->d;
    // Lowercased before the check and before the paths are built, so "Secure" and "secure" open
    // the same files.
    p.name = name.toLower();
    checkBoxName(p.name);
    if (aesKey)
        p.cipher = std::make_unique<BoxCipher>(*aesKey);
    // cleanPath normalises separators and drops a trailing slash, e.g. "data/" becomes "data";
    // only an empty result is refused.
    const QString dir = QDir::cleanPath(directory);
    if (dir.isEmpty())
        throw StoreError(u"No folder given for box \"%1\"."_s.arg(p.name));
    if (const QFileInfo info(dir); info.exists() && !info.isDir())
        throw StoreError(u"%1 is a file, not a folder."_s.arg(dir));
    if (!QDir().mkpath(dir))
        throw StoreError(u"Could not create the folder %1 for the local store."_s.arg(dir));
    // For example, directory "data" and name "Secure" give data/secure.box, data/secure.compacting
    // and data/secure.lock.
    const QString base = dir + u'/' + p.name;
    p.boxPath = base + QString::fromUtf16(kBoxFileExtension);
    p.compactionPath = base + QString::fromUtf16(kCompactionFileExtension);
    p.lockPath = base + QString::fromUtf16(kLockFileExtension);

    // Lock before touching the box files, so a second process cannot delete the compaction file
    // of a running compaction.
    p.takeLock();
    // Must follow the lock and precede openBoxFile, because it may delete the compaction file or
    // rename it onto the box path.
    p.recoverCompaction();
    p.openBoxFile();
    p.load(recovery);
    // Set only after load succeeded; a throw before this point destroys the half-built box through
    // its unique_ptr.
    p.open = true;
    return box;
}

QString Box::name() const
{
    return d->name;
}

QString Box::filePath() const
{
    return d->boxPath;
}

bool Box::isEncrypted() const
{
    return d->cipher != nullptr;
}

bool Box::isOpen() const
{
    std::lock_guard guard(d->mutex);
    return d->open;
}

QVariant Box::get(const QString &key, const QVariant &defaultValue) const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    return d->get(textKey(key.toUtf8()), defaultValue);
}

bool Box::containsKey(const QString &key) const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    return d->index.find(textKey(key.toUtf8())) != nullptr;
}

QStringList Box::keys() const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    QStringList keys;
    keys.reserve(d->index.size());
    d->index.forEach([&](const FrameKey &k, const IndexEntry &) {
        QString key;
        // Keys whose bytes do not decode as UTF-8 are left out; the list is sorted afterwards,
        // independent of index order.
        if (!k.isNumber && decodeUtf8(k.text.constData(), k.text.size(), key))
            keys.append(key);
    });
    keys.sort();
    return keys;
}

QVariant Box::get(quint32 key, const QVariant &defaultValue) const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    return d->get(intKey(key), defaultValue);
}

bool Box::containsKey(quint32 key) const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    return d->index.find(intKey(key)) != nullptr;
}

QList<quint32> Box::intKeys() const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    QList<quint32> keys;
    d->index.forEach([&](const FrameKey &k, const IndexEntry &) {
        if (k.isNumber)
            keys.append(k.number);
    });
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Box::put(const QString &key, const QVariant &value)
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    // put and putAll pass the key through encodeTextKey, while remove and the getters use plain
    // toUtf8.
    d->write({BoxChange{textKey(encodeTextKey(key)), false, value}});
}

void Box::putAll(const QVariantMap &entries)
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    QList<BoxChange> changes;
    changes.reserve(entries.size());
    // QVariantMap iterates in key order, so the frames are written sorted by key, all in one
    // buffer.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        changes.append(BoxChange{textKey(encodeTextKey(it.key())), false, it.value()});
    d->write(changes);
}

void Box::remove(const QString &key)
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    d->write({BoxChange{textKey(key.toUtf8()), true, {}}}); // a key too long to store has no value
}

void Box::close()
{
    std::lock_guard guard(d->mutex);
    // A second close throws rather than doing nothing.
    if (!d->open)
        throw StoreError(u"Box has already been closed."_s);
    d->open = false;
    d->releaseFiles();
    // Frees all cached and loaded data; ensureOpen then makes every later call except isOpen
    // throw.
    d->index.clear();
    d->values.clear();
    d->freeValueIds.clear();
    d->loaded.clear();
    d->arena.clear();
}

void Box::compact()
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    d->compact();
}

BoxStats Box::stats() const
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    BoxStats s;
    s.frames = d->frameCount;
    s.liveKeys = d->index.size();
    s.obsoleteFrames = d->obsolete;
    // writePos is the end of the last appended frame as tracked in memory, not a fresh query of
    // the file size.
    s.fileSize = d->writePos;
    return s;
}

