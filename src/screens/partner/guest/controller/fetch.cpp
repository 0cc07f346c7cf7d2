/*
 * Loads guests from the backend through runRemoteOperation. fetchGuestList replaces guestList with
 * the list columns and then clears the edited guest. fetchGuest reads one full row by id into the
 * form through fillGuest, logs any failure and rethrows it.
 */
#include "partner_guest_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerGuestController::fetchGuestList()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this)](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                                .from(table.toString())
                                                .select(listColumns.toString())
                                                .list();
            // The controller may be destroyed during the await. The rows are then dropped.
            if (self) {
                self->guestList = rows;
                // After a reload, no guest stays selected in the form.
                self->clearGuest();
            }
            co_return QueryOutcome::Done;
        },
    });
}

namespace {
// Returns NotFound when no row matches. Throws if the controller is gone by the time a row
// arrives.
QCoro::Task<QueryOutcome> loadGuest(QPointer<PartnerGuestController> self, QString id)
{
    const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                               .from(PartnerGuestController::table.toString())
                                               .select(u"*"_s)
                                               .eq(u"id"_s, id)
                                               .maybeSingle();
    // A missing row is reported before the controller is checked.
    if (!row)
        co_return QueryOutcome::NotFound;
    if (!self)
        throw std::runtime_error("guest controller discarded");
    self->fillGuest(*row);
    co_return QueryOutcome::Done;
}
} // namespace

QCoro::Task<bool> PartnerGuestController::fetchGuest(QString id)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this), id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            // A failed load is written to the console as well as shown.
            std::exception_ptr failure;
            // Catches only to log; the failure still reaches runRemoteOperation.
            try {
                const QueryOutcome outcome = co_await loadGuest(self, id);
                co_return outcome;
            } catch (const std::exception &error) {
                qWarning("거래처(비회원) 불러오기 실패: %s", error.what());
                failure = std::current_exception();
            } catch (...) {
                qWarning("거래처(비회원) 불러오기 실패");
                failure = std::current_exception();
            }
            // Reached only after one of the handlers, and rethrows the same exception it stored.
            std::rethrow_exception(failure);
        },
    });
}
