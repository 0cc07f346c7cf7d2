#pragma once

#include "kit/controller.h"
#include "kit/date_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QVariantMap>

#include <optional>

// The company's holidays: the list the holiday tab and the business-hours monitor show, and the
// form state of the holiday dialog. Remote operations live one kind per source file.
struct ListFetch;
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
    std::optional<QVariant> holidayId() const;
    bool isEditing() const { return holidayId().has_value(); }

    void clearHoliday();
    // The row to write ({date, content}, trimmed), or nothing after marking the first bad field.
    std::optional<QVariantMap> checkInputData();

    // Fetch
    QCoro::Task<bool> fetchHolidayList();
    void fetchHoliday(const QVariantMap &record);
    // Insert
    QCoro::Task<bool> insertHoliday();
    // Update
    QCoro::Task<bool> updateHoliday();
    // Delete
    QCoro::Task<bool> deleteHoliday();

    // Snackbar title and start of the overlay texts.
    static QString featureName() { return QStringLiteral("휴무일"); }

private:
    // The list read, for the fetch and for reading again after a lost connection.
    ListFetch listFetch();
    // Keeps the list current with the changes colleagues make.
    void watchListChanges();
};
