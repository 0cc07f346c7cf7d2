/*
 * Deletes the loaded notice through a remote operation with no validation, then removes its stored
 * images and files.
 */
#include "board_notice_controller.h"

#include "board_notice_attachments.h"

#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::deleteNotice()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Delete,
        .validate = {},
        .query = [stored = notice.value()](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // The row goes first: a failed deletion keeps its images.
            const QStringList paths = attachmentPaths(noticeAttachments(stored.value(u"imgs"_s)))
                + attachmentPaths(noticeAttachments(stored.value(u"files"_s)));
            // Deletes only the row as it was loaded; the attachment paths are gathered first but
            // removed only after a Done result.
            const NoticeRowWrite write = co_await deleteNoticeRow(stored);
            // Nothing was uploaded, so a failed or untouched deletion has nothing to take back.
            const QStringList noUploads;
            const QueryOutcome outcome = co_await finishNoticeWrite(write, noUploads, paths);
            co_return outcome;
        },
    });
}
