#include "restock_blind_controller.h"

#include "restock_order.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"
#include "kit/text_field_state.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> RestockBlindController::fetchRestockBlindList()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this)](RemoteContext) -> QCoro::Task<QueryOutcome> {
            QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                          .from(u"restocks"_s)
                                          .select(u"*"_s)
                                          .eq(u"type"_s, restockType.toString())
                                          .list();
            sortRestocks(rows);
            // The controller may have been discarded while the request ran.
            if (self) {
                self->restockBlindList = rows;
                self->clearRestockBlind();
            }
            co_return QueryOutcome::Done;
        },
    });
}

void RestockBlindController::fetchRestockBlind(const QVariantMap &record)
{
    restockBlind = record;
    // Missing columns read as empty: the form shows them blank and validation asks for them.
    selectedCategory = record.value(u"category"_s).toString();
    categoryError = QString();
    if (nameInput) {
        nameInput->text = record.value(u"name"_s).toString();
        nameInput->clearError();
    }
    if (dateInput) {
        dateInput->text = record.value(u"date"_s).toString();
        dateInput->clearError();
    }
}
