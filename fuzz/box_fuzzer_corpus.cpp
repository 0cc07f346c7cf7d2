// Writes starting inputs for box_fuzzer into the folder given: valid boxes holding every kind of
// value, plain and encrypted, each prefixed with the fuzzer's kind byte.
#include "box_fuzzer_common.h"

#include "store/box.h"
#include "store/store_value_types.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Exit status 2 for a wrong argument count, 1 when a file cannot be opened, and 0 once every
    // seed is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: box_fuzzer_corpus OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // One entry per value kind the box stores, including nested lists and maps, raw bytes
    // containing a zero byte, non-ASCII text, and the local-time and big-integer wrappers.
    const QVariantMap values{
        {u"null"_s, QVariant()},
        {u"int"_s, qint64(-42)},
        {u"real"_s, 2.5},
        {u"bool"_s, true},
        {u"text"_s, u"한글 text"_s},
        {u"bytes"_s, QByteArray("\x00\x01\xff", 3)},
        {u"ints"_s, QVariant::fromValue(QList<qint64>{1, 2})},
        {u"reals"_s, QVariant::fromValue(QList<double>{0.5})},
        {u"bools"_s, QVariant::fromValue(QList<bool>{true, false})},
        {u"texts"_s, QStringList{u"a"_s, u"b"_s}},
        {u"list"_s, QVariantList{qint64(1), QVariant(), u"x"_s, QVariantList{}}},
        {u"map"_s, QVariantMap{{u"a"_s, QVariantMap{{u"b"_s, false}}}}},
        {u"date"_s, QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)},
        {u"local"_s, QVariant::fromValue(StoreLocalDateTime{QDateTime::fromMSecsSinceEpoch(1700000000123)})},
        {u"big"_s, QVariant::fromValue(StoreBigInteger{u"123456789012345678901234567890"_s})},
    };
    // n numbers the output files; the loops write 2 × 3 × 2 = 12 seeds, seed-0 through seed-11.
    int n = 0;
    for (bool encrypted : {false, true}) {
        const std::optional<QByteArray> key = encrypted ? std::optional(fuzzBoxKey()) : std::nullopt;
        for (int variant = 0; variant < 3; ++variant) {
            // Each box is built in a fresh temporary folder, which is removed at the end of the
            // iteration.
            QTemporaryDir tmp;
            {
                // The box lives only in this inner scope, so it is destroyed before its file is
                // read below.
                auto box = Box::open(tmp.path(), u"seed"_s, key);
                // Variant 0 writes everything in one putAll call. Variant 1 uses one put per key,
                // followed by a removal and an overwrite. Variant 2 writes a small map and a plain
                // text value.
                if (variant == 0) {
                    box->putAll(values);
                } else if (variant == 1) {
                    for (auto it = values.cbegin(); it != values.cend(); ++it)
                        box->put(it.key(), it.value());
                    box->remove(u"text"_s);
                    box->put(u"int"_s, qint64(7));
                } else {
                    box->put(u"admin"_s, QVariantMap{{u"id"_s, qint64(1)}, {u"admin_id"_s, u"boss"_s}});
                    box->put(u"saved_admin_id"_s, u"boss"_s);
                }
            }
            // The box's file is the name given to open, with the .box extension.
            QFile in(tmp.filePath(u"seed.box"_s));
            QFile seed(out + u"/seed-%1"_s.arg(n++));
            if (!in.open(QIODevice::ReadOnly) || !seed.open(QIODevice::WriteOnly))
                return 1;
            const QByteArray file = in.readAll();
            // Kind byte 0 or 1: bit 0 tells the harness whether to use the fuzz key, and bit 1
            // stays clear, so checksums are read as written.
            seed.write(QByteArray(1, encrypted ? '\x01' : '\x00') + file);
            QFile fixing(out + u"/seed-%1"_s.arg(n++));
            if (!fixing.open(QIODevice::WriteOnly))
                return 1;
            // The same file again with bit 1 set (2 or 3), so the harness sets every frame
            // checksum right before reading it.
            fixing.write(QByteArray(1, encrypted ? '\x03' : '\x02') + file);
        }
    }
    return 0;
}
