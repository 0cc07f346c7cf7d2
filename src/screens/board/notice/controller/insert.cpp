/*
 * Saves a new notice through the shared saveNotice path with insertNoticeRow as the writer; no
 * kept or dropped attachments are given.
 */
#include "board_notice_controller.h"

QCoro::Task<bool> BoardNoticeController::insertNotice(QStringList pickedImages,
                                                      QStringList pickedFiles)
{
    return saveNotice(RemoteKind::Insert,
                      {
                          .pickedImages = pickedImages,
                          .pickedFiles = pickedFiles,
                          .write = insertNoticeRow,
                      });
}
