#include "company_holiday_controller.h"

#include "kit/bound_task.h"
#include "kit/date_field_state.h"
#include "kit/record_id.h"
#include "kit/row_values.h"

using namespace Qt::StringLiterals;

CompanyHolidayController::CompanyHolidayController(QObject *parent) : Controller(parent) {}

CompanyHolidayController::~CompanyHolidayController() = default;

void CompanyHolidayController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    watchListChanges();
    runFor(this, fetchHolidayList());
}

std::optional<QVariant> CompanyHolidayController::holidayId() const
{
    if (!hasRecordId(holiday.value()))
        return std::nullopt;
    return holiday.value().value(u"id"_s);
}

void CompanyHolidayController::clearHoliday()
{
    holiday = QVariantMap();
    dateInput->clear();
    contentInput->clear();
}

std::optional<QVariantMap> CompanyHolidayController::checkInputData()
{
    const QString date = dateInput->trimmed();
    const QString content = contentInput->trimmed();
    // Only the first failing field shows its message; the other one is cleared.
    dateInput->clearError();
    contentInput->clearError();
    if (date.isEmpty()) {
        dateInput->setError(u"날짜를 선택해주세요"_s);
        return std::nullopt;
    }
    if (content.isEmpty()) {
        contentInput->setError(u"내용을 입력해주세요"_s);
        return std::nullopt;
    }
    return QVariantMap{{u"date"_s, date}, {u"content"_s, content}};
}

void CompanyHolidayController::fetchHoliday(const QVariantMap &record)
{
    holiday = record;
    // Shown as stored, so a malformed row can still be corrected or deleted.
    dateInput->load(rowText(record, u"date"_s));
    contentInput->load(rowText(record, u"content"_s));
}
