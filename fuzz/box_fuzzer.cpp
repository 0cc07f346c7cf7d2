// Opens arbitrary bytes as a box file, plain and encrypted. Whatever opens must survive a
// compaction and a reopen unchanged, without another recovery.
#include "box_fuzzer_common.h"

#include "store/box.h"
#include "store/box_cipher.h"
#include "store/frame_codec.h"
#include "store/byte_reader.h"
#include "store/store_error.h"
#include "store/value_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Set by the message handler on the recovery message; cleared before each reopen that must not
// recover.
bool g_recovered = false;

// Swallows every Qt message to keep the fuzzer quiet, noting only the recovery text.
void quietHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message == u"Recovering corrupted box."_s)
        g_recovered = true;
}

QString workDir()
{
    // Created once per process; /dev/shm when present keeps the file churn in memory, and the pid
    // suffix keeps parallel fuzzer processes apart.
    static const QString dir = [] {
        const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
        const QString d = base + u"/box-fuzz-"_s + QString::number(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// Every key and the bytes of its value, in key order.
QByteArray snapshot(const Box &box)
{
    // Integer keys come first with a # prefix, then string keys, each followed by its encoded
    // value, so equal content gives equal bytes.
    QByteArray out;
    for (quint32 k : box.intKeys()) {
        out += "#" + QByteArray::number(k) + "=";
        encodeValue(out, box.get(k));
    }
    for (const QString &k : box.keys()) {
        out += k.toUtf8() + "=";
        encodeValue(out, box.get(k));
    }
    return out;
}

// Gives every whole frame a matching checksum, so mutations reach the decoder instead of
// stopping at the checksum.
void fixChecksums(QByteArray &file, quint32 seed)
{
    qint64 pos = 0;
    // Frames start with a little-endian 32-bit total length and end in a 4-byte checksum over the
    // bytes before it. A 20-byte frame gets the checksum of bytes 0..15 written at 16..19; a
    // length under 8 or past the end stops the walk.
    while (file.size() - pos >= 8) {
        const quint32 length = qFromLittleEndian<quint32>(file.constData() + pos);
        if (length < 8 || qint64(length) > file.size() - pos)
            return;
        qToLittleEndian(frameChecksum(seed, file.constData() + pos, length - 4), file.data() + pos + length - 4);
        pos += length;
    }
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "box_fuzzer: %s\n", what);
    // Aborting makes the fuzzer keep this input as a crash.
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qInstallMessageHandler(quietHandler);
        return true;
    }();
    (void)ready;
    // The first byte is control, not file content: bit 0 picks the encrypted box, bit 1 asks for
    // checksum repair.
    if (size < 1)
        return 0;
    const std::optional<QByteArray> key = (data[0] & 1) ? std::optional(fuzzBoxKey()) : std::nullopt;
    const QString dir = workDir();
    {
        QFile f(dir + u"/fuzz.box"_s);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input file");
        QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        if (data[0] & 2) {
            // Seed derived from the fuzz key, computed once; plain boxes use seed 0.
            static const quint32 keySeed = BoxCipher(fuzzBoxKey()).crcSeed();
            fixChecksums(file, key ? keySeed : 0);
        }
        f.write(file);
    }
    std::unique_ptr<Box> box;
    try {
        box = Box::open(dir, u"fuzz"_s, key);
    } catch (const StoreError &) {
        if (QFile::exists(dir + u"/fuzz.lock"_s))
            fail("a failed open kept its lock file");
        return 0;
    }
    try {
        const QByteArray before = snapshot(*box);
        const BoxStats stats = box->stats();
        if (stats.fileSize != QFileInfo(dir + u"/fuzz.box"_s).size())
            fail("write position and file size differ after open");
        box->compact();
        box->close();
        // Cleared only here: the first open may recover, but the reopen after compaction must not.
        g_recovered = false;
        box = Box::open(dir, u"fuzz"_s, key);
        if (g_recovered)
            fail("a compacted box needed recovery");
        if (snapshot(*box) != before)
            fail("compaction changed the content");
        // After compaction the box holds one frame per live key and none obsolete.
        if (box->stats().frames != stats.liveKeys || box->stats().obsoleteFrames != 0)
            fail("compaction left stale frames");
        box->put(u"after"_s, QVariantList{qint64(1), u"x"_s});
        box->close();
        box = Box::open(dir, u"fuzz"_s, key);
        if (g_recovered || box->get(u"after"_s) != QVariant(QVariantList{qint64(1), u"x"_s}))
            fail("a put after recovery did not read back");
        box->close();
    } catch (const StoreError &e) {
        std::fprintf(stderr, "box_fuzzer: unexpected error: %s\n", e.what());
        std::abort();
    }
    return 0;
}
