/*
 * Reads the blind restock list from Supabase and keeps it current. listFetch() describes one read
 * — query, sort, store and follow-up — and serves both the plain fetch and the live watch.
 * fetchRestockBlind() copies a listed row into the form fields without any server call.
 */
#include "restock_blind_controller.h"

#include "restock_columns.h"
#include "restock_order.h"

#include "backend/supabase_client.h"
#include "kit/live_list.h"
#include "kit/remote_operation.h"
#include "kit/row_values.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> RestockBlindController::fetchRestockBlindList()
{
    return runListFetch(listFetch());
}

ListFetch RestockBlindController::listFetch()
{
    return {
        .feature = featureName.toString(),
        .owner = this,
        .rows = []() -> QCoro::Task<QList<QVariantMap>> {
            QList<QVariantMap> rows =
                co_await SupabaseClient::instance()
                    .from(RestockColumns::table.toString())
                    .select(u"*"_s)
                    .eq(RestockColumns::type.toString(), restockType.toString())
                    .list();
            // Sorted here with the same ordering the live watch uses.
            sortRestocks(rows);
            co_return rows;
        },
        .store = [this](QList<QVariantMap> rows) { restockBlindList = std::move(rows); },
        .then = [this] { clearRestockBlind(); },
    };
}

void RestockBlindController::watchListChanges()
{
    // Ordered as the list read orders its rows.
    watchLiveList(listFetch(),
                  {.table = RestockColumns::table.toString(),
                   .lessThan = restockLessThan,
                   .belongs =
                       [](const QVariantMap &row) {
                           // Live changes to rows of other types are ignored.
                           return rowText(row, RestockColumns::type.toString())
                               == restockType.toString();
                       }},
                  [this] { return restockBlindList.value(); });
}

void RestockBlindController::fetchRestockBlind(const QVariantMap &record)
{
    restockBlind = record;
    // Missing columns read as empty: the form shows them blank and validation asks for them. A
    // category outside the table selects nothing rather than silently becoming another one.
    selectedCategory->load(rowText(record, RestockColumns::category.toString()));
    nameInput->load(rowText(record, RestockColumns::name.toString()));
    dateInput->load(rowText(record, RestockColumns::date.toString()));
}
