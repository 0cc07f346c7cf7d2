#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <optional>

// The largest file an attachment may be, in bytes: STORAGE_FILE_SIZE_LIMIT_MB of the settings
// (MiB), 50 MiB when unset or not a positive number.
qint64 storageFileSizeLimit();

// How long one upload of this many bytes may take: the backend client's time limit (30 s)
// plus a second per 256 KiB.
std::chrono::milliseconds uploadTimeout(qint64 bytes);

struct UploadResult
{
    // {name, url, path} of the stored object, or nothing when the upload failed.
    std::optional<QVariantMap> entry;
    // Paths of failed attempts that may have been stored anyway (no answer came back).
    QStringList uncertainPaths;
};

// Stores one local file under folder/<stamp>_<index>_<secret><ext> in the bucket of SUPABASE_BUCKET and
// answers its attachment entry. When the path is taken already (a save in the same second), it
// tries once more with the next second's stamp. Shows nothing; never throws.
QCoro::Task<UploadResult> uploadStorageFile(QString filePath, QString folder, int index);

// The entry alone, or nothing when any step failed.
QCoro::Task<std::optional<QVariantMap>> uploadStorage(QString filePath, QString folder, int index);
