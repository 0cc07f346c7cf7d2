#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>

class SupabaseClient;
struct BackendRequest;

// Objects of one Storage bucket. Paths are "folder/sub/name"; each segment is percent-encoded
// on the wire, and empty, "." or ".." segments are refused.
class StorageBucket
{
public:
    StorageBucket(SupabaseClient *client, const QString &bucket);

    QString bucket() const { return m_bucket; }

    // Never replaces an existing object (that upload fails); asks for one hour of caching.
    // Answers the object's key, "<bucket>/<path>".
    QCoro::Task<QString> upload(const QString &path, const QByteArray &bytes, const QString &contentType) const;
    // The same with the bytes streamed from a file on disk, and a time-out for the whole upload
    // (large files need longer than the 30 s of small calls).
    QCoro::Task<QString> uploadFile(const QString &path, const QString &filePath,
                                    const QString &contentType,
                                    std::chrono::milliseconds timeout) const;
    QCoro::Task<void> remove(const QStringList &paths) const;
    // Formed locally, no request.
    QString getPublicUrl(const QString &path) const;

    static QString encodePath(const QString &path);

private:
    static QCoro::Task<QString> runUpload(StorageBucket bucket, QString path, QByteArray bytes, QString contentType);
    static QCoro::Task<QString> runUploadFile(StorageBucket bucket, QString path, QString filePath,
                                              QString contentType, std::chrono::milliseconds timeout);
    BackendRequest uploadRequest(const QString &path, const QString &contentType) const;
    static QString keyOfAnswer(const QByteArray &body, const QString &path);
    static QCoro::Task<void> runRemove(StorageBucket bucket, QStringList paths);

    SupabaseClient *m_client = nullptr;
    QString m_bucket;
};
