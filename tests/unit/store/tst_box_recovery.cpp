// Opening damaged boxes: torn tails, bad checksums, frames that cannot be decoded, a wrong key,
// and compactions interrupted by a crash.
#include "frame_builder.h"

#include "store/box.h"
#include "store/store_error.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Warning logged by every open that drops damaged frames; tests that expect it must ignore it,
// since init fails on any warning.
const char kRecovering[] = "Recovering corrupted box.";

// Size of the frame of "second" written by writeTwoFrames, from the layout.
int secondFrameSize(bool encrypted)
{
    // The value of second is 42 bytes: 5 for the map tag and count, 6 + 9 for x and its integer,
    // and 6 + 16 for y and its list of true and 2.5.
    const int value = int(Bytes()
                              .u8(11).u32(2)
                              .u8(4).text(u"x"_s).u8(1).f64(1)
                              .u8(4).text(u"y"_s).u8(10).u32(2).u8(3).u8(1).u8(2).f64(2.5)
                              .data.size());
    // Encryption adds the 16-byte vector and pads to the next whole block, so 42 becomes 48 and
    // the value part is 64 bytes.
    const int valuePart = encrypted ? 16 + (value / 16 + 1) * 16 : value;
    // Length, key type, key length, the six bytes of second, the value and the checksum: 58 bytes
    // plain, 80 encrypted.
    return 4 + 1 + 1 + 6 + valuePart + 4;
}
} // namespace

// Opens boxes whose files were damaged on purpose and checks what survives, where the file is cut
// back to, and when opening must fail instead.
class TestBoxRecovery : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &file) const { return m_dir.filePath(file); }
    // Two frames; returns the end offset of the first one.
    qint64 writeTwoFrames(const std::optional<QByteArray> &key);

private Q_SLOTS:
    void init();
    void tornTail_data();
    void tornTail();
    void badChecksumDropsTheRest();
    void undecodableFrameFailsOpen_data();
    void undecodableFrameFailsOpen();
    void wrongKeyOpensEmpty();
    void unfinishedCompactionIsDiscarded();
    void compactionAfterOldFileWasGoneIsRestored();
};

void TestBoxRecovery::init()
{
    QVERIFY(m_dir.isValid());
    emptyFolder(m_dir.path());
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// fileSize right after the first put is where that frame ends, which the tests use as the cut
// point.
qint64 TestBoxRecovery::writeTwoFrames(const std::optional<QByteArray> &key)
{
    auto box = Box::open(m_dir.path(), u"b"_s, key);
    box->put(u"first"_s, u"kept"_s);
    const qint64 firstEnd = box->stats().fileSize;
    box->put(u"second"_s, QVariantMap{{u"x"_s, qint64(1)}, {u"y"_s, QVariantList{true, 2.5}}});
    box->close();
    return firstEnd;
}

// One row per partial length, 1 to 57 bytes plain and 1 to 79 encrypted; a whole frame is not a
// torn one.
void TestBoxRecovery::tornTail_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("cut"); // bytes of the last frame that made it to disk
    for (bool encrypted : {false, true}) {
        for (int cut = 1; cut < secondFrameSize(encrypted); ++cut)
            QTest::addRow("%s, %d bytes", encrypted ? "encrypted" : "plain", cut) << encrypted << cut;
    }
}

void TestBoxRecovery::tornTail()
{
    QFETCH(bool, encrypted);
    QFETCH(int, cut);
    const std::optional<QByteArray> key = encrypted ? std::optional(testKey()) : std::nullopt;
    const qint64 firstEnd = writeTwoFrames(key);
    const QByteArray whole = readFile(path(u"b.box"_s));
    // Checks the layout arithmetic of secondFrameSize against what the writer produced.
    QCOMPARE(whole.size(), firstEnd + secondFrameSize(encrypted));
    writeFile(path(u"b.box"_s), whole.left(firstEnd + cut));

    QTest::ignoreMessage(QtWarningMsg, kRecovering);
    auto box = Box::open(m_dir.path(), u"b"_s, key);
    // Opening keeps the intact first frame, drops the partial one and truncates the file back to
    // where the first frame ends.
    QCOMPARE(box->get(u"first"_s), QVariant(u"kept"_s));
    QVERIFY(!box->containsKey(u"second"_s));
    QCOMPARE(box->stats().fileSize, firstEnd);
    QCOMPARE(readFile(path(u"b.box"_s)), whole.left(firstEnd));

    // The next put goes right after the last good frame and the box opens cleanly.
    box->put(u"third"_s, true);
    box->close();
    box = Box::open(m_dir.path(), u"b"_s, key);
    QCOMPARE(box->keys(), (QStringList{u"first"_s, u"third"_s}));
    // Two frames, not three, so no bytes of the torn frame were left behind.
    QCOMPARE(box->stats().frames, 2);
}

void TestBoxRecovery::badChecksumDropsTheRest()
{
    auto box = Box::open(m_dir.path(), u"b"_s);
    box->put(u"a"_s, 1);
    const qint64 aEnd = box->stats().fileSize;
    box->put(u"b"_s, 2);
    box->put(u"c"_s, 3);
    box->close();
    QByteArray file = readFile(path(u"b.box"_s));
    // Offset 7 is past 4 length bytes, the key type, the key length and the one-byte key, so this
    // flips the first value byte.
    file[aEnd + 7] = char(file[aEnd + 7] ^ 0x01); // a byte inside the value of "b"
    writeFile(path(u"b.box"_s), file);

    QTest::ignoreMessage(QtWarningMsg, kRecovering);
    box = Box::open(m_dir.path(), u"b"_s);
    // c is intact but lies after the bad frame, and everything from the first bad checksum on is
    // dropped and cut from the file.
    QCOMPARE(box->keys(), QStringList{u"a"_s});
    QCOMPARE(readFile(path(u"b.box"_s)).size(), aEnd);
}

// Every file here has valid checksums, since frame computes them, so the damage is only found
// while decoding, and opening must throw UnreadableFrame with the given message instead of
// truncating.
void TestBoxRecovery::undecodableFrameFailsOpen_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("aesKey"); // empty: plain box
    QTest::addColumn<QString>("message");

    const QByteArray good = frame(textKeyBody(u"ok"_s, Bytes().u8(3).u8(1).data));
    const QString shortRead = u"Not enough bytes available."_s;
    const QString badUtf8 = u"Invalid UTF-8 text. Frame might be corrupted."_s;
    QTest::newRow("key type 2") << good + frame(Bytes().u8(2).u8(1).raw("k").u8(0).data) << QByteArray()
                                << u"Unsupported key type. Frame might be corrupted."_s;
    // An empty body leaves only the 4-byte length and the 4-byte checksum.
    QTest::newRow("frame of 8 bytes has no key") << frame({}) << QByteArray() << shortRead;
    // An integer key needs four bytes, but only two follow the key type.
    QTest::newRow("integer key cut short") << frame(Bytes().u8(0).u8(1).u8(2).data) << QByteArray() << shortRead;
    // The key claims 9 bytes while only 3 are there.
    QTest::newRow("text key past the value part") << frame(Bytes().u8(1).u8(9).raw("abc").data) << QByteArray()
                                                  << shortRead;
    QTest::newRow("value tag 13") << frame(textKeyBody(u"k"_s, Bytes().u8(13).data)) << QByteArray()
                                  << u"Unknown value tag 13. Frame might be corrupted."_s;
    QTest::newRow("value tag 255") << frame(textKeyBody(u"k"_s, Bytes().u8(255).data)) << QByteArray()
                                   << u"Unknown value tag 255. Frame might be corrupted."_s;
    QTest::newRow("reference list") << frame(textKeyBody(u"k"_s, Bytes().u8(12).u32(0).data)) << QByteArray()
                                    << u"Lists of references to another box are not supported."_s;
    QTest::newRow("invalid UTF-8 text") << frame(textKeyBody(u"k"_s, Bytes().u8(4).u32(2).raw("\xC3\x28").data))
                                        << QByteArray() << badUtf8;
    QTest::newRow("UTF-8 surrogate") << frame(textKeyBody(u"k"_s, Bytes().u8(4).u32(3).raw("\xED\xA0\x80").data))
                                     << QByteArray() << badUtf8;
    QTest::newRow("overlong UTF-8") << frame(textKeyBody(u"k"_s, Bytes().u8(4).u32(2).raw("\xC0\xAF").data))
                                    << QByteArray() << badUtf8;
    QTest::newRow("invalid UTF-8 key") << frame(Bytes().u8(1).u8(1).raw("\xFF").u8(0).data) << QByteArray()
                                       << badUtf8;
    QTest::newRow("text past the value part") << frame(textKeyBody(u"k"_s, Bytes().u8(4).u32(5).raw("abc").data))
                                              << QByteArray() << shortRead;
    QTest::newRow("real cut short") << frame(textKeyBody(u"k"_s, Bytes().u8(2).raw("1234567").data)) << QByteArray()
                                    << shortRead;
    // A count far above what the one remaining byte could hold reports a short read.
    QTest::newRow("huge list count") << frame(textKeyBody(u"k"_s, Bytes().u8(10).u32(0xFFFFFFFF).u8(0).data))
                                     << QByteArray() << shortRead;
    // 0x20000000 integers of 8 bytes each would need 2^32 bytes, and none follow.
    QTest::newRow("huge integer list") << frame(textKeyBody(u"k"_s, Bytes().u8(6).u32(0x20000000).data))
                                       << QByteArray() << shortRead;
    QTest::newRow("map value missing") << frame(textKeyBody(u"k"_s, Bytes().u8(11).u32(1).u8(4).text(u"a"_s).data))
                                       << QByteArray() << shortRead;
    QTest::newRow("big integer that is not a number")
        << frame(textKeyBody(u"k"_s, Bytes().u8(17).u8(2).raw("1x").data)) << QByteArray()
        << u"Invalid big integer. Frame might be corrupted."_s;
    // 1e300 milliseconds lies outside what a date can hold.
    QTest::newRow("date out of range") << frame(textKeyBody(u"k"_s, Bytes().u8(18).f64(1e300).u8(1).data))
                                       << QByteArray()
                                       << u"Date and time out of range. Frame might be corrupted."_s;

    // Encrypted rows carry checksums seeded from the key, so they pass that check and fail in
    // decryption or decoding.
    const QByteArray key = testKey();
    const quint32 seed = keySeed(key);
    const QByteArray iv(16, '\x11');
    // A last block that decrypts to ...0x00 is not PKCS#7.
    QTest::newRow("bad pad block")
        << frame(textKeyBody(u"k"_s, iv + aesEncrypt(key, iv, QByteArray(16, '\0'), false)), seed) << key
        << u"Invalid or corrupted pad block"_s;
    QTest::newRow("pad byte above 16")
        << frame(textKeyBody(u"k"_s, iv + aesEncrypt(key, iv, QByteArray(16, '\x11'), false)), seed) << key
        << u"Invalid or corrupted pad block"_s;
    // 15 bytes of ciphertext is not a whole 16-byte block.
    QTest::newRow("ciphertext not whole blocks")
        << frame(textKeyBody(u"k"_s, iv + aesEncrypt(key, iv, Bytes().u8(0).data).left(15)), seed) << key << shortRead;
    QTest::newRow("vector only") << frame(textKeyBody(u"k"_s, iv), seed) << key << shortRead;
    // Decryption succeeds, but the text inside claims 50 bytes and holds 3.
    QTest::newRow("decrypted payload cut short")
        << frame(textKeyBody(u"k"_s, iv + aesEncrypt(key, iv, Bytes().u8(4).u32(50).raw("abc").data)), seed) << key
        << shortRead;
}

void TestBoxRecovery::undecodableFrameFailsOpen()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, aesKey);
    QFETCH(QString, message);
    writeFile(path(u"b.box"_s), file);
    const std::optional<QByteArray> key = aesKey.isEmpty() ? std::nullopt : std::optional(aesKey);
    for (int attempt = 0; attempt < 2; ++attempt) { // the failed open keeps no lock
        try {
            Box::open(m_dir.path(), u"b"_s, key);
            QFAIL("the box opened");
        } catch (const StoreError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.kind(), StoreError::Kind::UnreadableFrame);
        }
    }
    // Unlike a bad checksum, a frame that cannot be decoded leaves the file untouched, and no lock
    // file remains.
    QCOMPARE(readFile(path(u"b.box"_s)), file);
    QVERIFY(!QFile::exists(path(u"b.lock"_s)));
}

// The checksums are seeded from the key, so with another key the first frame already fails its
// check, and recovery cuts the file to nothing instead of failing the open.
void TestBoxRecovery::wrongKeyOpensEmpty()
{
    auto box = Box::open(m_dir.path(), u"secure"_s, testKey(1));
    box->put(u"admin"_s, QVariantMap{{u"id"_s, qint64(1)}});
    box->close();

    QTest::ignoreMessage(QtWarningMsg, kRecovering);
    box = Box::open(m_dir.path(), u"secure"_s, testKey(2));
    QVERIFY(!box->containsKey(u"admin"_s));
    QCOMPARE(box->stats().fileSize, 0);
    QCOMPARE(readFile(path(u"secure.box"_s)), QByteArray());
}

// A leftover .compacting file next to an intact .box is deleted, and the .box is used unchanged.
void TestBoxRecovery::unfinishedCompactionIsDiscarded()
{
    writeTwoFrames(std::nullopt);
    const QByteArray before = readFile(path(u"b.box"_s));
    writeFile(path(u"b.compacting"_s), "half a compaction");
    auto box = Box::open(m_dir.path(), u"b"_s);
    QVERIFY(!QFile::exists(path(u"b.compacting"_s)));
    QCOMPARE(box->keys(), (QStringList{u"first"_s, u"second"_s}));
    QCOMPARE(readFile(path(u"b.box"_s)), before);
}

// With only the .compacting file left, opening puts its bytes back under .box, removes the
// .compacting file and logs that it restored it.
void TestBoxRecovery::compactionAfterOldFileWasGoneIsRestored()
{
    writeTwoFrames(testKey());
    const QByteArray before = readFile(path(u"b.box"_s));
    QVERIFY(QFile::rename(path(u"b.box"_s), path(u"b.compacting"_s)));
    QTest::ignoreMessage(QtWarningMsg, "Restoring compacted file.");
    auto box = Box::open(m_dir.path(), u"b"_s, testKey());
    QVERIFY(!QFile::exists(path(u"b.compacting"_s)));
    QCOMPARE(readFile(path(u"b.box"_s)), before);
    QCOMPARE(box->get(u"first"_s), QVariant(u"kept"_s));
    QCOMPARE(box->stats().frames, 2);
}

QTEST_GUILESS_MAIN(TestBoxRecovery)
#include "tst_box_recovery.moc"
