#pragma once

#include "store/box_stats.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// One box of the local store: an append-only file of checksummed frames and an in-memory index
// holding the current value of every key. Reads come from memory; every write is appended to the
// file before the call returns, so writes to one box land in the order they were made. An open
// box holds an exclusive lock file, so a second process cannot open it.
//
// Values: invalid QVariant (null), integers (read back as qint64), double, bool, QString,
// QByteArray, QVariantList, QVariantMap (and QVariantHash), QStringList, QList<qint64>,
// QList<double>, QList<bool>, QDateTime, QJson* values, and the types of store_value_types.h.
class Box
{
public:
    static constexpr char16_t kBoxFileExtension[] = u".box";
    static constexpr char16_t kCompactionFileExtension[] = u".compacting";
    static constexpr char16_t kLockFileExtension[] = u".lock";

    // What open does with frames that are cut short or fail their checksum.
    enum class Recovery {
        CutCorruptTail, // drop them and everything after (the program's behaviour)
        Refuse,         // throw and leave the file as it is (inspection tools)
    };

    // Opens or creates box `name` (lowercased) in `directory` (created with its parents), takes
    // the lock, recovers an interrupted compaction and loads the frames, cutting off a torn or
    // corrupted tail. `aesKey` (32 bytes) makes it an encrypted box. Throws StoreError.
    // Throws StoreError when name cannot be a box's file name (empty, a path, ".").
    static void checkName(const QString &name);

    static std::unique_ptr<Box> open(const QString &directory, const QString &name,
                                     const std::optional<QByteArray> &aesKey = std::nullopt,
                                     Recovery recovery = Recovery::CutCorruptTail);
    ~Box();
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    QString name() const;
    QString filePath() const;
    bool isEncrypted() const;
    bool isOpen() const;

    // From memory only. Throw StoreError once the box is closed.
    QVariant get(const QString &key, const QVariant &defaultValue = {}) const;
    bool containsKey(const QString &key) const;
    QStringList keys() const;
    // Integer keys are part of the file format; the application itself uses text keys.
    QVariant get(quint32 key, const QVariant &defaultValue = {}) const;
    bool containsKey(quint32 key) const;
    QList<quint32> intKeys() const;

    // Each call appends its frames in one write and returns once they are in the file; on failure
    // the file and the index stay as they were and StoreError is thrown.
    void put(const QString &key, const QVariant &value);
    void putAll(const QVariantMap &entries); // one frame per key, in key order, one write
    void remove(const QString &key);         // writes a deletion frame only if the key has a value
    void close();                            // releases files and lock; later calls throw

    // Rewrites the file with one frame per live key. Runs by itself after a write once obsolete
    // frames exceed 60 and 15 % of the live keys.
    void compact();
    BoxStats stats() const;

private:
    Box();
    struct Private;
    std::unique_ptr<Private> d;
};
