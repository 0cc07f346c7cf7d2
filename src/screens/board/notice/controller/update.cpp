#include "board_notice_controller.h"

#include "board_notice_attachments.h"
#include "board_notice_row_write.h"

#include "kit/remote_operation.h"
#include "utils/storage_path.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::updateNotice(QStringList pickedImages, QStringList pickedFiles,
                                                      QList<QVariantMap> savedImgs,
                                                      QList<QVariantMap> savedFiles)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [stored = notice.value(), pickedImages, pickedFiles, savedImgs,
                  savedFiles](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            // Objects the row no longer names go only after the row is written, so a failed
            // save never leaves a notice pointing at removed images.
            const QStringList dropped =
                droppedAttachmentPaths(noticeAttachments(stored.value(u"imgs"_s)), savedImgs)
                + droppedAttachmentPaths(noticeAttachments(stored.value(u"files"_s)), savedFiles);

            auto uploaded = std::make_shared<QStringList>();
            const std::optional<QList<QVariantMap>> imgs = co_await uploadNoticeAttachments(
                pickedImages, noticeImageFolder.toString(), uploaded);
            if (!imgs) {
                co_await discardNoticeUploads(*uploaded);
                throw OperationFailure{imageUploadFailure.toString()};
            }
            const std::optional<QList<QVariantMap>> files = co_await uploadNoticeAttachments(
                pickedFiles, noticeFileFolder.toString(), uploaded);
            if (!files) {
                co_await discardNoticeUploads(*uploaded);
                throw OperationFailure{fileUploadFailure.toString()};
            }

            const QVariantMap row = ctx.withAudit({
                {u"is_fixed"_s, ctx.input.value(u"isFixed"_s).toBool()},
                {u"visibility"_s, ctx.input.value(u"visibility"_s)},
                {u"date"_s, ctx.input.value(u"date"_s)},
                {u"title"_s, ctx.input.value(u"title"_s)},
                {u"content"_s, ctx.input.value(u"content"_s)},
                {u"imgs"_s, toVariantList(savedImgs + *imgs)},
                {u"files"_s, toVariantList(savedFiles + *files)},
            });
            const NoticeRowWrite write = co_await updateNoticeRow(stored.value(u"id"_s), row);
            const QueryOutcome outcome = co_await finishNoticeWrite(write, *uploaded, dropped);
            co_return outcome;
        },
    });
}
