/*
 * Wires the notice list and form into the kit's record controller for table "notices". Insert,
 * update and delete each fill m_save just before asking m_records to write. The adapt hook then
 * moves that save into the write being built and wraps it with withNoticeAttachments, so uploads
 * and removals follow the row's outcome.
 */
#include "screens/board/notice/controller/board_notice_controller.h"

#include "kit/state/bound_task.h"

#include <utility>

BoardNoticeController::BoardNoticeController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName.toString(),
                          .table = Notice::table(),
                          .listColumns = Notice::listColumns(),
                          .order = {{Notice::isFixedKey(), false}, {Notice::dateKey(), false}},
                          .list = &noticeList,
                          .record = &notice,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm = [this](const QVariantMap &row) { m_fields.fill(Notice::fromRow(row)); },
                          .clearForm = [this] { m_fields.clear(); },
                          // Every write carries the attachments of the save that started it.
                          .adapt =
                              [this](RemoteOperation operation) {
                                  // Fetches are passed through untouched and never consume m_save.
                                  if (operation.kind == RemoteKind::Fetch)
                                      return operation;
                                  // std::exchange leaves m_save empty, so a save's attachments
                                  // ride on only the one write built right after it is set.
                                  return withNoticeAttachments(std::move(operation), std::exchange(m_save, {}));
                              },
                      })
{}

BoardNoticeController::~BoardNoticeController() = default;

void BoardNoticeController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    m_records.watchList();
    runFor(this, fetchNoticeList());
}

std::optional<QVariantMap> BoardNoticeController::checkInputData()
{
    // check marks the first bad field itself and returns nothing, which stops the write.
    const std::optional<Notice> checked = m_fields.check();
    if (!checked)
        return std::nullopt;
    return checked->toRow();
}

QCoro::Task<bool> BoardNoticeController::insertNotice(QStringList pickedImages, QStringList pickedFiles)
{
    // An insert keeps no stored entries and drops nothing.
    m_save = {.pickedImages = pickedImages, .pickedFiles = pickedFiles};
    return m_records.insert();
}

QCoro::Task<bool> BoardNoticeController::updateNotice(QStringList pickedImages, QStringList pickedFiles,
                                                      QList<NoticeAttachment> keptImgs,
                                                      QList<NoticeAttachment> keptFiles)
{
    // The drop list compares the loaded row's entries, not the form's, with what the form kept, so
    // only objects this row named can be dropped.
    const Notice stored = Notice::fromRow(notice.value());
    // Objects the row no longer names go only after the row is written, so a failed save never
    // leaves a notice pointing at removed images.
    m_save = {.keptImgs = keptImgs,
              .keptFiles = keptFiles,
              .pickedImages = pickedImages,
              .pickedFiles = pickedFiles,
              .dropped = NoticeAttachment::droppedPaths(stored.imgs, keptImgs)
                  + NoticeAttachment::droppedPaths(stored.files, keptFiles)};
    return m_records.update();
}

QCoro::Task<bool> BoardNoticeController::deleteNotice()
{
    const Notice stored = Notice::fromRow(notice.value());
    // Every stored image and file path is dropped, and nothing is uploaded; the paths go only once
    // the deletion is Done.
    m_save = {.dropped = NoticeAttachment::pathsOf(stored.imgs) + NoticeAttachment::pathsOf(stored.files)};
    return m_records.remove();
}
