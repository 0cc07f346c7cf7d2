#pragma once

#include "kit/state/controller.h"
#include "screens/company/opening/controller/opening_schedule.h"

#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>

#include <optional>

class CompanyHolidayController;
class QTimer;

// Whether the company is open now and the coming week's schedule, from the clock, the weekly
// rule and the company holidays. Re-evaluates every minute and whenever the holidays change.
class CompanyOpeningController : public Controller
{
    Q_OBJECT

public:
    explicit CompanyOpeningController(QObject *parent = nullptr);
    ~CompanyOpeningController() override;

    void onInit() override;
    void onClose() override;

    QPointer<CompanyHolidayController> holidayController;
    QProperty<bool> isOpen{false};
    QProperty<QList<CompanyOpeningDay>> openingList;
    // The once-a-minute re-evaluation; set from onInit until onClose.
    QPointer<QTimer> monitorTimer;

    static constexpr int monitorIntervalMs = 60 * 1000;

    // Monitor
    void monitorOpening();

private:
    std::optional<QPropertyNotifier> m_holidayWatch;
};
