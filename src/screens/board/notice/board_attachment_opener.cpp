/*
 * Opens notice attachments. Saved entries are downloaded from the public address of their storage
 * path in the configured bucket, while local files are opened in place. reveal either opens the
 * file or, for types off the safe list, only its folder. Each failure shows a snackbar, and every
 * function reports success as a bool.
 */
#include "screens/board/notice/board_attachment_opener.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "kit/widgets/desktop_opener.h"
#include "kit/widgets/overlay.h"
#include "ui/custom_snackbar.h"
#include "utils/content_type.h"
#include "utils/download_storage.h"
#include "utils/storage_path.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Says so itself when the desktop cannot open the file (or, for a type not on the safe list,
// its folder).
bool reveal(const QString &localPath, const QString &name)
{
    // Only names on the safe list open the file itself; any other file only has its containing
    // folder opened.
    if (isSafeToOpen(name))
        return DesktopOpener::openWithSnackbar(localPath);
    if (DesktopOpener::openOnly(QFileInfo(localPath).absolutePath()))
        return true;
    CustomSnackbar::showFailSnackbar(u"Fail"_s, DesktopOpener::failureText(localPath));
    return false;
}

QString configuredBucket()
{
    // Any exception from the config lookup yields "", which callers treat as having no bucket.
    try {
        return EnvConfig::instance().value(u"SUPABASE_BUCKET"_s).trimmed();
    } catch (...) {
        return {};
    }
}

void fail()
{
    CustomSnackbar::showFailSnackbar(u"Fail"_s, u"파일 열기를 실패했습니다."_s);
}

} // namespace

namespace BoardAttachmentOpener {

void setDesktopHandler(std::function<bool(const QUrl &)> handler)
{
    DesktopOpener::setHandler(std::move(handler));
}

QCoro::Task<bool> openLocalFile(QString path)
{
    // A missing path or a directory fails at once.
    if (!QFileInfo(path).isFile()) {
        fail();
        co_return false;
    }
    const QString name = localBaseName(path);
    const bool opened = reveal(path, name);
    co_return opened;
}

QString savedImageAddress(const NoticeAttachment &entry)
{
    const QString path = entry.path;
    const QString bucket = configuredBucket();
    // "" when the path is not a notice image or no bucket is configured.
    if (!isNoticeImagePath(path) || bucket.isEmpty())
        return {};
    return SupabaseClient::instance().storage(bucket).getPublicUrl(path);
}

QCoro::Task<bool> openSavedFile(NoticeAttachment entry)
{
    const QString path = entry.path;
    const QString name = entry.name;
    const QString bucket = configuredBucket();
    // The address comes from the path, never from a URL stored in the row.
    if (!isNoticeStoragePath(path) || bucket.isEmpty()) {
        CustomSnackbar::showFailSnackbar(u"Fail"_s, u"파일 다운로드를 실패했습니다."_s);
        co_return false;
    }
    const QString url = SupabaseClient::instance().storage(bucket).getPublicUrl(path);
    // Any overlay already showing is dismissed before the download overlay appears.
    Overlay::dismiss();
    Overlay::show(u"파일 다운로드중..."_s);
    // Without an entry name, the file is saved under the base name of its storage path.
    const QString saveAs = name.isEmpty() ? localBaseName(path) : name;
    // Example: 512 of 2048 bytes shows 25%. An unknown total (0 or less) and an overlay that is
    // already dismissed are both skipped.
    const std::function<void(qint64, qint64)> progress = [](qint64 received, qint64 total) {
        if (total > 0 && Overlay::isShowing())
            Overlay::show(u"파일 다운로드중... %1%"_s.arg(received * 100 / total));
    };
    const QString local = co_await downloadStorage(url, saveAs, progress);
    Overlay::dismiss();
    if (local.isEmpty()) {
        CustomSnackbar::showFailSnackbar(u"Fail"_s, u"파일 다운로드를 실패했습니다."_s);
        co_return false;
    }
    // The safe-list check uses the downloaded file's own name.
    const QString localName = QFileInfo(local).fileName();
    const bool opened = reveal(local, localName);
    co_return opened;
}

} // namespace BoardAttachmentOpener
