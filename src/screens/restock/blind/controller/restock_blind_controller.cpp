/*
 * Configures the kit's RecordController for blind restock rows: it owns the list, the record,
 * sorting and the write scope, while this class supplies validation and form filling and clearing
 * through m_fields. onInit() subscribes to changes before the first read.
 */
#include "screens/restock/blind/controller/restock_blind_controller.h"

#include "screens/restock/blind/controller/restock_order.h"

#include "kit/state/bound_task.h"

RestockBlindController::RestockBlindController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName.toString(),
                          .table = RestockEntry::table(),
                          .order = {},
                          // Writes stay on blind rows whatever id is passed.
                          .scope = {{RestockEntry::typeKey(), RestockEntry::blindType()}},
                          .lessThan = restockLessThan,
                          .sortRows = sortRestocks,
                          .list = &restockBlindList,
                          .record = &restockBlind,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm = [this](const QVariantMap &row) { m_fields.fill(RestockEntry::fromRow(row)); },
                          .clearForm = [this] { m_fields.clear(); },
                      })
{}

RestockBlindController::~RestockBlindController() = default;

void RestockBlindController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    m_records.watchList();
    runFor(this, fetchRestockBlindList());
}

std::optional<QVariantMap> RestockBlindController::checkInputData()
{
    const std::optional<RestockEntry> checked = m_fields.check();
    // check() has already marked the first bad field, so nothing more is done on failure.
    if (!checked)
        return std::nullopt;
    // toRow turns the checked entry into the column map that insert and update write.
    return checked->toRow();
}
