// Writing: obsolete-frame counting, closing, compaction and what a failed append leaves behind.
#include "file_size_cap.h"
#include "frame_builder.h"

#include "store/box.h"
#include "store/store_error.h"

#include <QTemporaryDir>
#include <QTest>
#include <QRandomGenerator>
#include <QThread>


using namespace Qt::StringLiterals;

namespace {

// Builds the generated key names "k0", "k1" and so on; for example key(12) gives "k12". The random
// test draws from key(0) to key(39), so its keys repeat often.
QString key(int i)
{
    return u"k%1"_s.arg(i);
}

} // namespace

class TestBoxWrites : public QObject
{
    Q_OBJECT

private:
    // One temporary folder shared by every test function. init passes it to emptyFolder before
    // each one, so boxes written by an earlier function are not seen by the next.
    QTemporaryDir m_dir;
    // Full path of a file inside the test folder. The tests use it to inspect the .box, .lock and
    // .compacting files directly rather than going through the box.
    QString path(const QString &file) const { return m_dir.filePath(file); }

private Q_SLOTS:
    void init();
    void putTwiceDeleteOnce();
    void closeRefusesFurtherOperations();
    void compactionTrigger_data();
    void compactionTrigger();
    void compactionCopiesLiveFrames_data();
    void compactionCopiesLiveFrames();
    void compactionStopsAtUnexpectedEnd();
    void failedAppendChangesNothing_data();
    void failedAppendChangesNothing();
    void writesFromTwoThreads();
    void matchesAModelUnderRandomOperations_data();
    void matchesAModelUnderRandomOperations();
};

void TestBoxWrites::init()
{
    QVERIFY(m_dir.isValid());
    emptyFolder(m_dir.path());
    // Any warning printed during a test fails it. A test that expects a warning, such as the
    // recovery warning below, must announce it first with QTest::ignoreMessage.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestBoxWrites::putTwiceDeleteOnce()
{
    auto box = Box::open(m_dir.path(), u"setting"_s);
    box->put(u"saved_admin_id"_s, u"a"_s);
    box->put(u"saved_admin_id"_s, u"b"_s);
    QCOMPARE(box->get(u"saved_admin_id"_s), QVariant(u"b"_s));
    box->remove(u"saved_admin_id"_s);
    QVERIFY(!box->containsKey(u"saved_admin_id"_s));
    QCOMPARE(box->get(u"saved_admin_id"_s, 5), QVariant(5));
    // Three frames were written: two puts and the deletion. Two are expected to count as obsolete:
    // the first put, replaced by the second, and the second put, replaced by the deletion.
    const BoxStats s = box->stats();
    QCOMPARE(s.frames, 3);
    QCOMPARE(s.liveKeys, 0);
    QCOMPARE(s.obsoleteFrames, 2);
    box->close();
    // Reopening must give the same frame and obsolete counts, so the counts are rebuilt from the
    // file rather than kept only in memory.
    box = Box::open(m_dir.path(), u"setting"_s);
    QCOMPARE(box->stats().frames, 3);
    QCOMPARE(box->stats().obsoleteFrames, 2);
}

void TestBoxWrites::closeRefusesFurtherOperations()
{
    auto box = Box::open(m_dir.path(), u"shared"_s);
    // The lock file exists only while the box is open; close must remove it and keep the .box
    // file.
    QVERIFY(QFile::exists(path(u"shared.lock"_s)));
    box->put(u"a"_s, 1);
    box->close();
    QVERIFY(!QFile::exists(path(u"shared.lock"_s)));
    QVERIFY(QFile::exists(path(u"shared.box"_s)));
    const QString closed = u"Box has already been closed."_s;
    // Runs the call and requires it to throw StoreError with exactly this message. Reaching QFAIL
    // means the call returned normally.
    const auto expectClosed = [&](const std::function<void()> &call) {
        try {
            call();
            QFAIL("a closed box accepted a call");
        } catch (const StoreError &e) {
            QCOMPARE(e.message(), closed);
        }
    };
    expectClosed([&] { box->get(u"a"_s); });
    expectClosed([&] { box->put(u"a"_s, 2); });
    expectClosed([&] { box->putAll({{u"a"_s, 2}}); });
    expectClosed([&] { box->remove(u"a"_s); });
    expectClosed([&] { box->keys(); });
    // A second close is refused like any other call, and the box still reports itself closed.
    expectClosed([&] { box->close(); });
    QVERIFY(!box->isOpen());
    // Another open of the same box works once the first is closed.
    QCOMPARE(Box::open(m_dir.path(), u"shared"_s)->get(u"a"_s), QVariant(qint64(1)));
}

void TestBoxWrites::compactionTrigger_data()
{
    QTest::addColumn<int>("liveKeys");
    QTest::addColumn<int>("obsolete");
    QTest::addColumn<bool>("compacted");
    // The rows match a rule that compacts only when there are more than 60 obsolete frames and
    // those frames exceed 15 % of the live keys. For example, 61/406 = 15.02 % compacts, 61/407 =
    // 14.99 % does not, and 1 key with 60 obsolete does not, whatever the ratio.
    QTest::newRow("1 key, 60 obsolete") << 1 << 60 << false;
    QTest::newRow("1 key, 61 obsolete") << 1 << 61 << true;
    QTest::newRow("406 keys, 61 obsolete (15.02 %)") << 406 << 61 << true;
    QTest::newRow("407 keys, 61 obsolete (14.99 %)") << 407 << 61 << false;
    QTest::newRow("407 keys, 62 obsolete") << 407 << 62 << true;
    QTest::newRow("no keys, 60 obsolete") << 0 << 60 << false;
    QTest::newRow("no keys, 61 obsolete") << 0 << 61 << true;
}

void TestBoxWrites::compactionTrigger()
{
    QFETCH(int, liveKeys);
    QFETCH(int, obsolete);
    QFETCH(bool, compacted);
    auto box = Box::open(m_dir.path(), u"c"_s);
    QVariantMap initial;
    for (int i = 0; i < liveKeys; ++i)
        initial.insert(key(i), i);
    // The batch writes one frame per key, so the frame count starts at liveKeys.
    box->putAll(initial);
    int frames = liveKeys;
    // With live keys, each pass overwrites k0 and makes one frame obsolete. With no keys, a put
    // followed by a removal adds two frames but only one obsolete frame, as in putTwiceDeleteOnce.
    for (int i = 0; i < obsolete; ++i) {
        if (liveKeys > 0) {
            box->put(key(0), u"overwrite %1"_s.arg(i));
            frames += 1;
        } else {
            box->put(u"gone"_s, i);
            box->remove(u"gone"_s);
            frames += 2;
        }
    }
    const BoxStats s = box->stats();
    QCOMPARE(s.liveKeys, liveKeys);
    // compact() is never called here, so any compaction must have been started by the writes
    // themselves. Afterwards only the frame of each live key remains; for example, with no keys
    // and 61 obsolete the file ends with 0 frames.
    if (compacted) {
        QCOMPARE(s.obsoleteFrames, 0);
        QCOMPARE(s.frames, liveKeys);
    } else {
        QCOMPARE(s.obsoleteFrames, obsolete);
        QCOMPARE(s.frames, frames);
    }
    QCOMPARE(s.fileSize, QFileInfo(path(u"c.box"_s)).size());
    // The temporary .compacting file must be gone once compaction has finished.
    QVERIFY(!QFile::exists(path(u"c.compacting"_s)));
    box->close();
    box = Box::open(m_dir.path(), u"c"_s);
    QCOMPARE(box->stats().frames, compacted ? liveKeys : frames);
    // The last overwrite wrote "overwrite <obsolete-1>". With no overwrites, the integer 0 from
    // the first batch comes back as qint64.
    if (liveKeys > 0)
        QCOMPARE(box->get(key(0)), obsolete > 0 ? QVariant(u"overwrite %1"_s.arg(obsolete - 1)) : QVariant(qint64(0)));
}

void TestBoxWrites::compactionCopiesLiveFrames_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

void TestBoxWrites::compactionCopiesLiveFrames()
{
    QFETCH(bool, encrypted);
    const std::optional<QByteArray> aesKey = encrypted ? std::optional(testKey()) : std::nullopt;
    auto box = Box::open(m_dir.path(), u"c"_s, aesKey);
    // Remember the bytes of the frame that last wrote each key.
    QMap<QString, QByteArray> lastFrame;
    QMap<QString, qint64> lastOffset;
    // Records the exact bytes this put appended, by slicing the file from its size before the put.
    // The bytes are taken as stored on disk, so in the encrypted row they are the encrypted bytes.
    const auto put = [&](const QString &k, const QVariant &v) {
        const qint64 before = box->stats().fileSize;
        box->put(k, v);
        lastFrame[k] = readFile(path(u"c.box"_s)).mid(before);
        lastOffset[k] = before;
    };
    // Large values so a frame straddles the 64000-byte copy buffers.
    put(u"big"_s, QByteArray(70000, 'x'));
    // Thirty puts spread over k0 to k6, each value 300 characters longer than the last. k6 is last
    // written at i = 27, which gives the 8100 characters checked at the end.
    for (int i = 0; i < 30; ++i)
        put(key(i % 7), QString(i * 300, u'가'));
    // Rewriting "big" makes its 70000-byte frame obsolete. Only the 130000-byte frame belongs in
    // the compacted file.
    put(u"big"_s, QByteArray(130000, 'y'));
    put(u"gone"_s, true);
    box->remove(u"gone"_s);
    // The removed key contributes nothing to the compacted file, so its frame is dropped from the
    // expectation.
    lastFrame.remove(u"gone"_s);

    // The expected file is the last frame of each key, in the order the frames were first written.
    // The byte-for-byte comparison requires compaction to copy frames unchanged rather than encode
    // them again, even when they are encrypted.
    QList<QString> order = lastFrame.keys();
    std::sort(order.begin(), order.end(), [&](const QString &a, const QString &b) { return lastOffset[a] < lastOffset[b]; });
    QByteArray expected;
    for (const QString &k : order)
        expected += lastFrame[k];

    box->compact();
    QCOMPARE(readFile(path(u"c.box"_s)), expected);
    QCOMPARE(box->stats().obsoleteFrames, 0);
    // Eight live keys remain: "big" and k0 to k6.
    QCOMPARE(box->stats().frames, order.size());
    QCOMPARE(box->stats().fileSize, expected.size());

    // The new offsets are right only if a second compaction copies the same bytes again.
    box->put(key(0), u"after"_s);
    box->compact();
    box->remove(key(1));
    box->compact();
    box->close();
    box = Box::open(m_dir.path(), u"c"_s, aesKey);
    QCOMPARE(box->get(key(0)), QVariant(u"after"_s));
    QVERIFY(!box->containsKey(key(1)));
    QCOMPARE(box->get(u"big"_s), QVariant(QByteArray(130000, 'y')));
    QCOMPARE(box->get(key(6)), QVariant(QString(27 * 300, u'가')));
    // Removing k1 leaves one frame fewer than before.
    QCOMPARE(box->stats().frames, order.size() - 1);
}

void TestBoxWrites::compactionStopsAtUnexpectedEnd()
{
    auto box = Box::open(m_dir.path(), u"c"_s);
    box->put(u"a"_s, 1);
    box->put(u"a"_s, 2);
    box->put(u"b"_s, QString(100, u'b'));
    // Someone cuts the file behind the box's back.
    const qint64 size = box->stats().fileSize;
    // Cutting 10 bytes lands inside the last frame, the 100-character value of "b".
    QVERIFY(QFile::resize(path(u"c.box"_s), size - 10));
    const QByteArray cut = readFile(path(u"c.box"_s));
    try {
        box->compact();
        QFAIL("compaction succeeded");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), u"Could not compact box: Unexpected EOF."_s);
    }
    // A failed compaction leaves its .compacting file behind and must not touch the box file
    // itself.
    QVERIFY(QFile::exists(path(u"c.compacting"_s)));
    QCOMPARE(readFile(path(u"c.box"_s)), cut);
    box->close();

    // Must be declared before the open, because init turned every warning into a failure.
    QTest::ignoreMessage(QtWarningMsg, "Recovering corrupted box.");
    box = Box::open(m_dir.path(), u"c"_s);
    // Reopening clears the leftover .compacting file. Recovery keeps a = 2 from the whole frames
    // and drops "b", whose frame is torn.
    QVERIFY(!QFile::exists(path(u"c.compacting"_s)));
    QCOMPARE(box->get(u"a"_s), QVariant(qint64(2)));
    QVERIFY(!box->containsKey(u"b"_s));
}

void TestBoxWrites::failedAppendChangesNothing_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("room"); // bytes the disk still takes
    QTest::addColumn<bool>("deletion");
    for (bool encrypted : {false, true}) {
        const char *kind = encrypted ? "encrypted" : "plain";
        QTest::addRow("%s, disk full", kind) << encrypted << 0 << false;
        // A room of 30 bytes lets part of the new frames reach the file before the write fails.
        // The file must still end up byte-identical to its state before the call.
        QTest::addRow("%s, part of the frames written", kind) << encrypted << 30 << false;
        QTest::addRow("%s, deletion on a full disk", kind) << encrypted << 0 << true;
    }
}

void TestBoxWrites::failedAppendChangesNothing()
{
    QFETCH(bool, encrypted);
    QFETCH(int, room);
    QFETCH(bool, deletion);
    const std::optional<QByteArray> aesKey = encrypted ? std::optional(testKey()) : std::nullopt;
    auto box = Box::open(m_dir.path(), u"f"_s, aesKey);
    box->putAll({{u"a"_s, u"old"_s}, {u"b"_s, 1}});
    const QByteArray before = readFile(path(u"f.box"_s));
    const BoxStats statsBefore = box->stats();
    {
        // The cap exists only inside this block, so the put after the block runs without it.
        FileSizeCap cap(rlim_t(before.size() + room));
        if (deletion)
            QVERIFY_THROWS_EXCEPTION(StoreError, box->remove(u"a"_s));
        else
            QVERIFY_THROWS_EXCEPTION(StoreError, box->putAll({{u"a"_s, QString(200, u'n')}, {u"c"_s, true}}));
    }
    // After the failure, the file bytes, the in-memory values and all three counters must match
    // their state before the call.
    QCOMPARE(readFile(path(u"f.box"_s)), before);
    QCOMPARE(box->get(u"a"_s), QVariant(u"old"_s));
    QVERIFY(!box->containsKey(u"c"_s));
    QCOMPARE(box->stats().frames, statsBefore.frames);
    QCOMPARE(box->stats().obsoleteFrames, statsBefore.obsoleteFrames);
    QCOMPARE(box->stats().fileSize, statsBefore.fileSize);

    // Once there is room again the box carries on where it was.
    box->put(u"c"_s, true);
    box->close();
    box = Box::open(m_dir.path(), u"f"_s, aesKey);
    QCOMPARE(box->keys(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // Three frames, one for each of a, b and c, shows that the failed call left no frame behind.
    QCOMPARE(box->stats().frames, 3);
}

void TestBoxWrites::writesFromTwoThreads()
{
    auto box = Box::open(m_dir.path(), u"t"_s);
    // Each thread writes 200 distinct keys with its own prefix into the same box. After reopening,
    // exactly 400 frames must be present, so no write was lost or merged with another.
    const auto writer = [&](QChar prefix) {
        for (int i = 0; i < 200; ++i)
            box->put(prefix + QString::number(i), i);
    };
    std::unique_ptr<QThread> a(QThread::create(writer, u'a'));
    std::unique_ptr<QThread> b(QThread::create(writer, u'b'));
    a->start();
    b->start();
    QVERIFY(a->wait(30000));
    QVERIFY(b->wait(30000));
    box->close();
    box = Box::open(m_dir.path(), u"t"_s);
    QCOMPARE(box->stats().frames, 400);
    QCOMPARE(box->get(u"b199"_s), QVariant(qint64(199)));
}

void TestBoxWrites::matchesAModelUnderRandomOperations_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("seed");
    for (int seed : {1, 2, 3}) {
        QTest::addRow("plain, seed %d", seed) << false << seed;
        QTest::addRow("encrypted, seed %d", seed) << true << seed;
    }
}

// Puts, deletions, reopenings and compactions in a random order (with a fixed seed), checked
// against a plain map after every step; this exercises the index's reuse of removed slots and
// the values that stay encoded until they are read.
void TestBoxWrites::matchesAModelUnderRandomOperations()
{
    QFETCH(bool, encrypted);
    QFETCH(int, seed);
    const std::optional<QByteArray> aesKey = encrypted ? std::optional(testKey()) : std::nullopt;
    // A fixed seed makes each row replay the same 600 operations, so a failure can be reproduced.
    QRandomGenerator rng{quint32(seed)};
    QMap<QString, QVariant> model;
    auto box = Box::open(m_dir.path(), u"m"_s, aesKey);
    for (int step = 0; step < 600; ++step) {
        const QString k = key(int(rng.bounded(40)));
        // Operation mix: 50 % single put, 10 % batch of five, 25 % removal, 10 % close and reopen,
        // 5 % explicit compaction.
        const int op = int(rng.bounded(100));
        if (op < 50) {
            // Integers are held as qint64 in the model, because that is the type the box returns
            // for whole numbers.
            const QVariant v = rng.bounded(2) ? QVariant(qint64(rng.bounded(1000)))
                                              : QVariant(QVariantMap{{u"s"_s, QString(int(rng.bounded(50)), u'x')}});
            box->put(k, v);
            model[k] = v;
        } else if (op < 60) {
            QVariantMap many;
            for (int i = 0; i < 5; ++i)
                many.insert(key(int(rng.bounded(40))), QVariant(u"batch %1"_s.arg(step)));
            box->putAll(many);
            for (auto it = many.cbegin(); it != many.cend(); ++it)
                model[it.key()] = it.value();
        } else if (op < 85) {
            box->remove(k);
            model.remove(k);
        } else if (op < 95) {
            box->close();
            box = Box::open(m_dir.path(), u"m"_s, aesKey);
        } else {
            box->compact();
        }
        // QMap keys are sorted, so this also requires the box to list its keys in sorted order.
        QCOMPARE(box->keys(), QStringList(model.keys()));
        // Checks the key touched in this step, including a removed key, which must return the
        // default.
        QCOMPARE(box->get(k, u"absent"_s), model.value(k, u"absent"_s));
    }
    box->close();
    box = Box::open(m_dir.path(), u"m"_s, aesKey);
    for (auto it = model.cbegin(); it != model.cend(); ++it)
        QCOMPARE(box->get(it.key()), it.value());
    // A final reopen confirms that every value and the live key count survive the last on-disk
    // state.
    QCOMPARE(box->stats().liveKeys, model.size());
}

QTEST_GUILESS_MAIN(TestBoxWrites)
#include "tst_box_writes.moc"
