#include "board_faq_controller.h"

#include "board_visibility.h"

#include "backend/supabase_client.h"
#include "kit/live_list.h"
#include "kit/remote_operation.h"
#include "kit/row_values.h"

using namespace Qt::StringLiterals;

namespace {

// Whole numbers arrive as 64-bit integers; written back in decimal they survive a re-save.
QString orderText(const QVariant &order)
{
    if (isBlankValue(order))
        return {};
    if (order.typeId() == QMetaType::Double)
        return QString::number(order.toDouble(), 'f', 0);
    return QString::number(order.toLongLong());
}

} // namespace

QCoro::Task<bool> BoardFaqController::fetchFaqList()
{
    // Unlike the notice list, a load leaves the dialog's state alone.
    return runListFetch(listFetch());
}

ListFetch BoardFaqController::listFetch()
{
    return {
        .feature = featureName.toString(),
        .owner = this,
        .rows = []() -> QCoro::Task<QList<QVariantMap>> {
            auto rows = co_await SupabaseClient::instance()
                            .from(u"faqs"_s)
                            .select(u"*"_s)
                            .order(u"order"_s, true)
                            .list();
            co_return rows;
        },
        .store = [this](QList<QVariantMap> rows) { faqList = rows; },
    };
}

void BoardFaqController::watchListChanges()
{
    // Ordered as the list read orders its rows.
    watchLiveList(listFetch(), {.table = u"faqs"_s, .lessThan = columnOrder({{u"order"_s, true}})},
                  [this] { return faqList.value(); });
}

void BoardFaqController::fetchFaq(const QVariantMap &row)
{
    // Values missing from a row another tool wrote read as empty, or as the new FAQ's choice.
    faq = row;
    visibility->load(rowChoice(row, u"visibility"_s, boardVisibilities(), u"public"_s));
    orderInput->load(orderText(row.value(u"order"_s)));
    questionInput->load(rowText(row, u"question"_s));
    answerInput->load(rowText(row, u"answer"_s));
}
