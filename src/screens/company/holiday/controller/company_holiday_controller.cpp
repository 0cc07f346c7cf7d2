/*
 * Wires the holiday controller to the kit's record controller for table holidays, ordered by date
 * descending. Form fill, clear and validation are delegated to the field table. onInit subscribes
 * to list changes and then starts the first fetch.
 */
#include "screens/company/holiday/controller/company_holiday_controller.h"

#include "kit/state/bound_task.h"

using namespace Qt::StringLiterals;

CompanyHolidayController::CompanyHolidayController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName.toString(),
                          .table = Holiday::table(),
                          .order = {{Holiday::dateKey(), false}},
                          .list = &holidayList,
                          .record = &holiday,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm = [this](const QVariantMap &row) { m_fields.fill(Holiday::fromRow(row)); },
                          .clearForm = [this] { m_fields.clear(); },
                      })
{}

CompanyHolidayController::~CompanyHolidayController() = default;

void CompanyHolidayController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    m_records.watchList();
    runFor(this, fetchHolidayList());
}

std::optional<QVariantMap> CompanyHolidayController::checkInputData()
{
    // check marks the first failing field in table order, the date before the content.
    const std::optional<Holiday> checked = m_fields.check();
    if (!checked)
        return std::nullopt;
    // Only date and content go into the row, never the id.
    return checked->toRow();
}
