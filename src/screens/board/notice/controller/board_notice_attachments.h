#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// Attachment entries {name, url, path} of a notice row; a null or malformed column reads as no
// entries, an entry that is not a map is dropped.
QList<QVariantMap> noticeAttachments(const QVariant &column);
QVariantList toVariantList(const QList<QVariantMap> &entries);

// Paths of the stored entries whose path is not among the kept entries' paths, in stored order.
QStringList droppedAttachmentPaths(const QList<QVariantMap> &stored, const QList<QVariantMap> &kept);
QStringList attachmentPaths(const QList<QVariantMap> &entries);

// Uploads the picked files one after another into the folder, index = position in the list.
// Every path that was stored (or may have been: an upload without an answer) is added to
// `stored`. Nothing when one upload failed; the ones after it are not tried.
QCoro::Task<std::optional<QList<QVariantMap>>> uploadNoticeAttachments(
    QStringList files, QString folder, std::shared_ptr<QStringList> stored);
