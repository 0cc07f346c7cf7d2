/*
 * Inserts a new partner row built from the checked input and stamped with audit values. A
 * duplicate business number is refused twice over: by a read before the write, and by mapping the
 * database's unique violation to the same text.
 */
#include "partner_controller.h"

#include "partner_columns.h"
#include "partner_unique_biz_no.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerController::insertRecord()
{
    return runRemoteOperation(refusingDuplicateBizNo({
        .feature = m_table.feature,
        .kind = RemoteKind::Insert,
        .validate = [this] { return checkInput(); },
        .query = [table = m_table](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
            const QVariantMap row = ctx.withAudit(table.rowFor(ctx.input));
            if (table.uniqueBizNo) {
                // A colleague may have stored this number since the lookup.
                const QList<QVariantMap> stored =
                    co_await SupabaseClient::instance()
                        .from(table.table)
                        .select(table.bizNoColumn)
                        .eq(table.bizNoColumn, row.value(PartnerColumns::bizNo))
                        .list();
                // Any matching row stops the insert with the same text the unique violation is
                // turned into.
                if (!stored.isEmpty())
                    throw OperationFailure(duplicateBizNoText());
            }
            // Another insert can still land between that read and this write; the
            // refusingDuplicateBizNo wrapper turns the database's refusal of that case into the
            // same message.
            co_await SupabaseClient::instance().from(table.table).insert(row);
            co_return QueryOutcome::Done;
        },
    }));
}
