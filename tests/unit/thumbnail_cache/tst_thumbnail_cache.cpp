/*
 * Tests ThumbnailCache against one temporary folder that is emptied before every slot. Each slot
 * builds its cache through fresh(), which points it at that folder and gives it a key from keyOf.
 * Every read, store, removal and clear is run to completion through its QFuture before the test
 * looks at the files on disk, so each check sees a settled folder. cleanup waits for the cache to
 * go idle before destroying it, so background work from one slot cannot touch the folder while the
 * next slot runs. A read that returns a null image counts as a miss.
 */
#include "utils/thumbnail_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a 32-byte store key from one fill byte, with the first byte set to a fixed value. Keys
// made with different fills, such as 'k' and 'z', differ in every byte after the first, which is
// what anotherKeyCannotRead needs.
QByteArray keyOf(char fill)
{
    QByteArray key(32, fill);
    key[0] = 7;
    return key;
}

// A photo-like picture: a gradient with a few shapes, so JPEG has something to keep.
QImage picture(int seed, QSize size = {200, 150})
{
    // RGB32 has no alpha channel. Every pixel depends on x, y and seed, so each seed gives a
    // different picture. For example, with seed 1 the pixel at x = 0 has red (0 + 40) % 256 = 40
    // and blue 60.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 255 / size.width() + seed * 40) % 256, y * 255 / size.height(), seed * 60 % 256));
    }
    QPainter p(&image);
    // The white square moves 10 pixels to the right for each step of seed; with seed 1 it starts
    // at x = 30.
    p.fillRect(20 + seed * 10, 30, 40, 40, Qt::white);
    return image;
}

// Mean absolute difference per channel: JPEG keeps a picture close, not exact.
double difference(const QImage &a, const QImage &b)
{
    // A size mismatch returns 255, the largest mean possible, so a picture that comes back resized
    // fails every threshold used here.
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divides by three channels times the pixel count, so the result lies in 0..255. For example,
    // if every pixel is off by 3 in red only, the result is 3 / 3 = 1.
    return sum / (3.0 * a.width() * a.height());
}

QImage readNow(ThumbnailCache &cache, const QString &path, const QString &address, QSize size)
{
    // Blocks until the asynchronous read finishes. The caller treats a null result as a miss.
    QFuture<QImage> future = cache.read(path, address, size);
    future.waitForFinished();
    return future.result();
}

void storeNow(ThumbnailCache &cache, const QString &path, const QString &address, QSize size, const QImage &image)
{
    // Waits for the write so that the entry is on disk, or known to be absent, before the caller
    // lists the folder.
    cache.store(path, address, size, image).waitForFinished();
}

QStringList entries(const QString &dir)
{
    // Only names ending exactly in ".thumb" are matched, so leftover "*.thumb.tmp" files and
    // foreign files are not counted. Sorting by name makes the list order stable between calls.
    return QDir(dir).entryList({u"*.thumb"_s}, QDir::Files, QDir::Name);
}

const QString pathA = u"notices/imgs/20261201120000_0_0123456789abcdef.jpg"_s;
const QString pathB = u"notices/imgs/20261201120000_1_fedcba9876543210.jpg"_s;
// Used as the requested display size. The size is part of what an entry is looked up by.
const QSize cell(280, 280);

QString addressOf(const QString &path)
{
    // Joins a fixed backend prefix with the object path. The cache keys entries on this address as
    // well as on the path.
    return u"http://127.0.0.1:54321/storage/v1/object/public/solmaru/"_s + path;
}

} // namespace

class TestThumbnailCache : public QObject
{
    Q_OBJECT

private:
    // One folder serves every slot of the test object; init empties it before each slot.
    QTemporaryDir m_dir;
    // Owns the cache under test; fresh() replaces it and cleanup destroys it.
    std::unique_ptr<ThumbnailCache> m_cache;

    ThumbnailCache &fresh(char keyFill = 'k')
    {
        // Replacing the pointer destroys any cache made earlier in the same slot. The files that
        // cache wrote stay in the folder.
        m_cache = std::make_unique<ThumbnailCache>();
        m_cache->setDirectory(m_dir.path());
        m_cache->setStoreKey(keyOf(keyFill));
        return *m_cache;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Hidden files are listed too, so dot-files left by an earlier slot are removed as well.
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    void cleanup()
    {
        // Waiting first means no pending write or eviction is still running when the cache is
        // destroyed and the folder is emptied for the next slot.
        if (m_cache)
            m_cache->waitForIdle();
        m_cache.reset();
    }

    void directoryComesFromTheEnvironment()
    {
        // The environment variable overrides the default folder. Once it is unset, the default
        // ends in "/thumbnails".
        qputenv("SOLMARU_THUMBNAIL_CACHE_DIR", "/tmp/somewhere-else");
        QCOMPARE(ThumbnailCache::defaultDirectory(), u"/tmp/somewhere-else"_s);
        qunsetenv("SOLMARU_THUMBNAIL_CACHE_DIR");
        QVERIFY(ThumbnailCache::defaultDirectory().endsWith(u"/thumbnails"_s));
    }

    // What was stored comes back for the same object, address and size, and for nothing else.
    void hitsOnlyTheSameKey()
    {
        ThumbnailCache &cache = fresh();
        const QImage image = picture(1);
        // Checking for a miss on the empty folder first proves that the later hit comes from the
        // store.
        QVERIFY(readNow(cache, pathA, addressOf(pathA), cell).isNull());
        storeNow(cache, pathA, addressOf(pathA), cell, image);
        const QImage back = readNow(cache, pathA, addressOf(pathA), cell);
        QVERIFY(!back.isNull());
        // A mean error below 4 allows for JPEG's loss. The failure message prints the actual
        // difference.
        QVERIFY2(difference(back, image) < 4, qPrintable(QString::number(difference(back, image))));

        // The same object asked for at another size is a miss, because the size is part of the
        // key.
        QVERIFY(readNow(cache, pathA, addressOf(pathA), QSize(140, 140)).isNull());
        QVERIFY(readNow(cache, pathB, addressOf(pathB), cell).isNull());
        // Another backend's object at the same path is another picture.
        QVERIFY(readNow(cache, pathA, u"http://other:1/storage/v1/object/public/solmaru/"_s + pathA, cell).isNull());
        // One store produced exactly one file, and the four misses wrote nothing.
        QCOMPARE(entries(m_dir.path()).size(), 1);
    }

    void transparencySurvives()
    {
        ThumbnailCache &cache = fresh();
        // A transparent background with a half-transparent square. The alpha values 0 and 128 must
        // come back exactly, which lossy JPEG alone would not keep.
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(8, 8, 16, 16, QColor(255, 0, 0, 128));
        storeNow(cache, pathA, addressOf(pathA), cell, image);
        const QImage back = readNow(cache, pathA, addressOf(pathA), cell);
        QVERIFY(back.hasAlphaChannel());
        QCOMPARE(back.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(back.pixelColor(10, 10).alpha(), 128);
    }

    // Nothing on disk tells the path or shows the picture: names are keyed hashes, contents
    // encrypted.
    void entriesAreOpaque()
    {
        ThumbnailCache &cache = fresh();
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        const QStringList names = entries(m_dir.path());
        QCOMPARE(names.size(), 1);
        // The file name must not contain any piece of the object path.
        QVERIFY(!names.first().contains(u"notices"_s));
        QVERIFY(!names.first().contains(u"0123456789abcdef"_s));
        QFile file(m_dir.filePath(names.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Looks for plain image signatures in the raw bytes; an encrypted body should contain
        // neither of them.
        QVERIFY(!bytes.contains("\xff\xd8\xff"));
        QVERIFY(!bytes.contains("JFIF"));
        // Neither group nor others may read the file.
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    void withoutAKeyNothingIsKept()
    {
        ThumbnailCache &cache = fresh();
        // A 31-byte key leaves the cache disabled, while the 32-byte keys from keyOf enable it.
        // With the cache disabled, store and read quietly do nothing.
        cache.setStoreKey(QByteArray(31, 'x'));
        QVERIFY(!cache.isEnabled());
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        QVERIFY(entries(m_dir.path()).isEmpty());
        QVERIFY(readNow(cache, pathA, addressOf(pathA), cell).isNull());
    }

    // Another store key neither finds nor reads an entry; the foreign file is dropped.
    void anotherKeyCannotRead()
    {
        // Written with key 'k'; this cache is destroyed when fresh('z') is called below.
        storeNow(fresh('k'), pathA, addressOf(pathA), cell, picture(1));
        const QStringList written = entries(m_dir.path());
        QCOMPARE(written.size(), 1);
        ThumbnailCache &other = fresh('z');
        QVERIFY(readNow(other, pathA, addressOf(pathA), cell).isNull());

        // Even planted under the name the other key would look for.
        storeNow(other, pathB, addressOf(pathB), cell, picture(2));
        const QStringList both = entries(m_dir.path());
        QCOMPARE(both.size(), 2);
        QString otherName;
        for (const QString &name : both) {
            if (!written.contains(name))
                otherName = name;
        }
        // Swaps in the entry written under key 'k' at that name, so the name matches but the
        // contents cannot be opened with key 'z'.
        QVERIFY(QFile::remove(m_dir.filePath(otherName)));
        QVERIFY(QFile::rename(m_dir.filePath(written.first()), m_dir.filePath(otherName)));
        QVERIFY(readNow(other, pathB, addressOf(pathB), cell).isNull());
        // The failed read must delete the foreign file.
        QVERIFY(!QFile::exists(m_dir.filePath(otherName)));
    }

    void damagedEntryIsAMissAndRemoved_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("torn in the middle") << u"truncate-half"_s;
        QTest::newRow("last byte missing") << u"truncate-one"_s;
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("a byte of the picture changed") << u"flip-body"_s;
        QTest::newRow("a byte of the tag changed") << u"flip-tag"_s;
        QTest::newRow("not an entry") << u"garbage"_s;
    }

    void damagedEntryIsAMissAndRemoved()
    {
        QFETCH(QString, damage);
        ThumbnailCache &cache = fresh();
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        const QString file = m_dir.filePath(entries(m_dir.path()).first());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // Each row damages the stored file in one way. For a 1000-byte file, "truncate-half" keeps
        // 500 bytes and "truncate-one" keeps 999. "flip-body" flips the lowest bit of byte 500,
        // "flip-tag" flips the top bit of the last byte, and "garbage" replaces the file with 4000
        // 'g' bytes.
        if (damage == u"truncate-half"_s)
            bytes.truncate(bytes.size() / 2);
        else if (damage == u"truncate-one"_s)
            bytes.chop(1);
        else if (damage == u"empty"_s)
            bytes.clear();
        else if (damage == u"flip-body"_s)
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        else if (damage == u"flip-tag"_s)
            bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x80);
        else
            bytes = QByteArray(4000, 'g');
        // Overwrites the file in place, so it keeps the name the cache looks for.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        QVERIFY(readNow(cache, pathA, addressOf(pathA), cell).isNull());
        QVERIFY(!QFile::exists(file));
        // And it can be written again.
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        QVERIFY(!readNow(cache, pathA, addressOf(pathA), cell).isNull());
    }

    // Over the bound, the entries used longest ago go first; a read counts as a use.
    void boundDropsTheOldestUsedFirst()
    {
        ThumbnailCache &cache = fresh();
        const QStringList paths = {u"notices/imgs/a.jpg"_s, u"notices/imgs/b.jpg"_s, u"notices/imgs/c.jpg"_s,
                                   u"notices/imgs/d.jpg"_s};
        const QImage image = picture(3);
        storeNow(cache, paths[0], addressOf(paths[0]), cell, image);
        // The bound is derived from this one size. The test relies on the entries for b, c and d,
        // made from the same image, being about the same size.
        const qint64 one = QFileInfo(m_dir.filePath(entries(m_dir.path()).first())).size();
        QVERIFY(one > 0);
        // Three entries and a half fit.
        cache.setMaxBytes(one * 7 / 2);
        storeNow(cache, paths[1], addressOf(paths[1]), cell, image);
        storeNow(cache, paths[2], addressOf(paths[2]), cell, image);
        QCOMPARE(entries(m_dir.path()).size(), 3);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QStringList names = entries(m_dir.path());
        // Age every file, then use a and b in that order; c is now the least recently used.
        for (const QString &name : names) {
            QFile f(m_dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Every file is set one hour into the past, so the only differences in recent use come
            // from the two reads that follow.
            QVERIFY(f.setFileTime(now.addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QVERIFY(!readNow(cache, paths[0], addressOf(paths[0]), cell).isNull());
        QVERIFY(!readNow(cache, paths[1], addressOf(paths[1]), cell).isNull());
        // The fourth entry crosses the bound, so exactly one entry has to go: c, which was used
        // least recently.
        storeNow(cache, paths[3], addressOf(paths[3]), cell, image);

        QCOMPARE(entries(m_dir.path()).size(), 3);
        QVERIFY(readNow(cache, paths[2], addressOf(paths[2]), cell).isNull());
        for (int i : {0, 1, 3})
            QVERIFY2(!readNow(cache, paths[i], addressOf(paths[i]), cell).isNull(), qPrintable(paths[i]));
    }

    // The count of bytes starts from what an earlier run left in the folder.
    void boundCountsEntriesOfEarlierRuns()
    {
        ThumbnailCache &first = fresh();
        for (int i = 0; i < 4; ++i) {
            const QString path = u"notices/imgs/%1.jpg"_s.arg(i);
            // Each entry holds a different picture, so the files differ in size.
            storeNow(first, path, addressOf(path), cell, picture(i));
        }
        qint64 total = 0;
        for (const QString &name : entries(m_dir.path()))
            total += QFileInfo(m_dir.filePath(name)).size();
        // A new cache object that has stored nothing itself yet. Its bound is exactly what the
        // first run left, so the fifth entry can only fit if the older files are counted and some
        // are evicted.
        ThumbnailCache &second = fresh();
        second.setMaxBytes(total);
        storeNow(second, u"notices/imgs/9.jpg"_s, addressOf(u"notices/imgs/9.jpg"_s), cell, picture(9));
        qint64 after = 0;
        for (const QString &name : entries(m_dir.path()))
            after += QFileInfo(m_dir.filePath(name)).size();
        QVERIFY2(after <= total, qPrintable(u"%1 > %2"_s.arg(after).arg(total)));
        // Eviction must not drop the entry that was just written.
        QVERIFY(!readNow(second, u"notices/imgs/9.jpg"_s, addressOf(u"notices/imgs/9.jpg"_s), cell).isNull());
    }

    // Removing an object drops its entries at every size, and later stores of it are ignored.
    void removedObjectsLeaveNoEntry()
    {
        ThumbnailCache &cache = fresh();
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        // A second size of the same object, with a 140x105 picture, so pathA has two entries.
        storeNow(cache, pathA, addressOf(pathA), QSize(140, 140), picture(1, {140, 105}));
        storeNow(cache, pathB, addressOf(pathB), cell, picture(2));
        QCOMPARE(entries(m_dir.path()).size(), 3);
        // Takes a list of object paths and removes the entries for those paths at every size.
        cache.removeObjects({pathA}).waitForFinished();
        QCOMPARE(entries(m_dir.path()).size(), 1);
        QVERIFY(readNow(cache, pathA, addressOf(pathA), cell).isNull());
        QVERIFY(!readNow(cache, pathB, addressOf(pathB), cell).isNull());
        // A fetch that was under way when the object went does not bring it back.
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        QCOMPARE(entries(m_dir.path()).size(), 1);
    }

    void clearRemovesEverything()
    {
        ThumbnailCache &cache = fresh();
        storeNow(cache, pathA, addressOf(pathA), cell, picture(1));
        storeNow(cache, pathB, addressOf(pathB), cell, picture(2));
        // A leftover with the cache's temporary suffix, which clear is expected to remove.
        QFile leftover(m_dir.filePath(u"x.thumb.tmp"_s));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        // Not the cache's: stays.
        QFile other(m_dir.filePath(u"notes.txt"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        cache.clear().waitForFinished();
        // Hidden files are listed as well, so nothing the cache owns may survive, not even under a
        // dot-name.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"notes.txt"_s});
        QVERIFY(readNow(cache, pathA, addressOf(pathA), cell).isNull());
    }
};

// Runs under a core application with no GUI application object; the tests draw only on QImage.
QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "tst_thumbnail_cache.moc"
