/*
 * Wraps an operation's query so that a database unique violation becomes an OperationFailure with
 * the duplicate-number text; other errors are rethrown as they are.
 */
#include "partner_unique_biz_no.h"

#include "backend/backend_error.h"

using namespace Qt::StringLiterals;

QString duplicateBizNoText()
{
    return u"이미 등록된 사업자번호입니다."_s;
}

RemoteOperation refusingDuplicateBizNo(RemoteOperation operation)
{
    // The query is moved into the wrapper, so the returned operation owns it.
    operation.query = [query = std::move(operation.query)](
                          RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
        try {
            const QueryOutcome outcome = co_await query(std::move(ctx));
            co_return outcome;
        } catch (const BackendError &error) {
            // 23505: unique_violation; only the supplier number is unique in these tables.
            if (error.code() == u"23505")
                throw OperationFailure(duplicateBizNoText());
            throw;
        }
    };
    return operation;
}
