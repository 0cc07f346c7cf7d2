#include "board_notice_controller.h"

#include "board_notice_attachments.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::updateNotice(QStringList pickedImages,
                                                      QStringList pickedFiles,
                                                      QList<QVariantMap> savedImgs,
                                                      QList<QVariantMap> savedFiles)
{
    const QVariantMap stored = notice.value();
    return saveNotice(
        RemoteKind::Update,
        {
            .keptImgs = savedImgs,
            .keptFiles = savedFiles,
            .pickedImages = pickedImages,
            .pickedFiles = pickedFiles,
            // Objects the row no longer names go only after the row is written, so a failed save
            // never leaves a notice pointing at removed images.
            .dropped = droppedAttachmentPaths(noticeAttachments(stored.value(u"imgs"_s)), savedImgs)
                + droppedAttachmentPaths(noticeAttachments(stored.value(u"files"_s)), savedFiles),
            .write =
                [stored](QVariantMap row) { return updateNoticeRow(stored, row); },
        });
}
