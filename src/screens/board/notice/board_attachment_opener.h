#pragma once

#include "screens/board/notice/notice.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

// Opens an attached file for the user: a saved entry is downloaded (streamed) from the public
// address of its path into a fresh temporary folder; a picked file is used where it is. Only
// types on the safe list are opened with the desktop's handler; anything else (programs,
// scripts, shortcuts) is shown in its folder instead of being run.
namespace BoardAttachmentOpener {

QCoro::Task<bool> openSavedFile(NoticeAttachment entry);
QCoro::Task<bool> openLocalFile(QString path);

// The public address of a saved picture, built from its path; "" when the path is not one of
// our stored pictures (the row's "url" is never used).
QString savedImageAddress(const NoticeAttachment &entry);

// What the desktop is asked to open; tests replace it. Null restores the desktop.
void setDesktopHandler(std::function<bool(const QUrl &)> handler);

} // namespace BoardAttachmentOpener
