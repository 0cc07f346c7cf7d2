#include "board_notice_controller.h"

#include "board_notice_attachments.h"
#include "board_notice_row_write.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"
#include "utils/storage_path.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::insertNotice(QStringList pickedImages, QStringList pickedFiles)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInputData(); },
        .query = [pickedImages, pickedFiles](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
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
                {u"imgs"_s, toVariantList(*imgs)},
                {u"files"_s, toVariantList(*files)},
            });
            const NoticeRowWrite write = co_await insertNoticeRow(row);
            const QueryOutcome outcome = co_await finishNoticeWrite(write, *uploaded, {});
            co_return outcome;
        },
    });
}
