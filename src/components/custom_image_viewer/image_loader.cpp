#include "components/custom_image_viewer/image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "backend/supabase_client.h"
#include "utils/storage_path.h"
#include "utils/thumbnail_cache.h"
#include "utils/upload_storage.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The whole fetch, not only a pause, so a server trickling bytes is cut off too: twice the
// backend's limit (60 s), as a picture is larger than an answer.
int fetchTimeoutMs()
{
    return int(2 * SupabaseClient::instance().timeout().count());
}
// Larger local files are not pictures this program shows.
constexpr qint64 maxEncodedBytes = 256LL * 1024 * 1024;
// A photo of any camera fits; a forged header claiming more is refused before decoding.
constexpr qint64 maxPixels = 100'000'000;
// What one decode may allocate (a picture of the largest size, four bytes a pixel).
constexpr int maxAllocationMb = 400;

QNetworkAccessManager &imageNetwork()
{
    // Never destroyed: a network manager torn down after the application object is unsafe.
    static auto *network = new QNetworkAccessManager;
    return *network;
}

QByteArray readLocalFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxEncodedBytes)
        return {};
    return file.readAll();
}

QCoro::Task<QByteArray> fetchBytes(QString url)
{
    QNetworkRequest request{QUrl(url)};
    // Public objects only: no key, no session token.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(fetchTimeoutMs());
    QNetworkReply *reply = imageNetwork().get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    // Nothing we stored is larger than an upload may be.
    const qint64 limit = storageFileSizeLimit();
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, &tooLarge](qint64 received, qint64 total) {
        if (received > limit || total > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QTimer::singleShot(fetchTimeoutMs(), reply, [reply] { reply->abort(); });
    co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        co_return QByteArray();
    QByteArray bytes = reply->read(limit + 1);
    if (bytes.size() > limit)
        co_return QByteArray();
    co_return bytes;
}

// At most a few pictures are fetched and decoded at once, so opening a notice with many large
// images never holds all their bytes together.
int activeLoads = 0;

constexpr int maxParallelLoads = 4;

} // namespace

bool isRemoteImageSource(const QString &source)
{
    return source.startsWith("http://"_L1, Qt::CaseInsensitive)
        || source.startsWith("https://"_L1, Qt::CaseInsensitive);
}

QByteArray rasterFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

QImage decodeImage(const QByteArray &bytes, QSize bound)
{
    // The bytes name the decoder, never the file name: SVG, TIFF and the like are not read at all.
    const QByteArray format = rasterFormat(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(maxAllocationMb);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    if (size.isValid() && bound.isValid()) {
        // The bound applies to the picture as shown, after a quarter turn from EXIF.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shownBound = turned ? bound.transposed() : bound;
        if (size.width() > shownBound.width() || size.height() > shownBound.height()) {
            size.scale(shownBound, Qt::KeepAspectRatio);
            reader.setScaledSize(size.expandedTo(QSize(1, 1)));
        }
    }
    QImage image = reader.read();
    if (!image.isNull() && bound.isValid()
        && (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QCoro::Task<QImage> loadImage(QString source, QSize bound)
{
    // A short wait for a free place; a signal would wake every waiter at once.
    const std::chrono::milliseconds pause(10);
    while (activeLoads >= maxParallelLoads)
        co_await QCoro::sleepFor(pause);
    ++activeLoads;
    QByteArray bytes;
    if (isRemoteImageSource(source)) {
        bytes = co_await fetchBytes(source);
    } else {
        bytes = co_await QtConcurrent::run(readLocalFile, source);
    }
    QImage image;
    if (!bytes.isEmpty())
        image = co_await QtConcurrent::run(decodeImage, bytes, bound);
    --activeLoads;
    co_return image;
}

QString storedImagePath(const QString &source)
{
    if (!isRemoteImageSource(source))
        return {};
    const QString marker = u"/storage/v1/object/public/"_s;
    const qsizetype at = source.indexOf(marker);
    if (at < 0)
        return {};
    const QString rest = source.mid(at + marker.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash <= 0)
        return {};
    const QString path = QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8());
    return isNoticeImagePath(path) ? path : QString();
}

QCoro::Task<QImage> loadThumbnail(QString source, QSize bound)
{
    ThumbnailCache &cache = ThumbnailCache::instance();
    const QString objectPath = storedImagePath(source);
    if (!objectPath.isEmpty() && cache.isEnabled()) {
        QFuture<QImage> cached = cache.read(objectPath, source, bound);
        QImage hit = co_await cached;
        if (!hit.isNull())
            co_return hit;
    }
    QImage image = co_await loadImage(source, bound);
    // Written in the background; nothing waits for it.
    if (!objectPath.isEmpty() && !image.isNull())
        cache.store(objectPath, source, bound, image);
    co_return image;
}
