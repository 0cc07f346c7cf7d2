/*
 * Uploads one local file to the configured storage bucket under a freshly named notice path and
 * reports the stored entry together with any paths that failed attempts may have left behind.
 * Settings are read on every call; a missing or unreadable value falls back to a default or to no
 * upload. The content type follows the image rule for the image folder and the file rule
 * otherwise. A path that is taken gets one more try with the stamp moved on by a second.
 */
#include "utils/upload_storage.h"

#include "utils/download_storage.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "utils/clock.h"
#include "utils/content_type.h"
#include "utils/storage_path.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool isDuplicate(const BackendError &error)
{
    // A 409 status or either of these codes means the key is taken; only that leads to a second
    // attempt.
    return error.status() == 409 || error.code() == "KeyAlreadyExists"_L1
        || error.code() == "Duplicate"_L1;
}

QString configuredBucket()
{
    try {
        return EnvConfig::instance().value(u"SUPABASE_BUCKET"_s).trimmed();
    } catch (...) {
        return {};
    }
}

} // namespace

qint64 storageFileSizeLimit()
{
    constexpr qint64 mebibyte = 1024 * 1024;
    qint64 megabytes = 50;
    try {
        bool ok = false;
        const qint64 configured =
            EnvConfig::instance().value(u"STORAGE_FILE_SIZE_LIMIT_MB"_s).trimmed().toLongLong(&ok);
        // The upper bound keeps the product with a mebibyte inside qint64: 2^40 times 2^20 is
        // 2^60.
        if (ok && configured > 0 && configured < (qint64(1) << 40))
            megabytes = configured;
    } catch (...) {
    }
    return megabytes * mebibyte;
}

std::chrono::milliseconds uploadTimeout(qint64 bytes)
{
    // bytes / 256 in milliseconds: a 10,485,760-byte file adds 40,960 ms to the client's limit;
    // negative sizes count as 0.
    return SupabaseClient::instance().timeout() + std::chrono::milliseconds(std::max<qint64>(bytes, 0) / 256);
}

QCoro::Task<UploadResult> uploadStorageFile(QString filePath, QString folder, int index)
{
    UploadResult result;
    const QString bucketName = configuredBucket();
    const QFileInfo info(filePath);
    if (bucketName.isEmpty() || !info.isFile() || !info.isReadable()
        || info.size() > storageFileSizeLimit())
        co_return result;

    const QString baseName = localBaseName(filePath);
    const QString contentType = folder == noticeImageFolder ? imageContentType(filePath)
                                                            : fileContentType(baseName);
    const QDateTime stamp = Clock::now();
    const StorageBucket bucket = SupabaseClient::instance().storage(bucketName);

    // A second try only for a path that is taken: two saves within the same second.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A fresh secret each attempt, so the retry path differs from the first in more than its
        // stamp.
        const QString path = storageObjectPath(folder, stamp.addSecs(attempt), index, baseName, objectNameSecret());
        bool retry = false;
        try {
            const std::chrono::milliseconds timeout = uploadTimeout(info.size());
            co_await bucket.uploadFile(path, filePath, contentType, timeout);
            result.entry = QVariantMap{{u"name"_s, sanitizedFileName(baseName)},
                                       {u"url"_s, bucket.getPublicUrl(path)},
                                       {u"path"_s, path}};
            co_return result;
        } catch (const BackendError &error) {
            // No answer or a gateway error: the object may have been stored all the same.
            if (error.mayHaveWritten())
                result.uncertainPaths << path;
            retry = isDuplicate(error);
        } catch (...) {
        }
        // Any other failure, including exceptions that are not BackendError, ends after the first
        // attempt.
        if (!retry)
            break;
    }
    co_return result;
}

QCoro::Task<std::optional<QVariantMap>> uploadStorage(QString filePath, QString folder, int index)
{
    const UploadResult result = co_await uploadStorageFile(std::move(filePath), std::move(folder), index);
    // The uncertain paths are dropped here; callers that need them use uploadStorageFile.
    co_return result.entry;
}
