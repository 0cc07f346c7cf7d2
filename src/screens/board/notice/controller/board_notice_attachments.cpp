/*
 * Wraps a notice row write so its attachments are uploaded before it and settled after it.
 * withNoticeAttachments swaps the operation's query for writeWithAttachments, which for an insert
 * or update runs withUploads (images, then files, each through uploadOrTakeBack and
 * uploadNoticeAttachments) and puts the kept-plus-new entry lists into ctx.input before calling
 * the wrapped query. One shared list collects every path this save stored, so any later step can
 * take all of them back with discardNoticeUploads. The write's result decides what goes: this
 * save's uploads when the row was surely not written or not touched, the dropped paths when it is
 * Done.
 */
#include "screens/board/notice/controller/board_notice_attachments.h"

#include "screens/board/notice/controller/board_notice_controller.h"

#include "backend/backend_error.h"
#include "utils/delete_storage.h"
#include "utils/storage_path.h"
#include "utils/thumbnail_cache.h"
#include "utils/upload_storage.h"

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using RowWrite = std::function<QCoro::Task<QueryOutcome>(RemoteContext)>;

// The entries of the uploaded files; a refused upload takes back everything this save stored.
QCoro::Task<QList<NoticeAttachment>> uploadOrTakeBack(QStringList files, QString folder,
                                                      std::shared_ptr<QStringList> uploaded, QString failure)
{
    // uploaded is shared across both upload steps, so a refused file upload also takes back the
    // images this save stored just before.
    const std::optional<QList<NoticeAttachment>> entries = co_await uploadNoticeAttachments(files, folder, uploaded);
    if (!entries) {
        co_await discardNoticeUploads(*uploaded);
        // The throw comes only after the removal has finished, with the caller's failure text as
        // the operation's message.
        throw OperationFailure{failure};
    }
    co_return *entries;
}

// The checked row with the kept entries, then this save's uploads.
QCoro::Task<QVariantMap> withUploads(QVariantMap row, NoticeAttachmentSave save, std::shared_ptr<QStringList> uploaded)
{
    const QStringList pickedImages = save.pickedImages;
    const QString imageFolder = noticeImageFolder.toString();
    const QString imageFailure = BoardNoticeController::imageUploadFailure.toString();
    // Images go before files; a refused image upload throws, so no file is tried.
    const QList<NoticeAttachment> imgs = co_await uploadOrTakeBack(pickedImages, imageFolder, uploaded, imageFailure);
    const QStringList pickedFiles = save.pickedFiles;
    const QString fileFolder = noticeFileFolder.toString();
    const QString fileFailure = BoardNoticeController::fileUploadFailure.toString();
    const QList<NoticeAttachment> files = co_await uploadOrTakeBack(pickedFiles, fileFolder, uploaded, fileFailure);
    // Kept entries come first, then new uploads: kept [a, b] and uploaded [c] write [a, b, c].
    row.insert(Notice::imgsKey(), NoticeAttachment::toList(save.keptImgs + imgs));
    row.insert(Notice::filesKey(), NoticeAttachment::toList(save.keptFiles + files));
    co_return row;
}

QCoro::Task<QueryOutcome> writeWithAttachments(RowWrite write, NoticeAttachmentSave save, RemoteContext ctx)
{
    // Held by shared pointer so every upload step and the settling below append to and read the
    // same list.
    auto uploaded = std::make_shared<QStringList>();
    // Any other kind writes ctx.input unchanged and uploads nothing; only the settling below runs
    // for it.
    if (ctx.kind == RemoteKind::Insert || ctx.kind == RemoteKind::Update) {
        const QVariantMap checked = ctx.input;
        QVariantMap row = co_await withUploads(checked, save, uploaded);
        ctx.input = std::move(row);
    }
    QueryOutcome outcome = QueryOutcome::Done;
    std::exception_ptr failure;
    try {
        // The failure is captured rather than handled in the catch block because co_await is not
        // allowed inside a handler.
        outcome = co_await write(ctx);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A write that may have landed keeps the uploads, so a stored row never names removed
        // objects; the failure is rethrown either way.
        if (surelyNotWritten(failure))
            co_await discardNoticeUploads(*uploaded);
        std::rethrow_exception(failure);
    }
    // Gone or changed meanwhile: nothing was written.
    if (outcome != QueryOutcome::Done) {
        co_await discardNoticeUploads(*uploaded);
        co_return outcome;
    }
    // The dropped objects go only once the row is Done.
    const QStringList dropped = save.dropped;
    co_await discardNoticeUploads(dropped);
    co_return QueryOutcome::Done;
}

} // namespace

// Rethrowing inside a try lets the held exception be matched by type; any failure that is not a
// BackendError counts as surely not written.
bool surelyNotWritten(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError &error) {
        // No answer (time-out, lost connection) or a proxy's gateway error: maybe written.
        return !error.mayHaveWritten();
    } catch (...) {
        return true;
    }
}

RemoteOperation withNoticeAttachments(RemoteOperation write, NoticeAttachmentSave save)
{
    // Every other field of the operation stays as given; only the query is replaced, and each call
    // passes its own copy of save.
    write.query = [query = std::move(write.query), save = std::move(save)](RemoteContext ctx) {
        return writeWithAttachments(query, save, ctx);
    };
    return write;
}

QCoro::Task<std::optional<QList<NoticeAttachment>>> uploadNoticeAttachments(
    QStringList files, QString folder, std::shared_ptr<QStringList> stored)
{
    QList<NoticeAttachment> entries;
    for (int index = 0; index < files.size(); ++index) {
        const QString file = files.at(index);
        // The index passed is the file's position in the picked list.
        const UploadResult result = co_await uploadStorageFile(file, folder, index);
        *stored << result.uncertainPaths;
        // Uncertain paths are recorded before this check, so an upload that failed but may still
        // have stored an object is taken back too.
        if (!result.entry)
            co_return std::nullopt;
        const NoticeAttachment entry = NoticeAttachment::fromEntry(*result.entry);
        *stored << entry.path;
        entries << entry;
    }
    co_return entries;
}

QCoro::Task<void> discardNoticeUploads(QStringList paths)
{
    if (paths.isEmpty())
        co_return;
    // No notice names these any more: their thumbnails go even if the objects stay behind.
    ThumbnailCache::instance().removeObjects(paths);
    // The result is ignored: removal is best effort and never fails the save.
    const bool removed = co_await deleteStorageList(paths);
    Q_UNUSED(removed);
}
