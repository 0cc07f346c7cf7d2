#include "board_notice_attachments.h"

#include "utils/upload_storage.h"

using namespace Qt::StringLiterals;

QList<QVariantMap> noticeAttachments(const QVariant &column)
{
    QList<QVariantMap> entries;
    const QVariantList list = column.toList();
    for (const QVariant &item : list) {
        if (item.typeId() == QMetaType::QVariantMap)
            entries << item.toMap();
    }
    return entries;
}

QVariantList toVariantList(const QList<QVariantMap> &entries)
{
    QVariantList list;
    for (const QVariantMap &entry : entries)
        list << entry;
    return list;
}

QStringList attachmentPaths(const QList<QVariantMap> &entries)
{
    QStringList paths;
    for (const QVariantMap &entry : entries)
        paths << entry.value(u"path"_s).toString();
    return paths;
}

QStringList droppedAttachmentPaths(const QList<QVariantMap> &stored, const QList<QVariantMap> &kept)
{
    const QStringList keptPaths = attachmentPaths(kept);
    QStringList dropped;
    for (const QVariantMap &entry : stored) {
        const QString path = entry.value(u"path"_s).toString();
        if (!keptPaths.contains(path))
            dropped << path;
    }
    return dropped;
}

QCoro::Task<std::optional<QList<QVariantMap>>> uploadNoticeAttachments(
    QStringList files, QString folder, std::shared_ptr<QStringList> stored)
{
    QList<QVariantMap> entries;
    for (int index = 0; index < files.size(); ++index) {
        const QString file = files.at(index);
        const UploadResult result = co_await uploadStorageFile(file, folder, index);
        *stored << result.uncertainPaths;
        if (!result.entry)
            co_return std::nullopt;
        *stored << result.entry->value(u"path"_s).toString();
        entries << *result.entry;
    }
    co_return entries;
}
