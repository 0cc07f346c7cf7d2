/*
 * Adds a supplier as a remote insert. The validate step checks the form first. The query then
 * builds the audited row from the checked input and reads the table for rows with the same
 * business number. It inserts only when none is found.
 */
#include "partner_supplier_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerSupplierController::insertSupplier()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInputData(); },
        .query = [](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            const QVariantMap row = ctx.withAudit(supplierRow(ctx.input));
            // A colleague may have stored this number since the lookup.
            const QList<QVariantMap> stored = co_await SupabaseClient::instance()
                                                  .from(table.toString())
                                                  .select(u"biz_no"_s)
                                                  .eq(u"biz_no"_s, row.value(u"biz_no"_s))
                                                  .list();
            // Any row already holding the number refuses the insert with the message shown to the
            // user, and nothing is written.
            if (!stored.isEmpty())
                throw OperationFailure(u"이미 등록된 사업자번호입니다."_s);
            co_await SupabaseClient::instance().from(table.toString()).insert(row);
            co_return QueryOutcome::Done;
        },
    });
}
