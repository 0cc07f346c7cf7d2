/*
 * Writes rows of table "notices" and settles uploaded objects afterwards. Each write catches its
 * own failure into a NoticeRowWrite instead of throwing, noting whether the row is surely
 * unwritten. finishNoticeWrite then removes either the new uploads or the dropped objects and
 * rethrows the failure.
 */
#include "board_notice_row_write.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "utils/delete_storage.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Must run inside a catch handler: the bare throw rethrows the exception being handled so it can
// be matched by type.
void noteFailure(NoticeRowWrite &write)
{
    write.error = std::current_exception();
    try {
        throw;
    } catch (const BackendError &error) {
        // Status 0: no answer came back (time-out, lost connection).
        write.notWritten = error.status() != 0;
    } catch (...) {
        // Refused before anything was sent.
        write.notWritten = true;
    }
}

void requireId(const QVariant &id)
{
    // An invalid, null or empty id is refused before any request, so noteFailure marks the row
    // surely not written.
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        throw std::runtime_error("notice without id");
}

} // namespace

QCoro::Task<NoticeRowWrite> insertNoticeRow(QVariantMap row)
{
    NoticeRowWrite write;
    try {
        co_await SupabaseClient::instance().from(u"notices"_s).insert(row);
        // A successful insert counts as one touched row.
        write.touched = 1;
    } catch (...) {
        noteFailure(write);
    }
    co_return write;
}

QCoro::Task<NoticeRowWrite> updateNoticeRow(QVariant id, QVariantMap row)
{
    NoticeRowWrite write;
    try {
        requireId(id);
        // touched is the count the update reports; 0 means no row had this id, which
        // finishNoticeWrite turns into NotFound.
        write.touched = co_await SupabaseClient::instance().from(u"notices"_s).eq(u"id"_s, id).update(row);
    } catch (...) {
        noteFailure(write);
    }
    co_return write;
}

QCoro::Task<NoticeRowWrite> deleteNoticeRow(QVariant id)
{
    NoticeRowWrite write;
    try {
        requireId(id);
        write.touched = co_await SupabaseClient::instance().from(u"notices"_s).eq(u"id"_s, id).remove();
    } catch (...) {
        noteFailure(write);
    }
    co_return write;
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
        if (write.notWritten)
            co_await discardNoticeUploads(newUploads);
        std::rethrow_exception(write.error);
    }
    // No row touched means nothing was written, so this save's uploads go.
    if (write.touched == 0) {
        co_await discardNoticeUploads(newUploads);
        co_return QueryOutcome::NotFound;
    }
    co_await discardNoticeUploads(dropped);
    co_return QueryOutcome::Done;
}
