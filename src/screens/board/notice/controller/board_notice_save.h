#pragma once

#include "kit/remote_context.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <functional>

// One write of a notice row and what became of it, so a save can settle its objects: uploads of
// a save whose row was surely not written are removed again, objects the row no longer names are
// removed only once the row is written.
struct NoticeRowWrite
{
    // Done, or what kept an update or deletion from touching the row.
    QueryOutcome outcome = QueryOutcome::Done;
    // The write's failure, if any.
    std::exception_ptr error;
    // The failure leaves the row surely unwritten: the server answered with an error, or
    // nothing was sent. After a time-out, a lost connection or a gateway error (502, 503, 504)
    // the row may have been written.
    bool notWritten = false;
};

QCoro::Task<NoticeRowWrite> insertNoticeRow(QVariantMap row);
// Update and deletion apply only while the row is as it was loaded (stored).
QCoro::Task<NoticeRowWrite> updateNoticeRow(QVariantMap stored, QVariantMap row);
QCoro::Task<NoticeRowWrite> deleteNoticeRow(QVariantMap stored);

// One save of the notice form, insert or update alike: the stored entries it keeps (none for a
// new notice), the local files it uploads after them, the stored paths it lets go, and how the
// row is written.
struct NoticeSave
{
    QList<QVariantMap> keptImgs = {};
    QList<QVariantMap> keptFiles = {};
    QStringList pickedImages = {};
    QStringList pickedFiles = {};
    QStringList dropped = {};
    std::function<QCoro::Task<NoticeRowWrite>(QVariantMap)> write = {};
};

// The query of a save: uploads the picked images, then the files (a refused upload takes this
// save's uploads back and fails with its own message), writes the row from the checked input
// and the entries, then settles the objects as finishNoticeWrite does.
QCoro::Task<QueryOutcome> saveNoticeQuery(NoticeSave save, RemoteContext ctx);

// After the write: a failure the server answered, or a notice that is gone (NotFound) or was
// changed meanwhile (Conflict), removes newUploads; a written row removes dropped. Removal failures stay silent. Rethrows the write's
// failure.
QCoro::Task<QueryOutcome> finishNoticeWrite(NoticeRowWrite write, QStringList newUploads,
                                            QStringList dropped);

// Best effort; an empty list sends nothing.
QCoro::Task<void> discardNoticeUploads(QStringList paths);
