#include "restock_blind_controller.h"

#include "restock_blind_input.h"
#include "restock_columns.h"

#include "backend/supabase_client.h"
#include "kit/bound_task.h"
#include "kit/record_id.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

RestockBlindController::RestockBlindController(QObject *parent) : Controller(parent) {}

RestockBlindController::~RestockBlindController() = default;

void RestockBlindController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    watchListChanges();
    runFor(this, fetchRestockBlindList());
}

QString RestockBlindController::restockBlindId() const
{
    return recordId(restockBlind.value());
}

void RestockBlindController::clearRestockBlind()
{
    restockBlind = QVariantMap();
    selectedCategory->load(u"combi"_s);
    nameInput->clear();
    dateInput->clear();
}

std::optional<QVariantMap> RestockBlindController::checkInputData()
{
    const RestockBlindInputCheck check = checkRestockBlindInput(
        selectedCategory->value.value(), nameInput->text.value(), dateInput->text.value());
    selectedCategory->errorText = check.categoryError;
    nameInput->errorText = check.nameError;
    dateInput->errorText = check.dateError;
    return check.record;
}

TableQuery RestockBlindController::entryQuery(const QString &id)
{
    if (id.isEmpty())
        throw std::runtime_error("restock entry without id");
    // The type filter keeps writes on blind rows whatever id is passed.
    return SupabaseClient::instance()
        .from(RestockColumns::table.toString())
        .eq(RestockColumns::id.toString(), id)
        .eq(RestockColumns::type.toString(), restockType.toString());
}
