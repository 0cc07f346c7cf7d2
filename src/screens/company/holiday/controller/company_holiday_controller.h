#pragma once

#include "screens/company/holiday/holiday.h"
#include "kit/state/controller.h"
#include "kit/state/date_field_state.h"
#include "kit/state/field_table.h"
#include "kit/state/record_controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QVariantMap>

#include <optional>

// The company's holidays: the list the holiday tab and the business-hours monitor show, and the
// form state of the holiday dialog. The list, the record and their operations are the kit's
// record controller configured for table "holidays"; the fields are one table.
class CompanyHolidayController : public Controller
{
    Q_OBJECT

public:
    explicit CompanyHolidayController(QObject *parent = nullptr);
    ~CompanyHolidayController() override;

    void onInit() override;

    // Rows of the last successful fetch, latest date first.
    QProperty<QList<QVariantMap>> holidayList;
    // The holiday being edited; without an "id" the dialog adds a new one.
    QProperty<QVariantMap> holiday;
    // "yyyy-MM-dd" once a date is picked; its error text is the date error.
    DateFieldState *const dateInput = field<DateFieldState>();
    TextFieldState *const contentInput = field<TextFieldState>();

    // The id of the holiday being edited; nothing while adding.
    std::optional<QVariant> holidayId() const { return m_records.recordId(); }
    bool isEditing() const { return holidayId().has_value(); }

    void clearHoliday() { m_records.clear(); }
    // The row to write ({date, content}, trimmed), or nothing after marking the first bad field.
    std::optional<QVariantMap> checkInputData();

    QCoro::Task<bool> fetchHolidayList() { return m_records.fetchList(); }
    // Puts a listed holiday into the form; reads nothing.
    void fetchHoliday(const QVariantMap &record) { m_records.load(record); }
    QCoro::Task<bool> insertHoliday() { return m_records.insert(); }
    QCoro::Task<bool> updateHoliday() { return m_records.update(); }
    QCoro::Task<bool> deleteHoliday() { return m_records.remove(); }

    // Snackbar title and start of the overlay texts.
    static constexpr QStringView featureName = u"휴무일";

private:
    // In the order they are checked: the date first, then the content.
    const FieldTable<Holiday> m_fields{
        {.member = &Holiday::date, .state = dateInput, .errorText = QStringLiteral("날짜를 선택해주세요")},
        {.member = &Holiday::content, .state = contentInput, .errorText = QStringLiteral("내용을 입력해주세요")},
    };
    RecordController m_records;
};
