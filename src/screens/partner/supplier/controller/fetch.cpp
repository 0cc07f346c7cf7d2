/*
 * Runs the supplier reads as remote fetch operations with no validation step. The list read
 * replaces supplierList and then empties the form. The single read looks up one row by id and
 * fills the form from it. Each query is a coroutine that may outlive the controller, so it holds a
 * QPointer and checks it before touching any state.
 */
#include "partner_supplier_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerSupplierController::fetchSupplierList()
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
            // The controller may have been discarded while the request ran.
            if (self) {
                self->supplierList = rows;
                // Each time the list is replaced, the record being edited is cleared as well.
                self->clearSupplier();
            }
            co_return QueryOutcome::Done;
        },
    });
}

QCoro::Task<bool> PartnerSupplierController::fetchSupplier(QString id)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this), id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                                       .from(table.toString())
                                                       .select(u"*"_s)
                                                       .eq(u"id"_s, id)
                                                       .maybeSingle();
            // A missing row is reported as not found before the controller is checked.
            if (!row)
                co_return QueryOutcome::NotFound;
            // The list read finishes quietly when the controller is gone; here a gone controller
            // fails the operation by throwing instead.
            if (!self)
                throw std::runtime_error("supplier controller discarded");
            // A row the form cannot show throws here: the failure path.
            self->fillSupplier(*row);
            co_return QueryOutcome::Done;
        },
    });
}
