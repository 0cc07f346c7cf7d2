/*
 * Builds Storage requests for one bucket and sends them through the client: an upload POSTs bytes
 * or a file to the object's path, and a removal DELETEs a JSON list of paths. Bucket names and
 * paths are checked before any request is built. Each path segment is percent-encoded separately
 * so the slashes between segments survive. The public methods pass copies of the bucket and their
 * arguments to static coroutines, which keep them for as long as the task runs.
 */
#include "backend/storage_bucket.h"

#include "backend/backend_error.h"
#include "backend/json_values.h"
#include "backend/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool isSafePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QStringList segments = path.split(u'/');
    for (const QString &segment : segments) {
        // Rejects empty segments (from a leading, trailing or doubled slash) and dot segments:
        // "a//b", "/a" and "a/../b" fail, while "a/b.png" passes.
        if (segment.isEmpty() || segment == "."_L1 || segment == ".."_L1)
            return false;
    }
    return true;
}

void checkBucket(const QString &bucket)
{
    // Errors thrown here use status 0, since no request was made.
    if (bucket.isEmpty() || bucket.contains(u'/') || bucket == "."_L1 || bucket == ".."_L1)
        throw BackendError(0, u"Invalid storage bucket name: \"%1\""_s.arg(bucket));
}

void checkPath(const QString &path)
{
    if (!isSafePath(path))
        throw BackendError(0, u"Invalid storage object path: \"%1\""_s.arg(path));
}

QString encodeSegment(const QString &segment)
{
    // Percent-encodes everything except unreserved characters, '/' included, so a segment stays a
    // single segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace

StorageBucket::StorageBucket(SupabaseClient *client, const QString &bucket)
    : m_client(client)
    , m_bucket(bucket)
{
}

QString StorageBucket::encodePath(const QString &path)
{
    // For example, "my dir/a b.png" becomes "my%20dir/a%20b.png".
    QStringList segments = path.split(u'/');
    for (QString &segment : segments)
        segment = encodeSegment(segment);
    return segments.join(u'/');
}

QString StorageBucket::getPublicUrl(const QString &path) const
{
    // Joined onto the client's base url directly, whereas requests are built through endpoint.
    return m_client->url() + u"/storage/v1/object/public/"_s + encodeSegment(m_bucket) + u'/' + encodePath(path);
}

QCoro::Task<QString> StorageBucket::upload(const QString &path, const QByteArray &bytes, const QString &contentType) const
{
    // The coroutine takes the bucket and arguments by value, since the references here may be gone
    // once the task resumes.
    return runUpload(*this, path, bytes, contentType);
}

QCoro::Task<void> StorageBucket::remove(const QStringList &paths) const
{
    return runRemove(*this, paths);
}

BackendRequest StorageBucket::uploadRequest(const QString &path, const QString &contentType) const
{
    // These checks throw BackendError before any request exists.
    checkBucket(m_bucket);
    checkPath(path);
    BackendRequest request;
    request.method = "POST";
    request.url = m_client->endpoint(u"storage/v1/object/"_s + encodeSegment(m_bucket) + u'/'
                                     + encodePath(path));
    // x-upsert "false" asks Storage not to overwrite an existing object at that path.
    request.headers = {
        {"Content-Type", contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType.toUtf8()},
        {"x-upsert", "false"},
        {"cache-control", "max-age=3600"},
    };
    return request;
}

QString StorageBucket::keyOfAnswer(const QByteArray &body, const QString &path)
{
    const auto parsed = parseJsonText(body);
    // An unparseable body, a non-object answer, or a missing or empty "Key" all end in the throw
    // below.
    const QString key = parsed && parsed->isObject() ? parsed->toObject().value("Key"_L1).toString() : QString();
    if (key.isEmpty())
        throw BackendError(0, u"The upload answer for %1 carries no key"_s.arg(path));
    return key;
}

QCoro::Task<QString> StorageBucket::runUpload(StorageBucket bucket, QString path, QByteArray bytes, QString contentType)
{
    BackendRequest request = bucket.uploadRequest(path, contentType);
    request.body = std::move(bytes);
    const BackendResponse response = co_await bucket.m_client->send(std::move(request));
    co_return keyOfAnswer(response.body, path);
}

QCoro::Task<QString> StorageBucket::uploadFile(const QString &path, const QString &filePath,
                                               const QString &contentType,
                                               std::chrono::milliseconds timeout) const
{
    return runUploadFile(*this, path, filePath, contentType, timeout);
}

QCoro::Task<QString> StorageBucket::runUploadFile(StorageBucket bucket, QString path, QString filePath,
                                                  QString contentType, std::chrono::milliseconds timeout)
{
    BackendRequest request = bucket.uploadRequest(path, contentType);
    const BackendResponse response =
        co_await bucket.m_client->sendFile(std::move(request), filePath, timeout);
    co_return keyOfAnswer(response.body, path);
}

QCoro::Task<void> StorageBucket::runRemove(StorageBucket bucket, QStringList paths)
{
    // No paths means no request at all.
    if (paths.isEmpty())
        co_return;
    checkBucket(bucket.m_bucket);
    // Every path is checked before sending, so one bad path rejects the whole batch.
    for (const QString &path : std::as_const(paths))
        checkPath(path);
    BackendRequest request;
    request.method = "DELETE";
    // The bucket is the last URL segment and the paths go in the body, e.g.
    // {"prefixes":["a/b.png"]}.
    request.url = bucket.m_client->endpoint(u"storage/v1/object/"_s + encodeSegment(bucket.m_bucket));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(QJsonObject{{u"prefixes"_s, QJsonArray::fromStringList(paths)}})
                       .toJson(QJsonDocument::Compact);

    const BackendResponse response = co_await bucket.m_client->send(std::move(request));
    const auto parsed = parseJsonText(response.body);
    // Only the answer's shape is checked; its items are not read.
    if (!parsed || !parsed->isArray())
        throw BackendError(0, u"The removal answer of bucket %1 is not a JSON array"_s.arg(bucket.m_bucket));
}
