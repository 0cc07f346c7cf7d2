/*
 * Filters the paths, reads the bucket name and sends one remove request; every exception on the
 * way becomes false.
 */
#include "utils/delete_storage.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "utils/storage_path.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> deleteStorageList(QStringList paths)
{
    QStringList valid;
    for (const QString &path : std::as_const(paths)) {
        // Duplicates are dropped so each object is sent once, and a path failing
        // isNoticeStoragePath never leaves the program.
        if (isNoticeStoragePath(path) && !valid.contains(path))
            valid << path;
    }
    if (valid.isEmpty())
        co_return true;
    QString bucket;
    // An exception while reading the configuration ends in false instead of escaping the
    // coroutine.
    try {
        bucket = EnvConfig::instance().value(u"SUPABASE_BUCKET"_s).trimmed();
    } catch (...) {
        co_return false;
    }
    if (bucket.isEmpty())
        co_return false;
    try {
        co_await SupabaseClient::instance().storage(bucket).remove(valid);
    } catch (...) {
        co_return false;
    }
    co_return true;
}
