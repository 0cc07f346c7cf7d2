// Frames and values byte for byte: expected bytes come from the file layout (frame_builder), not
// from the store's writer.
#include "frame_builder.h"

#include "store/box.h"
#include "store/crc32.h"
#include "store/store_error.h"
#include "store/store_value_types.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the bytes the store writes and reads against frames assembled from the file layout by
// frame_builder; every test uses the same temporary folder, which init empties first.
class TestBoxFrames : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString boxPath(const QString &name) const { return m_dir.filePath(name + u".box"_s); }

private Q_SLOTS:
    void init();
    void plainFrames_data();
    void plainFrames();
    void deletionAndSeveralKeys();
    void integerKeysAreRead();
    void keyLengthLimit_data();
    void keyLengthLimit();
    void unsupportedValueWritesNothing();
    void encryptedFrames_data();
    void encryptedFrames();
    void encryptedFrameBuiltByHandIsRead();
    void checksumMatchesZlib();
};

// Empties the folder so each test starts without box files, and turns any warning into a failure,
// so none of these tests may trigger a recovery.
void TestBoxFrames::init()
{
    QVERIFY(m_dir.isValid());
    emptyFolder(m_dir.path());
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// Each row gives a value, the tag byte and payload it must encode to, and what get returns
// afterwards, which differs from the input where the format widens or rounds.
void TestBoxFrames::plainFrames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("encoded"); // tag and payload
    QTest::addColumn<QVariant>("readBack");

    // Both instants carry milliseconds; the rows below write them as a millisecond count followed
    // by a flag byte, 1 for UTC and 0 for local time.
    const QDateTime utc(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    const QDateTime local(QDate(2023, 7, 8), QTime(9, 10, 11, 12), Qt::LocalTime);
    const QString korean = u"한글 text"_s;

    QTest::newRow("null") << u"k"_s << QVariant() << Bytes().u8(0).data << QVariant();
    // A JSON null encodes like an invalid QVariant, as tag 0 with no payload, and reads back as an
    // invalid QVariant too.
    QTest::newRow("json null") << u"k"_s << QVariant::fromValue(nullptr) << Bytes().u8(0).data << QVariant();
    QTest::newRow("integer") << u"saved_admin_id"_s << QVariant(qint64(42)) << Bytes().u8(1).f64(42).data
                             << QVariant(qint64(42));
    // Integers of any width are written as a double under tag 1 and come back as qint64, so an int
    // of -7 reads as qint64(-7).
    QTest::newRow("int") << u"k"_s << QVariant(int(-7)) << Bytes().u8(1).f64(-7).data << QVariant(qint64(-7));
    // 2^53 + 1 has no exact double, so it is stored as 2^53 and reads back one lower than it was
    // put.
    QTest::newRow("integer beyond 2^53") << u"k"_s << QVariant(qint64(9007199254740993LL))
                                         << Bytes().u8(1).f64(9007199254740992.0).data
                                         << QVariant(qint64(9007199254740992LL));
    QTest::newRow("real") << u"k"_s << QVariant(1.5) << Bytes().u8(2).f64(1.5).data << QVariant(1.5);
    QTest::newRow("whole real stays real") << u"k"_s << QVariant(3.0) << Bytes().u8(2).f64(3).data << QVariant(3.0);
    QTest::newRow("true") << u"k"_s << QVariant(true) << Bytes().u8(3).u8(1).data << QVariant(true);
    QTest::newRow("false") << u"k"_s << QVariant(false) << Bytes().u8(3).u8(0).data << QVariant(false);
    QTest::newRow("text") << u"k"_s << QVariant(korean) << Bytes().u8(4).text(korean).data << QVariant(korean);
    // The mark is kept: the length field 4 counts UTF-8 bytes, three for the mark plus one for x,
    // not characters.
    QTest::newRow("text with byte order mark") << u"k"_s << QVariant(u"\uFEFFx"_s)
                                               << Bytes().u8(4).u32(4).raw("\xEF\xBB\xBFx").data
                                               << QVariant(u"\uFEFFx"_s);
    // An empty key is allowed, and a null QString is written with length 0 and reads back equal to
    // an empty string.
    QTest::newRow("empty text") << u""_s << QVariant(QString()) << Bytes().u8(4).u32(0).data << QVariant(u""_s);
    QTest::newRow("bytes") << u"k"_s << QVariant(QByteArray("\x00\xff\x10", 3))
                           << Bytes().u8(5).u32(3).raw(QByteArray("\x00\xff\x10", 3)).data
                           << QVariant(QByteArray("\x00\xff\x10", 3));
    QTest::newRow("integer list") << u"k"_s << QVariant::fromValue(QList<qint64>{1, -2})
                                  << Bytes().u8(6).u32(2).f64(1).f64(-2).data
                                  << QVariant::fromValue(QList<qint64>{1, -2});
    QTest::newRow("real list") << u"k"_s << QVariant::fromValue(QList<double>{0.5})
                               << Bytes().u8(7).u32(1).f64(0.5).data << QVariant::fromValue(QList<double>{0.5});
    QTest::newRow("boolean list") << u"k"_s << QVariant::fromValue(QList<bool>{true, false})
                                  << Bytes().u8(8).u32(2).u8(1).u8(0).data
                                  << QVariant::fromValue(QList<bool>{true, false});
    QTest::newRow("text list") << u"k"_s << QVariant(QStringList{u"a"_s, u"가"_s})
                               << Bytes().u8(9).u32(2).text(u"a"_s).text(u"가"_s).data
                               << QVariant(QStringList{u"a"_s, u"가"_s});
    // In a general list every element carries its own tag, so the null element is a lone 0 byte
    // between the integer and the text.
    const QVariantList list{qint64(1), QVariant(), u"x"_s};
    QTest::newRow("general list with null") << u"k"_s << QVariant(list)
                                            << Bytes().u8(10).u32(3).u8(1).f64(1).u8(0).u8(4).text(u"x"_s).data
                                            << QVariant(list);
    // The map is declared b, a, c, but its entries are expected in key order a, b, c, each key
    // written as tagged text, and the nested map is encoded the same way.
    const QVariantMap map{{u"b"_s, true}, {u"a"_s, QVariantList{}}, {u"c"_s, QVariantMap{{u"n"_s, 2.5}}}};
    QTest::newRow("map") << u"admin"_s << QVariant(map)
                         << Bytes()
                                .u8(11)
                                .u32(3)
                                .u8(4).text(u"a"_s).u8(10).u32(0)
                                .u8(4).text(u"b"_s).u8(3).u8(1)
                                .u8(4).text(u"c"_s).u8(11).u32(1).u8(4).text(u"n"_s).u8(2).f64(2.5)
                                .data
                         << QVariant(map);
    QTest::newRow("date in UTC") << u"k"_s << QVariant(utc)
                                 << Bytes().u8(18).f64(double(utc.toMSecsSinceEpoch())).u8(1).data << QVariant(utc);
    QTest::newRow("local date") << u"k"_s << QVariant(local)
                                << Bytes().u8(18).f64(double(local.toMSecsSinceEpoch())).u8(0).data
                                << QVariant(local);
    // StoreLocalDateTime uses tag 16 with no trailing flag byte.
    QTest::newRow("date without zone") << u"k"_s << QVariant::fromValue(StoreLocalDateTime{local})
                                       << Bytes().u8(16).f64(double(local.toMSecsSinceEpoch())).data
                                       << QVariant::fromValue(StoreLocalDateTime{local});
    const QString digits = u"-123456789012345678901234567890"_s;
    // The digit count is a single byte, here 31 for the sign and thirty digits.
    QTest::newRow("big integer") << u"k"_s << QVariant::fromValue(StoreBigInteger{digits})
                                 << Bytes().u8(17).u8(quint8(digits.size())).raw(digits.toUtf8()).data
                                 << QVariant::fromValue(StoreBigInteger{digits});
}

void TestBoxFrames::plainFrames()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, encoded);
    QFETCH(QVariant, readBack);

    auto box = Box::open(m_dir.path(), u"plain"_s);
    box->put(key, value);
    // The file already holds the put's bytes before close, since its size matches what stats
    // reports.
    QCOMPARE(box->stats().fileSize, readFile(boxPath(u"plain"_s)).size());
    box->close();
    QCOMPARE(readFile(boxPath(u"plain"_s)), frame(textKeyBody(key, encoded)));

    box = Box::open(m_dir.path(), u"plain"_s);
    // The default is a value no row reads back, so a missing key would fail the comparison.
    const QVariant got = box->get(key, u"absent"_s);
    // Comparing the types first matters because QVariant equality can match numbers of different
    // types, such as int and qint64.
    QCOMPARE(got.metaType(), readBack.metaType());
    QCOMPARE(got, readBack);
}

void TestBoxFrames::deletionAndSeveralKeys()
{
    auto box = Box::open(m_dir.path(), u"Setting"_s); // names are lowercased
    box->putAll({{u"b"_s, true}, {u"a"_s, qint64(1)}});
    box->remove(u"a"_s);
    box->remove(u"never"_s); // no value: nothing written
    box->put(u"b"_s, false);
    // putAll writes one frame per key, a before b, removing a key that holds nothing writes no
    // frame, and a deletion frame carries the key alone; stats then counts four frames, one live
    // key and two obsolete.
    const QByteArray expected = frame(textKeyBody(u"a"_s, Bytes().u8(1).f64(1).data))
                                + frame(textKeyBody(u"b"_s, Bytes().u8(3).u8(1).data)) + frame(textKeyBody(u"a"_s))
                                + frame(textKeyBody(u"b"_s, Bytes().u8(3).u8(0).data));
    QCOMPARE(readFile(boxPath(u"setting"_s)), expected);
    const BoxStats s = box->stats();
    QCOMPARE(s.frames, 4);
    QCOMPARE(s.liveKeys, 1);
    QCOMPARE(s.obsoleteFrames, 2);
    QCOMPARE(s.fileSize, expected.size());
    QCOMPARE(box->keys(), QStringList{u"b"_s});
}

void TestBoxFrames::integerKeysAreRead()
{
    // Key type 0 frames are never written by the program but belong to the format.
    const QByteArray file = frame(Bytes().u8(0).u32(7).u8(4).text(u"seven"_s).data)
                            + frame(Bytes().u8(0).u32(0xFFFFFFFF).u8(3).u8(1).data) + frame(Bytes().u8(0).u32(7).data);
    writeFile(boxPath(u"ints"_s), file);
    auto box = Box::open(m_dir.path(), u"ints"_s);
    // The third frame deletes key 7, so only 0xFFFFFFFF stays, and integer keys are listed by
    // intKeys rather than by keys.
    QVERIFY(!box->containsKey(quint32(7)));
    QCOMPARE(box->get(quint32(0xFFFFFFFF)), QVariant(true));
    QCOMPARE(box->intKeys(), QList<quint32>{0xFFFFFFFF});
    QVERIFY(box->keys().isEmpty());
    QCOMPARE(box->stats().obsoleteFrames, 1);
}

// Keys are limited to 255 bytes of UTF-8, not characters: 가 takes three bytes, so 85 of them make
// exactly 255, and one more ASCII letter makes 256.
void TestBoxFrames::keyLengthLimit_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fits");
    QTest::newRow("255 ASCII bytes") << QString(255, u'k') << true;
    QTest::newRow("255 bytes of Korean") << QString(85, u'가') << true;
    QTest::newRow("256 ASCII bytes") << QString(256, u'k') << false;
    QTest::newRow("256 bytes: 85 Korean + 1") << QString(85, u'가') + u'k' << false;
}

void TestBoxFrames::keyLengthLimit()
{
    QFETCH(QString, key);
    QFETCH(bool, fits);
    auto box = Box::open(m_dir.path(), u"keys"_s);
    box->put(u"first"_s, 1);
    const QByteArray before = readFile(boxPath(u"keys"_s));
    // A key that is too long must fail before anything is written, for putAll even when the other
    // key is valid, so the file and the key list stay as they were.
    if (!fits) {
        QVERIFY_THROWS_EXCEPTION(StoreError, box->put(key, 1));
        QVERIFY_THROWS_EXCEPTION(StoreError, box->putAll({{u"good"_s, 1}, {key, 2}}));
        box->remove(key); // it has no value, so there is nothing to write
        QCOMPARE(readFile(boxPath(u"keys"_s)), before);
        QCOMPARE(box->keys(), QStringList{u"first"_s});
        QCOMPARE(box->stats().frames, 1);
        return;
    }
    box->put(key, u"v"_s);
    box->close();
    const QByteArray file = readFile(boxPath(u"keys"_s));
    // Offset 5 of the new frame, after the 4-byte length and the key type byte, is the key length
    // byte, which must hold 255.
    QCOMPARE(quint8(file.at(before.size() + 5)), quint8(255));
    QCOMPARE(file.mid(before.size()), frame(textKeyBody(key, Bytes().u8(4).text(u"v"_s).data)));
    box = Box::open(m_dir.path(), u"keys"_s);
    QCOMPARE(box->get(key), QVariant(u"v"_s));
}

// An unsupported value aborts the whole putAll with a message naming the type, and a list holding
// one is rejected as well, so the file stays empty.
void TestBoxFrames::unsupportedValueWritesNothing()
{
    auto box = Box::open(m_dir.path(), u"types"_s);
    try {
        box->putAll({{u"a"_s, 1}, {u"b"_s, QPoint(1, 2)}});
        QFAIL("a QPoint was stored");
    } catch (const StoreError &e) {
        QVERIFY2(e.message().contains(u"QPoint"_s), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(StoreError, box->put(u"c"_s, QVariantList{QVariant::fromValue(QSize(1, 1))}));
    QCOMPARE(readFile(boxPath(u"types"_s)), QByteArray());
    QVERIFY(box->keys().isEmpty());
}

// cipherSize is the payload padded up to whole 16-byte blocks with at least one pad byte: 15 bytes
// (tag, 4-byte length, ten characters) fill one block, 16 need two, and 32 need three.
void TestBoxFrames::encryptedFrames_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<int>("cipherSize");
    QTest::newRow("1 byte") << QVariant() << Bytes().u8(0).data << 16;
    QTest::newRow("15 bytes") << QVariant(u"0123456789"_s) << Bytes().u8(4).text(u"0123456789"_s).data << 16;
    QTest::newRow("16 bytes") << QVariant(u"0123456789a"_s) << Bytes().u8(4).text(u"0123456789a"_s).data << 32;
    const QString s27(27, u'z');
    QTest::newRow("32 bytes") << QVariant(s27) << Bytes().u8(4).text(s27).data << 48;
}

void TestBoxFrames::encryptedFrames()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, encoded);
    QFETCH(int, cipherSize);
    const QByteArray key = testKey();
    auto box = Box::open(m_dir.path(), u"secure"_s, key);
    box->put(u"admin"_s, value);
    box->put(u"admin"_s, value);
    box->close();

    const QByteArray file = readFile(boxPath(u"secure"_s));
    const QByteArray keyPart = Bytes().u8(1).u8(5).raw("admin").data;
    // A frame is the 4-byte length, the plain key part, the 16-byte vector, the ciphertext and a
    // 4-byte checksum; the one-byte row gives 4 + 7 + 16 + 16 + 4 = 47.
    const int frameLength = 4 + int(keyPart.size()) + 16 + cipherSize + 4;
    QCOMPARE(file.size(), 2 * frameLength);
    QByteArray ivs[2];
    for (int i = 0; i < 2; ++i) {
        const QByteArray f = file.mid(i * frameLength, frameLength);
        QCOMPARE(f.left(4), Bytes().u32(quint32(frameLength)).data);
        QCOMPARE(f.mid(4, keyPart.size()), keyPart); // keys are never encrypted
        ivs[i] = f.mid(4 + keyPart.size(), 16);
        const QByteArray cipher = f.mid(4 + keyPart.size() + 16, cipherSize);
        QCOMPARE(aesDecrypt(key, ivs[i], cipher), encoded);
        // The checksum covers everything before it and starts from a seed derived from the key;
        // the next line shows that seed 0 would not give it.
        QCOMPARE(f.right(4), Bytes().u32(crc(keySeed(key), f.left(frameLength - 4))).data);
        QVERIFY(f.right(4) != Bytes().u32(crc(0, f.left(frameLength - 4))).data);
    }
    QVERIFY(ivs[0] != ivs[1]); // a fresh vector per frame

    box = Box::open(m_dir.path(), u"secure"_s, key);
    QCOMPARE(box->get(u"admin"_s, u"absent"_s), value);
}

void TestBoxFrames::encryptedFrameBuiltByHandIsRead()
{
    // A frame built with a fixed vector and aesEncrypt must decode, so reading does not depend on
    // vectors the writer chose; the map entries appear in key order, admin_id before id.
    const QByteArray key = testKey(7);
    const QByteArray iv(16, '\x42');
    const QVariantMap admin{{u"id"_s, qint64(3)}, {u"admin_id"_s, u"boss"_s}};
    const QByteArray plain = Bytes()
                                 .u8(11).u32(2)
                                 .u8(4).text(u"admin_id"_s).u8(4).text(u"boss"_s)
                                 .u8(4).text(u"id"_s).u8(1).f64(3)
                                 .data;
    writeFile(boxPath(u"secure"_s),
              frame(textKeyBody(u"admin"_s, iv + aesEncrypt(key, iv, plain)), keySeed(key)));
    auto box = Box::open(m_dir.path(), u"secure"_s, key);
    QCOMPARE(box->get(u"admin"_s), QVariant(admin));
}

void TestBoxFrames::checksumMatchesZlib()
{
    // Frame checksums take a faster path than zlib's for longer frames; every length and
    // alignment of both paths must give zlib's result.
    QRandomGenerator rng(7);
    // The fixed generator seed 7 makes this buffer, and every seed drawn, the same on each run, so
    // a failure can be repeated.
    QByteArray data(3000, Qt::Uninitialized);
    for (char &c : data)
        c = char(rng.bounded(256));
    // Three start offsets shift the data's alignment, and each call gets a fresh seed, so a result
    // that only holds from seed 0 would be caught.
    for (int size = 0; size < 1100; ++size) {
        for (int offset = 0; offset < 3; ++offset) {
            const quint32 seed = rng.generate();
            const QByteArray part = data.mid(offset, size);
            QCOMPARE(crc32Continue(seed, data.constData() + offset, size), crc(seed, part));
        }
    }
    QCOMPARE(crc32Continue(0, data.constData(), data.size()), crc(0, data));
}

QTEST_GUILESS_MAIN(TestBoxFrames)
#include "tst_box_frames.moc"
