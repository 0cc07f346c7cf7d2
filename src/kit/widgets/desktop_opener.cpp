/*
 * Every open request goes through hand, which uses the test handler when one is set and
 * QDesktopServices otherwise. open tries the file itself. When the file is missing or refused, it
 * shows the folder that contains it, or the path itself when that is a folder. openWithSnackbar
 * adds a failure snackbar for every outcome other than Opened.
 */
#include "kit/widgets/desktop_opener.h"

#include "ui/custom_snackbar.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

std::function<bool(const QUrl &)> &handler()
{
    // Stays empty until setHandler installs a handler. An empty std::function tests false, so hand
    // then falls back to the desktop.
    static std::function<bool(const QUrl &)> seam;
    return seam;
}

bool hand(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

namespace DesktopOpener {

bool openOnly(const QString &path)
{
    if (path.isEmpty())
        return false;
    return hand(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

Result open(const QString &path)
{
    if (path.isEmpty())
        return Result::Failed;
    const QFileInfo info(path);
    if (info.exists() && hand(QUrl::fromLocalFile(info.absoluteFilePath())))
        return Result::Opened;
    // Example: for a missing /a/b.txt the folder is /a, and it is shown only if /a is a directory.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QFileInfo(folder).isDir() && hand(QUrl::fromLocalFile(folder)))
        return Result::FolderShown;
    return Result::Failed;
}

QString failureText(const QString &path)
{
    return u"파일을 열 수 없습니다. 파일 위치: %1"_s.arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool openWithSnackbar(const QString &path)
{
    if (open(path) == Result::Opened)
        return true;
    CustomSnackbar::showFailSnackbar(u"Fail"_s, failureText(path));
    return false;
}

void setHandler(std::function<bool(const QUrl &)> seam)
{
    handler() = std::move(seam);
}

} // namespace DesktopOpener
