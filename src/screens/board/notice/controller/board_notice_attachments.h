#pragma once

#include "screens/board/notice/notice.h"

#include "kit/state/remote_operation.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

// One write's attachments: the stored entries it keeps (none for a new notice), the local files
// it uploads after them, and the stored paths it lets go once the row is written.
struct NoticeAttachmentSave
{
    QList<NoticeAttachment> keptImgs = {};
    QList<NoticeAttachment> keptFiles = {};
    QStringList pickedImages = {};
    QStringList pickedFiles = {};
    QStringList dropped = {};
};

// The record controller's write of a notice with its attachments around it. An insert or update
// first uploads the picked images, then the files, and writes their entries after the kept ones
// (a refused upload takes this save's uploads back and fails with its own message). After the
// write, a row surely not written (refused by the backend, nothing sent, gone or changed
// meanwhile) takes the uploads back, a written row lets the dropped objects go, and a write that
// may have happened (BackendError::mayHaveWritten) keeps everything. Removal failures stay silent.
RemoteOperation withNoticeAttachments(RemoteOperation write, NoticeAttachmentSave save);

// A failed write judged: only an answer from the backend itself, or a failure before anything
// was sent, means the row was surely not written.
bool surelyNotWritten(const std::exception_ptr &failure);

// Uploads the picked files one after another into the folder, index = position in the list.
// Every path that was stored (or may have been: an upload without an answer) is added to
// `stored`. Nothing when one upload failed; the ones after it are not tried.
QCoro::Task<std::optional<QList<NoticeAttachment>>> uploadNoticeAttachments(
    QStringList files, QString folder, std::shared_ptr<QStringList> stored);

// Best effort; an empty list sends nothing. Their cached thumbnails go in any case.
QCoro::Task<void> discardNoticeUploads(QStringList paths);
