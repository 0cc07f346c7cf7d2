/*
 * Implements KeyIndex as linear probing over a power-of-two table. Each 64-bit slot pairs the
 * hash's top 32 bits with an entry number plus one, so 0 marks an empty slot. The hash's low bits
 * choose the first slot, and the stored top bits are compared before any key bytes. Removed
 * entries are recycled through m_free. assign keeps the used slots, removed ones included, to at
 * most half the table.
 */
#include "store/key_index.h"

#include <bit>
#include <new>
#include <cstring>

namespace {

constexpr quint64 kRemoved = 0xFFFFFFFFULL; // entry part of a slot whose key was removed

} // namespace

// Keys are at most 255 bytes, so a key always fits in a fresh chunk.
constexpr size_t kKeyChunk = 16384;

bool KeyIndex::sameKey(const Slot &slot, const Key &key)
{
    if (slot.isNumber != key.isNumber)
        return false;
    if (key.isNumber)
        return slot.number == key.number;
    return slot.textSize == key.text.size() && std::memcmp(slot.text, key.text.constData(), slot.textSize) == 0;
}

KeyIndex::Key KeyIndex::keyOf(const Slot &slot)
{
    Key key;
    key.isNumber = slot.isNumber;
    key.number = slot.number;
    if (!slot.isNumber)
        key.text = QByteArray::fromRawData(slot.text, slot.textSize);
    return key;
}

const char *KeyIndex::keepBytes(const QByteArray &bytes)
{
    if (m_keyChunks.empty() || m_chunkUsed + size_t(bytes.size()) > kKeyChunk) {
        m_keyChunks.push_back(std::make_unique<char[]>(kKeyChunk));
        m_chunkUsed = 0;
    }
    char *p = m_keyChunks.back().get() + m_chunkUsed;
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
    m_chunkUsed += size_t(bytes.size());
    return p;
}

void KeyIndex::reserve(qsizetype keys)
{
    m_entries.reserve(size_t(keys));
    // Twice the key count keeps the table no more than half full, so loading that many keys needs
    // no rebuild.
    grow(size_t(keys) * 2);
}

size_t KeyIndex::probe(const Key &key, quint64 hash, bool &found) const
{
    const size_t mask = m_tableSize - 1;
    const quint64 tag = hash >> 32;
    size_t firstRemoved = SIZE_MAX;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const quint64 slot = m_table[i];
        if (slot == 0) {
            found = false;
            // A missing key goes to the first removed slot seen, reusing it, or else to this empty
            // slot.
            return firstRemoved != SIZE_MAX ? firstRemoved : i;
        }
        const quint64 entry = slot & 0xFFFFFFFFULL;
        if (entry == kRemoved) {
            if (firstRemoved == SIZE_MAX)
                firstRemoved = i;
        } else if ((slot >> 32) == tag && sameKey(m_entries[entry - 1], key)) {
            found = true;
            return i;
        }
    }
}

void KeyIndex::grow(size_t minimumSlots)
{
    size_t slots = std::bit_ceil(std::max<size_t>(minimumSlots, 16));
    // This only enlarges the table; assign zeroes m_tableSize first to force a rebuild at the same
    // size.
    if (slots <= m_tableSize)
        return;
    std::unique_ptr<quint64[], FreeDeleter> table(static_cast<quint64 *>(std::calloc(slots, sizeof(quint64))));
    if (!table)
        throw std::bad_alloc();
    const size_t mask = slots - 1;
    // Reinserting from the entries rather than the old table drops removed slots, which is why
    // m_used becomes m_live.
    for (size_t e = 0; e < m_entries.size(); ++e) {
        const Slot &s = m_entries[e];
        if (!s.live)
            continue;
        const quint64 hash = hashOf(s.isNumber, s.number, s.text, s.textSize);
        size_t i = size_t(hash) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = ((hash >> 32) << 32) | quint64(e + 1);
    }
    m_table = std::move(table);
    m_tableSize = slots;
    m_used = m_live;
}

IndexEntry *KeyIndex::find(const Key &key)
{
    // This also keeps probe away from a table that was never allocated.
    if (m_live == 0)
        return nullptr;
    bool found;
    const size_t i = probe(key, hashOf(key), found);
    return found ? &m_entries[(m_table[i] & 0xFFFFFFFFULL) - 1].entry : nullptr;
}

bool KeyIndex::assign(const Key &key, quint64 hash, IndexEntry entry, KeyBytes bytes)
{
    // On the first call the size is 0, so grow gets 16 slots. With 16 slots, 8 used and 2 live,
    // (2+1)*2 = 6 is not above 8, so the table is rebuilt at 16.
    if (size_t(m_used + 1) * 2 > m_tableSize) {
        // Mostly removed slots: rebuild at the same size; else double.
        const size_t wanted = size_t(m_live + 1) * 2 > m_tableSize / 2 ? m_tableSize * 2 : m_tableSize;
        m_table.reset();
        m_tableSize = 0;
        grow(wanted);
    }
    bool found;
    const size_t i = probe(key, hash, found);
    if (found) {
        m_entries[(m_table[i] & 0xFFFFFFFFULL) - 1].entry = std::move(entry);
        return true;
    }
    size_t e;
    if (!m_free.empty()) {
        e = m_free.back();
        m_free.pop_back();
    } else {
        e = m_entries.size();
        m_entries.emplace_back();
    }
    Slot &slot = m_entries[e];
    slot.isNumber = key.isNumber;
    slot.number = key.number;
    slot.textSize = quint8(key.text.size());
    slot.text = key.isNumber ? nullptr : bytes == KeyBytes::Borrow ? key.text.constData() : keepBytes(key.text);
    slot.entry = std::move(entry);
    slot.live = true;
    // A reused removed slot is already counted in m_used.
    if (m_table[i] == 0)
        ++m_used;
    m_table[i] = ((hash >> 32) << 32) | quint64(e + 1);
    ++m_live;
    return false;
}

bool KeyIndex::remove(const Key &key, quint64 hash)
{
    if (m_live == 0)
        return false;
    bool found;
    const size_t i = probe(key, hash, found);
    if (!found)
        return false;
    const size_t e = (m_table[i] & 0xFFFFFFFFULL) - 1;
    m_entries[e] = Slot();
    m_free.push_back(quint32(e));
    // The slot is marked removed rather than emptied, so that probes still reach keys further
    // along the run.
    m_table[i] = kRemoved;
    --m_live;
    return true;
}

void KeyIndex::clear()
{
    m_table.reset();
    m_tableSize = 0;
    m_entries.clear();
    m_free.clear();
    m_keyChunks.clear();
    m_chunkUsed = 0;
    m_live = 0;
    m_used = 0;
}
