#pragma once

#include "kit/remote_context.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <exception>

// One write of a notice row and what became of it, so a save can settle its objects: uploads of
// a save whose row was surely not written are removed again, objects the row no longer names are
// removed only once the row is written.
struct NoticeRowWrite
{
    // Rows written (an insert writes one).
    int touched = 0;
    // The write's failure, if any.
    std::exception_ptr error;
    // The failure leaves the row surely unwritten: the server answered with an error, or
    // nothing was sent. After a time-out or a lost connection the row may have been written.
    bool notWritten = false;
};

QCoro::Task<NoticeRowWrite> insertNoticeRow(QVariantMap row);
QCoro::Task<NoticeRowWrite> updateNoticeRow(QVariant id, QVariantMap row);
QCoro::Task<NoticeRowWrite> deleteNoticeRow(QVariant id);

// After the write: a failure the server answered, or a notice that is gone (NotFound), removes
// newUploads; a written row removes dropped. Removal failures stay silent. Rethrows the write's
// failure.
QCoro::Task<QueryOutcome> finishNoticeWrite(NoticeRowWrite write, QStringList newUploads,
                                            QStringList dropped);

// Best effort; an empty list sends nothing.
QCoro::Task<void> discardNoticeUploads(QStringList paths);
