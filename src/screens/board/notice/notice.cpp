/*
 * Converts between a stored notice row and the Notice and NoticeAttachment values the screens use.
 * fromRow and listFrom read columns leniently through rowText, and toRow and toList write them
 * back. Each attachment carries its stored entry, so toEntry changes only the keys whose text now
 * differs. droppedPaths compares stored and kept entries by path alone to find the objects a save
 * no longer names.
 */
#include "screens/board/notice/notice.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

NoticeAttachment NoticeAttachment::fromEntry(const QVariantMap &entry)
{
    return {.name = rowText(entry, nameKey()),
            .url = rowText(entry, urlKey()),
            .path = rowText(entry, pathKey()),
            .stored = entry};
}

QVariantMap NoticeAttachment::toEntry() const
{
    // Starting from the stored map keeps every key this struct does not know.
    QVariantMap entry = stored;
    // A value that still reads as stored keeps its stored form (a number, a null).
    const auto put = [&entry](const QString &key, const QString &value) {
        // Example: a stored url of null reads as empty text; if url is still empty the null stays,
        // while any new text replaces it.
        if (rowText(entry, key) != value)
            entry.insert(key, value);
    };
    put(nameKey(), name);
    put(urlKey(), url);
    put(pathKey(), path);
    return entry;
}

QList<NoticeAttachment> NoticeAttachment::listFrom(const QVariant &column)
{
    QList<NoticeAttachment> entries;
    const QVariantList list = column.toList();
    for (const QVariant &item : list) {
        // Anything other than a map, such as a bare string, is skipped rather than read as an
        // empty attachment.
        if (item.typeId() == QMetaType::QVariantMap)
            entries << fromEntry(item.toMap());
    }
    return entries;
}

QVariantList NoticeAttachment::toList(const QList<NoticeAttachment> &entries)
{
    QVariantList list;
    for (const NoticeAttachment &entry : entries)
        list << entry.toEntry();
    return list;
}

QStringList NoticeAttachment::pathsOf(const QList<NoticeAttachment> &entries)
{
    QStringList paths;
    for (const NoticeAttachment &entry : entries)
        paths << entry.path;
    return paths;
}

QStringList NoticeAttachment::droppedPaths(const QList<NoticeAttachment> &stored,
                                           const QList<NoticeAttachment> &kept)
{
    const QStringList keptPaths = pathsOf(kept);
    QStringList dropped;
    for (const NoticeAttachment &entry : stored) {
        // Matched by path only. Example: stored paths "a","b" against kept "b" give "a"; a stored
        // entry counts as kept if any kept entry has its path.
        if (!keptPaths.contains(entry.path))
            dropped << entry.path;
    }
    return dropped;
}

Notice Notice::fromRow(const QVariantMap &row)
{
    Notice notice;
    // Missing, null and "" alike: a notice not stored yet.
    if (hasRecordId(row))
        notice.id = row.value(QStringLiteral("id"));
    const QVariant fixed = row.value(isFixedKey());
    // A stored "true" string or a 1 does not pin; only a real boolean true does.
    notice.isFixed = fixed.typeId() == QMetaType::Bool && fixed.toBool();
    notice.visibility = rowText(row, visibilityKey());
    notice.date = rowText(row, dateKey());
    notice.title = rowText(row, titleKey());
    notice.content = rowText(row, contentKey());
    notice.imgs = NoticeAttachment::listFrom(row.value(imgsKey()));
    notice.files = NoticeAttachment::listFrom(row.value(filesKey()));
    return notice;
}

QVariantMap Notice::toRow() const
{
    // The id is left out, so the same map serves insert and update.
    return {{isFixedKey(), isFixed},
            {visibilityKey(), visibility},
            {dateKey(), date},
            {titleKey(), title},
            {contentKey(), content},
            {imgsKey(), NoticeAttachment::toList(imgs)},
            {filesKey(), NoticeAttachment::toList(files)}};
}
