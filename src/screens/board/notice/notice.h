#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One picture or file a notice names: an entry of its "imgs" or "files" list. Its keys are named
// here and nowhere else.
struct NoticeAttachment
{
    // The name shown (the picked file's name).
    QString name;
    // The public address the upload answered; shown nowhere, addresses are built from the path.
    QString url;
    // The object's path in the bucket; what tells two entries apart.
    QString path;
    // The entry as stored, so a re-save writes back what another tool put in it (other keys, a
    // null name) as it was.
    QVariantMap stored = {};

    static QString nameKey() { return QStringLiteral("name"); }
    static QString urlKey() { return QStringLiteral("url"); }
    static QString pathKey() { return QStringLiteral("path"); }

    // A missing, null or odd value reads as empty text; numbers as written.
    static NoticeAttachment fromEntry(const QVariantMap &entry);
    // The stored entry with the values that differ from what it read put in.
    QVariantMap toEntry() const;

    // The entries of a stored list; a null or malformed column reads as none, an entry that is
    // not an object is dropped.
    static QList<NoticeAttachment> listFrom(const QVariant &column);
    static QVariantList toList(const QList<NoticeAttachment> &entries);
    static QStringList pathsOf(const QList<NoticeAttachment> &entries);
    // Paths of the stored entries whose path is not among the kept entries' paths, in stored order.
    static QStringList droppedPaths(const QList<NoticeAttachment> &stored, const QList<NoticeAttachment> &kept);
};

// One row of table "notices". Its stored keys are named here and nowhere else.
struct Notice
{
    // Null while the form adds a new notice.
    QVariant id;
    // Pinned to the top of the list; only a stored true pins.
    bool isFixed = false;
    // The code as stored ("public", "member", "private"; anything another tool wrote otherwise).
    QString visibility;
    // As stored: "yyyy-MM-dd" when written by this program.
    QString date;
    QString title;
    QString content;
    QList<NoticeAttachment> imgs;
    QList<NoticeAttachment> files;

    static QString table() { return QStringLiteral("notices"); }
    static QString isFixedKey() { return QStringLiteral("is_fixed"); }
    static QString visibilityKey() { return QStringLiteral("visibility"); }
    static QString dateKey() { return QStringLiteral("date"); }
    static QString titleKey() { return QStringLiteral("title"); }
    static QString contentKey() { return QStringLiteral("content"); }
    static QString imgsKey() { return QStringLiteral("imgs"); }
    static QString filesKey() { return QStringLiteral("files"); }
    // What the list reads of each notice: no body, no attachments.
    static QString listColumns() { return QStringLiteral("id, date, is_fixed, visibility, title"); }

    // A missing or null value reads as empty text (false, no entries); numbers as written.
    static Notice fromRow(const QVariantMap &row);
    // The columns a save writes, attachments included; the id selects the row, never written.
    QVariantMap toRow() const;
};
