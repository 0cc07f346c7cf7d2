#include "company_holiday_controller.h"

#include "kit/bound_task.h"
#include "kit/date_field_state.h"

using namespace Qt::StringLiterals;

CompanyHolidayController::CompanyHolidayController(QObject *parent)
    : Controller(parent),
      dateInput(new DateFieldState(this)),
      contentInput(new TextFieldState(this))
{
}

CompanyHolidayController::~CompanyHolidayController() = default;

void CompanyHolidayController::onInit()
{
    runFor(this, fetchHolidayList());
}

void CompanyHolidayController::onClose()
{
    delete dateInput;
    delete contentInput;
}

std::optional<QVariant> CompanyHolidayController::holidayId() const
{
    const QVariant id = holiday.value().value(u"id"_s);
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        return std::nullopt;
    return id;
}

void CompanyHolidayController::clearHoliday()
{
    holiday = QVariantMap();
    if (dateInput)
        dateInput->clear();
    if (contentInput)
        contentInput->clear();
}

std::optional<QVariantMap> CompanyHolidayController::checkInputData()
{
    if (!dateInput || !contentInput)
        return std::nullopt;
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
    if (dateInput) {
        dateInput->text = record.value(u"date"_s).toString();
        dateInput->clearError();
    }
    if (contentInput) {
        contentInput->text = record.value(u"content"_s).toString();
        contentInput->clearError();
    }
}
