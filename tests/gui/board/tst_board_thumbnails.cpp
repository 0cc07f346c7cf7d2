/*
 * Checks the notice image grid's thumbnail loading against a local HTTP server that serves three
 * coloured JPEGs and answers 404 for any other path. It also checks the storedImagePath parser and
 * discardNoticeUploads. The server's responder reads m_firstDelay on each request, so a test sets
 * it before building a grid to hold back picture 0. The thumbnail cache writes to a temporary
 * directory and is enabled through the configured key. Tests clear the cache, wait for its writes
 * with waitForIdle, and count its .thumb files. Cells are judged by grabbing them and sampling the
 * centre pixel.
 */
#include "screens/board/notice/controller/board_notice_attachments.h"
#include "screens/board/notice/board_notice_image_grid.h"
#include "components/custom_image_viewer/image_loader.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "fake_http_server.h"
#include "utils/thumbnail_cache.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Colour n is served for objectPath(n), n from 0 to 2, and objectPath(9) has no picture.
const QList<QColor> colors = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210)};

QByteArray jpegOf(const QColor &color)
{
    // 1200x800 is far larger than a cell, so a shown thumbnail is a scaled copy.
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QString objectPath(int n)
{
    // n appears twice in the name, so each index gives a distinct path.
    return u"notices/imgs/20261201120000_%1_0123456789abcde%1.jpg"_s.arg(n);
}

bool near(const QColor &a, const QColor &b)
{
    // A tolerance of 12 per channel absorbs changes from JPEG compression and scaling.
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

int entryCount(const QString &dir)
{
    return int(QDir(dir).entryList({u"*.thumb"_s}, QDir::Files).size());
}

} // namespace

// The notice form's grid against a stand-in storage server: thumbnails in order as each arrives,
// from the disk cache on a second open, a failing picture's own cell, and no entry left of
// pictures no notice names.
class BoardThumbnailsTest : public QObject
{
    Q_OBJECT

private:
    FakeHttpServer m_server;
    QTemporaryDir m_cacheDir;
    // Milliseconds the first picture waits before its answer.
    int m_firstDelay = 0;

    QString address(const QString &path) const
    {
        // Builds a public object address under bucket solmaru, matching SUPABASE_BUCKET.
        return m_server.url() + u"/storage/v1/object/public/solmaru/"_s + path;
    }

    QList<BoardGridImage> images() const
    {
        // Three stored pictures around one the server does not have.
        return {{address(objectPath(0)), u"0.jpg"_s},
                {address(objectPath(1)), u"1.jpg"_s},
                {address(objectPath(9)), u"missing.jpg"_s},
                {address(objectPath(2)), u"2.jpg"_s}};
    }

    // Keeps only GETs, because the DELETEs sent by discardNoticeUploads are recorded too.
    QStringList imageRequests() const
    {
        QStringList targets;
        for (const RecordedRequest &r : m_server.requests()) {
            if (r.method == "GET")
                targets << QString::fromUtf8(r.target);
        }
        return targets;
    }

    void checkCells(BoardNoticeImageGrid &grid)
    {
        const QList<BoardNoticeImageCell *> cells = grid.cells();
        QCOMPARE(cells.size(), 4);
        // Maps each cell to its colour index. -1 marks the missing picture, which must fail and
        // show no thumbnail.
        const int order[] = {0, 1, -1, 2};
        for (int i = 0; i < 4; ++i) {
            const QImage shown = cells.at(i)->grab().toImage();
            const QColor centre = shown.pixelColor(shown.rect().center());
            if (order[i] < 0) {
                QVERIFY(cells.at(i)->hasFailed());
                QVERIFY(!cells.at(i)->hasThumbnail());
            } else {
                QVERIFY2(cells.at(i)->hasThumbnail(), qPrintable(QString::number(i)));
                QVERIFY2(near(centre, colors.at(order[i])), qPrintable(u"cell %1 shows %2"_s.arg(i).arg(centre.name())));
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        QVERIFY(m_cacheDir.isValid());
        // DELETE is answered with an empty JSON array. A GET whose target ends in one of the three
        // object paths gets that JPEG, and only picture 0 waits m_firstDelay. Anything else gets
        // 404.
        m_server.setResponder([this](const RecordedRequest &request) -> CannedResponse {
            const QString target = QString::fromUtf8(request.target);
            CannedResponse response;
            if (request.method == "DELETE") {
                response.body = "[]";
                return response;
            }
            for (int n = 0; n < 3; ++n) {
                if (target.endsWith(objectPath(n))) {
                    response.body = jpegOf(colors.at(n));
                    response.contentType = "image/jpeg";
                    response.delayMs = n == 0 ? m_firstDelay : 0;
                    return response;
                }
            }
            response.status = 404;
            response.body = R"({"message":"not found"})";
            return response;
        });
        const QString key = u"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]"_s;
        EnvConfig::instance().loadFromMap({{u"SUPABASE_URL"_s, m_server.url()},
                                           {u"SUPABASE_ANON_KEY"_s, u"anon"_s},
                                           {u"SUPABASE_BUCKET"_s, u"solmaru"_s},
                                           {u"LOCAL_STORE_KEY"_s, key}});
        SupabaseClient::instance().initialize(m_server.url(), u"anon"_s);
        ThumbnailCache::instance().setDirectory(m_cacheDir.path());
        // Keyed from the configuration, as in the program.
        QVERIFY(ThumbnailCache::instance().isEnabled());
    }

    void storedPathComesFromThePublicAddressOnly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("path");
        // Only a public object address under notices/imgs gives a path. A local file, another
        // folder, a ".." segment or a missing bucket all give an empty string.
        QTest::newRow("stored picture") << u"http://h:1/storage/v1/object/public/b/"_s + objectPath(3) << objectPath(3);
        QTest::newRow("local file") << u"/tmp/"_s + objectPath(3) << QString();
        QTest::newRow("another folder") << u"http://h:1/storage/v1/object/public/b/notices/files/1_0.pdf"_s << QString();
        QTest::newRow("climbing out") << u"http://h:1/storage/v1/object/public/b/notices/imgs/../x.jpg"_s << QString();
        QTest::newRow("no bucket") << u"http://h:1/storage/v1/object/public/"_s << QString();
    }

    void storedPathComesFromThePublicAddressOnly()
    {
        QFETCH(QString, source);
        QFETCH(QString, path);
        QCOMPARE(storedImagePath(source), path);
    }

    // Cold: fetched, each cell painted as its picture arrives (the slow first one last), the
    // missing one broken. Warm: the same cells from the cache; only the missing one is asked for.
    void thumbnailsInOrderColdThenWarm()
    {
        // clear returns a future, which is awaited so no earlier entries remain.
        ThumbnailCache::instance().clear().waitForFinished();
        m_server.clearRequests();
        // The 1500 ms delay on picture 0 makes cells 1 and 3 finish first, which shows that each
        // cell paints as its own picture arrives.
        m_firstDelay = 1500;
        {
            BoardNoticeImageGrid grid;
            grid.resize(560, 10);
            grid.setImages(images());
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            QTRY_VERIFY(grid.cells().at(1)->hasThumbnail() && grid.cells().at(3)->hasThumbnail());
            QVERIFY(!grid.cells().at(0)->hasThumbnail());
            QVERIFY(!grid.allThumbnailsSettled());
            QTRY_VERIFY_WITH_TIMEOUT(grid.allThumbnailsSettled(), 10000);
            checkCells(grid);
        }
        m_firstDelay = 0;
        // Four GETs: the three pictures plus the missing one.
        QCOMPARE(imageRequests().size(), 4);
        ThumbnailCache::instance().waitForIdle();
        // Three entries, because the missing picture leaves nothing in the cache.
        QCOMPARE(entryCount(m_cacheDir.path()), 3);

        m_server.clearRequests();
        BoardNoticeImageGrid warm;
        warm.resize(560, 10);
        warm.setImages(images());
        warm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&warm));
        QTRY_VERIFY_WITH_TIMEOUT(warm.allThumbnailsSettled(), 10000);
        checkCells(warm);
        // Cached thumbnails are not fetched again, but the failed picture has no entry and is
        // requested once more.
        QCOMPARE(imageRequests(), QStringList{u"/storage/v1/object/public/solmaru/"_s + objectPath(9)});
    }

    // A notice deleted or pictures removed from it: the objects let go take their thumbnails.
    void droppedObjectsLeaveTheCache()
    {
        ThumbnailCache::instance().clear().waitForFinished();
        {
            BoardNoticeImageGrid grid;
            // This grid is never shown, yet it still settles all thumbnails.
            grid.setImages(images());
            QTRY_VERIFY_WITH_TIMEOUT(grid.allThumbnailsSettled(), 10000);
        }
        ThumbnailCache::instance().waitForIdle();
        QCOMPARE(entryCount(m_cacheDir.path()), 3);

        m_server.clearRequests();
        // Drops pictures 0 and 2, plus a file path that has no thumbnail.
        const QStringList dropped{objectPath(0), objectPath(2), u"notices/files/20261201120000_0_0123456789abcdef.pdf"_s};
        QCoro::waitFor(discardNoticeUploads(dropped));
        ThumbnailCache::instance().waitForIdle();
        // Only picture 1's entry remains.
        QCOMPARE(entryCount(m_cacheDir.path()), 1);
        // The objects were asked to go too.
        QVERIFY(!m_server.requests().isEmpty());
        QCOMPARE(m_server.requests().last().method, "DELETE");

        // Opened again: only the dropped pictures are fetched anew.
        m_server.clearRequests();
        BoardNoticeImageGrid again;
        again.setImages(images());
        QTRY_VERIFY_WITH_TIMEOUT(again.allThumbnailsSettled(), 10000);
        // Sorted because the fetches can arrive in any order.
        QStringList fetched = imageRequests();
        fetched.sort();
        QStringList expected{u"/storage/v1/object/public/solmaru/"_s + objectPath(0),
                             u"/storage/v1/object/public/solmaru/"_s + objectPath(2),
                             u"/storage/v1/object/public/solmaru/"_s + objectPath(9)};
        expected.sort();
        QCOMPARE(fetched, expected);
    }
};

QTEST_MAIN(BoardThumbnailsTest)
#include "tst_board_thumbnails.moc"
