#include "restock_blind_controller.h"

#include "restock_blind_input.h"

#include "backend/supabase_client.h"
#include "kit/bound_task.h"
#include "kit/text_field_state.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

RestockBlindController::RestockBlindController(QObject *parent)
    : Controller(parent),
      nameInput(new TextFieldState(this)),
      dateInput(new TextFieldState(this))
{
}

RestockBlindController::~RestockBlindController() = default;

void RestockBlindController::onInit()
{
    runFor(this, fetchRestockBlindList());
}

void RestockBlindController::onClose()
{
    delete nameInput;
    delete dateInput;
}

std::optional<QVariant> RestockBlindController::restockBlindId() const
{
    const QVariant id = restockBlind.value().value(u"id"_s);
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        return std::nullopt;
    return id;
}

void RestockBlindController::clearRestockBlind()
{
    restockBlind = QVariantMap();
    selectedCategory = u"combi"_s;
    categoryError = QString();
    if (nameInput)
        nameInput->clear();
    if (dateInput)
        dateInput->clear();
}

std::optional<QVariantMap> RestockBlindController::checkInputData()
{
    if (!nameInput || !dateInput)
        return std::nullopt;
    const RestockBlindInputCheck check =
        checkRestockBlindInput(selectedCategory.value(), nameInput->text.value(),
                               dateInput->text.value());
    categoryError = check.categoryError;
    nameInput->errorText = check.nameError;
    dateInput->errorText = check.dateError;
    return check.record;
}

TableQuery RestockBlindController::entryQuery(const std::optional<QVariant> &id)
{
    if (!id)
        throw std::runtime_error("restock entry without id");
    // The type filter keeps writes on blind rows whatever id is passed.
    return SupabaseClient::instance()
        .from(u"restocks"_s)
        .eq(u"id"_s, *id)
        .eq(u"type"_s, restockType.toString());
}
