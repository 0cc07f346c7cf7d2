/*
 * Saves an edited supplier. The id is read from the loaded row when the operation is built, so a
 * form with no stored row throws before any request is made.
 */
#include "partner_supplier_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerSupplierController::updateSupplier()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Update,
        .validate = [this] { return checkInputData(); },
        .query = [id = supplier.value().value(u"id"_s)](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            if (!id.isValid() || id.isNull())
                throw std::runtime_error("supplier without id");
            // The update is filtered by id, and touchedRows turns the count of changed rows into
            // the outcome.
            const int touched = co_await SupabaseClient::instance()
                                    .from(table.toString())
                                    .eq(u"id"_s, id)
                                    .update(ctx.withAudit(supplierRow(ctx.input)));
            // Removed meanwhile: not found, the form stays.
            co_return touchedRows(touched);
        },
    });
}
