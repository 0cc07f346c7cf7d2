/*
 * Runs one save of the notice form from uploads to settling. saveNoticeQuery uploads images, then
 * files, into one shared list and builds the row from ctx.input and the kept-plus-new entries
 * through ctx.withAudit. It hands the row to save.write and passes the result to
 * finishNoticeWrite. Update and deletion address the row by the loaded record's id and go through
 * updateLoaded and removeLoaded with the loaded values. Those calls may report an outcome other
 * than Done, and when they do, nothing was written.
 */
#include "board_notice_save.h"

#include "board_notice_attachments.h"
#include "board_notice_controller.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "kit/loaded_write.h"
#include "kit/record_id.h"
#include "utils/delete_storage.h"
#include "utils/storage_path.h"

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void noteFailure(NoticeRowWrite &write)
{
    write.error = std::current_exception();
    try {
        // The bare throw rethrows the exception being handled; only a BackendError that may have
        // written leaves notWritten false.
        throw;
    } catch (const BackendError &error) {
        // No answer (time-out, lost connection) or a proxy's gateway error: maybe written.
        write.notWritten = !error.mayHaveWritten();
    } catch (...) {
        // Refused before anything was sent.
        write.notWritten = true;
    }
}

// The notice row of a loaded record.
TableQuery noticeRow(const QVariantMap &stored)
{
    // An empty id throws before any request, so noteFailure marks the row surely not written.
    const QString id = recordId(stored);
    if (id.isEmpty())
        throw std::runtime_error("notice without id");
    return SupabaseClient::instance().from(u"notices"_s).eq(u"id"_s, id);
}

// The entries of the uploaded files; a refused upload takes back everything this save stored.
QCoro::Task<QList<QVariantMap>> uploadOrTakeBack(QStringList files, QString folder,
                                                 std::shared_ptr<QStringList> uploaded,
                                                 QString failure)
{
    const std::optional<QList<QVariantMap>> entries =
        co_await uploadNoticeAttachments(files, folder, uploaded);
    if (!entries) {
        // Removes every path this save has stored so far, including the images when a file upload
        // is refused.
        co_await discardNoticeUploads(*uploaded);
        throw OperationFailure{failure};
    }
    co_return *entries;
}

} // namespace

QCoro::Task<NoticeRowWrite> insertNoticeRow(QVariantMap row)
{
    NoticeRowWrite write;
    try {
        // On success outcome stays at its default, Done.
        co_await SupabaseClient::instance().from(u"notices"_s).insert(row);
    } catch (...) {
        noteFailure(write);
    }
    co_return write;
}

QCoro::Task<NoticeRowWrite> updateNoticeRow(QVariantMap stored, QVariantMap row)
{
    NoticeRowWrite write;
    try {
        const TableQuery query = noticeRow(stored);
        // Anything but Done here means the row was gone or changed meanwhile and nothing was
        // written.
        write.outcome = co_await updateLoaded(query, stored, row);
    } catch (...) {
        noteFailure(write);
    }
    co_return write;
}

QCoro::Task<NoticeRowWrite> deleteNoticeRow(QVariantMap stored)
{
    NoticeRowWrite write;
    try {
        const TableQuery query = noticeRow(stored);
        write.outcome = co_await removeLoaded(query, stored);
    } catch (...) {
        noteFailure(write);
    }
    co_return write;
}

QCoro::Task<QueryOutcome> saveNoticeQuery(NoticeSave save, RemoteContext ctx)
{
    auto uploaded = std::make_shared<QStringList>();
    const QString imageFolder = noticeImageFolder.toString();
    const QString imageFailure = BoardNoticeController::imageUploadFailure.toString();
    // A refused upload throws here, so save.write never runs and finishNoticeWrite is never
    // reached.
    const QList<QVariantMap> imgs = co_await uploadOrTakeBack(save.pickedImages, imageFolder, uploaded, imageFailure);
    const QString fileFolder = noticeFileFolder.toString();
    const QString fileFailure = BoardNoticeController::fileUploadFailure.toString();
    const QList<QVariantMap> files = co_await uploadOrTakeBack(save.pickedFiles, fileFolder, uploaded, fileFailure);
    // The checked input's keys are mapped to the table's columns, with isFixed read as a bool.
    const QVariantMap row = ctx.withAudit({
        {u"is_fixed"_s, ctx.input.value(u"isFixed"_s).toBool()},
        {u"visibility"_s, ctx.input.value(u"visibility"_s)},
        {u"date"_s, ctx.input.value(u"date"_s)},
        {u"title"_s, ctx.input.value(u"title"_s)},
        {u"content"_s, ctx.input.value(u"content"_s)},
        {u"imgs"_s, toVariantList(save.keptImgs + imgs)},
        {u"files"_s, toVariantList(save.keptFiles + files)},
    });
    // save.write is the insert or update the caller chose; the row functions shown report failures
    // in the result instead of throwing.
    const NoticeRowWrite write = co_await save.write(row);
    // *uploaded holds every path stored by both upload steps.
    const QueryOutcome outcome = co_await finishNoticeWrite(write, *uploaded, save.dropped);
    co_return outcome;
}

QCoro::Task<void> discardNoticeUploads(QStringList paths)
{
    if (paths.isEmpty())
        co_return;
    const bool removed = co_await deleteStorageList(paths);
    Q_UNUSED(removed);
}

QCoro::Task<QueryOutcome> finishNoticeWrite(NoticeRowWrite write, QStringList newUploads,
                                            QStringList dropped)
{
    if (write.error) {
        // Uploads go only when the failure surely left the row unwritten; the failure is rethrown
        // either way.
        if (write.notWritten)
            co_await discardNoticeUploads(newUploads);
        std::rethrow_exception(write.error);
    }
    // Gone or changed meanwhile: nothing was written.
    if (write.outcome != QueryOutcome::Done) {
        co_await discardNoticeUploads(newUploads);
        co_return write.outcome;
    }
    // Dropped objects go only once the row is Done.
    co_await discardNoticeUploads(dropped);
    co_return QueryOutcome::Done;
}
