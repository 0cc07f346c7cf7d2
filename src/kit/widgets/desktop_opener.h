#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands files and folders to the desktop's opener. Paths are made absolute first: a relative
// file URL reaches the opener as a web address. When the desktop cannot open the file, its
// folder is shown instead, and the caller says where the file is (failureText).
namespace DesktopOpener {

enum class Result {
    Opened,       // the file was handed to its program
    FolderShown,  // the file could not be opened; its folder was shown
    Failed,       // neither could be opened
};

// Only hands `path` over; true when the desktop took it.
bool openOnly(const QString &path);
// The file, else its folder.
Result open(const QString &path);
// "파일을 열 수 없습니다. 파일 위치: <absolute path>"
QString failureText(const QString &path);
// open(), and a fail snackbar with failureText() when the file itself did not open.
bool openWithSnackbar(const QString &path);

// What the desktop is asked to open; tests replace it. Null restores the desktop.
void setHandler(std::function<bool(const QUrl &)> handler);

} // namespace DesktopOpener
