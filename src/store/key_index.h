#pragma once

#include "store/frame_codec.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// Where a live key's frame is and where its value is: values loaded at open stay encoded (and
// checked) in memory until first read; values decoded or written since are kept by the box under
// `valueId`. Small on purpose: a large box has one per key, all written at open.
struct IndexEntry
{
    qint64 offset = 0;     // of the frame in the box file
    qint64 rawOffset = 0;  // of the encoded value in the box's raw value bytes
    quint32 length = 0;    // of the frame
    quint32 rawSize = 0;
    qint32 valueId = -1;   // >= 0: the value is held by the box
};

// The in-memory index of a box: key to entry, for text keys (UTF-8) and integer keys. An
// open-addressing table of 64-bit slots (32 hash bits and an entry number) over a vector of
// entries, so building it for a large box at open is a few sequential writes per key.
class KeyIndex
{
public:
    // Text key bytes may point into memory the caller keeps alive (QByteArray::fromRawData).
    using Key = FrameKey;

    void reserve(qsizetype keys);
    qsizetype size() const { return m_live; }

    static quint64 hashOf(const Key &key) { return hashOf(key.isNumber, key.number, key.text.constData(), key.text.size()); }
    // Loads the table slot where a find or assign of a key with this hash starts, to overlap its
    // cache miss with other work.
    void prefetch(quint64 hash) const
    {
        if (m_tableSize != 0)
            __builtin_prefetch(&m_table[size_t(hash) & (m_tableSize - 1)]);
    }

    IndexEntry *find(const Key &key);
    const IndexEntry *find(const Key &key) const { return const_cast<KeyIndex *>(this)->find(key); }
    // Sets the key's entry; returns true if it replaced one. A borrowed key's bytes are used in
    // place and must outlive the index; others are copied.
    enum class KeyBytes { Copy, Borrow };
    bool assign(const Key &key, IndexEntry entry, KeyBytes bytes = KeyBytes::Copy) { return assign(key, hashOf(key), std::move(entry), bytes); }
    bool assign(const Key &key, quint64 hash, IndexEntry entry, KeyBytes bytes);
    // Returns true if the key had an entry.
    bool remove(const Key &key) { return remove(key, hashOf(key)); }
    bool remove(const Key &key, quint64 hash);
    void clear();

    // Visits every live entry (key, entry) in no particular order.
    template<typename Fn>
    void forEach(Fn fn)
    {
        for (Slot &s : m_entries) {
            if (s.live)
                fn(keyOf(s), s.entry);
        }
    }

private:
    // Kept small: a large box has one per key and they are all written at open.
    struct Slot
    {
        const char *text = nullptr; // UTF-8 key bytes, borrowed or in m_keyChunks
        quint32 number = 0;
        quint8 textSize = 0;
        bool isNumber = false;
        bool live = false;
        IndexEntry entry;
    };

    // A short multiply-xorshift mix: hashing every key of a large box is part of opening it.
    static quint64 mix(const char *p, qsizetype n, quint64 h)
    {
        for (; n >= 8; p += 8, n -= 8) {
            quint64 v;
            std::memcpy(&v, p, 8);
            h = (h ^ v) * 0xBF58476D1CE4E5B9ULL;
            h ^= h >> 31;
        }
        quint64 tail = 0;
        std::memcpy(&tail, p, size_t(n));
        h = (h ^ tail) * 0x94D049BB133111EBULL;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 32;
        return h;
    }
    static quint64 hashOf(bool isNumber, quint32 number, const char *text, qsizetype size)
    {
        if (isNumber)
            return mix(reinterpret_cast<const char *>(&number), 4, 0x2545F4914F6CDD1DULL);
        return mix(text, size, quint64(size) * 0x9E3779B97F4A7C15ULL);
    }
    static bool sameKey(const Slot &slot, const Key &key);
    static Key keyOf(const Slot &slot);
    const char *keepBytes(const QByteArray &bytes);
    // Index into m_table of the key's slot, or of the empty slot where it would go.
    size_t probe(const Key &key, quint64 hash, bool &found) const;
    void grow(size_t minimumSlots);

    struct FreeDeleter
    {
        void operator()(quint64 *p) const { std::free(p); }
    };
    // 0: empty; else (hash >> 32) << 32 | (entry number + 1). Allocated zeroed by calloc, which
    // gets fresh pages without writing them.
    std::unique_ptr<quint64[], FreeDeleter> m_table;
    size_t m_tableSize = 0;
    std::vector<Slot> m_entries;
    std::vector<quint32> m_free; // entry numbers of removed keys
    std::vector<std::unique_ptr<char[]>> m_keyChunks; // copied key bytes; never move
    size_t m_chunkUsed = 0;
    qsizetype m_live = 0;
    qsizetype m_used = 0; // table slots taken, including those of removed keys
};
