#include "box.h"

#include "box_cipher.h"
#include "byte_reader.h"
#include "frame_codec.h"
#include "key_index.h"
#include "posix_file.h"
#include "store_error.h"
#include "utf8.h"
#include "value_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kCompactionBuffer = 64000;
constexpr int kCompactionMinObsolete = 60;
constexpr double kCompactionRatio = 0.15;

struct Change
{
    FrameKey key;
    bool deletion = false;
    QVariant value;
};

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
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0)))
        throw StoreError(u"\"%1\" is not a valid box name."_s.arg(name));
}

bool sameFile(int fd, const QString &path)
{
    struct stat a;
    struct stat b;
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

} // namespace

struct Box::Private
{
    QString name;
    QString boxPath;
    QString compactionPath;
    QString lockPath;
    std::unique_ptr<BoxCipher> cipher;
    PosixFile reader;
    PosixFile writer;
    PosixFile lock;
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

    void ensureOpen() const
    {
        if (!open)
            throw StoreError(u"Box has already been closed."_s);
        if (!brokenReason.isEmpty())
            throw StoreError(brokenReason);
    }

    void takeLock();
    void recoverCompaction();
    void openBoxFile();
    void load(Recovery recovery);
    void write(const QList<Change> &changes);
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

void Box::Private::takeLock()
{
    // The lock file is deleted on close while still locked; a process that opened the old file in
    // that moment would lock an orphan, so it checks that the path still names what it locked.
    for (int attempt = 0; attempt < 10; ++attempt) {
        lock.open(lockPath, O_WRONLY | O_CREAT | O_TRUNC, u"the lock file"_s);
        if (!lock.tryLock()) {
            lock.close();
            throw StoreError(u"Box \"%1\" is in use by another process (lock file %2). "
                             "다른 프로그램이 같은 저장소를 사용 중입니다."_s.arg(name, lockPath));
        }
        if (sameFile(lock.fd(), lockPath))
            return;
        lock.close();
    }
    throw StoreError(u"Could not lock box \"%1\": the lock file %2 keeps changing."_s.arg(name, lockPath));
}

void Box::Private::recoverCompaction()
{
    const bool hasBox = QFileInfo::exists(boxPath);
    if (!QFileInfo::exists(compactionPath))
        return;
    if (hasBox) {
        // The compaction did not finish; the box file is still the whole truth.
        if (!QFile::remove(compactionPath))
            throw StoreError(u"Could not remove the unfinished compaction file %1."_s.arg(compactionPath));
        return;
    }
    if (::rename(QFile::encodeName(compactionPath).constData(), QFile::encodeName(boxPath).constData()) != 0)
        throw StoreError(u"Could not restore the compacted file %1: %2"_s.arg(compactionPath, systemErrorText(errno)));
    qWarning("Restoring compacted file.");
}

void Box::Private::openBoxFile()
{
    writer.open(boxPath, O_WRONLY | O_CREAT, u"the box file"_s);
    reader.open(boxPath, O_RDONLY, u"the box file"_s);
    writePos = writer.size();
}

void Box::Private::place(const FrameKey &key, std::optional<IndexEntry> entry)
{
    const bool replaced = entry ? index.assign(key, std::move(*entry)) : index.remove(key);
    if (replaced)
        ++obsolete;
}

qint32 Box::Private::holdValue(QVariant value) const
{
    if (!freeValueIds.empty()) {
        const qint32 id = freeValueIds.back();
        freeValueIds.pop_back();
        values[size_t(id)] = std::move(value);
        return id;
    }
    values.push_back(std::move(value));
    return qint32(values.size() - 1);
}

void Box::Private::dropValue(qint32 id) const
{
    if (id < 0)
        return;
    values[size_t(id)] = QVariant();
    freeValueIds.push_back(id);
}

QVariant Box::Private::get(const FrameKey &key, const QVariant &defaultValue) const
{
    IndexEntry *e = index.find(key);
    if (!e)
        return defaultValue;
    if (e->valueId < 0) {
        // Checked when the box was opened, so this cannot fail.
        ByteReader r(rawValues().constData() + e->rawOffset, qsizetype(e->rawSize));
        e->valueId = holdValue(decodeValue(r));
    }
    return values[size_t(e->valueId)];
}

void Box::Private::load(Recovery recovery)
{
    const qint64 size = reader.size();
    loaded = QByteArray(size, Qt::Uninitialized);
    if (reader.readAt(0, loaded.data(), size) != size)
        throw StoreError(u"Could not read %1: the file changed while reading."_s.arg(boxPath));
    if (cipher)
        arena.reserve(size);
    index.reserve(estimateFrames(loaded));
    // Frames reach the index a few frames after they are parsed, so the table slot each one needs
    // is already being fetched from memory while the ones before it are placed.
    constexpr size_t kLag = 16;
    struct Pending
    {
        ParsedFrame frame;
        quint64 hash = 0;
    };
    std::array<Pending, kLag> pending;
    size_t parsed = 0;
    const auto placeFrame = [this](const Pending &p) {
        ++frameCount;
        bool replaced;
        if (p.frame.deletion) {
            replaced = index.remove(p.frame.key, p.hash);
        } else {
            // The key stays in `loaded`, so the index can point at it.
            replaced = index.assign(p.frame.key, p.hash,
                                    IndexEntry{.offset = p.frame.offset,
                                               .rawOffset = p.frame.valueOffset,
                                               .length = p.frame.length,
                                               .rawSize = quint32(p.frame.valueSize)},
                                    KeyIndex::KeyBytes::Borrow);
        }
        if (replaced)
            ++obsolete;
    };
    const ParseOutcome outcome = parseFrames(loaded, cipher.get(), &arena, [&](const ParsedFrame &frame) {
        Pending &slot = pending[parsed++ % kLag];
        if (parsed > kLag)
            placeFrame(slot);
        slot.frame = frame;
        slot.hash = KeyIndex::hashOf(frame.key);
        index.prefetch(slot.hash);
    });
    for (size_t i = parsed > kLag ? parsed - kLag : 0; i < parsed; ++i)
        placeFrame(pending[i % kLag]);
    if (!outcome.complete && recovery == Recovery::Refuse) {
        throw StoreError(u"Box \"%1\" is damaged from byte %2 of %3 (a torn or corrupted tail, or the "
                         "wrong key); opening it normally cuts that part off."_s
                             .arg(name)
                             .arg(outcome.validEnd)
                             .arg(size));
    }
    if (!outcome.complete) {
        qWarning("Recovering corrupted box.");
        if (!writer.truncate(outcome.validEnd))
            throw StoreError(u"Could not cut the corrupted end off %1: %2"_s.arg(boxPath, systemErrorText(errno)));
        writePos = outcome.validEnd;
    }
}

void Box::Private::write(const QList<Change> &changes)
{
    // Encode everything first: a key or value that cannot be stored leaves the file untouched.
    QByteArray buffer;
    struct Planned
    {
        const Change *change;
        qint64 offset;
        quint32 length;
    };
    std::vector<Planned> planned;
    QByteArray encoded;
    for (const Change &c : changes) {
        if (c.deletion) {
            if (!index.find(c.key))
                continue;
        } else {
            encoded.clear();
            encodeValue(encoded, c.value);
        }
        const qint64 at = buffer.size();
        const quint32 length = appendFrame(buffer, c.key, c.deletion ? nullptr : &encoded, cipher.get());
        planned.push_back({&c, writePos + at, length});
    }
    if (planned.empty())
        return;

    struct Undo
    {
        const FrameKey *key;
        std::optional<IndexEntry> previous;
    };
    std::vector<Undo> undo;
    undo.reserve(planned.size());
    const qint64 savedObsolete = obsolete;
    const qint64 savedFrames = frameCount;
    std::vector<qint32> newValueIds;
    for (const Planned &p : planned) {
        const FrameKey &key = p.change->key;
        const IndexEntry *previous = index.find(key);
        undo.push_back({&key, previous ? std::optional<IndexEntry>(*previous) : std::nullopt});
        std::optional<IndexEntry> entry;
        if (!p.change->deletion) {
            newValueIds.push_back(holdValue(p.change->value));
            entry = IndexEntry{.offset = p.offset, .length = p.length, .valueId = newValueIds.back()};
        }
        ++frameCount;
        place(key, std::move(entry));
    }
    try {
        writer.writeAt(writePos, buffer.constData(), buffer.size());
    } catch (const StoreError &) {
        // Drop whatever part of the buffer reached the file, then forget the changes.
        writer.truncate(writePos);
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->previous)
                index.assign(*it->key, *it->previous);
            else
                index.remove(*it->key);
        }
        for (qint32 id : newValueIds)
            dropValue(id);
        obsolete = savedObsolete;
        frameCount = savedFrames;
        throw;
    }
    writePos += buffer.size();
    for (const Undo &u : undo) {
        if (u.previous)
            dropValue(u.previous->valueId);
    }

    if (needsCompaction()) {
        // The write itself succeeded; a failed compaction is retried after the next write and its
        // leftover file is removed at the next open.
        try {
            compact();
        } catch (const StoreError &) {
        }
    }
}

bool Box::Private::needsCompaction() const
{
    if (obsolete <= kCompactionMinObsolete)
        return false;
    const qint64 live = index.size();
    return live == 0 || double(obsolete) / double(live) > kCompactionRatio;
}

void Box::Private::compact()
{
    std::vector<IndexEntry *> entries;
    entries.reserve(size_t(index.size()));
    index.forEach([&](const FrameKey &, IndexEntry &e) { entries.push_back(&e); });
    std::sort(entries.begin(), entries.end(),
              [](const IndexEntry *a, const IndexEntry *b) { return a->offset < b->offset; });

    PosixFile out;
    out.open(compactionPath, O_WRONLY | O_CREAT | O_TRUNC, u"the compaction file"_s);
    std::vector<char> in(kCompactionBuffer);
    std::vector<char> pending(kCompactionBuffer);
    qint64 inStart = 0;
    qint64 inLength = 0;
    qint64 pendingLength = 0;
    qint64 outPos = 0;
    const auto flush = [&] {
        out.writeAt(outPos, pending.data(), pendingLength);
        outPos += pendingLength;
        pendingLength = 0;
    };
    for (const IndexEntry *e : entries) {
        qint64 pos = e->offset;
        qint64 left = e->length;
        while (left > 0) {
            if (pos < inStart || pos >= inStart + inLength) {
                inStart = pos;
                inLength = reader.readAt(pos, in.data(), kCompactionBuffer);
                if (inLength == 0)
                    throw StoreError(u"Could not compact box: Unexpected EOF."_s);
            }
            const qint64 n = std::min({left, inStart + inLength - pos, kCompactionBuffer - pendingLength});
            std::memcpy(pending.data() + pendingLength, in.data() + (pos - inStart), size_t(n));
            pendingLength += n;
            pos += n;
            left -= n;
            if (pendingLength == kCompactionBuffer)
                flush();
        }
    }
    flush();
    // The rename below replaces the box file; its new content has to be on disk first.
    if (!out.sync())
        throw StoreError(u"Could not flush the compaction file %1: %2"_s.arg(compactionPath, systemErrorText(errno)));
    out.close();

    reader.close();
    writer.close();
    if (::rename(QFile::encodeName(compactionPath).constData(), QFile::encodeName(boxPath).constData()) != 0) {
        const QString reason = systemErrorText(errno);
        try {
            openBoxFile();
        } catch (const StoreError &e) {
            brokenReason = e.message();
        }
        throw StoreError(u"Could not replace %1 with its compacted copy: %2"_s.arg(boxPath, reason));
    }
    try {
        openBoxFile();
    } catch (const StoreError &e) {
        brokenReason = e.message();
        throw;
    }
    qint64 offset = 0;
    for (IndexEntry *e : entries) {
        e->offset = offset;
        offset += e->length;
    }
    obsolete = 0;
    frameCount = qint64(entries.size());
}

void Box::Private::releaseFiles()
{
    reader.close();
    writer.close();
    if (lock.isOpen()) {
        // Delete while still holding the lock, so nobody locks a file that is about to vanish.
        QFile::remove(lockPath);
        lock.close();
    }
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
    p.name = name.toLower();
    checkBoxName(p.name);
    if (aesKey)
        p.cipher = std::make_unique<BoxCipher>(*aesKey);
    const QString dir = QDir::cleanPath(directory);
    if (dir.isEmpty())
        throw StoreError(u"No folder given for box \"%1\"."_s.arg(p.name));
    if (!QDir().mkpath(dir))
        throw StoreError(u"Could not create the folder %1 for the local store."_s.arg(dir));
    const QString base = dir + u'/' + p.name;
    p.boxPath = base + QString::fromUtf16(kBoxFileExtension);
    p.compactionPath = base + QString::fromUtf16(kCompactionFileExtension);
    p.lockPath = base + QString::fromUtf16(kLockFileExtension);

    // Lock before touching the box files, so a second process cannot delete the compaction file
    // of a running compaction.
    p.takeLock();
    p.recoverCompaction();
    p.openBoxFile();
    p.load(recovery);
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
    d->write({Change{textKey(encodeTextKey(key)), false, value}});
}

void Box::putAll(const QVariantMap &entries)
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    QList<Change> changes;
    changes.reserve(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        changes.append(Change{textKey(encodeTextKey(it.key())), false, it.value()});
    d->write(changes);
}

void Box::remove(const QString &key)
{
    std::lock_guard guard(d->mutex);
    d->ensureOpen();
    d->write({Change{textKey(key.toUtf8()), true, {}}}); // a key too long to store has no value
}

void Box::close()
{
    std::lock_guard guard(d->mutex);
    if (!d->open)
        throw StoreError(u"Box has already been closed."_s);
    d->open = false;
    d->releaseFiles();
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
    s.fileSize = d->writePos;
    return s;
}
