#include "partner_controller.h"

#include "partner_columns.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> PartnerController::insertRecord()
{
    return runRemoteOperation({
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
                if (!stored.isEmpty())
                    throw OperationFailure(u"이미 등록된 사업자번호입니다."_s);
            }
            co_await SupabaseClient::instance().from(table.table).insert(row);
            co_return QueryOutcome::Done;
        },
    });
}
