#include "store/box_private.h"

#include "store/byte_reader.h"
#include "store/value_codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

void Box::Private::ensureOpen() const
{
    if (!open)
        throw StoreError(u"Box has already been closed."_s);
    if (!brokenReason.isEmpty())
        throw StoreError(brokenReason);
}

void Box::Private::takeLock()
{
    // The lock file is deleted on close while still locked; a process that opened the old file in
    // that moment would lock an orphan, so it checks that the path still names what it locked.
    for (int attempt = 0; attempt < 10; ++attempt) {
        lock.open(lockPath, platform::OpenMode::WriteCreateTruncate, u"the lock file"_s);
        if (!lock.tryLock()) {
            lock.close();
            throw StoreError(u"Box \"%1\" is in use by another process (lock file %2). "
                             "다른 프로그램이 같은 저장소를 사용 중입니다."_s.arg(name, lockPath));
        }
        if (lock.isAtPath())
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
    if (const std::error_code error = replaceFile(compactionPath, boxPath))
        throw StoreError(u"Could not restore the compacted file %1: %2"_s.arg(compactionPath, systemErrorText(error)));
    qWarning("Restoring compacted file.");
}

void Box::Private::openBoxFile()
{
    writer.open(boxPath, platform::OpenMode::WriteCreate, u"the box file"_s);
    reader.open(boxPath, platform::OpenMode::Read, u"the box file"_s);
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
    ParseOutcome outcome;
    try {
        outcome = parseFrames(loaded, cipher.get(), &arena, [&](const ParsedFrame &frame) {
            Pending &slot = pending[parsed++ % kLag];
            if (parsed > kLag)
                placeFrame(slot);
            slot.frame = frame;
            slot.hash = KeyIndex::hashOf(frame.key);
            index.prefetch(slot.hash);
        });
    } catch (const StoreError &e) {
        // Those who open a box tell this apart: it may well be a newer program's box.
        throw StoreError(e.message(), StoreError::Kind::UnreadableFrame);
    }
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
        if (const std::error_code error = writer.truncate(outcome.validEnd))
            throw StoreError(u"Could not cut the corrupted end off %1: %2"_s.arg(boxPath, systemErrorText(error)));
        writePos = outcome.validEnd;
    }
}

void Box::Private::write(const QList<BoxChange> &changes)
{
    // Encode everything first: a key or value that cannot be stored leaves the file untouched.
    QByteArray buffer;
    struct Planned
    {
        const BoxChange *change;
        qint64 offset;
        quint32 length;
    };
    std::vector<Planned> planned;
    QByteArray encoded;
    for (const BoxChange &c : changes) {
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
        (void)writer.truncate(writePos);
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

